// OAMProtocolHandler: Ethernet link OAM (IEEE 802.3 clause 57) on one port.
// Link OAM runs in the outside daemon "oamd"; the handler turns the port's
// link OAM configuration and its events into daemon messages, asks the
// daemon for learned information on behalf of clients, and passes the
// daemon's learned information and loopback notifications to the host.
//
// All ports share one connection to the daemon (OAMMultiNicSendRcvThread),
// created by the first start and deleted by the last stop; when the last
// port leaves, the daemon is restarted so the next start meets a fresh one.
// The link, start and stop, the restart and the statistics zeroed are the
// daemon kit's; a start goes on without a link and after a failed flush.
//
// Threads: configuration events, client commands, trace levels, start and
// stop come from host threads through the protocol server, which runs them
// one at a time; received daemon messages and statistics come on the
// shared link's thread. The adapter is the only thing both sides reach: the
// codec slot's lock guards its replacement against the link thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "eOAMOvOSMessageHandler.h"
#include "eDaemonCodecHandler.h"
#include "eDaemonSendRecv.h"
#include "eEventDataFamily.h"
#include "eDaemonObjectSwitch.h"
#include "eTrace.h"

class EOvOSMultiNicSendRecvThread;

namespace OAM {

class ConfigOAMServer;
class ConfigOAMLink;
class ConfigOAMInterface;
class EOAMLearnedParams;
class OAMProtocolHandler;

// The handler's side of the shared thread, on the kit's send/receive base:
// every send goes through here, is built by the embedded message handler
// and, when it fails, traced.
class OAMOvOSSendRecvThread
    : public EmProto_DaemonKit::SendRecvBase<OAMOvOSSendRecvThread, OAMProtocolHandler, OAMOvOSMessageHandler> {
public:
    static constexpr int kNoHandler = OAMOvOSMessageHandler::Result::kNullPointer;
    OAMOvOSSendRecvThread(OAMProtocolHandler* handler, EOvOSMultiNicSendRecvThread* thread)
        : SendRecvBase(handler, std::in_place, this, thread)
    {
    }

    int ConfigTrace(int level) { return SendTraceLevel(level); }
    // The trace level, then every enabled link: the configuration a
    // connecting port hands the daemon.
    int SendInitialConfig();
    // Enable: information, event, variable containers, organization
    // specific TLV, advance, then the enabled interfaces; every step runs.
    int State(const ConfigOAMLink& link, bool enable);
    int State(const ConfigOAMInterface& iface, bool enable);
    using SendRecvBase::Send;

    // The receive entry: one frame of `length` bytes whose message header
    // starts at `offset`.
    int HandleOvMsg(int applicationId, const uint8_t* frame, std::size_t length, int offset);

private:
    friend SendRecvBase;
    void Report(const char* label, int code, int level);
};

using OAMHandlerKit = EmProto_DaemonKit::EDaemonCodecHandler<OAMProtocolHandler, OAMOvOSSendRecvThread>;

class OAMProtocolHandler : public OAMHandlerKit {
public:
    enum ClientCommand : uint32_t {
        kClientDiscLearned = 46,
        kClientLoopbackLearned = 47,
        kClientEventLearned = 48,
        kClientVarReqLearned = 49,
    };
    static constexpr uint32_t kClientSubType = 4;
    // Learned information to the client (protocol message types, subtype 5)
    // and the loopback state notification (global message 22, object 7).
    static constexpr uint32_t kLearnedSubType = 5;
    static constexpr uint32_t kLearnedDiscovery = 24;
    static constexpr uint32_t kLearnedEvent = 25;
    static constexpr uint32_t kLearnedVarResponse = 26;
    static constexpr uint32_t kLoopbackNotifyType = 22;
    static constexpr uint32_t kLoopbackNotifyObject = 7;
    static constexpr int32_t kFirstStat = 78;
    static constexpr int32_t kLastStat = 92;
    static constexpr int kNoAdapter = OAMOvOSMessageHandler::Result::kNullPointer;
    using StatKind = EmProto_DaemonKit::StatKind;
    static constexpr StatKind kStatSet = EmProto_DaemonKit::kStatSet;
    static constexpr StatKind kStatSubtract = EmProto_DaemonKit::kStatSubtract;
    static constexpr StatKind kStatAdd = EmProto_DaemonKit::kStatAdd;

    // The flush traces its own outcome; a port without its root fails it
    // without a line.
    static constexpr EmProto_DaemonKit::HandlerFacts kFacts{
        .protocolName = "OAM",
        .threadName = "OAMMultiNicSendRcvThread",
        .daemonName = "oamd",
        .daemonPort = 3618,
        .firstStat = kFirstStat,
        .lastStat = kLastStat,
        .noCodec = 0,
        .startsWithoutLink = true,
        .runsAfterFailedPush = true,
        .pushFailure = {{kTraceCritical, "Error Sending Configuration to OvOS OAMD\n"}},
        .started = {{kTraceAnnounce, "OAM Protocol Handler Started\n"}},
        .stopped = {kTraceAnnounce, "OAM Protocol Handler Stopped\n"}};
    // The trace level goes to oamd through the kit, its acceptance untold.
    using TraceEvent = EEventDataOAM;
    static constexpr EmProto_DaemonKit::TraceLevelRules kTraceRules{.text = &OAMOvOSMessageHandler::ResultCodeText,
                                                                    .announceLevel = 0};

    // `stats`: the port's link OAM statistics list, not owned (may be null).
    OAMProtocolHandler(EPort* port, EmProto_EStatList* stats) : OAMHandlerKit(port, stats) {}
    // The same port, statistics list and pinned root; not started.
    OAMProtocolHandler(const OAMProtocolHandler& other) = default;
    OAMProtocolHandler& operator=(const OAMProtocolHandler&) = delete;
    // Off the link before its own members go (see Depart).
    ~OAMProtocolHandler() override { Depart(); }

    // Clients showing a loopback state see it end with the protocol.
    void Stop() override;
    // Client commands 46 to 49: true when the request went to the daemon.
    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                              const EmProto_eHal::EmProto_EClientID& client) override;
    int HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event) override;
    // Link OAM sets no packet filters on the port.
    void SetFiltersStart() override {}
    void SetFiltersStop() override {}
    // (kind, statistic id, value): 0 sets, 1 subtracts, 2 adds.
    void SetStatValue(uint32_t kind, uint32_t statId, uint32_t value) override
    {
        EmProto_DaemonKit::ApplyStatValue(GetStatList(), kind, statId, value);
    }
    OAMProtocolHandler* ClearStartedFlag()
    {
        ClearStarted();
        return this;
    }

    // Learned information (of a learned type) and loopback notifications
    // to the host; each takes a payload that starts with the 132-byte
    // client record.
    int ForwardLearned(const uint8_t* payload, std::size_t length, uint32_t type);
    int ForwardLoopbackNotification(const uint8_t* payload, std::size_t length);

    // The port's link OAM configuration root (null without a port).
    ConfigOAMServer* GetConfigRoot() const;
    // Pins the root (tests); null pins "no root".
    void SetConfigRoot(ConfigOAMServer* root);

    // Configuration events as object operations (1 without an adapter).
    int SendLinkState(const ConfigOAMLink& link, bool enable) { return CodecState<kNoAdapter>(link, enable); }
    int SendInterfaceState(const ConfigOAMInterface& iface, bool on) { return CodecState<kNoAdapter>(iface, on); }
    using Switch = EmProto_DaemonKit::ObjectSwitch<OAMProtocolHandler, ConfigOAMServer>;
    static const Switch& Objects();

    void TraceResult(int level, const std::string& name, int code);

    // The process-wide link (null when no port runs link OAM).
    // Where it connects: the daemon's setting (EDaemonAddress, filed as
    // "oamd"), 127.0.0.1:3618 unless moved (SetDaemonAddress).
    static EOvOSMultiNicSendRecvThread* GetSendRecvThreadInstance() { return CurrentSendRecvThread(); }

protected:
    bool Push() override { return FlushInitialConfig() == OAMOvOSMessageHandler::Result::kOk; }

private:
    int FlushInitialConfig();
    void HandleTrigger(const EmProto_eHal::EmProto_ConfigEvent& event);

    bool m_rootPinned = false;
    ConfigOAMServer* m_pinnedRoot = nullptr;           // not owned
};

}  // namespace OAM
