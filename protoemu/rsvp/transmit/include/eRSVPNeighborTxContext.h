// ERSVP::NeighborTxContext: what the transmit path keeps per neighbour pair,
// shared by the neighbour state machine, the LSPs that send toward it and
// the transmit thread. The transmit thread's pool creates and deletes it.
#pragma once

#include <cstdint>
#include <functional>
#include <iterator>
#include <list>
#include <string>

#include "eIPAddress.h"
#include "ePortable.h"
#include "eRSVPOutgoingPacket.h"

class EPort;

namespace ERSVP {

class NeighborTxContext {
public:
    using Queue = std::list<OutgoingPacket*>;

    NeighborTxContext() = default;
    NeighborTxContext(const NeighborTxContext&) = delete;
    NeighborTxContext& operator=(const NeighborTxContext&) = delete;
    // Frees the queue's nodes only: the transmit thread deletes the packets
    // still queued before it deletes the context.
    ~NeighborTxContext() = default;

    // All three with the queue lock held. A node taken off the queue is
    // kept for the next packet queued: a refresh queues and sends packets
    // at a steady pace, and a list node allocated on a dispatcher and freed
    // on the transmit thread for each cost more than the queueing itself.
    void Enqueue(OutgoingPacket* packet)
    {
        if (m_spareNodes.empty()) {
            m_queue.push_back(packet);
            return;
        }
        m_queue.splice(m_queue.end(), m_spareNodes, m_spareNodes.begin());
        m_queue.back() = packet;
    }
    Queue::iterator EraseQueued(Queue::iterator position)
    {
        auto next = std::next(position);
        m_spareNodes.splice(m_spareNodes.end(), m_queue, position);
        return next;
    }
    void PopQueued() { EraseQueued(m_queue.begin()); }

    // A neighbour takes its hold at construction; returns the new count.
    int32_t AddReference();
    // Drops one hold; the pool deletes the context once this returned 0 and
    // the queue is empty.
    int32_t Release();
    int32_t GetReferenceCount();

    // Written by the neighbour at construction and start; read by the
    // transmit thread without a lock.
    EmProto_EIPAddress m_localAddress;
    EmProto_EIPAddress m_neighborAddress;
    uint32_t m_bundleTtl = 0;

    EmProto_ELock m_queueLock;  // guards m_queue and m_active
    EmProto_ELock m_refLock;    // guards m_refCount

    EPort* m_port = nullptr;
    int32_t m_refCount = 0;
    // The last holder released the context while packets were still queued:
    // the transmit thread deletes it once the queue is drained.
    bool m_orphaned = false;
    Queue m_queue;
    // Nodes of m_queue taken off it, for reuse; never more than the queue
    // held at once (guarded by the queue lock too).
    Queue m_spareNodes;
    void* m_statisticsNode = nullptr;
    // Our address text, "-", the neighbour's: the statistics row the
    // transmit thread counts its bundles under.
    std::string m_name;
    // The transmit thread bundles this queue only while the peer is known
    // to be refresh-reduction capable (RFC 2961, section 3.3).
    bool m_peerRefreshReductionCapable = false;
    std::string m_interfaceName;
    uint32_t m_mtu = 1500;
    bool m_active = false;
    // Called once the context is active: the transmit thread that serves
    // it ends its idle wait, so that what was queued while it was inactive
    // goes out as the neighbour starts.
    std::function<void()> m_wake;
};

}  // namespace ERSVP
