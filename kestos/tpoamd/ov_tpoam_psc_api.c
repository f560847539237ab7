/* The protection switching common layer: between the rest of the daemon and
 * the per-LSP/PW protection machine (PSC or G.8031, chosen per range). Fault
 * reports of continuity check become events of the machine of the
 * protecting range, counted per source where nested ranges can report one
 * fault twice; admin commands are queued to the worker's loop and reach the
 * machine on its next turn. */
#include "ov_tpoam_psc.h"
#include "pal_memory.h"

#define SM_FMT "[Rtr%u:Intf%u:Range%u:LSP/PW:%u] "
#define SM_ARGS(r, s) (r)->router_index, (r)->iface_index, (r)->range_index, (s)

/* Fault requests and the usability bits of their sources. */
enum { FAULT_SF_W = 0, FAULT_SF_W_CLEAR = 1, FAULT_SF_P = 2, FAULT_SF_P_CLEAR = 3 };
#define SF_W_LOCAL 0x4
#define SF_W_SERVER 0x8
#define SF_P_LOCAL 0x10
#define SF_P_SERVER 0x20

/* Admin trigger codes. */
enum { ADMIN_CLEAR = 1, ADMIN_FS = 2, ADMIN_MS_P = 3, ADMIN_MS_W = 4, ADMIN_LO = 5, ADMIN_EXER = 6, ADMIN_FREEZE = 7 };

/* G.8031 events of the admin and fault requests. */
enum { G8031_LO = 0, G8031_FS = 1, G8031_SFW = 2, G8031_SFW_CLEAR = 3, G8031_SFP = 4, G8031_SFP_CLEAR = 5,
       G8031_MSP = 6, G8031_MSW = 7, G8031_CLEAR = 8, G8031_EXER = 9, G8031_FREEZE = 31, G8031_IGNORED = 32 };

static int is_psc(const struct ov_tpoam_lsp_pw_range *r) { return r->protection_protocol == OV_TPOAM_PROT_PSC; }
static uint32_t fsm_module(const struct ov_tpoam_lsp_pw_range *r)
{
    return is_psc(r) ? OV_TPOAM_LOG_PSC_FSM : OV_TPOAM_LOG_APS;
}

/* ---- mappings --------------------------------------------------------------------- */

int ov_tpoam_get_psc_sm_event_from_fault(int request)
{
    switch (request) {
    case FAULT_SF_W:
        return PSC_EV_LOCAL_SF_W;
    case FAULT_SF_W_CLEAR:
        return PSC_EV_LOCAL_CLEAR_SF_W;
    case FAULT_SF_P:
        return PSC_EV_LOCAL_SF_P;
    case FAULT_SF_P_CLEAR:
        return PSC_EV_LOCAL_CLEAR_SF_P;
    default:
        return PSC_EV_UNKNOWN;
    }
}

int ov_tpoam_get_aps_g8031_sm_event_from_fault(int request)
{
    switch (request) {
    case FAULT_SF_W:
        return G8031_SFW;
    case FAULT_SF_W_CLEAR:
        return G8031_SFW_CLEAR;
    case FAULT_SF_P:
        return G8031_SFP;
    case FAULT_SF_P_CLEAR:
        return G8031_SFP_CLEAR;
    default:
        return G8031_IGNORED;
    }
}

int ov_tpoam_get_psc_sm_event_from_trigger(uint32_t code)
{
    switch (code) {
    case ADMIN_CLEAR:
        return PSC_EV_LOCAL_CLEAR;
    case ADMIN_FS:
        return PSC_EV_LOCAL_FS;
    case ADMIN_MS_P:
        return PSC_EV_LOCAL_MS;
    case ADMIN_LO:
        return PSC_EV_LOCAL_LO;
    case ADMIN_EXER:
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 4, "Exercise command is not supported in IETF PSC!\n");
        return PSC_EV_UNKNOWN;
    case ADMIN_MS_W:
    case ADMIN_FREEZE:
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 4, "Freeze command is not supported in IETF PSC!\n");
        return PSC_EV_UNKNOWN;
    default:
        return PSC_EV_UNKNOWN;
    }
}

int ov_tpoam_get_aps_g8031_sm_event_from_trigger(uint32_t code)
{
    switch (code) {
    case ADMIN_CLEAR:
        return G8031_CLEAR;
    case ADMIN_FS:
        return G8031_FS;
    case ADMIN_MS_P:
        return G8031_MSP;
    case ADMIN_MS_W:
        return G8031_MSW;
    case ADMIN_LO:
        return G8031_LO;
    case ADMIN_EXER:
        return G8031_EXER;
    case ADMIN_FREEZE:
        return G8031_FREEZE;
    default:
        return G8031_IGNORED;
    }
}



/* ---- pairing and per-LSP/PW state ----------------------------------------------------- */

struct ov_tpoam_lsp_pw_range *set_default_test_params_aps(struct ov_tpoam_lsp_pw_range *r)
{
    struct ov_tpoam_lsp_pw_range *target = r;
    if (r->range_role == OV_TPOAM_ROLE_WORKING && r->iface) {
        struct ov_tpoam_lsp_pw_range *protect = ov_tpoam_range_find(r->iface->ranges, (uint32_t)r->protect_range_index);
        if (protect) {
            r->p_protect_lsppw_range = protect;
            protect->p_working_lsppw_range = r;
            target = protect;
        }
    }
    target->aps_tx_interval_ms = 5000;
    target->aps_tx_fast_interval_ms = 3;
    return target;
}

static void range_defaults(struct ov_tpoam_lsp_pw_range *r) { set_default_test_params_aps(r); }

int ov_tpoam_initialize_aps_per_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, uint32_t outer, uint32_t inner)
{
    if (is_psc(r))
        return ov_tpoam_initialize_psc_per_sm(r, sm_id, outer, inner);
    return ov_tpoam_initialize_aps_g8031_per_sm(r, sm_id, outer, inner);
}

int ov_tpoam_deinitialize_aps_per_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    if (sm_id < r->sm_count && r->sm[sm_id].pending_admin_event) {
        struct thread *event = r->sm[sm_id].pending_admin_event;
        pal_mem_free(MTYPE_OV_TPOAM_SM_THREAD_ARG, event->arg);
        thread_cancel(event);
        r->sm[sm_id].pending_admin_event = NULL;
    }
    if (is_psc(r))
        return ov_tpoam_deinitialize_psc_per_sm(r, sm_id);
    return ov_tpoam_deinitialize_aps_g8031_per_sm(r, sm_id);
}

/* ---- fault requests ------------------------------------------------------------------------ */

int ov_tpoam_send_trigger_to_psc(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, int request, int from_server)
{
    if (!r || sm_id >= r->sm_count)
        return 0;
    const uint32_t m = fsm_module(r);
    uint8_t *u = &r->sm[sm_id].usability;
    ov_tpoam_log(m, 7, SM_FMT "Flt/Clear APS Trigger:Trigger %d, From Server:%d usability=%X\n", SM_ARGS(r, sm_id),
                 request, from_server, *u);
    const int on_working = request == FAULT_SF_W || request == FAULT_SF_W_CLEAR;
    const int nested = on_working ? r->p_working_lsppw_range &&
                                        r->p_working_lsppw_range->e_lsp_pw_range == OV_TPOAM_NESTED_PW_RANGE
                                  : r->e_lsp_pw_range == OV_TPOAM_NESTED_PW_RANGE;
    int propagate = 1;
    if (request < FAULT_SF_W || request > FAULT_SF_P_CLEAR) {
        ov_tpoam_assert_record("tpoamd/ov_tpoam_psc_api", __LINE__, SM_FMT "Received unknown trigger %d\n",
                               SM_ARGS(r, sm_id), request);
    } else if (nested) {
        /* A fault both the LSP/PW itself and its server report is raised by
         * the first report and cleared by the last clearing. */
        const uint8_t local = on_working ? SF_W_LOCAL : SF_P_LOCAL;
        const uint8_t server = on_working ? SF_W_SERVER : SF_P_SERVER;
        const uint8_t mine = from_server ? server : local;
        const uint8_t before = *u & (local | server);
        if (request == FAULT_SF_W || request == FAULT_SF_P) {
            if (before) {
                ov_tpoam_log(m, 7, SM_FMT "Signal fail on %s but already set, so not propagated.\n",
                             SM_ARGS(r, sm_id), on_working ? "wkg" : "prt");
                propagate = 0;
            }
            *u |= mine;
        } else {
            *u &= (uint8_t)~mine;
            if (!before || (*u & (local | server))) {
                ov_tpoam_log(m, 7, SM_FMT "Clear signal fail on %s but fault remains or was never there(%d)\n",
                             SM_ARGS(r, sm_id), on_working ? "wkg" : "prt", before ? 1 : 0);
                propagate = 0;
            }
        }
        if (!propagate) {
            ov_tpoam_log(m, 7,
                         SM_FMT "Not sending trigger to APS/PSC state machine since the fault is still present or "
                                "already cleared.\n",
                         SM_ARGS(r, sm_id));
            return 0;
        }
    }
    if (is_psc(r)) {
        ov_tpoam_log(OV_TPOAM_LOG_PSC_FSM, 6, SM_FMT "Sending trigger %d to PSC Statemachine \n", SM_ARGS(r, sm_id),
                     request);
        return ov_tpoam_psc_fsm_run(r, sm_id, ov_tpoam_get_psc_sm_event_from_fault(request));
    }
    ov_tpoam_log(OV_TPOAM_LOG_APS, 6, SM_FMT "Sending trigger %d to APS Statemachine.\n", SM_ARGS(r, sm_id), request);
    return ov_tpoam_aps_g8031_fsm_run(r, sm_id, ov_tpoam_get_aps_g8031_sm_event_from_fault(request));
}

static int psc_fault(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, int fault, int nested)
{
    return ov_tpoam_send_trigger_to_psc(r, sm_id, fault, nested);
}

/* ---- admin commands ------------------------------------------------------------------------ */

static int admin_event(struct thread *t)
{
    struct ov_tpoam_sm_thread_arg *arg = t->arg;
    struct ov_tpoam_lsp_pw_range *r = arg->range;
    uint32_t sm_id = arg->sm_id;
    pal_mem_free(MTYPE_OV_TPOAM_SM_THREAD_ARG, arg);
    if (sm_id >= r->sm_count)
        return 0;
    r->sm[sm_id].pending_admin_event = NULL;
    if (is_psc(r))
        ov_tpoam_psc_fsm_run(r, sm_id, ov_tpoam_get_psc_sm_event_from_trigger((uint32_t)t->val));
    else
        ov_tpoam_aps_g8031_fsm_run(r, sm_id, ov_tpoam_get_aps_g8031_sm_event_from_trigger((uint32_t)t->val));
    return 0;
}

void ov_tpoam_send_admin_trigger_to_aps_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t trigger, uint32_t sm_id)
{
    ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 6, "Sending Admin trigger to Statemachine\n");
    if (r->range_role != OV_TPOAM_ROLE_PROTECTING) {
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 4, "Cannot give Admin command on Working Range. No APS/PSC state machine running!\n");
        return;
    }
    /* Codes outside the table mean nothing, and an LSP/PW the range does not
     * have has no machine. */
    if (trigger < ADMIN_CLEAR || trigger > ADMIN_FREEZE || sm_id >= r->sm_count) {
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 2, "[Rtr%u:Intf%u:Range%u] Admin trigger %u for LSP/PW %u refused.\n",
                     r->router_index, r->iface_index, r->range_index, trigger, sm_id);
        return;
    }
    if (!is_psc(r) && trigger == ADMIN_EXER && (r->psc_flags & OV_TPOAM_PSC_1PLUS1_UNIDIR)) {
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 6, "Exercise Trigger is not applicable for 1+1 Unidirectional Mode!\n");
        return;
    }
    if (r->sm[sm_id].pending_admin_event)
        return;
    struct ov_tpoam_sm_thread_arg *arg = pal_mem_zalloc(MTYPE_OV_TPOAM_SM_THREAD_ARG, sizeof *arg);
    if (!arg)
        return;
    arg->range = r;
    arg->sm_id = sm_id;
    r->sm[sm_id].pending_admin_event = thread_add_event(admin_event, arg, (int32_t)trigger);
    if (!r->sm[sm_id].pending_admin_event)
        pal_mem_free(MTYPE_OV_TPOAM_SM_THREAD_ARG, arg);
}

int handle_aps_trigger(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *trigger_params)
{
    if (!trigger_params || r->range_role != OV_TPOAM_ROLE_PROTECTING)
        return 2;
    struct ov_rd b;
    ov_rd_init(&b, trigger_params, OV_TPOAM_BYTE_PARAM_LEN);
    ov_tpoam_send_admin_trigger_to_aps_sm(r, ov_rd_u8_at(&b, OV_TPOAM_APS_COMMAND), sm_id);
    return 1;
}

static int protecting_active(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    return is_psc(r) ? ov_tpoam_psc_protecting_active(r, sm_id) : ov_tpoam_aps_g8031_protecting_active(r, sm_id);
}

static void psc_receive(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *msg, uint32_t length,
                        uint16_t channel_type)
{
    (void)channel_type;
    ov_tpoam_psc_rx(r, sm_id, msg, length);
}

void ov_tpoam_protection_register(void)
{
    ov_tpoam_fn.aps_init_sm = ov_tpoam_initialize_aps_per_sm;
    ov_tpoam_fn.aps_deinit_sm = ov_tpoam_deinitialize_aps_per_sm;
    ov_tpoam_fn.aps_range_defaults = range_defaults;
    ov_tpoam_fn.aps_admin_trigger = ov_tpoam_send_admin_trigger_to_aps_sm;
    ov_tpoam_fn.psc_fault = psc_fault;
    ov_tpoam_fn.protecting_active = protecting_active;
    ov_tpoam_fn.router_request = ov_tpoam_router_request;
    ov_tpoam_set_rx_handler(OV_TPOAM_CH_PSC, psc_receive);
}
