// EIsisObjectCache: the blocks of one small class of the own fragments that
// a thread freed last, kept for its next ones. A grid range taken out and
// added again frees and makes thousands of fragments and CLV handles of one
// size; going back to the heap for each costs more than the work they take
// part in. A block freed on another thread than the one that made it joins
// the freeing thread's cache. The cache is bounded (N blocks a thread),
// and what it holds goes back to the heap when its thread ends. Under the
// address and thread sanitizers every block goes to the heap, so that a
// block used after it was freed is still caught.
#pragma once

#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PROTOEMU_ISIS_OBJECT_CACHE 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define PROTOEMU_ISIS_OBJECT_CACHE 0
#endif
#endif
#ifndef PROTOEMU_ISIS_OBJECT_CACHE
#define PROTOEMU_ISIS_OBJECT_CACHE 1
#endif

template <class T, unsigned N>
class EIsisObjectCache {
public:
    // A block of `size` octets: a cached one when it is T's size.
    static void* Take(std::size_t size)
    {
#if PROTOEMU_ISIS_OBJECT_CACHE
        Slots& slots = t_slots;
        if (size == sizeof(T) && slots.count > 0) return slots.blocks[--slots.count];
#endif
        return ::operator new(size);
    }

    // The block goes into the cache when it is T's size and there is room.
    static void Give(void* block, std::size_t size) noexcept
    {
        if (block == nullptr) return;
#if PROTOEMU_ISIS_OBJECT_CACHE
        Slots& slots = t_slots;
        if (size == sizeof(T) && !slots.drained && slots.count < N) {
            if (slots.blocks == nullptr) {
                // The first block a thread keeps makes the room for them
                // (on the heap: every thread has the thread-locals, few
                // keep blocks) and registers the drain (the thread-local's
                // first use).
                slots.blocks = static_cast<void**>(::operator new(N * sizeof(void*), std::nothrow));
                if (slots.blocks == nullptr) {
                    ::operator delete(block);
                    return;
                }
                t_drain.Arm();
            }
            slots.blocks[slots.count++] = block;
            return;
        }
#else
        (void)size;
#endif
        ::operator delete(block);
    }

private:
#if PROTOEMU_ISIS_OBJECT_CACHE
    // Trivially destructible, so that a block freed while its thread ends
    // (by a thread-local owner destroyed after the drain) still finds it.
    struct Slots {
        void** blocks;  // room for N, made with the first block kept
        unsigned count;
        bool drained;  // the thread is ending: blocks go straight to the heap
    };
    // Gives the cached blocks back when the thread ends.
    struct Drain {
        Drain() = default;
        Drain(const Drain&) = delete;
        Drain& operator=(const Drain&) = delete;
        void Arm() const {}
        ~Drain()
        {
            Slots& slots = t_slots;
            slots.drained = true;
            while (slots.count > 0) ::operator delete(slots.blocks[--slots.count]);
            ::operator delete(slots.blocks);
            slots.blocks = nullptr;
        }
    };
    static inline thread_local Slots t_slots{};
    static inline thread_local Drain t_drain;
#endif
};
