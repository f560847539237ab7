// ERIPngProtocolHandler: RIPng (RFC 2080) on one port. RIPng runs in the
// outside daemon ripngd; the handler gives the daemon the port's RIPng
// configuration when it starts, one message per changed router, interface
// or route range afterwards, and the port's trace level, and passes the
// daemon's frames for the port to its message handler. UDP port 521 is in
// the port's packet filter while it runs.
//
// All ports share one link to the daemon (ERIPngMultiNicSendRcvThread),
// made by the first start and deleted by the last stop; the last port to
// leave restarts the daemon through its scripts, under the link's lock, so
// the next start meets a fresh one.
//
// Threads: start, stop, configuration and trace-level events come from the
// port's protocol server one at a time; HandleOvMsg comes on the link's
// thread, under its handler-map lock. The message-handler pointer is the
// only field both reach: its lock guards its replacement against the link
// thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "eComponentId.h"
#include "eDaemonHandlerKit.h"
#include "eProtocolHandler.h"
#include "eRIPngMessageHandler.h"

class EFilterManagerBase;
class EOvOSMultiNicSendRecvThread;
class ERIPngServer;

class ERIPngProtocolHandler : public EProtocolHandler {
public:
    static constexpr const char* kDaemonName = "ripngd";
    static constexpr const char* kDaemonHost = "127.0.0.1";
    static constexpr int kDaemonPort = 3603;
    static constexpr const char* kThreadName = "ERIPngMultiNicSendRcvThread";
    static constexpr uint16_t kUdpPort = 521;  // RFC 2080 section 2.5

    explicit ERIPngProtocolHandler(EPort* port);
    ERIPngProtocolHandler(const ERIPngProtocolHandler&) = delete;
    ERIPngProtocolHandler& operator=(const ERIPngProtocolHandler&) = delete;
    ~ERIPngProtocolHandler() override;

    // RIPng receives no packets in the library.
    bool AcceptsPacket(const EmProto_EPacket&) override { return false; }
    void Dispatch(const EmProto_EPacket&) override {}
    EProtocolHandler* Clone() const override;
    // Joins the link and sends the whole configuration; when either fails
    // the handler leaves the link again and stays stopped.
    void Start() override;
    void Stop() override;
    bool MatchesProtocolName(const std::string& name) const override;
    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage&,
                              const EmProto_eHal::EmProto_EClientID&) override
    {
        return false;
    }
    // Types 2 to 7 (true); any other type is not handled (false).
    int HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event) override;
    int SetTraceLevel(EEventData& event) override;
    std::string GetProtocolName() const override { return "RIPNG"; }
    void SetFiltersStart() override;
    void SetFiltersStop() override;
    EmProto_eHal::OvOSDaemonLink* GetSendRecvThread() override;
    int HandleOvMsg(int applicationId, const unsigned char* buffer, int offset) override;
    void SetStatValue(uint32_t, uint32_t, uint32_t) override {}

    // The port's RIPng configuration; null without a port or root.
    ERIPngServer* GetServer() const;
    bool IsStarted() const { return m_started; }
    ERIPngMessageHandler* GetMessageHandler() const { return m_messages.Get(); }

    // Open, flush, every router, start; true when all went out.
    bool SendConfigToDaemon(ERIPngServer& server);
    void ApplyComponentChange(const EmProto_EMultiComponentId& ids, int action);
    void ApplyEnableChange(const EmProto_EMultiComponentId& ids, bool enable);

    static void AddPortFilter(EFilterManagerBase* filters);
    static void RemovePortFilter(EFilterManagerBase* filters);

    // The process-wide link (null when no port runs RIPng).
    static EOvOSMultiNicSendRecvThread* CurrentSendRecvThread();
    // Where the link connects: the daemon's setting (EDaemonAddress, filed
    // as "ripngd"), 127.0.0.1:3603 unless moved.
    static void SetDaemonAddress(const std::string& host, int port);

private:
    // Registers the port on the link (made when there is none); null, the
    // port gone again, when the link cannot start.
    EOvOSMultiNicSendRecvThread* GetSendRecvThreadInstance();
    void DestroySendRecvThreadInstance();
    void SendInterfaceChange(ERIPngServer& server, const EmProto_EComponentId& path, const ERIPngInterface& iface,
                             int action);
    void SendRouteRangeChange(ERIPngServer& server, const EmProto_EComponentId& path, const ERIPngRouteRange& range,
                              int action);
    void TraceText(int level, const char* text);

    EmProto_DaemonKit::ECodecSlot<ERIPngMessageHandler> m_messages;  // made at Start, freed at Stop
    bool m_started = false;
};
