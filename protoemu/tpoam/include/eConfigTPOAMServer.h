// ConfigTPOAMServer: the root of one port's MPLS-TP configuration tree
// (routers, their interfaces, the interfaces' LSP/PW ranges) and the only
// place where MPLS-TP configuration commands are applied. Objects are
// addressed by ID paths in which list ids (101 routers, 102 interfaces,
// 103 ranges) and local ids alternate; the server's own path is empty.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "eComponentId.h"
#include "eConfigCommandPath.h"
#include "eConfigComponent.h"
#include "eConfigEventTPOAM.h"
#include "eConfigTPOAMRouter.h"
#include "eTPOAMServerHooks.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EInterfaceTable;
class EmProto_EInterfaceItem;

namespace TPOAM {

class ConfigTPOAMServer : public EmProto_eHal::ConfigComponent, public EmProto_eHal::CommandPath::RootCommands {
public:
    static constexpr uint32_t kVersion = 4;
    // The protocol type id of MPLS-TP OAM configuration.
    static constexpr int32_t kProtocolType = 25;
    static constexpr uint32_t kRouterListId = 101;
    static constexpr uint32_t kFieldRouterList = 101;
    static constexpr uint32_t kFieldProtocolEnabled = 102;
    static constexpr uint32_t kFieldHighPerformanceMode = 113;

    using RouterList = EmProto_eHal::EUniqueIDMapComponent<ConfigTPOAMRouter>;
    using Event = EmProto_eHal::ConfigEventTPOAM;

    ConfigTPOAMServer();
    // Everything but the port's interface table.
    ConfigTPOAMServer(const ConfigTPOAMServer& other);
    ConfigTPOAMServer& operator=(const ConfigTPOAMServer& other);
    ~ConfigTPOAMServer() override;

    void GetIDPath(EmProto_EComponentId& path) const override { path.Clear(); }
    void CollectChildren(std::list<EmProto_eHal::ConfigComponent*>& children) const override;
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override;

    // Applies one command; `event` (always filled when given) tells the
    // handler what changed, `newPath` receives the path of an added object.
    bool ApplyConfigEvent(const ESingleCommand& command, Event* event = nullptr,
                          EmProto_EComponentId* newPath = nullptr);
    bool ApplyToServer(const ESingleCommand& command, Event& event);
    bool ReplaceObject(const ESingleCommand& command, Event& event);
    bool EnableObject(const ESingleCommand& command, Event& event);
    bool AddObject(const ESingleCommand& command, Event& event, EmProto_EComponentId& newPath);
    bool RemoveObjects(const ESingleCommand& command, Event& event);
    bool EditObject(const ESingleCommand& command, Event& event);

    // The hooks hear of a new router after it is in, of a removal before.
    uint32_t AddRouter(const ConfigTPOAMRouter& router);
    bool RemoveRouter(uint32_t id);
    RouterList& GetRouterList() { return m_routerList; }
    const RouterList& GetRouterList() const { return m_routerList; }

    ConfigTPOAMRouter* FindRouter(const EmProto_EComponentId& path, int mode);
    ConfigTPOAMInterface* FindInterface(const EmProto_EComponentId& path, int mode);
    ConfigTPOAMLspPwRange* FindLspPwRange(const EmProto_EComponentId& path, int mode);
    const EmProto_EInterfaceItem* FindPortInterface(uint32_t interfaceId) const;

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);
    // A newly constructed server, keeping the port's interface table.
    void Reset();
    void ResetToDefaults() { Reset(); }

    bool GetPortValue() const { return m_protocolEnabled; }
    // Any non-zero value enables the protocol on the port.
    void SetPortValue(uint32_t value) { m_protocolEnabled = value != 0; }
    bool GetHighPerformanceMode() const { return m_highPerformanceMode; }
    void SetHighPerformanceMode(bool on) { m_highPerformanceMode = on; }
    const EmProto_EInterfaceTable* GetPortInterfaceTable() const { return m_portInterfaceTable; }
    void SetPortInterfaceTable(const EmProto_EInterfaceTable* table) { m_portInterfaceTable = table; }
    // The names the port's protocol server and owner use for every root.
    const EmProto_EInterfaceTable* GetInterfaceTable() const { return m_portInterfaceTable; }
    void SetInterfaceTable(const EmProto_EInterfaceTable* table) { m_portInterfaceTable = table; }
    void GetComponentId(EmProto_EComponentId& path) const { path.Clear(); }
    const std::string& GetTableName() const { return GetProtocolName(); }

    // MPLS-TP opens no UDP ports on the port's packet filter.
    void OpenUdpPorts() {}
    void CloseUdpPorts() {}

    ETPOAMHooksHolder& GetHooks() { return m_hooks; }
    const ETPOAMHooksHolder& GetHooks() const { return m_hooks; }

    static const std::string& GetProtocolName();

private:
    void AdoptList();
    // Hands `visit` the list a parent path leads to (the router list, a
    // router's interface list or an interface's range list) and its owner;
    // false when there is none.
    template <class Visit>
    bool WithListAt(const EmProto_EComponentId& parent, Visit visit);

    // Destroyed in the reverse order: the hooks first, the routers last.
    RouterList m_routerList;
    ETPOAMHooksHolder m_hooks;  // not copied, assigned or archived
    const EmProto_EInterfaceTable* m_portInterfaceTable = nullptr;  // not owned, not archived
    bool m_protocolEnabled = false;
    bool m_highPerformanceMode = true;
};

}  // namespace TPOAM
