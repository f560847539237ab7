#include "eProtocolSocketStack.h"


#include "eEventGenerator.h"
#include "eStateMachineEvent.h"

namespace EmProto_eHal {
namespace Protocol {

Stack::~Stack()
{
    for (auto& entry : m_registry) {
        delete entry.second;
    }
    m_registry.clear();
}

bool Stack::BindDescriptor(uint32_t key, const SocketDescriptor* descriptor)
{
    if (descriptor == nullptr) {
        return false;
    }
    EmProto_EAutoLock guard(m_lock);
    if (m_registry.count(key) != 0) {
        return false;
    }
    m_registry[key] = descriptor->Clone();
    return true;
}

SocketDescriptor* Stack::GetDescriptor(uint32_t key)
{
    EmProto_EAutoLock guard(m_lock);
    auto it = m_registry.find(key);
    return it != m_registry.end() ? it->second->Clone() : nullptr;
}

void Stack::UnregisterSocket(uint32_t key)
{
    SocketDescriptor* gone = nullptr;
    {
        EmProto_EAutoLock guard(m_lock);
        auto it = m_registry.find(key);
        if (it == m_registry.end()) {
            return;
        }
        gone = it->second;
        m_registry.erase(it);
    }
    delete gone;
}

void Stack::FindMatching(std::list<uint32_t>& keys, const SocketDescriptor* descriptor)
{
    EmProto_EAutoLock guard(m_lock);
    for (const auto& entry : m_registry) {
        if (entry.second->Equals(descriptor)) {
            keys.push_back(entry.first);
            if (m_firstMatchOnly) {
                return;
            }
        }
    }
}

bool Stack::Send(uint32_t key, const EmProto_EBlob& payload, const SocketDescriptor* descriptor)
{
    EmProto_EBlob packet;
    bool built;
    if (descriptor != nullptr) {
        built = BuildPacket(packet, descriptor, payload);
    } else {
        SocketDescriptor* bound = GetDescriptor(key);
        built = BuildPacket(packet, bound, payload);
        delete bound;
    }
    return built && SendPacket(packet);
}

void Stack::PostEvent(EStateMachineEvent* event)
{
    if (m_sink == nullptr) {
        delete event;
        return;
    }
    m_sink->PostEvent(event);
}

}  // namespace Protocol
}  // namespace EmProto_eHal
