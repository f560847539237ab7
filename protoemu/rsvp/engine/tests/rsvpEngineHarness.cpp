#include "rsvpEngineHarness.h"

#include "eEventDataRSVP.h"
#include "eRSVPConfigLists.h"
#include "eRSVPEngineEvents.h"
#include "rsvpCodecTestSupport.h"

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

ERSVPConfigDestinationRange P2MPTailWithLeaves(const char* p2mpId, uint16_t tunnelId, const char* firstLeaf,
                                                unsigned leafCount)
{
    ERSVPConfigDestinationRange tail;
    tail.SetSessionType(ERSVPConfigDestinationRange::kSessionP2MP);
    tail.SetTailAddresses(Range(p2mpId, 1));
    tail.SetFirstTunnelId(tunnelId);
    tail.SetLastTunnelId(tunnelId);
    ERSVPConfigTunnelLeafRange leaves;
    leaves.SetEnabled(true);
    leaves.SetLeafAddresses(Range(firstLeaf, leafCount));
    ERSVPConfigLists::AddCopy(tail.GetLeafRanges(), leaves);
    return tail;
}

void DeliverPacket(ERSVP::LSP& lsp, const EmProto_EBlob& bytes, const EmProto_EIPAddress& tailAddress,
                   uint16_t tunnelId)
{
    auto* data = new EEventDataRSVP;
    data->SetData(bytes);
    data->SetTailAddress(tailAddress);
    data->SetTunnelId(tunnelId);
    EStateMachineEvent event(ERSVP::kEventPacket, &lsp, &lsp, 0, data, 0);
    lsp.HandleEvent(event);
}

std::unique_ptr<ERSVP::LSPServer> StartedEgressLsp(PairWorld& world, ERSVP::EgressReservationTable& table)
{
    ERSVP::LSPWiring wiring = world.Wiring();
    wiring.egressTable = &table;
    auto lsp = std::make_unique<ERSVP::LSPServer>(world.pair, 1, 0, wiring);
    lsp->SetNeighborState(&world.flags);
    lsp->Start(4);
    return lsp;
}

unsigned SentOfType(const RecordingServices& services, uint8_t type)
{
    std::lock_guard<std::mutex> hold(services.lock);
    unsigned n = 0;
    for (const QueuedPacket& p : services.sent) {
        std::unique_ptr<ERSVP::Message> m = rsvptest::DecodeMessage(p.bytes);
        if (m && m->GetType() == type) ++n;
    }
    return n;
}

}  // namespace rsvpengine
