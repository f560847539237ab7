// The controller's state apart from statistics: its OpenFlow channels (one
// per session, with the switch's features, the last error, the auxiliary
// connections and the ports the switch announced) and the topology links
// it discovered. Both replies start with the same 12-byte header, carry an
// entry count there, and are converted to host order in place as they are
// decoded. Every count is checked against the bytes given: an entry that
// does not fit ends the decode with the entries that were whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "eComponentId.h"
#include "eMACAddress.h"
#include "eOpenFlowLearnedInfo.h"

namespace OpenFlow {

namespace StateHeader {
inline constexpr size_t kDeviceIndex = 0;
inline constexpr size_t kInterfaceIndex = 4;
inline constexpr size_t kFlag = 8;  // 16 bits: set when 1
inline constexpr size_t kEntryCount = 10;
inline constexpr size_t kSize = 12;
}  // namespace StateHeader

// The header fields both messages keep, and what they make of them.
class OFStateMessageBase {
public:
    OFStateMessageBase() = default;
    // The header flag alone.
    OFStateMessageBase(const OFStateMessageBase& other) : headerFlag(other.headerFlag) {}
    OFStateMessageBase& operator=(const OFStateMessageBase& other)
    {
        headerFlag = other.headerFlag;
        return *this;
    }
    virtual ~OFStateMessageBase() = default;

    virtual int Decode(uint8_t* payload, size_t length) = 0;
    // Header flag false, both indices 0.
    virtual void Clear();
    // The other's header flag and indices; no records.
    virtual void Merge(const OFStateMessageBase& other);

    // Converts the four header fields in place and takes them: 12, or 0
    // for a shorter payload.
    int DecodeHeader(uint8_t* payload, size_t length);
    // 101, device index, 102, interface index.
    void GetComponentPath(EmProto_EComponentId& path) const;
    // 0, 101, device index.
    EmProto_EComponentId GetDevicePath() const;
    static bool PeekComponentPath(const uint8_t* payload, size_t length, EmProto_EComponentId& path)
    {
        return LearnedInfoMessageBase::PeekComponentPath(payload, length, path);
    }

    bool headerFlag = false;
    uint32_t interfaceIndex = 0;
    uint32_t deviceIndex = 0;

protected:
    uint16_t EntryCount() const { return entryCount; }
    // Decode is over: the caller's buffer may go.
    void ForgetHeader() { lastHeader = nullptr; }

private:
    // Valid only during Decode: the header of the buffer being decoded.
    const uint8_t* lastHeader = nullptr;
    uint16_t entryCount = 0;
};

class OpenFlowOFTopologyLearnedInfoRecord {
public:
    static constexpr size_t kSize = 80;
    virtual ~OpenFlowOFTopologyLearnedInfoRecord() = default;
    // 80, or 0 for fewer bytes.
    virtual int Decode(uint8_t* data, size_t length);
    virtual void Clear() { *this = OpenFlowOFTopologyLearnedInfoRecord(); }

    uint64_t firstEndId = 0;
    uint64_t secondEndId = 0;
    uint32_t value1 = 0, value2 = 0, value3 = 0, value4 = 0;
    uint8_t linkByte = 0;
    std::string firstEndName;
    EmProto_EMACAddress firstEndAddress;
    std::string secondEndName;
    EmProto_EMACAddress secondEndAddress;
};

class OpenFlowOFTopologyLearnedInfoMessage : public OFStateMessageBase {
public:
    OpenFlowOFTopologyLearnedInfoMessage() = default;
    // The header flag alone: indices 0, no links.
    OpenFlowOFTopologyLearnedInfoMessage(const OpenFlowOFTopologyLearnedInfoMessage& other) = default;
    // The header flag; the links emptied, the indices kept.
    OpenFlowOFTopologyLearnedInfoMessage& operator=(const OpenFlowOFTopologyLearnedInfoMessage& other) = default;

    // The header and its count of links, appended; 0 after an exception,
    // every link dropped.
    int Decode(uint8_t* payload, size_t length) override;
    void Clear() override;

    DroppedOnCopy<std::list<OpenFlowOFTopologyLearnedInfoRecord>> links;
};

class OpenFlowAuxConnectionLearnedInfoRecord {
public:
    static constexpr size_t kSize = 8;
    virtual ~OpenFlowAuxConnectionLearnedInfoRecord() = default;
    virtual int Decode(uint8_t* data, size_t length);
    virtual void Clear() { *this = OpenFlowAuxConnectionLearnedInfoRecord(); }

    uint16_t auxValue1 = 0;
    uint16_t auxValue2 = 0;
    uint8_t auxByte1 = 2;
    uint16_t auxByte2 = 0;
};

// One port the switch announced: the fields of an OpenFlow 1.3 port
// description, packed.
class OpenFlowPortsLearnedInfoRecord {
public:
    static constexpr size_t kSize = 60;
    virtual ~OpenFlowPortsLearnedInfoRecord() = default;
    virtual int Decode(uint8_t* data, size_t length);
    // The name stays.
    virtual void Clear();
    std::string GetConfigText() const;
    std::string GetStateText() const;
    std::string GetCurrentFeaturesText() const;
    std::string GetAdvertisedFeaturesText() const;
    std::string GetSupportedFeaturesText() const;
    std::string GetPeerFeaturesText() const;
    // The same texts under the switch side's names.
    std::string GetCurrentText() const { return GetCurrentFeaturesText(); }
    std::string GetAdvertisedText() const { return GetAdvertisedFeaturesText(); }
    std::string GetSupportedText() const { return GetSupportedFeaturesText(); }
    std::string GetPeerText() const { return GetPeerFeaturesText(); }

    std::string name;
    EmProto_EMACAddress hardwareAddress;
    uint32_t portNumber = 0, config = 0, state = 0, current = 0, advertised = 0, supported = 0, peer = 0;
    uint32_t currentSpeed = 0, maxSpeed = 0;
};

namespace ChannelBlock {
inline constexpr size_t kSessionId = 0;
inline constexpr size_t kSessionNumber = 8;
inline constexpr size_t kPortCount = 12;
inline constexpr size_t kConverted = 14;
inline constexpr size_t kDetailFlag = 16;
inline constexpr size_t kContinuation = 20;
inline constexpr size_t kChannelFlag = 21;
inline constexpr size_t kChannelState = 22;
inline constexpr size_t kVersion = 23;
inline constexpr size_t kSize = 24;
}  // namespace ChannelBlock

// The 40-byte features block of a channel's first part, as both sides
// carry it (the switch side adds two fields).
namespace ChannelFeatures {
inline constexpr size_t kSwitchId = 0;
inline constexpr size_t kFeatureValue1 = 8;
inline constexpr size_t kFeatureValue2 = 12;
inline constexpr size_t kCapabilities = 16;
inline constexpr size_t kActions = 20;
inline constexpr size_t kErrorPresent = 24;
inline constexpr size_t kErrorType = 26;
inline constexpr size_t kErrorCode = 28;
inline constexpr size_t kFeatureValue3 = 30;     // switch side
inline constexpr size_t kFeatureByte = 32;
inline constexpr size_t kPeerOrigin = 33;
inline constexpr size_t kFragmentHandling = 34;  // switch side
inline constexpr size_t kSize = 40;
}  // namespace ChannelFeatures

// The fields both sides take from the features block, converted in
// place; the caller has checked the 40 bytes.
template <class Channel>
void DecodeChannelFeatures(Channel& channel, uint8_t* data)
{
    namespace F = ChannelFeatures;
    channel.switchId = ConvertWord64(data + F::kSwitchId);
    channel.featureValue1 = ConvertWord32(data + F::kFeatureValue1);
    channel.featureValue2 = ConvertWord32(data + F::kFeatureValue2);
    channel.capabilities = ConvertWord32(data + F::kCapabilities);
    channel.actions = ConvertWord32(data + F::kActions);
    channel.errorPresent = ConvertWord16(data + F::kErrorPresent);
    channel.errorType = ConvertWord16(data + F::kErrorType);
    channel.errorCode = ConvertWord16(data + F::kErrorCode);
    channel.featureByte = data[F::kFeatureByte];
    channel.peerOrigin = data[F::kPeerOrigin];
}

class OpenFlowOFChannelLearnedInfoRecord {
public:
    static constexpr size_t kFeaturesSize = 40;
    static constexpr size_t kDetailSize = 80;

    OpenFlowOFChannelLearnedInfoRecord() = default;
    // Deep; the auxiliary count and detail byte are not copied.
    OpenFlowOFChannelLearnedInfoRecord(const OpenFlowOFChannelLearnedInfoRecord& other);
    OpenFlowOFChannelLearnedInfoRecord& operator=(const OpenFlowOFChannelLearnedInfoRecord& other);
    virtual ~OpenFlowOFChannelLearnedInfoRecord() = default;

    // The data of one channel entry after its (converted) block: the
    // features block of a first part, the detail block with its auxiliary
    // connections, the ports. The bytes read, or -1 when they do not all
    // fit (nothing taken).
    virtual int Decode(uint8_t* data, size_t length, const EmProto_EComponentId& path, const uint8_t* block);
    // Defaults but the path, auxiliary count and detail byte; the port and
    // auxiliary records released.
    virtual void Clear();

    // The switch capabilities by the channel's version.
    std::string GetCapabilitiesText() const;
    std::string GetActionsText() const;
    std::string GetPeerOriginText() const;
    std::string GetChannelStateText() const;
    std::string GetRoleText() const;
    // "NA" without an error; else by version (1: OpenFlow 1.0, any other:
    // 1.3).
    std::string GetErrorTypeText() const;
    std::string GetErrorCodeText() const;

    std::list<std::unique_ptr<OpenFlowPortsLearnedInfoRecord>> ports;
    std::list<std::unique_ptr<OpenFlowAuxConnectionLearnedInfoRecord>> auxiliaryConnections;
    EmProto_EComponentId componentPath;
    uint64_t sessionId = 0;
    uint64_t switchId = 0;
    uint16_t detailValue1 = 0;
    uint16_t detailValue2 = 0;
    uint32_t featureValue2 = 0;
    uint32_t featureByte = 0;
    uint32_t capabilities = 0;
    uint32_t actions = 0;
    uint32_t featureValue1 = 0;
    int32_t role = 2;
    uint32_t channelNumber = 0;
    uint16_t auxiliaryCount = 0;
    uint16_t detailByte = 0;
    uint16_t errorPresent = 0;
    uint16_t errorType = 0;
    uint16_t errorCode = 0;
    uint8_t peerOrigin = 1;  // 1 learned, 2 configured
    uint8_t channelState = 0;
    uint8_t version = 0;
    uint8_t channelFlag = 1;
    uint32_t detailValue3 = 0;

private:
    void CopyFields(const OpenFlowOFChannelLearnedInfoRecord& other);
};

// Converts the block's session number, port count and the 16-bit field at
// 14 in place; the channel's key.
std::tuple<uint32_t, uint32_t, uint32_t> ConvertChannelBlock(uint8_t* block);

// The channel reply of either side: a 24-byte block per channel entry,
// then the data its record reads. Record::Decode(data, length, path,
// block) returns the bytes read after the block, or -1 when they do not
// all fit.
template <class Record>
class OFChannelMessage : public OFStateMessageBase {
public:
    // Session number, then the second and first halves of the session
    // identifier's eight bytes as received.
    using ChannelKey = std::tuple<uint32_t, uint32_t, uint32_t>;
    using Channels = OwnedMap<ChannelKey, Record>;

    OFChannelMessage() = default;
    // The header flag, as for the topology message, and copies of the
    // channel records, which the copy owns.
    OFChannelMessage(const OFChannelMessage& other) = default;
    OFChannelMessage& operator=(const OFChannelMessage& other) = default;

    // A first part makes a channel (a key already held keeps its record);
    // a continuation completes the held channel, or is read and dropped
    // when none is held. 0 after an exception, the message cleared.
    int Decode(uint8_t* payload, size_t length) override
    {
        try {
            const int used = DecodeChannels(payload, length);
            ForgetHeader();
            return used;
        } catch (...) {
            ForgetHeader();
            Clear();
            return 0;
        }
    }
    // The header fields, and the channel records released.
    void Clear() override
    {
        OFStateMessageBase::Clear();
        channels.clear();
    }

    Channels channels;

private:
    int DecodeChannels(uint8_t* payload, size_t length)
    {
        namespace B = ChannelBlock;
        size_t used = static_cast<size_t>(DecodeHeader(payload, length));
        if (used == 0) return 0;
        EmProto_EComponentId path;
        GetComponentPath(path);
        for (uint16_t i = 0; i < EntryCount() && length - used >= B::kSize; ++i) {
            uint8_t* block = payload + used;
            const ChannelKey key = ConvertChannelBlock(block);
            uint8_t* data = block + B::kSize;
            const size_t rest = length - used - B::kSize;
            int n = -1;
            if (block[B::kContinuation] == 1) {
                const auto found = channels.find(key);
                // A continuation of a channel not held is read and dropped,
                // so the entries after it stay in place.
                Record dropped;
                n = (found != channels.end() ? *found->second : dropped).Decode(data, rest, path, block);
            } else {
                auto record = std::make_unique<Record>();
                n = record->Decode(data, rest, path, block);
                if (n >= 0) channels.try_emplace(key, std::move(record));
            }
            if (n < 0) break;
            used += B::kSize + static_cast<size_t>(n);
        }
        return static_cast<int>(used);
    }
};

using OpenFlowOFChannelLearnedInfoMessage = OFChannelMessage<OpenFlowOFChannelLearnedInfoRecord>;

}  // namespace OpenFlow
