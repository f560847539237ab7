/*
 * Turns the bodies of OpenFlow statistics replies into records, for the 1.0 and 1.3 wire layouts.
 * The entry decoders check the length, and the version where the layout depends on it, before they
 * store anything, then return the bytes used or 0 for a refusal. The session records sit above
 * them: StartPart uses the descriptor to tell whether a part opens a session, and the entries
 * follow the session header. The ConvertWord calls change the buffer in place, so a value needed
 * beforehand is read with BigWord first.
 */
#include "eOpenFlowStatRecords.h"

#include <cstring>

namespace OpenFlow {

namespace {

// The descriptor starts where the reply's common header ends.
const uint8_t* DescriptorField(const uint8_t* descriptor, uint8_t replyOffset)
{
    // Offsets such as kQueueValueAt count from the start of the reply, so the header's share is
    // taken off. An offset below kSessionId would point in front of the descriptor.
    return descriptor + (replyOffset - LearnedSessionBlock::kSessionId);
}

// The twelve port counters in wire order.
constexpr uint64_t PortStatLearnedInfoRecord::* kPortCounters[] = {
    &PortStatLearnedInfoRecord::rxPackets,     &PortStatLearnedInfoRecord::txPackets,
    &PortStatLearnedInfoRecord::rxBytes,       &PortStatLearnedInfoRecord::txBytes,
    &PortStatLearnedInfoRecord::rxDropped,     &PortStatLearnedInfoRecord::txDropped,
    &PortStatLearnedInfoRecord::rxErrors,      &PortStatLearnedInfoRecord::txErrors,
    &PortStatLearnedInfoRecord::rxFrameErrors, &PortStatLearnedInfoRecord::rxOverErrors,
    &PortStatLearnedInfoRecord::rxCrcErrors,   &PortStatLearnedInfoRecord::collisions,
};

// The 32-bit fields of a port description from offset 32 on.
constexpr uint32_t PortFeaturesLearnedInfoRecord::* kPortFeatureWords[] = {
    &PortFeaturesLearnedInfoRecord::config,    &PortFeaturesLearnedInfoRecord::state,
    &PortFeaturesLearnedInfoRecord::curr,      &PortFeaturesLearnedInfoRecord::advertised,
    &PortFeaturesLearnedInfoRecord::supported, &PortFeaturesLearnedInfoRecord::peer,
    &PortFeaturesLearnedInfoRecord::currSpeed, &PortFeaturesLearnedInfoRecord::maxSpeed,
};

// Pairs a string member with its place in the body, so that one loop can fill all the description
// texts.
struct TextField {
    std::string DescriptionStatLearnedInfoRecord::* text;
    uint16_t offset;
    uint16_t width;
};
// The fields adjoin without gaps: the last starts at 768 + 32 = 800 and ends at 1056. A changed
// width therefore moves every later offset.
constexpr TextField kDescriptionTexts[] = {
    {&DescriptionStatLearnedInfoRecord::mfrDesc, 0, 256},   {&DescriptionStatLearnedInfoRecord::hwDesc, 256, 256},
    {&DescriptionStatLearnedInfoRecord::swDesc, 512, 256},  {&DescriptionStatLearnedInfoRecord::serialNum, 768, 32},
    {&DescriptionStatLearnedInfoRecord::dpDesc, 800, 256},
};

// These offsets belong to different reply types, which is why 24 and 28 each appear twice.
constexpr uint8_t kQueueValueAt = 24;
constexpr uint8_t kPortValueAt = 28;
constexpr uint8_t kVendorIdAt = 24;
constexpr uint8_t kVendorChunkAt = 28;
constexpr uint8_t kVendorTypeAt = 32;

}  // namespace

// Reads a text field padded with NUL bytes. "eth0" in 16 bytes gives 4 characters, while a field
// filled to its last byte has no NUL and gives all 16; the search never goes beyond width.
std::string FixedText(const uint8_t* at, size_t width)
{
    const void* nul = std::memchr(at, 0, width);
    const size_t n = nul == nullptr ? width : static_cast<size_t>(static_cast<const uint8_t*>(nul) - at);
    return std::string(reinterpret_cast<const char*>(at), n);
}

int PortStatLearnedInfoRecord::Decode(uint8_t* data, size_t length, uint8_t version)
{
    // 104 is 8 bytes of port number and padding plus twelve 8-byte counters; 1.3 adds two 4-byte
    // durations to make 112. Any other version gets size 0 and is refused.
    const size_t size = version == kOpenFlowVersion10 ? 104 : version == kOpenFlowVersion13 ? 112 : 0;
    if (size == 0 || length < size) return 0;
    // OpenFlow 1.0 port numbers are 16 bits wide.
    portNo = version == kOpenFlowVersion10 ? ConvertWord16(data) : ConvertWord32(data);
    size_t at = 8;
    // The order of kPortCounters decides which member gets which counter. The loop ends with at =
    // 104, where the 1.3 durations begin.
    for (auto counter : kPortCounters) {
        this->*counter = ConvertWord64(data + at);
        at += 8;
    }
    if (version == kOpenFlowVersion13) {
        durationSec = ConvertWord32(data + 104);
        durationNsec = ConvertWord32(data + 108);
    }
    return static_cast<int>(size);
}

// Works like the port counters: 8 bytes of port and queue numbers and three 8-byte counters make
// 32, and the 1.3 durations make 40. For 1.0 the duration members keep their values.
int QueueStatLearnedInfoRecord::Decode(uint8_t* data, size_t length, uint8_t version)
{
    const size_t size = version == kOpenFlowVersion10 ? 32 : version == kOpenFlowVersion13 ? 40 : 0;
    if (size == 0 || length < size) return 0;
    portNo = version == kOpenFlowVersion10 ? ConvertWord16(data) : ConvertWord32(data);
    queueId = ConvertWord32(data + 4);
    txBytes = ConvertWord64(data + 8);
    txPackets = ConvertWord64(data + 16);
    txErrors = ConvertWord64(data + 24);
    if (version == kOpenFlowVersion13) {
        durationSec = ConvertWord32(data + 32);
        durationNsec = ConvertWord32(data + 36);
    }
    return static_cast<int>(size);
}

// The entry size depends on the property type, so the type is read first and the size checked
// before any member is stored. A refused entry leaves both record and buffer as they were.
int QueueConfigLearnedInfoRecord::Decode(uint8_t* data, size_t length, uint8_t version)
{
    if (version == kOpenFlowVersion10) {
        if (length < 8) return 0;
        // Read with BigWord16 because the conversion of the same two bytes below changes them in
        // place; on a little-endian host a later big-endian read would give the wrong type.
        const uint16_t type = BigWord16(data + 4);
        const size_t size = type == kMinRate ? 12 : 8;
        if (length < size) return 0;
        queueId = ConvertWord32(data);
        property = ConvertWord16(data + 4);
        if (type == kMinRate) rate = ConvertWord16(data + 8);
        return static_cast<int>(size);
    }
    if (version != kOpenFlowVersion13 || length < 12) return 0;
    const uint16_t type = BigWord16(data + 8);
    size_t size = 12;
    if (type == kMinRate || type == kMaxRate) size = 16;
    if (type == kExperimenter) {
        if (length < 20) return 0;
        // The announced data must lie within the bytes given.
        const uint32_t n = BigWord32(data + 16);
        // Comparing n with the bytes left, not 20 + n with length, avoids a wrap-around for huge
        // n. With length 30, n = 10 passes and gives size 30, while n = 11 is refused. The check
        // above keeps length - 20 from going below zero.
        if (n > length - 20) return 0;
        size = 20 + size_t{n};
    }
    if (length < size) return 0;
    queueId = ConvertWord32(data);
    portNo = ConvertWord32(data + 4);
    property = ConvertWord16(data + 8);
    if (type == kMinRate || type == kMaxRate) rate = ConvertWord16(data + 12);
    if (type == kExperimenter) {
        experimenterId = ConvertWord32(data + 12);
        experimenterDataLength = ConvertWord32(data + 16);
        experimenterData.Append(EmProto_EBlob(data + 20, experimenterDataLength));
    }
    return static_cast<int>(size);
}

void PortFeaturesLearnedInfoRecord::Clear()
{
    hwAddr.Reset();
    portNo = 0;
    for (auto word : kPortFeatureWords) this->*word = 0;
}

// The address takes bytes 8 to 13 and the name 16 to 31. The eight words then fill 32 to 63, in
// the order of kPortFeatureWords.
int PortFeaturesLearnedInfoRecord::Decode(uint8_t* data, size_t length)
{
    if (length < kSize) return 0;
    portNo = ConvertWord32(data);
    hwAddr = EmProto_EBlob(data + 8, EmProto_EMACAddress::kLength);
    name = FixedText(data + 16, 16);
    size_t at = 32;
    for (auto word : kPortFeatureWords) {
        this->*word = ConvertWord32(data + at);
        at += 4;
    }
    return static_cast<int>(kSize);
}

// The 1.3 entry has no name, wildcards or maximum, so those members keep their earlier values when
// 24 bytes are decoded.
int TableStatLearnedInfoRecord::Decode(uint8_t* data, size_t length, uint8_t version)
{
    if (version == kOpenFlowVersion10) {
        if (length < 64) return 0;
        tableId = data[0];
        name = FixedText(data + 4, 32);
        wildcards = ConvertWord32(data + 36);
        maxEntries = ConvertWord32(data + 40);
        activeCount = ConvertWord32(data + 44);
        lookupCount = ConvertWord64(data + 48);
        matchedCount = ConvertWord64(data + 56);
        return 64;
    }
    if (version != kOpenFlowVersion13 || length < 24) return 0;
    tableId = data[0];
    activeCount = ConvertWord32(data + 4);
    lookupCount = ConvertWord64(data + 8);
    matchedCount = ConvertWord64(data + 16);
    return 24;
}

int DescriptionStatLearnedInfoRecord::Decode(const uint8_t* data, size_t length)
{
    if (length < kSize) return 0;
    for (const auto& f : kDescriptionTexts) this->*f.text = FixedText(data + f.offset, f.width);
    return static_cast<int>(kSize);
}

// Takes one chunk of a body that may come in several. The ids are overwritten each time, but data
// and dataLength grow: chunks of 100 and 40 bytes leave a length of 140. An empty chunk returns 0,
// as a refused one does.
int VendorStatLearnedInfoRecord::Decode(const uint8_t* chunk, size_t length, const uint8_t* descriptor)
{
    const uint16_t n = HostWord16(DescriptorField(descriptor, kVendorChunkAt));
    if (n > length) return 0;
    vendorId = HostWord32(DescriptorField(descriptor, kVendorIdAt));
    experimenterType = HostWord32(DescriptorField(descriptor, kVendorTypeAt));
    data.Append(EmProto_EBlob(chunk, n));
    dataLength += n;
    return n;
}

// Returns 0 for a part that continues a session and so has no header, -1 if the header can't be
// decoded, and otherwise the header's size. Callers must keep 0 and -1 apart. A layout with
// newSessionAt 0 has no such flag, and each of its parts starts with a header.
int StatSessionRecordBase::StartPart(uint8_t* data, size_t length, const EmProto_EComponentId& path,
                                     const uint8_t* descriptor, const StatSessionLayout& layout)
{
    if (layout.newSessionAt != 0 && *DescriptorField(descriptor, layout.newSessionAt) != 1) return 0;
    const int header = DecodeSessionHeader(data, length);
    if (header == 0) return -1;
    TakeSessionKey(path, descriptor);
    version = *DescriptorField(descriptor, layout.versionAt);
    return header;
}

// A layout without a count field stands for exactly one entry. A count is read as 16 bits unless
// its width is 4.
uint32_t StatSessionRecordBase::EntryCount(const uint8_t* descriptor, const StatSessionLayout& layout) const
{
    if (layout.countAt == 0) return 1;
    const uint8_t* at = DescriptorField(descriptor, layout.countAt);
    return layout.countWidth == 4 ? HostWord32(at) : HostWord16(at);
}

int QueueConfigSessionLearnedInfoRecord::Decode(uint8_t* data, size_t length, const EmProto_EComponentId& path,
                                                const uint8_t* descriptor)
{
    // Repeats the conditions for a new session before DecodeCounted runs, so that a continuing
    // part, or one too short for the header, doesn't overwrite the value.
    if (*DescriptorField(descriptor, kStatLayoutE.newSessionAt) == 1 && length >= LearnedSessionHeader::kSize) {
        queueValue = HostWord32(DescriptorField(descriptor, kQueueValueAt));
    }
    return DecodeCounted(data, length, path, descriptor, kStatLayoutE);
}

int PortFeaturesSessionLearnedInfoRecord::Decode(uint8_t* data, size_t length, const EmProto_EComponentId& path,
                                                 const uint8_t* descriptor)
{
    if (*DescriptorField(descriptor, kStatLayoutF.newSessionAt) == 1 && length >= LearnedSessionHeader::kSize) {
        portValue = HostWord16(DescriptorField(descriptor, kPortValueAt));
    }
    return DecodeCounted(data, length, path, descriptor, kStatLayoutF);
}

int VendorStatSessionLearnedInfoRecord::Decode(uint8_t* data, size_t length, const EmProto_EComponentId& path,
                                               const uint8_t* descriptor)
{
    // A negative start means an unreadable header and becomes 0, this method's own sign for
    // nothing used.
    const int start = StartPart(data, length, path, descriptor, kStatLayoutG);
    if (start < 0) return 0;
    VendorStatLearnedInfoRecord* entry =
        entries.empty() ? nullptr : dynamic_cast<VendorStatLearnedInfoRecord*>(entries.back().get());
    // All chunks of a session go into its last entry, so a new one is made only when there is none
    // of this type. AddEntry must put it at the back, because the next line fetches it from there.
    if (entry == nullptr) {
        AddEntry(std::make_unique<VendorStatLearnedInfoRecord>());
        entry = static_cast<VendorStatLearnedInfoRecord*>(entries.back().get());
    }
    const size_t used = static_cast<size_t>(start);
    return start + entry->Decode(data + used, length - used, descriptor);
}

}  // namespace OpenFlow
