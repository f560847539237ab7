// The descriptor of a protocol that runs in the process from one row: what
// sets the protocol apart (its name, statistics group, how its root takes a
// table message, its handler, its places in the port's lists, its host
// side) and the class of its root. What such protocols share is filled in
// here: they can be started, the port's start and stop command takes their
// name, the port's stop-all stops them, their root is made with the server
// and given the port's interface table, and, unless the row says
// otherwise, their start texts are made from the name (a start needs the
// protocol enabled and its global statistics, which the handler is given).
#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "eProtocolDescriptor.h"
#include "eProtocolRoot.h"

namespace EmProto_EngineKit {

// Where the start rule's texts come from.
enum class StartTexts {
    kNamed,  // "Starting <name> Protocol Handler" and its two refusals
    kOwn,    // the row's `start` as it stands
};

struct EngineRow {
    std::string name{};
    int statGroupType = 0;
    EProtocolPackages packages{};
    StartTexts startTexts = StartTexts::kNamed;
    // The rest of the start rule (its start-up event), or all of it with
    // StartTexts::kOwn.
    EProtocolStartRule start{};
    bool lazyRoot = false;
    bool keepsInterfaceTable = true;
    EProtocolTableApplier applyTable{};
    EProtocolHandlerMaker makeHandler{};
    std::function<std::unique_ptr<EEventData>(uint32_t argument, int kind)> makeEvent{};
    int clearStatisticsOrder = 0;
    int engineStatNode = 0;
    int globalStatsOrder = 0;
    std::vector<int32_t> globalEventStats{};
    bool cpfEventLog = false;
    EProtocolDescriptor::StatPathGroup statPathGroup{};
    // Fills the host-configuration side; null: the protocol has none.
    std::function<void(EHostProtocolFacts& host)> describeHost{};
};

// A text made at registration that the descriptors point at for the life
// of the process; the same text is kept once.
inline const char* KeptText(std::string text)
{
    static std::mutex lock;
    static std::set<std::string> texts;
    const std::lock_guard<std::mutex> guard(lock);
    return texts.insert(std::move(text)).first->c_str();
}

inline void NameStartTexts(const std::string& name, EProtocolStartRule& start)
{
    const std::string handler = name + " Protocol Handler";
    start.startText = KeptText("Starting " + handler + "\n");
    start.disabledText = KeptText(handler + " not started because it's not enabled\n");
    start.statsText = KeptText(handler + " could not be started since global stats don't exist\n");
    start.stats = EProtocolStartRule::Stats::kRequired;
    start.passStats = true;
}

template <class Root>
EProtocolDescriptor Describe(EngineRow row)
{
    EProtocolDescriptor d;
    d.name = row.name;
    d.protocolType = Root::kProtocolType;
    d.statGroupType = row.statGroupType;
    d.packages = row.packages;
    d.startable = true;
    d.start = std::move(row.start);
    if (row.startTexts == StartTexts::kNamed) NameStartTexts(row.name, d.start);
    d.makeRoot = [] { return EmProto_MakeRoot<Root>(); };
    d.lazyRoot = row.lazyRoot;
    d.keepsInterfaceTable = row.keepsInterfaceTable;
    d.applyTable = std::move(row.applyTable);
    d.makeHandler = std::move(row.makeHandler);
    d.portStartStop = EProtocolDescriptor::PortStartStop::kAccepted;
    d.stoppedByStopAll = true;
    d.makeEvent = std::move(row.makeEvent);
    d.clearStatisticsOrder = row.clearStatisticsOrder;
    d.engineStatNode = row.engineStatNode;
    d.globalStatsOrder = row.globalStatsOrder;
    d.globalEventStats = std::move(row.globalEventStats);
    d.cpfEventLog = row.cpfEventLog;
    d.statPathGroup = row.statPathGroup;
    if (row.describeHost != nullptr) row.describeHost(d.host);
    return d;
}

}  // namespace EmProto_EngineKit
