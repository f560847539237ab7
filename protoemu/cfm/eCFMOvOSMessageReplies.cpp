// The receive side of the CFM codec: what cfmd sends back. Every check of a
// length is made against the bytes that arrived before anything is read,
// and nothing is written into them: the byte order of a reply's fields is
// never needed here, so no field is converted in place.
#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <span>

#include "eCFMOvOSMessageHandler.h"
#include "eDaemonFrame.h"
#include "eTrace.h"

namespace CFM {

namespace {

// A frame offset as an offset into the payload.
constexpr std::size_t InPayload(std::size_t frameOffset) { return frameOffset - OV_MSG_OFF_PAYLOAD; }

// Return codes 0-15, common to every kind of reply.
constexpr std::array<const char*, 16> kCommonReturnTexts = {
    "",
    "Unknown PH<->CFMD Msg Code",
    "Unknown PH<->CFMD Msg Subcode",
    "PH<->CFMD Ov Msg Len Too Short",
    "PH<->CFMD  Msg Len Too Short",
    "PH<->CFMD Unclassified Error",
    "",
    "",
    "",
};
constexpr uint8_t kFirstKindReturnCode = 16;
// The codes after which a reply's bytes are dumped.
constexpr uint8_t kLastDumpedReturnCode = 8;
constexpr const char* kUnclassifiedReturnText = "PH<->CFMD Unclassified Error";

constexpr const char* kBridgeTexts[] = {"BridgeMsg Unknown Bridge Index", "BridgeMsg Bridge Index Exists"};
constexpr const char* kInterfaceTexts[] = {
    "IfaceMsg Unknown Bridge Index",  "IfaceMsg Unknown IF Index",       "IfaceMsg Unknown IF Id",
    "IfaceMsg IF Id Already Used",    "IfaceMsg IF Index Already Used", "IfaceMsg IF Id is Down",
    "IfaceMsg Unknown Select Vlan Flag",
};
constexpr const char* kMPTexts[] = {"MPMsg Unknown Bridge Index", "MPMsg Unknown IF Index", "MPMsg Unknown MP Index",
                                    "MPMsg MP Index Alrady Used"};
constexpr const char* kLinkTexts[] = {"LinkMsg Unknown Bridge Index", "LinkMsg Unknown IF Index",
                                      "LinkMsg Unknown Link Index", "LinkMsg Link Index Alrady Used"};
constexpr const char* kMDLevelTexts[] = {"MDLevelMsg Unknown Bridge Index", "MDLevelMsg Unknown MDLevel Index"};
constexpr const char* kVlanTexts[] = {"VlanMsg Unknown Bridge Index", "VlanMsg Unknown IF Index",
                                      "VlanMsg Unknown VLA Index"};
constexpr const char* kTrunkTexts[] = {"TrunkMsg Unknown Bridge Index", "TrunkMsg Unknown Trunk Index",
                                       "TrunkMsg Trunk Index Alrady Used"};
constexpr const char* kCustomTLVTexts[] = {"CustomTLVMsg Unknown Bridge Index", "CustomTLVMsg Unknown CustomTLV Index",
                                           "CustomTLVMsg CustomTLV Index Alrady Used"};

constexpr uint8_t kMPSettingReplies[] = {OV_CFM_SUB_MP_RDI, OV_CFM_SUB_MP_AIS, OV_CFM_SUB_MP_LCK, OV_CFM_SUB_MP_TST,
                                         OV_CFM_SUB_MP_LM};
constexpr uint8_t kTrunkSettingReplies[] = {OV_CFM_SUB_TRUNK_RDI, OV_CFM_SUB_TRUNK_AIS, OV_CFM_SUB_TRUNK_LCK,
                                            OV_CFM_SUB_TRUNK_TST, OV_CFM_SUB_TRUNK_LM};

// A learned-information answer: its sub-code, the CPF table it fills (for
// the periodic answer, chosen by the kind it echoes); otherwise it goes to
// the receiver under its sub-code.
struct LearnedRow {
    uint8_t subCode;
    int tableType;
};
constexpr int kByPeriodicKind = -1;
constexpr LearnedRow kLearnedRows[] = {
    {OV_CFM_SUB_CCM_LEARNED, kCFMTableCcm},
    {OV_CFM_SUB_LT_LEARNED, kCFMTableLinkTrace},
    {OV_CFM_SUB_LB_LEARNED, kCFMTableLoopback},
    {OV_CFM_SUB_DM_LEARNED, kCFMTableDelay},
    {OV_CFM_SUB_DM_ITU_LEARNED, kCFMTableDelay},
    {OV_CFM_SUB_PERIODIC_LEARNED, kByPeriodicKind},
    {OV_CFM_SUB_AIS_LEARNED, kCFMTableAis},
    {OV_CFM_SUB_LCK_LEARNED, kCFMTableLck},
    {OV_CFM_SUB_TST_LEARNED, kCFMTableTst},
    {OV_CFM_SUB_LM_LEARNED, kCFMTableLoss},
};
// A periodic answer's kind (0 link trace, 1 loopback, 2 delay, 3 loss) sits
// right after the client's record and the bridge id.
constexpr std::size_t kPeriodicKindAt = OV_CFM_CLIENT_LEN + 4;
constexpr int kPeriodicTables[] = {kCFMTablePeriodicLinkTrace, kCFMTablePeriodicLoopback, kCFMTablePeriodicDelay,
                                   kCFMTablePeriodicLoss};

template <std::size_t N>
constexpr std::span<const char* const> Texts(const char* const (&texts)[N])
{
    return {texts, N};
}

template <std::size_t N>
constexpr std::span<const uint8_t> Codes(const uint8_t (&codes)[N])
{
    return {codes, N};
}

}  // namespace

// One received message: its header in host order and where its payload
// lies; `present` is what of the payload arrived, whatever the header
// states.
struct CFMOvOSMessageHandler::Reply {
    const uint8_t* header = nullptr;
    ov_msg_hdr fields{};
    const uint8_t* payload = nullptr;
    std::size_t present = 0;
};

// A kind of object whose enable and disable requests cfmd answers. The
// enable reply must arrive with `enableBytes` of payload: what its stated
// length covers and all the fields of the request's body that a reply is
// laid out with up to the variable tail (a point's and a trunk's reply
// states less than the body it echoes).
struct CFMOvOSMessageHandler::ReplyKind {
    uint8_t code;
    const char* label;
    uint16_t enablePayload;
    std::size_t enableBytes;
    uint16_t disablePayload;
    const char* enableName;
    const char* disableName;
    const char* enableLabel;
    const char* disableLabel;
    std::span<const char* const> texts;  // return codes from 16 on
    std::span<const uint8_t> accepted;   // sub-codes taken without action
};

namespace {

constexpr std::size_t kObjectIds = InPayload(OV_CFM_OFF_SETTING);

}  // namespace

// The bridge's reply carries its own id only and no object id; its body's
// 16-bit fields end with the Ether type.
static const CFMOvOSMessageHandler::ReplyKind kReplyKinds[] = {
    {OV_CFM_CODE_BRIDGE, "HandleBridgeMsg", OV_CFM_BRIDGE_ENABLE_PAYLOAD,
     std::max<std::size_t>(OV_CFM_BRIDGE_ENABLE_PAYLOAD, InPayload(OV_CFM_BRIDGE_OFF_ETHER_TYPE + 2)),
     OV_CFM_BRIDGE_DISABLE_PAYLOAD, "BridgeMsg Enable Recv'd", "BridgeMsg Disable Recv'd", "HandleBridgeMsgCodeEnable",
     "HandleBridgeMsgCodeDisable", Texts(kBridgeTexts), {}},
    {OV_CFM_CODE_INTERFACE, "HandleInterfaceMsg", OV_CFM_INTERFACE_ENABLE_PAYLOAD,
     std::max<std::size_t>(OV_CFM_INTERFACE_ENABLE_PAYLOAD, InPayload(OV_CFM_INTERFACE_OFF_DESCRIPTION)),
     OV_CFM_OBJECT_DISABLE_PAYLOAD, "IFMsg Enable Recv'd", "IFMsg Disable Recv'd", "HandleInterfaceMsgCodeEnable",
     "HandleInterfaceMsgCodeDisable", Texts(kInterfaceTexts), {}},
    {OV_CFM_CODE_MP, "HandleMPMsg", OV_CFM_MP_ENABLE_PAYLOAD,
     std::max<std::size_t>(OV_CFM_MP_ENABLE_PAYLOAD, InPayload(OV_CFM_MP_OFF_TLVS)), OV_CFM_OBJECT_DISABLE_PAYLOAD,
     "MPMsg Enable Recv'd", "MPMsg Disable Recv'd", "HandleMPMsgCodeEnable", "HandleMPMsgCodeDisable", Texts(kMPTexts),
     Codes(kMPSettingReplies)},
    {OV_CFM_CODE_LINK, "HandleLinkMsg", OV_CFM_LINK_ENABLE_PAYLOAD,
     std::max<std::size_t>(OV_CFM_LINK_ENABLE_PAYLOAD, InPayload(OV_CFM_LINK_OFF_FIRST)), OV_CFM_OBJECT_DISABLE_PAYLOAD,
     "LinkMsg Enable Recv'd", "LinkMsg Disable Recv'd", "HandleLinkMsgCodeEnable", "HandleLinkMsgCodeDisable",
     Texts(kLinkTexts), {}},
    {OV_CFM_CODE_MD_LEVEL, "HandleMDLevelMsg", OV_CFM_MD_LEVEL_ENABLE_PAYLOAD,
     std::max<std::size_t>(OV_CFM_MD_LEVEL_ENABLE_PAYLOAD, kObjectIds), OV_CFM_OBJECT_DISABLE_PAYLOAD,
     "MDLevelMsg Enable Recv'd", "MDLevelMsg Disable Recv'd", "HandleMDLevelMsgCodeEnable",
     "HandleMDLevelMsgCodeDisable", Texts(kMDLevelTexts), {}},
    {OV_CFM_CODE_VLAN, "HandleVlanMsg", OV_CFM_VLAN_ENABLE_PAYLOAD,
     std::max<std::size_t>(OV_CFM_VLAN_ENABLE_PAYLOAD, InPayload(OV_CFM_VLAN_OFF_STACKED + 4)), OV_CFM_OBJECT_DISABLE_PAYLOAD,
     "VlanMsg Enable Recv'd", "VlanMsg Disable Recv'd", "HandleVlanMsgCodeEnable", "HandleVlanMsgCodeDisable",
     Texts(kVlanTexts), {}},
    {OV_CFM_CODE_TRUNK, "HandleTrunkMsg", OV_CFM_TRUNK_ENABLE_PAYLOAD,
     std::max<std::size_t>(OV_CFM_TRUNK_ENABLE_PAYLOAD, InPayload(OV_CFM_TRUNK_OFF_TLVS)), OV_CFM_OBJECT_DISABLE_PAYLOAD,
     "TrunkMsg Enable Recv'd", "TrunkMsg Disable Recv'd", "HandleTrunkMsgCodeEnable", "HandleTrunkMsgCodeDisable",
     Texts(kTrunkTexts), Codes(kTrunkSettingReplies)},
    {OV_CFM_CODE_CUSTOM_TLV, "HandleCustomTLVMsg", OV_CFM_CUSTOM_TLV_ENABLE_PAYLOAD,
     std::max<std::size_t>(OV_CFM_CUSTOM_TLV_ENABLE_PAYLOAD, InPayload(OV_CFM_CTLV_OFF_FLAGS)), OV_CFM_OBJECT_DISABLE_PAYLOAD,
     "CustomTLVMsg Enable Recv'd", "CustomTLVMsg Disable Recv'd", "HandleCustomTLVMsgCodeEnable",
     "HandleCustomTLVMsgCodeDisable", Texts(kCustomTLVTexts), {}},
};

namespace {

const CFMOvOSMessageHandler::ReplyKind* KindOf(uint8_t code)
{
    for (const auto& kind : kReplyKinds) {
        if (kind.code == code) return &kind;
    }
    return nullptr;
}

const char* KindReturnText(const CFMOvOSMessageHandler::ReplyKind* kind, uint8_t returnCode)
{
    if (returnCode < kCommonReturnTexts.size()) {
        const char* text = kCommonReturnTexts[returnCode];
        return text != nullptr ? text : kUnclassifiedReturnText;
    }
    const std::size_t own = returnCode - kFirstKindReturnCode;
    if (kind != nullptr && own < kind->texts.size()) return kind->texts[own];
    return kUnclassifiedReturnText;
}

}  // namespace

const char* CFMOvOSMessageHandler::ReturnCodeText(uint8_t code, uint8_t returnCode)
{
    return KindReturnText(KindOf(code), returnCode);
}

int CFMOvOSMessageHandler::HandleCFMMsg(const uint8_t* frame, std::size_t length, std::size_t offset)
{
    if (frame == nullptr || offset > length || length - offset < OV_MSG_HDR_LEN) return kCFMNullPointer;
    Reply reply;
    reply.header = frame + offset;
    std::memcpy(&reply.fields, reply.header, sizeof reply.fields);
    EmProto_eHal::DaemonSubHeaderToHost(&reply.fields);
    reply.payload = reply.header + OV_MSG_HDR_LEN;
    reply.present = length - offset - OV_MSG_HDR_LEN;

    if (const ReplyKind* kind = KindOf(reply.fields.code)) {
        HandleReplyMsg(*kind, reply);
    } else if (reply.fields.code == OV_CFM_CODE_TRACE) {
        HandleTraceMsg(reply);
    } else if (reply.fields.code != OV_CFM_CODE_PORT) {
        EmProto_DaemonTrace::Result(Trace(), kTraceDebug, "HandleCFMMsg", kCFMUnknownMsgCode, CFMResultTexts());
    }
    return kCFMSuccess;
}

int CFMOvOSMessageHandler::HandleReplyMsg(const ReplyKind& kind, const Reply& reply)
{
    const uint8_t subCode = reply.fields.subcode;
    if (subCode == OV_CFM_SUB_ENABLE || subCode == OV_CFM_SUB_DISABLE) {
        const bool enable = subCode == OV_CFM_SUB_ENABLE;
        const int result = HandleReply(kind, reply, enable);
        if (result != kCFMSuccess) {
            EmProto_DaemonTrace::Result(Trace(), kTraceDebug, enable ? kind.enableLabel : kind.disableLabel, result,
                                        CFMResultTexts());
        }
        return result;
    }
    if (kind.code == OV_CFM_CODE_BRIDGE &&
        std::any_of(std::begin(kLearnedRows), std::end(kLearnedRows),
                    [&](const LearnedRow& row) { return row.subCode == subCode; })) {
        return HandleLearnedMsg(reply);
    }
    if (std::find(kind.accepted.begin(), kind.accepted.end(), subCode) != kind.accepted.end()) return kCFMSuccess;
    EmProto_DaemonTrace::Result(Trace(), kTraceDebug, kind.label, kCFMUnknownMsgSubCode, CFMResultTexts());
    return kCFMUnknownMsgSubCode;
}

int CFMOvOSMessageHandler::HandleReply(const ReplyKind& kind, const Reply& reply, bool enable)
{
    const uint16_t expected = enable ? kind.enablePayload : kind.disablePayload;
    const std::size_t needed = enable ? kind.enableBytes : kind.disablePayload;
    if (reply.fields.length != expected || reply.present < needed) return kCFMBadMsgLength;
    ReportReturnCode(kind, reply, enable ? kind.enableName : kind.disableName);
    return kCFMSuccess;
}

void CFMOvOSMessageHandler::ReportReturnCode(const ReplyKind& kind, const Reply& reply, const char* name)
{
    const uint8_t rc = reply.fields.rc;
    if (rc == 0) return;
    EmProto_DaemonTrace::ResultText(Trace(), kTraceInfo, name, rc, KindReturnText(&kind, rc));
    if (rc <= kLastDumpedReturnCode) {
        const std::size_t bytes = OV_MSG_HDR_LEN + std::min<std::size_t>(reply.fields.length, reply.present);
        TraceHexDump(name, reply.header, bytes, kTraceDebug);
    }
}

int CFMOvOSMessageHandler::HandleLearnedMsg(const Reply& reply)
{
    const LearnedRow* row = nullptr;
    for (const auto& r : kLearnedRows) {
        if (r.subCode == reply.fields.subcode) row = &r;
    }
    // The answer leads with the record of the client that asked, which the
    // delivery strips; it and what the header states must have arrived.
    const std::size_t length = reply.fields.length;
    if (row == nullptr || length < OV_CFM_CLIENT_LEN || length > reply.present) {
        EmProto_DaemonTrace::Result(Trace(), kTraceDebug, "HandleBridgeMsg", kCFMBadMsgLength, CFMResultTexts());
        return kCFMSuccess;
    }
    if (m_handler == nullptr) return kCFMSuccess;
    if (m_handler->IsCPFMode()) {
        int type = row->tableType;
        if (type == kByPeriodicKind) {
            const uint8_t kind = length > kPeriodicKindAt ? reply.payload[kPeriodicKindAt] : 0xFF;
            if (kind >= std::size(kPeriodicTables)) return kCFMSuccess;  // a kind no table is kept for
            type = kPeriodicTables[kind];
        }
        m_learnedInfo.HandleCfmCPFLearnedResponseMsg(reply.header, OV_MSG_HDR_LEN + length, type);
    } else if (CFMLearnedInfoReceiver* receiver = m_handler->GetLearnedInfoReceiver()) {
        receiver->DeliverLearnedInfo(row->subCode, reply.payload, length);
    }
    return kCFMSuccess;
}

int CFMOvOSMessageHandler::HandleTraceMsg(const Reply& reply)
{
    // Levels above 8 are held at 8 on the copy of the header; the frame
    // itself is not touched.
    EmProto_DaemonTrace::TraceMessage message;
    message.subCode = reply.fields.subcode;
    message.level = reply.fields.option;
    message.returnCode = reply.fields.rc;
    message.payload = reply.payload;
    message.length = std::min<std::size_t>(reply.fields.length, reply.present);
    EmProto_DaemonTrace::TraceMessageRules rules;
    rules.unclassified = "Unclassified Error in CFMD";
    // A line of a level the channel does not show is dropped without a word;
    // nobody reads the result.
    rules.notEnabled = kCFMSuccess;
    rules.results = CFMResultTexts();
    return EmProto_DaemonTrace::HandleTraceMessage(Trace(), message, rules);
}

}  // namespace CFM
