// The packet job handle: what a job holds, and who destroys it.
#include <gtest/gtest.h>

#include "eISISHello.h"
#include "eISISPacketJob.h"

namespace {

// Stands in for a received frame and tracks its own lifetime: the constructor raises the caller's
// counter and the destructor lowers it, so the counter reads 0 once every frame is destroyed. It
// holds the counter by reference, so the counter must outlive the frame.
struct CountedFrame : EISISReceivedFrame {
    explicit CountedFrame(int& live) : m_live(live) { ++m_live; }
    ~CountedFrame() override { --m_live; }
    int& m_live;
};

}  // namespace

TEST(ISISPacketJob, SendJobHoldsOneReferenceToThePdu)
{
    EISISMessageRef pdu(new EISISHelloL1());
    {
        EISISPacketJob job;
        job.CreateSend(nullptr, "eth1", EISISMessage::AllL1IS(), nullptr, nullptr, pdu);
        EXPECT_EQ(nullptr, job.Get()->vlan.get());
        EXPECT_EQ(EISISMessage::AllL1IS(), job.GetMACAddress());
        EXPECT_EQ("eth1", job.Get()->interfaceName);
        // One count is the local handle's, the other the job's.
        EXPECT_EQ(2, pdu.GetCount());
        job.Release();
        EXPECT_TRUE(job.IsEmpty());
    }
    // Release already gave back the job's reference, so the emptied handle's destructor must not
    // drop a second one: the count goes 2, 1 and stays 1.
    EXPECT_EQ(1, pdu.GetCount());
    EXPECT_NE(nullptr, pdu.Get());
}

TEST(ISISPacketJob, JobSurvivesUntilItsLastHandle)
{
    // Declared before the handles, so it is destroyed after them and a frame freed by a handle's
    // destructor can still write to it.
    int live = 0;
    EmProto_EVLAN vlan;
    vlan.SetVlanId(100);
    EISISPacketJob first;
    first.CreateReceive(nullptr, "eth2", EIsisRouterId(1, 2), nullptr, &vlan,
                        EISISReceivedFrameRef(new CountedFrame(live)));
    EISISPacketJob second(first);
    EXPECT_EQ(2, first.GetCount());
    ASSERT_NE(nullptr, second.Get()->vlan.get());
    EXPECT_EQ(100, second.Get()->vlan->GetVlanId());
    first.Release();
    // The second handle still holds the job, and through it the frame.
    EXPECT_EQ(1, live);
    EXPECT_EQ(1, second.GetCount());
    second.Release();
    EXPECT_EQ(0, live);
}

// An assignment shares the other job and lets go of the one it held; an
// assignment from itself keeps the job and its count.
TEST(ISISPacketJob, AssignmentSharesTheOtherJobAndDropsItsOwn)
{
    int live = 0;
    EISISPacketJob first;
    first.CreateReceive(nullptr, "eth1", EIsisRouterId(1, 1), nullptr, nullptr,
                        EISISReceivedFrameRef(new CountedFrame(live)));
    EISISPacketJob second;
    second.CreateReceive(nullptr, "eth2", EIsisRouterId(2, 2), nullptr, nullptr,
                         EISISReceivedFrameRef(new CountedFrame(live)));
    ASSERT_EQ(2, live);
    // The job made for eth2 had this one handle, so its frame goes and live falls from 2 to 1,
    // while the eth1 job's count rises from 1 to 2.
    second = first;
    EXPECT_EQ(1, live);
    EXPECT_EQ(2, first.GetCount());
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ("eth1", second.Get()->interfaceName);
    EISISPacketJob& alias = second;
    second = alias;
    EXPECT_EQ(2, second.GetCount());
    EXPECT_EQ(1, live);
    EISISPacketJob empty;
    // Assigning an empty handle acts as a release: the count falls from 2 to 1 here, and the same
    // step on the last handle below frees the frame.
    first = empty;
    EXPECT_TRUE(first.IsEmpty());
    EXPECT_EQ(1, second.GetCount());
    second = empty;
    EXPECT_EQ(0, live);
}
