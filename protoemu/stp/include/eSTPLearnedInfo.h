// What the STP daemon answers a client's bridge or interface information
// request with: the priority vectors, per-port entries, interfaces and
// bridges, decoded from the daemon's big-endian payload (ov_wire_stp.h's
// OV_STP_LI_* layouts), merged, copied and shown as text, and the wrapping
// of an answer's payload for the client that asked.
//
// The handler decodes an answer only to learn how many bytes belong to it;
// the bytes go to the client unchanged. Every decoder is bounded by the
// bytes it is given: a record whose counts run past them decodes to
// nothing (0 consumed, the record unchanged).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <string>

#include "eClientID.h"
#include "eMACAddress.h"

class EmProto_EBlob;

namespace EmProto_eHal {
class EProtocolName;
class EmProto_EClientID;
class EmProto_EOutgoingMessage;
}  // namespace EmProto_eHal

namespace STP {

// The names of a port's role (0 to 5) and state (0 to 3); "Unknown value:
// N" for any other.
std::string PortRoleName(uint16_t role);
std::string PortStateName(uint16_t state);

struct STPPriorityVector {
    uint16_t rootPriority = 0;
    EmProto_EMACAddress rootMAC;
    uint32_t rootCost = 0;
    uint16_t designatedPriority = 0;
    EmProto_EMACAddress designatedMAC;
    uint16_t designatedId = 0;
    uint32_t designatedRootCost = 0;

    void Clear() { *this = STPPriorityVector(); }
    // Form A ends in the designated id (then 2 unused bytes), form B in the
    // designated root cost; the other member keeps its value. 24 bytes
    // each; the caller has them.
    unsigned DecodeA(const unsigned char* buffer);
    unsigned DecodeB(const unsigned char* buffer);
    std::string ToString() const;
};

struct STPPortInfo {
    uint32_t id = 0;
    STPPriorityVector priorityVector;
    uint16_t role = 0;
    uint16_t state = 0;

    void Clear() { *this = STPPortInfo(); }
    // 32 bytes; the caller has them.
    unsigned Decode(const unsigned char* buffer);
    std::string ToString() const;
};

// One counter per role 0 to 5 and one for any other; one per state 0 to 3
// and one for any other.
using RoleCounts = std::array<uint16_t, 7>;
using StateCounts = std::array<uint16_t, 5>;

struct STPInterfaceInfo {
    uint32_t id = 0;
    std::list<STPPortInfo> ports;
    STPPriorityVector priorityVector;
    RoleCounts roleCounts{};
    StateCounts stateCounts{};

    void Clear() { *this = STPInterfaceInfo(); }
    // Count M, id, vector (form B or A), M port entries appended and
    // counted: 32 + 32 M, or 0 (nothing changed) past `length`.
    unsigned Decode(const unsigned char* buffer, std::size_t length, bool formB);
    // The other's vector and id; its counters added, its ports appended.
    void Merge(const STPInterfaceInfo& other);
    std::string ToString() const { return {}; }
};

struct STPBridgeInfo {
    bool endOfInfo = false;
    uint32_t bridgeId = 0;
    EmProto_EMACAddress bridgeMAC;
    std::list<STPPortInfo> ports;
    STPPriorityVector priorityVector;
    STPInterfaceInfo singleInterface;
    std::map<int32_t, STPInterfaceInfo> interfaces;
    bool hasSingleInterface = false;
    RoleCounts roleCounts{};
    StateCounts stateCounts{};

    // Back to the constructed state, all but `hasSingleInterface`.
    void Clear();
    // The bytes consumed by the record at `buffer`: its 40-byte head, then
    // by its flags one interface (both low bits: form B, the count
    // unused), keyed interfaces (bit 1, 2 or 3), or port entries. 0, the
    // record unchanged, when it runs past `length`.
    unsigned Decode(const unsigned char* buffer, std::size_t length);
    // The end record: the bridge id (4 bytes); 0 when shorter.
    unsigned DecodeEnd(const unsigned char* buffer, std::size_t length);
    void Merge(const STPBridgeInfo& other);
    std::string ToString() const;
};

// The answer's payload for `client` in a protocol message of type 5,
// sub-type 8 of `protocol`, archived as the data of an outgoing message of
// kind 2.
void ForwardLearnedInfo(EmProto_eHal::EmProto_EOutgoingMessage& out, const EmProto_eHal::EProtocolName& protocol,
                        const EmProto_eHal::EmProto_EClientID& client, const EmProto_EBlob& payload);

// The daemon's learned replies as the handler reads them, from the first
// byte after the client's record: the bridge learned word (4 bytes) and
// the interface information (a bridge record); the bytes that belong to
// the reply, 0 when it is short.
unsigned DecodeBridgeLearnedWord(uint32_t& word, const unsigned char* buffer, std::size_t length);
unsigned DecodeInterfaceLearnedInfo(STPBridgeInfo& info, const unsigned char* buffer, std::size_t length);

// One message of stpd as the link read it: `frame` bytes, the STP header at
// `at`. Every read stays inside the frame. What the handler does with it:
// answer the link `consumed`; trace `text` (the daemon's own) or `error`
// (a reply cut short); hand `data` to the client the reply names.
struct STPReply {
    int consumed = 0;
    std::string text;
    const char* error = nullptr;
    const unsigned char* data = nullptr;
    std::size_t length = 0;
    EmProto_eHal::EmProto_EClientID client;
};
STPReply ReadReply(const unsigned char* buffer, std::size_t frame, std::size_t at);

}  // namespace STP
