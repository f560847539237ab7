#include "eBFDRouter.h"

#include "eBFDServer.h"

namespace BFD {

ConfigBFDRouter::ConfigBFDRouter()
{
    m_interfaces.SetName("InterfaceList");
    Adopt();
}

ConfigBFDRouter::ConfigBFDRouter(const ConfigBFDRouter& other) : ConfigBFDRouter()
{
    Fields().Assign(*this, other);
    Adopt();
}

ConfigBFDRouter& ConfigBFDRouter::operator=(const ConfigBFDRouter& other)
{
    if (this == &other) return *this;
    Fields().Assign(*this, other);
    Adopt();
    return *this;
}

ConfigBFDRouter::~ConfigBFDRouter() = default;

void ConfigBFDRouter::Adopt()
{
    m_interfaces.SetLocalId(kInterfaceListId);
    m_interfaces.SetParent(this);
}

void ConfigBFDRouter::Swap(ConfigBFDRouter& other)
{
    Fields().Swap(*this, other);
    Adopt();
    other.Adopt();
}

const EmProto_eHal::ConfigFields<ConfigBFDRouter>& ConfigBFDRouter::Fields()
{
    using R = ConfigBFDRouter;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "BFD::ConfigBFDRouter::SerializeIn",
        .version = kVersion,
        .oldest = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent,
        .baseFirst = true,
        .resetBeforeRead = true,
        .line = 61,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_idGenerator>("RouterIdGenerator103").Archived(2).Edit(kFieldIdGenerator),
        F::Member<&R::m_param104>("RouterParam104").Archived(2).Edit(kFieldParam104),
        F::Member<&R::m_param101>("RouterParam101").Archived(2).Edit(kFieldParam101),
        F::Member<&R::m_interfaces>("InterfaceList").Archived(2).Edit(kFieldInterfaces),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void ConfigBFDRouter::SetEnabled(bool enabled)
{
    NotifyHooks([&](EBFDServerHooks& h) { h.RouterEnabledChanged(*this, enabled); });
    ConfigComponent::SetEnabled(enabled);
}

void ConfigBFDRouter::CollectChildren(std::list<EmProto_eHal::ConfigComponent*>& children) const
{
    children.push_back(const_cast<InterfaceList*>(&m_interfaces));
}

uint32_t ConfigBFDRouter::AddInterface(const ConfigBFDInterface& iface)
{
    return m_interfaces.GetIDAt(m_interfaces.AddCopy(iface));
}

bool ConfigBFDRouter::RemoveInterface(uint32_t id)
{
    NotifyHooks([&](EBFDServerHooks& h) { h.InterfaceRemoved(*this, id); });
    return m_interfaces.EraseByID(id);
}

ConfigBFDServer* ConfigBFDRouter::GetServer() const { return EmProto_eHal::ListOwner<ConfigBFDServer>(*this); }

const EBFDServerHooksHolder* ConfigBFDRouter::GetServerHooks() const
{
    const ConfigBFDServer* server = GetServer();
    return server != nullptr ? server->GetHooks() : nullptr;
}

std::string ConfigBFDRouter::ToString() const
{
    std::string text = ConfigComponent::ToString() + "RouterParam101 = " + std::to_string(m_param101) +
                       "\nRouterParam104 = " + std::to_string(m_param104) + "\n";
    for (auto it = m_interfaces.Begin(); it != m_interfaces.End(); ++it) {
        if (const ConfigBFDInterface* i = m_interfaces.GetItem(it)) text += i->ToString();
    }
    return text;
}

}  // namespace BFD
