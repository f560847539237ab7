// EBGPAttribute: one BGP path attribute of a configured route range: flags,
// type code and value in BGP-4 wire form (RFC 4271 section 4.3; COMMUNITY of
// RFC 1997, ORIGINATOR_ID and CLUSTER_LIST of RFC 4456), typed setters and
// getters of the well-known attributes, the wire encoding, a text dump and,
// for AS_PATH, its segments.
#pragma once

#include <cstdint>
#include <cstring>
#include <list>
#include <vector>

#include "eBGPASSegment.h"
#include "eBlob.h"
#include "eUniqueIDMap.h"
#include "eWireBytes.h"

class EmProto_EArchive;
class EmProto_EStringList;
class EBGPRouteConfig;
class EBGPRouteRange;

class EBGPAttribute final {
public:
    using SegmentMap = EmProto_EUniqueIDMap<EBGPASSegment, const EBGPAttribute*>;

    enum TypeCode : uint8_t {
        kOrigin = 1,
        kAsPath = 2,
        kNextHop = 3,
        kMultiExitDisc = 4,
        kLocalPref = 5,
        kAtomicAggregate = 6,
        kAggregator = 7,
        kCommunity = 8,
        kOriginatorId = 9,
        kClusterList = 10,
        kDestinationPreference = 11,
        kAdvertiser = 12,
        kReceiverIdPath = 13,
    };
    enum Flag : uint8_t { kOptional = 0x80, kTransitive = 0x40, kPartial = 0x20, kExtendedLength = 0x10 };

    static constexpr int kVersion = 0x11120005;
    static constexpr int kVersionIdOrder = 0x11120004;
    static constexpr int kVersionOrder = 0x11120003;
    static constexpr int kVersionMap = 0x11120002;
    static constexpr int kVersionVector = 0x11120001;
    static constexpr int kVersionPlain = 0x11120000;
    // The 2-byte length field of the wire form holds at most this much.
    static constexpr unsigned kMaxValueLength = 0xFFFF;
    // Values of at most this many bytes are moved inline (ORIGIN, NEXT_HOP,
    // MED, LOCAL_PREF, two communities).
    static constexpr unsigned kInlineValue = 8;

    EBGPAttribute();
    EBGPAttribute(const EBGPAttribute& other);
    EBGPAttribute& operator=(const EBGPAttribute& other);
    void Assign(const EBGPAttribute& other);
    virtual ~EBGPAttribute() = default;

    // Writes the attribute at offset, byte by byte where it lies inside the
    // blob's capacity (the value only when it fits whole); the blob's size
    // grows to cover what was written. Returns GetEncodedLength, or 0 when
    // the value is too long for any BGP length field.
    // The common attribute (a value of up to kInlineValue bytes behind a
    // short header, all of it inside the capacity) is written here inline;
    // the rest out of line.
    unsigned Encode(EmProto_EBlob& blob, unsigned offset);
    // Reads one attribute at offset, never past the blob's size. Returns the
    // bytes it took (header and value), 0 when the value was not all there.
    // Inline for the common attribute as Encode; the rest out of line.
    unsigned Decode(const EmProto_EBlob& blob, unsigned offset);
    // Appends the text dump to the list (label, then value).
    virtual void ToString(EmProto_EStringList& list) const;
    virtual unsigned GetEncodedLength() const;
    virtual void Reset();

    // Flags, type code and value; enabled, segments and id take no part.
    bool IsEqual(const EBGPAttribute& other) const;

    uint8_t GetTypeCode() const { return m_typeCode; }
    // A new code resets the attribute first; the code's flag bits are ORed
    // in and never cleared here.
    void SetTypeCode(uint8_t code);
    void GetFlags(uint8_t& out) const { out = m_flags; }
    uint8_t GetFlags() const { return m_flags; }
    void SetFlagBits(uint8_t bits) { m_flags |= bits; }
    void ClearFlagBits(uint8_t bits) { m_flags &= static_cast<uint8_t>(~bits); }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    void GetValue(EmProto_EBlob& out) const { out = m_value; }
    const EmProto_EBlob& GetValue() const { return m_value; }
    void SetValue(const EmProto_EBlob& value);

    uint32_t GetID() const { return m_id; }
    bool SetID(uint32_t id)
    {
        m_id = id;
        return true;
    }
    void SetParent(const EBGPRouteRange* parent) { m_parent = parent; }
    const EBGPRouteRange* GetParent() const { return m_parent; }
    void GetIDPath(std::vector<uint32_t>& path) const;

    // Typed setters.
    void SetOrigin(uint8_t origin);
    void SetNextHop(const EmProto_EBlob& address);
    void SetMultiExitDisc(uint32_t value);
    void SetLocalPref(uint32_t value);
    void SetAtomicAggregate();
    void SetAggregator(uint16_t asNumber, const EmProto_EBlob& address);
    void AddCommunity(uint32_t value) { AppendU32(kCommunity, value); }
    void SetCommunity(int index, uint32_t value) { SetU32At(kCommunity, index, value); }
    void SetOriginatorId(const EmProto_EBlob& id);
    void AddClusterId(uint32_t value) { AppendU32(kClusterList, value); }
    void SetClusterId(int index, uint32_t value) { SetU32At(kClusterList, index, value); }
    void SetByteValue(uint8_t code, uint8_t value);
    void SetTwoByteValue(uint8_t code, uint8_t b0, uint8_t b1);
    void SetU32Value(uint8_t code, uint32_t value);
    void SetTypedValue(uint8_t code, const EmProto_EBlob& value);
    void ClearValue(uint8_t code);
    void ClearCommunities() { ClearValue(kCommunity); }
    void ClearClusterList() { ClearValue(kClusterList); }
    // List values accumulate: the type code is set only when the value is
    // empty or of another code.
    void AppendU32(uint8_t code, uint32_t value);
    void SetU32At(uint8_t code, int index, uint32_t value);

    // Typed getters: false or 0 for another type code.
    bool GetOrigin(uint8_t& out) const;
    bool GetNextHop(EmProto_EBlob& out) const;
    bool GetOriginatorId(EmProto_EBlob& out) const;
    bool GetAggregator(uint16_t& asNumber, EmProto_EBlob& address) const;
    bool GetU32At(uint8_t code, int index, uint32_t& out) const;
    uint32_t GetMultiExitDisc() const { return GetU32Or0(kMultiExitDisc, 0); }
    uint32_t GetLocalPref() const { return GetU32Or0(kLocalPref, 0); }
    uint32_t GetCommunity(int index) const { return GetU32Or0(kCommunity, index); }
    uint32_t GetClusterId(int index) const { return GetU32Or0(kClusterList, index); }
    unsigned GetCommunityCount() const { return GetU32Count(kCommunity); }
    unsigned GetClusterListCount() const { return GetU32Count(kClusterList); }
    unsigned GetU32Count(uint8_t code) const;

    // AS_PATH segments. The map keeps them by ID; segmentOrder is the path
    // order in which they are encoded.
    uint32_t AddSegment(const EBGPASSegment& segment);
    uint32_t AddSegmentFront(const EBGPASSegment& segment);
    EBGPASSegment* GetSegment(uint32_t id) { return m_segments.GetByID(id); }
    const EBGPASSegment* GetSegment(uint32_t id) const { return m_segments.GetByID(id); }
    bool ModifySegment(uint32_t id, const EBGPASSegment& segment)
    {
        m_asPathBuilt = false;
        return m_segments.ModifyByID(id, segment);
    }
    bool RemoveSegment(uint32_t id);
    uint32_t GetFirstSegmentID() const { return m_segmentOrder.empty() ? 0 : m_segmentOrder.front(); }
    void GetSegmentOrder(std::vector<uint32_t>& out) const;
    unsigned GetSegmentCount() const { return m_segments.Size(); }
    void ClearSegments();
    // Copies every segment of the type into out in ID order (the last wins).
    bool FindSegmentOfType(uint8_t type, EBGPASSegment& out) const;
    void ReplaceSegmentsOfType(const EBGPASSegment& segment);
    // A segment of the type holds at least one AS number.
    bool HasNonEmptySegmentOfType(uint8_t type) const;
    // Bytes of the enabled segments in path order.
    unsigned GetASPathLength() const;
    // A new enabled segment in front of the path, unless the route settings
    // say not to prepend; a first segment of the same type makes way.
    void PrependSegment(const EBGPRouteConfig& config, uint8_t type, const std::vector<uint16_t>& asNumbers);
    // Rebuilds the value from the enabled segments in path order (kept as
    // it is while neither they, their order nor the value changed since).
    void EncodeASPath();
    // Before an AS_PATH is written: its value built from the segments when
    // they changed, its extended-length flag following the value.
    void PrepareASPathValue();
    [[gnu::noinline]] unsigned EncodeASPathAttribute(EmProto_EBlob& blob, unsigned offset);
    // The header and value as they stand.
    unsigned WriteAttribute(EmProto_EBlob& blob, unsigned offset) const;
    // Moves a value of 1 to kInlineValue bytes (the two ranges may overlap),
    // every byte read before any is written, touching no byte outside
    // either range.
    static void MoveShortValue(unsigned char* to, const unsigned char* from, unsigned length);
    // Rebuilds the segments from the value.
    void ParseASPath();

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    friend class EBGPASSegment;

    // A segment held by this attribute changed.
    void SegmentChanged() const { m_asPathBuilt = false; }
    static uint8_t FlagBitsOf(uint8_t code);
    // Reset without the segments.
    void ResetFields();
    // ParseASPath into the segments of the last parse; false (some of them
    // already overwritten) when the value holds fewer segments than those.
    bool ParseASPathInPlace();
    void ApplyExtendedLength()
    {
        m_flags = static_cast<uint8_t>((m_flags & ~kExtendedLength) | (m_value.GetSize() >= 256 ? kExtendedLength : 0));
    }
    // What WriteAttribute and Decode leave to be done out of line.
    [[gnu::noinline]] unsigned WriteAttributeOutOfLine(EmProto_EBlob& blob, unsigned offset) const;
    [[gnu::noinline]] unsigned DecodeOutOfLine(const EmProto_EBlob& blob, unsigned offset);
    void WriteAt(unsigned index, const void* bytes, unsigned length);
    uint32_t GetU32Or0(uint8_t code, int index) const;
    void OrderAllSegments();
    uint8_t WireFlags() const;

    uint8_t m_flags = 0;
    uint8_t m_typeCode = 0;
    EmProto_EBlob m_value;               // wire form; AS_PATH rebuilt from the segments when encoded
    bool m_enabled = false;
    SegmentMap m_segments;               // parent: this attribute
    // True while m_segments is empty with its ID generator in its first
    // state, so that clearing (every decode does) has nothing to do.
    bool m_segmentsCleared = true;
    // True while the segments are exactly what a parse of the value (or a
    // clear) leaves: IDs 1 to n in path order, the generator having handed
    // out just those. A new parse then decodes into them in place.
    bool m_segmentsParsed = true;
    std::list<uint32_t> m_segmentOrder;  // segment IDs in path order
    // True while the value is what EncodeASPath built from the segments in
    // their order: every change of a segment, of the order or of the value
    // clears it.
    mutable bool m_asPathBuilt = false;
    const EBGPRouteRange* m_parent = nullptr;
    uint32_t m_id = 0;
};

inline void EBGPAttribute::MoveShortValue(unsigned char* to, const unsigned char* from, unsigned length)
{
    if (length >= 4) {
        // Two 4-byte moves that overlap when the length is under 8.
        uint32_t head = 0;
        uint32_t tail = 0;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + length - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + length - 4, &tail, 4);
    } else {
        const unsigned char b0 = from[0];
        const unsigned char b1 = length > 1 ? from[1] : 0;
        const unsigned char b2 = length > 2 ? from[2] : 0;
        to[0] = b0;
        if (length > 1) to[1] = b1;
        if (length > 2) to[2] = b2;
    }
}

inline unsigned EBGPAttribute::WriteAttribute(EmProto_EBlob& blob, unsigned offset) const
{
    // RFC 4271 4.3: flags, type code and a 1-byte length (a short value
    // takes the 2-byte one only when its flags ask for it).
    constexpr unsigned kShortHeader = 3;
    const unsigned length = m_value.GetSize();
    const uint64_t end = static_cast<uint64_t>(offset) + kShortHeader + length;
    if (length > kInlineValue || (m_flags & kExtendedLength) != 0 || end > blob.GetCapacity()) [[unlikely]] {
        return WriteAttributeOutOfLine(blob, offset);
    }
    if (end > blob.GetSize()) blob.SetUsedSize(static_cast<unsigned>(end));
    unsigned char* out = blob.GetData() + offset;
    const uint32_t head = static_cast<uint32_t>(m_flags) << 24 | static_cast<uint32_t>(m_typeCode) << 16 | length << 8;
    if (length == 0) {
        EmProto_Wire::Store24(out, head >> 8);
        return kShortHeader;
    }
    // Four bytes, whose last the value's first then overwrites.
    EmProto_Wire::Store32(out, head);
    MoveShortValue(out + kShortHeader, m_value.GetData(), length);
    return kShortHeader + length;
}

inline unsigned EBGPAttribute::Encode(EmProto_EBlob& blob, unsigned offset)
{
    // An AS_PATH's value follows its segments (built again only after they
    // changed); the other attributes are written as they stand.
    if (m_typeCode == kAsPath) {
        if (!m_asPathBuilt) EncodeASPath();
        ApplyExtendedLength();
    }
    return WriteAttribute(blob, offset);
}

inline unsigned EBGPAttribute::Decode(const EmProto_EBlob& blob, unsigned offset)
{
    constexpr unsigned kShortHeader = 3;
    const unsigned size = blob.GetSize();
    if (offset < size && size - offset >= kShortHeader) {
        const unsigned char* head = blob.GetData() + offset;
        const uint8_t flags = head[0];
        const uint8_t code = head[1];
        const unsigned length = head[2];
        // Not an AS_PATH, a short header, a short value all there and room
        // for it in the last value's storage, and no segments to clear.
        if ((flags & kExtendedLength) == 0 && code != kAsPath && length <= kInlineValue &&
            length <= size - offset - kShortHeader && length <= m_value.GetCapacity() && m_segmentsCleared &&
            m_segmentOrder.empty()) {
            m_flags = flags;
            m_typeCode = code;
            m_enabled = true;
            m_id = 0;
            m_asPathBuilt = false;
            if (length != 0) MoveShortValue(m_value.GetData(), head + kShortHeader, length);
            m_value.SetUsedSize(length);
            return kShortHeader + length;
        }
    }
    return DecodeOutOfLine(blob, offset);
}