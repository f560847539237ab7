// EIGRP::ConfigEigrpServer: the root of a port's EIGRP configuration: the
// port-wide settings eigrpd takes (the port-value flag, the two port
// parameters and their switch), the emulated routers ("RouterList", 101),
// the port's interface table and the named observers of the tree.
//
// Paths from the root (whose own path is empty):
//   101, r                router r
//   101, r, 101, i        interface i of router r
//   101, r, 102, k        route range k of router r
//   101, r, 101, i, 112   the interface reference of interface i
//
// The root takes no lock: commands are applied one after another on the
// protocol server's thread, and the handler reads the tree between them.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "eCommandLog.h"
#include "eComponentId.h"
#include "eConfigCommandPath.h"
#include "eConfigComponent.h"
#include "eConfigEventEigrp.h"
#include "eConfigFields.h"
#include "eEigrpRouter.h"
#include "eEigrpServerHooks.h"
#include "eProtocolName.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EInterfaceTable;
class ESingleCommand;

namespace EIGRP {

class ConfigEigrpServer : public EmProto_eHal::ConfigComponent, public EmProto_eHal::CommandPath::RootCommands {
public:
    static constexpr int32_t kProtocolType = 20;
    static constexpr int kVersion = 2;
    static constexpr uint32_t kRouterListId = 101;

    enum Field : uint32_t {
        kFieldRouters = kRouterListId,
        kFieldPortValueFlag = 102,
        kFieldPortParamsEnabled = 103,
        kFieldPortParam1 = 104,
        kFieldPortParam2 = 105,
    };

    using RouterList = EmProto_eHal::EUniqueIDMapComponent<ConfigEigrpRouter>;
    using Event = EmProto_eHal::ConfigEventEigrp;
    using Path = EmProto_EComponentId;

    ConfigEigrpServer();
    // The settings and the routers (deep); never the interface table, the
    // hooks or the run state.
    ConfigEigrpServer(const ConfigEigrpServer& other);
    ConfigEigrpServer& operator=(const ConfigEigrpServer& other);
    ~ConfigEigrpServer() override;
    // A newly constructed root's state: no routers, default settings,
    // disabled, an empty command log, run state 1.
    void Clear();
    void Reset() { Clear(); }
    void Swap(ConfigEigrpServer& other);

    // "EIGRP", made once from the protocol's name.
    static const EmProto_eHal::EmProto_ETableName& TableName();
    const std::string& GetTableName() const { return TableName().GetName(); }
    void GetComponentId(Path& path) const { path.Clear(); }
    void GetIDPath(Path& path) const override { path.Clear(); }
    void SetInterfaceTable(const EmProto_EInterfaceTable* table) { m_interfaceTable = table; }
    const EmProto_EInterfaceTable* GetInterfaceTable() const { return m_interfaceTable; }

    // The hooks hear of it before it is stored.
    void SetEnabled(bool enabled) override;
    void CollectChildren(std::list<EmProto_eHal::ConfigComponent*>& children) const override;
    // 101 reads a whole router list anew; 102 to 105 the settings; 1 the
    // name.
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override
    {
        return EmProto_eHal::EditComponentFields(*this, Fields(), first, last, ar, false);
    }
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Cleared, then read; an archive with fewer than two bytes left leaves
    // it cleared. One that cannot be read throws and changes nothing.
    void SerializeIn(EmProto_EArchive& ar);
    static const EmProto_eHal::ConfigFields<ConfigEigrpServer>& Fields();

    bool GetPortValue() const { return m_portValueFlag; }
    void SetPortValue(unsigned value) { m_portValueFlag = value != 0; }
    void SetPortValueFlag(bool flag) { m_portValueFlag = flag; }
    bool GetPortParamsEnabled() const { return m_portParamsEnabled; }
    void SetPortParamsEnabled(bool on) { m_portParamsEnabled = on; }
    uint32_t GetPortParam1() const { return m_portParam1; }
    void SetPortParam1(uint32_t v) { m_portParam1 = v; }
    uint32_t GetPortParam2() const { return m_portParam2; }
    void SetPortParam2(uint32_t v) { m_portParam2 = v; }

    // Running above 2: marking running sets 3, marking stopped 2.
    void SetRunning(bool running);
    bool IsRunning() const { return m_runState > 2; }
    const EmProto_ECommandLog& GetCommandLog() const { return m_commandLog; }

    // Applies one command: 2 replace, 3 enable, 4 disable, 5 add, 6 remove,
    // 7 edit; true when it changed the tree. `event`, when given, is told
    // what was applied whatever the result; `newPath` receives an added
    // object's path.
    bool ApplyConfigEvent(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent* event = nullptr,
                          Path* newPath = nullptr);
    // The same; `created` is emptied and given the added object.
    bool ApplyConfigEvent(const ESingleCommand& command, EmProto_EMultiComponentId& created);
    // The same with the added object's path as a list of ids.
    bool ApplyCommand(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent* event,
                      std::vector<uint32_t>* newPath);

    // --- observers ---
    // Attached is told first; a second observer under a name replaces the
    // first. False (nothing registered) for a null observer.
    bool AddHooks(const std::string& name, const std::shared_ptr<EEIGRPServerHooks>& hooks);
    void RemoveHooks(const std::string& name);
    const EEIGRPHooksHolder* GetHooks() const { return m_hooks.get(); }

    // --- the routers ---
    // A copy under the next free ID, that ID (0 when the list gave none);
    // the hooks hear of it after.
    uint32_t AddRouter(const ConfigEigrpRouter& router);
    // The hooks hear of it before the router goes.
    bool RemoveRouter(uint32_t id);
    RouterList& GetRouterList() { return m_routers; }
    const RouterList& GetRouterList() const { return m_routers; }

    // --- finders: exact (the path ends at the object) or prefix (more IDs may follow) ---
    ConfigEigrpRouter* FindRouter(const Path& path, int mode = kMatchExact) const;
    ConfigEigrpRouter::InterfaceList* FindInterfaceList(const Path& path, int mode = kMatchExact) const;
    ConfigEigrpInterface* FindInterface(const Path& path, int mode = kMatchExact) const;
    ConfigEigrpRouter::RouteRangeList* FindRouteRangeList(const Path& path, int mode = kMatchExact) const;
    ConfigEigrpRouteRange* FindRouteRange(const Path& path, int mode = kMatchExact) const;
    // The router, interface or route range the whole path names, tried in
    // that order; null when it names none.
    EmProto_eHal::ConfigComponent* FindObject(const Path& path) const;
    // For the interface at `path`: 1 when another enabled interface of its
    // router names the same interface-table item, 0 when none does, -1 when
    // the path names no interface.
    int IsInterfaceInUse(const Path& path) const;

private:
    template <class Root, class Out, class Other>
    friend bool EmProto_eHal::CommandPath::DispatchConfigCommand(Root&, const ESingleCommand&, Out*, Path*, Other);

    template <class Call>
    void NotifyHooks(Call call)
    {
        if (m_hooks) m_hooks->Notify(call);
    }
    void AdoptList();
    // The list whose path `parent` is, handed to `visit` with its owner;
    // false when none is.
    template <class Visit>
    bool WithListAt(const Path& parent, Visit visit);

    bool ApplyToServer(const ESingleCommand& command, Event& event);
    bool ReplaceObject(const ESingleCommand& command, Event& event);
    bool EnableObject(const ESingleCommand& command, Event& event);
    bool AddObject(const ESingleCommand& command, Event& event, Path& newPath);
    bool RemoveObjects(const ESingleCommand& command, Event& event);
    bool EditObject(const ESingleCommand& command, Event& event);

    bool m_portValueFlag = false;
    RouterList m_routers;
    bool m_portParamsEnabled = false;
    uint32_t m_portParam1 = 0;
    uint32_t m_portParam2 = 0;
    const EmProto_EInterfaceTable* m_interfaceTable = nullptr;  // the port's; not owned, kept across copies
    EmProto_ECommandLog m_commandLog;  // not archived or copied; emptied by Clear and assignment
    uint32_t m_runState = 1;
    std::shared_ptr<EEIGRPHooksHolder> m_hooks;  // made by the first registration
};

}  // namespace EIGRP
