// OpenFlow::ConfigOpenFlowFlowRangeAction: one action a controller puts
// into the flows of a flow range: an output port (a number or an OpenFlow
// reserved port), VLAN values, a DSCP value, two IP and two MAC addresses,
// further 16- and 32-bit values and a bounded block of data. A plain value:
// the flow range keeps its actions in a list inside its own archive.
#pragma once

#include <cstdint>

#include "eBlob.h"
#include "eConfigFields.h"
#include "eOpenFlowConfigRows.h"
#include "eIPAddress.h"
#include "eMACAddress.h"

class EmProto_EArchive;

namespace OpenFlow {

class ConfigOpenFlowFlowRangeAction : public RowsArchive<ConfigOpenFlowFlowRangeAction> {
public:
    static constexpr int kVersion = 1;
    static constexpr const char* kReadFunction = "OpenFlow::ConfigOpenFlowFlowRangeAction::SerializeIn";
    static constexpr uint32_t kMaxDataLength = 3072;
    // setting6's value that pins the output to numbered port 1.
    static constexpr uint8_t kPinnedOutput = 2;
    enum Field : uint32_t {
        kFieldVlanPriority = 0,
        kFieldSetting1 = 1,
        kFieldIpAddress2 = 2,
        kFieldIpAddress3 = 3,
        kFieldMacAddress4 = 4,
        kFieldMacAddress5 = 5,
        kFieldSetting6 = 6,
        kFieldOutputPortKind = 7,
        kFieldSetting8 = 8,
        kFieldIpDscp = 9,
        kFieldSetting10 = 10,
        kFieldSetting11 = 11,
        kFieldVlanId = 12,
        kFieldOutputPort = 13,
        kFieldSetting14 = 14,
        kFieldDataLength = 15,
        kFieldData = 16,
    };
    static constexpr EmProto_eHal::FieldClamp kVlanPriorityRule{.max = 7};
    static constexpr EmProto_eHal::FieldClamp kDscpRule{.max = 63};
    static constexpr EmProto_eHal::FieldClamp kVlanIdRule{.max = 4095};
    static constexpr EmProto_eHal::FieldClamp kWordRule{.max = 0xFFFF};

    ConfigOpenFlowFlowRangeAction();

    // Ids 0 to 16; above 16 (or none) false. Numbers are read as 32 bits
    // (id 0 as 8) and held to their field's rule.
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar);
    // Version 1; every value is stored as it stands.
    static const EmProto_eHal::ConfigFields<ConfigOpenFlowFlowRangeAction>& Fields();

    // The OpenFlow 1.0 port of a kind: 1 (a numbered port) for kind 0 and
    // kinds from 7 up, else ALL, CONTROLLER, IN_PORT, LOCAL, NORMAL, FLOOD.
    static uint16_t PortOfKind(uint32_t kind);
    void SetOutputPortKind(uint32_t kind);
    void SetSetting6(uint32_t value);
    // The length held to 3072, then the data fitted to it.
    void SetDataLength(uint32_t length);
    // Replaced, then fitted to the length: cut, or zero-filled.
    void SetData(const EmProto_EBlob& blob);
    void SetVlanPriority(uint32_t v) { vlanPriority = static_cast<uint8_t>(kVlanPriorityRule(v)); }
    void SetVlanId(uint32_t v) { vlanId = static_cast<uint16_t>(kVlanIdRule(v)); }
    void SetOutputPort(uint32_t v) { outputPort = static_cast<uint16_t>(kWordRule(v)); }

    uint8_t GetVlanPriority() const { return vlanPriority; }
    uint8_t GetSetting6() const { return setting6; }
    uint8_t GetOutputPortKind() const { return outputPortKind; }
    uint8_t GetIpDscp() const { return ipDscp; }
    uint16_t GetSetting8() const { return setting8; }
    uint16_t GetVlanId() const { return vlanId; }
    uint16_t GetOutputPort() const { return outputPort; }
    uint16_t GetDataLength() const { return dataLength; }
    const EmProto_EBlob& GetData() const { return data; }

private:
    friend struct FlowRangeActionRows;
    void FitData();

    uint8_t vlanPriority = 0;
    uint8_t setting6 = 1;
    uint8_t outputPortKind = 0;
    uint8_t ipDscp = 0;
    uint32_t setting1 = 0;
    EmProto_EIPAddress ipAddress2;
    EmProto_EIPAddress ipAddress3;
    EmProto_EMACAddress macAddress4;
    EmProto_EMACAddress macAddress5;
    uint16_t setting8 = 0;
    uint16_t setting10 = 0;
    uint16_t setting11 = 0;
    uint16_t vlanId = 0;
    uint16_t outputPort = 1;
    uint16_t dataLength = 1;
    uint32_t setting14 = 1;
    EmProto_EBlob data;
};

}  // namespace OpenFlow
