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

enum { SBFD_PATH_WORDS = 7, SBFD_RESP_FIELDS = 12, SBFD_INIT_FIELDS = 20, SBFD_LABEL_SIZE = 8 };
enum { RC_NO_IFACE = 17, RC_INITIATOR_EXISTS = 20 };

/* The id path in front of the fields: 0 and its words, or -1 when the
 * payload does not hold it or it is too short to name a child. */
static int read_path(const uint8_t *p, uint32_t len, uint32_t *rid, uint32_t *iid, uint32_t *index, uint32_t *fields)
{
    if (len < 4)
        return -1;
    uint32_t n = ov_get32(p);
    if (n < SBFD_PATH_WORDS || n > (len - 4) / 4)
        return -1;
    *rid = ov_get32(p + 4 + 4 * 2);
    *iid = ov_get32(p + 4 + 4 * 4);
    *index = ov_get32(p + 4 + 4 * 6);
    *fields = 4 + 4 * n;
    return 0;
}

static struct ov_bfd_iface *configured_iface(struct ov_gen_router *r, uint32_t iid)
{
    struct ov_gen_iface *gen = ov_gen_router_find_iface(r, iid);
    struct ov_bfd_iface *i = gen ? gen->user : NULL;
    return i && i->configured && i->bfd ? i : NULL;
}

/* ---- code 6 --------------------------------------------------------------------------------- */

int ov_lspoam_responder_set(struct ov_lib_frame *ctx)
{
    const uint8_t *p = ctx->payload;
    uint32_t len = ov_lspoam_payload_length(ctx);
    uint32_t rid, iid, index, c;
    if (read_path(p, len, &rid, &iid, &index, &c) < 0 || c + SBFD_RESP_FIELDS > len)
        return LSPOAM_RC_SHORT;
    uint8_t info = p[c + 4];
    if (info > 1)
        return LSPOAM_RC_BAD_SUBCODE;
    ov_lspoam_logf(7, LSPOAM_TRC_SBFD, "Router %u, Interface %u, Responder %u Enabled\n\n", rid, iid, index);
    struct ov_gen_router *r = ov_gen_router_get(rid, NULL, NULL, NULL);
    if (!r)
        return LSPOAM_RC_UNKNOWN_ROUTER;
    struct ov_bfd_iface *i = configured_iface(r, iid);
    if (i) {
        uint32_t disc = ov_get32(p + c), rx = ov_get32(p + c + 8);
        ov_lspoam_logf(7, LSPOAM_TRC_SBFD, "Recieved config: disc %d sessionInfo %d minRxInterval %d \n", disc, info, rx);
        uint32_t state = info == 1 ? 2 : 0;
        ov_lspoam_logf(7, LSPOAM_TRC_SBFD, "Calling ov_lspoam_init_sbfd_responder() \n");
        ov_lspoam_init_sbfd_responder(i, index, disc, rx, p[c + 5], state);
        ov_lspoam_logf(7, LSPOAM_TRC_SBFD, "Done Calling ov_lspoam_init_sbfd_responder() \n");
        return LSPOAM_RC_DONE;
    }
    struct ov_pending_iface *pending = ov_gen_router_find_pending_iface(r, iid);
    if (pending && ov_pending_iface_hold(pending, ctx) == 0) {
        ov_lspoam_logf(7, LSPOAM_TRC_SBFD, "Responder %u message added to Pending-Interface\n\n", index);
        return -1;
    }
    return RC_NO_IFACE;
}

int ov_sbfd_responder_msg_handler(struct ov_lib_frame *ctx, uint8_t subcode)
{
    if (subcode != LSPOAM_SUB_SET)
        return ov_lib_reply(ctx, LSPOAM_RC_BAD_SUBCODE, OV_LIB_REPLY_PRIORITY);
    int rc = ov_lspoam_responder_set(ctx);
    if (rc < 0)
        return 0; /* held until NSM reports the interface */
    return ov_lib_reply(ctx, (uint8_t)rc, OV_LIB_REPLY_PRIORITY);
}

/* ---- code 7 --------------------------------------------------------------------------------- */

static int initiator_set(struct ov_lib_frame *ctx)
{
    const uint8_t *p = ctx->payload;
    uint32_t len = ov_lspoam_payload_length(ctx);
    uint32_t rid, iid, index, c;
    if (read_path(p, len, &rid, &iid, &index, &c) < 0 || c + SBFD_INIT_FIELDS > len)
        return LSPOAM_RC_SHORT;
    uint32_t count = p[c + 17];
    if (c + SBFD_INIT_FIELDS + SBFD_LABEL_SIZE * count > len)
        return LSPOAM_RC_SHORT;
    ov_lspoam_logf(7, LSPOAM_TRC_SBFD, "Router %u, Interface %u, Initiator %u Enabled\n\n", rid, iid, index);
    struct ov_gen_router *r = ov_gen_router_get(rid, NULL, NULL, NULL);
    if (!r)
        return LSPOAM_RC_UNKNOWN_ROUTER;
    struct ov_bfd_iface *i = configured_iface(r, iid);
    if (!i) {
        struct ov_pending_iface *pending = ov_gen_router_find_pending_iface(r, iid);
        if (pending && ov_pending_iface_hold(pending, ctx) == 0) {
            ov_lspoam_logf(7, LSPOAM_TRC_SBFD, "Initiator %u message added to Pending-Interface\n\n", index);
            return -1;
        }
        return RC_NO_IFACE;
    }
    struct sbfd_initiator_config *cfg =
        pal_mem_zalloc(MTYPE_OV_SBFD_INITIATOR, sizeof *cfg + count * sizeof cfg->labels[0]);
    if (!cfg)
        return LSPOAM_RC_SHORT;
    cfg->local_index = index;
    cfg->local_disc = ov_get32(p + c);
    cfg->remote_disc = ov_get32(p + c + 4);
    cfg->tx_interval = ov_get32(p + c + 8);
    cfg->dest = ov_get32(p + c + 12);
    cfg->mult = p[c + 16];
    cfg->label_count = count;
    ov_lspoam_logf(7, LSPOAM_TRC_SBFD,
                   "Recieved config: disc %d peer_disc %d tx_interval %d dest_ip %X multiplier %d mpls_label_count %d\n",
                   cfg->local_disc, cfg->remote_disc, cfg->tx_interval, cfg->dest, cfg->mult, count);
    for (uint32_t j = 0; j < count; j++) {
        const uint8_t *e = p + c + SBFD_INIT_FIELDS + SBFD_LABEL_SIZE * j;
        cfg->labels[j].label = ov_get32(e);
        cfg->labels[j].exp = e[4];
        cfg->labels[j].ttl = e[5];
        ov_lspoam_logf(7, LSPOAM_TRC_SBFD, "Label %d: Label %d , EXP %d , TTL %d \n", j, cfg->labels[j].label,
                       cfg->labels[j].exp, cfg->labels[j].ttl);
    }
    ov_lspoam_logf(7, LSPOAM_TRC_SBFD, "Calling add_sbfd_static_initiator() \n");
    int added = add_sbfd_static_initiator(i, index, cfg);
    ov_lspoam_logf(7, LSPOAM_TRC_SBFD, "Done Calling add_sbfd_static_initiator() \n");
    if (added < 0) {
        pal_mem_free(MTYPE_OV_SBFD_INITIATOR, cfg);
        return RC_INITIATOR_EXISTS;
    }
    return LSPOAM_RC_DONE;
}

/* Answered like code 6, so the library learns what became of it. */
int ov_sbfd_initiator_msg_handler(struct ov_lib_frame *ctx, uint8_t subcode)
{
    (void)subcode;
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
    FILE *f = fopen(path, "r");
    if (!f)
        return 0;
    fclose(f);
    return 1;
}

int ov_lspoam_settings_msg_handler(struct ov_lib_frame *ctx, uint8_t subcode)
{
    if (subcode != LSPOAM_SUB_SET)
        return ov_lib_reply(ctx, LSPOAM_RC_BAD_SUBCODE, OV_LIB_REPLY_PRIORITY);
    if (ov_lspoam_payload_length(ctx) < 5)
        return ov_lib_reply(ctx, LSPOAM_RC_SHORT, OV_LIB_REPLY_PRIORITY);
    uint8_t option = ctx->payload[4];
    int rc = ov_lib_reply(ctx, LSPOAM_RC_DONE, OV_LIB_REPLY_PRIORITY);
    struct ov_lspoam_port *port = ov_lspoam_port_current();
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
    if (i) {
        if (type == BFD_ES_DELETE_RESPONDER)
            return ov_lspoam_sbfd_responder_delete(i, index);
        if (type == BFD_ES_DELETE_INITIATOR)
            remove_sbfd_static_initiator(i, index);
        return 0;
    }
    struct ov_pending_iface *pending = ov_gen_router_find_pending_iface(r, iface_id);
    if (!pending || !pending->frames)
        return 0;
    /* The first held request of that kind and index goes. */
    uint8_t code = type == BFD_ES_DELETE_RESPONDER ? LSPOAM_CODE_SBFD_RESPONDER : LSPOAM_CODE_SBFD_INITIATOR;
    struct listnode *n;
    for (n = pending->frames->head; n; n = n->next) {
        struct ov_lib_frame *f = n->data;
        if (!f || !f->msg_hdr || f->msg_hdr->code != code)
            continue;
        uint32_t rid, iid, idx, c;
        if (read_path(f->payload, ov_lspoam_payload_length(f), &rid, &iid, &idx, &c) == 0 && idx == index) {
            listnode_free(pending->frames, n);
            ov_lib_frame_free(f);
            break;
        }
    }
    return 0;
}
