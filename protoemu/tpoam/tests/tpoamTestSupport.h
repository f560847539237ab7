// Shared fixtures of the MPLS-TP tests: archives and commands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "configCommandTestSupport.h"
#include "eArchive.h"
#include "eCommandLog.h"
#include "eComponentId.h"

namespace tpoamtest {

using configtest::Archived;
using configtest::Command;
using configtest::Path;
using configtest::ReadBack;
using configtest::Reader;
using configtest::Value;
using configtest::Writer;

inline std::string Text(const EmProto_EArchive& ar)
{
    return std::string(reinterpret_cast<const char*>(ar.GetBuffer().GetData()), ar.GetBuffer().GetSize());
}

// A field of a message in the host's byte order.
template <typename T>
T NativeAt(const std::vector<uint8_t>& b, size_t offset)
{
    T value{};
    std::memcpy(&value, b.data() + offset, sizeof value);
    return value;
}

}  // namespace tpoamtest
