// Shared fixtures of the MPLS-TP tests: archives and commands.
#pragma once

#include <cstdint>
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

}  // namespace tpoamtest
