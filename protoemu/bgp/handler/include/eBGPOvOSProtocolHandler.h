// EBGP::OvOSProtocolHandler: BGP on one port. BGP runs in the outside
// daemon bgpd ("c_bgpd" on a CPF port); the handler clears what the daemon
// holds for the port, gives it the port parameters and starts it, sets
// its trace level, and passes its frames for the port on. TCP port 179 is
// in the port's packet filter while it runs.
//
// All ports share one link to the daemon (eBGPOvOSMultiNicSendRecvThread,
// "BGPMultiNicSendRcvThread"), made by the first start and deleted by the
// last stop; the last port to leave restarts the daemon through its
// scripts, under the link's lock, so the next start meets a fresh one.
//
// Threads: start, stop, configuration and trace-level events come from the
// port's protocol server one at a time; HandleOvMsg comes on the link's
// thread, under its handler-map lock.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "eBlob.h"
#include "eOvOSMultiNicSendRecvThread.h"
#include "eProtocolHandler.h"

class EBGPServer;
class EFilterManagerBase;
class EmProto_EStatList;
namespace EmProto_eHal {
class ConfigEventBGP;
}

// The BGP form of the process-wide link: it names the state values the
// daemon reports.
class eBGPOvOSMultiNicSendRecvThread : public EOvOSMultiNicSendRecvThread {
public:
    // "bgpFsmState" for any kind but 0, which has no name.
    const char* GetStatName(int selector) override;
};

namespace EBGP {

class OvOSProtocolHandler : public EProtocolHandler {
public:
    static constexpr const char* kDaemonName = "bgpd";
    static constexpr const char* kCpfDaemonName = "c_bgpd";
    static constexpr const char* kDaemonHost = "127.0.0.1";
    static constexpr int kDaemonPort = 3605;
    static constexpr const char* kThreadName = "BGPMultiNicSendRcvThread";
    static constexpr uint16_t kTcpPort = 179;  // RFC 4271 section 8.2.1
    // The port-wide statistics Start and Stop reset.
    static constexpr int32_t kResetStats[] = {18, 19, 20};

    OvOSProtocolHandler(EPort* port, EmProto_EStatList* stats);
    OvOSProtocolHandler(const OvOSProtocolHandler&) = delete;
    OvOSProtocolHandler& operator=(const OvOSProtocolHandler&) = delete;
    ~OvOSProtocolHandler() override;

    // BGP packets never pass through the library.
    bool AcceptsPacket(const EmProto_EPacket&) override { return false; }
    void Dispatch(const EmProto_EPacket&) override {}
    EProtocolHandler* Clone() const override;
    // Joins the link, then trace level, clear, port parameters, start and
    // the filters; when the link cannot be joined the handler stays stopped.
    void Start() override;
    void Stop() override;
    bool MatchesProtocolName(const std::string& name) const override;
    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage&,
                              const EmProto_eHal::EmProto_EClientID&) override
    {
        return false;
    }
    int SetTraceLevel(EEventData& event) override;
    std::string GetProtocolName() const override { return "BGP"; }
    void SetFiltersStart() override;
    void SetFiltersStop() override;
    EmProto_eHal::OvOSDaemonLink* GetSendRecvThread() override;
    void RequestGlobalStats() override;
    int HandleOvMsg(int applicationId, const unsigned char* buffer, int offset) override;
    void SetStatValue(uint32_t, uint32_t, uint32_t) override {}

    // The port's BGP configuration; null without a port, server or root.
    EBGPServer* GetBGPServer() const;
    bool IsStarted() const { return m_started; }
    bool IsStopped() const { return m_stopped; }
    bool IsWaitingForInterfaces() const { return m_waitingForInterfaces; }
    EmProto_EStatList* GetStatList() const { return m_statList; }

    // The send step of every message: the port's number in header byte 1,
    // then the first `size` bytes to the link. False without a link or when
    // the link refused it.
    bool SendMessage(EmProto_EBlob& message);
    // Traces `text` at level 4.
    void TraceText(const char* text);

    static void AddPortFilter(EFilterManagerBase* filters);
    static void RemovePortFilter(EFilterManagerBase* filters);

    // The process-wide link (null when no port runs BGP).
    static eBGPOvOSMultiNicSendRecvThread* CurrentSendRecvThread();
    // Where the link connects: the daemon's setting (EDaemonAddress, filed
    // as "bgpd"), 127.0.0.1:3605 unless moved.
    static void SetDaemonAddress(const std::string& host, int port);

private:
    // Registers the port on the link (made when there is none); null, the
    // port gone again, when the link cannot start.
    eBGPOvOSMultiNicSendRecvThread* GetSendRecvThreadInstance();
    void DestroySendRecvThreadInstance();
    void ResetStats();
    void TraceDump(int level, uint16_t type, unsigned length);

    EmProto_EStatList* m_statList = nullptr;  // not owned
    bool m_started = false;
    bool m_stopped = true;
    // Never set: the daemon is not waited for before configuring it.
    bool m_waitingForInterfaces = false;
    std::list<std::unique_ptr<EmProto_eHal::ConfigEventBGP>> m_pendingConfigEvents;
};

}  // namespace EBGP
