/* Client of the port's statistics engine: a control block in System V
 * shared memory through which nodes are registered with the engine, and
 * per-node shared blocks of instances that daemons write counters into
 * under the instances' lock words. "Double" nodes are written in a private
 * copy and merged into the shared block statistic by statistic. */
#ifndef MCORE_OV_STAT_CLIENT_H
#define MCORE_OV_STAT_CLIENT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define OV_STAT_CONTROL_KEY 0x24F823F
#define OV_STAT_CONTROL_SIZE 36856
#define OV_STAT_REQUEST_NODE_OFFSET 36
#define OV_STAT_REQUEST_STATS_OFFSET 256
#define OV_STAT_REQUEST_ROOM 36818 /* node definition + statistic definitions */
#define OV_STAT_EMPTY INT64_C(0x7FFFFFFFFFFFFFFF)
#define OV_STAT_PRIVATE_MARK 0x77770000u
#define OV_STAT_INSTANCE_HEAD 16
#define OV_STAT_TIMESTAMP_BLOCK 64

/* Control block states and requests. */
enum { OV_STAT_IDLE = 0, OV_STAT_STARTED = 1, OV_STAT_DATA_COMPLETE = 2, OV_STAT_TAKEN = 3, OV_STAT_DONE = 4 };
enum { OV_STAT_REQUEST_CREATE = 1, OV_STAT_REQUEST_REMOVE = 2 };

/* Node flags. */
#define OV_STAT_FLAG_SHARED (1u << 1)     /* same signature: one segment for all processes */
#define OV_STAT_FLAG_REGISTERED (1u << 2) /* the engine knows the node */
#define OV_STAT_FLAG_DOUBLE (1u << 3)     /* written in a private copy, then synchronised */
#define OV_STAT_FLAG_TIMESTAMPS (1u << 4)
#define OV_STAT_FLAG_MULTI (1u << 5)
#define OV_STAT_FLAG_KEEP_TIMESTAMPS (1u << 6)

/* Statistic types and aggregation modes. */
enum { OV_STAT_TYPE_U64 = 2, OV_STAT_TYPE_PAIR = 3, OV_STAT_TYPE_STRING = 4 };
enum { OV_STAT_SUM = 0, OV_STAT_REPLACE = 1, OV_STAT_MIN = 2, OV_STAT_MAX = 3, OV_STAT_REPLACE_UNLESS_EMPTY = 4 };

/* The control block as laid out in shared memory. */
struct ov_stat_control_block {
    uint32_t state;
    uint32_t request_type;
    uint32_t request_id;
    int32_t result;
    int32_t request_lock;
    int32_t node_def_lock;
    uint32_t zero[3];
    uint8_t request_area[OV_STAT_CONTROL_SIZE - 36];
};

/* Node definition, 220 bytes, as copied into the request area. */
struct ov_stat_node_def {
    uint32_t reserved;
    char name[196];
    uint32_t stat_count;
    int32_t shm_key;
    int32_t segment_id;
    uint32_t flags;
    uint32_t instances; /* the multi-node count with OV_STAT_FLAG_TIMESTAMPS | OV_STAT_FLAG_MULTI */
};

/* Statistic definition, 60 bytes. */
struct ov_stat_def {
    uint8_t type;
    uint8_t pad[3];
    char name[48];
    uint32_t mode;
    uint32_t max_length; /* strings */
};

/* A node this process created or joined. */
struct ov_stat_node {
    struct ov_stat_node_def def;
    const struct ov_stat_def *stats;
    uint32_t signature;
    uint32_t instance_size;
    uint32_t instance_count;
    uint8_t *shared;  /* the attached instance block */
    uint8_t *local;   /* double nodes: the private copy */
    uint8_t timestamp_logged;
};

/* Attaches the control block (key -1: the default key); create makes and
 * initialises it. 0, or -100 / -101 / -102. */
int ov_stat_client_init(int key, int create);
int ov_stat_release_control_block(void);
struct ov_stat_control_block *ov_stat_control_block_get(void);

int ov_stat_node_create(struct ov_stat_node *node, const struct ov_stat_def *stats);
int ov_stat_node_remove(struct ov_stat_node *node);
uint32_t ov_stat_node_signature(const char *name, const struct ov_stat_def *stats, uint32_t count);

/* Instance n of a node: the private copy for double nodes, else shared. */
uint8_t *ov_stat_instance(struct ov_stat_node *node, uint32_t n);
uint8_t *ov_stat_shared_instance(struct ov_stat_node *node, uint32_t n);
/* Byte offset of statistic i within an instance. */
uint32_t ov_stat_value_offset(const struct ov_stat_node *node, uint32_t i);
int ov_stat_instance_lock(uint8_t *instance, int tries); /* tries 0: without limit */
void ov_stat_instance_unlock(uint8_t *instance);
int ov_stat_node_sync(struct ov_stat_node *node, uint32_t n);

int StatApi_Internal_StartRequest(uint32_t type);
int StatApi_Internal_CompleteRequest(void);

/* Test seam: the 1 ms pause of the polling loops. NULL: the real one. */
void ov_stat_set_sleep(void (*sleep_ms)(void));
/* Test seam: the millisecond clock of the timestamp blocks. */
void ov_stat_set_clock(uint64_t (*now_ms)(void));

#ifdef __cplusplus
}
#endif

#endif
