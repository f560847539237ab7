#include "eAVBProtocol.h"

#include "eAVBProtocolHandler.h"
#include "eAVBServer.h"
#include "eEventDataFamily.h"
#include "eProtocolRoot.h"

EProtocolDescriptor EAVBProtocolDescriptor()
{
    EProtocolDescriptor d;
    d.name = EAVBServer::TableName();
    d.packages.loadCpf = EAVBProtocolHandler::kDaemonName;
    d.packages.remove = "avbd";
    d.packages.removeCpf = EAVBProtocolHandler::kDaemonName;
    d.startable = true;
    d.start.startText = "Starting AVB Protocol Handler\n";
    d.start.mode = EProtocolStartRule::Mode::kCpfOnly;
    d.makeRoot = [] { return EmProto_MakeRoot<EAVBServer>(); };
    d.makeEvent = [](uint32_t argument, int kind) -> std::unique_ptr<EEventData> {
        return std::make_unique<EEventDataAVB>(argument, kind);
    };
    d.makeHandler = [](EPort* port, EmProto_EStatList*) -> EProtocolHandler* { return new EAVBProtocolHandler(port); };
    d.portStartStop = EProtocolDescriptor::PortStartStop::kUnknown;
    d.stoppedByStopAll = false;
    return d;
}
