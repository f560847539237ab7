// The IS-IS descriptor: a link-state root under the name "ISIS" whose table
// commands a remove reaches the handler before the root applies it. The
// protocol has no handler of the library yet: a start that passes the
// enabled and statistics checks finds no handler to make.
#include "eISISProtocol.h"

#include "eConfigEvent.h"
#include "eProtocolTableApply.h"

namespace {

constexpr const char* kName = "ISIS";
constexpr int kProtocolType = 1;
constexpr int kStatGroupType = 4;
// What a table message of the IS-IS root answers.
constexpr int kTableApplied = 1;

}  // namespace

EProtocolDescriptor EISISProtocolDescriptor()
{
    using Rule = EProtocolStartRule;
    EProtocolDescriptor d;
    d.name = kName;
    d.protocolType = kProtocolType;
    d.statGroupType = kStatGroupType;
    d.startable = true;
    d.start.startText = "Starting ISIS Protocol Handler\n";
    d.start.disabledText = "ISIS Protocol Handler not started because it's not enabled\n";
    d.start.statsText = "ISIS Protocol Handler could not be started since global stats don't exist\n";
    d.start.stats = Rule::Stats::kRequired;
    d.start.passStats = true;
    d.makeRoot = [] { return EmProto_MakeRoot<EISISServer>(); };
    d.keepsInterfaceTable = true;
    d.applyTable = [](EProtocolServer& server, EProtocolRoot& root, const EmProto_eHal::EmProto_ETableMessage& message,
                      bool dispatch, const EmProto_EESData& request) {
        EmProto_TableApply::LinkState<EmProto_eHal::ConfigEventLS>(server, message, kProtocolType,
                                                                   EmProto_RootOf<EISISServer>(&root), root.GetLock(),
                                                                   kName, dispatch, true, request);
        return kTableApplied;
    };
    d.portStartStop = EProtocolDescriptor::PortStartStop::kAccepted;
    d.stoppedByStopAll = true;
    return d;
}

EmProto_ELock& GetISISLock(EProtocolServer& server)
{
    if (EProtocolRoot* root = server.FindRoot(kName)) {
        return root->GetLock();
    }
    // No IS-IS root: the lock guards nothing.
    static EmProto_ELock unused;
    return unused;
}
