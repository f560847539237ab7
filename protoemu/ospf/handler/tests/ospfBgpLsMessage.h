// Message 58 (BGP-LS data) as the OSPF handler sends it to NSM: the
// shared parser and TLV builders, with the OSPFv2 node descriptors and NLRI
// head to compare its NLRIs with.
#pragma once

#include <arpa/inet.h>

#include <cstdint>

#include "bgpLsMessage.h"

namespace ospfhandlertest {

using namespace bgplstest;

inline uint32_t Id(const char* dotted)
{
    return ::inet_addr(dotted);  // network order, as the engine holds ids
}

// Local (256) or remote (257) node descriptors of area 0: AS 0, BGP-LS
// Identifier 0, the area, the IGP Router-ID.
inline Bytes NodeDescriptors(uint16_t container, const Bytes& routerId)
{
    return Tlv(container, Cat({Tlv(512, {0, 0, 0, 0}), Tlv(513, {0, 0, 0, 0}), Tlv(514, {0, 0, 0, 0}),
                               Tlv(515, routerId)}));
}

// An NLRI of OSPFv2 (protocol 3) in the default topology (identifier 0).
inline Bytes Nlri(uint16_t type, const Bytes& descriptors)
{
    return Tlv(type, Cat({{3, 0, 0, 0, 0, 0, 0, 0, 0}, descriptors}));
}

}  // namespace ospfhandlertest
