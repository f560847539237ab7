#include "ov_lib_frame.h"

#include <stdlib.h>
#include <string.h>

#include "pal_memory.h"

static struct ov_lib_frame_sinks frame_sinks;

void ov_lib_frame_set_sinks(const struct ov_lib_frame_sinks *sinks)
{
    if (sinks)
        frame_sinks = *sinks;
    else
        memset(&frame_sinks, 0, sizeof frame_sinks);
}

static void set_refs(struct ov_lib_frame *f)
{
    f->msg_hdr = (struct ov_msg_hdr *)(f->buf + OV_LIB_FRAME_HDR_SIZE);
    f->payload = f->buf + OV_LIB_FRAME_HDR_SIZE + OV_LIB_MSG_HDR_SIZE;
}

struct ov_lib_frame *ov_lib_frame_alloc(uint16_t size)
{
    struct ov_lib_frame *f = pal_mem_zalloc(MTYPE_OV_BDOOR_MSG_BUF, sizeof *f);
    if (!f)
        return NULL;
    /* Room for both headers even in a smaller frame keeps the references
     * inside the block. */
    size_t block = size < OV_LIB_FRAME_HDR_SIZE + OV_LIB_MSG_HDR_SIZE ? OV_LIB_FRAME_HDR_SIZE + OV_LIB_MSG_HDR_SIZE
                                                                       : size;
    /* A plain heap block: once sent it belongs to the framed channel's
     * queues, which free what they are given with the C library. */
    f->buf = calloc(1, block);
    if (!f->buf) {
        pal_mem_free(MTYPE_OV_BDOOR_MSG_BUF, f);
        return NULL;
    }
    f->size = size ? size : 1;
    set_refs(f);
    return f;
}

struct ov_lib_frame *ov_lib_new_frame(uint8_t app_id, uint16_t length)
{
    if (length > UINT16_MAX - OV_LIB_FRAME_HDR_SIZE)
        return NULL;
    struct ov_lib_frame *f = ov_lib_frame_alloc((uint16_t)(length + OV_LIB_FRAME_HDR_SIZE));
    if (!f)
        return NULL;
    ov_frame_hdr_set((struct ov_frame_hdr *)f->buf, app_id, length);
    return f;
}

struct ov_lib_frame *ov_lib_frame_adopt(uint8_t *frame, uint16_t size)
{
    struct ov_lib_frame *f = pal_mem_zalloc(MTYPE_OV_BDOOR_MSG_BUF, sizeof *f);
    if (!f)
        return NULL;
    f->buf = frame;
    f->size = size ? size : 1;
    set_refs(f);
    return f;
}

void ov_lib_frame_free(struct ov_lib_frame *f)
{
    if (!f)
        return;
    if (f->size && f->buf)
        free(f->buf);
    pal_mem_free(MTYPE_OV_BDOOR_MSG_BUF, f);
}

static void frame_list_del(void *data) { ov_lib_frame_free(data); }

struct list *ov_lib_frame_list_new(void)
{
    struct list *l = list_create();
    if (l)
        l->del = frame_list_del;
    return l;
}

static uint16_t frame_length(const uint8_t *buf)
{
    const struct ov_frame_hdr *h = (const struct ov_frame_hdr *)buf;
    return h->length;
}

int ov_lib_frame_post_raw(void *frame, uint16_t length, int priority)
{
    if (!frame_sinks.post) {
        free(frame);
        return -1;
    }
    return frame_sinks.post(frame, length, priority);
}

/* Hands the buffer to the thread's outgoing queue; the holder is freed and
 * the buffer belongs to the queue (or is dropped without one). */
static int post_and_release(struct ov_lib_frame *f, uint16_t length, int priority)
{
    uint8_t *buf = f->buf;
    f->buf = NULL;
    pal_mem_free(MTYPE_OV_BDOOR_MSG_BUF, f);
    if (!frame_sinks.post) {
        free(buf);
        return -1;
    }
    return frame_sinks.post(buf, (uint16_t)(length + OV_LIB_FRAME_HDR_SIZE), priority);
}

int ov_lib_send_hdr_frame(uint16_t seq, uint8_t code, uint8_t subcode, uint8_t rc, uint8_t option,
                          uint16_t payload_len, struct ov_lib_frame *f, int priority)
{
    if (!f)
        return -1;
    struct ov_msg_hdr *m = f->msg_hdr;
    m->seq = seq;
    m->code = code;
    m->subcode = subcode;
    m->rc = rc;
    m->option = option;
    m->length = payload_len;
    uint16_t length = frame_length(f->buf);
    ov_msg_hdr_hton(m);
    ov_frame_hdr_hton((struct ov_frame_hdr *)f->buf);
    return post_and_release(f, length, priority);
}

int ov_lib_send_hdr_msg(uint16_t seq, uint8_t app_id, uint8_t code, uint8_t subcode, uint8_t rc, uint8_t option,
                        const void *payload, uint16_t payload_len)
{
    if (payload_len > UINT16_MAX - OV_LIB_FRAME_HDR_SIZE - OV_LIB_MSG_HDR_SIZE)
        return -1;
    struct ov_lib_frame *f = ov_lib_new_frame(app_id, (uint16_t)(payload_len + OV_LIB_MSG_HDR_SIZE));
    if (!f)
        return -1;
    if (payload && payload_len)
        memcpy(f->payload, payload, payload_len);
    return ov_lib_send_hdr_frame(seq, code, subcode, rc, option, payload_len, f, OV_LIB_REPLY_PRIORITY);
}

int ov_lib_reply(struct ov_lib_frame *request, uint8_t rc, int priority)
{
    if (!request)
        return -1;
    request->msg_hdr->rc = rc;
    uint16_t length = frame_length(request->buf);
    ov_msg_hdr_hton(request->msg_hdr);
    ov_frame_hdr_hton((struct ov_frame_hdr *)request->buf);
    return post_and_release(request, length, priority);
}

/* The frame's headers are in host order; they leave in network order. */
int ov_lib_send_frame_by_queue(void *frame, int queue)
{
    uint8_t *buf = frame;
    ov_msg_hdr_hton((struct ov_msg_hdr *)(buf + OV_LIB_FRAME_HDR_SIZE));
    ov_frame_hdr_hton((struct ov_frame_hdr *)buf);
    int (*sink)(void *) = queue == OV_LIB_QUEUE_HIGH ? frame_sinks.high
                          : queue == OV_LIB_QUEUE_LOW ? frame_sinks.low
                                                      : frame_sinks.dflt;
    if (!sink) {
        free(frame);
        return -1;
    }
    return sink(frame);
}

int ov_lib_reply_by_queue(struct ov_lib_frame *request, uint8_t rc, int queue)
{
    if (!request)
        return -1;
    request->msg_hdr->rc = rc;
    uint8_t *buf = request->buf;
    request->buf = NULL;
    pal_mem_free(MTYPE_OV_BDOOR_MSG_BUF, request);
    return ov_lib_send_frame_by_queue(buf, queue);
}
