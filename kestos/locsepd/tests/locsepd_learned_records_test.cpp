// Learned information end to end: map caches and db5 filled the way the
// engines fill them, the daemon's reply frames to a client's request, and
// the library's readers of those frames taking them back apart.
#include "locsepd_test_support.h"

#include "eLISPLearnedInfo.h"
#include "locsepd_range_stand_in.h"
#include "ov_lisp_table.h"

namespace {

using namespace locsepd_test;

// Locators 198.51.100.0 + i for i below n.
struct ManyLocators {
    explicit ManyLocators(uint32_t n)
    {
        held = list_create();
        // Sized once before the loop: the list keeps pointers to the elements, and a vector that
        // grew afterwards would move them and leave those pointers dangling.
        items.resize(n);
        for (uint32_t i = 0; i < n; i++) {
            items[i].addr = HostV4(0xc6336400 + i, 32);
            items[i].flags = OV_LISP_LOCATOR_F_REACHABLE;
            // The priority is the locator's position, which lets a reader check the order after a
            // split. It holds for up to 256 locators; from there the byte wraps to 0 again.
            items[i].priority = uint8_t(i);
            listnode_append(held, &items[i]);
        }
    }
    // Frees the list while the locators still exist, since members are destroyed after this body.
    // The object must not be copied, or both copies would destroy the same list.
    ~ManyLocators() { list_destroy(held); }
    std::vector<ov_lisp_locator> items;
    struct list* held;
};

// The daemon runs without child threads here, so the tests can fill its map caches and db5
// directly between requests, with no worker reading them meanwhile. The requests and replies still
// go through the daemon's channel as frames.
class LocsepdLearnedRecords : public Daemon {
protected:
    void SetUp() override
    {
        Daemon::SetUp();
        Start(0);
    }
    ov_lisp_table* Table(uint32_t router, uint32_t iid)
    {
        return static_cast<ov_lisp_table*>(ov_lisp_router_table_find(Router(router), iid));
    }
    // The router's enable gets no answer and the table's gets one. One table frame covers the
    // instances first to last, so 10 to 11 gives two tables to look up. An ASSERT that fails in
    // here ends only this helper, not the test that called it.
    void WithTables(uint32_t router, uint8_t mode, uint32_t first, uint32_t last)
    {
        ASSERT_TRUE(Silent(Msg(OV_LISP_MSG_ROUTER, OV_LISP_SUB_ENABLE, RouterAdd(router, 7, 1, mode))));
        ASSERT_EQ(Ask(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_ENABLE, TableAdd(router, 2, first, last))), OV_LISP_RC_DONE);
    }
    void Cache(uint32_t router, uint32_t iid, uint32_t eid, uint8_t len, uint32_t count, struct list* locators,
               uint32_t ttl)
    {
        ov_lisp_record_data rec{};
        rec.ttl = ttl;
        rec.map_version = 0x55;
        prefix from = HostV4(0xc0000209, 32);
        prefix start = HostV4(eid, len);
        ASSERT_EQ(ov_lisp_map_cache_add(Router(router), Table(router, iid), iid, &start, count, locators, &from, &rec,
                                        nullptr),
                  0);
    }
    // The reply frames to a request, the client's bytes of each (behind
    // the client record, up to the stated length).
    std::vector<Bytes> Replies(uint8_t subcode, const Bytes& request, size_t want)
    {
        Send(Msg(OV_LISP_MSG_ROUTER, subcode, request));
        std::vector<Bytes> out;
        for (const Bytes& f : Answers(want)) {
            // A frame has the same size however little it carries; the two length bytes, high byte
            // first, tell how much of it is used.
            EXPECT_EQ(f.size(), size_t(OV_LISP_LI_FRAME_LEN));
            size_t stated = size_t(f[OV_MSG_OFF_LENGTH] << 8 | f[OV_MSG_OFF_LENGTH + 1]);
            EXPECT_EQ(std::string(f.begin() + OV_FRAME_HEAD_LEN, f.begin() + OV_FRAME_HEAD_LEN + 2), "cl");
            // The stated length counts from behind the frame head and includes the client record,
            // so the end is the head plus that length. What is returned begins after the client
            // record, which is why the tests subtract OV_LISP_LI_CLIENT_LEN from each OV_LISP_LIR
            // offset.
            out.emplace_back(f.begin() + OV_FRAME_HEAD_LEN + OV_LISP_LI_CLIENT_LEN, f.begin() + OV_FRAME_HEAD_LEN + long(stated));
        }
        return out;
    }
};

TEST_F(LocsepdLearnedRecords, TwoSmallTablesComeInOneFrameOfTwoGroups)
{
    WithTables(1, OV_LISP_MODE_ITR, 10, 11);
    Locators two{0xc6336401, 0xc6336402}, one{0xc6336403};
    Cache(1, 10, 0x0a010100, 24, 1, two.held, 10);
    Cache(1, 11, 0x0a020000, 16, 2, one.held, 10);
    Cache(1, 11, 0x0a090000, 16, 1, one.held, 0); // expired: left out
    // Instance 0 with the last argument set brings the groups of both instances; the other tests
    // name one instance and leave that argument 0.
    auto frames = Replies(OV_LISP_SUB_REMOTE_EID_LEARNED, LiRequest(1, 0, 1), 1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(Get32(frames[0], OV_LISP_LIR_GROUP_COUNT - OV_LISP_LI_CLIENT_LEN), 2u);
    EXPECT_EQ(frames[0][OV_LISP_LIR_MORE - OV_LISP_LI_CLIENT_LEN] & OV_LISP_LIR_MORE_FRAMES, 0);
    LISP::LISPEIDToRLOCMapLearnedInfoMsg m;
    // Decode returns the bytes it used; the whole size means that the stated length and the groups
    // inside it agree.
    EXPECT_EQ(m.Decode(frames[0].data(), frames[0].size()), frames[0].size());
    EXPECT_EQ(m.GetRouterIndex(), 1u);
    EXPECT_EQ(m.IsComplete(), 1);
    ASSERT_EQ(m.GetRecordCount(), 3u) << "one /24 and the live /16 run's two prefixes";
    EXPECT_EQ(m.GetResolvedCount(), 3u);
    // Records are grouped by prefix length and instance, then ordered by EID, so the run's first
    // prefix comes first.
    const auto& slash16 = m.GetRecords().at({16, 11});
    ASSERT_EQ(slash16.size(), 2u);
    EXPECT_EQ(slash16.begin()->second->GetEID().ToString(), "10.2.0.0");
    EXPECT_EQ(std::next(slash16.begin())->second->GetEID().ToString(), "10.3.0.0");
    const auto& rec = *m.GetRecords().at({24, 10}).begin()->second;
    EXPECT_EQ(rec.GetEID().ToString(), "10.1.1.0");
    EXPECT_EQ(rec.GetSource().ToString(), "192.0.2.9");
    EXPECT_EQ(rec.GetRecordWord(), 0x55u);
    // The TTL went in as 10 minutes and comes back as the seconds left: at most 600, and less by
    // the time since the add, but still above 540.
    EXPECT_GT(rec.GetLifetime(), 9u * 60);
    EXPECT_LE(rec.GetLifetime(), 10u * 60);
    ASSERT_EQ(rec.GetLocators().size(), 2u);
    EXPECT_EQ(rec.GetLocators()[1].GetAddress().ToString(), "198.51.100.2");
    EXPECT_EQ(rec.GetLocators()[1].GetFlags(), LISP::LISPEIDRLOCLearnedInfoRecord::kReachable);
}

TEST_F(LocsepdLearnedRecords, AMappingOf120LocatorsGoesOnInASecondFrame)
{
    WithTables(1, OV_LISP_MODE_ITR, 10, 10);
    ManyLocators many(120);
    Cache(1, 10, 0x0a010100, 24, 1, many.held, 10);
    auto frames = Replies(OV_LISP_SUB_REMOTE_EID_LEARNED, LiRequest(1, 10, 0), 2);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_NE(frames[0][OV_LISP_LIR_MORE - OV_LISP_LI_CLIENT_LEN] & OV_LISP_LIR_MORE_FRAMES, 0);
    EXPECT_EQ(frames[1][OV_LISP_LIR_MORE - OV_LISP_LI_CLIENT_LEN] & OV_LISP_LIR_MORE_FRAMES, 0);
    // The second frame's group repeats the instance and the record's head.
    const size_t group = OV_LISP_LIR_GROUPS - OV_LISP_LI_CLIENT_LEN;
    EXPECT_EQ(Get32(frames[1], group + OV_LISP_GRP_IID), 10u);
    EXPECT_EQ(Get32(frames[1], group + OV_LISP_GRP_RECORDS), 1u);
    uint32_t first = Get32(frames[0], group + OV_LISP_GRP_HEAD_LEN + OV_LISP_REID_LOCATORS);
    uint32_t second = Get32(frames[1], group + OV_LISP_GRP_HEAD_LEN + OV_LISP_REID_LOCATORS);
    // An exact sum shows that no locator was lost or sent twice at the split, wherever the daemon
    // made it.
    EXPECT_EQ(first + second, 120u);
    EXPECT_GT(second, 0u);
    Bytes a = frames[0], b = frames[1];
    LISP::LISPEIDToRLOCMapLearnedInfoMsg one;
    // Both frames go into one message. The second repeats the record's head, so its locators must
    // join the record already there instead of making another. The bytes are copied first, so the
    // later decodes start from what the daemon sent.
    one.Decode(a.data(), a.size());
    one.Decode(b.data(), b.size());
    ASSERT_EQ(one.GetRecordCount(), 1u);
    const auto& rec = *one.GetRecords().begin()->second.begin()->second;
    ASSERT_EQ(rec.GetLocators().size(), 120u);
    for (uint32_t i = 0; i < 120; i++)
        ASSERT_EQ(rec.GetLocators()[i].GetPriority(), i);
    EXPECT_EQ(one.GetResolvedCount(), 1u);
    // Each frame into its own message, merged.
    Bytes c = frames[0], d = frames[1];
    LISP::LISPEIDToRLOCMapLearnedInfoMsg x, y;
    x.Decode(c.data(), c.size());
    y.Decode(d.data(), d.size());
    x.Merge(y);
    EXPECT_EQ(x.GetResolvedCount(), 1u);
    EXPECT_EQ(x.GetRecords().begin()->second.begin()->second->GetLocators().size(), 120u);
}

TEST_F(LocsepdLearnedRecords, AMapServerGroupHoldsTheLiveRegistrationThenTheStatistics)
{
    WithTables(3, OV_LISP_MODE_MS_MR, 20, 20);
    ov_lisp_table* t = Table(3, 20);
    ASSERT_NE(t, nullptr);
    Locators l{0xc6336401};
    prefix etr = HostV4(0xc0000263, 32);
    ov_lisp_record_data live{}, gone{};
    live.ttl = 10;
    live.flags = 0x01;
    gone.ttl = 0;
    ASSERT_EQ(ov_lisp_ms_register_add(Router(3), t, nullptr, 20, Ptr(HostV4(0x0a010100, 24)), 1, l.held, &etr, &live,
                                      nullptr),
              0);
    ASSERT_EQ(ov_lisp_ms_register_add(Router(3), t, nullptr, 20, Ptr(HostV4(0x0a090100, 24)), 1, l.held, &etr, &gone,
                                      nullptr),
              0);
    // The lookup makes the statistic when there is none yet. These two EIDs differ from the
    // registered one, so the reply has to list them on their own.
    ov_lisp_ms_learned_stat* s1 = ov_lisp_ms_learned_stat_get(t, &etr, Ptr(HostV4(0x0a030100, 24)));
    ov_lisp_ms_learned_stat* s2 = ov_lisp_ms_learned_stat_get(t, &etr, Ptr(HostV4(0x0a020100, 24)));
    ASSERT_TRUE(s1 && s2);
    // Only the first statistic has counted anything; the second is still expected in the reply
    // with its counters at zero.
    s1->counters.counter[0] = 4;
    auto frames = Replies(OV_LISP_SUB_MS_LEARNED, LiRequest(3, 20, 0), 1);
    ASSERT_EQ(frames.size(), 1u);
    // One live registration and two statistics; the registration with TTL 0 would make it four.
    EXPECT_EQ(Get32(frames[0], OV_LISP_LIR_GROUPS - OV_LISP_LI_CLIENT_LEN + OV_LISP_GRP_RECORDS), 3u);
    LISP::LISPMapServerLearnedInfoMsg m;
    EXPECT_EQ(m.Decode(frames[0].data(), frames[0].size()), frames[0].size());
    ASSERT_EQ(m.GetRecordCount(), 3u);
    int registrations = 0, statistics = 0;
    for (const auto& [eid, record] : m.GetRecords().at({24, 20})) {
        const auto& r = static_cast<const LISP::LISPMapServerLearnedInfoRecord&>(*record);
        if (r.IsRegistration()) {
            registrations++;
            EXPECT_EQ(r.GetEID().ToString(), "10.1.1.0");
            EXPECT_EQ(r.GetFlags(), 0x01);
            EXPECT_EQ(r.GetLocators().size(), 1u);
            EXPECT_EQ(r.GetSource().ToString(), "192.0.2.99");
        } else {
            statistics++;
            // A statistic shares the record type and the map key with registrations, but has no
            // lifetime and no locators.
            EXPECT_EQ(r.GetLifetime(), 0u);
            EXPECT_TRUE(r.GetLocators().empty());
        }
    }
    EXPECT_EQ(registrations, 1);
    EXPECT_EQ(statistics, 2);
}

} // namespace

namespace {

// A statistic per registered prefix: past four a bucket the hash widens,
// and every statistic made before is found again with its counters.
TEST_F(LocsepdLearnedRecords, TheMapServersStatisticsOfManyEidsAreFoundAgainAsTheirHashWidens)
{
    WithTables(3, OV_LISP_MODE_MS_MR, 20, 20);
    ov_lisp_table* t = Table(3, 20);
    ASSERT_NE(t, nullptr);
    const prefix etr = HostV4(0xc0000263, 32);
    const uint32_t buckets = t->ms_stats->size;
    // Enough for more than four a bucket even after the size has grown eightfold. From 16 buckets,
    // say, that is 16 * 4 * 8 + 1 = 513 statistics, which must leave at least 128 buckets.
    const uint32_t n = buckets * 4 * 8 + 1;
    for (uint32_t i = 0; i < n; i++) {
        ov_lisp_ms_learned_stat* s = ov_lisp_ms_learned_stat_get(t, &etr, Ptr(HostV4(0x0a000000 + i, 32)));
        ASSERT_NE(s, nullptr) << i;
        // Each statistic is marked with its own number, so a lookup that returned another one
        // would show.
        s->counters.counter[0] = i;
    }
    EXPECT_EQ(t->ms_stats->count, n);
    EXPECT_GE(t->ms_stats->size, buckets * 8);
    // Every 97th is looked up again, which samples the whole range without repeating all the
    // lookups.
    for (uint32_t i = 0; i < n; i += 97) {
        ov_lisp_ms_learned_stat* s = ov_lisp_ms_learned_stat_get(t, &etr, Ptr(HostV4(0x0a000000 + i, 32)));
        ASSERT_NE(s, nullptr) << i;
        EXPECT_EQ(s->counters.counter[0], i) << i;
    }
    // The lookup would quietly make a statistic it failed to find, so a non-null result proves
    // little. An unchanged count does, also for number 0, whose counter would read 0 in a new one
    // too.
    EXPECT_EQ(t->ms_stats->count, n) << "nothing made twice";
}

}  // namespace
