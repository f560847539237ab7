// ERSVPServer: the root of a port's RSVP-TE configuration tree. It holds the
// protocol-wide settings and the neighbour pairs, applies the host's
// configuration commands to the whole tree (found by ID path; created,
// replaced, deleted, enabled, disabled and edited through the typed maps of
// their parents) and reports each applied change as a ConfigEventRSVP.
//
// ID paths below the root ([pair], [pair, tail], then list kind and ID):
//   head range [pair, tail, 1, head], leaf range [pair, tail, 37, leaf],
//   tail end point [pair, tail, 38, end point],
//   source-to-leaf entry [pair, tail, 1, head, 53, entry],
//   head end point [pair, tail, 1, head, 54, end point].
//
// The tree is changed only by the thread that applies host configuration;
// the engine reads copies.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eConfigEventRSVP.h"
#include "eMapHolder.h"
#include "eProtocolName.h"
#include "eRSVPConfigNeighborPair.h"
#include "eRSVPServerHooks.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;
class EmProto_ECommandLog;
class EmProto_EInterfaceTable;
class EFilterManagerBase;
class EProtocolServer;
class ESingleCommand;

class ERSVPServer : public EmProto_eHal::ConfigComponent2 {
public:
    static constexpr int kVersion = 9;
    // The protocol type id of RSVP-TE configuration.
    static constexpr int32_t kProtocolType = 2;
    static constexpr uint32_t kDefaultRateControlLimit = 400;
    static constexpr uint32_t kMaxRateControlLimit = 100000;
    // The setter's and the edit's rule (archives store what they carry).
    static constexpr EmProto_eHal::FieldClamp kRateControlRule{.min = 1, .max = kMaxRateControlLimit};
    static constexpr uint8_t kIpProtocolRsvp = 46;
    // Matching modes of the lookups by path.
    enum Match : int { kMatchPrefix = 1, kMatchExact = 2 };
    // The host's command types.
    enum Command : int {
        kCommandNone = 0,  // an enable or disable that found nothing to change
        kCommandModify = 2,
        kCommandEnable = 3,
        kCommandDisable = 4,
        kCommandAdd = 5,
        kCommandDelete = 6,
        kCommandEdit = 7,
    };
    // Kind codes of the lists below a tail range and a head range.
    enum ListKind : uint32_t {
        kKindHeadRange = ERSVPConfigSenderRange::kListKind,
        kKindLeafRange = ERSVPConfigTunnelLeafRange::kListKind,
        kKindTailEndPoint = ERSVPConfigTailTrafficEndPoint::kListKind,
        kKindSourceToLeaf = ERSVPConfigSourceToLeaf::kListKind,
        kKindHeadEndPoint = ERSVPConfigHeadTrafficEndPoint::kListKind,
    };

    using PairList = EmProto_eHal::EUniqueIDMapComponent2<ERSVPConfigNeighborPair>;
    using HooksHolder = EmProto_eHal::MapHolder<ERSVPServerHooks>;
    using Event = EmProto_eHal::ConfigEventRSVP;

    ERSVPServer();
    // The tree and the settings; neither the interface table, nor the
    // listener, nor the observers.
    ERSVPServer(const ERSVPServer& other);
    ERSVPServer& operator=(const ERSVPServer& other) { return EmProto_eHal::AssignRows(*this, other); }
    ~ERSVPServer() override;

    // Back to the defaults, without a pair; the interface table, the
    // listener and the observers stay.
    void Reset() { Fields().Reset(*this); }

    // --- settings ------------------------------------------------------------------
    bool IsEnabled() const { return m_enabled; }
    // Observers first, then the listener with the new state.
    void SetEnabled(bool enabled);
    // statGroupEnabled: whether the host publishes the RSVP-TE statistics group.
    bool GetStatsEnabled() const { return m_statGroupEnabled; }
    void SetStatsEnabled(bool enabled) { m_statGroupEnabled = enabled; }
    bool GetNSMServiceFlag() const { return m_nsmServiceFlag; }
    // Held at true while the NSM report flag is set.
    void SetNSMServiceFlag(bool on);
    bool GetLSPTimingEnabled() const { return m_lspTimingEnabled; }
    void SetLSPTimingEnabled(bool on) { m_lspTimingEnabled = on; }
    bool GetRateControlEnabled() const { return m_rateControlEnabled; }
    void SetRateControlEnabled(bool on) { m_rateControlEnabled = on; }
    uint32_t GetRateControlLimit() const { return m_rateControlLimit; }
    // 1 to 100000 events per second.
    void SetRateControlLimit(uint32_t limit);
    bool GetNSMReportFlag() const { return m_nsmReportFlag; }
    // True also sets the NSM service flag.
    void SetNSMReportFlag(bool on);
    const EmProto_EInterfaceTable* GetInterfaceTable() const { return m_interfaceTable; }
    void SetInterfaceTable(const EmProto_EInterfaceTable* table) { m_interfaceTable = table; }
    void SetChangeListener(std::shared_ptr<EmProto_eHal::ConfigEnabledListener> listener)
    {
        m_changeListener = std::move(listener);
    }

    // --- identity --------------------------------------------------------------------
    static const EmProto_eHal::EmProto_ETableName& TableName();
    const std::string& GetTableName() const;
    // The root's path is empty.
    void GetComponentId(EmProto_EComponentId& path) const { path.Clear(); }
    static void GetRootComponentId(EmProto_EComponentId& path) { path.Clear(); }

    // --- observers ----------------------------------------------------------------------
    void RegisterHooks(const std::string& name, const std::shared_ptr<ERSVPServerHooks>& hooks);
    void UnregisterHooks(const std::string& name);
    std::shared_ptr<HooksHolder> GetHooks() const { return m_hooks; }

    // --- the pairs ------------------------------------------------------------------------
    PairList& GetNeighborPairs() { return m_neighborPairs; }
    const PairList& GetNeighborPairs() const { return m_neighborPairs; }
    // A copy under a new ID; observers are told the ID (0 when refused).
    uint32_t AddNeighborPair(const ERSVPConfigNeighborPair& pair);
    // Observers are told first.
    bool EraseNeighborPair(uint32_t id);
    bool ModifyNeighborPair(uint32_t id, const ERSVPConfigNeighborPair& pair)
    {
        return m_neighborPairs.ModifyByID(id, pair);
    }

    // --- lookups by path (null when something on the way is missing; with
    // kMatchExact the path must end at the object) ---------------------------------------
    ERSVPConfigNeighborPair* GetNeighborPair(const EmProto_EComponentId& path, int match = kMatchExact);
    const ERSVPConfigNeighborPair* GetNeighborPair(uint32_t id) const { return m_neighborPairs.GetByID(id); }
    ERSVPConfigDestinationRange* GetTailRange(const EmProto_EComponentId& path, int match = kMatchExact);
    ERSVPConfigSenderRange* GetHeadRange(const EmProto_EComponentId& path, int match = kMatchExact);
    ERSVPConfigTunnelLeafRange* GetLeafRange(const EmProto_EComponentId& path, int match = kMatchExact);
    ERSVPConfigTailTrafficEndPoint* GetTailTrafficEndPoint(const EmProto_EComponentId& path,
                                                           int match = kMatchExact);
    ERSVPConfigHeadTrafficEndPoint* GetHeadTrafficEndPoint(const EmProto_EComponentId& path,
                                                           int match = kMatchExact);
    ERSVPConfigSourceToLeaf* GetSourceToLeaf(const EmProto_EComponentId& path, int match = kMatchExact);

    // --- collecting the objects a command addresses (in the order of its IDs;
    // true when one was found) ----------------------------------------------------------
    bool CollectNeighborPairs(std::list<ERSVPConfigNeighborPair*>& out, const EmProto_EMultiComponentId& ids);
    bool CollectTailRanges(std::list<ERSVPConfigDestinationRange*>& out, const EmProto_EMultiComponentId& ids);
    bool CollectHeadRanges(std::list<ERSVPConfigSenderRange*>& out, const EmProto_EMultiComponentId& ids);
    bool CollectLeafRanges(std::list<ERSVPConfigTunnelLeafRange*>& out, const EmProto_EMultiComponentId& ids);
    bool CollectTailTrafficEndPoints(std::list<ERSVPConfigTailTrafficEndPoint*>& out,
                                     const EmProto_EMultiComponentId& ids);
    bool CollectSourceToLeafs(std::list<ERSVPConfigSourceToLeaf*>& out, const EmProto_EMultiComponentId& ids);
    bool CollectHeadTrafficEndPoints(std::list<ERSVPConfigHeadTrafficEndPoint*>& out,
                                     const EmProto_EMultiComponentId& ids);
    void CollectAllNeighborPairs(std::list<ERSVPConfigNeighborPair*>& out);

    // --- commands -----------------------------------------------------------------------
    // Applies one command and describes it in the event; true when the tree
    // changed (or an enable or disable found its object already so: the
    // event's type is then 0). `created` (may be null) receives the new
    // object's parent path and ID after an add.
    bool ApplyCommand(const ESingleCommand& command, Event& event, EmProto_EMultiComponentId* created);
    // Applies the command and, when it applied and a protocol server is
    // given, hands the event to the RSVP-TE handler through the server.
    bool ApplyConfigEvent(const ESingleCommand& command, EProtocolServer* server, EmProto_EMultiComponentId* created);
    bool ApplyConfigEvent(const ESingleCommand& command, EmProto_EMultiComponentId* created);
    // Every command of the log in order; true when any applied.
    bool ApplyConfigEvents(const EmProto_ECommandLog& log, EProtocolServer* server);

    // --- the port's packet filter for RSVP (IP protocol 46) -----------------------------
    static void OpenRSVPFilter(EFilterManagerBase& filters);
    static void CloseRSVPFilter(EFilterManagerBase& filters);

    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // A read starts from the defaults; an archive too short for a version
    // word leaves them.
    void SerializeIn(EmProto_EArchive& ar)
    {
        if (ar.Remaining() < 2) return Reset();
        Fields().Read(*this, ar);
    }
    static const EmProto_eHal::ConfigFields<ERSVPServer>& Fields();

private:
    template <class Call>
    void NotifyHooks(Call call) const
    {
        if (m_hooks) m_hooks->Notify(call);
    }
    // The command's kind code: parent path element 2 of three, 4 of five.
    static uint32_t KindOf(const EmProto_EMultiComponentId& ids);
    // The tail or head range whose list of `kind` the parent path names:
    // its path followed by the kind (for head ranges and tail end points
    // with nothing after it).
    struct KindOwner {
        ERSVPConfigDestinationRange* tail = nullptr;
        ERSVPConfigSenderRange* head = nullptr;
    };
    KindOwner FindKindOwner(const EmProto_EComponentId& parent, uint32_t kind);
    bool ApplyToRoot(const ESingleCommand& command);
    bool ApplyAdd(const ESingleCommand& command, EmProto_EMultiComponentId& created);
    bool ApplyModify(const ESingleCommand& command, Event& event);
    bool ApplySwitch(const ESingleCommand& command, Event& event);
    bool ApplyDelete(const ESingleCommand& command);
    bool ApplyEdit(const ESingleCommand& command, Event& event);
    bool EditRoot(const std::vector<uint32_t>& fields, EmProto_EArchive& ar);

    // The settings' defaults are their rows'.
    bool m_enabled{};
    PairList m_neighborPairs;
    const EmProto_EInterfaceTable* m_interfaceTable = nullptr;  // the port's; not owned
    bool m_statGroupEnabled{};
    bool m_nsmServiceFlag{};
    bool m_lspTimingEnabled{};
    std::shared_ptr<EmProto_eHal::ConfigEnabledListener> m_changeListener;
    std::shared_ptr<HooksHolder> m_hooks;  // made by the first registration
    bool m_rateControlEnabled{};
    uint32_t m_rateControlLimit{};  // events per 1000 ms of both limiters
    bool m_nsmReportFlag{};
};
