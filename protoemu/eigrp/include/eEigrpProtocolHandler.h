// EIGRP::EIGRPProtocolHandler: EIGRP on one port. The protocol runs in the
// outside daemon eigrpd; the handler binds the port to the process-wide
// link to it (127.0.0.1:3614, application 15), pushes the port's
// configuration when it starts, forwards every later change and two client
// requests, passes trace levels and statistics clears on, takes the
// daemon's statistics and learned routes, and has the port's filter pass
// IP protocol 88 while it runs.
//
// Process-wide: one link for all ports, made by the first start and
// deleted by the last stop, which restarts the daemon, under the link's
// lock. Per port: start, stop, events, client and trace messages come from
// the protocol server one at a time; HandleOvMsg and SetStatValue come on
// the link's thread. The adapter slot's lock guards the adapter against
// them: it is made at start and freed at stop, so no call after the last
// stop reaches a deleted link.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "eComponentId.h"
#include "eDaemonHandlerKit.h"
#include "eEigrpOvOSSendRecvThread.h"
#include "eProtocolHandler.h"

class EFilterManagerBase;
class EOvOSMultiNicSendRecvThread;
class EmProto_EStatList;
namespace EmProto_eHal {
class ConfigComponent;
}

namespace EIGRP {

class ConfigEigrpServer;

class EIGRPProtocolHandler : public EProtocolHandler {
public:
    static constexpr const char* kDaemonName = "eigrpd";
    static constexpr int kDaemonPort = 3614;
    static constexpr const char* kThreadName = "EIGRPMultiNicSendRcvThread";
    static constexpr uint8_t kIpProtocol = 88;
    static constexpr int32_t kStatRoutersConfigured = 49;
    static constexpr int32_t kStatNeighborDeleted = 52;
    // Client requests (sub-type 4) and the answer of learned routes.
    static constexpr uint32_t kClientSubType = 4;
    static constexpr uint32_t kRouteLearnedRequest = 33;
    static constexpr uint32_t kEnableRequest = 57;
    static constexpr uint32_t kLearnedType = 5;
    static constexpr uint32_t kLearnedSubType = 12;

    EIGRPProtocolHandler(EPort* port, EmProto_EStatList* stats);
    ~EIGRPProtocolHandler() override;
    EIGRPProtocolHandler& operator=(const EIGRPProtocolHandler&) = delete;

    bool AcceptsPacket(const EmProto_EPacket&) override { return false; }
    // EIGRP receives no packets in the library.
    void Dispatch(const EmProto_EPacket&) override {}
    // The same port, listeners, channel and statistics list; not started.
    EProtocolHandler* Clone() const override;
    // Joins the link and flushes the configuration; when either fails the
    // handler leaves the link again and stays stopped.
    void Start() override;
    void Stop() override;
    bool MatchesProtocolName(const std::string& name) const override { return name == "EIGRP"; }
    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                              const EmProto_eHal::EmProto_EClientID& client) override;
    int HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event) override;
    int SetTraceLevel(EEventData& event) override;
    std::string GetProtocolName() const override { return "EIGRP"; }
    void SetFiltersStart() override;
    void SetFiltersStop() override;
    EmProto_eHal::OvOSDaemonLink* GetSendRecvThread() override;
    int HandleOvMsg(int applicationId, const unsigned char* buffer, int offset) override;
    void SetStatValue(uint32_t kind, uint32_t statId, uint32_t value) override;
    // Lets a later Start run again without a Stop.
    virtual void ClearStarted() { m_started = false; }

    ConfigEigrpServer* GetServer() const;
    EmProto_EStatList* GetStatList() const { return m_stats; }
    bool IsStarted() const { return m_started; }
    EIGRPOvOSSendRecvThread* GetAdapter() const { return m_adapter.Get(); }

    // The per-object daemon operations; 8 under a disabled router.
    int SetRouterState(const ConfigEigrpRouter& router, bool enable);
    int SetInterfaceState(const ConfigEigrpInterface& iface, bool enable);
    int SetRouteRangeState(const ConfigEigrpRouteRange& range, bool enable);
    // Only for an enabled object (else 0, nothing sent); a failure is
    // traced under the operation's name. The interface and route range
    // forms give 0 for 8.
    int EnableRouter(const ConfigEigrpRouter& router);
    int DisableRouter(const ConfigEigrpRouter& router);
    int EnableInterface(const ConfigEigrpInterface& iface);
    int DisableInterface(const ConfigEigrpInterface& iface);
    int EnableRouteRange(const ConfigEigrpRouteRange& range);
    int DisableRouteRange(const ConfigEigrpRouteRange& range);
    // A route-learned reply: the client record, then the routes, which go
    // to that client as they are. A reply shorter than the record names
    // nobody and is dropped (2).
    int SendLearnedToClient(const uint8_t* payload, std::size_t length);

    void TraceReturnCode(const std::string& label, int code, int level);
    void TraceReturnText(const std::string& label, int code, const std::string& text, int level);
    void TraceObjectResult(const EmProto_eHal::ConfigComponent& object, const std::string& label, int code,
                           int level);

    static void EigrpFilterStart(EFilterManagerBase* filters);
    static void EigrpFilterStop(EFilterManagerBase* filters);
    // The process-wide link (null while no port runs EIGRP).
    static EOvOSMultiNicSendRecvThread* CurrentSendRecvThread();
    // Where the link connects: the daemon's setting (EDaemonAddress, filed
    // as "eigrpd"), 127.0.0.1:3614 unless moved.
    static void SetDaemonAddress(const std::string& host, int port);

private:
    EIGRPProtocolHandler(const EIGRPProtocolHandler& other);
    EOvOSMultiNicSendRecvThread* GetSendRecvThreadInstance();
    void DestroySendRecvThreadInstance();
    void ResetStatistics();
    // The object a full path names: a router, else an interface, else a
    // route range; with the operation of its kind.
    int ApplyState(const EmProto_EComponentId& path, bool enable);
    int ApplyAddOrRemove(const EmProto_EComponentId& path, bool add);
    // 8 when the router at the path's second id exists and is disabled.
    int CheckRouter(const EmProto_eHal::ConfigComponent& object) const;
    bool ProcessRouteLearnedRequest(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                    const EmProto_eHal::EmProto_EClientID& client);
    bool ProcessEnableRequest(const EmProto_eHal::EmProto_EProtocolMessage& message);

    EmProto_DaemonKit::ECodecSlot<EIGRPOvOSSendRecvThread> m_adapter;  // made at Start, freed at Stop
    bool m_started = false;
    EmProto_EStatList* m_stats;  // not owned; may be null
};

}  // namespace EIGRP
