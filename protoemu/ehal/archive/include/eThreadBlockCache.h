// The blocks a thread freed last, kept for its next allocations of about
// their size: a receiver makes and drops a decoded PDU or message per
// packet, of kilobytes, past the sizes the allocator keeps at hand per
// thread. Each user names its own cache by a tag type. A few blocks a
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

}  // namespace EmProto_eHal
