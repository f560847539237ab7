/* The MPLS echo codec (RFC 8029, RFC 6426). */
#include "ov_mpls_echo.h"

#include "ov_codepoint.h"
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

/* ---- code points ------------------------------------------------------------------------------------
 * The TLVs of echo messages (RFC 8029 section 3, RFC 6426 section 2), the
 * sub-TLVs of a Target FEC Stack (RFC 8029 section 3.2, RFC 6426 section
 * 2.2) and those of a Detailed Downstream Mapping (RFC 8029 section
 * 3.4.1), the mappings in their IPv4 form. Each sample is a TLV laid out
 * by its RFC figure. */

#define CP_FIELDS(f) f, (uint8_t)(sizeof f / sizeof f[0])
#define CP_SAMPLE(s) s, (uint16_t)sizeof s

static const struct ov_cp_field static_lsp_fields[] = {
    {"src_global_id", MPLS_ECHO_SLSP_SRC_GLOBAL, 4}, {"src_node_id", MPLS_ECHO_SLSP_SRC_NODE, 4},
    {"src_tunnel", MPLS_ECHO_SLSP_SRC_TUNNEL, 2},     {"lsp_num", MPLS_ECHO_SLSP_LSP_NUM, 2},
    {"dst_global_id", MPLS_ECHO_SLSP_DST_GLOBAL, 4}, {"dst_node_id", MPLS_ECHO_SLSP_DST_NODE, 4},
    {"dst_tunnel", MPLS_ECHO_SLSP_DST_TUNNEL, 2},     {"must_be_zero", MPLS_ECHO_SLSP_DST_TUNNEL + 2, 2}};
static const struct ov_cp_field static_pw_fields[] = {
    {"agi", MPLS_ECHO_SPW_AGI, 8},           {"src_global_id", MPLS_ECHO_SPW_SRC_GLOBAL, 4},
    {"src_node_id", MPLS_ECHO_SPW_SRC_NODE, 4}, {"src_ac_id", MPLS_ECHO_SPW_SRC_AC, 4},
    {"dst_global_id", MPLS_ECHO_SPW_DST_GLOBAL, 4}, {"dst_node_id", MPLS_ECHO_SPW_DST_NODE, 4},
    {"dst_ac_id", MPLS_ECHO_SPW_DST_AC, 4}};
static const uint8_t sample_static_lsp[] = {0x00, 0x16, 0x00, 0x18, 0x00, 0x00, 0x00, 0x01, 0x0A, 0x00, 0x00, 0x01,
                                            0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x0A, 0x00, 0x00, 0x02,
                                            0x00, 0x03, 0x00, 0x00};
static const uint8_t sample_static_pw[] = {0x00, 0x17, 0x00, 0x20, 0x00, 0x0A, 0x00, 0x64, 0x00, 0x00, 0x00, 0x01,
                                           0x00, 0x00, 0x00, 0x01, 0x0A, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x05,
                                           0x00, 0x00, 0x00, 0x01, 0x0A, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x06};
static const struct ov_cp_row fec_rows[] = {
    {MPLS_ECHO_SUB_STATIC_LSP, "Static LSP", CP_FIELDS(static_lsp_fields), MPLS_ECHO_STATIC_LSP_LEN, NULL,
     CP_SAMPLE(sample_static_lsp)},
    {MPLS_ECHO_SUB_STATIC_PW, "Static PW", CP_FIELDS(static_pw_fields), MPLS_ECHO_STATIC_PW_LEN, NULL,
     CP_SAMPLE(sample_static_pw)},
};
const struct ov_cp_family ov_mpls_echo_fec_family = {"Target FEC Stack sub-TLV", 2, 2, fec_rows,
                                                     sizeof fec_rows / sizeof fec_rows[0]};

static const struct ov_cp_field multipath_fields[] = {{"multipath_type", 0, 1}, {"reserved", 1, 3}};
static const struct ov_cp_field fec_change_fields[] = {
    {"operation_type", 0, 1}, {"address_type", 1, 1}, {"fec_tlv_length", 2, 1}, {"reserved", 3, 1}};
static const uint8_t sample_multipath[] = {0x00, 0x01, 0x00, 0x08, 0x02, 0x00, 0x00, 0x00, 0x7F, 0x00, 0x00, 0x01};
static const uint8_t sample_label_stack[] = {0x00, 0x02, 0x00, 0x04, 0x00, 0x3E, 0x80, 0x01};
static const uint8_t sample_fec_change[] = {0x00, 0x03, 0x00, 0x04, 0x02, 0x00, 0x00, 0x00};
static const struct ov_cp_row ddmap_rows[] = {
    {MPLS_ECHO_DDMAP_MULTIPATH, "Multipath Data", CP_FIELDS(multipath_fields), 4, NULL, CP_SAMPLE(sample_multipath)},
    {MPLS_ECHO_DDMAP_LABELS, "Label Stack", NULL, 0, 0, NULL, CP_SAMPLE(sample_label_stack)},
    {MPLS_ECHO_DDMAP_FEC_CHANGE, "FEC Stack Change", CP_FIELDS(fec_change_fields), 4, NULL,
     CP_SAMPLE(sample_fec_change)},
};
const struct ov_cp_family ov_mpls_echo_ddmap_family = {"Detailed Downstream Mapping sub-TLV", 2, 2, ddmap_rows,
                                                       sizeof ddmap_rows / sizeof ddmap_rows[0]};

/* The first twelve octets of both mappings. */
#define MAP_HEAD_FIELDS                                                                                            \
    {"mtu", MPLS_ECHO_MAP_MTU, 2}, {"address_type", MPLS_ECHO_MAP_ADDR_TYPE, 1},                                   \
        {"ds_flags", MPLS_ECHO_MAP_DS_FLAGS, 1}, {"ds_address", MPLS_ECHO_MAP_DS_ADDRESS, 4},                      \
        {"ds_interface", MPLS_ECHO_MAP_DS_IFACE, 4}
static const struct ov_cp_field dsmap_fields[] = {
    MAP_HEAD_FIELDS,
    {"multipath_type", MPLS_ECHO_MAP_MULTIPATH_TYPE, 1},
    {"depth_limit", MPLS_ECHO_MAP_DEPTH, 1},
    {"multipath_length", MPLS_ECHO_MAP_MULTIPATH_LEN, 2}};
static const struct ov_cp_field ddmap_fields[] = {
    MAP_HEAD_FIELDS,
    {"return_code", MPLS_ECHO_MAP_RC, 1},
    {"return_subcode", MPLS_ECHO_MAP_RSC, 1},
    {"sub_tlv_length", MPLS_ECHO_MAP_SUB_LEN, 2}};
static const struct ov_cp_field pad_fields[] = {{"first_octet", MPLS_ECHO_PAD_ACTION, 1}};
static const struct ov_cp_field vendor_fields[] = {{"enterprise_number", 0, 4}};
static const struct ov_cp_field if_labels_fields[] = {{"address_type", MPLS_ECHO_IFL_ADDR_TYPE, 1},
                                                      {"must_be_zero", MPLS_ECHO_IFL_ADDR_TYPE + 1, 3},
                                                      {"ip_address", MPLS_ECHO_IFL_ADDRESS, 4},
                                                      {"interface", MPLS_ECHO_IFL_IFACE, 4}};
static const struct ov_cp_field tos_fields[] = {{"tos", MPLS_ECHO_TOS_VALUE, 1}, {"must_be_zero", 1, 3}};
static const struct ov_cp_field node_id_fields[] = {{"global_id", MPLS_ECHO_NODE_GLOBAL, 4},
                                                    {"node_id", MPLS_ECHO_NODE_NODE, 4}};
static const struct ov_cp_field bfd_disc_fields[] = {{"discriminator", MPLS_ECHO_BFD_DISC_VALUE, 4}};

static const uint8_t sample_fec_stack[] = {0x00, 0x01, 0x00, 0x1C, 0x00, 0x16, 0x00, 0x18, 0x00, 0x00, 0x00,
                                           0x01, 0x0A, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00,
                                           0x00, 0x01, 0x0A, 0x00, 0x00, 0x02, 0x00, 0x03, 0x00, 0x00};
static const uint8_t sample_dsmap[] = {0x00, 0x02, 0x00, 0x14, 0x05, 0xDC, 0x01, 0x00, 0xC0, 0xA8, 0x01, 0x02,
                                       0xC0, 0xA8, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3E, 0x80, 0x01};
static const uint8_t sample_pad[] = {0x00, 0x03, 0x00, 0x04, MPLS_ECHO_PAD_COPY, 0x7F, 0x7F, 0x7F};
static const uint8_t sample_vendor[] = {0x00, 0x05, 0x00, 0x04, 0x00, 0x00, 0x0A, 0x0B};
static const uint8_t sample_if_labels[] = {0x00, 0x07, 0x00, 0x14, 0x01, 0x00, 0x00, 0x00, 0xC0, 0xA8,
                                           0x01, 0x01, 0xC0, 0xA8, 0x01, 0x02, 0x00, 0x3E, 0x80, 0x3F,
                                           0x00, 0x00, 0xD1, 0x01};
static const uint8_t sample_errored[] = {0x00, 0x09, 0x00, 0x08, 0x80, 0x01, 0x00, 0x04, 0xDE, 0xAD, 0xBE, 0xEF};
static const uint8_t sample_reply_tos[] = {0x00, 0x0A, 0x00, 0x04, 0xB8, 0x00, 0x00, 0x00};
static const uint8_t sample_source_id[] = {0x00, 0x0D, 0x00, 0x08, 0x00, 0x00, 0x00, 0x01, 0x0A, 0x00, 0x00, 0x01};
static const uint8_t sample_dest_id[] = {0x00, 0x0E, 0x00, 0x08, 0x00, 0x00, 0x00, 0x01, 0x0A, 0x00, 0x00, 0x02};
static const uint8_t sample_bfd_disc[] = {0x00, 0x0F, 0x00, 0x04, 0x00, 0x00, 0x12, 0x34};
static const uint8_t sample_reverse_fec[] = {
    0x00, 0x10, 0x00, 0x24, 0x00, 0x17, 0x00, 0x20, 0x00, 0x0A, 0x00, 0x64, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
    0x01, 0x0A, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x01, 0x0A, 0x00, 0x00, 0x02, 0x00, 0x00,
    0x00, 0x06};
static const uint8_t sample_ddmap[] = {0x00, 0x14, 0x00, 0x18, 0x05, 0xDC, 0x01, 0x00, 0xC0, 0xA8, 0x01, 0x02, 0xC0, 0xA8,
                                       0x01, 0x01, 0x03, 0x01, 0x00, 0x08, 0x00, 0x02, 0x00, 0x04, 0x00, 0x3E, 0x80, 0x01};

static const struct ov_cp_row echo_rows[] = {
    {MPLS_ECHO_TLV_FEC, "Target FEC Stack", NULL, 0, 0, &ov_mpls_echo_fec_family, CP_SAMPLE(sample_fec_stack)},
    {MPLS_ECHO_TLV_DSMAP, "Downstream Mapping", CP_FIELDS(dsmap_fields), MPLS_ECHO_MAP_LEN, NULL,
     CP_SAMPLE(sample_dsmap)},
    {MPLS_ECHO_TLV_PAD, "Pad", CP_FIELDS(pad_fields), 1, NULL, CP_SAMPLE(sample_pad)},
    {MPLS_ECHO_TLV_VENDOR, "Vendor Enterprise Number", CP_FIELDS(vendor_fields), 4, NULL, CP_SAMPLE(sample_vendor)},
    {MPLS_ECHO_TLV_IF_LABELS, "Interface and Label Stack", CP_FIELDS(if_labels_fields), MPLS_ECHO_IF_LABELS_HEAD_LEN,
     NULL, CP_SAMPLE(sample_if_labels)},
    {MPLS_ECHO_TLV_ERRORED, "Errored TLVs", NULL, 0, 0, NULL, CP_SAMPLE(sample_errored)},
    {MPLS_ECHO_TLV_REPLY_TOS, "Reply TOS Byte", CP_FIELDS(tos_fields), MPLS_ECHO_REPLY_TOS_LEN, NULL,
     CP_SAMPLE(sample_reply_tos)},
    {MPLS_ECHO_TLV_SOURCE_ID, "Source Identifier", CP_FIELDS(node_id_fields), MPLS_ECHO_NODE_ID_LEN, NULL,
     CP_SAMPLE(sample_source_id)},
    {MPLS_ECHO_TLV_DEST_ID, "Destination Identifier", CP_FIELDS(node_id_fields), MPLS_ECHO_NODE_ID_LEN, NULL,
     CP_SAMPLE(sample_dest_id)},
    {MPLS_ECHO_TLV_BFD_DISC, "BFD Discriminator", CP_FIELDS(bfd_disc_fields), 4, NULL, CP_SAMPLE(sample_bfd_disc)},
    {MPLS_ECHO_TLV_REVERSE_FEC, "Reverse-path Target FEC Stack", NULL, 0, 0, &ov_mpls_echo_fec_family,
     CP_SAMPLE(sample_reverse_fec)},
    {MPLS_ECHO_TLV_DDMAP, "Detailed Downstream Mapping", CP_FIELDS(ddmap_fields), MPLS_ECHO_MAP_LEN,
     &ov_mpls_echo_ddmap_family, CP_SAMPLE(sample_ddmap)},
};
const struct ov_cp_family ov_mpls_echo_tlv_family = {"MPLS echo TLV", 2, 2, echo_rows,
                                                     sizeof echo_rows / sizeof echo_rows[0]};
