// The PCEP report buffer and its records: the body header (flags, body
// length, circuit, client thread) and the Prefix-SID and Adjacency-SID
// records (RFC 8667) in the layout the path computation client reads.
#include "eIsisPcepReport.h"

#include <cstring>

#include "eIPAddress.h"

namespace {

constexpr uint8_t kPcepConfigured = 0x01;
constexpr uint8_t kPcepAnnounce = 0x02;

void Put16(uint8_t* at, uint16_t v) { std::memcpy(at, &v, 2); }
void Put32(uint8_t* at, uint32_t v) { std::memcpy(at, &v, 4); }

void Append32(std::vector<uint8_t>& out, uint32_t v)
{
    const auto* b = reinterpret_cast<const uint8_t*>(&v);
    out.insert(out.end(), b, b + 4);
}

}  // namespace

void EIsisPcepReport::Start(uint32_t ifIndex)
{
    std::memset(buffer, 0, sizeof buffer);
    buffer[8] = static_cast<uint8_t>((configured ? kPcepConfigured : 0) | (withdraw ? 0 : kPcepAnnounce));
    Put32(buffer + 11, ifIndex);
    Put32(buffer + 15, threadIndex);
    length = kHeader;
}

int EIsisPcepReport::Seal()
{
    const int body = static_cast<int>(length - 8);
    Put16(buffer + 9, static_cast<uint16_t>(body));
    return body;
}

void EIsisPcepReport::Append(const std::vector<uint8_t>& group)
{
    std::memcpy(buffer + length, group.data(), group.size());
    length += static_cast<uint32_t>(group.size());
}

void EIsisPcepReport::WritePrefixSidRecord(std::vector<uint8_t>& group, uint32_t sid, uint32_t label,
                                           const EmProto_EIPAddress& prefix)
{
    const bool v6 = prefix.IsIPv6();
    const uint16_t length = v6 ? 28 : 16;
    group.push_back(1);
    const auto* l = reinterpret_cast<const uint8_t*>(&length);
    group.insert(group.end(), l, l + 2);
    Append32(group, sid);
    Append32(group, label);
    group.push_back(v6 ? 0x02 : 0x01);
    group.insert(group.end(), prefix.GetAddressBytes(), prefix.GetAddressBytes() + (v6 ? 16 : 4));
}

void EIsisPcepReport::WriteAdjSidRecord(std::vector<uint8_t>& group, uint32_t sid, const uint8_t* local,
                                        const uint8_t* neighbor)
{
    const uint8_t flags = static_cast<uint8_t>((local != nullptr ? 0x01 : 0) | (neighbor != nullptr ? 0x02 : 0));
    const uint16_t length =
        static_cast<uint16_t>(7 + (flags != 0 ? 1 : 0) + (local != nullptr ? 4 : 0) + (neighbor != nullptr ? 4 : 0));
    group.push_back(2);
    const auto* l = reinterpret_cast<const uint8_t*>(&length);
    group.insert(group.end(), l, l + 2);
    Append32(group, sid);
    if (flags == 0) return;
    group.push_back(flags);
    if (local != nullptr) group.insert(group.end(), local, local + 4);
    if (neighbor != nullptr) group.insert(group.end(), neighbor, neighbor + 4);
}

uint32_t EIsisPcepReport::ConfiguredSidLabel(uint32_t sid, bool vFlag, const Srgb& srgb)
{
    if (vFlag) return sid;
    uint32_t index = sid;
    for (const auto& [first, size] : srgb) {
        if (index < size) return first + index;
        index -= size;
    }
    return sid;
}
