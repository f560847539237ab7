// The learned-information builders against a database that changes under
// them: the host's thread asks for the tables while the database's
// dispatcher thread brings adjacencies up and down and learns and purges
// LSPs, as hellos and received LSPs make it do, or applies configuration
// that rebuilds the layer-2 tables (grids added and removed, the LSPs built
// again for a smaller MTU). The two threads meet only through the
// database's lsdbLock and the events the host posts to the database (its
// TRILL OAM pings, which the dispatcher runs); the counters that pace them
// are relaxed, which orders nothing. So a table a builder reads that the
// dispatcher changes outside the lock, or an engine's field the host's
// thread touches, is a race ThreadSanitizer reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "eEventDataISIS.h"
#include "eISISClvPrefix.h"
#include "eISISL2Grid.h"
#include "eISISL2GridRanges.h"
#include "eISISL2TopologyRanges.h"
#include "eISISLayer2State.h"
#include "eISISSPBTopologyRanges.h"
#include "eISISSpbInstanceRecord.h"
#include "isisLearnedInfoTestSupport.h"

using namespace isislearnedtest;

namespace {

constexpr int kRounds = 300;

// The dispatcher's rounds on a thread of their own, begun once the host's
// first walk is done; the host walks until every round is done. The number
// of walks that began while rounds were left.
int WalkWhileRoundsRun(const std::function<void(int)>& round, const std::function<void()>& walk)
{
    std::atomic<int> rounds{0};
    std::atomic<int> walks{0};
    std::thread dispatcher([&] {
        while (walks.load(std::memory_order_relaxed) == 0) std::this_thread::yield();
        for (int k = 0; k < kRounds; ++k) {
            round(k);
            rounds.store(k + 1, std::memory_order_relaxed);
        }
    });
    int overlapping = 0;
    for (bool during = true; during;) {
        during = rounds.load(std::memory_order_relaxed) < kRounds;
        walk();
        walks.fetch_add(1, std::memory_order_relaxed);
        if (during) ++overlapping;
    }
    dispatcher.join();
    return overlapping;
}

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

    // Each round is one adjacency up and down on each of two interfaces,
    // and one LSP learned and purged.
    const int overlapping = WalkWhileRoundsRun(
        [&](int round) {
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
        },
        [&] { lab.Request101(scope); });
    EXPECT_GE(overlapping, 1) << "no walk ran while the dispatcher worked";
    // What the last walk shows is what the database holds at the end.
    const Tables t = lab.Request101(scope);
    EXPECT_EQ(0u, db.circuits.size());
    EXPECT_FALSE(t.Column("learnedIPv4Prefixes", "systemId").empty()) << "the LSPs learned last are shown";
    db.circuits.clear();
}

namespace {

constexpr uint64_t kLearned = 0x0000000000C1;  // the switch, RBridge or bridge the router learned
constexpr uint16_t kOwnNickname = 10;
constexpr uint16_t kLearnedNickname = 20;

// What the dispatcher does in each round: the router's grid is added and
// removed again (configuration commands 5 and 6), or the interface comes up
// with an MTU smaller than the last, which builds the layer-2 records and
// the own LSPs again.
enum class Edit { kGrid, kSmallerMtu };

struct Layer2RaceLab {
    LearnedLab lab;
    EmProto_EComponentId grid;
    EISISLinkStateDB* db = nullptr;
    boost::shared_ptr<EISISStateMachine> engine;

    Layer2RaceLab(uint8_t mode, Edit edit) : lab(mode)
    {
        EISISRouter& router = lab.Router();
        const unsigned char system[] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
        router.SetSystemId(EmProto_EBlob(system, sizeof system));
        const unsigned char te[] = {10, 1, 2, 3};
        router.SetTeRouterId(EmProto_EBlob(te, sizeof te));
        if (mode == EISISServer::kModeSpb) {
            EISISSPBTopologyRanges spb;
            spb.SetEnabled(true);
            spb.SetBridgePriority(0x1000);
            router.AddSPBTopologyRange(spb);
        } else {
            EISISL2TopologyRanges zero(0);
            zero.SetEnabled(true);
            zero.SetNicknamesFromList({EISISNicknameList(kOwnNickname, 1, 1)});
            zero.SetTreeCount(2);
            zero.SetStartFtag(40);
            zero.SetFtagEnabled(true);
            router.AddL2TopologyRange(zero);
        }
        if (edit == Edit::kGrid) AddGrid(router);
        // The engine whose TRILL OAM channel runs the host's pings from the
        // RBridge table, in frames its interface's MTU sizes; the MTU rounds
        // change that MTU under the pings.
        const bool pings = mode == EISISServer::kModeTrill;
        router.SetTrillOam(pings);
        db = &lab.Db(1);
        if (pings) engine = lab.Engine(1, {}, 0);
        lab.handler->onPostWithData = [this](uint16_t kind, const EmProto_EComponentId&, EEventData* data) {
            std::lock_guard<std::mutex> guard(postLock);
            posts.emplace_back(kind, std::unique_ptr<EEventData>(data));
        };
        Learn(mode);
    }

    // What the handler posted to the database (the host's ping requests),
    // handled in turn on the thread that plays the database's dispatcher,
    // as the generator would.
    void Dispatch()
    {
        std::vector<std::pair<uint16_t, std::unique_ptr<EEventData>>> taken;
        {
            std::lock_guard<std::mutex> guard(postLock);
            taken.swap(posts);
        }
        for (auto& [kind, data] : taken) {
            EStateMachineEvent event(kind, db, db, 0, data.release(), 1);
            db->ProcessEvent(event);
        }
    }

    // A grid of two nodes that join topology 0 with two nicknames each.
    void AddGrid(EISISRouter& router)
    {
        EISISL2Grid g;
        g.SetEnabled(true);
        g.SetRows(1);
        g.SetColumns(2);
        g.SetConnectedRow(1);
        g.SetConnectedColumn(1);
        g.SetStartSystemId(EIsisRouterId(0x0A000000, 0x0010));
        g.SetSystemIdStep(EIsisRouterId(0, 0x0100));
        g.SetMetric(7);
        EISISL2Grid& added = *router.GetL2Grids().GetByID(router.AddL2Grid(g));
        EISISL2TopologyRangesPerNetworkRange range;
        range.SetEnabled(true);
        range.SetTopologyId(0);
        range.SetTopologyCount(1);
        range.SetStartNickname(100);
        range.SetNicknamesPerNode(2);
        range.SetNicknameStep(1);
        range.SetNicknamePriority(64);
        range.SetTreeCount(2);
        added.AddTopologyRange(range);
        added.GetIDPath(grid);
    }

    // What the router learned before the rounds begin: an RBridge with its
    // nickname (TRILL), a switch of topology 0 with its nickname among the
    // candidates of the router's broadcast-root role (DCE), a bridge (SPB).
    void Learn(uint8_t mode)
    {
        const uint32_t now = static_cast<uint32_t>(EGetTickCount());
        if (mode == EISISServer::kModeTrill) {
            ASSERT_NE(nullptr, db->l2TopologyRanges);
            RBridgeEntry e;
            e.systemId = e.originSystemId = Sys(kLearned);
            e.nickname = kLearnedNickname;
            e.lspId = EIsisLspId(Sys(kLearned), 0, 0);
            e.receivedTime = now;
            db->l2TopologyRanges->rbridges.insert(e);
        } else if (mode == EISISServer::kModeDce) {
            ASSERT_TRUE(db->perVlanRecords);
            ASSERT_NE(nullptr, db->perVlanRecords[0]);
            DCETopologyState& zero = *db->perVlanRecords[0];
            zero.nicknameOwners[kLearnedNickname] = NicknameOwner{Sys(kLearned), 5};
            zero.remoteSwitches[Sys(kLearned)].lastReceived = now;
            zero.switchNicknames[Sys(kLearned)] = {L2NicknameEntry{Sys(kLearned), 5, kLearnedNickname, 1}};
            db->AssumeBroadcastRoot(0);
        } else {
            ASSERT_NE(nullptr, db->spbInstance);
            db->spbInstance->remoteBridges[Sys(kLearned)].lastReceived = now;
        }
    }

    void Round(Edit edit, int k)
    {
        Dispatch();
        if (edit == Edit::kGrid) {
            db->AddConfiguredObject(&lab.lab.Server(), grid);
            db->RemoveConfiguredObject(grid);
            return;
        }
        EmProto_EIPMaskedAddress address;
        EStateMachineEvent up(EISISLinkStateDB::kEventInterfaceUp, db, db, 0,
                              new EEventDataISISInterface("eth1", static_cast<uint32_t>(1400 - k), 4, 1, address), 1);
        db->ProcessEvent(up);
    }

    // The host's requests for the layer-2 rows: the tables (101), the
    // archive records (54) of the RBridges or the SPB bridges, and a TRILL
    // OAM ping (55), whose run starts from the RBridge table.
    void Walk(RecorderScope& scope, uint8_t mode)
    {
        lab.Request101(scope);
        const uint8_t flags = mode == EISISServer::kModeSpb ? EISISLearnedInfo::kSPBNodes : EISISLearnedInfo::kRBridges;
        EXPECT_TRUE(lab.handler->ProcessClientMessage(lab.Message(54, 4, lab.Body54(flags)), lab.client));
        if (engine != nullptr) {
            EXPECT_TRUE(lab.handler->ProcessClientMessage(TrillPingRequest(lab.router), lab.client));
        }
        lab.Replies();
    }

    std::mutex postLock;
    std::vector<std::pair<uint16_t, std::unique_ptr<EEventData>>> posts;  // guarded by postLock
};

}  // namespace

TEST(ISISLearnedRace, ConfigurationChangesTheLayer2TablesOnlyUnderTheLock)
{
    struct Case {
        const char* name;
        uint8_t mode;
        Edit edit;
    };
    const std::vector<Case> cases = {
        {"TRILL grid", EISISServer::kModeTrill, Edit::kGrid},
        {"DCE grid", EISISServer::kModeDce, Edit::kGrid},
        {"TRILL smaller MTU", EISISServer::kModeTrill, Edit::kSmallerMtu},
        {"DCE smaller MTU", EISISServer::kModeDce, Edit::kSmallerMtu},
        {"SPB smaller MTU", EISISServer::kModeSpb, Edit::kSmallerMtu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecorderScope scope;
        Layer2RaceLab lab(c.mode, c.edit);
        if (HasFatalFailure()) return;
        const int overlapping =
            WalkWhileRoundsRun([&](int k) { lab.Round(c.edit, k); }, [&] { lab.Walk(scope, c.mode); });
        EXPECT_GE(overlapping, 1) << "no walk ran while the dispatcher worked";
        // The rounds are over: this thread is the dispatcher now.
        lab.Dispatch();
        if (lab.engine != nullptr) {
            EXPECT_FALSE(lab.engine->trillDataChannel->GetPingTable().empty()) << "the pings ran";
        }
        // The rounds leave the configured records as they found them.
        const Tables t = lab.lab.Request101(scope);
        EISISLinkStateDB& db = *lab.db;
        if (c.mode == EISISServer::kModeSpb) {
            EXPECT_NE(nullptr, db.spbInstance);
            continue;
        }
        std::vector<uint16_t> nicknames;
        if (c.mode == EISISServer::kModeTrill) {
            ASSERT_NE(nullptr, db.l2TopologyRanges);
            for (const RBridgeEntry& e : db.l2TopologyRanges->rbridges) nicknames.push_back(e.nickname);
        } else {
            ASSERT_NE(nullptr, db.perVlanRecords[0]);
            for (const L2NicknameEntry& e : db.perVlanRecords[0]->ownNicknames) nicknames.push_back(e.nickname);
        }
        std::sort(nicknames.begin(), nicknames.end());
        // A grid's nicknames leave with it; a rebuild forgets what was learned.
        const std::vector<uint16_t> expected = c.edit == Edit::kGrid && c.mode == EISISServer::kModeTrill
                                                   ? std::vector<uint16_t>{kOwnNickname, kLearnedNickname}
                                                   : std::vector<uint16_t>{kOwnNickname};
        EXPECT_EQ(expected, nicknames);
        if (c.edit == Edit::kGrid) {
            EXPECT_EQ((std::vector<std::string>{std::to_string(kLearnedNickname)}),
                      t.Column("learnedRbridges", "nickname"))
                << "the learned " << (c.mode == EISISServer::kModeDce ? "switch" : "RBridge") << " is shown";
        }
    }
}
