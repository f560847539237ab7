#include "eSemaphore.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <semaphore.h>

namespace {

// Semaphore failures are broken invariants of the library itself, never
// outside input; like a failed assertion they end the process, also in
// release builds.
[[noreturn]] void SemaphoreFatal(const char* what)
{
    std::fprintf(stderr, "EUntrackedSemaphore: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

}  // namespace

namespace EmProto_eTools {

EUntrackedSemaphore::EUntrackedSemaphore(EDWORD initialCount)
    : m_sem(new (std::nothrow) sem_t)
{
    if (m_sem == nullptr) {
        SemaphoreFatal("cannot allocate");
    }
    if (sem_init(static_cast<sem_t*>(m_sem), 0, initialCount) != 0) {
        SemaphoreFatal("sem_init failed");
    }
}

EUntrackedSemaphore::~EUntrackedSemaphore()
{
    if (m_sem != nullptr) {
        sem_destroy(static_cast<sem_t*>(m_sem));
        delete static_cast<sem_t*>(m_sem);
    }
}

void EUntrackedSemaphore::Up() const volatile
{
    if (m_sem == nullptr) {
        SemaphoreFatal("Up on a null semaphore");
    }
    const int r = sem_post(static_cast<sem_t*>(m_sem));
    if (r != 0) {
        const int err = errno;
        std::fprintf(stderr, "sem_post() returned %d, errno = %d, err str = %s\n", r, err,
                     std::strerror(err));
        std::fflush(stderr);
        SemaphoreFatal("sem_post failed");
    }
}

void EUntrackedSemaphore::Down() const volatile
{
    if (m_sem == nullptr) {
        SemaphoreFatal("Down on a null semaphore");
    }
    for (;;) {
        const int r = sem_wait(static_cast<sem_t*>(m_sem));
        if (r == 0) {
            return;
        }
        const int err = errno;
        std::fprintf(stderr, "sem_wait() returned %d, errno = %d, err str = %s\n", r, err,
                     std::strerror(err));
        std::fflush(stderr);
        if (r != -1 || err != EINTR) {
            SemaphoreFatal("sem_wait failed");
        }
    }
}

}  // namespace EmProto_eTools
