// Thread starting for hosts of the platform layer. These are the library's
// own thread primitives (ePortable.h) under their platform names: one
// thread starter, one tick source for the whole library.
#pragma once

#include <cstdint>

#include "ePortable.h"

using ovplThreadFunction = unsigned (*)(void*);
using ovplThreadHandle = EThreadHandle;

enum ovplThreadStartMode { kOvplStartNow = 0 };

// Starts a detached thread running fn(arg) on LinuxThreadWrapper and
// returns its handle; null when no thread runs (creation failed, or a start
// mode other than 0).
ovplThreadHandle ovplCreateThread(ovplThreadFunction fn, uint32_t size, void* arg, int mode);
void ovplCloseThreadHandle(ovplThreadHandle handle);
// The calling thread's kernel id.
uint32_t ovplGetThreadId();
// Does nothing.
void ovplSetThreadName(const char* name);
void ovplSleep(uint32_t ms);
uint32_t ovplGetTickCount();
