#include "eBGPAttribute.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "eArchive.h"
#include "eBGPRouteConfig.h"
#include "eBGPRouteRange.h"
#include "eProtocolName.h"
#include "eWireBytes.h"

namespace {

// RFC 4271 4.3: an attribute starts with its flags and type code, then a
// length of one byte, or of two with the Extended Length flag.
constexpr size_t kFlagsAt = 0;
constexpr size_t kTypeCodeAt = 1;
constexpr size_t kLengthAt = 2;
constexpr size_t kShortHeaderSize = 3;
constexpr size_t kExtendedHeaderSize = 4;

// Grows the blob to n bytes (new bytes zero), keeping what it holds.
void GrowTo(EmProto_EBlob& blob, unsigned n)
{
    const unsigned old = blob.GetSize();
    if (n <= old) return;
    blob.SetCapacity(n, true);
    std::memset(blob.GetData() + old, 0, n - old);
    blob.SetUsedSize(n);
}

// Writes one byte when it lies inside the capacity; returns the end of what
// was written so far.
void PutByte(EmProto_EBlob& blob, uint64_t index, unsigned char byte, uint64_t& end)
{
    if (index < blob.GetCapacity()) {
        blob[static_cast<unsigned>(index)] = byte;
        end = std::max(end, index + 1);
    }
}

// A longer value, out of line; answers `result` so that a caller can end
// in it without keeping anything across the call.
[[gnu::noinline]] unsigned MoveLongValue(unsigned char* to, const unsigned char* from, unsigned length,
                                         unsigned result)
{
    std::memmove(to, from, length);
    return result;
}

// Moves a value of length bytes (the two ranges may overlap).
inline void MoveValue(unsigned char* to, const unsigned char* from, unsigned length)
{
    if (length == 0) return;
    if (length <= EBGPAttribute::kInlineValue) {
        EBGPAttribute::MoveShortValue(to, from, length);
    } else {
        MoveLongValue(to, from, length, 0);
    }
}

std::string DottedIPv4(const EmProto_EBlob& value, unsigned from)
{
    unsigned char bytes[4] = {};
    for (unsigned i = 0; i < 4; ++i) {
        if (from + i < value.GetSize()) bytes[i] = value[from + i];
    }
    return std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." + std::to_string(bytes[2]) + "." +
           std::to_string(bytes[3]);
}

}  // namespace

EBGPAttribute::EBGPAttribute() : m_segments(this) {}

EBGPAttribute::EBGPAttribute(const EBGPAttribute& other)
    : m_flags(other.m_flags), m_typeCode(other.m_typeCode), m_value(other.m_value), m_enabled(other.m_enabled),
      m_segments(other.m_segments, this), m_segmentsCleared(other.m_segmentsCleared),
      m_segmentsParsed(other.m_segmentsParsed), m_segmentOrder(other.m_segmentOrder), m_id(other.m_id)
{
}

EBGPAttribute& EBGPAttribute::operator=(const EBGPAttribute& other)
{
    Assign(other);
    return *this;
}

void EBGPAttribute::Assign(const EBGPAttribute& other)
{
    if (this == &other) return;
    m_flags = other.m_flags;
    m_typeCode = other.m_typeCode;
    m_value = other.m_value;
    m_enabled = other.m_enabled;
    m_segments.Assign(other.m_segments);
    m_segmentsCleared = other.m_segmentsCleared;
    m_segmentsParsed = other.m_segmentsParsed;
    m_id = other.m_id;
    m_segmentOrder = other.m_segmentOrder;
    m_asPathBuilt = false;
}

inline void EBGPAttribute::ResetFields()
{
    m_flags = 0;
    m_typeCode = 0;
    // Emptied, its storage kept for the next value (every decode resets).
    m_value.SetUsedSize(0);
    m_asPathBuilt = false;
    m_enabled = false;
    m_id = 0;
}

void EBGPAttribute::Reset()
{
    ResetFields();
    ClearSegments();
}

bool EBGPAttribute::IsEqual(const EBGPAttribute& other) const
{
    return m_flags == other.m_flags && m_typeCode == other.m_typeCode && m_value == other.m_value;
}

uint8_t EBGPAttribute::FlagBitsOf(uint8_t code)
{
    switch (code) {
    case kOrigin:
    case kAsPath:
    case kNextHop:
    case kLocalPref:
    case kAtomicAggregate:
        return kTransitive;
    case kMultiExitDisc:
    case kOriginatorId:
    case kClusterList:
        return kOptional;
    case kAggregator:
    case kCommunity:
        return kOptional | kTransitive;
    default:
        return 0;
    }
}

void EBGPAttribute::SetTypeCode(uint8_t code)
{
    if (code != m_typeCode) Reset();
    m_typeCode = code;
    m_flags |= FlagBitsOf(code);
    if (code == kAsPath) ClearSegments();
}

void EBGPAttribute::WriteAt(unsigned index, const void* bytes, unsigned length)
{
    m_asPathBuilt = false;
    GrowTo(m_value, index + length);
    if (length != 0) std::memcpy(m_value.GetData() + index, bytes, length);
}

void EBGPAttribute::SetValue(const EmProto_EBlob& value)
{
    m_value = value;
    m_asPathBuilt = false;
    ApplyExtendedLength();
}

void EBGPAttribute::SetOrigin(uint8_t origin)
{
    SetTypeCode(kOrigin);
    WriteAt(0, &origin, 1);
}

void EBGPAttribute::SetNextHop(const EmProto_EBlob& address)
{
    SetTypeCode(kNextHop);
    m_value = address;
    m_asPathBuilt = false;
}

void EBGPAttribute::SetMultiExitDisc(uint32_t value)
{
    SetU32Value(kMultiExitDisc, value);
    ApplyExtendedLength();
}

void EBGPAttribute::SetLocalPref(uint32_t value)
{
    SetU32Value(kLocalPref, value);
    ApplyExtendedLength();
}

void EBGPAttribute::SetAtomicAggregate()
{
    SetTypeCode(kAtomicAggregate);
    m_value = EmProto_EBlob();
    m_asPathBuilt = false;
}

void EBGPAttribute::SetAggregator(uint16_t asNumber, const EmProto_EBlob& address)
{
    SetTypeCode(kAggregator);
    const unsigned char as[2] = {static_cast<unsigned char>(asNumber >> 8), static_cast<unsigned char>(asNumber)};
    m_value = EmProto_EBlob(as, 2, address.GetData(), address.GetSize());
    m_asPathBuilt = false;
}

void EBGPAttribute::SetOriginatorId(const EmProto_EBlob& id)
{
    SetTypeCode(kOriginatorId);
    SetValue(id);
}

void EBGPAttribute::SetByteValue(uint8_t code, uint8_t value)
{
    SetTypeCode(code);
    WriteAt(0, &value, 1);
}

void EBGPAttribute::SetTwoByteValue(uint8_t code, uint8_t b0, uint8_t b1)
{
    SetTypeCode(code);
    const unsigned char bytes[2] = {b0, b1};
    WriteAt(0, bytes, 2);
}

void EBGPAttribute::SetU32Value(uint8_t code, uint32_t value)
{
    SetTypeCode(code);
    const unsigned char bytes[4] = {static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16),
                                    static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
    WriteAt(0, bytes, 4);
}

void EBGPAttribute::SetTypedValue(uint8_t code, const EmProto_EBlob& value)
{
    SetTypeCode(code);
    SetValue(value);
}

void EBGPAttribute::ClearValue(uint8_t code)
{
    SetTypeCode(code);
    SetValue(EmProto_EBlob());
}

void EBGPAttribute::AppendU32(uint8_t code, uint32_t value)
{
    SetU32At(code, static_cast<int>(m_typeCode == code ? m_value.GetSize() / 4 : 0), value);
}

void EBGPAttribute::SetU32At(uint8_t code, int index, uint32_t value)
{
    if (index < 0) return;
    if (m_value.IsEmpty() || m_typeCode != code) SetTypeCode(code);
    const unsigned char bytes[4] = {static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16),
                                    static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
    WriteAt(static_cast<unsigned>(index) * 4, bytes, 4);
    ApplyExtendedLength();
}

bool EBGPAttribute::GetOrigin(uint8_t& out) const
{
    if (m_typeCode != kOrigin || m_value.IsEmpty()) return false;
    out = m_value[0];
    return true;
}

bool EBGPAttribute::GetNextHop(EmProto_EBlob& out) const
{
    if (m_typeCode != kNextHop || m_value.IsEmpty()) return false;
    out = m_value;
    return true;
}

bool EBGPAttribute::GetOriginatorId(EmProto_EBlob& out) const
{
    if (m_typeCode != kOriginatorId || m_value.IsEmpty()) return false;
    out = m_value;
    return true;
}

bool EBGPAttribute::GetAggregator(uint16_t& asNumber, EmProto_EBlob& address) const
{
    if (m_typeCode != kAggregator) return false;
    if (m_value.GetSize() == 6) {
        asNumber = EmProto_Wire::Load16(m_value.GetData());
        m_value.GetSubBlob(address, 2, 4);
    } else {
        asNumber = 0;
        const unsigned char zero[4] = {};
        address.Assign(zero, 4);
    }
    return true;
}

bool EBGPAttribute::GetU32At(uint8_t code, int index, uint32_t& out) const
{
    if (m_typeCode != code || index < 0 || static_cast<unsigned>(index) >= m_value.GetSize() / 4) return false;
    out = EmProto_Wire::Load32(m_value.GetData() + 4 * index);
    return true;
}

uint32_t EBGPAttribute::GetU32Or0(uint8_t code, int index) const
{
    uint32_t value = 0;
    return GetU32At(code, index, value) ? value : 0;
}

unsigned EBGPAttribute::GetU32Count(uint8_t code) const
{
    return m_typeCode == code ? m_value.GetSize() / 4 : 0;
}

uint32_t EBGPAttribute::AddSegment(const EBGPASSegment& segment)
{
    m_segmentsCleared = false;
    m_segmentsParsed = false;
    auto it = m_segments.AddCopy(segment);
    if (it == m_segments.End()) return 0;
    const uint32_t id = m_segments.GetIDAt(it);
    m_segmentOrder.push_back(id);
    m_asPathBuilt = false;
    return id;
}

uint32_t EBGPAttribute::AddSegmentFront(const EBGPASSegment& segment)
{
    m_segmentsCleared = false;
    m_segmentsParsed = false;
    auto it = m_segments.AddCopy(segment);
    if (it == m_segments.End()) return 0;
    const uint32_t id = m_segments.GetIDAt(it);
    m_segmentOrder.push_front(id);
    m_asPathBuilt = false;
    return id;
}

bool EBGPAttribute::RemoveSegment(uint32_t id)
{
    m_segmentsCleared = false;
    m_segmentsParsed = false;
    if (!m_segments.EraseByID(id)) return false;
    m_segmentOrder.remove(id);
    m_asPathBuilt = false;
    return true;
}

void EBGPAttribute::GetSegmentOrder(std::vector<uint32_t>& out) const
{
    out.assign(m_segmentOrder.begin(), m_segmentOrder.end());
}

void EBGPAttribute::ClearSegments()
{
    if (!m_segmentsCleared) {
        m_segments.Clear();
        m_segmentsCleared = true;
    }
    m_segmentsParsed = true;
    if (!m_segmentOrder.empty()) m_segmentOrder.clear();
    m_asPathBuilt = false;
}

void EBGPAttribute::OrderAllSegments()
{
    m_asPathBuilt = false;
    m_segmentOrder.clear();
    for (auto it = m_segments.Begin(); it != m_segments.End(); ++it) m_segmentOrder.push_back(it->first);
}

bool EBGPAttribute::FindSegmentOfType(uint8_t type, EBGPASSegment& out) const
{
    bool found = false;
    for (auto it = m_segments.Begin(); it != m_segments.End(); ++it) {
        const EBGPASSegment* segment = m_segments.GetItem(it);
        if (segment->GetType() == type) {
            out = *segment;
            found = true;
        }
    }
    return found;
}

bool EBGPAttribute::HasNonEmptySegmentOfType(uint8_t type) const
{
    for (auto it = m_segments.Begin(); it != m_segments.End(); ++it) {
        const EBGPASSegment* segment = m_segments.GetItem(it);
        if (segment->GetType() == type && segment->GetCount() != 0) return true;
    }
    return false;
}

void EBGPAttribute::ReplaceSegmentsOfType(const EBGPASSegment& segment)
{
    m_asPathBuilt = false;
    for (auto it = m_segments.Begin(); it != m_segments.End(); ++it) {
        if (m_segments.GetItem(it)->GetType() == segment.GetType()) m_segments.Modify(it, segment);
    }
}

unsigned EBGPAttribute::GetASPathLength() const
{
    // Summed in full width: a long path must not wrap into a short length.
    unsigned total = 0;
    for (uint32_t id : m_segmentOrder) {
        const EBGPASSegment* segment = m_segments.GetByID(id);
        if (segment && segment->IsEnabled()) total += segment->GetEncodedSize();
    }
    return total;
}

void EBGPAttribute::PrependSegment(const EBGPRouteConfig& config, uint8_t type,
                                   const std::vector<uint16_t>& asNumbers)
{
    if (config.GetPrependAsMode() == 0) return;
    EBGPASSegment segment;
    segment.SetType(type);
    segment.SetEnabled(true);
    for (uint16_t as : asNumbers) segment.AddASNumber(as);
    const EBGPASSegment* first = GetSegment(GetFirstSegmentID());
    if (first && first->GetType() == type) RemoveSegment(GetFirstSegmentID());
    AddSegmentFront(segment);
}

void EBGPAttribute::EncodeASPath()
{
    if (m_asPathBuilt) {
        ApplyExtendedLength();
        return;
    }
    // One look-up per segment: the enabled segments of the length pass are
    // kept for the writing pass (a path has a few; a longer one is looked
    // up again).
    constexpr std::size_t kKept = 16;
    const EBGPASSegment* kept[kKept];
    std::size_t count = 0;
    bool allKept = true;
    // Summed in full width: a long path must not wrap into a short length.
    unsigned length = 0;
    for (uint32_t id : m_segmentOrder) {
        const EBGPASSegment* segment = m_segments.GetByID(id);
        if (!segment || !segment->IsEnabled()) continue;
        length += segment->GetEncodedSize();
        if (count < kKept) {
            kept[count++] = segment;
        } else {
            allKept = false;
        }
    }
    // Rebuilt on every encode: the storage of the last one is reused.
    m_value.Reset(length);
    unsigned pos = 0;
    if (allKept) {
        for (std::size_t i = 0; i < count; ++i) pos += kept[i]->Encode(m_value, pos);
    } else {
        for (uint32_t id : m_segmentOrder) {
            const EBGPASSegment* segment = m_segments.GetByID(id);
            if (segment && segment->IsEnabled()) pos += segment->Encode(m_value, pos);
        }
    }
    m_value.SetUsedSize(pos);
    ApplyExtendedLength();
    m_asPathBuilt = true;
}

inline bool EBGPAttribute::ParseASPathInPlace()
{
    // The segments of the last parse are IDs 1 to n in path order.
    const unsigned existing = m_segments.Size();
    unsigned pos = 0;
    unsigned count = 0;
    while (pos < m_value.GetSize()) {
        unsigned used = 0;
        if (count < existing) {
            EBGPASSegment* segment = m_segments.GetByID(count + 1);
            if (!segment) return false;
            used = segment->Decode(m_value, pos);
            if (used == 0) break;
            segment->SetEnabled(m_enabled);
        } else {
            EBGPASSegment segment;
            used = segment.Decode(m_value, pos);
            if (used == 0) break;
            segment.SetEnabled(m_enabled);
            AddSegment(segment);
        }
        ++count;
        pos += used;
    }
    if (count < existing) return false;
    m_segmentsParsed = true;
    return true;
}

void EBGPAttribute::ParseASPath()
{
    if (m_segmentsParsed && ParseASPathInPlace()) return;
    ClearSegments();
    ParseASPathInPlace();
}

inline uint8_t EBGPAttribute::WireFlags() const
{
    // A value of 256 bytes or more needs the 2-byte length whatever the
    // stored flags say; a 1-byte length would disagree with what follows.
    return m_value.GetSize() >= 256 ? static_cast<uint8_t>(m_flags | kExtendedLength) : m_flags;
}

unsigned EBGPAttribute::GetEncodedLength() const
{
    if (m_typeCode == kAsPath) {
        const unsigned length = GetASPathLength();
        const bool extended = (m_flags & kExtendedLength) != 0 || length >= 256;
        return static_cast<unsigned>(extended ? kExtendedHeaderSize : kShortHeaderSize) + length;
    }
    return static_cast<unsigned>((WireFlags() & kExtendedLength) ? kExtendedHeaderSize : kShortHeaderSize) +
           m_value.GetSize();
}

namespace {

// What fits of the header of an attribute whose value does not fit whole
// (the value is left out); kept out of the common path, and answers
// `result` as MoveLongValue does.
[[gnu::noinline, gnu::cold]] unsigned EncodeCutShort(EmProto_EBlob& blob, uint64_t pos, uint32_t head, unsigned header,
                                                     unsigned result)
{
    uint64_t end = 0;
    for (unsigned i = 0; i < header; ++i) {
        PutByte(blob, pos + i, static_cast<unsigned char>(head >> (24 - 8 * i)), end);
    }
    if (end > blob.GetSize()) blob.SetUsedSize(static_cast<unsigned>(end));
    return result;
}

}  // namespace

void EBGPAttribute::PrepareASPathValue()
{
    if (m_asPathBuilt) {
        ApplyExtendedLength();
    } else {
        EncodeASPath();
    }
}

unsigned EBGPAttribute::EncodeASPathAttribute(EmProto_EBlob& blob, unsigned offset)
{
    PrepareASPathValue();
    return WriteAttribute(blob, offset);
}

unsigned EBGPAttribute::WriteAttributeOutOfLine(EmProto_EBlob& blob, unsigned offset) const
{
    const unsigned length = m_value.GetSize();
    if (length > kMaxValueLength) return 0;
    const uint8_t flags = WireFlags();
    const bool extended = (flags & kExtendedLength) != 0;
    const unsigned header = static_cast<unsigned>(extended ? kExtendedHeaderSize : kShortHeaderSize);
    // The header as one big-endian word, built in a register: flags, type
    // code, then the length in one byte or two (a short header leaves the
    // last byte 0).
    const uint32_t head = static_cast<uint32_t>(flags) << 24 | static_cast<uint32_t>(m_typeCode) << 16 |
                          (extended ? length : length << 8);
    const uint64_t pos = offset;
    const uint64_t end = pos + header + length;
    if (end > blob.GetCapacity()) [[unlikely]] return EncodeCutShort(blob, pos, head, header, header + length);
    // The common case: the whole attribute fits. The used size is set
    // first, so that a long value's move can end the call.
    if (end > blob.GetSize()) blob.SetUsedSize(static_cast<unsigned>(end));
    unsigned char* out = blob.GetData() + pos;
    if (length == 0) {
        EmProto_Wire::Store24(out, head >> 8);
        if (extended) out[kShortHeaderSize] = static_cast<unsigned char>(head);
        return header;
    }
    // A short header is stored as four bytes, whose last the value's first
    // byte then overwrites.
    EmProto_Wire::Store32(out, head);
    if (length > kInlineValue) return MoveLongValue(out + header, m_value.GetData(), length, header + length);
    MoveShortValue(out + header, m_value.GetData(), length);
    return header + length;
}

unsigned EBGPAttribute::DecodeOutOfLine(const EmProto_EBlob& blob, unsigned offset)
{
    // As Reset, except that the segments of an AS_PATH decoded before are
    // kept until the new value is parsed into them.
    ResetFields();
    m_enabled = true;
    const EmProto_Wire::EWireReader in(blob);
    const size_t at = offset;
    const unsigned char* head = in.At(at, kShortHeaderSize);
    if (!head) {
        // Cut short: the flags and type code are still taken when there.
        if (in.PeekU8(at + kFlagsAt, m_flags)) in.PeekU8(at + kTypeCodeAt, m_typeCode);
        ClearSegments();
        return 0;
    }
    m_flags = head[kFlagsAt];
    m_typeCode = head[kTypeCodeAt];
    const bool extended = (m_flags & kExtendedLength) != 0;
    uint16_t length = 0;
    if (extended) {
        if (!in.PeekU16(at + kLengthAt, length)) {
            ClearSegments();
            return 0;
        }
    } else {
        length = head[kLengthAt];
    }
    const size_t header = extended ? kExtendedHeaderSize : kShortHeaderSize;
    const unsigned char* value = in.At(at + header, length);
    if (!value) {
        ClearSegments();
        return 0;
    }
    m_asPathBuilt = false;
    if (length <= m_value.GetCapacity()) {
        // Into the storage of the last value: no allocation.
        MoveValue(m_value.GetData(), value, length);
        m_value.SetUsedSize(length);
    } else {
        m_value.Assign(value, length);
    }
    if (m_typeCode == kAsPath) {
        ParseASPath();
    } else if (!m_segmentsCleared || !m_segmentOrder.empty()) {
        ClearSegments();
    }
    return static_cast<unsigned>(header + length);
}

void EBGPAttribute::ToString(EmProto_EStringList& list) const
{
    static const char* const kLabels[] = {
        nullptr,
        "Origin: 0x",
        "AS Path: 0x",
        "Next Hop: ",
        "Multi Exit Disc.: 0x",
        "Local Pref.: 0x",
        nullptr,
        "Aggregator: ",
        "Community: 0x",
        "Originator Id: 0x",
        "Cluster List: 0x",
        "Dest Preference: 0x",
        "Advertiser: 0x",
        "Receiver ID Path: 0x",
    };
    if (m_typeCode == kAtomicAggregate) {
        list.Add("Atomic Aggregate");
    } else if (m_typeCode >= kOrigin && m_typeCode <= kReceiverIdPath) {
        list.Add(kLabels[m_typeCode]);
        if (m_typeCode == kNextHop) {
            list.Add(DottedIPv4(m_value, 0));
        } else if (m_typeCode == kAggregator) {
            list.Add(DottedIPv4(m_value, 2));
        } else {
            list.Add(m_value.ToHexString());
        }
    } else {
        list.Add("Unknown attribute. Type: " + std::to_string(m_typeCode) + ", Value: " + m_value.ToHexString());
    }
}

void EBGPAttribute::GetIDPath(std::vector<uint32_t>& path) const
{
    path.clear();
    if (m_parent) m_parent->GetIDPath(path);
    path.push_back(m_id);
}

void EBGPAttribute::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << static_cast<int>(m_segmentOrder.size());
    for (uint32_t id : m_segmentOrder) ar << id;
    ar << m_id;
    ::SerializeOut(ar, m_segmentOrder);
    m_segments.SerializeOut(ar);
    ar << 0 << m_flags << m_typeCode << m_value << m_enabled;
}

void EBGPAttribute::SerializeIn(EmProto_EArchive& ar)
{
    static constexpr const char* kFn = "EBGPAttribute::SerializeIn";
    ClearSegments();
    m_segmentsCleared = false;
    m_segmentsParsed = false;
    m_asPathBuilt = false;
    const int version = static_cast<int>(ar.GetUnsigned());
    switch (version) {
    case kVersion: {
        const int count = ar.GetSigned();
        if (count < 0 || static_cast<unsigned>(count) > ar.Remaining()) EMPROTO_SERIALIZE_ERROR(kFn);
        for (int i = 0; i < count; ++i) m_segmentOrder.push_back(ar.GetUnsigned());
        ar >> m_id;
        ::SerializeIn(ar, m_segmentOrder);
        m_segments.SerializeIn(ar);
        break;
    }
    case kVersionIdOrder:
        ar >> m_id;
        ::SerializeIn(ar, m_segmentOrder);
        m_segments.SerializeIn(ar);
        break;
    case kVersionOrder:
        ::SerializeIn(ar, m_segmentOrder);
        m_segments.SerializeIn(ar);
        break;
    case kVersionMap:
        m_segments.SerializeIn(ar);
        OrderAllSegments();
        break;
    case kVersionVector: {
        std::vector<EBGPASSegment> segments;
        ::SerializeIn(ar, segments);
        for (const EBGPASSegment& segment : segments) m_segments.AddCopy(segment);
        OrderAllSegments();
        break;
    }
    case kVersionPlain:
        break;
    default:
        EMPROTO_SERIALIZE_ERROR(kFn);
    }
    ar.GetSigned();
    ar >> m_flags >> m_typeCode >> m_value >> m_enabled;
    m_asPathBuilt = false;
    if (m_typeCode == kAsPath && m_segments.Size() == 0) ParseASPath();
}
