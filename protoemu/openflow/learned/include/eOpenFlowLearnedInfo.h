// The learned information of the OpenFlow emulation: what the daemon
// answers to a learned-information request (controller sessions'
// statistics and state, channels and discovered links, an emulated
// switch's flows, groups, meters and channels), forwarded unchanged to the
// client that asked under the subtype of its kind, and the bases of the
// decoders of that reply format.
//
// The reply format is big-endian. A decoder converts every field it reads
// to host order in place, so a buffer is decoded once. Every decoder is
// given the length of what it may read: data shorter than a part it reads
// decodes to nothing and the decoder returns 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "eBlob.h"
#include "eClientID.h"
#include "eComponentId.h"
#include "eHostToNet64.h"
#include "eMACAddress.h"
#include "eOutgoingMessage.h"

namespace OpenFlow {

// The message type of a learned-information reply towards the client, and
// the subtype that names its kind.
inline constexpr uint32_t kLearnedInfoMessageType = 5;

enum LearnedInfoSubtype : uint32_t {
    kOFChannelLearnedInfo = 48,
    kFlowStatLearnedInfo = 49,
    kFlowAggrStatLearnedInfo = 50,
    kPortStatLearnedInfo = 51,
    kVendorStatLearnedInfo = 52,
    kOFTopologyLearnedInfo = 53,
    kDescriptionStatLearnedInfo = 54,
    kTableStatLearnedInfo = 55,
    kQueueStatLearnedInfo = 56,
    kQueueConfigLearnedInfo = 57,
    kSwitchOFChannelLearnedInfo = 58,
    kSwitchFlowLearnedInfo = 59,
    kPortFeaturesLearnedInfo = 60,
    kMeterStatsLearnedInfo = 61,
    kMeterConfigStatsLearnedInfo = 62,
    kMeterFeatureStatsLearnedInfo = 63,
    kTableFeatureStatLearnedInfo = 64,
    kAsyncConfStatLearnedInfo = 65,
    kGroupStatsLearnedInfo = 66,
    kGroupDescLearnedInfo = 67,
    kGroupFeatureStatLearnedInfo = 68,
    kSwitchGroupLearnedInfo = 69,
    kSwitchTableFeatureStatLearnedInfo = 70,
    kSwitchHostSimulationLearnedInfo = 71,
    kSwitchMeterLearnedInfo = 72,
    kSwitchConfigStatLearnedInfo = 73,
};
inline constexpr uint32_t kFirstLearnedInfoSubtype = kOFChannelLearnedInfo;
inline constexpr uint32_t kLastLearnedInfoSubtype = kSwitchConfigStatLearnedInfo;

// Wraps the payload, byte for byte, into a protocol message of type 5 with
// the subtype and the protocol's name, archived into `out` (kind 2) for
// the client. Sends nothing.
void ForwardLearnedInfoReply(EmProto_eHal::EmProto_EOutgoingMessage& out, const std::string& protocolName,
                             const EmProto_eHal::EmProto_EClientID& client, const EmProto_EBlob& payload,
                             uint32_t subtype);

// The reply header (every kind but host simulation): device and interface
// index, a flag byte (bit 0), three bytes not read.
namespace LearnedHeader {
inline constexpr size_t kDeviceIndex = 0;
inline constexpr size_t kInterfaceIndex = 4;
inline constexpr size_t kFlags = 8;
inline constexpr size_t kSize = 12;
}  // namespace LearnedHeader

// The session block after the header; from kSessionId on it is the
// session descriptor handed to the session record.
namespace LearnedSessionBlock {
inline constexpr size_t kSessionId = 12;
inline constexpr size_t kSessionNumber = 20;
inline constexpr size_t kKindFields = 24;
// Offsets within the descriptor.
inline constexpr size_t kDescriptorSessionId = kSessionId - kSessionId;
inline constexpr size_t kDescriptorSessionNumber = kSessionNumber - kSessionId;
}  // namespace LearnedSessionBlock

// The 16 bytes a new session's data starts with.
namespace LearnedSessionHeader {
inline constexpr size_t kValue1 = 0;
inline constexpr size_t kValue2 = 4;
inline constexpr size_t kErrorType = 8;
inline constexpr size_t kErrorCode = 9;
inline constexpr size_t kReplyStatus = 10;
inline constexpr size_t kSize = 16;
}  // namespace LearnedSessionHeader

// The configuration lists a reply's indices name: the root's device list,
// a device's interface list, and the switch-side device list.
inline constexpr uint32_t kLearnedDeviceList = 101;
inline constexpr uint32_t kLearnedInterfaceList = 102;
inline constexpr uint32_t kLearnedSwitchDeviceList = 118;

// The wire versions of OpenFlow 1.0 and 1.3.
inline constexpr uint8_t kOpenFlowVersion10 = 1;
inline constexpr uint8_t kOpenFlowVersion13 = 4;

// A big-endian field as it stands.
uint32_t BigWord32(const uint8_t* at);
uint16_t BigWord16(const uint8_t* at);
// In-place conversions of big-endian fields to host order; each returns
// the value. The caller has checked the bounds.
uint32_t ConvertWord32(uint8_t* at);
uint16_t ConvertWord16(uint8_t* at);
uint64_t ConvertWord64(uint8_t* at);
// A MAC address from its 6 bytes.
EmProto_EMACAddress MacAddressAt(const uint8_t* at);

// A field already converted.
uint32_t HostWord32(const uint8_t* at);
uint16_t HostWord16(const uint8_t* at);
uint64_t HostWord64(const uint8_t* at);

// The sub-records a record owns, in wire order. A copy of the list holds
// copies of the records, so a record with a list copies as a value.
template <class T>
class OwnedList : public std::list<std::unique_ptr<T>> {
    using Base = std::list<std::unique_ptr<T>>;

public:
    OwnedList() = default;
    OwnedList(const OwnedList& other) : Base()
    {
        for (const auto& e : other) this->push_back(std::make_unique<T>(*e));
    }
    OwnedList(OwnedList&& other) noexcept = default;
    // A self-assignment keeps the records.
    OwnedList& operator=(const OwnedList& other) { return this == &other ? *this : *this = OwnedList(other); }
    OwnedList& operator=(OwnedList&& other) noexcept = default;
    ~OwnedList() = default;
};

// What a copy of its holder does not take: a copy starts empty, an
// assignment empties the target's (a self-assignment keeps it). The
// records a message or a session decoded, which its copies leave behind.
template <class T>
class DroppedOnCopy : public T {
public:
    DroppedOnCopy() = default;
    DroppedOnCopy(const DroppedOnCopy&) : T() {}
    DroppedOnCopy& operator=(const DroppedOnCopy& other)
    {
        if (this != &other) this->clear();
        return *this;
    }
    ~DroppedOnCopy() = default;
};

// The records a message owns by key; a copy holds copies of them.
template <class K, class T>
class OwnedMap : public std::map<K, std::unique_ptr<T>> {
    using Base = std::map<K, std::unique_ptr<T>>;

public:
    OwnedMap() = default;
    OwnedMap(const OwnedMap& other) : Base()
    {
        for (const auto& [key, e] : other) this->emplace(key, std::make_unique<T>(*e));
    }
    OwnedMap(OwnedMap&& other) noexcept = default;
    // A self-assignment keeps the records.
    OwnedMap& operator=(const OwnedMap& other) { return this == &other ? *this : *this = OwnedMap(other); }
    OwnedMap& operator=(OwnedMap&& other) noexcept = default;
    ~OwnedMap() = default;
};

// A copy of a list of sub-records.
template <class T>
OwnedList<T> CopyOwned(const std::list<std::unique_ptr<T>>& from)
{
    OwnedList<T> to;
    for (const auto& e : from) to.push_back(std::make_unique<T>(*e));
    return to;
}

class LearnedInfoRecordBase {
public:
    LearnedInfoRecordBase() = default;
    LearnedInfoRecordBase(const LearnedInfoRecordBase&) = default;
    LearnedInfoRecordBase& operator=(const LearnedInfoRecordBase&) = default;
    virtual ~LearnedInfoRecordBase() = default;
    virtual void Clear() = 0;
};

// The record of one session: its session header, its key, and the entry
// records of the session in reply order, which it owns.
class SessionLearnedInfoRecordBase : public LearnedInfoRecordBase {
public:
    // replyStatus values.
    enum ReplyStatus : uint8_t {
        kReplyReceived = 0,
        kEmptyReplyReceived = 1,
        kErrorReceived = 2,
        kNoReplyReceived = 3,
        kCapabilityMismatch = 4,
        kSessionNotEstablished = 5,
    };

    SessionLearnedInfoRecordBase() = default;
    // The path and every field; the copy has no entries.
    SessionLearnedInfoRecordBase(const SessionLearnedInfoRecordBase& other) = default;
    // Releases the entries the target held.
    SessionLearnedInfoRecordBase& operator=(const SessionLearnedInfoRecordBase& other) = default;
    ~SessionLearnedInfoRecordBase() override = default;

    // Every number 0, version 1, no entries; the path stays.
    void Clear() override;
    virtual void ClearEntries() { entries.clear(); }

    // The five fields of a session header, converted in place; 16, or 0
    // for fewer than 16 bytes.
    int DecodeSessionHeader(uint8_t* data, size_t length);
    // The path, session identifier and number of a new session, from a
    // descriptor the message has converted.
    void TakeSessionKey(const EmProto_EComponentId& path, const uint8_t* descriptor);
    void AddEntry(std::unique_ptr<LearnedInfoRecordBase> entry) { entries.push_back(std::move(entry)); }

    // "Reply Received" ... "Session not Established", else "<Unknown>".
    std::string GetReplyStatusText() const;
    // "NA" unless an error was received; else the text of the session's
    // version (4: OpenFlow 1.3, any other: 1.0).
    std::string GetErrorTypeText() const;
    std::string GetErrorCodeText() const;

    DroppedOnCopy<std::list<std::unique_ptr<LearnedInfoRecordBase>>> entries;
    EmProto_EComponentId componentPath;
    uint32_t headerValue2 = 0;
    uint32_t sessionNumber = 0;
    uint64_t sessionId = 0;
    uint32_t headerValue1 = 0;
    uint8_t errorType = 0;
    uint8_t errorCode = 0;
    uint8_t replyStatus = 0;
    // 1 for OpenFlow 1.0, 4 for 1.3.
    uint8_t version = 1;
};

// The base of the session-based kinds: the last header decoded and one
// session record per session key (number, then identifier, both
// unsigned), owned by the message.
class LearnedInfoMessageBase {
public:
    using SessionKey = std::pair<uint32_t, uint64_t>;
    using Records = std::map<SessionKey, std::unique_ptr<SessionLearnedInfoRecordBase>>;

    // What a kind's session block holds past the session number, and how
    // it tells a new session from a continued one.
    struct BlockField {
        uint8_t offset;
        uint8_t width;  // 2 or 4
    };
    struct SessionLayout {
        size_t size;  // header and session block: where the session's data starts
        const BlockField* fields;
        size_t fieldCount;
        // Over the converted block; null: new when the key is not held.
        bool (*isNewSession)(const uint8_t* payload);
    };

    LearnedInfoMessageBase() = default;
    // The header flag alone: the copy has indices 0 and no records.
    LearnedInfoMessageBase(const LearnedInfoMessageBase& other) : headerFlag(other.headerFlag) {}
    // The header flag; the target's records are released, its indices kept.
    LearnedInfoMessageBase& operator=(const LearnedInfoMessageBase& other);
    virtual ~LearnedInfoMessageBase() = default;

    // One payload, or one part of a payload that comes in parts: the bytes
    // consumed.
    virtual int Decode(uint8_t* payload, size_t length) = 0;
    virtual void Clear();
    // Takes the other's header fields and those of its records whose key
    // this message does not hold; the others stay with `other`.
    virtual void Merge(LearnedInfoMessageBase& other);

    // Converts the two header words in place and reads the flag: 12, or 0
    // for a payload shorter than the header.
    int DecodeHeader(uint8_t* payload, size_t length);
    // 101, device index, 102, interface index.
    void GetComponentPath(EmProto_EComponentId& path) const;
    // 0, 101, device index (0, 118, device index on the switch side).
    EmProto_EComponentId GetDevicePath(bool switchSide = false) const;

    // The component path from a payload not yet decoded, the buffer left
    // as it is; false for a payload shorter than the header or a path that
    // could not be made.
    static bool PeekComponentPath(const uint8_t* payload, size_t length, EmProto_EComponentId& path);
    // The same after converting the two header words in place; a short
    // payload leaves the path empty.
    static void ConvertComponentPath(uint8_t* payload, size_t length, EmProto_EComponentId& path);
    // `start` := the payload; the two header words converted; 12, or 0 for
    // a short payload.
    static int ConvertHeader(uint8_t* payload, size_t length, uint8_t*& start);

    bool headerFlag = false;
    uint32_t interfaceIndex = 0;
    uint32_t deviceIndex = 0;
    Records records;

protected:
    // Step 1's header: the base fields by default; a kind with a header of
    // its own takes it here.
    virtual void TakeHeader(uint8_t* payload, size_t length) { DecodeHeader(payload, length); }
    // The path handed to the session records.
    virtual void SessionPath(EmProto_EComponentId& path) const { GetComponentPath(path); }
    // Converts the session block past the header (identifier, number and
    // the layout's fields) of a payload of at least layout.size bytes and
    // forms the key.
    static void ConvertSessionBlock(uint8_t* payload, const SessionLayout& layout, SessionKey& key);

    // The session-based decoding every such kind shares: the header, the
    // session block, then a new session's record (kept only when its key
    // is new) or the continued session's record when it is of the kind.
    // Session::Decode(data, length, path, descriptor) reads the session's
    // data and returns what it consumed. 0 for data shorter than the block.
    template <class Session>
    int DecodeSessions(uint8_t* payload, size_t length, const SessionLayout& layout);

private:
    // Steps 1 to 4: 0 when the block does not fit.
    bool DecodeSessionBlock(uint8_t* payload, size_t length, const SessionLayout& layout, SessionKey& key);
};

template <class Session>
int LearnedInfoMessageBase::DecodeSessions(uint8_t* payload, size_t length, const SessionLayout& layout)
{
    SessionKey key;
    if (!DecodeSessionBlock(payload, length, layout, key)) return 0;
    EmProto_EComponentId path;
    SessionPath(path);
    uint8_t* data = payload + layout.size;
    const size_t rest = length - layout.size;
    const uint8_t* descriptor = payload + LearnedSessionBlock::kSessionId;
    const int block = static_cast<int>(layout.size);
    // Without a new-session rule a session is new exactly when its key is
    // not held.
    if (layout.isNewSession == nullptr ? records.count(key) == 0 : layout.isNewSession(payload)) {
        auto record = std::make_unique<Session>();
        const int used = record->Decode(data, rest, path, descriptor);
        // A key already held keeps its first record.
        records.try_emplace(key, std::move(record));
        return block + used;
    }
    const auto found = records.find(key);
    Session* session = found == records.end() ? nullptr : dynamic_cast<Session*>(found->second.get());
    if (session == nullptr) return block;
    return block + session->Decode(data, rest, path, descriptor);
}

}  // namespace OpenFlow
