/* Prefix records, address arithmetic and address ranges of the daemon
 * core. Checksums, frame headers, the BFD control packet, hex dumps and the
 * remaining small utilities have headers of their own (ov_checksum.h,
 * ov_frame_hdr.h, ov_bfd_packet.h, ov_hexdump.h, pktutil.h). */
#ifndef MCORE_PREFIX_H
#define MCORE_PREFIX_H

#include <netinet/in.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

union sockunion;

/* Address families as the prefix records carry them. */
#define PREFIX_AF_INET 2
#define PREFIX_AF_INET6 10
#define AFI_IP 1
#define AFI_IP6 2

#define IPV4_MAX_BITLEN 32
#define IPV6_MAX_BITLEN 128
#define IPV4_MAX_BYTELEN 4
#define IPV6_MAX_BYTELEN 16
/* 224.0.0.0: where the unicast range of IPv4 ends. */
#define IPV4_MULTICAST_START 0xe0000000u

struct prefix {
    uint8_t family;
    uint8_t prefixlen;
    uint8_t pad1; /* copied along, not interpreted */
    uint8_t pad2;
    union {
        uint8_t prefix;
        struct in_addr prefix4;
        struct in6_addr prefix6;
        uint8_t val[16];
    } u;
    uint32_t extra; /* carried by prefix_copy */
};

struct prefix_ipv4 {
    uint8_t family;
    uint8_t prefixlen;
    uint8_t pad1;
    uint8_t pad2;
    struct in_addr prefix;
};

struct prefix_ipv6 {
    uint8_t family;
    uint8_t prefixlen;
    uint8_t pad1;
    uint8_t pad2;
    struct in6_addr prefix;
};

/* Mask of n leading one bits, n = 0 to 8. */
extern const uint8_t prefix_maskbit[9];

struct prefix *prefix_new(void);
void prefix_free(struct prefix *p);
struct prefix_ipv4 *prefix_ipv4_new(void);
void prefix_ipv4_free(struct prefix_ipv4 *p);
struct prefix_ipv6 *prefix_ipv6_new(void);
void prefix_ipv6_free(struct prefix_ipv6 *p);

void prefix_copy(struct prefix *dest, const struct prefix *src);
int prefix_same(const struct prefix *a, const struct prefix *b);
int prefix_match(const struct prefix *network, const struct prefix *p);
int prefix_cmp(const struct prefix *a, const struct prefix *b);
int prefix_is_default_ipv4(const struct prefix *p);
const char *prefix_family_name(const struct prefix *p);
int prefix_addr_size(int family);
int afi_to_family(int afi);
int family_to_afi(int family);
int masklen_ipv4(struct in_addr mask);
int masklen_ipv6(const struct in6_addr *mask);
void masklen_to_ipv4_mask(int length, struct in_addr *out);
void masklen_to_ipv6_mask(int length, struct in6_addr *out);
void apply_mask_ipv4(struct prefix *p);
void apply_mask_ipv6(struct prefix *p);
void apply_mask(struct prefix *p);
void apply_classful_mask_ipv4(struct prefix *p);
int prefix_network_match(const struct prefix *p, const struct prefix *q);
/* "%s/%d"; returns the buffer (empty text when the address has no text
 * form or the buffer is too small). */
char *prefix2str(const struct prefix *p, char *buffer, size_t size);
int str2prefix_ipv4(const char *text, struct prefix *out);
int str2prefix_ipv6(const char *text, struct prefix *out);
int str2prefix(const char *text, struct prefix *out);
/* New host prefix (/32 or /128) of a socket address; none for other
 * families or when memory ran out. */
struct prefix *sockunion_to_prefix(const union sockunion *su);
struct prefix *sockunion_to_prefix_masked(const union sockunion *su, const union sockunion *mask);
/* 0 on success, -1 when the text is not 32 hexadecimal digits. */
int hex_to_bytes16(const char *text, uint8_t out[16]);
int text_is_digits(const char *text);
uint32_t ipv6_add(uint32_t a[4], const uint32_t b[4]);
int ipv4_add_checked(struct in_addr *address, uint32_t n);
int ov_ipv6_prefix_increment(struct in6_addr *address, int prefixlen, uint32_t n);
void ipv6_mask_bytes(uint8_t buffer[16], int length);
void addr16_clear(uint8_t address[16]);

/* Address ranges that generate consecutive prefixes. */
struct ipv4_range {
    struct prefix first;
    struct prefix current;
    uint8_t prefixlen;
    uint32_t count;
    uint32_t step;
    uint32_t next;
    struct in_addr nexthop;
    void *value;
    uint8_t family; /* PREFIX_AF_INET: tells the two kinds apart when freed */
};

struct ipv6_range {
    struct prefix first;
    struct prefix current;
    uint8_t step[16];
    uint32_t count;
    uint32_t next;
    uint8_t prefixlen;
    uint8_t nexthop_family;
    uint8_t nexthop_bits;
    uint8_t nexthop[16];
    void *value;
    uint8_t family; /* PREFIX_AF_INET6 */
};

int ipv4_range_init(struct ipv4_range *r, struct in_addr address, int prefixlen, uint32_t count,
                    const struct in_addr *nexthop, void *value);
int ipv4_range_set(struct ipv4_range *r, uint32_t i);
int ipv4_range_next(struct ipv4_range *r);
int ipv6_range_init(struct ipv6_range *r, const struct in6_addr *address, int prefixlen,
                    uint32_t count, int nexthop_family, const void *nexthop, void *value);
int ipv6_range_set(struct ipv6_range *r, uint32_t i);
int ipv6_range_next(struct ipv6_range *r);
void ip_range_free(void *range);

#ifdef __cplusplus
}
#endif

#endif
