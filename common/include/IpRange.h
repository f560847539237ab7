/* The port's table of IPv4 address ranges, kept in the link-layer driver
 * behind "/dev/llm_hp", and the interface aliases and routes of ranges that
 * are marked for expansion. */
#ifndef IPRANGE_H
#define IPRANGE_H

#include "portutil_api.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define IP_RANGE_OWNER_SIZE 24
#define IP_RANGE_MAX_ITEMS 1024

/* Driver requests. */
#define IP_RANGE_IOCTL_SET_TABLE 261
#define IP_RANGE_IOCTL_GET_TABLE 262
#define NETFOP_IOCTL_CAM_ALLOC 20
#define NETFOP_IOCTL_CAM_FREE 21
/* A CAM allocation result above this (as unsigned) is a failure. */
#define NETFOP_CAM_INDEX_MAX 32766u

/* One range as exchanged with the driver; integers in host byte order. */
typedef struct IpRangeItem {
    char owner[IP_RANGE_OWNER_SIZE]; /* NUL-terminated */
    uint8_t expand;                  /* 1: configure the addresses as aliases */
    uint8_t reserved25[7];
    uint32_t ipBase;
    uint8_t macBase[6];
    uint8_t reserved42[6];
    uint32_t count;
    uint8_t mapping; /* non-zero: base MAC for all addresses */
    uint8_t reserved53[7];
    uint32_t gateway;
    uint32_t reserved64;
    uint32_t mask;
    uint32_t camIndex;
    uint8_t reserved76[26];
    uint16_t atmPart1;
    uint16_t atmPart2;
    uint16_t reserved106;
    uint32_t encapsulation; /* 1 to 14 */
    uint32_t encapsulationClass;
    uint8_t reserved116[32];
} IpRangeItem;

/* Arguments of the two table requests. */
typedef struct IpRangeTableRequest {
    uint32_t value; /* capacity (filled by the driver) or item count */
    IpRangeItem* items;
} IpRangeTableRequest;

typedef struct NetfopCamAlloc {
    uint16_t part1;
    uint16_t part2;
    uint32_t encapsulation;
    int32_t index; /* -1 */
    uint32_t zero;
} NetfopCamAlloc;

typedef struct NetfopCamFree {
    uint16_t part1;
    uint16_t part2;
} NetfopCamFree;

PORTUTIL_API int IpRange_GetIpTableFd(void);
PORTUTIL_API int IpRange_GetNumItemInTable(void);
PORTUTIL_API int IpRange_GetTableItems(IpRangeItem* items, int* capacity);
PORTUTIL_API int IpRange_Get(const char* owner, IpRangeItem* items, int maximum);
PORTUTIL_API int IpRange_Add(const char* interfaceName, const char* owner, IpRangeItem* items,
                             int n);
PORTUTIL_API int IpRange_Remove(const char* interfaceName, const char* owner);
PORTUTIL_API int IpRange_RemoveAll(const char* interfaceName);
PORTUTIL_API int IpRange_Modify(const char* interfaceName, const char* owner, IpRangeItem* items,
                                int n);
PORTUTIL_API int IpRange_CheckVersion(void);
PORTUTIL_API void IpRange_DisplayIpAddressTable(const IpRangeItem* items, int n);
/* The ATM encapsulation as sent to the CAM, and its class. */
PORTUTIL_API void IpRange_AtmEncapsulation(uint32_t encapsulation, uint32_t* sent,
                                           uint32_t* encapsulationClass);

/* IfconfigUtil */
PORTUTIL_API int Ifconfig_Add(const char* interfaceName, const IpRangeItem* item);
PORTUTIL_API int Ifconfig_Remove(const char* interfaceName, const IpRangeItem* item);
PORTUTIL_API int Ifconfig_Verify(const char* interfaceName, const IpRangeItem* item,
                                 uint32_t* missing);
PORTUTIL_API int Ifconfig_IncrementIp(void);
PORTUTIL_API int Ifconfig_GetIpRangeRealCount(const IpRangeItem* item);
/* "%s:%08x" cut to 15 characters. */
PORTUTIL_API void Ifconfig_AliasName(const char* interfaceName, uint32_t address, char* out,
                                     unsigned size);
/* 32 minus the position of the mask's lowest set bit; 0 for a zero mask. */
PORTUTIL_API int Ifconfig_MaskPrefix(uint32_t mask);

#ifdef __cplusplus
}
#endif

#endif
