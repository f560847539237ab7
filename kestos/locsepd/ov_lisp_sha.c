/* SHA-1 and SHA-256 (FIPS 180-4) with RFC 6234's unified and HMAC
 * interfaces. Both hashes share one Merkle-Damgard frame (64-byte blocks,
 * a 64-bit bit count, the 0x80 padding); only the compression function,
 * the initial values and the digest size differ. */
#include <string.h>

#include "ov_lisp_sha.h"

/* ---- the shared frame -------------------------------------------------------- */

typedef void (*block_fn)(uint32_t *hash, const uint8_t block[OV_SHA_BLOCK_SIZE]);

/* One context of either hash seen through the fields they share. */
struct md {
    /* These pointers lead into the caller's context, so a struct md can be passed by value and the
       functions below still change the real state. */
    uint32_t *hash;
    /* Number of 32-bit words in the hash array. It sets both how much md_reset copies and how long
       the digest is: 5 words give 20 bytes, 8 give 32. */
    unsigned words;
    uint32_t *high, *low;
    int_least16_t *index;
    uint8_t *block;
    int *computed;
    int *corrupted;
    block_fn process;
};

/* Builds the view afresh at each use, so no pointer into a context outlives the call and a context
   may be copied by plain assignment. The sizeof needs intermediate_hash to be an array member, and
   c is evaluated several times, so pass an expression without side effects. */
#define MD_OF(c, fn)                                                                                          \
    ((struct md){(c)->intermediate_hash, sizeof(c)->intermediate_hash / 4, &(c)->length_high, &(c)->length_low, \
                 &(c)->message_block_index, (c)->message_block, &(c)->computed, &(c)->corrupted, (fn)})

/* Must run before any other step on a context, because the later steps read the index, the count
   and both flags without setting them first. */
static void md_reset(struct md m, const uint32_t *initial)
{
    memcpy(m.hash, initial, m.words * 4);
    *m.high = *m.low = 0;
    *m.index = 0;
    memset(m.block, 0, OV_SHA_BLOCK_SIZE);
    *m.computed = 0;
    *m.corrupted = OV_SHA_SUCCESS;
}

/* The bit count wraps past 2^64 - 1: such a message cannot be hashed. */
static void md_add_length(struct md m, uint32_t bits)
{
    /* The old low word is kept to detect the carry: with low at 0xFFFFFE00, adding 512 bits gives
       0, which is below the old value, so high goes up by one. The test holds because bits is far
       smaller than 2^32 (at most 512 here). */
    uint32_t before = *m.low;
    *m.low += bits;
    /* The increment of high sits behind the &&, so it happens just on a carry. High returning to 0
       means that the whole 64-bit count has wrapped. */
    if (*m.low < before && ++*m.high == 0)
        *m.corrupted = OV_SHA_INPUT_TOO_LONG;
}

/* Takes input in pieces of any size; message_block_index carries the fill level from one call to
   the next. The order of the checks matters: zero length succeeds even with a null pointer or on a
   finished context, and a null pointer with a length is reported without marking the context.
   Input after the digest was computed does mark it, and later calls then fail too. */
static int md_input(struct md m, const uint8_t *bytes, unsigned length)
{
    if (length == 0)
        return OV_SHA_SUCCESS;
    if (bytes == NULL)
        return OV_SHA_NULL;
    if (*m.computed)
        return *m.corrupted = OV_SHA_STATE_ERROR;
    if (*m.corrupted)
        return *m.corrupted;
    /* The length counts in 32-bit steps of bits: whole blocks at a time
     * where the input allows, processed where they lie. */
    while (length > 0 && !*m.corrupted) {
        /* The space left in the block. With index 60 and 10 bytes of input, the first pass takes 4
           and processes the full block, the second takes 6 and leaves index 6. */
        unsigned take = OV_SHA_BLOCK_SIZE - (unsigned)*m.index;
        if (take > length)
            take = length;
        if (*m.index == 0 && take == OV_SHA_BLOCK_SIZE) {
            m.process(m.hash, bytes);
        } else {
            memcpy(m.block + *m.index, bytes, take);
            *m.index = (int_least16_t)(*m.index + take);
            /* A full block is processed at once, so the index is at most 63 between calls.
               md_finalize relies on that for the room for its pad byte. */
            if (*m.index == OV_SHA_BLOCK_SIZE) {
                m.process(m.hash, m.block);
                *m.index = 0;
            }
        }
        /* If the count overflows here, the loop condition ends the loop and the return below hands
           back the error. */
        md_add_length(m, take * 8);
        bytes += take;
        length -= take;
    }
    return *m.corrupted;
}

/* Pads the last block (the pad byte carries the 1 bit after the message)
 * and appends the 64-bit length, in a block of its own when fewer than
 * eight bytes are left. */
static void md_finalize(struct md m, uint8_t pad_byte)
{
    /* The index is at most 63 on entry, so this write stays inside the block and leaves the index
       between 1 and 64. */
    m.block[(*m.index)++] = pad_byte;
    /* A 55-byte tail gives index 56 after the pad byte, and the length just fits in the same
       block. A 56-byte tail gives 57, so this block is zero-filled and processed, and the length
       goes into a second one. */
    if (*m.index > OV_SHA_BLOCK_SIZE - 8) {
        memset(m.block + *m.index, 0, (size_t)(OV_SHA_BLOCK_SIZE - *m.index));
        m.process(m.hash, m.block);
        *m.index = 0;
    }
    memset(m.block + *m.index, 0, (size_t)(OV_SHA_BLOCK_SIZE - 8 - *m.index));
    for (int i = 0; i < 4; i++) {
        /* Both halves of the bit count are stored big-endian, the high word in bytes 56 to 59 and
           the low word in 60 to 63. */
        m.block[56 + i] = (uint8_t)(*m.high >> (24 - 8 * i));
        m.block[60 + i] = (uint8_t)(*m.low >> (24 - 8 * i));
    }
    m.process(m.hash, m.block);
    /* The message tail and the count are cleared, but the hash words stay, since md_result reads
       the digest from them. The computed flag keeps the padding from being applied twice. */
    memset(m.block, 0, OV_SHA_BLOCK_SIZE);
    *m.high = *m.low = 0;
    *m.index = 0;
    *m.computed = 1;
}

/* Ends a message whose length is not a whole number of bytes. The 1 to 7 extra bits are taken from
   the top of the byte, and the hash is finalized here at once, so no further input can follow and
   md_result just reads out the digest. */
static int md_final_bits(struct md m, uint8_t bits, unsigned length)
{
    /* Indexed by the number of extra bits: masks keeps that many top bits and marks sets the bit
       right after them. Entry 0 is not reached, because length 0 returns early. */
    static const uint8_t masks[8] = {0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE};
    static const uint8_t marks[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
    if (length == 0)
        return OV_SHA_SUCCESS;
    if (*m.corrupted)
        return *m.corrupted;
    if (*m.computed)
        return *m.corrupted = OV_SHA_STATE_ERROR;
    if (length >= 8)
        return *m.corrupted = OV_SHA_BAD_PARAM;
    /* Must come before md_finalize, which writes the count into the last block. The padding itself
       is not counted. */
    md_add_length(m, length);
    if (*m.corrupted)
        return *m.corrupted;
    /* With length 3 and bits 0xB5, the mask 0xE0 leaves 0xA0 and the mark 0x10 makes 0xB0: three
       message bits, the 1 bit, then zeros. */
    md_finalize(m, (uint8_t)((bits & masks[length]) | marks[length]));
    return OV_SHA_SUCCESS;
}

/* Pads on the first call if md_final_bits has not done so already. Calling it again gives the same
   digest, since the computed flag skips the padding and the hash words are not changed. */
static int md_result(struct md m, uint8_t *digest)
{
    if (*m.corrupted)
        return *m.corrupted;
    if (!*m.computed)
        md_finalize(m, 0x80);
    /* Writes each word with its high byte first, whatever the host's byte order. For i = 5 this is
       word 1 shifted right by 16, its second byte. */
    for (unsigned i = 0; i < m.words * 4; i++)
        digest[i] = (uint8_t)(m.hash[i >> 2] >> (8 * (3 - (i & 3))));
    return OV_SHA_SUCCESS;
}

/* For both rotations n must be 1 to 31: with 0 the other shift would be by 32, which is undefined
   in C. The callers here pass constants inside that range. */
static inline uint32_t rotl(uint32_t x, unsigned n) { return x << n | x >> (32 - n); }
static inline uint32_t rotr(uint32_t x, unsigned n) { return x >> n | x << (32 - n); }

/* Assembling the words byte by byte works for any alignment and host byte order, which matters
   because md_input passes pointers straight into the caller's data. The casts come before the
   shifts so that a byte of 0x80 or more does not overflow a signed int. */
static void load_words(uint32_t *w, const uint8_t *block)
{
    for (int t = 0; t < 16; t++)
        w[t] = (uint32_t)block[4 * t] << 24 | (uint32_t)block[4 * t + 1] << 16 | (uint32_t)block[4 * t + 2] << 8 |
               block[4 * t + 3];
}

/* ---- SHA-1 ----------------------------------------------------------------------- */

static const uint32_t sha1_initial[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};

/* Four rounds of twenty, each with its own function and constant: the
 * round's choice stays out of the inner loop, which the compiler then
 * unrolls (a map server hashes every Map-Register and Map-Notify). */
#define SHA1_ROUNDS(from, f, k)                                                                                  \
    for (int t = (from); t < (from) + 20; t++) {                                                                 \
        uint32_t temp = rotl(a, 5) + (f) + e + w[t] + (k);                                                       \
        e = d;                                                                                                   \
        d = c;                                                                                                   \
        c = rotl(b, 30);                                                                                         \
        b = a;                                                                                                   \
        a = temp;                                                                                                \
    }

static void sha1_block_portable(uint32_t *h, const uint8_t *block)
{
    /* The full schedule is expanded before the rounds: 16 words from the block, then 64 more, each
       made from earlier entries, so the loop must run upwards. */
    uint32_t w[80];
    load_words(w, block);
    for (int t = 16; t < 80; t++)
        w[t] = rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
    /* SHA1_ROUNDS refers to these variables and to w by name, so renaming one means changing the
       macro as well. The four groups continue from each other's values and must stay in this
       order. */
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    SHA1_ROUNDS(0, (b & c) | (~b & d), 0x5A827999u)
    SHA1_ROUNDS(20, b ^ c ^ d, 0x6ED9EBA1u)
    SHA1_ROUNDS(40, (b & c) | (b & d) | (c & d), 0x8F1BBCDCu)
    SHA1_ROUNDS(60, b ^ c ^ d, 0xCA62C1D6u)
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
}
#undef SHA1_ROUNDS

/* ---- SHA-256 ----------------------------------------------------------------------- */

static const uint32_t sha256_initial[8] = {0x6A09E667, 0xBB67AE85, 0x3C6EF372, 0xA54FF53A,
                                           0x510E527F, 0x9B05688C, 0x1F83D9AB, 0x5BE0CD19};

/* The order matters to both versions: the portable rounds index single entries, and the x86 rounds
   load four consecutive ones at sha256_k + 4 * i. */
static const uint32_t sha256_k[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

static void sha256_block_portable(uint32_t *h, const uint8_t *block)
{
    uint32_t w[64];
    load_words(w, block);
    /* Each new word depends on those 2, 7, 15 and 16 places back, so 16 is the first index that
       can be computed. */
    for (int t = 16; t < 64; t++) {
        uint32_t s0 = rotr(w[t - 15], 7) ^ rotr(w[t - 15], 18) ^ (w[t - 15] >> 3);
        uint32_t s1 = rotr(w[t - 2], 17) ^ rotr(w[t - 2], 19) ^ (w[t - 2] >> 10);
        w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    /* The eight working variables in registers, shifted by name. */
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
    for (int t = 0; t < 64; t++) {
        uint32_t t1 = hh + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + sha256_k[t] + w[t];
        uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        /* The shift runs from the last variable to the first so that each value is read before it
           is overwritten. In particular e takes the old d plus t1 before d is replaced by c; t1
           and t2 were computed from the old values beforehand. */
        hh = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    /* Adding the working variables to the previous hash value, instead of replacing it, is what
       chains this block to the ones before it. */
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
    h[5] += f;
    h[6] += g;
    h[7] += hh;
}

/* ---- the x86 SHA extensions ---------------------------------------------------------- */

/* A map server hashes every Map-Register and Map-Notify it meets (some 25
 * blocks each); where the processor has the SHA instructions the rounds
 * run on them, with the same results as the portable rounds above. */
#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#include <immintrin.h>
#define OV_SHA_NI 1
/* Lets these functions use the instructions without building the whole file for such a processor.
   They would fault where the instructions are missing, so they may be called just after
   use_hardware has returned nonzero. */
#define SHA_NI_TARGET __attribute__((target("sha,sse4.1,ssse3")))

/* Four rounds of SHA-1 on the instructions: `e` carries E plus the four
 * message words, `f` is the round group's function (an immediate). */
#define SHA1_NI_GROUP(i, f)                                                                                     \
    do {                                                                                                        \
        if ((i) >= 4)                                                                                           \
            w[(i)] = _mm_sha1msg2_epu32(_mm_xor_si128(_mm_sha1msg1_epu32(w[(i) - 4], w[(i) - 3]), w[(i) - 2]), \
                                        w[(i) - 1]);                                                            \
        e = (i) == 0 ? _mm_add_epi32(e, w[0]) : _mm_sha1nexte_epu32(prev, w[(i)]);                             \
        prev = abcd;                                                                                            \
        abcd = _mm_sha1rnds4_epu32(abcd, e, (f));                                                              \
    } while (0)

SHA_NI_TARGET static void sha1_block_ni(uint32_t *h, const uint8_t *block)
{
    /* Big-endian message words, the first in the highest lane. */
    const __m128i order = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
    /* The shuffle 0x1B reverses the four lanes, putting h[0] in the highest lane, where the SHA-1
       instructions expect A. The same shuffle near the end reverses them back. */
    __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128((const __m128i *)(const void *)h), 0x1B);
    /* E sits alone in the top lane. The first group adds the message words to it; later groups
       derive E from the state saved in prev. */
    __m128i e = _mm_set_epi32((int)h[4], 0, 0, 0);
    const __m128i abcd_in = abcd, e_in = e;
    /* Twenty vectors of four words hold the same 80-word schedule as the portable version,
       expanded here as the rounds go. */
    __m128i w[20], prev = abcd;
    for (int i = 0; i < 4; i++)
        w[i] = _mm_shuffle_epi8(_mm_loadu_si128((const __m128i *)(const void *)(block + 16 * i)), order);
    /* Written out one by one because the function number must be a compile-time constant. Each
       line is five groups of four rounds, that is one set of twenty, and the groups must run in
       order since each uses w, prev and abcd from those before. */
    SHA1_NI_GROUP(0, 0); SHA1_NI_GROUP(1, 0); SHA1_NI_GROUP(2, 0); SHA1_NI_GROUP(3, 0); SHA1_NI_GROUP(4, 0);
    SHA1_NI_GROUP(5, 1); SHA1_NI_GROUP(6, 1); SHA1_NI_GROUP(7, 1); SHA1_NI_GROUP(8, 1); SHA1_NI_GROUP(9, 1);
    SHA1_NI_GROUP(10, 2); SHA1_NI_GROUP(11, 2); SHA1_NI_GROUP(12, 2); SHA1_NI_GROUP(13, 2); SHA1_NI_GROUP(14, 2);
    SHA1_NI_GROUP(15, 3); SHA1_NI_GROUP(16, 3); SHA1_NI_GROUP(17, 3); SHA1_NI_GROUP(18, 3); SHA1_NI_GROUP(19, 3);
    /* After the last group E is still missing: it is the A of four rounds earlier, rotated by 30.
       This instruction takes it from prev and adds the incoming E in one step. */
    e = _mm_sha1nexte_epu32(prev, e_in);
    abcd = _mm_shuffle_epi32(_mm_add_epi32(abcd, abcd_in), 0x1B);
    _mm_storeu_si128((__m128i *)(void *)h, abcd);
    h[4] = (uint32_t)_mm_extract_epi32(e, 3);
}
#undef SHA1_NI_GROUP

/* Four rounds of SHA-256: two double rounds over the message words plus
 * their constants. */
#define SHA256_NI_GROUP(i)                                                                                       \
    do {                                                                                                         \
        if ((i) >= 4)                                                                                            \
            w[(i)] = _mm_sha256msg2_epu32(                                                                       \
                _mm_add_epi32(_mm_sha256msg1_epu32(w[(i) - 4], w[(i) - 3]), _mm_alignr_epi8(w[(i) - 1], w[(i) - 2], 4)), \
                w[(i) - 1]);                                                                                     \
        __m128i m = _mm_add_epi32(w[(i)], _mm_loadu_si128((const __m128i *)(const void *)(sha256_k + 4 * (i)))); \
        cdgh = _mm_sha256rnds2_epu32(cdgh, abef, m);                                                             \
        abef = _mm_sha256rnds2_epu32(abef, cdgh, _mm_shuffle_epi32(m, 0x0E));                                    \
    } while (0)

SHA_NI_TARGET static void sha256_block_ni(uint32_t *h, const uint8_t *block)
{
    /* Swaps the bytes within each 32-bit word but leaves the first word in the lowest lane, unlike
       the SHA-1 order above, so that the words line up with the constants loaded from sha256_k. */
    const __m128i order = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
    /* The instructions keep the state as ABEF and CDGH. */
    __m128i dcba = _mm_shuffle_epi32(_mm_loadu_si128((const __m128i *)(const void *)h), 0xB1);
    __m128i hgfe = _mm_shuffle_epi32(_mm_loadu_si128((const __m128i *)(const void *)(h + 4)), 0x1B);
    /* From the lowest lane up, dcba holds b, a, d, c and hgfe holds h, g, f, e. Joining the upper
       half of hgfe with the lower half of dcba gives f, e, b, a; the blend below takes the other
       halves and gives h, g, d, c. */
    __m128i abef = _mm_alignr_epi8(dcba, hgfe, 8);
    __m128i cdgh = _mm_blend_epi16(hgfe, dcba, 0xF0);
    const __m128i abef_in = abef, cdgh_in = cdgh;
    __m128i w[16];
    for (int i = 0; i < 4; i++)
        w[i] = _mm_shuffle_epi8(_mm_loadu_si128((const __m128i *)(const void *)(block + 16 * i)), order);
    /* Sixteen groups of four rounds make the 64. Each group updates cdgh and then abef, so the two
       names hold the right halves again at its end. */
    SHA256_NI_GROUP(0); SHA256_NI_GROUP(1); SHA256_NI_GROUP(2); SHA256_NI_GROUP(3);
    SHA256_NI_GROUP(4); SHA256_NI_GROUP(5); SHA256_NI_GROUP(6); SHA256_NI_GROUP(7);
    SHA256_NI_GROUP(8); SHA256_NI_GROUP(9); SHA256_NI_GROUP(10); SHA256_NI_GROUP(11);
    SHA256_NI_GROUP(12); SHA256_NI_GROUP(13); SHA256_NI_GROUP(14); SHA256_NI_GROUP(15);
    abef = _mm_add_epi32(abef, abef_in);
    cdgh = _mm_add_epi32(cdgh, cdgh_in);
    /* Undoes the packing: feba becomes a, b, e, f and dchg becomes g, h, c, d from the lowest lane
       up. The blend then yields a to d for h[0..3], and the align yields e to h for h[4..7]. */
    __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    _mm_storeu_si128((__m128i *)(void *)h, _mm_blend_epi16(feba, dchg, 0xF0));
    _mm_storeu_si128((__m128i *)(void *)(h + 4), _mm_alignr_epi8(dchg, feba, 8));
}
#undef SHA256_NI_GROUP
#endif

/* The rounds in use; -1 until the processor was asked. */
static int hardware_rounds = -1;

/* CPUID: SHA is leaf 7 EBX bit 29; SSE4.1 and SSSE3 leaf 1 ECX bits 19
 * and 9. */
static int processor_has_sha(void)
{
#ifdef OV_SHA_NI
    unsigned a, b, c, d;
    /* __get_cpuid returns 0 when the processor lacks the leaf, so the register bits are tested
       just after a successful query. Leaf 7 has subleaves, which is why the second query uses the
       count form with subleaf 0. */
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & (1u << 19)) || !(c & (1u << 9)))
        return 0;
    return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & (1u << 29)) != 0;
#else
    return 0;
#endif
}

/* Asks the processor on first use and remembers the answer. Threads that get here together may
   each run the query, but they find the same answer, so relaxed atomics are enough. */
static int use_hardware(void)
{
    int on = __atomic_load_n(&hardware_rounds, __ATOMIC_RELAXED);
    if (on < 0) {
        on = processor_has_sha();
        __atomic_store_n(&hardware_rounds, on, __ATOMIC_RELAXED);
    }
    return on;
}

/* Returns the previous setting, and a negative argument just reads it. Asking use_hardware first
   makes the result 0 or 1 even before any hashing. Switching on has no effect on a processor
   without the instructions. The setting is process-wide and may change in mid-message, because
   both versions keep the hash words in the same form between blocks. */
int ov_sha_hardware_rounds(int on)
{
    int was = use_hardware();
    if (on >= 0)
        __atomic_store_n(&hardware_rounds, on && processor_has_sha(), __ATOMIC_RELAXED);
    return was;
}

/* Matches block_fn and chooses the version anew for each block, so a change through
   ov_sha_hardware_rounds also reaches contexts already in use. */
static void sha1_block(uint32_t *h, const uint8_t *block)
{
#ifdef OV_SHA_NI
    if (use_hardware()) {
        sha1_block_ni(h, block);
        return;
    }
#endif
    sha1_block_portable(h, block);
}

static void sha256_block(uint32_t *h, const uint8_t *block)
{
#ifdef OV_SHA_NI
    if (use_hardware()) {
        sha256_block_ni(h, block);
        return;
    }
#endif
    sha256_block_portable(h, block);
}

/* The four steps of one hash over the shared frame. */
#define SHA_STEPS(name, block, initial, size)                                                         \
    int name##_reset(struct name##_context *ctx)                                                      \
    {                                                                                                 \
        if (!ctx)                                                                                     \
            return OV_SHA_NULL;                                                                       \
        md_reset(MD_OF(ctx, block), initial);                                                         \
        return OV_SHA_SUCCESS;                                                                        \
    }                                                                                                 \
    int name##_input(struct name##_context *ctx, const uint8_t *bytes, unsigned length)               \
    {                                                                                                 \
        return ctx ? md_input(MD_OF(ctx, block), bytes, length) : OV_SHA_NULL;                       \
    }                                                                                                 \
    int name##_final_bits(struct name##_context *ctx, uint8_t bits, unsigned length)                  \
    {                                                                                                 \
        return ctx ? md_final_bits(MD_OF(ctx, block), bits, length) : OV_SHA_NULL;                   \
    }                                                                                                 \
    int name##_result(struct name##_context *ctx, uint8_t digest[size])                               \
    {                                                                                                 \
        return ctx && digest ? md_result(MD_OF(ctx, block), digest) : OV_SHA_NULL;                   \
    }

/* Each line defines four public functions: reset, input, final_bits and result. A null context or
   digest returns OV_SHA_NULL without touching any state. */
SHA_STEPS(sha1, sha1_block, sha1_initial, OV_SHA1_HASH_SIZE)
SHA_STEPS(sha256, sha256_block, sha256_initial, OV_SHA256_HASH_SIZE)

/* ---- unified interface ---------------------------------------------------------- */

static const struct {
    /* A row here gives sizes and a name; it does not mean that the hash can be run, since usha_md
       accepts just OV_SHA1 and OV_SHA256. */
    int block_size;
    int hash_size;
    const char *name;
} usha_rows[OV_SHA_VERSIONS] = {
    [OV_SHA1] = {64, 20, "SHA1"},      [OV_SHA224] = {64, 28, "SHA224"},  [OV_SHA256] = {64, 32, "SHA256"},
    [OV_SHA384] = {128, 48, "SHA384"}, [OV_SHA512] = {128, 64, "SHA512"},
};

/* Keeps the table index in range: an unknown selector gets the SHA512 row, so usha_block_size(-1),
   for instance, is 128 if -1 is not a selector. Callers that need a usable hash must check the
   selector themselves. */
static int usha_row(int which) { return which >= OV_SHA1 && which < OV_SHA_VERSIONS ? which : OV_SHA512; }

int usha_block_size(int which) { return usha_rows[usha_row(which)].block_size; }
int usha_hash_size(int which) { return usha_rows[usha_row(which)].hash_size; }
int usha_hash_size_bits(int which) { return usha_rows[usha_row(which)].hash_size * 8; }
const char *usha_hash_name(int which) { return usha_rows[usha_row(which)].name; }

/* The shared frame of the selected hash; 0 for a selector not computed. */
static int usha_md(struct usha_context *ctx, struct md *m, const uint32_t **initial)
{
    /* Reads the selector stored by usha_reset, so that call has to come first. On a return of 0
       the outputs are left unset, and the callers test the result before using them. */
    switch (ctx->which) {
    case OV_SHA1:
        *m = MD_OF(&ctx->ctx.sha1, sha1_block);
        *initial = sha1_initial;
        return 1;
    case OV_SHA256:
        *m = MD_OF(&ctx->ctx.sha256, sha256_block);
        *initial = sha256_initial;
        return 1;
    default:
        return 0;
    }
}

int usha_reset(struct usha_context *ctx, int which)
{
    struct md m;
    const uint32_t *initial;
    if (!ctx)
        return OV_SHA_NULL;
    /* Stored before the check because usha_md reads it from the context. A refused selector
       therefore stays there, and later input and result calls also return OV_SHA_BAD_PARAM. */
    ctx->which = which;
    if (!usha_md(ctx, &m, &initial))
        return OV_SHA_BAD_PARAM;
    md_reset(m, initial);
    return OV_SHA_SUCCESS;
}

int usha_input(struct usha_context *ctx, const uint8_t *bytes, unsigned length)
{
    struct md m;
    const uint32_t *initial;
    if (!ctx)
        return OV_SHA_NULL;
    return usha_md(ctx, &m, &initial) ? md_input(m, bytes, length) : OV_SHA_BAD_PARAM;
}

int usha_final_bits(struct usha_context *ctx, uint8_t bits, unsigned length)
{
    struct md m;
    const uint32_t *initial;
    if (!ctx)
        return OV_SHA_NULL;
    return usha_md(ctx, &m, &initial) ? md_final_bits(m, bits, length) : OV_SHA_BAD_PARAM;
}

int usha_result(struct usha_context *ctx, uint8_t digest[OV_USHA_MAX_HASH_SIZE])
{
    struct md m;
    const uint32_t *initial;
    if (!ctx || !digest)
        return OV_SHA_NULL;
    return usha_md(ctx, &m, &initial) ? md_result(m, digest) : OV_SHA_BAD_PARAM;
}

/* ---- HMAC (RFC 2104) -------------------------------------------------------------- */

int hmac_reset(struct hmac_context *ctx, int which, const uint8_t *key, int key_len)
{
    if (!ctx)
        return OV_SHA_NULL;
    ctx->computed = 0;
    ctx->corrupted = OV_SHA_SUCCESS;
    /* Checked before the sizes are looked up, since usha_block_size would answer for an
       unsupported selector without any error. */
    if (which != OV_SHA1 && which != OV_SHA256)
        return ctx->corrupted = OV_SHA_BAD_PARAM;
    /* A null key is accepted with length 0 and then acts as a block of zero bytes. */
    if (key_len < 0 || (!key && key_len > 0))
        return ctx->corrupted = OV_SHA_NULL;
    ctx->which = which;
    ctx->block_size = usha_block_size(which);
    ctx->hash_size = usha_hash_size(which);

    /* A key longer than the block is replaced by its hash. */
    uint8_t hashed[OV_USHA_MAX_HASH_SIZE];
    /* With a 64-byte block, a 64-byte key is used as it is, while a 65-byte key becomes its digest
       of 20 bytes for SHA-1 or 32 for SHA-256. */
    if (key_len > ctx->block_size) {
        struct usha_context t;
        int rc = usha_reset(&t, which);
        if (rc == OV_SHA_SUCCESS)
            rc = usha_input(&t, key, (unsigned)key_len);
        if (rc == OV_SHA_SUCCESS)
            rc = usha_result(&t, hashed);
        if (rc != OV_SHA_SUCCESS)
            return ctx->corrupted = rc;
        key = hashed;
        key_len = ctx->hash_size;
    }

    uint8_t k_ipad[OV_USHA_MAX_BLOCK_SIZE];
    /* Positions beyond the key count as zero, so they become plain 0x36 and 0x5c. The outer pad
       stays in the context for hmac_result; the inner one is needed just for the hash started
       below. */
    for (int i = 0; i < ctx->block_size; i++) {
        uint8_t k = i < key_len ? key[i] : 0;
        k_ipad[i] = k ^ 0x36;
        ctx->k_opad[i] = k ^ 0x5c;
    }
    int rc = usha_reset(&ctx->sha, which);
    if (rc == OV_SHA_SUCCESS)
        rc = usha_input(&ctx->sha, k_ipad, (unsigned)ctx->block_size);
    memset(hashed, 0, sizeof hashed);
    memset(k_ipad, 0, sizeof k_ipad);
    return ctx->corrupted = rc;
}

/* Feeds the inner hash, which already holds the inner pad. Unlike usha_input, a null text with a
   positive length marks this context, because the return code is stored in corrupted. */
int hmac_input(struct hmac_context *ctx, const uint8_t *text, int text_len)
{
    if (!ctx)
        return OV_SHA_NULL;
    if (ctx->corrupted)
        return ctx->corrupted;
    if (ctx->computed)
        return ctx->corrupted = OV_SHA_STATE_ERROR;
    if (text_len < 0)
        return ctx->corrupted = OV_SHA_BAD_PARAM;
    return ctx->corrupted = usha_input(&ctx->sha, text, (unsigned)text_len);
}

int hmac_final_bits(struct hmac_context *ctx, uint8_t bits, unsigned length)
{
    if (!ctx)
        return OV_SHA_NULL;
    if (ctx->corrupted)
        return ctx->corrupted;
    if (ctx->computed)
        return ctx->corrupted = OV_SHA_STATE_ERROR;
    /* With 1 to 7 bits this finalizes the inner hash, so a later hmac_input fails with
       OV_SHA_STATE_ERROR and hmac_result is the next valid step. With length 0 nothing changes. */
    return ctx->corrupted = usha_final_bits(&ctx->sha, bits, length);
}

int hmac_result(struct hmac_context *ctx, uint8_t digest[OV_USHA_MAX_HASH_SIZE])
{
    if (!ctx || !digest)
        return OV_SHA_NULL;
    if (ctx->corrupted)
        return ctx->corrupted;
    if (ctx->computed)
        return ctx->corrupted = OV_SHA_STATE_ERROR;
    /* H(K ^ opad || H(K ^ ipad || text)) */
    int rc = usha_result(&ctx->sha, digest);
    /* The same context is reused for the outer hash, which works because the inner digest has
       already been written out. The caller's buffer holds that inner digest until the last step
       overwrites it, so its content counts just when the return code is OV_SHA_SUCCESS. */
    if (rc == OV_SHA_SUCCESS)
        rc = usha_reset(&ctx->sha, ctx->which);
    if (rc == OV_SHA_SUCCESS)
        rc = usha_input(&ctx->sha, ctx->k_opad, (unsigned)ctx->block_size);
    if (rc == OV_SHA_SUCCESS)
        rc = usha_input(&ctx->sha, digest, (unsigned)ctx->hash_size);
    if (rc == OV_SHA_SUCCESS)
        rc = usha_result(&ctx->sha, digest);
    /* Set even after a failure. A second call returns an error, unlike usha_result, because the
       context now holds the outer hash. */
    ctx->computed = 1;
    return ctx->corrupted = rc;
}

int hmac_compute(int which, const uint8_t *text, int text_len, const uint8_t *key, int key_len,
                 uint8_t digest[OV_USHA_MAX_HASH_SIZE])
{
    struct hmac_context ctx;
    int rc = hmac_reset(&ctx, which, key, key_len);
    if (rc == OV_SHA_SUCCESS)
        rc = hmac_input(&ctx, text, text_len);
    if (rc == OV_SHA_SUCCESS)
        rc = hmac_result(&ctx, digest);
    memset(&ctx, 0, sizeof ctx);
    return rc;
}

/* Does the work that depends on the key once and keeps the two hash states that follow the pads.
   For a text of up to 55 bytes and a key that fits the block, hmac_key_compute then processes two
   blocks where hmac_compute needs four. */
int hmac_key_prepare(struct hmac_key *k, int which, const uint8_t *key, int key_len)
{
    if (!k)
        return OV_SHA_NULL;
    struct hmac_context ctx;
    int rc = hmac_reset(&ctx, which, key, key_len);
    if (rc == OV_SHA_SUCCESS) {
        k->which = which;
        k->hash_size = ctx.hash_size;
        /* hmac_reset leaves this state just after the inner pad, a whole block, so no partial
           input is pending and the copy is a clean starting point for each message. */
        k->inner = ctx.sha;
        rc = usha_reset(&k->outer, which);
        if (rc == OV_SHA_SUCCESS)
            rc = usha_input(&k->outer, ctx.k_opad, (unsigned)ctx.block_size);
    }
    memset(&ctx, 0, sizeof ctx);
    /* No half-prepared key is left behind: on failure both states and the sizes are zeroed. */
    if (rc != OV_SHA_SUCCESS)
        memset(k, 0, sizeof *k);
    return rc;
}

/* Works on a local copy of the states, so the prepared key stays unchanged and can serve many
   messages, also from several threads at once. */
int hmac_key_compute(const struct hmac_key *k, const uint8_t *text, int text_len,
                     uint8_t digest[OV_USHA_MAX_HASH_SIZE])
{
    if (!k || !digest)
        return OV_SHA_NULL;
    /* Without this check a negative length would turn into a huge unsigned one in the cast below. */
    if (text_len < 0)
        return OV_SHA_BAD_PARAM;
    /* H(K ^ opad || H(K ^ ipad || text)) from the states after the pads. */
    struct usha_context c = k->inner;
    int rc = usha_input(&c, text, (unsigned)text_len);
    if (rc == OV_SHA_SUCCESS)
        rc = usha_result(&c, digest);
    if (rc == OV_SHA_SUCCESS) {
        /* The inner state is finished once its digest is written out, so the copy can be replaced
           by the outer state, which then takes that digest as its input. */
        c = k->outer;
        rc = usha_input(&c, digest, (unsigned)k->hash_size);
    }
    if (rc == OV_SHA_SUCCESS)
        rc = usha_result(&c, digest);
    memset(&c, 0, sizeof c);
    return rc;
}

/* Returns 1 when the n bytes match, also for n = 0. The differences are gathered with OR and
   tested once at the end, so the loop runs its full length wherever the first difference lies; an
   early exit would let the running time depend on that position. */
int ov_sha_digest_equal(const uint8_t *a, const uint8_t *b, size_t n)
{
    volatile uint8_t diff = 0;
    for (size_t i = 0; i < n; i++)
        diff |= (uint8_t)(a[i] ^ b[i]);
    return diff == 0;
}
