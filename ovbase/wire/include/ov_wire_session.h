/*
 * Session-data messages (application 3): the state and counters of one
 * emulated session that a daemon publishes to the chassis once a second,
 * in messages of one fixed size per daemon. libprotoemu's daemon link
 * reads them.
 *
 * Offsets are from the first body byte (after the frame header); every
 * multi-byte field is big-endian.
 *
 * Plain C11 with C++ guards: the C++ library and the C daemons include it.
 */
#ifndef OV_WIRE_SESSION_H
#define OV_WIRE_SESSION_H

#include "ov_wire_frame.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The body: the number K of key words, the number of items, the K key
 * words; then, only with an event item, the event head; then the items,
 * each a 32-bit tag and its value; the rest of the message is zero. */
#define OV_PSS_KEY_COUNT 0
#define OV_PSS_ITEM_COUNT 2
#define OV_PSS_KEYS 4
#define OV_PSS_BODY_HEAD 4
/* The message head before the key words (frame header included). */
#define OV_PSS_HEAD_SIZE (OV_FRAME_HDR_LEN + OV_PSS_BODY_HEAD)

/* The event head: its tag, the event id, the 64-bit event value. */
#define OV_PSS_EVENT_TAG 0
#define OV_PSS_EVENT_ID 4
#define OV_PSS_EVENT_VALUE 8
#define OV_PSS_EVENT_HEAD_SIZE 16

/* An item. */
#define OV_PSS_ITEM_TAG 0
#define OV_PSS_ITEM_VALUE 4

/* Item tags: the item kind in bits 24 to 31, the item type in 16 to 23,
 * the id in 8 to 15, the update mode of a statistic in 0 to 7. */
#define OV_PSS_TAG_STATE 0x00000000u
#define OV_PSS_TAG_SESSION_INFO 0x01000000u
#define OV_PSS_TAG_CUSTOM 0x02000000u
#define OV_PSS_TAG_STAT 0x03000000u
#define OV_PSS_TAG_EVENT_HEAD 0x04000000u
#define OV_PSS_TAG_EVENT 0x05000000u

OV_WIRE_STATIC_ASSERT(OV_PSS_ITEM_COUNT + 2 == OV_PSS_KEYS && OV_PSS_KEYS == OV_PSS_BODY_HEAD,
                      "session-data body head is 4 bytes");
OV_WIRE_STATIC_ASSERT(OV_PSS_EVENT_VALUE + 8 == OV_PSS_EVENT_HEAD_SIZE, "event head is 16 bytes");

#ifdef __cplusplus
}
#endif

#endif /* OV_WIRE_SESSION_H */
