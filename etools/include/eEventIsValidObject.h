// EEventIsValidObject: the flag shared by the owner of a timer and the event
// that the timer produces. Non-zero: the event may still be delivered. The
// owner clears it to cancel; the dispatcher clears it just before delivery,
// so a timer event is delivered at most once. The owner and the event's
// holders run on different threads, hence an atomic byte.
//
// Ownership: the timer-list entry owns the object, then the event made from
// it, which deletes it with itself. The owner's cursor only borrows it: a
// listener forgets (or reschedules) its cursor when it handles the timer's
// event, since the object dies with that event.
#pragma once

#include <atomic>

class EEventIsValidObject {
public:
    explicit EEventIsValidObject(unsigned char value = 1) : m_value(value) {}
    EEventIsValidObject(const EEventIsValidObject&) = delete;
    EEventIsValidObject& operator=(const EEventIsValidObject&) = delete;

    unsigned char Get() const { return m_value.load(std::memory_order_acquire); }
    void Set(unsigned char value) { m_value.store(value, std::memory_order_release); }
    bool IsValid() const { return Get() != 0; }

private:
    std::atomic<unsigned char> m_value;
};
