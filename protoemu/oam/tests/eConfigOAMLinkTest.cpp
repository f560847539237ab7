/*
 * Checks the link and interface configuration objects of link OAM on their own: defaults, field
 * edits, copying and archives of several versions. Edits name a field by number, and the getters
 * then show what was stored. Archives are written to a blob and read into another object; the
 * older link formats come from a helper that writes them value by value, because the link itself
 * writes its current format. Each test builds its own objects, so the order of the tests does not
 * matter.
 */
#include <gtest/gtest.h>

#include "eConfigOAMLink.h"
#include "oamTestSupport.h"

using namespace oamtest;
using namespace OAM;

TEST(OAMLink, Defaults)
{
    ConfigOAMLink link;
    EXPECT_TRUE(link.GetMacAddress().IsZero());
    // 0x31E is bits 1 to 4, 8 and 9, the ones that fields 103 to 106, 112 and 113 edit in the next
    // test.
    EXPECT_EQ(link.GetOptionBits(), 0x31Eu);
    EXPECT_EQ(link.GetMaxOamPduSize(), 1500);
    EXPECT_EQ(link.GetEtherType(), 0xFFFF);
    EXPECT_EQ(link.GetOamVersion(), 1);
    EXPECT_EQ(link.GetInformationByte(), 5);
    EXPECT_EQ(link.GetEventByte(), 1);
    EXPECT_EQ(link.GetOUI(), kDefaultOUI);
    // A new link's organization specific event TLV has been reset: empty.
    EXPECT_TRUE(link.GetOrgSpecEventTLV().GetValue().IsEmpty());
    // The local IDs of embedded TLVs and lists are steps in the ID paths by which objects are
    // addressed, so a changed number breaks commands that use the old one.
    EXPECT_EQ(link.GetErrFrameEventTLV().GetLocalId(), 123u);
    EXPECT_EQ(link.GetOrgSpecEventTLV().GetName(), "OAM Org Spec Event TLV");
    EXPECT_EQ(link.GetInterfaceList().GetLocalId(), 143u);
    EXPECT_EQ(link.GetVarRespContainerTLVList().GetName(), "VarRespContainerTLVList");
}

TEST(OAMLink, OptionBitEdits)
{
    struct Case {
        uint32_t field;
        unsigned bit;
        bool word;  // a 32-bit token, non-zero sets
    };
    // Field numbers do not follow bit order: 118 is bit 10 but 116 is bit 11, and 140 is bit 17
    // but 139 is bit 18. The bit therefore cannot be computed from the field number.
    const Case cases[] = {
        {102, 0, true},   {103, 1, false},  {104, 2, false},  {105, 3, false},  {106, 4, false},
        {109, 5, false},  {110, 6, false},  {111, 7, false},  {112, 8, false},  {113, 9, false},
        {118, 10, true},  {116, 11, false}, {117, 12, false}, {134, 13, false}, {136, 14, false},
        {137, 15, false}, {138, 16, false}, {140, 17, false}, {139, 18, false}, {141, 19, false},
        {142, 20, false}, {152, 21, true},  {153, 22, true},  {151, 23, true},  {154, 24, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        ConfigOAMLink link;
        link.SetOptionBits(0);
        // Word fields get 7 rather than 1 to show that the value is not copied into the options:
        // field 118 must give 0x400, a single bit. Since the options start at 0, the equality
        // below also proves that no other bit moved.
        EXPECT_TRUE(c.word ? Edit(link, c.field, 7u) : Edit(link, c.field, true));
        EXPECT_EQ(link.GetOptionBits(), 1u << c.bit);
        EXPECT_TRUE(c.word ? Edit(link, c.field, 0u) : Edit(link, c.field, false));
        EXPECT_EQ(link.GetOptionBits(), 0u);
    }
}

// An edit outside a field's range is accepted and stored as the nearest limit, so the caller sees
// success either way. EtherType has the lower limit 0x0600, and the five rates stay within 1 to
// 10: 0 becomes 1 and 255 becomes 10.
TEST(OAMLink, EditedValuesAreClamped)
{
    struct Case {
        uint32_t field;
        unsigned edited;
        unsigned stored;
    };
    const Case cases[] = {
        {146, 100, 0x0600}, {146, 0x0600, 0x0600}, {146, 0x8809, 0x8809},
        {107, 0, 1},        {107, 11, 10},         {107, 255, 10},         {107, 5, 5},
        {147, 0, 1},        {147, 11, 10},         {148, 0, 1},            {148, 255, 10},
        {149, 0, 1},        {149, 11, 10},         {150, 0, 1},            {150, 10, 10},
    };
    auto read = [](const ConfigOAMLink& l, uint32_t field) -> unsigned {
        switch (field) {
        case 146: return l.GetEtherType();
        case 107: return l.GetInfoPduRate();
        case 147: return l.GetOrgSpecPduRate();
        case 148: return l.GetEnableLoopbackPduRate();
        case 149: return l.GetDisableLoopbackPduRate();
        // Field 150 lands here, and so would any field added to the table without a case of its
        // own, which would then be compared with the wrong getter.
        default: return l.GetVarRequestPduRate();
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.field) + " <- " + std::to_string(c.edited));
        ConfigOAMLink link;
        // EtherType is edited as a 16-bit value and the rates as 8-bit ones, so a rate case above
        // 255 would be cut by the cast before the link sees it.
        const bool edited = c.field == 146 ? Edit(link, c.field, static_cast<uint16_t>(c.edited))
                                           : Edit(link, c.field, static_cast<uint8_t>(c.edited));
        EXPECT_TRUE(edited);
        EXPECT_EQ(read(link, c.field), c.stored);
    }
}

TEST(OAMLink, OUIEditAndEmbeddedTLVEdit)
{
    ConfigOAMLink link;
    // Four bytes are offered but an OUI holds three; the trailing 0x33 is dropped and the edit
    // still succeeds.
    EXPECT_TRUE(EditBlob(link, ConfigOAMLink::kFieldOUI, {0x00, 0x11, 0x22, 0x33}));
    EXPECT_EQ(link.GetOUI(), (OUI{0x00, 0x11, 0x22}));

    // Edit 125 reads the whole errored frame period TLV; its id stays 125.
    ConfigOAMLinkErrFramePeriodEventTLV tlv;
    tlv.SetEnabled(true);
    // An ID other than 125 in the archived TLV, so that the check after the edit can tell the
    // link's own number from the one read.
    tlv.SetLocalId(9);
    ASSERT_TRUE(Edit(tlv, ConfigOAMLinkErrFramePeriodEventTLV::kFieldWindow, 500u));
    EmProto_EArchive ar = Reader(Archived(tlv));
    const EmProto_eHal::FieldPath fields{125};
    ASSERT_TRUE(link.ProcessEdit(fields.begin(), fields.end(), ar));
    EXPECT_TRUE(link.GetErrFramePeriodEventTLV().IsEnabled());
    EXPECT_EQ(link.GetErrFramePeriodEventTLV().GetWindow(), 500u);
    EXPECT_EQ(link.GetErrFramePeriodEventTLV().GetLocalId(), 125u);
    // 120 to 128 even are no link fields.
    EXPECT_FALSE(Edit(link, 124, 1u));
}

TEST(OAMLink, VariableRequestBranchAndLeafStayWithTheObject)
{
    ConfigOAMLink link;
    EXPECT_TRUE(Edit(link, ConfigOAMLink::kFieldVarRequestBranch, uint8_t{7}));
    EXPECT_TRUE(Edit(link, ConfigOAMLink::kFieldVarRequestLeaf, uint16_t{0x0123}));
    // The revision is the contrast to branch and leaf: Reset takes it from 9 back to 0 and leaves
    // the other two alone.
    EXPECT_TRUE(Edit(link, ConfigOAMLink::kFieldRevision, uint16_t{9}));
    link.Reset();
    EXPECT_EQ(link.GetVarRequestBranch(), 7);
    EXPECT_EQ(link.GetVarRequestLeaf(), 0x0123);
    EXPECT_EQ(link.GetRevision(), 0);

    ConfigOAMLink read;
    // Branch and leaf are not carried by the archive, nor by the copy constructor below; both give
    // an object that has 0.
    ReadBack(read, Archived(link));
    EXPECT_EQ(read.GetVarRequestBranch(), 0);
    EXPECT_EQ(read.GetVarRequestLeaf(), 0);
    ConfigOAMLink copy(link);
    EXPECT_EQ(copy.GetVarRequestBranch(), 0);
    // A value unlike the source's 7, so that keeping 3 cannot be confused with copying or with
    // clearing to 0.
    read.SetVarRequestBranch(3);
    read = link;
    EXPECT_EQ(read.GetVarRequestBranch(), 3) << "assignment keeps the target's own";
}

TEST(OAMLink, CopiesOwnTheirListsAndEmbeddedTLVs)
{
    ConfigOAMServer server;
    ConfigOAMLink& link = AddEnabledLink(server, 33);
    link.AddVarRespContainerTLV(ConfigVarRespContainerTLV());
    link.AddOrgSpecInfoTLV(ConfigOrgSpecInfoTLV());
    link.GetErrFrameEventTLV().SetEnabled(true);
    ConfigOAMLink copy(link);
    EXPECT_EQ(copy.GetInterfaceList().GetCount(), 1u);
    EXPECT_EQ(copy.GetInterfaceList().GetByID(1)->GetInterfaceId(), 33u);
    // Parent pointers must lead into the copy. One that still led to the source would give wrong
    // ID paths and dangle once the source is gone.
    EXPECT_EQ(copy.GetInterfaceList().GetByID(1)->GetParent(), &copy.GetInterfaceList());
    EXPECT_EQ(copy.GetInterfaceList().GetParent(), &copy);
    EXPECT_EQ(copy.GetErrFrameEventTLV().GetParent(), &copy);
    EXPECT_TRUE(copy.GetErrFrameEventTLV().IsEnabled());

    EmProto_EComponentId path;
    // The path reads from the top: link list 101, link 1, embedded TLV 123. A list item adds one
    // more step, as in 130, 1 below.
    link.GetErrFrameEventTLV().GetIDPath(path);
    EXPECT_EQ(path, Path({101, 1, 123}));
    link.GetVarRespContainerTLVList().GetByID(1)->GetIDPath(path);
    EXPECT_EQ(path, Path({101, 1, 130, 1}));

    // An ID of 0 means the list took nothing; IDs given to items start at 1.
    EXPECT_EQ(link.AddInterface(ConfigOAMInterface()), 0u) << "one interface a link";
    EXPECT_EQ(link.AddOrgSpecTLV(ConfigOrgSpecTLV()), 1u);
    EXPECT_EQ(link.AddOrgSpecTLV(ConfigOrgSpecTLV()), 0u) << "one organization specific TLV a link";
    // This is the second information TLV, after the one added before the copy was made, and its
    // list takes more than one.
    EXPECT_EQ(link.AddOrgSpecInfoTLV(ConfigOrgSpecInfoTLV()), 2u);
}

namespace {

// A link archive of an older version, written field by field in the
// documented order.
EmProto_EBlob OldLinkArchive(unsigned version, uint8_t rate, uint32_t interfaceId)
{
    EmProto_EArchive ar = TestWriter();
    ConfigOAMLink fields;
    fields.SetEnabled(true);
    fields.SetName("old");
    // The qualified call writes the base component part alone; the link's own override would add
    // its current version and fields.
    fields.ConfigComponent::SerializeOut(ar);
    ar << version;
    // Rates exist from version 3 and EtherType from version 2, and the rates come first. Version 2
    // thus has EtherType directly after the version number.
    if (version >= 3) ar << rate << rate << rate << rate;
    if (version >= 2) ar << static_cast<uint16_t>(0x8809);
    EmProto_EMACAddress mac;
    mac.FromString("00:11:22:33:44:55");
    mac.SerializeOut(ar);
    ar << 0x12345u;
    // The numbers differ from each other so that a reader taking fields in the wrong order is
    // noticed: the fourth byte, 4, must come back as the event byte, and 600 as the largest PDU
    // size.
    ar << uint8_t{1} << uint8_t{2} << uint8_t{3} << uint8_t{4};
    ar << uint16_t{5} << uint16_t{600} << uint16_t{7};
    fields.GetErrSymbPeriodEventTLV().SerializeOut(ar);
    fields.GetErrFrameEventTLV().SerializeOut(ar);
    fields.GetErrFramePeriodEventTLV().SerializeOut(ar);
    fields.GetErrFrameSecSumEventTLV().SerializeOut(ar);
    fields.GetOrgSpecEventTLV().SerializeOut(ar);
    fields.GetOrgSpecInfoTLVList().SerializeOut(ar);
    fields.GetVarRespContainerTLVList().SerializeOut(ar);
    fields.GetOrgSpecTLVList().SerializeOut(ar);
    ConfigOAMInterface iface;
    iface.SetEnabled(true);
    iface.SetInterfaceId(interfaceId);
    // These versions hold one interface inline, where a list might be expected.
    iface.SerializeOut(ar);
    ar << uint8_t{0xAA} << uint8_t{0xBB} << uint8_t{0xCC} << 0x99u;
    return Written(ar);
}

}  // namespace

TEST(OAMLink, ArchiveVersions)
{
    struct Case {
        unsigned version;
        uint16_t etherType;
        uint8_t rate;
    };
    // Fields that a version lacks come out with their defaults: version 1 gives EtherType 0xFFFF
    // and rate 1, version 2 reads 0x8809 but keeps rate 1. Version 3 reads the archived rate 0,
    // which an edit would have raised to 1.
    const Case cases[] = {{1, 0xFFFF, 1}, {2, 0x8809, 1}, {3, 0x8809, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        ConfigOAMLink link;
        ReadBack(link, OldLinkArchive(c.version, 0, 77));
        EXPECT_EQ(link.GetEtherType(), c.etherType);
        EXPECT_EQ(link.GetOrgSpecPduRate(), c.rate) << "archived rates are not clamped";
        EXPECT_EQ(link.GetVarRequestPduRate(), c.rate);
        EXPECT_EQ(link.GetMacAddress().ToString(), "00:11:22:33:44:55");
        EXPECT_EQ(link.GetOptionBits(), 0x12345u);
        EXPECT_EQ(link.GetEventByte(), 4);
        EXPECT_EQ(link.GetMaxOamPduSize(), 600);
        EXPECT_EQ(link.GetOUI(), (OUI{0xAA, 0xBB, 0xCC}));
        EXPECT_EQ(link.GetVendorSpecificInfo(), 0x99u);
        // The inline interface becomes the link's only one.
        ASSERT_EQ(link.GetInterfaceList().GetCount(), 1u);
        EXPECT_EQ(link.GetInterfaceList().GetByID(1)->GetInterfaceId(), 77u);
        // Version 4 carries the same.
        ConfigOAMLink again;
        ReadBack(again, Archived(link));
        EXPECT_EQ(Archived(again), Archived(link));
        EXPECT_EQ(again.GetOrgSpecPduRate(), c.rate);
    }
    // Version 5 is beyond what the link reads, and the error names the class that refused it.
    EXPECT_EQ(SerializeErrorOf([] {
                  ConfigOAMLink link;
                  ReadBack(link, OldLinkArchive(5, 1, 1));
              }),
              "OAM::ConfigOAMLink::SerializeIn");
}

TEST(OAMInterface, ArchiveVersions)
{
    ConfigOAMInterface iface;
    iface.SetInterfaceId(42);
    ConfigOAMInterface back;
    ReadBack(back, Archived(iface));
    EXPECT_EQ(back.GetInterfaceId(), 42u);

    // Version 1 carried a MAC address before the id.
    EmProto_EArchive ar = TestWriter();
    iface.ConfigComponent::SerializeOut(ar);
    ar << 1;
    EmProto_EMACAddress("00:01:02:03:04:05").SerializeOut(ar);
    ar << 43u;
    // The target still holds 42 from the first read, so 43 shows that the MAC address was skipped
    // and the ID after it taken.
    ReadBack(back, Written(ar));
    EXPECT_EQ(back.GetInterfaceId(), 43u);

    EmProto_EArchive bad = TestWriter();
    iface.ConfigComponent::SerializeOut(bad);
    bad << 3 << 44u;
    EXPECT_EQ(SerializeErrorOf([&] { ReadBack(back, Written(bad)); }), "OAM::ConfigOAMInterface::SerializeIn");
    // The object whose read was just refused still takes edits.
    EXPECT_TRUE(Edit(back, ConfigOAMInterface::kFieldInterfaceId, 45u));
    EXPECT_EQ(back.GetInterfaceId(), 45u);
}
