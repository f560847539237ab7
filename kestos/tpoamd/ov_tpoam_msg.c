/* Chassis messages of application 20: the handler of each message code,
 * the payload lengths each form needs, the event-service acknowledgements
 * of routers, interfaces and ranges, and the two triggers that act on one
 * LSP/PW of a range. A handler owns the frame it is given: it frees it, or
 * keeps it (parked) and returns -1. */
#include <stdio.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "ov_codepoint.h"
#include "ov_es_request.h"
#include "ov_tpoam.h"

uint32_t ov_tpoam_frame_payload_len(const struct ov_lib_frame *frame)
{
    struct ov_rd m = ov_tpoam_payload(frame);
    return (uint32_t)ov_rd_left(&m);
}

static int thread_pid(void) { return (int)syscall(SYS_gettid); }

/* Frees the frame unless the operation kept it. */
static int finish(struct ov_lib_frame *frame, int result)
{
    if (result != -1)
        ov_lib_frame_free(frame);
    return result;
}

static int router_enable(struct ov_lib_frame *frame, uint8_t subcode)
{
    (void)subcode;
    return finish(frame, ov_tpoam_router_enable(frame));
}

static int router_disable(struct ov_lib_frame *frame, uint8_t subcode)
{
    (void)subcode;
    return finish(frame, ov_tpoam_router_disable(frame));
}

/* The router-wide triggers and requests go to the module that serves them. */
static int router_request(struct ov_lib_frame *frame, uint8_t subcode)
{
    if (ov_tpoam_fn.router_request)
        return ov_tpoam_fn.router_request(frame, subcode);
    return finish(frame, 0);
}

static int router_unknown(struct ov_lib_frame *frame, uint8_t subcode)
{
    ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 5, "Received unknown subcode %d in thread %d\n", subcode, thread_pid());
    return finish(frame, 0);
}

static int iface_enable(struct ov_lib_frame *frame, uint8_t subcode)
{
    (void)subcode;
    return finish(frame, ov_tpoam_iface_enable(frame));
}

static int iface_disable(struct ov_lib_frame *frame, uint8_t subcode)
{
    (void)subcode;
    return finish(frame, ov_tpoam_iface_disable(frame));
}

static int range_enable(struct ov_lib_frame *frame, uint8_t subcode)
{
    (void)subcode;
    return finish(frame, ov_tpoam_mpls_range_set(frame, 1));
}

static int range_disable(struct ov_lib_frame *frame, uint8_t subcode)
{
    (void)subcode;
    return finish(frame, ov_tpoam_range_disable(frame));
}

static int range_psc_trigger(struct ov_lib_frame *frame, uint8_t subcode)
{
    (void)subcode;
    return finish(frame, ov_tpoam_psc_trigger(frame));
}

static int range_pdu_trigger(struct ov_lib_frame *frame, uint8_t subcode)
{
    (void)subcode;
    struct ov_rd m = ov_tpoam_payload(frame);
    ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 6,
                 "Received MPLS range PDU trigger: router %u, interface %u, range %u, id %u, pdu %u, action %u\n",
                 ov_rd_u32_at(&m, OV_TPOAM_ONE_ROUTER), ov_rd_u32_at(&m, OV_TPOAM_ONE_IFACE),
                 ov_rd_u32_at(&m, OV_TPOAM_ONE_RANGE), ov_rd_u32_at(&m, OV_TPOAM_ONE_SM_ID),
                 ov_rd_u32_at(&m, OV_TPOAM_ONE_PDU_KIND), ov_rd_u32_at(&m, OV_TPOAM_ONE_PDU_ACTION));
    return finish(frame, ov_tpoam_pdu_trigger(frame));
}

static int port_params(struct ov_lib_frame *frame, uint8_t subcode)
{
    return finish(frame, ov_tpoam_port_params(frame, subcode));
}

static int dropped(struct ov_lib_frame *frame, uint8_t subcode)
{
    (void)subcode;
    return finish(frame, 0);
}

/* The messages of application 20, one row per code and sub-code (a row of
 * sub-code OV_TPOAM_MSG_ANY serves the code's others): the least payload
 * the form needs, the trace of its arrival (level 0: none; `pid`: the text
 * takes the thread's id) and its handler. */
#define OV_TPOAM_MSG_ANY 0x100
#define MSG_KEY(code, sub) ((uint16_t)((code) << 9 | (sub)))
#define REQUEST_MIN (OV_TPOAM_REQ_ROUTER + 4)
#define TRIGGER_MIN (OV_TPOAM_TRG_ROUTER + 4)
static const struct msg_row {
    uint16_t key;
    uint32_t min_length;
    uint8_t level, pid;
    const char *text;
    ov_tpoam_msg_fn handle;
} msg_rows[] = {
    {MSG_KEY(OV_TPOAM_CODE_PORT, OV_TPOAM_MSG_ANY), OV_TPOAM_PORT_PARAMS_LEN, 0, 0, NULL, port_params},
    {MSG_KEY(OV_TPOAM_CODE_ROUTER, OV_TPOAM_SUB_ENABLE), TRIGGER_MIN, 5, 1, "Received RtrEnable in thread %d\n",
     router_enable},
    {MSG_KEY(OV_TPOAM_CODE_ROUTER, OV_TPOAM_SUB_DISABLE), TRIGGER_MIN, 5, 1, "Received RtrDisable in thread %d\n",
     router_disable},
    {MSG_KEY(OV_TPOAM_CODE_ROUTER, OV_TPOAM_RTR_APS_TRIGGER), TRIGGER_MIN, 5, 1,
     "Received PSC Trigger in thread %d\n", router_request},
    {MSG_KEY(OV_TPOAM_CODE_ROUTER, OV_TPOAM_RTR_PDU_TRIGGER), TRIGGER_MIN, 5, 1,
     "Received PDU Trigger in thread %d\n", router_request},
    {MSG_KEY(OV_TPOAM_CODE_ROUTER, OV_TPOAM_RTR_CCCV_LEARNED), REQUEST_MIN, 5, 1,
     "Received CCCV Learned Info Req in thread %d\n", router_request},
    {MSG_KEY(OV_TPOAM_CODE_ROUTER, OV_TPOAM_RTR_PING_TRIGGER), REQUEST_MIN, 5, 1,
     "Received LSP Ping/Traceroute Trigger in thread %d\n", router_request},
    /* Answers only, never asked for: known, and dropped as unknown. */
    {MSG_KEY(OV_TPOAM_CODE_ROUTER, OV_TPOAM_RTR_TRACE_ANSWER), TRIGGER_MIN, 0, 0, NULL, router_unknown},
    {MSG_KEY(OV_TPOAM_CODE_ROUTER, OV_TPOAM_RTR_PWS_SEND), TRIGGER_MIN, 5, 0, "Received PW Status Send Trigger \n",
     router_request},
    {MSG_KEY(OV_TPOAM_CODE_ROUTER, OV_TPOAM_RTR_PWS_CLEAR), TRIGGER_MIN, 5, 0, "Received PW Status Clear Trigger \n",
     router_request},
    {MSG_KEY(OV_TPOAM_CODE_ROUTER, OV_TPOAM_RTR_LM_TRIGGER), REQUEST_MIN, 5, 0, "Received LM Start Trigger \n",
     router_request},
    {MSG_KEY(OV_TPOAM_CODE_ROUTER, OV_TPOAM_RTR_DM_TRIGGER), REQUEST_MIN, 5, 0, "Received DM Start Trigger \n",
     router_request},
    {MSG_KEY(OV_TPOAM_CODE_ROUTER, OV_TPOAM_RTR_ALARM_TRIGGER), TRIGGER_MIN, 5, 0, "Received Alarm Trigger \n",
     router_request},
    {MSG_KEY(OV_TPOAM_CODE_ROUTER, OV_TPOAM_RTR_CC_RECONFIG), TRIGGER_MIN, 5, 1,
     "Received CC Reconfig Req in thread %d\n", router_request},
    {MSG_KEY(OV_TPOAM_CODE_ROUTER, OV_TPOAM_RTR_CV_DEFECT), TRIGGER_MIN, 5, 1,
     "Received CV Defect Inject Req in thread %d\n", router_request},
    {MSG_KEY(OV_TPOAM_CODE_ROUTER, OV_TPOAM_RTR_CV_DEFECT_CLEAR), TRIGGER_MIN, 5, 1,
     "Received CV Defect Clear Req in thread %d\n", router_request},
    {MSG_KEY(OV_TPOAM_CODE_ROUTER, OV_TPOAM_MSG_ANY), 0, 0, 0, NULL, router_unknown},
    {MSG_KEY(OV_TPOAM_CODE_IFACE, OV_TPOAM_SUB_ENABLE), OV_TPOAM_IFACE_ENABLE_LEN, 6, 0,
     "Received Interface Enable\n", iface_enable},
    {MSG_KEY(OV_TPOAM_CODE_IFACE, OV_TPOAM_SUB_DISABLE), OV_TPOAM_IFACE_DISABLE_LEN, 0, 0, NULL, iface_disable},
    {MSG_KEY(OV_TPOAM_CODE_IFACE, OV_TPOAM_MSG_ANY), 0, 0, 0, NULL, dropped},
    {MSG_KEY(OV_TPOAM_CODE_RANGE, OV_TPOAM_SUB_ENABLE), OV_TPOAM_RANGE_ENABLE_LEN, 6, 0,
     "Received MPLS range add\n", range_enable},
    {MSG_KEY(OV_TPOAM_CODE_RANGE, OV_TPOAM_SUB_DISABLE), OV_TPOAM_RANGE_DISABLE_LEN, 0, 0, NULL, range_disable},
    {MSG_KEY(OV_TPOAM_CODE_RANGE, OV_TPOAM_SUB_PSC_TRIGGER), OV_TPOAM_PSC_TRIGGER_LEN, 6, 0,
     "Received MPLS range PSC trigger.\n", range_psc_trigger},
    {MSG_KEY(OV_TPOAM_CODE_RANGE, OV_TPOAM_SUB_PDU_TRIGGER), OV_TPOAM_PDU_TRIGGER_LEN, 0, 0, NULL,
     range_pdu_trigger},
    {MSG_KEY(OV_TPOAM_CODE_RANGE, OV_TPOAM_MSG_ANY), 0, 0, 0, NULL, dropped},
};

static const struct msg_row *msg_row_of(uint8_t code, uint16_t subcode)
{
    const size_t n = sizeof msg_rows / sizeof msg_rows[0];
    const struct msg_row *row = ov_cp_lookup(msg_rows, n, sizeof msg_rows[0], MSG_KEY(code, subcode));
    return row ? row : ov_cp_lookup(msg_rows, n, sizeof msg_rows[0], MSG_KEY(code, OV_TPOAM_MSG_ANY));
}

uint32_t ov_tpoam_msg_min_length(uint8_t code, uint8_t subcode)
{
    const struct msg_row *row = code <= OV_TPOAM_CODE_MAX ? msg_row_of(code, subcode) : NULL;
    return row ? row->min_length : 0;
}

static int registered;

/* The core replays parked frames through this too: a frame shorter than its
 * form is dropped before any handler reads it. */
static int dispatch(struct ov_lib_frame *frame, uint8_t subcode)
{
    const uint8_t code = frame->msg_hdr->code;
    const struct msg_row *row = code <= OV_TPOAM_CODE_MAX ? msg_row_of(code, subcode) : NULL;
    if (!row || ov_tpoam_frame_payload_len(frame) < row->min_length) {
        ov_lib_frame_free(frame);
        return 0;
    }
    if (row->level && row->pid)
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, row->level, row->text, thread_pid());
    else if (row->level)
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, row->level, "%s", row->text);
    return row->handle(frame, subcode);
}

ov_gen_frame_handler ov_tpoam_msg_handler(uint8_t code)
{
    return registered && code <= OV_TPOAM_CODE_MAX && msg_row_of(code, OV_TPOAM_MSG_ANY) ? dispatch : NULL;
}

void ov_tpoam_msg_register_all(void) { registered = 1; }

/* ---- acknowledgements ------------------------------------------------------- */

enum { ES_ACTIVATE_ROUTER = 3, ES_ACTIVATE_IFACE = 5, ES_ACTIVATE_RANGE = 7 };
enum { ES_ROUTER_LIST = 101, ES_IFACE_LIST = 102, ES_RANGE_LIST = 103 };

static void ack(int count, const uint32_t *ids, uint32_t event, int32_t status, const char *text)
{
    struct ov_port_ctx *pc = ov_port_ctx_current();
    if (!pc || !pc->es || ov_es_pending_empty(pc->es))
        return;
    uint32_t instance;
    if (ov_es_find_pending_instance(pc->es, count, ids, event, &instance))
        ov_es_send(instance, status, status == 0 ? NULL : text);
}

void ov_tpoam_es_ack_router(uint32_t router, int32_t status, const char *text)
{
    const uint32_t ids[] = {ES_ROUTER_LIST, router};
    ack(2, ids, ES_ACTIVATE_ROUTER, status, text);
}

void ov_tpoam_es_ack_iface(uint32_t router, uint32_t iface, int32_t status, const char *text)
{
    const uint32_t ids[] = {ES_ROUTER_LIST, router, ES_IFACE_LIST, iface};
    ack(4, ids, ES_ACTIVATE_IFACE, status, text);
}

void ov_tpoam_es_ack_range(uint32_t router, uint32_t iface, uint32_t range, int32_t status, const char *text)
{
    const uint32_t ids[] = {ES_ROUTER_LIST, router, ES_IFACE_LIST, iface, ES_RANGE_LIST, range};
    ack(6, ids, ES_ACTIVATE_RANGE, status, text);
}

/* ---- triggers on one LSP/PW ------------------------------------------------------ */

struct one_target {
    uint32_t router, iface, range, sm_id;
};

static void read_target(struct ov_rd *m, struct one_target *t)
{
    t->router = ov_rd_u32_at(m, OV_TPOAM_ONE_ROUTER);
    t->iface = ov_rd_u32_at(m, OV_TPOAM_ONE_IFACE);
    t->range = ov_rd_u32_at(m, OV_TPOAM_ONE_RANGE);
    t->sm_id = ov_rd_u32_at(m, OV_TPOAM_ONE_SM_ID);
}

int ov_tpoam_psc_trigger(struct ov_lib_frame *frame)
{
    struct one_target t;
    struct ov_rd m = ov_tpoam_payload(frame);
    read_target(&m, &t);
    uint32_t trigger = ov_rd_u32_at(&m, OV_TPOAM_ONE_PSC_COMMAND);
    if (!ov_rd_ok(&m))
        return 0;
    struct ov_tpoam_router *router = ov_tpoam_router_find(t.router);
    if (!router) {
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 2, "Mpls Range Add: Router %u not found!!\n", t.router);
        return 0;
    }
    struct ov_tpoam_iface *iface = ov_tpoam_iface_find(router, t.iface);
    if (!iface) {
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 2, "Mpls Range Add: Interface %u does not exist withing router %u.\n",
                     t.iface, t.router);
        return 0;
    }
    struct ov_tpoam_lsp_pw_range *range = ov_tpoam_range_find(iface->ranges, t.range);
    if (!range)
        return 0;
    ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 2, "Mpls Range Found!\n");
    if (ov_tpoam_fn.aps_admin_trigger)
        ov_tpoam_fn.aps_admin_trigger(range, trigger, t.sm_id);
    return 0;
}

enum { PDU_CCCV = 0, PDU_DM = 1, PDU_LM = 2, PDU_PING = 3, PDU_PSC = 4, PDU_AIS = 5, PDU_LCK = 6, PDU_PWS = 7 };
enum { STYLE_ITU_T = 1 };

int ov_tpoam_pdu_trigger(struct ov_lib_frame *frame)
{
    struct one_target t;
    struct ov_rd m = ov_tpoam_payload(frame);
    read_target(&m, &t);
    uint32_t kind = ov_rd_u32_at(&m, OV_TPOAM_ONE_PDU_KIND);
    uint32_t action = ov_rd_u32_at(&m, OV_TPOAM_ONE_PDU_ACTION);
    uint32_t style = ov_rd_u32_at(&m, OV_TPOAM_ONE_PDU_STYLE);
    if (!ov_rd_ok(&m))
        return 0;
    struct ov_tpoam_router *router = ov_tpoam_router_find(t.router);
    if (!router) {
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 2, "PDU Trigger: Router %u not found!!\n", t.router);
        return 0;
    }
    struct ov_tpoam_iface *iface = ov_tpoam_iface_find(router, t.iface);
    if (!iface) {
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 2, "PDU Trigger: Interface %u does not exist withing router %u.\n", t.iface,
                     t.router);
        return 0;
    }
    struct ov_tpoam_lsp_pw_range *r = ov_tpoam_range_find(iface->ranges, t.range);
    if (!r) {
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 2, "PDU pause/resume trigger with range NULL. Dropped.\n");
        return 0;
    }
    if (t.sm_id >= r->sm_count) {
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 2, "PDU pause/resume trigger with bad sm_id %d. Dropped.\n", (int)t.sm_id);
        return 0;
    }
    switch (kind) {
    case PDU_CCCV:
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 7, "[Rtr%u:Intf%u:Range%u:LSP/PW:%u] CCCV %s trigger recieved.\n",
                     r->router_index, r->iface_index, r->range_index, t.sm_id, action == 1 ? "Pause" : "Resume");
        if (ov_tpoam_fn.cccv_trigger)
            ov_tpoam_fn.cccv_trigger(r, t.sm_id, (uint8_t)action, 1);
        break;
    case PDU_DM:
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 7, "[Rtr%u:Intf%u:Range%u:LSP/PW:%u] Periodic DM trigger recieved.\n",
                     r->router_index, r->iface_index, r->range_index, t.sm_id);
        if (ov_tpoam_fn.dm_trigger)
            ov_tpoam_fn.dm_trigger(r, t.sm_id);
        break;
    case PDU_LM:
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 7, "[Rtr%u:Intf%u:Range%u:LSP/PW:%u] Periodic LM trigger recieved.\n",
                     r->router_index, r->iface_index, r->range_index, t.sm_id);
        if (ov_tpoam_fn.lm_trigger)
            ov_tpoam_fn.lm_trigger(r, t.sm_id);
        break;
    case PDU_AIS:
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 2, "PDU Trigger: AIS %u received\n", kind);
        /* The alarm record's LCK mode must be a valid one even for AIS:
         * it follows the range's alarm style as for LCK. */
        if (ov_tpoam_fn.alarm_trigger)
            ov_tpoam_fn.alarm_trigger(r, t.sm_id, PDU_AIS, action != 1, r->alarm_style == 2 ? 2 : 1);
        break;
    case PDU_LCK:
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 2, "PDU Trigger: LCK %u received\n", kind);
        if (ov_tpoam_fn.alarm_trigger)
            ov_tpoam_fn.alarm_trigger(r, t.sm_id, PDU_LCK, action != 1, style == STYLE_ITU_T ? 2 : 1);
        break;
    default:
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 4, "PDU pause/resume trigger not implemented for type %d\n", (int)kind);
        break;
    }
    return 0;
}
