#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "configFieldsSuite.h"
#include "eBGPNeighborRange.h"
#include "eBGPRouteRange.h"
#include "testAddress.h"
#include "testArchiveUtil.h"

namespace {

EmProto_EIPAddressRange Addresses(const char* first, unsigned count)
{
    EmProto_EIPAddressRange r;
    r.SetStart(Ip(first));
    r.SetCount(count);
    return r;
}

EmProto_ERouteRange Route(const char* first, unsigned count)
{
    EmProto_ERouteRange r;
    r.SetAddress(Ip(first));
    r.SetMasks(24);
    r.SetCount(count);
    return r;
}

template <class R>
R RangeFields()
{
    R r;
    r.SetLegacyOptionFlag(true);
    r.SetTcpWindowSize(4096);
    r.SetUpdatesPerIteration(3);
    r.SetStaggeredStartEnabled(true);
    r.SetStaggeredStartPeriod(7);
    r.SetLocalId(4);
    r.SetEnabled(false);
    r.AddRouteRange(Route("10.0.0.0", 2));
    r.SetUpdateInterval(11);
    r.SetLocalAddressRange(Addresses("192.0.2.1", 3));
    EmProto_EFlapInfo flap;
    flap.Enable();
    r.SetFlapInfo(flap);
    r.SetHoldTime(30);
    r.SetDutAddress(Ip("192.0.2.100"));
    return r;
}

std::string Text(const EmProto_EIPAddressRange& r) { return ArchiveText(r); }

// The shared part's form of a range of either kind.
std::string BaseText(const EBGPNeighborRange& r)
{
    EmProto_EArchive ar = TestWriter();
    EBGPNeighborRange::Fields().Write(r, ar);
    return ar.ToText();
}

}  // namespace

template <>
struct ConfigFieldsCase<EBGPNeighborRange> {
    static EBGPNeighborRange Fields() { return RangeFields<EBGPNeighborRange>(); }
    static const char* Defaults()
    {
        return "legacyOptionFlag = false\ntcpWindowSize = 8192\nupdatesPerIteration = 1\n"
               "staggeredStartEnabled = false\nstaggeredStartPeriod = 0\nlocalId = 0\nenabled = true\n"
               "routeRanges = [17829889 0 17829889 0 1 4294967295 0]\nupdateInterval = 0\n"
               "localAddressRange = [1145324612 403771666 17 1 4 \\x00\\x00\\x00\\x001]\n"
               "flapInfo = [1 0 1 0 0 1 0 0]\nholdTime = 90\ndutAddress = 0.0.0.0\n";
    }
    static std::set<std::string> Unset() { return {}; }
    // The route ranges take their next hop anew from either address.
    static std::set<std::string> Coupled() { return {"localAddressRange", "dutAddress"}; }
};

template <>
struct ConfigFieldsCase<EBGPExternalNeighborRange> {
    static EBGPExternalNeighborRange Fields()
    {
        EBGPExternalNeighborRange r;
        r.SetAsNumberMode(0);
        r.SetLocalAs(65001);
        r.SetRemoteAs(65002);
        return r;
    }
    static const char* Defaults() { return "asNumberMode = 1\nlocalAs = 0\nremoteAs = 0\n"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

using LegacyRangeClasses = testing::Types<EBGPNeighborRange, EBGPExternalNeighborRange>;
INSTANTIATE_TYPED_TEST_SUITE_P(BGPLegacyRanges, ConfigFieldsSuite, LegacyRangeClasses);

// Versions 0x33111111 to 0x33111117 of the shared form: each puts its
// items in front; the first two carry a plain sequence of route ranges.
TEST(BGPLegacyNeighborRange, EveryVersionReadsItsItems)
{
    const EBGPNeighborRange fields = RangeFields<EBGPNeighborRange>();
    const std::string tail = ArchiveText(fields.GetFlapInfo()) + "30 " + ArchiveText(Ip("192.0.2.100"));
    const std::string map = ArchiveText(fields.GetRouteRanges());
    const std::string addresses = Text(Addresses("192.0.2.1", 3));
    const std::string sequence = "1 " + ArchiveText(Route("10.0.0.0", 2));
    struct Case {
        unsigned word;
        std::string items;
    };
    const Case cases[] = {
        {0x33111111, addresses + sequence},
        {0x33111112, "11 " + addresses + sequence},
        {0x33111113, "0 " + map + "11 " + addresses},
        {0x33111114, "4 0 " + map + "11 " + addresses},
        {0x33111115, "7 4 0 " + map + "11 " + addresses},
        {0x33111116, "1 7 4 0 " + map + "11 " + addresses},
        {0x33111117, "1 4096 3 1 7 4 0 " + map + "11 " + addresses},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EBGPNeighborRange r;
        r.SetEnabled(false);
        EmProto_EArchive ar = TestReader(std::to_string(c.word) + " " + c.items + tail);
        r.SerializeIn(ar);
        EXPECT_EQ(ar.Remaining(), 0u);
        const unsigned v = c.word - 0x33111110;
        EXPECT_EQ(r.GetLocalAddressRange(), Addresses("192.0.2.1", 3));
        EXPECT_EQ(r.GetUpdateInterval(), v >= 2 ? 11u : 0u);
        // Forms without the flag hold enabled ranges.
        EXPECT_EQ(r.IsEnabled(), v < 3);
        EXPECT_EQ(r.GetLocalId(), v >= 4 ? 4u : 0u);
        EXPECT_EQ(r.GetStaggeredStartPeriod(), v >= 5 ? 7u : 0u);
        EXPECT_EQ(r.GetStaggeredStartEnabled(), v >= 6);
        EXPECT_EQ(r.GetTcpWindowSize(), v >= 7 ? 4096u : 8192u);
        EXPECT_EQ(r.GetHoldTime(), 30u);
        EXPECT_EQ(r.GetDutAddress(), Ip("192.0.2.100"));
        ASSERT_EQ(r.GetRouteRangeCount(), 1u);
        EXPECT_EQ(r.GetRouteRanges().GetItem(r.RouteRangesBegin())->GetAddress(), Ip("10.0.0.0"));
        EXPECT_EQ(r.GetRouteRanges().GetItem(r.RouteRangesBegin())->GetParent(), &r);
    }
    for (const char* bad : {"856756496 ", "856756504 "}) {
        EXPECT_EQ(SerializeErrorOf([&] { FromArchiveText<EBGPNeighborRange>(bad); }), "EBGPNeighborRange::SerializeIn");
    }
}

TEST(BGPLegacyNeighborRange, InternalAndExternalForms)
{
    EBGPInternalNeighborRange internal;
    internal.SetHoldTime(45);
    const std::string base = BaseText(internal);
    EXPECT_EQ(ArchiveText(internal), "286396689 " + base);
    EXPECT_EQ(FromArchiveText<EBGPInternalNeighborRange>(ArchiveText(internal)).GetHoldTime(), 45u);
    EXPECT_EQ(SerializeErrorOf([&] { FromArchiveText<EBGPInternalNeighborRange>("286396690 "); }),
              "EBGPInternalNeighborRange::SerializeIn");

    EBGPExternalNeighborRange external;
    external.SetLocalAs(100);
    external.SetRemoteAs(200);
    external.SetAsNumberMode(0);
    const std::string externalBase = BaseText(external);
    EXPECT_EQ(ArchiveText(external), "286462226 0 " + externalBase + "100 200 ");
    // The first form lacks the AS number mode: it keeps what it was.
    EBGPExternalNeighborRange old;
    old.SetAsNumberMode(7);
    EmProto_EArchive ar = TestReader("286462225 " + externalBase + "100 200 ");
    old.SerializeIn(ar);
    EXPECT_EQ(ar.Remaining(), 0u);
    EXPECT_EQ(old.GetAsNumberMode(), 7u);
    EXPECT_EQ(old.GetRemoteAs(), 200);
    EXPECT_EQ(SerializeErrorOf([&] { FromArchiveText<EBGPExternalNeighborRange>("286462227 "); }),
              "EBGPExternalNeighborRange::SerializeIn");
}

TEST(BGPLegacyNeighborRange, RouteRangesFollowTheLocalAddress)
{
    EBGPNeighborRange r;
    EXPECT_TRUE(r.AddRouteRange(Route("10.0.0.0", 2)));
    EXPECT_FALSE(r.AddRouteRange(Route("10.0.0.0", 5)));
    EXPECT_TRUE(r.AddRouteRangeIfNew(Route("10.1.0.0", 5)));
    r.SetLocalAddressRange(Addresses("192.0.2.7", 2));
    EBGPRouteRange found;
    ASSERT_TRUE(r.FindRouteRange(Ip("10.1.0.0"), found));
    EBGPAttribute nextHop;
    ASSERT_TRUE(found.GetAttribute(EBGPAttribute::kNextHop, nextHop));
    EmProto_EBlob bytes;
    ASSERT_TRUE(nextHop.GetNextHop(bytes));
    EXPECT_EQ(bytes, Ip("192.0.2.7").GetBytes());
    EXPECT_EQ(r.GetRouteRangePaths(), (std::vector<std::vector<uint32_t>>{{0, 1}, {0, 2}}));
    r.RemoveRouteRange(Ip("10.0.0.0"));
    EXPECT_FALSE(r.HasRouteRange(Ip("10.0.0.0")));
    EXPECT_EQ(r.GetRouteRangeCount(), 1u);
    r.ReplaceRouteRanges({found, found});
    EXPECT_EQ(r.GetRouteRangeCount(), 2u);
    r.Reset();
    EXPECT_EQ(r.GetRouteRangeCount(), 0u);
    EXPECT_EQ(r.GetHoldTime(), 90u);
}

// A refresh of the next hop changes the NEXT_HOP attribute in place: it
// keeps its ID, and the IDs of the range's attributes stay what they were,
// however often the address changes.
TEST(BGPLegacyNeighborRange, ANextHopRefreshKeepsTheAttributesIds)
{
    EBGPNeighborRange r;
    ASSERT_TRUE(r.AddRouteRange(Route("10.0.0.0", 2)));
    r.SetLocalAddressRange(Addresses("192.0.2.1", 1));
    auto ids = [&] {
        EBGPRouteRange found;
        EXPECT_TRUE(r.FindRouteRange(Ip("10.0.0.0"), found));
        std::vector<uint32_t> out;
        for (auto it = found.AttributesBegin(); it != found.AttributesEnd(); ++it) {
            out.push_back(found.GetAttributes().GetIDAt(it));
        }
        return std::pair(out, found.FindAttributeOfType(EBGPAttribute::kNextHop)->GetID());
    };
    const auto before = ids();
    for (int i = 2; i < 200; ++i) r.SetDutAddress(Ip(i % 2 ? "198.51.100.1" : "198.51.100.2"));
    r.SetLocalAddressRange(Addresses("192.0.2.9", 1));
    EXPECT_EQ(ids(), before);
    EBGPRouteRange found;
    ASSERT_TRUE(r.FindRouteRange(Ip("10.0.0.0"), found));
    EBGPAttribute nextHop;
    ASSERT_TRUE(found.GetAttribute(EBGPAttribute::kNextHop, nextHop));
    EmProto_EBlob bytes;
    ASSERT_TRUE(nextHop.GetNextHop(bytes));
    EXPECT_EQ(bytes, Ip("192.0.2.9").GetBytes());
}

TEST(BGPLegacyNeighborRange, EditsOverASelection)
{
    EBGPInternalNeighborRange internal;
    EBGPExternalNeighborRange external;
    const std::vector<EBGPNeighborRange*> both = {&internal, nullptr, &external};
    EmProto_EArchive hold = TestReader("33 ");
    EXPECT_TRUE(EBGPNeighborRange::ApplyEdit(both, {3}, hold));
    EXPECT_EQ(internal.GetHoldTime(), 33u);
    EXPECT_EQ(external.GetHoldTime(), 33u);
    // 0 and a second id: the external ranges' AS settings.
    EmProto_EArchive as = TestReader("65010 ");
    EXPECT_TRUE(EBGPNeighborRange::ApplyEdit(both, {0, 2}, as));
    EXPECT_EQ(external.GetRemoteAs(), 65010);
    const std::vector<EBGPNeighborRange*> internalOnly = {&internal};
    for (const std::vector<uint32_t>& ids : {std::vector<uint32_t>{0, 1}, {11}, {}, {0}}) {
        EmProto_EArchive ar = TestReader("5 ");
        EXPECT_FALSE(EBGPNeighborRange::ApplyEdit(internalOnly, ids, ar));
        EXPECT_EQ(ar.Remaining(), 2u);
    }
}

TEST(BGPLegacyNeighborRange, ConversionBetweenPeerKinds)
{
    EBGPExternalNeighborRange external = ConfigFieldsCase<EBGPExternalNeighborRange>::Fields();
    external.AddRouteRange(Route("10.0.0.0", 1));
    const EBGPInternalNeighborRange internal(external);
    ASSERT_EQ(internal.GetRouteRangeCount(), 1u);
    const EBGPRouteRange* route = internal.GetRouteRanges().GetByID(1);
    ASSERT_NE(route, nullptr);
    // Internal peers send LOCAL_PREF (RFC 4271 section 5.1.5).
    EXPECT_TRUE(route->IsAttributeOfTypeEnabled(EBGPAttribute::kLocalPref));
    const EBGPExternalNeighborRange back(internal);
    EXPECT_FALSE(back.GetRouteRanges().GetByID(1)->IsAttributeOfTypeEnabled(EBGPAttribute::kLocalPref));
    // An external source gives its AS settings; an internal one does not.
    EBGPExternalNeighborRange target;
    target.Assign(external, true);
    EXPECT_EQ(target.GetLocalAs(), 65001);
    EXPECT_EQ(target.GetRouteRangeCount(), 0u);
    target.Assign(internal);
    EXPECT_EQ(target.GetLocalAs(), 65001);
    EXPECT_EQ(target.GetRouteRangeCount(), 1u);
    std::vector<uint32_t> path;
    target.GetIDPath(path);
    EXPECT_EQ(path, std::vector<uint32_t>{0});
}
