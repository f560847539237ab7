// EStateMachineEvent: one command for an in-process protocol engine, with
// its listener, payload, queue priority, drop policy and the unique
// operation id under which the event generator serialises the events of
// one object. EListenerToken tells late events whether their listener still
// accepts them.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "eEventData.h"
#include "eEventIsValidObject.h"

class EEventListener;
class EEventOrigin;

// Shared by a listener and every event and timer addressed to it. Created
// by the listener (which holds the first reference); deletes itself when
// the last reference goes, so it outlives a finished listener as long as
// events or timers still point at it.
class EListenerToken {
public:
    EListenerToken() = default;
    EListenerToken(const EListenerToken&) = delete;
    EListenerToken& operator=(const EListenerToken&) = delete;

    void AddRef() { m_count.fetch_add(1, std::memory_order_relaxed); }
    void Release() { Release(1); }
    // Gives back `n` references at once.
    void Release(int32_t n)
    {
        if (m_count.fetch_sub(n, std::memory_order_acq_rel) == n) {
            delete this;
        }
    }
    bool IsAlive() const { return m_alive.load(std::memory_order_acquire); }
    void Invalidate() { m_alive.store(false, std::memory_order_release); }
    int32_t GetRefCount() const { return m_count.load(std::memory_order_acquire); }

private:
    ~EListenerToken() = default;

    std::atomic<bool> m_alive{true};
    std::atomic<int32_t> m_count{0};
};

class EStateMachineEvent {
public:
    enum EventType : uint16_t {
        kNone = 0,
        kAddListener = 1,
        kRemoveListener = 2,
        kStart = 3,
        kStop = 4,
        kAdd = 5,
        kDelete = 6,
        kDestroy = 7,
        kTimerExpired = 8,
        kDataIP = 9,
        kTCPSocketOpened = 10,
        kTCPSocketReady = 11,
        kTCPSocketClosed = 12,
        kDataMAC = 13,
        kDataISIS = 15,
        kRSVPRestartNeighbor = 31,
    };
    enum DropPolicy : uint16_t {
        kCanBeDropped = 0,
        kCanNotBeDropped = 1,
    };
    static constexpr int32_t kPriorityCount = 5;

    // Takes a reference on the listener's token. The event owns `data` and
    // `validity` (either may be null).
    EStateMachineEvent(uint16_t type, void* uniqueOperationId, EEventListener* listener, uint32_t value,
                       EEventData* data, int32_t queuePriority, EEventIsValidObject* validity = nullptr);
    virtual ~EStateMachineEvent();
    EStateMachineEvent(const EStateMachineEvent&) = delete;
    EStateMachineEvent& operator=(const EStateMachineEvent&) = delete;

    uint16_t GetType() const { return m_type; }
    void SetType(uint16_t type) { m_type = type; }
    uint16_t GetDropPolicy() const { return m_dropPolicy; }
    void SetDropPolicy(uint16_t policy) { m_dropPolicy = policy; }
    EEventListener* GetListener() const { return m_listener; }
    // Also moves the token reference to the new listener's token.
    void SetListener(EEventListener* listener);
    void* GetUniqueOperationId() const { return m_uniqueOperationId; }
    uint32_t GetValue() const { return m_value; }
    void SetValue(uint32_t value) { m_value = value; }
    int32_t GetQueuePriority() const { return m_queuePriority; }
    void SetQueuePriority(int32_t priority) { m_queuePriority = priority; }

    EEventData* GetData() const { return m_data; }
    // Takes ownership of `data`; a payload owned before is deleted.
    void SetData(EEventData* data);
    bool GetOwnsData() const { return m_ownsData; }
    void SetOwnsData(bool owns) { m_ownsData = owns; }

    EEventIsValidObject* GetValidity() const { return m_validity.load(std::memory_order_acquire); }
    // False once the owner cancelled the timer or the event was delivered.
    bool IsCancelled() const
    {
        const EEventIsValidObject* v = GetValidity();
        return v != nullptr && !v->IsValid();
    }
    // Sets the validity to 0, giving the event one when it has none. Safe
    // against a concurrent reader of the validity.
    void Invalidate();

    // The books of the generator the event was posted through (null for
    // timer events and for events posted straight to a loop): they count its events as
    // queued until the loop takes them from its queue, and as on their way
    // until they are deleted.
    EEventOrigin* GetOrigin() const { return m_origin; }
    void SetOrigin(EEventOrigin* origin, int32_t countedPriority)
    {
        m_origin = origin;
        m_countedPriority = countedPriority;
    }
    // The loop took the event from its queue (once; later calls do nothing).
    void TakenFromQueue();
    // The same, for a caller that reports it to the origin itself, for many
    // events at once, before any of them is handed on or deleted: the
    // origin to report to (null when there is none or it was reported
    // already) and the priority it counted the event under.
    EEventOrigin* TakenFromQueueUnreported(int32_t& countedPriority)
    {
        if (m_origin == nullptr || m_taken) {
            return nullptr;
        }
        m_taken = true;
        countedPriority = m_countedPriority;
        return m_origin;
    }
    // For a caller about to delete the event that reports its end to the
    // origin itself, after the delete: the origin (null when there is
    // none), which the event then no longer reports to.
    EEventOrigin* DetachOrigin()
    {
        if (m_origin != nullptr && !m_taken) {
            TakenFromQueue();
        }
        EEventOrigin* origin = m_origin;
        m_origin = nullptr;
        return origin;
    }

    EListenerToken* GetToken() const { return m_token; }
    // For a caller about to delete the event that gives back its reference
    // on the token itself, after the delete (with those of other events of
    // the listener): the token (null when there is none), which the event
    // then no longer holds. The event is gone from the listener's view.
    EListenerToken* DetachToken()
    {
        EListenerToken* token = m_token;
        m_token = nullptr;
        return token;
    }
    // The listener still accepts events.
    bool IsListenerAlive() const { return m_token != nullptr && m_token->IsAlive(); }

    static std::string GetTypeName(uint16_t type);
    static std::string GetDropPolicyText(uint16_t policy);
    std::string ToString() const;

private:
    void* m_uniqueOperationId;
    EEventListener* m_listener;
    EEventData* m_data;
    std::atomic<EEventIsValidObject*> m_validity;
    bool m_ownsData = true;
    uint32_t m_value;
    int32_t m_queuePriority;
    uint16_t m_type;
    uint16_t m_dropPolicy = kCanNotBeDropped;
    EListenerToken* m_token = nullptr;  // one reference held
    EEventOrigin* m_origin = nullptr;
    int32_t m_countedPriority = 0;  // the priority the origin counted it under
    bool m_taken = false;           // TakenFromQueue was called
    // The next (older) event while it lies in a loop's inbox; a post takes
    // no node of its own.
    EStateMachineEvent* m_nextPosted = nullptr;
    friend class EEventInbox;
};
