/*
 * Describes a range of RSVP-TE destinations and turns an LSP index into the address, tunnel ID,
 * port and protocol ID of that LSP. Addresses change slowest; within an address the tunnel IDs
 * run, or the ports with the protocol IDs innermost, and the getters share PerAddress so that
 * their answers belong together. One row table drives copying, the archive and the numbered edits.
 * The sender ranges are changed through methods that adjust m_senderLspTotal in the same step, so
 * code that changes the list directly must do so too.
 */
#include "eRSVPConfigDestinationRange.h"

#include <algorithm>

#include "eRSVPConfigRows.h"
#include "eRSVPConfigLists.h"
#include "eRSVPConfigNeighborPair.h"
#include "eRSVPConfigRanges.h"

namespace {

using ERSVPConfigRanges::AddressAt;
using ERSVPConfigRanges::Span;

// The versions the three older words are read as: above the numbered
// ones, each carrying the blocks its word had (the last block always, the
// one before it from 0x23220001, the one before that from 0x23220002).
enum DestinationOlderWord : unsigned {
    // The values must stay above 13, the upper bound of the rows that none of the older words
    // carried, and must rise from the newest word to the oldest, since a row's upper bound cuts
    // off everything older than the word that brought it in.
    kReadAs2 = 14,  // 0x23220002
    kReadAs1 = 15,  // 0x23220001
    kReadAs0 = 16,  // 0x23220000
};

// Condition of the port and protocol rows. It looks at the session type of the object at hand, so
// the sessionType row has to stay ahead of the rows that use it.
bool CarriesPorts(const ERSVPConfigDestinationRange& r)
{
    return r.GetSessionType() == ERSVPConfigDestinationRange::kSessionIPv4;
}

// The tunnel ID counterpart of CarriesPorts. No session type meets both conditions, and a type
// outside the three named ones meets neither.
bool CarriesTunnelIds(const ERSVPConfigDestinationRange& r)
{
    return r.GetSessionType() == ERSVPConfigDestinationRange::kSessionP2P ||
           r.GetSessionType() == ERSVPConfigDestinationRange::kSessionP2MP;
}

// Upper limit applied by SetDutHop, the bit length of an IPv4 address.
constexpr uint32_t kMaxDutHopPrefixLength = 32;
// Labels 4 to 15 are reserved (RFC 3032, section 2.1).
constexpr uint32_t kFirstReservedLabel = 4;
constexpr uint32_t kLastReservedLabel = 15;

}  // namespace

// The three lists are bound to this object as they are built. A new range starts with one default
// tail traffic end point, so its list is not empty.
ERSVPConfigDestinationRange::ERSVPConfigDestinationRange()
    : m_senderRanges(this), m_leafRanges(this), m_tailEndPoints(this)
{
    m_tailEndPoints.AddCopy(ERSVPConfigTailTrafficEndPoint());
}

// The lists are bound to the new object, not to the other one, and the rows then bring over the
// contents. No default end point is added here, as the end points come from the other range. The
// parent is a Kept row and does not come along.
ERSVPConfigDestinationRange::ERSVPConfigDestinationRange(const ERSVPConfigDestinationRange& other)
    : EditedRows(other), m_senderRanges(this), m_leafRanges(this), m_tailEndPoints(this)
{
    Fields().Assign(*this, other);
}

ERSVPConfigDestinationRange::~ERSVPConfigDestinationRange() = default;

const EmProto_eHal::ConfigFields<ERSVPConfigDestinationRange>& ERSVPConfigDestinationRange::Fields()
{
    using R = ERSVPConfigDestinationRange;
    using F = EmProto_eHal::ConfigRows<R>;
    using EmProto_eHal::EditSelection;
    using EmProto_eHal::FieldIterator;
    // Pairs each older version word with the number its rows are chosen by. For example 0x23220001
    // is read as 15: rows that end at 13 or 14 are passed over, while those that end at 15 or have
    // no upper bound are read.
    static constexpr EmProto_eHal::ConfigLegacyWord kOlder[] = {
        {kVersionLegacy2, kReadAs2}, {kVersionLegacy1, kReadAs1}, {kVersionLegacy, kReadAs0}};
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "ERSVPConfigDestination::SerializeIn",
        .version = kVersion,
        .legacy = kOlder,
    };
    // Each version put its block in front of the older ones.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept(),
        F::Member<&R::m_v12Value>("v12Value").Archived(12, 13),
        F::Member<&R::m_v11Byte>("v11Byte").Archived(11, 13),
        F::Member<&R::m_v11Flag>("v11Flag").Archived(11, 13),
        F::Member<&R::m_v11Value>("v11Value").Archived(11, 13),
        F::Member<&R::m_v11FlagA>("v11FlagA").Archived(11, 13),
        F::Member<&R::m_v11FlagB>("v11FlagB").Archived(11, 13),
        F::Member<&R::m_v10Value>("v10Value").Archived(10, 13),
        F::Member<&R::m_v9Value>("v9Value").Archived(9, 13),
        F::Member<&R::m_v8Text>("v8Text").Archived(8, 13),
        F::Member<&R::m_v8FlagA>("v8FlagA").Archived(8, 13),
        F::Member<&R::m_v8FlagB>("v8FlagB").Archived(8, 13),
        ERSVPConfigRows::ComponentPart<R>().Archived(7, 13),
        F::Member<&R::m_announceToOam>("announceToOam").Archived(6, 13).Edit(39),
        F::Member<&R::m_tailEndPoints>("tailEndPoints").Archived(5, 13),
        F::Member<&R::m_p2mpRouteOptions>("p2mpRouteOptions").Archived(4, 13),
        F::Member<&R::m_leafRanges>("leafRanges").Archived(3, 13),
        F::Member<&R::m_resvErrObjects>("resvErrObjects").Archived(2, 13).Edit(35),
        F::Member<&R::m_resvObjects>("resvObjects").Archived(2, 13).Edit(32),
        F::Member<&R::m_resvTearObjects>("resvTearObjects").Archived(2, 13).Edit(33),
        F::Member<&R::m_pathErrObjects>("pathErrObjects").Archived(2, 13).Edit(34),
        F::Member<&R::m_interfaceIds>("interfaceIds").Archived(1, 13).Edit(31),
        F::Member<&R::m_resvRroFromPath>("resvRroFromPath").Archived(1, kReadAs2).Edit(30),
        F::Member<&R::m_styleFromReservation>("styleFromReservation").Archived(1, kReadAs1).Edit(4),
        F::Member<&R::m_fixedLabel>("fixedLabel").Setter<&R::SetFixedLabel>().Archived(1, kReadAs1).Edit(16),
        F::Member<&R::m_useFixedLabel>("useFixedLabel").Archived(1, kReadAs1).Edit(15),
        F::Member<&R::m_localId>("localId").Archived(1),
        // Edit 2 takes the type alone; 36 also moves the addresses.
        F::Member<&R::m_sessionType>("sessionType").Archived(1).Edit(2),
        F::Member<&R::m_sessionType>("sessionType").Setter<&R::SetSessionType>().EditOnly().Edit(36),
        F::Member<&R::m_tailAddresses>("tailAddresses").Archived(1).Edit(6),
        F::Member<&R::m_firstDestinationPort>("firstDestinationPort").Archived(1).When(CarriesPorts).Edit(7),
        F::Member<&R::m_lastDestinationPort>("lastDestinationPort").Archived(1).When(CarriesPorts).Edit(8),
        F::Member<&R::m_firstProtocolId>("firstProtocolId").Archived(1).When(CarriesPorts).Edit(9),
        F::Member<&R::m_lastProtocolId>("lastProtocolId").Archived(1).When(CarriesPorts).Edit(10),
        F::Member<&R::m_firstTunnelId>("firstTunnelId")
            .Setter<&R::SetFirstTunnelId>()
            .Archived(1)
            .When(CarriesTunnelIds)
            .Edit(11),
        F::Member<&R::m_lastTunnelId>("lastTunnelId").Archived(1).When(CarriesTunnelIds).Edit(12),
        F::Member<&R::m_eroItems>("eroItems").Archived(1),
        F::Member<&R::m_rroItems>("rroItems").Archived(1),
        F::Member<&R::m_sendEro>("sendEro").Archived(1).Edit(21),
        F::Member<&R::m_dutHopMode>("dutHopMode").Archived(1),
        F::Member<&R::m_dutHopPrefixLength>("dutHopPrefixLength").Archived(1),
        F::Member<&R::m_sendRro>("sendRro").Archived(1).Edit(26),
        F::Member<&R::m_role>("role").Archived(1).Edit(3),
        F::Member<&R::m_reservationStyle>("reservationStyle").Archived(1).Edit(5),
        F::Member<&R::m_auxValue>("auxValue").Archived(1).Edit(14),
        F::Member<&R::m_refreshInterval>("refreshInterval").Archived(1).Edit(17),
        F::Member<&R::m_timeoutMultiplier>("timeoutMultiplier").Archived(1).Edit(18),
        F::Member<&R::m_senderRanges>("senderRanges").Archived(1),
        F::Member<&R::m_senderLspTotal>("senderLspTotal").Archived(1),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        F::Member<&R::m_requestResvConf>("requestResvConf").Archived(1).Edit(29),
        // A copy starts with the default flap settings, an assignment keeps
        // its own.
        F::Member<&R::m_flapSettings>("flapSettings").NotCopied().Edit(19),
        F::Member<&R::m_oamText>("oamText"),
        F::Member<&R::m_oamValue>("oamValue"),
        F::View<&R::GetTunnelIdCount, &R::SetTunnelIdCount>("tunnelIdCount").Edit(13),
        F::Hook("clearEroItems", nullptr).Edit(20).OnEdit(ERSVPConfigRows::ClearItems<R, &R::ClearEroItems>),
        F::Hook("addEroItem", nullptr)
            .Edit(22)
            .OnEdit(ERSVPConfigRows::AppendItem<R, ERSVPConfigEROItem, &R::AddEroItem>),
        F::Hook("setEroItem", nullptr)
            .Edit(23)
            .OnEdit(ERSVPConfigRows::ReplaceItem<R, ERSVPConfigEROItem, &R::SetEroItem>),
        // The mode and the prefix length, read as a signed token.
        F::Hook("dutHop", nullptr)
            .Edit(24)
            .OnEdit([](EditSelection<R> selection, FieldIterator, FieldIterator, EmProto_EArchive& ar) {
                // Both values are read once, before the loop, so that every selected object gets
                // the same pair and the archive moves on by the same amount whatever the size of
                // the selection. The mode comes first.
                const int32_t mode = ar.GetSigned();
                // A negative length turns into a very large unsigned one, so -1 ends up as 32 once
                // SetDutHop has capped it.
                const auto prefixLength = static_cast<uint32_t>(ar.GetSigned());
                for (R* r : selection) r->SetDutHop(mode, prefixLength);
                return true;
            }),
        F::Hook("clearRroItems", nullptr).Edit(25).OnEdit(ERSVPConfigRows::ClearItems<R, &R::ClearRroItems>),
        F::Hook("addRroItem", nullptr)
            .Edit(27)
            .OnEdit(ERSVPConfigRows::AppendItem<R, ERSVPConfigRROItem, &R::AddRroItem>),
        F::Hook("setRroItem", nullptr)
            .Edit(28)
            .OnEdit(ERSVPConfigRows::ReplaceItem<R, ERSVPConfigRROItem, &R::SetRroItem>),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void ERSVPConfigDestinationRange::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    // Null leaves the present parent in place, while a component of another type clears it,
    // because the cast then gives null. GetComponentId follows this pointer later, so the parent
    // must live as long as it is set here.
    if (parent != nullptr) m_parent = dynamic_cast<const ERSVPConfigNeighborPair*>(parent);
}

void ERSVPConfigDestinationRange::GetComponentId(EmProto_EComponentId& path) const
{
    // The path is rebuilt from the outside in: first the parent's part, then the local ID. Without
    // a parent it consists of the local ID alone.
    path.Clear();
    if (m_parent != nullptr) m_parent->GetComponentId(path);
    path.Append(m_localId);
}

// --- LSP indexing --------------------------------------------------------------------------

int64_t ERSVPConfigDestinationRange::PerAddress() const
{
    // The number of LSPs that share one address, which is the divisor of the index getters. A span
    // of 2 ports and one of 3 protocol IDs give 6. Types without a span of their own give 1, so
    // there the index is the address position.
    switch (m_sessionType) {
    case kSessionIPv4:
        return Span(m_firstDestinationPort, m_lastDestinationPort) * Span(m_firstProtocolId, m_lastProtocolId);
    case kSessionP2P:
    case kSessionP2MP: return Span(m_firstTunnelId, m_lastTunnelId);
    default: return 1;
    }
}

// The product is formed in 64 bits and capped only at the end. Three usable addresses with 4
// tunnel IDs each make 12 LSPs in a P2P range.
int32_t ERSVPConfigDestinationRange::GetLSPCount() const
{
    // A P2MP range signals one P2MP ID, whatever its address count.
    const int64_t addresses = m_sessionType == kSessionP2MP ? 1 : ERSVPConfigRanges::UsableCount(m_tailAddresses);
    // An egress range counts addresses only, so the three addresses with 4 tunnel IDs make 3 here.
    // The index getters have to make the same distinction.
    if (m_role == kRoleEgress) return ERSVPConfigRanges::CapCount(addresses);
    return ERSVPConfigRanges::CapCount(addresses * PerAddress());
}

// Inverts the count: the index divided by the LSPs per address is the address position. With 4
// tunnel IDs per address, index 9 of a P2P range is at position 2. A bad index returns false and
// leaves the output alone.
bool ERSVPConfigDestinationRange::GetDestinationAddress(int32_t index, EmProto_EIPAddress& out) const
{
    if (!HasIndex(index)) return false;
    const auto i = static_cast<uint32_t>(index);
    // This start value already fits egress ranges and types without spans, where each address
    // stands for one LSP.
    uint32_t position = i;
    if (m_sessionType == kSessionP2MP) {
        // All LSPs of a P2MP range share the first address and differ in their tunnel ID.
        position = 0;
    } else if (m_role != kRoleEgress && (m_sessionType == kSessionIPv4 || m_sessionType == kSessionP2P)) {
        position = i / static_cast<uint32_t>(PerAddress());
    }
    out = AddressAt(m_tailAddresses, position);
    return true;
}

bool ERSVPConfigDestinationRange::GetTunnelId(int32_t index, uint16_t& out) const
{
    // Egress ranges answer 0 before the index is looked at, so true says nothing about the index
    // here, unlike in the other getters.
    if (m_role == kRoleEgress) {
        out = 0;
        return true;
    }
    if (!HasIndex(index)) return false;
    out = m_firstTunnelId;
    if (m_sessionType == kSessionP2P || m_sessionType == kSessionP2MP) {
        // The remainder of the division in GetDestinationAddress: with 4 tunnel IDs, index 9 gives
        // the first ID plus 1. For P2MP the same formula runs through the tunnel IDs of the single
        // address.
        out = static_cast<uint16_t>(m_firstTunnelId + static_cast<uint32_t>(index) % PerAddress());
    }
    return true;
}

// Ports step once per full run of protocol IDs. Egress ranges and other session types report the
// first port for each valid index.
bool ERSVPConfigDestinationRange::GetDestinationPort(int32_t index, uint16_t& out) const
{
    if (!HasIndex(index)) return false;
    out = m_firstDestinationPort;
    if (m_role != kRoleEgress && m_sessionType == kSessionIPv4) {
        const auto protocols = static_cast<uint32_t>(Span(m_firstProtocolId, m_lastProtocolId));
        // With 2 ports and 3 protocol IDs an address has 6 LSPs, so index 10 is number 4 within
        // its address, and 4 / 3 selects the second port.
        const uint32_t withinAddress = static_cast<uint32_t>(index) % static_cast<uint32_t>(PerAddress());
        out = static_cast<uint16_t>(m_firstDestinationPort + withinAddress / protocols);
    }
    return true;
}

bool ERSVPConfigDestinationRange::GetProtocolId(int32_t index, uint8_t& out) const
{
    if (!HasIndex(index)) return false;
    out = m_firstProtocolId;
    if (m_role != kRoleEgress && m_sessionType == kSessionIPv4) {
        const auto protocols = static_cast<uint32_t>(Span(m_firstProtocolId, m_lastProtocolId));
        // No reduction to the address is needed first, because the LSPs per address are a multiple
        // of the protocol count. Index 10 with 3 protocol IDs gives the first ID plus 1, the same
        // as number 4 within the address.
        out = static_cast<uint8_t>(m_firstProtocolId + static_cast<uint32_t>(index) % protocols);
    }
    return true;
}

// Walks the sender ranges in list order and turns the index into one relative to the range found.
// With ranges of 3 and 5 LSPs, index 4 returns the second range and leaves 1 in index. If null is
// returned for an index past the end, index has been lowered by the sum of all counts, so callers
// should not use it further.
const ERSVPConfigSenderRange* ERSVPConfigDestinationRange::FindSenderRangeForLsp(int32_t& index) const
{
    if (index < 0) return nullptr;
    for (auto it = m_senderRanges.Begin(); it != m_senderRanges.End(); ++it) {
        const ERSVPConfigSenderRange* range = m_senderRanges.GetItem(it);
        const int32_t count = SenderCountOf(range);
        if (index < count) return range;
        index -= count;
    }
    return nullptr;
}

// --- settings with rules ----------------------------------------------------------------------

void ERSVPConfigDestinationRange::SetSessionType(int32_t type)
{
    // Setting the same type again must not reset the start address, so it ends here.
    if (type == m_sessionType) return;
    m_sessionType = type;
    EmProto_EIPAddress start;
    // A change of type discards the old start address, and P2MP starts at 1 rather than 0. Only
    // the start is set; the other address settings are not touched here.
    start.FromString(type == kSessionP2MP ? "0.0.0.1" : "0.0.0.0");
    m_tailAddresses.SetStart(start);
}

void ERSVPConfigDestinationRange::SetFirstTunnelId(uint16_t id)
{
    // The new last ID is worked out from the old first and last IDs, so it has to be set before
    // the first ID is overwritten.
    m_lastTunnelId = ERSVPConfigRanges::MovedLast(m_firstTunnelId, m_lastTunnelId, id);
    m_firstTunnelId = id;
}

void ERSVPConfigDestinationRange::SetTunnelIdCount(uint16_t count)
{
    // The count is not stored: the first ID stays, the last one follows from the count, and
    // GetTunnelIdCount derives the count again from both.
    m_lastTunnelId = ERSVPConfigRanges::LastOfCount(m_firstTunnelId, count);
}

int32_t ERSVPConfigDestinationRange::GetTunnelIdCount() const
{
    return static_cast<int32_t>(Span(m_firstTunnelId, m_lastTunnelId));
}

void ERSVPConfigDestinationRange::SetDutHop(int32_t mode, uint32_t prefixLength)
{
    m_dutHopMode = mode;
    // The minimum is taken while the value is still unsigned, so the cast to a signed number
    // cannot overflow.
    m_dutHopPrefixLength = static_cast<int32_t>(std::min(prefixLength, kMaxDutHopPrefixLength));
}

void ERSVPConfigDestinationRange::SetFixedLabel(uint32_t label)
{
    // Labels above the maximum are cut to it, and 4 to 15 become 0. Labels 0 to 3 pass unchanged:
    // 3 stays 3, 7 becomes 0 and 16 stays 16.
    if (label > kMaxLabel) {
        m_fixedLabel = kMaxLabel;
    } else if (label >= kFirstReservedLabel && label <= kLastReservedLabel) {
        m_fixedLabel = 0;
    } else {
        m_fixedLabel = label;
    }
}

bool ERSVPConfigDestinationRange::GetP2mpRouteOption(unsigned bit) const
{
    // The bound is tested before the shift, since shifting by the width of the type or more is
    // undefined. Unknown bits read as off.
    return bit <= kP2mpResvSrro && (m_p2mpRouteOptions & (1u << bit)) != 0;
}

void ERSVPConfigDestinationRange::SetP2mpRouteOption(unsigned bit, bool on)
{
    // Unknown bits are ignored, so no bit beyond the known options can get into the archived byte.
    if (bit > kP2mpResvSrro) return;
    const auto mask = static_cast<uint8_t>(1u << bit);
    // The operators work on int, hence the cast back to a byte. Options of 5 with bit 0 turned off
    // become 4.
    m_p2mpRouteOptions = static_cast<uint8_t>(on ? m_p2mpRouteOptions | mask : m_p2mpRouteOptions & ~mask);
}

// --- item vectors ---------------------------------------------------------------------------------

namespace {

// Shared by the ERO and RRO getters. Valid positions run from 0 to the size less one; otherwise
// the result is false and the output keeps its value.
template <class Items, class Item>
bool CopyItemAt(const Items& items, int32_t position, Item& out)
{
    if (position < 0 || static_cast<size_t>(position) >= items.size()) return false;
    out = items[static_cast<size_t>(position)];
    return true;
}

// Replaces an existing item only. The position just past the end is refused, so this cannot be
// used to append.
template <class Items, class Item>
bool ReplaceItemAt(Items& items, int32_t position, const Item& item)
{
    if (position < 0 || static_cast<size_t>(position) >= items.size()) return false;
    items[static_cast<size_t>(position)] = item;
    return true;
}

// Items behind the removed one move down by one position, so a caller that removes several should
// go from the back to the front.
template <class Items>
bool RemoveItemAt(Items& items, int32_t position)
{
    if (position < 0 || static_cast<size_t>(position) >= items.size()) return false;
    items.erase(items.begin() + position);
    return true;
}

}  // namespace

bool ERSVPConfigDestinationRange::GetEroItem(int32_t position, ERSVPConfigEROItem& out) const
{
    return CopyItemAt(m_eroItems, position, out);
}
bool ERSVPConfigDestinationRange::SetEroItem(int32_t position, const ERSVPConfigEROItem& item)
{
    return ReplaceItemAt(m_eroItems, position, item);
}
bool ERSVPConfigDestinationRange::RemoveEroItem(int32_t position) { return RemoveItemAt(m_eroItems, position); }
bool ERSVPConfigDestinationRange::GetRroItem(int32_t position, ERSVPConfigRROItem& out) const
{
    return CopyItemAt(m_rroItems, position, out);
}
bool ERSVPConfigDestinationRange::SetRroItem(int32_t position, const ERSVPConfigRROItem& item)
{
    return ReplaceItemAt(m_rroItems, position, item);
}
bool ERSVPConfigDestinationRange::RemoveRroItem(int32_t position) { return RemoveItemAt(m_rroItems, position); }

// --- head ranges --------------------------------------------------------------------------------

void ERSVPConfigDestinationRange::ClearSenderRanges()
{
    // The total is reset together with the list, as the methods below only add or subtract
    // differences and would carry an old value on.
    m_senderRanges.Clear();
    m_senderLspTotal = 0;
}

uint32_t ERSVPConfigDestinationRange::AddSenderRange(const ERSVPConfigSenderRange& range)
{
    // An ID of 0 means that nothing was added, and then the total stays. Otherwise the LSPs are
    // counted on the stored copy, not on the argument.
    const uint32_t id = ERSVPConfigLists::AddCopy(m_senderRanges, range);
    if (id != 0) m_senderLspTotal += SenderCountOf(m_senderRanges.GetByID(id));
    return id;
}

bool ERSVPConfigDestinationRange::CopySenderRangeAt(unsigned position, ERSVPConfigSenderRange& out) const
{
    return ERSVPConfigLists::CopyAt(m_senderRanges, position, out);
}

unsigned ERSVPConfigDestinationRange::GetSenderRangePosition(uint32_t id) const
{
    return ERSVPConfigLists::PositionOf(m_senderRanges, id);
}

bool ERSVPConfigDestinationRange::ReplaceSenderRangeAt(unsigned position, const ERSVPConfigSenderRange& range)
{
    // The position is turned into the item's ID, so that the total is adjusted in one place,
    // ReplaceSenderRange.
    const ERSVPConfigSenderRange* old = ERSVPConfigLists::ItemAt(m_senderRanges, position);
    if (old == nullptr) return false;
    return ReplaceSenderRange(old->GetLocalId(), range);
}

bool ERSVPConfigDestinationRange::ReplaceSenderRange(uint32_t id, const ERSVPConfigSenderRange& range)
{
    // The old count must be taken before ModifyByID overwrites the item. With a total of 10,
    // replacing a range of 3 LSPs by one of 5 gives 10 + 5 - 3 = 12.
    const int32_t before = SenderCountOf(m_senderRanges.GetByID(id));
    if (!m_senderRanges.ModifyByID(id, range)) return false;
    m_senderLspTotal += SenderCountOf(m_senderRanges.GetByID(id)) - before;
    return true;
}

bool ERSVPConfigDestinationRange::ReplaceOrAddSenderRange(uint32_t id, const ERSVPConfigSenderRange& range)
{
    // A replacement has already adjusted the total by the difference. An added range had no
    // earlier share, so its full count is added below.
    if (ReplaceSenderRange(id, range)) return true;
    // The new range gets the ID the caller asked for. False is returned only if it could be
    // neither replaced nor added, and the total is then unchanged.
    if (m_senderRanges.AddCopyWithID(id, range) == m_senderRanges.End()) return false;
    m_senderLspTotal += SenderCountOf(m_senderRanges.GetByID(id));
    return true;
}

bool ERSVPConfigDestinationRange::EraseSenderRange(uint32_t id)
{
    // Counted first, because the item is gone after the erase; subtracted only once the erase has
    // succeeded.
    const int32_t count = SenderCountOf(m_senderRanges.GetByID(id));
    if (!m_senderRanges.EraseByID(id)) return false;
    m_senderLspTotal -= count;
    return true;
}

// --- field edits -----------------------------------------------------------------------------------
