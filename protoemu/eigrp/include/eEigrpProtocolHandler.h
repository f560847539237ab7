// EIGRP::EIGRPProtocolHandler: EIGRP on one port. The protocol runs in the
// outside daemon eigrpd; the handler binds the port to the process-wide
// link to it (127.0.0.1:3614, application 15), pushes the port's
// configuration when it starts, forwards every later change and two client
// requests, passes trace levels and statistics clears on, takes the
// daemon's statistics and learned routes, and has the port's filter pass
// IP protocol 88 while it runs.
//
// The link, start and stop, the filter, the statistics zeroed and the
// link's frames are the daemon kit's; the handler keeps what is EIGRP's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "eComponentId.h"
#include "eDaemonHandler.h"
#include "eDaemonObjectSwitch.h"
#include "eDaemonStartLines.h"
#include "eEigrpOvOSSendRecvThread.h"
#include "eTrace.h"

class EFilterManagerBase;
class EmProto_EStatList;
namespace EmProto_eHal {
class ConfigComponent;
}

namespace EIGRP {

class ConfigEigrpServer;
class EIGRPProtocolHandler;
using EIGRPHandlerKit = EmProto_DaemonKit::EDaemonHandler<EIGRPProtocolHandler, EIGRPOvOSSendRecvThread>;

class EIGRPProtocolHandler : public EIGRPHandlerKit {
public:
    // Off the link before its own members go (see Depart).
    ~EIGRPProtocolHandler() override { Depart(); }
    static constexpr uint8_t kIpProtocol = 88;
    static constexpr int32_t kStatRoutersConfigured = 49;
    static constexpr int32_t kStatNeighborDeleted = 52;
    // Client requests (sub-type 4) and the answer of learned routes.
    static constexpr uint32_t kRouteLearnedRequest = 33;
    static constexpr uint32_t kEnableRequest = 57;
    static constexpr uint32_t kLearnedSubType = 12;
    static constexpr EmProto_DaemonKit::HandlerFacts kFacts = EmProto_DaemonKit::WholePushLines<"EIGRP", "EIGRPD">(
        {"EIGRP", "EIGRPMultiNicSendRcvThread", "eigrpd", 3614, nullptr, 1, kStatRoutersConfigured, kStatNeighborDeleted,
         EIGRPOvOSMessageHandler::kNullPointer},
        kIpProtocol);

    EIGRPProtocolHandler(EPort* port, EmProto_EStatList* stats) : EIGRPHandlerKit(port, stats) {}
    EIGRPProtocolHandler(const EIGRPProtocolHandler& other) = default;

    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                              const EmProto_eHal::EmProto_EClientID& client) override;
    int HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event) override;
    int SetTraceLevel(EEventData& event) override;

    ConfigEigrpServer* GetServer() const;

    // The per-object daemon operations; 8 under a disabled router.
    // (router, interface, route range; an interface is enabled with a name
    // only, 1 without).
    template <class Item>
    int SetObjectState(const Item& item, bool enable);
    // Configuration events and a client's enable as object operations.
    using Switch = EmProto_DaemonKit::ObjectSwitch<EIGRPProtocolHandler, ConfigEigrpServer>;
    static const Switch& Objects();
    // A route-learned reply: the client record, then the routes, which go
    // to that client as they are. A reply shorter than the record names
    // nobody and is dropped (2).
    int SendLearnedToClient(const uint8_t* payload, std::size_t length);

    void TraceReturnCode(const std::string& label, int code, int level);

    static void EigrpFilterStart(EFilterManagerBase* filters) { ApplyFilter(kFacts, filters, true); }
    static void EigrpFilterStop(EFilterManagerBase* filters) { ApplyFilter(kFacts, filters, false); }

protected:
    // The port's configuration, flushed down whole.
    bool Push() override;

private:
    // 8 when the router at the path's second id exists and is disabled.
    int CheckRouter(const EmProto_eHal::ConfigComponent& object) const;
};

}  // namespace EIGRP
