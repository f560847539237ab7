/* Tunnels learned from NSM (message 44 add, 45 delete): the services of a
 * target FEC on an OAM interface, the negotiated pseudowire control
 * channel and connectivity verification (RFC 5085), and the start and stop
 * of the OAM functions the announcement asks for. */
#include <stdlib.h>
#include <string.h>

#include "ov_assert.h"
#include "ov_bytes.h"
#include "ov_lspoam.h"
#include "ov_wire_nsm.h"
#include "pal_memory.h"

#define LSPOAM_ASSERT_FILE "/shared/port/lspoam_assert_%d_%b_%G_%I_%M_%S_%P.txt"
#define NSM_ASSERT(cond) OV_ASSERT_TO(LSPOAM_ASSERT_FILE, cond, #cond)

/* The tunnel add and delete bodies: NSM_LSPA_* and NSM_LSPD_* of
 * ov_wire_nsm.h. */

static struct ov_lspoam_oam_hooks oam_hooks;

/* The table is copied by value, so the caller's structure need not outlive the call. NULL clears
   every hook, which is allowed at run time because each hook pointer is tested before it is called
   here; a start without its hook leaves the service slot as it was. */
void ov_lspoam_set_oam_hooks(const struct ov_lspoam_oam_hooks *hooks)
{
    if (hooks)
        oam_hooks = *hooks;
    else
        memset(&oam_hooks, 0, sizeof oam_hooks);
}

/* The pointer refers to the live static table, so a later set call changes what an earlier caller
   sees through it. */
const struct ov_lspoam_oam_hooks *ov_lspoam_get_oam_hooks(void) { return &oam_hooks; }

/* Relies on creator_ref holding the service record handed to the create call in the add path. A
   NULL tunnel gives NULL, so callers can pass fe->ingress or fe->egress without checking whether
   that direction exists. */
struct ov_lspoam_svc *ov_lspoam_service_of(struct ov_lspoam_configured_tunnel *ct)
{
    return ct ? ct->creator_ref : NULL;
}

const char *ov_lspoam_fec_text(const struct ov_lspoam_tunnel *t, char *buf, size_t size)
{
    ov_mpls_oam_fec_to_string(&t->fec, buf, size);
    return buf;
}

/* The tunnel record is shared by the ingress and egress services of one FEC and counted in refs.
   With both present refs is 2: the first free drops it to 1 and keeps the record, the second
   reaches 0 and releases it. The configured tunnel is not touched here, so callers destroy it
   themselves. */
void ov_lspoam_service_free(struct ov_lspoam_svc *svc)
{
    if (!svc)
        return;
    struct ov_lspoam_tunnel *t = svc->tunnel;
    /* A service may have no tunnel yet, hence the test. After this line the caller must not use
       any tunnel pointer it took from the service, as this may have been the last reference. */
    if (t && --t->refs <= 0)
        pal_mem_free(MTYPE_LSPOAM_TUNNEL_INFO, t);
    pal_mem_free(MTYPE_LSPOAM_SERVICE_INFO, svc);
}

static int is_egress(uint32_t kind) { return (kind & OV_LSPOAM_TUNNEL_EGRESS_BIT) != 0; }

/* The direction bit is masked off first, so a kind is accepted or refused alike for ingress and
   egress. For instance 512 and 512 with the egress bit both reach the same case, while 768 matches
   none and is refused. */
static int kind_known(uint32_t kind)
{
    switch (kind & ~OV_LSPOAM_TUNNEL_EGRESS_BIT) {
    case 256:
    case 512:
    case 1024:
    case 2048:
    case 4096:
        return 1;
    default:
        return 0;
    }
}

/* The target FEC of a message: a sub-TLV as on the wire, kept as the
 * core's record (ids and numbers in host order, addresses as sent) and
 * keyed by that record, as the formatters and the tunnel database read it. */
static int read_fec(struct ov_rd *at, uint32_t len, struct ov_mpls_oam_fec_tlv *fec, uint32_t words[9],
                    struct ov_lspoam_fec_key *key)
{
    /* Cleared in full because the value may be shorter than the record, and later steps read the
       record as a whole. */
    memset(fec, 0, sizeof *fec);
    /* The length covers the 4-byte sub-TLV header plus the value and must be a whole number of
       32-bit words, since the key is counted in words. The caller's words array holds 36 bytes, so
       OV_MPLS_OAM_FEC_MAX_SIZE must not grow past that without enlarging it. */
    if (len < 4 || len > OV_MPLS_OAM_FEC_MAX_SIZE || (len & 3))
        return -1;
    struct ov_rd v = ov_rd_sub(at, len);
    fec->type = ov_rd_u16(&v);
    fec->length = ov_rd_u16(&v);
    /* The inner length may be smaller than the space sent, which leaves room for padding: with len
       12 the value area is 8 bytes, so an inner length of 7 passes and 9 is refused. The whole
       area is copied, padding included. */
    if (!ov_rd_ok(&v) || fec->length > len - 4 || !ov_rd_bytes(&v, fec->value, len - 4))
        return -1;
    /* Must come before the copy into words: the key has to hold the converted record, and add and
       delete both build it here so that a delete finds what an add stored. */
    ov_mpls_oam_fec_flip_order(fec);
    memset(words, 0, 9 * sizeof *words);
    memcpy(words, fec, 4 + (len - 4));
    /* Counts the header word too: a len of 20 gives a size of 5. It follows len rather than the
       inner length, so padding bytes are part of the key. */
    key->size = len / 4;
    /* The key borrows the caller's array instead of owning a copy, so words must stay in scope for
       as long as the key is used. */
    key->fec = words;
    return 0;
}

static const char *side(uint32_t kind) { return is_egress(kind) ? "Egress" : "Ingress"; }

/* Builds a host prefix, /32 or /128. The tunnel's IPv6 flag, not the argument, decides how many
   bytes are read, so addr must offer 16 bytes when the flag is set and 4 otherwise. */
void ov_lspoam_tunnel_addr_prefix(const struct ov_lspoam_tunnel *t, const uint8_t *addr, struct ov_mpls_addr *out)
{
    /* Zeroing first keeps the bytes behind a 4-byte IPv4 address at a fixed value instead of stack
       content. */
    memset(out, 0, sizeof *out);
    if (t->flags & LSPOAM_TUN_IPV6) {
        out->family = OV_MPLS_AF_IPV6;
        out->prefixlen = 128;
        memcpy(out->addr, addr, 16);
    } else {
        out->family = OV_MPLS_AF_IPV4;
        out->prefixlen = 32;
        memcpy(out->addr, addr, 4);
    }
}

/* Negotiated CC and CV of an LDP pseudowire; -1 refuses the add (a value
 * outside the RFC 5085 bits that libprotoemu sends). */
static int negotiate_ldp(struct ov_bfd_iface *i, const char *text, uint32_t ccbits, uint32_t cvbits, uint8_t *cc,
                         uint8_t *cv, uint8_t *funcs)
{
    /* The whole value is compared, not single bits, so exactly one channel type may be set. 0x02
       selects Router Alert, 0 falls back to the interface's configured type, and a combination
       such as 0x03 reaches the default and refuses the add. */
    switch (ccbits) {
    case 0x01:
        *cc = LSPOAM_CC_PWACH;
        ov_lspoam_logf(7, LSPOAM_TRC_TUNNEL, "[Rtr%u:LSP %s]Negotiated CC type for LDP PW is PW-ACH\n", i->router_id, text);
        break;
    case 0x02:
        *cc = LSPOAM_CC_RA;
        ov_lspoam_logf(7, LSPOAM_TRC_TUNNEL, "[Rtr%u:LSP %s]Negotiated CC type for LDP PW is Router Alert\n", i->router_id,
                       text);
        break;
    case 0x04:
        *cc = LSPOAM_CC_TTL;
        ov_lspoam_logf(7, LSPOAM_TRC_TUNNEL, "[Rtr%u:LSP %s]Negotiated CC type for LDP PW is TTL Expiry.\n", i->router_id,
                       text);
        break;
    case 0:
        *cc = i->cc;
        ov_lspoam_logf(2, LSPOAM_TRC_TUNNEL,
                       "[Rtr%u:LSP %s]Negotiated CC type (%u) for LDP PW is invalid. Ping/Traceroute over VCCV will be "
                       "initialized using OAM Local Config.\n",
                       i->router_id, text, ccbits);
        break;
    default:
        ov_lspoam_logf(2, LSPOAM_TRC_TUNNEL,
                       "[Rtr%u:LSP %s]Negotiated CC type (%u) for LDP PW is invalid. Ping/Traceroute over VCCV will be "
                       "initialized using OAM Local Config.\n",
                       i->router_id, text, ccbits);
        return -1;
    }
    /* Just the four BFD bits take part in this choice; the ping bit is looked at separately below.
       For example 0x06 is masked to 0x04 and selects IP-UDP, while its 0x02 bit turns VCCV ping
       on. */
    uint32_t masked = cvbits & 0x3C;
    switch (masked) {
    case 0x04:
        *cv = LSPOAM_CV_IPUDP;
        ov_lspoam_logf(7, LSPOAM_TRC_TUNNEL, "[Rtr%u:LSP %s]Negotiated BFD CV type for LDP PW is IP-UDP.\n", i->router_id,
                       text);
        break;
    case 0x10:
        *cv = LSPOAM_CV_PWACH;
        ov_lspoam_logf(7, LSPOAM_TRC_TUNNEL, "[Rtr%u:LSP %s]Negotiated BFD CV type for LDP PW is PW-ACH.\n", i->router_id,
                       text);
        break;
    /* No BFD bit, or one of these two alone, is not fatal: the interface's configured type is used
       instead. Two bits together, such as 0x14, match no case and refuse the add. */
    case 0:
    case 0x08:
    case 0x20:
        *cv = i->cv;
        ov_lspoam_logf(4, LSPOAM_TRC_TUNNEL,
                       "[Rtr%u:LSP %s]Negotiated BFD CV (%u) type for LDP PW is invalid. BFD over VCCV will be "
                       "initialized using Local Config.\n",
                       i->router_id, text, masked);
        break;
    default:
        ov_lspoam_logf(4, LSPOAM_TRC_TUNNEL, "[Rtr%u:LSP %s]Received BFD CV: %x\n", i->router_id, text, masked);
        return -1;
    }
    /* The negotiated bit overrides the announcement in both directions: VCCV ping is added to the
       function set even if NSM did not ask for it, and removed even if it did. */
    if (cvbits & 0x02) {
        *funcs |= LSPOAM_FN_VCCV_PING;
        ov_lspoam_logf(6, LSPOAM_TRC_TUNNEL, "[Rtr%u:LSP %s]Ping CV type is required for VCCV\n", i->router_id, text);
    } else {
        *funcs &= (uint8_t)~LSPOAM_FN_VCCV_PING;
        ov_lspoam_logf(6, LSPOAM_TRC_TUNNEL, "[Rtr%u:LSP %s]Ping CV type is not required for VCCV\n", i->router_id, text);
    }
    return 0;
}

/* Handles one announced direction of a FEC. All checks and the negotiation come first, then the
   configured tunnel is created, the tunnel record is shared with the opposite direction or
   allocated, labels are requested, and services start if the FEC is ready. Returns 0 once the
   tunnel is stored, even when its services have to wait, and -1 when the add is refused. */
int ov_lspoam_lsp_add(const uint8_t *b, uint32_t length)
{
    struct ov_rd m;
    ov_rd_init(&m, b, length);
    /* Has to precede the FEC length check: the subtraction there is unsigned and would wrap to a
       huge limit for a message shorter than the fixed part. */
    if (length < NSM_LSP_ADD_SIZE)
        return -1;
    uint32_t fec_len = ov_rd_u32_at(&m, NSM_LSPA_TLV_LENGTH);
    if (fec_len > length - NSM_LSP_ADD_SIZE)
        return -1;
    char name[LSPOAM_NAME_SIZE];
    ov_rd_bytes_at(&m, NSM_LSPA_IF_NAME, name, sizeof name);
    /* The name field comes from the message and may fill the buffer without a terminator, so the
       last byte is forced to 0 before the name is used as a string. */
    name[sizeof name - 1] = 0;
    uint32_t index = ov_rd_u32_at(&m, NSM_LSPA_IF_ID), kind = ov_rd_u32_at(&m, NSM_LSPA_KIND),
             flags = ov_rd_u32_at(&m, NSM_LSPA_FLAGS);
    struct interface *ifp = ov_lspoam_if_lookup(index, name);
    if (!ifp) {
        ov_lspoam_logf(4, LSPOAM_TRC_ANY, "Interface: %u protocol_id: %s not found for LSPOAM LSP Add Request.\n", index,
                       name);
        return -1;
    }
    struct ov_mpls_oam_fec_tlv fec;
    uint32_t words[9];
    struct ov_lspoam_fec_key key;
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    /* The FEC follows directly after the fixed part of the body, so the reader is moved there for
       read_fec, whereas the other fields are read by offset. */
    ov_rd_seek(&m, NSM_LSP_ADD_SIZE);
    if (read_fec(&m, fec_len, &fec, words, &key) < 0 || !kind_known(kind))
        return -1;
    ov_mpls_oam_fec_to_string(&fec, text, sizeof text);
    struct ov_bfd_iface *i = ov_bfd_iface_of(ifp);
    if (!i || !i->configured) {
        ov_lspoam_logf(7, LSPOAM_TRC_TUNNEL,
                       "Ignoring the Tunnel ADD received for LSP: %s (%s), because interface is not available.\n", text,
                       side(kind));
        return -1;
    }
    /* Adds are refused until the interface has registered with NSM; nothing is queued here, so a
       refused tunnel has to be announced again. */
    if (!i->nsm_registered) {
        ov_lspoam_logf(7, LSPOAM_TRC_TUNNEL,
                       "Ignoring the Tunnel ADD received for Router: %u and LSP: %s(%s) because MPLS-OAM is yet to "
                       "register to NSM.\n",
                       i->router_id, text, side(kind));
        return -1;
    }
    uint8_t funcs = ov_rd_u8_at(&m, NSM_LSPA_FUNCS);
    /* CC and CV are settled before anything is created, so a refused
     * negotiation leaves the database unchanged. */
    uint8_t cc = 0, cv = 0;
    /* Negotiation applies to ingress provider tunnels alone. Kinds 512 and 1024 use the bits in
       the message, 256 takes the interface's configured values, and for the remaining kinds cc and
       cv stay 0. */
    if (!is_egress(kind) && (flags & NSM_LSP_FLAG_PROVIDER)) {
        if (kind == 512 || kind == 1024) {
            if (negotiate_ldp(i, text, ov_rd_u32_at(&m, NSM_LSPA_CC), ov_rd_u32_at(&m, NSM_LSPA_CV), &cc, &cv, &funcs) <
                0)
                return -1;
        } else if (kind == 256) {
            cc = i->cc;
            cv = i->cv;
        }
    }
    /* Allocated before the configured tunnel because the create call takes it as the creator,
       which is how ov_lspoam_service_of finds it again. */
    struct ov_lspoam_svc *svc = pal_mem_zalloc(MTYPE_LSPOAM_SERVICE_INFO, sizeof *svc);
    if (!svc)
        return -1;
    struct ov_lspoam_configured_tunnel *ct =
        ov_mpls_oam_configured_tunnel_create(i, kind, funcs, NULL, svc, &key, 1, NULL, &i->tunnels);
    /* On failure the service record has no other owner, so it is released directly;
       ov_lspoam_service_free is not needed as no tunnel is attached yet. */
    if (!ct) {
        pal_mem_free(MTYPE_LSPOAM_SERVICE_INFO, svc);
        ov_lspoam_logf(4, LSPOAM_TRC_TUNNEL, "Tunnel add failed for Rtr: %u, LSP: %s(%s) as Tunnel Entry already exists.\n",
                       i->router_id, text, side(kind));
        return -1;
    }
    struct ov_lspoam_tunnel_fec_entry *fe = ct->fec_entry;
    /* Looks at the opposite direction of the same FEC. If it was announced earlier, its tunnel
       record is reused, so both directions see the same addresses, flags and CC/CV values. */
    struct ov_lspoam_configured_tunnel *other = is_egress(kind) ? fe->ingress : fe->egress;
    struct ov_lspoam_svc *peer = ov_lspoam_service_of(other);
    struct ov_lspoam_tunnel *t = peer ? peer->tunnel : NULL;
    if (!t) {
        t = pal_mem_zalloc(MTYPE_LSPOAM_TUNNEL_INFO, sizeof *t);
        if (!t) {
            /* Undoes the create by key and direction, then frees the service it refers to. Leaving
               the entry behind would keep a dangling creator reference and make the next add of
               this FEC fail as a duplicate. */
            ov_mpls_oam_configured_tunnel_destroy(is_egress(kind), &key, &i->tunnels);
            pal_mem_free(MTYPE_LSPOAM_SERVICE_INFO, svc);
            return -1;
        }
        t->fec = fec;
        t->iface = i;
    }
    /* Counts this service whether the record is new or shared: a new record goes from 0 to 1, a
       shared one from 1 to 2. Each count is given back by ov_lspoam_service_free. */
    t->refs++;
    svc->ct = ct;
    svc->tunnel = t;
    svc->kind = kind;
    ov_lspoam_logf(7, LSPOAM_TRC_TUNNEL, "[Rtr%u:LSP %s]ADD Recieved. MPLS-OAM Database updation successfull.\n",
                   i->router_id, text);
    /* Four consecutive 32-bit words, at byte offsets 0, 4, 8 and 12 from NSM_LSPA_WORDS. For a
       shared record the later announcement overwrites the earlier one's words. */
    for (int k = 0; k < 4; k++)
        t->words[k] = ov_rd_u32_at(&m, NSM_LSPA_WORDS + 4 * (size_t)k);
    if (flags & NSM_LSP_FLAG_IPV6)
        t->flags |= LSPOAM_TUN_IPV6;
    if (is_egress(kind)) {
        ov_lspoam_logf(7, LSPOAM_TRC_TUNNEL, "[Rtr%u:LSP %s]Trying to start OAM services for Egress Tunnel...\n",
                       i->router_id, text);
        svc->own_label = ov_rd_u32_at(&m, NSM_LSPA_EGRESS_LABEL);
        if (flags & NSM_LSP_FLAG_PROVIDER) {
            t->flags |= LSPOAM_TUN_PROVIDER;
            /* The addresses must be in the record before the transport label is requested, since
               that call receives just the service. They are also needed at delete time to withdraw
               the request. */
            ov_rd_bytes_at(&m, NSM_LSPA_FIRST, t->first, sizeof t->first);
            ov_rd_bytes_at(&m, NSM_LSPA_SECOND, t->second, sizeof t->second);
            ov_lspoam_get_in_transport_label(svc);
            /* When the transport label is a null label, packets can arrive with the pseudowire
               label on top, so that label needs its own forwarding entry. The delete path removes
               it under the same condition. */
            if (i->null_bits) {
                ov_lspoam_logf(7, LSPOAM_TRC_TUNNEL,
                               "[Rtr%u:LSP %s]One of the Incoming labels for this tunnel is Implicit Null/ Explicit "
                               "NULL. Adding PW label %d to fwd db.\n",
                               i->router_id, text, svc->own_label);
                ov_lspoam_install_incoming_label(i, svc->own_label);
            }
        } else {
            /* A null label cannot identify this tunnel, so none is passed: own_label 0 gives NULL
               with a count of 0, while a label such as 1000 is passed with a count of 1. The
               delete path applies the same two exceptions. */
            int null_label = svc->own_label == 0 || svc->own_label == LSPOAM_LABEL_IMPLICIT_NULL;
            if (ov_bfd_enable_mpls_on_interface(i, null_label ? NULL : &svc->own_label, null_label ? 0 : 1))
                ov_lspoam_logf(7, LSPOAM_TRC_TUNNEL, "[Rtr%u:LSP %s]LSPOAM Interface is ready.\n", i->router_id, text);
        }
    } else {
        ov_lspoam_logf(7, LSPOAM_TRC_TUNNEL, "[Rtr%u:LSP %s]Trying to start OAM services for Ingress Tunnel.\n",
                       i->router_id, text);
        svc->own_label = ov_rd_u32_at(&m, NSM_LSPA_INGRESS_LABEL);
        if (flags & NSM_LSP_FLAG_PROVIDER)
            t->flags |= LSPOAM_TUN_PROVIDER;
        /* Stored on ingress alone, as an egress add negotiates nothing and must not overwrite the
           values with zeros. Kinds that need both directions enable services after this point, so
           the compatibility check sees the settled pair. */
        t->cc = cc;
        t->cv = cv;
        ov_rd_bytes_at(&m, NSM_LSPA_FIRST, t->first, sizeof t->first);
        ov_rd_bytes_at(&m, NSM_LSPA_SECOND, t->second, sizeof t->second);
        ov_lspoam_get_out_transport_label(svc);
        if (ov_bfd_enable_mpls_on_interface(i, NULL, 0))
            ov_lspoam_logf(7, LSPOAM_TRC_TUNNEL, "[Rtr%u:LSP %s]LSPOAM Interface is ready.\n", i->router_id, text);
    }
    /* Set before the readiness test because enabling decides from ct->services what to start, and
       also edits it. */
    ct->services = funcs;
    if (ov_lspoam_fec_tunnels_ready(svc)) {
        ov_lspoam_logf(7, LSPOAM_TRC_TUNNEL,
                       is_egress(kind) ? "[Rtr%u:LSP %s]Egress Tunnel is Ready.\n"
                                       : "[Rtr%u:LSP %s]Ingress Tunnel is Ready. Proceeding with service enable.\n",
                       i->router_id, text);
        /* Works on the whole FEC entry rather than this direction, so the add that completes a
           pair also starts the services of the side that arrived first. */
        ov_lspoam_enable_services_on_fec(fe);
    } else {
        ov_lspoam_logf(7, LSPOAM_TRC_TUNNEL,
                       "[Rtr%u:LSP %s]LSPOAM Tunnel is not ready. OAM services will be initiated later.\n",
                       i->router_id, text);
    }
    return 0;
}

/* The message type is not examined; body is taken to be a struct ov_nsm_raw, and a NULL body
   returns -1. */
int ov_lspoam_recv_lsp_add(int type, struct nsm_client_handler *conn, void *body)
{
    (void)type, (void)conn;
    const struct ov_nsm_raw *raw = body;
    return raw ? ov_lspoam_lsp_add(raw->data, raw->length) : -1;
}

/* An LSP kind runs in one direction, so its own transport label is enough. Any other kind needs
   both ingress and egress present, each with a transport label; after the first of the two adds
   this returns 0. The delete path uses the same test to decide whether services have to be
   stopped. */
int ov_lspoam_fec_tunnels_ready(const struct ov_lspoam_svc *svc)
{
    if (!svc || !svc->ct)
        return 0;
    if (ov_lspoam_is_lsp_kind(svc))
        return ov_lspoam_has_transport_label(svc);
    struct ov_lspoam_tunnel_fec_entry *fe = svc->ct->fec_entry;
    if (!fe || !fe->ingress || !fe->egress)
        return 0;
    return ov_lspoam_has_transport_label(ov_lspoam_service_of(fe->ingress)) &&
           ov_lspoam_has_transport_label(ov_lspoam_service_of(fe->egress));
}

/* PW-ACH must be chosen for both or for neither. PW-ACH control with IP-UDP verification gives 1
   == 0 and fails; Router Alert with IP-UDP gives 0 == 0 and passes. */
static int compatible(uint8_t cc, uint8_t cv) { return (cc == LSPOAM_CC_PWACH) == (cv == LSPOAM_CV_PWACH); }

static void start_ping(struct ov_lspoam_svc *s, int egress, const char *text, uint32_t rtr)
{
    struct ov_lspoam_configured_tunnel *ct = s->ct;
    /* One ping instance runs per direction. If both ping functions are set, the LSP ping slot is
       used, and that slot alone is tested for an earlier start. */
    int slot = (ct->services & LSPOAM_FN_PING) ? OV_LSPOAM_SERVICE_LSP_PING : OV_LSPOAM_SERVICE_VCCV_PING;
    if (ct->service_data[slot]) {
        ov_lspoam_logf(8, LSPOAM_TRC_TUNNEL,
                       egress ? "[Rtr%u:LSP %s]Ping is already initiated over Egress tunnel.\n"
                              : "[Rtr%u:LSP %s]Ping is already initiated over Ingress tunnel.\n",
                       rtr, text);
        return;
    }
    ov_lspoam_logf(7, LSPOAM_TRC_TUNNEL,
                   egress ? "[Rtr%u:LSP %s]Initiating Ping for Egress tunnel..\n"
                          : "[Rtr%u:LSP %s]Initiating Ping for Ingress tunnel..\n",
                   rtr, text);
    /* The next hop is resolved before the hook runs, so that ping does not start on an interface
       whose next hop has not been looked up. */
    struct ov_bfd_iface *i = s->tunnel->iface;
    if (i && !i->nh_valid)
        ov_bfd_iface_resolve_next_hop(i);
    /* The returned value doubles as the started mark: a non-NULL slot blocks a second start, while
       NULL lets a later enable try again. */
    if (oam_hooks.start_ping)
        ct->service_data[slot] = oam_hooks.start_ping(s, egress);
}

/* Starts what each direction's service bits ask for and may be called repeatedly, because filled
   slots are skipped. Egress is handled before ingress, yet its VCCV BFD shares the ingress
   session, so the slot is filled from either side depending on which pass finds the session. The
   result is 1 on every path. */
int ov_lspoam_enable_services_on_fec(struct ov_lspoam_tunnel_fec_entry *fe)
{
    struct ov_lspoam_svc *e = ov_lspoam_service_of(fe->egress), *in = ov_lspoam_service_of(fe->ingress);
    /* Either direction will do as the source, since both services point to the same tunnel record. */
    struct ov_lspoam_tunnel *t = e ? e->tunnel : in ? in->tunnel : NULL;
    if (!t)
        return 1;
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    ov_lspoam_fec_text(t, text, sizeof text);
    uint32_t rtr = t->iface ? t->iface->router_id : 0;
    if (e) {
        ov_lspoam_logf(7, LSPOAM_TRC_TUNNEL, "Initiating Service enable for Egress Tunnel.\n");
        struct ov_lspoam_configured_tunnel *ct = e->ct;
        if (ct->services & LSPOAM_FN_VCCV_PING) {
            if (in && (in->ct->services & LSPOAM_FN_VCCV_PING)) {
                ov_lspoam_logf(8, LSPOAM_TRC_TUNNEL,
                               "[Rtr%u:LSP %s]Ping is initiated over Ingress VCCV tunnel. Will be initiated for Egress "
                               "VCCV Tunnel as well.\n",
                               rtr, text);
            } else {
                /* Egress VCCV ping depends on ingress having it. If the ingress negotiation
                   dropped ping, the bit is cleared here as well, and later enable calls on this
                   tunnel then skip it too. */
                ct->services &= (uint8_t)~LSPOAM_FN_VCCV_PING;
                ov_lspoam_logf(8, LSPOAM_TRC_TUNNEL,
                               "[Rtr%u:LSP %s]Ping is not initiated/available over Ingress VCCV tunnel. Will be not "
                               "initiated for Egress VCCV Tunnel as well.\n",
                               rtr, text);
            }
        }
        if (ct->services & (LSPOAM_FN_PING | LSPOAM_FN_VCCV_PING))
            start_ping(e, 1, text, rtr);
        if (ct->services & LSPOAM_FN_VCCV_BFD) {
            ov_lspoam_logf(2, LSPOAM_TRC_TUNNEL, "[Rtr%u:LSP %s]Egress BFD VCCV Enabled\n", rtr, text);
            if (ct->service_data[OV_LSPOAM_SERVICE_VCCV_BFD]) {
                ov_lspoam_logf(8, LSPOAM_TRC_TUNNEL, "[Rtr%u:LSP %s]BFD VCCV is already initiated over Egress Tunnel.\n",
                               rtr, text);
            } else if (compatible(t->cc, t->cv)) {
                ov_lspoam_logf(7, LSPOAM_TRC_TUNNEL, "[Rtr%u:LSP %s]Initiating BFD VCCV over Egress Tunnel.\n", rtr, text);
                /* Registers the egress tunnel under its own label. This is done before the ingress
                   check, so the lookup by label exists even while there is no session to share. */
                if (t->iface)
                    ov_mpls_oam_tunnel_accessor_via_label_add(&t->iface->tunnels, e->own_label, ct);
                if (!in)
                    return 1;
                /* On the first pass ingress has not been started yet, so this may copy NULL; the
                   ingress part below then fills the slot. On a later pass an existing ingress
                   session is picked up here. */
                ct->service_data[OV_LSPOAM_SERVICE_VCCV_BFD] = in->ct->service_data[OV_LSPOAM_SERVICE_VCCV_BFD];
            } else {
                ov_lspoam_logf(2, LSPOAM_TRC_TUNNEL,
                               "[Rtr%u:LSP %s]CC Type: %u and BFD CV Type: %u are incompatible. BFD VCCV initiation "
                               "over Egress Tunnel Aborted.\n",
                               rtr, text, t->cc, t->cv);
                /* Dropping the bit keeps later enable and stop calls from acting on a BFD session
                   that was refused. */
                ct->services &= (uint8_t)~LSPOAM_FN_VCCV_BFD;
            }
        }
    }
    if (!in)
        return 1;
    ov_lspoam_logf(7, LSPOAM_TRC_TUNNEL, "Initiating Service enable for Ingress Tunnel.\n");
    struct ov_lspoam_configured_tunnel *ct = in->ct;
    if (ct->services & (LSPOAM_FN_PING | LSPOAM_FN_VCCV_PING)) {
        start_ping(in, 0, text, rtr);
        if (ct->service_data[OV_LSPOAM_SERVICE_LSP_TRACEROUTE]) {
            ov_lspoam_logf(8, LSPOAM_TRC_TUNNEL, "[Rtr%u:LSP %s]Traceroute is already initiated over Ingress tunnel.\n",
                           rtr, text);
        } else if (t->iface && !t->iface->ping.periodic) {
            ov_lspoam_logf(7, LSPOAM_TRC_TUNNEL, "[Rtr%u:LSP %s]Initiating Traceroute for Ingress tunnel..\n", rtr, text);
            ct->services |= LSPOAM_FN_TRACEROUTE;
            if (oam_hooks.start_traceroute)
                ct->service_data[OV_LSPOAM_SERVICE_LSP_TRACEROUTE] = oam_hooks.start_traceroute(in);
        }
    }
    if (ct->services & LSPOAM_FN_VCCV_BFD) {
        ov_lspoam_logf(2, LSPOAM_TRC_TUNNEL, "[Rtr%u:LSP %s]Ingress BFD VCCV Enabled\n", rtr, text);
        if (!ct->service_data[OV_LSPOAM_SERVICE_VCCV_BFD]) {
            if (compatible(t->cc, t->cv)) {
                if (oam_hooks.start_vccv_bfd)
                    ct->service_data[OV_LSPOAM_SERVICE_VCCV_BFD] = oam_hooks.start_vccv_bfd(in);
                /* Completes the sharing when egress was processed before the session existed. An
                   egress slot that already holds a value is kept. */
                if (e && !e->ct->service_data[OV_LSPOAM_SERVICE_VCCV_BFD])
                    e->ct->service_data[OV_LSPOAM_SERVICE_VCCV_BFD] = ct->service_data[OV_LSPOAM_SERVICE_VCCV_BFD];
            } else {
                ov_lspoam_logf(2, LSPOAM_TRC_TUNNEL,
                               "[Rtr%u:LSP %s]CC Type: %u and BFD CV Type: %u are incompatible. BFD VCCV initiation "
                               "over Ingress Tunnel Aborted.\n",
                               rtr, text, t->cc, t->cv);
                ct->services &= (uint8_t)~LSPOAM_FN_VCCV_BFD;
            }
        }
    }
    /* LSP BFD is started for ingress alone and does not depend on the CC/CV pair. */
    if (ct->services & LSPOAM_FN_LSP_BFD) {
        if (ct->service_data[OV_LSPOAM_SERVICE_LSP_BFD]) {
            ov_lspoam_logf(7, LSPOAM_TRC_TUNNEL,
                           "[Rtr%u:LSP %s]LSP Ping bootstrapping for BFD Session already initiated for Ingress tunnel.\n",
                           rtr, text);
        } else {
            ov_lspoam_logf(7, LSPOAM_TRC_TUNNEL,
                           "[Rtr%u:LSP %s]Initiating LSP Ping bootstrapping for BFD Session for Ingress tunnel..\n", rtr,
                           text);
            if (oam_hooks.start_lsp_bfd)
                ct->service_data[OV_LSPOAM_SERVICE_LSP_BFD] = oam_hooks.start_lsp_bfd(in);
        }
    }
    return 1;
}

/* Goes by the service bits, not by the slots, so a stop hook can be called for a service whose
   slot is still NULL. Each hook runs before its slot is cleared and can still read it. The bits
   stay set, so clearing the slots is what allows a later enable to start the services again. */
static void stop_side(struct ov_lspoam_svc *s, int egress, const char *text, uint32_t rtr)
{
    struct ov_lspoam_configured_tunnel *ct = s->ct;
    const char *name = egress ? "Egress" : "Ingress";
    ov_lspoam_logf(8, LSPOAM_TRC_TUNNEL, "[Rtr%u:LSP %s]Stopping Services for %s tunnel.\n", rtr, text, name);
    if (ct->services & (LSPOAM_FN_PING | LSPOAM_FN_VCCV_PING)) {
        ov_lspoam_logf(7, LSPOAM_TRC_TUNNEL, "[Rtr%u:LSP %s]Stopping Ping for %s tunnel.\n", rtr, text, name);
        if (oam_hooks.stop_ping)
            oam_hooks.stop_ping(s);
        ct->service_data[OV_LSPOAM_SERVICE_LSP_PING] = ct->service_data[OV_LSPOAM_SERVICE_VCCV_PING] = NULL;
    }
    if (ct->services & LSPOAM_FN_TRACEROUTE) {
        ov_lspoam_logf(7, LSPOAM_TRC_TUNNEL, "[Rtr%u:LSP %s]Stopping Traceroute over %s tunnel.\n", rtr, text, name);
        if (oam_hooks.stop_traceroute)
            oam_hooks.stop_traceroute(s);
        ct->service_data[OV_LSPOAM_SERVICE_LSP_TRACEROUTE] = NULL;
    }
    if (ct->services & LSPOAM_FN_LSP_BFD) {
        ov_lspoam_logf(7, LSPOAM_TRC_TUNNEL, "[Rtr%u:LSP %s]Stopping BFD for %s tunnel.\n", rtr, text, name);
        if (oam_hooks.stop_lsp_bfd)
            oam_hooks.stop_lsp_bfd(s);
        ct->service_data[OV_LSPOAM_SERVICE_LSP_BFD] = NULL;
    }
    if (ct->services & LSPOAM_FN_VCCV_BFD) {
        ov_lspoam_logf(7, LSPOAM_TRC_TUNNEL, "[Rtr%u:LSP %s]Stopping BFD VCCV for %s tunnel.\n", rtr, text, name);
        if (oam_hooks.stop_vccv_bfd)
            oam_hooks.stop_vccv_bfd(s);
        /* Clears this direction's slot alone. The other direction may hold the same session value
           and gets its own hook call when it is stopped. */
        ct->service_data[OV_LSPOAM_SERVICE_VCCV_BFD] = NULL;
    }
}

/* A which of 0 stops both directions, 1 ingress and 2 egress; other values stop nothing. Egress
   goes first, and a missing direction is skipped. */
void ov_lspoam_disable_services_on_fec(struct ov_lspoam_tunnel_fec_entry *fe, int which)
{
    struct ov_lspoam_svc *e = ov_lspoam_service_of(fe->egress), *in = ov_lspoam_service_of(fe->ingress);
    struct ov_lspoam_tunnel *t = e ? e->tunnel : in ? in->tunnel : NULL;
    if (!t)
        return;
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    ov_lspoam_fec_text(t, text, sizeof text);
    uint32_t rtr = t->iface ? t->iface->router_id : 0;
    if (e && (which == 0 || which == 2))
        stop_side(e, 1, text, rtr);
    if (in && (which == 0 || which == 1))
        stop_side(in, 0, text, rtr);
}

/* Removes the directions named in the flags: 0x01 ingress, 0x02 egress, 0x03 both in that order.
   For each one, services stop first, then label state is withdrawn, then the database entry and
   the service record go. A direction that is named but absent is skipped and the result is still
   0; an unknown FEC gives -1. */
int ov_lspoam_lsp_del(const uint8_t *b, uint32_t length)
{
    struct ov_rd m;
    ov_rd_init(&m, b, length);
    if (length < NSM_LSP_DEL_SIZE)
        return -1;
    uint32_t flags = ov_rd_u32_at(&m, NSM_LSPD_FLAGS), index = ov_rd_u32_at(&m, NSM_LSPD_IF_ID);
    char name[LSPOAM_NAME_SIZE];
    ov_rd_bytes_at(&m, NSM_LSPD_IF_NAME, name, sizeof name);
    name[sizeof name - 1] = 0;
    ov_lspoam_logf(7, LSPOAM_TRC_TUNNEL, "LSP DEL Recieved. Intf %s-%d , Flags %X\n", name, index, flags);
    uint32_t fec_len = ov_rd_u32_at(&m, NSM_LSPD_TLV_LENGTH);
    /* The fixed size was checked above, so this unsigned subtraction cannot wrap. */
    if (fec_len > length - NSM_LSP_DEL_SIZE)
        return -1;
    struct interface *ifp = ov_lspoam_if_lookup(index, name);
    if (!ifp)
        return -1;
    struct ov_mpls_oam_fec_tlv fec;
    uint32_t words[9];
    struct ov_lspoam_fec_key key;
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    ov_rd_seek(&m, NSM_LSP_DEL_SIZE);
    if (read_fec(&m, fec_len, &fec, words, &key) < 0)
        return -1;
    ov_mpls_oam_fec_to_string(&fec, text, sizeof text);
    struct ov_bfd_iface *i = ov_bfd_iface_of(ifp);
    if (!i || !i->configured) {
        ov_lspoam_logf(2, LSPOAM_TRC_TUNNEL,
                       "Ignoring the Tunnel DEL received for LSP: %s, because interface is not available.\n", text);
        return -1;
    }
    if (!i->nsm_registered) {
        ov_lspoam_logf(2, LSPOAM_TRC_TUNNEL,
                       "Ignoring the Tunnel DEL received for Router: %u and LSP: %s because MPLS-OAM is not registered "
                       "to NSM.\n",
                       i->router_id, text);
        return -1;
    }
    struct ov_lspoam_tunnel_fec_entry *fe = ov_mpls_oam_tunnel_accessor_via_fec_find(&i->tunnels, &key);
    if (!fe) {
        ov_lspoam_logf(4, LSPOAM_TRC_TUNNEL, "FEC Entry not found. Early return.\n");
        return -1;
    }
    struct ov_lspoam_thread_port *tp = ov_lspoam_thread_port_current();
    if (flags & 0x01) {
        ov_lspoam_logf(7, LSPOAM_TRC_TUNNEL, "Ingress DEL Recieved.\n");
        struct ov_lspoam_svc *in = ov_lspoam_service_of(fe->ingress);
        if (in) {
            struct ov_lspoam_tunnel *t = in->tunnel;
            ov_lspoam_logf(7, LSPOAM_TRC_TUNNEL,
                           "[Rtr%u:LSP %s]Ingress Tunnel Found. All services will be stopped. Tunnel will be removed "
                           "from OAM\n",
                           i->router_id, text);
            /* Both directions are stopped even if one is being removed. The surviving side keeps
               its service bits with empty slots, so a new add of the missing side can start the
               pair again. */
            if (ov_lspoam_fec_tunnels_ready(in))
                ov_lspoam_disable_services_on_fec(fe, 0);
            /* The withdrawal needs the addresses in the tunnel record and the service's
               registration, so it has to happen before ov_lspoam_service_free, which may release
               both. */
            if ((t->flags & LSPOAM_TUN_PROVIDER) && tp && tp->out_labels && in->registration) {
                struct ov_mpls_addr a, bb;
                ov_lspoam_tunnel_addr_prefix(t, t->first, &a);
                ov_lspoam_tunnel_addr_prefix(t, t->second, &bb);
                delete_out_label_request(tp->out_labels, &a, &bb, in->registration);
            }
            /* The first argument selects the direction, 0 for ingress and 1 for egress. The
               configured tunnel goes before the service because its creator reference points to
               that service. */
            ov_mpls_oam_configured_tunnel_destroy(0, &key, &i->tunnels);
            ov_lspoam_service_free(in);
            /* Looked up again because removing the ingress side may take the entry with it. The
               old pointer must not be used after the destroy; a NULL result skips the egress part. */
            fe = ov_mpls_oam_tunnel_accessor_via_fec_find(&i->tunnels, &key);
        }
    }
    if ((flags & 0x02) && fe) {
        ov_lspoam_logf(7, LSPOAM_TRC_TUNNEL, "Egress DEL Recieved.\n");
        struct ov_lspoam_svc *e = ov_lspoam_service_of(fe->egress);
        if (e) {
            struct ov_lspoam_tunnel *t = e->tunnel;
            ov_lspoam_logf(7, LSPOAM_TRC_TUNNEL,
                           "[Rtr%u:LSP %s]Egress Tunnel Found. All services will be stopped. Tunnel will be removed "
                           "from OAM\n",
                           i->router_id, text);
            if (ov_lspoam_fec_tunnels_ready(e))
                ov_lspoam_disable_services_on_fec(fe, 0);
            if (t->flags & LSPOAM_TUN_PROVIDER) {
                if (i->null_bits)
                    ov_lspoam_uninstall_incoming_label(i, e->own_label);
                /* The record can outlive this service when ingress still holds a reference, so the
                   flag has to be cleared explicitly instead of vanishing with the memory. */
                t->flags &= ~(uint32_t)LSPOAM_TUN_IN_LABEL;
                if (tp && tp->in_labels && e->registration) {
                    struct ov_mpls_addr a;
                    ov_lspoam_tunnel_addr_prefix(t, t->first, &a);
                    delete_in_label_request(tp->in_labels, &a, e->registration);
                }
            } else if (e->own_label != 0 && e->own_label != LSPOAM_LABEL_IMPLICIT_NULL) {
                ov_lspoam_uninstall_incoming_label(i, e->own_label);
            }
            /* The label index refers to the configured tunnel, so this entry is dropped before the
               tunnel itself is destroyed, and while own_label can still be read from the service. */
            ov_mpls_oam_tunnel_accessor_via_label_delete(&i->tunnels, e->own_label);
            ov_mpls_oam_configured_tunnel_destroy(1, &key, &i->tunnels);
            ov_lspoam_service_free(e);
        }
    }
    return 0;
}

int ov_lspoam_recv_lsp_del(int type, struct nsm_client_handler *conn, void *body)
{
    (void)type, (void)conn;
    const struct ov_nsm_raw *raw = body;
    return raw ? ov_lspoam_lsp_del(raw->data, raw->length) : -1;
}
