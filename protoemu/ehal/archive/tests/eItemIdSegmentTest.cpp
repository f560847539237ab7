/*
 * Checks the lifetime and text storage of path segments that form a tree through their parent
 * pointers. Each node created here holds a reference on its parent, so releasing a node can free a
 * chain of ancestors, up to the root, which is not counted. Tests take LiveNodes before they
 * allocate and expect the same number at the end, which exposes both leaks and missing releases.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "eItemIdSegment.h"

TEST(ItemIdSegment, RootValues)
{
    ItemIdSegment& root = ItemIdSegment::Root();
    // A count of -1 marks the root as uncounted; it stays -1 when children are attached or
    // references are added and released.
    EXPECT_EQ(root.GetCount(), -1);
    EXPECT_EQ(root.GetParent(), nullptr);
    EXPECT_EQ(root.GetDepth(), 0u);
    EXPECT_EQ(root.GetLength(), 0u);
    EXPECT_STREQ(root.GetText(), "");
    EXPECT_FALSE(root.OwnsText());
    EXPECT_EQ(root.classified, 1);
    EXPECT_EQ(root.numeric, 0);
    EXPECT_EQ(&ItemIdSegment::Root(), &root);
}

TEST(ItemIdSegment, TextsOwnedAndBorrowed)
{
    ItemIdSegment& root = ItemIdSegment::Root();
    const long before = ItemIdSegment::LiveNodes();
    {
        auto* node = new ItemIdSegment(&root, "abc", 3, false);
        EXPECT_EQ(node->GetDepth(), 1u);
        EXPECT_EQ(node->GetCount(), 1);
        EXPECT_EQ(root.GetCount(), -1);
        EXPECT_FALSE(node->OwnsText());  // zero-terminated at its length: borrowed
        ItemIdSegment::Release(node);
    }
    const char dotted[] = "eth.0.ip";
    // The octet at the given length is a dot, not a zero, so the text cannot be borrowed as a C
    // string and the node makes its own terminated copy.
    auto* piece = new ItemIdSegment(&root, dotted, 3, false);
    EXPECT_TRUE(piece->OwnsText());
    EXPECT_STREQ(piece->GetText(), "eth");
    EXPECT_NE(piece->GetText(), dotted);

    const char withZero[] = {'a', 'b', 0, 'd', 'e'};
    // The length stays 5, but copying stops at the embedded zero: "d" and "e" are not kept, and
    // the rest, with the terminator, is zeros. That is why six octets are compared.
    auto* copied = new ItemIdSegment(piece, withZero, 5, true);
    EXPECT_EQ(copied->GetLength(), 5u);
    EXPECT_STREQ(copied->GetText(), "ab");
    EXPECT_EQ(std::memcmp(copied->GetText(), "ab\0\0\0\0", 6), 0);
    EXPECT_EQ(copied->GetDepth(), 2u);
    EXPECT_EQ(piece->GetCount(), 2);

    // Long segments keep their whole length.
    const std::string longText(70000, 'x');
    auto* big = new ItemIdSegment(&root, longText.c_str(), 70000, true);
    EXPECT_EQ(big->GetLength(), 70000u);
    EXPECT_EQ(std::strlen(big->GetText()), 70000u);
    ItemIdSegment::Release(big);

    ItemIdSegment::Release(piece);  // the child still holds it
    EXPECT_EQ(piece->GetCount(), 1);
    ItemIdSegment::Release(copied);  // frees both
    EXPECT_EQ(ItemIdSegment::LiveNodes(), before);
}

TEST(ItemIdSegment, SharedPrefixesAndChainRelease)
{
    ItemIdSegment& root = ItemIdSegment::Root();
    const long before = ItemIdSegment::LiveNodes();
    auto* a = new ItemIdSegment(&root, "a", 1, true);
    auto* b = new ItemIdSegment(a, "b", 1, true);
    ItemIdSegment::Release(a);  // only b refers to a now
    auto* c = new ItemIdSegment(b, "c", 1, true);
    auto* d = new ItemIdSegment(b, "d", 1, true);
    ItemIdSegment::Release(b);  // held by c and d
    // All four nodes are alive although the test itself now holds only c and d: b is kept by both
    // of them, and a by b.
    EXPECT_EQ(ItemIdSegment::LiveNodes(), before + 4);
    EXPECT_EQ(c->GetDepth(), 3u);

    ItemIdSegment::Release(c);  // the prefix a.b stays for d
    EXPECT_EQ(ItemIdSegment::LiveNodes(), before + 3);
    EXPECT_EQ(b->GetCount(), 1);
    ItemIdSegment::Release(d);  // the whole chain goes; the root stays
    EXPECT_EQ(ItemIdSegment::LiveNodes(), before);
    EXPECT_EQ(root.GetCount(), -1);
    ItemIdSegment::AddRef(&root);
    ItemIdSegment::Release(&root);
    EXPECT_EQ(root.GetCount(), -1);
}

TEST(ItemIdSegment, DeepChainAndConcurrentReferences)
{
    const long before = ItemIdSegment::LiveNodes();
    ItemIdSegment* last = &ItemIdSegment::Root();
    // Each new node takes its reference on the previous one before the loop drops its own, so the
    // chain is never freed midway and ends up held only through its last node.
    for (int i = 0; i < 200000; ++i) {
        ItemIdSegment* next = new ItemIdSegment(last, "s", 1, false);
        ItemIdSegment::Release(last);
        last = next;
    }
    EXPECT_EQ(last->GetDepth(), 200000u);

    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The reference still held by the main thread keeps the count at 1 or more, so no Release
        // in these threads can free the node. The final count of 1 shows that no update was lost.
        threads.emplace_back([last] {
            for (int i = 0; i < 20000; ++i) {
                ItemIdSegment::AddRef(last);
                ItemIdSegment::Release(last);
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(last->GetCount(), 1);
    ItemIdSegment::Release(last);  // frees 200000 nodes without deep recursion
    EXPECT_EQ(ItemIdSegment::LiveNodes(), before);
}
