/*
 * Checks how the BGP attribute configuration classes read and write their archive versions, reset
 * themselves, and convert to and from a legacy attribute list. The archive tests build token text
 * by hand from shared pieces and compare it with what an object writes or takes in. The reset
 * tests start from one heavily changed object and compare the result with a default one, while the
 * legacy tests go list to object to list and back, which also fixes the order in which attributes
 * are given out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bgpConfigTestSupport.h"
#include "eBGPASSegment.h"
#include "eBGPAttribute.h"
#include "eBGPAttributeList.h"
#include "eBGPConfigAttributes.h"
#include "testArchiveUtil.h"

using namespace EBGP;

namespace {

// The archive text of a default address, spliced into the expected strings below wherever an unset
// address is written.
const std::string kZero = ArchiveText(EmProto_EIPAddress());

std::string Addr(uint8_t a, uint8_t b, uint8_t c, uint8_t d) { return ArchiveText(IPv4(a, b, c, d)); }

// Items 5 to 24 of the attribute form with the aggregator AS token given.
std::string Tail(const std::string& aggregatorAs)
{
    // The items run in pairs of presence flag and value: ORIGIN 0 and 2, NEXT_HOP 0 and its
    // address, MED 1 and 10, LOCAL_PREF 1 and 100. Then come the atomic flag, the aggregator's
    // flag, AS and address, and the originator. The lists carry a count after their flag, so "1 2
    // 7 8" is present, two communities, 7 and 8. The path ends it: absent, one segment, itself in
    // version 2 with type 2, one number, enabled.
    return "0 2 0 " + Addr(192, 0, 2, 1) + "1 10 1 100 1 1 " + aggregatorAs + " " + Addr(192, 0, 2, 9) + "1 " +
           Addr(10, 0, 0, 1) + "1 2 7 8 1 1 9 0 1 2 2 1 65000 1 ";
}

// Builds an attribute from a type code and its raw value bytes; passing false for enabled gives
// one that is in the list but must not count as present.
EBGPAttribute Legacy(uint8_t code, std::initializer_list<unsigned char> value, bool enabled = true)
{
    EBGPAttribute a;
    a.SetTypedValue(code, Blob(value));
    a.SetEnabled(enabled);
    return a;
}

// Clears the new list explicitly, so the code sequences compared later hold just what a test or
// ToLegacy put there.
EBGPAttributeList EmptyLegacy()
{
    EBGPAttributeList list;
    list.Clear();
    return list;
}

// Gives the type codes in list order, unsorted, because the order is part of what the tests check.
std::vector<unsigned> CodesOf(const EBGPAttributeList& list)
{
    std::vector<unsigned> codes;
    for (auto it = list.Begin(); it != list.End(); ++it) codes.push_back(list.GetItem(it)->GetTypeCode());
    return codes;
}

}  // namespace

TEST(BGPConfigAttributes, DefaultArchiveForm)
{
    const ConfigAttributes a;
    // After version 4 come the next hop option and the two include switches, all 0. ORIGIN,
    // NEXT_HOP and the AS path are the items present by default, which is why their flags are 1
    // here, the last one followed by a segment count of 0.
    EXPECT_EQ(ArchiveText(a), "4 0 0 0 1 0 1 " + kZero + "0 0 0 0 0 0 0 " + kZero + "0 " + kZero + "0 0 0 0 1 0 ");
    EXPECT_EQ(FromArchiveText<ConfigAttributes>(ArchiveText(a)), a);
    EXPECT_TRUE(a.GetOriginPresent() && a.GetNextHopPresent() && a.GetAsPathPresent());
}

// Versions 1 to 4: what a version lacks keeps its value; version 1 has the
// two-octet aggregator AS.
TEST(BGPConfigAttributes, EveryVersionReadsItsItems)
{
    // One row for each version: the text, and the four values that differ between versions. The
    // remaining items come from Tail and must read alike in all four.
    struct Case {
        std::string text;
        bool nextHopOption, vrfImport, sourceAs;
        uint32_t aggregatorAs;
    };
    // The aggregator token is 70000 in each row; version 1 must cut it to 4464. Version 3 puts two
    // switches in front of the tail and version 4 puts the next hop option before those.
    const Case cases[] = {
        {"1 " + Tail("70000"), false, true, true, 70000u & 0xFFFF},
        {"2 " + Tail("70000"), false, true, true, 70000},
        {"3 0 0 " + Tail("70000"), false, false, false, 70000},
        {"4 1 0 0 " + Tail("70000"), true, false, false, 70000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ConfigAttributes a;
        // Both switches are turned on before reading, so a row that expects true proves the reader
        // left them alone, and a row that expects false proves it read the 0 from the text.
        a.SetIncludeVrfRouteImport(true);
        a.SetIncludeSourceAs(true);
        a.AddCommunity(1);
        EmProto_EArchive ar = TestReader(c.text);
        a.SerializeIn(ar);
        EXPECT_EQ(ar.Remaining(), 0u);
        EXPECT_EQ(a.GetNextHopOption(), c.nextHopOption);
        EXPECT_EQ(a.GetIncludeVrfRouteImport(), c.vrfImport);
        EXPECT_EQ(a.GetIncludeSourceAs(), c.sourceAs);
        EXPECT_EQ(a.GetAggregatorAs(), c.aggregatorAs);
        EXPECT_FALSE(a.GetOriginPresent());
        EXPECT_EQ(a.GetOrigin(), 2);
        EXPECT_EQ(a.GetNextHop(), IPv4(192, 0, 2, 1));
        EXPECT_EQ(a.GetMed(), 10u);
        EXPECT_EQ(a.GetLocalPref(), 100u);
        EXPECT_TRUE(a.GetAtomicAggregate());
        EXPECT_EQ(a.GetAggregatorAddress(), IPv4(192, 0, 2, 9));
        EXPECT_EQ(a.GetOriginatorId(), IPv4(10, 0, 0, 1));
        // Reading a list empties it first.
        EXPECT_EQ(a.GetCommunities(), (std::list<uint32_t>{7, 8}));
        EXPECT_EQ(a.GetClusterList(), std::list<uint32_t>{9});
        EXPECT_FALSE(a.GetAsPathPresent());
        ASSERT_EQ(a.GetASSegmentCount(), 1u);
        EXPECT_EQ(a.GetASSegment(0)->GetASNumbers(), std::vector<uint32_t>{65000});
        EXPECT_TRUE(a.GetASSegment(0)->GetSegmentEnabled());
    }
    for (const char* bad : {"0 ", "5 "}) {
        EXPECT_EQ(SerializeErrorOf([&] { FromArchiveText<ConfigAttributes>(bad); }),
                  "EBGP::ConfigAttributes::SerializeIn");
    }
}

TEST(BGPConfigAttributes, ExtendedVersions)
{
    ExtendedConfigAttributes a;
    EXPECT_TRUE(a.GetLocalPrefPresent());
    ConfigExtendedCommunity c;
    c.SetCommunitySubType(3);
    a.AddExtendedCommunity(c);
    const std::string base = ArchiveText(static_cast<const ConfigAttributes&>(a));
    // The base part comes first, then the extended part with a version of its own: version 2, one
    // community, then the three options with defaults 1, 0 and 1.
    EXPECT_EQ(ArchiveText(a), base + "2 1 " + ArchiveText(c) + "1 0 1 ");

    // Version 1 carries no list: the list keeps what it held.
    ExtendedConfigAttributes read = a;
    // Here "1" is the version of the extended part and 0, 5 and 0 are the options, each different
    // from the default or held value, so a shifted read would be noticed.
    EmProto_EArchive ar = TestReader(base + "1 0 5 0 ");
    read.SerializeIn(ar);
    EXPECT_EQ(ar.Remaining(), 0u);
    EXPECT_EQ(read.GetExtendedCommunityCount(), 1u);
    EXPECT_EQ(read.GetExtendedOption1(), 0);
    EXPECT_EQ(read.GetExtendedOption2(), 5);
    EXPECT_EQ(read.GetExtendedOption3(), 0);
    EXPECT_EQ(FromArchiveText<ExtendedConfigAttributes>(ArchiveText(a)), a);
    // A version 2 list with count 0 is an empty list, unlike version 1, where the list is not
    // mentioned at all.
    EXPECT_EQ(FromArchiveText<ExtendedConfigAttributes>(base + "2 0 1 0 1 ").GetExtendedCommunityCount(), 0u);
    // A bad version of the extended part is expected under the base class's name.
    EXPECT_EQ(SerializeErrorOf([&] { FromArchiveText<ExtendedConfigAttributes>(base + "3 "); }),
              "EBGP::ConfigAttributes::SerializeIn");
}

TEST(BGPConfigAttributes, ResetsByPeerKind)
{
    // Moves the flags and numbers away from their defaults, and adds an address and a community,
    // so a reset shows both what it restores and what it leaves.
    ConfigAttributes changed;
    changed.SetOriginPresent(false);
    changed.SetOrigin(2);
    changed.SetNextHopPresent(false);
    changed.SetNextHopOption(true);
    changed.SetMedPresent(true);
    changed.SetMed(10);
    changed.SetLocalPrefPresent(true);
    changed.SetLocalPref(100);
    changed.SetAtomicAggregate(true);
    changed.SetAggregatorPresent(true);
    changed.SetAggregatorAs(65000);
    changed.SetOriginatorIdPresent(true);
    changed.SetCommunitiesPresent(true);
    changed.SetClusterListPresent(true);
    changed.SetAsPathPresent(false);
    changed.SetIncludeVrfRouteImport(true);
    changed.SetIncludeSourceAs(true);
    changed.SetNextHop(IPv4(1, 2, 3, 4));
    changed.AddCommunity(5);

    // The member pointer lets one loop run the three resets; the other columns hold the items in
    // which their results differ.
    struct Case {
        const char* name;
        void (ConfigAttributes::*reset)();
        bool localPrefPresent;
        uint32_t localPref, aggregatorAs;
    };
    // Reset puts both numbers back to 0. ResetInternal marks LOCAL_PREF present with value 0 and
    // keeps the aggregator AS. ResetExternal marks it absent but keeps its value 100, and keeps
    // the AS too.
    const Case cases[] = {
        {"Reset", &ConfigAttributes::Reset, false, 0, 0},
        {"ResetInternal", &ConfigAttributes::ResetInternal, true, 0, 65000},
        {"ResetExternal", &ConfigAttributes::ResetExternal, false, 100, 65000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigAttributes a = changed;
        (a.*c.reset)();
        // Starting from a default object means that items not set here, such as ORIGIN 2 or MED 10
        // in the changed object, must be back at their defaults.
        ConfigAttributes expected;
        expected.SetLocalPrefPresent(c.localPrefPresent);
        expected.SetLocalPref(c.localPref);
        expected.SetAggregatorAs(c.aggregatorAs);
        // Addresses and lists stay.
        expected.SetNextHop(IPv4(1, 2, 3, 4));
        expected.AddCommunity(5);
        EXPECT_EQ(a, expected);
    }

    ConfigAttributes cleared = changed;
    // ORIGIN was absent in the changed object, so it is made present first; otherwise the check
    // could not tell that the call cleared it.
    cleared.SetOriginPresent(true);
    cleared.ClearPresenceFlags();
    EXPECT_FALSE(cleared.GetOriginPresent() || cleared.GetNextHopPresent() || cleared.GetAsPathPresent() ||
                 cleared.GetMedPresent() || cleared.GetIncludeSourceAs() || cleared.GetIncludeVrfRouteImport());
    // Clearing presence does not touch the values, so a flag turned on again later brings the old
    // number back.
    EXPECT_EQ(cleared.GetOrigin(), 2);
    EXPECT_EQ(cleared.GetMed(), 10u);

    ExtendedConfigAttributes e;
    e.SetExtendedOption1(0);
    e.SetExtendedOption2(4);
    e.AddExtendedCommunity(ConfigExtendedCommunity());
    // The extended class has LOCAL_PREF present by default, so false is the changed state here and
    // Reset must turn it on again.
    e.SetLocalPrefPresent(false);
    e.Reset();
    EXPECT_EQ(e, ExtendedConfigAttributes());
    BGPLSConfigAttributes ls;
    ls.SetBgpLsAsNumber(1);
    ls.SetBgpLsInstanceId(2);
    ls.Reset();
    // The AS number returns to 200, not to 0.
    EXPECT_EQ(ls.GetBgpLsAsNumber(), 200u);
    EXPECT_EQ(ls.GetBgpLsInstanceId(), 0u);
}

// A getter asked for an index past the end answers 0 for a number and null for an object, so
// callers of the object getters must test the result before using it.
TEST(BGPConfigAttributes, IndexesPastTheEnd)
{
    ConfigAttributes a;
    a.AddCommunity(3);
    a.AddClusterId(4);
    a.AddASSegment(ConfigASSegment());
    EXPECT_EQ(a.GetCommunity(0), 3u);
    EXPECT_EQ(a.GetCommunity(1), 0u);
    EXPECT_EQ(a.GetClusterId(1), 0u);
    EXPECT_NE(a.GetASSegment(0), nullptr);
    EXPECT_EQ(a.GetASSegment(1), nullptr);
    ExtendedConfigAttributes e;
    EXPECT_EQ(e.GetExtendedCommunity(0), nullptr);
}

TEST(BGPConfigAttributes, FromLegacyTakesEachPresentAttribute)
{
    EBGPAttributeList list = EmptyLegacy();
    list.AddAttribute(Legacy(1, {2}));
    list.AddAttribute(Legacy(3, {192, 0, 2, 1}));
    list.AddAttribute(Legacy(16, {}));
    // The four bytes are read with the highest first: 0, 0, 1, 0 is 256.
    list.AddAttribute(Legacy(4, {0, 0, 1, 0}));
    list.AddAttribute(Legacy(5, {0, 0, 0, 100}));
    list.AddAttribute(Legacy(6, {}));
    // Six bytes: a two-byte AS, 0xFDE8 or 65000, then the IPv4 address.
    list.AddAttribute(Legacy(7, {0xFD, 0xE8, 192, 0, 2, 9}));
    // Four bytes for each community, so these eight give 0xFFFFFF01 and 0x00640001 in that order.
    list.AddAttribute(Legacy(8, {0xFF, 0xFF, 0xFF, 0x01, 0, 100, 0, 1}));
    list.AddAttribute(Legacy(9, {10, 0, 0, 1}));
    list.AddAttribute(Legacy(10, {0, 0, 0, 7}));
    list.AddAttribute(Legacy(14, {}));
    list.AddAttribute(Legacy(15, {}));
    EBGPAttribute path;
    // The path is built from segment objects, not from raw bytes as the other attributes are.
    path.SetTypeCode(EBGPAttribute::kAsPath);
    EBGPASSegment seq;
    seq.SetType(2);
    seq.SetEnabled(true);
    seq.AddASNumber(65000);
    seq.AddASNumber(100);
    path.AddSegment(seq);
    // This segment is never enabled, and the converted one must be disabled as well.
    EBGPASSegment set;
    set.SetType(1);
    set.AddASNumber(300);
    path.AddSegment(set);
    path.SetEnabled(true);
    list.AddAttribute(path);

    ConfigAttributes a;
    // A default object already has some flags on. Clearing them first means that those found on
    // afterwards, including the two include switches, were set from the list.
    a.ClearPresenceFlags();
    a.FromLegacy(list);
    EXPECT_TRUE(a.GetOriginPresent() && a.GetNextHopPresent() && a.GetNextHopOption() && a.GetMedPresent() &&
                a.GetLocalPrefPresent() && a.GetAtomicAggregate() && a.GetAggregatorPresent() &&
                a.GetOriginatorIdPresent() && a.GetCommunitiesPresent() && a.GetClusterListPresent() &&
                a.GetAsPathPresent() && a.GetIncludeVrfRouteImport() && a.GetIncludeSourceAs());
    EXPECT_EQ(a.GetOrigin(), 2);
    EXPECT_EQ(a.GetNextHop(), IPv4(192, 0, 2, 1));
    EXPECT_EQ(a.GetMed(), 256u);
    EXPECT_EQ(a.GetLocalPref(), 100u);
    EXPECT_EQ(a.GetAggregatorAs(), 65000u);
    EXPECT_EQ(a.GetAggregatorAddress(), IPv4(192, 0, 2, 9));
    EXPECT_EQ(a.GetOriginatorId(), IPv4(10, 0, 0, 1));
    EXPECT_EQ(a.GetCommunities(), (std::list<uint32_t>{0xFFFFFF01, 0x00640001}));
    EXPECT_EQ(a.GetClusterList(), std::list<uint32_t>{7});
    ASSERT_EQ(a.GetASSegmentCount(), 2u);
    EXPECT_EQ(a.GetASSegment(0)->GetSegmentType(), 2);
    EXPECT_TRUE(a.GetASSegment(0)->GetSegmentEnabled());
    EXPECT_EQ(a.GetASSegment(0)->GetASNumbers(), (std::vector<uint32_t>{65000, 100}));
    EXPECT_EQ(a.GetASSegment(1)->GetSegmentType(), 1);
    EXPECT_FALSE(a.GetASSegment(1)->GetSegmentEnabled());

    // Given back: the present items in their order, the option after
    // NEXT_HOP; the two switches have no legacy form.
    EBGPAttributeList back = EmptyLegacy();
    a.ToLegacy(back);
    // The codes are not in numeric order: 9 comes before 8, and 2 comes last, as the items stand
    // in the archive form.
    EXPECT_EQ(CodesOf(back), (std::vector<unsigned>{1, 3, 16, 4, 5, 6, 7, 9, 8, 10, 2}));
    ConfigAttributes again;
    // The list given back cannot carry the two include switches, so they are set by hand before
    // the objects are compared.
    again.FromLegacy(back);
    again.SetIncludeVrfRouteImport(true);
    again.SetIncludeSourceAs(true);
    EXPECT_EQ(again, a);
}

TEST(BGPConfigAttributes, FromLegacyEdgeCases)
{
    // A disabled ORIGIN: absent, its value kept.
    ConfigAttributes a;
    a.SetOrigin(1);
    EBGPAttributeList list = EmptyLegacy();
    list.AddAttribute(Legacy(1, {2}, false));
    // Four bytes instead of six, and the AS is preset to 9 below, so a result of 0 shows that the
    // old value was overwritten.
    list.AddAttribute(Legacy(7, {0, 1, 2, 3}));
    list.AddAttribute(Legacy(16, {}));
    a.SetNextHopOption(true);
    a.SetAggregatorAs(9);
    a.FromLegacy(list);
    EXPECT_FALSE(a.GetOriginPresent());
    EXPECT_EQ(a.GetOrigin(), 1);
    // An AGGREGATOR of other than six bytes: present, AS 0 and 0.0.0.0.
    EXPECT_TRUE(a.GetAggregatorPresent());
    EXPECT_EQ(a.GetAggregatorAs(), 0u);
    EXPECT_EQ(a.GetAggregatorAddress(), EmProto_EIPAddress());
    // No NEXT_HOP: the option is left as it was, whatever type 16 says.
    EXPECT_FALSE(a.GetNextHopPresent());
    EXPECT_TRUE(a.GetNextHopOption());
    // Absent flags are written false.
    EXPECT_FALSE(a.GetAsPathPresent());

    // An aggregator AS above 65535 keeps its low 16 bits in the legacy form.
    ConfigAttributes big;
    big.SetAggregatorPresent(true);
    big.SetAggregatorAs(70000);
    big.SetAggregatorAddress(IPv4(1, 1, 1, 1));
    EBGPAttributeList out = EmptyLegacy();
    big.ToLegacy(out);
    const EBGPAttribute* aggregator = out.FindAttributeOfType(7);
    ASSERT_NE(aggregator, nullptr);
    EXPECT_TRUE(aggregator->IsEnabled());
    // 70000 is 0x11170; the low 16 bits are 0x1170, written as 0x11 and 0x70 before the four
    // address bytes.
    EXPECT_EQ(BytesOf(aggregator->GetValue()), (std::vector<unsigned char>{0x11, 0x70, 1, 1, 1, 1}));
    // An attribute of the same type code already there makes way.
    EBGPAttributeList withOrigin = EmptyLegacy();
    withOrigin.AddAttribute(Legacy(1, {2}));
    ConfigAttributes().ToLegacy(withOrigin);
    // A default object gives ORIGIN, NEXT_HOP and AS_PATH. Code 1 appears once, and its value is
    // now 0 where the old attribute had 2.
    EXPECT_EQ(CodesOf(withOrigin), (std::vector<unsigned>{1, 3, 2}));
    EXPECT_EQ(withOrigin.FindAttributeOfType(1)->GetValue()[0], 0);
}
