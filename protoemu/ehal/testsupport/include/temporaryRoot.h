// The shared temporary path root (testsupport::TemporaryRoot), under the
// name and accessor of the tests written before it.
#pragma once

#include <string>

#include "testsupport/temporaryRoot.h"

class EmProto_TemporaryRoot : public testsupport::TemporaryRoot {
public:
    const std::string& Get() const { return Path(); }
};
