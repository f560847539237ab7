// EOSPF3Server: the OSPFv3 configuration of one port, the root of its
// tree: the emulated routers and, below each, its interface, route ranges,
// network ranges, user LSA groups and user LSAs. It applies the host's
// configuration commands, reports each applied command as a
// ConfigEventOSPF3, tells its hooks of changes and finds any object by its
// path. The daemon runs the protocol; the tree holds configuration only.
//
// Paths: the server is [0]; router R is [0, 1, R]; below a router 1 and an
// interface id, 2 and a route range id, 9 and a network range id, 3 and a
// user LSA group id; below a group 1 and a user LSA id. The first element
// is not compared.
//
// The tree has no lock of its own: it is changed and read on the host's
// configuration thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "eComponentId.h"
#include "eConfigCommandPath.h"
#include "eConfigComponent.h"
#include "eConfigEventOSPF3.h"
#include "eConfigFields.h"
#include "eOSPF3Notify.h"
#include "eOSPF3Router.h"
#include "eOSPFProtocolFilter.h"
#include "eUniqueIDMapComponent.h"

class ESingleCommand;
class EmProto_ECommandLog;
class EmProto_EInterfaceTable;
class EProtocolServer;

using EOSPF3RouterList = EmProto_eHal::EUniqueIDMapComponent2<EOSPF3Router>;

// Told of the server's enabled flag after it changed.
class EOSPF3EnableListener {
public:
    virtual ~EOSPF3EnableListener() = default;
    virtual void EnabledChanged(bool enabled) = 0;
};

class EOSPF3Server : public EmProto_eHal::ConfigComponent2, public EmProto_eHal::CommandPath::RootCommands {
public:
    static constexpr int kVersion = 4;
    // The protocol type id of OSPFv3 configuration.
    static constexpr int32_t kProtocolType = 17;
    static constexpr uint32_t kRootId = 0;
    static constexpr uint32_t kRouterList = 1;
    static constexpr uint32_t kUserLSAList = EOSPF3UserLSAGroup::kUserLSAList;
    enum Field : uint32_t { kFieldParam2 = 2, kFieldParam3 = 3, kFieldParam4 = 4 };

    // What ClassifyPath tells of a path.
    enum Kind : int {
        kKindNone = 0,
        kKindRouter = 1,
        kKindInterface = 2,
        kKindRouteRange = 3,
        kKindUserLSAGroup = 4,
        kKindUserLSA = 5,
        kKindRouterList = 6,
        kKindInterfaceList = 7,
        kKindRouteRangeList = 8,
        kKindUserLSAGroupList = 9,
        kKindUserLSAList = 10,
        kKindNetworkRange = 11,
        kKindNetworkRangeList = 12,
    };

    using Event = EmProto_eHal::ConfigEventOSPF3;
    using Path = EmProto_EComponentId;
    using Ids = std::vector<uint32_t>;

    EOSPF3Server();
    // Flags and routers (deep); no hooks, no listener, no interface table.
    EOSPF3Server(const EOSPF3Server& other);
    EOSPF3Server& operator=(const EOSPF3Server& other) { return EmProto_eHal::CopyAndSwap(*this, other); }
    ~EOSPF3Server() override;

    // Routers and flags; the hooks, the listener and the interface table
    // stay with each server.
    void Swap(EOSPF3Server& other);
    // No routers, every flag false; hooks and listener kept.
    void Reset();

    static const std::string& GetProtocolName();
    // The name table messages address the root by.
    const std::string& GetTableName() const { return GetProtocolName(); }
    static void GetIDPath(Path& path);
    void GetComponentId(Path& path) const { GetIDPath(path); }

    bool IsEnabled() const { return m_enabled; }
    // The hooks are told first, the listener after.
    void SetEnabled(bool enabled);
    bool GetParam2() const { return m_param2; }
    void SetParam2(bool on) { m_param2 = on; }
    bool GetParam3() const { return m_param3; }
    void SetParam3(bool on) { m_param3 = on; }
    bool GetParam4() const { return m_param4; }
    void SetParam4(bool on) { m_param4 = on; }
    const EmProto_EInterfaceTable* GetInterfaceTable() const { return m_interfaceTable; }
    void SetInterfaceTable(const EmProto_EInterfaceTable* table) { m_interfaceTable = table; }

    // The hooks by name; null until the first AddHooks.
    const EOSPF3HookRegistry* GetHooks() const { return m_hooks.get(); }
    // A null hooks object is refused.
    bool AddHooks(const std::string& name, const std::shared_ptr<EOSPF3ServerHooks>& hooks);
    void RemoveHooks(const std::string& name);
    void SetEnableListener(std::shared_ptr<EOSPF3EnableListener> listener) { m_enableListener = std::move(listener); }

    EOSPF3RouterList& GetRouterList() { return m_routers; }
    const EOSPF3RouterList& GetRouterList() const { return m_routers; }
    EOSPF3Router* GetRouterByID(uint32_t id) { return m_routers.GetByID(id); }
    EOSPF3Router* GetRouterAt(size_t index);
    // The new router's id (a copy is inserted), 0 when refused; the hooks
    // are told after.
    uint32_t AddRouter(const EOSPF3Router& router);
    // The hooks are told first, also of an id that is not there.
    bool RemoveRouter(uint32_t id);
    bool ModifyRouter(uint32_t id, const EOSPF3Router& router) { return m_routers.ModifyByID(id, router); }

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
    {
        return Fields().Edit(*this, first, last, ar);
    }
    bool ProcessEdit(const EmProto_eHal::FieldPath& path, EmProto_EArchive& ar)
    {
        return ProcessEdit(path.begin(), path.end(), ar);
    }
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Resets first; an archive with fewer than two bytes left leaves the
    // server reset.
    void SerializeIn(EmProto_EArchive& ar);
    static const EmProto_eHal::ConfigFields<EOSPF3Server>& Fields();

    // Lookups by path in mode kMatchPrefix (the path may go on below the
    // object) or kMatchExact. The first forms walk from `pos` and leave it
    // past what they matched.
    EOSPF3RouterList* GetRouterList(const Ids& path, size_t& pos, int mode);
    EOSPF3Router* FindRouter(const Ids& path, size_t& pos, int mode);
    EOSPF3InterfaceList* GetInterfaceList(const Ids& path, size_t& pos, int mode);
    EOSPF3Interface* FindInterface(const Ids& path, size_t& pos, int mode);
    EOSPF3RouteRangeList* GetRouteRangeList(const Ids& path, size_t& pos, int mode);
    EOSPF3RouteRange* FindRouteRange(const Ids& path, size_t& pos, int mode);
    EOSPF3NetworkRangeList* GetNetworkRangeList(const Ids& path, size_t& pos, int mode);
    EOSPF3NetworkRange* FindNetworkRange(const Ids& path, size_t& pos, int mode);
    EOSPF3UserLSAGroupList* GetUserLSAGroupList(const Ids& path, size_t& pos, int mode);
    EOSPF3UserLSAGroup* FindUserLSAGroup(const Ids& path, size_t& pos, int mode);
    EOSPF3UserLSAList* GetUserLSAList(const Ids& path, size_t& pos, int mode);
    EOSPF3UserLSA* FindUserLSA(const Ids& path, size_t& pos, int mode);

    EOSPF3RouterList* GetRouterList(const Ids& path, int mode = kMatchExact);
    EOSPF3Router* FindRouter(const Ids& path, int mode = kMatchExact);
    EOSPF3InterfaceList* GetInterfaceList(const Ids& path, int mode = kMatchPrefix);
    EOSPF3Interface* FindInterface(const Ids& path, int mode = kMatchExact);
    EOSPF3RouteRangeList* GetRouteRangeList(const Ids& path, int mode = kMatchPrefix);
    EOSPF3RouteRange* FindRouteRange(const Ids& path, int mode = kMatchExact);
    EOSPF3NetworkRangeList* GetNetworkRangeList(const Ids& path, int mode = kMatchPrefix);
    EOSPF3NetworkRange* FindNetworkRange(const Ids& path, int mode = kMatchExact);
    EOSPF3UserLSAGroupList* GetUserLSAGroupList(const Ids& path, int mode = kMatchPrefix);
    EOSPF3UserLSAGroup* FindUserLSAGroup(const Ids& path, int mode = kMatchExact);
    EOSPF3UserLSAList* GetUserLSAList(const Ids& path, int mode = kMatchPrefix);
    EOSPF3UserLSA* FindUserLSA(const Ids& path, int mode = kMatchExact);

    // The kind of object a path names, and the path's element at the
    // place of a kind (0 when it has none).
    static int ClassifyPath(const Ids& path);
    static uint32_t GetIdOfKind(const Ids& path, int kind);

    // Applies the command and describes what changed in `event` (when
    // given, whatever the result); `created` receives the path of an added
    // object. An archive that cannot be read throws EmProto_ESerializeError.
    bool ApplyConfigEvent(const ESingleCommand& command, Event* event, Path* created = nullptr);
    // The same; `created` is cleared and receives the added object.
    bool ApplyConfigEvent(const ESingleCommand& command, EmProto_EMultiComponentId* created);
    bool ApplyCommand(const ESingleCommand& command) { return ApplyConfigEvent(command, nullptr, nullptr); }
    // Every command of a table message in order, each told to the running
    // handler (a remove before it is applied, any other command after it)
    // when `server` is given. A command whose data cannot be read is
    // refused and the others apply.
    void ApplyCommands(const EmProto_ECommandLog& log, EProtocolServer* server);

    bool ApplyToServer(const ESingleCommand& command, Event& event);
    bool ApplyModify(const ESingleCommand& command, Event& event);
    bool ApplyEnable(const ESingleCommand& command, Event& event);
    bool ApplyAdd(const ESingleCommand& command, Event& event, Path* created);
    bool ApplyRemove(const ESingleCommand& command, Event& event);
    bool ApplyEdit(const ESingleCommand& command, Event& event);

private:
    template <class List>
    List* ListOfRouter(const Ids& path, size_t& pos, int mode, uint32_t selector, List& (EOSPF3Router::*list)());
    bool ApplyAccessorEdit(const ESingleCommand& command, const Ids& target);

    bool m_enabled = false;
    EOSPF3RouterList m_routers;  // parent: this server
    bool m_param2 = false;       // reported to the host when a chassis-side change alters it
    bool m_param3 = false;       // carried in the daemon's port message
    bool m_param4 = false;       // carried only while param3 is set
    std::shared_ptr<EOSPF3HookRegistry> m_hooks;
    std::shared_ptr<EOSPF3EnableListener> m_enableListener;
    const EmProto_EInterfaceTable* m_interfaceTable = nullptr;  // the port's; not owned
};
