// What a neighbour state machine registers with the packet stack: the
// descriptor its hellos and refresh-reduction messages leave under, and the
// key under which the stack hands it the packets of its neighbour.
#pragma once

#include <cstdint>

#include "eIPAddress.h"

namespace ERSVP {

struct NeighborDescriptor {
    // RFC 3209, 5.1: hellos (and everything else sent to the neighbour
    // itself) go with an IP TTL of 1.
    static constexpr uint8_t kTtl = 1;
    // The stack's own selector value for neighbour descriptors.
    static constexpr uint16_t kStackValue = 16129;

    EmProto_EIPAddress local;
    EmProto_EIPAddress remote;
    uint8_t ttl = kTtl;
    uint16_t stackValue = kStackValue;
};

struct NeighborKey {
    EmProto_EIPAddress neighbor;
    EmProto_EIPAddress our;
    uint8_t ttl = NeighborDescriptor::kTtl;
    uint32_t interfaceIndex = 0;

    bool operator<(const NeighborKey& other) const
    {
        if (neighbor != other.neighbor) return neighbor < other.neighbor;
        if (our != other.our) return our < other.our;
        if (ttl != other.ttl) return ttl < other.ttl;
        return interfaceIndex < other.interfaceIndex;
    }
};

// The neighbour's counters in the port's and the neighbour's host records.
enum NeighborCounter : int {
    kCounterHellosTx,
    kCounterHellosRx,
    kCounterAcksTx,
    kCounterAcksRx,
    kCounterNacksTx,
    kCounterNacksRx,
    kCounterSrefreshTx,
    kCounterSrefreshRx,
    kCounterBundlesRx,
    kCounterPeerGracefulRestarts,
    kCounterOwnGracefulRestarts,
    kCounterBundlesTx,
};

}  // namespace ERSVP
