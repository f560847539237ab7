// OpenFlow::ConfigOpenFlowInterface: one interface of an OpenFlow device:
// the settings the protocol handler sends the daemon for it, and its
// sessions (controller role) or emulated switches (switch role). Settings
// whose meaning belongs to the daemon are named after their edit IDs.
#pragma once

#include <cstdint>
#include <string>

#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eMACAddress.h"
#include "eOpenFlowConfigRows.h"
#include "eOpenFlowLists.h"
#include "eOpenFlowSession.h"
#include "eOpenFlowSwitch.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;
class EmProto_EInterfaceItem;

namespace OpenFlow {

class ConfigOpenFlowDevice;
class ConfigOpenFlowServer;

class ConfigOpenFlowInterface : public RowsComponent<ConfigOpenFlowInterface> {
public:
    static constexpr int kVersion = 6;
    static constexpr const char* kReadFunction = "OpenFlow::ConfigOpenFlowInterface::SerializeIn";
    static constexpr uint32_t kSessionListId = 102;
    static constexpr uint32_t kSwitchListId = 118;
    static constexpr const char* kDefaultMac = "01:23:20:00:00:01";
    using SessionList = BoundList<ConfigOpenFlowSession>;
    using SwitchList = BoundList<ConfigOpenFlowSwitch>;

    ConfigOpenFlowInterface() = default;
    // 101 to 125; any other id is the base's (1: the name).
    OPENFLOW_CONFIG_ROWS_COPY_AND_EDIT(ConfigOpenFlowInterface)

    // Tells the hooks, then stores.
    void SetEnabled(bool enabled) override;
    // Versions 1 to 6 under the role of the device being read (SetReadRole):
    // versions 1 and 2 under a switch-role device hold switches where later
    // ones hold sessions, and a switch-role device's interface allows
    // several switches.
    void SerializeIn(EmProto_EArchive& ar);
    static const EmProto_eHal::ConfigFields<ConfigOpenFlowInterface>& Fields();
    void Reset();
    // The role of the device whose archive holds this interface.
    void SetReadRole(uint8_t role) { readRole = role; }

    uint32_t AddSession(const ConfigOpenFlowSession& session);
    uint32_t AddSwitch(const ConfigOpenFlowSwitch& sw);
    // An interface keeps its last switch: removing it answers true and
    // erases nothing.
    bool RemoveSwitch(uint32_t id) { return switches.GetCount() == 1 || switches.EraseByID(id); }
    SessionList& GetSessions() { return sessions; }
    const SessionList& GetSessions() const { return sessions; }
    SwitchList& GetSwitches() { return switches; }
    const SwitchList& GetSwitches() const { return switches; }

    // Off: only the first switch (lowest ID) stays.
    void SetMultipleSwitches(bool on);
    bool GetMultipleSwitches() const { return multipleSwitches; }
    // Every auxiliary connection below re-applies its mode under the lock.
    void SetAuxiliaryModeLock(uint8_t lock);
    uint8_t GetAuxiliaryModeLock() const { return auxiliaryModeLock; }
    // Tell the hooks, then store.
    void SetInterfaceId(uint32_t id);
    uint32_t GetInterfaceId() const { return interfaceId; }
    void SetLocalId(uint32_t id);
    bool IsSwitchRole() const;
    ConfigOpenFlowDevice* GetDevice() const;
    ConfigOpenFlowServer* GetServer() const;
    // The port interface this interface names (its interface id), and its
    // description; none outside a tree, without a table or an item.
    const EmProto_EInterfaceItem* GetInterfaceItem() const;
    const std::string* GetInterfaceItemDescription() const;

    void SetSetting103(uint32_t v);
    uint32_t GetSetting103() const { return setting103; }
    void SetSetting104(uint32_t v) { setting104 = v; }
    void SetSetting41(uint8_t v) { setting41 = v; }
    uint8_t GetSetting41() const { return setting41; }
    void SetControllerSide(uint8_t v) { controllerSide = v; }
    uint8_t GetControllerSide() const { return controllerSide; }
    void SetTcpPort(uint32_t port);
    uint32_t GetTcpPort() const { return tcpPort; }
    void SetSetting108(bool on) { setting108 = on; }
    void SetSetting109(bool on) { setting109 = on; }
    void SetSetting110(bool on) { setting110 = on; }
    bool GetSetting110() const { return setting110; }
    void SetSetting111(bool on) { setting111 = on; }
    void SetSetting112(uint8_t v) { setting112 = v; }
    void SetSetting113(uint32_t v) { setting113 = v; }
    void SetSetting114(bool on) { setting114 = on; }
    void SetSetting124(bool on) { setting124 = on; }
    bool GetSetting124() const { return setting124; }
    void SetSetting115(bool on) { setting115 = on; }
    void SetSetting117(uint32_t v);
    uint32_t GetSetting117() const { return setting117; }
    void SetSetting119(uint8_t v) { setting119 = v; }
    void SetSetting120(uint8_t v) { setting120 = v; }
    void SetSetting121(uint8_t v) { setting121 = v; }
    void SetSetting122(uint16_t v);
    uint16_t GetSetting122() const { return setting122; }
    void SetSetting123(uint16_t v);
    uint16_t GetSetting123() const { return setting123; }
    void SetMacAddress(const EmProto_EMACAddress& mac) { macAddress = mac; }
    void SetOptionFlag(bool on) { optionFlags = static_cast<uint16_t>(on ? (optionFlags | 1) : (optionFlags & ~1)); }
    bool GetOptionFlag() const { return (optionFlags & 1) != 0; }

private:
    friend struct InterfaceRows;
    friend class OpenFlowMessageHandler;  // reads what it sends
    static void AfterRead(ConfigOpenFlowInterface& i, unsigned version);
    template <class Call>
    void TellHooks(Call call);

    uint32_t setting103 = 10;
    uint32_t setting104 = 3;
    uint32_t interfaceId = 0;
    uint8_t auxiliaryModeLock = 0;
    // Copied and sent, not archived.
    uint8_t setting41 = 0;
    uint8_t controllerSide = 1;
    uint32_t tcpPort = 6633;
    bool setting108 = true;
    bool setting109 = true;
    bool setting110 = false;
    bool setting111 = false;
    uint8_t setting112 = 1;
    uint32_t setting113 = 5000;
    bool setting114 = false;
    bool setting124 = true;
    bool setting115 = false;
    uint32_t setting117 = 10000;
    uint8_t setting119 = 0;
    uint8_t setting120 = 0;
    uint8_t setting121 = 0;
    uint16_t setting122 = 15000;
    uint16_t setting123 = 5000;
    EmProto_EMACAddress macAddress{kDefaultMac};
    // Bit 0 has a setter; copied and sent, not archived.
    uint16_t optionFlags = 0;
    SessionList sessions{this, "SessionList", kSessionListId};
    SwitchList switches{this, "SwitchList", kSwitchListId};
    bool multipleSwitches = false;
    // Not part of the value: what the archive reader is told.
    uint8_t readRole = 0;
};

}  // namespace OpenFlow

// The code of these child lists is compiled once (eOpenFlowLists.h).
OPENFLOW_LIST_TEMPLATES(extern, OpenFlow::ConfigOpenFlowSession);
OPENFLOW_LIST_TEMPLATES(extern, OpenFlow::ConfigOpenFlowSwitch);
