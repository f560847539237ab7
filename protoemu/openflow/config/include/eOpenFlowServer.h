// OpenFlow::ConfigOpenFlowServer: the root of a port's OpenFlow
// configuration: the device list from which the whole tree hangs, whether
// the OpenFlow statistics group is on, the hooks told of changes, the
// archive with the members older versions carried, and the finds that turn
// an id path (list id, local id, list id, ...) into an object or a list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "eComponentId.h"
#include "eConfigEventOpenFlow.h"
#include "eConfigCommandPath.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eOpenFlowDevice.h"
#include "eOpenFlowServerHooks.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;
class EmProto_EInterfaceTable;

namespace OpenFlow {

class ConfigOpenFlowServer : public EmProto_eHal::ConfigComponent,
                             public OpenFlowHookSource,
                             public EmProto_eHal::CommandPath::RootCommands {
public:
    static constexpr int32_t kProtocolType = 29;
    static constexpr int kVersion = 8;
    static constexpr const char* kReadFunction = "OpenFlow::ConfigOpenFlowServer::SerializeIn";
    static constexpr uint32_t kDeviceListId = 101;
    static constexpr uint32_t kFieldStatGroup = 102;
    using DeviceList = EmProto_eHal::EUniqueIDMapComponent<ConfigOpenFlowDevice>;
    using Hooks = MapHolder<EOpenFlowServerHooks>;
    using Path = std::vector<uint32_t>;
    using Event = EmProto_eHal::ConfigEventOpenFlow;
    // Replaces as 2 does; the handler tells the two apart.
    static constexpr int kCommandReplaceOther = 32;

    ConfigOpenFlowServer();
    // The content; the hooks start empty.
    ConfigOpenFlowServer(const ConfigOpenFlowServer& other);
    // The base part, the flag and the devices; the hooks stay.
    ConfigOpenFlowServer& operator=(const ConfigOpenFlowServer& other);
    ~ConfigOpenFlowServer() override = default;
    void Swap(ConfigOpenFlowServer& other);
    void ResetToDefaults();

    // Tells the hooks, then stores.
    void SetEnabled(bool enabled) override;
    void GetIDPath(EmProto_EComponentId& path) const override { path.Clear(); }
    void CollectChildren(std::list<EmProto_eHal::ConfigComponent*>& children) const override;
    // 101 the devices, 102 the statistics flag; any other id is the base's.
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override;
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Versions 1 to 8; an archive of less than two bytes is the defaults.
    void SerializeIn(EmProto_EArchive& ar);
    static const EmProto_eHal::ConfigFields<ConfigOpenFlowServer>& Fields();

    static const std::string& GetTableName();
    // The port's interface table, not owned; kept through copies and resets.
    void SetInterfaceTable(const EmProto_EInterfaceTable* table) { interfaceTable = table; }
    const EmProto_EInterfaceTable* GetInterfaceTable() const { return interfaceTable; }
    void GetComponentId(EmProto_EComponentId& path) const { path.Clear(); }
    bool SetStatGroupEnabled(bool on) { return statGroupEnabled = on; }
    bool IsStatGroupEnabled() const { return statGroupEnabled; }
    uint32_t AddDevice(const ConfigOpenFlowDevice& device);
    // Tells the hooks, then erases.
    bool RemoveDevice(uint32_t id);
    DeviceList& GetDevices() { return devices; }
    const DeviceList& GetDevices() const { return devices; }

    void RegisterHooks(const std::string& name, std::shared_ptr<EOpenFlowServerHooks> hooks);
    void UnregisterHooks(const std::string& name);
    const Hooks* GetHooksHolder() const { return hooks.get(); }
    void ForEachHook(const std::function<void(EOpenFlowServerHooks&)>& call) const override;

    // One host command on the tree; `event`, when given, is filled as the
    // command left it, `newPath` receives an added object's path.
    bool ApplyConfigEvent(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent* event = nullptr,
                          EmProto_EComponentId* newPath = nullptr);
    bool ApplyConfigEvent(const ESingleCommand& command, EmProto_EMultiComponentId* added);
    // The steps of ApplyConfigEvent.
    bool ApplyToServer(const ESingleCommand& command, Event& event);
    bool ReplaceObject(const ESingleCommand& command, Event& event);
    bool EnableObject(const ESingleCommand& command, Event& event);
    bool AddObject(const ESingleCommand& command, Event& event, EmProto_EComponentId& newPath);
    bool RemoveObjects(const ESingleCommand& command, Event& event);
    bool EditObject(const ESingleCommand& command, Event& event);
    // The object an id path names exactly, of any kind.
    EmProto_eHal::ConfigComponent* FindObject(const Path& path);

    // Mode kMatchExact: the path ends at what is found; kMatchPrefix: it
    // may go on. Null when the path names nothing.
    ConfigOpenFlowDevice* FindDevice(const Path& path, int mode = kMatchExact);
    ConfigOpenFlowInterface* FindInterface(const Path& path, int mode = kMatchExact);
    ConfigOpenFlowSession* FindSession(const Path& path, int mode = kMatchExact);
    ConfigOpenFlowSwitch* FindSwitch(const Path& path, int mode = kMatchExact);
    ConfigOpenFlowFlowgridMatch* FindFlowgridMatch(const Path& path, int mode = kMatchExact);
    ConfigOpenFlowControllerTable* FindControllerTable(const Path& path, int mode = kMatchExact);
    ConfigOpenFlowControllerTableFlowRange* FindControllerTableFlowRange(const Path& path, int mode = kMatchExact);
    ConfigOpenFlowInstruction* FindInstruction(const Path& path, int mode = kMatchExact);
    ConfigOpenFlowInstructionAction* FindInstructionAction(const Path& path, int mode = kMatchExact);
    ConfigOpenFlowMeter* FindMeter(const Path& path, int mode = kMatchExact);
    ConfigOpenFlowBand* FindBand(const Path& path, int mode = kMatchExact);
    ConfigOpenFlowGroup* FindGroup(const Path& path, int mode = kMatchExact);
    ConfigOpenFlowBucket* FindBucket(const Path& path, int mode = kMatchExact);
    ConfigOpenFlowInstructionAction* FindBucketAction(const Path& path, int mode = kMatchExact);
    ConfigOpenFlowSwitchPort* FindSwitchPort(const Path& path, int mode = kMatchExact);
    ConfigOpenFlowSwitchPortQueue* FindSwitchPortQueue(const Path& path, int mode = kMatchExact);
    ConfigOpenFlowSwitchHostRange* FindSwitchHostRange(const Path& path, int mode = kMatchExact);
    ConfigOpenFlowSwitchTable* FindSwitchTable(const Path& path, int mode = kMatchExact);
    ConfigOpenFlowSwitchPacketIn* FindSwitchPacketIn(const Path& path, int mode = kMatchExact);
    ConfigOpenFlowSwitchOFChannel* FindSwitchOFChannel(const Path& path, int mode = kMatchExact);
    ConfigOpenFlowSwitchAuxiliaryConnection* FindSwitchAuxiliaryConnection(const Path& path, int mode = kMatchExact);
    ConfigOpenFlowSwitchGroupFeature* FindSwitchGroupFeature(const Path& path, int mode = kMatchExact);

    DeviceList* FindDeviceList(const Path& path, int mode = kMatchExact);
    ConfigOpenFlowDevice::InterfaceList* FindInterfaceList(const Path& path, int mode = kMatchExact);
    ConfigOpenFlowInterface::SessionList* FindSessionList(const Path& path, int mode = kMatchExact);
    ConfigOpenFlowInterface::SwitchList* FindSwitchList(const Path& path, int mode = kMatchExact);
    ConfigOpenFlowSession::FlowRangeList* FindFlowgridList(const Path& path, int mode = kMatchExact);
    ConfigOpenFlowSession::ControllerTableList* FindControllerTableList(const Path& path, int mode = kMatchExact);
    ConfigOpenFlowControllerTable::FlowRangeList* FindTableFlowRangeList(const Path& path, int mode = kMatchExact);
    ConfigOpenFlowControllerTableFlowRange::InstructionList* FindInstructionList(const Path& path,
                                                                               int mode = kMatchExact);
    ConfigOpenFlowInstruction::ActionList* FindInstructionActionList(const Path& path, int mode = kMatchExact);
    ConfigOpenFlowSession::MeterList* FindMeterList(const Path& path, int mode = kMatchExact);
    ConfigOpenFlowMeter::BandList* FindBandList(const Path& path, int mode = kMatchExact);
    ConfigOpenFlowSession::GroupList* FindGroupList(const Path& path, int mode = kMatchExact);
    ConfigOpenFlowGroup::BucketList* FindBucketList(const Path& path, int mode = kMatchExact);
    ConfigOpenFlowBucket::ActionList* FindBucketActionList(const Path& path, int mode = kMatchExact);
    ConfigOpenFlowSwitch::PortList* FindSwitchPortList(const Path& path, int mode = kMatchExact);
    ConfigOpenFlowSwitchPort::QueueList* FindSwitchPortQueueList(const Path& path, int mode = kMatchExact);
    ConfigOpenFlowSwitchPort::HostRangeList* FindSwitchHostRangeList(const Path& path, int mode = kMatchExact);
    ConfigOpenFlowSwitch::TableList* FindSwitchTableList(const Path& path, int mode = kMatchExact);
    ConfigOpenFlowSwitch::PacketInList* FindSwitchPacketInList(const Path& path, int mode = kMatchExact);
    ConfigOpenFlowSwitch::ChannelList* FindSwitchOFChannelList(const Path& path, int mode = kMatchExact);
    ConfigOpenFlowSwitchOFChannel::AuxiliaryList* FindSwitchAuxiliaryConnectionList(const Path& path,
                                                                                  int mode = kMatchExact);
    ConfigOpenFlowSwitch::GroupFeatureList* FindSwitchGroupFeatureList(const Path& path, int mode = kMatchExact);

private:
    friend struct ServerRows;
    void BindList();

    DeviceList devices;
    bool statGroupEnabled = false;
    std::shared_ptr<Hooks> hooks;
    const EmProto_EInterfaceTable* interfaceTable = nullptr;
};

}  // namespace OpenFlow
