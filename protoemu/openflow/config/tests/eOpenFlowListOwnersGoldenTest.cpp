// The OpenFlow classes that own child lists, as captured under golden/:
// for each, the tree below an object (every node's name, local ID, whether
// its parent is the node above it, its enabled flag) and its archive, as
// made, filled, copied, assigned (onto a new object, onto itself), read
// into a new object and into a filled one, after an edit of each of its
// lists with a filled list's archive, and (the server) swapped and reset.
// Byte for byte, so a change in how a list node keeps its owner cannot
// change what a copy, a read or an edit leaves.
//
// OPENFLOW_GOLDEN_CAPTURE=1 writes the files instead of comparing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <list>
#include <stdexcept>
#include <string>
#include <vector>

#include "eOpenFlowServer.h"
#include "openflowConfigTestSupport.h"
#include "testArchiveUtil.h"
#include "testsupport/sourceTree.h"

using namespace OpenFlow;

// Named: the test files share unity batches.
namespace openflowlistgolden {

using Node = EmProto_eHal::ConfigComponent;

std::string Escaped(const std::string& bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

void Tree(const Node& node, const Node* above, int depth, std::string& out)
{
    out += std::string(2 * depth, ' ') + node.GetName() + " " + std::to_string(node.GetLocalId());
    out += node.GetParent() == above ? " owned" : node.GetParent() == nullptr ? " unowned" : " elsewhere";
    out += node.IsEnabled() ? " on\n" : " off\n";
    std::list<Node*> children;
    node.CollectChildren(children);
    for (const Node* child : children) Tree(*child, &node, depth + 1, out);
}

template <typename T>
std::string Archived(const T& object)
{
    EmProto_EArchive ar = TestWriter();
    object.SerializeOut(ar);
    return std::string(reinterpret_cast<const char*>(ar.GetBuffer().GetData()), ar.GetBuffer().GetSize());
}

// A list of the class: its edit id, its node in an object and that
// node's archive.
template <typename T>
struct ListRow {
    uint32_t id;
    std::function<const Node&(const T&)> node;
    std::function<std::string(const T&)> archive;
};

// The object, each of its list nodes below it with their items, and the
// object's archive.
template <typename T>
std::string State(const char* what, const T& object, const std::vector<ListRow<T>>& lists)
{
    std::string out = std::string("== ") + what + "\n";
    Tree(object, nullptr, 0, out);
    for (const ListRow<T>& list : lists) Tree(list.node(object), &object, 1, out);
    out += "archive " + Escaped(Archived(object)) + "\n";
    return out;
}

template <typename T>
void ReadInto(T& object, const std::string& bytes)
{
    EmProto_EArchive ar = TestReader(bytes);
    object.SerializeIn(ar);
    EXPECT_EQ(ar.Remaining(), 0u);
}

// The filled objects, from the leaves up: every list of each holds one
// item, filled in turn.
ConfigOpenFlowInstruction FilledInstruction()
{
    ConfigOpenFlowInstruction i;
    i.AddAction(ConfigOpenFlowInstructionAction());
    return i;
}
ConfigOpenFlowBucket FilledBucket()
{
    ConfigOpenFlowBucket b;
    b.AddAction(ConfigOpenFlowInstructionAction());
    return b;
}
ConfigOpenFlowGroup FilledGroup()
{
    ConfigOpenFlowGroup g;
    g.AddBucket(FilledBucket());
    return g;
}
ConfigOpenFlowMeter FilledMeter()
{
    ConfigOpenFlowMeter m;
    m.AddBand(ConfigOpenFlowBand());
    return m;
}
ConfigOpenFlowControllerTableFlowRange FilledFlowRange()
{
    ConfigOpenFlowControllerTableFlowRange r;
    r.AddInstruction(FilledInstruction());
    return r;
}
ConfigOpenFlowControllerTable FilledTable()
{
    ConfigOpenFlowControllerTable t;
    t.AddFlowRange(FilledFlowRange());
    return t;
}
ConfigOpenFlowSession FilledSession() { return openflowconfigtest::FullSession(); }
ConfigOpenFlowSwitchOFChannel FilledChannel()
{
    ConfigOpenFlowSwitchOFChannel c;
    c.AddAuxiliaryConnection(ConfigOpenFlowSwitchAuxiliaryConnection());
    return c;
}
ConfigOpenFlowSwitchPort FilledPort()
{
    ConfigOpenFlowSwitchPort p;
    p.AddPortQueue(ConfigOpenFlowSwitchPortQueue());
    p.AddHostRange(ConfigOpenFlowSwitchHostRange());
    return p;
}
ConfigOpenFlowSwitch FilledSwitch()
{
    ConfigOpenFlowSwitch s;
    s.AddPort(FilledPort());
    s.AddTable(ConfigOpenFlowSwitchTable());
    s.AddPacketIn(ConfigOpenFlowSwitchPacketIn());
    s.AddChannel(FilledChannel());
    s.EnsureGroupFeatures();
    return s;
}
ConfigOpenFlowInterface FilledInterface()
{
    ConfigOpenFlowInterface i;
    i.AddSession(FilledSession());
    i.AddSwitch(FilledSwitch());
    return i;
}
ConfigOpenFlowDevice FilledDevice()
{
    ConfigOpenFlowDevice d;
    d.SetVersion(ConfigOpenFlowDevice::kVersion10, true);
    d.SetVersion(ConfigOpenFlowDevice::kVersion13, true);
    d.AddInterface(FilledInterface());
    return d;
}
ConfigOpenFlowServer FilledServer()
{
    ConfigOpenFlowServer s;
    s.AddDevice(FilledDevice());
    return s;
}

template <typename T>
std::string Capture(const T& filled, const std::vector<ListRow<T>>& lists)
{
    std::string out = State("new", T(), lists);
    out += State("filled", filled, lists);
    out += State("copied", T(filled), lists);
    {
        T assigned;
        assigned = filled;
        out += State("assigned onto a new one", assigned, lists);
        const T& same = assigned;
        assigned = same;
        out += State("assigned onto itself", assigned, lists);
    }
    {
        T read;
        ReadInto(read, Archived(filled));
        out += State("read into a new one", read, lists);
        T over(filled);
        ReadInto(over, Archived(T()));
        out += State("a new one's archive read into a filled one", over, lists);
    }
    for (const ListRow<T>& list : lists) {
        T edited;
        const std::vector<uint32_t> path = {list.id};
        EmProto_EArchive ar = TestReader(list.archive(filled));
        std::string what = "edit " + std::to_string(list.id) + " => ";
        try {
            const bool done = edited.ProcessEdit(path.begin(), path.end(), ar);
            what += std::to_string(done) + " " + std::to_string(ar.Remaining());
        } catch (const std::exception& e) {
            what += std::string("refused: ") + e.what();
        }
        out += State(what.c_str(), edited, lists);
    }
    return out;
}

std::string GoldenPath(const std::string& name)
{
    return testsupport::SourcePath("protoemu/openflow/config/tests/golden/" + name + ".lists");
}

void Compare(const std::string& name, const std::string& actual)
{
    const std::string path = GoldenPath(name);
    if (std::getenv("OPENFLOW_GOLDEN_CAPTURE") != nullptr) {
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in.good()) << "no golden file " << path;
    const std::string golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(actual, golden) << name;
}

template <typename T, typename L>
ListRow<T> Row(uint32_t id, L node)
{
    return {id, [node](const T& t) -> const Node& { return node(t); }, [node](const T& t) { return ArchiveText(node(t)); }};
}

TEST(OpenFlowListOwnersGolden, LeafOwners)
{
    using I = ConfigOpenFlowInstruction;
    Compare("ConfigOpenFlowInstruction",
            Capture<I>(FilledInstruction(), {Row<I>(I::kFieldActions, [](const I& i) -> const auto& {
                           return i.GetActions();
                       })}));
    using B = ConfigOpenFlowBucket;
    Compare("ConfigOpenFlowBucket", Capture<B>(FilledBucket(), {Row<B>(B::kFieldActions, [](const B& b) -> const auto& {
                                                   return b.GetActions();
                                               })}));
    using G = ConfigOpenFlowGroup;
    Compare("ConfigOpenFlowGroup", Capture<G>(FilledGroup(), {Row<G>(G::kFieldBuckets, [](const G& g) -> const auto& {
                                                  return g.GetBuckets();
                                              })}));
    using M = ConfigOpenFlowMeter;
    Compare("ConfigOpenFlowMeter", Capture<M>(FilledMeter(), {Row<M>(M::kFieldBands, [](const M& m) -> const auto& {
                                                  return m.GetBands();
                                              })}));
    using R = ConfigOpenFlowControllerTableFlowRange;
    Compare("ConfigOpenFlowControllerTableFlowRange",
            Capture<R>(FilledFlowRange(), {Row<R>(R::kFieldInstructions, [](const R& r) -> const auto& {
                           return r.GetInstructions();
                       })}));
    using T = ConfigOpenFlowControllerTable;
    Compare("ConfigOpenFlowControllerTable",
            Capture<T>(FilledTable(), {Row<T>(T::kFieldFlowRanges, [](const T& t) -> const auto& {
                           return t.GetFlowRanges();
                       })}));
    using C = ConfigOpenFlowSwitchOFChannel;
    Compare("ConfigOpenFlowSwitchOFChannel", Capture<C>(FilledChannel(), {Row<C>(C::kFieldAuxiliaryConnections, [](const C& c) -> const auto& {
                                                            return c.GetAuxiliaryConnections();
                                                        })}));
    using P = ConfigOpenFlowSwitchPort;
    Compare("ConfigOpenFlowSwitchPort",
            Capture<P>(FilledPort(), {Row<P>(P::kFieldQueues, [](const P& p) -> const auto& { return p.GetQueues(); }),
                                      Row<P>(P::kFieldHostRanges,
                                             [](const P& p) -> const auto& { return p.GetHostRanges(); })}));
}

TEST(OpenFlowListOwnersGolden, UpperOwners)
{
    using S = ConfigOpenFlowSession;
    Compare("ConfigOpenFlowSession",
            Capture<S>(FilledSession(),
                       {Row<S>(S::kFlowRangeListId, [](const S& s) -> const auto& { return s.GetFlowRanges(); }),
                        Row<S>(S::kControllerTableListId,
                               [](const S& s) -> const auto& { return s.GetControllerTables(); }),
                        Row<S>(S::kMeterListId, [](const S& s) -> const auto& { return s.GetMeters(); }),
                        Row<S>(S::kGroupListId, [](const S& s) -> const auto& { return s.GetGroups(); })}));
    using W = ConfigOpenFlowSwitch;
    Compare("ConfigOpenFlowSwitch",
            Capture<W>(FilledSwitch(),
                       {Row<W>(W::kPortListId, [](const W& w) -> const auto& { return w.GetPorts(); }),
                        Row<W>(W::kTableListId, [](const W& w) -> const auto& { return w.GetTables(); }),
                        Row<W>(W::kPacketInListId, [](const W& w) -> const auto& { return w.GetPacketIns(); }),
                        Row<W>(W::kChannelListId, [](const W& w) -> const auto& { return w.GetChannels(); }),
                        Row<W>(W::kGroupFeatureListId,
                               [](const W& w) -> const auto& { return w.GetGroupFeatures(); })}));
    using F = ConfigOpenFlowInterface;
    Compare("ConfigOpenFlowInterface",
            Capture<F>(FilledInterface(),
                       {Row<F>(F::kSessionListId, [](const F& f) -> const auto& { return f.GetSessions(); }),
                        Row<F>(F::kSwitchListId, [](const F& f) -> const auto& { return f.GetSwitches(); })}));
    using D = ConfigOpenFlowDevice;
    Compare("ConfigOpenFlowDevice",
            Capture<D>(FilledDevice(), {Row<D>(D::kInterfaceListId,
                                               [](const D& d) -> const auto& { return d.GetInterfaces(); })}));
}

TEST(OpenFlowListOwnersGolden, Server)
{
    using V = ConfigOpenFlowServer;
    const std::vector<ListRow<V>> lists = {
        Row<V>(V::kDeviceListId, [](const V& v) -> const auto& { return v.GetDevices(); })};
    std::string out = Capture<V>(FilledServer(), lists);
    V a = FilledServer();
    V b;
    a.Swap(b);
    out += State("swapped: the filled one", a, lists);
    out += State("swapped: the new one", b, lists);
    V reset = FilledServer();
    reset.ResetToDefaults();
    out += State("reset", reset, lists);
    Compare("ConfigOpenFlowServer", out);
}

}  // namespace openflowlistgolden
