// The parameters of a client's flow-statistics and aggregate
// flow-statistics requests. One attribute serves both protocol versions: it
// holds the OpenFlow 1.0 selection (table, 16-bit output port, a 1.0
// match) beside the 1.3 one (table, 32-bit output port, output group, a
// 1.3 match), each number with the client's kind. The switch-side flow
// request selects flows the same way.
#pragma once

#include <cstdint>

#include "eOpenFlowMatchCriteria.h"
#include "eOpenFlowMatchCriteria131.h"
#include "eOpenFlowTriggerAttributes.h"

namespace OpenFlow {

// Every field of a 1.0 match wildcarded, both addresses whole.
EOpenFlowMatchCriteria WildcardedMatch10();
// Every one of the 41 fields of a 1.3 match wildcarded.
EOpenFlowMatchCriteria131 WildcardedMatch13();

// The flow selection and its kind rules. Tables: kind 0 all tables (255),
// 1 the 1.0 emergency table (254, unknown to 1.3), 2 a given table.
// Output ports: kinds 0 to 8 the reserved ports OFPP_MAX to OFPP_NONE, 9
// OFPP_ANY, 10 a given port. Output group: kind 0 OFPG_ALL, 1 OFPG_ANY, 2
// a given group. A kind the rules do not know is stored and leaves the
// number.
struct OpenFlowFlowSelection {
    static constexpr uint32_t kGivenTable = 2;
    static constexpr uint32_t kEmergencyTableKind = 1;
    static constexpr uint32_t kGivenPort = 10;
    static constexpr uint32_t kGivenGroup = 2;

    void SetTableKind10(unsigned char kind);
    void SetTableId10(unsigned char id);
    void SetOutPortKind10(unsigned char kind);
    void SetOutPort10(unsigned short port);
    // Kind 1 is ignored: OpenFlow 1.3 has no emergency table.
    void SetTableKind13(unsigned char kind);
    void SetTableId13(unsigned char id);
    void SetOutGroupKind(unsigned char kind);
    void SetOutGroup(unsigned group);
    void SetOutPortKind13(unsigned char kind);
    void SetOutPort13(unsigned port);

    uint8_t tableKind10 = 0;
    uint8_t outPortKind10 = 8;
    uint8_t tableId10 = 255;
    uint16_t outPort10 = 0xFFFF;
    uint8_t tableKind13 = 0;
    uint8_t tableId13 = 255;
    uint8_t outGroupKind = 1;
    uint32_t outGroup = 0xFFFFFFFF;
    uint8_t outPortKind13 = 9;
    uint32_t outPort13 = 0xFFFFFFFF;
    EOpenFlowMatchCriteria match10 = WildcardedMatch10();
    EOpenFlowMatchCriteria131 match13 = WildcardedMatch13();
};

class EFlowStatTriggerAttribute : public OpenFlowFlowSelection {
public:
    OPENFLOW_TRIGGER_OPERATIONS(EFlowStatTriggerAttribute);
    void SetTimeout(unsigned value) { timeout = CappedTimeout(value); }
    void SetRequestFlag(bool on) { requestFlag = on; }

    uint32_t timeout = 5000;
    bool requestFlag = false;
};

// The same request, answered as one aggregate.
class EFlowAggrStatTriggerAttribute : public EFlowStatTriggerAttribute {
public:
    EFlowAggrStatTriggerAttribute() = default;
    EFlowAggrStatTriggerAttribute(const EFlowAggrStatTriggerAttribute&) = default;
    EFlowAggrStatTriggerAttribute& operator=(const EFlowAggrStatTriggerAttribute&) = default;
    ~EFlowAggrStatTriggerAttribute() override = default;
};

}  // namespace OpenFlow
