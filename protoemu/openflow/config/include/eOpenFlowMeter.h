// OpenFlow::ConfigOpenFlowMeter and OpenFlow::ConfigOpenFlowBand: a meter a
// controller installs in the switch under test (its ID, flags, description
// and bands) and one band of it (five parameters the daemon gives their
// meaning, and a description). A meter's archive, bands included, is the
// body of its enable message.
#pragma once

#include <cstdint>
#include <string>

#include "eConfigComponent.h"
#include "eConfigFieldComponent.h"
#include "eConfigFields.h"
#include "eOpenFlowConfigRows.h"
#include "eOpenFlowLists.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;

namespace OpenFlow {

class ConfigOpenFlowBand : public RowsComponent<ConfigOpenFlowBand> {
public:
    static constexpr int kVersion = 2;
    static constexpr const char* kReadFunction = "OpenFlow::ConfigOpenFlowBand::SerializeIn";
    static constexpr EmProto_eHal::FieldClamp kSetting104Rule{.zero = 1};
    enum Field : uint32_t {
        kFieldSetting101 = 101,
        kFieldSetting102 = 102,
        kFieldSetting103 = 103,
        kFieldSetting104 = 104,
        kFieldSetting105 = 105,
        kFieldDescription = 106,
    };

    // Enabled from the start.
    ConfigOpenFlowBand() { ConfigComponent::SetEnabled(true); }
    ConfigOpenFlowBand(const ConfigOpenFlowBand& other) : RowsComponent(other) { Fields().Assign(*this, other); }
    OPENFLOW_CONFIG_ROWS_ASSIGN(ConfigOpenFlowBand)
    ~ConfigOpenFlowBand() override = default;

    // 101 to 106; any other id is the base's (1: the name).
    OPENFLOW_CONFIG_ROWS_EDIT
    // Versions 1 (only the reserved byte) and 2, the settings from their
    // defaults; values are stored as read.
    static const EmProto_eHal::ConfigFields<ConfigOpenFlowBand>& Fields();

    uint32_t GetSetting101() const { return setting101; }
    void SetSetting101(uint32_t v) { setting101 = v; }
    uint32_t GetSetting104() const { return setting104; }
    void SetSetting104(uint32_t v) { setting104 = kSetting104Rule(v); }
    const std::string& GetDescription() const { return description; }
    void SetDescription(const std::string& text) { description = text; }

private:
    friend struct BandRows;
    static void ResetSettings(ConfigOpenFlowBand& band, EmProto_EArchive& ar);

    uint8_t reserved = 0;
    uint32_t setting101 = 1;
    uint32_t setting102 = 1;
    uint8_t setting103 = 0;
    uint32_t setting104 = 1;
    uint32_t setting105 = 1;
    std::string description;
};

class ConfigOpenFlowMeter : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 1;
    static constexpr const char* kReadFunction = "OpenFlow::ConfigOpenFlowMeter::SerializeIn";
    static constexpr const char* kBandListName = "BandList";
    static constexpr uint32_t kBandListId = 101;
    static constexpr unsigned kMaxBands = 1024;
    enum Field : uint32_t {
        kFieldBands = kBandListId,
        kFieldDescription = 102,
        kFieldMeterId = 103,
        kFieldFlagsText = 104,
        kFieldFlags = 105,
        kFieldSetting106 = 106,
    };
    using BandList = BoundList<ConfigOpenFlowBand>;

    ConfigOpenFlowMeter() = default;
    EMPROTO_CONFIG_FIELD_COMPONENT(ConfigOpenFlowMeter)

    // 101 to 106; any other id is the base's (1: the name).
    // Version 1, after a reset.
    static const EmProto_eHal::ConfigFields<ConfigOpenFlowMeter>& Fields();

    // A copy under the next free ID; 0, and nothing added, once the meter
    // holds 1024 bands.
    uint32_t AddBand(const ConfigOpenFlowBand& band);
    bool RemoveBand(uint32_t id) { return bands.EraseByID(id); }
    const BandList& GetBands() const { return bands; }

    uint32_t GetMeterId() const { return meterId; }
    void SetMeterId(uint32_t id) { meterId = id; }
    uint32_t GetFlags() const { return flags; }
    void SetFlags(uint32_t bits) { flags = bits; }
    // One flag number per line, replacing every flag.
    void SetFlagsText(const std::string& text);
    const std::string& GetDescription() const { return description; }
    void SetDescription(const std::string& text) { description = text; }
    bool GetSetting106() const { return setting106; }
    void SetSetting106(bool on) { setting106 = on; }

private:
    friend struct MeterRows;

    BandList bands{this, kBandListName, kBandListId};
    uint8_t reserved = 0;
    std::string description;
    uint32_t meterId = 1;
    uint32_t flags = 0;
    bool setting106 = true;
};

}  // namespace OpenFlow

// The code of these child lists is compiled once (eOpenFlowLists.h).
OPENFLOW_LIST_TEMPLATES(extern, OpenFlow::ConfigOpenFlowBand);
