#include "ov_dlc_client.h"

#include <gtest/gtest.h>

TEST(OvDlcClient, OpeningAlwaysGivesHandleZero)
{
    int owner = 0;
    EXPECT_EQ(ov_dlc_open(&owner, 8, nullptr, 50, 3), 0);
    ov_dlc_close(0);
    EXPECT_EQ(ov_dlc_open(&owner, 0), 0);
    ov_dlc_close(0);
}

TEST(OvDlcClient, RequestsAreTakenAndQueriesAnswerNone)
{
    ov_dlc_request(0, OV_DLC_REQ_REGISTER_KIND, 4, 5);
    ov_dlc_request(0, OV_DLC_REQ_REGISTER_CALLBACKS, 10, 7, nullptr, nullptr, nullptr);
    ov_dlc_request(0, OV_DLC_REQ_REGISTER_NAMED_KIND, 80, 3, "name");
    ov_dlc_request(0, OV_DLC_REQ_SESSION);
    EXPECT_EQ(ov_dlc_query(0, OV_DLC_QUERY_KIND_ACTIVE, 9), 0);
}

TEST(OvDlcClient, NoCallCanStartTheTimerThread)
{
    // 1 would start the wrapper's timer thread and 2 stop it; neither comes.
    for (int control : {OV_DLC_CTL_CHECK_STATE, OV_DLC_CTL_TRACKER_DATA, OV_DLC_CTL_LABEL_CHANGE,
                        OV_DLC_CTL_EVENT_FD, OV_DLC_CTL_GENERATION}) {
        EXPECT_EQ(ov_dlc_control(0, control, 1, nullptr, 0), -16) << control;
    }
    for (int event : {OV_DLC_TIMER_POLL_EVENT, OV_DLC_TIMER_PENDING_WORK,
                      OV_DLC_TIMER_HOUSEKEEPING}) {
        EXPECT_EQ(ov_dlc_timer_call(0, event), -16) << event;
    }
}
