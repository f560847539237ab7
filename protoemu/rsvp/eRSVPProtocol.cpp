// The RSVP-TE descriptor: the configuration root under the name "RSVP",
// which takes each command of a table message with an event of its own,
// delivered to the running handler when the command applied. The protocol
// has no handler of the library yet: a start that passes the enabled and
// statistics checks finds no handler to make.
#include "eRSVPProtocol.h"

#include "eConfigEvent.h"
#include "eProtocolTableApply.h"

namespace {

constexpr const char* kName = "RSVP";
constexpr int kProtocolType = 2;
constexpr int kStatGroupType = 2;

}  // namespace

EProtocolDescriptor ERSVPProtocolDescriptor()
{
    using Rule = EProtocolStartRule;
    using Event = EmProto_eHal::ConfigEventRSVP;
    EProtocolDescriptor d;
    d.name = kName;
    d.protocolType = kProtocolType;
    d.statGroupType = kStatGroupType;
    d.startable = true;
    d.start.startText = "Starting RSVP Protocol Handler\n";
    d.start.disabledText = "RSVP Protocol Handler not started because it's not enabled\n";
    d.start.statsText = "RSVP Protocol Handler could not be started since global stats don't exist\n";
    d.start.stats = Rule::Stats::kRequired;
    d.start.passStats = true;
    // A replace of the whole root: the handler takes the whole configuration.
    d.start.startEvent = [](EProtocolRoot& root) {
        return EmProto_TableApply::StartEvent<Event, ERSVPServer>(EmProto_RootOf<ERSVPServer>(&root));
    };
    d.makeRoot = [] { return EmProto_MakeRoot<ERSVPServer>(); };
    d.keepsInterfaceTable = true;
    d.applyTable = [](EProtocolServer& server, EProtocolRoot& root, const EmProto_eHal::EmProto_ETableMessage& message,
                      bool dispatch, const EmProto_EESData&) {
        ERSVPServer* rsvp = EmProto_RootOf<ERSVPServer>(&root);
        const EmProto_ECommandLog log = EmProto_TableApply::ReadCommands(kProtocolType, message);
        for (auto it = log.BeginConst(); it != log.EndConst(); ++it) {
            Event event;
            if (rsvp->ApplyCommand(*it, event, nullptr) && dispatch) server.DispatchConfigEvent(kName, event);
        }
        return 0;
    };
    d.portStartStop = EProtocolDescriptor::PortStartStop::kAccepted;
    d.stoppedByStopAll = true;
    return d;
}
