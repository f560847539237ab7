#include "eRSVPProtocolHandler.h"

#include <cstdio>

#include "eDynamicLabelChangePSWrapper.h"
#include "eEventData.h"
#include "eEventListener.h"
#include "ePort.h"
#include "eProtocolRSVP.h"
#include "eRSVPEgressReservationTable.h"
#include "eRSVPIngressSenderTable.h"
#include "eRSVPMessageIdCounter.h"
#include "eRSVPProtocol.h"
#include "eRSVPRecvThread.h"
#include "eRSVPStatistics.h"
#include "eRSVPXmitThread.h"
#include "eStatList.h"
#include "eTrace.h"

// The port library's query; absent in processes that do not link it.
extern "C" int PortSupportsDropAisHwFilter(void) __attribute__((weak));

namespace ERSVP {

namespace {

constexpr int kCardTypeLargeQueues = 223;
constexpr int kCoresForOwnDispatchers = 4;
constexpr int32_t kQueuedLarge = 120000;
constexpr int32_t kQueuedWithAisFilter = 60000;
constexpr int32_t kQueuedSmall = 20000;
// Dynamic label change: the application, and the entries of point-to-point
// and P2MP LSPs and of the tracked traffic.
constexpr uint8_t kLabelChangeApplication = 8;
constexpr int kLabelChangeP2P = 10;
constexpr int kLabelChangeP2MP = 11;
constexpr int kLabelChangeTracked = 15;
constexpr int kLabelChangeKindSync = 7;
constexpr int kLabelChangeKindPlain = 2;

int SendRawCallback(void* handler, const void* data, std::size_t length)
{
    return static_cast<ProtocolHandler*>(handler)->SendNSMRaw(static_cast<const uint8_t*>(data),
                                                               static_cast<int>(length));
}

int NoCallback(void*, const void*, std::size_t)
{
    return 0;
}

// The container's sync-up callbacks: the handler given at registration.
int SyncP2PCallback(void* handler, const void*, std::size_t)
{
    return static_cast<ProtocolHandler*>(static_cast<EProtocolHandler*>(handler))->SyncLabels(kLabelChangeP2P);
}

int SyncP2MPCallback(void* handler, const void*, std::size_t)
{
    return static_cast<ProtocolHandler*>(static_cast<EProtocolHandler*>(handler))->SyncLabels(kLabelChangeP2MP);
}

}  // namespace

bool ProtocolHandler::Layer2Link::SendFrame(const EmProto_EBlob& frame)
{
    return port != nullptr && port->SendPacketToStack(frame);
}

ProtocolHandler::ProtocolHandler(EPort* port, EmProto_EStatList* statistics,
                                 EmProto_eHal::Protocol::RSVPRawIP& sockets)
    : m_nsmHandler(nullptr, this), m_sockets(sockets)
{
    m_rsvp = new EmProto_eHal::Protocol::RSVP();
    m_rsvp->SetLayer2Provider(&m_layer2);
    ResetDynamicLabelChange();
    // Bound here rather than by the base: the trace channel is named after
    // GetProtocolName, which only this class answers.
    if (port != nullptr) SetPort(port);
    m_layer2.port = port;
    m_statList = statistics;
    m_recvThread = new EmProto_eHal::Protocol::RSVPRecvThread(m_sockets);
    m_recvThread->SetProtocol(m_rsvp);
    m_alertSocket = new EmProto_eHal::Protocol::RSVPTransmitSocket(m_sockets);
    m_plainSocket = new EmProto_eHal::Protocol::RSVPTransmitSocket(m_sockets);
    m_alertSocket->Open(true, false, GetTrace());
    m_plainSocket->Open(false, false, GetTrace());
    m_rsvp->SetRouterAlertSocket(m_alertSocket);
    m_rsvp->SetHandler(this);
    m_rsvp->SetPlainSocket(m_plainSocket);
}

ProtocolHandler::~ProtocolHandler()
{
    ProtocolHandler::Stop();
    StopNSMClient();
    ResetDynamicLabelChange();
    m_statList = nullptr;
    delete m_recvThread;
    m_recvThread = nullptr;
    // The packet object's transmit thread uses the sockets until it ends.
    delete m_rsvp;
    m_rsvp = nullptr;
    delete m_alertSocket;
    delete m_plainSocket;
}

bool ProtocolHandler::AcceptsPacket(const EmProto_EPacket&)
{
    return false;
}

void ProtocolHandler::Dispatch(const EmProto_EPacket& packet)
{
    if (m_rsvp != nullptr) m_rsvp->ProcessPacket(packet);
}

EProtocolHandler* ProtocolHandler::Clone() const
{
    auto* copy = new ProtocolHandler(nullptr, nullptr, m_sockets);
    copy->CopyFrom(*this);
    copy->m_statList = m_statList;
    copy->m_layer2.port = copy->GetPort();
    copy->m_optionB = m_optionB;
    copy->m_optionD = m_optionD;
    copy->m_rateControl = m_rateControl;
    copy->m_clientInstalledCount = m_clientInstalledCount;
    return copy;
}

ERSVPServer* ProtocolHandler::GetRSVPServer() const
{
    EPort* port = GetPort();
    return port != nullptr ? ::GetRSVPServer(port->GetProtocolServer()) : nullptr;
}

int ProtocolHandler::GetNsmPortNumber() const
{
    EPort* port = GetPort();
    return port != nullptr ? static_cast<int>(port->GetPortNumber()) : 0;
}

void ProtocolHandler::TraceText(int level, const std::string& text)
{
    Trace(level, text.c_str());
}

// --- start and stop -----------------------------------------------------------------------

EventQueueLimits ProtocolHandler::ChooseQueueLimits(int cardType, int cores, bool dropAisFilter)
{
    EventQueueLimits limits;
    if (cardType == kCardTypeLargeQueues) {
        limits.maximumQueued = kQueuedLarge;
    } else if (cores < kCoresForOwnDispatchers) {
        limits.maximumQueued = dropAisFilter ? kQueuedWithAisFilter : kQueuedSmall;
    } else {
        // Three cores stay with the port's other work.
        limits.initialDispatchers = cores - 3;
        limits.maximumDispatchers = cores - 3;
        limits.maximumQueued = kQueuedLarge;
    }
    return limits;
}

int ProtocolHandler::ReadCardType(const char* path)
{
    FILE* file = path != nullptr ? std::fopen(path, "r") : nullptr;
    if (file == nullptr) return -1;
    int value = -1;
    if (std::fscanf(file, "%d", &value) != 1) value = -1;
    std::fclose(file);
    return value;
}

int ProtocolHandler::GetCardType() const
{
    return ReadCardType(kCardTypeFile);
}

bool ProtocolHandler::PortSupportsDropAis() const
{
    return PortSupportsDropAisHwFilter != nullptr && PortSupportsDropAisHwFilter() != 0;
}

void ProtocolHandler::ClearPortCounters()
{
    if (EPort* port = GetPort()) ClearRSVPPortCounters(ERSVPStatNode::ForPort(port->GetPortNumber()));
}

void ProtocolHandler::ArmRateLimiters(uint32_t count)
{
    if (EPort* port = GetPort()) {
        port->RateLimitArm(kLspSetupLimiter, kRateWindowMs, count);
        port->RateLimitArm(kTransmitLimiter, kRateWindowMs, count);
    }
}

void ProtocolHandler::DisarmRateLimiters()
{
    if (EPort* port = GetPort()) {
        port->RateLimitDisarm(kLspSetupLimiter);
        port->RateLimitDisarm(kTransmitLimiter);
    }
}

void ProtocolHandler::Start()
{
    if (m_started) return;
    ClearPortCounters();
    ERSVPServer* root = GetRSVPServer();
    // The port's protocols share one event loop.
    if (EPort* port = GetPort()) m_eventGenerator.SetLoopKey(port);
    m_eventGenerator.SetTracer(GetTrace());
    m_rsvp->SetEventGenerator(&m_eventGenerator);
    m_rsvp->SetTrace(GetTrace());

    EPort* port = GetPort();
    const int cores = port != nullptr ? port->GetCoreCount() : 1;
    m_queueLimits = ChooseQueueLimits(GetCardType(), cores, PortSupportsDropAis());
    m_eventGenerator.Start(m_queueLimits.listenersPerDispatcher, m_queueLimits.initialDispatchers,
                           m_queueLimits.maximumDispatchers, m_queueLimits.maximumQueued);

    m_clientInstalledCount = 0;
    if (root != nullptr) {
        m_optionB = root->GetLSPTimingEnabled();
        m_optionC = root->GetNSMReportFlag();
    }
    // Copies option flag A and rate control under the client lock.
    StartNSMClient();
    if (m_rateControl && root != nullptr) ArmRateLimiters(root->GetRateControlLimit());

    if (PH_DynamicLabelChangeContainer* container = GetDynamicLabelChangeContainer()) {
        container->Open(this, kLabelChangeApplication, &SendRawCallback);
        container->RegisterKindWithCallbacks(kLabelChangeP2P, kLabelChangeKindSync, &SyncP2PCallback, &NoCallback,
                                             this);
        container->RegisterKindWithCallbacks(kLabelChangeP2MP, kLabelChangeKindSync, &SyncP2MPCallback, &NoCallback,
                                             this);
        container->RegisterKind(kLabelChangeTracked, kLabelChangeKindPlain);
    }
    SetFiltersStart();
    // Before the receive thread: received packets find a started handler.
    m_started = true;
    m_recvThread->SetTrace(GetTrace());
    m_recvThread->OpenSocket();

    StartReservationPoller();
}

void ProtocolHandler::EmptyPairMaps()
{
    {
        EmProto_EAutoLock guard(m_labelTablesLock);
        m_labelTables.clear();
    }
    m_labelPools.clear();
    {
        EmProto_EAutoLock guard(m_egressStateLock);
        m_egressStates.clear();
    }
    {
        EmProto_EAutoLock guard(m_ingressStateLock);
        m_ingressStates.clear();
    }
    m_sharedFlags.clear();
    m_pairCounters.clear();
}

void ProtocolHandler::Stop()
{
    if (!m_started) return;
    StopReservationPoller();
    EPort* port = GetPort();
    if (port != nullptr) port->ReleaseStatHandles(kStatKindRSVP);
    m_recvThread->Stop();
    WithdrawAllTrackedLabels();
    PostToAll(kEventDelete, nullptr, 1);
    m_eventGenerator.Stop();
    EmptyPairMaps();
    ReleaseServicesAtStop();
    // The interface records, then the client.
    StopNSMClient();
    if (m_rateControl) DisarmRateLimiters();
    if (PH_DynamicLabelChangeContainer* container = GetDynamicLabelChangeContainer()) container->Close();
    SetFiltersStop();
    m_started = false;
    if (port != nullptr) port->ReleaseStatHandles(kStatKindRSVP);
    ClearPortCounters();
    if (m_statList != nullptr) m_statList->SetStat(kStatSessionFlaps, 0);
}

void ProtocolHandler::SetFiltersStart()
{
    if (EPort* port = GetPort()) {
        const uint8_t protocol = ERSVPServer::kIpProtocolRsvp;
        port->GetFilterManager()->AddIPProtocols(1, &protocol);
    }
}

void ProtocolHandler::SetFiltersStop()
{
    if (EPort* port = GetPort()) {
        const uint8_t protocol = ERSVPServer::kIpProtocolRsvp;
        port->GetFilterManager()->RemoveIPProtocols(1, &protocol);
    }
}

}  // namespace ERSVP
