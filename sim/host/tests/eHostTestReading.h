// What the host stand-in's tests read back: an object from its archive, and
// the envelope of a message the stand-in sends the port.
#pragma once

#include <cstdint>
#include <vector>

#include "eArchive.h"
#include "eBlob.h"
#include "eMessage.h"

namespace hosttest {

template <typename T>
T ReadBack(const EmProto_EBlob& bytes)
{
    EmProto_EArchive ar;
    ar.SetBuffer(bytes, false);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    T value;
    value.SerializeIn(ar);
    return value;
}

inline EmProto_eHal::EmProto_EMessage Envelope(const std::vector<uint8_t>& bytes)
{
    return ReadBack<EmProto_eHal::EmProto_EMessage>(EmProto_EBlob(bytes.data(), static_cast<unsigned>(bytes.size())));
}

}  // namespace hosttest
