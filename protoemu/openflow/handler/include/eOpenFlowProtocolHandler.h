// OpenFlow::OpenFlowProtocolHandler: OpenFlow on one port. Controllers and
// switches run in the outside daemon "ofd" ("c_ofd" in CPF mode); the
// handler joins the process-wide link to it (127.0.0.1:3623, application
// 24), flushes the port's configuration when it starts, passes the
// daemon's frames for its port to its sender, and on stop leaves the link
// (the last port out restarts the daemon), closes the filter ports its
// interfaces opened and removes its port's device files. The link, start
// and stop, the restart and the sender's slot are the daemon kit's.
//
// Threads: start, stop and the configuration come from the port's protocol
// server one at a time; HandleOvMsg comes on the link's thread. The
// sender's slot lock keeps a frame from meeting a sender being deleted.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "eConfigComponent.h"
#include "eDaemonHandler.h"
#include "eOpenFlowSendRecvThread.h"
#include "eTrace.h"

class EmProto_EMultiComponentId;

namespace OpenFlow {

struct OpenFlowKindRow;

class OpenFlowProtocolHandler;
using OpenFlowHandlerKit = EmProto_DaemonKit::EDaemonHandler<OpenFlowProtocolHandler, OpenFlowSendRecvThread>;

class OpenFlowProtocolHandler : public OpenFlowHandlerKit, public OpenFlowHandlerSide {
public:
    static constexpr const char* kName = "OpenFlow";
    static constexpr int kCpfProtocolId = 16;

    // The start joins the link, makes the sender before the port is
    // registered and flushes the configuration; a refused registration
    // leaves a sender that reaches nobody, and a failed flush is traced:
    // the handler counts as started all the same. The flush traces its own
    // outcome.
    static constexpr EmProto_DaemonKit::HandlerFacts kFacts = EmProto_DaemonKit::RunsRegardless(
        {.protocolName = kName, .threadName = "OpenFlowMultiNicSendRcvThread", .daemonName = "ofd", .daemonPort = 3623,
         .cpfDaemonName = "c_ofd", .cpfProtocolId = kCpfProtocolId, .noCodec = kResultNullPointer,
         .codecBeforeRegister = true},
        "Error Sending Configuration to OvOS OpenFlowD\n", "OpenFlow Protocol Handler Started\n",
        "OpenFlow Protocol Handler Stopped\n");

    explicit OpenFlowProtocolHandler(EPort* port) : OpenFlowHandlerKit(port, nullptr) {}
    // The same port, listeners and channel; stopped, empty, no sender.
    OpenFlowProtocolHandler(const OpenFlowProtocolHandler& other) : OpenFlowHandlerKit(other), OpenFlowHandlerSide() {}
    OpenFlowProtocolHandler& operator=(const OpenFlowProtocolHandler&) = delete;
    // Off the link before its own members go (see Depart).
    ~OpenFlowProtocolHandler() override { Depart(); }

    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                              const EmProto_eHal::EmProto_EClientID& client) override;
    // The daemon's trace level (1 to 8, else 0; true once sent) or the
    // clearing of the port's statistics (false).
    int SetTraceLevel(EEventData& event) override;
    // Filters open per interface instead.
    void SetFiltersStart() override {}
    void SetFiltersStop() override {}
    OpenFlowSendRecvThread* GetSender() const { return m_codec.Get(); }
    // The port's OpenFlow root; null without a port or a protocol server.
    ConfigOpenFlowServer* GetConfigServer() const;
    // 1 without a root or a sender, else the sender's flush.
    int SendInitialConfig();

    // The handler's side of its sender.
    uint8_t GetPortNumber() const override;
    EmProto_ETrace* GetTrace() const override { return OpenFlowHandlerKit::GetTrace(); }
    ConfigOpenFlowServer* GetRoot() const override { return GetConfigServer(); }
    void TraceResult(const char* text, int result, int level) override;
    int SendPortParameters() override;
    void ForwardLearnedInfo(LearnedKind kind, const uint8_t* payload, std::size_t length) override;

    // The object's enable (with its subtree) or disable through the sender,
    // never under a disabled ancestor (8); 1 without a root or a sender.
#define OPENFLOW_APPLY_HOOK(Type) int Apply(const Type& object, bool enabled) override;
    OPENFLOW_WALKED_OBJECTS(OPENFLOW_APPLY_HOOK)
#undef OPENFLOW_APPLY_HOOK
    // An interface's also holds its filter port (open while enabled).
    int ApplyInterface(const ConfigOpenFlowInterface& interface, bool enabled);

    // The hooks of the configuration events: each path's object found by
    // the first finder that resolves it and applied; a failure is traced
    // at level 6 under the kind's labels, and no path stops the others.
    // An added (removed) object that is disabled is left alone.
    void AddConfigObjects(const EmProto_EMultiComponentId& paths);
    void RemoveConfigObjects(const EmProto_EMultiComponentId& paths);
    void EnableConfigObjects(const EmProto_EMultiComponentId& paths, bool enabled);
    // Command type 32 only: each switch port's set link.
    static constexpr int kCommandSetLink = 32;
    void SetSwitchPorts(const EmProto_EMultiComponentId& paths, int commandType);
    int ApplySwitchPortLink(const ConfigOpenFlowSwitchPort& port, int commandType);
    // Types 2 to 7 and 32: 1 (whatever the hooks did), else 0.
    int HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event) override;
    // 8 when an object above this one (up to the root) is disabled.
    int CheckAncestors(const EmProto_eHal::ConfigComponent& object) const;

    // The filter ports the handler holds open: {use count, port number},
    // one per number; and which interface (by its ID path) opened which.
    struct FilterPortUse {
        int32_t uses;
        int32_t port;
        bool operator<(const FilterPortUse& other) const { return port < other.port; }
    };
    const std::set<FilterPortUse>& GetFilterPortUses() const { return filterPortUses; }
    const std::map<std::vector<uint32_t>, int32_t>& GetInterfaceFilterPorts() const { return interfaceFilterPorts; }

private:
    bool Push() override { return SendInitialConfig() == kResultSuccess; }
    // The filter ports its interfaces opened closed, its device files gone.
    void Stopped() override;
    void EachKind(const EmProto_EMultiComponentId& paths,
                  const std::function<void(const OpenFlowKindRow&, EmProto_eHal::ConfigComponent&)>& visit);
    void AddOrRemove(const EmProto_EMultiComponentId& paths, bool add);

    std::set<FilterPortUse> filterPortUses;
    std::map<std::vector<uint32_t>, int32_t> interfaceFilterPorts;
};

}  // namespace OpenFlow
