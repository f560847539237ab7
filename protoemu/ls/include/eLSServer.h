// ELSServer: the link-state configuration root of one port (OSPFv2 and
// IS-IS derive from it). It holds the emulated routers, the port's interface
// table pointer, the change hooks, and applies the host's configuration
// commands to the tree (replace, enable, disable, add, remove, field edit),
// reporting what changed as a ConfigEventLS.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "eComponentId.h"
#include "eConfigCommandPath.h"
#include "eConfigComponent.h"
#include "eConfigEvent.h"
#include "eLSRouter.h"
#include "eLSServerHooks.h"

class ESingleCommand;
class EmProto_EInterfaceTable;

using ELSRouterList = ELSList<ELSRouter>;
using ELSRouterListFactory = EFactory<ELSRouterList>;

// Told the new value after every ELSServer::SetEnabled.
class ELSEnableListener {
public:
    virtual ~ELSEnableListener() = default;
    virtual void OnEnabled(bool enabled) = 0;
};

class ELSServer : public EmProto_eHal::ConfigComponent2, public EmProto_eHal::CommandPath::RootCommands {
public:
    static constexpr int kVersion = 0x1101003;
    static constexpr int kVersionAuxOnly = 0x1101002;
    static constexpr int kVersionBare = 0x1101001;
    static constexpr uint32_t kRootId = 0;
    static constexpr uint32_t kRouterList = 1;
    static constexpr uint32_t kFieldAuxiliary = 3;

    using Path = EmProto_EComponentId;
    using Event = EmProto_eHal::ConfigEventLS;

    // With no factory, routers of the plain link-state classes.
    ELSServer();
    explicit ELSServer(ELSRouterListFactory::Holder factory);
    ELSServer(const ELSServer& other, ELSRouterListFactory::Holder factory);
    ELSServer(const ELSServer& other);
    ELSServer& operator=(const ELSServer& other)
    {
        Assign(other);
        return *this;
    }
    ~ELSServer() override;

    virtual void Reset();
    virtual void Swap(ELSServer& other);
    virtual void Assign(const ELSServer& other);
    virtual void SerializeOut(EmProto_EArchive& ar) const;
    virtual void SerializeIn(EmProto_EArchive& ar);
    virtual void GetComponentId(Path& path) const;
    virtual void GetRouters(std::list<ELSRouter*>& routers);
    virtual bool ApplyConfigEvent(const ESingleCommand& command, EmProto_EMultiComponentId* created);
    virtual bool ApplyConfigEvent(const ESingleCommand& command, Event* result, EmProto_EMultiComponentId* created);
    virtual bool ApplyConfigEvents(const std::list<ESingleCommand>& commands);
    virtual const std::string& GetName() const;

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool GetAuxiliaryFlag() const { return m_auxiliary; }
    void SetAuxiliaryFlag(bool flag) { m_auxiliary = flag; }
    ELSRouterList& GetRouterList() { return *m_routers; }
    const ELSRouterList& GetRouterList() const { return *m_routers; }
    const EmProto_EInterfaceTable* GetInterfaceTable() const { return m_interfaceTable; }
    void SetInterfaceTable(const EmProto_EInterfaceTable* table) { m_interfaceTable = table; }
    const ELSServerHookRegistryPtr& GetHooks() const { return m_hooks; }
    void AddHooks(const std::string& name, const std::shared_ptr<ELSServerHooks>& hooks);
    void RemoveHooks(const std::string& name);
    void SetEnableListener(std::shared_ptr<ELSEnableListener> listener) { m_enableListener = std::move(listener); }

    uint32_t AddRouter(const ELSRouter& router);
    bool RemoveRouter(uint32_t id);
    bool ModifyRouter(uint32_t id, const ELSRouter& router);
    const ELSRouter* GetRouterById(uint32_t id) const { return m_routers->GetByID(id); }

    // Lookups by ID path.
    ELSRouterList* FindRouterList(const Path& path, int mode);
    ELSRouter* FindRouter(const Path& path, int mode);
    ELSInterfaceList* FindInterfaceList(const Path& path, int mode);
    ELSRouteRangeList* FindRouteRangeList(const Path& path, int mode);
    // The list lookups for a reader of a const tree; they find what the
    // forms above find.
    const ELSRouterList* FindRouterList(const Path& path, int mode) const;
    const ELSInterfaceList* FindInterfaceList(const Path& path, int mode) const;
    const ELSRouteRangeList* FindRouteRangeList(const Path& path, int mode) const;
    ELSInterface* FindInterface(const Path& path, int mode);
    ELSRouteRange* FindRouteRange(const Path& path, int mode);

    // The objects a command names that exist, in the command's order; the
    // parent path must be exactly 0.1, 0.1.r.1 or 0.1.r.2.
    bool FindAllRouters(const EmProto_EMultiComponentId& ids, std::vector<ELSRouter*>& out);
    bool FindAllInterfaces(const EmProto_EMultiComponentId& ids, std::vector<ELSInterface*>& out);
    bool FindAllRouteRanges(const EmProto_EMultiComponentId& ids, std::vector<ELSRouteRange*>& out);

    // Path steps: each consumes one element at the cursor.
    ELSServer* StepRoot(const Path& path, unsigned& cursor);
    ELSRouterList* StepRouterList(ELSServer* server, const Path& path, unsigned& cursor);
    ELSRouter* StepRouter(ELSRouterList* list, const Path& path, unsigned& cursor);
    ELSInterfaceList* StepInterfaceList(ELSRouter* router, const Path& path, unsigned& cursor);
    ELSRouteRangeList* StepRouteRangeList(ELSRouter* router, const Path& path, unsigned& cursor);
    ELSInterface* StepInterface(ELSInterfaceList* list, const Path& path, unsigned& cursor);
    ELSRouteRange* StepRouteRange(ELSRouteRangeList* list, const Path& path, unsigned& cursor);
    // The same steps through a const tree.
    const ELSServer* StepRoot(const Path& path, unsigned& cursor) const;
    const ELSRouterList* StepRouterList(const ELSServer* server, const Path& path, unsigned& cursor) const;
    const ELSRouter* StepRouter(const ELSRouterList* list, const Path& path, unsigned& cursor) const;
    const ELSInterfaceList* StepInterfaceList(const ELSRouter* router, const Path& path, unsigned& cursor) const;
    const ELSRouteRangeList* StepRouteRangeList(const ELSRouter* router, const Path& path, unsigned& cursor) const;
    const ELSInterface* StepInterface(const ELSInterfaceList* list, const Path& path, unsigned& cursor) const;
    const ELSRouteRange* StepRouteRange(const ELSRouteRangeList* list, const Path& path, unsigned& cursor) const;

    // One applier per command type, called by ApplyConfigEvent; a protocol's
    // server overrides those it applies its own way and falls back on these.
    virtual bool ApplyReplaceCommand(const ESingleCommand& command, Event& event) { return ApplyModifyEvent(command, event); }
    virtual bool ApplyEnableCommand(const ESingleCommand& command, Event& event) { return ApplyEnableEvent(command, event); }
    virtual bool ApplyAddCommand(const ESingleCommand& command, Event& event, EmProto_EMultiComponentId* created)
    {
        return ApplyAddEvent(command, event, created);
    }
    virtual bool ApplyRemoveCommand(const ESingleCommand& command, Event& event) { return ApplyDeleteEvent(command, event); }
    virtual bool ApplyEditCommand(const ESingleCommand& command, Event& event) { return ApplyEditEvent(command, event); }

    // The appliers that derived servers fall back to.
    bool ApplyToServer(const ESingleCommand& command, Event& event);
    bool ApplyModifyEvent(const ESingleCommand& command, Event& event);
    bool ApplyEnableEvent(const ESingleCommand& command, Event& event);
    bool ApplyAddEvent(const ESingleCommand& command, Event& event, EmProto_EMultiComponentId* created);
    bool ApplyDeleteEvent(const ESingleCommand& command, Event& event);
    bool ApplyEditEvent(const ESingleCommand& command, Event& event);
    // Server field 3, the auxiliary flag.
    bool ApplyEdit(const std::vector<uint32_t>& path, EmProto_EArchive& ar);

    // Whether a command names exactly the server: no parent, the single ID 0.
    static bool NamesServer(const EmProto_EMultiComponentId& ids);
    // A loading archive over a copy of the command's data.
    static EmProto_EArchive OpenData(const ESingleCommand& command);
    // Whether `parent` is exactly `owner` followed by `list`.
    static bool EndsInList(const std::vector<uint32_t>& parent, const Path& owner, uint32_t list);

    ELSRouterListFactory& GetRouterListFactory() const { return *m_factory; }

private:
    // Walks root, router list, router and one child list as far as `depth`
    // steps; null when a step fails or (exact mode) the path goes on.
    template <typename T>
    T* Finish(T* object, const Path& path, unsigned cursor, int mode) const;

    std::unique_ptr<ELSRouterList> m_routers;  // parent: this server
    bool m_enabled = false;
    ELSRouterListFactory::Holder m_factory;
    const EmProto_EInterfaceTable* m_interfaceTable = nullptr;  // the port's; not owned
    bool m_auxiliary = false;  // stored, copied, archived and edited; read nowhere here
    ELSServerHookRegistryPtr m_hooks;
    std::shared_ptr<ELSEnableListener> m_enableListener;
};

using ELSPlainRouterListFactory = ELSListFactory<ELSRouter, EDefaultFactory<ELSRouter>>;
