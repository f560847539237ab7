// CFM::ConfigCFMServer: the root of a port's CFM and Y.1731 configuration:
// the port-wide options the daemon takes in its port-parameters byte, the
// statistics flag the chassis side keeps, the port's interface table, the
// named observers of the tree and the bridges ("BridgeList", 101).
//
// Paths from the root (whose own path is empty):
//   101, b                          bridge b
//   101, b, 102, i                  interface i of bridge b
//   101, b, 103, l                  link l
//   101, b, 104, m                  maintenance point m
//   101, b, 106, d                  MD level d
//   101, b, 107, v                  VLAN v
//   101, b, 113, t                  trunk t
//   101, b, 115, c                  custom TLV c
//   101, b, 107, v, 110, r          MAC range r of VLAN v
//   101, b, 113, t, 113, r          service r of trunk t
//
// The root takes no lock: commands are applied one after another, and the
// handler reads the tree between them.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "eCFMDefaults.h"
#include "eCFMServerHooks.h"
#include "eCommandLog.h"
#include "eComponentId.h"
#include "eConfigCFMBridge.h"
#include "eConfigCommandPath.h"
#include "eConfigComponent.h"
#include "eConfigEventCFM.h"
#include "eConfigFields.h"
#include "eProtocolName.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EInterfaceItem;
class EmProto_EInterfaceTable;

namespace CFM {

class ConfigCFMServer : public EmProto_eHal::ConfigComponent, public EmProto_eHal::CommandPath::RootCommands {
public:
    static constexpr int32_t kProtocolType = 22;
    static constexpr int kVersion = 4;
    static constexpr uint32_t kBridgeListId = 101;
    // The RDI commands of a point and of a trunk: nothing changes in the
    // tree, the handler acts on the objects named.
    enum CFMCommand : int { kCommandMPRDI = 30, kCommandTrunkRDI = 31 };
    enum Field : uint32_t {
        kFieldBridges = kBridgeListId,
        kFieldStatGroupEnabled = 102,
        kFieldPortOption0 = 103,
        kFieldPortOption1 = 104,
        kFieldPortOption2 = 105,
        kFieldPortOption3 = 106,
        kFieldPortOption4 = 107,
    };

    using BridgeList = EmProto_eHal::EUniqueIDMapComponent<ConfigCFMBridge>;
    using Event = EmProto_eHal::ConfigEventCFM;

    ConfigCFMServer();
    // The bridges, the flag and the options; never the observers, the
    // interface table or the command log.
    ConfigCFMServer(const ConfigCFMServer& other);
    ConfigCFMServer& operator=(const ConfigCFMServer& other);
    ~ConfigCFMServer() override;
    void Assign(const ConfigCFMServer& other) { *this = other; }
    void Swap(ConfigCFMServer& other) { Fields().Swap(*this, other); }

    // "CFM".
    static const EmProto_eHal::EProtocolName& GetStaticName();
    static const std::string& GetStaticNameString() { return GetStaticName().GetName(); }
    const std::string& GetTableName() const { return GetStaticNameString(); }
    void GetComponentId(EmProto_EComponentId& path) const { path.Clear(); }
    void SetInterfaceTable(const EmProto_EInterfaceTable* table) { m_interfaceTable = table; }
    const EmProto_EInterfaceTable* GetInterfaceTable() const { return m_interfaceTable; }
    // The port's interface of that unique id; null without a table.
    const EmProto_EInterfaceItem* GetInterface(uint32_t uniqueId) const;

    // The observers hear of it before it is stored.
    void SetEnabled(bool enabled) override;
    void GetIDPath(EmProto_EComponentId& path) const override { path.Clear(); }
    void CollectChildren(std::list<EmProto_eHal::ConfigComponent*>& children) const override;
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override
    {
        return EmProto_eHal::EditComponentFields(*this, Fields(), first, last, ar, false);
    }
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // An archive with fewer than two bytes left resets the root; what an
    // older version lacks keeps its value.
    void SerializeIn(EmProto_EArchive& ar);
    static const EmProto_eHal::ConfigFields<ConfigCFMServer>& Fields();
    // Every observer hears the root is cleared; then a new root's state,
    // keeping the interface table and the observers.
    void Reset();
    void ResetToDefaults() { Reset(); }

    bool IsStatGroupEnabled() const { return m_statGroupEnabled; }
    void SetStatGroupEnabled(bool on) { m_statGroupEnabled = on; }
    bool GetPortOption0() const { return m_portOption0; }
    bool GetPortOption1() const { return m_portOption1; }
    bool GetPortOption2() const { return m_portOption2; }
    bool GetPortOption3() const { return (m_optionByte & 1u) != 0; }
    bool GetPortOption4() const { return (m_optionByte & 2u) != 0; }
    void SetPortOption3(bool on) { m_optionByte = WithFlagPart(m_optionByte, 0, 1, on); }
    void SetPortOption4(bool on) { m_optionByte = WithFlagPart(m_optionByte, 1, 1, on); }
    // CFM opens nothing on the port's filters.
    void FiltersStart() {}
    void FiltersStop() {}

    // Applies one command: 2 replace, 3 enable, 4 disable, 5 add, 6 remove,
    // 7 edit, 30 and 31 the RDI commands. `event`, when given, is told what
    // was applied whatever the result; `newPath` receives an added object's
    // path.
    bool ApplyCommand(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent* event = nullptr,
                      std::vector<uint32_t>* newPath = nullptr);
    bool ApplyCommandCollectIds(const ESingleCommand& command, EmProto_EMultiComponentId& created);
    // The same, as the port's protocol server calls it.
    bool ApplyConfigEvent(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent* event = nullptr,
                          EmProto_EComponentId* newPath = nullptr);

    // --- observers ---
    // Attached is told first; a second observer under a name replaces the
    // first.
    void AddHooks(const std::string& name, const std::shared_ptr<ECFMServerHooks>& hooks);
    void RemoveHooks(const std::string& name);
    const CFMHooksHolder* GetHooks() const { return m_hooks.get(); }

    // --- finders: exact (the path ends at the object) or prefix (more ids may follow) ---
    ConfigCFMBridge* FindBridge(const EmProto_EComponentId& path, int mode = kMatchExact);
    ConfigCFMInterface* FindInterface(const EmProto_EComponentId& path, int mode = kMatchExact);
    ConfigCFMLink* FindLink(const EmProto_EComponentId& path, int mode = kMatchExact);
    ConfigCFMMP* FindMP(const EmProto_EComponentId& path, int mode = kMatchExact);
    ConfigCFMMultiMDLevel* FindMDLevel(const EmProto_EComponentId& path, int mode = kMatchExact);
    ConfigCFMVlan* FindVlan(const EmProto_EComponentId& path, int mode = kMatchExact);
    ConfigCFMMacRange* FindMacRange(const EmProto_EComponentId& path, int mode = kMatchExact);
    ConfigCFMTrunk* FindTrunk(const EmProto_EComponentId& path, int mode = kMatchExact);
    ConfigCFMTrunkMacRange* FindTrunkMacRange(const EmProto_EComponentId& path, int mode = kMatchExact);
    ConfigCustomTLV* FindCustomTLV(const EmProto_EComponentId& path, int mode = kMatchExact);
    // The list a path names: its owner's path and the list id; a path that
    // ends at the owner gives the list too.
    CFMInterfaceList* FindInterfaceList(const EmProto_EComponentId& path);
    CFMLinkList* FindLinkList(const EmProto_EComponentId& path);
    CFMMPList* FindMPList(const EmProto_EComponentId& path);
    CFMMdLevelList* FindMDLevelList(const EmProto_EComponentId& path);
    CFMVlanList* FindVlanList(const EmProto_EComponentId& path);
    CFMMacRangeList* FindMacRangeList(const EmProto_EComponentId& path);
    CFMTrunkList* FindTrunkList(const EmProto_EComponentId& path);
    CFMTrunkMacRangeList* FindTrunkMacRangeList(const EmProto_EComponentId& path);
    CFMCustomTLVList* FindCustomTLVList(const EmProto_EComponentId& path);

    // --- the bridge list ---
    // The observers hear of every try, 0 when the list took none.
    uint32_t AddBridge(const ConfigCFMBridge& bridge);
    // The observers hear of it before the bridge goes.
    bool RemoveBridge(uint32_t id);
    BridgeList& GetBridgeList() { return m_bridges; }
    const BridgeList& GetBridgeList() const { return m_bridges; }
    const EmProto_ECommandLog& GetCommandLog() const { return m_commandLog; }

private:
    template <class Root, class Out, class Other>
    friend bool EmProto_eHal::CommandPath::DispatchConfigCommand(Root&, const ESingleCommand&, Out*,
                                                                 EmProto_EComponentId*, Other);

    template <class Call>
    void NotifyHooks(Call call)
    {
        if (m_hooks) m_hooks->Notify(call);
    }
    // The bridge a path starts with and the cursor after it.
    ConfigCFMBridge* StepBridge(const EmProto_EComponentId& path, unsigned& cursor);
    template <class List>
    List* ListBelow(List& list, const EmProto_EComponentId& path, unsigned cursor);
    // The list whose path `parent` is, in the order the ten kinds are
    // tried, handed to `visit` with its owner; false when none is or the
    // visit failed.
    template <class Visit>
    bool WithListAt(const EmProto_EComponentId& parent, Visit visit);

    bool ApplyToServer(const ESingleCommand& command, Event& event);
    bool ReplaceObject(const ESingleCommand& command, Event& event);
    bool EnableObject(const ESingleCommand& command, Event& event);
    bool AddObject(const ESingleCommand& command, Event& event, EmProto_EComponentId& newPath);
    bool RemoveObjects(const ESingleCommand& command, Event& event);
    bool EditObject(const ESingleCommand& command, Event& event);


    BridgeList m_bridges;
    bool m_statGroupEnabled = false;
    bool m_portOption0 = true;
    bool m_portOption1 = true;
    bool m_portOption2 = true;
    uint8_t m_optionByte = 0x01;  // bit 0 portOption3, bit 1 portOption4
    EmProto_ECommandLog m_commandLog;  // not archived or copied; emptied by a reset and assignment
    const EmProto_EInterfaceTable* m_interfaceTable = nullptr;  // not owned; kept across copies and resets
    std::shared_ptr<CFMHooksHolder> m_hooks;                     // made by the first registration
};

inline EmProto_EArchive& operator<<(EmProto_EArchive& ar, const ConfigCFMServer& s)
{
    s.SerializeOut(ar);
    return ar;
}
inline EmProto_EArchive& operator>>(EmProto_EArchive& ar, ConfigCFMServer& s)
{
    s.SerializeIn(ar);
    return ar;
}

}  // namespace CFM
