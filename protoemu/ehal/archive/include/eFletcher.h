// The ISO 8473 Fletcher checksum (Annex C): IS-IS LSPs (ISO 10589 7.3.11)
// and OSPF LSAs (RFC 2328 12.1.7) carry it, both computed here.
#pragma once

#include <cstdint>

// Runs the two sums C0 and C1 (modulo 255) over `length` octets from
// `data`. checksumField null: verifies, returning C0 | C1 << 8 (0 for a
// consistent range). Otherwise the field's two octets, which lie inside the
// range, are zeroed and filled with X and Y so that the range verifies;
// neither is ever 0 (0 is written as 255). Returns Y | X << 8.
uint16_t LspFletcherChecksum(unsigned char* data, int32_t length, unsigned char* checksumField);

// The verify form on octets that stay as they are: C0 | C1 << 8 over
// `length` octets from `data`, 0 for a consistent range.
uint16_t LspFletcherSums(const unsigned char* data, int32_t length);
