// The STP daemon's learned-information records: bounded decoders, merges,
// text forms and the client's wrapping.
#include "eSTPLearnedInfo.h"

#include <algorithm>

#include "eBlob.h"
#include "eClientReply.h"
#include "eOutgoingMessage.h"
#include "eSTPMessages.h"
#include "eWireBytes.h"

namespace STP {

namespace {

// The client's answer: a protocol message of this type and sub-type.
constexpr uint32_t kForwardType = 5;
constexpr uint32_t kForwardSubType = 8;

const char* const kRoleNames[] = {"Disabled", "Root", "Designated", "Alternate", "Backup", "Master"};
const char* const kStateNames[] = {"Discarding", "Learning", "Forwarding", "Listening"};

template <std::size_t N>
std::string NameOf(const char* const (&names)[N], uint16_t value)
{
    return value < N ? names[value] : "Unknown value: " + std::to_string(value);
}

template <std::size_t N>
void Add(std::array<uint16_t, N>& to, const std::array<uint16_t, N>& from)
{
    for (std::size_t i = 0; i < N; ++i) to[i] = static_cast<uint16_t>(to[i] + from[i]);
}

// M port entries at `buffer`, counted and appended; false when they run
// past `length`.
bool DecodePorts(const unsigned char* buffer, std::size_t length, uint32_t count, std::list<STPPortInfo>& ports,
                 RoleCounts& roles, StateCounts& states)
{
    if (count > length / OV_STP_PE_LEN) return false;
    for (uint32_t i = 0; i < count; ++i) {
        STPPortInfo port;
        port.Decode(buffer + std::size_t{i} * OV_STP_PE_LEN);
        ++roles[port.role <= 5 ? port.role : 6];
        ++states[port.state <= 3 ? port.state : 4];
        ports.push_back(port);
    }
    return true;
}

}  // namespace

std::string PortRoleName(uint16_t role)
{
    return NameOf(kRoleNames, role);
}

std::string PortStateName(uint16_t state)
{
    return NameOf(kStateNames, state);
}

unsigned STPPriorityVector::DecodeA(const unsigned char* buffer)
{
    GetU16(rootPriority, buffer, OV_STP_PV_ROOT_PRIORITY);
    GetMac(rootMAC, buffer, OV_STP_PV_ROOT_MAC);
    GetU32(rootCost, buffer, OV_STP_PV_ROOT_COST);
    GetU16(designatedPriority, buffer, OV_STP_PV_DES_PRIORITY);
    GetMac(designatedMAC, buffer, OV_STP_PV_DES_MAC);
    GetU16(designatedId, buffer, OV_STP_PV_DES_ID);
    return OV_STP_PV_LEN;
}

unsigned STPPriorityVector::DecodeB(const unsigned char* buffer)
{
    GetU16(rootPriority, buffer, OV_STP_PV_ROOT_PRIORITY);
    GetMac(rootMAC, buffer, OV_STP_PV_ROOT_MAC);
    GetU32(rootCost, buffer, OV_STP_PV_ROOT_COST);
    GetU16(designatedPriority, buffer, OV_STP_PV_DES_PRIORITY);
    GetMac(designatedMAC, buffer, OV_STP_PV_DES_MAC);
    GetU32(designatedRootCost, buffer, OV_STP_PV_DES_ROOT_COST);
    return OV_STP_PV_LEN;
}

std::string STPPriorityVector::ToString() const
{
    return "Root Priority: " + std::to_string(rootPriority) + "Root MAC: " + rootMAC.ToString() +
           "Root Cost: " + std::to_string(rootCost) + "Designated Priority: " + std::to_string(designatedPriority) +
           "Designated MAC: " + designatedMAC.ToString() + "Designated Id: " + std::to_string(designatedId) +
           "Designated Root Cost: " + std::to_string(designatedRootCost);
}

unsigned STPPortInfo::Decode(const unsigned char* buffer)
{
    GetU32(id, buffer, OV_STP_PE_ID);
    priorityVector.DecodeA(buffer + OV_STP_PE_VECTOR);
    GetU16(role, buffer, OV_STP_PE_ROLE);
    GetU16(state, buffer, OV_STP_PE_STATE);
    return OV_STP_PE_LEN;
}

std::string STPPortInfo::ToString() const
{
    return "InterfaceId: " + std::to_string(id) + "Designated Priority Vector: " + priorityVector.ToString() +
           "Interface Role: " + PortRoleName(role) + "Interface State: " + PortStateName(state);
}

unsigned STPInterfaceInfo::Decode(const unsigned char* buffer, std::size_t length, bool formB)
{
    if (buffer == nullptr || length < OV_STP_II_PORTS) return 0;
    uint32_t count = 0;
    GetU32(count, buffer, OV_STP_II_COUNT);
    // Decoded apart, so that a short record changes nothing.
    STPInterfaceInfo next = *this;
    GetU32(next.id, buffer, OV_STP_II_ID);
    if (formB) {
        next.priorityVector.DecodeB(buffer + OV_STP_II_VECTOR);
    } else {
        next.priorityVector.DecodeA(buffer + OV_STP_II_VECTOR);
    }
    if (!DecodePorts(buffer + OV_STP_II_PORTS, length - OV_STP_II_PORTS, count, next.ports, next.roleCounts,
                     next.stateCounts)) {
        return 0;
    }
    *this = std::move(next);
    return OV_STP_II_PORTS + OV_STP_PE_LEN * count;
}

void STPInterfaceInfo::Merge(const STPInterfaceInfo& other)
{
    if (&other == this) return;
    priorityVector = other.priorityVector;
    id = other.id;
    Add(roleCounts, other.roleCounts);
    Add(stateCounts, other.stateCounts);
    ports.insert(ports.end(), other.ports.begin(), other.ports.end());
}

void STPBridgeInfo::Clear()
{
    const bool single = hasSingleInterface;
    *this = STPBridgeInfo();
    hasSingleInterface = single;
}

unsigned STPBridgeInfo::Decode(const unsigned char* buffer, std::size_t length)
{
    if (buffer == nullptr || length < OV_STP_LI_BODY) return 0;
    STPBridgeInfo next = *this;
    uint32_t count = 0;
    uint8_t flags = 0;
    GetU32(next.bridgeId, buffer, OV_STP_LI_BRIDGE);
    GetU32(count, buffer, OV_STP_LI_COUNT);
    GetMac(next.bridgeMAC, buffer, OV_STP_LI_MAC);
    GetU8(flags, buffer, OV_STP_LI_FLAGS);
    next.priorityVector.DecodeA(buffer + OV_STP_LI_VECTOR);
    std::size_t at = OV_STP_LI_BODY;
    if ((flags & OV_STP_LI_FLAG_SINGLE) == OV_STP_LI_FLAG_SINGLE) {
        // A word the daemon puts before the one interface; not used.
        if (length - at < OV_STP_LI_KEY_LEN) return 0;
        at += OV_STP_LI_KEY_LEN;
        const unsigned n = next.singleInterface.Decode(buffer + at, length - at, true);
        if (n == 0) return 0;
        at += n;
        next.hasSingleInterface = true;
    } else if ((flags & OV_STP_LI_FLAG_KEYED) != 0) {
        next.hasSingleInterface = false;
        for (uint32_t i = 0; i < count; ++i) {
            if (length - at < OV_STP_LI_KEY_LEN) return 0;
            uint32_t key = 0;
            GetU32(key, buffer, static_cast<unsigned>(at));
            at += OV_STP_LI_KEY_LEN;
            // A repeated key decodes into the same entry again.
            const unsigned n = next.interfaces[static_cast<int32_t>(key)].Decode(buffer + at, length - at, false);
            if (n == 0) return 0;
            at += n;
        }
    } else {
        if (!DecodePorts(buffer + at, length - at, count, next.ports, next.roleCounts, next.stateCounts)) return 0;
        at += std::size_t{OV_STP_PE_LEN} * count;
    }
    *this = std::move(next);
    return static_cast<unsigned>(at);
}

unsigned STPBridgeInfo::DecodeEnd(const unsigned char* buffer, std::size_t length)
{
    if (buffer == nullptr || length < OV_STP_LI_END_LEN) return 0;
    GetU32(bridgeId, buffer, OV_STP_LI_BRIDGE);
    endOfInfo = true;
    return OV_STP_LI_END_LEN;
}

void STPBridgeInfo::Merge(const STPBridgeInfo& other)
{
    if (&other == this) return;
    bridgeId = other.bridgeId;
    bridgeMAC = other.bridgeMAC;
    priorityVector = other.priorityVector;
    if (other.hasSingleInterface) singleInterface.Merge(other.singleInterface);
    Add(roleCounts, other.roleCounts);
    Add(stateCounts, other.stateCounts);
    ports.insert(ports.end(), other.ports.begin(), other.ports.end());
    for (const auto& [key, info] : other.interfaces) interfaces[key].Merge(info);
}

std::string STPBridgeInfo::ToString() const
{
    if (endOfInfo) return "End of bridge Info";
    return "BridgeId: " + std::to_string(bridgeId) + "BridgeMAC: " + bridgeMAC.ToString() +
           "Bridge Priority Vector: " + priorityVector.ToString() + "Interfaces: ";
}

void ForwardLearnedInfo(EmProto_eHal::EmProto_EOutgoingMessage& out, const EmProto_eHal::EProtocolName& protocol,
                        const EmProto_eHal::EmProto_EClientID& client, const EmProto_EBlob& payload)
{
    EmProto_eHal::PackClientReply(out, kForwardType, kForwardSubType, protocol, client, payload);
}

unsigned DecodeBridgeLearnedWord(uint32_t& word, const unsigned char* buffer, std::size_t length)
{
    if (buffer == nullptr || length < OV_STP_REPLY_WORD_LEN) return 0;
    return GetU32(word, buffer, 0);
}

unsigned DecodeInterfaceLearnedInfo(STPBridgeInfo& info, const unsigned char* buffer, std::size_t length)
{
    return info.Decode(buffer, length);
}

STPReply ReadReply(const unsigned char* buffer, std::size_t frame, std::size_t at)
{
    STPReply reply;
    if (frame < at + OV_STP_HDR_LEN) return reply;
    const unsigned char* head = buffer + at;
    const uint8_t type = head[0];
    const uint8_t subType = head[1];
    const std::size_t stated = EmProto_Wire::Load16(head + 2);
    const std::size_t length = std::min(stated, frame - at - OV_STP_HDR_LEN);
    const unsigned char* body = head + OV_STP_HDR_LEN;
    const int whole = static_cast<int>(length + OV_STP_HDR_LEN);
    reply.consumed = OV_STP_HDR_LEN;
    if (type == kGlobalMessage) {
        if (subType != kSubTrace || length == 0) return reply;
        reply.text.assign(reinterpret_cast<const char*>(body), length);
        reply.consumed = whole;
        return reply;
    }
    if (type != kBridgeMessage && type != kInterfaceMessage) {
        reply.consumed = whole;
        return reply;
    }
    if (subType != kSubSetLearntInfo && !(type == kBridgeMessage && subType == kSubBridgeLearntWord)) return reply;
    reply.consumed = whole;
    if (reply.client.Decode(body, static_cast<unsigned>(length), 0) == 0) {
        reply.error = "STP handler: learned information reply without its client, dropped\n";
        return reply;
    }
    const unsigned char* data = body + OV_STP_CLIENT_LEN;
    const std::size_t left = length - OV_STP_CLIENT_LEN;
    if (type == kBridgeMessage && subType == kSubSetLearntInfo) {
        reply.data = data;
        reply.length = left;
        return reply;
    }
    if (type == kBridgeMessage) {
        uint32_t word = 0;
        if (DecodeBridgeLearnedWord(word, data, left) == 0) {
            reply.error = "STP handler: bridge learned word shorter than its record, dropped\n";
            return reply;
        }
        reply.data = data;
        reply.length = OV_STP_REPLY_WORD_LEN;
        reply.consumed = OV_STP_REPLY_WORD_CONSUMED;
        return reply;
    }
    STPBridgeInfo info;
    const unsigned record = DecodeInterfaceLearnedInfo(info, data, left);
    if (record == 0) {
        reply.error = "STP handler: interface learned information shorter than its records, dropped\n";
        return reply;
    }
    reply.data = data;
    reply.length = record;
    reply.consumed = static_cast<int>(OV_STP_REPLY_IF_CONSUMED + record);
    return reply;
}

}  // namespace STP
