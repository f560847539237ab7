// The RIP descriptor: a root under the name "RIP" that the first table
// message makes, an in-process protocol (no daemon package, no global
// statistics) whose handler hears of a delete before the objects go and of
// every other command once it changed the tree, which changes under the
// root's lock.
#include "eRIPProtocol.h"

#include "eCommandLog.h"
#include "eConfigEvent.h"
#include "ePort.h"
#include "eProtocolTableApply.h"
#include "eRIPProtocolHandler.h"

namespace {

constexpr int kProtocolType = 5;

}  // namespace

EProtocolDescriptor ERIPProtocolDescriptor()
{
    EProtocolDescriptor d;
    d.name = ERIPServer::TableName().GetName();
    d.protocolType = kProtocolType;
    d.startable = true;
    d.start.startText = "Starting RIP Protocol Handler\n";
    d.start.startedText = "RIP Protocol Handler Started\n";
    d.start.startEvent = [](EProtocolRoot& root) {
        return EmProto_TableApply::StartEvent<EmProto_eHal::ConfigEventRIP>(EmProto_RootOf<ERIPServer>(&root));
    };
    d.makeRoot = [] { return EmProto_MakeRoot<ERIPServer>(); };
    d.lazyRoot = true;
    d.keepsInterfaceTable = true;
    d.applyTable = [](EProtocolServer& server, EProtocolRoot& root, const EmProto_eHal::EmProto_ETableMessage& message,
                      bool dispatch, const EmProto_EESData&) {
        ERIPServer* rip = EmProto_RootOf<ERIPServer>(&root);
        rip->SetApplyLock(&root.GetLock());
        rip->ApplyCommands(EmProto_TableApply::ReadCommands(kProtocolType, message), dispatch ? &server : nullptr);
        return 0;
    };
    d.makeHandler = [](EPort* port, EmProto_EStatList*) -> EProtocolHandler* {
        return new EmProto_eHal::RIP::ProtocolHandler(port);
    };
    d.portStartStop = EProtocolDescriptor::PortStartStop::kAccepted;
    d.stoppedByStopAll = true;
    return d;
}
