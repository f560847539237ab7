// The block a received PDU is decoded into: the PDU object, its octets and
// its CLV and sub-CLV objects (with the sub-CLV lists of their entries) are
// carved from one allocation, further chunks only when the first runs out,
// and nothing of it is freed piece by piece. The block goes with the last of
// its objects.
//
// A block is filled by one thread, inside a DecodeScope; every object and
// one-word list made there (the entry lists of the list CLVs among them)
// comes from it and says so itself (the object's mark, the list's flag), so
// that whoever frees or grows it later knows, and takes the heap. Once
// filled, the block's objects are shared immutable values: each keeps its
// own share count, and each living object holds the block once (an atomic
// count in the block, no lock shared with other blocks). Objects made
// outside a scope come from the heap, so a copy or a clone of a decoded
// CLV, and every PDU we build ourselves, owns its own memory; the one other
// user of a block is the Split of a reachability CLV, whose two pieces and
// their lists share one.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

class EISISPduArena;

namespace EISISArenaDetail {
// What this thread does with blocks: the one it fills, and the one whose
// objects it is destroying with the holds they give back counted here, to
// go in one step when the outermost of them is gone.
struct ThreadState {
    EISISPduArena* filling = nullptr;
    EISISPduArena* releasing = nullptr;
    int32_t released = 0;
};
extern thread_local constinit ThreadState t_state;
}  // namespace EISISArenaDetail

// A buffer of received octets that its receiver lends to the PDUs that
// keep them (EISISBaseLinkState::ShareReceivedOctets) and to the block a
// PDU is decoded into (EISISPduArena::Borrow): each keeper takes a hold and
// gives it back when it lets the octets go, on whatever thread that
// happens. The octets stay as they are while any hold is left.
class EISISSharedOctets {
public:
    virtual void Hold() = 0;
    virtual void Drop() = 0;

protected:
    ~EISISSharedOctets() = default;
};

class EISISPduArena {
public:
    // A block with room for `room` bytes, held once by its opener.
    static EISISPduArena* Open(size_t room);

    // `n` bytes aligned to `align` (a power of two, at most 16); never null.
    // The carve, the mark and the holds lie on the path of every decoded
    // object (a TE LSP makes some 180): always inlined, not calls.
    [[gnu::always_inline]] void* Allocate(size_t n, size_t align = alignof(std::max_align_t))
    {
        Chunk* chunk = m_last;
        const uintptr_t base = reinterpret_cast<uintptr_t>(ChunkData(chunk));
        const uintptr_t at = (base + chunk->used + align - 1) & ~(static_cast<uintptr_t>(align) - 1);
        if (at + n > base + chunk->size) return AllocateInNewChunk(n, align);
        chunk->used = at + n - base;
        return reinterpret_cast<void*>(at);
    }
    // Whether `p` lies in one of the block's chunks.
    bool Contains(const void* p) const;

    // The received octets from `from` to `end` that the objects made while
    // the block is filled may keep as they lie (both null: none, as after
    // the fill; the filler alone sets them).
    void SetReceived(const unsigned char* from, const unsigned char* end)
    {
        m_received = reinterpret_cast<uintptr_t>(from);
        m_receivedEnd = reinterpret_cast<uintptr_t>(end);
        m_copied = nullptr;
        m_copiedFrom = 0;
    }
    // The same octets, copied at `copy` in the block already: every ask
    // for some of them points into that copy.
    void SetReceivedCopy(const unsigned char* from, const unsigned char* end, const unsigned char* copy)
    {
        m_received = reinterpret_cast<uintptr_t>(from);
        m_receivedEnd = reinterpret_cast<uintptr_t>(end);
        m_copied = copy;
        m_copiedFrom = m_received;
    }
    // The `n` octets at `bytes` kept in the block. Received ones are copied
    // once: the first ask takes them from there to the end of the received
    // octets in one copy, and every later ask (a decode walks forward)
    // points into it, so that the runs of a PDU's list CLVs cost one copy
    // in all, not one each. Any others are copied alone.
    const unsigned char* KeepOctets(const unsigned char* bytes, size_t n)
    {
        const auto at = reinterpret_cast<uintptr_t>(bytes);
        if (m_copied != nullptr && at >= m_copiedFrom && at + n <= m_receivedEnd) return m_copied + (at - m_copiedFrom);
        if (m_received != 0 && at >= m_received && at + n <= m_receivedEnd) {
            const size_t tail = m_receivedEnd - at;
            auto* copy = static_cast<unsigned char*>(Allocate(tail, 1));
            std::memcpy(copy, bytes, tail);
            m_copied = copy;
            m_copiedFrom = at;
            return copy;
        }
        auto* copy = static_cast<unsigned char*>(Allocate(n, 1));
        std::memcpy(copy, bytes, n);
        return copy;
    }

    // The received octets of SetReceived lie in `lender`'s buffer: the
    // block holds it until the block is freed, and what its objects keep of
    // the octets points where they lie, as into a copy made already (the
    // filler alone calls it, before the fill).
    void Borrow(EISISSharedOctets& lender)
    {
        lender.Hold();
        m_lender = &lender;
        m_copied = reinterpret_cast<const unsigned char*>(m_received);
        m_copiedFrom = m_received;
    }
    // The buffer the block holds (Borrow), or null.
    EISISSharedOctets* GetLender() const { return m_lender; }

    void Hold() { m_holds.fetch_add(1, std::memory_order_relaxed); }
    // The release that brings the holds to 0 frees the block, after every
    // other holder's writes.
    void Drop() { DropHolds(1); }
    void DropHolds(int32_t n);
    // The holds of the block's objects: while its filler makes and drops
    // them they are counted apart, by that thread alone, and join the
    // atomic count when the filling stops (a nested scope opens, or the
    // scope ends), so that the decode takes no atomic step per object.
    int32_t GetHolds() const { return m_holds.load(std::memory_order_acquire) + m_pendingHolds; }
    // Bytes taken from the heap for the block (all its chunks), and the
    // allocations they took.
    size_t GetReservedBytes() const;
    size_t GetChunkCount() const;

    // The offset by which an object at `p` finds its chunk again (0: not in
    // this block), and the block of an object recorded so.
    [[gnu::always_inline]] uint32_t MarkOf(const void* p) const
    {
        // Objects are made in the chunk being filled.
        const auto q = reinterpret_cast<uintptr_t>(p);
        const auto data = reinterpret_cast<uintptr_t>(m_last + 1);
        if (q >= data && q < data + m_last->size) return static_cast<uint32_t>(q - reinterpret_cast<uintptr_t>(m_last));
        return MarkInOlderChunk(q);
    }
    static EISISPduArena* OfMark(const void* p, uint32_t mark)
    {
        const auto* chunk = reinterpret_cast<const Chunk*>(static_cast<const unsigned char*>(p) - mark);
        return chunk->arena;
    }

    // While a scope lives, the objects and arrays this thread makes come
    // from `arena` (scopes nest; null opens a heap scope).
    class DecodeScope {
    public:
        // The holds counted apart join the block's count whenever its
        // filler stops filling it, so that no other scope, and no other
        // thread once the decode has handed its objects out, sees a count
        // short of them. Inlined: a decode opens a few, a Split one.
        explicit DecodeScope(EISISPduArena* arena) : m_previous(EISISArenaDetail::t_state.filling)
        {
            if (m_previous != nullptr) m_previous->FlushPendingHolds();
            EISISArenaDetail::t_state.filling = arena;
        }
        ~DecodeScope()
        {
            if (EISISPduArena* arena = EISISArenaDetail::t_state.filling) arena->FlushPendingHolds();
            EISISArenaDetail::t_state.filling = m_previous;
        }
        DecodeScope(const DecodeScope&) = delete;
        DecodeScope& operator=(const DecodeScope&) = delete;

    private:
        EISISPduArena* m_previous;
    };
    static EISISPduArena* Current() { return EISISArenaDetail::t_state.filling; }

    // Memory for an object: from the current block, else the heap.
    [[gnu::always_inline]] static void* AllocateBytes(size_t n, size_t align)
    {
        if (EISISPduArena* arena = Current()) return arena->Allocate(n, align);
        return HeapObject(n);
    }
    // Gives back what AllocateBytes gave on this thread while the same
    // block was filled: a no-op for memory of that block.
    static void FreeBytes(void* p);
    // Memory for an object of `n` octets outside any block, and its return
    // once the object (of `n` octets) is destroyed: a Split or a copy makes
    // and drops its parts by the pair, and the heap's round trip cost more
    // than the parts' own making, so the thread keeps a few such blocks for
    // its next objects of about their size.
    static void* HeapObject(size_t n);
    static void FreeHeapObject(void* p, size_t n) noexcept;

    // The mark of an object constructed at `object`: inside the block
    // being filled, the object holds the block and the mark finds it
    // again; elsewhere 0.
    [[gnu::always_inline]] static uint32_t AdoptObject(uintptr_t object)
    {
        EISISPduArena* arena = Current();
        if (arena == nullptr) return 0;
        const uint32_t mark = arena->MarkOf(reinterpret_cast<const void*>(object));
        if (mark != 0) ++arena->m_pendingHolds;
        return mark;
    }
    // An object's hold given back: counted apart while its block is being
    // filled or its objects destroyed on this thread, else dropped.
    [[gnu::always_inline]] void GiveBack()
    {
        EISISArenaDetail::ThreadState& t = EISISArenaDetail::t_state;
        if (t.filling == this) {
            --m_pendingHolds;
        } else if (t.releasing == this) {
            ++t.released;
        } else {
            Drop();
        }
    }

private:
    struct Chunk {
        EISISPduArena* arena;
        Chunk* next;
        size_t size;  // bytes after the header
        size_t used;
    };
    EISISPduArena() = default;
    static Chunk* NewChunk(EISISPduArena* arena, size_t room);
    // The octets of a block's fields up to the end of its first chunk's
    // header, where that chunk's octets begin.
    static size_t FieldBytes(const EISISPduArena* arena)
    {
        return static_cast<size_t>(reinterpret_cast<const unsigned char*>(&arena->m_first + 1) -
                                   reinterpret_cast<const unsigned char*>(arena));
    }
    static unsigned char* ChunkData(Chunk* chunk) { return reinterpret_cast<unsigned char*>(chunk + 1); }
    void* AllocateInNewChunk(size_t n, size_t align);
    uint32_t MarkInOlderChunk(uintptr_t q) const;
    void FlushPendingHolds()
    {
        if (m_pendingHolds != 0) m_holds.fetch_add(std::exchange(m_pendingHolds, 0), std::memory_order_relaxed);
    }

    std::atomic<int32_t> m_holds{1};
    // The filler's count of holds made minus holds given back since the
    // last flush (negative when objects made earlier went first); the
    // opener's own hold keeps the sum above 0 while it fills.
    int32_t m_pendingHolds = 0;
    // The received octets of SetReceived, and where their copy (from
    // m_copiedFrom on) lies once made.
    uintptr_t m_received = 0;
    uintptr_t m_receivedEnd = 0;
    const unsigned char* m_copied = nullptr;
    uintptr_t m_copiedFrom = 0;
    EISISSharedOctets* m_lender = nullptr;  // one hold, given back when the block goes
    Chunk* m_last = nullptr;  // the chunk being filled; chunks chain back to the first
    Chunk m_first{};          // the block's own chunk, its room right behind the block
};

// The allocator of a received PDU's CLV array: while the PDU's own block
// is being filled on this thread, the array is carved from it and goes
// with it; at any other time, and for a PDU outside a block, from the
// heap. A copy of an array starts on the heap, and an array never takes
// another's allocator, so that no array outlives the block it lies in.
template <class T>
class EISISBlockAllocator {
public:
    using value_type = T;
    using propagate_on_container_copy_assignment = std::false_type;
    using propagate_on_container_move_assignment = std::false_type;
    using propagate_on_container_swap = std::false_type;
    using is_always_equal = std::false_type;

    EISISBlockAllocator() noexcept = default;
    explicit EISISBlockAllocator(EISISPduArena* block) noexcept : m_block(block) {}
    template <class U>
    EISISBlockAllocator(const EISISBlockAllocator<U>& other) noexcept : m_block(other.GetBlock())
    {
    }
    EISISBlockAllocator select_on_container_copy_construction() const noexcept { return EISISBlockAllocator(); }

    T* allocate(size_t n)
    {
        if (m_block != nullptr && EISISPduArena::Current() == m_block) {
            return static_cast<T*>(m_block->Allocate(n * sizeof(T), alignof(T)));
        }
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, size_t) noexcept
    {
        // What the block gave stays with it.
        if (m_block != nullptr && m_block->Contains(p)) return;
        ::operator delete(static_cast<void*>(p));
    }

    EISISPduArena* GetBlock() const noexcept { return m_block; }
    friend bool operator==(const EISISBlockAllocator& a, const EISISBlockAllocator& b) noexcept
    {
        return a.m_block == b.m_block;
    }

private:
    EISISPduArena* m_block = nullptr;
};

// The first base of the objects a block may hold (CLVs, sub-CLVs, PDUs):
// its mark says where the object's memory came from, and its destructor,
// the last to run, gives the object's hold on its block back after every
// member has been destroyed. A copy is a new object with its own mark.
class EISISArenaHold {
public:
    // Inlined into the constructors of the CLVs, sub-CLVs and PDUs: a
    // decode makes one object a CLV, and the call cost about as much as
    // the body.
    [[gnu::always_inline]] EISISArenaHold() noexcept
        : m_mark(EISISPduArena::AdoptObject(reinterpret_cast<uintptr_t>(this)))
    {
    }
    [[gnu::always_inline]] EISISArenaHold(const EISISArenaHold&) noexcept
        : m_mark(EISISPduArena::AdoptObject(reinterpret_cast<uintptr_t>(this)))
    {
    }
    EISISArenaHold& operator=(const EISISArenaHold&) noexcept { return *this; }
    ~EISISArenaHold()
    {
        if (m_mark != 0) EISISPduArena::OfMark(this, m_mark)->GiveBack();
    }

    bool IsInArena() const { return m_mark != 0; }
    EISISPduArena* GetArena() const { return m_mark != 0 ? EISISPduArena::OfMark(this, m_mark) : nullptr; }

    // For the class-level operator new and destroying delete of a class
    // whose first base this is.
    [[gnu::always_inline]] static void* AllocateObject(size_t n)
    {
        return EISISPduArena::AllocateBytes(n, alignof(std::max_align_t));
    }
    // `size`: the object's own (its class's, as a destroying delete of a
    // class with a virtual destructor is given it).
    template <class T>
    static void DestroyObject(T* object, size_t size)
    {
        const EISISArenaHold* hold = object;
        if (hold->m_mark == 0) {
            object->~T();
            EISISPduArena::FreeHeapObject(object, size);
            return;
        }
        // Its memory stays with its block; its hold goes last, and with the
        // last hold the block. The holds that the objects it owns give back
        // on the way (a PDU's CLVs, their sub-CLVs) are counted and go
        // with its own in one step: until then its own keeps the block.
        EISISPduArena* arena = EISISPduArena::OfMark(hold, hold->m_mark);
        EISISArenaDetail::ThreadState& t = EISISArenaDetail::t_state;
        if (t.releasing != nullptr || t.filling == arena) {
            object->~T();
            return;
        }
        t.releasing = arena;
        t.released = 0;
        object->~T();
        const int32_t n = t.released;
        t.releasing = nullptr;
        arena->DropHolds(n);
    }

private:
    uint32_t m_mark;
};
