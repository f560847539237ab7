// The engine's conversions of ID words, addresses and ages, for its traces
// and the LSAs it builds. Private to the engine.
#pragma once

#include <arpa/inet.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "eBlob.h"
#include "eIPAddress.h"
#include "eOSPFLSA.h"
#include "eOSPFRouterId.h"

namespace EOSPFEngineWords {

// An ID word (the four octets in memory order) as the traces show it: hex.
inline std::string HexId(uint32_t wire)
{
    EmProto_EBlob b;
    b.Assign(&wire, 4);
    return b.ToHexString(true);
}

// An ID word as a dotted quad.
inline std::string Dotted(uint32_t wireWord) { return EOSPFRouterId(wireWord).ToIPAddress().ToString(); }

// The four octets of an IPv4 address as a word in memory (wire) order.
inline uint32_t WordOf(const EmProto_EIPAddress& a)
{
    uint32_t w = 0;
    std::memcpy(&w, a.GetAddressBytes(), 4);
    return w;
}

// The same as a number, the first octet most significant.
inline uint32_t HostOf(const EmProto_EIPAddress& a) { return ntohl(WordOf(a)); }

// Seconds as an LS age field: negative ones are 0, the field holds 16 bits.
inline uint16_t AgeOf(int32_t seconds)
{
    if (seconds < 0) return 0;
    return static_cast<uint16_t>(seconds > 0xFFFF ? 0xFFFF : seconds);
}

// The opaque type of an opaque LSA: the first octet of its link-state ID
// (RFC 5250 3).
inline uint8_t OpaqueTypeOf(const EOSPFLSAHeader& h) { return reinterpret_cast<const uint8_t*>(&h.linkStateId)[0]; }

// A link of a router-LSA; the metric field holds 16 bits.
inline EOSPFLSARouterInterfaceDescription MakeLink(uint8_t type, uint32_t id, uint32_t data, uint32_t metric)
{
    EOSPFLSARouterInterfaceDescription l;
    l.linkType = type;
    l.linkId = id;
    l.linkData = data;
    l.metric = static_cast<uint16_t>(metric > 0xFFFF ? 0xFFFF : metric);
    return l;
}

}  // namespace EOSPFEngineWords
