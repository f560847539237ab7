/* Router-wide requests of code 2: a trigger carries a parameter block and a
 * list of (interface, range, sm_id) entries, and is posted to every listed
 * LSP/PW. The list's count is big-endian and its entries are in the
 * processor's order, as the library writes them; a count larger than the
 * entries the message holds is cut to what is there. */
#include "ov_tpoam_cccv.h"
#include "ov_tpoam_oam.h"
#include "ov_tpoam_psc.h"


int ov_tpoam_post_trigger_to_sms(struct ov_tpoam_router *router, const uint8_t *list, uint32_t length,
                                 ov_tpoam_sm_handler handler, const uint8_t *params, uint32_t modules,
                                 uint32_t *posted)
{
    const uint32_t errors = modules | OV_TPOAM_LOG_CONFIG;
    *posted = 0;
    if (!router->gen->ifaces || router->gen->ifaces->count == 0) {
        ov_tpoam_log(errors, 2, " No interface was found on this router. Exiting!\n");
        return 16;
    }
    struct ov_rd l;
    ov_rd_init(&l, list, length);
    uint32_t count = ov_rd_u32_at(&l, OV_TPOAM_LIST_COUNT);
    const uint32_t held = ov_rd_ok(&l) ? (length - OV_TPOAM_LIST_ENTRIES) / OV_TPOAM_ENTRY_LEN : 0;
    if (count > held)
        count = held;
    struct ov_tpoam_iface *iface = NULL;
    struct ov_tpoam_lsp_pw_range *range = NULL;
    for (uint32_t i = 0; i < count; i++) {
        const size_t e = OV_TPOAM_LIST_ENTRIES + (size_t)i * OV_TPOAM_ENTRY_LEN;
        const uint32_t iidx = ov_rd_ne32_at(&l, e + OV_TPOAM_ENTRY_IFACE);
        const uint32_t ridx = ov_rd_ne32_at(&l, e + OV_TPOAM_ENTRY_RANGE);
        const uint32_t sm_id = ov_rd_ne32_at(&l, e + OV_TPOAM_ENTRY_SM_ID);
        if (!ov_rd_ok(&l))
            break;
        ov_tpoam_log(modules | OV_TPOAM_LOG_CONFIG, 6, " %d.%d.%d \n", (int)iidx, (int)ridx, (int)sm_id);
        if (!iface || iface->index != iidx) {
            iface = ov_tpoam_iface_find(router, iidx);
            range = NULL;
        }
        if (!iface) {
            ov_tpoam_log(errors, 2, "No interface with index %d\n", (int)iidx);
            continue;
        }
        if (!range || range->range_index != ridx)
            range = ov_tpoam_range_find(iface->ranges, ridx);
        if (!range) {
            ov_tpoam_log(errors, 2, "No LSP/PW Range with index %d\n", (int)ridx);
            continue;
        }
        if (sm_id >= range->sm_count) {
            ov_tpoam_log(errors, 2, "[Rtr%u:Intf%u:Range%u] sm_index %d out of range (0-%d)\n", range->router_index,
                         range->iface_index, range->range_index, (int)sm_id, (int)range->sm_count - 1);
            continue;
        }
        if (handler(range, sm_id, params) == 1)
            (*posted)++;
        else
            ov_tpoam_log(errors, 2, "[Rtr%u:Intf%u:Range%u:LSP/PW:%u] Rejected trigger.\n", range->router_index,
                         range->iface_index, range->range_index, sm_id);
    }
    ov_tpoam_log(modules | OV_TPOAM_LOG_CONFIG, 6, "Trigger posted to %d state machines.\n", (int)*posted);
    return 0;
}

/* Sub-code 3: a protection admin command, its code the first octet of the
 * 4-byte parameter field, then the list. */
int ov_tpoam_rtr_aps_trigger(struct ov_lib_frame *frame)
{
    struct ov_rd m = ov_tpoam_payload(frame);
    const uint8_t *p = frame->payload;
    const uint32_t length = (uint32_t)ov_rd_left(&m);
    const uint32_t modules = OV_TPOAM_LOG_PSC_FSM | OV_TPOAM_LOG_CONFIG;
    uint32_t rindex = ov_rd_u32_at(&m, OV_TPOAM_TRG_ROUTER);
    const uint8_t *params = ov_rd_ptr_at(&m, OV_TPOAM_TRG_PARAMS, OV_TPOAM_BYTE_PARAM_LEN);
    if (!ov_rd_ok(&m))
        return 16;
    ov_tpoam_log(modules, 6, "Received APS Trigger for Router %u\n", rindex);
    struct ov_tpoam_router *router = ov_tpoam_router_find(rindex);
    if (!router) {
        ov_tpoam_log(modules, 2, " No such router !\n");
        return 16;
    }
    uint32_t posted = 0;
    int r = ov_tpoam_post_trigger_to_sms(router, p + OV_TPOAM_APS_LIST, length - OV_TPOAM_APS_LIST,
                                         handle_aps_trigger, params, OV_TPOAM_LOG_PSC_FSM, &posted);
    if (r < 0)
        ov_tpoam_log(modules, 2, "APS Trigger : Error %d when posting trigger\n", r);
    return r;
}

int ov_tpoam_router_request(struct ov_lib_frame *frame, uint8_t subcode)
{
    switch (subcode) {
    case OV_TPOAM_RTR_APS_TRIGGER:
        ov_tpoam_rtr_aps_trigger(frame);
        break;
    case OV_TPOAM_RTR_CCCV_LEARNED:
        ov_tpoam_cccv_learned_info_request(frame);
        break;
    case OV_TPOAM_RTR_PING_TRIGGER:
        ov_tpoam_rtr_lsp_ping_trigger(frame);
        break;
    case OV_TPOAM_RTR_PWS_SEND:
    case OV_TPOAM_RTR_PWS_CLEAR:
        ov_tpoam_pw_status_router_trigger(frame, subcode);
        break;
    case OV_TPOAM_RTR_PDU_TRIGGER:
    case OV_TPOAM_RTR_CC_RECONFIG:
    case OV_TPOAM_RTR_CV_DEFECT:
    case OV_TPOAM_RTR_CV_DEFECT_CLEAR:
        ov_tpoam_cccv_router_trigger(frame, subcode);
        break;
    case OV_TPOAM_RTR_LM_TRIGGER:
        ov_tpoam_rtr_lm_trigger(frame);
        break;
    case OV_TPOAM_RTR_DM_TRIGGER:
        ov_tpoam_rtr_dm_trigger(frame);
        break;
    case OV_TPOAM_RTR_ALARM_TRIGGER:
        ov_tpoam_rtr_alarm_trigger(frame);
        break;
    default:
        break;
    }
    ov_lib_frame_free(frame);
    return 0;
}
