#include "ePIMSMProtocolHandler.h"

#include "eArchive.h"
#include "eClientID.h"
#include "eClientReply.h"
#include "eConfigEvent.h"
#include "eDaemonHandlerRules.h"
#include "eEventDataFamily.h"
#include "ePIMSMOvOSMessageHandler.h"
#include "ePIMSMOvOSSendRecvThread.h"
#include "ePIMSMProtocol.h"
#include "ePIMSMServer.h"
#include "ePort.h"
#include "eProtocolMessage.h"
#include "eStatList.h"
#include "eTrace.h"

namespace ePIMSM {

namespace {

constexpr int kPhLevelAlways = 1;
constexpr int kPhLevelFailure = 2;
constexpr int kPhLevelAnnounce = 5;
constexpr int kPhLevelResult = 6;

bool PimDescribed(const EPIMSMInterface& iface)
{
    const char* description = iface.GetInterfaceDescription();
    return description != nullptr && *description != '\0';
}

// The ranges whose join or register states the handler keeps.
bool PimTracks(const EPIMSMMulticastGroupRange& range)
{
    const int32_t type = range.GetMgrType();
    return !range.GetParam9() && (type == 1 || type == 2) && range.GetParam13();
}
bool PimTracks(const EPIMSMRegisterRange& range) { return !range.GetParam1(); }
bool PimTracks(const EPIMSMDataMDTRange& range) { return !range.GetParam6(); }

template <class Range>
EmProto_EComponentId PimPathOf(const Range& object)
{
    EmProto_EComponentId path;
    object.GetIDPath(path);
    return path;
}

// The ancestors of a range: 1 when one is missing, 8 when one is disabled.
template <class Range>
int PimCheckAncestors(const Range& range)
{
    const EPIMSMInterface* iface = range.GetInterface();
    const EPIMSMRouter* router = iface != nullptr ? iface->GetParent() : nullptr;
    if (router == nullptr) return kRcNullPtr;
    if (!router->IsEnabled() || !iface->IsEnabled()) return kRcAncestorDisabled;
    return kRcSuccess;
}

}  // namespace

EOvOSMultiNicSendRecvThread* EPIMSMProtocolHandler::MakeLink() { return new EPIMSMOvOSSendRecvThread(); }

EPIMSMServer* EPIMSMProtocolHandler::GetServer() const
{
    EPort* port = GetPort();
    return port != nullptr ? GetPIMSMServer(port->GetProtocolServer()) : nullptr;
}

uint8_t EPIMSMProtocolHandler::GetPortNumber() const
{
    EPortServices* port = GetPortServices();
    return port != nullptr ? static_cast<uint8_t>(port->GetPortNumber()) : 0;
}

void EPIMSMProtocolHandler::InstallMessageHandler(std::unique_ptr<EPIMSMOvOSMessageHandler> messages)
{
    m_codec.Replace(std::move(messages));
}

EPIMSMOvOSSendRecvThread* EPIMSMProtocolHandler::CurrentSendRecvThread()
{
    return static_cast<EPIMSMOvOSSendRecvThread*>(EPIMSMHandlerKit::CurrentSendRecvThread());
}

// --- traces ---------------------------------------------------------------

void EPIMSMProtocolHandler::TraceReturnCode(const std::string& label, int code, int level)
{
    EmProto_DaemonTrace::Result(GetTrace(), level, label, code, ReturnCodeTexts());
}

void EPIMSMProtocolHandler::TraceReturnText(const std::string& label, int code, const std::string& text, int level)
{
    EmProto_DaemonTrace::ResultText(GetTrace(), level, label, code, text);
}

// --- start and stop ----------------------------------------------------------------------

int EPIMSMProtocolHandler::SendInitialConfig()
{
    EPIMSMOvOSMessageHandler* messages = m_codec.Get();
    if (GetServer() == nullptr || messages == nullptr) return kRcNullPtr;
    const int code = messages->ConfigPort();
    if (code != 0) {
        Trace(kPhLevelFailure, "Failed to Flush Down Initial Config to OvOS PIMD\n");
    } else {
        Trace(kPhLevelResult, "Initial Configuration Completed in OvOS PIMD\n");
    }
    return code;
}

void EPIMSMProtocolHandler::SetFiltersStart()
{
    EPort* port = GetPort();
    const EPIMSMServer* server = GetServer();
    if (port != nullptr && port->GetFilterManager() != nullptr) {
        EPIMSMServer::SetPimPortFilters(*port->GetFilterManager(),
                                        server != nullptr && server->GetSkipJoinPruneHwFilter());
    }
}

void EPIMSMProtocolHandler::SetFiltersStop()
{
    EPort* port = GetPort();
    if (port != nullptr && port->GetFilterManager() != nullptr) {
        EPIMSMServer::ClearPimPortFilters(*port->GetFilterManager());
    }
}

// --- daemon frames -----------------------------------------------------------------------

int EPIMSMProtocolHandler::HandleOvMsg(int, const unsigned char* buffer, int)
{
    if (buffer == nullptr) return kRcNullPtr;
    return HandleDaemonFrame(buffer, EmProto_DaemonKit::LinkFrameLength(buffer));
}

int EPIMSMProtocolHandler::HandleDaemonFrame(const uint8_t* frame, std::size_t size)
{
    if (frame == nullptr) return kRcNullPtr;
    int result = kRcSuccess;
    if (size < OV_FRAME_HDR_LEN) {
        result = kRcOvMsgLength;
    } else {
        const ov_frame_hdr* header = reinterpret_cast<const ov_frame_hdr*>(frame);
        if (frame[OV_FRAME_OFF_KIND] != OV_APP_PIMSM || header->length != size - OV_FRAME_HDR_LEN) {
            // The frame header as it came, its length big-endian again.
            uint8_t head[OV_FRAME_HDR_LEN] = {frame[0], frame[1], static_cast<uint8_t>(header->length >> 8),
                                              static_cast<uint8_t>(header->length)};
            EmProto_DaemonTrace::Dump(GetTrace(), 7, "HandleOvMsg", head, sizeof head);
            result = frame[OV_FRAME_OFF_KIND] != OV_APP_PIMSM ? kRcOvMsgCode : kRcOvMsgLength;
        } else {
            // A frame before the codec exists, or after it went, is dropped.
            result = m_codec.With([&](EPIMSMOvOSMessageHandler& m) { return m.HandlePIMMsg(frame, size); },
                                     static_cast<int>(kRcNullPtr));
        }
    }
    if (result != 0) TraceReturnCode("HandleOvMsg", result, kPhLevelResult);
    return result;
}

// --- configuration events ----------------------------------------------------------------

// A replaced or edited object reaches the daemon when it is disabled and
// enabled again. Every result is traced; the enable line of an add or
// remove without the object's path. An object under a disabled ancestor
// counts as added once traced; a router's add and remove are counted
// whatever its own switch.
const EPIMSMProtocolHandler::Switch& EPIMSMProtocolHandler::Objects()
{
    using H = EPIMSMProtocolHandler;
    using R = EPIMSMServer;
    using Rows = EmProto_DaemonKit::SwitchRows<H, R>;
    static constexpr Rows::Row kRows[] = {
        Rows::Of<EPIMSMRouter, &R::FindRouter, &H::EnableDisableRouter>(
            "Router", false, true,
            [](H& h, bool add) {
                if (add) {
                    h.IncrementStat(kStatRoutersConfigured);
                } else {
                    h.DecrementStat(kStatRoutersConfigured);
                }
            }),
        Rows::Of<EPIMSMInterface, &R::FindInterface, &H::EnableDisableInterface>("Interface", true),
        Rows::Of<EPIMSMMulticastGroupRange, &R::FindMulticastGroupRange, &H::EnableDisableMGR>("MGR", true),
        Rows::Of<EPIMSMRegisterRange, &R::FindRegisterRange, &H::EnableDisableRR>("RR", true),
        Rows::Of<EPIMSMAssertRange, &R::FindAssertRange, &H::EnableDisableAR>("AR", true),
        Rows::Of<EPIMSMDataMDTRange, &R::FindDataMDTRange, &H::EnableDisableMDT>("MDT", true),
        Rows::Of<EPIMSMCRPRange, &R::FindCRPRange, &H::EnableDisableCGR>("CGR", true),
    };
    static const Switch kObjects(kRows, {.ok = kRcSuccess,
                                         .ancestorDisabled = kRcAncestorDisabled,
                                         .level = kPhLevelResult,
                                         .text = [](int code) { return ReturnCodeTexts().Text(code); },
                                         .ready = [](H& h) { return h.GetMessageHandler() != nullptr; },
                                         .notReady = kRcNullPtr,
                                         .tracesSuccess = true,
                                         .twinPath = false});
    return kObjects;
}

int EPIMSMProtocolHandler::EnableDisableRouter(const EPIMSMRouter& router, bool enable)
{
    EPIMSMOvOSMessageHandler* messages = m_codec.Get();
    if (messages == nullptr) return kRcNullPtr;
    if (enable) return messages->EnableRouter(router);
    const int code = messages->DisableRouter(router);
    const auto& interfaces = router.GetInterfaces();
    for (auto it = interfaces.Begin(); it != interfaces.End(); ++it) {
        const EPIMSMInterface* iface = interfaces.GetItem(it);
        if (iface != nullptr && iface->IsEnabled()) ForgetInterfaceRecords(*iface);
    }
    return code;
}

int EPIMSMProtocolHandler::EnableDisableInterface(const EPIMSMInterface& iface, bool enable)
{
    EPIMSMOvOSMessageHandler* messages = m_codec.Get();
    if (messages == nullptr) return kRcNullPtr;
    const EPIMSMRouter* router = iface.GetParent();
    if (router == nullptr) return kRcNullPtr;
    if (!router->IsEnabled()) return kRcAncestorDisabled;
    if (enable) return PimDescribed(iface) ? messages->EnableInterface(iface) : kRcNullPtr;
    const int code = messages->DisableInterface(iface);
    ForgetInterfaceRecords(iface);
    return code;
}

void EPIMSMProtocolHandler::ForgetInterfaceRecords(const EPIMSMInterface& iface)
{
    auto forget = [&](const auto& list) {
        for (auto it = list.Begin(); it != list.End(); ++it) {
            const auto* range = list.GetItem(it);
            if (range == nullptr || !range->IsEnabled()) continue;
            const EmProto_EComponentId path = PimPathOf(*range);
            EmProto_EAutoLock guard(m_learnedLock);
            RemoveLearnedRecord(path);
        }
    };
    forget(iface.GetMulticastGroupRanges());
    forget(iface.GetRegisterRanges());
}

// The enable and disable of a range that may keep learned states.
#define PIM_TRACKING_RANGE(Kind, Range)                                                             \
    int EPIMSMProtocolHandler::EnableDisable##Kind(const Range& range, bool enable)                 \
    {                                                                                               \
        EPIMSMOvOSMessageHandler* messages = m_codec.Get();                                      \
        if (messages == nullptr) return kRcNullPtr;                                                 \
        if (const int code = PimCheckAncestors(range); code != 0) return code;                        \
        const EmProto_EComponentId path = PimPathOf(range);                                            \
        if (!enable) {                                                                              \
            const int code = messages->Disable##Kind(range);                                        \
            EmProto_EAutoLock guard(m_learnedLock);                                                 \
            RemoveLearnedRecord(path);                                                              \
            return code;                                                                            \
        }                                                                                           \
        const bool tracks = PimTracks(range);                                                          \
        if (tracks) {                                                                               \
            EmProto_EAutoLock guard(m_learnedLock);                                                 \
            UpdateLearnedRecord(path, range.GetRange());                                            \
        }                                                                                           \
        const int code = messages->Enable##Kind(range);                                             \
        if (code != 0 && tracks) {                                                                  \
            EmProto_EAutoLock guard(m_learnedLock);                                                 \
            RemoveLearnedRecord(path);                                                              \
        }                                                                                           \
        return code;                                                                                \
    }
PIM_TRACKING_RANGE(MGR, EPIMSMMulticastGroupRange)
PIM_TRACKING_RANGE(RR, EPIMSMRegisterRange)
PIM_TRACKING_RANGE(MDT, EPIMSMDataMDTRange)
#undef PIM_TRACKING_RANGE

int EPIMSMProtocolHandler::EnableDisableAR(const EPIMSMAssertRange& range, bool)
{
    return PimCheckAncestors(range);
}

int EPIMSMProtocolHandler::EnableDisableCGR(const EPIMSMCRPRange& range, bool enable)
{
    EPIMSMOvOSMessageHandler* messages = m_codec.Get();
    if (messages == nullptr) return kRcNullPtr;
    if (const int code = PimCheckAncestors(range); code != 0) return code;
    return enable ? messages->EnableCGR(range) : messages->DisableCGR(range);
}

// --- client commands ---------------------------------------------------------------------

namespace {

using H = EPIMSMProtocolHandler;

bool StatePages(H& handler, EmProto_EArchive& request, const EmProto_eHal::EmProto_EClientID& client)
{
    return handler.SendLearnedStatePages(request, client);
}

// An interface's learned MDT (C-RP) information: the daemon's answer goes
// to the client; only a request that did not go out is answered here (true).
// The C-RP request's flag is read whole: one that ends before it asks
// nothing.
template <bool kCrp>
bool InterfaceRequest(H& handler, EmProto_EArchive& request, const EmProto_eHal::EmProto_EClientID& client)
{
    const EmProto_EComponentId path = EmProto_DaemonKit::ReadPath(request);
    const bool flag = kCrp && EmProto_ReadWhole<bool>(request);
    EPIMSMServer* server = handler.GetServer();
    const EPIMSMInterface* iface = server != nullptr ? server->FindInterface(path) : nullptr;
    EPIMSMOvOSMessageHandler* messages = handler.GetMessageHandler();
    if (iface == nullptr || messages == nullptr) return true;
    const int code = kCrp ? messages->RequestInterfaceCrp(*iface, client, flag) : messages->RequestInterfaceMdt(*iface, client);
    return code != 0;
}

}  // namespace

const EmProto_DaemonKit::ClientCommand<EPIMSMProtocolHandler> EPIMSMProtocolHandler::kClientCommands[] = {
    {kClientJoinStates, kClientSubType, StatePages},
    {kClientRegisterStates, kClientSubType, StatePages},
    {kClientInterfaceMdt, kClientSubType, InterfaceRequest<false>},
    {kClientInterfaceCrp, kClientSubType, InterfaceRequest<true>},
    {kClientEnable, kClientSubType, EmProto_DaemonKit::SwitchedByClient<H, true>}};

bool EPIMSMProtocolHandler::ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                                 const EmProto_eHal::EmProto_EClientID& client)
{
    return EmProto_DaemonKit::RunClientCommand<H>(
        *this, kClientCommands,
        {.receivedLevel = kPhLevelAnnounce,
         .received = "ProtocolHandler Received Protocol Msg From Client\n",
         .unreadableLevel = kPhLevelAnnounce,
         .unreadable = "Unreadable PIM-SM client request dropped\n"},
        message, client);
}

}  // namespace ePIMSM
