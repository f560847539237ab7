#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "eISISLayer2Clv.h"
#include "isisEngineTestSupport.h"

namespace {

using isisengine_test::Harness;
using isisengine_test::Lsp;
using isisengine_test::TestHandler;
using isisengine_test::IsisPort;

const std::vector<unsigned char> kRouterSystemId = {0x11, 0x22, 0x33, 0x44, 0x55, 0xAB};

struct Lsdb : testing::Test {
    EmProto_Clock::ScopedManualClock clock;
    TestHandler handler;
    IsisPort port;
    RecordingTracer trace;
    EmProto_EStatList stats{EmProto_EStatId("EHAL", "ISIS")};

    std::size_t PendingTimers() { return handler.GetEventGenerator().GetTimerEventsGenerator().GetPendingTimerCount(); }
};

TEST_F(Lsdb, ConstructionTakesTheRouterAndNamesItsTraces)
{
    EISISRouter& router = port.AddRouter(kRouterSystemId, "10.1.2.3");
    router.SetLevel2AuthType(2);
    router.SetLevel1AuthType(1);
    router.SetLevel1Password("secret");
    router.SetOverloadBit(true);
    router.SetLspLifetime(70000);
    Harness l1(handler, port, &trace, 1, 1);
    Harness l2(handler, port, &trace, 1, 2);
    EXPECT_EQ(l1.traceName, "LSDB L1 on 11 22 33 44 55 AB :");
    EXPECT_EQ(l2.traceName, "LSDB L2 on 11 22 33 44 55 AB :");
    EXPECT_EQ(l1.ownSystemId, EIsisRouterId(0x11223344, 0x55AB));
    EXPECT_EQ(l1.firstInterfaceId, EmProto_EComponentId(std::vector<uint32_t>{0, 1, 1, 1, 1}));
    EXPECT_TRUE(l1.overloadBit);
    EXPECT_EQ(l1.lspLifetime, 65535);
    // Without a key of its own, HMAC-MD5 of level 2 keys with the first
    // interface's address; level 1 keeps its configured password.
    EXPECT_EQ(l1.l2AuthKey, "10.1.2.3");
    EXPECT_EQ(l1.l1AuthKey, "secret");
    EXPECT_EQ(l1.emulationMode, 0);
    EXPECT_EQ(l1.spbEctAlgorithms[0], 0u);
    EXPECT_EQ(PendingTimers(), 0u) << "no graceful restart, no timer";
}

TEST_F(Lsdb, GracefulRestartArmsTheRestartTimersOfItsMode)
{
    struct Case {
        int32_t mode;
        std::size_t timers;
        bool t3;
    };
    for (const Case c : {Case{1, 3, true}, Case{2, 2, false}, Case{3, 0, false}}) {
        IsisPort p;
        EISISRouter& router = p.AddRouter(kRouterSystemId);
        router.SetGracefulRestart(true);
        router.SetRestartMode(c.mode);
        const std::size_t before = PendingTimers();
        const uint32_t now = static_cast<uint32_t>(EGetTickCount());
        {
            Harness lsdb(handler, p, nullptr);
            EXPECT_EQ(PendingTimers() - before, c.timers) << c.mode;
            EXPECT_EQ(lsdb.t2Timer != nullptr, c.timers != 0) << c.mode;
            EXPECT_EQ(lsdb.expectedLspTimer != nullptr, c.timers != 0) << c.mode;
            EXPECT_EQ(lsdb.restartSync.t3Running, c.t3) << c.mode;
            EXPECT_EQ(lsdb.t3Timer != nullptr, c.t3) << c.mode;
            if (c.t3) {
                EXPECT_EQ(lsdb.restartSync.t3Deadline, now + 65535000u);
            }
            lsdb.CancelAllTimers();
        }
    }
}

TEST_F(Lsdb, SpbModeHoldsTheSixteenEctAlgorithms)
{
    port.Server().SetEmulationMode(EISISServer::kModeSpb);
    port.AddRouter(kRouterSystemId);
    Harness lsdb(handler, port, nullptr);
    EXPECT_EQ(lsdb.emulationMode, 2);
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(lsdb.spbEctAlgorithms[i], 0x0080C201u + i);
    EXPECT_EQ(lsdb.spbEctAlgorithms[15], 0x0080C210u);
}

TEST_F(Lsdb, TheStoreKeepsOneEntryPerIdInIdOrderAndCountsIt)
{
    port.AddRouter(kRouterSystemId);
    {
        Harness lsdb(handler, port, &trace, 1, 2, &stats);
        // The router's own LSPs are in the store from the start.
        const size_t own = lsdb.lspStore.lspList.size();
        std::vector<EIsisLSP> lsps;
        std::mt19937 random(57);
        for (uint32_t i = 0; i < 200; ++i) {
            lsps.push_back(Lsp(random() % 7, static_cast<uint8_t>(random() % 3), static_cast<uint8_t>(random() % 256),
                               i + 1));
        }
        std::set<EIsisLspId> ids;
        for (const EIsisLSP& l : lsps) {
            lsdb.InsertLsp(l, false);
            ids.insert(l.GetLspId());
        }
        ASSERT_EQ(lsdb.lspStore.lspList.size(), ids.size() + own);
        EXPECT_TRUE(std::is_sorted(lsdb.lspStore.lspList.begin(), lsdb.lspStore.lspList.end(),
                                   [](const EIsisLSP& a, const EIsisLSP& b) { return a.GetLspId() < b.GetLspId(); }));
        EXPECT_TRUE(std::adjacent_find(lsdb.lspStore.lspList.begin(), lsdb.lspStore.lspList.end(),
                                       [](const EIsisLSP& a, const EIsisLSP& b) {
                                           return a.GetLspId() == b.GetLspId();
                                       }) == lsdb.lspStore.lspList.end());
        // A second copy of an id replaces the first, and the later one wins.
        for (const EIsisLSP& l : lsps) {
            EXPECT_EQ(lsdb.FindLsp(l.GetLspId(), false)->GetPdu()->GetLspId(), l.GetLspId());
        }
        const int32_t n = static_cast<int32_t>(ids.size() + own);
        EXPECT_EQ(lsdb.lspCount, n);
        EXPECT_EQ(stats.GetStat(EISISLinkStateDB::kStatL2Lsps), n);
        EXPECT_EQ(lsdb.pendingL2LspCount, n) << "no engine attached";
        EXPECT_EQ(lsdb.pendingL1LspCount, 0);

        // The lookups: exact id only; a neighbouring fragment is absent.
        const EIsisLspId probe = *ids.begin();
        EIsisLspId next(probe.GetSystemId(), probe.GetCircuit(), static_cast<uint8_t>(probe.GetFragment() + 1));
        if (ids.count(next) == 0) {
            EXPECT_EQ(lsdb.FindLsp(next, false), lsdb.lspStore.lspList.end());
            EXPECT_EQ(lsdb.GetLspForTransmit(next).GetPdu(), nullptr);
        }
        EXPECT_EQ(lsdb.FindLsp(EIsisLspId(EIsisRouterId(0xFFFFFFFF, 0xFFFF), 0xFF, 0xFF), false),
                  lsdb.lspStore.lspList.end());
        EXPECT_TRUE(lsdb.RemoveLsp(probe, false));
        EXPECT_FALSE(lsdb.RemoveLsp(probe, false));
        EXPECT_EQ(lsdb.lspCount, n - 1);
        EXPECT_EQ(stats.GetStat(EISISLinkStateDB::kStatL2Lsps), n - 1);
    }
    // The destruction withdraws what the database still counted, once.
    EXPECT_EQ(stats.GetStat(EISISLinkStateDB::kStatL2Lsps), 0);
}

TEST_F(Lsdb, CountsGoToTheEnginesOnceOneIsAttached)
{
    port.AddRouter(kRouterSystemId);
    Harness lsdb(handler, port, nullptr, 1, 1, &stats);
    const int32_t own = lsdb.lspCount;
    for (uint32_t i = 1; i <= 3; ++i) lsdb.InsertLsp(Lsp(i, 0, 0), false);
    auto engine = boost::shared_ptr<EISISStateMachine>(
        new EISISStateMachine(&port.port, &lsdb, EmProto_EComponentId(IsisPort::LsdbPath(1, 1)), 1));
    lsdb.Deliver(EISISLinkStateDB::kEventEngineAdd, new EISISLinkStateDB::EEventDataISISSMAdd(engine));
    EXPECT_TRUE(engine->listed);
    EXPECT_TRUE(engine->running);
    EXPECT_EQ(engine->GetStatistic(EISISLinkStateDB::kEngineStatL1Lsps), own + 3) << "the count kept while alone";
    lsdb.InsertLsp(Lsp(9, 0, 0), false);
    EXPECT_EQ(engine->GetStatistic(EISISLinkStateDB::kEngineStatL1Lsps), own + 4);
    EXPECT_EQ(lsdb.pendingL1LspCount, own + 3);
    EXPECT_EQ(stats.GetStat(EISISLinkStateDB::kStatL1Lsps), own + 4);
}

TEST(LsdbCompare, TheHigherSequenceNumberThenThePurgedCopyIsNewer)
{
    EmProto_Clock::ScopedManualClock clock;
    struct Case {
        uint32_t sequenceA;
        uint16_t lifetimeA;
        uint32_t sequenceB;
        uint16_t lifetimeB;
        int result;
    };
    const std::vector<Case> cases = {
        {5, 1200, 7, 1200, EISISLinkStateDB::kSecondNewer}, {5, 0, 7, 1200, EISISLinkStateDB::kSecondNewer},
        {5, 1200, 7, 0, EISISLinkStateDB::kSecondNewer},    {7, 0, 5, 1200, EISISLinkStateDB::kFirstNewer},
        {0xFFFFFFFF, 1, 1, 1, EISISLinkStateDB::kFirstNewer}, {9, 1200, 9, 300, EISISLinkStateDB::kSame},
        {9, 0, 9, 0, EISISLinkStateDB::kSame},              {9, 0, 9, 300, EISISLinkStateDB::kFirstNewer},
        {9, 300, 9, 0, EISISLinkStateDB::kSecondNewer},
    };
    for (const Case& c : cases) {
        const EIsisLSP a = Lsp(1, 0, 0, c.sequenceA, c.lifetimeA);
        const EIsisLSP b = Lsp(1, 0, 0, c.sequenceB, c.lifetimeB);
        EXPECT_EQ(EISISLinkStateDB::CompareLsp(a, b), c.result)
            << c.sequenceA << "/" << c.lifetimeA << " vs " << c.sequenceB << "/" << c.lifetimeB;
    }
    // A copy whose lifetime ran out on the clock counts as purged.
    const EIsisLSP aging = Lsp(1, 0, 0, 9, 2);
    const EIsisLSP live = Lsp(1, 0, 0, 9, 600);
    EXPECT_EQ(EISISLinkStateDB::CompareLsp(aging, live), EISISLinkStateDB::kSame);
    clock->Advance(2000);
    EXPECT_EQ(EISISLinkStateDB::CompareLsp(aging, live), EISISLinkStateDB::kFirstNewer);
}

TEST_F(Lsdb, GroupRecordsCountModulo256BothWays)
{
    port.Server().SetEmulationMode(EISISServer::kModeTrill);
    port.AddRouter(kRouterSystemId);
    Harness lsdb(handler, port, nullptr, 1, 1, &stats);
    auto engine = boost::shared_ptr<EISISStateMachine>(
        new EISISStateMachine(&port.port, &lsdb, EmProto_EComponentId(IsisPort::LsdbPath(1, 1)), 1));
    lsdb.Deliver(EISISLinkStateDB::kEventEngineAdd, new EISISLinkStateDB::EEventDataISISSMAdd(engine));

    EISISLinkStateL1 pdu;
    // 300 MAC group records over two group-address CLVs, 3 IPv4 and 2 IPv6
    // records, 5 MAC reachability entries.
    for (int clvs = 0; clvs < 2; ++clvs) {
        auto groups = std::make_unique<EISISGroupAddressClv>();
        EISISMACGroupSubClv mac;
        mac.records.resize(150);
        groups->macGroups.push_back(mac);
        if (clvs == 0) {
            EISISIPv4GroupSubClv v4;
            v4.records.resize(3);
            groups->ipv4Groups.push_back(v4);
            EISISIPv6GroupSubClv v6;
            v6.records.resize(2);
            groups->ipv6Groups.push_back(v6);
        }
        pdu.AddClv(ShareClv(std::move(groups)));
    }
    auto macs = std::make_unique<EISISMACReachabilityTLV>();
    macs->macs.resize(5);
    pdu.AddClv(ShareClv(std::move(macs)));

    lsdb.UpdateGroupStatistics(pdu, 1);
    EXPECT_EQ(stats.GetStat(11), 44);
    EXPECT_EQ(stats.GetStat(12), 3);
    EXPECT_EQ(stats.GetStat(13), 2);
    EXPECT_EQ(engine->GetStatistic(33), 44);
    EXPECT_EQ(engine->GetStatistic(34), 3);
    EXPECT_EQ(engine->GetStatistic(35), 2);
    EXPECT_EQ(engine->GetStatistic(45), 5) << "MAC reachability counts in TRILL";
    lsdb.UpdateGroupStatistics(pdu, 2);
    for (int s : {11, 12, 13}) EXPECT_EQ(stats.GetStat(s), 0) << s;
    for (int s : {33, 34, 35, 45}) EXPECT_EQ(engine->GetStatistic(s), 0) << s;
}

TEST_F(Lsdb, DestructionWithdrawsWhatWasLearned)
{
    port.Server().SetEmulationMode(EISISServer::kModeTrill);
    port.AddRouter(kRouterSystemId);
    boost::shared_ptr<EISISStateMachine> engine;
    {
        Harness lsdb(handler, port, nullptr, 1, 1, &stats);
        engine.reset(new EISISStateMachine(&port.port, &lsdb, EmProto_EComponentId(IsisPort::LsdbPath(1, 1)), 1));
        lsdb.Deliver(EISISLinkStateDB::kEventEngineAdd, new EISISLinkStateDB::EEventDataISISSMAdd(engine));
        // A learned PDU with 2 MAC group records, counted when it was learned.
        auto* pdu = new EISISLinkStateL1();
        auto groups = std::make_unique<EISISGroupAddressClv>();
        EISISMACGroupSubClv mac;
        mac.records.resize(2);
        groups->macGroups.push_back(mac);
        pdu->AddClv(ShareClv(std::move(groups)));
        ProcessedLspContent learned;
        learned.pdu = EmProto_ECountedRef<EISISBaseLinkState>(pdu);
        lsdb.processedLspContents[EIsisLspId(EIsisRouterId(9, 0), 0, 0)] = learned;
        lsdb.UpdateGroupStatistics(*pdu, 1);
        // Two learned RBridges.
        lsdb.nicknameCount = 2;
        stats.IncrementStat(10, 2);
        engine->AddToStatistic(32, 2);
        // The router's own zeroth LSP (its protocols supported) is counted too.
        const int32_t own = static_cast<int32_t>(lsdb.ownFragments.ownLsps.size());
        EXPECT_EQ(own, 1);
        for (uint32_t i = 1; i <= 3; ++i) lsdb.InsertLsp(Lsp(i, 0, 0), false);
        EXPECT_EQ(stats.GetStat(11), 2);
        EXPECT_EQ(engine->GetStatistic(EISISLinkStateDB::kEngineStatL1Lsps), 3 + own);
    }
    EXPECT_EQ(stats.GetStat(11), 0);
    EXPECT_EQ(engine->GetStatistic(33), 0);
    EXPECT_EQ(stats.GetStat(10), 0);
    EXPECT_EQ(engine->GetStatistic(32), 0);
    EXPECT_EQ(stats.GetStat(EISISLinkStateDB::kStatL1Lsps), 0) << "the 3 counted LSPs, withdrawn once";
    EXPECT_EQ(engine->GetStatistic(EISISLinkStateDB::kEngineStatL1Lsps), 0);
}

}  // namespace
