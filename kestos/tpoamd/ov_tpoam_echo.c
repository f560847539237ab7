/* Fields of MPLS echo requests and replies (RFC 8029, with the static LSP
 * and PW FEC sub-TLVs and identifier TLVs of RFC 6426): writers that append
 * to a packet stream, the lookup of a TLV in a received packet and the
 * sender's handle of an LSP/PW. All fields big-endian. */
#include "ov_tpoam.h"

#define ECHO_HEADER_LEN 32
#define TLV_HEADER_LEN 4
#define PAD_FILL 0x7F

uint32_t ov_tpoam_put_echo_header(struct stream *s, uint16_t version, uint16_t flags, uint8_t type,
                                  uint8_t reply_mode, uint8_t rc, uint8_t subcode, uint32_t handle, uint32_t seq,
                                  uint32_t sent_sec, uint32_t sent_frac, uint32_t rcvd_sec, uint32_t rcvd_frac)
{
    stream_putw(s, version);
    stream_putw(s, flags);
    stream_putc(s, type);
    stream_putc(s, reply_mode);
    stream_putc(s, rc);
    stream_putc(s, subcode);
    stream_putl(s, handle);
    stream_putl(s, seq);
    uint32_t sent = stream_put_position(s);
    stream_putl(s, sent_sec);
    stream_putl(s, sent_frac);
    stream_putl(s, rcvd_sec);
    stream_putl(s, rcvd_frac);
    return sent;
}

int ov_tpoam_put_tlv_header(struct stream *s, uint16_t type, uint16_t length)
{
    return stream_putw(s, type) + stream_putw(s, length);
}

int ov_tpoam_put_static_lsp_fec(struct stream *s, uint32_t src_global, uint32_t src_node, uint16_t src_tunnel,
                                uint16_t lsp_num, uint32_t dst_global, uint32_t dst_node, uint16_t dst_tunnel)
{
    return stream_putl(s, src_global) + stream_putl(s, src_node) + stream_putw(s, src_tunnel) +
           stream_putw(s, lsp_num) + stream_putl(s, dst_global) + stream_putl(s, dst_node) +
           stream_putw(s, dst_tunnel) + stream_putw(s, 0);
}

int ov_tpoam_put_static_pw_fec(struct stream *s, const uint8_t agi[8], uint32_t src_global, uint32_t src_node,
                               uint32_t src_ac, uint32_t dst_global, uint32_t dst_node, uint32_t dst_ac)
{
    return stream_put(s, agi, 8) + stream_putl(s, src_global) + stream_putl(s, src_node) + stream_putl(s, src_ac) +
           stream_putl(s, dst_global) + stream_putl(s, dst_node) + stream_putl(s, dst_ac);
}

int ov_tpoam_put_node_identifier(struct stream *s, uint32_t global_id, uint32_t node_id)
{
    return stream_putl(s, global_id) + stream_putl(s, node_id);
}

int ov_tpoam_put_iface_label_stack_head(struct stream *s, uint8_t address_type, uint32_t address, uint32_t iface)
{
    return stream_putc(s, address_type) + stream_putc(s, 0) + stream_putw(s, 0) + stream_putl(s, address) +
           stream_putl(s, iface);
}

static int map_head(struct stream *s, uint16_t mtu, uint8_t address_type, uint8_t flags, uint32_t ds_address,
                    uint32_t ds_iface, uint8_t a, uint8_t b, uint16_t c)
{
    return stream_putw(s, mtu) + stream_putc(s, address_type) + stream_putc(s, flags) + stream_putl(s, ds_address) +
           stream_putl(s, ds_iface) + stream_putc(s, a) + stream_putc(s, b) + stream_putw(s, c);
}

int ov_tpoam_put_ddmap_head(struct stream *s, uint16_t mtu, uint8_t address_type, uint8_t flags,
                            uint32_t ds_address, uint32_t ds_iface, uint8_t rc, uint8_t subcode,
                            uint16_t sub_length)
{
    return map_head(s, mtu, address_type, flags, ds_address, ds_iface, rc, subcode, sub_length);
}

int ov_tpoam_put_dsmap_head(struct stream *s, uint16_t mtu, uint8_t address_type, uint8_t flags,
                            uint32_t ds_address, uint32_t ds_iface, uint8_t multipath_type, uint8_t depth,
                            uint16_t multipath_length)
{
    return map_head(s, mtu, address_type, flags, ds_address, ds_iface, multipath_type, depth, multipath_length);
}

int ov_tpoam_put_reply_tos(struct stream *s, uint8_t tos)
{
    return stream_putc(s, tos) + stream_putc(s, 0) + stream_putw(s, 0);
}

int ov_tpoam_put_pad(struct stream *s, uint8_t first, uint32_t length)
{
    if (length == 0)
        return 0;
    int n = stream_putc(s, first);
    for (uint32_t i = 1; i < length; i++)
        n += stream_putc(s, PAD_FILL);
    return n;
}

/* Walks the TLVs by their whole 16-bit lengths and finds a TLV only when
 * its value lies within the bytes given. */
int32_t ov_tpoam_find_tlv(uint16_t type, const uint8_t *tlvs, uint32_t length, const uint8_t **found)
{
    uint32_t at = 0;
    if (found)
        *found = NULL;
    while (tlvs && length - at >= TLV_HEADER_LEN && at <= length) {
        uint16_t t = ov_get16(tlvs + at);
        uint16_t l = ov_get16(tlvs + at + 2);
        if ((uint32_t)l > length - at - TLV_HEADER_LEN)
            break;
        if (t == type) {
            if (found)
                *found = tlvs + at;
            return l;
        }
        at += TLV_HEADER_LEN + l;
    }
    return OV_TPOAM_TLV_NOT_FOUND;
}

int32_t ov_tpoam_find_tlv_value(uint16_t type, const uint8_t *tlvs, uint32_t length, const uint8_t **value)
{
    const uint8_t *tlv = NULL;
    int32_t l = ov_tpoam_find_tlv(type, tlvs, length, &tlv);
    if (value)
        *value = tlv ? tlv + TLV_HEADER_LEN : NULL;
    return l;
}

uint32_t ov_tpoam_sender_handle(const struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    return sm_id | (r->range_index << 16);
}
