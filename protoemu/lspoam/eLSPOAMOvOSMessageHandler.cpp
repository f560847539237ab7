#include "eLSPOAMOvOSMessageHandler.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "eClientID.h"
#include "eDaemonReplyCodes.h"
#include "eDaemonResultTexts.h"
#include "eInterfaceItem.h"
#include "eInterfaceTable.h"
#include "eIPv4AddressItem.h"
#include "eLSPOAMLearnedInfo.h"
#include "eLSPOAMLearnedInfoRecords.h"
#include "eLSPOAMOvOSSendRecvThread.h"
#include "eLSPOAMProtocolHandler.h"
#include "eLSPOAMServer.h"
#include "eOvOSMultiNicSendRecvThread.h"
#include "eWireBytes.h"
#include "eFrameWriter.h"
#include "ov_frame.h"

namespace LSPOAM {

using EmProto_Wire::Load16;
using EmProto_Wire::Load32;

namespace {

using EmProto_eHal::EFieldWriter;
using EmProto_eHal::EFrameWriter;

constexpr auto Map = EFrameWriter::Map;

// An IPv4 address in its four bytes, as they stand.
void PutIPv4(EFieldWriter& p, std::size_t at, const EmProto_EIPAddress& address)
{
    p.Put(at, address.GetAddressBytes(), 4);
}

// The frame's bytes into `out` when every field was written.
int Finish(EFrameWriter& frame, LSPOAMOvOSMessageHandler::Bytes& out)
{
    if (!frame.Ok()) return kInvalidParameter;
    out = frame.Take();
    return kSuccess;
}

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

// ---- the port interfaces the interface message describes ----

const EmProto_EInterfaceItem* LSPOAMOvOSMessageHandler::GetCarryingItem(uint32_t interfaceId)
{
    const EmProto_EInterfaceItem* item = m_adapter.GetInterfaceItem(interfaceId);
    if (item == nullptr || item->IsLinkLayerKind()) return item;
    const ConfigLSPOAMServer* server = m_adapter.GetServer();
    const EmProto_EInterfaceTable* table = server != nullptr ? server->GetPortInterfaceTable() : nullptr;
    if (table == nullptr) return nullptr;
    const EmProto_EComponentId& carrier = item->GetRoutedIds();
    const auto& items = table->GetInterfaces();
    for (auto it = items.Begin(); it != items.End(); ++it) {
        const EmProto_EInterfaceItem* candidate = items.GetItem(it);
        if (candidate == nullptr) continue;
        EmProto_EComponentId path;
        candidate->GetComponentId(path);
        if (path == carrier) return candidate;
    }
    return nullptr;
}

uint8_t LSPOAMOvOSMessageHandler::GetInterfaceKindCode(uint32_t interfaceId)
{
    const EmProto_EInterfaceItem* item = m_adapter.GetInterfaceItem(interfaceId);
    if (item == nullptr || item->IsLinkLayerKind()) return kKindLinkLayer;
    return item->GetEncapsulationKind() == kInterfaceKindGre ? kKindGre : kKindRouted;
}

const char* ResultText(int code)
{
    static const EmProto_DaemonKit::DaemonResultTexts kTexts("LSPOAM");
    return kTexts.Text(code);
}

LSPOAMOvOSMessageHandler::LSPOAMOvOSMessageHandler(LSPOAMOvOSSendRecvThread& adapter,
                                                   EOvOSMultiNicSendRecvThread* thread)
    : m_adapter(adapter), m_sendThread(thread), m_learnedInfo(std::make_unique<ELSPOAMLearnedInfo>(adapter.GetHandler()))
{
}

LSPOAMOvOSMessageHandler::~LSPOAMOvOSMessageHandler() = default;

uint8_t LSPOAMOvOSMessageHandler::PortNumber() const { return m_adapter.PortNumber(); }

EmProto_eHal::EFrameWriter LSPOAMOvOSMessageHandler::Frame(uint8_t code, uint8_t subCode, std::size_t totalLength,
                                                           uint16_t payloadLength)
{
    return EFrameWriter::Message(kApplicationId, PortNumber(), m_sequence++, code, subCode, 0, totalLength,
                                 payloadLength);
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
        // A control frame: no payload, no sequence number of this handler.
        return Send(EFrameWriter::Message(OV_APP_CONTROL, PortNumber(), 0, code, 0, value, kHeaderLength, 0).Take());
    }
    if (m_sendThread == nullptr || !m_sendThread->SendControl(code, value, PortNumber())) return kCommunicationFailure;
    return kSuccess;
}

int LSPOAMOvOSMessageHandler::BuildRouterMsg(const ConfigLSPOAMRouter& router, int type, Bytes& out)
{
    if (m_adapter.GetHandler() == nullptr) return kNullPointer;
    switch (type) {
    case kEnable: {
        EFrameWriter p = Frame(kCodeRouter, kEnable, kRouterEnableLength, OV_LSPOAM_ROUTER_SET_LEN);
        p.BE32(OV_LSPOAM_RTR_ROUTER, router.GetLocalId());
        p.BE32(OV_LSPOAM_RTR_VALUE, router.GetRouterParameter());
        return Finish(p, out);
    }
    case kDisable: {
        EFrameWriter p = Frame(kCodeRouter, kDisable, kRouterDisableLength, OV_LSPOAM_ROUTER_UNSET_LEN);
        p.BE32(OV_LSPOAM_RTR_ROUTER, router.GetLocalId());
        return Finish(p, out);
    }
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
        EFrameWriter p = Frame(kCodeInterface, kDisable, kInterfaceDisableLength, OV_LSPOAM_IF_UNSET_LEN);
        p.BE32(OV_LSPOAM_IFP_ROUTER, router->GetLocalId());
        p.BE32(OV_LSPOAM_IFP_IFACE, iface.GetLocalId());
        return Finish(p, out);
    }
    if (type == kLearnedInfo) return kNullPointer;  // nothing to send for it
    if (type != kEnable) return kUnknownMsgSubCode;

    // Every coded byte first, so that a refused interface costs no sequence
    // number.
    uint8_t replyMode = 0, padReply = 0, ccType = 0, cvType = 0, dsType = 0;
    const bool coded =
        Map(iface.GetReplyMode(),
            {{0, OV_LSPOAM_IF_REPLY_NONE}, {1, OV_LSPOAM_IF_REPLY_UDP}, {2, OV_LSPOAM_IF_REPLY_UDP_RA},
             {3, OV_LSPOAM_IF_REPLY_ACH}},
            replyMode) &&
        Map(iface.GetPadTlvReplyAction(), {{0, OV_LSPOAM_IF_PAD_DROP}, {1, OV_LSPOAM_IF_PAD_COPY}}, padReply) &&
        Map(iface.GetCcType(), {{0, OV_LSPOAM_MSG_CC_PWACH}, {1, OV_LSPOAM_MSG_CC_RA}}, ccType) &&
        Map(iface.GetBfdCvType(), {{0, OV_LSPOAM_MSG_CV_IPUDP}, {1, OV_LSPOAM_MSG_CV_PWACH}}, cvType) &&
        Map(iface.GetDsAddressType(), {{0, OV_LSPOAM_DS_IPV4_NUMBERED}, {1, OV_LSPOAM_DS_IPV4_UNNUMBERED}}, dsType);
    if (!coded) return kInvalidParameter;

    EFrameWriter p = Frame(kCodeInterface, kEnable, kInterfaceEnableLength, kInterfaceEnablePayloadLength);
    p.BE32(OV_LSPOAM_IFP_ROUTER, router->GetLocalId());
    p.BE32(OV_LSPOAM_IFP_IFACE, iface.GetLocalId());
    p.BE32(OV_LSPOAM_IFP_INDEX, iface.GetInterfaceId());
    p.Text(OV_LSPOAM_IFP_NAME, m_adapter.GetInterfaceDescription(iface.GetInterfaceId()), OV_LSPOAM_NAME_LEN);
    if (const EmProto_EInterfaceItem* carrier = GetCarryingItem(iface.GetInterfaceId())) {
        p.BE32(OV_LSPOAM_IFP_CON_INDEX, carrier->GetOwnerReference());
        p.Text(OV_LSPOAM_IFP_CON_NAME, &carrier->GetDescription(), OV_LSPOAM_NAME_LEN);
        PutIPv4(p, OV_LSPOAM_IFP_GATEWAY, carrier->GetIPv4Item().GetGateway());
    }
    p.Byte(OV_LSPOAM_IFP_KIND, GetInterfaceKindCode(iface.GetInterfaceId()));
    p.Byte(OV_LSPOAM_IFP_FLAGS, static_cast<uint8_t>(iface.GetOamFlags() & ConfigLSPOAMInterface::kFlagMask));
    p.Byte(OV_LSPOAM_IFP_REPLY_MODE, replyMode);
    p.Byte(OV_LSPOAM_IFP_FLAGS2, padReply);
    PutIPv4(p, OV_LSPOAM_IFP_DEST, iface.GetEchoDestinationAddress());
    p.BE32(OV_LSPOAM_IFP_PAD_LEN, iface.GetPadTlvLength());
    p.BE32(OV_LSPOAM_IFP_VENDOR, iface.GetVendorTlvValue());
    p.BE32(OV_LSPOAM_IFP_TIMEOUT, iface.GetEchoResponseTimeout());
    p.BE32(OV_LSPOAM_IFP_INTERVAL, iface.GetEchoRequestInterval());
    p.BE32(OV_LSPOAM_IFP_BFD_TX, iface.GetBfdTxInterval());
    p.BE32(OV_LSPOAM_IFP_BFD_RX, iface.GetBfdMinRxInterval());
    p.BE32(OV_LSPOAM_IFP_BFD_MULT, iface.GetBfdMultiplier());
    p.BE32(OV_LSPOAM_IFP_BFD_FLAP, iface.GetBfdExtraValue());
    p.BE32(OV_LSPOAM_IFP_DISC_MIN, iface.GetBfdDiscriminatorStart());
    p.BE32(OV_LSPOAM_IFP_DISC_MAX, iface.GetBfdDiscriminatorEnd());
    p.Byte(OV_LSPOAM_IFP_CC, ccType);
    p.Byte(OV_LSPOAM_IFP_CV, cvType);
    p.Byte(OV_LSPOAM_IFP_DS_TYPE, dsType);
    if (iface.IsDsAddressNumbered()) {
        PutIPv4(p, OV_LSPOAM_IFP_DS_IFADDR, iface.GetDsInterfaceAddress());
    } else {
        p.BE32(OV_LSPOAM_IFP_DS_IFADDR, iface.GetDsInterfaceIndex());
    }
    PutIPv4(p, OV_LSPOAM_IFP_DS_IP, iface.GetDsIpAddress());
    return Finish(p, out);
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
    EFrameWriter p = Frame(kCodeInterface, subCode, kLearnedInfoRequestLength,
                           static_cast<uint16_t>(kLearnedInfoRequestLength - kHeaderLength));
    if (uint8_t* at = p.At(OV_LSPOAM_REQ_REQUESTER, EmProto_eHal::EmProto_EClientID::kRecordLength)) {
        client.Encode(at);
    }
    p.BE32(OV_LSPOAM_REQ_ROUTER, routerId);
    p.BE32(OV_LSPOAM_REQ_IFACE, interfaceId);
    return Finish(p, out);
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
    EFrameWriter p = Frame(kCodePort, 1, kPortParametersLength, kPortParametersPayloadLength);
    p.BE32(OV_LSPOAM_PORT_VALUE, value);
    const ConfigLSPOAMServer* server = m_adapter.GetServer();
    p.Byte(OV_LSPOAM_PORT_OPTION, server != nullptr ? server->GetPortParameterByte() : 0);
    return Finish(p, out);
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
    // Both lengths count everything after the frame header: this request's
    // reader takes its payload length from the message header that way. It
    // takes no sequence number.
    EFrameWriter p = EFrameWriter::Message(kApplicationId, port, 0, kCodeInterface, kLearnedInfo, 0, total,
                                           static_cast<uint16_t>(total - OV_FRAME_HDR_LEN));
    p.BE32(OV_LSPOAM_OBJ_WORD, 0);
    p.BE16(OV_LSPOAM_OBJ_VERSION, 0);
    p.BE16(OV_LSPOAM_OBJ_TYPE, OV_LSPOAM_INFO_SBFD_RESPONDER);
    p.BE16(OV_LSPOAM_OBJ_FLAGS, 0);
    p.Byte(OV_LSPOAM_OBJ_LAST, 0);
    p.BE32(OV_LSPOAM_OBJ_RECORDS, 0);
    p.BE32(OV_LSPOAM_OBJ_ID_COUNT, static_cast<uint32_t>(ids.size()));
    for (std::size_t i = 0; i < ids.size(); ++i) p.BE32(OV_LSPOAM_OBJ_IDS + 4 * i, ids[i]);
    return p.Ok() ? p.Take() : Bytes();
}

int LSPOAMOvOSMessageHandler::SendObjectRequest(const std::vector<uint32_t>& ids)
{
    // The longest frame of the link bounds the ids of one request.
    if (ids.size() > (OV_FRAME_MAX - kObjectRequestFixedLength) / 4) return kInvalidParameter;
    return Send(BuildObjectRequest(PortNumber(), ids));
}

// ---- triggers ----

int LSPOAMOvOSMessageHandler::SendTrigger(const ConfigLSPOAMRouter& router, const ConfigLSPOAMInterface& iface,
                                          uint32_t type, EmProto_eHal::EFrameWriter& attributes,
                                          const ELSPOAMLearnedTriggerItemList& items)
{
    if (!attributes.Ok() || attributes.Size() != OV_LSPOAM_TRG_PARAMS_LEN) return kInvalidParameter;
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
        EFrameWriter p = Frame(kCodeInterface, kTrigger, length, static_cast<uint16_t>(length - kHeaderLength));
        p.BE32(OV_LSPOAM_REQ_ROUTER, router.GetLocalId());
        p.BE32(OV_LSPOAM_REQ_IFACE, iface.GetLocalId());
        p.BE32(OV_LSPOAM_TRG_TYPE, type);
        p.BE16(OV_LSPOAM_TRG_FLAGS, markLast && sent + n == total ? OV_LSPOAM_TRG_LAST : 0);
        p.Put(OV_LSPOAM_TRG_PARAMS, attributes.Contents().data(), OV_LSPOAM_TRG_PARAMS_LEN);
        p.BE32(OV_LSPOAM_TRG_COUNT, static_cast<uint32_t>(n));
        for (std::size_t i = 0; i < n; ++i, ++item) {
            EFieldWriter slot = p.Sub(OV_LSPOAM_TRG_TUNNELS + kTriggerItemLength * i, kTriggerItemLength);
            slot.BE32(OV_LSPOAM_TRG_AUX2, item->GetAuxValue2());
            slot.BE32(OV_LSPOAM_TRG_AUX1, item->GetAuxValue1());
            slot.BE32(OV_LSPOAM_TRG_TUNNEL_ID, item->GetTunnelId());
        }
        Bytes out;
        result = Finish(p, out);
        if (result == kSuccess) result = Send(out);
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
    EFrameWriter attributes(OV_LSPOAM_TRG_PARAMS_LEN);
    attributes.BE32(OV_LSPOAM_TR_PAUSE, a.GetPauseResume());
    return SendTrigger(router, iface, kTriggerPauseResumeReply, attributes, items);
}

int LSPOAMOvOSMessageHandler::SendSetResetEchoReturnCodeTriggerMsg(
    const ConfigLSPOAMRouter& router, const ConfigLSPOAMInterface& iface, const ELSPOAMLearnedTriggerItemList& items,
    const ELSPOAMSetResetEchoReturnCodeTriggerAttribute& a)
{
    if (items.empty()) return kNullPointer;
    EFrameWriter attributes(OV_LSPOAM_TRG_PARAMS_LEN);
    switch (a.GetSetReturnCode()) {
    case 1:
        attributes.Byte(OV_LSPOAM_TC_RESET, 0);
        attributes.Byte(OV_LSPOAM_TC_RC, a.GetReturnCode());
        attributes.Byte(OV_LSPOAM_TC_RSC, a.GetReturnSubCode());
        break;
    case 0: attributes.Byte(OV_LSPOAM_TC_RESET, 1); break;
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
    uint8_t direction = 0, action = 0;
    if (!Map(a.GetDirection(), {{0, 1}, {1, 2}, {2, 3}}, direction) ||
        !Map(a.GetPauseResume(), {{0, 1}, {1, 2}}, action)) {
        return kInvalidParameter;
    }
    EFrameWriter attributes(OV_LSPOAM_TRG_PARAMS_LEN);
    attributes.Byte(OV_LSPOAM_TB_DIRECTION, direction);
    attributes.Byte(OV_LSPOAM_TB_ACTION, action);
    return SendTrigger(router, iface, kTriggerPauseResumeBfd, attributes, items);
}

int LSPOAMOvOSMessageHandler::SendLSPPingTriggerMsg(const ConfigLSPOAMRouter& router,
                                                   const ConfigLSPOAMInterface& iface,
                                                   const ELSPOAMLearnedTriggerItemList& items,
                                                   const ELSPOAMSendTriggeredPingTriggerAttribute& a)
{
    if (items.empty()) return kNullPointer;
    if (a.GetReplyMode() > 3 || a.GetPadTlvReplyAction() > 1) return kInvalidParameter;
    EFrameWriter attributes(OV_LSPOAM_TRG_PARAMS_LEN);
    attributes.Byte(OV_LSPOAM_TP_FLAGS, static_cast<uint8_t>((a.GetValidateFec() ? OV_LSPOAM_TP_VALIDATE : 0) |
                                                             (a.GetIncludePadTlv() ? OV_LSPOAM_TP_PAD : 0) |
                                                             (a.GetPadTlvReplyAction() == 0 ? OV_LSPOAM_TP_DROP_PAD : 0) |
                                                             (a.GetIncludeVendorTlv() ? OV_LSPOAM_TP_VENDOR_ON : 0)));
    // RFC 4379 reply modes 1 to 4.
    attributes.Byte(OV_LSPOAM_TP_REPLY_MODE, static_cast<uint8_t>(a.GetReplyMode() + 1));
    PutIPv4(attributes, OV_LSPOAM_TP_DEST, a.GetDestinationAddress());
    attributes.BE32(OV_LSPOAM_TP_TIMEOUT, a.GetEchoResponseTimeout());
    attributes.BE32(OV_LSPOAM_TP_PAD_LEN, a.GetPadTlvLength());
    attributes.BE32(OV_LSPOAM_TP_VENDOR, a.GetVendorTlvValue());
    return SendTrigger(router, iface, kTriggerPing, attributes, items);
}

int LSPOAMOvOSMessageHandler::SendLSPTracertTriggerMsg(const ConfigLSPOAMRouter& router,
                                                      const ConfigLSPOAMInterface& iface,
                                                      const ELSPOAMLearnedTriggerItemList& items,
                                                      const ELSPOAMTraceRouteTriggerAttribute& a)
{
    if (items.empty()) return kNullPointer;
    if (a.GetDsAddressType() > 3) return kInvalidParameter;
    EFrameWriter attributes(OV_LSPOAM_TRG_PARAMS_LEN);
    attributes.Byte(OV_LSPOAM_TT_FLAGS, static_cast<uint8_t>((a.GetIncludeDsmapTlv() ? OV_LSPOAM_TT_DSMAP : 0) |
                                                             (a.GetDsFlagI() ? OV_LSPOAM_TT_DS_I : 0) |
                                                             (a.GetDsFlagN() ? OV_LSPOAM_TT_DS_N : 0)));
    attributes.Byte(OV_LSPOAM_TT_MAX_HOPS, a.GetMaxHops());
    attributes.Byte(OV_LSPOAM_TT_DS_TYPE, static_cast<uint8_t>(1u << a.GetDsAddressType()));
    PutIPv4(attributes, OV_LSPOAM_TT_DS_IP, a.GetDsIpAddress());
    if (a.IsDsAddressNumbered()) {
        PutIPv4(attributes, OV_LSPOAM_TT_DS_IF, a.GetDsInterfaceAddress());
    } else {
        attributes.BE32(OV_LSPOAM_TT_DS_IF, a.GetDsInterfaceIndex());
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
        if (reply.payloadLength != OV_LSPOAM_ROUTER_SET_LEN || reply.present < OV_LSPOAM_ROUTER_SET_LEN) {
            result = kBadMsgLength;
        } else {
            ReportReturnCode(reply, "RtrMsg Enable Recv'd", true);
        }
        if (result != kSuccess) m_adapter.TraceResult("HandleRouterMsgCodeEnable", result, 7);
        return result;
    case kDisable:
        if (reply.payloadLength != OV_LSPOAM_ROUTER_UNSET_LEN || reply.present < OV_LSPOAM_ROUTER_UNSET_LEN) {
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
        if (reply.payloadLength != OV_LSPOAM_IF_UNSET_LEN || reply.present < OV_LSPOAM_IF_UNSET_LEN) {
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
            m_adapter.DeliverLearnedInfo(LSPOAMProtocolHandler::kGeneralInfo, reply.payload, size);
        } else {
            result = kBadMsgLength;
        }
        break;
    }
    case kTriggeredPingInfo:
        if (const std::size_t size = fixedRecords(kTriggeredPingRecordLength)) {
            m_adapter.DeliverLearnedInfo(LSPOAMProtocolHandler::kTriggeredPingInfo, reply.payload, size);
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
            m_adapter.DeliverLearnedInfo(LSPOAMProtocolHandler::kTraceRouteInfo, reply.payload, size);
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
    ov_msg_hdr header;
    std::memcpy(&header, reply.header, sizeof header);
    ov_msg_hdr_ntoh(&header);
    reply.code = header.code;
    reply.subCode = header.subcode;
    reply.returnCode = header.rc;
    reply.option = header.option;
    reply.payloadLength = header.length;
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
