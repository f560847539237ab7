#include "ov_nsm_msg.h"

#include <string.h>

#include "ov_bytes.h"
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
    if (*room < NSM_MSG_HEADER_SIZE)
        return -1;
    uint8_t *p = *cursor;
    p[0] = hdr->port;
    p[1] = hdr->type;
    ov_put16(p + 2, hdr->length);
    ov_put32(p + 4, hdr->message_id);
    advance(cursor, room, NSM_MSG_HEADER_SIZE);
    return NSM_MSG_HEADER_SIZE;
}

int nsm_decode_header(const uint8_t **cursor, uint16_t *remaining, struct nsm_msg_hdr *hdr)
{
    if (*remaining < NSM_MSG_HEADER_SIZE)
        return -1;
    const uint8_t *p = *cursor;
    hdr->port = p[0];
    hdr->type = p[1];
    hdr->length = ov_get16(p + 2);
    hdr->message_id = ov_get32(p + 4);
    consume(cursor, remaining, NSM_MSG_HEADER_SIZE);
    return NSM_MSG_HEADER_SIZE;
}

int nsm_encode_service(uint8_t **cursor, uint16_t *room, const struct ov_nsm_service *msg)
{
    if (*room < NSM_SERVICE_SIZE)
        return -1;
    uint8_t *p = *cursor;
    ov_put16(p, msg->version);
    ov_put16(p + 2, msg->reserved);
    ov_put32(p + 4, msg->protocol_id);
    ov_put32(p + 8, msg->client_id);
    ov_put32(p + 12, msg->bits);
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
    if (*remaining < NSM_SERVICE_SIZE)
        return -1;
    const uint8_t *p = *cursor;
    uint16_t size = *remaining;
    struct ov_nsm_service msg;
    msg.version = ov_get16(p);
    msg.reserved = ov_get16(p + 2);
    msg.protocol_id = ov_get32(p + 4);
    msg.client_id = ov_get32(p + 8);
    msg.bits = ov_get32(p + 12);
    /* Trailing TLVs are skipped; the TLV area must end with the body. */
    uint16_t at = NSM_SERVICE_SIZE;
    while (at < size) {
        if (size - at < 4)
            return -1;
        uint16_t len = ov_get16(p + at + 2);
        if (len < 4 || len > size - at)
            return -1;
        at = (uint16_t)(at + len);
    }
    consume(cursor, remaining, size);
    return call(handler, hdr, conn, &msg);
}

static int encode_tlv_head(uint8_t *p, uint16_t type, uint16_t length)
{
    ov_put16(p, type);
    ov_put16(p + 2, length);
    return 4;
}

int nsm_encode_link(uint8_t **cursor, uint16_t *room, const struct ov_nsm_link *msg)
{
    uint32_t need = NSM_LINK_FIXED_SIZE;
    uint32_t hw_len = msg->hw_len > NSM_LINK_HW_ADDR_MAX ? NSM_LINK_HW_ADDR_MAX : msg->hw_len;
    if (NSM_LINK_HAS(msg, NSM_LINK_TLV_FLAGS))
        need += 8;
    if (NSM_LINK_HAS(msg, NSM_LINK_TLV_VALUE2))
        need += 8;
    if (NSM_LINK_HAS(msg, NSM_LINK_TLV_VALUE3))
        need += 8;
    if (NSM_LINK_HAS(msg, NSM_LINK_TLV_HW_ADDR))
        need += 4 + 6 + hw_len;
    if (NSM_LINK_HAS(msg, NSM_LINK_TLV_OPAQUE))
        need += 4u + msg->opaque_len;
    if (NSM_LINK_HAS(msg, NSM_LINK_TLV_PAIRS))
        need += 4 + 1 + 4u * msg->pair_count;
    if (need > *room)
        return -1;
    uint8_t *p = *cursor;
    ov_put32(p, msg->ifindex);
    ov_put32(p + 4, msg->id);
    memcpy(p + 8, msg->name, NSM_IFNAME_SIZE);
    ov_put32(p + 140, msg->attr1);
    ov_put32(p + 144, msg->attr2);
    uint8_t *q = p + NSM_LINK_FIXED_SIZE;
    const uint32_t values[4] = {0, msg->flags, msg->value2, msg->value3};
    for (uint16_t t = NSM_LINK_TLV_FLAGS; t <= NSM_LINK_TLV_VALUE3; t++) {
        if (NSM_LINK_HAS(msg, t)) {
            q += encode_tlv_head(q, t, 8);
            ov_put32(q, values[t]);
            q += 4;
        }
    }
    if (NSM_LINK_HAS(msg, NSM_LINK_TLV_HW_ADDR)) {
        q += encode_tlv_head(q, NSM_LINK_TLV_HW_ADDR, (uint16_t)(4 + 6 + hw_len));
        ov_put16(q, msg->hw_type);
        ov_put32(q + 2, hw_len);
        memcpy(q + 6, msg->hw_addr, hw_len);
        q += 6 + hw_len;
    }
    if (NSM_LINK_HAS(msg, NSM_LINK_TLV_OPAQUE)) {
        q += encode_tlv_head(q, NSM_LINK_TLV_OPAQUE, (uint16_t)(4 + msg->opaque_len));
        if (msg->opaque_len)
            memcpy(q, msg->opaque, msg->opaque_len);
        q += msg->opaque_len;
    }
    if (NSM_LINK_HAS(msg, NSM_LINK_TLV_PAIRS)) {
        q += encode_tlv_head(q, NSM_LINK_TLV_PAIRS, (uint16_t)(4 + 1 + 4 * msg->pair_count));
        *q++ = msg->pair_count;
        for (int i = 0; i < msg->pair_count; i++) {
            ov_put16(q, msg->pairs[i].first);
            ov_put16(q + 2, msg->pairs[i].second);
            q += 4;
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

/* One TLV value of the interface message; -1 when its inner lengths do
 * not fit the TLV (the TLV itself was bounded by the body). */
static int link_tlv(struct ov_nsm_link *msg, uint16_t type, const uint8_t *v, uint16_t vlen)
{
    switch (type) {
    case NSM_LINK_TLV_FLAGS:
    case NSM_LINK_TLV_VALUE2:
    case NSM_LINK_TLV_VALUE3: {
        if (vlen < 4)
            return -1;
        uint32_t value = ov_get32(v);
        if (type == NSM_LINK_TLV_FLAGS)
            msg->flags = value;
        else if (type == NSM_LINK_TLV_VALUE2)
            msg->value2 = value;
        else
            msg->value3 = value;
        break;
    }
    case NSM_LINK_TLV_HW_ADDR: {
        if (vlen < 6)
            return -1;
        uint32_t len = ov_get32(v + 2);
        if (len > (uint32_t)(vlen - 6))
            return -1;
        msg->hw_type = ov_get16(v);
        msg->hw_len = len > NSM_LINK_HW_ADDR_MAX ? NSM_LINK_HW_ADDR_MAX : len;
        memcpy(msg->hw_addr, v + 6, msg->hw_len);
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
        if (vlen < 1)
            return -1;
        uint8_t count = v[0];
        if ((uint32_t)count * 4 > (uint32_t)(vlen - 1))
            return -1;
        struct ov_nsm_pair *pairs = pal_mem_zalloc(MTYPE_IF_VLAN, sizeof *pairs * (count ? count : 1));
        if (!pairs)
            return -1;
        for (int i = 0; i < count; i++) {
            pairs[i].first = ov_get16(v + 1 + 4 * i);
            pairs[i].second = ov_get16(v + 3 + 4 * i);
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
    if (size < NSM_LINK_FIXED_SIZE)
        return -1;
    const uint8_t *p = *cursor;
    struct ov_nsm_link msg;
    memset(&msg, 0, sizeof msg);
    msg.ifindex = ov_get32(p);
    msg.id = ov_get32(p + 4);
    memcpy(msg.name, p + 8, NSM_IFNAME_SIZE);
    msg.name[NSM_IFNAME_SIZE - 1] = '\0';
    msg.attr1 = ov_get32(p + 140);
    msg.attr2 = ov_get32(p + 144);
    uint16_t at = NSM_LINK_FIXED_SIZE;
    while (at < size) {
        if (size - at < 4) {
            link_release(&msg);
            return -1;
        }
        uint16_t type = ov_get16(p + at);
        uint16_t len = ov_get16(p + at + 2);
        /* A TLV shorter than its own header or running past the body
         * cannot be stepped over. */
        if (len < 4 || len > size - at || (type < 32 && link_tlv(&msg, type, p + at + 4, (uint16_t)(len - 4)) < 0)) {
            link_release(&msg);
            return -1;
        }
        at = (uint16_t)(at + len);
    }
    consume(cursor, remaining, size);
    int rc = call(handler, hdr, conn, &msg);
    link_release(&msg);
    return rc;
}

int nsm_encode_address(uint8_t **cursor, uint16_t *room, const struct ov_nsm_address *msg)
{
    uint16_t alen;
    if (msg->family == NSM_AF_IPV4)
        alen = 4;
    else if (msg->family == NSM_AF_IPV6)
        alen = 16;
    else
        return -1;
    uint16_t need = (uint16_t)(NSM_ADDR_FIXED_SIZE + 2 * alen + 4);
    if (*room < need)
        return -1;
    uint8_t *p = *cursor;
    memset(p, 0, need);
    ov_put32(p, msg->id);
    memcpy(p + 4, msg->name, NSM_IFNAME_SIZE);
    ov_put32(p + 136, msg->attr);
    memcpy(p + 140, msg->flags, 4);
    ov_put16(p + 144, msg->family);
    memcpy(p + 146, msg->address, alen);
    memcpy(p + 146 + alen, msg->destination, alen);
    advance(cursor, room, need);
    return need;
}

/* The layout gives 154 bytes for IPv4 (146 + 4 + 4 leaves 4 bytes of
 * trailer) and 178 for IPv6 (146 + 16 + 16): both sizes are required in
 * full. */
int nsm_decode_address(const uint8_t **cursor, uint16_t *remaining, const struct nsm_msg_hdr *hdr,
                       struct nsm_client_handler *conn, nsm_msg_handler_fn handler)
{
    uint16_t size = *remaining;
    if (size < NSM_ADDR_FIXED_SIZE)
        return -1;
    const uint8_t *p = *cursor;
    struct ov_nsm_address msg;
    memset(&msg, 0, sizeof msg);
    msg.id = ov_get32(p);
    memcpy(msg.name, p + 4, NSM_IFNAME_SIZE);
    msg.name[NSM_IFNAME_SIZE - 1] = '\0';
    msg.attr = ov_get32(p + 136);
    memcpy(msg.flags, p + 140, 4);
    msg.family = ov_get16(p + 144);
    if (msg.family == NSM_AF_IPV4) {
        if (size < NSM_ADDR_IPV4_SIZE)
            return -1;
        memcpy(msg.address, p + 146, 4);
        memcpy(msg.destination, p + 150, 4);
    } else if (msg.family == NSM_AF_IPV6) {
        if (size < NSM_ADDR_IPV6_SIZE)
            return -1;
        memcpy(msg.address, p + 146, 16);
        memcpy(msg.destination, p + 162, 16);
    }
    consume(cursor, remaining, size);
    return call(handler, hdr, conn, &msg);
}

int nsm_encode_if_reg(uint8_t **cursor, uint16_t *room, const struct ov_nsm_if_reg *msg)
{
    if (*room < NSM_IF_REG_SIZE)
        return -1;
    uint8_t *p = *cursor;
    ov_put32(p, msg->id);
    memcpy(p + 4, msg->name, NSM_IFNAME_SIZE);
    advance(cursor, room, NSM_IF_REG_SIZE);
    return NSM_IF_REG_SIZE;
}

int nsm_encode_if_dereg_flag(uint8_t **cursor, uint16_t *room, const struct ov_nsm_if_reg *msg)
{
    if (*room < NSM_IF_DEREG_FLAG_SIZE)
        return -1;
    uint8_t *p = *cursor;
    p[0] = 1;
    p[1] = p[2] = p[3] = 0;
    ov_put32(p + 4, msg->id);
    memcpy(p + 8, msg->name, NSM_IFNAME_SIZE);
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
        need = cd + 112;
    } else {
        need = ab + NSM_CPDP_DATA_OFFSET;
    }
    if (need > *room)
        return -1;
    uint8_t *p = *cursor;
    memset(p, 0, need);
    p[0] = msg->kind;
    p[1] = msg->flag;
    memcpy(p + NSM_CPDP_NAME_OFFSET, msg->name, NSM_CPDP_NAME_SIZE);
    p[NSM_CPDP_NAME_OFFSET + NSM_CPDP_NAME_SIZE - 1] = '\0';
    ov_put16(p + NSM_CPDP_A_OFFSET, msg->len_a);
    ov_put16(p + NSM_CPDP_A_OFFSET + 2, msg->len_b);
    if (ab)
        memcpy(p + NSM_CPDP_DATA_OFFSET, msg->data, ab);
    if (msg->flag) {
        ov_put16(p + NSM_CPDP_C_OFFSET, msg->len_c);
        ov_put16(p + NSM_CPDP_C_OFFSET + 2, msg->len_d);
        if (cd)
            memcpy(p + NSM_CPDP_DATA2_OFFSET, msg->data2, cd);
    }
    advance(cursor, room, (uint16_t)need);
    return (int)need;
}

/* The interface name's last byte is always 0. */
static void put_if_name(uint8_t *p, const char *name)
{
    memcpy(p, name, NSM_IFNAME_SIZE - 1);
    p[NSM_IFNAME_SIZE - 1] = 0;
}

int nsm_encode_lsp_add(uint8_t **cursor, uint16_t *room, const struct ov_nsm_lsp_add *msg)
{
    uint32_t need = NSM_LSP_ADD_SIZE + msg->tlv_length;
    if (msg->tlv_length > UINT16_MAX || *room < need || (msg->tlv_length && !msg->tlvs))
        return -1;
    uint8_t *p = *cursor;
    memset(p, 0, NSM_LSP_ADD_SIZE);
    ov_put32(p, msg->word0);
    ov_put32(p + 4, msg->word4);
    p[8] = msg->byte8;
    ov_put32(p + 12, msg->word12);
    ov_put32(p + 16, msg->word16);
    memcpy(p + 20, msg->address20, 16);
    ov_put32(p + 36, msg->if_id);
    put_if_name(p + 40, msg->if_name);
    ov_put32(p + 172, msg->word172);
    memcpy(p + 176, msg->address176, 16);
    memcpy(p + 192, msg->address192, 16);
    ov_put32(p + 208, msg->word208);
    ov_put32(p + 212, msg->word212);
    ov_put32(p + 216, msg->tlv_length);
    if (msg->tlv_length)
        memcpy(p + NSM_LSP_ADD_SIZE, msg->tlvs, msg->tlv_length);
    advance(cursor, room, (uint16_t)need);
    return (int)need;
}

int nsm_encode_lsp_del(uint8_t **cursor, uint16_t *room, const struct ov_nsm_lsp_del *msg)
{
    uint32_t need = NSM_LSP_DEL_SIZE + msg->tlv_length;
    if (msg->tlv_length > UINT16_MAX || *room < need || (msg->tlv_length && !msg->tlvs))
        return -1;
    uint8_t *p = *cursor;
    ov_put32(p, msg->word0);
    ov_put32(p + 4, msg->if_id);
    put_if_name(p + 8, msg->if_name);
    ov_put32(p + 140, msg->tlv_length);
    if (msg->tlv_length)
        memcpy(p + NSM_LSP_DEL_SIZE, msg->tlvs, msg->tlv_length);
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
    if (*room < 4)
        return -1;
    ov_put32(*cursor, value);
    advance(cursor, room, 4);
    return 4;
}

static uint32_t counted_size(const uint8_t *head)
{
    uint32_t n;
    memcpy(&n, head + 12, 4);
    n = ov_get32((const uint8_t *)&n);
    return n;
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
    case 22:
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
    const uint8_t *p = *cursor;
    if (*remaining < NSM_CPDP_DATA_OFFSET)
        return -1;
    uint32_t need = NSM_CPDP_DATA_OFFSET + (uint32_t)ov_get16(p + NSM_CPDP_A_OFFSET) + ov_get16(p + NSM_CPDP_A_OFFSET + 2);
    if (p[1]) {
        if (*remaining < NSM_CPDP_DATA2_OFFSET)
            return -1;
        need = 112 + (uint32_t)ov_get16(p + NSM_CPDP_C_OFFSET) + ov_get16(p + NSM_CPDP_C_OFFSET + 2);
    }
    if (*remaining < need)
        return -1;
    return hand_over(cursor, remaining, *remaining, hdr, conn, handler);
}

int nsm_decode_length_pair(const uint8_t **cursor, uint16_t *remaining, const struct nsm_msg_hdr *hdr,
                           struct nsm_client_handler *conn, nsm_msg_handler_fn handler)
{
    if (*remaining < 4)
        return -1;
    uint32_t ab = (uint32_t)ov_get16(*cursor) + ov_get16(*cursor + 2);
    if (ab > NSM_LENGTH_PAIR_MAX || *remaining < ab + 4)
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
