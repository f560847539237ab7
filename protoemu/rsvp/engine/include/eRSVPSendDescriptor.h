// ERSVP::SendDescriptor: the addresses an LSP's messages leave under and
// the keys the packet stack matches its received messages by. The handler
// turns it into its packet stack's socket descriptor.
#pragma once

#include <cstdint>

#include "eIPAddress.h"

namespace ERSVP {

struct SendDescriptor {
    // Message kinds delivered to the listener (bits of the packet stack).
    static constexpr uint32_t kKindResv = 0x4;
    static constexpr uint32_t kKindPathErr = 0x8;
    static constexpr uint32_t kKindResvTear = 0x40;
    static constexpr uint32_t kKindIngress = 0x400;
    static constexpr uint32_t kIngressKinds = kKindResv | kKindPathErr | kKindResvTear | kKindIngress;

    EmProto_EIPAddress source;       // of sent packets; destination-for-receive
    EmProto_EIPAddress destination;  // of sent packets; source-for-receive
    // RFC 2205, 3.1.3: Path-side messages toward the session carry the IP
    // Router Alert option; messages to the neighbour itself do not.
    bool routerAlert = false;
    uint32_t kindMask = 0;
    EmProto_EIPAddress tunnelEndpoint;
    uint16_t tunnelId = 0;
    uint16_t lspId = 0;
    uint16_t subGroupId = 0;
};

}  // namespace ERSVP
