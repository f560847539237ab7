// OSPF configuration objects with every field off its default, for the
// golden archives and the field-table suite: each value is one a host may
// set, and no setter rule or guard changes it. The router holds one of each
// of its children, so its archive carries every class below it.
#pragma once

#include <string>

#include "eOSPFInterface.h"
#include "eOSPFLSAOpaque.h"
#include "eOSPFLearnedConfig.h"
#include "eOSPFRouteRange.h"
#include "eOSPFRouter.h"
#include "eOSPFRouterId.h"
#include "eOSPFServer.h"
#include "eOSPFTeTlv.h"
#include "eOSPFUserLSA.h"
#include "lsTestSupport.h"
#include "ospfConfigTestSupport.h"
#include "ospfTestSupport.h"

namespace ospffields {

using lstest::Ip;
using lstest::Net;
using ospfconfigtest::Blob;

inline EmProto_EFlapInfo Flapping(unsigned up, unsigned down)
{
    EmProto_EFlapInfo flap;
    flap.SetEnabled(true);
    flap.SetUpCount(3);
    flap.SetUpTimes(up);
    flap.SetDownCount(2);
    flap.SetDownTimes(down);
    return flap;
}

inline EmProto_ETrafficEngineeringData TeData(unsigned metric)
{
    EmProto_ETrafficEngineeringData te;
    te.SetAdminGroup(0x11).SetTEMetric(metric);
    te.SetMaxBandwidth(EIEEFloat(0, 140, 0x200000));
    te.SetMaxReservableBandwidth(EIEEFloat(0, 139, 0x100000));
    te.SetUnreservedBandwidth(3, EIEEFloat(0, 138, 0x80000));
    te.SetOptionFlagA(true);
    te.SetOptionValue(6);
    return te;
}

inline EOSPFRouterId RouterIdFields()
{
    EOSPFRouterId id;
    id.FromIPAddress(Ip("192.0.2.77"));
    return id;
}

inline EOSPFTrafficEngineering TrafficEngineeringFields()
{
    EOSPFTrafficEngineering te;
    te.SetEnabled(true);
    te.SetLegacyValue(4);
    te.SetMetric(25);
    te.SetMaxBandwidth(EIEEFloat(0, 130, 0x400000));
    te.SetMaxReservableBandwidth(EIEEFloat(0, 129, 0x200000));
    te.SetUnreservedBandwidth(0, EIEEFloat(0, 128, 0x100000));
    te.SetUnreservedBandwidth(7, EIEEFloat(0, 127, 0x80000));
    return te;
}

inline EOSPFLearnedLSAsFilter FilterFields()
{
    EOSPFLearnedLSAsFilter f;
    f.SetFilterEnabled(true);
    f.SetIncludeRouterLSA(false);
    f.SetIncludeNetworkLSA(false);
    f.SetIncludeSummaryIPLSA(false);
    f.SetIncludeSummaryASLSA(false);
    f.SetIncludeExternalLSA(false);
    f.SetIncludeNSSALSA(false);
    f.SetIncludeOpaqueLocalLSA(false);
    f.SetIncludeOpaqueAreaLSA(false);
    f.SetIncludeOpaqueDomainLSA(false);
    f.SetMatchLinkStateID(true);
    f.SetExcludeLinkStateID(true);
    f.SetMatchAdvertisingRouter(true);
    f.SetExcludeAdvertisingRouter(true);
    f.SetLinkStateID(Blob({10, 0, 0, 9}));
    f.SetAdvertisingRouter(Blob({192, 0, 2, 9}));
    return f;
}

inline EOSPFSRMappingServerMapping SRMappingFields()
{
    EOSPFSRMappingServerMapping m;
    m.SetLocalId(6);
    m.SetEnabled(true);
    m.AddressPrefix = 0x0A010000;
    m.PrefixLength = 16;
    m.RangeSize = 40;
    m.IAFlag = true;
    m.StartSID = 300;
    m.Algorithm = 1;
    m.NPFlag = m.MFlag = m.EFlag = m.VFlag = m.LFlag = true;
    return m;
}

inline EOSPFBierSubDomain BierFields()
{
    EOSPFBierSubDomain d;
    d.SetLocalId(3);
    d.MTID = 2;
    d.IPA = 1;
    d.SubDomainId = 7;
    d.BAR = 5;
    d.BFRId = 1001;
    d.AddEncapsulation({4, 2, 16000});
    d.AddEncapsulation({5, 1, 17000});
    return d;
}

inline EOSPFNetworkRange NetworkRangeFields()
{
    EOSPFNetworkRange r;
    r.SetNumberOfRows(3, 0);
    r.SetNumberOfCols(4, 0);
    r.SetEntryPoint(2, 3);
    r.SetFirstRouterID(OspfTest::Id("10.9.0.1"), 2);
    r.SetFirstSubnet(Net("172.16.0.0", 30), 8);
    r.SetIncrementAddressFromMask(false);
    r.SetPointToPoint(1, 0);
    r.SetLinkMetric(7);
    r.SetRouterLSAAdvertiseLoopback(true);
    r.SetTEEnabled(true);
    r.SetTrafficEngineeringData(TeData(12), 0);
    r.SetEntryInterfaceAddress(Ip("20.0.0.1"));
    r.SetEntryNBRouterID(OspfTest::Id("20.0.0.9"));
    r.SetEntryNBInterfaceID(OspfTest::Id("0.0.0.5"));
    return r;
}

// A summary LSA of 10.1.0.0/16 from 192.0.2.1 with metric 30 (RFC 2328
// A.4.4).
inline EOSPFUserLSA UserLSAFields()
{
    EOSPFUserLSA u;
    u.SetLSType(kOSPFLSSummaryIP);
    u.SetLinkStateId(Blob({10, 1, 0, 0}));
    u.SetAdvertisingRouterId(Blob({192, 0, 2, 1}));
    u.SetOption(0x22);
    u.SetSequenceNumber(0x80000005);
    u.SetNetworkMask(Ip("255.255.0.0"));
    u.SetMetric(30);
    u.SetNumberOfLSAs(4);
    u.SetIncrementLinkStateIdBy(256);
    u.SetLocalId(7);
    u.SetEnabled(true);
    return u;
}

inline EOSPFUserLSAGroup UserLSAGroupFields()
{
    EOSPFUserLSAGroup g;
    g.SetLocalId(2);
    g.SetEnabled(true);
    g.SetAreaId(5);
    g.SetDescription("area 5 group");
    g.AddUserLSA(UserLSAFields());
    EOSPFUserLSA router;
    router.SetLSType(kOSPFLSRouter);
    router.SetLinkStateId(Blob({1, 1, 1, 1}));
    router.SetEnabled(true);
    g.AddUserLSA(router);
    return g;
}

inline EOSPFRouteRange RouteRangeFields()
{
    EOSPFRouteRange r;
    r.SetAddress(Ip("10.20.0.0"));
    r.SetMasks(24);
    r.SetCount(5);
    r.SetStep(2);
    r.SetFlapInfo(Flapping(30, 40));
    r.SetLocalId(4);
    r.SetOrigin(EOSPFRouteRange::kOriginExternalType2);
    r.SetMetric(77);
    r.SetPropagateEnabled(true);
    r.PrefixSidEnabled = true;
    r.AdvertisePrefixSourceRouterId = true;
    r.PrefixSourceRouterId = 0x0A0B0C0D;
    r.PrefixSidValue = 101;
    r.PrefixSidFlagNP = r.PrefixSidFlagM = r.PrefixSidFlagE = r.PrefixSidFlagV = r.PrefixSidFlagL = true;
    r.PrefixSidAlgorithm = 1;
    r.BierEnabled = r.ExtPrefixAttachFlag = r.ExtPrefixNodeFlag = true;
    r.BierMtId = 1;
    r.BierIpa = 2;
    r.BierSubDomainId = 3;
    r.BierBar = 4;
    r.BfrIdStart = 50;
    r.BfrIdStep = 2;
    r.BierMplsEncapEnabled = true;
    r.BierBitStringLength = 4;
    r.BierMaxSi = 6;
    r.BierLabel = 20000;
    return r;
}

inline EOSPFInterface InterfaceFields()
{
    EOSPFInterface i;
    i.SetLocalId(3);
    i.SetEnabled(true);
    i.SetIPAddressOnly(Net("10.0.0.1", 30));
    i.SetMetric(20);
    i.SetMTU(9000);
    i.SetFlapInfo(Flapping(10, 20));
    // What only a connected interface takes, then what only a simulated
    // one takes.
    i.SetConnected(true);
    i.SetNetworkType(3);
    i.SetValidateReceivedMTUSize(false);
    i.SetNeighborIPAddress(Ip("10.0.0.2"));
    i.SetConnected(false);
    i.SetNetworkType(1);
    i.SetLinkType(3);
    i.SetAdvertiseNetworkRange(true);
    i.AddNetworkRange(NetworkRangeFields());
    i.SetNeighborRouterID(Blob({9, 9, 9, 9}));
    i.SetHelloInterval(3);
    i.SetHelloMultiplier(6);
    i.SetDeadInterval(12);
    i.SetPriority(9);
    i.SetAreaID(7);
    i.SetOptions(EOSPFInterface::kOptionNP | 0x40);
    i.SetSuppressHello(true);
    i.SetHelloOnNewNeighbor(true);
    i.SetAuthenticationMethod(EOSPFInterface::kAuthSimplePassword);
    EmProto_EUID password;
    password.Set("secret!!", 8);
    i.SetAuthenticationPassword(password);
    i.SetAuthenticationMethod(EOSPFInterface::kAuthMD5);
    i.SetMD5AuthenticationKey("md5-key");
    i.SetMD5AuthenticationKeyId(9);
    i.SetTrafficEngineeringData(TeData(33));
    i.SetTEEnabled(true);
    i.SetLearnedLSAsFilter(FilterFields());
    i.SetRegisteredWithBFD(true);
    i.AdjSIDEnabled = true;
    i.AdjSID = 16001;
    i.AdjSIDBFlag = i.AdjSIDVFlag = i.AdjSIDLFlag = i.AdjSIDGFlag = i.AdjSIDPFlag = true;
    i.AdjSIDWeight = 9;
    i.AddSRMappingServerMapping(SRMappingFields());
    return i;
}

inline EOSPFRouter RouterFields()
{
    EOSPFRouter r;
    r.SetLocalId(1);
    r.SetEnabled(true);
    r.SetRouterId(Blob({192, 0, 2, 1}));
    r.SetLSAMaxAgeMinutes(45);
    r.SetMaxLSAsPerUpdatePacket(50);
    r.SetTrafficGroupId(3);
    r.SetRouterABR(true);
    r.SetRouterASBR(true);
    r.SetGenerateRouterLSA(false);
    r.SetLearnedInfoFlag(true);
    r.SetReceivedLSAFlag(true);
    r.SetGracefulRestart(true);
    r.SetRebuildAdjForLSDBChange(true);
    r.SetDiscardLearnedLSAs(false);
    r.SetSupportForRFC3623(true);
    r.SetStrictLSAChecking(false);
    r.SetReasonSoftReloadUpgrade(false);
    r.SetReasonUnknown(false);
    r.SetMaxFloodLSUpdatesPerBurst(4);
    r.SetInterFloodLSUpdateBurstGap(100);
    r.SetLSARetransmitTime(7);
    r.SetLSARefreshTime(900);
    r.SegmentRoutingEnabled = true;
    r.AdvertiseNodeSid = true;
    r.SetNodeSidValue(1001);
    r.SrAlgorithms = {0, 1};
    r.NodeSidAlgorithm = 1;
    r.NodeSidFlagNP = r.NodeSidFlagM = r.NodeSidFlagE = r.NodeSidFlagV = r.NodeSidFlagL = true;
    r.SrgbRanges = {{16000, 8000}, {30000, 100}};
    r.SrlbRanges = {{15000, 1000}};
    r.AdvertiseSrmsPreference = true;
    r.SrmsPreference = 200;
    r.BierEnabled = true;
    r.BierPrefixAddress = 0x0A636301;
    r.BierPrefixLength = 32;
    r.BierPrefixAttachFlag = r.BierPrefixNodeFlag = true;
    r.AddInterface(InterfaceFields());
    r.AddRouteRange(RouteRangeFields());
    r.AddUserLSAGroup(UserLSAGroupFields());
    r.AddBierSubDomain(BierFields());
    return r;
}

inline EOSPFServer ServerFields()
{
    EOSPFServer s;
    s.SetEnabled(true);
    s.SetBierSubTlvType(32);
    s.SetBierMplsEncapSubTlvType(33);
    s.SetEnableDRouter(true);
    s.SetDRouterOption(true);
    s.SetRateControlInterval(1000);
    s.SetFloodLSUpdatesPerInterval(500);
    s.AddRouter(RouterFields());
    return s;
}

inline void FillLearnedConfig(EOSPFLearnedConfig& set)
{
    set.SetTotal(9);
    set.SetOffset(4);
    set.AddLSA(OspfTest::MakeRouterLsa(2), 30);
    set.AddLSA(UserLSAFields().GetLSA(), 0);
    set.RecountTypes();
}

}  // namespace ospffields
