// The interfaces NSM reports for the port's emulated OSPF interfaces: the
// engines learn their system interface, address and VLAN tags from them;
// NSM's BFD link-down events and OSPF information requests reach the engines
// that use an interface; with EnableDRouter, emulated interfaces of one VLAN
// stack get static ARP entries for each other. Also the CPDP tracker's
// notifications on their way to the client side.
#include <arpa/inet.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "eEngineEventData.h"
#include "eNSMCodec.h"
#include "eOSPFBGPLS.h"
#include "eOSPFNSMSendRecvThread.h"
#include "eOSPFProtocolHandler.h"
#include "eOSPFStateMachine.h"
#include "eOSPFStaticArp.h"
#include "ePort.h"
#include "eTrace.h"
#include "ov_txtimestamp.h"

EmProto_ELock& EOSPFNSMGlobalLock();
EOSPFNSMSendRecvThread*& EOSPFNSMGlobalThread();

namespace {

// The calls into the NSM client, while a client thread exists.
template <class Fn>
int WithNSMThread(Fn fn)
{
    EmProto_EAutoLock global(EOSPFNSMGlobalLock());
    return EOSPFNSMGlobalThread() != nullptr ? fn() : EOSPFNSMMessageHandler::kNoThread;
}

// Two static ARP entries between X and Y, one on each system interface.
void Pair(const ENSMInterface& x, const ENSMInterface& y)
{
    EOSPFStaticArp::Add(y.GetAddress(), y.GetHardwareAddress(), x.GetSystemName());
    EOSPFStaticArp::Add(x.GetAddress(), x.GetHardwareAddress(), y.GetSystemName());
}

void Unpair(const ENSMInterface& x, const ENSMInterface& y)
{
    EOSPFStaticArp::Delete(y.GetAddress(), x.GetSystemName());
    EOSPFStaticArp::Delete(x.GetAddress(), y.GetSystemName());
}

}  // namespace

// --- VLAN stacks ----------------------------------------------------------------

EOSPFProtocolHandler::VlanKey EOSPFProtocolHandler::VlanKeyOf(const ENSMInterface& entry)
{
    VlanKey key;
    unsigned char count = 0;
    const nsm_tag_pair* pairs = entry.GetTagPairs(count);
    key.count = count;
    for (unsigned i = 0; pairs != nullptr && i < count && i < static_cast<unsigned>(kNsmMaxTagPairs); ++i) {
        key.pairs[i] = pairs[i];
    }
    return key;
}

bool EOSPFProtocolHandler::VlanKey::operator<(const VlanKey& other) const
{
    if (count != other.count) {
        return count < other.count;
    }
    const unsigned n = std::min<unsigned>(count, kNsmMaxTagPairs);
    for (unsigned i = 0; i < n; ++i) {
        if (pairs[i].first != other.pairs[i].first) {
            return pairs[i].first < other.pairs[i].first;
        }
        if (pairs[i].second != other.pairs[i].second) {
            return pairs[i].second < other.pairs[i].second;
        }
    }
    return false;
}

bool EOSPFProtocolHandler::InGroup(const NSMKey& key) const
{
    for (const auto& [stack, member] : m_vlanGroups) {
        if (member == key) {
            return true;
        }
    }
    return false;
}

void EOSPFProtocolHandler::PairWithGroup(const NSMKey& key)
{
    const ENSMInterface& entry = m_nsmInterfaces.at(key);
    const auto range = m_vlanGroups.equal_range(VlanKeyOf(entry));
    for (auto it = range.first; it != range.second; ++it) {
        auto other = m_nsmInterfaces.find(it->second);
        if (it->second != key && other != m_nsmInterfaces.end() && HasAddress(other->second)) {
            Pair(entry, other->second);
        }
    }
}

void EOSPFProtocolHandler::UnpairFromGroup(const NSMKey& key)
{
    const ENSMInterface& entry = m_nsmInterfaces.at(key);
    const auto range = m_vlanGroups.equal_range(VlanKeyOf(entry));
    for (auto it = range.first; it != range.second; ++it) {
        auto other = m_nsmInterfaces.find(it->second);
        if (it->second != key && other != m_nsmInterfaces.end() && HasAddress(other->second)) {
            Unpair(entry, other->second);
        }
    }
}

void EOSPFProtocolHandler::RemoveFromGroup(const NSMKey& key)
{
    for (auto it = m_vlanGroups.begin(); it != m_vlanGroups.end();) {
        it = it->second == key ? m_vlanGroups.erase(it) : std::next(it);
    }
}

// --- what the engines ask ---------------------------------------------------------

bool EOSPFProtocolHandler::AcquireNSMInterface(uint32_t ifIndex, const std::string& name,
                                               const EmProto_EComponentId& user, EmProto_EIPMaskedAddress& address,
                                               std::string& systemName, int32_t& linkValue, bool& paired)
{
    EmProto_EAutoLock guard(m_nsmLock);
    const NSMKey key(static_cast<int32_t>(ifIndex), name);
    auto it = m_nsmInterfaces.find(key);
    if (it == m_nsmInterfaces.end()) {
        const int sent = WithNSMThread([&] { return m_nsmMessageHandler.SendInterfaceRegistration(ifIndex, name); });
        if (sent != EOSPFNSMMessageHandler::kNoThread) {
            ENSMInterface entry;
            entry.SetIfIndex(key.first);
            entry.SetName(name);
            entry.SetSystemIndex(-1);
            entry.AddUser(user);
            m_nsmInterfaces.emplace(key, entry);
        }
        return false;
    }
    const ENSMInterface& entry = it->second;
    systemName = entry.GetSystemName();
    linkValue = entry.GetLinkValue();
    if (!HasAddress(entry)) {
        return false;
    }
    address.FromString(entry.GetAddress().c_str());
    address.SetPrefixLength(static_cast<unsigned>(entry.GetPrefixLength()));
    paired = GetDRouterPairAll() || InGroup(key);
    return true;
}

bool EOSPFProtocolHandler::ReleaseNSMInterface(uint32_t ifIndex, const std::string& name)
{
    EmProto_EAutoLock guard(m_nsmLock);
    const NSMKey key(static_cast<int32_t>(ifIndex), name);
    auto it = m_nsmInterfaces.find(key);
    if (it == m_nsmInterfaces.end()) {
        return false;
    }
    if (GetDRouterEnabled() && HasAddress(it->second)) {
        UnpairFromGroup(key);
        RemoveFromGroup(key);
    }
    m_nsmInterfaces.erase(it);
    WithNSMThread([&] { return m_nsmMessageHandler.SendInterfaceDeregistration(ifIndex, name); });
    return true;
}

int EOSPFProtocolHandler::SetBFDSessionRegistration(uint32_t ifIndex, const std::string& name,
                                                    const EmProto_EIPAddress& peer, bool registerSession)
{
    return WithNSMThread([&] {
        return registerSession ? m_nsmMessageHandler.SendBFDSessionAdd(ifIndex, name, peer)
                               : m_nsmMessageHandler.SendBFDSessionDelete(ifIndex, name, peer);
    });
}

// --- what NSM reports ------------------------------------------------------------------

bool EOSPFProtocolHandler::UpdateNSMInterfaceLink(const nsm_msg_link& link)
{
    EmProto_EAutoLock guard(m_nsmLock);
    const NSMKey key(static_cast<int32_t>(link.id), ov_nsm_interface_name(link.name));
    auto it = m_nsmInterfaces.find(key);
    if (it == m_nsmInterfaces.end()) {
        return false;
    }
    // The first report binds the interface; later ones change nothing.
    if (it->second.GetSystemName().empty()) {
        it->second.FillFromLink(link);
    }
    return true;
}

bool EOSPFProtocolHandler::AddNSMInterfaceAddress(uint32_t ifIndex, const std::string& name, const uint8_t* address,
                                                  uint8_t prefixLength)
{
    EmProto_EAutoLock guard(m_nsmLock);
    const NSMKey key(static_cast<int32_t>(ifIndex), name);
    auto it = m_nsmInterfaces.find(key);
    if (it == m_nsmInterfaces.end()) {
        return false;
    }
    ENSMInterface& entry = it->second;
    entry.SetAddressFlags(static_cast<unsigned char>(entry.GetAddressFlags() | 1u));
    entry.SetPrefixLength(prefixLength);
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, address, text, sizeof text);
    entry.SetAddress(text);
    if (GetDRouterEnabled() && (GetDRouterPairAll() || m_vlanGroups.size() < 2)) {
        PairWithGroup(key);
        if (!InGroup(key)) {
            m_vlanGroups.emplace(VlanKeyOf(entry), key);
        }
    }
    return true;
}

void EOSPFProtocolHandler::RemoveNSMInterface(uint32_t ifIndex, const std::string& name)
{
    std::list<EmProto_EComponentId> users;
    {
        EmProto_EAutoLock guard(m_nsmLock);
        const NSMKey key(static_cast<int32_t>(ifIndex), name);
        auto it = m_nsmInterfaces.find(key);
        if (it == m_nsmInterfaces.end()) {
            return;
        }
        const bool hadAddress = HasAddress(it->second);
        if (GetDRouterEnabled() && hadAddress) {
            UnpairFromGroup(key);
            RemoveFromGroup(key);
        }
        if (hadAddress) {
            users = it->second.GetUsers();
        }
        it->second.SetAddressFlags(static_cast<unsigned char>(it->second.GetAddressFlags() & ~1u));
    }
    for (const EmProto_EComponentId& user : users) {
        PostEvent(kInterfaceAddressLost, user);
    }
}

void EOSPFProtocolHandler::HandleBFDLinkDown(uint32_t ifIndex, const std::string& name, const EmProto_EIPAddress& peer)
{
    std::list<EmProto_EComponentId> users;
    {
        EmProto_EAutoLock guard(m_nsmLock);
        auto it = m_nsmInterfaces.find(NSMKey(static_cast<int32_t>(ifIndex), name));
        if (it == m_nsmInterfaces.end()) {
            return;
        }
        users = it->second.GetUsers();
    }
    for (const EmProto_EComponentId& user : users) {
        PostEventWithData(kBfdLinkDown, user,
                          new EEventDataBFDLinkDown(peer, EEventDataBFDLinkDown::kLinkDownNotifyEvent));
    }
}

void EOSPFProtocolHandler::HandleOSPFInfoRequest(uint8_t flags, uint32_t ifIndex, const std::string& name,
                                                 uint16_t dataLength, const uint8_t* data,
                                                 const std::list<EmProto_EComponentId>& paths)
{
    std::list<EmProto_EComponentId> users;
    {
        EmProto_EAutoLock guard(m_nsmLock);
        auto it = m_nsmInterfaces.find(NSMKey(static_cast<int32_t>(ifIndex), name));
        if (it == m_nsmInterfaces.end()) {
            return;
        }
        users = it->second.GetUsers();
    }
    // The request's routers and the interface's users are matched pair by
    // pair, in order.
    auto user = users.begin();
    for (auto path = paths.begin(); user != users.end() && path != paths.end(); ++user, ++path) {
        const std::vector<EmProto_EComponentId> engines = GetRouterEngines(*path);
        if (std::find(engines.begin(), engines.end(), *user) != engines.end()) {
            PostEventWithData(kNSMInfoRequest, *user,
                              new EEventDataSendResponseToNSM(flags, ifIndex, name, dataLength, data, paths));
        }
    }
}

int EOSPFProtocolHandler::DispatchNSMMessage(unsigned type, const uint8_t* buffer, int offset, int length)
{
    return m_nsmMessageHandler.Dispatch(type, buffer, offset, length);
}

void EOSPFProtocolHandler::SetNSMThread(EOSPFNSMSendRecvThread* thread)
{
    m_nsmMessageHandler.SetNSMThread(thread);
}

std::vector<ENSMInterface> EOSPFProtocolHandler::GetNSMInterfaces()
{
    EmProto_EAutoLock guard(m_nsmLock);
    std::vector<ENSMInterface> out;
    for (const auto& [key, entry] : m_nsmInterfaces) {
        out.push_back(entry);
    }
    return out;
}

bool EOSPFProtocolHandler::IsGrouped(uint32_t ifIndex, const std::string& name)
{
    EmProto_EAutoLock guard(m_nsmLock);
    return InGroup(NSMKey(static_cast<int32_t>(ifIndex), name));
}

// --- BGP-LS export -------------------------------------------------------------------------

EOSPFBgpLsExporter* EOSPFProtocolHandler::GetBgpLsExporter(const EmProto_EComponentId& enginePath)
{
    // The engine asks as its database starts; its interface item name is
    // the one it registers with NSM.
    auto* engine = dynamic_cast<EOSPFStateMachine*>(FindStateMachine(enginePath));
    const std::string itemName = engine != nullptr ? engine->GetLayerName() : std::string();
    EmProto_EAutoLock guard(m_bgpLsLock);
    std::unique_ptr<EOSPFBGPLS>& exporter = m_bgpLs[enginePath];
    if (!exporter) {
        exporter = std::make_unique<EOSPFBGPLS>(this);
    }
    exporter->Bind(enginePath, itemName);
    return exporter.get();
}

EOSPFBGPLS* EOSPFProtocolHandler::FindBgpLsExporter(const EmProto_EComponentId& enginePath)
{
    EmProto_EAutoLock guard(m_bgpLsLock);
    auto it = m_bgpLs.find(enginePath);
    return it != m_bgpLs.end() ? it->second.get() : nullptr;
}

// --- component tracking ----------------------------------------------------------------------

int EOSPFProtocolHandler::ApplyComponentTrack(int type, const ov_comp_id_key& key)
{
    EmProto_EAutoLock guard(m_cpdpLock);
    if (m_cpdpTracker == nullptr) {
        return 1;
    }
    return ov_cpdp_component_track(m_cpdpTracker, type, nullptr, &key);
}

bool EOSPFProtocolHandler::IsComponentTracked(const std::string& dottedPath)
{
    EmProto_EAutoLock guard(m_cpdpLock);
    if (m_cpdpTracker == nullptr) {
        return false;
    }
    const std::string text = dottedPath + std::string(1, '\0');
    return ov_cpdp_component_is_tracked(m_cpdpTracker, static_cast<uint16_t>(text.size()), text.data());
}

int EOSPFProtocolHandler::TrackingCallback(void* user, ov_cpdp_db* db, ov_txtimestamp_comp_info* item,
                                           const char* text)
{
    auto* handler = static_cast<EOSPFProtocolHandler*>(user);
    if (handler == nullptr || item == nullptr) {
        return 0;
    }
    return handler->OnCPDPTracking(db, *item, text != nullptr ? text : "");
}

int EOSPFProtocolHandler::OnCPDPTracking(ov_cpdp_db*, const ov_txtimestamp_comp_info& record, const char* text)
{
    EPort* port = GetPort();
    if (port != nullptr && port->IsCPFMode()) {
        // The record's first part is the dotted path of the component.
        std::string dotted(reinterpret_cast<const char*>(record.bytes), record.first_len);
        dotted = dotted.substr(0, dotted.find('\0'));
        std::vector<uint32_t> ids = EmProto_EComponentId(dotted).GetIds();
        const uint64_t number = std::strtoull(text, nullptr, 16);
        const int kind = record.kind;
        EPort::GetCPFMessaging()->CpdpUpdate(static_cast<uint8_t>(port->GetPortNumber()), kCpfProtocolCode, ids,
                                             number, kind == 1 || kind == 2, kind == 1 || kind == 3);
        return 0;
    }
    SendCPDPTrackingUpdate(record, text);
    return 0;
}

int EOSPFProtocolHandler::SendCPDPTrackingUpdate(const ov_txtimestamp_comp_info& record, const char* text)
{
    EmProto_EAutoLock global(EOSPFNSMGlobalLock());
    if (EOSPFNSMGlobalThread() == nullptr) {
        return -1;
    }
    return m_nsmMessageHandler.SendComponentTrackNotification(record, text);
}
