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

#include "eCommandLog.h"
#include "eComponentId.h"
#include "eConfigCommandPath.h"
#include "eConfigComponent.h"
#include "eConfigEventOpenFlow.h"
#include "eConfigFields.h"
#include "eOpenFlowConfigRows.h"
#include "eOpenFlowDevice.h"
#include "eOpenFlowLists.h"
#include "eOpenFlowServerHooks.h"
#include "eUniqueIDMapComponent.h"

class EFilterManagerBase;
class EmProto_EArchive;
class EmProto_EInterfaceItem;
class EmProto_EInterfaceTable;

namespace OpenFlow {

class ConfigOpenFlowServer : public RowsComponent<ConfigOpenFlowServer>,
                             public OpenFlowHookSource,
                             public EmProto_eHal::CommandPath::RootCommands {
public:
    static constexpr int32_t kProtocolType = 29;
    static constexpr int kVersion = 8;
    static constexpr const char* kReadFunction = "OpenFlow::ConfigOpenFlowServer::SerializeIn";
    static constexpr uint32_t kDeviceListId = 101;
    static constexpr uint32_t kFieldStatGroup = 102;
    using DeviceList = BoundList<ConfigOpenFlowDevice>;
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
    OPENFLOW_CONFIG_ROWS_EDIT
    // Versions 1 to 8; an archive of less than two bytes is the defaults.
    void SerializeIn(EmProto_EArchive& ar);
    static const EmProto_eHal::ConfigFields<ConfigOpenFlowServer>& Fields();

    static const std::string& GetTableName();
    // The port's interface table, not owned; kept through copies and resets.
    void SetInterfaceTable(const EmProto_EInterfaceTable* table) { interfaceTable = table; }
    const EmProto_EInterfaceTable* GetInterfaceTable() const { return interfaceTable; }
    // The port interface with that unique id; none without a table.
    const EmProto_EInterfaceItem* GetPortInterface(uint32_t uniqueId) const;
    // The channel port of a device, opened and closed in the port's packet
    // filter for TCP and UDP alike.
    static void AddFilterPort(EFilterManagerBase& filters, uint16_t port);
    static void RemoveFilterPort(EFilterManagerBase& filters, uint16_t port);
    void GetComponentId(EmProto_EComponentId& path) const { path.Clear(); }
    bool SetStatGroupEnabled(bool on) { return statGroupEnabled = on; }
    bool IsStatGroupEnabled() const { return statGroupEnabled; }
    uint32_t AddDevice(const ConfigOpenFlowDevice& device);
    // Tells the hooks, then erases.
    bool RemoveDevice(uint32_t id);
    // The stored device takes the content of `device`, keeping its id and
    // parent; false when no device has that id.
    bool ModifyDevice(uint32_t id, const ConfigOpenFlowDevice& device);
    // SetEnabled, answering the flag now held.
    bool ApplyEnabled(bool enabled)
    {
        SetEnabled(enabled);
        return IsEnabled();
    }

    // Emptied (header word 1) by assignment and reset; nothing records in it.
    EmProto_ECommandLog& GetCommandLog() { return commandLog; }
    const EmProto_ECommandLog& GetCommandLog() const { return commandLog; }
    // A value no component reads: 1 after construction and reset; marking
    // raises one of at most 2 to 3, unmarking lowers one above 2 to 2.
    int32_t GetStateValue() const { return stateValue; }
    void SetStateValue(int32_t value) { stateValue = value; }
    bool IsStateMarked() const { return stateValue > 2; }
    void MarkState(bool marked);
    DeviceList& GetDevices() { return devices; }
    const DeviceList& GetDevices() const { return devices; }

    // A null observer is refused (false) and whatever the name held stays.
    bool RegisterHooks(const std::string& name, std::shared_ptr<EOpenFlowServerHooks> hooks);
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
    // may go on. Null when the path names nothing. Each find has an entry
    // for a const root too.
    ConfigOpenFlowDevice* FindDevice(const Path& path, int mode = kMatchExact);
    const ConfigOpenFlowDevice* FindDevice(const Path& path, int mode = kMatchExact) const;
    ConfigOpenFlowInterface* FindInterface(const Path& path, int mode = kMatchExact);
    const ConfigOpenFlowInterface* FindInterface(const Path& path, int mode = kMatchExact) const;
    ConfigOpenFlowSession* FindSession(const Path& path, int mode = kMatchExact);
    const ConfigOpenFlowSession* FindSession(const Path& path, int mode = kMatchExact) const;
    ConfigOpenFlowSwitch* FindSwitch(const Path& path, int mode = kMatchExact);
    const ConfigOpenFlowSwitch* FindSwitch(const Path& path, int mode = kMatchExact) const;
    ConfigOpenFlowFlowgridMatch* FindFlowgridMatch(const Path& path, int mode = kMatchExact);
    const ConfigOpenFlowFlowgridMatch* FindFlowgridMatch(const Path& path, int mode = kMatchExact) const;
    ConfigOpenFlowControllerTable* FindControllerTable(const Path& path, int mode = kMatchExact);
    const ConfigOpenFlowControllerTable* FindControllerTable(const Path& path, int mode = kMatchExact) const;
    ConfigOpenFlowControllerTableFlowRange* FindControllerTableFlowRange(const Path& path, int mode = kMatchExact);
    const ConfigOpenFlowControllerTableFlowRange* FindControllerTableFlowRange(const Path& path,
                                                                               int mode = kMatchExact) const;
    ConfigOpenFlowInstruction* FindInstruction(const Path& path, int mode = kMatchExact);
    const ConfigOpenFlowInstruction* FindInstruction(const Path& path, int mode = kMatchExact) const;
    ConfigOpenFlowInstructionAction* FindInstructionAction(const Path& path, int mode = kMatchExact);
    const ConfigOpenFlowInstructionAction* FindInstructionAction(const Path& path, int mode = kMatchExact) const;
    ConfigOpenFlowMeter* FindMeter(const Path& path, int mode = kMatchExact);
    const ConfigOpenFlowMeter* FindMeter(const Path& path, int mode = kMatchExact) const;
    ConfigOpenFlowBand* FindBand(const Path& path, int mode = kMatchExact);
    const ConfigOpenFlowBand* FindBand(const Path& path, int mode = kMatchExact) const;
    ConfigOpenFlowGroup* FindGroup(const Path& path, int mode = kMatchExact);
    const ConfigOpenFlowGroup* FindGroup(const Path& path, int mode = kMatchExact) const;
    ConfigOpenFlowBucket* FindBucket(const Path& path, int mode = kMatchExact);
    const ConfigOpenFlowBucket* FindBucket(const Path& path, int mode = kMatchExact) const;
    ConfigOpenFlowInstructionAction* FindBucketAction(const Path& path, int mode = kMatchExact);
    const ConfigOpenFlowInstructionAction* FindBucketAction(const Path& path, int mode = kMatchExact) const;
    ConfigOpenFlowSwitchPort* FindSwitchPort(const Path& path, int mode = kMatchExact);
    const ConfigOpenFlowSwitchPort* FindSwitchPort(const Path& path, int mode = kMatchExact) const;
    ConfigOpenFlowSwitchPortQueue* FindSwitchPortQueue(const Path& path, int mode = kMatchExact);
    const ConfigOpenFlowSwitchPortQueue* FindSwitchPortQueue(const Path& path, int mode = kMatchExact) const;
    ConfigOpenFlowSwitchHostRange* FindSwitchHostRange(const Path& path, int mode = kMatchExact);
    const ConfigOpenFlowSwitchHostRange* FindSwitchHostRange(const Path& path, int mode = kMatchExact) const;
    ConfigOpenFlowSwitchTable* FindSwitchTable(const Path& path, int mode = kMatchExact);
    const ConfigOpenFlowSwitchTable* FindSwitchTable(const Path& path, int mode = kMatchExact) const;
    ConfigOpenFlowSwitchPacketIn* FindSwitchPacketIn(const Path& path, int mode = kMatchExact);
    const ConfigOpenFlowSwitchPacketIn* FindSwitchPacketIn(const Path& path, int mode = kMatchExact) const;
    ConfigOpenFlowSwitchOFChannel* FindSwitchOFChannel(const Path& path, int mode = kMatchExact);
    const ConfigOpenFlowSwitchOFChannel* FindSwitchOFChannel(const Path& path, int mode = kMatchExact) const;
    ConfigOpenFlowSwitchAuxiliaryConnection* FindSwitchAuxiliaryConnection(const Path& path, int mode = kMatchExact);
    const ConfigOpenFlowSwitchAuxiliaryConnection* FindSwitchAuxiliaryConnection(const Path& path,
                                                                                 int mode = kMatchExact) const;
    ConfigOpenFlowSwitchGroupFeature* FindSwitchGroupFeature(const Path& path, int mode = kMatchExact);
    const ConfigOpenFlowSwitchGroupFeature* FindSwitchGroupFeature(const Path& path, int mode = kMatchExact) const;
    // The names the protocol handler looks objects up by.
    ConfigOpenFlowFlowgridMatch* FindFlowRange(const Path& path, int mode = kMatchExact)
    {
        return FindFlowgridMatch(path, mode);
    }
    ConfigOpenFlowControllerTableFlowRange* FindTableFlowRange(const Path& path, int mode = kMatchExact)
    {
        return FindControllerTableFlowRange(path, mode);
    }
    ConfigOpenFlowMeter* FindControllerMeter(const Path& path, int mode = kMatchExact)
    {
        return FindMeter(path, mode);
    }
    ConfigOpenFlowGroup* FindControllerGroup(const Path& path, int mode = kMatchExact)
    {
        return FindGroup(path, mode);
    }
    ConfigOpenFlowSwitchAuxiliaryConnection* FindSwitchAuxConnection(const Path& path, int mode = kMatchExact)
    {
        return FindSwitchAuxiliaryConnection(path, mode);
    }

    DeviceList* FindDeviceList(const Path& path, int mode = kMatchExact);
    const DeviceList* FindDeviceList(const Path& path, int mode = kMatchExact) const;
    ConfigOpenFlowDevice::InterfaceList* FindInterfaceList(const Path& path, int mode = kMatchExact);
    const ConfigOpenFlowDevice::InterfaceList* FindInterfaceList(const Path& path, int mode = kMatchExact) const;
    ConfigOpenFlowInterface::SessionList* FindSessionList(const Path& path, int mode = kMatchExact);
    const ConfigOpenFlowInterface::SessionList* FindSessionList(const Path& path, int mode = kMatchExact) const;
    ConfigOpenFlowInterface::SwitchList* FindSwitchList(const Path& path, int mode = kMatchExact);
    const ConfigOpenFlowInterface::SwitchList* FindSwitchList(const Path& path, int mode = kMatchExact) const;
    ConfigOpenFlowSession::FlowRangeList* FindFlowgridList(const Path& path, int mode = kMatchExact);
    const ConfigOpenFlowSession::FlowRangeList* FindFlowgridList(const Path& path, int mode = kMatchExact) const;
    ConfigOpenFlowSession::ControllerTableList* FindControllerTableList(const Path& path, int mode = kMatchExact);
    const ConfigOpenFlowSession::ControllerTableList* FindControllerTableList(const Path& path,
                                                                              int mode = kMatchExact) const;
    ConfigOpenFlowControllerTable::FlowRangeList* FindTableFlowRangeList(const Path& path, int mode = kMatchExact);
    const ConfigOpenFlowControllerTable::FlowRangeList* FindTableFlowRangeList(const Path& path,
                                                                               int mode = kMatchExact) const;
    ConfigOpenFlowControllerTableFlowRange::InstructionList* FindInstructionList(const Path& path,
                                                                                 int mode = kMatchExact);
    const ConfigOpenFlowControllerTableFlowRange::InstructionList* FindInstructionList(const Path& path,
                                                                                       int mode = kMatchExact) const;
    ConfigOpenFlowInstruction::ActionList* FindInstructionActionList(const Path& path, int mode = kMatchExact);
    const ConfigOpenFlowInstruction::ActionList* FindInstructionActionList(const Path& path,
                                                                           int mode = kMatchExact) const;
    ConfigOpenFlowSession::MeterList* FindMeterList(const Path& path, int mode = kMatchExact);
    const ConfigOpenFlowSession::MeterList* FindMeterList(const Path& path, int mode = kMatchExact) const;
    ConfigOpenFlowMeter::BandList* FindBandList(const Path& path, int mode = kMatchExact);
    const ConfigOpenFlowMeter::BandList* FindBandList(const Path& path, int mode = kMatchExact) const;
    ConfigOpenFlowSession::GroupList* FindGroupList(const Path& path, int mode = kMatchExact);
    const ConfigOpenFlowSession::GroupList* FindGroupList(const Path& path, int mode = kMatchExact) const;
    ConfigOpenFlowGroup::BucketList* FindBucketList(const Path& path, int mode = kMatchExact);
    const ConfigOpenFlowGroup::BucketList* FindBucketList(const Path& path, int mode = kMatchExact) const;
    ConfigOpenFlowBucket::ActionList* FindBucketActionList(const Path& path, int mode = kMatchExact);
    const ConfigOpenFlowBucket::ActionList* FindBucketActionList(const Path& path, int mode = kMatchExact) const;
    ConfigOpenFlowSwitch::PortList* FindSwitchPortList(const Path& path, int mode = kMatchExact);
    const ConfigOpenFlowSwitch::PortList* FindSwitchPortList(const Path& path, int mode = kMatchExact) const;
    ConfigOpenFlowSwitchPort::QueueList* FindSwitchPortQueueList(const Path& path, int mode = kMatchExact);
    const ConfigOpenFlowSwitchPort::QueueList* FindSwitchPortQueueList(const Path& path, int mode = kMatchExact) const;
    ConfigOpenFlowSwitchPort::HostRangeList* FindSwitchHostRangeList(const Path& path, int mode = kMatchExact);
    const ConfigOpenFlowSwitchPort::HostRangeList* FindSwitchHostRangeList(const Path& path,
                                                                           int mode = kMatchExact) const;
    ConfigOpenFlowSwitch::TableList* FindSwitchTableList(const Path& path, int mode = kMatchExact);
    const ConfigOpenFlowSwitch::TableList* FindSwitchTableList(const Path& path, int mode = kMatchExact) const;
    ConfigOpenFlowSwitch::PacketInList* FindSwitchPacketInList(const Path& path, int mode = kMatchExact);
    const ConfigOpenFlowSwitch::PacketInList* FindSwitchPacketInList(const Path& path, int mode = kMatchExact) const;
    ConfigOpenFlowSwitch::ChannelList* FindSwitchOFChannelList(const Path& path, int mode = kMatchExact);
    const ConfigOpenFlowSwitch::ChannelList* FindSwitchOFChannelList(const Path& path, int mode = kMatchExact) const;
    ConfigOpenFlowSwitchOFChannel::AuxiliaryList* FindSwitchAuxiliaryConnectionList(const Path& path,
                                                                                    int mode = kMatchExact);
    const ConfigOpenFlowSwitchOFChannel::AuxiliaryList* FindSwitchAuxiliaryConnectionList(const Path& path,
                                                                                          int mode = kMatchExact) const;
    ConfigOpenFlowSwitch::GroupFeatureList* FindSwitchGroupFeatureList(const Path& path, int mode = kMatchExact);
    const ConfigOpenFlowSwitch::GroupFeatureList* FindSwitchGroupFeatureList(const Path& path,
                                                                             int mode = kMatchExact) const;

private:
    friend struct ServerRows;

    DeviceList devices{this, "DeviceList", kDeviceListId};
    bool statGroupEnabled = false;
    std::shared_ptr<Hooks> hooks;
    const EmProto_EInterfaceTable* interfaceTable = nullptr;
    EmProto_ECommandLog commandLog;
    int32_t stateValue = 1;
};

}  // namespace OpenFlow

// The code of these child lists is compiled once (eOpenFlowLists.h).
OPENFLOW_LIST_TEMPLATES(extern, OpenFlow::ConfigOpenFlowDevice);
