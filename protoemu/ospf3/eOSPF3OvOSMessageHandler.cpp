#include "eOSPF3OvOSMessageHandler.h"

#include <algorithm>
#include <array>
#include <span>

#include "eBlob.h"
#include "eClientID.h"
#include "eDaemonTrace.h"
#include "eOSPF3OvOSSendRecvThread.h"
#include "eOSPF3ProtocolHandler.h"
#include "eOSPF3RouterLSA.h"
#include "eOSPF3Server.h"
#include "eOvOSSendRecvThread.h"
#include "ePort.h"
#include "eTrace.h"
#include "eWireBytes.h"
#include "ov_wire_ospf3.h"

namespace {

using EmProto_eHal::EFieldWriter;
using EmProto_eHal::EFrameWriter;
using MH = EOSPF3OvOSMessageHandler;

// --- the replies' return codes -----------------------------------------------------

constexpr const char* kGenericTexts[] = {"Success",
                                         "Unknown OSPFv3 Msg Code",
                                         "Unknown OSPFv3 Msg Subcode",
                                         "Ov Msg Len Too Short",
                                         "OSPFv3 Msg Len Too Short",
                                         "Unclassified Error"};
constexpr const char* kRouterTexts[] = {"Unknown Router Index",
                                        "Router Index Already Exists",
                                        "Invalid Router Id",
                                        "Invalid flag for Autogenerate Router LSA",
                                        "Invalid flag for Discard Learned LSAs",
                                        "Cannot add more than one router"};
constexpr const char* kInterfaceTexts[] = {"Unknown Router Index",
                                           "Interface Already Exists",
                                           "Invalid Hello Interval",
                                           "Invalid Dead Interval",
                                           "Invalid validate MTU flag",
                                           "Invalid MTU",
                                           "Invalid Interface Index",
                                           "Unknown Interface Type",
                                           "Unsupported Interface Instance",
                                           "Interface already used by other router"};
constexpr const char* kRouteRangeTexts[] = {"Unknown Router Index",
                                            "Invalid Route-Range Index",
                                            "Route-Range Already Exists",
                                            "Invalid Route-Range Type",
                                            "Invalid Mask Width",
                                            "Cannot add more than 512 route-ranges."};
constexpr const char* kGroupTexts[] = {"Unknown Router Index", "Invalid User LSA Group Index",
                                       "User LSA Group Already Exists"};
constexpr const char* kUserLsaTexts[] = {"Unknown Router Index",   "Unknown User LSA Group Index",
                                         "Unknown User LSA Index", "User LSA Already Exists",
                                         "User LSA Type Unknown",  "Invalid Link State ID",
                                         "Invalid Count",          "Invalid Prefix Length"};
// ospf6d's own spelling of the column entry point is kept: tests and logs
// match on it.
constexpr const char* kNetworkRangeTexts[] = {"Unknown Router Index",
                                              "Invalid Network-Range Index",
                                              "Invalid Number of Rows",
                                              "Invalid Number of Columns",
                                              "Invalid Row Entry Point",
                                              "Invalid Coulmn Entry Point",
                                              "Invalid Base Network Prefix",
                                              "Invalid Prefix Length",
                                              "Invalid Prefix Increment",
                                              "Unknown Link Type",
                                              "Number of Columns is not Within Valid Range",
                                              "Network Range Index Max Limit Exceeded",
                                              "Network Range Already Exists",
                                              "RouterId Increment is not Within Valid Range",
                                              "Prefix Range Overflow",
                                              "Router Id Range Overflow",
                                              "Max Node Count Limit Exceeded"};

// The replies of one message code: their titles and their own texts (from
// code 16 on).
struct ReplyRow {
    uint8_t code;
    const char* enableTitle;
    const char* disableTitle;
    std::span<const char* const> own;
};
constexpr ReplyRow kReplyRows[] = {
    {OV_OSPF3_CODE_ROUTER, "Router Msg Enable ", "Router Msg Disable", kRouterTexts},
    {OV_OSPF3_CODE_IFACE, "Interface Msg Enable ", "Interface Msg Disable", kInterfaceTexts},
    {OV_OSPF3_CODE_ROUTE_RANGE, "RouteRange Msg Enable ", "RouteRange Msg Disable", kRouteRangeTexts},
    {OV_OSPF3_CODE_LSA_GROUP, "UserLSAGroup Msg Enable ", "UserLSAGroup Msg Disable", kGroupTexts},
    {OV_OSPF3_CODE_USER_LSA, "UserLSA Msg Enable ", "UserLSA Msg Disable", kUserLsaTexts},
    {OV_OSPF3_CODE_NETWORK_RANGE, "NetworkRange Msg Enable ", "NetworkRange Msg Disable", kNetworkRangeTexts},
    // Port parameters have the generic texts only, and one title.
    {OV_OSPF3_CODE_PORT, "Port Msg Enable ", "Port Msg Enable ", {}},
};

const ReplyRow* FindReplyRow(uint8_t code)
{
    for (const ReplyRow& row : kReplyRows) {
        if (row.code == code) return &row;
    }
    return nullptr;
}

// --- values as ospf6d numbers them ------------------------------------------------

// The range's origin (0 to 4) as ospf6d's route origin.
uint8_t RouteOrigin(int rangeType)
{
    static constexpr std::array<uint8_t, 5> kOrigins = {2, 3, 4, 1, OV_OSPF3_ORIGIN_FORWARDED};
    return rangeType >= 0 && static_cast<std::size_t>(rangeType) < kOrigins.size() ? kOrigins[rangeType]
                                                                                   : uint8_t{OV_OSPF3_ORIGIN_NONE};
}

uint8_t RouteAddressType(const EmProto_EIPAddress& address)
{
    const bool group = address.GetKind() == EmProto_EIPAddress::kKindGroup;
    if (address.IsIPv6()) return group ? OV_OSPF3_RR_TYPE_V6_MCAST : OV_OSPF3_RR_TYPE_V6;
    return group ? OV_OSPF3_RR_TYPE_V4_MCAST : OV_OSPF3_RR_TYPE_V4;
}

uint8_t NetworkLinkType(int linkType)
{
    switch (linkType) {
    case 0: return 2;
    case 1: return 3;
    default: return 0;
    }
}

uint8_t Bits(std::initializer_list<std::pair<bool, uint8_t>> bits)
{
    uint8_t out = 0;
    for (const auto& [on, bit] : bits) {
        if (on) out |= bit;
    }
    return out;
}

void PutAddress(EFieldWriter& p, std::size_t at, const EmProto_EIPAddress& address)
{
    p.Put(at, address.GetAddressBytes(), 16);
}

// The port CPU's own order: ospf6d on the port reads these two fields so.
template <typename T>
void PutPortOrder(EFieldWriter& p, std::size_t at, T value)
{
    p.NE<T>(at, value);
}

// A Prefix-SID or Adj-SID sub-TLV (RFC 8666 6.1, 7.1): with V set the SID
// is a 3-byte label, left-aligned in the value word.
void PutSidTlv(EFieldWriter p, uint16_t type, uint8_t flags, bool label, uint8_t algorithm, uint32_t sid)
{
    p.BE16(OV_OSPF3_SID_TYPE, type);
    p.BE16(OV_OSPF3_SID_LENGTH, label ? OV_OSPF3_SID_LEN_LABEL : OV_OSPF3_SID_LEN_INDEX);
    p.Byte(OV_OSPF3_SID_FLAGS, flags);
    p.Byte(OV_OSPF3_SID_ALGORITHM, algorithm);
    p.BE32(OV_OSPF3_SID_VALUE, label ? sid << 8 : sid);
}

void PutPrefixSid(EFieldWriter p, const EOSPF3IPv6Prefix& prefix)
{
    if (!prefix.GetSidEnabled()) return;
    const uint8_t flags = Bits({{prefix.GetNpFlag(), OV_OSPF3_PFX_F_NP},
                                {prefix.GetMFlag(), OV_OSPF3_PFX_F_M},
                                {prefix.GetEFlag(), OV_OSPF3_PFX_F_E},
                                {prefix.GetVFlag(), OV_OSPF3_PFX_F_V},
                                {prefix.GetLFlag(), OV_OSPF3_PFX_F_L}});
    PutSidTlv(p, OV_OSPF3_SID_TLV_PREFIX, flags, prefix.GetVFlag(), prefix.GetAlgorithm(), prefix.GetSidValue());
}

void PutPrefixEntries(EFieldWriter& p, std::size_t at, const std::vector<EOSPF3IPv6Prefix>& prefixes)
{
    for (std::size_t i = 0; i < prefixes.size(); ++i) {
        EFieldWriter e = p.Sub(at + i * OV_OSPF3_PREFIX_ENTRY_LEN, OV_OSPF3_PREFIX_ENTRY_LEN);
        const EOSPF3IPv6Prefix& prefix = prefixes[i];
        e.BE32(OV_OSPF3_PE_COUNT, prefix.GetCount());
        e.Byte(OV_OSPF3_PE_LENGTH, prefix.GetPrefixLength());
        e.Byte(OV_OSPF3_PE_OPTIONS, prefix.GetPrefixOptions());
        e.BE16(OV_OSPF3_PE_METRIC, prefix.GetMetric());
        PutAddress(e, OV_OSPF3_PE_ADDRESS, prefix.GetAddress());
        PutPrefixSid(e.Sub(OV_OSPF3_PE_SID, OV_OSPF3_SID_TLV_LEN), prefix);
    }
}

uint8_t LastSidEnabled(const std::vector<EOSPF3IPv6Prefix>& prefixes)
{
    return prefixes.empty() ? 0 : prefixes.back().GetSidEnabled();
}

// --- the user-LSA bodies, one row per LSA type -------------------------------------

// A body's frame size (0: the LSA is not of the row's class) and its
// writer; the writer fills the segment-routing byte too.
struct UserLsaRow {
    uint32_t lsaType;
    uint8_t code;
    std::size_t (*size)(const EOSPF3LSABase& lsa);
    void (*fill)(EFieldWriter& p, const EOSPF3LSABase& lsa);
};

template <class T>
const T& As(const EOSPF3LSABase& lsa)
{
    return static_cast<const T&>(lsa);
}

template <class T>
bool Is(const EOSPF3LSABase& lsa)
{
    return dynamic_cast<const T*>(&lsa) != nullptr;
}

void FillRouter(EFieldWriter& p, const EOSPF3LSABase& base)
{
    const auto& lsa = As<EOSPF3RouterLSA>(base);
    const auto& links = lsa.GetInterfaceInfos();
    if (!links.empty()) p.Byte(OV_OSPF3_ULSA_SR, lsa.GetFlags());
    p.BE32(OV_OSPF3_RL_COUNT, static_cast<uint32_t>(links.size()));
    p.Byte(OV_OSPF3_RL_OPTIONS, static_cast<uint8_t>(lsa.GetOptions()));
    p.Byte(OV_OSPF3_RL_EXTRA1, lsa.GetExtraFlag1());
    p.Byte(OV_OSPF3_RL_EXTRA2, lsa.GetExtraFlag2());
    for (std::size_t i = 0; i < links.size(); ++i) {
        const EOSPF3InterfaceInfo& link = links[i];
        EFieldWriter e = p.Sub(OV_OSPF3_RL_LINKS + i * OV_OSPF3_RL_LINK_LEN, OV_OSPF3_RL_LINK_LEN);
        e.BE32(OV_OSPF3_RL_LINK_IFACE, link.GetInterfaceId());
        e.BE32(OV_OSPF3_RL_LINK_NBR_IFACE, link.GetNeighborInterfaceId());
        e.BE32(OV_OSPF3_RL_LINK_NBR_ROUTER, link.GetNeighborRouterId());
        e.BE16(OV_OSPF3_RL_LINK_TYPE, static_cast<uint16_t>(link.GetLinkType()));
        e.BE16(OV_OSPF3_RL_LINK_METRIC, link.GetMetric());
        if (!link.GetAdjSidEnabled()) continue;
        const uint8_t flags = Bits({{link.GetAdjSidFlagB(), OV_OSPF3_ADJ_F_B},
                                    {link.GetAdjSidFlagV(), OV_OSPF3_ADJ_F_V},
                                    {link.GetAdjSidFlagL(), OV_OSPF3_ADJ_F_L},
                                    {link.GetAdjSidFlagG(), OV_OSPF3_ADJ_F_G},
                                    {link.GetAdjSidFlagP(), OV_OSPF3_ADJ_F_P}});
        PutSidTlv(e.Sub(OV_OSPF3_RL_LINK_SID, OV_OSPF3_SID_TLV_LEN), OV_OSPF3_SID_TLV_ADJ, flags,
                  link.GetAdjSidFlagV(), static_cast<uint8_t>(link.GetAdjSidWeight()), link.GetAdjSidValue());
    }
}

void FillNetwork(EFieldWriter& p, const EOSPF3LSABase& base)
{
    const auto& lsa = As<EOSPF3NetworkLSA>(base);
    const auto& routers = lsa.GetAttachedRouters();
    p.BE32(OV_OSPF3_NL_COUNT, static_cast<uint32_t>(routers.size()));
    p.Byte(OV_OSPF3_NL_OPTIONS, static_cast<uint8_t>(lsa.GetOptions()));
    for (std::size_t i = 0; i < routers.size(); ++i) p.BE32(OV_OSPF3_NL_ROUTERS + 4 * i, routers[i]);
}

void FillInterAreaPrefix(EFieldWriter& p, const EOSPF3LSABase& base)
{
    const auto& lsa = As<EOSPF3InterAreaPrefixLSA>(base);
    const EOSPF3IPv6Prefix& prefix = lsa.GetPrefix();
    p.Byte(OV_OSPF3_ULSA_SR, prefix.GetSidEnabled());
    p.BE32(OV_OSPF3_IP_METRIC, lsa.GetMetric());
    PutAddress(p, OV_OSPF3_IP_ADDRESS, prefix.GetAddress());
    p.BE32(OV_OSPF3_IP_COUNT, prefix.GetCount());
    p.Byte(OV_OSPF3_IP_LENGTH, prefix.GetPrefixLength());
    p.Byte(OV_OSPF3_IP_OPTIONS, prefix.GetPrefixOptions());
    PutPrefixSid(p.Sub(OV_OSPF3_IP_SID, OV_OSPF3_SID_TLV_LEN), prefix);
}

void FillInterAreaRouter(EFieldWriter& p, const EOSPF3LSABase& base)
{
    const auto& lsa = As<EOSPF3InterAreaRouterLSA>(base);
    p.BE32(OV_OSPF3_IR_DESTINATION, lsa.GetDestinationRouterId());
    p.BE32(OV_OSPF3_IR_VALUE, lsa.GetRouterValue());
    p.BE16(OV_OSPF3_IR_METRIC, static_cast<uint16_t>(lsa.GetMetric()));
    p.Byte(OV_OSPF3_IR_OPTIONS, static_cast<uint8_t>(lsa.GetOptions()));
}

template <class External>
void FillExternal(EFieldWriter& p, const EOSPF3LSABase& base)
{
    const auto& lsa = As<External>(base);
    const EOSPF3IPv6Prefix& prefix = lsa.GetPrefix();
    p.Byte(OV_OSPF3_ULSA_SR, prefix.GetSidEnabled());
    PutAddress(p, OV_OSPF3_EX_ADDRESS, prefix.GetAddress());
    p.BE32(OV_OSPF3_EX_COUNT, prefix.GetCount());
    p.Byte(OV_OSPF3_EX_LENGTH, prefix.GetPrefixLength());
    p.Byte(OV_OSPF3_EX_OPTIONS, prefix.GetPrefixOptions());
    p.BE16(OV_OSPF3_EX_REF_TYPE, lsa.GetReferencedLsType());
    p.BE32(OV_OSPF3_EX_REF_LSID, lsa.GetReferencedLinkStateId());
    p.BE32(OV_OSPF3_EX_TAG, lsa.GetRouteTag());
    PutAddress(p, OV_OSPF3_EX_FORWARDING, lsa.GetForwardingAddress());
    p.BE16(OV_OSPF3_EX_METRIC, static_cast<uint16_t>(lsa.GetMetric()));
    p.Byte(OV_OSPF3_EX_FLAGS, static_cast<uint8_t>(lsa.GetExternalFlags()));
    PutPrefixSid(p.Sub(OV_OSPF3_EX_SID, OV_OSPF3_SID_TLV_LEN), prefix);
}

void FillLink(EFieldWriter& p, const EOSPF3LSABase& base)
{
    const auto& lsa = As<EOSPF3LinkLSA>(base);
    const auto& prefixes = lsa.GetPrefixes();
    p.Byte(OV_OSPF3_ULSA_SR, LastSidEnabled(prefixes));
    p.BE32(OV_OSPF3_LL_COUNT, static_cast<uint32_t>(prefixes.size()));
    PutAddress(p, OV_OSPF3_LL_ADDRESS, lsa.GetLinkLocalAddress());
    p.Byte(OV_OSPF3_LL_PRIORITY, static_cast<uint8_t>(lsa.GetRouterPriority()));
    p.Byte(OV_OSPF3_LL_OPTIONS, static_cast<uint8_t>(lsa.GetOptions()));
    PutPrefixEntries(p, OV_OSPF3_LL_PREFIXES, prefixes);
}

void FillIntraAreaPrefix(EFieldWriter& p, const EOSPF3LSABase& base)
{
    const auto& lsa = As<EOSPF3IntraAreaPrefixLSA>(base);
    const auto& prefixes = lsa.GetPrefixes();
    p.Byte(OV_OSPF3_ULSA_SR, LastSidEnabled(prefixes));
    p.BE32(OV_OSPF3_IA_COUNT, static_cast<uint32_t>(prefixes.size()));
    p.BE16(OV_OSPF3_IA_REF_TYPE, lsa.GetReferencedLsType());
    p.BE32(OV_OSPF3_IA_REF_LSID, lsa.GetReferencedLinkStateId());
    p.BE32(OV_OSPF3_IA_REF_ROUTER, lsa.GetReferencedAdvertisingRouter());
    PutPrefixEntries(p, OV_OSPF3_IA_PREFIXES, prefixes);
}

void FillRouterInformation(EFieldWriter& p, const EOSPF3LSABase& base)
{
    const auto& lsa = As<EOSPF3RouterInformationLSA>(base);
    const auto& ranges = lsa.GetRanges();
    p.Byte(OV_OSPF3_ULSA_SR, 1);
    p.BE32(OV_OSPF3_RI_COUNT, static_cast<uint32_t>(ranges.size()));
    p.Byte(OV_OSPF3_RI_BYTE_A, lsa.GetByteA());
    p.Byte(OV_OSPF3_RI_BYTE_B, lsa.GetByteB());
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        p.BE32(OV_OSPF3_RI_RANGES + i * OV_OSPF3_SRGB_ENTRY_LEN, ranges[i].first);
        p.BE32(OV_OSPF3_RI_RANGES + i * OV_OSPF3_SRGB_ENTRY_LEN + 4, ranges[i].second);
    }
}

template <class T, std::size_t Fixed, std::size_t Each = 0, std::size_t (*Count)(const T&) = nullptr>
std::size_t SizeOf(const EOSPF3LSABase& lsa)
{
    if (!Is<T>(lsa)) return 0;
    if constexpr (Count != nullptr) return Fixed + Each * Count(As<T>(lsa));
    return Fixed;
}

std::size_t RouterLinks(const EOSPF3RouterLSA& lsa) { return lsa.GetInterfaceInfos().size(); }
std::size_t AttachedRouters(const EOSPF3NetworkLSA& lsa) { return lsa.GetAttachedRouters().size(); }
std::size_t LinkPrefixes(const EOSPF3LinkLSA& lsa) { return lsa.GetPrefixes().size(); }
std::size_t IntraPrefixes(const EOSPF3IntraAreaPrefixLSA& lsa) { return lsa.GetPrefixes().size(); }
std::size_t RiRanges(const EOSPF3RouterInformationLSA& lsa) { return lsa.GetRanges().size(); }

constexpr UserLsaRow kUserLsaRows[] = {
    {EOSPF3LSABase::kRouter, OV_OSPF3_LSA_ROUTER,
     SizeOf<EOSPF3RouterLSA, OV_OSPF3_ROUTER_LSA_LEN, OV_OSPF3_RL_LINK_LEN, RouterLinks>, FillRouter},
    {EOSPF3LSABase::kNetwork, OV_OSPF3_LSA_NETWORK,
     SizeOf<EOSPF3NetworkLSA, OV_OSPF3_NETWORK_LSA_LEN, 4, AttachedRouters>, FillNetwork},
    {EOSPF3LSABase::kInterAreaPrefix, OV_OSPF3_LSA_INTER_PREFIX,
     SizeOf<EOSPF3InterAreaPrefixLSA, OV_OSPF3_INTER_PREFIX_LSA_LEN>, FillInterAreaPrefix},
    {EOSPF3LSABase::kInterAreaRouter, OV_OSPF3_LSA_INTER_ROUTER,
     SizeOf<EOSPF3InterAreaRouterLSA, OV_OSPF3_INTER_ROUTER_LSA_LEN>, FillInterAreaRouter},
    {EOSPF3LSABase::kASExternal, OV_OSPF3_LSA_AS_EXTERNAL, SizeOf<EOSPF3ASExternalLSA, OV_OSPF3_EXTERNAL_LSA_LEN>,
     FillExternal<EOSPF3ASExternalLSA>},
    {EOSPF3LSABase::kLink, OV_OSPF3_LSA_LINK,
     SizeOf<EOSPF3LinkLSA, OV_OSPF3_LINK_LSA_LEN, OV_OSPF3_PREFIX_ENTRY_LEN, LinkPrefixes>, FillLink},
    {EOSPF3LSABase::kIntraAreaPrefix, OV_OSPF3_LSA_INTRA_PREFIX,
     SizeOf<EOSPF3IntraAreaPrefixLSA, OV_OSPF3_INTRA_PREFIX_LSA_LEN, OV_OSPF3_PREFIX_ENTRY_LEN, IntraPrefixes>,
     FillIntraAreaPrefix},
    {EOSPF3LSABase::kNssa, OV_OSPF3_LSA_NSSA, SizeOf<EOSPF3NssaLSA, OV_OSPF3_EXTERNAL_LSA_LEN>,
     FillExternal<EOSPF3NssaLSA>},
    {EOSPF3LSABase::kRouterInformation, OV_OSPF3_LSA_ROUTER_INFO,
     SizeOf<EOSPF3RouterInformationLSA, OV_OSPF3_ROUTER_INFO_LSA_LEN, OV_OSPF3_SRGB_ENTRY_LEN, RiRanges>,
     FillRouterInformation},
};

const UserLsaRow* FindUserLsaRow(uint32_t lsaType)
{
    for (const UserLsaRow& row : kUserLsaRows) {
        if (row.lsaType == lsaType) return &row;
    }
    return nullptr;
}

}  // namespace

EOSPF3OvOSMessageHandler::EOSPF3OvOSMessageHandler(EOSPF3OvOSSendRecvThread* adapter,
                                                   EmProto_eHal::OvOSSendRecvThread* sender)
    : m_adapter(adapter), m_sender(sender)
{
}

// --- common -------------------------------------------------------------------------

EmProto_ETrace* EOSPF3OvOSMessageHandler::Trace() const
{
    EOSPF3ProtocolHandler* handler = m_adapter != nullptr ? m_adapter->GetProtocolHandler() : nullptr;
    return handler != nullptr ? handler->GetTrace() : nullptr;
}

bool EOSPF3OvOSMessageHandler::Tracing(int level) const
{
    EmProto_ETrace* trace = Trace();
    return trace != nullptr && trace->IsLevelEnabled(level);
}

void EOSPF3OvOSMessageHandler::Say(int level, const std::string& text) const
{
    if (Tracing(level)) Trace()->TraceString(level, text);
}

uint8_t EOSPF3OvOSMessageHandler::Port() const
{
    EOSPF3ProtocolHandler* handler = m_adapter != nullptr ? m_adapter->GetProtocolHandler() : nullptr;
    EPortServices* port = handler != nullptr ? handler->GetPortServices() : nullptr;
    return port != nullptr ? static_cast<uint8_t>(port->GetPortNumber()) : 0;
}

EFrameWriter EOSPF3OvOSMessageHandler::Frame(uint8_t code, uint8_t subCode, std::size_t total)
{
    return EFrameWriter::Message(kApplicationId, Port(), m_sequence++, code, subCode, 0, total,
                                 static_cast<uint16_t>(total - OV_FRAME_HEAD_LEN));
}

int EOSPF3OvOSMessageHandler::Send(EFrameWriter& frame, bool dump)
{
    if (!frame.Ok()) return kSendRefused;
    const Bytes& bytes = frame.Contents();
    if (dump) HexDump("SendOvMsg", bytes.data(), bytes.size(), kDumpLevel);
    if (m_sink) return m_sink(bytes) ? kOk : kSendRefused;
    if (m_sender == nullptr || !m_sender->Send(bytes.data(), static_cast<int>(bytes.size()))) return kSendRefused;
    return kOk;
}

void EOSPF3OvOSMessageHandler::HexDump(const std::string& title, const uint8_t* bytes, std::size_t length,
                                       int level) const
{
    if (length == 0 || bytes == nullptr || !Tracing(level)) return;
    Trace()->TraceString(level, EmProto_DaemonTrace::DumpOnOneLine(title, bytes, length));
}

int EOSPF3OvOSMessageHandler::SendObjectDisable(uint8_t code, uint32_t router, uint32_t object)
{
    EFrameWriter p = Frame(code, kDisable, OV_OSPF3_OBJECT_DISABLE_LEN);
    p.BE32(OV_OSPF3_ROUTER_INDEX, router);
    p.BE32(OV_OSPF3_OBJ_ID, object);
    return Send(p);
}

int EOSPF3OvOSMessageHandler::SendTraceLevel(int level)
{
    if (m_sink) {
        EFrameWriter p = EFrameWriter::Message(OV_APP_CONTROL, Port(), 0, kOV_MSG_GLOBAL_SET_TRACE_LEVEL, 0,
                                               static_cast<uint8_t>(level), OV_FRAME_HEAD_LEN, 0);
        m_sink(p.Contents());
    } else if (m_sender != nullptr) {
        m_sender->SendControl(kOV_MSG_GLOBAL_SET_TRACE_LEVEL, static_cast<uint8_t>(level), Port());
    }
    return kOk;
}

// --- port and router ----------------------------------------------------------------

int EOSPF3OvOSMessageHandler::SendPortParametersMsg(const EOSPF3Server* server)
{
    if (m_adapter == nullptr || m_adapter->GetProtocolHandler() == nullptr || server == nullptr) return kMissing;
    EFrameWriter p = Frame(OV_OSPF3_CODE_PORT, kEnable, OV_OSPF3_PORT_LEN);
    p.Byte(OV_OSPF3_PORT_FLAG_A, server->GetParam3());
    p.Byte(OV_OSPF3_PORT_FLAG_B, server->GetParam3() && server->GetParam4());
    return Send(p);
}

int EOSPF3OvOSMessageHandler::SendRouterMsg(const EOSPF3Router* router, int kind)
{
    if (m_adapter == nullptr || m_adapter->GetProtocolHandler() == nullptr || router == nullptr) return kMissing;
    if (kind == kDisable) {
        EFrameWriter p = Frame(OV_OSPF3_CODE_ROUTER, kDisable, OV_OSPF3_ROUTER_DISABLE_LEN);
        p.BE32(OV_OSPF3_ROUTER_INDEX, router->GetLocalId());
        return Send(p);
    }
    if (kind != kEnable) return kUnknownKind;
    if (router->GetRouterId() == 0 && Tracing(kTraceWarning)) {
        Trace()->TraceString(kTraceWarning, "Router ID set to reserved value (0.0.0.0).");
    }
    const bool sr = router->GetSrEnabled();
    // Only the pairs the count names are the router's, and never more than
    // it holds.
    const std::size_t pairs = std::min<std::size_t>(router->GetSrgbRangeCount(), router->GetSrgbRanges().size());
    EFrameWriter p = Frame(OV_OSPF3_CODE_ROUTER, kEnable,
                           OV_OSPF3_ROUTER_ENABLE_LEN + (sr ? pairs * OV_OSPF3_SRGB_ENTRY_LEN : 0));
    p.BE32(OV_OSPF3_ROUTER_INDEX, router->GetLocalId());
    p.BE32(OV_OSPF3_RTR_ROUTER_ID, router->GetRouterId());
    p.BE32(OV_OSPF3_RTR_PARAM7, router->GetParam7());
    p.BE32(OV_OSPF3_RTR_REFRESH, router->GetLsaRefreshTime());
    p.BE32(OV_OSPF3_RTR_RETRANSMIT, router->GetLsaRetransmitTime());
    p.Byte(OV_OSPF3_RTR_NOT_PARAM5, !router->GetParam5());
    p.Byte(OV_OSPF3_RTR_NOT_PARAM6, !router->GetParam6());
    p.Byte(OV_OSPF3_RTR_NOT_PARAM8, !router->GetParam8());
    p.Byte(OV_OSPF3_RTR_FLAGS, Bits({{router->GetFlagA(), OV_OSPF3_RTR_F_FLAG_A},
                                     {router->GetFlagB(), OV_OSPF3_RTR_F_FLAG_B},
                                     {router->GetParam25(), OV_OSPF3_RTR_F_PARAM25},
                                     {true, OV_OSPF3_RTR_F_ALWAYS}}));
    p.BE16(OV_OSPF3_RTR_PARAM13, router->GetParam13());
    const uint16_t words[] = {router->GetParam15(), router->GetParam16(), router->GetParam17(), router->GetParam18()};
    for (std::size_t i = 0; i < 4; ++i) p.BE16(OV_OSPF3_RTR_PARAM15 + 2 * i, words[i]);
    uint8_t flags = router->GetParam12() ? OV_OSPF3_RTR_F_PARAM12 : 0;
    for (unsigned field = 19; field <= 24; ++field) {
        if (router->GetParamFlag(field)) flags |= static_cast<uint8_t>(1u << (field - 19));
    }
    p.Byte(OV_OSPF3_RTR_PARAM_FLAGS, flags);
    p.Byte(OV_OSPF3_RTR_MODE, static_cast<uint8_t>(std::min<uint32_t>(router->GetParam14(), 3)));
    p.BE32(OV_OSPF3_RTR_SRGB_COUNT, static_cast<uint32_t>(pairs));
    if (sr) {
        p.Byte(OV_OSPF3_RTR_SR_ENABLED, 1);
        p.Byte(OV_OSPF3_RTR_SR_PARAM, router->GetSrParam());
        p.Byte(OV_OSPF3_RTR_SR_ALGORITHM, router->GetPrefixSidAlgorithm());
        p.Byte(OV_OSPF3_RTR_SR_FLAGS, Bits({{router->GetPrefixSidFlagNP(), OV_OSPF3_PFX_F_NP},
                                            {router->GetPrefixSidFlagM(), OV_OSPF3_PFX_F_M},
                                            {router->GetPrefixSidFlagE(), OV_OSPF3_PFX_F_E},
                                            {router->GetPrefixSidFlagV(), OV_OSPF3_PFX_F_V},
                                            {router->GetPrefixSidFlagL(), OV_OSPF3_PFX_F_L}}));
        PutAddress(p, OV_OSPF3_RTR_SR_PREFIX, router->GetSrPrefixAddress());
        p.BE32(OV_OSPF3_RTR_SR_SID, router->GetPrefixSidValue());
        for (std::size_t i = 0; i < pairs; ++i) {
            const EOSPF3LabelRange& range = router->GetSrgbRanges()[i];
            p.BE32(OV_OSPF3_RTR_SRGB + i * OV_OSPF3_SRGB_ENTRY_LEN, range.first);
            p.BE32(OV_OSPF3_RTR_SRGB + i * OV_OSPF3_SRGB_ENTRY_LEN + 4, range.second);
        }
    }
    // ospf6d's router message with its label ranges goes without the dump.
    return Send(p, !sr);
}

int EOSPF3OvOSMessageHandler::SendRouteLearnedMsg(const EOSPF3Router* router,
                                                  const EmProto_eHal::EmProto_EClientID& client, uint8_t subCode)
{
    if (m_adapter == nullptr || m_adapter->GetProtocolHandler() == nullptr || router == nullptr) return kMissing;
    EFrameWriter p = Frame(OV_OSPF3_CODE_ROUTER, subCode, OV_OSPF3_LEARNED_REQUEST_LEN);
    p.BE32(OV_OSPF3_ROUTER_INDEX, router->GetLocalId());
    if (uint8_t* at = p.At(OV_OSPF3_REQ_CLIENT, OV_OSPF3_CLIENT_LEN)) client.Encode(at);
    return Send(p);
}

int EOSPF3OvOSMessageHandler::SendGracefulRestartTriggerMsg(const EOSPF3Router* router,
                                                            const EmProto_eHal::EmProto_EClientID& client,
                                                            bool restart, uint16_t value1, uint16_t value2,
                                                            uint16_t value3)
{
    if (m_adapter == nullptr || m_adapter->GetProtocolHandler() == nullptr || router == nullptr) return kMissing;
    EFrameWriter p = Frame(OV_OSPF3_CODE_ROUTER, OV_OSPF3_SUB_GR_TRIGGER, OV_OSPF3_GR_TRIGGER_LEN);
    p.BE32(OV_OSPF3_ROUTER_INDEX, router->GetLocalId());
    if (uint8_t* at = p.At(OV_OSPF3_REQ_CLIENT, OV_OSPF3_CLIENT_LEN)) client.Encode(at);
    p.Byte(OV_OSPF3_GR_FLAG, restart);
    if (restart) {
        p.BE16(OV_OSPF3_GR_VALUE1, value1);
        p.BE16(OV_OSPF3_GR_VALUE2, value2);
        p.BE16(OV_OSPF3_GR_VALUE3, value3);
    }
    return Send(p);
}

// --- the objects below a router --------------------------------------------------------

int EOSPF3OvOSMessageHandler::SendInterfaceMsg(const EOSPF3Interface* iface, int kind)
{
    if (m_adapter == nullptr || m_adapter->GetProtocolHandler() == nullptr || iface == nullptr) return kMissing;
    const EOSPF3Router* router = iface->GetParent();
    if (router == nullptr) return kMissing;
    if (kind == kDisable) return SendObjectDisable(OV_OSPF3_CODE_IFACE, router->GetLocalId(), iface->GetLocalId());
    if (kind != kEnable) return kUnknownKind;
    const EOSPF3Server* server = router->GetServer();
    EFrameWriter p = Frame(OV_OSPF3_CODE_IFACE, kEnable, OV_OSPF3_IFACE_ENABLE_LEN);
    p.BE32(OV_OSPF3_ROUTER_INDEX, router->GetLocalId());
    p.BE32(OV_OSPF3_IFE_ID, iface->GetLocalId());
    p.BE32(OV_OSPF3_IFE_PORT_IF, iface->GetInterfaceId());
    p.BE16(OV_OSPF3_IFE_HELLO, iface->GetHelloInterval());
    p.BE16(OV_OSPF3_IFE_DEAD, iface->GetDeadInterval());
    p.BE32(OV_OSPF3_IFE_AREA, iface->GetAreaId());
    p.Byte(OV_OSPF3_IFE_OPTIONS, static_cast<uint8_t>(iface->GetOptions()));
    p.Byte(OV_OSPF3_IFE_INSTANCE, static_cast<uint8_t>(iface->GetInstanceId()));
    p.Byte(OV_OSPF3_IFE_TYPE, static_cast<uint8_t>(iface->GetInterfaceType()));
    p.Byte(OV_OSPF3_IFE_FLAG_B, iface->GetInterfaceFlagB());
    p.Byte(OV_OSPF3_IFE_FLAG_A, iface->GetInterfaceFlagA());
    p.Text(OV_OSPF3_IFE_NAME, iface->GetInterfaceName(), OV_OSPF3_IFE_NAME_LEN);
    PutPortOrder<uint32_t>(p, OV_OSPF3_IFE_METRIC, iface->GetLinkMetric());
    p.Byte(OV_OSPF3_IFE_HELLO_MULT, iface->GetHelloMultiplier());
    p.Byte(OV_OSPF3_IFE_DEAD_MINIMAL, iface->GetDeadIntervalMinimal());
    if (server != nullptr && server->GetParam3()) p.Byte(OV_OSPF3_IFE_OPTIONAL, iface->GetOptionalByte());
    p.Byte(OV_OSPF3_IFE_AUX_FLAG, iface->GetAuxFlag());
    p.Byte(OV_OSPF3_IFE_AUX_BYTE, iface->GetAuxByte());
    PutPortOrder<uint16_t>(p, OV_OSPF3_IFE_AUX_WORD, iface->GetAuxWord());
    p.Text(OV_OSPF3_IFE_LABEL, iface->GetName(), OV_OSPF3_IFE_LABEL_LEN);
    if (iface->GetAdjSidEnabled()) {
        p.BE32(OV_OSPF3_IFE_ADJ_SID, iface->GetAdjSidValue());
        p.BE32(OV_OSPF3_IFE_ADJ_WEIGHT, iface->GetAdjSidWeight());
        p.Byte(OV_OSPF3_IFE_ADJ_ENABLED, 1);
        p.Byte(OV_OSPF3_IFE_ADJ_FLAGS, Bits({{iface->GetAdjSidBFlag(), OV_OSPF3_ADJ_F_B},
                                             {iface->GetAdjSidVFlag(), OV_OSPF3_ADJ_F_V},
                                             {iface->GetAdjSidLFlag(), OV_OSPF3_ADJ_F_L},
                                             {iface->GetAdjSidGFlag(), OV_OSPF3_ADJ_F_G},
                                             {iface->GetAdjSidPFlag(), OV_OSPF3_ADJ_F_P}}));
    }
    return Send(p);
}

int EOSPF3OvOSMessageHandler::SendRouteRangeMsg(const EOSPF3RouteRange* range, int kind)
{
    if (m_adapter == nullptr || m_adapter->GetProtocolHandler() == nullptr || range == nullptr) return kMissing;
    const EOSPF3Router* router = range->GetRouter();
    if (router == nullptr) return kMissing;
    if (kind == kDisable) {
        return SendObjectDisable(OV_OSPF3_CODE_ROUTE_RANGE, router->GetLocalId(), range->GetLocalId());
    }
    if (kind != kEnable) return kUnknownKind;
    const uint8_t origin = RouteOrigin(range->GetRangeType());
    EFrameWriter p = Frame(OV_OSPF3_CODE_ROUTE_RANGE, kEnable, OV_OSPF3_ROUTE_RANGE_LEN);
    p.BE32(OV_OSPF3_ROUTER_INDEX, router->GetLocalId());
    p.BE32(OV_OSPF3_RR_ID, range->GetLocalId());
    PutAddress(p, OV_OSPF3_RR_ADDRESS, range->GetAddress());
    p.Byte(OV_OSPF3_RR_ORIGIN, origin);
    p.Byte(OV_OSPF3_RR_ADDRESS_TYPE, RouteAddressType(range->GetAddress()));
    p.Byte(OV_OSPF3_RR_PREFIX_LEN, static_cast<uint8_t>(range->GetMaskStart()));
    p.BE32(OV_OSPF3_RR_STEP, range->GetStep());
    p.BE32(OV_OSPF3_RR_COUNT, range->GetCount());
    p.BE32(OV_OSPF3_RR_METRIC, range->GetMetric());
    if (origin == OV_OSPF3_ORIGIN_FORWARDED) {
        p.Byte(OV_OSPF3_RR_FWD_BYTE, range->GetForwardingAddressByte());
        PutAddress(p, OV_OSPF3_RR_FWD_ADDRESS, range->GetForwardingAddress());
    }
    if (router->GetSrEnabled() && range->GetPrefixSidEnabled()) {
        p.Byte(OV_OSPF3_RR_SID_ENABLED, 1);
        p.Byte(OV_OSPF3_RR_SID_FLAGS, Bits({{range->GetPrefixSidFlagNP(), OV_OSPF3_PFX_F_NP},
                                            {range->GetPrefixSidFlagM(), OV_OSPF3_PFX_F_M},
                                            {range->GetPrefixSidFlagE(), OV_OSPF3_PFX_F_E},
                                            {range->GetPrefixSidFlagV(), OV_OSPF3_PFX_F_V},
                                            {range->GetPrefixSidFlagL(), OV_OSPF3_PFX_F_L}}));
        p.Byte(OV_OSPF3_RR_SID_ALGORITHM, range->GetPrefixSidAlgorithm());
        p.BE32(OV_OSPF3_RR_SID, range->GetPrefixSidValue());
    }
    return Send(p);
}

int EOSPF3OvOSMessageHandler::SendNetworkRangeMsg(const EOSPF3NetworkRange* range, int kind)
{
    if (m_adapter == nullptr || m_adapter->GetProtocolHandler() == nullptr || range == nullptr) return kMissing;
    const EOSPF3Router* router = range->GetParent();
    if (router == nullptr) return kMissing;
    if (kind == kDisable) {
        return SendObjectDisable(OV_OSPF3_CODE_NETWORK_RANGE, router->GetLocalId(), range->GetLocalId());
    }
    if (kind != kEnable) return kUnknownKind;
    const EOSPF3IPv6Prefix& prefix = range->GetPrefix();
    if (!prefix.GetAddress().IsIPv6()) return kNotIPv6;
    EFrameWriter p = Frame(OV_OSPF3_CODE_NETWORK_RANGE, kEnable, OV_OSPF3_NETWORK_RANGE_LEN);
    p.BE32(OV_OSPF3_ROUTER_INDEX, router->GetLocalId());
    p.BE32(OV_OSPF3_NR_ID, range->GetLocalId());
    p.BE32(OV_OSPF3_NR_FIRST_ROUTER, range->GetFirstRouterId());
    p.BE32(OV_OSPF3_NR_ROUTER_STEP, range->GetRouterIdStep());
    p.BE32(OV_OSPF3_NR_PARAM_A, range->GetRangeParameterA());
    p.BE16(OV_OSPF3_NR_ROWS, static_cast<uint16_t>(range->GetRows()));
    p.BE16(OV_OSPF3_NR_COLUMNS, static_cast<uint16_t>(range->GetColumns()));
    p.BE16(OV_OSPF3_NR_ENTRY_ROW, static_cast<uint16_t>(range->GetEntryRow()));
    p.BE16(OV_OSPF3_NR_ENTRY_COLUMN, static_cast<uint16_t>(range->GetEntryColumn()));
    PutAddress(p, OV_OSPF3_NR_PREFIX, prefix.GetAddress());
    p.BE32(OV_OSPF3_NR_PREFIX_COUNT, prefix.GetCount());
    p.Byte(OV_OSPF3_NR_RANGE_BYTE, range->GetRangeByte());
    p.Byte(OV_OSPF3_NR_PREFIX_LEN, prefix.GetPrefixLength());
    p.Byte(OV_OSPF3_NR_LINK_TYPE, NetworkLinkType(range->GetLinkType()));
    p.Byte(OV_OSPF3_NR_ADDRESS_LEN, range->GetRangeAddressLength());
    PutAddress(p, OV_OSPF3_NR_ADDRESS, range->GetRangeAddress());
    p.BE32(OV_OSPF3_NR_PARAM_B, range->GetRangeParameterB());
    return Send(p);
}

int EOSPF3OvOSMessageHandler::SendUserLSAGroupMsg(const EOSPF3UserLSAGroup* group, int kind)
{
    if (m_adapter == nullptr || m_adapter->GetProtocolHandler() == nullptr || group == nullptr) return kMissing;
    const EOSPF3Router* router = group->GetParent();
    if (router == nullptr) return kMissing;
    if (kind == kDisable) return SendObjectDisable(OV_OSPF3_CODE_LSA_GROUP, router->GetLocalId(), group->GetLocalId());
    if (kind != kEnable) return kUnknownKind;
    EFrameWriter p = Frame(OV_OSPF3_CODE_LSA_GROUP, kEnable, OV_OSPF3_LSA_GROUP_ENABLE_LEN);
    p.BE32(OV_OSPF3_ROUTER_INDEX, router->GetLocalId());
    p.BE32(OV_OSPF3_GRP_ID, group->GetLocalId());
    p.BE32(OV_OSPF3_GRP_AREA, group->GetAreaId());
    p.BE32(OV_OSPF3_GRP_COUNT, static_cast<uint32_t>(group->GetUserLSAs().Size()));
    return Send(p);
}

// --- user LSAs -------------------------------------------------------------------------

int EOSPF3OvOSMessageHandler::SendUserLSAMsg(const EOSPF3UserLSA* lsa, int kind)
{
    if (m_adapter == nullptr || m_adapter->GetProtocolHandler() == nullptr || lsa == nullptr) return kMissing;
    const EOSPF3UserLSAGroup* group = lsa->GetParent();
    const EOSPF3Router* router = group != nullptr ? group->GetParent() : nullptr;
    if (router == nullptr) return kMissing;
    const EOSPF3LSABase& object = lsa->GetLSA();
    const UserLsaRow* row = FindUserLsaRow(object.GetType());
    EOvOSPF6UserlsaHdr header;
    header.routerIndex = router->GetLocalId();
    header.groupId = group->GetLocalId();
    header.lsaId = lsa->GetLocalId();
    header.typeCode = row != nullptr ? row->code : static_cast<uint8_t>(OV_OSPF3_LSA_NONE);
    if (kind == kDisable) {
        EFrameWriter p = Frame(OV_OSPF3_CODE_USER_LSA, kDisable, OV_OSPF3_USER_LSA_DISABLE_LEN);
        p.BE32(OV_OSPF3_ROUTER_INDEX, header.routerIndex);
        p.BE32(OV_OSPF3_ULSA_GROUP, header.groupId);
        p.BE32(OV_OSPF3_ULSA_ID, header.lsaId);
        p.Byte(OV_OSPF3_ULSA_TYPE, header.typeCode);
        return Send(p);
    }
    if (kind != kEnable) return kUnknownKind;
    if (row == nullptr) return kUnknownLsaType;
    return SendUserLSABody(*lsa, header);
}

int EOSPF3OvOSMessageHandler::SendASExternalLSAEnable(const EOSPF3UserLSA* lsa, const EOvOSPF6UserlsaHdr* header)
{
    if (m_adapter == nullptr || m_adapter->GetProtocolHandler() == nullptr || lsa == nullptr || header == nullptr) {
        return kMissing;
    }
    const uint32_t type = lsa->GetLSA().GetType();
    if (type != EOSPF3LSABase::kASExternal && type != EOSPF3LSABase::kNssa) return kMissing;
    return SendUserLSABody(*lsa, *header);
}

int EOSPF3OvOSMessageHandler::SendUserLSABody(const EOSPF3UserLSA& lsa, const EOvOSPF6UserlsaHdr& header)
{
    const EOSPF3LSABase& object = lsa.GetLSA();
    const UserLsaRow* row = FindUserLsaRow(object.GetType());
    const std::size_t total = row != nullptr ? row->size(object) : 0;
    // An LSA whose class is not its type's has no body of that type.
    if (total == 0) return kMissing;
    EFrameWriter p = Frame(OV_OSPF3_CODE_USER_LSA, kEnable, total);
    p.BE32(OV_OSPF3_ROUTER_INDEX, header.routerIndex);
    p.BE32(OV_OSPF3_ULSA_GROUP, header.groupId);
    p.BE32(OV_OSPF3_ULSA_ID, header.lsaId);
    p.Byte(OV_OSPF3_ULSA_TYPE, header.typeCode);
    p.BE32(OV_OSPF3_ULSA_ADV_ROUTER, object.GetAdvertisingRouterId());
    p.BE32(OV_OSPF3_ULSA_LSID, object.GetLinkStateId());
    p.BE32(OV_OSPF3_ULSA_PARAMETER, object.GetLsaParameter());
    p.BE32(OV_OSPF3_ULSA_COUNT, object.GetLsaCount());
    row->fill(p, object);
    return Send(p);
}

// --- component id lists ----------------------------------------------------------------

unsigned EOSPF3OvOSMessageHandler::EncodeComponentIds(EmProto_EBlob& blob, unsigned offset,
                                                      const std::vector<uint32_t>& ids)
{
    unsigned at = offset;
    auto put = [&](uint32_t word) {
        if (at > blob.GetSize() || blob.GetSize() - at < 4) return false;
        EmProto_Wire::Store32(blob.GetData() + at, word);
        at += 4;
        return true;
    };
    if (!put(static_cast<uint32_t>(ids.size()))) return 0;
    for (uint32_t id : ids) {
        if (!put(id)) break;
    }
    return at - offset;
}

unsigned EOSPF3OvOSMessageHandler::DecodeComponentIds(const uint8_t* bytes, std::size_t length,
                                                      std::vector<uint32_t>& ids)
{
    EmProto_Wire::EWireReader in(bytes, length);
    uint32_t count = 0;
    if (!in.U32(count) || count > in.Left() / 4) return 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t id = 0;
        in.U32(id);
        ids.push_back(id);
    }
    return 4 * (count + 1);
}

// --- what ospf6d sends -----------------------------------------------------------------

const char* EOSPF3OvOSMessageHandler::ReplyText(uint8_t code, uint8_t returnCode, uint8_t& reported)
{
    reported = returnCode;
    if (returnCode < std::size(kGenericTexts)) return kGenericTexts[returnCode];
    const ReplyRow* row = FindReplyRow(code);
    if (row != nullptr && returnCode >= OV_OSPF3_RC_OWN_FIRST &&
        static_cast<std::size_t>(returnCode - OV_OSPF3_RC_OWN_FIRST) < row->own.size()) {
        return row->own[returnCode - OV_OSPF3_RC_OWN_FIRST];
    }
    reported = OV_OSPF3_RC_UNCLASSIFIED;
    return kGenericTexts[OV_OSPF3_RC_UNCLASSIFIED];
}

int EOSPF3OvOSMessageHandler::HandleOvMsg(const uint8_t* frame, std::size_t length, std::size_t offset)
{
    if (frame == nullptr || offset > length || length - offset < OV_MSG_HDR_LEN) return kMissing;
    const std::size_t start = offset - std::min<std::size_t>(offset, OV_FRAME_HDR_LEN);
    HexDump("HandleOvMsg", frame + start, std::min<std::size_t>(OV_FRAME_HEAD_LEN, length - start), kDumpLevel);
    EmProto_Wire::EWireReader header(frame + offset, OV_MSG_HDR_LEN);
    uint16_t sequence = 0, stated = 0;
    uint8_t code = 0, subCode = 0, returnCode = 0, option = 0;
    header.U16(sequence);
    header.U8(code);
    header.U8(subCode);
    header.U8(returnCode);
    header.U8(option);
    header.U16(stated);
    // The payload is what the header states within what arrived: a reply
    // that states more than the frame holds is read no further than it.
    const std::size_t available = length - (offset + OV_MSG_HDR_LEN);
    const std::size_t payloadLength = std::min<std::size_t>(stated, available);
    const uint8_t* payload = frame + offset + OV_MSG_HDR_LEN;
    switch (code) {
    case OV_OSPF3_CODE_ROUTER:
    case OV_OSPF3_CODE_IFACE:
    case OV_OSPF3_CODE_ROUTE_RANGE:
    case OV_OSPF3_CODE_LSA_GROUP:
    case OV_OSPF3_CODE_USER_LSA:
    case OV_OSPF3_CODE_NETWORK_RANGE:
    case OV_OSPF3_CODE_PORT: return HandleReply(code, subCode, returnCode, payload, payloadLength);
    case OV_OSPF3_CODE_TRACE: return HandleTrace(subCode, option, payload, payloadLength);
    default: {
        const std::string text = "Received Msg Code : " + std::to_string(code);
        Say(kReplyLevel, "Handle Unknown Msg Returned (" + std::to_string(returnCode) + ") :" + text + "\n");
        return kNotOurs;
    }
    }
}

int EOSPF3OvOSMessageHandler::HandleReply(uint8_t code, uint8_t subCode, uint8_t returnCode, const uint8_t* payload,
                                          std::size_t length)
{
    const ReplyRow* row = FindReplyRow(code);
    if (row == nullptr) return kNotOurs;
    if (returnCode == OV_OSPF3_RC_OK) {
        if (code == OV_OSPF3_CODE_ROUTER && subCode == OV_OSPF3_SUB_LEARNED_REPLY && m_adapter != nullptr) {
            m_adapter->LearnedRoutes(payload, length);
        }
        return kOk;
    }
    uint8_t reported = returnCode;
    // Port parameters know the generic codes only.
    const char* text = code == OV_OSPF3_CODE_PORT && returnCode > OV_OSPF3_RC_UNCLASSIFIED
                           ? (reported = OV_OSPF3_RC_UNCLASSIFIED, kGenericTexts[OV_OSPF3_RC_UNCLASSIFIED])
                           : ReplyText(code, returnCode, reported);
    const char* title = subCode == kEnable ? row->enableTitle : row->disableTitle;
    Say(kReplyLevel, std::string(title) + " Returned (" + std::to_string(reported) + ") :" + text + "\n");
    return kDaemonError;
}

int EOSPF3OvOSMessageHandler::HandleTrace(uint8_t subCode, uint8_t option, const uint8_t* payload, std::size_t length)
{
    const int level = std::min<int>(option, OV_OSPF3_TRACE_LEVEL_MAX);
    if (!Tracing(level)) return kMissing;
    switch (subCode) {
    case OV_OSPF3_TRACE_TEXT:
        Trace()->TraceString(level, EmProto_DaemonTrace::DaemonText(payload, length, length) + "\n");
        return kOk;
    case OV_OSPF3_TRACE_BINARY: HexDump("Binary TraceMsg Recv'd", payload, length, level); return kOk;
    default: return kDaemonError;
    }
}
