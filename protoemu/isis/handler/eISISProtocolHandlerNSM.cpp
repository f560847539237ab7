// The IS-IS handler's side of NSM: the table of the interfaces its engines
// run on (who uses each, at which levels, and what NSM reported of it), the
// messages NSM sends for the port, decoded and turned into events for the
// routers' level databases, and the transmit time stamps.
//
// An entry's address flags hold its state (bit 0: NSM reported the
// interface); its first and second flags say whether it is used at level 1
// and at level 2. Entries are never changed in place: each update erases
// the entry and stores the changed copy.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "eEngineEventData.h"
#include "eEventDataISIS.h"
#include "eISISProtocolHandler.h"
#include "eISISRouter.h"
#include "eISISServer.h"
#include "eISISStateMachine.h"
#include "eNSMCodec.h"
#include "ePort.h"
#include "eTrace.h"
#include "ov_txtimestamp.h"

// Guards the test for NSM's thread together with the call that relies on it. Where a method needs
// this lock and m_nsmLock, as registering and unregistering do, m_nsmLock comes first; the reverse
// order elsewhere could deadlock with them.
EmProto_ELock& EISISNSMGlobalLock();

namespace {

constexpr unsigned char kReported = 1;
// The BFD and SR label messages name IPv6 by this number, while the address message uses 2 (see
// SetNSMInterfaceAddress). The two codes are not interchangeable. Other values in those two
// messages are read as IPv4.
constexpr uint16_t kNsmFamilyIPv6 = 10;
// INFO request flags.
constexpr uint8_t kInfoStopExport = 0x20;
// Tested after the stop flag, so a request with both bits set (0x60) stops the export and gets no
// answer.
constexpr uint8_t kInfoResumeExport = 0x40;
// The name, the data and the list follow this head in that order. Their lengths stand in it at
// bytes 8, 10 and 12.
constexpr int kInfoHeadSize = 16;
// Messages NSM sends the port.
enum : unsigned {
    kLinkUpdate = 2,
    kLinkDelete = 5,
    kAddressAdd = 6,
    kBfdLinkDown = 22,
    kTrackRegister = 27,
    kTrackDeregister = 28,
    kRegisterAck = 29,
    kInfoRequest = 58,
    kClientRegister = 78,
    kClientDeregister = 79,
    kSrLabelRequest = 85,
};
// Tells the caller that the message was not taken here: an unknown type, or a null buffer or
// negative bounds. A known type whose body fails to decode returns 0 instead: it is consumed and
// dropped.
constexpr int kUnhandled = 2;

// The decoders take a 16-bit room. A plain cast would turn 70000 bytes into 4464; capping gives
// 65535. The length must not be negative, which HandleNSMMessage checks beforehand.
uint16_t Room(int length)
{
    return static_cast<uint16_t>(length > 0xFFFF ? 0xFFFF : length);
}

}  // namespace

// --- the table ---------------------------------------------------------------------

bool EISISProtocolHandler::RegisterNSMUser(int32_t ifIndex, const std::string& name,
                                           const EmProto_EComponentId& enginePath, int engineLevel,
                                           ENSMInterface& out)
{
    // Returns true when NSM has already reported the interface. A first registration returns
    // false, because the report can arrive only later, and leaves `out` untouched. For an entry
    // already in the table `out` is filled even when the result is false, so callers must go by
    // the result and not by `out`.
    const EmProto_EComponentId router = GetRouterComponentId(enginePath);
    // Bit 0 decides: an engine level of 1 or 3 is filed as level 1, a level of 2 as level 2.
    const bool level1 = (engineLevel & 1) != 0;
    EmProto_EAutoLock guard(m_nsmLock);
    const NSMKey key(name, ifIndex);
    auto it = m_nsmInterfaces.find(key);
    if (it == m_nsmInterfaces.end()) {
        // Held to the end of this block, so that the thread just tested is still the one the
        // registration below goes through.
        EmProto_EAutoLock global(EISISNSMGlobalLock());
        // Without NSM nothing is stored: nothing would ever report it.
        if (m_nsmHandler.GetNSMThread() == nullptr) {
            return false;
        }
        // Sent once, when the entry is created. Further routers or levels on the same interface
        // join the entry below without another message to NSM.
        m_nsmHandler.RegisterInterface(static_cast<uint32_t>(ifIndex), name);
        ENSMInterface entry;
        entry.SetName(name);
        entry.SetIfIndex(ifIndex);
        entry.AddUser(router);
        if (level1) {
            entry.SetFirstFlag(1);
        } else {
            entry.SetSecondFlag(1);
        }
        m_nsmInterfaces.emplace(key, entry);
        return false;
    }
    // Work on a copy: the entry is erased below before the changed one is stored, and `it` is
    // invalid from then on.
    ENSMInterface entry = it->second;
    const bool reported = (entry.GetAddressFlags() & kReported) != 0;
    bool changed = false;
    // A user must stand in the list once, since PostToUsers walks the list and would send a
    // repeated router its events twice.
    if (!entry.HasUser(router.AsVector())) {
        entry.AddUser(router);
        changed = true;
    }
    // Flags are added to those already set. A router running both levels registers once per level,
    // and after the second call the entry carries both flags.
    if (level1 && entry.GetFirstFlag() == 0) {
        entry.SetFirstFlag(1);
        changed = true;
    } else if (!level1 && (engineLevel & 2) != 0 && entry.GetSecondFlag() == 0) {
        entry.SetSecondFlag(1);
        changed = true;
    }
    // Registering the same user and level again is harmless and leaves the table alone.
    if (changed) {
        m_nsmInterfaces.erase(it);
        m_nsmInterfaces.emplace(key, entry);
    }
    out = entry;
    return reported;
}

bool EISISProtocolHandler::RegisterNSMInterface(int32_t ifIndex, const std::string& name, EISISStateMachine& engine,
                                                std::string& systemName, int32_t& linkValue, int32_t& systemIndex,
                                                int32_t& secondLinkValue, EmProto_EIPMaskedAddress& address)
{
    // The outputs are written only on success. Until NSM has reported the interface the caller's
    // values stay as they were, but the registration itself has been made, so a later call can
    // succeed.
    ENSMInterface entry;
    if (!RegisterNSMUser(ifIndex, name, engine.GetComponentId(), engine.GetLevel(), entry)) {
        return false;
    }
    systemName = entry.GetSystemName();
    linkValue = entry.GetLinkValue();
    systemIndex = entry.GetSystemIndex();
    secondLinkValue = entry.GetHardwareType();
    // The address is both input and output: its family on entry says which one the caller wants.
    // With an IPv4 address passed in and an IPv6 one held, it stays as it was, prefix length
    // included.
    if ((address.IsIPv4() || address.IsIPv6()) && !entry.GetAddress().empty()) {
        EmProto_EIPAddress held;
        // The entry holds the address as text without its prefix length, so it is parsed again
        // here and the length is set separately.
        if (held.FromString(entry.GetAddress()) && held.GetFamily() == address.GetFamily()) {
            address.Set(held.GetAddressBytes(), held.GetFamily());
            address.SetPrefixLength(static_cast<unsigned>(entry.GetPrefixLength()));
        }
    }
    return true;
}

bool EISISProtocolHandler::UnregisterNSMInterface(int32_t ifIndex, const std::string& name)
{
    // Erases the whole entry, with its users and both level flags, not just one user's share. The
    // result says whether an entry was there; it is true even when no NSM thread runs to be told.
    EmProto_EAutoLock guard(m_nsmLock);
    auto it = m_nsmInterfaces.find(NSMKey(name, ifIndex));
    if (it == m_nsmInterfaces.end()) {
        return false;
    }
    m_nsmInterfaces.erase(it);
    // Kept in a table of its own under the same key, so it must go too. Otherwise a later
    // registration of this interface would find the old link-local address.
    m_nsmLinkLocals.erase(NSMKey(name, ifIndex));
    EmProto_EAutoLock global(EISISNSMGlobalLock());
    if (m_nsmHandler.GetNSMThread() != nullptr) {
        m_nsmHandler.DeregisterInterface(static_cast<uint32_t>(ifIndex), name);
    }
    return true;
}

std::vector<ENSMInterface> EISISProtocolHandler::GetNSMInterfaces()
{
    // Hands out copies, so the caller can walk them without holding the lock while messages from
    // NSM change the table.
    EmProto_EAutoLock guard(m_nsmLock);
    std::vector<ENSMInterface> out;
    for (const auto& [key, entry] : m_nsmInterfaces) out.push_back(entry);
    return out;
}

bool EISISProtocolHandler::LookupInterface(uint32_t itemId, const std::string& itemName, EISISStateMachine& engine,
                                           EISISSystemInterface& out)
{
    // Looking an interface up also registers the engine for it. The first lookup therefore fails
    // and sets things going; once NSM's report has marked the entry, the same call succeeds.
    std::string systemName;
    int32_t linkValue = 0;
    int32_t systemIndex = 0;
    int32_t secondLinkValue = 0;
    EmProto_EIPMaskedAddress address;
    if (!RegisterNSMInterface(static_cast<int32_t>(itemId), itemName, engine, systemName, linkValue, systemIndex,
                              secondLinkValue, address)) {
        return false;
    }
    out.name = systemName;
    // The link value is what NSM's link message carries as value3, stored by
    // UpdateNSMInterfaceLink; here it serves as the MTU.
    out.mtu = static_cast<uint32_t>(linkValue);
    out.index = systemIndex;
    out.hardwareType = secondLinkValue;
    out.address = address;
    // RegisterNSMInterface has released this lock by now, so it is taken again for the second
    // table. With no link-local address on file, out.linkLocal keeps what the caller put there.
    EmProto_EAutoLock guard(m_nsmLock);
    auto linkLocal = m_nsmLinkLocals.find(NSMKey(itemName, static_cast<int32_t>(itemId)));
    if (linkLocal != m_nsmLinkLocals.end()) out.linkLocal = linkLocal->second;
    return true;
}

void EISISProtocolHandler::RemoveInterface(uint32_t itemId, const std::string& itemName, EISISStateMachine&)
{
    // The result is dropped: removing an interface that is not in the table is no error.
    UnregisterNSMInterface(static_cast<int32_t>(itemId), itemName);
}

// Each user's levels the entry runs, one event (its own data) per level.
void EISISProtocolHandler::PostToUsers(const ENSMInterface& entry, int kind, const EEventData* prototype)
{
    // Callers hold m_nsmLock, since the entry may be a reference into the table. The prototype
    // lives on the caller's stack, so every post gets a clone of its own. Two users on an entry
    // with both flags set make four posts.
    for (const EmProto_EComponentId& user : entry.GetUsers()) {
        const EmProto_EComponentId router = GetRouterComponentId(user);
        for (unsigned level : {kLevel1Running, kLevel2Running}) {
            // The flags belong to the entry, not to a user. If one router registered at level 1
            // and another at level 2, both are sent the event for both levels.
            const bool used = level == kLevel1Running ? entry.GetFirstFlag() != 0 : entry.GetSecondFlag() != 0;
            if (!used) continue;
            if (prototype == nullptr) {
                PostEventToRouter(kind, router, level);
            } else {
                PostEventWithDataToRouter(kind, router, prototype->Clone(), level);
            }
        }
    }
}

void EISISProtocolHandler::UpdateNSMInterfaceLink(int32_t ifIndex, const std::string& name,
                                                  const std::string& systemName, int32_t linkValue,
                                                  int32_t systemIndex, int32_t secondLinkValue)
{
    // An interface nobody has registered is ignored; entries are created in RegisterNSMUser alone.
    EmProto_EAutoLock guard(m_nsmLock);
    auto it = m_nsmInterfaces.find(NSMKey(name, ifIndex));
    if (it == m_nsmInterfaces.end()) {
        return;
    }
    ENSMInterface entry = it->second;
    entry.SetSystemName(systemName);
    entry.SetLinkValue(linkValue);
    entry.SetSystemIndex(systemIndex);
    entry.SetHardwareType(secondLinkValue);
    // From here on registrations for this interface succeed, until NSMInterfaceDown clears the
    // bit.
    entry.SetAddressFlags(static_cast<unsigned char>(entry.GetAddressFlags() | kReported));
    m_nsmInterfaces.erase(it);
    m_nsmInterfaces.emplace(NSMKey(name, ifIndex), entry);
    // A link report brings no address, so the event carries an empty one. An address report posts
    // the same event 19 with the address filled in.
    const EEventDataISISInterface data(systemName, linkValue, systemIndex, secondLinkValue, EmProto_EIPMaskedAddress());
    // Posted after the new entry is stored and still under the lock, so an engine that looks the
    // interface up on this event finds the new values.
    PostToUsers(entry, 19, &data);
}

void EISISProtocolHandler::SetNSMInterfaceAddress(const nsm_msg_address& record)
{
    EPort* port = GetPort();
    if (port == nullptr) {
        return;
    }
    // Outside CPF mode an interface announces the address it is configured
    // with, and NSM's reports do not count; but no configuration gives an
    // interface its IPv6 link-local address, the one its hellos must name
    // (RFC 5308 2): NSM's report of that one counts in every mode.
    const bool ipv6 = record.family == 2;
    // Tests the ten leading bits of fe80::/10. A second byte of 0xBF gives 0x80 after the mask and
    // passes; 0xC0 gives 0xC0 and does not.
    const bool linkLocal = ipv6 && record.address[0] == 0xFE && (record.address[1] & 0xC0) == 0x80;
    if (!port->IsCPFMode() && !linkLocal) {
        return;
    }
    const std::string name = ov_nsm_interface_name(record.name);
    EmProto_EAutoLock guard(m_nsmLock);
    const NSMKey key(name, static_cast<int32_t>(record.id));
    auto it = m_nsmInterfaces.find(key);
    if (it == m_nsmInterfaces.end()) {
        TraceText(7, "SetInterfaceAddr_1\n");
        return;
    }
    EmProto_EIPMaskedAddress address;
    address.Set(record.address, ipv6 ? EmProto_EIPAddress::kFamilyIPv6 : EmProto_EIPAddress::kFamilyIPv4);
    address.SetPrefixLength(record.prefix_length);
    // Filed apart because an entry holds a single address, which a global one may take.
    // LookupInterface returns it as linkLocal; a newer report replaces it.
    if (linkLocal) m_nsmLinkLocals[key] = address;
    ENSMInterface entry = it->second;
    // Outside CPF mode the entry stays as it is, its reported bit included, and the address
    // reaches the users through the event alone. In CPF mode the latest report wins, link-local or
    // not.
    if (port->IsCPFMode()) {
        entry.SetAddressFlags(static_cast<unsigned char>(entry.GetAddressFlags() | kReported));
        // Written with the base class's ToString to match the FromString with which
        // RegisterNSMInterface reads it back; the prefix length is stored beside it.
        entry.SetAddress(address.EmProto_EIPAddress::ToString());
        entry.SetPrefixLength(record.prefix_length);
        m_nsmInterfaces.erase(it);
        m_nsmInterfaces.emplace(key, entry);
    }
    // The link values come from the entry, because an address message does not bring them. If no
    // link report has arrived yet, they are still the entry's initial ones.
    const EEventDataISISInterface data(entry.GetSystemName(), entry.GetLinkValue(), entry.GetSystemIndex(),
                                       entry.GetHardwareType(), address);
    PostToUsers(entry, 19, &data);
}

void EISISProtocolHandler::NSMInterfaceDown(int32_t ifIndex, const std::string& name)
{
    EmProto_EAutoLock guard(m_nsmLock);
    auto it = m_nsmInterfaces.find(NSMKey(name, ifIndex));
    if (it == m_nsmInterfaces.end()) {
        return;
    }
    ENSMInterface entry = it->second;
    // Clears the reported bit and nothing else. Users, levels and the last known values stay, so
    // the next link update brings the interface back without a new registration. Until then
    // RegisterNSMUser answers false.
    entry.SetAddressFlags(static_cast<unsigned char>(entry.GetAddressFlags() & ~kReported));
    m_nsmInterfaces.erase(it);
    m_nsmInterfaces.emplace(NSMKey(name, ifIndex), entry);
    // No data goes with event 20.
    PostToUsers(entry, 20, nullptr);
}

void EISISProtocolHandler::NSMBFDLinkDown(int32_t ifIndex, const std::string& name, const EmProto_EIPAddress& peer)
{
    EmProto_EAutoLock guard(m_nsmLock);
    auto it = m_nsmInterfaces.find(NSMKey(name, ifIndex));
    if (it == m_nsmInterfaces.end()) {
        return;
    }
    // The entry is left alone: a lost BFD session does not make the interface count as unreported.
    // Only the peer is passed on.
    const EEventDataBFDLinkDown data(peer, EEventDataBFDLinkDown::kLinkDownNotifyEvent);
    PostToUsers(it->second, 22, &data);
}

void EISISProtocolHandler::NSMSRLabelRequest(int32_t requestValue, int32_t ifIndex, const std::string& name,
                                             const EmProto_EIPMaskedAddress& prefix)
{
    EmProto_EAutoLock guard(m_nsmLock);
    auto it = m_nsmInterfaces.find(NSMKey(name, ifIndex));
    if (it == m_nsmInterfaces.end()) {
        return;
    }
    // The request value travels with the prefix in the event. A request for an interface not in
    // the table ends above, with no answer from here.
    const EEventSRLabelRequest data(prefix, requestValue);
    PostToUsers(it->second, 52, &data);
}

void EISISProtocolHandler::SendResponseToNSM(uint8_t kind, int32_t ifIndex, const std::string& name, uint16_t length,
                                             const uint8_t* data, const std::list<EmProto_EComponentId>& ids)
{
    // Sends nothing to NSM itself: it posts event 47 to the router's level databases, with the
    // request's kind, data and ids.
    EmProto_EAutoLock guard(m_nsmLock);
    auto it = m_nsmInterfaces.find(NSMKey(name, ifIndex));
    if (it == m_nsmInterfaces.end()) {
        return;
    }
    const ENSMInterface& entry = it->second;
    // Answers for the entry's first user alone, and only if the request's first id is that very
    // path. Later users are not considered, and an empty list on either side ends it before
    // front() is called.
    if (entry.GetUsers().empty() || ids.empty() || entry.GetUsers().front() != ids.front()) {
        return;
    }
    const EmProto_EComponentId router = GetRouterComponentId(entry.GetUsers().front());
    const unsigned char* bytes = data;
    const EEventDataSendResponseToNSM response(kind, static_cast<uint32_t>(ifIndex), name, length, bytes, ids);
    // One clone per level in use, so a router running both gets the event twice.
    if (entry.GetFirstFlag() != 0) PostEventWithDataToRouter(47, router, response.Clone(), kLevel1Running);
    if (entry.GetSecondFlag() != 0) PostEventWithDataToRouter(47, router, response.Clone(), kLevel2Running);
}

void EISISProtocolHandler::NSMLSDBClientRegistration(const uint8_t* body, std::size_t length, int type)
{
    // The router's local id at byte 5; for a registration the client's
    // value at byte 9.
    const std::size_t need = type == kClientRegister ? 13 : 9;
    EISISServer* server = GetServer();
    // The length is tested before the copies below: 13 bytes cover the value at 9 to 12, and 9
    // bytes cover the id at 5 to 8.
    if (body == nullptr || length < need || server == nullptr) {
        return;
    }
    uint32_t local = 0;
    // Copied and not read through a pointer, because byte 5 is not aligned for a 32-bit value. The
    // bytes are taken in host order.
    std::memcpy(&local, body + 5, 4);
    // The message gives only the last part of the path: a local id of 7 means router 0.1.7.
    const EmProto_EComponentId router(std::vector<uint32_t>{0, 1, local});
    EISISRouter* found = server->FindRouter(router, kPrefix);
    if (found == nullptr || !found->IsEnabled()) {
        return;
    }
    const unsigned flags = GetStartFlags(router);
    if (type == kClientRegister) {
        int32_t value = 0;
        std::memcpy(&value, body + 9, 4);
        PostEventWithDataToFirstLevel(48, router, flags, new EEventDataLSDBClientRegisterEvent(value));
    } else {
        PostEventToFirstLevel(49, router, flags);
    }
}

bool EISISProtocolHandler::SetNSMInterfaceSystemName(const std::string& name, int32_t ifIndex,
                                                     const std::string& systemName)
{
    // Marks the interface as reported, as a link update does, but posts no event: users see the
    // name when they next register or look the interface up.
    EmProto_EAutoLock guard(m_nsmLock);
    auto it = m_nsmInterfaces.find(NSMKey(name, ifIndex));
    if (it == m_nsmInterfaces.end()) {
        return false;
    }
    ENSMInterface entry = it->second;
    entry.SetSystemName(systemName);
    entry.SetAddressFlags(static_cast<unsigned char>(entry.GetAddressFlags() | kReported));
    m_nsmInterfaces.erase(it);
    m_nsmInterfaces.emplace(NSMKey(name, ifIndex), entry);
    return true;
}

int EISISProtocolHandler::SendBFDSessionToNSM(uint32_t ifIndex, const std::string& name, const EmProto_EIPAddress& peer,
                                              bool registerSession)
{
    // The interface table is not consulted, so the interface need not be registered here. The lock
    // spans the test and the send.
    EmProto_EAutoLock global(EISISNSMGlobalLock());
    if (m_nsmHandler.GetNSMThread() == nullptr) {
        return EISISNSMMessageHandler::kNoThread;
    }
    return registerSession ? m_nsmHandler.RegisterBFDSession(ifIndex, name, peer)
                : m_nsmHandler.DeregisterBFDSession(ifIndex, name, peer);
}

// --- transmit time stamps ----------------------------------------------------------------

int EISISProtocolHandler::OnTxTimestamp(void* user, ov_cpdp_db*, ov_txtimestamp_comp_info* record, const char* text)
{
    // `user` is the handler itself, handed back as an untyped pointer. The result is 0 on every
    // path, even when there is nothing to pass on.
    auto* handler = static_cast<EISISProtocolHandler*>(user);
    if (handler == nullptr || record == nullptr) {
        return 0;
    }
    const char* stamp = text != nullptr ? text : "";
    const std::size_t carried = static_cast<std::size_t>(record->first_len) + record->second_len;
    EPort* port = handler->GetPort();
    if (port != nullptr && port->IsCPFMode()) {
        // The record's first part is the dotted path of the component.
        std::string dotted(reinterpret_cast<const char*>(record->bytes), record->first_len);
        // The path carries its terminating zero in the counted length (see IsComponentTracked), so
        // it is cut there before it is parsed. Without a zero the whole string is kept.
        dotted = dotted.substr(0, dotted.find('\0'));
        const std::vector<uint32_t> ids = EmProto_EComponentId(dotted).GetIds();
        // The stamp is hexadecimal text: "1F" gives 31, an empty text gives 0.
        const uint64_t number = std::strtoull(stamp, nullptr, 16);
        const int kind = record->kind;
        if (CPFMessaging* messaging = EPort::GetCPFMessaging()) {
            // The last two arguments split the kind into two yes/no values: 1 sets both, 2 the
            // first, 3 the second, and 4 neither.
            messaging->CpdpUpdate(static_cast<uint8_t>(port->GetPortNumber()), 3, ids, number,
                                  kind == 1 || kind == 2, kind == 1 || kind == 3);
        }
        return 0;
    }
    // Outside CPF mode the stamp goes to NSM as text, unparsed.
    handler->SendTxTimestampToNSM(record->kind, record->bytes, carried, stamp);
    return 0;
}

int EISISProtocolHandler::SendTxTimestampToNSM(int kind, const uint8_t* record, std::size_t length, const char* text)
{
    // The result is -1 without an NSM thread, otherwise whatever the message handler returns.
    EmProto_EAutoLock global(EISISNSMGlobalLock());
    if (m_nsmHandler.GetNSMThread() == nullptr) {
        return -1;
    }
    // The record's two lengths split `length` as the context filed them.
    const uint16_t first = static_cast<uint16_t>(length);
    // The whole length is passed as the first part and 0 as the second.
    return m_nsmHandler.SendComponentEvent(static_cast<uint8_t>(kind), text != nullptr ? text : "", record, first, 0);
}

bool EISISProtocolHandler::IsComponentTracked(const std::string& dottedId)
{
    EmProto_EAutoLock guard(m_cpdpLock);
    if (m_cpdpTracker == nullptr) {
        return false;
    }
    // The terminating zero is part of the key: "0.1.7" is looked up as 6 bytes. Without it the key
    // would differ from one filed with the zero.
    const std::string text = dottedId + std::string(1, '\0');
    return ov_cpdp_component_is_tracked(m_cpdpTracker, static_cast<uint16_t>(text.size()), text.data());
}

void EISISProtocolHandler::RequestTransmitTimestamps(EISISStateMachine&, const std::vector<EmProto_EBlob>& requests)
{
    constexpr std::size_t kHead = 8;
    ov_cpdp_db* tracker = nullptr;
    {
        // Only the pointer is read under the lock, which is released before the report at the end.
        EmProto_EAutoLock guard(m_cpdpLock);
        tracker = m_cpdpTracker;
    }
    if (tracker == nullptr) {
        return;
    }
    struct list* items = nullptr;
    // A request holds its code at byte 0, the length of the path at bytes 4 and 5 and the path
    // from byte 8. A malformed one is skipped and the rest still go out.
    for (const EmProto_EBlob& request : requests) {
        const uint8_t* bytes = request.GetData();
        const std::size_t size = request.GetSize();
        if (bytes == nullptr || size < kHead) continue;
        const uint8_t code = bytes[0];
        uint16_t length = 0;
        std::memcpy(&length, bytes + 4, 2);
        // The size is at least 8 here, so the subtraction cannot wrap. A request of 12 bytes may
        // name a path of up to 4; a length of 5 is skipped. The second bound keeps the copy inside
        // the key.
        if (code < 1 || code > 4 || length > size - kHead || length > OV_COMP_ID_MAX) continue;
        // Zeroed for every request, so second_len is 0 and nothing of the previous path is left
        // behind a shorter one.
        ov_comp_id_key key{};
        key.first_len = length;
        std::memcpy(key.bytes, bytes + kHead, length);
        // Created at the first valid request; if there is none, no report is asked for.
        if (items == nullptr) items = ov_txtimestamp_comp_list_create();
        if (items != nullptr) ov_txtimestamp_comp_list_add_key(items, &key, code);
    }
    // Not under the context lock: the report reaches OnTxTimestamp, which
    // takes the NSM lock (taken before the context lock at start). The
    // context lives until the engines have stopped.
    if (items != nullptr) ov_txtimestamp_report_hw_state(tracker, items);
}

// --- messages from NSM ----------------------------------------------------------------------

void EISISProtocolHandler::ApplyComponentTrack(int type, const uint8_t* body, std::size_t length)
{
    // The body is two 16-bit lengths followed by the bytes of both parts, back to back.
    if (length < 4) {
        return;
    }
    ov_comp_id_key key{};
    std::memcpy(&key.first_len, body, 2);
    std::memcpy(&key.second_len, body + 2, 2);
    const std::size_t bytes = static_cast<std::size_t>(key.first_len) + key.second_len;
    // The sum is held in size_t, so two large 16-bit lengths cannot wrap to a small one. It must
    // fit both the key's array and what the message really carries.
    if (bytes > OV_COMP_ID_MAX || bytes > length - 4) {
        return;
    }
    std::memcpy(key.bytes, body + 4, bytes);
    {
        EmProto_EAutoLock guard(m_cpdpLock);
        // Register or deregister is told apart by the NSM message number, 27 or 28, passed through
        // as it came. With no tracker the message is dropped.
        if (m_cpdpTracker != nullptr) ov_cpdp_component_track(m_cpdpTracker, type, nullptr, &key);
    }
    TraceText(6, type == kTrackRegister ? "Received NSM_MSG_CPDP_COMPONENT_TRACK_REGISTER \n"
                                        : "Received NSM_MSG_CPDP_COMPONENT_TRACK_DEREGISTER \n");
}

void EISISProtocolHandler::OnInfoRequest(const uint8_t* body, std::size_t length)
{
    TraceText(2, "Received ISIS INFO Request message from NSM\n");
    if (length < static_cast<std::size_t>(kInfoHeadSize)) {
        return;
    }
    const uint8_t flags = body[1];
    uint32_t id = 0;
    uint16_t nameLength = 0, dataLength = 0, listLength = 0;
    std::memcpy(&id, body + 4, 4);
    std::memcpy(&nameLength, body + 8, 2);
    std::memcpy(&dataLength, body + 10, 2);
    std::memcpy(&listLength, body + 12, 2);
    // The lengths come from the message, so their sum is checked before a pointer moves: a 5-byte
    // name, no data and a 6-byte list need 16 + 5 + 0 + 6 = 27 bytes.
    if (static_cast<std::size_t>(kInfoHeadSize) + nameLength + dataLength + listLength > length) {
        return;
    }
    // Stopping needs neither the name nor the list: it sets the hold and ends without an answer.
    if ((flags & kInfoStopExport) != 0) {
        m_nsmHandler.SetBgpLsHold(true);
        return;
    }
    if ((flags & kInfoResumeExport) == 0) {
        return;
    }
    const uint8_t* at = body + kInfoHeadSize;
    // The name field may be padded with zeros, so the string ends at the first one, while `at`
    // moves on by the full field length.
    const std::string name(reinterpret_cast<const char*>(at), strnlen(reinterpret_cast<const char*>(at), nameLength));
    at += nameLength;
    const uint8_t* data = dataLength != 0 ? at : nullptr;
    at += dataLength;
    // Counted strings of dotted paths; an empty one ends the list, and so
    // does one that would run past it.
    std::list<EmProto_EComponentId> ids;
    // With a list of 05 "0.1.7" 00, the first round reads n = 5, adds 0.1.7 and moves `used` to 6;
    // the next reads 0 and stops. Ids read before a bad entry are kept.
    for (std::size_t used = 0; used < listLength;) {
        const std::size_t n = at[used];
        if (n == 0 || used + 1 + n > listLength) break;
        ids.emplace_back(std::string(reinterpret_cast<const char*>(at + used + 1), n));
        used += 1 + n;
    }
    // Lifted before the answer is posted, and also when SendResponseToNSM finds no matching
    // interface or user.
    m_nsmHandler.SetBgpLsHold(false);
    SendResponseToNSM(flags, static_cast<int32_t>(id), name, dataLength, data, ids);
}

int EISISProtocolHandler::HandleNSMMessage(unsigned type, const uint8_t* buffer, int offset, int length)
{
    // The decoders and copies below work from `body` and the length alone, so bad bounds are
    // turned away before either is formed.
    if (buffer == nullptr || offset < 0 || length < 0) {
        return kUnhandled;
    }
    const uint8_t* body = buffer + offset;
    const std::size_t size = static_cast<std::size_t>(length);
    switch (type) {
        case kLinkUpdate:
        case kLinkDelete: {
            const uint8_t* cursor = body;
            uint16_t room = Room(length);
            // Not zeroed: a decode that succeeds writes every byte of it.
            nsm_msg_link link;
            if (ov_nsm_decode_link(cursor, room, link) < 0) return 0;
            const std::string name = ov_nsm_interface_name(link.name);
            // A delete needs only the id and the name. An update counts only if it brings both the
            // link value and the system name, since UpdateNSMInterfaceLink overwrites both; a
            // partial one is consumed without effect.
            if (type == kLinkDelete) {
                NSMInterfaceDown(static_cast<int32_t>(link.id), name);
            } else if ((link.presence & kNsmLinkValue) != 0 && (link.presence & kNsmLinkSystemName) != 0) {
                UpdateNSMInterfaceLink(static_cast<int32_t>(link.id), name, ov_nsm_link_system_name(link),
                                       static_cast<int32_t>(link.value3), static_cast<int32_t>(link.system_ifindex),
                                       link.hw_type);
            }
            return 0;
        }
        case kAddressAdd: {
            const uint8_t* cursor = body;
            uint16_t room = Room(length);
            nsm_msg_address address{};
            // Mode, family and whether the interface is known are judged in
            // SetNSMInterfaceAddress.
            if (ov_nsm_decode_address(cursor, room, address) >= 0) SetNSMInterfaceAddress(address);
            return 0;
        }
        case kBfdLinkDown: {
            TraceText(2, "Received Link-DOWN notification from BFD \n");
            const uint8_t* cursor = body;
            uint16_t room = Room(length);
            nsm_msg_bfd_link_down block{};
            if (ov_nsm_decode_bfd_link_down(cursor, room, block) < 0) return 0;
            EmProto_EIPAddress peer;
            peer.Set(block.address,
                     block.family == kNsmFamilyIPv6 ? EmProto_EIPAddress::kFamilyIPv6 : EmProto_EIPAddress::kFamilyIPv4);
            NSMBFDLinkDown(static_cast<int32_t>(block.ifindex), ov_nsm_interface_name(block.ifname), peer);
            return 0;
        }
        case kTrackRegister:
        case kTrackDeregister:
            // Passed on undecoded: this handler and the two below that take `size` check the
            // length themselves.
            ApplyComponentTrack(static_cast<int>(type), body, size);
            return 0;
        case kRegisterAck:
            OnRegisterAck();
            return 0;
        case kInfoRequest:
            OnInfoRequest(body, size);
            return 0;
        case kClientRegister:
        case kClientDeregister:
            NSMLSDBClientRegistration(body, size, static_cast<int>(type));
            return 0;
        case kSrLabelRequest: {
            TraceText(2, "Received SR-Label Request Message \n");
            const uint8_t* cursor = body;
            uint16_t room = Room(length);
            nsm_msg_sr_label_request block{};
            if (ov_nsm_decode_sr_label_request(cursor, room, block) < 0) return 0;
            EmProto_EIPMaskedAddress prefix;
            prefix.Set(block.prefix,
                       block.family == kNsmFamilyIPv6 ? EmProto_EIPAddress::kFamilyIPv6 : EmProto_EIPAddress::kFamilyIPv4);
            prefix.SetPrefixLength(block.prefix_length);
            // value1 is the request's own value, returned to the databases in the event; value2 is
            // the interface index, which with the name finds the entry.
            NSMSRLabelRequest(static_cast<int32_t>(block.value1), static_cast<int32_t>(block.value2),
                              ov_nsm_interface_name(block.ifname), prefix);
            return 0;
        }
        default:
            return kUnhandled;
    }
}
