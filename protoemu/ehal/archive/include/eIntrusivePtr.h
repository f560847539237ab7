// A shared pointer whose count lives in the object it points to: sharing an
// object costs no allocation beside the object's own (no count block), and
// a pointer is one word. For small values held by the thousand (IS-IS CLVs
// and sub-CLVs), where a count block per object doubled the allocations.
//
// What holders rely on is what the counted pointer promises: a count
// changes in one atomic step, the object goes exactly once, with the
// release that brings its count to 0 and after every other holder's
// writes. `EIntrusivePtr<const T>` hands out only const access (a shared
// value nobody changes any more) and still deletes the object.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

namespace EmProto_eHal {

// The base that carries the count. A copy of an object is a new object
// that no pointer shares yet, so copies and assignments leave the count
// alone.
class EIntrusiveCounted {
public:
    EIntrusiveCounted() = default;
    EIntrusiveCounted(const EIntrusiveCounted&) noexcept {}
    EIntrusiveCounted& operator=(const EIntrusiveCounted&) noexcept { return *this; }

    // The pointers sharing this object (0 while its creator holds it alone).
    int32_t GetShareCount() const { return m_shareCount.load(std::memory_order_acquire); }

protected:
    ~EIntrusiveCounted() = default;

private:
    template <class>
    friend class EIntrusivePtr;
    mutable std::atomic<int32_t> m_shareCount{0};
};

// T derives from EIntrusiveCounted and is deleted as a T: its destructor is
// virtual when pointers of a base class hold derived objects.
template <class T>
class EIntrusivePtr {
public:
    EIntrusivePtr() = default;
    // Shares an object: one its creator owned alone until now, or one other
    // pointers share already.
    explicit EIntrusivePtr(T* object) : m_object(object)
    {
        if (m_object == nullptr) return;
        // A count of 0 is its creator's sole hold: nobody else can share it
        // at the same moment, so the first share is a plain store.
        std::atomic<int32_t>& count = Count(m_object);
        if (count.load(std::memory_order_relaxed) == 0) {
            count.store(1, std::memory_order_relaxed);
        } else {
            count.fetch_add(1, std::memory_order_relaxed);
        }
    }
    EIntrusivePtr(const EIntrusivePtr& other) : m_object(other.m_object) { Add(); }
    EIntrusivePtr(EIntrusivePtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    EIntrusivePtr& operator=(EIntrusivePtr other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~EIntrusivePtr() { Release(); }

    void Release()
    {
        T* object = std::exchange(m_object, nullptr);
        if (object == nullptr) return;
        // Release so that this holder's writes precede the deletion; the
        // holder that reaches 0 acquires them all. A count of 1 read here is
        // this holder's alone: no other pointer is left to share the object
        // anew, and the acquiring read has seen every earlier holder's
        // release, so the last holder deletes without a read-modify-write.
        std::atomic<int32_t>& count = Count(object);
        if (count.load(std::memory_order_acquire) == 1 || count.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            delete object;
        }
    }

    // Two shares of `object` taken in one atomic step, one for each of
    // `first` and `second` (which let go of what they held): what cutting a
    // shared value in two parts that both name it costs, instead of a share
    // and a copy of it.
    static void ShareTwice(T* object, EIntrusivePtr& first, EIntrusivePtr& second)
    {
        first.Release();
        second.Release();
        if (object == nullptr) return;
        // As the constructor: a count of 0 is the creator's sole hold.
        std::atomic<int32_t>& count = Count(object);
        if (count.load(std::memory_order_relaxed) == 0) {
            count.store(2, std::memory_order_relaxed);
        } else {
            count.fetch_add(2, std::memory_order_relaxed);
        }
        first.m_object = object;
        second.m_object = object;
    }

    T* Get() const { return m_object; }
    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    int32_t GetCount() const { return m_object != nullptr ? Count(m_object).load(std::memory_order_acquire) : 0; }

private:
    static std::atomic<int32_t>& Count(const EIntrusiveCounted* object) { return object->m_shareCount; }
    void Add()
    {
        // The caller holds the object (or a pointer to it), so nothing it
        // publishes depends on this increment.
        if (m_object != nullptr) Count(m_object).fetch_add(1, std::memory_order_relaxed);
    }

    T* m_object = nullptr;
};

}  // namespace EmProto_eHal
