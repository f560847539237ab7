#include "rsvpEngineHarness.h"

#include "eRSVPConfigLists.h"
#include "eRSVPObjLabel.h"
#include "eRSVPReferee.h"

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

ERSVPConfigDestinationRange P2MPTail(unsigned leaves)
{
    ERSVPConfigDestinationRange tail;
    tail.SetSessionType(ERSVPConfigDestinationRange::kSessionP2MP);
    tail.SetTailAddresses(Range("0.0.0.7", 1));
    tail.SetFirstTunnelId(3);
    tail.SetLastTunnelId(3);
    ERSVPConfigTunnelLeafRange range;
    range.SetEnabled(true);
    range.SetLeafAddresses(Range("10.7.0.1", leaves));
    ERSVPConfigLists::AddCopy(tail.GetLeafRanges(), range);
    return tail;
}

StartedIngress::StartedIngress(const ERSVPConfigDestinationRange& tail, unsigned addresses,
                               const std::function<void(ERSVPConfigSenderRange&)>& edit)
    : table(&world.services)
{
    ERSVPConfigDestinationRange copy = tail;
    ERSVPConfigSenderRange head;
    head.SetEnabled(true);
    head.SetHeadAddresses(Range("10.1.0.1", addresses));
    head.SetFirstLspId(1);
    head.SetLspIdCount(1);
    head.SetRefreshInterval(30000);
    head.SetTimeoutMultiplier(3);
    if (edit) edit(head);
    copy.AddSenderRange(head);
    world.SetTailRange(copy);
    table.SetMessageIdCounter(&counter);
    table.SetLabelTable(&labels);
    ERSVP::LSPWiring wiring = world.Wiring();
    wiring.ingressTable = &table;
    lsp = std::make_unique<ERSVP::LSPClient>(world.pair, 1, 0, wiring);
    lsp->SetNeighborState(&world.flags);
    lsp->Start(4);
}

StartedIngress::StartedIngress(unsigned addresses, const std::function<void(ERSVPConfigSenderRange&)>& edit)
    : StartedIngress(P2PTail("10.9.0.1", 1, 7), addresses, edit)
{
}

std::vector<ERSVP::ObjSenderTemplate> StartedIngress::Keys()
{
    std::vector<ERSVP::ObjSenderTemplate> keys;
    Each([&](ERSVP::SenderState& s) { keys.push_back(s.senderTemplate); });
    return keys;
}

void StartedIngress::BringUp(const ERSVP::ObjSenderTemplate& key, uint32_t label)
{
    ERSVP::ObjLabel object;
    object.SetLabel(label);
    table.ProcessReservation(*lsp, key, nullptr, &object, nullptr, 30000, true);
    const int32_t record = labels.AllocateEntry();
    labels.SetSource(record, key.GetSenderAddress(), key.GetLspId());
    labels.SetDestination(record, Ip("10.9.0.1"), 7);
    labels.SetLabel(record, label);
    Each([&](ERSVP::SenderState& s) {
        if (!(s.senderTemplate == key)) return;
        s.labelRecordId = record;
        if (key.IsP2MP() && s.headRange != nullptr) {
            lsp->IncrementUpSubLspCount(*s.headRange, static_cast<int>(s.senderIndex), s.alternateLspId);
        }
    });
}

void StartedIngress::Each(const std::function<void(ERSVP::SenderState&)>& visit)
{
    table.Lock();
    table.ForEachSender([&](ERSVP::LSPClient&, ERSVP::SenderState& s) { visit(s); });
    table.Unlock();
}

std::vector<std::string> StartedIngress::MessageTypes(size_t from)
{
    std::vector<RsvpReferee::Packet> packets;
    for (size_t i = from; i < world.services.sent.size(); ++i) {
        const EmProto_EBlob& bytes = world.services.sent[i].bytes;
        packets.emplace_back(bytes.GetData(), bytes.GetData() + bytes.GetSize());
    }
    if (packets.empty()) return {};
    const RsvpReferee::Verdict v = RsvpReferee::Judge(packets);
    EXPECT_TRUE(v.Clean()) << v.problems << v.verbose;
    return v.Values("rsvp.msg");
}

}  // namespace rsvpengine
