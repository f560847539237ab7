// Paths, PathTears and whatever else the device under test sends to an
// egress LSP of ours: up to eight datagrams (a 2-byte length before each)
// delivered to a point-to-point or point-to-multipoint egress LSP started on
// its neighbour pair, the pair's reservation table swept for expired and
// due reservations between them on a manual clock, and the LSP's
// reservations torn down at the end. The first byte picks the tail's
// reservation style and session type, whether the pair keeps learned
// entries, whether the neighbour is refresh-reduction capable, and how far
// the clock moves between datagrams.
#include <memory>

#include "eClock.h"
#include "eEventDataRSVP.h"
#include "eIPAddress.h"
#include "eRSVPConfigDestinationRange.h"
#include "eRSVPConfigNeighborPair.h"
#include "eRSVPEgressReservationTable.h"
#include "eRSVPEngineEvents.h"
#include "eRSVPHandlerServices.h"
#include "eRSVPIngressSenderTable.h"
#include "eRSVPLSPServer.h"
#include "eRSVPLabelPool.h"
#include "eRSVPMessageIdCounter.h"
#include "eRSVPNeighborSharedFlags.h"
#include "eRSVPNeighborTxContext.h"
#include "eTrace.h"
#include "fuzz_support.h"

namespace {

EmProto_EIPAddress Ip(const char* text)
{
    EmProto_EIPAddress a;
    a.FromString(text);
    return a;
}

// Nothing leaves the process; what the LSP asks of its handler succeeds.
class Services : public ERSVP::HandlerServices {
public:
    void QueueMessage(const EmProto_EBlob&, ERSVP::LSP*, ERSVP::NeighborTxContext*, const ERSVP::SendDescriptor*,
                      ERSVP::SendRequest* record) override
    {
        delete record;
    }
    void RegisterSocket(ERSVP::LSP*, const ERSVP::SendDescriptor&) override {}
    void UnregisterSocket(ERSVP::LSP*) override {}
    void DeleteTailRangeListener(uint32_t, uint32_t, uint32_t) override {}
    void CompleteScheduledRequest(const EmProto_EMultiComponentId&, uint32_t, int, const std::string&, bool) override {}
    bool AddNeighborStatistic(const std::string&, int, int32_t) override { return true; }
    void AddAggregateStatistic(int, int64_t) override {}
    ERSVP::SharedEgressLabels& GetSharedEgressLabels() override { return m_labels; }

private:
    ERSVP::SharedEgressLabels m_labels;
};

constexpr uint16_t kTunnel = 5;
constexpr unsigned kMaxDatagrams = 8;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::QuietStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 0x10000) return 0;
    const uint8_t setup = data[0];
    EmProto_Clock::ScopedManualClock clock(1000);

    const bool p2mp = (setup & 0x04) != 0;
    ERSVPConfigDestinationRange tail;
    tail.SetSessionType(p2mp ? ERSVPConfigDestinationRange::kSessionP2MP : ERSVPConfigDestinationRange::kSessionP2P);
    EmProto_EIPAddressRange addresses;
    // A P2MP tail range names its P2MP ID where a P2P one names its end.
    addresses.SetStart(Ip(p2mp ? "0.0.0.7" : "10.9.0.1"));
    addresses.SetCount(1);
    tail.SetTailAddresses(addresses);
    tail.SetFirstTunnelId(kTunnel);
    tail.SetLastTunnelId(kTunnel);
    tail.SetReservationStyle(setup & 0x03);
    tail.SetRefreshInterval(30000);
    tail.SetTimeoutMultiplier(3);
    tail.SetLocalId(1);
    ERSVPConfigNeighborPair pair;
    pair.SetId(3);
    pair.SetOurAddress(Ip("10.1.0.1"));
    pair.SetNeighborAddress(Ip("10.1.0.2"));
    pair.SetRefreshReductionEnabled((setup & 0x10) != 0);
    pair.GetTailRanges().AddCopyWithID(1, tail);

    fuzz_support::DiscardTracer tracer;
    EmProto_ETrace trace("RSVP-TE egress fuzz", &tracer);
    trace.SetLevel(8, false);
    ERSVP::LabelPool pool(1000, 1999);
    ERSVP::IngressSenderTable ingress;
    ERSVP::MessageIdCounter ids;
    ERSVP::EgressReservationTable table;
    table.SetMessageIdCounter(&ids);
    table.SetKeepLearnedEntries((setup & 0x08) != 0);
    ERSVP::NeighborTxContext context;
    ERSVP::NeighborSharedFlags flags;
    flags.SetRefreshReductionEnabled((setup & 0x10) != 0);
    flags.SetPeerCapable((setup & 0x10) != 0);
    Services services;
    ERSVP::LSPWiring wiring;
    wiring.trace = &trace;
    wiring.labelPool = &pool;
    wiring.ingressTable = &ingress;
    wiring.egressTable = &table;
    wiring.txContext = &context;
    wiring.services = &services;

    ERSVP::LSPServer lsp(pair, 1, 0, wiring);
    lsp.SetNeighborState(&flags);
    lsp.Start(4);
    const EmProto_EIPAddress tailAddress = Ip(p2mp ? "0.0.0.7" : "10.9.0.1");
    // 0, 10 s, 100 s or 1000 s between datagrams: refreshes, lifetimes
    // running out (157.5 s at the tail's refresh), both.
    static const uint64_t kSteps[] = {0, 10000, 100000, 1000000};
    const uint64_t step = kSteps[(setup >> 5) & 3];

    size_t at = 1;
    for (unsigned n = 0; n < kMaxDatagrams && at + 2 <= size; ++n) {
        size_t length = static_cast<size_t>(data[at]) << 8 | data[at + 1];
        at += 2;
        if (length > size - at) length = size - at;
        fuzz_support::PoisonedBlob datagram(data + at, length);
        at += length;
        auto* event = new EEventDataRSVP;
        event->SetData(datagram.Blob());
        event->SetTailAddress(tailAddress);
        event->SetTunnelId(kTunnel);
        EStateMachineEvent packet(ERSVP::kEventPacket, &lsp, &lsp, 0, event, 0);
        lsp.HandleEvent(packet);
        clock->Advance(step);
        table.Lock();
        table.ExpireReservations(lsp);
        table.RefreshDueResvs();
        table.Unlock();
    }
    table.RemoveLspReservations(lsp);
    return 0;
}
