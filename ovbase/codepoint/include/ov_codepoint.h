/* Code-point tables of the daemons' TLV families: one row per code, in the
 * family's own source file, with the code, its name, the fixed part of its
 * value as named fields, what follows the fixed part (raw bytes or TLVs of
 * a nested family) and a sample TLV. Decoding, encoding, dumping and
 * comparing walk the row; a code the family does not know is carried raw.
 *
 * A row's fields tile its fixed part: every byte of it has a name (the
 * reserved ones included), so that encoding what was decoded gives the
 * bytes back. Fields are big-endian, 1 to 8 bytes wide.
 *
 * Code that acts on a family's TLVs keeps its own rows keyed by the same
 * codes (ov_cp_lookup finds them), never a switch over them. */
#ifndef OVBASE_OV_CODEPOINT_H
#define OVBASE_OV_CODEPOINT_H

#include <stddef.h>
#include <stdint.h>

#include "ov_cursor.h"

#ifdef __cplusplus
extern "C" {
#endif

#define OV_CP_FIELDS_MAX 8

struct ov_cp_family;

struct ov_cp_field {
    const char *name;
    uint8_t offset;
    uint8_t width;
};

struct ov_cp_row {
    uint16_t code;
    const char *name;
    const struct ov_cp_field *fields;
    uint8_t field_count;
    uint16_t fixed;                     /* the fixed part: the least value length */
    const struct ov_cp_family *nested;  /* the rest of the value is TLVs of this family; NULL: raw */
    const uint8_t *sample;              /* a whole TLV, its header included */
    uint16_t sample_len;
};

struct ov_cp_family {
    const char *name;
    uint8_t type_width;   /* bytes of a TLV's type, 1 or 2 */
    uint8_t length_width; /* bytes of its length (of the value), 1 or 2 */
    const struct ov_cp_row *rows;
    size_t count;
};

/* One TLV, decoded. */
struct ov_cp_tlv {
    const struct ov_cp_family *family;
    const struct ov_cp_row *row; /* NULL: a code the family does not know */
    uint16_t code;
    uint64_t field[OV_CP_FIELDS_MAX];
    struct ov_rd rest; /* the value after the fixed part; all of it for an unknown code */
};

/* The family's row of the code, or NULL. */
const struct ov_cp_row *ov_cp_find(const struct ov_cp_family *family, uint16_t code);
/* The row among `count` rows of `stride` bytes, each beginning with its
 * 16-bit code, that has the code; NULL without one. */
const void *ov_cp_lookup(const void *rows, size_t count, size_t stride, uint16_t code);

/* Reads the TLV at the reader's position, which moves past it. 1; 0 when
 * fewer bytes than a header are left, or (the reader failed) when its value
 * does not fit in what is left or is shorter than the row's fixed part. */
int ov_cp_decode(const struct ov_cp_family *family, struct ov_rd *r, struct ov_cp_tlv *tlv);
/* Writes the TLV (header, fields, rest) at the writer's position; 1, or 0
 * with the writer failed when it does not fit. */
int ov_cp_encode(struct ov_wr *w, const struct ov_cp_tlv *tlv);
/* "Name field=value ..." (hexadecimal values), or "code N, M bytes" for an
 * unknown code, cut to `room`; the characters it wanted. */
int ov_cp_dump(char *text, size_t room, const struct ov_cp_tlv *tlv);
/* 0 when both are the same code with the same fields and rest. */
int ov_cp_compare(const struct ov_cp_tlv *a, const struct ov_cp_tlv *b);

#ifdef __cplusplus
}
#endif

#endif
