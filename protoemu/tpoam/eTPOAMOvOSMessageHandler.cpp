#include "eTPOAMOvOSMessageHandler.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "eConfigTPOAMServer.h"
#include "eDaemonReplyCodes.h"
#include "eIEEFloat.h"
#include "eOvOSSendRecvThread.h"
#include "eTPOAMTraceResults.h"
#include "eTPOAMTriggerAttributes.h"
#include "eTrace.h"
#include "eVPLSId.h"
#include "eWireBytes.h"
#include "ov_frame.h"

namespace TPOAM {

namespace {

using EmProto_Wire::Store32;

// Native (port processor order) stores of payload fields.
template <typename T>
void Native(uint8_t* p, T value)
{
    std::memcpy(p, &value, sizeof value);
}

void Text(uint8_t* p, const std::string& text, size_t field)
{
    std::memcpy(p, text.data(), std::min(text.size(), field));
}

// Maps an attribute value through {value -> byte} pairs; false when the
// value is not listed.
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

TPOAMOvOSMessageHandler::Bytes TPOAMOvOSMessageHandler::Frame(uint8_t code, uint8_t subCode, int totalLength)
{
    Bytes out(static_cast<size_t>(totalLength), 0);
    ov_frame_hdr frame{};
    frame.app_id = kApplicationId;
    frame.port = m_port;
    frame.length = static_cast<uint16_t>(totalLength - 4);
    ov_msg_hdr message{};
    message.seq = m_sequence++;
    message.code = code;
    message.sub_code = subCode;
    message.length = static_cast<uint16_t>(totalLength - kHeaderLength);
    EmProto_eHal::DaemonHeaderToNet(&frame);
    EmProto_eHal::DaemonSubHeaderToNet(&message);
    std::memcpy(out.data(), &frame, sizeof frame);
    std::memcpy(out.data() + sizeof frame, &message, sizeof message);
    return out;
}

int TPOAMOvOSMessageHandler::Send(const Bytes& bytes)
{
    if (m_sink) return m_sink(bytes) ? kOk : kSendRefused;
    if (m_thread == nullptr || !m_thread->Send(bytes.data(), static_cast<int>(bytes.size()))) return kSendRefused;
    return kOk;
}

int TPOAMOvOSMessageHandler::SendDumped(const Bytes& bytes, const char* label)
{
    HexDump(m_trace, label, bytes.data(), bytes.size(), kDumpLevel);
    return Send(bytes);
}

int TPOAMOvOSMessageHandler::SendGlobalControlMsg(uint8_t code, uint8_t value)
{
    if (m_sink) {
        Bytes frame(kHeaderLength, 0);
        ov_frame_hdr header{};
        EmProto_eHal::SetDaemonHeaderPort(&header, OV_APP_CONTROL, OV_MSG_HDR_LEN, m_port);
        EmProto_eHal::DaemonHeaderToNet(&header);
        std::memcpy(frame.data(), &header, sizeof header);
        frame[6] = code;
        frame[9] = value;
        return Send(frame);
    }
    // The control frame carries no sequence number of this handler.
    if (m_thread == nullptr || !m_thread->SendControl(code, value, m_port)) return kSendRefused;
    return kOk;
}

int TPOAMOvOSMessageHandler::BuildPortParamsMsg(const ConfigTPOAMServer& server, Bytes& out)
{
    out = Frame(kCodePort, 0, kPortParamsLength);
    Native<uint16_t>(&out[12], server.GetHighPerformanceMode() ? 1 : 0);
    return kOk;
}

int TPOAMOvOSMessageHandler::BuildRouterMsg(const ConfigTPOAMRouter& router, uint8_t subCode, Bytes& out)
{
    if (subCode != kEnable && subCode != kDisable) return kBadSubCode;
    out = Frame(kCodeRouter, subCode, kRouterLength);
    Store32(&out[12], router.GetLocalId());
    return kOk;
}

int TPOAMOvOSMessageHandler::BuildInterfaceMsg(const ConfigTPOAMInterface& iface, uint8_t subCode, Bytes& out)
{
    if (subCode != kEnable && subCode != kDisable) return kBadSubCode;
    out = Frame(kCodeInterface, subCode, subCode == kEnable ? kInterfaceEnableLength : kInterfaceDisableLength);
    Store32(&out[12], PathElement(iface, 1));
    Store32(&out[16], iface.GetLocalId());
    if (subCode == kEnable) {
        if (const std::string* description = iface.GetPortInterfaceDescription()) {
            Text(&out[20], *description, ConfigTPOAMInterface::kMaxDescription);
        }
        Text(&out[152], iface.GetMacAddress().ToString(), 20);
        Store32(&out[172], iface.GetInterfaceId());
    }
    return kOk;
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
    uint8_t b56 = 0, b57 = 0, b58 = 0, b59 = 0, b60 = 0, b61 = 0, b62 = 0, b63 = 0, b240 = 0, b256 = 0, b257 = 0;
    uint32_t protectId = 0, serverId = 0;
    if (subCode == kEnable) {
        bool ok = Map(type, {{0, 1}, {1, 2}, {2, 3}}, b56) && Map(role, {{1, 1}, {2, 2}, {0, 3}}, b57) &&
                  Map(range.GetCcCvType(), {{0, 1}, {3, 2}, {1, 3}, {2, 4}}, b58) &&
                  Map(range.GetAttribute143(), {{0, 2}, {1, 1}}, b59) &&
                  (!protect || Map(range.GetAttribute144(), {{0, 1}, {1, 2}}, b60)) &&
                  Map(range.GetAlarmStyle(), {{0, 1}, {1, 2}}, b61) &&
                  Map(range.GetAttribute165(), {{0, 1}, {1, 2}}, b62) &&
                  Map(range.GetAttribute164(), {{0, 1}, {1, 2}}, b63) &&
                  Map(range.GetAttribute176(), {{0, 1}, {1, 2}}, b256) &&
                  Map(range.GetWideValuesAre64Bit() ? 1 : 0, {{0, 0}, {1, 1}}, b257) &&
                  (!protect || Map(range.GetProtectionType(), {{1, 1}, {2, 2}, {3, 3}}, b240));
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

    out = Frame(kCodeRange, subCode, subCode == kEnable ? kRangeEnableLength : kRangeDisableLength);
    Store32(&out[12], PathElement(range, 1));
    Store32(&out[16], PathElement(range, 3));
    Store32(&out[20], range.GetLocalId());
    if (subCode == kDisable) return kOk;

    uint8_t* p = out.data();
    for (int i = 0; i < 4; ++i) Native<uint64_t>(p + 24 + 8 * i, range.GetWideValue(i + 1));
    p[56] = b56;
    p[57] = b57;
    p[58] = b58;
    p[59] = b59;
    p[60] = b60;
    p[61] = b61;
    p[62] = b62;
    p[63] = b63;
    const bool countsOwnLsps = role == ConfigTPOAMLspPwRange::kRoleNone || protect;
    Native<uint32_t>(p + 64, protectId);
    Native<uint32_t>(p + 68, serverId);
    Native<uint32_t>(p + 72, countsOwnLsps ? range.GetLspCount() : 0);
    Native<uint32_t>(p + 76, range.GetLspOutLabelStart());
    Native<uint32_t>(p + 80, range.GetLspOutLabelStep());
    Native<uint32_t>(p + 84, range.GetLspInLabelStart());
    Native<uint32_t>(p + 88, range.GetLspInLabelStep());
    Native<uint32_t>(p + 92, countsOwnLsps && type != ConfigTPOAMLspPwRange::kLspRange ? range.GetPwPerLsp() : 0);
    Native<uint32_t>(p + 96, range.GetPwOutLabelStart());
    Native<uint32_t>(p + 100, range.GetPwOutLabelStep());
    Native<uint32_t>(p + 104, range.GetPwOutLabelLspStep());
    Native<uint32_t>(p + 108, range.GetPwInLabelStart());
    Native<uint32_t>(p + 112, range.GetPwInLabelStep());
    Native<uint32_t>(p + 116, range.GetPwInLabelLspStep());
    Native<uint32_t>(p + 120, range.GetSourceGlobalId());
    Native<uint32_t>(p + 124, range.GetSourceNodeId());
    Native<uint32_t>(p + 128, range.GetDestinationGlobalId());
    Native<uint32_t>(p + 132, range.GetDestinationNodeId());
    Native<uint16_t>(p + 136, range.GetSourceTunnelNumStart());
    Native<uint16_t>(p + 138, range.GetSourceTunnelNumStep());
    Native<uint16_t>(p + 140, range.GetSourceLspNumStart());
    Native<uint16_t>(p + 142, range.GetSourceLspNumStep());
    Native<uint16_t>(p + 144, range.GetDestinationTunnelNumStart());
    Native<uint16_t>(p + 146, range.GetDestinationTunnelNumStep());
    Native<uint16_t>(p + 148, range.GetDestinationLspNumStart());
    Native<uint16_t>(p + 150, range.GetDestinationLspNumStep());
    Native<uint32_t>(p + 152, 0);
    Native<uint32_t>(p + 156, 1);
    Native<uint32_t>(p + 160, range.GetSourceAcIdStart());
    Native<uint32_t>(p + 164, range.GetSourceAcIdStep());
    Native<uint32_t>(p + 168, range.GetDestinationAcIdStart());
    Native<uint32_t>(p + 172, range.GetDestinationAcIdStep());
    Native<uint32_t>(p + 176, IntervalMicroseconds(range.GetCcCvRxInterval()));
    Native<uint32_t>(p + 180, IntervalMicroseconds(range.GetCcCvTxInterval()));
    Native<uint16_t>(p + 184, range.GetLocalMepIdStart());
    Native<uint16_t>(p + 186, range.GetLocalMepIdStep());
    Native<uint16_t>(p + 188, range.GetPeerMepIdStart());
    Native<uint16_t>(p + 190, range.GetPeerMepIdStep());
    const EmProto_eHal::EVPLSId* agis[] = {&range.GetSourceAgiStart(), &range.GetSourceAgiStep(),
                                          &range.GetDestinationAgiStart(), &range.GetDestinationAgiStep()};
    for (int i = 0; i < 4; ++i) {
        uint32_t first = 0, second = 0;
        agis[i]->ToExtendedCommunity(first, second);
        Native<uint32_t>(p + 192 + 8 * i, first);
        Native<uint32_t>(p + 196 + 8 * i, second);
    }
    Text(p + 224, range.GetMegId(), ConfigTPOAMLspPwRange::kMaxMegIdLength);
    p[237] = 0;
    p[238] = 1;
    p[239] = 0;
    p[240] = b240;
    p[241] = protect && range.GetRevertive() ? 1 : 0;
    p[242] = range.GetCcCvTrafficClass();
    p[243] = protect ? range.GetPscTrafficClass() : 0;
    p[244] = 1;
    p[245] = range.GetPwStatusTrafficClass();
    p[246] = range.GetLmTrafficClass();
    p[247] = range.GetDmTrafficClass();
    Native<uint32_t>(p + 248, range.GetMegIdStep());
    Native<uint32_t>(p + 252, protect && range.GetRevertive() ? range.GetWaitToRestoreTime() : 0);
    p[256] = b256;
    p[257] = b257;
    p[258] = b61;
    p[259] = range.GetAttribute174();
    Native<uint16_t>(p + 260, range.GetPwStatusRefreshInterval());
    p[262] = range.GetMegLevel();
    p[263] = 0;
    return kOk;
}

int TPOAMOvOSMessageHandler::BuildCCCVLearnedInfoRequest(const ConfigTPOAMRouter& router,
                                                        const EmProto_eHal::EmProto_EClientID& client, Bytes& out)
{
    out = Frame(kCodeRouter, kCcCvLearnedInfo, kLearnedInfoRequestLength);
    client.Encode(&out[12]);
    Store32(&out[144], router.GetLocalId());
    return kOk;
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

int TPOAMOvOSMessageHandler::SendTrigger(uint8_t subCode, Bytes head, bool markLast, const Targets& targets)
{
    const int headLength = static_cast<int>(head.size());
    const int capacity = (kTriggerLimit - headLength) / kEntryLength;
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
    for (size_t first = 0; first < entries.size(); first += static_cast<size_t>(capacity)) {
        const size_t count = std::min(entries.size() - first, static_cast<size_t>(capacity));
        const bool last = first + count == entries.size();
        Bytes message = head;
        message.resize(static_cast<size_t>(headLength) + count * kEntryLength, 0);
        for (size_t e = 0; e < count; ++e) {
            uint8_t* p = &message[static_cast<size_t>(headLength) + e * kEntryLength];
            for (int w = 0; w < 3; ++w) Native<uint32_t>(p + 4 * w, entries[first + e][static_cast<size_t>(w)]);
        }
        const int total = static_cast<int>(message.size());
        Bytes frame = Frame(kCodeRouter, subCode, total);
        std::copy(frame.begin(), frame.begin() + kHeaderLength, message.begin());
        message[9] = markLast && last ? 0x80 : 0;
        Store32(&message[static_cast<size_t>(headLength) - 4], static_cast<uint32_t>(count));
        result = Send(message);
    }
    return result;
}

int TPOAMOvOSMessageHandler::SendAPSTriggerMsg(const ConfigTPOAMRouter& router, const Targets& targets,
                                               uint8_t command)
{
    Bytes head(24, 0);
    Store32(&head[12], router.GetLocalId());
    if (command <= 6) head[16] = static_cast<uint8_t>(command + 1);
    return SendTrigger(3, head, false, targets);
}

int TPOAMOvOSMessageHandler::SendPDUTriggerMsg(const ConfigTPOAMRouter& router, const Targets& targets,
                                               uint8_t pduType, uint32_t commandNumber)
{
    Bytes head(24, 0);
    Store32(&head[12], router.GetLocalId());
    uint8_t bits = commandNumber == 69 ? 1 : (commandNumber == 70 ? 2 : 0);
    if (pduType <= 2) bits = static_cast<uint8_t>(bits | ((pduType + 1) << 2));
    head[16] = bits;
    return SendTrigger(4, head, false, targets);
}

namespace {

// The ping writes the first octet high, the traceroute low.
uint32_t AddressWord(const EmProto_EIPAddress& address, bool firstOctetHigh)
{
    const unsigned char* a = address.GetAddressBytes();
    if (firstOctetHigh) return EmProto_Wire::Load32(a);
    return uint32_t{a[0]} | (uint32_t{a[1]} << 8) | (uint32_t{a[2]} << 16) | (uint32_t{a[3]} << 24);
}

void EchoCommon(TPOAMOvOSMessageHandler::Bytes& head, const ConfigTPOAMRouter& router, const EmProto_eHal::EmProto_EClientID& client)
{
    client.Encode(&head[12]);
    Store32(&head[144], router.GetLocalId());
}

}  // namespace

int TPOAMOvOSMessageHandler::SendLSPPingTriggerMsg(const ConfigTPOAMRouter& router, const Targets& targets,
                                                   const ETPOAMPingTriggerAttribute& a, const EmProto_eHal::EmProto_EClientID& client)
{
    if (a.encapsulation > 1) return kBadAttribute;
    Bytes head(192, 0);
    EchoCommon(head, router, client);
    head[148] = a.validateFec;
    head[149] = a.optionB;
    head[150] = a.optionC;
    head[151] = a.optionD;
    head[152] = a.optionF;
    head[153] = a.optionG;
    head[154] = 1;
    head[155] = static_cast<uint8_t>(a.encapsulation + 1);
    Store32(&head[156], a.GetMplsTtl());
    Store32(&head[160], a.GetResponseTimeout());
    head[164] = a.valueC;
    head[165] = a.valueD;
    head[166] = a.optionE;
    head[167] = a.valueE;
    head[168] = a.optionH;
    head[169] = a.optionI;
    head[170] = a.valueF;
    Native<uint32_t>(&head[172], a.valueG);
    Native<uint32_t>(&head[176], a.valueH);
    Native<uint32_t>(&head[180], AddressWord(a.address1, true));
    Native<uint32_t>(&head[184], AddressWord(a.address2, true));
    return SendTrigger(6, head, true, targets);
}

int TPOAMOvOSMessageHandler::SendLSPTracertTriggerMsg(const ConfigTPOAMRouter& router, const Targets& targets,
                                                      const ETPOAMTraceRouteTriggerAttribute& a,
                                                      const EmProto_eHal::EmProto_EClientID& client)
{
    if (a.encapsulation > 1) return kBadAttribute;
    Bytes head(192, 0);
    EchoCommon(head, router, client);
    head[148] = a.validateFec;
    head[150] = a.optionB;
    head[151] = a.optionC;
    head[152] = a.optionD;
    head[153] = a.optionE;
    head[154] = 2;
    head[155] = static_cast<uint8_t>(a.encapsulation + 1);
    Store32(&head[156], a.GetMaxHops());
    Store32(&head[160], a.GetResponseTimeout());
    head[164] = a.valueC;
    head[165] = a.valueD;
    head[166] = a.optionF;
    head[167] = a.valueE;
    head[168] = a.optionG;
    head[169] = a.optionH;
    head[170] = a.valueF;
    Native<uint32_t>(&head[172], a.valueG);
    Native<uint32_t>(&head[176], a.valueH);
    Native<uint32_t>(&head[180], AddressWord(a.address1, false));
    Native<uint32_t>(&head[184], AddressWord(a.address2, false));
    return SendTrigger(6, head, true, targets);
}

int TPOAMOvOSMessageHandler::SendPWStatusFaultTriggerMsg(const ConfigTPOAMRouter& router, const Targets& targets,
                                                         const ETPOAMPWStatusFaultTriggerAttribute& a)
{
    Bytes head(28, 0);
    Native<uint32_t>(&head[12], router.GetLocalId());
    Native<uint32_t>(&head[16], a.GetStatusCode());
    Native<uint16_t>(&head[20], a.GetInterval());
    head[22] = a.GetPwTtl();
    return SendTrigger(8, head, true, targets);
}

int TPOAMOvOSMessageHandler::SendPWStatusClearTriggerMsg(const ConfigTPOAMRouter& router, const Targets& targets,
                                                         const ETPOAMPWStatusClearTriggerAttribute& a)
{
    Bytes head(24, 0);
    Native<uint32_t>(&head[12], router.GetLocalId());
    Native<uint16_t>(&head[16], a.GetInterval());
    head[18] = a.GetPwTtl();
    return SendTrigger(9, head, true, targets);
}

int TPOAMOvOSMessageHandler::SendLMTriggerMsg(const ConfigTPOAMRouter& router, const Targets& targets,
                                              const ETPOAMLMTriggerAttribute& a, const EmProto_eHal::EmProto_EClientID& client)
{
    if (a.GetVariant() > 1 || a.GetReplyMode() > 1) return kBadAttribute;
    Bytes head(208, 0);
    client.Encode(&head[12]);
    Native<uint32_t>(&head[144], router.GetLocalId());
    for (int i = 0; i < 4; ++i) Native<uint64_t>(&head[148 + 8 * static_cast<size_t>(i)], a.GetCounter(i + 1));
    Native<uint32_t>(&head[180], a.GetVariant() + 1u);
    Native<uint32_t>(&head[184], a.GetReplyMode() == 1 ? 1u : 2u);
    Native<uint32_t>(&head[188], a.GetIterations());
    Native<uint32_t>(&head[192], a.GetInterval());
    Native<uint32_t>(&head[196], a.GetResponseTimeout());
    head[200] = a.GetTrafficClass();
    head[201] = a.GetUse64BitCounters() != 0 ? 1 : 0;
    return SendTrigger(10, head, true, targets);
}

int TPOAMOvOSMessageHandler::SendDMTriggerMsg(const ConfigTPOAMRouter& router, const Targets& targets,
                                              const ETPOAMDMTriggerAttribute& a, const EmProto_eHal::EmProto_EClientID& client)
{
    if (a.GetVariant() > 1 || a.GetReplyMode() > 1 || a.GetTimestampMode() > 1) return kBadAttribute;
    Bytes head(180, 0);
    client.Encode(&head[12]);
    Native<uint32_t>(&head[144], router.GetLocalId());
    Native<uint32_t>(&head[148], a.GetVariant() + 1u);
    Native<uint32_t>(&head[152], a.GetReplyMode() == 1 ? 1u : 2u);
    Native<uint32_t>(&head[156], a.GetIterations());
    Native<uint32_t>(&head[160], a.GetInterval());
    Native<uint32_t>(&head[164], a.GetTimestampMode() + 1u);
    Native<uint16_t>(&head[168], a.GetPadLength());
    head[170] = a.GetPadResponse();
    head[171] = a.GetTrafficClass();
    Native<uint32_t>(&head[172], a.GetResponseTimeout());
    return SendTrigger(11, head, true, targets);
}

int TPOAMOvOSMessageHandler::SendAlarmTriggerMsg(const ConfigTPOAMRouter& router, const Targets& targets,
                                                 const ETPOAMAlarmTriggerAttribute& a)
{
    if (a.GetStyle() > 1 || a.GetAction() > 1) return kBadAttribute;
    Bytes head(28, 0);
    Native<uint32_t>(&head[12], router.GetLocalId());
    head[16] = static_cast<uint8_t>((a.GetAis() ? 1 : 0) | (a.GetLck() ? 2 : 0) | (a.GetIetfFlag() ? 4 : 0));
    head[17] = static_cast<uint8_t>(a.GetStyle() + 1);
    head[18] = static_cast<uint8_t>(a.GetAction() + 1);
    head[19] = a.GetAction() == 1 && a.GetFastClear() ? 1 : 0;
    Native<uint32_t>(&head[20], a.GetPeriod() * 1000u);
    return SendTrigger(12, head, true, targets);
}

int TPOAMOvOSMessageHandler::SendCCReconfigTriggerMsg(const ConfigTPOAMRouter& router, const Targets& targets,
                                                      const ETPOAMChangeSessionParametersTriggerAttribute& a)
{
    Bytes head(24, 0);
    Native<uint32_t>(&head[12], router.GetLocalId());
    head[16] = a.rxIntervalCode;
    head[17] = a.txIntervalCode;
    return SendTrigger(13, head, true, targets);
}

int TPOAMOvOSMessageHandler::SendCVDefectTriggerMsg(const ConfigTPOAMRouter& router, const Targets& targets,
                                                    const ETPOAMMisConnectivityDefectTriggerAttribute& a)
{
    Bytes head(24, 0);
    Native<uint32_t>(&head[12], router.GetLocalId());
    head[16] = a.defectType;
    return SendTrigger(14, head, true, targets);
}

int TPOAMOvOSMessageHandler::SendCVDefectClearTriggerMsg(const ConfigTPOAMRouter& router, const Targets& targets)
{
    Bytes head(20, 0);
    Native<uint32_t>(&head[12], router.GetLocalId());
    return SendTrigger(15, head, true, targets);
}

// ---- receive ----

const char* TPOAMOvOSMessageHandler::ResultCodeText(int code)
{
    static const char* const kTexts[] = {
        "Success",
        "Failed Null Ptr Check",
        "Incorrect PH<->Daemon TPOAM Msg Length",
        "Unknown PH<->Daemon TPOAM Msg Code",
        "Unknown PH<->Daemon TPOAM Msg Sub Code",
        "Unknown PH<->Daemon TPOAM Msg Return Code",
        "Unknown Interface",
        "Unknown GW for Interface",
        "Ancestor Config Item(s) not Enabled",
        "Config Item not Enabled",
        "Config Item Has Invalid Parameter Values",
        "Failed PH<->Daemon Communication",
        "Unclassified Error",
        "Unknown PH<->Daemon Ov Msg Code",
        "Incorrect PH<->Daemon Ov Msg Length",
        "Unknown PH<->Daemon TPOAM Msg Option Code",
        "Unknown Stat Id",
    };
    if (code < 0 || code > 16) return "Unclassified Error";
    return kTexts[code];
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
    TraceResultText(m_trace, kTraceInfo, label, ret, m_lastReturnText);
    if (ret <= 5) {
        // The message as received, its header in host order.
        ov_msg_hdr header{};
        header.seq = message.sequence;
        header.code = message.code;
        header.sub_code = message.subCode;
        header.ret_code = message.ret;
        header.option = message.option;
        header.length = message.length;
        Bytes bytes(sizeof header + message.length);
        std::memcpy(bytes.data(), &header, sizeof header);
        if (message.length != 0) {
            std::memcpy(bytes.data() + sizeof header, message.frame + message.payload, message.length);
        }
        HexDump(m_trace, label, bytes.data(), bytes.size(), kTraceDebug);
    }
}

int TPOAMOvOSMessageHandler::HandleRouterMsg(const Received& message)
{
    switch (message.subCode) {
    case kEnable:
    case kDisable: {
        const bool enable = message.subCode == kEnable;
        if (message.length != 4) {
            TraceResult(m_trace, kTraceDebug, enable ? "HandleRouterMsgCodeEnable" : "HandleRouterMsgCodeDisable",
                        kBadLength);
            return kBadLength;
        }
        Report(message, true, enable ? "RtrMsg Enable Recv'd" : "RtrMsg Disable Recv'd");
        return kOk;
    }
    case 5:
    case 6:
    case 7:
    case 10:
    case 11:
        if (m_learnedInfo) m_learnedInfo(message.frame, message.payload, message.length, message.subCode);
        return kOk;
    default:
        TraceResult(m_trace, kTraceDebug, "HandleRouterMsg", kBadSubCode);
        return kBadSubCode;
    }
}

int TPOAMOvOSMessageHandler::HandleInterfaceMsg(const Received& message)
{
    if (message.subCode != kEnable && message.subCode != kDisable) {
        TraceResult(m_trace, kTraceDebug, "HandleInterfaceMsg", kBadSubCode);
        return kBadSubCode;
    }
    const bool enable = message.subCode == kEnable;
    if (message.length != (enable ? 164 : 8)) {
        TraceResult(m_trace, kTraceDebug, enable ? "HandleInterfaceMsgCodeEnable" : "HandleInterfaceMsgCodeDisable",
                    kBadLength);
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
        if (message.length != 252) {
            TraceResult(m_trace, kTraceDebug, "HandleLspPwRangeMsgCodeEnable", kBadLength);
            return kBadLength;
        }
        return kOk;
    case kDisable: return kOk;
    default:
        TraceResult(m_trace, kTraceDebug, "HandleLspPwRangeMsg", kBadSubCode);
        return kBadSubCode;
    }
}

int TPOAMOvOSMessageHandler::HandleTraceMsg(const Received& message)
{
    const int level = std::min<int>(message.option, kMaxTraceLevel);
    const uint8_t* payload = message.frame + message.payload;
    int result = kOk;
    if (m_trace == nullptr || !m_trace->IsLevelEnabled(level)) {
        result = kNoAdapter;
    } else {
        switch (message.subCode) {
        case kTraceText:
            if (message.length == 0) {
                result = kBadLength;
            } else {
                m_trace->TraceString(level, std::string(reinterpret_cast<const char*>(payload), message.length));
            }
            break;
        case kTraceBinary:
            if (message.length == 0) {
                result = kBadLength;
            } else {
                HexDump(m_trace, "Binary TraceMsg Recv'd", payload, message.length, level);
            }
            break;
        case kTraceReturnCode:
            if (message.length != 0) {
                result = kBadLength;
            } else {
                TraceResultText(m_trace, kTraceInfo, "TraceMsg Recv'd", message.ret,
                                message.ret == 1 ? "Unclassified Error in TPOAMD" : "Unknown Trace Return Code");
            }
            break;
        default: result = kBadSubCode; break;
        }
    }
    if (result != kOk) TraceResult(m_trace, kTraceDebug, "HandleTraceMsg", result);
    return result;
}

int TPOAMOvOSMessageHandler::HandleTPOAMMsg(const uint8_t* frame, int length, int offset)
{
    // Replies are read only within their frame.
    if (frame == nullptr || offset < 0 || length < offset + static_cast<int>(sizeof(ov_msg_hdr))) return kBadLength;
    ov_msg_hdr header;
    std::memcpy(&header, frame + offset, sizeof header);
    EmProto_eHal::DaemonSubHeaderToHost(&header);
    const int payload = offset + static_cast<int>(sizeof header);
    if (payload + header.length > length) return kBadLength;
    const Received message{frame,           payload,        header.code,   header.sub_code,
                           header.ret_code, header.option,  header.length, header.seq};
    const uint8_t code = header.code > 6 ? 0 : header.code;
    switch (code) {
    case kCodePort: return kOk;  // replies to the port parameters
    case kCodeRouter: return HandleRouterMsg(message);
    case kCodeInterface: return HandleInterfaceMsg(message);
    case kCodeRange: return HandleLspPwRangeMsg(message);
    case kCodeTrace: return HandleTraceMsg(message);
    default:
        TraceResult(m_trace, kTraceDebug, "HandleTPOAMMsg", kBadCode);
        return kBadCode;
    }
}

}  // namespace TPOAM
