#include "eISISPduArena.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

namespace {

// The block this thread fills.
thread_local EISISPduArena* t_filling = nullptr;

constexpr size_t kAlign = alignof(std::max_align_t);

// Every alignment asked for is an alignof, a power of two: a mask instead
// of a division, which was half the time of an allocation.
size_t RoundUp(size_t n, size_t align) { return (n + align - 1) & ~(align - 1); }

}  // namespace

EISISPduArena* EISISPduArena::Open(size_t room)
{
    room = RoundUp(std::max<size_t>(room, 64), kAlign);
    const size_t head = RoundUp(sizeof(EISISPduArena), kAlign);
    void* memory = ::operator new(head + room);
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

void* EISISPduArena::Allocate(size_t n, size_t align)
{
    align = std::max<size_t>(align, 1);
    assert((align & (align - 1)) == 0);
    Chunk* chunk = m_last;
    uintptr_t base = reinterpret_cast<uintptr_t>(ChunkData(chunk));
    uintptr_t at = RoundUp(base + chunk->used, align);
    if (at + n > base + chunk->size) {
        // A further chunk at least as large as everything so far, so that a
        // block that was estimated short needs few of them.
        size_t grown = 0;
        for (Chunk* c = m_last; c != nullptr; c = c->next) grown += c->size;
        Chunk* added = NewChunk(this, std::max(RoundUp(n + align, kAlign), grown));
        added->next = m_last;
        m_last = added;
        chunk = added;
        base = reinterpret_cast<uintptr_t>(ChunkData(chunk));
        at = RoundUp(base + chunk->used, align);
    }
    chunk->used = at + n - base;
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

void EISISPduArena::Drop()
{
    if (m_holds.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    Chunk* c = m_last;
    while (c != &m_first) {
        Chunk* next = c->next;
        ::operator delete(static_cast<void*>(c));
        c = next;
    }
    this->~EISISPduArena();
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

uint32_t EISISPduArena::MarkOf(const void* p) const
{
    const auto q = reinterpret_cast<uintptr_t>(p);
    for (const Chunk* c = m_last; c != nullptr; c = c->next) {
        const auto base = reinterpret_cast<uintptr_t>(c);
        if (q >= reinterpret_cast<uintptr_t>(c + 1) && q < reinterpret_cast<uintptr_t>(c + 1) + c->size) {
            return static_cast<uint32_t>(q - base);
        }
    }
    return 0;
}

EISISPduArena* EISISPduArena::OfMark(const void* p, uint32_t mark)
{
    const auto* chunk = reinterpret_cast<const Chunk*>(static_cast<const unsigned char*>(p) - mark);
    return chunk->arena;
}

EISISPduArena::DecodeScope::DecodeScope(EISISPduArena* arena) : m_previous(t_filling) { t_filling = arena; }
EISISPduArena::DecodeScope::~DecodeScope() { t_filling = m_previous; }


EISISPduArena* EISISPduArena::Current() { return t_filling; }

void* EISISPduArena::AllocateBytes(size_t n, size_t align)
{
    if (EISISPduArena* arena = t_filling) return arena->Allocate(n, align);
    return ::operator new(n);
}

void EISISPduArena::FreeBytes(void* p)
{
    if (p == nullptr) return;
    if (t_filling != nullptr && t_filling->Contains(p)) return;
    ::operator delete(p);
}

uint32_t EISISPduArena::AdoptObject(uintptr_t object)
{
    EISISPduArena* arena = t_filling;
    if (arena == nullptr) return 0;
    const uint32_t mark = arena->MarkOf(reinterpret_cast<const void*>(object));
    if (mark != 0) arena->Hold();
    return mark;
}
