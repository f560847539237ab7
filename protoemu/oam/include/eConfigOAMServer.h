// ConfigOAMServer: the root of one port's Ethernet link OAM configuration
// tree and the only place where link OAM configuration commands are
// applied. Objects are addressed by ID paths from the root: the link list
// is 101, a link's TLV lists 114, 130 and 131, its interface list 143, its
// embedded event TLVs 121 to 129; list ids and item ids alternate.
//
// The server takes no lock: the thread that applies host configuration is
// the only one that changes it.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "eComponentId.h"
#include "eConfigCommandPath.h"
#include "eConfigComponent.h"
#include "eConfigEventOAM.h"
#include "eConfigFields.h"
#include "eConfigOAMLink.h"
#include "eOAMServerHooks.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EInterfaceTable;
class EmProto_EInterfaceItem;

namespace OAM {

class ConfigOAMServer : public EmProto_eHal::ConfigComponent, public EmProto_eHal::CommandPath::RootCommands {
public:
    static constexpr int kVersion = 1;
    // The protocol type id of link OAM configuration.
    static constexpr int32_t kProtocolType = 24;
    static constexpr uint32_t kLinkListId = 101;
    static constexpr uint32_t kFieldLinkList = 101;
    static constexpr uint32_t kFieldProtocolEnabled = 102;

    // Link OAM actions: nothing changes in the tree, the handler acts.
    enum Action : int {
        kCommandUpdatedParameters = 8,
        kCommandFirstAction = 15,
        kCommandLastAction = 29,
    };

    using LinkList = EmProto_eHal::EUniqueIDMapComponent<ConfigOAMLink>;
    using Event = EmProto_eHal::ConfigEventOAM;

    ConfigOAMServer();
    // Everything but the port's interface table.
    ConfigOAMServer(const ConfigOAMServer& other) : ConfigOAMServer() { *this = other; }
    // The link list keeps its own name and number.
    ConfigOAMServer& operator=(const ConfigOAMServer& other)
    {
        return EmProto_eHal::AssignRows(*this, other, &ConfigOAMServer::AdoptList);
    }
    ~ConfigOAMServer() override;

    void GetIDPath(EmProto_EComponentId& path) const override { path.Clear(); }
    void CollectChildren(std::list<EmProto_eHal::ConfigComponent*>& children) const override;
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override
    {
        return EmProto_eHal::EditComponentFields(*this, Fields(), first, last, ar, false);
    }
    static const EmProto_eHal::ConfigFields<ConfigOAMServer>& Fields();

    // Applies one command. The out event, when given, always tells what
    // was applied (the port's protocol server hands one event object to the
    // handler for every command of a table message); `newPath` receives the
    // path of an added object.
    bool ApplyConfigEvent(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent* event = nullptr,
                          EmProto_EComponentId* newPath = nullptr);

    // One link a port: a second is refused with 0 and nobody is told. The
    // hooks hear of an added link after it is in, of a removal before,
    // also of an ID the list does not hold.
    uint32_t AddLink(const ConfigOAMLink& link);
    bool RemoveLink(uint32_t id);
    LinkList& GetLinkList() { return m_linkList; }
    const LinkList& GetLinkList() const { return m_linkList; }

    ConfigOAMLink* FindLink(const EmProto_EComponentId& path, int mode);
    ConfigOAMInterface* FindInterface(const EmProto_EComponentId& path, int mode);
    ConfigOrgSpecInfoTLV* FindOrgSpecInfoTLV(const EmProto_EComponentId& path, int mode);
    ConfigVarRespContainerTLV* FindVarRespContainerTLV(const EmProto_EComponentId& path, int mode);
    ConfigOrgSpecTLV* FindOrgSpecTLV(const EmProto_EComponentId& path, int mode);
    // The port's interface with a unique id, or null.
    const EmProto_EInterfaceItem* FindPortInterface(uint32_t interfaceId) const;

    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // An empty archive stands for a server with its defaults.
    void SerializeIn(EmProto_EArchive& ar)
    {
        if (ar.Remaining() < 2) return Reset();
        Fields().Read(*this, ar);
    }
    // A newly constructed server, keeping the port's interface table and
    // the hooks, which hear of the reset first.
    void Reset();

    EOAMHooksHolder& GetHooks() { return m_hooks; }
    const EOAMHooksHolder& GetHooks() const { return m_hooks; }

    bool GetPortValue() const { return m_protocolEnabled; }
    // Any non-zero value enables the protocol on the port.
    void SetPortValue(uint32_t value) { m_protocolEnabled = value != 0; }
    const EmProto_EInterfaceTable* GetPortInterfaceTable() const { return m_portInterfaceTable; }
    void SetPortInterfaceTable(const EmProto_EInterfaceTable* table) { m_portInterfaceTable = table; }
    // The names the port's protocol server and owner use for every root.
    const EmProto_EInterfaceTable* GetInterfaceTable() const { return m_portInterfaceTable; }
    void SetInterfaceTable(const EmProto_EInterfaceTable* table) { m_portInterfaceTable = table; }
    void GetComponentId(EmProto_EComponentId& path) const { path.Clear(); }
    const std::string& GetTableName() const { return GetProtocolName(); }

    static const std::string& GetProtocolName();

private:
    // The shared command dispatch calls the operations below.
    template <class Root, class Out, class Other>
    friend bool EmProto_eHal::CommandPath::DispatchConfigCommand(Root&, const ESingleCommand&, Out*,
                                                                 EmProto_EComponentId*, Other);

    void AdoptList();
    bool ApplyToServer(const ESingleCommand& command, Event& event);
    bool ReplaceObject(const ESingleCommand& command, Event& event);
    bool EnableObject(const ESingleCommand& command, Event& event);
    bool AddObject(const ESingleCommand& command, Event& event, EmProto_EComponentId& newPath);
    bool RemoveObjects(const ESingleCommand& command, Event& event);
    bool EditObject(const ESingleCommand& command, Event& event);

    // Destroyed in the reverse order: the hooks first, the links last.
    LinkList m_linkList;
    EOAMHooksHolder m_hooks;  // not copied, assigned or archived
    const EmProto_EInterfaceTable* m_portInterfaceTable = nullptr;  // not owned, not archived
    bool m_protocolEnabled = false;
};

}  // namespace OAM
