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
