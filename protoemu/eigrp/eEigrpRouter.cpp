#include "eEigrpRouter.h"

#include "eArchive.h"
#include "eEigrpServer.h"

namespace EIGRP {

ConfigEigrpRouter::ConfigEigrpRouter()
{
    m_interfaces.SetName("InterfaceList");
    m_interfaces.SetLocalId(kInterfaceListId);
    m_ranges.SetName("RouteRangeList");
    m_ranges.SetLocalId(kRouteRangeListId);
    AdoptLists();
}

ConfigEigrpRouter::ConfigEigrpRouter(const ConfigEigrpRouter& other) : ConfigEigrpRouter() { *this = other; }

ConfigEigrpRouter& ConfigEigrpRouter::operator=(const ConfigEigrpRouter& other)
{
    if (this == &other) return *this;
    Fields().Assign(*this, other);
    m_interfaces.SetLocalId(kInterfaceListId);
    m_ranges.SetLocalId(kRouteRangeListId);
    return *this;
}

ConfigEigrpRouter::~ConfigEigrpRouter() = default;

void ConfigEigrpRouter::AdoptLists()
{
    m_interfaces.SetParent(this);
    m_ranges.SetParent(this);
}

const EmProto_eHal::ConfigFields<ConfigEigrpRouter>& ConfigEigrpRouter::Fields()
{
    using R = ConfigEigrpRouter;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EIGRP::ConfigEigrpRouter::SerializeIn",
        .version = kVersion,
        .oldest = kOldestVersion,
        .base = EmProto_eHal::ConfigBase::kComponent,
        .baseFirst = true,
        .resetBeforeRead = true,
        .line = 100,
    };
    // Each version put its addition in front.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_flags119>("RouterFlags119").Archived(4).Edit(kFieldFlags119),
        F::Member<&R::m_flag117>("RouterFlag117").Archived(3).Edit(kFieldFlag117),
        F::Member<&R::m_param118>("RouterParam118").Archived(2).Edit(kFieldParam118),
        F::Member<&R::m_param104>("RouterParam104").Archived(2).Edit(kFieldParam104),
        F::Member<&R::m_param105>("RouterParam105").Archived(2).Edit(kFieldParam105),
        F::Member<&R::m_flag106>("RouterFlag106").Archived(2).Edit(kFieldFlag106),
        F::Member<&R::m_k1>("MetricK1").Archived(2).Edit(kFieldMetricK1),
        F::Member<&R::m_k2>("MetricK2").Archived(2).Edit(kFieldMetricK2),
        F::Member<&R::m_k3>("MetricK3").Archived(2).Edit(kFieldMetricK3),
        F::Member<&R::m_k4>("MetricK4").Archived(2).Edit(kFieldMetricK4),
        F::Member<&R::m_k5>("MetricK5").Archived(2).Edit(kFieldMetricK5),
        F::Member<&R::m_eigrpMajor>("EigrpVersionMajor").Archived(2).Edit(kFieldEigrpVersionMajor),
        F::Member<&R::m_eigrpMinor>("EigrpVersionMinor").Archived(2).Edit(kFieldEigrpVersionMinor),
        F::Member<&R::m_osMajor>("OsVersionMajor").Archived(2).Edit(kFieldOsVersionMajor),
        F::Member<&R::m_osMinor>("OsVersionMinor").Archived(2).Edit(kFieldOsVersionMinor),
        F::Member<&R::m_param103>("RouterParam103").Archived(2).Edit(kFieldParam103),
        F::Member<&R::m_interfaces>("InterfaceList").Archived(2).Edit(kFieldInterfaces),
        F::Member<&R::m_ranges>("RouteRangeList").Archived(2).Edit(kFieldRouteRanges),
        F::Member<&R::m_flag116>("RouterFlag116").Archived(2).Edit(kFieldFlag116),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

uint8_t* ConfigEigrpRouter::MetricSlot(unsigned k)
{
    switch (k) {
    case 1: return &m_k1;
    case 2: return &m_k2;
    case 3: return &m_k3;
    case 4: return &m_k4;
    case 5: return &m_k5;
    default: return nullptr;
    }
}

const ConfigEigrpServer* ConfigEigrpRouter::GetServer() const
{
    return EmProto_eHal::ListOwner<ConfigEigrpServer>(*this);
}

const EEIGRPHooksHolder* ConfigEigrpRouter::GetServerHooks() const
{
    const ConfigEigrpServer* server = GetServer();
    return server != nullptr ? server->GetHooks() : nullptr;
}

void ConfigEigrpRouter::SetEnabled(bool enabled)
{
    if (const EEIGRPHooksHolder* hooks = GetServerHooks()) {
        hooks->Notify([&](EEIGRPServerHooks& h) { h.RouterEnabledChanged(*this, enabled); });
    }
    ConfigComponent::SetEnabled(enabled);
}

void ConfigEigrpRouter::CollectChildren(std::list<EmProto_eHal::ConfigComponent*>& children) const
{
    children.push_back(const_cast<InterfaceList*>(&m_interfaces));
    children.push_back(const_cast<RouteRangeList*>(&m_ranges));
}

uint32_t ConfigEigrpRouter::AddInterface(const ConfigEigrpInterface& iface)
{
    if (m_interfaces.Size() != 0) return 0;
    return m_interfaces.GetIDAt(m_interfaces.AddCopy(iface));
}

uint32_t ConfigEigrpRouter::AddRouteRange(const ConfigEigrpRouteRange& range)
{
    return m_ranges.GetIDAt(m_ranges.AddCopy(range));
}

bool ConfigEigrpRouter::RemoveInterface(uint32_t id)
{
    if (const EEIGRPHooksHolder* hooks = GetServerHooks()) {
        hooks->Notify([&](EEIGRPServerHooks& h) { h.InterfaceRemoved(*this, id); });
    }
    return m_interfaces.EraseByID(id);
}

const EmProto_EInterfaceItem* ConfigEigrpRouter::GetFirstInterfaceItem() const
{
    auto it = m_interfaces.Begin();
    if (it == m_interfaces.End()) return nullptr;
    const ConfigEigrpInterface* iface = m_interfaces.GetItem(it);
    return iface != nullptr ? iface->GetInterfaceItem() : nullptr;
}

}  // namespace EIGRP
