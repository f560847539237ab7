/* Hardware transmit timestamps and CPDP tracking: one implementation for the
 * daemons' worker threads and for the in-process protocol handlers of the
 * library (OSPFv2, IS-IS).
 *
 * A context (struct ov_cpdp_db) numbers the timestamp requests, remembers
 * per socket which of them still wait, matches the port stack's reports on
 * the socket's error queue to them and hands each stamp, as text, to the
 * report callback with the listener items of the request. The same context
 * keeps the tracked component ids (CPDP tracking records, NSM messages 27
 * and 28 or daemon-link frames of application 29).
 *
 * Every operation takes the context's recursive mutex; a send holds it
 * across filing its request and sending, so ids reach the stack in the
 * order in which they were filed. The report callback runs under it.
 *
 * Socket option 50, control messages 50, 63 and 65 of the socket level and
 * the hardware-state device are the port kernel's: they are used only when
 * that kernel is detected (pal_port_kernel_detected). */
#ifndef OVBASE_OV_TXTIMESTAMP_H
#define OVBASE_OV_TXTIMESTAMP_H

#include <pthread.h>
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/types.h>

#include "bintree.h"
#include "linklist.h"
#include "ov_err_read.h"

#ifdef __cplusplus
extern "C" {
#endif

struct ov_thread_ctx;

/* NSM messages that register and deregister a tracked component. */
#define NSM_MSG_CPDP_COMPONENT_TRACK_REGISTER 27
#define NSM_MSG_CPDP_COMPONENT_TRACK_DEREGISTER 28

/* Both parts of a tracked id together hold at most this many bytes. */
#define OV_COMP_ID_MAX 1040u
/* Bytes of a one-part id passed by value. */
#define OV_COMP_ID_SHORT_MAX 42u

/* Flag bit 0 of a context: hardware transmit timestamps are supported. */
#define OV_CPDP_FLAG_TIMESTAMPS 0x01

/* Port stack interface (port kernel only). */
#define OV_TXTS_SOCKET_LEVEL 1
#define OV_TXTS_SO_TIMESTAMP 50    /* socket option: 1 on, 0 off */
#define OV_TXTS_CMSG_REQUEST 63    /* request control message: 32-bit id */
#define OV_TXTS_CMSG_TIMESTAMP 50  /* report: 4 + 2 stamp bytes */
#define OV_TXTS_CMSG_REQUEST_ID 65 /* report: 32-bit request id */
#define OV_TXTS_CAPS_BIT (1u << 17)
#define OV_TXTS_CAPS_FILE "/proc/sys/net/ovnam_llm/caps"
#define OV_TXTS_TIMESTAMP_BYTES 6u
#define OV_TXTS_REPORT_CONTROL 100u

/* The hardware-state device: one read ioctl of type 'x', number 0, filling
 * a 24-byte record; bytes 2 to 7 are the current 48-bit hardware time.
 * (0x80187800 with the generic ioctl encoding; the port's PowerPC encodes
 * the same request as 0x40187800.) */
#define OV_HWSTATE_DEVICE "/dev/ovhwstate"
#define OV_HWSTATE_BUFFER 24u
struct ov_hwstate_record {
    uint8_t bytes[OV_HWSTATE_BUFFER];
};
#define OV_HWSTATE_IOCTL ((unsigned long)_IOR('x', 0, struct ov_hwstate_record))

/* A tracked id (CPDP tracking record) in host order: 16-bit length A,
 * 16-bit length B, then A + B bytes. Ordered by A, then B, then the bytes. */
struct ov_comp_id_key {
    uint16_t first_len;
    uint16_t second_len;
    uint8_t bytes[OV_COMP_ID_MAX];
};

/* A one-part id as the handlers pass it by value. */
struct ov_comp_id_short {
    uint16_t len;
    uint8_t bytes[OV_COMP_ID_SHORT_MAX];
};

/* A listener item: what a sender attaches to a request and the report
 * callback receives. */
struct ov_txtimestamp_comp_info {
    uint8_t kind;
    uint16_t first_len;
    uint16_t second_len;
    uint8_t bytes[]; /* first_len + second_len bytes */
};

struct ov_txtimestamp_req {
    int32_t id;
    uint8_t timestamp[OV_TXTS_TIMESTAMP_BYTES];
    struct list *items; /* owned; may be none */
};

struct ov_txtimestamp_fd {
    int32_t fd;
    struct list *reqs; /* in filing order, which is increasing id order */
};

struct ov_cpdp_db;
typedef int (*ov_txtimestamp_report_cb)(void *user, struct ov_cpdp_db *db, struct ov_txtimestamp_comp_info *item,
                                        const char *timestamp);

struct ov_cpdp_db {
    uint8_t flags;
    struct bintree *fd_table;   /* ov_txtimestamp_fd by descriptor */
    struct bintree *comp_table; /* stored ov_comp_id_key */
    int32_t next_req_id;
    void *owner; /* the owning thread context; NULL for a protocol handler's */
    ov_txtimestamp_report_cb report;
    void *user;
    pthread_mutex_t mutex; /* recursive; guards everything above */
};

/* The daemons' name of the same record. */
typedef struct ov_cpdp_db ov_txtimestamp_ctx;

#ifndef __cplusplus
typedef struct ov_comp_id_key ov_comp_id_key;
typedef struct ov_comp_id_short ov_comp_id_short;
typedef struct ov_txtimestamp_comp_info ov_txtimestamp_comp_info;
typedef struct ov_cpdp_db ov_cpdp_db;
typedef struct ov_txtimestamp_sys ov_txtimestamp_sys;
#endif

/* Registers an error-queue watch with the calling thread's event loop. The
 * loop is the daemon core's: its start-up installs its own registrar
 * (ov_register_err_read_record); until then, and after NULL, nothing is
 * registered. Contexts without an owner register nothing either. */
typedef int (*ov_register_err_read_fn)(int fd, ov_err_read_cb callback, void *arg);
void ov_txtimestamp_set_err_read_registrar(ov_register_err_read_fn registrar);

/* The socket calls, replaceable by a test's fake port stack (NULL restores
 * the system's). */
struct ov_txtimestamp_sys {
    ssize_t (*sendmsg)(int fd, const struct msghdr *msg, int flags);
    ssize_t (*recvmsg)(int fd, struct msghdr *msg, int flags);
    int (*setsockopt)(int fd, int level, int option, const void *value, socklen_t length);
    int (*open)(const char *path, int flags);
    int (*ioctl)(int fd, unsigned long request, void *argument);
    int (*close)(int fd);
};
void ov_txtimestamp_set_sys(const struct ov_txtimestamp_sys *sys);

/* ---- contexts ------------------------------------------------------------ */

/* NULL when memory ran out. */
struct ov_cpdp_db *ov_cpdp_db_create(void *owner, ov_txtimestamp_report_cb report, void *user);
/* A protocol handler's: no owner, the handler as the callback's user. */
struct ov_cpdp_db *ov_cpdp_db_create_for_handler(void *handler, ov_txtimestamp_report_cb report);
void ov_cpdp_db_destroy(struct ov_cpdp_db *db);
/* Bit 17 of the port stack's capability file (false on a stock kernel).
 * Running out of descriptors raises the limits and reads again. */
bool ov_cpdp_is_timestamp_supported(void);

/* A worker thread's context: the thread as owner; records whether the port
 * supports hardware stamps, in the context and process-wide. */
ov_txtimestamp_ctx *ov_txtimestamp_context_create(struct ov_thread_ctx *thread, ov_txtimestamp_report_cb report);
void ov_txtimestamp_context_free(ov_txtimestamp_ctx *ctx);
/* 1 when a context found hardware stamps supported. */
int ov_txtimestamp_process_supported(void);

/* ---- sockets and sending ------------------------------------------------- */

/* Socket option 50 on (1) or off (0); -1 with ENOPROTOOPT on a stock kernel. */
int ov_txtimestamp_set_socket(int fd);
int ov_txtimestamp_clear_socket(int fd);
int ov_txtimestamp_enable(int fd);
int ov_txtimestamp_disable(int fd);

/* Sends with a request id the caller filed already (ov_txtimestamp_req_add);
 * each returns what sendmsg returned. */
ssize_t ov_txtimestamp_send(struct ov_cpdp_db *db, int fd, const void *buffer, size_t length, int flags,
                            int32_t id);
ssize_t ov_txtimestamp_sendto(struct ov_cpdp_db *db, int fd, const void *buffer, size_t length, int flags,
                              const struct sockaddr *destination, socklen_t address_length, int32_t id);
/* The caller's header is left as it was given. */
ssize_t ov_txtimestamp_sendmsg(struct ov_cpdp_db *db, int fd, const struct msghdr *msg, int flags, int32_t id);

/* File a request for the listener items (the request owns the list from
 * then on), send with its id and withdraw it when the send fails. */
ssize_t ov_txtimestamp_send_req(struct ov_cpdp_db *db, int fd, const void *buffer, size_t length, int flags,
                                struct list *items);
ssize_t ov_txtimestamp_sendto_req(struct ov_cpdp_db *db, int fd, const void *buffer, size_t length, int flags,
                                  const struct sockaddr *destination, socklen_t address_length, struct list *items);
ssize_t ov_txtimestamp_sendmsg_req(struct ov_cpdp_db *db, int fd, const struct msghdr *msg, int flags,
                                   struct list *items);

/* 1 with the id stored; 0 when memory ran out (the list is destroyed). */
int ov_txtimestamp_req_add(struct ov_cpdp_db *db, int fd, int32_t *id, struct list *items);
/* The request's id, or 0 when memory ran out (the list is destroyed). */
int32_t ov_txtimestamp_request_add(ov_txtimestamp_ctx *ctx, int fd, struct list *items);
/* 1 when removed, 0 when not found; the socket's record stays. */
int ov_txtimestamp_req_remove(struct ov_cpdp_db *db, int fd, int32_t id);
void ov_txtimestamp_fd_remove(struct ov_cpdp_db *db, int fd);

/* ---- reports -------------------------------------------------------------- */

/* Reads one report from the socket's error queue: 0 when it completed the
 * socket's last request, 1 when requests remain, -1 when the queue was
 * empty (would_block set) or the read failed, -2 for a report without a
 * stamp and an id. A stamp without an id, or an id without a stamp, is
 * logged and dropped; the requests keep waiting. */
int ov_txtimestamp_process(struct ov_cpdp_db *db, int fd);
int ov_txtimestamp_process_callback(struct ov_cpdp_db *db, int fd, struct ov_err_read *record);
int ov_txtimestamp_err_read_callback(struct ov_err_read *record);
/* Reports the hardware's current time (bytes 2 to 7 of the hardware-state
 * record) to the items; the list is destroyed in every case. */
void ov_txtimestamp_report_hw_state(struct ov_cpdp_db *db, struct list *items);
void ov_txtimestamp_read_hw_time(ov_txtimestamp_ctx *ctx, struct list *items);

/* ---- listener items and tracked components ------------------------------ */

struct list *ov_txtimestamp_comp_list_create(void);
/* 1 when appended; 0 for an over-long id or when memory ran out. */
int ov_txtimestamp_comp_list_add(struct list *list, struct ov_comp_id_short id, uint8_t kind);
int ov_txtimestamp_comp_list_add_key(struct list *list, const struct ov_comp_id_key *key, uint8_t kind);
void ov_txtimestamp_comp_list_merge(struct list *a, struct list *b);

/* Type 27 adds the id (an equal one stays as it is), type 28 removes it
 * (an absent one is ignored); 0 for an id over 1040 bytes, else 1. */
int ov_cpdp_component_track(struct ov_cpdp_db *db, int type, void *unused, const struct ov_comp_id_key *key);
/* The one-part id {length, 0, bytes}. */
bool ov_cpdp_component_is_tracked(struct ov_cpdp_db *db, uint16_t length, const void *bytes);
/* Copies of the ids for which the predicate returns 0, each marked with
 * kind; NULL when none matches. */
struct list *ov_cpdp_component_collect(struct ov_cpdp_db *db,
                                       int (*predicate)(const struct ov_comp_id_key *key, void *arg), void *arg,
                                       uint8_t kind);

/* The daemons' CPDP tracking table. Update: kind 27 adds, 28 removes; 0 for
 * a record over 1040 bytes, else 1. Find compares both lengths. */
int ov_cpdp_tracking_update(ov_txtimestamp_ctx *ctx, const struct ov_comp_id_key *record, int kind);
bool ov_cpdp_tracking_find(ov_txtimestamp_ctx *ctx, const struct ov_comp_id_key *record);
struct list *ov_cpdp_tracking_collect(ov_txtimestamp_ctx *ctx,
                                      int (*predicate)(const struct ov_comp_id_key *key, void *arg), void *arg,
                                      uint8_t tag);

/* A tracking record from wire bytes: 0 with *out filled, -1 when the bytes
 * do not hold the 4-byte head and A + B bytes or A + B exceeds 1040. The
 * library writes A and B of application-29 frames in the port processor's
 * byte order; NSM messages carry them big-endian. */
int ov_cpdp_tracking_record_from_frame(const uint8_t *bytes, size_t size, struct ov_comp_id_key *out);
int ov_cpdp_tracking_record_from_nsm(const uint8_t *bytes, size_t size, struct ov_comp_id_key *out);

/* ---- CPDP updates to the chassis ---------------------------------------- */

/* Application 28: frame header (length 188), kind, flag, the name (record
 * bytes 4 to 19), lengths A and B with 80 bytes of their data (record bytes
 * 20 to 103), lengths C and D with 80 bytes of theirs (record bytes 104 to
 * 187, only when the flag is set). */
#define OV_CPDP_UPDATE_APP_ID 28
#define OV_CPDP_UPDATE_SIZE 192
#define OV_CPDP_RECORD_MIN 24
/* Builds the frame from a type-26 record of `size` bytes (as the NSM
 * encoder writes it); 0, or -1 for a record shorter than its head or whose
 * data would not fit the frame's 80-byte fields. */
int ov_cpdp_update_build(const uint8_t *record, size_t size, uint8_t port, uint8_t out[OV_CPDP_UPDATE_SIZE]);
/* (Posting the frame is the daemon core's: ov_cpdp_update_send, ov_lib.h.) */

#ifdef __cplusplus
}
#endif

#endif
