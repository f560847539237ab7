/* The daemon's own commands on its command line: routers, interfaces and
 * LSP ranges, triggers, the log modules and the port parameters of port 0,
 * typed by a person at the port. Each builds the frame that libprotoemu
 * would send and runs it through the framed channel's handler, so it takes
 * the normal road to its worker; the log-module command alone acts here. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ov_command.h"
#include "ov_tpoam_oam.h"
#include "ov_vty.h"

#define LOG_CONFIG OV_TPOAM_LOG_CONFIG
#define FRAME_MAX OV_TPOAM_TRIGGER_FRAME_MAX /* the largest message libprotoemu writes */
#define HEADS (OV_LIB_FRAME_HDR_SIZE + OV_LIB_MSG_HDR_SIZE)

static void channel_sink(uint8_t *frame, uint32_t length)
{
    if (ov_lib && ov_lib->frame_handler)
        ov_lib->frame_handler(NULL, frame, length);
}

void (*ov_tpoam_cli_frame_sink)(uint8_t *frame, uint32_t length) = channel_sink;

/* ---- helpers --------------------------------------------------------------------------------- */

/* An unsigned decimal of at most 10 digits and at most `max`: 0 and the
 * value, or -1. */
static int str2u32(const char *text, uint32_t max, uint32_t *out)
{
    if (!text || !*text || text[0] == '-')
        return -1;
    uint64_t v = 0;
    int digits = 0;
    for (const char *p = text; *p; p++) {
        if (*p < '0' || *p > '9' || ++digits > 10)
            return -1;
        v = v * 10 + (uint64_t)(*p - '0');
    }
    if (v > max)
        return -1;
    *out = (uint32_t)v;
    return 0;
}

/* Parses argv[first..] into values by their bounds; on the first bad one
 * prints the invalid-value line with its name and returns -1. */
struct arg {
    const char *name;
    uint32_t max;
};

static int parse_args(struct vty *vty, int argc, char **argv, const int *positions, const struct arg *args, int count,
                      uint32_t *values)
{
    for (int i = 0; i < count; i++) {
        const int at = positions[i];
        if (at >= argc || str2u32(argv[at], args[i].max, &values[i]) < 0) {
            vty_print(vty, "%% Invalid %s value%s", args[i].name, VTY_NEWLINE);
            return -1;
        }
    }
    return 0;
}

/* A word the matcher completed from a prefix of one of the alternatives. */
static int is(const char *word, const char *full)
{
    size_t n = word ? strlen(word) : 0;
    return n > 0 && strncmp(full, word, n) == 0;
}

static void feed(uint8_t code, uint8_t subcode, uint8_t option, const uint8_t *payload, uint32_t length)
{
    uint8_t frame[FRAME_MAX];
    if (length > sizeof frame - HEADS)
        return;
    /* Port 0, sequence 0. */
    const struct ov_frame_hdr head = {OV_TPOAM_APP_ID, 0, (uint16_t)(OV_LIB_MSG_HDR_SIZE + length)};
    const struct ov_msg_hdr msg = {0, code, subcode, 0, option, (uint16_t)length};
    ov_frame_head_write(frame, &head, &msg);
    memcpy(frame + HEADS, payload, length);
    ov_tpoam_cli_frame_sink(frame, HEADS + length);
}

#define U32 0xFFFFFFFFu
#define U16 0xFFFFu
#define U8 0xFFu

/* ---- routers, ranges, interfaces ----------------------------------------------------------------- */

CLI_DEFUN(add_router_fn, ov_tpoam_add_router_cmd, "add router <1-4294967295>",
          "Add MPLS-TP config\nSpecify router\nRouter Index\n")
{
    ov_port_set(0);
    static const int pos[] = {0};
    static const struct arg args[] = {{"Router Index", U32}};
    uint32_t v[1];
    if (parse_args(vty, argc, argv, pos, args, 1, v) < 0)
        return CLI_WARNING;
    uint8_t p[OV_TPOAM_ROUTER_LEN];
    struct ov_wr w;
    ov_wr_init(&w, p, sizeof p);
    ov_wr_u32_at(&w, OV_TPOAM_RTR_ROUTER, v[0]);
    feed(OV_TPOAM_CODE_ROUTER, OV_TPOAM_SUB_ENABLE, 0, p, sizeof p);
    return CLI_SUCCESS;
}

enum { CLI_ROLE_WORKING = 1, CLI_ROLE_PROTECTING = 2, CLI_ROLE_NONE = 3 };
enum { CLI_PROTECTION_1TO1 = 2 };
#define CLI_LABEL_STEP 10

CLI_DEFUN(add_range_fn, ov_tpoam_add_range_cmd,
          "add mpls-range router <1-4294967295> interface <1-4294967295> range <1-4294967295> count <1-4294967295> "
          "range-role (none|working|protected) peer-index <1-4294967295>",
          "Add MPLS-TP config\nAdd LSP/PW range\nSpecify Router\nRouter Index\nSpecify Interface\nInterface Index\n"
          "Specify LSP/PW Range Index\nLSP/PW Range Index\nSpecify Number of LSP/PW\nCount\nRange Role\nNo APS\n"
          "Working Tunnel\nProtecting Tunnel\nProtecting Range\nProtecting Range Index\n")
{
    ov_port_set(0);
    static const int pos[] = {0, 1, 2, 3, 5};
    static const struct arg args[] = {{"Router Index", U32}, {"Interface Index", U32}, {"Range Index", U32},
                                      {"Route Count", U32},  {"Peer Index", U32}};
    uint32_t v[5];
    if (parse_args(vty, argc, argv, pos, args, 5, v) < 0)
        return CLI_WARNING;
    ov_tpoam_log(LOG_CONFIG, 2, "MPLS range add inputs: router = %u, interface = %u, range = %u\n\n", v[0], v[1], v[2]);
    uint8_t p[OV_TPOAM_RANGE_ENABLE_LEN];
    memset(p, 0, sizeof p);
    struct ov_wr w;
    ov_wr_init(&w, p, sizeof p);
    ov_wr_u32_at(&w, OV_TPOAM_RF_ROUTER, v[0]);
    ov_wr_u32_at(&w, OV_TPOAM_RF_IFACE, v[1]);
    ov_wr_u32_at(&w, OV_TPOAM_RF_RANGE, v[2]);
    ov_wr_ne32_at(&w, OV_TPOAM_RF_LSP_COUNT, v[3]);
    const char *role = argc > 4 ? argv[4] : "";
    const uint8_t wire_role =
        is(role, "none") ? CLI_ROLE_NONE : is(role, "working") ? CLI_ROLE_WORKING : CLI_ROLE_PROTECTING;
    ov_wr_u8_at(&w, OV_TPOAM_RF_ROLE, wire_role);
    /* A protecting range needs its protection type (the PT of what it
     * sends); the command takes the library's default, 1:1. */
    if (wire_role == CLI_ROLE_PROTECTING)
        ov_wr_u8_at(&w, OV_TPOAM_RF_PROTECTION_TYPE, CLI_PROTECTION_1TO1);
    ov_wr_ne32_at(&w, OV_TPOAM_RF_PROTECT_INDEX, v[4]);
    ov_wr_u8_at(&w, OV_TPOAM_RF_KIND, OV_TPOAM_MSG_KIND_LSP);
    ov_wr_u8_at(&w, OV_TPOAM_RF_CCCV, OV_TPOAM_MSG_CCCV_NONE);
    ov_wr_u8_at(&w, OV_TPOAM_RF_LM_FAMILY, OV_TPOAM_LM_IETF);
    ov_wr_u8_at(&w, OV_TPOAM_RF_DM_FAMILY, OV_TPOAM_DM_IETF);
    const uint32_t start = v[2] * 2000u - 1000u;
    ov_wr_ne32_at(&w, OV_TPOAM_RF_LSP_OUT_START, start);
    ov_wr_ne32_at(&w, OV_TPOAM_RF_LSP_OUT_STEP, CLI_LABEL_STEP);
    ov_wr_ne32_at(&w, OV_TPOAM_RF_LSP_IN_START, start);
    ov_wr_ne32_at(&w, OV_TPOAM_RF_LSP_IN_STEP, CLI_LABEL_STEP);
    ov_wr_u8_at(&w, OV_TPOAM_RF_DM_TS_FORMAT, 1);
    feed(OV_TPOAM_CODE_RANGE, OV_TPOAM_SUB_ENABLE, 0, p, sizeof p);
    return CLI_SUCCESS;
}

CLI_DEFUN(add_iface_fn, ov_tpoam_add_iface_cmd,
          "add interface router <1-4294967295> index <1-4294967295> layer WORD id <1-4294967295> dut-mac WORD",
          "Add MPLS-TP config\nAdd Interface\nSpecify Router\nRouter Index\nSpcify Interface\nInterface index\n"
          "Specify Layer\nLayer Name\nSpecify id\nId\nSpecify DUT MAC Address\nDUT MAC\n")
{
    ov_port_set(0);
    static const int pos[] = {0, 1, 3};
    static const struct arg args[] = {{"Router index", U32}, {"Interface Index", U32}, {"Interface Id", U32}};
    uint32_t v[3];
    if (argc < 5 || parse_args(vty, argc, argv, pos, args, 3, v) < 0)
        return CLI_WARNING;
    uint8_t p[OV_TPOAM_IFACE_ENABLE_LEN];
    memset(p, 0, sizeof p);
    struct ov_wr w;
    ov_wr_init(&w, p, sizeof p);
    ov_wr_u32_at(&w, OV_TPOAM_IFE_ROUTER, v[0]);
    ov_wr_u32_at(&w, OV_TPOAM_IFE_INDEX, v[1]);
    ov_wr_bytes_at(&w, OV_TPOAM_IFE_NAME, argv[2], strnlen(argv[2], OV_TPOAM_IFE_NAME_LEN));
    ov_wr_bytes_at(&w, OV_TPOAM_IFE_MAC, argv[4], strnlen(argv[4], OV_TPOAM_IFE_MAC_LEN));
    ov_wr_u32_at(&w, OV_TPOAM_IFE_ID, v[2]);
    ov_tpoam_log(LOG_CONFIG, 7, " protocol_id = [%.*s] , if_id = %d \n", OV_TPOAM_IFE_NAME_LEN, argv[2], (int)v[2]);
    feed(OV_TPOAM_CODE_IFACE, OV_TPOAM_SUB_ENABLE, 0, p, sizeof p);
    return CLI_SUCCESS;
}

/* ---- triggers ---------------------------------------------------------------------------------------- */

CLI_DEFUN(psc_trigger_fn, ov_tpoam_psc_trigger_cmd,
          "mpls-tp psc trigger router <1-4294967295> interface <1-4294967295> range <1-4294967295> sm-id "
          "<0-4294967295> trigger <0-4294967295>",
          "MPLS-TP Global\nPSC Configuration\nPSC Trigger\nSpecify Router\nRouter Index\nSpecify Interface\n"
          "Interface Index\nSpcify LSP/PW Range\nLSP/PW Range Index\nSpecify LSP/PW\nLSP/PW index\n"
          "Specify Trigger Type\nTrigger Type\n")
{
    ov_port_set(0);
    static const int pos[] = {0, 1, 2, 3, 4};
    static const struct arg args[] = {{"Router Index", U32}, {"Interface Index", U32}, {"MPLS index", U32},
                                      {"State-machine Index", U32}, {"Trigger", U32}};
    uint32_t v[5];
    if (parse_args(vty, argc, argv, pos, args, 5, v) < 0)
        return CLI_WARNING;
    uint8_t p[OV_TPOAM_PSC_TRIGGER_LEN];
    struct ov_wr w;
    ov_wr_init(&w, p, sizeof p);
    ov_wr_u32_at(&w, OV_TPOAM_ONE_ROUTER, v[0]);
    ov_wr_u32_at(&w, OV_TPOAM_ONE_IFACE, v[1]);
    ov_wr_u32_at(&w, OV_TPOAM_ONE_RANGE, v[2]);
    ov_wr_u32_at(&w, OV_TPOAM_ONE_SM_ID, v[3]);
    ov_wr_u32_at(&w, OV_TPOAM_ONE_PSC_COMMAND, v[4]);
    feed(OV_TPOAM_CODE_RANGE, OV_TPOAM_SUB_PSC_TRIGGER, 0, p, sizeof p);
    return CLI_SUCCESS;
}

CLI_DEFUN(log_module_fn, ov_tpoam_log_module_cmd, "mpls-tp global log-module <1-4294967295>",
          "MPLS-TP Global\nMPLS-TP Global Parameters\nSet log module\n"
          "Log module (<1 for config>|<2 for nsm>|<4 for bfd tx/rx>|<8 for bfd fsm>|<16 for psc tx/rx>|<32 for psc "
          "fsm>|<64 for gach tx/rx>|<128 for Y1731 CCM tx/rx>|<256 for Y1731 CCM FSM>|<512 for LM>|<1024 for "
          "DM>|<2048 for APS G8031>|<4096 for Ping/Traceroute>|<8192 forPW Status>|<16384 for AIS>|<32768 for "
          "LCK>|<65536 for Kernel module>)\n")
{
    ov_port_set(0);
    static const int pos[] = {0};
    static const struct arg args[] = {{"Log Module", U32}};
    uint32_t v[1];
    if (parse_args(vty, argc, argv, pos, args, 1, v) < 0)
        return CLI_WARNING;
    struct ov_tpoam_master *m = ov_tpoam_master_current();
    if (m)
        m->log_modules = v[0];
    return CLI_SUCCESS;
}

CLI_DEFUN(port_fn, ov_tpoam_port_cmd,
          "mpls-tp port bfdcc <0-65535> bfdcv <0-65535> psc <0-65535> y1731 <0-65535> on-demand-cv <0-65535> fault "
          "<0-65535> lm <0-65535> dm <0-65535> pw-status <0-65535>",
          "MPLS-TP Port\nMPLS-TP Port Parameters\n"
          "Specify BFD CC Channel Type\nCC Channel Type(0 for default)\n"
          "Specify BFD CV Channel Type\nCV Channel Type(0 for default)\n"
          "Specify PSC Channel Type\nPSC Channel Type(0 for default)\n"
          "Specify Y1731 Channel Type\nY1731 Channel Type(0 for default)\n"
          "Specify On Demand CV Channel Type\nOn Demand CV Channel Type(0 for default)\n"
          "Specify Fault Channel Type\nFault Channel Type(0 for default)\n"
          "Specify LM Channel Type\nLM Channel Type(0 for default)\n"
          "Specify DM Channel Type\nDM Channel Type(0 for default)\n"
          "Specify PW Status Channel Type\nPW Status Channel Type(0 for default)\n")
{
    ov_port_set(0);
    static const int pos[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    static const struct arg args[] = {{"bfd_cc_ch_type", U16}, {"bfd_cv_ch_type", U16},     {"psc_ch_type", U16},
                                      {"y1731_ch_type", U16},  {"on_demand_cv_ch_type", U16}, {"fault_ch_type", U16},
                                      {"lm_channel_type", U16}, {"dm_channel_type", U16},   {"pw_status_ch_type", U16}};
    uint32_t v[9];
    if (parse_args(vty, argc, argv, pos, args, 9, v) < 0)
        return CLI_WARNING;
    ov_tpoam_log(LOG_CONFIG, 6, "CC Type:%4X  CV Type:%4X PSC Type:%4X Y1731 Type:%4X On Demand CV Type:%4X \n", v[0],
                 v[1], v[2], v[3], v[4]);
    ov_tpoam_log(LOG_CONFIG, 6, "Fault Type:%4X LM Type:%4X DM Type:%4X PW Status Type:%4X\n", v[5], v[6], v[7], v[8]);
    const uint8_t p[OV_TPOAM_PORT_PARAMS_LEN] = {0, 0};
    feed(OV_TPOAM_CODE_PORT, 0, 0, p, sizeof p);
    return CLI_SUCCESS;
}

enum { PDU_CCCV = 0, PDU_DM = 1, PDU_LM = 2, PDU_PING = 3, PDU_PSC = 4, PDU_AIS = 5, PDU_LCK = 6, PDU_PWS = 7 };

static void pdu_frame(const uint32_t *target, uint32_t kind, uint32_t action, uint32_t style)
{
    uint8_t p[OV_TPOAM_PDU_TRIGGER_LEN];
    struct ov_wr w;
    ov_wr_init(&w, p, sizeof p);
    ov_wr_u32_at(&w, OV_TPOAM_ONE_ROUTER, target[0]);
    ov_wr_u32_at(&w, OV_TPOAM_ONE_IFACE, target[1]);
    ov_wr_u32_at(&w, OV_TPOAM_ONE_RANGE, target[2]);
    ov_wr_u32_at(&w, OV_TPOAM_ONE_SM_ID, target[3]);
    ov_wr_u32_at(&w, OV_TPOAM_ONE_PDU_KIND, kind);
    ov_wr_u32_at(&w, OV_TPOAM_ONE_PDU_ACTION, action);
    ov_wr_u32_at(&w, OV_TPOAM_ONE_PDU_STYLE, style);
    feed(OV_TPOAM_CODE_RANGE, OV_TPOAM_SUB_PDU_TRIGGER, 0, p, sizeof p);
}

static const struct arg target_args[] = {{"router_index", U32}, {"interface_", U32}, {"range_index", U32},
                                         {"range_id", U32}};

CLI_DEFUN(pdu_fn, ov_tpoam_pdu_cmd,
          "mpls-tp pdu (cccv|dm|lm|ping|psc) action (pause|resume) router <1-4294967295> interface <1-4294967295> "
          "range <1-4294967295> sm-id <0-4294967295>",
          "MPLS-TP Global\nMPLS-TP pdu commands\nContinuity Check\nDelay Measurement\nLoss Measurement\nPing\nPSC\n"
          "PDU Action\nStops sending PDUs\nResume sending PDUs\nSpecify Router\nRouter Index\nSpecify Interface\n"
          "Interface Index\nSpecify LSP/PW Range\nLSP/PW Range Index\nSpecify LSP/PW\nLSP/PW index\n")
{
    ov_port_set(0);
    static const int pos[] = {2, 3, 4, 5};
    uint32_t v[4];
    if (argc < 2 || parse_args(vty, argc, argv, pos, target_args, 4, v) < 0)
        return CLI_WARNING;
    const char *k = argv[0];
    const uint32_t kind = is(k, "cccv") ? PDU_CCCV
                          : is(k, "dm") ? PDU_DM
                          : is(k, "lm") ? PDU_LM
                          : is(k, "ping") ? PDU_PING
                                          : PDU_PSC;
    pdu_frame(v, kind, is(argv[1], "pause") ? 1 : 2, 0);
    return CLI_SUCCESS;
}

CLI_DEFUN(alarm_fn, ov_tpoam_alarm_cmd,
          "mpls-tp alarm (ais|lck|pws) action (start|clear) style (itu-t|ietf) router <1-4294967295> interface "
          "<1-4294967295> range <1-4294967295> sm-id <0-4294967295>",
          "MPLS-TP Global\nMPLS-TP alarm commands\nAIS\nLCK\nPW Status\nAlarm Action\nStart ALARM transmission\n"
          "Clear ALARM\nALARM Style\nitu-t\nietf\nSpecify Router\nRouter Index\nSpecify Interface\nInterface Index\n"
          "Specify LSP/PW Range\nLSP/PW Range Index\nSpecify LSP/PW\nLSP/PW index\n")
{
    ov_port_set(0);
    static const int pos[] = {3, 4, 5, 6};
    uint32_t v[4];
    if (argc < 3 || parse_args(vty, argc, argv, pos, target_args, 4, v) < 0)
        return CLI_WARNING;
    const uint32_t kind = is(argv[0], "ais") ? PDU_AIS : is(argv[0], "lck") ? PDU_LCK : PDU_PWS;
    pdu_frame(v, kind, is(argv[1], "start") ? 0 : 1, is(argv[2], "itu-t") ? 1 : 2);
    return CLI_SUCCESS;
}

/* ---- PW status over a span of LSP/PWs ------------------------------------------------------------------ */

/* The router trigger of a span: head (router, parameters), the count and
 * one (interface, range, sm_id) entry per LSP/PW, in one message as the
 * library would send it; a span that does not fit one is refused. */
static int pws_frame(struct vty *vty, uint8_t subcode, const uint8_t *head, uint32_t head_len, uint32_t iface,
                     uint32_t range, uint32_t first, uint32_t last)
{
    if (last < first)
        return CLI_SUCCESS;
    const uint64_t count = (uint64_t)last - first + 1;
    const uint32_t room = (FRAME_MAX - HEADS - head_len - OV_TPOAM_LIST_ENTRIES) / OV_TPOAM_ENTRY_LEN;
    if (count > room) {
        /* The command line's formatter knows one length letter only. */
        vty_print(vty, "%% Too many LSP/PWs (%lu): one message holds at most %u%s", (unsigned long)count, room,
                  VTY_NEWLINE);
        return CLI_WARNING;
    }
    uint8_t p[FRAME_MAX];
    struct ov_wr w;
    ov_wr_init(&w, p, sizeof p);
    ov_wr_bytes(&w, head, head_len);
    ov_wr_u32(&w, (uint32_t)count);
    for (uint64_t s = first; s <= last; s++) {
        const size_t e = ov_wr_pos(&w);
        ov_wr_ne32_at(&w, e + OV_TPOAM_ENTRY_IFACE, iface);
        ov_wr_ne32_at(&w, e + OV_TPOAM_ENTRY_RANGE, range);
        ov_wr_ne32_at(&w, e + OV_TPOAM_ENTRY_SM_ID, (uint32_t)s);
        w.pos += OV_TPOAM_ENTRY_LEN;
    }
    feed(OV_TPOAM_CODE_ROUTER, subcode, OV_TPOAM_REQUEST_LAST_FRAGMENT, p, (uint32_t)ov_wr_pos(&w));
    return CLI_SUCCESS;
}

CLI_DEFUN(pws_send_fn, ov_tpoam_pws_send_cmd,
          "mpls-tp pw-status send status <1-4294967295> interval <1-65535> pw-ttl <1-255> router <1-4294967295> "
          "interface <1-4294967295> range <1-4294967295> sm-id-start <0-4294967295> sm-id-end <0-4294967295>",
          "MPLS-TP Global\nPW Status Commands\nSend\nStatus Code\n"
          "Code Value <1:PW Not forwarding>|<2:Local AC Rx Fault>|<4:Local AC Tx Fault>|<8:Local PSN-facing PW Rx "
          "Fault>|<16:Local PSN-facing PW TX Fault>\nSpecify Interval between refreshes\nInterval in secs\n"
          "PW Label TTL\nSpecify PW Label TTL ( normal greater than 1 for MS-PW only)\nSpecify Router\nRouter Index\n"
          "Specify Interface\nInterface Index\nSpecify LSP/PW Range\nLSP/PW Range Index\nSpecify Start LSP/PW\n"
          "LSP/PW start index\nSpecify End LSP/PW\nLSP/PW end index\n")
{
    ov_port_set(0);
    static const int pos[] = {0, 1, 2, 3, 4, 5, 6, 7};
    static const struct arg args[] = {{"PW Status Code", U32}, {"Interval ", U16},       {"PW TTL ", U8},
                                      {"Router Index", U32},   {"Interface Index", U32}, {"MPLS index", U32},
                                      {"Start index", U32},    {"End index", U32}};
    uint32_t v[8];
    if (parse_args(vty, argc, argv, pos, args, 8, v) < 0)
        return CLI_WARNING;
    uint8_t head[OV_TPOAM_PWS_SEND_LIST] = {0};
    struct ov_wr w;
    ov_wr_init(&w, head, sizeof head);
    ov_wr_ne32_at(&w, OV_TPOAM_TRG_ROUTER, v[3]);
    ov_wr_ne32_at(&w, OV_TPOAM_TRG_PARAMS + OV_TPOAM_PWS_STATUS, v[0]);
    const uint16_t interval = (uint16_t)v[1];
    ov_wr_bytes_at(&w, OV_TPOAM_TRG_PARAMS + OV_TPOAM_PWS_REFRESH, &interval, sizeof interval);
    ov_wr_u8_at(&w, OV_TPOAM_TRG_PARAMS + OV_TPOAM_PWS_TTL, (uint8_t)v[2]);
    return pws_frame(vty, OV_TPOAM_RTR_PWS_SEND, head, sizeof head, v[4], v[5], v[6], v[7]);
}

CLI_DEFUN(pws_clear_fn, ov_tpoam_pws_clear_cmd,
          "mpls-tp pw-status clear intv <0-65535> pw-ttl <1-255> router <1-4294967295> interface <1-4294967295> range "
          "<1-4294967295> sm-id-start <0-4294967295> sm-id-end <0-4294967295>",
          "MPLS-TP Global\nPW Status Commands\nClear Fault\nSpecify Interval between refreshes\nInterval in secs\n"
          "PW Label TTL \nSpecify PW Label TTL\nSpecify Router\nRouter Index\nSpecify Interface\nInterface Index\n"
          "Specify LSP/PW Range\nLSP/PW Range Index\nSpecify Start LSP/PW\nLSP/PW start index\nSpecify End LSP/PW\n"
          "LSP/PW end index\n")
{
    ov_port_set(0);
    static const int pos[] = {0, 1, 2, 3, 4, 5, 6};
    static const struct arg args[] = {{"Intv", U16},       {"PW TTL", U8},      {"Router Index", U32}, {"Interface Index", U32},
                                      {"MPLS index", U32}, {"Start index", U32}, {"End index", U32}};
    uint32_t v[7];
    if (parse_args(vty, argc, argv, pos, args, 7, v) < 0)
        return CLI_WARNING;
    uint8_t head[OV_TPOAM_PWS_CLEAR_LIST] = {0};
    struct ov_wr w;
    ov_wr_init(&w, head, sizeof head);
    ov_wr_ne32_at(&w, OV_TPOAM_TRG_ROUTER, v[2]);
    const uint16_t interval = (uint16_t)v[0];
    ov_wr_bytes_at(&w, OV_TPOAM_TRG_PARAMS + OV_TPOAM_PWC_REFRESH, &interval, sizeof interval);
    ov_wr_u8_at(&w, OV_TPOAM_TRG_PARAMS + OV_TPOAM_PWC_TTL, (uint8_t)v[1]);
    return pws_frame(vty, OV_TPOAM_RTR_PWS_CLEAR, head, sizeof head, v[3], v[4], v[5], v[6]);
}

/* ---- installation ------------------------------------------------------------------------------------- */

static struct command_element *const commands[] = {
    &ov_tpoam_add_router_cmd, &ov_tpoam_add_range_cmd, &ov_tpoam_add_iface_cmd, &ov_tpoam_psc_trigger_cmd,
    &ov_tpoam_log_module_cmd, &ov_tpoam_port_cmd,      &ov_tpoam_pdu_cmd,       &ov_tpoam_alarm_cmd,
    &ov_tpoam_pws_send_cmd,   &ov_tpoam_pws_clear_cmd};

void ov_tpoam_cli_init(void)
{
    for (size_t i = 0; i < sizeof commands / sizeof commands[0]; i++)
        cmd_install_command(NODE_CONFIG, commands[i]);
}
