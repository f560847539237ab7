// EID tables: the add over an instance-id range, the delete by table index,
// the advertising list of MS/MR routers, and the EID-to-RLOC request with
// its queue and fixed reply.
#include "locsepd_test_support.h"

#include <set>

#include "ov_lisp_table.h"

namespace {

using namespace locsepd_test;

// Fills the whole key field with the repeating letters a to z but states `key_len` separately, so
// a test can state a length that differs from the bytes really present, such as 200.
Bytes KeyedTableAdd(uint32_t router, uint32_t index, uint32_t iid, uint32_t end, uint8_t options, uint8_t key_len)
{
    Bytes p = TableAdd(router, index, iid, end, options);
    p[OV_LISP_TBL_KEY_LEN] = key_len;
    for (int i = 0; i < OV_LISP_KEY_LEN; i++)
        p[OV_LISP_TBL_KEY + size_t(i)] = uint8_t('a' + i % 26);
    // Two different low bytes, so a value stored in the wrong byte order would not compare equal
    // later.
    Put32(p, OV_LISP_TBL_NEG_TTL, 0x0102);
    return p;
}

// Carries a router and a table index but no instance id, so a single delete has to cover every
// instance that an add made under that index.
Bytes TableDelete(uint32_t router, uint32_t index)
{
    Bytes p(OV_LISP_TBL_DISABLE_LEN, 0);
    Put32(p, OV_LISP_TBL_ROUTER, router);
    Put32(p, OV_LISP_TBL_INDEX, index);
    return p;
}

// `size` exists so that a test can build a payload that is too short. The client block is written
// whatever the size, so `size` must be at least OV_LISP_LI_CLIENT_LEN.
Bytes TrafficRequest(uint32_t router, uint32_t table, size_t size = OV_LISP_TREQ_FIXED_LEN)
{
    Bytes p(size, 0);
    const char client[] = "client-9";
    memcpy(p.data(), client, sizeof client);
    // Marks the last four bytes of the client block, the text being at its start, so the
    // comparison with the echoed block covers both ends.
    Put32(p, OV_LISP_LI_CLIENT_LEN - 4, 77);
    // A shorter payload ends before the fixed length, so these fields are left out rather than
    // written past the buffer.
    if (size >= OV_LISP_TREQ_FIXED_LEN) {
        Put32(p, OV_LISP_LI_ROUTER, router);
        Put32(p, OV_LISP_TREQ_TABLE, table);
        Put32(p, OV_LISP_TREQ_WORD1, 1);
        Put32(p, OV_LISP_TREQ_WORD2, 0xabcd);
    }
    return p;
}

class LocsepdTable : public Daemon {
protected:
    void WithRouter(uint32_t index, uint8_t mode = OV_LISP_MODE_ETR)
    {
        Start(0);
        ASSERT_TRUE(Silent(Msg(OV_LISP_MSG_ROUTER, OV_LISP_SUB_ENABLE, RouterAdd(index, 7, 1, mode))));
    }
    // Reads the daemon's own table hash instead of asking by message. An unknown router and a
    // router without tables both give the empty set, so an empty result says nothing about whether
    // the router exists.
    std::set<uint32_t> Instances(uint32_t router, uint32_t index)
    {
        std::set<uint32_t> out;
        ov_lisp_router* r = Router(router);
        if (!r || !r->tables)
            return out;
        // Tables of one index may sit in any bucket, so every chain is walked; the set then puts
        // the instance ids in ascending order.
        for (uint32_t b = 0; b < r->tables->size; b++)
            for (hash_backet* e = r->tables->index[b]; e; e = e->next) {
                auto* t = static_cast<ov_lisp_table*>(e->data);
                if (t->index == index)
                    out.insert(t->instance);
            }
        return out;
    }
};

TEST_F(LocsepdTable, ARangeEndBelowTheInstanceIdCreatesNothingAndAnswersZero)
{
    WithRouter(1);
    // The range 9 to 8 is answered like a successful add, so only the look into the hash shows
    // that nothing was made.
    EXPECT_EQ(Ask(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_ENABLE, TableAdd(1, 3, 9, 8))), OV_LISP_RC_DONE);
    EXPECT_TRUE(Instances(1, 3).empty());
}

TEST_F(LocsepdTable, ARangeSkipsTheInstanceThatExistsAndLogsItOnce)
{
    WithRouter(1);
    // Takes instance 6 under table 2 first, so that the range 5 to 7 of table 3 meets it in the
    // middle: an instance id is unique within the router, not within a table index.
    ASSERT_EQ(Ask(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_ENABLE, TableAdd(1, 2, 6, 6))), OV_LISP_RC_DONE);
    EXPECT_EQ(Ask(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_ENABLE, TableAdd(1, 3, 5, 7))), OV_LISP_RC_DONE);
    // Instance 7 proves that the range goes on after the duplicate, and table 2 still owns 6.
    EXPECT_EQ(Instances(1, 3), (std::set<uint32_t>{5, 7}));
    EXPECT_EQ(Instances(1, 2), (std::set<uint32_t>{6}));
    EXPECT_EQ(LoggedTimes("Adding Table event for Router Index 1, Table Index 3 failed because of duplicate instance id &u"),
              1);
    EXPECT_TRUE(Logged("Adding Table: Router Index 1, Table Index 3, Instance Id 5, Range End Instance Id 7"));
}

TEST_F(LocsepdTable, ATableCopiesItsFieldsAndCarriesBothDatabases)
{
    WithRouter(1);
    ASSERT_EQ(Ask(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_ENABLE, KeyedTableAdd(1, 3, 40, 40, OV_LISP_TBL_F_SMR, 200))),
              OV_LISP_RC_DONE);
    // The lookup goes by instance id, 40, not by table index 3.
    auto* t = static_cast<ov_lisp_table*>(ov_lisp_router_table_find(Router(1), 40));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->options, OV_LISP_TBL_F_SMR);
    // A stated key length beyond the 52-byte field is cut to the field.
    EXPECT_EQ(t->key_len, OV_LISP_KEY_LEN);
    // The last byte of the field is kept: index 51 gives 51 % 26 = 25, the letter z. The zero
    // after it shows that the stored key has room for a terminator beyond the full field.
    EXPECT_EQ(t->key[OV_LISP_KEY_LEN - 1], uint8_t('a' + (OV_LISP_KEY_LEN - 1) % 26));
    EXPECT_EQ(t->key[OV_LISP_KEY_LEN], 0);
    EXPECT_EQ(t->neg_ttl, 0x0102u);
    ASSERT_NE(t->ms_db, nullptr);
    EXPECT_EQ(t->ms_db->flags, OV_LISP_DB_F_REPLACE);
    // The database points back to its table, and its flags tell it from the map cache, which hangs
    // below `remote`.
    EXPECT_EQ(t->ms_db->owner, t);
    EXPECT_NE(t->ms_db->aging, nullptr);
    ASSERT_NE(t->remote, nullptr);
    EXPECT_EQ(t->remote->map_cache->flags, OV_LISP_DB_F_MAP_CACHE);
    EXPECT_NE(t->remote->map_cache->aging, nullptr);
    EXPECT_TRUE(Logged("Internal MS/MR is configured in custom mode"));
}

TEST_F(LocsepdTable, AnInstanceRangeOfBillionsIsCutToTheCap)
{
    WithRouter(1);
    EXPECT_EQ(Ask(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_ENABLE, TableAdd(1, 3, 0x1000u, 0xffffffffu))),
              OV_LISP_RC_DONE);
    auto made = Instances(1, 3);
    EXPECT_EQ(made.size(), size_t(OV_LISP_TABLE_RANGE_MAX));
    // The cut keeps the low end of the range: 4096 instances from 0x1000 end at 0x1000 + 0xfff =
    // 0x1fff.
    EXPECT_EQ(*made.rbegin(), 0x1fffu);
    EXPECT_TRUE(Logged("instance range cut to 4096 instances"));
}

TEST_F(LocsepdTable, ADeleteRemovesExactlyTheInstancesOfItsIndex)
{
    WithRouter(1);
    ASSERT_EQ(Ask(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_ENABLE, TableAdd(1, 3, 10, 12))), OV_LISP_RC_DONE);
    ASSERT_EQ(Ask(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_ENABLE, TableAdd(1, 4, 20, 21))), OV_LISP_RC_DONE);
    ov_lisp_router* r = Router(1);
    // Saved before the delete, to compare with afterwards.
    uint8_t flags = r->flags;
    EXPECT_EQ(Ask(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_DISABLE, TableDelete(1, 3))), OV_LISP_RC_DONE);
    EXPECT_TRUE(Instances(1, 3).empty());
    EXPECT_EQ(Instances(1, 4), (std::set<uint32_t>{20, 21}));
    // The service mode stays what the router was configured with.
    EXPECT_EQ(r->flags, flags);
    // An unknown router is answered with the same code as an add under an unknown router; the log
    // text tells the two apart.
    EXPECT_EQ(Ask(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_DISABLE, TableDelete(9, 3))), OV_LISP_RC_EXISTS);
    EXPECT_TRUE(Logged("Delete Table event for unknown Router Index 9"));
}

TEST_F(LocsepdTable, AnAddUnderAnUnknownRouterAndShortPayloadsAreAnswered)
{
    WithRouter(1);
    EXPECT_EQ(Ask(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_ENABLE, TableAdd(2, 3, 1, 1))), OV_LISP_RC_EXISTS);
    EXPECT_TRUE(Logged("Adding Table event for unknown Router Index 2"));
    // One byte below the stated length is the longest payload that must still be refused.
    EXPECT_EQ(Ask(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_ENABLE, Bytes(OV_LISP_TBL_ENABLE_STATED - 1, 0))),
              OV_LISP_RC_SHORT);
    EXPECT_EQ(Ask(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_DISABLE, Bytes(OV_LISP_TBL_DISABLE_STATED - 1, 0))),
              OV_LISP_RC_SHORT);
    // Sub-code 5 gets no answer at all, not even an error code.
    EXPECT_TRUE(Silent(Msg(OV_LISP_MSG_TABLE, 5, Bytes(100, 0))));
}

TEST_F(LocsepdTable, AnMsMrRouterLeavesTheAdvertisingListWithItsLastTableOnly)
{
    WithRouter(1, OV_LISP_MODE_MS_MR);
    ASSERT_EQ(Ask(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_ENABLE, TableAdd(1, 3, 10, 10))), OV_LISP_RC_DONE);
    ASSERT_EQ(Ask(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_ENABLE, TableAdd(1, 4, 11, 11))), OV_LISP_RC_DONE);
    // Without a transmit interface it does not advertise itself.
    EXPECT_TRUE(Logged("MS/MR index 1, instance id 10 is not advertising itself as up as tx interface is not up"));
    ov_lisp_thread_ctx* c = ov_lisp_thread_ctx_current();
    ASSERT_NE(c, nullptr);
    // The router did not put itself on the list, so the test does it by hand to have something for
    // the deletes to remove.
    listnode_append(c->advertising, Router(1));
    // Table 4 is still there after this delete, so the router has to stay listed; the next delete
    // takes the last table and the entry with it.
    EXPECT_EQ(Ask(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_DISABLE, TableDelete(1, 3))), OV_LISP_RC_DONE);
    EXPECT_NE(listnode_lookup(c->advertising, Router(1)), nullptr);
    EXPECT_EQ(Ask(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_DISABLE, TableDelete(1, 4))), OV_LISP_RC_DONE);
    EXPECT_EQ(listnode_lookup(c->advertising, Router(1)), nullptr);
}

TEST_F(LocsepdTable, TheTrafficRequestIsAnsweredWithTheFixedBlockOnlyForAKnownTable)
{
    WithRouter(1);
    ASSERT_EQ(Ask(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_ENABLE, TableAdd(1, 3, 10, 10))), OV_LISP_RC_DONE);
    EXPECT_EQ(Ask(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_EID_RLOC_MAP_LEARNED, TrafficRequest(1, 3, 139))),
              OV_LISP_RC_SHORT);
    // Unlike an add or delete under an unknown router, a request for an unknown table or router is
    // only logged, so the client gets no reply.
    EXPECT_TRUE(Silent(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_EID_RLOC_MAP_LEARNED, TrafficRequest(1, 8))));
    EXPECT_TRUE(Logged("Table Index 8 does not exist"));
    EXPECT_TRUE(Silent(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_EID_RLOC_MAP_LEARNED, TrafficRequest(4, 3))));
    EXPECT_TRUE(Logged("Router Index 4 does not exist"));
    Bytes request = TrafficRequest(1, 3);
    Send(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_EID_RLOC_MAP_LEARNED, request, 33));
    auto got = Answers(1);
    ASSERT_EQ(got.size(), 1u);
    const Bytes& f = got[0];
    // The payload is 164 bytes, and the length in the frame's bytes 2 and 3 counts 8 more, 172.
    // Both lengths are read high byte first.
    ASSERT_EQ(f.size(), size_t(OV_FRAME_HEAD_LEN + 164));
    EXPECT_EQ((f[2] << 8) | f[3], 172);
    EXPECT_EQ((f[OV_MSG_OFF_LENGTH] << 8) | f[OV_MSG_OFF_LENGTH + 1], 164);
    // The request was built with 33 as the last argument of `Msg`, yet the reply's sequence field
    // is 0.
    EXPECT_EQ((f[OV_MSG_OFF_SEQ] << 8) | f[OV_MSG_OFF_SEQ + 1], 0);
    EXPECT_EQ(f[OV_MSG_OFF_CODE], OV_LISP_MSG_TABLE);
    EXPECT_EQ(f[OV_MSG_OFF_SUBCODE], OV_LISP_SUB_EID_RLOC_MAP_LEARNED);
    EXPECT_EQ(f[OV_MSG_OFF_RC], 0);
    Bytes payload(f.begin() + OV_FRAME_HEAD_LEN, f.end());
    // The client block comes back byte for byte, text and trailing number included.
    EXPECT_TRUE(std::equal(payload.begin(), payload.begin() + OV_LISP_LI_CLIENT_LEN, request.begin()));
    EXPECT_EQ(Get32(payload, OV_LISP_LI_ROUTER), 1u);
    EXPECT_EQ(Get32(payload, OV_LISP_TREP_TABLE), 3u);
    EXPECT_EQ(Get32(payload, OV_LISP_TREP_WORD2), 0xabcdu);
    EXPECT_EQ(Get32(payload, OV_LISP_TREP_RECORDS_LEN), 12u);
    EXPECT_EQ(payload[OV_LISP_TREP_LAST], OV_LISP_TREP_LAST_FRAME);
    const Bytes block = {0x01, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x09, 0x5C};
    // The block runs to the end of the payload, so its 12 bytes must agree with the records length
    // checked above: 164 - 12 puts its start at 152.
    EXPECT_EQ(Bytes(payload.begin() + OV_LISP_TREP_RECORDS, payload.end()), block);
    EXPECT_TRUE(Logged("LISP Traffic is not supported in this Load Module"));
}

TEST_F(LocsepdTable, QueuedTrafficRequestsAreAllAnsweredInTurnUpToTheCap)
{
    WithRouter(1);
    ASSERT_EQ(Ask(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_ENABLE, TableAdd(1, 3, 10, 10))), OV_LISP_RC_DONE);
    Bytes many;
    const size_t n = OV_LISP_LEARNED_QUEUE_MAX + 5;
    // All requests are joined into one buffer and sent at once, so that they pile up in the queue
    // instead of being answered one by one.
    for (size_t i = 0; i < n; i++) {
        Bytes one = Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_EID_RLOC_MAP_LEARNED, TrafficRequest(1, 3), uint16_t(i));
        many.insert(many.end(), one.begin(), one.end());
    }
    Send(many);
    auto got = Answers(OV_LISP_LEARNED_QUEUE_MAX);
    // The queue's cap is the least that must be answered. The five requests beyond it may be
    // answered or dropped, so the count is bounded and not exact.
    EXPECT_GE(got.size(), size_t(OV_LISP_LEARNED_QUEUE_MAX));
    EXPECT_LE(got.size(), n);
}

TEST_F(LocsepdTable, TablesDeletedAndAddedAgainUnderChildThreadsGoWithTheirRelease)
{
    // Starts three child threads itself, since `WithRouter` starts the daemon with none.
    Start(3);
    ASSERT_TRUE(Silent(Msg(OV_LISP_MSG_ROUTER, OV_LISP_SUB_ENABLE, RouterAdd(1, 7, 1, OV_LISP_MODE_ETR))));
    // Each round reuses index 3 and instances 10 to 12, so an instance left over from one round
    // would collide with the add of the next.
    for (int round = 0; round < 5; round++) {
        ASSERT_EQ(Ask(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_ENABLE, TableAdd(1, 3, 10, 12))), OV_LISP_RC_DONE);
        ASSERT_EQ(Instances(1, 3).size(), 3u);
        ASSERT_EQ(Ask(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_DISABLE, TableDelete(1, 3))), OV_LISP_RC_DONE);
        ASSERT_TRUE(Instances(1, 3).empty());
    }
    // No request follows the last delete, so the daemon is run on for a while before the test
    // ends.
    Pump(8);
}

} // namespace
