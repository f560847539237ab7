// The EID database: address arithmetic, the run-compression cases, and a
// model check against a per-prefix map over random add, withdraw and
// replace sequences.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ov_lisp_db.h"

namespace {

using u128 = unsigned __int128;

prefix V4(const char* text, int len)
{
    prefix p{};
    p.family = AF_INET;
    p.prefixlen = static_cast<uint8_t>(len);
    in_addr a{};
    inet_pton(AF_INET, text, &a);
    p.u.prefix4.s_addr = ntohl(a.s_addr); // the database's host order
    return p;
}

// Unlike V4, this keeps the address as 16 bytes in network order, which is the form Value and
// FromIndex expect for IPv6.
prefix V6(const char* text, int len)
{
    prefix p{};
    p.family = AF_INET6;
    p.prefixlen = static_cast<uint8_t>(len);
    inet_pton(AF_INET6, text, &p.u.prefix6);
    return p;
}

// The address as one integer whose highest bit is the first address bit, over 32 bits for IPv4 and
// 128 for IPv6. The family is lost, so equal numbers from different families do not mean equal
// addresses.
u128 Value(const prefix& p)
{
    if (p.family == AF_INET) {
        return p.u.prefix4.s_addr;
    }
    u128 v = 0;
    for (int i = 0; i < 16; i++) {
        v = (v << 8) | p.u.val[i];
    }
    return v;
}

int Bits(int family)
{
    return family == AF_INET ? 32 : 128;
}

prefix FromIndex(int family, int len, u128 index)
{
    prefix p{};
    p.family = static_cast<uint8_t>(family);
    p.prefixlen = static_cast<uint8_t>(len);
    u128 v = index << (Bits(family) - len);
    if (family == AF_INET) {
        p.u.prefix4.s_addr = static_cast<uint32_t>(v);
    } else {
        // Filled from the last byte backwards, because the low byte of the number is the end of
        // the address.
        for (int i = 15; i >= 0; i--) {
            p.u.val[i] = static_cast<uint8_t>(v);
            v >>= 8;
        }
    }
    return p;
}

u128 IndexOf(const prefix& p, int len)
{
    return Value(p) >> (Bits(p.family) - len);
}

// ---- address arithmetic ------------------------------------------------------------

struct CompareRow {
    prefix a, b;
    // Exactly -1, 0 or 1: the test compares the value itself and not just its sign.
    int want;
};

TEST(LocsepdDbArithmetic, CompareMasksEachSideToItsOwnLength)
{
    const CompareRow rows[] = {
        {V4("10.1.0.0", 16), V4("10.1.2.0", 24), -1},
        {V4("10.1.2.0", 24), V4("10.1.0.0", 16), 1},
        {V4("10.9.9.9", 0), V4("192.0.2.1", 0), 0},
        {V4("10.0.0.7", 24), V4("10.0.0.0", 24), 0},
        {V4("255.255.255.255", 32), V4("255.255.255.254", 32), 1},
        {V4("10.0.0.0", 8), V6("::", 0), -1},
        {V6("::", 0), V4("10.0.0.0", 8), 1},
        {V6("2001:db8::1", 64), V6("2001:db8::2", 64), 0},
        {V6("2001:db8::1", 128), V6("2001:db8::2", 128), -1},
    };
    for (const CompareRow& row : rows) {
        int got = ov_lisp_addr_compare(&row.a, &row.b);
        EXPECT_EQ(got, row.want) << uint64_t(Value(row.a)) << " " << int(row.a.prefixlen);
    }
}

struct DifferentRow {
    prefix a, b;
    // Signed and 64 bits wide: the order of the arguments gives the sign, and two IPv4 /32s can be
    // 4294967295 apart.
    int64_t want;
};

TEST(LocsepdDbArithmetic, DifferenceCountsPrefixesOfTheFirstLength)
{
    const DifferentRow rows[] = {
        {V4("10.0.1.0", 24), V4("10.0.3.0", 24), 2},
        {V4("10.0.3.0", 24), V4("10.0.1.0", 24), -2},
        {V6("2001:db8::", 64), V6("2001:db8:0:5::", 64), 5},
        {V4("0.0.0.0", 0), V4("255.0.0.0", 0), 0},
        {V4("0.0.0.0", 32), V4("255.255.255.255", 32), 4294967295LL},
        {V6("::", 0), V6("ffff::", 0), 0},
        {V6("2001:db8::1:0", 112), V6("2001:db8::9:0", 112), 8},
    };
    for (const DifferentRow& row : rows) {
        EXPECT_EQ(ov_lisp_addr_different(&row.a, &row.b), row.want) << int(row.a.prefixlen);
    }
}

struct DistanceRow {
    // Addresses as 32-bit words in host order, most significant first; an IPv4 address occupies
    // the first word.
    uint32_t a[4], b[4];
    int len;
    int64_t want;
    bool at_least; // the result is out of a run's range: at least want
};

TEST(LocsepdDbArithmetic, DistanceAcrossWordsReachesOutOfRangeAboveTheLastWord)
{
    // At length 24 the first words 0x0a000100 and 0x0a000300 differ by 0x200, and dropping 8 host
    // bits leaves 2. At 60 the second word loses 4 bits, so 0x20 becomes 2. A step in a word above
    // the last one that counts is worth 2^32 prefixes, more than a 32-bit run count can hold.
    const DistanceRow rows[] = {
        {{1, 2, 3, 10}, {1, 2, 3, 17}, 128, 7, false},
        {{1, 2, 3, 10}, {1, 2, 4, 10}, 128, int64_t(1) << 32, true},
        {{1, 2, 3, 0}, {1, 3, 3, 0}, 96, int64_t(1) << 32, true},
        {{0x0a000100, 0, 0, 0}, {0x0a000300, 0, 0, 0}, 24, 2, false},
        {{0, 0, 0, 0}, {0xffffffff, 0, 0, 0}, 32, 0xffffffffLL, false},
        {{7, 0, 0, 0}, {9, 0, 0, 0}, 0, 0, false},
        {{0, 0x10, 0, 0}, {0, 0x30, 0, 0}, 60, 2, false},
    };
    for (const DistanceRow& row : rows) {
        int64_t got = ov_lisp_prefix_distance(row.a, row.b, row.len);
        if (row.at_least) {
            EXPECT_GE(got, row.want) << row.len;
        } else {
            EXPECT_EQ(got, row.want) << row.len;
        }
    }
}

struct BelongRow {
    prefix start;
    uint32_t count;
    prefix addr;
    // The index of the address within the run, from 0 to count - 1, or -1 when it lies outside.
    int64_t want;
};

TEST(LocsepdDbArithmetic, BelongingGivesTheIndexWithinTheRun)
{
    const BelongRow rows[] = {
        {V4("10.0.0.0", 24), 4, V4("10.0.2.77", 32), 2},
        {V4("10.0.0.0", 24), 4, V4("10.0.4.0", 32), -1},
        {V4("10.0.1.0", 24), 4, V4("10.0.0.255", 32), -1},
        {V4("0.0.0.0", 0), 1, V4("203.0.113.9", 32), 0},
        {V4("255.255.255.254", 32), 2, V4("255.255.255.255", 32), 1},
        {V6("2001:db8::", 120), 16, V6("2001:db8::f42", 128), 15},
        {V6("2001:db8::", 120), 16, V6("2001:db8::1000", 128), -1},
        {V6("2001:db8::", 64), 2, V6("2001:db9::", 128), -1},
        {V4("10.0.0.0", 24), 4, V6("::a00:1", 128), -1},
    };
    for (const BelongRow& row : rows) {
        EXPECT_EQ(ov_lisp_addr_belong_to_range(&row.start, row.count, &row.addr), row.want) << int(row.start.prefixlen);
    }
}

struct IncrementRow {
    prefix start;
    uint32_t n;
    prefix want;
};

TEST(LocsepdDbArithmetic, IncrementStepsWholePrefixes)
{
    const IncrementRow rows[] = {
        {V4("10.0.0.0", 24), 4, V4("10.0.4.0", 24)},
        {V4("10.0.0.0", 32), 300, V4("10.0.1.44", 32)},
        {V4("10.0.0.0", 0), 3, V4("10.0.0.0", 0)},
        {V4("10.0.0.0", 8), 1, V4("11.0.0.0", 8)},
        {V6("2001:db8::ff00", 120), 1, V6("2001:db8::1:0", 120)},
        {V6("2001:db8::", 64), 5, V6("2001:db8:0:5::", 64)},
    };
    for (const IncrementRow& row : rows) {
        prefix out{};
        ov_lisp_prefix_increment_by(&row.start, row.n, &out);
        // The length is checked separately because the comparison below masks each side to its own
        // length, and different lengths can still compare equal.
        EXPECT_EQ(out.prefixlen, row.want.prefixlen);
        EXPECT_EQ(ov_lisp_addr_compare(&out, &row.want), 0) << uint64_t(Value(out));
    }
}

TEST(LocsepdDbArithmetic, SortedInsertReturnsTheEqualElementAndInsertsNothing)
{
    list* l = list_create();
    l->cmp = [](void* a, void* b) { return *static_cast<int*>(a) - *static_cast<int*>(b); };
    // The value 5 occurs twice in separate elements, so the returned pointer tells which one the
    // list holds. The list stores pointers into this array.
    int v[] = {5, 1, 9, 5, 7};
    EXPECT_EQ(ov_lisp_rloc_list_insert_sorted(l, &v[0]), nullptr);
    EXPECT_EQ(ov_lisp_rloc_list_insert_sorted(l, &v[1]), nullptr);
    EXPECT_EQ(ov_lisp_rloc_list_insert_sorted(l, &v[2]), nullptr);
    EXPECT_EQ(ov_lisp_rloc_list_insert_sorted(l, &v[3]), &v[0]);
    EXPECT_EQ(ov_lisp_rloc_list_insert_sorted(l, &v[4]), nullptr);
    std::vector<int> got;
    for (listnode* n = l->head; n != nullptr; n = n->next) {
        got.push_back(*static_cast<int*>(n->data));
    }
    EXPECT_EQ(got, (std::vector<int>{1, 5, 7, 9}));
    list_destroy(l);
}

// ---- the database ----------------------------------------------------------------------

// Locator addresses are numbered 1..4: 192.0.2.N or 2001:db8:ffff::N.
struct Db {
    // Owned by this helper and destroyed with it. Tests reach into it directly to look at slots,
    // runs and sets.
    ov_lisp_db* db = ov_lisp_db_create();
    // Locators hands out pointers to these entries, so the vector must not grow once the
    // constructor has filled it.
    std::vector<ov_lisp_locator> pool;
    // The family selects the locators' addresses; the prefixes added later may be of either
    // family. With replace, an add overwrites the locators of the prefixes it covers; without it,
    // the new ones are merged in.
    explicit Db(int family, bool replace = false)
    {
        if (replace) {
            db->flags |= OV_LISP_DB_F_REPLACE;
        }
        for (int i = 1; i <= 4; i++) {
            ov_lisp_locator l{};
            l.priority = 1;
            l.weight = 100;
            std::string text = family == AF_INET ? "192.0.2." + std::to_string(i) : "2001:db8:ffff::" + std::to_string(i);
            l.addr = family == AF_INET ? V4(text.c_str(), 32) : V6(text.c_str(), 128);
            pool.push_back(l);
        }
    }
    ~Db() { ov_lisp_db_destroy(db); }
    // Gives a new list that borrows its elements from the pool: the caller destroys the list, and
    // the locators stay. The numbers must lie in 1..4, since they index the pool directly.
    list* Locators(const std::set<int>& which)
    {
        list* l = list_create();
        for (int i : which) {
            listnode_append(l, &pool[i - 1]);
        }
        return l;
    }
    // Turns an address back into its locator number. An address that is not in the pool gives 0, a
    // number no test asks for, so a stray locator shows up as a failed comparison.
    int Number(const prefix& addr) const
    {
        for (size_t i = 0; i < pool.size(); i++) {
            if (ov_lisp_addr_compare(&pool[i].addr, &addr) == 0) {
                return int(i) + 1;
            }
        }
        return 0;
    }
    // Reads the locators of a run as a set of numbers, so comparisons ignore the order in which
    // the database keeps them.
    std::set<int> SetOf(const ov_lisp_db_range* r) const
    {
        std::set<int> s;
        for (listnode* n = r->set->locators->head; n != nullptr; n = n->next) {
            s.insert(Number(static_cast<ov_lisp_db_locator*>(n->data)->loc.addr));
        }
        return s;
    }
    // The insert takes over the new range, so it is not freed here, while the locator list remains
    // the caller's. An assertion in this helper ends the helper alone; tests that must stop as
    // well wrap the call in ASSERT_NO_FATAL_FAILURE.
    void Add(const prefix& start, uint32_t count, const std::set<int>& locs, const prefix& source)
    {
        list* l = Locators(locs);
        ov_lisp_db_prefix_ctx* ctx = nullptr;
        ASSERT_EQ(ov_lisp_db_insert(db, ov_lisp_db_range_new(&start, count, &source), l, &ctx), 0);
        EXPECT_NE(ctx, nullptr);
        list_destroy(l);
    }
    // A null set withdraws the prefixes whole, and a given set withdraws just those locators. The
    // range describes the request and stays the caller's, so it is freed here, in contrast to Add.
    void Withdraw(const prefix& start, uint32_t count, const std::set<int>* locs, const prefix& source)
    {
        ov_lisp_db_range* w = ov_lisp_db_range_new(&start, count, &source);
        list* l = locs != nullptr ? Locators(*locs) : nullptr;
        ov_lisp_db_remove(db, w, l);
        if (l != nullptr) {
            list_destroy(l);
        }
        ov_lisp_db_range_free(w);
    }
    struct Run {
        // The index at the length of the slot, not an address, so the run after this one can start
        // at first + count at the earliest. The family is not recorded.
        u128 first;
        uint32_t count;
        std::set<int> locs;
        bool operator==(const Run& o) const { return first == o.first && count == o.count && locs == o.locs; }
    };
    // Lists the runs of one length in the order the database holds them, so comparing the result
    // checks sorting and compression as well as contents. A slot that does not exist counts as one
    // without runs.
    std::vector<Run> Runs(int len) const
    {
        std::vector<Run> out;
        if (db->slots[len] == nullptr) {
            return out;
        }
        for (listnode* n = db->slots[len]->runs->head; n != nullptr; n = n->next) {
            auto* r = static_cast<ov_lisp_db_range*>(n->data);
            out.push_back({IndexOf(r->start, len), r->count, SetOf(r)});
        }
        return out;
    }
};

const prefix kSource = V4("198.51.100.1", 32);

TEST(LocsepdDb, TwoAdjacentRunsWithEqualLocatorsBecomeOne)
{
    Db d(AF_INET);
    d.Add(V4("10.0.0.0", 24), 4, {1, 2}, kSource);
    d.Add(V4("10.0.4.0", 24), 4, {2, 1}, kSource);
    auto runs = d.Runs(24);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].count, 8u);
    EXPECT_TRUE(runs[0].first == IndexOf(V4("10.0.0.0", 24), 24));
    // A run between two equal ones joins them.
    d.Add(V4("10.0.12.0", 24), 4, {1, 2}, kSource);
    d.Add(V4("10.0.8.0", 24), 4, {1, 2}, kSource);
    runs = d.Runs(24);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].count, 16u);
}

// RFC 6833: each EID-prefix is answered with the locator set registered
// for it. A map server's database (replace mode, as db5) takes 10.8.0.0/24
// with locator 10.79.40.20 at priority 4, weight 40, then a second /24
// with the same address: that prefix keeps its own fields, 10.8.0.0/24
// its 4/40; the two share a set (or a run) only when every field agrees.
TEST(LocsepdDb, EachPrefixKeepsTheLocatorFieldsItWasRegisteredWith)
{
    struct Row {
        const char* name;
        const char* second;
        ov_lisp_locator loc; // priority, weight, multicast priority and weight, flags
        // Whether both prefixes must end up with the same set object. Adjacent prefixes with equal
        // fields are one run, and separate ones still share the set.
        bool shared;
    };
    const ov_lisp_locator first{4, 40, 255, 0, OV_LISP_LOCATOR_F_REACHABLE, V4("10.79.40.20", 32)};
    // Each variant has the address of the first locator and differs at most in its fields, so a
    // database that told locators apart by address alone would fail these rows.
    auto with = [&](uint8_t pri, uint8_t weight, uint8_t mpri, uint8_t mweight, uint16_t flags) {
        return ov_lisp_locator{pri, weight, mpri, mweight, flags, first.addr};
    };
    const Row rows[] = {
        {"apart, other priority and weight", "10.9.0.0", with(6, 60, 255, 0, OV_LISP_LOCATOR_F_REACHABLE), false},
        {"adjacent, other priority and weight", "10.8.1.0", with(6, 60, 255, 0, OV_LISP_LOCATOR_F_REACHABLE), false},
        {"apart, other multicast weight", "10.9.0.0", with(4, 40, 255, 7, OV_LISP_LOCATOR_F_REACHABLE), false},
        {"adjacent, other flags", "10.8.1.0", with(4, 40, 255, 0, 0), false},
        {"apart, the same locator", "10.9.0.0", first, true},
        {"adjacent, the same locator", "10.8.1.0", first, true},
        {"the same prefix again, other priority", "10.8.0.0", with(6, 60, 255, 0, OV_LISP_LOCATOR_F_REACHABLE), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ov_lisp_db* db = ov_lisp_db_create();
        db->flags |= OV_LISP_DB_F_REPLACE;
        const prefix a = V4("10.8.0.0", 24), b = V4(row.second, 24);
        for (const auto& [eid, loc] : {std::pair{a, first}, std::pair{b, row.loc}}) {
            // This copy and its list end with each pass, while the checks below read the locator
            // again: the database must hold its own copy.
            ov_lisp_locator held = loc;
            list* l = list_create();
            listnode_append(l, &held);
            ASSERT_EQ(ov_lisp_db_insert(db, ov_lisp_db_range_new(&eid, 1, &kSource), l, nullptr), 0);
            list_destroy(l);
        }
        ov_lisp_db_range* ra = ov_lisp_db_find_range(db, &a);
        ov_lisp_db_range* rb = ov_lisp_db_find_range(db, &b);
        ASSERT_NE(ra, nullptr);
        ASSERT_NE(rb, nullptr);
        // The same prefix again replaces what it had.
        const ov_lisp_locator& want_a = ov_lisp_addr_compare(&a, &b) == 0 ? row.loc : first;
        for (const auto& [run, want] : {std::pair{ra, want_a}, std::pair{rb, row.loc}}) {
            // One entry, because a second registration of the same address must replace the fields
            // and not add a locator beside the first.
            ASSERT_EQ(run->set->locators->count, 1u);
            const ov_lisp_locator& got = static_cast<ov_lisp_db_locator*>(run->set->locators->head->data)->loc;
            EXPECT_EQ(got.priority, want.priority);
            EXPECT_EQ(got.weight, want.weight);
            EXPECT_EQ(got.mpriority, want.mpriority);
            EXPECT_EQ(got.mweight, want.mweight);
            EXPECT_EQ(got.flags, want.flags);
        }
        // The pointers are compared, not the contents, since the sharing itself is under test.
        EXPECT_EQ(ra->set == rb->set, row.shared);
        ov_lisp_db_destroy(db);
    }
}

struct MiddleRow {
    bool replace;
    // The locators expected on the overlapped prefixes: {1, 2} merged with {3} is {1, 2, 3}, and
    // replaced by {3} is {3}.
    std::set<int> middle;
};

TEST(LocsepdDb, ADifferentListInTheMiddleLeavesHeadMiddleAndTail)
{
    const MiddleRow rows[] = {{false, {1, 2, 3}}, {true, {3}}};
    for (const MiddleRow& row : rows) {
        Db d(AF_INET, row.replace);
        d.Add(V4("10.0.0.0", 24), 10, {1, 2}, kSource);
        d.Add(V4("10.0.4.0", 24), 2, {3}, kSource);
        u128 base = IndexOf(V4("10.0.0.0", 24), 24);
        // The add covers prefixes 4 and 5 of a run of ten, which leaves 0 to 3 before it and 6 to
        // 9 after it: 4 + 2 + 4 = 10.
        std::vector<Db::Run> want = {{base, 4, {1, 2}}, {base + 4, 2, row.middle}, {base + 6, 4, {1, 2}}};
        EXPECT_EQ(d.Runs(24), want) << row.replace;
        // Head and tail still share one set.
        auto* head = static_cast<ov_lisp_db_range*>(d.db->slots[24]->runs->head->data);
        auto* tail = static_cast<ov_lisp_db_range*>(d.db->slots[24]->runs->tail->data);
        EXPECT_EQ(head->set, tail->set);
    }
}

TEST(LocsepdDb, LongestMatchNeverAnswersASlashZero)
{
    Db d(AF_INET);
    // The /0 is stored like another prefix and covers the host asked for, yet the search must
    // report no match and leave the output list empty.
    d.Add(V4("0.0.0.0", 0), 1, {1}, kSource);
    prefix host = V4("10.1.2.3", 32);
    list* out = list_create();
    int len = -1;
    EXPECT_EQ(ov_lisp_db_longest_match(d.db, &host, out, &len), 0);
    EXPECT_EQ(out->count, 0u);
    // With a /8 present the same question is answered by it, and its length is reported through
    // the last argument.
    d.Add(V4("10.0.0.0", 8), 1, {2}, kSource);
    EXPECT_EQ(ov_lisp_db_longest_match(d.db, &host, out, &len), 1);
    EXPECT_EQ(len, 8);
    ASSERT_EQ(out->count, 1u);
    EXPECT_EQ(d.SetOf(static_cast<ov_lisp_db_range*>(out->head->data)), std::set<int>{2});
    list_destroy(out);
}

TEST(LocsepdDb, AWithdrawalOfAnotherSourceLeavesTheSharedLocator)
{
    Db d(AF_INET);
    const prefix other = V4("198.51.100.2", 32);
    d.Add(V4("10.0.0.0", 24), 4, {1}, kSource);
    d.Add(V4("10.0.0.0", 24), 4, {1, 2}, other);
    const std::set<int> both = {1, 2};
    // Locator 1 now has two sources and locator 2 has one. This withdrawal takes away the second
    // source's share: 2 has no source left and goes, 1 stays because the first source still holds
    // it.
    d.Withdraw(V4("10.0.0.0", 24), 4, &both, other);
    auto runs = d.Runs(24);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].locs, std::set<int>{1});
    const std::set<int> one = {1};
    // Here the last source of the last locator goes, so the prefix disappears. The run of four is
    // cut at its second prefix into one before it and two after it.
    d.Withdraw(V4("10.0.1.0", 24), 1, &one, kSource);
    u128 base = IndexOf(V4("10.0.0.0", 24), 24);
    std::vector<Db::Run> want = {{base, 1, {1}}, {base + 2, 2, {1}}};
    EXPECT_EQ(d.Runs(24), want);
}

TEST(LocsepdDb, LookupsKeepTheContextOfTheAddedPrefixes)
{
    Db d(AF_INET);
    const prefix start = V4("10.0.0.0", 24);
    ov_lisp_db_range* run = ov_lisp_db_range_new(&start, 4, &kSource);
    // Record data set on the range before the insert must reach the stored run. The TTL counts
    // minutes and the context counts seconds, so 15 becomes 900.
    run->rec.ttl = 15;
    list* l = d.Locators({1});
    ov_lisp_db_prefix_ctx* ctx = nullptr;
    ASSERT_EQ(ov_lisp_db_insert(d.db, run, l, &ctx), 0);
    list_destroy(l);
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ctx->ttl_left, 15 * 60);
    EXPECT_EQ(ctx->references, 1u);
    // The third of the four prefixes, to show that a prefix inside the run finds the same context
    // as the add returned.
    prefix p = V4("10.0.2.0", 24);
    ov_lisp_db_range* hit = ov_lisp_db_find_range(d.db, &p);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->rec.ttl, 15u);
    EXPECT_EQ(ov_lisp_db_ctx_of(hit, &p), ctx);
    // Same address, other length: find_range is an exact question and must not fall back to the
    // covering /24.
    prefix other_len = V4("10.0.2.0", 25);
    EXPECT_EQ(ov_lisp_db_find_range(d.db, &other_len), nullptr);
    prefix host = V4("10.0.3.9", 32);
    list* out = list_create();
    int len = 0;
    ASSERT_EQ(ov_lisp_db_longest_match(d.db, &host, out, &len), 1);
    EXPECT_EQ(static_cast<ov_lisp_db_range*>(out->head->data)->offset, 3u);
    list_destroy(out);
}

// A run's contexts lie end to end from its first prefix to its last, so
// that each prefix has exactly one.
bool ContextsTileTheRun(ov_lisp_db_range* r)
{
    int len = r->start.prefixlen;
    u128 next = IndexOf(r->start, len);
    for (ov_lisp_db_prefix_ctx* c = ov_lisp_db_ctx_first(r); c != nullptr; c = ov_lisp_db_ctx_next(r, c)) {
        // The next context must start just where the previous one ended, so a gap and an overlap
        // both fail. An empty span would cover no prefix and is refused too.
        if (IndexOf(c->prefix, len) != next || c->span == 0) {
            return false;
        }
        next += c->span;
    }
    // The spans must also add up to the run's count: two contexts of 2 tile a run of 4, while a
    // single one of 2 would fail here.
    return next == IndexOf(r->start, len) + r->count;
}

// Two adds joined into one run, then one add over the whole run: every
// prefix of it answers with the latest registration, not the first add's.
TEST(LocsepdDb, AnAddOverAJoinedRunRefreshesEachOfItsPrefixes)
{
    Db d(AF_INET);
    const prefix later = V4("198.51.100.2", 32);
    // Like Db::Add, but with a chosen TTL, which has to be set on the range before the insert
    // takes it over. An assertion in it ends the lambda alone.
    auto add = [&](const char* text, uint32_t count, uint32_t ttl, const prefix& who) {
        prefix start = V4(text, 24);
        ov_lisp_db_range* run = ov_lisp_db_range_new(&start, count, &who);
        run->rec.ttl = ttl;
        list* l = d.Locators({1});
        ASSERT_EQ(ov_lisp_db_insert(d.db, run, l, nullptr), 0);
        list_destroy(l);
    };
    add("10.0.0.0", 2, 15, kSource);
    add("10.0.2.0", 2, 15, kSource);
    ASSERT_EQ(d.Runs(24).size(), 1u);
    add("10.0.0.0", 4, 30, later);
    for (const char* text : {"10.0.0.0", "10.0.1.0", "10.0.2.0", "10.0.3.0"}) {
        prefix p = V4(text, 24);
        ov_lisp_db_range* hit = ov_lisp_db_find_range(d.db, &p);
        ASSERT_NE(hit, nullptr) << text;
        EXPECT_EQ(hit->rec.ttl, 30u) << text;
        ov_lisp_db_prefix_ctx* c = ov_lisp_db_ctx_of(hit, &p);
        ASSERT_NE(c, nullptr) << text;
        EXPECT_EQ(c->ttl_left, 30 * 60) << text;
        EXPECT_TRUE(prefix_same(&c->registrant, &later)) << text;
        EXPECT_TRUE(ContextsTileTheRun(hit)) << text;
    }
}

// A map server registers consecutive prefixes one record at a time: a pass
// without a locator, one with a locator (each prefix moves to another set)
// and a refresh. They end as one run whose contexts, one per prefix, tile it
// and know their run; a withdrawal inside it and an add of another locator
// cut it around the prefix's context and leave the others where they were.
TEST(LocsepdDb, PrefixesRegisteredOneAtATimeKeepAContextEach)
{
    Db d(AF_INET);
    const uint32_t n = 300;
    const prefix first = V4("10.0.0.0", 32);
    // Plain addition works because the database keeps IPv4 addresses in host order.
    auto nth = [&](uint32_t i) {
        prefix p = first;
        p.u.prefix4.s_addr += i;
        return p;
    };
    // The empty set is a valid registration: the prefixes exist, without a locator. In the second
    // pass the locator is merged in one prefix at a time, so the run with {1} grows from the front
    // while the run without one shrinks.
    for (const std::set<int>& locs : {std::set<int>{}, std::set<int>{1}, std::set<int>{1}})
        for (uint32_t i = 0; i < n; i++)
            ASSERT_NO_FATAL_FAILURE(d.Add(nth(i), 1, locs, kSource));
    ASSERT_EQ(d.Runs(32).size(), 1u);
    EXPECT_EQ(d.Runs(32)[0].count, n);
    EXPECT_EQ(d.Runs(32)[0].locs, std::set<int>{1});
    // Walks runs in order and contexts within them, so the result is in address order and entry i
    // belongs to prefix i as long as there is one context per prefix. On the way it checks that
    // each context leads back to the run that lists it.
    auto contexts = [&] {
        std::vector<ov_lisp_db_prefix_ctx*> all;
        for (listnode* ln = d.db->slots[32]->runs->head; ln != nullptr; ln = ln->next) {
            auto* r = static_cast<ov_lisp_db_range*>(ln->data);
            EXPECT_TRUE(ContextsTileTheRun(r));
            for (ov_lisp_db_prefix_ctx* c = ov_lisp_db_ctx_first(r); c != nullptr; c = ov_lisp_db_ctx_next(r, c)) {
                EXPECT_EQ(ov_lisp_db_ctx_run(c), r);
                all.push_back(c);
            }
        }
        return all;
    };
    std::vector<ov_lisp_db_prefix_ctx*> before = contexts();
    ASSERT_EQ(before.size(), size_t(n));
    for (uint32_t i = 0; i < n; i++) {
        EXPECT_EQ(before[i]->span, 1u);
        prefix p = nth(i);
        ov_lisp_db_range* hit = ov_lisp_db_find_range(d.db, &p);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(ov_lisp_db_ctx_of(hit, &p), before[i]);
    }

    ASSERT_NO_FATAL_FAILURE(d.Withdraw(nth(150), 1, nullptr, kSource));
    ASSERT_NO_FATAL_FAILURE(d.Add(nth(100), 1, {2}, kSource));
    const std::vector<Db::Run> runs = d.Runs(32);
    // Prefix 150 is gone and prefix 100 has both locators, since this database merges. That leaves
    // 0 to 99, then 100 alone, then 101 to 149 (49 prefixes), then 151 to 299 (149 prefixes).
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].count, 100u);
    EXPECT_EQ(runs[1].count, 1u);
    EXPECT_EQ(runs[1].locs, (std::set<int>{1, 2}));
    EXPECT_EQ(runs[2].count, 49u);
    EXPECT_EQ(runs[3].count, n - 151);
    std::vector<ov_lisp_db_prefix_ctx*> after = contexts();
    ASSERT_EQ(after.size(), size_t(n - 1));
    for (uint32_t i = 0, j = 0; i < n; i++) {
        if (i == 150)
            continue;
        // Pointers are compared: cutting a run must move the existing contexts and not make new
        // ones, and the add on prefix 100 keeps its context as well. The list lacks prefix 150, so
        // j stays one behind i from there on.
        EXPECT_EQ(after[j++], before[i]) << i;
    }
}

// The first pass of a map server's registrations: consecutive prefixes of
// one ETR with one locator, one record each, in the same second. They
// share one context (what an add over all of them would make), which every
// prefix finds; a prefix of another registrant or record data, a refresh
// inside, and the map cache (whose TTL queries ask by context) each keep a
// context of their own, and the contexts still tile their runs.
TEST(LocsepdDb, ConsecutivePrefixesOfOneRegistrationShareAContext)
{
    const uint32_t n = 300;
    const prefix other = V4("198.51.100.2", 32);
    auto nth = [](uint32_t i) {
        prefix p = V4("10.0.0.0", 32);
        p.u.prefix4.s_addr += i;
        return p;
    };
    // Registers a single prefix and returns the context that the insert reported. It uses EXPECT
    // because the ASSERT macros need a function that returns nothing.
    auto add = [&](Db& d, uint32_t i, uint32_t ttl, const prefix& who) {
        prefix start = nth(i);
        ov_lisp_db_range* run = ov_lisp_db_range_new(&start, 1, &who);
        run->rec.ttl = ttl;
        list* l = d.Locators({1});
        ov_lisp_db_prefix_ctx* ctx = nullptr;
        EXPECT_EQ(ov_lisp_db_insert(d.db, run, l, &ctx), 0);
        list_destroy(l);
        return ctx;
    };
    auto contexts = [&](Db& d) {
        std::vector<ov_lisp_db_prefix_ctx*> all;
        for (listnode* ln = d.db->slots[32]->runs->head; ln != nullptr; ln = ln->next) {
            auto* r = static_cast<ov_lisp_db_range*>(ln->data);
            EXPECT_TRUE(ContextsTileTheRun(r));
            for (ov_lisp_db_prefix_ctx* c = ov_lisp_db_ctx_first(r); c != nullptr; c = ov_lisp_db_ctx_next(r, c))
                all.push_back(c);
        }
        return all;
    };
    // Finds the context the way a lookup would, through the run that holds the prefix; null when
    // no run does.
    auto of = [&](Db& d, uint32_t i) {
        prefix p = nth(i);
        ov_lisp_db_range* hit = ov_lisp_db_find_range(d.db, &p);
        return hit != nullptr ? ov_lisp_db_ctx_of(hit, &p) : nullptr;
    };

    Db d(AF_INET);
    for (uint32_t i = 0; i < n; i++) {
        ov_lisp_db_prefix_ctx* ctx = add(d, i, 10, kSource);
        // The context returned for the new prefix must be the one prefix 0 already has, so sharing
        // is checked after each insert and not just at the end.
        EXPECT_EQ(ctx, of(d, 0)) << i;
    }
    ASSERT_EQ(d.Runs(32).size(), 1u);
    std::vector<ov_lisp_db_prefix_ctx*> all = contexts(d);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]->span, n);
    EXPECT_EQ(all[0]->ttl_left, 10 * 60);
    for (uint32_t i = 0; i < n; i++)
        EXPECT_EQ(of(d, i), all[0]) << i;

    // Another registrant, then other record data: contexts of their own.
    ov_lisp_db_prefix_ctx* by_other = add(d, n, 10, other);
    ov_lisp_db_prefix_ctx* longer = add(d, n + 1, 20, other);
    all = contexts(d);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1], by_other);
    EXPECT_EQ(all[2], longer);
    EXPECT_TRUE(prefix_same(&by_other->registrant, &other));
    EXPECT_EQ(longer->ttl_left, 20 * 60);

    // A refresh inside cuts the shared context around its prefix.
    ov_lisp_db_prefix_ctx* refreshed = add(d, 150, 30, kSource);
    ASSERT_NE(refreshed, nullptr);
    EXPECT_EQ(refreshed->span, 1u);
    EXPECT_EQ(refreshed->ttl_left, 30 * 60);
    EXPECT_EQ(of(d, 150), refreshed);
    EXPECT_EQ(of(d, 149)->span, 150u);
    EXPECT_EQ(of(d, 151)->span, n - 151);
    EXPECT_EQ(of(d, 151)->ttl_left, 10 * 60);
    EXPECT_EQ(contexts(d).size(), 5u);

    Db cache(AF_INET);
    // Set before the first add, because the flag decides how contexts are made. The ten adds are
    // alike in registrant and TTL, which would share one context in the database above, but here
    // they must give ten.
    cache.db->flags |= OV_LISP_DB_F_MAP_CACHE;
    for (uint32_t i = 0; i < 10; i++)
        add(cache, i, 10, kSource);
    EXPECT_EQ(contexts(cache).size(), 10u);
}

// ---- the model check ----------------------------------------------------------------------

struct Space {
    int family;
    int lo, hi;   // prefix lengths drawn
    // Small enough that random runs often overlap, touch and split one another.
    prefix base;  // all prefixes lie below it
    // Must be below lo. The difference gives the number of prefixes to draw from: a /18 holds 2^6
    // = 64 prefixes of /24 and 2^12 = 4096 of /30.
    int base_len;
};

// The model: per (length, prefix index) the locators mapped.
using Model = std::map<std::pair<int, u128>, std::set<int>>;

// Compresses the model the way the database should: a prefix extends the last run when it follows
// directly and has equal locators. The map is sorted by length and then index, so looking at the
// last run is enough. Indexes 5, 6 and 8 with the same locators give a run of 2 at 5 and a run of
// 1 at 8.
std::vector<Db::Run> ModelRuns(const Model& m, int len)
{
    std::vector<Db::Run> out;
    for (const auto& [key, locs] : m) {
        if (key.first != len) {
            continue;
        }
        if (!out.empty() && out.back().first + out.back().count == key.second && out.back().locs == locs) {
            out.back().count++;
        } else {
            out.push_back({key.second, 1, locs});
        }
    }
    return out;
}

// Compares the stored runs with the model, then asks the lookups about 24 random hosts. The draws
// come from the generator that also chooses the steps, so adding or removing one here changes what
// a seed does from then on.
void CheckAgainstModel(Db& d, const Model& m, const Space& sp, std::mt19937& rng, const std::string& where)
{
    for (int len = sp.lo; len <= sp.hi; len++) {
        // Equality with the fully compressed list also fails when two neighbouring runs with equal
        // locators were left apart.
        ASSERT_EQ(d.Runs(len), ModelRuns(m, len)) << where << " /" << len;
        if (d.db->slots[len] == nullptr) {
            continue;
        }
        for (listnode* n = d.db->slots[len]->runs->head; n != nullptr; n = n->next) {
            auto* r = static_cast<ov_lisp_db_range*>(n->data);
            // The set a run points to must be listed in the slot of its own length; the loop below
            // checks the other direction.
            ASSERT_NE(listnode_lookup(d.db->slots[len]->sets, r->set), nullptr);
            ASSERT_TRUE(ContextsTileTheRun(r)) << where << " /" << len;
        }
        // A locator set lives while a run holds it.
        for (listnode* n = d.db->slots[len]->sets->head; n != nullptr; n = n->next) {
            uint32_t holders = 0;
            for (listnode* k = d.db->slots[len]->runs->head; k != nullptr; k = k->next) {
                holders += static_cast<ov_lisp_db_range*>(k->data)->set == n->data ? 1 : 0;
            }
            ASSERT_NE(holders, 0u) << where << " /" << len;
        }
    }
    u128 base = IndexOf(sp.base, sp.base_len);
    int bits = Bits(sp.family);
    for (int q = 0; q < 24; q++) {
        // A host address inside the space.
        u128 host = (base << (bits - sp.base_len)) | (u128(rng()) & ((u128(1) << (bits - sp.base_len)) - 1));
        prefix addr = FromIndex(sp.family, bits, host);
        int want_len = 0;
        std::set<int> want_locs;
        std::vector<int> more_lens;
        // From the longest length down, so the first hit is the longest match and more_lens ends
        // up in descending order.
        for (int len = sp.hi; len >= sp.lo; len--) {
            auto it = m.find({len, host >> (bits - len)});
            if (it != m.end()) {
                if (want_len == 0) {
                    want_len = len;
                    want_locs = it->second;
                }
                more_lens.push_back(len);
            }
        }
        list* out = list_create();
        int got_len = 0;
        int found = ov_lisp_db_longest_match(d.db, &addr, out, &got_len);
        ASSERT_EQ(found, want_len != 0 ? 1 : 0) << where;
        if (found) {
            ASSERT_EQ(got_len, want_len) << where;
            auto* r = static_cast<ov_lisp_db_range*>(out->head->data);
            ASSERT_EQ(d.SetOf(r), want_locs) << where;
            // The start of the run plus the reported offset must be the very prefix that covers
            // the host, not just some prefix in the right run.
            ASSERT_TRUE(IndexOf(r->start, want_len) + r->offset == host >> (bits - want_len)) << where;
        }
        list_remove_all(out);
        int start = sp.lo + int(rng() % unsigned(sp.hi - sp.lo + 1));
        // With 0 as the last argument the matches at length start and beyond go into the list and
        // the return value is null. With 1, further down, nothing is listed and one match is
        // returned.
        ASSERT_EQ(db_more_specific_lookup_addr(d.db, &addr, out, start, 0), nullptr);
        std::vector<int> got_lens;
        for (listnode* n = out->head; n != nullptr; n = n->next) {
            // The lookup lists shorter prefixes first, while the model's lengths are descending,
            // so each one is put in front.
            got_lens.insert(got_lens.begin(), static_cast<ov_lisp_db_range*>(n->data)->start.prefixlen);
        }
        std::vector<int> want_more;
        for (int len : more_lens) {
            if (len >= start) {
                want_more.push_back(len);
            }
        }
        ASSERT_EQ(got_lens, want_more) << where;
        ov_lisp_db_range* first = db_more_specific_lookup_addr(d.db, &addr, nullptr, start, 1);
        ASSERT_EQ(first != nullptr, !want_more.empty()) << where;
        if (first != nullptr) {
            // The last entry is the shortest length that is not below start: the single answer is
            // the least specific match in that range, not the longest.
            ASSERT_EQ(first->start.prefixlen, want_more.back()) << where;
        }
        list_destroy(out);
        // The exact question at a drawn length.
        int len = sp.lo + int(rng() % unsigned(sp.hi - sp.lo + 1));
        // Drawn without regard to the matches found above, so it also asks about lengths that hold
        // nothing while another length covers the host. The answer must then be null.
        prefix exact = FromIndex(sp.family, len, host >> (bits - len));
        ov_lisp_db_range* hit = ov_lisp_db_find_range(d.db, &exact);
        auto it = m.find({len, host >> (bits - len)});
        ASSERT_EQ(hit != nullptr, it != m.end()) << where;
        if (hit != nullptr) {
            ASSERT_EQ(d.SetOf(hit), it->second) << where;
        }
    }
}

struct ModelRow {
    Space space;
    bool replace;
    // Fixed, so a failing step can be repeated from the seed and step number in the message. The
    // generator's sequence is set by the C++ standard, and the draws are reduced with % instead of
    // a library distribution, whose results may differ between implementations.
    unsigned seed;
};

TEST(LocsepdDbModel, RandomAddsWithdrawalsAndReplacementsMatchAPerPrefixMap)
{
    const ModelRow rows[] = {
        {{AF_INET, 24, 30, V4("10.0.0.0", 18), 18}, false, 1},
        {{AF_INET, 24, 30, V4("10.0.0.0", 18), 18}, true, 2},
        {{AF_INET6, 120, 126, V6("2001:db8::", 114), 114}, false, 3},
        {{AF_INET6, 120, 126, V6("2001:db8::", 114), 114}, true, 4},
        {{AF_INET, 24, 30, V4("10.0.0.0", 18), 18}, false, 5},
        {{AF_INET6, 120, 126, V6("2001:db8::", 114), 114}, true, 6},
    };
    for (const ModelRow& row : rows) {
        const Space& sp = row.space;
        std::mt19937 rng(row.seed);
        Db d(sp.family, row.replace);
        Model m;
        // The run-compression cases first, then random steps.
        u128 base = IndexOf(sp.base, sp.base_len);
        for (int step = 0; step < 400; step++) {
            int len = sp.lo + int(rng() % unsigned(sp.hi - sp.lo + 1));
            // How many prefixes of this length lie below the base, 64 for a /24 under a /18; the
            // next line draws one of them.
            u128 span = u128(1) << (len - sp.base_len);
            u128 first = (base << (len - sp.base_len)) + rng() % unsigned(span);
            uint32_t count = 1 + rng() % 12;
            // Cuts the run at the end of the base prefix so that model and database see the same
            // prefixes. A /24 run drawn at the 61st of 64 places with count 12 is shortened to 4.
            if (first + count > (base + 1) << (len - sp.base_len)) {
                count = uint32_t(((base + 1) << (len - sp.base_len)) - first);
            }
            std::set<int> locs;
            for (int i = 1; i <= 4; i++) {
                if (rng() % 2) {
                    locs.insert(i);
                }
            }
            // About one draw in sixteen picks no locator; one is then chosen, so an add or a
            // withdrawal by locator always names at least one.
            if (locs.empty()) {
                locs.insert(1 + int(rng() % 4));
            }
            prefix start = FromIndex(sp.family, len, first);
            // Six in ten steps add, two withdraw whole prefixes and two withdraw chosen locators,
            // so the database fills up while still being cut.
            unsigned op = rng() % 10;
            std::string where = "seed " + std::to_string(row.seed) + " step " + std::to_string(step) + " op " +
                                std::to_string(op) + " /" + std::to_string(len);
            if (op < 6) {
                d.Add(start, count, locs, kSource);
                for (uint32_t i = 0; i < count; i++) {
                    auto& cell = m[{len, first + i}];
                    if (row.replace) {
                        cell = locs;
                    } else {
                        cell.insert(locs.begin(), locs.end());
                    }
                }
            } else if (op < 8) {
                d.Withdraw(start, count, nullptr, kSource);
                for (uint32_t i = 0; i < count; i++) {
                    m.erase({len, first + i});
                }
            } else {
                d.Withdraw(start, count, &locs, kSource);
                for (uint32_t i = 0; i < count; i++) {
                    auto it = m.find({len, first + i});
                    // Withdrawing a prefix that is not there must change nothing.
                    if (it == m.end()) {
                        continue;
                    }
                    for (int l : locs) {
                        it->second.erase(l);
                    }
                    // A prefix that loses its last locator leaves the database, so it leaves the
                    // model too. Keeping an empty entry would make ModelRuns expect a run that
                    // does not exist.
                    if (it->second.empty()) {
                        m.erase(it);
                    }
                }
            }
            CheckAgainstModel(d, m, sp, rng, where);
            // A failed assertion in the check ends only that function. Stopping here keeps the
            // first difference from being buried under those that follow from it.
            if (HasFatalFailure()) {
                return;
            }
        }
    }
}

TEST(LocsepdDb, AMillionPrefixRunIsOneRunAndOneContext)
{
    Db d(AF_INET);
    d.Add(V4("10.0.0.0", 32), 1000000, {1}, kSource);
    d.Add(V4("10.15.66.64", 32), 1000, {1}, kSource); // adjacent: absorbed
    auto runs = d.Runs(32);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].count, 1001000u);
    auto* r = static_cast<ov_lisp_db_range*>(d.db->slots[32]->runs->head->data);
    int contexts = 0;
    for (ov_lisp_db_prefix_ctx* c = ov_lisp_db_ctx_first(r); c != nullptr; c = ov_lisp_db_ctx_next(r, c))
        contexts++;
    // One context per add is the ceiling: the number must depend on the adds and not on the
    // 1001000 prefixes.
    EXPECT_LE(contexts, 2);
}

TEST(LocsepdDb, ARunEndsAtTheFamilysLastPrefix)
{
    Db v4(AF_INET);
    // Nine addresses are asked for and two exist from here to the end, so the count is cut to 2;
    // the /24 below has just one left of 300. Without the cut the run would wrap round to address
    // 0.
    v4.Add(V4("255.255.255.254", 32), 9, {1}, kSource);
    v4.Add(V4("255.255.255.0", 24), 300, {2}, kSource);
    ASSERT_EQ(v4.Runs(32).size(), 1u);
    EXPECT_EQ(v4.Runs(32)[0].count, 2u);
    EXPECT_EQ(v4.Runs(24)[0].count, 1u);
    Db v6(AF_INET6);
    v6.Add(V6("ffff:ffff:ffff:ffff:ffff:ffff:ffff:fffe", 128), 9, {1}, kSource);
    ASSERT_EQ(v6.Runs(128).size(), 1u);
    EXPECT_EQ(v6.Runs(128)[0].count, 2u);
    // A withdrawal is cut in the same way: it covers the last address alone and leaves the one
    // before it.
    v6.Withdraw(V6("ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", 128), 9, nullptr, kSource);
    ASSERT_EQ(v6.Runs(128).size(), 1u);
    EXPECT_EQ(v6.Runs(128)[0].count, 1u);
}

// Runs of both families share the slot of their length (IPv4 sorting
// first), down to address 0 and up to the family's last prefix; a lookup
// of either family finds only its own.
struct AddRow {
    prefix start;
    uint32_t count;
    std::set<int> locs;
};

struct ProbeRow {
    prefix addr;
    int want_len; // 0: no match
    std::set<int> want_locs;
};

// Asks about each address in three ways that have to agree: the longest match, the least specific
// match from length 1 up, and the exact question at the length that was found. The label is
// printed in front of the address in a failure.
void Probe(Db& d, const std::vector<ProbeRow>& rows, const char* when)
{
    for (const ProbeRow& row : rows) {
        char text[INET6_ADDRSTRLEN] = "";
        if (row.addr.family == AF_INET) {
            // The text conversion needs network order, and the database holds IPv4 in host order;
            // IPv6 bytes can be passed as they are.
            in_addr a{htonl(row.addr.u.prefix4.s_addr)};
            inet_ntop(AF_INET, &a, text, sizeof text);
        } else {
            inet_ntop(AF_INET6, &row.addr.u.prefix6, text, sizeof text);
        }
        list* out = list_create();
        int len = 0;
        ASSERT_EQ(ov_lisp_db_longest_match(d.db, &row.addr, out, &len), row.want_len != 0 ? 1 : 0) << when << text;
        ov_lisp_db_range* first = db_more_specific_lookup_addr(d.db, &row.addr, nullptr, 1, 1);
        if (row.want_len == 0) {
            EXPECT_EQ(first, nullptr) << when << text;
            list_destroy(out);
            continue;
        }
        EXPECT_EQ(len, row.want_len) << when << text;
        auto* r = static_cast<ov_lisp_db_range*>(out->head->data);
        EXPECT_EQ(r->start.family, row.addr.family) << when << text;
        EXPECT_EQ(d.SetOf(r), row.want_locs) << when << text;
        EXPECT_TRUE(IndexOf(r->start, len) + r->offset == IndexOf(row.addr, len)) << when << text;
        EXPECT_NE(first, nullptr) << when << text;
        prefix exact = FromIndex(row.addr.family, len, IndexOf(row.addr, len));
        // The exact lookup must give the same run object as the longest match, hence the
        // comparison of pointers.
        EXPECT_EQ(ov_lisp_db_find_range(d.db, &exact), r) << when << text;
        list_destroy(out);
    }
}

TEST(LocsepdDb, RunsOfBothFamiliesShareASlotAndEachLookupFindsItsOwn)
{
    // AF_INET only chooses the locators' addresses here; prefixes of both families are mapped to
    // IPv4 locators.
    Db d(AF_INET);
    const std::vector<AddRow> adds = {
        {V4("0.0.0.0", 24), 2, {1}},
        {V4("10.0.0.0", 24), 4, {1}},
        {V4("255.255.254.0", 24), 2, {2}},
        {V6("::", 24), 1, {3}},
        {V6("2001:d00::", 24), 4, {4}},
        {V6("ffff:fe00::", 24), 2, {3}},
        {V4("255.255.255.255", 32), 1, {4}},
        {V4("0.0.0.0", 32), 1, {4}},
        {V6("ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", 128), 1, {1}},
        {V6("::", 128), 1, {2}},
    };
    for (const AddRow& a : adds) {
        d.Add(a.start, a.count, a.locs, kSource);
    }
    EXPECT_EQ(d.Runs(24).size(), 6u);
    Probe(d,
          {
              {V4("0.0.0.0", 32), 32, {4}},
              {V4("0.0.0.1", 32), 24, {1}},
              {V4("0.0.1.255", 32), 24, {1}},
              {V4("0.0.2.0", 32), 0, {}},
              {V4("10.0.3.7", 32), 24, {1}},
              {V4("10.0.4.0", 32), 0, {}},
              {V4("255.255.255.254", 32), 24, {2}},
              {V4("255.255.255.255", 32), 32, {4}},
              {V6("::", 128), 128, {2}},
              {V6("::1", 128), 24, {3}},
              {V6("0:ff::", 128), 24, {3}},
              {V6("0:100::", 128), 0, {}},
              {V6("2001:db8::1", 128), 24, {4}},
              {V6("2001:1100::", 128), 0, {}},
              {V6("ffff:ffff::", 128), 24, {3}},
              {V6("ffff:ffff:ffff:ffff:ffff:ffff:ffff:fffe", 128), 24, {3}},
              {V6("ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", 128), 128, {1}},
          },
          "added: ");
    // Withdrawing IPv4 around the IPv6 runs, splitting the run of 10/24s and
    // joining the IPv4 top run to a new neighbour; the IPv6 runs stay whole.
    d.Withdraw(V4("0.0.0.0", 24), 2, nullptr, kSource);
    d.Withdraw(V4("10.0.1.0", 24), 2, nullptr, kSource);
    d.Add(V4("255.255.253.0", 24), 1, {2}, kSource);
    d.Withdraw(V6("ffff:ff00::", 24), 1, nullptr, kSource);
    u128 ten = IndexOf(V4("10.0.0.0", 24), 24);
    u128 top = IndexOf(V4("255.255.253.0", 24), 24);
    // In list order: the IPv4 runs come first, so the IPv6 run with index 0 stands after IPv4 runs
    // with much higher indexes.
    const std::vector<Db::Run> want = {{ten, 1, {1}},
                                       {ten + 3, 1, {1}},
                                       {top, 3, {2}},
                                       {0, 1, {3}},
                                       {IndexOf(V6("2001:d00::", 24), 24), 4, {4}},
                                       {IndexOf(V6("ffff:fe00::", 24), 24), 1, {3}}};
    EXPECT_EQ(d.Runs(24), want);
    Probe(d,
          {
              {V4("0.0.0.1", 32), 0, {}},
              {V4("10.0.0.9", 32), 24, {1}},
              {V4("10.0.1.9", 32), 0, {}},
              {V4("10.0.2.9", 32), 0, {}},
              {V4("10.0.3.9", 32), 24, {1}},
              {V4("255.255.253.1", 32), 24, {2}},
              {V6("::1", 128), 24, {3}},
              {V6("2001:db8::1", 128), 24, {4}},
              {V6("ffff:fe00::1", 128), 24, {3}},
              {V6("ffff:ff00::1", 128), 0, {}},
          },
          "withdrawn: ");
}

// Enough spaced runs for a deep index, then the odd ones cut and their
// gaps replaced by the even ones' locator so that all join: each step is
// looked up whole.
TEST(LocsepdDb, ThousandsOfRunsAreFoundThroughSplitsJoinsAndWithdrawals)
{
    Db d(AF_INET, true);
    const u128 base = IndexOf(V4("10.0.0.0", 24), 24);
    const uint32_t n = 3000;
    // Blocks of four /24s, the first two mapped and the last two free. Even blocks have locator 1
    // and odd ones 2, and the gaps keep neighbours from joining.
    for (uint32_t i = 0; i < n; i++) {
        d.Add(FromIndex(AF_INET, 24, base + 4 * i), 2, {1 + int(i % 2)}, kSource);
    }
    ASSERT_EQ(d.Runs(24).size(), n);
    // Asks for a host in prefix k of block i. The wanted value is the locator's number, with 0 for
    // no match.
    auto probe = [&](uint32_t i, uint32_t k, int want) {
        prefix host = FromIndex(AF_INET, 32, ((base + 4 * i + k) << 8) | 7);
        list* out = list_create();
        int len = 0;
        int found = ov_lisp_db_longest_match(d.db, &host, out, &len);
        EXPECT_EQ(found ? *d.SetOf(static_cast<ov_lisp_db_range*>(out->head->data)).begin() : 0, want)
            << "run " << i << " +" << k;
        list_destroy(out);
    };
    for (uint32_t i = 0; i < n; i++) {
        probe(i, 0, 1 + int(i % 2));
        probe(i, 1, 1 + int(i % 2));
        probe(i, 2, 0);
    }
    // Odd blocks lose their first prefix and keep the second, with locator 2.
    for (uint32_t i = 1; i < n; i += 2) {
        d.Withdraw(FromIndex(AF_INET, 24, base + 4 * i), 1, nullptr, kSource);
    }
    // Six prefixes from the gap of an even block through the whole odd block after it. Replace
    // mode turns the odd block's remaining prefix from locator 2 to 1, so nothing keeps the pieces
    // apart. The last pair of blocks is left out as a remainder to check.
    for (uint32_t i = 0; i + 2 < n; i += 2) {
        d.Add(FromIndex(AF_INET, 24, base + 4 * i + 2), 6, {1}, kSource);
    }
    auto runs = d.Runs(24);
    ASSERT_EQ(runs.size(), 2u);
    // Blocks 0 to n - 3 are now full, and the first two prefixes of block n - 2 follow on
    // directly: 4 * 2998 + 2 = 11994 prefixes. The last block still has the single prefix that the
    // withdrawal left.
    EXPECT_EQ(runs[0], (Db::Run{base, 4 * (n - 2) + 2, {1}}));
    EXPECT_EQ(runs[1], (Db::Run{base + 4 * (n - 1) + 1, 1, {2}}));
    for (uint32_t i = 0; i + 2 < n; i++) {
        for (uint32_t k = 0; k < 4; k++) {
            probe(i, k, 1);
        }
    }
    probe(n - 1, 0, 0);
    probe(n - 1, 1, 2);
}

} // namespace

namespace {

TEST(LocsepdLocatorSelect, PositionsAndTheFirstUsableOne)
{
    // Three kinds of locator: with neither flag, reachable, and local. The first has no flag, so a
    // search for a usable one has to pass it over, while a request by position still returns it.
    ov_lisp_locator plain4{}, reach6{}, local4{}, reach4{};
    plain4.addr = V4("192.0.2.1", 32);
    reach6.addr = V6("2001:db8::1", 128);
    reach6.flags = OV_LISP_LOCATOR_F_REACHABLE;
    local4.addr = V4("192.0.2.3", 32);
    local4.flags = OV_LISP_LOCATOR_F_LOCAL;
    reach4.addr = V4("192.0.2.4", 32);
    reach4.flags = OV_LISP_LOCATOR_F_REACHABLE;
    list* three = list_create();
    for (auto* l : {&plain4, &reach6, &local4})
        listnode_append(three, l);
    list* none = list_create();
    listnode_append(none, &plain4);
    list* empty = list_create();
    struct Case {
        const char* name;
        list* locators;
        uint32_t position;
        // Which address families the caller accepts; the rows for a search of any locator vary
        // them.
        int ipv4, ipv6;
        ov_lisp_locator* want;
    };
    // A position past the end gives the last locator, so 5 of 3 is the third. The search for any
    // takes the first that is reachable or local and of an accepted family: with IPv4 alone it
    // skips the unflagged first and the IPv6 second. Null comes back when nothing qualifies, and
    // for an empty or absent list.
    const Case cases[] = {
        {"first", three, 0, 1, 1, &plain4},
        {"second", three, 1, 1, 1, &reach6},
        {"position 5 of 3", three, 5, 1, 1, &local4},
        {"any, both families", three, OV_LISP_LOCATOR_ANY, 1, 1, &reach6},
        {"any, IPv4 only", three, OV_LISP_LOCATOR_ANY, 1, 0, &local4},
        {"any, IPv6 only", three, OV_LISP_LOCATOR_ANY, 0, 1, &reach6},
        {"any, none usable", none, OV_LISP_LOCATOR_ANY, 1, 1, nullptr},
        {"empty list", empty, 0, 1, 1, nullptr},
        {"no list", nullptr, 0, 1, 1, nullptr},
    };
    for (const Case& k : cases)
        EXPECT_EQ(ov_lisp_locator_select(k.locators, k.position, k.ipv4, k.ipv6), k.want) << k.name;
    // The list that had no usable locator gets a reachable one behind the unflagged one, and the
    // same search now finds it.
    listnode_append(none, &reach4);
    EXPECT_EQ(ov_lisp_locator_select(none, OV_LISP_LOCATOR_ANY, 1, 0), &reach4);
    list_destroy(three);
    list_destroy(none);
    list_destroy(empty);
}

}  // namespace
