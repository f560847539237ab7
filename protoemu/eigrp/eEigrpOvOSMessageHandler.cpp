#include "eEigrpOvOSMessageHandler.h"

#include <cstring>

#include "eClientID.h"
#include "eComponentId.h"
#include "eDaemonResultTexts.h"
#include "eEigrpRouter.h"
#include "eOvOSSendRecvThread.h"
#include "eTrace.h"

namespace EIGRP {

namespace {

using EmProto_eHal::EFieldWriter;
using EmProto_eHal::EFrameWriter;

constexpr int kDumpLevel = kTraceLowDebug;
constexpr int kReplyLevel = kTraceInfo;
constexpr int kHandleLevel = kTraceDebug;


// The texts of the return codes eigrpd puts in its replies, by the code of
// the message replied to; a null text is the unclassified one.
struct ReplyRow {
    uint8_t returnCode;
    const char* router;
    const char* iface;
    const char* range;
};
constexpr ReplyRow kReplyRows[] = {
    {1, "Unknown PH<->EIGRPD Msg Code", "Unknown PH<->EIGRPD Msg Code", "Unknown PH<->EIGRPD Msg Code"},
    {2, "Unknown PH<->EIGRPD Msg Subcode", "Unknown PH<->EIGRPD Msg Subcode", "Unknown PH<->EIGRPD Msg Subcode"},
    {3, "PH<->EIGRPD Ov Msg Len Too Short", "PH<->EIGRPD Ov Msg Len Too Short", "PH<->EIGRPD Ov Msg Len Too Short"},
    {4, "PH<->EIGRPD  Msg Len Too Short", "PH<->EIGRPD  Msg Len Too Short", "PH<->EIGRPD  Msg Len Too Short"},
    {5, "PH<->EIGRPD Unclassified Error", "PH<->EIGRPD Unclassified Error", "PH<->EIGRPD Unclassified Error"},
    {16, "RtrMsg Unknown Rtr Index", "IfMsg Unknown Rtr Index", "RRMsg Unknown Rtr Index"},
    {17, "RtrMsg Rtr Index Exists", "IfMsg Unknown IF Index", "RRMsg Unknown RR Index"},
    {18, nullptr, "IfMsg Unknown IF Id", "RRMsg RR Index Alrady Used"},
    {19, nullptr, "IfMsg IF Id Already Used", nullptr},
    {20, nullptr, "IfMsg IF Index Already Used", nullptr},
    {21, nullptr, "IfMsg IF already assigned to Rtr", nullptr},
};
constexpr const char* kUnclassifiedReply = "PH<->EIGRPD Unclassified Error";
// Return codes 1 to 5 are link faults: their replies are dumped too.
constexpr uint8_t kLastLinkFault = 5;

// The labels of one object kind's replies, and the payload lengths they
// carry.
struct ReplyKind {
    uint8_t code;
    const char* receiver;
    const char* enableCheck;
    const char* disableCheck;
    const char* enableReport;
    const char* disableReport;
    std::size_t enableLength;
    std::size_t disableLength;
};
constexpr ReplyKind kReplyKinds[] = {
    {OV_EIGRP_CODE_ROUTER, "HandleRouterMsg", "HandleRouterMsgCodeEnable", "HandleRouterMsgCodeDisable",
     "RtrMsg Enable Recv'd", "RtrMsg Disable Recv'd", OV_EIGRP_ROUTER_ENABLE_PAYLOAD, OV_EIGRP_ROUTER_DISABLE_PAYLOAD},
    {OV_EIGRP_CODE_INTERFACE, "HandleInterfaceMsg", "HandleInterfaceMsgCodeEnable", "HandleInterfaceMsgCodeDisable",
     "IFMsg Enable Recv'd", "IFMsg Disable Recv'd", OV_EIGRP_IF_ENABLE_PAYLOAD, OV_EIGRP_IF_DISABLE_PAYLOAD},
    {OV_EIGRP_CODE_ROUTE_RANGE, "HandleRouteRangeMsg", "HandleRouteRangeMsgCodeEnable",
     "HandleRouteRangeMsgCodeDisable", "RRMsg Enable Recv'd", "RRMsg Disable Recv'd", OV_EIGRP_RR_ENABLE_PAYLOAD,
     OV_EIGRP_RR_DISABLE_PAYLOAD},
};

const ReplyKind* KindOf(uint8_t code)
{
    for (const ReplyKind& kind : kReplyKinds) {
        if (kind.code == code) return &kind;
    }
    return nullptr;
}

// The router an interface or route range belongs to: the second id of its
// path.
uint32_t RouterIdOf(const EmProto_eHal::ConfigComponent& component)
{
    EmProto_EComponentId path;
    component.GetIDPath(path);
    return path.GetLength() > 1 ? path.GetId(1) : 0;
}

// The 16 address bytes an address holds (an IPv4 address in the first
// four).
void PutAddress(EFieldWriter& p, std::size_t at, const EmProto_EIPAddress& address)
{
    p.Put(at, address.GetAddressBytes(), OV_EIGRP_ADDRESS_LEN);
}

}  // namespace

const EmProto_DaemonTrace::CodeTexts& EIGRPOvOSMessageHandler::ResultTexts()
{
    static const EmProto_DaemonKit::DaemonResultTexts kTexts("EIGRP");
    return kTexts.Codes();
}

const char* EIGRPOvOSMessageHandler::ReplyText(uint8_t code, uint8_t returnCode)
{
    for (const ReplyRow& row : kReplyRows) {
        if (row.returnCode != returnCode) continue;
        const char* text = code == OV_EIGRP_CODE_ROUTER      ? row.router
                           : code == OV_EIGRP_CODE_INTERFACE ? row.iface
                                                             : row.range;
        return text != nullptr ? text : kUnclassifiedReply;
    }
    return kUnclassifiedReply;
}

EIGRPOvOSMessageHandler::EIGRPOvOSMessageHandler(uint8_t portNumber, EmProto_eHal::OvOSSendRecvThread* thread)
    : m_port(portNumber), m_thread(thread)
{
}

EFrameWriter EIGRPOvOSMessageHandler::Frame(uint8_t code, uint8_t subCode, std::size_t total, uint16_t stated)
{
    return EFrameWriter::Message(kApplicationId, m_port, m_sequence++, code, subCode, 0, total, stated);
}

int EIGRPOvOSMessageHandler::Send(const Bytes& bytes)
{
    if (m_sink) return m_sink(bytes) ? kOk : kSendFailed;
    if (m_thread == nullptr || !m_thread->Send(bytes.data(), static_cast<int>(bytes.size()))) return kSendFailed;
    return kOk;
}

int EIGRPOvOSMessageHandler::Finish(EFrameWriter& frame, const char* title)
{
    if (!frame.Ok()) return kBadParameters;
    const Bytes bytes = frame.Take();
    if (title != nullptr) HexDump(title, bytes.data(), bytes.size(), kDumpLevel);
    return Send(bytes);
}

void EIGRPOvOSMessageHandler::HexDump(const std::string& title, const uint8_t* bytes, std::size_t length,
                                      int level) const
{
    EmProto_DaemonTrace::Dump(m_trace, level, title, bytes, length);
}

int EIGRPOvOSMessageHandler::SendGlobalControlMsg(uint8_t code, uint8_t value)
{
    if (m_sink) {
        return Send(EFrameWriter::Message(OV_APP_CONTROL, m_port, 0, code, 0, value, OV_FRAME_HEAD_LEN, 0).Take());
    }
    if (m_thread == nullptr || !m_thread->SendControl(code, value, m_port)) return kSendFailed;
    return kOk;
}

int EIGRPOvOSMessageHandler::SendRouterMsg(const ConfigEigrpRouter& router, uint8_t subCode)
{
    if (subCode == OV_EIGRP_SUB_DISABLE) {
        EFrameWriter p = Frame(OV_EIGRP_CODE_ROUTER, subCode, OV_EIGRP_ROUTER_DISABLE_LEN,
                               OV_EIGRP_ROUTER_DISABLE_PAYLOAD);
        p.BE32(OV_EIGRP_RTR_DISABLE_ID, router.GetLocalId());
        return Finish(p, "SendRouterDisable");
    }
    if (subCode != OV_EIGRP_SUB_ENABLE) return kBadSubCode;
    EFrameWriter p = Frame(OV_EIGRP_CODE_ROUTER, subCode, OV_EIGRP_ROUTER_ENABLE_LEN, OV_EIGRP_ROUTER_ENABLE_PAYLOAD);
    p.BE32(OV_EIGRP_RTR_ID, router.GetLocalId());
    p.BE32(OV_EIGRP_RTR_PARAM103, router.GetRouterParam103());
    p.BE32(OV_EIGRP_RTR_PARAM104, router.GetRouterParam104());
    p.BE32(OV_EIGRP_RTR_PARAM105, router.GetRouterParam105());
    for (unsigned k = 1; k <= 5; ++k) p.Byte(OV_EIGRP_RTR_K + k - 1, router.GetMetricK(k));
    uint8_t flags = 0;
    if (router.GetRouterFlag106()) flags |= OV_EIGRP_RTR_FLAG106;
    if (router.GetRouterFlag116()) flags |= OV_EIGRP_RTR_FLAG116;
    if (router.GetRouterFlag117()) flags |= OV_EIGRP_RTR_FLAG117;
    if ((router.GetRouterFlags119() & 1u) != 0) flags |= OV_EIGRP_RTR_FLAG119;
    p.Byte(OV_EIGRP_RTR_FLAGS, flags);
    p.Byte(OV_EIGRP_RTR_OS_MAJOR, router.GetOsVersionMajor());
    p.Byte(OV_EIGRP_RTR_OS_MINOR, router.GetOsVersionMinor());
    p.Byte(OV_EIGRP_RTR_EIGRP_MAJOR, router.GetEigrpVersionMajor());
    p.Byte(OV_EIGRP_RTR_EIGRP_MINOR, router.GetEigrpVersionMinor());
    return Finish(p, "SendRouterEnable");
}

int EIGRPOvOSMessageHandler::SendInterfaceMsg(const ConfigEigrpInterface& iface, uint8_t subCode)
{
    if (subCode == OV_EIGRP_SUB_DISABLE) {
        EFrameWriter p =
            Frame(OV_EIGRP_CODE_INTERFACE, subCode, OV_EIGRP_IF_DISABLE_LEN, OV_EIGRP_IF_DISABLE_PAYLOAD);
        p.BE32(OV_EIGRP_DISABLE_ROUTER, RouterIdOf(iface));
        p.BE32(OV_EIGRP_DISABLE_OBJECT, iface.GetLocalId());
        return Finish(p, "SendInterfaceDisable");
    }
    if (subCode != OV_EIGRP_SUB_ENABLE) return kBadSubCode;
    // The header states 92 payload bytes, the frame carries the whole
    // record (eigrpd reads it from the frame).
    EFrameWriter p = Frame(OV_EIGRP_CODE_INTERFACE, subCode, OV_EIGRP_IF_ENABLE_LEN, OV_EIGRP_IF_ENABLE_PAYLOAD);
    p.BE32(OV_EIGRP_IF_ROUTER, RouterIdOf(iface));
    p.BE32(OV_EIGRP_IF_ID, iface.GetLocalId());
    p.BE32(OV_EIGRP_IF_ITEM, iface.GetInterfaceItemId());
    p.BE32(OV_EIGRP_IF_BANDWIDTH, iface.GetBandwidth());
    p.BE32(OV_EIGRP_IF_PARAM107, iface.GetInterfaceParam107());
    p.BE16(OV_EIGRP_IF_HELLO, iface.GetHelloInterval());
    p.BE16(OV_EIGRP_IF_HOLD, iface.GetHoldTime());
    p.Byte(OV_EIGRP_IF_PARAM108, iface.GetInterfaceParam108());
    p.Byte(OV_EIGRP_IF_RELIABILITY, iface.GetReliability());
    p.Byte(OV_EIGRP_IF_PARAM105, iface.GetInterfaceParam105());
    uint8_t flags = 0;
    if (iface.GetInterfaceFlag104()) flags |= OV_EIGRP_IF_FLAG104;
    if (iface.GetInterfaceFlag111()) flags |= OV_EIGRP_IF_FLAG111;
    p.Byte(OV_EIGRP_IF_FLAGS, flags);
    // Cut to the field and padded with NULs; a name that fills it has no
    // terminator.
    p.Text(OV_EIGRP_IF_NAME, iface.GetInterfaceName(), OV_EIGRP_IF_NAME_LEN);
    return Finish(p, "SendInterfaceEnable");
}

int EIGRPOvOSMessageHandler::SendRouteRangeMsg(const ConfigEigrpRouteRange& range, uint8_t subCode)
{
    if (subCode == OV_EIGRP_SUB_DISABLE) {
        EFrameWriter p =
            Frame(OV_EIGRP_CODE_ROUTE_RANGE, subCode, OV_EIGRP_RR_DISABLE_LEN, OV_EIGRP_RR_DISABLE_PAYLOAD);
        p.BE32(OV_EIGRP_DISABLE_ROUTER, RouterIdOf(range));
        p.BE32(OV_EIGRP_DISABLE_OBJECT, range.GetLocalId());
        return Finish(p, "SendRouteRangeDisable");
    }
    if (subCode != OV_EIGRP_SUB_ENABLE) return kBadSubCode;
    EFrameWriter p = Frame(OV_EIGRP_CODE_ROUTE_RANGE, subCode, OV_EIGRP_RR_ENABLE_LEN, OV_EIGRP_RR_ENABLE_PAYLOAD);
    const EmProto_EAnyIpRouteRange& routes = range.GetRoutes();
    p.BE32(OV_EIGRP_RR_ROUTER, RouterIdOf(range));
    p.BE32(OV_EIGRP_RR_ID, range.GetLocalId());
    PutAddress(p, OV_EIGRP_RR_FIRST, routes.GetAddress());
    p.BE32(OV_EIGRP_RR_STEP, routes.GetStep());
    PutAddress(p, OV_EIGRP_RR_ADDRESS103, range.GetRangeAddress103());
    p.BE32(OV_EIGRP_RR_PARAM101, range.GetRangeParam101());
    p.BE32(OV_EIGRP_RR_BANDWIDTH, range.GetBandwidth());
    p.BE32(OV_EIGRP_RR_PARAM106, range.GetRangeParam106());
    p.BE32(OV_EIGRP_RR_MTU, range.GetMtu());
    const uint8_t* address110 = range.GetRangeAddress110().GetAddressBytes();
    for (std::size_t i = 0; i < 4; ++i) p.Byte(OV_EIGRP_RR_ADDRESS110 + i, address110[3 - i]);
    p.BE32(OV_EIGRP_RR_PARAM111, range.GetRangeParam111());
    p.BE32(OV_EIGRP_RR_PARAM102, range.GetRangeParam102());
    p.BE16(OV_EIGRP_RR_PREFIX, static_cast<uint16_t>(routes.GetMaskStart()));
    p.BE16(OV_EIGRP_RR_PARAM114, range.GetRangeParam114());
    p.BE16(OV_EIGRP_RR_PARAM112, static_cast<uint16_t>(range.GetRangeParam112()));
    p.Byte(OV_EIGRP_RR_PARAM107, range.GetRangeParam107());
    p.Byte(OV_EIGRP_RR_RELIABILITY, range.GetReliability());
    p.Byte(OV_EIGRP_RR_PARAM116, range.GetRangeParam116());
    uint8_t flags = 0;
    if (range.GetRangeParam113() == 1) flags |= OV_EIGRP_RR_P113_IS_1;
    if (range.GetRangeParam113() == 2) flags |= OV_EIGRP_RR_P113_IS_2;
    if (range.GetRangeParam117() == 1) flags |= OV_EIGRP_RR_P117_IS_1;
    if (range.GetRangeParam117() == 2) flags |= OV_EIGRP_RR_P117_IS_2;
    if (range.GetRangeFlag115()) flags |= OV_EIGRP_RR_FLAG115;
    p.Byte(OV_EIGRP_RR_FLAGS, flags);
    return Finish(p, "SendRouteRangeEnable");
}

int EIGRPOvOSMessageHandler::SendPortParameters(uint8_t subCode, uint32_t first, uint32_t second)
{
    if (subCode != OV_EIGRP_SUB_PORT_PARAMS) return kBadSubCode;
    EFrameWriter p = Frame(OV_EIGRP_CODE_PORT_PARAMS, subCode, OV_EIGRP_PORT_PARAMS_LEN, OV_EIGRP_PORT_PARAMS_PAYLOAD);
    p.BE32(OV_EIGRP_PORT_PARAM1, first);
    p.BE32(OV_EIGRP_PORT_PARAM2, second);
    return Finish(p, "SendPortParametersMsg");
}

int EIGRPOvOSMessageHandler::SendRouteLearnedMsg(const ConfigEigrpRouter& router,
                                                 const EmProto_eHal::EmProto_EClientID& client, uint8_t subCode)
{
    if (subCode != OV_EIGRP_SUB_ROUTE_LEARNED) return kBadSubCode;
    EFrameWriter p =
        Frame(OV_EIGRP_CODE_ROUTER, subCode, OV_EIGRP_LEARNED_REQUEST_LEN, OV_EIGRP_LEARNED_REQUEST_PAYLOAD);
    if (uint8_t* at = p.At(OV_EIGRP_LEARNED_CLIENT, OV_EIGRP_CLIENT_RECORD_LEN)) client.Encode(at);
    p.BE32(OV_EIGRP_LEARNED_ROUTER, router.GetLocalId());
    return Finish(p, nullptr);
}

// --- received ---------------------------------------------------------------

int EIGRPOvOSMessageHandler::HandleMessage(const uint8_t* frame, std::size_t length, int offset)
{
    if (frame == nullptr || offset < 0 || length < static_cast<std::size_t>(offset) + OV_MSG_HDR_LEN) {
        EmProto_DaemonTrace::Result(m_trace, kHandleLevel, "HandleEIGRPMsg", kBadOvLength, ResultTexts());
        return kBadOvLength;
    }
    ov_msg_hdr header;
    std::memcpy(&header, frame + offset, sizeof header);
    ov_msg_hdr_ntoh(&header);
    const std::size_t payload = static_cast<std::size_t>(offset) + OV_MSG_HDR_LEN;
    // What the header states, within what arrived: a claim past the frame
    // is read as far as the frame goes and checked as stated.
    const Received message{frame,       payload,           header.length, header.code,
                           header.subcode, header.rc, header.option};
    if (payload + header.length > length) {
        EmProto_DaemonTrace::Result(m_trace, kHandleLevel, "HandleEIGRPMsg", kBadLength, ResultTexts());
        return kBadLength;
    }
    switch (header.code) {
    case OV_EIGRP_CODE_ROUTER:
    case OV_EIGRP_CODE_INTERFACE:
    case OV_EIGRP_CODE_ROUTE_RANGE: return HandleObjectReply(message);
    case OV_EIGRP_CODE_TRACE: return HandleTraceMsg(message);
    case OV_EIGRP_CODE_PORT_PARAMS: return kOk;
    default:
        EmProto_DaemonTrace::Result(m_trace, kHandleLevel, "HandleEIGRPMsg", kBadCode, ResultTexts());
        return kBadCode;
    }
}

int EIGRPOvOSMessageHandler::HandleObjectReply(const Received& message)
{
    const ReplyKind& kind = *KindOf(message.code);
    int result = kOk;
    switch (message.subCode) {
    case OV_EIGRP_SUB_ENABLE:
    case OV_EIGRP_SUB_DISABLE: {
        const bool enable = message.subCode == OV_EIGRP_SUB_ENABLE;
        if (message.length != (enable ? kind.enableLength : kind.disableLength)) {
            result = kBadLength;
            EmProto_DaemonTrace::Result(m_trace, kHandleLevel, enable ? kind.enableCheck : kind.disableCheck, result,
                                        ResultTexts());
        } else {
            Report(message, enable ? kind.enableReport : kind.disableReport);
        }
        break;
    }
    case OV_EIGRP_SUB_ROUTE_LEARNED:
        if (message.code == OV_EIGRP_CODE_ROUTER) {
            if (m_learned) m_learned(message.frame + message.payload, message.length);
            break;
        }
        [[fallthrough]];
    default:
        result = kBadSubCode;
        EmProto_DaemonTrace::Result(m_trace, kHandleLevel, kind.receiver, result, ResultTexts());
        break;
    }
    return result;
}

void EIGRPOvOSMessageHandler::Report(const Received& message, const char* label)
{
    if (message.returnCode == 0) return;
    EmProto_DaemonTrace::ResultText(m_trace, kReplyLevel, label, message.returnCode,
                                    ReplyText(message.code, message.returnCode));
    if (message.returnCode <= kLastLinkFault) {
        HexDump(label, message.frame + message.payload - OV_MSG_HDR_LEN, message.length + OV_MSG_HDR_LEN,
                kHandleLevel);
    }
}

int EIGRPOvOSMessageHandler::HandleTraceMsg(const Received& message)
{
    static const EmProto_DaemonTrace::TraceMessageRules rules{"Unclassified Error in EIGRPD", 1, ResultTexts()};
    EmProto_DaemonTrace::TraceMessage trace;
    trace.subCode = message.subCode;
    trace.level = message.option;
    trace.returnCode = message.returnCode;
    trace.payload = message.frame + message.payload;
    trace.length = message.length;
    return EmProto_DaemonTrace::HandleTraceMessage(m_trace, trace, rules);
}

}  // namespace EIGRP
