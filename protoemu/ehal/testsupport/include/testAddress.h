// IP addresses for the ehal tests: made from their text, shown as hex.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "eIPAddress.h"

namespace testsupport {

// The address a text names; a text that names none fails the test.
inline EmProto_EIPAddress Ip(const char* text)
{
    EmProto_EIPAddress a;
    EXPECT_TRUE(a.FromString(text)) << text;
    return a;
}

// The address bytes in upper-case hex, without separators.
inline std::string Hex(const EmProto_EIPAddress& a)
{
    std::string s;
    char b[3];
    for (unsigned i = 0; i < a.GetLength(); ++i) {
        std::snprintf(b, sizeof b, "%02X", a.GetAddressBytes()[i]);
        s += b;
    }
    return s;
}

// An address of `family` and class `kind` whose sixteen bytes are `first`,
// `first + 1`, ... (an IPv4 address keeps the bytes past its fourth too).
inline EmProto_EIPAddress Patterned(unsigned short family, unsigned short kind, unsigned char first)
{
    unsigned char bytes[16];
    for (unsigned i = 0; i < 16; ++i) bytes[i] = static_cast<unsigned char>(first + i);
    EmProto_EIPAddress a;
    a.Set(bytes, 16u, family);
    a.SetKind(kind);
    return a;
}

}  // namespace testsupport
