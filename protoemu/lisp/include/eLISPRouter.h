// ConfigLISPRouter: an emulated LISP router of a port (ITR, ETR, xTR or
// map-server/map-resolver), with its LISP interfaces and its EID tables.
#pragma once

#include <cstdint>

#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eLISPConfig.h"
#include "eLISPEIDTable.h"
#include "eLISPInterface.h"
#include "eLISPServerHooks.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;
class EmProto_EInterfaceItem;

namespace LISP {

class ConfigLISPRouter : public ELISPConfigNode<ConfigLISPRouter> {
public:
    static constexpr int kVersion = 1;
    static constexpr uint32_t kInterfaceListId = 104;
    static constexpr uint32_t kEIDTableListId = 105;

    using InterfaceList = EmProto_eHal::EUniqueIDMapComponent<ConfigLISPInterface>;
    using EIDTableList = EmProto_eHal::EUniqueIDMapComponent<ConfigLISPEIDTable>;

    enum Mode : uint8_t { kModeITR = 0, kModeETR = 1, kModeXTR = 2, kModeMSMR = 3 };
    // Any value but 0 is ALT.
    static constexpr uint8_t kServiceStandalone = 0;
    static constexpr uint8_t kServiceALT = 2;

    enum Field : uint32_t {
        kFieldRouterId = 101,
        kFieldTunnelRouterMode = 102,
        kFieldTunnelServiceMode = 103,
        kFieldInterfaceList = kInterfaceListId,
        kFieldEIDTableList = kEIDTableListId,
    };
    static constexpr EmProto_eHal::FieldClamp kRouterIdRule{.zero = 1};

    ConfigLISPRouter();
    ConfigLISPRouter(const ConfigLISPRouter& other) : ConfigLISPRouter() { AssignFrom(other); }
    ConfigLISPRouter& operator=(const ConfigLISPRouter& other) { return AssignFrom(other); }

    // The hooks hear of it first.
    void SetEnabled(bool enabled) override;

    uint32_t GetRouterId() const { return m_routerId; }
    void SetRouterId(uint32_t id) { m_routerId = kRouterIdRule(id); }
    uint8_t GetTunnelRouterMode() const { return m_tunnelRouterMode; }
    // A map-server/map-resolver runs standalone, every other mode on ALT.
    void SetTunnelRouterMode(uint8_t mode);
    uint8_t GetTunnelServiceMode() const { return m_tunnelServiceMode; }
    void SetTunnelServiceMode(uint8_t mode) { m_tunnelServiceMode = mode; }

    InterfaceList& GetInterfaceList() { return m_interfaces; }
    const InterfaceList& GetInterfaceList() const { return m_interfaces; }
    EIDTableList& GetEIDTableList() { return m_eidTables; }
    const EIDTableList& GetEIDTableList() const { return m_eidTables; }

    // A copy under the next free id: that id, 0 when none was added. The
    // first interface of an empty list becomes the transmit interface.
    uint32_t AddInterface(const ConfigLISPInterface& iface);
    // The hooks hear of it, then the interface is erased (when there is one).
    bool RemoveInterface(uint32_t id);
    bool ModifyInterface(uint32_t id, const ConfigLISPInterface& iface) { return m_interfaces.ModifyByID(id, iface); }
    uint32_t AddEIDTable(const ConfigLISPEIDTable& table);
    bool RemoveEIDTable(uint32_t id) { return m_eidTables.EraseByID(id); }
    bool ModifyEIDTable(uint32_t id, const ConfigLISPEIDTable& table) { return m_eidTables.ModifyByID(id, table); }

    // The hooks of the root above the router; null outside a root's tree or
    // before a hook was registered.
    ELISPHooksHolder* GetServerHooks() const;
    // The port interface of that unique id, through the root; null without.
    const EmProto_EInterfaceItem* GetInterfaceItem(uint32_t interfaceItemId) const;

    static const EmProto_eHal::ConfigFields<ConfigLISPRouter>& Fields();

private:
    InterfaceList m_interfaces;
    EIDTableList m_eidTables;
    uint32_t m_routerId = 1;
    uint8_t m_tunnelRouterMode = kModeXTR;
    uint8_t m_tunnelServiceMode = kServiceALT;
};

}  // namespace LISP
