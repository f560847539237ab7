/* The S-BFD messages from libprotoemu: code 6 enables an interface's
 * reflector, code 7 a static initiator, code 4 sets the port's S-BFD
 * routing option. Every length and count is checked against the bytes
 * carried: a message too short for what it names is answered with return
 * code 4, a sub-code or value it does not provide for with 2. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ov_bfd.h"
#include "ov_bytes.h"
#include "pal_memory.h"
#include "pal_port.h"

/* The return codes of these answers. */
enum { RC_NO_IFACE = OV_LSPOAM_RC_ROUTER_EXISTS, RC_INITIATOR_EXISTS = OV_LSPOAM_RC_IF_ID_USED };

/* The id path in front of the fields: 0 and its words, with `fields` a
 * reader over what follows it, or -1 when the payload does not hold it or
 * it is too short to name a child. */
static int read_path(const uint8_t *p, uint32_t len, uint32_t *rid, uint32_t *iid, uint32_t *index,
                     struct ov_rd *fields)
{
    /* The read results are tested once through ov_rd_ok instead of after each read. The outputs
       are written only on success, so a caller must not use them after -1. */
    struct ov_rd m;
    ov_rd_init(&m, p, len);
    uint32_t n = ov_rd_u32_at(&m, OV_LSPOAM_SBFD_PATH_COUNT);
    /* The reader test has to come first: len - OV_LSPOAM_SBFD_PATH is unsigned and would wrap for
       a payload too short to hold the count. Dividing the remaining bytes by 4, not multiplying n,
       keeps a huge count from overflowing. A count of 7 with two words behind it gives 7 > 2 and
       is refused. */
    if (!ov_rd_ok(&m) || n < OV_LSPOAM_SBFD_PATH_WORDS || n > (len - OV_LSPOAM_SBFD_PATH) / 4)
        return -1;
    *rid = ov_rd_u32_at(&m, OV_LSPOAM_SBFD_PATH + OV_LSPOAM_SBFD_PATH_ROUTER);
    *iid = ov_rd_u32_at(&m, OV_LSPOAM_SBFD_PATH + OV_LSPOAM_SBFD_PATH_IFACE);
    *index = ov_rd_u32_at(&m, OV_LSPOAM_SBFD_PATH + OV_LSPOAM_SBFD_PATH_INDEX);
    /* Skips all n words, not just the ones read above, so a longer path still leaves `fields` at
       the first byte after it. */
    ov_rd_seek(&m, OV_LSPOAM_SBFD_PATH + 4 * (size_t)n);
    *fields = ov_rd_sub(&m, ov_rd_left(&m));
    return 0;
}

/* NULL covers an unknown id, an interface with no BFD object and one whose object is not
   configured or has no BFD state. Callers treat these alike and turn to the pending interfaces. */
static struct ov_bfd_iface *configured_iface(struct ov_gen_router *r, uint32_t iid)
{
    struct ov_gen_iface *gen = ov_gen_router_find_iface(r, iid);
    struct ov_bfd_iface *i = gen ? gen->user : NULL;
    return i && i->configured && i->bfd ? i : NULL;
}

/* ---- code 6 --------------------------------------------------------------------------------- */

int ov_lspoam_responder_set(struct ov_lib_frame *ctx)
{
    uint32_t rid, iid, index;
    struct ov_rd f;
    if (read_path(ctx->payload, ov_lspoam_payload_length(ctx), &rid, &iid, &index, &f) < 0 ||
        ov_rd_left(&f) < OV_LSPOAM_SBR_LEN)
        return OV_LSPOAM_RC_SHORT;
    /* Checked before the router lookup, so a bad value is refused even when router and interface
       are unknown, and is never held. */
    uint8_t info = ov_rd_u8_at(&f, OV_LSPOAM_SBR_INFO);
    if (info > 1)
        return OV_LSPOAM_RC_BAD_SUBCODE;
    ov_lspoam_logf(7, LSPOAM_TRC_SBFD, "Router %u, Interface %u, Responder %u Enabled\n\n", rid, iid, index);
    struct ov_gen_router *r = ov_gen_router_get(rid, NULL, NULL, NULL);
    if (!r)
        return OV_LSPOAM_RC_UNKNOWN_ROUTER;
    struct ov_bfd_iface *i = configured_iface(r, iid);
    if (i) {
        uint32_t disc = ov_rd_u32_at(&f, OV_LSPOAM_SBR_DISC), rx = ov_rd_u32_at(&f, OV_LSPOAM_SBR_MIN_RX);
        ov_lspoam_logf(7, LSPOAM_TRC_SBFD, "Recieved config: disc %d sessionInfo %d minRxInterval %d \n", disc, info, rx);
        /* Only 0 and 1 get this far: 1 is passed on as state 2, 0 as state 0. */
        uint32_t state = info == 1 ? 2 : 0;
        ov_lspoam_logf(7, LSPOAM_TRC_SBFD, "Calling ov_lspoam_init_sbfd_responder() \n");
        ov_lspoam_init_sbfd_responder(i, index, disc, rx, ov_rd_u8_at(&f, OV_LSPOAM_SBR_PAUSE_CHECK), state);
        ov_lspoam_logf(7, LSPOAM_TRC_SBFD, "Done Calling ov_lspoam_init_sbfd_responder() \n");
        return OV_LSPOAM_RC_DONE;
    }
    struct ov_pending_iface *pending = ov_gen_router_find_pending_iface(r, iid);
    /* The frame counts as held only when the hold call returns 0; otherwise the request falls
       through and is answered as naming no interface. The -1 tells the handler to send nothing
       now. */
    if (pending && ov_pending_iface_hold(pending, ctx) == 0) {
        ov_lspoam_logf(7, LSPOAM_TRC_SBFD, "Responder %u message added to Pending-Interface\n\n", index);
        return -1;
    }
    return RC_NO_IFACE;
}

int ov_sbfd_responder_msg_handler(struct ov_lib_frame *ctx, uint8_t subcode)
{
    if (subcode != OV_LSPOAM_SUB_SET)
        return ov_lib_reply(ctx, OV_LSPOAM_RC_BAD_SUBCODE, OV_LIB_REPLY_PRIORITY);
    int rc = ov_lspoam_responder_set(ctx);
    if (rc < 0)
        return 0; /* held until NSM reports the interface */
    /* The cast comes after the negative case has left; a held request's -1 would otherwise go out
       as code 255. */
    return ov_lib_reply(ctx, (uint8_t)rc, OV_LIB_REPLY_PRIORITY);
}

/* ---- code 7 --------------------------------------------------------------------------------- */

static int initiator_set(struct ov_lib_frame *ctx)
{
    uint32_t rid, iid, index;
    struct ov_rd f;
    if (read_path(ctx->payload, ov_lspoam_payload_length(ctx), &rid, &iid, &index, &f) < 0 ||
        ov_rd_left(&f) < OV_LSPOAM_SBI_LEN)
        return OV_LSPOAM_RC_SHORT;
    uint32_t count = ov_rd_u8_at(&f, OV_LSPOAM_SBI_LABEL_COUNT);
    /* The count is a single byte, so at most 255 labels are claimed. With the 20 bytes of fixed
       fields and 8 bytes per label that the tests send, two labels need 36 bytes, and 35 are
       answered as short. The label loop below depends on this check. */
    if (OV_LSPOAM_SBI_LEN + OV_LSPOAM_SBI_LABEL_LEN * count > ov_rd_left(&f))
        return OV_LSPOAM_RC_SHORT;
    ov_lspoam_logf(7, LSPOAM_TRC_SBFD, "Router %u, Interface %u, Initiator %u Enabled\n\n", rid, iid, index);
    struct ov_gen_router *r = ov_gen_router_get(rid, NULL, NULL, NULL);
    if (!r)
        return OV_LSPOAM_RC_UNKNOWN_ROUTER;
    struct ov_bfd_iface *i = configured_iface(r, iid);
    /* Resolved before the configuration is allocated, so a held or refused request leaves nothing
       to free. */
    if (!i) {
        struct ov_pending_iface *pending = ov_gen_router_find_pending_iface(r, iid);
        if (pending && ov_pending_iface_hold(pending, ctx) == 0) {
            ov_lspoam_logf(7, LSPOAM_TRC_SBFD, "Initiator %u message added to Pending-Interface\n\n", index);
            return -1;
        }
        return RC_NO_IFACE;
    }
    /* The labels sit in the same block, behind the structure, so one free releases both; a count
       of 0 allocates the structure alone. */
    struct sbfd_initiator_config *cfg =
        pal_mem_zalloc(MTYPE_OV_SBFD_INITIATOR, sizeof *cfg + count * sizeof cfg->labels[0]);
    if (!cfg)
        return OV_LSPOAM_RC_SHORT;
    cfg->local_index = index;
    cfg->local_disc = ov_rd_u32_at(&f, OV_LSPOAM_SBI_LOCAL_DISC);
    cfg->remote_disc = ov_rd_u32_at(&f, OV_LSPOAM_SBI_REMOTE_DISC);
    cfg->tx_interval = ov_rd_u32_at(&f, OV_LSPOAM_SBI_TX_INTERVAL);
    cfg->dest = ov_rd_u32_at(&f, OV_LSPOAM_SBI_DEST);
    cfg->mult = ov_rd_u8_at(&f, OV_LSPOAM_SBI_MULT);
    cfg->label_count = count;
    ov_lspoam_logf(7, LSPOAM_TRC_SBFD,
                   "Recieved config: disc %d peer_disc %d tx_interval %d dest_ip %X multiplier %d mpls_label_count %d\n",
                   cfg->local_disc, cfg->remote_disc, cfg->tx_interval, cfg->dest, cfg->mult, count);
    for (uint32_t j = 0; j < count; j++) {
        /* Entries follow the fixed fields back to back: with sizes 20 and 8, label 1 starts at 20
           + 8 * 1 = 28. */
        const size_t e = OV_LSPOAM_SBI_LEN + OV_LSPOAM_SBI_LABEL_LEN * (size_t)j;
        cfg->labels[j].label = ov_rd_u32_at(&f, e + OV_LSPOAM_SBI_LABEL);
        cfg->labels[j].exp = ov_rd_u8_at(&f, e + OV_LSPOAM_SBI_LABEL_EXP);
        cfg->labels[j].ttl = ov_rd_u8_at(&f, e + OV_LSPOAM_SBI_LABEL_TTL);
        ov_lspoam_logf(7, LSPOAM_TRC_SBFD, "Label %d: Label %d , EXP %d , TTL %d \n", j, cfg->labels[j].label,
                       cfg->labels[j].exp, cfg->labels[j].ttl);
    }
    ov_lspoam_logf(7, LSPOAM_TRC_SBFD, "Calling add_sbfd_static_initiator() \n");
    int added = add_sbfd_static_initiator(i, index, cfg);
    ov_lspoam_logf(7, LSPOAM_TRC_SBFD, "Done Calling add_sbfd_static_initiator() \n");
    /* On success the initiator keeps cfg, so it must not be freed here. On refusal, as for an
       index already in use, it still belongs to this function. */
    if (added < 0) {
        pal_mem_free(MTYPE_OV_SBFD_INITIATOR, cfg);
        return RC_INITIATOR_EXISTS;
    }
    return OV_LSPOAM_RC_DONE;
}

/* Answered like code 6, so the library learns what became of it. */
int ov_sbfd_initiator_msg_handler(struct ov_lib_frame *ctx, uint8_t subcode)
{
    (void)subcode;
    /* No sub-code is refused here, unlike codes 4 and 6: each one is handled as a set. */
    int rc = initiator_set(ctx);
    if (rc < 0)
        return 0;
    return ov_lib_reply(ctx, (uint8_t)rc, OV_LIB_REPLY_PRIORITY);
}

/* ---- code 4 --------------------------------------------------------------------------------- */

static int marker_exists(const char *absolute)
{
    char path[512];
    pal_path(path, sizeof path, absolute);
    /* Existence is judged by opening for reading, so a marker the daemon cannot read counts as
       absent. */
    FILE *f = fopen(path, "r");
    if (!f)
        return 0;
    fclose(f);
    return 1;
}

int ov_lspoam_settings_msg_handler(struct ov_lib_frame *ctx, uint8_t subcode)
{
    if (subcode != OV_LSPOAM_SUB_SET)
        return ov_lib_reply(ctx, OV_LSPOAM_RC_BAD_SUBCODE, OV_LIB_REPLY_PRIORITY);
    struct ov_rd m;
    ov_rd_init(&m, ctx->payload, ov_lspoam_payload_length(ctx));
    /* A read past the end shows up in ov_rd_ok, so the option is used only after that test. In the
       tests the option is byte 4: a 4-byte payload is short, a 5-byte one is enough. */
    uint8_t option = ov_rd_u8_at(&m, OV_LSPOAM_PORT_OPTION);
    if (!ov_rd_ok(&m))
        return ov_lib_reply(ctx, OV_LSPOAM_RC_SHORT, OV_LIB_REPLY_PRIORITY);
    /* Answered before the option is stored, so the library gets DONE even when there is no port or
       a marker keeps the old value. */
    int rc = ov_lib_reply(ctx, OV_LSPOAM_RC_DONE, OV_LIB_REPLY_PRIORITY);
    struct ov_lspoam_port *port = ov_lspoam_port_current();
    /* The markers are looked up on each message, so adding or removing one takes effect with the
       next message. Either one alone is enough to keep the current value. */
    if (port && !marker_exists("/shared/chassis/arch/sbfd_do_not_route_packet.txt") &&
        !marker_exists("/shared/port/sbfd_do_not_route_packet.txt"))
        port->sbfd_route_option = option;
    return rc;
}

/* ---- the S-BFD children of the event service --------------------------------------------- */

int ov_lspoam_es_sbfd_initiator_responder_del(uint32_t router_id, uint32_t iface_id, uint32_t index,
                                              uint32_t type)
{
    ov_lspoam_logf(6, LSPOAM_TRC_SBFD, "ov_lspoam_es_sbfd_initiator_responder_del called for %d.%d.%d childtype %d \n",
                   router_id, iface_id, index, type);
    struct ov_gen_router *r = ov_gen_router_get(router_id, NULL, NULL, NULL);
    if (!r)
        return 101;
    struct ov_bfd_iface *i = configured_iface(r, iface_id);
    /* On a configured interface the live object is deleted. Only the responder's result is passed
       back; removing an initiator returns 0 whatever came of it. */
    if (i) {
        if (type == BFD_ES_DELETE_RESPONDER)
            return ov_lspoam_sbfd_responder_delete(i, index);
        if (type == BFD_ES_DELETE_INITIATOR)
            remove_sbfd_static_initiator(i, index);
        return 0;
    }
    /* On an interface still pending, the object exists only as a held request. Unless that is
       dropped, the object would be created once the interface is reported. */
    struct ov_pending_iface *pending = ov_gen_router_find_pending_iface(r, iface_id);
    if (!pending || !pending->frames)
        return 0;
    /* The first held request of that kind and index goes. */
    uint8_t code = type == BFD_ES_DELETE_RESPONDER ? OV_LSPOAM_CODE_SBFD_RESPONDER : OV_LSPOAM_CODE_SBFD_INITIATOR;
    struct listnode *n;
    for (n = pending->frames->head; n; n = n->next) {
        struct ov_lib_frame *f = n->data;
        if (!f || !f->msg_hdr || f->msg_hdr->code != code)
            continue;
        uint32_t rid, iid, idx;
        struct ov_rd fields;
        /* Only the index is compared, since the list belongs to this one interface and the code
           was matched above. */
        if (read_path(f->payload, ov_lspoam_payload_length(f), &rid, &iid, &idx, &fields) == 0 && idx == index) {
            /* The frame pointer was taken from the node earlier, so the frame can be released
               after it. The loop has to stop here because n can no longer be followed. */
            listnode_free(pending->frames, n);
            ov_lib_frame_free(f);
            break;
        }
    }
    return 0;
}
