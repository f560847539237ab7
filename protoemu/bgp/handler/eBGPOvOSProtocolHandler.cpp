#include "eBGPOvOSProtocolHandler.h"

#include <string>

#include "eBGPConfigNeighborRange.h"
#include "eBGPOvOSMessage.h"
#include "eBGPOvOSReports.h"
#include "eBlob.h"
#include "eOutgoingMessage.h"
#include "eBGPProtocol.h"
#include "eBGPServer.h"
#include "eConfigEventBGP.h"
#include "eDaemonHandlerKit.h"
#include "eDaemonLabelKinds.h"
#include "eDaemonLearnedRelay.h"
#include "eDynamicLabelChangePSWrapper.h"
#include "eEventDataFamily.h"
#include "eFilterManager.h"
#include "ePort.h"
#include "eStatList.h"
#include "eTrace.h"
#include "ov_wire_bgp.h"

namespace {

using EBGP::OvOSProtocolHandler;

constexpr int kControlTraceLevel = 4;  // the framework's set-trace control code
constexpr int kTraceStop = 6;
constexpr int kTraceDump = 7;
constexpr int kTraceHeader = 8;

// The label kinds and providers a CPF port registers, in order.
constexpr EmProto_DaemonKit::LabelKind kLabelKinds[] = {{9, 3}, {5, 3}, {6, 6}, {7, 2}, {8, 5}, {78, 3}, {79, 6}};
constexpr EmProto_DaemonKit::LabelProviders kLabelProviders[] = {{80, 8, 2, "bgp_mpls_ipv4"},
                                                                 {88, 4, 5, "bgp_mpls_ipv6"}};

}  // namespace

namespace EBGP {

static_assert(OvOSProtocolHandler::kFacts.filterValue == EBGPServer::kTcpPort);

OvOSProtocolHandler::OvOSProtocolHandler(EPort* port, EmProto_EStatList* stats) : BGPHandlerKit(port, stats)
{
    // MVPN learned routes name BIER by the code the port's configuration holds.
    m_learned.SetBierTunnelTypeSource([this]() -> uint8_t {
        const EBGPServer* root = GetBGPServer();
        return root != nullptr ? root->GetLearnedBierTunnelType() : EBGPLearnedInfo::kDefaultBierTunnelType;
    });
}

OvOSProtocolHandler::~OvOSProtocolHandler()
{
    Depart();
}

OvOSProtocolHandler::OvOSProtocolHandler(const OvOSProtocolHandler& other)
    : OvOSProtocolHandler(nullptr, other.GetStatList())
{
    CopyFrom(other);
}

EBGPServer* OvOSProtocolHandler::GetBGPServer() const
{
    EPort* port = GetPort();
    return port != nullptr ? ::GetBGPServer(port->GetProtocolServer()) : nullptr;
}

void OvOSProtocolHandler::TraceDump(int level, uint16_t type, unsigned length)
{
    EmProto_ETrace* trace = GetTrace();
    if (trace == nullptr || !trace->IsLevelEnabled(level)) return;
    trace->TraceString(level, OvOSMessage::IdMessageToString(EmProto_EComponentId(), type, length));
}

// --- the shared link -----------------------------------------------------------------

bool OvOSProtocolHandler::SendMessage(EmProto_EBlob& message)
{
    return SendMessage(message, true);
}

namespace {

// The header's trace line of a message sent. Out of line: a send with the
// trace off (nearly every one) then keeps no string's registers.
[[gnu::noinline, gnu::cold]] void TraceSentHeader(EmProto_ETrace& trace, const EmProto_EBlob& message)
{
    trace.TraceString(kTraceHeader, "ConfigPacket: Len:  " + std::to_string(message.GetSize()) + "Data: " +
                                        OvOSMessage::MaskedKey(message).ToHexString(true) + "\n");
}

}  // namespace

OvOSProtocolHandler::SendStep OvOSProtocolHandler::StepOf(bool mayTrace) const
{
    static_assert(kTraceHeader > kTraceDumpLevel);
    const EPort* port = GetPort();
    return SendStep{m_ownLink != nullptr ? m_ownLink : CurrentSendRecvThread(), mayTrace ? GetTrace() : nullptr,
                    static_cast<unsigned char>(port != nullptr ? port->GetPortNumber() : 0)};
}

bool OvOSProtocolHandler::SendStep::Send(EmProto_EBlob& message) const
{
    if (message.GetCapacity() >= 2) {
        message.GetData()[OV_BGP_OFF_PORT] = port;
        if (message.GetSize() < 2) message.SetSize(2);
    }
    const bool sent = link != nullptr && message.GetSize() != 0 &&
                      link->Send(message.GetData(), static_cast<int>(message.GetSize()));
    if (headerTrace != nullptr && headerTrace->IsLevelEnabled(kTraceHeader)) TraceSentHeader(*headerTrace, message);
    return sent;
}

bool OvOSProtocolHandler::SendMessage(EmProto_EBlob& message, bool mayTrace)
{
    return StepOf(mayTrace).Send(message);
}

// --- start and stop ------------------------------------------------------------------

void OvOSProtocolHandler::ResetStats()
{
    for (const int32_t id : kResetStats) SetStatistic(id, 0);
}

void OvOSProtocolHandler::SetStatistic(int32_t id, int32_t value)
{
    static const EmProto_EStatId kBgpList("EHAL", "BGP");
    EPort* port = GetPort();
    if (port == nullptr) return;
    if (EmProto_EStatList* list = FindStatList(port->GetStatLists(), kBgpList)) list->SetStat(id, value);
}

void OvOSProtocolHandler::SetStatValue(uint32_t, uint32_t statId, uint32_t value)
{
    SetStatistic(static_cast<int32_t>(statId), static_cast<int32_t>(value));
}

bool OvOSProtocolHandler::SetDaemonTraceLevel(uint32_t level)
{
    EOvOSMultiNicSendRecvThread* link = CurrentSendRecvThread();
    if (link == nullptr) return false;
    EPort* port = GetPort();
    return link->SendControl(kControlTraceLevel, static_cast<uint8_t>(level),
                             static_cast<uint8_t>(port != nullptr ? port->GetPortNumber() : 0));
}

bool OvOSProtocolHandler::Push()
{
    EmProto_ETrace* trace = GetTrace();
    if (!SetDaemonTraceLevel(trace != nullptr ? trace->GetLevel() : 0)) return false;
    EmProto_EBlob message;
    OvOSMessage::EncodeClearMessage(message, EmProto_EComponentId());
    SendMessage(message);
    EBGPServer* root = GetBGPServer();
    if (root != nullptr) {
        const unsigned length = OvOSMessage::EncodePortMessage(message, *root);
        TraceDump(kTraceDump, OV_BGP_SET_PORT_PARAMETERS, length);
        SendMessage(message);
        if (IsCpf()) {
            EmProto_DaemonKit::RegisterLabelKinds(GetDynamicLabelChangeContainer(), kLabelKinds, kLabelProviders,
                                                  "vesk_mpls_provider.mpls_label");
        }
        // A range bound to an interface is sent now; the others when an
        // event names them.
        const EBGPServer::NeighborRanges& ranges = root->GetNeighborRanges();
        for (auto it = ranges.Begin(); it != ranges.End(); ++it) {
            const ConfigNeighborRange* range = ranges.GetItem(it);
            const std::string* description = range != nullptr ? range->GetInterfaceDescription() : nullptr;
            if (description != nullptr && !description->empty()) SendNeighborRangeOf(*range);
        }
    }
    const unsigned length = OvOSMessage::EncodeStartMessage(message, root);
    TraceDump(kTraceDump, OV_BGP_START, length);
    SendMessage(message);
    return true;
}

void OvOSProtocolHandler::Stopping()
{
    Trace(kTraceStop, "stopping BGP handler\n");
    if (IsCpf()) {
        if (PH_DynamicLabelChangeContainer* labels = GetDynamicLabelChangeContainer()) labels->Close();
    }
}

void OvOSProtocolHandler::RequestGlobalStats()
{
    EmProto_EBlob message;
    const unsigned length = OvOSMessage::EncodeGetGlobalStatsMessage(message);
    TraceDump(kTraceHeader, OV_BGP_GET_GLOBAL_STATS, length);
    SendMessage(message);
}

// --- daemon frames and trace levels --------------------------------------------------

void OvOSProtocolHandler::HandleSummaryStatsMsg(const uint8_t* record, std::size_t size)
{
    TraceLine(kTraceSummaryLevel, "Handling Summary stats message\n");
    SummaryStatsReport report;
    EmProto_DaemonKit::RelayReport(
        *this, report.Decode(record, size), {.dumpLevel = kTraceSummaryLevel},
        [&] { return report.ToString() + "\nRawPacket: " + EmProto_EBlob(record, OV_BGP_SUM_LEN).ToHexString(true) + "\n"; },
        [&](EmProto_eHal::EmProto_EOutgoingMessage& out) { report.BuildReply(out, GetProtocolName()); });
}

void OvOSProtocolHandler::HandleRouteReportMsg(const uint8_t* report, std::size_t size)
{
    TraceLine(kTraceSummaryLevel, "Handling route report message\n");
    EPort* port = GetPort();
    if (port == nullptr) return;
    const char* dropped = "BGP::OvOSProtocolHandler: route report does not fit its message, dropped\n";
    if (port->IsCPFMode()) {
        // On a CPF port a route report is a client's learned information.
        if (!m_learned.HandleLearnedInfoMsg(report, size)) TraceLine(kTraceError, dropped);
        return;
    }
    RouteReport routes;
    EmProto_DaemonKit::RelayReport(
        *this, routes.Decode(report, size), {.dropped = dropped, .dumpLevel = kTraceDumpLevel},
        [&] { return routes.ToString() + "\n"; },
        [&](EmProto_eHal::EmProto_EOutgoingMessage& out) { routes.BuildReply(out, GetProtocolName()); });
}

void OvOSProtocolHandler::HandleLabelInstallStatusMsg(const uint8_t* report, std::size_t size)
{
    TraceLine(kTraceSummaryLevel, "Handling label install status message\n");
    OvOSLabelInstallStatus status;
    EmProto_DaemonKit::RelayReport(
        *this, status.Decode(report, size),
        {.dropped = "BGP::OvOSProtocolHandler: label install status does not fit its message, dropped\n"},
        [] { return std::string(); },
        [&](EmProto_eHal::EmProto_EOutgoingMessage& out) { status.ToHostReply(out, GetProtocolName()); });
}

int OvOSProtocolHandler::SetTraceLevel(EEventData& event)
{
    auto* data = dynamic_cast<EEventDataSetTrace*>(&event);
    EmProto_ETrace* trace = GetTrace();
    if (data == nullptr || trace == nullptr || CurrentSendRecvThread() == nullptr) return 0;
    SetDaemonTraceLevel(data->GetLevel());
    EmProto_DaemonKit::AnnounceTraceLevel(trace, data->GetLevel());
    return 1;
}

}  // namespace EBGP
