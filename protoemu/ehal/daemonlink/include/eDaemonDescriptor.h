// The descriptor of a daemon-backed protocol from one row: what sets such a
// protocol apart (its name, daemon packages, statistics group, texts of the
// start rule, how its root takes a table message, its places in the port's
// lists) and the classes that are its root, its configuration event, its
// trace-level event and its handler. What every daemon-backed protocol
// shares is filled in here: it can be started, the port's start and stop
// command takes its name, the port's stop-all stops it.
#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "eEventData.h"
#include "eProtocolDescriptor.h"
#include "eProtocolRoot.h"
#include "eProtocolTableApply.h"

namespace EmProto_DaemonKit {

// No class: the protocol has no start-up event, or no handler of the
// library (another library supplies it).
struct None {};

// How the root takes the commands of a table message.
enum class Apply {
    kOwn,         // the protocol sets its own applier
    kCommon,      // one event for the message, a remove delivered first
    kEachChange,  // an event per command, a remove delivered first
};

struct DaemonRow {
    std::string name;
    int statGroupType = 0;
    const char* daemon = nullptr;     // the package loaded and removed
    const char* cpfDaemon = nullptr;  // on a CPF port; null: `daemon`
    const char* startText = nullptr;
    const char* disabledText = nullptr;
    const char* statsText = nullptr;
    EProtocolStartRule::Stats stats = EProtocolStartRule::Stats::kRequired;
    bool passStats = true;
    Apply apply = Apply::kCommon;
    bool keepsInterfaceTable = true;
    bool resetsWithServer = false;
    int globalStatsOrder = 0;
    int clearStatisticsOrder = 0;
    // What the table applier answers for a message it took.
    int tableApplied = 0;
    // The package is loaded at every start (the loader ignores a repeat).
    bool loadOnEveryStart = false;
    const char* module = nullptr;  // a kernel module loaded before the daemon
};

// The table applier of a row whose root takes configuration events.
template <class Root, class Event>
void Applier(const DaemonRow& row, EProtocolDescriptor& d)
{
    const std::string name = row.name;
    const int applied = row.tableApplied;
    switch (row.apply) {
    case Apply::kOwn: break;
    case Apply::kCommon:
        d.applyTable = [name, applied](EProtocolServer& server, EProtocolRoot& root,
                                       const EmProto_eHal::EmProto_ETableMessage& message, bool dispatch,
                                       const EmProto_EESData&) {
            EmProto_TableApply::Common<Event, Root>(server, message, Root::kProtocolType, EmProto_RootOf<Root>(&root),
                                                    name, dispatch);
            return applied;
        };
        break;
    case Apply::kEachChange:
        d.applyTable = [name](EProtocolServer& server, EProtocolRoot& root,
                              const EmProto_eHal::EmProto_ETableMessage& message, bool dispatch,
                              const EmProto_EESData&) {
            // Each command with its own event, and one whose data cannot
            // be read refused alone: the host's archive never reaches past it.
            EmProto_TableApply::EachChange<Event>(dispatch ? &server : nullptr,
                                                  EmProto_TableApply::ReadCommands(Root::kProtocolType, message),
                                                  *EmProto_RootOf<Root>(&root), name);
            return 0;
        };
        break;
    }
}

// `StartEvent`: the class of the event the handler gets right after its
// start (None: no start-up event); `Event`: the class of the table
// applier's events; `TraceEvent`: the class made for a trace level (kind 1)
// or a statistics clear (kind 2).
template <class Root, class Event, class TraceEvent, class Handler, class StartEvent = Event>
EProtocolDescriptor Describe(const DaemonRow& row)
{
    EProtocolDescriptor d;
    d.name = row.name;
    d.protocolType = Root::kProtocolType;
    d.statGroupType = row.statGroupType;
    const char* cpf = row.cpfDaemon != nullptr ? row.cpfDaemon : row.daemon;
    d.packages.load = row.daemon;
    d.packages.loadCpf = cpf;
    d.packages.remove = row.daemon;
    d.packages.removeCpf = cpf;
    d.packages.loadOnEveryStart = row.loadOnEveryStart;
    d.packages.module = row.module;
    d.startable = true;
    d.start.startText = row.startText;
    d.start.disabledText = row.disabledText;
    d.start.statsText = row.statsText;
    d.start.stats = row.stats;
    d.start.passStats = row.passStats;
    if constexpr (!std::is_same_v<StartEvent, None>) {
        d.start.startEvent = [](EProtocolRoot& root) {
            return EmProto_TableApply::StartEvent<StartEvent, Root>(EmProto_RootOf<Root>(&root));
        };
    }
    d.makeRoot = [] { return EmProto_MakeRoot<Root>(); };
    d.keepsInterfaceTable = row.keepsInterfaceTable;
    d.resetsWithServer = row.resetsWithServer;
    if constexpr (!std::is_same_v<Event, None>) {
        Applier<Root, Event>(row, d);
    }
    if constexpr (!std::is_same_v<Handler, None>) {
        d.makeHandler = [](EPort* port, EmProto_EStatList* stats) -> EProtocolHandler* {
            if constexpr (std::is_constructible_v<Handler, EPort*, EmProto_EStatList*>) {
                return new Handler(port, stats);
            } else {
                (void)stats;
                return new Handler(port);
            }
        };
    }
    d.makeEvent = [](uint32_t argument, int kind) -> std::unique_ptr<EEventData> {
        if constexpr (std::is_constructible_v<TraceEvent, uint32_t, int>) {
            return std::make_unique<TraceEvent>(argument, kind);
        } else {
            // One event for both kinds: the trace level only.
            (void)kind;
            return std::make_unique<TraceEvent>(argument);
        }
    };
    d.portStartStop = EProtocolDescriptor::PortStartStop::kAccepted;
    d.stoppedByStopAll = true;
    d.globalStatsOrder = row.globalStatsOrder;
    d.clearStatisticsOrder = row.clearStatisticsOrder;
    return d;
}

}  // namespace EmProto_DaemonKit
