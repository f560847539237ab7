/*
 * Pins down EPacketDumpNode as a tree with value semantics: a node has a text, a position, a
 * length and ordered children that are deep copies. Most tests start from HeaderWithFields, change
 * or destroy the source of a copy, and then look at the copy to show that nothing is shared. The
 * delicate cases are those where source and target overlap: a node added to itself, assigned to
 * itself, or replaced by its own child.
 */
#include <gtest/gtest.h>

#include "ePacketDumpNode.h"

namespace {

EPacketDumpNode HeaderWithFields()
{
    EPacketDumpNode header;
    header.SetText("L1 LAN Hello header");
    header.SetPosition(0);
    header.SetLength(27);
    // The two fields go through different AddChild overloads, a C string here and a std::string
    // next, so both are exercised by every test using this tree.
    header.AddChild("Circuit Type: 3", 8, 1);
    header.AddChild(std::string("Holding Time: 30"), 15, 2);
    return header;
}

TEST(EPacketDumpNode, DefaultNodeIsEmpty)
{
    const EPacketDumpNode node;
    EXPECT_EQ(node.GetText(), "");
    EXPECT_EQ(node.GetPosition(), 0u);
    EXPECT_EQ(node.GetLength(), 0u);
    EXPECT_EQ(node.GetChildCount(), 0u);
    EXPECT_EQ(node.GetChild(0), nullptr);
}

TEST(EPacketDumpNode, ChildrenKeepInsertionOrderAndIndexAtCountIsNull)
{
    EPacketDumpNode root = HeaderWithFields();
    ASSERT_EQ(root.GetChildCount(), 2u);
    EXPECT_EQ(root.GetChild(0)->GetText(), "Circuit Type: 3");
    EXPECT_EQ(root.GetChild(0)->GetPosition(), 8u);
    EXPECT_EQ(root.GetChild(0)->GetLength(), 1u);
    EXPECT_EQ(root.GetChild(1)->GetText(), "Holding Time: 30");
    EXPECT_EQ(root.GetChild(1)->GetPosition(), 15u);
    EXPECT_EQ(root.GetChild(2), nullptr);
    // The largest unsigned index must also give null; a bounds check that added 1 to it would wrap
    // to 0 and let it through.
    EXPECT_EQ(root.GetChild(0xFFFFFFFFu), nullptr);
}

TEST(EPacketDumpNode, NullTextsLeaveOrGiveEmptyText)
{
    EPacketDumpNode node;
    node.SetText("Prefix Length: 24");
    // A null text is ignored and the old text stays, whereas AddChild below still adds a child for
    // a null text, with its position and length kept.
    node.SetText(static_cast<const char*>(nullptr));
    EXPECT_EQ(node.GetText(), "Prefix Length: 24");
    node.AddChild(static_cast<const char*>(nullptr), 4, 2);
    ASSERT_EQ(node.GetChildCount(), 1u);
    EXPECT_EQ(node.GetChild(0)->GetText(), "");
    EXPECT_EQ(node.GetChild(0)->GetPosition(), 4u);
    EXPECT_EQ(node.GetChild(0)->GetLength(), 2u);
}

TEST(EPacketDumpNode, AddedSubtreeIsACopy)
{
    EPacketDumpNode pdu;
    {
        EPacketDumpNode header = HeaderWithFields();
        pdu.AddChild(header);
        // The source is emptied, renamed and then destroyed at the end of the block, so a tree
        // that kept a reference to it would show the changes or dangle.
        header.ClearChildren();
        header.SetText("changed");
    }
    ASSERT_EQ(pdu.GetChildCount(), 1u);
    const EPacketDumpNode* copy = pdu.GetChild(0);
    EXPECT_EQ(copy->GetText(), "L1 LAN Hello header");
    EXPECT_EQ(copy->GetLength(), 27u);
    ASSERT_EQ(copy->GetChildCount(), 2u);
    EXPECT_EQ(copy->GetChild(1)->GetText(), "Holding Time: 30");
}

TEST(EPacketDumpNode, AddingANodeToItselfCopiesTheSubtreeAsItWas)
{
    EPacketDumpNode node = HeaderWithFields();
    // The source's own child list grows during this call, so the subtree has to be copied before
    // the insertion. The new child therefore has 2 children, not 3.
    node.AddChild(node);
    ASSERT_EQ(node.GetChildCount(), 3u);
    EXPECT_EQ(node.GetChild(2)->GetText(), "L1 LAN Hello header");
    EXPECT_EQ(node.GetChild(2)->GetChildCount(), 2u);
}

TEST(EPacketDumpNode, CopyAndAssignAreDeep)
{
    EPacketDumpNode original = HeaderWithFields();
    // Adds a third level, so a copy that is deep for one level only is caught when this child is
    // cleared in the original.
    original.GetChild(0)->AddChild("Reserved bits", 8, 1);

    EPacketDumpNode copied(original);
    EPacketDumpNode assigned;
    // Assignment must replace the old children: appending would leave 3 instead of 2.
    assigned.AddChild("stale", 1, 1);
    assigned = original;

    original.GetChild(0)->ClearChildren();
    original.GetChild(1)->SetText("changed");
    for (const EPacketDumpNode* node : {&copied, &assigned}) {
        EXPECT_EQ(node->GetText(), "L1 LAN Hello header");
        ASSERT_EQ(node->GetChildCount(), 2u);
        EXPECT_EQ(node->GetChild(0)->GetChildCount(), 1u);
        EXPECT_EQ(node->GetChild(0)->GetChild(0)->GetText(), "Reserved bits");
        EXPECT_EQ(node->GetChild(1)->GetText(), "Holding Time: 30");
    }
}

TEST(EPacketDumpNode, SelfAssignmentKeepsChildren)
{
    EPacketDumpNode node = HeaderWithFields();
    // Going through a reference reaches the same object without the compiler warning that a plain
    // self-assignment can draw. Clearing the target before copying would lose both children.
    EPacketDumpNode& alias = node;
    node = alias;
    node.Assign(alias);
    EXPECT_EQ(node.GetText(), "L1 LAN Hello header");
    EXPECT_EQ(node.GetChildCount(), 2u);
}

TEST(EPacketDumpNode, AssigningADescendantReplacesTheTree)
{
    EPacketDumpNode root;
    root.SetText("root");
    root.AddChild(HeaderWithFields());
    // The source lives inside the tree being replaced, so its content must be taken out before the
    // old children are destroyed.
    root.Assign(*root.GetChild(0));
    EXPECT_EQ(root.GetText(), "L1 LAN Hello header");
    ASSERT_EQ(root.GetChildCount(), 2u);
    EXPECT_EQ(root.GetChild(0)->GetText(), "Circuit Type: 3");
}

TEST(EPacketDumpNode, ClearChildrenRemovesTheWholeSubtree)
{
    EPacketDumpNode root = HeaderWithFields();
    root.ClearChildren();
    EXPECT_EQ(root.GetChildCount(), 0u);
    EXPECT_EQ(root.GetText(), "L1 LAN Hello header");
}

}  // namespace
