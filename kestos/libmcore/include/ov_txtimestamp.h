/* Hardware transmit timestamps and CPDP tracking of a worker thread.
 * Packets sent through the send forms below carry a stamp request with an
 * id; the port's stack returns the transmit time on the socket's error
 * queue, and every waiting request up to that id is reported to its
 * listeners as "0x" and twelve hex digits. The stamp options and control
 * messages exist only on the port card's kernel: elsewhere the send forms
 * send plainly and file nothing. */
#ifndef MCORE_OV_TXTIMESTAMP_H
#define MCORE_OV_TXTIMESTAMP_H

#include <pthread.h>
#include <stddef.h>
#include <stdint.h>
#include <sys/socket.h>
#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

#define OV_TXTS_SO_ENABLE 50     /* socket option; also the stamp control message */
#define OV_TXTS_CMSG_REQUEST 63  /* control message carrying the request id */
#define OV_TXTS_CMSG_ID 65       /* control message returning the request id */
#define OV_TXTS_ERRQUEUE 0x2000  /* recvmsg flag of the error queue */
#define OV_TXTS_HWSTATE_IOCTL 0x80187800u
#define OV_TXTS_CAPS_BIT (1u << 17)
#define OV_TXTS_FLAG_SUPPORTED 0x1u

#define OV_CPDP_MAX_DATA 1040
#define OV_CPDP_ADD 27
#define OV_CPDP_REMOVE 28
#define OV_CPDP_RECORD_SIZE 188 /* a type-26 record */
#define OV_CPDP_FRAME_SIZE 192
#define OV_APP_CPDP_UPDATE 28

struct ov_txtimestamp_ctx;
struct list;
struct bintree;

/* Called once per listener item with the stamp text. */
typedef void (*ov_txtimestamp_report_fn)(struct ov_txtimestamp_ctx *ctx, void *item, const char *stamp,
                                         void *data);

struct ov_txtimestamp_ctx {
    pthread_mutex_t mutex; /* recursive */
    uint32_t flags;
    struct bintree *sockets;  /* by descriptor: waiting requests */
    struct bintree *cpdp;     /* CPDP tracking records */
    uint32_t next_id;
    void *thread;             /* the owning thread's context, or NULL */
    ov_txtimestamp_report_fn report;
    void *report_data;
};

/* Process-wide: 1 once a context found hardware stamps. */
extern int ov_txtimestamp_supported;

/* Makes the calling thread's context. thread may be NULL (no event loop:
 * error queues are then read by the caller). */
struct ov_txtimestamp_ctx *ov_txtimestamp_context_create(void *thread, ov_txtimestamp_report_fn report,
                                                         void *data);
void ov_txtimestamp_context_free(struct ov_txtimestamp_ctx *ctx);
struct ov_txtimestamp_ctx *ov_txtimestamp_context_get(void);

/* 1 when bit 17 of the port's capability number is set. */
int ov_cpdp_is_timestamp_supported(void);

int ov_txtimestamp_enable(int fd);
int ov_txtimestamp_disable(int fd);

/* Files a request for the listener items (copied, not owned) and returns
 * its id, or 0 without memory. */
uint32_t ov_txtimestamp_request_add(int fd, struct list *items);
/* Number of requests waiting on the socket. */
uint32_t ov_txtimestamp_waiting(int fd);

ssize_t ov_txtimestamp_send(int fd, const void *buf, size_t len, int flags, struct list *items);
ssize_t ov_txtimestamp_sendto(int fd, const void *buf, size_t len, int flags, const struct sockaddr *to,
                              socklen_t to_len, struct list *items);
ssize_t ov_txtimestamp_sendmsg(int fd, const struct msghdr *msg, int flags, struct list *items);

/* Reads one report from the socket's error queue: 1 when the socket still
 * has waiting requests, 0 when it needs no more reading, -1 on error (and
 * EAGAIN: retry later, returns 1). */
int ov_txtimestamp_process(int fd);

/* Reads the port's 48-bit hardware time and reports it to the items. */
int ov_txtimestamp_read_hw_time(struct list *items);

/* A CPDP record: 16-bit length A, 16-bit length B (host order), then A + B
 * bytes. size is the room the caller's bytes have. 1 when taken, 0 when
 * refused (lengths beyond 1040 or beyond size). */
int ov_cpdp_tracking_update(const uint8_t *record, size_t size, int kind);
int ov_cpdp_tracking_find(const uint8_t *record, size_t size);
/* Copies of the records for which match returns 0, each prefixed by the
 * tag (struct ov_cpdp_copy); NULL when none. The caller frees the list
 * with list_destroy after freeing its data with ov_cpdp_copy_free. */
struct ov_cpdp_copy {
    uint32_t tag;
    uint16_t len_a;
    uint16_t len_b;
    uint8_t data[];
};
struct list *ov_cpdp_tracking_collect(int (*match)(const struct ov_cpdp_copy *record, void *arg), void *arg,
                                      uint32_t tag);
void ov_cpdp_copy_free(void *copy);

/* Builds the 192-byte application-28 frame from a type-26 record and posts
 * it toward the chassis at priority 2. 0, or -1. */
int ov_cpdp_update_send(const uint8_t record[OV_CPDP_RECORD_SIZE]);
/* The frame alone, for the poster and for tests. */
void ov_cpdp_update_frame(const uint8_t record[OV_CPDP_RECORD_SIZE], uint8_t port,
                          uint8_t frame[OV_CPDP_FRAME_SIZE]);

/* Test seams: the socket calls (NULL: the system's). */
void ov_txtimestamp_set_syscalls(ssize_t (*send_fn)(int, const struct msghdr *, int),
                                 ssize_t (*recv_fn)(int, struct msghdr *, int));

#ifdef __cplusplus
}
#endif

#endif
