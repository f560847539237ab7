// Message 58 (BGP-LS data) as a protocol handler sends it to NSM, taken
// apart; the TLVs of RFC 7752 3.1 to compare its NLRIs and attributes with;
// the information request that asks for it. Shared by the OSPF and IS-IS
// tests.
#pragma once

#include <arpa/inet.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "eNSMCodec.h"

namespace bgplstest {

using Bytes = std::vector<uint8_t>;

inline uint16_t Host16(const Bytes& b, std::size_t at)
{
    uint16_t v = 0;
    std::memcpy(&v, &b.at(at + 1) - 1, 2);
    return v;
}

inline uint32_t Host32(const Bytes& b, std::size_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, &b.at(at + 3) - 3, 4);
    return v;
}

inline Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A TLV as RFC 7752 3.1 lays it out: type, length, value, in network order.
inline Bytes Tlv(uint16_t type, const Bytes& value)
{
    const auto n = static_cast<uint16_t>(value.size());
    return Cat({{static_cast<uint8_t>(type >> 8), static_cast<uint8_t>(type), static_cast<uint8_t>(n >> 8),
                 static_cast<uint8_t>(n)},
                value});
}

// Message 58 taken apart.
struct LsMessage {
    uint8_t port = 0;
    uint8_t flags = 0;
    uint32_t interfaceId = 0;
    std::string name;
    Bytes data;
    uint8_t operation = 0;
    uint8_t protocol = 0;
    uint16_t lsLength = 0;
    uint16_t offsets[4] = {};
    Bytes attributes;
    Bytes nlris;

    // False when the parts do not add up to the message.
    bool Parse(const Bytes& m)
    {
        if (m.size() < 8 + 16 || m[1] != kNsmInfo || ((m[2] << 8) | m[3]) != static_cast<int>(m.size())) return false;
        port = m[0];
        const std::size_t block = 8;
        flags = m[block + 1];
        interfaceId = Host32(m, block + 4);
        const uint16_t nameLength = Host16(m, block + 8);
        const uint16_t dataLength = Host16(m, block + 10);
        std::size_t at = block + 16;
        if (at + nameLength + dataLength + 16 + 8 > m.size()) return false;
        name.assign(reinterpret_cast<const char*>(&m[at]), nameLength);
        at += nameLength;
        data.assign(m.begin() + static_cast<long>(at), m.begin() + static_cast<long>(at + dataLength));
        at += dataLength;
        operation = m[at];
        protocol = m[at + 1];
        lsLength = Host16(m, at + 2);
        if (Host32(m, at + 4) != 1) return false;
        for (int i = 0; i < 4; ++i) offsets[i] = Host16(m, at + 8 + 2 * static_cast<std::size_t>(i));
        at += 16;
        if (m[at] != 2) return false;
        const uint16_t a = Host16(m, at + 1);
        if (at + 4 + a + 4 > m.size()) return false;
        attributes.assign(m.begin() + static_cast<long>(at + 4), m.begin() + static_cast<long>(at + 4 + a));
        at += 4 + a;
        if (m[at] != 1) return false;
        const uint16_t n = Host16(m, at + 1);
        if (at + 4 + n != m.size()) return false;
        nlris.assign(m.begin() + static_cast<long>(at + 4), m.end());
        return lsLength == 4 + a + 4 + n + 4;
    }
    // Type of the NLRI TLV.
    int NlriType() const { return nlris.size() >= 2 ? (nlris[0] << 8) | nlris[1] : -1; }
};

// An information request: flags, interface, name, data and router paths.
inline Bytes InfoRequest(uint8_t flags, const std::string& name, const Bytes& data,
                         const std::vector<std::string>& routers)
{
    Bytes list;
    for (const std::string& r : routers) {
        list.push_back(static_cast<uint8_t>(r.size()));
        list.insert(list.end(), r.begin(), r.end());
    }
    Bytes body(16 + name.size() + data.size() + list.size());
    ov_nsm_encode_info_block(body.data(), static_cast<uint16_t>(body.size()), name.data(),
                             static_cast<uint16_t>(name.size()), 1, flags, static_cast<uint16_t>(data.size()),
                             static_cast<uint16_t>(list.size()), data.data(), list.data());
    return body;
}

// "A 10.9.0.0/24" for a prefix message (W for a withdrawal), "" for others.
inline std::string PrefixOf(const LsMessage& m)
{
    if (m.NlriType() != 3) return "";
    // The IP Reachability TLV ends the NLRI.
    for (std::size_t at = 4 + 9; at + 4 <= m.nlris.size();) {
        const int type = (m.nlris[at] << 8) | m.nlris[at + 1];
        const std::size_t length = static_cast<std::size_t>((m.nlris[at + 2] << 8) | m.nlris[at + 3]);
        if (type == 265 && length >= 1 && at + 4 + length <= m.nlris.size()) {
            uint8_t p[4] = {};
            std::memcpy(p, &m.nlris[at + 5], std::min<std::size_t>(length - 1, 4));
            char text[48];
            std::snprintf(text, sizeof text, "%c %u.%u.%u.%u/%u", m.operation == 1 ? 'A' : 'W', p[0], p[1], p[2],
                          p[3], m.nlris[at + 4]);
            return text;
        }
        at += 4 + length;
    }
    return "?";
}

}  // namespace bgplstest
