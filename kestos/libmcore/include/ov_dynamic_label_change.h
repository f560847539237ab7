/* Dynamic label change: MPLS labels that an emulated protocol assigns and
 * changes at run time, named by tracker. The peer tells which packet
 * fields belong to each tracker (NSM label commands); a label change
 * rewrites those fields through the value-list device, or, in CPF mode, is
 * reported to the chassis. Each thread owns one context.
 *
 * Records to the peer, to the device and from the peer carry their
 * multi-byte fields big-endian (the port processor's own order). */
#ifndef MCORE_OV_DYNAMIC_LABEL_CHANGE_H
#define MCORE_OV_DYNAMIC_LABEL_CHANGE_H

#include <pthread.h>
#include <stdint.h>

#include "linklist.h"
#include "ov_multivalue_util.h"
#include "ov_nsm_client.h"
#include "ov_wire_dlc.h"
#include "thread.h"

#ifdef __cplusplus
extern "C" {
#endif

#define MAX_TRACKER 92
#define OV_DLC_REPLY_HEAD OV_DLC_REC_HEAD_LEN
#define OV_DLC_REPLY_ROOM 3956
#define OV_DLC_REPLY_FLUSH_MSEC 1000
/* Label commands arrive in fragments; a joined payload is at most this. */
#define OV_DLC_FRAGMENTS_MAX (64 * 1024)
/* Without a device that signals readiness (the served stand-in), device
 * messages are looked for this often. */
#define OV_DLC_DEVICE_POLL_MSEC 100
#define OV_DLC_LABEL_IMPLICIT_NULL 3
#define OV_DLC_RC_BITMAP_SENT 241
#define OV_DLC_RC_UNKNOWN_KIND 242
#define OV_DLC_FRAGMENT_KEPT 1

typedef void (*ov_dlc_toggle_fn)(void *arg);
/* Sends one record (starting with its own 32-bit length) to the peer. */
typedef int (*ov_dlc_send_fn)(void *arg, const uint8_t *record, uint32_t length);

struct ov_dlc_tracker {
    uint8_t type;
    int started;
    uint8_t data_bits; /* bit n: data kind n + 1 received */
    uint32_t param1, param2;
    struct mplsmap *mapper;
    uint8_t *fragments; /* joined in order of arrival */
    uint32_t fragment_len;
    ov_dlc_toggle_fn enable, disable, enable2, disable2;
    void *arg;
    uint8_t reply[OV_DLC_REPLY_HEAD + OV_DLC_REPLY_ROOM];
    uint32_t reply_len;
    uint32_t run; /* offset of the run being extended, 0: none */
    struct thread *t_reply;
    pthread_mutex_t mutex; /* recursive; guards the reply buffer */
    int mutex_ready;
    int stopping;
};

struct ov_dlc_ctx {
    uint8_t id; /* the daemon's protocol id */
    int device_suffix;
    ov_dlc_send_fn send;
    void *send_arg;
    struct list *trackers;
    int32_t batch_interval;
    int device_ready;
    int device_fd;
    int device_is_socket;
    uint8_t device_id1, device_id2;
    uint32_t batches;
    struct thread *t_flush;
    struct thread *t_poll;
    uint8_t batch[OV_DLC_DEV_HDR_SIZE + OV_DLC_BATCH_MAX * OV_DLC_ENTRY_SIZE];
    uint16_t batch_count;
    uint16_t batch_capacity;
    uint8_t cpf_ready[MAX_TRACKER];
    pthread_mutex_t mutex; /* recursive; guards the device batch */
};

/* Set by the daemon start-up before the context is made. */
void ov_dlc_set_daemon_send(ov_dlc_send_fn send, void *arg); /* the descriptor's own, or none */
void ov_dlc_set_device_per_port(int per_port);
void ov_dlc_set_cpf_query(int (*is_cpf)(void));

struct ov_dlc_ctx *ov_dlc_context_create(int32_t batch_interval);
struct ov_dlc_ctx *ov_dlc_context_current(void);
void ov_dlc_context_destroy(void);

struct ov_dlc_tracker *ov_dlc_tracker_register(uint8_t type, uint32_t param1, uint32_t param2,
                                               ov_dlc_toggle_fn enable, ov_dlc_toggle_fn disable,
                                               ov_dlc_toggle_fn enable2, ov_dlc_toggle_fn disable2, void *arg);
struct ov_dlc_tracker *ov_dlc_tracker_find(uint8_t type);

/* A label command record from the peer, read: its tracker type, command,
 * flags and payload (inside the record). */
struct ov_dlc_cmd {
    uint8_t tracker, command, flags;
    const uint8_t *payload;
    uint32_t payload_len;
};
/* 0, or -1 when the record is shorter than its head or than the length it
 * states. */
int ov_dlc_cmd_read(const uint8_t *record, uint32_t length, struct ov_dlc_cmd *cmd);
/* Loads one data kind of a command's payload: 0, or a result of its own. */
typedef int (*ov_dlc_load_fn)(void *arg, uint8_t command, const uint8_t *payload, uint32_t length);
/* A command's payload, joined to the fragments held before it in arrival
 * order (up to OV_DLC_FRAGMENTS_MAX), goes to `load` once its last
 * fragment is there: what `load` answers; OV_DLC_FRAGMENT_KEPT for a
 * fragment kept; -13
 * beyond the bound, every fragment dropped; -4 without memory. */
int ov_dlc_fragments_load(uint8_t **fragments, uint32_t *fragment_len, const struct ov_dlc_cmd *cmd,
                          ov_dlc_load_fn load, void *arg);
/* Posts a label change of application 4 to the chassis: `bits` indexes,
 * set as in `bitmap` (whole words), or, without one, those from `first`
 * on. 0, or -4. */
int ov_dlc_chassis_change(uint32_t label, uint32_t tracker, uint32_t bits, const uint32_t *bitmap, uint32_t first);

/* Handler of NSM message 35. */
int ov_dlc_nsm_command(int type, struct nsm_client_handler *conn, void *body);
/* One command record (length, context id, tracker type, command, flags,
 * payload); returns what the handler returns. */
int ov_dlc_command(const uint8_t *record, uint32_t length);

/* 0, or -1 for a type of MAX_TRACKER or more (chassis input). */
int ov_dynamic_label_change_set_tracker_ready(uint32_t tracker_type, uint8_t ready);
int ov_dlc_tracker_is_ready(uint8_t tracker_type);
/* 0, OV_DLC_RC_BITMAP_SENT for label 3, or -4, -6, -7, -8, -9, -10. */
int ov_dlc_label_change(uint8_t tracker_type, const uint32_t *bitmap, uint32_t bits, uint32_t new_label);
void ov_dlc_tracker_toggle(int kind, uint8_t tracker_type);

/* The device's read handler (registered with the loop, or polled). */
int ov_dlc_device_read(struct ov_dlc_ctx *ctx);

#ifdef __cplusplus
}
#endif

#endif
