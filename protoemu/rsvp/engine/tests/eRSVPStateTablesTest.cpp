// The RSVP-TE state machines as tables, walked against what their RFCs
// say a state does on an event: the neighbour's liveness (RFC 3209 5.3,
// RFC 3473 9.5), the restarts the emulated router plays (RFC 3473 9), and
// an ingress sender's Path state (RFC 2205 3.1, RFC 2961 4, RFC 3209 4.6.4);
// and only the tables' appliers set those states.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "eRSVPIngressSenderTable.h"
#include "eRSVPLSPClient.h"
#include "eRSVPNeighbor.h"
#include "eRSVPSenderState.h"
#include "rsvpEngineHarness.h"
#include "testsupport/sourceScan.h"

namespace {

using N = ERSVP::Neighbor;
using EStateTable::Facts;

constexpr int kUnexpected = -1;

// One cell of an RFC's state x event table: the next state under the facts,
// or kUnexpected.
using Rule = std::function<int(int state, Facts facts)>;

Rule To(int next)
{
    return [next](int, Facts) { return next; };
}

const Rule kStays = [](int state, Facts) { return state; };

struct RfcRow {
    std::vector<int> states;
    int event;
    Rule next;
};

// Every (state, event, facts) against the RFC rows: the table gives the
// RFC's next state, and no row where the RFC has none.
void WalkAgainst(const std::vector<RfcRow>& rfc, int states, int events, Facts allFacts,
                 const std::function<const EStateTable::Row*(int, int, Facts)>& lookUp,
                 const std::function<std::string(int)>& stateName)
{
    int cells = 0;
    for (int state = 0; state < states; ++state) {
        for (int event = 0; event < events; ++event) {
            const RfcRow* rule = nullptr;
            for (const RfcRow& r : rfc) {
                if (r.event == event && std::find(r.states.begin(), r.states.end(), state) != r.states.end()) {
                    rule = &r;
                }
            }
            for (Facts facts = 0; facts <= allFacts; ++facts) {
                const EStateTable::Row* row = lookUp(state, event, facts);
                const int expected = rule != nullptr ? rule->next(state, facts) : kUnexpected;
                const std::string where =
                    stateName(state) + " x event " + std::to_string(event) + " facts " + std::to_string(facts);
                if (expected == kUnexpected) {
                    EXPECT_EQ(row, nullptr) << where;
                    continue;
                }
                ASSERT_NE(row, nullptr) << where;
                ++cells;
                const int next = row->next == EStateTable::kUnchanged ? state : row->next;
                EXPECT_EQ(next, expected) << where << ": " << stateName(next) << " instead of " << stateName(expected);
            }
        }
    }
    EXPECT_GT(cells, 0);
}

const std::vector<int> kAnyNeighborState = {N::kUnknown, N::kDown, N::kUp, N::kRestarting, N::kRecovering};

// RFC 3209 5.3: hellos heard make the neighbour reachable, their loss
// makes it down and its state goes, a changed source instance is a
// restart. RFC 3473 9.5: a helper keeps the state of a silent neighbour
// that advertised a restart time for that long (Restarting), and for the
// recovery time once it is back with a new instance (Recovering).
std::vector<RfcRow> NeighborLiveness()
{
    return {
        {{N::kUnknown, N::kDown, N::kRestarting}, N::kLiveHelloReceived, To(N::kUp)},
        {{N::kUp, N::kRecovering}, N::kLiveHelloReceived, kStays},
        {kAnyNeighborState, N::kLiveRecoveryExpired, To(N::kUp)},
        {kAnyNeighborState, N::kLiveLostHelperOff, To(N::kDown)},
        {kAnyNeighborState, N::kLiveLostRestarting, To(N::kRestarting)},
        // A neighbour that advertised a recovery time but no restart time is
        // taken to recover at once.
        {kAnyNeighborState, N::kLiveLostRecovering, To(N::kRecovering)},
        {kAnyNeighborState, N::kLiveLostNoTimes, To(N::kDown)},
        // RFC 3473 9.5.2: no hello within the restart time, the neighbour
        // has failed.
        {{N::kRestarting}, N::kLiveRestartExpired, To(N::kDown)},
        {kAnyNeighborState, N::kLiveNewInstanceHelperOff, kStays},
        {kAnyNeighborState, N::kLiveNewInstanceRecovering, To(N::kRecovering)},
        {kAnyNeighborState, N::kLiveNewInstanceNoRecovery, kStays},
        {kAnyNeighborState, N::kLiveSameInstance, kStays},
        {kAnyNeighborState, N::kLiveHalted, To(N::kUnknown)},
    };
}

// RFC 3473 9: the restarting node is silent for its restart time, then
// recovers with a new instance for its recovery time; a cycle without a
// restart time recovers at once. An on-the-fly restart during the silent
// period is dropped.
std::vector<RfcRow> OwnRestart()
{
    const Rule cycle = [](int, Facts f) {
        return (f & N::kOwnRestartTimeToPlay) != 0 ? int(N::kOwnRestarting) : int(N::kOwnRecovering);
    };
    return {
        {{N::kOwnNone}, N::kOwnProcessStart, To(N::kOwnUp)},
        {{N::kOwnUp, N::kOwnRecovering}, N::kOwnCycleDue, cycle},
        {{N::kOwnRestarting}, N::kOwnRestartExpired, To(N::kOwnRecovering)},
        {{N::kOwnRecovering}, N::kOwnRecoveryExpired, kStays},
        {{N::kOwnNone, N::kOwnUp, N::kOwnRecovering}, N::kOwnOnTheFly, cycle},
        {{N::kOwnRestarting}, N::kOwnOnTheFly, kStays},
        {{N::kOwnNone, N::kOwnUp, N::kOwnRestarting, N::kOwnRecovering}, N::kOwnHalted, To(N::kOwnNone)},
    };
}

// RFC 2205 3.1: a sender's Path is refreshed while it stands and a Resv
// brings its reservation up, a PathTear ends it; RFC 2961 4: a NACKed
// Message-ID is answered with the full Path again; RFC 3209 4.6.4: a
// make-before-break replacement starts with its own Path.
std::vector<RfcRow> SenderPathState()
{
    using namespace ERSVP;
    const std::vector<int> standing = {kSenderPathSent, kSenderUp};
    return {
        {{kSenderIdle}, kSenderEventStart, To(kSenderPathSent)},
        {{kSenderIdle}, kSenderEventReplace, To(kSenderPathSent)},
        {standing, kSenderEventRefreshDue, kStays},
        {standing, kSenderEventNack, kStays},
        {standing, kSenderEventReEvaluate, kStays},
        {standing, kSenderEventResvAccepted, To(kSenderUp)},
        {{kSenderUp}, kSenderEventResvLost, To(kSenderPathSent)},
        {{kSenderIdle, kSenderPathSent, kSenderUp}, kSenderEventTear, To(kSenderIdle)},
    };
}

}  // namespace

TEST(RSVPStateTables, NeighborLivenessIsRfc3209And3473)
{
    WalkAgainst(
        NeighborLiveness(), 5, N::kLiveEventCount, 0,
        [](int s, int e, Facts) { return N::LookUpLiveness(uint8_t(s), N::LivenessEvent(e)); },
        [](int s) { return N::StateName(uint8_t(s)); });
}

TEST(RSVPStateTables, OwnRestartIsRfc3473)
{
    WalkAgainst(
        OwnRestart(), 4, N::kOwnEventCount, N::kOwnRestartTimeToPlay,
        [](int s, int e, Facts f) { return N::LookUpOwn(uint8_t(s), N::OwnEvent(e), f); },
        [](int s) { return std::to_string(s); });
}

TEST(RSVPStateTables, SenderPathStateIsRfc2205And3209)
{
    WalkAgainst(
        SenderPathState(), ERSVP::kSenderStateCount, ERSVP::kSenderEventCount, 0,
        [](int s, int e, Facts f) { return ERSVP::SenderTable().Find(s, ERSVP::SenderEvent(e), f); },
        [](int s) { return ERSVP::SenderStateName(uint32_t(s)); });
    EXPECT_STREQ(ERSVP::SenderEventName(ERSVP::kSenderEventReplace), "Replace");
    EXPECT_STREQ(ERSVP::SenderStateName(7), "Invalid");
}

namespace {

// How often each table's Apply stands in each function of the files.
std::map<std::string, int> Appliers(const std::vector<const char*>& files, const std::vector<const char*>& tables)
{
    std::map<std::string, int> applies;
    for (const char* file : files) {
        const std::string text = testsupport::SourceText(file);
        EXPECT_FALSE(text.empty()) << file;
        for (const char* table : tables) {
            for (const std::string& f : testsupport::FunctionsUsing(text, table)) ++applies[table + (" in " + f)];
        }
    }
    return applies;
}

}  // namespace

// Only the appliers set the neighbour's states: liveness and own restart
// are the table library's states, which nothing but the table's Apply
// writes (a write elsewhere does not compile), each table applied in one
// function; a restart cycle's Restarting or Recovering is the row's.
TEST(RSVPStateTables, NeighborOnlyTheAppliersSetTheState)
{
    static_assert(EStateTable::WrittenByApplyAlone<N::StateCell>);
    static_assert(EStateTable::WrittenByApplyAlone<N::OwnStateCell>);
    const std::string header = testsupport::SourceText("protoemu/rsvp/engine/include/eRSVPNeighbor.h");
    EXPECT_NE(header.find("    StateCell m_state;"), std::string::npos);
    EXPECT_NE(header.find("    OwnStateCell m_ownState;"), std::string::npos);
    EXPECT_EQ(Appliers({"protoemu/rsvp/engine/eRSVPNeighbor.cpp", "protoemu/rsvp/engine/eRSVPNeighborRefresh.cpp",
                        "protoemu/rsvp/engine/eRSVPNeighborRestart.cpp"},
                       {"kLiveness.Apply(", "kOwn.Apply("}),
              (std::map<std::string, int>{{"kLiveness.Apply( in Neighbor::ApplyLiveness", 1},
                                          {"kOwn.Apply( in Neighbor::ApplyOwn", 1}}));
}

// Only the applier sets a sender's state: it is the table library's, and
// the sender table's Apply is the one place its table is applied, through
// which the loss of the neighbour, an expired reservation, a PathTear, a
// removed leaf range and a make-before-break replacement now go too.
TEST(RSVPStateTables, SenderOnlyTheAppliersSetTheState)
{
    static_assert(EStateTable::WrittenByApplyAlone<decltype(ERSVP::SenderState::state)>);
    EXPECT_EQ(Appliers({"protoemu/rsvp/engine/eRSVPIngressSenderTable.cpp",
                        "protoemu/rsvp/engine/eRSVPIngressSenderLifecycle.cpp",
                        "protoemu/rsvp/engine/eRSVPIngressSenderTeardown.cpp",
                        "protoemu/rsvp/engine/eRSVPIngressReservations.cpp",
                        "protoemu/rsvp/engine/eRSVPIngressMakeBeforeBreak.cpp",
                        "protoemu/rsvp/engine/eRSVPSenderState.cpp"},
                       {"SenderTable().Apply("}),
              (std::map<std::string, int>{{"SenderTable().Apply( in IngressSenderTable::Apply", 1}}));
}

// What used to set a sender's state past its table now moves it by a row:
// the loss of the neighbour takes every up sub-LSP back to Path sent (once
// per sender, however many leaves it has), an expired reservation too, a
// make-before-break replacement is in Path sent after its first Path, and
// a PathTear makes a sender idle. None of it is an unexpected event.
TEST(RSVPStateTables, TheSendersFormerDirectWritesAreRowsOfItsTable)
{
    rsvpengine::StartedIngress p2mp(rsvpengine::P2MPTail(3), 1);
    uint32_t label = 1000;
    for (const ERSVP::ObjSenderTemplate& key : p2mp.Keys()) p2mp.BringUp(key, label++);
    ASSERT_EQ(p2mp.table.CountSendersInState(ERSVP::kSenderUp), 3u);
    p2mp.table.TearDownAll();
    EXPECT_EQ(p2mp.table.CountSendersInState(ERSVP::kSenderPathSent), 3u);

    rsvpengine::StartedIngress p2p(2);
    const std::vector<ERSVP::ObjSenderTemplate> keys = p2p.Keys();
    p2p.BringUp(keys[0], 2000);
    p2p.BringUp(keys[1], 2001);
    p2p.clock->Advance(157500);  // (3 + 0.5) x 1.5 x 30000 ms without a Resv refresh
    p2p.table.ExpireReservations(*p2p.lsp);
    EXPECT_EQ(p2p.table.CountSendersInState(ERSVP::kSenderPathSent), 2u);
    p2p.BringUp(keys[0], 2002);
    const size_t sent = p2p.world.services.SentCount();
    p2p.lsp->MakeBeforeBreak(1, 0, 0, 0, false, 0, false);
    const std::vector<ERSVP::ObjSenderTemplate> replacements = p2p.Replacements();
    ASSERT_FALSE(replacements.empty());
    EXPECT_GT(p2p.world.services.SentCount(), sent);
    EXPECT_EQ(p2p.table.CountSendersInState(ERSVP::kSenderIdle), 0u);
    p2p.table.Lock();
    p2p.table.ForEachSender([&](ERSVP::LSPClient& lsp, ERSVP::SenderState& s) {
        p2p.table.SendPathTear(lsp, s, false, EmProto_EComponentId(), 0);
    });
    p2p.table.Unlock();
    EXPECT_EQ(p2p.table.CountSendersInState(ERSVP::kSenderIdle), p2p.table.CountSenders(p2p.lsp.get()));
    for (const rsvpengine::StartedIngress* ingress : {&p2mp, &p2p}) {
        EXPECT_EQ(ingress->world.tracer.lines.find("unexpected event"), std::string::npos) << ingress->world.tracer.lines;
    }
}
