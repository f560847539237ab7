#include "eISISPduArena.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <utility>

namespace {

constexpr size_t kAlign = alignof(std::max_align_t);

// Every alignment asked for is an alignof, a power of two: a mask instead
// of a division, which was half the time of an allocation.
size_t RoundUp(size_t n, size_t align) { return (n + align - 1) & ~(align - 1); }

}  // namespace

thread_local constinit EISISArenaDetail::ThreadState EISISArenaDetail::t_state{};

namespace {

// The first chunk of the last block this thread freed, kept for the next
// block it opens when that asks for about as much: a received PDU's block
// is some kilobytes, past the sizes the allocator keeps at hand per thread,
// and a receiver opens and frees one per PDU. One block a thread, of a bounded size; none under the address
// sanitizer, which is to see a block's memory die with it.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kKeptBlockBytes = 0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr size_t kKeptBlockBytes = 0;
#else
constexpr size_t kKeptBlockBytes = 16384;
#endif
#else
constexpr size_t kKeptBlockBytes = 16384;
#endif

// Plain, so that a block freed by the destructor of another thread-local
// object, or of a static one at exit, after the closer below has run, still
// finds it (closed) and goes to the heap.
struct KeptBlock {
    void* memory;
    size_t bytes;
    bool closed;
};
thread_local constinit KeptBlock t_kept{};

// Frees the kept block when its thread ends; made by the first block kept.
struct KeptBlockCloser {
    void Arm() {}
    ~KeptBlockCloser()
    {
        ::operator delete(t_kept.memory);
        t_kept = KeptBlock{nullptr, 0, true};
    }
};
thread_local KeptBlockCloser t_closer;

}  // namespace

EISISPduArena* EISISPduArena::Open(size_t room)
{
    room = RoundUp(std::max<size_t>(room, 64), kAlign);
    const size_t head = RoundUp(sizeof(EISISPduArena), kAlign);
    void* memory = nullptr;
    if constexpr (kKeptBlockBytes != 0) {
        KeptBlock& kept = t_kept;
        const size_t need = head + room;
        if (kept.memory != nullptr && kept.bytes >= need && kept.bytes - need <= need / 4) {
            // The whole of the kept block serves as the first chunk: one
            // not much larger than asked for, since a PDU that a database
            // stores keeps its block.
            memory = std::exchange(kept.memory, nullptr);
            room = kept.bytes - head;
            kept.bytes = 0;
        }
    }
    if (memory == nullptr) memory = ::operator new(head + room);
    auto* arena = ::new (memory) EISISPduArena();
    arena->m_first.arena = arena;
    arena->m_first.next = nullptr;
    arena->m_first.size = room;
    arena->m_first.used = head - (reinterpret_cast<unsigned char*>(&arena->m_first + 1) - static_cast<unsigned char*>(memory));
    arena->m_last = &arena->m_first;
    return arena;
}

EISISPduArena::Chunk* EISISPduArena::NewChunk(EISISPduArena* arena, size_t room)
{
    const size_t head = RoundUp(sizeof(Chunk), kAlign);
    void* memory = ::operator new(head + room);
    auto* chunk = static_cast<Chunk*>(memory);
    chunk->arena = arena;
    chunk->next = nullptr;
    chunk->size = room + head - sizeof(Chunk);
    chunk->used = head - sizeof(Chunk);
    return chunk;
}

void* EISISPduArena::AllocateInNewChunk(size_t n, size_t align)
{
    assert(align != 0 && (align & (align - 1)) == 0);
    // A further chunk at least as large as everything so far, so that a
    // block that was estimated short needs few of them.
    size_t grown = 0;
    for (Chunk* c = m_last; c != nullptr; c = c->next) grown += c->size;
    Chunk* added = NewChunk(this, std::max(RoundUp(n + align, kAlign), grown));
    added->next = m_last;
    m_last = added;
    const uintptr_t base = reinterpret_cast<uintptr_t>(ChunkData(added));
    const uintptr_t at = RoundUp(base + added->used, align);
    added->used = at + n - base;
    return reinterpret_cast<void*>(at);
}

bool EISISPduArena::Contains(const void* p) const
{
    const auto q = reinterpret_cast<uintptr_t>(p);
    for (const Chunk* c = m_last; c != nullptr; c = c->next) {
        const auto base = reinterpret_cast<uintptr_t>(c + 1);
        if (q >= base && q < base + c->size) return true;
    }
    return false;
}

void EISISPduArena::DropHolds(int32_t n)
{
    if (n == 0 || m_holds.fetch_sub(n, std::memory_order_acq_rel) != n) return;
    Chunk* c = m_last;
    while (c != &m_first) {
        Chunk* next = c->next;
        ::operator delete(static_cast<void*>(c));
        c = next;
    }
    const size_t bytes = RoundUp(sizeof(EISISPduArena), kAlign) + m_first.size;
    this->~EISISPduArena();
    if constexpr (kKeptBlockBytes != 0) {
        KeptBlock& kept = t_kept;
        if (bytes <= kKeptBlockBytes && !kept.closed) {
            t_closer.Arm();
            ::operator delete(kept.memory);
            kept.memory = static_cast<void*>(this);
            kept.bytes = bytes;
            return;
        }
    }
    ::operator delete(static_cast<void*>(this));
}

size_t EISISPduArena::GetReservedBytes() const
{
    size_t n = RoundUp(sizeof(EISISPduArena), kAlign) - sizeof(Chunk);
    for (const Chunk* c = m_last; c != nullptr; c = c->next) n += sizeof(Chunk) + c->size;
    return n;
}

size_t EISISPduArena::GetChunkCount() const
{
    size_t n = 0;
    for (const Chunk* c = m_last; c != nullptr; c = c->next) ++n;
    return n;
}

uint32_t EISISPduArena::MarkInOlderChunk(uintptr_t q) const
{
    for (const Chunk* c = m_last->next; c != nullptr; c = c->next) {
        const auto base = reinterpret_cast<uintptr_t>(c);
        if (q >= reinterpret_cast<uintptr_t>(c + 1) && q < reinterpret_cast<uintptr_t>(c + 1) + c->size) {
            return static_cast<uint32_t>(q - base);
        }
    }
    return 0;
}

// The holds counted apart join the block's count whenever its filler stops
// filling it, so that no other scope, and no other thread once the decode
// has handed its objects out, sees a count short of them.
EISISPduArena::DecodeScope::DecodeScope(EISISPduArena* arena) : m_previous(EISISArenaDetail::t_state.filling)
{
    if (m_previous != nullptr) m_previous->FlushPendingHolds();
    EISISArenaDetail::t_state.filling = arena;
}

EISISPduArena::DecodeScope::~DecodeScope()
{
    if (EISISPduArena* arena = EISISArenaDetail::t_state.filling) arena->FlushPendingHolds();
    EISISArenaDetail::t_state.filling = m_previous;
}

void EISISPduArena::FreeBytes(void* p)
{
    if (p == nullptr) return;
    if (EISISPduArena* arena = Current(); arena != nullptr && arena->Contains(p)) return;
    ::operator delete(p);
}
