// EMCGMServer: the multicast group membership configuration of one port,
// the root that IGMPv3 and MLD share: the rate-control words and global
// flags the MLD daemon takes, the emulated hosts (each with its group
// ranges and their sources) and the emulated queriers. It applies the
// host's configuration commands, reports each as a ConfigEventMCGM and
// tells its observers (EMCGMServerHooks) of the changes they follow. The
// derived roots (EIGMPv3Server, EMLDServer) give it the factories of its
// two lists, which decide the class of every object below it.
//
// Paths: the server is [0]; host H is [0, 3, H]; group range G of host H
// [0, 3, H, 9, G]; source range S of it [0, 3, H, 9, G, 7, S]; router R
// [0, 4, R]; the interface accessor of a host or router its path and 12.
// The first element of a command's path is not compared.
//
// The tree has no lock of its own: whoever changes or reads it from
// several threads keeps them apart.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "eComponentId.h"
#include "eConfigCommandPath.h"
#include "eConfigComponent.h"
#include "eConfigEventMCGM.h"
#include "eConfigFields.h"
#include "eMCGMChild.h"
#include "eMCGMGroupRange.h"
#include "eMCGMHost.h"
#include "eMCGMRouter.h"
#include "eMCGMServerHooks.h"
#include "eMCGMSourceRange.h"
#include "eMapHolder.h"
#include "eUniqueIDMap.h"
#include "eUniqueIDMapComponent.h"

class ESingleCommand;
class EProtocolServer;
class EmProto_ECommandLog;
class EmProto_EInterfaceTable;

using EMCGMHostList = EmProto_eHal::EUniqueIDMapComponent2<EMCGMHost>;
using EMCGMRouterList = EmProto_eHal::EUniqueIDMapComponent2<EMCGMRouter>;

class EMCGMServer : public EmProto_eHal::ConfigComponent2, public EmProto_eHal::CommandPath::RootCommands {
public:
    using HostListFactory = EFactory<EMCGMHostList>;
    using RouterListFactory = EFactory<EMCGMRouterList>;
    using Event = EmProto_eHal::ConfigEventMCGM;
    using Path = EmProto_EComponentId;
    using Hooks = EmProto_eHal::MapHolder<EMCGMServerHooks>;

    static constexpr int kVersion = 8;
    static constexpr uint32_t kRootId = kMcgmRootId;
    static constexpr uint32_t kHostList = kMcgmHostList;
    static constexpr uint32_t kRouterList = kMcgmRouterList;
    enum Field : uint32_t {
        kFieldNumGroups = 1,
        kFieldTimePeriod = 2,
        kFieldLeaveOnStop = 5,
        kFieldAuxiliaryFlag = 6,
        kFieldRateControlParam3 = 7,
        kFieldRateControlParam4 = 8,
        kFieldServerOptionFlag = 9,
        kFieldGlobalOptionFlag = 10,
    };

    // The lists a null factory makes hold plain MCGM hosts and routers.
    explicit EMCGMServer(std::unique_ptr<HostListFactory> hosts = nullptr,
                         std::unique_ptr<RouterListFactory> routers = nullptr);
    // The configuration (every field, the lists deep); the interface table,
    // the hooks and the enable listener start empty.
    EMCGMServer(const EMCGMServer& other);
    // The configuration; the interface table, the hooks and the listener
    // stay.
    EMCGMServer& operator=(const EMCGMServer& other);
    ~EMCGMServer() override;

    // A new server of this one's class with this one's configuration.
    virtual EMCGMServer* Clone() const;
    // This one's configuration from `other`, as its class takes it from a
    // server of any class.
    virtual void Assign(const EMCGMServer& other);
    // No hosts, no routers, IsEnabled and AuxiliaryFlag false; every other
    // field keeps its value and no observer is told.
    virtual void Clear();
    // Empties the host list, then reads versions 1 to 8; fields an older
    // version lacks keep their values. Any other version is the serialise
    // error.
    virtual void SerializeIn(EmProto_EArchive& ar);
    virtual void SerializeOut(EmProto_EArchive& ar) const;
    // Fields 0, 3 and 4 and an empty path are not handled (false); one the
    // class does not know is the serialise error "Unknown ID".
    virtual bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                             EmProto_EArchive& ar);

    void GetIDPath(Path& path) const;
    void GetComponentId(Path& path) const { GetIDPath(path); }

    bool IsEnabled() const { return m_isEnabled; }
    // The hooks are told, the switch stored, then the enable listener told.
    void SetEnabled(bool enabled);
    bool GetLeaveOnStop() const { return m_leaveOnStop; }
    void SetLeaveOnStop(bool on) { m_leaveOnStop = on; }
    bool GetServerOptionFlag() const { return m_serverOptionFlag; }
    void SetServerOptionFlag(bool on) { m_serverOptionFlag = on; }
    uint32_t GetNumGroups() const { return m_numGroups; }
    void SetNumGroups(uint32_t n) { m_numGroups = n; }
    uint32_t GetTimePeriod() const { return m_timePeriod; }
    void SetTimePeriod(uint32_t period) { m_timePeriod = period; }
    bool GetAuxiliaryFlag() const { return m_auxiliaryFlag; }
    void SetAuxiliaryFlag(bool on) { m_auxiliaryFlag = on; }
    uint32_t GetRateControlParam3() const { return m_rateControlParam3; }
    void SetRateControlParam3(uint32_t value) { m_rateControlParam3 = value; }
    uint32_t GetRateControlParam4() const { return m_rateControlParam4; }
    void SetRateControlParam4(uint32_t value) { m_rateControlParam4 = value; }
    uint16_t GetGlobalFlagBits() const { return m_globalFlagBits; }
    void SetGlobalFlagBits(uint16_t bits) { m_globalFlagBits = bits; }
    bool GetGlobalOptionFlag() const { return m_globalOptionFlag; }
    void SetGlobalOptionFlag(bool on) { m_globalOptionFlag = on; }
    const EmProto_EInterfaceTable* GetInterfaceTable() const { return m_interfaceTable; }
    void SetInterfaceTable(const EmProto_EInterfaceTable* table) { m_interfaceTable = table; }
    void SetEnableListener(std::shared_ptr<EMCGMEnableListener> listener) { m_enableListener = std::move(listener); }

    EMCGMHostList& GetHostList() { return *m_hosts; }
    const EMCGMHostList& GetHostList() const { return *m_hosts; }
    EMCGMRouterList& GetRouterList() { return *m_routers; }
    const EMCGMRouterList& GetRouterList() const { return *m_routers; }
    EMCGMHost* GetHostByID(uint32_t id) { return m_hosts->GetByID(id); }
    const EMCGMHost* GetHostByID(uint32_t id) const { return m_hosts->GetByID(id); }
    EMCGMRouter* GetRouterByID(uint32_t id) { return m_routers->GetByID(id); }
    const EMCGMRouter* GetRouterByID(uint32_t id) const { return m_routers->GetByID(id); }
    // The item at `index` in ID order; null past the end.
    EMCGMHost* GetHostAt(unsigned index);
    const EMCGMHost* GetHostAt(unsigned index) const;
    EMCGMRouter* GetRouterAt(unsigned index);
    const EMCGMRouter* GetRouterAt(unsigned index) const;

    // --- lookups by path: kMatchExact needs the path to end at the object,
    // kMatchPrefix lets it go on below. Each also takes the path as the IDs
    // of `ids` from `position` on. ---
    EMCGMHostList* FindHostList(const Path& path, int mode);
    EMCGMHost* FindHost(const Path& path, int mode);
    const EMCGMHost* FindHost(const Path& path, int mode) const;
    EMCGMRouterList* FindRouterList(const Path& path, int mode);
    EMCGMRouter* FindRouter(const Path& path, int mode);
    const EMCGMRouter* FindRouter(const Path& path, int mode) const;
    EMCGMGroupRangeList* FindGroupRangeList(const Path& path, int mode);
    EMCGMGroupRange* FindGroupRange(const Path& path, int mode);
    const EMCGMGroupRange* FindGroupRange(const Path& path, int mode) const;
    EMCGMSourceRangeList* FindSourceRangeList(const Path& path, int mode);
    EMCGMSourceRange* FindSourceRange(const Path& path, int mode);
    const EMCGMSourceRange* FindSourceRange(const Path& path, int mode) const;
    EMCGMHostList* FindHostList(const std::vector<uint32_t>& ids, size_t position, int mode);
    EMCGMHost* FindHost(const std::vector<uint32_t>& ids, size_t position, int mode);
    EMCGMRouterList* FindRouterList(const std::vector<uint32_t>& ids, size_t position, int mode);
    EMCGMRouter* FindRouter(const std::vector<uint32_t>& ids, size_t position, int mode);
    EMCGMGroupRangeList* FindGroupRangeList(const std::vector<uint32_t>& ids, size_t position, int mode);
    EMCGMGroupRange* FindGroupRange(const std::vector<uint32_t>& ids, size_t position, int mode);
    EMCGMSourceRangeList* FindSourceRangeList(const std::vector<uint32_t>& ids, size_t position, int mode);
    EMCGMSourceRange* FindSourceRange(const std::vector<uint32_t>& ids, size_t position, int mode);

    // --- checks of the port's edits; they change nothing ---
    // False when the path is not exactly a host's or a router's, or when
    // another enabled host or router uses the same interface ID.
    bool IsInterfaceUnique(const Path& path) const;
    // False when the path is not exactly a group range's, or when another
    // enabled group range of its host overlaps it.
    bool IsGroupRangeUnique(const Path& path) const;
    // False when the path is not exactly a source range's, or when another
    // source range of its group range overlaps it.
    bool IsSourceRangeUnique(const Path& path) const;

    // --- insertion and removal, told to the hooks ---
    // The new host's ID (a copy is inserted), 0 when refused; the hooks are
    // told after, of 0 too.
    uint32_t AddHost(const EMCGMHost& host);
    // The hooks are told first, whether or not the ID is there.
    bool RemoveHost(uint32_t id);
    uint32_t AddRouter(const EMCGMRouter& router);
    bool RemoveRouter(uint32_t id);

    // --- the hooks registry, by name ---
    // A second registration under a name replaces the first. The object is
    // told Attach before it is stored.
    void AddHooks(const std::string& name, const std::shared_ptr<EMCGMServerHooks>& hooks);
    // The object of that name is told Detach, then removed.
    void RemoveHooks(const std::string& name);
    // Null until the first AddHooks.
    const std::shared_ptr<Hooks>& GetHooks() const { return m_hooks; }
    // `call(hooks)` on every registered object, in name order.
    template <class Call>
    void TellHooks(Call call) const
    {
        if (m_hooks) m_hooks->Notify(call);
    }
    // `operation`(server, value) on every registered object, in name order.
    template <class V>
    void NotifyHooks(void (EMCGMServerHooks::*operation)(EMCGMServer&, V), V value)
    {
        TellHooks([&](EMCGMServerHooks& h) { (h.*operation)(*this, value); });
    }

    // --- command application ---
    // Applies the command; `event` (when given) receives the event built
    // for it whether or not the tree changed, `created` the path of an
    // added object. Data that cannot be read, or an edit of a field no
    // class knows, throws EmProto_ESerializeError (its text printed); the
    // tree holds nothing of a root archive that cannot be read.
    bool ApplyConfigEvent(const ESingleCommand& command, Event* event, Path* created = nullptr);
    // The same; `created` is cleared and receives the added object.
    bool ApplyConfigCommand(const ESingleCommand& command, EmProto_EMultiComponentId* created);
    bool ApplyCommand(const ESingleCommand& command) { return ApplyConfigEvent(command, nullptr, nullptr); }
    // Every command of a table message in order, each told to the running
    // handler of `name` (a remove before it is applied, any other command
    // once it changed the tree) when `server` is given. A command whose
    // data cannot be read is refused and the others apply.
    void ApplyCommands(const EmProto_ECommandLog& log, EProtocolServer* server, const std::string& name);

    static const EmProto_eHal::ConfigFields<EMCGMServer>& Fields();

protected:
    // The configuration of `other` (every field, the lists deep into this
    // server's own lists); the interface table, hooks and listener stay.
    void AssignServer(const EMCGMServer& other);
    // An archive with at most one unread byte holds no server: the server
    // is cleared and nothing is read (true). False: the archive is read.
    bool ClearWhenEmpty(EmProto_EArchive& ar);

public:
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
    // The host whose group range list `parent` is exactly, or the group
    // range whose source list it is; null otherwise.
    EMCGMHost* HostOfList(const Path& parent);
    EMCGMGroupRange* GroupRangeOfList(const Path& parent);

    std::unique_ptr<HostListFactory> m_hostFactory;      // owned; makes m_hosts
    std::unique_ptr<RouterListFactory> m_routerFactory;  // owned; makes m_routers
    std::unique_ptr<EMCGMHostList> m_hosts;              // owned; parent: this server
    std::unique_ptr<EMCGMRouterList> m_routers;          // owned; parent: this server
    bool m_isEnabled = false;
    bool m_leaveOnStop = true;
    bool m_serverOptionFlag = false;  // archived and copied; read by nothing here
    uint32_t m_numGroups = 0;
    uint32_t m_timePeriod = 0;
    bool m_auxiliaryFlag = false;  // archived and copied; read by nothing here
    const EmProto_EInterfaceTable* m_interfaceTable = nullptr;  // the port's; not owned
    uint32_t m_rateControlParam3 = 0;
    uint32_t m_rateControlParam4 = 0;
    uint16_t m_globalFlagBits = 192;  // low byte: the first global-flags byte of the MLD codec
    bool m_globalOptionFlag = false;
    std::shared_ptr<EMCGMEnableListener> m_enableListener;
    std::shared_ptr<Hooks> m_hooks;
};
