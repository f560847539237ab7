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
    handlers[LSPOAM_CODE_ROUTER] = ov_lspoam_router_msg_handler;
    handlers[LSPOAM_CODE_IFACE] = ov_lspoam_iface_msg_handler;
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
    return total > 12 ? (uint16_t)(total - 12) : 0;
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
    if (size < 12) {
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

int ov_lspoam_frame_select_thread(void *frame, int length)
{
    const uint8_t *f = frame;
    if (length < 12)
        return -1;
    uint32_t payload_len = (uint32_t)length - 12;
    const uint8_t *pl = f + 12;
    uint8_t code = f[6], sub = f[7];
    int workers = ov_lspoam_workers();
    if (workers <= 0)
        return 0;
    if (code == LSPOAM_CODE_ROUTER) {
        /* Router messages the master thread handles itself get no reply
         * with workers; short ones are answered on the master thread. */
        if (sub == LSPOAM_SUB_SET && payload_len >= 8)
            return master_router_enable(ov_get32(pl), ov_get32(pl + 4));
        if (sub == LSPOAM_SUB_UNSET && payload_len >= 4)
            return master_router_disable(ov_get32(pl), f, length);
        return 0;
    }
    if (code == LSPOAM_CODE_IFACE) {
        int cpf = ov_lspoam_cpf_mode();
        uint32_t oa, ob;
        if (sub == LSPOAM_SUB_LEARNED || sub == LSPOAM_SUB_TRIGGER) {
            /* Triggers, and the library's learned-information request,
             * carry router and interface at 132 and 136 in every mode;
             * only a CPF learned-information request has its id path. */
            int id_path = cpf && sub == LSPOAM_SUB_LEARNED && payload_len != LSPOAM_LI_REQ_MIN;
            oa = id_path ? 28 : 132;
            ob = id_path ? 36 : 136;
        } else if (cpf && payload_len >= LSPOAM_IF_CPF_MIN) {
            oa = 284;
            ob = 292;
        } else {
            oa = IFP_ROUTER;
            ob = IFP_IFACE;
        }
        uint32_t a = oa + 4 <= payload_len ? ov_get32(pl + oa) : 0;
        uint32_t b = ob + 4 <= payload_len ? ov_get32(pl + ob) : 0;
        return (int)ov_lspoam_select_thread(a, b);
    }
    if (code == LSPOAM_CODE_SBFD_RESPONDER || code == LSPOAM_CODE_SBFD_INITIATOR) {
        /* The responder and the initiators belong to the OAM interface, so
         * the message goes to the worker that owns it: words 2 and 4 of the
         * id path are router and interface, in either mode and whatever the
         * sub-code (the initiator handler takes every sub-code). */
        uint32_t k = 0;
        if (payload_len >= 24)
            k = ov_get32(pl + 12) + ov_get32(pl + 20);
        return (int)((k + ov_port_get()) % (uint32_t)workers + 1);
    }
    return 0;
}

/* ---- router messages ---------------------------------------------------- */

static int router_enable(struct ov_lib_frame *ctx)
{
    uint32_t id = ov_get32(ctx->payload);
    int created = 0;
    struct ov_gen_router *r = ov_gen_router_get(id, &created, ov_lspoam_bfd_router_new, ov_lspoam_bfd_router_free);
    if (!r)
        return LSPOAM_RC_UNKNOWN_ROUTER;
    ov_lspoam_logf(6, LSPOAM_TRC_ANY, "Router %u Enabled\n", id);
    ov_bfd_es_router_enable_answer(id);
    if (!created)
        return LSPOAM_RC_ROUTER_EXISTS;
    struct ov_bfd_router *br = r->user;
    if (br)
        br->value = ov_get32(ctx->payload + 4);
    ov_lspoam_stat_add(LSPOAM_STAT_ROUTERS_CONFIGURED, 1);
    return LSPOAM_RC_DONE;
}

static int router_disable(struct ov_lib_frame *ctx)
{
    uint32_t id = ov_get32(ctx->payload);
    if (!ov_gen_router_get(id, NULL, NULL, NULL) || !ov_gen_router_delete(id))
        return LSPOAM_RC_UNKNOWN_ROUTER;
    ov_lspoam_logf(6, LSPOAM_TRC_ANY, "Router %u Disabled\n", id);
    return LSPOAM_RC_DONE;
}

int ov_lspoam_router_msg_handler(struct ov_lib_frame *ctx, uint8_t subcode)
{
    uint16_t len = ov_lspoam_payload_length(ctx);
    int workers = ov_lspoam_workers() > 0;
    switch (subcode) {
    case LSPOAM_SUB_SET:
        if (workers && len >= 8) {
            /* The master thread has enabled it. */
            ov_lib_frame_free(ctx);
            return 0;
        }
        if (len < 8)
            return ov_lib_reply(ctx, LSPOAM_RC_SHORT, OV_LIB_REPLY_PRIORITY);
        return ov_lib_reply(ctx, (uint8_t)router_enable(ctx), OV_LIB_REPLY_PRIORITY);
    case LSPOAM_SUB_UNSET: {
        if (len < 4)
            return ov_lib_reply(ctx, LSPOAM_RC_SHORT, OV_LIB_REPLY_PRIORITY);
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
        return ov_lib_reply(ctx, LSPOAM_RC_BAD_SUBCODE, OV_LIB_REPLY_PRIORITY);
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
    uint8_t flags = plain[IFP_FLAGS];
    cfg->dest = ov_get32(plain + IFP_DEST);
    cfg->pad_len = ov_get32(plain + IFP_PAD_LEN);
    cfg->vendor = ov_get32(plain + IFP_VENDOR);
    cfg->timeout_ms = ov_get32(plain + IFP_TIMEOUT);
    cfg->interval_ms = ov_get32(plain + IFP_INTERVAL);
    switch (plain[IFP_REPLY_MODE]) {
    case 1:
        cfg->reply_mode = LSPOAM_REPLY_ACH;
        break;
    case 2:
        cfg->reply_mode = LSPOAM_REPLY_NONE;
        break;
    case 3:
        cfg->reply_mode = LSPOAM_REPLY_UDP;
        break;
    case 4:
        cfg->reply_mode = LSPOAM_REPLY_UDP_RA;
        break;
    default:
        break;
    }
    cfg->periodic = (flags & LSPOAM_ECHO_PERIODIC) != 0;
    cfg->validate_fec = (flags & LSPOAM_ECHO_VALIDATE_FEC) != 0;
    cfg->include_pad = (flags & LSPOAM_ECHO_PAD) != 0;
    cfg->include_vendor = (flags & LSPOAM_ECHO_VENDOR) != 0;
    cfg->include_dsmap = (flags & LSPOAM_ECHO_DSMAP) != 0;
    cfg->ds_flag_i = (flags & LSPOAM_ECHO_DS_I) != 0;
    cfg->ds_flag_n = (flags & LSPOAM_ECHO_DS_N) != 0;
    cfg->drop_pad_in_reply = (plain[IFP_FLAGS2] & 0x02) != 0;
    cfg->ds_addr_type = plain[IFP_DS_TYPE];
    cfg->ds_if_addr = ov_get32(plain + IFP_DS_IFADDR);
    cfg->ds_ip = ov_get32(plain + IFP_DS_IP);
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

/* CPF settings record (83 bytes) offsets. */
enum { CPF_CC = 0, CPF_CV = 4, CPF_PERIODIC = 8, CPF_REPLY = 9, CPF_VALIDATE = 13, CPF_DEST = 14, CPF_PAD = 18,
       CPF_PAD_LEN = 19, CPF_FLAGS2 = 23, CPF_VENDOR_ON = 27, CPF_VENDOR = 28, CPF_TIMEOUT = 32,
       CPF_INTERVAL = 36, CPF_DSMAP = 40, CPF_DS_I = 41, CPF_DS_N = 42, CPF_DS_TYPE = 43, CPF_DS_IP = 47,
       CPF_DS_UNNUM = 51, CPF_DS_NUM = 55, CPF_BFD = 59, CPF_SETTINGS_SIZE = 83 };

/* The largest identifier count a CPF set can carry in one frame. */
#define CPF_MAX_IDS 16000u

int ov_lspoam_cpf_to_plain(const uint8_t *cpf, uint32_t length, uint8_t plain[LSPOAM_IF_PLAIN_SIZE])
{
    memset(plain, 0, LSPOAM_IF_PLAIN_SIZE);
    if (length < 276)
        return -1;
    memcpy(plain + IFP_NAME, cpf + 4, LSPOAM_NAME_SIZE);
    memcpy(plain + IFP_CON_NAME, cpf + 136, LSPOAM_NAME_SIZE);
    plain[IFP_NAME + LSPOAM_NAME_SIZE - 1] = 0;
    plain[IFP_CON_NAME + LSPOAM_NAME_SIZE - 1] = 0;
    memcpy(plain + IFP_INDEX, cpf + 268, 4);
    uint32_t n = ov_get32(cpf + 272);
    if (n > CPF_MAX_IDS || 276 + 4 * n + 10 + CPF_SETTINGS_SIZE > length)
        return -1;
    const uint8_t *ids = cpf + 276;
    if (n == 5) {
        memcpy(plain + IFP_ROUTER, ids + 8, 4);
        memcpy(plain + IFP_IFACE, ids + 16, 4);
    }
    const uint8_t *at = ids + 4 * n;
    memcpy(plain + IFP_GATEWAY, at, 4);
    memcpy(plain + IFP_CON_INDEX, at + 4, 4);
    plain[IFP_KIND] = at[8];
    const uint8_t *s = at + 10;
    /* The CPF form numbers CC 0 Router Alert, 1 PW-ACH; the plain form is
     * the library's, which numbers them the other way round. */
    uint32_t cc = ov_get32(s + CPF_CC), cv = ov_get32(s + CPF_CV);
    plain[IFP_CC] = cc ? LSPOAM_MSG_CC_PWACH : LSPOAM_MSG_CC_RA;
    plain[IFP_CV] = (cv && cc) ? LSPOAM_CV_PWACH : LSPOAM_CV_IPUDP;
    uint8_t flags = 0;
    if (s[CPF_PERIODIC])
        flags |= LSPOAM_ECHO_PERIODIC;
    if (s[CPF_VALIDATE])
        flags |= LSPOAM_ECHO_VALIDATE_FEC;
    if (s[CPF_PAD])
        flags |= LSPOAM_ECHO_PAD;
    if (s[CPF_VENDOR_ON])
        flags |= LSPOAM_ECHO_VENDOR;
    if (s[CPF_DSMAP])
        flags |= LSPOAM_ECHO_DSMAP;
    if (s[CPF_DS_I])
        flags |= LSPOAM_ECHO_DS_I;
    if (s[CPF_DS_N])
        flags |= LSPOAM_ECHO_DS_N;
    plain[IFP_FLAGS] = flags;
    switch (ov_get32(s + CPF_REPLY)) {
    case 1:
        plain[IFP_REPLY_MODE] = 2;
        break;
    case 2:
        plain[IFP_REPLY_MODE] = 3;
        break;
    case 3:
        plain[IFP_REPLY_MODE] = 4;
        break;
    case 4:
        plain[IFP_REPLY_MODE] = 1;
        break;
    default:
        break;
    }
    memcpy(plain + IFP_DEST, s + CPF_DEST, 4);
    memcpy(plain + IFP_PAD_LEN, s + CPF_PAD_LEN, 4);
    plain[IFP_FLAGS2] = s[CPF_FLAGS2 + 3];
    memcpy(plain + IFP_VENDOR, s + CPF_VENDOR, 4);
    memcpy(plain + IFP_TIMEOUT, s + CPF_TIMEOUT, 4);
    memcpy(plain + IFP_INTERVAL, s + CPF_INTERVAL, 4);
    uint32_t ds_type = ov_get32(s + CPF_DS_TYPE);
    plain[IFP_DS_TYPE] = (uint8_t)ds_type;
    memcpy(plain + IFP_DS_IP, s + CPF_DS_IP, 4);
    if (ds_type == 2)
        memcpy(plain + IFP_DS_IFADDR, s + CPF_DS_UNNUM, 4);
    else if (ds_type == 1)
        memcpy(plain + IFP_DS_IFADDR, s + CPF_DS_NUM, 4);
    memcpy(plain + IFP_BFD_TX, s + CPF_BFD, 24);
    return 0;
}

int ov_lspoam_iface_msg_handler(struct ov_lib_frame *ctx, uint8_t subcode)
{
    uint16_t len = ov_lspoam_payload_length(ctx);
    switch (subcode) {
    case LSPOAM_SUB_SET: {
        if (len < LSPOAM_IF_MIN)
            return ov_lib_reply(ctx, LSPOAM_RC_SHORT, OV_LIB_REPLY_PRIORITY);
        uint8_t plain[LSPOAM_IF_PLAIN_SIZE];
        if (ov_lspoam_cpf_mode() && len >= LSPOAM_IF_CPF_MIN) {
            if (ov_lspoam_cpf_to_plain(ctx->payload, len, plain) < 0)
                return ov_lib_reply(ctx, LSPOAM_RC_SHORT, OV_LIB_REPLY_PRIORITY);
        } else {
            /* A set shorter than the whole form reads its missing fields
             * as 0. */
            memset(plain, 0, sizeof plain);
            memcpy(plain, ctx->payload, len < sizeof plain ? len : sizeof plain);
        }
        plain[IFP_NAME + LSPOAM_NAME_SIZE - 1] = 0;
        plain[IFP_CON_NAME + LSPOAM_NAME_SIZE - 1] = 0;
        int rc = ov_bfd_iface_set(ctx, plain);
        if (rc < 0)
            return 0; /* held until NSM reports the interface */
        return ov_lib_reply(ctx, (uint8_t)rc, OV_LIB_REPLY_PRIORITY);
    }
    case LSPOAM_SUB_UNSET:
        if (len < 8)
            return ov_lib_reply(ctx, LSPOAM_RC_SHORT, OV_LIB_REPLY_PRIORITY);
        ov_bfd_iface_unset(ctx->payload);
        return ov_lib_reply(ctx, LSPOAM_RC_DONE, OV_LIB_REPLY_PRIORITY);
    case LSPOAM_SUB_LEARNED: {
        /* The reports are the answer; a request that cannot be read is
         * answered with its return code. */
        int rc = ov_lspoam_cpf_mode() ? ov_lspoam_learned_info_send(ctx->payload, len, ctx->msg_hdr)
                                      : ov_lspoam_send_iface_learned_info(ctx->payload, len, ctx->msg_hdr);
        if (rc == LSPOAM_RC_SHORT || rc == LSPOAM_RC_BAD_SUBCODE)
            return ov_lib_reply(ctx, (uint8_t)rc, OV_LIB_REPLY_PRIORITY);
        ov_lib_frame_free(ctx);
        return 0;
    }
    case LSPOAM_SUB_TRIGGER: {
        int rc = ov_lspoam_handle_learned_info_trigger(ctx->payload, len, ctx->msg_hdr);
        ctx->msg_hdr->subcode = 6;
        return ov_lib_reply(ctx, (uint8_t)rc, OV_LIB_REPLY_PRIORITY);
    }
    default:
        return ov_lib_reply(ctx, LSPOAM_RC_BAD_SUBCODE, OV_LIB_REPLY_PRIORITY);
    }
}
