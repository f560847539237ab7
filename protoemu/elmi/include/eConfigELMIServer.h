// ELMI::ConfigELMIServer: the root of a port's E-LMI configuration: its LMI
// ("LmiList", 101, one LMI at most), the statistics flag the chassis side
// keeps, the port's interface table and the named observers of the tree.
//
// Paths from the root (whose own path is empty):
//   101, l                      LMI l
//   101, l, 117, e              EVC e of LMI l
//   101, l, 118, u              UNI u of LMI l
//   101, l, 117, e, 108, m      CE-VLAN ID map entry m of that EVC
//   101, l, 117, e, 109, b      bandwidth profile b of that EVC
//   101, l, 118, u, 104, b      bandwidth profile b of that UNI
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
#include "eConfigELMIItems.h"
#include "eConfigEventELMI.h"
#include "eConfigFields.h"
#include "eELMIServerHooks.h"
#include "eProtocolName.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EInterfaceItem;
class EmProto_EInterfaceTable;

namespace ELMI {

class ConfigELMIServer : public EmProto_eHal::ConfigComponent, public EmProto_eHal::CommandPath::RootCommands {
public:
    static constexpr int32_t kProtocolType = 27;
    static constexpr int kVersion = 1;
    static constexpr uint32_t kLmiListId = 101;
    enum Field : uint32_t { kFieldLmis = kLmiListId, kFieldStatGroupEnabled = 102 };

    using LmiList = EmProto_eHal::EUniqueIDMapComponent<ConfigELMILmi>;
    using Event = EmProto_eHal::ConfigEventELMI;

    ConfigELMIServer();
    // The LMIs and the flag; never the observers or the interface table.
    ConfigELMIServer(const ConfigELMIServer& other);
    ConfigELMIServer& operator=(const ConfigELMIServer& other);
    ~ConfigELMIServer() override;

    // "ELMI".
    static const std::string& GetName();
    static const EmProto_eHal::EmProto_ETableName& TableName();
    const std::string& GetTableName() const { return TableName().GetName(); }
    void GetComponentId(EmProto_EComponentId& path) const { path.Clear(); }
    void SetInterfaceTable(const EmProto_EInterfaceTable* table) { m_interfaceTable = table; }
    const EmProto_EInterfaceTable* GetInterfaceTable() const { return m_interfaceTable; }
    // The port's interface of that unique id; null without a table.
    const EmProto_EInterfaceItem* GetInterface(uint32_t uniqueId) const;

    // The observers hear of it before it is stored.
    void SetEnabled(bool enabled) override;
    void GetIDPath(EmProto_EComponentId& path) const override { path.Clear(); }
    void CollectChildren(std::list<EmProto_eHal::ConfigComponent*>& children) const override;
    // 101 reads the whole LMI list anew, 102 the statistics flag.
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override
    {
        return EmProto_eHal::EditComponentFields(*this, Fields(), first, last, ar, false);
    }
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // An archive with fewer than two bytes left resets the root.
    void SerializeIn(EmProto_EArchive& ar);
    static const EmProto_eHal::ConfigFields<ConfigELMIServer>& Fields();
    // Every observer hears the root is cleared; then a newly constructed
    // root's state, keeping the interface table and the observers.
    void ResetToDefault();
    void ResetToDefaults() { ResetToDefault(); }

    bool GetStatGroupEnabled() const { return m_statGroupEnabled; }
    void SetStatGroupEnabled(bool on) { m_statGroupEnabled = on; }
    bool GetPortValue() const { return m_statGroupEnabled; }
    void SetPortValue(uint32_t value) { m_statGroupEnabled = value != 0; }
    // E-LMI opens nothing on the port's filters.
    void FiltersStart() {}
    void FiltersStop() {}

    // Applies one command: 2 replace, 3 enable, 4 disable, 5 add, 6 remove,
    // 7 edit. `event`, when given, is told what was applied whatever the
    // result; `newPath` receives an added object's path.
    bool ApplyConfigEvent(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent* event = nullptr,
                          EmProto_EComponentId* newPath = nullptr);
    bool ApplyConfigEvent(const ESingleCommand& command, EmProto_EMultiComponentId& created);

    // --- observers ---
    // OnServerAttached is told first; a second observer under a name
    // replaces the first.
    // A null observer is refused (false) and whatever the name held stays.
    bool AddHooks(const std::string& name, const std::shared_ptr<EELMIServerHooks>& hooks);
    void RemoveHooks(const std::string& name);
    const ELMIHooksHolder* GetHooks() const { return m_hooks.get(); }

    // --- finders: exact (the path ends at the object) or prefix (more IDs may follow) ---
    ConfigELMILmi* FindLmi(const EmProto_EComponentId& path, int mode = kMatchExact);
    ConfigELMIEvc* FindEvc(const EmProto_EComponentId& path, int mode = kMatchExact);
    ConfigELMIUni* FindUni(const EmProto_EComponentId& path, int mode = kMatchExact);
    ConfigELMIEvcMapEntry* FindEvcMapEntry(const EmProto_EComponentId& path, int mode = kMatchExact);
    // Under a UNI or an EVC; either list id (104 or 109) is taken under
    // either parent.
    ConfigELMIBwProfile* FindBwProfile(const EmProto_EComponentId& path, int mode = kMatchExact);

    // --- the LMI list ---
    // 0 without adding when an LMI exists; the observers hear of every try.
    uint32_t AddLmi(const ConfigELMILmi& lmi);
    // The observers hear of the id before the list erases it, whether or
    // not an LMI holds it.
    bool EraseLmi(uint32_t id);
    bool ModifyLmi(uint32_t id, const ConfigELMILmi& lmi) { return m_lmis.ModifyByID(id, lmi); }
    LmiList& GetLmiList() { return m_lmis; }
    const LmiList& GetLmiList() const { return m_lmis; }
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
    void AdoptLists();
    // The list whose path `parent` is, in the order the six kinds are
    // tried, handed to `visit` with its owner; false when none is.
    template <class Visit>
    bool WithListAt(const EmProto_EComponentId& parent, Visit visit);

    bool ApplyToServer(const ESingleCommand& command, Event& event);
    bool ReplaceObject(const ESingleCommand& command, Event& event);
    bool EnableObject(const ESingleCommand& command, Event& event);
    bool AddObject(const ESingleCommand& command, Event& event, EmProto_EComponentId& newPath);
    bool RemoveObjects(const ESingleCommand& command, Event& event);
    bool EditObject(const ESingleCommand& command, Event& event);

    LmiList m_lmis;
    bool m_statGroupEnabled = false;
    EmProto_ECommandLog m_commandLog;  // not archived or copied; emptied by a reset and assignment
    const EmProto_EInterfaceTable* m_interfaceTable = nullptr;  // not owned; kept across copies and resets
    std::shared_ptr<ELMIHooksHolder> m_hooks;                    // made by the first registration
};

inline EmProto_EArchive& operator<<(EmProto_EArchive& ar, const ConfigELMIServer& s)
{
    s.SerializeOut(ar);
    return ar;
}
inline EmProto_EArchive& operator>>(EmProto_EArchive& ar, ConfigELMIServer& s)
{
    s.SerializeIn(ar);
    return ar;
}

}  // namespace ELMI
