/* C access to the values of an event-service request: find a value by its
 * numeric name in the request's value pair (a single pair or a list, whose
 * members may be lists: a table of rows) and convert it to a C type.
 *
 * A missing or mistyped value is the sender's mistake, never a reason to
 * stop the daemon: the accessor returns -1 and notes the name in the data,
 * so the request's acknowledgement can report it to the peer. */
#ifndef CPLUSMCORE_OV_ES_VALUE_H
#define CPLUSMCORE_OV_ES_VALUE_H

#include <netinet/in.h>
#include <stdint.h>

#include "linklist.h"

#ifdef __cplusplus
extern "C" {
#endif

enum ov_es_data_type { OV_ES_DATA_RAW = 0, OV_ES_DATA_VALUE_PAIR = 2 };

/* Event-service data handed to a daemon's callback: raw bytes, or (type 2)
 * one value pair. */
struct ov_es_data {
    uint16_t type;
    uint16_t size; /* raw bytes; 0 for a value pair */
    void *data;    /* the raw bytes, or an EValuePair */
    /* Set by a failed accessor: the name that was missing or mistyped. */
    uint8_t failed;
    uint32_t failed_name;
};

/* A table: a list of value pair copies, owned by the caller. */
typedef struct list ov_es_table;

/* Opaque value pair (EValuePair). */
typedef struct ov_value_pair ov_value_pair;

/* Cursor positions that an event-service object keeps for its tables. */
struct ov_es_cursor {
    struct listnode *row;
    const ov_value_pair *pair_list;
    uint32_t pair_index;
};

int ov_get_es_data_int(struct ov_es_data *data, uint32_t name, int32_t *out);
int ov_get_es_data_int64(struct ov_es_data *data, uint32_t name, uint64_t *out);
int ov_get_es_data_bool(struct ov_es_data *data, uint32_t name, int *out);
int ov_get_es_data_string(struct ov_es_data *data, uint32_t name, const char **out);
/* The area must hold size bytes; a larger blob fails. */
int ov_get_es_data_hex(struct ov_es_data *data, uint32_t name, uint8_t *area, uint32_t size);
int ov_get_es_data_hex_from_value_pair(const ov_value_pair *pair, uint32_t name, uint8_t *area, uint32_t size);
int ov_get_es_data_mac(struct ov_es_data *data, uint32_t name, uint8_t out[6]);
int ov_get_es_data_mac_from_value_pair(const ov_value_pair *pair, uint32_t name, uint8_t out[6]);
int ov_get_es_data_mac_from_table(const ov_value_pair *pair, uint32_t name, uint8_t out[6]);
int ov_get_es_data_ipv4(struct ov_es_data *data, uint32_t name, struct in_addr *out);
int ov_get_es_data_ipv6(struct ov_es_data *data, uint32_t name, struct in6_addr *out);
int ov_get_es_data_table(struct ov_es_data *data, uint32_t name, ov_es_table **out);
void ov_es_data_table_free(ov_es_table *table);

uint32_t ov_es_raw_first_word(const void *raw);
int ov_es_value_pair_ipv4(const ov_value_pair *pair, struct in_addr *out);
int ov_es_value_pair_ipv6(const ov_value_pair *pair, struct in6_addr *out);
/* The blob of a blob pair into an area of size bytes; -1 for another type
 * or a blob that does not fit. */
int ov_es_value_pair_copy_blob(const ov_value_pair *pair, uint8_t *area, uint32_t size);

/* Row cursor over a table (each row a list pair) and pair cursor over a
 * row's pairs; *out none starts at the first, else steps on. 0 and the
 * element, or -1 and none at the end. */
int ov_es_table_next_row(struct ov_es_cursor *cursor, ov_es_table *table, const ov_value_pair **out);
int ov_es_table_next_pair(struct ov_es_cursor *cursor, const ov_value_pair *row, const ov_value_pair **out);

uint32_t ov_value_pair_name(const ov_value_pair *pair);

#ifdef __cplusplus
}
#endif

#endif
