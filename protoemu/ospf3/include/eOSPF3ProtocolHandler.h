// EOSPF3ProtocolHandler: OSPFv3 on one port, run by the outside daemon
// ospf6d ("c_ospf6d" on a CPF port). It gives ospf6d the port's whole
// OSPFv3 configuration when it starts, one enable or disable per changed
// router, interface, route range, network range, user LSA group or user LSA
// afterwards, the client commands for a router's learned LSAs, an object's
// enable and a graceful-restart trigger, and the port's trace level. While
// it runs, the port's second filter manager passes IP protocol 89.
//
// The link shared by all ports ("EOSPF3MultiNicSendRcvThread",
// 127.0.0.1:3606), start and stop and the daemon's restart by the last stop
// are the daemon kit's; the learned state (SRGBs, request path) is the
// codec's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "eComponentId.h"
#include "eDaemonClientCommands.h"
#include "eDaemonCodecHandler.h"
#include "eDaemonFactsRow.h"
#include "eDaemonObjectSwitch.h"
#include "eEventDataFamily.h"
#include "eOSPF3DaemonCodec.h"
#include "eOSPF3OvOSSendRecvThread.h"
#include "eTrace.h"

class EmProto_EStatList;
class EOSPF3Server;

class EOSPF3ProtocolHandler;
using EOSPF3HandlerKit = EmProto_DaemonKit::EDaemonCodecHandler<EOSPF3ProtocolHandler, EOSPF3OvOSSendRecvThread>;

class EOSPF3ProtocolHandler : public EOSPF3HandlerKit, public EOSPF3LearnedReplies {
public:
    // Off the link before its own members go (see Depart).
    ~EOSPF3ProtocolHandler() override { Depart(); }
    static constexpr const char* kProtocolName = "OSPF3";
    static constexpr int kCpfProtocolId = 11;
    static constexpr int32_t kStatSessionsConfigured = 39;
    static constexpr int32_t kStatFullNeighbors = 40;
    static constexpr int32_t kStatSessionFlaps = 41;

    // Results beside those of the codec.
    static constexpr int kResultAncestorDisabled = 7;
    static constexpr int kResultForeignApplication = 12;

    // Client commands (type, subtype).
    enum ClientCommand : uint32_t { kClientRouteLearned = 34, kClientEnable = 57, kClientGracefulRestart = 94 };
    static constexpr uint32_t kGracefulRestartSubType = 11;
    // Learned LSAs forwarded to a client.
    static constexpr uint32_t kLearnedReplyType = 5;
    static constexpr uint32_t kLearnedReplySubType = 13;

    static constexpr EmProto_DaemonKit::HandlerFacts kFacts = EmProto_DaemonKit::RowFacts(
        {kProtocolName, "EOSPF3MultiNicSendRcvThread", "ospf6d", 3606, "c_ospf6d", kCpfProtocolId,
         kStatSessionsConfigured, kStatSessionFlaps, EOSPF3OvOSMessageHandler::kMissing},
        {{{kTraceCritical, "Error Sending Configuration to OvOS OSPF6D\n"}},
         {{kTraceCritical, "Error Sending Configuration to OvOS OSPF6D\n"}},
         {{kTraceInfo, "Initial Configuration Completed in OvOS OSPF6D\n"}, {kTraceAnnounce, "OSPFv3 Protocol Handler Started\n"}},
         {kTraceAnnounce, "OSPFv3 Protocol Handler Stopped\n"}});
    // The link names the daemon's session data and statistics.
    static EOvOSMultiNicSendRecvThread* MakeLink() { return new eOSPF3OvOSMultiNicSendRecvThread(); }
    using TraceEvent = EEventDataOSPF3;
    static constexpr EmProto_DaemonKit::TraceLevelRules kTraceRules{
        .resultLevel = kTraceInfo, .text = [](int code) { return ResultTexts().Text(code); }};

    EOSPF3ProtocolHandler(EPort* port, EmProto_EStatList* statistics) : EOSPF3HandlerKit(port, statistics) {}
    // The same port, listeners, channel and statistics list; nothing learned.
    EOSPF3ProtocolHandler(const EOSPF3ProtocolHandler& other) : EOSPF3HandlerKit(other) {}
    EOSPF3ProtocolHandler& operator=(const EOSPF3ProtocolHandler&) = delete;

    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                              const EmProto_eHal::EmProto_EClientID& client) override;
    // The port's second filter manager, which OSPFv2 shares.
    void SetFiltersStart() override;
    void SetFiltersStop() override;
    // The frame within the length the link read; no frame: kMissing.
    int HandleOvMsg(int applicationId, const unsigned char* buffer, int offset) override
    {
        return EmProto_DaemonKit::EDaemonHandler<EOSPF3ProtocolHandler, EOSPF3OvOSSendRecvThread>::HandleOvMsg(
            applicationId, buffer, offset);
    }

    EOSPF3OvOSSendRecvThread* GetOSPF3SendRecvThread() const { return m_codec.Get(); }
    void ClearStartedFlag() { ClearStarted(); }

    // The port's OSPFv3 root; null without a port or root.
    EOSPF3Server* GetServer() const;
    // "<label> Returned <code> (<text>)\n" at the level, also for 0.
    void TraceReturnCode(const std::string& label, int code, int level);

    // Configuration events and a client's enable as object operations:
    // router, interface, route range, network range, group, user LSA.
    using Switch = EmProto_DaemonKit::ObjectSwitch<EOSPF3ProtocolHandler, EOSPF3Server>;
    static const Switch& Objects();
    // One object's state to ospf6d: kMissing without the adapter, or for an
    // interface enabled without a port interface name; 7 below a disabled
    // router (or, for a user LSA, a disabled group).
    template <class Object>
    int SetObjectState(const Object& object, bool enable);

    // A learned-routes reply: the requesting client's record, then ospf6d's
    // learned-LSA block, which goes to that client. A reply shorter than the
    // record has nobody to go to and is dropped.
    void ProcessLearnedInfoReply(const uint8_t* payload, std::size_t length);

protected:
    bool Push() override;

private:
    static const EmProto_DaemonKit::ClientCommand<EOSPF3ProtocolHandler> kClientCommands[];
};
