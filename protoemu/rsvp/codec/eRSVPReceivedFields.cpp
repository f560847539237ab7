#include "eRSVPReceivedFields.h"

#include <array>
#include <cstring>

#include "eRSVPCodecSupport.h"
#include "eRSVPIntServ.h"
#include "eRSVPPathMessages.h"
#include "eRSVPResvMessages.h"
#include "eRSVPRoute.h"

namespace ERSVP {

namespace {

// IntServ layout of the usual single-service object (RFC 2210): the
// message header word, the service header word, then the parameter header
// of the token bucket and its five words.
constexpr uint32_t kIntServTokenBucketHeader = 8;
constexpr uint32_t kIntServTokenBucketBody = kIntServTokenBucketHeader + 4 + 20;

}  // namespace

std::string_view SessionAttributeFields::GetName() const
{
    const uint32_t start = Tail() + 4;
    const uint32_t size = GetBodyLength();
    if (size <= start) return {};
    const uint32_t room = size - start;
    const uint32_t length = U8(Tail() + 3);
    const uint32_t n = length < room ? length : room;
    const auto* name = reinterpret_cast<const char*>(GetBody() + start);
    const void* zero = n != 0 ? std::memchr(name, 0, n) : nullptr;
    return {name, zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - name) : n};
}

bool RouteFields::IsWellFormed() const
{
    // The walk covers the body, and each sub-object of a kind the route
    // decoder reads has that kind's length: the decoder keeps one of
    // another length with its body refused and reads on behind its header,
    // where the walk steps over it whole.
    uint32_t covered = 0;
    bool lengths = true;
    ForEach([&covered, &lengths](const Subobject& sub) {
        covered += sub.length;
        switch (sub.type) {
        case RouteSubobject::kTypeIPv4Prefix: lengths = lengths && sub.length == 8; break;
        case RouteSubobject::kTypeIPv6Prefix: lengths = lengths && sub.length == 20; break;
        case RouteSubobject::kTypeLabel: lengths = lengths && sub.length == 8; break;
        case RouteSubobject::kTypeAS: lengths = lengths && sub.length == 4; break;
        default: break;
        }
    });
    return lengths && covered == GetBodyLength();
}

bool IntServFields::GetTokenBucket(TokenBucket& out) const
{
    if (GetCType() != 2 || GetBodyLength() != kIntServTokenBucketBody) return false;
    // Version 0, 7 words behind the header; one service of 6 words; the
    // token bucket parameter of 5 words.
    if ((U8(0) >> 4) != 0 || U16(2) != EIntServ::kTokenBucketObjectWords || U16(6) != 6) return false;
    if (U8(8) != EIntServ::kParamTokenBucketTSpec || U16(10) != 5) return false;
    constexpr uint32_t at = kIntServTokenBucketHeader + 4;
    out.rateBits = U32(at);
    out.sizeBits = U32(at + 4);
    out.peakBits = U32(at + 8);
    out.minPolicedUnit = U32(at + 12);
    out.maxPacketSize = U32(at + 16);
    return true;
}

namespace {

// What one walk of a received message's index asks of each class number:
// the C-Types the message kind accepts (Wire::AcceptedClasses as one row:
// a class the kind does not know is refused below 128 and passed over
// from 128 on), and the reader slot its records go to.
struct FieldClassRow {
    uint64_t cTypes = 0;  // bit n: C-Type n accepted
    bool anyCType = false;
    uint8_t slot = 0;
    bool Accepts(uint8_t cType) const
    {
        return anyCType | (cType < 64 && ((cTypes >> (cType & 63)) & 1u) != 0);
    }
};
using FieldClassRows = std::array<FieldClassRow, 256>;

FieldClassRows MakeRows(const Wire::AcceptedClasses& accepted, const std::array<uint8_t, 256>& slots)
{
    FieldClassRows rows{};
    for (unsigned c = 0; c < 256; ++c) {
        FieldClassRow& row = rows[c];
        row.slot = slots[c];
        if (accepted.known[c]) {
            row.cTypes = accepted.cTypes[c].bits;
            row.anyCType = accepted.cTypes[c].any;
        } else {
            row.anyCType = c >= 128;
        }
    }
    return rows;
}

// The reader slot of each class number.
constexpr std::array<uint8_t, 256> MakePathSlots()
{
    std::array<uint8_t, 256> slots{};
    slots.fill(PathFields::kSlotOther);
    slots[kClassSession] = PathFields::kSlotSession;
    slots[kClassRsvpHop] = PathFields::kSlotHop;
    slots[kClassTimeValues] = PathFields::kSlotTimeValues;
    slots[kClassExplicitRoute] = PathFields::kSlotExplicitRoute;
    slots[kClassLabelRequest] = PathFields::kSlotLabelRequest;
    slots[kClassSessionAttribute] = PathFields::kSlotSessionAttribute;
    slots[kClassMessageId] = PathFields::kSlotMessageId;
    slots[kClassFastReroute] = PathFields::kSlotFastReroute;
    slots[kClassSenderTemplate] = PathFields::kSlotSenderTemplate;
    slots[kClassSenderTSpec] = PathFields::kSlotSenderTSpec;
    slots[kClassAdSpec] = PathFields::kSlotAdSpec;
    slots[kClassRecordRoute] = PathFields::kSlotRecordRoute;
    return slots;
}
// Made from the Path's constant table before any message is read.
const FieldClassRows kPathRows = MakeRows(Wire::PathClasses(), MakePathSlots());

}  // namespace

PathFields::PathFields(const MessageView& view) : m_view(view)
{
    if (!view.IsMessage() || view.GetType() != Message::kTypePath) return;
    // One walk, from the last record to the first: each class's first
    // record is the one written last into its slot, and whether a Path
    // accepts every object (Path::IndexIsValid) comes in the same walk.
    const ObjectIndex& index = view.GetIndex();
    const IndexRecord* const first = index.begin();
    bool accepted = true;
    uint32_t found = 0;
    for (const IndexRecord* record = index.end(); record != first;) {
        --record;
        const FieldClassRow& row = kPathRows[record->classNum];
        accepted &= row.Accepts(record->cType);
        m_records[row.slot] = record;
        found |= uint32_t{1} << row.slot;
    }
    m_found = found & ~(uint32_t{1} << kSlotOther);
    m_valid = accepted && Path::IndexHasMandatory(index);
}

namespace {

constexpr std::array<uint8_t, 256> MakeResvSlots()
{
    std::array<uint8_t, 256> slots{};
    slots.fill(ResvFields::kSlotOther);
    slots[kClassSession] = ResvFields::kSlotSession;
    slots[kClassRsvpHop] = ResvFields::kSlotHop;
    slots[kClassTimeValues] = ResvFields::kSlotTimeValues;
    slots[kClassStyle] = ResvFields::kSlotStyle;
    slots[kClassMessageId] = ResvFields::kSlotMessageId;
    slots[kClassFlowSpec] = ResvFields::kSlotFlowSpec;
    slots[kClassFilterSpec] = ResvFields::kSlotFilterSpec;
    slots[kClassLabel] = ResvFields::kSlotLabel;
    slots[kClassRecordRoute] = ResvFields::kSlotRecordRoute;
    return slots;
}
const FieldClassRows kResvRows = MakeRows(Wire::ResvClasses(), MakeResvSlots());

// The first record of a slot stays.
inline void KeepFirst(const IndexRecord*& slot, const IndexRecord& record)
{
    slot = slot != nullptr ? slot : &record;
}

}  // namespace

ResvFields::ResvFields(const MessageView& view) : m_view(view)
{
    if (!view.IsMessage() || view.GetType() != Message::kTypeResv) return;
    bool accepted = true;
    // The sender the FILTER_SPEC seen last opened; before the first one,
    // and past the room, what no sender takes.
    SenderRecords none{nullptr, nullptr, nullptr};
    SenderRecords* current = &none;
    for (const IndexRecord& record : view.GetIndex()) {
        const FieldClassRow& row = kResvRows[record.classNum];
        accepted &= row.Accepts(record.cType);
        switch (row.slot) {
        case kSlotFilterSpec:
            current = m_senderCount < kRoomSenders ? &m_senders[m_senderCount] : &none;
            *current = {&record, nullptr, nullptr};
            ++m_senderCount;
            break;
        case kSlotLabel: KeepFirst(current->label, record); break;
        case kSlotRecordRoute: KeepFirst(current->recordRoute, record); break;
        default: KeepFirst(m_records[row.slot], record); break;
        }
    }
    m_records[kSlotOther] = nullptr;
    const StyleFields style = GetStyle();
    m_valid = accepted && Resv::IndexHasMandatory(view.GetIndex(), static_cast<uint8_t>(style.GetOptionVector() & 0x1F));
}

ResvFields::Sender ResvFields::GetSenderPastRoom(unsigned n) const
{
    if (n >= m_senderCount) return {};
    // Past the room: the n-th FILTER_SPEC and what follows it, grouped again.
    SenderRecords records{nullptr, nullptr, nullptr};
    unsigned seen = 0;
    for (const IndexRecord& record : m_view.GetIndex()) {
        if (record.classNum == kClassFilterSpec) {
            if (records.filterSpec != nullptr) break;
            if (seen++ == n) records.filterSpec = &record;
        } else if (records.filterSpec != nullptr) {
            if (record.classNum == kClassLabel && records.label == nullptr) records.label = &record;
            if (record.classNum == kClassRecordRoute && records.recordRoute == nullptr) records.recordRoute = &record;
        }
    }
    return {{m_view, records.filterSpec}, {m_view, records.label}, {m_view, records.recordRoute}};
}

}  // namespace ERSVP
