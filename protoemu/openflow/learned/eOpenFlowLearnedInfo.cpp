/*
 * Reads the big-endian heads of learned-information messages and sessions, rewriting the words in
 * the buffer to host order as it goes. The message and record decoders build on the small word
 * helpers: the Big readers leave the buffer alone, the Convert ones change it, and the Host ones
 * read words that are already converted. A word must therefore be converted once only, and a look
 * at the raw path has to come before that. Device and interface index, once decoded, give the
 * component path, and Merge gathers the records of several messages under one header.
 */
#include "eOpenFlowLearnedInfo.h"

#include <cstring>
#include <new>

#include "eClientReply.h"
#include "eProtocolName.h"

namespace OpenFlow {

void ForwardLearnedInfoReply(EmProto_eHal::EmProto_EOutgoingMessage& out, const std::string& protocolName,
                             const EmProto_eHal::EmProto_EClientID& client, const EmProto_EBlob& payload,
                             uint32_t subtype)
{
    EmProto_eHal::PackClientReply(out, kLearnedInfoMessageType, subtype, EmProto_eHal::EProtocolName(protocolName),
                                  client, payload);
}

// Works at any alignment and on any host, and leaves the bytes as they are: 00 00 01 02 gives 258.
// The casts come before the shifts so that a high first byte is not shifted into the sign of an
// int.
uint32_t BigWord32(const uint8_t* at)
{
    return (uint32_t{at[0]} << 24) | (uint32_t{at[1]} << 16) | (uint32_t{at[2]} << 8) | at[3];
}
uint16_t BigWord16(const uint8_t* at) { return static_cast<uint16_t>((at[0] << 8) | at[1]); }
// Stores the value back in host order. On a little-endian host a second call on the same bytes
// would swap them back.
uint32_t ConvertWord32(uint8_t* at)
{
    const uint32_t v = BigWord32(at);
    std::memcpy(at, &v, sizeof v);
    return v;
}
uint16_t ConvertWord16(uint8_t* at)
{
    const uint16_t v = static_cast<uint16_t>((at[0] << 8) | at[1]);
    std::memcpy(at, &v, sizeof v);
    return v;
}
uint64_t ConvertWord64(uint8_t* at)
{
    // The word goes through a local copy because `at` need not be aligned. Swapping is its own
    // inverse, so the host-to-net call serves for this direction too.
    uint64_t raw = 0;
    std::memcpy(&raw, at, sizeof raw);
    const uint64_t v = EHostToNet64(raw);
    std::memcpy(at, &v, sizeof v);
    return v;
}
EmProto_EMACAddress MacAddressAt(const uint8_t* at)
{
    EmProto_EMACAddress mac;
    mac = EmProto_EBlob(at, EmProto_EMACAddress::kLength);
    return mac;
}

// For bytes already in host order, such as those a Convert call has left behind; on raw network
// data a little-endian host would get the bytes reversed.
uint32_t HostWord32(const uint8_t* at)
{
    uint32_t v = 0;
    std::memcpy(&v, at, sizeof v);
    return v;
}
uint16_t HostWord16(const uint8_t* at)
{
    uint16_t v = 0;
    std::memcpy(&v, at, sizeof v);
    return v;
}
uint64_t HostWord64(const uint8_t* at)
{
    uint64_t v = 0;
    std::memcpy(&v, at, sizeof v);
    return v;
}

void SessionLearnedInfoRecordBase::Clear()
{
    headerValue2 = 0;
    sessionNumber = 0;
    sessionId = 0;
    headerValue1 = 0;
    errorType = 0;
    errorCode = 0;
    replyStatus = 0;
    // The version restarts at 1, not 0.
    version = 1;
    ClearEntries();
}

// Gives the bytes taken, or 0 with record and buffer unchanged when the header is cut short.
int SessionLearnedInfoRecordBase::DecodeSessionHeader(uint8_t* data, size_t length)
{
    namespace H = LearnedSessionHeader;
    if (length < H::kSize) return 0;
    headerValue1 = ConvertWord32(data + H::kValue1);
    headerValue2 = ConvertWord32(data + H::kValue2);
    errorType = data[H::kErrorType];
    errorCode = data[H::kErrorCode];
    replyStatus = data[H::kReplyStatus];
    return static_cast<int>(H::kSize);
}

void SessionLearnedInfoRecordBase::TakeSessionKey(const EmProto_EComponentId& path, const uint8_t* descriptor)
{
    componentPath = path;
    // The descriptor's words are expected in host order, so no conversion is done here.
    sessionId = HostWord64(descriptor + LearnedSessionBlock::kDescriptorSessionId);
    sessionNumber = HostWord32(descriptor + LearnedSessionBlock::kDescriptorSessionNumber);
}

LearnedInfoMessageBase& LearnedInfoMessageBase::operator=(const LearnedInfoMessageBase& other)
{
    // Without this check, assigning a message to itself would clear its own records, since an
    // assignment carries over the flag but no records.
    if (this == &other) return *this;
    headerFlag = other.headerFlag;
    records.clear();
    return *this;
}

void LearnedInfoMessageBase::Clear()
{
    headerFlag = false;
    interfaceIndex = 0;
    deviceIndex = 0;
    records.clear();
}

// The header comes from `other`, but on a key both have, the record already here wins and the
// other stays behind. With keys {1, 2} here and {2, 3} there, the result is {1, 2, 3} and `other`
// keeps {2}.
void LearnedInfoMessageBase::Merge(LearnedInfoMessageBase& other)
{
    headerFlag = other.headerFlag;
    deviceIndex = other.deviceIndex;
    interfaceIndex = other.interfaceIndex;
    if (&other == this) return;
    for (auto it = other.records.begin(); it != other.records.end();) {
        if (records.count(it->first) == 0) {
            records.emplace(it->first, std::move(it->second));
            // Erasing invalidates the iterator, so the loop goes on from the one that erase
            // returns.
            it = other.records.erase(it);
        } else {
            ++it;
        }
    }
}

int LearnedInfoMessageBase::DecodeHeader(uint8_t* payload, size_t length)
{
    if (length < LearnedHeader::kSize) return 0;
    deviceIndex = ConvertWord32(payload + LearnedHeader::kDeviceIndex);
    interfaceIndex = ConvertWord32(payload + LearnedHeader::kInterfaceIndex);
    headerFlag = (payload[LearnedHeader::kFlags] & 1) != 0;
    return static_cast<int>(LearnedHeader::kSize);
}

void LearnedInfoMessageBase::GetComponentPath(EmProto_EComponentId& path) const
{
    path.Clear();
    path.Append(kLearnedDeviceList);
    path.Append(deviceIndex);
    path.Append(kLearnedInterfaceList);
    path.Append(interfaceIndex);
}

// Starts with a 0 element and stops at the device, unlike the four-element path of
// GetComponentPath.
EmProto_EComponentId LearnedInfoMessageBase::GetDevicePath(bool switchSide) const
{
    const uint32_t list = switchSide ? kLearnedSwitchDeviceList : kLearnedDeviceList;
    return EmProto_EComponentId(std::vector<uint32_t>{0, list, deviceIndex});
}

// Reads the raw payload without changing it, so the header can still be decoded afterwards.
bool LearnedInfoMessageBase::PeekComponentPath(const uint8_t* payload, size_t length, EmProto_EComponentId& path)
{
    if (length < LearnedHeader::kSize) return false;
    try {
        path.Assign({kLearnedDeviceList, BigWord32(payload + LearnedHeader::kDeviceIndex), kLearnedInterfaceList,
                     BigWord32(payload + LearnedHeader::kInterfaceIndex)});
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void LearnedInfoMessageBase::ConvertComponentPath(uint8_t* payload, size_t length, EmProto_EComponentId& path)
{
    // Cleared first, so a payload that is too short yields an empty path and not the caller's old
    // one.
    path.Clear();
    if (length < LearnedHeader::kSize) return;
    const uint32_t device = ConvertWord32(payload + LearnedHeader::kDeviceIndex);
    const uint32_t interface = ConvertWord32(payload + LearnedHeader::kInterfaceIndex);
    path.Assign({kLearnedDeviceList, device, kLearnedInterfaceList, interface});
}

int LearnedInfoMessageBase::ConvertHeader(uint8_t* payload, size_t length, uint8_t*& start)
{
    start = payload;
    if (length < LearnedHeader::kSize) return 0;
    ConvertWord32(payload + LearnedHeader::kDeviceIndex);
    ConvertWord32(payload + LearnedHeader::kInterfaceIndex);
    return static_cast<int>(LearnedHeader::kSize);
}

bool LearnedInfoMessageBase::DecodeSessionBlock(uint8_t* payload, size_t length, const SessionLayout& layout,
                                                SessionKey& key)
{
    // Both sizes are checked before a byte is changed; ConvertSessionBlock does no check of the
    // payload length itself.
    if (length < layout.size || layout.size < LearnedSessionBlock::kKindFields) return false;
    TakeHeader(payload, length);
    ConvertSessionBlock(payload, layout, key);
    return true;
}

void LearnedInfoMessageBase::ConvertSessionBlock(uint8_t* payload, const SessionLayout& layout, SessionKey& key)
{
    const uint64_t id = ConvertWord64(payload + LearnedSessionBlock::kSessionId);
    const uint32_t number = ConvertWord32(payload + LearnedSessionBlock::kSessionNumber);
    for (size_t i = 0; i < layout.fieldCount; ++i) {
        const BlockField& f = layout.fields[i];
        // A field reaching past the block is left unconverted, as are widths other than 4 and 2.
        if (f.offset + f.width > layout.size) continue;
        if (f.width == 4) ConvertWord32(payload + f.offset);
        if (f.width == 2) ConvertWord16(payload + f.offset);
    }
    key = {number, id};
}

}  // namespace OpenFlow
