// The RIP stack of a port and its one receive thread.
//
// A socket bound to a unicast address hears neither 224.0.0.9 nor a
// broadcast, so the port has one receive socket of its own on
// 0.0.0.0:520 (IP_PKTINFO on, joined to 224.0.0.9 on the address of every
// router that runs); every router sends from a socket of its own, bound to
// its address and port 520, which also hears what is sent to that address
// alone. The thread polls them all: a datagram on a router's socket goes to
// that router's engine, one on the port's socket to every engine whose
// descriptor takes its source (a neighbour on the router's subnet).
//
// Lock: the socket lock guards the registrations, the port socket and its
// group memberships. It is held from the check that a socket is still
// registered through its read and until the events are posted, so once
// UnregisterRouterSocket has returned nothing more is read from that socket
// or posted for its engine.
#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include "eBlob.h"
#include "eEventDataIP.h"
#include "eIPProtocolStack.h"
#include "eRIPDescriptor.h"
#include "eThreadObject.h"

class EmProto_ETrace;

namespace EmProto_eHal::RIP {

class EventHandler;
class Stack;

// A received datagram as an engine gets it: its bytes, source and
// destination, and the source's UDP port (RFC 2453 sections 3.9.1 and
// 3.9.2 treat a datagram from another port apart).
class ReceivedData : public EEventDataIP {
public:
    ReceivedData(const void* bytes, unsigned length, const EmProto_EIPAddress& source, uint16_t sourcePort,
                 const EmProto_EIPAddress& destination);
    ReceivedData(const ReceivedData& other) = default;
    ReceivedData& operator=(const ReceivedData& other) = default;
    ~ReceivedData() override = default;

    EEventData* Clone() const override { return new ReceivedData(*this); }
    uint16_t GetSourcePort() const { return m_sourcePort; }

private:
    uint16_t m_sourcePort = 0;
};

}  // namespace EmProto_eHal::RIP

class ERIPSocketThread : public EmProto_EThreadObject {
public:
    static constexpr unsigned kReceiveBufferSize = 0x10000;
    static constexpr int kPollTimeoutMs = 100;

    explicit ERIPSocketThread(EmProto_eHal::RIP::Stack* owner);
    ~ERIPSocketThread() override;

    // A router's socket, its engine and what the engine hears on the port's
    // socket. The port's socket is opened with the first registration and
    // closed after the last. False when the socket is registered already.
    bool RegisterSocket(int socket, EmProto_eHal::RIP::EventHandler* engine,
                        const EmProto_eHal::RIP::Descriptor& descriptor);
    void UnregisterSocket(int socket);
    std::size_t GetSocketCount();
    // The port's receive socket, -1 while none is open.
    int GetPortSocket();

    // Hands one datagram on as the thread does: read from `socket` (a
    // router's, or the port's), from `from`, sent to `destination`. The
    // thread's own reads end here; the unit tests call it directly.
    void Deliver(int socket, const unsigned char* data, unsigned length, const sockaddr_in& from,
                 const EmProto_EIPAddress& destination);

    // The thread polls with a timeout; it waits for nothing else.
    void Signal(bool = false) override {}
    void WaitForSignal(bool = false) override {}

protected:
    void Run() override;

private:
    struct Registration {
        EmProto_eHal::RIP::EventHandler* engine = nullptr;
        std::unique_ptr<EmProto_eHal::RIP::Descriptor> descriptor;
    };

    // With the socket lock held.
    bool OpenPortSocket();
    void ClosePortSocket();
    void ChangeMembership(const EmProto_EIPAddress& address, bool join);
    void DeliverLocked(int socket, const unsigned char* data, unsigned length, const sockaddr_in& from,
                       const EmProto_EIPAddress& destination);
    void Post(EmProto_eHal::RIP::EventHandler* engine, const unsigned char* data, unsigned length,
              const sockaddr_in& from, const EmProto_EIPAddress& destination);
    // Reads one datagram from a ready socket; false when it is no longer
    // ours (unregistered since the poll) or the read failed.
    bool Receive(int socket);
    void ReportFailure(int socket, const char* what, int error);

    EmProto_eHal::RIP::Stack* m_owner;  // posts the events; not owned
    EmProto_ELock m_socketLock;          // guards the five fields below
    std::map<int, Registration> m_sockets;
    int m_portSocket = -1;
    std::map<uint32_t, int> m_memberships;  // interface address (network order) -> routers on it
    std::set<int> m_reported;               // sockets whose failure was written once already
    bool m_portReported = false;            // the port socket's failure was written once already
    EmProto_EBlob m_buffer;                 // only the thread uses it
};

namespace EmProto_eHal::RIP {

// The RIP stack: raw IP for UDP (protocol 17), whose packets the port's
// layer-2 link carries, and the socket thread of the port's engines.
class Stack : public Protocol::IPRaw {
public:
    Stack();
    ~Stack() override;

    // The RIP stack takes no packets on the port's packet path: what it
    // receives comes through its socket thread.
    void ProcessPacket(const EmProto_EPacket&) const override {}
    // A RIP descriptor of the packet's IPv4 addresses; false without IPv4.
    bool GetPacketDescriptor(Protocol::SocketDescriptor*& out, const EmProto_EPacket& packet) const override;
    // The payload of the packet's UDP layer.
    bool GetPayload(const unsigned char*& data, int& length, const EmProto_EPacket& packet) const override;
    // UDP (ports 520, 520) around the payload, then the IPv4 header.
    bool BuildPacket(EmProto_EBlob& out, const Protocol::SocketDescriptor* descriptor,
                     const EmProto_EBlob& payload) override;
    void Idle() override {}
    // A RIP descriptor completes its destination from its send mode; the
    // TTL is 1 (RIP speaks to neighbours only).
    bool SetHeaderFields(EmProto_EIPv4& header, const Protocol::SocketDescriptor* descriptor,
                         int payloadLength) override;

    bool StartSocketThread() { return m_thread.Start(); }
    void StopSocketThread() { m_thread.Stop(); }
    bool RegisterRouterSocket(int socket, EventHandler* engine, const Descriptor& descriptor)
    {
        return m_thread.RegisterSocket(socket, engine, descriptor);
    }
    void UnregisterRouterSocket(int socket) { m_thread.UnregisterSocket(socket); }
    ERIPSocketThread& GetSocketThread() { return m_thread; }

    // The socket thread's way to the engines (the tests catch it here).
    virtual void PostReceived(EStateMachineEvent* event) { PostEvent(event); }

    // Where the socket thread writes what it cannot do; set before it starts.
    void SetTrace(EmProto_ETrace* trace) { m_trace = trace; }
    EmProto_ETrace* GetTrace() const { return m_trace; }

private:
    EmProto_ETrace* m_trace = nullptr;  // the handler's channel; not owned
    ERIPSocketThread m_thread;
};

}  // namespace EmProto_eHal::RIP
