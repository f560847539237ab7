// SPB I-SID ranges of the router and of simulated SPBM nodes: default forms,
// every archive version, edit clamps, T/R modes, gated tag edits, refused
// IDs, numbering on insertion, per-node I-SIDs and paths.
#include <gtest/gtest.h>

#include "isisConfigTestSupport.h"
#include "eISISSPBISidRanges.h"
#include "eISISSPBMNetworkRange.h"
#include "eISISSPBTopologyRanges.h"

using namespace lstest;
using namespace isisconfigtest;

namespace {

std::string ResetVlan()
{
    EmProto_eHal::ConfigVlan vlan;
    EmProto_eHal::ResetVlanTag(vlan);
    return Bytes(vlan);
}

}  // namespace

TEST(ISISSPBISidRangesArchive, DefaultFormAndVersions)
{
    const std::string mac0 = Bytes(Mac("00:00:00:00:00:00"));
    const std::string mac1 = Bytes(Mac("00:00:00:00:00:01"));
    EXPECT_EQ(Bytes(EISISSPBISidRanges()), "6 " + Bytes(kComponent) + mac0 + "1 " + ResetVlan() + "1 1 1 1 1 1 1 " +
                                               mac0 + mac1 + "0 " + "0 1 1 0 0 0 ");

    EmProto_eHal::ConfigVlan tags;
    tags.SetFirstTag(0x88A8E005);
    const std::string mac22 = Bytes(Mac("00:00:00:00:00:22"));
    const std::string v3 = "7 8 9 10 11 12 15 " + Bytes(Mac("00:00:00:00:00:13")) +
                           Bytes(Mac("00:00:00:00:00:14")) + "6 ";
    const std::string tail = "0 500 -1 1 0 ";
    const struct {
        std::string archive;
        unsigned version;
    } cases[] = {
        {"6 " + Bytes(kComponent) + mac22 + "0 " + Bytes(tags) + v3 + "4 " + tail, 6},
        {"5 " + mac22 + "0 " + Bytes(tags) + v3 + "4 " + tail, 5},
        {"4 0 " + Bytes(tags) + v3 + "4 " + tail, 4},
        {"3 " + v3 + "4 " + tail, 3},
        {"2 4 " + tail, 2},
        {"1 " + tail, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        EISISSPBISidRanges r;
        EXPECT_TRUE(ReadWhole(r, c.archive));
        EXPECT_EQ(r.GetMacAddress22(), c.version >= 5 ? Mac("00:00:00:00:00:22") : Mac("00:00:00:00:00:00"));
        EXPECT_EQ(r.IsVlanEnabled(), c.version < 4);
        EXPECT_EQ(r.GetVlanTags().GetFirstTag(), c.version >= 4 ? 0x88A8E005u : 1u);
        EXPECT_EQ(r.GetVlanId(15), c.version >= 3 ? 15u : 1u);
        EXPECT_EQ(r.GetVlanId(9), c.version >= 3 ? 9u : 1u);
        EXPECT_EQ(r.GetMacAddress14(), c.version >= 3 ? Mac("00:00:00:00:00:14") : Mac("00:00:00:00:00:01"));
        EXPECT_EQ(r.GetSpareByte6(), c.version >= 3 ? 6 : 0);
        EXPECT_EQ(r.GetLocalId(), c.version >= 2 ? 4u : 0u);
        EXPECT_FALSE(r.IsEnabled());
        EXPECT_EQ(r.GetIsid(), 500u);
        EXPECT_EQ(r.GetTrMode(), -1);
        EXPECT_TRUE(r.GetTBit());
        EXPECT_FALSE(r.GetRBit());
    }
    EISISSPBISidRanges r;
    Read(r, cases[0].archive);
    EXPECT_EQ(Bytes(r), cases[0].archive);
    for (const std::string& bad : {std::string("7 "), std::string("0 ")}) {
        EXPECT_EQ(SerializeErrorOf([&] { Read(r, bad); }), "EISISSPBISidRanges::SerializeIn") << bad;
    }
}

TEST(ISISSPBISidRangesArchive, NodeRangeDefaultFormAndVersions)
{
    const std::string mac0 = Bytes(Mac("00:00:00:00:00:00"));
    const std::string mac1 = Bytes(Mac("00:00:00:00:00:01"));
    EXPECT_EQ(Bytes(EISISSPBNodeISIDRange()), "6 " + Bytes(kComponent) + mac0 + mac1 + "1 " + ResetVlan() + "0 " +
                                                  "1 0 0 1 0 1 1 1 1 1 1 1 " + mac0 + mac1 + "0 0 ");
    EmProto_eHal::ConfigVlan tags;
    tags.SetSecondTag(0x91000007);
    const std::string tail = "0 1 1 100 10 7 8 0 10 11 12 0 " + Bytes(Mac("00:00:00:00:00:13")) +
                             Bytes(Mac("00:00:00:00:00:14")) + "1 6 ";
    const std::string mac22 = Bytes(Mac("00:00:00:00:00:22"));
    const std::string mac23 = Bytes(Mac("00:00:00:00:00:23"));
    const std::string v3 = "0 " + Bytes(tags) + "4 ";
    const struct {
        std::string archive;
        unsigned version;
    } cases[] = {
        {"6 " + Bytes(kComponent) + mac23 + mac22 + v3 + tail, 6},
        {"5 " + mac23 + mac22 + v3 + tail, 5},
        {"4 " + mac22 + v3 + tail, 4},
        {"3 " + v3 + tail, 3},
        {"2 4 " + tail, 2},
        {"1 " + tail, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        EISISSPBNodeISIDRange r;
        EXPECT_TRUE(ReadWhole(r, c.archive));
        EXPECT_EQ(r.GetMacAddress23(), c.version >= 5 ? Mac("00:00:00:00:00:23") : Mac("00:00:00:00:00:00"));
        EXPECT_EQ(r.GetMacAddress22(), c.version >= 4 ? Mac("00:00:00:00:00:22") : Mac("00:00:00:00:00:01"));
        EXPECT_EQ(r.IsVlanEnabled(), c.version < 3);
        EXPECT_EQ(r.GetVlanTags().GetSecondTag(), c.version >= 3 ? 0x91000007u : 0u);
        EXPECT_EQ(r.GetLocalId(), c.version >= 2 ? 4u : 0u);
        EXPECT_FALSE(r.IsEnabled());
        EXPECT_EQ(r.GetIsid(), 100u);
        EXPECT_EQ(r.GetIsidStep(), 10u);
        EXPECT_EQ(r.GetVlanId(9), 0u);
        EXPECT_EQ(r.GetVlanId(15), 0u);
        EXPECT_EQ(r.GetTrMode(), 1);
        EXPECT_EQ(r.GetSpareByte6(), 6);
        EXPECT_EQ(r.GetNodeIsid(5), 150u);
    }
    EISISSPBNodeISIDRange r;
    Read(r, cases[0].archive);
    EXPECT_EQ(Bytes(r), cases[0].archive);
    r.SetIsidStep(0);
    EXPECT_EQ(r.GetNodeIsid(5), 100u);
    EXPECT_EQ(SerializeErrorOf([&] { Read(r, "7 "); }), "EISISSPBNodeISIDRange::SerializeIn");
}

TEST(ISISSPBISidRangesEdit, ClampsModesAndTags)
{
    EISISSPBISidRanges r;
    EISISSPBNodeISIDRange n;
    EXPECT_TRUE(Edit(r, 2, "0 "));
    EXPECT_EQ(r.GetIsid(), 1u);
    EXPECT_TRUE(Edit(n, 1, "0 "));
    EXPECT_EQ(n.GetIsid(), 0u);
    EXPECT_TRUE(Edit(r, 2, "16777216 "));
    EXPECT_EQ(r.GetIsid(), 0xFFFFFFu);
    EXPECT_TRUE(Edit(n, 1, "16777216 "));
    EXPECT_EQ(n.GetIsid(), 0xFFFFFFu);
    EXPECT_TRUE(Edit(n, 2, "16777216 "));
    EXPECT_EQ(n.GetIsidStep(), 0xFFFFFFu);

    EXPECT_TRUE(Edit(r, 9, "0 "));
    EXPECT_EQ(r.GetVlanId(9), 1u);
    EXPECT_TRUE(Edit(n, 9, "0 "));
    EXPECT_EQ(n.GetVlanId(9), 0u);
    EXPECT_TRUE(Edit(n, 7, "0 "));
    EXPECT_EQ(n.GetVlanId(7), 1u);
    EXPECT_TRUE(Edit(r, 12, "5000 "));
    EXPECT_EQ(r.GetVlanId(12), 4095u);
    EXPECT_TRUE(Edit(n, 15, "5000 "));
    EXPECT_EQ(n.GetVlanId(15), 4095u);

    EXPECT_TRUE(Edit(r, 3, "1 "));
    EXPECT_TRUE(r.GetTBit() && r.GetRBit());
    EXPECT_TRUE(Edit(r, 3, "2 "));
    EXPECT_FALSE(r.GetTBit() || r.GetRBit());
    EXPECT_TRUE(Edit(r, 4, "1 "));
    EXPECT_TRUE(r.GetTBit());
    EXPECT_FALSE(r.GetRBit());
    EXPECT_TRUE(Edit(n, 3, "1 "));
    EXPECT_TRUE(n.GetTBit() && n.GetRBit());
    EXPECT_TRUE(Edit(n, 0, "0 "));
    EXPECT_FALSE(n.IsEnabled());

    EXPECT_TRUE(Edit(r, 22, Bytes(Mac("00:00:00:00:00:22"))));
    EXPECT_EQ(r.GetMacAddress22(), Mac("00:00:00:00:00:22"));
    EXPECT_TRUE(Edit(n, 23, Bytes(Mac("00:00:00:00:00:23"))));
    EXPECT_EQ(n.GetMacAddress23(), Mac("00:00:00:00:00:23"));

    // The first tag starts as VLAN 1 without a TPID; priority edits keep
    // the VLAN ID.
    EXPECT_TRUE(Edit(r, 18, "9 "));
    EXPECT_EQ(r.GetVlanTags().GetFirstTag(), (7u << 13) | 1u);
    EXPECT_TRUE(Edit(r, 20, "34984 "));  // 0x88A8
    EXPECT_EQ(r.GetVlanTags().GetFirstTag() >> 16, 0x88A8u);
    EXPECT_TRUE(Edit(r, 21, "33025 "));  // 0x8101
    EXPECT_EQ(r.GetVlanTags().GetSecondTag() >> 16, 0x8100u);
    EXPECT_TRUE(Edit(n, 19, "3 "));
    EXPECT_EQ(n.GetVlanTags().GetSecondTag(), 3u << 13);
    EXPECT_TRUE(Edit(n, 17, "0 "));
    EXPECT_TRUE(Edit(n, 19, "5 "));
    EXPECT_EQ(n.GetVlanTags().GetSecondTag(), 3u << 13);
    EXPECT_EQ(EISISSPBISidRanges::GetITagEtherTypeText(), "0x88E7");

    for (uint32_t id : {0u, 1u, 16u, 23u}) {
        EXPECT_EQ(EditErrorOf<EISISSPBISidRanges>(id),
                  std::make_pair(std::string("EISISSPBISidRanges::ProcessEdit"), std::string("Unknown ID")))
            << id;
    }
    EXPECT_EQ(EditErrorOf<EISISSPBNodeISIDRange>(16).first, "EISISSPBNodeISIDRange::ProcessEdit");
    EXPECT_EQ(EditErrorOf<EISISSPBNodeISIDRange>(24).second, "Unknown ID");
    const EmProto_eHal::FieldPath none;
    EmProto_EArchive ar = Reader("1 ");
    EXPECT_FALSE(r.ProcessEdit(none.begin(), none.end(), ar));
}

TEST(ISISSPBISidRangesTree, NumberingOnInsertionAndPaths)
{
    EISISSPBBaseVIDRange base;
    for (int i = 0; i < 6; ++i) base.AddISidRange(EISISSPBISidRanges());
    EXPECT_EQ(base.GetIsidCounter(), 7u);
    const uint32_t seventh = base.AddISidRange(EISISSPBISidRanges());
    EXPECT_EQ(base.GetISidRanges().GetByID(seventh)->GetIsid(), 7u);
    EXPECT_EQ(base.GetIsidCounter(), 8u);
    EISISSPBISidRanges five;
    five.SetIsid(5);
    EXPECT_EQ(base.GetISidRanges().GetByID(base.AddISidRange(five))->GetIsid(), 5u);
    EXPECT_EQ(base.GetIsidCounter(), 8u);
    EXPECT_EQ(base.GetISidRanges().GetByID(seventh)->GetParent(), &base);

    EISISSPBMNodeBaseVIDRange nodeBase;
    EXPECT_EQ(nodeBase.GetNodeIsidRanges().GetByID(nodeBase.AddNodeIsidRange(EISISSPBNodeISIDRange()))->GetIsid(),
              1u);
    EXPECT_EQ(nodeBase.GetIsidCounter(), 2u);

    EISISSPBISidRanges copy(*base.GetISidRanges().GetByID(seventh));
    EXPECT_EQ(copy.GetParent(), nullptr);
    EXPECT_EQ(copy.GetLocalId(), seventh);
    copy.Reset();
    EXPECT_EQ(copy.GetLocalId(), 0u);
    EXPECT_EQ(copy.GetIsid(), 1u);

    const struct {
        std::vector<uint32_t> ids;
        uint32_t isid, nodeIsid;
    } cases[] = {
        {{0, 1, 3, 64, 1, 14, 2, 6, 9}, 9, 0},
        {{0, 1, 3, 64, 1, 14, 2, 5, 9}, 0, 0},
        {{0, 1, 3, 66, 1, 1, 2, 1, 4, 5, 9}, 0, 9},
        {{0, 1, 3, 66, 1, 2, 2, 1, 4, 5, 9}, 0, 0},
        {{0, 1, 3, 66, 1, 1, 2, 1, 4, 6, 9}, 0, 0},
    };
    for (const auto& c : cases) {
        const EmProto_EComponentId p = Path(c.ids);
        EXPECT_EQ(EISISSPBISidRanges::GetIsidRangeIdFromPath(p), c.isid) << p.GetLength();
        EXPECT_EQ(EISISSPBNodeISIDRange::GetNodeIsidRangeIdFromPath(p), c.nodeIsid) << p.GetLength();
    }
}

TEST(ISISSPBISidRangesTree, MapsWithTypedParents)
{
    EISISSPBBaseVIDRange base;
    EmProto_EUniqueIDMap<EISISSPBISidRanges, const EISISSPBBaseVIDRange*> ranges(&base);
    const uint32_t id = ranges.GetIDAt(ranges.AddCopy(EISISSPBISidRanges()));
    EXPECT_EQ(ranges.GetByID(id)->GetParent(), &base);
    EXPECT_TRUE(ranges.ModifyByID(id, EISISSPBISidRanges()));
    EXPECT_EQ(ranges.GetByID(id)->GetParent(), &base);
    EXPECT_EQ(ranges.GetByID(id)->GetLocalId(), id);

    EISISSPBMNodeBaseVIDRange nodeBase;
    EmProto_EUniqueIDMap<EISISSPBNodeISIDRange, const EISISSPBMNodeBaseVIDRange*> nodeRanges(&nodeBase);
    nodeRanges.AddCopy(EISISSPBNodeISIDRange());
    EmProto_EUniqueIDMap<EISISSPBNodeISIDRange, const EISISSPBMNodeBaseVIDRange*> read(&nodeBase);
    Read(read, Bytes(nodeRanges));
    ASSERT_EQ(read.Size(), 1u);
    EXPECT_EQ(read.GetByID(1)->GetParent(), &nodeBase);
    EXPECT_EQ(Bytes(*read.GetByID(1)), Bytes(*nodeRanges.GetByID(1)));
}
