#include "eRSVPConfigNeighborPair.h"

#include <algorithm>

#include "eArchive.h"
#include "eInterfaceTable.h"
#include "ePort.h"
#include "eProtocolServer.h"
#include "eRSVPConfigRows.h"
#include "eRSVPConfigLists.h"
#include "eRSVPServer.h"

namespace {

// The older word carries the common fields only; it is read as a version
// above the numbered ones, which only the rows of every word carry.
constexpr unsigned kPairReadAsOldest = 15;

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

}  // namespace

ERSVPConfigNeighborPair::ERSVPConfigNeighborPair() : m_tailRanges(this) {}

ERSVPConfigNeighborPair::ERSVPConfigNeighborPair(const ERSVPConfigNeighborPair& other)
    : EditedRows(other), m_tailRanges(this)
{
    *this = other;
}

ERSVPConfigNeighborPair::~ERSVPConfigNeighborPair() = default;

// The local address taken is the other's effective one.
ERSVPConfigNeighborPair& ERSVPConfigNeighborPair::operator=(const ERSVPConfigNeighborPair& o)
{
    if (this != &o) {
        Fields().Assign(*this, o);
        o.GetOurAddress(m_ourAddress);
    }
    return *this;
}

const EmProto_eHal::ConfigFields<ERSVPConfigNeighborPair>& ERSVPConfigNeighborPair::Fields()
{
    using R = ERSVPConfigNeighborPair;
    using F = EmProto_eHal::ConfigRows<R>;
    using EmProto_eHal::EditSelection;
    using EmProto_eHal::FieldIterator;
    static constexpr EmProto_eHal::ConfigLegacyWord kOlder[] = {{kVersionLegacy, kPairReadAsOldest}};
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "ERSVPConfigNeighborPair::SerializeIn",
        .version = kVersion,
        .legacy = kOlder,
    };
    // Each version put its group in front of the older ones.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept(),
        F::Member<&R::m_port>("port"),
        F::Member<&R::m_portContext>("portContext"),
        F::Member<&R::statisticsOn>("statisticsOn"),
        F::Member<&R::m_interfaceItem>("interfaceItem").Archived(13, 14),
        F::Member<&R::m_interfaceDescription>("interfaceDescription").Archived(12, 14),
        ERSVPConfigRows::ComponentPart<R>().Archived(11, 14),
        F::Member<&R::m_bfdEnabled>("bfdEnabled").Archived(10, 14).Edit(29),
        F::Member<&R::m_keepLabelHistory>("keepLabelHistory").Archived(9, 14).Edit(28),
        F::Member<&R::m_restartDuration>("restartDuration").Archived(8, 14).Edit(22).Clamp(kRestartIntervalRule),
        F::Member<&R::m_restartTime>("restartTime").Archived(7, 14).Edit(23).Clamp(kRestartTimeRule),
        F::Member<&R::m_recoveryTime>("recoveryTime").Archived(7, 14).Edit(24),
        F::Member<&R::m_restartStartDelay>("restartStartDelay").Archived(7, 14).Edit(25).Clamp(kRestartIntervalRule),
        F::Member<&R::m_restartCycleInterval>("restartCycleInterval")
            .Archived(7, 14)
            .Edit(26)
            .Clamp(kRestartIntervalRule),
        F::Member<&R::m_restartCycleCount>("restartCycleCount").Archived(7, 14).Edit(27),
        F::Member<&R::m_gracefulRestartFlags>("gracefulRestartFlags").Archived(6, 14),
        F::Member<&R::m_option19>("option19").Archived(5, 14).Edit(19),
        F::Member<&R::m_refreshReductionEnabled>("refreshReductionEnabled").Archived(4, 14).Edit(17),
        F::Member<&R::m_summaryRefreshInterval>("summaryRefreshInterval").Archived(4, 14).Edit(18),
        F::Member<&R::m_helloCustomTLVs>("helloCustomTLVs").Archived(3, 14).Edit(16),
        F::Member<&R::m_option15>("option15").Archived(2, 14).Edit(15),
        F::Member<&R::m_learnPeerRRCapable>("learnPeerRRCapable").Archived(2, 14).Edit(14),
        F::Member<&R::m_interfaceHandle>("interfaceHandle").Setter<&R::SetInterfaceHandle>().Archived(1, 14).Edit(13),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        F::Member<&R::m_localId>("localId").Archived(1),
        // Written as the effective address (the interface's while unset),
        // read as it stands.
        F::Member<&R::m_ourAddress>("ourAddress")
            .Setter<&R::SetOurAddress>()
            .Archived(1)
            .Through(
                [](const R& r, EmProto_EArchive& ar) {
                    EmProto_EIPAddress ourAddress;
                    r.GetOurAddress(ourAddress);
                    ourAddress.SerializeOut(ar);
                },
                [](R& r, EmProto_EArchive& ar) { r.m_ourAddress.SerializeIn(ar); })
            .Edit(2),
        F::Member<&R::m_neighborAddress>("neighborAddress").Archived(1).Edit(3),
        F::Member<&R::m_option4>("option4").Archived(1).Edit(4),
        F::Member<&R::m_option5Address>("option5Address").Archived(1),
        F::Member<&R::m_option5Value>("option5Value").Archived(1),
        F::Member<&R::m_option6>("option6").Archived(1).Edit(6),
        F::Member<&R::m_helloInterval>("helloInterval").Archived(1).Edit(7),
        F::Member<&R::m_helloEnabled>("helloEnabled").Archived(1).Edit(8),
        F::Member<&R::m_helloTimeoutMultiplier>("helloTimeoutMultiplier").Archived(1).Edit(9),
        F::Member<&R::m_labelRangeStart>("labelRangeStart").Archived(1).Edit(10).Clamp(kLabelRule),
        F::Member<&R::m_labelRangeEnd>("labelRangeEnd").Archived(1).Edit(11).Clamp(kLabelRule),
        F::Member<&R::m_flapSettings>("flapSettings").Archived(1).Edit(12),
        F::Member<&R::m_tailRanges>("tailRanges").Archived(1),
        F::View<&R::GetHelperMode, &R::SetHelperMode>("helperMode").Edit(20),
        F::View<&R::GetRestartingMode, &R::SetRestartingMode>("restartingMode").Edit(21),
        // One edit, the address and the value that go with it.
        F::Hook("option5", nullptr)
            .Edit(5)
            .OnEdit([](EditSelection<R> selection, FieldIterator, FieldIterator, EmProto_EArchive& ar) {
                EmProto_EIPAddress address;
                address.SerializeIn(ar);
                const int32_t value = ar.GetSigned();
                for (R* r : selection) r->SetOption5(address, value);
                return true;
            }),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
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

void ERSVPConfigNeighborPair::SetLabelRangeStart(uint32_t label) { m_labelRangeStart = kLabelRule(label); }
void ERSVPConfigNeighborPair::SetLabelRangeEnd(uint32_t label) { m_labelRangeEnd = kLabelRule(label); }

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

void ERSVPConfigNeighborPair::SetRestartDuration(uint32_t ms) { m_restartDuration = kRestartIntervalRule(ms); }
void ERSVPConfigNeighborPair::SetRestartTime(uint32_t ms) { m_restartTime = kRestartTimeRule(ms); }
void ERSVPConfigNeighborPair::SetRestartStartDelay(uint32_t ms)
{
    m_restartStartDelay = kRestartIntervalRule(ms);
}
void ERSVPConfigNeighborPair::SetRestartCycleInterval(uint32_t ms)
{
    m_restartCycleInterval = kRestartIntervalRule(ms);
}

// --- field edits ------------------------------------------------------------------------------------
