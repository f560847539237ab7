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
// start and deleted by the last stop, which restarts the daemon. A start
// whose link cannot connect goes on without it: nothing is sent then.
//
// Threads: start, stop, configuration events and client messages come from
// the port's protocol server; HandleOvMsg comes on the link's thread under
// its handler-map lock, and reads only the frame and the port.
#pragma once

#include <cstdint>
#include <string>

#include "eProtocolHandler.h"
#include "ov_wire_stp.h"

class EOvOSMultiNicSendRecvThread;
class EmProto_EBlob;
class EmProto_EMultiComponentId;
class EmProto_EStatList;

namespace STP {

class ConfigBridge;
class ConfigInterface;
class ConfigMultipleSpanningTreeInstances;
class ConfigServer;

class ProtocolHandler : public EProtocolHandler {
public:
    static constexpr const char* kProtocolName = "STP";
    static constexpr const char* kDaemonName = "stpd";
    static constexpr const char* kDaemonHost = "127.0.0.1";
    static constexpr int kDaemonPort = OV_STP_DAEMON_PORT;
    static constexpr const char* kThreadName = "STPMultiNicSendRcvThread";
    static constexpr int kApplicationId = OV_STP_APP;
    // The port's STP statistics: BPDUs sent and received, session flaps.
    static constexpr int32_t kFirstStat = 46;
    static constexpr int32_t kLastStat = 48;
    // Client messages.
    enum ClientMessage : uint32_t { kGetBridgeInfo = 27, kGetInterfaceInfo = 28 };
    // The actions of configuration commands.
    enum Action : int { kEnable = 1, kDisable = 2, kTopologyChange = 3, kUpdate = 4, kCistTopologyChange = 14 };

    ProtocolHandler(EPort* port, EmProto_EStatList* statistics);
    ProtocolHandler(const ProtocolHandler& other);
    ProtocolHandler& operator=(const ProtocolHandler&) = delete;
    ~ProtocolHandler() override;

    bool AcceptsPacket(const EmProto_EPacket&) override { return false; }
    void Dispatch(const EmProto_EPacket&) override {}
    EProtocolHandler* Clone() const override { return new ProtocolHandler(*this); }
    void Start() override;
    void Stop() override;
    bool MatchesProtocolName(const std::string& name) const override { return name == kProtocolName; }
    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                              const EmProto_eHal::EmProto_EClientID& client) override;
    int HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event) override;
    int SetTraceLevel(EEventData& event) override;
    std::string GetProtocolName() const override { return kProtocolName; }
    void SetFiltersStart() override;
    void SetFiltersStop() override;
    EmProto_eHal::OvOSDaemonLink* GetSendRecvThread() override;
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

    bool IsRunning() const { return m_running; }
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
    void SendBridge(ConfigBridge& bridge, int subType);
    void SendInterface(const ConfigInterface& iface, int subType);
    void SendMstiUpdate(const ConfigMultipleSpanningTreeInstances& msti, int subType);

    // The process's link; null while no port runs STP.
    static EOvOSMultiNicSendRecvThread* CurrentSendRecvThread();
    // Where the link connects: the daemon's setting (filed as "stpd"),
    // 127.0.0.1:3613 unless moved.
    static void SetDaemonAddress(const std::string& host, int port);
    static void ResetDaemonAddress();

private:
    EOvOSMultiNicSendRecvThread* GetSendRecvThreadInstance();
    void DestroySendRecvThreadInstance();
    void SendMessage(const EmProto_EBlob& message);
    void SendVlanSeries(ConfigBridge& bridge, int subType);
    void SendCurrentTraceLevel();
    void ZeroStatistics(EmProto_EStatList* list);
    EmProto_EStatList* PortStatistics();
    uint8_t PortIndex() const;
    void TraceLine(int level, const std::string& text);
    void TraceDump(const std::string& text);
    void Forward(const unsigned char* payload, std::size_t length, const EmProto_eHal::EmProto_EClientID& client);

    bool m_running = false;
    EmProto_EStatList* m_statistics = nullptr;  // given at construction; not owned
};

}  // namespace STP
