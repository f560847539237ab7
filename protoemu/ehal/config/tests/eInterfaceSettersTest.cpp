#include <gtest/gtest.h>

#include "eArchive.h"
#include "eISISInterface.h"
#include "eOSPFInterface.h"
#include "testArchiveUtil.h"

namespace {

EmProto_EUID Password(const char* text)
{
    EmProto_EUID uid;
    uid.Set(text, 8);
    return uid;
}

}  // namespace

TEST(OSPFInterfaceSetters, Defaults)
{
    EOSPFInterface i;
    EXPECT_EQ(i.GetFastHelloEnabled(), 0);
    EXPECT_EQ(i.GetHelloMultiplier(), 4);
    EXPECT_EQ(i.GetHelloInterval(), 10u);
    EXPECT_EQ(i.GetDeadInterval(), 40u);
    EXPECT_EQ(i.GetPriority(), 2u);
    EXPECT_EQ(i.GetOptions(), 2u);
    EXPECT_EQ(i.GetAreaID(), 0u);
    EXPECT_EQ(i.GetLinkType(), 2);
    EXPECT_EQ(i.GetAuthenticationMethod(), 0);
    EXPECT_EQ(i.GetNeighborRouterID().ToHexString(), "00 00 00 00");
    EXPECT_EQ(i.GetMD5AuthenticationKeyId(), 1);
    EXPECT_EQ(i.GetValidateReceivedMTUSize(), 1);
    EXPECT_EQ(i.IsRegisteredWithBFD(), 0);
    EXPECT_EQ(i.GetAdvertiseNetworkRange(), 0);
}

TEST(OSPFInterfaceSetters, ClampsOfIntervalsPriorityAndMultiplier)
{
    struct { uint32_t in, out; } hello[] = {{70000, 65535}, {65535, 65535}, {0, 0}, {30, 30}};
    for (auto c : hello) {
        EOSPFInterface i;
        i.SetHelloInterval(c.in);
        EXPECT_EQ(i.GetHelloInterval(), c.out) << c.in;
    }
    EOSPFInterface p;
    p.SetPriority(256);
    EXPECT_EQ(p.GetPriority(), 255u);
    p.SetPriority(0);
    EXPECT_EQ(p.GetPriority(), 0u);
    struct { unsigned in, out; } multiplier[] = {{0, 2}, {1, 2}, {2, 2}, {20, 20}, {21, 20}, {255, 20}, {258, 2}, {7, 7}};
    for (auto c : multiplier) {
        EOSPFInterface i;
        i.SetHelloMultiplier(static_cast<uint8_t>(c.in));
        EXPECT_EQ(i.GetHelloMultiplier(), c.out) << c.in;
    }
}

TEST(OSPFInterfaceSetters, FastHelloHoldsTheDeadInterval)
{
    EOSPFInterface i;
    i.SetFastHelloEnabled(1);
    EXPECT_EQ(i.GetDeadInterval(), 1u);
    i.SetDeadInterval(40);
    EXPECT_EQ(i.GetDeadInterval(), 1u);
    i.SetFastHelloEnabled(0);
    EXPECT_EQ(i.GetDeadInterval(), 1u);
    i.SetDeadInterval(40);
    EXPECT_EQ(i.GetDeadInterval(), 40u);
}

TEST(OSPFInterfaceSetters, OptionsFollowTheArea)
{
    EOSPFInterface backbone;
    backbone.SetOptions(0x0A);
    EXPECT_EQ(backbone.GetOptions(), 0x02u);
    EOSPFInterface nssa;
    nssa.SetAreaID(5);
    nssa.SetOptions(0x0A);
    EXPECT_EQ(nssa.GetOptions(), 0x02u);
    nssa.SetOptions(0x08);
    EXPECT_EQ(nssa.GetOptions(), 0x08u);
    nssa.SetAreaID(0);
    EXPECT_EQ(nssa.GetOptions(), 0x00u);
    nssa.SetAreaID(7);
    EXPECT_EQ(nssa.GetOptions(), 0x00u);
}

TEST(OSPFInterfaceSetters, AuthenticationDataFollowsTheMethod)
{
    EOSPFInterface i;
    i.SetAuthenticationMethod(1);
    i.SetMD5AuthenticationKeyId(9);
    EXPECT_EQ(i.GetMD5AuthenticationKeyId(), 1);
    i.SetAuthenticationPassword(Password("secret12"));
    EXPECT_EQ(i.GetAuthenticationPassword(), Password("secret12"));
    i.SetAuthenticationMethod(2);
    i.SetMD5AuthenticationKeyId(300);
    EXPECT_EQ(i.GetMD5AuthenticationKeyId(), 255);
    i.SetAuthenticationPassword(Password("other123"));
    EXPECT_EQ(i.GetAuthenticationPassword(), Password("secret12"));
    i.SetAuthenticationMethod(-4);
    EXPECT_EQ(i.GetAuthenticationMethod(), -4);
}

TEST(OSPFInterfaceSetters, ConnectedInterfacesKeepTheItemsSettings)
{
    const unsigned char id[4] = {1, 2, 3, 4};
    for (bool connected : {true, false}) {
        EOSPFInterface i;
        i.SetConnected(connected);
        i.SetLinkType(4);
        i.SetAdvertiseNetworkRange(1);
        i.SetNeighborRouterID(EmProto_EBlob(id, 4));
        i.SetValidateReceivedMTUSize(0);
        EXPECT_EQ(i.GetLinkType(), connected ? 2 : 4);
        EXPECT_EQ(i.GetAdvertiseNetworkRange(), connected ? 0 : 1);
        EXPECT_EQ(i.GetNeighborRouterID().ToHexString(), connected ? "00 00 00 00" : "01 02 03 04");
        EXPECT_EQ(i.GetValidateReceivedMTUSize(), connected ? 0 : 1);
    }
}

TEST(OSPFInterfaceSetters, FieldEditsReachTheSetters)
{
    EmProto_EArchive ar = TestWriter();
    ar << 70000u << 256u << 5u << 0x08u << true << 19u;
    ar << EOSPFLearnedLSAsFilter(0x3E);
    ar << 0u;
    EmProto_EArchive in = TestReader(std::string(reinterpret_cast<const char*>(ar.GetBuffer().GetData()),
                                                 ar.GetBuffer().GetSize()));
    EOSPFInterface i;
    EXPECT_TRUE(i.ApplyFieldEdit(3, in));
    EXPECT_TRUE(i.ApplyFieldEdit(5, in));
    EXPECT_TRUE(i.ApplyFieldEdit(7, in));
    EXPECT_TRUE(i.ApplyFieldEdit(6, in));
    EXPECT_TRUE(i.ApplyFieldEdit(19, in));
    EXPECT_TRUE(i.ApplyFieldEdit(20, in));
    EXPECT_TRUE(i.ApplyFieldEdit(12, in));
    EXPECT_TRUE(i.ApplyFieldEdit(20, in));
    EXPECT_EQ(i.GetHelloInterval(), 65535u);
    EXPECT_EQ(i.GetPriority(), 255u);
    EXPECT_EQ(i.GetAreaID(), 5u);
    EXPECT_EQ(i.GetOptions(), 0x08u);
    EXPECT_EQ(i.GetFastHelloEnabled(), 1);
    EXPECT_EQ(i.GetDeadInterval(), 1u);
    EXPECT_EQ(i.GetLearnedLSAsFilter().GetLSATypes(), 0x3Eu);
    EXPECT_EQ(i.GetHelloMultiplier(), 2);
    EXPECT_FALSE(i.ApplyFieldEdit(1, in));
    EXPECT_FALSE(i.ApplyFieldEdit(17, in));
}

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
