// What the match tests share: addresses from text and archive round trips.
#pragma once

#include <string>

#include "eIPAddress.h"
#include "eMACAddress.h"
#include "testArchiveUtil.h"

namespace openflowmatchtest {

inline EmProto_EIPAddress Ip(const std::string& text)
{
    EmProto_EIPAddress address;
    address.FromString(text);
    return address;
}

inline EmProto_EMACAddress Mac(const std::string& text) { return EmProto_EMACAddress(text.c_str()); }

template <typename T>
T ReadBack(const T& value)
{
    EmProto_EArchive ar = TestReader(ArchiveText(value));
    T read;
    ar >> read;
    EXPECT_EQ(ar.Remaining(), 0u);
    return read;
}

}  // namespace openflowmatchtest
