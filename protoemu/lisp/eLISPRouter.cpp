/*
 * Keeps one LISP router of the configuration tree, with its interfaces and EID tables. The field
 * rows say how its settings are archived and edited, while the add and remove methods change the
 * two lists. Observers and port interfaces are not held here: the router reaches them through the
 * server found above it in the tree, so both lookups give null while it stands alone.
 */
#include "eLISPRouter.h"

#include "eArchive.h"
#include "eLISPConfig.h"

namespace LISP {

const EmProto_eHal::ConfigFields<ConfigLISPRouter>& ConfigLISPRouter::Fields()
{
    using R = ConfigLISPRouter;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass = LISPClassRow("LISP::ConfigLISPRouter::SerializeIn", kVersion);
    // An archive stores each value as it is, the zero router id included.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_routerId>("routerId").Archived(1).Edit(kFieldRouterId).Clamp(kRouterIdRule),
        F::Member<&R::m_tunnelRouterMode>("tunnelRouterMode")
            .Setter<&R::SetTunnelRouterMode>()
            .Archived(1)
            .Edit(kFieldTunnelRouterMode),
        F::Member<&R::m_tunnelServiceMode>("tunnelServiceMode").Archived(1).Edit(kFieldTunnelServiceMode),
        F::Member<&R::m_interfaces>("InterfaceList").Archived(1).Edit(kFieldInterfaceList),
        F::Member<&R::m_eidTables>("EIDTableList").Archived(1).Edit(kFieldEIDTableList),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

ConfigLISPRouter::ConfigLISPRouter()
{
    // The list id given here is the one a path must carry to step from this router into the list.
    BindList(m_interfaces, "InterfaceList", kInterfaceListId, this);
    BindList(m_eidTables, "EIDTableList", kEIDTableListId, this);
}

void ConfigLISPRouter::SetEnabled(bool enabled)
{
    // Observers are told before the flag changes, so during the call the router still shows its
    // old state and only the argument carries the new one.
    TellHooks(*this, [&](ELISPServerHooks& hooks) { hooks.RouterEnabledChanged(*this, enabled); });
    ConfigComponent::SetEnabled(enabled);
}

void ConfigLISPRouter::SetTunnelRouterMode(uint8_t mode)
{
    // Setting the mode also overwrites the service mode: kModeMSMR brings kServiceStandalone, any
    // other mode kServiceALT. A caller wanting another service mode must set it afterwards.
    m_tunnelRouterMode = mode;
    m_tunnelServiceMode = mode == kModeMSMR ? kServiceStandalone : kServiceALT;
}

uint32_t ConfigLISPRouter::AddInterface(const ConfigLISPInterface& iface)
{
    const uint32_t id = AddCopyTo(m_interfaces, iface);
    // The count is taken after the add, so 1 means the new interface is alone in the list, and it
    // becomes the transmit interface. A zero id means nothing was added.
    if (id != 0 && m_interfaces.GetCount() == 1) {
        if (ConfigLISPInterface* added = m_interfaces.GetByID(id)) added->MakeTxInterface();
    }
    return id;
}

bool ConfigLISPRouter::RemoveInterface(uint32_t id)
{
    // Told before the erase, so an observer can still look the interface up by its id. The call is
    // made even when the list has no such id.
    TellHooks(*this, [&](ELISPServerHooks& hooks) { hooks.InterfaceRemoving(*this, id); });
    return m_interfaces.EraseByID(id);
}

uint32_t ConfigLISPRouter::AddEIDTable(const ConfigLISPEIDTable& table) { return AddCopyTo(m_eidTables, table); }

ELISPHooksHolder* ConfigLISPRouter::GetServerHooks() const
{
    const ELISPServerAccess* server = ServerAbove(*this);
    return server != nullptr ? server->GetHooks() : nullptr;
}

const EmProto_EInterfaceItem* ConfigLISPRouter::GetInterfaceItem(uint32_t interfaceItemId) const
{
    const ELISPServerAccess* server = ServerAbove(*this);
    return server != nullptr ? server->GetInterface(interfaceItemId) : nullptr;
}

}  // namespace LISP
