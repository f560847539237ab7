// EMLDProtocolHandler: MLD (RFC 3810) on one port. MLD runs in the outside
// daemon mldd ("c_mldd" on a CPF port); the handler gives the daemon the
// port's MLD configuration when it starts, one message per added, removed,
// enabled or disabled host, group range or querier afterwards, the client
// commands that ask for a source-list update or a querier's learned
// information, and the port's trace level. The daemon's frames for the port
// go to the codec; its learned information to the client or, on a CPF
// port, into the table "learntInfo". On a CPF port ICMPv6 (IP protocol 58)
// is in the port's packet filter while it runs.
//
// The link shared by all ports ("MLDMultiNicSendRcvThread"), start and
// stop, the daemon's restart by the last stop and the statistics zeroed are
// the daemon kit's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "eComponentId.h"
#include "eDaemonCodecHandler.h"
#include "eMLDMessageHandler.h"
#include "eTrace.h"

class EFilterManagerBase;
class EMLDServer;
class EmProto_EStatList;
class EMLDProtocolHandler;
using EMLDHandlerKit = EmProto_DaemonKit::EDaemonCodecHandler<EMLDProtocolHandler, EMLDMessageHandler>;

class EMLDProtocolHandler : public EMLDHandlerKit {
public:
    // Off the link before its own members go (see Depart).
    ~EMLDProtocolHandler() override { Depart(); }
    static constexpr const char* kProtocolName = "MLD";
    static constexpr int kCpfProtocolId = 7;
    // MLD messages are ICMPv6 (RFC 3810 section 5).
    static constexpr uint8_t kIpProtocolIcmpv6 = 58;
    static constexpr int32_t kStatFramesSent = 44;
    static constexpr int32_t kStatFramesReceived = 45;

    // The client commands (type, subtype).
    enum ClientCommand : uint32_t {
        kClientSourceList = 17,
        kClientLearnedInfo = 37,
        kClientEnable = 57,
        kClientLearnedInfoBlob = 101,
    };
    static constexpr uint32_t kClientSubType = 4;
    static constexpr uint32_t kClientBlobSubType = 1;
    // A learned answer forwarded to the client.
    static constexpr uint32_t kLearnedReplyType = 5;
    static constexpr uint32_t kLearnedReplySubType = 16;

    static constexpr EmProto_DaemonKit::HandlerFacts kFacts{
        .protocolName = kProtocolName,
        .threadName = "MLDMultiNicSendRcvThread",
        .daemonName = "mldd",
        .daemonPort = 3612,
        .cpfDaemonName = "c_mldd",
        .cpfProtocolId = kCpfProtocolId,
        .filter = EmProto_DaemonKit::PortFilter::kIpProtocol,
        .filterValue = kIpProtocolIcmpv6,
        .filterOnCpfOnly = true,
        .firstStat = kStatFramesSent,
        .lastStat = kStatFramesReceived,
        .noCodec = 0,
        .linkFailure = {{kTraceCritical, "Error Sending Configuration to daemon\n"}},
        .pushFailure = {{kTraceCritical, "Error Sending Configuration to daemon\n"}},
        .started = {{kTraceAnnounce, "Configurations Sent to daemon, MLD Protocol Handler Started\n"}},
        .stopped = {kTraceAnnounce, "MLD Protocol Handler Stopped\n"}};

    EMLDProtocolHandler(EPort* port, EmProto_EStatList* statistics) : EMLDHandlerKit(port, statistics) {}
    EMLDProtocolHandler(const EMLDProtocolHandler& other) = default;

    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                              const EmProto_eHal::EmProto_EClientID& client) override;
    // Enable, disable, add and remove (true); any other command sends
    // nothing (false).
    int HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event) override;
    int SetTraceLevel(EEventData& event) override;
    void SetStatValue(uint32_t kind, uint32_t statId, uint32_t value) override;

    // The port's MLD configuration; null without a port or root.
    EMLDServer* GetServer() const;
    EMLDMessageHandler* GetMessageHandler() const { return m_codec.Get(); }

    // Establish, flush, the configuration, start; true when all went out.
    bool SendConfiguration(const EMLDServer& server);
    // Action kActionAdd or kActionDelete for each path.
    void AddOrDeleteComponents(const EmProto_EMultiComponentId& ids, int action);
    void EnableDisableComponents(const EmProto_EMultiComponentId& ids, bool enable);
    bool HandleSourceRangeUpdate(const EmProto_EComponentId& path);
    // -1 without a server or querier at the path, 0 when refused.
    int RequestLearnedInfo(const EmProto_EComponentId& path, const EmProto_eHal::EmProto_EClientID& client);
    // mldd's answer to a learned-information request: the client's record,
    // then the answer. Always 1.
    int HandleLearnedInfo(const uint8_t* buffer, int length);

    static void SetMldPortFilters(EFilterManagerBase* filters) { ApplyFilter(kFacts, filters, true); }
    static void ClearMldPortFilters(EFilterManagerBase* filters) { ApplyFilter(kFacts, filters, false); }

protected:
    bool ReadyToStart() override { return GetServer() != nullptr; }
    bool Push() override { return SendConfiguration(*GetServer()); }
};
