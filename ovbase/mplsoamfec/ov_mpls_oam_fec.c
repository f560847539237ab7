/* Target FEC sub-TLVs: builders, pseudowire copy and text form. The checks
 * of each renderer mirror the fixed lengths and must-be-zero fields of the
 * sub-TLV layouts of RFC 8029 section 3.2; they annotate, never refuse. */
#include "ov_mpls_oam_fec.h"

#include <arpa/inet.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

/* Record offsets (header included) of the fields the layouts share. */
enum {
    /* The accessors below subtract FEC_HDR to index value, so offset 4 is value[0]. */
    FEC_HDR = 4,
    LDP_PREFIX = 4, LDP_PREFIX_LEN = 8, LDP_PAD = 9,
    RSVP_END_POINT = 4, RSVP_MBZ1 = 8, RSVP_TUNNEL_ID = 10, RSVP_EXT_ID = 12, RSVP_SENDER = 16,
    RSVP_MBZ2 = 20, RSVP_LSP_ID = 22,
    L2VPN_RD = 4, L2VPN_SENDER_VE = 12, L2VPN_RECEIVER_VE = 14, L2VPN_ENCAP = 16, L2VPN_MBZ = 18,
    F128D_REMOTE = 4, F128D_PW_ID = 8, F128D_PW_TYPE = 12, F128D_PAD = 14,
    F128_SENDER = 4, F128_REMOTE = 8, F128_PW_ID = 12, F128_PW_TYPE = 16, F128_PAD = 18,
    /* This layout fills the record exactly: the TAII at 32 takes the last four bytes, up to 35.
       The SAII at 26 is not on a four-byte boundary, one reason the accessors copy bytes. */
    F129_SENDER = 4, F129_REMOTE = 8, F129_PW_TYPE = 12, F129_AGI_TYPE = 14, F129_AGI_LEN = 15,
    F129_AGI = 16, F129_SAII_TYPE = 24, F129_SAII_LEN = 25, F129_SAII = 26, F129_TAII_TYPE = 30,
    F129_TAII_LEN = 31, F129_TAII = 32,
    SBFD_VALUE = 4
};

/* off must be at least FEC_HDR, and the field must end within OV_MPLS_OAM_FEC_MAX_SIZE; nothing
   here checks it. */
static uint8_t *field(struct ov_mpls_oam_fec_tlv *fec, int off) { return fec->value + (off - FEC_HDR); }
static const uint8_t *cfield(const struct ov_mpls_oam_fec_tlv *fec, int off)
{
    return fec->value + (off - FEC_HDR);
}

static uint8_t get8(const struct ov_mpls_oam_fec_tlv *fec, int off) { return *cfield(fec, off); }
/* The get and put helpers go through memcpy because value is a byte array with no alignment
   promise for wider types. They do not swap bytes: a field comes back in the order in which the
   record keeps it. */
static uint16_t get16(const struct ov_mpls_oam_fec_tlv *fec, int off)
{
    uint16_t v;
    memcpy(&v, cfield(fec, off), sizeof v);
    return v;
}
static uint32_t get32(const struct ov_mpls_oam_fec_tlv *fec, int off)
{
    uint32_t v;
    memcpy(&v, cfield(fec, off), sizeof v);
    return v;
}
static void put8(struct ov_mpls_oam_fec_tlv *fec, int off, uint8_t v) { *field(fec, off) = v; }
static void put16(struct ov_mpls_oam_fec_tlv *fec, int off, uint16_t v) { memcpy(field(fec, off), &v, sizeof v); }
static void put32(struct ov_mpls_oam_fec_tlv *fec, int off, uint32_t v) { memcpy(field(fec, off), &v, sizeof v); }

/* Dotted decimal of an address kept in network order. */
static const char *addr(const struct ov_mpls_oam_fec_tlv *fec, int off, char text[INET_ADDRSTRLEN])
{
    struct in_addr a;
    memcpy(&a.s_addr, cfield(fec, off), sizeof a.s_addr);
    /* If the conversion fails the text becomes empty, so the result can still be passed to a %s. */
    if (!inet_ntop(AF_INET, &a, text, INET_ADDRSTRLEN))
        text[0] = '\0';
    return text;
}

/* Appends to the text already in out, never past size. */
__attribute__((format(printf, 3, 4))) static void append(char *out, size_t size, const char *format, ...)
{
    size_t used = strnlen(out, size);
    /* Stops when no character fits besides the terminator: with size 10 and 9 characters used
       there is nothing left to add. This also covers size 0 and a buffer without a terminator,
       where used equals size. */
    if (used + 1 >= size)
        return;
    va_list ap;
    va_start(ap, format);
    vsnprintf(out + used, size - used, format, ap);
    va_end(ap);
}

/* The expected length 5 is four address bytes plus the prefix length octet. The three padding
   bytes at 9 to 11 are not counted in it, so they are checked separately. */
void ov_mpls_oam_fec_ldp_ipv4_to_string(const struct ov_mpls_oam_fec_tlv *fec, char *out, size_t size)
{
    char a[INET_ADDRSTRLEN];
    append(out, size, "LDP IPv4 FEC : %s/%d", addr(fec, LDP_PREFIX, a), get8(fec, LDP_PREFIX_LEN));
    if (fec->length != 5)
        append(out, size, "ERROR : Length was %d ( expected 5) ", fec->length);
    uint8_t p0 = get8(fec, LDP_PAD), p1 = get8(fec, LDP_PAD + 1), p2 = get8(fec, LDP_PAD + 2);
    if (p0 || p1 || p2)
        append(out, size, "Warning : Padding was non-zero (0x%02x%02x%02x) ", p0, p1, p2);
}

void ov_mpls_oam_fec_rsvp_ipv4_to_string(const struct ov_mpls_oam_fec_tlv *fec, char *out, size_t size)
{
    char a[INET_ADDRSTRLEN];
    /* Two calls, because both addresses are formatted into the same buffer a; within a single call
       the second conversion would overwrite the first. */
    append(out, size, "RSVP IPv4 FEC: %s -> ", addr(fec, RSVP_SENDER, a));
    append(out, size, "%s:T %d L %d", addr(fec, RSVP_END_POINT, a), get16(fec, RSVP_TUNNEL_ID),
           get16(fec, RSVP_LSP_ID));
    /* The extended tunnel id is shown just when it differs from the sender address. Records built
       by ov_mpls_oam_fec_rsvp_ipv4_set hold the sender in both, so they print without it. */
    if (get32(fec, RSVP_EXT_ID) != get32(fec, RSVP_SENDER))
        append(out, size, " Ext Tunn ID : %d ", (int)get32(fec, RSVP_EXT_ID));
    if (fec->length != 20)
        append(out, size, "ERROR : Length was %d ( expected 20 ) ", fec->length);
    if (get16(fec, RSVP_MBZ1) || get16(fec, RSVP_MBZ2))
        append(out, size, "Warning : Padding was non-zero (0x%04x 0x%04x) ", get16(fec, RSVP_MBZ1),
               get16(fec, RSVP_MBZ2));
}

void ov_mpls_oam_fec_bgp_l2vpn_to_string(const struct ov_mpls_oam_fec_tlv *fec, char *out, size_t size)
{
    const uint8_t *rd = cfield(fec, L2VPN_RD);
    append(out, size, "BGP L2VPN:%u-%u RD:%x%x%x%x%x%x%x%x Encap:%u", get16(fec, L2VPN_SENDER_VE),
           get16(fec, L2VPN_RECEIVER_VE), rd[0], rd[1], rd[2], rd[3], rd[4], rd[5], rd[6], rd[7],
           get16(fec, L2VPN_ENCAP));
    /* 14 is 8 bytes of RD and three 16-bit fields; the must-be-zero word at 18 lies outside the
       counted length. */
    if (fec->length != 14)
        append(out, size, "ERROR:Length was %d(expected 14) ", fec->length);
    /* The builder stores whatever encapsulation it is given, so a value other than 19 is reported
       here and not when the record is made. */
    if (get16(fec, L2VPN_ENCAP) != 19)
        append(out, size, "ERROR:Encap was %d(expected 19) ", get16(fec, L2VPN_ENCAP));
    if (get16(fec, L2VPN_MBZ))
        append(out, size, "ERROR:MBZ isn't zero(%d)", get16(fec, L2VPN_MBZ));
}

void ov_mpls_oam_fec_128_deprecated_to_string(const struct ov_mpls_oam_fec_tlv *fec, char *out,
                                              size_t size)
{
    char a[INET_ADDRSTRLEN];
    append(out, size, "LDP FEC128(Depr):%s Type: %d PW ID: %d", addr(fec, F128D_REMOTE, a),
           get16(fec, F128D_PW_TYPE), (int)get32(fec, F128D_PW_ID));
    /* 10 is the address, the PW id and the 16-bit PW type. The two padding bytes at 14 are not
       counted. */
    if (fec->length != 10)
        append(out, size, "ERROR : Length was %d ( expected 10) ", fec->length);
    if (get16(fec, F128D_PAD))
        append(out, size, "Warning : Padding was non-zero (0x%02x) ", get16(fec, F128D_PAD));
}

void ov_mpls_oam_fec_128_to_string(const struct ov_mpls_oam_fec_tlv *fec, char *out, size_t size)
{
    char a[INET_ADDRSTRLEN];
    /* The sender goes out in a call of its own because the remote address reuses buffer a. */
    append(out, size, "LDP FEC128:%s", addr(fec, F128_SENDER, a));
    append(out, size, "-%s Type: %d PW ID: %d", addr(fec, F128_REMOTE, a), get16(fec, F128_PW_TYPE),
           (int)get32(fec, F128_PW_ID));
    if (fec->length != 14)
        append(out, size, "ERROR : Length was %d ( expected 14) ", fec->length);
    if (get16(fec, F128_PAD))
        append(out, size, "Warning : Padding was non-zero (0x%02x) ", get16(fec, F128_PAD));
}

void ov_mpls_oam_fec_129_to_string(const struct ov_mpls_oam_fec_tlv *fec, char *out, size_t size)
{
    char a[INET_ADDRSTRLEN];
    append(out, size, "LDP FEC129:%s", addr(fec, F129_SENDER, a));
    /* The AGI is printed as two words that read as one number: the first is padded with blanks and
       the second with zeros, so the words 1 and 2 give 100000002 after seven blanks. */
    append(out, size, "-%s Type: %d AGI:%8X%08X SAII:%8X TAII:%8X", addr(fec, F129_REMOTE, a),
           get16(fec, F129_PW_TYPE), get32(fec, F129_AGI), get32(fec, F129_AGI + 4), get32(fec, F129_SAII),
           get32(fec, F129_TAII));
    if (fec->length != 32)
        append(out, size, "ERROR : Length was %d ( expected 32) ", fec->length);
    /* The fields are read at fixed offsets, which hold just for these identifier lengths: an
       8-byte AGI at 16 ends where the SAII header begins at 24. With other lengths, the values
       printed above are not the real identifiers. */
    if (get8(fec, F129_AGI_TYPE) != 1 || get8(fec, F129_AGI_LEN) != 8)
        append(out, size, "ERROR : AGI unexpected : Type %d ( exp. 1) / Len %d (exp.8)",
               get8(fec, F129_AGI_TYPE), get8(fec, F129_AGI_LEN));
    if (get8(fec, F129_SAII_TYPE) != 1 || get8(fec, F129_SAII_LEN) != 4)
        append(out, size, "ERROR : SAII unexpected : Type %d ( exp. 1) / Len %d (exp.4)",
               get8(fec, F129_SAII_TYPE), get8(fec, F129_SAII_LEN));
    if (get8(fec, F129_TAII_TYPE) != 1 || get8(fec, F129_TAII_LEN) != 4)
        append(out, size, "ERROR : TAII unexpected : Type %d ( exp. 1) / Len %d (exp.4)",
               get8(fec, F129_TAII_TYPE), get8(fec, F129_TAII_LEN));
}

void ov_mpls_oam_fec_sbfd_static_initiator_to_string(const struct ov_mpls_oam_fec_tlv *fec, char *out,
                                                     size_t size)
{
    append(out, size, "SBFD Static Initiator:%u", get32(fec, SBFD_VALUE));
    if (fec->length != 4)
        append(out, size, "ERROR:Length was %d(expected 4) ", fec->length);
}

/* Renders into a work buffer first and cuts the result to the caller's size at the end. The
   renderers append, so work must be a terminated string before the switch. fec->type has to be in
   host order, or no case matches as intended. */
int ov_mpls_oam_fec_to_string(const struct ov_mpls_oam_fec_tlv *fec, char *buf, size_t size)
{
    char work[512] = "";
    switch (fec->type) {
    case OV_MPLS_OAM_FEC_LDP_IPV4: ov_mpls_oam_fec_ldp_ipv4_to_string(fec, work, sizeof work); break;
    case OV_MPLS_OAM_FEC_RSVP_IPV4: ov_mpls_oam_fec_rsvp_ipv4_to_string(fec, work, sizeof work); break;
    case OV_MPLS_OAM_FEC_BGP_L2VPN: ov_mpls_oam_fec_bgp_l2vpn_to_string(fec, work, sizeof work); break;
    case OV_MPLS_OAM_FEC_128_DEPRECATED:
        ov_mpls_oam_fec_128_deprecated_to_string(fec, work, sizeof work);
        break;
    case OV_MPLS_OAM_FEC_128: ov_mpls_oam_fec_128_to_string(fec, work, sizeof work); break;
    case OV_MPLS_OAM_FEC_129: ov_mpls_oam_fec_129_to_string(fec, work, sizeof work); break;
    case OV_MPLS_OAM_FEC_SBFD_STATIC_INITIATOR:
        ov_mpls_oam_fec_sbfd_static_initiator_to_string(fec, work, sizeof work);
        break;
    /* An unknown type shows its type and length; its value is not interpreted. */
    default: append(work, sizeof work, "FEC Type %d Len %d", fec->type, fec->length); break;
    }
    if (size > 0) {
        /* strncpy leaves no terminator when the text has size characters or more, so the last byte
           is set by hand: with size 8, seven characters remain. With size 0, buf is not touched. */
        strncpy(buf, work, size);
        buf[size - 1] = '\0';
    }
    return 0;
}

/* ntohs and ntohl either swap the bytes or do nothing, depending on the host, so the same call
   serves both directions. On a little-endian host 0x0102 becomes 0x0201, and a second call
   restores it. */
static void flip16(struct ov_mpls_oam_fec_tlv *fec, int off) { put16(fec, off, ntohs(get16(fec, off))); }
static void flip32(struct ov_mpls_oam_fec_tlv *fec, int off) { put32(fec, off, ntohl(get32(fec, off))); }

/* Call it once per direction, since a second call undoes the first. The type picks the layout and
   must already be in host order; the caller converts type and length itself. The flips must cover
   the same fields that the renderers and builders treat as host order. */
void ov_mpls_oam_fec_flip_order(struct ov_mpls_oam_fec_tlv *fec)
{
    switch (fec->type) {
    case OV_MPLS_OAM_FEC_RSVP_IPV4:
        /* The extended tunnel id stays as sent: it is an address. */
        flip16(fec, RSVP_MBZ1);
        flip16(fec, RSVP_TUNNEL_ID);
        flip16(fec, RSVP_MBZ2);
        flip16(fec, RSVP_LSP_ID);
        break;
    case OV_MPLS_OAM_FEC_BGP_L2VPN:
        /* The RD before these fields is kept as a plain string of 8 bytes, so it is not turned. */
        flip16(fec, L2VPN_SENDER_VE);
        flip16(fec, L2VPN_RECEIVER_VE);
        flip16(fec, L2VPN_ENCAP);
        flip16(fec, L2VPN_MBZ);
        break;
    case OV_MPLS_OAM_FEC_128_DEPRECATED:
        flip32(fec, F128D_PW_ID);
        flip16(fec, F128D_PW_TYPE);
        flip16(fec, F128D_PAD);
        break;
    case OV_MPLS_OAM_FEC_128:
        flip32(fec, F128_PW_ID);
        flip16(fec, F128_PW_TYPE);
        flip16(fec, F128_PAD);
        break;
    case OV_MPLS_OAM_FEC_129:
        flip16(fec, F129_PW_TYPE);
        /* Each half of the AGI is turned by itself and the halves keep their places. The type and
           length octets around the identifiers are single bytes and have no order to change. */
        flip32(fec, F129_AGI);
        flip32(fec, F129_AGI + 4);
        flip32(fec, F129_SAII);
        flip32(fec, F129_TAII);
        break;
    case OV_MPLS_OAM_FEC_SBFD_STATIC_INITIATOR: flip32(fec, SBFD_VALUE); break;
    default: break; /* LDP IPv4: an address and single octets */
    }
}

/* Has to run before the fields are stored, as it wipes the whole record; that is what leaves
   padding, must-be-zero words and the unused tail at zero. length counts the value without header
   and padding. */
static void start(struct ov_mpls_oam_fec_tlv *fec, uint16_t type, uint16_t length)
{
    memset(fec, 0, sizeof *fec);
    fec->type = type;
    fec->length = length;
}

void ov_mpls_oam_fec_ldp_ipv4_set(struct ov_mpls_oam_fec_tlv *fec, uint32_t prefix, uint8_t prefix_len)
{
    start(fec, OV_MPLS_OAM_FEC_LDP_IPV4, 5);
    uint32_t mask = prefix_len == 0 ? 0 : prefix_len >= 32 ? 0xffffffffu : ~(0xffffffffu >> prefix_len);
    put32(fec, LDP_PREFIX, prefix & htonl(mask));
    put8(fec, LDP_PREFIX_LEN, prefix_len);
}

void ov_mpls_oam_fec_rsvp_ipv4_set(struct ov_mpls_oam_fec_tlv *fec, uint32_t end_point, uint16_t tunnel_id,
                                   uint32_t sender, uint16_t lsp_id)
{
    start(fec, OV_MPLS_OAM_FEC_RSVP_IPV4, 20);
    put32(fec, RSVP_END_POINT, end_point);
    put16(fec, RSVP_TUNNEL_ID, tunnel_id);
    /* The sender address doubles as the extended tunnel id and so stays in network order, which is
       why ov_mpls_oam_fec_flip_order leaves that field alone. */
    put32(fec, RSVP_EXT_ID, sender);
    put32(fec, RSVP_SENDER, sender);
    put16(fec, RSVP_LSP_ID, lsp_id);
}

/* rd must not point into fec, because start clears the record before rd is copied. */
void ov_mpls_oam_fec_bgp_l2vpn_set(struct ov_mpls_oam_fec_tlv *fec, const uint8_t rd[8],
                                   uint16_t sender_ve_id, uint16_t receiver_ve_id, uint16_t encap)
{
    start(fec, OV_MPLS_OAM_FEC_BGP_L2VPN, 14);
    memcpy(field(fec, L2VPN_RD), rd, 8);
    put16(fec, L2VPN_SENDER_VE, sender_ve_id);
    put16(fec, L2VPN_RECEIVER_VE, receiver_ve_id);
    put16(fec, L2VPN_ENCAP, encap);
}

void ov_mpls_oam_fec_128_deprecated_set(struct ov_mpls_oam_fec_tlv *fec, uint32_t remote_pe,
                                        uint32_t pw_id, uint16_t pw_type)
{
    start(fec, OV_MPLS_OAM_FEC_128_DEPRECATED, 10);
    put32(fec, F128D_REMOTE, remote_pe);
    put32(fec, F128D_PW_ID, pw_id);
    put16(fec, F128D_PW_TYPE, pw_type);
}

void ov_mpls_oam_fec_128_set(struct ov_mpls_oam_fec_tlv *fec, uint32_t sender_pe, uint32_t remote_pe,
                             uint32_t pw_id, uint16_t pw_type)
{
    start(fec, OV_MPLS_OAM_FEC_128, 14);
    put32(fec, F128_SENDER, sender_pe);
    put32(fec, F128_REMOTE, remote_pe);
    put32(fec, F128_PW_ID, pw_id);
    put16(fec, F128_PW_TYPE, pw_type);
}

void ov_mpls_oam_fec_129_set(struct ov_mpls_oam_fec_tlv *fec, uint32_t sender_pe, uint32_t remote_pe,
                             uint16_t pw_type, const uint32_t agi[2], uint32_t saii, uint32_t taii)
{
    start(fec, OV_MPLS_OAM_FEC_129, 32);
    put32(fec, F129_SENDER, sender_pe);
    put32(fec, F129_REMOTE, remote_pe);
    put16(fec, F129_PW_TYPE, pw_type);
    /* The type and length octets are constants matching the fixed offsets, and they are the values
       the renderer checks for. agi[0] is the half that is printed first. */
    put8(fec, F129_AGI_TYPE, 1);
    put8(fec, F129_AGI_LEN, 8);
    put32(fec, F129_AGI, agi[0]);
    put32(fec, F129_AGI + 4, agi[1]);
    put8(fec, F129_SAII_TYPE, 1);
    put8(fec, F129_SAII_LEN, 4);
    put32(fec, F129_SAII, saii);
    put8(fec, F129_TAII_TYPE, 1);
    put8(fec, F129_TAII_LEN, 4);
    put32(fec, F129_TAII, taii);
}

void ov_mpls_oam_fec_sbfd_static_initiator_set(struct ov_mpls_oam_fec_tlv *fec, uint32_t value)
{
    start(fec, OV_MPLS_OAM_FEC_SBFD_STATIC_INITIATOR, 4);
    put32(fec, SBFD_VALUE, value);
}

/* Rebuilds the record through the builders, so the copy gets the standard length, zero padding and
   standard identifier headers even if the source differs. For instance, a type 10 source with
   length 16 yields a copy with length 14. */
int ov_mpls_oam_fec_pw_copy(const struct ov_mpls_oam_fec_tlv *fec, struct ov_mpls_oam_fec_tlv *copy,
                            uint32_t *size)
{
    switch (fec->type) {
    case OV_MPLS_OAM_FEC_BGP_L2VPN:
        /* copy must be a different record from fec: the RD is passed as a pointer into fec, and
           the builder clears its target first. The size 20 is 4 header bytes, 14 value bytes and 2
           of padding. */
        ov_mpls_oam_fec_bgp_l2vpn_set(copy, cfield(fec, L2VPN_RD), get16(fec, L2VPN_SENDER_VE),
                                      get16(fec, L2VPN_RECEIVER_VE), get16(fec, L2VPN_ENCAP));
        *size = 20;
        return 0;
    case OV_MPLS_OAM_FEC_128:
        ov_mpls_oam_fec_128_set(copy, get32(fec, F128_SENDER), get32(fec, F128_REMOTE), get32(fec, F128_PW_ID),
                                get16(fec, F128_PW_TYPE));
        *size = 20;
        return 0;
    case OV_MPLS_OAM_FEC_129: {
        /* Here the 32 value bytes need no padding, so the size is 4 + 32 = 36. */
        const uint32_t agi[2] = {get32(fec, F129_AGI), get32(fec, F129_AGI + 4)};
        ov_mpls_oam_fec_129_set(copy, get32(fec, F129_SENDER), get32(fec, F129_REMOTE),
                                get16(fec, F129_PW_TYPE), agi, get32(fec, F129_SAII), get32(fec, F129_TAII));
        *size = 36;
        return 0;
    }
    /* The deprecated type 9 also ends here, although it has a builder and a renderer. copy is left
       as it was, so the caller must check the result before using it. */
    default:
        *size = 0;
        return -1;
    }
}
