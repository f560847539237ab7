// OpenFlow::ConfigOpenFlowDevice: one OpenFlow device of a port: whether it
// plays controllers (its interfaces hold sessions) or switches (they hold
// switches), the OpenFlow versions it may use, three files the handler
// writes for the daemon, and its interfaces. A change of role or versions
// reshapes every interface: the switch role gives an interface without a
// switch a complete default one.
#pragma once

#include <cstdint>
#include <string>

#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eFile.h"
#include "eOpenFlowConfigRows.h"
#include "eOpenFlowDeviceOwner.h"
#include "eOpenFlowInterface.h"
#include "eOpenFlowLists.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;
class EmProto_EInterfaceItem;

namespace OpenFlow {

class ConfigOpenFlowServer;

class ConfigOpenFlowDevice : public RowsComponent<ConfigOpenFlowDevice>, public OpenFlowDeviceOwner {
public:
    static constexpr int kVersion = 6;
    static constexpr const char* kReadFunction = "OpenFlow::ConfigOpenFlowDevice::SerializeIn";
    static constexpr uint32_t kInterfaceListId = 102;
    static constexpr uint8_t kControllerRole = 0;
    static constexpr uint8_t kSwitchRole = 1;
    // The version bits: OpenFlow 1.0, 1.2, 1.3.
    static constexpr uint16_t kVersion10 = 1;
    static constexpr uint16_t kVersion12 = 2;
    static constexpr uint16_t kVersion13 = 4;
    static constexpr uint16_t kAnyVersion = kVersion10 | kVersion12 | kVersion13;
    using InterfaceList = BoundList<ConfigOpenFlowInterface>;

    ConfigOpenFlowDevice();
    ConfigOpenFlowDevice(const ConfigOpenFlowDevice& other);
    OPENFLOW_CONFIG_ROWS_ASSIGN(ConfigOpenFlowDevice)
    ConfigOpenFlowDevice& Assign(const ConfigOpenFlowDevice& other) { return *this = other; }
    ~ConfigOpenFlowDevice() override = default;

    // Tells the hooks, then stores.
    void SetEnabled(bool enabled) override;
    // 102 to 111; any other id is the base's (1: the name).
    OPENFLOW_CONFIG_ROWS_EDIT
    // Versions 4 to 6 after a reset; each interface is read under the
    // device's role.
    void SerializeIn(EmProto_EArchive& ar);
    static const EmProto_eHal::ConfigFields<ConfigOpenFlowDevice>& Fields();
    void Reset() { Fields().Reset(*this); }

    uint16_t GetVersions() const override { return versions; }
    uint8_t GetRole() const override { return role; }
    // Nothing for the role held; else stored and every interface rebuilt.
    void SetRole(uint8_t value);
    void SetDescription(const std::string& text) { description = text; }
    const std::string& GetDescription() const { return description; }
    // `bit` set or cleared; a set without any of the three versions is
    // refused. A change rebuilds the interfaces, their controller flags
    // kept.
    void SetVersion(uint16_t bit, bool on);
    // 3 with OpenFlow 1.2 allowed, else 1.
    int GetVersionCode() const { return (versions & kVersion12) != 0 ? 3 : 1; }
    // The version byte of archives 4 and 5: a controller device without
    // it at 1 allows no version.
    void ApplyLegacyVersion(uint8_t legacy);
    // Every interface in list order: the controller flag (unless kept),
    // then the role's children: a default switch where a switch-role
    // interface has none, or no switches and, per session, no flow ranges
    // without OpenFlow 1.0 and no controller tables without 1.3.
    void Rebuild(bool keepControllerFlags);
    // "Switch1" with one port, its tables, "SwitchOFChannel1", the lowest
    // free datapath ID and the four group features.
    ConfigOpenFlowSwitch DefaultSwitch(const ConfigOpenFlowInterface& interface) const;

    uint32_t AddInterface(const ConfigOpenFlowInterface& interface);
    // Tells the hooks, then erases.
    bool RemoveInterface(uint32_t id);
    InterfaceList& GetInterfaces() { return interfaces; }
    const InterfaceList& GetInterfaces() const { return interfaces; }
    // The root whose device list holds this device; none outside a tree.
    ConfigOpenFlowServer* GetServer() const;
    // The port interface with that unique id, through the root's interface
    // table; none outside a tree or without a table.
    const EmProto_EInterfaceItem* GetInterfaceItem(uint32_t id) const;
    const EFile& GetFile(unsigned i) const { return i == 0 ? file1 : (i == 1 ? file2 : file3); }
    void SetFile(unsigned i, const EFile& file);

private:
    friend struct DeviceRows;
    class InterfaceFactory;
    template <class Call>
    void TellHooks(Call call);

    uint8_t role = kControllerRole;
    uint16_t versions = kVersion10;
    std::string description;
    EFile file1;
    EFile file2;
    EFile file3;
    InterfaceList interfaces;
};

}  // namespace OpenFlow

// The code of these child lists is compiled once (eOpenFlowLists.h).
OPENFLOW_LIST_TEMPLATES(extern, OpenFlow::ConfigOpenFlowInterface);
