/* Address, proxy and address-export helpers of libportutil. */
#ifndef NETWORKUTILS_H
#define NETWORKUTILS_H

#include "portutil_api.h"

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Room for the user id in the SOCKS request; longer names are cut. */
#define SOCKS_USER_ID_SIZE 32

PORTUTIL_API int ConnectThroughSocks(const char* name, uint32_t address, uint16_t port,
                                     const char* target, int proxyFd);
/* Writes a NUL over the first colon of text. */
PORTUTIL_API int ParseIpPort(char* text, uint32_t* address, uint16_t* port);
/* Copies the chassis address into buffer (size bytes, always terminated). */
PORTUTIL_API int ReadChassisIp(char* buffer, size_t size);
PORTUTIL_API uint32_t GetOvvnetIpParameter(const char* key);
PORTUTIL_API uint32_t GetOvvnetIp(void);
PORTUTIL_API uint32_t GetOvvnetGatewayIp(void);
/* Newly allocated; the caller frees it. */
PORTUTIL_API char* GetNatIpParameter(const char* key);
PORTUTIL_API char* GetHostNatIp(void);
PORTUTIL_API char* GetNatIp(void);
PORTUTIL_API char* safe_strncpy(char* destination, const char* source, size_t size);
PORTUTIL_API char* ConvertIpAddrHostOrderToQuadDotIp(uint32_t address, char* buffer, size_t size);

#ifdef __cplusplus
}
#endif

#endif
