// The stack object of IS-IS. IS-IS sends and receives through the port's
// layer-2 calls, not through a socket stack, so every packet operation here
// does nothing; the object carries the IS-IS trace channel of its port and
// the list of subnet interfaces, with the proxy that stands for the device
// under test.
#pragma once

#include <list>
#include <string>

#include "eCountedPtr.h"
#include "eProtocolSocketStack.h"
#include "eTimerList.h"

class EPort;
class EmProto_ETrace;

namespace EmProto_eHal {
namespace Protocol {
class ISIS;
}

namespace ISIS {

class SubnetInterface {
public:
    virtual ~SubnetInterface() = default;
};

// The device under test as one more subnet interface of the stack.
class DutProxy : public SubnetInterface {
public:
    explicit DutProxy(Protocol::ISIS* stack) : m_stack(stack) {}
    Protocol::ISIS* GetStack() const { return m_stack; }

private:
    Protocol::ISIS* m_stack;  // not owned: the stack that made the proxy
};

class SubnetInterfaceList {
public:
    SubnetInterfaceList() = default;
    SubnetInterfaceList(const SubnetInterfaceList&) = delete;
    SubnetInterfaceList& operator=(const SubnetInterfaceList&) = delete;
    ~SubnetInterfaceList();

    // Keeps a reference to the proxy, unless the proxy is one of the listed
    // interfaces: then the list holds no separate proxy reference.
    void SetDutProxy(const ECountedPtr<SubnetInterface>& proxy);
    void ClearDutProxy();
    // Releases every listed interface.
    void Clear();
    void Add(const ECountedPtr<SubnetInterface>& subnet);
    size_t GetCount();
    SubnetInterface* GetDutProxy();

private:
    std::list<ECountedPtr<SubnetInterface>> m_interfaces;  // guarded by m_lock (write)
    ECountedPtr<SubnetInterface> m_dutProxy;                // guarded by m_lock (write)
    EmProto_ReadWriteLock m_lock;
};

}  // namespace ISIS

namespace Protocol {

class ISIS : public Stack {
public:
    ISIS();
    ~ISIS() override;

    // Binds the stack to its port: the "ISIS" channel of the port's tracer.
    void SetPort(EPort* port);
    EPort* GetPort() const { return m_port; }
    EmProto_ETrace* GetTrace() const { return m_trace; }
    bool IsTraceLevelEnabled(int level) const;
    void TraceString(int level, const std::string& text) const;
    void Trace(int level, const char* text) const;

    const ECountedPtr<EmProto_eHal::ISIS::SubnetInterface>& GetDutProxy() const { return m_dutProxy; }
    const ECountedPtr<EmProto_eHal::ISIS::SubnetInterfaceList>& GetSubnets() const { return m_subnets; }

    // The packet operations succeed without output; sending refuses.
    void ProcessPacket(const EmProto_EPacket& packet) const override;
    bool GetPacketDescriptor(SocketDescriptor*& out, const EmProto_EPacket& packet) const override;
    bool GetPayload(const unsigned char*& data, int& length, const EmProto_EPacket& packet) const override;
    bool BuildPacket(EmProto_EBlob& out, const SocketDescriptor* descriptor, const EmProto_EBlob& payload) override;
    bool SendPacket(const EmProto_EBlob& packet) override;
    bool MakeReceiveEvent(EStateMachineEvent& event, EEventListener* listener, const SocketDescriptor* descriptor,
                          const unsigned char* data, int length) override;

private:
    EPort* m_port = nullptr;           // not owned
    EmProto_ETrace* m_trace = nullptr;  // owned by the channel registry
    ECountedPtr<EmProto_eHal::ISIS::SubnetInterface> m_dutProxy;
    ECountedPtr<EmProto_eHal::ISIS::SubnetInterfaceList> m_subnets;
};

}  // namespace Protocol
}  // namespace EmProto_eHal
