// The port's burst budgets (code 9) and site EID ranges (code 10) with the
// check the map servers make against the ranges.
#include "locsepd_test_support.h"

#include "ov_lisp_port.h"

namespace {

using namespace locsepd_test;

// Lays the words big end to end from the start of a zeroed payload of `size` bytes, so a test
// gives both the fields and the length. Words not given stay 0.
Bytes Burst(uint8_t sub, size_t size, const std::vector<uint32_t>& words)
{
    Bytes p(size, 0);
    // A word that would not fit whole is left out, which keeps Put32 inside the payload: at 27
    // bytes the six words given fill bytes 0 to 23, and a seventh would need 28.
    for (size_t i = 0; i < words.size() && (i + 1) * 4 <= size; i++)
        Put32(p, i * 4, words[i]);
    return Msg(OV_LISP_MSG_PORT_PARAMS, sub, p);
}

struct SiteCfg {
    uint32_t index = 1, instance = 5, count = 1;
    bool v4 = true, inside = true;
    uint8_t plen = 8;
    std::vector<uint8_t> addr{10, 0, 0, 0};
    size_t size = OV_LISP_SITE_ENABLE_LEN;
};

Bytes SiteAdd(const SiteCfg& c)
{
    Bytes p(OV_LISP_SITE_ENABLE_LEN, 0);
    Put32(p, OV_LISP_SITE_INDEX, c.index);
    Put32(p, OV_LISP_SITE_IID, c.instance);
    Put32(p, OV_LISP_SITE_COUNT, c.count);
    p[OV_LISP_SITE_FLAGS] = uint8_t((c.v4 ? OV_LISP_SITE_F_IPV4 : 0) | (c.inside ? OV_LISP_SITE_F_ACCEPT_INSIDE : 0));
    p[OV_LISP_SITE_PLEN] = c.plen;
    memcpy(&p[OV_LISP_SITE_ADDR], c.addr.data(), c.addr.size());
    // The cut to the asked size comes last: the fields are written into a buffer of full length,
    // so a short frame keeps its layout and no write runs past its end.
    p.resize(c.size);
    return Msg(OV_LISP_MSG_SITE_EID_RANGE, OV_LISP_SUB_ENABLE, p);
}

// A `size` below the full length cuts the frame after the index is written, as SiteAdd does.
Bytes SiteDelete(uint32_t index, size_t size = OV_LISP_SITE_DISABLE_LEN)
{
    Bytes p(OV_LISP_SITE_DISABLE_LEN, 0);
    Put32(p, OV_LISP_SITE_INDEX, index);
    p.resize(size);
    return Msg(OV_LISP_MSG_SITE_EID_RANGE, OV_LISP_SUB_DISABLE, p);
}

prefix SiteEid(const std::string& text, uint8_t len)
{
    prefix p{};
    p.family = PREFIX_AF_INET;
    p.prefixlen = len;
    in_addr a{};
    EXPECT_EQ(inet_pton(AF_INET, text.c_str(), &a), 1);
    p.u.prefix4.s_addr = ntohl(a.s_addr);
    return p;
}

class LocsepdPort : public Daemon {
protected:
    // The tests look into the daemon's state through the current thread and port contexts, so it
    // must be started before Ranges or Row is used.
    void SetUp() override
    {
        Daemon::SetUp();
        Start(0);
    }
    // The ranges in list order, empty when there is no context or no list. The pointers are the
    // list's own entries, not copies: read them again after a delete.
    std::vector<ov_lisp_site_eid_range*> Ranges()
    {
        std::vector<ov_lisp_site_eid_range*> out;
        ov_lisp_thread_ctx* c = ov_lisp_thread_ctx_current();
        for (listnode* n = c && c->site_eid_ranges ? c->site_eid_ranges->head : nullptr; n; n = n->next)
            out.push_back(static_cast<ov_lisp_site_eid_range*>(n->data));
        return out;
    }
    // A reference to the live row, with no check for a missing port context.
    ov_rate_row& Row(int row) { return ov_port_ctx_current()->rate_rows[row]; }
};

TEST_F(LocsepdPort, BurstParametersFillTheFourRateRowsUnanswered)
{
    // v4 register, v6 register, v4 request, v6 request, v4 SMR, v6 SMR, interval
    ASSERT_TRUE(Silent(Burst(OV_LISP_SUB_PORT_BURST, OV_LISP_PORT_LEN, {11, 12, 13, 14, 15, 16, 1000})));
    // The frame gives the registers before the requests, and each amount is different, so a budget
    // put into the wrong row shows.
    const struct {
        int row;
        uint32_t amount;
    } rows[] = {{OV_LISP_RATE_V4_REQUEST, 13},
                {OV_LISP_RATE_V4_REGISTER, 11},
                {OV_LISP_RATE_V6_REQUEST, 14},
                {OV_LISP_RATE_V6_REGISTER, 12}};
    for (auto& r : rows) {
        EXPECT_EQ(Row(r.row).configured[0], r.amount) << r.row;
        EXPECT_EQ(Row(r.row).available[0], r.amount) << r.row;
        EXPECT_EQ(Row(r.row).period, 1000) << r.row;
        EXPECT_NE(Row(r.row).timer, nullptr) << r.row;
    }
    EXPECT_TRUE(Logged("IPv4 Map Register Burst 11, IPv6 Map Register Burst 12, IPv4 Map Request Burst 13\n"
                       "              IPv6 Map Request Burst 14, IPv4 SMR Burst 15, IPv6 SMR Burst 16, Burst Interval "
                       "1000\n"));
    // A running refill keeps its budget.
    ASSERT_TRUE(Silent(Burst(OV_LISP_SUB_PORT_BURST, OV_LISP_PORT_LEN, {1, 2, 3, 4, 5, 6, 50})));
    // The second message asked for 3 here; the 13 of the first stays because the row's timer was
    // already running.
    EXPECT_EQ(Row(OV_LISP_RATE_V4_REQUEST).configured[0], 13u);
}

TEST_F(LocsepdPort, BurstParametersRefusedOrIgnored)
{
    struct Case {
        const char* name;
        Bytes frame;
        int rc; // -1: no answer
    };
    const Case cases[] = {
        {"sub-code 11", Burst(11, OV_LISP_PORT_LEN, {1, 1, 1, 1, 1, 1, 100}), OV_LISP_RC_BAD_SUBCODE},
        {"27 bytes", Burst(OV_LISP_SUB_PORT_BURST, OV_LISP_PORT_LEN - 1, {1, 1, 1, 1, 1, 1}), OV_LISP_RC_SHORT},
        {"interval 0", Burst(OV_LISP_SUB_PORT_BURST, OV_LISP_PORT_LEN, {1, 1, 1, 1, 1, 1, 0}), -1},
    };
    for (const Case& k : cases) {
        if (k.rc < 0)
            EXPECT_TRUE(Silent(k.frame)) << k.name;
        else
            EXPECT_EQ(Ask(k.frame), k.rc) << k.name;
        // No case may start a refill timer. The cases share one daemon with no reset between them,
        // so a timer started by one would show in those after it too.
        for (int row = 0; row < OV_LISP_RATE_GROUPS; row++)
            EXPECT_EQ(Row(row).timer, nullptr) << k.name << " " << row;
    }
}

TEST_F(LocsepdPort, SiteRangeCountsStayInsideTheAddressSpace)
{
    struct Case {
        bool v4;
        uint8_t plen;
        std::vector<uint8_t> addr;
        uint32_t count, want;
        bool line;
    };
    const Case cases[] = {
        {true, 8, {10, 0, 0, 0}, 300, 246, true},
        {true, 8, {10, 0, 0, 0}, 200, 200, false},
        {true, 31, {255, 255, 255, 254}, 3, 1, true},
        {true, 32, {255, 255, 255, 255}, 3, 3, false},
        {true, 0, {0, 0, 0, 0}, 3, 3, false},
        {false, 16, {0xff, 0xfe, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 5, 2, true},
        {false, 48, {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 5, 5, false},
    };
    uint32_t index = 1;
    for (const Case& k : cases) {
        // The check for the reset line also proves its absence, so lines of earlier cases must not
        // be there to match.
        g_logs.clear();
        SiteCfg c;
        // A new index for each case, since a used one would edit the earlier range and add none;
        // the new range is then the last in the list.
        c.index = index++;
        c.v4 = k.v4;
        c.plen = k.plen;
        c.addr = k.addr;
        c.count = k.count;
        ASSERT_TRUE(Silent(SiteAdd(c)));
        auto ranges = Ranges();
        ASSERT_FALSE(ranges.empty());
        EXPECT_EQ(ranges.back()->count, k.want) << int(k.plen);
        EXPECT_EQ(Logged("Site EID range count exceeds max count value " + std::to_string(k.want) +
                         ", resetting range count to " + std::to_string(k.want)),
                  k.line)
            << int(k.plen);
        EXPECT_TRUE(Logged("Adding Site EID Range: Range Index " + std::to_string(c.index) + ", Family " +
                           (k.v4 ? "IPv4" : "IPv6")));
        // The log gives the count as it was sent, 300 in the first case, not the 246 kept.
        EXPECT_TRUE(Logged("Count " + std::to_string(k.count) + ", Instance Id 5"));
    }
}

// A second add of an index edits its range (an add of what exists is no
// second range); a delete takes it.
TEST_F(LocsepdPort, SiteRangeAddKeepsTheFieldsASecondAddEditsItAndDeleteTakesIt)
{
    SiteCfg c;
    c.index = 7;
    c.instance = 9;
    c.plen = 16;
    c.addr = {10, 1, 0, 0};
    c.count = 4;
    c.inside = false;
    ASSERT_TRUE(Silent(SiteAdd(c)));
    c.inside = true;
    ASSERT_TRUE(Silent(SiteAdd(c)));
    EXPECT_TRUE(Logged("Adding LISP Site EID Range Index: 7"));
    auto ranges = Ranges();
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0]->index, 7u);
    EXPECT_EQ(ranges[0]->instance, 9u);
    EXPECT_EQ(ranges[0]->count, 4u);
    EXPECT_EQ(ranges[0]->addr.family, PREFIX_AF_INET);
    EXPECT_EQ(ranges[0]->addr.prefixlen, 16);
    EXPECT_EQ(ranges[0]->addr.u.prefix4.s_addr, 0x0A010000u);
    // The first add had the flag off, so finding it set shows that the second add reached the
    // stored range. The comparison is exact: no other flag may be set.
    EXPECT_EQ(ranges[0]->flags, OV_LISP_SITE_F_INSIDE);

    EXPECT_EQ(Ask(SiteDelete(7)), OV_LISP_RC_DONE);
    EXPECT_TRUE(Logged("Site EID Range Delete: Index 7"));
    EXPECT_TRUE(Ranges().empty());
    // Deleting an index that does not exist is answered as done too; the log line alone tells the
    // two apart.
    EXPECT_EQ(Ask(SiteDelete(8)), OV_LISP_RC_DONE);
    EXPECT_TRUE(Logged("Site EID Range delete event for unknown Range Index 8"));
}

TEST_F(LocsepdPort, ShortSiteRangeMessagesAreAnsweredFour)
{
    SiteCfg c;
    // One byte below the stated length is refused, and the stated length itself is taken, as the
    // IPv6 add below shows.
    c.size = OV_LISP_SITE_ENABLE_STATED - 1;
    EXPECT_EQ(Ask(SiteAdd(c)), OV_LISP_RC_SHORT);
    EXPECT_EQ(Ask(SiteDelete(1, OV_LISP_SITE_DISABLE_STATED - 1)), OV_LISP_RC_SHORT);
    // An IPv6 range whose address ends past the frame is read as far as it came.
    c.size = OV_LISP_SITE_ENABLE_STATED;
    c.v4 = false;
    c.plen = 64;
    // The four 0xee bytes mark the part of the address that the cut takes off. The stored address
    // must end in zeros there, with the 12 bytes that came before them.
    c.addr = {0x20, 1, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 7, 0xee, 0xee, 0xee, 0xee};
    ASSERT_TRUE(Silent(SiteAdd(c)));
    // A single range here also shows that the refused short add stored nothing.
    ASSERT_EQ(Ranges().size(), 1u);
    const prefix& a = Ranges().back()->addr;
    EXPECT_EQ(a.family, PREFIX_AF_INET6);
    EXPECT_EQ(Bytes(a.u.val, a.u.val + 16), (Bytes{0x20, 1, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0}));
    EXPECT_TRUE(Logged("ov_lisp_site_eid_range_msg_handler, code 1"));
}

TEST_F(LocsepdPort, TheSiteRangeCheck)
{
    struct Range {
        uint32_t instance;
        const char* addr;
        uint8_t plen;
        uint32_t count;
        bool inside;
    };
    struct Case {
        const char* name;
        std::vector<Range> ranges;
        const char* eid;
        uint8_t eid_len;
        uint32_t instance;
        int want;
    };
    const std::vector<Range> one{{5, "10.0.0.0", 8, 1, true}};
    const Case cases[] = {
        {"no ranges", {}, "10.1.0.0", 16, 5, 1},
        {"inside an accept-inside range", one, "10.1.0.0", 16, 5, 1},
        {"outside an accept-inside range", one, "11.0.0.0", 16, 5, 0},
        {"inside an accept-outside range", {{5, "10.0.0.0", 8, 1, false}}, "10.1.0.0", 16, 5, 0},
        {"outside an accept-outside range", {{5, "10.0.0.0", 8, 1, false}}, "11.0.0.0", 16, 5, 1},
        {"a range of another instance alone", one, "11.0.0.0", 16, 6, 1},
        {"range longer than the EID", {{5, "10.1.0.0", 16, 1, true}}, "10.0.0.0", 8, 5, 0},
        {"equal length, within the run", {{5, "10.1.0.0", 16, 4, true}}, "10.4.0.0", 16, 5, 1},
        {"equal length, past the run", {{5, "10.1.0.0", 16, 4, true}}, "10.5.0.0", 16, 5, 0},
        {"denied, then another instance", {{5, "10.0.0.0", 8, 1, true}, {6, "11.0.0.0", 8, 1, true}}, "11.0.0.0",
         16, 5, 0},
        {"another instance, then denied", {{6, "11.0.0.0", 8, 1, true}, {5, "10.0.0.0", 8, 1, true}}, "11.0.0.0",
         16, 5, 0},
        {"first match answers", {{5, "12.0.0.0", 8, 1, true}, {5, "10.0.0.0", 8, 1, true}}, "10.9.0.0", 16, 5, 1},
    };
    for (const Case& k : cases) {
        ov_lisp_thread_ctx* ctx = ov_lisp_thread_ctx_current();
        ASSERT_NE(ctx, nullptr);
        // Empties the list directly, so that each verdict comes from the case's own ranges.
        list_remove_all(ctx->site_eid_ranges);
        uint32_t index = 1;
        for (const Range& r : k.ranges) {
            SiteCfg c;
            // Indexes must differ within a case, or the second add would edit the first range and
            // leave one where two are meant.
            c.index = index++;
            c.instance = r.instance;
            c.plen = r.plen;
            c.count = r.count;
            c.inside = r.inside;
            in_addr a{};
            ASSERT_EQ(inet_pton(AF_INET, r.addr, &a), 1);
            // inet_pton leaves the address in network order, which is the frame's, so its bytes
            // are copied as they lie; the EID below goes through SiteEid into host order instead.
            c.addr.assign(reinterpret_cast<uint8_t*>(&a), reinterpret_cast<uint8_t*>(&a) + 4);
            ASSERT_TRUE(Silent(SiteAdd(c)));
        }
        prefix eid = SiteEid(k.eid, k.eid_len);
        EXPECT_EQ(ov_lisp_site_eid_range_check(&eid, k.instance), k.want) << k.name;
    }
}

}  // namespace
