// The OpenFlow chunk the host stand-in writes, and the client commands it
// sends the handler: the root switched on or off with a controller device
// (one interface on the port's interface vE, one session with a flow range
// and a group) and a switch device (one interface on vE, one switch with
// two ports), every object enabled, and the interface table holding vE. The handler configures
// the outside daemon "ofd" (protoemu-ofd plays it): flow-stats asks a
// session's flow statistics, answered to the client; flow-add fires a flow
// range's add trigger.
#include <list>
#include <string>
#include <vector>

#include "eHostChunkOptions.h"
#include "eHostProtocols.h"
#include "eInterfaceTable.h"
#include "eOpenFlowDevice.h"
#include "eOpenFlowFlowStatTrigger.h"
#include "eOpenFlowFlowgridMatch.h"
#include "eOpenFlowGroup.h"
#include "eOpenFlowInterface.h"
#include "eOpenFlowProtocolHandler.h"
#include "eOpenFlowServer.h"
#include "eOpenFlowSession.h"
#include "eOpenFlowSwitch.h"
#include "eOpenFlowSwitchPort.h"
#include "eOpenFlowTriggerAttributes.h"

namespace EmProto_SimHost {

namespace openflowchunk {

using namespace OpenFlow;

// The client commands' numbers and subtypes.
constexpr uint32_t kFlowStatsRequest = 104;
constexpr uint32_t kFlowAddTrigger = 117;
constexpr uint32_t kRequest = 4;
constexpr uint32_t kTrigger = 5;

// The port interface both devices' interfaces stand on: an OpenFlow
// interface on none has nothing to run on.
constexpr const char* kSystemInterface = "vE";

ConfigOpenFlowInterface OnItem(uint32_t item)
{
    ConfigOpenFlowInterface interface;
    interface.SetEnabled(true);
    interface.SetInterfaceId(item);
    return interface;
}

ConfigOpenFlowServer DemonstrationTree(bool on, uint32_t item)
{
    ConfigOpenFlowServer server;
    server.SetEnabled(on);
    ConfigOpenFlowDevice device;
    device.SetEnabled(true);
    ConfigOpenFlowDevice& controller = *server.GetDevices().GetByID(server.AddDevice(device));
    ConfigOpenFlowInterface& ci = *controller.GetInterfaces().GetByID(controller.AddInterface(OnItem(item)));
    ConfigOpenFlowSession s;
    s.SetEnabled(true);
    ConfigOpenFlowSession& session = *ci.GetSessions().GetByID(ci.AddSession(s));
    ConfigOpenFlowFlowgridMatch range;
    range.SetEnabled(true);
    session.AddFlowRange(range);
    ConfigOpenFlowGroup group;
    group.SetEnabled(true);
    session.AddGroup(group);

    device.SetRole(ConfigOpenFlowDevice::kSwitchRole);
    ConfigOpenFlowDevice& switchSide = *server.GetDevices().GetByID(server.AddDevice(device));
    ConfigOpenFlowInterface& si = *switchSide.GetInterfaces().GetByID(switchSide.AddInterface(OnItem(item)));
    // A switch-side interface may come with its switch.
    if (si.GetSwitches().GetCount() == 0) si.AddSwitch(ConfigOpenFlowSwitch());
    ConfigOpenFlowSwitch& sw = *si.GetSwitches().GetItem(si.GetSwitches().Begin());
    sw.SetEnabled(true);
    for (int i = 0; i < 2; ++i) {
        ConfigOpenFlowSwitchPort port;
        port.SetEnabled(true);
        sw.AddPort(port);
    }
    return server;
}

// The interface's flow statistics: the default selection (every flow of
// every table) of session 1.
Bytes FlowStatsRequest(const std::string& protocol, const EmProto_EComponentId& interface)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    ar << interface << EFlowStatTriggerAttribute() << std::list<SessionTriggerItem>{SessionTriggerItem(1, 0, 0, 0, 0)};
    EmProto_EBlob data;
    ar.GetBlob(data);
    return ProtocolMessage(kFlowStatsRequest, kRequest, protocol, data);
}

Bytes FlowAddTrigger(const std::string& protocol, const EmProto_EComponentId& range)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    ar << std::list<EmProto_EComponentId>{range};
    EmProto_EBlob data;
    ar.GetBlob(data);
    return ProtocolMessage(kFlowAddTrigger, kTrigger, protocol, data);
}

}  // namespace openflowchunk

std::vector<EHostProtocol> OpenFlowHostProtocol()
{
    EHostProtocol p;
    p.name = OpenFlow::ConfigOpenFlowServer::GetTableName();
    p.makeChunk = [name = p.name](bool on, const Words& words, Bytes& chunk) -> std::string {
        if (!words.empty()) return words.front() + " is no option of " + name;
        EmProto_EInterfaceTable interfaces;
        const uint32_t item = SystemInterfaceId(interfaces, openflowchunk::kSystemInterface);
        chunk = RootChunk(name, openflowchunk::DemonstrationTree(on, item));
        const Bytes table = RootChunk(EmProto_EInterfaceTable::GetTableName().GetName(), interfaces);
        chunk.insert(chunk.end(), table.begin(), table.end());
        return "";
    };
    p.defaultChunk = [name = p.name](bool on) { return DefaultRootChunk<OpenFlow::ConfigOpenFlowServer>(name, on); };
    p.optionsHelp = [] {
        return std::string(
            "\n  OpenFlow (--make-chunk OpenFlow on|off FILE): no options; a controller device (101.1)\n"
            "    with an interface on the port's interface vE (written into FILE) and a session with\n"
            "    a flow range and a group, and a switch device (101.2) on vE with one switch of two\n"
            "    ports\n");
    };
    p.daemon = OpenFlow::OpenFlowProtocolHandler::kDaemonName;
    p.commands = {
        PathCommand("flow-stats",
                    "    flow-stats PATH     the flow statistics of session 1 of the OpenFlow interface at\n"
                    "                        PATH (command 104), answered to the client (subtype 49)\n",
                    [](const EHostCommandContext& context, const EmProto_EComponentId& path,
                       std::vector<EHostStep>& steps) {
                        steps.push_back(MessageStep("flow-stats " + path.ToString(),
                                                    openflowchunk::FlowStatsRequest(context.protocol, path)));
                    }),
        PathCommand("flow-add",
                    "    flow-add PATH       the add trigger of the OpenFlow flow range at PATH (command 117)\n",
                    [](const EHostCommandContext& context, const EmProto_EComponentId& path,
                       std::vector<EHostStep>& steps) {
                        steps.push_back(MessageStep("flow-add " + path.ToString(),
                                                    openflowchunk::FlowAddTrigger(context.protocol, path)));
                    }),
    };
    return {p};
}

}  // namespace EmProto_SimHost
