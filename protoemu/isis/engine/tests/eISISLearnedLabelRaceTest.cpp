// The router's learned-label table against the two databases of its levels:
// the handler's dispatcher may run the level-1 and the level-2 database on
// two threads at once, each learning the labels of the LSPs it receives and
// letting go of those its purged and replaced copies gave, while NSM's
// label requests, posted to a database, read the table on that database's
// thread. Here each level's LSPs arrive on a thread of their own and the
// requests come on a third; the requests and the level-1 LSPs meet at a
// lock that stands for the dispatcher's one event at a time per database,
// and the counters that pace the threads are relaxed, which orders
// nothing. So a table the two levels change, or a request reads, without
// the table's own lock is a race ThreadSanitizer reports.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "eEventDataISIS.h"
#include "eISISClvSid.h"
#include "isisEngineTestSupport.h"

namespace isis_label_race_test {

using isisengine_test::Harness;
using isisengine_test::IsisPort;
using isisengine_test::TestHandler;

constexpr int kRounds = 200;
constexpr int kPrefixesPerLsp = 8;

// The prefix that an LSP of round `round` lists `k`th, of either level: the
// table's tree grows as the rounds go.
EmProto_EIPMaskedAddress PrefixOf(int round, int k)
{
    EmProto_EIPMaskedAddress prefix;
    prefix.FromString(("10." + std::to_string(round) + ".0." + std::to_string(k)).c_str());
    prefix.SetPrefixLength(32);
    return prefix;
}

// The label (V flag: a label, not an index) that a level gives the prefix.
uint32_t LabelOf(int level, int round, int k)
{
    return static_cast<uint32_t>(level * 100000 + round * kPrefixesPerLsp + k);
}

// One level's database of the router, the engine its LSPs arrive on, and
// the lock of its events.
struct Level {
    Level(TestHandler& handler, IsisPort& port, int number) : level(number)
    {
        db = std::make_unique<Harness>(handler, port, nullptr, 1, level);
        db->storeHeadersOnly = false;
        engine.reset(new EISISStateMachine(&port.port, db.get(), EmProto_EComponentId(IsisPort::LsdbPath(1, level)),
                                           level));
    }

    // The level's LSP from a system of its own: an instance listing the
    // prefixes of a round, or (lifetime 0) its purge.
    void Receive(uint32_t sequence, int round, uint16_t lifetime)
    {
        EISISBaseLinkState* pdu = level == 1 ? static_cast<EISISBaseLinkState*>(new EISISLinkStateL1)
                                             : static_cast<EISISBaseLinkState*>(new EISISLinkStateL2);
        pdu->SetLspId(EIsisLspId(EIsisRouterId(0x0A000000u + static_cast<uint32_t>(level), 0), 0, 0));
        pdu->SetSequenceNumber(sequence);
        pdu->SetChecksum(lifetime == 0 ? 0 : 0x1234);
        pdu->SetRemainingLifetime(lifetime);
        if (lifetime != 0) {
            auto clv = std::make_unique<EISISClvExIPERI>();
            for (int k = 0; k < kPrefixesPerLsp; ++k) {
                EISISClvExIPERI::RouteData route;
                route.SetPrefix(PrefixOf(round, k), 32);
                auto sid = std::make_unique<EISISSubClvPrefixIPv4Sid>();
                sid->value.sid = LabelOf(level, round, k);
                sid->value.flags = EISISPrefixSidValue::kV;
                route.AddSubClv(std::move(sid));
                clv->AddRoute(route);
            }
            pdu->AddClv(ShareClv(std::move(clv)));
        }
        EIsisLSP lsp(pdu);
        lsp.encoded = true;
        std::lock_guard<std::mutex> guard(events);
        db->ReceiveLSP(*engine, lsp, false);
    }

    // Round r: a new instance listing the round's prefixes in place of the
    // last round's, and in every fourth round (not the last) its purge.
    void Round(int round)
    {
        Receive(static_cast<uint32_t>(2 * round + 1), round, 1200);
        if (round % 4 == 1) Receive(static_cast<uint32_t>(2 * round + 2), round, 0);
    }

    const int level;
    std::unique_ptr<Harness> db;
    boost::shared_ptr<EISISStateMachine> engine;
    std::mutex events;
};

// NSM's label requests as the level-1 database answers them: the answer of
// each (found, label) checked against the labels an LSP of either level
// gives the prefix.
struct Requests {
    explicit Requests(Level& answering) : level(answering) {}

    // Asks for the prefix `k` of round `round`; false when the answer is no
    // label an LSP gives it.
    bool Ask(int round, int k)
    {
        std::lock_guard<std::mutex> guard(level.events);
        level.db->replies.clear();
        level.db->Deliver(EISISLinkStateDB::kEventSrLabelRequest, new EEventSRLabelRequest(PrefixOf(round, k), ++asked));
        if (level.db->replies.size() != 1) return false;
        const Harness::LabelReply& reply = level.db->replies.front();
        if (reply.requestId != asked) return false;
        if (!reply.found) return true;
        ++found;
        return reply.label == LabelOf(1, round, k) || reply.label == LabelOf(2, round, k);
    }

    Level& level;
    int32_t asked = 0;
    int found = 0;
};

// The two levels learn and let go on threads of their own while requests
// for the prefixes of the rounds under way are answered, until both levels
// are done; a level begins a round only once the requests have kept up
// with half of its rounds, so the requests run among the rounds however
// the threads are scheduled.
TEST(ISISLearnedLabelRace, BothLevelsLearnWhileNsmAsksForLabels)
{
    TestHandler handler;
    IsisPort port;
    handler.SetPort(port.port);
    port.AddRouter(isisengine_test::kReceivingRouterSystemId).SetNsmSrExport(true);
    Level level1(handler, port, 1);
    Level level2(handler, port, 2);
    Requests requests(level1);

    std::atomic<int> batches{0};
    std::atomic<int> done1{0};
    std::atomic<int> done2{0};
    auto learn = [&](Level& level, std::atomic<int>& done) {
        for (int round = 0; round < kRounds; ++round) {
            while (batches.load(std::memory_order_relaxed) <= round / 2) std::this_thread::yield();
            level.Round(round);
            done.store(round + 1, std::memory_order_relaxed);
        }
    };
    std::thread learner1(learn, std::ref(level1), std::ref(done1));
    std::thread learner2(learn, std::ref(level2), std::ref(done2));
    int wrong = 0;
    for (bool during = true; during;) {
        const int round1 = done1.load(std::memory_order_relaxed);
        const int round2 = done2.load(std::memory_order_relaxed);
        during = round1 < kRounds || round2 < kRounds;
        for (int round : {round1 % kRounds, round2 % kRounds}) {
            for (int k = 0; k < kPrefixesPerLsp; ++k) wrong += requests.Ask(round, k) ? 0 : 1;
        }
        batches.fetch_add(1, std::memory_order_relaxed);
    }
    learner1.join();
    learner2.join();
    EXPECT_EQ(0, wrong) << "answers that name a label no LSP gives the prefix";

    // The last round of each level is learned and not purged: its prefixes
    // have the labels of the level that gives them, the others none.
    for (int k = 0; k < kPrefixesPerLsp; ++k) {
        requests.Ask(kRounds - 1, k);
        const Harness::LabelReply& reply = level1.db->replies.front();
        EXPECT_TRUE(reply.found);
        EXPECT_TRUE(reply.label == LabelOf(1, kRounds - 1, k) || reply.label == LabelOf(2, kRounds - 1, k));
        requests.Ask(kRounds - 2, k);
        EXPECT_FALSE(level1.db->replies.front().found) << "a round the next instance left out";
    }
}

}  // namespace isis_label_race_test
