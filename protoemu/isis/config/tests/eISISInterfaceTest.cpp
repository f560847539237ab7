#include <gtest/gtest.h>

#include "eISISInterface.h"

TEST(ISISInterfaceSetters, StoreValuesUnchanged)
{
    EISISInterface i;
    EXPECT_EQ(i.GetAutoAdjustMTU(), 1);
    EXPECT_EQ(i.GetAutoAdjustArea(), 1);
    EXPECT_EQ(i.GetAutoAdjustProtocolsSupported(), 0);
    EXPECT_EQ(i.GetHoldTime(), 30);
    EXPECT_EQ(i.GetExtendedLocalCircuitId(), 1u);
    EXPECT_EQ(i.GetStoredAdditionalMetric(), 10u);
    i.SetAutoAdjustMTU(0);
    i.SetAutoAdjustArea(0);
    i.SetAutoAdjustProtocolsSupported(1);
    i.SetRegisteredWithBFD(1);
    i.SetOverrideHoldTime(1);
    i.SetHoldTime(-1);
    i.SetThreeWayHandshakeEnabled(1);
    i.SetExtendedLocalCircuitId(0xFFFFFFFF);
    i.SetAdditionalMetric(16777216);
    EXPECT_EQ(i.GetAutoAdjustMTU(), 0);
    EXPECT_EQ(i.GetAutoAdjustArea(), 0);
    EXPECT_EQ(i.GetAutoAdjustProtocolsSupported(), 1);
    EXPECT_EQ(i.IsRegisteredWithBFD(), 1);
    EXPECT_EQ(i.GetOverrideHoldTime(), 1);
    EXPECT_EQ(i.GetHoldTime(), -1);
    EXPECT_EQ(i.GetThreeWayHandshakeEnabled(), 1);
    EXPECT_EQ(i.GetExtendedLocalCircuitId(), 0xFFFFFFFFu);
    EXPECT_EQ(i.GetStoredAdditionalMetric(), 16777216u);
}
