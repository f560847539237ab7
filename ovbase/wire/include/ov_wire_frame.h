/*
 * The daemon link frame: what libprotoemu and every daemon write and read
 * on the framed channel (TCP, 127.0.0.1, the daemon's vty port + 1000).
 *
 * Frame header (4 bytes), then, in control, protocol and log frames, the
 * message header (8 bytes), then the payload. Multi-byte header fields are
 * big-endian on the wire; the structs below hold them in host order once
 * read, and ov_frame_head_write / ov_frame_head_read are the one place that
 * moves a whole 12-byte head between the two. The *_hton / *_ntoh helpers
 * convert a header that lies in a buffer in place.
 *
 * Plain C11 with C++ guards: the C++ library and the C daemons include it.
 */
#ifndef OV_WIRE_FRAME_H
#define OV_WIRE_FRAME_H

#include <arpa/inet.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#define OV_WIRE_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define OV_WIRE_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

/* ---- layout ------------------------------------------------------------ */

typedef struct ov_frame_hdr {
    uint8_t kind;    /* application id of a protocol, or a framework kind (OV_APP_*) */
    uint8_t port;    /* port index 0 to 255 */
    uint16_t length; /* bytes after these 4 */
} ov_frame_hdr;

typedef struct ov_msg_hdr {
    uint16_t seq;
    uint8_t code;
    uint8_t subcode;
    uint8_t rc;      /* return code, set in replies */
    uint8_t option;  /* control frames: the value of the request; log frames: the level */
    uint16_t length; /* payload bytes after this header; a writer may state less than follows */
} ov_msg_hdr;

/* Byte offsets from the first byte of a frame. */
#define OV_FRAME_OFF_KIND 0
#define OV_FRAME_OFF_PORT 1
#define OV_FRAME_OFF_LENGTH 2
#define OV_MSG_OFF_SEQ 4
#define OV_MSG_OFF_CODE 6
#define OV_MSG_OFF_SUBCODE 7
#define OV_MSG_OFF_RC 8
#define OV_MSG_OFF_OPTION 9
#define OV_MSG_OFF_LENGTH 10
#define OV_MSG_OFF_PAYLOAD 12

#define OV_FRAME_HDR_LEN 4
#define OV_MSG_HDR_LEN 8
#define OV_FRAME_HEAD_LEN (OV_FRAME_HDR_LEN + OV_MSG_HDR_LEN)
/* The longest frame either side accepts (the frame length is 16 bits). */
#define OV_FRAME_MAX 65535
#define OV_FRAME_BODY_MAX (OV_FRAME_MAX - OV_FRAME_HDR_LEN)
/* Event-service fragment: a 32-bit total size, then at most this much. */
#define OV_ES_TOTAL_LEN 4
#define OV_ES_FRAGMENT_MAX 0xFFF7
/* Tracking-id update towards a daemon (kind 29): the whole frame. */
#define OV_OBJECT_NOTIFY_LEN 108
/* Its body: the operation byte, then the data from this offset on. */
#define OV_OBJECT_NOTIFY_DATA 20
/* Label tracker ready (kind 4): the tracker type, then the value. */
#define OV_TRACKER_OFF_TYPE 4
#define OV_TRACKER_OFF_VALUE 8
#define OV_TRACKER_LEN 9

OV_WIRE_STATIC_ASSERT(sizeof(ov_frame_hdr) == OV_FRAME_HDR_LEN, "frame header is 4 bytes");
OV_WIRE_STATIC_ASSERT(sizeof(ov_msg_hdr) == OV_MSG_HDR_LEN, "message header is 8 bytes");
OV_WIRE_STATIC_ASSERT(offsetof(ov_frame_hdr, length) == OV_FRAME_OFF_LENGTH, "frame length at byte 2");
OV_WIRE_STATIC_ASSERT(offsetof(ov_msg_hdr, code) + OV_FRAME_HDR_LEN == OV_MSG_OFF_CODE, "code at byte 6");
OV_WIRE_STATIC_ASSERT(offsetof(ov_msg_hdr, rc) + OV_FRAME_HDR_LEN == OV_MSG_OFF_RC, "return code at byte 8");
OV_WIRE_STATIC_ASSERT(offsetof(ov_msg_hdr, length) + OV_FRAME_HDR_LEN == OV_MSG_OFF_LENGTH,
                      "payload length at byte 10");

/* Frame kinds (byte 0). Any other value is a protocol's application id. */
enum ov_app_id {
    OV_APP_CONTROL = 1,       /* framework messages, by message code */
    OV_APP_ES = 2,            /* event-service fragments and replies */
    OV_APP_SESSION_DATA = 3,  /* per-session state of a daemon */
    OV_APP_TRACKER = 4,       /* label tracker ready */
    OV_APP_LDP = 5,           /* the LDP daemon, with a message header of its own (ov_wire_ldp.h) */
    OV_APP_BGP = 6,           /* the BGP daemon, with a message header of its own (ov_wire_bgp.h) */
    OV_APP_RIPNG = 8,         /* ripngd, in the versioned framing (ov_wire_vdaemon.h, ov_wire_ripng.h) */
    OV_APP_PIMSM = 11,        /* pimd */
    OV_APP_OSPF3 = 12,        /* ospf6d */
    OV_APP_MLD = 13,          /* mldd, in the versioned framing (ov_wire_vdaemon.h, ov_wire_mld.h) */
    OV_APP_EIGRP = 15,        /* eigrpd */
    OV_APP_BFD = 16,          /* the BFD daemon */
    OV_APP_CFM = 17,          /* cfmd */
    OV_APP_LACP = 18,         /* lacpd */
    OV_APP_LINK_OAM = 19,     /* the link OAM daemon */
    OV_APP_TPOAM = 20,        /* tpoamd */
    OV_APP_LSPOAM = 21,       /* lspoamd */
    OV_APP_ELMI = 22,         /* elmid */
    OV_APP_LISP = 23,         /* locsepd */
    OV_APP_CPDP = 28,         /* control-plane state update */
    OV_APP_OBJECT_NOTIFY = 29 /* tracking-id update towards a daemon */
};

/* Message codes of kind OV_APP_CONTROL. */
enum ov_global_msg_code {
    OV_MSG_DEBUG_DROPPED = 1,
    kOV_MSG_GLOBAL_CLEAR_FINAL = 2, /* clear a port; the daemon echoes it when done */
    kOV_MSG_GLOBAL_CLEAR = 3,
    kOV_MSG_GLOBAL_SET_TRACE_LEVEL = 4,
    OV_MSG_STATS = 5,               /* counter changes: OV_STAT_RECORD_LEN-byte records */
    OV_MSG_ATTACH = 6,              /* option 1: every port runs in CPF mode */
    OV_MSG_GLOBAL_BROADCAST = 7,   /* every worker runs the daemon's broadcast callback */
    OV_MSG_CPF_REPORT = 8,
    OV_MSG_EVENT_LOG = 9,
    OV_MSG_PLUGIN = 10
};

/* A counter-change record: {statistic id, second word, value}, big-endian. */
#define OV_STAT_RECORD_LEN 12
#define OV_STAT_OFF_ID 0
#define OV_STAT_OFF_WORD 4
#define OV_STAT_OFF_VALUE 8

/* ---- the head as bytes ---------------------------------------------------- */

/* Writes both headers (host order in the structs) as the 12 big-endian
 * bytes at out. */
static inline void ov_frame_head_write(uint8_t *out, const ov_frame_hdr *frame, const ov_msg_hdr *msg)
{
    out[OV_FRAME_OFF_KIND] = frame->kind;
    out[OV_FRAME_OFF_PORT] = frame->port;
    out[OV_FRAME_OFF_LENGTH] = (uint8_t)(frame->length >> 8);
    out[OV_FRAME_OFF_LENGTH + 1] = (uint8_t)frame->length;
    out[OV_MSG_OFF_SEQ] = (uint8_t)(msg->seq >> 8);
    out[OV_MSG_OFF_SEQ + 1] = (uint8_t)msg->seq;
    out[OV_MSG_OFF_CODE] = msg->code;
    out[OV_MSG_OFF_SUBCODE] = msg->subcode;
    out[OV_MSG_OFF_RC] = msg->rc;
    out[OV_MSG_OFF_OPTION] = msg->option;
    out[OV_MSG_OFF_LENGTH] = (uint8_t)(msg->length >> 8);
    out[OV_MSG_OFF_LENGTH + 1] = (uint8_t)msg->length;
}

/* Reads the 12 bytes at in into host-order headers; either may be NULL.
 * The caller has checked that 12 bytes are there. */
static inline void ov_frame_head_read(const uint8_t *in, ov_frame_hdr *frame, ov_msg_hdr *msg)
{
    if (frame) {
        frame->kind = in[OV_FRAME_OFF_KIND];
        frame->port = in[OV_FRAME_OFF_PORT];
        frame->length = (uint16_t)(in[OV_FRAME_OFF_LENGTH] << 8 | in[OV_FRAME_OFF_LENGTH + 1]);
    }
    if (msg) {
        msg->seq = (uint16_t)(in[OV_MSG_OFF_SEQ] << 8 | in[OV_MSG_OFF_SEQ + 1]);
        msg->code = in[OV_MSG_OFF_CODE];
        msg->subcode = in[OV_MSG_OFF_SUBCODE];
        msg->rc = in[OV_MSG_OFF_RC];
        msg->option = in[OV_MSG_OFF_OPTION];
        msg->length = (uint16_t)(in[OV_MSG_OFF_LENGTH] << 8 | in[OV_MSG_OFF_LENGTH + 1]);
    }
}

/* In-place byte order of a header that lies in a buffer: the 16-bit length
 * of a frame header, the sequence and payload length of a message header.
 * The identity on a big-endian processor. */
static inline void ov_frame_hdr_hton(ov_frame_hdr *h)
{
    if (h) h->length = htons(h->length);
}

static inline void ov_frame_hdr_ntoh(ov_frame_hdr *h)
{
    if (h) h->length = ntohs(h->length);
}

static inline void ov_msg_hdr_hton(ov_msg_hdr *m)
{
    if (m) {
        m->seq = htons(m->seq);
        m->length = htons(m->length);
    }
}

static inline void ov_msg_hdr_ntoh(ov_msg_hdr *m)
{
    if (m) {
        m->seq = ntohs(m->seq);
        m->length = ntohs(m->length);
    }
}

#ifdef __cplusplus
}
#endif

#endif /* OV_WIRE_FRAME_H */
