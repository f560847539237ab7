// SPBM network ranges with their outside links, node topology and node
// base-VID ranges: default forms, every archive version (the outside link's
// older component form included), the grid invariants, per-node values,
// refused IDs, parents after copies and paths.
#include <gtest/gtest.h>

#include "isisConfigTestSupport.h"
#include "eISISRouter.h"
#include "eISISSPBMNetworkRange.h"
#include "eISISSPBTopologyRanges.h"

using namespace lstest;
using namespace isisconfigtest;

TEST(ISISSPBMNetworkRangeArchive, DefaultFormAndVersions)
{
    const std::string zeroId = Bytes(EIsisRouterId());
    EXPECT_EQ(Bytes(EISISSPBMNetworkRange()), "5 " + Bytes(kComponent) + kEmptyMap + "10 0 0 0 " + zeroId + zeroId +
                                                  "3 3 1 1 " + Bytes(std::string()) + kEmptyMap);

    EISISSPBMNetworkRange source;
    source.AddOutsideLink(EISISSPBGridOutsideLinks());
    source.AddNodeTopologyRange(EISISSPBMNodeTopologyRange());
    const std::string links = Bytes(source.GetOutsideLinks());
    const std::string tail = "1 1 " + Bytes(EIsisRouterId(0, 0x100)) + Bytes(EIsisRouterId(0, 0x10)) + "4 4 2 3 " +
                             Bytes(std::string("spbm")) + Bytes(source.GetNodeTopologyRanges());
    const struct {
        std::string archive;
        unsigned version;
    } cases[] = {
        {"5 " + Bytes(kComponent) + links + "20 6 " + tail, 5},
        {"4 " + links + "20 6 " + tail, 4},
        {"3 20 6 " + tail, 3},
        {"2 6 " + tail, 2},
        {"1 " + tail, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        EISISSPBMNetworkRange r;
        EXPECT_TRUE(ReadWhole(r, c.archive));
        EXPECT_EQ(r.GetOutsideLinks().Size(), c.version >= 4 ? 1u : 0u);
        EXPECT_EQ(r.GetConfiguredMetric(), c.version >= 3 ? 20u : 10u);
        EXPECT_EQ(r.GetLocalId(), c.version >= 2 ? 6u : 0u);
        EXPECT_TRUE(r.GetEnabled());
        EXPECT_TRUE(r.IsHostNameEnabled());
        EXPECT_EQ(r.GetRows(), 4u);
        EXPECT_EQ(r.GetConnectedColumn(), 3u);
        EXPECT_EQ(r.GetHostNamePrefix(), "spbm");
        // Node (3, 2) of a 4-column grid is node index 9.
        EXPECT_EQ(r.GetNodeSystemId(3, 2).ToHexString(), EIsisRouterId(0, 0x190).ToHexString());
        ASSERT_NE(r.GetNodeTopologyAt(0), nullptr);
        EXPECT_EQ(r.GetNodeTopologyAt(0)->GetParent(), &r);
        EXPECT_EQ(r.GetNodeTopologyAt(1), nullptr);
        if (c.version >= 4) {
            EXPECT_EQ(r.GetOutsideLinkById(1)->GetParent(), &r);
        }
    }
    EISISSPBMNetworkRange r;
    Read(r, cases[0].archive);
    EXPECT_EQ(Bytes(r), cases[0].archive);
    EXPECT_EQ(SerializeErrorOf([&] { Read(r, "6 "); }), "EISISSPBMNetworkRange::SerializeIn");
}

TEST(ISISSPBMNetworkRangeEdit, GridInvariantsAndMetric)
{
    EISISSPBMNetworkRange r;
    EXPECT_EQ(r.GetNodeSystemId(2, 3), EIsisRouterId(0, 5));
    EXPECT_TRUE(Edit(r, 4, "0 "));
    EXPECT_EQ(r.GetRows(), 1u);
    EXPECT_EQ(r.GetConnectedRow(), 1u);
    r.SetRows(5);
    r.SetConnectedRow(3);
    EXPECT_TRUE(Edit(r, 4, "2 "));
    EXPECT_EQ(r.GetConnectedRow(), 2u);
    EXPECT_TRUE(Edit(r, 4, "3 "));
    EXPECT_TRUE(Edit(r, 6, "9 "));
    EXPECT_EQ(r.GetConnectedRow(), 3u);
    EXPECT_TRUE(Edit(r, 6, "0 "));
    EXPECT_EQ(r.GetConnectedRow(), 1u);
    EXPECT_TRUE(Edit(r, 5, "70000 "));
    EXPECT_EQ(r.GetColumns(), 0xFFFFu);
    EXPECT_TRUE(Edit(r, 7, "70000 "));
    EXPECT_EQ(r.GetConnectedColumn(), 0xFFFFu);
    EXPECT_TRUE(Edit(r, 5, "2 "));
    EXPECT_EQ(r.GetConnectedColumn(), 2u);
    EXPECT_TRUE(Edit(r, 9, "100 "));
    EXPECT_EQ(r.GetConfiguredMetric(), 100u);
    EXPECT_EQ(r.GetMetric(), 63u);
    EXPECT_TRUE(Edit(r, 9, "16777216 "));
    EXPECT_EQ(r.GetConfiguredMetric(), 0xFFFFFFu);
    EXPECT_TRUE(Edit(r, 1, "1 "));
    EXPECT_TRUE(r.IsHostNameEnabled());
    EXPECT_TRUE(Edit(r, 2, Bytes(EIsisRouterId(1, 2))));
    EXPECT_EQ(r.GetStartSystemId(), EIsisRouterId(1, 2));
    EXPECT_TRUE(Edit(r, 3, Bytes(EIsisRouterId(0, 4))));
    EXPECT_EQ(r.GetSystemIdStep(), EIsisRouterId(0, 4));
    EXPECT_TRUE(Edit(r, 8, Bytes(std::string("node"))));
    EXPECT_EQ(r.GetHostNamePrefix(), "node");
    for (uint32_t id : {10u, 0u}) {
        EXPECT_EQ(EditErrorOf<EISISSPBMNetworkRange>(id),
                  std::make_pair(std::string("EISISSPBMNetworkRange::ProcessEdit"), std::string("Unknown ID")))
            << id;
    }
}

TEST(ISISSPBGridOutsideLinks, FormsClampsAndEdits)
{
    const std::string zeroId = Bytes(EIsisRouterId());
    EXPECT_EQ(Bytes(EISISSPBGridOutsideLinks()), "4 0 " + Bytes(kComponent) + "0 1 1 " + zeroId);
    const std::string tail = "7 2 " + Bytes(EIsisRouterId(0, 9));
    const struct {
        std::string archive;
        uint32_t localId;
        bool enabled;
    } cases[] = {
        {"4 1 " + Bytes(kComponent) + "5 " + tail, 5, true},
        {"3 3 3 0 0 1 " + Bytes(std::string("x")) + "0 5 " + tail, 5, true},
        {"3 2 1 " + Bytes(std::string()) + "0 5 " + tail, 5, true},
        {"2 5 " + tail, 5, false},
        {"1 " + tail, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive.substr(0, 4));
        EISISSPBGridOutsideLinks l;
        EXPECT_TRUE(ReadWhole(l, c.archive));
        EXPECT_EQ(l.GetLocalId(), c.localId);
        EXPECT_EQ(l.IsEnabled(), c.enabled);
        EXPECT_EQ(l.GetRow(), 7u);
        EXPECT_EQ(l.GetColumn(), 2u);
        EXPECT_EQ(l.GetLinkedSystemId(), EIsisRouterId(0, 9));
    }
    EISISSPBGridOutsideLinks l;
    EXPECT_EQ(SerializeErrorOf([&] { Read(l, "5 "); }), "EISISSPBGridOutsideLinks::SerializeIn");
    EXPECT_EQ(SerializeErrorOf([&] { Read(l, "3 4 "); }), "EISISSPBGridOutsideLinks::SerializeConfigComponentIn");

    EXPECT_TRUE(Edit(l, 1, "7 "));
    EXPECT_TRUE(Edit(l, 2, "0 "));
    EXPECT_TRUE(Edit(l, 3, Bytes(EIsisRouterId(0, 3))));
    EXPECT_FALSE(Edit(l, 4, "1 "));
    EXPECT_EQ(l.GetRow(), 7u);
    EXPECT_EQ(l.GetColumn(), 1u);
    EISISSPBMNetworkRange range;
    const uint32_t id = range.AddOutsideLink(l);
    EXPECT_EQ(range.GetOutsideLinkById(id)->GetRow(), 3u);
    EXPECT_EQ(range.GetOutsideLinkById(id)->GetLinkedSystemId(), EIsisRouterId(0, 3));
    EISISSPBGridOutsideLinks moved;
    moved.SetRow(2);
    EXPECT_TRUE(range.ModifyOutsideLinkById(id, moved));
    EXPECT_EQ(range.GetOutsideLinkById(id)->GetRow(), 2u);
    EXPECT_EQ(range.GetOutsideLinkById(id)->GetLocalId(), id);
    EXPECT_EQ(range.GetOutsideLinkById(id)->GetParent(), &range);
    EXPECT_TRUE(range.EraseOutsideLinkById(id));
    EXPECT_FALSE(range.EraseOutsideLinkById(id));
}

TEST(ISISSPBMNodeTopologyRange, FormsEditsAndNodeValues)
{
    const std::string root = Bytes(Blob({0, 0, 0, 0, 0, 0, 0, 1}));
    const std::string empty = Bytes(std::string());
    EXPECT_EQ(Bytes(EISISSPBMNodeTopologyRange()), "3 " + Bytes(kComponent) + "0 1 1 0 0 10 0 10 " +
                                                       Bytes(Mac("00:00:00:00:00:00")) + "0 32768 1 1 " + empty +
                                                       empty + empty + empty + root + kEmptyMap);
    EISISSPBMNodeTopologyRange source;
    source.AddNodeBaseVidRange(EISISSPBMNodeBaseVIDRange());
    const std::string tail = "0 0 5 100 20 2 30 " + Bytes(Mac("00:00:00:00:00:07")) + "4 4096 2 3 " +
                             Bytes(std::string(40, 'n')) + Bytes(std::string("digest")) + Bytes(std::string("aux")) +
                             Bytes(std::string(20, 'd')) + Bytes(Blob({1, 2})) + Bytes(source.GetNodeBaseVidRanges());
    const struct {
        std::string archive;
        uint32_t localId;
    } cases[] = {{"3 " + Bytes(kComponent) + "8 " + tail, 8}, {"2 8 " + tail, 8}, {"1 " + tail, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive.substr(0, 2));
        EISISSPBMNodeTopologyRange r;
        EXPECT_TRUE(ReadWhole(r, c.archive));
        EXPECT_EQ(r.GetLocalId(), c.localId);
        EXPECT_FALSE(r.GetEnabled());
        EXPECT_FALSE(r.GetVFlag());
        EXPECT_EQ(r.GetNodeSpSourceId(5), 110u);
        EXPECT_EQ(r.GetNodeLinkMetric(2), 80u);
        EXPECT_EQ(r.GetTopologyId(), 4u);  // an archive may carry one
        EXPECT_EQ(r.GetBridgePriority(), 4096u);
        EXPECT_EQ(r.GetMcidName(), std::string(32, 'n'));
        EXPECT_EQ(r.GetAuxMcidDigest(), std::string(16, 'd'));
        EXPECT_EQ(r.GetCistRootId(), Blob({0, 0, 0, 0, 0, 0, 1, 2}));
        ASSERT_NE(r.GetNodeBaseVidRangeAt(0), nullptr);
        EXPECT_EQ(r.GetNodeBaseVidRangeAt(0)->GetParent(), &r);
    }
    EISISSPBMNodeTopologyRange r;
    EXPECT_EQ(SerializeErrorOf([&] { Read(r, "4 "); }), "EISISSPBMNodeTopologyRange::SerializeIn");

    EXPECT_EQ(r.GetNodeLinkMetric(3), 40u);
    const struct {
        uint32_t id, value, stored;
        uint32_t (EISISSPBMNodeTopologyRange::*get)() const;
    } edits[] = {
        {2, 77, 77, &EISISSPBMNodeTopologyRange::GetCistExternalRootPathCost},
        {3, 0x123456, 0xFFFFF, &EISISSPBMNodeTopologyRange::GetSpSourceIdStart},
        {4, 0x1000000, 0xFFFFFF, &EISISSPBMNodeTopologyRange::GetLinkMetricStart},
        {5, 0x123456, 0xFFFFF, &EISISSPBMNodeTopologyRange::GetSpSourceIdStep},
        {6, 0x1000000, 0xFFFFFF, &EISISSPBMNodeTopologyRange::GetLinkMetricStep},
        {8, 5, 0, &EISISSPBMNodeTopologyRange::GetTopologyId},
        {9, 70000, 0xFFFF, &EISISSPBMNodeTopologyRange::GetBridgePriority},
        {10, 300, 255, &EISISSPBMNodeTopologyRange::GetNumberOfPorts},
        {11, 70000, 0xFFFF, &EISISSPBMNodeTopologyRange::GetPortIdentifier},
    };
    for (const auto& e : edits) {
        EISISSPBMNodeTopologyRange t;
        EXPECT_TRUE(Edit(t, e.id, std::to_string(e.value) + " "));
        EXPECT_EQ((t.*e.get)(), e.stored) << e.id;
    }
    EXPECT_TRUE(Edit(r, 12, Bytes(std::string(40, 'x'))));
    EXPECT_EQ(r.GetMcidName(), std::string(32, 'x'));
    EXPECT_TRUE(Edit(r, 13, Bytes(std::string(20, 'y'))));
    EXPECT_EQ(r.GetMcidDigest(), std::string(16, 'y'));
    EXPECT_TRUE(Edit(r, 16, Bytes(Blob({1, 2, 3, 4, 5, 6, 7, 8, 9}))));
    EXPECT_EQ(r.GetCistRootId(), Blob({2, 3, 4, 5, 6, 7, 8, 9}));
    r.ResetCistRootId();
    EXPECT_EQ(r.GetCistRootId(), Blob({0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_TRUE(Edit(r, 7, Bytes(Mac("00:00:00:00:00:05"))));
    EXPECT_EQ(r.GetMacAddress(), Mac("00:00:00:00:00:05"));
    EXPECT_TRUE(Edit(r, 1, "0 "));
    EXPECT_FALSE(r.GetVFlag());
    for (uint32_t id : {0u, 17u}) {
        EXPECT_EQ(EditErrorOf<EISISSPBMNodeTopologyRange>(id),
                  std::make_pair(std::string("EISISSPBMNodeTopologyRange::ProcessEdit"), std::string("Unknown ID")))
            << id;
    }
    r.SetEnabled(false);
    EXPECT_FALSE(r.GetEnabled());
}

TEST(ISISSPBMNodeBaseVIDRange, FormsEditsAndNumbering)
{
    EISISSPBMNodeBaseVIDRange fresh;
    EXPECT_EQ(fresh.GetLocalId(), 1u);
    EXPECT_EQ(Bytes(fresh), "5 " + Bytes(kComponent) + "2164260865 1 1 " + "1 1 " + Bytes(Mac("00:00:00:00:00:00")) +
                                "0 1 " + kEmptyMap);
    EISISSPBMNodeBaseVIDRange source;
    source.AddNodeIsidRange(EISISSPBNodeISIDRange());
    const std::string tail =
        "0 0 " + Bytes(Mac("00:00:00:00:00:03")) + "2 100 " + Bytes(source.GetNodeIsidRanges());
    const struct {
        std::string archive;
        unsigned version;
    } cases[] = {
        {"5 " + Bytes(kComponent) + "2298478593 9 4 " + tail, 5},
        {"4 2298478593 9 4 " + tail, 4},
        {"3 9 4 " + tail, 3},
        {"2 4 " + tail, 2},
        {"1 " + tail, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        EISISSPBMNodeBaseVIDRange r;
        EXPECT_TRUE(ReadWhole(r, c.archive));
        EXPECT_EQ(r.GetVlanTag(), c.version >= 4 ? 0x89000001u : 0x81000001u);
        EXPECT_EQ(r.GetIsidCounter(), c.version >= 3 ? 9u : 1u);
        EXPECT_EQ(r.GetLocalId(), c.version >= 2 ? 4u : 1u);
        EXPECT_FALSE(r.GetEnabled());
        EXPECT_FALSE(r.GetUFlag());
        EXPECT_EQ(r.GetMacAddress(), Mac("00:00:00:00:00:03"));
        EXPECT_EQ(r.GetEctAlgorithmIndex(), 2u);
        EXPECT_EQ(r.GetBaseVid(), 100u);
        ASSERT_EQ(r.GetNodeIsidRanges().Size(), 1u);
        EXPECT_EQ(r.GetNodeIsidRanges().GetByID(1)->GetParent(), &r);
    }
    EISISSPBMNodeBaseVIDRange r;
    Read(r, cases[0].archive);
    EXPECT_EQ(Bytes(r), cases[0].archive);
    EXPECT_EQ(SerializeErrorOf([&] { Read(r, "6 "); }), "EISISSPBMNodeBaseVIDRange::SerializeIn");

    EXPECT_TRUE(Edit(r, 0, "0 "));
    EXPECT_FALSE(r.GetEnabled());
    EXPECT_TRUE(Edit(r, 1, "5000 "));
    EXPECT_EQ(r.GetBaseVid(), 4095u);
    EXPECT_TRUE(Edit(r, 2, "3 "));
    EXPECT_EQ(r.GetEctAlgorithmIndex(), 3u);
    EXPECT_TRUE(Edit(r, 4, "1 "));
    EXPECT_TRUE(r.GetUFlag());
    EXPECT_TRUE(Edit(r, 6, "9 "));
    EXPECT_EQ(r.GetVlanTag(), 0x8100E001u);
    EXPECT_TRUE(Edit(r, 7, "34984 "));  // 0x88A8
    EXPECT_EQ(r.GetVlanTag(), 0x88A8E001u);
    for (uint32_t id : {5u, 8u}) {
        EXPECT_EQ(EditErrorOf<EISISSPBMNodeBaseVIDRange>(id),
                  std::make_pair(std::string("EISISSPBMNodeBaseVIDRange::ProcessEdit"), std::string("Unknown ID")))
            << id;
    }

    // Node I-SID ranges that ask for a number take the counter's.
    EISISSPBMNodeBaseVIDRange counting;
    EISISSPBNodeISIDRange asks;
    counting.AddNodeIsidRange(asks);
    const uint32_t second = counting.AddNodeIsidRange(asks);
    EXPECT_EQ(counting.GetNodeIsidRanges().GetByID(second)->GetIsid(), 2u);
    EXPECT_EQ(counting.GetIsidCounter(), 3u);

    // Assignment copies the ranges under this object.
    EISISSPBMNodeBaseVIDRange assigned;
    assigned = counting;
    EXPECT_EQ(assigned.GetNodeIsidRanges().GetByID(second)->GetParent(), &assigned);
    EXPECT_EQ(assigned.GetIsidCounter(), 3u);
}

TEST(ISISSPBMNetworkRangeTree, CopiesAndPaths)
{
    EISISRouter router;
    router.SetLocalId(3);
    EISISSPBMNetworkRange held;
    held.SetParent(&router);
    held.SetLocalId(2);
    EISISSPBMNodeTopologyRange topology;
    EISISSPBMNodeBaseVIDRange base;
    base.AddNodeIsidRange(EISISSPBNodeISIDRange());
    topology.AddNodeBaseVidRange(base);
    held.AddNodeTopologyRange(topology);
    held.AddOutsideLink(EISISSPBGridOutsideLinks());

    EmProto_EComponentId expected, path;
    router.GetComponentId(expected);
    expected.Append(66);
    expected.Append(2);
    held.GetIDPath(path);
    EXPECT_EQ(path, expected);
    EmProto_EComponentId linkPath = expected;
    linkPath.Append(2);
    linkPath.Append(1);
    held.GetOutsideLinkById(1)->GetIDPath(path);
    EXPECT_EQ(path, linkPath);
    const EISISSPBMNodeTopologyRange* t = held.GetNodeTopologyAt(0);
    expected.Append(1);
    expected.Append(1);
    t->GetIDPath(path);
    EXPECT_EQ(path, expected);
    const EISISSPBMNodeBaseVIDRange* b = t->GetNodeBaseVidRangeAt(0);
    expected.Append(1);
    expected.Append(1);
    b->GetIDPath(path);
    EXPECT_EQ(path, expected);
    expected.Append(5);
    expected.Append(1);
    b->GetNodeIsidRanges().GetByID(1)->GetIDPath(path);
    EXPECT_EQ(path, expected);

    EISISSPBMNetworkRange copy(held);
    EXPECT_EQ(copy.GetRouter(), nullptr);
    EXPECT_EQ(copy.GetNodeTopologyAt(0)->GetParent(), &copy);
    EXPECT_EQ(copy.GetOutsideLinkById(1)->GetParent(), &copy);
    held.Reset();
    EXPECT_EQ(held.GetRouter(), &router);
    EXPECT_EQ(held.GetNodeTopologyAt(0), nullptr);

    const struct {
        std::vector<uint32_t> ids;
        uint32_t network, link, topology, base;
    } cases[] = {
        {{0, 1, 3, 66, 2}, 2, 0, 0, 0},
        {{0, 1, 3, 66, 2, 2, 4}, 0, 4, 0, 0},
        {{0, 1, 3, 66, 2, 1, 4}, 0, 0, 4, 0},
        {{0, 1, 3, 66, 2, 1, 4, 1, 6}, 0, 0, 0, 6},
        {{0, 1, 3, 64, 2, 1, 4, 1, 6}, 0, 0, 0, 0},
        {{0, 1, 3, 43, 2, 2, 4}, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const EmProto_EComponentId p = Path(c.ids);
        SCOPED_TRACE(::testing::PrintToString(c.ids));
        EXPECT_EQ(EISISSPBMNetworkRange::GetSPBMNetworkRangeId(p), c.network);
        EXPECT_EQ(EISISSPBGridOutsideLinks::GetSPBGridOutsideLinkId(p), c.link);
        EXPECT_EQ(EISISSPBMNodeTopologyRange::GetSPBMNodeTopologyRangeId(p), c.topology);
        EXPECT_EQ(EISISSPBMNodeBaseVIDRange::GetSPBMNodeBaseVidRangeId(p), c.base);
    }
}
