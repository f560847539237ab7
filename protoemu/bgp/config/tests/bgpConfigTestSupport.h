// Small builders shared by the BGP configuration value tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "eBlob.h"
#include "eComponentId.h"
#include "eIPAddress.h"

inline EmProto_EIPAddress IPv4(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    const unsigned char bytes[4] = {a, b, c, d};
    return EmProto_EIPAddress(bytes, EmProto_EIPAddress::kFamilyIPv4);
}

inline EmProto_EBlob Blob(std::initializer_list<unsigned char> bytes)
{
    const std::vector<unsigned char> v(bytes);
    return EmProto_EBlob(v.data(), static_cast<unsigned>(v.size()));
}

inline std::vector<unsigned char> BytesOf(const EmProto_EBlob& blob)
{
    return std::vector<unsigned char>(blob.GetData(), blob.GetData() + blob.GetSize());
}

// An object's ID path as a plain vector.
std::vector<uint32_t> PathOf(const auto& item)
{
    EmProto_EComponentId id;
    item.GetIDPath(id);
    return id.AsVector();
}
