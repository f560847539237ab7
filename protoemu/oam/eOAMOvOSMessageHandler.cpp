#include "eOAMOvOSMessageHandler.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "eClientID.h"
#include "eConfigOAMServer.h"
#include "eDaemonResultTexts.h"
#include "eInterfaceItem.h"
#include "eOAMLearnedParams.h"
#include "eOAMProtocolHandler.h"
#include "eOvOSSendRecvThread.h"
#include "ePort.h"
#include "eTrace.h"
#include "eWireBytes.h"
#include "eFrameWriter.h"
#include "ov_frame.h"

namespace OAM {

namespace {

using EmProto_eHal::EFieldWriter;
using EmProto_eHal::EFrameWriter;
using Bytes = OAMOvOSMessageHandler::Bytes;

// A message field of one bit taken from an option bit of the link.
struct BitMap {
    unsigned wire;
    unsigned option;
};

// Event flag byte (sub-codes 6 and 11).
constexpr BitMap kEventFlags[] = {{0, 11}, {1, 12}, {2, 10}};
// Advance flag word (sub-code 9).
constexpr BitMap kAdvanceFlags[] = {{0, 19}, {1, 20}, {2, 13}, {3, 14}, {4, 18}, {5, 15}, {6, 17}, {7, 16}};
// Updated flag word (sub-code 10); option bit 0 is not carried.
constexpr BitMap kUpdatedFlags[] = {{0, 1},   {1, 2},   {2, 3},   {3, 4},   {4, 5},   {5, 6},
                                    {6, 7},   {7, 8},   {8, 9},   {9, 19},  {10, 20}, {11, 14},
                                    {12, 16}, {13, 15}, {14, 18}, {15, 17}, {16, 12}, {17, 11},
                                    {18, 13}};

template <std::size_t N>
uint32_t Flags(const ConfigOAMLink& link, const BitMap (&map)[N])
{
    uint32_t flags = 0;
    for (const BitMap& m : map) {
        if (link.GetOptionBit(m.option)) flags |= 1u << m.wire;
    }
    return flags;
}

// A value field of `n` bytes: at most the blob's bytes, the rest stay 0.
void PutValue(EFieldWriter& p, std::size_t at, std::size_t n, const EmProto_EBlob& value)
{
    if (p.At(at, n) != nullptr) p.Put(at, value.GetData(), std::min<std::size_t>(n, value.GetSize()));
}

const char* LinkDecoderName(uint8_t subCode)
{
    switch (subCode) {
    case 2: return "HandleLinkMsgCodeDisable";
    case 3: return "HandleLinkMsgCodeInterfaceEnable";
    case 4: return "HandleLinkMsgCodeInterfaceDisable";
    case 5: return "HandleLinkMsgCodeInformation";
    case 6: return "HandleLinkMsgCodeEvent";
    case 7: return "HandleLinkMsgCodeVarRespDB";
    case 8: return "HandleLinkMsgCodeOrgSpec";
    case 9: return "HandleLinkMsgCodeAdvance";
    case 10: return "HandleLinkMsgCodeUpdated";
    case 11: return "HandleLinkMsgCodePDUStart";
    case 12: return "HandleLinkMsgCodePDUStop";
    case 13: return "HandleLinkMsgCodeDiscoveryRestart";
    case 14: return "HandleLinkMsgCodeOrgPDUStart";
    case 32: return "HandleLearnedDiscLinkMsg";
    case 33: return "HandleLearnedLBLinkMsg";
    case 34: return "HandleLearnedEventLinkMsg";
    case 35: return "HandleLearnedVarReqLinkMsg";
    case 48: return "HandleLoopbackNotificationMsg";
    default: return "HandleLinkMsg";
    }
}

}  // namespace

OAMOvOSMessageHandler::OAMOvOSMessageHandler(OAMOvOSSendRecvThread* adapter, EmProto_eHal::OvOSSendRecvThread* thread)
    : m_adapter(adapter), m_thread(thread)
{
}

OAMOvOSMessageHandler::~OAMOvOSMessageHandler() = default;

OAMProtocolHandler* OAMOvOSMessageHandler::Handler() const
{
    return m_adapter != nullptr ? m_adapter->GetHandler() : nullptr;
}

uint8_t OAMOvOSMessageHandler::PortNumber() const
{
    OAMProtocolHandler* handler = Handler();
    EPort* port = handler != nullptr ? handler->GetPort() : nullptr;
    return port != nullptr ? static_cast<uint8_t>(port->GetPortNumber()) : 0;
}

EmProto_ETrace* OAMOvOSMessageHandler::Trace() const
{
    OAMProtocolHandler* handler = Handler();
    return handler != nullptr ? handler->GetTrace() : nullptr;
}

ConfigOAMServer* OAMOvOSMessageHandler::Root() const
{
    OAMProtocolHandler* handler = Handler();
    return handler != nullptr ? handler->GetConfigRoot() : nullptr;
}

void OAMOvOSMessageHandler::TraceResult(int level, const char* name, int code) const
{
    EmProto_ETrace* trace = Trace();
    if (trace == nullptr || !trace->IsLevelEnabled(level)) return;
    trace->TraceString(level, std::string(name) + " Returned " + std::to_string(code) + " (" + ResultCodeText(code) +
                                  ")\n");
}

// ---- texts ----

const char* OAMOvOSMessageHandler::ResultCodeText(int code)
{
    static const EmProto_DaemonKit::DaemonResultTexts kTexts("OAM", {"Unknown PH<->Daemon ITU Type"});
    return kTexts.Text(code);
}

const char* OAMOvOSMessageHandler::DaemonStatusText(uint8_t status)
{
    switch (status) {
    case 0: return "Success";
    case 1: return "Unknown PH<->OAMD Msg Code";
    case 2: return "Unknown PH<->OAMD Msg Subcode";
    case 3: return "PH<->OAMD Ov Msg Len Too Short";
    case 4: return "PH<->OAMD Msg Len Too Short";
    case 6:
    case 20: return "";
    case 16: return "LinkMsg Unknown Link Index";
    case 17: return "LinkMsg Unknown Iface Index";
    case 18: return "LinkMsg Iface Msg Added To Pending Queue";
    case 19: return "LinkMsg Link Index Alrady Used";
    default: return "PH<->OAMD Unclassified Error";
    }
}

std::string OAMOvOSMessageHandler::HexDump(const std::string& label, const uint8_t* bytes, std::size_t length)
{
    if (bytes == nullptr || length == 0) return std::string();
    std::string text = label + ":\n";
    text.reserve(text.size() + length * 3 + length / 100 + 2);
    char digits[4];
    for (std::size_t i = 0; i < length; ++i) {
        std::snprintf(digits, sizeof digits, " %.2x", bytes[i]);
        text += digits;
        if ((i + 1) % 100 == 0) text += '\n';
        if (i + 1 == length) text += '\n';
    }
    return text;
}

uint16_t OAMOvOSMessageHandler::StatusReplyLength(uint8_t subCode)
{
    static constexpr uint16_t kLengths[] = {0,
                                            0,
                                            OV_LINKOAM_LINK_STATED,
                                            OV_LINKOAM_IF_ENABLE_STATED,
                                            OV_LINKOAM_IF_DISABLE_STATED,
                                            OV_LINKOAM_INFO_STATED,
                                            OV_LINKOAM_EVENT_STATED,
                                            OV_LINKOAM_VALUE_STATED,
                                            OV_LINKOAM_VALUE_STATED,
                                            OV_LINKOAM_ADVANCE_STATED,
                                            OV_LINKOAM_UPDATED_STATED,
                                            OV_LINKOAM_EVENT_STATED,
                                            OV_LINKOAM_LINK_STATED,
                                            OV_LINKOAM_LINK_STATED,
                                            OV_LINKOAM_PDU_START_STATED};
    return subCode < std::size(kLengths) ? kLengths[subCode] : 0;
}

// ---- building ----

EmProto_eHal::EFrameWriter OAMOvOSMessageHandler::Frame(uint8_t subCode, std::size_t total, uint16_t payloadLength)
{
    // The length the daemon expects per message kind; it need not count the
    // variable part that follows.
    return EFrameWriter::Message(kApplicationId, PortNumber(), m_sequence.fetch_add(1), kCodeLink, subCode, 0, total,
                                 payloadLength);
}

Bytes OAMOvOSMessageHandler::EventTLVs(const ConfigOAMLink& link, unsigned& count)
{
    Bytes tlvs;
    bool failed = false;
    count = 0;
    // Each TLV's bytes, written before the next one grows the list.
    auto grow = [&](std::size_t n) {
        tlvs.resize(tlvs.size() + n, 0);
        ++count;
        return EFieldWriter(tlvs.data() + tlvs.size() - n, n, &failed);
    };
    if (const auto& t = link.GetErrSymbPeriodEventTLV(); t.IsEnabled()) {
        EFieldWriter p = grow(OV_LINKOAM_SYMBOL_PERIOD_LEN);
        p.Byte(OV_LINKOAM_ETLV_TYPE, OV_LINKOAM_TLV_SYMBOL_PERIOD);
        // The daemon reads these three in its own byte order.
        p.NE<uint64_t>(OV_LINKOAM_SYM_WINDOW, t.GetWindow());
        p.NE<uint64_t>(OV_LINKOAM_SYM_THRESHOLD, t.GetThreshold());
        p.NE<uint64_t>(OV_LINKOAM_SYM_ERRORED, t.GetErroredSymbols());
    }
    if (const auto& t = link.GetErrFrameEventTLV(); t.IsEnabled()) {
        EFieldWriter p = grow(OV_LINKOAM_FRAME_LEN);
        p.Byte(OV_LINKOAM_ETLV_TYPE, OV_LINKOAM_TLV_FRAME);
        p.BE16(OV_LINKOAM_FRM_WINDOW, t.GetWindow());
        p.BE32(OV_LINKOAM_FRM_THRESHOLD, t.GetThreshold());
        p.BE32(OV_LINKOAM_FRM_ERRORED, t.GetErroredFrames());
    }
    if (const auto& t = link.GetErrFramePeriodEventTLV(); t.IsEnabled()) {
        EFieldWriter p = grow(OV_LINKOAM_FRAME_LEN);
        p.Byte(OV_LINKOAM_ETLV_TYPE, OV_LINKOAM_TLV_FRAME_PERIOD);
        p.BE16(OV_LINKOAM_FRM_WINDOW, static_cast<uint16_t>(t.GetWindow()));
        p.BE32(OV_LINKOAM_FRM_THRESHOLD, t.GetThreshold());
        p.BE32(OV_LINKOAM_FRM_ERRORED, t.GetErroredFrames());
    }
    if (const auto& t = link.GetErrFrameSecSumEventTLV(); t.IsEnabled()) {
        EFieldWriter p = grow(OV_LINKOAM_FRAME_SECONDS_LEN);
        p.Byte(OV_LINKOAM_ETLV_TYPE, OV_LINKOAM_TLV_FRAME_SECONDS);
        p.BE16(OV_LINKOAM_SEC_WINDOW, t.GetWindow());
        p.BE16(OV_LINKOAM_SEC_THRESHOLD, t.GetThreshold());
        p.BE16(OV_LINKOAM_SEC_ERRORED, t.GetErroredFrameSeconds());
    }
    if (const auto& t = link.GetOrgSpecEventTLV(); t.IsEnabled()) {
        const std::size_t n = t.GetLength();
        EFieldWriter p = grow(OV_LINKOAM_ORG_EVENT_HEAD + n);
        p.Byte(OV_LINKOAM_ETLV_TYPE, OV_LINKOAM_TLV_ORG_SPECIFIC);
        p.Put(OV_LINKOAM_ORG_EVENT_OUI, t.GetOUI().data(), t.GetOUI().size());
        p.BE16(OV_LINKOAM_ORG_EVENT_LENGTH, static_cast<uint16_t>(n));
        PutValue(p, OV_LINKOAM_ORG_EVENT_VALUE, n, t.GetValue());
    }
    return tlvs;
}

int OAMOvOSMessageHandler::Finish(EmProto_eHal::EFrameWriter& frame, Bytes& out)
{
    if (!frame.Ok()) return kInvalidParameters;
    out = frame.Take();
    return kOk;
}

int OAMOvOSMessageHandler::BuildLinkMsg(const ConfigOAMLink& link, uint8_t subCode, Bytes& out)
{
    constexpr std::size_t kHead = kHeaderLength;
    EFrameWriter p(0);
    // Every length is known before the frame takes its sequence number.
    switch (subCode) {
    case kInformation: {
        std::size_t total = kHead + OV_LINKOAM_INFO_TLVS;
        unsigned count = 0;
        for (auto it = link.GetOrgSpecInfoTLVList().Begin(); it != link.GetOrgSpecInfoTLVList().End(); ++it) {
            const ConfigOrgSpecInfoTLV* tlv = link.GetOrgSpecInfoTLVList().GetItem(it);
            if (tlv == nullptr || !tlv->IsEnabled()) continue;
            total += OV_LINKOAM_ORG_INFO_HEAD + tlv->GetLength();
            ++count;
        }
        if (total > kMaxMessage) return kInvalidParameters;
        p = Frame(subCode, total, OV_LINKOAM_INFO_STATED);
        PutValue(p, OV_LINKOAM_INFO_MAC, 6, link.GetMacAddress().GetBlob());
        p.Byte(OV_LINKOAM_INFO_PDU_RATE, link.GetInfoPduRate());
        p.Byte(OV_LINKOAM_INFO_BYTE, link.GetInformationByte());
        p.BE16(OV_LINKOAM_INFO_OPTIONS, static_cast<uint16_t>(link.GetOptionBits() & 0x3FF));
        p.BE16(OV_LINKOAM_INFO_TLV_COUNT, static_cast<uint16_t>(count));
        std::size_t at = OV_LINKOAM_INFO_TLVS;
        for (auto it = link.GetOrgSpecInfoTLVList().Begin(); it != link.GetOrgSpecInfoTLVList().End(); ++it) {
            const ConfigOrgSpecInfoTLV* tlv = link.GetOrgSpecInfoTLVList().GetItem(it);
            if (tlv == nullptr || !tlv->IsEnabled()) continue;
            EFieldWriter t = p.Sub(at, OV_LINKOAM_ORG_INFO_HEAD + tlv->GetLength());
            t.Byte(OV_LINKOAM_ORG_INFO_LENGTH, tlv->GetLength());
            t.Put(OV_LINKOAM_ORG_INFO_OUI, tlv->GetOUI().data(), tlv->GetOUI().size());
            PutValue(t, OV_LINKOAM_ORG_INFO_VALUE, tlv->GetLength(), tlv->GetValue());
            at += OV_LINKOAM_ORG_INFO_HEAD + tlv->GetLength();
        }
        break;
    }
    case kEvent:
    case kUpdatedParameters: {
        unsigned count = 0;
        const Bytes tlvs = EventTLVs(link, count);
        const std::size_t head = subCode == kEvent ? OV_LINKOAM_EVENT_TLVS : OV_LINKOAM_UPD_TLVS;
        p = Frame(subCode, kHead + head + tlvs.size(),
                  subCode == kEvent ? OV_LINKOAM_EVENT_STATED : OV_LINKOAM_UPDATED_STATED);
        if (subCode == kEvent) {
            p.BE16(OV_LINKOAM_EVENT_WORD, link.GetEventWord());
            p.Byte(OV_LINKOAM_EVENT_BYTE, link.GetEventByte());
            p.Byte(OV_LINKOAM_EVENT_FLAGS, static_cast<uint8_t>(Flags(link, kEventFlags)));
        } else {
            p.BE32(OV_LINKOAM_UPD_FLAGS, Flags(link, kUpdatedFlags));
            p.BE16(OV_LINKOAM_UPD_EVENT_WORD, link.GetEventWord());
            p.BE16(OV_LINKOAM_UPD_REVISION, link.GetRevision());
            p.Byte(OV_LINKOAM_UPD_TLV_COUNT, static_cast<uint8_t>(count));
        }
        p.Put(head, tlvs.data(), tlvs.size());
        break;
    }
    case kAdvance: {
        p = Frame(subCode, kHead + OV_LINKOAM_ADVANCE_LEN, OV_LINKOAM_ADVANCE_STATED);
        p.BE16(OV_LINKOAM_ADV_MAX_PDU_SIZE, link.GetMaxOamPduSize());
        p.BE16(OV_LINKOAM_ADV_REVISION, link.GetRevision());
        p.BE32(OV_LINKOAM_ADV_VENDOR_INFO, link.GetVendorSpecificInfo());
        p.BE16(OV_LINKOAM_ADV_ETHER_TYPE, link.GetEtherType());
        p.BE16(OV_LINKOAM_ADV_FLAGS, static_cast<uint16_t>(Flags(link, kAdvanceFlags)));
        p.Byte(OV_LINKOAM_ADV_OAM_VERSION, link.GetOamVersion());
        p.Put(OV_LINKOAM_ADV_OUI, link.GetOUI().data(), link.GetOUI().size());
        break;
    }
    case kEventPDUStart: {
        p = Frame(subCode, kHead + OV_LINKOAM_EVENT_TLVS, OV_LINKOAM_EVENT_STATED);
        p.BE16(OV_LINKOAM_EVENT_WORD, link.GetEventWord());
        p.Byte(OV_LINKOAM_EVENT_BYTE, link.GetEventByte());
        p.Byte(OV_LINKOAM_EVENT_FLAGS, static_cast<uint8_t>(Flags(link, kEventFlags)));
        break;
    }
    case kOrgSpecPDUStart:
    case kEnableLoopbackPDUStart:
    case kDisableLoopbackPDUStart: {
        p = Frame(subCode, kHead + OV_LINKOAM_PDU_START_LEN, OV_LINKOAM_PDU_START_STATED);
        const uint8_t rate = subCode == kOrgSpecPDUStart         ? link.GetOrgSpecPduRate()
                             : subCode == kEnableLoopbackPDUStart ? link.GetEnableLoopbackPduRate()
                                                                  : link.GetDisableLoopbackPduRate();
        const unsigned bit = subCode == kOrgSpecPDUStart ? 23 : (subCode == kEnableLoopbackPDUStart ? 21 : 22);
        p.Byte(OV_LINKOAM_PDU_RATE, rate);
        p.Byte(OV_LINKOAM_PDU_OPTION, link.GetOptionBit(bit) ? 1 : 0);
        break;
    }
    case kVarReqPDUStart: {
        p = Frame(subCode, kHead + OV_LINKOAM_VRQ_START_LEN, OV_LINKOAM_PDU_START_STATED);
        p.Byte(OV_LINKOAM_PDU_RATE, link.GetVarRequestPduRate());
        p.Byte(OV_LINKOAM_VRQ_BRANCH, link.GetVarRequestBranch());
        p.BE16(OV_LINKOAM_VRQ_LEAF, link.GetVarRequestLeaf());
        p.Byte(OV_LINKOAM_VRQ_OPTION, link.GetOptionBit(24) ? 1 : 0);
        break;
    }
    case kStartInfoPDU: {
        p = Frame(subCode, kHead + OV_LINKOAM_INFO_START_LEN, OV_LINKOAM_INFO_START_STATED);
        p.Byte(OV_LINKOAM_PDU_RATE, link.GetInfoPduRate());
        break;
    }
    case kLinkDisable: p = Frame(subCode, kHead + OV_LINKOAM_LINK_DISABLE_LEN, OV_LINKOAM_LINK_STATED); break;
    case kEventPDUStop:
    case kRestartDiscovery:
    case kOrgSpecPDUStop:
    case kEnableLoopbackPDUStop:
    case kDisableLoopbackPDUStop:
    case kVarReqPDUStop:
    case kLinkFaultEnable:
    case kLinkFaultDisable:
    case kStopInfoPDU: p = Frame(subCode, kHead + OV_LINKOAM_LINK_LEN, OV_LINKOAM_LINK_STATED); break;
    default: return kBadSubCode;
    }
    p.BE32(OV_LINKOAM_LINK, link.GetLocalId());
    return Finish(p, out);
}

int OAMOvOSMessageHandler::BuildInterfaceMsg(const ConfigOAMInterface& iface, bool enable, Bytes& out)
{
    ConfigOAMServer* root = Root();
    if (root == nullptr) return kAncestorNotEnabled;
    EmProto_EComponentId path;
    iface.GetIDPath(path);
    const ConfigOAMLink* link = root->FindLink(path, ConfigOAMServer::kMatchPrefix);
    if (link == nullptr) return kAncestorNotEnabled;
    EFrameWriter p = Frame(enable ? kInterfaceEnable : kInterfaceDisable,
                           kHeaderLength + (enable ? OV_LINKOAM_IF_ENABLE_LEN : OV_LINKOAM_IF_DISABLE_LEN),
                           enable ? OV_LINKOAM_IF_ENABLE_STATED : OV_LINKOAM_IF_DISABLE_STATED);
    p.BE32(OV_LINKOAM_LINK, link->GetLocalId());
    p.BE32(OV_LINKOAM_IF_INDEX, iface.GetLocalId());
    if (enable) {
        p.BE32(OV_LINKOAM_IF_ID, iface.GetInterfaceId());
        // NUL-padded, not terminated when the description fills the field.
        if (const EmProto_EInterfaceItem* item = root->FindPortInterface(iface.GetInterfaceId())) {
            p.Text(OV_LINKOAM_IF_DESCRIPTION, item->GetDescription(), kInterfaceDescriptionLength);
        }
    }
    return Finish(p, out);
}

int OAMOvOSMessageHandler::BuildLinkRespDBMsg(const ConfigOAMLink& link, const ConfigVarRespContainerTLV& container,
                                              Bytes& out)
{
    const uint8_t width = container.GetWidth();
    EFrameWriter p = Frame(kVarRespContainer, kHeaderLength + OV_LINKOAM_VRC_VALUE + width + OV_LINKOAM_VALUE_TAIL,
                           OV_LINKOAM_VALUE_STATED);
    p.BE32(OV_LINKOAM_LINK, link.GetLocalId());
    p.Byte(OV_LINKOAM_VRC_BRANCH, container.GetBranch());
    p.Byte(OV_LINKOAM_VRC_INDICATION, container.IsIndication() ? 1 : 0);
    p.Byte(OV_LINKOAM_VRC_WIDTH, width);
    p.BE16(OV_LINKOAM_VRC_LEAF, container.GetLeaf());
    // A variable indication carries no value (57.6.3): its bytes stay 0.
    if (!container.IsIndication()) PutValue(p, OV_LINKOAM_VRC_VALUE, width, container.GetValue());
    return Finish(p, out);
}

int OAMOvOSMessageHandler::BuildLinkOrgTlvMsg(const ConfigOAMLink& link, const ConfigOrgSpecTLV& tlv, Bytes& out)
{
    const std::size_t n = tlv.GetLength();
    EFrameWriter p = Frame(kOrgSpecTLV, kHeaderLength + OV_LINKOAM_OTLV_VALUE + n + OV_LINKOAM_VALUE_TAIL,
                           OV_LINKOAM_VALUE_STATED);
    p.BE32(OV_LINKOAM_LINK, link.GetLocalId());
    p.Put(OV_LINKOAM_OTLV_OUI, tlv.GetOUI().data(), tlv.GetOUI().size());
    p.BE16(OV_LINKOAM_OTLV_LENGTH, static_cast<uint16_t>(n));
    PutValue(p, OV_LINKOAM_OTLV_VALUE, n, tlv.GetValue());
    return Finish(p, out);
}

int OAMOvOSMessageHandler::BuildLinkLearnedMsg(const ConfigOAMLink& link,
                                               const EmProto_eHal::EmProto_EClientID& client, uint8_t subCode,
                                               const EOAMLearnedParams* params, Bytes& out)
{
    if (Root() == nullptr) return kAncestorNotEnabled;
    EFrameWriter p(0);
    switch (subCode) {
    case kDiscLearned:
    case kEventLearned: p = Frame(subCode, kHeaderLength + OV_LINKOAM_REQ_LEN, OV_LINKOAM_REQ_STATED); break;
    case kLoopbackLearned: {
        if (params == nullptr) return kNullPointer;
        p = Frame(subCode, kHeaderLength + OV_LINKOAM_LB_REQ_LEN, OV_LINKOAM_REQ_LONG_STATED);
        p.BE16(OV_LINKOAM_LB_INTERVAL, params->GetInterval());
        p.Byte(OV_LINKOAM_LB_BYTE, params->GetLoopbackByte());
        break;
    }
    case kVarReqLearned: {
        if (params == nullptr) return kNullPointer;
        const auto& list = params->GetList();
        const std::size_t total =
            kHeaderLength + OV_LINKOAM_VR_ENTRIES + OV_LINKOAM_VR_ENTRY_LEN * static_cast<std::size_t>(list.GetCount());
        // Refused whole: a half list would read as the whole request.
        if (total > kMaxMessage) return kInvalidParameters;
        p = Frame(subCode, total, OV_LINKOAM_REQ_LONG_STATED);
        p.BE16(OV_LINKOAM_VR_VALUE, params->GetRequestValue());
        p.BE16(OV_LINKOAM_VR_COUNT, static_cast<uint16_t>(list.GetCount()));
        std::size_t entry = OV_LINKOAM_VR_ENTRIES;
        for (auto it = list.Begin(); it != list.End(); ++it) {
            if (const ConfigVarReqLearnedParams* d = list.GetItem(it)) {
                EFieldWriter e = p.Sub(entry, OV_LINKOAM_VR_ENTRY_LEN);
                e.Byte(OV_LINKOAM_VR_BRANCH, d->GetBranch());
                e.BE16(OV_LINKOAM_VR_LEAF, d->GetLeaf());
            }
            entry += OV_LINKOAM_VR_ENTRY_LEN;
        }
        break;
    }
    default: return kBadSubCode;
    }
    if (uint8_t* at = p.At(OV_LINKOAM_REQUESTER, EmProto_eHal::EmProto_EClientID::kRecordLength)) client.Encode(at);
    p.BE32(OV_LINKOAM_REQ_LINK, link.GetLocalId());
    return Finish(p, out);
}

// ---- sending ----

int OAMOvOSMessageHandler::Send(const Bytes& bytes, const char* dumpLabel)
{
    if (m_thread == nullptr) return kNullPointer;
    if (!m_thread->Send(bytes.data(), static_cast<int>(bytes.size()))) return kSendFailed;
    EmProto_ETrace* trace = Trace();
    if (dumpLabel != nullptr && trace != nullptr && trace->IsLevelEnabled(kTraceLowDebug)) {
        trace->TraceString(kTraceLowDebug, HexDump(dumpLabel, bytes.data(), bytes.size()));
    }
    return kOk;
}

int OAMOvOSMessageHandler::SendBuilt(int built, const Bytes& bytes, const char* dumpLabel)
{
    return built != kOk ? built : Send(bytes, dumpLabel);
}

int OAMOvOSMessageHandler::SendLink(const ConfigOAMLink& link, uint8_t subCode, const char* dumpLabel)
{
    if (m_thread == nullptr) return kNullPointer;
    Bytes bytes;
    return SendBuilt(BuildLinkMsg(link, subCode, bytes), bytes, dumpLabel);
}

int OAMOvOSMessageHandler::SendGlobalControlMsg(uint8_t code, uint8_t value)
{
    if (m_thread == nullptr) return kNullPointer;
    const uint8_t port = PortNumber();
    if (!m_thread->SendControl(code, value, port)) return kSendFailed;
    EmProto_ETrace* trace = Trace();
    if (trace != nullptr && trace->IsLevelEnabled(kTraceLowDebug)) {
        const Bytes sent = EFrameWriter::Message(OV_APP_CONTROL, port, 0, code, 0, value, kHeaderLength, 0).Take();
        trace->TraceString(kTraceLowDebug, HexDump("SendGlobalControlMsg", sent.data(), sent.size()));
    }
    return kOk;
}

int OAMOvOSMessageHandler::SendLinkDisable(const ConfigOAMLink& link)
{
    return SendLink(link, kLinkDisable, "SendLinkDisable");
}

int OAMOvOSMessageHandler::SendInterfaceEnable(const ConfigOAMInterface& iface)
{
    if (m_thread == nullptr) return kNullPointer;
    Bytes bytes;
    return SendBuilt(BuildInterfaceMsg(iface, true, bytes), bytes, "SendInterfaceEnable");
}

int OAMOvOSMessageHandler::SendInterfaceDisable(const ConfigOAMInterface& iface)
{
    if (m_thread == nullptr) return kNullPointer;
    Bytes bytes;
    return SendBuilt(BuildInterfaceMsg(iface, false, bytes), bytes, "SendInterfaceDisable");
}

int OAMOvOSMessageHandler::SendLinkInfoMsg(const ConfigOAMLink& link)
{
    return SendLink(link, kInformation, "SendLinkInfoMsg");
}

int OAMOvOSMessageHandler::SendLinkEventMsg(const ConfigOAMLink& link)
{
    return SendLink(link, kEvent, "SendLinkEventMsg");
}

int OAMOvOSMessageHandler::SendLinkRespDBMsg(const ConfigOAMLink& link, const ConfigVarRespContainerTLV& container)
{
    if (m_thread == nullptr) return kNullPointer;
    Bytes bytes;
    return SendBuilt(BuildLinkRespDBMsg(link, container, bytes), bytes, "SendLinkRespDBMsg");
}

int OAMOvOSMessageHandler::SendLinkOrgTlvMsg(const ConfigOAMLink& link, const ConfigOrgSpecTLV& tlv)
{
    if (m_thread == nullptr) return kNullPointer;
    Bytes bytes;
    return SendBuilt(BuildLinkOrgTlvMsg(link, tlv, bytes), bytes, "SendLinkOrgTlvMsg");
}

int OAMOvOSMessageHandler::SendLinkAdvanceMsg(const ConfigOAMLink& link)
{
    return SendLink(link, kAdvance, "SendLinkAdvanceMsg");
}

int OAMOvOSMessageHandler::SendUpdatedParameters(const ConfigOAMLink& link)
{
    return SendLink(link, kUpdatedParameters, "SendUpdatedParameters");
}

int OAMOvOSMessageHandler::SendLinkEventPDUTransmissionStart(const ConfigOAMLink& link)
{
    return SendLink(link, kEventPDUStart, "SendLinkEventPDUTransmissionStart");
}

int OAMOvOSMessageHandler::SendLinkEventPDUTransmissionStop(const ConfigOAMLink& link)
{
    return SendLink(link, kEventPDUStop, "SendLinkEventPDUTransmissionStop");
}

int OAMOvOSMessageHandler::SendRestartDiscovery(const ConfigOAMLink& link)
{
    return SendLink(link, kRestartDiscovery, "SendRestartDiscovery");
}

int OAMOvOSMessageHandler::SendOrgSpecificPDUStart(const ConfigOAMLink& link)
{
    return SendLink(link, kOrgSpecPDUStart, "SendOrgSpecificPDUStart");
}

int OAMOvOSMessageHandler::SendOrgSpecificPDUStop(const ConfigOAMLink& link)
{
    return SendLink(link, kOrgSpecPDUStop, "SendOrgSpecificPDUStop");
}

int OAMOvOSMessageHandler::SendEnableLoopbackPDUStart(const ConfigOAMLink& link)
{
    return SendLink(link, kEnableLoopbackPDUStart, "SendEnableLoopbackPDUStart");
}

int OAMOvOSMessageHandler::SendDisableLoopbackPDUStart(const ConfigOAMLink& link)
{
    return SendLink(link, kDisableLoopbackPDUStart, "SendDisableLoopbackPDUStart");
}

int OAMOvOSMessageHandler::SendEnableLoopbackPDUStop(const ConfigOAMLink& link)
{
    return SendLink(link, kEnableLoopbackPDUStop, "SendEnableLoopbackPDUStop");
}

int OAMOvOSMessageHandler::SendDisableLoopbackPDUStop(const ConfigOAMLink& link)
{
    return SendLink(link, kDisableLoopbackPDUStop, "SendDisableLoopbackPDUStop");
}

int OAMOvOSMessageHandler::SendVarReqPDUStart(const ConfigOAMLink& link)
{
    return SendLink(link, kVarReqPDUStart, "SendVarReqPDUStart");
}

int OAMOvOSMessageHandler::SendVarReqPDUStop(const ConfigOAMLink& link)
{
    return SendLink(link, kVarReqPDUStop, "SendVarReqPDUStop");
}

int OAMOvOSMessageHandler::SendLinkFaultEnable(const ConfigOAMLink& link)
{
    return SendLink(link, kLinkFaultEnable, "SendLinkFaultEnable");
}

int OAMOvOSMessageHandler::SendLinkFaultDisable(const ConfigOAMLink& link)
{
    return SendLink(link, kLinkFaultDisable, "SendLinkFaultDisable");
}

int OAMOvOSMessageHandler::StartInfoPDU(const ConfigOAMLink& link)
{
    return SendLink(link, kStartInfoPDU, "StartInfoPDU");
}

int OAMOvOSMessageHandler::StopInfoPDU(const ConfigOAMLink& link)
{
    return SendLink(link, kStopInfoPDU, "StopInfoPDU");
}

int OAMOvOSMessageHandler::SendLinkLearnedMsg(const ConfigOAMLink& link, const EmProto_eHal::EmProto_EClientID& client,
                                              uint8_t subCode)
{
    if (m_thread == nullptr) return kNullPointer;
    if (subCode != kDiscLearned && subCode != kEventLearned) return kBadSubCode;
    Bytes bytes;
    return SendBuilt(BuildLinkLearnedMsg(link, client, subCode, nullptr, bytes), bytes, nullptr);
}

int OAMOvOSMessageHandler::SendLinkLearnedLoopbackMsg(const ConfigOAMLink& link,
                                                      const EmProto_eHal::EmProto_EClientID& client,
                                                      const EOAMLearnedParams& params)
{
    if (m_thread == nullptr) return kNullPointer;
    Bytes bytes;
    return SendBuilt(BuildLinkLearnedMsg(link, client, kLoopbackLearned, &params, bytes), bytes, nullptr);
}

int OAMOvOSMessageHandler::SendLinkLearnedVarReqMsg(const ConfigOAMLink& link,
                                                    const EmProto_eHal::EmProto_EClientID& client,
                                                    const EOAMLearnedParams& params)
{
    if (m_thread == nullptr) return kNullPointer;
    Bytes bytes;
    return SendBuilt(BuildLinkLearnedMsg(link, client, kVarReqLearned, &params, bytes), bytes,
                     "SendLinkLearnedVarReqMsg");
}

// ---- receiving ----

int OAMOvOSMessageHandler::DispatchMsg(const uint8_t* frame, std::size_t length, int offset)
{
    if (frame == nullptr) return 1;
    // Everything is read within the frame: a frame too short for its
    // message header is refused as a wrong length.
    if (offset < 0 || static_cast<std::size_t>(offset) > length ||
        length - static_cast<std::size_t>(offset) < sizeof(ov_msg_hdr)) {
        m_lastDecode = kBadLength;
        TraceResult(kTraceDebug, "HandleOAMMsg", m_lastDecode);
        return 0;
    }
    ov_msg_hdr header;
    std::memcpy(&header, frame + offset, sizeof header);
    ov_msg_hdr_ntoh(&header);
    const uint8_t* payload = frame + offset + sizeof header;
    const std::size_t available = length - static_cast<std::size_t>(offset) - sizeof header;
    switch (header.code) {
    case kCodeLink: m_lastDecode = HandleLinkMsg(payload, available, header.subcode, header.length); break;
    case kCodeTrace:
        m_lastDecode =
            HandleTraceMsg(payload, available, header.subcode, header.option, header.rc, header.length);
        break;
    default:
        m_lastDecode = kBadCode;
        TraceResult(kTraceDebug, "HandleOAMMsg", m_lastDecode);
        break;
    }
    return 0;
}

int OAMOvOSMessageHandler::HandleLinkMsg(const uint8_t* payload, std::size_t available, uint8_t subCode,
                                         uint16_t payloadLength)
{
    int result = kOk;
    OAMProtocolHandler* handler = Handler();
    // The stated payload must lie inside the frame.
    const bool inFrame = payloadLength <= available;
    if (subCode >= kLinkDisable && subCode <= kOrgSpecPDUStart) {
        // A status reply echoes the request's header and fixed payload; the
        // daemon's status byte is not acted on.
        if (payloadLength != StatusReplyLength(subCode) || !inFrame) result = kBadLength;
    } else if (subCode >= kDiscLearned && subCode <= kVarReqLearned) {
        if (!inFrame || payloadLength < kClientRecordLength) {
            result = kBadLength;
        } else if (handler == nullptr) {
            result = kNullPointer;
        } else {
            // A loopback's learned information answers as a discovery's.
            using H = OAMProtocolHandler;
            handler->ForwardLearned(payload, payloadLength,
                                    subCode == kEventLearned    ? H::kLearnedEvent
                                    : subCode == kVarReqLearned ? H::kLearnedVarResponse
                                                                : H::kLearnedDiscovery);
        }
    } else if (subCode == kLoopbackNotification) {
        if (!inFrame || payloadLength < kLoopbackNotificationLength) {
            result = kBadLength;
        } else if (handler == nullptr) {
            result = kNullPointer;
        } else {
            handler->ForwardLoopbackNotification(payload, payloadLength);
        }
    } else {
        result = kBadSubCode;
    }
    if (result != kOk) TraceResult(kTraceDebug, LinkDecoderName(subCode), result);
    return result;
}

int OAMOvOSMessageHandler::HandleTraceMsg(const uint8_t* payload, std::size_t available, uint8_t subCode,
                                          uint8_t level, uint8_t returnCode, uint16_t payloadLength)
{
    const int at = std::min<int>(level, kTraceLowDebug);
    EmProto_ETrace* trace = Trace();
    if (trace == nullptr || !trace->IsLevelEnabled(at)) return kOk;  // dropped
    int result = kOk;
    if (payloadLength > available) {
        result = kBadLength;
    } else if (subCode == kTraceText && payloadLength > 0) {
        trace->TraceString(at, std::string(reinterpret_cast<const char*>(payload), payloadLength));
    } else if (subCode == kTraceBinary && payloadLength > 0) {
        trace->TraceString(at, HexDump("Binary TraceMsg Recv'd", payload, payloadLength));
    } else if (subCode == kTraceStatus && payloadLength == 0) {
        if (trace->IsLevelEnabled(kTraceInfo)) {
            trace->TraceString(kTraceInfo, "TraceMsg Recv'd Returned " + std::to_string(returnCode) + " (" +
                                               (returnCode == 1 ? "Unclassified Error in OAMD"
                                                                : "Unknown Trace Return Code") +
                                               ")\n");
        }
    } else if (subCode == kTraceText || subCode == kTraceBinary || subCode == kTraceStatus) {
        result = kBadLength;
    } else {
        result = kBadSubCode;
    }
    if (result != kOk) TraceResult(kTraceDebug, "HandleTraceMsg", result);
    return result;
}

}  // namespace OAM
