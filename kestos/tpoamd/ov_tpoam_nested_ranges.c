/* Nested PW ranges over server LSP ranges: the working and protecting path
 * state of each server LSP, kept in its LSP/PW's usability bits, and the
 * signal fail that a server LSP losing both paths raises on the protection
 * of its client PWs; and the continuity changes of an LSP/PW that feed
 * both. */
#include "ov_tpoam.h"

/* Turns loss and return of continuity on one LSP/PW into protection faults, first for its own
   range and then for the client PWs that ride on it. ov_tpoam_cc_index_down and
   ov_tpoam_cc_index_up move the counters and call continuity_changed, which reports through the
   psc_fault hook and, unless the range is the protecting one, goes on to ov_tpoam_nested_notify.
   That keeps two down bits per LSP and raises or clears a fault only when the both-down state
   changes. */
#define SM_FMT "[Rtr%u:Intf%u:Range%u:LSP/PW:%u] "
#define RANGE_FMT "[Rtr%u:Intf%u:Range%u] "
#define RANGE_ARGS(r) (r)->router_index, (r)->iface_index, (r)->range_index

enum { NESTED_WKG_UP = 0, NESTED_WKG_DN = 1, NESTED_PRT_UP = 2, NESTED_PRT_DN = 3 };
#define USABLE_WKG_DOWN 0x1
#define USABLE_PRT_DOWN 0x2
#define BOTH_DOWN (USABLE_WKG_DOWN | USABLE_PRT_DOWN)

/* Faults of the protection layer: signal fail on working (0) and its
 * clearing (1), on protecting (2) and its clearing (3). */
enum { FAULT_SF_W = 0, FAULT_SF_W_CLEAR = 1, FAULT_SF_P = 2, FAULT_SF_P_CLEAR = 3 };

/* Indexed by the event number, so the order has to follow the NESTED_ values. */
static const char *const nested_names[] = {"WKG UP", "WKG DN", "PRT UP", "PRT DN"};

/* Returns 1 only when a fault was due and the target range has OV_TPOAM_PSC_1TO1 set, otherwise 0. */
int ov_tpoam_nested_notify(struct ov_tpoam_lsp_pw_range *server, uint32_t lsp, int event)
{
    const uint32_t m = OV_TPOAM_LOG_PSC_FSM | OV_TPOAM_LOG_APS;
    if (lsp >= server->sm_count)
        return 0;
    uint8_t *flags = &server->sm[lsp].usability;
    ov_tpoam_log(m, 7, SM_FMT "Wkg/Prt state for possible nested trigger: trigger:%d [%s], cur flags:%X\n",
                 RANGE_ARGS(server), lsp, event, event >= 0 && event <= 3 ? nested_names[event] : "?", *flags);
    int before = (*flags & BOTH_DOWN) == BOTH_DOWN;
    switch (event) {
    case NESTED_WKG_DN:
        *flags |= USABLE_WKG_DOWN;
        break;
    case NESTED_WKG_UP:
        *flags &= (uint8_t)~USABLE_WKG_DOWN;
        break;
    case NESTED_PRT_DN:
        *flags |= USABLE_PRT_DOWN;
        break;
    case NESTED_PRT_UP:
        *flags &= (uint8_t)~USABLE_PRT_DOWN;
        break;
    default:
        OV_TPOAM_ASSERT_RECORD(SM_FMT "Bad nested trigger type.\n", RANGE_ARGS(server), lsp);
        break;
    }
    ov_tpoam_log(m, 7, SM_FMT "Post flag operations: flags = %X\n", RANGE_ARGS(server), lsp, *flags);
    struct ov_tpoam_lsp_pw_range *client = server->client_range;
    /* The bits are stored by now, so the path state stays current even for a server without a
       protected client. */
    if (!client) {
        ov_tpoam_log(m, 7, SM_FMT "This range has client range ptr set to NULL!!\n", RANGE_ARGS(server), lsp);
        return 0;
    }
    if (client->range_role == OV_TPOAM_ROLE_NONE) {
        ov_tpoam_log(m, 7, SM_FMT "This range does have client range but with no APS.\n", RANGE_ARGS(server), lsp);
        return 0;
    }
    ov_tpoam_log(m, 7, SM_FMT "Client range with APS enabled exists for this server range.\n", RANGE_ARGS(server),
                 lsp);
    int after = (*flags & BOTH_DOWN) == BOTH_DOWN;
    /* Only entering or leaving both-down matters: flags 1 to 3 give signal fail, 3 to 2 its
       clearing, and 0 to 1 sends nothing. */
    if (before == after)
        return 0;
    int fault = after ? FAULT_SF_W : FAULT_SF_W_CLEAR;
    struct ov_tpoam_lsp_pw_range *target = client->p_protect_lsppw_range;
    /* Without a linked protecting range the client itself is taken as the protecting side, so the
       fault moves by two: 0 becomes 2 and 1 becomes 3. */
    if (!target) {
        target = client;
        fault += 2;
    }
    uint32_t per = ov_tpoam_pw_per_lsp(target);
    /* Each LSP covers a run of consecutive client PWs: with 4 per LSP, LSP 2 covers 8 to 11, and
       the loop also stops at sm_count. */
    uint32_t first = lsp * per, last = first + per - 1;
    ov_tpoam_log(OV_TPOAM_LOG_PSC_FSM, 6, RANGE_FMT "NESTED APS : PSC trigger %d being sent to SMs %d to %d\n",
                 RANGE_ARGS(target), fault, (int)first, (int)last);
    for (uint32_t s = first; s <= last && s < target->sm_count; s++)
        if (ov_tpoam_fn.psc_fault)
            ov_tpoam_fn.psc_fault(target, s, fault, 1);
    int propagated = (target->psc_flags & OV_TPOAM_PSC_1TO1) != 0;
    ov_tpoam_log(m, 7, SM_FMT "NESTED APS : Trigger%s propagated to server PWs.\n", RANGE_ARGS(server), lsp,
                 propagated ? "" : " NOT");
    return propagated;
}

static void continuity_changed(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, int down)
{
    /* The fault goes to the protecting range in both cases; a working range reports on its partner
       under the same sm_id. */
    if (r->range_role == OV_TPOAM_ROLE_PROTECTING) {
        if (ov_tpoam_fn.psc_fault)
            ov_tpoam_fn.psc_fault(r, sm_id, down ? FAULT_SF_P : FAULT_SF_P_CLEAR, 0);
    } else if (r->p_protect_lsppw_range && ov_tpoam_fn.psc_fault) {
        ov_tpoam_fn.psc_fault(r->p_protect_lsppw_range, sm_id, down ? FAULT_SF_W : FAULT_SF_W_CLEAR, 0);
    }
    if (r->range_role != OV_TPOAM_ROLE_PROTECTING) {
        struct ov_tpoam_lsp_pw_range *on = r->p_protect_lsppw_range ? r->p_protect_lsppw_range : r;
        ov_tpoam_nested_notify(on, sm_id, down ? NESTED_WKG_DN : NESTED_WKG_UP);
    }
}

/* Call once per change, since each call moves one session from the up count to the down count. */
void ov_tpoam_cc_index_down(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    ov_tpoam_count(OV_TPOAM_CNT_CCCV_UP, -1);
    ov_tpoam_count(OV_TPOAM_CNT_CCCV_DOWN, 1);
    ov_tpoam_count(OV_TPOAM_CNT_CCCV_FLAPS, 1);
    continuity_changed(r, sm_id, 1);
    ov_tpoam_log(OV_TPOAM_LOG_Y1731_FSM, 6, "Index %d moved to DOWN\n", (int)sm_id);
}

void ov_tpoam_cc_index_up(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    ov_tpoam_log(OV_TPOAM_LOG_Y1731_FSM, 6, "Index %d moved to UP\n", (int)sm_id);
    ov_tpoam_count(OV_TPOAM_CNT_CCCV_UP, 1);
    ov_tpoam_count(OV_TPOAM_CNT_CCCV_DOWN, -1);
    continuity_changed(r, sm_id, 0);
}
