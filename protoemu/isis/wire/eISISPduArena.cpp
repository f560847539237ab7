#include "eISISPduArena.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "eThreadBlockCache.h"

namespace {

constexpr size_t kAlign = alignof(std::max_align_t);

// Every alignment asked for is an alignof, a power of two: a mask instead
// of a division, which was half the time of an allocation.
size_t RoundUp(size_t n, size_t align) { return (n + align - 1) & ~(align - 1); }

}  // namespace

thread_local constinit EISISArenaDetail::ThreadState EISISArenaDetail::t_state{};

namespace {

// The block of the last PDU this thread freed serves as the first chunk of
// the next it opens that asks for about as much (a block not much larger,
// since a PDU a database stores keeps its block): a receiver opens and
// frees one per PDU.
struct IsisPduBlocks;
using KeptBlocks = EmProto_eHal::ThreadBlockCache<IsisPduBlocks, 1>;
constexpr size_t kKeptBlockBytes = 16384;

}  // namespace

EISISPduArena* EISISPduArena::Open(size_t room)
{
    room = RoundUp(std::max<size_t>(room, 64), kAlign);
    const size_t head = RoundUp(sizeof(EISISPduArena), kAlign);
    const size_t need = head + room;
    size_t kept = 0;
    void* memory = KeptBlocks::Take(need, need + need / 4, kept);
    if (memory != nullptr) {
        room = kept - head;  // the whole of the kept block
    } else {
        memory = ::operator new(need);
    }
    auto* arena = ::new (memory) EISISPduArena();
    arena->m_first.arena = arena;
    arena->m_first.next = nullptr;
    // The first chunk's octets follow the block's fields, the padding up
    // to the aligned head included: its room is whole.
    const size_t fields = FieldBytes(arena);
    arena->m_first.size = room + (head - fields);
    arena->m_first.used = head - fields;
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
    // As a shared pointer's last release: holds of n read here are the
    // dropper's alone (a hold is only ever added by a holder), and the
    // acquiring read has seen every earlier holder's release, so the last
    // drop frees without a read-modify-write.
    if (n == 0) return;
    if (m_holds.load(std::memory_order_acquire) != n && m_holds.fetch_sub(n, std::memory_order_acq_rel) != n) return;
    Chunk* c = m_last;
    while (c != &m_first) {
        Chunk* next = c->next;
        ::operator delete(static_cast<void*>(c));
        c = next;
    }
    if (m_lender != nullptr) m_lender->Drop();
    const size_t bytes = FieldBytes(this) + m_first.size;
    this->~EISISPduArena();
    if (bytes <= kKeptBlockBytes) {
        // The newest block freed is the one kept.
        size_t older = 0;
        ::operator delete(KeptBlocks::Take(0, kKeptBlockBytes, older));
        if (KeptBlocks::Keep(this, bytes)) return;
    }
    ::operator delete(static_cast<void*>(this));
}

size_t EISISPduArena::GetReservedBytes() const
{
    size_t n = FieldBytes(this) - sizeof(Chunk);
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

namespace {

// The blocks of the objects made outside a block (HeapObject), by size
// class of 16 octets for those under 512: the newest four of each class.
struct IsisHeapObjects {};
using KeptObjects = EmProto_eHal::ThreadSizeClassCache<IsisHeapObjects, 16, 32, 4>;

}  // namespace

void* EISISPduArena::HeapObject(size_t n) { return KeptObjects::Take(n); }

void EISISPduArena::FreeHeapObject(void* p, size_t n) noexcept { KeptObjects::Give(p, n); }

void EISISPduArena::FreeBytes(void* p)
{
    if (p == nullptr) return;
    if (EISISPduArena* arena = Current(); arena != nullptr && arena->Contains(p)) return;
    ::operator delete(p);
}
