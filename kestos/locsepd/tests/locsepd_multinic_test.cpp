// The frames of a port other than 0 as the library's LISP handler writes
// them on its shared link: the port byte of the frame header names the
// card's port. locsepd runs every port of the card only when the card is
// multi-NIC; otherwise it runs port 0 alone and a frame of port 3 finds no
// port: no answer, and the trace level it was told stays unset.
#include <gtest/gtest.h>

#include "locsepd_test_support.h"

namespace {

using locsepd_test::Bytes;

// The handler's bytes for port 3: the trace level 8, then router 1 (id 1,
// port 3, ETR) enabled.
const Bytes kTraceLevel8 = {OV_APP_CONTROL, 3, 0x00, 0x08, 0x00, 0x00, kOV_MSG_GLOBAL_SET_TRACE_LEVEL, 0x00,
                            0x00,           8, 0x00, 0x00};
const Bytes kRouterEnable = {OV_APP_LISP, 3,    0x00, 0x18, 0x00, 0x03, OV_LISP_MSG_ROUTER, OV_LISP_SUB_ENABLE,
                             0x00,        0x00, 0x00, 0x0c, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
                             0x00,        0x01, 0x00, 0x00, 0x00, 0x03, 0x02, 0x00, 0x00, 0x00};

class LocsepdMultiNic : public locsepd_test::Daemon {};

TEST_F(LocsepdMultiNic, AFrameOfPort3IsTakenAndItsLogTextsLeaveOnPort3)
{
    ASSERT_TRUE(m_root->MakeFolder("/proc/net") && m_root->Write("/proc/net/multinic_active", "1\n"));
    Start();
    Send(kTraceLevel8);
    Send(kRouterEnable);
    // A router enable is not answered; its two log texts are.
    const auto frames = Frames(2, true);
    ASSERT_EQ(frames.size(), 2u);
    std::string texts;
    for (const auto& f : frames) {
        EXPECT_EQ(f[OV_FRAME_OFF_KIND], OV_APP_LISP);
        EXPECT_EQ(f[OV_FRAME_OFF_PORT], 3);
        EXPECT_EQ(f[OV_MSG_OFF_CODE], OV_LISP_MSG_TRACE);
        EXPECT_EQ(f[OV_MSG_OFF_SUBCODE], OV_LISP_TRACE_TEXT);
        EXPECT_EQ(f[OV_MSG_OFF_OPTION], 6);
        texts.append(f.begin() + OV_MSG_OFF_PAYLOAD, f.end());
    }
    EXPECT_EQ(texts,
              "Adding LISP Router: Index: 1\n"
              "Configured Router Info: Tunnel Router Mode xTR, Tunnel Service Mode Standalone, Port id 3\n");
}

TEST_F(LocsepdMultiNic, OnASinglePortCardAFrameOfPort3GoesUnanswered)
{
    Start();
    Send(kTraceLevel8);
    EXPECT_TRUE(Silent(kRouterEnable));
    EXPECT_TRUE(Frames(0, true).empty());
    EXPECT_TRUE(Silent(kRouterEnable));
}

}  // namespace
