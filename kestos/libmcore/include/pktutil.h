/* Small utilities of the daemon core: opaque value TLV lists, time
 * differences, bandwidth text, interface flag text, socket helpers and the
 * statistics record and free wrappers of the start-up. */
#ifndef MCORE_PKTUTIL_H
#define MCORE_PKTUTIL_H

#include <stddef.h>
#include <stdint.h>
#include <sys/time.h>

#ifdef __cplusplus
extern "C" {
#endif

struct list;
union sockunion;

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
