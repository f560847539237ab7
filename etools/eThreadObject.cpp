#include "eThreadObject.h"

EmProto_EThreadObject::EmProto_EThreadObject(const std::string& name)
    : m_exitSemaphore(1), m_signalSemaphore(0), m_name(name)
{
}

EmProto_EThreadObject::~EmProto_EThreadObject()
{
    Stop();
}

bool EmProto_EThreadObject::Start()
{
    m_objectLock.Lock(false);
    if (m_running || m_stopping) {
        m_objectLock.Unlock(false);
        return false;
    }
    m_running = true;
    m_objectLock.Unlock(false);

    m_exitSemaphore.Down();
    EThreadHandle handle = ECreateThread(&EmProto_EThreadObject::ThreadLoop, 0, this, kThreadStartNow);
    if (handle == nullptr) {
        // No thread runs: give back what Start took, so that a later Stop
        // does not wait for the exit of a thread that never was.
        m_exitSemaphore.Up();
        m_objectLock.Lock(false);
        m_running = false;
        m_objectLock.Unlock(false);
        return false;
    }
    ECloseThreadHandle(handle);
    return true;
}

void EmProto_EThreadObject::Stop()
{
    m_objectLock.Lock(false);
    if (!m_running) {
        m_objectLock.Unlock(false);
        return;
    }
    m_running = false;
    m_stopping = true;
    m_objectLock.Unlock(false);

    Signal(false);
    m_exitSemaphore.Down();
    // Back to count 1 for the next Start.
    m_exitSemaphore.Up();

    m_objectLock.Lock(false);
    m_stopping = false;
    m_objectLock.Unlock(false);
}

bool EmProto_EThreadObject::IsRunning()
{
    EmProto_EAutoLock guard(m_objectLock);
    return m_running;
}

bool EmProto_EThreadObject::IsStopping()
{
    EmProto_EAutoLock guard(m_objectLock);
    return m_stopping;
}

void EmProto_EThreadObject::Signal(bool)
{
    m_signalSemaphore.Up();
}

void EmProto_EThreadObject::WaitForSignal(bool)
{
    m_signalSemaphore.Down();
}

unsigned EmProto_EThreadObject::ThreadLoop(void* self)
{
    EmProto_EThreadObject* object = static_cast<EmProto_EThreadObject*>(self);
    ESetThreadName(object->m_name.c_str());
    do {
        object->WaitForSignal(false);
        object->Run();
    } while (!object->IsStopping());
    object->OnExit();
    object->m_exitSemaphore.Up();
    return 0;
}
