// OvPSemaphore: the socket layer's counting semaphore. With count 1 it is a
// non-recursive lock (Down takes, Up releases), with count 0 a one-shot
// signal. It is the library's one semaphore underneath, so a signal that
// interrupts a Down never lets the caller through.
#pragma once

#include "eSemaphore.h"

class OvPSemaphore {
public:
    explicit OvPSemaphore(unsigned initialCount) : m_sem(initialCount) {}
    OvPSemaphore(const OvPSemaphore&) = delete;
    OvPSemaphore& operator=(const OvPSemaphore&) = delete;

    void Down() { m_sem.Down(); }
    void Up() { m_sem.Up(); }

private:
    EmProto_eTools::EUntrackedSemaphore m_sem;
};
