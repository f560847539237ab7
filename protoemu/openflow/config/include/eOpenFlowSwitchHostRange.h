// OpenFlow::ConfigOpenFlowSwitchHostRange: a range of simulated hosts
// behind one port of an emulated switch: per host a MAC address, a number
// from 0 to 4095 and an IPv4 address, each a multivalue range of one
// collection, and three flags the host application and the daemon agree
// on.
#pragma once

#include <cstdint>

#include "eBlob.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eMVConfigRangeCollection.h"
#include "eOpenFlowConfigRows.h"

class EmProto_EArchive;

namespace OpenFlow {

class ConfigOpenFlowSwitchHostRange : public RowsComponent<ConfigOpenFlowSwitchHostRange> {
public:
    static constexpr int kVersion = 2;
    static constexpr const char* kReadFunction = "OpenFlow::ConfigOpenFlowSwitchHostRange::SerializeIn";
    enum Range : uint32_t {
        kRangeMac = 0,
        kRangeNumber = 1,
        kRangeIpv4 = 2,
    };
    static constexpr MVINDEX kHostWrap = 1000000;
    static constexpr MVINDEX kMaxNumber = 4095;
    enum Field : uint32_t {
        kFieldFlagA = 101,
        kFieldFlagB = 102,
        kFieldCount = 103,
        kFieldRanges = 104,
        kFieldStart = 105,
        kFieldStep = 106,
        kFieldIncrement = 107,
        kFieldRepeat = 108,
        kFieldWrap = 109,
    };

    ConfigOpenFlowSwitchHostRange() { ResetRanges(); }
    ConfigOpenFlowSwitchHostRange(const ConfigOpenFlowSwitchHostRange& other) : RowsComponent(other)
    {
        Fields().Assign(*this, other);
    }
    OPENFLOW_CONFIG_ROWS_ASSIGN(ConfigOpenFlowSwitchHostRange)
    ~ConfigOpenFlowSwitchHostRange() override = default;

    // 101 to 109; any other id is the base's (1: the name). Refused values
    // are dropped and the edit still succeeds.
    OPENFLOW_CONFIG_ROWS_EDIT
    // Versions 1 (no flagC) and 2, always from the defaults.
    static const EmProto_eHal::ConfigFields<ConfigOpenFlowSwitchHostRange>& Fields();

    // The three default ranges, the collection emptied first.
    void ResetRanges();
    // The number of hosts, 1 to 1000000 (0 is 1); refused, with every
    // range keeping its count, when a host's number would pass 4095.
    bool SetCount(uint32_t count) { return rangeCollection.SetTotalCount(count); }
    MVINDEX GetCount() const { return rangeCollection.GetTotalCount(); }
    const MVConfigRangeCollection& GetRanges() const { return rangeCollection; }
    // The value format of a range of a default host range; 14 for an id
    // without one.
    static unsigned RangeFormat(uint32_t rangeId);

    bool GetFlagA() const { return flagA; }
    void SetFlagA(bool on) { flagA = on; }
    bool GetFlagB() const { return flagB; }
    void SetFlagB() { flagB = true; }
    bool GetFlagC() const { return flagC; }

private:
    // The edits' setters: what the edit reads and where it goes.
    void EditFlagB(bool) { SetFlagB(); }
    void EditCount(uint32_t count) { SetCount(count); }
    void UpdateRanges(const MVConfigRangeCollection& other) { rangeCollection.UpdateFrom(other); }
    void ApplyStart(const EmProto_EBlob& record) { rangeCollection.ApplyStartValue(record); }
    void ApplyStep(const EmProto_EBlob& record) { rangeCollection.ApplyStepValue(record); }
    void ApplyIncrement(const EmProto_EBlob& record) { rangeCollection.ApplyIncrementType(record); }
    void ApplyRepeat(const EmProto_EBlob& record) { rangeCollection.ApplyRepeatCount(record); }
    void ApplyWrap(const EmProto_EBlob& record) { rangeCollection.ApplyWrapCount(record); }
    template <uint32_t Id>
    static void WriteRange(const ConfigOpenFlowSwitchHostRange& h, EmProto_EArchive& ar);
    template <uint32_t Id>
    static void ReadRange(ConfigOpenFlowSwitchHostRange& h, EmProto_EArchive& ar);

    bool flagA = true;
    bool flagB = true;
    bool flagC = true;
    MVConfigRangeCollection rangeCollection;
};

}  // namespace OpenFlow
