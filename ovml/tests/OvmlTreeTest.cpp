/*
 * Exercises the tree calls (walking, look-up, appending, stealing, copying, freeing), the table of
 * interned names and the integer hash table beneath a plain C interface. Most trees are parsed
 * from short documents and compared through Dump, which also shows white space kept beside text.
 * An Element frees its node together with the siblings that follow, so a raw pointer handed to a
 * builder must not be freed again. Names are interned anew in each test, because cleaning up the
 * name table ends the use of earlier pointers.
 */
#include "OvmlTestUtil.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>

using namespace ovmltest;

namespace {

// Gives the builders that take over a string a copy they may own; a literal could not be released.
char* Dup(const char* s)
{
    return ovml_strdup(s);
}

// <r> with the children of `doc`'s root, built by the parser.
Element ParseDoc(const std::string& doc)
{
    Element e;
    const int status = ParseOnce(doc, &e);
    EXPECT_TRUE(status == OVML_PARSE_DONE || status == OVML_PARSE_MORE) << doc;
    return e;
}

}  // namespace

TEST(OvmlTree, ContentWalkSkipsEmptyTextButAnyVariantsDoNot)
{
    // The child list is an empty text holding one space, then a, then the text t with a space on
    // both sides, then b.
    Element r = ParseDoc("<r> <a/> t <b/></r>");
    ovml_content* first = ovml_elem_contents(r.get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ovml_cont_type(first), OVML_ELEMENT);
    EXPECT_STREQ(ovml_elem_name(first), "a");
    ovml_content* text = ovml_cont_next(first);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(ovml_cont_type(text), OVML_TEXT);
    EXPECT_STREQ(ovml_text(text), "t");
    EXPECT_STREQ(ovml_leading_space(text), " ");
    EXPECT_STREQ(ovml_trailing_space(text), " ");
    EXPECT_STREQ(ovml_elem_name(ovml_cont_next(text)), "b");

    // The plain walk starts at a, while this one also returns the white space node in front of it.
    ovml_content* any = ovml_elem_any_contents(r.get());
    EXPECT_EQ(ovml_cont_type(any), OVML_TEXT);
    EXPECT_STREQ(ovml_text(any), "");
    EXPECT_STREQ(ovml_leading_space(any), " ");
    EXPECT_EQ(ovml_cont_any_next(any), first);
}

TEST(OvmlTree, FieldLookUpComparesInternedPointers)
{
    Element r = ParseDoc("<r><a>1</a><b>2</b><a>3</a></r>");
    const char* a = ovml_intern("a");
    ovml_content* f = ovml_elem_field(r.get(), a);
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(ovml_text(ovml_elem_contents(f)), "1");
    // The search resumes after the given node, so passing each result back in visits the matching
    // siblings in order.
    ovml_content* again = ovml_cont_next_field(f, a);
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(ovml_text(ovml_elem_contents(again)), "3");
    EXPECT_EQ(ovml_cont_next_field(again, a), nullptr);
    // A null name matches any element, so the sibling after the first a is b.
    EXPECT_STREQ(ovml_elem_name(ovml_cont_next_field(f, nullptr)), "b");
    EXPECT_STREQ(ovml_elem_name(ovml_elem_field(r.get(), nullptr)), "a");

    char sameText[] = "a";  // equal text, not the interned pointer
    EXPECT_EQ(ovml_elem_field(r.get(), sameText), nullptr);
}

TEST(OvmlTree, TextFieldLookUp)
{
    Element r = ParseDoc("<r><x>one</x><y><z/></y><e/></r>");
    // The marker is set again before the calls below to show that they write the text themselves,
    // even when it ends up empty.
    const char* text = "unset";
    EXPECT_NE(ovml_elem_text_field(r.get(), ovml_intern("x"), &text), nullptr);
    EXPECT_STREQ(text, "one");

    text = "unset";
    // A field that has a child element but no text is still found. Only the returned pointer tells
    // this from a missing field, since both give an empty string.
    ovml_content* y = ovml_elem_text_field(r.get(), ovml_intern("y"), &text);
    EXPECT_NE(y, nullptr);
    EXPECT_STREQ(text, "");

    text = "unset";
    Element empty(ovml_make_element(ovml_intern("e")));
    EXPECT_EQ(ovml_elem_text_field(empty.get(), nullptr, &text), nullptr);
    EXPECT_STREQ(text, "");

    text = "unset";
    ovml_content* x = ovml_elem_field(r.get(), nullptr);
    // Starting at x, the search passes over y and stops at e, which is the sibling right after y.
    EXPECT_EQ(ovml_cont_next_text_field(x, ovml_intern("e"), &text), ovml_cont_next(y));
    EXPECT_STREQ(text, "");
    EXPECT_EQ(ovml_cont_next_text_field(x, ovml_intern("missing"), &text), nullptr);
}

TEST(OvmlTree, AppendFollowsTheRealLastNodeWhenTheCacheIsEmpty)
{
    // The parser leaves the caches empty.
    Element r = ParseDoc("<r><a/><b/></r>");
    // The first append has to walk to b. Taking an empty cache for an empty list would lose a and
    // b.
    ovml_add_field(r.get(), ovml_intern("c"));
    ovml_add_text(r.get(), Dup("t"));
    ovml_add_text_field(r.get(), ovml_intern("d"), Dup("v"));
    ovml_add_attribute(r.get(), ovml_intern("k"), Dup("1"));
    ovml_add_attribute(r.get(), ovml_intern("l"), Dup("2"));
    EXPECT_EQ(Dump(r.get()),
              "<r k=\"1\" l=\"2\"><a></a><b></b><c></c>[|t|]<d>[|v|]</d></r>");
}

TEST(OvmlTree, StealLeavesTheElementEmptyAndTheStolenListIntact)
{
    Element r = ParseDoc("<r><a/><b/></r>");
    ovml_add_text(r.get(), Dup("cached"));  // fills the last-child cache
    Element stolen(ovml_steal_elem_contents(r.get()));
    EXPECT_EQ(ovml_elem_any_contents(r.get()), nullptr);
    // If the last-child cache still pointed at the stolen text, this node would end up on the
    // stolen list instead of in r.
    ovml_add_text(r.get(), Dup("new"));
    EXPECT_EQ(Dump(r.get()), "<r>[|new|]</r>");
    EXPECT_EQ(Dump(stolen.get()), "<a></a><b></b>[|cached|]");
}

TEST(OvmlTree, BuildersTakeOverOrCopyTheirStrings)
{
    const char* n = ovml_intern("n");
    Element a(ovml_new_text_field(n, Dup("taken"), nullptr));
    // A local array has an address of its own, so the comparison below can prove that the node
    // does not point at it.
    const char literal[] = "copied";
    Element b(ovml_copy_text_field(n, literal, nullptr));
    EXPECT_EQ(Dump(a.get()), "<n>[|taken|]</n>");
    EXPECT_EQ(Dump(b.get()), "<n>[|copied|]</n>");
    EXPECT_NE(ovml_text(ovml_elem_contents(b.get())), literal);

    ovml_attribute* attr = ovml_new_attribute(ovml_intern("k"), Dup("v"), nullptr);
    ovml_content* text = ovml_new_text(Dup("x"), nullptr);
    // The new element takes over both the attribute and the text, so freeing e covers them.
    Element e(ovml_new_element(n, attr, text, nullptr));
    EXPECT_EQ(Dump(e.get()), "<n k=\"v\">[|x|]</n>");
    ovml_add_content(e.get(), ovml_make_element(ovml_intern("m")));
    EXPECT_EQ(Dump(e.get()), "<n k=\"v\">[|x|]<m></m></n>");
}

TEST(OvmlTree, FreeingReleasesEverySiblingAndDescendantOnce)
{
    // Run under the address sanitizer this also proves "exactly once".
    Element list(ovml_copy_contents(
        ovml_elem_any_contents(ParseDoc("<r><a k='v'><b>t</b><c/></a> x <d><e><f/></e></d></r>").get())));
    // The parsed tree was a temporary and is already gone here, so the dump can only succeed if
    // the copy shares no nodes or values with it.
    ovml_content* second = ovml_cont_any_next(list.get());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Dump(list.get()), "<a k=\"v\"><b>[|t|]</b><c></c></a>[ |x| ]<d><e><f></f></e></d>");
}

TEST(OvmlTree, FreeingAVeryDeepTreeUsesNoStack)
{
    // A chain 200000 elements deep is freed without recursion (a recursive
    // free would overflow the stack) and gives every node back. Heap use is
    // read from the C library's allocator; under a sanitizer's allocator it
    // reads 0 and the leak checker at exit does the second half.
    auto inUse = [] { return static_cast<int64_t>(mallinfo2().uordblks); };
    // Interned before the first reading so that the memory for the name does not count as part of
    // the chain.
    const char* n = ovml_intern("d");
    const int64_t before = inUse();
    ovml_content* top = ovml_make_element(n);
    ovml_content* cur = top;
    for (int i = 0; i < 200000; ++i) {
        // Each new node becomes the parent of the next, which makes the tree one level deeper per
        // round.
        cur = ovml_add_field(cur, n);
        ASSERT_NE(cur, nullptr);
    }
    const int64_t built = inUse();
    ovml_free_element(top);
    const int64_t after = inUse();
    if (built > before) {
        // A node needs at least one pointer, so with 8-byte pointers the chain must take more than
        // 1600000 bytes. This guards against a reading that missed the nodes.
        EXPECT_GT(built - before, 200000 * static_cast<int64_t>(sizeof(void*)));
        // The 64 KiB margin allows for allocator bookkeeping yet is far below what even a small
        // part of the chain would occupy.
        EXPECT_LT(after - before, 64 * 1024) << "the freed chain left nodes behind";
    }
}

TEST(OvmlTree, CopyIsDeepAndKeepsOrder)
{
    Element r = ParseDoc("<r a='1' b='2'> x <c>y</c><d/>z</r>");
    ovml_content* tail = ovml_make_element(ovml_intern("tail"));
    // The second argument becomes the sibling after the copy and is freed along with it.
    Element copy(ovml_copy_content(r.get(), tail));
    EXPECT_EQ(Dump(copy.get()), Dump(r.get()) + "<tail></tail>");
    // Names are shared between original and copy because they are interned, whereas attribute
    // values are duplicated.
    EXPECT_EQ(ovml_elem_name(copy.get()), ovml_elem_name(r.get()));
    EXPECT_NE(ovml_attr_value(ovml_elem_attributes(copy.get())),
              ovml_attr_value(ovml_elem_attributes(r.get())));
    EXPECT_EQ(ovml_attr_name(ovml_elem_attributes(copy.get())),
              ovml_attr_name(ovml_elem_attributes(r.get())));
    // An empty whitespace part of a copy is a fresh string of its own.
    Element text(ovml_new_text(Dup("x"), nullptr));
    Element textCopy(ovml_copy_content(text.get(), nullptr));
    // A new text without white space points at one shared empty string, but a copy does not. Test
    // for emptiness by content, never by this address.
    EXPECT_EQ(ovml_leading_space(text.get()), ovml_empty_string);
    EXPECT_NE(ovml_leading_space(textCopy.get()), ovml_empty_string);
    EXPECT_STREQ(ovml_leading_space(textCopy.get()), "");
    EXPECT_EQ(ovml_copy_contents(nullptr), nullptr);
}

TEST(OvmlNames, InterningGivesOneCopyPerText)
{
    const char* a = ovml_intern("abc");
    const char* b = ovml_intern("abc");
    EXPECT_EQ(a, b);
    EXPECT_STREQ(a, "abc");
    EXPECT_NE(ovml_intern("abd"), a);

    char sameText[] = "abc";
    ovml_unintern(sameText);  // not the interned pointer: nothing happens
    EXPECT_EQ(ovml_intern("abc"), a);

    ovml_unintern(a);
    // From here a may no longer be used. The new pointer is not compared with it, because the
    // allocator could hand out the same address again.
    const char* fresh = ovml_intern("abc");
    EXPECT_STREQ(fresh, "abc");
    EXPECT_EQ(ovml_intern("abc"), fresh);
}

TEST(OvmlNames, HighBytesHashAsSignedAndStillIntern)
{
    // Bytes above 0x7F are negative where plain char is signed; equal texts must still find the
    // same entry.
    const char* a = ovml_intern("\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(ovml_intern("\xC3\xA9t\xC3\xA9"), a);
}

TEST(OvmlNames, CleanUpEmptiesTheTable)
{
    ovml_initialize();
    ovml_intern("one");
    ovml_intern("two");
    ovml_clean_up();
    // Interning works again after a clean-up without another call to ovml_initialize.
    EXPECT_STREQ(ovml_intern("one"), "one");
    ovml_clean_up();
}

TEST(OvmlNames, ConcurrentInterningOfNewTextsAgrees)
{
    constexpr int kNames = 2000;
    // Both vectors have their full size before the threads start, and each thread writes only to
    // its own.
    std::vector<const char*> left(kNames), right(kNames);
    auto work = [](std::vector<const char*>* out) {
        for (int i = 0; i < kNames; ++i) {
            (*out)[i] = ovml_intern(("concurrent" + std::to_string(i)).c_str());
        }
    };
    // Both threads add the same names in the same order, which makes them likely to meet on a name
    // that neither has stored yet.
    std::thread t1(work, &left);
    std::thread t2(work, &right);
    t1.join();
    t2.join();
    // This compares addresses, so a text stored twice by competing threads would fail even though
    // the characters match.
    EXPECT_EQ(left, right);
}

struct BucketCase {
    uint32_t requested;
    uint32_t expected;
};

class OvmlHashBuckets : public ::testing::TestWithParam<BucketCase> {};

TEST_P(OvmlHashBuckets, LargestPrimeNotAbove)
{
    ovml_hash_table* t = ovml_new_hash_table(GetParam().requested);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->bucket_count, GetParam().expected);
    ovml_free_hash_table(t);
}

// The squares 25 and 49 would slip through a prime test that stops short of the root. A request
// for 1 stays 1, although it is not a prime.
INSTANTIATE_TEST_SUITE_P(Table, OvmlHashBuckets,
                         ::testing::Values(BucketCase{100, 97}, BucketCase{1000, 997},
                                           BucketCase{10, 7}, BucketCase{4, 3}, BucketCase{3, 3},
                                           BucketCase{2, 2}, BucketCase{1, 1},
                                           BucketCase{9973, 9973}, BucketCase{25, 23},
                                           BucketCase{49, 47}));

TEST(OvmlHash, ZeroBucketsAreRefused)
{
    EXPECT_EQ(ovml_new_hash_table(0), nullptr);
    // The operations tolerate a missing table.
    EXPECT_EQ(ovml_hash_insert(nullptr, 1, 2), 0);
    EXPECT_EQ(ovml_hash_look_up(nullptr, 1), 0u);
    ovml_hash_remove(nullptr, 1);
    ovml_free_hash_table(nullptr);
}

TEST(OvmlHash, InsertLookUpRemove)
{
    // A request for 4 gives 3 buckets, so 5 and 8 both land in bucket 2 and share a chain.
    ovml_hash_table* t = ovml_new_hash_table(4);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(ovml_hash_look_up(t, 5), 0u);
    EXPECT_EQ(ovml_hash_insert(t, 5, 0), 1);
    EXPECT_EQ(ovml_hash_look_up(t, 5), 0u);  // cannot be told from a missing key
    // Inserting an existing key succeeds, and look-ups then return the newest value.
    EXPECT_EQ(ovml_hash_insert(t, 5, 50), 1);
    EXPECT_EQ(ovml_hash_insert(t, 8, 80), 1);  // same bucket as 5 (modulo 3)
    EXPECT_EQ(ovml_hash_look_up(t, 5), 50u);
    EXPECT_EQ(ovml_hash_look_up(t, 8), 80u);
    // Removing 5 must leave 8 reachable in the shared chain and takes away only the latest entry
    // for 5.
    ovml_hash_remove(t, 5);
    EXPECT_EQ(ovml_hash_look_up(t, 5), 0u);  // the earlier entry, value 0
    ovml_hash_insert(t, 5, 55);
    EXPECT_EQ(ovml_hash_look_up(t, 5), 55u);
    // Removing a key that was never inserted is allowed.
    ovml_hash_remove(t, 99);
    // Values are wide enough for a pointer. This one points to the stack, so the table must not
    // try to free what it stores.
    int local = 0;
    ovml_hash_insert(t, 7, reinterpret_cast<uintptr_t>(&local));
    EXPECT_EQ(ovml_hash_look_up(t, 7), reinterpret_cast<uintptr_t>(&local));
    ovml_free_hash_table(t);
}
