#include "eRSVPConfigDestinationRange.h"

#include <algorithm>

#include "eArchive.h"
#include "eRSVPConfigEdits.h"
#include "eRSVPConfigLists.h"
#include "eRSVPConfigNeighborPair.h"
#include "eRSVPConfigRanges.h"

namespace {

using ERSVPConfigRanges::AddressAt;
using ERSVPConfigRanges::Span;

// The first version word of each block of a tail range's archive; the
// three older word families carry only the last blocks.
enum DestinationRangeBlock : unsigned {
    kDestV12 = 12,
    kDestV11 = 11,
    kDestV10 = 10,
    kDestV9 = 9,
    kDestV8 = 8,
    kDestComponentPart = 7,
    kDestAnnounceToOam = 6,
    kDestTailEndPoints = 5,
    kDestP2mpRouteOptions = 4,
    kDestLeafRanges = 3,
    kDestCustomObjects = 2,
    kDestInterfaceIds = 1,
};

constexpr uint32_t kMaxDutHopPrefixLength = 32;
// Labels 4 to 15 are reserved (RFC 3032, section 2.1).
constexpr uint32_t kFirstReservedLabel = 4;
constexpr uint32_t kLastReservedLabel = 15;

}  // namespace

ERSVPConfigDestinationRange::ERSVPConfigDestinationRange()
    : m_senderRanges(this), m_leafRanges(this), m_tailEndPoints(this)
{
    m_tailEndPoints.AddCopy(ERSVPConfigTailTrafficEndPoint());
}

ERSVPConfigDestinationRange::ERSVPConfigDestinationRange(const ERSVPConfigDestinationRange& other)
    : ConfigComponent2(other),
      m_senderRanges(other.m_senderRanges, this),
      m_leafRanges(other.m_leafRanges, this),
      m_tailEndPoints(other.m_tailEndPoints, this)
{
    AssignFields(other);
}

ERSVPConfigDestinationRange& ERSVPConfigDestinationRange::operator=(const ERSVPConfigDestinationRange& other)
{
    if (this != &other) {
        ConfigComponent2::operator=(other);
        m_senderRanges = other.m_senderRanges;
        m_leafRanges = other.m_leafRanges;
        m_tailEndPoints = other.m_tailEndPoints;
        AssignFields(other);
    }
    return *this;
}

ERSVPConfigDestinationRange::~ERSVPConfigDestinationRange() = default;

void ERSVPConfigDestinationRange::AssignFields(const ERSVPConfigDestinationRange& o)
{
    m_localId = o.m_localId;
    m_sessionType = o.m_sessionType;
    m_role = o.m_role;
    m_reservationStyle = o.m_reservationStyle;
    m_styleFromReservation = o.m_styleFromReservation;
    m_tailAddresses = o.m_tailAddresses;
    m_eroItems = o.m_eroItems;
    m_dutHopMode = o.m_dutHopMode;
    m_dutHopPrefixLength = o.m_dutHopPrefixLength;
    m_rroItems = o.m_rroItems;
    m_auxValue = o.m_auxValue;
    m_refreshInterval = o.m_refreshInterval;
    m_senderLspTotal = o.m_senderLspTotal;
    m_fixedLabel = o.m_fixedLabel;
    m_interfaceIds = o.m_interfaceIds;
    m_resvObjects = o.m_resvObjects;
    m_resvTearObjects = o.m_resvTearObjects;
    m_pathErrObjects = o.m_pathErrObjects;
    m_resvErrObjects = o.m_resvErrObjects;
    m_firstDestinationPort = o.m_firstDestinationPort;
    m_lastDestinationPort = o.m_lastDestinationPort;
    m_firstTunnelId = o.m_firstTunnelId;
    m_lastTunnelId = o.m_lastTunnelId;
    m_timeoutMultiplier = o.m_timeoutMultiplier;
    m_firstProtocolId = o.m_firstProtocolId;
    m_lastProtocolId = o.m_lastProtocolId;
    m_sendEro = o.m_sendEro;
    m_sendRro = o.m_sendRro;
    m_resvRroFromPath = o.m_resvRroFromPath;
    m_requestResvConf = o.m_requestResvConf;
    m_enabled = o.m_enabled;
    m_useFixedLabel = o.m_useFixedLabel;
    m_p2mpRouteOptions = o.m_p2mpRouteOptions;
    m_announceToOam = o.m_announceToOam;
    m_v9Value = o.m_v9Value;
    m_v8Text = o.m_v8Text;
    m_v8FlagA = o.m_v8FlagA;
    m_v8FlagB = o.m_v8FlagB;
    m_v10Value = o.m_v10Value;
    m_v11Byte = o.m_v11Byte;
    m_v11Flag = o.m_v11Flag;
    m_v12Value = o.m_v12Value;
    m_v11Value = o.m_v11Value;
    m_v11FlagA = o.m_v11FlagA;
    m_v11FlagB = o.m_v11FlagB;
    m_oamText = o.m_oamText;
    m_oamValue = o.m_oamValue;
}

void ERSVPConfigDestinationRange::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    if (parent != nullptr) m_parent = dynamic_cast<const ERSVPConfigNeighborPair*>(parent);
}

void ERSVPConfigDestinationRange::GetComponentId(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_parent != nullptr) m_parent->GetComponentId(path);
    path.Append(m_localId);
}

// --- LSP indexing --------------------------------------------------------------------------

int64_t ERSVPConfigDestinationRange::PerAddress() const
{
    switch (m_sessionType) {
    case kSessionIPv4:
        return Span(m_firstDestinationPort, m_lastDestinationPort) * Span(m_firstProtocolId, m_lastProtocolId);
    case kSessionP2P:
    case kSessionP2MP: return Span(m_firstTunnelId, m_lastTunnelId);
    default: return 1;
    }
}

int32_t ERSVPConfigDestinationRange::GetLSPCount() const
{
    // A P2MP range signals one P2MP ID, whatever its address count.
    const int64_t addresses = m_sessionType == kSessionP2MP ? 1 : ERSVPConfigRanges::UsableCount(m_tailAddresses);
    if (m_role == kRoleEgress) return ERSVPConfigRanges::CapCount(addresses);
    return ERSVPConfigRanges::CapCount(addresses * PerAddress());
}

bool ERSVPConfigDestinationRange::GetDestinationAddress(int32_t index, EmProto_EIPAddress& out) const
{
    if (!HasIndex(index)) return false;
    const auto i = static_cast<uint32_t>(index);
    uint32_t position = i;
    if (m_sessionType == kSessionP2MP) {
        position = 0;
    } else if (m_role != kRoleEgress && (m_sessionType == kSessionIPv4 || m_sessionType == kSessionP2P)) {
        position = i / static_cast<uint32_t>(PerAddress());
    }
    out = AddressAt(m_tailAddresses, position);
    return true;
}

bool ERSVPConfigDestinationRange::GetTunnelId(int32_t index, uint16_t& out) const
{
    if (m_role == kRoleEgress) {
        out = 0;
        return true;
    }
    if (!HasIndex(index)) return false;
    out = m_firstTunnelId;
    if (m_sessionType == kSessionP2P || m_sessionType == kSessionP2MP) {
        out = static_cast<uint16_t>(m_firstTunnelId + static_cast<uint32_t>(index) % PerAddress());
    }
    return true;
}

bool ERSVPConfigDestinationRange::GetDestinationPort(int32_t index, uint16_t& out) const
{
    if (!HasIndex(index)) return false;
    out = m_firstDestinationPort;
    if (m_role != kRoleEgress && m_sessionType == kSessionIPv4) {
        const auto protocols = static_cast<uint32_t>(Span(m_firstProtocolId, m_lastProtocolId));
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
        out = static_cast<uint8_t>(m_firstProtocolId + static_cast<uint32_t>(index) % protocols);
    }
    return true;
}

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
    if (type == m_sessionType) return;
    m_sessionType = type;
    EmProto_EIPAddress start;
    start.FromString(type == kSessionP2MP ? "0.0.0.1" : "0.0.0.0");
    m_tailAddresses.SetStart(start);
}

void ERSVPConfigDestinationRange::SetFirstTunnelId(uint16_t id)
{
    m_lastTunnelId = ERSVPConfigRanges::MovedLast(m_firstTunnelId, m_lastTunnelId, id);
    m_firstTunnelId = id;
}

void ERSVPConfigDestinationRange::SetTunnelIdCount(uint16_t count)
{
    m_lastTunnelId = ERSVPConfigRanges::LastOfCount(m_firstTunnelId, count);
}

int32_t ERSVPConfigDestinationRange::GetTunnelIdCount() const
{
    return static_cast<int32_t>(Span(m_firstTunnelId, m_lastTunnelId));
}

void ERSVPConfigDestinationRange::SetDutHop(int32_t mode, uint32_t prefixLength)
{
    m_dutHopMode = mode;
    m_dutHopPrefixLength = static_cast<int32_t>(std::min(prefixLength, kMaxDutHopPrefixLength));
}

void ERSVPConfigDestinationRange::SetFixedLabel(uint32_t label)
{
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
    return bit <= kP2mpResvSrro && (m_p2mpRouteOptions & (1u << bit)) != 0;
}

void ERSVPConfigDestinationRange::SetP2mpRouteOption(unsigned bit, bool on)
{
    if (bit > kP2mpResvSrro) return;
    const auto mask = static_cast<uint8_t>(1u << bit);
    m_p2mpRouteOptions = static_cast<uint8_t>(on ? m_p2mpRouteOptions | mask : m_p2mpRouteOptions & ~mask);
}

// --- item vectors ---------------------------------------------------------------------------------

namespace {

template <class Items, class Item>
bool CopyItemAt(const Items& items, int32_t position, Item& out)
{
    if (position < 0 || static_cast<size_t>(position) >= items.size()) return false;
    out = items[static_cast<size_t>(position)];
    return true;
}

template <class Items, class Item>
bool ReplaceItemAt(Items& items, int32_t position, const Item& item)
{
    if (position < 0 || static_cast<size_t>(position) >= items.size()) return false;
    items[static_cast<size_t>(position)] = item;
    return true;
}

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
    m_senderRanges.Clear();
    m_senderLspTotal = 0;
}

uint32_t ERSVPConfigDestinationRange::AddSenderRange(const ERSVPConfigSenderRange& range)
{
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
    const ERSVPConfigSenderRange* old = ERSVPConfigLists::ItemAt(m_senderRanges, position);
    if (old == nullptr) return false;
    return ReplaceSenderRange(old->GetLocalId(), range);
}

bool ERSVPConfigDestinationRange::ReplaceSenderRange(uint32_t id, const ERSVPConfigSenderRange& range)
{
    const int32_t before = SenderCountOf(m_senderRanges.GetByID(id));
    if (!m_senderRanges.ModifyByID(id, range)) return false;
    m_senderLspTotal += SenderCountOf(m_senderRanges.GetByID(id)) - before;
    return true;
}

bool ERSVPConfigDestinationRange::ReplaceOrAddSenderRange(uint32_t id, const ERSVPConfigSenderRange& range)
{
    if (ReplaceSenderRange(id, range)) return true;
    if (m_senderRanges.AddCopyWithID(id, range) == m_senderRanges.End()) return false;
    m_senderLspTotal += SenderCountOf(m_senderRanges.GetByID(id));
    return true;
}

bool ERSVPConfigDestinationRange::EraseSenderRange(uint32_t id)
{
    const int32_t count = SenderCountOf(m_senderRanges.GetByID(id));
    if (!m_senderRanges.EraseByID(id)) return false;
    m_senderLspTotal -= count;
    return true;
}

// --- archive -----------------------------------------------------------------------------------------

void ERSVPConfigDestinationRange::SerializeOut(EmProto_EArchive& ar) const
{
    ar.PutSigned(kVersion);
    ar << m_v12Value;
    ar << m_v11Byte << m_v11Flag << m_v11Value << m_v11FlagA << m_v11FlagB;
    ar << m_v10Value;
    ar << m_v9Value;
    ar << m_v8Text << m_v8FlagA << m_v8FlagB;
    ConfigComponent2::SerializeOut(ar);
    ar << m_announceToOam;
    m_tailEndPoints.SerializeOut(ar);
    ar << m_p2mpRouteOptions;
    m_leafRanges.SerializeOut(ar);
    ar << m_resvErrObjects << m_resvObjects << m_resvTearObjects << m_pathErrObjects;
    ar << m_interfaceIds;
    ar << m_resvRroFromPath;
    ar.PutSigned(m_styleFromReservation);
    ar << m_fixedLabel << m_useFixedLabel;
    ar << m_localId;
    ar.PutSigned(m_sessionType);
    m_tailAddresses.SerializeOut(ar);
    if (m_sessionType == kSessionIPv4) {
        ar << m_firstDestinationPort << m_lastDestinationPort << m_firstProtocolId << m_lastProtocolId;
    } else if (m_sessionType == kSessionP2P || m_sessionType == kSessionP2MP) {
        ar << m_firstTunnelId << m_lastTunnelId;
    }
    ar << m_eroItems << m_rroItems << m_sendEro;
    ar.PutSigned(m_dutHopMode);
    ar.PutSigned(m_dutHopPrefixLength);
    ar << m_sendRro;
    ar.PutSigned(m_role);
    ar.PutSigned(m_reservationStyle);
    ar << m_auxValue << m_refreshInterval << m_timeoutMultiplier;
    m_senderRanges.SerializeOut(ar);
    ar.PutSigned(m_senderLspTotal);
    ar << m_enabled << m_requestResvConf;
}

void ERSVPConfigDestinationRange::SerializeIn(EmProto_EArchive& ar)
{
    const unsigned version = ar.GetUnsigned();
    const bool numbered = version >= 1 && version <= static_cast<unsigned>(kVersion);
    if (!numbered && version != kVersionLegacy && version != kVersionLegacy1 && version != kVersionLegacy2) {
        EMPROTO_SERIALIZE_ERROR("ERSVPConfigDestination::SerializeIn");
    }
    const unsigned reach = numbered ? version : 0;
    if (reach >= kDestV12) ar >> m_v12Value;
    if (reach >= kDestV11) ar >> m_v11Byte >> m_v11Flag >> m_v11Value >> m_v11FlagA >> m_v11FlagB;
    if (reach >= kDestV10) ar >> m_v10Value;
    if (reach >= kDestV9) ar >> m_v9Value;
    if (reach >= kDestV8) ar >> m_v8Text >> m_v8FlagA >> m_v8FlagB;
    if (reach >= kDestComponentPart) ConfigComponent2::SerializeIn(ar);
    if (reach >= kDestAnnounceToOam) ar >> m_announceToOam;
    if (reach >= kDestTailEndPoints) m_tailEndPoints.SerializeIn(ar);
    if (reach >= kDestP2mpRouteOptions) ar >> m_p2mpRouteOptions;
    if (reach >= kDestLeafRanges) m_leafRanges.SerializeIn(ar);
    if (reach >= kDestCustomObjects) ar >> m_resvErrObjects >> m_resvObjects >> m_resvTearObjects >> m_pathErrObjects;
    if (reach >= kDestInterfaceIds) ar >> m_interfaceIds;
    if (numbered || version == kVersionLegacy2) ar >> m_resvRroFromPath;
    if (numbered || version == kVersionLegacy2 || version == kVersionLegacy1) {
        m_styleFromReservation = ar.GetSigned();
        ar >> m_fixedLabel >> m_useFixedLabel;
    }
    ar >> m_localId;
    m_sessionType = ar.GetSigned();
    m_tailAddresses.SerializeIn(ar);
    if (m_sessionType == kSessionIPv4) {
        ar >> m_firstDestinationPort >> m_lastDestinationPort >> m_firstProtocolId >> m_lastProtocolId;
    } else if (m_sessionType == kSessionP2P || m_sessionType == kSessionP2MP) {
        ar >> m_firstTunnelId >> m_lastTunnelId;
    }
    ar >> m_eroItems >> m_rroItems >> m_sendEro;
    m_dutHopMode = ar.GetSigned();
    m_dutHopPrefixLength = ar.GetSigned();
    ar >> m_sendRro;
    m_role = ar.GetSigned();
    m_reservationStyle = ar.GetSigned();
    ar >> m_auxValue >> m_refreshInterval >> m_timeoutMultiplier;
    m_senderRanges.SerializeIn(ar);
    m_senderLspTotal = ar.GetSigned();
    ar >> m_enabled >> m_requestResvConf;
}

// --- field edits -----------------------------------------------------------------------------------

bool ERSVPConfigDestinationRange::ProcessEdit(const std::vector<ERSVPConfigDestinationRange*>& ranges,
                                              const std::vector<uint32_t>& fields, EmProto_EArchive& ar)
{
    using ERSVPConfigEdits::ForEach;
    using Range = ERSVPConfigDestinationRange;
    if (fields.empty()) return false;
    auto edit = [&](auto value, auto set) {
        ar >> value;
        return ForEach(ranges, [&](Range& r) { (r.*set)(value); });
    };
    // The item at a position replaced, where the range has one there.
    auto replaceItem = [&](auto item, auto set) {
        const int32_t position = ar.GetSigned();
        ar >> item;
        bool replaced = false;
        ForEach(ranges, [&](Range& r) { replaced = (r.*set)(position, item) || replaced; });
        return replaced;
    };
    // The object lists: applied whenever the list was read.
    auto editObjects = [&](auto set) {
        ERSVP::ConfigCustomTLVList objects;
        ar >> objects;
        ForEach(ranges, [&](Range& r) { (r.*set)(objects); });
        return true;
    };
    switch (fields.front()) {
    case 2: {
        // The type alone: unlike SetSessionType, the addresses stay.
        const int32_t type = ar.GetSigned();
        return ForEach(ranges, [&](Range& r) { r.m_sessionType = type; });
    }
    case 3: return edit(int32_t{0}, &Range::SetRole);
    case 4: return edit(int32_t{0}, &Range::SetStyleFromReservation);
    case 5: return edit(int32_t{0}, &Range::SetReservationStyle);
    case 6: return edit(EmProto_EIPAddressRange(), &Range::SetTailAddresses);
    case 7: return edit(uint16_t{0}, &Range::SetFirstDestinationPort);
    case 8: return edit(uint16_t{0}, &Range::SetLastDestinationPort);
    case 9: return edit(uint8_t{0}, &Range::SetFirstProtocolId);
    case 10: return edit(uint8_t{0}, &Range::SetLastProtocolId);
    case 11: return edit(uint16_t{0}, &Range::SetFirstTunnelId);
    case 12: return edit(uint16_t{0}, &Range::SetLastTunnelId);
    case 13: return edit(uint16_t{0}, &Range::SetTunnelIdCount);
    case 14: return edit(uint32_t{0}, &Range::SetAuxValue);
    case 15: return edit(false, &Range::SetUseFixedLabel);
    case 16: return edit(uint32_t{0}, &Range::SetFixedLabel);
    case 17: return edit(uint32_t{0}, &Range::SetRefreshInterval);
    case 18: return edit(uint16_t{0}, &Range::SetTimeoutMultiplier);
    case 19: return edit(EmProto_EFlapInfo(), &Range::SetFlapSettings);
    case 20: return ForEach(ranges, [](Range& r) { r.ClearEroItems(); });
    case 21: return edit(false, &Range::SetSendEro);
    case 22: return edit(ERSVPConfigEROItem(), &Range::AddEroItem);
    case 23: return replaceItem(ERSVPConfigEROItem(), &Range::SetEroItem);
    case 24: {
        const int32_t mode = ar.GetSigned();
        const auto prefixLength = static_cast<uint32_t>(ar.GetSigned());
        return ForEach(ranges, [&](Range& r) { r.SetDutHop(mode, prefixLength); });
    }
    case 25: return ForEach(ranges, [](Range& r) { r.ClearRroItems(); });
    case 26: return edit(false, &Range::SetSendRro);
    case 27: return edit(ERSVPConfigRROItem(), &Range::AddRroItem);
    case 28: return replaceItem(ERSVPConfigRROItem(), &Range::SetRroItem);
    case 29: return edit(false, &Range::SetRequestResvConf);
    case 30: return edit(false, &Range::SetResvRroFromPath);
    case 31: return edit(std::vector<uint32_t>(), &Range::SetInterfaceIds);
    case 32: return editObjects(&Range::SetResvObjects);
    case 33: return editObjects(&Range::SetResvTearObjects);
    case 34: return editObjects(&Range::SetPathErrObjects);
    case 35: return editObjects(&Range::SetResvErrObjects);
    case 36: return edit(int32_t{0}, &Range::SetSessionType);
    case 39: return edit(false, &Range::SetAnnounceToOam);
    default: return false;
    }
}
