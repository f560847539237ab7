/* Router and interface messages from libprotoemu (application 21): the
 * master thread's frame selector, the dispatcher and its handler table,
 * router enable and disable, the interface set and unset in the plain and
 * the CPF form, and the echo settings that an interface message carries. */
#include <stdlib.h>
#include <string.h>

#include "ov_bfd.h"
#include "ov_bytes.h"
#include "ov_lspoam.h"
#include "ov_lspoam_oam.h"
#include "pal_memory.h"

static ov_lspoam_msg_handler_fn handlers[LSPOAM_HANDLER_SLOTS];

static ov_gen_frame_handler frame_lookup(uint8_t code) { return ov_lspoam_msg_handler_get(code); }

void ov_lspoam_msg_handlers_register(void)
{
    memset(handlers, 0, sizeof handlers);
    handlers[OV_LSPOAM_CODE_ROUTER] = ov_lspoam_router_msg_handler;
    handlers[OV_LSPOAM_CODE_IFACE] = ov_lspoam_iface_msg_handler;
    /* Codes 4, 6 and 7 (S-BFD) join with the S-BFD units. */
    ov_gen_set_frame_lookup(frame_lookup);
}

void ov_lspoam_msg_handler_set(uint8_t code, ov_lspoam_msg_handler_fn fn)
{
    if (code < LSPOAM_HANDLER_SLOTS)
        handlers[code] = fn;
}

ov_lspoam_msg_handler_fn ov_lspoam_msg_handler_get(uint8_t code)
{
    return code < LSPOAM_HANDLER_SLOTS ? handlers[code] : NULL;
}

/* The bytes of payload actually carried: the library's interface set says
 * 204 in its header although 344 bytes follow. */
uint16_t ov_lspoam_payload_length(const struct ov_lib_frame *ctx)
{
    uint16_t total = (uint16_t)(((const struct ov_frame_hdr *)ctx->buf)->length + OV_LIB_FRAME_HDR_SIZE);
    if (ctx->size && total > ctx->size)
        total = ctx->size;
    return total > OV_FRAME_HEAD_LEN ? (uint16_t)(total - OV_FRAME_HEAD_LEN) : 0;
}

static void es_noop(int id_count, const uint32_t *ids, uint32_t event, uint32_t ack, uint32_t instance,
                    struct ov_es_data *data, void *arg)
{
    (void)id_count, (void)ids, (void)event, (void)ack, (void)instance, (void)data, (void)arg;
}

static ov_es_event_fn es_handler = es_noop;
void ov_lspoam_set_es_handler(ov_es_event_fn fn) { es_handler = fn ? fn : es_noop; }

void ov_lspoam_msg_dispatch(void *payload, uint8_t type, uint8_t extra, uint16_t size)
{
    (void)extra;
    if (type == OV_MSG_ES_EVENT) {
        ov_es_event_run_and_free(payload, es_handler, NULL);
        return;
    }
    uint8_t *raw = payload;
    if (size < OV_FRAME_HEAD_LEN) {
        free(raw);
        return;
    }
    struct ov_lib_frame *ctx = ov_lib_frame_alloc(size);
    if (!ctx) {
        free(raw);
        return;
    }
    memcpy(ctx->buf, raw, size);
    free(raw);
    struct ov_frame_hdr *fh = (struct ov_frame_hdr *)ctx->buf;
    ov_frame_hdr_ntoh(fh);
    /* A header that claims more than arrived is cut to what arrived, so the
     * reply never reaches past the buffer. */
    if ((uint32_t)fh->length + OV_LIB_FRAME_HDR_SIZE > size)
        fh->length = (uint16_t)(size - OV_LIB_FRAME_HDR_SIZE);
    ov_msg_hdr_ntoh(ctx->msg_hdr);
    ov_lspoam_msg_handler_fn h = ov_lspoam_msg_handler_get(ctx->msg_hdr->code);
    if (!h) {
        ov_lib_frame_free(ctx);
        return;
    }
    h(ctx, ctx->msg_hdr->subcode);
}

/* ---- frame selection (master thread, with workers) --------------------- */

void *ov_lspoam_bfd_router_new(void *gen_router)
{
    struct ov_bfd_router *r = pal_mem_zalloc(MTYPE_OV_BFD_ROUTER, sizeof *r);
    if (r) {
        r->gen = gen_router;
        r->src_port = LSPOAM_BFD_SRC_PORT_START;
    }
    return r;
}

void ov_lspoam_bfd_router_free(void *router)
{
    if (!router)
        return;
    if (ov_lspoam_workers() == 0)
        ov_lspoam_stat_add(LSPOAM_STAT_ROUTERS_CONFIGURED, -1);
    ov_lspoam_router_stats_free(router);
    pal_mem_free(MTYPE_OV_BFD_ROUTER, router);
}

static int master_router_enable(uint32_t id, uint32_t value)
{
    struct ov_lspoam_port *p = ov_lspoam_port_current();
    if (!p)
        return -1;
    ov_lspoam_lock(&p->router_lock);
    struct ov_lspoam_router_entry *e = hash_lookup(p->routers, &id);
    if (!e) {
        e = pal_mem_zalloc(MTYPE_BFD_THREAD_COMM_DATA, sizeof *e);
        if (e) {
            e->id = id;
            ov_lspoam_logf(6, LSPOAM_TRC_ANY, "Router %u Enabled\n", id);
            e->router = ov_lspoam_bfd_router_new(NULL);
            if (e->router)
                e->router->value = value;
            if (!hash_push(p->routers, &e->id, e)) {
                pal_mem_free(MTYPE_OV_BFD_ROUTER, e->router);
                pal_mem_free(MTYPE_BFD_THREAD_COMM_DATA, e);
            } else {
                ov_lspoam_stat_add(LSPOAM_STAT_ROUTERS_CONFIGURED, 1);
            }
        }
    }
    ov_lspoam_unlock(&p->router_lock);
    ov_bfd_es_router_enable_answer(id);
    return -1;
}

static int master_router_disable(uint32_t id, const uint8_t *frame, int length)
{
    struct ov_lspoam_port *p = ov_lspoam_port_current();
    if (!p)
        return -1;
    ov_lspoam_lock(&p->router_lock);
    struct ov_lspoam_router_entry *e = hash_remove(p->routers, &id);
    if (e) {
        ov_lspoam_logf(6, LSPOAM_TRC_ANY, "Router %u Disabled\n", id);
        pal_mem_free(MTYPE_OV_BFD_ROUTER, e->router);
        ov_lspoam_stat_add(LSPOAM_STAT_ROUTERS_CONFIGURED, -1);
        pal_mem_free(MTYPE_BFD_THREAD_COMM_DATA, e);
        ov_lspoam_broadcast_frame(frame, (uint16_t)length);
    }
    ov_lspoam_unlock(&p->router_lock);
    return -1;
}

/* 1 when the master thread's router table knows the router (workers ask
 * before they create a generic router for an interface). */
int ov_lspoam_port_knows_router(uint32_t id);
int ov_lspoam_port_knows_router(uint32_t id)
{
    struct ov_lspoam_port *p = ov_lspoam_port_current();
    if (!p)
        return 0;
    ov_lspoam_lock(&p->router_lock);
    int known = hash_lookup(p->routers, &id) != NULL;
    ov_lspoam_unlock(&p->router_lock);
    return known;
}

/* Where the router and interface ids of an interface-code message lie:
 * the library's requests and triggers after the requester, a CPF
 * learned-information request and a CPF set in their id paths, the plain
 * set at its start. */
static void iface_ids_at(uint8_t sub, int cpf, size_t payload_len, size_t *router, size_t *iface)
{
    if (sub == OV_LSPOAM_SUB_LEARNED || sub == OV_LSPOAM_SUB_TRIGGER) {
        if (cpf && sub == OV_LSPOAM_SUB_LEARNED && payload_len != OV_LSPOAM_LI_REQ_LEN) {
            *router = OV_LSPOAM_OBJ_IDS + OV_LSPOAM_IFC_PATH_ROUTER;
            *iface = OV_LSPOAM_OBJ_IDS + OV_LSPOAM_IFC_PATH_IFACE;
        } else {
            *router = OV_LSPOAM_REQ_ROUTER;
            *iface = OV_LSPOAM_REQ_IFACE;
        }
    } else if (cpf && payload_len >= OV_LSPOAM_IF_CPF_MIN) {
        *router = OV_LSPOAM_IFC_PATH + OV_LSPOAM_IFC_PATH_ROUTER;
        *iface = OV_LSPOAM_IFC_PATH + OV_LSPOAM_IFC_PATH_IFACE;
    } else {
        *router = OV_LSPOAM_IFP_ROUTER;
        *iface = OV_LSPOAM_IFP_IFACE;
    }
}

int ov_lspoam_frame_select_thread(void *frame, int length)
{
    struct ov_rd f;
    ov_rd_init(&f, frame, length > 0 ? (size_t)length : 0);
    const uint8_t code = ov_rd_u8_at(&f, OV_MSG_OFF_CODE), sub = ov_rd_u8_at(&f, OV_MSG_OFF_SUBCODE);
    ov_rd_seek(&f, OV_MSG_OFF_PAYLOAD);
    if (!ov_rd_ok(&f))
        return -1;
    struct ov_rd pl = ov_rd_sub(&f, ov_rd_left(&f));
    const size_t payload_len = pl.size;
    int workers = ov_lspoam_workers();
    if (workers <= 0)
        return 0;
    if (code == OV_LSPOAM_CODE_ROUTER) {
        /* Router messages the master thread handles itself get no reply
         * with workers; short ones are answered on the master thread. */
        if (sub == OV_LSPOAM_SUB_SET && payload_len >= OV_LSPOAM_ROUTER_SET_LEN)
            return master_router_enable(ov_rd_u32_at(&pl, OV_LSPOAM_RTR_ROUTER), ov_rd_u32_at(&pl, OV_LSPOAM_RTR_VALUE));
        if (sub == OV_LSPOAM_SUB_UNSET && payload_len >= OV_LSPOAM_ROUTER_UNSET_LEN)
            return master_router_disable(ov_rd_u32_at(&pl, OV_LSPOAM_RTR_ROUTER), frame, length);
        return 0;
    }
    if (code == OV_LSPOAM_CODE_IFACE) {
        size_t at_router, at_iface;
        iface_ids_at(sub, ov_lspoam_cpf_mode(), payload_len, &at_router, &at_iface);
        /* A message too short to name them goes by router 0, interface 0. */
        struct ov_rd ids = pl;
        uint32_t a = ov_rd_u32_at(&ids, at_router);
        ids = pl;
        uint32_t b = ov_rd_u32_at(&ids, at_iface);
        return (int)ov_lspoam_select_thread(a, b);
    }
    if (code == OV_LSPOAM_CODE_SBFD_RESPONDER || code == OV_LSPOAM_CODE_SBFD_INITIATOR) {
        /* The responder and the initiators belong to the OAM interface, so
         * the message goes to the worker that owns it: words 2 and 4 of the
         * id path are router and interface, in either mode and whatever the
         * sub-code (the initiator handler takes every sub-code). */
        uint32_t k = ov_rd_u32_at(&pl, OV_LSPOAM_SBFD_PATH + OV_LSPOAM_SBFD_PATH_ROUTER) +
                     ov_rd_u32_at(&pl, OV_LSPOAM_SBFD_PATH + OV_LSPOAM_SBFD_PATH_IFACE);
        if (!ov_rd_ok(&pl))
            k = 0;
        return (int)((k + ov_port_get()) % (uint32_t)workers + 1);
    }
    return 0;
}

/* ---- router messages ---------------------------------------------------- */

/* The payload of a received frame as a bounded reader: the bytes carried. */
static struct ov_rd payload_of(struct ov_lib_frame *ctx)
{
    struct ov_rd r;
    ov_rd_init(&r, ctx->payload, ov_lspoam_payload_length(ctx));
    return r;
}

static int router_enable(struct ov_lib_frame *ctx)
{
    struct ov_rd m = payload_of(ctx);
    uint32_t id = ov_rd_u32_at(&m, OV_LSPOAM_RTR_ROUTER);
    int created = 0;
    struct ov_gen_router *r = ov_gen_router_get(id, &created, ov_lspoam_bfd_router_new, ov_lspoam_bfd_router_free);
    if (!r)
        return OV_LSPOAM_RC_UNKNOWN_ROUTER;
    ov_lspoam_logf(6, LSPOAM_TRC_ANY, "Router %u Enabled\n", id);
    ov_bfd_es_router_enable_answer(id);
    if (!created)
        return OV_LSPOAM_RC_ROUTER_EXISTS;
    struct ov_bfd_router *br = r->user;
    if (br)
        br->value = ov_rd_u32_at(&m, OV_LSPOAM_RTR_VALUE);
    ov_lspoam_stat_add(LSPOAM_STAT_ROUTERS_CONFIGURED, 1);
    return OV_LSPOAM_RC_DONE;
}

static int router_disable(struct ov_lib_frame *ctx)
{
    struct ov_rd m = payload_of(ctx);
    uint32_t id = ov_rd_u32_at(&m, OV_LSPOAM_RTR_ROUTER);
    if (!ov_gen_router_get(id, NULL, NULL, NULL) || !ov_gen_router_delete(id))
        return OV_LSPOAM_RC_UNKNOWN_ROUTER;
    ov_lspoam_logf(6, LSPOAM_TRC_ANY, "Router %u Disabled\n", id);
    return OV_LSPOAM_RC_DONE;
}

int ov_lspoam_router_msg_handler(struct ov_lib_frame *ctx, uint8_t subcode)
{
    uint16_t len = ov_lspoam_payload_length(ctx);
    int workers = ov_lspoam_workers() > 0;
    switch (subcode) {
    case OV_LSPOAM_SUB_SET:
        if (workers && len >= OV_LSPOAM_ROUTER_SET_LEN) {
            /* The master thread has enabled it. */
            ov_lib_frame_free(ctx);
            return 0;
        }
        if (len < OV_LSPOAM_ROUTER_SET_LEN)
            return ov_lib_reply(ctx, OV_LSPOAM_RC_SHORT, OV_LIB_REPLY_PRIORITY);
        return ov_lib_reply(ctx, (uint8_t)router_enable(ctx), OV_LIB_REPLY_PRIORITY);
    case OV_LSPOAM_SUB_UNSET: {
        if (len < OV_LSPOAM_ROUTER_UNSET_LEN)
            return ov_lib_reply(ctx, OV_LSPOAM_RC_SHORT, OV_LIB_REPLY_PRIORITY);
        int rc = router_disable(ctx);
        /* With workers each worker gets a copy of the master thread's
         * disable: one answer per frame is enough, and the master thread
         * gave none, so the copies stay silent like the enable. */
        if (workers) {
            ov_lib_frame_free(ctx);
            return 0;
        }
        return ov_lib_reply(ctx, (uint8_t)rc, OV_LIB_REPLY_PRIORITY);
    }
    default:
        return ov_lib_reply(ctx, OV_LSPOAM_RC_BAD_SUBCODE, OV_LIB_REPLY_PRIORITY);
    }
}

/* ---- echo settings ------------------------------------------------------ */

void ov_lspoam_ping_cfg_default(struct ov_lspoam_ping_config *cfg)
{
    cfg->dest = 0;
    cfg->pad_len = 2;
    cfg->vendor = 0xDEADBEEF;
    cfg->timeout_ms = 2000;
    cfg->interval_ms = 10000;
    cfg->reply_mode = LSPOAM_REPLY_ACH;
    cfg->validate_fec = 1;
    cfg->include_pad = 1;
    cfg->drop_pad_in_reply = 0;
    cfg->periodic = 1;
    cfg->include_vendor = 1;
}

void ov_lspoam_ping_cfg_from_iface_msg(struct ov_lspoam_ping_config *cfg, const uint8_t *plain)
{
    struct ov_rd m;
    ov_rd_init(&m, plain, OV_LSPOAM_IF_PLAIN_LEN);
    uint8_t flags = ov_rd_u8_at(&m, OV_LSPOAM_IFP_FLAGS);
    cfg->dest = ov_rd_u32_at(&m, OV_LSPOAM_IFP_DEST);
    cfg->pad_len = ov_rd_u32_at(&m, OV_LSPOAM_IFP_PAD_LEN);
    cfg->vendor = ov_rd_u32_at(&m, OV_LSPOAM_IFP_VENDOR);
    cfg->timeout_ms = ov_rd_u32_at(&m, OV_LSPOAM_IFP_TIMEOUT);
    cfg->interval_ms = ov_rd_u32_at(&m, OV_LSPOAM_IFP_INTERVAL);
    switch (ov_rd_u8_at(&m, OV_LSPOAM_IFP_REPLY_MODE)) {
    case OV_LSPOAM_IF_REPLY_ACH:
        cfg->reply_mode = LSPOAM_REPLY_ACH;
        break;
    case OV_LSPOAM_IF_REPLY_NONE:
        cfg->reply_mode = LSPOAM_REPLY_NONE;
        break;
    case OV_LSPOAM_IF_REPLY_UDP:
        cfg->reply_mode = LSPOAM_REPLY_UDP;
        break;
    case OV_LSPOAM_IF_REPLY_UDP_RA:
        cfg->reply_mode = LSPOAM_REPLY_UDP_RA;
        break;
    default:
        break;
    }
    cfg->periodic = (flags & OV_LSPOAM_ECHO_PERIODIC) != 0;
    cfg->validate_fec = (flags & OV_LSPOAM_ECHO_VALIDATE_FEC) != 0;
    cfg->include_pad = (flags & OV_LSPOAM_ECHO_PAD) != 0;
    cfg->include_vendor = (flags & OV_LSPOAM_ECHO_VENDOR) != 0;
    cfg->include_dsmap = (flags & OV_LSPOAM_ECHO_DSMAP) != 0;
    cfg->ds_flag_i = (flags & OV_LSPOAM_ECHO_DS_I) != 0;
    cfg->ds_flag_n = (flags & OV_LSPOAM_ECHO_DS_N) != 0;
    cfg->drop_pad_in_reply = (ov_rd_u8_at(&m, OV_LSPOAM_IFP_FLAGS2) & OV_LSPOAM_IF_PAD_DROP) != 0;
    cfg->ds_addr_type = ov_rd_u8_at(&m, OV_LSPOAM_IFP_DS_TYPE);
    cfg->ds_if_addr = ov_rd_u32_at(&m, OV_LSPOAM_IFP_DS_IFADDR);
    cfg->ds_ip = ov_rd_u32_at(&m, OV_LSPOAM_IFP_DS_IP);
    ov_lspoam_ping_cfg_dump(cfg);
}

static const char *yes_no(int v) { return v ? "Yes" : "No"; }

void ov_lspoam_ping_cfg_dump(const struct ov_lspoam_ping_config *cfg)
{
    if (!ov_lspoam_trace_on(8, LSPOAM_TRC_ANY))
        return;
    ov_lspoam_logf(8, LSPOAM_TRC_ANY,
                   "Current LSP Ping configurations: Periodic?: %s, Reply Via VCCV?: %s, Validate-FEC?: %s, Dest "
                   "IP address: %u, Include Pad TLV in req?: %s, Pad TLV Length: %u, Drop Pad TLV in Reply? %s, "
                   "Include Ven TLV? %s, Ven TLV Val: %u, Echo Response T/O: %u(ms), Echo Request Interval: "
                   "%u(ms)\n",
                   yes_no(cfg->periodic), yes_no(cfg->reply_mode == LSPOAM_REPLY_ACH),
                   yes_no(cfg->validate_fec), cfg->dest, yes_no(cfg->include_pad), cfg->pad_len,
                   yes_no(cfg->drop_pad_in_reply), yes_no(cfg->include_vendor), cfg->vendor, cfg->timeout_ms,
                   cfg->interval_ms);
}

/* ---- interface messages -------------------------------------------------- */

/* The largest identifier count a CPF set can carry in one frame. */
#define CPF_MAX_IDS 16000u

/* The CPF form's reply modes are the RFC's; the plain form's are the
 * library's own numbering. */
static uint8_t plain_reply_mode(uint32_t cpf)
{
    switch (cpf) {
    case MPLS_ECHO_REPLY_NONE:
        return OV_LSPOAM_IF_REPLY_NONE;
    case MPLS_ECHO_REPLY_UDP:
        return OV_LSPOAM_IF_REPLY_UDP;
    case MPLS_ECHO_REPLY_UDP_RA:
        return OV_LSPOAM_IF_REPLY_UDP_RA;
    case MPLS_ECHO_REPLY_CONTROL_CHANNEL:
        return OV_LSPOAM_IF_REPLY_ACH;
    default:
        return 0;
    }
}

int ov_lspoam_cpf_to_plain(const uint8_t *cpf, uint32_t length, uint8_t plain[OV_LSPOAM_IF_PLAIN_LEN])
{
    memset(plain, 0, OV_LSPOAM_IF_PLAIN_LEN);
    struct ov_rd m;
    ov_rd_init(&m, cpf, length);
    struct ov_wr w;
    ov_wr_init(&w, plain, OV_LSPOAM_IF_PLAIN_LEN);
    ov_rd_bytes_at(&m, OV_LSPOAM_IFC_NAME, plain + OV_LSPOAM_IFP_NAME, LSPOAM_NAME_SIZE);
    ov_rd_bytes_at(&m, OV_LSPOAM_IFC_CON_NAME, plain + OV_LSPOAM_IFP_CON_NAME, LSPOAM_NAME_SIZE);
    plain[OV_LSPOAM_IFP_NAME + LSPOAM_NAME_SIZE - 1] = 0;
    plain[OV_LSPOAM_IFP_CON_NAME + LSPOAM_NAME_SIZE - 1] = 0;
    ov_wr_u32_at(&w, OV_LSPOAM_IFP_INDEX, ov_rd_u32_at(&m, OV_LSPOAM_IFC_INDEX));
    uint32_t n = ov_rd_u32_at(&m, OV_LSPOAM_IFC_PATH_COUNT);
    if (!ov_rd_ok(&m) || n > CPF_MAX_IDS)
        return -1;
    /* The id path, then the connection and the settings, all there. */
    ov_rd_seek(&m, OV_LSPOAM_IFC_PATH);
    struct ov_rd ids = ov_rd_sub(&m, 4 * (size_t)n);
    struct ov_rd at = ov_rd_sub(&m, OV_LSPOAM_IFC_SETTINGS);
    struct ov_rd s = ov_rd_sub(&m, OV_LSPOAM_IFS_LEN);
    if (!ov_rd_ok(&m))
        return -1;
    if (n == 5) {
        ov_wr_u32_at(&w, OV_LSPOAM_IFP_ROUTER, ov_rd_u32_at(&ids, OV_LSPOAM_IFC_PATH_ROUTER));
        ov_wr_u32_at(&w, OV_LSPOAM_IFP_IFACE, ov_rd_u32_at(&ids, OV_LSPOAM_IFC_PATH_IFACE));
    }
    ov_wr_u32_at(&w, OV_LSPOAM_IFP_GATEWAY, ov_rd_u32_at(&at, OV_LSPOAM_IFC_GATEWAY));
    ov_wr_u32_at(&w, OV_LSPOAM_IFP_CON_INDEX, ov_rd_u32_at(&at, OV_LSPOAM_IFC_CON_INDEX));
    ov_wr_u8_at(&w, OV_LSPOAM_IFP_KIND, ov_rd_u8_at(&at, OV_LSPOAM_IFC_KIND));
    /* The CPF form numbers CC 0 Router Alert, 1 PW-ACH; the plain form is
     * the library's, which numbers them the other way round. */
    uint32_t cc = ov_rd_u32_at(&s, OV_LSPOAM_IFS_CC), cv = ov_rd_u32_at(&s, OV_LSPOAM_IFS_CV);
    ov_wr_u8_at(&w, OV_LSPOAM_IFP_CC, cc ? OV_LSPOAM_MSG_CC_PWACH : OV_LSPOAM_MSG_CC_RA);
    ov_wr_u8_at(&w, OV_LSPOAM_IFP_CV, (cv && cc) ? OV_LSPOAM_MSG_CV_PWACH : OV_LSPOAM_MSG_CV_IPUDP);
    static const struct {
        uint8_t at, flag;
    } switches[] = {{OV_LSPOAM_IFS_PERIODIC, OV_LSPOAM_ECHO_PERIODIC}, {OV_LSPOAM_IFS_VALIDATE, OV_LSPOAM_ECHO_VALIDATE_FEC},
                    {OV_LSPOAM_IFS_PAD, OV_LSPOAM_ECHO_PAD},           {OV_LSPOAM_IFS_VENDOR_ON, OV_LSPOAM_ECHO_VENDOR},
                    {OV_LSPOAM_IFS_DSMAP, OV_LSPOAM_ECHO_DSMAP},       {OV_LSPOAM_IFS_DS_I, OV_LSPOAM_ECHO_DS_I},
                    {OV_LSPOAM_IFS_DS_N, OV_LSPOAM_ECHO_DS_N}};
    uint8_t flags = 0;
    for (size_t i = 0; i < sizeof switches / sizeof switches[0]; i++)
        if (ov_rd_u8_at(&s, switches[i].at))
            flags |= switches[i].flag;
    ov_wr_u8_at(&w, OV_LSPOAM_IFP_FLAGS, flags);
    ov_wr_u8_at(&w, OV_LSPOAM_IFP_REPLY_MODE, plain_reply_mode(ov_rd_u32_at(&s, OV_LSPOAM_IFS_REPLY)));
    ov_wr_u32_at(&w, OV_LSPOAM_IFP_DEST, ov_rd_u32_at(&s, OV_LSPOAM_IFS_DEST));
    ov_wr_u32_at(&w, OV_LSPOAM_IFP_PAD_LEN, ov_rd_u32_at(&s, OV_LSPOAM_IFS_PAD_LEN));
    ov_wr_u8_at(&w, OV_LSPOAM_IFP_FLAGS2, (uint8_t)ov_rd_u32_at(&s, OV_LSPOAM_IFS_FLAGS2));
    ov_wr_u32_at(&w, OV_LSPOAM_IFP_VENDOR, ov_rd_u32_at(&s, OV_LSPOAM_IFS_VENDOR));
    ov_wr_u32_at(&w, OV_LSPOAM_IFP_TIMEOUT, ov_rd_u32_at(&s, OV_LSPOAM_IFS_TIMEOUT));
    ov_wr_u32_at(&w, OV_LSPOAM_IFP_INTERVAL, ov_rd_u32_at(&s, OV_LSPOAM_IFS_INTERVAL));
    uint32_t ds_type = ov_rd_u32_at(&s, OV_LSPOAM_IFS_DS_TYPE);
    ov_wr_u8_at(&w, OV_LSPOAM_IFP_DS_TYPE, (uint8_t)ds_type);
    ov_wr_u32_at(&w, OV_LSPOAM_IFP_DS_IP, ov_rd_u32_at(&s, OV_LSPOAM_IFS_DS_IP));
    if (ds_type == MPLS_ECHO_ADDR_IPV4_UNNUMBERED)
        ov_wr_u32_at(&w, OV_LSPOAM_IFP_DS_IFADDR, ov_rd_u32_at(&s, OV_LSPOAM_IFS_DS_UNNUM));
    else if (ds_type == MPLS_ECHO_ADDR_IPV4_NUMBERED)
        ov_wr_u32_at(&w, OV_LSPOAM_IFP_DS_IFADDR, ov_rd_u32_at(&s, OV_LSPOAM_IFS_DS_NUM));
    ov_rd_bytes_at(&s, OV_LSPOAM_IFS_BFD, plain + OV_LSPOAM_IFP_BFD_TX, OV_LSPOAM_IF_BFD_LEN);
    return ov_rd_ok(&s) && ov_wr_ok(&w) ? 0 : -1;
}

int ov_lspoam_iface_msg_handler(struct ov_lib_frame *ctx, uint8_t subcode)
{
    uint16_t len = ov_lspoam_payload_length(ctx);
    switch (subcode) {
    case OV_LSPOAM_SUB_SET: {
        if (len < OV_LSPOAM_IF_SET_STATED)
            return ov_lib_reply(ctx, OV_LSPOAM_RC_SHORT, OV_LIB_REPLY_PRIORITY);
        uint8_t plain[OV_LSPOAM_IF_PLAIN_LEN];
        if (ov_lspoam_cpf_mode() && len >= OV_LSPOAM_IF_CPF_MIN) {
            if (ov_lspoam_cpf_to_plain(ctx->payload, len, plain) < 0)
                return ov_lib_reply(ctx, OV_LSPOAM_RC_SHORT, OV_LIB_REPLY_PRIORITY);
        } else {
            /* A set shorter than the whole form reads its missing fields
             * as 0. */
            memset(plain, 0, sizeof plain);
            memcpy(plain, ctx->payload, len < sizeof plain ? len : sizeof plain);
        }
        plain[OV_LSPOAM_IFP_NAME + LSPOAM_NAME_SIZE - 1] = 0;
        plain[OV_LSPOAM_IFP_CON_NAME + LSPOAM_NAME_SIZE - 1] = 0;
        int rc = ov_bfd_iface_set(ctx, plain);
        if (rc < 0)
            return 0; /* held until NSM reports the interface */
        return ov_lib_reply(ctx, (uint8_t)rc, OV_LIB_REPLY_PRIORITY);
    }
    case OV_LSPOAM_SUB_UNSET:
        if (len < OV_LSPOAM_IF_UNSET_LEN)
            return ov_lib_reply(ctx, OV_LSPOAM_RC_SHORT, OV_LIB_REPLY_PRIORITY);
        ov_bfd_iface_unset(ctx->payload);
        return ov_lib_reply(ctx, OV_LSPOAM_RC_DONE, OV_LIB_REPLY_PRIORITY);
    case OV_LSPOAM_SUB_LEARNED: {
        /* The reports are the answer; a request that cannot be read is
         * answered with its return code. */
        int rc = ov_lspoam_cpf_mode() ? ov_lspoam_learned_info_send(ctx->payload, len, ctx->msg_hdr)
                                      : ov_lspoam_send_iface_learned_info(ctx->payload, len, ctx->msg_hdr);
        if (rc == OV_LSPOAM_RC_SHORT || rc == OV_LSPOAM_RC_BAD_SUBCODE)
            return ov_lib_reply(ctx, (uint8_t)rc, OV_LIB_REPLY_PRIORITY);
        ov_lib_frame_free(ctx);
        return 0;
    }
    case OV_LSPOAM_SUB_TRIGGER: {
        int rc = ov_lspoam_handle_learned_info_trigger(ctx->payload, len, ctx->msg_hdr);
        ctx->msg_hdr->subcode = OV_LSPOAM_SUB_TRIGGER_ACK;
        return ov_lib_reply(ctx, (uint8_t)rc, OV_LIB_REPLY_PRIORITY);
    }
    default:
        return ov_lib_reply(ctx, OV_LSPOAM_RC_BAD_SUBCODE, OV_LIB_REPLY_PRIORITY);
    }
}
