// The LDP tree's holders with every archived field off its default: an
// interface, a router and a root, each with children in every list.
#pragma once

#include "eLDPServer.h"
#include "eVPNConfigL2InterfaceRange.h"
#include "ldpFieldsObjects.h"

namespace ldptest {

inline ELDPInterface InterfaceFields()
{
    ELDPInterface i;
    i.SetId(4);
    i.SetAddress(Ip("10.0.0.2"));
    i.SetInterfaceId(9);
    i.SetPrefixLength(24);
    i.SetReservedSetting(3);
    i.SetAdvertiseMode(ELDPInterface::kDownstreamOnDemand);
    i.SetDiscoveryMode(ELDPInterface::kDiscoveryExtended);
    i.SetOptionFlag(true);
    i.SetOptionMode(1);
    i.SetAuthenticationType(ELDPInterface::kAuthenticationMd5);
    i.SetAuthenticationKey("secret");
    i.SetAtmSessionEnabled(true);
    i.SetAtmVcDirection(0);
    i.AddAtmLabelRange(AtmRangeFields());
    i.AddAtmLabelRange(ELDPAtmLabelRangeComponent());
    // A copy: its netmasks are those of no filter, as every copy's are.
    i.SetLearnedLabelFilter(ELDPLearnedLabelsFilter(FilterFields()));
    i.SetEnabled(true);
    i.ClearEnableState();
    i.AddTargetedPeer(TargetedPeerFields());
    i.SetLabelSpaceId(ELdpLabelSpaceId(7));
    i.SetHelloInterval(8);
    i.SetHelloHoldTime(24);
    i.SetLowerLayerAddress(Ip("2001:db8::2"));
    return i;
}

inline ELDPRouter RouterFields()
{
    ELDPRouter r;
    r.SetId(3);
    r.SetFlag24(true);
    r.SetFlag25(true);
    r.SetFlag23(true);
    r.SetFlag22(true);
    r.AddMulticastLeafRange(LeafRangeFields());
    r.AddMulticastRootRange(RootRangeFields());
    r.SetFlag21(true);
    r.SetInterfaceFlag(true);
    r.SetInterface(5);
    r.SetValue16(16);
    r.SetFlag13(true);
    r.SetValue14(1400);
    r.SetValue15(1500);
    r.SetFlag11(true);
    r.SetValue12(120);
    r.AddIncludeIpFecRange(IncludeIpFields());
    r.SetExplicitIncludeFlag(true);
    r.SetFlag8(true);
    r.SetL2ParamFlag(false);
    EVPN::ConfigL2InterfaceRange ifr;
    ifr.SetVcType(5);
    r.AddL2InterfaceRange(ifr);
    r.AddInterface(InterfaceFields());
    r.AddAdvertisingFecRange(AdvertisingFields());
    r.AddRequestingFecRange(RequestingFields());
    r.SetRouterId(0x0A000001);
    r.SetFlag5(false);
    r.SetEnabled(true);
    r.ClearPriorEnableState();
    r.SetKeepAliveInterval(30);
    r.SetKeepAliveHoldTime(90);
    r.SetAddressA(Ip("10.9.9.9"));
    r.SetAddressB(Ip("10.9.9.8"));
    r.SetSecondInterface(6, "second");
    return r;
}

inline ELDPServer ServerFields()
{
    ELDPServer s;
    const struct {
        uint32_t field;
        uint32_t value;
    } values[] = {{2, 6}, {3, 18}, {4, 70}, {5, 210}, {6, 20}, {7, 60}, {8, 1}, {9, 0}, {10, 1}, {12, 0x509}, {13, 7}};
    for (const auto& v : values) {
        EXPECT_TRUE(Edit(s, {v.field}, v.value)) << v.field;
    }
    s.SetUseLabelsForOam(true);
    s.AddRouter(RouterFields());
    s.SetEnabled(true);
    return s;
}

}  // namespace ldptest
