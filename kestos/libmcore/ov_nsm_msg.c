#include "ov_nsm_msg.h"

#include <string.h>

#include "ov_cursor.h"
#include "pal_memory.h"

static void advance(uint8_t **cursor, uint16_t *room, uint16_t n)
{
    *cursor += n;
    *room = (uint16_t)(*room - n);
}

static void consume(const uint8_t **cursor, uint16_t *remaining, uint16_t n)
{
    *cursor += n;
    *remaining = (uint16_t)(*remaining - n);
}

int nsm_encode_header(uint8_t **cursor, uint16_t *room, const struct nsm_msg_hdr *hdr)
{
    struct ov_wr w;
    ov_wr_init(&w, *cursor, *room);
    if (!ov_wr_has(&w, 0, NSM_MSG_HEADER_SIZE))
        return -1;
    ov_wr_u8_at(&w, NSM_HDR_PORT, hdr->port);
    ov_wr_u8_at(&w, NSM_HDR_TYPE, hdr->type);
    ov_wr_u16_at(&w, NSM_HDR_LENGTH, hdr->length);
    ov_wr_u32_at(&w, NSM_HDR_MESSAGE_ID, hdr->message_id);
    advance(cursor, room, NSM_MSG_HEADER_SIZE);
    return NSM_MSG_HEADER_SIZE;
}

int nsm_decode_header(const uint8_t **cursor, uint16_t *remaining, struct nsm_msg_hdr *hdr)
{
    struct ov_rd r;
    ov_rd_init(&r, *cursor, *remaining);
    struct nsm_msg_hdr h;
    h.port = ov_rd_u8_at(&r, NSM_HDR_PORT);
    h.type = ov_rd_u8_at(&r, NSM_HDR_TYPE);
    h.length = ov_rd_u16_at(&r, NSM_HDR_LENGTH);
    h.message_id = ov_rd_u32_at(&r, NSM_HDR_MESSAGE_ID);
    if (!ov_rd_ok(&r))
        return -1;
    *hdr = h;
    consume(cursor, remaining, NSM_MSG_HEADER_SIZE);
    return NSM_MSG_HEADER_SIZE;
}

int nsm_encode_service(uint8_t **cursor, uint16_t *room, const struct ov_nsm_service *msg)
{
    struct ov_wr w;
    ov_wr_init(&w, *cursor, *room);
    if (!ov_wr_has(&w, 0, NSM_SERVICE_SIZE))
        return -1;
    ov_wr_u16_at(&w, NSM_SVC_VERSION, msg->version);
    ov_wr_u16_at(&w, NSM_SVC_RESERVED, msg->reserved);
    ov_wr_u32_at(&w, NSM_SVC_PROTOCOL_ID, msg->protocol_id);
    ov_wr_u32_at(&w, NSM_SVC_CLIENT_ID, msg->client_id);
    ov_wr_u32_at(&w, NSM_SVC_BITS, msg->bits);
    advance(cursor, room, NSM_SERVICE_SIZE);
    return NSM_SERVICE_SIZE;
}

static int call(nsm_msg_handler_fn handler, const struct nsm_msg_hdr *hdr, struct nsm_client_handler *conn,
                void *body)
{
    if (!handler)
        return 0;
    int rc = handler(hdr->type, conn, body);
    return rc < 0 ? rc : 0;
}

int nsm_decode_service(const uint8_t **cursor, uint16_t *remaining, const struct nsm_msg_hdr *hdr,
                       struct nsm_client_handler *conn, nsm_msg_handler_fn handler)
{
    struct ov_rd r;
    ov_rd_init(&r, *cursor, *remaining);
    uint16_t size = *remaining;
    struct ov_nsm_service msg;
    msg.version = ov_rd_u16_at(&r, NSM_SVC_VERSION);
    msg.reserved = ov_rd_u16_at(&r, NSM_SVC_RESERVED);
    msg.protocol_id = ov_rd_u32_at(&r, NSM_SVC_PROTOCOL_ID);
    msg.client_id = ov_rd_u32_at(&r, NSM_SVC_CLIENT_ID);
    msg.bits = ov_rd_u32_at(&r, NSM_SVC_BITS);
    /* Trailing TLVs are skipped; the TLV area must end with the body. */
    ov_rd_seek(&r, NSM_SERVICE_SIZE);
    while (ov_rd_ok(&r) && ov_rd_left(&r) > 0) {
        uint16_t len = ov_rd_u16_at(&r, ov_rd_pos(&r) + NSM_TLV_LENGTH);
        if (len < NSM_TLV_HEAD)
            ov_rd_fail(&r);
        ov_rd_skip(&r, len);
    }
    if (!ov_rd_ok(&r))
        return -1;
    consume(cursor, remaining, size);
    return call(handler, hdr, conn, &msg);
}

static int encode_tlv_head(struct ov_wr *w, uint16_t type, uint16_t length)
{
    ov_wr_u16(w, type);
    ov_wr_u16(w, length);
    return NSM_TLV_HEAD;
}

int nsm_encode_link(uint8_t **cursor, uint16_t *room, const struct ov_nsm_link *msg)
{
    uint32_t need = NSM_LINK_FIXED_SIZE;
    uint32_t hw_len = msg->hw_len > NSM_LINK_HW_ADDR_MAX ? NSM_LINK_HW_ADDR_MAX : msg->hw_len;
    if (NSM_LINK_HAS(msg, NSM_LINK_TLV_FLAGS))
        need += NSM_TLV_HEAD + 4;
    if (NSM_LINK_HAS(msg, NSM_LINK_TLV_VALUE2))
        need += NSM_TLV_HEAD + 4;
    if (NSM_LINK_HAS(msg, NSM_LINK_TLV_VALUE3))
        need += NSM_TLV_HEAD + 4;
    if (NSM_LINK_HAS(msg, NSM_LINK_TLV_HW_ADDR))
        need += NSM_TLV_HEAD + NSM_HW_ADDRESS + hw_len;
    if (NSM_LINK_HAS(msg, NSM_LINK_TLV_OPAQUE))
        need += NSM_TLV_HEAD + (uint32_t)msg->opaque_len;
    if (NSM_LINK_HAS(msg, NSM_LINK_TLV_PAIRS))
        need += NSM_TLV_HEAD + NSM_PAIRS_FIRST + NSM_PAIR_LEN * (uint32_t)msg->pair_count;
    if (need > *room)
        return -1;
    struct ov_wr w;
    ov_wr_init(&w, *cursor, need);
    ov_wr_u32_at(&w, NSM_LINK_IFINDEX, msg->ifindex);
    ov_wr_u32_at(&w, NSM_LINK_ID, msg->id);
    ov_wr_bytes_at(&w, NSM_LINK_NAME, msg->name, NSM_IFNAME_SIZE);
    ov_wr_u32_at(&w, NSM_LINK_ATTR1, msg->attr1);
    ov_wr_u32_at(&w, NSM_LINK_ATTR2, msg->attr2);
    w.pos = NSM_LINK_FIXED_SIZE;
    const uint32_t values[4] = {0, msg->flags, msg->value2, msg->value3};
    for (uint16_t t = NSM_LINK_TLV_FLAGS; t <= NSM_LINK_TLV_VALUE3; t++) {
        if (NSM_LINK_HAS(msg, t)) {
            encode_tlv_head(&w, t, NSM_TLV_HEAD + 4);
            ov_wr_u32(&w, values[t]);
        }
    }
    if (NSM_LINK_HAS(msg, NSM_LINK_TLV_HW_ADDR)) {
        encode_tlv_head(&w, NSM_LINK_TLV_HW_ADDR, (uint16_t)(NSM_TLV_HEAD + NSM_HW_ADDRESS + hw_len));
        ov_wr_u16(&w, msg->hw_type);
        ov_wr_u32(&w, hw_len);
        ov_wr_bytes(&w, msg->hw_addr, hw_len);
    }
    if (NSM_LINK_HAS(msg, NSM_LINK_TLV_OPAQUE)) {
        encode_tlv_head(&w, NSM_LINK_TLV_OPAQUE, (uint16_t)(NSM_TLV_HEAD + msg->opaque_len));
        if (msg->opaque_len)
            ov_wr_bytes(&w, msg->opaque, msg->opaque_len);
    }
    if (NSM_LINK_HAS(msg, NSM_LINK_TLV_PAIRS)) {
        encode_tlv_head(&w, NSM_LINK_TLV_PAIRS,
                        (uint16_t)(NSM_TLV_HEAD + NSM_PAIRS_FIRST + NSM_PAIR_LEN * msg->pair_count));
        ov_wr_u8(&w, msg->pair_count);
        for (int i = 0; i < msg->pair_count; i++) {
            ov_wr_u16(&w, msg->pairs[i].first);
            ov_wr_u16(&w, msg->pairs[i].second);
        }
    }
    advance(cursor, room, (uint16_t)need);
    return (int)need;
}

static void link_release(struct ov_nsm_link *msg)
{
    if (msg->opaque)
        pal_mem_free(MTYPE_TMP, msg->opaque);
    if (msg->pairs)
        pal_mem_free(MTYPE_IF_VLAN, msg->pairs);
    msg->opaque = NULL;
    msg->pairs = NULL;
}

/* One TLV value of the interface message, read within the value; -1 when
 * its inner lengths do not fit it (the TLV itself was bounded by the
 * body). */
static int link_tlv(struct ov_nsm_link *msg, uint16_t type, struct ov_rd *value)
{
    const uint8_t *v = value->data;
    const uint16_t vlen = (uint16_t)value->size;
    switch (type) {
    case NSM_LINK_TLV_FLAGS:
    case NSM_LINK_TLV_VALUE2:
    case NSM_LINK_TLV_VALUE3: {
        uint32_t value32 = ov_rd_u32_at(value, 0);
        if (!ov_rd_ok(value))
            return -1;
        if (type == NSM_LINK_TLV_FLAGS)
            msg->flags = value32;
        else if (type == NSM_LINK_TLV_VALUE2)
            msg->value2 = value32;
        else
            msg->value3 = value32;
        break;
    }
    case NSM_LINK_TLV_HW_ADDR: {
        uint16_t hw_type = ov_rd_u16_at(value, NSM_HW_TYPE);
        uint32_t len = ov_rd_u32_at(value, NSM_HW_LENGTH);
        if (!ov_rd_ok(value) || len > (uint32_t)(vlen - NSM_HW_ADDRESS))
            return -1;
        msg->hw_type = hw_type;
        msg->hw_len = len > NSM_LINK_HW_ADDR_MAX ? NSM_LINK_HW_ADDR_MAX : len;
        ov_rd_bytes_at(value, NSM_HW_ADDRESS, msg->hw_addr, msg->hw_len);
        break;
    }
    case NSM_LINK_TLV_OPAQUE: {
        uint8_t *copy = pal_mem_alloc(MTYPE_TMP, vlen ? vlen : 1);
        if (!copy)
            return -1;
        memcpy(copy, v, vlen);
        if (msg->opaque)
            pal_mem_free(MTYPE_TMP, msg->opaque);
        msg->opaque = copy;
        msg->opaque_len = vlen;
        break;
    }
    case NSM_LINK_TLV_PAIRS: {
        uint8_t count = ov_rd_u8_at(value, NSM_PAIRS_COUNT);
        if (!ov_rd_ok(value) || (uint32_t)count * NSM_PAIR_LEN > (uint32_t)(vlen - NSM_PAIRS_FIRST))
            return -1;
        struct ov_nsm_pair *pairs = pal_mem_zalloc(MTYPE_IF_VLAN, sizeof *pairs * (count ? count : 1));
        if (!pairs)
            return -1;
        for (int i = 0; i < count; i++) {
            pairs[i].first = ov_rd_u16_at(value, NSM_PAIRS_FIRST + NSM_PAIR_LEN * (size_t)i);
            pairs[i].second = ov_rd_u16_at(value, NSM_PAIRS_FIRST + NSM_PAIR_LEN * (size_t)i + 2);
        }
        if (msg->pairs)
            pal_mem_free(MTYPE_IF_VLAN, msg->pairs);
        msg->pairs = pairs;
        msg->pair_count = count;
        break;
    }
    default:
        return 0; /* skipped by its length, no presence bit */
    }
    msg->presence |= 1u << type;
    return 0;
}

int nsm_decode_link(const uint8_t **cursor, uint16_t *remaining, const struct nsm_msg_hdr *hdr,
                    struct nsm_client_handler *conn, nsm_msg_handler_fn handler)
{
    uint16_t size = *remaining;
    struct ov_rd r;
    ov_rd_init(&r, *cursor, size);
    struct ov_nsm_link msg;
    memset(&msg, 0, sizeof msg);
    msg.ifindex = ov_rd_u32_at(&r, NSM_LINK_IFINDEX);
    msg.id = ov_rd_u32_at(&r, NSM_LINK_ID);
    ov_rd_bytes_at(&r, NSM_LINK_NAME, msg.name, NSM_IFNAME_SIZE);
    msg.name[NSM_IFNAME_SIZE - 1] = '\0';
    msg.attr1 = ov_rd_u32_at(&r, NSM_LINK_ATTR1);
    msg.attr2 = ov_rd_u32_at(&r, NSM_LINK_ATTR2);
    ov_rd_seek(&r, NSM_LINK_FIXED_SIZE);
    while (ov_rd_ok(&r) && ov_rd_left(&r) > 0) {
        uint16_t type = ov_rd_u16_at(&r, ov_rd_pos(&r) + NSM_TLV_TYPE);
        uint16_t len = ov_rd_u16_at(&r, ov_rd_pos(&r) + NSM_TLV_LENGTH);
        /* A TLV shorter than its own header or running past the body
         * cannot be stepped over. */
        if (len < NSM_TLV_HEAD) {
            ov_rd_fail(&r);
            break;
        }
        struct ov_rd tlv = ov_rd_sub(&r, len);
        ov_rd_skip(&tlv, NSM_TLV_HEAD);
        struct ov_rd value = ov_rd_sub(&tlv, ov_rd_left(&tlv));
        if (ov_rd_ok(&tlv) && type < 32 && link_tlv(&msg, type, &value) < 0)
            ov_rd_fail(&r);
    }
    if (!ov_rd_ok(&r)) {
        link_release(&msg);
        return -1;
    }
    consume(cursor, remaining, size);
    int rc = call(handler, hdr, conn, &msg);
    link_release(&msg);
    return rc;
}

int nsm_encode_address(uint8_t **cursor, uint16_t *room, const struct ov_nsm_address *msg)
{
    uint16_t alen, need;
    if (msg->family == NSM_AF_IPV4) {
        alen = 4;
        need = NSM_ADDR_IPV4_SIZE;
    } else if (msg->family == NSM_AF_IPV6) {
        alen = 16;
        need = NSM_ADDR_IPV6_SIZE;
    } else {
        return -1;
    }
    if (*room < need)
        return -1;
    struct ov_wr w;
    ov_wr_init(&w, *cursor, need);
    ov_wr_bytes_at(&w, 0, NULL, need);
    ov_wr_u32_at(&w, NSM_ADDR_ID, msg->id);
    ov_wr_bytes_at(&w, NSM_ADDR_NAME, msg->name, NSM_IFNAME_SIZE);
    ov_wr_u32_at(&w, NSM_ADDR_ATTR, msg->attr);
    ov_wr_bytes_at(&w, NSM_ADDR_FLAGS, msg->flags, 4);
    ov_wr_u16_at(&w, NSM_ADDR_FAMILY, msg->family);
    ov_wr_bytes_at(&w, NSM_ADDR_ADDRESS, msg->address, alen);
    ov_wr_bytes_at(&w, NSM_ADDR_ADDRESS + alen, msg->destination, alen);
    advance(cursor, room, need);
    return need;
}

/* The layout gives 154 bytes for IPv4 (146 + 4 + 4) and 178 for IPv6
 * (146 + 16 + 16): both sizes are required in full. */
int nsm_decode_address(const uint8_t **cursor, uint16_t *remaining, const struct nsm_msg_hdr *hdr,
                       struct nsm_client_handler *conn, nsm_msg_handler_fn handler)
{
    uint16_t size = *remaining;
    struct ov_rd r;
    ov_rd_init(&r, *cursor, size);
    struct ov_nsm_address msg;
    memset(&msg, 0, sizeof msg);
    msg.id = ov_rd_u32_at(&r, NSM_ADDR_ID);
    ov_rd_bytes_at(&r, NSM_ADDR_NAME, msg.name, NSM_IFNAME_SIZE);
    msg.name[NSM_IFNAME_SIZE - 1] = '\0';
    msg.attr = ov_rd_u32_at(&r, NSM_ADDR_ATTR);
    ov_rd_bytes_at(&r, NSM_ADDR_FLAGS, msg.flags, 4);
    msg.family = ov_rd_u16_at(&r, NSM_ADDR_FAMILY);
    if (msg.family == NSM_AF_IPV4 || msg.family == NSM_AF_IPV6) {
        const size_t alen = msg.family == NSM_AF_IPV4 ? 4 : 16;
        ov_rd_bytes_at(&r, NSM_ADDR_ADDRESS, msg.address, alen);
        ov_rd_bytes_at(&r, NSM_ADDR_ADDRESS + alen, msg.destination, alen);
    }
    if (!ov_rd_ok(&r))
        return -1;
    consume(cursor, remaining, size);
    return call(handler, hdr, conn, &msg);
}

int nsm_encode_if_reg(uint8_t **cursor, uint16_t *room, const struct ov_nsm_if_reg *msg)
{
    struct ov_wr w;
    ov_wr_init(&w, *cursor, *room);
    if (!ov_wr_has(&w, 0, NSM_IF_REG_SIZE))
        return -1;
    ov_wr_u32_at(&w, NSM_IFREG_ID, msg->id);
    ov_wr_bytes_at(&w, NSM_IFREG_NAME, msg->name, NSM_IFNAME_SIZE);
    advance(cursor, room, NSM_IF_REG_SIZE);
    return NSM_IF_REG_SIZE;
}

int nsm_encode_if_dereg_flag(uint8_t **cursor, uint16_t *room, const struct ov_nsm_if_reg *msg)
{
    struct ov_wr w;
    ov_wr_init(&w, *cursor, *room);
    if (!ov_wr_has(&w, 0, NSM_IF_DEREG_FLAG_SIZE))
        return -1;
    ov_wr_u32_at(&w, NSM_IFDEREG_FLAG, 0x01000000u);
    ov_wr_u32_at(&w, NSM_IFDEREG_ID, msg->id);
    ov_wr_bytes_at(&w, NSM_IFDEREG_NAME, msg->name, NSM_IFNAME_SIZE);
    advance(cursor, room, NSM_IF_DEREG_FLAG_SIZE);
    return NSM_IF_DEREG_FLAG_SIZE;
}

int nsm_encode_cpdp_event(uint8_t **cursor, uint16_t *room, const struct ov_nsm_cpdp_event *msg)
{
    uint32_t ab = (uint32_t)msg->len_a + msg->len_b;
    uint32_t cd = (uint32_t)msg->len_c + msg->len_d;
    uint32_t need;
    /* The second part starts at a fixed offset: the first must end before it. */
    if (msg->flag) {
        if (NSM_CPDP_DATA_OFFSET + ab > NSM_CPDP_C_OFFSET)
            return -1;
        need = cd + NSM_CPDP_FLAGGED_HEAD;
    } else {
        need = ab + NSM_CPDP_DATA_OFFSET;
    }
    if (need > *room)
        return -1;
    struct ov_wr w;
    ov_wr_init(&w, *cursor, need);
    ov_wr_bytes_at(&w, 0, NULL, need);
    ov_wr_u8_at(&w, NSM_CPDP_KIND, msg->kind);
    ov_wr_u8_at(&w, NSM_CPDP_FLAG, msg->flag);
    ov_wr_bytes_at(&w, NSM_CPDP_NAME_OFFSET, msg->name, NSM_CPDP_NAME_SIZE - 1);
    ov_wr_u16_at(&w, NSM_CPDP_A_OFFSET, msg->len_a);
    ov_wr_u16_at(&w, NSM_CPDP_A_OFFSET + 2, msg->len_b);
    if (ab)
        ov_wr_bytes_at(&w, NSM_CPDP_DATA_OFFSET, msg->data, ab);
    if (msg->flag) {
        ov_wr_u16_at(&w, NSM_CPDP_C_OFFSET, msg->len_c);
        ov_wr_u16_at(&w, NSM_CPDP_C_OFFSET + 2, msg->len_d);
        if (cd)
            ov_wr_bytes_at(&w, NSM_CPDP_DATA2_OFFSET, msg->data2, cd);
    }
    advance(cursor, room, (uint16_t)need);
    return (int)need;
}

/* The interface name's last byte is always 0. */
static void put_if_name(struct ov_wr *w, size_t at, const char *name)
{
    ov_wr_bytes_at(w, at, name, NSM_IFNAME_SIZE - 1);
    ov_wr_u8_at(w, at + NSM_IFNAME_SIZE - 1, 0);
}

int nsm_encode_lsp_add(uint8_t **cursor, uint16_t *room, const struct ov_nsm_lsp_add *msg)
{
    uint32_t need = NSM_LSP_ADD_SIZE + msg->tlv_length;
    if (msg->tlv_length > UINT16_MAX || *room < need || (msg->tlv_length && !msg->tlvs))
        return -1;
    struct ov_wr w;
    ov_wr_init(&w, *cursor, need);
    ov_wr_bytes_at(&w, 0, NULL, NSM_LSP_ADD_SIZE);
    ov_wr_u32_at(&w, NSM_LSPA_FLAGS, msg->word0);
    ov_wr_u32_at(&w, NSM_LSPA_KIND, msg->word4);
    ov_wr_u8_at(&w, NSM_LSPA_FUNCS, msg->byte8);
    ov_wr_u32_at(&w, NSM_LSPA_EGRESS_LABEL, msg->word12);
    ov_wr_u32_at(&w, NSM_LSPA_INGRESS_LABEL, msg->word16);
    ov_wr_bytes_at(&w, NSM_LSPA_WORDS, msg->address20, 16);
    ov_wr_u32_at(&w, NSM_LSPA_IF_ID, msg->if_id);
    put_if_name(&w, NSM_LSPA_IF_NAME, msg->if_name);
    ov_wr_u32_at(&w, NSM_LSPA_WORD172, msg->word172);
    ov_wr_bytes_at(&w, NSM_LSPA_FIRST, msg->address176, 16);
    ov_wr_bytes_at(&w, NSM_LSPA_SECOND, msg->address192, 16);
    ov_wr_u32_at(&w, NSM_LSPA_CC, msg->word208);
    ov_wr_u32_at(&w, NSM_LSPA_CV, msg->word212);
    ov_wr_u32_at(&w, NSM_LSPA_TLV_LENGTH, msg->tlv_length);
    if (msg->tlv_length)
        ov_wr_bytes_at(&w, NSM_LSP_ADD_SIZE, msg->tlvs, msg->tlv_length);
    advance(cursor, room, (uint16_t)need);
    return (int)need;
}

int nsm_encode_lsp_del(uint8_t **cursor, uint16_t *room, const struct ov_nsm_lsp_del *msg)
{
    uint32_t need = NSM_LSP_DEL_SIZE + msg->tlv_length;
    if (msg->tlv_length > UINT16_MAX || *room < need || (msg->tlv_length && !msg->tlvs))
        return -1;
    struct ov_wr w;
    ov_wr_init(&w, *cursor, need);
    ov_wr_u32_at(&w, NSM_LSPD_FLAGS, msg->word0);
    ov_wr_u32_at(&w, NSM_LSPD_IF_ID, msg->if_id);
    put_if_name(&w, NSM_LSPD_IF_NAME, msg->if_name);
    ov_wr_u32_at(&w, NSM_LSPD_TLV_LENGTH, msg->tlv_length);
    if (msg->tlv_length)
        ov_wr_bytes_at(&w, NSM_LSP_DEL_SIZE, msg->tlvs, msg->tlv_length);
    advance(cursor, room, (uint16_t)need);
    return (int)need;
}

int nsm_encode_bytes(uint8_t **cursor, uint16_t *room, const void *bytes, uint16_t length)
{
    if (*room < length)
        return -1;
    if (length)
        memcpy(*cursor, bytes, length);
    advance(cursor, room, length);
    return length;
}

int nsm_encode_u32(uint8_t **cursor, uint16_t *room, uint32_t value)
{
    struct ov_wr w;
    ov_wr_init(&w, *cursor, *room);
    if (!ov_wr_u32(&w, value))
        return -1;
    advance(cursor, room, 4);
    return 4;
}

/* The record count of a type-32 head of at least NSM_COUNTED_HEAD_SIZE
 * bytes. */
static uint32_t counted_size(const uint8_t *head)
{
    struct ov_rd r;
    ov_rd_init(&r, head, NSM_COUNTED_HEAD_SIZE);
    return ov_rd_u32_at(&r, NSM_COUNTED_COUNT);
}

int nsm_encode_counted(uint8_t **cursor, uint16_t *room, const uint8_t *head, const uint8_t *records)
{
    uint64_t need = NSM_COUNTED_HEAD_SIZE + (uint64_t)counted_size(head) * NSM_COUNTED_RECORD_SIZE;
    if (need > *room)
        return -1;
    memcpy(*cursor, head, NSM_COUNTED_HEAD_SIZE);
    if (need > NSM_COUNTED_HEAD_SIZE)
        memcpy(*cursor + NSM_COUNTED_HEAD_SIZE, records, (size_t)need - NSM_COUNTED_HEAD_SIZE);
    advance(cursor, room, (uint16_t)need);
    return (int)need;
}

uint16_t nsm_fixed_size(uint8_t type)
{
    switch (type) {
    case 12:
        return NSM_REC12_SIZE;
    case 13:
        return NSM_REC13_SIZE;
    case NSM_MSG_BFD_LINK_DOWN:
        return NSM_REC22_SIZE;
    case 23:
    case 24:
        return NSM_REC23_SIZE;
    case 33:
        return NSM_REC33_SIZE;
    case 86:
        return NSM_REC86_SIZE;
    default:
        return 0;
    }
}

static int hand_over(const uint8_t **cursor, uint16_t *remaining, uint16_t length, const struct nsm_msg_hdr *hdr,
                     struct nsm_client_handler *conn, nsm_msg_handler_fn handler)
{
    struct ov_nsm_raw raw = {*cursor, length};
    consume(cursor, remaining, length);
    return call(handler, hdr, conn, &raw);
}

int nsm_decode_fixed(const uint8_t **cursor, uint16_t *remaining, const struct nsm_msg_hdr *hdr,
                     struct nsm_client_handler *conn, nsm_msg_handler_fn handler)
{
    uint16_t size = nsm_fixed_size(hdr->type);
    if (size == 0 || *remaining < size)
        return -1;
    return hand_over(cursor, remaining, size, hdr, conn, handler);
}

int nsm_decode_cpdp_event(const uint8_t **cursor, uint16_t *remaining, const struct nsm_msg_hdr *hdr,
                          struct nsm_client_handler *conn, nsm_msg_handler_fn handler)
{
    struct ov_rd r;
    ov_rd_init(&r, *cursor, *remaining);
    if (!ov_rd_has(&r, 0, NSM_CPDP_DATA_OFFSET))
        return -1;
    uint32_t need = NSM_CPDP_DATA_OFFSET + (uint32_t)ov_rd_u16_at(&r, NSM_CPDP_A_OFFSET) +
                    ov_rd_u16_at(&r, NSM_CPDP_A_OFFSET + 2);
    if (ov_rd_u8_at(&r, NSM_CPDP_FLAG)) {
        if (!ov_rd_has(&r, 0, NSM_CPDP_DATA2_OFFSET))
            return -1;
        need = NSM_CPDP_FLAGGED_HEAD + (uint32_t)ov_rd_u16_at(&r, NSM_CPDP_C_OFFSET) +
               ov_rd_u16_at(&r, NSM_CPDP_C_OFFSET + 2);
    }
    if (!ov_rd_ok(&r) || *remaining < need)
        return -1;
    return hand_over(cursor, remaining, *remaining, hdr, conn, handler);
}

int nsm_decode_length_pair(const uint8_t **cursor, uint16_t *remaining, const struct nsm_msg_hdr *hdr,
                           struct nsm_client_handler *conn, nsm_msg_handler_fn handler)
{
    struct ov_rd r;
    ov_rd_init(&r, *cursor, *remaining);
    uint32_t ab = (uint32_t)ov_rd_u16_at(&r, NSM_PAIR_A) + ov_rd_u16_at(&r, NSM_PAIR_B);
    if (!ov_rd_ok(&r) || ab > NSM_LENGTH_PAIR_MAX || *remaining < ab + NSM_PAIR_DATA)
        return -1;
    return hand_over(cursor, remaining, *remaining, hdr, conn, handler);
}

int nsm_decode_unchecked(const uint8_t **cursor, uint16_t *remaining, const struct nsm_msg_hdr *hdr,
                         struct nsm_client_handler *conn, nsm_msg_handler_fn handler)
{
    return hand_over(cursor, remaining, *remaining, hdr, conn, handler);
}

int nsm_decode_counted(const uint8_t **cursor, uint16_t *remaining, const struct nsm_msg_hdr *hdr,
                       struct nsm_client_handler *conn, nsm_msg_handler_fn handler)
{
    if (*remaining < NSM_COUNTED_HEAD_SIZE)
        return -1;
    uint64_t need = NSM_COUNTED_HEAD_SIZE + (uint64_t)counted_size(*cursor) * NSM_COUNTED_RECORD_SIZE;
    if (*remaining < need)
        return -1;
    return hand_over(cursor, remaining, (uint16_t)need, hdr, conn, handler);
}

int nsm_decode_raw(const uint8_t **cursor, uint16_t *remaining, const struct nsm_msg_hdr *hdr,
                   struct nsm_client_handler *conn, nsm_msg_handler_fn handler)
{
    if (hdr->length < NSM_MSG_HEADER_SIZE || *remaining < hdr->length - NSM_MSG_HEADER_SIZE)
        return -1;
    return hand_over(cursor, remaining, (uint16_t)(hdr->length - NSM_MSG_HEADER_SIZE), hdr, conn, handler);
}

nsm_msg_decoder_fn nsm_default_decoder(uint8_t type)
{
    switch (type) {
    case 1:
        return nsm_decode_service;
    case 2:
    case 5:
        return nsm_decode_link;
    case 6:
    case 7:
        return nsm_decode_address;
    case 12:
    case 13:
    case 22:
    case 23:
    case 24:
    case 33:
    case 86:
        return nsm_decode_fixed;
    case 26:
        return nsm_decode_cpdp_event;
    case 27:
    case 28:
        return nsm_decode_length_pair;
    case 29:
    case 34:
        return nsm_decode_unchecked;
    case 32:
        return nsm_decode_counted;
    case 35:
    case 36:
    case 39:
    case 40:
    case 41:
    case 44:
    case 45:
    case 48:
    case 51:
    case 58:
    case 61:
    case 65:
    case 72:
    case 75:
    case 80:
    case 81:
    case 82:
        return nsm_decode_raw;
    default:
        return NULL;
    }
}
