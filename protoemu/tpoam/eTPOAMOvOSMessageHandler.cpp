#include "eTPOAMOvOSMessageHandler.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "eConfigTPOAMServer.h"
#include "eDaemonReplyCodes.h"
#include "eDaemonResultTexts.h"
#include "eDaemonTrace.h"
#include "eFrameWriter.h"
#include "eIEEFloat.h"
#include "eOvOSSendRecvThread.h"
#include "eTPOAMTriggerAttributes.h"
#include "eTrace.h"
#include "eVPLSId.h"
#include "eWireBytes.h"
#include "ov_frame.h"

namespace TPOAM {

namespace {

using EmProto_eHal::EFieldWriter;
using EmProto_eHal::EFrameWriter;

constexpr auto Map = EFrameWriter::Map;

// The requester's record at its offset of a client request.
void PutRequester(EFieldWriter& p, const EmProto_eHal::EmProto_EClientID& client)
{
    if (uint8_t* at = p.At(OV_TPOAM_REQ_REQUESTER, EmProto_eHal::EmProto_EClientID::kRecordLength)) client.Encode(at);
}

uint32_t PathElement(const EmProto_eHal::ConfigComponent& component, int index)
{
    EmProto_EComponentId path;
    component.GetIDPath(path);
    return path.GetId(index);
}

}  // namespace

TPOAMOvOSMessageHandler::TPOAMOvOSMessageHandler(uint8_t portNumber, EmProto_eHal::OvOSSendRecvThread* thread)
    : m_port(portNumber), m_thread(thread)
{
}

EmProto_eHal::EFrameWriter TPOAMOvOSMessageHandler::Frame(uint8_t code, uint8_t subCode, int totalLength,
                                                          uint8_t option)
{
    return EFrameWriter::Message(kApplicationId, m_port, m_sequence++, code, subCode, option,
                                 static_cast<std::size_t>(totalLength),
                                 static_cast<uint16_t>(totalLength - kHeaderLength));
}

int TPOAMOvOSMessageHandler::Finish(EmProto_eHal::EFrameWriter& frame, Bytes& out)
{
    if (!frame.Ok()) return kBadAttribute;
    out = frame.Take();
    return kOk;
}

int TPOAMOvOSMessageHandler::Send(const Bytes& bytes)
{
    if (m_sink) return m_sink(bytes) ? kOk : kSendRefused;
    if (m_thread == nullptr || !m_thread->Send(bytes.data(), static_cast<int>(bytes.size()))) return kSendRefused;
    return kOk;
}

int TPOAMOvOSMessageHandler::SendDumped(const Bytes& bytes, const char* label)
{
    EmProto_DaemonTrace::Dump(m_trace, kDumpLevel, label, bytes.data(), bytes.size());
    return Send(bytes);
}

int TPOAMOvOSMessageHandler::SendGlobalControlMsg(uint8_t code, uint8_t value)
{
    if (m_sink) {
        return Send(EFrameWriter::Message(OV_APP_CONTROL, m_port, 0, code, 0, value, kHeaderLength, 0).Take());
    }
    // The control frame carries no sequence number of this handler.
    if (m_thread == nullptr || !m_thread->SendControl(code, value, m_port)) return kSendRefused;
    return kOk;
}

int TPOAMOvOSMessageHandler::BuildPortParamsMsg(const ConfigTPOAMServer& server, Bytes& out)
{
    EFrameWriter p = Frame(kCodePort, 0, kPortParamsLength);
    p.NE<uint16_t>(OV_TPOAM_PORT_FLAGS, server.GetHighPerformanceMode() ? OV_TPOAM_PORT_HIGH_PERFORMANCE : 0);
    return Finish(p, out);
}

int TPOAMOvOSMessageHandler::BuildRouterMsg(const ConfigTPOAMRouter& router, uint8_t subCode, Bytes& out)
{
    if (subCode != kEnable && subCode != kDisable) return kBadSubCode;
    EFrameWriter p = Frame(kCodeRouter, subCode, kRouterLength);
    p.BE32(OV_TPOAM_RTR_ROUTER, router.GetLocalId());
    return Finish(p, out);
}

int TPOAMOvOSMessageHandler::BuildInterfaceMsg(const ConfigTPOAMInterface& iface, uint8_t subCode, Bytes& out)
{
    if (subCode != kEnable && subCode != kDisable) return kBadSubCode;
    EFrameWriter p =
        Frame(kCodeInterface, subCode, subCode == kEnable ? kInterfaceEnableLength : kInterfaceDisableLength);
    p.BE32(OV_TPOAM_IFE_ROUTER, PathElement(iface, 1));
    p.BE32(OV_TPOAM_IFE_INDEX, iface.GetLocalId());
    if (subCode == kEnable) {
        p.Text(OV_TPOAM_IFE_NAME, iface.GetPortInterfaceDescription(), ConfigTPOAMInterface::kMaxDescription);
        p.Text(OV_TPOAM_IFE_MAC, iface.GetMacAddress().ToString(), OV_TPOAM_IFE_MAC_LEN);
        p.BE32(OV_TPOAM_IFE_ID, iface.GetInterfaceId());
    }
    return Finish(p, out);
}

uint32_t TPOAMOvOSMessageHandler::IntervalMicroseconds(const EIEEFloat& milliseconds)
{
    // Back through the wire form to a single, then scaled in double so that
    // 3.3 ms (3.2999999523 as a single) gives 3299.
    const float value = EIEEFloat::FromBits(milliseconds.ToBits()).ToFloat();
    const double scaled = static_cast<double>(value) * 1000.0;
    if (!(scaled > 0.0)) return 0;
    if (scaled >= 4294967295.0) return 0xFFFFFFFFu;
    return static_cast<uint32_t>(scaled);
}

int TPOAMOvOSMessageHandler::BuildLSPPWRangeMsg(const ConfigTPOAMLspPwRange& range, uint8_t subCode, Bytes& out)
{
    if (subCode != kEnable && subCode != kDisable) return kBadSubCode;
    const uint8_t role = range.GetRangeRole();
    const uint8_t type = range.GetRangeType();
    const bool protect = role == ConfigTPOAMLspPwRange::kRoleProtect;

    // Every mapped byte first, so that a refused range costs no sequence
    // number.
    uint8_t kind = 0, wireRole = 0, cccv = 0, attribute143 = 0, protectionProtocol = 0, alarmStyle = 0,
            lmFamily = 0, dmFamily = 0, protectionType = 0, dmTimestampFormat = 0, lm64Bit = 0;
    uint32_t protectId = 0, serverId = 0;
    if (subCode == kEnable) {
        bool ok = Map(type, {{0, 1}, {1, 2}, {2, 3}}, kind) && Map(role, {{1, 1}, {2, 2}, {0, 3}}, wireRole) &&
                  Map(range.GetCcCvType(), {{0, 1}, {3, 2}, {1, 3}, {2, 4}}, cccv) &&
                  Map(range.GetAttribute143(), {{0, 2}, {1, 1}}, attribute143) &&
                  (!protect || Map(range.GetAttribute144(), {{0, 1}, {1, 2}}, protectionProtocol)) &&
                  Map(range.GetAlarmStyle(), {{0, 1}, {1, 2}}, alarmStyle) &&
                  Map(range.GetAttribute165(), {{0, 1}, {1, 2}}, lmFamily) &&
                  Map(range.GetAttribute164(), {{0, 1}, {1, 2}}, dmFamily) &&
                  Map(range.GetAttribute176(), {{0, 1}, {1, 2}}, dmTimestampFormat) &&
                  Map(range.GetWideValuesAre64Bit() ? 1 : 0, {{0, 0}, {1, 1}}, lm64Bit) &&
                  (!protect || Map(range.GetProtectionType(), {{1, 1}, {2, 2}, {3, 3}}, protectionType));
        if (role == ConfigTPOAMLspPwRange::kRoleWorking) {
            ok = ok && range.GetProtectRangePath().GetLength() != 0;
            protectId = range.GetProtectRangePath().GetLastId();
        }
        if (type == ConfigTPOAMLspPwRange::kNestedPwRange) {
            ok = ok && range.GetServerLspRangePath().GetLength() != 0;
            serverId = range.GetServerLspRangePath().GetLastId();
        }
        if (!ok) return kBadAttribute;
    }

    EFrameWriter p = Frame(kCodeRange, subCode, subCode == kEnable ? kRangeEnableLength : kRangeDisableLength);
    p.BE32(OV_TPOAM_RF_ROUTER, PathElement(range, 1));
    p.BE32(OV_TPOAM_RF_IFACE, PathElement(range, 3));
    p.BE32(OV_TPOAM_RF_RANGE, range.GetLocalId());
    if (subCode == kDisable) return Finish(p, out);

    p.NE<uint64_t>(OV_TPOAM_RF_LM_TX_START, range.GetWideValue(1));
    p.NE<uint64_t>(OV_TPOAM_RF_LM_TX_STEP, range.GetWideValue(2));
    p.NE<uint64_t>(OV_TPOAM_RF_LM_RX_START, range.GetWideValue(3));
    p.NE<uint64_t>(OV_TPOAM_RF_LM_RX_STEP, range.GetWideValue(4));
    p.Byte(OV_TPOAM_RF_KIND, kind);
    p.Byte(OV_TPOAM_RF_ROLE, wireRole);
    p.Byte(OV_TPOAM_RF_CCCV, cccv);
    p.Byte(OV_TPOAM_RF_ATTRIBUTE143, attribute143);
    p.Byte(OV_TPOAM_RF_PROTECTION_PROTOCOL, protectionProtocol);
    p.Byte(OV_TPOAM_RF_ALARM_STYLE_COPY, alarmStyle);
    p.Byte(OV_TPOAM_RF_LM_FAMILY, lmFamily);
    p.Byte(OV_TPOAM_RF_DM_FAMILY, dmFamily);
    const bool countsOwnLsps = role == ConfigTPOAMLspPwRange::kRoleNone || protect;
    p.NE<uint32_t>(OV_TPOAM_RF_PROTECT_INDEX, protectId);
    p.NE<uint32_t>(OV_TPOAM_RF_SERVER_INDEX, serverId);
    p.NE<uint32_t>(OV_TPOAM_RF_LSP_COUNT, countsOwnLsps ? range.GetLspCount() : 0);
    p.NE<uint32_t>(OV_TPOAM_RF_LSP_OUT_START, range.GetLspOutLabelStart());
    p.NE<uint32_t>(OV_TPOAM_RF_LSP_OUT_STEP, range.GetLspOutLabelStep());
    p.NE<uint32_t>(OV_TPOAM_RF_LSP_IN_START, range.GetLspInLabelStart());
    p.NE<uint32_t>(OV_TPOAM_RF_LSP_IN_STEP, range.GetLspInLabelStep());
    p.NE<uint32_t>(OV_TPOAM_RF_PW_PER_LSP,
                   countsOwnLsps && type != ConfigTPOAMLspPwRange::kLspRange ? range.GetPwPerLsp() : 0);
    p.NE<uint32_t>(OV_TPOAM_RF_PW_OUT_START, range.GetPwOutLabelStart());
    p.NE<uint32_t>(OV_TPOAM_RF_PW_OUT_STEP, range.GetPwOutLabelStep());
    p.NE<uint32_t>(OV_TPOAM_RF_PW_OUT_LSP_STEP, range.GetPwOutLabelLspStep());
    p.NE<uint32_t>(OV_TPOAM_RF_PW_IN_START, range.GetPwInLabelStart());
    p.NE<uint32_t>(OV_TPOAM_RF_PW_IN_STEP, range.GetPwInLabelStep());
    p.NE<uint32_t>(OV_TPOAM_RF_PW_IN_LSP_STEP, range.GetPwInLabelLspStep());
    p.NE<uint32_t>(OV_TPOAM_RF_GLOBAL_ID, range.GetSourceGlobalId());
    p.NE<uint32_t>(OV_TPOAM_RF_NODE_ID, range.GetSourceNodeId());
    p.NE<uint32_t>(OV_TPOAM_RF_PEER_GLOBAL_ID, range.GetDestinationGlobalId());
    p.NE<uint32_t>(OV_TPOAM_RF_PEER_NODE_ID, range.GetDestinationNodeId());
    p.NE<uint16_t>(OV_TPOAM_RF_TUNNEL_START, range.GetSourceTunnelNumStart());
    p.NE<uint16_t>(OV_TPOAM_RF_TUNNEL_STEP, range.GetSourceTunnelNumStep());
    p.NE<uint16_t>(OV_TPOAM_RF_LSP_NUM_START, range.GetSourceLspNumStart());
    p.NE<uint16_t>(OV_TPOAM_RF_LSP_NUM_STEP, range.GetSourceLspNumStep());
    p.NE<uint16_t>(OV_TPOAM_RF_PEER_TUNNEL_START, range.GetDestinationTunnelNumStart());
    p.NE<uint16_t>(OV_TPOAM_RF_PEER_TUNNEL_STEP, range.GetDestinationTunnelNumStep());
    p.NE<uint16_t>(OV_TPOAM_RF_PEER_LSP_NUM_START, range.GetDestinationLspNumStart());
    p.NE<uint16_t>(OV_TPOAM_RF_PEER_LSP_NUM_STEP, range.GetDestinationLspNumStep());
    p.NE<uint32_t>(OV_TPOAM_RF_ZERO_WORD, 0);
    p.NE<uint32_t>(OV_TPOAM_RF_ONE_WORD, 1);
    p.NE<uint32_t>(OV_TPOAM_RF_AC_START, range.GetSourceAcIdStart());
    p.NE<uint32_t>(OV_TPOAM_RF_AC_STEP, range.GetSourceAcIdStep());
    p.NE<uint32_t>(OV_TPOAM_RF_PEER_AC_START, range.GetDestinationAcIdStart());
    p.NE<uint32_t>(OV_TPOAM_RF_PEER_AC_STEP, range.GetDestinationAcIdStep());
    p.NE<uint32_t>(OV_TPOAM_RF_CC_RX_US, IntervalMicroseconds(range.GetCcCvRxInterval()));
    p.NE<uint32_t>(OV_TPOAM_RF_CC_TX_US, IntervalMicroseconds(range.GetCcCvTxInterval()));
    p.NE<uint16_t>(OV_TPOAM_RF_MEP_START, range.GetLocalMepIdStart());
    p.NE<uint16_t>(OV_TPOAM_RF_MEP_STEP, range.GetLocalMepIdStep());
    p.NE<uint16_t>(OV_TPOAM_RF_PEER_MEP_START, range.GetPeerMepIdStart());
    p.NE<uint16_t>(OV_TPOAM_RF_PEER_MEP_STEP, range.GetPeerMepIdStep());
    const std::pair<std::size_t, const EmProto_eHal::EVPLSId*> agis[] = {
        {OV_TPOAM_RF_AGI_START, &range.GetSourceAgiStart()},
        {OV_TPOAM_RF_AGI_STEP, &range.GetSourceAgiStep()},
        {OV_TPOAM_RF_PEER_AGI_START, &range.GetDestinationAgiStart()},
        {OV_TPOAM_RF_PEER_AGI_STEP, &range.GetDestinationAgiStep()}};
    for (const auto& [at, agi] : agis) {
        uint32_t first = 0, second = 0;
        agi->ToExtendedCommunity(first, second);
        p.NE<uint32_t>(at, first);
        p.NE<uint32_t>(at + 4, second);
    }
    p.Text(OV_TPOAM_RF_MEG_ID, range.GetMegId(), ConfigTPOAMLspPwRange::kMaxMegIdLength);
    p.Byte(OV_TPOAM_RF_MEG_ID_NUL, 0);
    p.Byte(OV_TPOAM_RF_ONE_BYTE_A, 1);
    p.Byte(OV_TPOAM_RF_ZERO_BYTE, 0);
    p.Byte(OV_TPOAM_RF_PROTECTION_TYPE, protectionType);
    p.Byte(OV_TPOAM_RF_REVERTIVE, protect && range.GetRevertive() ? 1 : 0);
    p.Byte(OV_TPOAM_RF_CC_TC, range.GetCcCvTrafficClass());
    p.Byte(OV_TPOAM_RF_PSC_TC, protect ? range.GetPscTrafficClass() : 0);
    p.Byte(OV_TPOAM_RF_ONE_BYTE_B, 1);
    p.Byte(OV_TPOAM_RF_PWS_TC, range.GetPwStatusTrafficClass());
    p.Byte(OV_TPOAM_RF_LM_TC, range.GetLmTrafficClass());
    p.Byte(OV_TPOAM_RF_DM_TC, range.GetDmTrafficClass());
    p.NE<uint32_t>(OV_TPOAM_RF_MEG_STEP, range.GetMegIdStep());
    p.NE<uint32_t>(OV_TPOAM_RF_WTR_MS, protect && range.GetRevertive() ? range.GetWaitToRestoreTime() : 0);
    p.Byte(OV_TPOAM_RF_DM_TS_FORMAT, dmTimestampFormat);
    p.Byte(OV_TPOAM_RF_LM_64BIT, lm64Bit);
    p.Byte(OV_TPOAM_RF_ALARM_STYLE, alarmStyle);
    p.Byte(OV_TPOAM_RF_ATTRIBUTE174, range.GetAttribute174());
    p.NE<uint16_t>(OV_TPOAM_RF_PWS_REFRESH, range.GetPwStatusRefreshInterval());
    p.Byte(OV_TPOAM_RF_MEG_LEVEL, range.GetMegLevel());
    p.Byte(OV_TPOAM_RF_LAST_PAD, 0);
    return Finish(p, out);
}

int TPOAMOvOSMessageHandler::BuildCCCVLearnedInfoRequest(const ConfigTPOAMRouter& router,
                                                        const EmProto_eHal::EmProto_EClientID& client, Bytes& out)
{
    EFrameWriter p = Frame(kCodeRouter, kCcCvLearnedInfo, kLearnedInfoRequestLength);
    PutRequester(p, client);
    p.BE32(OV_TPOAM_REQ_ROUTER, router.GetLocalId());
    return Finish(p, out);
}

#define TPOAM_SEND(build, label)                                \
    do {                                                        \
        Bytes bytes;                                            \
        const int result = (build);                             \
        if (result != kOk) return result;                       \
        return (label) != nullptr ? SendDumped(bytes, (label))  \
                                  : Send(bytes);                \
    } while (false)

int TPOAMOvOSMessageHandler::SendPortParamsMsg(const ConfigTPOAMServer& server)
{
    TPOAM_SEND(BuildPortParamsMsg(server, bytes), "Send Port Parameter Message");
}

int TPOAMOvOSMessageHandler::SendRouterMsg(const ConfigTPOAMRouter& router, uint8_t subCode)
{
    TPOAM_SEND(BuildRouterMsg(router, subCode, bytes), subCode == kEnable ? "SendRouterEnable" : "SendRouterDisable");
}

int TPOAMOvOSMessageHandler::SendInterfaceMsg(const ConfigTPOAMInterface& iface, uint8_t subCode)
{
    TPOAM_SEND(BuildInterfaceMsg(iface, subCode, bytes),
               subCode == kEnable ? "SendInterfaceEnable" : "SendInterfaceDisable");
}

int TPOAMOvOSMessageHandler::SendLSPPWRangeMsg(const ConfigTPOAMLspPwRange& range, uint8_t subCode)
{
    TPOAM_SEND(BuildLSPPWRangeMsg(range, subCode, bytes), subCode == kEnable ? "SendLSPPWEnable" : "SendLSPPWDisable");
}

int TPOAMOvOSMessageHandler::SendCCCVLearnedInfoRequest(const ConfigTPOAMRouter& router,
                                                       const EmProto_eHal::EmProto_EClientID& client)
{
    TPOAM_SEND(BuildCCCVLearnedInfoRequest(router, client, bytes), static_cast<const char*>(nullptr));
}

#undef TPOAM_SEND

// ---- triggers ----

int TPOAMOvOSMessageHandler::SendTrigger(uint8_t subCode, EmProto_eHal::EFrameWriter& part, std::size_t list,
                                         bool markLast, const Targets& targets)
{
    if (!part.Ok()) return kBadAttribute;
    const Bytes& head = part.Contents();
    const std::size_t fixed = kHeaderLength + list + OV_TPOAM_LIST_ENTRIES;
    const std::size_t capacity = (kTriggerLimit - fixed) / kEntryLength;
    std::vector<std::array<uint32_t, 3>> entries;
    for (const EmProto_EMultiComponentId& element : targets) {
        for (unsigned i = 0; i < element.GetCount(); ++i) {
            EmProto_EComponentId path;
            element.GetComponentId(i, path);
            auto at = [&](unsigned k) { return k < path.GetLength() ? path.GetId(static_cast<int>(k)) : 0u; };
            // Paths count LSPs and PWs from 1, the wire from 0.
            entries.push_back({at(0), at(1), at(2) - 1});
        }
    }
    if (entries.empty()) return kNoAdapter;

    int result = kOk;
    for (size_t first = 0; first < entries.size(); first += capacity) {
        const size_t count = std::min(entries.size() - first, capacity);
        const bool last = first + count == entries.size();
        EFrameWriter p = Frame(kCodeRouter, subCode, static_cast<int>(fixed + count * kEntryLength),
                               markLast && last ? OV_TPOAM_REQUEST_LAST_FRAGMENT : 0);
        p.Put(0, head.data(), head.size());
        p.BE32(list + OV_TPOAM_LIST_COUNT, static_cast<uint32_t>(count));
        for (size_t e = 0; e < count; ++e) {
            EFieldWriter entry = p.Sub(list + OV_TPOAM_LIST_ENTRIES + e * kEntryLength, kEntryLength);
            entry.NE<uint32_t>(OV_TPOAM_ENTRY_IFACE, entries[first + e][0]);
            entry.NE<uint32_t>(OV_TPOAM_ENTRY_RANGE, entries[first + e][1]);
            entry.NE<uint32_t>(OV_TPOAM_ENTRY_SM_ID, entries[first + e][2]);
        }
        Bytes message;
        result = Finish(p, message);
        if (result == kOk) result = Send(message);
    }
    return result;
}

int TPOAMOvOSMessageHandler::SendAPSTriggerMsg(const ConfigTPOAMRouter& router, const Targets& targets,
                                               uint8_t command)
{
    EFrameWriter head(OV_TPOAM_APS_LIST);
    head.BE32(OV_TPOAM_TRG_ROUTER, router.GetLocalId());
    if (command <= 6) head.Byte(OV_TPOAM_TRG_PARAMS + OV_TPOAM_APS_COMMAND, static_cast<uint8_t>(command + 1));
    return SendTrigger(OV_TPOAM_RTR_APS_TRIGGER, head, OV_TPOAM_APS_LIST, false, targets);
}

int TPOAMOvOSMessageHandler::SendPDUTriggerMsg(const ConfigTPOAMRouter& router, const Targets& targets,
                                               uint8_t pduType, uint32_t commandNumber)
{
    EFrameWriter head(OV_TPOAM_PDU_LIST);
    head.BE32(OV_TPOAM_TRG_ROUTER, router.GetLocalId());
    uint8_t bits = commandNumber == 69 ? 1 : (commandNumber == 70 ? 2 : 0);
    if (pduType <= 2) bits = static_cast<uint8_t>(bits | ((pduType + 1) << 2));
    head.Byte(OV_TPOAM_TRG_PARAMS + OV_TPOAM_PDU_BITS, bits);
    return SendTrigger(OV_TPOAM_RTR_PDU_TRIGGER, head, OV_TPOAM_PDU_LIST, false, targets);
}

namespace {

// The ping writes the first octet high, the traceroute low.
uint32_t AddressWord(const EmProto_EIPAddress& address, bool firstOctetHigh)
{
    const unsigned char* a = address.GetAddressBytes();
    if (firstOctetHigh) return EmProto_Wire::Load32(a);
    return uint32_t{a[0]} | (uint32_t{a[1]} << 8) | (uint32_t{a[2]} << 16) | (uint32_t{a[3]} << 24);
}

// The head of a client request: the requester and the router id (BE in
// the ping, NE in the measurements).
EFrameWriter RequestHead(std::size_t list, const ConfigTPOAMRouter& router,
                         const EmProto_eHal::EmProto_EClientID& client, bool routerBigEndian)
{
    EFrameWriter head(list);
    PutRequester(head, client);
    if (routerBigEndian) {
        head.BE32(OV_TPOAM_REQ_ROUTER, router.GetLocalId());
    } else {
        head.NE<uint32_t>(OV_TPOAM_REQ_ROUTER, router.GetLocalId());
    }
    return head;
}

// The head of a router trigger whose router id is NE.
EFrameWriter TriggerHead(std::size_t list, const ConfigTPOAMRouter& router)
{
    EFrameWriter head(list);
    head.NE<uint32_t>(OV_TPOAM_TRG_ROUTER, router.GetLocalId());
    return head;
}

}  // namespace

int TPOAMOvOSMessageHandler::SendLSPPingTriggerMsg(const ConfigTPOAMRouter& router, const Targets& targets,
                                                   const ETPOAMPingTriggerAttribute& a, const EmProto_eHal::EmProto_EClientID& client)
{
    if (a.encapsulation > 1) return kBadAttribute;
    EFrameWriter head = RequestHead(OV_TPOAM_PING_LIST, router, client, true);
    EFieldWriter p = head.Sub(OV_TPOAM_REQ_PARAMS, OV_TPOAM_PING_PARAM_LEN);
    p.Byte(OV_TPOAM_PP_VALIDATE_FEC, a.validateFec);
    p.Byte(OV_TPOAM_PP_VALIDATE_REVERSE, a.optionB);
    p.Byte(OV_TPOAM_PP_SOURCE_ID, a.optionC);
    p.Byte(OV_TPOAM_PP_DEST_ID, a.optionD);
    p.Byte(OV_TPOAM_PP_DSMAP, a.optionF);
    p.Byte(OV_TPOAM_PP_DDMAP, a.optionG);
    p.Byte(OV_TPOAM_PP_TRIGGER_TYPE, 1);
    p.Byte(OV_TPOAM_PP_ENCAPSULATION, static_cast<uint8_t>(a.encapsulation + 1));
    p.BE32(OV_TPOAM_PP_TTL, a.GetMplsTtl());
    p.BE32(OV_TPOAM_PP_TIMEOUT, a.GetResponseTimeout());
    p.Byte(OV_TPOAM_PP_PAD_ACTION, a.valueC);
    p.Byte(OV_TPOAM_PP_PAD_LENGTH, a.valueD);
    p.Byte(OV_TPOAM_PP_SEND_REPLY_TOS, a.optionE);
    p.Byte(OV_TPOAM_PP_REPLY_TOS, a.valueE);
    p.Byte(OV_TPOAM_PP_DS_I, a.optionH);
    p.Byte(OV_TPOAM_PP_DS_N, a.optionI);
    p.Byte(OV_TPOAM_PP_DS_ADDR_TYPE, a.valueF);
    p.NE<uint32_t>(OV_TPOAM_PP_DS_INGRESS_IF, a.valueG);
    p.NE<uint32_t>(OV_TPOAM_PP_DS_EGRESS_IF, a.valueH);
    p.NE<uint32_t>(OV_TPOAM_PP_DS_ADDRESS, AddressWord(a.address1, true));
    p.NE<uint32_t>(OV_TPOAM_PP_DS_IF_ADDRESS, AddressWord(a.address2, true));
    return SendTrigger(OV_TPOAM_RTR_PING_TRIGGER, head, OV_TPOAM_PING_LIST, true, targets);
}

int TPOAMOvOSMessageHandler::SendLSPTracertTriggerMsg(const ConfigTPOAMRouter& router, const Targets& targets,
                                                      const ETPOAMTraceRouteTriggerAttribute& a,
                                                      const EmProto_eHal::EmProto_EClientID& client)
{
    if (a.encapsulation > 1) return kBadAttribute;
    EFrameWriter head = RequestHead(OV_TPOAM_PING_LIST, router, client, true);
    EFieldWriter p = head.Sub(OV_TPOAM_REQ_PARAMS, OV_TPOAM_PING_PARAM_LEN);
    p.Byte(OV_TPOAM_PP_VALIDATE_FEC, a.validateFec);
    p.Byte(OV_TPOAM_PP_SOURCE_ID, a.optionB);
    p.Byte(OV_TPOAM_PP_DEST_ID, a.optionC);
    p.Byte(OV_TPOAM_PP_DSMAP, a.optionD);
    p.Byte(OV_TPOAM_PP_DDMAP, a.optionE);
    p.Byte(OV_TPOAM_PP_TRIGGER_TYPE, 2);
    p.Byte(OV_TPOAM_PP_ENCAPSULATION, static_cast<uint8_t>(a.encapsulation + 1));
    p.BE32(OV_TPOAM_PP_TTL, a.GetMaxHops());
    p.BE32(OV_TPOAM_PP_TIMEOUT, a.GetResponseTimeout());
    p.Byte(OV_TPOAM_PP_PAD_ACTION, a.valueC);
    p.Byte(OV_TPOAM_PP_PAD_LENGTH, a.valueD);
    p.Byte(OV_TPOAM_PP_SEND_REPLY_TOS, a.optionF);
    p.Byte(OV_TPOAM_PP_REPLY_TOS, a.valueE);
    p.Byte(OV_TPOAM_PP_DS_I, a.optionG);
    p.Byte(OV_TPOAM_PP_DS_N, a.optionH);
    p.Byte(OV_TPOAM_PP_DS_ADDR_TYPE, a.valueF);
    p.NE<uint32_t>(OV_TPOAM_PP_DS_INGRESS_IF, a.valueG);
    p.NE<uint32_t>(OV_TPOAM_PP_DS_EGRESS_IF, a.valueH);
    p.NE<uint32_t>(OV_TPOAM_PP_DS_ADDRESS, AddressWord(a.address1, false));
    p.NE<uint32_t>(OV_TPOAM_PP_DS_IF_ADDRESS, AddressWord(a.address2, false));
    return SendTrigger(OV_TPOAM_RTR_PING_TRIGGER, head, OV_TPOAM_PING_LIST, true, targets);
}

int TPOAMOvOSMessageHandler::SendPWStatusFaultTriggerMsg(const ConfigTPOAMRouter& router, const Targets& targets,
                                                         const ETPOAMPWStatusFaultTriggerAttribute& a)
{
    EFrameWriter head = TriggerHead(OV_TPOAM_PWS_SEND_LIST, router);
    EFieldWriter p = head.Sub(OV_TPOAM_TRG_PARAMS, OV_TPOAM_PWS_SEND_PARAM_LEN);
    p.NE<uint32_t>(OV_TPOAM_PWS_STATUS, a.GetStatusCode());
    p.NE<uint16_t>(OV_TPOAM_PWS_REFRESH, a.GetInterval());
    p.Byte(OV_TPOAM_PWS_TTL, a.GetPwTtl());
    return SendTrigger(OV_TPOAM_RTR_PWS_SEND, head, OV_TPOAM_PWS_SEND_LIST, true, targets);
}

int TPOAMOvOSMessageHandler::SendPWStatusClearTriggerMsg(const ConfigTPOAMRouter& router, const Targets& targets,
                                                         const ETPOAMPWStatusClearTriggerAttribute& a)
{
    EFrameWriter head = TriggerHead(OV_TPOAM_PWS_CLEAR_LIST, router);
    EFieldWriter p = head.Sub(OV_TPOAM_TRG_PARAMS, OV_TPOAM_PWS_CLEAR_PARAM_LEN);
    p.NE<uint16_t>(OV_TPOAM_PWC_REFRESH, a.GetInterval());
    p.Byte(OV_TPOAM_PWC_TTL, a.GetPwTtl());
    return SendTrigger(OV_TPOAM_RTR_PWS_CLEAR, head, OV_TPOAM_PWS_CLEAR_LIST, true, targets);
}

int TPOAMOvOSMessageHandler::SendLMTriggerMsg(const ConfigTPOAMRouter& router, const Targets& targets,
                                              const ETPOAMLMTriggerAttribute& a, const EmProto_eHal::EmProto_EClientID& client)
{
    if (a.GetVariant() > 1 || a.GetReplyMode() > 1) return kBadAttribute;
    EFrameWriter head = RequestHead(OV_TPOAM_LM_LIST, router, client, false);
    EFieldWriter p = head.Sub(OV_TPOAM_REQ_PARAMS, OV_TPOAM_LM_PARAM_LEN);
    p.NE<uint64_t>(OV_TPOAM_LMP_TX_START, a.GetCounter(1));
    p.NE<uint64_t>(OV_TPOAM_LMP_TX_STEP, a.GetCounter(2));
    p.NE<uint64_t>(OV_TPOAM_LMP_RX_START, a.GetCounter(3));
    p.NE<uint64_t>(OV_TPOAM_LMP_RX_STEP, a.GetCounter(4));
    p.NE<uint32_t>(OV_TPOAM_LMP_TYPE, a.GetVariant() + 1u);
    p.NE<uint32_t>(OV_TPOAM_LMP_REPLY_MODE, a.GetReplyMode() == 1 ? 1u : 2u);
    p.NE<uint32_t>(OV_TPOAM_LMP_ITERATIONS, a.GetIterations());
    p.NE<uint32_t>(OV_TPOAM_LMP_INTERVAL, a.GetInterval());
    p.NE<uint32_t>(OV_TPOAM_LMP_TIMEOUT, a.GetResponseTimeout());
    p.Byte(OV_TPOAM_LMP_TC, a.GetTrafficClass());
    p.Byte(OV_TPOAM_LMP_64BIT, a.GetUse64BitCounters() != 0 ? 1 : 0);
    return SendTrigger(OV_TPOAM_RTR_LM_TRIGGER, head, OV_TPOAM_LM_LIST, true, targets);
}

int TPOAMOvOSMessageHandler::SendDMTriggerMsg(const ConfigTPOAMRouter& router, const Targets& targets,
                                              const ETPOAMDMTriggerAttribute& a, const EmProto_eHal::EmProto_EClientID& client)
{
    if (a.GetVariant() > 1 || a.GetReplyMode() > 1 || a.GetTimestampMode() > 1) return kBadAttribute;
    EFrameWriter head = RequestHead(OV_TPOAM_DM_LIST, router, client, false);
    EFieldWriter p = head.Sub(OV_TPOAM_REQ_PARAMS, OV_TPOAM_DM_PARAM_LEN);
    p.NE<uint32_t>(OV_TPOAM_DMP_TYPE, a.GetVariant() + 1u);
    p.NE<uint32_t>(OV_TPOAM_DMP_REPLY_MODE, a.GetReplyMode() == 1 ? 1u : 2u);
    p.NE<uint32_t>(OV_TPOAM_DMP_ITERATIONS, a.GetIterations());
    p.NE<uint32_t>(OV_TPOAM_DMP_INTERVAL, a.GetInterval());
    p.NE<uint32_t>(OV_TPOAM_DMP_TS_FORMAT, a.GetTimestampMode() + 1u);
    p.NE<uint16_t>(OV_TPOAM_DMP_PAD_LENGTH, a.GetPadLength());
    p.Byte(OV_TPOAM_DMP_PAD_RESPONSE, a.GetPadResponse());
    p.Byte(OV_TPOAM_DMP_TC, a.GetTrafficClass());
    p.NE<uint32_t>(OV_TPOAM_DMP_TIMEOUT, a.GetResponseTimeout());
    return SendTrigger(OV_TPOAM_RTR_DM_TRIGGER, head, OV_TPOAM_DM_LIST, true, targets);
}

int TPOAMOvOSMessageHandler::SendAlarmTriggerMsg(const ConfigTPOAMRouter& router, const Targets& targets,
                                                 const ETPOAMAlarmTriggerAttribute& a)
{
    if (a.GetStyle() > 1 || a.GetAction() > 1) return kBadAttribute;
    EFrameWriter head = TriggerHead(OV_TPOAM_ALARM_LIST, router);
    EFieldWriter p = head.Sub(OV_TPOAM_TRG_PARAMS, OV_TPOAM_ALARM_PARAM_LEN);
    p.Byte(OV_TPOAM_ALP_BITS, static_cast<uint8_t>((a.GetAis() ? 1 : 0) | (a.GetLck() ? 2 : 0) | (a.GetIetfFlag() ? 4 : 0)));
    p.Byte(OV_TPOAM_ALP_STYLE, static_cast<uint8_t>(a.GetStyle() + 1));
    p.Byte(OV_TPOAM_ALP_ACTION, static_cast<uint8_t>(a.GetAction() + 1));
    p.Byte(OV_TPOAM_ALP_FAST_CLEAR, a.GetAction() == 1 && a.GetFastClear() ? 1 : 0);
    p.NE<uint32_t>(OV_TPOAM_ALP_PERIOD, a.GetPeriod() * 1000u);
    return SendTrigger(OV_TPOAM_RTR_ALARM_TRIGGER, head, OV_TPOAM_ALARM_LIST, true, targets);
}

int TPOAMOvOSMessageHandler::SendCCReconfigTriggerMsg(const ConfigTPOAMRouter& router, const Targets& targets,
                                                      const ETPOAMChangeSessionParametersTriggerAttribute& a)
{
    EFrameWriter head = TriggerHead(OV_TPOAM_CC_RECONFIG_LIST, router);
    EFieldWriter p = head.Sub(OV_TPOAM_TRG_PARAMS, OV_TPOAM_BYTE_PARAM_LEN);
    p.Byte(OV_TPOAM_CCR_RX_CODE, a.rxIntervalCode);
    p.Byte(OV_TPOAM_CCR_TX_CODE, a.txIntervalCode);
    return SendTrigger(OV_TPOAM_RTR_CC_RECONFIG, head, OV_TPOAM_CC_RECONFIG_LIST, true, targets);
}

int TPOAMOvOSMessageHandler::SendCVDefectTriggerMsg(const ConfigTPOAMRouter& router, const Targets& targets,
                                                    const ETPOAMMisConnectivityDefectTriggerAttribute& a)
{
    EFrameWriter head = TriggerHead(OV_TPOAM_CV_DEFECT_LIST, router);
    head.Sub(OV_TPOAM_TRG_PARAMS, OV_TPOAM_BYTE_PARAM_LEN).Byte(OV_TPOAM_CVD_TYPE, a.defectType);
    return SendTrigger(OV_TPOAM_RTR_CV_DEFECT, head, OV_TPOAM_CV_DEFECT_LIST, true, targets);
}

int TPOAMOvOSMessageHandler::SendCVDefectClearTriggerMsg(const ConfigTPOAMRouter& router, const Targets& targets)
{
    EFrameWriter head = TriggerHead(OV_TPOAM_CV_CLEAR_LIST, router);
    return SendTrigger(OV_TPOAM_RTR_CV_DEFECT_CLEAR, head, OV_TPOAM_CV_CLEAR_LIST, true, targets);
}

// ---- receive ----

const EmProto_DaemonTrace::CodeTexts& TPOAMOvOSMessageHandler::ResultTexts()
{
    static const EmProto_DaemonKit::DaemonResultTexts kTexts("TPOAM");
    return kTexts.Codes();
}

const char* TPOAMOvOSMessageHandler::ResultCodeText(int code)
{
    return ResultTexts().Text(code);
}

std::string TPOAMOvOSMessageHandler::ReturnCodeText(uint8_t code, bool router)
{
    return EmProto_eHal::DaemonReplyCodeText(code, router, "TPOAMD");
}

void TPOAMOvOSMessageHandler::Report(const Received& message, bool router, const char* label)
{
    const uint8_t ret = message.ret;
    if (ret == 0) return;
    m_lastReturnCode = ret;
    m_lastReturnText = ReturnCodeText(ret, router);
    EmProto_DaemonTrace::ResultText(m_trace, kTraceInfo, label, ret, m_lastReturnText);
    if (ret <= 5) {
        // The message as received, its header in host order.
        ov_msg_hdr header{};
        header.seq = message.sequence;
        header.code = message.code;
        header.subcode = message.subCode;
        header.rc = message.ret;
        header.option = message.option;
        header.length = message.length;
        Bytes bytes(sizeof header + message.length);
        std::memcpy(bytes.data(), &header, sizeof header);
        if (message.length != 0) {
            std::memcpy(bytes.data() + sizeof header, message.frame + message.payload, message.length);
        }
        EmProto_DaemonTrace::Dump(m_trace, kTraceDebug, label, bytes.data(), bytes.size());
    }
}

int TPOAMOvOSMessageHandler::HandleRouterMsg(const Received& message)
{
    switch (message.subCode) {
    case kEnable:
    case kDisable: {
        const bool enable = message.subCode == kEnable;
        if (message.length != OV_TPOAM_ROUTER_LEN) {
            EmProto_DaemonTrace::Result(m_trace, kTraceDebug,
                                        enable ? "HandleRouterMsgCodeEnable" : "HandleRouterMsgCodeDisable",
                                        kBadLength, ResultTexts());
            return kBadLength;
        }
        Report(message, true, enable ? "RtrMsg Enable Recv'd" : "RtrMsg Disable Recv'd");
        return kOk;
    }
    case OV_TPOAM_RTR_CCCV_LEARNED:
    case OV_TPOAM_RTR_PING_TRIGGER:
    case OV_TPOAM_RTR_TRACE_ANSWER:
    case OV_TPOAM_RTR_LM_TRIGGER:
    case OV_TPOAM_RTR_DM_TRIGGER:
        if (m_learnedInfo) m_learnedInfo(message.frame, message.payload, message.length, message.subCode);
        return kOk;
    default:
        EmProto_DaemonTrace::Result(m_trace, kTraceDebug, "HandleRouterMsg", kBadSubCode, ResultTexts());
        return kBadSubCode;
    }
}

int TPOAMOvOSMessageHandler::HandleInterfaceMsg(const Received& message)
{
    if (message.subCode != kEnable && message.subCode != kDisable) {
        EmProto_DaemonTrace::Result(m_trace, kTraceDebug, "HandleInterfaceMsg", kBadSubCode, ResultTexts());
        return kBadSubCode;
    }
    const bool enable = message.subCode == kEnable;
    if (message.length != (enable ? OV_TPOAM_IFACE_ENABLE_LEN : OV_TPOAM_IFACE_DISABLE_LEN)) {
        EmProto_DaemonTrace::Result(m_trace, kTraceDebug,
                                    enable ? "HandleInterfaceMsgCodeEnable" : "HandleInterfaceMsgCodeDisable",
                                    kBadLength, ResultTexts());
        return kBadLength;
    }
    Report(message, false, enable ? "IFMsg Enable Recv'd" : "IFMsg Disable Recv'd");
    return kOk;
}

int TPOAMOvOSMessageHandler::HandleLspPwRangeMsg(const Received& message)
{
    switch (message.subCode) {
    case kEnable:
        // The daemon's return code of a range is not examined.
        if (message.length != OV_TPOAM_RANGE_ENABLE_LEN) {
            EmProto_DaemonTrace::Result(m_trace, kTraceDebug, "HandleLspPwRangeMsgCodeEnable", kBadLength,
                                        ResultTexts());
            return kBadLength;
        }
        return kOk;
    case kDisable: return kOk;
    default:
        EmProto_DaemonTrace::Result(m_trace, kTraceDebug, "HandleLspPwRangeMsg", kBadSubCode, ResultTexts());
        return kBadSubCode;
    }
}

int TPOAMOvOSMessageHandler::HandleTraceMsg(const Received& message)
{
    EmProto_DaemonTrace::TraceMessage trace;
    trace.subCode = message.subCode;
    trace.level = message.option;
    trace.returnCode = message.ret;
    trace.payload = message.frame + message.payload;
    trace.length = message.length;
    EmProto_DaemonTrace::TraceMessageRules rules;
    rules.unclassified = "Unclassified Error in TPOAMD";
    rules.notEnabled = kNoAdapter;
    rules.results = ResultTexts();
    return EmProto_DaemonTrace::HandleTraceMessage(m_trace, trace, rules);
}

int TPOAMOvOSMessageHandler::HandleTPOAMMsg(const uint8_t* frame, int length, int offset)
{
    // Replies are read only within their frame.
    if (frame == nullptr || offset < 0 || length < offset + static_cast<int>(sizeof(ov_msg_hdr))) return kBadLength;
    ov_msg_hdr header;
    std::memcpy(&header, frame + offset, sizeof header);
    ov_msg_hdr_ntoh(&header);
    const int payload = offset + static_cast<int>(sizeof header);
    if (payload + header.length > length) return kBadLength;
    const Received message{frame,     payload,       header.code,   header.subcode,
                           header.rc, header.option, header.length, header.seq};
    const uint8_t code = header.code > 6 ? 0 : header.code;
    switch (code) {
    case kCodePort: return kOk;  // replies to the port parameters
    case kCodeRouter: return HandleRouterMsg(message);
    case kCodeInterface: return HandleInterfaceMsg(message);
    case kCodeRange: return HandleLspPwRangeMsg(message);
    case kCodeTrace: return HandleTraceMsg(message);
    default:
        EmProto_DaemonTrace::Result(m_trace, kTraceDebug, "HandleTPOAMMsg", kBadCode, ResultTexts());
        return kBadCode;
    }
}

}  // namespace TPOAM
