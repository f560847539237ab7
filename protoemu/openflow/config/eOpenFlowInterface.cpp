#include "eOpenFlowInterface.h"

#include <iterator>
#include <vector>

#include "eArchive.h"
#include "eInterfaceItem.h"
#include "eOpenFlowConfigRows.h"
#include "eOpenFlowDevice.h"
#include "eOpenFlowLists.h"
#include "eOpenFlowServerHooks.h"

namespace OpenFlow {

namespace {

using Interface = ConfigOpenFlowInterface;
using EmProto_eHal::FieldClamp;

constexpr FieldClamp kSetting103{.max = 3600};
constexpr FieldClamp kTcpPort{.max = 65535};
constexpr FieldClamp kSetting117{.min = 5, .max = 3600000};
constexpr FieldClamp kSetting122{.min = 500, .max = 30000};
constexpr FieldClamp kSetting123{.min = 500, .max = 5000};

}  // namespace

struct InterfaceRows {
    using R = Interface;
    using F = EmProto_eHal::ConfigRows<R>;

    // Versions 1 and 2 kept a switch-role device's switches where the
    // sessions are now.
    static void ReadOldList(R& i, EmProto_EArchive& ar)
    {
        if (i.readRole == ConfigOpenFlowDevice::kSwitchRole) {
            ar >> i.switches;
        } else {
            ar >> i.sessions;
        }
    }

    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::multipleSwitches>("multipleSwitches").Setter<&R::SetMultipleSwitches>().Archived(6).Edit(125),
        F::Member<&R::setting124>("setting124").Archived(5).Edit(124),
        F::Member<&R::setting119>("setting119").Archived(4).Edit(119),
        F::Member<&R::setting120>("setting120").Archived(4).Edit(120),
        F::Member<&R::setting121>("setting121").Archived(4).Edit(121),
        F::Member<&R::setting122>("setting122").Archived(4).Edit(122).Clamp(kSetting122),
        F::Member<&R::setting123>("setting123").Archived(4).Edit(123).Clamp(kSetting123),
        F::Member<&R::switches>("switches").Archived(3).Edit(R::kSwitchListId),
        F::Member<&R::setting114>("setting114").Archived(2).Edit(114),
        F::Member<&R::setting115>("setting115").Archived(2).Edit(115),
        F::Member<&R::setting117>("setting117").Archived(2).Edit(117).Clamp(kSetting117),
        F::Member<&R::macAddress>("macAddress").Archived(2).Edit(116),
        F::Member<&R::setting111>("setting111").Archived(1).Edit(111),
        F::Member<&R::setting112>("setting112").Archived(1).Edit(112),
        F::Member<&R::setting113>("setting113").Archived(1).Edit(113),
        F::Member<&R::setting110>("setting110").Archived(1).Edit(110),
        F::Member<&R::setting108>("setting108").Archived(1).Edit(108),
        F::Member<&R::setting109>("setting109").Archived(1).Edit(109),
        F::Member<&R::controllerSide>("controllerSide").Archived(1).Edit(107),
        F::Member<&R::sessions>("sessions").Archived(3).Edit(R::kSessionListId),
        F::Hook("sessions or switches", &ReadOldList).Archived(1, 2),
        F::Member<&R::interfaceId>("interfaceId").Setter<&R::SetInterfaceId>().Archived(1).Edit(101),
        F::Member<&R::setting103>("setting103").Archived(1).Edit(103).Clamp(kSetting103),
        F::Member<&R::setting104>("setting104").Archived(1).Edit(104),
        F::Member<&R::tcpPort>("tcpPort").Archived(1).Edit(106).Clamp(kTcpPort),
        F::Member<&R::auxiliaryModeLock>("auxiliaryModeLock").Setter<&R::SetAuxiliaryModeLock>().Archived(1).Edit(105),
        // Copied and sent, not archived.
        F::Member<&R::setting41>("setting41").Unlisted(),
        F::Member<&R::optionFlags>("optionFlags").Unlisted(),
    };
};

const EmProto_eHal::ConfigFields<ConfigOpenFlowInterface>& ConfigOpenFlowInterface::Fields()
{
    static constexpr EmProto_eHal::ConfigClass kClass =
        ComponentClassRow(kReadFunction, kVersion, 1, false, "openflow/eOpenFlowInterface", 148);
    static constexpr EmProto_eHal::ConfigFields<ConfigOpenFlowInterface> kFields(kClass, InterfaceRows::kRows,
                                                                                 &AfterRead);
    return kFields;
}

void ConfigOpenFlowInterface::Reset()
{
    Fields().Reset(*this);
    setting110 = true;
}

void ConfigOpenFlowInterface::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    Fields().Read(*this, ar);
}

void ConfigOpenFlowInterface::AfterRead(ConfigOpenFlowInterface& i, unsigned)
{
    if (i.readRole == ConfigOpenFlowDevice::kSwitchRole) i.multipleSwitches = true;
}

ConfigOpenFlowDevice* ConfigOpenFlowInterface::GetDevice() const
{
    const EmProto_eHal::ConfigComponent* list = GetParent();
    const auto* device = list != nullptr ? dynamic_cast<const ConfigOpenFlowDevice*>(list->GetParent()) : nullptr;
    return const_cast<ConfigOpenFlowDevice*>(device);
}

ConfigOpenFlowServer* ConfigOpenFlowInterface::GetServer() const
{
    const ConfigOpenFlowDevice* device = GetDevice();
    return device != nullptr ? device->GetServer() : nullptr;
}

const EmProto_EInterfaceItem* ConfigOpenFlowInterface::GetInterfaceItem() const
{
    const ConfigOpenFlowDevice* device = GetDevice();
    return device != nullptr ? device->GetInterfaceItem(interfaceId) : nullptr;
}

const std::string* ConfigOpenFlowInterface::GetInterfaceItemDescription() const
{
    const EmProto_EInterfaceItem* item = GetInterfaceItem();
    return item != nullptr ? &item->GetDescription() : nullptr;
}

bool ConfigOpenFlowInterface::IsSwitchRole() const
{
    const ConfigOpenFlowDevice* device = GetDevice();
    return device != nullptr && device->GetRole() == ConfigOpenFlowDevice::kSwitchRole;
}

template <class Call>
void ConfigOpenFlowInterface::TellHooks(Call call)
{
    const ConfigOpenFlowDevice* device = GetDevice();
    const OpenFlowHookSource* source = device != nullptr ? HookSourceOf(*device) : nullptr;
    if (source != nullptr) source->ForEachHook(call);
}

void ConfigOpenFlowInterface::SetEnabled(bool enabled)
{
    TellHooks([&](EOpenFlowServerHooks& h) { h.OnInterfaceEnabled(*this, enabled); });
    ConfigComponent::SetEnabled(enabled);
}

void ConfigOpenFlowInterface::SetInterfaceId(uint32_t id)
{
    TellHooks([&](EOpenFlowServerHooks& h) { h.OnInterfaceIdChanging(*this, id); });
    interfaceId = id;
}

void ConfigOpenFlowInterface::SetLocalId(uint32_t id)
{
    TellHooks([&](EOpenFlowServerHooks& h) { h.OnInterfaceLocalIdChanging(*this, id); });
    ConfigComponent::SetLocalId(id);
}

uint32_t ConfigOpenFlowInterface::AddSession(const ConfigOpenFlowSession& session)
{
    return AddCopyTo(sessions, session);
}
uint32_t ConfigOpenFlowInterface::AddSwitch(const ConfigOpenFlowSwitch& sw) { return AddCopyTo(switches, sw); }

void ConfigOpenFlowInterface::SetMultipleSwitches(bool on)
{
    if (!on && switches.GetCount() > 1) {
        std::vector<uint32_t> extra;
        for (auto it = std::next(switches.Begin()); it != switches.End(); ++it) extra.push_back(switches.GetIDAt(it));
        for (uint32_t id : extra) switches.EraseByID(id);
    }
    multipleSwitches = on;
}

void ConfigOpenFlowInterface::SetAuxiliaryModeLock(uint8_t lock)
{
    auxiliaryModeLock = lock;
    for (auto s = switches.Begin(); s != switches.End(); ++s) {
        ConfigOpenFlowSwitch* sw = switches.GetItem(s);
        auto& channels = sw->GetChannels();
        for (auto c = channels.Begin(); c != channels.End(); ++c) {
            auto& connections = channels.GetItem(c)->GetAuxiliaryConnections();
            for (auto a = connections.Begin(); a != connections.End(); ++a) {
                ConfigOpenFlowSwitchAuxiliaryConnection* connection = connections.GetItem(a);
                connection->SetMode(connection->GetMode());
            }
        }
    }
}

void ConfigOpenFlowInterface::SetSetting103(uint32_t v) { setting103 = kSetting103(v); }
void ConfigOpenFlowInterface::SetTcpPort(uint32_t port) { tcpPort = kTcpPort(port); }
void ConfigOpenFlowInterface::SetSetting117(uint32_t v) { setting117 = kSetting117(v); }
void ConfigOpenFlowInterface::SetSetting122(uint16_t v) { setting122 = kSetting122(v); }
void ConfigOpenFlowInterface::SetSetting123(uint16_t v) { setting123 = kSetting123(v); }

}  // namespace OpenFlow
