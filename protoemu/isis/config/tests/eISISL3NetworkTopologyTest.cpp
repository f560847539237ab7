// The layer-3 topology kind: node data at every archive version, link data
// versions 8 to 11, metric rules and edits, End.X flags, address
// normalisation and the per-node shift of node route ranges.
#include <gtest/gtest.h>

#include <string>

#include "eISISL3NetworkTopology.h"
#include "isisConfigTestSupport.h"

using namespace lstest;
using namespace isisconfigtest;

namespace {

using L3NodeData = EISISL3NetworkTopologyNodeData;
using L3LinkData = EISISL3NetworkTopologyLinkNodeData;

// The data's own part after the base part the holder hands over (kind
// word consumed): base version, enabled, system ID.
std::string L3NodeBase()
{
    // The kind word is left out because SerializeIn starts after it; the written form checked
    // further down puts "3 " in front of this same text.
    return "1 1 " + Bytes(EIsisRouterId(0, 5));
}

// Calls the data's own SerializeIn without a holder and expects the archive to be used up. A
// version that reads one word too few fails here even if the fields checked later happen to be
// right.
template <class T>
void ReadL3Data(T& data, const std::string& archive)
{
    EmProto_EArchive ar = Reader(archive);
    data.SerializeIn(ar);
    EXPECT_TRUE(ar.AtEnd());
}

}  // namespace

// Each version put its new fields in front of the older ones, so the archive for version v is the
// tail of the newest layout behind its own version word. The test builds all seven that way and
// checks that fields newer than v keep their defaults.
TEST(ISISL3NetworkTopologyNodeData, EveryVersionEntersTheLayoutAtItsOwnPoint)
{
    // Index i holds what version 8 - i added: item[1] belongs to version 7, item[5] to version 3.
    std::string item[6];
    item[1] = "0 0 " + Bytes(EmProto_EIPAddress());  // 7: bool, 8-bit, then 6: the address
    item[2] = "0 0 0 ";                                // 6: bool, 8-bit, 16-bit
    item[3] = "0 ";                                    // 5: one bool
    item[4] = "2 3 ";
    item[5] = "1 1 100 1 1 200 ";
    // The word after each prefix is the route count, 4 here. Both blocks came with version 2, so a
    // version 1 archive leaves the default count 0 and prefix length 32.
    const std::string block4 = "1 " + Bytes(Net("10.0.0.0", 24)) + "4 20 1 1 1 0 0 1 0 ";
    const std::string block6 = "1 " + Bytes(Net("2001:db8::", 64)) + "2 30 1 0 0 0 0 0 1 ";
    // The part all versions share: metric 40 first, TE router ID last. 167772161 is 0x0A000001,
    // that is 10.0.0.1.
    const std::string node = "40 1 0 1 167772161 ";
    auto archive = [&](int version) {
        std::string text = std::to_string(version) + " ";
        if (version >= 7) text += item[1];
        // Item[1] already ends with the address, so only version 6, which has no item[1], writes
        // it here. Adding it for version 7 too would shift each later word.
        if (version >= 6) text += (version >= 7 ? "" : Bytes(EmProto_EIPAddress())) + item[2];
        if (version >= 5) text += item[3];
        if (version >= 4) text += item[4];
        if (version >= 3) text += item[5];
        if (version >= 2) text += block4 + block6;
        return text + node;
    };
    // For v = 3 the text holds item[5] but not item[4]: the IPv6 SID index is read as 200 while
    // the IPv4 algorithm stays 0. For v = 2 the index falls back to its default of 1.
    for (int v = 1; v <= 7; ++v) {
        SCOPED_TRACE(v);
        L3NodeData d;
        ReadL3Data(d, L3NodeBase() + archive(v));
        EXPECT_EQ(d.GetSystemId(), EIsisRouterId(0, 5));
        EXPECT_EQ(d.GetIpv4Routes().algorithm, v >= 4 ? 2u : 0u);
        EXPECT_EQ(d.GetIpv6Routes().sidIndexStart, v >= 3 ? 200u : 1u);
        EXPECT_EQ(d.GetIpv6Routes().origin, v >= 2 ? 1u : 0u);
        EXPECT_EQ(d.GetIpv4Routes().routeCount, v >= 2 ? 4u : 0u);
        EXPECT_EQ(d.GetIpv4Routes().prefix.GetPrefixLength(), v >= 2 ? 24u : 32u);
        EXPECT_EQ(d.GetTeRouterId(), 167772161u);
        EXPECT_TRUE(d.GetIpv6MultiTopology());
        EXPECT_EQ(d.GetMetric(), 40u);
    }
    L3NodeData d;
    ReadL3Data(d, L3NodeBase() + archive(7));
    // Writing uses version 7 and includes the kind word that reading expects to be consumed
    // already.
    EXPECT_EQ(Bytes(d), "3 " + L3NodeBase() + archive(7));
    // The nearest values outside 1 to 7. The base part before them is valid, so the error has to
    // come from this class's own reader.
    for (const char* bad : {"0 ", "8 "}) {
        EXPECT_EQ(SerializeErrorOf([&] {
                      L3NodeData x;
                      Read(x, L3NodeBase() + bad + node);
                  }),
                  "EISISL3NetworkTopologyNodeData::SerializeIn");
    }
}

TEST(ISISL3NetworkTopologyNodeData, MetricRulesAndEdits)
{
    L3NodeData d;
    EXPECT_EQ(d.GetMetric(), 10u);
    // The metric edit needs the multi-topology switch.
    EXPECT_TRUE(Edit(d, L3NodeData::kFieldMetric, "20 "));
    // The edit returns true although it changed nothing: true means the field is known, not that
    // the value was stored.
    EXPECT_EQ(d.GetMetric(), 10u);
    EXPECT_TRUE(Edit(d, L3NodeData::kFieldIpv6MultiTopology, "1 "));
    EXPECT_TRUE(Edit(d, L3NodeData::kFieldMetric, "100 "));
    // The limit of 63 is applied when the metric is asked for. The stored value stays 100, which
    // is why switching to wide metrics shows 100 without another edit.
    EXPECT_EQ(d.GetMetric(), 63u);
    EXPECT_TRUE(Edit(d, L3NodeData::kFieldWideMetrics, "1 "));
    EXPECT_EQ(d.GetMetric(), 100u);
    EXPECT_TRUE(Edit(d, L3NodeData::kFieldWideMetrics, "0 "));
    // Traffic engineering brings wide metrics with it, even with the wide switch just turned off.
    EXPECT_TRUE(Edit(d, L3NodeData::kFieldTrafficEngineering, "1 "));
    EXPECT_TRUE(d.UsesWideMetrics());
    // 33554432 is 0x2000000, above the 24-bit limit of wide metrics, so it comes back as 0xFFFFFF.
    EXPECT_TRUE(Edit(d, L3NodeData::kFieldMetric, "33554432 "));
    EXPECT_EQ(d.GetMetric(), 0xFFFFFFu);
    EXPECT_TRUE(Edit(d, L3NodeData::kFieldTeRouterId, "167772161 "));
    EXPECT_EQ(d.GetTeRouterId(), 167772161u);
    // The base edits come first.
    EXPECT_TRUE(Edit(d, EISISNetworkTopologyNodeData::kFieldEnabled, "1 "));
    EXPECT_TRUE(d.IsEnabled());
    // No field has ID 17, so neither the base nor this class takes the edit.
    EXPECT_FALSE(Edit(d, 17, "1 "));
}

// One source is written once in the newest form, then cut so that the same text can be entered at
// versions 7 to 11. The last part checks the index rules of the address list.
TEST(ISISL3NetworkTopologyLinkData, VersionsEightToElevenAndTheAddressLists)
{
    L3LinkData source;
    source.SetLinkMsdEnabled(true);
    source.SetMsd(1, {true, 8});
    source.SetMultiTopologyEnabled(true);
    source.SetMtEntries({{true, 2}});
    L3LinkData::SRv6AdjSid sid;
    sid.sid = Ip("fc00::5");
    sid.backupFlag = true;
    sid.otherFlags = 0x03;
    sid.extraBytesPresent = true;
    sid.extraBytes = {1, 2, 3};
    source.SetSRv6AdjSids({sid});
    source.SetSrv6Enabled(true);
    source.SetAdjSidPersistentFlag(true);
    source.SetSrlgs({7, 9});
    source.AddNeighborAddress(Net("10.0.0.2", 24));
    source.SetAdjSidValue(16001);
    // Length 0 is raised to 1, which the loop sees again after each read.
    source.AddInterfaceAddress(Net("10.0.0.1", 0));
    // The backup flag is bit 0x80, joined with the other flags 0x03 to give 0x83.
    EXPECT_EQ(sid.GetFlags(), 0x83);

    // Cut the writer's form into its items to enter it at each version.
    const std::string full = Bytes(source).substr(std::string("3 1 11 ").size());
    // Version 9 enters the layout here. Versions 8 and 7 each start one word later, and the word
    // that version 7 lacks is the 1 of the SRv6 switch.
    const std::string fromItem4 = "0 1 0 0 ";
    // Four short words could also occur earlier in the text, so the search includes the word and
    // the blank address that follow them.
    const size_t item4 = full.find(fromItem4 + "1 " + Bytes(EmProto_EIPAddress()));
    ASSERT_NE(item4, std::string::npos);
    const std::string tail = full.substr(item4 + fromItem4.size());
    const struct {
        std::string archive;
        bool sids;
        bool srv6;
    } cases[] = {
        {"11 " + full, true, true},
        {"10 " + full, true, true},
        {"9 " + fromItem4 + tail, false, true},
        {"8 1 0 0 " + tail, false, true},
        {"7 0 0 " + tail, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive.substr(0, 3));
        L3LinkData d;
        ReadL3Data(d, "1 " + c.archive);
        EXPECT_EQ(d.GetSRv6AdjSids().size(), c.sids ? 1u : 0u);
        EXPECT_EQ(d.GetMtEntries().size(), c.sids ? 1u : 0u);
        EXPECT_EQ(d.GetSrv6Enabled(), c.srv6);
        EXPECT_TRUE(d.GetAdjSidPersistentFlag());
        EXPECT_EQ(d.GetSrlgs(), (std::vector<uint32_t>{7, 9}));
        EXPECT_EQ(d.GetAdjSidValue(), 16001u);
        ASSERT_EQ(d.GetInterfaceAddresses().size(), 1u);
        EXPECT_EQ(d.GetInterfaceAddresses()[0].GetPrefixLength(), 1u);
        if (c.sids) {
            EXPECT_EQ(d.GetSRv6AdjSids()[0].extraBytes, (std::vector<uint8_t>{1, 2, 3}));
            EXPECT_EQ(d.GetMsd(1).value, 8u);
        }
    }
    // The leading 1 is a valid base version, so the refusal comes from the link data's own version
    // check.
    for (const char* bad : {"0 ", "12 "}) {
        EXPECT_EQ(SerializeErrorOf([&] {
                      L3LinkData x;
                      Read(x, std::string("1 ") + bad);
                  }),
                  "EISISL3NetworkTopologyLinkNodeData::SerializeIn");
    }

    L3LinkData d;
    d.AddInterfaceAddress(Net("2001:db8::1", 128));
    d.AddInterfaceAddress(Net("10.0.0.1", 0));
    EXPECT_EQ(d.GetInterfaceAddresses()[0].GetPrefixLength(), 128u);
    EXPECT_EQ(d.GetInterfaceAddresses()[1].GetPrefixLength(), 1u);
    // With two addresses the valid indexes are 0 and 1; others are refused and change nothing.
    // Erasing index 0 moves the edited address from 1 to 0.
    EXPECT_FALSE(d.SetInterfaceAddressAt(-1, Net("10.0.0.9", 24)));
    EXPECT_FALSE(d.SetInterfaceAddressAt(2, Net("10.0.0.9", 24)));
    EXPECT_TRUE(d.SetInterfaceAddressAt(1, Net("10.0.0.9", 24)));
    EXPECT_FALSE(d.EraseInterfaceAddressAt(2));
    EXPECT_TRUE(d.EraseInterfaceAddressAt(0));
    ASSERT_EQ(d.GetInterfaceAddresses().size(), 1u);
    EXPECT_EQ(d.GetInterfaceAddresses()[0], Net("10.0.0.9", 24));
}

TEST(ISISL3NetworkTopologyData, NodeRoutesShiftPerNodeAndTravelWithTheTopology)
{
    EIsisNetworkTopologyNodeRoutes routes;
    routes.SetAddress(Ip("10.0.0.0"));
    routes.SetMasks(24);
    routes.SetCount(5);
    routes.SetStep(2);
    EISISRouteRange out;
    ASSERT_TRUE(routes.RouteRangeForNode(2, out));
    EXPECT_EQ(out.GetAddress(), Ip("10.2.0.0"));
    EXPECT_EQ(out.GetMaskStart(), 24);
    EXPECT_EQ(out.GetCount(), 5u);
    EXPECT_EQ(out.GetStep(), 2u);

    EISISNetworkTopology topology(std::make_shared<EISISL3NetworkTopologyData>());
    auto& data = dynamic_cast<EISISL3NetworkTopologyData&>(topology.GetData());
    routes.SetNodeStep(16);
    EXPECT_EQ(data.AddNodeRoutes(routes), 1u);
    // The routes point back at the data that holds them, so reading and copying must set this
    // pointer anew or it would still name the old owner.
    EXPECT_EQ(data.GetNodeRoutes().GetByID(1)->GetTopology(), &data);
    EISISNetworkTopology read;
    Read(read, Bytes(topology));
    EXPECT_EQ(Bytes(read), Bytes(topology));
    // A default topology holds plain data. The cast is to a reference, so it throws if reading the
    // kind word did not replace that data with the layer-3 kind.
    const auto& readData = dynamic_cast<const EISISL3NetworkTopologyData&>(read.GetData());
    ASSERT_EQ(readData.GetNodeRoutes().Size(), 1u);
    EXPECT_EQ(readData.GetNodeRoutes().GetByID(1)->GetNodeStep(), 16u);
    EXPECT_EQ(readData.GetNodeRoutes().GetByID(1)->GetTopology(), &readData);

    // Copies carry the routes under themselves.
    EISISNetworkTopology copy(read);
    const auto& copyData = dynamic_cast<const EISISL3NetworkTopologyData&>(copy.GetData());
    EXPECT_EQ(copyData.GetNodeRoutes().GetByID(1)->GetTopology(), &copyData);
    EXPECT_EQ(SerializeErrorOf([&] {
                  EIsisNetworkTopologyNodeRoutes r;
                  Read(r, "2 ");
              }),
              "EIsisNetworkTopologyNodeRoutes::SerializeIn");
}
