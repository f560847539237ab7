// The one semaphore of the library: a process-private POSIX unnamed
// semaphore. With count 1 it is the (non-recursive, ownerless) lock behind
// EmProto_ELock and the socket layer's lock; with count 0 a counted signal.
#pragma once

#include <cstdint>

using EDWORD = std::uint32_t;

namespace EmProto_eTools {

class EUntrackedSemaphore {
public:
    explicit EUntrackedSemaphore(EDWORD initialCount);
    ~EUntrackedSemaphore();
    EUntrackedSemaphore(const EUntrackedSemaphore&) = delete;
    EUntrackedSemaphore& operator=(const EUntrackedSemaphore&) = delete;

    // Posts. A failing post is fatal: a lost post would leave a waiter
    // blocked for ever.
    void Up() const volatile;
    // Waits until the count is positive and takes one. A signal that
    // interrupts the wait never lets the caller through: the wait is
    // repeated.
    void Down() const volatile;
    // Has no effect on this platform.
    void Check() const volatile {}

private:
    void* m_sem;  // sem_t, allocated apart so the object stays movable in memory
};

}  // namespace EmProto_eTools
