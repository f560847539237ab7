// Where the tests find the files of the source tree (golden data, referee
// scripts, sources they read) and the programs of the build tree (daemons,
// hosts, helpers they run). The two absolute paths are compiled into one
// unit of this library only: on a test unit's command line they would make
// every test object differ between two clones of the tree in other folders,
// and a compiler cache shared between them could never hit.
#pragma once

#include <string>
#include <string_view>

namespace testsupport {

// The absolute path of `relative`, a path below the root of the source
// tree (e.g. "protoemu/ospf/wire/tests/data/ospf_scapy.py").
std::string SourcePath(std::string_view relative);

// The absolute path of `relative`, a path below the build folder (e.g. a
// program's path as `$<PATH:RELATIVE_PATH,$<TARGET_FILE:x>,build>` gives it).
std::string BuildPath(std::string_view relative);

}  // namespace testsupport
