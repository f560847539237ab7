// MD5 (RFC 1321) and HMAC-MD5 (RFC 2104): OSPFv2 cryptographic
// authentication and IS-IS HMAC-MD5 authentication values.
#pragma once

#include <cstdint>

struct MD5Context {
    uint32_t state[4];     // chaining value A, B, C, D
    uint32_t count[2];     // message bits so far, low word first
    unsigned char buffer[64];  // input not yet processed
};

void MD5Init(MD5Context& context);
void MD5Update(MD5Context& context, const unsigned char* data, unsigned int length);
void MD5Final(unsigned char digest[16], MD5Context& context);
void hmac_md5(const unsigned char* text, int textLength, const unsigned char* key, int keyLength,
              unsigned char digest[16]);
// HMAC-MD5 of a text fed in pieces: HmacMd5Begin keys the inner hash and
// keeps the outer pad, MD5Update(context.inner, ...) takes the text, and
// HmacMd5End gives the digest.
struct HmacMd5Context {
    MD5Context inner;
    unsigned char opad[64];
};
void HmacMd5Begin(HmacMd5Context& context, const unsigned char* key, int keyLength);
void HmacMd5End(HmacMd5Context& context, unsigned char digest[16]);
