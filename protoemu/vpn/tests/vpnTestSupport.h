// Fixtures of the VPN configuration tests: archive bytes of a value, a
// value read from bytes, field edits and addresses.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eConfigComponent.h"
#include "eIPAddress.h"
#include "testArchiveUtil.h"
#include "testAddress.h"

namespace vpntest {

// The archive bytes of a value, raw runs included.
template <typename T>
std::string Bytes(const T& value)
{
    EmProto_EArchive ar = TestWriter();
    ar << value;
    return std::string(reinterpret_cast<const char*>(ar.GetBuffer().GetData()), ar.GetBuffer().GetSize());
}

// Reads the value from the bytes; the bytes must be used up exactly.
template <typename T>
void Read(T& value, const std::string& bytes)
{
    EmProto_EArchive ar = TestReader(bytes);
    ar >> value;
    EXPECT_EQ(ar.Remaining(), 0u) << "unread: " << bytes.substr(ar.GetReadPosition());
}

// One field edit: the path and the value's archive bytes.
template <typename T, typename V>
bool Edit(T& object, const std::vector<uint32_t>& path, const V& value)
{
    EmProto_EArchive ar = TestReader(Bytes(value));
    return object.ProcessEdit(path.begin(), path.end(), ar);
}

using testsupport::Ip;

// The archive tokens of a string: its length, then its bytes.
inline std::string Text(const std::string& s)
{
    return std::to_string(s.size()) + " " + s;
}

// A component of no VPN class, as a parent of the wrong type.
inline EmProto_eHal::ConfigComponent2 kStranger;

}  // namespace vpntest
