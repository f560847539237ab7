// LDP configuration objects with every archived field off its default, for
// the version matrices and the field-table suite: each value one a host may
// set, and no setter rule changes it.
#pragma once

#include "eLDPAdvertisingFecRange.h"
#include "eLDPAtmLabelRangeComponent.h"
#include "eLDPIncludeIpFecRange.h"
#include "eLDPLearnedLabel.h"
#include "eLDPLearnedLabelsFilter.h"
#include "eLDPMulticastLeafRange.h"
#include "eLDPMulticastRootRange.h"
#include "eLDPRequestingFecRange.h"
#include "eLDPTargetedPeer.h"
#include "eMulticastLDPConfigOpaqueValueElement.h"
#include "ldpTestSupport.h"

namespace ldptest {

// The version matrix writes these numbers out as text, so a change here needs the same change
// there.
inline ELDPRequestingFecRange RequestingFields()
{
    ELDPRequestingFecRange r;
    r.SetId(4);
    r.SetFecRange(Prefixes("10.8.0.0", 16, 3));
    r.SetPeerAddress(Ip("192.0.2.9"));
    // 777 lies within 1..65535 and 9 within 1..255, so both setters store them as given.
    r.SetValue4(777);
    r.SetHopCount(9);
    r.SetEnabled(true);
    r.SetFlag3(false);
    r.SetHopCountFlag(false);
    return r;
}

inline ELDPAdvertisingFecRange AdvertisingFields()
{
    ELDPAdvertisingFecRange r;
    r.SetId(5);
    // The label goes first and must not be a reserved one: with 0 or 3 the increment 4 would be
    // stored as 0 and value4 as 1 instead of 6.
    r.SetLabel(1000);
    r.SetLabelIncrement(4);
    r.SetValue4(6);
    r.SetValue5(7);
    r.SetFecRange(Prefixes("10.9.0.0", 24, 8));
    r.SetEnabled(true);
    r.SetFlag6(true);
    r.SetFlag7(true);
    return r;
}

// The matrix for this class expects the ID 6 and "1 " for both the enabled flag and flag2.
inline ELDPIncludeIpFecRange IncludeIpFields()
{
    ELDPIncludeIpFecRange r;
    r.SetId(6);
    r.SetFecRange(Prefixes("172.16.0.0", 12, 2));
    r.SetEnabled(true);
    r.SetFlag2(true);
    return r;
}

inline ELDPTargetedPeer TargetedPeerFields()
{
    ELDPTargetedPeer p;
    p.SetId(3);
    p.SetAddress(Ip("2001:db8::5"));
    p.SetPeerFlag(false);
    // The type has to be set before the key, because SetAuthenticationKey keeps a key only while
    // the type is MD5; in the other order the key would be lost.
    p.SetAuthenticationType(ELDPTargetedPeer::kAuthenticationMd5);
    p.SetAuthenticationKey("s3cret");
    p.SetEnabled(true);
    // SetEnabled leaves a mark in the enable state; clearing it gives a source whose state is 0,
    // so a test of assignment can tell the target's state from this one.
    p.ClearEnableState();
    // Both timers differ from the 15 and 45 of a new peer, which shows whether an assignment
    // copies them. The archive texts of the peer do not contain them.
    p.SetHelloInterval(20);
    p.SetHelloHoldTime(60);
    return p;
}

inline ELDPAtmLabelRangeComponent AtmRangeFields()
{
    ELDPAtmLabelRangeComponent r;
    r.SetId(2);
    // Each limit lies inside the clamps (VPI up to 4095, VCI from 33), so the archive shows these
    // very numbers, the minimum pair before the maximum pair.
    r.SetMinVpi(1);
    r.SetMinVci(40);
    r.SetMaxVpi(200);
    r.SetMaxVci(1000);
    return r;
}

inline EMulticastLDPConfigOpaqueValueElement ElementFields()
{
    EMulticastLDPConfigOpaqueValueElement e;
    e.SetId(8);
    e.SetType(3);
    // Value and increment are both eight bytes long; the increment is 1 in its last byte.
    const unsigned char value[] = {1, 2, 3, 4, 5, 6, 7, 8};
    e.SetValue(EmProto_EBlob(value, sizeof value));
    const unsigned char step[] = {0, 0, 0, 0, 0, 0, 0, 1};
    e.SetIncrement(EmProto_EBlob(step, sizeof step));
    return e;
}

// The root side sets a source address and count and the traffic option; the leaf side below sets
// group data only.
inline ELDPMulticastRRTrafficRange RootTrafficFields()
{
    ELDPMulticastRRTrafficRange t;
    t.SetId(2);
    t.SetTrafficMode(3);
    t.SetSourceAddress(Ip("10.1.1.1"));
    t.SetSourceCount(4);
    t.SetGroupAddress(Ip("225.1.2.3"));
    t.SetGroupCount(5);
    t.SetTrafficOption(true);
    return t;
}

inline ELDPMulticastLRTrafficRange LeafTrafficFields()
{
    ELDPMulticastLRTrafficRange t;
    t.SetId(3);
    t.SetTrafficMode(2);
    t.SetGroupAddress(Ip("226.0.0.7"));
    t.SetGroupCount(9);
    return t;
}

// A template, since root and leaf ranges are filled through setters of the same names; what only
// one of them has is added by its own function afterwards.
template <class Range>
void FillRange(Range& r)
{
    r.SetId(7);
    r.SetEnabled(true);
    r.SetRangeFlag(1);
    r.SetRootAddress(Ip("10.0.0.9"));
    r.SetRootAddressCount(3);
    r.SetRootAddressStep(Ip("0.0.1.0"));
    r.SetLspCount(6);
    r.SetRangeOption(true);
    EMulticastLDPConfigOpaqueValueElement element = ElementFields();
    r.AddOpaqueValue(element);
    // A second element straight from its constructor, so the list holds a filled element and an
    // untouched one.
    r.AddOpaqueValue(EMulticastLDPConfigOpaqueValueElement());
}

inline ELDPMulticastRootRange RootRangeFields()
{
    ELDPMulticastRootRange r;
    FillRange(r);
    r.AddTrafficRange(RootTrafficFields());
    return r;
}

inline ELDPMulticastLeafRange LeafRangeFields()
{
    ELDPMulticastLeafRange r;
    FillRange(r);
    // The label start and step are set on the leaf range only.
    r.SetLabelValueStart(5000);
    r.SetLabelValueStep(2);
    r.AddTrafficRange(LeafTrafficFields());
    return r;
}

inline ELDPLearnedLabelsFilter FilterFields()
{
    ELDPLearnedLabelsFilter f;
    // Addresses are plain 32-bit numbers in this class, the first byte of the dotted form on top;
    // each criterion has a value here and its own switch further down.
    f.SetPeerAddress(0x0A000001);
    f.SetPeerMask(16);
    f.SetFECAddress(0x0A010000);
    f.SetFECMask(20);
    f.SetFECMaskMatch(ELDPLearnedLabelsFilter::kMaskEqual);
    f.SetLabel(100);
    f.SetGroupID(3);
    f.SetVCType(5);
    f.SetVCID(44);
    f.SetDescription("pw-east");
    f.SetRootAddress(0x0A0000FE);
    f.SetEnabled(true);
    f.SetFilterPeerAddress(true);
    f.SetFilterPeerMask(true);
    f.SetFilterFECAddress(true);
    f.SetFilterFECMask(true);
    f.SetFilterLabel(true);
    f.SetFilterGroupID(true);
    f.SetFilterVCType(true);
    f.SetFilterVCID(true);
    f.SetFilterDescription(true);
    f.SetFilterRootAddress(true);
    // Runs last, after the mask lengths 16 and 20 are in place.
    f.UpdateNetmasks();
    return f;
}

inline ELDPLearnedLabelIPv4 IPv4LabelFields()
{
    ELDPLearnedLabelIPv4 r;
    // The order is prefix length, FEC address, label space and label, so this is label 5000 in
    // space 3 for a /24.
    r.Set(24, 0x0A010200, 3, 5000);
    return r;
}

// Most of the numbers differ, so a value that is read back into the wrong field changes the
// archive text. All are nonzero and the flags true, so a field that Reset forgets shows as well.
inline ELDPLearnedLabelMartini MartiniLabelFields()
{
    ELDPLearnedLabelMartini m;
    m.Set(2, 70000);
    m.SetGroupId(1);
    m.SetVcId(2);
    m.SetLocalPwState(3);
    m.SetPeerPWState(4);
    m.SetPayloadSize(5);
    m.SetTdmBitRate(6);
    m.SetSsrc(7);
    m.SetAddress(Ip("192.0.2.44"));
    m.SetDescription("pw one");
    m.SetVcType(5);
    m.SetMtu(1500);
    m.SetMaxATMCells(8);
    m.SetCemPayload(9);
    m.SetFreq(10);
    m.SetCemOption(11);
    m.SetPayloadType(12);
    m.SetCas(13);
    m.SetSp(14);
    m.SetTimestampMode(15);
    m.SetIncludeRTPHeader(true);
    m.SetCBit(true);
    m.SetPseudoWire(true);
    return m;
}

inline EMulticastLDPLearnedLabelIPv4 MulticastLabelFields()
{
    EMulticastLDPLearnedLabelIPv4 r;
    r.Set(1, 600);
    r.SetRootAddress(0x0A0000FE);
    // The list is filled through the reference that GetOpaqueValues returns; comparisons of the
    // record ignore what is in it.
    r.GetOpaqueValues().AddCopy(ElementFields());
    return r;
}

}  // namespace ldptest
