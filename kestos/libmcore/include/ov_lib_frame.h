/* Daemon frames toward the chassis: the frame holder that daemon code
 * builds a frame in, the sender that fills the message header and queues
 * the frame, and the reply that answers a request frame in place.
 *
 * A frame leaves through the thread's outgoing queue (workers) or one of
 * the main thread's outgoing queues; both are reached through the sinks
 * set with ov_lib_frame_set_sinks, which the daemon start-up binds to the
 * inter-thread queue and the channel's senders. A sink owns the frame it is
 * given (it frees it with pal_mem_free(MTYPE_TMP, ...) when done). */
#ifndef MCORE_OV_LIB_FRAME_H
#define MCORE_OV_LIB_FRAME_H

#include <stdint.h>

#include "linklist.h"
#include "ov_frame_hdr.h"

#ifdef __cplusplus
extern "C" {
#endif

#define OV_LIB_FRAME_HDR_SIZE 4
#define OV_LIB_MSG_HDR_SIZE 8
#define OV_LIB_REPLY_PRIORITY 6

/* Return codes of replies. */
enum { OV_LIB_RC_DONE = 0, OV_LIB_RC_NO_HANDLER = 1, OV_LIB_RC_BAD_SUBCODE = 2, OV_LIB_RC_SHORT = 4 };

/* Queue kinds of ov_lib_send_frame_by_queue. */
enum { OV_LIB_QUEUE_HIGH = 2, OV_LIB_QUEUE_LOW = 5 };

struct ov_lib_frame {
    uint8_t *buf;               /* zero-filled at allocation */
    struct ov_msg_hdr *msg_hdr; /* buf + 4 */
    uint8_t *payload;           /* buf + 12 */
    uint16_t size;              /* non-zero: the holder owns buf */
};

struct ov_lib_frame_sinks {
    /* The calling thread's outgoing queue toward the main thread (kind 1,
     * outgoing frame); the main thread stamps the port byte and hands the
     * frame to the sender of its send class (`priority`: 2 high, 5 low, 6
     * lower, ov_send_class_message). */
    int (*post)(void *frame, uint16_t length, int priority);
    int (*high)(void *frame); /* ov_send_highpriority_message */
    int (*low)(void *frame);  /* ov_send_low_priority_message */
    int (*dflt)(void *frame); /* ov_send_message */
};
/* NULL entries (the default) drop the frame and report -1. */
void ov_lib_frame_set_sinks(const struct ov_lib_frame_sinks *sinks);

struct ov_lib_frame *ov_lib_frame_alloc(uint16_t size);
/* A frame of length + 4 bytes whose frame header carries the application
 * id and the length; for a frame with a message header the length is the
 * payload length plus 8. */
struct ov_lib_frame *ov_lib_new_frame(uint8_t app_id, uint16_t length);
/* A holder that takes over a received frame of `size` bytes (allocated
 * with pal_mem_alloc(MTYPE_TMP, ...), headers in host order). */
struct ov_lib_frame *ov_lib_frame_adopt(uint8_t *frame, uint16_t size);
void ov_lib_frame_free(struct ov_lib_frame *frame);
struct list *ov_lib_frame_list_new(void);

int ov_lib_send_hdr_frame(uint16_t seq, uint8_t code, uint8_t subcode, uint8_t rc, uint8_t option,
                          uint16_t payload_len, struct ov_lib_frame *frame, int priority);
int ov_lib_send_hdr_msg(uint16_t seq, uint8_t app_id, uint8_t code, uint8_t subcode, uint8_t rc, uint8_t option,
                        const void *payload, uint16_t payload_len);
int ov_lib_reply(struct ov_lib_frame *request, uint8_t rc, int priority);
int ov_lib_reply_by_queue(struct ov_lib_frame *request, uint8_t rc, int queue);
int ov_lib_send_frame_by_queue(void *frame, int queue);
/* A complete frame already in network order (length bytes, frame header
 * included) onto the thread's outgoing queue; the queue owns it. */
int ov_lib_frame_post_raw(void *frame, uint16_t length, int priority);

#ifdef __cplusplus
}
#endif

#endif
