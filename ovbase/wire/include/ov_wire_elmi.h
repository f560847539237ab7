/*
 * E-LMI messages between libprotoemu and elmid: application 22 on the
 * framed channel (frame and message headers in ov_wire_frame.h).
 *
 * Offsets are from the first byte of the frame; every multi-byte field is
 * big-endian; bytes not named are 0. The daemon echoes every request with
 * the return code filled in.
 *
 * Three payload lengths differ from the bytes that follow the headers: the
 * daemon's contract counts only its fields (UNI enable 152 for 156 bytes,
 * UNI status enable 74 for 76, map entry enable 18 for 20), and its echoes
 * carry the same values.
 */
#ifndef OV_WIRE_ELMI_H
#define OV_WIRE_ELMI_H

#include "ov_wire_frame.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Message codes: an LMI is the daemon's UNI object, a UNI its UNI status. */
enum ov_elmi_code {
    OV_ELMI_CODE_UNKNOWN = 0,
    OV_ELMI_CODE_UNI = 1,
    OV_ELMI_CODE_UNI_STATUS = 2,
    OV_ELMI_CODE_EVC = 3,
    OV_ELMI_CODE_EVC_MAP_ENTRY = 4,
    OV_ELMI_CODE_BW_PROFILE = 5,
    OV_ELMI_CODE_TRACE = 6, /* the option byte is the level */
    OV_ELMI_CODE_IGNORED = 7
};
enum ov_elmi_sub {
    OV_ELMI_SUB_ENABLE = 1,
    OV_ELMI_SUB_DISABLE = 2,
    OV_ELMI_SUB_UNI_UPDATE = 3,
    OV_ELMI_SUB_EVC_UPDATE = 4,
    OV_ELMI_SUB_LMI_LEARNED = 5,
    OV_ELMI_SUB_UNI_LEARNED = 6,
    OV_ELMI_SUB_EVC_LEARNED = 7
};
enum { OV_ELMI_TRACE_TEXT = 1, OV_ELMI_TRACE_BINARY = 2, OV_ELMI_TRACE_RETURN_CODE = 3 };

/* Whole frames, and the payload length each states. */
#define OV_ELMI_UNI_ENABLE_LEN 168
#define OV_ELMI_UNI_ENABLE_PAYLOAD 152
#define OV_ELMI_UNI_DISABLE_LEN 16
#define OV_ELMI_UNI_DISABLE_PAYLOAD 4
#define OV_ELMI_UNI_UPDATE_LEN 24
#define OV_ELMI_UNI_UPDATE_PAYLOAD 10
#define OV_ELMI_LEARNED_REQUEST_LEN 148
#define OV_ELMI_LEARNED_REQUEST_PAYLOAD 136
#define OV_ELMI_UNI_STATUS_ENABLE_LEN 88
#define OV_ELMI_UNI_STATUS_ENABLE_PAYLOAD 74
#define OV_ELMI_UNI_STATUS_DISABLE_LEN 20
#define OV_ELMI_UNI_STATUS_DISABLE_PAYLOAD 8
#define OV_ELMI_EVC_ENABLE_LEN 124
#define OV_ELMI_EVC_ENABLE_PAYLOAD 112
#define OV_ELMI_EVC_DISABLE_LEN 20
#define OV_ELMI_EVC_DISABLE_PAYLOAD 8
#define OV_ELMI_EVC_UPDATE_LEN 24
#define OV_ELMI_EVC_UPDATE_PAYLOAD 9
#define OV_ELMI_MAP_ENTRY_ENABLE_LEN 32
#define OV_ELMI_MAP_ENTRY_ENABLE_PAYLOAD 18
#define OV_ELMI_MAP_ENTRY_DISABLE_LEN 24
#define OV_ELMI_MAP_ENTRY_DISABLE_PAYLOAD 12
#define OV_ELMI_BW_PROFILE_ENABLE_LEN 40
#define OV_ELMI_BW_PROFILE_ENABLE_PAYLOAD 28
#define OV_ELMI_BW_PROFILE_DISABLE_LEN 28
#define OV_ELMI_BW_PROFILE_DISABLE_PAYLOAD 16

/* Every object message starts with the LMI id; the second word is the
 * UNI's, the EVC's or a profile's parent's id. */
#define OV_ELMI_OFF_LMI_ID 12
#define OV_ELMI_OFF_SECOND_ID 16
#define OV_ELMI_OFF_THIRD_ID 20

/* UNI enable (an LMI). */
#define OV_ELMI_UNI_OFF_OVERRIDE_FLAGS 16 /* then the six other 8-bit values, and a zero byte */
#define OV_ELMI_UNI_OFF_DATA_INSTANCE 24
#define OV_ELMI_UNI_OFF_N391 28
#define OV_ELMI_UNI_OFF_INTERFACE_ID 32
#define OV_ELMI_UNI_OFF_DESCRIPTION 36
#define OV_ELMI_DESCRIPTION_LEN 132 /* copied, not terminated when full */
/* UNI update: three flag and value pairs (the data instance's low 8 bits). */
#define OV_ELMI_UNI_UPDATE_OFF_PAIRS 16
/* Learned-information request: the client record, then the LMI id. */
#define OV_ELMI_REQUEST_OFF_CLIENT 12
#define OV_ELMI_CLIENT_LEN 132 /* a 128-byte NUL-terminated name, a BE number */
#define OV_ELMI_REQUEST_OFF_LMI_ID 144
/* UNI status enable (a UNI). */
#define OV_ELMI_UNI_STATUS_OFF_MAP_TYPE 20
#define OV_ELMI_UNI_STATUS_OFF_ID_LENGTH 21
#define OV_ELMI_UNI_STATUS_OFF_ID 22
#define OV_ELMI_UNI_ID_LEN 64
/* EVC enable and update. */
#define OV_ELMI_EVC_OFF_REFERENCE 20
#define OV_ELMI_EVC_OFF_FLAGS 22
#define OV_ELMI_EVC_OFF_ID_LENGTH 23
#define OV_ELMI_EVC_OFF_ID 24
#define OV_ELMI_EVC_ID_LEN 100
#define OV_ELMI_EVC_UPDATE_OFF_STATUS 20
/* Map entry enable. */
#define OV_ELMI_MAP_OFF_FIRST 24
#define OV_ELMI_MAP_OFF_STEP 26
#define OV_ELMI_MAP_OFF_COUNT 28
/* Bandwidth profile: the parent byte, then the rates in the daemon's order
 * (multiplier before magnitude for CIR, CBS and EBS; magnitude first for
 * EIR). */
#define OV_ELMI_BW_OFF_PARENT 24
#define OV_ELMI_BW_PARENT_EVC 0x01
#define OV_ELMI_BW_OFF_FLAGS 28
#define OV_ELMI_BW_OFF_CIR_MULTIPLIER 30
#define OV_ELMI_BW_OFF_CIR_MAGNITUDE 32
#define OV_ELMI_BW_OFF_CBS_MULTIPLIER 33
#define OV_ELMI_BW_OFF_CBS_MAGNITUDE 34
#define OV_ELMI_BW_OFF_EIR_MAGNITUDE 35
#define OV_ELMI_BW_OFF_EIR_MULTIPLIER 36
#define OV_ELMI_BW_OFF_EBS_MULTIPLIER 38
#define OV_ELMI_BW_OFF_EBS_MAGNITUDE 39

OV_WIRE_STATIC_ASSERT(OV_ELMI_UNI_OFF_DESCRIPTION + OV_ELMI_DESCRIPTION_LEN == OV_ELMI_UNI_ENABLE_LEN,
                      "the description ends the UNI message");
OV_WIRE_STATIC_ASSERT(OV_ELMI_REQUEST_OFF_LMI_ID + 4 == OV_ELMI_LEARNED_REQUEST_LEN, "the LMI id ends the request");
OV_WIRE_STATIC_ASSERT(OV_ELMI_REQUEST_OFF_CLIENT + OV_ELMI_CLIENT_LEN == OV_ELMI_REQUEST_OFF_LMI_ID,
                      "the client record precedes the LMI id");
OV_WIRE_STATIC_ASSERT(OV_ELMI_UNI_STATUS_OFF_ID + OV_ELMI_UNI_ID_LEN + 2 == OV_ELMI_UNI_STATUS_ENABLE_LEN,
                      "the UNI id and two zero bytes end the UNI status message");
OV_WIRE_STATIC_ASSERT(OV_ELMI_UNI_STATUS_OFF_ID + OV_ELMI_UNI_ID_LEN - OV_MSG_OFF_PAYLOAD ==
                          OV_ELMI_UNI_STATUS_ENABLE_PAYLOAD,
                      "the stated UNI status payload leaves the last two bytes out");
OV_WIRE_STATIC_ASSERT(OV_ELMI_EVC_OFF_ID + OV_ELMI_EVC_ID_LEN == OV_ELMI_EVC_ENABLE_LEN, "the EVC id ends the EVC message");
OV_WIRE_STATIC_ASSERT(OV_ELMI_MAP_OFF_COUNT + 2 - OV_MSG_OFF_PAYLOAD == OV_ELMI_MAP_ENTRY_ENABLE_PAYLOAD,
                      "the stated map entry payload ends with the count");
OV_WIRE_STATIC_ASSERT(OV_ELMI_BW_OFF_EBS_MAGNITUDE + 1 == OV_ELMI_BW_PROFILE_ENABLE_LEN,
                      "the EBS magnitude ends the profile message");

#ifdef __cplusplus
}
#endif

#endif /* OV_WIRE_ELMI_H */
