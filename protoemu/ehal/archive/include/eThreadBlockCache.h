// The blocks a thread freed last, kept for its next allocations of about
// their size (ThreadBlockCache), of their class (ThreadObjectCache) or of
// their size class (ThreadSizeClassCache): a receiver makes and drops a
// decoded PDU or message per packet, of kilobytes, past the sizes the
// allocator keeps at hand per thread. Each user names its own cache by a tag type. A few blocks a
// thread, none kept under the address sanitizer (it is to see a block's
// memory die with it); the blocks go back to the heap when the thread ends.
#pragma once

#include <cstddef>
#include <new>

namespace EmProto_eHal {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kThreadBlockCacheKeeps = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kThreadBlockCacheKeeps = false;
#else
inline constexpr bool kThreadBlockCacheKeeps = true;
#endif
#else
inline constexpr bool kThreadBlockCacheKeeps = true;
#endif

template <class Tag, std::size_t Kept>
class ThreadBlockCache {
public:
    // A kept block of `least` to `most` bytes, its size in `bytes`; null
    // when there is none.
    static void* Take(std::size_t least, std::size_t most, std::size_t& bytes)
    {
        if constexpr (!kThreadBlockCacheKeeps) return nullptr;
        State& state = t_state;
        for (std::size_t i = 0; i < Kept; ++i) {
            if (state.blocks[i] != nullptr && state.sizes[i] >= least && state.sizes[i] <= most) {
                void* block = state.blocks[i];
                state.blocks[i] = nullptr;
                bytes = state.sizes[i];
                return block;
            }
        }
        return nullptr;
    }
    // `block` (of `bytes`, from ::operator new) kept when there is room;
    // false when it is not, and the caller frees it.
    static bool Keep(void* block, std::size_t bytes)
    {
        if constexpr (!kThreadBlockCacheKeeps) return false;
        State& state = t_state;
        if (block == nullptr || state.closed) return false;
        for (std::size_t i = 0; i < Kept; ++i) {
            if (state.blocks[i] == nullptr) {
                t_release.Arm();
                state.blocks[i] = block;
                state.sizes[i] = bytes;
                return true;
            }
        }
        return false;
    }

private:
    // Plain, so that a block freed by the destructor of another
    // thread-local object, or of a static one at exit, after the release
    // below has run still finds it (closed) and goes to the heap.
    struct State {
        void* blocks[Kept];
        std::size_t sizes[Kept];
        bool closed;  // the thread is ending: nothing more is kept
    };
    // Gives the kept blocks back when the thread ends; armed by the first
    // block kept.
    struct Release {
        void Arm() {}
        ~Release()
        {
            t_state.closed = true;
            for (void*& block : t_state.blocks) {
                ::operator delete(block);
                block = nullptr;
            }
        }
    };
    static inline thread_local constinit State t_state{};
    static inline thread_local Release t_release;
};

// The blocks of one class a thread freed last, kept for its next ones of
// that class: up to N, newest first. For small objects a path makes and
// frees by the thousand (count blocks, an IS-IS grid's fragments and CLV
// handles), for which the heap's round trip costs more than their use. A
// block freed on another thread than the one that made it joins the
// freeing thread's cache. As above: nothing kept under the address
// sanitizer, and a thread's blocks go back to the heap when it ends.
template <class T, unsigned N>
class ThreadObjectCache {
public:
    // A block of `size` octets: a kept one when it is T's size.
    static void* Take(std::size_t size)
    {
        if constexpr (kThreadBlockCacheKeeps) {
            Slots& slots = t_slots;
            if (size == sizeof(T) && slots.count > 0) return slots.blocks[--slots.count];
        }
        return ::operator new(size);
    }

    // The block (from Take, of `size`) kept when it is T's size and there
    // is room, else freed.
    static void Give(void* block, std::size_t size) noexcept
    {
        if (block == nullptr) return;
        if constexpr (kThreadBlockCacheKeeps) {
            Slots& slots = t_slots;
            if (size == sizeof(T) && !slots.closed && slots.count < N) {
                if (slots.blocks == nullptr) {
                    // The first block a thread keeps makes the room for
                    // them (on the heap: every thread has the thread-locals,
                    // few keep blocks) and arms the release.
                    slots.blocks = static_cast<void**>(::operator new(N * sizeof(void*), std::nothrow));
                    if (slots.blocks == nullptr) {
                        ::operator delete(block);
                        return;
                    }
                    t_release.Arm();
                }
                slots.blocks[slots.count++] = block;
                return;
            }
        }
        ::operator delete(block);
    }

private:
    // Plain, as State above.
    struct Slots {
        void** blocks;  // room for N, made with the first block kept
        unsigned count;
        bool closed;  // the thread is ending: nothing more is kept
    };
    struct Release {
        void Arm() {}
        ~Release()
        {
            Slots& slots = t_slots;
            slots.closed = true;
            while (slots.count > 0) ::operator delete(slots.blocks[--slots.count]);
            ::operator delete(slots.blocks);
            slots.blocks = nullptr;
        }
    };
    static inline thread_local constinit Slots t_slots{};
    static inline thread_local Release t_release;
};

// The blocks a thread freed last by size class of Step octets, up to
// Classes classes, the newest PerClass of each, for its next ones of the
// class: for objects of many sizes a path makes and frees by the thousand
// (the CLVs and PDUs made outside a PDU's block). A block is made for its
// class's largest size, so any object of the class fits it; a size past
// the last class goes to the heap. Each user names its own cache by a tag
// type. As above: a block freed on another thread joins that thread's
// cache, nothing is kept under the address sanitizer, and a thread's
// blocks go back to the heap when it ends.
template <class Tag, std::size_t Step, std::size_t Classes, unsigned PerClass>
class ThreadSizeClassCache {
public:
    // A block of `size` octets at least: a kept one of its class if any.
    static void* Take(std::size_t size)
    {
        if constexpr (kThreadBlockCacheKeeps) {
            const std::size_t c = ClassOf(size);
            State& state = t_state;
            if (c < Classes && state.counts[c] != 0) return state.blocks[c][--state.counts[c]];
            return ::operator new(c < Classes ? c * Step : size);
        }
        return ::operator new(size);
    }

    // The block (from Take, of `size`) kept when its class has room, else
    // freed.
    static void Give(void* block, std::size_t size) noexcept
    {
        if constexpr (kThreadBlockCacheKeeps) {
            const std::size_t c = ClassOf(size);
            State& state = t_state;
            if (c < Classes && state.counts[c] < PerClass && !state.closed) {
                t_release.Arm();
                state.blocks[c][state.counts[c]++] = block;
                return;
            }
        }
        ::operator delete(block);
    }

private:
    static std::size_t ClassOf(std::size_t size) { return (size + Step - 1) / Step; }

    // Plain, as State above.
    struct State {
        void* blocks[Classes][PerClass];
        unsigned counts[Classes];
        bool closed;  // the thread is ending: nothing more is kept
    };
    struct Release {
        void Arm() {}
        ~Release()
        {
            State& state = t_state;
            state.closed = true;
            for (std::size_t c = 0; c < Classes; ++c) {
                while (state.counts[c] != 0) ::operator delete(state.blocks[c][--state.counts[c]]);
            }
        }
    };
    static inline thread_local constinit State t_state{};
    static inline thread_local Release t_release;
};

}  // namespace EmProto_eHal
