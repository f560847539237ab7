/* Where the daemons read the fields of the IPv4 (RFC 791) and UDP
 * (RFC 768) headers that carry their OAM packets: byte offsets from a
 * header's first byte, every field big-endian. */
#ifndef MCORE_OV_IPV4_HDR_H
#define MCORE_OV_IPV4_HDR_H

#define OV_IPV4_VER_IHL 0 /* the low four bits: the header length in words */
#define OV_IPV4_TOS 1
#define OV_IPV4_TOTAL_LEN 2
#define OV_IPV4_ID 4
#define OV_IPV4_FRAGMENT 6
#define OV_IPV4_TTL 8
#define OV_IPV4_PROTOCOL 9
#define OV_IPV4_CHECKSUM 10
#define OV_IPV4_SRC 12
#define OV_IPV4_DST 16
#define OV_IPV4_MIN_HDR 20
#define OV_IPV4_IHL_MASK 0x0F

#define OV_UDP_SRC_PORT 0
#define OV_UDP_DST_PORT 2
#define OV_UDP_LENGTH 4
#define OV_UDP_CHECKSUM 6
#define OV_UDP_HDR_LEN 8

#endif
