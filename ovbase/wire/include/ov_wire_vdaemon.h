/*
 * The framing of the daemons whose messages carry a versioned header of
 * their own in place of the shared ov_msg_hdr: ripngd (application
 * OV_APP_RIPNG, ov_wire_ripng.h) and mldd (OV_APP_MLD, ov_wire_mld.h).
 * Behind the 4-byte frame header of ov_wire_frame.h each frame carries
 *
 *   0  8  version (1)
 *   1  8  reserved (0)
 *   2 16  message id (the sequence number of a request, echoed by its
 *         status reply)
 *   4  8  message type
 *   5  8  message subtype
 *   6 16  payload length, without these 8 bytes
 *
 * then the payload. Every multi-byte field is big-endian. Offsets below are
 * from the first byte of the message header (OV_VD_HDR_*) or of the payload
 * (all others). The types, status replies and trace messages are the same
 * for every such daemon; each daemon's header adds its own types and
 * payloads.
 */
#ifndef OV_WIRE_VDAEMON_H
#define OV_WIRE_VDAEMON_H

#include "ov_wire_frame.h"

#ifdef __cplusplus
extern "C" {
#endif

#define OV_VD_VERSION 1

#define OV_VD_HDR_VERSION 0
#define OV_VD_HDR_RESERVED 1
#define OV_VD_HDR_MSG_ID 2
#define OV_VD_HDR_TYPE 4
#define OV_VD_HDR_SUBTYPE 5
#define OV_VD_HDR_LENGTH 6
#define OV_VD_HDR_LEN 8
/* Frame header and message header: where a frame's payload starts. */
#define OV_VD_HEAD_LEN (OV_FRAME_HDR_LEN + OV_VD_HDR_LEN)

/* The message types every such daemon shares. */
enum ov_vd_type {
    OV_VD_TYPE_STATUS = 1,  /* daemon to library: the verdict on a request */
    OV_VD_TYPE_CONTROL = 2, /* library to daemon: the daemon-wide requests */
    OV_VD_TYPE_TRACE = 3    /* daemon to library */
};

/* Status subtypes: the reply's verdict. */
enum { OV_VD_STATUS_SUCCESS = 1, OV_VD_STATUS_WARNING = 2, OV_VD_STATUS_ERROR = 3 };

/* Status (type 1): the request's message id, a status code, then a detail
 * whose layout depends on the request and the status. */
#define OV_VD_ST_MSG_ID 0
#define OV_VD_ST_CODE 2
#define OV_VD_ST_DETAIL 4
/* Status codes any request may get. */
enum ov_vd_status_code {
    OV_VD_ST_UNKNOWN_TYPE = 0x8001,
    OV_VD_ST_NO_HANDLER = 0x8002,
    OV_VD_ST_BAD_LENGTH = 0x8003,
    OV_VD_ST_NO_RESPONSE = 0x8004,
    OV_VD_ST_VERSION = 0x8005,
    OV_VD_ST_UNKNOWN_SUBTYPE = 0x8006
};

/* Trace (type 3) subtypes. */
enum { OV_VD_TRACE_TEXT = 1, OV_VD_TRACE_CODE_TEXT = 2, OV_VD_TRACE_CODE = 3 };
/* The daemon's trace levels. */
enum ov_vd_trace_level {
    OV_VD_TRACE_CRITICAL = 1,
    OV_VD_TRACE_ERROR = 2,
    OV_VD_TRACE_ALERT = 3,
    OV_VD_TRACE_WARNING = 4,
    OV_VD_TRACE_ANNOUNCE = 5,
    OV_VD_TRACE_INFO = 6,
    OV_VD_TRACE_DEBUG = 7,
    OV_VD_TRACE_DUMP = 8 /* mldd's hex dumps; ripngd's are taken and ignored */
};
#define OV_VD_TR_LEVEL 0
#define OV_VD_TR_LENGTH 4
#define OV_VD_TR_TEXT 8       /* subtype 1: the stated length */
#define OV_VD_TR_CODE 8       /* subtypes 2 and 3: 16 bits */
#define OV_VD_TR_CODE_TEXT 10 /* subtype 2: the stated length less the code */
#define OV_VD_TR_CODE_LEN 2

OV_WIRE_STATIC_ASSERT(OV_VD_HDR_LENGTH + 2 == OV_VD_HDR_LEN, "message header is 8 bytes");
OV_WIRE_STATIC_ASSERT(OV_VD_HEAD_LEN == 12, "frame and message header");
OV_WIRE_STATIC_ASSERT(OV_VD_TR_CODE + OV_VD_TR_CODE_LEN == OV_VD_TR_CODE_TEXT, "trace code, then its text");

#ifdef __cplusplus
}
#endif

#endif /* OV_WIRE_VDAEMON_H */
