// EBGP::OvOSBgpAdVplsMessage: the AD-VPLS range's part of the daemon's
// type-42 message.
#pragma once

#include <cstdint>

#include "eBlob.h"

namespace EBGP {

class ConfigAdVplsRange;

class OvOSBgpAdVplsMessage {
public:
    // The 60 payload bytes at `offset`.
    static unsigned Encode(const ConfigAdVplsRange& range, EmProto_EBlob& blob, unsigned offset);
    // Whether the range can be encoded: a VPLS id of type 0 or 1, and every
    // step of its value's type.
    static bool IsEncodable(const ConfigAdVplsRange& range);
};

}  // namespace EBGP
