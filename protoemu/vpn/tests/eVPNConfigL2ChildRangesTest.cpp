// The child ranges of a VC range: VPLS MAC, MAC/VLAN and IP ranges and VC
// multi-segments; their edits, setters, copies and archive versions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eVPNConfigIPRange.h"
#include "eVPNConfigL2VCMultiSegment.h"
#include "eVPNConfigL2VCRange.h"
#include "eVPNConfigL2VplsMacRange.h"
#include "eVPNConfigMacVlanRange.h"
#include "vpnTestSupport.h"

using EVPN::ConfigL2IPRange;
using EVPN::ConfigL2MacVlanRange;
using EVPN::ConfigL2VCMultiSegment;
using EVPN::ConfigL2VplsMacRange;
using namespace vpntest;

namespace childrangetest {

// The newest version of each range here puts this block right behind its version number: version 3
// for the VPLS MAC and IP ranges, 4 for the MAC/VLAN range, 2 for the multi-segment. The trailing
// space is needed because archives are built by joining strings and a space ends each value.
const std::string kComponent = "3 3 0 0 0 0 0 ";

// A text that does not parse is reported with its wording but does not stop the test: the address
// is returned as FromString left it.
EmProto_EMACAddress Mac(const char* text)
{
    EmProto_EMACAddress mac;
    EXPECT_TRUE(mac.FromString(text)) << text;
    return mac;
}

}  // namespace childrangetest

using namespace childrangetest;

// An edited count of 0 is accepted but reads back as 1, whereas an archived 0 stays 0 in the
// version test below. The clamp therefore belongs to the edit path and not to the load.
TEST(VPNL2VplsMacRange, EditsAndCountOfZero)
{
    ConfigL2VplsMacRange r;
    EXPECT_EQ(r.GetCount(), 1u);
    EXPECT_TRUE(r.GetMacFlag());
    EXPECT_TRUE(Edit(r, {ConfigL2VplsMacRange::kFieldMacAddress}, Mac("00:11:22:33:44:55")));
    EXPECT_TRUE(Edit(r, {ConfigL2VplsMacRange::kFieldCount}, 0u));
    EXPECT_TRUE(Edit(r, {ConfigL2VplsMacRange::kFieldMacFlag}, false));
    // Read back only after the three edits, so an edit that disturbed another field would show
    // here.
    EXPECT_EQ(r.GetMacAddress(), Mac("00:11:22:33:44:55"));
    EXPECT_EQ(r.GetCount(), 1u);
    EXPECT_FALSE(r.GetMacFlag());
    for (const std::vector<uint32_t>& path : std::vector<std::vector<uint32_t>>{{}, {0}, {4}}) {
        EXPECT_FALSE(Edit(r, path, 1u));
    }
}

// A load first puts the range back to its defaults. Version 1 carries no reserved flag, so the
// flag set to true beforehand has to end as false instead of surviving the load.
TEST(VPNL2VplsMacRange, VersionsAreReadIntoADefaultRange)
{
    const std::string mac = Bytes(Mac("00:00:5e:00:53:01"));
    // The three archives end in the same fields: ID 7, the MAC address, count 0 and MAC flag 0.
    // Version 2 puts the reserved flag in front of them, and version 3 puts the component block in
    // front of that flag.
    const struct {
        std::string archive;
        bool reservedFlag;
    } cases[] = {
        {"1 7 " + mac + "0 0 ", false},
        {"2 1 7 " + mac + "0 0 ", true},
        {"3 " + kComponent + "1 7 " + mac + "0 0 ", true},
    };
    for (const auto& c : cases) {
        ConfigL2VplsMacRange r;
        r.SetReservedFlag(true);
        // 5 is neither the default count of 1 nor the archived 0, so a count left over from before
        // the load could not pass unnoticed.
        r.SetCount(5);
        Read(r, c.archive);
        EXPECT_EQ(r.GetReservedFlag(), c.reservedFlag) << c.archive;
        EXPECT_EQ(r.GetId(), 7u);
        EXPECT_EQ(r.GetMacAddress(), Mac("00:00:5e:00:53:01"));
        EXPECT_EQ(r.GetCount(), 0u) << "an archived count is kept as it is";
        EXPECT_FALSE(r.GetMacFlag());
    }
    ConfigL2VplsMacRange r;
    r.SetId(3);
    // A default range with ID 3 is written as version 3: component block, reserved flag 0, ID 3,
    // the empty MAC address, count 1 and MAC flag 1.
    EXPECT_EQ(Bytes(r), "3 " + kComponent + "0 3 " + Bytes(EmProto_EMACAddress()) + "1 1 ");
    // 0 and 4 are the numbers just outside the accepted versions 1 to 3.
    for (const char* archive : {"0 ", "4 "}) {
        EXPECT_EQ(SerializeErrorOf([&] { Read(r, archive); }), "EVPN::ConfigL2VplsMacRange::SerializeIn");
    }
}

TEST(VPNL2MacVlanRange, Edits)
{
    ConfigL2MacVlanRange r;
    EXPECT_EQ(r.GetVlan().GetTagCount(), 1u);
    // The upper 16 bits are the TPID 0x8100 and the lower 16 bits hold priority 0 and VLAN ID 1,
    // the layout of an 802.1Q tag.
    EXPECT_EQ(r.GetVlan().GetTag(0), 0x81000001u);
    EXPECT_TRUE(r.GetVlan().GetNoZeroVlan());
    EXPECT_TRUE(r.GetPerVcFlag());

    EXPECT_TRUE(Edit(r, {ConfigL2MacVlanRange::kFieldCount}, 0u));
    EXPECT_EQ(r.GetCount(), 0u) << "stored unclamped";
    // The list holds hex digits without a prefix, and its length sets the tag count, here from 1
    // to 3. 1234 is not taken as a TPID and turns into 0x8100.
    EXPECT_TRUE(Edit(r, {ConfigL2MacVlanRange::kFieldTpids}, std::string("9100,88A8,1234")));
    ASSERT_EQ(r.GetVlan().GetTagCount(), 3u);
    EXPECT_EQ(r.GetVlan().GetTPID(0), 0x9100u);
    EXPECT_EQ(r.GetVlan().GetTPID(1), 0x88A8u);
    EXPECT_EQ(r.GetVlan().GetTPID(2), 0x8100u);
    // A shorter list also drops tags, from 3 to 2. 5000 does not fit the 12 bits of a VLAN ID and
    // is capped at 4095; likewise the priority 9 below is capped at 7, the largest 3-bit value.
    EXPECT_TRUE(Edit(r, {ConfigL2MacVlanRange::kFieldVlanIds}, std::string("5,5000")));
    EXPECT_EQ(r.GetVlan().GetTagCount(), 2u);
    EXPECT_EQ(r.GetVlan().GetVlanId(1), 4095u);
    EXPECT_TRUE(Edit(r, {ConfigL2MacVlanRange::kFieldPriorities}, std::string("3,9")));
    EXPECT_EQ(r.GetVlan().GetPriority(0), 3u);
    EXPECT_EQ(r.GetVlan().GetPriority(1), 7u);
    // A tag count of 9 is capped at 6.
    EXPECT_TRUE(Edit(r, {ConfigL2MacVlanRange::kFieldTagCount}, 9u));
    EXPECT_EQ(r.GetVlan().GetTagCount(), 6u);
    // This edit cuts high bits where the list edit caps: 0x10007 loses bit 16 and leaves 7, while
    // a cap would have given 4095.
    EXPECT_TRUE(Edit(r, {ConfigL2MacVlanRange::kFieldVlanId}, 0x10007u));
    EXPECT_EQ(r.GetVlan().GetVlanId(0), 7u);
    // The fixed setting shows up as the increment: on makes it 0, off makes it 1. Either edit
    // overwrites the increment, so the value 9 is set only after both.
    EXPECT_TRUE(Edit(r, {ConfigL2MacVlanRange::kFieldVlanFixed}, true));
    EXPECT_EQ(r.GetVlan().GetIncrement(), 0u);
    EXPECT_TRUE(Edit(r, {ConfigL2MacVlanRange::kFieldVlanFixed}, false));
    EXPECT_EQ(r.GetVlan().GetIncrement(), 1u);
    EXPECT_TRUE(Edit(r, {ConfigL2MacVlanRange::kFieldVlanIncrement}, static_cast<uint16_t>(9)));
    EXPECT_EQ(r.GetVlan().GetIncrement(), 9u);
    EXPECT_TRUE(Edit(r, {ConfigL2MacVlanRange::kFieldVlanEnabled}, true));
    EXPECT_TRUE(r.GetVlan().IsEnabled());
    EXPECT_TRUE(Edit(r, {ConfigL2MacVlanRange::kFieldExtraFlag}, true));
    EXPECT_TRUE(r.GetExtraFlag());
    EXPECT_TRUE(Edit(r, {ConfigL2MacVlanRange::kFieldPerVcFlag}, false));
    EXPECT_FALSE(r.GetPerVcFlag());
    EXPECT_TRUE(Edit(r, {ConfigL2MacVlanRange::kFieldMacAddress}, Mac("02:00:00:00:00:01")));
    EXPECT_EQ(r.GetMacAddress(), Mac("02:00:00:00:00:01"));

    // VLAN ID 0 is kept while the no-zero byte is off, and becomes 1 when it
    // is turned on.
    EXPECT_TRUE(Edit(r, {ConfigL2MacVlanRange::kFieldNoZeroVlan}, false));
    EXPECT_TRUE(Edit(r, {ConfigL2MacVlanRange::kFieldVlanId}, 0u));
    EXPECT_EQ(r.GetVlan().GetVlanId(0), 0u);
    EXPECT_TRUE(Edit(r, {ConfigL2MacVlanRange::kFieldNoZeroVlan}, true));
    EXPECT_EQ(r.GetVlan().GetVlanId(0), 1u);
    EXPECT_FALSE(Edit(r, {14}, true));
    EXPECT_FALSE(Edit(r, {}, true));
}

// Unlike the VPLS MAC range, this one is not reset before a load. A field that the version lacks
// keeps its earlier value, as the extra flag does in version 1.
TEST(VPNL2MacVlanRange, VersionsKeepWhatTheyDoNotCarry)
{
    const std::string mac = Bytes(Mac("02:00:00:00:00:09"));
    // Two tags and VLAN ID 30 on the second are more than versions 1 and 2 can describe, so
    // anything left of them after such a load would be seen.
    EmProto_EVLANIPAddressTableItemProperties vlan;
    vlan.SetTagCount(2);
    vlan.SetVlanId(30, 1);
    // Versions 1 and 2: three loose values of a single tag.
    for (unsigned version : {1u, 2u}) {
        ConfigL2MacVlanRange r;
        r.GetVlan() = vlan;
        r.SetExtraFlag(true);
        const std::string extra = version == 2 ? "0 " : "";
        // Behind the version, and in version 2 the extra flag 0, come ID 4, the MAC address, count
        // 6, per-VC flag 0 and the three loose values 1 0 0. The 1 among them turns the single tag
        // on.
        Read(r, std::to_string(version) + " " + extra + "4 " + mac + "6 0 1 0 0 ");
        EXPECT_EQ(r.GetId(), 4u);
        EXPECT_EQ(r.GetMacAddress(), Mac("02:00:00:00:00:09"));
        EXPECT_EQ(r.GetCount(), 6u);
        EXPECT_FALSE(r.GetPerVcFlag());
        EXPECT_EQ(r.GetExtraFlag(), version == 1) << "version 1 carries no extra flag";
        // The two tags set before the load are replaced by one, not merged with it.
        EXPECT_EQ(r.GetVlan().GetTagCount(), 1u);
        EXPECT_TRUE(r.GetVlan().IsEnabled());
        EXPECT_EQ(r.GetVlan().GetVlanId(0), 1u) << "VLAN ID 0 is stored as 1";
        EXPECT_EQ(r.GetVlan().GetIncrement(), 1u);
        EXPECT_TRUE(r.GetVlan().GetNoZeroVlan());
    }
    for (unsigned version : {3u, 4u}) {
        ConfigL2MacVlanRange r;
        const std::string component = version == 4 ? kComponent : "";
        // From version 3 on, the whole VLAN block is archived in front of the extra flag 1, ID 4,
        // MAC address, count 6 and per-VC flag 0. Version 4 only adds the component block before
        // it.
        Read(r, std::to_string(version) + " " + component + Bytes(vlan) + "1 4 " + mac + "6 0 ");
        EXPECT_EQ(r.GetVlan(), vlan);
        EXPECT_TRUE(r.GetExtraFlag());
        EXPECT_EQ(r.GetCount(), 6u);
    }
    ConfigL2MacVlanRange r;
    EXPECT_EQ(Bytes(r), "4 " + kComponent + Bytes(r.GetVlan()) + "0 0 " + Bytes(EmProto_EMACAddress()) + "1 1 ");
    // The expected text has no L2 in the class name, unlike the class itself. The comparison is
    // exact, so that spelling must stay as it is.
    for (const char* archive : {"0 ", "5 "}) {
        EXPECT_EQ(SerializeErrorOf([&] { Read(r, archive); }), "EVPN::ConfigMacVlanRange::SerializeIn");
    }
}

// Assignment takes the parent over here, whereas the VC range and the interface range keep their
// own parent when assigned to.
TEST(VPNL2MacVlanRange, CopyLeavesTheParentAssignmentTakesIt)
{
    // The parent lives on the stack and is declared before the ranges that point to it, so it
    // outlives them. The ranges do not own it.
    const EVPN::ConfigL2VCRange vc;
    const EVPN::ConfigL2VCRange* parent = &vc;
    ConfigL2MacVlanRange a;
    a.SetParentRange(parent);
    a.SetCount(3);
    const ConfigL2MacVlanRange copy(a);
    EXPECT_EQ(copy.GetParent(), nullptr);
    EXPECT_EQ(copy.GetCount(), 3u);
    ConfigL2MacVlanRange assigned;
    assigned = a;
    EXPECT_EQ(assigned.GetParent(), parent);
    // SetId returns the range itself, which allows calls to be chained.
    EXPECT_EQ(&assigned.SetId(8), &assigned);
}

TEST(VPNL2IPRange, EditsAndVersions)
{
    ConfigL2IPRange r;
    EXPECT_EQ(r.GetPrefixLength(), 24u);
    EXPECT_EQ(r.GetCount(), 1u);
    EXPECT_EQ(r.GetIpValue5(), 10u);
    EXPECT_TRUE(Edit(r, {ConfigL2IPRange::kFieldIpFlag}, true));
    EXPECT_TRUE(Edit(r, {ConfigL2IPRange::kFieldIpAddress}, Ip("2001:db8::1")));
    // The IP range stores edits as given: prefix length 200, count 0 and value 0 are all read back
    // unchanged below.
    EXPECT_TRUE(Edit(r, {ConfigL2IPRange::kFieldPrefixLength}, 200u));
    EXPECT_TRUE(Edit(r, {ConfigL2IPRange::kFieldCount}, 0u));
    EXPECT_TRUE(Edit(r, {ConfigL2IPRange::kFieldIpValue5}, 0u));
    EXPECT_FALSE(Edit(r, {6}, 0u));
    EXPECT_TRUE(r.GetIpFlag());
    EXPECT_EQ(r.GetIpAddress(), Ip("2001:db8::1"));
    EXPECT_EQ(r.GetPrefixLength(), 200u);
    EXPECT_EQ(r.GetCount(), 0u);
    EXPECT_EQ(r.GetIpValue5(), 0u);

    // ID 5, IP flag 1, the address, prefix length 16, count 4 and value 3. Each number differs
    // from its default (24, 1 and 10 for the last three), so a field that was skipped would be
    // noticed.
    const std::string fields = "5 1 " + Bytes(Ip("10.0.0.0")) + "16 4 3 ";
    for (const std::string& archive : {"2 " + fields, "3 " + kComponent + fields}) {
        ConfigL2IPRange read;
        Read(read, archive);
        EXPECT_EQ(read.GetId(), 5u);
        EXPECT_TRUE(read.GetIpFlag());
        EXPECT_EQ(read.GetIpAddress(), Ip("10.0.0.0"));
        EXPECT_EQ(read.GetPrefixLength(), 16u);
        EXPECT_EQ(read.GetCount(), 4u);
        EXPECT_EQ(read.GetIpValue5(), 3u);
    }
    EXPECT_EQ(Bytes(ConfigL2IPRange()), "3 " + kComponent + "0 0 " + Bytes(EmProto_EIPAddress()) + "24 1 10 ");
    // Version 1 is refused along with 0 and 4; the oldest archive this range reads is version 2.
    for (const char* archive : {"1 ", "0 ", "4 "}) {
        EXPECT_EQ(SerializeErrorOf([&] { Read(r, archive); }), "EVPN::ConfigL2IPRange::SerializeIn") << archive;
    }
}

TEST(VPNL2VCMultiSegment, TlvSetters)
{
    ConfigL2VCMultiSegment s;
    // An item is a type, a length in bytes and the value as hex digits, two for each byte: 16
    // digits for length 8 and 8 for length 4.
    EXPECT_EQ(s.GetTlv(ConfigL2VCMultiSegment::kAgi), (ConfigL2VCMultiSegment::TlvItem{1, 8, "000A006400000001"}));
    EXPECT_EQ(s.GetTlv(ConfigL2VCMultiSegment::kSaii), (ConfigL2VCMultiSegment::TlvItem{1, 4, "01010101"}));
    EXPECT_EQ(s.GetTlv(ConfigL2VCMultiSegment::kTaii), (ConfigL2VCMultiSegment::TlvItem{1, 4, "01010102"}));
    // Type and length are held within 1 to 255, so 0 becomes 1, and 300 or 700 becomes 255. A
    // length edit also cuts the text to twice the length: 2 leaves "0101" and 1 leaves "01". A
    // larger length does not pad the text, which keeps its 8 digits at length 255.
    const struct {
        uint32_t field, value;
        unsigned which;
        uint8_t type, length;
        const char* text;
    } cases[] = {
        {ConfigL2VCMultiSegment::kFieldAgiType, 0, 0, 1, 8, "000A006400000001"},
        {ConfigL2VCMultiSegment::kFieldAgiType, 300, 0, 255, 8, "000A006400000001"},
        {ConfigL2VCMultiSegment::kFieldSaiiLength, 2, 1, 1, 2, "0101"},
        {ConfigL2VCMultiSegment::kFieldTaiiLength, 0, 2, 1, 1, "01"},
        {ConfigL2VCMultiSegment::kFieldTaiiLength, 700, 2, 1, 255, "01010102"},
    };
    for (const auto& c : cases) {
        ConfigL2VCMultiSegment seg;
        EXPECT_TRUE(Edit(seg, {c.field}, c.value));
        EXPECT_EQ(seg.GetTlv(c.which), (ConfigL2VCMultiSegment::TlvItem{c.type, c.length, c.text}))
            << "field " << c.field << " value " << c.value;
    }
    // The SAII length is 4, so ten digits are cut to eight. The shorter "FF" given to the TAII
    // next is kept without padding.
    EXPECT_TRUE(Edit(s, {ConfigL2VCMultiSegment::kFieldSaiiValue}, std::string("0A0B0C0D0E")));
    EXPECT_EQ(s.GetTlvValue(ConfigL2VCMultiSegment::kSaii), "0A0B0C0D");
    EXPECT_TRUE(Edit(s, {ConfigL2VCMultiSegment::kFieldTaiiValue}, std::string("FF")));
    EXPECT_EQ(s.GetTlvValue(ConfigL2VCMultiSegment::kTaii), "FF");
    EXPECT_TRUE(Edit(s, {ConfigL2VCMultiSegment::kFieldAgiLength}, 1u));
    EXPECT_EQ(s.GetTlvValue(ConfigL2VCMultiSegment::kAgi), "00");
}

TEST(VPNL2VCMultiSegment, EditsFlagsAndText)
{
    using S = ConfigL2VCMultiSegment;
    // Field numbers do not follow bit order: field 19 is bit 0x02 and field 13 is bit 0x04.
    // Segment flags start at 0, so comparing the whole value also catches an edit that sets a
    // second bit.
    const struct {
        uint32_t field;
        uint8_t bit;
    } flags[] = {
        {S::kFieldFlag1, 0x01}, {S::kFieldFlag19, 0x02}, {S::kFieldFlag13, 0x04},
        {S::kFieldFlag15, 0x08}, {S::kFieldFlag18, 0x10},
    };
    for (const auto& f : flags) {
        S s;
        EXPECT_TRUE(Edit(s, {f.field}, true));
        EXPECT_EQ(s.GetSegmentFlags(), f.bit) << f.field;
        EXPECT_TRUE(Edit(s, {f.field}, false));
        EXPECT_EQ(s.GetSegmentFlags(), 0u) << f.field;
    }
    S s;
    EXPECT_TRUE(Edit(s, {S::kFieldVcId}, 0u));
    EXPECT_EQ(s.GetVcId(), 1u);
    // The FEC type keeps its low byte, so 0x181 becomes 0x81, where a cap would have given 0xFF.
    EXPECT_TRUE(Edit(s, {S::kFieldFecType}, 0x181u));
    EXPECT_EQ(s.GetFecType(), 0x81u);
    EXPECT_TRUE(Edit(s, {S::kFieldAddressFamily}, 18u));
    EXPECT_TRUE(s.IsAddressIPv6());
    // An IPv4 address is taken although the family was just set to 18, which reads as IPv6: family
    // and address are stored independently of each other.
    EXPECT_TRUE(Edit(s, {S::kFieldAddress}, Ip("192.0.2.7")));
    EXPECT_EQ(s.GetAddress(), Ip("192.0.2.7"));
    EXPECT_TRUE(Edit(s, {S::kFieldSegmentText}, std::string(300, 't')));
    EXPECT_EQ(s.GetSegmentText(), std::string(254, 't'));
    const S copy(s);
    EXPECT_EQ(copy.GetSegmentText(), s.GetSegmentText());
    S assigned;
    assigned = s;
    EXPECT_EQ(Bytes(assigned), Bytes(s));
    EXPECT_FALSE(Edit(s, {20}, 0u));
    EXPECT_FALSE(Edit(s, {0}, 0u));
}

// A new segment has FEC type 128, where field 3 applies and field 5 does not. Type 129 turns this
// round: fields 4 to 12 apply and 3 does not. Field 14 applies under both.
TEST(VPNL2VCMultiSegment, FieldsApplicableToTheFecType)
{
    ConfigL2VCMultiSegment s;
    EXPECT_TRUE(s.IsFieldApplicable(3));
    EXPECT_FALSE(s.IsFieldApplicable(5));
    EXPECT_TRUE(s.IsFieldApplicable(14));
    s.SetFecType(129);
    EXPECT_FALSE(s.IsFieldApplicable(3));
    for (uint32_t field = 4; field <= 12; ++field) EXPECT_TRUE(s.IsFieldApplicable(field)) << field;
    EXPECT_TRUE(s.IsFieldApplicable(14));
    // With a FEC type that is neither 128 nor 129, both groups are out, yet field 17 still
    // applies.
    s.SetFecType(7);
    EXPECT_FALSE(s.IsFieldApplicable(3));
    EXPECT_FALSE(s.IsFieldApplicable(4));
    EXPECT_TRUE(s.IsFieldApplicable(17));
}

TEST(VPNL2VCMultiSegment, VersionsAreReadIntoADefaultSegment)
{
    // The order is ID, VC ID, then type, length and text of AGI, SAII and TAII, then address,
    // address family, FEC type, flags and segment text.
    const std::string fields = "6 40 2 8 " + Text("00010002") + "1 4 " + Text("0A000001") + "1 4 " +
                               Text("0A000002") + Bytes(Ip("10.0.0.9")) + "18 129 21 " + Text("seg");
    for (const std::string& archive : {"1 " + fields, "2 " + kComponent + fields}) {
        ConfigL2VCMultiSegment s;
        s.SetSegmentText("old");
        Read(s, archive);
        EXPECT_EQ(s.GetId(), 6u);
        EXPECT_EQ(s.GetVcId(), 40u);
        EXPECT_EQ(s.GetTlv(ConfigL2VCMultiSegment::kAgi), (ConfigL2VCMultiSegment::TlvItem{2, 8, "00010002"}));
        EXPECT_EQ(s.GetTlvValue(ConfigL2VCMultiSegment::kTaii), "0A000002");
        EXPECT_EQ(s.GetAddress(), Ip("10.0.0.9"));
        EXPECT_EQ(s.GetAddressFamily(), 18u);
        EXPECT_EQ(s.GetFecType(), 129u);
        EXPECT_EQ(s.GetSegmentFlags(), 21u);
        EXPECT_EQ(s.GetSegmentText(), "seg");
    }
    ConfigL2VCMultiSegment s;
    EXPECT_EQ(Bytes(s), "2 " + kComponent + "0 1 1 8 " + Text("000A006400000001") + "1 4 " + Text("01010101") +
                            "1 4 " + Text("01010102") + Bytes(EmProto_EIPAddress()) + "17 128 0 0 ");
    for (const char* archive : {"0 ", "3 "}) {
        EXPECT_EQ(SerializeErrorOf([&] { Read(s, archive); }), "EVPN::ConfigL2VCMultiSegment::SerializeIn");
    }
}

// An archive cannot give an identifier a type or length of 0, a value
// longer than twice its length, or a text over 254 characters.
TEST(VPNL2VCMultiSegment, LoadedIdentifiersKeepTheirBounds)
{
    // AGI comes with type 0 and length 2, giving type 1 and the first four digits, "0001". TAII
    // has length 0, which is raised to 1 before the text is cut, so "0A" remains instead of an
    // empty value. These are the same bounds the edits keep.
    const std::string archive = "1 6 40 0 2 " + Text("0001000200030004") + "1 4 " + Text("0A000001") + "1 0 " +
                                Text("0A000002") + Bytes(Ip("10.0.0.9")) + "17 128 0 " + Text(std::string(300, 'x'));
    ConfigL2VCMultiSegment s;
    Read(s, archive);
    EXPECT_EQ(s.GetTlv(ConfigL2VCMultiSegment::kAgi), (ConfigL2VCMultiSegment::TlvItem{1, 2, "0001"}));
    EXPECT_EQ(s.GetTlv(ConfigL2VCMultiSegment::kTaii), (ConfigL2VCMultiSegment::TlvItem{1, 1, "0A"}));
    EXPECT_EQ(s.GetSegmentText().size(), 254u);
}
