#include "eOSPF3Interface.h"

#include "eArchive.h"
#include "eConfigChildRef.h"
#include "eConfigCommandPath.h"
#include "eInterfaceTable.h"
#include "eOSPF3Router.h"
#include "eOSPF3Server.h"

EOSPF3Interface::EOSPF3Interface()
{
    WireAccessor();
}

EOSPF3Interface::EOSPF3Interface(const EOSPF3Interface& other) : EmProto_eHal::ConfigComponent2(other)
{
    WireAccessor();
    Fields().Assign(*this, other);
}

EOSPF3Interface& EOSPF3Interface::operator=(const EOSPF3Interface& other)
{
    const uint32_t own = m_localId;
    EmProto_eHal::CopyAndSwap(*this, other);
    m_localId = own;
    return *this;
}

void EOSPF3Interface::WireAccessor()
{
    m_interfaceRef.SetOwner(this);
    m_interfaceRef.SetFieldId(kAccessorIndex);
}

void EOSPF3Interface::Swap(EOSPF3Interface& other)
{
    Fields().Swap(*this, other);
}

void EOSPF3Interface::Reset()
{
    Fields().Reset(*this);
    m_parent = nullptr;
}

void EOSPF3Interface::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    if (parent == nullptr) return;
    m_parent = dynamic_cast<const EOSPF3Router*>(parent);
}

void EOSPF3Interface::GetIDPath(EmProto_EComponentId& path) const
{
    EConfigChildRef<EOSPF3Router>::MakeComponentId(m_parent, EOSPF3Router::kInterfaceList, m_localId, path);
}

const EOSPF3HookRegistry* EOSPF3Interface::GetServerHooks() const
{
    return m_parent != nullptr ? m_parent->GetServerHooks() : nullptr;
}

void EOSPF3Interface::SetLocalId(uint32_t id)
{
    NotifyServerHooks(GetServerHooks(), &EOSPF3ServerHooks::InterfaceIdChanged, *this, id);
    m_localId = id;
}

void EOSPF3Interface::SetEnabled(bool enabled)
{
    NotifyServerHooks(GetServerHooks(), &EOSPF3ServerHooks::InterfaceEnabledChanged, *this, enabled);
    m_enabled = enabled;
}

void EOSPF3Interface::SetInterfaceId(uint32_t id)
{
    NotifyServerHooks(GetServerHooks(), &EOSPF3ServerHooks::InterfaceLocalIdChanged, *this, id);
    // A fresh reference of the default kind naming the one item.
    m_interfaceRef.Reset();
    m_interfaceRef.SetIds({id});
}

uint32_t EOSPF3Interface::GetInterfaceId() const
{
    return m_interfaceRef.GetIds().empty() ? 0 : m_interfaceRef.GetIds().front();
}

const std::string* EOSPF3Interface::GetInterfaceName() const
{
    if (!m_interfaceRef.IsDefaultKind()) return &m_interfaceRef.GetDescription();
    const EOSPF3Server* server = m_parent != nullptr ? m_parent->GetServer() : nullptr;
    const EmProto_EInterfaceItem* item = EmProto_eHal::CommandPath::FindTableInterface(
        server != nullptr ? server->GetInterfaceTable() : nullptr, GetInterfaceId());
    return item != nullptr ? &item->GetDescription() : nullptr;
}

void EOSPF3Interface::SetDeadIntervalMinimal(bool on)
{
    m_deadIntervalMinimal = on;
    if (on) m_deadInterval = 1;
}

const EmProto_eHal::ConfigFields<EOSPF3Interface>& EOSPF3Interface::Fields()
{
    using R = EOSPF3Interface;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{.readFunction = "EOSPF3Interface::SerializeIn",
                                                       .version = kVersion};
    // Newer versions put their fields in front; versions 1 to 5 carried the
    // interface-table id in the tail, read through SetInterfaceId.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept(),
        F::Member<&R::m_adjSidValue>("adjSidValue").Archived(11),
        F::Member<&R::m_adjSidWeight>("adjSidWeight").Archived(11),
        F::Member<&R::m_adjSidEnabled>("adjSidEnabled").Archived(11),
        F::Member<&R::m_adjSidBFlag>("adjSidBFlag").Archived(11),
        F::Member<&R::m_adjSidVFlag>("adjSidVFlag").Archived(11),
        F::Member<&R::m_adjSidLFlag>("adjSidLFlag").Archived(11),
        F::Member<&R::m_adjSidGFlag>("adjSidGFlag").Archived(11),
        F::Member<&R::m_adjSidPFlag>("adjSidPFlag").Archived(11),
        F::Member<&R::m_auxFlag>("auxFlag").Archived(10),
        F::Member<&R::m_auxByte>("auxByte").Archived(10),
        F::Member<&R::m_auxWord>("auxWord").Archived(10),
        F::Member<&R::m_name>("name").Setter<&R::SetName>().ReadThroughSetter().Archived(10),
        F::Hook("component",
                [](R& r, EmProto_EArchive& ar) { r.EmProto_eHal::ConfigComponent2::SerializeIn(ar); },
                [](const R& r, EmProto_EArchive& ar) { r.EmProto_eHal::ConfigComponent2::SerializeOut(ar); })
            .Archived(9),
        F::Member<&R::m_optionalByte>("optionalByte").Archived(8).Edit(kFieldOptionalByte),
        F::Member<&R::m_deadIntervalMinimal>("deadIntervalMinimal")
            .Setter<&R::SetDeadIntervalMinimal>()
            .Archived(7)
            .Edit(kFieldDeadIntervalMinimal),
        F::Member<&R::m_helloMultiplier>("helloMultiplier")
            .Archived(7)
            .Edit(kFieldHelloMultiplier)
            .Clamp(kHelloMultiplierRule),
        F::Member<&R::m_interfaceRef>("interfaceRef").Archived(6),
        F::Member<&R::m_interfaceFlagB>("interfaceFlagB").Archived(5).Edit(kFieldFlagB),
        F::Member<&R::m_interfaceFlagA>("interfaceFlagA").Archived(4).Edit(kFieldFlagA),
        F::Member<&R::m_linkMetric>("linkMetric").Archived(3).Edit(kFieldLinkMetric),
        F::Member<&R::m_interfaceType>("interfaceType").Archived(2).Edit(kFieldInterfaceType),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        F::Hook("tableId", [](R& r, EmProto_EArchive& ar) { r.SetInterfaceId(ar.GetUnsigned()); }).Archived(1, 5),
        F::Hook("tableIdPlace", [](R&, EmProto_EArchive& ar) { ar.GetUnsigned(); },
                [](const R&, EmProto_EArchive& ar) { ar << 0u; })
            .Archived(6),
        F::Member<&R::m_areaId>("areaId").Archived(1).Edit(kFieldAreaId),
        F::Member<&R::m_instanceId>("instanceId").Archived(1).Edit(kFieldInstanceId).Clamp(kInstanceRule),
        F::Member<&R::m_helloInterval>("helloInterval").EditAs<uint32_t>().Archived(1).Edit(kFieldHelloInterval),
        F::Member<&R::m_deadInterval>("deadInterval")
            .Setter<&R::SetDeadInterval>()
            .EditAs<uint32_t>()
            .Archived(1)
            .Edit(kFieldDeadInterval),
        F::Member<&R::m_options>("options").Setter<&R::SetOptions>().Archived(1).Edit(kFieldOptions),
        // Edited only: the accessor row holds the value.
        F::Edited<&R::SetInterfaceId>("interfaceId").Edit(kFieldInterfaceId),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}
