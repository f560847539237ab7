/*
 * Dynamic label change: the records a daemon's label tracker exchanges with
 * its peer (NSM messages 35 and 36), with the value-list device
 * "/dev/ovvaluelist", and the label change it reports to the chassis on the
 * daemon link (application 4), which libprotoemu's daemon link reads.
 *
 * Every multi-byte field is big-endian. Offsets are from a record's first
 * byte; the _LEN names are whole fixed parts, checked against the last
 * field below.
 *
 * Plain C11 with C++ guards: the C++ library and the C daemons include it.
 */
#ifndef OV_WIRE_DLC_H
#define OV_WIRE_DLC_H

#include "ov_wire_frame.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- records to and from the peer --------------------------------------------
 * A record to the peer and a command from it share one 8-byte head: the
 * record's own length (head included), the context id (the daemon's NSM
 * protocol id), the tracker type, then kind and sub-kind (to the peer) or
 * command and flags (from it). */
#define OV_DLC_REC_LENGTH 0
#define OV_DLC_REC_CONTEXT 4
#define OV_DLC_REC_TRACKER 5
#define OV_DLC_REC_KIND 6    /* to the peer; a command from it */
#define OV_DLC_REC_SUB 7     /* to the peer; the flags of a command */
#define OV_DLC_REC_PAYLOAD 8
#define OV_DLC_REC_HEAD_LEN 8
/* Flags of a command: more fragments of this payload follow. */
#define OV_DLC_CMD_MORE_FRAGMENTS 0x01

/* Commands from the peer: data kinds 1 to 5 (1 keys, 2 entries, 3 initial
 * labels: compiled value lists; 4 and 5 only counted), 6 stop. */
enum ov_dlc_command {
    OV_DLC_CMD_KEYS = 1,
    OV_DLC_CMD_ENTRIES = 2,
    OV_DLC_CMD_LABELS = 3,
    OV_DLC_CMD_DATA4 = 4,
    OV_DLC_CMD_DATA5 = 5,
    OV_DLC_CMD_STOP = 6
};

/* Record kinds and sub-kinds to the peer. */
enum { OV_DLC_KIND_REPLIES = 7, OV_DLC_KIND_STATUS = 8, OV_DLC_KIND_STARTED = 9 };
enum { OV_DLC_SUB_STATUS = 1, OV_DLC_SUB_BITMAP = 2 };

/* Kind 8/1: a 32-bit status code, one of these. */
enum {
    OV_DLC_ST_CLOSED = 3,
    OV_DLC_ST_OPEN_FAILED = 5,
    OV_DLC_ST_IOCTL_FAILED = 6,
    OV_DLC_ST_REGISTER_FAILED = 7,
    OV_DLC_ST_DEVICE_LOST = 8,
    OV_DLC_ST_WRITE_FAILED = 9,
    OV_DLC_ST_NOT_READY = 11,
    OV_DLC_ST_UNKNOWN_TRACKER = 14,
    OV_DLC_ST_STARTED = 15
};

#define OV_DLC_STATUS_CODE 0
#define OV_DLC_STATUS_LEN 4
/* Kind 8/2: the value 1, the number of bitmap words, the words. */
#define OV_DLC_BITMAP_ONE 0
#define OV_DLC_BITMAP_COUNT 4
#define OV_DLC_BITMAP_WORDS 8
/* Kind 7/0: runs, each a head then `count` label stack words for the
 * consecutive indexes from `start`. */
#define OV_DLC_RUN_A 0
#define OV_DLC_RUN_B 2
#define OV_DLC_RUN_START 4
#define OV_DLC_RUN_COUNT 8
#define OV_DLC_RUN_WORDS 12
#define OV_DLC_RUN_HEAD 12

/* ---- the value-list device ---------------------------------------------------- */
#define OV_DLC_DEVICE "/dev/ovvaluelist"
/* Record header, then `length` bytes of payload. */
#define OV_DLC_DEV_ID2 0
#define OV_DLC_DEV_ID1 1
#define OV_DLC_DEV_COMMAND 2
#define OV_DLC_DEV_ZERO 4 /* 8 bytes */
#define OV_DLC_DEV_LENGTH 12
#define OV_DLC_DEV_HDR_SIZE 16
/* The longest payload a device record may state. What the device sends
 * (ready, reset) carries none and what is written to it is at most a
 * batch; a record stating more is a device that lost its framing. */
#define OV_DLC_DEV_PAYLOAD_MAX 10000

/* Device commands. */
enum {
    OV_DLC_DEV_READY = 3,
    OV_DLC_DEV_RESET = 4,
    OV_DLC_DEV_RESET_ACK = 5,
    OV_DLC_DEV_UPDATES = 11,
    OV_DLC_DEV_REGISTER = 15,
    OV_DLC_DEV_READY_ACK = 16
};

/* Label update entry (payload of command 11). */
#define OV_DLC_ENTRY_A 0
#define OV_DLC_ENTRY_B 2
#define OV_DLC_ENTRY_INDEX 4
#define OV_DLC_ENTRY_ONE 8
#define OV_DLC_ENTRY_WORD 12
#define OV_DLC_ENTRY_SIZE 16
/* A batch: the header and up to this many entries. */
#define OV_DLC_BATCH_MAX 249

/* Ioctl 1: the argument's bytes 2 and 3 carry the request (2), bytes 0
 * and 1 come back as the two device ids. */
#define OV_DLC_IOCTL_REGISTER 1
#define OV_DLC_IOCTL_ID1 0
#define OV_DLC_IOCTL_ID2 1
#define OV_DLC_IOCTL_REQUEST 2
#define OV_DLC_IOCTL_REQUEST_IDS 2
#define OV_DLC_IOCTL_LEN 4

/* ---- label change to the chassis (application 4, no message header) --------------
 * Body offsets, after the frame header: the new label, the tracker type,
 * the number of bits, then the bitmap of the changed indexes in whole
 * 32-bit words (bit i of word i / 32 is index i). */
#define OV_DLC_CHANGE_LABEL 0
#define OV_DLC_CHANGE_TRACKER 4
#define OV_DLC_CHANGE_BITS 8
#define OV_DLC_CHANGE_BITMAP 12
#define OV_DLC_CHANGE_HEAD_LEN 12
#define OV_DLC_CHANGE_PRIORITY 2

OV_WIRE_STATIC_ASSERT(OV_DLC_REC_SUB + 1 == OV_DLC_REC_HEAD_LEN, "record head is 8 bytes");
OV_WIRE_STATIC_ASSERT(OV_DLC_RUN_COUNT + 4 == OV_DLC_RUN_HEAD, "run head is 12 bytes");
OV_WIRE_STATIC_ASSERT(OV_DLC_DEV_ZERO + 8 == OV_DLC_DEV_LENGTH && OV_DLC_DEV_LENGTH + 4 == OV_DLC_DEV_HDR_SIZE,
                      "device header is 16 bytes");
OV_WIRE_STATIC_ASSERT(OV_DLC_ENTRY_WORD + 4 == OV_DLC_ENTRY_SIZE, "label update entry is 16 bytes");
OV_WIRE_STATIC_ASSERT(OV_DLC_DEV_HDR_SIZE + OV_DLC_BATCH_MAX * OV_DLC_ENTRY_SIZE <= OV_DLC_DEV_PAYLOAD_MAX,
                      "a whole batch fits a device record");
OV_WIRE_STATIC_ASSERT(OV_DLC_IOCTL_REQUEST + 2 == OV_DLC_IOCTL_LEN, "ioctl argument is 4 bytes");
OV_WIRE_STATIC_ASSERT(OV_DLC_CHANGE_BITS + 4 == OV_DLC_CHANGE_HEAD_LEN, "label change head is 12 bytes");

#ifdef __cplusplus
}
#endif

#endif /* OV_WIRE_DLC_H */
