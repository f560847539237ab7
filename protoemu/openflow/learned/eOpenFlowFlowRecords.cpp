/*
 * Decodes flow and aggregate statistics of OpenFlow 1.0 and 1.3 into records that share one match
 * type; a 1.0 match is read into its own structure and then converted. A session's Decode reads
 * the header, then passes each entry to the decoder for its version. An entry can start a flow or
 * continue the last one, so entries must be handled in arrival order. Results are byte counts that
 * move the caller forward, and 0 generally stops it. Match blocks are read without changing them,
 * while ConvertWord calls rewrite the buffer in place.
 */
#include "eOpenFlowFlowRecords.h"

#include "eOpenFlowMatchCriteria.h"

namespace OpenFlow {

namespace {

// The OpenFlow 1.0 match structure.
namespace Match10 {
inline constexpr size_t kWildcards = 0;
inline constexpr size_t kInPort = 4;
inline constexpr size_t kDlSrc = 6;
inline constexpr size_t kDlDst = 12;
inline constexpr size_t kDlVlan = 18;
inline constexpr size_t kDlVlanPcp = 20;
inline constexpr size_t kDlType = 22;
inline constexpr size_t kNwTos = 24;
inline constexpr size_t kNwProto = 25;
inline constexpr size_t kNwSrc = 28;
inline constexpr size_t kNwDst = 32;
inline constexpr size_t kTpSrc = 36;
inline constexpr size_t kTpDst = 38;
}  // namespace Match10

// The controller's own fields of the OpenFlow 1.3 fixed part.
namespace Flow13 {
inline constexpr size_t kInstructionFlags = 3;
inline constexpr size_t kAuxValue1 = 20;
inline constexpr size_t kAuxValue2 = 22;
}  // namespace Flow13

namespace Aggr10 {
inline constexpr size_t kOutPort = 40;
inline constexpr size_t kTableId = 42;
inline constexpr size_t kFlowCount = 44;
inline constexpr size_t kPacketCount = 48;
inline constexpr size_t kByteCount = 56;
}  // namespace Aggr10

namespace Aggr13 {
inline constexpr size_t kOutPort = 0;
inline constexpr size_t kOutGroup = 4;
inline constexpr size_t kTableId = 8;
inline constexpr size_t kFlowCount = 12;
inline constexpr size_t kPacketCount = 16;
inline constexpr size_t kByteCount = 24;
inline constexpr size_t kCookie = 32;
inline constexpr size_t kCookieMask = 40;
}  // namespace Aggr13

// OXM header: class 16 bits, field 7 bits, has-mask 1 bit, length 8 bits.
constexpr size_t kOxmHeader = 4;
// OXM_OF_PBB_ISID is 24 bits wide on the wire.
constexpr size_t kPbbIsidWidth = 3;

// An empty value, which ReadOxmValue gives for bytes it cannot read, is skipped, so the match
// keeps what it had under that key.
void Store(EOpenFlowMatchCriteria131& match, uint8_t key, const OxmValue& value)
{
    std::visit(
        [&](const auto& v) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(v)>, std::monostate>) match.StoreFieldValue(key, v);
        },
        value);
}

// One basic field: its value, and its mask when the field keeps one and
// the header says it is there. A payload too short for its kind is not
// decoded.
void DecodeBasicField(const uint8_t* payload, size_t length, uint8_t oxmField, bool hasMask,
                      EOpenFlowMatchCriteria131& match)
{
    const MatchFieldRow* row = FindMatchFieldByOxm(oxmField);
    if (row == nullptr) return;
    const OxmValueKind kind = OxmValueKindOf(*row);
    // If the header announces a mask for a field that keeps none, the whole payload counts as room
    // for the value and the mask bytes are ignored.
    const bool withMask = hasMask && row->maskable;
    // A masked payload holds the value and then a mask of the same size. For a masked IPv4 address
    // of 8 bytes the room is 4, with the value at 0 and the mask at 4.
    const size_t room = withMask ? length / 2 : length;
    size_t width = OxmValueWidth(kind);
    // Lets the short wire form through: a masked payload of 6 bytes has room for 3, so the value
    // is read from offset 0 and the mask from offset 3. A room of 2 is still refused below.
    if (row->field == kPbbIsid && room < width) width = kPbbIsidWidth;
    if (room < width) return;
    Store(match, row->field, ReadOxmValue(payload, width, kind));
    if (withMask) {
        // The mask lives in the same match under its own key, a fixed distance from the key of the
        // value.
        Store(match, static_cast<uint8_t>(row->field + kMatchMaskKeyOffset),
              ReadOxmValue(payload + length / 2, width, kind));
    }
}

}  // namespace

// Addresses need the row's ipv6 mark to settle their width. An experimenter row has no basic kind
// of its own and falls through to the 32-bit one.
OxmValueKind OxmValueKindOf(const MatchFieldRow& row)
{
    switch (row.type) {
    case MatchValueType::kU8: return OxmValueKind::kU8;
    case MatchValueType::kU16: return OxmValueKind::kU16;
    case MatchValueType::kU32: return OxmValueKind::kU32;
    case MatchValueType::kU64: return OxmValueKind::kU64;
    case MatchValueType::kMACAddress: return OxmValueKind::kMAC;
    case MatchValueType::kIPAddress: return row.ipv6 ? OxmValueKind::kIPv6 : OxmValueKind::kIPv4;
    case MatchValueType::kExperimenter: break;
    }
    return OxmValueKind::kU32;
}

size_t OxmValueWidth(OxmValueKind kind)
{
    switch (kind) {
    case OxmValueKind::kU8: return 1;
    case OxmValueKind::kU16: return 2;
    case OxmValueKind::kU32: return 4;
    case OxmValueKind::kU64: return 8;
    case OxmValueKind::kIPv4: return 4;
    case OxmValueKind::kMAC: return EmProto_EMACAddress::kLength;
    case OxmValueKind::kIPv6: return 16;
    }
    // A kind outside the enumeration gets width 0, which ReadOxmValue turns into an empty value.
    return 0;
}

// Integers may be narrower than their kind, but addresses must have their full width. Anything
// else gives an empty value, which Store ignores.
OxmValue ReadOxmValue(const uint8_t* at, size_t width, OxmValueKind kind)
{
    const size_t full = OxmValueWidth(kind);
    if (full == 0 || width == 0 || width > full) return {};
    uint64_t n = 0;
    // Builds the number from the most significant byte down, whatever the host's byte order: 01 02
    // 03 gives 0x010203, or 66051. Kinds wider than 8 bytes skip the loop, as they would not fit,
    // and are read from the raw bytes below.
    for (size_t i = 0; i < width && full <= 8; ++i) n = (n << 8) | at[i];
    switch (kind) {
    case OxmValueKind::kU8: return static_cast<uint8_t>(n);
    case OxmValueKind::kU16: return static_cast<uint16_t>(n);
    case OxmValueKind::kU32: return static_cast<uint32_t>(n);
    case OxmValueKind::kU64: return static_cast<unsigned long long>(n);
    case OxmValueKind::kIPv4:
        if (width != full) return {};
        return EmProto_EIPAddress(at, EmProto_EIPAddress::kFamilyIPv4);
    case OxmValueKind::kIPv6:
        if (width != full) return {};
        return EmProto_EIPAddress(at, EmProto_EIPAddress::kFamilyIPv6);
    case OxmValueKind::kMAC:
        if (width != full) return {};
        return MacAddressAt(at);
    }
    return {};
}

// Returns the bytes the block takes up, or 0 if it is cut short or too small for a match header.
// Every return of 0 comes before the first store, so a failed call leaves the match untouched.
int DecodeMatchBlock(const uint8_t* block, size_t length, EOpenFlowMatchCriteria131& match)
{
    namespace B = MatchBlock;
    if (length < B::kMatchType) return 0;
    const uint32_t l = BigWord32(block + B::kLength);
    // The length counts from the match type onwards. The check above makes the subtraction here
    // sound, and the lower limit guarantees that the type and length words can be read.
    if (l > length - B::kMatchType || l < B::kFields - B::kMatchType) return 0;
    // Taken from the block length, not from the match length, so padding after the fields is
    // stepped over as well.
    const int consumed = static_cast<int>(l + B::kMatchType);
    const size_t matchLength = BigWord16(block + B::kMatchLength);
    // A match length below its own header would wrap what remains.
    if (BigWord16(block + B::kMatchType) != B::kOxmMatch || matchLength < B::kFields - B::kMatchType) return consumed;
    size_t remaining = matchLength - (B::kFields - B::kMatchType);
    const size_t room = l - (B::kFields - B::kMatchType);
    // The match length comes from the data and may claim more than the block holds; the block
    // length sets the limit.
    if (remaining > room) remaining = room;
    const uint8_t* at = block + B::kFields;
    // Fewer than four bytes cannot hold another field header, so such a tail is ignored.
    while (remaining >= kOxmHeader) {
        const uint16_t oxmClass = BigWord16(at);
        // The upper seven bits are the field and the lowest bit is the mask mark: 0x17 gives field
        // 11 with a mask.
        const uint8_t field = static_cast<uint8_t>(at[2] >> 1);
        const bool hasMask = (at[2] & 1) != 0;
        const size_t payloadLength = at[3];
        at += kOxmHeader;
        remaining -= kOxmHeader;
        if (payloadLength > remaining) continue;
        if (oxmClass == B::kOxmBasicClass) {
            DecodeBasicField(at, payloadLength, field, hasMask, match);
        } else if (oxmClass == B::kOxmExperimenterClass && payloadLength >= 4) {
            // The payload opens with a four-byte experimenter id, so the stored length and payload
            // leave it out: 10 payload bytes are kept as an id and 6 bytes of data. Shorter
            // payloads than the id are passed over.
            match.SetExperimenterId(BigWord32(at));
            match.SetExperimenterField(field);
            match.SetExperimenterHasMask(hasMask);
            match.SetExperimenterLength(static_cast<uint32_t>(payloadLength - 4));
            match.SetExperimenterPayload(EmProto_EBlob(at + 4, static_cast<unsigned>(payloadLength - 4)));
            // Marks the field as one that the match really tests.
            match.SetWildcard(kExperimenter, false);
        }
        at += payloadLength;
        remaining -= payloadLength;
    }
    return consumed;
}

// Takes no length, so the caller must make sure that 40 bytes are there; the last word read is at
// 38. The words are converted in place, so a second call on the same bytes would read them
// swapped.
void DecodeOpenFlow10Match(uint8_t* data, EOpenFlowMatchCriteria131& match)
{
    namespace M = Match10;
    EOpenFlowMatchCriteria m;
    m.SetWildcards(ConvertWord32(data + M::kWildcards));
    m.SetInPort(ConvertWord16(data + M::kInPort));
    m.SetDlVlan(ConvertWord16(data + M::kDlVlan));
    m.SetDlType(ConvertWord16(data + M::kDlType));
    m.SetTpSrc(ConvertWord16(data + M::kTpSrc));
    m.SetTpDst(ConvertWord16(data + M::kTpDst));
    m.SetDlVlanPcp(data[M::kDlVlanPcp]);
    m.SetNwTos(data[M::kNwTos]);
    m.SetNwProto(data[M::kNwProto]);
    m.SetNwSrc(EmProto_EIPAddress(data + M::kNwSrc, EmProto_EIPAddress::kFamilyIPv4));
    m.SetNwDst(EmProto_EIPAddress(data + M::kNwDst, EmProto_EIPAddress::kFamilyIPv4));
    m.SetDlSrc(MacAddressAt(data + M::kDlSrc));
    m.SetDlDst(MacAddressAt(data + M::kDlDst));
    match.ConvertFromOpenFlow10(m);
}

int FlowActionStatLearnedInfoRecord::Decode(uint8_t* data, size_t length)
{
    if (length < kSize) return 0;
    type = ConvertWord16(data);
    // The loop does not stop at the first hit, because several rows may share a type and each
    // fills one field. A type with no row still uses up its full record and sets only the type.
    for (const auto& row : kFlowActionFieldRows) {
        if (row.type != type) continue;
        this->*row.field = row.width == 2 ? ConvertWord16(data + row.offset) : data[row.offset];
    }
    return static_cast<int>(kSize);
}

void FlowStatLearnedInfoRecord::Clear()
{
    // The raw instruction byte is saved because the assignment below replaces the whole record.
    const uint8_t raw = instructionFlags;
    *this = FlowStatLearnedInfoRecord();
    instructionFlags = raw;
}

// The action count in the prefix must already be in host order, which DecodeOpenFlow10Entry sees
// to. A result of 0 means too little data, or a continuation that announces no actions.
int FlowStatLearnedInfoRecord::Decode(uint8_t* data, size_t length, const uint8_t* prefix)
{
    namespace F = OpenFlow10FlowPrefix;
    const bool start = prefix[F::kStart] == 1;
    const uint16_t count = HostWord16(prefix + F::kActionCount);
    const size_t head = start ? kOpenFlow10FlowSize : 0;
    // Dividing what is left keeps the check free of overflow: 40 bytes after the head hold two
    // 16-byte actions, so a count of 3 is refused before any field changes.
    if (length < head || (length - head) / FlowActionStatLearnedInfoRecord::kSize < count) return 0;
    if (start) DecodeOpenFlow10FlowEntry(*this, data, match);
    size_t used = head;
    for (uint16_t i = 0; i < count; ++i) {
        auto action = std::make_unique<FlowActionStatLearnedInfoRecord>();
        used += static_cast<size_t>(action->Decode(data + used, length - used));
        actions.push_back(std::move(action));
    }
    return static_cast<int>(used);
}

// Does no length check of its own; DecodeOF13 makes sure that kOpenFlow13FixedSize bytes are
// there.
void FlowStatLearnedInfoRecord::DecodeOpenFlow13Fixed(uint8_t* data)
{
    namespace F = Flow13;
    DecodeOpenFlow13FlowFixed(*this, data, match);
    instructionFlags = data[F::kInstructionFlags];
    bool* bits[] = {&instructionFlag1, &instructionFlag2, &instructionFlag3, &instructionFlag4,
                    &instructionFlag5, &instructionFlag6, &instructionFlag7};
    // Bits 1 to 7 go to the seven flags, while bit 0 stays visible only in the raw byte. A value
    // of 0x06 sets instructionFlag1 and instructionFlag2.
    for (unsigned i = 0; i < 7; ++i) *bits[i] = ((instructionFlags >> (i + 1)) & 1) != 0;
    auxValue1 = ConvertWord16(data + F::kAuxValue1);
    auxValue2 = ConvertWord16(data + F::kAuxValue2);
}

// The first prefix byte says which parts follow: the fixed part, the match block, both or neither.
// Neither gives 0, the same result as a part cut short, so DecodeOpenFlow13Entry sorts that case
// out before calling.
int FlowStatLearnedInfoRecord::DecodeOF13(uint8_t* data, size_t length, const uint8_t* prefix)
{
    const bool fixed = (prefix[0] & kFixedPresent) != 0;
    const bool block = (prefix[0] & kMatchPresent) != 0;
    const size_t head = fixed ? kOpenFlow13FixedSize : 0;
    if (length < head) return 0;
    // The match block is checked before anything is taken, so that a
    // continuation cut short leaves the flow it would extend as it was.
    EOpenFlowMatchCriteria131 got(match);
    const int matched = block ? DecodeMatchBlock(data + head, length - head, got) : 0;
    if (block && matched == 0) return 0;
    if (fixed) DecodeOpenFlow13Fixed(data);
    if (block) {
        // The copy was made before the fixed part was decoded into match, so the current cookie
        // and mask are carried over; otherwise the assignment would bring the older ones back.
        got.SetCookie(match.GetCookie());
        got.SetCookieMask(match.GetCookieMask());
        match = got;
    }
    return static_cast<int>(head) + matched;
}

// Stands in for a real prefix by passing one byte with both marks set, which is enough because
// DecodeOF13 looks at the first byte only.
int DecodeFixedAndMatch(FlowStatLearnedInfoRecord& flow, uint8_t* data, size_t length)
{
    const uint8_t both = FlowStatLearnedInfoRecord::kFixedPresent | FlowStatLearnedInfoRecord::kMatchPresent;
    return flow.DecodeOF13(data, length, &both);
}

// Returns the bytes used, or 0 for short input or another version. The 1.0 layout has a 16-bit
// output port and no group, so outGroup keeps its earlier value there.
int FlowAggrStatLearnedInfoRecord::Decode(uint8_t* data, size_t length, uint8_t version)
{
    if (version == kOpenFlowVersion10) {
        namespace A = Aggr10;
        if (length < kOpenFlow10Size) return 0;
        DecodeOpenFlow10Match(data, match);
        outPort = ConvertWord16(data + A::kOutPort);
        tableId = data[A::kTableId];
        flowCount = ConvertWord32(data + A::kFlowCount);
        packetCount = ConvertWord64(data + A::kPacketCount);
        byteCount = ConvertWord64(data + A::kByteCount);
        return static_cast<int>(kOpenFlow10Size);
    }
    if (version != kOpenFlowVersion13 || length < kOpenFlow13Fixed) return 0;
    namespace A = Aggr13;
    // The match follows the fixed part but is decoded first, so that a bad block returns before
    // any counter is changed.
    const int matched = DecodeMatchBlock(data + kOpenFlow13Fixed, length - kOpenFlow13Fixed, match);
    if (matched == 0) return 0;
    outPort = ConvertWord32(data + A::kOutPort);
    outGroup = ConvertWord32(data + A::kOutGroup);
    tableId = data[A::kTableId];
    flowCount = ConvertWord32(data + A::kFlowCount);
    packetCount = ConvertWord64(data + A::kPacketCount);
    byteCount = ConvertWord64(data + A::kByteCount);
    match.SetCookie(ConvertWord64(data + A::kCookie));
    match.SetCookieMask(ConvertWord64(data + A::kCookieMask));
    return static_cast<int>(kOpenFlow13Fixed) + matched;
}

// Gives a pointer that the session still owns, or null when there are no entries or the last one
// is of another record type.
FlowStatLearnedInfoRecord* FlowStatSessionLearnedInfoRecord::LastFlow()
{
    return entries.empty() ? nullptr : dynamic_cast<FlowStatLearnedInfoRecord*>(entries.back().get());
}

int FlowStatSessionLearnedInfoRecord::DecodeOpenFlow10Entry(uint8_t* at, size_t length)
{
    using F = FlowStatLearnedInfoRecord;
    if (length < F::kOpenFlow10Prefix) return 0;
    const bool start = at[OpenFlow10FlowPrefix::kStart] == 1;
    // This converts the count in the buffer itself, and the flow's Decode then reads the same word
    // in host order. Converting it again in between would swap it back.
    const size_t count = ConvertWord16(at + OpenFlow10FlowPrefix::kActionCount);
    // Two actions add 32 bytes, on top of the flow head if this entry starts a flow.
    const size_t size = (start ? F::kOpenFlow10FlowSize : 0) + count * FlowActionStatLearnedInfoRecord::kSize;
    if (length - F::kOpenFlow10Prefix < size) return 0;
    // A continuation with no flow to extend is read into one that is
    // dropped: it holds 16 bytes per announced action.
    auto flow = std::make_unique<F>();
    // The size was checked above, so 0 here can only be a continuation without actions; its prefix
    // is still used up and the result stays positive.
    const int n = flow->Decode(at + F::kOpenFlow10Prefix, length - F::kOpenFlow10Prefix, at);
    if (start) {
        AddEntry(std::move(flow));
    } else if (F* last = LastFlow()) {
        // Splicing moves the list nodes over in order without copying the actions, so they outlive
        // the temporary flow.
        last->actions.splice(last->actions.end(), flow->actions);
    }
    return static_cast<int>(F::kOpenFlow10Prefix) + n;
}

// A fixed part starts a new flow, which joins the session only once it has been decoded. A match
// alone extends the last flow, and an entry with neither uses just its prefix.
int FlowStatSessionLearnedInfoRecord::DecodeOpenFlow13Entry(uint8_t* at, size_t length)
{
    using F = FlowStatLearnedInfoRecord;
    if (length < F::kOpenFlow13Prefix) return 0;
    uint8_t* data = at + F::kOpenFlow13Prefix;
    const size_t rest = length - F::kOpenFlow13Prefix;
    const int prefix = static_cast<int>(F::kOpenFlow13Prefix);
    if ((at[0] & F::kFixedPresent) != 0) {
        auto flow = std::make_unique<F>();
        const int n = flow->DecodeOF13(data, rest, at);
        if (n <= 0) return 0;
        AddEntry(std::move(flow));
        return prefix + n;
    }
    if ((at[0] & F::kMatchPresent) == 0) return prefix;
    // With no flow to extend, the match is still decoded into this throwaway record, because its
    // length is needed to find the next entry.
    F dropped;
    F* last = LastFlow();
    const int n = (last != nullptr ? last : &dropped)->DecodeOF13(data, rest, at);
    return n <= 0 ? 0 : prefix + n;
}

int FlowStatSessionLearnedInfoRecord::Decode(uint8_t* data, size_t length, const EmProto_EComponentId& path,
                                             const uint8_t* descriptor)
{
    const int start = StartPart(data, length, path, descriptor, kStatLayoutA);
    if (start < 0) return 0;
    size_t used = static_cast<size_t>(start);
    // For any other version the entry layout is unknown, so only the opening bytes are reported as
    // used.
    if (version != kOpenFlowVersion10 && version != kOpenFlowVersion13) return start;
    const uint32_t count = EntryCount(descriptor, kStatLayoutA);
    for (uint32_t i = 0; i < count; ++i) {
        const int n = version == kOpenFlowVersion10 ? DecodeOpenFlow10Entry(data + used, length - used)
                                                    : DecodeOpenFlow13Entry(data + used, length - used);
        // An entry that cannot be read ends the loop, since its length is unknown too; the entries
        // before it stay and are counted.
        if (n <= 0) break;
        used += static_cast<size_t>(n);
    }
    return static_cast<int>(used);
}

// Unlike the session's Decode, this takes each entry to carry both the fixed part and the match,
// and skips the prefix without reading it. With storeHeader false the header bytes are stepped
// over and the session's own fields stay as they are.
int DecodeParts(FlowStatSessionLearnedInfoRecord& session, uint8_t* data, size_t length,
                const EmProto_EComponentId& path, const uint8_t* descriptor, bool storeHeader)
{
    constexpr size_t header = LearnedSessionHeader::kSize;
    if (length < header) return 0;
    if (storeHeader) {
        session.DecodeSessionHeader(data, length);
        session.TakeSessionKey(path, descriptor);
        // The layout's offsets count from the start of the session block, but the descriptor
        // begins at the session id, so that distance is taken off here and for the count below.
        session.version = descriptor[kStatLayoutA.versionAt - LearnedSessionBlock::kSessionId];
    }
    const uint32_t count = HostWord16(descriptor + (kStatLayoutA.countAt - LearnedSessionBlock::kSessionId));
    size_t used = header;
    // The count is only an upper limit; the second test stops the loop when not even a prefix
    // fits, which also keeps the length passed on from wrapping.
    for (uint32_t i = 0; i < count && length - used >= FlowStatLearnedInfoRecord::kOpenFlow13Prefix; ++i) {
        const size_t at = used + FlowStatLearnedInfoRecord::kOpenFlow13Prefix;
        auto flow = std::make_unique<FlowStatLearnedInfoRecord>();
        const int n = DecodeFixedAndMatch(*flow, data + at, length - at);
        if (n <= 0) break;
        // Moved forward only after a good decode, so the result leaves out the prefix of an entry
        // that failed.
        used = at + static_cast<size_t>(n);
        session.AddEntry(std::move(flow));
    }
    return static_cast<int>(used);
}

}  // namespace OpenFlow
