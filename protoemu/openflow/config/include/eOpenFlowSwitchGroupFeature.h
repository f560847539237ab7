// OpenFlow::ConfigOpenFlowSwitchGroupFeature: what an emulated switch
// offers for groups of one type: sixteen feature flags mirrored into the
// 16-bit mask the daemon receives, a 32-bit setting and two texts. The
// switch makes one per group type it supports, named after the type.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eOpenFlowConfigRows.h"

class EmProto_EArchive;

namespace OpenFlow {

// The OpenFlow 1.3 group types in the order a switch lists them; the bit
// is 1 shifted by the type number.
struct GroupTypeName {
    const char* name;
    uint8_t typeBit;
};
inline constexpr GroupTypeName kGroupTypeNames[] = {
    {"All Group", 1},
    {"Select Group", 2},
    {"Indirect Group", 4},
    {"FastFailover Group", 8},
};

class ConfigOpenFlowSwitchGroupFeature : public RowsComponent<ConfigOpenFlowSwitchGroupFeature> {
public:
    static constexpr int kVersion = 1;
    static constexpr const char* kReadFunction = "OpenFlow::ConfigOpenFlowSwitchGroupFeature::SerializeIn";
    static constexpr unsigned kFlagCount = 16;
    enum Field : uint32_t {
        kFieldDescription = 101,
        kFieldFirstFlag = 102,  // flag i is 102 + i
        kFieldSetting118 = 118,
        kFieldSetting119 = 119,
    };

    ConfigOpenFlowSwitchGroupFeature() = default;
    ConfigOpenFlowSwitchGroupFeature(const ConfigOpenFlowSwitchGroupFeature& other) : RowsComponent(other)
    {
        Fields().Assign(*this, other);
    }
    OPENFLOW_CONFIG_ROWS_ASSIGN(ConfigOpenFlowSwitchGroupFeature)
    ~ConfigOpenFlowSwitchGroupFeature() override = default;

    // 101 to 119; any other id is the base's (1: the name).
    OPENFLOW_CONFIG_ROWS_EDIT
    // The mask is not archived: a reader derives it from the flags.
    static const EmProto_eHal::ConfigFields<ConfigOpenFlowSwitchGroupFeature>& Fields();

    uint8_t GetFeatureFlag(unsigned i) const { return i < kFlagCount ? featureFlags[i] : 0; }
    // The flag and its bit of the mask.
    void SetFeatureFlag(unsigned i, bool on);
    uint32_t GetFeatureMask() const { return featureMask; }
    uint8_t GetGroupTypeBit() const { return groupTypeBit; }
    void SetGroupTypeBit(uint8_t bit) { groupTypeBit = bit; }
    uint32_t GetSetting118() const { return setting118; }
    void SetSetting118(uint32_t value) { setting118 = value; }
    const std::string& GetSetting119() const { return setting119; }
    void SetSetting119(const std::string& text) { setting119 = text; }
    const std::string& GetDescription() const { return description; }
    void SetDescription(const std::string& text) { description = text; }

private:
    friend struct GroupFeatureRows;
    static void AfterRead(ConfigOpenFlowSwitchGroupFeature& feature, unsigned version);
    void RecomputeMask();

    std::array<uint8_t, kFlagCount> featureFlags = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    uint8_t groupTypeBit = 0;
    uint32_t setting118 = 1000;
    std::string setting119;
    std::string description;
    uint32_t featureMask = 0xFFFF;
};

}  // namespace OpenFlow
