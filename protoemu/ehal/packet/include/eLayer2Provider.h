// ELayer2Provider: the frame sender of a port, through which the raw IP
// stacks put built packets on the wire. The layer-2 links of the protocol
// handlers implement it.
#pragma once

#include "eBlob.h"

class ELayer2Provider {
public:
    virtual ~ELayer2Provider() = default;
    // Sends one frame on the port; false when it could not be sent (a link
    // without a port).
    virtual bool SendFrame(const EmProto_EBlob& frame) = 0;
};
