#include "eDynamicLabelChangePSWrapper.h"

#include <poll.h>

#include <atomic>

namespace {

EmProto_ELabelChangeService& NotAvailable()
{
    static EmProto_ELabelChangeService* service = new EmProto_ELabelChangeService;
    return *service;
}

std::atomic<EmProto_ELabelChangeService*> g_service{nullptr};

EmProto_ELabelChangeService& Service()
{
    return EmProto_GetLabelChangeService();
}

}  // namespace

EmProto_ELabelChangeService& EmProto_GetLabelChangeService()
{
    EmProto_ELabelChangeService* s = g_service.load(std::memory_order_acquire);
    return s ? *s : NotAvailable();
}

void EmProto_SetLabelChangeService(EmProto_ELabelChangeService* service)
{
    g_service.store(service, std::memory_order_release);
}

PH_DynamicLabelChangeContainer::PH_DynamicLabelChangeContainer(EProtocolHandler* handler, uint32_t portNumber)
    : m_portNumber(portNumber), m_handler(handler)
{
}

PH_DynamicLabelChangeContainer::~PH_DynamicLabelChangeContainer()
{
    StopTimerThread();
    if (m_session != nullptr) {
        EmProto_EAutoLock guard(m_serviceLock);
        Service().Close(m_session);
        m_session = nullptr;
    }
}

void PH_DynamicLabelChangeContainer::Open(EProtocolHandler* handler, uint8_t flag,
                                          EmProto_ELabelChangeService::Callback callback)
{
    if (m_openCount == 0) {
        EmProto_EAutoLock guard(m_serviceLock);
        m_session = Service().Open(handler, flag, callback, 50, m_portNumber);
    }
    ++m_openCount;
}

void PH_DynamicLabelChangeContainer::Close()
{
    if (m_openCount <= 0) {
        return;
    }
    if (--m_openCount == 0) {
        StopTimerThread();
        EmProto_EAutoLock guard(m_serviceLock);
        Service().Close(m_session);
        m_session = nullptr;
    }
}

void PH_DynamicLabelChangeContainer::RegisterKind(int kind, int value)
{
    EmProto_EAutoLock guard(m_serviceLock);
    Service().RegisterKind(m_session, kind, value, nullptr, nullptr, nullptr, nullptr);
}

void PH_DynamicLabelChangeContainer::RegisterKindWithCallbacks(int kind, int value,
                                                               EmProto_ELabelChangeService::Callback callback,
                                                               EmProto_ELabelChangeService::Callback second,
                                                               EProtocolHandler* handler)
{
    EmProto_EAutoLock guard(m_serviceLock);
    Service().RegisterKind(m_session, kind, value, callback, second, handler, nullptr);
}

void PH_DynamicLabelChangeContainer::RegisterNamedKind(int kind, int value, const std::string& name)
{
    EmProto_EAutoLock guard(m_serviceLock);
    Service().RegisterKind(m_session, kind, value, nullptr, nullptr, nullptr, name.c_str());
}

bool PH_DynamicLabelChangeContainer::IsKindActive(int kind)
{
    EmProto_EAutoLock guard(m_serviceLock);
    return Service().IsKindActive(m_session, kind);
}

int PH_DynamicLabelChangeContainer::ProcessTrackerData(int kind, const void* data, std::size_t length,
                                                       uint32_t word2, uint32_t word0)
{
    EmProto_EAutoLock guard(m_serviceLock);
    return Service().ProcessTrackerData(m_session, kind, data, length, word2, word0);
}

int PH_DynamicLabelChangeContainer::CheckState(int value)
{
    m_serviceLock.Lock();
    const int answer = Service().CheckState(m_session, value);
    const int descriptor = answer == 1 ? Service().EventDescriptor(m_session) : -1;
    m_serviceLock.Unlock();
    if (answer == 1 && m_timerThread == nullptr) {
        // A session without an event descriptor has nothing to wait on.
        if (descriptor >= 0) {
            m_stopRequest = false;
            m_timerRunning = true;
            // Taken here and handed to the thread, which releases it as its
            // very last touch of the container: a stop that follows at once
            // still waits for the thread.
            m_threadLock.Lock();
            m_timerThread = ECreateThread(&TimerThread, 0, this, kThreadStartNow);
            if (m_timerThread == nullptr) {
                m_timerRunning = false;
                m_threadLock.Unlock();
            }
        }
    } else if (answer == 2) {
        StopTimerThread();
    }
    return answer;
}

void PH_DynamicLabelChangeContainer::StopTimerThread()
{
    if (m_timerThread == nullptr) {
        return;
    }
    m_stopRequest = true;
    m_threadLock.Lock();  // the thread holds it until it ends
    ECloseThreadHandle(m_timerThread);
    m_timerThread = nullptr;
    m_threadLock.Unlock();
}

unsigned PH_DynamicLabelChangeContainer::TimerThread(void* arg)
{
    auto* self = static_cast<PH_DynamicLabelChangeContainer*>(arg);
    EmProto_ELabelChangeService& service = Service();
    self->m_serviceLock.Lock();
    const int descriptor = service.EventDescriptor(self->m_session);
    uint32_t seen = service.Generation(self->m_session);
    self->m_serviceLock.Unlock();
    int round = 0;
    while (!self->m_stopRequest) {
        pollfd fd{descriptor, POLLIN | POLLPRI, 0};
        const bool readable = ::poll(&fd, 1, 10) > 0;
        EmProto_EAutoLock guard(self->m_serviceLock);
        uint32_t generation = service.Generation(self->m_session);
        if (service.HasPendingWork(self->m_session) && generation == seen) {
            service.PendingWorkStep(self->m_session);
            generation = service.Generation(self->m_session);
        }
        if (round == 98) {
            service.HousekeepingStep(self->m_session);
            round = 0;
        } else {
            ++round;
        }
        if (readable) {
            service.ReadStep(self->m_session);
        }
        seen = generation;
    }
    self->m_stopRequest = false;
    self->m_timerRunning = false;
    self->m_threadLock.Unlock();
    return 0;
}

std::string PH_DynamicLabelChangeContainer::KindName(int kind)
{
    switch (kind) {
    case 1: return "pe";
    case 2: return "ldp_128";
    case 3: return "ldp_129";
    case 4: return "ldp_fec";
    case 5: return "bgp_l3vpn_ipv4";
    case 6: return "bgp_l3vpn_ipv6";
    case 7: return "bgp_mpls_ipv4";
    case 8: return "bgp_mpls_ipv6";
    case 9: return "bgp_l2vpn";
    case 10: return "rsvp_p2p";
    case 11: return "rsvp_p2mp";
    case 15: return "rsvp_pcinitiate";
    case 76: return "p2mp_vpn";
    case 77: return "bgp_pe";
    case 78: return "sr_l3vpn_ipv4_overbgp";
    case 79: return "sr_l3vpn_ipv6_overbgp";
    default: return "";
    }
}
