/*
 * RIPng messages between libprotoemu and the RIPng daemon ("ripngd",
 * outside the system): application OV_APP_RIPNG on the framed channel
 * (TCP 127.0.0.1:3603), in the versioned framing of ov_wire_vdaemon.h
 * (its message header, status replies and trace messages). Offsets below
 * are from the first byte of the payload.
 */
#ifndef OV_WIRE_RIPNG_H
#define OV_WIRE_RIPNG_H

#include "ov_wire_vdaemon.h"

#ifdef __cplusplus
extern "C" {
#endif

/* RIPng's own message types, beside status (1), control (2) and trace (3)
 * of the framing. */
enum ov_ripng_type {
    OV_RIPNG_TYPE_STATISTICS = 4,  /* requests down, reports up */
    OV_RIPNG_TYPE_ROUTER = 5,      /* library to daemon */
    OV_RIPNG_TYPE_INTERFACE = 6,   /* library to daemon */
    OV_RIPNG_TYPE_ROUTE_RANGE = 7  /* library to daemon */
};

enum ov_ripng_control {
    OV_RIPNG_CONTROL_OPEN = 1,
    OV_RIPNG_CONTROL_START = 2,
    OV_RIPNG_CONTROL_STOP = 3,
    OV_RIPNG_CONTROL_FLUSH = 4,
    OV_RIPNG_CONTROL_FLUSH_AFTER_STOP = 5,
    OV_RIPNG_CONTROL_RATE = 6
};

enum ov_ripng_statistics {
    OV_RIPNG_STATS_REQ_FRAMES = 1,
    OV_RIPNG_STATS_REQ_ROUTES = 2,
    OV_RIPNG_STATS_REQ_ROUTE_RANGE = 3,
    OV_RIPNG_STATS_FRAMES = 4,
    OV_RIPNG_STATS_ROUTES = 5,
    OV_RIPNG_STATS_ROUTE_RANGE = 6
};

/* Router, interface and route range: add and update share subtype 1. */
enum { OV_RIPNG_OBJECT_SET = 1, OV_RIPNG_OBJECT_DELETE = 2 };

/* Rate control (2/6). */
#define OV_RIPNG_RATE_FIRST 0
#define OV_RIPNG_RATE_SECOND 4
#define OV_RIPNG_RATE_LEN 8

/* Route-range statistics request (4/3); 2 and 3 zero. */
#define OV_RIPNG_SREQ_ROUTER 0
#define OV_RIPNG_SREQ_RANGE 4
#define OV_RIPNG_SREQ_LEN 8

/* Router (5/1, 5/2). */
#define OV_RIPNG_RTR_ID 0
#define OV_RIPNG_RTR_INTERVAL 2
#define OV_RIPNG_RTR_OFFSET 4
#define OV_RIPNG_RTR_OPTIONS 6 /* bit 0: option mode 1; bit 1: the option flag */
#define OV_RIPNG_RTR_ENABLED 7
#define OV_RIPNG_RTR_LEN 8
#define OV_RIPNG_RTR_OPTION_MODE 0x01
#define OV_RIPNG_RTR_OPTION_FLAG 0x02

/* Interface (6/1, 6/2). */
#define OV_RIPNG_IF_ROUTER 0
#define OV_RIPNG_IF_RESPONSE 2 /* the response mode's code; 3 zero */
#define OV_RIPNG_IF_METRIC 4
#define OV_RIPNG_IF_LOCAL_ID 8
#define OV_RIPNG_IF_ITEM_ID 12
#define OV_RIPNG_IF_DESCRIPTION 16 /* NUL-padded, not terminated when full */
#define OV_RIPNG_IF_DESCRIPTION_LEN 132
#define OV_RIPNG_IF_LEN 148

/* Route range (7/1, 7/2). */
#define OV_RIPNG_RR_ID 0
#define OV_RIPNG_RR_ROUTER 4
#define OV_RIPNG_RR_TAG 6
#define OV_RIPNG_RR_PREFIX_LEN 8
#define OV_RIPNG_RR_ENABLED 9
#define OV_RIPNG_RR_METRIC 10 /* 11 zero */
#define OV_RIPNG_RR_FIRST 12
#define OV_RIPNG_RR_NEXT_HOP 28
#define OV_RIPNG_RR_STEP 44
#define OV_RIPNG_RR_COUNT 48 /* 52 to 55 zero */
#define OV_RIPNG_RR_LEN 56
#define OV_RIPNG_ADDRESS_LEN 16

/* Status details (ov_wire_vdaemon.h's OV_VD_ST_DETAIL on). */
/* Offsets inside a detail. */
#define OV_RIPNG_DT_ROUTER 0      /* 16 bits */
#define OV_RIPNG_DT_INDEX 0       /* route range index, 32 bits, then the router at 4 */
#define OV_RIPNG_DT_INDEX_ROUTER 4
#define OV_RIPNG_DT_IF_NUMBER 4   /* 32 bits */
#define OV_RIPNG_DT_IF_NAME 8     /* NUL-terminated */
#define OV_RIPNG_DT_PERIOD 0      /* rate control warning: requested period, then minimum */
#define OV_RIPNG_DT_MINIMUM 4

/* Statistics reports (4/4, 4/5, 4/6). */
#define OV_RIPNG_SR_FRAMES_LEN 16 /* frames and bytes received, frames and bytes sent */
#define OV_RIPNG_SR_ROUTES_LEN 8  /* routes received, routes sent */
#define OV_RIPNG_SR_RR_ROUTER 0   /* 16 bits; 2 and 3 unused */
#define OV_RIPNG_SR_RR_RANGE 4
#define OV_RIPNG_SR_RR_ADVERTISED 8
#define OV_RIPNG_SR_RR_AVERAGE 12 /* whole part, then thousandths */
#define OV_RIPNG_SR_RR_LAST 20
#define OV_RIPNG_SR_RR_LEN 28

OV_WIRE_STATIC_ASSERT(OV_RIPNG_RTR_ENABLED + 1 == OV_RIPNG_RTR_LEN, "router payload");
OV_WIRE_STATIC_ASSERT(OV_RIPNG_IF_DESCRIPTION + OV_RIPNG_IF_DESCRIPTION_LEN == OV_RIPNG_IF_LEN, "interface payload");
OV_WIRE_STATIC_ASSERT(OV_RIPNG_RR_NEXT_HOP + OV_RIPNG_ADDRESS_LEN == OV_RIPNG_RR_STEP, "route range addresses");
OV_WIRE_STATIC_ASSERT(OV_RIPNG_RR_COUNT + 8 == OV_RIPNG_RR_LEN, "route range payload");
OV_WIRE_STATIC_ASSERT(OV_RIPNG_SR_RR_LAST + 8 == OV_RIPNG_SR_RR_LEN, "route range statistics report");

#ifdef __cplusplus
}
#endif

#endif /* OV_WIRE_RIPNG_H */
