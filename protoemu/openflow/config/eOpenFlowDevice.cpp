#include "eOpenFlowDevice.h"

#include <memory>
#include <set>

#include "eArchive.h"
#include "eInterfaceItem.h"
#include "eMVConfigRange.h"
#include "eOpenFlowConfigRows.h"
#include "eOpenFlowLists.h"
#include "eOpenFlowServer.h"
#include "eOpenFlowServerHooks.h"

namespace OpenFlow {

// Makes the device's interfaces; a new one is told the device's role
// before it reads itself, so each device's archive is read under its own
// role whatever else the process reads at the same time.
class ConfigOpenFlowDevice::InterfaceFactory : public EFactory<ConfigOpenFlowInterface> {
public:
    explicit InterfaceFactory(const ConfigOpenFlowDevice* device) : m_device(device) {}
    ConfigOpenFlowInterface* Create() override
    {
        auto* interface = new ConfigOpenFlowInterface();
        interface->SetReadRole(m_device->role);
        return interface;
    }
    ConfigOpenFlowInterface* CreateCopy(const ConfigOpenFlowInterface& source) override
    {
        return new ConfigOpenFlowInterface(source);
    }
    Holder CloneFactory() const override { return Holder(new InterfaceFactory(m_device)); }

private:
    const ConfigOpenFlowDevice* m_device;
};

namespace {

using Device = ConfigOpenFlowDevice;

bool EditVersion(EmProto_eHal::EditSelection<Device> selection, uint16_t bit, EmProto_EArchive& ar)
{
    bool on = false;
    ar >> on;
    for (Device* d : selection) d->SetVersion(bit, on);
    return true;
}

}  // namespace

struct DeviceRows {
    using R = Device;
    using F = EmProto_eHal::ConfigRows<R>;

    // Archives 4 and 5 carry a version byte after the role.
    static void ReadLegacyVersion(R& d, EmProto_EArchive& ar)
    {
        uint8_t legacy = 0;
        ar >> legacy;
        d.ApplyLegacyVersion(legacy);
    }
    static bool EditRole(EmProto_eHal::EditSelection<R> selection, EmProto_eHal::FieldIterator,
                         EmProto_eHal::FieldIterator, EmProto_EArchive& ar)
    {
        uint8_t value = 0;
        ar >> value;
        for (R* d : selection) d->SetRole(value);
        return true;
    }
    // Both 104 and 109 set OpenFlow 1.0; 111 sets 1.3.
    static bool Edit10(EmProto_eHal::EditSelection<R> s, EmProto_eHal::FieldIterator, EmProto_eHal::FieldIterator,
                       EmProto_EArchive& ar)
    {
        return EditVersion(s, R::kVersion10, ar);
    }
    static bool Edit13(EmProto_eHal::EditSelection<R> s, EmProto_eHal::FieldIterator, EmProto_eHal::FieldIterator,
                       EmProto_EArchive& ar)
    {
        return EditVersion(s, R::kVersion13, ar);
    }
    static bool EditDropped(EmProto_eHal::EditSelection<R>, EmProto_eHal::FieldIterator, EmProto_eHal::FieldIterator,
                            EmProto_EArchive& ar)
    {
        DropArchived<bool>(ar);
        return true;
    }

    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::versions>("versions").Archived(6).Edit(104).OnEdit(&Edit10),
        F::Member<&R::file1>("file1").Archived(5).Edit(106),
        F::Member<&R::file2>("file2").Archived(5).Edit(107),
        F::Member<&R::file3>("file3").Archived(5).Edit(108),
        F::Member<&R::description>("description").Archived(4).Edit(105),
        F::Member<&R::role>("role").Archived(4).Edit(103).OnEdit(&EditRole),
        F::Hook("legacy version", &ReadLegacyVersion).Archived(4, 5),
        F::Member<&R::interfaces>("interfaces").Archived(4).Edit(R::kInterfaceListId),
        F::Member<&R::versions>("versions10").Edit(109).OnEdit(&Edit10).EditOnly(),
        F::Member<&R::versions>("versions13").Edit(111).OnEdit(&Edit13).EditOnly(),
        F::Hook("dropped", nullptr).Edit(110).OnEdit(&EditDropped),
    };
};

const EmProto_eHal::ConfigFields<ConfigOpenFlowDevice>& ConfigOpenFlowDevice::Fields()
{
    static constexpr EmProto_eHal::ConfigClass kClass =
        ComponentClassRow(kReadFunction, kVersion, 4, false, "openflow/eOpenFlowDevice", 95);
    static constexpr EmProto_eHal::ConfigFields<ConfigOpenFlowDevice> kFields(kClass, DeviceRows::kRows);
    return kFields;
}

ConfigOpenFlowDevice::ConfigOpenFlowDevice()
    : interfaces(this, "InterfaceList", kInterfaceListId, InterfaceList::Map::FactoryHolder(new InterfaceFactory(this)))
{
}

ConfigOpenFlowDevice::ConfigOpenFlowDevice(const ConfigOpenFlowDevice& other)
    : RowsComponent(other),
      OpenFlowDeviceOwner(other),
      interfaces(this, "InterfaceList", kInterfaceListId, InterfaceList::Map::FactoryHolder(new InterfaceFactory(this)))
{
    Fields().Assign(*this, other);
}

void ConfigOpenFlowDevice::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    Fields().Read(*this, ar);
}

template <class Call>
void ConfigOpenFlowDevice::TellHooks(Call call)
{
    if (const OpenFlowHookSource* source = HookSourceOf(*this)) source->ForEachHook(call);
}

ConfigOpenFlowServer* ConfigOpenFlowDevice::GetServer() const
{
    const EmProto_eHal::ConfigComponent* list = GetParent();
    const auto* server = list != nullptr ? dynamic_cast<const ConfigOpenFlowServer*>(list->GetParent()) : nullptr;
    return const_cast<ConfigOpenFlowServer*>(server);
}

const EmProto_EInterfaceItem* ConfigOpenFlowDevice::GetInterfaceItem(uint32_t id) const
{
    const ConfigOpenFlowServer* server = GetServer();
    return server != nullptr ? server->GetPortInterface(id) : nullptr;
}

void ConfigOpenFlowDevice::SetEnabled(bool enabled)
{
    TellHooks([&](EOpenFlowServerHooks& h) { h.OnDeviceEnabled(*this, enabled); });
    ConfigComponent::SetEnabled(enabled);
}

void ConfigOpenFlowDevice::SetRole(uint8_t value)
{
    if (value == role) return;
    role = value;
    Rebuild(false);
}

void ConfigOpenFlowDevice::SetVersion(uint16_t bit, bool on)
{
    const uint16_t next = static_cast<uint16_t>(on ? (versions | bit) : (versions & ~bit));
    if ((next & kAnyVersion) == 0) return;
    versions = next;
    Rebuild(true);
}

void ConfigOpenFlowDevice::ApplyLegacyVersion(uint8_t legacy)
{
    if (role == kSwitchRole) return;
    versions = 0;
    if (legacy == 1) SetVersion(kVersion10, true);
}

void ConfigOpenFlowDevice::Rebuild(bool keepControllerFlags)
{
    const uint8_t controllerSide = role == kControllerRole ? 1 : 0;
    for (auto it = interfaces.Begin(); it != interfaces.End(); ++it) {
        ConfigOpenFlowInterface* interface = interfaces.GetItem(it);
        if (!keepControllerFlags && interface->GetControllerSide() != controllerSide) {
            interface->SetControllerSide(controllerSide);
        }
        if (role != kControllerRole) {
            interface->GetSessions().Clear();
            interface->SetSetting124(false);
            if (interface->GetSwitches().GetCount() == 0) interface->AddSwitch(DefaultSwitch(*interface));
            continue;
        }
        interface->GetSwitches().Clear();
        interface->SetMultipleSwitches(false);
        auto& sessions = interface->GetSessions();
        for (auto s = sessions.Begin(); s != sessions.End(); ++s) {
            ConfigOpenFlowSession* session = sessions.GetItem(s);
            if ((versions & kVersion10) == 0) session->GetFlowRanges().Clear();
            if ((versions & kVersion13) == 0) session->GetControllerTables().Clear();
        }
    }
}

ConfigOpenFlowSwitch ConfigOpenFlowDevice::DefaultSwitch(const ConfigOpenFlowInterface& interface) const
{
    ConfigOpenFlowSwitch sw;
    sw.SetName("Switch1");
    sw.SetDescription("Switch-1");
    sw.AddPort(ConfigOpenFlowSwitchPort());

    // With OpenFlow 1.0 the emergency table 254 comes first. The tables
    // are enabled, as every table read from an archive is: the default
    // switch is then what its own archive reads back as.
    ConfigOpenFlowSwitchTable table;
    table.SetEnabled(true);
    const auto addTable = [&](uint32_t tableId, uint32_t second) {
        MVConfigRange ids = table.GetTableIds();
        ids.SetRangeStart(MVConfigRange::MakeValue(tableId, 32));
        table.SetTableIds(ids);
        MVConfigRange config = table.GetConfigRange();
        config.SetRangeStart(MVConfigRange::MakeValue(second, 32));
        table.SetConfigRange(config);
        sw.AddTable(table);
    };
    if ((versions & kVersion10) != 0) {
        addTable(254, 1);
        addTable(0, 2);
    } else {
        addTable(0, 1);
    }

    ConfigOpenFlowSwitchOFChannel channel;
    channel.SetDescription(ConfigOpenFlowSwitch::kDefaultChannelDescription);
    channel.SetName(ConfigOpenFlowSwitch::kDefaultChannelName);
    sw.AddChannel(channel);

    std::set<unsigned long long> used;
    const auto& switches = interface.GetSwitches();
    for (auto it = switches.Begin(); it != switches.End(); ++it) used.insert(switches.GetItem(it)->GetDatapathId());
    unsigned long long datapathId = 0;
    while (used.count(datapathId) != 0) ++datapathId;
    sw.SetDatapathId(datapathId);

    for (const GroupTypeName& type : kGroupTypeNames) {
        ConfigOpenFlowSwitchGroupFeature feature;
        feature.SetName(type.name);
        feature.SetDescription(type.name);
        feature.SetGroupTypeBit(type.typeBit);
        sw.AddGroupFeature(feature);
    }
    return sw;
}

uint32_t ConfigOpenFlowDevice::AddInterface(const ConfigOpenFlowInterface& interface)
{
    return AddCopyTo(interfaces, interface);
}

bool ConfigOpenFlowDevice::RemoveInterface(uint32_t id)
{
    TellHooks([&](EOpenFlowServerHooks& h) { h.OnInterfaceRemoving(*this, id); });
    return interfaces.EraseByID(id);
}

void ConfigOpenFlowDevice::SetFile(unsigned i, const EFile& file)
{
    if (i == 0) file1 = file;
    if (i == 1) file2 = file;
    if (i == 2) file3 = file;
}

}  // namespace OpenFlow
