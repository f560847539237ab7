// ERIPngServer: the RIPng configuration of one port, the root of its tree:
// the emulated routers and, below each, its interfaces and route ranges,
// with the two rate-control values the daemon takes. It applies the host's
// configuration commands, reports each applied command as a
// ConfigEventRIPng and tells its observers (ERIPngServerHooks) of changes.
// ripngd runs the protocol; the tree holds configuration only.
//
// Paths: the server is [0]; router R is [0, 1, R]; interface I of router R
// is [0, 1, R, 1, I]; route range G of router R is [0, 1, R, 2, G]. The
// first element is not compared.
//
// The tree has no lock of its own: it is changed on the host's
// configuration thread and read by the RIPng handler on that thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "eComponentId.h"
#include "eConfigCommandPath.h"
#include "eConfigComponent.h"
#include "eConfigEventRIPng.h"
#include "eMapHolder.h"
#include "eProtocolName.h"
#include "eRIPngRouter.h"
#include "eRIPngServerHooks.h"
#include "eUniqueIDMapComponent.h"

class ESingleCommand;
class EProtocolServer;
class EmProto_ECommandLog;
class EmProto_EInterfaceTable;

using ERIPngRouterList = EmProto_eHal::EUniqueIDMapComponent2<ERIPngRouter>;

class ERIPngServer : public EmProto_eHal::ConfigComponent2, public EmProto_eHal::CommandPath::RootCommands {
public:
    static constexpr int kVersion = 3;
    // The protocol type id of RIPng configuration.
    static constexpr int32_t kProtocolType = 11;
    static constexpr uint32_t kVersionNoComponent = 2;  // second flag, then the common part
    static constexpr uint32_t kVersionFirst = 1;        // the common part only
    static constexpr uint32_t kRootId = 0;
    static constexpr uint32_t kRouterList = kRipngRouterList;

    // The field IDs of a field edit.
    enum Field : uint32_t { kFieldRateFirst = 2, kFieldRateSecond = 3, kFieldSecondFlag = 4 };

    using Event = EmProto_eHal::ConfigEventRIPng;
    using Path = EmProto_EComponentId;

    ERIPngServer();
    // Rate-control values, routers (deep), both flags; the interface table
    // and the hooks start empty.
    ERIPngServer(const ERIPngServer& other);
    // The same fields as the copy; the interface table and the hooks stay.
    ERIPngServer& operator=(const ERIPngServer& other);
    ~ERIPngServer() override;

    // No routers, rate-control values 0, both flags false.
    void Clear();
    void Swap(ERIPngServer& other);
    void SerializeOut(EmProto_EArchive& ar) const;
    // An archive that cannot be read leaves the server as it was.
    void SerializeIn(EmProto_EArchive& ar);
    bool ProcessEdit(const EmProto_eHal::FieldPath& path, EmProto_EArchive& ar);
    void GetIDPath(Path& path) const;
    void GetComponentId(Path& path) const { GetIDPath(path); }
    const std::string& GetTableName() const;
    static const EmProto_eHal::EmProto_ETableName& TableName();

    // Applies the command and describes what changed in `event` (when
    // given); `created` receives the path of an added object. An archive
    // that cannot be read throws EmProto_ESerializeError, and the tree
    // holds nothing of it.
    bool ApplyConfigEvent(const ESingleCommand& command, Event* event, Path* created = nullptr);
    // The same; `created` is cleared and receives the added object.
    bool ApplyConfigEvent(const ESingleCommand& command, EmProto_EMultiComponentId* created);
    bool ApplyCommand(const ESingleCommand& command) { return ApplyConfigEvent(command, nullptr, nullptr); }
    // Every command of a table message in order, each told to the running
    // RIPng handler (a remove before it is applied, any other command after
    // it) when `server` is given. A command whose data cannot be read is
    // refused and the others apply.
    void ApplyCommands(const EmProto_ECommandLog& log, EProtocolServer* server);

    bool IsEnabled() const { return m_enabled; }
    // The hooks are told first.
    void SetEnabled(bool enabled);
    bool GetSecondFlag() const { return m_secondFlag; }
    void SetSecondFlag(bool flag) { m_secondFlag = flag; }
    uint32_t GetRateControlFirst() const { return m_rateFirst; }
    uint32_t GetRateControlSecond() const { return m_rateSecond; }
    void SetRateControl(uint32_t first, uint32_t second)
    {
        m_rateFirst = first;
        m_rateSecond = second;
    }
    const EmProto_EInterfaceTable* GetInterfaceTable() const { return m_interfaceTable; }
    void SetInterfaceTable(const EmProto_EInterfaceTable* table) { m_interfaceTable = table; }
    // The hooks by name; null until the first AddHooks.
    const std::shared_ptr<EmProto_eHal::MapHolder<ERIPngServerHooks>>& GetHooks() const { return m_hooks; }
    void AddHooks(const std::string& name, const std::shared_ptr<ERIPngServerHooks>& hooks);
    void RemoveHooks(const std::string& name);

    ERIPngRouterList& GetRouterList() { return m_routers; }
    const ERIPngRouterList& GetRouterList() const { return m_routers; }
    // The new router's ID (a copy is inserted), 0 when refused; the hooks
    // are told after.
    uint32_t AddRouter(const ERIPngRouter& router);
    // The hooks are told first.
    bool RemoveRouter(uint32_t id);
    ERIPngRouter* GetRouter(uint32_t id) { return m_routers.GetByID(id); }
    const ERIPngRouter* GetRouter(uint32_t id) const { return m_routers.GetByID(id); }

    // Lookups by path: kMatchExact needs the path to end at the object,
    // kMatchPrefix lets it go on below (the router that owns the object).
    ERIPngRouter* FindRouter(const Path& path, int mode);
    const ERIPngRouter* FindRouter(const Path& path, int mode) const;
    ERIPngInterface* FindInterface(const Path& path, int mode = kMatchExact);
    const ERIPngInterface* FindInterface(const Path& path, int mode = kMatchExact) const;
    ERIPngRouteRange* FindRouteRange(const Path& path, int mode = kMatchExact);
    // 1 when another enabled interface of the interface's router runs on the
    // same interface ID, 0 when none does, -1 when the path names no
    // interface.
    int IsInterfaceInUse(const Path& path) const;
    // The names the port's interface links use.
    ERIPngInterface* FindInterfaceByPath(const Path& path, int mode) { return FindInterface(path, mode); }
    int HasInterfaceConflict(const Path& path) const { return IsInterfaceInUse(path); }

    // Whether a command's objects name this server itself (its root id alone).
    bool NamesItself(const EmProto_EMultiComponentId& ids) const;

private:
    template <class Root, class Out, class Other>
    friend bool EmProto_eHal::CommandPath::DispatchConfigCommand(Root&, const ESingleCommand&, Out*,
                                                                 EmProto_EComponentId*, Other);

    bool ApplyToServer(const ESingleCommand& command, Event& event);
    bool ReplaceObject(const ESingleCommand& command, Event& event);
    bool EnableObject(const ESingleCommand& command, Event& event);
    bool AddObject(const ESingleCommand& command, Event& event, Path& created);
    bool RemoveObjects(const ESingleCommand& command, Event& event);
    bool EditObject(const ESingleCommand& command, Event& event);
    // Whether `parent` is the router list: two IDs, the second 1.
    static bool IsRouterList(const Path& parent);
    // The router whose interface list (kInterfaceList) or route-range list
    // (kRouteRangeList) `parent` is exactly; null otherwise.
    ERIPngRouter* RouterOfList(const Path& parent, uint32_t list);
    template <typename Fn>
    void TellHooks(Fn fn);

    uint32_t m_rateFirst = 0;
    uint32_t m_rateSecond = 0;
    ERIPngRouterList m_routers;  // parent: this server
    const EmProto_EInterfaceTable* m_interfaceTable = nullptr;  // the port's; not owned
    std::shared_ptr<EmProto_eHal::MapHolder<ERIPngServerHooks>> m_hooks;
    bool m_enabled = false;
    bool m_secondFlag = true;  // archived and editable (field 4); not sent to the daemon
};
