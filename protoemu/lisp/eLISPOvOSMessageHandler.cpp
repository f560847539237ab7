#include "eLISPOvOSMessageHandler.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "eBlob.h"
#include "eClientID.h"
#include "eClientReply.h"
#include "eComponentId.h"
#include "eDaemonResultTexts.h"
#include "eFrameWriter.h"
#include "eIPv4AddressItem.h"
#include "eIPv6AddressItem.h"
#include "eInterfaceItem.h"
#include "eLISPAddressRange.h"
#include "eLISPLearnedParams.h"
#include "eLISPRouter.h"
#include "eOutgoingMessage.h"
#include "eOvOSSendRecvThread.h"
#include "eProtocolHandler.h"
#include "eTrace.h"

namespace LISP {

namespace {

using EmProto_eHal::EFieldWriter;
using EmProto_eHal::EFrameWriter;

constexpr const char* kEnableAck = "LISPMsg Enable Recv'd";
constexpr const char* kDisableAck = "LISPMsg Disable Recv'd";
constexpr const char* kLearnedRequestTitle = "SendLISPRemoteLearnedRequestMsg";
constexpr uint8_t kMaxTraceLevel = 8;
// Return codes up to this one are the daemon's framing errors: their echo
// is dumped with the report.
constexpr uint8_t kFramingReturnCodes = 6;

// The daemon's key fields hold OV_LISP_KEY_LEN bytes; a longer key is
// refused rather than cut, which would sign with another key than the one
// configured.
bool KeyFits(const std::string& key) { return key.size() <= OV_LISP_KEY_LEN; }

// An address in its 16-byte field: 4 or 16 bytes as the address has them.
void PutAddress(EFieldWriter& p, std::size_t at, const EmProto_EIPAddress& address)
{
    p.Put(at, address.GetAddressBytes(), address.GetLength());
}

// The learned-information replies and the subtype each goes to its client
// under.
struct LearnedReplyRow {
    uint8_t code;
    uint8_t subCode;
    uint32_t subType;
};
constexpr LearnedReplyRow kLearnedReplies[] = {
    {OV_LISP_MSG_ROUTER, OV_LISP_SUB_EID_RLOC_MAP_LEARNED, LISPOvOSMessageHandler::kSubTypeRemoteEID},
    {OV_LISP_MSG_ROUTER, OV_LISP_SUB_MS_LEARNED, LISPOvOSMessageHandler::kSubTypeMapServer},
    {OV_LISP_MSG_TABLE, OV_LISP_SUB_EID_RLOC_MAP_LEARNED, LISPOvOSMessageHandler::kSubTypeEIDRlocMap},
};

const LearnedReplyRow* LearnedReplyOf(uint8_t code, uint8_t subCode)
{
    for (const LearnedReplyRow& row : kLearnedReplies) {
        if (row.code == code && row.subCode == subCode) return &row;
    }
    return nullptr;
}

}  // namespace

// ---- texts ----

const char* ResultText(int result)
{
    static const EmProto_DaemonKit::DaemonResultTexts kTexts(
        "LISP", {"Unknown PH<->Daemon ITU Type", "Unknown Interface Rloc-Address Item Index Received in PH"});
    return kTexts.Text(result);
}

const char* ReturnCodeText(uint8_t returnCode)
{
    struct Text {
        uint8_t code;
        const char* text;
    };
    static constexpr Text kTexts[] = {
        {1, "Unknown PH<->LOCSEPD Msg Code"},
        {2, "Unknown PH<->LOCSEPD Msg Subcode"},
        {3, "PH<->LOCSEPD Ov Msg Len Too Short"},
        {4, "PH<->LOCSEPD Msg Len Too Short"},
        {5, "PH<->LOCSEPD Unclassified Error"},
        {6, ""},
        {16, "LISPMsg Router Index Exists"},
        {17, ""},
    };
    for (const Text& t : kTexts) {
        if (t.code == returnCode) return t.text;
    }
    return "PH<->LOCSEPD Unclassified Error";
}

const char* TraceReturnCodeText(uint8_t returnCode)
{
    return returnCode == 1 ? "Unclassified Error in LOCSEPD" : "Unknown Trace Return Code";
}

void ReportLine(EmProto_ETrace* trace, const std::string& label, int code, const std::string& text, int level)
{
    if (trace == nullptr || !trace->IsLevelEnabled(level)) return;
    trace->TraceString(level, label + " Returned " + std::to_string(code) + " (" + text + ")\n");
}

ELISPHandlerLink::~ELISPHandlerLink() = default;

void PackLearnedInfoReply(EmProto_eHal::EmProto_EOutgoingMessage& out, const EmProto_eHal::EProtocolName& protocol,
                          const EmProto_eHal::EmProto_EClientID& client, const EmProto_EBlob& bytes, uint32_t subType)
{
    EmProto_eHal::PackClientReply(out, LISPOvOSMessageHandler::kLearnedInfoType, subType, protocol, client, bytes);
}

bool SplitLearnedInfoReply(const uint8_t* payload, std::size_t length, EmProto_eHal::EmProto_EClientID& client,
                           EmProto_EBlob& rest)
{
    if (payload == nullptr || length < OV_LISP_LI_CLIENT_LEN) return false;
    if (client.Decode(payload, static_cast<unsigned>(length), OV_LISP_LI_CLIENT) == 0) return false;
    rest.Assign(payload + OV_LISP_LI_CLIENT_LEN, static_cast<unsigned>(length - OV_LISP_LI_CLIENT_LEN));
    return true;
}

// ---- the message kinds ----

const std::vector<LISPMessageRow>& LISPMessageRows()
{
    static const std::vector<LISPMessageRow> kRows = {
        {OV_LISP_MSG_ROUTER, "router", OV_LISP_RTR_ENABLE_LEN, OV_LISP_RTR_ENABLE_STATED, OV_LISP_RTR_DISABLE_LEN,
         OV_LISP_RTR_DISABLE_STATED, "SendRouterEnable", "SendRouterDisable", "HandleLISPRouterMsgCodeEnable",
         "HandleRouterMsgCodeDisable", "HandleUnknownRouterMsg", 0},
        {OV_LISP_MSG_INTERFACE, "interface", OV_LISP_IF_ENABLE_LEN, OV_LISP_IF_ENABLE_STATED, OV_LISP_IF_DISABLE_LEN,
         OV_LISP_IF_DISABLE_STATED, "SendInterfaceEnable", "SendInterfaceDisable", "HandleInterfaceMsgCodeEnable",
         "HandleInterfaceMsgCodeDisable", "HandleUnknownInterfaceMsg", 0},
        {OV_LISP_MSG_TABLE, "EID table", OV_LISP_TBL_ENABLE_LEN, OV_LISP_TBL_ENABLE_STATED, OV_LISP_TBL_DISABLE_LEN,
         OV_LISP_TBL_DISABLE_STATED, "SendEIDTableMsg", "SendEIDTableMsg", "HandleLISPTableMsgCodeEnable",
         "HandleLISPTableMsgCodeDisable", "HandleUnknownLISPTableMsg", OV_LISP_TBL_KEY},
        {OV_LISP_MSG_MS_MR, "map-server/map-resolver address", OV_LISP_MSMR_ENABLE_LEN, OV_LISP_MSMR_ENABLE_STATED,
         OV_LISP_MSMR_DISABLE_LEN, OV_LISP_MSMR_DISABLE_STATED, "SendEIDTableMsg", "SendEIDTableMsg",
         "HandleLISPMSMREntityMsgCodeEnable", "HandleLISPMSMREntityMsgCodeDisable", "HandleUnknownLISPMSMREntityMsg",
         OV_LISP_MSMR_KEY},
        {OV_LISP_MSG_REMOTE_EID_RANGE, "remote EID range", OV_LISP_RMT_ENABLE_LEN, OV_LISP_RMT_ENABLE_STATED,
         OV_LISP_RMT_DISABLE_LEN, OV_LISP_RMT_DISABLE_STATED, "SendEIDTableMsg", "SendEIDTableMsg",
         "HandleLISPRemoteEIDRangeMsgCodeEnable", "HandleLISPRemoteEIDRangeMsgCodeDisable",
         "HandleUnknownLISPRemoteEIDRangeMsg", 0},
        {OV_LISP_MSG_LOCAL_EID_RANGE, "local EID range", OV_LISP_LCL_ENABLE_LEN, OV_LISP_LCL_ENABLE_STATED,
         OV_LISP_LCL_DISABLE_LEN, OV_LISP_LCL_DISABLE_STATED, "SendEIDTableMsg", "SendEIDTableMsg",
         "HandleLISPLocalEIDRangeMsgCodeEnable", "HandleLISPLocalEIDRangeMsgCodeDisable",
         "HandleUnknownLISPLocalEIDRangeMsg", 0},
        {OV_LISP_MSG_LOCATOR, "locator", OV_LISP_LOC_ENABLE_LEN, OV_LISP_LOC_ENABLE_STATED, OV_LISP_LOC_DISABLE_LEN,
         OV_LISP_LOC_DISABLE_STATED, "SendEIDLocatorMsg", "SendEIDTableMsg", "HandleLISPLocalLocatorMsgCodeEnable",
         "HandleLISPLocalLocatorMsgCodeDisable", "HandleUnknownLISPLocalLocatorMsg", 0},
        {OV_LISP_MSG_MS_RECORD, "accept prefix", OV_LISP_MSR_ENABLE_LEN, OV_LISP_MSR_ENABLE_STATED,
         OV_LISP_MSR_DISABLE_LEN, OV_LISP_MSR_DISABLE_STATED, "SendEIDTableMsg", "SendEIDTableMsg",
         "HandleLISPMSRecordMsgEnable", "HandleLISPMSRecordMsgDisable", "HandleUnknownLISPMSRecorMsg", OV_LISP_MSR_KEY},
        // Sent with the port-burst sub-code; the daemon answers nothing to a
        // well-formed one, and an echo of another sub-code is unknown.
        {OV_LISP_MSG_PORT_PARAMS, "port parameters", OV_LISP_PORT_LEN, OV_LISP_PORT_STATED, 0, 0,
         "SendPortParametersMsg", nullptr, "HandleLISPPortParamsMsgEnable", nullptr, "HandleUnknownLISPPortParamsMsg",
         0},
        {OV_LISP_MSG_SITE_EID_RANGE, "site EID range", OV_LISP_SITE_ENABLE_LEN, OV_LISP_SITE_ENABLE_STATED,
         OV_LISP_SITE_DISABLE_LEN, OV_LISP_SITE_DISABLE_STATED, "SendLISPSiteEIDRangeEnable",
         "SendLISPSiteEIDRangeDisable", nullptr, nullptr, nullptr, 0},
    };
    return kRows;
}

const LISPMessageRow* LISPMessageRowOf(uint8_t code)
{
    for (const LISPMessageRow& row : LISPMessageRows()) {
        if (row.code == code) return &row;
    }
    return nullptr;
}

// ---- the codec ----

// A received message: its header in host order and the payload bytes the
// frame holds.
struct LISPOvOSMessageHandler::Echo {
    ov_msg_hdr header{};
    const uint8_t* head = nullptr;  // the message header in the frame
    const uint8_t* payload = nullptr;
    std::size_t present = 0;
};

LISPOvOSMessageHandler::LISPOvOSMessageHandler(EmProto_eHal::OvOSSendRecvThread* adapter,
                                               EmProto_eHal::OvOSSendRecvThread* link)
    : m_adapter(adapter), m_link(link)
{
}

LISPOvOSMessageHandler::LISPOvOSMessageHandler(OfHandler, EProtocolHandler* handler,
                                               EmProto_eHal::OvOSSendRecvThread* link)
    : m_handler(handler), m_link(link)
{
}

LISPOvOSMessageHandler::~LISPOvOSMessageHandler() = default;

EProtocolHandler* LISPOvOSMessageHandler::Handler() const
{
    return m_adapter != nullptr ? m_adapter->GetHandler() : m_handler;
}

ELISPServerAccess* LISPOvOSMessageHandler::Server() const
{
    auto* link = dynamic_cast<ELISPHandlerLink*>(Handler());
    return link != nullptr ? link->GetLISPServer() : nullptr;
}

EmProto_ETrace* LISPOvOSMessageHandler::Trace() const
{
    EProtocolHandler* handler = Handler();
    return handler != nullptr ? handler->GetTrace() : nullptr;
}

uint8_t LISPOvOSMessageHandler::PortNumber() const
{
    EProtocolHandler* handler = Handler();
    EPortServices* port = handler != nullptr ? handler->GetPortServices() : nullptr;
    return port != nullptr ? static_cast<uint8_t>(port->GetPortNumber()) : 0;
}

int LISPOvOSMessageHandler::Begin(const EmProto_eHal::ConfigComponent& object, int flag, int depth,
                                  Ancestors& out) const
{
    if (m_adapter == nullptr && m_handler == nullptr) return kNullPointer;
    if (flag != OV_LISP_SUB_ENABLE && flag != OV_LISP_SUB_DISABLE) return kUnknownMsgSubCode;
    out = Ancestors();
    out.id = object.GetLocalId();
    if (depth == kNoAncestor) return kSuccess;
    out.server = Server();
    if (out.server == nullptr) return kAncestorNotEnabled;
    EmProto_EComponentId path;
    object.GetIDPath(path);
    const std::vector<uint32_t> ids = path.GetIds();
    constexpr int kPrefix = ELISPServerAccess::kMatchPrefix;
    out.router = out.server->FindRouter(ids, kPrefix);
    if (depth >= kTableAncestor && out.router != nullptr) out.table = out.server->FindEIDTable(ids, kPrefix);
    if (depth >= kRangeAncestor && out.table != nullptr) out.range = out.server->FindEIDRangeLocal(ids, kPrefix);
    const bool found = depth == kRangeAncestor ? out.range != nullptr
                       : depth == kTableAncestor ? out.table != nullptr
                                                 : out.router != nullptr;
    return found ? kSuccess : kAncestorNotEnabled;
}

EmProto_eHal::EFrameWriter LISPOvOSMessageHandler::Frame(const LISPMessageRow& row, int flag, uint16_t sequence,
                                                         const Ancestors& object) const
{
    std::vector<uint32_t> indices;
    for (const EmProto_eHal::ConfigComponent* ancestor :
         {static_cast<const EmProto_eHal::ConfigComponent*>(object.router),
          static_cast<const EmProto_eHal::ConfigComponent*>(object.table),
          static_cast<const EmProto_eHal::ConfigComponent*>(object.range)}) {
        if (ancestor != nullptr) indices.push_back(ancestor->GetLocalId());
    }
    indices.push_back(object.id);
    const bool enable = flag == OV_LISP_SUB_ENABLE;
    const std::size_t length = enable ? row.enableLength : row.disableLength;
    EFrameWriter p =
        EFrameWriter::Message(kApplicationId, PortNumber(), sequence, row.code, static_cast<uint8_t>(flag), 0,
                              OV_FRAME_HEAD_LEN + length, enable ? row.enableStated : row.disableStated);
    std::size_t at = 0;
    for (uint32_t index : indices) {
        p.BE32(at, index);
        at += 4;
    }
    return p;
}

int LISPOvOSMessageHandler::Finish(EmProto_eHal::EFrameWriter& frame, const LISPMessageRow& row, int flag)
{
    if (!frame.Ok()) return kInvalidParameter;
    const bool enable = flag == OV_LISP_SUB_ENABLE;
    const Bytes bytes = frame.Take();
    const int result = Send(bytes);
    DumpMsg(enable ? row.enableTitle : row.disableTitle, bytes.data(), bytes.size(), kDumpLevel,
            enable && row.keyAt != 0 ? OV_MSG_OFF_PAYLOAD + row.keyAt : 0);
    return result;
}

int LISPOvOSMessageHandler::Send(const Bytes& frame)
{
    if (m_sink) return m_sink(frame) ? kSuccess : kCommunicationFailure;
    if (m_link == nullptr || !m_link->Send(frame.data(), static_cast<int>(frame.size()))) return kCommunicationFailure;
    return kSuccess;
}

void LISPOvOSMessageHandler::Report(const char* label, int result, int level)
{
    ReportLine(Trace(), label, result, ResultText(result), level);
}

void LISPOvOSMessageHandler::DumpMsg(const std::string& title, const uint8_t* bytes, std::size_t length, int level,
                                     std::size_t keyAt)
{
    EmProto_ETrace* trace = Trace();
    if (trace == nullptr || !trace->IsLevelEnabled(level)) return;
    if (bytes == nullptr || length == 0) {
        trace->TraceString(level, title + "\n");
        return;
    }
    std::string text = title + ":\n";
    char hex[8];
    for (std::size_t i = 0; i < length; ++i) {
        // Keys are secrets: the dump shows where they lie, not what they are.
        if (keyAt != 0 && i >= keyAt && i < keyAt + OV_LISP_KEY_LEN) {
            text += " **";
        } else {
            std::snprintf(hex, sizeof hex, " %.2x", bytes[i]);
            text += hex;
        }
        if ((i + 1) % kDumpLine == 0) text += "\n";
    }
    text += "\n";
    trace->TraceString(level, text);
}

// ---- senders ----

int LISPOvOSMessageHandler::SendLISPRouterMsg(const ConfigLISPRouter& router, int flag)
{
    Ancestors a;
    if (const int refused = Begin(router, flag, kNoAncestor, a)) return refused;
    const LISPMessageRow& row = *LISPMessageRowOf(OV_LISP_MSG_ROUTER);
    EFrameWriter p = Frame(row, flag, m_sequence++, a);
    if (flag == kEnable) {
        p.BE32(OV_LISP_RTR_ID, router.GetRouterId());
        p.BE32(OV_LISP_RTR_PORT, PortNumber());
        const uint8_t standalone =
            router.GetTunnelServiceMode() == ConfigLISPRouter::kServiceStandalone ? OV_LISP_RTR_STANDALONE : 0;
        p.Byte(OV_LISP_RTR_FLAGS,
               static_cast<uint8_t>((router.GetTunnelRouterMode() & OV_LISP_RTR_MODE_MASK) | standalone));
    }
    return Finish(p, row, flag);
}

int LISPOvOSMessageHandler::SendLISPSiteEIDRange(const ConfigLISPAddressRange& range, int flag)
{
    Ancestors a;
    if (const int refused = Begin(range, flag, kNoAncestor, a)) return refused;
    const LISPMessageRow& row = *LISPMessageRowOf(OV_LISP_MSG_SITE_EID_RANGE);
    EFrameWriter p = Frame(row, flag, m_sequence++, a);
    if (flag == kEnable) {
        p.BE32(OV_LISP_SITE_IID, range.GetInstanceId());
        p.BE32(OV_LISP_SITE_COUNT, range.GetCount());
        p.Byte(OV_LISP_SITE_FLAGS, static_cast<uint8_t>((range.GetFamily() == kFamilyIPv4 ? OV_LISP_SITE_F_IPV4 : 0) |
                                                        (range.IsAcceptInside() ? OV_LISP_SITE_F_ACCEPT_INSIDE : 0)));
        p.Byte(OV_LISP_SITE_PLEN, static_cast<uint8_t>(range.GetPrefixLength()));
        PutAddress(p, OV_LISP_SITE_ADDR, range.GetAddress());
    }
    return Finish(p, row, flag);
}

int LISPOvOSMessageHandler::SendInterfaceMsg(const ConfigLISPInterface& iface, int flag)
{
    Ancestors a;
    if (const int refused = Begin(iface, flag, kRouterAncestor, a)) return refused;
    const LISPMessageRow& row = *LISPMessageRowOf(OV_LISP_MSG_INTERFACE);
    EFrameWriter p = Frame(row, flag, m_sequence++, a);
    if (flag == kEnable) {
        const EmProto_EInterfaceItem* item = a.server->GetInterface(iface.GetInterfaceItemId());
        p.BE32(OV_LISP_IF_ID, iface.GetInterfaceItemId());
        p.Byte(OV_LISP_IF_TX, iface.IsTxEnabled() ? 1 : 0);
        p.Byte(OV_LISP_IF_TYPE,
               item != nullptr && !item->IsLinkLayerKind() ? OV_LISP_IF_UNCONNECTED : OV_LISP_IF_CONNECTED);
        if (item != nullptr) p.Text(OV_LISP_IF_NAME, item->GetDescription(), OV_LISP_IF_NAME_LEN);
    }
    return Finish(p, row, flag);
}

int LISPOvOSMessageHandler::SendEIDTableMsg(const ConfigLISPEIDTable& table, int flag)
{
    Ancestors a;
    if (const int refused = Begin(table, flag, kRouterAncestor, a)) return refused;
    const LISPMessageRow& row = *LISPMessageRowOf(OV_LISP_MSG_TABLE);
    if (flag == kDisable) {
        EFrameWriter p = Frame(row, flag, m_sequence++, a);
        return Finish(p, row, flag);
    }
    if (!KeyFits(table.GetAuthKey())) return kInvalidParameter;
    // The instances, as {first, last} per message: one range, or one
    // message per listed id.
    const ERangeListValue& ids = table.GetInstanceIds();
    std::vector<std::pair<uint32_t, uint32_t>> instances;
    if (ids.IsRange()) {
        if (ids.GetValues().size() != 2) return kNullPointer;
        instances.emplace_back(ids.GetValues()[0], ids.GetValues()[1]);
    } else {
        for (uint32_t id : ids.GetValues()) instances.emplace_back(id, id);
    }
    if (instances.empty()) return kSuccess;
    const uint16_t sequence = m_sequence++;
    const std::string& key = table.GetAuthKey();
    const uint16_t options = table.GetTableOptions();
    auto bit = [options](uint16_t option, uint8_t wire) -> uint8_t { return (options & option) != 0 ? wire : 0; };
    using T = ConfigLISPEIDTable;
    const uint8_t flags = static_cast<uint8_t>(
        bit(T::kOptionGlean, OV_LISP_TBL_F_GLEAN) | bit(T::kOptionSmrGeneration, OV_LISP_TBL_F_SMR) |
        (table.GetReachabilityCheck() == T::kReachabilityRlocProbe ? OV_LISP_TBL_F_RLOC_PROBE : 0) |
        (table.GetMsMrOption() == T::kMsMrAll ? OV_LISP_TBL_F_MS_MR_ALL : 0));
    const uint8_t auth = static_cast<uint8_t>(
        (table.GetAuthAlgorithm() == T::kAuthSha256 ? OV_LISP_TBL_A_SHA256 : 0) |
        bit(T::kOptionAllowAllEids, OV_LISP_TBL_A_ALLOW_ALL) | bit(T::kOptionAutoCompose, OV_LISP_TBL_A_AUTO_COMPOSE) |
        bit(T::kOptionAuthoritative, OV_LISP_TBL_A_AUTHORITATIVE));
    int result = kSuccess;
    for (const auto& [first, last] : instances) {
        EFrameWriter p = Frame(row, flag, sequence, a);
        p.BE32(OV_LISP_TBL_IID, first);
        p.BE32(OV_LISP_TBL_IID_END, last);
        p.Byte(OV_LISP_TBL_FLAGS, flags);
        p.BE32(OV_LISP_TBL_MAX_RECORDS, table.GetMaxRecordsToStore());
        p.Byte(OV_LISP_TBL_CACHING, bit(T::kOptionCaching, OV_LISP_TBL_CACHE_ON));
        p.Byte(OV_LISP_TBL_AUTH, auth);
        p.Byte(OV_LISP_TBL_KEY_LEN, static_cast<uint8_t>(key.size()));
        p.BE32(OV_LISP_TBL_CACHE_TIMEOUT, 0);
        p.Put(OV_LISP_TBL_KEY, key.data(), key.size());
        const ELISPNegativeReply& negative = table.GetNegativeReply();
        p.BE32(OV_LISP_TBL_NEG_TTL, negative.ttl);
        p.Byte(OV_LISP_TBL_NEG_ACT, negative.act);
        p.Byte(OV_LISP_TBL_NEG_RSVD, static_cast<uint8_t>(negative.rsvd));
        p.BE16(OV_LISP_TBL_NEG_RESERVED, negative.reserved);
        p.BE16(OV_LISP_TBL_MAP_VERSION, negative.mapVersion);
        const int sent = Finish(p, row, flag);
        if (sent != kSuccess) result = sent;
    }
    return result;
}

int LISPOvOSMessageHandler::SendMapResolverSettingeMsg(const ConfigLISPMAPServerResolverAddress& address, int flag)
{
    Ancestors a;
    if (const int refused = Begin(address, flag, kTableAncestor, a)) return refused;
    if (flag == kEnable && !KeyFits(address.GetAuthKey())) return kInvalidParameter;
    const LISPMessageRow& row = *LISPMessageRowOf(OV_LISP_MSG_MS_MR);
    EFrameWriter p = Frame(row, flag, m_sequence++, a);
    if (flag == kEnable) {
        using A = ConfigLISPMAPServerResolverAddress;
        const bool external = address.GetLocation() != A::kLocationInternal;
        p.Byte(OV_LISP_MSMR_FLAGS,
               static_cast<uint8_t>((external ? OV_LISP_MSMR_F_EXTERNAL : 0) |
                                    (address.GetFamily() == kFamilyIPv6 ? OV_LISP_MSMR_F_IPV6 : 0) |
                                    (address.GetAuthAlgorithm() == A::kAuthSha256 ? OV_LISP_MSMR_F_SHA256 : 0)));
        p.Byte(OV_LISP_MSMR_TYPE, address.GetType());
        p.BE32(OV_LISP_MSMR_PORT, 0);
        p.BE32(OV_LISP_MSMR_LOCAL, external ? 0 : address.GetMsMrRouterIndex());
        if (external) PutAddress(p, OV_LISP_MSMR_ADDR, address.GetAddress());
        p.BE32(OV_LISP_MSMR_KEY_LEN, static_cast<uint32_t>(address.GetAuthKey().size()));
        p.Put(OV_LISP_MSMR_KEY, address.GetAuthKey().data(), address.GetAuthKey().size());
    }
    return Finish(p, row, flag);
}

int LISPOvOSMessageHandler::SendEIDRangeRemoteMsg(const ConfigLISPEIDRangeRemote& range, int flag)
{
    Ancestors a;
    if (const int refused = Begin(range, flag, kTableAncestor, a)) return refused;
    const LISPMessageRow& row = *LISPMessageRowOf(OV_LISP_MSG_REMOTE_EID_RANGE);
    EFrameWriter p = Frame(row, flag, m_sequence++, a);
    if (flag == kEnable) {
        using R = ConfigLISPEIDRangeRemote;
        p.Byte(OV_LISP_RMT_FLAGS,
               static_cast<uint8_t>((range.GetFamily() == kFamilyIPv6 ? OV_LISP_RMT_F_IPV6 : 0) |
                                    (range.HasRemoteRangeOption(R::kOptionMapReply) ? OV_LISP_RMT_F_MAP_REPLY : 0) |
                                    (range.HasRemoteRangeOption(R::kOptionUntilResolved) ? OV_LISP_RMT_F_UNTIL_RESOLVED
                                                                                         : 0)));
        p.Byte(OV_LISP_RMT_PLEN, static_cast<uint8_t>(range.GetPrefixLength()));
        PutAddress(p, OV_LISP_RMT_ADDR, range.GetAddress());
        p.BE32(OV_LISP_RMT_COUNT, range.GetCount());
        p.BE32(OV_LISP_RMT_RESOLVE, range.GetMapResolveInterval());
        p.BE32(OV_LISP_RMT_QUERY, range.GetQueryUnlessResolvedInterval());
    }
    return Finish(p, row, flag);
}

int LISPOvOSMessageHandler::SendEIDRangeLocalMsg(const ConfigLISPEIDRangeLocal& range, int flag)
{
    Ancestors a;
    if (const int refused = Begin(range, flag, kTableAncestor, a)) return refused;
    const LISPMessageRow& row = *LISPMessageRowOf(OV_LISP_MSG_LOCAL_EID_RANGE);
    EFrameWriter p = Frame(row, flag, m_sequence++, a);
    if (flag == kEnable) {
        using R = ConfigLISPEIDRangeLocal;
        uint8_t notify = OV_LISP_LCL_F_NOTIFY_ALWAYS;
        if (range.GetWantMapNotify() == R::kNotifyNever) notify = OV_LISP_LCL_F_NOTIFY_NEVER;
        if (range.GetWantMapNotify() == R::kNotifyQuickPeriod) notify = OV_LISP_LCL_F_NOTIFY_QUICK;
        p.Byte(OV_LISP_LCL_FLAGS,
               static_cast<uint8_t>(
                   (range.GetFamily() == kFamilyIPv6 ? OV_LISP_LCL_F_IPV6 : 0) |
                   (range.HasLocalRangeOption(R::kOptionAllInterfaceAddresses) ? OV_LISP_LCL_F_ALL_IF_ADDRS : 0) |
                   (range.HasLocalRangeOption(R::kOptionGenerateSmr) ? OV_LISP_LCL_F_SMR : 0) |
                   (range.HasLocalRangeOption(R::kOptionProxyMapReply) ? OV_LISP_LCL_F_PROXY_REPLY : 0) | notify));
        p.Byte(OV_LISP_LCL_PLEN, static_cast<uint8_t>(range.GetPrefixLength()));
        PutAddress(p, OV_LISP_LCL_ADDR, range.GetAddress());
        p.BE32(OV_LISP_LCL_COUNT, range.GetCount());
        p.BE32(OV_LISP_LCL_TTL, range.GetTtl());
        p.BE32(OV_LISP_LCL_QR_PERIOD, range.GetQuickRegistrationPeriod());
        p.BE32(OV_LISP_LCL_QR_INTERVAL, range.GetQuickRegistrationInterval());
        p.BE32(OV_LISP_LCL_REFRESH, range.GetPeriodicRefreshInterval());
        p.BE32(OV_LISP_LCL_MAX_RECORDS, range.GetMaxRecordsPerMapRegister());
    }
    return Finish(p, row, flag);
}

int LISPOvOSMessageHandler::LocatorAddress(const ConfigLISPLocator& locator, const Ancestors& a,
                                           EmProto_EIPAddress& address, bool& hasAddress) const
{
    hasAddress = true;
    if (!locator.UsesInterfaceAddress()) {
        address = locator.GetAddress();
        return kSuccess;
    }
    const ConfigLISPInterface* iface = a.router->GetInterfaceList().GetByID(locator.GetInterfaceRef());
    const EmProto_EInterfaceItem* item = iface != nullptr ? a.server->GetInterface(iface->GetInterfaceItemId()) : nullptr;
    if (item == nullptr) return kUnknownInterface;
    if (locator.GetFamily() == kFamilyIPv4) {
        // A disabled IPv4 item leaves the address zero, which the daemon
        // passes over.
        if (item->GetIPv4Item().IsEnabled()) address = item->GetIPv4Item().GetAddress();
        return kSuccess;
    }
    if (locator.GetFamily() != kFamilyIPv6) {
        hasAddress = false;
        return kSuccess;
    }
    const auto& items = item->GetIPv6Items();
    for (auto it = items.Begin(); it != items.End(); ++it) {
        if (items.GetItem(it)->GetId() == locator.GetIpv6AddressItemId()) {
            address = items.GetItem(it)->GetAddress();
            return kSuccess;
        }
    }
    return kUnknownRlocItem;
}

int LISPOvOSMessageHandler::SendEIDLocatorMsg(const ConfigLISPLocator& locator, int flag)
{
    Ancestors a;
    if (const int refused = Begin(locator, flag, kRangeAncestor, a)) return refused;
    const LISPMessageRow& row = *LISPMessageRowOf(OV_LISP_MSG_LOCATOR);
    if (flag == kDisable) {
        EFrameWriter p = Frame(row, flag, m_sequence++, a);
        return Finish(p, row, flag);
    }
    // The address goes first: a locator whose source is missing costs no
    // sequence number.
    EmProto_EIPAddress address;
    bool hasAddress = false;
    if (const int missing = LocatorAddress(locator, a, address, hasAddress)) return missing;
    EFrameWriter p = Frame(row, flag, m_sequence++, a);
    using R = ConfigLISPLocator;
    p.Byte(OV_LISP_LOC_FLAGS,
           static_cast<uint8_t>((locator.GetFamily() == kFamilyIPv6 ? OV_LISP_LOC_F_IPV6 : 0) |
                                (locator.HasLocatorOption(R::kOptionReachable) ? OV_LISP_LOC_F_REACHABLE : 0) |
                                (locator.HasLocatorOption(R::kOptionLocal) ? OV_LISP_LOC_F_LOCAL : 0)));
    if (hasAddress) PutAddress(p, OV_LISP_LOC_ADDR, address);
    p.Byte(OV_LISP_LOC_PRIORITY, locator.GetPriority());
    p.Byte(OV_LISP_LOC_WEIGHT, locator.GetWeight());
    p.Byte(OV_LISP_LOC_MC_PRIORITY, locator.GetMulticastPriority());
    p.Byte(OV_LISP_LOC_MC_WEIGHT, locator.GetMulticastWeight());
    return Finish(p, row, flag);
}

int LISPOvOSMessageHandler::SendMapServerRecordMsg(const ConfigLISPAcceptPrefix& prefix, int flag)
{
    Ancestors a;
    if (const int refused = Begin(prefix, flag, kTableAncestor, a)) return refused;
    if (flag == kEnable && !KeyFits(prefix.GetAuthKey())) return kInvalidParameter;
    const LISPMessageRow& row = *LISPMessageRowOf(OV_LISP_MSG_MS_RECORD);
    EFrameWriter p = Frame(row, flag, m_sequence++, a);
    if (flag == kEnable) {
        const std::string& key = prefix.GetAuthKey();
        p.Byte(OV_LISP_MSR_FLAGS, prefix.GetFamily() == kFamilyIPv6 ? OV_LISP_MSR_F_IPV6 : 0);
        p.Byte(OV_LISP_MSR_PLEN, static_cast<uint8_t>(prefix.GetPrefixLength()));
        p.Byte(OV_LISP_MSR_KEY_LEN, static_cast<uint8_t>(key.size()));
        PutAddress(p, OV_LISP_MSR_ADDR, prefix.GetAddress());
        p.BE32(OV_LISP_MSR_COUNT, prefix.GetCount());
        p.Put(OV_LISP_MSR_KEY, key.data(), key.size());
    }
    return Finish(p, row, flag);
}

int LISPOvOSMessageHandler::SendPortParameters(uint8_t subCode, const BurstWords& words)
{
    if (m_adapter == nullptr && m_handler == nullptr) return kNullPointer;
    const LISPMessageRow& row = *LISPMessageRowOf(OV_LISP_MSG_PORT_PARAMS);
    EFrameWriter p = EFrameWriter::Message(kApplicationId, PortNumber(), m_sequence++, row.code, subCode, 0,
                                           OV_FRAME_HEAD_LEN + row.enableLength, row.enableStated);
    for (std::size_t i = 0; i < words.size(); ++i) p.BE32(OV_LISP_PORT_V4_REGISTER + 4 * i, words[i]);
    return Finish(p, row, kEnable);
}

int LISPOvOSMessageHandler::SendGlobalControlMsg(uint8_t code, uint8_t value)
{
    if (m_adapter == nullptr && m_handler == nullptr) return kNullPointer;
    if (m_sink) {
        // A control frame takes no sequence number of the codec's.
        return Send(
            EFrameWriter::Message(OV_APP_CONTROL, PortNumber(), 0, code, 0, value, OV_FRAME_HEAD_LEN, 0).Take());
    }
    if (m_link == nullptr || !m_link->SendControl(code, value, PortNumber())) return kCommunicationFailure;
    return kSuccess;
}

int LISPOvOSMessageHandler::SendLISPGeneralLearnedRequestMsg(const ConfigLISPRouter& router,
                                                             const EmProto_eHal::EmProto_EClientID& client,
                                                             uint8_t subCode, const std::list<uint32_t>& instanceIds)
{
    if (m_adapter == nullptr && m_handler == nullptr) return kNullPointer;
    if (Server() == nullptr) return kAncestorNotEnabled;
    // One message for all tables when no instance is named.
    std::vector<uint32_t> asked(instanceIds.begin(), instanceIds.end());
    const bool all = asked.empty();
    if (all) asked.push_back(0);
    const uint16_t sequence = m_sequence++;
    int result = kSuccess;
    for (uint32_t instance : asked) {
        EFrameWriter p = EFrameWriter::Message(kApplicationId, PortNumber(), sequence, OV_LISP_MSG_ROUTER, subCode, 0,
                                               OV_FRAME_HEAD_LEN + OV_LISP_GREQ_LEN, OV_LISP_GREQ_STATED);
        if (uint8_t* at = p.At(OV_LISP_LI_CLIENT, OV_LISP_LI_CLIENT_LEN)) client.Encode(at);
        p.BE32(OV_LISP_LI_ROUTER, router.GetLocalId());
        p.BE32(OV_LISP_GREQ_IID, instance);
        p.BE32(OV_LISP_GREQ_ALL, all ? 1 : 0);
        if (!p.Ok()) return kInvalidParameter;
        const Bytes bytes = p.Take();
        if (Send(bytes) == kSuccess) {
            DumpMsg(kLearnedRequestTitle, bytes.data(), bytes.size(), kDumpLevel);
        } else {
            DumpMsg(std::string(kLearnedRequestTitle) + " failed", nullptr, 0, kDumpLevel);
            result = kCommunicationFailure;
        }
    }
    return result;
}

int LISPOvOSMessageHandler::SendLISPRemoteLearnedRequestMsg(const ConfigLISPRouter& router,
                                                            const ConfigLISPEIDTable& table,
                                                            const EmProto_eHal::EmProto_EClientID& client,
                                                            uint8_t subCode,
                                                            const ELISPRemoteEIDRlocLearnedParam& param)
{
    if (m_adapter == nullptr && m_handler == nullptr) return kNullPointer;
    if (Server() == nullptr) return kAncestorNotEnabled;
    const std::size_t first = param.data0.GetSize();
    const std::size_t second = param.data1.GetSize();
    const std::size_t total = OV_FRAME_HEAD_LEN + OV_LISP_TREQ_FIXED_LEN + first + second;
    // Both strings must fit one frame of the link.
    if (total > OV_FRAME_MAX) return kInvalidParameter;
    EFrameWriter p = EFrameWriter::Message(kApplicationId, PortNumber(), m_sequence++, OV_LISP_MSG_TABLE, subCode, 0,
                                           total, OV_LISP_TREQ_STATED);
    if (uint8_t* at = p.At(OV_LISP_LI_CLIENT, OV_LISP_LI_CLIENT_LEN)) client.Encode(at);
    p.BE32(OV_LISP_LI_ROUTER, router.GetLocalId());
    p.BE32(OV_LISP_TREQ_TABLE, table.GetLocalId());
    p.BE32(OV_LISP_TREQ_WORD1, param.word1);
    p.BE32(OV_LISP_TREQ_WORD2, param.word2);
    p.BE32(OV_LISP_TREQ_DATA0_LEN, static_cast<uint32_t>(first));
    p.BE32(OV_LISP_TREQ_DATA1_LEN, static_cast<uint32_t>(second));
    p.Put(OV_LISP_TREQ_DATA, param.data0.GetData(), first);
    p.Put(OV_LISP_TREQ_DATA + first, param.data1.GetData(), second);
    if (!p.Ok()) return kInvalidParameter;
    const Bytes bytes = p.Take();
    if (Send(bytes) != kSuccess) {
        DumpMsg(std::string(kLearnedRequestTitle) + " failed", nullptr, 0, kDumpLevel);
        return kCommunicationFailure;
    }
    DumpMsg(kLearnedRequestTitle, bytes.data(), bytes.size(), kDumpLevel);
    return kSuccess;
}

// ---- receive side ----

int LISPOvOSMessageHandler::HandleOvMsg(const uint8_t* frame, std::size_t length, std::size_t offset)
{
    if (frame == nullptr || (m_adapter == nullptr && m_handler == nullptr)) return kNullPointer;
    // Nothing of a header is converted before it is known to be there.
    if (offset > length || length - offset < OV_MSG_HDR_LEN) return kBadOvMsgLength;
    Echo echo;
    echo.head = frame + offset;
    std::memcpy(&echo.header, echo.head, sizeof echo.header);
    ov_msg_hdr_ntoh(&echo.header);
    echo.payload = echo.head + OV_MSG_HDR_LEN;
    echo.present = length - offset - OV_MSG_HDR_LEN;

    const uint8_t code = echo.header.code;
    if (code == OV_LISP_MSG_TRACE) {
        HandleTraceMsg(echo);
        return kSuccess;
    }
    if (const LearnedReplyRow* learned = LearnedReplyOf(code, echo.header.subcode)) {
        // Only the bytes the reply states and the frame holds go on.
        if (auto* link = dynamic_cast<ELISPHandlerLink*>(Handler())) {
            link->DeliverLearnedInfo(learned->subType, echo.payload,
                                     std::min<std::size_t>(echo.header.length, echo.present));
        }
        return kSuccess;
    }
    const LISPMessageRow* row = LISPMessageRowOf(code);
    if (row == nullptr) {
        Report("HandleUnknownLISPMsg", kUnknownMsgCode, 7);
        return kSuccess;
    }
    if (row->enableLabel != nullptr) ReceiveEcho(*row, echo);
    return kSuccess;
}

int LISPOvOSMessageHandler::ReceiveEcho(const LISPMessageRow& row, const Echo& echo)
{
    const uint8_t subCode = echo.header.subcode;
    const bool enable = subCode == OV_LISP_SUB_ENABLE;
    const char* label = enable ? row.enableLabel : row.disableLabel;
    if ((!enable && subCode != OV_LISP_SUB_DISABLE) || label == nullptr) {
        Report(row.unknownLabel, kUnknownMsgSubCode, 7);
        return kUnknownMsgSubCode;
    }
    const uint16_t stated = enable ? row.enableStated : row.disableStated;
    // The echo must state what was sent, and hold it.
    if (echo.header.length != stated || echo.present < stated) {
        Report(label, kBadMsgLength, 7);
        return kBadMsgLength;
    }
    ReportAck(row, echo, enable);
    return kSuccess;
}

void LISPOvOSMessageHandler::ReportAck(const LISPMessageRow& row, const Echo& echo, bool enable)
{
    const uint8_t code = echo.header.rc;
    if (code == OV_LISP_RC_DONE) return;
    const char* label = enable ? kEnableAck : kDisableAck;
    ReportLine(Trace(), label, code, ReturnCodeText(code), 6);
    if (code <= kFramingReturnCodes) {
        const std::size_t stated = enable ? row.enableStated : row.disableStated;
        DumpMsg(label, echo.head, OV_MSG_HDR_LEN + stated, 7,
                enable && row.keyAt != 0 ? OV_MSG_HDR_LEN + row.keyAt : 0);
    }
}

int LISPOvOSMessageHandler::HandleTraceMsg(const Echo& echo)
{
    const int level = std::min<int>(echo.header.option, kMaxTraceLevel);
    EmProto_ETrace* trace = Trace();
    if (trace == nullptr || !trace->IsLevelEnabled(level)) return kNullPointer;
    const std::size_t stated = echo.header.length;
    // The daemon's bytes are read no further than its frame.
    const std::size_t length = std::min(stated, echo.present);
    int result = kSuccess;
    switch (echo.header.subcode) {
    case OV_LISP_TRACE_TEXT:
        if (stated == 0) {
            result = kBadMsgLength;
        } else {
            trace->TraceString(level, std::string(reinterpret_cast<const char*>(echo.payload), length));
        }
        break;
    case OV_LISP_TRACE_BINARY:
        if (stated == 0) {
            result = kBadMsgLength;
        } else {
            DumpMsg("Binary TraceMsg Recv'd", echo.payload, length, level);
        }
        break;
    case OV_LISP_TRACE_RETURN_CODE:
        if (stated != 0) {
            result = kBadMsgLength;
        } else {
            ReportLine(trace, "TraceMsg Recv'd", echo.header.rc, TraceReturnCodeText(echo.header.rc), 6);
        }
        break;
    default: result = kUnknownMsgSubCode; break;
    }
    if (result != kSuccess) Report("HandleTraceMsg", result, 7);
    return result;
}

}  // namespace LISP
