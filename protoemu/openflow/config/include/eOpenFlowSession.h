// OpenFlow::ConfigOpenFlowSession: one session a controller-role device
// holds on an interface: the peer it talks to, its timing and options, and
// the controller-side content of the session in four child lists (flow
// ranges, controller tables, meters, groups). Settings whose meaning
// belongs to the daemon are named after their edit IDs.
#pragma once

#include <cstdint>
#include <string>

#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eIPAddress.h"
#include "eOpenFlowConfigRows.h"
#include "eOpenFlowDeviceOwner.h"
#include "eOpenFlowFlowgridMatch.h"
#include "eOpenFlowGroup.h"
#include "eOpenFlowLists.h"
#include "eOpenFlowMeter.h"
#include "eOpenFlowTable.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;

namespace OpenFlow {

class ConfigOpenFlowSession : public RowsComponent<ConfigOpenFlowSession> {
public:
    static constexpr int kVersion = 13;
    static constexpr const char* kReadFunction = "OpenFlow::ConfigOpenFlowSession::SerializeIn";
    static constexpr uint32_t kFlowRangeListId = 101;
    static constexpr uint32_t kControllerTableListId = 114;
    static constexpr uint32_t kMeterListId = 123;
    static constexpr uint32_t kGroupListId = 124;
    static constexpr const char* kFlowRangeListName = "FlowgridList";
    static constexpr const char* kControllerTableListName = "ControllerTableList";
    static constexpr const char* kMeterListName = "MeterList";
    static constexpr const char* kGroupListName = "GroupList";
    // What the reset before a read gives the datapath ID.
    static constexpr unsigned long long kDatapathIdOnRead = 1;
    using FlowRangeList = BoundList<ConfigOpenFlowFlowgridMatch>;
    using ControllerTableList = BoundList<ConfigOpenFlowControllerTable>;
    using MeterList = BoundList<ConfigOpenFlowMeter>;
    using GroupList = BoundList<ConfigOpenFlowGroup>;

    ConfigOpenFlowSession() = default;
    // 101 and 103 to 124; any other id (102 among them) is the base's.
    OPENFLOW_CONFIG_ROWS_COPY_AND_EDIT(ConfigOpenFlowSession)
    virtual ConfigOpenFlowSession& Assign(const ConfigOpenFlowSession& other) { return *this = other; }

    // Versions 1 to 13, after a reset that sets the datapath ID to 1.
    void SerializeIn(EmProto_EArchive& ar);
    static const EmProto_eHal::ConfigFields<ConfigOpenFlowSession>& Fields();
    void Reset() { Fields().Reset(*this); }

    uint32_t AddFlowRange(const ConfigOpenFlowFlowgridMatch& range);
    uint32_t AddControllerTable(const ConfigOpenFlowControllerTable& table);
    uint32_t AddMeter(const ConfigOpenFlowMeter& meter);
    uint32_t AddGroup(const ConfigOpenFlowGroup& group);
    FlowRangeList& GetFlowRanges() { return flowRanges; }
    const FlowRangeList& GetFlowRanges() const { return flowRanges; }
    ControllerTableList& GetControllerTables() { return controllerTables; }
    const ControllerTableList& GetControllerTables() const { return controllerTables; }
    const MeterList& GetMeters() const { return meters; }
    const GroupList& GetGroups() const { return groups; }

    // Taken only when the owning device allows the version (0 OpenFlow
    // 1.0, 1 1.2, 2 1.3); no device or any other value changes nothing.
    void SelectVersion(uint8_t version);
    uint8_t GetProtocolVersion() const { return protocolVersion; }

    void SetSetting103(uint32_t v) { setting103 = v > kMaxSetting103 ? kMaxSetting103 : v; }
    uint32_t GetSetting103() const { return setting103; }
    void SetIpAddress(const EmProto_EIPAddress& address) { ipAddress = address; }
    const EmProto_EIPAddress& GetIpAddress() const { return ipAddress; }
    void SetDescription(const std::string& text) { description = text; }
    const std::string& GetDescription() const { return description; }
    void SetSetting106(bool on) { setting106 = on; }
    bool GetSetting106() const { return setting106; }
    void SetSetting107(bool on) { setting107 = on; }
    bool GetSetting107() const { return setting107; }
    void SetUseDatapathId(bool on) { useDatapathId = on; }
    bool GetUseDatapathId() const { return useDatapathId; }
    void SetDatapathId(unsigned long long id) { datapathId = id; }
    unsigned long long GetDatapathId() const { return datapathId; }
    void SetSetting122(unsigned long long v) { setting122 = v; }
    unsigned long long GetSetting122() const { return setting122; }
    void SetSetting110(uint32_t v);
    uint32_t GetSetting110() const { return setting110; }
    // Held within 1 .. setting110.
    void SetSetting111(uint32_t v);
    uint32_t GetSetting111() const { return setting111; }
    void SetSetting112(uint32_t v);
    uint32_t GetSetting112() const { return setting112; }
    void SetSetting113(bool on) { setting113 = on; }
    bool GetSetting113() const { return setting113; }
    void SetSetting115(bool on) { setting115 = on; }
    bool GetSetting115() const { return setting115; }
    void SetSetting118(bool on) { setting118 = on; }
    bool GetSetting118() const { return setting118; }
    void SetSetting119(bool on) { setting119 = on; }
    bool GetSetting119() const { return setting119; }
    void SetSetting120(bool on) { setting120 = on; }
    bool GetSetting120() const { return setting120; }
    void SetSetting121(uint8_t v) { setting121 = v; }
    uint8_t GetSetting121() const { return setting121; }
    void SetSetting117(uint16_t v) { setting117 = v; }
    uint16_t GetSetting117() const { return setting117; }

private:
    friend struct SessionRows;
    friend class OpenFlowMessageHandler;  // reads what it sends
    static constexpr uint32_t kMaxSetting103 = 4295;

    uint32_t setting103 = 0;
    EmProto_EIPAddress ipAddress;
    std::string description;
    FlowRangeList flowRanges{this, kFlowRangeListName, kFlowRangeListId};
    ControllerTableList controllerTables{this, kControllerTableListName, kControllerTableListId};
    MeterList meters{this, kMeterListName, kMeterListId};
    GroupList groups{this, kGroupListName, kGroupListId};
    bool setting106 = true;
    bool setting107 = false;
    bool useDatapathId = false;
    unsigned long long datapathId = 0;
    unsigned long long setting122 = 0;
    uint32_t setting110 = 10000;
    uint32_t setting111 = 5000;
    uint32_t setting112 = 1000;
    bool setting113 = false;
    bool setting118 = false;
    bool setting119 = false;
    bool setting120 = false;
    bool setting115 = false;
    uint8_t protocolVersion = 0;
    uint8_t setting121 = 0;
    uint16_t setting117 = 0;
};

}  // namespace OpenFlow

// The code of these child lists is compiled once (eOpenFlowLists.h).
OPENFLOW_LIST_TEMPLATES(extern, OpenFlow::ConfigOpenFlowControllerTable);
OPENFLOW_LIST_TEMPLATES(extern, OpenFlow::ConfigOpenFlowFlowgridMatch);
OPENFLOW_LIST_TEMPLATES(extern, OpenFlow::ConfigOpenFlowGroup);
OPENFLOW_LIST_TEMPLATES(extern, OpenFlow::ConfigOpenFlowMeter);
