// Layer-2 topology ranges and their interested-VLAN ranges: default forms,
// clamps, bit edits, the nickname text and list forms, per-node nicknames,
// archive versions, refused IDs and paths.
#include <gtest/gtest.h>

#include <stdexcept>

#include "isisConfigTestSupport.h"
#include "eISISL2Grid.h"
#include "eISISL2TopologyRanges.h"
#include "eISISRouter.h"

using namespace lstest;
using namespace isisconfigtest;

namespace {

struct Nick {
    uint16_t nickname, priority, treeRoot;
};

std::vector<Nick> Nicks(const EISISL2TopologyRanges& r)
{
    std::vector<Nick> out;
    for (const auto& e : r.GetNicknames()) out.push_back({e.GetNickname(), e.GetPriority(), e.GetTreeRootPriority()});
    return out;
}

std::string Text(const std::vector<Nick>& nicks)
{
    std::string s;
    for (const auto& n : nicks) {
        s += std::to_string(n.nickname) + "," + std::to_string(n.priority) + "," + std::to_string(n.treeRoot) + ";";
    }
    return s;
}

}  // namespace

TEST(ISISL2InterestedVLANArchive, DefaultForms)
{
    const std::string record = "1 1 1 1 1 " + Bytes(Mac("00:AA:00:00:00:01"));
    EXPECT_EQ(Bytes(EISISL2InterestedVLANRangesBase()), record);
    EISISL2InterestedVLANRanges r;
    EXPECT_EQ(Bytes(r), "1 1 0 0 0 1 1 0 0 0 " + record);
    EXPECT_FALSE(r.IsEnabled());
    EISISL2InterestedVLANRangesPerNetworkRange g;
    EXPECT_EQ(Bytes(g), "1 0 0 1 1 0 0 0 1 1 1 1 1 " + Bytes(Mac("00:CC:00:00:00:01")) + "0 ");
    g.Reset();
    EXPECT_EQ(g.GetVlanRange().GetRootBridgeStart(), Mac("00:AA:00:00:00:01"));

    const std::string full = "1 300 9 1 1 0 0 1 0 1 1 4000 20 3 5 " + Bytes(Mac("00:11:00:00:00:02"));
    Read(r, full);
    EXPECT_EQ(Bytes(r), full);
    EXPECT_EQ(r.GetLocalId(), 9u);
    EXPECT_EQ(r.GetNickname(), 300u);
    EXPECT_TRUE(r.IsEnabled());
    EXPECT_EQ(r.GetBooleanParams(), 0x53u);
    // Archived values pass the record's rules.
    Read(r, "1 1 0 0 0 1 1 0 0 0 1 5000 0 9000 500 " + Bytes(Mac("01:00:5E:00:00:01")));
    EXPECT_EQ(r.GetVlanRange().GetStartVlan(), 4095u);
    EXPECT_EQ(r.GetVlanRange().GetVlanCount(), 1u);
    EXPECT_EQ(r.GetVlanRange().GetVlanStep(), 4095u);
    EXPECT_EQ(r.GetVlanRange().GetRootBridgeCount(), 100u);
    EXPECT_EQ(r.GetVlanRange().GetRootBridgeStart(), Mac("00:AA:00:00:00:01"));

    const struct {
        std::string archive, function;
    } bad[] = {
        {"1 1 0 0 0 1 1 0 0 0 2 ", "EISISL2InterestedVLANRangesBase::SerializeIn"},
        {"0 ", "EISISL2InterestedVLANRanges::SerializeIn"},
    };
    for (const auto& b : bad) {
        EXPECT_EQ(SerializeErrorOf([&] {
                      EISISL2InterestedVLANRanges v;
                      Read(v, b.archive);
                  }),
                  b.function)
            << b.archive;
    }
    EISISL2InterestedVLANRangesBase bareRecord;
    EXPECT_EQ(SerializeErrorOf([&] { Read(bareRecord, "2 "); }), "EISISL2InterestedVLANRangesBase::SerializeIn");
    EXPECT_EQ(SerializeErrorOf([&] { Read(g, "2 "); }), "EISISL2GridInterestedVLANRanges::SerializeIn");
}

TEST(ISISL2InterestedVLANEdit, ClampsBitsAndRefusedIds)
{
    const struct {
        uint32_t id, value, stored;
        uint32_t (EISISL2InterestedVLANRangesBase::*get)() const;
    } cases[] = {
        {1, 4096, 4095, &EISISL2InterestedVLANRangesBase::GetStartVlan},
        {1, 0, 0, &EISISL2InterestedVLANRangesBase::GetStartVlan},
        {2, 0, 1, &EISISL2InterestedVLANRangesBase::GetVlanCount},
        {2, 5000, 4096, &EISISL2InterestedVLANRangesBase::GetVlanCount},
        {3, 5000, 4095, &EISISL2InterestedVLANRangesBase::GetVlanStep},
        {3, 0, 1, &EISISL2InterestedVLANRangesBase::GetVlanStep},
        {4, 500, 100, &EISISL2InterestedVLANRangesBase::GetRootBridgeCount},
        {4, 0, 0, &EISISL2InterestedVLANRangesBase::GetRootBridgeCount},
    };
    for (const auto& c : cases) {
        EISISL2InterestedVLANRanges r;
        EISISL2InterestedVLANRangesPerNetworkRange g;
        EXPECT_TRUE(Edit(r, c.id, std::to_string(c.value) + " "));
        EXPECT_TRUE(Edit(g, c.id, std::to_string(c.value) + " "));
        EXPECT_EQ((r.GetVlanRange().*c.get)(), c.stored) << c.id << " " << c.value;
        EXPECT_EQ((g.GetVlanRange().*c.get)(), c.stored) << c.id << " " << c.value;
    }
    EISISL2InterestedVLANRanges r;
    EISISL2InterestedVLANRangesPerNetworkRange g;
    EXPECT_TRUE(Edit(r, 5, Bytes(Mac("01:00:5E:00:00:01"))));
    EXPECT_EQ(r.GetVlanRange().GetRootBridgeStart(), Mac("00:AA:00:00:00:01"));
    EXPECT_TRUE(Edit(r, 5, Bytes(Mac("00:10:00:00:00:07"))));
    EXPECT_EQ(r.GetVlanRange().GetRootBridgeStart(), Mac("00:10:00:00:00:07"));

    // Edit 7 is a spare bit of a router range but enables a grid range.
    EXPECT_TRUE(Edit(r, 7, "1 "));
    EXPECT_EQ(r.GetBooleanParams(), 0x0Eu);
    EXPECT_FALSE(r.IsEnabled());
    EXPECT_TRUE(Edit(g, 7, "1 "));
    EXPECT_TRUE(g.IsEnabled());
    EXPECT_TRUE(Edit(r, 10, "1 "));
    EXPECT_TRUE(r.GetBooleanParamsBit(EISISL2InterestedVLANRanges::kBitM4));
    EXPECT_TRUE(Edit(g, 11, "1 "));
    EXPECT_TRUE(g.GetBooleanParamsBit(EISISL2InterestedVLANRangesPerNetworkRange::kBitM6));
    EXPECT_TRUE(Edit(r, 13, "70000 "));
    EXPECT_EQ(r.GetNickname(), 0xFFFFu);
    EXPECT_TRUE(Edit(g, 13, "5000 "));
    EXPECT_EQ(g.GetNodeVlanStep(), 4095u);

    const std::string invalid = "EISISL2InterestedVLANRangesBase::ProcessEdit(Invalid Id received)";
    EXPECT_EQ(RuntimeErrorOf([&] { Edit(r, 6, "1 "); }), invalid);
    EXPECT_EQ(RuntimeErrorOf([&] { Edit(g, 6, "1 "); }), invalid);
    EXPECT_EQ(RuntimeErrorOf([&] { Edit(g, 14, "1 "); }), invalid);
    const EmProto_eHal::FieldPath none;
    EmProto_EArchive ar = Reader("1 ");
    EXPECT_FALSE(r.ProcessEdit(none.begin(), none.end(), ar));

    r.SetBooleanParamsBit(6, true);
    EXPECT_TRUE(r.GetBooleanParamsBit(6));
    EXPECT_EQ(RuntimeErrorOf([&] { r.SetBooleanParamsBit(7, true); }),
              "EISISL2InterestedVLANRanges::SetBooleanParamsBit(Bit position referenced is out-of-range.)");
    EXPECT_EQ(RuntimeErrorOf([&] { r.GetBooleanParamsBit(7); }),
              "EISISL2InterestedVLANRanges::GetBooleanParamsBit(Bit position referenced is out-of-range.)");
    EXPECT_EQ(
        RuntimeErrorOf([&] { g.SetBooleanParamsBit(6, true); }),
        "EISISL2InterestedVLANRangesPerNetworkRange::SetBooleanParamsBit(Bit position referenced is out-of-range.)");
    EXPECT_EQ(
        RuntimeErrorOf([&] { g.GetBooleanParamsBit(6); }),
        "EISISL2InterestedVLANRangesPerNetworkRange::GetBooleanParamsBit(Bit position referenced is out-of-range.)");
}

TEST(ISISL2InterestedVLANTree, CopiesKeepIdsAndOwnersApart)
{
    EISISL2TopologyRanges topology(7);
    EISISL2InterestedVLANRanges a, b;
    a.SetLocalId(1);
    a.SetParent(&topology);
    EXPECT_EQ(a.GetTopologyId(), 7u);
    b.SetLocalId(2);
    b.SetNickname(40);
    a.Swap(b);
    EXPECT_EQ(a.GetLocalId(), 1u);
    EXPECT_EQ(a.GetNickname(), 40u);
    EXPECT_EQ(a.GetTopologyRange(), &topology);
    b = a;
    EXPECT_EQ(b.GetLocalId(), 1u);
    EXPECT_EQ(b.GetTopologyRange(), nullptr);
    EXPECT_EQ(b.GetTopologyId(), 0u);
    a.SetParent(&kComponent);
    EXPECT_EQ(a.GetTopologyRange(), nullptr);
}

TEST(ISISL2TopologyRangesArchive, DefaultFormAndVersions)
{
    EISISL2TopologyRanges r;
    EXPECT_EQ(Bytes(r), "3 " + Bytes(kComponent) + "0 0 1 1 1 2 " + kEmptyMap + "1 1 1 255 1 " + "1 1 ");
    EXPECT_FALSE(r.IsEnabled());
    EXPECT_TRUE(EISISL2TopologyRanges(0).IsEnabled());

    EISISL2InterestedVLANRanges vlan;
    vlan.SetNickname(77);
    EISISL2TopologyRanges source(4);
    source.AddInterestedVlanRange(vlan);
    source.SetNicknamesFromText("100,200,5;101,200,5");
    source.SetLocalId(6);
    const std::string map = Bytes(source.GetInterestedVlanRanges());
    const std::string tail = "1 4 2 3 9 " + map + "2 1 100 200 5 1 101 200 5 0 30 ";
    const struct {
        std::string archive;
        uint32_t localId;
    } cases[] = {
        {"3 " + Bytes(kComponent) + "6 " + tail, 6},
        {"2 6 " + tail, 6},
        {"1 " + tail, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive.substr(0, 3));
        EISISL2TopologyRanges t;
        EXPECT_TRUE(ReadWhole(t, c.archive));
        EXPECT_EQ(t.GetLocalId(), c.localId);
        EXPECT_TRUE(t.IsEnabled());
        EXPECT_EQ(t.GetTopologyId(), 4u);
        EXPECT_EQ(t.GetTopologyCount(), 2u);
        EXPECT_EQ(t.GetTopologyStep(), 3u);
        EXPECT_EQ(t.GetTreeCount(), 9u);
        EXPECT_EQ(Text(Nicks(t)), "100,200,5;101,200,5;");
        EXPECT_FALSE(t.IsFtagEnabled());
        EXPECT_EQ(t.GetStartFtag(), 30u);
        ASSERT_NE(t.GetInterestedVlanRangeAt(0), nullptr);
        EXPECT_EQ(t.GetInterestedVlanRangeAt(0)->GetNickname(), 77u);
        EXPECT_EQ(t.GetInterestedVlanRangeAt(0)->GetTopologyRange(), &t);
        EXPECT_EQ(t.GetInterestedVlanRangeAt(1), nullptr);
    }
    // A topology ID of 0 is always enabled, whatever the flag says.
    EISISL2TopologyRanges t;
    Read(t, "1 0 0 1 1 2 " + kEmptyMap + "0 1 1 ");
    EXPECT_TRUE(t.IsEnabled());
    EXPECT_TRUE(t.GetNicknames().empty());

    const struct {
        std::string archive, function;
    } bad[] = {
        {"4 ", "EISISL2TopologyRanges::SerializeIn"},
        {"0 ", "EISISL2TopologyRanges::SerializeIn"},
        {"1 0 1 1 1 2 " + kEmptyMap + "1 2 1 1 ", "EISISNicknameList::SerializeIn"},
        {"1 0 1 1 1 2 " + kEmptyMap + "90000 1 1 ", "template<ItemType> SerializeIn(..,vector)"},
    };
    for (const auto& b : bad) {
        EXPECT_EQ(SerializeErrorOf([&] { Read(t, b.archive); }), b.function) << b.archive;
    }
}

TEST(ISISL2TopologyRangesEdit, EnablingAndClamps)
{
    EISISL2TopologyRanges r;
    EXPECT_TRUE(Edit(r, 1, "0 "));
    EXPECT_TRUE(r.IsEnabled());
    EXPECT_FALSE(r.WasEnabled());
    r.SetEnabled(false);
    EXPECT_TRUE(r.IsEnabled());

    EISISL2TopologyRanges five(5);
    five.SetEnabled(true);
    five.SetEnabled(false);
    EXPECT_FALSE(five.IsEnabled());
    EXPECT_TRUE(five.WasEnabled());

    const struct {
        uint32_t id, value, stored;
        uint32_t (EISISL2TopologyRanges::*get)() const;
    } cases[] = {
        {1, 5000, 4095, &EISISL2TopologyRanges::GetTopologyId},
        {2, 0, 1, &EISISL2TopologyRanges::GetTopologyCount},
        {2, 5000, 4096, &EISISL2TopologyRanges::GetTopologyCount},
        {3, 4096, 4095, &EISISL2TopologyRanges::GetTopologyStep},
        {5, 0, 1, &EISISL2TopologyRanges::GetTreeCount},
        {7, 70000, 0xFFFF, &EISISL2TopologyRanges::GetStartFtag},
    };
    for (const auto& c : cases) {
        EISISL2TopologyRanges t;
        EXPECT_TRUE(Edit(t, c.id, std::to_string(c.value) + " "));
        EXPECT_EQ((t.*c.get)(), c.stored) << c.id << " " << c.value;
    }
    EXPECT_TRUE(Edit(r, 8, "0 "));
    EXPECT_FALSE(r.IsFtagEnabled());

    for (uint32_t id : {4u, 10u}) {
        testing::internal::CaptureStdout();
        std::string function, error;
        try {
            Edit(r, id, "1 ");
        } catch (const EmProto_ESerializeError& e) {
            function = e.Function();
            error = e.Error();
        }
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(function, "EISISL2TopologyRanges::ProcessEdit") << id;
        EXPECT_EQ(error, "Unknown ID");
        EXPECT_NE(printed.find("EISISL2TopologyRanges::ProcessEdit - Unknown ID\n"), std::string::npos) << printed;
        EISISL2TopologyRangesPerNetworkRange g;
        EXPECT_EQ(SerializeErrorOf([&] { Edit(g, id, "1 "); }), "EISISL2TopologyRangesPerNewtworkRange::ProcessEdit");
    }
}

TEST(ISISL2TopologyRangesEdit, NicknamesFromText)
{
    const struct {
        std::string text, expected;
    } cases[] = {
        {"100,200,5;101,300,0", "100,200,5;101,255,1;"},
        {"7,0,0", "7,255,1;"},
        {"7,50,9", "7,128,9;"},
        {"0,9,0", "1,128,1;"},
        {"70000,255,0", "65535,255,1;"},
        {"1,255,99999", "1,255,65535;"},
        {"100,200,5;", "100,200,5;"},
        {"a1b2,1x3c,,4", "12,128,1;"},     // only digits and commas count
        {"1,200,5,99;2", "1,200,5;2,255,1;"},  // parts past the third are dropped
        {"", ""},
        // Cancelled: the list keeps what it had.
        {"100,200,5;;", "5,200,6;"},
        {"0,0,0", "5,200,6;"},
        {";1,200,5", "5,200,6;"},
        {"9,200,5;abc", "5,200,6;"},
    };
    for (const auto& c : cases) {
        EISISL2TopologyRanges r;
        r.SetNicknamesFromText("5,200,6");
        EXPECT_TRUE(Edit(r, 6, Bytes(c.text)));
        EXPECT_EQ(Text(Nicks(r)), c.expected) << c.text;
    }
    // At most 14 digits and commas of an entry count.
    EISISL2TopologyRanges r;
    r.SetNicknamesFromText("12345,12345,123456789");
    EXPECT_EQ(Text(Nicks(r)), "12345,255,12;");
}

TEST(ISISL2TopologyRangesEdit, NicknamesFromList)
{
    EISISL2TopologyRanges r;
    EXPECT_TRUE(Edit(r, 9, "3 1 7 0 0 1 0 300 2 1 65535 200 9 "));
    EXPECT_EQ(Text(Nicks(r)), "7,128,1;1,255,2;65535,200,9;");
    EXPECT_EQ(SerializeErrorOf([&] { Edit(r, 9, "1000 1 7 0 0 "); }), "template<ItemType> SerializeIn(..,vector)");
}

TEST(ISISL2TopologyRangesTree, CopiesSwapsAndPaths)
{
    EISISRouter router;
    router.SetLocalId(2);
    EISISL2TopologyRanges held(3);
    held.SetParent(&router);
    held.SetLocalId(8);
    held.AddInterestedVlanRange(EISISL2InterestedVLANRanges());
    EISISL2TopologyRanges copy(held);
    EXPECT_EQ(copy.GetRouter(), nullptr);
    EXPECT_EQ(copy.GetLocalId(), 8u);
    EXPECT_EQ(copy.GetInterestedVlanRangeAt(0)->GetTopologyRange(), &copy);

    EISISL2TopologyRanges other(9);
    other.AddInterestedVlanRange(EISISL2InterestedVLANRanges());
    other.AddInterestedVlanRange(EISISL2InterestedVLANRanges());
    held.Swap(other);
    EXPECT_EQ(held.GetRouter(), &router);
    EXPECT_EQ(held.GetTopologyId(), 9u);
    EXPECT_EQ(held.GetInterestedVlanRanges().Size(), 2u);
    EXPECT_EQ(held.GetInterestedVlanRangeAt(1)->GetTopologyRange(), &held);
    EXPECT_EQ(other.GetInterestedVlanRangeAt(0)->GetTopologyRange(), &other);
    EXPECT_EQ(other.GetLocalId(), 8u);

    held.Reset();
    EXPECT_EQ(held.GetRouter(), &router);
    EXPECT_EQ(held.GetLocalId(), 0u);
    EXPECT_EQ(held.GetTopologyId(), 1u);
    EXPECT_EQ(held.GetInterestedVlanRanges().Size(), 0u);

    held.SetLocalId(4);
    EmProto_EComponentId path, expected;
    held.GetIDPath(path);
    router.GetComponentId(expected);
    expected.Append(61);
    expected.Append(4);
    EXPECT_EQ(path, expected);

    const struct {
        std::vector<uint32_t> ids;
        uint32_t topology, gridTopology, vlan, gridVlan;
    } cases[] = {
        {{0, 1, 2, 61, 4}, 4, 0, 0, 0},
        {{0, 1, 2, 61, 4, 4, 3}, 0, 0, 3, 0},
        {{0, 1, 2, 43, 1, 24, 5}, 0, 5, 0, 0},
        {{0, 1, 2, 43, 1, 24, 5, 4, 6}, 0, 0, 0, 6},
        {{0, 1, 2, 43, 1, 25, 5, 4, 6}, 0, 0, 0, 0},
        {{0, 1, 2, 61}, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const EmProto_EComponentId p = Path(c.ids);
        EXPECT_EQ(EISISL2TopologyRanges::GetTopologyRangeIdFromPath(p), c.topology) << p.GetLength();
        EXPECT_EQ(EISISL2TopologyRangesPerNetworkRange::GetGridTopologyRangeIdFromPath(p), c.gridTopology);
        EXPECT_EQ(EISISL2InterestedVLANRanges::GetInterestedVLANRangeIdFromPath(p), c.vlan);
        EXPECT_EQ(EISISL2InterestedVLANRangesPerNetworkRange::GetGridInterestedVLANRangeIdFromPath(p), c.gridVlan);
    }
}

TEST(ISISL2GridTopologyRanges, DefaultsVersionsEditsAndNodeNicknames)
{
    EISISL2TopologyRangesPerNetworkRange g;
    EXPECT_EQ(Bytes(g), "4 " + Bytes(kComponent) + "0 " + kEmptyMap + "0 1 1 1 1 1 0 2 ");
    const std::string tail = "1 3 2 100 2 3 128 4 ";
    EISISL2InterestedVLANRangesPerNetworkRange vlan;
    EISISL2TopologyRangesPerNetworkRange source;
    source.AddInterestedVlanRange(vlan);
    const std::string map = Bytes(source.GetInterestedVlanRanges());
    const struct {
        std::string archive;
        uint32_t localId, vlans;
    } cases[] = {
        {"4 " + Bytes(kComponent) + "7 " + map + tail, 7, 1},
        {"3 7 " + map + tail, 7, 1},
        {"2 " + map + tail, 0, 1},
        {"1 " + tail, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive.substr(0, 2));
        EISISL2TopologyRangesPerNetworkRange r;
        EXPECT_TRUE(ReadWhole(r, c.archive));
        EXPECT_EQ(r.GetLocalId(), c.localId);
        EXPECT_EQ(r.GetInterestedVlanRanges().Size(), c.vlans);
        EXPECT_TRUE(r.IsEnabled());
        EXPECT_EQ(r.GetTopologyId(), 3u);
        EXPECT_EQ(r.GetTopologyCount(), 2u);
        EXPECT_EQ(r.GetNicknamePriority(), 128u);
        EXPECT_EQ(r.GetTreeCount(), 4u);
        const auto node0 = r.GetNodeNicknames(0);
        const auto node1 = r.GetNodeNicknames(1);
        EXPECT_EQ(node0, (std::vector<uint16_t>{100, 103}));
        EXPECT_EQ(node1, (std::vector<uint16_t>{106, 109}));
        if (c.vlans != 0) {
            EXPECT_EQ(r.FindInterestedVlanRange(1)->GetTopologyRange(), &r);
            EXPECT_EQ(r.FindInterestedVlanRange(1)->GetTopologyId(), 3u);
        }
    }
    EXPECT_EQ(SerializeErrorOf([&] { Read(g, "5 "); }), "EISISL2GridL2TopologyRanges::SerializeIn");

    const struct {
        uint32_t id, value, stored;
        uint32_t (EISISL2TopologyRangesPerNetworkRange::*get)() const;
    } edits[] = {
        {2, 5000, 4095, &EISISL2TopologyRangesPerNetworkRange::GetTopologyId},
        {3, 0, 1, &EISISL2TopologyRangesPerNetworkRange::GetTopologyCount},
        {3, 4096, 4095, &EISISL2TopologyRangesPerNetworkRange::GetTopologyCount},
        {5, 0, 1, &EISISL2TopologyRangesPerNetworkRange::GetStartNickname},
        {6, 11, 10, &EISISL2TopologyRangesPerNetworkRange::GetNicknamesPerNode},
        {6, 0, 1, &EISISL2TopologyRangesPerNetworkRange::GetNicknamesPerNode},
        {7, 4096, 4095, &EISISL2TopologyRangesPerNetworkRange::GetNicknameStep},
        {8, 70000, 0xFFFF, &EISISL2TopologyRangesPerNetworkRange::GetNicknamePriority},
        {8, 0, 0, &EISISL2TopologyRangesPerNetworkRange::GetNicknamePriority},
        {9, 70000, 0xFFFF, &EISISL2TopologyRangesPerNetworkRange::GetTreeCount},
    };
    for (const auto& e : edits) {
        EISISL2TopologyRangesPerNetworkRange r;
        EXPECT_TRUE(Edit(r, e.id, std::to_string(e.value) + " "));
        EXPECT_EQ((r.*e.get)(), e.stored) << e.id << " " << e.value;
    }
    EISISL2TopologyRangesPerNetworkRange r;
    EXPECT_TRUE(Edit(r, 1, "1 "));
    EXPECT_TRUE(r.IsEnabled());
    EXPECT_TRUE(Edit(r, 1, "0 "));
    EXPECT_FALSE(r.IsEnabled());
    EXPECT_TRUE(Edit(r, 2, "0 "));
    EXPECT_TRUE(r.IsEnabled());
    EXPECT_TRUE(Edit(r, 1, "0 "));
    EXPECT_TRUE(r.IsEnabled());

    // Nicknames past 16 bits wrap around and skip 0.
    r.SetStartNickname(0xFFFE);
    r.SetNicknamesPerNode(3);
    r.SetNicknameStep(1);
    EXPECT_EQ(r.GetNodeNicknames(0), (std::vector<uint16_t>{0xFFFE, 0xFFFF, 1}));
    EXPECT_EQ(r.GetNodeNicknames(1), (std::vector<uint16_t>{2, 3, 4}));
}
