/* The MPLS echo codec (RFC 8029, RFC 6426). */
#include "ov_mpls_echo.h"

#include "ov_cursor.h"
#include "stream.h"

uint32_t ov_mpls_echo_hdr_write(struct stream *s, const struct ov_mpls_echo_hdr *h)
{
    stream_putw(s, h->version);
    stream_putw(s, h->flags);
    stream_putc(s, h->type);
    stream_putc(s, h->reply_mode);
    stream_putc(s, h->rc);
    stream_putc(s, h->rsc);
    stream_putl(s, h->handle);
    stream_putl(s, h->seq);
    uint32_t sent = stream_put_position(s);
    stream_putl(s, h->sent_sec);
    stream_putl(s, h->sent_frac);
    stream_putl(s, h->rcvd_sec);
    stream_putl(s, h->rcvd_frac);
    return sent;
}

int ov_mpls_echo_hdr_read(struct ov_rd *r, struct ov_mpls_echo_hdr *h)
{
    struct ov_rd e = ov_rd_sub(r, MPLS_ECHO_HDR_LEN);
    h->version = ov_rd_u16_at(&e, MPLS_ECHO_OFF_VERSION);
    h->flags = ov_rd_u16_at(&e, MPLS_ECHO_OFF_FLAGS);
    h->type = ov_rd_u8_at(&e, MPLS_ECHO_OFF_TYPE);
    h->reply_mode = ov_rd_u8_at(&e, MPLS_ECHO_OFF_REPLY_MODE);
    h->rc = ov_rd_u8_at(&e, MPLS_ECHO_OFF_RC);
    h->rsc = ov_rd_u8_at(&e, MPLS_ECHO_OFF_RSC);
    h->handle = ov_rd_u32_at(&e, MPLS_ECHO_OFF_HANDLE);
    h->seq = ov_rd_u32_at(&e, MPLS_ECHO_OFF_SEQ);
    h->sent_sec = ov_rd_u32_at(&e, MPLS_ECHO_OFF_SENT);
    h->sent_frac = ov_rd_u32_at(&e, MPLS_ECHO_OFF_SENT + 4);
    h->rcvd_sec = ov_rd_u32_at(&e, MPLS_ECHO_OFF_RECEIVED);
    h->rcvd_frac = ov_rd_u32_at(&e, MPLS_ECHO_OFF_RECEIVED + 4);
    return ov_rd_ok(&e);
}

int ov_mpls_echo_put_tlv_header(struct stream *s, uint16_t type, uint16_t length)
{
    return stream_putw(s, type) + stream_putw(s, length);
}

int ov_mpls_echo_put_static_lsp_fec(struct stream *s, uint32_t src_global, uint32_t src_node, uint16_t src_tunnel,
                                    uint16_t lsp_num, uint32_t dst_global, uint32_t dst_node, uint16_t dst_tunnel)
{
    return stream_putl(s, src_global) + stream_putl(s, src_node) + stream_putw(s, src_tunnel) +
           stream_putw(s, lsp_num) + stream_putl(s, dst_global) + stream_putl(s, dst_node) +
           stream_putw(s, dst_tunnel) + stream_putw(s, 0);
}

int ov_mpls_echo_put_static_pw_fec(struct stream *s, const uint8_t agi[8], uint32_t src_global, uint32_t src_node,
                                   uint32_t src_ac, uint32_t dst_global, uint32_t dst_node, uint32_t dst_ac)
{
    return stream_put(s, agi, 8) + stream_putl(s, src_global) + stream_putl(s, src_node) + stream_putl(s, src_ac) +
           stream_putl(s, dst_global) + stream_putl(s, dst_node) + stream_putl(s, dst_ac);
}

int ov_mpls_echo_put_node_identifier(struct stream *s, uint32_t global_id, uint32_t node_id)
{
    return stream_putl(s, global_id) + stream_putl(s, node_id);
}

int ov_mpls_echo_put_iface_label_stack_head(struct stream *s, uint8_t address_type, uint32_t address,
                                            uint32_t iface)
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

int ov_mpls_echo_put_ddmap_head(struct stream *s, uint16_t mtu, uint8_t address_type, uint8_t flags,
                                uint32_t ds_address, uint32_t ds_iface, uint8_t rc, uint8_t subcode,
                                uint16_t sub_length)
{
    return map_head(s, mtu, address_type, flags, ds_address, ds_iface, rc, subcode, sub_length);
}

int ov_mpls_echo_put_dsmap_head(struct stream *s, uint16_t mtu, uint8_t address_type, uint8_t flags,
                                uint32_t ds_address, uint32_t ds_iface, uint8_t multipath_type, uint8_t depth,
                                uint16_t multipath_length)
{
    return map_head(s, mtu, address_type, flags, ds_address, ds_iface, multipath_type, depth, multipath_length);
}

int ov_mpls_echo_put_reply_tos(struct stream *s, uint8_t tos)
{
    return stream_putc(s, tos) + stream_putc(s, 0) + stream_putw(s, 0);
}

int ov_mpls_echo_put_pad(struct stream *s, uint8_t first, uint32_t length, uint8_t fill)
{
    if (length == 0)
        return 0;
    int n = stream_putc(s, first);
    for (uint32_t i = 1; i < length; i++)
        n += stream_putc(s, fill);
    return n;
}

int ov_mpls_echo_next_tlv(struct ov_rd *r, uint16_t *type, struct ov_rd *value)
{
    if (ov_rd_left(r) < MPLS_ECHO_TLV_HDR_LEN)
        return 0;
    *type = ov_rd_u16(r);
    const uint16_t length = ov_rd_u16(r);
    *value = ov_rd_sub(r, length);
    return ov_rd_ok(value);
}

int32_t ov_mpls_echo_find_tlv(uint16_t type, const uint8_t *tlvs, uint32_t length, const uint8_t **found)
{
    if (found)
        *found = NULL;
    struct ov_rd r;
    ov_rd_init(&r, tlvs, length);
    size_t at = 0;
    uint16_t t;
    struct ov_rd v;
    while (ov_mpls_echo_next_tlv(&r, &t, &v)) {
        if (t == type) {
            if (found)
                *found = tlvs + at;
            return (int32_t)v.size;
        }
        at = ov_rd_pos(&r);
    }
    return MPLS_ECHO_TLV_NOT_FOUND;
}

int32_t ov_mpls_echo_find_tlv_value(uint16_t type, const uint8_t *tlvs, uint32_t length, const uint8_t **value)
{
    const uint8_t *tlv = NULL;
    int32_t l = ov_mpls_echo_find_tlv(type, tlvs, length, &tlv);
    if (value)
        *value = tlv ? tlv + MPLS_ECHO_TLV_HDR_LEN : NULL;
    return l;
}
