/* The Internet checksum (RFC 1071), its pseudo-header forms and CRC-32. */
#include <pthread.h>

#include "ov_checksum.h"

/* RFC 1071: ones' complement sum of big-endian 16-bit words; an odd last
 * byte is the high byte of a final word. */
static uint32_t in_sum(uint32_t sum, const uint8_t *p, size_t length)
{
    size_t i = 0;
    for (; i + 1 < length; i += 2) {
        sum += (uint32_t)p[i] << 8 | p[i + 1];
    }
    if (i < length) {
        sum += (uint32_t)p[i] << 8;
    }
    return sum;
}

/* Adds the carries back into the low half until none is left, then complements. One pass can leave
   a new carry: 0x1ffff gives 0x10000, which needs a second pass to give 1, and the result is
   0xfffe. */
static uint16_t in_fold(uint32_t sum)
{
    while (sum >> 16) {
        sum = (sum & 0xffff) + (sum >> 16);
    }
    return (uint16_t)~sum;
}

uint16_t in_checksum(const void *bytes, size_t length)
{
    return in_fold(in_sum(0, bytes, length));
}

uint16_t in_checksum_pseudo(uint8_t protocol, const void *bytes, size_t length, const void *source,
                            const void *destination, size_t address_length)
{
    uint32_t sum = in_sum(0, source, address_length);
    sum = in_sum(sum, destination, address_length);
    sum += protocol;
    /* The IPv6 pseudo-header carries a 32-bit length: both halves count. */
    sum += (uint32_t)(length & 0xffff) + (uint32_t)((length >> 16) & 0xffff);
    /* The data comes last but the order does not affect the sum. Each in_sum call pads its own odd
       byte, so the address length must be even for the words to line up. */
    sum = in_sum(sum, bytes, length);
    return in_fold(sum);
}

uint16_t tcp_checksum(const void *bytes, size_t length, const void *source, const void *destination,
                      size_t address_length)
{
    return in_checksum_pseudo(6, bytes, length, source, destination, address_length);
}

uint16_t udp_checksum(const void *bytes, size_t length, const void *source, const void *destination,
                      size_t address_length)
{
    return in_checksum_pseudo(17, bytes, length, source, destination, address_length);
}

static uint32_t crc32_table[256];
static pthread_once_t crc32_once = PTHREAD_ONCE_INIT;

/* Each entry is the effect of eight single-bit steps, low bit first. Entry 128 shifts down to 1 in
   seven steps, and the eighth yields 0xEDB88320. */
static void crc32_make_table(void)
{
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        crc32_table[i] = c;
    }
}

uint32_t crc32_update(uint32_t crc, const void *bytes, size_t length)
{
    /* Threads may race to the first call; pthread_once lets none go on before the table is filled. */
    pthread_once(&crc32_once, crc32_make_table);
    const uint8_t *p = bytes;
    /* Inverting on entry and again on return lets a result be passed back in as crc to continue
       over the next piece. Start with 0. */
    crc = ~crc;
    for (size_t i = 0; i < length; ++i) {
        crc = crc32_table[(crc ^ p[i]) & 0xff] ^ (crc >> 8);
    }
    return ~crc;
}
