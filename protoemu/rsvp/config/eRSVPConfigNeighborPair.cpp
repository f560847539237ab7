#include "eRSVPConfigNeighborPair.h"

#include <algorithm>

#include "eArchive.h"
#include "eInterfaceTable.h"
#include "ePort.h"
#include "eProtocolServer.h"
#include "eRSVPConfigEdits.h"
#include "eRSVPConfigLists.h"
#include "eRSVPServer.h"

namespace {

// The first version word of each group of a pair's archive; every word
// reads the common fields after the groups it reaches.
enum NeighborPairGroup : unsigned {
    kPairInterfaceItem = 13,
    kPairInterfaceDescription = 12,
    kPairComponentPart = 11,
    kPairBfd = 10,
    kPairLabelHistory = 9,
    kPairRestartDuration = 8,
    kPairRestartTimes = 7,
    kPairGracefulRestartFlags = 6,
    kPairOption19 = 5,
    kPairRefreshReduction = 4,
    kPairHelloCustomTLVs = 3,
    kPairOption15 = 2,
    kPairInterfaceHandle = 1,
};

// Holds the interface-table lock of the port's protocol server while the
// pair knows its port.
class PairInterfaceLock {
public:
    explicit PairInterfaceLock(EPort* port)
        : m_lock(port != nullptr ? &port->GetProtocolServer().GetInterfaceTableLock() : nullptr)
    {
        if (m_lock != nullptr) m_lock->Lock();
    }
    ~PairInterfaceLock()
    {
        if (m_lock != nullptr) m_lock->Unlock();
    }
    PairInterfaceLock(const PairInterfaceLock&) = delete;
    PairInterfaceLock& operator=(const PairInterfaceLock&) = delete;

private:
    EmProto_ELock* m_lock;
};

uint32_t AtLeast(uint32_t value, uint32_t floor) { return value < floor ? floor : value; }

}  // namespace

ERSVPConfigNeighborPair::ERSVPConfigNeighborPair() : m_tailRanges(this) {}

ERSVPConfigNeighborPair::ERSVPConfigNeighborPair(const ERSVPConfigNeighborPair& other)
    : ConfigComponent2(other), m_tailRanges(this)
{
    *this = other;
}

ERSVPConfigNeighborPair::~ERSVPConfigNeighborPair() = default;

ERSVPConfigNeighborPair& ERSVPConfigNeighborPair::operator=(const ERSVPConfigNeighborPair& o)
{
    if (this == &o) return *this;
    ConfigComponent2::operator=(o);
    m_localId = o.m_localId;
    o.GetOurAddress(m_ourAddress);
    m_neighborAddress = o.m_neighborAddress;
    m_port = o.m_port;
    m_portContext = o.m_portContext;
    statisticsOn = o.statisticsOn;
    m_option4 = o.m_option4;
    m_option5Address = o.m_option5Address;
    m_option5Value = o.m_option5Value;
    m_option6 = o.m_option6;
    m_helloInterval = o.m_helloInterval;
    m_helloEnabled = o.m_helloEnabled;
    m_helloTimeoutMultiplier = o.m_helloTimeoutMultiplier;
    m_labelRangeStart = o.m_labelRangeStart;
    m_labelRangeEnd = o.m_labelRangeEnd;
    m_flapSettings = o.m_flapSettings;
    m_tailRanges = o.m_tailRanges;
    m_enabled = o.m_enabled;
    m_interfaceHandle = o.m_interfaceHandle;
    m_interfaceDescription = o.m_interfaceDescription;
    m_learnPeerRRCapable = o.m_learnPeerRRCapable;
    m_option15 = o.m_option15;
    m_helloCustomTLVs = o.m_helloCustomTLVs;
    m_refreshReductionEnabled = o.m_refreshReductionEnabled;
    m_summaryRefreshInterval = o.m_summaryRefreshInterval;
    m_option19 = o.m_option19;
    m_gracefulRestartFlags = o.m_gracefulRestartFlags;
    m_restartDuration = o.m_restartDuration;
    m_restartTime = o.m_restartTime;
    m_recoveryTime = o.m_recoveryTime;
    m_restartStartDelay = o.m_restartStartDelay;
    m_restartCycleInterval = o.m_restartCycleInterval;
    m_restartCycleCount = o.m_restartCycleCount;
    m_keepLabelHistory = o.m_keepLabelHistory;
    m_bfdEnabled = o.m_bfdEnabled;
    m_interfaceItem = o.m_interfaceItem;
    return *this;
}

// --- identity and tree ---------------------------------------------------------------------

void ERSVPConfigNeighborPair::GetComponentId(EmProto_EComponentId& path) const
{
    path.Clear();
    path.Append(m_localId);
}

void ERSVPConfigNeighborPair::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    if (parent != nullptr) m_parent = dynamic_cast<const ERSVPServer*>(parent);
}

std::shared_ptr<ERSVPConfigNeighborPair::HooksHolder> ERSVPConfigNeighborPair::GetParentHooks() const
{
    return m_parent != nullptr ? m_parent->GetHooks() : nullptr;
}

std::string ERSVPConfigNeighborPair::GetName() const
{
    return m_ourAddress.ToString() + "-" + m_neighborAddress.ToString();
}

bool ERSVPConfigNeighborPair::IsEqual(const ERSVPConfigNeighborPair& o) const
{
    // The pair's own interface item compares without the resolved handle it
    // carries as its owner reference.
    EmProto_EInterfaceItem otherItem(o.m_interfaceItem);
    otherItem.SetId(m_interfaceItem.GetId());
    EmProto_EIPAddress ours;
    EmProto_EIPAddress theirs;
    GetOurAddress(ours);
    o.GetOurAddress(theirs);
    return ours == theirs && m_neighborAddress == o.m_neighborAddress && m_option4 == o.m_option4 &&
           m_option5Address == o.m_option5Address && m_option5Value == o.m_option5Value && m_option6 == o.m_option6 &&
           m_labelRangeStart == o.m_labelRangeStart && m_labelRangeEnd == o.m_labelRangeEnd &&
           m_flapSettings == o.m_flapSettings && m_enabled == o.m_enabled &&
           m_learnPeerRRCapable == o.m_learnPeerRRCapable && m_option15 == o.m_option15 &&
           m_helloInterval == o.m_helloInterval && m_helloTimeoutMultiplier == o.m_helloTimeoutMultiplier &&
           m_summaryRefreshInterval == o.m_summaryRefreshInterval && m_option19 == o.m_option19 &&
           m_gracefulRestartFlags == o.m_gracefulRestartFlags && m_restartDuration == o.m_restartDuration &&
           m_restartTime == o.m_restartTime && m_recoveryTime == o.m_recoveryTime &&
           m_restartStartDelay == o.m_restartStartDelay && m_restartCycleInterval == o.m_restartCycleInterval &&
           m_restartCycleCount == o.m_restartCycleCount && m_keepLabelHistory == o.m_keepLabelHistory &&
           m_bfdEnabled == o.m_bfdEnabled && m_helloCustomTLVs == o.m_helloCustomTLVs &&
           m_interfaceDescription == o.m_interfaceDescription && m_interfaceItem == otherItem;
}

// --- tail ranges ----------------------------------------------------------------------------

uint32_t ERSVPConfigNeighborPair::AddTailRange(const ERSVPConfigDestinationRange& range)
{
    return ERSVPConfigLists::AddCopy(m_tailRanges, range);
}

bool ERSVPConfigNeighborPair::CopyTailRange(uint32_t id, ERSVPConfigDestinationRange& out) const
{
    const ERSVPConfigDestinationRange* range = m_tailRanges.GetByID(id);
    if (range == nullptr) return false;
    out = *range;
    return true;
}

// --- addresses and interface -------------------------------------------------------------------

const EmProto_EInterfaceTable* ERSVPConfigNeighborPair::Table() const
{
    return m_parent != nullptr ? m_parent->GetInterfaceTable() : nullptr;
}

const EmProto_EInterfaceItem* ERSVPConfigNeighborPair::FindInterfaceByHandleLocked() const
{
    const EmProto_EInterfaceTable* table = Table();
    return table != nullptr ? table->GetInterface(m_interfaceHandle) : nullptr;
}

const EmProto_EInterfaceItem* ERSVPConfigNeighborPair::FindInterfaceByHandle() const
{
    PairInterfaceLock lock(m_port);
    return FindInterfaceByHandleLocked();
}

void ERSVPConfigNeighborPair::OurAddressLocked(EmProto_EIPAddress& out) const
{
    out = m_ourAddress;
    if (!m_ourAddress.IsUnset()) return;
    if (const EmProto_EInterfaceItem* item = FindInterfaceByHandleLocked()) out = item->GetIPv4Item().GetAddress();
}

void ERSVPConfigNeighborPair::GetOurAddress(EmProto_EIPAddress& out) const
{
    if (!m_ourAddress.IsUnset()) {
        out = m_ourAddress;
        return;
    }
    PairInterfaceLock lock(m_port);
    OurAddressLocked(out);
}

void ERSVPConfigNeighborPair::ResolveOurAddress(EmProto_EIPAddress& out)
{
    if (!m_ourAddress.IsUnset()) {
        out = m_ourAddress;
        return;
    }
    uint32_t handle = 0;
    {
        PairInterfaceLock lock(m_port);
        OurAddressLocked(out);
        handle = HandleOfAddressLocked(out);
    }
    // Observers are told with the lock released: they may look up again.
    SetInterfaceHandle(handle);
    m_ourAddress = out;
}

uint32_t ERSVPConfigNeighborPair::HandleOfAddressLocked(const EmProto_EIPAddress& address) const
{
    const EmProto_EInterfaceTable* table = Table();
    // An unset address names no interface: an interface without an address
    // of its own would otherwise match it.
    const EmProto_EInterfaceItem* item =
        table != nullptr && !address.IsUnset() ? table->FindInterfaceByAddress(address) : nullptr;
    return item != nullptr ? item->GetOwnerReference() : 0;
}

void ERSVPConfigNeighborPair::SetOurAddress(const EmProto_EIPAddress& address)
{
    uint32_t handle = 0;
    {
        PairInterfaceLock lock(m_port);
        handle = HandleOfAddressLocked(address);
    }
    SetInterfaceHandle(handle);
    m_ourAddress = address;
}

const EmProto_EInterfaceItem* ERSVPConfigNeighborPair::GetInterface()
{
    if (m_port != nullptr && m_port->IsCPFMode()) return &m_interfaceItem;
    const EmProto_EInterfaceTable* table = Table();
    if (table == nullptr) return nullptr;
    PairInterfaceLock lock(m_port);
    const EmProto_EInterfaceItem* item = m_interfaceHandle != 0 ? table->GetInterface(m_interfaceHandle) : nullptr;
    if (item == nullptr) {
        EmProto_EIPAddress address;
        OurAddressLocked(address);
        if (address.IsUnset()) return nullptr;
        item = table->FindInterfaceByAddress(address);
        if (item == nullptr) return nullptr;
        // Kept without telling the observers: a lookup, not a change.
        m_interfaceHandle = item->GetOwnerReference();
    }
    if (item->IsLinkLayerKind()) return item;
    // A routed or GRE interface: the interface it is connected via.
    const EmProto_EComponentId& via = item->GetRoutedIds();
    const auto& interfaces = table->GetInterfaces();
    for (auto it = interfaces.Begin(); it != interfaces.End(); ++it) {
        const EmProto_EInterfaceItem* candidate = interfaces.GetItem(it);
        if (candidate == nullptr) continue;
        EmProto_EComponentId path;
        candidate->GetComponentId(path);
        if (path == via) return candidate;
    }
    return nullptr;
}

void ERSVPConfigNeighborPair::SetInterfaceHandle(uint32_t handle)
{
    if (const auto hooks = GetParentHooks()) {
        hooks->Notify([&](ERSVPServerHooks& h) { h.OnPairInterfaceHandle(*this, handle); });
    }
    m_interfaceHandle = handle;
    m_interfaceItem.SetId(handle);
}

void ERSVPConfigNeighborPair::SetInterfaceDescription(const std::string& text)
{
    m_interfaceDescription = text;
    m_interfaceItem.SetDescription(text);
}

// --- settings with rules -------------------------------------------------------------------------

void ERSVPConfigNeighborPair::SetEnabled(bool enabled)
{
    if (const auto hooks = GetParentHooks()) {
        hooks->Notify([&](ERSVPServerHooks& h) { h.OnPairEnabled(*this, enabled); });
    }
    m_enabled = enabled;
}

void ERSVPConfigNeighborPair::SetLabelRangeStart(uint32_t label) { m_labelRangeStart = std::min(label, kMaxLabel); }
void ERSVPConfigNeighborPair::SetLabelRangeEnd(uint32_t label) { m_labelRangeEnd = std::min(label, kMaxLabel); }

void ERSVPConfigNeighborPair::SetHelperMode(bool on)
{
    m_gracefulRestartFlags = static_cast<uint8_t>(on ? m_gracefulRestartFlags | kHelperMode
                                                     : m_gracefulRestartFlags & ~kHelperMode);
}

void ERSVPConfigNeighborPair::SetRestartingMode(bool on)
{
    m_gracefulRestartFlags = static_cast<uint8_t>(on ? m_gracefulRestartFlags | kRestartingMode
                                                     : m_gracefulRestartFlags & ~kRestartingMode);
}

void ERSVPConfigNeighborPair::SetRestartDuration(uint32_t ms) { m_restartDuration = AtLeast(ms, kMinRestartInterval); }
void ERSVPConfigNeighborPair::SetRestartTime(uint32_t ms) { m_restartTime = AtLeast(ms, kMinRestartTime); }
void ERSVPConfigNeighborPair::SetRestartStartDelay(uint32_t ms)
{
    m_restartStartDelay = AtLeast(ms, kMinRestartInterval);
}
void ERSVPConfigNeighborPair::SetRestartCycleInterval(uint32_t ms)
{
    m_restartCycleInterval = AtLeast(ms, kMinRestartInterval);
}

// --- archive ---------------------------------------------------------------------------------------

void ERSVPConfigNeighborPair::SerializeOut(EmProto_EArchive& ar) const
{
    ar.PutSigned(kVersion);
    m_interfaceItem.SerializeOut(ar);
    ar << m_interfaceDescription;
    ConfigComponent2::SerializeOut(ar);
    ar << m_bfdEnabled << m_keepLabelHistory;
    ar << m_restartDuration << m_restartTime << m_recoveryTime << m_restartStartDelay << m_restartCycleInterval;
    ar << m_restartCycleCount << m_gracefulRestartFlags << m_option19;
    ar << m_refreshReductionEnabled << m_summaryRefreshInterval;
    ar << m_helloCustomTLVs;
    ar << m_option15 << m_learnPeerRRCapable;
    ar << m_interfaceHandle;
    ar << m_enabled << m_localId;
    EmProto_EIPAddress ourAddress;
    GetOurAddress(ourAddress);
    ourAddress.SerializeOut(ar);
    m_neighborAddress.SerializeOut(ar);
    ar << m_option4;
    m_option5Address.SerializeOut(ar);
    ar.PutSigned(m_option5Value);
    ar.PutSigned(m_option6);
    ar << m_helloInterval << m_helloEnabled << m_helloTimeoutMultiplier;
    ar << m_labelRangeStart << m_labelRangeEnd;
    m_flapSettings.SerializeOut(ar);
    m_tailRanges.SerializeOut(ar);
}

void ERSVPConfigNeighborPair::SerializeIn(EmProto_EArchive& ar)
{
    const unsigned version = ar.GetUnsigned();
    const bool numbered = version >= 1 && version <= static_cast<unsigned>(kVersion);
    if (!numbered && version != kVersionLegacy) {
        EMPROTO_SERIALIZE_ERROR("ERSVPConfigNeighborPair::SerializeIn");
    }
    const unsigned reach = numbered ? version : 0;
    if (reach >= kPairInterfaceItem) m_interfaceItem.SerializeIn(ar);
    if (reach >= kPairInterfaceDescription) ar >> m_interfaceDescription;
    if (reach >= kPairComponentPart) ConfigComponent2::SerializeIn(ar);
    if (reach >= kPairBfd) ar >> m_bfdEnabled;
    if (reach >= kPairLabelHistory) ar >> m_keepLabelHistory;
    if (reach >= kPairRestartDuration) ar >> m_restartDuration;
    if (reach >= kPairRestartTimes) {
        ar >> m_restartTime >> m_recoveryTime >> m_restartStartDelay >> m_restartCycleInterval >> m_restartCycleCount;
    }
    if (reach >= kPairGracefulRestartFlags) ar >> m_gracefulRestartFlags;
    if (reach >= kPairOption19) ar >> m_option19;
    if (reach >= kPairRefreshReduction) ar >> m_refreshReductionEnabled >> m_summaryRefreshInterval;
    if (reach >= kPairHelloCustomTLVs) ar >> m_helloCustomTLVs;
    if (reach >= kPairOption15) ar >> m_option15 >> m_learnPeerRRCapable;
    if (reach >= kPairInterfaceHandle) ar >> m_interfaceHandle;
    ar >> m_enabled >> m_localId;
    m_ourAddress.SerializeIn(ar);
    m_neighborAddress.SerializeIn(ar);
    ar >> m_option4;
    m_option5Address.SerializeIn(ar);
    m_option5Value = ar.GetSigned();
    m_option6 = ar.GetSigned();
    ar >> m_helloInterval >> m_helloEnabled >> m_helloTimeoutMultiplier;
    ar >> m_labelRangeStart >> m_labelRangeEnd;
    m_flapSettings.SerializeIn(ar);
    m_tailRanges.SerializeIn(ar);
}

// --- field edits ------------------------------------------------------------------------------------

bool ERSVPConfigNeighborPair::ProcessEdit(const std::vector<ERSVPConfigNeighborPair*>& pairs,
                                          const std::vector<uint32_t>& fields, EmProto_EArchive& ar)
{
    using ERSVPConfigEdits::ForEach;
    using Pair = ERSVPConfigNeighborPair;
    if (fields.empty()) return false;
    auto edit = [&](auto value, auto set) {
        ar >> value;
        return ForEach(pairs, [&](Pair& p) { (p.*set)(value); });
    };
    switch (fields.front()) {
    case 2: return edit(EmProto_EIPAddress(), &Pair::SetOurAddress);
    case 3: return edit(EmProto_EIPAddress(), &Pair::SetNeighborAddress);
    case 4: return edit(uint32_t{0}, &Pair::SetOption4);
    case 5: {
        EmProto_EIPAddress address;
        address.SerializeIn(ar);
        const int32_t value = ar.GetSigned();
        return ForEach(pairs, [&](Pair& p) { p.SetOption5(address, value); });
    }
    case 6: return edit(int32_t{0}, &Pair::SetOption6);
    case 7: return edit(uint32_t{0}, &Pair::SetHelloInterval);
    case 8: return edit(false, &Pair::SetHelloEnabled);
    case 9: return edit(uint16_t{0}, &Pair::SetHelloTimeoutMultiplier);
    case 10: return edit(uint32_t{0}, &Pair::SetLabelRangeStart);
    case 11: return edit(uint32_t{0}, &Pair::SetLabelRangeEnd);
    case 12: return edit(EmProto_EFlapInfo(), &Pair::SetFlap);
    case 13: return edit(uint32_t{0}, &Pair::SetInterfaceHandle);
    case 14: return edit(false, &Pair::SetLearnPeerRRCapable);
    case 15: return edit(uint32_t{0}, &Pair::SetOption15);
    case 16: {
        ERSVP::ConfigCustomTLVList tlvs;
        ar >> tlvs;
        ForEach(pairs, [&](Pair& p) { p.SetHelloCustomTLVs(tlvs); });
        return true;
    }
    case 17: return edit(false, &Pair::SetRefreshReductionEnabled);
    case 18: return edit(uint32_t{0}, &Pair::SetSummaryRefreshInterval);
    case 19: return edit(uint32_t{0}, &Pair::SetOption19);
    case 20: return edit(false, &Pair::SetHelperMode);
    case 21: return edit(false, &Pair::SetRestartingMode);
    case 22: return edit(uint32_t{0}, &Pair::SetRestartDuration);
    case 23: return edit(uint32_t{0}, &Pair::SetRestartTime);
    case 24: return edit(uint32_t{0}, &Pair::SetRecoveryTime);
    case 25: return edit(uint32_t{0}, &Pair::SetRestartStartDelay);
    case 26: return edit(uint32_t{0}, &Pair::SetRestartCycleInterval);
    case 27: {
        // The low 16 bits of an unsigned value.
        const auto count = static_cast<uint16_t>(ar.GetUnsigned());
        return ForEach(pairs, [&](Pair& p) { p.SetRestartCycleCount(count); });
    }
    case 28: return edit(false, &Pair::SetKeepLabelHistory);
    case 29: return edit(false, &Pair::SetBfdEnabled);
    default: return false;
    }
}
