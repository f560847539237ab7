// Static::ConfigServer: the root of a port's static endpoint configuration,
// the LAN, ATM, Frame Relay and IP ranges and the interface groups a test
// defines, each with the traffic group it belongs to. No engine or daemon
// runs for them: the tree is built, changed by the commands of table
// messages named "Static", archived, copied, reset and dumped.
//
// Paths from the root (whose own path is empty): a list is its field ID
// alone ([101]), an item the list's ID and its own ([101, n]), an interface
// of a group [107, group, 101, interface]. IDs 105 and 106 name no list.
//
// The root takes no lock: the caller applies commands one after another.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "eCommandLog.h"
#include "eComponentId.h"
#include "eConfigATMRange.h"
#include "eConfigCommandPath.h"
#include "eConfigComponent.h"
#include "eConfigEventStatic.h"
#include "eConfigFRRange.h"
#include "eConfigFields.h"
#include "eConfigLAN.h"
#include "eProtocolName.h"
#include "eStaticConfigIPRange.h"
#include "eStaticConfigInterfaceGroup.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EInterfaceTable;

namespace Static {

class ConfigServer : public EmProto_eHal::ConfigComponent, public EmProto_eHal::CommandPath::RootCommands {
public:
    static constexpr int32_t kProtocolType = 19;
    static constexpr int kVersion = 3;
    static constexpr unsigned kOldestVersion = 2;

    // A list's local ID is also the root's field ID of the whole list.
    enum ListId : uint32_t {
        kLANListId = 101,
        kATMListId = 102,
        kFRListId = 103,
        kIPListId = 104,
        kInterfaceGroupListId = 107,
    };

    using LANList = EmProto_eHal::EUniqueIDMapComponent<ConfigLAN>;
    using ATMList = EmProto_eHal::EUniqueIDMapComponent<ConfigATMRange>;
    using FRList = EmProto_eHal::EUniqueIDMapComponent<ConfigFRRange>;
    using IPList = EmProto_eHal::EUniqueIDMapComponent<ConfigIPRange>;
    using InterfaceGroupList = EmProto_eHal::EUniqueIDMapComponent<ConfigInterfaceGroup>;
    using Event = ConfigEventStatic;

    ConfigServer();
    ConfigServer(const ConfigServer& other);
    // The component part and every list (items cloned with their IDs and
    // the lists' ID state); the command log is emptied.
    ConfigServer& operator=(const ConfigServer& other);
    ~ConfigServer() override;
    // A newly constructed root's state.
    void Reset();

    // The name table messages address the root by; shared by every root.
    static const EmProto_eHal::EmProto_ETableName& TableName();
    const std::string& GetTableName() const { return TableName().GetName(); }
    void GetComponentId(EmProto_EComponentId& path) const { path.Clear(); }
    // Static endpoints refer to the port's interfaces by ID only: the root
    // keeps no link to the interface table.
    void SetInterfaceTable(const EmProto_EInterfaceTable*) {}
    // Sets the switch and answers it.
    bool Enable(bool enabled)
    {
        SetEnabled(enabled);
        return IsEnabled();
    }

    void GetIDPath(EmProto_EComponentId& path) const override { path.Clear(); }
    // The five lists: LAN, ATM, FR, IP, interface groups.
    void CollectChildren(std::list<EmProto_eHal::ConfigComponent*>& children) const override;
    // Fields 101 to 104 and 107 read a whole list anew.
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override
    {
        return EmProto_eHal::EditComponentFields(*this, Fields(), first, last, ar);
    }
    // The component part, then every item's text and a line feed, list by
    // list.
    std::string ToString() const override;
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Versions 2 (the interface groups stay as they were) and 3; an archive
    // with at most one byte left resets the root.
    void SerializeIn(EmProto_EArchive& ar);
    static const EmProto_eHal::ConfigFields<ConfigServer>& Fields();

    // Applies one command (types 2 modify, 3 enable, 4 disable, 5 add, 6
    // remove, 7 edit); true when it changed something. `event`, when given,
    // is told what was applied whatever the result; `newPath` receives the
    // path of an added object (empty when an add added nothing).
    bool ApplyConfigEvent(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent* event = nullptr,
                          EmProto_EComponentId* newPath = nullptr);
    // The same without an event; `created` is emptied and given the added
    // object.
    bool ApplyConfigEvent(const ESingleCommand& command, EmProto_EMultiComponentId& created);

    // --- finders: exact (the path ends at the object) or prefix (more IDs may follow) ---
    LANList* FindLANList(const EmProto_EComponentId& path, int mode = kMatchExact);
    ATMList* FindATMList(const EmProto_EComponentId& path, int mode = kMatchExact);
    FRList* FindFRList(const EmProto_EComponentId& path, int mode = kMatchExact);
    IPList* FindIPList(const EmProto_EComponentId& path, int mode = kMatchExact);
    InterfaceGroupList* FindInterfaceGroupList(const EmProto_EComponentId& path, int mode = kMatchExact);
    ConfigLAN* FindLAN(const EmProto_EComponentId& path, int mode = kMatchExact);
    ConfigATMRange* FindATMRange(const EmProto_EComponentId& path, int mode = kMatchExact);
    ConfigFRRange* FindFRRange(const EmProto_EComponentId& path, int mode = kMatchExact);
    ConfigIPRange* FindIPRange(const EmProto_EComponentId& path, int mode = kMatchExact);
    ConfigInterfaceGroup* FindInterfaceGroup(const EmProto_EComponentId& path, int mode = kMatchExact);
    ConfigInterfaceGroup::InterfaceList* FindGroupInterfaceList(const EmProto_EComponentId& path,
                                                                int mode = kMatchExact);
    ConfigInterface* FindGroupInterface(const EmProto_EComponentId& path, int mode = kMatchExact);
    // The object of the path, whichever kind, exact.
    EmProto_eHal::ConfigComponent* FindObject(const EmProto_EComponentId& path);

    // --- the lists: a copy under the next free ID, that ID (0 when none was free) ---
    uint32_t AddLAN(const ConfigLAN& item) { return AddTo(m_lanList, item); }
    uint32_t AddATMRange(const ConfigATMRange& item) { return AddTo(m_atmList, item); }
    uint32_t AddFRRange(const ConfigFRRange& item) { return AddTo(m_frList, item); }
    uint32_t AddIPRange(const ConfigIPRange& item) { return AddTo(m_ipList, item); }
    uint32_t AddInterfaceGroup(const ConfigInterfaceGroup& item) { return AddTo(m_groupList, item); }
    bool EraseLAN(uint32_t id) { return m_lanList.EraseByID(id); }
    bool EraseATMRange(uint32_t id) { return m_atmList.EraseByID(id); }
    bool EraseFRRange(uint32_t id) { return m_frList.EraseByID(id); }
    bool EraseIPRange(uint32_t id) { return m_ipList.EraseByID(id); }
    bool EraseInterfaceGroup(uint32_t id) { return m_groupList.EraseByID(id); }
    // The stored item takes the content of `item`, keeping its ID and
    // parent; false when there is none with the ID.
    bool ModifyLAN(uint32_t id, const ConfigLAN& item) { return m_lanList.ModifyByID(id, item); }
    bool ModifyATMRange(uint32_t id, const ConfigATMRange& item) { return m_atmList.ModifyByID(id, item); }
    bool ModifyFRRange(uint32_t id, const ConfigFRRange& item) { return m_frList.ModifyByID(id, item); }
    bool ModifyIPRange(uint32_t id, const ConfigIPRange& item) { return m_ipList.ModifyByID(id, item); }
    bool ModifyInterfaceGroup(uint32_t id, const ConfigInterfaceGroup& item)
    {
        return m_groupList.ModifyByID(id, item);
    }
    // Erases every item, list by list: LAN, FR, ATM, IP, interface groups.
    void ClearLists();

    LANList& GetLANList() { return m_lanList; }
    const LANList& GetLANList() const { return m_lanList; }
    ATMList& GetATMList() { return m_atmList; }
    const ATMList& GetATMList() const { return m_atmList; }
    FRList& GetFRList() { return m_frList; }
    const FRList& GetFRList() const { return m_frList; }
    IPList& GetIPList() { return m_ipList; }
    const IPList& GetIPList() const { return m_ipList; }
    InterfaceGroupList& GetInterfaceGroupList() { return m_groupList; }
    const InterfaceGroupList& GetInterfaceGroupList() const { return m_groupList; }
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
    // The five lists in member order, each handed to `visit` until one
    // answers true; whether one did.
    template <class Visit>
    bool AnyList(Visit visit)
    {
        return visit(m_lanList) || visit(m_atmList) || visit(m_frList) || visit(m_ipList) || visit(m_groupList);
    }
    template <class Visit>
    bool AnyList(Visit visit) const
    {
        return visit(m_lanList) || visit(m_atmList) || visit(m_frList) || visit(m_ipList) || visit(m_groupList);
    }
    void AdoptLists();
    // The group whose interface list the path names (the group's path and
    // 101); null when it names none.
    ConfigInterfaceGroup* GroupOfInterfaceList(const EmProto_EComponentId& path);

    bool ApplyToServer(const ESingleCommand& command, Event& event);
    bool ReplaceObject(const ESingleCommand& command, Event& event);
    bool EnableObject(const ESingleCommand& command, Event& event);
    bool AddObject(const ESingleCommand& command, Event& event, EmProto_EComponentId& newPath);
    bool RemoveObjects(const ESingleCommand& command, Event& event);
    bool EditObject(const ESingleCommand& command, Event& event);

    LANList m_lanList;
    ATMList m_atmList;
    FRList m_frList;
    IPList m_ipList;
    InterfaceGroupList m_groupList;
    EmProto_ECommandLog m_commandLog;  // not archived or copied; emptied by Reset and assignment
};

}  // namespace Static
