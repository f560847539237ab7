/* MPLS label stacks as lspoamd writes and reads them (RFC 3032 entries:
 * label 20 bits, traffic class 3, S 1, TTL 8), the Router Alert label
 * entry and the associated channel header (RFC 4385). */
#include <stdlib.h>
#include <string.h>

#include "ov_assert.h"
#include "ov_bytes.h"
#include "ov_lspoam.h"

/* Builds label stacks for outgoing packets and takes received ones apart, one 32-bit entry at a
   time. The encoder sets the bottom bit from which labels are present, and both readers rely on
   that bit to find the end of the stack, one sorting stacks of up to three entries and the other
   copying a stack of any depth. */
#define LSPOAM_ASSERT_FILE "/shared/port/lspoam_assert_%d_%b_%G_%I_%M_%S_%P.txt"
#define STACK_ASSERT(cond) OV_ASSERT_TO(LSPOAM_ASSERT_FILE, cond, #cond)

#define TC_SEVEN (7u << 9)
#define S_BIT (1u << 8)

/* Label 16 at the bottom with TTL 255 gives 0x10000 | 0xE00 | 0x100 | 0xFF = 0x10FFF. Label bits
   above 20 are cut off. */
static uint32_t entry(uint32_t label, int bottom, uint8_t ttl)
{
    return ((label & 0xFFFFFu) << 12) | TC_SEVEN | (bottom ? S_BIT : 0) | ttl;
}

int ov_mpls_oam_encode_mpls_label_stack(struct stream *s, uint32_t outer, uint32_t inner, int has_outer,
                                        int has_inner, int router_alert, int ach, uint8_t outer_ttl,
                                        uint8_t inner_ttl, uint16_t channel)
{
    STACK_ASSERT(!(router_alert && ach));
    /* Both forms need an inner label, since it is the entry that closes the stack after them. */
    STACK_ASSERT(!((router_alert || ach) && !has_inner));
    int n = 0;
    if (has_outer) {
        stream_putl(s, entry(outer, !has_inner, outer_ttl));
        n++;
    }
    if (router_alert) {
        stream_putl(s, LSPOAM_LABEL_RA_ENTRY);
        n++;
    }
    if (has_inner) {
        stream_putl(s, entry(inner, 1, inner_ttl));
        n++;
    }
    if (ach)
        ov_lspoam_put_ach(s, channel);
    /* Counts label entries only; the channel header is not included. */
    return n;
}

int ov_lspoam_put_ach(struct stream *s, uint16_t channel) { return stream_putl(s, 0x10000000u | channel); }

static uint32_t label_of(uint32_t e) { return e >> 12; }
static int bottom_of(uint32_t e) { return (e & S_BIT) != 0; }

/* Returns the depth 1 to 3, 0 if the entries end before a bottom bit, or 4 if the third is not the
   bottom. ra_position counts from the bottom: Router Alert above label 100 gives position 2, and
   100 as both outer and bottom. */
int ov_lspoam_classify_label_stack(const uint8_t *bytes, uint32_t count, uint32_t *outer, uint32_t *bottom,
                                   uint8_t *ra_present, uint8_t *ra_position)
{
    if (count < 1)
        return 0;
    struct ov_rd st;
    ov_rd_init(&st, bytes, 4 * (size_t)(count < 3 ? count : 3));
    uint32_t e1 = ov_rd_u32_at(&st, 0);
    *ra_present = 0;
    *ra_position = 0;
    if (bottom_of(e1)) {
        *outer = *bottom = label_of(e1);
        return 1;
    }
    if (count < 2)
        return 0;
    uint32_t e2 = ov_rd_u32_at(&st, 4);
    if (bottom_of(e2)) {
        *outer = label_of(e1);
        *bottom = label_of(e2);
        if (label_of(e1) == LSPOAM_LABEL_RA) {
            *ra_present = 1;
            *ra_position = 2;
            *outer = *bottom;
        } else if (label_of(e2) == LSPOAM_LABEL_RA) {
            *ra_present = 1;
            *ra_position = 1;
        }
        if (*outer == LSPOAM_LABEL_EXPLICIT_NULL)
            *outer = *bottom;
        return 2;
    }
    if (count < 3)
        return 0;
    uint32_t e3 = ov_rd_u32_at(&st, 8);
    /* The outer and bottom outputs are not set in this case. */
    if (!bottom_of(e3))
        return 4;
    *outer = label_of(e1);
    *bottom = label_of(e3);
    if (label_of(e1) == LSPOAM_LABEL_RA) {
        *ra_present = 1;
        *ra_position = 3;
    }
    if (label_of(e2) == LSPOAM_LABEL_RA) {
        *ra_present = 1;
        *ra_position = 2;
    }
    if (label_of(e3) == LSPOAM_LABEL_RA) {
        *ra_present = 1;
        *ra_position = 1;
    }
    if (*outer == LSPOAM_LABEL_EXPLICIT_NULL && *ra_present)
        *outer = *bottom;
    return 3;
}

/* The caller frees the array. Without a bottom entry or memory the result is 0 and *out stays
   NULL. */
int ov_lspoam_copy_label_stack(const uint8_t *bytes, uint32_t length, uint32_t **out)
{
    *out = NULL;
    struct ov_rd st;
    ov_rd_init(&st, bytes, length);
    uint32_t n = 0;
    while (ov_rd_left(&st) >= 4) {
        n++;
        if (bottom_of(ov_rd_u32(&st))) {
            uint32_t *a = malloc(n * sizeof *a);
            if (!a)
                return 0;
            /* The length is known only now, so the entries are read again from the start. */
            for (uint32_t k = 0; k < n; k++)
                a[k] = ov_rd_u32_at(&st, 4 * (size_t)k);
            *out = a;
            return (int)n;
        }
    }
    return 0;
}
