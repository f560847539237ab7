// EmProto_eHal::Protocol::Stack: base of the packet sockets of the
// in-process engines. It keeps the registry of bound socket descriptors,
// builds and sends packets for a descriptor, and turns received packets
// into events for the engine's event generator.
#pragma once

#include <cstdint>
#include <list>
#include <map>

#include "eBlob.h"
#include "ePortable.h"
#include "eSocketDescriptor.h"

class EEventGenerator;
class EEventListener;
class EStateMachineEvent;
class EmProto_EPacket;

namespace EmProto_eHal {
namespace Protocol {

class Stack {
public:
    Stack() = default;
    explicit Stack(EEventGenerator* sink) : m_sink(sink) {}
    Stack(const Stack&) = delete;
    Stack& operator=(const Stack&) = delete;
    // Deletes the clones still registered.
    virtual ~Stack();

    // Registers a clone of the descriptor under the key; false for a null
    // descriptor or a key already bound.
    virtual bool BindDescriptor(uint32_t key, const SocketDescriptor* descriptor);
    // The receive path: every concrete stack says what it does with a
    // packet that reaches it.
    virtual void ProcessPacket(const EmProto_EPacket& packet) const = 0;
    // A new descriptor (the caller owns it) describing a received packet.
    virtual bool GetPacketDescriptor(SocketDescriptor*& out, const EmProto_EPacket& packet) const = 0;
    // Where the protocol payload of a received packet lies.
    virtual bool GetPayload(const unsigned char*& data, int& length, const EmProto_EPacket& packet) const = 0;
    // The complete outgoing packet for a descriptor and a payload.
    virtual bool BuildPacket(EmProto_EBlob& out, const SocketDescriptor* descriptor, const EmProto_EBlob& payload) = 0;
    virtual bool SendPacket(const EmProto_EBlob& packet) = 0;
    // Fills an event for a received payload addressed to the listener.
    virtual bool MakeReceiveEvent(EStateMachineEvent& event, EEventListener* listener,
                                  const SocketDescriptor* descriptor, const unsigned char* data, int length) = 0;
    virtual void Idle() {}
    // A new clone of the descriptor bound to the key (the caller deletes
    // it), or null.
    virtual SocketDescriptor* GetDescriptor(uint32_t key);

    void SetEventGenerator(EEventGenerator* sink) { m_sink = sink; }
    void SetFirstMatchOnly(bool first) { m_firstMatchOnly = first; }
    void UnregisterSocket(uint32_t key);
    // Appends, in ascending key order, the keys whose descriptor matches
    // the given one (asked of the registered descriptor).
    void FindMatching(std::list<uint32_t>& keys, const SocketDescriptor* descriptor);
    // Builds the packet for the descriptor (or the one bound to the key
    // when none is given) and sends it.
    bool Send(uint32_t key, const EmProto_EBlob& payload, const SocketDescriptor* descriptor);
    // Hands the event to the event generator; without one it is deleted.
    void PostEvent(EStateMachineEvent* event);

private:
    EmProto_ELock m_lock;                             // guards m_registry
    std::map<uint32_t, SocketDescriptor*> m_registry;  // owned clones
    EEventGenerator* m_sink = nullptr;                 // not owned
    bool m_firstMatchOnly = false;
};

}  // namespace Protocol
}  // namespace EmProto_eHal
