// The protocols whose libraries do not exist yet: their recording roots and
// one table that describes each of them to the framework (start rule, daemon
// packages, statistics group, table applier, trace event). The rows repeat
// what the host and the daemons expect of each protocol; only the root is a
// stand-in.
#include "eStandInRoots.h"

#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

#include "eArchive.h"
#include "eCommandLog.h"
#include "eEventDataFamily.h"
#include "eInterfaceLinkCommands.h"
#include "eProtocolDescriptor.h"
#include "eProtocolRoot.h"
#include "eProtocolServer.h"
#include "eProtocolTableApply.h"

// --- the recording root ------------------------------------------------------------

EmProto_ERecordingRoot::EmProto_ERecordingRoot(std::string tableName, std::vector<uint32_t> rootPath)
    : m_tableName(std::move(tableName)), m_rootPath(std::move(rootPath))
{
}

bool EmProto_ERecordingRoot::ApplyConfigEvent(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent* event)
{
    m_applied.push_back(command.GetType());
    if (NamesRoot(command)) ApplySwitch(command);
    if (event != nullptr) {
        event->SetCommandType(command.GetType());
        event->SetMultiComponentId(command.GetMultiComponentId());
    }
    return true;
}

// Whether the command's objects are the root itself: its path as the parent
// with no ids, or as one full path.
bool EmProto_ERecordingRoot::NamesRoot(const ESingleCommand& command) const
{
    std::vector<uint32_t> path;
    command.GetMultiComponentId().GetParentPath(path);
    const std::vector<uint32_t> ids = command.GetMultiComponentId().GetIds();
    if (ids.size() > 1) return false;
    if (ids.size() == 1) path.push_back(ids.front());
    return path == m_rootPath;
}

void EmProto_ERecordingRoot::ApplySwitch(const ESingleCommand& command)
{
    enum : int { kReplace = 2, kEnable = 3, kDisable = 4 };
    switch (command.GetType()) {
    case kReplace: {
        EmProto_EArchive ar;
        ar.SetBuffer(command.GetData(), false);
        ar.SetMode(EmProto_EArchive::kModeLoading);
        bool enabled = false;
        try {
            ar >> enabled;
        } catch (const std::exception&) {
            return;  // not a recording root's archive: the switch stays
        }
        m_enabled = enabled;
        break;
    }
    case kEnable: m_enabled = true; break;
    case kDisable: m_enabled = false; break;
    default: break;
    }
}

// --- the stand-in table -------------------------------------------------------------

namespace {

using EmProto_eHal::EmProto_ETableMessage;
using Rule = EProtocolStartRule;
using StartStop = EProtocolDescriptor::PortStartStop;

// How a stand-in's root takes the commands of a table message.
enum class Apply {
    kNone,          // the root takes no commands
    kCommon,        // one event for the message, remove delivered first
};

// What a row needs beyond the root class and the event classes.
struct Row {
    const char* name;
    int statGroupType;
    EProtocolPackages packages;
    bool startable;
    Rule start;  // its start event comes from the row's event class
    bool startEvent;
    Apply apply;
    bool keepsInterfaceTable;
    StartStop portStartStop;
    bool stoppedByStopAll;
    int clearStatisticsOrder;
};

// No class: the protocol has no configuration event (its root takes no
// commands and it has no start-up event), or takes no trace-level event.
struct None {};

// The start-up event and the table applier of a row.
template <class Root, class Event, class EventRoot>
void Events(const Row& row, EProtocolDescriptor& d)
{
    if (row.startEvent) {
        d.start.startEvent = [](EProtocolRoot& root) {
            return EmProto_TableApply::StartEvent<Event, EventRoot>(EmProto_RootOf<Root>(&root));
        };
    }
    const std::string name = row.name;
    const int type = d.protocolType;
    switch (row.apply) {
    case Apply::kNone: break;
    case Apply::kCommon:
        d.applyTable = [name, type](EProtocolServer& server, EProtocolRoot& root, const EmProto_ETableMessage& message,
                                    bool dispatch, const EmProto_EESData&) {
            EmProto_TableApply::Common<Event, EventRoot>(server, message, type, EmProto_RootOf<Root>(&root), name,
                                                         dispatch);
            return 0;
        };
        break;
    }
}

template <class Root, class Event, class TraceEvent, class EventRoot = Root>
EProtocolDescriptor Describe(const Row& row)
{
    constexpr bool hasEvent = !std::is_same_v<Event, None>;
    EProtocolDescriptor d;
    d.name = row.name;
    if constexpr (requires { Root::kProtocolType; }) {
        d.protocolType = Root::kProtocolType;
    }
    d.statGroupType = row.statGroupType;
    d.packages = row.packages;
    d.startable = row.startable;
    d.start = row.start;
    d.makeRoot = [] { return EmProto_MakeRoot<Root>(); };
    d.keepsInterfaceTable = row.keepsInterfaceTable;
    d.resetsWithServer = requires(Root& r) { r.ResetToDefaults(); };
    if constexpr (hasEvent) {
        Events<Root, Event, EventRoot>(row, d);
    }
    if constexpr (!std::is_same_v<TraceEvent, None>) {
        d.makeEvent = [](uint32_t argument, int kind) -> std::unique_ptr<EEventData> {
            if constexpr (std::is_same_v<TraceEvent, EEventDataSetTrace>) {
                (void)kind;
                return std::make_unique<EEventDataSetTrace>(argument);
            } else {
                return std::make_unique<TraceEvent>(argument, kind);
            }
        };
    }
    d.portStartStop = row.portStartStop;
    d.stoppedByStopAll = row.stoppedByStopAll;
    d.clearStatisticsOrder = row.clearStatisticsOrder;
    return d;
}

// A handler of the host (outside CPF mode started after the host's own
// protocol server, or only in CPF mode).
Rule Host(const char* start, Rule::Mode mode)
{
    Rule rule;
    rule.startText = start;
    rule.mode = mode;
    return rule;
}

EProtocolPackages Packages(const char* load, const char* loadCpf, const char* remove, const char* removeCpf)
{
    EProtocolPackages packages;
    packages.load = load;
    packages.loadCpf = loadCpf;
    packages.remove = remove;
    packages.removeCpf = removeCpf;
    return packages;
}

constexpr Rule::Stats kRequired = Rule::Stats::kRequired;
constexpr Rule::Stats kOptional = Rule::Stats::kOptional;
constexpr StartStop kAccepted = StartStop::kAccepted;
constexpr StartStop kUnknown = StartStop::kUnknown;

// --- the host-configuration side of a row ---

using F = EHostFilterStep;
using Facts = EHostProtocolFacts;
using Link = CInterfaceRequirementsLink;


using namespace EmProto_eHal;

const std::vector<std::function<EProtocolDescriptor()>>& Table()
{
    static const std::vector<std::function<EProtocolDescriptor()>> table = {
        [] {
            return Describe<EPCEPServer, None, None>(
                {"PCEP", 0, Packages("c_pcepd", "c_pcepd", "pcepd", "c_pcepd"), true,
                 Host("Starting PCEP Protocol Handler\n", Rule::Mode::kHostServerFirst), false, Apply::kNone, false,
                 kUnknown, false, 0});
        },
        [] {
            return Describe<EDOTONEXServer, None, EEventDataDOTONEX>(
                {"DOTONEX", 0, Packages("c_dotonexd", "c_dotonexd", "dotonexd", "c_dotonexd"), true,
                 Host("Starting DOTONEX Protocol Handler", Rule::Mode::kHostServerFirst), false, Apply::kNone, false,
                 kUnknown, false, 0});
        },
        [] {
            return Describe<ENETCONFServer, None, EEventDataNETCONF>(
                {"NETCONF", 0, Packages("c_netconfd", "c_netconfd", "netconfd", "c_netconfd"), true,
                 Host("Starting NETCONF Protocol Handler", Rule::Mode::kCpfOnly), false, Apply::kNone, false,
                 kUnknown, false, 0});
        },
        [] {
            return Describe<EBONDEDGREServer, None, EEventDataBONDEDGRE>(
                {"BONDEDGRE", 0, Packages("c_bondedgred", "c_bondedgred", "bondedgred", "c_bondedgred"), true,
                 Host("Starting BONDEDGRE Protocol Handler", Rule::Mode::kCpfOnly), false, Apply::kNone, false,
                 kUnknown, false, 0});
        },
        [] {
            EProtocolDescriptor d;
            d.name = "TCPPROTOCOLCLIENT";
            d.portStartStop = kAccepted;
            return d;
        },
        [] {
            EProtocolDescriptor d;
            d.name = "TCPPROTOCOLSERVER";
            d.portStartStop = kAccepted;
            return d;
        },
    };
    return table;
}

template <class Root>
Root* Find(EProtocolServer& server, const char* name)
{
    return EmProto_RootOf<Root>(server.FindRoot(name));
}

}  // namespace

bool EmProto_StandInDescriptor(const std::string& name, EProtocolDescriptor& out)
{
    for (const auto& make : Table()) {
        EProtocolDescriptor d = make();
        if (d.name == name) {
            out = std::move(d);
            return true;
        }
    }
    return false;
}

// --- typed look-ups -------------------------------------------------------------------

EPCEPServer* GetPCEPServer(EProtocolServer& server) { return Find<EPCEPServer>(server, "PCEP"); }
EDOTONEXServer* GetDOTONEXServer(EProtocolServer& server) { return Find<EDOTONEXServer>(server, "DOTONEX"); }
ENETCONFServer* GetNETCONFServer(EProtocolServer& server) { return Find<ENETCONFServer>(server, "NETCONF"); }
EBONDEDGREServer* GetBONDEDGREServer(EProtocolServer& server) { return Find<EBONDEDGREServer>(server, "BONDEDGRE"); }
