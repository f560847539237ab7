#include "rsvpEngineHarness.h"

namespace rsvpengine {

EmProto_EIPAddressRange Range(const char* first, unsigned count)
{
    EmProto_EIPAddressRange range;
    range.SetStart(Ip(first));
    range.SetCount(count);
    return range;
}

std::vector<uint32_t> MessageIdsOf(const std::list<ERSVP::IdListItem>& items)
{
    std::vector<uint32_t> ids;
    for (const ERSVP::IdListItem& item : items) ids.push_back(item.GetMessageId());
    return ids;
}

void RecordingServices::QueueMessage(const EmProto_EBlob& packet, ERSVP::LSP* key, ERSVP::NeighborTxContext* context,
                                     const ERSVP::SendDescriptor* descriptor,
                                     ERSVP::SendRequest* record)
{
    std::unique_lock<std::mutex> hold(lock);
    QueuedPacket queued;
    queued.bytes = packet;
    queued.key = key;
    queued.context = context;
    queued.withDescriptor = descriptor != nullptr;
    queued.record.reset(record);
    sent.push_back(std::move(queued));
    const QueuedPacket& last = sent.back();
    hold.unlock();
    if (carry) {
        carry(last);
    }
}

PairWorld::PairWorld() : trace("RSVP-TE engine test", &tracer), pool(1000, 1999)
{
    pair.SetId(3);
    pair.SetOurAddress(Ip("10.1.0.1"));
    pair.SetNeighborAddress(Ip("10.1.0.2"));
    trace.SetLevel(8, false);
}

ERSVP::LSPWiring PairWorld::Wiring()
{
    ERSVP::LSPWiring wiring;
    wiring.trace = &trace;
    wiring.labelPool = &pool;
    wiring.ingressTable = &ingress;
    wiring.egressTable = &egress;
    wiring.txContext = &context;
    wiring.services = &services;
    return wiring;
}

void PairWorld::SetTailRange(const ERSVPConfigDestinationRange& range)
{
    pair.ClearTailRanges();
    ERSVPConfigDestinationRange copy(range);
    copy.SetLocalId(1);
    pair.GetTailRanges().AddCopyWithID(1, copy);
}

ERSVPConfigDestinationRange P2PTail(const char* first, unsigned count, uint16_t tunnelId)
{
    ERSVPConfigDestinationRange tail;
    tail.SetSessionType(ERSVPConfigDestinationRange::kSessionP2P);
    tail.SetTailAddresses(Range(first, count));
    tail.SetFirstTunnelId(tunnelId);
    tail.SetLastTunnelId(tunnelId);
    return tail;
}

}  // namespace rsvpengine
