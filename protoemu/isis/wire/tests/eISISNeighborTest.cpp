// The neighbour record on a test engine: the Init -> Up transition and its
// counters, the restart signalling given to the helper states, the helper
// table, and what the record's end undoes.
#include <gtest/gtest.h>

#include <vector>

#include "eISISNeighbor.h"
#include "isisTestSupport.h"

namespace {

const EIsisRouterId kOwnMac(0x52540000, 0x0001);
const EIsisRouterId kPeerMac(0x52540000, 0x0002);
const EIsisRouterId kPeerId(0x19216800, 0x1002);

// Records every call the record makes, and answers as the test sets it.
class TestEngine : public EISISNeighborEngine {
public:
    int GetCircuitType() const override { return circuitType; }
    int GetLevelBits() const override { return levelBits; }
    EIsisRouterId GetOwnMacAddress() const override { return kOwnMac; }
    int GetEmulationMode() const override { return emulationMode; }
    int GetNeighborKeyMode() const override { return keyMode; }
    bool IsTrillAdjacencyReported(const EIsisRouterId&) const override { return trillReported; }
    bool IsGracefulRestartEnabled() const override { return graceful; }
    bool IsGracefulRestartFlagSet() const override { return restartFlag; }
    void ClearGracefulRestartFlag() override { calls.push_back("ClearGracefulRestartFlag"); }
    bool GetRestartObjectState(uint8_t& s) const override
    {
        s = restartObjectState;
        return true;
    }
    void StopRestartObject() override { calls.push_back("StopRestartObject"); }
    int GetGrMode() const override { return grMode; }
    int GetGrStateNumber() const override { return grState; }
    void SetGrStateNumber(int n) override
    {
        grState = n;
        calls.push_back("SetGrStateNumber " + std::to_string(n));
    }
    void StartEvent(int e) override { calls.push_back("StartEvent " + std::to_string(e)); }
    void HelperEvent(int e, EISISNeighbor& n) override
    {
        calls.push_back("HelperEvent " + std::to_string(e));
        helper = helper->Dispatch(e, this, n);
    }
    void HelperOnRestartRequest(EISISNeighbor&) override { calls.push_back("HelperOnRestartRequest"); }
    void HelperOnSaSet(EISISNeighbor&) override { calls.push_back("HelperOnSaSet"); }
    void HelperOnSaClear(EISISNeighbor&) override { calls.push_back("HelperOnSaClear"); }
    bool SetPointToPointNeighbourId(const EIsisPseudonodeId& id) override
    {
        const bool changed = id != p2pId;
        p2pId = id;
        return changed;
    }
    void AddSessionsUp(int level, int d) override { Call("SessionsUp L", level, d); }
    void SetSessionState(EISISNeighbor&, const char* text) override { calls.push_back(std::string("State ") + text); }
    void AddNodeCount(const char* name, int d) override { calls.push_back(name + std::string(" ") + std::to_string(d)); }
    bool HasStatisticsNode() const override { return statsNode; }
    int64_t AddToStatistic(int code, int d) override
    {
        Call("Statistic ", code, d);
        return 0;
    }
    bool IsBfdEnabled() const override { return bfd; }
    bool GetNeighbourIPv4Address(const EIsisRouterId&, EmProto_EIPAddress& out) const override
    {
        return out.FromString("10.0.0.2");
    }
    bool GetNeighbourIPv6Address(const EIsisRouterId&, EmProto_EIPAddress&) const override { return false; }
    bool RequestBfd(const EmProto_EIPAddress& a, bool reg) override
    {
        calls.push_back("RequestBfd " + a.ToString() + (reg ? " on" : " off"));
        return true;
    }
    bool IsTraceOn(int) const override { return true; }
    void TraceText(int level, const std::string& text) override { traces.push_back(std::to_string(level) + " " + text); }

    void Call(const std::string& what, int a, int d) { calls.push_back(what + std::to_string(a) + " " + std::to_string(d)); }

    int circuitType = 2;
    int levelBits = 1;
    int emulationMode = 0;
    int keyMode = 0;
    bool trillReported = false;
    bool graceful = false;
    bool restartFlag = false;
    uint8_t restartObjectState = 0;
    int grMode = 3;
    int grState = kHelperRunning;
    bool statsNode = true;
    bool bfd = false;
    EIsisPseudonodeId p2pId;
    EISISHelperState* helper = EISISHelperState_Running::Instance();
    std::vector<std::string> calls;
    std::vector<std::string> traces;
};

std::unique_ptr<EISISHelloL1> LanHello(bool listsUs, uint8_t restartFlags = 0, bool restart = false)
{
    auto hello = std::make_unique<EISISHelloL1>();
    hello->SetSourceId(kPeerId);
    auto macs = std::make_unique<EISISClvISVisibleInterfaces>();
    macs->AddMacAddress(kPeerMac);
    if (listsUs) macs->AddMacAddress(kOwnMac);
    hello->AddClv(ShareClv(std::move(macs)));
    if (restart) {
        auto clv = std::make_unique<EISISClvRestart>();
        if (restartFlags & EISISClvRestart::kRR) clv->SetRestartRequest();
        if (restartFlags & EISISClvRestart::kRA) clv->SetRestartAck();
        if (restartFlags & EISISClvRestart::kSA) clv->SetSuppressAdjacency();
        hello->AddClv(ShareClv(std::move(clv)));
    }
    return hello;
}

}  // namespace

TEST(ISISNeighbor, LanAdjacencyComesUpWhenTheHelloListsUs)
{
    TestEngine engine;
    {
        EISISNeighbor n(&engine);
        n.SetNeighbor(kPeerId, kPeerMac, 30, 64);
        EXPECT_EQ(EISISNeighbor::kStateInit, n.GetState());
        EXPECT_EQ(kPeerId, n.GetKey());
        engine.keyMode = EISISNeighborEngine::kKeyBySnpa;
        EXPECT_EQ(kPeerMac, n.GetKey());
        ASSERT_EQ(1u, engine.traces.size());
        EXPECT_EQ("7 Set Neighbor SourceID 19 21 68 00 10 02 , Interface 52 54 00 00 00 02 \n", engine.traces[0]);

        EXPECT_FALSE(n.ProcessHello(*LanHello(false), false));
        EXPECT_FALSE(n.ProcessHello(*LanHello(false), true));
        EXPECT_EQ(EISISNeighbor::kStateInit, n.GetState());
        EXPECT_TRUE(engine.calls.empty());

        EXPECT_TRUE(n.ProcessHello(*LanHello(true), false));
        EXPECT_EQ(EISISNeighbor::kStateUp, n.GetState());
        EXPECT_EQ((std::vector<std::string>{"SessionsUp L1 1", "State Full", "ISIS L1 Init Count -1",
                                            "ISIS L1 Full Count 1", "Statistic 26 1", "Statistic 6 -1",
                                            "Statistic 7 1"}),
                  engine.calls);
        engine.calls.clear();
        EXPECT_FALSE(n.ProcessHello(*LanHello(true), false));
        EXPECT_TRUE(n.ProcessHello(*LanHello(true), true));
        EXPECT_TRUE(engine.calls.empty());
    }
    // An Up neighbour leaves the full counts.
    EXPECT_EQ((std::vector<std::string>{"ISIS L1 Full Count -1", "Statistic 7 -1", "ClearGracefulRestartFlag",
                                        "StopRestartObject"}),
              engine.calls);
    EXPECT_EQ("7 Destroy Neighbor 52 54 00 00 00 02 \n", engine.traces.back());
}

// ISO 10589 8.4.2.5: an up LAN adjacency whose neighbour's hello no longer
// lists our SNPA goes down to Init at once, leaving the counts it entered
// when it came up and telling the engine; a hello that lists us again
// brings it back up.
TEST(ISISNeighbor, LanAdjacencyGoesDownWhenTheHelloNoLongerListsUs)
{
    struct DownEngine : TestEngine {
        void AdjacencyWentDown(EISISNeighbor& n) override { downs.push_back(n.GetSystemId()); }
        std::vector<EIsisRouterId> downs;
    };
    DownEngine engine;
    EISISNeighbor n(&engine);
    n.SetNeighbor(kPeerId, kPeerMac, 30, 64);
    ASSERT_TRUE(n.ProcessHello(*LanHello(true), false));
    engine.calls.clear();

    EXPECT_FALSE(n.ProcessHello(*LanHello(false), false));
    EXPECT_EQ(EISISNeighbor::kStateInit, n.GetState());
    EXPECT_EQ((std::vector<std::string>{"SessionsUp L1 -1", "State Init", "ISIS L1 Init Count 1",
                                        "ISIS L1 Full Count -1", "Statistic 26 -1", "Statistic 6 1",
                                        "Statistic 7 -1"}),
              engine.calls);
    EXPECT_EQ(std::vector<EIsisRouterId>{kPeerId}, engine.downs);

    // Once down, further hellos without us change nothing.
    engine.calls.clear();
    EXPECT_FALSE(n.ProcessHello(*LanHello(false), true));
    EXPECT_TRUE(engine.calls.empty());
    EXPECT_EQ(1u, engine.downs.size());

    EXPECT_TRUE(n.ProcessHello(*LanHello(true), false));
    EXPECT_EQ(EISISNeighbor::kStateUp, n.GetState());
    EXPECT_EQ((std::vector<std::string>{"SessionsUp L1 1", "State Full", "ISIS L1 Init Count -1",
                                        "ISIS L1 Full Count 1", "Statistic 26 1", "Statistic 6 -1",
                                        "Statistic 7 1"}),
              engine.calls);
}

// A record that takes another system while its adjacency is up starts
// again from Init: the counts it entered when it came up are left at once,
// and its end then leaves the Init count, so that nothing stays behind.
TEST(ISISNeighbor, AnUpRecordThatTakesAnotherSystemLeavesItsUpCounts)
{
    struct DownEngine : TestEngine {
        void AdjacencyWentDown(EISISNeighbor& n) override { downs.push_back(n.GetSystemId()); }
        std::vector<EIsisRouterId> downs;
    };
    const EIsisRouterId other(0x19216800, 0x1003);
    DownEngine engine;
    {
        EISISNeighbor n(&engine);
        n.SetNeighbor(kPeerId, kPeerMac, 30, 64);
        ASSERT_TRUE(n.ProcessHello(*LanHello(true), false));
        engine.calls.clear();

        n.SetNeighbor(other, kPeerMac, 30, 64);
        EXPECT_EQ(EISISNeighbor::kStateInit, n.GetState());
        EXPECT_EQ((std::vector<std::string>{"SessionsUp L1 -1", "State Init", "ISIS L1 Init Count 1",
                                            "ISIS L1 Full Count -1", "Statistic 26 -1", "Statistic 6 1",
                                            "Statistic 7 -1"}),
                  engine.calls);
        EXPECT_EQ(std::vector<EIsisRouterId>{other}, engine.downs);
        // Init already: the next system taken changes no count.
        engine.calls.clear();
        n.SetNeighbor(kPeerId, kPeerMac, 30, 64);
        EXPECT_TRUE(engine.calls.empty());
        engine.calls.clear();
    }
    EXPECT_EQ((std::vector<std::string>{"ISIS L1 Init Count -1", "Statistic 6 -1", "ClearGracefulRestartFlag",
                                        "StopRestartObject"}),
              engine.calls);
}

TEST(ISISNeighbor, PointToPointAndLevelTwoCounters)
{
    TestEngine engine;
    engine.circuitType = EISISNeighborEngine::kPointToPoint;
    engine.levelBits = 2;
    engine.statsNode = false;
    EISISNeighbor n(&engine);
    n.SetNeighbor(kPeerId, kPeerMac, 30, 0);
    EISISHelloPP hello;
    hello.SetSourceId(kPeerId);
    EmProto_EBlob bytes = IsisTest::Room(64);
    hello.Encode(bytes, 0);
    auto received = EISISMessage::CreateFromBlob(bytes, 0, kPeerMac, nullptr);
    auto& pp = dynamic_cast<EISISHelloPP&>(*received);
    EXPECT_TRUE(n.ProcessHello(pp, false));
    EXPECT_EQ((std::vector<std::string>{"SessionsUp L2 1", "State Full", "ISIS L2 Init Count -1",
                                        "ISIS L2 Full Count 1", "Statistic 14 -1", "Statistic 15 1"}),
              engine.calls);
    EXPECT_EQ(EIsisPseudonodeId(kPeerId, 0), engine.p2pId);
    // The same sender again: nothing changed, nothing to do.
    EXPECT_FALSE(n.ProcessHello(pp, false));
}

TEST(ISISNeighbor, OwnSnpaByCircuitAndEmulation)
{
    TestEngine engine;
    EISISNeighbor n(&engine);
    // A LAN: the IS Neighbors CLV decides.
    EXPECT_TRUE(n.ListsOwnSnpa(*LanHello(true)));
    EXPECT_FALSE(n.ListsOwnSnpa(*LanHello(false)));
    // Point-to-point: always.
    engine.circuitType = EISISNeighborEngine::kPointToPoint;
    EXPECT_TRUE(n.ListsOwnSnpa(*LanHello(false)));
    // TRILL: the RBridge's adjacency, whatever the CLV says.
    engine.circuitType = 2;
    engine.emulationMode = EISISNeighborEngine::kEmulationTrill;
    EXPECT_FALSE(n.ListsOwnSnpa(*LanHello(true)));
    engine.trillReported = true;
    EXPECT_TRUE(n.ListsOwnSnpa(*LanHello(false)));
}

TEST(ISISNeighbor, RestartFlagsDriveTheHelperStates)
{
    TestEngine engine;
    engine.graceful = true;
    EISISNeighbor n(&engine);
    n.SetNeighbor(kPeerId, kPeerMac, 30, 64);
    n.ProcessHello(*LanHello(true), false);
    engine.calls.clear();

    n.ProcessHello(*LanHello(true, EISISClvRestart::kRR | EISISClvRestart::kSA, true), false);
    EXPECT_EQ(1, n.restartClvSeen);
    EXPECT_EQ(1, n.restartRequestSeen);
    EXPECT_EQ((std::vector<std::string>{"HelperEvent 0", "HelperOnRestartRequest", "HelperEvent 2", "HelperOnSaSet",
                                        "SetGrStateNumber 5"}),
              engine.calls);
    EXPECT_EQ(EISISHelperState_AdjSuppressed::Instance(), engine.helper);

    engine.calls.clear();
    n.neighborRestarting = 1;
    n.ProcessHello(*LanHello(true, 0, true), false);
    EXPECT_EQ(1, n.restartFinished);
    EXPECT_EQ((std::vector<std::string>{"HelperEvent 1", "HelperEvent 3", "HelperOnSaClear", "SetGrStateNumber 4"}),
              engine.calls);
    EXPECT_EQ(EISISHelperState_Running::Instance(), engine.helper);

    // Outside the helper states the flags give no events.
    engine.calls.clear();
    engine.grState = 1;
    n.ProcessHello(*LanHello(true, EISISClvRestart::kRR, true), false);
    EXPECT_TRUE(engine.calls.empty());
}

TEST(ISISNeighbor, StartingRouterLearnsOfTheFirstAdjacency)
{
    TestEngine engine;
    engine.graceful = true;
    engine.grMode = 2;
    engine.grState = 1;
    engine.restartFlag = true;
    engine.restartObjectState = 1;
    {
        EISISNeighbor n(&engine);
        n.ProcessHello(*LanHello(true), false);
        // Counted by the restart: no counters moved here.
        EXPECT_EQ((std::vector<std::string>{"StartEvent 4"}), engine.calls);
        engine.calls.clear();
    }
    // The restart object says Init: the neighbour leaves the init counts.
    EXPECT_EQ("ISIS L1 Init Count -1", engine.calls.front());
}

TEST(ISISNeighbor, HelperTable)
{
    struct {
        EISISHelperState* from;
        int event;
        EISISHelperState* to;
        int grState;
    } table[] = {
        {EISISHelperState_Running::Instance(), 0, EISISHelperState_Running::Instance(), -1},
        {EISISHelperState_Running::Instance(), 1, EISISHelperState_Running::Instance(), -1},
        {EISISHelperState_Running::Instance(), 2, EISISHelperState_AdjSuppressed::Instance(), 5},
        {EISISHelperState_Running::Instance(), 3, EISISHelperState_Running::Instance(), -1},
        {EISISHelperState_AdjSuppressed::Instance(), 0, EISISHelperState_AdjSuppressed::Instance(), -1},
        {EISISHelperState_AdjSuppressed::Instance(), 1, EISISHelperState_AdjSuppressed::Instance(), -1},
        {EISISHelperState_AdjSuppressed::Instance(), 2, EISISHelperState_AdjSuppressed::Instance(), -1},
        {EISISHelperState_AdjSuppressed::Instance(), 3, EISISHelperState_Running::Instance(), 4},
    };
    for (const auto& row : table) {
        TestEngine engine;
        engine.grState = -1;
        EISISNeighbor n(&engine);
        EXPECT_EQ(row.to, row.from->Dispatch(row.event, &engine, n)) << row.event;
        EXPECT_EQ(row.grState, engine.grState) << row.event;
        EXPECT_EQ(row.from, row.from->Dispatch(row.event, nullptr, n)) << row.event;
    }
}

TEST(ISISNeighbor, EndStopsBfdForRegisteredFamilies)
{
    TestEngine engine;
    engine.bfd = true;
    {
        EISISNeighbor n(&engine);
        n.SetNeighbor(kPeerId, kPeerMac, 30, 64);
        n.bfdRegisteredIPv4 = 1;
        n.bfdRegisteredIPv6 = 1;
    }
    EXPECT_EQ("RequestBfd 10.0.0.2 off", engine.calls.back());
    EXPECT_EQ((std::vector<std::string>{"7 Requesting NSM to Stop BFD-Service\n", "2 Neighbor IP(v6) Not found.\n",
                                        "7 Destroy Neighbor 52 54 00 00 00 02 \n"}),
              std::vector<std::string>(engine.traces.end() - 3, engine.traces.end()));
}
