// Positional little-endian accessors over an EmProto_EBlob, used by the
// client message codec, and the big-endian byte-vector appenders of the host
// interface. Each accessor returns 1 on success and 0, changing nothing,
// when the access would pass the blob's capacity; a write raises the blob's
// size to cover what it wrote.
#pragma once

#include "eBlob.h"

#include <cstdint>
#include <string>
#include <vector>

namespace EmProto_BlobAt {

int SetBytesAt(EmProto_EBlob& blob, const void* source, unsigned position, unsigned count);
int SetU8At(EmProto_EBlob& blob, uint8_t value, unsigned position);
int SetU16At(EmProto_EBlob& blob, uint16_t value, unsigned position);
int SetU32At(EmProto_EBlob& blob, uint32_t value, unsigned position);
int GetU8At(const EmProto_EBlob& blob, uint8_t* out, unsigned position);
int GetU16At(const EmProto_EBlob& blob, uint16_t* out, unsigned position);
int GetU32At(const EmProto_EBlob& blob, uint32_t* out, unsigned position);

void AppendU32BE(std::vector<unsigned char>& bytes, uint32_t value);
void AppendCString(std::vector<unsigned char>& bytes, const std::string& text);

}  // namespace EmProto_BlobAt
