/*
 * Turns the BFD configuration objects into request frames for the daemon and takes the daemon's
 * replies and trace messages apart. A request is checked first, then its ids are found through the
 * parent links, a zeroed frame gets its head and fields, and the link sends it, with a hex dump if
 * tracing asks for one. Requests share one running sequence number. For many sessions of one
 * interface, a prepared frame is reused and only the parts that differ are rewritten. Received
 * frames are sorted by message code, checked against the expected lengths and mostly just traced;
 * a learned reply is handed to the owner.
 */
#include "eBFDOvOSMessageHandler.h"

#include <arpa/inet.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "eBFDServer.h"
#include "eDaemonFrame.h"
#include "eDaemonResultTexts.h"
#include "eIPv4AddressItem.h"
#include "eInterfaceItem.h"
#include "eInterfaceTable.h"
#include "eOvOSSendRecvThread.h"
#include "eTrace.h"

namespace BFD {

namespace {

constexpr const char* kDaemonUnclassified = "PH<->BFDD Unclassified Error";

// The daemon's return codes 1 to 5, the same in every reply.
constexpr std::array<const char*, 5> kCommonReturnTexts = {
    "Unknown PH<->BFDD Msg Code", "Unknown PH<->BFDD Msg Subcode", "PH<->BFDD Ov Msg Len Too Short",
    "PH<->BFDD  Msg Len Too Short", kDaemonUnclassified,
};

// Return codes 16 to 20, by reply code (router, interface, session).
constexpr std::array<std::array<const char*, 5>, 3> kObjectReturnTexts = {{
    {"RtrMsg Unknown Rtr Index", "RtrMsg Rtr Index Exists", kDaemonUnclassified, kDaemonUnclassified,
     kDaemonUnclassified},
    {"IfMsg Unknown Rtr Index", "IfMsg Unknown IF Index", "IfMsg Unknown IF Id", "IfMsg IF Id Already Used",
     "IfMsg IF Id is Down"},
    {"SessMsg Unknown Rtr Index", "SessMsg Unknown IF Index", "SessMsg Unknown Sess Index",
     "SessMsg Sess Index Alrady Used", kDaemonUnclassified},
}};

constexpr uint8_t kFirstObjectReturn = 16;
constexpr uint8_t kLastCommonReturn = 5;

// The subtractions are unsigned, so a code or return code below the base becomes a huge number and
// fails the range test. An interface reply with return code 19 has index 3 and reads "IfMsg IF Id
// Already Used"; codes 6 to 15 and those from 21 up get the unclassified text.
const char* ReturnText(uint8_t code, uint8_t returnCode)
{
    if (returnCode >= 1 && returnCode <= kLastCommonReturn) return kCommonReturnTexts[returnCode - 1];
    const unsigned kind = code - OV_BFD_CODE_ROUTER;
    const unsigned index = returnCode - kFirstObjectReturn;
    if (returnCode >= kFirstObjectReturn && kind < kObjectReturnTexts.size() && index < 5) {
        return kObjectReturnTexts[kind][index];
    }
    return kDaemonUnclassified;
}

// A reply of each code and sub-code: the payload length it must state and
// its label.
struct ReplyRow {
    uint8_t code;
    uint8_t subCode;
    uint16_t payload;
    // Used when the length is wrong; the other label is for a reply of the right length that
    // carries a return code.
    const char* lengthLabel;
    const char* label;
};
constexpr ReplyRow kReplies[] = {
    {OV_BFD_CODE_ROUTER, OV_BFD_SUB_ENABLE, OV_BFD_RTR_ENABLE_PAYLOAD, "HandleRouterMsgCodeEnable",
     "RtrMsg Enable Recv'd"},
    {OV_BFD_CODE_ROUTER, OV_BFD_SUB_DISABLE, OV_BFD_RTR_DISABLE_PAYLOAD, "HandleRouterMsgCodeDisable",
     "RtrMsg Disable Recv'd"},
    {OV_BFD_CODE_INTERFACE, OV_BFD_SUB_ENABLE, OV_BFD_IF_ENABLE_PAYLOAD, "HandleInterfaceMsgCodeEnable",
     "IFMsg Enable Recv'd"},
    {OV_BFD_CODE_INTERFACE, OV_BFD_SUB_DISABLE, OV_BFD_IF_DISABLE_PAYLOAD, "HandleInterfaceMsgCodeDisable",
     "IFMsg Disable Recv'd"},
    {OV_BFD_CODE_SESSION, OV_BFD_SUB_ENABLE, OV_BFD_SESS_ENABLE_PAYLOAD, "HandleSessionMsgCodeEnable",
     "RRMsg Enable Recv'd"},
    {OV_BFD_CODE_SESSION, OV_BFD_SUB_DISABLE, OV_BFD_SESS_DISABLE_PAYLOAD, "HandleSessionMsgCodeDisable",
     "RRMsg Disable Recv'd"},
};

// Null means the code has no such sub-code here. The router's learned reply has no row and must be
// handled before this look-up.
const ReplyRow* FindReply(uint8_t code, uint8_t subCode)
{
    for (const ReplyRow& row : kReplies) {
        if (row.code == code && row.subCode == subCode) return &row;
    }
    return nullptr;
}

// A 16- or 32-bit field at a fixed offset of a frame whose size the
// caller's array fixes: one byte swap and one store.
inline void Put16(uint8_t* at, uint16_t value)
{
    // Copied bytewise, because a field's offset in the frame need not be aligned for its type.
    const uint16_t wire = htons(value);
    std::memcpy(at, &wire, sizeof wire);
}

inline void Put32(uint8_t* at, uint32_t value)
{
    const uint32_t wire = htonl(value);
    std::memcpy(at, &wire, sizeof wire);
}

// The 16 bytes of an address field: IPv4 in the first four and zeros
// after them (an IPv4 address may keep other bytes behind its four), every
// byte written, so a frame reused from session to session keeps nothing of
// the one before.
inline void PutAddress(uint8_t* at, const EmProto_EIPAddress& address)
{
    // Sixteen bytes are read for either family, so the address must have that many behind its
    // pointer.
    std::memcpy(at, address.GetAddressBytes(), 16);
    if (address.GetLength() == 4) std::memset(at + 4, 0, 12);
}

// What a session's enable request carries of the session itself.
inline void PutSessionFields(uint8_t* frame, const ConfigBFDSession& session)
{
    // Writes everything that differs between the sessions of one interface; the router's and the
    // interface's ids are left to the caller.
    Put32(frame + OV_BFD_SESS_ID, session.GetLocalId());
    PutAddress(frame + OV_BFD_SESS_ADDRESS104, session.GetAddress104());
    PutAddress(frame + OV_BFD_SESS_ADDRESS108, session.GetAddress108());
    Put32(frame + OV_BFD_SESS_PARAM105, session.GetParam105());
    Put32(frame + OV_BFD_SESS_PARAM106, session.GetParam106());
    // Built up from zero and stored whole, so no flag of the previous session stays in a reused
    // frame.
    uint8_t flags = 0;
    if (session.GetFlag101()) flags |= OV_BFD_SESS_FLAG101;
    if (session.GetFlag102()) flags |= OV_BFD_SESS_FLAG102;
    // Parameter 103 travels as one bit, so the daemon can tell only whether it is 2.
    if (session.GetParam103() == 2) flags |= OV_BFD_SESS_PARAM103_IS_2;
    if (session.GetAddress104().IsIPv6()) flags |= OV_BFD_SESS_ADDRESS104_V6;
    frame[OV_BFD_SESS_FLAGS] = flags;
}

// The item a routed or GRE interface runs over: the one whose path is its
// routed ids.
const EmProto_EInterfaceItem* ResolveItem(const EmProto_EInterfaceTable* table, uint32_t id)
{
    if (table == nullptr) return nullptr;
    const EmProto_EInterfaceItem* item = table->GetInterface(id);
    // An unknown id gives null, and a link-layer item stands for itself, so only the other kinds
    // go through the search.
    if (item == nullptr || item->IsLinkLayerKind()) return item;
    const EmProto_EComponentId& routed = item->GetRoutedIds();
    const EmProto_EInterfaceList& items = table->GetInterfaces();
    for (auto it = items.Begin(); it != items.End(); ++it) {
        const EmProto_EInterfaceItem* other = items.GetItem(it);
        if (other == nullptr) continue;
        EmProto_EComponentId path;
        other->GetComponentId(path);
        if (path == routed) return other;
    }
    return nullptr;
}

}  // namespace

const char* BFDResultText(int code)
{
    // Built at the first call and then kept for the life of the program.
    static const EmProto_DaemonKit::DaemonResultTexts kTexts("BFD");
    return kTexts.Text(code);
}

// For example "IFMsg Enable Recv'd Returned 19 (IfMsg IF Id Already Used)", with the line end
// included.
std::string BFDResultLine(const std::string& label, int code, const char* text)
{
    return label + " Returned " + std::to_string(code) + " (" + text + ")\n";
}

BFDOvOSMessageHandler::BFDOvOSMessageHandler(BFDCodecOwner* owner, EmProto_eHal::OvOSSendRecvThread* thread)
    : m_owner(owner), m_link(thread)
{
}

BFDOvOSMessageHandler::~BFDOvOSMessageHandler() = default;

// The outermost run reads the port number and the dump switch once for the whole batch. An inner
// run only raises the count, so the values read first stay in force until the outermost run ends.
BFDOvOSMessageHandler::Run::Run(BFDOvOSMessageHandler& codec) : m_codec(codec)
{
    if (m_codec.m_runs == 0 && m_codec.m_owner != nullptr) {
        m_codec.m_runPort = m_codec.m_owner->GetPortNumber();
        m_codec.m_runDumping = m_codec.TraceDumps();
    }
    ++m_codec.m_runs;
}

BFDOvOSMessageHandler::Run::~Run() { --m_codec.m_runs; }

bool BFDOvOSMessageHandler::TraceDumps() const
{
    EmProto_ETrace* trace = m_owner != nullptr ? m_owner->GetTrace() : nullptr;
    return trace != nullptr && trace->IsLevelEnabled(kDumpLevel);
}

// Depends on the order of the encapsulation kinds: those numbered above GRE count as routed and
// those below it as link layer.
uint8_t BFDOvOSMessageHandler::LinkKindOf(int kind)
{
    if (kind == kInterfaceKindGre) return OV_BFD_IF_LINK_GRE;
    return kind > kInterfaceKindGre ? OV_BFD_IF_LINK_ROUTED : OV_BFD_IF_LINK_LAYER;
}

void BFDOvOSMessageHandler::Trace(int level, const std::string& text) const
{
    EmProto_ETrace* trace = m_owner != nullptr ? m_owner->GetTrace() : nullptr;
    if (trace != nullptr && trace->IsLevelEnabled(level)) trace->TraceString(level, text);
}

void BFDOvOSMessageHandler::TraceResult(const char* label, int code, int level) const
{
    Trace(level, BFDResultLine(label, code, BFDResultText(code)));
}

// The level is tested before the text is built, so a disabled dump costs no formatting. Each byte
// takes three characters, which the reserve counts along with the line breaks. A length that is an
// exact multiple of the line size ends with an empty line.
void BFDOvOSMessageHandler::DumpMessage(const char* label, const uint8_t* bytes, std::size_t length, int level) const
{
    EmProto_ETrace* trace = m_owner != nullptr ? m_owner->GetTrace() : nullptr;
    if (bytes == nullptr || length == 0 || trace == nullptr || !trace->IsLevelEnabled(level)) return;
    std::string text = std::string(label) + ":\n";
    text.reserve(text.size() + length * 3 + length / kDumpLineBytes + 2);
    char hex[4];
    for (std::size_t i = 0; i < length; ++i) {
        std::snprintf(hex, sizeof hex, " %.2x", bytes[i]);
        text += hex;
        if ((i + 1) % kDumpLineBytes == 0) text += '\n';
    }
    text += '\n';
    trace->TraceString(level, text);
}

// The owners through the parent links: the same objects a prefix look-up
// of the object's path finds in a tree the root holds, without building
// the path.
bool BFDOvOSMessageHandler::FindIds(const ConfigBFDRouter* router, const ConfigBFDInterface* iface, Ids& ids) const
{
    // The owner is used unchecked, so callers must have ruled out null. A router that hangs under
    // another server, or under none, is refused, which the senders report as a disabled ancestor.
    // Without an interface its id is set to 0.
    const ConfigBFDServer* root = m_owner->GetServer();
    if (root == nullptr || router == nullptr || router->GetServer() != root) return false;
    ids.router = router->GetLocalId();
    ids.iface = iface != nullptr ? iface->GetLocalId() : 0;
    return true;
}

// Takes the next sequence number, so call it once for each frame that is sent.
void BFDOvOSMessageHandler::WriteHead(uint8_t* frame, std::size_t total, uint8_t code, uint8_t subCode,
                                      uint16_t payloadLength)
{
    WriteHead(frame, total, code, subCode, payloadLength, m_sequence++);
}

void BFDOvOSMessageHandler::WriteHead(uint8_t* frame, std::size_t total, uint8_t code, uint8_t subCode,
                                      uint16_t payloadLength, uint16_t sequence) const
{
    // The frame header states the bytes behind it, so its own length is taken off the total.
    const ov_frame_hdr head{OV_APP_BFD, PortNumber(), static_cast<uint16_t>(total - OV_FRAME_HDR_LEN)};
    const ov_msg_hdr msg{sequence, code, subCode, 0, 0, payloadLength};
    ov_frame_head_write(frame, &head, &msg);
}

// Inline in every sender: a flush calls it once a session.
[[gnu::always_inline]] inline int BFDOvOSMessageHandler::Deliver(const char* dumpLabel, const uint8_t* frame,
                                                                 std::size_t length)
{
    // The dump comes after the send and does not depend on it, so a frame that could not be sent
    // is still traced.
    const bool sent = m_link != nullptr && m_link->Send(frame, static_cast<int>(length));
    if (dumpLabel != nullptr) DumpMessage(dumpLabel, frame, length, kDumpLevel);
    return sent ? kBFDSuccess : kBFDCommunication;
}

// A null label means that the frame is not dumped, whatever the trace level.
int BFDOvOSMessageHandler::Transmit(const char* label, const uint8_t* frame, std::size_t length)
{
    return Deliver(label != nullptr && Dumping() ? label : nullptr, frame, length);
}

// All checks come before the head is written, so a refused request uses up no sequence number.
int BFDOvOSMessageHandler::SendRouterMsg(const ConfigBFDRouter& router, int type)
{
    if (m_owner == nullptr) return kBFDNullPointer;
    if (type != kEnable && type != kDisable) return kBFDUnknownSubCode;
    Ids ids;
    if (!FindIds(&router, nullptr, ids)) return kBFDAncestorDisabled;
    // Sized for the longer enable request; a disable sends just the first part of it. The zeros
    // matter, since bytes that no field covers go out as they are.
    uint8_t frame[OV_BFD_RTR_ENABLE_LEN] = {};
    const bool enable = type == kEnable;
    const std::size_t length = enable ? OV_BFD_RTR_ENABLE_LEN : OV_BFD_RTR_DISABLE_LEN;
    WriteHead(frame, length, OV_BFD_CODE_ROUTER, static_cast<uint8_t>(type),
              enable ? OV_BFD_RTR_ENABLE_PAYLOAD : OV_BFD_RTR_DISABLE_PAYLOAD);
    Put32(frame + OV_BFD_RTR_ID, ids.router);
    if (enable) Put32(frame + OV_BFD_RTR_PARAM101, router.GetParam101());
    return Transmit(enable ? "SendRouterEnable" : "SendRouterDisable", frame, length);
}

int BFDOvOSMessageHandler::SendInterfaceMsg(const ConfigBFDInterface& iface, int type)
{
    if (m_owner == nullptr) return kBFDNullPointer;
    if (type != kEnable && type != kDisable) return kBFDUnknownSubCode;
    Ids ids;
    // Failed ids are passed on as null, so the other overload reports them after its own checks.
    return SendInterfaceMsg(iface, type, FindIds(iface.GetRouter(), nullptr, ids) ? &ids : nullptr);
}

// Only the router's id is read of `ids`: the interface's is its own.
int BFDOvOSMessageHandler::SendInterfaceMsg(const ConfigBFDInterface& iface, int type, const Ids* found)
{
    if (m_owner == nullptr) return kBFDNullPointer;
    if (type != kEnable && type != kDisable) return kBFDUnknownSubCode;
    // The ids must come from a successful search under the owner's present server: further down
    // that server is used without another null test.
    if (found == nullptr) return kBFDAncestorDisabled;
    const Ids& ids = *found;
    uint8_t frame[OV_BFD_IF_ENABLE_LEN] = {};
    if (type == kDisable) {
        WriteHead(frame, OV_BFD_IF_DISABLE_LEN, OV_BFD_CODE_INTERFACE, OV_BFD_SUB_DISABLE, OV_BFD_IF_DISABLE_PAYLOAD);
        Put32(frame + OV_BFD_IF_ROUTER, ids.router);
        Put32(frame + OV_BFD_IF_ID, iface.GetLocalId());
        return Transmit("SendInterfaceDisable", frame, OV_BFD_IF_DISABLE_LEN);
    }
    WriteHead(frame, OV_BFD_IF_ENABLE_LEN, OV_BFD_CODE_INTERFACE, OV_BFD_SUB_ENABLE, OV_BFD_IF_ENABLE_PAYLOAD);
    const uint32_t itemId = iface.GetInterfaceItemId();
    const BFDParams& p = iface.GetParams();
    // Pairs of frame offset and value, for the fields that are plain 32-bit numbers.
    const uint32_t words[][2] = {
        {OV_BFD_IF_ROUTER, ids.router},
        {OV_BFD_IF_ID, iface.GetLocalId()},
        {OV_BFD_IF_ITEM, itemId},
        {OV_BFD_IF_MIN_RX, p.GetDesiredMinRxInterval()},
        {OV_BFD_IF_TX, p.GetDesiredTxInterval()},
        {OV_BFD_IF_ECHO_RX, p.GetDesiredEchoRxInterval()},
        {OV_BFD_IF_ECHO_TX, p.GetEchoTxInterval()},
        {OV_BFD_IF_ECHO_TIMEOUT, p.GetEchoTimeout()},
        {OV_BFD_IF_MULTIPLIER, p.GetMultiplier()},
        {OV_BFD_IF_FLAP, p.GetFlapInterval()},
        {OV_BFD_IF_POLL, p.GetPollInterval()},
    };
    for (const auto& w : words) Put32(frame + w[0], w[1]);
    // The daemon reads this address in the port processor's little-endian
    // order: the last byte first.
    const unsigned char* v4 = p.GetIPv4Address().GetAddressBytes();
    // Address bytes a, b, c, d are written as d, c, b, a, unlike the IPv6 address and the gateway
    // below, which keep their order.
    for (int i = 0; i < 4; ++i) frame[OV_BFD_IF_IPV4 + i] = v4[3 - i];
    std::memcpy(frame + OV_BFD_IF_IPV6, p.GetIPv6Address().GetAddressBytes(), 16);
    frame[OV_BFD_IF_MODE] = p.GetSessionModeFlag();
    const ConfigBFDServer* root = m_owner->GetServer();
    const EmProto_EInterfaceItem* item = root->GetInterface(itemId);
    // An item that cannot be found is sent as link layer.
    frame[OV_BFD_IF_LINK_KIND] = item != nullptr ? LinkKindOf(item->GetEncapsulationKind()) : OV_BFD_IF_LINK_LAYER;
    frame[OV_BFD_IF_VALUE112] = static_cast<uint8_t>(p.GetValue112());
    // The ids were found under the owner's root, so the item is the one
    // the interface's own look-up would find.
    if (const char* name = iface.GetInterfaceName(item)) {
        // A shorter name is padded with zeros; one that fills the field or exceeds it is cut and
        // has no zero at its end.
        std::strncpy(reinterpret_cast<char*>(frame + OV_BFD_IF_NAME), name, OV_BFD_IF_NAME_LEN);
    }
    if (const EmProto_EInterfaceItem* resolved = ResolveItem(root->GetInterfaceTable(), itemId)) {
        Put32(frame + OV_BFD_IF_OWNER_REF, resolved->GetOwnerReference());
        const std::string& description = resolved->GetDescription();
        // Cut to the field; behind a shorter text the zeros of the cleared frame remain.
        std::memcpy(frame + OV_BFD_IF_DESCRIPTION, description.data(),
                    description.size() < OV_BFD_IF_DESCRIPTION_LEN ? description.size() : OV_BFD_IF_DESCRIPTION_LEN);
        const EmProto_EIPAddress& gateway = resolved->GetIPv4Item().GetGateway();
        // Without an IPv4 gateway the field stays zero.
        if (gateway.IsIPv4()) std::memcpy(frame + OV_BFD_IF_GATEWAY, gateway.GetAddressBytes(), 4);
    }
    return Transmit("SendInterfaceEnable", frame, OV_BFD_IF_ENABLE_LEN);
}

// The session must be in an interface whose router hangs under the owner's server; each missing
// link gives the same ancestor result.
int BFDOvOSMessageHandler::SendSessionMsg(const ConfigBFDSession& session, int type)
{
    if (m_owner == nullptr) return kBFDNullPointer;
    if (type != kEnable && type != kDisable) return kBFDUnknownSubCode;
    Ids ids;
    const ConfigBFDInterface* iface = session.GetInterface();
    if (iface == nullptr || !FindIds(iface->GetRouter(), iface, ids)) return kBFDAncestorDisabled;
    return SendSessionMsg(session, type, ids);
}

// Lets a caller look up the ids once for an interface and reuse them for its sessions. If it
// returns false, the ids must not be used.
bool BFDOvOSMessageHandler::SessionIds(const ConfigBFDInterface& iface, Ids& ids) const
{
    return m_owner != nullptr && FindIds(iface.GetRouter(), &iface, ids);
}

// Trusts the ids it is given and does not check that the session belongs to that interface. A
// single enable goes through the same prepared frame as a batch, so both have one layout.
int BFDOvOSMessageHandler::SendSessionMsg(const ConfigBFDSession& session, int type, const Ids& ids)
{
    if (m_owner == nullptr) return kBFDNullPointer;
    if (type == kEnable) return SessionEnables(*this, ids).Send(session);
    if (type != kDisable) return kBFDUnknownSubCode;
    uint8_t frame[OV_BFD_SESS_DISABLE_LEN] = {};
    WriteHead(frame, OV_BFD_SESS_DISABLE_LEN, OV_BFD_CODE_SESSION, OV_BFD_SUB_DISABLE, OV_BFD_SESS_DISABLE_PAYLOAD);
    Put32(frame + OV_BFD_SESS_ROUTER, ids.router);
    Put32(frame + OV_BFD_SESS_INTERFACE, ids.iface);
    Put32(frame + OV_BFD_SESS_ID, session.GetLocalId());
    return Transmit("SendSessionDisable", frame, OV_BFD_SESS_DISABLE_LEN);
}

// Each send writes its own sequence number over the one the head is
// prepared with.
BFDOvOSMessageHandler::SessionEnables::SessionEnables(BFDOvOSMessageHandler& codec, const Ids& ids)
    : m_codec(codec), m_dumpLabel(codec.Dumping() ? "SendSessionEnable" : nullptr), m_frame{}
{
    // The current sequence number is passed without being advanced, so preparing a frame uses
    // none. If the counter stands at 7, the first send carries 7 and the next 8. The dump label is
    // also settled here, so a trace level changed later does not affect this object.
    m_codec.WriteHead(m_frame, OV_BFD_SESS_ENABLE_LEN, OV_BFD_CODE_SESSION, OV_BFD_SUB_ENABLE,
                      OV_BFD_SESS_ENABLE_PAYLOAD, m_codec.m_sequence);
    Put32(m_frame + OV_BFD_SESS_ROUTER, ids.router);
    Put32(m_frame + OV_BFD_SESS_INTERFACE, ids.iface);
}

// Only the sequence number and the session's own fields are rewritten; the head and the two ids
// stay from the constructor. One object therefore serves the sessions of a single interface.
int BFDOvOSMessageHandler::SessionEnables::Send(const ConfigBFDSession& session)
{
    Put16(m_frame + OV_MSG_OFF_SEQ, m_codec.m_sequence++);
    PutSessionFields(m_frame, session);
    return m_codec.Deliver(m_dumpLabel, m_frame, OV_BFD_SESS_ENABLE_LEN);
}

int BFDOvOSMessageHandler::SendPortParametersMsg(int type, uint32_t param1, uint32_t param2)
{
    if (m_owner == nullptr) return kBFDNullPointer;
    // There is no disable for port parameters, so that type is refused like an unknown one.
    if (type != kEnable) return kBFDUnknownSubCode;
    uint8_t frame[OV_BFD_PORT_LEN] = {};
    WriteHead(frame, OV_BFD_PORT_LEN, OV_BFD_CODE_PORT, OV_BFD_SUB_ENABLE, OV_BFD_PORT_PAYLOAD);
    Put32(frame + OV_BFD_PORT_PARAM1, param1);
    Put32(frame + OV_BFD_PORT_PARAM2, param2);
    return Transmit("SendPortParametersMsg", frame, OV_BFD_PORT_LEN);
}

int BFDOvOSMessageHandler::SendSessionsLearnedMsg(const ConfigBFDRouter& router,
                                                  const EmProto_eHal::EmProto_EClientID& client, int subCode)
{
    if (m_owner == nullptr) return kBFDNullPointer;
    // The sub-code is checked but not otherwise used: the head is written with the constant.
    if (subCode != OV_BFD_SUB_LEARNED) return kBFDUnknownSubCode;
    Ids ids;
    if (!FindIds(&router, nullptr, ids)) return kBFDAncestorDisabled;
    uint8_t frame[OV_BFD_LRQ_LEN] = {};
    WriteHead(frame, OV_BFD_LRQ_LEN, OV_BFD_CODE_ROUTER, OV_BFD_SUB_LEARNED, OV_BFD_LRQ_PAYLOAD);
    if (m_owner->IsCPFMode()) {
        // The CPF receiver takes the family in place of the client record.
        frame[OV_BFD_LRQ_FAMILY] = m_owner->GetLearnedInfoIPv4() ? 1 : 0;
    } else {
        client.Encode(frame + OV_BFD_LRQ_CLIENT);
    }
    Put32(frame + OV_BFD_LRQ_ROUTER, ids.router);
    // Sent without a label, so this request does not appear in the dumps.
    return Transmit(nullptr, frame, OV_BFD_LRQ_LEN);
}

// Does nothing without an owner or a link and still reports success; the caller cannot learn
// whether the frame went out.
int BFDOvOSMessageHandler::SendGlobalControlMsg(uint8_t code, uint8_t value)
{
    if (m_owner != nullptr && m_link != nullptr) m_link->SendControl(code, value, m_owner->GetPortNumber());
    return kBFDSuccess;
}

// --- received frames ---

int BFDOvOSMessageHandler::HandleBFDMsg(const uint8_t* frame, std::size_t length, std::size_t offset)
{
    // Null is the one input that gives an error result. Everything else returns success, and
    // problems found in a frame show up in the trace only.
    if (frame == nullptr) return kBFDNullPointer;
    // The head must lie within the frame, and the payload starts right
    // behind it.
    if (offset != OV_FRAME_HDR_LEN || length < OV_FRAME_HEAD_LEN) {
        TraceResult("HandleBFDMsg", kBFDBadOvLength, kDecodeLevel);
        return kBFDSuccess;
    }
    // The link has put the frame header in host order; the message header
    // is still the daemon's.
    ov_msg_hdr head{};
    // The header is swapped in a local copy, so the frame keeps its wire bytes for a later dump,
    // and the copy needs no alignment.
    std::memcpy(&head, frame + offset, sizeof head);
    EmProto_eHal::DaemonSubHeaderToHost(&head);
    int result = kBFDSuccess;
    switch (head.code) {
    case OV_BFD_CODE_ROUTER: result = HandleObjectMsg("HandleRouterMsg", head, frame, length); break;
    case OV_BFD_CODE_INTERFACE: result = HandleObjectMsg("HandleInterfaceMsg", head, frame, length); break;
    case OV_BFD_CODE_SESSION: result = HandleObjectMsg("HandleSessionMsg", head, frame, length); break;
    case OV_BFD_CODE_TRACE: result = HandleTraceMsg(head, frame, length); break;
    // A reply to the port parameters is accepted without a look at its return code.
    case OV_BFD_CODE_PORT: break;
    default: TraceResult("HandleBFDMsg", kBFDUnknownCode, kDecodeLevel); break;
    }
    (void)result;
    return kBFDSuccess;
}

// A return code of 0 is silent. Codes 1 to 5 are about the message's form, so the whole frame is
// dumped with them; the object codes from 16 up get the text line alone.
void BFDOvOSMessageHandler::ReportReply(const char* label, int code, uint8_t returnCode, const uint8_t* frame,
                                        std::size_t length)
{
    if (returnCode == 0) return;
    Trace(kReplyLevel, BFDResultLine(label, returnCode, ReturnText(static_cast<uint8_t>(code), returnCode)));
    if (returnCode <= kLastCommonReturn) DumpMessage(label, frame, length, kDecodeLevel);
}

// The object replies: the payload length each must state; the bodies are
// read by nothing in the library (the configuration does not change on a
// reply). A router's learned reply goes to the owner.
int BFDOvOSMessageHandler::HandleObjectMsg(const char* label, const ov_msg_hdr& head, const uint8_t* frame,
                                           std::size_t length)
{
    // Must come before the table look-up, which has no row for it and would call the sub-code
    // unknown. The subtraction relies on the head check made by HandleBFDMsg.
    if (head.code == OV_BFD_CODE_ROUTER && head.subcode == OV_BFD_SUB_LEARNED) {
        return m_owner->SendLearnedToClient(frame + OV_MSG_OFF_PAYLOAD, length - OV_MSG_OFF_PAYLOAD);
    }
    const ReplyRow* row = FindReply(head.code, head.subcode);
    if (row == nullptr) {
        TraceResult(label, kBFDUnknownSubCode, kDecodeLevel);
        return kBFDUnknownSubCode;
    }
    // Two separate tests: the header must state the expected length, and the frame must really
    // hold that many bytes.
    if (head.length != row->payload || length < OV_MSG_OFF_PAYLOAD + std::size_t{row->payload}) {
        TraceResult(row->lengthLabel, kBFDBadLength, kDecodeLevel);
        return kBFDBadLength;
    }
    ReportReply(row->label, head.code, head.rc, frame, length);
    return kBFDSuccess;
}

// The option carries the trace level, with larger values lowered to 8. If that level is off, the
// message is dropped without a trace line, and the null-pointer result also covers this case.
int BFDOvOSMessageHandler::HandleTraceMsg(const ov_msg_hdr& head, const uint8_t* frame, std::size_t length)
{
    const int level = head.option > 8 ? 8 : head.option;
    EmProto_ETrace* trace = m_owner->GetTrace();
    if (trace == nullptr || !trace->IsLevelEnabled(level)) return kBFDNullPointer;
    // The text is what the payload length states, as far as the frame holds
    // it.
    const std::size_t held = length - OV_MSG_OFF_PAYLOAD;
    // If the header states 10 bytes and the frame holds 4, then 4 are used.
    const std::size_t payload = head.length < held ? head.length : held;
    const uint8_t* body = frame + OV_MSG_OFF_PAYLOAD;
    int result = kBFDSuccess;
    switch (head.subcode) {
    case OV_BFD_TRACE_TEXT:
        if (payload == 0) {
            result = kBFDBadLength;
            break;
        }
        // The text has no end mark, so its length is passed along.
        trace->TraceString(level, std::string(reinterpret_cast<const char*>(body), payload));
        break;
    case OV_BFD_TRACE_BINARY:
        if (payload == 0) {
            result = kBFDBadLength;
            break;
        }
        DumpMessage("Binary TraceMsg Recv'd", body, payload, level);
        break;
    // This kind must have no payload, and its line goes out at the reply level rather than at the
    // level the message names.
    case OV_BFD_TRACE_RETURN:
        if (payload != 0) {
            result = kBFDBadLength;
            break;
        }
        Trace(kReplyLevel, BFDResultLine("TraceMsg Recv'd", head.rc,
                                         head.rc == 1 ? "Unclassified Error in BFDD" : "Unknown Trace Return Code"));
        break;
    default: result = kBFDUnknownSubCode; break;
    }
    // Reached by messages whose level is on; a wrong length or an unknown sub-code is reported
    // here once for all the cases.
    if (result != kBFDSuccess) TraceResult("HandleTraceMsg", result, kDecodeLevel);
    return result;
}

}  // namespace BFD
