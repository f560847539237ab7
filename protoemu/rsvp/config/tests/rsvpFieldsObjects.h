// RSVP-TE configuration objects with every field a setter reaches off its
// default, for the golden archives and the field-table suite: each value is
// one a host may set, and no setter rule changes it. The tree objects hold
// children of every kind, so their archives carry the lists too.
#pragma once

#include <string>
#include <vector>

#include "eIEEFloat.h"
#include "eRSVPConfigLabelTable.h"
#include "eRSVPConfigLists.h"
#include "eRSVPServer.h"
#include "rsvpConfigTestSupport.h"

namespace rsvptest {

inline EIEEFloat FloatOf(int value)
{
    EIEEFloat f;
    f.SetFromSigned(value);
    return f;
}

inline ERSVP::ConfigCustomTLV CustomTLVFields(uint8_t classNum = 200)
{
    const unsigned char bytes[] = {0x01, 0x02, 0x03};
    return ERSVP::ConfigCustomTLV(classNum, 7, EmProto_EBlob(bytes, sizeof bytes));
}

inline ERSVP::ConfigCustomTLVList CustomTLVs(uint8_t first) { return {CustomTLVFields(first), CustomTLVFields(first + 1)}; }

inline ERSVPConfigPLRNodeIDPair PLRNodeIDPairFields()
{
    return ERSVPConfigPLRNodeIDPair(Ip("2001:db8::1"), Ip("10.0.0.9"));
}

inline ERSVPConfigEROItem EROItemFields()
{
    ERSVPConfigEROItem item;
    item.SetPrefix(Ip("10.1.0.0"), 16);
    item.SetAsNumber(65001);
    item.SetLoose(true);
    return item;
}

inline ERSVPConfigEROItem ASEROItem()
{
    ERSVPConfigEROItem item;
    item.SetHopType(ERSVPConfigHop::kHopAs);
    item.SetAsNumber(64512);
    return item;
}

inline ERSVPConfigP2MPEROSEROSubObjectList SubObjectFields()
{
    ERSVPConfigP2MPEROSEROSubObjectList item;
    item.SetPrefix(Ip("2001:db8::"), 64);
    item.SetAsNumber(100);
    item.SetLoose(true);
    return item;
}

inline ERSVPConfigRROItem RROItemFields()
{
    ERSVPConfigRROItem item;
    item.SetAddress(Ip("10.2.0.1"));
    item.SetLabel(16, 2);
    item.SetLocalProtectionAvailable(true);
    item.SetLocalProtectionInUse(true);
    item.SetGlobalLabel(true);
    item.SetBandwidthProtection(true);
    item.SetNodeProtection(true);
    return item;
}

inline ERSVPConfigRROItem LabelRROItem()
{
    ERSVPConfigRROItem item;
    item.SetEntryType(ERSVPConfigRROItem::kEntryLabel);
    item.SetLabel(1000, 1);
    item.SetGlobalLabel(true);
    return item;
}

inline ERSVPConfigTrafficEndPoint TrafficEndPointFields()
{
    ERSVPConfigTrafficEndPoint e;
    e.SetLocalId(3);
    e.SetRange(Range("2001:db8::5", 4));
    return e;
}

inline ERSVPConfigTailTrafficEndPoint TailEndPointFields()
{
    ERSVPConfigTailTrafficEndPoint e;
    e.SetLocalId(2);
    e.SetRange(Range("10.7.0.1", 5));
    return e;
}

inline ERSVPConfigHeadTrafficEndPoint HeadEndPointFields()
{
    ERSVPConfigHeadTrafficEndPoint e;
    e.SetLocalId(4);
    e.SetRange(Range("10.8.0.1", 6));
    e.SetHeadFlag(true);
    return e;
}

inline ERSVPConfigTunnelLeafRange LeafRangeFields()
{
    ERSVPConfigTunnelLeafRange r;
    r.SetLocalId(5);
    r.SetEnabled(true);
    r.SetLeafAddresses(Range("10.9.0.1", 3));
    r.SetLeafFlag(true);
    return r;
}

inline ERSVPConfigSourceToLeaf SourceToLeafFields()
{
    ERSVPConfigSourceToLeaf e;
    e.SetLocalId(6);
    e.SetEnabled(true);
    e.SetLeafAddresses(Range("10.9.0.1", 2));
    e.SetPrependDutHop(false);
    e.SetDutHopType(1);
    e.SetDutHopPrefixLength(24);
    e.SetAppendLeafHop(false);
    e.SetLeafHopType(2);
    e.SetLeafHopPrefixLength(30);
    e.SetSendEro(false);
    e.SetSendSero(true);
    e.SetSubObjectsFromList({SubObjectFields(), ERSVPConfigP2MPEROSEROSubObjectList()});
    return e;
}

inline ERSVPConfigSenderRange SenderRangeFields()
{
    ERSVPConfigSenderRange r;
    r.SetLocalId(7);
    r.SetEnabled(true);
    r.SetHeadAddresses(Range("1.1.1.1", 2));
    r.SetFirstLspId(10);
    r.SetLastLspId(12);
    r.SetReoptimisation(true);
    r.SetReoptLspIdBase(20000);
    r.SetReoptPeriod(60000);
    r.SetPeriodicReoptimisation(true);
    r.SetReoptPending(true);
    r.SetAutoSessionName(false);
    r.SetSessionName("head seven");
    r.SetHoldingPriority(3);
    r.SetSetupPriority(4);
    r.SetLocalProtectionDesired(false);
    r.SetLabelRecordingDesired(true);
    r.SetSeStyleDesired(false);
    r.SetBandwidthProtectionDesired(true);
    r.SetNodeProtectionDesired(true);
    r.SetUseResourceAffinities(true);
    r.SetExcludeAny(0x11);
    r.SetIncludeAny(0x22);
    r.SetIncludeAll(0x33);
    r.SetTokenBucketRate(FloatOf(1000));
    r.SetTokenBucketSize(FloatOf(2000));
    r.SetPeakDataRate(FloatOf(3000));
    r.SetMinPolicedUnit(20);
    r.SetMaxPacketSize(1400);
    r.SetAdspecHopCount(2);
    r.SetPathBandwidthEstimate(FloatOf(4000));
    r.SetAdspecMinLatency(5);
    r.SetAdspecMtu(9000);
    r.SetAdspecCtot(6);
    r.SetAdspecDtot(7);
    r.SetAdspecCsum(8);
    r.SetAdspecDsum(9);
    r.SetRefreshInterval(15000);
    r.SetTimeoutMultiplier(5);
    r.SetSendFastReroute(true);
    r.SetFrrSetupPriority(1);
    r.SetFrrHoldingPriority(2);
    r.SetFrrHopLimit(9);
    r.SetOneToOneBackupDesired(true);
    r.SetFacilityBackupDesired(true);
    r.SetFrrIncludeAny(0x44);
    r.SetFrrExcludeAny(0x55);
    r.SetFrrIncludeAll(0x66);
    r.SetFrrBandwidth(FloatOf(500));
    r.SetSendDetour(true);
    r.SetDetourPairs({PLRNodeIDPairFields(), ERSVPConfigPLRNodeIDPair()});
    r.SetPathObjects(CustomTLVs(201));
    r.SetPathTearObjects(CustomTLVs(203));
    r.SetInterfaceIds({4, 5, 6});
    r.SetOamOptionA(true);
    r.SetOamOptionB(true);
    r.SetOamText("oam head");
    r.SetOamValue(77);
    ERSVPConfigLists::AddCopy(r.GetSourceToLeafs(), SourceToLeafFields());
    ERSVPConfigLists::AddCopy(r.GetHeadEndPoints(), HeadEndPointFields());
    return r;
}

inline ERSVPConfigDestinationRange DestinationRangeFields()
{
    ERSVPConfigDestinationRange r;
    r.SetLocalId(8);
    r.SetEnabled(true);
    r.SetSessionType(ERSVPConfigDestinationRange::kSessionP2MP);
    r.SetTailAddresses(Range("10.5.0.1", 3));
    r.SetRole(ERSVPConfigDestinationRange::kRoleEgress);
    r.SetReservationStyle(1);
    r.SetStyleFromReservation(1);
    r.SetFirstTunnelId(20);
    r.SetLastTunnelId(25);
    r.SetFirstDestinationPort(7);
    r.SetLastDestinationPort(9);
    r.SetFirstProtocolId(6);
    r.SetLastProtocolId(17);
    r.SetSendEro(true);
    r.SetSendRro(true);
    r.SetResvRroFromPath(false);
    r.SetRequestResvConf(true);
    r.SetDutHop(2, 24);
    r.SetRefreshInterval(45000);
    r.SetTimeoutMultiplier(4);
    r.SetFixedLabel(5000);
    r.SetUseFixedLabel(true);
    r.SetP2mpRouteOption(0, false);
    r.SetP2mpRouteOption(4, false);
    r.SetAnnounceToOam(true);
    r.SetAuxValue(99);
    EmProto_EFlapInfo flap;
    flap.SetEnabled(true);
    flap.SetUpCount(3);
    r.SetFlapSettings(flap);
    r.SetInterfaceIds({1, 2});
    r.SetOamText("oam tail");
    r.SetOamValue(66);
    r.AddEroItem(EROItemFields());
    r.AddEroItem(ASEROItem());
    r.AddRroItem(RROItemFields());
    r.AddRroItem(LabelRROItem());
    r.SetResvObjects(CustomTLVs(210));
    r.SetResvTearObjects(CustomTLVs(212));
    r.SetPathErrObjects(CustomTLVs(214));
    r.SetResvErrObjects(CustomTLVs(216));
    r.AddSenderRange(SenderRangeFields());
    ERSVPConfigLists::AddCopy(r.GetLeafRanges(), LeafRangeFields());
    ERSVPConfigLists::AddCopy(r.GetTailEndPoints(), TailEndPointFields());
    return r;
}

// The common tail's session forms: ports and protocol IDs (type 0), none
// (another type).
inline ERSVPConfigDestinationRange IPv4SessionRange()
{
    ERSVPConfigDestinationRange r = DestinationRangeFields();
    r.SetSessionType(ERSVPConfigDestinationRange::kSessionIPv4);
    return r;
}

inline ERSVPConfigNeighborPair NeighborPairFields()
{
    ERSVPConfigNeighborPair p;
    p.SetId(9);
    p.SetEnabled(true);
    p.SetOurAddress(Ip("10.0.0.1"));
    p.SetNeighborAddress(Ip("10.0.0.2"));
    p.SetOption4(4);
    p.SetOption5(Ip("10.0.0.5"), -5);
    p.SetOption6(-6);
    p.SetHelloInterval(1000);
    p.SetHelloEnabled(true);
    p.SetHelloTimeoutMultiplier(4);
    p.SetLabelRangeStart(2000);
    p.SetLabelRangeEnd(3000);
    EmProto_EFlapInfo flap;
    flap.SetEnabled(true);
    flap.SetDownCount(2);
    p.SetFlap(flap);
    p.SetInterfaceHandle(12);
    p.SetInterfaceDescription("pair nine");
    p.SetLearnPeerRRCapable(true);
    p.SetOption15(15);
    p.SetHelloCustomTLVs(CustomTLVs(220));
    p.SetRefreshReductionEnabled(true);
    p.SetSummaryRefreshInterval(10000);
    p.SetOption19(19);
    p.SetHelperMode(true);
    p.SetRestartingMode(true);
    p.SetRestartDuration(1500);
    p.SetRestartTime(2500);
    p.SetRecoveryTime(3500);
    p.SetRestartStartDelay(4500);
    p.SetRestartCycleInterval(5500);
    p.SetRestartCycleCount(6);
    p.SetKeepLabelHistory(true);
    p.SetBfdEnabled(true);
    p.AddTailRange(DestinationRangeFields());
    p.AddTailRange(IPv4SessionRange());
    return p;
}

inline ERSVPServer ServerFields()
{
    ERSVPServer s;
    s.SetEnabled(true);
    s.SetStatsEnabled(true);
    s.SetNSMServiceFlag(false);
    s.SetLSPTimingEnabled(true);
    s.SetRateControlEnabled(true);
    s.SetRateControlLimit(900);
    s.AddNeighborPair(NeighborPairFields());
    s.AddNeighborPair(ERSVPConfigNeighborPair());
    return s;
}

// Two LSPs, the second with two S2L sub-LSPs, the first removed and
// allocated again so that the handles are not 0 and 1.
inline ERSVP::ConfigLabelTable LabelTableFields()
{
    using Table = ERSVP::ConfigLabelTable;
    Table t;
    t.SetName("10.0.0.1<->10.0.0.2 ClientTable");
    t.SetComponentId(Path({9, 1}));
    t.RemoveEntry(t.AllocateEntry());
    const int32_t first = t.AllocateEntry();
    t.SetSource(first, Ip("1.1.1.1"), 10);
    t.SetDestination(first, Ip("10.5.0.1"), 20);
    t.SetLabel(first, 5000);
    t.SetEntryState(first, Table::kStateRecovered);
    t.SetTimes(first, 12, 34);
    t.SetEntryInactive(first, 3);
    const int32_t second = t.AllocateEntry();
    t.SetSource(second, Ip("2001:db8::1"), 11);
    t.SetDestination(second, Ip("2001:db8::2"), 21);
    t.SetLabel(second, 6000);
    t.AddSubLsp(second, Table::SubLspKey(Ip("10.9.0.1"), Ip("1.1.1.1"), 3));
    t.AddSubLsp(second, Table::SubLspKey(Ip("10.9.0.2"), Ip("1.1.1.1"), 4));
    t.SetSubLspTimes(second, Table::SubLspKey(Ip("10.9.0.2"), Ip("1.1.1.1"), 4), 56, 78);
    t.SetTimes(second, 90, 91);
    return t;
}

}  // namespace rsvptest
