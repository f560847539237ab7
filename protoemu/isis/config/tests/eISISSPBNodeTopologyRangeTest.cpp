// The SPB instances of SPB simulated topologies: node topology, base VID and
// I-SID ranges in every archive version, their edit clamps, refused IDs and
// the numbering of new I-SID ranges.
#include <gtest/gtest.h>

#include <functional>

#include "isisConfigTestSupport.h"
#include "eISISSPBNodeTopologyRange.h"

using namespace lstest;
using namespace isisconfigtest;

namespace {

std::string Vlan(uint32_t first)
{
    EmProto_eHal::ConfigVlan vlan;
    EmProto_eHal::ResetVlanTag(vlan);
    vlan.SetFirstTag(first);
    return Bytes(vlan);
}

}  // namespace

TEST(ISISSPBNodeTopologyRangeArchive, IsidRangeVersions)
{
    const std::string mac0 = Bytes(Mac("00:00:00:00:00:00"));
    const std::string mac1 = Bytes(Mac("00:00:00:00:00:01"));
    EXPECT_EQ(Bytes(EISISSPBMNodeISIDRange()), "5 " + mac0 + mac1 + "1 " + Vlan(1) + "0 1 0 0 1 0 1 1 1 1 1 1 1 " +
                                                   mac0 + mac1 + "0 0 ");

    const std::string older = "0 1 1 700 800 2 3 0 4 5 6 0 " + Bytes(Mac("00:00:00:00:00:13")) +
                              Bytes(Mac("00:00:00:00:00:14")) + "1 9 ";
    const std::string v3 = "0 " + Vlan(0x9100A064) + "4 " + older;
    const struct {
        std::string archive;
        int version;
    } cases[] = {
        {"5 " + Bytes(Mac("00:00:00:00:00:23")) + Bytes(Mac("00:00:00:00:00:22")) + v3, 5},
        {"4 " + Bytes(Mac("00:00:00:00:00:22")) + v3, 4},
        {"3 " + v3, 3},
        {"2 4 " + older, 2},
        {"1 " + older, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        EISISSPBMNodeISIDRange r;
        EXPECT_TRUE(ReadWhole(r, c.archive));
        EXPECT_EQ(r.GetMac(4), c.version >= 5 ? Mac("00:00:00:00:00:23") : Mac("00:00:00:00:00:00"));
        EXPECT_EQ(r.GetMac(3), c.version >= 4 ? Mac("00:00:00:00:00:22") : Mac("00:00:00:00:00:01"));
        EXPECT_EQ(r.IsVlanEnabled(), c.version < 3);
        EXPECT_EQ(r.GetVlan().GetFirstTag(), c.version >= 3 ? 0x9100A064u : 1u);
        EXPECT_EQ(r.GetId(), c.version >= 2 ? 4u : 0u);
        // Values are stored as read, without the edits' limits.
        EXPECT_FALSE(r.IsEnabled());
        EXPECT_EQ(r.GetIsidStart(), 700u);
        EXPECT_EQ(r.GetIsidValue2(), 800u);
        EXPECT_EQ(r.GetVid(3), 0u);
        EXPECT_EQ(r.GetVid(7), 0u);
        EXPECT_EQ(r.GetMac(2), Mac("00:00:00:00:00:14"));
        EXPECT_EQ(r.GetTrMode(), 1);
        EXPECT_EQ(r.GetByteOption(), 9);
    }
    EISISSPBMNodeISIDRange r;
    Read(r, cases[0].archive);
    EXPECT_EQ(Bytes(r), cases[0].archive);
    for (const std::string& bad : {std::string("0 "), std::string("6 ")}) {
        EXPECT_EQ(SerializeErrorOf([&] { Read(r, bad); }), "EISISSPBMNodeISIDRange::SerializeIn") << bad;
    }
}

TEST(ISISSPBNodeTopologyRangeArchive, BaseVidRangeVersions)
{
    const std::string mac0 = Bytes(Mac("00:00:00:00:00:00"));
    EXPECT_EQ(Bytes(EISISSPBNodeBaseVIDRange()), "4 2164260865 1 1 1 1 " + mac0 + "0 1 " + kEmptyMap);

    const std::string older = "0 0 " + Bytes(Mac("00:00:00:00:00:0B")) + "3 4000 " + kEmptyMap;
    const struct {
        std::string archive;
        int version;
    } cases[] = {
        {"4 2415927297 9 7 " + older, 4},
        {"3 9 7 " + older, 3},
        {"2 7 " + older, 2},
        {"1 " + older, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        EISISSPBNodeBaseVIDRange r;
        EXPECT_TRUE(ReadWhole(r, c.archive));
        EXPECT_EQ(r.GetVlanTag(), c.version >= 4 ? 0x90002001u : 0x81000001u);
        EXPECT_EQ(r.GetNextIsid(), c.version >= 3 ? 9u : 1u);
        EXPECT_EQ(r.GetId(), c.version >= 2 ? 7u : 1u);
        EXPECT_FALSE(r.IsAdvertised());
        EXPECT_FALSE(r.GetTupleFlag());
        EXPECT_EQ(r.GetBmac(), Mac("00:00:00:00:00:0B"));
        EXPECT_EQ(r.GetEctAlgorithmIndex(), 3);
        EXPECT_EQ(r.GetBaseVid(), 4000);
    }
    for (const std::string& bad : {std::string("0 "), std::string("5 ")}) {
        EISISSPBNodeBaseVIDRange r;
        EXPECT_EQ(SerializeErrorOf([&] { Read(r, bad); }), "EISISSPBNodeBaseVIDRange::SerializeIn") << bad;
    }
}

TEST(ISISSPBNodeTopologyRangeArchive, TopologyRangeVersionsAndNestedRanges)
{
    EISISSPBNodeTopologyRange range;
    range.GetMcid().SetName("name");
    range.SetCistRootId(Blob({1, 2}));
    EISISSPBNodeBaseVIDRange vid;
    vid.SetBaseVid(20);
    EISISSPBMNodeISIDRange isid;
    isid.SetIsidStart(77);
    vid.AddIsidRange(isid);
    const uint32_t vidId = range.AddBaseVidRange(vid);
    const std::string text = Bytes(range);
    const std::string head = "2 0 1 1 0 10 10 " + Bytes(Mac("00:00:00:00:00:00")) + "0 1 1 ";
    EXPECT_EQ(text.substr(0, head.size()), head);

    EISISSPBNodeTopologyRange back;
    Read(back, text);
    EXPECT_EQ(Bytes(back), text);
    EXPECT_EQ(back.GetMcid().name, "name");
    EXPECT_EQ(back.GetCistRootId(), Blob({0, 0, 0, 0, 0, 0, 1, 2}));
    const EISISSPBNodeBaseVIDRange* read = back.GetBaseVidRangeAt(0);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetId(), vidId);
    EXPECT_EQ(read->GetParent(), &back);
    EXPECT_EQ(read->GetBaseVid(), 20);
    ASSERT_EQ(read->GetIsidRanges().Size(), 1u);
    const EISISSPBMNodeISIDRange* readIsid = read->GetIsidRanges().GetItem(read->GetIsidRanges().Begin());
    EXPECT_EQ(readIsid->GetIsidStart(), 77u);
    EXPECT_EQ(readIsid->GetParent(), read);
    EXPECT_EQ(back.GetBaseVidRangeAt(1), nullptr);

    // Version 1 has no ID.
    EISISSPBNodeTopologyRange v1;
    Read(v1, "1 " + text.substr(4));
    EXPECT_EQ(v1.GetId(), 0u);
    EXPECT_EQ(v1.GetBaseVidRanges().Size(), 1u);
    for (const std::string& bad : {std::string("0 "), std::string("3 ")}) {
        EXPECT_EQ(SerializeErrorOf([&] { Read(v1, bad); }), "EISISSPBNodeTopologyRange::SerializeIn") << bad;
    }
}

TEST(ISISSPBNodeTopologyRangeEdit, ClampsAndDroppedValues)
{
    const struct {
        const char* what;
        std::function<uint32_t()> run;
        uint32_t expected;
    } cases[] = {
        {"topology 7 with 5 stays 0",
         [] {
             EISISSPBNodeTopologyRange r;
             Edit(r, 7, "5 ");
             return uint32_t{r.GetTopologyId()};
         },
         0},
        {"port count 300",
         [] {
             EISISSPBNodeTopologyRange r;
             Edit(r, 8, "300 ");
             return uint32_t{r.GetPortCount()};
         },
         255},
        {"port ID 70000",
         [] {
             EISISSPBNodeTopologyRange r;
             Edit(r, 9, "70000 ");
             return uint32_t{r.GetPortId()};
         },
         0xFFFF},
        {"SPB metric B 0x1000000",
         [] {
             EISISSPBNodeTopologyRange r;
             Edit(r, 5, "16777216 ");
             return r.GetSpbMetricB();
         },
         0xFFFFFF},
        {"MCID name of 40 characters keeps 32",
         [] {
             EISISSPBNodeTopologyRange r;
             Edit(r, 10, Bytes(std::string(40, 'n')));
             return static_cast<uint32_t>(r.GetMcid().name.size());
         },
         32},
        {"aux MCID digest of 20 characters keeps 16",
         [] {
             EISISSPBNodeTopologyRange r;
             Edit(r, 13, Bytes(std::string(20, 'd')));
             return static_cast<uint32_t>(r.GetMcid().auxDigest.size());
         },
         16},
        {"base VID advertised stays true",
         [] {
             EISISSPBNodeBaseVIDRange r;
             Edit(r, 0, "0 ");
             return uint32_t{r.IsAdvertised()};
         },
         1},
        {"base VID 5000",
         [] {
             EISISSPBNodeBaseVIDRange r;
             Edit(r, 1, "5000 ");
             return uint32_t{r.GetBaseVid()};
         },
         4095},
        {"base VID priority 9 keeps TPID and VLAN",
         [] {
             EISISSPBNodeBaseVIDRange r;
             Edit(r, 6, "9 ");
             return r.GetVlanTag();
         },
         0x8100E001},
        {"base VID TPID from the low 16 bits",
         [] {
             EISISSPBNodeBaseVIDRange r;
             Edit(r, 7, "299008 ");
             return r.GetVlanTag();
         },
         0x90000001},
        {"I-SID 0x1000000",
         [] {
             EISISSPBMNodeISIDRange r;
             Edit(r, 1, "16777216 ");
             return r.GetIsidStart();
         },
         0xFFFFFF},
        {"I-SID mode 1 sets T and R",
         [] {
             EISISSPBMNodeISIDRange r;
             Edit(r, 3, "1 ");
             return uint32_t{r.GetTransmit()} + 2 * uint32_t{r.GetReceive()};
         },
         3},
        {"I-SID mode 2 clears T and R",
         [] {
             EISISSPBMNodeISIDRange r;
             r.SetTransmit(true);
             r.SetReceive(true);
             Edit(r, 3, "2 ");
             return uint32_t{r.GetTransmit()} + 2 * uint32_t{r.GetReceive()};
         },
         0},
        {"VID 1 with 0",
         [] {
             EISISSPBMNodeISIDRange r;
             Edit(r, 7, "0 ");
             return r.GetVid(1);
         },
         1},
        {"VID 3 with 0",
         [] {
             EISISSPBMNodeISIDRange r;
             Edit(r, 9, "0 ");
             return r.GetVid(3);
         },
         0},
        {"VID 6 with 70000",
         [] {
             EISISSPBMNodeISIDRange r;
             Edit(r, 12, "70000 ");
             return r.GetVid(6);
         },
         4095},
        {"TPID 0x9100 kept",
         [] {
             EISISSPBMNodeISIDRange r;
             Edit(r, 20, "37120 ");
             return r.GetVlan().GetFirstTag() >> 16;
         },
         0x9100},
        {"TPID 0x1234 stores 0x8100",
         [] {
             EISISSPBMNodeISIDRange r;
             Edit(r, 21, "4660 ");
             return r.GetVlan().GetSecondTag() >> 16;
         },
         0x8100},
        {"tags unchanged while VLANs are off",
         [] {
             EISISSPBMNodeISIDRange r;
             Edit(r, 17, "0 ");
             Edit(r, 20, "37120 ");
             Edit(r, 18, "5 ");
             return r.GetVlan().GetFirstTag();
         },
         1},
    };
    for (const auto& c : cases) EXPECT_EQ(c.run(), c.expected) << c.what;

    EISISSPBNodeTopologyRange range;
    Edit(range, 14, Bytes(Blob({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})));
    EXPECT_EQ(range.GetCistRootId(), Blob({3, 4, 5, 6, 7, 8, 9, 10}));
    Edit(range, 14, Bytes(Blob({0xAB, 0xCD})));
    EXPECT_EQ(range.GetCistRootId(), Blob({0, 0, 0, 0, 0, 0, 0xAB, 0xCD}));
}

TEST(ISISSPBNodeTopologyRangeEdit, UnknownIdsAreRefused)
{
    using Texts = std::pair<std::string, std::string>;
    for (uint32_t id : {0u, 4u, 15u}) {
        EXPECT_EQ(EditErrorOf<EISISSPBNodeTopologyRange>(id),
                  Texts("EISISSPBNodeTopologyRange::ProcessEdit", "Unknown ID"))
            << id;
    }
    for (uint32_t id : {5u, 8u}) {
        EXPECT_EQ(EditErrorOf<EISISSPBNodeBaseVIDRange>(id), Texts("EISISSPBNodeBaseVIDRange::ProcessEdit", "Unknown ID"))
            << id;
    }
    for (uint32_t id : {16u, 24u}) {
        EXPECT_EQ(EditErrorOf<EISISSPBMNodeISIDRange>(id), Texts("EISISSPBMNodeISIDRange::ProcessEdit", "Unknown ID"))
            << id;
    }
    EISISSPBMNodeISIDRange r;
    const EmProto_eHal::FieldPath none;
    EmProto_EArchive ar = Reader("1 ");
    EXPECT_FALSE(r.ProcessEdit(none.begin(), none.end(), ar));
}

TEST(ISISSPBNodeTopologyRangeIsid, NewRangesAreNumbered)
{
    EISISSPBNodeBaseVIDRange vid;
    const EISISSPBMNodeISIDRange numbered;
    std::vector<uint32_t> isids;
    for (int i = 0; i < 3; ++i) {
        const uint32_t id = vid.AddIsidRange(numbered);
        ASSERT_NE(id, 0u);
        isids.push_back(vid.GetIsidRanges().GetByID(id)->GetIsidStart());
        EXPECT_EQ(vid.GetIsidRanges().GetByID(id)->GetParent(), &vid);
    }
    EXPECT_EQ(isids, (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(vid.GetNextIsid(), 4u);

    EISISSPBMNodeISIDRange fixed;
    fixed.SetIsidStart(500);
    EXPECT_EQ(vid.GetIsidRanges().GetByID(vid.AddIsidRange(fixed))->GetIsidStart(), 500u);
    EXPECT_EQ(vid.GetNextIsid(), 4u);

    // Copies carry the ranges, re-parented to the copy; Reset empties them.
    EISISSPBNodeBaseVIDRange copy(vid);
    EXPECT_EQ(copy.GetIsidRanges().Size(), 4u);
    EXPECT_EQ(copy.GetIsidRanges().GetItem(copy.GetIsidRanges().Begin())->GetParent(), &copy);
    copy.Reset();
    EXPECT_EQ(copy.GetIsidRanges().Size(), 0u);
    EXPECT_EQ(copy.GetNextIsid(), 1u);
    EXPECT_EQ(EISISSPBMNodeISIDRange::GetITagEtherTypeText(), "0x88E7");
}
