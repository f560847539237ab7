// VPN configuration objects with every field off its default, for the
// golden archives and the field-table suite: each value is one a host may
// set, and no setter rule or guard changes it.
#pragma once

#include "eVPNConfigL2InterfaceRange.h"
#include "eVPNConfigRouteRange.h"
#include "vpnTestSupport.h"

namespace vpntest {

using EVPN::ConfigL2InterfaceRange;
using EVPN::ConfigL2IPRange;
using EVPN::ConfigL2MacVlanRange;
using EVPN::ConfigL2VCMultiSegment;
using EVPN::ConfigL2VCRange;
using EVPN::ConfigL2VplsMacRange;
using EVPN::ConfigRouteRange;

inline ConfigL2IPRange IpRangeFields()
{
    ConfigL2IPRange r;
    r.SetId(5);
    r.SetIpFlag(true);
    r.SetIpAddress(Ip("10.1.2.3"));
    r.SetPrefixLength(17);
    r.SetCount(9);
    r.SetIpValue5(11);
    return r;
}

inline ConfigL2VplsMacRange VplsMacRangeFields()
{
    ConfigL2VplsMacRange r;
    r.SetId(4);
    r.SetMacAddress(EmProto_EMACAddress("00:11:22:33:44:55"));
    r.SetCount(6);
    r.SetMacFlag(false);
    r.SetReservedFlag(true);
    return r;
}

inline ConfigL2MacVlanRange MacVlanRangeFields()
{
    ConfigL2MacVlanRange r;
    r.SetId(3);
    r.SetMacAddress(EmProto_EMACAddress("02:00:5e:10:00:01"));
    r.SetCount(12);
    r.SetPerVcFlag(false);
    r.SetExtraFlag(true);
    r.GetVlan().SetEnabled(true);
    r.GetVlan().SetTagCount(2);
    r.GetVlan().SetVlanIdsFromString("100,200");
    r.GetVlan().SetPrioritiesFromString("3,5");
    r.GetVlan().SetTPIDsFromString("88A8,9100");
    r.GetVlan().SetIncrement(7);
    r.GetVlan().SetNoZeroVlan(true);
    return r;
}

inline ConfigL2VCMultiSegment MultiSegmentFields()
{
    ConfigL2VCMultiSegment s;
    s.SetId(2);
    s.SetVcId(33);
    s.SetTlvType(ConfigL2VCMultiSegment::kAgi, 2);
    s.SetTlvLength(ConfigL2VCMultiSegment::kAgi, 4);
    s.SetTlvValue(ConfigL2VCMultiSegment::kAgi, "0A0B0C0D");
    s.SetTlvType(ConfigL2VCMultiSegment::kSaii, 3);
    s.SetTlvLength(ConfigL2VCMultiSegment::kSaii, 5);
    s.SetTlvValue(ConfigL2VCMultiSegment::kSaii, "0A00000102");
    s.SetTlvType(ConfigL2VCMultiSegment::kTaii, 9);
    s.SetTlvLength(ConfigL2VCMultiSegment::kTaii, 2);
    s.SetTlvValue(ConfigL2VCMultiSegment::kTaii, "FFEE");
    s.SetAddress(Ip("2001:db8::7"));
    s.SetAddressFamily(18);
    s.SetFecType(129);
    for (auto flag : {ConfigL2VCMultiSegment::kSegmentFlag1, ConfigL2VCMultiSegment::kSegmentFlag13,
                      ConfigL2VCMultiSegment::kSegmentFlag18}) {
        s.SetSegmentFlag(flag, true);
    }
    s.SetSegmentText("segment two");
    return s;
}

// With no parent no PW type fixes a bit and every TDM guard can be met.
inline ConfigL2VCRange VCRangeFields()
{
    ConfigL2VCRange r;
    r.SetId(7);
    r.SetPeerAddress(Ip("192.0.2.7"));
    r.SetIpAddress(Ip("198.51.100.2"));
    r.SetIpAddressFamily(18);
    r.SetIpAddressParameter(5);
    r.GetLabelSpace().SetStart(300);
    r.GetLabelSpace().SetEnd(4000);
    r.GetLabelSpace().SetStep(2);
    r.GetLabelSpace().SetMode(0);
    r.SetVcId(77);
    r.SetVcIdStep(3);
    r.SetVcCount(3);
    r.SetPerVcValue(41, 1);
    r.SetPerVcValue(43, 3);
    r.SetFecType(129);
    r.SetAutoDiscovery(0);
    r.SetVplsIdCount(5);
    EmProto_eHal::EVPLSId start;
    start.SetType(1);
    start.SetIpAddress(Ip("10.0.0.1"));
    start.SetAssignedNumber(9);
    start.SetSecondNumber(4);
    r.SetVplsIdStart(start);
    EmProto_eHal::EVPLSId step;
    step.SetIpAddress(Ip("0.0.0.2"));
    step.SetSecondNumber(3);
    r.SetVplsIdStep(step);
    r.SetSourceAiiForm(1);
    r.SetSourceAiiNumber(1001);
    r.SetSourceAiiAddress(Ip("10.9.9.1"));
    r.SetTargetAiiForm(2);
    r.SetTargetAiiNumber(2002);
    r.SetTargetAiiAddress(Ip("10.9.9.2"));
    r.SetOptionBitsEnabled(true);
    r.SetOptionBit(3, true);
    r.SetOptionBit(5, false);
    r.SetControlWord(true);
    r.SetMtuEnabled(true);
    r.SetMaxATMCellsEnabled(true);
    r.SetDescriptionEnabled(true);
    r.SetCemPayloadEnabled(true);
    r.SetEnabled(true);
    r.SetAuxFlag(true);
    r.SetCemOptionsEnabled(true);
    r.SetMtu(1400);
    r.SetMaxATMCells(20);
    r.SetDescription("pw golden");
    r.SetCemPayloadBytes(256);
    r.SetCemOptions(9);
    r.SetExtraValue27(27);
    r.SetExtraValue28(28);
    r.SetExtraValue29(29);
    r.SetExtraValue30(30);
    r.SetExtraValue31(31);
    r.SetOptionFlag25(true);
    r.SetOptionFlag26(true);
    r.SetPayloadSizeEnabled(true);
    r.SetTdmBitRateEnabled(true);
    r.SetIncludeRTPHeader(true);
    r.SetTimestampMode(true);
    r.SetTdmOptionFlag56(true);
    r.SetPayloadSize(256);
    r.SetTdmBitRate(2048);
    r.SetFreq(64);
    r.SetPayloadType(96);
    r.SetSsrc(0x1234);
    r.SetTdmOptionCas(3);
    r.SetTdmOptionSignalling(4);
    r.SetTdmOptionByte(5);
    r.AddVplsMacRange(VplsMacRangeFields());
    r.AddVplsMacRange(ConfigL2VplsMacRange());
    r.AddMacVlanRange(MacVlanRangeFields());
    r.AddIpRange(IpRangeFields());
    r.AddMultiSegment(ConfigL2VCMultiSegment());
    r.AddMultiSegment(MultiSegmentFields());
    return r;
}

inline ConfigL2InterfaceRange InterfaceRangeFields()
{
    ConfigL2InterfaceRange r;
    r.SetId(2);
    r.SetVcType(23);
    r.SetGroupId(9);
    r.SetCount(4);
    r.SetEnabled(true);
    r.SetAuxValue(0xABCD);
    r.AddVCRange(VCRangeFields());
    // A load gives every VC range an IP range and one value per VC.
    ConfigL2VCRange plain;
    plain.AddIpRange(ConfigL2IPRange());
    plain.SetVcCount(1);
    r.AddVCRange(plain);
    return r;
}

inline ConfigRouteRange RouteRangeFields()
{
    ConfigRouteRange r;
    r.SetLocalId(12);
    r.GetRouteRange().SetAddress(Ip("10.20.0.0"));
    r.GetRouteRange().SetCount(50);
    r.GetRouteDistinguisher().SetType(1);
    r.GetRouteDistinguisher().SetIpAddress(Ip("192.0.2.1"));
    r.GetRouteDistinguisher().SetAssignedNumber(7);
    r.SetDistinguisherCount(4);
    r.SetDistinguisherStep(3);
    r.SetDistinguisherMode(ConfigRouteRange::kModeAdministrator);
    r.GetLabelSpace().SetStart(1000);
    r.SetRangeFlag(true);
    return r;
}

}  // namespace vpntest
