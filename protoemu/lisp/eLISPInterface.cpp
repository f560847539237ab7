#include "eLISPInterface.h"

#include "eArchive.h"
#include "eInterfaceItem.h"
#include "eLISPConfig.h"
#include "eLISPRouter.h"

namespace LISP {

const EmProto_eHal::ConfigFields<ConfigLISPInterface>& ConfigLISPInterface::Fields()
{
    using R = ConfigLISPInterface;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass =
        LISPClassRow("LISP::ConfigLISPInterface::SerializeIn", kVersion);
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_flags>("flags").Archived(1),
        F::Member<&R::m_interfaceItemId>("interfaceItemId")
            .Setter<&R::SetInterfaceItemId>()
            .Archived(1)
            .Edit(kFieldInterfaceItemId),
        F::Edited<&R::EditTxEnabled>("txEnabled").Edit(kFieldTxEnabled),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void ConfigLISPInterface::SetEnabled(bool enabled)
{
    TellHooks(*this, [&](ELISPServerHooks& hooks) { hooks.InterfaceEnabledChanged(*this, enabled); });
    ConfigComponent::SetEnabled(enabled);
}

void ConfigLISPInterface::SetInterfaceItemId(uint32_t id)
{
    TellHooks(*this, [&](ELISPServerHooks& hooks) { hooks.InterfaceItemIdChanged(*this, id); });
    m_interfaceItemId = id;
}

void ConfigLISPInterface::EditTxEnabled(bool on)
{
    if (on) MakeTxInterface();
}

void ConfigLISPInterface::MakeTxInterface()
{
    if (auto* list = ListOf(*this)) {
        for (auto it = list->Begin(); it != list->End(); ++it) {
            ConfigLISPInterface* other = list->GetItem(it);
            if (other != this && other->IsTxEnabled()) {
                other->m_flags = WithOption(other->m_flags, kFlagTxEnabled, false);
                break;
            }
        }
    }
    m_flags = WithOption(m_flags, kFlagTxEnabled, true);
}

void ConfigLISPInterface::SetLocalId(uint32_t id)
{
    TellHooks(*this, [&](ELISPServerHooks& hooks) { hooks.InterfaceLocalIdChanged(*this, id); });
    ConfigComponent::SetLocalId(id);
}

const ConfigLISPRouter* ConfigLISPInterface::GetRouter() const { return AncestorOf<ConfigLISPRouter>(*this); }

const EmProto_EInterfaceItem* ConfigLISPInterface::GetInterfaceItem() const
{
    const ConfigLISPRouter* router = GetRouter();
    return router != nullptr ? router->GetInterfaceItem(m_interfaceItemId) : nullptr;
}

const std::string* ConfigLISPInterface::GetProtocolInterfaceName() const
{
    const EmProto_EInterfaceItem* item = GetInterfaceItem();
    return item != nullptr ? &item->GetDescription() : nullptr;
}

}  // namespace LISP
