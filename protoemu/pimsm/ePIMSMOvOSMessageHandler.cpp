#include "ePIMSMOvOSMessageHandler.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "eClientID.h"
#include "eDaemonTrace.h"
#include "eFrameWriter.h"
#include "eOvOSSendRecvThread.h"
#include "ePIMSMInterface.h"
#include "ePIMSMProtocolHandler.h"
#include "ePIMSMRouter.h"
#include "ePIMSMServer.h"
#include "eTrace.h"
#include "eWireBytes.h"
#include "ov_wire_pimsm.h"

namespace ePIMSM {

using EmProto_eHal::EFieldWriter;
using EmProto_eHal::EFrameWriter;
using EmProto_Wire::EWireReader;

namespace {

constexpr const char* kReturnTexts[] = {
    "Success",
    "Failed Null Ptr Check",
    "Incorrect PH<->Daemon PIM Msg Length",
    "Unknown PH<->Daemon PIM Msg Code",
    "Unknown PH<->Daemon PIM Msg Sub Code",
    "Unknown PH<->Daemon PIM Msg Return Code",
    "Unknown Interface",
    "Unknown GW for Interface",
    "Ancestor Config Item(s) not Enabled",
    "Config Item not Enabled",
    "Config Item Has Invalid Parameter Values",
    "Failed PH<->Daemon Communication",
    "Register Range Item Not Found",
    "Unclassified Error",
    "Unknown PH<->Daemon Ov Msg Code",
    "Incorrect PH<->Daemon Ov Msg Length",
    "Unknown PH<->Daemon PIM Msg Option Code",
    "Learned SG BitVec Not Found",
    "Unknown Stat Id",
    "Unsupported Address Family",
    "Multicast Group Range Item Not Found",
    "DATA MDT Range Item Not Found",
    "C-RP Group Range Item Not Found",
};

constexpr int kCodecLevelResult = 6;
constexpr int kCodecLevelDecode = 7;
constexpr int kCodecLevelDump = 8;

template <class List, class Visit>
int ForEachEnabled(const List& list, Visit visit)
{
    for (auto it = list.Begin(); it != list.End(); ++it) {
        const auto* item = list.GetItem(it);
        if (item == nullptr || !item->IsEnabled()) continue;
        if (const int code = visit(*item); code != 0) return code;
    }
    return 0;
}

void PutAddress(EFieldWriter& w, std::size_t at, const EmProto_EIPAddress& address)
{
    w.Put(at, address.GetAddressBytes(), OV_PIM_ADDRESS_LEN);
}

uint8_t Flag(bool on, uint8_t bit) { return on ? bit : 0; }

// The texts of the daemon's reply codes from 16 on, per kind.
constexpr const char* kRouterTexts[] = {
    "RtrMsg Unknown Rtr Index",           "RtrMsg Bad Rtr Id",
    "RtrMsg Invalid Join Prune Interval", "RtrMsg Invalid Join Prune Holdtime",
    "RtrMsg Invalid RP Discovery Mode",   "RtrMsg Rtr Index Exists",
    "RtrMsg Invalid data Mdt Interval",   "RtrMsg Invalid Data Mdt Timeout",
};
constexpr const char* kInterfaceTexts[] = {
    "IfMsg Unknown Rtr Index",        "IfMsg Unknown IF Index",
    "IfMsg Unknown IF Id",            "IfMsg Unsupported Address Family",
    "IfMsg IF Id Already Enabled",    "IfMsg Invalid Hello Interval",
    "IfMsg Invalid Hello Holdtime",   "IfMsg Invalid LanPrune Delay",
    "IfMsg Invalid Override Interval", "IfMsg Invalid Gen Id Mode",
    "IfMsg IF Id is Down",            "IfMsg IF Index Already Used",
    "IfMsg Invalid Upstream Neighbor Addr", "IfMsg Invalid Interface Type",
};
constexpr const char* kMgrTexts[] = {
    "MGRMsg Unknown Rtr Index",
    "MGRMsg Unknown IF Index",
    "MGRMsg Unknown MGR Index",
    "MGRMsg Reserved (Unknown Error)",
    "MGRMsg Invalid Group Addr",
    "MGRMsg Invalid Group Count",
    "MGRMsg Invalid Src Addr",
    "MGRMsg Invalid Src Count",
    "MGRMsg Invalid RP Addr",
    "MGRMsg Unknown MGR Type",
    "MGRMsg Invalid Prune Src Addr",
    "MGRMsg Invalid Prune Src Count",
    "MGRMsg Invalid Group Mask Width",
    "MGRMsg Invalid Source Mask Width",
    "MGRMsg Invalid Prune Source Mask Width",
    "MGRMsg Index Exists",
    "MGRMsg IPv6 Address Scope Mismatch, has to match scope of the parent interface.",
    "MGRMsg is not supported over Unconnected Interface",
};
constexpr const char* kRrTexts[] = {
    "RRMsg Unknown Rtr Index",
    "RRMsg Unknown IF Index",
    "RRMsg Unknown RR Index",
    "RRMsg Reserved (Unknown Error)",
    "RRMsg Invalid Group Addr",
    "RRMsg Invalid Group Count",
    "RRMsg Invalid Src Addr",
    "RRMsg Invalid Src Count",
    "RRMsg Invalid RP Addr",
    "RRMsg Invalid Multicast Data Len",
    "RRMsg RR Index Already Exists",
    "RRMsg Invalid Tx Iteration Interval",
    "RRMsg IPv6 Address Scope Mismatch, has to match scope of the parent interface",
};
constexpr const char* kMdtTexts[] = {
    "MDTMsg Unknown Rtr Index",
    "MDTMsg Unknown IF Index",
    "MDTMsg Unknown MDT Index",
    "MDTMsg Reserved (Unknown Error)",
    "MDTMsg Invalid Group Addr",
    "MDTMsg Invalid Group Count",
    "MDTMsg Invalid Src Addr",
    "MDTMsg Invalid Src Count",
    "MDTMsg Invalid DATA MDT Addr",
    "MDTMsg Unknown MDT Flag",
    "MDTMsg Invalid Group Mask Width",
    "MDTMsg Invalid Source Mask Width",
    "MDTMsg Index Exists",
    "MDTMsg is not supported over Unconnected/Connected Interface",
    "MDTMsg is not supported over IPv6 Interface",
    "MDTMsg Invalid DATA MDT Group Mask Width",
    "MDTMsg Invalid DATA MDT Group Count",
};
constexpr const char* kCgrTexts[] = {
    "CGRMsg Unknown Rtr Index",
    "CGRMsg Unknown IF Index",
    "CGRMsg Unknown CGR Index",
    "CGRMsg Invalid CRP Addr",
    "CGRMsg Invalid CRP Count",
    "CGRMsg Invalid Group Addr",
    "CGRMsg Invalid Group Mask Width",
    "CGRMsg Invalid Group Count",
    "CGRMsg Invalid Priority Value",
    "CGRMsg Unknown Priority Type",
    "CGRMsg Index Exists",
    "CGRMsg is not supported over Unconnected Interface",
    "CGRMsg IPv6 Address Scope Mismatch, has to match scope of the parent interface.",
};
constexpr const char* kGenericTexts[] = {
    "Success",
    "Unknown PH<->PIMD Msg Code",
    "Unknown PH<->PIMD Msg Subcode",
    "PH<->PIMD Ov Msg Len Too Short",
    "PH<->PIMD PIM Msg Len Too Short",
    "PH<->PIMD Unclassified Error",
};
constexpr const char* kReplyUnclassified = "PH<->PIMD Unclassified Error";
constexpr int kFirstOwnCode = 16;
constexpr int kLastGenericCode = 5;

}  // namespace

const EmProto_DaemonTrace::CodeTexts& ReturnCodeTexts()
{
    static const EmProto_DaemonTrace::CodeTexts texts{kReturnTexts, "Unclassified Error"};
    return texts;
}

// One kind of reply: what the daemon echoes for an enable (index 0) and a
// disable (index 1).
struct EPIMSMOvOSMessageHandler::ReplyRow {
    uint8_t code;
    const char* decoder;
    const char* labels[2];
    const char* decoderLabels[2];
    uint16_t stated[2];
    uint16_t dump[2];  // the request's frame length
    std::span<const char* const> texts;
};

// The message header of the frame being read, and the payload it states
// (never past the frame).
struct EPIMSMOvOSMessageHandler::Head {
    const uint8_t* frame = nullptr;
    std::size_t size = 0;
    uint16_t sequence = 0;
    uint8_t code = 0;
    uint8_t subCode = 0;
    uint8_t returnCode = 0;
    uint8_t option = 0;
    uint16_t stated = 0;
    const uint8_t* payload = nullptr;
    std::size_t available = 0;  // payload bytes that arrived
    std::size_t Payload() const { return std::min<std::size_t>(stated, available); }
};

// A message being built: its writer over the payload.
struct EPIMSMOvOSMessageHandler::Message {
    EFrameWriter writer;
};

EPIMSMOvOSMessageHandler::EPIMSMOvOSMessageHandler(EPIMSMProtocolHandler* handler,
                                                   EmProto_eHal::OvOSSendRecvThread* link)
    : m_handler(handler), m_link(link)
{
}

uint16_t EPIMSMOvOSMessageHandler::NextSequence()
{
    // 65535 wraps to 0: the counter is a plain 16-bit number.
    return m_counter++;
}

int EPIMSMOvOSMessageHandler::Send(Message& message, const char* heading)
{
    if (!message.writer.Ok()) return kRcCommunication;
    const auto& bytes = message.writer.Contents();
    const bool accepted = m_link != nullptr && m_link->Send(bytes.data(), static_cast<int>(bytes.size()));
    if (m_handler != nullptr) EmProto_DaemonTrace::Dump(m_handler->GetTrace(), kCodecLevelDump, heading, bytes.data(), bytes.size());
    return accepted ? kRcSuccess : kRcCommunication;
}

int EPIMSMOvOSMessageHandler::Traced(const char* label, int code)
{
    if (m_handler != nullptr) m_handler->TraceReturnCode(label, code, kCodecLevelResult);
    return code;
}

// --- messages to the daemon --------------------------------------------------------------

#define PIM_MESSAGE(name, code, sub, total, stated)                                                           \
    Message name{EFrameWriter::Message(OV_APP_PIMSM, m_handler != nullptr ? m_handler->GetPortNumber() : 0,   \
                                       NextSequence(), code, sub, 0, total, stated)};                          \
    EFieldWriter& w = name.writer

int EPIMSMOvOSMessageHandler::SendRouterMsg(const EPIMSMRouter& router, int kind)
{
    if (m_link == nullptr || m_handler == nullptr) return kRcNullPtr;
    if (kind == kEnable) {
        PIM_MESSAGE(m, OV_PIM_ROUTER, OV_PIM_ENABLE, OV_FRAME_HEAD_LEN + OV_PIM_RTR_ENABLE_LEN, OV_PIM_RTR_ENABLE_LEN);
        w.BE32(OV_PIM_RTR_ID, router.GetLocalId());
        w.BE32(OV_PIM_RTR_PARAM2, router.GetParam2());
        w.BE32(OV_PIM_RTR_PARAM3, router.GetParam3());
        w.BE32(OV_PIM_RTR_JP_INTERVAL, router.GetInterval());
        w.BE32(OV_PIM_RTR_JP_HOLD_TIME, router.GetHoldTime());
        w.Byte(OV_PIM_RTR_PARAM4, static_cast<uint8_t>(router.GetParam4()));
        w.BE32(OV_PIM_RTR_PARAM7, router.GetParam7());
        w.BE32(OV_PIM_RTR_PARAM8, router.GetParam8());
        return Send(m, "SendRouterEnable");
    }
    if (kind != kDisable) return kRcMsgSubCode;
    PIM_MESSAGE(m, OV_PIM_ROUTER, OV_PIM_DISABLE, OV_FRAME_HEAD_LEN + OV_PIM_RTR_DISABLE_LEN, OV_PIM_RTR_DISABLE_LEN);
    w.BE32(OV_PIM_RTR_ID, router.GetLocalId());
    return Send(m, "SendRouterDisable");
}

int EPIMSMOvOSMessageHandler::SendInterfaceMsg(const EPIMSMInterface& iface, int kind, bool typeGiven, int type)
{
    const EPIMSMRouter* router = iface.GetParent();
    if (m_link == nullptr || m_handler == nullptr || router == nullptr) return kRcNullPtr;
    if (kind == kDisable) {
        PIM_MESSAGE(m, OV_PIM_INTERFACE, OV_PIM_DISABLE, OV_FRAME_HEAD_LEN + OV_PIM_IF_DISABLE_LEN,
                    OV_PIM_IF_DISABLE_LEN);
        w.BE32(OV_PIM_IF_ROUTER, router->GetLocalId());
        w.BE32(OV_PIM_IF_ID, iface.GetLocalId());
        return Send(m, "SendInterfaceDisable");
    }
    if (kind != kEnable) return kRcMsgSubCode;
    const int32_t family = iface.GetAddressFamily();
    if (family != 1 && family != 2) return kRcAddressFamily;
    uint16_t flags = 0;
    if (iface.GetParam12()) {
        flags |= OV_PIM_IFF_PARAM12;
        if (iface.GetParam20()) flags |= OV_PIM_IFF_PARAM20;
    }
    if (family == 2) flags |= OV_PIM_IFF_IPV6;
    if (iface.GetParam16()) flags |= OV_PIM_IFF_PARAM16;
    if (iface.GetParam18()) flags |= OV_PIM_IFF_PARAM18;
    if (iface.GetParam17()) flags |= OV_PIM_IFF_PARAM17;
    if (iface.GetParam22()) flags |= OV_PIM_IFF_PARAM22;
    if (iface.GetParam24()) flags |= OV_PIM_IFF_PARAM24;
    if (iface.GetParam25()) flags |= OV_PIM_IFF_PARAM25;
    if (iface.GetParam8() != 0) flags |= OV_PIM_IFF_PARAM8;
    const EPIMSMBootstrap* bootstrap = iface.IsBootstrapEnabled() ? iface.GetBootstrap() : nullptr;
    if (iface.IsBootstrapEnabled()) {
        flags |= OV_PIM_IFF_BOOTSTRAP;
        if (bootstrap != nullptr && bootstrap->GetParam5()) flags |= OV_PIM_IFF_BSR_PARAM5;
    }
    if (iface.GetParam27()) flags |= OV_PIM_IFF_PARAM27;
    if (iface.GetParam28()) flags |= OV_PIM_IFF_PARAM28;
    if (iface.IsParam29()) flags |= OV_PIM_IFF_PARAM29;
    const int given = typeGiven ? type : iface.GetInterfaceType();
    PIM_MESSAGE(m, OV_PIM_INTERFACE, OV_PIM_ENABLE, OV_FRAME_HEAD_LEN + OV_PIM_IF_ENABLE_BODY, OV_PIM_IF_ENABLE_LEN);
    w.BE32(OV_PIM_IF_ROUTER, router->GetLocalId());
    w.BE32(OV_PIM_IF_ID, iface.GetLocalId());
    w.BE32(OV_PIM_IF_TABLE_ID, iface.GetInterfaceTableId());
    PutAddress(w, OV_PIM_IF_UPSTREAM, iface.GetUpstreamNeighborAddress());
    w.BE16(OV_PIM_IF_HELLO_INTERVAL, iface.GetHelloInterval());
    w.BE16(OV_PIM_IF_HELLO_HOLD_TIME, iface.GetHelloHoldTime());
    w.BE16(OV_PIM_IF_PARAM9, iface.GetParam9());
    w.BE16(OV_PIM_IF_LAN_PRUNE_DELAY, iface.GetLanPruneDelay());
    w.BE16(OV_PIM_IF_OVERRIDE_INTERVAL, iface.GetOverrideInterval());
    w.BE16(OV_PIM_IF_FLAGS, flags);
    w.Byte(OV_PIM_IF_GEN_ID_MODE, static_cast<uint8_t>(iface.GetGenIdMode()));
    w.Byte(OV_PIM_IF_TYPE, static_cast<uint8_t>(given == 1 || given == 2 ? given : 0));
    const char* description = iface.GetInterfaceDescription();
    w.Text(OV_PIM_IF_DESCRIPTION, std::string(description != nullptr ? description : ""), OV_PIM_IF_DESCRIPTION_LEN);
    if (bootstrap != nullptr) {
        w.Byte(OV_PIM_IF_BSR_PRIORITY, static_cast<uint8_t>(bootstrap->GetPriority()));
        w.Byte(OV_PIM_IF_BSR_HASH_MASK, static_cast<uint8_t>(bootstrap->GetHashMaskLength()));
        w.BE16(OV_PIM_IF_BSR_INTERVAL, bootstrap->GetInterval());
        w.BE16(OV_PIM_IF_BSR_TIMEOUT, bootstrap->GetTimeout());
    }
    return Send(m, "SendInterfaceEnable");
}

namespace {

// The router and interface a range names; null when either is missing.
template <class Range>
bool RangeOwners(const Range& range, uint32_t& router, uint32_t& iface)
{
    const EPIMSMInterface* owner = range.GetInterface();
    const EPIMSMRouter* top = owner != nullptr ? owner->GetParent() : nullptr;
    if (top == nullptr) return false;
    router = top->GetLocalId();
    iface = owner->GetLocalId();
    return true;
}

void PutRangeIds(EFieldWriter& w, uint32_t router, uint32_t iface, uint32_t id)
{
    w.BE32(OV_PIM_RANGE_ROUTER, router);
    w.BE32(OV_PIM_RANGE_IF, iface);
    w.BE32(OV_PIM_RANGE_ID, id);
}

}  // namespace

// The disable shared by the four range kinds, each with its code.
#define PIM_RANGE_DISABLE(code, heading)                                                                       \
    do {                                                                                                        \
        PIM_MESSAGE(m, code, OV_PIM_DISABLE, OV_FRAME_HEAD_LEN + OV_PIM_RANGE_DISABLE_LEN,                      \
                    OV_PIM_RANGE_DISABLE_LEN);                                                                  \
        PutRangeIds(w, router, iface, range.GetLocalId());                                                      \
        return Send(m, heading);                                                                                \
    } while (0)

int EPIMSMOvOSMessageHandler::SendMGRMsg(const EPIMSMMulticastGroupRange& range, int kind)
{
    uint32_t router = 0, iface = 0;
    if (m_link == nullptr || m_handler == nullptr || !RangeOwners(range, router, iface)) return kRcNullPtr;
    if (kind == kDisable) PIM_RANGE_DISABLE(OV_PIM_MGR, "SendMGRDisable");
    if (kind != kEnable) return kRcMsgSubCode;
    const EPIMSMRange& r = range.GetRange();
    PIM_MESSAGE(m, OV_PIM_MGR, OV_PIM_ENABLE, OV_FRAME_HEAD_LEN + OV_PIM_MGR_ENABLE_LEN, OV_PIM_MGR_ENABLE_LEN);
    PutRangeIds(w, router, iface, range.GetLocalId());
    w.Byte(OV_PIM_MGR_TYPE, static_cast<uint8_t>(range.GetMgrType()));
    w.Byte(OV_PIM_MGR_FLAGS, Flag(range.GetParam5(), OV_PIM_MGRF_PARAM5) | Flag(range.GetParam7(), OV_PIM_MGRF_PARAM7) |
                                 Flag(r.GetSourceGroupMapping() == 1, OV_PIM_MGRF_MAPPING) |
                                 Flag(range.GetParam13(), OV_PIM_MGRF_PARAM13) |
                                 Flag(range.GetParam9(), OV_PIM_MGRF_PARAM9));
    PutAddress(w, OV_PIM_MGR_GROUP, r.GetGroupAddress());
    w.BE32(OV_PIM_MGR_GROUP_COUNT, r.GetGroupCount());
    PutAddress(w, OV_PIM_MGR_SOURCE, r.GetSourceAddress());
    w.BE32(OV_PIM_MGR_SOURCE_COUNT, r.GetSourceCount());
    PutAddress(w, OV_PIM_MGR_RP, range.GetRpAddress());
    w.BE32(OV_PIM_MGR_COUNT,
           range.GetMgrType() == OV_PIM_MGR_TYPE_PARAM10 ? range.GetParam10() : range.GetPruneSourceCount());
    w.Byte(OV_PIM_MGR_GROUP_MASK, r.GetGroupMaskWidth());
    w.Byte(OV_PIM_MGR_SOURCE_MASK, r.GetSourceMaskWidth());
    w.Byte(OV_PIM_MGR_PRUNE_MASK, range.GetPruneSourceMaskWidth());
    PutAddress(w, OV_PIM_MGR_PRUNE_SOURCE, range.GetPruneSourceAddress());
    w.BE16(OV_PIM_MGR_PARAM8, range.GetParam8());
    w.BE16(OV_PIM_MGR_PARAM11, range.GetParam11());
    return Send(m, "SendMGREnable");
}

int EPIMSMOvOSMessageHandler::SendRRMsg(const EPIMSMRegisterRange& range, int kind)
{
    uint32_t router = 0, iface = 0;
    if (m_link == nullptr || m_handler == nullptr || !RangeOwners(range, router, iface)) return kRcNullPtr;
    if (kind == kDisable) PIM_RANGE_DISABLE(OV_PIM_RR, "SendRRDisable");
    if (kind != kEnable) return kRcMsgSubCode;
    const EPIMSMRange& r = range.GetRange();
    PIM_MESSAGE(m, OV_PIM_RR, OV_PIM_ENABLE, OV_FRAME_HEAD_LEN + OV_PIM_RR_ENABLE_LEN, OV_PIM_RR_ENABLE_LEN);
    PutRangeIds(w, router, iface, range.GetLocalId());
    w.Byte(OV_PIM_RR_FLAGS, Flag(range.GetParam1(), OV_PIM_RRF_PARAM1) |
                                Flag(r.GetSourceGroupMapping() == 1, OV_PIM_RRF_MAPPING) |
                                Flag(range.GetParam8(), OV_PIM_RRF_PARAM8));
    w.BE16(OV_PIM_RR_PARAM9, range.GetParam9());
    w.BE16(OV_PIM_RR_PARAM4, range.GetParam4());
    PutAddress(w, OV_PIM_RR_GROUP, r.GetGroupAddress());
    w.BE32(OV_PIM_RR_GROUP_COUNT, r.GetGroupCount());
    PutAddress(w, OV_PIM_RR_SOURCE, r.GetSourceAddress());
    w.BE32(OV_PIM_RR_SOURCE_COUNT, r.GetSourceCount());
    PutAddress(w, OV_PIM_RR_RP, range.GetRpAddress());
    w.BE32(OV_PIM_RR_PARAM5, range.GetParam5());
    w.BE16(OV_PIM_RR_PARAM6, range.GetParam6());
    w.BE16(OV_PIM_RR_PARAM7, range.GetParam7());
    w.BE32(OV_PIM_RR_SUPPRESSION, range.GetRegisterSuppressionTime());
    w.BE32(OV_PIM_RR_PROBE, range.GetRegisterProbeTime());
    return Send(m, "SendRREnable");
}

int EPIMSMOvOSMessageHandler::SendMDTMsg(const EPIMSMDataMDTRange& range, int kind)
{
    uint32_t router = 0, iface = 0;
    if (m_link == nullptr || m_handler == nullptr || !RangeOwners(range, router, iface)) return kRcNullPtr;
    if (kind == kDisable) PIM_RANGE_DISABLE(OV_PIM_MDT, "SendMDTDisable");
    if (kind != kEnable) return kRcMsgSubCode;
    const EPIMSMRange& r = range.GetRange();
    PIM_MESSAGE(m, OV_PIM_MDT, OV_PIM_ENABLE, OV_FRAME_HEAD_LEN + OV_PIM_MDT_ENABLE_BODY, OV_PIM_MDT_ENABLE_LEN);
    PutRangeIds(w, router, iface, range.GetLocalId());
    w.Byte(OV_PIM_MDT_FLAGS, Flag(r.GetSourceGroupMapping() != 0, OV_PIM_MDTF_MAPPING) |
                                 Flag(range.GetParam5(), OV_PIM_MDTF_PARAM5) |
                                 Flag(range.GetParam6(), OV_PIM_MDTF_PARAM6));
    w.Byte(OV_PIM_MDT_GROUP_MASK, r.GetGroupMaskWidth());
    w.Byte(OV_PIM_MDT_SOURCE_MASK, r.GetSourceMaskWidth());
    w.Byte(OV_PIM_MDT_DATA_MASK, range.GetDataMdtGroupMaskWidth());
    PutAddress(w, OV_PIM_MDT_GROUP, r.GetGroupAddress());
    w.BE32(OV_PIM_MDT_GROUP_COUNT, r.GetGroupCount());
    PutAddress(w, OV_PIM_MDT_SOURCE, r.GetSourceAddress());
    w.BE32(OV_PIM_MDT_SOURCE_COUNT, r.GetSourceCount());
    PutAddress(w, OV_PIM_MDT_DATA_GROUP, range.GetDataMdtGroupAddress());
    w.BE32(OV_PIM_MDT_DATA_COUNT, range.GetDataMdtGroupCount());
    w.BE16(OV_PIM_MDT_PARAM7, range.GetParam7());
    return Send(m, "SendMDTEnable");
}

int EPIMSMOvOSMessageHandler::SendCGRMsg(const EPIMSMCRPRange& range, int kind)
{
    uint32_t router = 0, iface = 0;
    if (m_link == nullptr || m_handler == nullptr || !RangeOwners(range, router, iface)) return kRcNullPtr;
    if (kind == kDisable) PIM_RANGE_DISABLE(OV_PIM_CGR, "SendCGRDisable");
    if (kind != kEnable) return kRcMsgSubCode;
    PIM_MESSAGE(m, OV_PIM_CGR, OV_PIM_ENABLE, OV_FRAME_HEAD_LEN + OV_PIM_CGR_ENABLE_LEN, OV_PIM_CGR_ENABLE_LEN);
    PutRangeIds(w, router, iface, range.GetLocalId());
    PutAddress(w, OV_PIM_CGR_CRP, range.GetCrpAddress());
    w.BE32(OV_PIM_CGR_CRP_COUNT, range.GetCrpCount());
    PutAddress(w, OV_PIM_CGR_GROUP, range.GetGroupAddress());
    w.BE32(OV_PIM_CGR_GROUP_COUNT, range.GetGroupCount());
    w.BE16(OV_PIM_CGR_PARAM6, range.GetParam6());
    w.BE16(OV_PIM_CGR_INTERVAL, range.GetInterval());
    w.BE16(OV_PIM_CGR_HOLD_TIME, range.GetHoldTime());
    w.BE16(OV_PIM_CGR_PARAM13, range.GetParam13());
    w.Byte(OV_PIM_CGR_GROUP_MASK, range.GetGroupMaskWidth());
    w.Byte(OV_PIM_CGR_FLAGS, Flag(range.GetParam5() == 1, OV_PIM_CGRF_PARAM5_1) |
                                 Flag(range.GetParam5() == 2, OV_PIM_CGRF_PARAM5_2) |
                                 Flag(range.GetParam2(), OV_PIM_CGRF_PARAM2));
    w.Byte(OV_PIM_CGR_PRIORITY, range.GetPriority());
    w.Byte(OV_PIM_CGR_PARAM14, range.GetParam14());
    return Send(m, "SendCGREnable");
}

int EPIMSMOvOSMessageHandler::SendPortParametersMsg(int kind, const uint32_t (&values)[kPortParameterCount],
                                                    bool skipHwFilter)
{
    if (m_link == nullptr || m_handler == nullptr) return kRcNullPtr;
    if (kind != OV_PIM_PORT_PARAMETERS) return kRcMsgSubCode;
    PIM_MESSAGE(m, OV_PIM_PORT, OV_PIM_PORT_PARAMETERS, OV_FRAME_HEAD_LEN + OV_PIM_PP_LEN, OV_PIM_PP_LEN);
    for (int i = 0; i < kPortParameterCount; ++i) w.BE32(OV_PIM_PP_VALUES + 4 * i, values[i]);
    w.BE32(OV_PIM_PP_SKIP_HW_FILTER, skipHwFilter ? 1 : 0);
    return Send(m, "SendPortParametersMsg");
}

int EPIMSMOvOSMessageHandler::SendSrcIPFilterListMsg(int32_t mode, const EPIMSMFilterList& filters, uint32_t value)
{
    if (m_link == nullptr || m_handler == nullptr) return kRcNullPtr;
    // The count is 16 bits; a longer list is cut where its frame would end.
    const std::size_t most = (OV_FRAME_MAX - OV_FRAME_HEAD_LEN - OV_PIM_SF_ENTRIES) / OV_PIM_SF_ENTRY_LEN;
    const std::size_t n = std::min(filters.size(), most);
    const std::size_t payload = OV_PIM_SF_ENTRIES + OV_PIM_SF_ENTRY_LEN * n;
    PIM_MESSAGE(m, OV_PIM_PORT, OV_PIM_PORT_FILTERS, OV_FRAME_HEAD_LEN + payload, static_cast<uint16_t>(payload));
    w.BE16(OV_PIM_SF_FLAGS, mode == 0 ? OV_PIM_SFF_EXCLUDE_MODE : 0);
    w.BE16(OV_PIM_SF_COUNT, static_cast<uint16_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
        EFieldWriter entry = w.Sub(OV_PIM_SF_ENTRIES + OV_PIM_SF_ENTRY_LEN * i, OV_PIM_SF_ENTRY_LEN);
        entry.Put(OV_PIM_SF_ADDRESS, filters[i].GetAddress().GetAddressBytes(), 4);
        entry.Byte(OV_PIM_SF_PREFIX, static_cast<uint8_t>(filters[i].GetPrefixLength()));
        entry.Byte(OV_PIM_SF_PARAM15, static_cast<uint8_t>(value));
    }
    return Send(m, "SendSrcIPFilterListMsg");
}

int EPIMSMOvOSMessageHandler::SendLearnedIfMDTMsg(const EPIMSMInterface& iface,
                                                  const EmProto_eHal::EmProto_EClientID& client)
{
    const EPIMSMRouter* router = iface.GetParent();
    if (m_link == nullptr || m_handler == nullptr || router == nullptr) return kRcNullPtr;
    PIM_MESSAGE(m, OV_PIM_INTERFACE, OV_PIM_IF_LEARNED_MDT, OV_FRAME_HEAD_LEN + OV_PIM_LRQ_MDT_BODY, OV_PIM_LRQ_LEN);
    if (uint8_t* record = w.At(OV_PIM_LRQ_CLIENT, OV_PIM_CLIENT_LEN)) client.Encode(record);
    w.BE32(OV_PIM_LRQ_ROUTER, router->GetLocalId());
    w.BE32(OV_PIM_LRQ_IF, iface.GetLocalId());
    return Send(m, "SendLearnedIfMDTMsg");
}

int EPIMSMOvOSMessageHandler::SendLearnedIfCRPMsg(const EPIMSMInterface& iface,
                                                  const EmProto_eHal::EmProto_EClientID& client, bool flag)
{
    const EPIMSMRouter* router = iface.GetParent();
    if (m_link == nullptr || m_handler == nullptr || router == nullptr) return kRcNullPtr;
    PIM_MESSAGE(m, OV_PIM_INTERFACE, OV_PIM_IF_LEARNED_CRP, OV_FRAME_HEAD_LEN + OV_PIM_LRQ_CRP_BODY, OV_PIM_LRQ_LEN);
    if (uint8_t* record = w.At(OV_PIM_LRQ_CLIENT, OV_PIM_CLIENT_LEN)) client.Encode(record);
    w.BE32(OV_PIM_LRQ_ROUTER, router->GetLocalId());
    w.BE32(OV_PIM_LRQ_IF, iface.GetLocalId());
    w.Byte(OV_PIM_LRQ_FLAG, flag ? (m_handler->IsCpfPort() ? OV_PIM_LRQ_FLAG_CPF : 1) : 0);
    return Send(m, "SendLearnedIfCRPMsg");
}

#undef PIM_RANGE_DISABLE
#undef PIM_MESSAGE

// --- the handler's operations --------------------------------------------------------------

int EPIMSMOvOSMessageHandler::ConfigTrace(int level)
{
    if (m_handler == nullptr) return kRcNullPtr;
    const bool sent = m_link != nullptr && m_link->SendControl(kOV_MSG_GLOBAL_SET_TRACE_LEVEL,
                                                               static_cast<uint8_t>(level), m_handler->GetPortNumber());
    return Traced("ConfigTrace (SendGlobalControlMsg)", sent ? kRcSuccess : kRcCommunication);
}

int EPIMSMOvOSMessageHandler::ConfigPort()
{
    if (m_handler == nullptr) return kRcNullPtr;
    const EPIMSMServer* server = m_handler->GetServer();
    if (server == nullptr) return kRcNullPtr;
    EmProto_ETrace* trace = m_handler->GetTrace();
    if (const int code = ConfigTrace(EmProto_DaemonTrace::PickLevel(trace)); code != 0) {
        if (trace != nullptr) trace->Trace(2, "Failed to set up Port Traces in OvOS PIMD\n");
        return code;
    }
    // Off, the daemon is told no rate at all: eight zeros.
    uint32_t values[kPortParameterCount] = {};
    if (server->IsRateControlEnabled()) {
        const uint32_t set[kPortParameterCount] = {server->GetParam3(), server->GetParam5(),  server->GetParam4(),
                                                   server->GetParam6(), server->GetParam8(),  server->GetParam9(),
                                                   server->GetParam10(), server->GetParam13()};
        std::copy(std::begin(set), std::end(set), std::begin(values));
    }
    const int parameters = SendPortParametersMsg(OV_PIM_PORT_PARAMETERS, values, server->GetSkipJoinPruneHwFilter());
    m_handler->TraceReturnCode("ConfigPortParameters (SendPortParameters)", parameters, kCodecLevelResult);
    const int filters =
        SendSrcIPFilterListMsg(server->GetSrcIpFilterMode(), server->GetSrcIpFilters(), server->GetParam15());
    const int step = parameters != 0 ? parameters : filters;
    m_handler->TraceReturnCode("ConfigPortParameters (SendSrcIPFilterListMsg)", step, kCodecLevelResult);
    if (step != 0) {
        if (trace != nullptr) trace->Trace(2, "Failed to set Port Parameters in OvOS PIMD\n");
        return step;
    }
    const auto& routers = server->GetRouters();
    for (auto it = routers.Begin(); it != routers.End(); ++it) {
        const EPIMSMRouter* router = routers.GetItem(it);
        if (router == nullptr) continue;
        m_handler->IncrementStat(EPIMSMProtocolHandler::kStatRoutersConfigured);
        if (!router->IsEnabled()) continue;
        if (const int code = m_handler->EnableDisableRouter(*router, true); code != 0) return code;
    }
    return kRcSuccess;
}

int EPIMSMOvOSMessageHandler::EnableRouter(const EPIMSMRouter& router)
{
    if (m_handler == nullptr) return kRcNullPtr;
    if (const int code = Traced("EnableRouter (SendRouterMsg)", SendRouterMsg(router, kEnable)); code != 0) {
        return code;
    }
    return ForEachEnabled(router.GetInterfaces(), [&](const EPIMSMInterface& iface) {
        const char* description = iface.GetInterfaceDescription();
        if (description == nullptr || *description == '\0') return 0;
        return m_handler->EnableDisableInterface(iface, true);
    });
}

int EPIMSMOvOSMessageHandler::DisableRouter(const EPIMSMRouter& router)
{
    if (m_handler == nullptr) return kRcNullPtr;
    return Traced("DisableRouter (SendRouterMsg)", SendRouterMsg(router, kDisable));
}

int EPIMSMOvOSMessageHandler::EnableInterface(const EPIMSMInterface& iface)
{
    if (m_handler == nullptr) return kRcNullPtr;
    if (const int code = Traced("EnableInterface (SendInterfaceMsg)", SendInterfaceMsg(iface, kEnable));
        code != 0) {
        return code;
    }
    // Assert ranges are not the daemon's, and the bootstrap went in the
    // interface message.
    if (const int code = ForEachEnabled(iface.GetMulticastGroupRanges(),
                                        [&](const auto& r) { return m_handler->EnableDisableMGR(r, true); })) {
        return code;
    }
    if (const int code = ForEachEnabled(iface.GetRegisterRanges(),
                                        [&](const auto& r) { return m_handler->EnableDisableRR(r, true); })) {
        return code;
    }
    if (const int code = ForEachEnabled(iface.GetDataMDTRanges(),
                                        [&](const auto& r) { return m_handler->EnableDisableMDT(r, true); })) {
        return code;
    }
    return ForEachEnabled(iface.GetCRPRanges(), [&](const auto& r) { return m_handler->EnableDisableCGR(r, true); });
}

int EPIMSMOvOSMessageHandler::DisableInterface(const EPIMSMInterface& iface)
{
    if (m_handler == nullptr) return kRcNullPtr;
    return Traced("DisableInterface (SendInterfaceMsg)", SendInterfaceMsg(iface, kDisable));
}

#define PIM_RANGE_OPERATIONS(Kind, Range)                                                     \
    int EPIMSMOvOSMessageHandler::Enable##Kind(const Range& range)                            \
    {                                                                                         \
        if (m_handler == nullptr) return kRcNullPtr;                                          \
        return Traced("Enable" #Kind ", (Send" #Kind "Msg)", Send##Kind##Msg(range, kEnable)); \
    }                                                                                         \
    int EPIMSMOvOSMessageHandler::Disable##Kind(const Range& range)                           \
    {                                                                                         \
        if (m_handler == nullptr) return kRcNullPtr;                                          \
        return Traced("Disable" #Kind ", (Send" #Kind "Msg)", Send##Kind##Msg(range, kDisable)); \
    }
PIM_RANGE_OPERATIONS(MGR, EPIMSMMulticastGroupRange)
PIM_RANGE_OPERATIONS(RR, EPIMSMRegisterRange)
PIM_RANGE_OPERATIONS(MDT, EPIMSMDataMDTRange)
PIM_RANGE_OPERATIONS(CGR, EPIMSMCRPRange)
#undef PIM_RANGE_OPERATIONS

int EPIMSMOvOSMessageHandler::RequestInterfaceMdt(const EPIMSMInterface& iface,
                                                  const EmProto_eHal::EmProto_EClientID& client)
{
    if (m_handler == nullptr) return kRcNullPtr;
    return Traced("Request for Interface-MDT Learned Info, (SendLearnedIfMDTMsg)", SendLearnedIfMDTMsg(iface, client));
}

int EPIMSMOvOSMessageHandler::RequestInterfaceCrp(const EPIMSMInterface& iface,
                                                  const EmProto_eHal::EmProto_EClientID& client, bool flag)
{
    if (m_handler == nullptr) return kRcNullPtr;
    return Traced("Request for Interface-CRP Learned Info, (SendLearnedIfCRPMsg)",
                  SendLearnedIfCRPMsg(iface, client, flag));
}

// --- frames from the daemon ----------------------------------------------------------------

namespace {

const EPIMSMOvOSMessageHandler::ReplyRow kReplies[] = {
    {OV_PIM_ROUTER, "HandleRouterMsg", {"RtrMsg Enable Recv'd", "RtrMsg Disable Recv'd"},
     {"HandleRouterMsgCodeEnable", "HandleRouterMsgCodeDisable"}, {OV_PIM_RTR_ENABLE_LEN, OV_PIM_RTR_DISABLE_LEN},
     {40, 12}, kRouterTexts},
    {OV_PIM_INTERFACE, "HandleInterfaceMsg", {"IFMsg Enable Recv'd", "IFMsg Disable Recv'd"},
     {"HandleInterfaceMsgCodeEnable", "HandleInterfaceMsgCodeDisable"}, {OV_PIM_IF_ENABLE_LEN, OV_PIM_IF_DISABLE_LEN},
     {188, 16}, kInterfaceTexts},
    {OV_PIM_MGR, "HandleMGRMsg", {"MGRMsg Enable Recv'd", "MGRMsg Disable Recv'd"},
     {"HandleMGRMsgCodeEnable", "HandleMGRMsgCodeDisable"}, {OV_PIM_MGR_ENABLE_LEN, OV_PIM_RANGE_DISABLE_LEN},
     {108, 20}, kMgrTexts},
    {OV_PIM_RR, "HandleRRMsg", {"RRMsg Enable Recv'd", "RRMsg Disable Recv'd"},
     {"HandleRRMsgCodeEnable", "HandleRRMsgCodeDisable"}, {OV_PIM_RR_ENABLE_LEN, OV_PIM_RANGE_DISABLE_LEN},
     {100, 20}, kRrTexts},
    {OV_PIM_MDT, "HandleMDTMsg", {"MDTMsg Enable Recv'd", "MDTMsg Disable Recv'd"},
     {"HandleMDTMsgCodeEnable", "HandleMDTMsgCodeDisable"}, {OV_PIM_MDT_ENABLE_LEN, OV_PIM_RANGE_DISABLE_LEN},
     {88, 20}, kMdtTexts},
    {OV_PIM_CGR, "HandleCGRMsg", {"CGRMsg Enable Recv'd", "CGRMsg Disable Recv'd"},
     {"HandleCGRMsgCodeEnable", "HandleCGRMsgCodeDisable"}, {OV_PIM_CGR_ENABLE_LEN, OV_PIM_RANGE_DISABLE_LEN},
     {72, 20}, kCgrTexts},
};

const EPIMSMOvOSMessageHandler::ReplyRow* FindReply(uint8_t code)
{
    for (const auto& row : kReplies) {
        if (row.code == code) return &row;
    }
    return nullptr;
}

}  // namespace

int EPIMSMOvOSMessageHandler::HandlePIMMsg(const uint8_t* frame, std::size_t size)
{
    if (m_handler == nullptr || frame == nullptr) return kRcNullPtr;
    const EWireReader in(frame, size);
    Head head;
    head.frame = frame;
    head.size = size;
    if (!in.HasAt(0, OV_FRAME_HEAD_LEN)) {
        m_handler->TraceReturnCode("HandlePIMMsg", kRcMsgLength, kCodecLevelDecode);
        return kRcMsgLength;
    }
    in.PeekU16(OV_MSG_OFF_SEQ, head.sequence);
    in.PeekU8(OV_MSG_OFF_CODE, head.code);
    in.PeekU8(OV_MSG_OFF_SUBCODE, head.subCode);
    in.PeekU8(OV_MSG_OFF_RC, head.returnCode);
    in.PeekU8(OV_MSG_OFF_OPTION, head.option);
    in.PeekU16(OV_MSG_OFF_LENGTH, head.stated);
    head.payload = frame + OV_MSG_OFF_PAYLOAD;
    head.available = size - OV_MSG_OFF_PAYLOAD;
    if (const ReplyRow* row = FindReply(head.code)) {
        if (head.code == OV_PIM_INTERFACE && head.subCode != OV_PIM_ENABLE && head.subCode != OV_PIM_DISABLE) {
            return HandleInterfaceMsg(head);
        }
        return HandleReply(*row, head);
    }
    switch (head.code) {
    case OV_PIM_AR:
        if (head.subCode == OV_PIM_ENABLE || head.subCode == OV_PIM_DISABLE) return kRcSuccess;
        m_handler->TraceReturnCode("HandleARMsg", kRcMsgSubCode, kCodecLevelDecode);
        return kRcMsgSubCode;
    case OV_PIM_RR_SG_STATE:
    case OV_PIM_MGR_REG_STATE:
    case OV_PIM_MGR_SG_STATE:
    case OV_PIM_MDT_SG_STATE: return HandleStateReport(head);
    case OV_PIM_TRACE: return HandleTraceMsg(head);
    case OV_PIM_PORT: return kRcSuccess;
    default:
        m_handler->TraceReturnCode("HandlePIMMsg", kRcMsgCode, kCodecLevelDecode);
        return kRcMsgCode;
    }
}

int EPIMSMOvOSMessageHandler::HandleReply(const ReplyRow& row, const Head& head)
{
    if (head.subCode != OV_PIM_ENABLE && head.subCode != OV_PIM_DISABLE) {
        m_handler->TraceReturnCode(row.decoder, kRcMsgSubCode, kCodecLevelDecode);
        return kRcMsgSubCode;
    }
    const int which = head.subCode == OV_PIM_ENABLE ? 0 : 1;
    if (head.stated != row.stated[which]) {
        m_handler->TraceReturnCode(row.decoderLabels[which], kRcMsgLength, kCodecLevelDecode);
        return kRcMsgLength;
    }
    const int r = head.returnCode;
    std::string text;
    if (r <= kLastGenericCode) {
        text = kGenericTexts[r];
    } else if (r >= kFirstOwnCode && static_cast<std::size_t>(r - kFirstOwnCode) < row.texts.size()) {
        text = row.texts[r - kFirstOwnCode];
    } else {
        text = kReplyUnclassified;
    }
    m_handler->TraceReturnText(row.labels[which], r, text, kCodecLevelResult);
    if (r != 0) {
        // From the sequence number on, as long as the request was, but
        // never past what arrived.
        const std::size_t from = OV_MSG_OFF_SEQ;
        const std::size_t length = std::min<std::size_t>(row.dump[which], head.size - from);
        EmProto_DaemonTrace::Dump(m_handler->GetTrace(), kCodecLevelDecode, row.labels[which], head.frame + from, length);
    }
    return kRcSuccess;
}

int EPIMSMOvOSMessageHandler::HandleInterfaceMsg(const Head& head)
{
    const char* label = nullptr;
    int code = kRcSuccess;
    const std::size_t length = head.Payload();
    if (head.subCode == OV_PIM_IF_LEARNED_MDT) {
        label = "HandleLearnedMDTMsg";
        // The answer goes to the client its record names: without the
        // record and the two ids there is nobody to send it to.
        if (length < OV_PIM_LRQ_MDT_BODY) {
            code = kRcMsgLength;
        } else {
            std::vector<uint8_t> answer(head.payload, head.payload + length);
            // The router and interface ids reach the client in host order.
            for (std::size_t at : {std::size_t{OV_PIM_LRQ_ROUTER}, std::size_t{OV_PIM_LRQ_IF}}) {
                const uint32_t value = EmProto_Wire::Load32(answer.data() + at);
                std::memcpy(answer.data() + at, &value, sizeof value);
            }
            code = m_handler->SendLearnedReplyToClient(answer.data(), answer.size());
        }
    } else if (head.subCode == OV_PIM_IF_LEARNED_CRP) {
        label = "HandleLearnedCRPMsg";
        code = length < OV_PIM_CLIENT_LEN ? kRcMsgLength : m_handler->HandleLearnedBsrRpMsg(head.payload, length);
    } else {
        label = "HandleInterfaceMsg";
        code = kRcMsgSubCode;
    }
    if (code != 0) m_handler->TraceReturnCode(label, code, kCodecLevelDecode);
    return code;
}

int EPIMSMOvOSMessageHandler::HandleStateReport(const Head& head)
{
    const bool registerState = head.code == OV_PIM_MGR_REG_STATE;
    const char* label = registerState ? "HandleLearnedRegStateMsg" : "HandleLearnedSGStateMsg";
    if (m_link == nullptr) return kRcNullPtr;
    if (head.stated != OV_PIM_ST_LEN || head.available < OV_PIM_ST_LEN) {
        m_handler->TraceReturnCode(label, kRcMsgLength, kCodecLevelDecode);
        return kRcMsgLength;
    }
    const EWireReader in(head.payload, OV_PIM_ST_LEN);
    uint32_t routerId = 0, ifaceId = 0, rangeId = 0, source = 0, group = 0;
    in.PeekU32(OV_PIM_ST_ROUTER, routerId);
    in.PeekU32(OV_PIM_ST_IF, ifaceId);
    in.PeekU32(OV_PIM_ST_RANGE, rangeId);
    in.PeekU32(OV_PIM_ST_SOURCE, source);
    in.PeekU32(OV_PIM_ST_GROUP, group);
    const int missing = head.code == OV_PIM_RR_SG_STATE    ? kRcRegisterRangeNotFound
                        : head.code == OV_PIM_MDT_SG_STATE ? kRcDataMdtRangeNotFound
                                                           : kRcGroupRangeNotFound;
    EPIMSMServer* server = m_handler->GetServer();
    EPIMSMRouter* router = server != nullptr ? server->GetRouter(routerId) : nullptr;
    EPIMSMInterface* iface = router != nullptr ? router->FindInterface(ifaceId) : nullptr;
    if (iface == nullptr) return missing;
    EmProto_EComponentId path;
    if (head.code == OV_PIM_RR_SG_STATE) {
        const EPIMSMRegisterRange* range = iface->FindRegisterRange(rangeId);
        if (range == nullptr) return missing;
        range->GetIDPath(path);
    } else if (head.code == OV_PIM_MDT_SG_STATE) {
        const EPIMSMDataMDTRange* range = iface->FindDataMDTRange(rangeId);
        if (range == nullptr) return missing;
        range->GetIDPath(path);
    } else {
        const EPIMSMMulticastGroupRange* range = iface->FindMulticastGroupRange(rangeId);
        if (range == nullptr) return missing;
        range->GetIDPath(path);
    }
    m_handler->LockLearned();
    EPIMSMLearnedRecord* record = m_handler->FindLearnedRecord(path);
    if (record != nullptr) {
        EPIMSMBitMatrix& states = record->states;
        switch (head.subCode) {
        case OV_PIM_STATE_SET: states.SetBit(source, group, true); break;
        case OV_PIM_STATE_CLEAR:
            if (registerState) {
                states.Fill(false);
            } else {
                states.SetBit(source, group, false);
            }
            break;
        case OV_PIM_STATE_CLEAR_ALL:
            if (!registerState) states.Fill(false);
            break;
        case OV_PIM_STATE_ONLY:
            if (!registerState) {
                states.Fill(false);
                states.SetBit(source, group, true);
            }
            break;
        default: break;
        }
    }
    m_handler->UnlockLearned();
    if (record == nullptr) {
        m_handler->TraceReturnCode(label, kRcLearnedNotFound, kCodecLevelDecode);
        return kRcLearnedNotFound;
    }
    EmProto_ETrace* trace = m_handler->GetTrace();
    if (trace != nullptr && trace->IsLevelEnabled(kCodecLevelDump)) {
        trace->TraceString(kCodecLevelDump, std::string(label) +
                                           (registerState ? ": Update Register State for " : ": Update SG Join State for ") +
                                           path.ToString() + ", SubCode=" + std::to_string(head.subCode) +
                                           ", SrcIdx=" + std::to_string(source) + ", GrpIdx=" + std::to_string(group) +
                                           "\n");
    }
    return kRcSuccess;
}

int EPIMSMOvOSMessageHandler::HandleTraceMsg(const Head& head)
{
    EmProto_ETrace* trace = m_handler->GetTrace();
    if (trace == nullptr) return kRcSuccess;
    EmProto_DaemonTrace::TraceMessage message;
    message.subCode = head.subCode;
    message.level = head.option;
    message.returnCode = head.returnCode;
    message.payload = head.payload;
    message.length = head.Payload();
    EmProto_DaemonTrace::TraceMessageRules rules;
    rules.unclassified = "Unclassified Error in PIMD";
    rules.notEnabled = kRcSuccess;
    rules.results = ReturnCodeTexts();
    return EmProto_DaemonTrace::HandleTraceMessage(trace, message, rules);
}

}  // namespace ePIMSM
