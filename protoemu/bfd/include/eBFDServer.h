// BFD::ConfigBFDServer: the root of a port's BFD configuration, its routers
// ("RouterList", 101), the port-value flag the chassis side sets, the two
// port parameters the daemon receives, the port's interface table and the
// named observers of the tree.
//
// Paths from the root (whose own path is empty):
//   101, r                      router r
//   101, r, 102, i              interface i of router r
//   101, r, 102, i, 102, s      session s of that interface
//   101, r, 102, i, 104         the interface's interface reference
//
// The root takes no lock: the protocol server applies commands one after
// another, and the handler reads the tree between them.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "eBFDRouter.h"
#include "eBFDServerHooks.h"
#include "eCommandLog.h"
#include "eComponentId.h"
#include "eConfigCommandPath.h"
#include "eConfigComponent.h"
#include "eConfigEventBFD.h"
#include "eConfigFields.h"
#include "eProtocolName.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EInterfaceTable;
class EmProto_EInterfaceItem;

namespace BFD {

class ConfigBFDServer : public EmProto_eHal::ConfigComponent, public EmProto_eHal::CommandPath::RootCommands {
public:
    static constexpr int32_t kProtocolType = 21;
    static constexpr int kVersion = 2;
    static constexpr uint32_t kRouterListId = 101;
    enum Field : uint32_t { kFieldRouters = 101, kFieldPortValueFlag = 102, kFieldPortParam1 = 103, kFieldPortParam2 = 104 };
    // Run states: 1 configured, 2 stopped, 3 and above running.
    static constexpr uint32_t kRunStateInitial = 1;
    using RouterList = EmProto_eHal::EUniqueIDMapComponent<ConfigBFDRouter>;
    using Event = EmProto_eHal::ConfigEventBFD;

    ConfigBFDServer();
    // The routers, the flag and the port parameters; never the observers,
    // the interface table or the run state.
    ConfigBFDServer(const ConfigBFDServer& other);
    ConfigBFDServer& operator=(const ConfigBFDServer& other);
    ~ConfigBFDServer() override;
    void Swap(ConfigBFDServer& other);
    // A newly built root's state; the interface table and the observers stay.
    void Clear();
    void ResetToDefaults() { Clear(); }

    static const EmProto_eHal::EmProto_ETableName& TableName();
    const std::string& GetTableName() const { return TableName().GetName(); }
    void GetComponentId(EmProto_EComponentId& path) const { path.Clear(); }

    // The observers hear of it before it is stored.
    void SetEnabled(bool enabled) override;
    void GetIDPath(EmProto_EComponentId& path) const override { path.Clear(); }
    void CollectChildren(std::list<EmProto_eHal::ConfigComponent*>& children) const override;
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override
    {
        return EmProto_eHal::EditComponentFields(*this, Fields(), first, last, ar, false);
    }
    std::string ToString() const override;
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // After a Clear; an archive with at most one byte left leaves it so.
    void SerializeIn(EmProto_EArchive& ar);
    static const EmProto_eHal::ConfigFields<ConfigBFDServer>& Fields();

    bool GetPortValueFlag() const { return m_portValueFlag; }
    void SetPortValueFlag(bool flag) { m_portValueFlag = flag; }
    // The owner's statistics switch is the port-value flag.
    bool GetPortValue() const { return m_portValueFlag; }
    void SetPortValue(unsigned value) { m_portValueFlag = value != 0; }
    uint32_t GetPortParam1() const { return m_portParam1; }
    void SetPortParam1(uint32_t v) { m_portParam1 = v; }
    uint32_t GetPortParam2() const { return m_portParam2; }
    void SetPortParam2(uint32_t v) { m_portParam2 = v; }

    void SetInterfaceTable(const EmProto_EInterfaceTable* table) { m_interfaceTable = table; }
    const EmProto_EInterfaceTable* GetInterfaceTable() const { return m_interfaceTable; }
    const EmProto_EInterfaceItem* GetInterface(uint32_t id) const;

    void SetRunning(bool running);
    bool IsRunning() const { return m_runState > 2; }
    void SetRunState(uint32_t state) { m_runState = state; }
    uint32_t GetRunState() const { return m_runState; }

    // --- finders: exact (the path ends at the object) or prefix (more ids may follow) ---
    RouterList* FindRouterList(const EmProto_EComponentId& path, int mode = kMatchExact);
    ConfigBFDRouter* FindRouter(const EmProto_EComponentId& path, int mode = kMatchExact);
    ConfigBFDRouter::InterfaceList* FindInterfaceList(const EmProto_EComponentId& path, int mode = kMatchExact);
    ConfigBFDInterface* FindInterface(const EmProto_EComponentId& path, int mode = kMatchExact);
    ConfigBFDInterface::SessionList* FindSessionList(const EmProto_EComponentId& path, int mode = kMatchExact);
    ConfigBFDSession* FindSession(const EmProto_EComponentId& path, int mode = kMatchExact);

    // A copy under the next free id, the observers told after; the id, 0
    // when none was given.
    uint32_t AddRouter(const ConfigBFDRouter& router);
    // The observers hear of it first; true when one was erased.
    bool RemoveRouter(uint32_t id);
    RouterList& GetRouterList() { return m_routers; }
    const RouterList& GetRouterList() const { return m_routers; }

    // --- observers ---
    // Attached is told first; a second observer under a name replaces the
    // first. False (nothing registered) for a null observer.
    bool AddHooks(const std::string& name, const std::shared_ptr<EBFDServerHooks>& hooks);
    void RemoveHooks(const std::string& name);
    const EBFDServerHooksHolder* GetHooks() const { return m_hooks.get(); }
    template <class Call>
    void NotifyHooks(Call call) const
    {
        if (m_hooks) m_hooks->Notify(call);
    }

    // Applies one command: 2 replace, 3 enable, 4 disable, 5 add, 6 remove,
    // 7 edit. True when it changed the tree; `event`, when given, is told
    // what was applied whatever the result.
    bool ApplyCommand(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent* event = nullptr,
                      EmProto_EComponentId* newPath = nullptr);
    // The same without an event; `ids` is emptied and given the path of an
    // added object.
    bool ApplyCommandWithIds(const ESingleCommand& command, EmProto_EMultiComponentId& ids);
    // The protocol server's name for ApplyCommand.
    bool ApplyConfigEvent(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent* event,
                          EmProto_EComponentId* newPath = nullptr)
    {
        return ApplyCommand(command, event, newPath);
    }

    const EmProto_ECommandLog& GetCommandLog() const { return m_commandLog; }

private:
    template <class Root, class Out, class Other>
    friend bool EmProto_eHal::CommandPath::DispatchConfigCommand(Root&, const ESingleCommand&, Out*,
                                                                 EmProto_EComponentId*, Other);

    void Adopt();
    // The list whose path `parent` is (routers, a router's interfaces, an
    // interface's sessions, tried in that order), handed to `visit` with its
    // owner; false when none is.
    template <class Visit>
    bool WithListAt(const EmProto_EComponentId& parent, Visit visit);
    EmProto_eHal::ConfigComponent* FindObject(const EmProto_EComponentId& path);

    bool ApplyToServer(const ESingleCommand& command, Event& event);
    bool ReplaceObject(const ESingleCommand& command, Event& event);
    bool EnableObject(const ESingleCommand& command, Event& event);
    bool AddObject(const ESingleCommand& command, Event& event, EmProto_EComponentId& newPath);
    bool RemoveObjects(const ESingleCommand& command, Event& event);
    bool EditObject(const ESingleCommand& command, Event& event);

    RouterList m_routers;
    bool m_portValueFlag = false;
    uint32_t m_portParam1 = 0;
    uint32_t m_portParam2 = 0;
    EmProto_ECommandLog m_commandLog;  // not archived or copied; emptied by Clear and assignment
    uint32_t m_runState = kRunStateInitial;
    const EmProto_EInterfaceTable* m_interfaceTable = nullptr;  // not owned
    std::shared_ptr<EBFDServerHooksHolder> m_hooks;              // made by the first registration
};

inline EmProto_EArchive& operator<<(EmProto_EArchive& ar, const ConfigBFDServer& s)
{
    s.SerializeOut(ar);
    return ar;
}
inline EmProto_EArchive& operator>>(EmProto_EArchive& ar, ConfigBFDServer& s)
{
    s.SerializeIn(ar);
    return ar;
}

}  // namespace BFD
