#include "rsvpEngineHarness.h"

#include <algorithm>

#include "eEventDataRSVP.h"
#include "eRSVPConfigLists.h"
#include "eRSVPEngineEvents.h"
#include "eRSVPHelloMessage.h"
#include "rsvpCodecTestSupport.h"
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

bool ClockedNeighbor::IsArmed(int id) const
{
    return DueIn(id) >= 0;
}

int64_t ClockedNeighbor::DueIn(int id) const
{
    for (const Armed& a : armed) {
        if (a.id == id) return static_cast<int64_t>(a.due - m_clock.NowMs());
    }
    return -1;
}

bool ClockedNeighbor::Next(int& id, uint64_t& due) const
{
    const Armed* best = nullptr;
    for (const Armed& a : armed) {
        if (best == nullptr || a.due < best->due || (a.due == best->due && a.order < best->order)) best = &a;
    }
    if (best == nullptr) return false;
    id = best->id;
    due = best->due;
    return true;
}

void ClockedNeighbor::RunFor(uint64_t ms)
{
    const uint64_t end = m_clock.NowMs() + ms;
    int id = 0;
    uint64_t due = 0;
    while (Next(id, due) && due <= end) {
        if (due > m_clock.NowMs()) m_clock.Advance(due - m_clock.NowMs());
        Fire(id);
    }
    if (end > m_clock.NowMs()) m_clock.Advance(end - m_clock.NowMs());
}

void ClockedNeighbor::Fire(int id)
{
    // The generator's entry is gone once its event is posted.
    for (auto it = armed.begin(); it != armed.end(); ++it) {
        if (it->id == id) {
            armed.erase(it);
            break;
        }
    }
    Deliver(ERSVP::kEventTimer, nullptr, static_cast<uint32_t>(id));
}

void ClockedNeighbor::Deliver(uint16_t type, EEventData* data, uint32_t value)
{
    EStateMachineEvent event(type, this, this, value, data, 0);
    HandleEvent(event);
}

void ClockedNeighbor::Receive(const EmProto_EBlob& bytes)
{
    auto* data = new EEventDataRSVP;
    data->SetData(bytes);
    Deliver(ERSVP::kEventPacket, data);
}

NeighborWorld::NeighborWorld(EmProto_Clock::ManualClock& manual, const char* our, const char* theirs)
    : clock(manual), trace("RSVP-TE neighbour test", &tracer)
{
    pair.SetId(3);
    pair.SetOurAddress(Ip(our));
    pair.SetNeighborAddress(Ip(theirs));
    pair.SetHelloEnabled(true);
    pair.SetHelloInterval(1000);
    trace.SetLevel(8, false);
}

ClockedNeighbor& NeighborWorld::Make(bool withRecorder)
{
    flags.SetHelloEnabled(pair.GetHelloEnabled());
    flags.SetRefreshReductionEnabled(pair.GetRefreshReductionEnabled());
    ERSVP::NeighborWiring wiring;
    wiring.trace = &trace;
    wiring.services = &services;
    wiring.txContext = &context;
    neighbor = std::make_unique<ClockedNeighbor>(pair, wiring, clock);
    neighbor->SetSharedFlags(&flags);
    if (withRecorder) neighbor->SetTables(&tables);
    return *neighbor;
}

std::vector<EmProto_EBlob> NeighborWorld::TakeSent()
{
    std::vector<EmProto_EBlob> out(services.neighborSent.begin() + static_cast<std::ptrdiff_t>(taken),
                                   services.neighborSent.end());
    taken = services.neighborSent.size();
    return out;
}

std::vector<std::unique_ptr<ERSVP::Hello>> NeighborWorld::TakeSentHellos()
{
    std::vector<std::unique_ptr<ERSVP::Hello>> out;
    for (const EmProto_EBlob& bytes : TakeSent()) {
        std::unique_ptr<ERSVP::Message> m;
        ERSVP::Message::DecodeMessage(bytes, 0, m, nullptr);
        if (m && m->GetType() == ERSVP::Message::kTypeHello) {
            out.emplace_back(static_cast<ERSVP::Hello*>(m.release()));
        }
    }
    return out;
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

void DeliverToLsp(ERSVP::LSP& lsp, const EmProto_EBlob& bytes)
{
    EmProto_EIPAddress tailAddress;
    uint16_t tunnelId = 0;
    lsp.GetTailRange().GetDestinationAddress(0, tailAddress);
    lsp.GetTailRange().GetTunnelId(0, tunnelId);
    DeliverPacket(lsp, bytes, tailAddress, tunnelId);
}

EmProto_EBlob NeighborWorld::HelloFrom(uint32_t src, uint32_t dst, bool request, int64_t restart, int64_t recovery,
                                       bool refreshReductionCapable)
{
    ERSVP::Hello hello;
    if (refreshReductionCapable) hello.SetFlag(ERSVP::Message::kFlagRefreshReductionCapable);
    if (request) {
        ERSVP::ObjHello object;
        object.SetSrcInstance(src);
        object.SetDstInstance(dst);
        hello.SetHelloObject(object);
    } else {
        ERSVP::ObjHelloAck object;
        object.SetSrcInstance(src);
        object.SetDstInstance(dst);
        hello.SetHelloObject(object);
    }
    if (restart >= 0 || recovery >= 0) {
        ERSVP::ObjRestartCapability capability;
        capability.SetRestartTime(static_cast<uint32_t>(restart < 0 ? 0 : restart));
        capability.SetRecoveryTime(static_cast<uint32_t>(recovery < 0 ? 0 : recovery));
        hello.SetRestartCapability(capability);
    }
    hello.SetTTL(1);
    EmProto_EBlob bytes;
    hello.Encode(bytes, 0);
    return bytes;
}

NeighborRoad::NeighborRoad(EmProto_Clock::ManualClock& manual)
    : clock(manual), a(manual, "10.1.0.1", "10.1.0.2"), b(manual, "10.1.0.2", "10.1.0.1")
{
    a.services.carryNeighbor = [this](const EmProto_EBlob& bytes, ERSVP::Neighbor*) {
        all.push_back(bytes);
        inFlight.emplace_back(b.neighbor.get(), bytes);
    };
    b.services.carryNeighbor = [this](const EmProto_EBlob& bytes, ERSVP::Neighbor*) {
        all.push_back(bytes);
        inFlight.emplace_back(a.neighbor.get(), bytes);
    };
}

void NeighborRoad::Start(bool withRecorders)
{
    a.Make(withRecorders);
    b.Make(withRecorders);
    a.neighbor->Start(4, "veth-a", 1500);
    b.neighbor->Start(5, "veth-b", 1500);
    Pump();
}

void NeighborRoad::Pump()
{
    while (!inFlight.empty()) {
        auto next = inFlight.front();
        inFlight.erase(inFlight.begin());
        if (next.first != nullptr) next.first->Receive(next.second);
    }
}

void NeighborRoad::RunFor(uint64_t ms, uint64_t stepMs)
{
    const uint64_t end = clock.NowMs() + ms;
    while (clock.NowMs() < end) {
        const uint64_t stepEnd = std::min(end, clock.NowMs() + stepMs);
        for (;;) {
            int idA = 0, idB = 0;
            uint64_t dueA = 0, dueB = 0;
            const bool hasA = a.neighbor->Next(idA, dueA) && dueA <= stepEnd;
            const bool hasB = b.neighbor->Next(idB, dueB) && dueB <= stepEnd;
            if (!hasA && !hasB) break;
            const bool pickA = hasA && (!hasB || dueA <= dueB);
            const uint64_t due = pickA ? dueA : dueB;
            if (due > clock.NowMs()) clock.Advance(due - clock.NowMs());
            if (pickA) {
                a.neighbor->Fire(idA);
            } else {
                b.neighbor->Fire(idB);
            }
            Pump();
        }
        if (stepEnd > clock.NowMs()) clock.Advance(stepEnd - clock.NowMs());
        if (onStep) onStep();
        Pump();
    }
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
    bool labelChanged = false;
    bool makeBeforeBreak = false;
    table.ProcessReservation(*lsp, key, nullptr, &object, nullptr, 30000, labelChanged, makeBeforeBreak, true);
}

void StartedIngress::Each(const std::function<void(ERSVP::SenderState&)>& visit)
{
    table.Lock();
    table.ForEachSender([&](ERSVP::LSPClient&, ERSVP::SenderState& s) { visit(s); });
    table.Unlock();
}

std::vector<ERSVP::ObjSenderTemplate> StartedIngress::Replacements()
{
    std::vector<ERSVP::ObjSenderTemplate> keys;
    Each([&](ERSVP::SenderState& s) {
        if (s.makeBeforeBreak) keys.push_back(s.senderTemplate);
    });
    return keys;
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
