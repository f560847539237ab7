// EProtocolDescriptor: everything the framework knows of one protocol,
// contributed by the protocol's own library: its name, type number, daemon
// packages, statistics group, start rule, configuration-root factory, table
// applier, handler maker, the port's global-message facts, the places it
// takes in the port's lists (engine statistics nodes, global statistics,
// CPF event log, statistics path groups) and what the host-configuration
// side reads of it (EHostProtocolFacts). The framework never names a
// protocol: it walks the descriptors.
//
// EProtocolRegistry: the process-wide list of descriptors, filled once, in
// one place, before the first port is made (EmProto_RegisterProtocols) and
// read-only afterwards. The order of registration is the order in which the
// port's stop-all message stops the protocols.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "eESData.h"
#include "eHostProtocolFacts.h"

class EPort;
class EProtocolHandler;
class EProtocolRoot;
class EProtocolServer;
class EEventData;
class EmProto_EStatList;
namespace EmProto_eHal {
class EmProto_ConfigEvent;
class EmProto_ETableMessage;
}  // namespace EmProto_eHal

// Makes a handler prototype bound to the port; `stats` is the protocol's
// global statistics list (none for protocols started without one).
using EProtocolHandlerMaker = std::function<EProtocolHandler*(EPort* port, EmProto_EStatList* stats)>;

// Daemon packages: loaded by the first port that starts the protocol,
// deleted after the last one stops it (only while packages load on demand).
// Null: no package in that mode.
struct EProtocolPackages {
    const char* load = nullptr;
    const char* loadCpf = nullptr;
    const char* remove = nullptr;
    const char* removeCpf = nullptr;
    // A kernel module the daemon needs: loaded before it, deleted after it.
    const char* module = nullptr;
    // Loaded on every start, whatever the use count says (the loader ignores
    // a repeat).
    bool loadOnEveryStart = false;
};

// How a start request for the protocol is carried out.
struct EProtocolStartRule {
    enum class Stats { kNone, kRequired, kOptional };
    enum class Mode { kAny, kCpfOnly, kHostServerFirst };

    const char* startText = nullptr;     // level 5, before the handler is made
    const char* disabledText = nullptr;  // level 7; null: no enabled check
    const char* statsText = nullptr;     // level 2, when a required list is missing
    const char* startedText = nullptr;   // level 5, after a start that ran a handler
    Stats stats = Stats::kNone;
    bool passStats = false;  // the handler is made with the global list
    Mode mode = Mode::kAny;
    // The start-up event delivered right after the handler started; none
    // when null.
    std::function<std::unique_ptr<EmProto_eHal::EmProto_ConfigEvent>(EProtocolRoot& root)> startEvent;
};

// Applies the commands of one table message to the protocol's root and
// delivers the events to its running handler (when `dispatch`); the answer
// is the table message's result.
using EProtocolTableApplier =
    std::function<int(EProtocolServer& server, EProtocolRoot& root, const EmProto_eHal::EmProto_ETableMessage& message,
                      bool dispatch, const EmProto_EESData& request)>;

struct EProtocolDescriptor {
    // What the port's start and stop command does with the name.
    enum class PortStartStop { kUnknown, kAccepted, kIgnored };

    std::string name;       // the protocol name, also its root's table name
    int protocolType = 0;   // the type id its commands are logged under
    int statGroupType = 0;  // the host statistics group of its global list; 0: none
    EProtocolPackages packages;

    bool startable = false;  // whether `start` applies; else a start is refused
    EProtocolStartRule start;

    // The configuration root; none when null.
    std::function<std::unique_ptr<EProtocolRoot>()> makeRoot;
    // Made by the first table message (or start) rather than with the
    // server, and made anew by the first one after a reset.
    bool lazyRoot = false;
    bool keepsInterfaceTable = false;  // the root is given the port's interface table
    bool resetsWithServer = false;     // the root goes back to its defaults with the server
    EProtocolTableApplier applyTable;  // null: the root takes no table commands

    EProtocolHandlerMaker makeHandler;  // null: no handler of the library

    PortStartStop portStartStop = PortStartStop::kUnknown;
    bool stoppedByStopAll = false;
    // The event that sets the handler's trace level (kind 1) or clears its
    // statistics (kind 2); null: the protocol takes neither.
    std::function<std::unique_ptr<EEventData>(uint32_t argument, int kind)> makeEvent;
    // Position among the protocols the port's clear-statistics message
    // reaches, 1 first; 0: not reached.
    int clearStatisticsOrder = 0;

    // --- places in the port's lists; 1 first, 0: not in the list ---
    // The host statistics nodes the port makes for the in-process engines.
    int engineStatNode = 0;
    // The lists combined into the port's global statistics report.
    int globalStatsOrder = 0;
    // Statistics of the protocol's global list that count events since the
    // last report: a report goes out while one is not 0, and they restart
    // from 0 after it.
    std::vector<int32_t> globalEventStats;
    // Critical messages of the protocol's trace channel also go to the CPF
    // event log.
    bool cpfEventLog = false;
    // The group of the per-object statistics the port publishes under the
    // protocol's name: its id (0: none), its number of statistics, and its
    // place among the groups a statistics path is matched against.
    struct StatPathGroup {
        int id = 0;
        int size = 0;
        int matchOrder = 0;
    } statPathGroup;

    EHostProtocolFacts host;
};

namespace EProtocolRegistry {

// Files the descriptor (and its handler maker with the protocol server); a
// later one of the same name replaces it in place.
void Register(EProtocolDescriptor descriptor);
// Null when no protocol of that name is registered. Descriptors never move.
const EProtocolDescriptor* Find(const std::string& name);
// Every descriptor, in registration order.
const std::deque<EProtocolDescriptor>& All();
// The descriptors that take a place in one of the port's lists (`place`
// above 0), in the order of their places.
std::vector<const EProtocolDescriptor*> InOrder(const std::function<int(const EProtocolDescriptor&)>& place);
std::vector<const EProtocolDescriptor*> InOrder(int EProtocolDescriptor::*place);
// The same for a place among the host-configuration side's facts.
std::vector<const EProtocolDescriptor*> InOrder(int EHostProtocolFacts::*place);
// Calls `listener` with every descriptor filed so far and with every one
// filed later (a replaced one again); for the layers above the protocols
// that keep tables of their own per protocol.
void AddListener(std::function<void(const EProtocolDescriptor&)> listener);

}  // namespace EProtocolRegistry
