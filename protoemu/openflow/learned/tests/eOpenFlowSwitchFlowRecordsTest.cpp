// The switch side's flows and groups: OpenFlow 1.0 flows over two chunks,
// 1.3 flows whose instruction list comes in fragments, the actions of
// both versions with their output-port kinds and set-fields, groups whose
// buckets and bucket actions continue in a later reply, and the walks that
// end on a zero or overrunning length.
#include <gtest/gtest.h>

#include "eOpenFlowSwitchFlowRecords.h"
#include "openflowLearnedTestSupport.h"

using namespace OpenFlow;
using namespace openflow_learned_test;

namespace switch_flow_test {

Reply FlowBlock(uint16_t chunks, uint8_t version)
{
    Reply r(36);
    r.Put(0, 4, 4).Put(4, 4, 1).Put(12, 8, 0x77).Put(20, 4, 3).Put(24, 4, 5).Put(28, 2, chunks).Put(30, 1, version);
    return r;
}

Reply GroupBlock(size_t groups, size_t buckets, size_t actions)
{
    Reply r(44);
    r.Put(0, 4, 4).Put(4, 4, 1).Put(12, 8, 0x77).Put(20, 4, 3).Put(24, 4, 5).Put(28, 1, 4);
    r.Put(36, 2, groups).Put(38, 2, buckets).Put(40, 2, actions);
    return r;
}

Bytes Output13(uint32_t port)
{
    Reply a(16);
    a.Put(0, 2, 0).Put(2, 2, 16).Put(4, 4, port).Put(8, 2, 0xFFE5);
    return a.bytes;
}

// The apply-actions list: an output, an action of type 3, a set-field of
// ETH_TYPE with its mask; then go to table 3 and meter 9.
Bytes InstructionList()
{
    Reply type3(8);
    type3.Put(0, 2, 3).Put(2, 2, 8);
    Reply setField(16);
    setField.Put(0, 2, 25).Put(2, 2, 16).Put(4, 4, 0x80000B04).Put(8, 2, 0x0800).Put(10, 2, 0xFFFF);
    Reply apply(8);
    apply.Put(0, 2, 4).Put(2, 2, 8 + 16 + 8 + 16);
    apply.Append(Output13(0xFFFFFFF9)).Append(type3.bytes).Append(setField.bytes);
    Reply gotoTable(8);
    gotoTable.Put(0, 2, 1).Put(2, 2, 8).Put(4, 1, 3);
    Reply meter(8);
    meter.Put(0, 2, 6).Put(2, 2, 8).Put(4, 4, 9);
    return Concat({apply.bytes, gotoTable.bytes, meter.bytes});
}

Bytes Fragment(const Bytes& list, size_t from, size_t count)
{
    Reply r(8);
    r.Put(0, 1, SwitchFlowLearnedInfoRecord::kFragmentPresent).Put(4, 2, list.size()).Put(6, 2, count);
    r.Append(Bytes(list.begin() + static_cast<long>(from), list.begin() + static_cast<long>(from + count)));
    return r.bytes;
}

Bytes Bucket(std::initializer_list<Bytes> actions)
{
    Bytes all = Concat(actions);
    Reply b(32);
    b.Put(0, 8, 11).Put(16, 4, 2).Put(20, 4, 0xFFFFFFFF).Put(24, 2, 1).Put(26, 2, 32 + all.size());
    return b.Append(all).bytes;
}

Bytes Group(uint32_t id, std::initializer_list<Bytes> buckets)
{
    Bytes all = Concat(buckets);
    Reply g(40);
    g.Put(0, 8, 5).Put(16, 4, id).Put(20, 4, 1).Put(32, 2, 40 + all.size()).Put(34, 1, 1);
    return g.Append(all).bytes;
}

template <class Entry>
const Entry& OnlyEntry(const LearnedInfoMessageBase& m)
{
    const auto& s = *m.records.begin()->second;
    EXPECT_EQ(s.entries.size(), 1u);
    return dynamic_cast<const Entry&>(*s.entries.front());
}

}  // namespace switch_flow_test

using namespace switch_flow_test;

TEST(OpenFlowSwitchFlows, AnOpenFlow10FlowTakesTheActionsOfBothChunksIntoOneInstruction)
{
    Reply r = FlowBlock(2, 1);
    r.Append(Golden("flow10-start")).Append(Golden("flow10-continuation"));
    SwitchFlowLearnedInfoMessage m;
    EXPECT_EQ(m.Decode(r.bytes.data(), r.bytes.size()), 36 + 142 + 38);
    const auto& f = OnlyEntry<SwitchFlowLearnedInfoRecord>(m);
    EXPECT_EQ(f.tableId, 4u);
    EXPECT_EQ(f.priority, 0x8000u);
    EXPECT_EQ(f.match.GetCookie(), 0x0123456789ABCDEFull);
    EXPECT_EQ(f.match.GetFieldUInt32(kInPort), 3u);
    ASSERT_EQ(f.instructions.size(), 1u);
    const auto& i = *f.instructions.front();
    EXPECT_EQ(i.type, 5u);
    EXPECT_EQ(i.meterId, 1u);
    ASSERT_EQ(i.actions.size(), 5u);
    std::vector<uint16_t> kinds;
    for (const auto& a : i.actions) kinds.push_back(a->kind);
    EXPECT_EQ(kinds, (std::vector<uint16_t>{1, 5, 6, 1, 47}));
    EXPECT_EQ(i.actions.front()->outputPort, 2u);
    EXPECT_EQ(i.actions.front()->GetOutputPortKindText(), "Custom");
    EXPECT_EQ(i.actions.front()->GetKindText(), "Output");
    EXPECT_EQ(m.GetDevicePath(), EmProto_EComponentId(std::vector<uint32_t>{0, 118, 4}));
    EXPECT_EQ(m.records.begin()->second->headerValue2, 5u);

    // No chunks: nothing consumed past the block.
    Reply none = FlowBlock(0, 1);
    SwitchFlowLearnedInfoMessage empty;
    EXPECT_EQ(empty.Decode(none.bytes.data(), none.bytes.size()), 36);
}

TEST(OpenFlowSwitchFlows, OutputPortsNameTheirReservedPort)
{
    struct Case {
        uint32_t port;
        bool v10;
        uint8_t kind;
    } cases[] = {
        {0xFFF8, true, 0},      {0xFFF9, true, 6},      {0xFFFD, true, 4},      {0xFFFF, true, 6},
        {0xFFFFFFF9, false, 6}, {0xFFFFFFFF, false, 6}, {0xFFFFFFFA, false, 1}, {0xFFFFFFFE, false, 5},
    };
    for (const auto& c : cases) {
        SwitchFlowActionLearnedInfoRecord a;
        Bytes b = c.v10 ? Reply(16).Put(0, 2, 0).Put(4, 2, c.port).bytes : Output13(c.port);
        EXPECT_EQ(c.v10 ? a.Decode(b.data(), b.size()) : a.DecodeOF13(b.data(), b.size()), 16) << c.port;
        EXPECT_EQ(a.outputPortKind, c.kind) << c.port;
    }
    // 1.3 types 1 to 10 are no 1.3 actions: the kind stays.
    for (uint16_t type = 1; type <= 10; ++type) {
        SwitchFlowActionLearnedInfoRecord a;
        a.kind = 44;
        Bytes b = Reply(8).Put(0, 2, type).Put(2, 2, 8).bytes;
        EXPECT_EQ(a.DecodeOF13(b.data(), b.size()), 8);
        EXPECT_EQ(a.kind, 44u) << type;
    }
    // A zero or overrunning length is refused.
    SwitchFlowActionLearnedInfoRecord z;
    Bytes zero = Reply(16).Put(0, 2, 17).Put(2, 2, 0).bytes;
    EXPECT_EQ(z.DecodeOF13(zero.data(), zero.size()), 0);
    Bytes over = Reply(16).Put(0, 2, 17).Put(2, 2, 24).bytes;
    EXPECT_EQ(z.DecodeOF13(over.data(), over.size()), 0);
}

TEST(OpenFlowSwitchFlows, AnInstructionListInFragmentsIsDecodedOnceWhole)
{
    const Bytes list = InstructionList();
    ASSERT_EQ(list.size(), 64u);
    Reply r = FlowBlock(3, 4);
    r.Append(Golden("flow13-start")).Append(Fragment(list, 0, 24)).Append(Fragment(list, 24, 24));
    SwitchFlowLearnedInfoMessage m;
    const int first = m.Decode(r.bytes.data(), r.bytes.size());
    EXPECT_EQ(first, static_cast<int>(r.bytes.size()));
    const auto& f = OnlyEntry<SwitchFlowLearnedInfoRecord>(m);
    EXPECT_TRUE(f.instructions.empty());
    EXPECT_EQ(f.received, 48u);
    EXPECT_EQ(f.match.GetFieldUInt32(kInPort), 7u);
    EXPECT_EQ(f.outPort, 0xFFFFFFFDu);

    // The third fragment completes the list; one past it is dropped.
    Reply next = FlowBlock(2, 4);
    next.Append(Fragment(list, 48, 16)).Append(Fragment(list, 0, 8));
    EXPECT_EQ(m.Decode(next.bytes.data(), next.bytes.size()), static_cast<int>(next.bytes.size()));
    ASSERT_EQ(f.instructions.size(), 3u);
    const auto& apply = *f.instructions.front();
    EXPECT_EQ(apply.type, 4u);
    EXPECT_EQ(apply.GetTypeText(), "Apply Actions");
    ASSERT_EQ(apply.actions.size(), 3u);
    auto a = apply.actions.begin();
    EXPECT_EQ((*a)->outputPortKind, 6u);
    ++a;
    EXPECT_EQ((*a)->kind, 0u);
    EXPECT_EQ((*a)->GetKindText(), "Drop");
    ++a;
    EXPECT_EQ((*a)->kind, 4u);
    EXPECT_EQ((*a)->ethType, 0x0800u);
    EXPECT_EQ(f.instructions.back()->meterId, 9u);
    EXPECT_EQ((*std::next(f.instructions.begin()))->gotoTableId, 3u);
    EXPECT_EQ(f.received, 64u);

    SwitchFlowLearnedInfoRecord copy(f);
    EXPECT_EQ(copy.instructions.size(), 3u);
    EXPECT_EQ(copy.instructionBuffer, f.instructionBuffer);
}

TEST(OpenFlowSwitchFlows, OverrunningFragmentsAndZeroLengthsEndTheWalk)
{
    // A fragment longer than its chunk ends the block.
    Reply r = FlowBlock(2, 4);
    r.Append(Golden("flow13-start"));
    Bytes fragment = Fragment(InstructionList(), 0, 24);
    fragment.resize(fragment.size() - 1);
    r.Append(fragment);
    SwitchFlowLearnedInfoMessage m;
    EXPECT_EQ(m.Decode(r.bytes.data(), r.bytes.size()), static_cast<int>(36 + Golden("flow13-start").size()));

    // A fragment past the announced list is not copied.
    SwitchFlowLearnedInfoRecord f;
    Bytes big = Reply(4).Put(0, 2, 8).Put(2, 2, 16).Append(Bytes(16, 1)).bytes;
    const uint8_t bit = SwitchFlowLearnedInfoRecord::kFragmentPresent;
    EXPECT_EQ(f.DecodeOF13(big.data(), big.size(), &bit), 20);
    EXPECT_EQ(f.received, 0u);
    EXPECT_EQ(f.instructionsLength, 8u);

    // An instruction of length 0 ends the walk over the list.
    SwitchFlowLearnedInfoRecord g;
    Bytes zero = Reply(4).Put(0, 2, 8).Put(2, 2, 8).Append(Reply(8).Put(0, 2, 1).Put(2, 2, 0).bytes).bytes;
    EXPECT_EQ(g.DecodeOF13(zero.data(), zero.size(), &bit), 12);
    EXPECT_TRUE(g.instructions.empty());
}

TEST(OpenFlowSwitchGroups, BucketsAndActionsContinueTheLastGroup)
{
    const Bytes group = Group(0x21, {Bucket({Output13(1)})});
    Reply first = GroupBlock(group.size(), 0, 0);
    first.Append(group);
    SwitchGroupLearnedInfoMessage m;
    EXPECT_EQ(m.Decode(first.bytes.data(), first.bytes.size()), static_cast<int>(36 + 8 + group.size()));
    const auto& g = OnlyEntry<SwitchGroupLearnedInfoRecord>(m);
    EXPECT_EQ(g.groupId, 0x21u);
    EXPECT_EQ(g.type, 1u);
    ASSERT_EQ(g.buckets.size(), 1u);
    EXPECT_EQ(g.buckets.front()->watchGroup, 0xFFFFFFFFu);
    EXPECT_EQ(g.buckets.front()->actions.size(), 1u);

    const Bytes bucket = Bucket({});
    const Bytes action = Output13(2);
    Reply next = GroupBlock(0, bucket.size(), action.size());
    next.Append(action).Append(bucket);
    EXPECT_EQ(m.Decode(next.bytes.data(), next.bytes.size()), static_cast<int>(36 + 8 + 16 + 32));
    ASSERT_EQ(g.buckets.size(), 2u);
    EXPECT_EQ(g.buckets.front()->actions.size(), 2u);
    EXPECT_EQ(g.buckets.front()->actions.back()->outputPort, 2u);

    SwitchGroupLearnedInfoRecord copy(g);
    EXPECT_EQ(copy.buckets.size(), 2u);
    EXPECT_EQ(copy.buckets.front()->actions.size(), 2u);

    // A bucket of length 0 ends its group's walk; parts past the block
    // decode nothing.
    Bytes zero = Group(0x22, {Reply(32).bytes});
    Reply z = GroupBlock(zero.size(), 0, 0);
    z.Append(zero);
    SwitchGroupLearnedInfoMessage n;
    EXPECT_EQ(n.Decode(z.bytes.data(), z.bytes.size()), static_cast<int>(36 + 8 + zero.size()));
    EXPECT_TRUE(OnlyEntry<SwitchGroupLearnedInfoRecord>(n).buckets.empty());
    Reply lying = GroupBlock(500, 0, 0);
    SwitchGroupLearnedInfoMessage o;
    EXPECT_EQ(o.Decode(lying.bytes.data(), lying.bytes.size()), 36);
}
