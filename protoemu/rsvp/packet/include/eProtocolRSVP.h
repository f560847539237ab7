// EmProto_eHal::Protocol::RSVP: the packet-level RSVP protocol object of one
// RSVP-TE handler, where raw packets meet the LSP and neighbour state
// machines. Each received packet is cut into one RSVPDescriptor per message
// (a Bundle's sub-messages one by one, a CPF port's point-to-multipoint
// Resv, PathErr or ResvTear once per sub-LSP); each descriptor goes to the
// ingress LSP, egress LSP or neighbour that registered its key, as an
// event posted to that listener. Only the common headers and the SESSION,
// FILTER_SPEC, SENDER_TEMPLATE and MESSAGE_ID objects are read here, in
// place and only inside the datagram; the state machine decodes its copy.
//
// Locks: one per bucket of the CPF LSP table, one per map. The dispatch
// holds one of them at a time and posts while holding it, so an entry
// erased under that lock gets nothing posted afterwards.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "eBlob.h"
#include "eIPProtocolStack.h"
#include "eRSVPDescriptor.h"
#include "eRSVPPacketServices.h"
#include "eRSVPXmitThread.h"

class EEventData;
class EEventListener;
class EmProto_EPacket;
class EmProto_ETrace;
class EStateMachineEvent;

namespace EmProto_eHal {
namespace Protocol {

// Why received messages were dropped, and how many were delivered.
struct RSVPReceiveTally {
    enum Reason {
        kDelivered,
        kCutShort,            // fewer than 8 bytes, or a length field below 8
        kOtherVersion,        // not RSVP version 1
        kLongerThanReceived,  // length field past the end of the datagram
        kBadChecksum,
        kUnknownType,  // a message type without a flag bit
        kUnmatched,    // no state machine registered for it
        kReasons,
    };
    uint64_t counts[kReasons] = {};
};

class RSVP : public IPRaw {
public:
    static constexpr int kProtocolNumber = 46;
    static constexpr uint32_t kBuckets = 50000;
    // Event types posted to the state machines.
    static constexpr uint16_t kEventReceived = 9;
    static constexpr uint16_t kEventMessageId = 29;
    static constexpr uint16_t kEventBundle = 30;
    static constexpr int32_t kEventPriority = 2;

    using DescriptorList = std::vector<std::unique_ptr<RSVPDescriptor>>;

    RSVP();
    ~RSVP() override;

    void SetHandler(RSVPPacketServices* handler)
    {
        m_handler = handler;
        m_transmit.SetHandler(handler);
    }
    RSVPPacketServices* GetHandler() const { return m_handler; }
    void SetTrace(EmProto_ETrace* trace)
    {
        m_trace = trace;
        m_transmit.SetTrace(trace);
    }
    void SetRouterAlertSocket(RSVPTransmitSocket* socket) { m_transmit.SetRouterAlertSocket(socket); }
    void SetPlainSocket(RSVPTransmitSocket* socket) { m_transmit.SetPlainSocket(socket); }
    void EnableBroadcast() { m_transmit.EnableBroadcast(); }

    // --- receive side ------------------------------------------------------------------
    // Called by the receive thread for every datagram.
    void DispatchPacket(const EmProto_EPacket& packet, int interfaceIndex);
    // The descriptors of the packet's messages; false without an IPv4 layer.
    bool ParseMessages(DescriptorList& list, const EmProto_EPacket& packet, bool& bundleFlag);
    virtual bool MakeRSVPReceiveEvent(EStateMachineEvent*& out, EEventListener* listener,
                                      const RSVPDescriptor& descriptor, const unsigned char* message, int length,
                                      bool bundleFlag);
    RSVPReceiveTally GetReceiveTally() const;

    // --- lookup tables -------------------------------------------------------------------
    // CPF-mode ingress LSPs. Insert keeps the listener stored first.
    bool InsertIngressLsp(const RSVPLspKey& key, EEventListener* listener);
    bool EraseIngressLsp(const RSVPLspKey& key);
    static uint32_t HashLspKey(const RSVPLspKey& key);
    uint32_t LockBucket(const RSVPLspKey& key);
    void UnlockBucket(uint32_t index);
    // The caller holds the bucket's lock.
    EEventListener* FindIngressLsp(uint32_t bucket, const RSVPLspKey& key);

    bool InsertIngress(const RSVPIngressKey& key, EEventListener* listener);
    bool EraseIngress(const RSVPIngressKey& key);
    bool InsertEgress(const RSVPEgressKey& key, EEventListener* listener);
    bool EraseEgress(const RSVPEgressKey& key);
    bool InsertNeighbor(const RSVPNeighborKey& key, EEventListener* listener);
    bool EraseNeighbor(const RSVPNeighborKey& key);

    // --- send side -----------------------------------------------------------------------
    // Queues an encoded message on the neighbour's transmit context with the
    // given send descriptor, or else the one bound under `key`; takes the
    // request. False when there is neither (traced at WARNING) or the
    // context is full.
    bool QueueMessage(uint32_t key, const EmProto_EBlob& message, ERSVP::NeighborTxContext* queue,
                      const RSVPDescriptor* descriptor, RSVPSendRequest* request);
    ERSVP::NeighborTxContext* CreateTransmitQueue() { return m_transmit.CreateQueue(); }
    void ReleaseTransmitQueue(ERSVP::NeighborTxContext* queue) { m_transmit.ReleaseQueue(queue); }
    RSVPXmitThread& GetTransmitThread() { return m_transmit; }

    // --- stack ---------------------------------------------------------------------------
    // The descriptor's TTL and the Router Alert option, then IPRaw's fields;
    // false for a descriptor of another class.
    bool SetHeaderFields(EmProto_EIPv4& header, const SocketDescriptor* descriptor, int payloadLength) override;
    // Not a receive path: packets enter through DispatchPacket.
    void ProcessPacket(const EmProto_EPacket& packet) const override;

protected:
    // A message that matched no state machine; nothing by default.
    virtual void OnUnmatched(const RSVPDescriptor& descriptor, const EmProto_EPacket& packet);

private:
    struct Bucket {
        EmProto_ELock lock;
        std::map<RSVPLspKey, EEventListener*> lsps;
    };

    bool Parse(DescriptorList& list, const EmProto_EPacket& packet, bool& bundleFlag, EmProto_EBlob& payload);
    bool AddMessageDescriptors(DescriptorList& list, const EmProto_EBlob& payload, uint32_t offset,
                               const EmProto_EIPAddress& source, const EmProto_EIPAddress& destination);
    void AddSubLspDescriptors(const RSVPDescriptor& message, DescriptorList& list, const EmProto_EBlob& payload,
                              uint32_t offset);
    // The reason the message at the descriptor's offset cannot be read, or
    // kDelivered when it can.
    static RSVPReceiveTally::Reason Check(const EmProto_EBlob& payload, const RSVPDescriptor& descriptor);
    void Deliver(uint16_t flags, const EmProto_EBlob& payload, EEventListener* listener,
                 const RSVPDescriptor& descriptor, bool bundleFlag, bool neighbor);
    void Drop(RSVPReceiveTally::Reason reason, const RSVPDescriptor& descriptor, const EmProto_EBlob& payload,
              const EmProto_EPacket& packet, int interfaceIndex);
    static EStateMachineEvent* MakeEvent(uint16_t type, EEventListener* listener, EEventData* data);
    bool IsCPFMode() const { return m_handler != nullptr && m_handler->IsCPFMode(); }

    std::map<RSVPIngressKey, EEventListener*> m_ingress;  // guarded by m_ingressLock
    std::unique_ptr<Bucket[]> m_buckets;
    std::map<RSVPEgressKey, EEventListener*> m_egress;       // guarded by m_egressLock
    std::map<RSVPNeighborKey, EEventListener*> m_neighbors;  // guarded by m_neighborLock
    EmProto_ETrace* m_trace = nullptr;                       // not owned
    RSVPXmitThread m_transmit;                               // runs for the object's whole life
    EmProto_ELock m_ingressLock;
    EmProto_ELock m_egressLock;
    EmProto_ELock m_neighborLock;
    RSVPPacketServices* m_handler = nullptr;  // not owned
    std::atomic<uint64_t> m_tally[RSVPReceiveTally::kReasons] = {};
};

}  // namespace Protocol
}  // namespace EmProto_eHal
