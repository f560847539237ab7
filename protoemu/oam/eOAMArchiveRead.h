// Reading one value of a configuration archive as an expression. Private to
// the OAM configuration.
#pragma once

#include "eArchive.h"

namespace OAM {

template <typename T>
T Read(EmProto_EArchive& ar)
{
    T value{};
    ar >> value;
    return value;
}

}  // namespace OAM
