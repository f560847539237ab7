// Simulated topologies: the node archive at every version, the topology and
// link archives, kind words, field edits with their clamps, system-ID
// renumbering, copies and parents, lookups and the component-path
// recognisers.
#include <gtest/gtest.h>

#include <string>

#include "eISISL3NetworkTopology.h"
#include "eISISNetworkTopology.h"
#include "eISISRouter.h"
#include "isisConfigTestSupport.h"

using namespace lstest;
using namespace isisconfigtest;

namespace {

using TopoNode = EISISNetworkTopologyNode;

// A system ID has 48 bits, given as the upper 32 and the lower 16. One above (0, 0xFFFF) is
// therefore (1, 0).
EIsisRouterId TopoSystemId(uint32_t high, uint16_t low)
{
    return EIsisRouterId(high, low);
}

// A topology of `count` nodes with system IDs 0000.0000.0001 upwards.
EISISNetworkTopology TopoWithNodes(unsigned count)
{
    // AddNode hands out node IDs from 1 in order, so node i starts with system ID i. The tests
    // below rely on that match when they look nodes up.
    EISISNetworkTopology t;
    for (unsigned i = 1; i <= count; ++i) {
        TopoNode n;
        n.GetData()->SetSystemId(TopoSystemId(0, static_cast<uint16_t>(i)));
        t.AddNode(n);
    }
    return t;
}

EISISNetworkTopologyLinkNode TopoLinkTo(const EIsisRouterId& neighbor)
{
    EISISNetworkTopologyLinkNode l;
    l.SetNeighborSystemId(neighbor);
    return l;
}

// Links of the router itself are a type of their own, and AddRouterLink is given these.
EISISNetworkTopologyRtrLink TopoRouterLinkTo(const EIsisRouterId& neighbor)
{
    EISISNetworkTopologyRtrLink l;
    l.SetNeighborSystemId(neighbor);
    return l;
}

// Each archive is refused by the reader the second text names.
template <class T>
void ExpectRefused(const std::vector<std::pair<std::string, std::string>>& rows)
{
    // Each row reads into a new item, so an earlier failed read cannot influence the next. The
    // archive text is added to the message to tell the rows apart.
    for (const auto& [archive, function] : rows) {
        EXPECT_EQ(SerializeErrorOf([&] {
                      T item;
                      Read(item, archive);
                  }),
                  function)
            << archive;
    }
}

}  // namespace

// The node's archive grows at the front: segment v holds what version v
// added, and a reader of version v reads segments v down to 0.
TEST(ISISNetworkTopologyNodeArchive, EveryVersionReadsItsSegmentsAndKeepsTheRestAtDefaults)
{
    const std::string mts = "1 2 ";
    // In "2 7 8" the 2 is the number of bytes that follow, read back below as the list {7, 8}. The
    // last four words are the structure lengths 32, 16, 16 and 0, of which index 1 is checked.
    const std::string endSid = "3 72 " + Bytes(Ip("fc00::1")) + "1 2 7 8 1 32 16 16 0 ";
    // The 20 is the prefix metric, and the 1 before the end SID says that one follows.
    const std::string locator = "10 0 1 4 64 " + Bytes(Ip("fc00::")) + "1 5 20 6 7 1 " + endSid;
    std::string segment[15];
    segment[14] = Bytes(Ip("2001:db8::")) + "64 ";
    segment[13] = Bytes(Blob({1, 2})) + "1 1 1 1 3 0 0 0 0 0 0 0 0 1 1 " + mts + locator;
    segment[12] = "0 0 0 0 0 ";
    segment[11] = "1 0 ";
    segment[10] = "0 4096 0 0 0 0 0 0 0 0 0 0 0 0 0 ";
    segment[9] = "1 128 1 15000 1000 ";
    segment[8] = "0 " + Bytes(EmProto_EIPAddress());
    segment[7] = "1 ";
    segment[6] = "2 0 1 ";
    // The first word switches the node SID off, the second is its value. Because the switch is on
    // by default, older archives read as enabled with value 0.
    segment[5] = "0 77 ";
    segment[4] = "1 ";
    segment[3] = "1 1 0 ";
    segment[2] = Bytes(Blob({1, 1, 1, 1})) + "1 0 ";
    // The closing words are a count of one and that one SRGB entry, 16000 8000.
    segment[1] = "1 " + Bytes(Blob({10, 0, 0, 1})) + "32 1 0 0 1 1 1 16000 8000 ";
    // Kind 0, data version 1 and enabled, then the system ID. A wrong kind is refused by the
    // node's reader, a wrong data version by the data's reader.
    const std::string data = "0 1 1 " + Bytes(TopoSystemId(0, 9));
    // After the data come the empty link list, the node ID 5 and the enabled word.
    segment[0] = data + kEmptyMap + "5 1 ";
    auto archive = [&](int version) {
        std::string text = Bytes(version);
        // Version 15 added no segment in this text, so it writes the same words as version 14 and
        // only the version word differs. For version 2 the order is segment 2, 1, 0.
        for (int s = std::min(version, 14); s >= 0; --s) text += segment[s];
        return text;
    };

    // Each field is expected to change exactly at the version that introduced it. Two neighbouring
    // segments in the wrong order would show as a wrong value or as words left over.
    for (int v = 0; v <= 15; ++v) {
        SCOPED_TRACE(v);
        TopoNode n;
        EXPECT_TRUE(ReadWhole(n, archive(v)));
        EXPECT_EQ(n.GetID(), 5u);
        EXPECT_TRUE(n.IsEnabled());
        EXPECT_EQ(n.GetData()->GetSystemId(), TopoSystemId(0, 9));
        EXPECT_EQ(n.GetData()->GetNode(), &n);
        EXPECT_EQ(n.GetSrv6PrefixLength(), v >= 14 ? 64u : 0u);
        EXPECT_EQ(n.GetLocatorCount(), v >= 13 ? 1u : 0u);
        EXPECT_EQ(n.GetMtCount(), v >= 13 ? 1u : 0u);
        EXPECT_EQ(n.GetNodeMsd(0).value, v >= 13 ? 3 : 0);
        EXPECT_EQ(n.GetSrv6CapOFlag(), v >= 11);
        EXPECT_EQ(n.GetSrv6CapFlags(), v >= 10 ? 4096 : 0);
        EXPECT_EQ(n.GetSrlbCount(), v >= 9 ? 1u : 0u);
        EXPECT_EQ(n.GetSrv6Enabled(), v >= 7);
        EXPECT_EQ(n.GetSrAlgorithms().size(), v >= 6 ? 2u : 0u);
        // The comparison runs the other way from its neighbours because this default is on and the
        // archive turns it off.
        EXPECT_EQ(n.GetNodeSidEnabled(), v < 5);
        EXPECT_EQ(n.GetNodeSidValue(), v >= 5 ? 77u : 0u);
        EXPECT_EQ(n.GetPrefixDownFlag(), v >= 4);
        EXPECT_EQ(n.GetSidFlagV(), v >= 3);
        EXPECT_EQ(n.GetCapabilityDownFlag(), v >= 2);
        EXPECT_EQ(n.GetSrEnabled(), v >= 1);
        EXPECT_EQ(n.GetSrgbCount(), v >= 1 ? 1u : 0u);
    }

    TopoNode full;
    Read(full, archive(15));
    // With all segments filled, the written text must equal the input word for word. This also
    // covers fields that have no check of their own above.
    EXPECT_EQ(Bytes(full), archive(15));
    ASSERT_EQ(full.GetLocators().size(), 1u);
    const TopoNode::LocatorEntry& l = full.GetLocators()[0];
    EXPECT_EQ(l.prefixMetric, 20u);
    ASSERT_EQ(l.endSids.size(), 1u);
    EXPECT_EQ(l.endSids[0].byteList, (std::vector<uint8_t>{7, 8}));
    EXPECT_EQ(l.endSids[0].structureLengths[1], 16);

    // The version limits are 0 and 15. Replacing the two characters "15" by "16" leaves the rest
    // of the archive valid, so only the version can be the cause of the refusal.
    for (const std::string& bad : {archive(15).replace(0, 2, "16"), std::string("-1 ") + segment[0]}) {
        EXPECT_EQ(SerializeErrorOf([&] {
                      TopoNode n;
                      Read(n, bad);
                  }),
                  "EISISNetworkTopologyNode::SerializeIn");
    }
    // A count that promises more entries than the archive holds.
    EXPECT_EQ(SerializeErrorOf([&] {
                  TopoNode n;
                  // The large number stands where segment[1] has its SRGB count of one. Running
                  // out of input must end in the reader's own error, whatever the count promised.
                  Read(n, "1 1 " + Bytes(Blob({})) + "0 0 0 0 0 0 4000000000 ");
              }),
              "EISISNetworkTopologyNode::SerializeIn");
}

TEST(ISISNetworkTopologyArchive, TopologyLinkAndDataLayouts)
{
    // Plain kinds: the topology data writes no host name or system IDs.
    EXPECT_EQ(Bytes(EISISNetworkTopology()), "2 0 0 " + kEmptyMap + kEmptyMap + "0 0 0 0 ");
    // In order: link version 2, data kind 0, data version 1, link ID 0, enabled 0, neighbour,
    // metric 10 and link attribute 0.
    EXPECT_EQ(Bytes(EISISNetworkTopologyLinkNode()), "2 0 1 0 0 " + Bytes(TopoSystemId(0, 0)) + "10 0 ");

    // Version 1 has no enabled word.
    EISISNetworkTopology t;
    // The topology's own enabled word is missing here, but the data part still ends with its own
    // 1. The two switches are separate, so the topology reads as disabled while its data is
    // enabled.
    Read(t, "1 7 " + kEmptyMap + kEmptyMap + "0 0 7 1 ");
    EXPECT_FALSE(t.IsEnabled());
    EXPECT_EQ(t.GetID(), 7u);
    EXPECT_TRUE(t.GetData().IsEnabled());
    // Reading into the same object replaces its plain data, since the kind word is now 3. The data
    // carries the host name "sim", a start system ID of 0x100 and an increment of 2.
    Read(t, "2 1 7 " + kEmptyMap + kEmptyMap + "3 0 7 1 1 1 " + Bytes(std::string("sim")) + kEmptyMap +
                Bytes(TopoSystemId(0, 0x100)) + Bytes(TopoSystemId(0, 2)));
    EXPECT_TRUE(t.IsEnabled());
    ASSERT_EQ(t.GetData().GetKind(), EISISNetworkTopologyData::kKindL3);
    EXPECT_NE(dynamic_cast<const EISISL3NetworkTopologyData*>(&t.GetData()), nullptr);
    EXPECT_EQ(t.GetData().GetHostName(), "sim");
    EXPECT_EQ(t.GetData().GetSystemIdIncrement(), TopoSystemId(0, 2));

    // Version 1 of a link keeps the plain data; the metric is taken as read.
    EISISNetworkTopologyLinkNode link;
    // The words are version, ID 4, enabled, neighbour, metric 0 and attribute -5. An edit would
    // raise the metric 0 to 1.
    Read(link, "1 4 1 " + Bytes(TopoSystemId(0, 3)) + "0 -5 ");
    EXPECT_EQ(link.GetData()->GetKind(), 0);
    EXPECT_EQ(link.GetMetric(), 0u);
    EXPECT_EQ(link.GetLinkAttribute(), -5);
    EXPECT_EQ(link.GetID(), 4u);
    // The first four characters, "3 1 ", are cut from the data's text and written out again after
    // the link version 2, which makes the kind word visible in the archive.
    Read(link, "2 3 1 " + Bytes(EISISL3NetworkTopologyLinkNodeData()).substr(4) + "4 1 " + Bytes(TopoSystemId(0, 3)) +
                   "20 0 ");
    EXPECT_EQ(link.GetData()->GetKind(), 3);

    // Each row is right up to its last tested word, so the name in the error shows how far reading
    // came: topology version, data kind, base data version, layer-3 data version.
    ExpectRefused<EISISNetworkTopology>({
        {"3 0 0 ", "EISISNetworkTopology::SerializeIn"},
        {"2 0 0 " + kEmptyMap + kEmptyMap + "9 0 0 0 ", "EISISNetworkTopology::SerializeIn"},
        {"2 0 0 " + kEmptyMap + kEmptyMap + "0 1 0 0 ", "EISISNetworkTopologyData::SerializeIn"},
        {"2 0 0 " + kEmptyMap + kEmptyMap + "3 0 0 0 2 ", "EISISL3NetworkTopologyData::SerializeIn"},
    });
    ExpectRefused<EISISNetworkTopologyLinkNode>({
        {"0 ", "EISISNetworkTopologyLinkNode::SerializeIn"},
        {"2 1 1 ", "EISISNetworkTopologyLinkNode::SerializeIn"},
        {"2 0 2 ", "EISISNetworkTopologyLinkNodeData::SerializeIn"},
    });
    ExpectRefused<TopoNode>({
        {"0 7 ", "EISISNetworkTopologyNode::SerializeIn"},
        {"0 0 2 ", "EISISNetworkTopologyNodeData::SerializeIn"},
    });
}

// A damaged node list, its one node's link list archived with a generator
// whose free intervals are all written backwards (read as no free ID),
// reads, writes and reads again to the same IDs, generators and tokens.
TEST(ISISNetworkTopologyArchive, ADamagedNodeListReadsBackAsItWasWritten)
{
    // The node's own generator lists the free interval 9 to 4, whose end lies before its start.
    // The outer one lists 1 to 7 and 9 to 4294967295, which leaves out 8, the ID in use.
    const std::string node = "0 0 1 0 " + Bytes(TopoSystemId(0, 1)) + "17829889 0 17829889 0 9 4 0 8 1 ";
    const std::string archive = "17829889 1 8 " + node + "17829889 8 1 7 9 4294967295 0 ";
    EISISNetworkTopology::NodeList nodes(nullptr);
    Read(nodes, archive);
    // The comparison is between the first and the second writing, not with the damaged input:
    // reading may drop what makes no sense, but after that the text must not change any more.
    const std::string written = Bytes(nodes);
    EISISNetworkTopology::NodeList again(nullptr);
    Read(again, written);
    EXPECT_EQ(Bytes(again), written);
    ASSERT_EQ(again.Size(), 1u);
    TopoNode* first = again.GetItem(again.Begin());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetID(), 8u);
    // The backward interval is gone after reading, which leaves the generator with no free ID.
    EXPECT_TRUE(first->GetLinks().GetIDGenerator().GetIntervals().empty());
    EXPECT_EQ(again.GetIDGenerator().GetIntervals(), nodes.GetIDGenerator().GetIntervals());
}

TEST(ISISNetworkTopologyEdit, FieldsAndClamps)
{
    EISISNetworkTopologyRtrLink link;
    // The metric is held within 1 and 0xFFFFFF. 16777216 is one above the limit, and -1 ends up at
    // the upper limit, not at the lower one.
    const struct {
        std::string value;
        uint32_t metric;
    } metrics[] = {{"0 ", 1}, {"16777216 ", 0xFFFFFF}, {"-1 ", 0xFFFFFF}, {"500 ", 500}};
    for (const auto& m : metrics) {
        EXPECT_TRUE(Edit(link, EISISNetworkTopologyLinkNode::kFieldMetric, m.value));
        EXPECT_EQ(link.GetMetric(), m.metric) << m.value;
    }
    EXPECT_TRUE(Edit(link, EISISNetworkTopologyLinkNode::kFieldEnabled, "1 "));
    EXPECT_TRUE(Edit(link, EISISNetworkTopologyLinkNode::kFieldNeighborSystemId, Bytes(TopoSystemId(1, 2))));
    EXPECT_TRUE(Edit(link, EISISNetworkTopologyLinkNode::kFieldLinkAttribute, "-3 "));
    EXPECT_TRUE(link.IsEnabled());
    EXPECT_EQ(link.GetNeighborSystemId(), TopoSystemId(1, 2));
    EXPECT_EQ(link.GetLinkAttribute(), -3);
    EXPECT_FALSE(Edit(link, 4, "1 "));

    EISISNetworkTopology t;
    // The edit is given to the topology, which passes it to its data. A name of 300 characters is
    // cut to 255, not refused.
    EXPECT_TRUE(Edit(t, EISISNetworkTopologyData::kFieldHostName, Bytes(std::string(300, 'h'))));
    EXPECT_EQ(t.GetData().GetHostName(), std::string(255, 'h'));
    // An increment of 0 would give all nodes the same system ID when they are renumbered, so it is
    // raised to 1.
    EXPECT_TRUE(Edit(t, EISISNetworkTopologyData::kFieldSystemIdIncrement, Bytes(TopoSystemId(0, 0))));
    EXPECT_EQ(t.GetData().GetSystemIdIncrement(), TopoSystemId(0, 1));
    EXPECT_TRUE(Edit(t, EISISNetworkTopologyData::kFieldEnabled, "1 "));
    EXPECT_TRUE(Edit(t, EISISNetworkTopologyData::kFieldHostNameEnabled, "1 "));
    EXPECT_TRUE(t.GetData().IsEnabled() && t.GetData().GetHostNameEnabled());
    EXPECT_FALSE(Edit(t, 6, "1 "));
    const EmProto_eHal::FieldPath none;
    // An empty path names no field, so both classes must refuse it without looking at a first
    // element.
    EmProto_EArchive ar = Reader("1 ");
    EXPECT_FALSE(t.ProcessEdit(none.begin(), none.end(), ar));
    EXPECT_FALSE(link.ProcessEdit(none.begin(), none.end(), ar));

    TopoNode n;
    EXPECT_TRUE(Edit(*n.GetData(), EISISNetworkTopologyNodeData::kFieldSystemId, Bytes(TopoSystemId(0, 4))));
    EXPECT_TRUE(Edit(*n.GetData(), EISISNetworkTopologyNodeData::kFieldEnabled, "1 "));
    EXPECT_FALSE(Edit(*n.GetData(), 2, "1 "));
    EXPECT_EQ(n.GetData()->GetSystemId(), TopoSystemId(0, 4));
    EXPECT_TRUE(n.GetData()->IsEnabled());
    // The plain link data has no fields to edit, so ID 0 is refused too.
    EXPECT_FALSE(Edit(*link.GetData(), 0, "1 "));
}

// Editing the start ID or the increment gives the nodes new system IDs in order. Links name their
// neighbours by system ID, so those that name one of the nodes must change along with it or they
// would point nowhere.
TEST(ISISNetworkTopologyEdit, StartAndStepRenumberNodesAndTheLinksNamingThem)
{
    EISISNetworkTopology t = TopoWithNodes(3);
    // TopoNode 1 links to node 3; the router links to node 2 and to an ID no
    // node has.
    t.GetNodes().GetByID(1)->AddLink(TopoLinkTo(TopoSystemId(0, 3)));
    t.AddRouterLink(TopoRouterLinkTo(TopoSystemId(0, 2)));
    t.AddRouterLink(TopoRouterLinkTo(TopoSystemId(0, 0x4444)));
    t.GetData().SetSystemIdIncrement(TopoSystemId(0, 1));

    // Node n gets start + (n - 1) * increment: 0x100, 0x101 and 0x102. The link from node 1 to
    // node 3 follows from 3 to 0x102, and the router link to node 2 becomes 0x101.
    EXPECT_TRUE(Edit(t, EISISNetworkTopologyData::kFieldStartSystemId, Bytes(TopoSystemId(0, 0x100))));
    for (uint32_t id = 1; id <= 3; ++id) {
        EXPECT_EQ(t.GetNodes().GetByID(id)->GetData()->GetSystemId(), TopoSystemId(0, static_cast<uint16_t>(0xFF + id)));
    }
    EXPECT_EQ(t.GetNodes().GetByID(1)->GetLinks().GetByID(1)->GetNeighborSystemId(), TopoSystemId(0, 0x102));
    EXPECT_EQ(t.GetRouterLinks().GetByID(1)->GetNeighborSystemId(), TopoSystemId(0, 0x101));
    // No node had this ID, so the link has nothing to follow and stays as it was.
    EXPECT_EQ(t.GetRouterLinks().GetByID(2)->GetNeighborSystemId(), TopoSystemId(0, 0x4444));
    // The null entry put in beforehand must be gone afterwards: GetRouterLinkNodes replaces the
    // contents of the vector. The link to the unknown ID adds no entry.
    std::vector<const TopoNode*> linked{nullptr};
    t.GetRouterLinkNodes(linked);
    EXPECT_EQ(linked, (std::vector<const TopoNode*>{t.GetNodes().GetByID(2)}));

    // The low 16 bits carry into the high 32.
    EXPECT_TRUE(Edit(t, EISISNetworkTopologyData::kFieldStartSystemId, Bytes(TopoSystemId(0, 0xFFFF))));
    EXPECT_EQ(t.GetNodes().GetByID(2)->GetData()->GetSystemId(), TopoSystemId(1, 0));
    EXPECT_EQ(t.GetNodes().GetByID(1)->GetLinks().GetByID(1)->GetNeighborSystemId(), TopoSystemId(1, 1));
    // The start is still 0xFFFF, so node 3 gets 0xFFFF + 2 * 0x10 = 0x1001F, which splits into (1,
    // 0x1F).
    EXPECT_TRUE(Edit(t, EISISNetworkTopologyData::kFieldSystemIdIncrement, Bytes(TopoSystemId(0, 0x10))));
    EXPECT_EQ(t.GetNodes().GetByID(3)->GetData()->GetSystemId(), TopoSystemId(1, 0x1F));
    // Other fields leave the IDs alone.
    t.GetNodes().GetByID(3)->GetData()->SetSystemId(TopoSystemId(9, 9));
    // Renumbering on this edit would overwrite the ID just set by hand.
    EXPECT_TRUE(Edit(t, EISISNetworkTopologyData::kFieldEnabled, "1 "));
    EXPECT_EQ(t.GetNodes().GetByID(3)->GetData()->GetSystemId(), TopoSystemId(9, 9));
}

TEST(ISISNetworkTopology, CopiesSwapsAndParents)
{
    EISISRouter router;
    EISISNetworkTopology source = TopoWithNodes(2);
    source.GetNodes().GetByID(1)->AddLink(TopoLinkTo(TopoSystemId(0, 2)));
    source.GetNodes().GetByID(1)->SetSrv6Enabled(true);
    source.GetNodes().GetByID(1)->SetSidAnnounced(true);
    source.AddRouterLink(TopoRouterLinkTo(TopoSystemId(0, 1)));
    // Setting the parent and the ID on the topology also reaches its data, which answers GetRouter
    // and GetTopologyId itself.
    source.SetParent(&router);
    source.SetID(4);
    source.SetEnabled(true);
    EXPECT_EQ(source.GetData().GetRouter(), &router);
    EXPECT_EQ(source.GetData().GetTopologyId(), 4u);

    EISISNetworkTopology copy(source);
    // A copy keeps the ID and the enabled switch but belongs to no router, and its data must not
    // name the source's router either.
    EXPECT_EQ(copy.GetRouter(), nullptr);
    EXPECT_EQ(copy.GetData().GetRouter(), nullptr);
    EXPECT_EQ(copy.GetID(), 4u);
    EXPECT_TRUE(copy.IsEnabled());
    TopoNode* node = copy.GetNodes().GetByID(1);
    ASSERT_NE(node, nullptr);
    // The back pointers are followed level by level: node to topology, data to node, link to node.
    // One that still named the source would dangle once the source is gone.
    EXPECT_EQ(node->GetTopology(), &copy);
    EXPECT_EQ(node->GetData()->GetNode(), node);
    EXPECT_TRUE(node->GetSrv6Enabled() && node->GetSidAnnounced());
    EXPECT_EQ(node->GetLinks().GetByID(1)->GetNode(), node);
    EXPECT_EQ(copy.GetRouterLinks().GetByID(1)->GetTopology(), &copy);
    // The copy's data is its own.
    EXPECT_TRUE(Edit(copy, EISISNetworkTopologyData::kFieldEnabled, "1 "));
    EXPECT_FALSE(source.GetData().IsEnabled());
    EXPECT_NE(source.GetNodes().GetByID(1)->GetData(), node->GetData());

    // Swapping keeps each topology's router and re-parents the items.
    EISISNetworkTopology other;
    // The contents move, the routers stay. The source keeps its router and receives the empty
    // lists of the other topology.
    other.Swap(source);
    EXPECT_EQ(other.GetRouter(), nullptr);
    EXPECT_EQ(other.GetData().GetRouter(), nullptr);
    EXPECT_EQ(source.GetData().GetRouter(), &router);
    EXPECT_EQ(other.GetNodes().GetByID(2)->GetTopology(), &other);
    EXPECT_EQ(source.GetNodeCount(), 0u);
    source.Swap(other);
    // Reset empties the topology without taking it out of its router.
    source.Reset();
    EXPECT_EQ(source.GetNodeCount(), 0u);
    EXPECT_EQ(source.GetRouter(), &router);

    // A node's swap and reset leave its enabled switch.
    TopoNode a;
    TopoNode b;
    a.SetEnabled(true);
    a.SetNodeSidValue(5);
    // The SID value 5 moves to b while a stays enabled. The data must name its new node on both
    // sides.
    a.Swap(b);
    EXPECT_TRUE(a.IsEnabled());
    EXPECT_EQ(b.GetNodeSidValue(), 5u);
    EXPECT_EQ(a.GetData()->GetNode(), &a);
    EXPECT_EQ(b.GetData()->GetNode(), &b);
    b.SetEnabled(true);
    b.Reset();
    EXPECT_TRUE(b.IsEnabled());
    EXPECT_EQ(b.GetNodeSidValue(), 0u);

    // The blob setters keep exactly four bytes.
    a.SetNodePrefix(Blob({1, 10, 0, 0, 1}));
    a.SetTeRouterId(Blob({7}));
    EXPECT_EQ(a.GetNodePrefix(), Blob({10, 0, 0, 1}));
    EXPECT_EQ(a.GetTeRouterId(), Blob({0, 0, 0, 7}));
}

TEST(ISISNetworkTopology, LookupsAndComponentPaths)
{
    EISISRouter router;
    EmProto_EComponentId routerPath;
    router.GetComponentId(routerPath);
    ASSERT_EQ(router.AddNetworkTopology(TopoWithNodes(3)), 1u);
    // The topology was passed to the router as a temporary, so the test works on the object the
    // router holds, which also has the router as its parent.
    EISISNetworkTopology& t = *router.GetNetworkTopologies().GetByID(1);
    // The switch meant here is the one in the node's data, not the node's own. Node 1 keeps it off
    // and must not be listed.
    t.GetNodes().GetByID(2)->GetData()->SetEnabled(true);
    t.GetNodes().GetByID(3)->GetData()->SetEnabled(true);
    t.GetNodes().GetByID(3)->AddLink(TopoLinkTo(TopoSystemId(0, 1)));
    t.AddRouterLink(TopoRouterLinkTo(TopoSystemId(0, 3)));

    // Unlike GetRouterLinkNodes, this call appends: the null entry put in beforehand stays in
    // front.
    std::list<const TopoNode*> enabled{nullptr};
    t.GetEnabledNodes(enabled);
    EXPECT_EQ(enabled, (std::list<const TopoNode*>{nullptr, t.GetNodes().GetByID(2), t.GetNodes().GetByID(3)}));
    EXPECT_EQ(t.FindNodeBySystemId(TopoSystemId(0, 2)), t.GetNodes().GetByID(2));
    EXPECT_EQ(t.FindNodeBySystemId(TopoSystemId(0, 7)), nullptr);

    auto pathOf = [](const auto& item) {
        EmProto_EComponentId p;
        item.GetComponentId(p);
        return p.AsVector();
    };
    std::vector<uint32_t> expected = routerPath.AsVector();
    // Under the router, 44 is the list of topologies and 1 the ID in it. A topology's data has no
    // path of its own and reports that of its topology, as a node's data does for its node.
    expected.insert(expected.end(), {44, 1});
    EXPECT_EQ(pathOf(t), expected);
    EXPECT_EQ(pathOf(t.GetData()), expected);
    std::vector<uint32_t> nodePath = expected;
    // Below a topology, 1 is the node list and 2 the list of router links. Below a node, 9 is the
    // list of its links.
    nodePath.insert(nodePath.end(), {1, 3});
    const TopoNode& node = *t.GetNodes().GetByID(3);
    EXPECT_EQ(pathOf(node), nodePath);
    EXPECT_EQ(pathOf(*node.GetData()), nodePath);
    nodePath.insert(nodePath.end(), {9, 1});
    EXPECT_EQ(pathOf(*node.GetLinks().GetByID(1)), nodePath);
    expected.insert(expected.end(), {2, 1});
    EXPECT_EQ(pathOf(*t.GetRouterLinks().GetByID(1)), expected);
}

TEST(ISISNetworkTopology, PathRecognisers)
{
    using D = EISISNetworkTopologyData;
    enum Shape { kNone, kTopology, kNode, kRouterLink, kNodeLink };
    // The words 1, 2, 3 stand for the path to a router, so the list word 44 is expected in fourth
    // place. The lengths are 5 for a topology, 7 for a node or router link, and 9 for a node's
    // link.
    const struct {
        std::vector<uint32_t> path;
        Shape shape;
    } cases[] = {
        {{1, 2, 3, 44, 7}, kTopology},
        {{1, 2, 3, 44, 7, 1, 3}, kNode},
        {{1, 2, 3, 44, 7, 2, 3}, kRouterLink},
        {{1, 2, 3, 44, 7, 1, 3, 9, 2}, kNodeLink},
        {{1, 2, 3, 44}, kNone},
        {{1, 2, 3, 44, 7, 1}, kNone},
        {{1, 2, 3, 44, 7, 3, 3}, kNone},
        {{1, 2, 3, 44, 7, 2, 3, 9, 2}, kNone},
        {{1, 2, 3, 44, 7, 1, 3, 9, 2, 1}, kNone},
        // An SPBM node topology range and a grid's interested-VLAN range
        // have the same lengths and inner words under other router lists.
        {{1, 2, 3, 66, 7, 1, 3}, kNone},
        {{1, 2, 3, 66, 7, 2, 3}, kNone},
        {{1, 2, 3, 43, 7, 1, 3, 9, 2}, kNone},
        {{1, 2, 3, 10, 7}, kNone},
    };
    // Each path is given to all four recognisers, so a path that one of them accepts must be
    // refused by the other three.
    for (const auto& c : cases) {
        const EmProto_EComponentId p = Path(c.path);
        SCOPED_TRACE(p.ToString());
        EXPECT_EQ(D::IsTopologyComponentId(p), c.shape == kTopology);
        EXPECT_EQ(D::IsNodeComponentId(p), c.shape == kNode);
        EXPECT_EQ(D::IsLinkComponentId(p), c.shape == kRouterLink);
        EXPECT_EQ(D::IsNodeLinkComponentId(p), c.shape == kNodeLink);
        // An ID is returned only for a path of exactly that shape, otherwise 0. A node's path
        // contains topology ID 7, but asking it for the topology ID still gives 0.
        EXPECT_EQ(D::GetTopologyIdFromComponentId(p), c.shape == kTopology ? 7u : 0u);
        EXPECT_EQ(D::GetNodeIdFromComponentId(p), c.shape == kNode ? 3u : 0u);
        EXPECT_EQ(D::GetLinkIdFromComponentId(p), c.shape == kRouterLink ? 3u : 0u);
        // For a node's link this gives the last word, the link's ID 2, and not the node's ID 3.
        EXPECT_EQ(D::GetNodeRangeIdFromComponentId(p), c.shape == kNodeLink ? 2u : 0u);
    }
}
