// ERIPngProtocolHandler: RIPng (RFC 2080) on one port. RIPng runs in the
// outside daemon ripngd; the handler gives the daemon the port's RIPng
// configuration when it starts, one message per changed router, interface
// or route range afterwards, and the port's trace level, and passes the
// daemon's frames for the port to its message handler. UDP port 521 is in
// the port's packet filter while it runs.
//
// The link shared by all ports (ERIPngMultiNicSendRcvThread), start and
// stop and the daemon's restart by the last stop are the daemon kit's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "eComponentId.h"
#include "eDaemonHandler.h"
#include "eRIPngMessageHandler.h"
#include "eTrace.h"

class EFilterManagerBase;
class ERIPngServer;
class ERIPngProtocolHandler;
using ERIPngHandlerKit = EmProto_DaemonKit::EDaemonHandler<ERIPngProtocolHandler, ERIPngMessageHandler>;

class ERIPngProtocolHandler : public ERIPngHandlerKit {
public:
    // Off the link before its own members go (see Depart).
    ~ERIPngProtocolHandler() override { Depart(); }
    static constexpr uint16_t kUdpPort = 521;  // RFC 2080 section 2.5

    static constexpr EmProto_DaemonKit::HandlerFacts kFacts{
        .protocolName = "RIPNG",
        .threadName = "ERIPngMultiNicSendRcvThread",
        .daemonName = "ripngd",
        .daemonPort = 3603,
        .filter = EmProto_DaemonKit::PortFilter::kUdpPort,
        .filterValue = kUdpPort,
        .noCodec = 0,
        .linkFailure = {{kTraceCritical, "Error Sending Configuration to OvOS\n"}},
        .pushFailure = {{kTraceCritical, "Error Sending Configuration to OvOS\n"}},
        .started = {{kTraceAnnounce, "Configurations Sent to OvOS, RIPng Protocol Handler Started\n"}},
        .stopped = {kTraceAnnounce, "RIPng Protocol Handler Stopped\n"}};

    explicit ERIPngProtocolHandler(EPort* port) : ERIPngHandlerKit(port, nullptr) {}
    ERIPngProtocolHandler(const ERIPngProtocolHandler& other) = default;

    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage&,
                              const EmProto_eHal::EmProto_EClientID&) override
    {
        return false;
    }
    // Types 2 to 7 (true); any other type is not handled (false).
    int HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event) override;
    int SetTraceLevel(EEventData& event) override;
    int HandleOvMsg(int applicationId, const unsigned char* buffer, int offset) override;
    void SetStatValue(uint32_t, uint32_t, uint32_t) override {}

    // The port's RIPng configuration; null without a port or root.
    ERIPngServer* GetServer() const;
    ERIPngMessageHandler* GetMessageHandler() const { return m_codec.Get(); }

    // Open, flush, every router, start; true when all went out.
    bool SendConfigToDaemon(ERIPngServer& server);
    void ApplyComponentChange(const EmProto_EMultiComponentId& ids, int action);
    void ApplyEnableChange(const EmProto_EMultiComponentId& ids, bool enable);

    static void AddPortFilter(EFilterManagerBase* filters) { ApplyFilter(kFacts, filters, true); }
    static void RemovePortFilter(EFilterManagerBase* filters) { ApplyFilter(kFacts, filters, false); }

protected:
    bool ReadyToStart() override { return GetServer() != nullptr; }
    bool Push() override { return SendConfigToDaemon(*GetServer()); }

private:
    void SendInterfaceChange(ERIPngServer& server, const EmProto_EComponentId& path, const ERIPngInterface& iface,
                             int action);
    void SendRouteRangeChange(ERIPngServer& server, const EmProto_EComponentId& path, const ERIPngRouteRange& range,
                              int action);
    // The router above `path`; a missing one is traced as a failed change of
    // the action to an object of `kind`.
    const ERIPngRouter* OwnerOf(ERIPngServer& server, const EmProto_EComponentId& path, int action, const char* kind);
};
