/* Prefix records, address ranges, checksums, frame-header byte order, the
 * BFD control packet, opaque value TLV lists and small utilities of the
 * daemon core. */
#ifndef MCORE_PREFIX_H
#define MCORE_PREFIX_H

#include <netinet/in.h>
#include <stddef.h>
#include <stdint.h>
#include <sys/time.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifdef __cplusplus
#define MCORE_STATIC_ASSERT static_assert
#else
#define MCORE_STATIC_ASSERT _Static_assert
#endif

struct list;
struct stream;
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

/* Checksums. */
uint16_t in_checksum(const void *bytes, size_t length);
uint16_t in_checksum_pseudo(uint8_t protocol, const void *bytes, size_t length, const void *source,
                            const void *destination, size_t address_length);
uint16_t tcp_checksum(const void *bytes, size_t length, const void *source, const void *destination,
                      size_t address_length);
uint16_t udp_checksum(const void *bytes, size_t length, const void *source, const void *destination,
                      size_t address_length);
uint32_t crc32_update(uint32_t crc, const void *bytes, size_t length);

/* Daemon frame headers (all fields big-endian on the wire). */
struct ov_frame_hdr {
    uint8_t kind;    /* application id or framework kind */
    uint8_t port;    /* port index 0 to 255 */
    uint16_t length; /* bytes after this header */
};
/* Follows the frame header in control, protocol and log frames. */
struct ov_msg_hdr {
    uint16_t seq;
    uint8_t code;
    uint8_t subcode;
    uint8_t rc;     /* return code, set in replies */
    uint8_t option; /* control frames: the value of the request */
    uint16_t length; /* payload bytes after this header */
};
MCORE_STATIC_ASSERT(sizeof(struct ov_frame_hdr) == 4, "frame header is 4 bytes");
MCORE_STATIC_ASSERT(sizeof(struct ov_msg_hdr) == 8, "message header is 8 bytes");
void ov_frame_hdr_set(struct ov_frame_hdr *h, uint8_t kind, uint16_t length);
void ov_frame_hdr_set_port(struct ov_frame_hdr *h, uint8_t kind, uint16_t length, uint8_t port);
void ov_frame_hdr_hton(struct ov_frame_hdr *h);
void ov_frame_hdr_ntoh(struct ov_frame_hdr *h);
void ov_msg_hdr_hton(struct ov_msg_hdr *h);
void ov_msg_hdr_ntoh(struct ov_msg_hdr *h);

/* BFD control packet (RFC 5880 section 4.1) without authentication. */
#define BFD_CTRL_LEN 24
#define BFD_VERSION_BITS 0x20
#define BFD_VERSION_MASK 0xE0
#define BFD_AUTH_BIT 0x04
#define BFD_CHECK_OK 1
#define BFD_CHECK_BAD_VERSION (-1)
#define BFD_CHECK_AUTH (-2)
#define BFD_CHECK_BAD_LENGTH (-3)
#define BFD_CHECK_NO_DISCRIMINATOR (-4)
#define BFD_CHECK_NO_MULTIPLIER (-5)
/* Returns the bytes written (24), or 0 when the stream has no room. */
int bfd_packet_build(struct stream *s, uint8_t diagnostic, uint8_t state_flags, uint8_t multiplier,
                     uint32_t my_disc, uint32_t your_disc, uint32_t min_tx, uint32_t min_rx,
                     uint32_t echo_ms);
/* Checks a received packet of length bytes; shorter than 24 bytes is
 * BFD_CHECK_BAD_LENGTH. */
int bfd_packet_check(const uint8_t *packet, size_t length);

/* Opaque value TLVs. */
struct opaque_tlv {
    uint8_t type;
    uint16_t length;
    uint16_t padded_length;
    uint8_t *value;
    uint8_t *step;
};
struct list *opaque_tlv_list_parse(const uint8_t *bytes, uint32_t *remaining, uint32_t max_count,
                                   int with_steps);
/* Writes at most size bytes; items that do not fit wholly are left out.
 * Returns the bytes written. */
uint32_t opaque_tlv_list_write(struct list *list, uint8_t *buffer, uint32_t size, int apply_steps);

/* Hex dump: at most 486 bytes are shown; " Truncated" follows for 490 or
 * more. Writes within size (NUL included); returns the text length. */
#define HEX_DUMP_MAX_BYTES 486
#define HEX_DUMP_TRUNCATE_AT 490
size_t hex_dump_text(char *buffer, size_t size, const uint8_t *bytes, size_t count);

double timeval_seconds(const struct timeval *t);
double timeval_diff(const struct timeval *a, const struct timeval *b);
struct timeval_pair {
    struct timeval start;
    struct timeval end;
};
double interval_seconds(const struct timeval_pair *interval);
/* out must hold 16 characters. */
char *bandwidth_to_text(char *out, float bytes_per_second);
int bandwidth_parse(const char *text, float *bytes_per_second);
char *interface_flags_text(char *buffer, size_t size, uint32_t flags);
int socket_rcvbuf_min(int fd);
int sockunion_bind_test(const union sockunion *su, uint16_t port);

struct ov_stat_record {
    uint32_t words[3];
};
struct ov_stat_record *ov_stat_record_new(void);
void ov_stat_record_free(struct ov_stat_record *r);
struct ov_stat_record *ov_stat_record_array_new(uint32_t count);
void ov_free_if_set(void *p);
void ov_free(void *p);

#ifdef __cplusplus
}
#endif

#endif
