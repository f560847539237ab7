/* Per-session statistics and port events.
 *
 * In CPF mode the chassis shows the state and counters of every emulated
 * session. A daemon describes each session once as a statistics record,
 * updates its values as they change, and the record's owner publishes the
 * changed values once a second (on the loop clock) as fixed-size
 * session-data messages (application 3) through the main thread's
 * statistics queue. Outside CPF mode no record is created and updates of
 * nothing return at once.
 *
 * Session-data messages are S bytes (the daemon's session message size),
 * laid out in ov_wire_session.h. A record whose items do not fit one message goes on in further messages
 * under the same head; a string longer than a whole message is cut to fit.
 *
 * Owners, records and the publish timer belong to the thread that made
 * them and are used from its event loop only. The pause flag of a thread
 * and port is written by the main thread under that port state's mutex. */
#ifndef MCORE_OV_PER_SESSION_STATS_H
#define MCORE_OV_PER_SESSION_STATS_H

#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>

#include "linklist.h"
#include "ov_wire_session.h"
#include "thread.h"

#ifdef __cplusplus
extern "C" {
#endif

struct ov_thread_ctx;

/* Definition flags. */
#define OV_PSS_DEF_STATE 0x01             /* a state item */
#define OV_PSS_DEF_SESSION_INFO 0x02      /* a session-information-index item */
#define OV_PSS_DEF_CUSTOM 0x04            /* custom data items */
#define OV_PSS_DEF_STATS 0x08             /* statistic items */
#define OV_PSS_DEF_PUBLISH_ON_DELETE 0x10 /* a changed record is sent when deleted */
#define OV_PSS_DEF_EVENT 0x20             /* an event item */

/* Item types. */
enum ov_pss_type {
    OV_PSS_NUMBER = 0,       /* 32-bit number */
    OV_PSS_BYTES6 = 1,       /* 6-byte value (never encoded) */
    OV_PSS_BYTES16 = 2,      /* 16-byte value (never encoded) */
    OV_PSS_STRING = 3,       /* at most 2048 characters */
    OV_PSS_COUNTER = 4,      /* 32-bit counter */
    OV_PSS_NUMBER_EXTRA = 5, /* 32-bit number with the record's extra value */
};
#define OV_PSS_STRING_MAX 2048

/* Item kinds of an update. */
enum ov_pss_kind {
    OV_PSS_KIND_STATE = 0,        /* 1 not started, 2 down, 3 up */
    OV_PSS_KIND_SESSION_INFO = 1,
    OV_PSS_KIND_CUSTOM = 2,       /* index within the custom data */
    OV_PSS_KIND_STAT = 3,         /* index within the statistics */
    OV_PSS_KIND_EVENT = 5,
};

/* Update modes of numeric items. Mode 0 on the event item ORs the bits in. */
enum ov_pss_mode { OV_PSS_SET = 0, OV_PSS_ADD = 1, OV_PSS_SUB = 2 };

/* Session states of the state item. */
enum { OV_PSS_NOT_STARTED = 1, OV_PSS_DOWN = 2, OV_PSS_UP = 3 };

/* The chassis reads no session-data frame shorter than this. */
#define OV_PSS_MSG_SIZE_MIN 256
#define OV_PSS_PUBLISH_SEC 1

struct ov_per_session_def {
    uint32_t flags;        /* OV_PSS_DEF_... */
    uint16_t custom_count; /* custom data items */
    uint16_t custom_base;  /* id of the first; ids fit 8 bits */
    uint16_t stat_count;   /* statistic items; ids fit 8 bits */
};

/* One value of a record. */
struct ov_per_session_item {
    uint8_t type;    /* enum ov_pss_type */
    uint8_t mode;    /* mode of the last update */
    uint8_t changed; /* since the last message */
    uint8_t spare;
    uint32_t value;
    union {
        uint8_t *buffer; /* types 1, 2 and 3 */
        uint64_t spare64;
    };
};
OV_WIRE_STATIC_ASSERT(sizeof(struct ov_per_session_item) == 16, "a statistics item is 16 bytes");

#define OV_PSS_FLAG_CHANGED 0x01
#define OV_PSS_FLAG_PUBLISH_ON_DELETE 0x02

struct ov_per_session_owner;

/* A session's statistics record. Item indexes are -1 when absent. */
struct ov_per_session_stats {
    struct ov_per_session_item *containers;
    uint16_t item_count;
    uint8_t flags; /* OV_PSS_FLAG_... */
    uint16_t port; /* current at creation */
    int16_t session_state_index;
    int16_t session_info_index;
    int16_t session_data_index_start;
    int16_t session_data_index_end;
    int16_t session_stat_index_start;
    int16_t session_stat_index_end;
    int16_t session_event_index;
    uint16_t custom_base;
    uint16_t key_count;
    uint32_t *keys;
    uint32_t event_id;
    uint64_t event_value;
    uint32_t extra; /* of custom items of type 5 */
    struct ov_per_session_owner *owner;
    struct listnode *node; /* in the owner's clean or changed list */
};

struct ov_per_session_owner {
    struct list clean;   /* records without changes */
    struct list changed; /* in the order in which they first changed */
    struct list waiting; /* encoded messages (S + 1 bytes each) */
    struct thread *timer;
    struct ov_thread_ctx *thread;
    uint16_t port;
    uint16_t msg_size; /* S */
    FILE *debug;       /* the debug form: encoded items as text */
};

/* The calling thread's owner for the current port, with its 1-second
 * publish timer on the thread's loop. */
struct ov_per_session_owner *ov_per_session_owner_create(void);
/* Cancels the timer, frees every record and every waiting message. */
void ov_per_session_owner_free(struct ov_per_session_owner *owner);
/* Writes every encoded record as text to `debug` (NULL: no text). */
void ov_per_session_owner_set_debug(struct ov_per_session_owner *owner, FILE *debug);

/* A record for the session named by the key words, on the owner's clean
 * list. The variable arguments follow the definition: the type (int) of
 * each custom item, the type (int) of each statistic, then the extra value
 * (unsigned int) when a custom item has type 5, then the event id
 * (unsigned int) and its value (uint64_t) when the definition has an event
 * item. NULL outside CPF mode, and for a key too long for one message. */
struct ov_per_session_stats *ov_per_session_stat_table_create(struct ov_per_session_owner *owner,
                                                              uint16_t key_count, const uint32_t *keys,
                                                              const struct ov_per_session_def *def, ...);
struct ov_per_session_stats *ov_per_session_stat_table_vcreate(struct ov_per_session_owner *owner,
                                                               uint16_t key_count, const uint32_t *keys,
                                                               const struct ov_per_session_def *def, va_list ap);

/* Updates one item: numeric items take `number` (mode 0 sets, 1 adds, 2
 * subtracts; mode 0 on the event item ORs), types 1 and 2 copy 6 or 16
 * bytes of `data`, type 3 copies the text at `data` (cut at 2048
 * characters). Nothing happens for NULL or outside CPF mode. */
void ov_per_session_stat_update(struct ov_per_session_stats *stats, int kind, uint32_t index, int mode,
                                uint32_t number, const void *data);
/* Publishes a changed publish-on-delete record at once, then frees it. */
void ov_per_session_stat_delete(struct ov_per_session_owner *owner, struct ov_per_session_stats *stats);
/* The state item's value in CPF mode, else 1. */
uint32_t ov_per_session_state(const struct ov_per_session_stats *stats);
/* One publishing round (the timer's work): nothing while the owner's port
 * is paused or outside CPF mode. */
void ov_per_session_stats_publish(struct ov_per_session_owner *owner);

/* Main thread only: action 0 pauses, 1 resumes the publishing of a worker
 * thread's owner of a port. */
void ov_pause_resume_cpf_stat_publish(int action, int thread_index, uint16_t port);

/* Port event (application 1, code 9), 1288 bytes: after the headers the
 * payload holds, in the port processor's byte order, 1 in CPF mode else 0,
 * the current port, the four values, then the four texts in fields of 150,
 * 400, 150 and 150 bytes (cut to fit, each ending in 0). In CPF mode at
 * most five leave within any 5 seconds of the loop clock; a further one is
 * dropped (-1). 0 when queued. */
#define OV_PORT_EVENT_CODE 9
#define OV_PORT_EVENT_SIZE 1288
#define OV_PORT_EVENT_PAYLOAD 1276
#define OV_PORT_EVENT_SLOTS 5
#define OV_PORT_EVENT_WINDOW_MSEC 5000
int ov_send_port_event(uint32_t value1, uint32_t value2, uint32_t value3, uint32_t value4, const char *text1,
                       const char *text2, const char *text3, const char *text4);
/* Forgets the times of the last port events. */
void ov_send_port_event_reset(void);

#ifdef __cplusplus
}
#endif

#endif
