/*
 * Reads and writes small integers at byte positions of a blob, low byte first. The typed setters
 * go through WriteLE to SetBytesAt and the getters through ReadLE, so Fits decides every
 * positional access. The two appenders at the end instead grow a byte vector, which needs no such
 * check.
 */
#include "eBlobAt.h"

#include <cstring>

namespace EmProto_BlobAt {

namespace {

bool Fits(const EmProto_EBlob& blob, unsigned position, unsigned count)
{
    // Subtracting avoids the wraparound of position + count. With capacity 16 and position 14, a
    // count of 4 fails because 4 > 2.
    return position <= blob.GetCapacity() && count <= blob.GetCapacity() - position;
}

int WriteLE(EmProto_EBlob& blob, uint32_t value, unsigned position, unsigned count)
{
    // Count must not exceed 4. The value 0x0102 with count 2 is stored as 02 01.
    unsigned char bytes[4];
    for (unsigned i = 0; i < count; ++i) {
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    }
    return SetBytesAt(blob, bytes, position, count);
}

bool ReadLE(const EmProto_EBlob& blob, unsigned position, unsigned count, uint32_t* out)
{
    if (!Fits(blob, position, count)) {
        return false;
    }
    // Assembled in a local, so a failed read leaves *out untouched.
    uint32_t value = 0;
    for (unsigned i = 0; i < count; ++i) {
        value |= static_cast<uint32_t>(blob.GetData()[position + i]) << (8 * i);
    }
    *out = value;
    return true;
}

}  // namespace

int SetBytesAt(EmProto_EBlob& blob, const void* source, unsigned position, unsigned count)
{
    if (!Fits(blob, position, count)) {
        return 0;
    }
    if (count > 0) {
        std::memcpy(blob.GetData() + position, source, count);
    }
    // Overwriting inside the used part keeps the size; writing 4 bytes at 0 of an empty blob
    // raises it to 4.
    if (position + count > blob.GetSize()) {
        blob.SetUsedSize(position + count);
    }
    return 1;
}

int SetU8At(EmProto_EBlob& blob, uint8_t value, unsigned position)
{
    return WriteLE(blob, value, position, 1);
}

int SetU16At(EmProto_EBlob& blob, uint16_t value, unsigned position)
{
    return WriteLE(blob, value, position, 2);
}

int SetU32At(EmProto_EBlob& blob, uint32_t value, unsigned position)
{
    return WriteLE(blob, value, position, 4);
}

int GetU8At(const EmProto_EBlob& blob, uint8_t* out, unsigned position)
{
    uint32_t v;
    if (!ReadLE(blob, position, 1, &v)) {
        return 0;
    }
    *out = static_cast<uint8_t>(v);
    return 1;
}

int GetU16At(const EmProto_EBlob& blob, uint16_t* out, unsigned position)
{
    uint32_t v;
    if (!ReadLE(blob, position, 2, &v)) {
        return 0;
    }
    *out = static_cast<uint16_t>(v);
    return 1;
}

int GetU32At(const EmProto_EBlob& blob, uint32_t* out, unsigned position)
{
    return ReadLE(blob, position, 4, out) ? 1 : 0;
}

void AppendU32BE(std::vector<unsigned char>& bytes, uint32_t value)
{
    // Highest byte first: 28 is appended as 00 00 00 1C.
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<unsigned char>(value >> shift));
    }
}

void AppendCString(std::vector<unsigned char>& bytes, const std::string& text)
{
    bytes.insert(bytes.end(), text.begin(), text.end());
    // The terminator marks the end, so an empty text still adds one byte.
    bytes.push_back(0);
}

}  // namespace EmProto_BlobAt
