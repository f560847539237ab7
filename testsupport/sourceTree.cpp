#include "testsupport/sourceTree.h"

namespace testsupport {

std::string SourcePath(std::string_view relative)
{
    std::string path = PROTOEMU_SOURCE_DIR;
    path += '/';
    path += relative;
    return path;
}

}  // namespace testsupport
