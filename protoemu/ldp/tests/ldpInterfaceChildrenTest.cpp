// The two lists of an LDP interface: targeted peers (versions, edits, the
// enable state, the address check) and ATM label ranges (versions and the
// clamps of VPI and VCI).
#include <gtest/gtest.h>

#include "eLDPInterface.h"
#include "ldpFieldsObjects.h"
#include "ldpVersionMatrix.h"

using namespace ldptest;

TEST(LdpTargetedPeer, EachVersionReadsItsItems)
{
    const ELDPTargetedPeer p = TargetedPeerFields();
    // The ID 3, the enabled flag and the address are in every version. Version 2 adds the
    // authentication type and key ahead of them, version 3 the peer flag ahead of those.
    const std::string common = "3 1 " + Bytes(Ip("2001:db8::5"));
    const std::string auth = "1 " + Text("s3cret");
    ExpectVersionMatrix<ELDPTargetedPeer>(
        {
            {4, "4 " + kComponent2 + "0 " + auth + common, {}},
            {3, "3 0 " + auth + common, {}},
            {2, "2 " + auth + common, {"peerFlag"}},
            {1, "1 " + common, {"peerFlag", "authenticationType", "authenticationKey"}},
        },
        p);
    // The numbers on either side of the known versions 1 to 4.
    for (const char* refused : {"0 ", "5 "}) {
        EXPECT_EQ(SerializeErrorOf([&] { FromArchiveText<ELDPTargetedPeer>(refused); }),
                  "ELDPTargetedPeer::SerializeIn");
    }
}

TEST(LdpTargetedPeer, EditsTakeTheirValueWhateverTheType)
{
    ELDPTargetedPeer p;
    EXPECT_TRUE(Edit(p, {ELDPTargetedPeer::kFieldAddress}, Ip("2001:db8::9")));
    EXPECT_TRUE(p.GetAddress().IsIPv6());
    EXPECT_TRUE(p.HasValidAddress());
    EXPECT_TRUE(Edit(p, {ELDPTargetedPeer::kFieldPeerFlag}, false));
    EXPECT_FALSE(p.GetPeerFlag());
    // No type has been set on this peer, yet the edit stores the key; only the setter looks at the
    // type, so edits may arrive in whatever order.
    EXPECT_TRUE(Edit(p, {ELDPTargetedPeer::kFieldAuthenticationKey}, std::string("key")));
    EXPECT_EQ(p.GetAuthenticationKey(), "key") << "an edit stores the key whatever the type";
    p.SetAuthenticationKey("other");
    EXPECT_EQ(p.GetAuthenticationKey(), "key") << "the setter keeps a key only for MD5";
    // Type 1 is MD5, and from here on the same setter call that was ignored above takes effect.
    EXPECT_TRUE(Edit(p, {ELDPTargetedPeer::kFieldAuthenticationType}, 1u));
    p.SetAuthenticationKey("other");
    EXPECT_EQ(p.GetAuthenticationKey(), "other");
    // A number that names no field is what makes an edit return false.
    EXPECT_FALSE(Edit(p, {5}, 1u));
    EXPECT_FALSE(Edit(p, {0}, 1u));
}

TEST(LdpTargetedPeer, AnAddressIsValidByItsFirstFourBytes)
{
    const struct {
        const char* address;
        bool valid;
    } cases[] = {{"0.0.0.0", false}, {"10.0.0.1", true}, {"0.0.0.1", true}, {"::1", false}, {"2001:db8::", true}};
    for (const auto& c : cases) {
        ELDPTargetedPeer p;
        p.SetAddress(Ip(c.address));
        EXPECT_EQ(p.HasValidAddress(), c.valid) << c.address;
    }
}

TEST(LdpTargetedPeer, TheEnableStateAndHelloTimers)
{
    ELDPTargetedPeer p;
    EXPECT_EQ(p.GetPriorEnableState(), 0u);
    // The state tells what the last SetEnabled did: 2 after this first call, 1 when the same value
    // is given again, 0 when nothing was recorded since the clear.
    p.SetEnabled(true);
    EXPECT_EQ(p.GetPriorEnableState(), 2u);
    EXPECT_FALSE(p.IsEnableUnchanged());
    p.SetEnabled(true);
    EXPECT_EQ(p.GetPriorEnableState(), 1u);
    EXPECT_TRUE(p.IsEnableUnchanged());
    p.ClearEnableState();
    EXPECT_EQ(p.GetPriorEnableState(), 0u);

    EXPECT_EQ(p.GetHelloSetMask(), 0u);
    EXPECT_EQ(p.GetHelloInterval(), 15u);
    EXPECT_EQ(p.GetHelloHoldTime(), 45u);
    p.SetHelloInterval(10);
    // Each timer that is set adds a bit: 1 for the interval and 2 for the hold time, so both
    // together give 3.
    EXPECT_EQ(p.GetHelloSetMask(), 1u);
    p.SetHelloHoldTime(30);
    EXPECT_EQ(p.GetHelloSetMask(), 3u);

    // An assigned peer keeps its parent and its enable state.
    ELDPInterface holder;
    ELDPTargetedPeer target;
    target.SetParent(&holder);
    target.SetEnabled(false);
    target = TargetedPeerFields();
    EXPECT_EQ(target.GetParent(), &holder);
    // The source had its state cleared to 0, so the 2 cannot have been copied from it, whereas the
    // enabled flag itself is taken over.
    EXPECT_EQ(target.GetPriorEnableState(), 2u);
    EXPECT_TRUE(target.IsEnabled());
    EXPECT_EQ(target.GetHelloInterval(), 20u) << "the hello timers are copied";
}

TEST(LdpAtmLabelRange, EachVersionReadsItsItems)
{
    const ELDPAtmLabelRangeComponent r = AtmRangeFields();
    // After the ID 2 come the minimum VPI and VCI, then the maximum VPI and VCI. The two versions
    // differ only in the component part in front.
    ExpectVersionMatrix<ELDPAtmLabelRangeComponent>(
        {
            {2, "2 " + kComponent2 + "2 1 40 200 1000 ", {}},
            {1, "1 2 1 40 200 1000 ", {}},
        },
        r);
    ELDPAtmLabelRangeComponent stored;
    // 5000 is above the VPI limit and 5 below the lowest VCI. The setters would store 4095 and 33,
    // but reading applies no clamp, so code that uses a loaded range can meet such values.
    Read(stored, "2 " + kComponent2 + "2 5000 5 0 0 ");
    EXPECT_EQ(stored.GetMinVpi(), 5000u) << "archives are stored as read";
    EXPECT_EQ(stored.GetMinVci(), 5u);
    for (const char* refused : {"0 ", "3 "}) {
        EXPECT_EQ(SerializeErrorOf([&] { FromArchiveText<ELDPAtmLabelRangeComponent>(refused); }),
                  "ELDPAtmLabelRangeComponent::SerializeIn");
    }
}

// VPIs at most 4095, VCIs 0..32 as 33; a minimum is not checked against its
// maximum.
TEST(LdpAtmLabelRange, EditsAndSettersClampVpiAndVci)
{
    // One given number is tried as a VPI and as a VCI: 5000 becomes 4095 as a VPI but stays 5000
    // as a VCI, and 32 stays a VPI but becomes 33 as a VCI.
    const struct {
        uint16_t given, vpi, vci;
    } cases[] = {{0, 0, 33}, {32, 32, 33}, {33, 33, 33}, {34, 34, 34}, {4095, 4095, 4095}, {5000, 4095, 5000},
                 {0xFFFF, 4095, 0xFFFF}};
    for (const auto& c : cases) {
        ELDPAtmLabelRangeComponent e;
        EXPECT_TRUE(Edit(e, {ELDPAtmLabelRangeComponent::kFieldMinVpi}, c.given));
        EXPECT_TRUE(Edit(e, {ELDPAtmLabelRangeComponent::kFieldMinVci}, c.given));
        EXPECT_TRUE(Edit(e, {ELDPAtmLabelRangeComponent::kFieldMaxVpi}, c.given));
        EXPECT_TRUE(Edit(e, {ELDPAtmLabelRangeComponent::kFieldMaxVci}, c.given));
        EXPECT_EQ(e.GetMinVpi(), c.vpi) << c.given;
        EXPECT_EQ(e.GetMaxVpi(), c.vpi) << c.given;
        EXPECT_EQ(e.GetMinVci(), c.vci) << c.given;
        EXPECT_EQ(e.GetMaxVci(), c.vci) << c.given;
        ELDPAtmLabelRangeComponent s;
        // These setters return true even when they clamp, so the result does not tell a caller
        // that the number was changed.
        EXPECT_TRUE(s.SetMinVpi(c.given));
        EXPECT_TRUE(s.SetMaxVci(c.given));
        EXPECT_EQ(s.GetMinVpi(), c.vpi);
        EXPECT_EQ(s.GetMaxVci(), c.vci);
    }
    ELDPAtmLabelRangeComponent r;
    // A minimum of 100 over a maximum of 10 is accepted and neither is adjusted; a caller that
    // needs an ordered range has to check it.
    r.SetMinVpi(100);
    r.SetMaxVpi(10);
    EXPECT_EQ(r.GetMinVpi(), 100u);
    EXPECT_FALSE(Edit(r, {5}, uint16_t{1}));
}

TEST(LdpAtmLabelRange, RangeCopiesComparisonsAndParents)
{
    const ELDPAtmLabelRangeComponent source = AtmRangeFields();
    ELDPAtmLabelRangeComponent r;
    r.SetId(9);
    // Copies the limits only; the ID 9 set above must remain.
    r.AssignRange(source);
    EXPECT_EQ(r.GetId(), 9u);
    EXPECT_EQ(r.GetMaxVci(), 1000u);
    EXPECT_TRUE(r != source) << "the IDs differ";
    r.SetId(source.GetId());
    EXPECT_FALSE(r != source);
    // The limits go back to the widest range the clamps allow. The ID is left alone, as the path
    // at the end still shows 2.
    r.ResetRange();
    EXPECT_EQ(r.GetMinVci(), 33u);
    EXPECT_EQ(r.GetMaxVpi(), 4095u);

    ELDPInterface holder;
    // The pointer's static type picks the overload. The casts of null below are needed for the
    // same reason, as a bare nullptr would fit both pointer overloads equally well.
    const EmProto_eHal::ConfigComponent2* asComponent = &holder;
    r.SetParent(asComponent);
    EXPECT_EQ(r.GetParent(), &holder);
    r.SetParent(static_cast<const EmProto_eHal::ConfigComponent2*>(nullptr));
    EXPECT_EQ(r.GetParent(), &holder) << "the maps' hook keeps it";
    r.SetParent(static_cast<const ELDPInterface*>(nullptr));
    EXPECT_EQ(r.GetParent(), nullptr) << "the typed form stores it";
    EmProto_EComponentId path;
    r.GetIDPath(path);
    EXPECT_EQ(path.ToString(), "10.2");
}
