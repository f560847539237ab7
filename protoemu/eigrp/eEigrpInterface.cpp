#include "eEigrpInterface.h"

#include "eArchive.h"
#include "eConfigCommandPath.h"
#include "eEigrpRouter.h"
#include "eEigrpServer.h"
#include "eInterfaceTable.h"

namespace EIGRP {

ConfigEigrpInterface::ConfigEigrpInterface() { BindReference(); }

ConfigEigrpInterface::ConfigEigrpInterface(const ConfigEigrpInterface& other) : ConfigEigrpInterface()
{
    Fields().Assign(*this, other);
}

ConfigEigrpInterface& ConfigEigrpInterface::operator=(const ConfigEigrpInterface& other)
{
    if (this != &other) Fields().Assign(*this, other);
    return *this;
}

ConfigEigrpInterface::~ConfigEigrpInterface() = default;

// The reference's own path is the interface's followed by 112; a copy of a
// reference knows no owner, so it is bound again after every copy.
void ConfigEigrpInterface::BindReference()
{
    m_reference.SetOwner(this);
    m_reference.SetFieldId(kReferenceFieldId);
}

const EmProto_eHal::ConfigFields<ConfigEigrpInterface>& ConfigEigrpInterface::Fields()
{
    using R = ConfigEigrpInterface;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EIGRP::ConfigEigrpInterface::SerializeIn",
        .version = kVersion,
        .oldest = kOldestVersion,
        .base = EmProto_eHal::ConfigBase::kComponent,
        .baseFirst = true,
        .line = 92,
    };
    // Each version put its addition in front. Versions 2 and 3 named the
    // interface-table item by a word after InterfaceFlag104; since 4 the
    // reference names it and the word is written as 0 and skipped.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_reference>("reference").Archived(4),
        F::Member<&R::m_flag111>("InterfaceFlag111").Archived(3).Edit(kFieldFlag111),
        F::Member<&R::m_helloInterval>("HelloInterval").Archived(2).Edit(kFieldHelloInterval),
        F::Member<&R::m_holdTime>("HoldTime").Archived(2).Edit(kFieldHoldTime),
        F::Member<&R::m_flag104>("InterfaceFlag104").Archived(2).Edit(kFieldFlag104),
        F::Hook("interfaceItemId", &R::ReadOldItemId).Archived(2, 3),
        F::Hook(
             "interfaceItemId", [](R&, EmProto_EArchive& ar) { (void)ar.GetUnsigned(); },
             [](const R&, EmProto_EArchive& ar) { ar << 0u; })
            .Archived(4),
        F::Member<&R::m_param105>("InterfaceParam105").Archived(2).Edit(kFieldParam105),
        F::Member<&R::m_bandwidth>("Bandwidth").Archived(2).Edit(kFieldBandwidth).Clamp(kBandwidthRule),
        F::Member<&R::m_param107>("InterfaceParam107").Archived(2).Edit(kFieldParam107),
        F::Member<&R::m_param108>("InterfaceParam108").Archived(2).Edit(kFieldParam108),
        F::Member<&R::m_reliability>("Reliability").Archived(2).Edit(kFieldReliability),
        // The host sends the item's id as a signed token.
        F::Edited<&R::EditInterfaceId>("interfaceId").Edit(kFieldInterfaceId),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void ConfigEigrpInterface::ReadOldItemId(ConfigEigrpInterface& iface, EmProto_EArchive& ar)
{
    iface.SetInterfaceId(ar.GetUnsigned());
}

const ConfigEigrpRouter* ConfigEigrpInterface::GetRouter() const
{
    return EmProto_eHal::ListOwner<ConfigEigrpRouter>(*this);
}

const EEIGRPHooksHolder* ConfigEigrpInterface::GetServerHooks() const
{
    const ConfigEigrpRouter* router = GetRouter();
    return router != nullptr ? router->GetServerHooks() : nullptr;
}

void ConfigEigrpInterface::SetEnabled(bool enabled)
{
    if (const EEIGRPHooksHolder* hooks = GetServerHooks()) {
        hooks->Notify([&](EEIGRPServerHooks& h) { h.InterfaceEnabledChanged(*this, enabled); });
    }
    ConfigComponent::SetEnabled(enabled);
}

void ConfigEigrpInterface::SetLocalId(uint32_t id)
{
    if (const EEIGRPHooksHolder* hooks = GetServerHooks()) {
        hooks->Notify([&](EEIGRPServerHooks& h) { h.InterfaceLocalIdChanged(*this, id); });
    }
    ConfigComponent::SetLocalId(id);
}

void ConfigEigrpInterface::SetInterfaceId(uint32_t id)
{
    if (const EEIGRPHooksHolder* hooks = GetServerHooks()) {
        hooks->Notify([&](EEIGRPServerHooks& h) { h.InterfaceItemChanged(*this, id); });
    }
    m_reference.Reset();
    m_reference.SetIds({id});
}

uint32_t ConfigEigrpInterface::GetInterfaceItemId() const
{
    const std::vector<uint32_t>& ids = m_reference.GetIds();
    return ids.empty() ? 0 : ids.front();
}

const EmProto_EInterfaceItem* ConfigEigrpInterface::GetInterfaceItem() const
{
    if (!m_reference.IsDefaultKind()) return nullptr;
    const ConfigEigrpRouter* router = GetRouter();
    const ConfigEigrpServer* server = router != nullptr ? router->GetServer() : nullptr;
    if (server == nullptr) return nullptr;
    return EmProto_eHal::CommandPath::FindTableInterface(server->GetInterfaceTable(), m_reference.GetFirstId());
}

std::string ConfigEigrpInterface::GetInterfaceName() const
{
    if (m_reference.IsDefaultKind()) {
        const EmProto_EInterfaceItem* item = GetInterfaceItem();
        return item != nullptr ? item->GetDescription() : std::string();
    }
    return m_reference.GetDescription();
}

}  // namespace EIGRP
