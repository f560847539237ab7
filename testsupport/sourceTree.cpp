#include "testsupport/sourceTree.h"

namespace testsupport {

namespace {

std::string Below(const char* root, std::string_view relative)
{
    std::string path = root;
    path += '/';
    path += relative;
    return path;
}

}  // namespace

std::string SourcePath(std::string_view relative)
{
    return Below(PROTOEMU_SOURCE_DIR, relative);
}

std::string BuildPath(std::string_view relative)
{
    return Below(PROTOEMU_BINARY_DIR, relative);
}

}  // namespace testsupport
