// The library's own reference counting for engine objects shared between
// threads and containers. ECountedPtr is a pointer with a separately
// allocated count block; EmProto_ECountedRef is a strong reference that
// keeps a second count in a holder between the count block and the object.
//
// Each count block carries its own atomic count, so pointers of different
// ports and engines never contend for one lock. What holders rely on stays:
// a count changes in one atomic step, the object goes exactly once (with
// the release that brings its count to 0, after every earlier holder's
// writes), and a count of 0 is final: copies never raise it and releases
// leave it alone.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

#include "ePortable.h"

struct ECountBlock {
    std::atomic<int32_t> count;  // pointers sharing the block; 1 when created
    // Null when created; the creator stores the object before the block is
    // shared. Atomic because a counted reference clears its holder's object
    // while copies taken at a strong count of 0 may still look at it.
    std::atomic<void*> object;
};

class ECountedPtrBase {
public:
    static ECountBlock* NewCountBlock();
    // Frees the block's memory only; its object is its owner's business.
    static void FreeCountBlock(ECountBlock* block);

protected:
    // Count + 1 unless it is 0.
    static void AddCount(ECountBlock* block);
    // Count - 1 unless it is 0; true when this release made it 0, and then
    // every other holder's writes to the object are visible to the caller.
    static bool DropCount(ECountBlock* block);
    static int32_t ReadCount(const ECountBlock* block);
};

template <class T>
class ECountedPtr : public ECountedPtrBase {
public:
    ECountedPtr() = default;
    explicit ECountedPtr(T* object) : m_block(NewCountBlock()) { m_block->object = object; }
    ECountedPtr(const ECountedPtr& other) : m_block(other.m_block) { AddCount(m_block); }
    ECountedPtr(ECountedPtr&& other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
    ECountedPtr& operator=(ECountedPtr other) noexcept
    {
        std::swap(m_block, other.m_block);
        return *this;
    }
    ~ECountedPtr() { Release(); }

    void Release()
    {
        ECountBlock* block = std::exchange(m_block, nullptr);
        if (block != nullptr && DropCount(block)) {
            delete static_cast<T*>(block->object.load(std::memory_order_relaxed));
            FreeCountBlock(block);
        }
    }

    T* Get() const
    {
        return m_block != nullptr ? static_cast<T*>(m_block->object.load(std::memory_order_relaxed)) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    int32_t GetCount() const { return m_block != nullptr ? ReadCount(m_block) : 0; }
    ECountBlock* GetCountBlock() const { return m_block; }

private:
    ECountBlock* m_block = nullptr;
};

template <class T>
class EmProto_ECountedRef : public ECountedPtrBase {
public:
    EmProto_ECountedRef() = default;
    // A holder (strong count 1) and a count block (count 1) whose object is
    // the holder; the holder then receives the object.
    explicit EmProto_ECountedRef(T* object)
    {
        ECountBlock* holder = NewCountBlock();
        m_block = NewCountBlock();
        m_block->object = holder;
        holder->object = object;
    }
    EmProto_ECountedRef(const EmProto_ECountedRef& other) : m_block(other.m_block), m_detached(other.m_detached)
    {
        if (m_block != nullptr) {
            AddCount(m_block);
            if (ECountBlock* holder = Holder()) {
                AddCount(holder);
            }
        }
    }
    EmProto_ECountedRef(EmProto_ECountedRef&& other) noexcept
        : m_block(std::exchange(other.m_block, nullptr)), m_detached(other.m_detached)
    {
    }
    EmProto_ECountedRef& operator=(EmProto_ECountedRef other) noexcept
    {
        std::swap(m_block, other.m_block);
        std::swap(m_detached, other.m_detached);
        return *this;
    }
    ~EmProto_ECountedRef() { Release(); }

    // Drops this reference: the last strong one destroys the object (unless
    // detached); the last one of the block frees holder and block.
    void Release()
    {
        ECountBlock* block = std::exchange(m_block, nullptr);
        if (block == nullptr) {
            return;
        }
        ECountBlock* holder = static_cast<ECountBlock*>(block->object.load(std::memory_order_relaxed));
        if (holder != nullptr && DropCount(holder)) {
            T* object = static_cast<T*>(holder->object.exchange(nullptr, std::memory_order_acq_rel));
            if (m_detached == 0) {
                delete object;
            }
        }
        if (DropCount(block)) {
            FreeCountBlock(holder);
            FreeCountBlock(block);
        }
    }

    // The object; null when empty, when the object is gone and when detached.
    T* Get() const
    {
        if (m_block == nullptr || m_detached != 0) {
            return nullptr;
        }
        const ECountBlock* holder = Holder();
        return holder != nullptr ? static_cast<T*>(holder->object.load(std::memory_order_acquire)) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    // A detached reference gives no object and does not destroy the object
    // when it is the last strong reference.
    void SetDetached(bool detached) { m_detached = detached ? 1 : 0; }
    bool IsDetached() const { return m_detached != 0; }

    int32_t GetStrongCount() const
    {
        const ECountBlock* holder = m_block != nullptr ? Holder() : nullptr;
        return holder != nullptr ? ReadCount(holder) : 0;
    }
    int32_t GetBlockCount() const { return m_block != nullptr ? ReadCount(m_block) : 0; }
    ECountBlock* GetCountBlock() const { return m_block; }

private:
    ECountBlock* Holder() const { return static_cast<ECountBlock*>(m_block->object.load(std::memory_order_relaxed)); }

    ECountBlock* m_block = nullptr;
    unsigned char m_detached = 0;
};

namespace EmProto_eHal {

// A shared pointer to an object that no holder changes any more (IS-IS
// CLVs placed in PDUs): the counted pointer's count block, handing out only
// const access. The object is deleted through its (virtual) destructor by
// the last holder.
template <class T>
class ConstSharedPtr {
public:
    ConstSharedPtr() = default;
    // Takes over an object its creator owned alone until now.
    explicit ConstSharedPtr(T* object) : m_ptr(object) {}

    const T* Get() const { return m_ptr.Get(); }
    const T* operator->() const { return m_ptr.Get(); }
    const T& operator*() const { return *m_ptr.Get(); }
    explicit operator bool() const { return m_ptr.Get() != nullptr; }
    int32_t GetCount() const { return m_ptr.GetCount(); }
    void Release() { m_ptr.Release(); }

private:
    ECountedPtr<T> m_ptr;
};

}  // namespace EmProto_eHal
