#include "eRSVPReceivedFields.h"

#include <array>
#include <cstring>
#include <memory>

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

// What the walk of a received message asks of each class number and
// C-Type, by the object header's word of them (class << 8 | C-Type): the
// reader slot its records go to, and kRefused when the message kind does
// not accept an object of them (Wire::AcceptedClasses: a class the kind
// does not know is refused below 128 and passed over from 128 on).
struct FieldClassRows {
    static constexpr uint8_t kRefused = 0x80;
    uint8_t entry[65536];
};

std::unique_ptr<FieldClassRows> MakeRows(const Wire::AcceptedClasses& accepted, const std::array<uint8_t, 256>& slots)
{
    auto rows = std::make_unique<FieldClassRows>();
    for (unsigned c = 0; c < 256; ++c) {
        for (unsigned t = 0; t < 256; ++t) {
            const bool refused = Wire::Refuses(accepted, static_cast<uint8_t>(c), static_cast<uint8_t>(t));
            rows->entry[c << 8 | t] = static_cast<uint8_t>(slots[c] | (refused ? FieldClassRows::kRefused : 0));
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
// Made from the Path's constant table by the first walk of a Path, which
// may come before this file's globals are made.
const FieldClassRows& PathRows()
{
    static const std::unique_ptr<FieldClassRows> rows = MakeRows(Wire::PathClasses(), MakePathSlots());
    return *rows;
}

}  // namespace

uint32_t PathFields::WalkNoting(const unsigned char* bytes, uint32_t length, uint32_t base, ObjectIndex& index,
                              FieldNotes& notes)
{
    // Each class's first record goes into its slot as it is indexed, and
    // whether a Path accepts every object (Path::IndexIsValid) comes in the
    // same walk.
    const FieldClassRows& rows = PathRows();
    uint32_t refused = 0;
    uint32_t found = 0;
    const uint32_t walked =
        Wire::WalkObjects(bytes, length, base, index, [&](uint16_t classAndCType, std::size_t position) {
            const uint8_t entry = rows.entry[classAndCType];
            refused |= entry;
            const uint8_t slot = entry & 0x1F;
            const uint32_t bit = uint32_t{1} << slot;
            if ((found & bit) == 0) [[likely]] {
                notes.first[slot] = static_cast<uint16_t>(position);
                found |= bit;
            }
        });
    notes.found = found & ~(uint32_t{1} << kSlotOther);
    notes.accepted = (refused & FieldClassRows::kRefused) == 0;
    return walked;
}

bool PathFields::IsValidPath(const MessageView& view)
{
    return view.GetFieldNotes().accepted && Path::IndexHasMandatory(view.GetIndex());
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
const FieldClassRows& ResvRows()
{
    static const std::unique_ptr<FieldClassRows> rows = MakeRows(Wire::ResvClasses(), MakeResvSlots());
    return *rows;
}

}  // namespace

uint32_t ResvFields::WalkNoting(const unsigned char* bytes, uint32_t length, uint32_t base, ObjectIndex& index,
                              FieldNotes& notes)
{
    const FieldClassRows& rows = ResvRows();
    uint32_t refused = 0;
    uint32_t found = 0;
    uint32_t senders = 0;
    // The sender the FILTER_SPEC seen last opened; before the first one,
    // and past the room, what no sender takes.
    FieldNotes::Sender none{FieldNotes::kNone, FieldNotes::kNone, FieldNotes::kNone};
    FieldNotes::Sender* current = &none;
    const uint32_t walked =
        Wire::WalkObjects(bytes, length, base, index, [&](uint16_t classAndCType, std::size_t position) {
            const uint8_t entry = rows.entry[classAndCType];
            refused |= entry;
            const uint8_t slot = entry & 0x1F;
            const auto at = static_cast<uint16_t>(position);
            switch (slot) {
            case kSlotFilterSpec:
                current = senders < FieldNotes::kRoomSenders ? &notes.senders[senders] : &none;
                *current = {at, FieldNotes::kNone, FieldNotes::kNone};
                ++senders;
                break;
            case kSlotLabel:
                if (current->label == FieldNotes::kNone) current->label = at;
                break;
            case kSlotRecordRoute:
                if (current->recordRoute == FieldNotes::kNone) current->recordRoute = at;
                break;
            default: {
                const uint32_t bit = uint32_t{1} << slot;
                if ((found & bit) == 0) {
                    notes.first[slot] = at;
                    found |= bit;
                }
                break;
            }
            }
        });
    notes.found = found & ~(uint32_t{1} << kSlotOther);
    notes.accepted = (refused & FieldClassRows::kRefused) == 0;
    notes.senderCount = senders;
    return walked;
}

bool ResvFields::IsValidResv(const MessageView& view, uint8_t style)
{
    return view.GetFieldNotes().accepted && Resv::IndexHasMandatory(view.GetIndex(), style);
}

ResvFields::Sender ResvFields::GetSenderPastRoom(unsigned n) const
{
    if (n >= m_senderCount) return {};
    // Past the room: the n-th FILTER_SPEC and what follows it, grouped again.
    struct {
        const IndexRecord* filterSpec;
        const IndexRecord* label;
        const IndexRecord* recordRoute;
    } records{nullptr, nullptr, nullptr};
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
