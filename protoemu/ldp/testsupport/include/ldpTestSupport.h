// Fixtures of the LDP configuration tests: archive bytes of a value, a
// value read from bytes, field edits, addresses and route ranges.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "eAnyIpRouteRange.h"
#include "eArchive.h"
#include "eConfigComponent.h"
#include "testAddress.h"
#include "testArchiveUtil.h"

namespace ldptest {

using testsupport::Ip;

template <typename T>
std::string Bytes(const T& value)
{
    return ArchiveText(value);
}

// Reads the value; the bytes must be used up exactly.
template <typename T>
void Read(T& value, const std::string& bytes)
{
    EmProto_EArchive ar = TestReader(bytes);
    ar >> value;
    EXPECT_EQ(ar.Remaining(), 0u) << "unread: " << bytes.substr(ar.GetReadPosition());
}

// One field edit: the path and the values' archive bytes, which the edit
// must use up.
template <typename T, typename... V>
bool Edit(T& object, const std::vector<uint32_t>& path, const V&... values)
{
    EmProto_EArchive out = TestWriter();
    (out << ... << values);
    EmProto_EArchive ar = TestReader(out.ToText());
    const bool done = object.ProcessEdit(path.begin(), path.end(), ar);
    EXPECT_EQ(ar.Remaining(), done ? 0u : ar.GetBuffer().GetSize()) << "edit " << path.front();
    return done;
}

// The placeholder part of a ConfigComponent2: version 3, the object-base
// part, not enabled, no name, ID 0.
inline const std::string kComponent2 = "3 3 0 0 0 0 0 ";

// A text's tokens: its length, then its bytes.
inline std::string Text(const std::string& s)
{
    return std::to_string(s.size()) + " " + s;
}

inline EmProto_EAnyIpRouteRange Prefixes(const char* first, unsigned length, unsigned count)
{
    EmProto_EAnyIpRouteRange r;
    r.SetAddress(Ip(first));
    r.SetMasks(length);
    r.SetCount(count);
    return r;
}

// A component of no LDP class, as a parent of the wrong type.
inline EmProto_eHal::ConfigComponent2 kStranger;

}  // namespace ldptest
