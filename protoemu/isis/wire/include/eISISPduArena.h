// The block a received PDU is decoded into: the PDU object, its octets and
// its CLV and sub-CLV objects (with the sub-CLV lists of their entries) are
// carved from one allocation, further chunks only when the first runs out,
// and nothing of it is freed piece by piece. The block goes with the last of
// its objects.
//
// A block is filled by one thread, inside a DecodeScope; every object and
// one-word list made there comes from it and says so itself (the object's
// mark, the list's flag), so that whoever frees or grows it later knows.
// The arrays of entries stay on the heap: they may be grown or assigned by
// code that knows nothing of blocks. Once filled, the block's objects are
// shared immutable values: each keeps its own share count, and each living
// object holds the block once (an atomic count in the block, no lock shared
// with other blocks). Objects made outside a scope come from the heap, so a
// copy or a clone of a decoded CLV, and every PDU we build ourselves, owns
// its own memory.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

class EISISPduArena {
public:
    // A block with room for `room` bytes, held once by its opener.
    static EISISPduArena* Open(size_t room);

    // `n` bytes aligned to `align` (at most 16); never null.
    void* Allocate(size_t n, size_t align = alignof(std::max_align_t));
    // Whether `p` lies in one of the block's chunks.
    bool Contains(const void* p) const;

    void Hold() { m_holds.fetch_add(1, std::memory_order_relaxed); }
    // The release that brings the holds to 0 frees the block, after every
    // other holder's writes.
    void Drop();
    int32_t GetHolds() const { return m_holds.load(std::memory_order_acquire); }
    // Bytes taken from the heap for the block (all its chunks), and the
    // allocations they took.
    size_t GetReservedBytes() const;
    size_t GetChunkCount() const;

    // The offset by which an object at `p` finds its chunk again (0: not in
    // this block), and the block of an object recorded so.
    uint32_t MarkOf(const void* p) const;
    static EISISPduArena* OfMark(const void* p, uint32_t mark);

    // While a scope lives, the objects and arrays this thread makes come
    // from `arena` (scopes nest; null opens a heap scope).
    class DecodeScope {
    public:
        explicit DecodeScope(EISISPduArena* arena);
        ~DecodeScope();
        DecodeScope(const DecodeScope&) = delete;
        DecodeScope& operator=(const DecodeScope&) = delete;

    private:
        EISISPduArena* m_previous;
    };
    static EISISPduArena* Current();

    // Memory for an object: from the current block, else the heap.
    static void* AllocateBytes(size_t n, size_t align);
    // Gives back what AllocateBytes gave on this thread while the same
    // block was filled: a no-op for memory of that block.
    static void FreeBytes(void* p);

    // The mark of an object constructed at `object`: inside the block
    // being filled, the object holds the block and the mark finds it
    // again; elsewhere 0.
    static uint32_t AdoptObject(uintptr_t object);

private:
    struct Chunk {
        EISISPduArena* arena;
        Chunk* next;
        size_t size;  // bytes after the header
        size_t used;
    };
    EISISPduArena() = default;
    static Chunk* NewChunk(EISISPduArena* arena, size_t room);
    static unsigned char* ChunkData(Chunk* chunk) { return reinterpret_cast<unsigned char*>(chunk + 1); }

    std::atomic<int32_t> m_holds{1};
    Chunk* m_last = nullptr;  // the chunk being filled; chunks chain back to the first
    Chunk m_first{};          // the block's own chunk, its room right behind the block
};

// The first base of the objects a block may hold (CLVs, sub-CLVs, PDUs):
// its mark says where the object's memory came from, and its destructor,
// the last to run, gives the object's hold on its block back after every
// member has been destroyed. A copy is a new object with its own mark.
class EISISArenaHold {
public:
    EISISArenaHold() noexcept : m_mark(EISISPduArena::AdoptObject(reinterpret_cast<uintptr_t>(this))) {}
    EISISArenaHold(const EISISArenaHold&) noexcept : m_mark(EISISPduArena::AdoptObject(reinterpret_cast<uintptr_t>(this))) {}
    EISISArenaHold& operator=(const EISISArenaHold&) noexcept { return *this; }
    ~EISISArenaHold()
    {
        if (m_mark != 0) EISISPduArena::OfMark(this, m_mark)->Drop();
    }

    bool IsInArena() const { return m_mark != 0; }
    EISISPduArena* GetArena() const { return m_mark != 0 ? EISISPduArena::OfMark(this, m_mark) : nullptr; }

    // For the class-level operator new and destroying delete of a class
    // whose first base this is.
    static void* AllocateObject(size_t n) { return EISISPduArena::AllocateBytes(n, alignof(std::max_align_t)); }
    template <class T>
    static void DestroyObject(T* object)
    {
        const EISISArenaHold* hold = object;
        if (hold->m_mark == 0) {
            object->~T();
            ::operator delete(static_cast<void*>(object));
            return;
        }
        // Its memory stays with its block; its hold goes last, and with the
        // last hold the block.
        object->~T();
    }

private:
    uint32_t m_mark;
};
