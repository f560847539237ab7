#include "eSTPConfigBridge.h"

#include <array>

#include "eArchive.h"
#include "eSTPDumpLine.h"

namespace STP {

namespace {

using EmProto_eHal::ConfigBase;
using EmProto_eHal::ConfigClass;

using dump::Line;

// The observers of the root that holds `list` (a list node of the tree's
// top level); null when the node hangs under no root.
const STPHooksHolder* HooksAbove(const EmProto_eHal::ConfigComponent* list)
{
    const auto* owner = list != nullptr ? dynamic_cast<const STPHooksOwner*>(list->GetParent()) : nullptr;
    return owner != nullptr ? owner->GetHooks() : nullptr;
}

template <class List>
std::string ItemsText(const List& list)
{
    std::string text;
    for (auto it = list.Begin(); it != list.End(); ++it) {
        if (const auto* item = list.GetItem(it)) text += item->ToString() + "\n";
    }
    return text;
}

}  // namespace

// --- an interface ---

ConfigInterface::~ConfigInterface() = default;

ConfigInterface& ConfigInterface::operator=(const ConfigInterface& other)
{
    if (this != &other) Fields().Assign(*this, other);
    return *this;
}

const STPHooksHolder* ConfigInterface::FindHooks() const
{
    const ConfigBridge* bridge = EmProto_eHal::ListOwner<ConfigBridge>(*this);
    return bridge != nullptr ? bridge->FindHooks() : nullptr;
}

void ConfigInterface::SetEnabled(bool enabled)
{
    if (const STPHooksHolder* hooks = FindHooks()) {
        hooks->Notify([&](ESTPServerHooks& h) { h.InterfaceEnabled(*this, enabled); });
    }
    ConfigComponent::SetEnabled(enabled);
}

void ConfigInterface::SetLocalId(uint32_t id)
{
    if (const STPHooksHolder* hooks = FindHooks()) {
        hooks->Notify([&](ESTPServerHooks& h) { h.InterfaceLocalIdChanged(*this, id); });
    }
    ConfigComponent::SetLocalId(id);
}

void ConfigInterface::SetInterfaceId(uint32_t id)
{
    if (const STPHooksHolder* hooks = FindHooks()) {
        hooks->Notify([&](ESTPServerHooks& h) { h.InterfaceIdChanged(*this, id); });
    }
    m_interfaceId = id;
}

const EmProto_eHal::ConfigFields<ConfigInterface>& ConfigInterface::Fields()
{
    using R = ConfigInterface;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr ConfigClass kClass{
        .readFunction = "STP::ConfigInterface::SerializeIn",
        .version = kVersion,
        .oldest = kOldestVersion,
        .base = ConfigBase::kComponent,
        .baseFirst = true,
    };
    // Each version put its additions in front.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_pvid>("pvid").Archived(4).Edit(kFieldPvid),
        F::Member<&R::m_vlanId>("vlanId").Archived(4).Edit(kFieldVlanId),
        F::Member<&R::m_autoPick>("autoPick").Archived(3).Edit(kFieldAutoPick),
        F::Member<&R::m_portNumber>("portNumber").Archived(3).Edit(kFieldPortNumber),
        F::Member<&R::m_mstiId>("mstiId").Archived(3).Edit(kFieldMstiId),
        F::Member<&R::m_cost>("cost").Setter<&R::SetCost>().ReadThroughSetter().Archived(2).Edit(kFieldCost),
        F::Member<&R::m_gap>("gap").Archived(2).Edit(kFieldGap),
        // An edit tells the observers; an archive read stores it as it is.
        F::Member<&R::m_interfaceId>("interfaceId").Setter<&R::SetInterfaceId>().Archived(2).Edit(kFieldInterfaceId),
        F::Member<&R::m_jitterPercent>("jitterPercent").Archived(2).Edit(kFieldJitterPercent),
        F::Member<&R::m_jitterEnabled>("jitterEnabled").Archived(2).Edit(kFieldJitterEnabled),
        F::Member<&R::m_linkType>("linkType").Archived(2).Edit(kFieldLinkType),
        F::Member<&R::m_mark>("mark").Unlisted(),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

std::string ConfigInterface::ToString() const
{
    std::string text = ConfigComponent::ToString() + Line("cost :", m_cost) + Line("gap :", m_gap) +
                       Line("interface id :", m_interfaceId) + "jitter ";
    text += m_jitterEnabled ? " enabled, %: " + std::to_string(m_jitterPercent) : std::string(" disabled");
    text += "\nlinkType: " + std::string(IsPointToPoint() ? "PointToPoint" : "Shared") + "\n";
    return text + Line("Msti Id:  ", m_mstiId) + Line("Port No:", m_portNumber) +
           Line("Auto Pick:", m_autoPick ? 1 : 0) + Line("Vlan Id:  ", m_vlanId) + Line("Pvid:  ", m_pvid);
}

// --- a bridge ---

ConfigBridge::ConfigBridge()
{
    m_interfaces.SetName("InterfacesList");
    m_interfaces.SetLocalId(kInterfaceListId);
    m_mstis.SetName("MstiList");
    m_mstis.SetLocalId(kMstiListId);
    m_vlans.SetName("VLANList");
    m_vlans.SetLocalId(kVlanListId);
    AdoptLists();
}

ConfigBridge::ConfigBridge(const ConfigBridge& other) : ConfigBridge()
{
    *this = other;
}

ConfigBridge& ConfigBridge::operator=(const ConfigBridge& other)
{
    if (this == &other) return *this;
    Fields().Assign(*this, other);
    m_interfaces.SetLocalId(kInterfaceListId);
    m_mstis.SetLocalId(kMstiListId);
    m_vlans.SetLocalId(kVlanListId);
    return *this;
}

ConfigBridge::~ConfigBridge() = default;

void ConfigBridge::AdoptLists()
{
    m_interfaces.SetParent(this);
    m_mstis.SetParent(this);
    m_vlans.SetParent(this);
}

void ConfigBridge::SerializeIn(EmProto_EArchive& ar)
{
    struct Quiet {
        bool& reading;
        explicit Quiet(bool& r) : reading(r) { reading = true; }
        ~Quiet() { reading = false; }
    } quiet(m_reading);
    Fields().Read(*this, ar);
}

const STPHooksHolder* ConfigBridge::FindHooks() const
{
    if (m_reading) return nullptr;
    const auto* list = dynamic_cast<const EmProto_eHal::EUniqueIDMapComponent<ConfigBridge>*>(GetParent());
    return HooksAbove(list);
}

void ConfigBridge::SetEnabled(bool enabled)
{
    NotifyHooks([&](ESTPServerHooks& h) { h.BridgeEnabled(*this, enabled); });
    ConfigComponent::SetEnabled(enabled);
}

void ConfigBridge::CollectChildren(std::list<EmProto_eHal::ConfigComponent*>& children) const
{
    children.push_back(const_cast<InterfaceList*>(&m_interfaces));
    children.push_back(const_cast<InstanceList*>(&m_mstis));
    children.push_back(const_cast<InstanceList*>(&m_vlans));
}

const EmProto_eHal::ConfigFields<ConfigBridge>& ConfigBridge::Fields()
{
    using R = ConfigBridge;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr ConfigClass kClass{
        .readFunction = "STP::ConfigBridge::SerializeIn",
        .version = kVersion,
        .oldest = kOldestVersion,
        .base = ConfigBase::kComponent,
        .baseFirst = true,
    };
    // Each version put its additions in front; the rows after the archived
    // ones are edited and copied only.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_type>("type").Archived(6).Edit(kFieldType),
        F::Member<&R::m_pvstpMode>("pvstpMode").Archived(5).Edit(kFieldPvstpMode),
        F::Member<&R::m_vlans>("VLANList").Archived(4).Edit(kFieldVlans),
        F::Member<&R::m_portPriority>("portPriority").Archived(3).Edit(kFieldPortPriority),
        F::Member<&R::m_cistHops>("cistHops").Archived(3).Edit(kFieldCistHops),
        F::Member<&R::m_messageAge>("messageAge").Archived(3).Edit(kFieldMessageAge),
        F::Member<&R::m_mstc>("mstc").Archived(3).Edit(kFieldMstc),
        F::Member<&R::m_mstis>("MstiList").Archived(3).Edit(kFieldMstis),
        F::Member<&R::m_regionalRootCost>("regionalRootCost").Archived(3).Edit(kFieldRegionalRootCost),
        F::Member<&R::m_regionalRootMAC>("regionalRootMAC").Archived(3).Edit(kFieldRegionalRootMAC),
        F::Member<&R::m_regionalRootPriority>("regionalRootPriority").Archived(3).Edit(kFieldRegionalRootPriority),
        F::Member<&R::m_externalRootCost>("externalRootCost").Archived(3).Edit(kFieldExternalRootCost),
        F::Member<&R::m_externalRootMAC>("externalRootMAC").Archived(3).Edit(kFieldExternalRootMAC),
        F::Member<&R::m_externalRootPriority>("externalRootPriority").Archived(3).Edit(kFieldExternalRootPriority),
        // The observers see the bridge go down and up again around a mode
        // change, whether or not the mode changes.
        F::Member<&R::m_mode>("mode").Archived(2).Edit(kFieldMode).OnEdit(
            [](EmProto_eHal::EditSelection<R> selection, EmProto_eHal::FieldIterator, EmProto_eHal::FieldIterator,
               EmProto_EArchive& ar) {
                for (R* bridge : selection) bridge->NotifyHooks([&](ESTPServerHooks& h) { h.BridgeEnabled(*bridge, false); });
                const uint32_t mode = ar.GetUnsigned();
                for (R* bridge : selection) {
                    bridge->SetMode(mode);
                    bridge->NotifyHooks([&](ESTPServerHooks& h) { h.BridgeEnabled(*bridge, true); });
                }
                return true;
            }),
        F::Member<&R::m_bridgeMAC>("bridgeMAC").Archived(2).Edit(kFieldBridgeMAC),
        F::Member<&R::m_bridgeSystemId>("bridgeSystemId").Archived(2).Edit(kFieldBridgeSystemId),
        F::Member<&R::m_bridgePriority>("bridgePriority").Archived(2).Edit(kFieldBridgePriority),
        F::Member<&R::m_autoPickBridgeMAC>("autoPickBridgeMAC").Archived(2).Edit(kFieldAutoPickBridgeMAC),
        F::Member<&R::m_rootMAC>("rootMAC").Archived(2).Edit(kFieldRootMAC),
        F::Member<&R::m_rootSystemId>("rootSystemId").Archived(2).Edit(kFieldRootSystemId),
        F::Member<&R::m_rootPriority>("rootPriority").Archived(2).Edit(kFieldRootPriority),
        F::Member<&R::m_rootCost>("rootCost").Archived(2).Edit(kFieldRootCost),
        F::Member<&R::m_helloInterval>("helloInterval").Archived(2).Edit(kFieldHelloInterval),
        F::Member<&R::m_forwardDelay>("forwardDelay").Archived(2).Edit(kFieldForwardDelay),
        F::Member<&R::m_maxAge>("maxAge").Archived(2).Edit(kFieldMaxAge),
        F::Member<&R::m_interfaces>("InterfacesList").Archived(2).Edit(kFieldInterfaces),
        F::Member<&R::m_instanceSetId>("instanceSetId").Archived(2).Edit(kFieldInstanceSetId),
        F::Member<&R::m_lanIdList>("LANIdList").Edit(kFieldLANIdList).Unlisted(),
        F::Member<&R::m_vlan1Priority>("vlan1Priority").Edit(kFieldVlan1Priority).Unlisted(),
        F::Member<&R::m_vlan1MAC>("vlan1MAC").Edit(kFieldVlan1MAC).Unlisted(),
        F::Member<&R::m_vlan1PathCost>("vlan1PathCost").Edit(kFieldVlan1PathCost).Unlisted(),
        F::Member<&R::m_vlan1PortPriority>("vlan1PortPriority").Edit(kFieldVlan1PortPriority).Unlisted(),
        F::Member<&R::m_vlanCursor>("vlanCursor").Unlisted(),
        F::Member<&R::m_mark>("mark").Unlisted(),
        F::Member<&R::m_flags>("flags").Unlisted(),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows, &R::AfterRead);
    return kFields;
}

void ConfigBridge::AfterRead(ConfigBridge& bridge, unsigned version)
{
    if (version >= 4) bridge.TakeVlan1Values();
    // Only the instance list of the mode read stays on.
    if (bridge.m_mode <= kModeRstp) {
        SwitchOff(bridge.m_vlans);
        SwitchOff(bridge.m_mstis);
    } else if (bridge.m_mode == kModeMstp) {
        SwitchOff(bridge.m_vlans);
    } else {
        SwitchOff(bridge.m_mstis);
    }
}

// VLAN 1's instance, or else the one of the highest ID; nothing taken from
// an empty list.
void ConfigBridge::TakeVlan1Values()
{
    const ConfigMultipleSpanningTreeInstances* from = nullptr;
    for (auto it = m_vlans.Begin(); it != m_vlans.End(); ++it) {
        const ConfigMultipleSpanningTreeInstances* item = m_vlans.GetItem(it);
        if (item == nullptr) continue;
        if (item->GetMstiId() == 1) {
            from = item;
            break;
        }
        from = item;
    }
    if (from == nullptr) return;
    m_vlan1Priority = from->GetRegionalPriority();
    m_vlan1MAC = from->GetRegionalConfigMAC();
    m_vlan1PathCost = from->GetInternalRootPathCost();
    m_vlan1PortPriority = from->GetPortPriority() / 16;
}

void ConfigBridge::SwitchOff(InstanceList& list)
{
    for (auto it = list.Begin(); it != list.End(); ++it) {
        ConfigMultipleSpanningTreeInstances* item = list.GetItem(it);
        if (item != nullptr && item->IsEnabled()) item->SetEnabled(false);
    }
}

void ConfigBridge::SetMode(uint32_t mode)
{
    if (mode == m_mode) return;
    const uint32_t old = m_mode;
    m_mode = mode;
    if (old > kModeMstp) {
        if (mode > kModeMstp) return;
        SwitchOff(m_vlans);
        return;
    }
    if (old == kModeMstp) SwitchOff(m_mstis);
    // Into a per-VLAN mode the first VLAN's tree comes up.
    if (mode > kModeMstp && m_vlans.Begin() != m_vlans.End()) {
        ConfigMultipleSpanningTreeInstances* first = m_vlans.GetItem(m_vlans.Begin());
        if (first != nullptr && !first->IsEnabled()) first->SetEnabled(true);
    }
}

std::string ConfigBridge::GetModeName() const
{
    static constexpr std::array<const char*, 6> kNames = {"stp", "rstp", "mstp", "pvst", "rpvst", "pvstp"};
    return m_mode < kNames.size() ? kNames[m_mode] : "unknown";
}

uint32_t ConfigBridge::AddInterface(const ConfigInterface& item)
{
    return m_interfaces.GetIDAt(m_interfaces.AddCopy(item));
}

uint32_t ConfigBridge::AddMsti(const ConfigMultipleSpanningTreeInstances& item)
{
    return m_mstis.GetIDAt(m_mstis.AddCopy(item));
}

uint32_t ConfigBridge::AddVlan(const ConfigMultipleSpanningTreeInstances& item)
{
    return m_vlans.GetIDAt(m_vlans.AddCopy(item));
}

bool ConfigBridge::RemoveInterface(uint32_t id)
{
    NotifyHooks([&](ESTPServerHooks& h) { h.InterfaceRemoved(*this, id); });
    return m_interfaces.EraseByID(id);
}

std::string ConfigBridge::ToString() const
{
    std::string text = ConfigComponent::ToString() + Line("mode: ", m_mode) + Line("type: ", m_type) +
                       Line("PVSTP Mode: ", m_pvstpMode) + Line("bridgeMAC: ", m_bridgeMAC) +
                       Line("bridgeSystemId: ", m_bridgeSystemId) + Line("bridgePriority: ", m_bridgePriority) +
                       Line("autoPickBridgeMAC: ", m_autoPickBridgeMAC ? 1 : 0) + Line("rootMAC: ", m_rootMAC) +
                       Line("rootSystemId: ", m_rootSystemId) + Line("rootPriority: ", m_rootPriority) +
                       Line("rootCost: ", m_rootCost) + Line("helloInterval: ", m_helloInterval) +
                       Line("message Age:   ", m_messageAge) + Line("cist Hops  :   ", m_cistHops) +
                       Line("forwardDelay: ", m_forwardDelay) + Line("maxAge: ", m_maxAge) +
                       Line("externalRootPriority:", m_externalRootPriority) +
                       Line("externalRootMAC:", m_externalRootMAC) + Line("externalRootCost:", m_externalRootCost) +
                       Line("regionalRootPriority:", m_regionalRootPriority) +
                       Line("regionalRootMAC:", m_regionalRootMAC) + Line("regionalRootCost:", m_regionalRootCost);
    text += ":::::::::mstc:::::::::::::::::\n" + m_mstc.ToString();
    text += Line("Message Age: ", m_messageAge) + Line("CIST Remaining Hops :", m_cistHops) +
            Line("Port Priority:", m_portPriority) + Line("Flag:", m_flags);
    text += ":::::::interfaces:::::::\n" + ItemsText(m_interfaces);
    text += ":::::::mstis::::::::::::\n" + ItemsText(m_mstis);
    text += ":::::::vlans::::::::::::\n" + ItemsText(m_vlans);
    text += Line("instanceSetId", m_instanceSetId) + "::::::LANIdList:::::\n";
    for (uint32_t id : m_lanIdList) text += std::to_string(id) + ", ";
    return text;
}

}  // namespace STP
