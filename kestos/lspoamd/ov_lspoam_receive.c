/* The map of one received OAM packet: how it arrived (captured MPLS frame,
 * or the echo or BFD UDP socket), its control channel, IPv4 and UDP
 * headers, the MPLS echo header and TLVs (RFC 8029 section 3), and where
 * a BFD or S-BFD control packet lies (its checks are the BFD receive
 * path's). The parser only classifies and checks; it reads nothing beyond
 * the bytes received, and a packet too short for the headers it announces
 * is unidentified. */
#include <arpa/inet.h>
#include <stdio.h>
#include <string.h>

#include "ov_bfd.h"
#include "ov_bytes.h"
#include "ov_lspoam_oam.h"
#include "ov_ipv4_hdr.h"
#include "prefix.h"

#define IPV4_MIN_HDR OV_IPV4_MIN_HDR
#define UDP_HDR OV_UDP_HDR_LEN
#define ACH_SIZE 4
/* Counted after the channel header, so an echo packet over PW-ACH needs at least 4 + 36 = 40 bytes
   in all. */
#define PWACH_ECHO_MIN 36

/* Takes the address in host order, as the map keeps it, and turns it back to network order for
   inet_ntop. It returns the caller's buffer, so the call can stand directly among the log
   arguments. */
static const char *ip_text(uint32_t a, char *buf, size_t size)
{
    struct in_addr in = {htonl(a)};
    inet_ntop(AF_INET, &in, buf, (socklen_t)size);
    return buf;
}

/* The shared way out for packets that cannot be classified. It resets only the kind and returns -1
   for the caller to pass on; fields filled before the failure, such as the addresses, keep their
   values. */
static int unidentified(struct ov_lspoam_pkt_map *m)
{
    ov_lspoam_logf(4, LSPOAM_TRC_ECHO, "Received Un-identified Packet!! Rejecting.\n");
    m->kind = LSPOAM_PKT_UNKNOWN;
    return -1;
}

/* A BFD or S-BFD control packet: the map only says where it lies. Its
 * checks (RFC 5880 section 6.8.6), the result code it is matched by and
 * the match itself are the BFD receive path's, which the dispatcher hands
 * the packet to. */
static int bfd_part(struct ov_lspoam_pkt_map *m, struct ov_rd *pk)
{
    /* A reader without data gives a NULL payload rather than an offset from NULL. An empty
       remainder still returns 0, so the length has to be checked by whoever reads the payload. */
    m->payload = pk->data ? pk->data + ov_rd_pos(pk) : NULL;
    m->payload_len = (uint32_t)ov_rd_left(pk);
    return 0;
}

static void size_mismatch(struct ov_lspoam_pkt_map *m, uint16_t type, uint16_t len)
{
    m->errors |= LSPOAM_ERR_TLV;
    if (type == MPLS_ECHO_TLV_REPLY_TOS)
        ov_lspoam_logf(4, LSPOAM_TRC_ECHO, "Malformed TLV (size mismatch) TLV-id: %u has len: %u, expected: 4\n", type,
                       len);
    else
        ov_lspoam_logf(4, LSPOAM_TRC_ECHO, "Malformed TLV (size mismatch) TLV-id: %u  has len: %u, expected: 4\n",
                       type, len);
}

/* Zero-initialised as a static object, it serves as the empty reader that clears a TLV slot. */
static const struct ov_rd none;

/* A TLV of a fixed 4-byte value: kept when it has that length. */
static void fixed_tlv(struct ov_lspoam_pkt_map *m, struct ov_rd *slot, struct ov_rd tlv, uint16_t type, uint16_t len,
                      uint16_t present)
{
    /* len counts the value alone, while the kept reader also spans the TLV header. A repeated TLV
       of the right length replaces the one before it. */
    if (len == 4) {
        *slot = tlv;
        m->present |= present;
    } else {
        *slot = none;
        size_mismatch(m, type, len);
    }
}

/* RFC 8029 section 3: TLVs of type, length (of the value) and value, the
 * walk over the reader's bytes. */
static void tlv_walk(struct ov_lspoam_pkt_map *m, struct ov_rd *r)
{
    /* A remainder no longer than a TLV header ends the walk without an error. Each pass that goes
       on consumes at least the header, so the loop ends even on TLVs of length zero. */
    while (ov_rd_left(r) > MPLS_ECHO_TLV_HDR_LEN) {
        const uint32_t left = (uint32_t)ov_rd_left(r);
        const size_t at = ov_rd_pos(r);
        /* Both reads are by position and leave the reader where it is; only cutting out the whole
           TLV below moves it on. */
        uint16_t type = ov_rd_u16_at(r, at), len = ov_rd_u16_at(r, at + 2);
        /* These types carry a 4-byte value and so need 8 bytes with the header. A vendor TLV of
           length 2 with 6 bytes left would fit by its own length, yet it is malformed here; with 8
           or more left it passes on to fixed_tlv, which reports the size mismatch. */
        int short_fixed = (type == MPLS_ECHO_TLV_VENDOR || type == MPLS_ECHO_TLV_REPLY_TOS ||
                           type == MPLS_ECHO_TLV_BFD_DISC) &&
                          left < 8;
        /* A length of 20 with 22 bytes left needs 24, so the TLV is malformed. The walk has to
           stop there, because the start of the next TLV is found only through this length. */
        if (short_fixed || (uint32_t)len + MPLS_ECHO_TLV_HDR_LEN > left) {
            m->errors |= LSPOAM_ERR_MALFORMED;
            if (type == MPLS_ECHO_TLV_VENDOR || type == MPLS_ECHO_TLV_REPLY_TOS)
                ov_lspoam_logf(4, LSPOAM_TRC_ECHO,
                               "Malformed MPLS Echo Request Message. TLV with id: %u has len: %u, packet-size left: %u\n\n",
                               type, len, left);
            else
                ov_lspoam_logf(4, LSPOAM_TRC_ECHO,
                               "Malformed MPLS Echo Request Message. TLV with id: %u has len: %u, packet-size left: %u\n",
                               type, len, left);
            /* A cut-off FEC TLV also discards a FEC kept from earlier in the packet. The other
               slots keep what the walk had already found. */
            if (type == MPLS_ECHO_TLV_FEC) {
                m->errors |= LSPOAM_ERR_FEC;
                m->present &= (uint16_t)~LSPOAM_HAS_FEC;
                m->fec_tlv = none;
            }
            return;
        }
        /* The whole TLV, which the check above keeps within the bytes. */
        struct ov_rd tlv = ov_rd_sub(r, MPLS_ECHO_TLV_HDR_LEN + (size_t)len);
        switch (type) {
        case MPLS_ECHO_TLV_FEC:
            /* Flags of zero only cause this trace; the FEC TLV is handled the same either way. */
            if (m->echo.flags == 0)
                ov_lspoam_logf(6, LSPOAM_TRC_ECHO,
                               "Echo Request received with Validate FEC flag Disabled. However, Orva will ignore this and "
                               "continue to validate the flag. This is in accordance with RFC 4379, which leaves the "
                               "choice to receiver.\n");
            /* Kept even when the length check below fails, so LSPOAM_HAS_FEC and not this slot
               tells whether the FEC is usable. */
            m->fec_tlv = tlv;
            /* Lengths 12, 16 and 20 pass; 8 is too short and 14 is no multiple of 4. A good FEC
               after a bad one lifts LSPOAM_ERR_FEC, but the LSPOAM_ERR_TLV set by the bad one
               stays. */
            if (len >= 12 && len % 4 == 0) {
                m->present |= LSPOAM_HAS_FEC;
                m->errors &= (uint16_t)~LSPOAM_ERR_FEC;
            } else {
                m->errors |= LSPOAM_ERR_TLV | LSPOAM_ERR_FEC;
                m->present &= (uint16_t)~LSPOAM_HAS_FEC;
                ov_lspoam_logf(4, LSPOAM_TRC_ECHO,
                               "Malformed TLV: %u  has len: %u (should be a multiple of 4), minimum expected: %u.\n", 1,
                               len, 12);
            }
            break;
        case MPLS_ECHO_TLV_DSMAP:
            if (len < MPLS_ECHO_MAP_LEN) {
                m->errors |= LSPOAM_ERR_TLV | LSPOAM_ERR_DSMAP;
                m->dsm_multipath = m->dsm_labels = none;
                m->dsm_label_count = 0;
                ov_lspoam_logf(4, LSPOAM_TRC_ECHO, "Malformed TLV (size mismatch) TLV-id: %u has len: %u, min expected: 16\n",
                               type, len);
            } else if (ov_lspoam_parse_dsmap_tlv(m, tlv)) {
                /* A map that parses lifts the DSMAP error of an earlier one. LSPOAM_ERR_TLV stays
                   if that earlier map was too short. */
                m->errors &= (uint16_t)~LSPOAM_ERR_DSMAP;
                m->present |= LSPOAM_HAS_DSMAP;
            } else {
                m->errors |= LSPOAM_ERR_DSMAP;
                m->present &= (uint16_t)~LSPOAM_HAS_DSMAP;
                ov_lspoam_logf(4, LSPOAM_TRC_ECHO, "Malformed DSM TLV found.\n");
            }
            break;
        case MPLS_ECHO_TLV_PAD:
            /* Any length but zero is accepted, and the padding bytes are not looked at. */
            if (len) {
                m->pad_tlv = tlv;
                m->present |= LSPOAM_HAS_PAD;
            } else {
                m->errors |= LSPOAM_ERR_TLV;
                m->pad_tlv = none;
                ov_lspoam_logf(4, LSPOAM_TRC_ECHO, "Malformed TLV (size mismatch) TLV-id: %u  has len: %u, expected: 1\n",
                               type, len);
            }
            break;
        case MPLS_ECHO_TLV_VENDOR:
            fixed_tlv(m, &m->vendor_tlv, tlv, type, len, LSPOAM_HAS_VENDOR);
            break;
        case MPLS_ECHO_TLV_REPLY_TOS:
            fixed_tlv(m, &m->tos_tlv, tlv, type, len, LSPOAM_HAS_TOS);
            break;
        case MPLS_ECHO_TLV_BFD_DISC:
            fixed_tlv(m, &m->bfd_disc_tlv, tlv, type, len, LSPOAM_HAS_BFD_DISC);
            break;
        default:
            /* RFC 8029 section 3: types from 32768 may be ignored silently;
             * below that the replier must say it did not understand them. */
            if (type >= 0x8000) {
                ov_lspoam_logf(4, LSPOAM_TRC_ECHO, "Ignoring Unknown TLV with id: %u\n", type);
            } else {
                /* The type is marked and the walk goes on, since its length was already found to
                   fit. Type 0x7fff lands here, while 0x8000 is skipped without an error. */
                m->errors |= LSPOAM_ERR_TLV;
                ov_lspoam_logf(4, LSPOAM_TRC_ECHO, "Unknown TLV, id: %u\n", type);
            }
            break;
        }
    }
}

/* Needs the reader at the first byte of the echo header. ip_parsed tells whether m->udp_len was
   filled from the packet. A return of 0 means the header was read, not that the message is valid:
   faults are gathered in m->errors and the caller must look there too. */
static int echo_part(struct ov_lspoam_pkt_map *m, struct ov_rd *pk, int ip_parsed)
{
    ov_lspoam_logf(8, LSPOAM_TRC_ECHO, "Received MPLS ECHO Packet\n");
    /* Length and start are taken before the header is read, because reading it moves the reader on
       and the payload must include the header. */
    const uint32_t left = (uint32_t)ov_rd_left(pk);
    const uint8_t *p = pk->data ? pk->data + ov_rd_pos(pk) : NULL;
    if (!ov_mpls_echo_hdr_read(pk, &m->echo))
        return unidentified(m);
    /* Set only once the header was read, so a non-NULL payload on an echo map means that m->echo
       is filled. */
    m->payload = p;
    m->payload_len = left;
    uint8_t type = m->echo.type;
    /* With an unknown type the TLVs are not walked, but the packet still counts as mapped and
       returns 0 with its own result code. */
    if (type != MPLS_ECHO_REQUEST && type != MPLS_ECHO_REPLY) {
        m->errors |= LSPOAM_ERR_MALFORMED;
        m->result = LSPOAM_RES_ECHO_UNKNOWN;
        ov_lspoam_logf(4, LSPOAM_TRC_ECHO, "Interface:[%x] received faulty MPLS Echo message: unknown type: %u\n",
                       m->ip_src, type);
        return 0;
    }
    if (type == MPLS_ECHO_REQUEST) {
        if ((m->ip_dst >> 24) != 127) {
            m->errors |= LSPOAM_ERR_NOT_LOOPBACK;
            ov_lspoam_logf(4, LSPOAM_TRC_ECHO,
                           "Interface:[%x] received faulty MPLS Echo request message: Dest IP address is not 127/8 type: "
                           "%u\n",
                           m->ip_src, m->ip_dst);
        }
        if (m->ip_ttl != 1) {
            m->errors |= LSPOAM_ERR_TTL;
            ov_lspoam_logf(4, LSPOAM_TRC_ECHO, "Interface:[%x] received faulty MPLS Echo request message: IP TTL is not 1\n",
                           m->ip_src);
        }
    }
    /* The TLVs end where the UDP length says, but never past the bytes
     * received. */
    size_t tlv_bytes = ov_rd_left(pk);
    /* Without a parsed UDP header udp_len is still zero from the memset, and using it would leave
       no TLVs to walk. */
    if (ip_parsed) {
        /* The comparison comes first so that a short udp_len gives 0 instead of wrapping to a huge
           count. With the 8-byte UDP and 32-byte echo headers, a udp_len of 60 leaves 20 bytes of
           TLVs, and bytes received after those are not walked. */
        uint32_t by_udp = m->udp_len >= UDP_HDR + MPLS_ECHO_HDR_LEN ? m->udp_len - UDP_HDR - MPLS_ECHO_HDR_LEN : 0;
        if (by_udp < tlv_bytes)
            tlv_bytes = by_udp;
    }
    struct ov_rd tlvs = ov_rd_sub(pk, tlv_bytes);
    tlv_walk(m, &tlvs);
    /* Set whatever the walk found, so a request with malformed TLVs still has the request result
       beside its error bits. */
    m->result = type == MPLS_ECHO_REQUEST ? LSPOAM_RES_ECHO_REQ : LSPOAM_RES_ECHO_REPLY;
    return 0;
}

/* The words of the channel header and the two after it, as far as they
 * were received, for the trace. */
static uint32_t word_or_zero(struct ov_rd r, size_t at) { return ov_rd_u32_at(&r, at); }

/* Works in a fixed order: arrival and control channel, a first kind from the info bits, the IPv4
   and UDP headers where present, a final kind from the destination port, then the BFD or echo
   part. Returns 0 when mapped and -1 when refused. The map points into packet and stack without
   copying them, so both must outlive it. */
int ov_lspoam_get_pkt_map(const uint8_t *packet, uint32_t length, uint32_t outer, uint32_t bottom, uint32_t depth,
                          const uint32_t *stack, uint8_t udp_kind, uint32_t sender, uint16_t info,
                          struct ov_lspoam_pkt_map *m)
{
    /* Has to come first: errors and present are built up by setting bits, and later steps rely on
       unset fields being zero. */
    memset(m, 0, sizeof *m);
    m->in_label = outer;
    m->bottom_label = bottom;
    m->depth = depth;
    m->stack = stack;
    m->info = info;
    m->arrival = LSPOAM_ARRIVAL_MPLS;
    struct ov_rd pk;
    /* A NULL packet counts as zero bytes whatever length says, so the length checks below also
       cover it. */
    ov_rd_init(&pk, packet, packet ? length : 0);
    /* For the two socket kinds the info bits are stored but play no part in the classification. */
    if (udp_kind == LSPOAM_UDP_ECHO || udp_kind == LSPOAM_UDP_BFD) {
        m->arrival = LSPOAM_ARRIVAL_UDP;
        m->udp_kind = udp_kind;
        m->ip_src = sender;
        m->in_label = m->depth = 0;
        if (udp_kind == LSPOAM_UDP_ECHO) {
            ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "Received Echo Packet over IP/UDP\n");
            m->kind = LSPOAM_PKT_ECHO;
        } else {
            ov_lspoam_logf(7, LSPOAM_TRC_BFD, "Received BFD  Packet over IP/UDP\n");
            m->kind = LSPOAM_PKT_BFD;
        }
    } else {
        /* The first matching bit decides the control channel, so RA wins over VCCV and VCCV over
           TTL expiry. Only the VCCV branch takes bytes off the packet. */
        if (info & LSPOAM_PI_CC_RA) {
            ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "Received packet with CC = RA. pkt_info = %x\n\n", info);
            m->cc_type = LSPOAM_CC_RA;
        } else if (info & LSPOAM_PI_VCCV) {
            ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "Received packet with CC = PW-ACH. pkt_info = %x\n\n", info);
            m->cc_type = LSPOAM_CC_PWACH;
            const uint32_t left = (uint32_t)ov_rd_left(&pk);
            if (left < ACH_SIZE)
                return unidentified(m);
            if (info & LSPOAM_PI_BFD_PWACH) {
                ov_lspoam_logf(8, LSPOAM_TRC_ECHO, "Received MPLS BFD packet over VCCV (using PW-ACH CV)\n");
            } else {
                /* The check above ensures at least 4 bytes, so the subtraction cannot wrap: 39
                   bytes leave 35 and are refused, 40 leave 36 and pass. */
                if (left - ACH_SIZE < PWACH_ECHO_MIN) {
                    ov_lspoam_logf(4, LSPOAM_TRC_ECHO,
                                   "The PW-ACH payload length is %u, minimum expected is %u. Packet parsing is aborted.\n",
                                   left - ACH_SIZE, PWACH_ECHO_MIN);
                    /* Unlike the other refusals this one leaves the kind as echo. The payload is
                       still NULL, which is how ov_lspoam_pkt_map_echo_type tells that there is no
                       echo header. */
                    m->kind = LSPOAM_PKT_ECHO;
                    return -1;
                }
                ov_lspoam_logf(8, LSPOAM_TRC_ECHO, "Received MPLS Echo packet over VCCV (using PW-ACH CC)\n");
            }
            m->ach = ov_rd_u16_at(&pk, 0);
            ov_lspoam_logf(4, LSPOAM_TRC_ECHO, "ACH: %x, ACH + 1: %x, ACH + 2: %x\n", word_or_zero(pk, 0),
                           word_or_zero(pk, 4), word_or_zero(pk, 8));
            /* From here the reader stands behind the channel header, where m->pkt and the IPv4
               parsing below begin. */
            ov_rd_skip(&pk, ACH_SIZE);
        } else if (info & LSPOAM_PI_CC_TTL) {
            ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "Received packet with CC = TTL-EXP. pkt_info = %x.\n", info);
            m->cc_type = LSPOAM_CC_TTL;
        } else {
            ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "Received Normal MPLS Packet. pkt_info = %x.\n", info);
            m->cc_type = LSPOAM_CC_NONE;
        }
        if (info & LSPOAM_PI_ECHO_LSP) {
            ov_lspoam_logf(7, LSPOAM_TRC_ECHO, "Received MPLS Echo Request packet over LSP\n");
            m->kind = LSPOAM_PKT_ECHO;
        } else if (info & LSPOAM_PI_BFD_LSP) {
            ov_lspoam_logf(7, LSPOAM_TRC_BFD, "Received MPLS BFD packet over LSP\n");
            m->kind = LSPOAM_PKT_BFD;
        } else if (info & LSPOAM_PI_BFD_PWACH) {
            m->kind = LSPOAM_PKT_BFD;
        } else {
            /* Not yet final: such a packet still goes through the IPv4 and UDP headers, and its
               port may name the kind. */
            m->kind = LSPOAM_PKT_UNKNOWN;
        }
        /* Tested after the chain above so that it overrides the kind set there. It also sends a
           packet with the PW-ACH BFD bit through the IPv4 and UDP parsing, which plain BFD over
           PW-ACH skips. */
        if (info & LSPOAM_PI_SBFD) {
            ov_lspoam_logf(7, LSPOAM_TRC_SBFD, "Received SBFD REQUEST over LSP\n");
            m->kind = LSPOAM_PKT_SBFD;
        }
    }
    /* Taken before the IPv4 header is parsed, so it covers that header, unlike m->payload, and is
       set even if parsing fails below. */
    m->pkt = pk.data ? pk.data + ov_rd_pos(&pk) : NULL;
    m->pkt_len = (uint32_t)ov_rd_left(&pk);
    int ip_parsed = 0;
    if (m->arrival == LSPOAM_ARRIVAL_UDP) {
        ov_lspoam_logf(8, LSPOAM_TRC_ECHO,
                       "I have received packet over IP/UDP socket. So skipping parsing pf IP/UDP headers in packet.\n");
    } else if ((info & LSPOAM_PI_BFD_PWACH) && m->kind != LSPOAM_PKT_SBFD) {
        ov_lspoam_logf(8, LSPOAM_TRC_ECHO,
                       "I have received BFD packet using CV type as PW-ACH. So skipping parsing pf IP/UDP headers in "
                       "packet.\n");
    } else {
        const size_t at = ov_rd_pos(&pk);
        if (ov_rd_left(&pk) < IPV4_MIN_HDR)
            return unidentified(m);
        /* The field counts 32-bit words: 5 gives 20 bytes, 6 gives 24 with options, and 4 gives
           16, which is refused below. */
        uint32_t ihl = (uint32_t)(ov_rd_u8_at(&pk, at + OV_IPV4_VER_IHL) & OV_IPV4_IHL_MASK) * 4;
        /* Covers both headers at once, so the two cuts that follow stay within the packet. A
           20-byte IPv4 header needs at least 28 bytes here. */
        if (ihl < IPV4_MIN_HDR || ihl + UDP_HDR > ov_rd_left(&pk))
            return unidentified(m);
        /* Cutting ihl bytes also steps over any IPv4 options, which puts the reader at the UDP
           header. */
        struct ov_rd ip = ov_rd_sub(&pk, ihl);
        m->ip_src = ov_rd_u32_at(&ip, OV_IPV4_SRC);
        m->ip_dst = ov_rd_u32_at(&ip, OV_IPV4_DST);
        m->ip_ttl = ov_rd_u8_at(&ip, OV_IPV4_TTL);
        /* The addresses are turned into text only when this trace is on. */
        if (ov_lspoam_trace_on(8, LSPOAM_TRC_ECHO)) {
            char a[INET_ADDRSTRLEN], b[INET_ADDRSTRLEN];
            ov_lspoam_logf(8, LSPOAM_TRC_ECHO, "Received Packet has Source IP =  %s \n", ip_text(m->ip_src, a, sizeof a));
            ov_lspoam_logf(8, LSPOAM_TRC_ECHO, "and Destination IP = %s, IP header length = %u, total length = %u\n",
                           ip_text(m->ip_dst, b, sizeof b), ihl, ov_rd_u16_at(&ip, OV_IPV4_TOTAL_LEN));
        }
        struct ov_rd udp = ov_rd_sub(&pk, UDP_HDR);
        m->udp_sport = ov_rd_u16_at(&udp, OV_UDP_SRC_PORT);
        m->udp_dport = ov_rd_u16_at(&udp, OV_UDP_DST_PORT);
        /* Kept as the packet announces it, without a check against the bytes received; echo_part
           applies that limit. */
        m->udp_len = ov_rd_u16_at(&udp, OV_UDP_LENGTH);
        ip_parsed = 1;
        /* A known port overrides the kind taken from the info bits, so a packet flagged as BFD
           over LSP but sent to the echo port is parsed as echo. Other ports leave the kind as it
           was. */
        switch (m->udp_dport) {
        case LSPOAM_ECHO_PORT:
            m->kind = LSPOAM_PKT_ECHO;
            break;
        case BFD_MPLS_UDP_PORT:
        case LSPOAM_BFD_PORT:
            m->kind = LSPOAM_PKT_BFD;
            break;
        case SBFD_UDP_PORT:
            m->kind = LSPOAM_PKT_SBFD;
            break;
        default:
            break;
        }
    }
    /* On each path the reader now stands at the first byte of the echo or BFD message, as both
       parts require. */
    switch (m->kind) {
    case LSPOAM_PKT_BFD:
    case LSPOAM_PKT_SBFD:
        return bfd_part(m, &pk);
    case LSPOAM_PKT_ECHO:
        return echo_part(m, &pk, ip_parsed);
    default:
        return unidentified(m);
    }
}

/* Returns the type as received, even an unknown one, or 255 when the map holds no echo header. The
   kind alone is not enough, since a PW-ACH echo packet refused as too short keeps the echo kind
   without a payload. */
uint8_t ov_lspoam_pkt_map_echo_type(const struct ov_lspoam_pkt_map *m)
{
    if (m->kind != LSPOAM_PKT_ECHO || !m->payload || m->payload_len < MPLS_ECHO_HDR_LEN) {
        ov_lspoam_logf(2, LSPOAM_TRC_ECHO, "No echo packet found in packet map\n");
        return 255;
    }
    return m->echo.type;
}
