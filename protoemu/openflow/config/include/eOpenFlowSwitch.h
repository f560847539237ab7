// OpenFlow::ConfigOpenFlowSwitch: one switch a switch-role device emulates
// behind an interface: what it announces to its controllers (datapath ID,
// capabilities, OpenFlow 1.0 actions, the five descriptions, group and
// meter features, the asynchronous-message masks), how it generates
// packet-ins, and its ports, tables, packet-in definitions, channels to
// controllers and group features. Settings whose meaning belongs to the
// daemon are named after their edit IDs.
#pragma once

#include <cstdint>
#include <string>

#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eOpenFlowConfigRows.h"
#include "eOpenFlowDeviceOwner.h"
#include "eOpenFlowLists.h"
#include "eOpenFlowSwitchGroupFeature.h"
#include "eOpenFlowSwitchOFChannel.h"
#include "eOpenFlowSwitchPacketIn.h"
#include "eOpenFlowSwitchPort.h"
#include "eOpenFlowSwitchTable.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;

namespace OpenFlow {

class ConfigOpenFlowSwitch : public RowsComponent<ConfigOpenFlowSwitch> {
public:
    static constexpr int kVersion = 17;
    static constexpr const char* kReadFunction = "OpenFlow::ConfigOpenFlowSwitch::SerializeIn";
    static constexpr uint32_t kPortListId = 112;
    static constexpr uint32_t kTableListId = 116;
    static constexpr uint32_t kPacketInListId = 123;
    static constexpr uint32_t kChannelListId = 128;
    static constexpr uint32_t kGroupFeatureListId = 156;
    static constexpr unsigned kMaxTables = 255;
    static constexpr unsigned kMaxPacketIns = 10;
    static constexpr unsigned kMaxGroupFeatures = 4;
    static constexpr uint32_t kMaxPacketInCount = 100000;
    static constexpr const char* kDefaultManufacturer = "Orva";
    static constexpr const char* kDefaultChannelName = "SwitchOFChannel1";
    static constexpr const char* kDefaultChannelDescription = "Switch OF Channel-1";
    // The mask and feature fields, in the order of their bit-list edits
    // (135 on); kMaskMax holds each one's maximum.
    enum Mask : unsigned {
        kPacketInMaster,
        kPortStatusMaster,
        kFlowRemovedMaster,
        kPacketInSlave,
        kPortStatusSlave,
        kFlowRemovedSlave,
        kGroupTypes,
        kGroupCapabilities,
        kMeterBandTypes,
        kMeterCapabilities,
        kMaskCount,
    };
    static constexpr uint8_t kMaskMax[kMaskCount] = {7, 7, 15, 7, 7, 15, 15, 15, 3, 15};
    using PortList = BoundList<ConfigOpenFlowSwitchPort>;
    using TableList = BoundList<ConfigOpenFlowSwitchTable>;
    using PacketInList = BoundList<ConfigOpenFlowSwitchPacketIn>;
    using ChannelList = BoundList<ConfigOpenFlowSwitchOFChannel>;
    using GroupFeatureList = BoundList<ConfigOpenFlowSwitchGroupFeature>;

    ConfigOpenFlowSwitch() = default;
    // 102 to 158; any other id is the base's (1: the name).
    OPENFLOW_CONFIG_ROWS_COPY_AND_EDIT(ConfigOpenFlowSwitch)
    virtual ConfigOpenFlowSwitch& Assign(const ConfigOpenFlowSwitch& other) { return *this = other; }

    // Versions 1 to 17; the group features of groupTypes are made sure of
    // after every read.
    void SerializeIn(EmProto_EArchive& ar);
    static const EmProto_eHal::ConfigFields<ConfigOpenFlowSwitch>& Fields();
    void Reset() { Fields().Reset(*this); }

    uint32_t AddPort(const ConfigOpenFlowSwitchPort& port);
    bool RemovePort(uint32_t id) { return ports.EraseByID(id); }
    bool ModifyPort(uint32_t id, const ConfigOpenFlowSwitchPort& port);
    // 0 at 10 entries.
    uint32_t AddPacketIn(const ConfigOpenFlowSwitchPacketIn& packetIn);
    bool RemovePacketIn(uint32_t id) { return packetIns.EraseByID(id); }
    bool ModifyPacketIn(uint32_t id, const ConfigOpenFlowSwitchPacketIn& packetIn);
    // 0 once the tables count 255 in all.
    uint32_t AddTable(const ConfigOpenFlowSwitchTable& table);
    uint32_t AddChannel(const ConfigOpenFlowSwitchOFChannel& channel);
    // 0 at 4 features.
    uint32_t AddGroupFeature(const ConfigOpenFlowSwitchGroupFeature& feature);
    const ConfigOpenFlowSwitchGroupFeature* FindGroupFeature(uint8_t type) const;
    // The ports or tables all rows count, but the row `excludeId` (0: none).
    unsigned long long GetPortCount(uint32_t excludeId) const;
    unsigned long long GetTableCount(uint32_t excludeId) const;
    unsigned CountEnabledPacketIns() const;
    // Packet-ins per second: count x 1000 / interval, in 64 bits (an
    // interval below a second divides nothing by zero); 0 without an
    // enabled packet-in entry, a count or an interval.
    uint32_t GetPacketInRate() const;
    uint32_t GetPacketInRate(bool active) const;
    uint32_t GetPacketInRate(uint32_t count, uint32_t intervalMs) const;
    static uint32_t PacketInRate(uint32_t count, uint32_t intervalMs, bool active);
    uint32_t GetActions() const { return actions & 0xFFF; }
    bool IsInSwitchRole() const;
    void SelectVersion(uint8_t version);
    // A feature for each type bit of groupTypes that has none.
    void EnsureGroupFeatures();

    // One bit number per line; numbers outside 0 to 31 set nothing. Bit 4
    // of the capabilities is always cleared.
    void SetCapabilitiesFromText(const std::string& text);
    void SetActionsFromText(const std::string& text);
    // A mask from its bit list, held at its maximum; its text.
    void SetMaskFromText(unsigned mask, const std::string& text);
    std::string GetMaskText(unsigned mask) const;
    void SetMask(unsigned mask, uint8_t value);
    uint8_t GetMask(unsigned mask) const;

    void SetSetting102(uint32_t v) { setting102 = v > 4295 ? 4295 : v; }
    void SetDescription(const std::string& text) { description = text; }
    const std::string& GetDescription() const { return description; }
    void SetDatapathId(unsigned long long id) { datapathId = id; }
    unsigned long long GetDatapathId() const { return datapathId; }
    void SetCapabilities(uint32_t v) { capabilities = v; }
    uint32_t GetCapabilities() const { return capabilities; }
    void SetActions(uint32_t v) { actions = v; }
    uint32_t GetActionsWord() const { return actions; }
    void SetManufacturerDescription(const std::string& text);
    void SetHardwareDescription(const std::string& text);
    void SetSoftwareDescription(const std::string& text);
    void SetSerialNumber(const std::string& text);
    void SetDatapathDescription(const std::string& text);
    const std::string& GetManufacturerDescription() const { return manufacturerDescription; }
    const std::string& GetSerialNumber() const { return serialNumber; }
    void SetPacketInCountLimit(uint32_t limit);
    // Up to 100000 while unlimited, else up to the limit; 0 becomes 1.
    void SetPacketInCount(uint32_t count);
    uint32_t GetPacketInCount() const { return packetInCount; }
    void SetPacketInIntervalMs(uint32_t ms);
    uint32_t GetPacketInIntervalMs() const { return packetInIntervalMs; }
    void SetSetting114(bool on);
    bool GetSetting114() const { return setting114; }
    void SetSetting129(bool on);
    bool GetSetting129() const { return setting129; }
    void SetLimitPacketInCount(bool on);
    bool GetLimitPacketInCount() const { return limitPacketInCount; }
    void SetUnlimitedPacketInCount(bool on);
    bool GetUnlimitedPacketInCount() const { return unlimitedPacketInCount; }
    void SetSetting115(bool on) { setting115 = on; }
    void SetSetting119(uint32_t v) { setting119 = v > 65535 ? 65535 : v; }
    void SetSetting120(bool on) { setting120 = on; }
    void SetSetting122(uint16_t v) { setting122 = v; }
    void SetSetting126(uint32_t v);
    void SetSetting130(uint32_t v) { setting130 = v; }
    void SetSetting131(uint8_t v) { setting131 = v; }
    void SetMaxBands(uint8_t v) { maxBands = v; }
    void SetMaxColor(uint8_t v) { maxColor = v; }
    void SetMaxMeters(uint32_t v) { maxMeters = v; }
    void SetSetting155(uint16_t v);
    uint16_t GetSetting155() const { return setting155; }
    void SetSetting157(uint32_t v) { setting157 = v; }
    uint8_t GetProtocolVersion() const { return protocolVersion; }

    PortList& GetPorts() { return ports; }
    const PortList& GetPorts() const { return ports; }
    const TableList& GetTables() const { return tables; }
    const PacketInList& GetPacketIns() const { return packetIns; }
    ChannelList& GetChannels() { return channels; }
    const ChannelList& GetChannels() const { return channels; }
    const GroupFeatureList& GetGroupFeatures() const { return groupFeatures; }

private:
    friend struct SwitchRows;
    friend class OpenFlowMessageHandler;  // reads what it sends
    void ReapplyPacketInLimit();
    static void AfterRead(ConfigOpenFlowSwitch& s, unsigned version);
    uint8_t& MaskField(unsigned mask);

    uint32_t setting102 = 0;
    std::string description;
    PortList ports{this, "SwitchPortList", kPortListId};
    TableList tables{this, "SwitchTableList", kTableListId};
    PacketInList packetIns{this, "SwitchPacketInList", kPacketInListId};
    ChannelList channels{this, "SwitchOFChannelList", kChannelListId};
    GroupFeatureList groupFeatures{this, "SwitchGroupFeatureList", kGroupFeatureListId};
    unsigned long long datapathId = 1;
    uint32_t capabilities = 0x3EF;
    uint32_t actions = 0xFFF;
    std::string manufacturerDescription = kDefaultManufacturer;
    std::string hardwareDescription;
    std::string softwareDescription;
    std::string serialNumber;
    std::string datapathDescription;
    uint32_t packetInCountLimit = 1000;
    bool setting114 = true;
    bool setting115 = false;
    uint32_t setting119 = 128;
    bool setting120 = false;
    uint8_t protocolVersion = 0;
    uint16_t setting122 = 0;
    uint32_t packetInCount = 500;
    uint32_t packetInIntervalMs = 1000;
    uint32_t setting126 = 10;
    bool limitPacketInCount = true;
    bool unlimitedPacketInCount = false;
    bool setting129 = false;
    uint32_t setting130 = 0;
    uint8_t setting131 = 1;
    uint8_t packetInMaskMaster = 7;
    uint8_t portStatusMaskMaster = 7;
    uint8_t flowRemovedMaskMaster = 15;
    uint8_t packetInMaskSlave = 0;
    uint8_t portStatusMaskSlave = 7;
    uint8_t flowRemovedMaskSlave = 0;
    uint8_t groupTypes = 15;
    uint8_t groupCapabilities = 15;
    uint8_t meterBandTypes = 3;
    uint8_t meterCapabilities = 15;
    uint8_t maxBands = 50;
    uint16_t setting155 = 4092;
    uint8_t maxColor = 50;
    uint32_t maxMeters = 1000;
    uint32_t setting157 = 0;
};

}  // namespace OpenFlow

// The code of these child lists is compiled once (eOpenFlowLists.h).
OPENFLOW_LIST_TEMPLATES(extern, OpenFlow::ConfigOpenFlowSwitchGroupFeature);
OPENFLOW_LIST_TEMPLATES(extern, OpenFlow::ConfigOpenFlowSwitchOFChannel);
OPENFLOW_LIST_TEMPLATES(extern, OpenFlow::ConfigOpenFlowSwitchPacketIn);
OPENFLOW_LIST_TEMPLATES(extern, OpenFlow::ConfigOpenFlowSwitchPort);
OPENFLOW_LIST_TEMPLATES(extern, OpenFlow::ConfigOpenFlowSwitchTable);
