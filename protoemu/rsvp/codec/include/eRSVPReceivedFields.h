// ERSVP field readers: the objects of a received Path or Resv read where
// they lie in the received bytes, through a MessageView, with no object,
// copy or allocation. A reader binds one record of the view's index; its
// getters load their field from the bytes when asked.
//
// A reader answers IsPresent() when the message holds an object of its
// class and of a C-Type the object factory decodes into the reader's kind
// (the object API then hands out an object of that kind), and IsRead() when
// that object's body has the kind's length and lies within the message: its
// fields are then the ones the object decoder gives. Fields of a body that
// does not read are zero (the object API keeps its defaults there).
//
// Readers read the view's bytes and must not outlive them.
#pragma once

#include <cassert>
#include <cstdint>
#include <string_view>

#include "eIEEFloat.h"
#include "eIPAddress.h"
#include "eWireBytes.h"
#include "eRSVPMessageView.h"
#include "eRSVPObject.h"

namespace ERSVP {

// What a reader binds a record of a view with: the view's bytes, where its
// message ends, and whether its last object runs past that end. Taken once
// by a message's readers, which then bind with no read of the view.
struct FieldSource {
    // Implicit: a reader bound over a view takes it as its source.
    FieldSource(const MessageView& view)
        : data(view.GetBytes().GetData()),
          bodyEnd(uint64_t{view.GetBodyOffset()} + view.GetBodyLength()),
          overlong(view.HasOverlongObject())
    {
    }
    const unsigned char* data;
    uint64_t bodyEnd;
    bool overlong;
};

// What every reader shares: the record's body, bounded by its length.
class FieldReader {
public:
    bool IsPresent() const { return m_present; }
    bool IsRead() const { return m_body != nullptr; }
    uint8_t GetCType() const { return m_cType; }
    // The record bound, present or not; null without one. What the object
    // layer makes of it comes from here (MessageView::Decode).
    const IndexRecord* GetRecord() const { return m_record; }
    // The body's bytes and length; null and 0 when it does not read.
    const unsigned char* GetBody() const { return m_body; }
    uint32_t GetBodyLength() const { return m_size; }

protected:
    FieldReader() = default;
    // Binds `record` of `view` (null: no object). `present` says whether the
    // factory's kind is the reader's, `lengthValid` whether its body length
    // is one the kind reads.
    [[gnu::always_inline]] void Bind(const FieldSource& view, const IndexRecord* record, bool present, bool lengthValid)
    {
        m_record = record;
        m_present = record != nullptr && present;
        if (!m_present) return;
        m_cType = record->cType;
        // Only the view's last record can run past the message, and only
        // when the view says one does.
        if (lengthValid && !(view.overlong && uint64_t{record->offset} + record->length > view.bodyEnd)) {
            m_body = view.data + record->offset;
            m_fields = m_body;
            m_size = record->length;
        }
    }

    // The fixed fields of a kind: the bind checked the body's length once
    // against the kind's, which holds every field a getter of the kind
    // reads at its C-Type's offsets; a body that does not read is read as
    // zeros (kUnread is longer than any kind's fields reach).
    [[gnu::always_inline]] uint8_t U8(uint32_t at) const { return Fields(at, 1)[0]; }
    [[gnu::always_inline]] uint16_t U16(uint32_t at) const { return EmProto_Wire::Load16(Fields(at, 2)); }
    [[gnu::always_inline]] uint32_t U24(uint32_t at) const
    {
        const unsigned char* p = Fields(at, 3);
        return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    }
    [[gnu::always_inline]] uint32_t U32(uint32_t at) const { return EmProto_Wire::Load32(Fields(at, 4)); }
    // The address of `width` bytes at `at` into `out`; false (out as it
    // was) when the body does not hold it.
    bool Address(uint32_t at, uint32_t width, EmProto_EIPAddress& out) const
    {
        if (uint64_t{at} + width > GetBodyLength()) return false;
        out.Set(m_body + at, width == 4 ? EmProto_EIPAddress::kFamilyIPv4 : EmProto_EIPAddress::kFamilyIPv6);
        return true;
    }

private:
    static constexpr uint32_t kUnreadLength = 64;
    static constexpr unsigned char kUnread[kUnreadLength] = {};
    [[gnu::always_inline]] const unsigned char* Fields(uint32_t at, uint32_t width) const
    {
        assert(uint64_t{at} + width <= (m_body != nullptr ? m_size : kUnreadLength));
        (void)width;
        return m_fields + at;
    }

    const IndexRecord* m_record = nullptr;
    const unsigned char* m_body = nullptr;
    const unsigned char* m_fields = kUnread;  // m_body when it reads
    uint32_t m_size = 0;  // the body's length when it reads, else 0
    uint8_t m_cType = 0;
    bool m_present = false;
};

// LSP_TUNNEL SESSION (class 1, C-Types 7, 8, 13, 14).
class SessionFields : public FieldReader {
public:
    SessionFields() = default;
    SessionFields(const FieldSource& view, const IndexRecord* record);
    bool IsIPv6() const { return GetCType() == 8; }
    bool IsP2MP() const { return GetCType() == 13 || GetCType() == 14; }
    // IPv4 end point (or P2MP id) and extended tunnel id as host words.
    uint32_t GetEndPointV4() const { return IsIPv6() ? 0 : U32(0); }
    bool GetEndPoint(EmProto_EIPAddress& out) const { return Address(0, EndPointWidth(), out); }
    uint16_t GetTunnelId() const { return U16(EndPointWidth() + 2); }
    uint32_t GetExtendedTunnelIdV4() const { return ExtendedIdWidth() == 4 ? U32(EndPointWidth() + 4) : 0; }
    bool GetExtendedTunnelId(EmProto_EIPAddress& out) const
    {
        return Address(EndPointWidth() + 4, ExtendedIdWidth(), out);
    }

private:
    uint32_t EndPointWidth() const { return GetCType() == 8 ? 16 : 4; }
    uint32_t ExtendedIdWidth() const { return GetCType() == 8 || GetCType() == 14 ? 16 : 4; }
};

// RSVP_HOP (class 3, C-Types 1 and 2).
class HopFields : public FieldReader {
public:
    HopFields() = default;
    HopFields(const FieldSource& view, const IndexRecord* record);
    uint32_t GetAddressV4() const { return GetCType() == 1 ? U32(0) : 0; }
    bool GetAddress(EmProto_EIPAddress& out) const { return Address(0, Width(), out); }
    uint32_t GetHandle() const { return U32(Width()); }

private:
    uint32_t Width() const { return GetCType() == 1 ? 4 : 16; }
};

// TIME_VALUES (class 5, C-Type 1).
class TimeValuesFields : public FieldReader {
public:
    TimeValuesFields() = default;
    TimeValuesFields(const FieldSource& view, const IndexRecord* record);
    uint32_t GetRefreshPeriod() const { return U32(0); }
};

// STYLE (class 8, C-Type 1).
class StyleFields : public FieldReader {
public:
    StyleFields() = default;
    StyleFields(const FieldSource& view, const IndexRecord* record);
    uint8_t GetFlags() const { return U8(0); }
    uint32_t GetOptionVector() const { return U24(1); }
};

// SENDER_TEMPLATE (class 11) and FILTER_SPEC (class 10), the C-Types the
// factory reads as a sender (IPv4, IPv6, IPv6 flow label, LSP_TUNNEL of
// both families, P2MP LSP_TUNNEL of both).
class SenderFields : public FieldReader {
public:
    SenderFields() = default;
    SenderFields(const FieldSource& view, const IndexRecord* record);
    bool IsIPv4() const;
    bool IsP2MP() const;
    uint32_t GetAddressV4() const { return IsIPv4() ? U32(0) : 0; }
    bool GetAddress(EmProto_EIPAddress& out) const { return Address(0, Width(), out); }
    // The port or LSP ID; 0 for an IPv6 flow label.
    uint16_t GetLspId() const { return GetCType() == kCTypeIPv6FlowLabel ? 0 : U16(Width() + 2); }
    uint32_t GetFlowLabel() const { return GetCType() == kCTypeIPv6FlowLabel ? U32(Width()) : 0; }
    bool GetSubGroupOriginator(EmProto_EIPAddress& out) const
    {
        return IsP2MP() && Address(Width() + 4, Width(), out);
    }
    uint16_t GetSubGroupId() const { return IsP2MP() ? U16(2 * Width() + 6) : 0; }

private:
    static constexpr uint8_t kCTypeIPv6FlowLabel = 3;
    uint32_t Width() const { return IsIPv4() ? 4 : 16; }
};

// LABEL (class 16, C-Type 1).
class LabelFields : public FieldReader {
public:
    LabelFields() = default;
    LabelFields(const FieldSource& view, const IndexRecord* record);
    uint32_t GetLabel() const { return U32(0); }
};

// LABEL_REQUEST without label range (class 19, C-Type 1).
class LabelRequestFields : public FieldReader {
public:
    LabelRequestFields() = default;
    LabelRequestFields(const FieldSource& view, const IndexRecord* record);
    uint16_t GetL3Pid() const { return U16(2); }
};

// MESSAGE_ID (class 23, C-Type 1).
class MessageIdFields : public FieldReader {
public:
    MessageIdFields() = default;
    MessageIdFields(const FieldSource& view, const IndexRecord* record);
    uint8_t GetFlags() const { return U8(0); }
    uint32_t GetEpoch() const { return U24(1); }
    uint32_t GetMessageId() const { return U32(4); }
};

// SESSION_ATTRIBUTE (class 207): C-Type 7, and C-Type 1 with the resource
// affinities ahead of the priorities.
class SessionAttributeFields : public FieldReader {
public:
    SessionAttributeFields() = default;
    SessionAttributeFields(const FieldSource& view, const IndexRecord* record);
    bool HasAffinities() const { return GetCType() == 1; }
    uint32_t GetExcludeAny() const { return HasAffinities() ? U32(0) : 0; }
    uint32_t GetIncludeAny() const { return HasAffinities() ? U32(4) : 0; }
    uint32_t GetIncludeAll() const { return HasAffinities() ? U32(8) : 0; }
    uint8_t GetSetupPriority() const { return U8(Tail()); }
    uint8_t GetHoldingPriority() const { return U8(Tail() + 1); }
    uint8_t GetFlags() const { return U8(Tail() + 2); }
    // The name, as far as its length byte and the body reach, up to a zero.
    std::string_view GetName() const;

private:
    uint32_t Tail() const { return HasAffinities() ? 12 : 0; }
};

// FAST_REROUTE (class 205, C-Type 1).
class FastRerouteFields : public FieldReader {
public:
    FastRerouteFields() = default;
    FastRerouteFields(const FieldSource& view, const IndexRecord* record);
    uint8_t GetSetupPriority() const { return U8(0); }
    uint8_t GetHoldingPriority() const { return U8(1); }
    uint8_t GetHopLimit() const { return U8(2); }
    uint8_t GetFlags() const { return U8(3); }
    uint32_t GetBandwidthBits() const { return U32(4); }
    EIEEFloat GetBandwidth() const { return EIEEFloat::FromBits(GetBandwidthBits()); }
    uint32_t GetIncludeAny() const { return U32(8); }
    uint32_t GetExcludeAny() const { return U32(12); }
    uint32_t GetIncludeAll() const { return U32(16); }
};

// EXPLICIT_ROUTE (class 20) and RECORD_ROUTE (class 21), C-Type 1: the
// sub-objects walked in place. The walk stops at a sub-object whose length
// is below its header's or runs past the body; a route the walk covers to
// its end, each sub-object of a kind the route decoder reads of its kind's
// length, is well formed. A sub-object of any type is stepped over by its
// length (the decoded route drops one of a type it does not know and reads
// on behind its header).
class RouteFields : public FieldReader {
public:
    struct Subobject {
        uint8_t type = 0;  // without the loose bit
        bool loose = false;
        uint8_t length = 0;  // the whole sub-object's, header included
        const unsigned char* bytes = nullptr;
        // Of an IPv4 prefix (type 1) of 8 bytes, else 0.
        uint32_t GetIPv4() const
        {
            return type == 1 && length == 8 ? (uint32_t{bytes[2]} << 24) | (uint32_t{bytes[3]} << 16) |
                                                  (uint32_t{bytes[4]} << 8) | bytes[5]
                                            : 0;
        }
        uint8_t GetPrefixLength() const { return type == 1 && length == 8 ? bytes[6] : 0; }
    };

    RouteFields() = default;
    RouteFields(const FieldSource& view, const IndexRecord* record);
    // Passes each sub-object to `visit` in wire order; the sub-objects walked.
    template <class Visit>
    unsigned ForEach(Visit&& visit) const
    {
        unsigned n = 0;
        const uint32_t size = GetBodyLength();
        const unsigned char* body = GetBody();
        for (uint32_t at = 0; at + 2 <= size;) {
            const uint8_t length = body[at + 1];
            if (length < 2 || length > size - at) break;
            visit(Subobject{static_cast<uint8_t>(body[at] & 0x7F), (body[at] & 0x80) != 0, length, body + at});
            ++n;
            at += length;
        }
        return n;
    }
    unsigned GetCount() const
    {
        return ForEach([](const Subobject&) {});
    }
    bool IsWellFormed() const;
};

// An IntServ or class-of-service object (SENDER_TSPEC, FLOWSPEC, ADSPEC):
// its body in place; the token bucket of a SENDER_TSPEC or Controlled-Load
// FLOWSPEC is read from its usual place. The whole object decodes on demand
// through the view (MessageView::Read).
class IntServFields : public FieldReader {
public:
    // The token bucket's five parameters as they lie on the wire.
    struct TokenBucket {
        uint32_t rateBits = 0;
        uint32_t sizeBits = 0;
        uint32_t peakBits = 0;
        uint32_t minPolicedUnit = 0;
        uint32_t maxPacketSize = 0;
        EIEEFloat GetRate() const { return EIEEFloat::FromBits(rateBits); }
        EIEEFloat GetSize() const { return EIEEFloat::FromBits(sizeBits); }
        EIEEFloat GetPeak() const { return EIEEFloat::FromBits(peakBits); }
    };

    IntServFields() = default;
    IntServFields(const FieldSource& view, const IndexRecord* record);
    // The token bucket parameter (id 127, 5 words) of the first service of
    // an IntServ body (C-Type 2) laid out as the usual single-service
    // object of 7 words; false when the body is laid out otherwise.
    bool GetTokenBucket(TokenBucket& out) const;
};

// The objects of a received Path, the first record of each class as the
// view's walk noted it. Getters bind their reader on demand.
class PathFields {
public:
    explicit PathFields(const MessageView& view) : m_view(view), m_source(view), m_records(view.GetIndex().data())
    {
        // Bound inline, the reader stays the caller's own: its getters read
        // the view's notes with nothing of it taken to be written between.
        if (!view.IsMessage() || view.GetType() != Message::kTypePath) return;
        m_found = view.GetFieldNotes().found;
        m_valid = IsValidPath(view);
    }
    // The view holds a Path its decoder would count as valid: the mandatory
    // objects, and every object of a class and C-Type a Path accepts.
    bool IsValid() const { return m_valid; }
    const MessageView& GetView() const { return m_view; }

    SessionFields GetSession() const { return {m_source, Record(kSlotSession)}; }
    HopFields GetRsvpHop() const { return {m_source, Record(kSlotHop)}; }
    TimeValuesFields GetTimeValues() const { return {m_source, Record(kSlotTimeValues)}; }
    RouteFields GetExplicitRoute() const { return {m_source, Record(kSlotExplicitRoute)}; }
    LabelRequestFields GetLabelRequest() const { return {m_source, Record(kSlotLabelRequest)}; }
    SessionAttributeFields GetSessionAttribute() const { return {m_source, Record(kSlotSessionAttribute)}; }
    MessageIdFields GetMessageId() const { return {m_source, Record(kSlotMessageId)}; }
    FastRerouteFields GetFastReroute() const { return {m_source, Record(kSlotFastReroute)}; }
    SenderFields GetSenderTemplate() const { return {m_source, Record(kSlotSenderTemplate)}; }
    IntServFields GetSenderTSpec() const { return {m_source, Record(kSlotSenderTSpec)}; }
    IntServFields GetAdSpec() const { return {m_source, Record(kSlotAdSpec)}; }
    RouteFields GetRecordRoute() const { return {m_source, Record(kSlotRecordRoute)}; }

    // The reader slots, by class; kSlotOther takes the records of no reader.
    enum Slot : uint8_t {
        kSlotSession,
        kSlotHop,
        kSlotTimeValues,
        kSlotExplicitRoute,
        kSlotLabelRequest,
        kSlotSessionAttribute,
        kSlotMessageId,
        kSlotFastReroute,
        kSlotSenderTemplate,
        kSlotSenderTSpec,
        kSlotAdSpec,
        kSlotRecordRoute,
        kSlotOther,
    };

    // The view's walk of a Path's body (Message::WalkBody), noting each
    // slot's first record and whether a Path accepts every object.
    static uint32_t WalkNoting(const unsigned char* bytes, uint32_t length, uint32_t base, ObjectIndex& index,
                               FieldNotes& notes);

private:
    // The view's Path has every object its decoder needs, and no other.
    static bool IsValidPath(const MessageView& view);
    const IndexRecord* Record(Slot slot) const
    {
        return (m_found >> slot) & 1u ? m_records + m_view.GetFieldNotes().first[slot] : nullptr;
    }

    const MessageView& m_view;
    const FieldSource m_source;
    const IndexRecord* m_records;
    // The slots the view's walk of a Path found; none of a view of another type.
    uint32_t m_found = 0;
    bool m_valid = false;
};

// The objects of a received Resv: the shared ones and its senders, grouped
// as its flow descriptor groups them (a FILTER_SPEC opens a sender, which
// takes the first LABEL and RECORD_ROUTE behind it).
class ResvFields {
public:
    struct Sender {
        SenderFields filterSpec;
        LabelFields label;
        RouteFields recordRoute;
    };

    explicit ResvFields(const MessageView& view) : m_view(view), m_source(view), m_records(view.GetIndex().data())
    {
        // Bound inline, as a Path's readers are.
        if (!view.IsMessage() || view.GetType() != Message::kTypeResv) return;
        const FieldNotes& notes = view.GetFieldNotes();
        m_found = notes.found;
        m_senderCount = notes.senderCount;
        m_valid = IsValidResv(view, static_cast<uint8_t>(GetStyle().GetOptionVector() & 0x1F));
    }
    // The view holds a Resv its decoder would count as valid.
    bool IsValid() const { return m_valid; }
    const MessageView& GetView() const { return m_view; }

    SessionFields GetSession() const { return {m_source, Record(kSlotSession)}; }
    HopFields GetRsvpHop() const { return {m_source, Record(kSlotHop)}; }
    TimeValuesFields GetTimeValues() const { return {m_source, Record(kSlotTimeValues)}; }
    StyleFields GetStyle() const { return {m_source, Record(kSlotStyle)}; }
    MessageIdFields GetMessageId() const { return {m_source, Record(kSlotMessageId)}; }
    // The first FLOWSPEC (an SE or WF descriptor's one).
    IntServFields GetFlowSpec() const { return {m_source, Record(kSlotFlowSpec)}; }
    unsigned GetSenderCount() const { return m_senderCount; }
    // The n-th sender; all readers absent past the end.
    Sender GetSender(unsigned n) const
    {
        if (n >= m_senderCount || n >= FieldNotes::kRoomSenders) return GetSenderPastRoom(n);
        const FieldNotes::Sender& records = m_view.GetFieldNotes().senders[n];
        return {{m_source, At(records.filterSpec)}, {m_source, At(records.label)}, {m_source, At(records.recordRoute)}};
    }

    // The reader slots, by class: the shared objects', then the classes a
    // sender groups, then kSlotOther for the records of no reader.
    enum Slot : uint8_t {
        kSlotSession,
        kSlotHop,
        kSlotTimeValues,
        kSlotStyle,
        kSlotMessageId,
        kSlotFlowSpec,
        kSlotOther,
        kSlotFilterSpec,
        kSlotLabel,
        kSlotRecordRoute,
    };

    // The view's walk of a Resv's body (Message::WalkBody), noting each
    // shared slot's first record, the usual senders' records (further ones
    // are grouped again when asked) and whether a Resv accepts every object.
    static uint32_t WalkNoting(const unsigned char* bytes, uint32_t length, uint32_t base, ObjectIndex& index,
                               FieldNotes& notes);

private:
    // The view's Resv of the style has every object its decoder needs, and no other.
    static bool IsValidResv(const MessageView& view, uint8_t style);
    Sender GetSenderPastRoom(unsigned n) const;
    const IndexRecord* Record(Slot slot) const
    {
        return (m_found >> slot) & 1u ? m_records + m_view.GetFieldNotes().first[slot] : nullptr;
    }
    const IndexRecord* At(uint16_t position) const
    {
        return position != FieldNotes::kNone ? m_records + position : nullptr;
    }

    const MessageView& m_view;
    const FieldSource m_source;
    const IndexRecord* m_records;
    // What the view's walk of a Resv found; nothing of a view of another type.
    uint32_t m_found = 0;
    unsigned m_senderCount = 0;
    bool m_valid = false;
};

namespace FieldKinds {

// The C-Types the object factory reads as each reader's kind, and the body
// lengths those kinds' decoders read.
inline bool IsTunnelSessionCType(uint8_t cType) { return cType == 7 || cType == 8 || cType == 13 || cType == 14; }
inline bool TunnelSessionLength(uint8_t cType, uint32_t length)
{
    switch (cType) {
    case 7:
    case 13: return length == 12;
    case 8: return length == 36;
    case 14: return length == 24;
    default: return false;
    }
}
inline bool IsSenderCType(uint8_t cType)
{
    return cType == 1 || cType == 2 || cType == 3 || cType == 7 || cType == 8 || cType == 12 || cType == 13;
}
inline bool SenderLength(uint8_t cType, uint32_t length)
{
    switch (cType) {
    case 1:
    case 7: return length == 8;
    case 2:
    case 3:
    case 8: return length == 20;
    case 12: return length == 16;
    case 13: return length == 40;
    default: return false;
    }
}

}  // namespace FieldKinds

inline SessionFields::SessionFields(const FieldSource& view, const IndexRecord* record)
{
    const bool kind = record != nullptr && FieldKinds::IsTunnelSessionCType(record->cType);
    Bind(view, record, kind, kind && FieldKinds::TunnelSessionLength(record->cType, record->length));
}

inline HopFields::HopFields(const FieldSource& view, const IndexRecord* record)
{
    const bool kind = record != nullptr && (record->cType == 1 || record->cType == 2);
    Bind(view, record, kind, kind && record->length == (record->cType == 1 ? 8u : 20u));
}

inline TimeValuesFields::TimeValuesFields(const FieldSource& view, const IndexRecord* record)
{
    const bool kind = record != nullptr && record->cType == 1;
    Bind(view, record, kind, kind && record->length == 4);
}

inline StyleFields::StyleFields(const FieldSource& view, const IndexRecord* record)
{
    const bool kind = record != nullptr && record->cType == 1;
    Bind(view, record, kind, kind && record->length == 4);
}

inline SenderFields::SenderFields(const FieldSource& view, const IndexRecord* record)
{
    const bool kind = record != nullptr && FieldKinds::IsSenderCType(record->cType);
    Bind(view, record, kind, kind && FieldKinds::SenderLength(record->cType, record->length));
}

inline LabelFields::LabelFields(const FieldSource& view, const IndexRecord* record)
{
    const bool kind = record != nullptr && record->cType == 1;
    Bind(view, record, kind, kind && record->length == 4);
}

inline LabelRequestFields::LabelRequestFields(const FieldSource& view, const IndexRecord* record)
{
    const bool kind = record != nullptr && record->cType == 1;
    Bind(view, record, kind, kind && record->length == 4);
}

inline MessageIdFields::MessageIdFields(const FieldSource& view, const IndexRecord* record)
{
    const bool kind = record != nullptr && record->cType == 1;
    Bind(view, record, kind, kind && record->length == 8);
}

inline SessionAttributeFields::SessionAttributeFields(const FieldSource& view, const IndexRecord* record)
{
    const bool kind = record != nullptr && (record->cType == 1 || record->cType == 7);
    Bind(view, record, kind, kind && record->length >= (record->cType == 1 ? 16u : 4u));
}

inline FastRerouteFields::FastRerouteFields(const FieldSource& view, const IndexRecord* record)
{
    const bool kind = record != nullptr && record->cType == 1;
    Bind(view, record, kind, kind && record->length == 20);
}

inline RouteFields::RouteFields(const FieldSource& view, const IndexRecord* record)
{
    // A route reads whatever body it has.
    const bool kind = record != nullptr && record->cType == 1;
    Bind(view, record, kind, kind);
}

inline IntServFields::IntServFields(const FieldSource& view, const IndexRecord* record)
{
    const bool kind =
        record != nullptr && (record->cType == 2 || (record->cType == 3 && record->classNum != kClassAdSpec));
    Bind(view, record, kind, kind);
}

inline bool SenderFields::IsIPv4() const
{
    return GetCType() == 1 || GetCType() == 7 || GetCType() == 12;
}

inline bool SenderFields::IsP2MP() const
{
    return GetCType() == 12 || GetCType() == 13;
}

}  // namespace ERSVP
