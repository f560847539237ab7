// ERIPServer: the RIP configuration of one port, the root of its tree: the
// emulated routers and, below each, its route ranges. It applies the host's
// configuration commands, reports each applied command as a
// ConfigEventRIP, tells its observers (ERIPServerHooks) of changes, and
// computes the IPv4 packet filter the host installs for RIP.
//
// Paths: the server is [0]; router R is [0, 1, R]; range G of router R is
// [0, 1, R, 1, G]. A path that does not begin with 0 names nothing.
//
// The tree is changed on the host's configuration thread, under the apply
// lock (the root's lock) when one is set, and read there by the RIP handler
// and, under that lock, by the engines.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "eComponentId.h"
#include "eConfigCommandPath.h"
#include "eConfigComponent.h"
#include "eConfigEventRIP.h"
#include "eMapHolder.h"
#include "ePortable.h"
#include "eProtocolName.h"
#include "eRIPRouter.h"
#include "eRIPServerHooks.h"
#include "eUniqueIDMapComponent.h"

class ESingleCommand;
class EProtocolServer;
class EmProto_ECommandLog;
class EmProto_EInterfaceTable;

using ERIPRouterList = EmProto_eHal::EUniqueIDMapComponent2<ERIPRouter>;

// Told the new value after every ERIPServer::SetEnabled.
class ERIPEnableListener {
public:
    virtual ~ERIPEnableListener() = default;
    virtual void OnEnabled(bool enabled) = 0;
};

class ERIPServer : public EmProto_eHal::ConfigComponent2, public EmProto_eHal::CommandPath::RootCommands {
public:
    static constexpr int kVersion = 0x2080102;
    // The protocol type id of RIP configuration.
    static constexpr int32_t kProtocolType = 5;
    static constexpr uint32_t kVersionNoComponent = 0x2080101;
    static constexpr uint32_t kVersionFirst = 0x2080100;
    static constexpr uint32_t kRootId = 0;
    static constexpr uint32_t kRouterList = 1;
    static constexpr uint32_t kFieldSecondFlag = 2;

    using Event = EmProto_eHal::ConfigEventRIP;
    using Path = EmProto_EComponentId;

    // Router lists made by the default list factory.
    ERIPServer();
    explicit ERIPServer(EFactory<ERIPRouterList>::Holder routerLists);
    ERIPServer(const ERIPServer&) = delete;
    ERIPServer& operator=(const ERIPServer& other)
    {
        Assign(other);
        return *this;
    }
    ~ERIPServer() override;

    // No routers, both flags false.
    virtual void Clear();
    virtual void Swap(ERIPServer& other);
    // Both flags, and a copy of every router (through the list's factory,
    // under the same IDs).
    virtual void Assign(const ERIPServer& other);
    virtual void SerializeOut(EmProto_EArchive& ar) const;
    virtual void SerializeIn(EmProto_EArchive& ar);
    virtual void GetIDPath(Path& path) const;
    // Applies the command to the tree only; no handler hears of it.
    virtual bool ApplyCommand(const ESingleCommand& command, EmProto_EMultiComponentId* created = nullptr);
    // Applies the command and describes what it changed in `event`;
    // `created` receives the list and ID of an added object.
    virtual bool ApplyConfigEvent(const ESingleCommand& command, Event& event, EmProto_EMultiComponentId* created);
    // The command for a running port: a delete reaches the RIP handler
    // before anything goes (its engines withdraw while the objects exist),
    // every other command after it was applied, and only when it was.
    virtual bool ApplyCommand(const ESingleCommand& command, EProtocolServer* server,
                              EmProto_EMultiComponentId* created);
    // Every command of the log in order; true when one was applied. A
    // command whose data cannot be read is refused, and the others apply.
    virtual bool ApplyCommands(const EmProto_ECommandLog& log, EProtocolServer* server);
    virtual const std::string& GetTableName() const;

    static const EmProto_eHal::EmProto_ETableName& TableName();

    void GetComponentId(Path& path) const { GetIDPath(path); }
    bool IsEnabled() const { return m_enabled; }
    // The hooks are told first, the enable listener afterwards.
    void SetEnabled(bool enabled);
    bool GetSecondFlag() const { return m_secondFlag; }
    void SetSecondFlag(bool flag) { m_secondFlag = flag; }
    const EmProto_EInterfaceTable* GetInterfaceTable() const { return m_interfaceTable; }
    void SetInterfaceTable(const EmProto_EInterfaceTable* table) { m_interfaceTable = table; }
    void SetEnableListener(std::shared_ptr<ERIPEnableListener> listener) { m_enableListener = std::move(listener); }
    // The lock under which the engines read the tree (the root's, given by
    // the protocol's table applier): held around every change a command
    // makes, never while a handler hears of it. Null: changes take none.
    void SetApplyLock(EmProto_ELock* lock) { m_applyLock = lock; }
    // The hooks by name; null until the first AddHooks.
    const std::shared_ptr<EmProto_eHal::MapHolder<ERIPServerHooks>>& GetHooks() const { return m_hooks; }
    void AddHooks(const std::string& name, const std::shared_ptr<ERIPServerHooks>& hooks);
    void RemoveHooks(const std::string& name);

    ERIPRouterList& GetRouterList() { return *m_routers; }
    const ERIPRouterList& GetRouterList() const { return *m_routers; }
    // The new router's ID (a copy of `router` is inserted), 0 when refused.
    uint32_t AddRouter(const ERIPRouter& router);
    bool RemoveRouter(uint32_t id);
    bool ModifyRouter(uint32_t id, const ERIPRouter& router) { return m_routers->ModifyByID(id, router); }
    ERIPRouter* GetRouter(uint32_t id) { return m_routers->GetByID(id); }
    const ERIPRouter* GetRouter(uint32_t id) const { return m_routers->GetByID(id); }

    // Lookups by path: the path ends at the object (kMatchExact) or goes on
    // below it (kMatchPrefix).
    ERIPRouter* FindRouter(const Path& path, int mode);
    ERIPRouter* FindRouterByPath(const Path& path, int mode) { return FindRouter(path, mode); }
    ERIPRouteRangeList* FindRouteRangeList(const Path& path, int mode);
    ERIPRouteRange* FindRouteRange(const Path& path, int mode);
    // The routers a command names that exist, in the command's order; true
    // when its parent is the router list and one of them exists.
    bool CollectRouters(const EmProto_EMultiComponentId& ids, std::vector<ERIPRouter*>& out);
    // The ranges a command names (null for a missing one); true when its
    // parent is the range list of an existing router.
    bool CollectRouteRanges(const EmProto_EMultiComponentId& ids, std::vector<ERIPRouteRange*>& out);

    // Narrows the caller's 32-bit host-order value and mask so that every
    // address a RIP router of the port receives on matches them: each
    // enabled router's network, the limited broadcast address when one
    // takes RIPv1 and 224.0.0.9 when one takes RIPv2.
    void ComputeIPv4Filter(uint32_t& value, uint32_t& mask) const;

private:
    bool ApplyToServer(const ESingleCommand& command, Event& event);
    bool ApplyReplace(const ESingleCommand& command, Event& event);
    bool ApplyEnable(const ESingleCommand& command, Event& event);
    bool ApplyAdd(const ESingleCommand& command, Event& event, EmProto_EMultiComponentId* created);
    bool ApplyDelete(const ESingleCommand& command, Event& event);
    bool ApplyEdit(const ESingleCommand& command, Event& event);
    // The router whose range list `listPath` is exactly; null otherwise.
    ERIPRouter* RouterOfRangeList(const Path& listPath);
    bool IsRouterList(const Path& listPath) const;
    template <typename Fn>
    void TellHooks(Fn fn);

    EFactory<ERIPRouterList>::Holder m_listFactory;
    std::unique_ptr<ERIPRouterList> m_routers;  // parent: this server
    const EmProto_EInterfaceTable* m_interfaceTable = nullptr;  // the port's; not owned
    std::shared_ptr<ERIPEnableListener> m_enableListener;
    std::shared_ptr<EmProto_eHal::MapHolder<ERIPServerHooks>> m_hooks;
    EmProto_ELock* m_applyLock = nullptr;  // not owned
    bool m_enabled = false;
    bool m_secondFlag = false;  // archived and editable (field 2); read nowhere
};

// Empty router lists, whose routers the default router factory makes, and
// copies of lists (no parent until their owner gives them one).
class ERIPRouterListFactory : public EFactory<ERIPRouterList> {
public:
    ERIPRouterList* Create() override { return new ERIPRouterList(); }
    ERIPRouterList* CreateCopy(const ERIPRouterList& source) override { return new ERIPRouterList(source); }
    Holder CloneFactory() const override { return Holder(new ERIPRouterListFactory()); }
};
