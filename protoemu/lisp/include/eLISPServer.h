// ConfigLISPServer: the root of one port's LISP configuration tree (routers
// and site EID ranges), the seven burst words the port hands locsepd as its
// port parameters, and the only place where LISP configuration commands are
// applied. Its own id path is empty; routers sit under list 101, site EID
// ranges under 102 (ELISPServerAccess gives the paths below a router).
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "eCommandLog.h"
#include "eComponentId.h"
#include "eConfigCommandPath.h"
#include "eConfigComponent.h"
#include "eConfigEventLISP.h"
#include "eConfigFields.h"
#include "eLISPAddressRange.h"
#include "eLISPRouter.h"
#include "eLISPServerAccess.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EInterfaceTable;
class EmProto_EInterfaceItem;

namespace LISP {

class ConfigLISPServer : public EmProto_eHal::ConfigComponent,
                         public ELISPServerAccess,
                         public EmProto_eHal::CommandPath::RootCommands {
public:
    static constexpr uint32_t kVersion = 1;
    // The protocol type id of LISP configuration.
    static constexpr int32_t kProtocolType = 28;

    using Match = ELISPServerAccess::Match;
    using ELISPServerAccess::kMatchExact;
    using ELISPServerAccess::kMatchPrefix;
    using AddressRangeList = EmProto_eHal::EUniqueIDMapComponent<ConfigLISPAddressRange>;
    using Event = EmProto_eHal::ConfigEventLISP;

    enum Field : uint32_t {
        kFieldRouterList = kRouterListId,
        kFieldStatGroupEnabled = 103,
        kFieldIpv4MapRegisterBurst = 104,
        kFieldIpv6MapRegisterBurst = 105,
        kFieldIpv4MapRequestBurst = 106,
        kFieldIpv6MapRequestBurst = 107,
        kFieldIpv4SmrBurst = 108,
        kFieldIpv6SmrBurst = 109,
        kFieldBurstInterval = 110,
    };
    static constexpr uint32_t kBurstLimit = 0x0FFFFFFF;
    static constexpr uint32_t kBurstIntervalLimit = 10000;
    static constexpr unsigned kBurstWords = 7;

    ConfigLISPServer();
    // Everything but the port's interface table and the hooks.
    ConfigLISPServer(const ConfigLISPServer& other);
    ConfigLISPServer& operator=(const ConfigLISPServer& other);
    ~ConfigLISPServer() override;

    // The hooks hear of it first.
    void SetEnabled(bool enabled) override;
    void GetIDPath(EmProto_EComponentId& path) const override { path.Clear(); }
    void CollectChildren(std::list<EmProto_eHal::ConfigComponent*>& children) const override;
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override;

    // ELISPServerAccess
    ELISPHooksHolder* GetHooks() const override { return m_hooks.get(); }
    const EmProto_EInterfaceItem* GetInterface(uint32_t uniqueId) const override;
    RouterList& GetRouterList() override { return m_routerList; }
    const RouterList& GetRouterList() const override { return m_routerList; }

    AddressRangeList& GetAddressRangeList() { return m_addressRangeList; }
    const AddressRangeList& GetAddressRangeList() const { return m_addressRangeList; }
    ConfigLISPAddressRange* FindAddressRange(const Path& path, int mode);

    // A copy under the next free id: that id, 0 when the list refused it.
    uint32_t AddRouter(const ConfigLISPRouter& router);
    uint32_t AddAddressRange(const ConfigLISPAddressRange& range);
    // The hooks hear of it, then the router is erased (when there is one).
    bool RemoveRouter(uint32_t id);
    bool RemoveAddressRange(uint32_t id) { return m_addressRangeList.EraseByID(id); }
    // The item of that id takes the content and keeps its parent and id.
    bool ModifyRouter(uint32_t id, const ConfigLISPRouter& router) { return m_routerList.ModifyByID(id, router); }
    bool ModifyAddressRange(uint32_t id, const ConfigLISPAddressRange& range)
    {
        return m_addressRangeList.ModifyByID(id, range);
    }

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

    // A null observer is refused (false) and whatever the name held stays.
    bool AddHooks(const std::string& name, const std::shared_ptr<ELISPServerHooks>& hook);
    void RemoveHooks(const std::string& name);

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);
    // A default root, keeping the port's interface table and the hooks.
    void ResetToDefault();
    void ResetToDefaults() { ResetToDefault(); }

    bool GetStatGroupEnabled() const { return m_statGroupEnabled; }
    void SetStatGroupEnabled(bool on) { m_statGroupEnabled = on; }
    // The port parameters in the order locsepd takes them: IPv4 and IPv6
    // map-register bursts, map-request bursts, SMR bursts, burst interval.
    uint32_t GetBurstWord(unsigned index) const;
    // Stored as given (the limits belong to the edits); none past the last.
    void SetBurstWord(unsigned index, uint32_t value);
    uint32_t GetIpv4MapRegisterBurst() const { return m_ipv4MapRegisterBurst; }
    uint32_t GetIpv6MapRegisterBurst() const { return m_ipv6MapRegisterBurst; }
    uint32_t GetIpv4MapRequestBurst() const { return m_ipv4MapRequestBurst; }
    uint32_t GetIpv6MapRequestBurst() const { return m_ipv6MapRequestBurst; }
    uint32_t GetIpv4SmrBurst() const { return m_ipv4SmrBurst; }
    uint32_t GetIpv6SmrBurst() const { return m_ipv6SmrBurst; }
    uint32_t GetBurstInterval() const { return m_burstInterval; }

    static const EmProto_eHal::ConfigFields<ConfigLISPServer>& Fields();

    const EmProto_ECommandLog& GetCommandLog() const { return m_commandLog; }
    EmProto_ECommandLog& GetCommandLog() { return m_commandLog; }

    // The names the port's protocol server and owner use for every root.
    const EmProto_EInterfaceTable* GetInterfaceTable() const { return m_interfaceTable; }
    void SetInterfaceTable(const EmProto_EInterfaceTable* table) { m_interfaceTable = table; }
    void GetComponentId(EmProto_EComponentId& path) const { path.Clear(); }
    const std::string& GetTableName() const { return GetProtocolName(); }
    static const std::string& GetProtocolName();

private:
    using BurstWordMember = uint32_t ConfigLISPServer::*;

    void AdoptLists();
    void ClearCommandLog();
    // The burst words in the order locsepd takes them.
    static const BurstWordMember* BurstWords();
    // The lists read from an archive take their names, ids and parent anew.
    static void AfterRead(ConfigLISPServer& server, unsigned version);
    static bool EditRouterList(EmProto_eHal::EditSelection<ConfigLISPServer> servers, EmProto_eHal::FieldIterator next,
                               EmProto_eHal::FieldIterator last, EmProto_EArchive& ar);

    RouterList m_routerList;
    AddressRangeList m_addressRangeList;
    const EmProto_EInterfaceTable* m_interfaceTable = nullptr;  // not owned, not archived
    bool m_statGroupEnabled = false;
    uint32_t m_ipv4MapRegisterBurst = 0;
    uint32_t m_ipv6MapRegisterBurst = 0;
    uint32_t m_ipv4MapRequestBurst = 0;
    uint32_t m_ipv6MapRequestBurst = 0;
    uint32_t m_ipv4SmrBurst = 0;
    uint32_t m_ipv6SmrBurst = 0;
    uint32_t m_burstInterval = 0;
    EmProto_ECommandLog m_commandLog;
    std::shared_ptr<ELISPHooksHolder> m_hooks;  // not copied, assigned or archived
};

}  // namespace LISP
