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

#include "eRSVPNeighbor.h"
#include "eRSVPSenderState.h"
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

// Only the appliers set a state: the neighbour's two states and a sender's
// are the table library's, which nothing but the table's Apply writes (a
// write elsewhere does not compile), and each table is applied in one
// function: the neighbour's ApplyLiveness and ApplyOwn, and the sender
// table's Apply, through which every former direct write now goes (the
// loss of the neighbour, an expired reservation, a PathTear, a removed leaf
// range, a make-before-break replacement).
TEST(RSVPStateTables, OnlyTheAppliersSetTheState)
{
    static_assert(EStateTable::WrittenByApplyAlone<N::StateCell>);
    static_assert(EStateTable::WrittenByApplyAlone<N::OwnStateCell>);
    static_assert(EStateTable::WrittenByApplyAlone<decltype(ERSVP::SenderState::state)>);
    const std::string header = testsupport::SourceText("protoemu/rsvp/engine/include/eRSVPNeighbor.h");
    EXPECT_NE(header.find("    StateCell m_state;"), std::string::npos);
    EXPECT_NE(header.find("    OwnStateCell m_ownState;"), std::string::npos);
    std::map<std::string, int> applies;
    for (const char* file : {"protoemu/rsvp/engine/eRSVPNeighbor.cpp", "protoemu/rsvp/engine/eRSVPNeighborRestart.cpp",
                             "protoemu/rsvp/engine/eRSVPIngressSenderTable.cpp",
                             "protoemu/rsvp/engine/eRSVPIngressSenderLifecycle.cpp",
                             "protoemu/rsvp/engine/eRSVPIngressSenderTeardown.cpp",
                             "protoemu/rsvp/engine/eRSVPIngressReservations.cpp",
                             "protoemu/rsvp/engine/eRSVPIngressMakeBeforeBreak.cpp",
                             "protoemu/rsvp/engine/eRSVPSenderState.cpp"}) {
        const std::string text = testsupport::SourceText(file);
        ASSERT_FALSE(text.empty()) << file;
        for (const char* table : {"kLiveness.Apply(", "kOwn.Apply(", "SenderTable().Apply("}) {
            for (const std::string& f : testsupport::FunctionsUsing(text, table)) ++applies[table + (" in " + f)];
        }
    }
    EXPECT_EQ(applies, (std::map<std::string, int>{{"kLiveness.Apply( in Neighbor::ApplyLiveness", 1},
                                                   {"kOwn.Apply( in Neighbor::ApplyOwn", 1},
                                                   {"SenderTable().Apply( in IngressSenderTable::Apply", 1}}));
}
