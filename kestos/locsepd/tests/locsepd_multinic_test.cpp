// The frames of a port other than 0 as the library's LISP handler writes
// them on its shared link: the port byte of the frame header names the
// card's port. locsepd runs every port of the card only when the card is
// multi-NIC; otherwise it runs port 0 alone and a frame of port 3 finds no
// port: no answer, and the trace level it was told stays unset.
#include <gtest/gtest.h>

#include "locsepd_test_support.h"

#include <string>
#include <vector>

#include "eFakeDaemon.h"
#include "ov_gen_router.h"
#include "testsupport/sourceTree.h"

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

// The LISP objects of thread 0's memory context, by type, that are not
// there in `before`.
std::string LispObjectsMade(const std::vector<uint32_t>& before)
{
    std::string made;
    for (int i = 0; i < OV_LISP_MTYPE_COUNT; i++) {
        const uint32_t now = pal_mem_count(pal_mem_ctx_get(), ov_lisp_mtypes[i].id);
        if (now != before[size_t(i)])
            made += std::string(ov_lisp_mtypes[i].name) + " " + std::to_string(before[size_t(i)]) + " -> " +
                    std::to_string(now) + "; ";
    }
    return made;
}

std::vector<uint32_t> LispObjectsHeld()
{
    std::vector<uint32_t> held;
    for (int i = 0; i < OV_LISP_MTYPE_COUNT; i++)
        held.push_back(pal_mem_count(pal_mem_ctx_get(), ov_lisp_mtypes[i].id));
    return held;
}

// A site's frames for port 3 on a single-port card, the daemon without child
// threads: the port has no context, so nothing of them is made (a router
// made there would belong to no port's clear), and the clear of port 3,
// which the daemon does not run, finds nothing left behind.
TEST_F(LocsepdMultiNic, OnASinglePortCardASiteOfPort3MakesNothingForAClearToMiss)
{
    Start();
    const std::vector<uint32_t> before = LispObjectsHeld();
    for (const char* file : {"port_params.hex", "router_enable.hex", "interface_enable.hex", "table_enable.hex",
                             "msmr_enable.hex", "accept_enable.hex", "site_enable.hex", "remote_enable.hex",
                             "local_enable.hex", "locator_enable.hex", "general_request_all.hex"}) {
        Bytes frame =
            EmProto_Sim::EFakeDaemon::ReadByteFile(testsupport::SourcePath(PROTOEMU_LISP_TEST_DATA "/") + file);
        ASSERT_GE(frame.size(), size_t(OV_FRAME_HEAD_LEN)) << file;
        frame[OV_FRAME_OFF_PORT] = 3;
        EXPECT_TRUE(Silent(frame)) << file;
    }
    EXPECT_TRUE(Silent({OV_APP_CONTROL, 3, 0, 8, 0, 9, kOV_MSG_GLOBAL_CLEAR_FINAL, 0, 0, 0, 0, 0}));
    EXPECT_EQ(LispObjectsMade(before), "");
    ov_port_set(3);
    EXPECT_EQ(ov_gen_port_state_held(), nullptr) << "port 3 holds routers or pending interfaces";
    ov_port_set(0);
}

}  // namespace
