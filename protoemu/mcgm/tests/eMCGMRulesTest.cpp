// The rules the multicast classes hold their values to: the edit clamps,
// the group count of an IPv4 range, the source list's report size, the
// overlap of two ranges, the address walker, and the defaults and copies
// of each protocol's classes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mcgmTestSupport.h"

using namespace mcgmtest;

// Runs a table of edits, one field a row, through ProcessEdit and reads the field back with its
// getter. Each row works on a newly built object, so what a row expects depends on the defaults
// and its own edit, not on the rows before it.
TEST(McgmRules, EditsHoldTheirValuesToTheirLimits)
{
    struct Case {
        const char* what;
        // The answer is widened to 32 bits whatever the field's own type, so one comparison serves
        // 8-bit counts and 32-bit intervals alike.
        std::function<uint32_t(uint32_t)> edit;  // edits the value in, answers what was stored
        uint32_t given;
        uint32_t stored;
    };
    // Builds the edit for a router field. The inner lambda captures by value because it is stored
    // in the table and runs after routerEdit has returned.
    auto routerEdit = [](auto make, std::vector<uint32_t> path, auto get) {
        return [=](uint32_t value) {
            auto router = make();
            // The edit has to answer true even when the value is out of range: a clamped value is
            // a taken edit, not a refused one.
            EXPECT_TRUE(Edit(router, path, Value(value)));
            return static_cast<uint32_t>(get(router));
        };
    };
    // The protocol routers are edited with paths such as {0, 7} and the base router with {7}: the
    // leading 0 leads into the base part, where the same field numbers apply.
    auto igmp = [] { return EIGMPv3Router(); };
    auto mld = [] { return EMLDRouter(); };
    auto base = [] { return EMCGMRouter(); };
    // The getters take the base class by reference, so one lambda reads the field from an IGMPv3,
    // an MLD or a plain router.
    auto qri = [](const EMCGMRouter& r) { return r.GetQueryResponseInterval(); };
    auto startupCount = [](const EMCGMRouter& r) { return r.GetStartupQueryCount(); };
    auto lastMemberCount = [](const EMCGMRouter& r) { return r.GetLastMemberQueryCount(); };
    auto lmqi = [](const EMCGMRouter& r) { return r.GetLastMemberQueryInterval(); };
    auto host = [](std::vector<uint32_t> path) {
        return [path](uint32_t value) {
            EMCGMHost h;
            EXPECT_TRUE(Edit(h, path, Value(value)));
            return static_cast<uint32_t>(h.GetHostRobustness());
        };
    };
    auto range = [](uint32_t field, auto get) {
        return [=](uint32_t value) {
            EMCGMGroupRange r;
            EXPECT_TRUE(Edit(r, {field}, Value(value)));
            return static_cast<uint32_t>(get(r));
        };
    };
    // The base router keeps a response interval of 5 as given, so those limits belong to the
    // protocol classes: 100 to 3174400 for IGMPv3, 1 to 8387584 for MLD, whose last member
    // interval starts at 2. StartupQueryCount is cut to 8 bits by an edit, so 300 becomes 300 -
    // 256 = 44. The flag rows change one bit of a default of 0x1F: setting bit 5 gives 0x3F,
    // clearing bit 0 gives 0x1E.
    const Case cases[] = {
        {"IGMPv3 QRI", routerEdit(igmp, {0, 7}, qri), 50, 100},
        {"IGMPv3 QRI", routerEdit(igmp, {0, 7}, qri), 4000000, 3174400},
        {"IGMPv3 LMQI", routerEdit(igmp, {0, 12}, lmqi), 99, 100},
        {"IGMPv3 LMQI", routerEdit(igmp, {0, 12}, lmqi), 3174400, 3174400},
        {"MLD QRI", routerEdit(mld, {0, 7}, qri), 0, 1},
        {"MLD QRI", routerEdit(mld, {0, 7}, qri), 8387585, 8387584},
        {"MLD LMQI", routerEdit(mld, {0, 12}, lmqi), 1, 2},
        {"MLD LMQI", routerEdit(mld, {0, 12}, lmqi), 0xFFFFFFFF, 8387584},
        {"MCGM QRI as given", routerEdit(base, {7}, qri), 5, 5},
        {"QueryInterval", routerEdit(base, {4}, [](const EMCGMRouter& r) { return r.GetQueryInterval(); }), 0, 1},
        {"QueryInterval", routerEdit(base, {4}, [](const EMCGMRouter& r) { return r.GetQueryInterval(); }), 40000,
         31744},
        {"Robustness", routerEdit(base, {6}, [](const EMCGMRouter& r) { return r.GetRobustness(); }), 9, 7},
        {"Robustness", routerEdit(base, {6}, [](const EMCGMRouter& r) { return r.GetRobustness(); }), 0, 1},
        {"StartupQueryCount", routerEdit(base, {3}, startupCount), 0, 1},
        {"StartupQueryCount, 8 bits", routerEdit(base, {3}, startupCount), 300, 44},
        {"LastMemberQueryCount", routerEdit(base, {13}, lastMemberCount), 0, 1},
        {"flag bit 5", routerEdit(base, {15}, [](const EMCGMRouter& r) { return r.GetRouterFlags(); }), 1, 0x3F},
        {"flag bit 0", routerEdit(base, {11}, [](const EMCGMRouter& r) { return r.GetRouterFlags(); }), 0, 0x1E},
        {"HostRobustness", host({13}), 0, 1},
        {"HostRobustness", host({13}), 8, 7},
        {"HostRobustness of an MLD host's base", [](uint32_t v) {
             EMLDHost h;
             // The same field 13 as in the rows above, reached through the base part of an MLD
             // host; 200 comes down to the ceiling of 7.
             EXPECT_TRUE(Edit(h, {0, 13}, Value(v)));
             return static_cast<uint32_t>(h.GetHostRobustness());
         }, 200, 7},
        {"RecordsPerFrame", range(5, [](const EMCGMGroupRange& r) { return r.GetRecordsPerFrame(); }), 2000, 1500},
        {"SourcesPerRecord", range(9, [](const EMCGMGroupRange& r) { return r.GetSourcesPerRecord(); }), 2000, 1500},
    };
    // Several rows share a label, so the given value is printed too, to tell which of them failed.
    for (const Case& c : cases) EXPECT_EQ(c.edit(c.given), c.stored) << c.what << " given " << c.given;
    // The setters hold the same limits.
    EMCGMHost h;
    h.SetHostRobustness(0);
    EXPECT_EQ(h.GetHostRobustness(), 1);
    EMCGMRouter r;
    // Here setter and edit differ: the setter stops 300 at 255, while the edit in the table wraps
    // it to 44.
    r.SetStartupQueryCount(300);
    EXPECT_EQ(r.GetStartupQueryCount(), 255);
    // This setter answers the value it stored, so the floor of 1 shows without a getter.
    EXPECT_EQ(EMLDRouter().SetQueryResponseInterval(0), 1u);
}

// An IPv4 multicast range stays below 240.0.0.0 and holds at most
// 0x0FFFFFFF groups; any other range takes its count as given.
TEST(McgmRules, TheGroupCountOfAnIPv4RangeStaysInTheMulticastBlock)
{
    struct Case {
        const char* from;
        uint32_t step;
        uint32_t count;
        uint32_t held;
    };
    const Case cases[] = {
        {"239.255.255.0", 1, 300, 256},      {"232.0.0.0", 0x01000000, 20, 8},
        {"10.0.0.1", 1, 300, 300},           {"ff1e::1", 1, 0xFFFFFFFF, 0xFFFFFFFF},
        {"224.0.0.0", 0, 0xFFFFFFFF, 0x0FFFFFFF}, {"224.0.0.0", 1, 0x0FFFFFFF, 0x0FFFFFFF},
        {"224.0.0.0", 1, 0x10000000, 0x0FFFFFFF}, {"224.0.0.1", 1, 0x0FFFFFFF, 0x0FFFFFFF},
        {"224.0.0.2", 1, 0x0FFFFFFF, 0x0FFFFFFE},
    };
    for (const Case& c : cases) {
        EMCGMGroupRange range;
        range.SetGroupFrom(Ip(c.from));
        range.SetIncrementStep(c.step);
        // The count goes in last, so it is measured against the row's own first group and step.
        range.SetGroupCount(c.count);
        EXPECT_EQ(range.GetGroupCount(), c.held) << c.from << " step " << c.step << " count " << c.count;
    }
    // A new first group or step limits the count it holds again; an MLD
    // range given an IPv4 group is limited as an IPv4 one.
    EMLDGroupRange mld;
    // An MLD range starts at an IPv6 group, ff03::, so 300 is kept until an IPv4 group is set.
    mld.SetGroupCount(300);
    EXPECT_EQ(mld.GetGroupCount(), 300u);
    mld.SetGroupFrom(Ip("239.255.255.0"));
    EXPECT_EQ(mld.GetGroupCount(), 256u);
    EXPECT_TRUE(mld.IsLastGroupMulticast());
    // Every second address of the 256 left makes 128 groups, the last of them 239.255.255.254.
    mld.SetIncrementStep(2);
    EXPECT_EQ(mld.GetGroupCount(), 128u);

    EMCGMGroupRange unicast;
    unicast.SetGroupFrom(Ip("10.0.0.1"));
    EXPECT_FALSE(unicast.IsGroupFromMulticast());
    EXPECT_FALSE(unicast.IsLastGroupMulticast());
    EMCGMGroupRange wide;
    // Two steps past ff02::ffff:ffff carry out of the low 32 bits, so the last group is worked out
    // over the wider address.
    wide.SetGroupFrom(Ip("ff02::ffff:ffff"));
    wide.SetGroupCount(3);
    EXPECT_EQ(wide.GetLastGroup(), Ip("ff02::1:0:1"));
}

// The sources of a group range fit one report of 8192 bytes: 48 + 8 n for
// IPv4 sources, 60 + 20 n for IPv6 ones.
TEST(McgmRules, SourceRangesStopWhereTheReportIsFull)
{
    struct Case {
        const char* start;
        uint32_t fit;
    };
    // 48 + 8 * 1018 is exactly 8192. For IPv6, 60 + 20 * 406 is 8180, and one more source would
    // make 8200.
    for (const Case& c : {Case{"10.0.0.1", 1018}, Case{"2001:db8::1", 406}}) {
        EMCGMGroupRange range;
        EMCGMSourceRange source;
        source.SetStart(Ip(c.start));
        // The same range is added over and over: duplicates count towards the limit and are not
        // refused. The answer is the new number of ranges, and an assertion stops at the first
        // wrong one, since the later numbers would be off as well.
        for (uint32_t n = 1; n <= c.fit; ++n) ASSERT_EQ(range.AddSourceRange(source), n) << c.start;
        // 0 is the refusal, and the list keeps the length it had.
        EXPECT_EQ(range.AddSourceRange(source), 0u) << c.start;
        EXPECT_EQ(range.GetSourceList().GetCount(), c.fit);
    }
}

TEST(McgmRules, RangesOverlapWhenTheyShareAnAddress)
{
    struct Case {
        const char* from;
        uint32_t count;
        uint32_t step;
        const char* other;
        uint32_t otherCount;
        bool overlaps;
    };
    const Case cases[] = {
        {"225.0.0.1", 10, 1, "225.0.0.10", 1, true},   {"225.0.0.1", 10, 1, "225.0.0.11", 1, false},
        {"225.0.0.5", 1, 1, "225.0.0.1", 10, true},    {"225.0.0.1", 3, 4, "225.0.0.6", 1, true},
        {"225.0.0.1", 0, 1, "225.0.0.1", 0, true},     {"ff05::1", 5, 1, "ff05::5", 1, true},
        {"ff05::1", 5, 1, "ff05::6", 1, false},        {"225.0.0.1", 5, 1, "ff05::1", 1, false},
    };
    for (const Case& c : cases) {
        EMCGMGroupRange a;
        a.SetGroupFrom(Ip(c.from));
        a.SetIncrementStep(c.step);
        a.SetGroupCount(c.count);
        EMCGMGroupRange b;
        b.SetGroupFrom(Ip(c.other));
        b.SetGroupCount(c.otherCount);
        EXPECT_EQ(a.Overlaps(b), c.overlaps) << c.from << " x" << c.count << " / " << c.other;
        // Overlap has to come out the same from either side.
        EXPECT_EQ(b.Overlaps(a), c.overlaps) << c.other << " / " << c.from;
        EMCGMSourceRange s;
        s.SetStart(Ip(c.from));
        s.SetCount(c.count);
        EMCGMSourceRange t;
        t.SetStart(Ip(c.other));
        t.SetCount(c.otherCount);
        // The source ranges are given no step here, so the row with step 4 says nothing about
        // them: three sources from .1 would end at .3.
        if (c.step == 1) {
            EXPECT_EQ(s.Overlaps(t), c.overlaps) << "sources " << c.from << " / " << c.other;
        }
    }
    EMCGMGroupRange a;
    EMCGMGroupRange b = a;
    // Equal ranges answer false: the source mode must differ and be the only thing that does.
    EXPECT_FALSE(a.IsOnlySourceModeChanged(b));
    b.SetSourceMode(0);
    EXPECT_TRUE(a.IsOnlySourceModeChanged(b));
    b.SetRecordsPerFrame(3);
    EXPECT_FALSE(a.IsOnlySourceModeChanged(b));
}

TEST(McgmRules, TheAddressWalkerStepsThroughTheCount)
{
    // The count includes the first address, which is current before any call of Next; three
    // addresses therefore take two steps, the second carrying into the third octet.
    EMCGMAddressWalker v4(Ip("225.0.0.254"), 3, 1);
    std::vector<std::string> seen = {v4.Current().ToString()};
    while (v4.Next()) seen.push_back(v4.Current().ToString());
    EXPECT_EQ(seen, (std::vector<std::string>{"225.0.0.254", "225.0.0.255", "225.0.1.0"}));
    EMCGMAddressWalker v6(Ip("ff05::ffff:ffff"), 2, 2);
    ASSERT_TRUE(v6.Next());
    EXPECT_EQ(v6.Current(), Ip("ff05::1:0:1"));
    // A Next that answers false leaves the walker on its last address.
    EXPECT_FALSE(v6.Next());
    EXPECT_EQ(v6.Current(), Ip("ff05::1:0:1"));
    EMCGMAddressWalker one(Ip("225.0.0.1"), 1, 1);
    EXPECT_FALSE(one.Next());
    EXPECT_EQ(one.Current(), Ip("225.0.0.1"));
}

// What each protocol's objects start with, and what a copy from another
// protocol's object takes.
TEST(McgmRules, EachProtocolsDefaultsAndCopies)
{
    EXPECT_EQ(EIGMPv3Host().GetVersion(), 2u);
    EXPECT_EQ(EIGMPv3Router().GetVersion(), 2u);
    EXPECT_EQ(EIGMPv3GroupRange().GetGroupFrom(), Ip("224.0.0.0"));
    EXPECT_EQ(EMLDHost().GetVersion(), 1u);
    EXPECT_EQ(EMLDRouter().GetVersion(), 1u);
    EXPECT_EQ(EMLDGroupRange().GetGroupFrom(), Ip("ff03::"));
    EXPECT_EQ(EMLDGroupRange().GetIncrementAddress(), Ip("::1"));
    EXPECT_EQ(EMLDSourceRange().GetStart(), Ip("::"));
    EXPECT_EQ(EMLDSourceRange().GetSourceIncrement(), Ip("::1"));
    EXPECT_EQ(EMCGMSourceRange().GetSourceIncrement(), Ip("0.0.0.1"));

    EIGMPv3Host igmp;
    igmp.SetMaxResponseTime(7);
    igmp.SetRespToQueries(false);
    igmp.SetReportFreq(33);
    // The cast to the base class picks the constructor that takes any host. The report frequency
    // comes across with the base part, while the IGMP host's response time of 7 and its cleared
    // response flag do not: the MLD host has 100 and true.
    const EMLDHost fromIgmp(static_cast<const EMCGMHost&>(igmp));
    EXPECT_EQ(fromIgmp.GetVersion(), 2u);
    EXPECT_TRUE(fromIgmp.GetRespToQueries());
    EXPECT_EQ(fromIgmp.GetMaxResponseTime(), 100u);
    EXPECT_EQ(fromIgmp.GetReportFreq(), 33u);
    EMLDHost mld;
    mld.SetMaxResponseTime(9);
    const EIGMPv3Host fromMld(static_cast<const EMCGMHost&>(mld));
    // An MLD host of version 1 turns into an IGMPv3 host of version 3, neither the source's
    // version nor the 2 of a new EIGMPv3Host.
    EXPECT_EQ(fromMld.GetVersion(), 3u);
    EXPECT_EQ(fromMld.GetMaxResponseTime(), 100u);
    // The same cast, but the object behind the reference is an MLD host, and its 9 is kept: the
    // constructor goes by the object's actual type, not the declared one.
    const EMLDHost copy(static_cast<const EMCGMHost&>(mld));
    EXPECT_EQ(copy.GetMaxResponseTime(), 9u);
    EXPECT_EQ(copy.GetVersion(), 1u);
    EMLDHost assigned;
    assigned.SetVersion(6);
    assigned = static_cast<const EMCGMHost&>(igmp);
    EXPECT_EQ(assigned.GetVersion(), 2u) << "the version comes with the base part";
    EXPECT_EQ(assigned.GetMaxResponseTime(), 100u);

    // An MLD group range's step survives a copy; one made from another
    // protocol's range has none (the IPv4 zero address).
    EMLDGroupRange range;
    range.SetIncrementAddress(Ip("::2"));
    EXPECT_EQ(EMLDGroupRange(static_cast<const EMCGMGroupRange&>(range)).GetIncrementAddress(), Ip("::2"));
    EXPECT_EQ(EMLDGroupRange(static_cast<const EMCGMGroupRange&>(EIGMPv3GroupRange())).GetIncrementAddress(),
              EmProto_EIPAddress());
    EMLDGroupRange target;
    // Construction takes the step over, as the ::2 above shows, but assignment does not: the
    // target stays at its own ::1.
    target = range;
    EXPECT_EQ(target.GetIncrementAddress(), Ip("::1")) << "assignment leaves the step";

    EIGMPv3GroupRange parameter;
    parameter.SetGroupRangeParameter(5);
    // The parameter survives only from another IGMPv3 range; made from an MLD range it is 0.
    EXPECT_EQ(EIGMPv3GroupRange(static_cast<const EMCGMGroupRange&>(parameter)).GetGroupRangeParameter(), 5u);
    EXPECT_EQ(EIGMPv3GroupRange(static_cast<const EMCGMGroupRange&>(EMLDGroupRange())).GetGroupRangeParameter(), 0u);

    // The fields that are not archived go with a copy.
    EMCGMHost extra;
    extra.SetExtraFlag(true);
    EXPECT_TRUE(EMCGMHost(extra).GetExtraFlag());
    EMCGMSourceRange step;
    step.SetSourceIncrement(Ip("0.0.0.9"));
    EXPECT_EQ(EMCGMSourceRange(step).GetSourceIncrement(), Ip("0.0.0.9"));
    EMCGMServer flags;
    flags.SetGlobalFlagBits(7);
    EXPECT_EQ(EMCGMServer(flags).GetGlobalFlagBits(), 7);

    EIGMPv3Server server;
    server.SetRequestGap(1);
    EMLDServer mldServer;
    mldServer.SetMLDv2ReportType(100);
    // Assigning another protocol's server does not leave the target's own fields alone: the gap of
    // 1 becomes 24, and below the report type of 100 becomes 143.
    server = static_cast<const EMCGMServer&>(mldServer);
    EXPECT_EQ(server.GetRequestGap(), 24u);
    mldServer = static_cast<const EMCGMServer&>(server);
    EXPECT_EQ(mldServer.GetMLDv2ReportType(), 143u);
}
