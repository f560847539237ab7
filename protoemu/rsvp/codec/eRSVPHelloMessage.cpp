#include "eRSVPHelloMessage.h"

namespace ERSVP {

void Hello::CopySlots(const Hello& other)
{
    ReplaceWithClone(m_hello, other.m_hello.get());
    ReplaceWithClone(m_restartCap, other.m_restartCap.get());
}

bool Hello::GetObjects(ObjectRefs& list)
{
    const bool base = Message::GetObjects(list);
    const bool hello = Object::AppendIfIncluded(list, m_hello.get());
    Object::AppendIfIncluded(list, m_restartCap.get());
    return base && hello;
}

bool Hello::SetObjects(ObjectList& list)
{
    m_hello.reset();
    m_restartCap.reset();
    const bool base = Message::SetObjects(list);
    const bool hello = TakeFirstOf(m_hello, list);
    const bool restartCap = ObjRestartCapability::TakeFirst(m_restartCap, list);
    return base && hello && restartCap;
}

void Hello::SetHelloObject(const ObjHello& hello)
{
    m_hello.reset(hello.Clone());
}

const ObjHello* Hello::HeldHello()
{
    HoldFromIndex(*this, kClassHello, m_hello);
    return m_hello.get();
}

bool Hello::GetHelloRequest(ObjHello& out)
{
    const ObjHello* held = HeldHello();
    return held != nullptr && out.CopyFrom(held);
}

bool Hello::GetHelloAck(ObjHelloAck& out)
{
    const ObjHello* held = HeldHello();
    return held != nullptr && out.CopyFrom(held);
}

void Hello::SetRestartCapability(const ObjRestartCapability& capability)
{
    m_restartCap.reset(capability.Clone());
}

bool Hello::GetRestartCapability(ObjRestartCapability& out)
{
    HoldFromIndex(*this, kClassRestartCap, m_restartCap);
    return m_restartCap && out.CopyFrom(m_restartCap.get());
}

void Hello::Clear()
{
    ReleaseObjects();
    m_hello.reset();
    m_restartCap.reset();
}

}  // namespace ERSVP
