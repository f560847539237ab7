// STP::ConfigServer: the root of a port's spanning-tree configuration, its
// bridges ("BridgeList", 102), instances ("InstanceList", 104), instance sets
// ("InstanceSetList", 105) and LAN ranges ("LANList", 103), a per-port flag
// (the owner's port value), the port's interface table and the named
// observers of the tree.
//
// Paths from the root (whose own path is empty):
//   102, b                     bridge b
//   102, b, 113, i             interface i of bridge b
//   102, b, 122, m             MSTI m of bridge b
//   102, b, 127, v             VLAN item v of bridge b
//   102, b, 122, m, 108, r     VLAN range r of that MSTI
//   104, i / 105, s / 103, l   an instance, an instance set, a LAN range
//
// The root takes no lock: commands are applied one after another, and the
// handler reads the tree between them.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "eCommandLog.h"
#include "eComponentId.h"
#include "eConfigCommandPath.h"
#include "eConfigComponent.h"
#include "eConfigEventSTP.h"
#include "eConfigFields.h"
#include "eConfigLAN.h"
#include "eProtocolName.h"
#include "eSTPConfigBridge.h"
#include "eSTPConfigInstances.h"
#include "eSTPServerHooks.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EInterfaceTable;

namespace STP {

class ConfigServer : public EmProto_eHal::ConfigComponent,
                     public EmProto_eHal::CommandPath::RootCommands,
                     public STPHooksOwner {
public:
    static constexpr int32_t kProtocolType = 18;
    static constexpr int kVersion = 2;
    static constexpr unsigned kOldestVersion = 2;

    // A list's local ID is also the root's field ID of the whole list.
    enum ListId : uint32_t {
        kBridgeListId = 102,
        kLANListId = 103,
        kInstanceListId = 104,
        kInstanceSetListId = 105,
    };
    enum Field : uint32_t { kFieldPortFlag = 101 };
    // Commands only the handler acts on: an update, a topology change and a
    // CIST topology change.
    enum HandlerCommand : int { kCommandUpdate = 8, kCommandTopologyChange = 9, kCommandCistTopologyChange = 10 };

    using BridgeList = EmProto_eHal::EUniqueIDMapComponent<ConfigBridge>;
    using InstanceList = EmProto_eHal::EUniqueIDMapComponent<ConfigInstance>;
    using InstanceSetList = EmProto_eHal::EUniqueIDMapComponent<ConfigInstanceSet>;
    using LANList = EmProto_eHal::EUniqueIDMapComponent<ConfigLAN>;
    using Event = EmProto_eHal::ConfigEventSTP;

    ConfigServer();
    // The lists and the flag; never the observers or the interface table.
    ConfigServer(const ConfigServer& other);
    ConfigServer& operator=(const ConfigServer& other);
    ~ConfigServer() override;
    // Every observer is told it is detached (and stays registered); then a
    // newly constructed root's state.
    void Reset();

    static const EmProto_eHal::EmProto_ETableName& TableName();
    const std::string& GetTableName() const { return TableName().GetName(); }
    void GetComponentId(EmProto_EComponentId& path) const { path.Clear(); }
    void SetInterfaceTable(const EmProto_EInterfaceTable* table) { m_interfaceTable = table; }
    const EmProto_EInterfaceTable* GetInterfaceTable() const { return m_interfaceTable; }

    // The observers hear of it before it is stored.
    void SetEnabled(bool enabled) override;
    void GetIDPath(EmProto_EComponentId& path) const override { path.Clear(); }
    // Bridges, instances, instance sets, LANs.
    void CollectChildren(std::list<EmProto_eHal::ConfigComponent*>& children) const override;
    // 101 the flag; 102 to 105 read a whole list anew.
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override
    {
        return EmProto_eHal::EditComponentFields(*this, Fields(), first, last, ar);
    }
    std::string ToString() const override;
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // After a Reset; an archive with fewer than two bytes left leaves it so.
    void SerializeIn(EmProto_EArchive& ar);
    static const EmProto_eHal::ConfigFields<ConfigServer>& Fields();

    // The per-port flag the chassis side keeps here.
    bool GetPortValue() const { return m_portFlag; }
    void SetPortValue(unsigned value) { m_portFlag = value != 0; }
    void SetPortFlag(unsigned value) { SetPortValue(value); }

    // Applies one command: 2 replace, 3 enable, 4 disable, 5 add, 6 remove,
    // 7 edit; 8 to 10 are the handler's and change nothing. True when it
    // changed or accepted something. `event`, when given, is told what was
    // applied whatever the result; `newPath` receives an added object's path.
    bool ApplyConfigEvent(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent* event = nullptr,
                          EmProto_EComponentId* newPath = nullptr);
    // The same without an event; `created` is emptied and given the added
    // object.
    bool ApplyConfigEvent(const ESingleCommand& command, EmProto_EMultiComponentId& created);

    // --- observers ---
    // Attach is told first; a second observer under a name replaces the
    // first. False (nothing registered) for a null observer.
    bool AddHooks(const std::string& name, const std::shared_ptr<ESTPServerHooks>& hooks);
    void RemoveHooks(const std::string& name);
    const STPHooksHolder* GetHooks() const override { return m_hooks.get(); }

    // --- finders: exact (the path ends at the object) or prefix (more IDs may follow) ---
    ConfigBridge* FindBridge(const EmProto_EComponentId& path, int mode = kMatchExact);
    ConfigInterface* FindInterface(const EmProto_EComponentId& path, int mode = kMatchExact);
    ConfigMultipleSpanningTreeInstances* FindMsti(const EmProto_EComponentId& path, int mode = kMatchExact);
    ConfigMultipleSpanningTreeInstances* FindVlanListItem(const EmProto_EComponentId& path, int mode = kMatchExact);
    ConfigMSTIVLANRanges* FindMstiVlanRange(const EmProto_EComponentId& path, int mode = kMatchExact);
    ConfigInstance* FindInstance(const EmProto_EComponentId& path, int mode = kMatchExact);
    ConfigInstanceSet* FindInstanceSet(const EmProto_EComponentId& path, int mode = kMatchExact);
    ConfigLAN* FindLAN(const EmProto_EComponentId& path, int mode = kMatchExact);
    // The object or list node the whole path names; null when it names
    // none.
    EmProto_eHal::ConfigComponent* Lookup(const EmProto_EComponentId& path);

    // --- the lists ---
    // A copy under the next free ID; that ID, 0 when the list gave none.
    // The observers hear of a bridge once it was added (0 included).
    uint32_t AddBridge(const ConfigBridge& bridge);
    uint32_t AddInstance(const ConfigInstance& item) { return AddTo(m_instances, item); }
    uint32_t AddInstanceSet(const ConfigInstanceSet& item) { return AddTo(m_instanceSets, item); }
    uint32_t AddLAN(const ConfigLAN& item) { return AddTo(m_lans, item); }
    // The observers hear of a bridge before it goes.
    bool RemoveBridge(uint32_t id);
    bool RemoveInstance(uint32_t id) { return m_instances.EraseByID(id); }
    bool RemoveInstanceSet(uint32_t id) { return m_instanceSets.EraseByID(id); }
    bool RemoveLAN(uint32_t id) { return m_lans.EraseByID(id); }

    BridgeList& GetBridgeList() { return m_bridges; }
    const BridgeList& GetBridgeList() const { return m_bridges; }
    InstanceList& GetInstanceList() { return m_instances; }
    const InstanceList& GetInstanceList() const { return m_instances; }
    InstanceSetList& GetInstanceSetList() { return m_instanceSets; }
    const InstanceSetList& GetInstanceSetList() const { return m_instanceSets; }
    LANList& GetLANList() { return m_lans; }
    const LANList& GetLANList() const { return m_lans; }
    const EmProto_ECommandLog& GetCommandLog() const { return m_commandLog; }

private:
    template <class Root, class Out, class Other>
    friend bool EmProto_eHal::CommandPath::DispatchConfigCommand(Root&, const ESingleCommand&, Out*,
                                                                 EmProto_EComponentId*, Other);

    template <class List, class Item>
    static uint32_t AddTo(List& list, const Item& item)
    {
        return list.GetIDAt(list.AddCopy(item));
    }
    template <class Call>
    void NotifyHooks(Call call)
    {
        if (m_hooks) m_hooks->Notify(call);
    }
    void AdoptLists();
    // The list whose path `parent` is, in the order replace, add and remove
    // try them, handed to `visit` with its owner; false when none is.
    template <class Visit>
    bool WithListAt(const EmProto_EComponentId& parent, Visit visit);
    // The object of a full path among those an enable reaches, or with the
    // VLAN ranges those an edit reaches.
    EmProto_eHal::ConfigComponent* FindTarget(const EmProto_EComponentId& path, bool withRanges);

    bool ApplyToServer(const ESingleCommand& command, Event& event);
    bool ReplaceObject(const ESingleCommand& command, Event& event);
    bool EnableObject(const ESingleCommand& command, Event& event);
    bool AddObject(const ESingleCommand& command, Event& event, EmProto_EComponentId& newPath);
    bool RemoveObjects(const ESingleCommand& command, Event& event);
    bool EditObject(const ESingleCommand& command, Event& event);

    BridgeList m_bridges;
    InstanceList m_instances;
    InstanceSetList m_instanceSets;
    LANList m_lans;
    bool m_portFlag = false;
    EmProto_ECommandLog m_commandLog;  // not archived or copied; emptied by Reset and assignment
    const EmProto_EInterfaceTable* m_interfaceTable = nullptr;  // not owned; kept across copies
    std::shared_ptr<STPHooksHolder> m_hooks;                     // made by the first registration
};

}  // namespace STP
