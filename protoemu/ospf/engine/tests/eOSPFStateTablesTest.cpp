// The neighbour and interface state machines as tables, walked against the
// tables of RFC 2328 sections 10.3 and 9.3 as the RFC writes them, and the
// engine driven through the events that used to bypass the table.
#include <gtest/gtest.h>

#include <functional>

#include "ospfEngineTestSupport.h"
#include "recordingTracer.h"
#include "testsupport/sourceScan.h"

using namespace ospfengine_test;
using NSM = EOSPFNeighborStateMachine;
using ISM = EOSPFInterfaceStateMachine;
using DD = EOSPFDatabaseDescription;
using EStateTable::Facts;

namespace {

// A row of an RFC table: the states it names, its event and the new state
// it gives under the facts of the moment ("No state change" is the state
// itself).
struct RfcRow {
    std::vector<int32_t> states;
    uint16_t event;
    std::function<int32_t(int32_t state, Facts facts)> next;
};

std::vector<int32_t> From(int32_t first, int32_t last)
{
    std::vector<int32_t> out;
    for (int32_t s = first; s <= last; ++s) out.push_back(s);
    return out;
}

std::function<int32_t(int32_t, Facts)> To(int32_t state)
{
    return [state](int32_t, Facts) { return state; };
}

const std::function<int32_t(int32_t, Facts)> kNoStateChange = [](int32_t state, Facts) { return state; };

// RFC 2328 10.3, with the three places where this engine departs from it
// marked: a Start is believed only for an NBMA neighbour (the RFC says only
// such neighbours generate it), a helper keeps a silent restarting neighbour
// (RFC 3623), and a Full neighbour resynchronises out of band (RFC 4811).
std::vector<RfcRow> Rfc2328Section10_3()
{
    const Facts adjacent = NSM::kAdjacent;
    return {
        {{NSM::kDown}, NSM::kStart,
         [](int32_t state, Facts f) { return (f & NSM::kNbma) != 0 ? int32_t(NSM::kAttempt) : -state - 1; }},
        {{NSM::kAttempt}, NSM::kHelloReceived, To(NSM::kInit)},
        {{NSM::kDown}, NSM::kHelloReceived, To(NSM::kInit)},
        {From(NSM::kInit, NSM::kFull), NSM::kHelloReceived, kNoStateChange},
        {{NSM::kInit}, NSM::k2WayReceived,
         [=](int32_t, Facts f) { return (f & adjacent) != 0 ? int32_t(NSM::kExStart) : int32_t(NSM::kTwoWay); }},
        {{NSM::kExStart}, NSM::kNegotiationDone, To(NSM::kExchange)},
        {{NSM::kExchange}, NSM::kExchangeDone,
         [](int32_t, Facts f) {
             return (f & NSM::kRequestsPending) == 0 ? int32_t(NSM::kFull) : int32_t(NSM::kLoading);
         }},
        // LoadingDone is the request list becoming empty (RFC 2328 10.2).
        {{NSM::kLoading}, NSM::kLoadingDone,
         [](int32_t state, Facts f) { return (f & NSM::kRequestsPending) == 0 ? int32_t(NSM::kFull) : -state - 1; }},
        {{NSM::kTwoWay}, NSM::kAdjacencyOK,
         [=](int32_t, Facts f) { return (f & adjacent) != 0 ? int32_t(NSM::kExStart) : int32_t(NSM::kTwoWay); }},
        {From(NSM::kExStart, NSM::kFull), NSM::kAdjacencyOK,
         [=](int32_t state, Facts f) { return (f & adjacent) != 0 ? state : int32_t(NSM::kTwoWay); }},
        {From(NSM::kExchange, NSM::kFull), NSM::kSeqNumberMismatch, To(NSM::kExStart)},
        {From(NSM::kExchange, NSM::kFull), NSM::kBadLSRequest, To(NSM::kExStart)},
        {From(NSM::kDown, NSM::kFull), NSM::kKillNeighbor, To(NSM::kDown)},
        {From(NSM::kDown, NSM::kFull), NSM::kLinkDown, To(NSM::kDown)},
        {From(NSM::kDown, NSM::kFull), NSM::kInactivityTimer,
         [](int32_t state, Facts f) { return (f & NSM::kHelping) != 0 ? state : int32_t(NSM::kDown); }},
        {From(NSM::kTwoWay, NSM::kFull), NSM::k1WayReceived, To(NSM::kInit)},
        {From(NSM::kTwoWay, NSM::kFull), NSM::k2WayReceived, kNoStateChange},
        {{NSM::kInit}, NSM::k1WayReceived, kNoStateChange},
        {{NSM::kFull}, NSM::kOOBResync, To(NSM::kExStart)},
    };
}

// RFC 2328 9.3. InterfaceUp leads to Waiting on every broadcast network:
// a router that is not eligible becomes DR Other by the election instead
// of at once.
std::vector<RfcRow> Rfc2328Section9_3()
{
    const auto elected = [](int32_t, Facts f) {
        return (f & ISM::kElectedDR) != 0       ? int32_t(ISM::kDR)
               : (f & ISM::kElectedBackup) != 0 ? int32_t(ISM::kBackup)
                                                : int32_t(ISM::kDROther);
    };
    const std::vector<int32_t> any = From(ISM::kDown, ISM::kLoopback);
    return {
        {{ISM::kDown}, ISM::kIE1_InterfaceUp,
         [](int32_t, Facts f) { return (f & ISM::kBroadcast) != 0 ? int32_t(ISM::kWaiting) : int32_t(ISM::kPointPoint); }},
        {{ISM::kWaiting}, ISM::kIE6_WaitTimerExpired, elected},
        {{ISM::kWaiting}, ISM::kIE5_HelloWithDR, elected},
        {{ISM::kDROther, ISM::kBackup, ISM::kDR}, ISM::kIE10_ValidNeighborChange, elected},
        {any, ISM::kIE3_InterfaceLoopback, To(ISM::kLoopback)},
        {{ISM::kLoopback}, ISM::kIE4_InterfaceLoopbackDown, To(ISM::kDown)},
        {any, ISM::kIE2_InterfaceDown, To(ISM::kDown)},
    };
}

// Every (state, event, facts) against the RFC rows: the table gives the
// RFC's new state, and nothing where the RFC has no row. A negative
// expectation is "unexpected".
template <typename Machine>
void WalkAgainst(const std::vector<RfcRow>& rfc, int32_t states, uint16_t firstEvent, uint16_t endEvent,
                 Facts allFacts, std::size_t& rowsFound)
{
    for (int32_t state = 0; state < states; ++state) {
        for (uint16_t event = firstEvent; event < endEvent; ++event) {
            const RfcRow* rfcRow = nullptr;
            for (const RfcRow& r : rfc) {
                if (r.event == event && std::find(r.states.begin(), r.states.end(), state) != r.states.end()) {
                    rfcRow = &r;
                }
            }
            for (Facts facts = 0; facts <= allFacts; ++facts) {
                const auto* row = Machine::Table().Find(state, event, facts);
                const int32_t expected = rfcRow != nullptr ? rfcRow->next(state, facts) : -1;
                const std::string where = std::string(Machine::StateName(state)) + " x " +
                                          (Machine::EventName(event) ? Machine::EventName(event) : "?") +
                                          " facts " + std::to_string(facts);
                if (expected < 0) {
                    EXPECT_EQ(row, nullptr) << where;
                    continue;
                }
                ASSERT_NE(row, nullptr) << where;
                ++rowsFound;
                const int32_t next = row->next == EStateTable::kUnchanged ? state : row->next;
                EXPECT_EQ(next, expected) << where << ": " << Machine::StateName(next) << " instead of "
                                          << Machine::StateName(expected);
            }
        }
    }
}

struct Traced {
    testsupport::RecordingTracer* lines = new testsupport::RecordingTracer();
    EmProto_ETrace trace{"OSPF", lines};
    TestHandler handler;
    std::unique_ptr<Harness> h;

    explicit Traced(InterfaceSettings s = InterfaceSettings())
    {
        trace.SetLevel(7, false);
        h = std::make_unique<Harness>(handler, handler.AddRouter(s), &trace);
        h->StartEngine();
    }
    ~Traced()
    {
        h.reset();
        delete lines;
    }
    bool Has(const std::string& text) const { return lines->lines.find(text) != std::string::npos; }
    std::shared_ptr<NSM> Neighbor(const char* address) { return h->GetNeighborList().FindByAddress(Ip(address)); }
};

}  // namespace

TEST(OSPFStateTables, NeighborTableIsRfc2328Section10_3)
{
    std::size_t found = 0;
    WalkAgainst<NSM>(Rfc2328Section10_3(), NSM::kStateCount, NSM::kHelloReceived, NSM::kEventEnd,
                     NSM::kAdjacent | NSM::kRequestsPending | NSM::kHelping | NSM::kNbma, found);
    EXPECT_GT(found, 0u);
    // Every event of RFC 2328 10.2 has a row somewhere.
    for (uint16_t event = NSM::kHelloReceived; event < NSM::kEventEnd; ++event) {
        bool some = false;
        for (int32_t s = 0; s < NSM::kStateCount; ++s) {
            some = some || NSM::Table().Find(s, event, NSM::kNbma) != nullptr;
        }
        EXPECT_TRUE(some) << NSM::EventName(event);
    }
}

TEST(OSPFStateTables, InterfaceTableIsRfc2328Section9_3)
{
    std::size_t found = 0;
    WalkAgainst<ISM>(Rfc2328Section9_3(), ISM::kStateCount, ISM::kIE1_InterfaceUp, ISM::kIE10_ValidNeighborChange + 1,
                     ISM::kBroadcast | ISM::kElectedDR | ISM::kElectedBackup, found);
    EXPECT_GT(found, 0u);
    // The election's own results are no events of the RFC's and of the table.
    for (uint16_t retired = 0x2006; retired <= 0x2008; ++retired) {
        EXPECT_EQ(ISM::EventName(retired), nullptr);
    }
}

// Only the appliers set a state: the neighbour's and the interface's state
// is the table library's, which nothing but the table's Apply writes (a
// write elsewhere does not compile), and each machine applies its table in
// its Apply alone.
TEST(OSPFStateTables, OnlyTheAppliersSetTheState)
{
    static_assert(EStateTable::WrittenByApplyAlone<NSM::StateCell>);
    static_assert(EStateTable::WrittenByApplyAlone<ISM::StateCell>);
    for (const char* header : {"protoemu/ospf/engine/include/eOSPFNeighborStateMachine.h",
                               "protoemu/ospf/engine/include/eOSPFInterfaceStateMachine.h"}) {
        const std::string text = testsupport::SourceText(header);
        EXPECT_NE(text.find("    StateCell m_state;"), std::string::npos) << header;
    }
    const char* const files[] = {"protoemu/ospf/engine/eOSPFNeighborStateMachine.cpp",
                                 "protoemu/ospf/engine/eOSPFDatabaseExchange.cpp",
                                 "protoemu/ospf/engine/eOSPFGracefulRestart.cpp",
                                 "protoemu/ospf/engine/eOSPFNeighborStateMachineList.cpp",
                                 "protoemu/ospf/engine/eOSPFInterfaceStateMachine.cpp",
                                 "protoemu/ospf/engine/eOSPFInterfaceFlooding.cpp",
                                 "protoemu/ospf/engine/eOSPFStateMachine.cpp"};
    std::map<std::string, int> applies;
    for (const char* file : files) {
        const std::string text = testsupport::SourceText(file);
        ASSERT_FALSE(text.empty()) << file;
        for (const std::string& f : testsupport::FunctionsUsing(text, ".Apply(m_state")) ++applies[f];
        // A copy of a whole neighbour carries its state along.
        for (const std::string& f : testsupport::FunctionsUsing(text, "m_state = ")) {
            EXPECT_EQ(f, "EOSPFNeighborStateMachine::CopyFrom") << file;
        }
    }
    const std::map<std::string, int> expected = {
        {"EOSPFNeighborStateMachine::Apply", 1},
        {"EOSPFInterfaceStateMachine::Apply", 1},
    };
    EXPECT_EQ(applies, expected);
}

TEST(OSPFStateTables, NeighborStateChangesAreTracedInOnePlace)
{
    InterfaceSettings s;
    s.networkType = ELSInterface::kNetworkPointToPoint;
    Traced e(s);
    e.h->Receive(NeighborHello("2.2.2.2", 1, {"1.1.1.1"}), "10.0.0.2");
    auto n = e.Neighbor("10.0.0.2");
    ASSERT_EQ(n->GetState(), NSM::kExStart);
    EXPECT_TRUE(e.Has("interface 10.0.0.1, neighbor 2.2.2.2: Down -> Init on HelloReceived\n"));
    EXPECT_TRUE(e.Has("interface 10.0.0.1, neighbor 2.2.2.2: Init -> ExStart on 2-WayReceived\n"));
    // Outside the table: logged, nothing changes.
    e.h->PostSelfEvent(NSM::kLoadingDone, static_cast<uint32_t>(n->GetIndex()));
    e.h->PostSelfEvent(0x30FF, static_cast<uint32_t>(n->GetIndex()));
    e.h->Pump();
    EXPECT_EQ(n->GetState(), NSM::kExStart);
    EXPECT_TRUE(e.Has("neighbor 2.2.2.2: unexpected event LoadingDone in state ExStart\n"));
    EXPECT_TRUE(e.Has("neighbor 2.2.2.2: unexpected event 0x30ff in state ExStart\n"));
    // The master's negotiation (RFC 2328 10.6) is a NegotiationDone too.
    e.h->ReceiveWire(*Dbd("2.2.2.2", 700, kIMMS), "10.0.0.2");
    EXPECT_EQ(n->GetState(), NSM::kExchange);
    EXPECT_TRUE(e.Has("neighbor 2.2.2.2: ExStart -> Exchange on NegotiationDone\n"));
}

TEST(OSPFStateTables, InterfaceStateChangesAreTracedInOnePlace)
{
    Traced e;
    EXPECT_TRUE(e.Has("interface 10.0.0.1: Down -> Waiting on InterfaceUp\n"));
    e.h->Advance(40 * 1000);
    EXPECT_TRUE(e.Has("interface 10.0.0.1: Waiting -> DR on WaitTimer\n"));
    e.h->PostSelfEvent(ISM::kIE2_InterfaceDown, 0);
    e.h->PostSelfEvent(0x2007, 0);
    e.h->Pump();
    EXPECT_EQ(e.h->GetInterfaceStateMachine()->GetState(), ISM::kDR);
    EXPECT_TRUE(e.Has("interface 10.0.0.1: unexpected event InterfaceDown in state DR"));
    EXPECT_TRUE(e.Has("interface 10.0.0.1: unexpected event 0x2007 in state DR\n"));
    // The engine's stop is the interface's InterfaceDown.
    EStateMachineEvent stop(EStateMachineEvent::kStop, e.h.get(), e.h.get(), 0, nullptr, 0);
    e.h->ProcessEvent(stop);
    EXPECT_EQ(e.h->GetInterfaceStateMachine()->GetState(), ISM::kDown);
    EXPECT_TRUE(e.Has("interface 10.0.0.1: DR -> Down on InterfaceDown\n"));
}

// RFC 2328 13.3 step 1b takes a requested LSA off a Loading neighbour's
// request list when another neighbour floods it; when that empties the list
// the neighbour's Loading is done (RFC 2328 10.2, LoadingDone), although
// the LSA never came from it.
TEST(OSPFStateTables, LoadingEndsWhenFloodingAnswersTheLastRequest)
{
    InterfaceSettings s;
    s.discardLearned = false;
    Traced e(s);
    // Two neighbours that will never be DR: this router is, so it forms an
    // adjacency with both, as slave of both.
    e.h->Receive(NeighborHello("2.2.2.2", 0, {"1.1.1.1"}), "10.0.0.2");
    e.h->Receive(NeighborHello("3.3.3.3", 0, {"1.1.1.1"}), "10.0.0.3");
    e.h->Advance(40 * 1000);
    ASSERT_EQ(e.h->GetInterfaceStateMachine()->GetState(), ISM::kDR);
    auto a = e.Neighbor("10.0.0.2");
    auto b = e.Neighbor("10.0.0.3");
    ASSERT_EQ(a->GetState(), NSM::kExStart);
    ASSERT_EQ(b->GetState(), NSM::kExStart);
    const EOSPFLSARouter x = RouterLsa("9.9.9.9", 0x80000005);
    // 2.2.2.2 has nothing this router lacks: Full.
    e.h->ReceiveWire(*Dbd("2.2.2.2", 100, kIMMS), "10.0.0.2");
    e.h->ReceiveWire(*Dbd("2.2.2.2", 101, DD::kFlagMS), "10.0.0.2");
    ASSERT_EQ(a->GetState(), NSM::kFull);
    // 3.3.3.3 describes X: it is requested and 3.3.3.3 is Loading.
    e.h->ReceiveWire(*Dbd("3.3.3.3", 200, kIMMS), "10.0.0.3");
    e.h->ReceiveWire(*Dbd("3.3.3.3", 201, DD::kFlagMS, {HeaderOf(x)}), "10.0.0.3");
    ASSERT_EQ(b->GetState(), NSM::kLoading);
    ASSERT_EQ(b->GetOutstandingRequests().size(), 1u);
    // 2.2.2.2 floods X before 3.3.3.3 answers.
    e.h->ReceiveWire(*Lsu("2.2.2.2", {&x}), "10.0.0.2");
    EXPECT_TRUE(b->GetOutstandingRequests().empty());
    EXPECT_EQ(b->GetState(), NSM::kFull);
    EXPECT_TRUE(e.Has("neighbor 3.3.3.3: Loading -> Full on LoadingDone\n"));
}

// The neighbour's own answer to the last request ends Loading the same way.
TEST(OSPFStateTables, LoadingEndsOnTheLastRequestedLsa)
{
    InterfaceSettings s;
    s.networkType = ELSInterface::kNetworkPointToPoint;
    s.discardLearned = false;
    Traced e(s);
    e.h->Receive(NeighborHello("2.2.2.2", 1, {"1.1.1.1"}), "10.0.0.2");
    auto n = e.Neighbor("10.0.0.2");
    const EOSPFLSARouter theirs = RouterLsa("2.2.2.2", 0x80000005);
    e.h->ReceiveWire(*Dbd("2.2.2.2", 5000, kIMMS), "10.0.0.2");
    e.h->ReceiveWire(*Dbd("2.2.2.2", 5001, DD::kFlagMS, {HeaderOf(theirs)}), "10.0.0.2");
    ASSERT_EQ(n->GetState(), NSM::kLoading);
    e.h->ReceiveWire(*Lsu("2.2.2.2", {&theirs}), "10.0.0.2");
    EXPECT_EQ(n->GetState(), NSM::kFull);
    EXPECT_TRUE(e.Has("neighbor 2.2.2.2: Loading -> Full on LoadingDone\n"));
}
