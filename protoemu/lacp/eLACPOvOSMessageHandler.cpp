#include "eLACPOvOSMessageHandler.h"

#include <algorithm>
#include <cstring>

#include "eClientID.h"
#include "eLACPServer.h"
#include "eOvOSSendRecvThread.h"
#include "eTrace.h"

namespace LACP {

namespace {

using EmProto_eHal::EFrameWriter;

constexpr int kDumpLevel = kTraceLowDebug;
constexpr int kReplyLevel = kTraceInfo;
constexpr int kHandleLevel = kTraceDebug;

const char* const kResultTexts[] = {
    "Success",
    "Failed Null Ptr Check",
    "Incorrect PH<->Daemon LACP Msg Length",
    "Unknown PH<->Daemon LACP Msg Code",
    "Unknown PH<->Daemon LACP Msg Sub Code",
    "Unknown PH<->Daemon LACP Msg Return Code",
    "Config Item not Enabled",
    "Config Item Has Invalid Parameter Values",
    "Failed PH<->Daemon Communication",
    "Unclassified Error",
    "Unknown PH<->Daemon Ov Msg Code",
    "Incorrect PH<->Daemon Ov Msg Length",
    "Unknown PH<->Daemon LACP Msg Option Code",
    "Unknown Stat Id",
};

struct ReplyRow {
    uint8_t returnCode;
    const char* text;
};
constexpr ReplyRow kReplyRows[] = {
    {1, "Unknown PH<->LACPD Msg Code"},     {2, "Unknown PH<->LACPD Msg Subcode"},
    {3, "PH<->LACPD Ov Msg Len Too Short"}, {4, "PH<->LACPD  Msg Len Too Short"},
    {5, "PH<->LACPD Unclassified Error"},   {16, "LinkMsg Unknown Link Index"},
    {17, "LinkMsg Link Index Exists"},      {18, "LinkMsg Link Reason Unknown"},
};
constexpr uint8_t kLastLinkFault = 5;

// What a link message is: its dump title and whether it carries the link
// payload, by code and sub-code.
struct LinkRow {
    uint8_t code;
    uint8_t subCode;
    const char* title;
    bool payload;
};
constexpr LinkRow kLinkRows[] = {
    {OV_LACP_CODE_LINK, OV_LACP_SUB_ENABLE, "SendLinkEnable", true},
    {OV_LACP_CODE_LINK, OV_LACP_SUB_DISABLE, "SendLinkDisable", false},
    {OV_LACP_CODE_LINK, OV_LACP_SUB_UPDATE, "SendLinkUpdate", true},
    {OV_LACP_CODE_LINK, OV_LACP_SUB_MARKER, "SendMarkerRequest", false},
    {OV_LACP_CODE_LINK, OV_LACP_SUB_START_PDUS, "StartStopPDUOnTheFly", false},
    {OV_LACP_CODE_LINK, OV_LACP_SUB_STOP_PDUS, "StartStopPDUOnTheFly", false},
    {OV_LACP_CODE_STATIC_LINK, OV_LACP_SUB_STATIC_ENABLE, "SendLinkEnable", true},
    {OV_LACP_CODE_STATIC_LINK, OV_LACP_SUB_STATIC_DISABLE, "SendLinkDisable", false},
    {OV_LACP_CODE_STATIC_LINK, OV_LACP_SUB_STATIC_UPDATE, "SendLinkUpdate", true},
};

const LinkRow* FindLinkRow(uint8_t code, uint8_t subCode)
{
    for (const LinkRow& row : kLinkRows) {
        if (row.code == code && row.subCode == subCode) return &row;
    }
    return nullptr;
}

uint16_t LinkFlags(const ConfigLACPLink& l, bool update)
{
    uint16_t flags = 0;
    auto set = [&](bool on, uint16_t bit) {
        if (on) flags = static_cast<uint16_t>(flags | bit);
    };
    set(l.GetAttribute12() == 0, OV_LACP_FLAG_ATTR12_ZERO);
    set(l.GetAttribute14(), OV_LACP_FLAG_ATTR14);
    set(l.GetAttribute13(), OV_LACP_FLAG_ATTR13);
    set(l.GetAttribute16() == 0, OV_LACP_FLAG_ATTR16_ZERO);
    set(l.GetAttribute18(), OV_LACP_FLAG_ATTR18);
    set(l.GetAttribute(20) == 1, OV_LACP_FLAG_ATTR20_ONE);
    set(l.GetAttribute(19) == 1, OV_LACP_FLAG_ATTR19_ONE);
    set(l.GetAttribute5(), OV_LACP_FLAG_ATTR5);
    set(update, OV_LACP_FLAG_UPDATE);
    set(l.GetAttribute(22) == 1, OV_LACP_FLAG_ATTR22_ONE);
    set(l.GetAttribute(21) == 1, OV_LACP_FLAG_ATTR21_ONE);
    return flags;
}

// The six bytes of an address (fewer when it holds fewer; the rest stay
// zero).
void PutMac(EmProto_eHal::EFieldWriter& p, std::size_t at, const EmProto_EMACAddress& mac)
{
    const EmProto_EBlob& bytes = mac.GetBlob();
    const std::size_t n = std::min<std::size_t>(EmProto_EMACAddress::kLength, bytes.GetSize());
    p.Put(at, bytes.GetData(), n);
}

}  // namespace

const EmProto_DaemonTrace::CodeTexts& LACPOvOSMessageHandler::ResultTexts()
{
    static const EmProto_DaemonTrace::CodeTexts texts{kResultTexts, "Unclassified Error"};
    return texts;
}

const char* LACPOvOSMessageHandler::ReplyText(uint8_t returnCode)
{
    for (const ReplyRow& row : kReplyRows) {
        if (row.returnCode == returnCode) return row.text;
    }
    return "PH<->LACPD Unclassified Error";
}

LACPOvOSMessageHandler::LACPOvOSMessageHandler(uint8_t portNumber, EmProto_eHal::OvOSSendRecvThread* thread)
    : m_port(portNumber), m_thread(thread)
{
}

EFrameWriter LACPOvOSMessageHandler::Frame(uint8_t code, uint8_t subCode, std::size_t total)
{
    return EFrameWriter::Message(kApplicationId, m_port, m_sequence++, code, subCode, 0, total,
                                 static_cast<uint16_t>(total - OV_FRAME_HEAD_LEN));
}

int LACPOvOSMessageHandler::Send(const Bytes& bytes)
{
    if (m_sink) return m_sink(bytes) ? kOk : kSendFailed;
    if (m_thread == nullptr) return kNullPointer;
    return m_thread->Send(bytes.data(), static_cast<int>(bytes.size())) ? kOk : kSendFailed;
}

// Sent, then dumped.
int LACPOvOSMessageHandler::Finish(EFrameWriter& frame, const char* title)
{
    if (!frame.Ok()) return kBadParameters;
    const Bytes bytes = frame.Take();
    const int result = Send(bytes);
    EmProto_DaemonTrace::Dump(m_trace, kDumpLevel, title, bytes.data(), bytes.size());
    return result;
}

int LACPOvOSMessageHandler::SendGlobalControlMsg(uint8_t code, uint8_t value)
{
    if (m_sink) {
        return Send(EFrameWriter::Message(OV_APP_CONTROL, m_port, 0, code, 0, value, OV_FRAME_HEAD_LEN, 0).Take());
    }
    if (m_thread == nullptr) return kNullPointer;
    return m_thread->SendControl(code, value, m_port) ? kOk : kSendFailed;
}

int LACPOvOSMessageHandler::SendLinkMsg(const ConfigLACPLink& link, uint8_t code, uint8_t subCode)
{
    const LinkRow* row = FindLinkRow(code, subCode);
    if (row == nullptr) return kBadSubCode;
    if (!m_sink && m_thread == nullptr) return kNullPointer;
    EFrameWriter p = Frame(code, subCode, row->payload ? OV_LACP_LINK_LEN : OV_LACP_HEAD_ONLY_LEN);
    if (row->payload && code == OV_LACP_CODE_STATIC_LINK) {
        // A static link: its key alone, and the update flag of its own.
        p.BE16(OV_LACP_LINK_ATTR4, link.GetAttribute4());
        if (subCode == OV_LACP_SUB_STATIC_UPDATE) p.BE16(OV_LACP_LINK_FLAGS, OV_LACP_FLAG_STATIC_UPDATE);
    } else if (row->payload) {
        PutMac(p, OV_LACP_LINK_ATTR2, link.GetAttribute2());
        p.BE16(OV_LACP_LINK_ATTR3, link.GetAttribute3());
        p.BE16(OV_LACP_LINK_ATTR4, link.GetAttribute4());
        PutMac(p, OV_LACP_LINK_ATTR6, link.GetAttribute6());
        p.BE16(OV_LACP_LINK_ATTR7, link.GetAttribute7());
        p.BE16(OV_LACP_LINK_ATTR8, link.GetAttribute8());
        p.BE16(OV_LACP_LINK_ATTR9, link.GetAttribute9());
        p.BE16(OV_LACP_LINK_ATTR10, static_cast<uint16_t>(link.GetAttribute10()));
        p.BE16(OV_LACP_LINK_ATTR11, static_cast<uint16_t>(link.GetAttribute11()));
        uint16_t first = 0, second = 0;
        link.Attribute17Numbers(first, second);
        p.BE16(OV_LACP_LINK_ATTR17_FIRST, first);
        p.BE16(OV_LACP_LINK_ATTR17_SECOND, second);
        // lacpd reads this one in its port processor's order.
        p.NE<uint16_t>(OV_LACP_LINK_ATTR15, link.GetAttribute15());
        p.BE16(OV_LACP_LINK_FLAGS, LinkFlags(link, subCode == OV_LACP_SUB_UPDATE));
        p.BE16(OV_LACP_LINK_ATTR1, link.GetAttribute1());
    }
    return Finish(p, row->title);
}

int LACPOvOSMessageHandler::SendPortParameters(const ConfigLACPServer& server)
{
    if (!m_sink && m_thread == nullptr) return kNullPointer;
    EFrameWriter p = Frame(OV_LACP_CODE_PORT_PARAMS, OV_LACP_SUB_PORT_PARAMS, OV_LACP_PORT_PARAMS_LEN);
    p.Byte(OV_LACP_PORT_FLAGS, server.GetPortParameter() ? OV_LACP_PORT_PARAMETER : 0);
    return Finish(p, "SendPortParametersMsg");
}

int LACPOvOSMessageHandler::SendLearnedInfoMsg(const EmProto_eHal::EmProto_EClientID& client)
{
    if (!m_sink && m_thread == nullptr) return kNullPointer;
    EFrameWriter p = Frame(OV_LACP_CODE_LINK, OV_LACP_SUB_LEARNED, OV_LACP_LEARNED_REQUEST_LEN);
    if (uint8_t* at = p.At(OV_LACP_LEARNED_CLIENT, OV_LACP_CLIENT_RECORD_LEN)) client.Encode(at);
    return Finish(p, "SendLearnedInfo");
}

int LACPOvOSMessageHandler::SendLinkStateMsg(uint8_t state)
{
    if (!m_sink && m_thread == nullptr) return kNullPointer;
    EFrameWriter p = Frame(OV_LACP_CODE_TRAFFIC_STATE, state, OV_LACP_HEAD_ONLY_LEN);
    return Finish(p, "SendLinkStateMsg");
}

// --- received ---------------------------------------------------------------

int LACPOvOSMessageHandler::HandleMessage(const uint8_t* frame, std::size_t length, int offset)
{
    if (frame == nullptr || offset < 0 || length < static_cast<std::size_t>(offset) + OV_MSG_HDR_LEN) {
        EmProto_DaemonTrace::Result(m_trace, kHandleLevel, "HandleLACPMsg", kBadOvLength, ResultTexts());
        return kBadOvLength;
    }
    ov_msg_hdr header;
    std::memcpy(&header, frame + offset, sizeof header);
    ov_msg_hdr_ntoh(&header);
    const std::size_t payload = static_cast<std::size_t>(offset) + OV_MSG_HDR_LEN;
    if (payload + header.length > length) {
        EmProto_DaemonTrace::Result(m_trace, kHandleLevel, "HandleLACPMsg", kBadLength, ResultTexts());
        return kBadLength;
    }
    const Received message{frame, payload, header.length, header.code, header.subcode, header.rc, header.option};
    switch (header.code) {
    case OV_LACP_CODE_LINK:
    case OV_LACP_CODE_STATIC_LINK: return HandleLinkMsg(message);
    case OV_LACP_CODE_TRACE: {
        static const EmProto_DaemonTrace::TraceMessageRules rules{"Unclassified Error in LACPD", 1, ResultTexts()};
        EmProto_DaemonTrace::TraceMessage trace;
        trace.subCode = message.subCode;
        trace.level = message.option;
        trace.returnCode = message.returnCode;
        trace.payload = frame + payload;
        trace.length = message.length;
        return EmProto_DaemonTrace::HandleTraceMessage(m_trace, trace, rules);
    }
    case OV_LACP_CODE_PORT_PARAMS:
        EmProto_DaemonTrace::Result(m_trace, kHandleLevel, "HandlePortParametersMsg", kOk, ResultTexts());
        return kOk;
    case OV_LACP_CODE_TRAFFIC_STATE: return kOk;
    default:
        EmProto_DaemonTrace::Result(m_trace, kHandleLevel, "HandleLACPMsg", kBadCode, ResultTexts());
        return kBadCode;
    }
}

int LACPOvOSMessageHandler::HandleLinkMsg(const Received& message)
{
    int result = kOk;
    const char* check = nullptr;
    switch (message.subCode) {
    case OV_LACP_SUB_ENABLE:
    case OV_LACP_SUB_UPDATE:
        check = message.subCode == OV_LACP_SUB_ENABLE ? "HandleLinkMsgCodeEnable" : "HandleLinkMsgCodeUpdate";
        if (message.length != OV_LACP_LINK_PAYLOAD) {
            result = kBadLength;
        } else {
            Report(message, "LinkMsg Enable Recv'd");
        }
        break;
    case OV_LACP_SUB_DISABLE:
    case OV_LACP_SUB_MARKER:
        check = message.subCode == OV_LACP_SUB_DISABLE ? "HandleLinkMsgCodeDisable" : "HandleLinkMsgCodeSendMarker";
        if (message.length != 0) {
            result = kBadLength;
        } else {
            Report(message, "LinkMsg Disable Recv'd");
        }
        break;
    case OV_LACP_SUB_LEARNED:
        if (m_learned) m_learned(message.frame + message.payload, message.length);
        return kOk;
    case OV_LACP_SUB_START_PDUS:
    case OV_LACP_SUB_STOP_PDUS:
    case OV_LACP_SUB_STATIC_ENABLE:
    case OV_LACP_SUB_STATIC_DISABLE:
    case OV_LACP_SUB_STATIC_UPDATE: return kOk;
    default:
        check = "HandleLinkMsg";
        result = kBadSubCode;
        break;
    }
    if (result != kOk) EmProto_DaemonTrace::Result(m_trace, kHandleLevel, check, result, ResultTexts());
    return result;
}

void LACPOvOSMessageHandler::Report(const Received& message, const char* title)
{
    if (message.returnCode == 0) return;
    EmProto_DaemonTrace::ResultText(m_trace, kReplyLevel, title, message.returnCode, ReplyText(message.returnCode));
    if (message.returnCode <= kLastLinkFault) {
        // Both headers and the payload, from the frame's first byte when the
        // message header lies closer to it than a frame header's length.
        const std::size_t from = message.payload >= OV_FRAME_HEAD_LEN ? message.payload - OV_FRAME_HEAD_LEN : 0;
        EmProto_DaemonTrace::Dump(m_trace, kHandleLevel, title, message.frame + from,
                                  message.payload + message.length - from);
    }
}

}  // namespace LACP
