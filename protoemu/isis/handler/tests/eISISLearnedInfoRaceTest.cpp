// The learned-information builders against a database that changes under
// them: the host's thread asks for the tables while the database's
// dispatcher thread brings adjacencies up and down and learns and purges
// LSPs, as hellos and received LSPs make it do. The two threads meet only
// through the database's lsdbLock (the counters that pace them are relaxed,
// which orders nothing), so a table a builder reads that the dispatcher
// changes outside the lock is a race ThreadSanitizer reports.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "eISISClvPrefix.h"
#include "isisLearnedInfoTestSupport.h"

using namespace isislearnedtest;

namespace {

// Each round is one adjacency up and down on each of two interfaces, and
// one LSP learned and purged; the builders run until every round is done
// and at least this many of their walks overlapped them.
constexpr int kRounds = 300;
constexpr int kOverlappingWalks = 20;

EIsisLSP LearnedLsp(uint64_t system, uint32_t sequence, uint16_t lifetime)
{
    auto* pdu = new EISISLinkStateL1;
    pdu->SetLspId(EIsisLspId(Sys(system), 0, 0));
    pdu->SetSequenceNumber(sequence);
    pdu->SetChecksum(lifetime == 0 ? 0 : 0x1234);
    pdu->SetRemainingLifetime(lifetime);
    auto reach = std::make_unique<EISISClvExIPERI>();
    EISISClvExIPERI::RouteData route;
    route.prefix.FromString("10.7.0.0");
    route.prefixLength = 16;
    route.metric = 10;
    reach->AddRoute(route);
    pdu->AddClv(ShareClv(std::move(reach)));
    EIsisLSP lsp(pdu);
    lsp.encoded = true;
    return lsp;
}

}  // namespace

TEST(ISISLearnedRace, TheBuildersReadNothingTheDispatcherChangesOutsideTheLock)
{
    RecorderScope scope;
    LearnedLab lab(0);
    EISISLinkStateDB& db = lab.SrDb(1);  // segment routing: the walk looks for the neighbour's SRGB
    const std::vector<boost::shared_ptr<EISISStateMachine>> engines = {lab.Engine(1, {}, 0), lab.Engine(1, {}, 0)};
    for (const auto& engine : engines) engine->networkType = EISISStateMachine::kNetworkPointToPoint;

    std::atomic<int> rounds{0};
    std::atomic<int> walks{0};
    std::thread dispatcher([&] {
        while (walks.load(std::memory_order_relaxed) == 0) std::this_thread::yield();
        for (int round = 0; round < kRounds; ++round) {
            std::vector<EISISNeighbor*> up;
            for (std::size_t k = 0; k < engines.size(); ++k) {
                const uint64_t system = 0x100 + k * 0x10 + static_cast<uint64_t>(round % 4);
                auto* neighbour = new EISISNeighbor(engines[k].get());
                neighbour->SetNeighbor(Sys(system), Sys(system + 0x1000), 30, 64);
                neighbour->expiry = static_cast<int32_t>(EGetTickCount()) + 30000;
                engines[k]->AddNeighbour(neighbour);
                // The adjacency takes the neighbour's identity: its entry
                // joins the circuit table and the LSP's neighbour CLV.
                engines[k]->SetPointToPointNeighbourId(EIsisPseudonodeId(Sys(system), 0));
                up.push_back(neighbour);
            }
            EIsisLSP learned = LearnedLsp(0x200 + static_cast<uint64_t>(round % 8), 2 + round, 1200);
            db.ReceiveLSP(*engines[0], learned, false);
            EIsisLSP purged = LearnedLsp(0x200 + static_cast<uint64_t>((round + 4) % 8), 3 + round, 0);
            db.ReceiveLSP(*engines[0], purged, false);
            // The adjacencies go down: the engine takes the IS-neighbour
            // entries of the LSP with them.
            for (std::size_t k = 0; k < engines.size(); ++k) engines[k]->RemoveNeighbour(up[k]);
            rounds.store(round + 1, std::memory_order_relaxed);
        }
    });
    int overlapping = 0;
    while (rounds.load(std::memory_order_relaxed) < kRounds || overlapping < kOverlappingWalks) {
        const bool during = rounds.load(std::memory_order_relaxed) < kRounds;
        lab.Request101(scope);
        walks.fetch_add(1, std::memory_order_relaxed);
        if (during) ++overlapping;
        if (!during && overlapping < kOverlappingWalks) break;  // the dispatcher finished first
    }
    dispatcher.join();
    EXPECT_GE(overlapping, 1) << "no walk ran while the dispatcher worked";
    // What the last walk shows is what the database holds at the end.
    const Tables t = lab.Request101(scope);
    EXPECT_EQ(0u, db.circuits.size());
    EXPECT_FALSE(t.Column("learnedIPv4Prefixes", "systemId").empty()) << "the LSPs learned last are shown";
    db.circuits.clear();
}
