/* MPLS echo requests and replies (RFC 8029) as lspoamd sends them: the
 * label stack of the service, an IPv4 header with the Router Alert option
 * (RFC 2113) to a 127/8 destination with TTL 1, UDP 3503, the echo header
 * and its TLVs. Replies go back as UDP datagrams (reply modes 2 and 3) or
 * labelled like a request over the reverse LSP (reply mode 4). */
#include <arpa/inet.h>
#include <errno.h>
#include <linux/if_packet.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "ov_bytes.h"
#include "ov_lspoam_oam.h"
#include "prefix.h"
#include "ov_checksum.h"

/* The 20-byte IPv4 header plus the 4-byte Router Alert option. Replies carry no option, hence 20
   below. */
#define REQ_IP_HDR 24
#define REPLY_IP_HDR 20
#define UDP_HDR 8
#define FEC_TLV_HDR 4
/* This limit applies to the whole IP packet, header included, but not to the labels in front of
   it. */
#define MAX_IP_PAYLOAD 1500
#define ACH_IPV4 0x0021
/* Seconds between the NTP epoch of 1900 and the Unix epoch of 1970. */
#define NTP_UNIX_OFFSET 2208988800u
#define DSM_MTU 1500
#define DSM_ALLROUTERS 0xE0000002u /* 224.0.0.2 */

/* ---- time ------------------------------------------------------------------- */

static ov_lspoam_tod_fn tod_source;
/* A source set here replaces the platform clock for all echo time stamps; NULL brings the platform
   clock back. */
void ov_lspoam_set_tod_source(ov_lspoam_tod_fn fn) { tod_source = fn; }

/* Gives the time in NTP format: whole seconds since 1900, modulo 2^32, and a fraction in units of
   2^-32 second. Half a second, 500000 microseconds, becomes 2147483647. The largest microsecond
   value, 999999, stays below 2^32, so the fraction cannot overflow. */
void ov_mpls_oam_ntp_time(uint32_t *seconds, uint32_t *fraction)
{
    struct timeval tv;
    if (tod_source)
        tod_source(&tv);
    else
        pal_time_of_day(&tv);
    *seconds = (uint32_t)tv.tv_sec + NTP_UNIX_OFFSET;
    *fraction = (uint32_t)((double)tv.tv_usec * 1e-6 * 4294967295.0);
}

/* ---- helpers ------------------------------------------------------------------ */

static ov_lspoam_echo_tx_fn tx_hook;
/* While a hook is set, both send functions hand it the packet and do not touch their sockets; NULL
   restores normal sending. */
void ov_lspoam_set_echo_tx_hook(ov_lspoam_echo_tx_fn fn) { tx_hook = fn; }

static const char *svc_text(const struct ov_lspoam_svc *svc, char *buf, size_t size)
{
    if (!svc || !svc->tunnel) {
        buf[0] = 0;
        return buf;
    }
    return ov_lspoam_fec_text(svc->tunnel, buf, size);
}

/* Returns the address in host order, because the stream functions write it big-endian themselves.
   An interface whose address is not IPv4 gives 0, which iface_text shows as 0.0.0.0. */
static uint32_t iface_addr(const struct ov_bfd_iface *i)
{
    return i->addr.sin_family == AF_INET ? ntohl(i->addr.sin_addr.s_addr) : 0;
}

static const char *iface_text(const struct ov_bfd_iface *i, char *buf, size_t size)
{
    struct in_addr a = {htonl(iface_addr(i))};
    inet_ntop(AF_INET, &a, buf, (socklen_t)size);
    return buf;
}

/* These are exact comparisons, not bit tests: a kind with any further bit set matches neither
   function, and stack_size then returns -1. */
static int pw_kind(uint32_t kind) { return kind == 256 || kind == 512 || kind == 1024; }
static int lsp_ingress_kind(uint32_t kind) { return kind == 2048 || kind == 4096; }

/* The control channel of a pseudowire: the interface's setting for BGP
 * pseudowires, the negotiated one for LDP pseudowires. */
static uint8_t pw_cc(const struct ov_lspoam_svc *svc, const struct ov_bfd_iface *iface)
{
    return svc->kind == 256 ? iface->cc : svc->tunnel->cc;
}

/* Bytes of the label stack an ingress service pushes (entries and the
 * channel header); -1 when its transport label is not to be had. */
static int stack_size(struct ov_lspoam_svc *svc, struct ov_bfd_iface *iface)
{
    /* A pseudowire has its service label, a transport label unless that is implicit null, and one
       more word for either the Router Alert label or the channel header. With a real transport
       label and the PWACH channel this gives 12 bytes; with implicit null and neither extra it
       gives 4. */
    if (pw_kind(svc->kind)) {
        int64_t transport = ov_lspoam_get_out_transport_label(svc);
        if (transport < 0)
            return -1;
        uint8_t cc = pw_cc(svc, iface);
        int size = 4;
        if (transport != LSPOAM_LABEL_IMPLICIT_NULL)
            size += 4;
        if (cc == LSPOAM_CC_RA || cc == LSPOAM_CC_PWACH)
            size += 4;
        return size;
    }
    if (lsp_ingress_kind(svc->kind))
        return svc->own_label == LSPOAM_LABEL_IMPLICIT_NULL ? 0 : 4;
    /* Any other kind has no outgoing stack, and callers treat this as a reason not to send. */
    return -1;
}

/* Must write exactly as many bytes as stack_size counts for the same service, because the streams
   are created from that count. A change to the entries of one therefore needs the same change in
   the other. The bottom TTL and the channel matter for pseudowires; an LSP pushes a single label
   with the given TTL. */
int ov_mpls_oam_add_mpls_label_stack(struct stream *s, struct ov_lspoam_svc *svc, struct ov_bfd_iface *iface,
                                     uint8_t ttl, uint8_t bottom_ttl, uint16_t channel)
{
    if (pw_kind(svc->kind)) {
        int64_t transport = ov_lspoam_get_out_transport_label(svc);
        if (transport < 0)
            return -1;
        uint8_t cc = pw_cc(svc, iface);
        return ov_mpls_oam_encode_mpls_label_stack(s, (uint32_t)transport, svc->own_label,
                                                   transport != LSPOAM_LABEL_IMPLICIT_NULL, 1, cc == LSPOAM_CC_RA,
                                                   cc == LSPOAM_CC_PWACH, ttl, bottom_ttl, channel);
    }
    if (lsp_ingress_kind(svc->kind)) {
        /* With implicit null there is no label to push, so the packet starts with its IP header.
           The result 0 is a success, unlike -1. */
        if (svc->own_label == LSPOAM_LABEL_IMPLICIT_NULL)
            return 0;
        return ov_mpls_oam_encode_mpls_label_stack(s, svc->own_label, 0, 1, 0, 0, 0, ttl, 0, 0);
    }
    return -1;
}

/* Returns the size of a request up to and including the FEC TLV header; the FEC itself and any
   optional TLVs are for the caller to add. With a 12-byte stack and the 32-byte echo header this
   is 12 + 24 + 8 + 32 + 4 = 80. On failure size_out is not written. */
int ov_mpls_oam_ping_req_packet_size(struct ov_lspoam_svc *svc, struct ov_bfd_iface *iface, uint32_t *size_out)
{
    int size = stack_size(svc, iface);
    if (size < 0)
        return -1;
    *size_out = (uint32_t)size;
    return size + REQ_IP_HDR + UDP_HDR + MPLS_ECHO_HDR_LEN + FEC_TLV_HDR;
}

/* The key counts 32-bit words, so 3 words are 12 bytes. A service with no FEC entry gives 0, which
   ov_mpls_oam_create_echo_req takes as a reason to refuse. */
static uint32_t fec_length(const struct ov_lspoam_svc *svc)
{
    const struct ov_lspoam_tunnel_fec_entry *fe = svc->ct ? svc->ct->fec_entry : NULL;
    return fe ? fe->key.size * 4 : 0;
}

/* The tunnel keeps its target FEC as the core's sub-TLV record (host
 * order but for addresses); the wire wants every field big-endian. */
int ov_mpls_oam_echo_req_pkt_encode_fec_subtlv(struct stream *s, struct ov_lspoam_svc *svc)
{
    const struct ov_lspoam_tunnel_fec_entry *fe = svc->ct ? svc->ct->fec_entry : NULL;
    /* The size is checked against the record before the copy below, so an oversized key cannot
       overrun the local record. On -1 nothing has been written to the stream. */
    if (!fe || fe->key.size == 0 || fe->key.size * 4 > sizeof(struct ov_mpls_oam_fec_tlv))
        return -1;
    /* The conversion to wire order works in place, so it is done on a copy; flipping the key
       itself would break later lookups in the tunnel database. */
    struct ov_mpls_oam_fec_tlv fec;
    memset(&fec, 0, sizeof fec);
    memcpy(&fec, fe->key.fec, fe->key.size * 4);
    ov_mpls_oam_fec_flip_order(&fec);
    stream_putw(s, fec.type);
    stream_putw(s, fec.length);
    /* Type and length have taken four bytes of the key, so a key of 12 bytes has 8 left for the
       value. The total written equals fec_length, which the TLV header announces. */
    stream_put(s, fec.value, fe->key.size * 4 - 4);
    return (int)(fe->key.size * 4);
}

/* RFC 8029 section 3.4: the protocol of a label entry of a Downstream
 * Mapping TLV. */
static uint8_t label_protocol(uint32_t kind)
{
    switch (kind) {
    case 512:
    case 1024:
    case 2048:
        return 3; /* LDP */
    case 4096:
        return 4; /* RSVP-TE */
    default:
        return 0; /* unknown */
    }
}

static void dsm_fixed(const struct ov_lspoam_ping_config *cfg, struct ov_lspoam_dsm *dsm, uint8_t addr_type,
                      uint32_t ds_ip, uint32_t ds_if)
{
    /* Clearing the record also sets the label count to 0, so a mapping without labels needs no
       further work. */
    memset(dsm, 0, sizeof *dsm);
    dsm->mtu = DSM_MTU;
    dsm->addr_type = addr_type;
    dsm->ds_flags = (uint8_t)((cfg->ds_flag_n ? MPLS_ECHO_DS_FLAG_N : 0) | (cfg->ds_flag_i ? MPLS_ECHO_DS_FLAG_I : 0));
    dsm->ds_address = ds_ip;
    dsm->ds_iface = ds_if;
}

/* RFC 8029 section 3.4: with no downstream router known, the ALLROUTERS
 * multicast address, unnumbered. */
void ov_mpls_oam_default_dsm_tlv(const struct ov_lspoam_ping_config *cfg, struct ov_lspoam_dsm *dsm)
{
    dsm_fixed(cfg, dsm, MPLS_ECHO_ADDR_IPV4_UNNUMBERED, DSM_ALLROUTERS, 0);
}

/* Fills the mapping from the configuration and adds the LSP's outgoing labels. The label words go
   into the caller's store and the record just points there, so the store must live until the
   packet has been written. Two places suffice: one for the transport label and one for the service
   label. */
void ov_mpls_oam_populate_dsm_tlv_from_tr_config(const struct ov_lspoam_ping_config *cfg, struct ov_lspoam_dsm *dsm,
                                                 uint32_t store[2], struct ov_lspoam_svc *svc)
{
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    memset(dsm, 0, sizeof *dsm);
    /* The record stays zeroed in this case and is not meant to be sent;
       ov_mpls_oam_create_echo_req tests the same setting before it uses the result. */
    if (!cfg->include_dsmap) {
        ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Traceroute: Addition of Downstream TLV is disabled from config.\n",
                       svc->tunnel && svc->tunnel->iface ? svc->tunnel->iface->router_id : 0,
                       svc_text(svc, text, sizeof text));
        return;
    }
    dsm_fixed(cfg, dsm, cfg->ds_addr_type, cfg->ds_ip, cfg->ds_if_addr);
    /* The ALLROUTERS address means that the downstream router is not known, so there are no labels
       to state for it. */
    if (cfg->ds_addr_type == MPLS_ECHO_ADDR_IPV4_UNNUMBERED && cfg->ds_ip == DSM_ALLROUTERS)
        return;
    /* Both start as -1, which means absent, so a label that the lookup does not fill in is left
       out. */
    int64_t transport = -1, service = -1;
    ov_lspoam_get_tunnel_outgoing_label_stack(svc, &transport, &service);
    uint32_t n = 0;
    uint8_t proto = label_protocol(svc->kind);
    /* An entry holds the label in its top 20 bits, then three bits that 0xE00 sets, the bottom bit
       and the protocol. Label 1000 over LDP gives 0x003E8E03. */
    if (transport >= 0)
        store[n++] = ((uint32_t)transport << 12) | 0xE00u | proto;
    if (service >= 0)
        store[n++] = ((uint32_t)service << 12) | 0xE00u | proto;
    /* Which entry comes last is known after both have been tried, so the bottom bit is added here:
       0x003E8E03 becomes 0x003E8F03. With no label at all there is no entry to mark. */
    if (n)
        store[n - 1] |= 0x100u;
    dsm->labels = store;
    dsm->count = n;
}

/* The length of its value. */
static uint32_t dsm_length(const struct ov_lspoam_dsm *dsm) { return MPLS_ECHO_MAP_LEN + 4 * dsm->count; }

static void put_dsm(struct stream *s, const struct ov_lspoam_dsm *dsm)
{
    /* The announced length covers the fixed part and the labels. No multipath bytes are counted
       and none are written, so the labels must follow the head directly. */
    ov_mpls_echo_put_tlv_header(s, MPLS_ECHO_TLV_DSMAP, (uint16_t)dsm_length(dsm));
    ov_mpls_echo_put_dsmap_head(s, dsm->mtu, dsm->addr_type, dsm->ds_flags, dsm->ds_address, dsm->ds_iface, 0, 0, 0);
    for (uint32_t k = 0; k < dsm->count; k++)
        stream_putl(s, dsm->labels[k]);
}

/* ---- requests ------------------------------------------------------------------- */


int ov_mpls_oam_create_echo_req(struct stream **out, uint32_t *hdr_off, struct ov_lspoam_svc *svc,
                                const struct ov_lspoam_ping_config *cfg, uint32_t seq, struct ov_bfd_iface *iface,
                                const uint8_t *trigger, const struct ov_lspoam_dsm *given, int traceroute,
                                uint8_t ttl, int bfd, uint32_t disc)
{
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    uint32_t rtr = iface->router_id;
    svc_text(svc, text, sizeof text);
    *out = NULL;
    ov_lspoam_logf(8, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Creating MPLS Echo Request packet.\n", rtr, text);
    /* The label stack and the FEC are both required, so their sizes are checked before anything is
       allocated. The caller gets -1 and a NULL stream. */
    uint32_t fec_len = fec_length(svc);
    int stack = stack_size(svc, iface);
    if (stack < 0 || fec_len == 0)
        return -1;
    /* A request counts as periodic when it is neither a traceroute probe nor triggered, and either
       the configuration or a BFD bootstrap asks for it. Bootstrap requests thus go out even if
       periodic ping is switched off. */
    int periodic = !traceroute && !trigger && (cfg->periodic || bfd);
    /* These two are declared at function level because the mapping pointer may refer to them until
       the TLV is written near the end. */
    struct ov_lspoam_dsm built;
    uint32_t store[2];
    const struct ov_lspoam_dsm *dsm = NULL;
    /* The sum is kept in 64 bits because the pad length is a 32-bit setting and could wrap a
       32-bit total. */
    uint64_t size = (uint64_t)stack + REQ_IP_HDR + UDP_HDR + MPLS_ECHO_HDR_LEN + FEC_TLV_HDR + fec_len;
    int pad = 0, vendor = 0, drop = 0;
    uint32_t pad_len = 0, vendor_value = 0, dest = 0;
    uint8_t reply_mode = 0, validate = 0;
    if (traceroute || periodic || !trigger) {
        if (!traceroute && !periodic) {
            ov_lspoam_logf(4, LSPOAM_TRC_ECHO,
                           "[Rtr%u:LSP %s]Can not create MPLS Echo Request for Triggered LSP Ping. Configuration not "
                           "available.\n",
                           rtr, text);
            return -1;
        }
        /* A mapping supplied by the caller is used as it is, even when the configuration leaves
           the TLV out. */
        if (given) {
            dsm = given;
        } else {
            ov_mpls_oam_populate_dsm_tlv_from_tr_config(cfg, &built, store, svc);
            if (cfg->include_dsmap)
                dsm = &built;
        }
        dest = cfg->dest;
        reply_mode = cfg->reply_mode;
        validate = cfg->validate_fec != 0;
        /* Pad and vendor settings are taken from the configuration for periodic pings, so a
           traceroute probe stays without them. */
        if (periodic) {
            pad = cfg->include_pad != 0;
            pad_len = cfg->pad_len;
            drop = cfg->drop_pad_in_reply != 0;
            vendor = cfg->include_vendor != 0;
            vendor_value = cfg->vendor;
        }
    } else {
        /* The trigger is a block of OV_LSPOAM_TRG_PARAMS_LEN bytes, and the caller must supply at
           least that many. A triggered request takes all its options from this block and carries
           no Downstream Mapping TLV. */
        struct ov_rd t;
        ov_rd_init(&t, trigger, OV_LSPOAM_TRG_PARAMS_LEN);
        const uint8_t flags = ov_rd_u8_at(&t, OV_LSPOAM_TP_FLAGS);
        pad = (flags & OV_LSPOAM_TP_PAD) != 0;
        pad_len = ov_rd_u32_at(&t, OV_LSPOAM_TP_PAD_LEN);
        drop = (flags & OV_LSPOAM_TP_DROP_PAD) != 0;
        vendor = (flags & OV_LSPOAM_TP_VENDOR_ON) != 0;
        vendor_value = ov_rd_u32_at(&t, OV_LSPOAM_TP_VENDOR);
        dest = ov_rd_u32_at(&t, OV_LSPOAM_TP_DEST);
        reply_mode = ov_rd_u8_at(&t, OV_LSPOAM_TP_REPLY_MODE);
        validate = (flags & OV_LSPOAM_TP_VALIDATE) != 0;
    }
    if (dsm)
        size += dsm_length(dsm) + MPLS_ECHO_TLV_HDR_LEN;
    /* These additions must match the writes at the end of the function one for one. A Pad TLV
       costs its length plus a 4-byte header, and none is counted for a length of 0 because none is
       written. Vendor and BFD Discriminator TLVs cost 8 bytes each, a header and one word. */
    if (!traceroute) {
        if (pad && pad_len)
            size += (uint64_t)pad_len + 4;
        if (vendor)
            size += 8;
        if (bfd)
            size += 8;
    }
    ov_lspoam_logf(8, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]fec_subtlv_len: %u, stream_length: %u\n", rtr, text, fec_len,
                   (uint32_t)size);
    /* The length is checked whole: a Pad TLV of 64 KiB or more must not
     * wrap the 16-bit IP length below the limit. */
    uint64_t ip_len = size - (uint64_t)stack;
    /* With a 12-byte FEC and no other TLV the IP packet has 24 + 8 + 32 + 4 + 12 = 80 bytes, so
       the longest pad that still fits is 1416: with its header it makes exactly 1500. */
    if (ip_len > MAX_IP_PAYLOAD) {
        ov_lspoam_logf(4, LSPOAM_TRC_ECHO,
                       "[Rtr%u:LSP %s]IP Payload length required for this packet: %u, is more than maximum length "
                       "supported: %u. MPLS Echo Request packet will not be sent.\n",
                       rtr, text, (uint32_t)(ip_len > 0xFFFFFFFFu ? 0xFFFFFFFFu : ip_len), MAX_IP_PAYLOAD);
        return -1;
    }
    struct stream *s = stream_create((uint32_t)size);
    if (!s)
        return -1;
    /* A traceroute probe needs its own TTL so that it expires at the chosen hop; a ping uses 255
       to reach the end of the LSP. The bottom TTL of 1 applies to the pseudowire label. */
    if (stack)
        ov_mpls_oam_add_mpls_label_stack(s, svc, iface, traceroute ? ttl : 255, 1, ACH_IPV4);
    /* The IP header starts after the labels, so its position is kept for the checksum, which must
       not cover them. */
    uint32_t ip_at = stream_get_endp(s);
    /* Version 4 and a header of six 32-bit words, which are the 24 bytes including the option. */
    stream_putc(s, 0x46);
    stream_putc(s, 0);
    stream_putw(s, (uint16_t)ip_len);
    stream_putw(s, 0);
    stream_putw(s, 0);
    stream_putc(s, 1);
    stream_putc(s, IPPROTO_UDP);
    stream_putw(s, 0);
    stream_putl(s, iface_addr(iface));
    stream_putl(s, dest);
    stream_putc(s, 0x94); /* Router Alert, RFC 2113 */
    stream_putc(s, 0x04);
    stream_putw(s, 0);
    /* The checksum is computed after the option has been written, because the option is part of
       the header, and over a checksum field that was written as zero. */
    stream_putw_at(s, ip_at + 10, in_checksum(s->data + ip_at, REQ_IP_HDR));
    stream_putw(s, LSPOAM_ECHO_PORT);
    stream_putw(s, LSPOAM_ECHO_PORT);
    stream_putw(s, (uint16_t)(ip_len - REQ_IP_HDR));
    /* A UDP checksum of zero means that none is used, which IPv4 allows. It also lets
       ov_mpls_oam_refresh_echo_req change the payload without computing anything again. */
    stream_putw(s, 0);
    *hdr_off = stream_get_endp(s);
    struct ov_mpls_echo_hdr h;
    memset(&h, 0, sizeof h);
    h.version = MPLS_ECHO_VERSION;
    h.flags = validate ? MPLS_ECHO_FLAG_V : 0;
    h.type = MPLS_ECHO_REQUEST;
    h.reply_mode = reply_mode;
    /* The receiver returns this handle unchanged, and ov_lspoam_find_tunnel_from_packet_map uses
       it to find the tunnel that a reply belongs to. */
    h.handle = svc->ct ? svc->ct->unique_tunnel_id : 0;
    h.seq = seq;
    ov_mpls_oam_ntp_time(&h.sent_sec, &h.sent_frac);
    ov_mpls_echo_hdr_write(s, &h);
    ov_mpls_echo_put_tlv_header(s, MPLS_ECHO_TLV_FEC, (uint16_t)fec_len);
    ov_mpls_oam_echo_req_pkt_encode_fec_subtlv(s, svc);
    ov_lspoam_logf(8, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Echo Req message: header created\n", rtr, text);
    if (dsm)
        put_dsm(s, dsm);
    if (!traceroute) {
        /* A configured pad of length 0 has no room for even its action byte, so it is left out
           with a message and the request is still sent. */
        if (pad && pad_len == 0) {
            ov_lspoam_logf(4, LSPOAM_TRC_ECHO,
                           "[Rtr%u:LSP %s]Pad TLV not added, since pad tlv length is configured to invalid length: 0\n",
                           rtr, text);
        } else if (pad) {
            ov_mpls_echo_put_tlv_header(s, MPLS_ECHO_TLV_PAD, (uint16_t)pad_len);
            ov_mpls_echo_put_pad(s, drop ? MPLS_ECHO_PAD_DROP : MPLS_ECHO_PAD_COPY, pad_len, 0);
            ov_lspoam_logf(8, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]pad tlv included with len: %u\n", rtr, text, pad_len);
        }
        if (vendor) {
            ov_mpls_echo_put_tlv_header(s, MPLS_ECHO_TLV_VENDOR, 4);
            stream_putl(s, vendor_value);
            ov_lspoam_logf(8, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]ven tlv included: %u\n", rtr, text, vendor_value);
        }
        if (bfd) {
            ov_mpls_echo_put_tlv_header(s, MPLS_ECHO_TLV_BFD_DISC, 4);
            stream_putl(s, disc);
            ov_lspoam_logf(8, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]BFD Discriminator TLV included with Disc: %u\n", rtr, text,
                           disc);
        }
    }
    ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "[Rtr%u:LSP %s]Echo Req message: created\n", rtr, text);
    *out = s;
    return 1;
}

/* Renews a request in place for the next send, so that the stream need not be built again. The
   offset must be the one that ov_mpls_oam_create_echo_req returned for this stream. Sequence
   number and send time lie outside the IP header, so its checksum stays valid. */
int ov_mpls_oam_refresh_echo_req(struct stream *s, uint32_t hdr_off, uint32_t seq)
{
    uint32_t sec, frac;
    ov_mpls_oam_ntp_time(&sec, &frac);
    stream_putl_at(s, hdr_off + MPLS_ECHO_OFF_SEQ, seq);
    stream_putl_at(s, hdr_off + MPLS_ECHO_OFF_SENT, sec);
    stream_putl_at(s, hdr_off + MPLS_ECHO_OFF_SENT + 4, frac);
    return 1;
}

/* ---- replies ------------------------------------------------------------------- */

uint32_t ov_mpls_oam_echo_reply_pkt_get_ip_udp_hdr_len(uint8_t reply_mode)
{
    /* The Router Alert option accounts for the difference: 24 + 8 is 32, and 20 + 8 is 28. Other
       modes produce no reply packet and give 0. */
    switch (reply_mode) {
    case LSPOAM_REPLY_UDP_RA:
        return 32;
    case LSPOAM_REPLY_UDP:
    case LSPOAM_REPLY_ACH:
        return 28;
    default:
        return 0;
    }
}

/* The egress and ingress services of one FEC share an entry, and this is how a reply finds the LSP
   that leads back. NULL means that there is no such way back. */
static struct ov_lspoam_svc *ingress_of(const struct ov_lspoam_svc *svc)
{
    const struct ov_lspoam_tunnel_fec_entry *fe = svc && svc->ct ? svc->ct->fec_entry : NULL;
    return fe ? ov_lspoam_service_of(fe->ingress) : NULL;
}

uint32_t ov_mpls_oam_get_label_stack_len(struct ov_lspoam_svc *egress)
{
    struct ov_lspoam_svc *in = ingress_of(egress);
    if (!in || !in->tunnel || !in->tunnel->iface)
        return 0;
    int size = stack_size(in, in->tunnel->iface);
    /* A result of 0 covers two cases, a reverse LSP that needs no label and one that is not
       available, so callers cannot tell them apart from this value. */
    return size < 0 ? 0 : (uint32_t)size;
}

int ov_mpls_oam_create_echo_reply(struct stream **reply, struct ov_lspoam_svc *svc, struct ov_bfd_iface *iface,
                                  uint32_t dest, uint16_t port, uint8_t rc, uint8_t rsc,
                                  const struct ov_lspoam_pkt_map *m)
{
    ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "Creating Echo Reply Packet.\n");
    const struct ov_mpls_echo_hdr *req = &m->echo;
    uint8_t mode = req->reply_mode;
    if (mode == LSPOAM_REPLY_NONE) {
        ov_lspoam_logf(6, LSPOAM_TRC_ECHO,
                       "Not creating Reply message because Reply mode in Request set to DO NOT REPLY\n");
        return -1;
    }
    /* These stay 0 except in the ACH mode. For a reply sent through the UDP socket the kernel adds
       the IP and UDP headers, so its stream begins with the echo header. */
    uint32_t stack = 0, hdr = 0;
    struct ov_lspoam_svc *in = NULL;
    if (mode == LSPOAM_REPLY_ACH) {
        if (!svc) {
            ov_lspoam_logf(2, LSPOAM_TRC_ECHO,
                           "Reply mode is set to 'Reply via application level control channel'. Failed to derive the "
                           "outgoing label stack for reply. Not creating Reply message.\n");
            return -1;
        }
        in = ingress_of(svc);
        /* The size comes from the reverse LSP, not from the one the request used. A size of 0 is
           accepted, since the reverse LSP may need no label; a negative one ends the attempt. */
        int size = in ? stack_size(in, iface) : -1;
        if (size < 0) {
            ov_lspoam_logf(2, LSPOAM_TRC_ECHO,
                           "Reply mode is set to 'Reply via application level control channel', but outgoing label "
                           "stack for reply is not available. Not creating Reply message.\n");
            return -1;
        }
        stack = (uint32_t)size;
        hdr = REPLY_IP_HDR + UDP_HDR;
    }
    ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "Label stack length:%u, IP UDP header length: %u\n", stack, hdr);
    struct ov_rd pad = m->pad_tlv;
    /* The pad's first value byte says whether it is to be copied or dropped, so the length is
       checked before that byte is read. */
    int copy_pad = ov_lspoam_has_tlv(&pad) && ov_lspoam_tlv_length(&pad) > 0 &&
                   ov_rd_u8_at(&pad, MPLS_ECHO_TLV_HDR_LEN + MPLS_ECHO_PAD_ACTION) == MPLS_ECHO_PAD_COPY;
    const int vendor = ov_lspoam_has_tlv(&m->vendor_tlv);
    /* Both TLVs are returned whole with their own headers, which is why their full sizes are added
       without a further 4 bytes. */
    uint32_t size = stack + hdr + MPLS_ECHO_HDR_LEN + (copy_pad ? (uint32_t)pad.size : 0) +
                    (vendor ? (uint32_t)m->vendor_tlv.size : 0);
    /* The caller's stream from an earlier reply is kept when its size matches exactly; otherwise
       it is replaced. If the new one cannot be created, the caller's pointer is NULL and does not
       refer to the destroyed stream. */
    if (*reply && stream_get_size(*reply) == size) {
        ov_lspoam_logf(8, LSPOAM_TRC_ECHO, "Reusing reply stream.\n");
    } else {
        stream_destroy(*reply);
        *reply = stream_create(size);
        if (!*reply)
            return -1;
    }
    struct stream *s = *reply;
    /* A reused stream still holds the previous reply, so its positions are reset and its bytes
       cleared before writing. */
    stream_reset(s);
    memset(s->data, 0, size);
    if (mode == LSPOAM_REPLY_ACH) {
        if (stack)
            ov_mpls_oam_add_mpls_label_stack(s, in, iface, 255, 1, ACH_IPV4);
        uint32_t ip_at = stream_get_endp(s);
        uint16_t total = (uint16_t)(size - stack);
        /* Version 4 and five header words: this header has no Router Alert option, which agrees
           with REPLY_IP_HDR. */
        stream_putc(s, 0x45);
        struct ov_rd tos = m->tos_tlv;
        stream_putc(s, ov_rd_u8_at(&tos, MPLS_ECHO_TLV_HDR_LEN + MPLS_ECHO_TOS_VALUE));
        stream_putw(s, total);
        stream_putw(s, 0);
        stream_putw(s, 0);
        stream_putc(s, 1);
        stream_putc(s, IPPROTO_UDP);
        stream_putw(s, 0);
        stream_putl(s, iface_addr(iface));
        stream_putl(s, dest);
        stream_putw_at(s, ip_at + 10, in_checksum(s->data + ip_at, REPLY_IP_HDR));
        stream_putw(s, LSPOAM_ECHO_PORT);
        /* The reply goes to the port given by the caller, while its source is the echo port. */
        stream_putw(s, port);
        stream_putw(s, (uint16_t)(total - REPLY_IP_HDR));
        stream_putw(s, 0);
    }
    /* The request's flags, handle, sequence and time sent come back. */
    struct ov_mpls_echo_hdr h = *req;
    h.version = MPLS_ECHO_VERSION;
    h.type = MPLS_ECHO_REPLY;
    h.reply_mode = mode;
    h.rc = rc;
    h.rsc = rsc;
    ov_mpls_oam_ntp_time(&h.rcvd_sec, &h.rcvd_frac);
    ov_mpls_echo_hdr_write(s, &h);
    ov_lspoam_logf(8, LSPOAM_TRC_ECHO,
                   "Reply Packet Details: Reply mode:%u, return code: %u, return subcode: %u, Seq#: %u, Sender handle: "
                   "%u, label_stack_len: %u\n",
                   mode, rc, rsc, req->seq, req->handle, stack);
    /* Pad and vendor TLVs are copied byte for byte under the same conditions that were used for
       the size, so the stream is filled exactly. */
    if (copy_pad)
        stream_put(s, pad.data, (uint32_t)pad.size);
    if (vendor)
        stream_put(s, m->vendor_tlv.data, (uint32_t)m->vendor_tlv.size);
    return 1;
}

/* ---- sending ---------------------------------------------------------------- */

static int send_index(const struct ov_bfd_iface *i)
{
    /* An unconnected interface keeps the index of the connected interface it sends through; others
       use the system interface behind them. The result is -1 when there is none. */
    if (i->kind == OV_LSPOAM_IF_KIND_UNCONNECTED)
        return i->con_ifindex;
    return i->gen && i->gen->ifp ? (int)i->gen->ifp->ifindex : -1;
}

/* Sends a packet that already has its labels and its IP header. The result is the number of bytes
   sent or a negative value, unlike the UDP variant, which returns 1 on success. */
int ov_mpls_oam_send_echo_over_mpls(struct stream *s, struct ov_bfd_iface *iface, int implicit_null_only)
{
    if (tx_hook)
        return tx_hook(iface, implicit_null_only ? 1 : 0, s->data, stream_get_endp(s), 0, 0);
    char addr[INET_ADDRSTRLEN];
    /* Packets with no label at all go out on a socket of their own, because they start with an IP
       header and must be sent with the IP EtherType. The flag must therefore agree with how the
       stream was built. */
    int fd = implicit_null_only ? iface->inull_wfd : iface->mpls_wfd;
    if (fd < 0) {
        ov_lspoam_logf(2, LSPOAM_TRC_ECHO,
                       implicit_null_only ? "Interface:[%s] MPLS Socket (implicit null) not yet available for writing\n"
                                          : "Interface:[%s] MPLS Socket not yet available for writing\n",
                       iface_text(iface, addr, sizeof addr));
        return -1;
    }
    struct sockaddr_ll to;
    memset(&to, 0, sizeof to);
    to.sll_family = AF_PACKET;
    to.sll_protocol = htons(implicit_null_only ? LSPOAM_ETH_IP : LSPOAM_ETH_MPLS);
    to.sll_ifindex = send_index(iface);
    /* The address is the next hop's Ethernet address, six bytes, and the kernel builds the frame
       header from it. */
    to.sll_halen = 6;
    memcpy(to.sll_addr, iface->nh_mac, 6);
    ssize_t n = sendto(fd, s->data, stream_get_endp(s), 0, (struct sockaddr *)&to, sizeof to);
    if (n < 0) {
        ov_lspoam_logf(2, LSPOAM_TRC_ECHO, "Interface:[%s] sendto() failed ... REASON: %s\n\n",
                       iface_text(iface, addr, sizeof addr), strerror(errno));
        return (int)n;
    }
    ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "Interface %u: Sent MPLS OAM Echo Packet to Peer\n", iface->iface_id);
    return (int)n;
}

int ov_mpls_oam_send_echo_over_udp(struct stream *s, struct ov_bfd_iface *iface, uint32_t dest, uint16_t port)
{
    /* The hook's result is reduced to the two values that this function returns: anything above 0
       becomes 1, the rest -1. */
    if (tx_hook)
        return tx_hook(iface, 2, s->data, stream_get_endp(s), dest, port) > 0 ? 1 : -1;
    char addr[INET_ADDRSTRLEN];
    if (iface->echo_fd < 0) {
        ov_lspoam_logf(2, LSPOAM_TRC_ECHO, "Interface:[%s] UDP Socket not yet available for writing\n",
                       iface_text(iface, addr, sizeof addr));
        /* The descriptor is negative here, so returning it reports the failure to the caller. */
        return iface->echo_fd;
    }
    struct sockaddr_in to;
    memset(&to, 0, sizeof to);
    to.sin_family = AF_INET;
    /* Port and address arrive in host order, as the echo code keeps them, and are converted just
       for the socket call. */
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(dest);
    ssize_t n = sendto(iface->echo_fd, s->data, stream_get_endp(s), 0, (struct sockaddr *)&to, sizeof to);
    if (n < 0) {
        ov_lspoam_logf(2, LSPOAM_TRC_ECHO, "Interface:[%s] sendto()  on UDP socket failed ... REASON: %s\n",
                       iface_text(iface, addr, sizeof addr), strerror(errno));
        return (int)n;
    }
    ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "Interface %u: Sent MPLS OAM Echo Packet as IPv4 UDP packet\n", iface->iface_id);
    return 1;
}
