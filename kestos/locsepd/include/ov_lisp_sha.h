/* The secure hashes and keyed hashes that authenticate Map-Register and
 * Map-Notify messages: SHA-1 and SHA-256 of FIPS 180-4 behind the unified
 * interface of RFC 6234 (a selector picks the algorithm), and HMAC
 * (RFC 2104) on top of it. SHA-224, SHA-384 and SHA-512 keep their rows in
 * the size and name tables but are refused with OV_SHA_BAD_PARAM: nothing
 * in LISP's control plane selects them. */
#ifndef LOCSEPD_OV_LISP_SHA_H
#define LOCSEPD_OV_LISP_SHA_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum ov_sha_result {
    OV_SHA_SUCCESS = 0,
    OV_SHA_NULL = 1,           /* a null context or data */
    OV_SHA_INPUT_TOO_LONG = 2, /* more than 2^64 - 1 bits */
    OV_SHA_STATE_ERROR = 3,    /* input after the result, or a corrupted context */
    OV_SHA_BAD_PARAM = 4
};

/* Selectors, numbered as RFC 6234 numbers them. */
enum ov_sha_version { OV_SHA1 = 0, OV_SHA224 = 1, OV_SHA256 = 2, OV_SHA384 = 3, OV_SHA512 = 4 };
#define OV_SHA_VERSIONS 5

#define OV_SHA1_HASH_SIZE 20
#define OV_SHA256_HASH_SIZE 32
#define OV_USHA_MAX_HASH_SIZE 64
#define OV_SHA_BLOCK_SIZE 64
#define OV_USHA_MAX_BLOCK_SIZE 128

struct sha1_context {
    uint32_t intermediate_hash[OV_SHA1_HASH_SIZE / 4];
    uint32_t length_high; /* message length in bits */
    uint32_t length_low;
    int_least16_t message_block_index;
    uint8_t message_block[OV_SHA_BLOCK_SIZE];
    int computed;
    int corrupted; /* 0, or the result every later call gives */
};

struct sha256_context {
    uint32_t intermediate_hash[OV_SHA256_HASH_SIZE / 4];
    uint32_t length_high;
    uint32_t length_low;
    int_least16_t message_block_index;
    uint8_t message_block[OV_SHA_BLOCK_SIZE];
    int computed;
    int corrupted;
};

struct usha_context {
    int which;
    union {
        struct sha1_context sha1;
        struct sha256_context sha256;
    } ctx;
};

struct hmac_context {
    int which;
    int hash_size;
    int block_size;
    struct usha_context sha; /* the inner hash */
    uint8_t k_opad[OV_USHA_MAX_BLOCK_SIZE];
    int computed;
    int corrupted;
};

int sha1_reset(struct sha1_context *ctx);
int sha1_input(struct sha1_context *ctx, const uint8_t *bytes, unsigned length);
/* Adds the last 1 to 7 bits of a message: the high `length` bits of `bits`. */
int sha1_final_bits(struct sha1_context *ctx, uint8_t bits, unsigned length);
int sha1_result(struct sha1_context *ctx, uint8_t digest[OV_SHA1_HASH_SIZE]);

int sha256_reset(struct sha256_context *ctx);
int sha256_input(struct sha256_context *ctx, const uint8_t *bytes, unsigned length);
int sha256_final_bits(struct sha256_context *ctx, uint8_t bits, unsigned length);
int sha256_result(struct sha256_context *ctx, uint8_t digest[OV_SHA256_HASH_SIZE]);

int usha_reset(struct usha_context *ctx, int which);
int usha_input(struct usha_context *ctx, const uint8_t *bytes, unsigned length);
int usha_final_bits(struct usha_context *ctx, uint8_t bits, unsigned length);
int usha_result(struct usha_context *ctx, uint8_t digest[OV_USHA_MAX_HASH_SIZE]);
/* The tables of all five selectors; an unknown selector reads as SHA-512,
 * as RFC 6234's tables do. */
int usha_block_size(int which);
int usha_hash_size(int which);
int usha_hash_size_bits(int which);
const char *usha_hash_name(int which);

int hmac_reset(struct hmac_context *ctx, int which, const uint8_t *key, int key_len);
int hmac_input(struct hmac_context *ctx, const uint8_t *text, int text_len);
int hmac_final_bits(struct hmac_context *ctx, uint8_t bits, unsigned length);
int hmac_result(struct hmac_context *ctx, uint8_t digest[OV_USHA_MAX_HASH_SIZE]);
int hmac_compute(int which, const uint8_t *text, int text_len, const uint8_t *key, int key_len,
                 uint8_t digest[OV_USHA_MAX_HASH_SIZE]);

/* A key whose pads are hashed once: the hash states after K ^ ipad and
 * after K ^ opad, from which each message costs its own blocks and one
 * more (RFC 2104 section 4). */
struct hmac_key {
    int which;
    int hash_size;
    struct usha_context inner;
    struct usha_context outer;
};
int hmac_key_prepare(struct hmac_key *k, int which, const uint8_t *key, int key_len);
int hmac_key_compute(const struct hmac_key *k, const uint8_t *text, int text_len,
                     uint8_t digest[OV_USHA_MAX_HASH_SIZE]);

/* The rounds on the processor's SHA instructions where it has them: on 1,
 * off 0, -1 asks only; returns the setting before. Tests run the portable
 * rounds through it as well. */
int ov_sha_hardware_rounds(int on);

/* 1 when the n bytes of a and b are equal. Its time does not depend on
 * where they differ, so a peer probing with forged digests learns
 * nothing from how fast it is refused. */
int ov_sha_digest_equal(const uint8_t *a, const uint8_t *b, size_t n);

#ifdef __cplusplus
}
#endif

#endif
