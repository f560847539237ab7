/* Checksums of the daemon core: the Internet checksum (RFC 1071) with its
 * TCP and UDP pseudo-header forms, and the CRC-32 of IEEE 802.3. */
#ifndef MCORE_OV_CHECKSUM_H
#define MCORE_OV_CHECKSUM_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

uint16_t in_checksum(const void *bytes, size_t length);
uint16_t in_checksum_pseudo(uint8_t protocol, const void *bytes, size_t length, const void *source,
                            const void *destination, size_t address_length);
uint16_t tcp_checksum(const void *bytes, size_t length, const void *source, const void *destination,
                      size_t address_length);
uint16_t udp_checksum(const void *bytes, size_t length, const void *source, const void *destination,
                      size_t address_length);
uint32_t crc32_update(uint32_t crc, const void *bytes, size_t length);

#ifdef __cplusplus
}
#endif

#endif
