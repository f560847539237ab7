// STP::ProtocolHandler: the spanning-tree protocols (STP, RSTP, MSTP and
// the per-VLAN variants) on one port. They run in the outside daemon stpd;
// the handler joins the port to the process's one STP link, gives the
// daemon the port's enabled bridges and interfaces at start and one message
// per change afterwards (ov_wire_stp.h), asks it for a bridge's or an
// interface's learned information on a client's behalf and hands the
// answer to that client, passes the trace level on, switches the port's
// STP frame filter, and zeroes the port's three STP statistics at start
// and stop. It reads the configuration tree; the bridge's series flags and
// VLAN cursor are the only members its messages move.
//
// All ports share one link ("STPMultiNicSendRcvThread"), made by the first
// start and deleted by the last stop, which restarts the daemon (the daemon
// kit's). A start whose link cannot connect goes on without it: nothing is
// sent then; so STP starts and stops in its own way.
//
// Threads: start, stop, configuration events and client messages come from
// the port's protocol server; HandleOvMsg comes on the link's thread under
// its handler-map lock, and reads only the frame and the port.
#pragma once

#include <cstdint>
#include <string>

#include "eDaemonHandler.h"
#include "eFilterManager.h"
#include "eSTPDaemonCodec.h"
#include "ov_wire_stp.h"

class EmProto_EMultiComponentId;
class EmProto_EStatList;

namespace STP {

class ConfigBridge;
class ConfigInterface;
class ConfigMultipleSpanningTreeInstances;
class ConfigServer;

class ProtocolHandler;
using STPHandlerKit = EmProto_DaemonKit::EDaemonHandler<ProtocolHandler, EmProto_DaemonKit::NoCodec>;

class ProtocolHandler : public STPHandlerKit {
public:
    static constexpr const char* kProtocolName = "STP";
    static constexpr int kApplicationId = OV_STP_APP;
    // The port's STP statistics: BPDUs sent and received, session flaps.
    static constexpr int32_t kFirstStat = 46;
    static constexpr int32_t kLastStat = 48;
    // Client messages.
    enum ClientMessage : uint32_t { kGetBridgeInfo = 27, kGetInterfaceInfo = 28 };
    // The actions of configuration commands.
    enum Action : int { kEnable = 1, kDisable = 2, kTopologyChange = 3, kUpdate = 4, kCistTopologyChange = 14 };

    static constexpr EmProto_DaemonKit::HandlerFacts kFacts{
        .protocolName = kProtocolName,
        .threadName = "STPMultiNicSendRcvThread",
        .daemonName = "stpd",
        .daemonPort = OV_STP_DAEMON_PORT,
        .filterSwitch = &EFilterManagerBase::EnableSTP,
        .firstStat = kFirstStat,
        .lastStat = kLastStat};

    ProtocolHandler(EPort* port, EmProto_EStatList* statistics) : STPHandlerKit(port, statistics) {}
    ProtocolHandler(const ProtocolHandler& other) = default;
    ProtocolHandler& operator=(const ProtocolHandler&) = delete;
    // Off the link before its own members go (see Depart).
    ~ProtocolHandler() override { Depart(); }

    void Start() override;
    void Stop() override;
    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                              const EmProto_eHal::EmProto_EClientID& client) override;
    int HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event) override;
    int SetTraceLevel(EEventData& event) override;
    void RequestGlobalStats() override {}
    // The bytes of the daemon's message at `offset` (its STP header) that
    // were handled; 0 for another application.
    int HandleOvMsg(int applicationId, const unsigned char* buffer, int offset) override;
    // Kind 0 sets, 1 decrements, 2 increments a statistic of the port's
    // STP list.
    void SetStatValue(uint32_t kind, uint32_t statId, uint32_t value) override;
    // A server-statistics request (sub-type 3) is read and not answered.
    int HandleGetSummary(const EmProto_eHal::EmProto_EProtocolMessage& message,
                         const EmProto_eHal::EmProto_EClientID& client) override;

    bool IsRunning() const { return IsStarted(); }
    ConfigServer* GetServer() const;

    // The actions on every object a command names.
    void HandleComponents(const EmProto_EMultiComponentId& ids, int action);
    void EnableComponents(const EmProto_EMultiComponentId& ids) { HandleComponents(ids, kEnable); }
    void DisableComponents(const EmProto_EMultiComponentId& ids) { HandleComponents(ids, kDisable); }
    void TopologyChange(const EmProto_EMultiComponentId& ids) { HandleComponents(ids, kTopologyChange); }
    void CISTTopologyChange(const EmProto_EMultiComponentId& ids) { HandleComponents(ids, kCistTopologyChange); }
    void UpdateComponents(const EmProto_EMultiComponentId& ids) { HandleComponents(ids, kUpdate); }

    // The whole enabled configuration, bridge by bridge.
    void SendAllBridges();
    void SendBridgeWithInterfaces(ConfigBridge& bridge);
    void SendBridge(ConfigBridge& bridge, int subType) { Wire().SendBridge(bridge, subType); }
    void SendInterface(const ConfigInterface& iface, int subType);

protected:
    // The enabled bridges, with nothing sent while there is no link.
    bool Push() override;

private:
    // The codec on the current link, the channel and the port.
    DaemonCodec Wire() const;
    void SendCurrentTraceLevel();
    EmProto_EStatList* PortStatistics();
    uint8_t PortIndex() const;
    void TraceLine(int level, const std::string& text);
    void Forward(const unsigned char* payload, std::size_t length, const EmProto_eHal::EmProto_EClientID& client);
};

}  // namespace STP
