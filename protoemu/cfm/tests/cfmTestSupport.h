// Objects of the CFM configuration classes with every field off its
// default, for the tests of the folder.
#pragma once

#include <string>

#include "eArchive.h"
#include "eConfigCFMBlocks.h"
#include "eConfigCFMBridge.h"
#include "eConfigCFMLink.h"
#include "eConfigCFMMP.h"
#include "eConfigCFMRanges.h"
#include "eConfigCFMRecords.h"
#include "eConfigCFMTrunk.h"
#include "testArchiveUtil.h"

namespace cfmtest {

using namespace CFM;

// The length is taken from the list, so bytes with the value zero count like the others and do not
// end the blob.
inline EmProto_EBlob Bytes(std::initializer_list<unsigned char> bytes)
{
    return EmProto_EBlob(std::data(bytes), static_cast<unsigned>(bytes.size()));
}

// The archive text of a default address, for building expected texts without spelling out how an
// address is written.
inline std::string ZeroMac() { return ArchiveText(EmProto_EMACAddress()); }

inline std::string Hex(const EmProto_EBlob& blob) { return blob.ToHexString(); }

// The archive of `value` through its own writer.
template <class T>
std::string Archive(const T& value)
{
    EmProto_EArchive ar = TestWriter();
    value.SerializeOut(ar);
    return ar.ToText();
}

// Reads into a default object, so fields the text does not supply keep their defaults. An error
// thrown by SerializeIn passes on to the caller, which the version test uses; text left over is
// not reported.
template <class T>
T ReadArchive(const std::string& text)
{
    T value;
    EmProto_EArchive ar = TestReader(text);
    value.SerializeIn(ar);
    return value;
}

// An edit of one id with the archive text of its value.
template <class T>
bool Edit(T& object, uint32_t id, const std::string& value)
{
    const std::vector<uint32_t> path = {id};
    EmProto_EArchive ar = TestReader(value);
    return object.ProcessEdit(path.begin(), path.end(), ar);
}

inline ConfigCFMAIS AisFields()
{
    ConfigCFMAIS a;
    // 0x15 sets bits 0, 2 and 4 in one call, leaving the bits between them clear.
    a.SetAisFlags(0x15);
    a.SetAisMacAddress(EmProto_EMACAddress("00:11:22:33:44:55"));
    return a;
}

inline ConfigCFMLCK LckFields()
{
    ConfigCFMLCK l;
    l.SetLckFlags(0x35);
    l.SetLckMacAddress(EmProto_EMACAddress("00:11:22:33:44:66"));
    return l;
}

inline ConfigCFMTST TstFields()
{
    ConfigCFMTST t;
    t.SetTstInterval(300);
    // 0x1BE reaches up to bit 8, so a flags field cut down to one byte would lose part of it.
    t.SetTstFlags(0x1BE);
    t.SetTstCount(7);
    t.SetTstLimit(9);
    t.SetTstMacAddress(EmProto_EMACAddress("00:11:22:33:44:77"));
    t.SetTstFrameSize(128);
    t.SetTstFrameSizeStep(4);
    t.SetTstIntervalStep(3);
    return t;
}

// Filled through SerializeIn instead of setters, so the text must follow the reader's order: the
// leading 1, sixteen numbers, and the address last. A change to that order has to be repeated
// here.
inline ConfigCFMLM LmFields()
{
    ConfigCFMLM m;
    const std::string values = "500 3 11 12 13 14 15 21 400 22 23 24 25 31 32 14 ";
    EmProto_EArchive ar = TestReader("1 " + values + ArchiveText(EmProto_EMACAddress("00:11:22:33:44:88")));
    m.SerializeIn(ar);
    return m;
}

// Each length is set apart from its bytes and agrees with them: 3 for the chassis id, 2 for the
// domain, 4 for the address, 1 for the data and 5 for the organisation value. Change the two
// together.
inline ConfigOptionalTLV OptionalTlvFields()
{
    ConfigOptionalTLV o;
    o.SetOrgSpecificTlv(true);
    o.SetSenderIdTlv(false);
    o.SetChassisIdSubtype(7);
    o.SetChassisIdLength(3);
    o.SetChassisId(Bytes({1, 2, 3}));
    o.SetMgmtAddrDomainLength(2);
    o.SetMgmtAddrDomain(Bytes({9, 8}));
    o.SetMgmtAddrLength(4);
    o.SetMgmtAddr(Bytes({10, 0, 0, 1}));
    o.SetDataTlvLength(1);
    o.SetDataTlvValue(Bytes({0x5A}));
    o.SetOrgSpecificTlvLength(5);
    o.SetOrgSpecificTlvValue(Bytes({0, 0x80, 0xC2, 1, 2}));
    return o;
}

// The ten values all differ, so two fields swapped in a reader or writer show up in a comparison.
inline ConfigPeriodicOAMParams PeriodicOamFields()
{
    ConfigPeriodicOAMParams p;
    p.SetLtmTtl(9);
    p.SetLtInterval(10);
    p.SetLtTimeout(5);
    p.SetLtCount(1);
    p.SetLbInterval(20);
    p.SetLbTimeout(6);
    p.SetLbCount(2);
    p.SetDmInterval(40);
    p.SetDmTimeout(7);
    p.SetDmCount(3);
    return p;
}

inline ConfigPriorityParams PriorityFields()
{
    ConfigPriorityParams p;
    // The values run from 1 to 7 and start over, without a 0: index 0 gives 1, index 6 gives 7 and
    // index 7 gives 1 again.
    for (unsigned i = 0; i < ConfigPriorityParams::kCount; ++i) p.SetPriority(i, static_cast<uint8_t>(i % 7 + 1));
    return p;
}

inline ConfigCustomTLV CustomTlvFields()
{
    ConfigCustomTLV c;
    c.SetCustomTlvType(0x1F);
    c.SetCustomTlvFlags(3);
    c.SetLength(3);
    c.SetValue(Bytes({1, 2, 3}));
    return c;
}

// An old request record with every word off its default.
inline std::string LegacyInputArchive()
{
    // The literals continue straight after an ArchiveText result, which works because that text
    // brings its own trailing separator. The final 7 and 8 differ from the run of 9s, so the last
    // two words can be told apart.
    return "1 9 9 9 9 9 9 9 9 " + ArchiveText(std::string("old")) + "9 9 9 9 9 9 " +
           ArchiveText(EmProto_EMACAddress("00:00:5e:00:53:01")) + ArchiveText(EmProto_EMACAddress("00:00:5e:00:53:02")) +
           "9 9 9 9 9 9 9 9 9 9 9 9 9 7 8 ";
}

inline CProtocolCFMLearnedInfoInput LegacyInputFields() { return ReadArchive<CProtocolCFMLearnedInfoInput>(LegacyInputArchive()); }

inline ConfigCFMMacRange MacRangeFields()
{
    ConfigCFMMacRange r;
    r.SetFirstMacAddress(EmProto_EMACAddress("00:00:5e:00:53:10"));
    r.SetSecondMacAddress(EmProto_EMACAddress("00:00:5e:00:53:20"));
    r.SetMacCount(16);
    r.SetMacRangeValue(2);
    return r;
}

inline ConfigCFMMultiMDLevel MdLevelFields()
{
    ConfigCFMMultiMDLevel m;
    m.SetMdLevel(5);
    m.SetMdNameFormat(2);
    m.SetMdName("operator.example");
    return m;
}

inline ConfigCFMVlan VlanFields()
{
    ConfigCFMVlan v;
    // GetVlan gives access to the tag object inside v, so these calls change v itself.
    v.GetVlan().SetFlags(1);
    v.GetVlan().SetFirstTag(0x88A82064);
    v.GetVlan().SetSecondTag(0x81000200);
    // This range gets id 1, which the paths below kVlan that end in {110, 1} depend on.
    v.AddMacRange(MacRangeFields());
    return v;
}

inline ConfigCFMTrunkMacRange TrunkMacRangeFields()
{
    ConfigCFMTrunkMacRange t;
    // Stays below 0xFFFFFF, the limit to which the root's edit test sees larger values cut, so it
    // is kept unchanged.
    t.SetIsid(0x123456);
    t.SetVlanEnabled(true);
    t.GetVlan().SetFlags(1);
    t.GetVlan().SetFirstTag(0x91000010);
    t.GetVlan().SetSecondTag(0x81000020);
    // Assigning through the returned reference replaces the service's whole range.
    t.GetMacRange() = MacRangeFields();
    return t;
}

inline ConfigCFMTrunk TrunkFields()
{
    ConfigCFMTrunk t;
    t.SetMepId(77);
    t.SetFirstMacAddress(EmProto_EMACAddress("00:00:5e:00:53:30"));
    t.SetSecondMacAddress(EmProto_EMACAddress("00:00:5e:00:53:31"));
    t.SetShortMaNameFormat(3);
    t.SetMdLevel(4);
    t.SetRdiMode(1);
    t.SetVlanId(100);
    t.SetVlanTpid(0x88A8);
    t.SetShortMaName("trunk-ma");
    t.SetMdName("provider");
    // Becomes service 1 of the trunk, the object that {113, 1} below kTrunk leads to.
    t.AddMacRange(TrunkMacRangeFields());
    t.SetMepOption(2, true);
    t.SetMepOption2(5, true);
    t.SetTrunkVlanId2(300);
    // The groups are assigned through references into the trunk, reusing the same helpers as the
    // points, so a changed helper value affects the expected texts of both.
    t.GetPriorityParams() = PriorityFields();
    t.GetPeriodicOamParams() = PeriodicOamFields();
    t.GetOptionalTlv() = OptionalTlvFields();
    t.GetAisParams() = AisFields();
    t.GetLckParams() = LckFields();
    t.GetTstParams() = TstFields();
    t.GetLmParams() = LmFields();
    return t;
}

inline ConfigCFMMP MpFields()
{
    ConfigCFMMP m;
    // 300 is the value by which the root tests recognise this point; it is below the 8191 limit
    // and differs from the default 1.
    m.SetMepId(300);
    m.SetCciInterval(3);
    m.SetShortMaNameFormat(4);
    m.SetMegIdFormat(1);
    m.SetRdiMode(2);
    m.SetMpValue1(5);
    m.SetMpValue2(6);
    m.SetMpMacAddress(EmProto_EMACAddress("00:00:5e:00:53:40"));
    m.SetShortMaName("ma-1");
    m.SetMegId("meg-1");
    // The setter returns the point itself, which allows the second option to be chained on.
    m.SetMepOption(4, true).SetMepOption2(1, true);
    // The blocks are reached through a pointer dereferenced without a check, so a new point must
    // already have them.
    CFMMepBlocks& b = *m.GetBlocks();
    b.aisParams = AisFields();
    b.lckParams = LckFields();
    b.tstParams = TstFields();
    b.lmParams = LmFields();
    b.optionalTlv = OptionalTlvFields();
    b.priorityParams = PriorityFields();
    b.periodicOamParams = PeriodicOamFields();
    // Slots 0 and 2 are filled and slot 1 is left at its default, so an index off by one would
    // show.
    b.extraMacAddress[0] = EmProto_EMACAddress("00:00:5e:00:53:41");
    b.extraMacAddress[2] = EmProto_EMACAddress("00:00:5e:00:53:43");
    return m;
}

inline ConfigCFMLink LinkFields()
{
    ConfigCFMLink l;
    l.SetLinkValue(4);
    l.SetLinkType(1);
    l.SetFirstInterfaceId(11);
    l.SetSecondInterfaceId(12);
    // The two extra ids continue the numbering of the fixed pair, 11 to 14, so each interface of
    // the link can be told from the others.
    l.AddExtraInterface(13);
    l.AddExtraInterface(14);
    return l;
}

inline ConfigCFMInterface InterfaceFields()
{
    ConfigCFMInterface i;
    i.SetInterfaceId(42);
    return i;
}

inline ConfigCustomTLV OtherCustomTlv()
{
    // Differs from CustomTlvFields in the type alone, 0x20 instead of 0x1F.
    ConfigCustomTLV c = CustomTlvFields();
    c.SetCustomTlvType(0x20);
    return c;
}

// A bridge with every field off its default and an item in each list.
inline ConfigCFMBridge BridgeFields()
{
    ConfigCFMBridge b;
    b.SetBridgeMacAddress(EmProto_EMACAddress("00:00:5e:00:53:01"));
    b.SetBridgeValue(20);
    // Above 0x0600, the value to which the root's edit test sees a smaller EtherType raised, so it
    // is stored as given.
    b.SetEtherType(0x88E6);
    b.SetBridgeStoredValue(3);
    b.SetOperationMode(ConfigCFMBridge::kModeY1731);
    b.SetAisEnable(1);
    b.SetBridgeOption(2);
    b.SetOptionFlag(true);
    b.SetMegIdFormatFlag(true);
    // Each list of the new bridge receives exactly one item, which therefore has id 1. The paths,
    // counts and the expected id 2 for a following add in the root tests all build on that.
    b.AddInterface(InterfaceFields());
    b.AddLink(LinkFields());
    b.AddMP(MpFields());
    b.AddMultiMDLevel(MdLevelFields());
    b.AddVlan(VlanFields());
    b.AddTrunk(TrunkFields());
    b.AddCustomTLV(CustomTlvFields());
    return b;
}

}  // namespace cfmtest
