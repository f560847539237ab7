/*
 * Builds packed lists and maps as byte vectors and checks what the mvlist and mplsmap calls read
 * out of them. The MvList tests compare sequential iteration with random access over the same
 * bytes, then cover limits, header checks, refused lists, wide arithmetic and range search. The
 * MplsMap tests put parallel lists of keys, entries and labels into a map and drive it through
 * batches, lookups and walks. Held keeps bytes in place under a list that points at them; Own
 * makes a list that is handed to a map and ends with mplsmap_free.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "mvlist_builder.h"
#include "ov_multivalue_util.h"

using namespace mvb;

namespace {

// The list points into this object's own vector, so bytes must stay declared before list, and a
// Held must not be copied: the copy's list would still point into the source's bytes.
struct Held {
    explicit Held(const Bytes& b) : bytes(b), list{bytes.data(), bytes.size()} {}
    Bytes bytes;
    mvlist list;
};

// Every value of a one-word list through the iterator.
std::vector<uint32_t> Iterate(const mvlist* l, uint64_t start = 0, uint64_t count = ~0ull)
{
    std::vector<uint32_t> out;
    // The iterator keeps its state in this caller-supplied area, hence the alignment and the size
    // check through needed.
    alignas(8) uint8_t area[4096];
    size_t needed = 0;
    int rc = mvlist_iter_start(l, start, count, area, sizeof area, &needed, 4);
    EXPECT_EQ(rc, MVLIST_OK);
    EXPECT_LE(needed, sizeof area);
    // The loop stops on any result but MVLIST_OK. The call after it tells a proper end from an
    // error, and also requires that an ended iterator keeps answering MVLIST_END.
    while (mvlist_iter_next(area) == MVLIST_OK) {
        uint32_t v = 0;
        EXPECT_EQ(mvlist_iter_get(area, &v, 4), MVLIST_OK);
        out.push_back(v);
    }
    EXPECT_EQ(mvlist_iter_next(area), MVLIST_END);
    return out;
}

// The same values by random access.
std::vector<uint32_t> Indexed(const mvlist* l)
{
    uint64_t n = 0;
    EXPECT_EQ(mvlist_count(l, &n), MVLIST_OK);
    std::vector<uint32_t> out;
    for (uint64_t i = 0; i < n; ++i) {
        uint32_t v = 0;
        EXPECT_EQ(mvlist_value_at(l, i, &v, 4), MVLIST_OK);
        out.push_back(v);
    }
    return out;
}

}  // namespace

TEST(MvList, NodeKindGoldens)
{
    // Values worked by hand. The step at width 8 goes 250, 253, then 256 wraps to 0. Repeat(2, 5)
    // gives each value twice and cuts at five, so index 4 starts the next round with 7. In the
    // nested sum the inner list runs fastest: 0+1, 0+2, 0+3, 100+1 and so on. Window(2, 2) starts
    // at index 2 and takes two values. The last case wraps at 16 bits inside the repetition:
    // 65534, 65535, 0, 1, of which the window drops the first.
    struct Case {
        const char* name;
        Bytes list;
        std::vector<uint32_t> values;
    } cases[] = {
        {"step wraps at the width", Make(8, Step(4, {250}, {3})), {250, 253, 0, 3}},
        {"repetition", Make(32, Repeat(2, 5, List32({7, 9}))), {7, 7, 9, 9, 7}},
        {"nested sum", Make(32, NestedSum({List32({0, 100}), List32({1, 2, 3})})),
         {1, 2, 3, 101, 102, 103}},
        {"window", Make(32, Window(2, 2, List32({1, 2, 3, 4, 5}))), {3, 4}},
        {"concatenation", Make(32, Concat({List32({1, 2}), Step(3, {10}, {5}), List32({9})})),
         {1, 2, 10, 15, 20, 9}},
        {"nested in nested",
         Make(16, Concat({Window(1, 3, Repeat(1, 4, Step(4, {65534}, {1}))), List32({4})})),
         {65535, 0, 1, 4}},
    };
    for (const Case& c : cases) {
        Held h(c.list);
        // Both read paths must give the same values, so a node kind handled differently by one of
        // them shows up here.
        EXPECT_EQ(Iterate(&h.list), c.values) << c.name;
        EXPECT_EQ(Indexed(&h.list), c.values) << c.name;
    }
}

TEST(MvList, IteratorLimitsAndStarts)
{
    Held h(Make(32, Concat({List32({1, 2}), List32({3, 4})})));
    // Starting at index 1 with a limit of 2 takes the last value of the first child and the first
    // of the second, so the iterator has to cross the boundary.
    EXPECT_EQ(Iterate(&h.list, 1, 2), (std::vector<uint32_t>{2, 3}));
    alignas(8) uint8_t area[1024];
    size_t needed = 0;
    // A limit of zero ends at once, yet the area is still set up well enough for mvlist_iter_next
    // to answer.
    EXPECT_EQ(mvlist_iter_start(&h.list, 0, 0, area, sizeof area, &needed, 4), MVLIST_END);
    EXPECT_EQ(mvlist_iter_next(area), MVLIST_END);
    // The list holds four values, so index 4 is the first one past the end.
    EXPECT_EQ(mvlist_iter_start(&h.list, 4, 1, area, sizeof area, &needed, 4), MVLIST_BEYOND);
    // Even when the area is too small, needed is filled in, which lets a caller retry with a
    // larger one.
    EXPECT_EQ(mvlist_iter_start(&h.list, 0, 1, area, 4, &needed, 4), MVLIST_SIZE);
    EXPECT_GT(needed, 4u);
    // The value size must fit the list: 8 bytes are refused for 32-bit values.
    EXPECT_EQ(mvlist_iter_start(&h.list, 0, 1, area, sizeof area, &needed, 8), MVLIST_SIZE);
}

TEST(MvList, HeaderChecks)
{
    Bytes good = Make(32, List32({1}));
    Held h(good);
    EXPECT_EQ(mvlist_check_header(&h.list), MVLIST_OK);
    Bytes swappedFlag = good;
    swappedFlag[4] = 1;  // native magic but the other byte order claimed
    Held s(swappedFlag);
    EXPECT_EQ(mvlist_check_header(&s.list), MVLIST_BAD_LIST);
    uint64_t n;
    EXPECT_EQ(mvlist_count(&s.list, &n), MVLIST_BAD_LIST);
    Bytes badKind = good;
    // Byte 9 is the root node's kind: the header before it takes four bytes of magic, one of byte
    // order and four of width.
    badKind[9] = 9;
    Held k(badKind);
    EXPECT_EQ(mvlist_count(&k.list, &n), MVLIST_BAD_LIST);

    // A list written by a machine of the other byte order.
    Bytes other;
    // Writes a word in the reverse of the host's own order, whichever that is. Single bytes, such
    // as the flag and the node kind, go in unswapped.
    auto be32 = [&other](uint32_t v) {
        uint32_t x = __builtin_bswap32(v);
        uint8_t raw[4];
        memcpy(raw, &x, 4);
        other.insert(other.end(), raw, raw + 4);
    };
    be32(MVLIST_MAGIC);
    other.push_back(1);
    be32(32);
    other.push_back(MVNODE_LIST);
    be32(0);
    be32(2);
    be32(0x01020304);
    be32(5);
    Held o(other);
    EXPECT_EQ(Indexed(&o.list), (std::vector<uint32_t>{0x01020304, 5}));
}

TEST(MvList, RefusesListsThatPointOutside)
{
    Bytes cut = Make(32, List32({1, 2, 3}));
    // Half of the last value is gone. Counting fails although it returns no value, so the extent
    // is checked before the count is given.
    cut.resize(cut.size() - 2);
    Held c(cut);
    uint64_t n;
    EXPECT_EQ(mvlist_count(&c.list, &n), MVLIST_BAD_LIST);
    Bytes farChild = Make(32, Concat({List32({1}), List32({2})}));
    // Child 1's offset beyond the list.
    uint32_t far = 100000;
    // The 9 passes the header and the 5 the first bytes of the node. The offset sits at byte 14,
    // which is not aligned for a uint32_t, hence memcpy.
    memcpy(farChild.data() + 9 + 5, &far, 4);
    Held f(farChild);
    EXPECT_EQ(mvlist_count(&f.list, &n), MVLIST_BAD_LIST);
    // A repetition of zero would mean dividing the index by zero, so the read has to be refused.
    Held zeroRepeat(Make(32, Repeat(0, 3, List32({1}))));
    uint32_t v;
    EXPECT_EQ(mvlist_value_at(&zeroRepeat.list, 0, &v, 4), MVLIST_BAD_LIST);
    Held window(Make(32, Window(4, 3, List32({1, 2, 3, 4, 5}))));
    // Index 2 lies inside the window's three values but maps to 4 + 2 = 6 in a child of five.
    EXPECT_EQ(mvlist_value_at(&window.list, 2, &v, 4), MVLIST_BAD_LIST);
}

TEST(MvList, WideValuesWordOrderAndArithmetic)
{
    // 64-bit: two words, high first. 80-bit: three words, least significant first.
    Held w2(Make(64, Step(3, {0, 0xffffffff}, {0, 1})));
    uint32_t v[3];
    ASSERT_EQ(mvlist_value_at(&w2.list, 1, v, 8), MVLIST_OK);
    EXPECT_EQ(v[0], 1u);
    EXPECT_EQ(v[1], 0u);
    uint32_t words[3];
    EXPECT_EQ(mvlist_to_words(&w2.list, v, words, 2), MVLIST_OK);
    EXPECT_EQ(words[0], 1u);
    // Three words are more than a 64-bit value has, and one word is too few to hold it; the two
    // mistakes have separate results.
    EXPECT_EQ(mvlist_to_words(&w2.list, v, words, 3), MVLIST_TOO_WIDE);
    EXPECT_EQ(mvlist_to_words(&w2.list, v, words, 1), MVLIST_SIZE);

    // The start is 2^80 - 1, with just 16 bits used in the top word. One step further is 2^80,
    // which wraps to zero in all three words.
    Held w3(Make(80, Step(2, {0xffffffff, 0xffffffff, 0xffff}, {1, 0, 0})));
    ASSERT_EQ(mvlist_value_at(&w3.list, 1, v, 12), MVLIST_OK);
    EXPECT_EQ(v[0], 0u);
    EXPECT_EQ(v[1], 0u);
    EXPECT_EQ(v[2], 0u);  // wrapped modulo 2^80
    // Input words come most significant first, while this list stores the least significant first,
    // so the order is reversed and the missing top word becomes zero.
    const uint32_t msf[2] = {0x12, 0x34567890};
    EXPECT_EQ(mvlist_from_words(&w3.list, v, 12, msf, 2), MVLIST_OK);
    EXPECT_EQ(v[0], 0x34567890u);
    EXPECT_EQ(v[1], 0x12u);
    EXPECT_EQ(mvlist_from_words(&w3.list, v, 12, msf, 0), MVLIST_WORD_COUNT);
    // Eleven bytes are 88 bits. The leading 0xff is dropped, and the other ten fill the value from
    // the top: 0102, 03040506, 0708090a.
    const uint8_t bytes[] = {0xff, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a};
    EXPECT_EQ(mvlist_from_bytes(&w3.list, v, 12, bytes, 11), MVLIST_OK);
    EXPECT_EQ(v[2], 0x0102u);  // the top byte is beyond 80 bits
    EXPECT_EQ(v[0], 0x0708090au);
    // 5 - 7 is -2 modulo 2^80: the low word is 0xfffffffe and the top word is held to 0xffff.
    // Adding 7 back gives 5, with r serving as both input and result.
    uint32_t a[3] = {5, 0, 0}, b[3] = {7, 0, 0}, r[3];
    EXPECT_EQ(mvlist_value_sub(&w3.list, r, a, b), MVLIST_OK);
    EXPECT_EQ(r[0], 0xfffffffeu);
    EXPECT_EQ(r[2], 0xffffu);
    EXPECT_EQ(mvlist_value_add(&w3.list, r, r, b), MVLIST_OK);
    EXPECT_EQ(r[0], 5u);
    // 5 + 7 * 2^32 leaves 5 in the low word and puts 7 in the next, so the step count has to be
    // taken as 64 bits.
    EXPECT_EQ(mvlist_value_add_steps(&w3.list, r, a, b, 0x100000000ull), MVLIST_OK);
    EXPECT_EQ(r[0], 5u);
    EXPECT_EQ(r[1], 7u);
    EXPECT_EQ(mvlist_compare(&w3.list, a, b), -1);
}

TEST(MvList, FindRange)
{
    Held h(Make(32, List32({1, 3, 3, 3, 5, 8, 9})));
    uint64_t first = 99, found = 99;
    uint32_t scratch[1];
    // Both bounds are inclusive: 2 to 5 takes 3, 3, 3, 5 at indices 1 to 4.
    uint32_t low = 2, high = 5;
    EXPECT_EQ(mvlist_find_range(&h.list, 0, 7, &low, &high, &first, &found, scratch, 4), MVLIST_OK);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(found, 4u);
    // No value lies between 5 and 8. An empty range is still MVLIST_OK, so callers must look at
    // found.
    low = 6;
    high = 7;
    EXPECT_EQ(mvlist_find_range(&h.list, 0, 7, &low, &high, &first, &found, scratch, 4), MVLIST_OK);
    EXPECT_EQ(found, 0u);
    low = 3;
    high = 3;
    // The search starts at index 2, which leaves out the 3 at index 1. The reported first counts
    // from the start of the list, not of the search.
    EXPECT_EQ(mvlist_find_range(&h.list, 2, 5, &low, &high, &first, &found, scratch, 4), MVLIST_OK);
    EXPECT_EQ(first, 2u);
    EXPECT_EQ(found, 2u);
    EXPECT_EQ(mvlist_find_range(&h.list, 0, 7, &low, &high, &first, &found, scratch, 2), MVLIST_SIZE);
}

namespace {

mvlist* Own(const Bytes& b) { return mvlist_new(b.data(), b.size()); }

}  // namespace

TEST(MplsMap, BatchesPassOverRepeatedAndLeadingZeroKeys)
{
    mplsmap* map = mplsmap_new(1, 1, Own(Make(32, List32({0, 5, 5, 6}))),
                               Own(Make(64, List({{0, 0}, {0, 1}, {0, 2}, {0, 3}}))),
                               Own(Make(32, List32({100, 200, 201, 300}))));
    uint32_t trackerArea[4];
    uint32_t* trackers = trackerArea;
    uint32_t labels[4];
    uint64_t start = 0;
    uint32_t fetched = 0;
    int processed = -1;
    // A batch of one passes over key 0, takes the first 5 with its label 200, and moves start past
    // the second 5 to index 3. The next call goes on from there, and processed becomes 1 once the
    // end is reached.
    EXPECT_EQ(mplsmap_nextBatchInitialLabels(map, 1, &start, &fetched, &trackers, labels, &processed), 1);
    EXPECT_EQ(fetched, 1u);
    EXPECT_EQ(trackers[0], 5u);
    EXPECT_EQ(labels[0], 200u);
    EXPECT_EQ(processed, 0);
    EXPECT_EQ(start, 3u);
    EXPECT_EQ(mplsmap_nextBatchInitialLabels(map, 1, &start, &fetched, &trackers, labels, &processed), 1);
    EXPECT_EQ(fetched, 1u);
    EXPECT_EQ(trackers[0], 6u);
    EXPECT_EQ(labels[0], 300u);
    EXPECT_EQ(processed, 1);

    std::vector<uint32_t> walked;
    // MVLIST_END is the successful result of a full walk. The callback captures nothing, so the
    // vector travels through the user pointer.
    EXPECT_EQ(mplsmap_walk_trackers(
                  map, [](const uint32_t* key, uint32_t, void* user) {
                      static_cast<std::vector<uint32_t>*>(user)->push_back(key[0]);
                  },
                  &walked),
              MVLIST_END);
    EXPECT_EQ(walked, (std::vector<uint32_t>{5, 6}));
    mplsmap_free(map);
}

TEST(MplsMap, RangeLookupDecodesEntries)
{
    // Two-word keys, one word of minimum prefix.
    const uint64_t entry = 0x0abc123456789abcull;
    mplsmap* map = mplsmap_new(
        2, 1, Own(Make(64, List({{1, 1}, {1, 2}, {2, 7}, {3, 0}}))),
        Own(Make(64, List({{0, 0}, {static_cast<uint32_t>(entry >> 32), static_cast<uint32_t>(entry)},
                           {0, 5}, {0, 0}}))),
        Own(Make(32, List32({10, 20, 30, 40}))));
    const uint32_t key[2] = {1, 0};
    // Filled with 77 so that the check below can tell an untouched array from a written one.
    uint32_t exact[2] = {77, 77};
    uint32_t count = 0;
    mplsmap_record* records = nullptr;
    // A length of 32 bits compares the first key word alone, so both entries under 1 match. The
    // caller frees the records.
    EXPECT_EQ(mplsmap_lookup(map, key, 32, exact, &count, &records), 0);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(exact[0], 77u);  // the minimum prefix is not the whole key
    EXPECT_EQ(records[1].a, 0x1234);
    EXPECT_EQ(records[1].b, 0x56);
    EXPECT_EQ(records[1].c, 0x789abcu);
    EXPECT_EQ(records[1].d, 0xabcu);
    free(records);

    uint32_t label = 0;
    EXPECT_EQ(mplsmap_lookup_with_labels(map, key, 32, exact, &count, &records, &label), 0);
    EXPECT_EQ(label, 10u);
    // The range's first label, 10, is put above the low twelve bits of d in both records, leaving
    // 0xabc in place.
    EXPECT_EQ(records[1].d, 0xabcu | (10u << 12));
    EXPECT_EQ(records[0].d, 10u << 12);
    free(records);

    const uint32_t exactKey[2] = {2, 7};
    EXPECT_EQ(mplsmap_lookup(map, exactKey, 64, exact, &count, &records), 0);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(records[0].c, 5u);
    free(records);
    // Sixteen bits are less than the one-word minimum. That counts as no match, not as an error,
    // and records is reset to null, so there is nothing to free.
    EXPECT_EQ(mplsmap_lookup(map, exactKey, 16, exact, &count, &records), 0);  // prefix too short
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(records, nullptr);

    mplsmap_free_initial_labels(map);
    EXPECT_EQ(mplsmap_lookup_with_labels(map, key, 32, exact, &count, &records, &label), -1);
    mplsmap_free(map);

    mplsmap* exactMap = mplsmap_new(1, 1, Own(Make(32, List32({3, 4, 4, 9}))),
                                    Own(Make(64, List({{0, 1}, {0, 2}, {0, 3}, {0, 4}}))), nullptr);
    const uint32_t four[1] = {4};
    // Here the minimum prefix is the whole key, so exact is filled in; the matches are at indices
    // 1 and 2.
    EXPECT_EQ(mplsmap_lookup(exactMap, four, 32, exact, &count, &records), 0);
    EXPECT_EQ(exact[0], 1u);
    EXPECT_EQ(exact[1], 2u);
    free(records);
    mplsmap_free(exactMap);
}

TEST(MplsMap, WalkPairs)
{
    Held a(Make(32, List32({1, 2, 3}))), b(Make(32, Step(3, {10}, {10}))), c(Make(32, List32({1})));
    struct Seen {
        std::vector<std::pair<uint32_t, uint32_t>> pairs;
        int finished = 0;
    } seen;
    auto batch = [](uint32_t counters[2], const uint32_t* x, const uint32_t* y, void* user) {
        auto* s = static_cast<Seen*>(user);
        s->pairs.emplace_back(x[0], y[0]);
        // A non-zero result stops the walk and becomes its return value, so the third pair is not
        // delivered.
        return counters[1] == 2 ? 7 : 0;
    };
    auto finish = [](void* user) { ++static_cast<Seen*>(user)->finished; };
    EXPECT_EQ(mplsmap_walk_pairs(&a.list, 4, &b.list, 4, nullptr, batch, finish, &seen), 7);
    EXPECT_EQ(seen.pairs, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 10}, {2, 20}}));
    EXPECT_EQ(seen.finished, 1);
    EXPECT_EQ(mplsmap_walk_pairs(&a.list, 4, &c.list, 4, nullptr, batch, finish, &seen),
              MPLSMAP_PAIR_MISMATCH);
    // The finish callback runs after a length mismatch too, so cleanup can be placed there.
    EXPECT_EQ(seen.finished, 2);
    auto refuse = [](uint64_t, void*, const mvlist*) { return 3; };
    EXPECT_EQ(mplsmap_walk_pairs(&a.list, 4, &b.list, 4, refuse, batch, finish, &seen), 3);
}

TEST(MplsMap, EndlessListsAreRefusedNotWalked)
{
    // 2^40 zero keys in a few bytes.
    mplsmap* map = mplsmap_new(1, 1, Own(Make(32, Step(1ull << 40, {0}, {0}))),
                               Own(Make(64, Step(1ull << 40, {0, 0}, {0, 0}))),
                               Own(Make(32, Step(1ull << 40, {0}, {0}))));
    uint32_t trackerArea[4];
    uint32_t* trackers = trackerArea;
    uint32_t labels[4];
    uint64_t start = 0;
    uint32_t fetched = 0;
    int processed = 0;
    // Passing over zero keys one by one would take 2^40 steps, so a refusal is what keeps this
    // call from hanging.
    EXPECT_EQ(mplsmap_nextBatchInitialLabels(map, 4, &start, &fetched, &trackers, labels, &processed), -1);
    EXPECT_EQ(mplsmap_walk_trackers(map, [](const uint32_t*, uint32_t, void*) {}, nullptr), MVLIST_SIZE);
    const uint32_t key[1] = {0};
    uint32_t exact[2], count = 0;
    mplsmap_record* records = nullptr;
    EXPECT_EQ(mplsmap_lookup(map, key, 32, exact, &count, &records), -1);
    EXPECT_EQ(records, nullptr);
    mplsmap_free(map);

    // A long run of one key inside an acceptable list.
    mplsmap* runs = mplsmap_new(1, 1, Own(Make(32, Step(MPLSMAP_MAX_REPEATS + 10, {3}, {0}))),
                                Own(Make(64, Step(MPLSMAP_MAX_REPEATS + 10, {0, 0}, {0, 0}))),
                                Own(Make(32, Step(MPLSMAP_MAX_REPEATS + 10, {0}, {1}))));
    // The variable is shared with the earlier map, so it has to be put back to the beginning.
    start = 0;
    EXPECT_EQ(mplsmap_nextBatchInitialLabels(runs, 4, &start, &fetched, &trackers, labels, &processed), -1);
    mplsmap_free(runs);
}
