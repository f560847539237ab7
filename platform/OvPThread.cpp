#include "OvPThread.h"

#include <sys/syscall.h>
#include <unistd.h>

#include "OvPTime.h"
#include "eClock.h"

ovplThreadHandle ovplCreateThread(ovplThreadFunction fn, uint32_t size, void* arg, int mode)
{
    return ECreateThread(fn, size, arg, mode);
}

void ovplCloseThreadHandle(ovplThreadHandle handle)
{
    ECloseThreadHandle(handle);
}

uint32_t ovplGetThreadId()
{
    return static_cast<uint32_t>(::syscall(SYS_gettid));
}

void ovplSetThreadName(const char* name)
{
    (void)name;
}

void ovplSleep(uint32_t ms)
{
    EmProto_Clock::SleepMs(ms);
}

uint32_t ovplGetTickCount()
{
    return GetTickCount();
}
