/*
 * Carries messages between the RSVP-TE protocol handler and NSM. Incoming messages enter at
 * Dispatch, which looks the type up in a table of member pointers; the chosen callback checks or
 * decodes the body and passes the result to the protocol handler. Outgoing messages are built in a
 * zeroed stack buffer that leaves room for the header, and SendToNSM fills in that header and
 * hands the whole buffer to the send thread. The OAM pair, LSPOAMAddLSP and LSPOAMDeleteLSP, also
 * shares a reference-counted map of interfaces under m_oamLock, and a delete finds its entry only
 * if an add for the same address came before it.
 */
#include "eRSVPNSMMessageHandler.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "eInterfaceItem.h"
#include "eInterfaceTable.h"
#include "eNSMCodec.h"
#include "ePort.h"
#include "eProtocolServer.h"
#include "eRSVPNSMSendRecvThread.h"
#include "eRSVPProtocolHandler.h"
#include "eWireBytes.h"
#include "ov_mpls_oam_fec.h"
#include "ov_wire_nsm.h"

namespace {

using Callback = int (ERSVPNSMMessageHandler::*)(const uint8_t*, int, int);

// Every type without an entry of its own takes the last one, the default.
struct CallbackTable {
    Callback entries[ERSVPNSMMessageHandler::kTableSize];
    CallbackTable()
    {
        // This loop has to run before the assignments below, since it overwrites the whole array.
        // It also leaves no slot as an uninitialised member pointer, which Dispatch would
        // otherwise call.
        for (Callback& entry : entries) entry = &ERSVPNSMMessageHandler::OnUnhandledMessage;
        using H = ERSVPNSMMessageHandler;
        entries[H::kLinkAdd] = &H::OnLinkAdd;
        entries[H::kLinkDelete] = &H::OnLinkDelete;
        entries[H::kAddress] = &H::OnAddress;
        entries[H::kTrackRequest] = &H::OnTrackRequest;
        entries[H::kUntrackRequest] = &H::OnUntrackRequest;
        entries[H::kBfdLinkDown] = &H::OnBfdLinkDown;
        entries[H::kDynamicLabelChange] = &H::OnDynamicLabelChange;
        entries[H::kPcepTailRange] = &H::OnPcepTailRangeMessage;
        entries[H::kPcepReport] = &H::OnPcepReport;
        entries[H::kPcepInitiatedLsp] = &H::OnPcepInitiatedLsp;
        entries[H::kPcepLsp] = &H::OnPcepLspMessage;
    }
};

// Written once: the handlers of every port read it at once.
const CallbackTable& Table()
{
    // A function-local static is initialised once even when several threads arrive together, and
    // the table is const afterwards, so readers need no lock.
    static const CallbackTable table;
    return table;
}

// The hand-built bodies are little-endian whatever the build machine.
void Little16(uint8_t* p, uint16_t v)
{
    // The cast keeps the low eight bits, so 0x1234 is stored as 34 12.
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void Little32(uint8_t* p, uint32_t v)
{
    // The low half goes first, so 0x11223344 is stored as 44 33 22 11.
    Little16(p, static_cast<uint16_t>(v));
    Little16(p + 2, static_cast<uint16_t>(v >> 16));
}

// An address in a 16-byte field (IPv4 in the first four bytes).
void PutAddress(uint8_t* field, const EmProto_EIPAddress& address)
{
    // The cap keeps the copy inside the field. Bytes after a shorter address are left untouched,
    // so the caller must have zeroed the buffer.
    std::memcpy(field, address.GetAddressBytes(), std::min<unsigned>(16, address.GetLength()));
}

// The four bytes of an IPv4 address read as a big-endian number.
uint32_t AddressNumber(const EmProto_EIPAddress& address)
{
    return EmProto_Wire::Load32(address.GetAddressBytes());
}

// Needs four readable bytes at p; the track callbacks compare the body length with the record size
// before they call it.
EmProto_EIPAddress IPv4At(const uint8_t* p)
{
    EmProto_EIPAddress address;
    address.Set(p, EmProto_EIPAddress::kFamilyIPv4);
    return address;
}

// A name in a field of `size` bytes, NUL-terminated within it.
void PutName(uint8_t* field, std::size_t size, const std::string& name)
{
    // Copies at most size - 1 bytes and writes no terminator: the closing NUL is the zero already
    // in the buffer. With a size of 8, a name of ten characters keeps its first seven. A size of 0
    // would wrap around, so it must be at least 1.
    std::memcpy(field, name.data(), std::min(name.size(), size - 1));
}

// The RSVP IPv4 LSP target FEC sub-TLV of MPLS LSP ping (RFC 8029,
// 3.2.3), in network order.
void PutFec(uint8_t* out, const EmProto_EIPAddress& endPoint, uint16_t tunnelId, const EmProto_EIPAddress& sender,
            uint16_t lspId)
{
    // The addresses are copied byte for byte, so they keep the order the address object holds,
    // while the two ids are passed as plain numbers. The output needs kFecSize bytes: four for
    // type and length, the rest for the value.
    ov_mpls_oam_fec_tlv fec{};
    uint32_t end = 0;
    uint32_t from = 0;
    std::memcpy(&end, endPoint.GetAddressBytes(), 4);
    std::memcpy(&from, sender.GetAddressBytes(), 4);
    ov_mpls_oam_fec_rsvp_ipv4_set(&fec, end, tunnelId, from, lspId);
    ov_mpls_oam_fec_flip_order(&fec);
    EmProto_Wire::Store16(out, fec.type);
    EmProto_Wire::Store16(out + 2, fec.length);
    std::memcpy(out + 4, fec.value, ERSVPNSMMessageHandler::kFecSize - 4);
}

}  // namespace

ERSVPNSMMessageHandler::ERSVPNSMMessageHandler(ERSVPNSMSendRecvThread* thread, ERSVP::ProtocolHandler* handler)
    : m_thread(thread), m_handler(handler)
{
    // Called only for its side effect: the table is built here and not during the first Dispatch.
    Table();
}

// The body starts at offset and length counts from there, not from the start of the message. The
// caller must make sure that offset plus length stays inside the buffer, because only null and
// negative values are refused here. The result is whatever the callback returns.
int ERSVPNSMMessageHandler::Dispatch(unsigned type, const uint8_t* message, int offset, int length)
{
    if (message == nullptr || offset < 0 || length < 0) return kUnhandled;
    // Types past the end share the last slot. If kTableSize were 64, types 64 and 200 would both
    // use index 63.
    const unsigned index = type < static_cast<unsigned>(kTableSize) ? type : kTableSize - 1;
    return (this->*Table().entries[index])(message, offset, length);
}

void ERSVPNSMMessageHandler::Trace(int level, const std::string& text)
{
    // Without a handler the text is dropped, so callers may trace before they have checked
    // m_handler.
    if (m_handler != nullptr) m_handler->TraceText(level, text);
}

void ERSVPNSMMessageHandler::TraceMessageBytes(const char* name, const uint8_t* data, int length, int level)
{
    if (data == nullptr || length <= 0) return;
    std::string line = std::string(name) + ":";
    // Room for a space, two hex digits and the NUL. The bytes are unsigned, so two digits are
    // enough: 0x01 and 0xAB are added as " 01 ab".
    char hex[4];
    for (int i = 0; i < length; ++i) {
        std::snprintf(hex, sizeof hex, " %.2x", data[i]);
        line += hex;
    }
    Trace(level, line + "\n");
}

// The body must already stand at message + kHeaderSize, because the header is written into the gap
// in front of it. kNoThread means there was no thread or no handler to send with; kRefused means a
// bad length, a header that did not encode, or a send that the thread turned down.
int ERSVPNSMMessageHandler::SendToNSM(uint8_t* message, int bodyLength, uint8_t type)
{
    // Loaded once, so the null test and the Send below use the same pointer even if another thread
    // stores a different one in between.
    ERSVPNSMSendRecvThread* thread = m_thread.load();
    if (thread == nullptr || m_handler == nullptr) return kNoThread;
    if (bodyLength < 0 || bodyLength > kMessageSize - kHeaderSize) return kRefused;
    nsm_msg_hdr header{};
    header.port = static_cast<uint8_t>(m_handler->GetNsmPortNumber());
    header.type = type;
    // The length on the wire counts the header as well as the body.
    header.length = static_cast<uint16_t>(bodyLength + kHeaderSize);
    // The encoder works on a separate cursor, so message still points at the header when it is
    // traced and sent.
    uint8_t* cursor = message;
    uint16_t room = kHeaderSize;
    if (ov_nsm_encode_header(cursor, room, header) != kHeaderSize) return kRefused;
    // Only interface and label messages are dumped. This comes after the encoding so that the dump
    // shows the finished header too.
    if (type == kInterfaceRegister || type == kInterfaceDeregister || type == kLabelAdd || type == kLabelWithdraw ||
        type == kLabelReplace || type == kLabelNoLsp) {
        TraceMessageBytes("SendNSMMsg", message, bodyLength + kHeaderSize, 8);
    }
    return thread->Send(message, bodyLength + kHeaderSize) ? kSent : kRefused;
}

// --- senders ---------------------------------------------------------------------------------

int ERSVPNSMMessageHandler::SendInterfaceRequest(uint8_t type, int32_t ifIndex, const std::string& name)
{
    // Zeroing matters here: it supplies the end of the name and the value of any byte not written
    // below.
    uint8_t message[kHeaderSize + kInterfaceRequestSize] = {};
    uint8_t* body = message + kHeaderSize;
    Little32(body + NSM_IFREG_ID, static_cast<uint32_t>(ifIndex));
    PutName(body + NSM_IFREG_NAME, NSM_IFNAME_SIZE, name);
    return SendToNSM(message, static_cast<int>(kInterfaceRequestSize), type);
}

int ERSVPNSMMessageHandler::RegisterInterface(int32_t ifIndex, const std::string& name)
{
    return SendInterfaceRequest(kInterfaceRegister, ifIndex, name);
}

int ERSVPNSMMessageHandler::DeregisterInterface(int32_t ifIndex, const std::string& name)
{
    return SendInterfaceRequest(kInterfaceDeregister, ifIndex, name);
}

// One layout serves the label message types; the caller chooses which by passing type. Each
// address has a 16-byte field, so an IPv4 address leaves the remainder of its field zero.
int ERSVPNSMMessageHandler::SendLabelMapping(const EmProto_EIPAddress& endPoint, const EmProto_EIPAddress& sender,
                                             uint32_t label, const EmProto_EIPAddress& nextHop, int32_t systemIndex,
                                             uint16_t family, uint8_t type, uint8_t prefixLength, uint32_t constant,
                                             bool flag)
{
    uint8_t message[kHeaderSize + kLabelMappingSize] = {};
    uint8_t* body = message + kHeaderSize;
    body[kLmMarker] = 1;
    body[kLmFlags] = flag ? kLabelFlagAsked : 0;
    Little16(body + kLmFamily, family);
    body[kLmPrefixLength] = prefixLength;
    PutAddress(body + kLmEndPoint, endPoint);
    PutAddress(body + kLmNextHop, nextHop);
    // The cast keeps the bit pattern, so an index of -1 travels as FF FF FF FF.
    Little32(body + kLmSystemIndex, static_cast<uint32_t>(systemIndex));
    Little32(body + kLmConstant, constant);
    Little32(body + kLmLabel, label);
    PutAddress(body + kLmSender, sender);
    return SendToNSM(message, static_cast<int>(kLabelMappingSize), type);
}

int ERSVPNSMMessageHandler::SendBfdSession(uint8_t type, int32_t ifIndex, const std::string& name,
                                           const EmProto_EIPAddress& peer)
{
    // The session block: marker 1, the interface, the family (10 for an
    // IPv6 peer, else 2), the peer and the client protocol.
    uint8_t message[kHeaderSize + kBfdSessionSize] = {};
    uint8_t* body = message + kHeaderSize;
    body[0] = 1;
    Little32(body + 4, static_cast<uint32_t>(ifIndex));
    PutName(body + 8, NSM_IFNAME_SIZE, name);
    // OnBfdLinkDown tests for the same 10 when it reads a peer's family, so the two must change
    // together.
    Little16(body + 140, peer.IsIPv6() ? 10 : 2);
    PutAddress(body + 160, peer);
    Little32(body + 180, kNsmProtocolRSVP);
    // Ties the literal offsets 140, 160 and 180 and the body size to the wire struct, so that a
    // change of its layout stops the build.
    static_assert(offsetof(nsm_msg_bfd_session, family) == 140 && offsetof(nsm_msg_bfd_session, address) == 160 &&
                      offsetof(nsm_msg_bfd_session, protocol_id) == 180 && sizeof(nsm_msg_bfd_session) == kBfdSessionSize,
                  "BFD session block");
    return SendToNSM(message, static_cast<int>(kBfdSessionSize), type);
}

int ERSVPNSMMessageHandler::RegisterBfdSession(int32_t ifIndex, const std::string& name,
                                               const EmProto_EIPAddress& peer)
{
    return SendBfdSession(kBfdRegister, ifIndex, name, peer);
}

int ERSVPNSMMessageHandler::DeregisterBfdSession(int32_t ifIndex, const std::string& name,
                                                 const EmProto_EIPAddress& peer)
{
    return SendBfdSession(kBfdDeregister, ifIndex, name, peer);
}

int ERSVPNSMMessageHandler::SendRaw(const uint8_t* data, int length)
{
    // The length is checked before the copy because the buffer is fixed and a negative value would
    // turn into a huge size_t. An empty payload is accepted, even with null data, and goes out as
    // a header alone.
    if (length < 0 || length > kMaxRawPayload || (length > 0 && data == nullptr)) return kRefused;
    uint8_t message[kRawMessageSize] = {};
    // Skipped for an empty payload, since memcpy must not be given a null pointer even for zero
    // bytes.
    if (length > 0) std::memcpy(message + kHeaderSize, data, static_cast<std::size_t>(length));
    return SendToNSM(message, length, kDynamicLabelReport);
}

int ERSVPNSMMessageHandler::SendEgressLabel(uint8_t type, const EmProto_EIPAddress& endPoint, uint32_t label,
                                            const EmProto_EIPAddress& localAddress)
{
    uint8_t message[kHeaderSize + kEgressLabelSize] = {};
    uint8_t* body = message + kHeaderSize;
    Little32(body + kElMarker, 1);
    Little32(body + kElEndPoint, AddressNumber(endPoint));
    Little32(body + kElLabel, label);
    Little32(body + kElLocal, AddressNumber(localAddress));
    return SendToNSM(message, static_cast<int>(kEgressLabelSize), type);
}

std::map<uint32_t, ERSVPNSMMessageHandler::OamInterface> ERSVPNSMMessageHandler::GetOamInterfaces()
{
    // The guard is held while the return value is copied, so the caller gets a snapshot it can
    // walk without the lock.
    EmProto_EAutoLock guard(m_oamLock);
    return m_oamInterfaces;
}

int ERSVPNSMMessageHandler::LSPOAMAddLSP(bool ingress, const EmProto_EIPAddress& sender,
                                         const EmProto_EIPAddress& endPoint, uint16_t tunnelId, uint16_t lspId,
                                         int lspNumber, uint32_t lspValue, uint8_t oamMask, const std::string& ifName,
                                         int ifIndex, bool addReference)
{
    // Tested before the map is touched, so a call that has no handler or thread changes no
    // reference count.
    if (m_handler == nullptr || m_thread.load() == nullptr) return kNoThread;
    // An LSP is filed under its local end: the sender at the ingress, the end point at the egress.
    // LSPOAMDeleteLSP must choose the key in the same way or it will miss the entry.
    const EmProto_EIPAddress& key = ingress ? sender : endPoint;
    const uint32_t number = AddressNumber(key);
    EPort* port = m_handler->GetPort();
    OamInterface entry;
    bool found = false;
    {
        // Search and insertion share one lock, so two adds for the same address cannot both find
        // it absent and lose a reference.
        EmProto_EAutoLock guard(m_oamLock);
        auto it = m_oamInterfaces.find(number);
        if (it != m_oamInterfaces.end()) {
            // A new entry starts at 1 whatever addReference says; the flag matters only for an
            // entry that exists. A first LSP gives 1, a second with the flag gives 2, and a repeat
            // without it leaves 2.
            if (addReference) ++it->second.references;
            // Copied so that tracing and building the message can go on after the lock is
            // released.
            entry = it->second;
            found = true;
        } else if (port != nullptr && port->IsCPFMode()) {
            // In CPF mode the caller's name and index are taken as they are, with no search of the
            // interface table.
            entry = OamInterface{ifName, ifIndex, 1};
            m_oamInterfaces[number] = entry;
            found = true;
        } else if (port != nullptr) {
            EProtocolServer& server = port->GetProtocolServer();
            // Taken while m_oamLock is held. Code that needs both locks must take them in this
            // order, or two threads could block each other.
            EmProto_EAutoLock table(server.GetInterfaceTableLock());
            const EmProto_EInterfaceTable* interfaces = server.GetInterfaceTable();
            const EmProto_EInterfaceItem* item = interfaces != nullptr ? interfaces->FindInterfaceByAddress(key) : nullptr;
            if (item != nullptr) {
                // The name and index are copied out while the table is still locked, so the item
                // is not used after that.
                entry = OamInterface{item->GetDescription(), static_cast<int>(item->GetOwnerReference()), 1};
                m_oamInterfaces[number] = entry;
                found = true;
            }
        }
    }
    const std::string address = key.ToString();
    if (!found) {
        Trace(1, "LSPOAM ADD RSVP LSP : Could not find interface with IP " + address +
                     " even though LSP is up. Totally unexpected!\n");
        return kRefused;
    }
    Trace(6, "LSPOAM ADD RSVP LSP: Found interface " + entry.name + "-" + std::to_string(entry.index) +
                 "corresponding to IP " + address + ". (Refcount now " + std::to_string(entry.references) + ")\n");
    uint8_t message[kHeaderSize + kOamAddSize] = {};
    uint8_t* body = message + kHeaderSize;
    Little32(body + NSM_LSPA_KIND, ingress ? kOamAddIngress : kOamAddEgress);
    body[NSM_LSPA_FUNCS] = oamMask;
    // The label has a different offset at each end, and only the ingress message carries the
    // sender's address in the fixed part.
    if (ingress) {
        Little32(body + NSM_LSPA_INGRESS_LABEL, lspValue);
        PutAddress(body + NSM_LSPA_WORDS, sender);
    } else {
        Little32(body + NSM_LSPA_EGRESS_LABEL, lspValue);
    }
    Little32(body + NSM_LSPA_IF_ID, static_cast<uint32_t>(entry.index));
    PutName(body + NSM_LSPA_IF_NAME, NSM_IFNAME_SIZE, entry.name);
    Little32(body + NSM_LSPA_WORD172, static_cast<uint32_t>(lspNumber));
    Little32(body + NSM_LSPA_TLV_LENGTH, kFecSize);
    // The FEC follows directly after the fixed part, and the length field above announces its
    // size. The assertion below checks that the two parts fill the body exactly.
    PutFec(body + NSM_LSP_ADD_SIZE, endPoint, tunnelId, sender, lspId);
    static_assert(NSM_LSP_ADD_SIZE + kFecSize == kOamAddSize, "LSP add body");
    return SendToNSM(message, static_cast<int>(kOamAddSize), kOamAddLsp);
}

// Drops one reference and sends the delete whether or not others remain; the map entry goes only
// when the count reaches zero. The unnamed int is ignored.
int ERSVPNSMMessageHandler::LSPOAMDeleteLSP(bool ingress, const EmProto_EIPAddress& sender,
                                            const EmProto_EIPAddress& endPoint, unsigned short tunnelId,
                                            unsigned short lspId, int, const std::string& ifName,
                                            const int& ifIndex)
{
    if (m_handler == nullptr || m_thread.load() == nullptr) return kNoThread;
    const EmProto_EIPAddress& key = ingress ? sender : endPoint;
    const uint32_t number = AddressNumber(key);
    OamInterface entry;
    bool found = false;
    {
        EmProto_EAutoLock guard(m_oamLock);
        auto it = m_oamInterfaces.find(number);
        if (it != m_oamInterfaces.end()) {
            --it->second.references;
            entry = it->second;
            found = true;
        }
    }
    const std::string address = key.ToString();
    if (!found) {
        Trace(1, "LSPOAM RSVP DELETE LSP: Could not find interface with IP " + address +
                     " even though LSP is up. Totally unexpected!\n");
        return kRefused;
    }
    Trace(6, "LSPOAM RSVP DELETE LSP:Found interface " + entry.name + "-" + std::to_string(entry.index) +
                 "corresponding to IP " + address + ". (Refcount now " + std::to_string(entry.references) + ")\n");
    EPort* port = m_handler->GetPort();
    const bool cpf = port != nullptr && port->IsCPFMode();
    uint8_t message[kHeaderSize + kOamDeleteSize] = {};
    uint8_t* body = message + kHeaderSize;
    Little32(body + NSM_LSPD_FLAGS, ingress ? kOamDeleteIngress : kOamDeleteEgress);
    // In CPF mode the message names the interface given by this call; otherwise it names the one
    // stored when the entry was added.
    Little32(body + NSM_LSPD_IF_ID, static_cast<uint32_t>(cpf ? ifIndex : entry.index));
    PutName(body + NSM_LSPD_IF_NAME, NSM_IFNAME_SIZE, cpf ? ifName : entry.name);
    Little32(body + NSM_LSPD_TLV_LENGTH, kFecSize);
    PutFec(body + NSM_LSP_DEL_SIZE, endPoint, tunnelId, sender, lspId);
    static_assert(NSM_LSP_DEL_SIZE + kFecSize == kOamDeleteSize, "LSP delete body");
    // The lock was released after the decrement, so the copy may be out of date and the count in
    // the map is tested again. If it fell from 1 to 0 here and another thread's add raised it to 1
    // before this lock, the entry must stay.
    if (entry.references <= 0) {
        EmProto_EAutoLock guard(m_oamLock);
        auto it = m_oamInterfaces.find(number);
        if (it != m_oamInterfaces.end() && it->second.references <= 0) m_oamInterfaces.erase(it);
    }
    return SendToNSM(message, static_cast<int>(kOamDeleteSize), kOamDeleteLsp);
}

// --- callbacks ----------------------------------------------------------------------------------

int ERSVPNSMMessageHandler::OnLinkAdd(const uint8_t* message, int offset, int length)
{
    const uint8_t* cursor = message + offset;
    // The decoder takes a 16-bit size, so the length is capped before the cast. Without the cap,
    // 65536 would become 0.
    uint16_t room = static_cast<uint16_t>(std::min(length, 0xFFFF));
    // Not zeroed: a decode that succeeds writes every byte of it.
    nsm_msg_link link;
    // The decoder runs only if there is a handler to receive the result. A body that fails to
    // decode is dropped, and 0 is returned as for a good one.
    if (m_handler == nullptr || ov_nsm_decode_link(cursor, room, link) < 0) return 0;
    m_handler->NSMInterfaceUp(static_cast<int32_t>(link.id), ov_nsm_interface_name(link.name),
                              static_cast<int32_t>(link.system_ifindex), ov_nsm_link_system_name(link),
                              static_cast<int32_t>(link.value3));
    return 0;
}

int ERSVPNSMMessageHandler::OnLinkDelete(const uint8_t* message, int offset, int length)
{
    const uint8_t* cursor = message + offset;
    uint16_t room = static_cast<uint16_t>(std::min(length, 0xFFFF));
    // Not zeroed: a decode that succeeds writes every byte of it.
    nsm_msg_link link;
    if (m_handler == nullptr || ov_nsm_decode_link(cursor, room, link) < 0) return 0;
    // The record is the same one that OnLinkAdd decodes, but only the id and name are passed on.
    m_handler->NSMInterfaceDown(static_cast<int32_t>(link.id), ov_nsm_interface_name(link.name));
    return 0;
}

int ERSVPNSMMessageHandler::OnAddress(const uint8_t* message, int offset, int length)
{
    // The last of the four flag bytes.
    if (m_handler == nullptr || length <= NSM_ADDR_PREFIX_LENGTH) return 0;
    m_handler->EnableBroadcast(message[offset + NSM_ADDR_PREFIX_LENGTH]);
    return 0;
}

int ERSVPNSMMessageHandler::OnTrackRequest(const uint8_t* message, int offset, int length)
{
    if (m_handler == nullptr || length < NSM_REC12_SIZE) return 0;
    const uint8_t* body = message + offset;
    // The length check covers the whole record, so both four-byte reads stay inside the body. The
    // second address is at 20 here but at 24 in OnUntrackRequest, so the offsets cannot be shared.
    m_handler->TrackRequest(IPv4At(body + 4), IPv4At(body + 20));
    return 0;
}

int ERSVPNSMMessageHandler::OnUntrackRequest(const uint8_t* message, int offset, int length)
{
    if (m_handler == nullptr || length < NSM_REC13_SIZE) return 0;
    const uint8_t* body = message + offset;
    m_handler->UntrackRequest(IPv4At(body + 4), IPv4At(body + 24));
    return 0;
}

int ERSVPNSMMessageHandler::OnBfdLinkDown(const uint8_t* message, int offset, int length)
{
    // Traced before the decode, so the notification leaves a trace even when its body is then
    // dropped.
    Trace(7, "Received Link-DOWN notification from BFD \n");
    const uint8_t* cursor = message + offset;
    uint16_t room = static_cast<uint16_t>(std::min(length, 0xFFFF));
    nsm_msg_bfd_link_down block{};
    if (m_handler == nullptr || ov_nsm_decode_bfd_link_down(cursor, room, block) < 0) return 0;
    EmProto_EIPAddress peer;
    // Any family other than 10 is read as IPv4.
    peer.Set(block.address, block.family == 10 ? EmProto_EIPAddress::kFamilyIPv6 : EmProto_EIPAddress::kFamilyIPv4);
    m_handler->NSMBfdLinkDown(static_cast<int32_t>(block.ifindex), peer);
    return 0;
}

int ERSVPNSMMessageHandler::OnDynamicLabelChange(const uint8_t* message, int offset, int length)
{
    // The body is passed on undecoded as a pointer into the receive buffer, and its length may be
    // 0, so the checks on its content belong to the protocol handler. The PCEP tail range and LSP
    // callbacks work the same way.
    if (m_handler != nullptr) m_handler->DynamicLabelChange(message + offset, length);
    return 0;
}

int ERSVPNSMMessageHandler::OnPcepTailRangeMessage(const uint8_t* message, int offset, int length)
{
    if (m_handler != nullptr) m_handler->HandlePcepTailRangeMessage(message + offset, length);
    return 0;
}

int ERSVPNSMMessageHandler::OnPcepReport(const uint8_t*, int, int)
{
    return 0;
}

int ERSVPNSMMessageHandler::OnPcepInitiatedLsp(const uint8_t*, int, int)
{
    Trace(7, "Received Pcep Initiated LSP Related Msg and need to post to RSVP-TE.\n");
    return 0;
}

int ERSVPNSMMessageHandler::OnPcepLspMessage(const uint8_t* message, int offset, int length)
{
    if (m_handler != nullptr) m_handler->HandlePcepLspMessage(message + offset, length);
    return 0;
}

int ERSVPNSMMessageHandler::OnUnhandledMessage(const uint8_t*, int, int)
{
    // The default for table slots that have no callback of their own, and for types beyond the
    // table.
    return kUnhandled;
}
