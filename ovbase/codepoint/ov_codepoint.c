/* The walks over code-point rows (see ov_codepoint.h). */
#include "ov_codepoint.h"

#include <stdio.h>
#include <string.h>

const struct ov_cp_row *ov_cp_find(const struct ov_cp_family *family, uint16_t code)
{
    return family ? ov_cp_lookup(family->rows, family->count, sizeof *family->rows, code) : NULL;
}

const void *ov_cp_lookup(const void *rows, size_t count, size_t stride, uint16_t code)
{
    const uint8_t *row = rows;
    for (size_t i = 0; row && i < count; i++, row += stride) {
        uint16_t c;
        memcpy(&c, row, sizeof c);
        if (c == code)
            return row;
    }
    return NULL;
}

static uint64_t read_width(struct ov_rd *r, size_t at, unsigned width)
{
    const uint8_t *p = ov_rd_ptr_at(r, at, width);
    return p ? ov_rd_be(p, width) : 0;
}

int ov_cp_decode(const struct ov_cp_family *family, struct ov_rd *r, struct ov_cp_tlv *tlv)
{
    memset(tlv, 0, sizeof *tlv);
    tlv->family = family;
    const size_t head = (size_t)family->type_width + family->length_width;
    if (ov_rd_left(r) < head)
        return 0;
    tlv->code = (uint16_t)read_width(r, ov_rd_pos(r), family->type_width);
    ov_rd_skip(r, family->type_width);
    const size_t length = (size_t)read_width(r, ov_rd_pos(r), family->length_width);
    ov_rd_skip(r, family->length_width);
    struct ov_rd value = ov_rd_sub(r, length);
    if (!ov_rd_ok(&value))
        return 0;
    tlv->row = ov_cp_find(family, tlv->code);
    const size_t fixed = tlv->row ? tlv->row->fixed : 0;
    if (length < fixed) {
        ov_rd_fail(r);
        return 0;
    }
    for (uint8_t i = 0; tlv->row && i < tlv->row->field_count && i < OV_CP_FIELDS_MAX; i++)
        tlv->field[i] = read_width(&value, tlv->row->fields[i].offset, tlv->row->fields[i].width);
    ov_rd_seek(&value, fixed);
    tlv->rest = ov_rd_sub(&value, ov_rd_left(&value));
    return ov_rd_ok(&value);
}

int ov_cp_encode(struct ov_wr *w, const struct ov_cp_tlv *tlv)
{
    const struct ov_cp_family *family = tlv->family;
    const size_t fixed = tlv->row ? tlv->row->fixed : 0;
    const size_t length = fixed + ov_rd_left(&tlv->rest);
    if (!family || length >> (8 * family->length_width)) {
        w->failed = 1;
        return 0;
    }
    const size_t at = ov_wr_pos(w);
    const size_t value = at + family->type_width + family->length_width;
    uint8_t *v = ov_wr_ptr_at(w, at, value - at + length);
    if (!v)
        return 0;
    ov_wr_be(v, tlv->code, family->type_width);
    ov_wr_be(v + family->type_width, length, family->length_width);
    for (uint8_t i = 0; tlv->row && i < tlv->row->field_count && i < OV_CP_FIELDS_MAX; i++) {
        const struct ov_cp_field *f = &tlv->row->fields[i];
        ov_wr_be(w->data + value + f->offset, tlv->field[i], f->width);
    }
    const size_t rest = ov_rd_left(&tlv->rest);
    if (rest)
        memcpy(w->data + value + fixed, tlv->rest.data + tlv->rest.pos, rest);
    w->pos = value + length;
    return 1;
}

int ov_cp_dump(char *text, size_t room, const struct ov_cp_tlv *tlv)
{
    const struct ov_cp_row *row = tlv->row;
    if (!row)
        return snprintf(text, room, "code %u, %zu bytes", tlv->code, ov_rd_left(&tlv->rest));
    int n = snprintf(text, room, "%s", row->name);
    for (uint8_t i = 0; i < row->field_count && i < OV_CP_FIELDS_MAX && n >= 0; i++) {
        const size_t used = (size_t)n < room ? (size_t)n : room;
        n += snprintf(text + used, room - used, " %s=0x%llx", row->fields[i].name, (unsigned long long)tlv->field[i]);
    }
    if (ov_rd_left(&tlv->rest) && n >= 0) {
        const size_t used = (size_t)n < room ? (size_t)n : room;
        n += snprintf(text + used, room - used, " +%zu bytes", ov_rd_left(&tlv->rest));
    }
    return n;
}

int ov_cp_compare(const struct ov_cp_tlv *a, const struct ov_cp_tlv *b)
{
    if (a->code != b->code)
        return a->code < b->code ? -1 : 1;
    for (uint8_t i = 0; a->row && i < a->row->field_count && i < OV_CP_FIELDS_MAX; i++)
        if (a->field[i] != b->field[i])
            return a->field[i] < b->field[i] ? -1 : 1;
    const size_t la = ov_rd_left(&a->rest), lb = ov_rd_left(&b->rest);
    if (la != lb)
        return la < lb ? -1 : 1;
    return la ? memcmp(a->rest.data + a->rest.pos, b->rest.data + b->rest.pos, la) : 0;
}
