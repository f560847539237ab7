/*
 * Builds, retargets, invalidates and prints an event, and settles what it holds when it is
 * destroyed. An event keeps one counted reference on its listener's token, owns its validity
 * object, and deletes its payload only while m_ownsData is set. If m_origin is set, the event
 * reports to it first that it was taken from the queue and later, from the destructor, that it is
 * done.
 */
#include "eStateMachineEvent.h"

#include <cstdint>

#include "eEventListener.h"
#include "eEventGenerator.h"

EStateMachineEvent::EStateMachineEvent(uint16_t type, void* uniqueOperationId, EEventListener* listener,
                                       uint32_t value, EEventData* data, int32_t queuePriority,
                                       EEventIsValidObject* validity)
    : m_uniqueOperationId(uniqueOperationId),
      m_listener(listener),
      m_data(data),
      m_validity(validity),
      m_value(value),
      m_queuePriority(queuePriority),
      m_type(type)
{
    // This reference is held until the destructor or SetListener releases it.
    if (listener != nullptr) {
        m_token = listener->GetToken();
        m_token->AddRef();
    }
}

EStateMachineEvent::~EStateMachineEvent()
{
    delete m_validity.load(std::memory_order_acquire);
    if (m_ownsData && m_data != nullptr) {
        delete m_data;
        m_data = nullptr;
    }
    if (m_token != nullptr) {
        m_token->Release();
    }
    // Last: the origin's Stop waits for this, payload destruction included.
    if (m_origin != nullptr) {
        // Covers an event destroyed while still counted as queued. If it was already reported as
        // taken, m_taken turns this into a no-op, so EventTaken comes once and before EventDone.
        TakenFromQueue();
        m_origin->EventDone();
    }
}

void EStateMachineEvent::TakenFromQueue()
{
    if (m_origin != nullptr && !m_taken) {
        m_taken = true;
        m_origin->EventTaken(m_countedPriority);
    }
}

void EStateMachineEvent::SetListener(EEventListener* listener)
{
    EListenerToken* token = listener != nullptr ? listener->GetToken() : nullptr;
    // The new reference is taken before the old one is released, so setting the same listener
    // again cannot drop the token's count to zero in between.
    if (token != nullptr) {
        token->AddRef();
    }
    if (m_token != nullptr) {
        m_token->Release();
    }
    m_token = token;
    m_listener = listener;
}

// Takes ownership of data from here on. The old payload is deleted only if it was owned, and
// passing the pointer already held keeps that object alive while still making it owned.
void EStateMachineEvent::SetData(EEventData* data)
{
    if (m_ownsData && m_data != nullptr && m_data != data) {
        delete m_data;
    }
    m_data = data;
    m_ownsData = true;
}

void EStateMachineEvent::Invalidate()
{
    EEventIsValidObject* v = m_validity.load(std::memory_order_acquire);
    if (v == nullptr) {
        EEventIsValidObject* fresh = new EEventIsValidObject(0);
        // A dispatcher may invalidate the generator's current event while
        // the generator thread reads it: install the object atomically.
        if (m_validity.compare_exchange_strong(v, fresh, std::memory_order_acq_rel)) {
            return;
        }
        // Another thread installed its object first. The failed exchange loaded that pointer into
        // v, so the spare one is dropped and the installed one is set to 0 below.
        delete fresh;
    }
    v->Set(0);
}

std::string EStateMachineEvent::GetTypeName(uint16_t type)
{
    switch (type) {
    case kNone: return "None";
    case kAddListener: return "AddListener";
    case kStart: return "Start";
    case kStop: return "Stop";
    case kAdd: return "Add";
    case kDelete: return "Delete";
    case kDestroy: return "Destroy";
    case kTimerExpired: return "TimerExpired";
    case kDataIP: return "DataIP";
    case kTCPSocketOpened: return "TCPSocketOpened";
    case kTCPSocketReady: return "TCPSocketReady";
    case kTCPSocketClosed: return "TCPSocketClosed";
    case kDataMAC: return "DataMAC";
    case kDataISIS: return "DataISIS";
    case kRSVPRestartNeighbor: return "RSVPRestartNeighbor";
    // A type without a name here is shown as its decimal number.
    default: return std::to_string(type);
    }
}

std::string EStateMachineEvent::GetDropPolicyText(uint16_t policy)
{
    switch (policy) {
    case kCanBeDropped: return "Can be dropped";
    case kCanNotBeDropped: return "Can not be dropped";
    // An unknown policy gives empty text, so in ToString ", data:" follows "priority: " directly.
    default: return std::string();
    }
}

// A droppable kStart event with queue priority 3, a null operation ID and no validity object gives
// "SM Event, command: Start, priority: Can be dropped, data:Queue Priority3 UniqueOperationID 0"
// and a line break.
std::string EStateMachineEvent::ToString() const
{
    std::string s = "SM Event, command: ";
    s += GetTypeName(m_type);
    // The label says priority but the text is the drop policy's; the queue
    // priority follows "Queue Priority" with no blank. Traces are read by
    // tools that expect exactly this.
    s += ", priority: ";
    s += GetDropPolicyText(m_dropPolicy);
    s += ", data:";
    s += "Queue Priority";
    s += std::to_string(m_queuePriority);
    s += " UniqueOperationID ";
    // The pointer is printed as a signed decimal, so an address with its top bit set appears
    // negative.
    s += std::to_string(reinterpret_cast<intptr_t>(m_uniqueOperationId));
    if (const EEventIsValidObject* v = GetValidity()) {
        s += " IsValid object state ";
        s += v->IsValid() ? "1" : "0";
    }
    s += "\n";
    return s;
}
