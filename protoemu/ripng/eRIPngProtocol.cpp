// The RIPng descriptor: the daemon-backed protocol of "ripngd", started
// once enabled, with no global statistics and no start-up event (the
// handler sends the whole configuration itself when it starts). Its
// handler hears of a remove before the objects go and of every other
// command once it changed the tree.
#include "eRIPngProtocol.h"

#include "eEventDataFamily.h"
#include "eProtocolTableApply.h"
#include "eRIPngProtocolHandler.h"

namespace {

constexpr int kRipngProtocolType = 11;

}  // namespace

EProtocolDescriptor ERIPngProtocolDescriptor()
{
    EProtocolDescriptor d;
    d.name = ERIPngServer::TableName().GetName();
    d.protocolType = kRipngProtocolType;
    d.packages.load = ERIPngProtocolHandler::kDaemonName;
    d.packages.loadCpf = ERIPngProtocolHandler::kDaemonName;
    d.packages.remove = ERIPngProtocolHandler::kDaemonName;
    d.packages.removeCpf = ERIPngProtocolHandler::kDaemonName;
    d.startable = true;
    d.start.startText = "Starting RIPng Protocol Handler\n";
    d.start.disabledText = "RIPng Protocol Handler not started because it's not enabled\n";
    d.makeRoot = [] { return EmProto_MakeRoot<ERIPngServer>(); };
    d.keepsInterfaceTable = true;
    d.applyTable = [](EProtocolServer& server, EProtocolRoot& root, const EmProto_eHal::EmProto_ETableMessage& message,
                      bool dispatch, const EmProto_EESData&) {
        EmProto_RootOf<ERIPngServer>(&root)->ApplyCommands(
            EmProto_TableApply::ReadCommands(kRipngProtocolType, message), dispatch ? &server : nullptr);
        return 0;
    };
    d.makeHandler = [](EPort* port, EmProto_EStatList*) -> EProtocolHandler* {
        return new ERIPngProtocolHandler(port);
    };
    d.portStartStop = EProtocolDescriptor::PortStartStop::kAccepted;
    d.stoppedByStopAll = true;
    d.makeEvent = [](uint32_t argument, int kind) -> std::unique_ptr<EEventData> {
        return std::make_unique<EEventDataRIPng>(argument, kind);
    };
    return d;
}
