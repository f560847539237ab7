#include "ePIMSMInterface.h"

#include <algorithm>

#include "eConfigTree.h"
#include "eInterfaceItem.h"
#include "eInterfaceTable.h"
#include "ePIMSMAddress.h"
#include "ePIMSMRouter.h"
#include "ePIMSMServer.h"

namespace ePIMSM {

using namespace Address;

namespace {

// RFC 7761 section 4.11: the Hello hold time is 3.5 intervals by default;
// the daemon takes 4. 0xFFFF never expires, so the product saturates there
// rather than wrapping below the interval.
uint16_t HelloHoldFor(uint16_t interval)
{
    const uint32_t hold = 4u * interval;
    return static_cast<uint16_t>(std::min<uint32_t>(hold, 0xFFFF));
}

}  // namespace

EPIMSMInterface::EPIMSMInterface()
{
    m_upstreamNeighborAddress = Zero(kIPv4);
    m_bootstrapList.SetParent(this);
    m_dataMdtRangeList.SetParent(this);
    m_crpRangeList.SetParent(this);
    m_multicastGroupRangeList.SetParent(this);
    m_registerRangeList.SetParent(this);
    m_assertRangeList.SetParent(this);
    m_interfaceAccessor.SetOwner(this);
    m_interfaceAccessor.SetFieldId(kAccessorSelector);
}

EPIMSMInterface::EPIMSMInterface(const EPIMSMInterface& other) : EPIMSMInterface()
{
    Fields().Assign(*this, other);
}

EPIMSMInterface::~EPIMSMInterface() = default;

const EmProto_eHal::ConfigFields<EPIMSMInterface>& EPIMSMInterface::Fields()
{
    using R = EPIMSMInterface;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EPIMSMInterface::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 14,
        .resetBeforeRead = true,
        .line = 2849,
    };
    constexpr auto setFamily = &R::SetAddressFamily;
    // Newer versions put their fields in front; the tail is stored as read,
    // the family and the upstream neighbour then applied once more.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Hook(
             "archivedFlag13", [](R&, EmProto_EArchive& ar) { (void)ar.GetUnsigned(); },
             [](const R&, EmProto_EArchive& ar) { ar << false; })
            .Archived(13),
        F::Member<&R::m_interfaceAccessor>("interfaceAccessor").Archived(12),
        F::Member<&R::m_flags>("flags").Archived(11),
        F::Member<&R::m_bootstrapList>("bootstrapList").Archived(11).Edit(kFieldBootstrap).OnEdit(&R::EditBootstrap),
        F::Hook("bootstrapKept", &R::DropUnenabledBootstrap).Archived(11),
        F::Member<&R::m_crpRangeList>("crpRangeList").Archived(11),
        F::Member<&R::m_param8>("param8").EditAs<bool>().Archived(10).Edit(8),
        F::Member<&R::m_param9>("param9").Archived(9).Edit(9),
        F::Member<&R::m_param25>("param25").Archived(8).Edit(25),
        F::Member<&R::m_param24>("param24").Archived(7).Edit(24),
        F::Member<&R::m_param23>("param23").Archived(6).Edit(23),
        F::Member<&R::m_param22>("param22").Archived(5).Edit(22),
        F::Member<&R::m_dataMdtRangeList>("dataMdtRangeList").Archived(5),
        F::Member<&R::m_param20>("param20").Archived(4).Edit(20),
        F::Member<&R::m_param17>("param17").Archived(3).Edit(17),
        F::Member<&R::m_param18>("param18").Archived(3).Edit(18),
        F::Member<&R::m_upstreamNeighborAddress>("upstreamNeighborAddress")
            .Setter<&R::SetUpstreamNeighborAddress>()
            .Archived(3)
            .Edit(kFieldUpstreamNeighbor),
        F::Member<&R::m_param16>("param16").Archived(2).Edit(16),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        F::Member<&R::m_addressFamily>("addressFamily")
            .Setter<setFamily>()
            .ReadThroughSetter()
            .Archived(1)
            .Edit(kFieldAddressFamily),
        // The interface-table id of the old archives; the accessor holds it
        // since version 12.
        F::Hook("interfaceTableId", &R::ReadOldTableId, &R::WriteOldTableId).Archived(1, 11),
        F::Hook(
             "interfaceTableId", [](R&, EmProto_EArchive& ar) { (void)ar.GetUnsigned(); },
             [](const R&, EmProto_EArchive& ar) { ar << 0u; })
            .Archived(12),
        F::Edited<&R::SetInterfaceId>("interfaceId").Edit(kFieldInterfaceId),
        F::Member<&R::m_multicastGroupRangeList>("multicastGroupRangeList").Archived(1),
        F::Member<&R::m_registerRangeList>("registerRangeList").Archived(1),
        F::Member<&R::m_helloInterval>("helloInterval").Setter<&R::SetHelloInterval>().Archived(1).Edit(
            kFieldHelloInterval),
        F::Member<&R::m_helloHoldTime>("helloHoldTime").Setter<&R::SetHelloHoldTime>().Archived(1).Edit(
            kFieldHelloHoldTime),
        F::Member<&R::m_lanPruneDelay>("lanPruneDelay").Setter<&R::SetLanPruneDelay>().Archived(1).Edit(
            kFieldLanPruneDelay),
        F::Member<&R::m_overrideInterval>("overrideInterval").Setter<&R::SetOverrideInterval>().Archived(1).Edit(
            kFieldOverrideInterval),
        F::Member<&R::m_param12>("param12").Archived(1).Edit(12),
        F::Member<&R::m_param13>("param13").Archived(1).Edit(13),
        F::Hook("familyApplied", &R::AfterTail).Archived(1),
        F::Member<&R::m_genIdMode>("genIdMode").Archived(1).Edit(14),
        F::View<&R::IsBootstrapEnabled, &R::SetBootstrapEnabled>("bootstrapEnabled").Edit(kFieldBootstrapEnabled),
        F::View<&R::GetParam27, &R::SetParam27>("param27").Edit(27),
        F::View<&R::GetParam28, &R::SetParam28>("param28").Edit(28),
        F::View<&R::IsParam29, &R::EditParam29>("param29").Edit(29),
        F::Member<&R::m_assertRangeList>("assertRangeList").StaysOnSwap().Unlisted(),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void EPIMSMInterface::DropUnenabledBootstrap(EPIMSMInterface& iface, EmProto_EArchive&)
{
    if (!iface.IsBootstrapEnabled()) iface.RemoveBootstrap();
}

void EPIMSMInterface::ReadOldTableId(EPIMSMInterface& iface, EmProto_EArchive& ar)
{
    iface.SetInterfaceId(ar.GetUnsigned());
}

void EPIMSMInterface::WriteOldTableId(const EPIMSMInterface& iface, EmProto_EArchive& ar)
{
    ar << iface.GetInterfaceTableId();
}

void EPIMSMInterface::AfterTail(EPIMSMInterface& iface, EmProto_EArchive&)
{
    iface.PassFamilyToChildren(iface.m_addressFamily);
    const EmProto_EIPAddress upstream = iface.m_upstreamNeighborAddress;
    iface.SetUpstreamNeighborAddress(upstream);
}

bool EPIMSMInterface::EditBootstrap(EmProto_eHal::EditSelection<EPIMSMInterface> selection,
                                    EmProto_eHal::FieldIterator next, EmProto_eHal::FieldIterator last,
                                    EmProto_EArchive& ar)
{
    EPIMSMInterface& iface = *selection.front();
    if (next != last) {
        EPIMSMBootstrap* bootstrap = iface.GetBootstrap();
        return bootstrap != nullptr && bootstrap->ProcessEdit(next, last, ar);
    }
    EPIMSMBootstrap bootstrap;
    bootstrap.SerializeIn(ar);
    return iface.SetBootstrap(bootstrap);
}

const EPIMSMRouter* EPIMSMInterface::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    EmProto_eHal::ConfigTree::StoreParent(m_parent, parent);
    return m_parent;
}

const EPIMSMServerHooksHolder* EPIMSMInterface::GetServerHooks() const
{
    return m_parent != nullptr ? m_parent->GetServerHooks() : nullptr;
}

template <class Call>
void EPIMSMInterface::Notify(Call call) const
{
    if (const EPIMSMServerHooksHolder* hooks = GetServerHooks()) hooks->Notify(call);
}

void EPIMSMInterface::GetIDPath(EmProto_EComponentId& path) const
{
    EmProto_eHal::ConfigTree::BuildIDPath(m_parent, kListSelector, m_localId, path);
}

bool EPIMSMInterface::SetLocalId(uint32_t id)
{
    Notify([&](EPIMSMServerHooks& h) { h.InterfaceIdChanged(*this, id); });
    m_localId = id;
    return true;
}

bool EPIMSMInterface::SetEnabled(bool on)
{
    Notify([&](EPIMSMServerHooks& h) { h.InterfaceEnabledChanged(*this, on); });
    m_enabled = on;
    return true;
}

bool EPIMSMInterface::PassFamilyToChildren(int32_t family)
{
    if (family != kIPv4 && family != kIPv6) return true;
    bool done = true;
    const auto pass = [&](auto& list) {
        for (auto it = list.Begin(); it != list.End(); ++it) {
            done = list.GetItem(it)->SetAddressFamily(family) && done;
        }
    };
    pass(m_multicastGroupRangeList);
    pass(m_registerRangeList);
    pass(m_dataMdtRangeList);
    pass(m_crpRangeList);
    if (EPIMSMBootstrap* bootstrap = GetBootstrap()) done = bootstrap->SetAddressFamily(family) && done;
    return done;
}

bool EPIMSMInterface::SetAddressFamily(int32_t family)
{
    if (family == m_addressFamily) return true;
    m_addressFamily = family;
    if (family == kIPv4 || family == kIPv6) m_upstreamNeighborAddress = Zero(family);
    return PassFamilyToChildren(family);
}

bool EPIMSMInterface::SetHelloInterval(uint16_t interval)
{
    m_helloInterval = interval == 0 ? kDefaultHelloInterval : interval;
    if (m_helloHoldTime <= m_helloInterval) m_helloHoldTime = HelloHoldFor(m_helloInterval);
    return interval != 0;
}

bool EPIMSMInterface::SetHelloHoldTime(uint16_t holdTime)
{
    if (holdTime > m_helloInterval) {
        m_helloHoldTime = holdTime;
        return true;
    }
    m_helloHoldTime = HelloHoldFor(m_helloInterval);
    return false;
}

bool EPIMSMInterface::SetHelloIntervalAndHoldTime(uint16_t interval, uint16_t holdTime)
{
    if (interval == 0) {
        m_helloInterval = kDefaultHelloInterval;
        m_helloHoldTime = holdTime <= kDefaultHelloInterval ? HelloHoldFor(kDefaultHelloInterval) : holdTime;
        return false;
    }
    m_helloInterval = interval;
    if (holdTime > interval) {
        m_helloHoldTime = holdTime;
        return true;
    }
    m_helloHoldTime = HelloHoldFor(interval);
    return false;
}

bool EPIMSMInterface::SetLanPruneDelay(uint16_t delay)
{
    m_lanPruneDelay = delay < 100 ? 500 : kLanPruneDelayRule(delay);
    return m_lanPruneDelay == delay;
}

bool EPIMSMInterface::SetOverrideInterval(uint16_t interval)
{
    m_overrideInterval = interval < 100 ? 2500 : interval;
    return m_overrideInterval == interval;
}

bool EPIMSMInterface::SetUpstreamNeighborAddress(const EmProto_EIPAddress& address)
{
    if (m_addressFamily != kIPv4 && m_addressFamily != kIPv6) return true;
    const bool v6 = m_addressFamily == kIPv6;
    if (v6 ? V6MulticastOrLoopback(address) : V4MulticastOrLoopback(address)) {
        m_upstreamNeighborAddress = Zero(m_addressFamily);
        return false;
    }
    m_upstreamNeighborAddress = EmProto_EIPAddress(address.GetAddressBytes(), FamilyOf(m_addressFamily));
    return true;
}

bool EPIMSMInterface::SetInterfaceId(uint32_t id)
{
    Notify([&](EPIMSMServerHooks& h) { h.InterfaceReferenceChanged(*this, id); });
    m_interfaceAccessor.Reset();
    m_interfaceAccessor.SetIds({id});
    return true;
}

uint32_t EPIMSMInterface::GetInterfaceTableId() const
{
    const std::vector<uint32_t>& ids = m_interfaceAccessor.GetIds();
    return ids.empty() ? 0 : ids.front();
}

const EmProto_EInterfaceItem* EPIMSMInterface::GetInterfaceItem() const
{
    const EPIMSMServer* server = m_parent != nullptr ? m_parent->GetServer() : nullptr;
    if (server == nullptr) return nullptr;
    return EmProto_eHal::CommandPath::FindTableInterface(server->GetInterfaceTable(),
                                                        m_interfaceAccessor.GetFirstId());
}

int EPIMSMInterface::GetInterfaceType() const
{
    const EmProto_EInterfaceItem* item = GetInterfaceItem();
    if (item == nullptr) return 0;
    const int kind = item->GetEncapsulationKind();
    if (kind == kInterfaceKindGre) return 2;
    return kind < kInterfaceKindGre ? 0 : 1;
}

const char* EPIMSMInterface::GetInterfaceDescription() const
{
    if (m_interfaceAccessor.IsDefaultKind()) {
        const EmProto_EInterfaceItem* item = GetInterfaceItem();
        return item != nullptr ? item->GetDescription().c_str() : nullptr;
    }
    return m_interfaceAccessor.GetDescription().c_str();
}

bool EPIMSMInterface::SetBootstrapEnabled(bool on)
{
    SetFlag(kBootstrapEnabledBit, on);
    if (on && m_bootstrapList.Size() == 0) SetBootstrap(EPIMSMBootstrap());
    return true;
}

const EPIMSMBootstrap* EPIMSMInterface::GetBootstrap() const
{
    return m_bootstrapList.Size() == 0 ? nullptr : m_bootstrapList.GetItem(m_bootstrapList.Begin());
}

EPIMSMBootstrap* EPIMSMInterface::GetBootstrap()
{
    return m_bootstrapList.Size() == 0 ? nullptr : m_bootstrapList.GetItem(m_bootstrapList.Begin());
}

bool EPIMSMInterface::SetBootstrap(const EPIMSMBootstrap& bootstrap)
{
    EPIMSMBootstrap copy(bootstrap);
    if (m_addressFamily == kIPv4 || m_addressFamily == kIPv6) copy.SetAddressFamily(m_addressFamily);
    RemoveBootstrap();
    EmProto_eHal::ConfigTree::AddCopyOf(m_bootstrapList, copy);
    return true;
}

bool EPIMSMInterface::RemoveBootstrap()
{
    if (m_bootstrapList.Size() != 0) m_bootstrapList.EraseByID(m_bootstrapList.GetIDAt(m_bootstrapList.Begin()));
    return true;
}

namespace {

// A range added or replaced takes the interface's family first; assert
// ranges keep their own.
template <class Range>
Range WithFamily(const Range& range, int32_t family)
{
    Range copy(range);
    if constexpr (!std::is_same_v<Range, EPIMSMAssertRange>) {
        if (family == kIPv4 || family == kIPv6) copy.SetAddressFamily(family);
    }
    return copy;
}

}  // namespace

#define EPIMSM_RANGE_LIST_OPS(X, member)                                                 \
    uint32_t EPIMSMInterface::Add##X##Copy(const EPIMSM##X& range)                       \
    {                                                                                    \
        return EmProto_eHal::ConfigTree::AddCopyOf(member, WithFamily(range, m_addressFamily)); \
    }                                                                                    \
    bool EPIMSMInterface::Replace##X(uint32_t id, const EPIMSM##X& range)                \
    {                                                                                    \
        return member.ModifyByID(id, WithFamily(range, m_addressFamily));                \
    }                                                                                    \
    const EPIMSM##X* EPIMSMInterface::Get##X##At(uint32_t index) const                   \
    {                                                                                    \
        return EmProto_eHal::ConfigTree::ItemAt(member, index);                          \
    }
EPIMSM_RANGE_LIST_OPS(MulticastGroupRange, m_multicastGroupRangeList)
EPIMSM_RANGE_LIST_OPS(RegisterRange, m_registerRangeList)
EPIMSM_RANGE_LIST_OPS(AssertRange, m_assertRangeList)
EPIMSM_RANGE_LIST_OPS(DataMDTRange, m_dataMdtRangeList)
EPIMSM_RANGE_LIST_OPS(CRPRange, m_crpRangeList)
#undef EPIMSM_RANGE_LIST_OPS

void EPIMSMInterface::GetMulticastGroupRangeIds(EmProto_EMultiComponentId& out) const
{
    EmProto_eHal::ConfigTree::CollectIDPaths(m_multicastGroupRangeList, out);
}

void EPIMSMInterface::GetRegisterRangeIds(EmProto_EMultiComponentId& out) const
{
    EmProto_eHal::ConfigTree::CollectIDPaths(m_registerRangeList, out);
}

void EPIMSMInterface::GetDataMDTRangeIds(EmProto_EMultiComponentId& out) const
{
    EmProto_eHal::ConfigTree::CollectIDPaths(m_dataMdtRangeList, out);
}

void EPIMSMInterface::GetCRPRangeIds(EmProto_EMultiComponentId& out) const
{
    EmProto_eHal::ConfigTree::CollectIDPaths(m_crpRangeList, out);
}

}  // namespace ePIMSM
