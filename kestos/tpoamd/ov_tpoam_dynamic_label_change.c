/* Dynamic label change: the traffic flows of an LSP/PW of a 1:1 protected
 * pair follow its path. A flow is named to the port's label tracker by
 * the key {router, interface, range, sm_id} of the pair's working range;
 * kind 13 is its outer label (the LSP label, or the first label of a PW),
 * kind 14 its inner (PW) label. When the chassis reports a kind ready,
 * every LSP/PW whose traffic is on the protecting path at that moment gets
 * the protecting labels; when protection moves an LSP/PW, its flows and
 * the packets of the nested PWs over it change with it. */
#include "ov_dlc_flow.h"
#include "ov_tpoam_oam.h"

/* SM_FMT and SM_ARGS must change together: the four %u take router, interface, range and LSP/PW
   number in that order. SM_ARGS evaluates r three times, so pass it a plain pointer without side
   effects. */
#define SM_FMT "[Rtr%u:Intf%u:Range%u:LSP/PW:%u] "
#define SM_ARGS(r, s) (r)->router_index, (r)->iface_index, (r)->range_index, (uint32_t)(s)
#define RANGE_FMT "[Rtr%u:Intf%u:Range%u] "
#define RANGE_ARGS(r) (r)->router_index, (r)->iface_index, (r)->range_index
/* Used for messages that are not tied to one range's protocol, so they are logged under both
   modules. */
#define SYNC_MODULES (OV_TPOAM_LOG_PSC_FSM | OV_TPOAM_LOG_APS)
/* The key length is given to the tracker in bits: four 32-bit words make 128. It must follow
   KEY_WORDS if the key ever grows. */
#define KEY_BITS 128
/* Flow tables keyed by four words, found by at least three of them. */
#define KEY_WORDS 4
/* In the order set_flow builds the key, the first three words are router, interface and range;
   sm_id is the last. */
#define PREFIX_WORDS 3

enum { DLC_OUTER = 13, DLC_INNER = 14 };

/* The tracker is looked up at each call, so the result depends on which port is current at that
   moment. It is NULL when no port is current, and the callers here hand that on without a check of
   their own. */
static void *tracker(void)
{
    struct ov_port_ctx *pc = ov_port_ctx_current();
    return pc ? pc->label_tracker : NULL;
}

static int is_psc(const struct ov_tpoam_lsp_pw_range *r) { return r->protection_protocol == OV_TPOAM_PROT_PSC; }

/* Any protocol other than PSC is logged as APS, the same two-way split that picks the state
   machine type in ov_tpoam_replace_packet_labels. */
static uint32_t module_of(const struct ov_tpoam_lsp_pw_range *r)
{
    return is_psc(r) ? OV_TPOAM_LOG_PSC_FSM : OV_TPOAM_LOG_APS;
}

/* The owner only names the flow, while the label may come from another range. For a protected pair
   the owner has to be the working range even when the label is a protecting one. Example: router
   0, interface 2, working range 3, LSP/PW 5 gives the key {0, 2, 3, 5} on either path. */
static int set_flow(uint32_t kind, const struct ov_tpoam_lsp_pw_range *owner, uint32_t sm_id, uint32_t label)
{
    const uint32_t key[KEY_WORDS] = {owner->router_index, owner->iface_index, owner->range_index, sm_id};
    return ov_dlc_change_flow_label(tracker(), kind, key, KEY_BITS, label);
}

/* The LSP/PWs of a range: LSPs, times the PWs per LSP of a PW range. */
static uint32_t sm_total(const struct ov_tpoam_lsp_pw_range *r) { return ov_tpoam_cccv_sm_count(r); }

/* ---- the prepared packets ---------------------------------------------------------- */

static void replace(struct stream *s, uint32_t label)
{
    /* A label stack entry takes four bytes, and the replace call gets only a pointer, so the
       length has to be checked here. A missing or shorter packet is left alone, which lets callers
       pass buffers that were never built. */
    if (s && s->data && stream_get_endp(s) >= 4)
        ov_tpoam_replace_label(s->data, label);
}

/* Rewrites the label in place in each prepared packet of one LSP/PW: CC/CV, protection, alarm,
   delay, loss, status and ping. Packets that do not exist are skipped. */
void ov_tpoam_replace_packet_labels(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, uint32_t label)
{
    /* The range may have no array yet, and sm_id may come from a caller's arithmetic, so both are
       checked before indexing. */
    if (!r->sm || sm_id >= r->sm_count)
        return;
    struct ov_tpoam_lsp_pw *sm = &r->sm[sm_id];
    struct ov_tpoam_cccv *cc = ov_tpoam_cccv_of(r, sm_id);
    if ((r->oam_flags & OV_TPOAM_OAM_CCCV) && cc) {
        replace(cc->cc_packet, label);
        replace(cc->cv_packet, label);
        /* The module sends the frame it was given: it gets the new one. */
        if (ov_tpoam_cccv_kernel_mode() && cc->kernel_state != OV_TPOAM_KERN_NONE) {
            /* The order matters: both buffers already hold the new label, the old session is
               removed, the new one is added from those buffers, and receiving is started last on
               the session just added. */
            ov_tpoam_kernel_delete_session(r, sm_id);
            add_tpoam_session_kernel(r, sm_id);
            start_rx_kernel(r, sm_id);
        }
    }
    /* The aps pointer carries no type of its own, so the range's protocol decides the cast. The
       wrong structure would yield a wrong tx_buf pointer. Only a range linked to a working range,
       the protecting half of a pair, has this packet changed. */
    if (r->p_working_lsppw_range && sm->aps) {
        struct stream *s = is_psc(r) ? ((struct ov_tpoam_psc_sm *)sm->aps)->tx_buf
                                     : ((struct ov_tpoam_aps_g8031_sm *)sm->aps)->tx_buf;
        replace(s, label);
    }
    struct ov_tpoam_alarm *a = sm->alarm;
    if (a) {
        replace(a->ais_packet, label);
        replace(a->lck_packet, label);
    }
    struct ov_tpoam_dm *d = sm->dm;
    if (d) {
        replace(d->dm_request, label);
        replace(d->dm_response, label);
    }
    struct ov_tpoam_lm *l = sm->lm;
    if (l) {
        replace(l->lm_request, label);
        replace(l->lm_response, label);
    }
    /* pws is embedded in the LSP/PW rather than pointed to, so only its buffer can be missing, and
       replace copes with that. */
    replace(sm->pws.tx_buf, label);
    struct ov_tpoam_ping *p = sm->ping;
    if (p)
        replace(p->ping_request, label);
}

/* ---- synchronisation at tracker ready ------------------------------------------------- */

static void sync_result(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, int rc, const char *what, uint32_t label)
{
    /* No match is passed over silently: an LSP/PW without a traffic flow has nothing to change.
       Other nonzero results are logged as problems. */
    if (rc == 0)
        ov_tpoam_log(module_of(r), 6, SM_FMT "Initial label sync: %s changed to %d\n", SM_ARGS(r, sm_id), what,
                     (int)label);
    else if (rc != OV_DLC_FLOW_NO_MATCH)
        ov_tpoam_log(module_of(r), 2, SM_FMT "Problem in initial label syncup: Returned %d\n", SM_ARGS(r, sm_id), rc);
}

/* Takes the protecting range of a pair. p_working_lsppw_range must be set, because set_flow reads
   the key from it; sync_all ensures this through one_to_one_protecting. */
static void sync_range(struct ov_tpoam_lsp_pw_range *r, int inner)
{
    const uint32_t n = sm_total(r);
    for (uint32_t s = 0; s < n; s++) {
        /* An LSP/PW whose traffic is still on the working path keeps the labels its flow already
           has. */
        if (!ov_tpoam_protecting_active(r, s))
            continue;
        uint32_t outer_label = 0, inner_label = 0;
        if (ov_tpoam_get_labels_from_smid(r, s, &outer_label, &inner_label) < 0)
            continue;
        const uint32_t label = inner ? inner_label : outer_label;
        /* The label comes from the protecting range and the key from the working one. Example:
           with protecting range 7 and working range 3, LSP/PW 2 is found under range 3 and given
           the label of range 7. */
        const int rc = set_flow(inner ? DLC_INNER : DLC_OUTER, r->p_working_lsppw_range, s, label);
        sync_result(r, s, rc, inner ? "PW traffic inner label" : "LSP / PW Outer label", label);
    }
    ov_tpoam_log(module_of(r), 7,
                 inner ? RANGE_FMT "Initial label syncup completed for PW Inner Labels.\n"
                       : RANGE_FMT "Initial label syncup completed for outer PW labels/LSP labels.\n",
                 RANGE_ARGS(r));
}

void ov_tpoam_dlc_sync_range_outer(struct ov_tpoam_lsp_pw_range *r) { sync_range(r, 0); }
void ov_tpoam_dlc_sync_range_inner(struct ov_tpoam_lsp_pw_range *r) { sync_range(r, 1); }

/* One outer label of a nested PW's flow, logged as the nested steps do. */
static int nested_set(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const struct ov_tpoam_lsp_pw_range *owner,
                      uint32_t label, uint32_t module)
{
    /* Here r serves only for the log prefix; owner names the flow. Any result of zero or more
       counts as success. */
    const int rc = set_flow(DLC_OUTER, owner, sm_id, label);
    if (rc >= 0) {
        ov_tpoam_log(module, 6,
                     SM_FMT "NESTED DLC :: Dynamic label change attempt for Rtr Index %d ,Intf %d Range %d LSP/PW No %d "
                            "to label %d succeeded.\n",
                     SM_ARGS(r, sm_id), (int)owner->router_index, (int)owner->iface_index, (int)owner->range_index,
                     (int)sm_id, (int)label);
        return rc;
    }
    /* A failure takes two lines: this one tells what was attempted, the next one why it failed. A
       missing flow is logged at level 4, any other error at level 2. */
    ov_tpoam_log(module, 6,
                 SM_FMT "NESTED DLC :: Dynamic label change attempt for Rtr Index %d ,Intf %d Range %d LSP/PW No %d to "
                        "label %d\n",
                 SM_ARGS(r, sm_id), (int)owner->router_index, (int)owner->iface_index, (int)owner->range_index,
                 (int)sm_id, (int)label);
    if (rc == OV_DLC_FLOW_NO_MATCH)
        ov_tpoam_log(module, 4, SM_FMT "NESTED DLC :: Failed: This was because no matching traffic flow was located.\n",
                     SM_ARGS(r, sm_id));
    else
        ov_tpoam_log(module, 2, SM_FMT "NESTED DLC :: Failed: Internal error ( Error value %d )\n", SM_ARGS(r, sm_id),
                     rc);
    return rc;
}

void ov_tpoam_dlc_sync_nested_outer(struct ov_tpoam_lsp_pw_range *r)
{
    /* There are two cases. A PW range without protection of its own follows the path of its server
       LSP, one LSP at a time. A working PW range picks the path for each PW separately. */
    const uint32_t module = module_of(r);
    if (r->range_role == OV_TPOAM_ROLE_NONE) {
        struct ov_tpoam_lsp_pw_range *server = r->server_range;
        /* When neither the PW nor its LSP is protected, the traffic has no second path and its
           labels stay as they are. */
        if (!server || server->range_role == OV_TPOAM_ROLE_NONE)
            return;
        /* The active path and the labels are read from the server below, so it has to be the
           protecting range of the LSP pair. */
        if (server->range_role != OV_TPOAM_ROLE_PROTECTING) {
            OV_TPOAM_ASSERT_RECORD("Sync outer labels for nested PW Range %d: Nested LSP Range %d role was neither "
                                   "None or Working (%d)\n\n",
                                   (int)r->range_index, (int)server->range_index, (int)server->range_role);
            return;
        }
        const int per = r->no_pw_labels_per_lsp;
        /* A negative count is turned into 0 before the cast, which would otherwise make it a huge
           unsigned loop limit. */
        const uint32_t lsps = server->lsp_label_count > 0 ? (uint32_t)server->lsp_label_count : 0;
        for (uint32_t l = 0; l < lsps && l < server->sm_count; l++) {
            if (!ov_tpoam_protecting_active(server, l))
                continue;
            uint32_t label = 0, second = 0;
            if (ov_tpoam_get_labels_from_smid(server, l, &label, &second) < 0)
                continue;
            /* PWs are numbered in blocks, one block per LSP. With 4 PWs per LSP, LSP 2 carries PWs
               8 to 11. With 0 per LSP the last number falls below the first and the loop does not
               run. */
            const int first_pw = (int)l * per, last_pw = ((int)l + 1) * per - 1;
            ov_tpoam_log(module, 6, RANGE_FMT "Nested label change for SMs %d to %d\n", RANGE_ARGS(r), first_pw,
                         last_pw);
            /* The range has no partner, so its own key names the flows. The sm_count test cuts off
               a block that reaches past the end of the range. */
            for (int s = first_pw; s <= last_pw && (uint32_t)s < r->sm_count; s++)
                nested_set(r, (uint32_t)s, r, label, module);
        }
        return;
    }
    if (r->range_role != OV_TPOAM_ROLE_WORKING) {
        OV_TPOAM_ASSERT_RECORD("Sync outer labels for nested PW Range %d: Range role was neither None or Working (%d)\n\n",
                               (int)r->range_index, (int)r->range_role);
        return;
    }
    const uint32_t n = sm_total(r);
    for (uint32_t s = 0; s < n; s++) {
        struct ov_tpoam_lsp_pw_range *protect = r->p_protect_lsppw_range;
        /* The protecting range gives the label only for PWs it carries at this moment; otherwise,
           or without a partner, the working range does. Unlike sync_range, PWs on the working path
           are written too. */
        struct ov_tpoam_lsp_pw_range *from = protect && ov_tpoam_protecting_active(protect, s) ? protect : r;
        uint32_t label = 0, second = 0;
        if (ov_tpoam_get_labels_from_smid(from, s, &label, &second) < 0)
            continue;
        /* The key stays that of the working range r, whichever range gave the label. */
        nested_set(r, s, r, label, module);
    }
}

static int one_to_one_protecting(const struct ov_tpoam_lsp_pw_range *r)
{
    /* The link to a working range marks the protecting half of a pair. The flag leaves out 1+1
       pairs. */
    return r->p_working_lsppw_range && (r->psc_flags & OV_TPOAM_PSC_1TO1);
}

/* Run by the label tracker in the thread that holds the routers, with the
 * port current. */
static int sync_all(uint32_t kind)
{
    ov_tpoam_log(SYNC_MODULES, 6, "Initial label syncup starting for MPLS-TP LSPs/PWs.\n");
    struct ov_gen_port_state *state = ov_gen_port_state_held();
    /* Without routers there is nothing to walk and the tracker gets 1; a finished walk returns 0,
       even if single flows failed. */
    if (!state || !state->routers) {
        ov_tpoam_log(SYNC_MODULES, 6, "Initial label syncup : No routers. Exiting.\n");
        return 1;
    }
    for (uint32_t b = 0; b < state->routers->size; b++) {
        for (struct hash_backet *hb = state->routers->index[b]; hb; hb = hb->next) {
            struct ov_gen_router *gen = hb->data;
            struct listnode *n, *m;
            struct ov_gen_iface *g;
            if (!gen || !gen->ifaces)
                continue;
            LIST_LOOP(gen->ifaces, g, n)
            {
                struct ov_tpoam_iface *iface = g->user;
                struct ov_tpoam_lsp_pw_range *r;
                /* An interface may have no data attached for this module, or no ranges yet. */
                if (!iface || !iface->ranges)
                    continue;
                LIST_LOOP(iface->ranges, r, m)
                {
                    if (kind == DLC_OUTER) {
                        /* A nested protecting range is kept out of the nested sync, which accepts
                           only unprotected or working ranges. It falls through to the 1:1 test
                           below instead. */
                        if (r->e_lsp_pw_range == OV_TPOAM_NESTED_PW_RANGE && r->range_role != OV_TPOAM_ROLE_PROTECTING)
                            ov_tpoam_dlc_sync_nested_outer(r);
                        else if (one_to_one_protecting(r))
                            ov_tpoam_dlc_sync_range_outer(r);
                    } else if (r->e_lsp_pw_range != OV_TPOAM_LSP_RANGE && one_to_one_protecting(r)) {
                        /* LSP ranges are skipped because they have no inner label, and unprotected
                           PW ranges because theirs does not move. */
                        ov_tpoam_dlc_sync_range_inner(r);
                    }
                }
            }
        }
    }
    ov_tpoam_log(SYNC_MODULES, 6, "Initial label syncup completed for MPLS-TP LSPs/PWs.\n");
    return 0;
}

/* The kind passed in is ignored because each handler is registered for one kind only and supplies
   it itself. */
int ov_tpoam_dlc_sync_outer(void *unused, uint32_t kind)
{
    (void)unused, (void)kind;
    return sync_all(DLC_OUTER);
}

int ov_tpoam_dlc_sync_inner(void *unused, uint32_t kind)
{
    (void)unused, (void)kind;
    return sync_all(DLC_INNER);
}

/* ---- a protection switch ------------------------------------------------------------- */

void ov_tpoam_dlc_switch_traffic(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, int protecting_labels,
                                 int tracker_flag)
{
    /* r is the protecting range in both directions of a switch. Without its working range there is
       no key to name the flows by, so nothing can be moved. */
    struct ov_tpoam_lsp_pw_range *working = r->p_working_lsppw_range;
    const uint32_t module = module_of(r);
    if (!working) {
        ov_tpoam_log(module, 4, SM_FMT "Working range not present. Cannot switch traffic!\n", SM_ARGS(r, sm_id));
        return;
    }
    /* Only the source of the labels changes with the direction; the key stays that of the working
       range. Example: with r as range 7 and working range 3, switching to protection writes the
       labels of 7 under key range 3, and switching back writes the labels of 3 under the same key. */
    struct ov_tpoam_lsp_pw_range *chosen = protecting_labels ? r : working;
    uint32_t outer = 0, inner = 0;
    if (ov_tpoam_get_labels_from_smid(chosen, sm_id, &outer, &inner) < 0)
        return;
    /* An LSP has a single label, so inner is given a usable value here. */
    if (chosen->e_lsp_pw_range == OV_TPOAM_LSP_RANGE)
        inner = outer;
    const int pw = r->e_lsp_pw_range != OV_TPOAM_LSP_RANGE;
    /* Until the tracker is ready, no flow is touched here; the sync handlers later set the flows
       from the path in use when they run. The client range below is told in either case, since its
       prepared packets change too. */
    if (ov_dlc_tracker_ready(tracker(), DLC_OUTER)) {
        if ((r->psc_flags & OV_TPOAM_PSC_1TO1) && r->server_range &&
            (r->server_range->psc_flags & (OV_TPOAM_PSC_1PLUS1_BIDIR | OV_TPOAM_PSC_1PLUS1_UNIDIR))) {
            ov_tpoam_log(module, 7,
                         SM_FMT "Identified case for Nested PW where PW is 1:1 and LSP Server is 1+1 . Need to update 2 "
                                "packets here on the fly . Not supported today.\n",
                         SM_ARGS(r, sm_id));
            /* In this combination only the inner label is changed; the outer flow is left as it
               is. */
            set_flow(DLC_INNER, working, sm_id, inner);
        } else {
            /* Failures are not logged here, only successes, and a failed outer change does not
               stop the inner one. */
            if (set_flow(DLC_OUTER, working, sm_id, outer) >= 0)
                ov_tpoam_log(module, 6,
                             SM_FMT "Dynamic label change attempt for Rtr Index %d ,Intf %d Range %d LSP/PW No %d to "
                                    "label %d succeeded.\n",
                             SM_ARGS(r, sm_id), (int)working->router_index, (int)working->iface_index,
                             (int)working->range_index, (int)sm_id, (int)outer);
            if (pw && set_flow(DLC_INNER, working, sm_id, inner) >= 0)
                ov_tpoam_log(module, 6,
                             SM_FMT "Dynamic label change attempt for PW:Rtr Index %d ,Intf %d Range %d PW No %d "
                                    "Inner Label to label %d succeeded.\n",
                             SM_ARGS(r, sm_id), (int)working->router_index, (int)working->iface_index,
                             (int)working->range_index, (int)sm_id, (int)inner);
        }
    }
    if (r->client_range) {
        uint32_t in_outer = 0, in_inner = 0;
        /* These stay 0 if the lookup finds nothing. The nested step ignores the incoming label. */
        ov_tpoam_get_in_labels_from_smid(chosen, sm_id, &in_outer, &in_inner);
        ov_tpoam_log(module, 6, SM_FMT "Notifying client range of change in label to Outer %d - Inner %d\n",
                     SM_ARGS(r, sm_id), (int)outer, (int)in_outer);
        /* For the client, sm_id is the number of the LSP that carries its PWs, not a PW number. */
        ov_tpoam_nested_label_change(r->client_range, sm_id, outer, in_outer, tracker_flag);
    }
}

/* ---- nested PWs over a switched LSP ------------------------------------------------ */

/* The PWs of LSP `lsp` of a nested client range follow the new outer
 * label: their prepared packets always, their traffic flows unless the
 * PW's own protection moved them (tracker_flag) and only on the path that
 * carries the PW's traffic. */
void ov_tpoam_nested_label_change(struct ov_tpoam_lsp_pw_range *client, uint32_t lsp, uint32_t label,
                                  uint32_t in_label, int tracker_flag)
{
    (void)in_label; /* what arrives is matched through the server ranges */
    /* The protocol is consulted only for a client that belongs to a pair; an unpaired one logs
       under PSC. */
    const int paired = client->p_working_lsppw_range || client->p_protect_lsppw_range;
    const uint32_t module = paired && !is_psc(client) ? OV_TPOAM_LOG_APS : OV_TPOAM_LOG_PSC_FSM;
    const int per = client->no_pw_labels_per_lsp > 0 ? client->no_pw_labels_per_lsp : 0;
    /* Same numbering as in ov_tpoam_dlc_sync_nested_outer. With 4 PWs per LSP, LSP 1 covers 4 to
       7; if the client holds only 6 PWs, the loop stops after 5. */
    const int first = (int)lsp * per, last = ((int)lsp + 1) * per - 1;
    ov_tpoam_log(SYNC_MODULES, 6, RANGE_FMT "Nested label change for SMs %d to %d\n", RANGE_ARGS(client), first, last);
    const int ready = ov_dlc_tracker_ready(tracker(), DLC_OUTER);
    for (int s = first; s <= last && (uint32_t)s < client->sm_count; s++) {
        const uint32_t sm_id = (uint32_t)s;
        if (!tracker_flag && ready) {
            /* An unpaired client matches neither branch below, so it always carries its traffic
               and uses its own key. */
            const struct ov_tpoam_lsp_pw_range *owner = client;
            int carries = 1;
            if (client->range_role == OV_TPOAM_ROLE_PROTECTING && client->p_working_lsppw_range) {
                /* The flows of a protecting client are kept under its working range, and they may
                   be changed only while protection carries the PW. Otherwise the label of the idle
                   path would overwrite the one in use. */
                carries = ov_tpoam_protecting_active(client, sm_id);
                owner = client->p_working_lsppw_range;
            } else if (client->p_protect_lsppw_range) {
                /* The mirror case: the working client changes the flow only while its partner does
                   not carry the PW. So of the two ranges of a pair, just one writes the flow of a
                   given PW. */
                carries = !ov_tpoam_protecting_active(client->p_protect_lsppw_range, sm_id);
            }
            if (carries)
                nested_set(client, sm_id, owner, label, module);
        }
        ov_tpoam_replace_packet_labels(client, sm_id, label);
    }
}

/* ---- registration ---------------------------------------------------------------------- */

void ov_tpoam_dlc_port_init(void)
{
    /* The tracker belongs to the current port, so the port must be current when this runs. */
    void *t = tracker();
    /* The word counts must agree with the key that set_flow builds, or changes would not find
       their flows. */
    ov_dlc_register_handler(t, DLC_OUTER, ov_tpoam_dlc_sync_outer, KEY_WORDS, PREFIX_WORDS);
    ov_dlc_register_handler(t, DLC_INNER, ov_tpoam_dlc_sync_inner, KEY_WORDS, PREFIX_WORDS);
}

/* Protection code reaches the switch through this function table, so it must be filled before the
   first switch. It is separate from the per-port handler registration above. */
void ov_tpoam_dlc_register(void) { ov_tpoam_fn.traffic_switch = ov_tpoam_dlc_switch_traffic; }
