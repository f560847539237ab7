// OpenFlow::ConfigOpenFlowSwitchAuxiliaryConnection: one auxiliary
// connection of an emulated switch's OpenFlow channel: its auxiliary ID,
// its connection mode and one 16-bit setting, all three sent to the
// OpenFlow daemon.
#pragma once

#include <cstdint>
#include <optional>

#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eOpenFlowConfigRows.h"

class EmProto_EArchive;

namespace OpenFlow {

class ConfigOpenFlowSwitchAuxiliaryConnection : public RowsComponent<ConfigOpenFlowSwitchAuxiliaryConnection> {
public:
    static constexpr int kVersion = 2;
    static constexpr const char* kReadFunction = "OpenFlow::ConfigOpenFlowSwitchAuxiliaryConnection::SerializeIn";
    enum Field : uint32_t {
        kFieldAuxiliaryId = 101,
        kFieldMode = 102,
        kFieldSetting103 = 103,
    };
    // An auxiliary ID of 0 names the main connection: a set one becomes 1.
    static constexpr EmProto_eHal::FieldClamp kAuxiliaryIdRule{.zero = 1};
    // The mode an interface's lock of 1 forces, and the one a lock of 0
    // refuses.
    static constexpr uint8_t kLockedMode = 1;

    ConfigOpenFlowSwitchAuxiliaryConnection() = default;
    ConfigOpenFlowSwitchAuxiliaryConnection(const ConfigOpenFlowSwitchAuxiliaryConnection& other)
        : RowsComponent(other)
    {
        Fields().Assign(*this, other);
    }
    OPENFLOW_CONFIG_ROWS_ASSIGN(ConfigOpenFlowSwitchAuxiliaryConnection)
    ~ConfigOpenFlowSwitchAuxiliaryConnection() override = default;

    // 101 to 103; any other id is the base's (1: the name).
    OPENFLOW_CONFIG_ROWS_EDIT
    // Versions 1 and 2, after a reset; values are stored as read (an ID of
    // 0 stays 0, the mode passes no lock).
    static const EmProto_eHal::ConfigFields<ConfigOpenFlowSwitchAuxiliaryConnection>& Fields();

    uint8_t GetAuxiliaryId() const { return auxiliaryId; }
    void SetAuxiliaryId(uint8_t id) { auxiliaryId = kAuxiliaryIdRule(id); }
    uint8_t GetMode() const { return mode; }
    // The requested mode under the lock of the interface above the
    // connection; a connection outside an interface takes it as it comes.
    void SetMode(uint8_t requested);
    uint16_t GetSetting103() const { return setting103; }
    void SetSetting103(uint16_t value) { setting103 = value; }

    // The mode a connection holding `current` ends with when `requested`
    // meets the interface's lock (none: no interface above it). A lock of
    // 1 forces mode 1; a lock of 0 refuses 1 (a current 1 falls back to
    // 0, another stays); otherwise the request is taken.
    static uint8_t ModeUnderLock(std::optional<uint8_t> lock, uint8_t current, uint8_t requested);

private:
    // The lock of the interface above: the connection's list, its channel,
    // the channel list, the switch, the switch list, the interface.
    std::optional<uint8_t> InterfaceLock() const;

    uint8_t auxiliaryId = 1;
    uint8_t mode = 0;
    uint16_t setting103 = 0;
};

}  // namespace OpenFlow
