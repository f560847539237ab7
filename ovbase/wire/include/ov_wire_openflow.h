/*
 * OpenFlow messages between libprotoemu and the OpenFlow daemon ("ofd",
 * "c_ofd" in CPF mode; outside the system): application OV_APP_OPENFLOW on
 * the framed channel (TCP 127.0.0.1:3623). Every frame is the shared 4-byte
 * frame header and 8-byte message header of ov_wire_frame.h, then the
 * payload:
 *
 *   0  8  application id (24)
 *   1  8  port
 *   2 16  frame length, big-endian: the bytes after these 4
 *   4 16  sequence, big-endian (per port, 1 first, 65535 wraps to 0)
 *   6  8  code: the object class (ov_openflow_code)
 *   7  8  sub-code: the operation (ov_openflow_subcode)
 *   8  8  return code: 0 towards the daemon, the verdict in its replies
 *   9  8  option (0)
 *  10 16  payload length, big-endian
 *  12     payload
 *
 * Only the three header words are big-endian. Payload integers are
 * little-endian (the port processor's order, written so on every
 * processor), a 64-bit value low word first; an IPv4 address is the 32-bit
 * number whose most significant byte is its first octet; MAC addresses
 * travel in transmission order; texts are NUL-padded fixed fields. Bytes a
 * builder does not write are 0. A reply echoes the request's code,
 * sub-code and payload and sets the return code (ov_openflow_rc).
 */
#ifndef OV_WIRE_OPENFLOW_H
#define OV_WIRE_OPENFLOW_H

#include "ov_wire_frame.h"

#ifdef __cplusplus
extern "C" {
#endif

#define OV_APP_OPENFLOW 24
/* The daemon's channel: its vty port + 1000. */
#define OV_OPENFLOW_DAEMON_PORT 3623

/* Object classes, both directions. Codes 0, 6 and 19 are never sent to the
 * daemon; 6 comes back with the daemon's trace texts. */
enum ov_openflow_code {
    OV_OPENFLOW_CODE_NONE = 0,
    OV_OPENFLOW_CODE_PORT = 1,
    OV_OPENFLOW_CODE_DEVICE = 2,
    OV_OPENFLOW_CODE_INTERFACE = 3, /* also every learned-information request and trigger */
    OV_OPENFLOW_CODE_SESSION = 4,
    OV_OPENFLOW_CODE_FLOW_RANGE = 5,
    OV_OPENFLOW_CODE_TRACE = 6,
    OV_OPENFLOW_CODE_SWITCH_PORT = 7,
    OV_OPENFLOW_CODE_SWITCH_TABLE = 8,
    OV_OPENFLOW_CODE_CONTROLLER_TABLE = 9,
    OV_OPENFLOW_CODE_TABLE_FLOW_RANGE = 10,
    OV_OPENFLOW_CODE_SWITCH_PACKET_IN = 11,
    OV_OPENFLOW_CODE_SWITCH = 12,
    OV_OPENFLOW_CODE_SWITCH_OF_CHANNEL = 13,
    OV_OPENFLOW_CODE_SWITCH_AUX_CONNECTION = 14,
    OV_OPENFLOW_CODE_CONTROLLER_GROUP = 15,
    OV_OPENFLOW_CODE_CONTROLLER_METER = 16,
    OV_OPENFLOW_CODE_SWITCH_GROUP_FEATURE = 17,
    OV_OPENFLOW_CODE_SWITCH_HOST_RANGE = 18,
    /* Codes the library dispatches on (0 to 19); 19 and above are unknown. */
    OV_OPENFLOW_CODE_COUNT = 20
};

/* Operations. One number space across the classes: each class takes the
 * sub-codes its builder names (enable and disable for most). */
enum ov_openflow_subcode {
    OV_OPENFLOW_SUB_PORT_PARAMETERS = 0, /* code 1 */
    OV_OPENFLOW_SUB_ENABLE = 1,
    OV_OPENFLOW_SUB_DISABLE = 2,
    /* code 3: learned-information requests and triggers */
    OV_OPENFLOW_SUB_SESSION_LEARNED = 3,
    OV_OPENFLOW_SUB_FLOW_STATS = 4,
    OV_OPENFLOW_SUB_AGGREGATE_STATS = 5,
    OV_OPENFLOW_SUB_PORT_STATS = 6,
    OV_OPENFLOW_SUB_VENDOR_STATS = 7,
    OV_OPENFLOW_SUB_DESC_STATS = 8,
    OV_OPENFLOW_SUB_TABLE_STATS = 9,
    OV_OPENFLOW_SUB_QUEUE_STATS = 10,
    OV_OPENFLOW_SUB_VENDOR_MSG = 11,
    OV_OPENFLOW_SUB_TOPOLOGY = 12,
    OV_OPENFLOW_SUB_QUEUE_CONFIG = 13,
    OV_OPENFLOW_SUB_TRACE_TEXT = 14,   /* code 6, from the daemon */
    OV_OPENFLOW_SUB_TRACE_BINARY = 15,
    OV_OPENFLOW_SUB_SET_LINK = 16,     /* code 7 */
    OV_OPENFLOW_SUB_SWITCH_LEARNED = 17,
    OV_OPENFLOW_SUB_SWITCH_FLOW = 18,
    OV_OPENFLOW_SUB_CONFIG_COMPLETE = 19, /* codes 4 and 12 */
    OV_OPENFLOW_SUB_PORT_DESCRIPTION = 20,
    OV_OPENFLOW_SUB_FLOW_ADD = 21,     /* code 5 */
    OV_OPENFLOW_SUB_FLOW_DELETE = 22,
    OV_OPENFLOW_SUB_FLOW_MODIFY = 23,
    OV_OPENFLOW_SUB_PACKET_IN_START = 24, /* code 11 */
    OV_OPENFLOW_SUB_PACKET_IN_STOP = 25,
    OV_OPENFLOW_SUB_PACKET_IN_PAUSE = 26,
    OV_OPENFLOW_SUB_BARRIER_REQUEST = 27,
    OV_OPENFLOW_SUB_TABLE_FLOW_ADD = 28, /* code 10 */
    OV_OPENFLOW_SUB_TABLE_FLOW_DELETE = 29,
    OV_OPENFLOW_SUB_TABLE_FLOW_MODIFY = 30,
    OV_OPENFLOW_SUB_ROLE_REQUEST = 31,
    OV_OPENFLOW_SUB_ASYNC_CONFIG_GET = 32,
    OV_OPENFLOW_SUB_ASYNC_CONFIG_SET = 33,
    OV_OPENFLOW_SUB_TABLE_FEATURES = 34,
    OV_OPENFLOW_SUB_GROUP_STATS = 35,
    OV_OPENFLOW_SUB_GROUP_DESC = 36,
    OV_OPENFLOW_SUB_GROUP_FEATURES = 37,
    OV_OPENFLOW_SUB_METER_STATS = 38,
    OV_OPENFLOW_SUB_METER_CONFIG = 39,
    OV_OPENFLOW_SUB_METER_FEATURES = 40,
    OV_OPENFLOW_SUB_SWITCH_TABLE_FEATURES = 41,
    OV_OPENFLOW_SUB_GROUP_ADD = 42,    /* code 15 */
    OV_OPENFLOW_SUB_GROUP_MODIFY = 43,
    OV_OPENFLOW_SUB_GROUP_DELETE = 44,
    OV_OPENFLOW_SUB_SWITCH_GROUP = 45,
    OV_OPENFLOW_SUB_METER_ADD = 46,    /* code 16 */
    OV_OPENFLOW_SUB_METER_MODIFY = 47,
    OV_OPENFLOW_SUB_METER_DELETE = 48,
    OV_OPENFLOW_SUB_SWITCH_METER = 49,
    OV_OPENFLOW_SUB_SWITCH_CONFIG = 50,
    OV_OPENFLOW_SUB_PORT_MOD = 51,
    OV_OPENFLOW_SUB_TABLE_MOD = 52,
    OV_OPENFLOW_SUB_PACKET_OUT = 53,
    OV_OPENFLOW_SUB_HOST_PACKET_TRIGGER = 54, /* code 18 */
    OV_OPENFLOW_SUB_HOST_CLEAR_TRIGGER = 55
};

/* Return codes of the daemon's replies (byte 8). 6 to 15 are unclassified
 * errors like 5; from 16 on each class gives its own meaning. */
enum ov_openflow_rc {
    OV_OPENFLOW_RC_SUCCESS = 0,
    OV_OPENFLOW_RC_UNKNOWN_CODE = 1,
    OV_OPENFLOW_RC_UNKNOWN_SUBCODE = 2,
    OV_OPENFLOW_RC_OV_LENGTH_SHORT = 3,
    OV_OPENFLOW_RC_LENGTH_SHORT = 4,
    OV_OPENFLOW_RC_UNCLASSIFIED = 5,
    OV_OPENFLOW_RC_CLASS_FIRST = 16
};

/* The framework control frames (kind OV_APP_CONTROL) the OpenFlow handler
 * sends for its port: the trace level (value 0 to 8), and the clearing of
 * every statistic of the port (value 0), which the OpenFlow daemon takes
 * under the framework's broadcast code. */
#define OV_OPENFLOW_CONTROL_TRACE_LEVEL kOV_MSG_GLOBAL_SET_TRACE_LEVEL
#define OV_OPENFLOW_CONTROL_CLEAR_STATS OV_MSG_GLOBAL_BROADCAST

OV_WIRE_STATIC_ASSERT(OV_OPENFLOW_CONTROL_CLEAR_STATS == 7, "clear-statistics control code");
OV_WIRE_STATIC_ASSERT(OV_OPENFLOW_CODE_SWITCH_HOST_RANGE + 2 == OV_OPENFLOW_CODE_COUNT, "code table: codes 0 to 19");


/* Payload offsets, counted from the first payload byte (frame byte 12).
 *
 * Device (code 2): enable 300 bytes, disable the ID only. The three file
 * paths are port-card paths, NUL-terminated in their 80-byte fields. */
enum {
    OV_OF_DEV_ID = 0,
    OV_OF_DEV_ROLE = 4,     /* 1 switch, 0 controller */
    OV_OF_DEV_VERSION = 5,  /* 4 with OpenFlow 1.2 allowed, else 1 */
    OV_OF_DEV_BITMAP = 8,   /* 0x02 1.0, 0x08 1.2, 0x10 1.3 */
    OV_OF_DEV_FILE1 = 14,
    OV_OF_DEV_FILE2 = 94,
    OV_OF_DEV_FILE3 = 174,
    OV_OF_DEV_FILE_LEN = 80,
    OV_OF_DEV_ENABLE_LEN = 300,
    OV_OF_DEV_DISABLE_LEN = 4
};
#define OV_OF_DEV_BITMAP_10 0x02u
#define OV_OF_DEV_BITMAP_12 0x08u
#define OV_OF_DEV_BITMAP_13 0x10u

/* Interface (code 3, sub-codes 1 and 2): the disable payload is the first
 * 8 bytes of the enable payload. Fields the daemon interprets carry the
 * number of the setting that fills them. */
enum {
    OV_OF_IF_DEVICE = 0,
    OV_OF_IF_ID = 4,
    OV_OF_IF_PORT_INTERFACE = 8,
    OV_OF_IF_S103 = 12,
    OV_OF_IF_S104 = 16,
    OV_OF_IF_S113 = 20,
    OV_OF_IF_TCP_PORT = 24,    /* 16 */
    OV_OF_IF_S107 = 26,
    OV_OF_IF_S41 = 27,
    OV_OF_IF_S108 = 28,
    OV_OF_IF_S109 = 29,
    OV_OF_IF_S110 = 30,
    OV_OF_IF_S112 = 31,        /* setting 112 with setting 111 on, else 2 */
    OV_OF_IF_S114 = 32,
    OV_OF_IF_S115 = 33,
    OV_OF_IF_MAC = 34,         /* 6, transmission order */
    OV_OF_IF_S105 = 40,
    OV_OF_IF_S117 = 44,
    OV_OF_IF_NAME = 48,
    OV_OF_IF_NAME_LEN = 132,   /* not terminated when it fills the field */
    OV_OF_IF_S122 = 180,       /* 16 */
    OV_OF_IF_S123 = 182,       /* 16 */
    OV_OF_IF_S121 = 184,
    OV_OF_IF_S119 = 185,
    OV_OF_IF_S120 = 186,
    OV_OF_IF_S124 = 187,
    OV_OF_IF_OPTIONS = 188,    /* low byte of the option flags */
    OV_OF_IF_ENABLE_LEN = 192,
    OV_OF_IF_DISABLE_LEN = 8
};

/* Session (code 4, sub-codes 1, 2 and 19): disable and configuration
 * complete carry the first 12 bytes. */
enum {
    OV_OF_SES_DEVICE = 0,
    OV_OF_SES_INTERFACE = 4,
    OV_OF_SES_ID = 8,
    OV_OF_SES_DATAPATH = 12,   /* 64, 0 unless the datapath ID is used */
    OV_OF_SES_S122 = 20,       /* 64 */
    OV_OF_SES_ADDRESS = 28,    /* IPv4 as a number */
    OV_OF_SES_S110 = 32,
    OV_OF_SES_S111 = 36,
    OV_OF_SES_S112 = 40,       /* 16 */
    OV_OF_SES_S106 = 42,
    OV_OF_SES_S113 = 43,
    OV_OF_SES_S115 = 44,
    OV_OF_SES_S118 = 45,
    OV_OF_SES_USE_DATAPATH = 46,
    OV_OF_SES_S119 = 48,
    OV_OF_SES_S121 = 49,
    OV_OF_SES_S120 = 50,
    OV_OF_SES_ENABLE_LEN = 60,
    OV_OF_SES_DISABLE_LEN = 12
};


/* The payloads of the objects below an interface start with their ID
 * words, 32 bits each: device, interface, switch or session, then (for
 * the objects of a channel or a controller table) the object above, then
 * the object's own ID. An object's archive follows its words in one of
 * two forms:
 *   archive:  16-bit length A, the A bytes, 2 zero bytes;
 *   chunked:  32-bit total length T, 16-bit length c of this chunk, the c
 *             bytes, 2 zero bytes; chunks of at most 65000 bytes in
 *             archive order, one message each.
 * A port range is the start, step, repeat, counter count and total count
 * of a range of port numbers (32 bits each), then its direction byte. */
#define OV_OF_ARCHIVE_CHUNK 65000u
#define OV_OF_DIRECTION_UP 1u
#define OV_OF_DIRECTION_DOWN 0xffu
enum {
    OV_OF_RANGE_START = 0,
    OV_OF_RANGE_STEP = 4,
    OV_OF_RANGE_REPEAT = 8,
    OV_OF_RANGE_COUNT = 12,
    OV_OF_RANGE_TOTAL = 16,
    OV_OF_RANGE_DIRECTION = 20,
    OV_OF_RANGE_LEN = 21,
    OV_OF_WORD = 4,            /* one ID word */
    OV_OF_ARCHIVE_TAIL = 2     /* zero bytes after an archive or chunk */
};

/* Switch (code 12): enable 1144 bytes; disable and configuration complete
 * the three ID words. */
enum {
    OV_OF_SW_DEVICE = 0,
    OV_OF_SW_INTERFACE = 4,
    OV_OF_SW_ID = 8,
    OV_OF_SW_DATAPATH = 12,        /* 64 */
    OV_OF_SW_S113 = 20,            /* packet-in count limit */
    OV_OF_SW_CAPABILITIES = 24,
    OV_OF_SW_ACTIONS = 28,         /* low 12 bits */
    OV_OF_SW_PACKET_IN_COUNT = 32,
    OV_OF_SW_S125 = 36,            /* 16: packet-in interval */
    OV_OF_SW_S126 = 38,            /* 16 */
    OV_OF_SW_S119 = 40,            /* 16 */
    OV_OF_SW_S114 = 42,
    OV_OF_SW_S115 = 43,
    OV_OF_SW_PORT_COUNT = 44,      /* low 8 bits of the ports of all switch ports */
    OV_OF_SW_S120 = 45,
    OV_OF_SW_S127 = 46,
    OV_OF_SW_S129 = 47,
    OV_OF_SW_S130 = 48,
    OV_OF_SW_MANUFACTURER = 52,
    OV_OF_SW_HARDWARE = 308,
    OV_OF_SW_SOFTWARE = 564,
    OV_OF_SW_SERIAL = 820,
    OV_OF_SW_DATAPATH_TEXT = 852,
    OV_OF_SW_TEXT_LEN = 256,       /* no NUL when the text fills it */
    OV_OF_SW_SERIAL_LEN = 32,
    OV_OF_SW_S131 = 1108,
    OV_OF_SW_S157 = 1109,          /* low byte */
    OV_OF_SW_GROUP_CAPABILITIES = 1110,
    OV_OF_SW_GROUP_TYPES = 1111,
    OV_OF_SW_MAX_METERS = 1112,
    OV_OF_SW_METER_BANDS = 1116,   /* 0x02 drop, 0x04 DSCP remark */
    OV_OF_SW_METER_CAPABILITIES = 1120,
    OV_OF_SW_MAX_BANDS = 1124,
    OV_OF_SW_MAX_COLOR = 1125,
    OV_OF_SW_PACKET_IN_MASTER = 1126,
    OV_OF_SW_PACKET_IN_SLAVE = 1127,
    OV_OF_SW_PORT_STATUS_MASTER = 1128,
    OV_OF_SW_PORT_STATUS_SLAVE = 1129,
    OV_OF_SW_FLOW_REMOVED_MASTER = 1130,
    OV_OF_SW_FLOW_REMOVED_SLAVE = 1131,
    OV_OF_SW_S155 = 1132,          /* 16 */
    OV_OF_SW_S158 = 1134,
    OV_OF_SW_ENABLE_LEN = 1144,
    OV_OF_SW_DISABLE_LEN = 12
};

/* OpenFlow channel (code 13): four words, then the remote IPv4 address on
 * enable. Auxiliary connection (code 14): five words, then setting 103
 * (16), the auxiliary ID and the mode on enable. */
enum {
    OV_OF_CH_ADDRESS = 16,
    OV_OF_CH_ENABLE_LEN = 20,
    OV_OF_CH_DISABLE_LEN = 16,
    OV_OF_AUX_S103 = 20,
    OV_OF_AUX_ID = 22,
    OV_OF_AUX_MODE = 23,
    OV_OF_AUX_ENABLE_LEN = 24,
    OV_OF_AUX_DISABLE_LEN = 20
};

/* Switch port (code 7): enable is the chunked archive after four words;
 * disable the port range, set link the link value and the port range, of
 * the port as it was enabled. */
enum {
    OV_OF_PORT_TOTAL = 16,
    OV_OF_PORT_RANGE = 16,
    OV_OF_PORT_DISABLE_LEN = 40,
    OV_OF_PORT_LINK = 16,
    OV_OF_PORT_LINK_RANGE = 20,
    OV_OF_PORT_LINK_LEN = 44
};

/* Switch table (code 8), packet-in (code 11), group feature (code 17),
 * host range (code 18). */
enum {
    OV_OF_TABLE_ARCHIVE = 16,      /* the archive form's length word */
    OV_OF_PIN_ARCHIVE = 20,        /* after four words and 4 zero bytes */
    OV_OF_PIN_DISABLE_LEN = 20,
    OV_OF_GF_FLAGS = 16,           /* settings 102 to 117 as bits 0 to 15 */
    OV_OF_GF_S118 = 20,
    OV_OF_GF_TYPE = 24,
    OV_OF_GF_ENABLE_LEN = 28,
    OV_OF_HR_RANGE = 16,           /* the holding switch port's range */
    OV_OF_HR_ARCHIVE = 44
};

/* Host packet trigger (code 18, sub-code 54) and its clear (55, the three
 * ID words). */
enum {
    OV_OF_HPT_CLIENT = 12,         /* the 132-byte client record */
    OV_OF_HPT_VALUE = 144,
    OV_OF_HPT_INTERVAL = 148,      /* 0 without repeat */
    OV_OF_HPT_REPEAT_COUNT = 152,  /* 1 without repeat */
    OV_OF_HPT_TIMEOUT = 156,
    OV_OF_HPT_PACKET_KIND = 160,   /* 0, 1, or 3 for any other */
    OV_OF_HPT_HOSTS = 161,         /* number of host items */
    OV_OF_HPT_TEXT_LEN = 162,      /* 16: the packet's length */
    OV_OF_HPT_ITEMS = 164,
    OV_OF_HPT_CLEAR_LEN = 12,
    /* One host item. */
    OV_OF_HOST_PORT_RANGE = 0,
    OV_OF_HOST_DIRECTION = 23,     /* of the host range's IPv4 range */
    OV_OF_HOST_COUNT = 24,
    OV_OF_HOST_IPV4 = 28,          /* five values of the host range's IPv4 range */
    OV_OF_HOST_ADDRESS_RANGE = 48, /* the IPv4 range given, with its direction */
    OV_OF_HOST_MAC_DIRECTION = 71,
    OV_OF_HOST_MAC_START = 72,     /* 64: the 48-bit number */
    OV_OF_HOST_MAC_STEP = 80,
    OV_OF_HOST_MAC_REPEAT = 88,
    OV_OF_HOST_MAC_COUNT = 92,
    OV_OF_HOST_MAC_TOTAL = 96,
    OV_OF_HOST_LEN = 100
};
#define OV_OF_HPT_MAX_HOSTS 255u


/* The controller's objects: flow range (code 5: device, interface,
 * session, flow range), table flow range (code 10: the controller table
 * before its own ID), group (15) and meter (16). Enable and the modify
 * triggers carry the object's archive (a flow range in the archive form,
 * the others chunked) after the words; disable and the other triggers the
 * words alone. */
enum {
    OV_OF_FLOW_ARCHIVE = 16,       /* archive form */
    OV_OF_FLOW_WORDS_LEN = 16,
    OV_OF_TFLOW_TOTAL = 20,        /* chunked */
    OV_OF_TFLOW_WORDS_LEN = 20,
    OV_OF_GROUP_TOTAL = 16,        /* chunked; meters alike */
    OV_OF_GROUP_WORDS_LEN = 16
};


/* Learned-information requests and triggers (code 3) and the controller
 * table (code 9). Their layouts are counted from the first frame byte;
 * OV_OF_MSG turns such an offset into a payload offset. A request with the
 * client record starts its payload with it (132 bytes: the name in 128,
 * NUL-padded, the id big-endian), then the device and interface indexes.
 * Session items are 24 bytes each, after a 32-bit count. */
#define OV_OF_MSG(frame_offset) ((frame_offset) - OV_MSG_OFF_PAYLOAD)
#define OV_OF_PORT_MOD_BATCH 2728u   /* 52 + 24 x 2728 = 65524 */
#define OV_OF_PIECE 65000u
enum {
    OV_OF_REQ_CLIENT = OV_OF_MSG(12),
    OV_OF_REQ_DEVICE = OV_OF_MSG(144),
    OV_OF_REQ_BODY = OV_OF_MSG(152),     /* the first byte after the prefix */
    /* one session item */
    OV_OF_ITEM_DATAPATH = 0,             /* 64, low word first */
    OV_OF_ITEM_SESSION = 8,
    OV_OF_ITEM_PORT = 12,                /* port modification and packet-out only */
    OV_OF_ITEM_KEY = 16,                 /* 16 */
    OV_OF_ITEM_LEN = 24,
    /* 6 port statistics */
    OV_OF_PSTAT_PORT13 = OV_OF_MSG(156),
    OV_OF_PSTAT_PORT10 = OV_OF_MSG(160),
    OV_OF_PSTAT_TIMEOUT = OV_OF_MSG(164),
    OV_OF_PSTAT_FLAG = OV_OF_MSG(166),
    OV_OF_PSTAT_ITEMS = OV_OF_MSG(168),
    /* 8, 20, 36, 37, 40: a time-out only; 9 table statistics */
    OV_OF_TIMEOUT_AT = OV_OF_MSG(156),
    OV_OF_TSTAT_FLAG = OV_OF_MSG(158),
    OV_OF_TIMEOUT_ITEMS = OV_OF_MSG(160),
    /* 10 queue statistics */
    OV_OF_QSTAT_QUEUE = OV_OF_MSG(152),
    OV_OF_QSTAT_PORT13 = OV_OF_MSG(156),
    OV_OF_QSTAT_PORT10 = OV_OF_MSG(160),
    OV_OF_QSTAT_COUNT = OV_OF_MSG(164),
    OV_OF_QSTAT_TIMEOUT = OV_OF_MSG(168),
    OV_OF_QSTAT_FLAG = OV_OF_MSG(170),
    OV_OF_QSTAT_ITEMS = OV_OF_MSG(172),
    /* 13 queue configuration */
    OV_OF_QCONF_PORT13 = OV_OF_MSG(156),
    OV_OF_QCONF_PORT10 = OV_OF_MSG(160),
    OV_OF_QCONF_TIMEOUT = OV_OF_MSG(162),
    OV_OF_QCONF_ITEMS = OV_OF_MSG(164),
    /* 35 group statistics; 38, 39 meter statistics and configuration */
    OV_OF_GSTAT_GROUP = OV_OF_MSG(156),
    OV_OF_GSTAT_TIMEOUT = OV_OF_MSG(160),
    OV_OF_GSTAT_FLAG = OV_OF_MSG(162),
    OV_OF_MSTAT_METER = OV_OF_MSG(156),
    OV_OF_MSTAT_TIMEOUT = OV_OF_MSG(160),
    OV_OF_ITEMS_164 = OV_OF_MSG(164),
    /* 41, 49: the count alone; 45: four zero bytes first */
    OV_OF_COUNT_ITEMS = OV_OF_MSG(156),
    OV_OF_SGROUP_COUNT = OV_OF_MSG(156),
    OV_OF_SGROUP_ITEMS = OV_OF_MSG(160),
    /* 50 switch configuration */
    OV_OF_SCONF_TIMEOUT = OV_OF_MSG(156),
    OV_OF_SCONF_FLAG = OV_OF_MSG(158),
    OV_OF_SCONF_FLAGS = OV_OF_MSG(160),  /* bit 0 drop, bit 1 reassemble */
    OV_OF_SCONF_MISS_LEN = OV_OF_MSG(162),
    /* 12 topology */
    OV_OF_TOPO_FIRST = OV_OF_MSG(152),
    OV_OF_TOPO_SECOND = OV_OF_MSG(153),
    OV_OF_TOPO_MAC = OV_OF_MSG(154),
    OV_OF_TOPO_TIMEOUT = OV_OF_MSG(160),
    OV_OF_TOPO_LEN = OV_OF_MSG(164),
    /* 4, 5, 18: the OpenFlow 1.0 match (ofp_match, payload integers in
     * the payload's order), then the selection and the 1.3.1 match's
     * archive text */
    OV_OF_MATCH = OV_OF_MSG(152),
    OV_OF_MATCH_WILDCARDS = 0,
    OV_OF_MATCH_IN_PORT = 4,
    OV_OF_MATCH_DL_SRC = 6,
    OV_OF_MATCH_DL_DST = 12,
    OV_OF_MATCH_DL_VLAN = 18,
    OV_OF_MATCH_DL_VLAN_PCP = 20,
    OV_OF_MATCH_DL_TYPE = 22,
    OV_OF_MATCH_NW_TOS = 24,
    OV_OF_MATCH_NW_PROTO = 25,
    OV_OF_MATCH_NW_SRC = 28,
    OV_OF_MATCH_NW_DST = 32,
    OV_OF_MATCH_TP_SRC = 36,
    OV_OF_MATCH_TP_DST = 38,
    OV_OF_MATCH_LEN = 40,
    OV_OF_FLOW_COUNT = OV_OF_MSG(192),
    OV_OF_FSTAT_OUT_PORT10 = OV_OF_MSG(196),
    OV_OF_FSTAT_TIMEOUT = OV_OF_MSG(198),
    OV_OF_FSTAT_FLAG = OV_OF_MSG(200),
    OV_OF_FSTAT_TABLE10 = OV_OF_MSG(202),
    OV_OF_FSTAT_OUT_PORT13 = OV_OF_MSG(204),
    OV_OF_FSTAT_OUT_GROUP = OV_OF_MSG(208),
    OV_OF_FSTAT_TABLE13 = OV_OF_MSG(212),
    OV_OF_FSTAT_TEXT_LEN = OV_OF_MSG(214),
    OV_OF_FSTAT_TEXT = OV_OF_MSG(216),
    OV_OF_SFLOW_OUT_PORT10 = OV_OF_MSG(196),
    OV_OF_SFLOW_TABLE10 = OV_OF_MSG(198),
    OV_OF_SFLOW_OUT_PORT13 = OV_OF_MSG(200),
    OV_OF_SFLOW_OUT_GROUP = OV_OF_MSG(204),
    OV_OF_SFLOW_TABLE13 = OV_OF_MSG(208),
    OV_OF_SFLOW_TEXT_LEN = OV_OF_MSG(210),
    OV_OF_SFLOW_TEXT = OV_OF_MSG(212),
    /* 34 table features: the trigger's own archive text */
    OV_OF_TFEAT_TIMEOUT = OV_OF_MSG(156),
    OV_OF_TFEAT_TEXT_LEN = OV_OF_MSG(158),
    OV_OF_TFEAT_TEXT = OV_OF_MSG(160),
    /* 7 vendor statistics */
    OV_OF_VSTAT_VENDOR = OV_OF_MSG(152),
    OV_OF_VSTAT_TYPE = OV_OF_MSG(156),
    OV_OF_VSTAT_COUNT = OV_OF_MSG(160),
    OV_OF_VSTAT_DATA_LEN = OV_OF_MSG(164),
    OV_OF_VSTAT_TIMEOUT = OV_OF_MSG(166),
    OV_OF_VSTAT_DATA = OV_OF_MSG(170),
    OV_OF_VSTAT_TAIL = 6,
    /* 11 vendor message (no client record) */
    OV_OF_VMSG_DEVICE = OV_OF_MSG(12),
    OV_OF_VMSG_VENDOR = OV_OF_MSG(20),
    OV_OF_VMSG_TYPE = OV_OF_MSG(24),
    OV_OF_VMSG_COUNT = OV_OF_MSG(28),
    OV_OF_VMSG_DATA_LEN = OV_OF_MSG(32),
    OV_OF_VMSG_DATA = OV_OF_MSG(36),
    /* 27 barrier */
    OV_OF_BAR_DEVICE = OV_OF_MSG(12),
    OV_OF_BAR_COUNT = OV_OF_MSG(20),
    OV_OF_BAR_ITEMS = OV_OF_MSG(28),
    /* 31 role */
    OV_OF_ROLE_GENERATION = OV_OF_MSG(16), /* 64, low word first */
    OV_OF_ROLE_DEVICE = OV_OF_MSG(24),
    OV_OF_ROLE_COUNT = OV_OF_MSG(32),
    OV_OF_ROLE_ROLE = OV_OF_MSG(36),
    OV_OF_ROLE_ITEMS = OV_OF_MSG(40),
    /* 32 and 33 asynchronous configuration */
    OV_OF_ASYNC_TIMEOUT = OV_OF_MSG(156),
    OV_OF_ASYNC_MASKS = OV_OF_MSG(160),  /* six words: packet-in, port status, flow removed pairs */
    OV_OF_ASYNC_ITEMS = OV_OF_MSG(184),
    /* 52 table modification */
    OV_OF_TMOD_DEVICE = OV_OF_MSG(12),
    OV_OF_TMOD_SESSION = OV_OF_MSG(20),
    OV_OF_TMOD_CONFIG = OV_OF_MSG(24),
    OV_OF_TMOD_ALL = OV_OF_MSG(28),
    OV_OF_TMOD_TABLE = OV_OF_MSG(29),
    OV_OF_TMOD_LEN = OV_OF_MSG(32),
    /* 51 port modification */
    OV_OF_PMOD_DEVICE = OV_OF_MSG(12),
    OV_OF_PMOD_COUNT = OV_OF_MSG(20),
    OV_OF_PMOD_HW = OV_OF_MSG(24),
    OV_OF_PMOD_CONFIG = OV_OF_MSG(32),
    OV_OF_PMOD_MASK = OV_OF_MSG(36),
    OV_OF_PMOD_ADVERTISE = OV_OF_MSG(40),
    OV_OF_PMOD_PORT = OV_OF_MSG(44),
    OV_OF_PMOD_USE_PORT = OV_OF_MSG(48),
    OV_OF_PMOD_USE_CONFIG = OV_OF_MSG(49),
    OV_OF_PMOD_USE_ADVERTISE = OV_OF_MSG(50),
    OV_OF_PMOD_USE_HW = OV_OF_MSG(51),
    OV_OF_PMOD_ITEMS = OV_OF_MSG(52),
    /* 53 packet-out pieces */
    OV_OF_POUT_DEVICE = OV_OF_MSG(12),
    OV_OF_POUT_SESSIONS = OV_OF_MSG(20),
    OV_OF_POUT_TOTAL = OV_OF_MSG(24),
    OV_OF_POUT_PIECE_LEN = OV_OF_MSG(28),
    OV_OF_POUT_PIECE = OV_OF_MSG(30),
    /* code 9: the controller table */
    OV_OF_CTAB_DEVICE = OV_OF_MSG(12),
    OV_OF_CTAB_SESSION = OV_OF_MSG(20),
    OV_OF_CTAB_ID = OV_OF_MSG(24),
    OV_OF_CTAB_DISABLE_LEN = OV_OF_MSG(28),
    OV_OF_CTAB_TOTAL = OV_OF_MSG(28),
    OV_OF_CTAB_PIECE_LEN = OV_OF_MSG(32),
    OV_OF_CTAB_PIECE = OV_OF_MSG(34)
};

#ifdef __cplusplus
}
#endif

#endif /* OV_WIRE_OPENFLOW_H */
