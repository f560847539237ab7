#include "eLSPOAMOvOSMessageHandler.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "eClientID.h"
#include "eDaemonReplyCodes.h"
#include "eInterfaceItem.h"
#include "eIPv4AddressItem.h"
#include "eLSPOAMLearnedInfo.h"
#include "eLSPOAMLearnedInfoRecords.h"
#include "eLSPOAMOvOSSendRecvThread.h"
#include "eLSPOAMProtocolHandler.h"
#include "eLSPOAMServer.h"
#include "eOvOSMultiNicSendRecvThread.h"
#include "eWireBytes.h"
#include "ov_frame.h"

namespace LSPOAM {

using EmProto_Wire::Load16;
using EmProto_Wire::Load32;
using EmProto_Wire::Store16;
using EmProto_Wire::Store32;

namespace {

// Payload offsets of the interface enable message.
enum InterfaceOffset : std::size_t {
    kIfRouterId = 0,
    kIfInterfaceId = 4,
    kIfItemId = 8,
    kIfItemDescription = 12,
    kIfCarrierId = 144,
    kIfCarrierDescription = 148,
    kIfGateway = 280,
    kIfKind = 284,
    kIfFlags = 285,
    kIfReplyMode = 286,
    kIfPadReply = 287,
    kIfEchoDestination = 288,
    kIfPadTlvLength = 292,
    kIfVendorTlvValue = 296,
    kIfEchoResponseTimeout = 300,
    kIfEchoRequestInterval = 304,
    kIfBfdTxInterval = 308,
    kIfBfdMinRxInterval = 312,
    kIfBfdMultiplier = 316,
    kIfBfdExtraValue = 320,
    kIfBfdDiscriminatorStart = 324,
    kIfBfdDiscriminatorEnd = 328,
    kIfCcType = 332,
    kIfBfdCvType = 333,
    kIfDsAddressType = 334,
    kIfDsInterface = 336,
    kIfDsIpAddress = 340,
    kIfPayloadEnd = 344,
};
constexpr std::size_t kDescriptionField = 132;

// Payload offsets of the learned-information request and the trigger.
enum RequestOffset : std::size_t {
    kReqClient = 0,
    kReqRouterId = 132,
    kReqInterfaceId = 136,
    kTrigType = 140,
    kTrigLastFragment = 144,
    kTrigAttributes = 148,
    kTrigItemCount = 168,
    kTrigItems = 172,
};

// Frame offsets of the object request.
enum ObjectRequestOffset : std::size_t {
    kObjContext = 12,
    kObjReserved = 16,
    kObjInfoType = 18,
    kObjFlags = 20,
    kObjLastFlag = 22,
    kObjRecordCount = 24,
    kObjIdCount = 28,
    kObjIds = 32,
};
constexpr uint16_t kInfoTypeSbfdResponder = 1;

// Maps a selector through {value -> wire byte}; false when it has no code.
bool Map(uint8_t value, std::initializer_list<std::pair<uint8_t, uint8_t>> table, uint8_t& out)
{
    for (const auto& [from, to] : table) {
        if (value == from) {
            out = to;
            return true;
        }
    }
    return false;
}

void CopyText(uint8_t* field, const std::string* text, std::size_t width)
{
    if (text != nullptr) std::memcpy(field, text->data(), std::min(text->size(), width));
}

void CopyIPv4(uint8_t* field, const EmProto_EIPAddress& address) { std::memcpy(field, address.GetAddressBytes(), 4); }

}  // namespace

// A received message: its header and the payload bytes that are present.
struct LSPOAMOvOSMessageHandler::Reply {
    const uint8_t* header = nullptr;  // the message header in the frame
    uint8_t code = 0;
    uint8_t subCode = 0;
    uint8_t returnCode = 0;
    uint8_t option = 0;
    uint16_t payloadLength = 0;  // as the header states it
    const uint8_t* payload = nullptr;
    std::size_t present = 0;  // payload bytes in the frame
};

const char* ResultText(int code)
{
    static const char* const kTexts[] = {
        "Success",
        "Failed Null Ptr Check",
        "Incorrect PH<->Daemon LSPOAM Msg Length",
        "Unknown PH<->Daemon LSPOAM Msg Code",
        "Unknown PH<->Daemon LSPOAM Msg Sub Code",
        "Unknown PH<->Daemon LSPOAM Msg Return Code",
        "Unknown Interface",
        "Unknown GW for Interface",
        "Ancestor Config Item(s) not Enabled",
        "Config Item not Enabled",
        "Config Item Has Invalid Parameter Values",
        "Failed PH<->Daemon Communication",
        "Unclassified Error",
        "Unknown PH<->Daemon Ov Msg Code",
        "Incorrect PH<->Daemon Ov Msg Length",
        "Unknown PH<->Daemon LSPOAM Msg Option Code",
        "Unknown Stat Id",
    };
    if (code < 0 || code > kUnknownStatId) return "Unclassified Error";
    return kTexts[code];
}

LSPOAMOvOSMessageHandler::LSPOAMOvOSMessageHandler(LSPOAMOvOSSendRecvThread& adapter,
                                                   EOvOSMultiNicSendRecvThread* thread)
    : m_adapter(adapter), m_sendThread(thread), m_learnedInfo(std::make_unique<ELSPOAMLearnedInfo>(adapter.GetHandler()))
{
}

LSPOAMOvOSMessageHandler::~LSPOAMOvOSMessageHandler() = default;

uint8_t LSPOAMOvOSMessageHandler::PortNumber() const { return m_adapter.PortNumber(); }

LSPOAMOvOSMessageHandler::Bytes LSPOAMOvOSMessageHandler::Frame(uint8_t code, uint8_t subCode,
                                                                std::size_t totalLength, uint16_t payloadLength)
{
    Bytes out(totalLength, 0);
    out[0] = kApplicationId;
    out[1] = PortNumber();
    Store16(&out[2], static_cast<uint16_t>(totalLength - OV_FRAME_HDR_LEN));
    Store16(&out[4], m_sequence++);
    out[6] = code;
    out[7] = subCode;
    Store16(&out[10], payloadLength);
    return out;
}

int LSPOAMOvOSMessageHandler::Send(const Bytes& bytes)
{
    if (m_sink) return m_sink(bytes) ? kSuccess : kCommunicationFailure;
    if (m_sendThread == nullptr || !m_sendThread->Send(bytes.data(), static_cast<int>(bytes.size()))) {
        return kCommunicationFailure;
    }
    return kSuccess;
}

// ---- senders ----

int LSPOAMOvOSMessageHandler::SendGlobalControlMsg(uint8_t code, uint8_t value)
{
    if (m_sink) {
        Bytes control(OV_FRAME_HDR_LEN + OV_MSG_HDR_LEN, 0);
        control[0] = OV_APP_CONTROL;
        control[1] = PortNumber();
        Store16(&control[2], OV_MSG_HDR_LEN);
        control[6] = code;
        control[9] = value;
        return Send(control);
    }
    if (m_sendThread == nullptr || !m_sendThread->SendControl(code, value, PortNumber())) return kCommunicationFailure;
    return kSuccess;
}

int LSPOAMOvOSMessageHandler::BuildRouterMsg(const ConfigLSPOAMRouter& router, int type, Bytes& out)
{
    if (m_adapter.GetHandler() == nullptr) return kNullPointer;
    switch (type) {
    case kEnable:
        out = Frame(kCodeRouter, kEnable, kRouterEnableLength, 8);
        Store32(&out[kHeaderLength], router.GetLocalId());
        Store32(&out[kHeaderLength + 4], router.GetRouterParameter());
        return kSuccess;
    case kDisable:
        out = Frame(kCodeRouter, kDisable, kRouterDisableLength, 4);
        Store32(&out[kHeaderLength], router.GetLocalId());
        return kSuccess;
    default: return kUnknownMsgSubCode;
    }
}

int LSPOAMOvOSMessageHandler::SendRouterMsg(const ConfigLSPOAMRouter& router, int type)
{
    m_adapter.Trace(5, "LSPOAMOvOSMessageHandler::SendRouterMsg()\n");
    Bytes bytes;
    const int built = BuildRouterMsg(router, type, bytes);
    if (built != kSuccess) return built;
    const int result = Send(bytes);
    if (type == kEnable) m_adapter.Trace(5, "m_pSendRecvThread->Send() returned\n");
    TraceHexDump(type == kEnable ? "SendRouterEnable" : "SendRouterDisable", bytes.data(), bytes.size(), 8);
    return result;
}

int LSPOAMOvOSMessageHandler::BuildInterfaceMsg(const ConfigLSPOAMInterface& iface, int type, Bytes& out)
{
    if (m_adapter.GetHandler() == nullptr) return kNullPointer;
    ConfigLSPOAMServer* server = m_adapter.GetServer();
    EmProto_EComponentId path;
    iface.GetIDPath(path);
    ConfigLSPOAMRouter* router = server != nullptr ? server->FindRouter(path, ConfigLSPOAMServer::kMatchPrefix) : nullptr;
    if (router == nullptr) return kAncestorNotEnabled;
    if (type == kDisable) {
        out = Frame(kCodeInterface, kDisable, kInterfaceDisableLength, 8);
        Store32(&out[kHeaderLength + kIfRouterId], router->GetLocalId());
        Store32(&out[kHeaderLength + kIfInterfaceId], iface.GetLocalId());
        return kSuccess;
    }
    if (type == kLearnedInfo) return kNullPointer;  // nothing to send for it
    if (type != kEnable) return kUnknownMsgSubCode;

    // Every coded byte first, so that a refused interface costs no sequence
    // number. lspoamd's reply modes: 1 application control channel, 2 do
    // not reply, 3 IPv4 UDP, 4 UDP with Router Alert.
    uint8_t replyMode = 0, padReply = 0, ccType = 0, cvType = 0, dsType = 0;
    const bool coded = Map(iface.GetReplyMode(), {{0, 2}, {1, 3}, {2, 4}, {3, 1}}, replyMode) &&
                       Map(iface.GetPadTlvReplyAction(), {{0, 2}, {1, 1}}, padReply) &&
                       Map(iface.GetCcType(), {{0, 1}, {1, 2}}, ccType) &&
                       Map(iface.GetBfdCvType(), {{0, 1}, {1, 2}}, cvType) &&
                       Map(iface.GetDsAddressType(), {{0, 1}, {1, 2}}, dsType);
    if (!coded) return kInvalidParameter;

    out = Frame(kCodeInterface, kEnable, kInterfaceEnableLength, kInterfaceEnablePayloadLength);
    uint8_t* p = &out[kHeaderLength];
    Store32(p + kIfRouterId, router->GetLocalId());
    Store32(p + kIfInterfaceId, iface.GetLocalId());
    Store32(p + kIfItemId, iface.GetInterfaceId());
    CopyText(p + kIfItemDescription, m_adapter.GetInterfaceDescription(iface.GetInterfaceId()), kDescriptionField);
    if (const EmProto_EInterfaceItem* carrier = m_adapter.GetCarryingItem(iface.GetInterfaceId())) {
        Store32(p + kIfCarrierId, carrier->GetOwnerReference());
        CopyText(p + kIfCarrierDescription, &carrier->GetDescription(), kDescriptionField);
        CopyIPv4(p + kIfGateway, carrier->GetIPv4Item().GetGateway());
    }
    p[kIfKind] = m_adapter.GetInterfaceKindCode(iface.GetInterfaceId());
    p[kIfFlags] = static_cast<uint8_t>(iface.GetOamFlags() & ConfigLSPOAMInterface::kFlagMask);
    p[kIfReplyMode] = replyMode;
    p[kIfPadReply] = padReply;
    CopyIPv4(p + kIfEchoDestination, iface.GetEchoDestinationAddress());
    Store32(p + kIfPadTlvLength, iface.GetPadTlvLength());
    Store32(p + kIfVendorTlvValue, iface.GetVendorTlvValue());
    Store32(p + kIfEchoResponseTimeout, iface.GetEchoResponseTimeout());
    Store32(p + kIfEchoRequestInterval, iface.GetEchoRequestInterval());
    Store32(p + kIfBfdTxInterval, iface.GetBfdTxInterval());
    Store32(p + kIfBfdMinRxInterval, iface.GetBfdMinRxInterval());
    Store32(p + kIfBfdMultiplier, iface.GetBfdMultiplier());
    Store32(p + kIfBfdExtraValue, iface.GetBfdExtraValue());
    Store32(p + kIfBfdDiscriminatorStart, iface.GetBfdDiscriminatorStart());
    Store32(p + kIfBfdDiscriminatorEnd, iface.GetBfdDiscriminatorEnd());
    p[kIfCcType] = ccType;
    p[kIfBfdCvType] = cvType;
    p[kIfDsAddressType] = dsType;
    if (iface.IsDsAddressNumbered()) {
        CopyIPv4(p + kIfDsInterface, iface.GetDsInterfaceAddress());
    } else {
        Store32(p + kIfDsInterface, iface.GetDsInterfaceIndex());
    }
    CopyIPv4(p + kIfDsIpAddress, iface.GetDsIpAddress());
    static_assert(kHeaderLength + kIfPayloadEnd == kInterfaceEnableLength, "interface enable frame");
    return kSuccess;
}

int LSPOAMOvOSMessageHandler::SendInterfaceMsg(const ConfigLSPOAMInterface& iface, int type)
{
    Bytes bytes;
    const int built = BuildInterfaceMsg(iface, type, bytes);
    if (built != kSuccess) return built;
    const int result = Send(bytes);
    TraceHexDump(type == kEnable ? "SendInterfaceEnable" : "SendInterfaceDisable", bytes.data(), bytes.size(), 8);
    return result;
}

int LSPOAMOvOSMessageHandler::BuildIfaceLearnedMsg(uint32_t routerId, uint32_t interfaceId,
                                                   const EmProto_eHal::EmProto_EClientID& client, uint8_t subCode,
                                                   Bytes& out)
{
    if (m_adapter.GetHandler() == nullptr) return kNullPointer;
    out = Frame(kCodeInterface, subCode, kLearnedInfoRequestLength,
                static_cast<uint16_t>(kLearnedInfoRequestLength - kHeaderLength));
    client.Encode(&out[kHeaderLength + kReqClient]);
    Store32(&out[kHeaderLength + kReqRouterId], routerId);
    Store32(&out[kHeaderLength + kReqInterfaceId], interfaceId);
    return kSuccess;
}

int LSPOAMOvOSMessageHandler::SendIfaceLearnedMsg(uint32_t routerId, uint32_t interfaceId,
                                                  const EmProto_eHal::EmProto_EClientID& client, uint8_t subCode)
{
    Bytes bytes;
    const int built = BuildIfaceLearnedMsg(routerId, interfaceId, client, subCode, bytes);
    return built != kSuccess ? built : Send(bytes);
}

int LSPOAMOvOSMessageHandler::BuildPortParametersMsg(int type, uint32_t value, Bytes& out)
{
    if (m_adapter.GetHandler() == nullptr) return kNullPointer;
    if (type != 1) return kUnknownMsgSubCode;
    out = Frame(kCodePort, 1, kPortParametersLength, kPortParametersPayloadLength);
    Store32(&out[kHeaderLength], value);
    const ConfigLSPOAMServer* server = m_adapter.GetServer();
    out[kHeaderLength + 4] = server != nullptr ? server->GetPortParameterByte() : 0;
    return kSuccess;
}

int LSPOAMOvOSMessageHandler::SendPortParametersMsg(int type, uint32_t value)
{
    Bytes bytes;
    const int built = BuildPortParametersMsg(type, value, bytes);
    if (built != kSuccess) return built;
    TraceHexDump("SendPortParametersMsg", bytes.data(), bytes.size(), 8);
    return Send(bytes);
}

LSPOAMOvOSMessageHandler::Bytes LSPOAMOvOSMessageHandler::BuildObjectRequest(uint8_t port,
                                                                            const std::vector<uint32_t>& ids)
{
    const std::size_t total = kObjectRequestFixedLength + 4 * ids.size();
    Bytes out(total, 0);
    out[0] = kApplicationId;
    out[1] = port;
    // Both lengths count everything after the frame header: this request's
    // reader takes its payload length from the message header that way.
    Store16(&out[2], static_cast<uint16_t>(total - OV_FRAME_HDR_LEN));
    out[6] = kCodeInterface;
    out[7] = kLearnedInfo;
    Store16(&out[10], static_cast<uint16_t>(total - OV_FRAME_HDR_LEN));
    Store32(&out[kObjContext], 0);
    Store16(&out[kObjReserved], 0);
    Store16(&out[kObjInfoType], kInfoTypeSbfdResponder);
    Store16(&out[kObjFlags], 0);
    out[kObjLastFlag] = 0;
    Store32(&out[kObjRecordCount], 0);
    Store32(&out[kObjIdCount], static_cast<uint32_t>(ids.size()));
    for (std::size_t i = 0; i < ids.size(); ++i) Store32(&out[kObjIds + 4 * i], ids[i]);
    return out;
}

int LSPOAMOvOSMessageHandler::SendObjectRequest(const std::vector<uint32_t>& ids)
{
    // The longest frame of the link bounds the ids of one request.
    if (ids.size() > (OV_FRAME_MAX - kObjectRequestFixedLength) / 4) return kInvalidParameter;
    return Send(BuildObjectRequest(PortNumber(), ids));
}

// ---- triggers ----

int LSPOAMOvOSMessageHandler::SendTrigger(const ConfigLSPOAMRouter& router, const ConfigLSPOAMInterface& iface,
                                          uint32_t type, const uint8_t (&attributes)[20],
                                          const ELSPOAMLearnedTriggerItemList& items)
{
    // Pings and traceroutes are answered once the fragment with the last
    // item has arrived; lspoamd needs to know which one that is.
    const bool markLast = type == kTriggerPing || type == kTriggerTraceRoute;
    const std::size_t total = items.size();
    auto item = items.begin();
    std::size_t sent = 0;
    int result = kSuccess;
    while (sent < total) {
        const std::size_t n = std::min(kTriggerMaxItems, total - sent);
        const std::size_t length = kTriggerFixedLength + kTriggerItemLength * n;
        Bytes out = Frame(kCodeInterface, kTrigger, length, static_cast<uint16_t>(length - kHeaderLength));
        uint8_t* p = &out[kHeaderLength];
        Store32(p + kReqRouterId, router.GetLocalId());
        Store32(p + kReqInterfaceId, iface.GetLocalId());
        Store32(p + kTrigType, type);
        Store16(p + kTrigLastFragment, markLast && sent + n == total ? 1 : 0);
        std::memcpy(p + kTrigAttributes, attributes, sizeof attributes);
        Store32(p + kTrigItemCount, static_cast<uint32_t>(n));
        for (std::size_t i = 0; i < n; ++i, ++item) {
            uint8_t* slot = p + kTrigItems + kTriggerItemLength * i;
            Store32(slot, item->GetAuxValue2());
            Store32(slot + 4, item->GetAuxValue1());
            Store32(slot + 8, item->GetTunnelId());
        }
        static_assert(kTriggerFixedLength + kTriggerItemLength * kTriggerMaxItems == kTriggerBufferLength,
                      "a full trigger fragment fills the buffer");
        result = Send(out);
        sent += n;
    }
    return result;
}

int LSPOAMOvOSMessageHandler::SendPauseResumeEchoReplyTriggerMsg(
    const ConfigLSPOAMRouter& router, const ConfigLSPOAMInterface& iface, const ELSPOAMLearnedTriggerItemList& items,
    const ELSPOAMPauseResumeReplyTriggerAttribute& a)
{
    if (items.empty()) return kNullPointer;
    if (a.GetPauseResume() > ELSPOAMPauseResumeReplyTriggerAttribute::kResume) return kInvalidParameter;
    uint8_t attributes[20] = {};
    Store32(attributes, a.GetPauseResume());
    return SendTrigger(router, iface, kTriggerPauseResumeReply, attributes, items);
}

int LSPOAMOvOSMessageHandler::SendSetResetEchoReturnCodeTriggerMsg(
    const ConfigLSPOAMRouter& router, const ConfigLSPOAMInterface& iface, const ELSPOAMLearnedTriggerItemList& items,
    const ELSPOAMSetResetEchoReturnCodeTriggerAttribute& a)
{
    if (items.empty()) return kNullPointer;
    uint8_t attributes[20] = {};
    switch (a.GetSetReturnCode()) {
    case 1:
        attributes[0] = 0;
        attributes[1] = a.GetReturnCode();
        attributes[2] = a.GetReturnSubCode();
        break;
    case 0: attributes[0] = 1; break;
    default: return kInvalidParameter;
    }
    return SendTrigger(router, iface, kTriggerSetResetReturnCode, attributes, items);
}

int LSPOAMOvOSMessageHandler::SendBFDPauseResumeTriggerMsg(const ConfigLSPOAMRouter& router,
                                                          const ConfigLSPOAMInterface& iface,
                                                          const ELSPOAMLearnedTriggerItemList& items,
                                                          const ELSPOAMPauseResumeBFDPDUTriggerAttribute& a)
{
    if (items.empty()) return kNullPointer;
    uint8_t attributes[20] = {};
    if (!Map(a.GetDirection(), {{0, 1}, {1, 2}, {2, 3}}, attributes[0]) ||
        !Map(a.GetPauseResume(), {{0, 1}, {1, 2}}, attributes[1])) {
        return kInvalidParameter;
    }
    return SendTrigger(router, iface, kTriggerPauseResumeBfd, attributes, items);
}

int LSPOAMOvOSMessageHandler::SendLSPPingTriggerMsg(const ConfigLSPOAMRouter& router,
                                                   const ConfigLSPOAMInterface& iface,
                                                   const ELSPOAMLearnedTriggerItemList& items,
                                                   const ELSPOAMSendTriggeredPingTriggerAttribute& a)
{
    if (items.empty()) return kNullPointer;
    if (a.GetReplyMode() > 3 || a.GetPadTlvReplyAction() > 1) return kInvalidParameter;
    uint8_t attributes[20] = {};
    attributes[0] = static_cast<uint8_t>((a.GetValidateFec() ? 0x01 : 0) | (a.GetIncludePadTlv() ? 0x02 : 0) |
                                         (a.GetPadTlvReplyAction() == 0 ? 0x04 : 0) |
                                         (a.GetIncludeVendorTlv() ? 0x08 : 0));
    attributes[1] = static_cast<uint8_t>(a.GetReplyMode() + 1);  // RFC 4379 reply modes 1 to 4
    CopyIPv4(attributes + 4, a.GetDestinationAddress());
    Store32(attributes + 8, a.GetEchoResponseTimeout());
    Store32(attributes + 12, a.GetPadTlvLength());
    Store32(attributes + 16, a.GetVendorTlvValue());
    return SendTrigger(router, iface, kTriggerPing, attributes, items);
}

int LSPOAMOvOSMessageHandler::SendLSPTracertTriggerMsg(const ConfigLSPOAMRouter& router,
                                                      const ConfigLSPOAMInterface& iface,
                                                      const ELSPOAMLearnedTriggerItemList& items,
                                                      const ELSPOAMTraceRouteTriggerAttribute& a)
{
    if (items.empty()) return kNullPointer;
    if (a.GetDsAddressType() > 3) return kInvalidParameter;
    uint8_t attributes[20] = {};
    attributes[0] = static_cast<uint8_t>((a.GetIncludeDsmapTlv() ? 0x01 : 0) | (a.GetDsFlagI() ? 0x02 : 0) |
                                         (a.GetDsFlagN() ? 0x04 : 0));
    attributes[1] = a.GetMaxHops();
    attributes[2] = static_cast<uint8_t>(1u << a.GetDsAddressType());
    CopyIPv4(attributes + 4, a.GetDsIpAddress());
    if (a.IsDsAddressNumbered()) {
        CopyIPv4(attributes + 8, a.GetDsInterfaceAddress());
    } else {
        Store32(attributes + 8, a.GetDsInterfaceIndex());
    }
    return SendTrigger(router, iface, kTriggerTraceRoute, attributes, items);
}

// ---- receive ----

std::string LSPOAMOvOSMessageHandler::ReturnCodeText(uint8_t code, bool router)
{
    return EmProto_eHal::DaemonReplyCodeText(code, router, "LSPOAMD");
}

std::string LSPOAMOvOSMessageHandler::TraceReturnCodeText(uint8_t code)
{
    return code == 1 ? "Unclassified Error in LSPOAMD" : "Unknown Trace Return Code";
}

void LSPOAMOvOSMessageHandler::TraceHexDump(const std::string& name, const uint8_t* data, std::size_t length,
                                            int level)
{
    if (length == 0 || data == nullptr || !m_adapter.IsTraceLevelEnabled(level)) return;
    std::string text = name + ":\n";
    char hex[8];
    for (std::size_t i = 0; i < length; ++i) {
        std::snprintf(hex, sizeof hex, " %.2x", data[i]);
        text += hex;
        if ((i + 1) % kHexDumpLine == 0) text += "\n";
    }
    text += "\n";
    m_adapter.Trace(level, text);
}

void LSPOAMOvOSMessageHandler::ReportReturnCode(const Reply& reply, const char* name, bool router)
{
    const uint8_t code = reply.returnCode;
    if (code == 0) return;
    m_adapter.TraceResultText(name, code, ReturnCodeText(code, router), 6);
    if (code <= 5) {
        TraceHexDump(name, reply.header, OV_MSG_HDR_LEN + std::min<std::size_t>(reply.payloadLength, reply.present), 7);
    }
}

int LSPOAMOvOSMessageHandler::HandleRouterMsg(const Reply& reply)
{
    int result = kSuccess;
    switch (reply.subCode) {
    case kEnable:
        if (reply.payloadLength != 8 || reply.present < 8) {
            result = kBadMsgLength;
        } else {
            ReportReturnCode(reply, "RtrMsg Enable Recv'd", true);
        }
        if (result != kSuccess) m_adapter.TraceResult("HandleRouterMsgCodeEnable", result, 7);
        return result;
    case kDisable:
        if (reply.payloadLength != 4 || reply.present < 4) {
            result = kBadMsgLength;
        } else {
            ReportReturnCode(reply, "RtrMsg Disable Recv'd", true);
        }
        if (result != kSuccess) m_adapter.TraceResult("HandleRouterMsgCodeDisable", result, 7);
        return result;
    default: m_adapter.TraceResult("HandleRouterMsg", kUnknownMsgSubCode, 7); return kUnknownMsgSubCode;
    }
}

int LSPOAMOvOSMessageHandler::HandleInterfaceMsg(const Reply& reply)
{
    // The size of a reply of `recordSize`-byte records behind the 144-byte
    // header, or 0 when it does not lie inside the frame.
    auto fixedRecords = [&](std::size_t recordSize) -> std::size_t {
        if (reply.present < kReplyHeaderLength) return 0;
        const std::size_t size = kReplyHeaderLength + recordSize * Load16(reply.payload + kReplyRecordCountOffset);
        return size <= reply.present ? size : 0;
    };
    int result = kSuccess;
    switch (reply.subCode) {
    case kEnable:
        if (reply.payloadLength != kInterfaceEnablePayloadLength || reply.present < kInterfaceEnablePayloadLength) {
            result = kBadMsgLength;
        } else {
            ReportReturnCode(reply, "IFMsg Enable Recv'd", false);
        }
        if (result != kSuccess) m_adapter.TraceResult("HandleInterfaceMsgCodeEnable", result, 7);
        return result;
    case kDisable:
        if (reply.payloadLength != 8 || reply.present < 8) {
            result = kBadMsgLength;
        } else {
            ReportReturnCode(reply, "IFMsg Disable Recv'd", false);
        }
        if (result != kSuccess) m_adapter.TraceResult("HandleInterfaceMsgCodeDisable", result, 7);
        return result;
    case kLearnedInfo: {
        if (m_adapter.IsCPFMode()) {
            if (!m_learnedInfo->HandleLspoamCPFLearnedResponseMsg(reply.header, OV_MSG_HDR_LEN + reply.present)) {
                result = kBadMsgLength;
            }
        } else if (const std::size_t size = fixedRecords(kGeneralRecordLength)) {
            m_adapter.DeliverGeneralLearnedInfo(reply.payload, size);
        } else {
            result = kBadMsgLength;
        }
        break;
    }
    case kTriggeredPingInfo:
        if (const std::size_t size = fixedRecords(kTriggeredPingRecordLength)) {
            m_adapter.DeliverTriggeredPingLearnedInfo(reply.payload, size);
        } else {
            result = kBadMsgLength;
        }
        break;
    case kTraceRouteInfo: {
        // The records are as long as their hops: each must end inside the
        // stated payload, which must lie inside the frame.
        const std::size_t size = reply.payloadLength;
        bool whole = size >= kReplyHeaderLength && size <= reply.present;
        if (whole) {
            std::size_t at = kReplyHeaderLength;
            const uint16_t count = Load16(reply.payload + kReplyRecordCountOffset);
            for (uint16_t i = 0; i < count && whole; ++i) {
                const int used = LSPOAMTraceRouteLearnedInfoRecord::WireSize(reply.payload + at, size - at);
                whole = used > 0;
                at += used > 0 ? static_cast<std::size_t>(used) : 0;
            }
        }
        if (whole) {
            m_adapter.DeliverTraceRouteLearnedInfo(reply.payload, size);
        } else {
            result = kBadMsgLength;
        }
        break;
    }
    case kTriggerAck: ReportReturnCode(reply, "IFMsg Trigger Recv'd", false); return kSuccess;
    default: m_adapter.TraceResult("HandleInterfaceMsg", kUnknownMsgSubCode, 7); return kUnknownMsgSubCode;
    }
    if (result != kSuccess) m_adapter.TraceResult("HandleInterfaceMsg", result, 7);
    return result;
}

int LSPOAMOvOSMessageHandler::HandleTraceMsg(const Reply& reply)
{
    const int level = reply.option > 8 ? 8 : reply.option;
    if (!m_adapter.IsTraceLevelEnabled(level)) return kNullPointer;
    // The daemon's text is copied no further than its frame.
    const std::size_t length = std::min<std::size_t>(reply.payloadLength, reply.present);
    int result = kSuccess;
    switch (reply.subCode) {
    case kTraceText:
        if (length == 0) {
            result = kBadMsgLength;
        } else {
            m_adapter.Trace(level, std::string(reinterpret_cast<const char*>(reply.payload), length));
        }
        break;
    case kTraceBinary:
        if (length == 0) {
            result = kBadMsgLength;
        } else {
            TraceHexDump("Binary TraceMsg Recv'd", reply.payload, length, level);
        }
        break;
    case kTraceReturnCode:
        if (reply.payloadLength != 0) {
            result = kBadMsgLength;
        } else {
            m_adapter.TraceResultText("TraceMsg Recv'd", reply.returnCode, TraceReturnCodeText(reply.returnCode), 6);
        }
        break;
    default: result = kUnknownMsgSubCode; break;
    }
    if (result != kSuccess) m_adapter.TraceResult("HandleTraceMsg", result, 7);
    return result;
}

int LSPOAMOvOSMessageHandler::HandleLSPOAMMsg(const uint8_t* frame, std::size_t length, std::size_t offset)
{
    if (frame == nullptr || offset > length || length - offset < OV_MSG_HDR_LEN) {
        m_adapter.TraceResult("HandleLSPOAMMsg", kBadMsgLength, 7);
        return kBadMsgLength;
    }
    Reply reply;
    reply.header = frame + offset;
    reply.code = reply.header[2];
    reply.subCode = reply.header[3];
    reply.returnCode = reply.header[4];
    reply.option = reply.header[5];
    reply.payloadLength = Load16(reply.header + 6);
    reply.payload = reply.header + OV_MSG_HDR_LEN;
    reply.present = length - offset - OV_MSG_HDR_LEN;
    switch (reply.code) {
    case kCodeRouter: return HandleRouterMsg(reply);
    case kCodeInterface: return HandleInterfaceMsg(reply);
    case kCodeTrace: return HandleTraceMsg(reply);
    case kCodePort:
    case kCodeSbfdResponder:
    case kCodeSbfdInitiator: return kSuccess;  // answers nobody waits for
    default: m_adapter.TraceResult("HandleLSPOAMMsg", kUnknownMsgCode, 7); return kUnknownMsgCode;
    }
}

}  // namespace LSPOAM
