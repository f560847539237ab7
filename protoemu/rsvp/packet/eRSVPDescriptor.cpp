#include "eRSVPDescriptor.h"

#include <cstring>

namespace EmProto_eHal {
namespace Protocol {

namespace RSVPMessageFlag {
namespace {

struct Kind {
    uint8_t type;
    uint16_t bit;
    const char* name;
};

constexpr Kind kKinds[] = {
    {20, kHello, "Hello Message "},
    {1, kPath, "Path Message "},
    {2, kResv, "Resv Message "},
    {3, kPathErr, "PathErr Message "},
    {5, kPathTear, "PathTear Message "},
    {4, kResvErr, "ResvErr Message "},
    {6, kResvTear, "ResvTear Message "},
    {7, kResvConf, "Resvconf Message "},
    {15, kSrefresh, "Refresh Message "},
    {13, kAck, "Ack Message "},
    {12, kBundle, "Bundle Message "},
    {25, kIntegrityChallenge, "Integrity Challenge Message "},
    {26, kIntegrityResponse, "Integrity Response Message "},
};

}  // namespace

uint16_t FromType(uint8_t type)
{
    for (const Kind& k : kKinds) {
        if (k.type == type) return k.bit;
    }
    return 0;
}

uint8_t ToType(uint16_t flags)
{
    for (const Kind& k : kKinds) {
        if (k.bit == flags) return k.type;
    }
    return 0;
}

const char* Name(uint8_t type)
{
    for (const Kind& k : kKinds) {
        if (k.type == type) return k.name;
    }
    return "";
}

}  // namespace RSVPMessageFlag

namespace {

bool FirstWordZero(const EmProto_EIPAddress& a)
{
    static const unsigned char kZero[4] = {};
    return std::memcmp(a.GetAddressBytes(), kZero, 4) == 0;
}

// A zero pattern address stands for any address.
bool Matches(const EmProto_EIPAddress& pattern, const EmProto_EIPAddress& value)
{
    return FirstWordZero(pattern) || pattern == value;
}

}  // namespace

RSVPDescriptor::RSVPDescriptor() = default;

bool RSVPDescriptor::Equals(const SocketDescriptor* other) const
{
    const auto* o = dynamic_cast<const RSVPDescriptor*>(other);
    if (o == nullptr) return false;
    if (!m_anyTunnel && m_tunnelId != o->m_tunnelId) return false;
    if (!Matches(m_sourceAddress, o->m_sourceAddress)) return false;
    if ((m_flags & o->m_flags) == 0) return false;
    using namespace RSVPMessageFlag;
    const uint16_t f = o->m_flags;
    if (f == kHello || f == kSrefresh || f == kAck || f == kAckWanted || f == kBundle) return true;
    return Matches(m_tunnelEndPoint, o->m_tunnelEndPoint);
}

std::string RSVPDescriptor::ToString() const
{
    using namespace RSVPMessageFlag;
    std::string s = "RSVP Descriptor\n";
    s += "Source Address: " + m_sourceAddress.ToString() + "\n";
    s += "Destination Address: " + m_destinationAddress.ToString() + "\n";
    s += "Tail IP/P2MP Id: " + m_tunnelEndPoint.ToString() + "\n";
    s += "Tunnel Id: " + std::to_string(m_tunnelId) + "\n";
    if ((m_flags & kIngressMask) != 0) {
        s += "LSP Id: " + std::to_string(m_lspId) + "\n";
        s += "SubGroup Id: " + std::to_string(m_subGroupId) + "\n";
        s += "Target State Machine: Ingress ";
    }
    if ((m_flags & kEgressMask) != 0) s += "Target State Machine: Egress ";
    if ((m_flags & kNeighborMask) != 0) s += "Target State Machine: Neighbor ";
    s += "\n";
    return s;
}

}  // namespace Protocol
}  // namespace EmProto_eHal
