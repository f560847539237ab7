// The one E-LMI thread of the process against a fake elmid: one start for
// many ports, the count and the lock traces, detaching one port and
// stopping with the last, the routing of frames and statistics records by
// the port byte, frames of another application or a wrong length, and a
// daemon that never sends the final clear, which holds up no other port's
// link while a stop waits for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <vector>

#include "eClock.h"
#include "eEventDataFamily.h"
#include "elmiDaemonLab.h"
#include "ov_wire_frame.h"
#include "testsupport/eventually.h"

using namespace elmilab;
using EmProto_Sim::EFakeDaemon;

namespace {

ConfigELMIServer& EnabledRoot(Port& port)
{
    port.root->SetEnabled(true);
    return *port.root;
}

// The thread's lines of a port's channel, in order.
bool IsFinalClear(const EmProto_Sim::DaemonFrame& frame)
{
    return frame.Code() == kOV_MSG_GLOBAL_CLEAR_FINAL;
}

std::vector<std::string> ThreadLines(Port& port)
{
    std::vector<std::string> out;
    for (const std::string& line : port.traced.Lines()) {
        const std::size_t at = line.find("ELMI::ELMIOvOSSendRecvThread::");
        if (at != std::string::npos) out.push_back(line.substr(at));
    }
    return out;
}

}  // namespace

TEST(ELMISendRecvThread, PortsShareOneStartAndTheLastStopsIt)
{
    DaemonLab lab;
    Port& a = lab.Add(1);
    Port& b = lab.Add(2);
    Port& c = lab.Add(3);
    for (Port* p : {&a, &b, &c}) {
        EnabledRoot(*p);
        p->handler->Start();
        ASSERT_TRUE(p->handler->IsStarted());
    }
    ELMIOvOSSendRecvThread* thread = ELMIProtocolHandler::CurrentSendRecvThread();
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(thread->GetRefCount(), 3);
    EXPECT_EQ(thread->FindHandler(2), b.handler.get());
    ASSERT_TRUE(lab.Connected());

    const std::vector<std::string> first = ThreadLines(a);
    const std::vector<std::string> expected = {
        "ELMI::ELMIOvOSSendRecvThread::AddHandlerToMap mProtocolHandlerMapLock.Locking ...\n",
        "ELMI::ELMIOvOSSendRecvThread::AddHandlerToMap mProtocolHandlerMapLock.Locked ...\n",
        "ELMI::ELMIOvOSSendRecvThread::AddHandlerToMap mProtocolHandlerMapLock.Unlocking ...\n",
        "ELMI::ELMIOvOSSendRecvThread::AddHandlerToMap mProtocolHandlerMapLock.Unlocked ...\n",
        "ELMI::ELMIOvOSSendRecvThread::AddHandlerToMap mSendRcvThreadRefCountLock.Locking ...\n",
        "ELMI::ELMIOvOSSendRecvThread::AddHandlerToMap mSendRcvThreadRefCountLock.Locked ...\n",
        "ELMI::ELMIOvOSSendRecvThread::AddHandlerToMap m_RefCount = 1port_id =1\n",
        "ELMI::ELMIOvOSSendRecvThread::AddHandlerToMap mStarted=true ...\n",
        "ELMI::ELMIOvOSSendRecvThread::AddHandlerToMap mSendRcvThreadRefCountLock.Unlocking ...\n",
        "ELMI::ELMIOvOSSendRecvThread::AddHandlerToMap mSendRcvThreadRefCountLock.Unlock\n",
        "ELMI::ELMIOvOSSendRecvThread::AddHandlerToMap start success\n",
    };
    ASSERT_GE(first.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(first.begin(), first.begin() + expected.size()), expected);
    // A registration writes on the channel of the port flushed before it;
    // the later ones start nothing.
    const std::vector<std::string> second = ThreadLines(a);
    EXPECT_EQ(Count(second, "m_RefCount = 2port_id =2"), 1);
    EXPECT_EQ(Count(ThreadLines(b), "m_RefCount = 3port_id =3"), 1);
    EXPECT_EQ(Count(ThreadLines(a), "mStarted=true") + Count(ThreadLines(b), "mStarted=true") +
                  Count(ThreadLines(c), "mStarted=true"),
              1);

    // Detaching one port: a final clear for that port only.
    b.handler->Stop();
    EXPECT_EQ(ELMIProtocolHandler::CurrentSendRecvThread(), thread);
    EXPECT_EQ(thread->GetRefCount(), 2);
    EXPECT_EQ(thread->FindHandler(2), nullptr);
    std::vector<int> cleared;
    for (const auto& f : lab.daemon.Frames()) {
        if (f.Code() == kOV_MSG_GLOBAL_CLEAR_FINAL) cleared.push_back(f.port);
    }
    EXPECT_EQ(cleared, std::vector<int>{2});
    const std::vector<std::string> leaving = ThreadLines(c);  // the thread writes on the last flushed port's channel
    EXPECT_EQ(Count(leaving, "DeleteHandlerFromMap m_RefCount = 2port_id =2"), 1);
    EXPECT_EQ(Count(leaving, "DeleteHandlerFromMap ref count == 0"), 0);

    a.handler->Stop();
    c.handler->Stop();
    EXPECT_EQ(ELMIProtocolHandler::CurrentSendRecvThread(), nullptr);
    EXPECT_FALSE(ELMIOvOSSendRecvThread::IsStarted());
    // A later start makes and starts a new thread.
    a.handler->Start();
    ASSERT_NE(ELMIProtocolHandler::CurrentSendRecvThread(), nullptr);
    EXPECT_TRUE(ELMIOvOSSendRecvThread::IsStarted());
    a.handler->Stop();
}

TEST(ELMISendRecvThread, FramesAreRoutedAndCheckedByThePortByte)
{
    DaemonLab lab;
    Port& a = lab.Add(4);
    Port& b = lab.Add(5);
    EnabledRoot(a);
    EnabledRoot(b);
    a.handler->Start();
    b.handler->Start();
    ELMIOvOSSendRecvThread* thread = ELMIProtocolHandler::CurrentSendRecvThread();
    ASSERT_NE(thread, nullptr);
    b.traced.Take();

    struct Case {
        Wire frame;
        int result;
        bool dumped;
    };
    const Case cases[] = {
        {LinkFrame(22, 9, 12), 1, false},               // no handler for the port
        {LinkFrame(21, 5, 12), 13, true},               // another application
        {LinkFrame(22, 5, 24, 20), 14, true},           // the length field is not what arrived
        {LinkFrame(22, 5, 2), 1, false},                // the codec finds no message in it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(thread->HandleFrame(c.frame.data(), c.frame.size(), 4), c.result) << int(c.frame[0]);
        const std::vector<std::string> lines = b.traced.Take();
        EXPECT_EQ(Count(lines, "HandleOvMsg:"), c.dumped ? 1 : 0);
        if (c.dumped) {
            // The 4-byte frame header only.
            EXPECT_EQ(Count(lines, "HandleOvMsg Returned " + std::to_string(c.result)), 1);
        }
        if (c.result == 1 && c.frame[1] == 9) {
            // Nothing of the frame. The link's move to Connected may land
            // here: its thread traces it after the link shows it.
            EXPECT_EQ(Count(lines, "daemon link:"), static_cast<int>(lines.size()));
        }
    }
    const std::vector<std::string> otherPort = a.traced.Take();
    EXPECT_EQ(Count(otherPort, "HandleOvMsg"), 0);

    // A statistics record over the link: id 100, any second word, value 7.
    // Once elmid has read from the connection it can answer on it.
    ASSERT_TRUE(lab.Connected());
    ASSERT_TRUE(lab.daemon.WaitForFrames(1));
    ASSERT_TRUE(
        lab.daemon.SendRaw(EFakeDaemon::ControlFrame(OV_MSG_STATS, 0, 5, {0, 0, 0, 100, 0xAB, 0, 0, 1, 0, 0, 0, 7})));
    ASSERT_TRUE(testsupport::Eventually([&] { return b.stats.GetStat(100) == 7; }));
    EXPECT_EQ(a.stats.GetStat(100), 0);
    a.handler->Stop();
    b.handler->Stop();
}

TEST(ELMISendRecvThread, ADaemonThatNeverClearsHoldsAStopAtMostTheBound)
{
    DaemonLab lab;
    lab.daemon.SetEchoDetach(false);
    Port& a = lab.Add(6);
    Port& b = lab.Add(7);
    EnabledRoot(a);
    EnabledRoot(b);
    a.handler->Start();
    b.handler->Start();
    ASSERT_TRUE(lab.Connected());
    EmProto_Clock::ScopedManualClock clock;
    std::size_t seen = lab.daemon.Frames().size();
    auto stopping = std::async(std::launch::async, [&] { a.handler->Stop(); });
    // The bound runs from the final clear (other threads sleep on the clock
    // too, so a sleeper alone does not show the stop has reached its wait).
    std::vector<EmProto_Sim::DaemonFrame> before;
    ASSERT_TRUE(lab.daemon.FramesBeforeMark(seen, IsFinalClear, before));
    clock->Advance(ELMIOvOSSendRecvThread::kFinalClearWaitMs - 1);
    // Short of the bound the stop still waits.
    ASSERT_TRUE(clock->WaitForSleepers(1));
    EXPECT_EQ(stopping.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    clock->Advance(1);
    ASSERT_EQ(stopping.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_FALSE(a.handler->IsStarted());
    EXPECT_EQ(ELMIProtocolHandler::CurrentSendRecvThread()->GetRefCount(), 1);
    lab.daemon.SetEchoDetach(true);
    b.handler->Stop();
    EXPECT_EQ(ELMIProtocolHandler::CurrentSendRecvThread(), nullptr);
}

TEST(ELMISendRecvThread, AStopWaitingForTheFinalClearHoldsUpNoRunningPort)
{
    DaemonLab lab;
    lab.daemon.SetEchoDetach(false);
    Port& a = lab.Add(11);
    Port& b = lab.Add(12);
    EnabledRoot(a);
    EnabledRoot(b);
    a.handler->Start();
    b.handler->Start();
    ASSERT_TRUE(lab.Connected());
    ELMIOvOSSendRecvThread* thread = ELMIProtocolHandler::CurrentSendRecvThread();
    EmProto_Clock::ScopedManualClock clock;
    std::size_t seen = lab.daemon.Frames().size();
    auto stopping = std::async(std::launch::async, [&] { a.handler->Stop(); });
    std::vector<EmProto_Sim::DaemonFrame> before;
    ASSERT_TRUE(lab.daemon.FramesBeforeMark(seen, IsFinalClear, before));
    ASSERT_TRUE(clock->WaitForSleepers(1));
    // The clock stands still, so a's stop waits for good; b keeps its link
    // and gets its trace level to the daemon meanwhile.
    auto running = std::async(std::launch::async, [&] {
        EEventDataELMI level(3, EEventDataELMI::kSetTraceLevelEvent);
        return ELMIProtocolHandler::CurrentSendRecvThread() == thread && b.handler->GetSendRecvThread() == thread &&
               b.handler->SetTraceLevel(level) == 1;
    });
    const bool answered = running.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    EXPECT_TRUE(answered);
    EXPECT_TRUE(testsupport::Eventually([&] {
        for (const auto& f : lab.daemon.Frames()) {
            if (f.app == OV_APP_CONTROL && f.Code() == ELMIOvOSMessageHandler::kControlTraceLevel && f.port == 12 &&
                f.Option() == 3) {
                return true;
            }
        }
        return false;
    }));
    EXPECT_EQ(stopping.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    clock->Advance(ELMIOvOSSendRecvThread::kFinalClearWaitMs);
    ASSERT_EQ(stopping.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    if (answered) {
        EXPECT_TRUE(running.get());
    }
    lab.daemon.SetEchoDetach(true);
    b.handler->Stop();
    EXPECT_EQ(ELMIProtocolHandler::CurrentSendRecvThread(), nullptr);
}
