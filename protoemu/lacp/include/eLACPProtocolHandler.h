// LACP::ELACPProtocolHandler: LACP (IEEE 802.1AX) on one port. The protocol
// runs in the outside daemon lacpd ("c_lacpd" in CPF mode); the handler
// binds the port to the process-wide link to it (127.0.0.1:3617,
// application 18), pushes the port's links when it starts, turns
// configuration events and link triggers into link messages, forwards
// learned-information requests and their answers, sets the daemon's trace
// level and keeps the port's LACP statistics (70 to 77).
//
// The link, start and stop, the restart of the package the port's mode
// loaded and the statistics zeroed are the daemon kit's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "eComponentId.h"
#include "eDaemonCodecHandler.h"
#include "eDaemonHandlerRules.h"
#include "eDaemonStartLines.h"
#include "eEventDataFamily.h"
#include "eLACPOvOSSendRecvThread.h"
#include "eTrace.h"

class EmProto_EStatList;

namespace LACP {

class ConfigLACPServer;
class ELACPProtocolHandler;
using ELACPHandlerKit = EmProto_DaemonKit::EDaemonCodecHandler<ELACPProtocolHandler, LACPOvOSSendRecvThread>;

class ELACPProtocolHandler : public ELACPHandlerKit {
public:
    // Off the link before its own members go (see Depart).
    ~ELACPProtocolHandler() override { Depart(); }
    // LACP is protocol 10 on a CPF port; its statistics are 70 to 77.
    static constexpr EmProto_DaemonKit::HandlerFacts kFacts = EmProto_DaemonKit::WholePushLines<"LACP", "LACPD">(
        {"LACP", "LACPMultiNicSendRcvThread", "lacpd", 3617, "c_lacpd", 10, 70, 77, LACPOvOSMessageHandler::kNullPointer});
    // The trace level goes to lacpd through the kit; a refusal is traced.
    using TraceEvent = EEventDataLACP;
    static constexpr EmProto_DaemonKit::TraceLevelRules kTraceRules{
        .ok = LACPOvOSMessageHandler::kOk,
        .resultLevel = kTraceInfo,
        .text = [](int code) { return LACPOvOSMessageHandler::ResultTexts().Text(code); },
        .announceLevel = 0};

    ELACPProtocolHandler(EPort* port, EmProto_EStatList* stats) : ELACPHandlerKit(port, stats) {}
    ELACPProtocolHandler(const ELACPProtocolHandler& other) = default;

    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                              const EmProto_eHal::EmProto_EClientID& client) override;
    int HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event) override;
    int HandleOvMsg(int applicationId, const unsigned char* buffer, int offset) override;
    // A daemon's record set, lowered or raised (kinds 0 to 2).
    void SetStatValue(uint32_t kind, uint32_t statId, uint32_t value) override
    {
        EmProto_DaemonKit::ApplyStatValue(GetStatList(), kind, statId, value);
    }

    ConfigLACPServer* GetServer() const;
    uint32_t GetLastEnabledLink() const { return m_lastEnabledLink; }
    void SetLastEnabledLink(uint32_t id) { m_lastEnabledLink = id; }

    // The learned information of a reply: the client record, then what goes
    // to that client as it is. Shorter than the record: dropped (2).
    int SendLearnedToClient(const uint8_t* payload, std::size_t length);
    // "<title> (<path>) Returned <code> (<text>)\n" at level 6 for a code
    // that is not 0.
    void ReportLinkResult(const std::string& title, const ConfigLACPLink& link, int code);
    // "<label> Returned <code> (<text>)\n".
    void ReportResult(const std::string& label, int code, int level);

protected:
    // The port's links, flushed down whole.
    bool Push() override;
    void Stopped() override { m_lastEnabledLink = 0; }

private:
    uint32_t m_lastEnabledLink = 0;  // 0 after a stop
};

}  // namespace LACP
