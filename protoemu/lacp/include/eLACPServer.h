// LACP::ConfigLACPServer: the root of a port's LACP configuration: its
// links ("LinkList", 101), the port-value flag, the option flags whose
// bit 0 lacpd takes as the port parameter, and the named observers.
//
// Paths from the root (whose own path is empty): link l is 101, l.
//
// The root takes no lock: commands are applied one after another on the
// protocol server's thread, and the handler reads the tree between them.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "eCommandLog.h"
#include "eComponentId.h"
#include "eConfigCommandPath.h"
#include "eConfigComponent.h"
#include "eConfigEventLACP.h"
#include "eConfigFields.h"
#include "eLACPLink.h"
#include "eLACPServerHooks.h"
#include "eProtocolName.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EInterfaceTable;
class ESingleCommand;

namespace LACP {

class ConfigLACPServer : public EmProto_eHal::ConfigComponent, public EmProto_eHal::CommandPath::RootCommands {
public:
    static constexpr int32_t kProtocolType = 23;
    static constexpr int kVersion = 3;
    static constexpr unsigned kOldestVersion = 2;
    static constexpr uint32_t kLinkListId = 101;
    static constexpr uint16_t kPortParameterBit = 0x0001;

    enum Field : uint32_t { kFieldLinks = kLinkListId, kFieldPortValueFlag = 102, kFieldPortParameter = 103 };
    // Link triggers: the tree does not change; the handler acts on the
    // links they name.
    enum Trigger : int { kCommandUpdate = 11, kCommandMarker = 12, kCommandStartPdus = 13, kCommandStopPdus = 14 };

    using LinkList = EmProto_eHal::EUniqueIDMapComponent<ConfigLACPLink>;
    using Event = EmProto_eHal::ConfigEventLACP;
    using Path = EmProto_EComponentId;

    ConfigLACPServer();
    // The links (deep), the port-value flag and the option flags; never
    // the hooks or the run state.
    ConfigLACPServer(const ConfigLACPServer& other);
    ConfigLACPServer& operator=(const ConfigLACPServer& other);
    ~ConfigLACPServer() override;
    // A newly constructed root's state, an empty command log, run state 1.
    void Reset();
    void Swap(ConfigLACPServer& other);

    static const EmProto_eHal::EmProto_ETableName& TableName();
    const std::string& GetTableName() const { return TableName().GetName(); }
    void GetComponentId(Path& path) const { path.Clear(); }
    void GetIDPath(Path& path) const override { path.Clear(); }
    // LACP runs on the port itself: no interface table.
    void SetInterfaceTable(const EmProto_EInterfaceTable*) {}

    // The hooks hear of it before it is stored.
    void SetEnabled(bool enabled) override;
    void CollectChildren(std::list<EmProto_eHal::ConfigComponent*>& children) const override;
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override
    {
        return EmProto_eHal::EditComponentFields(*this, Fields(), first, last, ar, false);
    }
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Reset, then read; an archive with fewer than two bytes left leaves it
    // reset. One that cannot be read throws and changes nothing.
    void SerializeIn(EmProto_EArchive& ar);
    static const EmProto_eHal::ConfigFields<ConfigLACPServer>& Fields();

    bool GetPortValue() const { return m_portValueFlag; }
    void SetPortValue(unsigned value) { m_portValueFlag = value != 0; }
    void SetPortValueFlag(unsigned value) { SetPortValue(value); }
    uint16_t GetOptionFlags() const { return m_optionFlags; }
    bool GetPortParameter() const { return (m_optionFlags & kPortParameterBit) != 0; }
    void SetPortParameter(bool on)
    {
        m_optionFlags = static_cast<uint16_t>(on ? m_optionFlags | kPortParameterBit : m_optionFlags & ~kPortParameterBit);
    }

    void SetRunning(bool running);
    bool IsRunning() const { return m_runState > 2; }
    const EmProto_ECommandLog& GetCommandLog() const { return m_commandLog; }

    // Applies one command: 2 replace, 3 enable, 4 disable, 5 add, 6 remove,
    // 7 edit; 11 to 14 are the handler's triggers and change nothing. True
    // when it was applied; `event`, when given, is told what was applied;
    // `newPath` receives an added link's path.
    bool ApplyConfigEvent(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent* event = nullptr,
                          Path* newPath = nullptr);
    bool ApplyConfigEvent(const ESingleCommand& command, EmProto_EMultiComponentId& created);
    bool ApplyCommand(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent* event,
                      std::vector<uint32_t>* newPath);

    bool AddHooks(const std::string& name, const std::shared_ptr<ELACPServerHooks>& hooks);
    void RemoveHooks(const std::string& name);
    const ELACPHooksHolder* GetHooks() const { return m_hooks.get(); }

    // A copy under the next free ID; the hooks hear of it after (0 when
    // refused).
    uint32_t AddLink(const ConfigLACPLink& link);
    // The hooks hear of it before the link goes.
    bool RemoveLink(uint32_t id);
    LinkList& GetLinkList() { return m_links; }
    const LinkList& GetLinkList() const { return m_links; }
    // 101 and a link id; with kMatchExact the path ends there.
    ConfigLACPLink* FindLink(const Path& path, int mode = kMatchExact) const;

private:
    template <class Root, class Out, class Other>
    friend bool EmProto_eHal::CommandPath::DispatchConfigCommand(Root&, const ESingleCommand&, Out*, Path*, Other);

    template <class Call>
    void NotifyHooks(Call call)
    {
        if (m_hooks) m_hooks->Notify(call);
    }
    void AdoptList();
    bool IsLinkList(const Path& parent) const;

    bool ApplyToServer(const ESingleCommand& command, Event& event);
    bool ReplaceObject(const ESingleCommand& command, Event& event);
    bool EnableObject(const ESingleCommand& command, Event& event);
    bool AddObject(const ESingleCommand& command, Event& event, Path& newPath);
    bool RemoveObjects(const ESingleCommand& command, Event& event);
    bool EditObject(const ESingleCommand& command, Event& event);

    uint16_t m_optionFlags = 0;
    LinkList m_links;
    bool m_portValueFlag = false;
    EmProto_ECommandLog m_commandLog;  // not archived or copied; emptied by Reset and assignment
    uint32_t m_runState = 1;
    std::shared_ptr<ELACPHooksHolder> m_hooks;  // made by the first registration
};

}  // namespace LACP
