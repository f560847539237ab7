/* Compiled value list engine and the label map. */
#include "ov_multivalue_util.h"

#include <assert.h>
#include <stdlib.h>
#include <string.h>

/* Nodes nest at most this deep, and one operation visits at most this many
 * nodes: children may share bytes, so a small list could otherwise ask for
 * an unbounded walk. */
#define MV_MAX_DEPTH 32
#define MV_VISIT_BUDGET 1000000L

/* Read state for one opened list. Engine functions share it, and the budget is spent as nodes are
   entered, so any caller that does more than one walk has to refill it or the later walk inherits
   what the earlier one left. */
struct mv_ctx {
    const uint8_t *d;
    size_t size;
    int swap;
    uint32_t bits;
    uint32_t words; /* W */
    long budget;
};

/* Values inside the engine: W words, least significant first. */
typedef uint32_t mv_value[MVLIST_MAX_WORDS];

static uint32_t bswap32(uint32_t v)
{
    return __builtin_bswap32(v);
}

static int rd8(const struct mv_ctx *c, uint64_t off, uint8_t *out)
{
    if (off >= c->size) {
        return MVLIST_BAD_LIST;
    }
    *out = c->d[off];
    return MVLIST_OK;
}

/* Subtracts from size instead of adding to off, so an offset near the top of the 64-bit range
   cannot wrap past the check. The memcpy is needed because fields sit at unaligned offsets, such
   as the width at byte 5. */
static int rd32(const struct mv_ctx *c, uint64_t off, uint32_t *out)
{
    if (off > c->size || c->size - off < 4) {
        return MVLIST_BAD_LIST;
    }
    uint32_t v;
    memcpy(&v, c->d + off, 4);
    *out = c->swap ? bswap32(v) : v;
    return MVLIST_OK;
}

/* 64-bit fields are two 32-bit words, high word first. */
static int rd64(const struct mv_ctx *c, uint64_t off, uint64_t *out)
{
    uint32_t hi, lo;
    /* The low word is read only after the high word passed its bounds check, so off + 4 cannot
       wrap. */
    if (rd32(c, off, &hi) || rd32(c, off + 4, &lo)) {
        return MVLIST_BAD_LIST;
    }
    *out = (uint64_t)hi << 32 | lo;
    return MVLIST_OK;
}

/* Node word order: one word as is; two words high first; three or more
 * least significant first. */
static void node_to_le(uint32_t words, const uint32_t *node, uint32_t *le)
{
    if (words == 2) {
        le[0] = node[1];
        le[1] = node[0];
    } else {
        memcpy(le, node, words * 4);
    }
}

static void le_to_node(uint32_t words, const uint32_t *le, uint32_t *node)
{
    node_to_le(words, le, node); /* the same swap both ways */
}

/* Reduces a value modulo 2^bits by clearing the unused high bits of its top word. With 40 bits
   there are two words and the top one keeps its low 8 bits. A width that fills its words, such as
   64, needs no clearing. */
static void v_mask(const struct mv_ctx *c, uint32_t *v)
{
    uint32_t top = c->bits % 32;
    if (top != 0) {
        v[c->words - 1] &= (1u << top) - 1;
    }
}

/* Each word of a and b is read before the same word of out is written, so out may be either
   operand; the nested sum relies on this to accumulate in place. A carry out of the last word is
   dropped. */
static void v_add(const struct mv_ctx *c, uint32_t *out, const uint32_t *a, const uint32_t *b)
{
    uint64_t carry = 0;
    for (uint32_t i = 0; i < c->words; ++i) {
        uint64_t s = (uint64_t)a[i] + b[i] + carry;
        out[i] = (uint32_t)s;
        carry = s >> 32;
    }
    v_mask(c, out);
}

static void v_sub(const struct mv_ctx *c, uint32_t *out, const uint32_t *a, const uint32_t *b)
{
    uint64_t borrow = 0;
    for (uint32_t i = 0; i < c->words; ++i) {
        uint64_t d = (uint64_t)a[i] - b[i] - borrow;
        out[i] = (uint32_t)d;
        /* A word that goes below zero wraps to a huge 64-bit number, so bit 63 is the borrow. For
           0 - 1 the word becomes 0xffffffff and the next word loses one. */
        borrow = (d >> 63) & 1;
    }
    v_mask(c, out);
}

/* out = a + step x n. */
static void v_add_steps(const struct mv_ctx *c, uint32_t *out, const uint32_t *a,
                        const uint32_t *step, uint64_t n)
{
    mv_value product;
    memset(product, 0, sizeof product);
    uint32_t nw[2] = { (uint32_t)n, (uint32_t)(n >> 32) };
    /* Long multiplication of step by the two halves of n, keeping just the low W words because
       results wrap at the width anyway. The largest t is (2^32 - 1)^2 + 2 x (2^32 - 1) = 2^64 - 1,
       so the 64-bit accumulator cannot overflow. */
    for (uint32_t j = 0; j < 2; ++j) {
        uint64_t carry = 0;
        for (uint32_t i = 0; i + j < c->words; ++i) {
            uint64_t t = (uint64_t)step[i] * nw[j] + product[i + j] + carry;
            product[i + j] = (uint32_t)t;
            carry = t >> 32;
        }
    }
    v_add(c, out, a, product);
}

/* Unsigned comparison from the most significant word down; the first difference decides. Neither
   side is masked here, so stray bits above the width would count. */
static int v_cmp(const struct mv_ctx *c, const uint32_t *a, const uint32_t *b)
{
    for (uint32_t i = c->words; i-- > 0;) {
        if (a[i] != b[i]) {
            return a[i] < b[i] ? -1 : 1;
        }
    }
    return 0;
}

static int rd_value(const struct mv_ctx *c, uint64_t off, uint32_t *le)
{
    uint32_t node[MVLIST_MAX_WORDS];
    for (uint32_t i = 0; i < c->words; ++i) {
        if (rd32(c, off + 4u * i, &node[i])) {
            return MVLIST_BAD_LIST;
        }
    }
    node_to_le(c->words, node, le);
    /* Stored values may carry bits above the width; clearing them here keeps every value that
       comes out of a node comparable word by word. */
    v_mask(c, le);
    return MVLIST_OK;
}

static int mv_open(const struct mvlist *list, struct mv_ctx *c)
{
    /* The extra byte is the kind of the root node, which starts right after the header. */
    if (list == NULL || list->data == NULL || list->size < MVLIST_HEADER_SIZE + 1) {
        return MVLIST_BAD_LIST;
    }
    uint32_t magic;
    memcpy(&magic, list->data, 4);
    uint8_t flags = list->data[4];
    c->d = list->data;
    c->size = list->size;
    /* The magic is compared as the host reads it, and flag bit 0 has to agree with it: plain magic
       with the bit clear, or swapped magic with the bit set. Any other pairing is refused, so the
       swap choice rests on two matching signs. */
    if (magic == MVLIST_MAGIC && !(flags & 1)) {
        c->swap = 0;
    } else if (magic == MVLIST_MAGIC_SWAPPED && (flags & 1)) {
        c->swap = 1;
    } else {
        return MVLIST_BAD_LIST;
    }
    /* Bounding the width here is what keeps words between 1 and MVLIST_MAX_WORDS, and so keeps
       every fixed-size mv_value and node array below within its bounds. */
    if (rd32(c, 5, &c->bits) || c->bits == 0 || c->bits > 32u * MVLIST_MAX_WORDS) {
        return MVLIST_BAD_LIST;
    }
    c->words = (c->bits + 31) / 32;
    c->budget = MV_VISIT_BUDGET;
    return MVLIST_OK;
}

static int node_count(struct mv_ctx *c, uint64_t off, int depth, uint64_t *count);

/* Offset of child k of a node whose offset table starts at table and whose
 * children area starts at area. */
static int child_offset(struct mv_ctx *c, uint64_t table, uint64_t area, uint32_t k, uint64_t *off)
{
    /* The first child sits at the start of the area and has no table entry; child k uses entry k -
       1, an offset relative to the area. For a concatenation at offset 100 with two children, the
       table is at 105 and the area at 113, so child 1 lies at 113 plus the word at 105. */
    if (k == 0) {
        *off = area;
        return MVLIST_OK;
    }
    uint32_t rel;
    if (rd32(c, table + 4u * (k - 1), &rel)) {
        return MVLIST_BAD_LIST;
    }
    *off = area + rel;
    return MVLIST_OK;
}

/* Children of a concatenation (kind 3) or nested sum (kind 5). */
static int node_children(struct mv_ctx *c, uint64_t off, uint8_t kind, uint32_t *n,
                         uint64_t *table, uint64_t *area)
{
    if (kind == MVNODE_CONCAT) {
        if (rd32(c, off + 1, n)) {
            return MVLIST_BAD_LIST;
        }
        *table = off + 5;
    } else {
        uint8_t n8;
        if (rd8(c, off + 1, &n8)) {
            return MVLIST_BAD_LIST;
        }
        *n = n8;
        *table = off + 2;
    }
    *area = *table + 4ull * *n;
    /* An empty node is refused, and the table has to fit in the list. The second test also bounds
       n by the bytes really present before anyone loops over it. */
    if (*n == 0 || *area > c->size) {
        return MVLIST_BAD_LIST;
    }
    return MVLIST_OK;
}

/* Every visit to a node passes through here, which is how both limits are enforced. The root has
   depth 0 and depth 32 is still accepted. Running out of budget is reported as MVLIST_BAD_LIST,
   just like damaged bytes. */
static int node_enter(struct mv_ctx *c, uint64_t off, int depth, uint8_t *kind)
{
    if (depth > MV_MAX_DEPTH || --c->budget < 0) {
        return MVLIST_BAD_LIST;
    }
    return rd8(c, off, kind);
}

/* Number of values under a node. Step, repeat and window nodes state their count, so their
   children are not looked at here; concatenations add up and nested sums multiply the counts of
   their children, recursively. */
static int node_count(struct mv_ctx *c, uint64_t off, int depth, uint64_t *count)
{
    uint8_t kind;
    if (node_enter(c, off, depth, &kind)) {
        return MVLIST_BAD_LIST;
    }
    switch (kind) {
    case MVNODE_STEP:
    case MVNODE_REPEAT:
    case MVNODE_WINDOW:
        /* Repeat and window nodes hold another 64-bit field before the count, hence offset 9
           instead of 1. */
        return rd64(c, off + (kind == MVNODE_STEP ? 1 : 9), count);
    case MVNODE_LIST: {
        if (rd64(c, off + 1, count)) {
            return MVLIST_BAD_LIST;
        }
        /* The values must fit in the bytes after the 9-byte node head. Dividing the room avoids
           overflow in count x size: with two-word values and 50 bytes left, at most 6 are
           accepted. The offset computed for value i in node_value depends on this check. */
        uint64_t room = c->size > off + 9 ? c->size - off - 9 : 0;
        return *count <= room / (4u * c->words) ? MVLIST_OK : MVLIST_BAD_LIST;
    }
    case MVNODE_CONCAT:
    case MVNODE_NESTED_SUM: {
        uint32_t n;
        uint64_t table, area;
        if (node_children(c, off, kind, &n, &table, &area)) {
            return MVLIST_BAD_LIST;
        }
        uint64_t total = kind == MVNODE_CONCAT ? 0 : 1;
        for (uint32_t k = 0; k < n; ++k) {
            uint64_t child, cc;
            if (child_offset(c, table, area, k, &child) || node_count(c, child, depth + 1, &cc)) {
                return MVLIST_BAD_LIST;
            }
            /* A total that does not fit in 64 bits makes the list invalid, since no index could
               address all of it. */
            int overflow = kind == MVNODE_CONCAT ? __builtin_add_overflow(total, cc, &total)
                                                 : __builtin_mul_overflow(total, cc, &total);
            if (overflow) {
                return MVLIST_BAD_LIST;
            }
        }
        *count = total;
        return MVLIST_OK;
    }
    default:
        return MVLIST_BAD_LIST;
    }
}

/* Finds value i of a node by turning i into an index for a child and recursing until a step or
   list node yields the number. Nothing is expanded, so the cost depends on the shape of the tree
   and not on i. The result is in least-significant-first words. */
static int node_value(struct mv_ctx *c, uint64_t off, int depth, uint64_t i, uint32_t *v)
{
    uint8_t kind;
    if (node_enter(c, off, depth, &kind)) {
        return MVLIST_BAD_LIST;
    }
    uint64_t count;
    switch (kind) {
    case MVNODE_STEP: {
        mv_value start, step;
        if (rd64(c, off + 1, &count) || i >= count || rd_value(c, off + 9, start) ||
            rd_value(c, off + 9 + 4u * c->words, step)) {
            return MVLIST_BAD_LIST;
        }
        /* The result is start + i x step modulo 2^bits. With 8 bits, start 250 and step 4, value 2
           is 258 - 256 = 2, so a step list can wrap around. */
        v_add_steps(c, v, start, step, i);
        return MVLIST_OK;
    }
    case MVNODE_LIST:
        /* Called for its check that the values fit in the bytes, not just for the count. It enters
           the same node again and so costs a second visit from the budget. */
        if (node_count(c, off, depth, &count) || i >= count) {
            return MVLIST_BAD_LIST;
        }
        return rd_value(c, off + 9 + i * 4u * c->words, v);
    case MVNODE_CONCAT: {
        uint32_t n;
        uint64_t table, area;
        if (node_children(c, off, kind, &n, &table, &area)) {
            return MVLIST_BAD_LIST;
        }
        for (uint32_t k = 0; k < n; ++k) {
            uint64_t child, cc;
            if (child_offset(c, table, area, k, &child) || node_count(c, child, depth + 1, &cc)) {
                return MVLIST_BAD_LIST;
            }
            /* With child counts 3 and 5, index 4 skips the first child and becomes index 1 of the
               second. */
            if (i < cc) {
                return node_value(c, child, depth + 1, i, v);
            }
            i -= cc;
        }
        return MVLIST_BEYOND;
    }
    case MVNODE_REPEAT: {
        uint64_t r, cc;
        if (rd64(c, off + 1, &r) || rd64(c, off + 9, &count) || r == 0 || i >= count ||
            node_count(c, off + 17, depth + 1, &cc) || cc == 0) {
            return MVLIST_BAD_LIST;
        }
        /* Each child value is given r times in a row and the whole child sequence starts over when
           used up. With r = 2 and three child values, indexes 0 to 6 map to 0, 0, 1, 1, 2, 2, 0.
           Zero r or an empty child was refused above because both are divisors. */
        return node_value(c, off + 17, depth + 1, (i / r) % cc, v);
    }
    case MVNODE_NESTED_SUM: {
        uint32_t n;
        uint64_t table, area;
        if (node_children(c, off, kind, &n, &table, &area)) {
            return MVLIST_BAD_LIST;
        }
        mv_value sum;
        memset(sum, 0, sizeof sum);
        /* Mixed radix, the last child the fastest digit. */
        for (uint32_t k = n; k-- > 0;) {
            uint64_t child, cc;
            mv_value cv;
            if (child_offset(c, table, area, k, &child) || node_count(c, child, depth + 1, &cc) ||
                cc == 0 || node_value(c, child, depth + 1, i % cc, cv)) {
                return MVLIST_BAD_LIST;
            }
            /* With child counts 2 and 3, index 4 takes digit 4 % 3 = 1 from the last child and
               leaves 1, which picks value 1 of the first child. The result is the sum of those two
               values. */
            i /= cc;
            v_add(c, sum, sum, cv);
        }
        /* Something left over after the first child means the index was at least the product of
           the counts. */
        if (i != 0) {
            return MVLIST_BEYOND;
        }
        memcpy(v, sum, 4u * c->words);
        return MVLIST_OK;
    }
    case MVNODE_WINDOW: {
        uint64_t s, at;
        /* A window shows count values of its child from position s on. Only the addition is
           checked here; whether s + i exists is decided by the child, so a window reaching past
           its child fails when such a value is read and not when it is counted. */
        if (rd64(c, off + 1, &s) || rd64(c, off + 9, &count) || i >= count ||
            __builtin_add_overflow(s, i, &at)) {
            return MVLIST_BAD_LIST;
        }
        return node_value(c, off + 17, depth + 1, at, v);
    }
    default:
        return MVLIST_BAD_LIST;
    }
}

/* Copies the bytes, so the caller keeps its own buffer. The content is not checked; that happens
   whenever the list is opened. A zero size still allocates one byte, so a NULL copy can only mean
   that memory ran out. */
struct mvlist *mvlist_new(const void *bytes, size_t size)
{
    struct mvlist *list = malloc(sizeof *list);
    uint8_t *copy = malloc(size ? size : 1);
    if (list == NULL || copy == NULL) {
        free(list);
        free(copy);
        return NULL;
    }
    memcpy(copy, bytes, size);
    list->data = copy;
    list->size = size;
    return list;
}

void mvlist_free(struct mvlist *list)
{
    if (list != NULL) {
        free((void *)list->data);
        free(list);
    }
}

/* Checks the header alone. Damage in the nodes shows up later, when a count or a value is asked
   for. */
int mvlist_check_header(const struct mvlist *list)
{
    struct mv_ctx c;
    return mv_open(list, &c);
}

int mvlist_width(const struct mvlist *list, uint32_t *bits)
{
    struct mv_ctx c;
    int rc = mv_open(list, &c);
    if (rc == MVLIST_OK) {
        *bits = c.bits;
    }
    return rc;
}

int mvlist_count(const struct mvlist *list, uint64_t *count)
{
    struct mv_ctx c;
    int rc = mv_open(list, &c);
    return rc != MVLIST_OK ? rc : node_count(&c, MVLIST_HEADER_SIZE, 0, count);
}

/* Iterator record kept in memory the caller supplies and moved in and out with memcpy. Its context
   points into the bytes of the list, so the list has to stay alive as long as the iterator is
   used. */
struct mv_iter {
    uint32_t magic;
    int state; /* 0 first value pending, 1 running, 2 ended */
    struct mv_ctx ctx;
    uint64_t index;
    uint64_t remaining;
    mv_value value;
};

#define MV_ITER_MAGIC 0x6d766974u

static int mv_value_size_ok(const struct mv_ctx *c, size_t value_size)
{
    return value_size == 4u * c->words;
}

int mvlist_iter_start(const struct mvlist *list, uint64_t start, uint64_t count, void *area,
                      size_t area_size, size_t *needed, size_t value_size)
{
    struct mv_iter it;
    memset(&it, 0, sizeof it);
    int rc = mv_open(list, &it.ctx);
    if (rc != MVLIST_OK) {
        return rc;
    }
    if (!mv_value_size_ok(&it.ctx, value_size)) {
        return MVLIST_SIZE;
    }
    /* The size is stored before the area is checked, so a caller can pass a NULL area to learn how
       much is needed; it gets MVLIST_SIZE back. The list must be readable and value_size must
       match for that to work. */
    if (needed != NULL) {
        *needed = sizeof it;
    }
    if (area == NULL || area_size < sizeof it) {
        return MVLIST_SIZE;
    }
    it.magic = MV_ITER_MAGIC;
    /* An ended iterator is stored first, so that after any of the failures below mvlist_iter_next
       answers MVLIST_END instead of reading stale memory. */
    it.state = 2;
    memcpy(area, &it, sizeof it);
    if (count == 0) {
        return MVLIST_END;
    }
    uint64_t total;
    rc = node_count(&it.ctx, MVLIST_HEADER_SIZE, 0, &total);
    if (rc != MVLIST_OK) {
        return rc;
    }
    if (start >= total) {
        return MVLIST_BEYOND;
    }
    it.index = start;
    /* Clips the range to the list without computing start + count, which could overflow. With 10
       values, start 7 and count 5, three remain. */
    it.remaining = total - start < count ? total - start : count;
    it.state = 0;
    memcpy(area, &it, sizeof it);
    return MVLIST_OK;
}

int mvlist_iter_next(void *iter)
{
    struct mv_iter it;
    memcpy(&it, iter, sizeof it);
    if (it.magic != MV_ITER_MAGIC || it.state == 2) {
        return MVLIST_END;
    }
    /* The first call only reads the value at the start index; later calls move on first. With one
       value remaining, the first call returns it and the second brings remaining to 0 and ends the
       iterator. */
    if (it.state == 1) {
        it.index++;
        if (--it.remaining == 0) {
            it.state = 2;
            memcpy(iter, &it, sizeof it);
            return MVLIST_END;
        }
    }
    /* Each value gets a full budget; otherwise a long iteration would run dry on a valid list. */
    it.ctx.budget = MV_VISIT_BUDGET;
    int rc = node_value(&it.ctx, MVLIST_HEADER_SIZE, 0, it.index, it.value);
    /* A value that cannot be read ends the iterator for good, so later calls return MVLIST_END and
       only this one reports the error. */
    it.state = rc == MVLIST_OK ? 1 : 2;
    memcpy(iter, &it, sizeof it);
    return rc;
}

int mvlist_iter_get(const void *iter, void *value, size_t value_size)
{
    struct mv_iter it;
    memcpy(&it, iter, sizeof it);
    /* There is a current value only after a successful mvlist_iter_next; before the first one and
       after the end this returns MVLIST_END and leaves value alone. */
    if (it.magic != MV_ITER_MAGIC || it.state != 1) {
        return MVLIST_END;
    }
    if (value_size < 4u * it.ctx.words) {
        return MVLIST_SIZE;
    }
    uint32_t node[MVLIST_MAX_WORDS];
    /* A larger buffer is allowed, and its bytes past the value are zeroed. */
    memset(value, 0, value_size);
    le_to_node(it.ctx.words, it.value, node);
    memcpy(value, node, 4u * it.ctx.words);
    return MVLIST_OK;
}

int mvlist_value_at(const struct mvlist *list, uint64_t index, void *value, size_t value_size)
{
    struct mv_ctx c;
    int rc = mv_open(list, &c);
    if (rc != MVLIST_OK) {
        return rc;
    }
    if (!mv_value_size_ok(&c, value_size)) {
        return MVLIST_SIZE;
    }
    uint64_t total;
    rc = node_count(&c, MVLIST_HEADER_SIZE, 0, &total);
    if (rc != MVLIST_OK) {
        return rc;
    }
    if (index >= total) {
        return MVLIST_BEYOND;
    }
    mv_value v;
    /* The count above already used part of the budget. */
    c.budget = MV_VISIT_BUDGET;
    rc = node_value(&c, MVLIST_HEADER_SIZE, 0, index, v);
    if (rc == MVLIST_OK) {
        uint32_t node[MVLIST_MAX_WORDS];
        le_to_node(c.words, v, node);
        memcpy(value, node, value_size);
    }
    return rc;
}

/* Value of index in the engine's order, a fresh budget per probe. */
static int probe(struct mv_ctx *c, uint64_t index, uint32_t *v)
{
    c->budget = MV_VISIT_BUDGET;
    return node_value(c, MVLIST_HEADER_SIZE, 0, index, v);
}

/* Finds the run of values within [low, high] among count values from start, by binary search. The
   values in that range must be in ascending order, duplicates allowed, or the answer is
   meaningless. No match, an empty range and low above high all return MVLIST_OK with first and
   found set to 0. Both bounds are in node word order. */
int mvlist_find_range(const struct mvlist *list, uint64_t start, uint64_t count, const void *low,
                      const void *high, uint64_t *first, uint64_t *found, void *scratch,
                      size_t scratch_size)
{
    struct mv_ctx c;
    int rc = mv_open(list, &c);
    if (rc != MVLIST_OK) {
        return rc;
    }
    if (scratch == NULL || scratch_size < 4u * c.words) {
        return MVLIST_SIZE;
    }
    uint64_t total;
    if ((rc = node_count(&c, MVLIST_HEADER_SIZE, 0, &total)) != MVLIST_OK) {
        return rc;
    }
    *first = 0;
    *found = 0;
    if (start >= total) {
        return MVLIST_OK;
    }
    uint64_t end = total - start < count ? total : start + count;
    mv_value lo, hi, v;
    node_to_le(c.words, low, lo);
    node_to_le(c.words, high, hi);
    if (v_cmp(&c, lo, hi) > 0) {
        return MVLIST_OK;
    }
    /* Any value inside [low, high]. */
    uint64_t a = start, b = end, hit = end;
    while (a < b) {
        uint64_t m = a + (b - a) / 2;
        if ((rc = probe(&c, m, v)) != MVLIST_OK) {
            return rc;
        }
        if (v_cmp(&c, v, lo) < 0) {
            a = m + 1;
        } else if (v_cmp(&c, v, hi) > 0) {
            b = m;
        } else {
            hit = m;
            break;
        }
    }
    if (hit == end) {
        return MVLIST_OK;
    }
    /* Lower bound of low in [start, hit], upper bound of high in [hit, end). */
    a = start;
    b = hit;
    while (a < b) {
        uint64_t m = a + (b - a) / 2;
        if ((rc = probe(&c, m, v)) != MVLIST_OK) {
            return rc;
        }
        if (v_cmp(&c, v, lo) < 0) {
            a = m + 1;
        } else {
            b = m;
        }
    }
    uint64_t lower = a;
    /* The hit itself is known to lie inside the bounds, so the upper search starts just after it. */
    a = hit + 1;
    b = end;
    while (a < b) {
        uint64_t m = a + (b - a) / 2;
        if ((rc = probe(&c, m, v)) != MVLIST_OK) {
            return rc;
        }
        if (v_cmp(&c, v, hi) <= 0) {
            a = m + 1;
        } else {
            b = m;
        }
    }
    *first = lower;
    *found = a - lower;
    return MVLIST_OK;
}

/* Orders two values given in node word order and returns -1, 0 or 1. An unusable list header also
   gives 0, so check the header beforehand if equality matters. */
int mvlist_compare(const struct mvlist *list, const void *a, const void *b)
{
    struct mv_ctx c;
    if (mv_open(list, &c) != MVLIST_OK) {
        return 0;
    }
    mv_value x, y;
    node_to_le(c.words, a, x);
    node_to_le(c.words, b, y);
    return v_cmp(&c, x, y);
}

int mvlist_to_words(const struct mvlist *list, const void *node_value, uint32_t *words,
                    size_t word_count)
{
    struct mv_ctx c;
    int rc = mv_open(list, &c);
    if (rc != MVLIST_OK) {
        return rc;
    }
    /* The word count has to match exactly: too few words and too many give different errors. */
    if (word_count != c.words) {
        return word_count < c.words ? MVLIST_SIZE : MVLIST_TOO_WIDE;
    }
    mv_value le;
    node_to_le(c.words, node_value, le);
    for (uint32_t i = 0; i < c.words; ++i) {
        /* Output is most significant word first whatever the width. A three-word node value 1, 2,
           3 becomes 3, 2, 1, while a two-word one already has that order and comes out unchanged. */
        words[i] = le[c.words - 1 - i];
    }
    return MVLIST_OK;
}

static int mv_store(const struct mv_ctx *c, uint32_t *le, void *value, size_t size)
{
    if (size < 4u * c->words) {
        return MVLIST_SIZE;
    }
    /* Masks the caller's le in place, so every value built from words, bytes or arithmetic is
       stored already reduced to the width. */
    v_mask(c, le);
    uint32_t node[MVLIST_MAX_WORDS];
    le_to_node(c->words, le, node);
    memset(value, 0, size);
    memcpy(value, node, 4u * c->words);
    return MVLIST_OK;
}

int mvlist_from_words(const struct mvlist *list, void *value, size_t size, const uint32_t *words,
                      size_t word_count)
{
    struct mv_ctx c;
    int rc = mv_open(list, &c);
    if (rc != MVLIST_OK) {
        return rc;
    }
    if (word_count == 0 || word_count > c.words) {
        return MVLIST_WORD_COUNT;
    }
    mv_value le;
    memset(le, 0, sizeof le);
    for (size_t i = 0; i < word_count; ++i) {
        /* The last input word is the least significant one, so a short input is extended with
           zeros at the top. One word w given to a two-word list is stored as 0, w. */
        le[i] = words[word_count - 1 - i];
    }
    /* Values are numbers modulo 2^width whatever their word count. */
    return mv_store(&c, le, value, size);
}

int mvlist_from_bytes(const struct mvlist *list, void *value, size_t size, const uint8_t *bytes,
                      size_t byte_count)
{
    struct mv_ctx c;
    int rc = mv_open(list, &c);
    if (rc != MVLIST_OK) {
        return rc;
    }
    if (byte_count > 4u * c.words) {
        return MVLIST_TOO_WIDE;
    }
    mv_value le;
    memset(le, 0, sizeof le);
    for (size_t i = 0; i < byte_count; ++i) {
        /* Bytes are taken most significant first. For 0x12 0x34 0x56 the shifts are 16, 8 and 0,
           giving 0x123456. No bytes at all give zero. */
        size_t bit = 8 * (byte_count - 1 - i);
        le[bit / 32] |= (uint32_t)bytes[i] << (bit % 32);
    }
    return mv_store(&c, le, value, size);
}

/* Shared body of the three arithmetic calls: op 0 adds, 1 subtracts, and any other value computes
   a + b x n; n matters only there. Operands are copied out before the result is stored, so out may
   be the same buffer as a or b. It must hold 4 x W bytes. */
static int mv_arith(const struct mvlist *list, void *out, const void *a, const void *b, int op,
                    uint64_t n)
{
    struct mv_ctx c;
    int rc = mv_open(list, &c);
    if (rc != MVLIST_OK) {
        return rc;
    }
    mv_value x, y, r;
    node_to_le(c.words, a, x);
    node_to_le(c.words, b, y);
    if (op == 0) {
        v_add(&c, r, x, y);
    } else if (op == 1) {
        v_sub(&c, r, x, y);
    } else {
        v_add_steps(&c, r, x, y, n);
    }
    return mv_store(&c, r, out, 4u * c.words);
}

int mvlist_value_add(const struct mvlist *list, void *out, const void *a, const void *b)
{
    return mv_arith(list, out, a, b, 0, 0);
}

int mvlist_value_sub(const struct mvlist *list, void *out, const void *a, const void *b)
{
    return mv_arith(list, out, a, b, 1, 0);
}

int mvlist_value_add_steps(const struct mvlist *list, void *out, const void *a, const void *step,
                           uint64_t n)
{
    return mv_arith(list, out, a, step, 2, n);
}

/* ---- label map ---- */

struct mplsmap *mplsmap_new(uint32_t key_words, uint32_t min_prefix_words, struct mvlist *trackers,
                            struct mvlist *entries, struct mvlist *initial_labels)
{
    /* On success the map owns the three lists and mplsmap_free releases them. When NULL is
       returned nothing was taken over, and the caller still has to free them. */
    struct mplsmap *map = calloc(1, sizeof *map);
    if (map == NULL) {
        return NULL;
    }
    map->key_words = key_words;
    map->min_prefix_words = min_prefix_words;
    map->trackers = trackers;
    map->entries = entries;
    map->initial_labels = initial_labels;
    return map;
}

void mplsmap_free_initial_labels(struct mplsmap *map)
{
    mvlist_free(map->initial_labels);
    /* Clearing the pointer keeps mplsmap_free from freeing the list twice. It also marks the
       labels as gone: label lookups and batches then return -1, while mplsmap_record_at goes on
       without labels. */
    map->initial_labels = NULL;
}

void mplsmap_free(struct mplsmap *map)
{
    if (map == NULL) {
        return;
    }
    mvlist_free(map->trackers);
    mvlist_free(map->entries);
    mvlist_free(map->initial_labels);
    free(map);
}

/* Key of the current tracker as K most-significant-first words. */
static int tracker_key(const struct mplsmap *map, const void *iter, uint32_t *key)
{
    uint32_t node[MVLIST_MAX_WORDS];
    size_t size = 4u * map->key_words;
    /* Relies on mplsmap_key_words_ok having passed: key_words then matches the tracker width, and
       the size stays within node. */
    int rc = mvlist_iter_get(iter, node, size);
    return rc != MVLIST_OK ? rc : mvlist_to_words(map->trackers, node, key, map->key_words);
}

/* Guards the fixed key arrays used by the callers and makes sure the map and its tracker list
   agree on the width; 128-bit trackers need key_words 4. */
static int mplsmap_key_words_ok(const struct mplsmap *map)
{
    uint32_t bits;
    return map->key_words > 0 && map->key_words <= MVLIST_MAX_WORDS &&
           mvlist_width(map->trackers, &bits) == MVLIST_OK && (bits + 31) / 32 == map->key_words;
}

/* Copies up to max_trackers_to_fetch distinct keys and their labels into the caller's arrays,
   starting at *p_start_tracker_index and moving that index forward for the next call. Equal keys
   must be adjacent to be merged. Returns -1 for bad arguments, an unusable map or an overlong run;
   otherwise 1, with *p_initial_labels_processed at 0 while more keys are waiting. */
int mplsmap_nextBatchInitialLabels(struct mplsmap *map, uint32_t max_trackers_to_fetch,
                                   uint64_t *p_start_tracker_index, uint32_t *p_no_trackers_fetched,
                                   uint32_t **pp_trackers_arr, uint32_t *p_initial_labels_arr,
                                   int *p_initial_labels_processed)
{
    assert(map && "map");
    assert(max_trackers_to_fetch && "max_trackers_to_fetch");
    assert(p_start_tracker_index && "p_start_tracker_index");
    assert(p_no_trackers_fetched && "p_no_trackers_fetched");
    assert(pp_trackers_arr && *pp_trackers_arr && "pp_trackers_arr");
    assert(p_initial_labels_arr && "p_initial_labels_arr");
    assert(p_initial_labels_processed && "p_initial_labels_processed");
    /* Repeats the asserts as a real check, because they disappear when NDEBUG is defined. */
    if (!map || !max_trackers_to_fetch || !p_start_tracker_index || !p_no_trackers_fetched ||
        !pp_trackers_arr || !*pp_trackers_arr || !p_initial_labels_arr ||
        !p_initial_labels_processed) {
        return -1;
    }
    uint64_t total;
    if (mvlist_count(map->trackers, &total) != MVLIST_OK || !mplsmap_key_words_ok(map) ||
        map->initial_labels == NULL || total > MPLSMAP_MAX_TRACKERS) {
        return -1;
    }
    uint32_t *trackers_arr = *pp_trackers_arr;
    const uint32_t k = map->key_words;
    *p_no_trackers_fetched = 0;
    *p_initial_labels_processed = 1;
    uint64_t start = *p_start_tracker_index;
    if (start >= total) {
        return 1;
    }
    /* Iterator areas are aligned like the iterator record. */
    static _Thread_local uint64_t key_area[MPLSMAP_ITER_AREA / 8];
    static _Thread_local uint64_t label_area[MPLSMAP_ITER_AREA / 8];
    if (mvlist_iter_start(map->trackers, start, total - start, key_area, sizeof key_area, NULL,
                          4u * k) != MVLIST_OK ||
        mvlist_iter_start(map->initial_labels, start, total - start, label_area,
                          sizeof label_area, NULL, 4) != MVLIST_OK) {
        return 1;
    }
    uint32_t previous[MVLIST_MAX_WORDS];
    uint32_t key[MVLIST_MAX_WORDS];
    memset(previous, 0, sizeof previous);
    uint32_t fetched = 0;
    uint32_t repeats = 0;
    while (mvlist_iter_next(key_area) == MVLIST_OK && mvlist_iter_next(label_area) == MVLIST_OK) {
        if (tracker_key(map, key_area, key) != MVLIST_OK) {
            break;
        }
        /* A run of one key longer than any tracker set has is refused. */
        if (memcmp(key, previous, 4u * k) != 0) {
            repeats = 0;
        } else if (++repeats > MPLSMAP_MAX_REPEATS) {
            return -1;
        }
        /* With the batch full, the loop goes on past repeats of the last key until a new one
           appears. For keys A A B C and a maximum of 2, the batch is A and B, and the stored index
           is 3, so the next call begins at C. Stopping right after B could hand out a repeated key
           twice. */
        if (fetched == max_trackers_to_fetch) {
            if (memcmp(key, previous, 4u * k) != 0) {
                /* The start index designates this key for the next batch. */
                *p_start_tracker_index = start;
                *p_no_trackers_fetched = fetched;
                *p_initial_labels_processed = 0;
                return 1;
            }
            start++;
            continue;
        }
        start++;
        if (memcmp(key, previous, 4u * k) == 0) {
            continue;
        }
        uint32_t label = 0;
        /* The label comes from the first index of a run; labels at its repeats are passed over. */
        mvlist_iter_get(label_area, &label, 4);
        memcpy(trackers_arr + (size_t)fetched * k, key, 4u * k);
        p_initial_labels_arr[fetched] = label;
        memcpy(previous, key, 4u * k);
        fetched++;
    }
    *p_start_tracker_index = start;
    *p_no_trackers_fetched = fetched;
    *p_initial_labels_processed = 1;
    return 1;
}

/* Calls back once per run of equal adjacent keys. A complete walk returns MVLIST_END, not
   MVLIST_OK, and so does an empty list. The key buffer is reused for the next tracker, so a
   callback that wants to keep a key has to copy it. */
int mplsmap_walk_trackers(struct mplsmap *map,
                          void (*callback)(const uint32_t *key, uint32_t words, void *user),
                          void *user)
{
    uint64_t total;
    int rc = mvlist_count(map->trackers, &total);
    if (rc != MVLIST_OK) {
        return rc;
    }
    if (!mplsmap_key_words_ok(map) || total > MPLSMAP_MAX_TRACKERS) {
        return MVLIST_SIZE;
    }
    /* On the stack and not thread-local, so a callback may start another walk without disturbing
       this one. */
    uint64_t area[MPLSMAP_ITER_AREA / 8];
    rc = mvlist_iter_start(map->trackers, 0, total, area, sizeof area, NULL, 4u * map->key_words);
    if (rc != MVLIST_OK) {
        return rc;
    }
    uint32_t previous[MVLIST_MAX_WORDS];
    uint32_t key[MVLIST_MAX_WORDS];
    memset(previous, 0, sizeof previous);
    while ((rc = mvlist_iter_next(area)) == MVLIST_OK) {
        if ((rc = tracker_key(map, area, key)) != MVLIST_OK) {
            return rc;
        }
        if (memcmp(key, previous, 4u * map->key_words) != 0) {
            callback(key, map->key_words, user);
            memcpy(previous, key, 4u * map->key_words);
        }
    }
    return rc;
}

/* Splits an entry into bit fields: c is bits 0-23, b is 24-31, a is 32-47 and d is 48-59; the top
   four bits are dropped. 0x0123456789abcdef gives a 0x4567, b 0x89, c 0xabcdef and d 0x123. Since
   d fills only 12 bits, callers can put a label above it. */
static void mplsmap_decode(uint64_t entry, struct mplsmap_record *r)
{
    r->a = (uint16_t)(entry >> 32);
    r->b = (uint16_t)((entry >> 24) & 0xff);
    r->c = (uint32_t)(entry & 0xffffff);
    r->d = (uint32_t)((entry >> 48) & 0xfff);
}

/* The record of the entry at one index, its label word carrying the
 * initial label of that index when the map has them; 0, or -1 when the
 * index lies beyond the lists. */
int mplsmap_record_at(struct mplsmap *map, uint64_t index, struct mplsmap_record *record)
{
    uint32_t node[2];
    if (map == NULL || map->entries == NULL || mvlist_value_at(map->entries, index, node, sizeof node) != MVLIST_OK) {
        return -1;
    }
    mplsmap_decode((uint64_t)node[0] << 32 | node[1], record);
    if (map->initial_labels != NULL) {
        uint32_t label;
        if (mvlist_value_at(map->initial_labels, index, &label, 4) != MVLIST_OK) {
            /* The record has already been filled in without its label at this point, so its
               content must not be used after -1. */
            return -1;
        }
        record->d |= label << 12;
    }
    return 0;
}

/* Finds the trackers that start with the given prefix and returns the entries at the same indexes.
   No match returns 0 with no records, and so do a prefix shorter than the map's minimum and a
   tracker list that cannot be searched. On success with matches, *records is a heap array the
   caller frees. */
static int mplsmap_lookup_common(struct mplsmap *map, const uint32_t *key, uint32_t prefix_bits,
                                 uint32_t exact[2], uint32_t *count,
                                 struct mplsmap_record **records, uint32_t *first_label,
                                 int with_labels)
{
    *count = 0;
    *records = NULL;
    uint64_t total;
    const uint32_t k = map->key_words;
    if (mvlist_count(map->trackers, &total) != MVLIST_OK || !mplsmap_key_words_ok(map) ||
        prefix_bits < map->min_prefix_words * 32u) {
        return 0;
    }
    if (with_labels && map->initial_labels == NULL) {
        return -1;
    }
    /* Bounds: every bit after the prefix cleared, and set. */
    uint32_t low_words[MVLIST_MAX_WORDS], high_words[MVLIST_MAX_WORDS];
    for (uint32_t i = 0; i < k; ++i) {
        uint32_t keep_bits = prefix_bits > 32u * i ? prefix_bits - 32u * i : 0;
        /* For 40 prefix bits, word 0 keeps all its bits, word 1 gets the mask 0xff000000 and later
           words get 0. Full words are handled apart because shifting a 32-bit value by 32 or more
           is undefined in C. */
        uint32_t mask = keep_bits >= 32 ? 0xffffffffu : keep_bits == 0 ? 0 : ~(0xffffffffu >> keep_bits);
        low_words[i] = key[i] & mask;
        high_words[i] = key[i] | ~mask;
    }
    uint32_t low[MVLIST_MAX_WORDS], high[MVLIST_MAX_WORDS];
    if (mvlist_from_words(map->trackers, low, sizeof low, low_words, k) != MVLIST_OK ||
        mvlist_from_words(map->trackers, high, sizeof high, high_words, k) != MVLIST_OK) {
        return 0;
    }
    uint64_t first = 0, found = 0;
    uint32_t scratch[MVLIST_MAX_WORDS];
    if (mvlist_find_range(map->trackers, 0, total, low, high, &first, &found, scratch,
                          sizeof scratch) != MVLIST_OK) {
        return 0;
    }
    /* Filled in only when the minimum prefix covers the whole key, in which case the search was
       for one exact key. An empty result is stored too, which is why this precedes the early
       return. In other cases exact is left untouched, so the caller has to initialise it. */
    if (exact != NULL && map->min_prefix_words == k && first <= UINT32_MAX && found <= UINT32_MAX) {
        exact[0] = (uint32_t)first;
        exact[1] = (uint32_t)found;
    }
    if (found == 0) {
        return 0;
    }
    if (found > MPLSMAP_MAX_RECORDS) {
        return -1;
    }
    uint32_t label = 0;
    if (with_labels) {
        /* The label of the first match is applied to all records of this lookup, unlike
           mplsmap_record_at, which uses the label of each index. */
        if (mvlist_value_at(map->initial_labels, first, &label, 4) != MVLIST_OK) {
            return -1;
        }
        if (first_label != NULL) {
            *first_label = label;
        }
    }
    struct mplsmap_record *out = calloc((size_t)found, sizeof *out);
    if (out == NULL) {
        return -1;
    }
    static _Thread_local uint64_t area[MPLSMAP_ITER_AREA / 8];
    if (mvlist_iter_start(map->entries, first, found, area, sizeof area, NULL, 8) != MVLIST_OK) {
        free(out);
        return -1;
    }
    uint64_t n = 0;
    while (n < found && mvlist_iter_next(area) == MVLIST_OK) {
        uint32_t node[2];
        mvlist_iter_get(area, node, sizeof node);
        /* Two words: high word first. */
        uint64_t entry = (uint64_t)node[0] << 32 | node[1];
        mplsmap_decode(entry, &out[n]);
        if (with_labels) {
            /* The label goes above the 12 bits of d, so only its low 20 bits survive the shift. */
            out[n].d |= label << 12;
        }
        n++;
    }
    /* Fewer entries than matching trackers, or an unreadable entry, fails the whole lookup; no
       partial result is handed out. */
    if (n != found) {
        free(out);
        return -1;
    }
    *count = (uint32_t)found;
    *records = out;
    return 0;
}

int mplsmap_lookup(struct mplsmap *map, const uint32_t *key, uint32_t prefix_bits,
                   uint32_t exact[2], uint32_t *count, struct mplsmap_record **records)
{
    return mplsmap_lookup_common(map, key, prefix_bits, exact, count, records, NULL, 0);
}

int mplsmap_lookup_with_labels(struct mplsmap *map, const uint32_t *key, uint32_t prefix_bits,
                               uint32_t exact[2], uint32_t *count,
                               struct mplsmap_record **records, uint32_t *first_label)
{
    return mplsmap_lookup_common(map, key, prefix_bits, exact, count, records, first_label, 1);
}

/* Walks two lists of equal count and width side by side and passes each pair to batch as
   most-significant-first words. A nonzero result from pre_check or batch stops the walk and is
   returned. finish, if given, runs exactly once on every path, even after a mismatch, so cleanup
   of user belongs there. */
int mplsmap_walk_pairs(const struct mvlist *a, size_t value_size_a, const struct mvlist *b,
                       size_t value_size_b,
                       int (*pre_check)(uint64_t count, void *user, const struct mvlist *b),
                       int (*batch)(uint32_t counters[2], const uint32_t *value_a,
                                    const uint32_t *value_b, void *user),
                       void (*finish)(void *user), void *user)
{
    uint64_t ca, cb;
    uint32_t wa, wb;
    int result = 0;
    if (mvlist_count(a, &ca) != MVLIST_OK || mvlist_count(b, &cb) != MVLIST_OK ||
        mvlist_width(a, &wa) != MVLIST_OK || mvlist_width(b, &wb) != MVLIST_OK || ca != cb ||
        wa != wb || ca > MPLSMAP_MAX_TRACKERS) {
        result = MPLSMAP_PAIR_MISMATCH;
        goto done;
    }
    if (pre_check != NULL && (result = pre_check(ca, user, b)) != 0) {
        goto done;
    }
    uint64_t area_a[MPLSMAP_PAIR_AREA / 8], area_b[MPLSMAP_PAIR_AREA / 8];
    if (mvlist_iter_start(a, 0, ca, area_a, sizeof area_a, NULL, value_size_a) != MVLIST_OK ||
        mvlist_iter_start(b, 0, cb, area_b, sizeof area_b, NULL, value_size_b) != MVLIST_OK) {
        /* Empty lists end here with result 0, because starting an iterator for zero values returns
           MVLIST_END. */
        result = 0;
        goto done;
    }
    uint32_t words = (wa + 31) / 32;
    uint32_t counters[2] = { 0, 0 };
    while (mvlist_iter_next(area_a) == MVLIST_OK && mvlist_iter_next(area_b) == MVLIST_OK) {
        uint32_t na[MVLIST_MAX_WORDS], nb[MVLIST_MAX_WORDS];
        uint32_t va[MVLIST_MAX_WORDS], vb[MVLIST_MAX_WORDS];
        mvlist_iter_get(area_a, na, 4u * words);
        mvlist_iter_get(area_b, nb, 4u * words);
        mvlist_to_words(a, na, va, words);
        mvlist_to_words(b, nb, vb, words);
        /* The second counter counts calls; the first its overflow. */
        if (++counters[1] == 0) {
            counters[0]++;
        }
        if ((result = batch(counters, va, vb, user)) != 0) {
            goto done;
        }
    }
    result = 0;
done:
    if (finish != NULL) {
        finish(user);
    }
    return result;
}
