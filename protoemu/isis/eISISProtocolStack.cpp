#include "eISISProtocolStack.h"

#include "ePort.h"
#include "eTrace.h"

namespace EmProto_eHal {
namespace ISIS {

SubnetInterfaceList::~SubnetInterfaceList()
{
    Clear();
    ClearDutProxy();
}

void SubnetInterfaceList::SetDutProxy(const ECountedPtr<SubnetInterface>& proxy)
{
    ECountedPtr<SubnetInterface> dropped;
    m_lock.WriteLock();
    bool listed = false;
    for (const ECountedPtr<SubnetInterface>& subnet : m_interfaces) {
        listed = listed || subnet.Get() == proxy.Get();
    }
    // Released after the lock: a release may delete the object.
    dropped = std::move(m_dutProxy);
    if (!listed) {
        m_dutProxy = proxy;
    }
    m_lock.WriteUnlock();
}

void SubnetInterfaceList::ClearDutProxy()
{
    ECountedPtr<SubnetInterface> dropped;
    m_lock.WriteLock();
    dropped = std::move(m_dutProxy);
    m_lock.WriteUnlock();
}

void SubnetInterfaceList::Clear()
{
    std::list<ECountedPtr<SubnetInterface>> dropped;
    m_lock.WriteLock();
    dropped.swap(m_interfaces);
    m_lock.WriteUnlock();
}

void SubnetInterfaceList::Add(const ECountedPtr<SubnetInterface>& subnet)
{
    m_lock.WriteLock();
    m_interfaces.push_back(subnet);
    m_lock.WriteUnlock();
}

size_t SubnetInterfaceList::GetCount()
{
    m_lock.ReadLock();
    const size_t n = m_interfaces.size();
    m_lock.ReadUnlock();
    return n;
}

SubnetInterface* SubnetInterfaceList::GetDutProxy()
{
    m_lock.ReadLock();
    SubnetInterface* proxy = m_dutProxy.Get();
    m_lock.ReadUnlock();
    return proxy;
}

}  // namespace ISIS

namespace Protocol {

ISIS::ISIS()
    : m_dutProxy(new EmProto_eHal::ISIS::DutProxy(this)),
      m_subnets(new EmProto_eHal::ISIS::SubnetInterfaceList)
{
    m_subnets->SetDutProxy(m_dutProxy);
}

ISIS::~ISIS()
{
    m_subnets->ClearDutProxy();
    m_subnets.Release();
    m_dutProxy.Release();
}

void ISIS::SetPort(EPort* port)
{
    m_port = port;
    if (port != nullptr) {
        m_trace = CreateTrace("ISIS", port->GetStartTime());
    }
}

bool ISIS::IsTraceLevelEnabled(int level) const
{
    return m_trace != nullptr && m_trace->IsLevelEnabled(level);
}

void ISIS::TraceString(int level, const std::string& text) const
{
    if (m_trace != nullptr) {
        m_trace->TraceString(level, text);
    }
}

void ISIS::Trace(int level, const char* text) const
{
    if (m_trace != nullptr) {
        m_trace->Trace(level, text, "", "", "", "");
    }
}

void ISIS::ProcessPacket(const EmProto_EPacket&) const {}

bool ISIS::GetPacketDescriptor(SocketDescriptor*&, const EmProto_EPacket&) const
{
    return true;
}

bool ISIS::GetPayload(const unsigned char*&, int&, const EmProto_EPacket&) const
{
    return true;
}

bool ISIS::BuildPacket(EmProto_EBlob&, const SocketDescriptor*, const EmProto_EBlob&)
{
    return true;
}

bool ISIS::SendPacket(const EmProto_EBlob&)
{
    return false;
}

bool ISIS::MakeReceiveEvent(EStateMachineEvent&, EEventListener*, const SocketDescriptor*, const unsigned char*, int)
{
    return true;
}

}  // namespace Protocol
}  // namespace EmProto_eHal
