// EmProto_EThreadObject: base of every protocol thread of the library. A
// derived class supplies one pass of its work (Run) and, when it needs
// another wake-up rule, its own Signal / WaitForSignal; the base owns the
// thread's life: one detached thread per Start, and a Stop that waits until
// that thread's loop has ended.
#pragma once

#include <string>

#include "ePortable.h"
#include "eSemaphore.h"

class EmProto_EThreadObject {
public:
    explicit EmProto_EThreadObject(const std::string& name);
    // Stops the thread. A derived class whose Run or wake-up operations use
    // its own fields calls Stop in its own destructor first: by the time
    // this one runs, the derived parts are gone.
    virtual ~EmProto_EThreadObject();
    EmProto_EThreadObject(const EmProto_EThreadObject&) = delete;
    EmProto_EThreadObject& operator=(const EmProto_EThreadObject&) = delete;

    // Starts the thread. False when it is running or still stopping, and
    // when no thread could be created (the object is then idle again).
    bool Start();
    // Ends the thread and waits until its loop has finished (Run runs once
    // more after the signal). Does nothing when not running. Never call it
    // from the object's own thread.
    void Stop();
    bool IsRunning();
    bool IsStopping();

    void LockObject(bool flag = false) EM_ACQUIRE(m_objectLock) { m_objectLock.Lock(flag); }
    void UnlockObject(bool flag = false) EM_RELEASE(m_objectLock) { m_objectLock.Unlock(flag); }
    void PostExitSemaphore(bool = false) { m_exitSemaphore.Up(); }
    void WaitExitSemaphore(bool = false) { m_exitSemaphore.Down(); }

    const std::string& GetName() const { return m_name; }

    // The default wake-up: one post of the signal semaphore per Signal, one
    // wait per pass of the loop.
    virtual void Signal(bool flag = false);
    virtual void WaitForSignal(bool flag = false);
    virtual bool Ready() { return true; }

protected:
    // Called once on the thread after its last Run.
    virtual void OnExit() {}
    // One pass of the thread's work. Also called once while stopping.
    virtual void Run() = 0;

private:
    static unsigned ThreadLoop(void* self);

    EmProto_ELock m_objectLock;  // guards m_running and m_stopping
    // Count 1 while idle; Start takes it, the thread's loop posts it as its
    // very last touch of the object, Stop waits on it.
    EmProto_eTools::EUntrackedSemaphore m_exitSemaphore;
    EmProto_eTools::EUntrackedSemaphore m_signalSemaphore;
    std::string m_name;
    bool m_running = false;
    bool m_stopping = false;
};
