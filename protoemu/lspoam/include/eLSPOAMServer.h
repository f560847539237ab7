// ConfigLSPOAMServer: the root of one port's MPLS OAM configuration tree
// (routers and their interfaces, run by lspoamd) and the only place where
// MPLS OAM configuration commands are applied. Objects are addressed by ID
// paths in which list ids (101 routers, 102 interfaces) and local ids
// alternate; the server's own path is empty. The host's table messages for
// it carry the table name "LSPOAM".
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "eCommandLog.h"
#include "eComponentId.h"
#include "eConfigCommandPath.h"
#include "eConfigComponent.h"
#include "eConfigEventLSPOAM.h"
#include "eLSPOAMRouter.h"
#include "eLSPOAMServerHooks.h"
#include "eUniqueIDMapComponent.h"

class EFilterManagerBase;
class EmProto_EInterfaceTable;
class EmProto_EInterfaceItem;

namespace LSPOAM {

// The UDP ports of MPLS OAM on the port's packet filter: single-hop BFD
// (RFC 5881), multi-hop BFD (RFC 5883) and LSP ping (RFC 4379), in this
// order. Closing removes exactly the list opening added.
inline constexpr uint16_t kOamUdpPorts[] = {3784, 4784, 3503};
void OpenLspOamUdpPorts(EFilterManagerBase* filters);
void CloseLspOamUdpPorts(EFilterManagerBase* filters);

class ConfigLSPOAMServer : public EmProto_eHal::ConfigComponent, public EmProto_eHal::CommandPath::RootCommands {
public:
    static constexpr int kVersion = 1;
    // The protocol type id of MPLS OAM configuration.
    static constexpr int32_t kProtocolType = 26;
    static constexpr uint32_t kRouterListId = 101;
    static constexpr uint32_t kFieldRouterList = 101;
    static constexpr uint32_t kFieldProtocolEnabled = 102;

    using RouterList = EmProto_eHal::EUniqueIDMapComponent<ConfigLSPOAMRouter>;
    using Event = EmProto_eHal::ConfigEventLSPOAM;

    ConfigLSPOAMServer();
    // Everything but the port's interface table and the hooks.
    ConfigLSPOAMServer(const ConfigLSPOAMServer& other);
    ConfigLSPOAMServer& operator=(const ConfigLSPOAMServer& other);
    ~ConfigLSPOAMServer() override;

    void SetEnabled(bool enabled) override;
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

    uint32_t AddRouter(const ConfigLSPOAMRouter& router);
    bool RemoveRouter(uint32_t id);
    bool ModifyRouterByID(uint32_t id, const ConfigLSPOAMRouter& router) { return m_routerList.ModifyByID(id, router); }
    RouterList& GetRouterList() { return m_routerList; }
    const RouterList& GetRouterList() const { return m_routerList; }

    ConfigLSPOAMRouter* FindRouter(const EmProto_EComponentId& path, int mode);
    ConfigLSPOAMInterface* FindInterface(const EmProto_EComponentId& path, int mode);
    // The item of the port's interface table with that unique ID; none
    // without a table.
    const EmProto_EInterfaceItem* FindPortInterface(uint32_t interfaceId) const;
    const EmProto_EInterfaceItem* GetInterfaceItem(uint32_t interfaceId) const { return FindPortInterface(interfaceId); }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);
    // A newly constructed server, keeping the port's interface table and
    // the hooks.
    void Reset();
    void ResetToDefaults() { Reset(); }

    bool GetPortValue() const { return m_protocolEnabled; }
    void SetPortValue(uint32_t value) { m_protocolEnabled = value != 0; }
    // Sent in the port parameters message; no edit or archive sets it.
    uint8_t GetPortParameterByte() const { return m_portParameterByte; }
    const EmProto_EInterfaceTable* GetPortInterfaceTable() const { return m_portInterfaceTable; }
    void SetPortInterfaceTable(const EmProto_EInterfaceTable* table) { m_portInterfaceTable = table; }
    // The names the port's protocol server and owner use for every root.
    const EmProto_EInterfaceTable* GetInterfaceTable() const { return m_portInterfaceTable; }
    void SetInterfaceTable(const EmProto_EInterfaceTable* table) { m_portInterfaceTable = table; }
    void GetComponentId(EmProto_EComponentId& path) const { path.Clear(); }
    const std::string& GetTableName() const { return GetProtocolName(); }

    ELSPOAMHooksHolder& GetHooks() { return m_hooks; }
    const ELSPOAMHooksHolder& GetHooks() const { return m_hooks; }
    EmProto_ECommandLog& GetPendingItems() { return m_pending; }

    static const std::string& GetProtocolName();

private:
    void AdoptList();
    // Hands `visit` the list a parent path leads to (the router list, or a
    // router's interface list) and its owner; false when there is none.
    template <class Visit>
    bool WithListAt(const EmProto_EComponentId& parent, Visit visit);

    // Destroyed in the reverse order: the hooks first, the routers last.
    RouterList m_routerList;
    EmProto_ECommandLog m_pending;
    MapHolder<ELSPOAMServerHooks> m_hooks;  // not copied
    const EmProto_EInterfaceTable* m_portInterfaceTable = nullptr;  // not owned, not archived
    bool m_protocolEnabled = false;
    uint8_t m_portParameterByte = 0;
};

}  // namespace LSPOAM
