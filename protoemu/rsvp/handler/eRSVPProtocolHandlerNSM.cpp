// The RSVP-TE handler's side of NSM: its registration with the process's
// client, the records of the emulated interfaces registered with NSM (who
// uses each and what NSM reported of it), what NSM sends for the port and
// the NSM messages the state machines ask for.
#include <cstring>

#include "eEngineEventData.h"
#include "eEventDataRSVPInterface.h"
#include "eProtocolRSVP.h"
#include "eRSVPRecvThread.h"
#include "eRSVPEventData.h"
#include "eRSVPProtocolHandler.h"
#include "eRSVPServer.h"

namespace ERSVP {

namespace {

// The process's client, set while at least one handler is registered.
ERSVPNSMSendRecvThread* g_nsmClient = nullptr;  // guarded by NSMClientLock()

uint32_t Little32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

EmProto_ELock& ProtocolHandler::NSMClientLock()
{
    static auto* lock = new EmProto_ELock();
    return *lock;
}

ERSVPNSMSendRecvThread* ProtocolHandler::GetNSMClient()
{
    EmProto_EAutoLock guard(NSMClientLock());
    return g_nsmClient;
}

void ProtocolHandler::StartNSMClient()
{
    EmProto_EAutoLock guard(NSMClientLock());
    if (m_nsmRegistered) return;
    if (const ERSVPServer* root = GetRSVPServer()) {
        m_optionA = root->GetNSMServiceFlag();
        m_rateControl = root->GetRateControlEnabled();
    }
    ERSVPNSMSendRecvThread* thread = ERSVPNSMSendRecvThread::GetInstance(this, m_optionA);
    g_nsmClient = thread;
    m_nsmRegistered = true;
    if (thread != nullptr) thread->SetLogger(GetTrace(), "");
    TraceText(6, "Started RSVP Send Recv Thread to NSM\n");
    m_nsmHandler.SetNSMThread(thread);
}

void ProtocolHandler::StopNSMClient()
{
    {
        EmProto_EAutoLock interfaces(m_interfaceLock);
        for (const ENSMInterface& record : m_nsmInterfaces) {
            EmProto_EAutoLock guard(NSMClientLock());
            if (g_nsmClient != nullptr && m_nsmRegistered) {
                m_nsmHandler.DeregisterInterface(record.GetIfIndex(), record.GetName());
            }
        }
        m_nsmInterfaces.clear();
    }
    {
        EmProto_EAutoLock guard(NSMClientLock());
        if (!m_nsmRegistered) return;
        m_nsmRegistered = false;
        m_nsmHandler.SetNSMThread(nullptr);
    }
    // Not under the client lock: the release waits for a message being
    // dispatched to this handler, and its callbacks may send.
    ERSVPNSMSendRecvThread::ReleaseInstance(this);
    EmProto_EAutoLock guard(NSMClientLock());
    g_nsmClient = ERSVPNSMSendRecvThread::GetInstance(nullptr, false);
}

// --- interface records ------------------------------------------------------------------

std::set<ENSMInterface>::iterator ProtocolHandler::FindRecordLocked(int32_t ifIndex, const std::string& name)
{
    // Records are ordered by index and name only.
    ENSMInterface key;
    key.SetIfIndex(ifIndex);
    key.SetName(name);
    return m_nsmInterfaces.find(key);
}

bool ProtocolHandler::RegisterNSMInterface(int32_t ifIndex, const std::string& name, const EmProto_EComponentId& user,
                                           ENSMInterface& out)
{
    EmProto_EAutoLock guard(m_interfaceLock);
    auto it = FindRecordLocked(ifIndex, name);
    if (it == m_nsmInterfaces.end()) {
        {
            EmProto_EAutoLock client(NSMClientLock());
            // Without NSM nothing would ever report the interface.
            if (g_nsmClient == nullptr || m_nsmHandler.GetNSMThread() == nullptr) return false;
            m_nsmHandler.RegisterInterface(ifIndex, name);
        }
        ENSMInterface record;
        record.SetIfIndex(ifIndex);
        record.SetName(name);
        record.AddUser(user);
        m_nsmInterfaces.insert(record);
        return false;
    }
    ENSMInterface record = *it;
    if (!record.HasUser(user.AsVector())) {
        record.AddUser(user);
        m_nsmInterfaces.erase(it);
        m_nsmInterfaces.insert(record);
    }
    out = record;
    return (record.GetAddressFlags() & kInterfaceKnown) != 0;
}

std::set<ENSMInterface> ProtocolHandler::GetNSMInterfaces()
{
    EmProto_EAutoLock guard(m_interfaceLock);
    return m_nsmInterfaces;
}

void ProtocolHandler::NSMInterfaceUp(int32_t ifIndex, const std::string& name, int32_t systemIndex,
                                     const std::string& systemName, int32_t linkValue)
{
    {
        EmProto_EAutoLock guard(m_interfaceLock);
        auto it = FindRecordLocked(ifIndex, name);
        if (it == m_nsmInterfaces.end()) return;
        ENSMInterface record = *it;
        record.SetSystemIndex(systemIndex);
        record.SetSystemName(systemName);
        record.SetLinkValue(linkValue);
        record.SetAddressFlags(static_cast<unsigned char>(record.GetAddressFlags() | kInterfaceKnown));
        m_nsmInterfaces.erase(it);
        m_nsmInterfaces.insert(record);
        for (const EmProto_EComponentId& user : record.GetUsers()) {
            PostToInterfaceUser(user, kEventInterfaceKnown, new EEventDataRSVPInterface(record), 1);
        }
    }
    EmProto_EAutoLock tracker(m_labelTrackerLock);
    SendPendingLabelMappings(ifIndex, name);
}

void ProtocolHandler::NSMInterfaceDown(int32_t ifIndex, const std::string& name)
{
    EmProto_EAutoLock guard(m_interfaceLock);
    auto it = FindRecordLocked(ifIndex, name);
    if (it == m_nsmInterfaces.end()) return;
    ENSMInterface record = *it;
    record.SetSystemIndex(-1);
    record.SetAddressFlags(static_cast<unsigned char>(record.GetAddressFlags() & ~kInterfaceKnown));
    m_nsmInterfaces.erase(it);
    m_nsmInterfaces.insert(record);
    for (const EmProto_EComponentId& user : record.GetUsers()) {
        PostToInterfaceUser(user, kEventStop, nullptr, 2);
    }
}

void ProtocolHandler::NSMBfdLinkDown(int32_t ifIndex, const EmProto_EIPAddress& peer)
{
    EmProto_EAutoLock guard(m_interfaceLock);
    for (const ENSMInterface& record : m_nsmInterfaces) {
        if (record.GetIfIndex() != ifIndex) continue;
        for (const EmProto_EComponentId& user : record.GetUsers()) {
            PostToInterfaceUser(user, kEventBfdLinkDown,
                                new EEventDataBFDLinkDown(peer, EEventDataBFDLinkDown::kLinkDownNotifyEvent), 1);
        }
    }
}

void ProtocolHandler::EnableBroadcast(int value)
{
    if (value <= 30 || m_broadcast.exchange(true)) return;
    // Both transmit sockets and the receive socket, once each.
    if (m_rsvp != nullptr) m_rsvp->EnableBroadcast();
    if (m_recvThread != nullptr) m_recvThread->EnableBroadcast();
}

// --- NSM messages for the port ------------------------------------------------------------

int ProtocolHandler::HandleNSMMessage(unsigned type, const uint8_t* buffer, int offset, int length)
{
    return m_nsmHandler.Dispatch(type, buffer, offset, length);
}

void ProtocolHandler::HandlePcepTailRangeMessage(const uint8_t* body, int length)
{
    if (body == nullptr || length < 8) return;
    const uint32_t pairId = Little32(body);
    const uint32_t tailRangeId = Little32(body + 4);
    ERSVPServer* root = GetRSVPServer();
    if (root == nullptr || !root->IsEnabled()) return;
    const ERSVPConfigNeighborPair* pair = root->GetNeighborPair(pairId);
    if (pair == nullptr || !pair->IsEnabled()) return;
    const ERSVPConfigDestinationRange* tail = pair->GetTailRange(tailRangeId);
    if (tail == nullptr || !tail->IsEnabled()) return;
    PostToTailRange(pairId, tailRangeId, kEventPcepTailRange,
                    new ::ERSVPPcepDelegateEventData(body, static_cast<uint32_t>(length)), 1);
}

void ProtocolHandler::HandlePcepLspMessage(const uint8_t* body, int length)
{
    if (body == nullptr || length < 8) return;
    const uint32_t pairId = Little32(body);
    const uint32_t tailRangeId = Little32(body + 4);
    // NSM names the tail range; only a configured one hears of it.
    ERSVPServer* root = GetRSVPServer();
    const ERSVPConfigNeighborPair* pair = root != nullptr ? root->GetNeighborPair(pairId) : nullptr;
    if (pair == nullptr || pair->GetTailRange(tailRangeId) == nullptr) return;
    PostToTailRange(pairId, tailRangeId, kEventPcepLsp,
                    new ::ERSVPPcepDelegateEventData(body, static_cast<uint32_t>(length)), 1);
}

// --- NSM forwarding ------------------------------------------------------------------

int ProtocolHandler::SendEgressLabel39(const EmProto_EIPAddress& endPoint, uint32_t label,
                                       const EmProto_EIPAddress& local)
{
    if (GetNSMClient() == nullptr) return ERSVPNSMMessageHandler::kNoThread;
    return m_nsmHandler.SendEgressLabel(ERSVPNSMMessageHandler::kEgressLabelAdd, endPoint, label, local);
}

int ProtocolHandler::SendEgressLabel40(const EmProto_EIPAddress& endPoint, uint32_t label,
                                       const EmProto_EIPAddress& local)
{
    if (GetNSMClient() == nullptr) return ERSVPNSMMessageHandler::kNoThread;
    return m_nsmHandler.SendEgressLabel(ERSVPNSMMessageHandler::kEgressLabelWithdraw, endPoint, label, local);
}

int ProtocolHandler::LSPOAMAddLSP(bool ingress, const EmProto_EIPAddress& sender, const EmProto_EIPAddress& endPoint,
                                  uint16_t tunnelId, uint16_t lspId, int lspNumber, uint32_t lspValue,
                                  uint8_t oamMask, const std::string& ifName, int ifIndex, bool addReference)
{
    if (GetNSMClient() == nullptr) return ERSVPNSMMessageHandler::kNoThread;
    return m_nsmHandler.LSPOAMAddLSP(ingress, sender, endPoint, tunnelId, lspId, lspNumber, lspValue, oamMask, ifName,
                                     ifIndex, addReference);
}

int ProtocolHandler::LSPOAMDeleteLSP(bool ingress, const EmProto_EIPAddress& sender,
                                     const EmProto_EIPAddress& endPoint, unsigned short tunnelId,
                                     unsigned short lspId, int lspNumber, const std::string& ifName,
                                     const int& ifIndex)
{
    if (GetNSMClient() == nullptr) return ERSVPNSMMessageHandler::kNoThread;
    return m_nsmHandler.LSPOAMDeleteLSP(ingress, sender, endPoint, tunnelId, lspId, lspNumber, ifName, ifIndex);
}

int ProtocolHandler::SendNSMRaw(const uint8_t* buffer, int length)
{
    EmProto_EAutoLock guard(NSMClientLock());
    if (g_nsmClient == nullptr) return -1;
    return m_nsmHandler.SendRaw(buffer, length);
}

int ProtocolHandler::RequestBfdSession(int32_t ifIndex, const std::string& name, const EmProto_EIPAddress& peer,
                                       bool start)
{
    EmProto_EAutoLock guard(NSMClientLock());
    if (g_nsmClient == nullptr) return ERSVPNSMMessageHandler::kNoThread;
    return start ? m_nsmHandler.RegisterBfdSession(ifIndex, name, peer)
                 : m_nsmHandler.DeregisterBfdSession(ifIndex, name, peer);
}

}  // namespace ERSVP
