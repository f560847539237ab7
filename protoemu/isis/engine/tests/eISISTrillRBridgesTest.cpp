// RBridges and nicknames learned from received TRILL LSPs: a new RBridge
// counted once until its fragment 0 is purged, a new copy replacing what
// its LSP announced, a nickname another entry holds refused and traced,
// the tree-root CLV following the table; entries keep the LSP's whole
// sequence number and their reception time.
#include <gtest/gtest.h>

#include "eISISLayer2State.h"
#include "ePort.h"
#include "isisTestSupport.h"
#include "eClock.h"
#include "isisEngineTestSupport.h"

using namespace isisengine_test;

namespace isistrillrbridges {

const std::vector<unsigned char> kOwnId = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
const EIsisRouterId kPeer(0x0A0B0C0D, 0x0E0F);
const EIsisRouterId kOther(0x0A0B0C0D, 0x0E10);

struct RBridgeLab : testing::Test {
    EmProto_Clock::ScopedManualClock clock{100000};
    IsisPort port;
    TestHandler handler;
    RecordingTracer trace;
    EmProto_EStatList stats{false};
    std::unique_ptr<Harness> lsdb;
    boost::shared_ptr<EISISStateMachine> engine;

    RBridgeLab()
    {
        port.Server().SetEmulationMode(EISISServer::kModeTrill);
        handler.SetPort(port.port);
        EmProto_FillStatList(stats, EmProto_EStatTables::kIsisGlobalStats, EmProto_EStatTables::kIsisGlobalStatCount);
        EISISRouter& router = port.AddRouter(kOwnId);
        EISISL2TopologyRanges range(0);
        range.SetNicknamesFromList({EISISNicknameList(0x0100, 200, 300)});
        range.SetTreeCount(3);
        router.AddL2TopologyRange(range);
        lsdb = std::make_unique<Harness>(handler, port, &trace, 1, 1, &stats);
        // Contents are read only from LSPs the store keeps whole.
        lsdb->storeHeadersOnly = false;
        engine.reset(new EISISStateMachine(&port.port, lsdb.get(), EmProto_EComponentId(IsisPort::LsdbPath(1, 1)), 1));
        lsdb->Deliver(EISISLinkStateDB::kEventEngineAdd, new EISISLinkStateDB::EEventDataISISSMAdd(engine));
    }
    ~RBridgeLab() override
    {
        engine->CancelTimers();
        lsdb.reset();
    }
    TRILLState& State() { return *lsdb->l2TopologyRanges; }
    void Receive(std::unique_ptr<EISISLinkStateL1> pdu)
    {
        EIsisLSP lsp(pdu.release());
        lsp.encoded = true;
        lsdb->ReceiveLSP(*engine, lsp, false);
    }
    // A purge of the LSP, above the copy of that number.
    void Purge(const EIsisRouterId& system, uint8_t fragment, uint32_t sequence)
    {
        auto pdu = std::make_unique<EISISLinkStateL1>();
        pdu->SetLspId(EIsisLspId(system, 0, fragment));
        pdu->SetSequenceNumber(sequence);
        pdu->SetRemainingLifetime(0);
        pdu->SetChecksum(0);
        Receive(std::move(pdu));
    }
    // An LSP of `system` whose router capability announces the nicknames
    // (nickname, tree-root priority).
    static std::unique_ptr<EISISLinkStateL1> Announcing(const EIsisRouterId& system, uint8_t fragment,
                                                        uint32_t sequence,
                                                        std::vector<std::pair<uint16_t, uint16_t>> nicknames)
    {
        auto pdu = std::make_unique<EISISLinkStateL1>();
        pdu->SetLspId(EIsisLspId(system, 0, fragment));
        pdu->SetSequenceNumber(sequence);
        pdu->SetRemainingLifetime(1200);
        pdu->SetChecksum(0x1234);
        auto capability = std::make_unique<EISISClvRouterCapability>();
        for (const auto& [nickname, priority] : nicknames) {
            EISISNickNameRecord r;
            r.nickname = nickname;
            r.treeRootPriority = priority;
            r.nicknamePriority = 192;
            capability->nickName.records.push_back(r);
        }
        capability->nickName.present = true;
        pdu->AddClv(ShareClv(std::move(capability)));
        return pdu;
    }
    std::vector<uint16_t> NicknamesOf(const EIsisRouterId& system)
    {
        std::vector<uint16_t> out;
        for (const RBridgeEntry& e : State().rbridges) {
            if (e.systemId == system) out.push_back(e.nickname);
        }
        return out;
    }
    std::string Conflict(const EIsisRouterId& holder, const EIsisRouterId& by, uint16_t nickname)
    {
        return "Conflicting NickName From: Router = " + holder.ToHexString() + " With Router = " + by.ToHexString() +
               " NickName = " + std::to_string(nickname) + "\n";
    }
};

TEST_F(RBridgeLab, ANewCopyReplacesWhatItsLspAnnouncedWithoutConflict)
{
    Receive(Announcing(kPeer, 0, 1, {{0x200, 100}, {0x201, 100}}));
    EXPECT_EQ((std::vector<uint16_t>{0x200, 0x201}), NicknamesOf(kPeer));
    clock->Advance(5000);
    Receive(Announcing(kPeer, 0, 0x12345678, {{0x200, 100}}));
    EXPECT_EQ(std::vector<uint16_t>{0x200}, NicknamesOf(kPeer));
    EXPECT_EQ(0, trace.Count("Conflicting NickName"));
    const RBridgeEntry& entry = *std::find_if(State().rbridges.begin(), State().rbridges.end(),
                                              [](const RBridgeEntry& e) { return e.nickname == 0x200; });
    EXPECT_EQ(0x12345678u, entry.sequenceNumber) << "the whole 32-bit number";
    EXPECT_EQ(static_cast<uint32_t>(EGetTickCount()), entry.receivedTime);
    EXPECT_EQ(EIsisLspId(kPeer, 0, 0), entry.lspId);
    EXPECT_EQ(kPeer, entry.originSystemId);
}

TEST_F(RBridgeLab, NicknamesAlreadyHeldAreRefusedAndTraced)
{
    // The same RBridge in two fragments: the second conflicts with the
    // first; a nickname of the router's own always conflicts.
    Receive(Announcing(kPeer, 0, 1, {{0x300, 100}}));
    Receive(Announcing(kPeer, 1, 1, {{0x300, 100}, {0x301, 100}}));
    EXPECT_EQ(1, trace.Count(Conflict(kPeer, kPeer, 0x300)));
    Receive(Announcing(kOther, 0, 1, {{0x0100, 900}}));
    EXPECT_EQ(1, trace.Count(Conflict(EIsisRouterId(0x11223344, 0x5566), kOther, 0x0100)));
    EXPECT_TRUE(NicknamesOf(kOther).empty());
    EXPECT_EQ((std::vector<uint16_t>{0x300, 0x301}), NicknamesOf(kPeer));
    // The refused higher priority did not take the root from the router.
    EXPECT_NE(nullptr, State().treeRootPlacement);
}

TEST_F(RBridgeLab, EachRBridgeIsCountedOnceUntilItsFragmentZeroGoes)
{
    auto learned = [&] { return stats.GetStat(10); };
    Receive(Announcing(kPeer, 0, 1, {{0x400, 100}}));
    Receive(Announcing(kPeer, 1, 1, {{0x401, 100}}));
    Receive(Announcing(kPeer, 0, 2, {}));
    EXPECT_EQ(1, learned());
    EXPECT_EQ(1, engine->GetStatistic(32));
    EXPECT_EQ(1, lsdb->nicknameCount);
    // Fragment 1 gone: its nickname only.
    Purge(kPeer, 1, 2);
    EXPECT_TRUE(NicknamesOf(kPeer).empty());
    EXPECT_EQ(1, learned());
    // Fragment 0 purged: the RBridge is forgotten and counted again later.
    Purge(kPeer, 0, 3);
    EXPECT_EQ(0, learned());
    EXPECT_EQ(0, lsdb->nicknameCount);
    Receive(Announcing(kPeer, 0, 4, {{0x400, 100}}));
    EXPECT_EQ(1, learned());
    EXPECT_EQ(1, engine->GetStatistic(32));
}

TEST_F(RBridgeLab, TheTreeRootClvFollowsTheLearnedTable)
{
    // Own nickname 0x100 at priority 300 roots tree 1; the learned ones
    // below it fill trees 2 and 3 in descending order.
    Receive(Announcing(kPeer, 0, 1, {{0x500, 100}, {0x501, 250}, {0x502, 50}}));
    ASSERT_NE(nullptr, State().treeRootPlacement);
    EXPECT_EQ("F2 0D 00 00 00 00 00 08 06 00 01 05 01 05 00", IsisTest::EncodeHex(State().treeRootPlacement->Clv()));
    // One above it takes the root: the CLV goes, and comes back with the
    // purge of that RBridge's LSP.
    Receive(Announcing(kOther, 0, 1, {{0x600, 400}}));
    EXPECT_EQ(nullptr, State().treeRootPlacement);
    Purge(kOther, 0, 2);
    ASSERT_NE(nullptr, State().treeRootPlacement);
    EXPECT_EQ("F2 0D 00 00 00 00 00 08 06 00 01 05 01 05 00", IsisTest::EncodeHex(State().treeRootPlacement->Clv()));
}

}  // namespace isistrillrbridges
