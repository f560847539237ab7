#include "eTlvValues.h"

#include <cstring>

#include "eWireBytes.h"

static_assert(sizeof(double) == 8, "a TLV double is 8 bytes");

void AppendTlvDouble(EmProto_TlvBuffer& buffer, const int& keyId, double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    uint8_t bytes[8];
    EmProto_Wire::Store64(bytes, bits);
    AppendTlvBytes(buffer, keyId, bytes, sizeof bytes);
}

double ReadTlvDouble(ETlvRecordReader& reader)
{
    uint8_t bytes[8];
    reader.ReadBytes(bytes, sizeof bytes);
    const uint64_t bits = EmProto_Wire::Load64(bytes);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
