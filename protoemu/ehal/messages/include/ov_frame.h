/*
 * Daemon link framing, shared by libprotoemu and the protocol daemons.
 *
 * Every frame starts with ov_frame_hdr: the application id, the port index
 * and the length of the bytes after these 4. Control and protocol frames
 * follow it with ov_msg_hdr. Multi-byte fields are big-endian on the wire;
 * the *_to_host helpers convert a received header in place.
 */
#ifndef OV_FRAME_H
#define OV_FRAME_H

#include <arpa/inet.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#define OV_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define OV_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

typedef struct ov_frame_hdr {
    uint8_t app_id;   /* OV_APP_* */
    uint8_t port;     /* port index the frame belongs to */
    uint16_t length;  /* bytes after this header */
} ov_frame_hdr;

typedef struct ov_msg_hdr {
    uint16_t seq;
    uint8_t code;     /* OV_MSG_* for application OV_APP_CONTROL */
    uint8_t sub_code;
    uint8_t ret_code;
    uint8_t option;
    uint16_t length;  /* payload bytes after this header */
} ov_msg_hdr;

OV_STATIC_ASSERT(sizeof(ov_frame_hdr) == 4, "ov_frame_hdr is 4 bytes on the wire");
OV_STATIC_ASSERT(sizeof(ov_msg_hdr) == 8, "ov_msg_hdr is 8 bytes on the wire");

enum {
    OV_FRAME_HDR_LEN = 4,
    OV_MSG_HDR_LEN = 8,
    /* The library's receive buffer: the longest frame it accepts. */
    OV_FRAME_MAX = 65535,
    OV_FRAME_BODY_MAX = OV_FRAME_MAX - OV_FRAME_HDR_LEN,
    /* An event-service fragment: total size word, then at most this much. */
    OV_ES_FRAGMENT_MAX = 0xFFF7,
    OV_OBJECT_NOTIFY_LEN = 108
};

/* Application ids (byte 0). */
enum {
    OV_APP_CONTROL = 1,       /* framework messages, by ov_msg_hdr code */
    OV_APP_ES = 2,            /* event-service data and replies */
    OV_APP_SESSION_DATA = 3,  /* per-session state of a daemon */
    OV_APP_TRACKER = 4,       /* label-tracker data */
    OV_APP_CPDP = 28,         /* control-plane state update */
    OV_APP_OBJECT_NOTIFY = 29 /* tracking-id update towards a daemon */
};

/* Codes of application OV_APP_CONTROL (ov_msg_hdr.code). */
enum {
    OV_MSG_DEBUG_DROPPED = 1,
    kOV_MSG_GLOBAL_CLEAR_FINAL = 2, /* detach, and the daemon's echo of it */
    kOV_MSG_GLOBAL_CLEAR = 3,
    kOV_MSG_GLOBAL_SET_TRACE_LEVEL = 4,
    OV_MSG_STATS = 5,               /* 12-byte records {id, word, value} */
    OV_MSG_ATTACH = 6,              /* option: CPF flag */
    OV_MSG_CPF_REPORT = 8,
    OV_MSG_EVENT_LOG = 9,
    OV_MSG_PLUGIN = 10
};

enum { OV_STAT_RECORD_LEN = 12 };

static inline void ov_frame_hdr_to_net(ov_frame_hdr *h)
{
    if (h) h->length = htons(h->length);
}

static inline void ov_frame_hdr_to_host(ov_frame_hdr *h)
{
    if (h) h->length = ntohs(h->length);
}

static inline void ov_msg_hdr_to_net(ov_msg_hdr *m)
{
    if (m) {
        m->seq = htons(m->seq);
        m->length = htons(m->length);
    }
}

static inline void ov_msg_hdr_to_host(ov_msg_hdr *m)
{
    if (m) {
        m->seq = ntohs(m->seq);
        m->length = ntohs(m->length);
    }
}

#ifdef __cplusplus
}
#endif

#endif /* OV_FRAME_H */
