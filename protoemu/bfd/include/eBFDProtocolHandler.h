// BFD::BFDProtocolHandler: runs BFD on one port by driving the BFD daemon
// ("bfdd", "c_bfdd" in CPF mode) on 127.0.0.1:3615 through the one link
// every port of the process shares. It pushes the port's configuration at
// Start, turns configuration events into enable and disable requests for
// routers, interfaces and sessions, answers a client's sessions learned
// request, and leaves the link at Stop (the last port out restarts the
// daemon): the link, start and stop, the restart, the UDP filters and the
// statistics zeroed are the daemon kit's.
//
// BFD::BFDOvOSSendRecvThread is its per-port adapter on the kit's
// send/receive base: made at Start, freed at Stop, it holds the codec and
// serves as the codec's owner.
//
// Threads: configuration events and client messages come on the protocol
// server's thread, daemon frames on the link's receive thread; the handler
// takes no lock of its own besides the adapter slot's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "eBFDOvOSMessageHandler.h"
#include "eClientID.h"
#include "eComponentId.h"
#include "eDaemonCodecHandler.h"
#include "eDaemonObjectSwitch.h"
#include "eDaemonSendRecv.h"
#include "eEventDataFamily.h"
#include "eStatList.h"
#include "eTrace.h"

namespace BFD {

class BFDProtocolHandler;

class BFDOvOSSendRecvThread
    : public BFDCodecOwner,
      public EmProto_DaemonKit::SendRecvBase<BFDOvOSSendRecvThread, BFDProtocolHandler, BFDOvOSMessageHandler> {
public:
    static constexpr int kNoHandler = kBFDNullPointer;
    BFDOvOSSendRecvThread(BFDProtocolHandler* handler, EmProto_eHal::OvOSSendRecvThread* thread)
        : SendRecvBase(handler, std::in_place, this, thread)
    {
    }

    // Each gives a result code of the codec (1 without a handler).
    int ConfigTrace(int level) { return SendTraceLevel(level); }
    // The router with its enabled named interfaces (enable), the first
    // failure ending it; an interface under an enabled router, with its
    // enabled sessions (enable); a session under enabled ancestors.
    int State(const ConfigBFDRouter& router, bool enable);
    int State(const ConfigBFDInterface& iface, bool enable);
    int State(const ConfigBFDSession& session, bool enable);
    // The trace level (the highest from 8 down to 2 the port traces at, else
    // 0), the port parameters, then every enabled router with its enabled
    // children; the first failure ends it.
    int FlushInitialConfig();
    int RequestSessionsLearned(const ConfigBFDRouter& router, const EmProto_eHal::EmProto_EClientID& client);
    int HandleOvMsg(int applicationId, const uint8_t* frame, std::size_t length, int offset);
    int SetStatValue(uint32_t statId, uint32_t value);

    // --- BFDCodecOwner ---
    uint8_t GetPortNumber() const override { return EmProto_DaemonKit::PortNumberOf(m_handler); }
    EmProto_ETrace* GetTrace() const override;
    ConfigBFDServer* GetServer() const override;
    bool IsCPFMode() const override;
    bool GetLearnedInfoIPv4() const override;
    int SendLearnedToClient(const uint8_t* payload, std::size_t length) override;

private:
    friend SendRecvBase;
    void Report(const char* label, int code, int level);

    mutable ConfigBFDServer* m_root = nullptr;  // the port's, found on first use; not owned
};

using BFDHandlerKit = EmProto_DaemonKit::EDaemonCodecHandler<BFDProtocolHandler, BFDOvOSSendRecvThread>;

class BFDProtocolHandler : public BFDHandlerKit {
public:
    static constexpr int kHandlerKind = 18;
    static constexpr uint32_t kClientLearned = 35;
    static constexpr uint32_t kClientEnable = 57;
    static constexpr uint32_t kClientRequestSubType = 4;
    static constexpr uint32_t kLearnedReplyType = 5;
    static constexpr uint32_t kLearnedReplySubType = 14;
    enum Stat : uint32_t {
        kStatRoutersConfigured = 53,
        kStatRoutersRunning = 54,
        kStatSessionsConfigured = 55,
        kStatSessionsAutoCreated = 56,
        kStatConfiguredUpSessions = 57,
        kStatAutoCreatedUpSessions = 58,
        kStatSessionFlaps = 59,
    };
    // Control and echo (RFC 5881), multi-hop (RFC 5883).
    static constexpr uint16_t kUdpPorts[] = {3784, 3785, 4784};

    // The flush traces its own outcome; a port without its root fails it
    // without a line.
    static constexpr EmProto_DaemonKit::HandlerFacts kFacts{
        .protocolName = "BFD",
        .threadName = "BFDMultiNicSendRcvThread",
        .daemonName = "bfdd",
        .daemonPort = 3615,
        .cpfDaemonName = "c_bfdd",
        .cpfProtocolId = kHandlerKind,
        .filter = EmProto_DaemonKit::PortFilter::kUdpPorts,
        .filterPorts = kUdpPorts,
        .filterPortCount = 3,
        .firstStat = kStatRoutersConfigured,
        .lastStat = kStatSessionFlaps,
        .noCodec = 0,
        .linkFailure = {{kTraceCritical, "Error Sending Configuration to OvOS BFDD\n"}},
        .pushFailure = {{kTraceCritical, "Error Sending Configuration to OvOS BFDD\n"}},
        .started = {{kTraceAnnounce, "BFD Protocol Handler Started\n"}},
        .stopped = {kTraceAnnounce, "BFD Protocol Handler Stopped\n"}};
    // The trace level goes to bfdd through the kit.
    using TraceEvent = EEventDataBFD;
    static constexpr EmProto_DaemonKit::TraceLevelRules kTraceRules{.text = &BFDResultText};

    BFDProtocolHandler(EPort* port, EmProto_EStatList* stats) : BFDHandlerKit(port, stats) {}
    BFDProtocolHandler(const BFDProtocolHandler& other) : BFDHandlerKit(other) {}
    BFDProtocolHandler& operator=(const BFDProtocolHandler&) = delete;
    // Off the link before its own members go (see Depart).
    ~BFDProtocolHandler() override { Depart(); }

    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                              const EmProto_eHal::EmProto_EClientID& client) override;

    // An adapter on `link` in place of the shared one's (none for null),
    // for measurements and tests that count what the handler sends.
    void UseLink(EmProto_eHal::OvOSSendRecvThread* link)
    {
        m_codec.Replace(link != nullptr ? std::make_unique<BFDOvOSSendRecvThread>(this, link) : nullptr);
    }

    ConfigBFDServer* GetServer() const;
    bool IsCPFMode() const { return IsCpfPort(); }
    void SetStat(uint32_t statId, uint32_t value)
    {
        if (EmProto_EStatList* stats = GetStatList()) stats->SetStat(statId, value);
    }

    // Object operations: result codes of the codec, 0 success (1 without
    // an adapter).
    int SetRouterState(const ConfigBFDRouter& router, bool on) { return CodecState<kBFDNullPointer>(router, on); }
    int SetInterfaceState(const ConfigBFDInterface& iface, bool on) { return CodecState<kBFDNullPointer>(iface, on); }
    int SetSessionState(const ConfigBFDSession& session, bool on) { return CodecState<kBFDNullPointer>(session, on); }
    // Configuration events and a client's enable as object operations.
    using Switch = EmProto_DaemonKit::ObjectSwitch<BFDProtocolHandler, ConfigBFDServer>;
    static const Switch& Objects();
    int FlushInitialConfig();

    // Writes only when the channel traces the level.
    void TraceReturnCode(const std::string& label, int code, int level);

    // --- learned information ---
    // One sessions learned reply: the payload after the 12-byte head.
    int SendLearnedToClient(const uint8_t* payload, std::size_t length);
    // The two tables of the records after the client record, handed to the
    // CPF messaging object.
    void BuildLearnedInfoTables(const uint8_t* data, std::size_t length);
    void SetLearnedInfoIPv4(bool ipv4) { m_learnedIPv4 = ipv4; }
    bool GetLearnedInfoIPv4() const { return m_learnedIPv4; }
    void SetCPFClientIds(const EmProto_EComponentId& ids) { m_cpfClientIds = ids; }

protected:
    bool Push() override { return FlushInitialConfig() == kBFDSuccess; }

private:
    bool m_learnedIPv4 = false;
    EmProto_EComponentId m_cpfClientIds;
};

}  // namespace BFD
