// A temporary port-card root for the tests: PROTOEMU_ROOT points at it while
// the object lives, and the library's caches start empty.
#pragma once

#include "portutil_internal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testsupport/temporaryRoot.h"

class PortUtilRoot : public testsupport::TemporaryRoot {
public:
    PortUtilRoot() : TemporaryRoot(kNoFolders, "portutil") { portutil_reset_caches(); }
    ~PortUtilRoot() { portutil_reset_caches(); }

    void Remove(const std::string& absolute) const { std::filesystem::remove(*this / absolute); }
    const std::string& Dir() const { return Path(); }
};
