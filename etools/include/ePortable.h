// The portable layer: the lock every shared field of the library stands
// behind, the millisecond tick, pseudo-random ranges, sleeps, detached
// threads, a few port-card kernel files, descriptor-tolerant opening, a
// retrying shell-command runner, and string helpers.
//
// Time is read and waited on through the clock seam (eClock.h), so a test's
// manual clock drives EGetTickCount, ESleep and everything built on them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <list>
#include <pthread.h>
#include <string>
#include <vector>

#include "eSemaphore.h"
#include "eThreadSafety.h"

// Abstract lock. The flag argument is kept for callers that pass it; it has
// no meaning here.
class EM_CAPABILITY("mutex") EmProto_EBaseLock {
public:
    virtual ~EmProto_EBaseLock() = default;
    virtual void Lock(bool flag = false) EM_ACQUIRE() = 0;
    virtual void Unlock(bool flag = false) EM_RELEASE() = 0;
};

// A lock on a binary semaphore. It is not recursive and has no owner: a
// thread that locks twice blocks until another thread unlocks, and any
// thread may unlock. Lock and Unlock must be strictly paired; an unpaired
// Unlock admits two holders.
class EM_CAPABILITY("mutex") EmProto_ELock : public EmProto_EBaseLock {
public:
    EmProto_ELock() : m_sem(1) {}
    EmProto_ELock(const EmProto_ELock&) = delete;
    EmProto_ELock& operator=(const EmProto_ELock&) = delete;

    void Lock(bool = false) override EM_ACQUIRE() { m_sem.Down(); }
    void Unlock(bool = false) override EM_RELEASE() { m_sem.Up(); }
    // Has no effect on this platform.
    void Check() { m_sem.Check(); }

private:
    EmProto_eTools::EUntrackedSemaphore m_sem;
};

// Holds an EmProto_ELock (or any base lock) for the life of a scope.
class EM_SCOPED_CAPABILITY EmProto_EAutoLock {
public:
    explicit EmProto_EAutoLock(EmProto_EBaseLock& lock) EM_ACQUIRE(lock) : m_lock(lock) { m_lock.Lock(false); }
    ~EmProto_EAutoLock() EM_RELEASE() { m_lock.Unlock(false); }
    EmProto_EAutoLock(const EmProto_EAutoLock&) = delete;
    EmProto_EAutoLock& operator=(const EmProto_EAutoLock&) = delete;

private:
    EmProto_EBaseLock& m_lock;
};

// --- Time, randomness, sleeping -------------------------------------------

// Milliseconds of the clock seam, truncated to 32 bits, minus the tick base.
// Wraps about every 49.7 days: compare two ticks only by the sign of their
// 32-bit difference (ETickDiff), never with < or >.
int32_t EGetTickCount();
// EGetTickCount read more cheaply where the clock allows: never ahead of
// an EGetTickCount read after it, and at most `lag` milliseconds behind it
// (0 on a clock read exactly, such as a test's manual clock). It settles a
// value of whole seconds unless a second's edge may lie within the lag.
int32_t EGetCoarseTickCount(int32_t& lag);
void EInitialiseTickCount();
int32_t EGetTickCountBase();

// later - earlier as a signed 32-bit value: correct across the wrap for
// intervals below about 24.8 days.
inline int32_t ETickDiff(int32_t later, int32_t earlier)
{
    return static_cast<int32_t>(static_cast<uint32_t>(later) - static_cast<uint32_t>(earlier));
}

// d == 0: a pseudo-random value from 1 to n (1 for n 0 and 1); d != 0: n
// divided by the value for (d, 0).
unsigned ERandomRange(unsigned n, unsigned d);
// A pseudo-random value from 1 to n, evenly spread (1 for n 0).
unsigned ERandomScaled(unsigned n);

void ESleep(unsigned ms);
void ESleepOneMillisecond();

// --- Threads ----------------------------------------------------------------

using EThreadFunction = unsigned (*)(void*);
using EThreadHandle = pthread_t*;
using EThreadId = pthread_t;

enum EThreadStartMode { kThreadStartNow = 0 };

// Starts a detached thread running fn(arg) and returns its handle, or null
// when no thread runs: the creation failed, or a start mode other than 0 was
// asked for. A non-null handle always stands for a running thread. When the
// port reports "/proc/net/multinic_active" the thread gets a 2016 KiB stack.
// The size argument is not used.
EThreadHandle ECreateThread(EThreadFunction fn, unsigned size, void* arg, int mode);
// Frees a handle of ECreateThread; the thread itself is not touched.
void ECloseThreadHandle(EThreadHandle handle);
EThreadId EGetCurrentThreadId();
// Does nothing on this platform.
void ESetThreadName(const char* name);

// Entry of every thread the library starts: runs the start record's
// function with its argument, frees the record, returns null. The function's
// result is dropped. A null record does nothing.
extern "C" void* LinuxThreadWrapper(void* startRecord);

namespace EmProto_eTools {
// Makes the next `count` thread creations fail as if the system refused
// them (tests of the failure paths).
void InjectThreadCreateFailures(int count);
}  // namespace EmProto_eTools

// --- Port-card kernel files (through EmProto_Path) --------------------------

bool EIsMultiNicActive();
bool EIsCardType152();
bool EIsCardType170();
int EGetPortBase();
bool EGetPortCount(int& count);
// Virtual size and resident size (bytes) of the process from
// "/proc/self/stat": 0, or -1 (cannot open), -2 (nothing read), -3 (does not
// parse).
int EGetProcessMemory(unsigned& virtualBytes, unsigned& residentBytes);

namespace EmProto_eTools {
// The parsing step of EGetProcessMemory: fields 23 and 24 of a stat line.
// 0, or -3 when the line does not have them. residentBytes is left in pages.
int EParseProcessStat(const char* text, unsigned& virtualBytes, unsigned& residentPages);
}  // namespace EmProto_eTools

// --- Descriptor-tolerant opening and commands -------------------------------

// socket() that, when the process or the system runs out of descriptors,
// raises the exhausted limit by 500 through the host-side-effect seam and
// tries again. Off the port card the limits are not raised and the failure
// is returned (-1).
int ESocket(int family, int type, int protocol);
// fopen() with the same retry; other failures give null at once.
FILE* EFOpen(const char* path, const char* mode);
// Raises the system-wide open-file maximum to at least n (through the
// host-side-effect seam) and says so on standard error.
void UpdateSystemFileMax(unsigned n);
// Raises the system and process descriptor limits to 81920.
void EInitialiseSocketCount();
// Runs a shell command, once more when it fails and descriptors are
// available; a second failure (other than of a "killall") is appended to
// "/shared/port/error_log.txt". Returns the status of the last run.
int ESystem(const char* command);

// --- Strings and addresses ---------------------------------------------------

// Appends every maximal run of characters of text free of the delimiter
// characters; returns the size of the whole list.
int ETokenize(std::list<std::string>& out, const std::string& text, const std::string& delimiters);
// Appends every non-empty piece between separators; returns the vector's size.
int ESplit(const std::string& text, char separator, std::vector<std::string>& out);
// Blanks and tabs only. in and out may be the same string.
void ETrimLeft(const std::string& in, std::string& out);
void ETrimRight(const std::string& in, std::string& out);
void ETrim(const std::string& in, std::string& out);
// Case-insensitive comparison: -1, 0 or 1.
int EStrICmp(const char* a, const char* b);
// An IPv4 text to a network-order address; all ones for a text that is not
// one. The host's network stack converts it when it has registered itself.
uint32_t EInetAddr(const char* text);

namespace EmProto_eTools {
// The host network stack's address conversion (null: none registered).
using EAddressConverter = uint32_t (*)(const char* text);
void SetNetworkStackAddressConverter(EAddressConverter converter);
}  // namespace EmProto_eTools
