// Helpers of the IS-IS codec tests: byte strings from hex text and back.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "eBlob.h"

namespace IsisTest {

// "0A 11 36" (blanks optional) as a blob of exactly those bytes.
inline EmProto_EBlob Bytes(const std::string& hex)
{
    std::string digits;
    for (char c : hex) {
        if (c != ' ') digits += c;
    }
    EmProto_EBlob b;
    b.FromHexString(digits);
    return b;
}

// An empty blob with room for n bytes.
inline EmProto_EBlob Room(unsigned n)
{
    EmProto_EBlob b;
    b.SetCapacity(n, false);
    b.SetSize(0);
    return b;
}

inline std::string Hex(const EmProto_EBlob& b)
{
    std::string s = b.ToHexString(true);
    if (!s.empty()) s.pop_back();
    return s;
}

template <class T>
std::string EncodeHex(const T& item, unsigned room = 1600)
{
    EmProto_EBlob b = Room(room);
    item.Encode(b, 0);
    return Hex(b);
}

}  // namespace IsisTest
