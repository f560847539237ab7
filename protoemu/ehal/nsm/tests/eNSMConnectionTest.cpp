#include <gtest/gtest.h>

#include <map>
#include <string>

#include "eNSMConnection.h"
#include "testsupport/sourceScan.h"

namespace {

using C = EmProto_eHal::NSMConnection;

struct Row {
    C::State state;
    C::Event event;
    C::Action action;
    C::State next;
};

// Every move the connection can make; whatever is not listed is unexpected
// and keeps the state.
const Row kMoves[] = {
    {C::kIdle, C::kStart, C::kArmWindow, C::kWindow},
    {C::kIdle, C::kWriteFailed, C::kNothing, C::kIdle},
    {C::kIdle, C::kStop, C::kNothing, C::kIdle},

    {C::kWindow, C::kConnectOk, C::kEstablish, C::kConnected},
    {C::kWindow, C::kConnectFailed, C::kRetryInWindow, C::kWindow},
    {C::kWindow, C::kWindowExpired, C::kEndWindow, C::kBackOff},
    {C::kWindow, C::kWriteFailed, C::kNothing, C::kWindow},
    {C::kWindow, C::kStop, C::kClose, C::kIdle},

    {C::kBackOff, C::kConnectOk, C::kEstablish, C::kConnected},
    // A server lost after the window fails its reconnects on the doubling
    // back-off, not at the window's steady pace.
    {C::kBackOff, C::kConnectFailed, C::kRetryLater, C::kBackOff},
    {C::kBackOff, C::kWindowExpired, C::kNothing, C::kBackOff},
    {C::kBackOff, C::kWriteFailed, C::kNothing, C::kBackOff},
    {C::kBackOff, C::kStop, C::kClose, C::kIdle},

    {C::kConnected, C::kWindowExpired, C::kNothing, C::kConnected},
    {C::kConnected, C::kWriteFailed, C::kBreak, C::kBroken},
    {C::kConnected, C::kReceiveFailed, C::kLose, C::kBackOff},
    {C::kConnected, C::kMessageReceived, C::kResetBackOff, C::kConnected},
    {C::kConnected, C::kStop, C::kClose, C::kIdle},

    {C::kBroken, C::kWindowExpired, C::kNothing, C::kBroken},
    {C::kBroken, C::kWriteFailed, C::kNothing, C::kBroken},
    {C::kBroken, C::kReceiveFailed, C::kLose, C::kBackOff},
    {C::kBroken, C::kBrokenReaped, C::kReap, C::kBackOff},
    {C::kBroken, C::kMessageReceived, C::kNothing, C::kBroken},
    {C::kBroken, C::kStop, C::kClose, C::kIdle},
};

}  // namespace

TEST(NSMConnection, TransitionTable)
{
    for (int s = 0; s < C::kStateCount; ++s) {
        for (int e = 0; e < C::kEventCount; ++e) {
            const auto state = static_cast<C::State>(s);
            const auto event = static_cast<C::Event>(e);
            const Row* row = nullptr;
            for (const Row& r : kMoves) {
                if (r.state == state && r.event == event) row = &r;
            }
            const EStateTable::Row* move = C::Table().Find(state, event, 0);
            const std::string where = std::string(C::StateName(state)) + " on " + C::EventName(event);
            if (row == nullptr) {
                EXPECT_EQ(move, nullptr) << where;
            } else {
                ASSERT_NE(move, nullptr) << where;
                EXPECT_EQ(move->action, row->action) << where;
                EXPECT_EQ(move->next == EStateTable::kUnchanged ? state : move->next, row->next) << where;
            }
        }
    }
}

TEST(NSMConnection, NamesAndOutOfRange)
{
    EXPECT_STREQ(C::StateName(C::kBackOff), "BackOff");
    EXPECT_STREQ(C::EventName(C::kBrokenReaped), "BrokenReaped");
    EXPECT_STREQ(C::StateName(static_cast<C::State>(C::kStateCount)), "?");
    EXPECT_EQ(C::Table().Find(C::kConnected, static_cast<C::Event>(C::kEventCount), 0), nullptr);
}

// The connection state is the table library's, which nothing but the
// table's Apply writes; the client thread applies the table in one place.
TEST(NSMConnection, OnlyTheAppliersSetTheState)
{
    static_assert(EStateTable::WrittenByApplyAlone<C::StateCell>);
    const std::string header = testsupport::SourceText("protoemu/ehal/nsm/include/eNSMSendRecvThread.h");
    EXPECT_NE(header.find("    NSMConnection::StateCell m_state;"), std::string::npos);
    std::map<std::string, int> applies;
    const std::string text = testsupport::SourceText("protoemu/ehal/nsm/eNSMSendRecvThread.cpp");
    ASSERT_FALSE(text.empty());
    for (const std::string& f : testsupport::FunctionsUsing(text, ".Apply(")) ++applies[f];
    EXPECT_EQ(applies, (std::map<std::string, int>{{"NSMSendRecvThread::StepLocked", 1}}));
}
