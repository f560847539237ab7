// Layer-2 simulated topologies: the topology data with its five range lists,
// the per-node steps of the ranges and the range each node advertises, the
// topology and interested-VLAN ranges' clamps and archive versions, and the
// TRILL node data.
#include <gtest/gtest.h>

#include <functional>

#include "isisConfigTestSupport.h"
#include "eISISL2NetworkTopology.h"

using namespace lstest;
using namespace isisconfigtest;

TEST(ISISL2NetworkTopologyRange, TopologyRangeEdits)
{
    const struct {
        const char* what;
        std::vector<std::pair<uint32_t, std::string>> edits;
        uint16_t vlanId;
        bool enabled;
    } cases[] = {
        {"VLAN 0 switches the range on", {{2, "0 "}}, 0, true},
        {"while VLAN 0, edit 1 with 0 leaves it on", {{2, "0 "}, {1, "0 "}}, 0, true},
        {"after VLAN 5, edit 1 with 0 switches it off", {{2, "0 "}, {2, "5 "}, {1, "0 "}}, 5, false},
        {"70000 keeps 4464 of its low bits, above 4095", {{2, "70000 "}}, 4095, false},
        {"65536 has low bits 0", {{2, "65536 "}}, 0, true},
    };
    for (const auto& c : cases) {
        EISISL2NodeTopologyRange r;
        for (const auto& [id, value] : c.edits) EXPECT_TRUE(Edit(r, id, value)) << c.what;
        EXPECT_EQ(r.GetVlanId(), c.vlanId) << c.what;
        EXPECT_EQ(r.IsEnabled(), c.enabled) << c.what;
    }

    const struct {
        uint32_t id;
        const char* value;
        std::function<uint16_t(const EISISL2NodeTopologyRange&)> get;
        uint16_t expected;
    } clamps[] = {
        {3, "0 ", &EISISL2NodeTopologyRange::GetVlanCount, 1},
        {3, "5000 ", &EISISL2NodeTopologyRange::GetVlanCount, 4095},
        {5, "0 ", &EISISL2NodeTopologyRange::GetValue5, 1},
        {6, "0 ", &EISISL2NodeTopologyRange::GetValue6, 1},
        {6, "11 ", &EISISL2NodeTopologyRange::GetValue6, 10},
        {7, "4096 ", &EISISL2NodeTopologyRange::GetValue7, 4095},
        {8, "65535 ", &EISISL2NodeTopologyRange::GetValue8, 65535},
        {9, "0 ", &EISISL2NodeTopologyRange::GetValue9, 1},
    };
    for (const auto& c : clamps) {
        EISISL2NodeTopologyRange r;
        EXPECT_TRUE(Edit(r, c.id, c.value));
        EXPECT_EQ(c.get(r), c.expected) << c.id << " " << c.value;
    }
    using Texts = std::pair<std::string, std::string>;
    for (uint32_t id : {0u, 4u, 10u}) {
        EXPECT_EQ(EditErrorOf<EISISL2NodeTopologyRange>(id),
                  Texts("EISISL2TopologyRangesPerNewtworkRange::ProcessEdit", "Unknown ID"))
            << id;
    }
}

TEST(ISISL2NetworkTopologyRange, TopologyRangeVersions)
{
    EISISL2NodeTopologyRange range;
    EISISL2NodeInterestedVLANRange vlans;
    vlans.SetNickname(7);
    range.AddInterestedVlanRange(vlans);
    const std::string map = Bytes(range.GetInterestedVlanRanges());
    EXPECT_EQ(Bytes(range), "3 0 " + map + "0 1 1 1 1 1 0 2 ");

    const std::string values = "1 300 2 3 4 5 6 7 ";
    const struct {
        std::string archive;
        int version;
    } cases[] = {{"3 5 " + map + values, 3}, {"2 " + map + values, 2}, {"1 " + values, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        // Read through a list, the range takes the list's ID in every version.
        EISISL2NetworkTopologyData data;
        EmProto_EArchive ar = Reader(std::string("17829889 1 9 ") + c.archive + "17829889 0 1 4294967295 0 ");
        data.GetTopologyRanges().SerializeIn(ar);
        EXPECT_TRUE(ar.AtEnd());
        const EISISL2NodeTopologyRange* read = data.GetTopologyRanges().GetByID(9);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetId(), 9u);
        EXPECT_EQ(read->GetParent(), &data);
        EXPECT_EQ(read->GetInterestedVlanRanges().Size(), c.version >= 2 ? 1u : 0u);
        if (c.version >= 2) {
            const auto& list = read->GetInterestedVlanRanges();
            EXPECT_EQ(list.GetItem(list.Begin())->GetParent(), read);
            EXPECT_EQ(list.GetItem(list.Begin())->GetParentVlanId(), 300);
        }
        EXPECT_TRUE(read->IsEnabled());
        EXPECT_EQ(read->GetVlanId(), 300);
        EXPECT_EQ(read->GetValue9(), 7);

        EISISL2NodeTopologyRange alone;
        Read(alone, c.archive);
        EXPECT_EQ(alone.GetId(), c.version == 3 ? 5u : 0u);
    }
    EISISL2NodeTopologyRange r;
    for (const std::string& bad : {std::string("0 "), std::string("4 ")}) {
        EXPECT_EQ(SerializeErrorOf([&] { Read(r, bad); }), "EISISL2NetworkTopologyDataL2TopologyRanges::SerializeIn");
    }
}

TEST(ISISL2NetworkTopologyRange, InterestedVlanRange)
{
    EISISL2NodeInterestedVLANRange r;
    EXPECT_EQ(r.GetBooleanParams(), 0x6u);
    EXPECT_EQ(r.GetNickname(), 1u);
    EXPECT_EQ(r.GetVlanIncrementPerNode(), 0u);
    EXPECT_EQ(r.GetVlanRange().GetRootBridgeStart(), Mac("00:CC:00:00:00:01"));
    EXPECT_EQ(r.GetParentVlanId(), 0);

    EXPECT_TRUE(Edit(r, 14, "0 "));
    EXPECT_EQ(r.GetNickname(), 1u);
    EXPECT_TRUE(Edit(r, 14, "70000 "));
    EXPECT_EQ(r.GetNickname(), 65535u);
    EXPECT_TRUE(Edit(r, 13, "5000 "));
    EXPECT_EQ(r.GetVlanIncrementPerNode(), 4095u);
    EXPECT_TRUE(Edit(r, 7, "1 "));
    EXPECT_TRUE(Edit(r, 9, "0 "));
    EXPECT_EQ(r.GetBooleanParams(), 0x3u);
    EXPECT_TRUE(Edit(r, 1, "12 "));
    EXPECT_EQ(r.GetVlanRange().GetStartVlan(), 12u);
    EXPECT_EQ(RuntimeErrorOf([&] { Edit(r, 6, "1 "); }),
              "EISISL2InterestedVLANRangesBase::ProcessEdit(Invalid Id received)");
    EXPECT_EQ(RuntimeErrorOf([&] { r.SetBooleanParamsBit(6, true); }),
              "EISISL2NodeInterestedVLANRange::SetBooleanParamsBit(Bit position referenced is out-of-range.)");
    EXPECT_EQ(RuntimeErrorOf([&] { r.GetBooleanParamsBit(6); }),
              "EISISL2NodeInterestedVLANRange::GetBooleanParamsBit(Bit position referenced is out-of-range.)");

    // Copies take the nickname; archives of version 1 have none.
    r.SetNickname(300);
    EXPECT_EQ(EISISL2NodeInterestedVLANRange(r).GetNickname(), 300u);
    const std::string text = Bytes(r);
    EXPECT_EQ(text.substr(0, 6), "2 300 ");
    EISISL2NodeInterestedVLANRange back;
    Read(back, text);
    EXPECT_EQ(Bytes(back), text);
    const std::string v1 = "1 " + text.substr(6, text.size() - 6 - 5) + "5000 ";
    Read(back, v1);
    EXPECT_EQ(back.GetNickname(), 1u);
    EXPECT_EQ(back.GetVlanIncrementPerNode(), 4095u);
    EXPECT_EQ(back.GetBooleanParams(), 0x3u);
    EXPECT_EQ(SerializeErrorOf([&] { Read(back, "3 "); }), "EISISL2NetworkTopologyDataInterestedVLANRanges::SerializeIn");
}

TEST(ISISL2NetworkTopologyRange, NodeRangesAdvanceByTheirSteps)
{
    EISISL2NodeUnicastMacRange unicast;
    unicast.GetRange().SetStart(Mac("00:00:00:00:10:00"));
    EISISUnicastMacRange out;
    unicast.RangeForNode(3, out);
    EXPECT_EQ(out.GetStart(), Mac("00:00:00:00:13:00"));
    unicast.RangeForNode(0, out);
    EXPECT_EQ(out.GetStart(), Mac("00:00:00:00:10:00"));
    // Carry across bytes; a sum that turns multicast is refused.
    unicast.SetMacStepPerNode(Mac("00:00:00:00:80:00"));
    unicast.RangeForNode(3, out);
    EXPECT_EQ(out.GetStart(), Mac("00:00:00:01:90:00"));
    unicast.SetMacStepPerNode(Mac("01:00:00:00:00:00"));
    unicast.RangeForNode(1, out);
    EXPECT_EQ(out.GetStart(), Mac("00:00:00:00:10:00"));

    EISISL2NodeMulticastMacRange multicast;
    multicast.GetRange().SetGroupStart(Mac("01:00:5E:00:00:01"));
    multicast.GetRange().SetSourceCount(0);
    const EmProto_EMACAddress source = multicast.GetRange().GetSourceStart();
    EISISMulticastMacRange mout;
    multicast.RangeForNode(2, mout);
    EXPECT_EQ(mout.GetGroupStart(), Mac("01:00:5E:00:02:01"));
    EXPECT_EQ(mout.GetSourceStart(), source);

    EISISL2NodeMulticastIPGroupRange group;
    group.GetRange().SetGroupStart(Ip("225.0.0.1"));
    EISISGroupRange gout;
    group.RangeForNode(2, gout);
    EXPECT_EQ(gout.GetGroupStart(), Ip("225.0.2.1"));
}

TEST(ISISL2NetworkTopologyRange, Ipv6GroupRangeKeepsItsFamily)
{
    EISISL2NodeMulticastIPGroupRange v6(true);
    EXPECT_EQ(v6.GetGroupAddressStepPerNode(), Ip("::10"));
    EXPECT_EQ(v6.GetSourceAddressStepPerNode(), Ip("::10"));
    EXPECT_EQ(EISISL2NodeMulticastIPGroupRange().GetGroupAddressStepPerNode(), Ip("0.0.1.0"));

    EISISL2NodeMulticastIPGroupRange back;
    Read(back, Bytes(v6));
    EXPECT_TRUE(back.IsIpv6());
    EXPECT_EQ(Bytes(back), Bytes(v6));
    EmProto_EComponentId path;
    back.GetComponentId(path);
    EXPECT_EQ(path.GetId(0), 13u);

    back = EISISL2NodeMulticastIPGroupRange(false);
    EXPECT_TRUE(back.IsIpv6());
    back.Reset();
    EXPECT_FALSE(back.IsIpv6());
    EXPECT_EQ(SerializeErrorOf([&] { Read(back, "3 "); }), "EISISL2NodeMulticastIPGroupRange::SerializeIn");

    // Step edits copy the family and bytes unchecked.
    EXPECT_TRUE(Edit(v6, 12, Bytes(Ip("0.0.0.4"))));
    EXPECT_EQ(v6.GetSourceAddressStepPerNode(), Ip("0.0.0.4"));
}

TEST(ISISL2NetworkTopologyData, EditsArchiveAndCopies)
{
    EISISL2NetworkTopologyData data;
    EXPECT_EQ(data.GetKind(), 1);
    EXPECT_EQ(data.GetTopologyIpAddress(), Ip("0.0.0.0"));
    EmProto_EIPAddress familyless = Ip("10.1.2.3");
    familyless.SetFamily(0);
    EXPECT_TRUE(Edit(data, 7, Bytes(familyless)));
    EXPECT_EQ(data.GetTopologyIpAddress(), Ip("10.1.2.3"));
    EXPECT_TRUE(Edit(data, 8, "1 "));
    EXPECT_TRUE(data.GetAuxFlag());
    EXPECT_TRUE(Edit(data, 5, Bytes(std::string("l2"))));
    EXPECT_FALSE(Edit(data, 9, "1 "));

    EISISL2NodeTopologyRange range;
    range.SetVlanId(20);
    data.AddTopologyRange(range);
    data.AddUnicastMacRange(EISISL2NodeUnicastMacRange());
    data.AddMulticastMacRange(EISISL2NodeMulticastMacRange());
    data.AddIpv4GroupRange(EISISL2NodeMulticastIPGroupRange(false));
    data.AddIpv6GroupRange(EISISL2NodeMulticastIPGroupRange(true));

    // Through the topology: the kind word brings back this class.
    EISISNetworkTopology topology(data.Clone());
    const std::string text = Bytes(topology);
    EISISNetworkTopology back;
    Read(back, text);
    EXPECT_EQ(Bytes(back), text);
    const auto* read = dynamic_cast<const EISISL2NetworkTopologyData*>(&back.GetData());
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->GetAuxFlag());
    EXPECT_EQ(read->GetHostName(), "l2");
    EXPECT_EQ(read->GetIpv6GroupRanges().Size(), 1u);
    const auto& ranges = read->GetTopologyRanges();
    EXPECT_EQ(ranges.GetItem(ranges.Begin())->GetParent(), read);
    EXPECT_EQ(ranges.GetItem(ranges.Begin())->GetVlanId(), 20);

    // A clone is deep; assigning through the base copies the base only.
    std::shared_ptr<EISISNetworkTopologyData> clone = data.Clone();
    auto& copy = dynamic_cast<EISISL2NetworkTopologyData&>(*clone);
    EXPECT_EQ(copy.GetTopologyRanges().GetItem(copy.GetTopologyRanges().Begin())->GetParent(), &copy);
    EISISL2NetworkTopologyData plain;
    plain.Assign(data);
    EXPECT_EQ(plain.GetHostName(), "l2");
    EXPECT_EQ(plain.GetTopologyRanges().Size(), 0u);

    EXPECT_EQ(SerializeErrorOf([&] {
                  EISISL2NetworkTopologyData d;
                  Read(d, "0 0 0 2 ");
              }),
              "EISISL2NetworkTopologyData::SerializeIn");
}

TEST(ISISL2NetworkTopologyData, TrillNodeData)
{
    EISISTRILLNetworkTopologyNodeData node;
    EXPECT_EQ(node.GetKind(), 2);
    EXPECT_TRUE(Edit(node, 2, "70001 "));
    EXPECT_EQ(node.GetNickname(), 4465);
    EXPECT_TRUE(Edit(node, 3, "9 "));
    EXPECT_EQ(node.GetTreeRootPriority(), 9);
    EXPECT_TRUE(Edit(node, 4, "1 "));
    EXPECT_FALSE(Edit(node, 5, "1 "));
    node.AddUnicastMacRange(EISISUnicastMacRange());
    node.AddSecondGroupRange(EISISGroupRange(true));

    EISISNetworkTopologyNode holder;
    holder.SetData(node.Clone());
    const std::string text = Bytes(holder);
    EISISNetworkTopologyNode back;
    Read(back, text);
    EXPECT_EQ(Bytes(back), text);
    auto* read = dynamic_cast<EISISTRILLNetworkTopologyNodeData*>(back.GetData().get());
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->IsEnabled());
    EXPECT_EQ(read->GetNickname(), 4465);
    EXPECT_EQ(read->GetUnicastMacRanges().Size(), 1u);
    EXPECT_EQ(read->GetSecondGroupRanges().Size(), 1u);

    // Version 1 has no lists and reads over the current values.
    const std::string base = Bytes(EISISNetworkTopologyNodeData()).substr(2);
    Read(*read, base + "1 5 6 ");
    EXPECT_EQ(read->GetUnicastMacRanges().Size(), 1u);
    EXPECT_EQ(read->GetNickname(), 5);
    EXPECT_EQ(read->GetTreeRootPriority(), 6);
    EXPECT_EQ(SerializeErrorOf([&] { Read(*read, base + "3 "); }), "EISISNetworkTopologyNodeData::SerializeIn");
}

TEST(ISISL2NetworkTopologyRange, CopiesSwapsAndParents)
{
    EISISL2NetworkTopologyData data;
    EISISL2NodeTopologyRange seed;
    seed.SetVlanId(30);
    seed.AddInterestedVlanRange(EISISL2NodeInterestedVLANRange());
    EISISL2NodeTopologyRange* held = data.GetTopologyRanges().GetByID(data.AddTopologyRange(seed));
    ASSERT_NE(held, nullptr);

    // A copy has no parent; its own list's items belong to it.
    EISISL2NodeTopologyRange copy(*held);
    EXPECT_EQ(copy.GetParent(), nullptr);
    EXPECT_EQ(copy.GetId(), held->GetId());
    const auto& copied = copy.GetInterestedVlanRanges();
    EXPECT_EQ(copied.GetItem(copied.Begin())->GetParent(), &copy);

    // Assignment takes values, ID and list, and keeps the parent.
    EISISL2NodeTopologyRange other;
    other.SetVlanId(40);
    *held = other;
    EXPECT_EQ(held->GetParent(), &data);
    EXPECT_EQ(held->GetVlanId(), 40);
    EXPECT_EQ(held->GetInterestedVlanRanges().Size(), 0u);

    // Swaps re-point each list at its range; Reset leaves the defaults.
    copy.Swap(other);
    EXPECT_EQ(other.GetVlanId(), 30);
    EXPECT_EQ(other.GetInterestedVlanRanges().GetItem(other.GetInterestedVlanRanges().Begin())->GetParent(), &other);
    other.Reset();
    EXPECT_EQ(other.GetVlanId(), 1);
    EXPECT_EQ(other.GetId(), 0u);

    // An interested-VLAN range's swap and reset leave its ID and parent.
    EISISL2NodeInterestedVLANRange* vlans = held->GetInterestedVlanRanges().GetByID(
        held->AddInterestedVlanRange(EISISL2NodeInterestedVLANRange()));
    ASSERT_NE(vlans, nullptr);
    const uint32_t id = vlans->GetId();
    EISISL2NodeInterestedVLANRange loose;
    loose.SetNickname(9);
    vlans->Swap(loose);
    EXPECT_EQ(vlans->GetNickname(), 9u);
    EXPECT_EQ(vlans->GetId(), id);
    EXPECT_EQ(vlans->GetParent(), held);
    EXPECT_EQ(vlans->GetParentVlanId(), 40);
    vlans->Reset();
    EXPECT_EQ(vlans->GetNickname(), 1u);
    EXPECT_EQ(vlans->GetParent(), held);
}
