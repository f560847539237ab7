// The daemon's replies: the acknowledgement of every configuration message
// (its echoed payload checked against the request's length), the learned
// information it returns to the client that asked, and its own traces.
#include <cstring>
#include <iterator>
#include <span>
#include <string>

#include "eDaemonReplyCodes.h"
#include "eOpenFlowMessageHandler.h"
#include "eOpenFlowResult.h"
#include "eTrace.h"

namespace OpenFlow {

namespace {

using H = OpenFlowMessageHandler;
using Texts = std::span<const char* const>;

constexpr const char* kDeviceTexts[] = {"DeviceMsg Unknown Device Index", "DeviceMsg Rtr Index Exists"};
constexpr const char* kInterfaceTexts[] = {"IfMsg Unknown Device Index", "IfMsg Unknown IF Index",
                                           "IfMsg Unknown IF Id", "IfMsg IF Id Already Used",
                                           "IfMsg IF Index Already Used"};
constexpr const char* kSessionTexts[] = {
    "SessionMsg Unknown Device Index",
    "SessionMsg Unknown Interface Index",
    "SessionMsg Unknown Session Index",
    "SessionMsg Session Index Already Used",
    "SessionMsg Session Added to Pending Queue",
    "SessionMsg Session Already Configured with same Datapath ID",
    "SessionMsg Session Already Configured with non-zero Datapath ID",
    "SessionMsg Session Already Configured with Datapath ID 0",
};
constexpr const char* kSwitchPortTexts[] = {
    "SwitchPortMsg Unknown Device Index", "SwitchPortMsg Unknown Interface Index",
    "SwitchPortMsg Unknown Session Index", "SwitchPortMsg Unknown SwitchPort Index",
    "SwitchPortMsg SwitchPort Index Already Used"};
constexpr const char* kSwitchTableTexts[] = {
    "SwitchTableMsg Unknown Device Index", "SwitchTableMsg Unknown Interface Index",
    "SwitchTableMsg Unknown Session Index", "SwitchTableMsg Unknown SwitchTable Index",
    "SwitchTableMsg SwitchTable Index Already Used"};
constexpr const char* kTableTexts[] = {"TableMsg Unknown Device Index", "TableMsg Unknown Interface Index",
                                       "TableMsg Unknown Session Index", "TableMsg Unknown Table Index"};
constexpr const char* kTableFlowRangeTexts[] = {
    "TableFlowRangeMsg Unknown Device Index",  "TableFlowRangeMsg Unknown Interface Index",
    "TableFlowRangeMsg Unknown Session Index", "TableFlowRangeMsg Unknown Table Index",
    "TableFlowRangeMsg Unknown FlowRange Index", "TableFlowRangeMsg FlowRangeIndex Already Used"};
constexpr const char* kPacketInTexts[] = {
    "SwitchPacketInMsg Unknown Device Index",          "SwitchPacketInMsg Unknown Interface Index",
    "SwitchPacketInMsg Unknown Session Index",         "SwitchPacketInMsg Unknown SwitchPacketIn Index",
    "SwitchPacketInMsg SwitchPacketIn Index Already Used", "SwitchPacketInMsg Template or Instance not valid",
    "SwitchPacketInMsg Format or Value not supported"};
constexpr const char* kSwitchTexts[] = {
    "SwitchMsg Unknown Device Index",           "SwitchMsg Unknown Interface Index",
    "SwitchMsg Unknown Switch Index",           "SwitchMsg Switch Index Already Used",
    "SwitchMsg Switch Added to Pending Queue",  "SwitchMsg Switch Already Configured with same Datapath ID",
    "SwitchMsg Switch Unsupported Capabilities"};
constexpr const char* kChannelTexts[] = {
    "SwitchOFChannelMsg Unknown Device Index", "SwitchOFChannelMsg Unknown Interface Index",
    "SwitchOFChannelMsg Unknown Switch Index", "SwitchOFChannelMsg Unknown Switch OF Channel Index",
    "SwitchOFChannelMsg Switch OF Channel Already Configured with same Remote IP"};
constexpr const char* kAuxTexts[] = {
    "SwitchAuxConnectionMsg Unknown Device Index",
    "SwitchAuxConnectionMsg Unknown Interface Index",
    "SwitchAuxConnectionMsg Unknown Switch Index",
    "SwitchAuxConnectionMsg Unknown Switch OF Channel Index",
    "SwitchAuxConnectionMsg Unknown Switch Auxiliary Connection Index",
    "SwitchAuxConnectionMsg A Connection is Already Configured with same Auxiliary ID"};
constexpr const char* kGroupTexts[] = {
    "ControllerGroupMsg Unknown Device Index", "ControllerGroupMsg Unknown Interface Index",
    "ControllerGroupMsg Unknown Session Index", "ControllerGroupMsg Unknown ControllerGroup Index",
    "ControllerGroupMsg ControllerGroup Index Already Used"};
constexpr const char* kMeterTexts[] = {
    "ControllerMeterMsg Unknown Device Index", "ControllerMeterMsg Unknown Interface Index",
    "ControllerMeterMsg Unknown Session Index", "ControllerMeterMsg Unknown ControllerMeter Index",
    "ControllerMeterMsg ControllerMeter Index Already Used"};
constexpr const char* kGroupFeatureTexts[] = {
    "SwitchGroupFeatureMsg Unknown Device Index", "SwitchGroupFeatureMsg Unknown Interface Index",
    "SwitchGroupFeatureMsg Unknown Session Index", "SwitchGroupFeatureMsg Unknown SwitchGroupFeature Index",
    "SwitchGroupFeatureMsg SwitchGroupFeature Index Already Used"};
constexpr const char* kHostRangeTexts[] = {
    "SwitchHostRangeMsg Unknown Device Index",  "SwitchHostRangeMsg Unknown Interface Index",
    "SwitchHostRangeMsg Unknown Switch Index",  "SwitchHostRangeMsg Unknown SwitchPort Index",
    "SwitchHostRangeMsg Unknown SwitchHostRange Index", "SwitchHostRangeMsg SwitchHostRange Index Already Used"};

// One object class's replies: the handler's name (its unknown sub-codes
// are traced under it) and the texts of its own return codes from 16.
struct ClassRow {
    uint8_t code;
    const char* handler;
    Texts texts;
};

constexpr ClassRow kClasses[] = {
    {OV_OPENFLOW_CODE_DEVICE, "HandleRouterMsg", kDeviceTexts},
    {OV_OPENFLOW_CODE_INTERFACE, "HandleInterfaceMsg", kInterfaceTexts},
    {OV_OPENFLOW_CODE_SESSION, "HandleSessionMsg", kSessionTexts},
    {OV_OPENFLOW_CODE_SWITCH_PORT, "HandleSwitchPortMsg", kSwitchPortTexts},
    {OV_OPENFLOW_CODE_SWITCH_TABLE, "HandleSwitchTableMsg", kSwitchTableTexts},
    {OV_OPENFLOW_CODE_CONTROLLER_TABLE, "HandleControllerTableMsg", kTableTexts},
    {OV_OPENFLOW_CODE_TABLE_FLOW_RANGE, "HandleTableFlowRangeMsg", kTableFlowRangeTexts},
    {OV_OPENFLOW_CODE_SWITCH_PACKET_IN, "HandleSwitchPacketInMsg", kPacketInTexts},
    {OV_OPENFLOW_CODE_SWITCH, "HandleSwitchMsg", kSwitchTexts},
    {OV_OPENFLOW_CODE_SWITCH_OF_CHANNEL, "HandleSwitchOFChannelMsg", kChannelTexts},
    {OV_OPENFLOW_CODE_SWITCH_AUX_CONNECTION, "HandleAuxConnMsg", kAuxTexts},
    {OV_OPENFLOW_CODE_CONTROLLER_GROUP, "HandleControllerGroupMsg", kGroupTexts},
    {OV_OPENFLOW_CODE_CONTROLLER_METER, "HandleControllerMeterMsg", kMeterTexts},
    {OV_OPENFLOW_CODE_SWITCH_GROUP_FEATURE, "HandleSwitchGroupFeatureMsg", kGroupFeatureTexts},
    {OV_OPENFLOW_CODE_SWITCH_HOST_RANGE, "HandleSwitchHostRangeMsg", kHostRangeTexts},
};

const ClassRow* ClassOf(uint8_t code)
{
    for (const ClassRow& row : kClasses) {
        if (row.code == code) return &row;
    }
    return nullptr;
}

constexpr int kNoField = -1;
constexpr uint16_t kAnyLength = 0xFFFF;

// One acknowledgement: the echoed request's payload length (`base`, plus
// the 16-bit field at `fieldAt` of the reply for a request of variable
// length, or `alternative`), the report text and the wrong-length text.
// No report text: accepted silently whatever its length.
struct AckRow {
    uint8_t code;
    uint8_t subCode;
    uint16_t base;
    int fieldAt;
    const char* report;
    const char* wrongLength;
    uint16_t alternative = kAnyLength;
};

constexpr AckRow kAcks[] = {
    {2, 1, 300, kNoField, "DeviceMsg Enable Recv'd", "HandleDeviceMsgCodeEnable"},
    {2, 2, 4, kNoField, "DeviceMsg Disable Recv'd", "HandleDeviceMsgCodeDisable"},
    {3, 1, 192, kNoField, "IFMsg Enable Recv'd", "HandleInterfaceMsgCodeEnable"},
    {3, 2, 8, kNoField, "IFMsg Disable Recv'd", "HandleInterfaceMsgCodeDisable"},
    {4, 1, 60, kNoField, "SessionMsg Enable Recv'd", "HandleSessionMsgCodeEnable"},
    {4, 2, 12, kNoField, "SessionMsg Disable Recv'd", "HandleSessionMsgCodeDisable"},
    {4, 19, 12, kNoField, "SessionMsg Disable Recv'd", "HandleSessionMsgCodeConfigComplete"},
    {7, 1, 24, 20, "SwitchPortMsg Enable Recv'd", "HandleSwitchPortMsgCodeEnable"},
    // The disable request carries 40 bytes; a daemon may echo them or
    // answer with the 24 of the enable's fixed part.
    {7, 2, 40, kNoField, "SwitchPortMsg Disable Recv'd", "HandleSwitchPortMsgCodeDisable", 24},
    {7, 16, 44, kNoField, "SwitchPortMsg Set Link Recv'd", "HandleSwitchPortMsgCodeSetLink"},
    {8, 1, 20, 16, "SwitchTableMsg Enable Recv'd", "HandleSwitchTableMsgCodeEnable"},
    {9, 1, 24, 20, "TableMsg Enable Recv'd", "HandleControllerTableMsgCodeEnable"},
    {9, 2, 0, kNoField, nullptr, nullptr},
    {10, 1, 28, 24, "TableFlowRangeMsg Enable Recv'd", "HandleTableFlowRangeMsgCodeEnable"},
    {10, 2, 20, kNoField, "TableFlowRangeMsg Disable Recv'd", "HandleTableFlowRangeMsgCodeDisable"},
    {11, 1, 24, 20, "SwitchPacketInMsg Enable Recv'd", "HandleSwitchPacketInMsgCodeEnable"},
    {11, 2, 20, kNoField, "SwitchPacketInMsg Disable Recv'd", "HandleSwitchPacketInMsgCodeDisable"},
    {11, 24, 20, kNoField, "SwitchPacketInMsg Disable Recv'd", "HandleSwitchPacketInMsgCodeAction"},
    {11, 25, 20, kNoField, "SwitchPacketInMsg Disable Recv'd", "HandleSwitchPacketInMsgCodeAction"},
    {11, 26, 20, kNoField, "SwitchPacketInMsg Disable Recv'd", "HandleSwitchPacketInMsgCodeAction"},
    {12, 1, 1144, kNoField, "SwitchMsg Enable Recv'd", "HandleSwitchMsgCodeEnable"},
    {12, 2, 12, kNoField, "SwitchMsg Disable Recv'd", "HandleSwitchMsgCodeDisable"},
    {12, 19, 12, kNoField, "SwitchMsg Disable Recv'd", "HandleSwitchMsgCodeConfigComplete"},
    {13, 1, 20, kNoField, "SwitchOFChannelMsg Enable Recv'd", "HandleSwitchOFChannelMsgCodeEnable"},
    {13, 2, 16, kNoField, "SwitchOFChannelMsg Disable Recv'd", "HandleSwitchOFChannelMsgCodeDisable"},
    {14, 1, 24, kNoField, "SwitchAuxConnectionMsg Enable Recv'd", "HandleAuxConnMsgCodeEnable"},
    {14, 2, 20, kNoField, "SwitchAuxConnectionMsg Disable Recv'd", "HandleAuxConnMsgCodeDisable"},
    {15, 1, 24, 20, "ControllerGroupMsg Enable Recv'd", "HandleControllerGroupMsgCodeEnable"},
    {15, 42, 24, 20, "ControllerGroupMsg Enable Recv'd", "HandleControllerGroupMsgCodeEnable"},
    {15, 43, 24, 20, "ControllerGroupMsg Enable Recv'd", "HandleControllerGroupMsgCodeEnable"},
    {15, 44, 24, 20, "ControllerGroupMsg Enable Recv'd", "HandleControllerGroupMsgCodeEnable"},
    {15, 2, 16, kNoField, "ControllerGroupMsg Disable Recv'd", "HandleControllerGroupMsgCodeDisable"},
    {16, 1, 24, 20, "ControllerMeterMsg Enable Recv'd", "HandleControllerMeterMsgCodeEnable"},
    {16, 46, 24, 20, "ControllerMeterMsg Enable Recv'd", "HandleControllerMeterMsgCodeEnable"},
    {16, 47, 24, 20, "ControllerMeterMsg Enable Recv'd", "HandleControllerMeterMsgCodeEnable"},
    {16, 48, 24, 20, "ControllerMeterMsg Enable Recv'd", "HandleControllerMeterMsgCodeEnable"},
    {16, 2, 16, kNoField, "ControllerMeterMsg Disable Recv'd", "HandleControllerMeterMsgCodeDisable"},
    {17, 1, 28, kNoField, "SwitchGroupFeatureMsg Enable Recv'd", "HandleSwitchGroupFeatureMsgCodeEnable"},
    {18, 1, 48, 44, "SwitchHostRangeMsg Enable Recv'd", "HandleSwitchHostRangeMsgCodeEnable"},
    {18, 2, 48, 44, "SwitchHostRangeMsg Disable Recv'd", "HandleSwitchHostRangeMsgCodeDisable"},
    {18, 55, 0, kNoField, nullptr, nullptr},
};

// One reply of learned information: the name it is dumped under and the
// kind the owner forwards it as.
struct LearnedRow {
    uint8_t code;
    uint8_t subCode;
    const char* dump;
    LearnedKind kind;
};

constexpr LearnedRow kLearned[] = {
    {3, 3, "SessionLearnedMsg", LearnedKind::kSession},
    {3, 4, "Flow Stats Learned Message", LearnedKind::kFlowStats},
    {3, 5, "Aggregate Stats Learned Message", LearnedKind::kAggregateStats},
    {3, 6, "Port Stats Learned Message", LearnedKind::kPortStats},
    {3, 7, "Vendor Stats Learned Message", LearnedKind::kVendorStats},
    {3, 12, "TopologyLearnedMsg", LearnedKind::kTopology},
    {3, 8, "Desc Stats Learned Message", LearnedKind::kDescriptionStats},
    {3, 9, "Table Stats Learned Message", LearnedKind::kTableStats},
    {3, 10, "Queue Stats Learned Message", LearnedKind::kQueueStats},
    {3, 13, "Queue Config Learned Message", LearnedKind::kQueueConfig},
    {3, 17, "SwitchLearnedMsg", LearnedKind::kSwitch},
    {3, 18, "Switch Flow Learned Message", LearnedKind::kSwitchFlow},
    {3, 20, "Port DescLearned Message", LearnedKind::kPortDescription},
    {3, 38, "Meter Stats Learned Message", LearnedKind::kMeterStats},
    {3, 39, "Meter Config Stats Learned Message", LearnedKind::kMeterConfig},
    {3, 40, "Meter Features Learned Message", LearnedKind::kMeterFeatures},
    {3, 34, "Table Features Learned Message", LearnedKind::kTableFeatures},
    {3, 32, "Get Async Config Learned Message", LearnedKind::kAsyncConfig},
    {3, 35, "Group Stats Learned Message", LearnedKind::kGroupStats},
    {3, 36, "Group Desc Learned Message", LearnedKind::kGroupDescription},
    {3, 37, "Group Features Learned Message", LearnedKind::kGroupFeatures},
    {3, 45, "Switch Group Learned Message", LearnedKind::kSwitchGroup},
    {3, 41, "Switch Table Features Learned Message", LearnedKind::kSwitchTableFeatures},
    {18, 54, "HostLearnedMsg", LearnedKind::kHost},
    {3, 49, "Switch Meter Learned Message", LearnedKind::kSwitchMeter},
    {3, 50, "Get Switch Config Learned Message", LearnedKind::kSwitchConfig},
};
static_assert(std::size(kLearned) == kLearnedKindCount, "one reply per kind");

template <class Row, std::size_t N>
const Row* Find(const Row (&rows)[N], uint8_t code, uint8_t subCode)
{
    for (const Row& row : rows) {
        if (row.code == code && row.subCode == subCode) return &row;
    }
    return nullptr;
}

constexpr int kReportLevel = 6;
constexpr int kCheckLevel = 7;
constexpr uint8_t kFirstClassCode = 16;
constexpr uint8_t kLastSharedCode = 5;
constexpr int kHighestTraceLevel = 8;

}  // namespace

const char* OpenFlowMessageHandler::ReturnCodeText(uint8_t code, uint8_t returnCode)
{
    static const std::string shared[] = {
        "",
        EmProto_eHal::DaemonReplyCodeText(1, false, "OFD"),
        EmProto_eHal::DaemonReplyCodeText(2, false, "OFD"),
        EmProto_eHal::DaemonReplyCodeText(3, false, "OFD"),
        EmProto_eHal::DaemonReplyCodeText(4, false, "OFD"),
        EmProto_eHal::DaemonReplyCodeText(5, false, "OFD"),
    };
    static const char* const unclassified = shared[kLastSharedCode].c_str();
    if (returnCode >= 1 && returnCode <= kLastSharedCode) return shared[returnCode].c_str();
    const ClassRow* row = ClassOf(code);
    if (row == nullptr || returnCode < kFirstClassCode) return unclassified;
    const std::size_t at = returnCode - kFirstClassCode;
    return at < row->texts.size() ? row->texts[at] : unclassified;
}

int OpenFlowMessageHandler::HandleReplyMsg(const uint8_t* frame, std::size_t payloadOffset)
{
    const ov_msg_hdr& h = m_current.fields;
    const uint8_t* payload = frame + payloadOffset;
    const std::size_t length = h.length;  // checked against the frame by HandleDaemonMsg
    if (const LearnedRow* learned = Find(kLearned, h.code, h.subcode)) {
        DumpMsg(learned->dump, frame, payloadOffset + length, kSentDumpLevel);
        if (m_owner != nullptr) m_owner->ForwardLearned(learned->kind, payload, length);
        return kResultSuccess;
    }
    const AckRow* ack = Find(kAcks, h.code, h.subcode);
    if (ack == nullptr) {
        const ClassRow* row = ClassOf(h.code);
        TraceResult(GetTrace(), row != nullptr ? row->handler : "HandleOpenFlowMsg", kResultUnknownSubCode,
                    kCheckLevel);
        return kResultUnknownSubCode;
    }
    if (ack->report == nullptr) return kResultSuccess;
    std::size_t required = ack->base;
    if (ack->fieldAt != kNoField) {
        // A reply too short to hold its length field cannot be the echo.
        if (length < static_cast<std::size_t>(ack->fieldAt) + sizeof(uint16_t)) {
            required = ~std::size_t{0};
        } else {
            uint16_t field = 0;
            std::memcpy(&field, payload + ack->fieldAt, sizeof field);
            required += field;
        }
    }
    if (length != required && length != ack->alternative) {
        TraceResult(GetTrace(), ack->wrongLength, kResultMsgLength, kCheckLevel);
        return kResultMsgLength;
    }
    const uint8_t rc = h.rc;
    if (rc == 0) return kResultSuccess;
    TraceReturnText(GetTrace(), ack->report, rc, ReturnCodeText(h.code, rc), kReportLevel);
    if (rc <= kLastSharedCode) DumpMsg(ack->report, m_current.header, OV_MSG_HDR_LEN + length, kCheckLevel);
    return kResultSuccess;
}

int OpenFlowMessageHandler::HandleTraceMsg(const uint8_t* frame, std::size_t payloadOffset)
{
    EmProto_ETrace* trace = GetTrace();
    if (trace == nullptr) return kResultNullPointer;
    const ov_msg_hdr& h = m_current.fields;
    const int level = h.option > kHighestTraceLevel ? kHighestTraceLevel : h.option;
    if (!trace->IsLevelEnabled(level)) return kResultNullPointer;
    int result = kResultSuccess;
    if (h.subcode != OV_OPENFLOW_SUB_TRACE_TEXT && h.subcode != OV_OPENFLOW_SUB_TRACE_BINARY) {
        result = kResultUnknownSubCode;
    } else if (h.length == 0) {
        result = kResultMsgLength;
    } else if (h.subcode == OV_OPENFLOW_SUB_TRACE_TEXT) {
        // Exactly the stated bytes: the daemon's text carries no NUL.
        trace->TraceString(level, std::string(reinterpret_cast<const char*>(frame + payloadOffset), h.length));
    } else {
        DumpMsg("Binary TraceMsg Recv'd", frame + payloadOffset, h.length, level);
    }
    if (result != kResultSuccess) TraceResult(trace, "HandleTraceMsg", result, kCheckLevel);
    return result;
}

}  // namespace OpenFlow
