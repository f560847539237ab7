#include "eLDPRouter.h"

#include <algorithm>
#include <typeinfo>

#include "eArchive.h"
#include "eConfigTree.h"
#include "eInterfaceItem.h"
#include "eInterfaceTable.h"
#include "eLDPServer.h"

ELDPRouter::ELDPRouter()
{
    m_interfaces.SetParent(this);
    m_advertisingFecRanges.SetParent(this);
    m_requestingFecRanges.SetParent(this);
    m_l2InterfaceRanges.SetParent(this);
    m_includeIpFecRanges.SetParent(this);
    m_multicastLeafRanges.SetParent(this);
    m_multicastRootRanges.SetParent(this);
}

ELDPRouter::ELDPRouter(const ELDPRouter& other) : ELDPRouter()
{
    Fields().Assign(*this, other);
}

ELDPRouter::~ELDPRouter() = default;

const EmProto_eHal::ConfigFields<ELDPRouter>& ELDPRouter::Fields()
{
    using R = ELDPRouter;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "ELDPRouter::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 14,
        .resetBeforeRead = true,
    };
    constexpr auto setInterface = static_cast<void (R::*)(uint32_t)>(&R::SetInterface);
    // Each newer version put its items in front; archives are stored as
    // read.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept(),
        F::Member<&R::m_priorEnableState>("priorEnableState").Kept(),
        F::Member<&R::m_flag24>("flag24").Archived(13).Edit(kFieldFlag24),
        F::Member<&R::m_flag25>("flag25").Archived(13).Edit(kFieldFlag25),
        F::Member<&R::m_flag23>("flag23").Archived(12).Edit(kFieldFlag23),
        F::Member<&R::m_flag22>("flag22").Archived(11).Edit(kFieldFlag22),
        F::Member<&R::m_multicastLeafRanges>("multicastLeafRanges").Archived(10),
        F::Member<&R::m_multicastRootRanges>("multicastRootRanges").Archived(10),
        F::Member<&R::m_flag21>("flag21").Archived(10).Edit(kFieldFlag21),
        F::Member<&R::m_interfaceFlag>("interfaceFlag").Archived(9).Edit(kFieldInterfaceFlag),
        // An edit names the port's interface alone: the names come from the
        // table again.
        F::Member<&R::m_interfaceId>("interfaceId").Setter<setInterface>().Archived(9).Edit(kFieldInterfaceId),
        F::Member<&R::m_value16>("value16").Archived(8).Edit(kFieldValue16),
        F::Member<&R::m_flag13>("flag13").Archived(7).Edit(kFieldFlag13),
        F::Member<&R::m_value14>("value14").Archived(7).Edit(kFieldValue14),
        F::Member<&R::m_value15>("value15").Archived(7).Edit(kFieldValue15),
        F::Member<&R::m_flag11>("flag11").Archived(6).Edit(kFieldFlag11),
        F::Member<&R::m_value12>("value12").Archived(6).Edit(kFieldValue12).Clamp(kValue12Rule),
        F::Member<&R::m_includeIpFecRanges>("includeIpFecRanges").Archived(5),
        F::Member<&R::m_explicitIncludeFlag>("explicitIncludeFlag").Archived(5).Edit(kFieldExplicitIncludeFlag),
        F::Member<&R::m_flag8>("flag8").Archived(4).Edit(kFieldFlag8),
        F::Member<&R::m_archivedValue1>("archivedValue1").Archived(3),
        F::Member<&R::m_archivedValue2>("archivedValue2").Archived(3),
        F::Member<&R::m_l2ParamFlag>("l2ParamFlag").Archived(2).Edit(kFieldL2ParamFlag),
        F::Member<&R::m_l2InterfaceRanges>("l2InterfaceRanges").Archived(2),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_interfaces>("interfaces").Archived(1),
        F::Member<&R::m_advertisingFecRanges>("advertisingFecRanges").Archived(1),
        F::Member<&R::m_requestingFecRanges>("requestingFecRanges").Archived(1),
        F::Member<&R::m_routerId>("routerId").Archived(1).Edit(kFieldRouterId),
        F::Member<&R::m_flag5>("flag5").Archived(1).Edit(kFieldFlag5),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        // In no archive and no edit: a listing of them would not read back.
        F::Member<&R::m_keepAliveSetMask>("keepAliveSetMask").Unlisted(),
        F::Member<&R::m_interfaceNameFlags>("interfaceNameFlags").Unlisted(),
        F::Member<&R::m_interfaceName>("interfaceName").Unlisted(),
        F::Member<&R::m_secondInterfaceFlag>("secondInterfaceFlag").Unlisted(),
        F::Member<&R::m_addressA>("addressA").Unlisted(),
        F::Member<&R::m_secondInterfaceId>("secondInterfaceId").Unlisted(),
        F::Member<&R::m_secondInterfaceName>("secondInterfaceName").Unlisted(),
        F::Member<&R::m_addressB>("addressB").Unlisted(),
        F::Member<&R::m_keepAliveInterval>("keepAliveInterval").Unlisted(),
        F::Member<&R::m_keepAliveHoldTime>("keepAliveHoldTime").Unlisted(),
        F::Member<&R::m_messageMode>("messageMode").Unlisted(),
        F::Member<&R::m_messageBytes>("messageBytes").Unlisted(),
        F::Member<&R::m_messageFlag>("messageFlag").Unlisted(),
        F::Member<&R::m_messageBytesFlag>("messageBytesFlag").Unlisted(),
        F::Member<&R::m_messageByteMode>("messageByteMode").Unlisted(),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

const ELDPServer* ELDPRouter::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    EmProto_eHal::ConfigTree::StoreParent(m_parent, parent);
    return m_parent;
}

const ELDPServerHooksHolder* ELDPRouter::GetServerHooks() const
{
    return m_parent != nullptr ? m_parent->GetHooks() : nullptr;
}

template <class Call>
void ELDPRouter::Notify(Call call) const
{
    if (const ELDPServerHooksHolder* hooks = GetServerHooks()) hooks->Notify(call);
}

void ELDPRouter::GetIDPath(std::vector<uint32_t>& path) const
{
    EmProto_EComponentId ids;
    GetIDPath(ids);
    path = ids.AsVector();
}

void ELDPRouter::GetIDPath(EmProto_EComponentId& path) const
{
    EmProto_eHal::ConfigTree::BuildIDPath(m_parent, kListId, m_localId, path);
}

void ELDPRouter::GetL2InterfaceRangePath(const EVPN::ConfigL2InterfaceRange& range, EmProto_EComponentId& path) const
{
    std::vector<uint32_t> ids;
    range.GetIDPath(ids);
    path = EmProto_EComponentId(ids);
}

void ELDPRouter::SetEnabled(bool on)
{
    Notify([&](ELDPServerHooks& h) { h.OnRouterEnable(*this, on); });
    m_priorEnableState = m_enabled ? kPriorEnabled : kPriorDisabled;
    m_enabled = on;
}

bool ELDPRouter::IsEnableUnchanged() const
{
    return (m_priorEnableState == kPriorEnabled && m_enabled) || (m_priorEnableState == kPriorDisabled && !m_enabled);
}

bool ELDPRouter::SetValue12(uint32_t value)
{
    m_value12 = kValue12Rule(value);
    return m_value12 == value;
}

bool ELDPRouter::SetValue14(uint32_t value)
{
    m_value14 = value;
    return true;
}

bool ELDPRouter::SetValue15(uint32_t value)
{
    m_value15 = value;
    return true;
}

void ELDPRouter::SetKeepAliveInterval(uint32_t seconds)
{
    m_keepAliveInterval = seconds;
    m_keepAliveSetMask |= kKeepAliveIntervalSet;
}

void ELDPRouter::SetKeepAliveHoldTime(uint32_t seconds)
{
    m_keepAliveHoldTime = seconds;
    m_keepAliveSetMask |= kKeepAliveHoldTimeSet;
}

void ELDPRouter::SetOwnName(std::string& name, const char* given)
{
    name.assign(given != nullptr ? given : "");
    if (name.size() > kMaxInterfaceName) name.resize(kMaxInterfaceName);
    m_interfaceNameFlags = kOwnInterfaceNames;
}

void ELDPRouter::SetInterface(uint32_t id)
{
    m_interfaceId = id;
    m_interfaceNameFlags = 0;
}

void ELDPRouter::SetInterface(uint32_t id, const char* name)
{
    m_interfaceId = id;
    SetOwnName(m_interfaceName, name);
}

void ELDPRouter::SetSecondInterface(uint32_t id, const char* name)
{
    m_secondInterfaceId = id;
    SetOwnName(m_secondInterfaceName, name);
}

const char* ELDPRouter::GetInterfaceName() const
{
    if (HasInterfaceNames()) return m_interfaceName.c_str();
    const EmProto_EInterfaceTable* table = m_parent != nullptr ? m_parent->GetInterfaceTable() : nullptr;
    const EmProto_EInterfaceItem* item = table != nullptr ? table->GetInterface(m_interfaceId) : nullptr;
    return item != nullptr ? item->GetDescription().c_str() : nullptr;
}

void ELDPRouter::GetInterface(uint32_t& id, const char*& name) const
{
    id = m_interfaceId;
    name = GetInterfaceName();
}

void ELDPRouter::GetSecondInterface(uint32_t& id, const char*& name) const
{
    if (!HasInterfaceNames()) return;
    id = m_secondInterfaceId;
    name = m_secondInterfaceName.c_str();
}

uint32_t ELDPRouter::AddInterface(const ELDPInterface& iface)
{
    return EmProto_eHal::ConfigTree::AddCopyOf(m_interfaces, iface);
}

bool ELDPRouter::RemoveInterface(uint32_t id)
{
    Notify([&](ELDPServerHooks& h) { h.OnInterfaceRemove(*this, id); });
    return m_interfaces.EraseByID(id);
}

uint32_t ELDPRouter::AddAdvertisingFecRange(const ELDPAdvertisingFecRange& range)
{
    return EmProto_eHal::ConfigTree::AddCopyOf(m_advertisingFecRanges, range);
}

uint32_t ELDPRouter::AddRequestingFecRange(const ELDPRequestingFecRange& range)
{
    return EmProto_eHal::ConfigTree::AddCopyOf(m_requestingFecRanges, range);
}

uint32_t ELDPRouter::AddL2InterfaceRange(const EVPN::ConfigL2InterfaceRange& range)
{
    return EmProto_eHal::ConfigTree::AddCopyOf(m_l2InterfaceRanges, range);
}

const EVPN::ConfigL2InterfaceRange* ELDPRouter::GetL2InterfaceRangeAt(uint32_t index) const
{
    return EmProto_eHal::ConfigTree::ItemAt(m_l2InterfaceRanges, index);
}

uint32_t ELDPRouter::AddIncludeIpFecRange(const ELDPIncludeIpFecRange& range)
{
    return EmProto_eHal::ConfigTree::AddCopyOf(m_includeIpFecRanges, range);
}

uint32_t ELDPRouter::AddMulticastLeafRange(const ELDPMulticastLeafRange& range)
{
    return EmProto_eHal::ConfigTree::AddCopyOf(m_multicastLeafRanges, range);
}

uint32_t ELDPRouter::AddMulticastRootRange(const ELDPMulticastRootRange& range)
{
    return EmProto_eHal::ConfigTree::AddCopyOf(m_multicastRootRanges, range);
}

void ELDPRouter::GetAdvertisingFecRangeIds(EmProto_EMultiComponentId& out) const
{
    EmProto_eHal::ConfigTree::CollectIDPaths(m_advertisingFecRanges, out);
}

void ELDPRouter::GetRequestingFecRangeIds(EmProto_EMultiComponentId& out) const
{
    EmProto_eHal::ConfigTree::CollectIDPaths(m_requestingFecRanges, out);
}

void ELDPRouter::GetL2InterfaceRangeIds(EmProto_EMultiComponentId& out) const
{
    EmProto_eHal::ConfigTree::CollectIDPaths(m_l2InterfaceRanges, out);
}

void ELDPRouter::GetIncludeIpFecRangeIds(EmProto_EMultiComponentId& out) const
{
    EmProto_eHal::ConfigTree::CollectIDPaths(m_includeIpFecRanges, out);
}

void ELDPRouter::GetMulticastLeafRangeIds(EmProto_EMultiComponentId& out) const
{
    EmProto_eHal::ConfigTree::CollectIDPaths(m_multicastLeafRanges, out);
}

void ELDPRouter::GetMulticastRootRangeIds(EmProto_EMultiComponentId& out) const
{
    EmProto_eHal::ConfigTree::CollectIDPaths(m_multicastRootRanges, out);
}

const ELDPRouter* ELDPRouter::OfOtherType(const EVPN::ConfigL2InterfaceRangeHolder* holder)
{
    return dynamic_cast<const ELDPRouter*>(holder);
}
