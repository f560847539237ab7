/*
 * Checks the EVPN configuration classes: the segment, its instances, their broadcast domains, and
 * the MAC ranges and IP addresses below them. Each class has a ConfigFieldsCase specialization
 * that feeds sample values and the expected default listing to a shared typed suite. The tests
 * after that cover what a field table cannot show: older archive versions, edits sent by numeric
 * path, limits on values, and results that depend on parent links. Those links run from an address
 * up to the neighbor range, so a test that needs a derived value or a full path sets up the
 * parents first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eBGPConfigNeighborRange.h"
#include "bgpConfigTestSupport.h"
#include "bgpVersionMatrix.h"
#include "configFieldsSuite.h"
#include "eBGPConfigEVPN.h"
#include "eConfigTree.h"
#include "testArchiveUtil.h"

using namespace EBGP;

namespace {

// Sends one edit the way ProcessEdit takes it, as a numeric path and a value still in archive
// text. Besides returning its answer, it requires that the value was read to the end, so an edit
// that has no effect must still consume its value.
template <class T>
bool EditEvpn(T& object, std::vector<uint32_t> path, const std::string& value)
{
    EmProto_EArchive ar = TestReader(value);
    const bool done = object.ProcessEdit(path.begin(), path.end(), ar);
    EXPECT_EQ(ar.Remaining(), 0u) << value;
    return done;
}

// Writes a value with the archive's stream operator and returns the text, which serves both as the
// value of an edit and as input for reading an object back.
template <class T>
std::string EvpnText(const T& value)
{
    EmProto_EArchive ar = TestWriter();
    ar << value;
    return ar.ToText();
}

// A distinguisher of type 1 with its address left at the default, the same kind the first target
// of a new instance has.
EVPN::ConfigRouteDistinguisher TypeOne(uint32_t assigned)
{
    EVPN::ConfigRouteDistinguisher rd;
    rd.SetType(1);
    rd.SetAssignedNumber(assigned);
    return rd;
}

// Differs from a default set of attributes, for example in option 2, which is 3 here and 0 by
// default, so an attributes item that was lost on reading is noticed.
ExtendedConfigAttributes SomeAttributes()
{
    ExtendedConfigAttributes a;
    a.SetLocalPref(200);
    a.SetExtendedOption2(3);
    return a;
}

// The listing of an empty ID-keyed container, shared by the expected defaults of several classes.
const std::string kEmpty = "[17829889 0 17829889 0 1 4294967295 0]";

// A value as the listings show it.
template <class T>
std::string Listed(const T& value)
{
    std::string out;
    EmProto_eHal::ConfigFieldDetail::AppendText(out, value);
    return out;
}

}  // namespace

// The specializations below share four functions. Fields() gives an object with changed values,
// and Defaults() gives the listing of a new object, one "name = value" line for each field in
// table order. Unset() names fields an archive does not bring back, and Coupled() names fields
// whose value is tied to another field. A new field of a class needs its line in Defaults() at the
// right place.
template <>
struct ConfigFieldsCase<ConfigBGPES> {
    static ConfigBGPES Fields()
    {
        ConfigBGPES s;
        // The flags are set by their numeric ID, each to the opposite of its default: this group
        // starts out false and the next one true.
        for (uint32_t id : {3u, 4u, 12u, 17u, 19u, 21u}) s.SetFlag(id, true);
        for (uint32_t id : {13u, 14u, 15u, 18u, 20u}) s.SetFlag(id, false);
        s.SetDfElectionEnabled(false);
        s.SetEsImportTarget(Blob({1, 2, 3, 4, 5, 6}));
        // Must come after flag 19 was turned on in the loop above; while implicit null is not
        // allowed, label 3 does not stay 3.
        s.SetLabel3(3);
        s.SetDfElectionTimer(30);
        s.SetLocalId(5);
        s.SetEnabled(true);
        EmProto_eHal::ConfigTree::AddCopyOf(s.GetInstances(), ConfigBGPEVI());
        s.SetSegmentMacPrefixLength(40);
        // Type 0 is needed for flag 17, set above, to survive a reload: with the default type 1
        // the flag reads back as false.
        s.SetEvpnType(0);
        s.SetLabel1(100);
        s.SetLabel2(200);
        s.SetEsi(Blob({9, 8, 7}));
        return s;
    }
    static std::string Defaults();
    // An archive reloads only the default election type.
    static std::set<std::string> Unset() { return {"dfElectionType"}; }
    // Label 3 keeps 3 only while implicit null is allowed.
    static std::set<std::string> Coupled() { return {"label3"}; }
};

// Defined outside the specialization; the MAC range container is not empty by default, so its text
// has to be built from a real one.
std::string ConfigFieldsCase<ConfigBGPES>::Defaults()
{
    // One default MAC range under ID 1.
    ConfigBGPES::MacRanges segmentRange;
    EmProto_eHal::ConfigTree::AddCopyOf(segmentRange, ConfigBGPEVPNMACAddressRange());
    return "flag13 = true\nflag14 = true\nautoEsImportTarget = true\nflag17 = false\n"
           "segmentMacRangeAdvertised = true\nimplicitNullAllowed = false\nflag20 = true\nflag21 = false\n"
           "dfElectionEnabled = true\nesImportTarget = [1 6 \\x00\\x00\\x00\\x00\\x00\\x00]\nlabel3 = 16\n"
           "dfElectionType = 0\ndfElectionTimer = 3\nflag12 = false\nlocalId = 0\nenabled = false\n"
           "instances = " +
           kEmpty + "\nmacRanges = " + Listed(segmentRange) +
           "\nsecondLabelEnabled = false\nflag4 = false\nevpnType = 1\nlabel1 = 16\nlabel2 = 16\n"
           "esi = [1 10 \\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00]\nprefixSid = [1 0 0]\n"
           "prefixSidPresent = false\n";
}

// Sample values and defaults for an instance, whose distinguisher fields and first route target
// are tied together.
template <>
struct ConfigFieldsCase<ConfigBGPEVI> {
    static ConfigBGPEVI Fields()
    {
        ConfigBGPEVI e;
        e.SetLabel(300);
        e.SetFlag14(true);
        EmProto_eHal::ConfigTree::AddCopyOf(e.GetOpaqueValues(), EMulticastLDPConfigOpaqueValueElement());
        e.SetLocalId(4);
        e.SetEnabled(true);
        EmProto_eHal::ConfigTree::AddCopyOf(e.GetDomains(), ConfigBGPBroadCastDomain());
        e.SetAttributes(SomeAttributes());
        // Both switches are on by default, so off is the changed state. The address and number set
        // next are also written into the first target of list 1.
        e.SetAutoRdAddress(false);
        e.SetAutoRdNumber(false);
        e.SetRdAddress(IPv4(10, 0, 0, 1));
        e.SetRdNumber(77);
        e.SetTunnelType(1);
        e.SetTunnelEnabled(true);
        e.SetTunnelValue(0x01020304);
        e.SetTunnelId(9);
        e.SetTunnelLabelEnabled(false);
        e.SetTunnelLabel(500);
        // List 2 already holds one default target, so this makes two and shows that appending
        // keeps the first.
        e.AppendTarget(2, TypeOne(8));
        return e;
    }
    static std::string Defaults()
    {
        // Lists 1 and 2 start with one type 1 target of number 0, while lists 3 and 4 start empty.
        const std::string target = Listed(ConfigBGPEVI::TargetList{TypeOne(0)});
        return "label = 16\nflag14 = false\nopaqueValues = " + kEmpty + "\nlocalId = 0\nenabled = false\ndomains = " +
               kEmpty + "\nattributes = " + Listed(ExtendedConfigAttributes()) +
               "\nautoRdAddress = true\nautoRdNumber = true\nrdAddress = 0.0.0.0\nrdNumber = 0\ntunnelType = 2\n"
               "tunnelEnabled = false\ntunnelValue = 0\ntunnelValueAddress = 0.0.0.0\ntunnelId = 0\n"
               "tunnelLabelEnabled = true\ntunnelLabel = 16\ntargetList1 = " +
               target + "\ntargetList2 = " + target + "\ntargetList3 = " + Listed(ConfigBGPEVI::TargetList()) +
               "\ntargetList4 = " + Listed(ConfigBGPEVI::TargetList()) +
               "\nprefixSid = [1 0 0]\nprefixSidPresent = false\nprefixSidForced = false\n";
    }
    static std::set<std::string> Unset() { return {}; }
    // The distinguisher's four values write the first route target of
    // list 1.
    static std::set<std::string> Coupled()
    {
        return {"autoRdAddress", "autoRdNumber", "rdAddress", "rdNumber", "targetList1"};
    }
};

// Sample values and defaults for a broadcast domain; no field is named as lost on reload or tied
// to another.
template <>
struct ConfigFieldsCase<ConfigBGPBroadCastDomain> {
    static ConfigBGPBroadCastDomain Fields()
    {
        ConfigBGPBroadCastDomain d;
        d.SetLabel(400);
        d.SetVlanId(100);
        d.SetVlanPriority(3);
        d.SetDomainTag(7);
        d.SetLocalId(2);
        d.SetEnabled(true);
        EmProto_eHal::ConfigTree::AddCopyOf(d.GetMacRanges(), ConfigBGPEVPNMACAddressRange());
        return d;
    }
    static std::string Defaults()
    {
        // The VLAN and the tunnel root address are listed from default objects instead of being
        // spelled out, so these lines fix their names and places in the listing.
        return "label = 16\nvlan = " + Listed(EmProto_eHal::ConfigVlan()) +
               "\ndomainTag = 0\nlocalId = 0\nenabled = false\nmacRanges = " + kEmpty + "\nopaqueValues = " + kEmpty +
               "\ntunnelRootAddress = " + Listed(ConfigBGPBroadCastDomain().GetTunnelRootAddress()) +
               "\nprefixSid = [1 0 0]\nprefixSidPresent = false\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

// Sample values and defaults for a MAC range. The fields of its base part are not in this listing;
// the tests on versions and edits further down reach them.
template <>
struct ConfigFieldsCase<ConfigBGPEVPNMACAddressRange> {
    static ConfigBGPEVPNMACAddressRange Fields()
    {
        ConfigBGPEVPNMACAddressRange r;
        r.SetFlag20(true);
        r.SetFlag21(true);
        r.SetFlag18(true);
        r.SetLocalId(3);
        r.SetEnabled(true);
        r.SetAttributes(SomeAttributes());
        ConfigBGPEVPNIPAddress ip;
        ip.SetAddress(IPv4(10, 1, 1, 1));
        EmProto_eHal::ConfigTree::AddCopyOf(r.GetIPAddresses(), ip);
        r.SetMacPrefixLength(24);
        r.SetValue12(5);
        r.SetSecondLabelEnabled(true);
        r.SetLabel1(1000);
        r.SetLabel2(2000);
        r.SetValue16(6);
        // The default is 1, so 0 is the changed value here.
        r.SetByte17(0);
        return r;
    }
    static std::string Defaults()
    {
        return "flag20 = false\nflag21 = false\nflag18 = false\nlocalId = 0\nenabled = false\nattributes = " +
               Listed(ExtendedConfigAttributes()) + "\nipAddresses = " + kEmpty +
               "\nmacPrefixLength = 48\nvalue12 = 1\nsecondLabelEnabled = false\nlabel1 = 16\nlabel2 = 16\n"
               "value16 = 1\nbyte17 = 1\nprefixSid1 = [1 0 0]\nprefixSid2 = [1 0 0]\nprefixSidPresent1 = false\n"
               "prefixSidPresent2 = false\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

// Sample values and defaults for an IP address, where the order of the calls matters.
template <>
struct ConfigFieldsCase<ConfigBGPEVPNIPAddress> {
    static ConfigBGPEVPNIPAddress Fields()
    {
        ConfigBGPEVPNIPAddress a;
        // The family has to be chosen before the address and the length: switching it replaces the
        // address with an unset one of that family and sets the length, 128 for IPv6.
        a.SetIPv6(1);
        a.SetPrefixLength(128);
        unsigned char v6[16] = {0x20, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9};
        a.SetAddress(EmProto_EIPAddress(v6, EmProto_EIPAddress::kFamilyIPv6));
        a.SetLocalId(6);
        a.SetEnabled(true);
        a.SetValue3(4);
        return a;
    }
    static const char* Defaults()
    {
        return "prefixLength = 32\nlocalId = 0\nenabled = false\naddress = 0.0.0.0\nipv6 = 0\nvalue3 = 1\n";
    }
    static std::set<std::string> Unset() { return {}; }
    // The family makes the address its family's and sets the length.
    static std::set<std::string> Coupled() { return {"ipv6", "address"}; }
};

// Only value10 is changed here; the listing shows it next to the ID and the enabled flag, with a
// default of 1.
template <>
struct ConfigFieldsCase<ConfigBGPEVPNMACAddressRangeEVI> {
    static ConfigBGPEVPNMACAddressRangeEVI Fields()
    {
        ConfigBGPEVPNMACAddressRangeEVI r;
        r.SetValue10(44);
        return r;
    }
    static const char* Defaults() { return "localId = 0\nenabled = false\nvalue10 = 1\n"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

// The item has plain members instead of setters, and its default path is an empty component ID.
template <>
struct ConfigFieldsCase<EvpnCommandItem> {
    static EvpnCommandItem Fields()
    {
        EvpnCommandItem item;
        item.flag = true;
        item.path = EmProto_EComponentId(std::vector<uint32_t>{3, 1, 52, 2});
        item.value = 9;
        return item;
    }
    static std::string Defaults()
    {
        return "flag = false\npath = " + Listed(EmProto_EComponentId()) + "\nvalue = 0\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

using EvpnClasses = testing::Types<ConfigBGPES, ConfigBGPEVI, ConfigBGPBroadCastDomain, ConfigBGPEVPNMACAddressRange,
                                   ConfigBGPEVPNIPAddress, ConfigBGPEVPNMACAddressRangeEVI, EvpnCommandItem>;
// Runs the shared suite once for each class in the list above. A class added there also needs its
// ConfigFieldsCase specialization, or this does not compile.
INSTANTIATE_TYPED_TEST_SUITE_P(BGPEvpn, ConfigFieldsSuite, EvpnClasses);

// -------------------------------------------------------------- segment

TEST(BGPConfigES, ReadsVersions1To4AfterItsComponentPart)
{
    using G = bgpversions::Group<ConfigBGPES>;
    // The component part comes before the version word: the matrix writes
    // it as the version's first item, so the test reads past it by hand.
    const std::vector<G> groups = {
        {4, 4, {{"word", [](const ConfigBGPES&, EmProto_EArchive& ar) { ar << 7u; }, false}}},
        {3, 4,
         {{"flag13"},
          {"flag14"},
          {"autoEsImportTarget"},
          {"flag17"},
          {"segmentMacRangeAdvertised"},
          {"implicitNullAllowed"},
          {"flag20"},
          {"flag21"},
          {"dfElectionEnabled"},
          {"esImportTarget"},
          {"label3"},
          {"dfElectionType"},
          {"dfElectionTimer"}}},
        {2, 4, {{"flag12"}}},
        {1, 4,
         {{"localId"},
          {"enabled"},
          {"instances"},
          {"macRanges"},
          {"secondLabelEnabled"},
          {"flag4"},
          {"evpnType"},
          {"label1"},
          {"label2"},
          {"esi"}}},
    };
    const ConfigBGPES from = ConfigFieldsCase<ConfigBGPES>::Fields();
    const ConfigBGPES fresh;
    // This is the class's own table of fields, not the sample object that ConfigFieldsCase returns
    // from a function of the same name.
    const auto& table = ConfigBGPES::Fields();
    for (unsigned version = 1; version <= 4; ++version) {
        SCOPED_TRACE(version);
        EmProto_EArchive component = TestWriter();
        bgpversions::WriteComponent2(component);
        ConfigBGPES read;
        // The component part is written separately and put in front, since the reader expects it
        // ahead of the version.
        EmProto_EArchive ar = TestReader(component.ToText() + bgpversions::Write(from, version, groups));
        read.SerializeIn(ar);
        EXPECT_EQ(ar.Remaining(), 0u);
        for (const auto& g : groups) {
            for (const auto& item : g.items) {
                const auto* row = bgpversions::RowNamed<ConfigBGPES>(item.row);
                // Items written by a function, such as "word", have no row in the table and
                // nothing to compare.
                if (row == nullptr) continue;
                // A field newer than the version read must equal that of a fresh segment: in
                // version 1, for instance, flag12 stays false although the sample has it true.
                const bool carried = version >= g.since;
                EXPECT_EQ(table.Text(*row, read), table.Text(*row, carried ? from : fresh)) << item.row;
            }
        }
    }
}

TEST(BGPConfigES, NewSegmentHasItsSegmentMacRange)
{
    const ConfigBGPES segment;
    ASSERT_EQ(segment.GetMacRanges().Size(), 1u);
    const ConfigBGPEVPNMACAddressRange* range = segment.GetSegmentMacRange();
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->GetLocalId(), 1u);
    EXPECT_EQ(range->GetMacRange().GetStart().ToString(), "00:00:00:00:00:01");
    EXPECT_EQ(range->GetMacPrefixLength(), 48u);
    // Each tag holds the TPID 0x8100 in its upper 16 bits and VLAN 1 with priority 0 in the lower
    // ones.
    EXPECT_EQ(range->GetVlanTags().GetTags(), (std::vector<uint32_t>{0x81000001, 0x81000001}));
    // The range must point at the very segment that holds it, because its level and its ID path
    // follow from that link.
    EXPECT_EQ(range->GetParentSegment(), &segment);
    EXPECT_TRUE(range->IsSegmentLevel());
}

TEST(BGPConfigES, LabelsTimerAndIdentifiers)
{
    struct Case {
        bool implicitNull;
        uint32_t given;
        uint32_t stored;
    };
    // Labels below 16 are raised to 16, except that 3 stays 3 while implicit null is allowed; 5
    // becomes 16 even then. The upper limit is 24 bits, so 0x1000000 becomes 0xFFFFFF.
    for (const Case& c : {Case{false, 3, 16}, Case{true, 3, 3}, Case{true, 0x1000000, 0xFFFFFF}, Case{true, 5, 16}}) {
        ConfigBGPES segment;
        // The switch is edited before the label because the label is checked against it as it is
        // stored.
        EXPECT_TRUE(EditEvpn(segment, {19}, c.implicitNull ? "1 " : "0 "));
        EXPECT_TRUE(EditEvpn(segment, {23}, std::to_string(c.given) + " "));
        EXPECT_EQ(segment.GetLabel3(), c.stored) << c.given;
    }
    ConfigBGPES segment;
    // The timer is held within 1 to 300: 0 becomes 1 and 301 becomes 300.
    EXPECT_TRUE(EditEvpn(segment, {25}, "0 "));
    EXPECT_EQ(segment.GetDfElectionTimer(), 1u);
    EXPECT_TRUE(EditEvpn(segment, {25}, "301 "));
    EXPECT_EQ(segment.GetDfElectionTimer(), 300u);
    // Any election type is taken, and reloads as the default one.
    EXPECT_TRUE(EditEvpn(segment, {24}, "2 "));
    EXPECT_EQ(segment.GetDfElectionType(), 2u);
    ConfigBGPES reloaded;
    EmProto_EArchive ar = TestReader(EvpnText(segment));
    reloaded.SerializeIn(ar);
    EXPECT_EQ(reloaded.GetDfElectionType(), 0u);

    // The identifier is ten bytes, aligned to the right. Four bytes get six zeros in front, and of
    // twelve bytes the last ten remain, so 1 and 2 drop out.
    EXPECT_TRUE(EditEvpn(segment, {5}, EvpnText(Blob({1, 2, 3, 4}))));
    EXPECT_EQ(BytesOf(segment.GetEsi()), (std::vector<unsigned char>{0, 0, 0, 0, 0, 0, 1, 2, 3, 4}));
    EXPECT_TRUE(EditEvpn(segment, {5}, EvpnText(Blob({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}))));
    EXPECT_EQ(BytesOf(segment.GetEsi()), (std::vector<unsigned char>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    // The import target follows the padding rule with six bytes: two given bytes end up behind
    // four zeros.
    EXPECT_TRUE(EditEvpn(segment, {16}, EvpnText(Blob({1, 2}))));
    EXPECT_EQ(BytesOf(segment.GetEsImportTarget()), (std::vector<unsigned char>{0, 0, 0, 0, 1, 2}));
    EXPECT_TRUE(EditEvpn(segment, {9}, "5 "));
    EXPECT_EQ(segment.GetLabel1(), 16u);
    // Labels 1 and 2 have a 20-bit limit, lower than that of label 3: 2097152 is 0x200000 and
    // becomes 0xFFFFF.
    EXPECT_TRUE(EditEvpn(segment, {10}, "2097152 "));
    EXPECT_EQ(segment.GetLabel2(), 0xFFFFFu);
}

TEST(BGPConfigES, SegmentRangeEditsAndTheFlagOfPbb)
{
    ConfigBGPES segment;
    // Paths 6, 8 and 11 are edits of the segment that land in its own MAC range: start address,
    // prefix length and attributes.
    EXPECT_TRUE(EditEvpn(segment, {6}, EvpnText(EmProto_EMACAddress("00:aa:00:00:00:02"))));
    EXPECT_EQ(segment.GetSegmentMacRange()->GetMacRange().GetStart().ToString(), "00:aa:00:00:00:02");
    // A MAC address has 48 bits, so a prefix length of 60 is cut to 48.
    EXPECT_TRUE(EditEvpn(segment, {8}, "60 "));
    EXPECT_EQ(segment.GetSegmentMacRange()->GetMacPrefixLength(), 48u);
    EXPECT_TRUE(EditEvpn(segment, {11}, EvpnText(SomeAttributes())));
    EXPECT_EQ(segment.GetSegmentAttributes()->GetLocalPref(), 200u);
    // Without the range the edits take their value and change nothing.
    segment.GetMacRanges().Clear();
    // The edit still reports success and reads its value, so the data that follows it in an
    // archive stays aligned.
    EXPECT_TRUE(EditEvpn(segment, {8}, "20 "));
    // Null is the answer once the range is gone, so a caller has to check before using the
    // attributes.
    EXPECT_EQ(segment.GetSegmentAttributes(), nullptr);

    ConfigBGPES pbb;
    // The new segment has EVPN type 1, and with that type flag 17 does not survive being written
    // and read back.
    pbb.SetFlag(17, true);
    ConfigBGPES read;
    EmProto_EArchive ar = TestReader(EvpnText(pbb));
    read.SerializeIn(ar);
    EXPECT_FALSE(read.GetFlag(17));
    // With type 0 the same flag comes back true, so the type decides and not the flag's place in
    // the archive.
    pbb.SetEvpnType(0);
    EmProto_EArchive plain = TestReader(EvpnText(pbb));
    read.SerializeIn(plain);
    EXPECT_TRUE(read.GetFlag(17));
}

// ------------------------------------------------------------------ EVI

TEST(BGPConfigEVI, ReadsVersions1To6)
{
    ConfigBGPEVPNMACAddressRangeEVI old;
    old.SetValue10(5);
    using G = bgpversions::Group<ConfigBGPEVI>;
    // The groups again run from newest to oldest, but here one of them belongs to version 4 alone.
    // In that version it sits between flag14 and the extra word, so it cannot be merged with its
    // neighbors.
    const std::vector<G> groups = {
        {6, 6, {{"label"}}},
        {5, 6, {{"flag14"}}},
        // Version 4 carried instance-level MAC ranges, dropped on reading.
        {4, 4,
         {{"old MAC ranges",
           [](const ConfigBGPEVI&, EmProto_EArchive& ar) {
               // Writes a container with one range in it. The reader has to step over all of it
               // although nothing is kept; otherwise the word and the fields behind it would be
               // read from the wrong place.
               EmProto_eHal::EUniqueIDMapComponent2<ConfigBGPEVPNMACAddressRangeEVI> ranges;
               EmProto_eHal::ConfigTree::AddCopyOf(ranges, ConfigBGPEVPNMACAddressRangeEVI());
               ranges.SerializeOut(ar);
           },
           false}}},
        {3, 6, {{"word", [](const ConfigBGPEVI&, EmProto_EArchive& ar) { ar << 5u; }, false}}},
        {2, 6, {{"opaqueValues"}}},
        {1, 6,
         {{"localId"},
          {"enabled"},
          {"domains"},
          {"attributes"},
          {"autoRdAddress"},
          {"autoRdNumber"},
          {"rdAddress"},
          {"rdNumber"},
          {"tunnelType"},
          {"tunnelEnabled"},
          {"tunnelValue"},
          {"tunnelId"},
          {"tunnelLabelEnabled"},
          {"tunnelLabel"},
          {"targetList1"},
          {"targetList2"}}},
    };
    const ConfigBGPEVI from = ConfigFieldsCase<ConfigBGPEVI>::Fields();
    const ConfigBGPEVI fresh;
    const auto& table = ConfigBGPEVI::Fields();
    for (unsigned version = 1; version <= 6; ++version) {
        SCOPED_TRACE(version);
        EmProto_EArchive component = TestWriter();
        bgpversions::WriteComponent2(component);
        ConfigBGPEVI read;
        EmProto_EArchive ar = TestReader(component.ToText() + bgpversions::Write(from, version, groups));
        read.SerializeIn(ar);
        EXPECT_EQ(ar.Remaining(), 0u);
        for (const auto& g : groups) {
            for (const auto& item : g.items) {
                const auto* row = bgpversions::RowNamed<ConfigBGPEVI>(item.row);
                if (row == nullptr || version > g.until) continue;
                // Compares the listed text of one field with the sample when the version carries
                // it, and with a new instance when it does not; a version 5 archive, for example,
                // leaves the label at 16.
                EXPECT_EQ(table.Text(*row, read), table.Text(*row, version >= g.since ? from : fresh)) << item.row;
            }
        }
    }
}

// The automatic number and address are worked out from the parents when the switch is turned on,
// and stored in the first target of list 1.
TEST(BGPConfigEVI, AutomaticDistinguisher)
{
    struct Case {
        uint32_t evi;
        uint32_t segment;
        uint32_t neighbor;
        uint32_t number;
    };
    // The expected numbers fit the IDs of neighbor, segment and instance written one after
    // another: 1, 2 and 3 give 123. For 700, 9 and 3 that is 70093, too large for 16 bits, and
    // 70093 less 65535 is the expected 4558.
    for (const Case& c : {Case{3, 2, 1, 123}, Case{3, 9, 700, 4558}}) {
        ConfigNeighborRange neighbor;
        neighbor.SetLocalId(c.neighbor);
        neighbor.SetLocalAddress(IPv4(20, 0, 0, 1));
        ConfigBGPES segment;
        // The links are set by hand here, from the segment to the neighbor and from the instance
        // to the segment. They are in place, with the IDs, before the switches are edited, since
        // the result is taken from them at that moment.
        segment.SetParent(&neighbor);
        segment.SetLocalId(c.segment);
        ConfigBGPEVI evi;
        evi.SetParent(&segment);
        evi.SetLocalId(c.evi);
        EXPECT_TRUE(EditEvpn(evi, {4}, "1 "));
        EXPECT_EQ(evi.GetTargetAt(1, 0)->GetAssignedNumber(), c.number);
        // The address comes from the neighbor's local address, two levels up.
        EXPECT_TRUE(EditEvpn(evi, {3}, "1 "));
        EXPECT_EQ(evi.GetTargetAt(1, 0)->GetIpAddress().ToString(), "20.0.0.1");
        EXPECT_EQ(evi.GetTargetAt(1, 0)->GetType(), 1u);
    }
    // An IPv6 session takes the BGP identifier.
    ConfigNeighborRange neighbor;
    unsigned char v6[16] = {0x20, 0x01};
    neighbor.SetLocalAddress(EmProto_EIPAddress(v6, EmProto_EIPAddress::kFamilyIPv6));
    neighbor.SetBgpId(0x0A0B0C0D);
    ConfigBGPES segment;
    segment.SetParent(&neighbor);
    ConfigBGPEVI evi;
    evi.SetParent(&segment);
    evi.SetAutoRdAddress(true);
    EXPECT_EQ(evi.GetTargetAt(1, 0)->GetIpAddress().ToString(), "10.11.12.13");
    // Configured values.
    EXPECT_TRUE(EditEvpn(evi, {5}, EvpnText(IPv4(1, 2, 3, 4))));
    // Both edits reach the first target at once, although nothing in this test has turned the
    // automatic switches off.
    EXPECT_TRUE(EditEvpn(evi, {6}, "99 "));
    EXPECT_EQ(evi.GetTargetAt(1, 0)->GetIpAddress().ToString(), "1.2.3.4");
    EXPECT_EQ(evi.GetTargetAt(1, 0)->GetAssignedNumber(), 99u);
    // No parents: only the flag changes.
    ConfigBGPEVI alone;
    alone.SetRdNumber(5);
    // Without a segment and neighbor there is nothing to derive a number from, so the configured 5
    // stays in the target.
    alone.SetAutoRdNumber(true);
    EXPECT_EQ(alone.GetTargetAt(1, 0)->GetAssignedNumber(), 5u);
    // No first route target: only the members change.
    alone.ClearTargets(1);
    alone.SetRdNumber(6);
    EXPECT_EQ(alone.GetRdNumber(), 6u);
    EXPECT_EQ(alone.GetTargetAt(1, 0), nullptr);
}

TEST(BGPConfigEVI, TunnelEditsAndPbb)
{
    ConfigBGPEVI evi;
    EXPECT_TRUE(EditEvpn(evi, {9}, EvpnText(IPv4(10, 1, 2, 3))));
    EXPECT_EQ(evi.GetTunnelValue(), 0x0A010203u);
    // The value may be negative in the text. -255 is 0xFFFFFF01 in 32 bits, and its low byte is
    // the expected type 1.
    EXPECT_TRUE(EditEvpn(evi, {7}, "-255 "));
    EXPECT_EQ(evi.GetTunnelType(), 1u);
    EXPECT_TRUE(EditEvpn(evi, {12}, "5 "));
    EXPECT_EQ(evi.GetTunnelLabel(), 16u);
    // Passing false skips the lower limit of 16 that the edit above applies, so the 5 is stored
    // unchanged.
    evi.SetLabel(5, false);
    EXPECT_EQ(evi.GetLabel(), 5u);
    EXPECT_FALSE(evi.IsPbbEvpn());
    ConfigBGPES segment;
    // The answer comes from the segment's EVPN type, so it is false without a parent, true under a
    // new segment of type 1, and changes with the segment's type without any call on the instance.
    evi.SetParent(&segment);
    EXPECT_TRUE(evi.IsPbbEvpn());
    segment.SetEvpnType(0);
    EXPECT_FALSE(evi.IsPbbEvpn());
}

TEST(BGPConfigEVPN, IDPaths)
{
    ConfigNeighborRange neighbor;
    neighbor.SetLocalId(5);
    ConfigBGPES segment;
    segment.SetParent(&neighbor);
    segment.SetLocalId(6);
    // AddCopyOf stores a copy, so each level is fetched again by ID before the next one is added
    // to it. Adding to the original object would not change the tree. The first element of each
    // container gets ID 1.
    EmProto_eHal::ConfigTree::AddCopyOf(segment.GetInstances(), ConfigBGPEVI());
    ConfigBGPEVI* evi = segment.GetInstances().GetByID(1);
    EmProto_eHal::ConfigTree::AddCopyOf(evi->GetDomains(), ConfigBGPBroadCastDomain());
    ConfigBGPBroadCastDomain* domain = evi->GetDomains().GetByID(1);
    EmProto_eHal::ConfigTree::AddCopyOf(domain->GetMacRanges(), ConfigBGPEVPNMACAddressRange());
    ConfigBGPEVPNMACAddressRange* range = domain->GetMacRanges().GetByID(1);
    EmProto_eHal::ConfigTree::AddCopyOf(range->GetIPAddresses(), ConfigBGPEVPNIPAddress());
    // The path is made of pairs, a container number followed by an element ID: 3 and 5 for the
    // neighbor, 52 and 6 for the segment, then instance, domain, range and address with 1, 1, 2
    // and 10 as container numbers and 1 as each ID.
    EXPECT_EQ(PathOf(*range->GetIPAddresses().GetByID(1)),
              (std::vector<uint32_t>{3, 5, 52, 6, 1, 1, 1, 1, 2, 1, 10, 1}));
    EXPECT_EQ(range->GetParentDomain(), domain);
    EXPECT_FALSE(range->IsSegmentLevel());
    ConfigBGPEVPNMACAddressRange* segmentRange = segment.GetSegmentMacRange();
    EmProto_eHal::ConfigTree::AddCopyOf(segmentRange->GetIPAddresses(), ConfigBGPEVPNIPAddress());
    // A range held directly by the segment has no instance or domain above it, so those two pairs
    // are missing from the path.
    EXPECT_EQ(PathOf(*segmentRange->GetIPAddresses().GetByID(1)), (std::vector<uint32_t>{3, 5, 52, 6, 2, 1, 10, 1}));
    ConfigBGPEVPNMACAddressRange loose;
    loose.SetLocalId(4);
    // Without a parent the path is just the object's own ID.
    EXPECT_EQ(PathOf(loose), (std::vector<uint32_t>{4}));
    ConfigBGPEVPNMACAddressRangeEVI old;
    old.SetParent(evi);
    old.SetLocalId(2);
    EXPECT_EQ(PathOf(old), (std::vector<uint32_t>{3, 5, 52, 6, 1, 1, 100, 2}));
    // A copy of the segment re-parents the whole branch.
    const ConfigBGPES copy(segment);
    // The copy itself hangs nowhere, but its children must point at the copy; if they kept the old
    // parent, their paths and derived values would follow the original segment.
    EXPECT_EQ(copy.GetParent(), nullptr);
    EXPECT_EQ(copy.GetInstances().GetByID(1)->GetParent(), &copy);
    EXPECT_EQ(copy.GetSegmentMacRange()->GetParentSegment(), &copy);
}

// ------------------------------------------------------ broadcast domain

TEST(BGPConfigBroadCastDomain, ReadsVersions1To4AndItsVlanEdits)
{
    using G = bgpversions::Group<ConfigBGPBroadCastDomain>;
    // The version 1 items are split into three groups because the old VLAN stood between the
    // enabled flag and the MAC ranges in version 1 alone. Joining them would put the VLAN in the
    // wrong place.
    const std::vector<G> groups = {
        {4, 4, {{"label"}}},
        {3, 4, {{"vlan"}}},
        {2, 4, {{"domainTag"}}},
        {1, 4, {{"localId"}, {"enabled"}}},
        {1, 1,
         {{"old VLAN", [](const ConfigBGPBroadCastDomain&, EmProto_EArchive& ar) { ar << EmProto_eHal::ConfigVlan(); },
           false}}},
        {1, 4, {{"macRanges"}}},
    };
    const ConfigBGPBroadCastDomain from = ConfigFieldsCase<ConfigBGPBroadCastDomain>::Fields();
    const ConfigBGPBroadCastDomain fresh;
    const auto& table = ConfigBGPBroadCastDomain::Fields();
    for (unsigned version = 1; version <= 4; ++version) {
        SCOPED_TRACE(version);
        EmProto_EArchive component = TestWriter();
        bgpversions::WriteComponent2(component);
        ConfigBGPBroadCastDomain read;
        EmProto_EArchive ar = TestReader(component.ToText() + bgpversions::Write(from, version, groups));
        read.SerializeIn(ar);
        EXPECT_EQ(ar.Remaining(), 0u);
        for (const auto& g : groups) {
            for (const auto& item : g.items) {
                const auto* row = bgpversions::RowNamed<ConfigBGPBroadCastDomain>(item.row);
                if (row == nullptr) continue;
                // For versions 1 and 2 the VLAN must be the default one, since the sample's VLAN
                // is carried from version 3 on.
                EXPECT_EQ(table.Text(*row, read), table.Text(*row, version >= g.since ? from : fresh)) << item.row;
            }
        }
    }

    ConfigBGPBroadCastDomain domain;
    // Too large a VLAN ID or priority is cut to the limit and not masked: 5000 becomes 4095, where
    // its low 12 bits would give 904, and priority 9 becomes 7.
    EXPECT_TRUE(EditEvpn(domain, {3}, "5000 "));
    EXPECT_TRUE(EditEvpn(domain, {4}, "9 "));
    EXPECT_EQ(EmProto_eHal::ConfigVlan::TagVlanId(domain.GetVlan().GetFirstTag()), 4095u);
    EXPECT_EQ(EmProto_eHal::ConfigVlan::TagPriority(domain.GetVlan().GetFirstTag()), 7u);
    EXPECT_EQ(EmProto_eHal::ConfigVlan::TagTpid(domain.GetVlan().GetFirstTag()), 0x8100u);
    // The TPID, in contrast, keeps its low 16 bits: 305419896 is 0x12345678 and leaves 0x5678. The
    // VLAN ID in the same tag must not change with it.
    EXPECT_TRUE(EditEvpn(domain, {5}, "305419896 "));
    EXPECT_EQ(EmProto_eHal::ConfigVlan::TagTpid(domain.GetVlan().GetFirstTag()), 0x5678u);
    EXPECT_EQ(EmProto_eHal::ConfigVlan::TagVlanId(domain.GetVlan().GetFirstTag()), 4095u);
}

// ------------------------------------------------ MAC ranges, addresses

TEST(BGPConfigEVPNMACAddressRange, VersionsAfterTheBasePart)
{
    const ConfigBGPEVPNMACAddressRange from = ConfigFieldsCase<ConfigBGPEVPNMACAddressRange>::Fields();
    using G = bgpversions::Group<ConfigBGPEVPNMACAddressRange>;
    // These groups describe the part behind the base class's own data, which has to be written in
    // front of them when a whole range is read.
    const std::vector<G> groups = {
        {3, 3, {{"flag20"}, {"flag21"}}},
        {2, 3, {{"flag18"}}},
        {1, 3,
         {{"localId"},
          {"enabled"},
          {"attributes"},
          {"ipAddresses"},
          {"macPrefixLength"},
          {"value12"},
          {"secondLabelEnabled"},
          {"label1"},
          {"label2"},
          {"value16"},
          {"byte17"}}},
    };
    bgpversions::Check(from, 3, groups);
    // Before version 3 the tags are two defaults whatever the base held.
    ConfigBGPEVPNMACAddressRange base = from;
    // Three tags differ from the default count of two, so the count alone shows whether the base's
    // tags were kept.
    base.SetVlanIdsText("7,8,9");
    EmProto_EArchive baseAr = TestWriter();
    // The qualified call writes the base part alone, without the range's own version and fields.
    base.ConfigL2MacAddressRange::SerializeOut(baseAr);
    for (unsigned version = 1; version <= 3; ++version) {
        ConfigBGPEVPNMACAddressRange read;
        EmProto_EArchive ar = TestReader(baseAr.ToText() + bgpversions::Write(from, version, groups));
        read.SerializeIn(ar);
        EXPECT_EQ(ar.Remaining(), 0u);
        EXPECT_EQ(read.GetVlanTags().GetTagCount(), version < 3 ? 2u : 3u) << version;
    }
}

TEST(BGPConfigEVPNMACAddressRange, EditsGoToTheBaseFirst)
{
    // Path 1 replaces the MAC addresses held in the base part, while 11 and 12 reach fields of the
    // range itself.
    ConfigBGPEVPNMACAddressRange range;
    EmProto_EMACAddressRange macs;
    macs.SetStart(EmProto_EMACAddress("00:00:00:00:10:00"));
    macs.SetCount(9);
    EXPECT_TRUE(EditEvpn(range, {1}, EvpnText(macs)));
    EXPECT_EQ(range.GetMacRange().GetCount(), 9u);
    EXPECT_EQ(range.GetMacRange().GetStart().ToString(), "00:00:00:00:10:00");
    // No part of the range takes path 9, so the answer is false. ProcessEdit is called directly
    // because EditEvpn would also demand that the value had been read.
    const std::vector<uint32_t> nine = {9};
    EmProto_EArchive ar = TestReader("1 ");
    EXPECT_FALSE(range.ProcessEdit(nine.begin(), nine.end(), ar));
    // Value 12 is held within 1 and 0xFFFFFF: 0 becomes 1, and 16777216, which is 0x1000000,
    // becomes 0xFFFFFF.
    EXPECT_TRUE(EditEvpn(range, {12}, "0 "));
    EXPECT_EQ(range.GetValue12(), 1u);
    EXPECT_TRUE(EditEvpn(range, {12}, "16777216 "));
    EXPECT_EQ(range.GetValue12(), 0xFFFFFFu);
    EXPECT_TRUE(EditEvpn(range, {11}, "60 "));
    EXPECT_EQ(range.GetMacPrefixLength(), 48u);
    // With false as the second argument the label is stored as given, so 3 is not raised to 16.
    range.SetLabel1(3, false);
    EXPECT_EQ(range.GetLabel1(), 3u);

    // This class also starts at MAC address 1, but with one VLAN tag where the segment's range has
    // two.
    const ConfigBGPEVPNMACAddressRangeEVI old;
    EXPECT_EQ(old.GetMacRange().GetStart().ToString(), "00:00:00:00:00:01");
    EXPECT_EQ(old.GetVlanTags().GetTagCount(), 1u);
    ConfigBGPEVPNMACAddressRangeEVI edited;
    EXPECT_TRUE(EditEvpn(edited, {10}, "0 "));
    EXPECT_EQ(edited.GetValue10(), 1u);
    // Path 4 sets the number of tags, and the list grows from one to two to match.
    EXPECT_TRUE(EditEvpn(edited, {4}, "2 "));
    EXPECT_EQ(edited.GetVlanTags().GetTagCount(), 2u);
    ConfigBGPEVPNMACAddressRangeEVI read;
    // Reads back an object written whole; nothing may be left over, and 44 differs from the
    // default 1.
    EmProto_EArchive oldAr = TestReader(EvpnText(ConfigFieldsCase<ConfigBGPEVPNMACAddressRangeEVI>::Fields()));
    read.SerializeIn(oldAr);
    EXPECT_EQ(oldAr.Remaining(), 0u);
    EXPECT_EQ(read.GetValue10(), 44u);
}

TEST(BGPConfigEVPNIPAddress, FamilyAndPrefixLength)
{
    ConfigBGPEVPNIPAddress a;
    a.SetAddress(IPv4(10, 0, 0, 1));
    // Choosing the family the address already has keeps the address.
    EXPECT_TRUE(EditEvpn(a, {2}, "0 "));
    EXPECT_EQ(a.GetAddress().ToString(), "10.0.0.1");
    EXPECT_EQ(a.GetPrefixLength(), 32u);
    // Changing the family drops the IPv4 address: the new one is IPv6 but unset, and the length
    // moves from 32 to 128.
    EXPECT_TRUE(EditEvpn(a, {2}, "1 "));
    EXPECT_TRUE(a.GetAddress().IsIPv6());
    EXPECT_TRUE(a.GetAddress().IsUnset());
    EXPECT_EQ(a.GetPrefixLength(), 128u);

    // Version 1 has no prefix length: the address's family gives it.
    using G = bgpversions::Group<ConfigBGPEVPNIPAddress>;
    // The prefix length, added in version 2, stands ahead of the older items, so the reader meets
    // it before it knows the address.
    const std::vector<G> groups = {
        {2, 2, {{"prefixLength"}}},
        {1, 2, {{"localId"}, {"enabled"}, {"address"}, {"ipv6"}, {"value3"}}},
    };
    const ConfigBGPEVPNIPAddress from = ConfigFieldsCase<ConfigBGPEVPNIPAddress>::Fields();
    for (unsigned version = 1; version <= 2; ++version) {
        EmProto_EArchive component = TestWriter();
        bgpversions::WriteComponent2(component);
        ConfigBGPEVPNIPAddress read;
        EmProto_EArchive ar = TestReader(component.ToText() + bgpversions::Write(from, version, groups));
        read.SerializeIn(ar);
        EXPECT_EQ(ar.Remaining(), 0u);
        // A new object has length 32, so 128 from version 1 text must have been derived from the
        // IPv6 address that was read.
        EXPECT_EQ(read.GetPrefixLength(), 128u);
        EXPECT_EQ(read.GetValue3(), 4u);
    }
}

TEST(BGPEvpnCommandItem, ArchiveForm)
{
    const EvpnCommandItem item = ConfigFieldsCase<EvpnCommandItem>::Fields();
    // The form is the flag, the path and the value in that order, with no version word in front,
    // so a reader cannot tell a changed layout from this one.
    EXPECT_EQ(EvpnText(item), "1 " + EvpnText(item.path) + "9 ");
    EvpnCommandItem read;
    EmProto_EArchive ar = TestReader(EvpnText(item));
    read.SerializeIn(ar);
    EXPECT_EQ(read, item);
}
