#include "eELMIOvOSMessageHandler.h"

#include <array>
#include <vector>

#include "eClientID.h"
#include "eComponentId.h"
#include "eConfigCommandPath.h"
#include "eConfigELMIServer.h"
#include "eDaemonResultTexts.h"
#include "eFrameWriter.h"
#include "eOvOSSendRecvThread.h"
#include "eTrace.h"

namespace ELMI {

namespace {

using EmProto_eHal::EFrameWriter;

constexpr int kFailureLevel = 2;
constexpr int kReplyLevel = 6;
constexpr int kReceiveLevel = 7;

// A frame offset as the writer's payload offset.
constexpr std::size_t P(std::size_t frameOffset) { return frameOffset - OV_MSG_OFF_PAYLOAD; }

// The daemon's return codes in its echoes: 1 to 5 have texts of their own,
// 6 to 10 none; from 11 on each kind names 16 to 18.
constexpr const char* kDaemonTexts[] = {
    "Success",
    "Unknown PH<->ELMID Msg Code",
    "Unknown PH<->ELMID Msg Subcode",
    "PH<->ELMID Ov Msg Len Too Short",
    "PH<->ELMID Msg Len Too Short",
    "PH<->ELMID Unclassified Error",
};
constexpr const char* kDaemonUnclassified = "PH<->ELMID Unclassified Error";
constexpr uint8_t kLastDumpedCode = 10;

// The kinds of object the daemon echoes, by message code.
enum EchoKind : uint8_t { kUni, kUniStatus, kEvc, kMapEntry, kBwProfile, kKindCount };
struct KindRow {
    const char* unknownSubCode;               // the label of an echo whose sub-code the kind has not
    std::array<const char*, 3> indexTexts;    // return codes 16, 17, 18; null: unclassified
};
constexpr KindRow kKinds[kKindCount] = {
    {"HandleUnknownUniMsg", {"UniMsg Uni Index Exists", nullptr, nullptr}},
    {"HandleUniStatusMsg", {"Unknown Uni Index", "Uni Status Index Exists", nullptr}},
    {"HandleEvcMsg", {"Unknown Uni Index", "Evc Index Exists", nullptr}},
    {"HandleEvcMapEntryMsg", {"Unknown Uni Index", "Unknown Evc Index", "Evc Map Entry Index Exists"}},
    {"HandleBwProfileMsg", {"Unknown Uni Index", "Unknown Evc/Uni Status Index", "Bw Profile Index Exists"}},
};

// The echoes the codec checks: the request's stated payload length, the
// label of its return code and of a malformed echo. Map-entry echoes and
// the profile disable's are checked like the others.
struct EchoRow {
    uint8_t code;
    uint8_t subCode;
    uint16_t payload;
    EchoKind kind;
    const char* received;
    const char* failure;
};
constexpr EchoRow kEchoes[] = {
    {OV_ELMI_CODE_UNI, OV_ELMI_SUB_ENABLE, OV_ELMI_UNI_ENABLE_PAYLOAD, kUni, "UniMsg Enable Recv'd",
     "HandleUniMsgCodeEnable"},
    {OV_ELMI_CODE_UNI, OV_ELMI_SUB_DISABLE, OV_ELMI_UNI_DISABLE_PAYLOAD, kUni, "UniMsg Disable Recv'd",
     "HandleUniMsgCodeDisable"},
    {OV_ELMI_CODE_UNI_STATUS, OV_ELMI_SUB_ENABLE, OV_ELMI_UNI_STATUS_ENABLE_PAYLOAD, kUniStatus,
     "UniStatusMsg Enable Recv'd", "HandleUniStatusMsgCodeEnable"},
    {OV_ELMI_CODE_UNI_STATUS, OV_ELMI_SUB_DISABLE, OV_ELMI_UNI_STATUS_DISABLE_PAYLOAD, kUniStatus,
     "UniStatusMsg Disable Recv'd", "HandleUniStatusMsgCodeDisable"},
    {OV_ELMI_CODE_EVC, OV_ELMI_SUB_ENABLE, OV_ELMI_EVC_ENABLE_PAYLOAD, kEvc, "EvcMsg Enable Recv'd",
     "HandleEvcMsgCodeEnable"},
    {OV_ELMI_CODE_EVC, OV_ELMI_SUB_DISABLE, OV_ELMI_EVC_DISABLE_PAYLOAD, kEvc, "EvcMsg Disable Recv'd",
     "HandleEvcMsgCodeDisable"},
    {OV_ELMI_CODE_EVC_MAP_ENTRY, OV_ELMI_SUB_ENABLE, OV_ELMI_MAP_ENTRY_ENABLE_PAYLOAD, kMapEntry,
     "EvcMapEntryMsg Enable Recv'd", "HandleEvcMapEntryMsgCodeEnable"},
    {OV_ELMI_CODE_EVC_MAP_ENTRY, OV_ELMI_SUB_DISABLE, OV_ELMI_MAP_ENTRY_DISABLE_PAYLOAD, kMapEntry,
     "EvcMapEntryMsg Disable Recv'd", "HandleEvcMapEntryMsgCodeDisable"},
    {OV_ELMI_CODE_BW_PROFILE, OV_ELMI_SUB_ENABLE, OV_ELMI_BW_PROFILE_ENABLE_PAYLOAD, kBwProfile,
     "BwProfileMsg Enable Recv'd", "HandleBwProfileMsgCodeEnable"},
    {OV_ELMI_CODE_BW_PROFILE, OV_ELMI_SUB_DISABLE, OV_ELMI_BW_PROFILE_DISABLE_PAYLOAD, kBwProfile,
     "BwProfileMsg Disable Recv'd", "HandleBwProfileMsgCodeDisable"},
};

const EchoRow* FindEcho(uint8_t code, uint8_t subCode)
{
    for (const EchoRow& row : kEchoes) {
        if (row.code == code && row.subCode == subCode) return &row;
    }
    return nullptr;
}

std::string DaemonReturnText(EchoKind kind, uint8_t rc)
{
    if (rc < std::size(kDaemonTexts)) return kDaemonTexts[rc];
    if (rc <= kLastDumpedCode) return "";
    if (rc >= 16 && rc <= 18) {
        const char* text = kKinds[kind].indexTexts[rc - 16];
        if (text != nullptr) return text;
    }
    return kDaemonUnclassified;
}

using EmProto_eHal::CommandPath::PathOf;

bool ValidKind(int kind) { return kind == OV_ELMI_SUB_ENABLE || kind == OV_ELMI_SUB_DISABLE; }

// Walks the enabled items of a list in id order; `stopAtFailure` ends the
// walk at the first non-zero result. The last result, 0 without a call.
template <class List, class Call>
int WalkEnabled(List& list, bool stopAtFailure, Call call)
{
    int result = kELMISuccess;
    for (auto it = list.Begin(); it != list.End(); ++it) {
        auto* item = list.GetItem(it);
        if (item == nullptr || !item->IsEnabled()) continue;
        result = call(*item);
        if (stopAtFailure && result != kELMISuccess) return result;
    }
    return result;
}

}  // namespace

const EmProto_DaemonTrace::CodeTexts& ELMIResultTexts()
{
    static const EmProto_DaemonKit::DaemonResultTexts kTexts("ELMI", {"Unknown PH<->Daemon ITU Type"});
    return kTexts.Codes();
}

// One received message: its header as read and the payload it states,
// which lies within the bytes received once `Fits`.
struct ELMIOvOSMessageHandler::Received {
    const uint8_t* header = nullptr;  // the message header
    uint8_t code = 0;
    uint8_t subCode = 0;
    uint8_t returnCode = 0;
    uint8_t option = 0;
    uint16_t stated = 0;
    std::size_t available = 0;  // bytes after the message header
    const uint8_t* Payload() const { return header + OV_MSG_HDR_LEN; }
    bool Fits() const { return stated <= available; }
};

ELMIOvOSMessageHandler::ELMIOvOSMessageHandler(ELMICodecOwner* handler, EmProto_eHal::OvOSSendRecvThread* thread)
    : m_handler(handler), m_thread(thread)
{
}

EmProto_ETrace* ELMIOvOSMessageHandler::Trace() const { return m_handler != nullptr ? m_handler->GetTrace() : nullptr; }

bool ELMIOvOSMessageHandler::Tracing(int level) const
{
    EmProto_ETrace* trace = Trace();
    return trace != nullptr && trace->IsLevelEnabled(level);
}

void ELMIOvOSMessageHandler::TraceResult(const std::string& label, int code, int level) const
{
    EmProto_DaemonTrace::Result(Trace(), level, label, code, ELMIResultTexts());
}

void ELMIOvOSMessageHandler::TraceHexDump(const std::string& label, const uint8_t* data, std::size_t length,
                                          int level) const
{
    EmProto_DaemonTrace::Dump(Trace(), level, label, data, length);
}

uint16_t ELMIOvOSMessageHandler::NextSequence() { return m_sequence++; }

int ELMIOvOSMessageHandler::SendFrame(const uint8_t* bytes, std::size_t length, const char* label)
{
    const bool sent = m_thread->Send(bytes, static_cast<int>(length));
    TraceHexDump(label, bytes, length, kDumpLevel);
    return sent ? kELMISuccess : kELMICommunicationFailed;
}

// --- senders ---

int ELMIOvOSMessageHandler::SendUniMsg(const ConfigELMILmi& lmi, int kind)
{
    // The description comes through the handler: without one there is
    // nothing to ask.
    if (m_thread == nullptr || m_handler == nullptr) return kELMINullPointer;
    if (!ValidKind(kind)) return kELMIUnknownMsgSubCode;
    const bool enable = kind == OV_ELMI_SUB_ENABLE;
    const std::size_t total = enable ? OV_ELMI_UNI_ENABLE_LEN : OV_ELMI_UNI_DISABLE_LEN;
    EFrameWriter w = EFrameWriter::Message(kApplicationId, m_handler->GetPortNumber(), NextSequence(),
                                           OV_ELMI_CODE_UNI, static_cast<uint8_t>(kind), 0, total,
                                           enable ? OV_ELMI_UNI_ENABLE_PAYLOAD : OV_ELMI_UNI_DISABLE_PAYLOAD);
    w.BE32(P(OV_ELMI_OFF_LMI_ID), lmi.GetLocalId());
    if (enable) {
        const uint8_t octets[] = {lmi.GetOverrideFlags(),         lmi.GetProtocolVersion(),
                                  lmi.GetSendSequenceNumber(),    lmi.GetReceiveSequenceNumber(),
                                  lmi.GetStatusCounterN393(),     lmi.GetPollingTimerT391(),
                                  lmi.GetPollingVerificationTimerT392()};
        w.Put(P(OV_ELMI_UNI_OFF_OVERRIDE_FLAGS), octets, sizeof octets);
        w.BE32(P(OV_ELMI_UNI_OFF_DATA_INSTANCE), lmi.GetDataInstance());
        w.BE32(P(OV_ELMI_UNI_OFF_N391), lmi.GetPollingCounterN391());
        w.BE32(P(OV_ELMI_UNI_OFF_INTERFACE_ID), lmi.GetInterfaceId());
        w.Text(P(OV_ELMI_UNI_OFF_DESCRIPTION), m_handler->GetInterfaceDescription(lmi.GetInterfaceId()),
               OV_ELMI_DESCRIPTION_LEN);
    }
    const auto& bytes = w.Contents();
    return SendFrame(bytes.data(), bytes.size(), enable ? "SendUniEnable" : "SendUniDisable");
}

int ELMIOvOSMessageHandler::SendUniStatusMsg(const ConfigELMIUni& uni, int kind)
{
    if (m_thread == nullptr || m_handler == nullptr) return kELMINullPointer;
    ConfigELMIServer* root = m_handler->GetELMIServer();
    const ConfigELMILmi* lmi = root != nullptr ? root->FindLmi(PathOf(uni), ConfigELMIServer::kMatchPrefix) : nullptr;
    if (lmi == nullptr) return kELMIAncestorNotEnabled;
    if (!ValidKind(kind)) return kELMIUnknownMsgSubCode;
    const bool enable = kind == OV_ELMI_SUB_ENABLE;
    EFrameWriter w = EFrameWriter::Message(
        kApplicationId, m_handler->GetPortNumber(), NextSequence(), OV_ELMI_CODE_UNI_STATUS, static_cast<uint8_t>(kind),
        0, enable ? OV_ELMI_UNI_STATUS_ENABLE_LEN : OV_ELMI_UNI_STATUS_DISABLE_LEN,
        enable ? OV_ELMI_UNI_STATUS_ENABLE_PAYLOAD : OV_ELMI_UNI_STATUS_DISABLE_PAYLOAD);
    w.BE32(P(OV_ELMI_OFF_LMI_ID), lmi->GetLocalId());
    w.BE32(P(OV_ELMI_OFF_SECOND_ID), uni.GetLocalId());
    if (enable) {
        w.Byte(P(OV_ELMI_UNI_STATUS_OFF_MAP_TYPE), static_cast<uint8_t>(uni.GetCeVlanEvcMapType() - 1));
        w.Byte(P(OV_ELMI_UNI_STATUS_OFF_ID_LENGTH), uni.GetUniIdLength());
        w.Text(P(OV_ELMI_UNI_STATUS_OFF_ID), uni.GetUniId().substr(0, uni.GetUniIdLength()), OV_ELMI_UNI_ID_LEN);
    }
    const auto& bytes = w.Contents();
    return SendFrame(bytes.data(), bytes.size(), enable ? "SendUniStatusEnable" : "SendUniStatusDisable");
}

int ELMIOvOSMessageHandler::SendEvcMsg(const ConfigELMIEvc& evc, int kind)
{
    if (m_thread == nullptr || m_handler == nullptr) return kELMINullPointer;
    ConfigELMIServer* root = m_handler->GetELMIServer();
    const ConfigELMILmi* lmi = root != nullptr ? root->FindLmi(PathOf(evc), ConfigELMIServer::kMatchPrefix) : nullptr;
    if (lmi == nullptr) return kELMIAncestorNotEnabled;
    if (!ValidKind(kind)) return kELMIUnknownMsgSubCode;
    const bool enable = kind == OV_ELMI_SUB_ENABLE;
    EFrameWriter w = EFrameWriter::Message(kApplicationId, m_handler->GetPortNumber(), NextSequence(),
                                           OV_ELMI_CODE_EVC, static_cast<uint8_t>(kind), 0,
                                           enable ? OV_ELMI_EVC_ENABLE_LEN : OV_ELMI_EVC_DISABLE_LEN,
                                           enable ? OV_ELMI_EVC_ENABLE_PAYLOAD : OV_ELMI_EVC_DISABLE_PAYLOAD);
    w.BE32(P(OV_ELMI_OFF_LMI_ID), lmi->GetLocalId());
    w.BE32(P(OV_ELMI_OFF_SECOND_ID), evc.GetLocalId());
    if (enable) {
        w.BE16(P(OV_ELMI_EVC_OFF_REFERENCE), evc.GetEvcReferenceId());
        w.Byte(P(OV_ELMI_EVC_OFF_FLAGS), evc.GetFlags());
        w.Byte(P(OV_ELMI_EVC_OFF_ID_LENGTH), evc.GetEvcIdLength());
        w.Text(P(OV_ELMI_EVC_OFF_ID), evc.GetEvcId().substr(0, evc.GetEvcIdLength()), OV_ELMI_EVC_ID_LEN);
    }
    const auto& bytes = w.Contents();
    return SendFrame(bytes.data(), bytes.size(), enable ? "SendEvcEnable" : "SendEvcDisable");
}

int ELMIOvOSMessageHandler::SendEvcMapEntryMsg(const ConfigELMIEvcMapEntry& entry, int kind)
{
    if (m_thread == nullptr || m_handler == nullptr) return kELMINullPointer;
    ConfigELMIServer* root = m_handler->GetELMIServer();
    const EmProto_EComponentId path = PathOf(entry);
    const ConfigELMILmi* lmi = root != nullptr ? root->FindLmi(path, ConfigELMIServer::kMatchPrefix) : nullptr;
    const ConfigELMIEvc* evc = lmi != nullptr ? root->FindEvc(path, ConfigELMIServer::kMatchPrefix) : nullptr;
    if (evc == nullptr) return kELMIAncestorNotEnabled;
    if (!ValidKind(kind)) return kELMIUnknownMsgSubCode;
    const bool enable = kind == OV_ELMI_SUB_ENABLE;
    EFrameWriter w = EFrameWriter::Message(
        kApplicationId, m_handler->GetPortNumber(), NextSequence(), OV_ELMI_CODE_EVC_MAP_ENTRY,
        static_cast<uint8_t>(kind), 0, enable ? OV_ELMI_MAP_ENTRY_ENABLE_LEN : OV_ELMI_MAP_ENTRY_DISABLE_LEN,
        enable ? OV_ELMI_MAP_ENTRY_ENABLE_PAYLOAD : OV_ELMI_MAP_ENTRY_DISABLE_PAYLOAD);
    w.BE32(P(OV_ELMI_OFF_LMI_ID), lmi->GetLocalId());
    w.BE32(P(OV_ELMI_OFF_SECOND_ID), evc->GetLocalId());
    w.BE32(P(OV_ELMI_OFF_THIRD_ID), entry.GetLocalId());
    if (enable) {
        w.BE16(P(OV_ELMI_MAP_OFF_FIRST), entry.GetFirstCeVlanId());
        w.BE16(P(OV_ELMI_MAP_OFF_STEP), entry.GetCeVlanIdStep());
        w.BE16(P(OV_ELMI_MAP_OFF_COUNT), entry.GetCeVlanIdCount());
    }
    const auto& bytes = w.Contents();
    return SendFrame(bytes.data(), bytes.size(), enable ? "SendEvcMapEntryEnable" : "SendEvcMapEntryDisable");
}

int ELMIOvOSMessageHandler::SendBwProfileMsg(const ConfigELMIBwProfile& profile, int kind)
{
    if (m_thread == nullptr || m_handler == nullptr) return kELMINullPointer;
    ConfigELMIServer* root = m_handler->GetELMIServer();
    const EmProto_EComponentId path = PathOf(profile);
    const ConfigELMILmi* lmi = root != nullptr ? root->FindLmi(path, ConfigELMIServer::kMatchPrefix) : nullptr;
    if (lmi == nullptr) return kELMIAncestorNotEnabled;
    // A profile lies under an EVC or a UNI; the EVC is looked for first.
    const EmProto_eHal::ConfigComponent* parent = root->FindEvc(path, ConfigELMIServer::kMatchPrefix);
    const bool underEvc = parent != nullptr;
    if (!underEvc) parent = root->FindUni(path, ConfigELMIServer::kMatchPrefix);
    if (parent == nullptr) return kELMIAncestorNotEnabled;
    if (!ValidKind(kind)) return kELMIUnknownMsgSubCode;
    const bool enable = kind == OV_ELMI_SUB_ENABLE;
    EFrameWriter w = EFrameWriter::Message(
        kApplicationId, m_handler->GetPortNumber(), NextSequence(), OV_ELMI_CODE_BW_PROFILE,
        static_cast<uint8_t>(kind), 0, enable ? OV_ELMI_BW_PROFILE_ENABLE_LEN : OV_ELMI_BW_PROFILE_DISABLE_LEN,
        enable ? OV_ELMI_BW_PROFILE_ENABLE_PAYLOAD : OV_ELMI_BW_PROFILE_DISABLE_PAYLOAD);
    w.BE32(P(OV_ELMI_OFF_LMI_ID), lmi->GetLocalId());
    w.BE32(P(OV_ELMI_OFF_SECOND_ID), parent->GetLocalId());
    w.BE32(P(OV_ELMI_OFF_THIRD_ID), profile.GetLocalId());
    w.Byte(P(OV_ELMI_BW_OFF_PARENT), underEvc ? OV_ELMI_BW_PARENT_EVC : 0);
    if (enable) {
        w.BE16(P(OV_ELMI_BW_OFF_FLAGS), profile.GetProfileFlags());
        w.BE16(P(OV_ELMI_BW_OFF_CIR_MULTIPLIER), profile.GetCirMultiplier());
        w.Byte(P(OV_ELMI_BW_OFF_CIR_MAGNITUDE), profile.GetCirMagnitude());
        w.Byte(P(OV_ELMI_BW_OFF_CBS_MULTIPLIER), profile.GetCbsMultiplier());
        w.Byte(P(OV_ELMI_BW_OFF_CBS_MAGNITUDE), profile.GetCbsMagnitude());
        w.Byte(P(OV_ELMI_BW_OFF_EIR_MAGNITUDE), profile.GetEirMagnitude());
        w.BE16(P(OV_ELMI_BW_OFF_EIR_MULTIPLIER), profile.GetEirMultiplier());
        w.Byte(P(OV_ELMI_BW_OFF_EBS_MULTIPLIER), profile.GetEbsMultiplier());
        w.Byte(P(OV_ELMI_BW_OFF_EBS_MAGNITUDE), profile.GetEbsMagnitude());
    }
    const auto& bytes = w.Contents();
    return SendFrame(bytes.data(), bytes.size(), enable ? "SendBwProfileEnable" : "SendBwProfileDisable");
}

int ELMIOvOSMessageHandler::SendUniUpdateMsg(const ConfigELMILmi& lmi)
{
    if (m_thread == nullptr || m_handler == nullptr) return kELMINullPointer;
    if (m_handler->GetELMIServer() == nullptr) return kELMIAncestorNotEnabled;
    EFrameWriter w = EFrameWriter::Message(kApplicationId, m_handler->GetPortNumber(), NextSequence(),
                                           OV_ELMI_CODE_UNI, OV_ELMI_SUB_UNI_UPDATE, 0, OV_ELMI_UNI_UPDATE_LEN,
                                           OV_ELMI_UNI_UPDATE_PAYLOAD);
    w.BE32(P(OV_ELMI_OFF_LMI_ID), lmi.GetLocalId());
    const uint8_t pairs[] = {
        lmi.GetOverride(ConfigELMILmi::kOverrideSendSequenceNumber), lmi.GetSendSequenceNumber(),
        lmi.GetOverride(ConfigELMILmi::kOverrideReceiveSequenceNumber), lmi.GetReceiveSequenceNumber(),
        lmi.GetOverride(ConfigELMILmi::kOverrideDataInstance), static_cast<uint8_t>(lmi.GetDataInstance()),
    };
    w.Put(P(OV_ELMI_UNI_UPDATE_OFF_PAIRS), pairs, sizeof pairs);
    const auto& bytes = w.Contents();
    return SendFrame(bytes.data(), bytes.size(), "SendUniUpdateMsg");
}

int ELMIOvOSMessageHandler::SendEvcUpdateMsg(const ConfigELMIEvc& evc)
{
    if (m_thread == nullptr || m_handler == nullptr) return kELMINullPointer;
    ConfigELMIServer* root = m_handler->GetELMIServer();
    const ConfigELMILmi* lmi = root != nullptr ? root->FindLmi(PathOf(evc), ConfigELMIServer::kMatchPrefix) : nullptr;
    if (lmi == nullptr) return kELMIAncestorNotEnabled;
    EFrameWriter w = EFrameWriter::Message(kApplicationId, m_handler->GetPortNumber(), NextSequence(),
                                           OV_ELMI_CODE_EVC, OV_ELMI_SUB_EVC_UPDATE, 0, OV_ELMI_EVC_UPDATE_LEN,
                                           OV_ELMI_EVC_UPDATE_PAYLOAD);
    w.BE32(P(OV_ELMI_OFF_LMI_ID), lmi->GetLocalId());
    w.BE32(P(OV_ELMI_OFF_SECOND_ID), evc.GetLocalId());
    w.Byte(P(OV_ELMI_EVC_UPDATE_OFF_STATUS), evc.GetEvcStatus());
    const auto& bytes = w.Contents();
    return SendFrame(bytes.data(), bytes.size(), "SendEvcUpdateMsg");
}

int ELMIOvOSMessageHandler::SendLearnedRequest(const ConfigELMILmi& lmi, const EmProto_eHal::EmProto_EClientID& client,
                                               uint8_t subCode, const char* label)
{
    if (m_thread == nullptr || m_handler == nullptr) return kELMINullPointer;
    if (m_handler->GetELMIServer() == nullptr) return kELMIAncestorNotEnabled;
    EFrameWriter w = EFrameWriter::Message(kApplicationId, m_handler->GetPortNumber(), NextSequence(),
                                           OV_ELMI_CODE_UNI, subCode, 0, OV_ELMI_LEARNED_REQUEST_LEN,
                                           OV_ELMI_LEARNED_REQUEST_PAYLOAD);
    if (uint8_t* at = w.At(P(OV_ELMI_REQUEST_OFF_CLIENT), OV_ELMI_CLIENT_LEN)) client.Encode(at);
    w.BE32(P(OV_ELMI_REQUEST_OFF_LMI_ID), lmi.GetLocalId());
    const auto& bytes = w.Contents();
    return SendFrame(bytes.data(), bytes.size(), label);
}

int ELMIOvOSMessageHandler::SendLmiLearnedRequestMsg(const ConfigELMILmi& lmi,
                                                     const EmProto_eHal::EmProto_EClientID& client, uint8_t subCode)
{
    return SendLearnedRequest(lmi, client, subCode, "SendLmiLearnedRequestMsg");
}

int ELMIOvOSMessageHandler::SendUniLearnedRequestMsg(const ConfigELMILmi& lmi,
                                                     const EmProto_eHal::EmProto_EClientID& client, uint8_t subCode)
{
    return SendLearnedRequest(lmi, client, subCode, "SendUniLearnedRequestMsg");
}

int ELMIOvOSMessageHandler::SendEvcLearnedRequestMsg(const ConfigELMILmi& lmi,
                                                     const EmProto_eHal::EmProto_EClientID& client, uint8_t subCode)
{
    return SendLearnedRequest(lmi, client, subCode, "SendEvcLearnedRequestMsg");
}

// --- wrappers ---

int ELMIOvOSMessageHandler::Wrapped(int result, const char* label) const
{
    if (result != kELMISuccess) TraceResult(label, result, kFailureLevel);
    return result;
}

int ELMIOvOSMessageHandler::EnableUni(ConfigELMILmi& lmi)
{
    if (m_handler == nullptr) return kELMINullPointer;
    const int sent = Wrapped(SendUniMsg(lmi, kEnable), "EnableUni (SendUniMsg)");
    if (sent != kELMISuccess) return sent;
    // A failing child does not stop the walk: the LMI's result is its last
    // child's.
    int last = WalkEnabled(lmi.GetUniList(), false,
                           [&](ConfigELMIUni& uni) { return m_handler->SendUniStatusState(uni, true); });
    bool evcs = false;
    const int evcResult = WalkEnabled(lmi.GetEvcList(), false, [&](ConfigELMIEvc& evc) {
        evcs = true;
        return m_handler->SendEvcState(evc, true);
    });
    if (evcs) last = evcResult;
    return last;
}

int ELMIOvOSMessageHandler::DisableUni(ConfigELMILmi& lmi)
{
    if (m_handler == nullptr) return kELMINullPointer;
    return Wrapped(SendUniMsg(lmi, kDisable), "DisableUni (SendUniMsg)");
}

int ELMIOvOSMessageHandler::EnableUniStatus(ConfigELMIUni& uni)
{
    if (m_handler == nullptr) return kELMINullPointer;
    const int sent = Wrapped(SendUniStatusMsg(uni, kEnable), "EnableUniStatus (SendUniStatusMsg)");
    if (sent != kELMISuccess) return sent;
    return WalkEnabled(uni.GetBwProfileList(), true,
                       [&](ConfigELMIBwProfile& profile) { return m_handler->SendBwProfileState(profile, true); });
}

int ELMIOvOSMessageHandler::DisableUniStatus(ConfigELMIUni& uni)
{
    if (m_handler == nullptr) return kELMINullPointer;
    return Wrapped(SendUniStatusMsg(uni, kDisable), "DisableUniStatus (SendUniStatusMsg)");
}

int ELMIOvOSMessageHandler::EnableEvc(ConfigELMIEvc& evc)
{
    if (m_handler == nullptr) return kELMINullPointer;
    const int sent = Wrapped(SendEvcMsg(evc, kEnable), "EnableEvc (SendEvcMsg)");
    if (sent != kELMISuccess) return sent;
    const int entries = WalkEnabled(evc.GetEvcMapEntryList(), true, [&](ConfigELMIEvcMapEntry& entry) {
        return m_handler->SendEvcMapEntryState(entry, true);
    });
    if (entries != kELMISuccess) return entries;
    return WalkEnabled(evc.GetBwProfileList(), true,
                       [&](ConfigELMIBwProfile& profile) { return m_handler->SendBwProfileState(profile, true); });
}

int ELMIOvOSMessageHandler::DisableEvc(ConfigELMIEvc& evc)
{
    if (m_handler == nullptr) return kELMINullPointer;
    return Wrapped(SendEvcMsg(evc, kDisable), "DisableEvc (SendEvcMsg)");
}

int ELMIOvOSMessageHandler::EnableEvcMapEntry(ConfigELMIEvcMapEntry& entry)
{
    if (m_handler == nullptr) return kELMINullPointer;
    return Wrapped(SendEvcMapEntryMsg(entry, kEnable), "EnableEvcMapEntry (SendEvcMapEntryMsg)");
}

int ELMIOvOSMessageHandler::DisableEvcMapEntry(ConfigELMIEvcMapEntry& entry)
{
    if (m_handler == nullptr) return kELMINullPointer;
    return Wrapped(SendEvcMapEntryMsg(entry, kDisable), "DisableEvcMapEntry (SendEvcMapEntryMsg)");
}

int ELMIOvOSMessageHandler::EnableBwProfile(ConfigELMIBwProfile& profile)
{
    if (m_handler == nullptr) return kELMINullPointer;
    return Wrapped(SendBwProfileMsg(profile, kEnable), "EnableBwProfile (SendBwProfileMsg)");
}

int ELMIOvOSMessageHandler::DisableBwProfile(ConfigELMIBwProfile& profile)
{
    if (m_handler == nullptr) return kELMINullPointer;
    return Wrapped(SendBwProfileMsg(profile, kDisable), "DisableBwProfile (SendBwProfileMsg)");
}

int ELMIOvOSMessageHandler::SendUniUpdate(ConfigELMILmi& lmi)
{
    if (m_handler == nullptr) return kELMINullPointer;
    return Wrapped(SendUniUpdateMsg(lmi), "SendUniUpdate");
}

int ELMIOvOSMessageHandler::SendEvcUpdate(ConfigELMIEvc& evc)
{
    if (m_handler == nullptr) return kELMINullPointer;
    return Wrapped(SendEvcUpdateMsg(evc), "SendEvcUpdate");
}

// --- trace level and the initial configuration ---

int ELMIOvOSMessageHandler::ConfigTrace(int level)
{
    if (m_handler == nullptr || m_thread == nullptr) return kELMINullPointer;
    if (!m_thread->SendControl(kControlTraceLevel, static_cast<uint8_t>(level), m_handler->GetPortNumber())) {
        TraceResult("ConfigTrace (SendGlobalControlMsg)", kELMICommunicationFailed, kFailureLevel);
        return kELMICommunicationFailed;
    }
    return kELMISuccess;
}

int ELMIOvOSMessageHandler::SetupPortTraces()
{
    EmProto_ETrace* trace = Trace();
    if (trace == nullptr) return kELMINullPointer;
    return ConfigTrace(EmProto_DaemonTrace::PickLevel(trace));
}

int ELMIOvOSMessageHandler::SendInitialConfig()
{
    ConfigELMIServer* root = m_handler != nullptr ? m_handler->GetELMIServer() : nullptr;
    if (root == nullptr) return kELMINullPointer;
    const int traces = SetupPortTraces();
    if (traces != kELMISuccess) {
        EmProto_DaemonTrace::Write(Trace(), kFailureLevel, "Failed to set up Port Traces in OvOS ELMID\n");
        return traces;
    }
    return WalkEnabled(root->GetLmiList(), true, [&](ConfigELMILmi& lmi) { return m_handler->SendUniState(lmi, true); });
}

// --- receiving ---

int ELMIOvOSMessageHandler::HandleMsg(const uint8_t* frame, std::size_t length, std::size_t frameHeaderLength)
{
    if (m_thread == nullptr || frame == nullptr || length < frameHeaderLength + OV_MSG_HDR_LEN) return 1;
    Received message;
    message.header = frame + frameHeaderLength;
    message.code = message.header[OV_MSG_OFF_CODE - OV_FRAME_HDR_LEN];
    message.subCode = message.header[OV_MSG_OFF_SUBCODE - OV_FRAME_HDR_LEN];
    message.returnCode = message.header[OV_MSG_OFF_RC - OV_FRAME_HDR_LEN];
    message.option = message.header[OV_MSG_OFF_OPTION - OV_FRAME_HDR_LEN];
    const uint8_t* stated = message.header + (OV_MSG_OFF_LENGTH - OV_FRAME_HDR_LEN);
    message.stated = static_cast<uint16_t>((stated[0] << 8) | stated[1]);
    message.available = length - frameHeaderLength - OV_MSG_HDR_LEN;
    switch (message.code) {
    case OV_ELMI_CODE_UNI:
    case OV_ELMI_CODE_UNI_STATUS:
    case OV_ELMI_CODE_EVC:
    case OV_ELMI_CODE_EVC_MAP_ENTRY:
    case OV_ELMI_CODE_BW_PROFILE: HandleEcho(message); break;
    case OV_ELMI_CODE_TRACE: HandleTraceMsg(message); break;
    case OV_ELMI_CODE_IGNORED: break;
    default: TraceResult("HandleUnknownELMIMsg", kELMIUnknownMsgCode, kReceiveLevel); break;
    }
    return 0;
}

int ELMIOvOSMessageHandler::HandleEcho(const Received& message)
{
    const EchoKind kind = static_cast<EchoKind>(message.code - OV_ELMI_CODE_UNI);
    if (message.code == OV_ELMI_CODE_UNI && message.subCode >= OV_ELMI_SUB_LMI_LEARNED &&
        message.subCode <= OV_ELMI_SUB_EVC_LEARNED) {
        if (m_handler == nullptr) return kELMINullPointer;
        if (!message.Fits()) {
            TraceResult(kKinds[kUni].unknownSubCode, kELMIBadMsgLength, kReceiveLevel);
            return kELMIBadMsgLength;
        }
        m_handler->HandleLearnedInfo(message.subCode, message.Payload(), message.stated);
        return kELMISuccess;
    }
    const EchoRow* row = FindEcho(message.code, message.subCode);
    if (row == nullptr) {
        TraceResult(kKinds[kind].unknownSubCode, kELMIUnknownMsgSubCode, kReceiveLevel);
        return kELMIUnknownMsgSubCode;
    }
    // The echo must state its request's payload and hold it: nothing is
    // read before that is known.
    if (message.stated != row->payload || !message.Fits()) {
        TraceResult(row->failure, kELMIBadMsgLength, kReceiveLevel);
        return kELMIBadMsgLength;
    }
    const uint8_t rc = message.returnCode;
    if (rc == 0) return kELMISuccess;
    EmProto_DaemonTrace::ResultText(Trace(), kReplyLevel, row->received, rc, DaemonReturnText(row->kind, rc));
    if (rc <= kLastDumpedCode) {
        TraceHexDump(row->received, message.header, OV_MSG_HDR_LEN + message.stated, kReceiveLevel);
    }
    return kELMISuccess;
}

int ELMIOvOSMessageHandler::HandleTraceMsg(const Received& message)
{
    EmProto_ETrace* trace = Trace();
    if (trace == nullptr) return kELMINullPointer;
    if (!message.Fits()) {
        TraceResult("HandleTraceMsg", kELMIBadMsgLength, kReceiveLevel);
        return kELMIBadMsgLength;
    }
    EmProto_DaemonTrace::TraceMessage report;
    report.subCode = message.subCode;
    report.level = message.option;
    report.returnCode = message.returnCode;
    report.payload = message.Payload();
    report.length = message.stated;
    static const EmProto_DaemonTrace::TraceMessageRules kRules{"Unclassified Error in ELMID", kELMINullPointer,
                                                                ELMIResultTexts()};
    return EmProto_DaemonTrace::HandleTraceMessage(trace, report, kRules);
}

}  // namespace ELMI
