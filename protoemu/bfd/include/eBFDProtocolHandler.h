// BFD::BFDProtocolHandler: runs BFD on one port by driving the BFD daemon
// ("bfdd", "c_bfdd" in CPF mode) on 127.0.0.1:3615 through the one link
// every port of the process shares. It pushes the port's configuration at
// Start, turns configuration events into enable and disable requests for
// routers, interfaces and sessions, answers a client's sessions learned
// request, and leaves the link at Stop (the last port out restarts the
// daemon): the link, start and stop, the restart and the statistics zeroed
// are the daemon kit's.
//
// BFD::BFDOvOSSendRecvThread is its per-port adapter: made at Start, freed
// at Stop (swapped under the lock the link thread's frames take too), it
// embeds the codec and serves as the codec's owner.
//
// Threads: configuration events and client messages come on the protocol
// server's thread, daemon frames on the link's receive thread; the handler
// takes no lock of its own besides the adapter slot's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "eBFDOvOSMessageHandler.h"
#include "eClientID.h"
#include "eComponentId.h"
#include "eDaemonCodecHandler.h"
#include "eDaemonObjectSwitch.h"
#include "eEventDataFamily.h"
#include "eTrace.h"
#include "eStatList.h"

class EFilterManagerBase;
class EmProto_EInterfaceItem;

namespace BFD {

class BFDProtocolHandler;

// The UDP ports of BFD: control and echo (RFC 5881), multi-hop (RFC 5883).
void AddBFDPortFilters(EFilterManagerBase* filters);
void RemoveBFDPortFilters(EFilterManagerBase* filters);

class BFDOvOSSendRecvThread : public BFDCodecOwner {
public:
    BFDOvOSSendRecvThread(BFDProtocolHandler* handler, EmProto_eHal::OvOSSendRecvThread* thread);
    virtual ~BFDOvOSSendRecvThread();
    BFDOvOSSendRecvThread(const BFDOvOSSendRecvThread&) = delete;
    BFDOvOSSendRecvThread& operator=(const BFDOvOSSendRecvThread&) = delete;

    virtual BFDProtocolHandler* GetHandler() const { return m_handler; }
    virtual BFDOvOSMessageHandler* GetMessageHandler() { return &m_codec; }

    // Each gives a result code of the codec (1 without a handler).
    int ConfigTrace(int level);
    // The highest level from 8 down to 2 the port traces at; 0 (traces off)
    // for none.
    int ConfigTraceFromPort();
    int EnableRouter(const ConfigBFDRouter& router);
    int DisableRouter(const ConfigBFDRouter& router);
    int EnableInterface(const ConfigBFDInterface& iface);
    int DisableInterface(const ConfigBFDInterface& iface);
    int EnableSession(const ConfigBFDSession& session);
    int DisableSession(const ConfigBFDSession& session);
    int ConfigPortParameters();
    // The trace level, the port parameters, then every enabled router with
    // its enabled children; the first failure ends it.
    int FlushInitialConfig();
    int RequestSessionsLearned(const ConfigBFDRouter& router, const EmProto_eHal::EmProto_EClientID& client);
    int HandleOvMsg(int applicationId, const uint8_t* frame, std::size_t length, int offset);
    int SetStatValue(uint32_t statId, uint32_t value);
    uint8_t GetInterfaceLinkKind(uint32_t id) const;
    const char* GetInterfaceDescription(uint32_t id) const;

    // --- BFDCodecOwner ---
    uint8_t GetPortNumber() const override;
    EmProto_ETrace* GetTrace() const override;
    ConfigBFDServer* GetServer() const override;
    bool IsCPFMode() const override;
    bool GetLearnedInfoIPv4() const override;
    int SendLearnedToClient(const uint8_t* payload, std::size_t length) override;

private:
    // A session enable's result, traced when it failed.
    int SessionEnabled(int result);

    BFDProtocolHandler* m_handler;  // not owned
    mutable ConfigBFDServer* m_root = nullptr;  // the port's, found on first use; not owned
    BFDOvOSMessageHandler m_codec;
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

    // The flush traces its own outcome; a port without its root fails it
    // without a line.
    static constexpr EmProto_DaemonKit::HandlerFacts kFacts{
        .protocolName = "BFD",
        .threadName = "BFDMultiNicSendRcvThread",
        .daemonName = "bfdd",
        .daemonPort = 3615,
        .cpfDaemonName = "c_bfdd",
        .cpfProtocolId = kHandlerKind,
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
    void SetFiltersStart() override;
    void SetFiltersStop() override;
    int GetHandlerKind() const { return kHandlerKind; }

    // An adapter on `link` in place of the shared one's (none for null),
    // for measurements and tests that count what the handler sends.
    void UseLink(EmProto_eHal::OvOSSendRecvThread* link)
    {
        m_codec.Replace(link != nullptr ? std::make_unique<BFDOvOSSendRecvThread>(this, link) : nullptr);
    }

    ConfigBFDServer* GetServer() const;
    const EmProto_EInterfaceItem* GetInterfaceItem(uint32_t id) const;
    bool IsCPFMode() const { return IsCpfPort(); }
    void SetStat(uint32_t statId, uint32_t value);
    void IncrementStat(uint32_t statId, uint32_t value);
    void DecrementStat(uint32_t statId, uint32_t value);

    // Object operations: result codes of the codec, 0 success.
    int SetRouterState(const ConfigBFDRouter& router, bool enable);
    int SetInterfaceState(const ConfigBFDInterface& iface, bool enable);
    int SetSessionState(const ConfigBFDSession& session, bool enable);
    // Configuration events and a client's enable as object operations.
    using Switch = EmProto_DaemonKit::ObjectSwitch<BFDProtocolHandler, ConfigBFDServer>;
    static const Switch& Objects();
    int FlushInitialConfig();

protected:
    bool Push() override { return FlushInitialConfig() == kBFDSuccess; }

public:
    // Each writes only when the channel traces the level.
    void TraceReturnCode(const std::string& label, int code, int level);
    void TraceReturnText(const std::string& label, int code, const char* text, int level);
    void TraceText(int level, const char* text);

    // --- learned information ---
    // One sessions learned reply: the payload after the 12-byte head.
    int SendLearnedToClient(const uint8_t* payload, std::size_t length);
    // The two tables of the records after the client record, handed to the
    // CPF messaging object.
    void BuildLearnedInfoTables(const uint8_t* data, std::size_t length);
    void SetLearnedInfoIPv4(bool ipv4) { m_learnedIPv4 = ipv4; }
    bool GetLearnedInfoIPv4() const { return m_learnedIPv4; }
    void SetCPFClientIds(const EmProto_EComponentId& ids) { m_cpfClientIds = ids; }

private:
    bool m_learnedIPv4 = false;
    EmProto_EComponentId m_cpfClientIds;
};

}  // namespace BFD
