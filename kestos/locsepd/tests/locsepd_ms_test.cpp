// The map server and map resolver engine: Map-Registers checked and stored
// with their Map-Notify, Map-Requests answered or forwarded, the ECM
// receiver's checks, deactivation events and the MS/MR advertisements.
// Packets are built with the daemon's own codec and go in through the
// per-role dispatcher; what the engine sends is taken at the send call.
#include "locsepd_packet_test_support.h"

#include "ov_lisp_local_range.h"
#include "ov_lisp_ms.h"
#include "ov_lisp_port.h"
#include "ov_lisp_table.h"

namespace locsepd_ms_test {

using namespace locsepd_test;
using lisp_packet_test::Eid4;
using lisp_packet_test::Eid6;
using lisp_packet_test::Hex;
using lisp_packet_test::List;
using lisp_packet_test::Loc4;
using lisp_packet_test::Rloc4;
using lisp_packet_test::Rloc6;

// One captured send. Bytes and destination are copies, so they outlive the stream and the prefix
// of the call, while `iface` is just a pointer used to tell which interface sent.
struct Sent {
    ov_lisp_interface* iface;
    Bytes bytes;
    uint16_t port;
    prefix dst;
    bool ipv4;
};
std::vector<Sent> g_sent;
// Stands in for the socket write. The length is cut to what the stream holds, so a caller stating
// too much cannot make the copy run past the written data, and the returned count tells the engine
// the bytes went out.
int Capture(ov_lisp_interface* iface, stream* s, uint32_t length, uint16_t port, const prefix* dst, int ipv4)
{
    uint32_t n = std::min(length, stream_get_endp(s));
    g_sent.push_back({iface, Bytes(s->data, s->data + n), port, *dst, ipv4 != 0});
    return int(n);
}

// Gives a temporary an address so that it can be passed to a function taking a pointer. The
// temporary lives until the end of the full expression, so the result is good within that one call
// and must not be stored.
template <class T>
const T* Ptr(const T& v)
{
    return &v;
}

// Reads two bytes in network order: 0x20 followed by 0x00 gives 0x2000. The caller has to make
// sure that `at + 1` lies within the packet.
uint32_t Get16(const Bytes& b, size_t at) { return uint32_t(b[at]) << 8 | b[at + 1]; }

// Counter types of the engine and their statistics columns.
int Slot(int type) { return ov_lisp_stat_slot[type]; }

// Tests fill this with designated initializers, which C++ requires in the order of declaration.
// Moving a member breaks those that name several, and a new one has to be placed with that in
// mind.
struct TableCfg {
    uint32_t router = 1;
    uint32_t index = 2;
    uint32_t iid = 10;
    bool sha256 = false;
    std::string key = "Wotz";
    uint8_t auth = OV_LISP_TBL_A_AUTO_COMPOSE;
    uint32_t neg_ttl = 0;
    uint8_t neg_act = 0;
    uint8_t neg_rsvd = 0;
    uint16_t neg_reserved = 0;
    uint16_t map_version = 0;
};

Bytes TableMsg(const TableCfg& c)
{
    // The instance id is passed as both ends of the range, so each table made this way serves
    // exactly one instance.
    Bytes p = TableAdd(c.router, c.index, c.iid, c.iid);
    // The hash choice shares a byte with the authentication options. It is therefore merged in
    // here instead of being part of `auth`, and a test can switch to SHA-256 without restating the
    // other options.
    p[OV_LISP_TBL_AUTH] = uint8_t(c.auth | (c.sha256 ? OV_LISP_TBL_A_SHA256 : 0));
    p[OV_LISP_TBL_KEY_LEN] = uint8_t(c.key.size());
    memcpy(&p[OV_LISP_TBL_KEY], c.key.data(), c.key.size());
    Put32(p, OV_LISP_TBL_NEG_TTL, c.neg_ttl);
    p[OV_LISP_TBL_NEG_ACT] = c.neg_act;
    p[OV_LISP_TBL_NEG_RSVD] = c.neg_rsvd;
    // These 16 bit fields are written high byte first: 0x123 becomes 0x01 and 0x23.
    p[OV_LISP_TBL_NEG_RESERVED] = uint8_t(c.neg_reserved >> 8);
    p[OV_LISP_TBL_NEG_RESERVED + 1] = uint8_t(c.neg_reserved);
    p[OV_LISP_TBL_MAP_VERSION] = uint8_t(c.map_version >> 8);
    p[OV_LISP_TBL_MAP_VERSION + 1] = uint8_t(c.map_version);
    return Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_ENABLE, p);
}

// A local range of 16 /24s, index 1 from 10.0.0.0 and each next index 16
// /24s on, TTL 3, wanting Map-Notify.
Bytes LocalRange(uint32_t router, uint32_t table, uint32_t index, uint8_t flags = 0)
{
    Bytes lr(OV_LISP_LCL_ENABLE_LEN, 0);
    Put32(lr, OV_LISP_LCL_ROUTER, router);
    Put32(lr, OV_LISP_LCL_TABLE, table);
    Put32(lr, OV_LISP_LCL_INDEX, index);
    lr[OV_LISP_LCL_FLAGS] = uint8_t(OV_LISP_LCL_F_NOTIFY_ALWAYS | flags);
    lr[OV_LISP_LCL_PLEN] = 24;
    Put32(lr, OV_LISP_LCL_ADDR, 0x0a000000 + ((index - 1) << 12));
    Put32(lr, OV_LISP_LCL_COUNT, 16);
    Put32(lr, OV_LISP_LCL_TTL, 3);
    Put32(lr, OV_LISP_LCL_MAX_RECORDS, 10);
    return Msg(OV_LISP_MSG_LOCAL_EID_RANGE, OV_LISP_SUB_ENABLE, lr);
}

// The instance id belongs to the record and not to the message, so one Map-Register can mix
// instances whose tables have different keys.
struct Rec {
    uint32_t iid;
    prefix eid;
};

// A Map-Register of the records, signed with the key; `alen` the stated
// Authentication Data length (the field is signed only when it fits the
// hash).
Bytes Register(const std::vector<Rec>& recs, bool want_notify, bool proxy, int which, const std::string& key,
               uint16_t alen)
{
    stream* s = stream_create(1500);
    // The high four bits hold message type 3, Map-Register, and the P bit is merged into the same
    // byte. The M bit sits in the third byte and the record count in the fourth, so a message
    // takes at most 255 records. The nonce bytes stay zero.
    uint8_t head[16] = {uint8_t(0x30 | (proxy ? OV_LISP_MREG_P : 0)), 0, uint8_t(want_notify ? OV_LISP_MREG_M : 0),
                        uint8_t(recs.size())};
    head[13] = which == OV_SHA256 ? OV_LISP_AUTH_KEY_ID_SHA256 : OV_LISP_AUTH_KEY_ID_SHA1;
    head[14] = uint8_t(alen >> 8);
    head[15] = uint8_t(alen);
    stream_put(s, head, sizeof head);
    // The digest is computed over the whole message with its own field zeroed. The field is
    // therefore reserved first, the records follow, and the signature is written into the gap
    // last.
    Bytes zero(alen, 0);
    stream_put(s, zero.data(), alen);
    List locs;
    locs.Add(Loc4("198.51.100.1", OV_LISP_LOCATOR_F_REACHABLE | OV_LISP_LOCATOR_F_LOCAL));
    for (const Rec& r : recs) {
        EXPECT_GT(ov_lisp_mapping_record_encode(s, r.iid, 10, 0, &r.eid, locs.list, OV_LISP_ACT_A_WORD, 0, 0, 0), 0);
    }
    if (alen <= usha_hash_size(which)) {
        EXPECT_EQ(ov_lisp_auth_sign(s->data, stream_get_endp(s), which,
                                    reinterpret_cast<const uint8_t*>(key.data()), uint8_t(key.size())),
                  0);
    }
    Bytes out(s->data, s->data + stream_get_endp(s));
    stream_destroy(s);
    return out;
}

// A Map-Request for `eid` from the ITR 203.0.113.5.
Bytes Request(const prefix& eid, uint32_t iid = 10, bool probe = false)
{
    stream* s = stream_create(1500);
    prefix itr = Rloc4("203.0.113.5");
    ov_lisp_map_request_args a{};
    // A nonce of eight different bytes lets a reply be checked for carrying it back whole and in
    // the right order.
    a.nonce = 0x0102030405060708ull;
    a.eid = eid;
    a.instance = iid;
    a.iface_addr = &itr;
    a.flags = probe ? OV_LISP_MREQ_WANT_PROBE : 0;
    EXPECT_GT(ov_lisp_map_request_encode(s, &a), 0);
    Bytes out(s->data, s->data + stream_get_endp(s));
    stream_destroy(s);
    return out;
}

// An ECM around a Map-Request, its inner headers from `src` to `dst`.
Bytes Ecm(const Bytes& request, const prefix& src, const prefix& dst, uint16_t dport = 4342)
{
    // The headers are written from the outside in, and finishing comes after the payload because
    // the inner UDP length and checksum cover it. A test that wants a damaged packet has to change
    // the bytes after this returns.
    stream* s = stream_create(1500);
    ov_lisp_ecm_hdr_encode(s);
    ov_lisp_inner_ip_hdr_encode(s, &src, &dst);
    ov_lisp_udp_hdr_encode(s, 4342, dport);
    stream_put(s, request.data(), uint32_t(request.size()));
    EXPECT_EQ(ov_lisp_ecm_finish(s->data, stream_get_endp(s)), 0);
    Bytes out(s->data, s->data + stream_get_endp(s));
    stream_destroy(s);
    return out;
}

// Drives the engine without a network. Router 1 is an MS/MR, `iface` is a hand-made interface
// without sockets, and packets enter through Receive as if sent by 203.0.113.5. What the engine
// sends ends up in `g_sent`, unless a test takes the hook out.
class LocsepdMs : public Daemon {
protected:
    void SetUp() override
    {
        Daemon::SetUp();
        g_sent.clear();
        ov_lisp_set_send_hook(Capture);
        Start(0);
        ASSERT_TRUE(Silent(Msg(OV_LISP_MSG_ROUTER, OV_LISP_SUB_ENABLE, RouterAdd(1, 7, 1, OV_LISP_MODE_MS_MR))));
        // This is a borrowed pointer into the daemon's router. A test that deletes router 1 has to
        // set it to null afterwards.
        iface.router = Router(1);
        ASSERT_NE(iface.router, nullptr);
        // The address this map server goes by: the log line about an EID that is not accepted
        // names it.
        iface.started_addr = Rloc4("192.0.2.1");
        from.sin_family = AF_INET;
        from.sin_port = htons(4342);
        inet_pton(AF_INET, "203.0.113.5", &from.sin_addr);
    }
    void TearDown() override
    {
        // The hooks belong to the daemon's code and not to the fixture, so they are taken out
        // before the base class shuts down. Otherwise they would still be in place for a following
        // test.
        ov_lisp_set_send_hook(nullptr);
        ov_lisp_set_etr_map_reply_send(nullptr);
        Daemon::TearDown();
    }
    // The message names the table by its index, while the lookup afterwards goes by instance id. A
    // table that was not made gives null, so callers that go on to use the result should check it.
    ov_lisp_table* AddTable(const TableCfg& c)
    {
        EXPECT_EQ(Ask(TableMsg(c)), OV_LISP_RC_DONE);
        return static_cast<ov_lisp_table*>(ov_lisp_router_table_find(Router(c.router), c.iid));
    }
    void Accept(ov_lisp_table* t, const char* addr, uint8_t len, uint32_t count)
    {
        auto* a = static_cast<ov_lisp_ms_record*>(pal_mem_zalloc(MTYPE_OV_LISP_MS_RECORD, sizeof(ov_lisp_ms_record)));
        // Indexes follow the order of adding and begin at 1, so the first one added is the one a
        // deactivation event names with index 1.
        a->index = uint32_t(t->accept_prefixes->count + 1);
        a->family = AF_INET;
        a->prefix_len = len;
        inet_pton(AF_INET, addr, a->addr);
        a->count = count;
        listnode_append(t->accept_prefixes, a);
    }
    // Site ranges hang on the thread context and not on a table, so each range names the instance
    // it belongs to. As with accept prefixes, the daemon's list owns the record from here on.
    void SiteRange(const prefix& start, uint32_t count, uint32_t iid = 10, uint32_t index = 1)
    {
        auto* r = static_cast<ov_lisp_site_eid_range*>(
            pal_mem_zalloc(MTYPE_OV_LISP_SITE_EID_RANGE, sizeof(ov_lisp_site_eid_range)));
        r->index = index;
        r->instance = iid;
        r->count = count;
        r->addr = start;
        r->flags = OV_LISP_SITE_F_INSIDE;
        listnode_append(ov_lisp_thread_ctx_current()->site_eid_ranges, r);
    }
    // Feeds one datagram to the dispatcher and returns its result, 0 when it was handled and -1
    // when it was dropped. A result of 0 does not mean that every record was stored: refused,
    // unaccepted and unknown records give 0 as well. Another `src` must also be an IPv4 socket
    // address, since the length passed is that of `from`.
    int Receive(const Bytes& packet, const sockaddr* src = nullptr)
    {
        stream* s = stream_create(uint32_t(packet.size() + 1));
        stream_put(s, packet.data(), uint32_t(packet.size()));
        int rc = ov_lisp_packet_receive(&iface, s, src ? src : reinterpret_cast<const sockaddr*>(&from), sizeof from,
                                        uint32_t(packet.size()));
        // What the engines check in place is put back as it came.
        EXPECT_EQ(Hex(Bytes(s->data, s->data + packet.size())), Hex(packet));
        stream_destroy(s);
        return rc;
    }
    // A match may come from a run of shorter prefixes that merely covers the EID. The length
    // comparison makes sure the prefix was registered at its own length.
    bool Registered(ov_lisp_table* t, const prefix& eid)
    {
        ov_lisp_db_range* run = ov_lisp_ms_db_match(Router(1), t, &eid);
        return run && run->start.prefixlen == eid.prefixlen;
    }
    ov_lisp_interface iface{};
    sockaddr_in from{};
};

// ---- Map-Register ------------------------------------------------------------------------------------

TEST_F(LocsepdMs, TwoRecordsOfOneInstanceAreRegisteredAndNotifiedWithTheTableKey)
{
    ov_lisp_table* t = AddTable({.auth = OV_LISP_TBL_A_AUTO_COMPOSE | OV_LISP_TBL_A_ALLOW_ALL});
    ASSERT_NE(t, nullptr);
    const uint32_t rx = Counter(Slot(OV_LISP_ST_MAP_REGISTER_RX)), tx = Counter(Slot(OV_LISP_ST_MAP_NOTIFY_TX));
    Bytes reg = Register({{10, Eid4("10.2.0.0", 24)}, {10, Eid4("10.2.1.0", 24)}}, true, false, OV_SHA1, "Wotz", 20);
    EXPECT_EQ(Receive(reg), 0);
    EXPECT_TRUE(Registered(t, Eid4("10.2.0.5", 24)));
    EXPECT_TRUE(Registered(t, Eid4("10.2.1.0", 24)));
    EXPECT_EQ(Counter(Slot(OV_LISP_ST_MAP_REGISTER_RX)), rx + 1);
    EXPECT_EQ(Counter(Slot(OV_LISP_ST_MAP_NOTIFY_TX)), tx + 1);
    ASSERT_EQ(g_sent.size(), 1u);
    Bytes notify = g_sent[0].bytes;
    EXPECT_EQ(g_sent[0].port, 4342);
    EXPECT_TRUE(prefix_same(&g_sent[0].dst, Ptr(Rloc4("203.0.113.5"))));
    // The Map-Notify has the size of the Map-Register, and its first byte carries type 4. Byte 36
    // is where the records begin, after 16 header bytes and the 20 bytes of SHA-1 data, and from
    // there on both messages must agree. The bytes before it differ at least in type and digest.
    ASSERT_EQ(notify.size(), reg.size());
    EXPECT_EQ(notify[0], 0x40);
    EXPECT_EQ(Hex(Bytes(notify.begin() + 36, notify.end())), Hex(Bytes(reg.begin() + 36, reg.end())));
    const uint8_t key[] = {'W', 'o', 't', 'z'};
    EXPECT_EQ(ov_lisp_auth_check(notify.data(), uint32_t(notify.size()), OV_SHA1, 20, key, 4), OV_LISP_AUTH_OK);
    // Learned counters 1 (Map-Register over IPv4) and 3 (Map-Notify over
    // IPv4) of the last registration's statistic.
    prefix etr = Rloc4("203.0.113.5");
    ov_lisp_ms_learned_stat* st = ov_lisp_ms_learned_stat_get(t, &etr, Ptr(Eid4("10.2.1.0", 24)));
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->counters.counter[0], 1u);
    EXPECT_EQ(st->counters.counter[2], 1u);
}

// Every registered prefix counts its Map-Registers and the last of each
// Map-Register its Map-Notify, whatever runs the records form and however
// many Map-Registers came before the statistics are read.
// A map server keeps so many registration entries (runs and contexts of
// db5) for one instance and for the port: records that would add past
// either are refused and counted, records it holds are refreshed still.
// (Limits of 40 and 60 entries here; every other /24 a run and a context.)
TEST_F(LocsepdMs, RegistrationsPastTheSiteAndPortLimitsAreRefusedAndCounted)
{
    ov_lisp_ms_limits_set(40, 60);
    TableCfg ca;
    ca.auth = OV_LISP_TBL_A_AUTO_COMPOSE | OV_LISP_TBL_A_ALLOW_ALL;
    ov_lisp_table* a = AddTable(ca);
    TableCfg cb = ca;
    cb.index = 3;
    cb.iid = 11;
    ov_lisp_table* b = AddTable(cb);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    auto eid = [](uint32_t i) {
        prefix p{};
        p.family = AF_INET;
        p.prefixlen = 24;
        p.u.prefix4.s_addr = 0x0a020000u + (i << 9);
        return p;
    };
    // Sends the prefixes ten to a message, so 30 of them make three Map-Registers. Each is
    // expected to return 0, since refusing records is not a fault of the packet.
    auto send = [&](uint32_t iid, uint32_t first, uint32_t n) {
        for (uint32_t i = first; i < first + n; i += 10) {
            std::vector<Rec> recs;
            for (uint32_t k = i; k < i + 10 && k < first + n; k++)
                recs.push_back({iid, eid(k)});
            EXPECT_EQ(Receive(Register(recs, false, false, OV_SHA1, "Wotz", 20)), 0);
        }
    };
    // At two entries each, the first 20 of 30 prefixes fill the 40 entries of the instance. The
    // third message is then refused whole, which gives the count of 10 and puts the boundary
    // between prefixes 19 and 20.
    send(10, 0, 30);
    EXPECT_EQ(a->ms_entries, 40u);
    EXPECT_EQ(a->ms_refused, 10u);
    EXPECT_TRUE(Registered(a, eid(19)));
    EXPECT_FALSE(Registered(a, eid(20)));
    EXPECT_TRUE(Logged("Map-Register records refused: instance 10 holds 40 and the port 40 registration entries"));
    // A refresh of what the instance holds goes in at its limit.
    send(10, 0, 10);
    EXPECT_EQ(a->ms_refused, 10u);
    // The port's limit: the other instance takes what is left of it.
    send(11, 0, 30);
    // The port has 60 less 40 entries left, 20, which is room for 10 prefixes although the
    // instance itself could hold 20. The other 20 are refused and bring the total of the port to
    // 30.
    EXPECT_EQ(b->ms_entries, 20u);
    EXPECT_EQ(b->ms_refused, 20u);
    EXPECT_EQ(ov_lisp_thread_ctx_current()->ms_refused, 30u);
    EXPECT_EQ(ov_lisp_thread_ctx_current()->ms_entries, 60u);
    ov_lisp_ms_limits_set(0, 0);
}

TEST_F(LocsepdMs, EachRegisteredPrefixCountsItsMapRegistersAndTheLastItsMapNotify)
{
    ov_lisp_table* t = AddTable({.auth = OV_LISP_TBL_A_AUTO_COMPOSE | OV_LISP_TBL_A_ALLOW_ALL});
    ASSERT_NE(t, nullptr);
    const char* eids[] = {"10.2.0.0", "10.2.1.0", "10.2.2.0", "10.5.0.0", "10.5.1.0"};
    std::vector<Rec> recs;
    for (const char* e : eids)
        recs.push_back({10, Eid4(e, 24)});
    const Bytes reg = Register(recs, true, false, OV_SHA1, "Wotz", 20);
    // The first two again, without Map-Notify.
    const Bytes head = Register({recs[0], recs[1]}, false, false, OV_SHA1, "Wotz", 20);
    for (int i = 0; i < 3; i++)
        ASSERT_EQ(Receive(reg), 0);
    ASSERT_EQ(Receive(head), 0);
    const uint32_t regs[] = {4, 4, 3, 3, 3}, notifies[] = {0, 0, 0, 0, 3};
    prefix etr = Rloc4("203.0.113.5"), who;
    // The statistic keeps its registrant in the converted form, so the address has to go through
    // the same conversion before it can be compared.
    ov_lisp_prefix_from_wire(&etr, &who);
    for (size_t i = 0; i < recs.size(); i++) {
        SCOPED_TRACE(eids[i]);
        ov_lisp_ms_learned_stat* st = ov_lisp_ms_learned_stat_get(t, nullptr, &recs[i].eid);
        ASSERT_NE(st, nullptr);
        EXPECT_EQ(st->counters.counter[0], regs[i]);
        EXPECT_EQ(st->counters.counter[1], 0u);
        EXPECT_EQ(st->counters.counter[2], notifies[i]);
        EXPECT_TRUE(prefix_same(&st->registrant, &who));
    }
    EXPECT_EQ(t->ms_stats->count, recs.size()) << "one statistic per prefix";
    // Counted after a read: added to what was read.
    ASSERT_EQ(Receive(head), 0);
    // The earlier read found 4, and one more message makes 5. Reading must neither clear the
    // counters nor make a second statistic for the prefix.
    EXPECT_EQ(ov_lisp_ms_learned_stat_get(t, nullptr, &recs[0].eid)->counters.counter[0], 5u);
    EXPECT_EQ(t->ms_stats->count, recs.size());
}

// A prefix registered by two ETRs keeps the last one as its registrant,
// and both Map-Registers count.
// What db5 keeps of every prefix of a Map-Register is what it keeps when
// each record comes in a Map-Register of its own, whether consecutive
// records say the same (and go in together) or not: the locator set and
// who refers to it, the run's registrant and record fields, and the
// prefix's context (registrant, record fields, TTL, counters). Twice: a
// first registration, then a refresh over what the first made.
TEST_F(LocsepdMs, RecordsOfOneMapRegisterAreKeptAsWhenEachCameAlone)
{
    // The same rows go to both tables, in one message to instance 10 and in a message for each row
    // to instance 11. The two differ in index and instance id alone, so a difference found below
    // comes from the grouping of the records.
    ov_lisp_table* together = AddTable({.iid = 10, .auth = OV_LISP_TBL_A_AUTO_COMPOSE | OV_LISP_TBL_A_ALLOW_ALL});
    ov_lisp_table* alone = AddTable({.index = 3, .iid = 11, .auth = OV_LISP_TBL_A_AUTO_COMPOSE | OV_LISP_TBL_A_ALLOW_ALL});
    ASSERT_NE(together, nullptr);
    ASSERT_NE(alone, nullptr);
    struct Row {
        int host;  // 10.9.0.<host>/32
        uint32_t ttl;
        const char* locator;
        uint16_t map_version = 0;
        bool other_instance = false;  // of an instance without a table
    };
    // The order of the rows matters. Each boundary changes one thing that should end a group, and
    // the last three come back to hosts 3 to 5 with another TTL and partly another locator, so a
    // later record has to win over an earlier one of the same message.
    const std::vector<Row> rows = {
        {1, 10, "198.51.100.1"}, {2, 10, "198.51.100.1"}, {3, 10, "198.51.100.1"},  // one run
        {4, 10, "198.51.100.2"},                                                     // another locator
        {5, 20, "198.51.100.2"}, {6, 20, "198.51.100.2"},                            // another TTL
        {9, 20, "198.51.100.2"},                                                     // a gap
        {10, 20, "198.51.100.2", 7},                                                 // another map version
        {11, 20, "198.51.100.2", 7, true}, {12, 20, "198.51.100.2", 7},              // a foreign record between
        {3, 30, "198.51.100.1"}, {4, 30, "198.51.100.1"}, {5, 30, "198.51.100.1"},  // over earlier ones
    };
    auto eid = [](int host) { return Eid4(("10.9.0." + std::to_string(host)).c_str(), 32); };
    auto build = [&](const std::vector<Row>& of, uint32_t iid) {
        stream* s = stream_create(1500);
        // All 13 rows fit in one message, so the count byte is 13 for the grouped form and 1 for
        // each of the others. Byte 15 states the 20 bytes of SHA-1 data that are reserved right
        // after the header.
        uint8_t head[16] = {0x30, 0, 0, uint8_t(of.size())};
        head[13] = OV_LISP_AUTH_KEY_ID_SHA1;
        head[15] = 20;
        stream_put(s, head, sizeof head);
        const Bytes zero(20, 0);
        stream_put(s, zero.data(), 20);
        for (const Row& r : of) {
            List locs;
            locs.Add(Loc4(r.locator, OV_LISP_LOCATOR_F_REACHABLE));
            const prefix e = eid(r.host);
            // Instance 99 has no table, so such a record is skipped in both forms. Host 11 must
            // end up registered in neither table.
            EXPECT_GT(ov_lisp_mapping_record_encode(s, r.other_instance ? 99 : iid, r.ttl, r.map_version, &e, locs.list,
                                                    OV_LISP_ACT_A_WORD, 0, 0, 0),
                      0);
        }
        const char key[] = "Wotz";
        EXPECT_EQ(ov_lisp_auth_sign(s->data, stream_get_endp(s), OV_SHA1, reinterpret_cast<const uint8_t*>(key), 4), 0);
        Bytes out(s->data, s->data + stream_get_endp(s));
        stream_destroy(s);
        return out;
    };
    // The fields are compared one by one, as padding bytes of two equal records need not agree.
    auto same_rec = [](const ov_lisp_record_data& a, const ov_lisp_record_data& b) {
        return a.ttl == b.ttl && a.locator_count == b.locator_count && a.mask_len == b.mask_len && a.act == b.act &&
               a.a_bit == b.a_bit && a.reserved == b.reserved && a.map_version == b.map_version && a.flags == b.flags;
    };
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round ? "refreshed" : "first");
        ASSERT_EQ(Receive(build(rows, 10)), 0);
        for (const Row& r : rows)
            ASSERT_EQ(Receive(build({r}, 11)), 0);
        // The loop also visits hosts that no row registers, such as 0, 7 and 8. Both tables must
        // agree on their absence too, and there is nothing further to compare for them.
        for (int host = 0; host < 16; host++) {
            SCOPED_TRACE(host);
            const prefix e = eid(host);
            ov_lisp_db_range* a = ov_lisp_ms_db_match(Router(1), together, &e);
            ov_lisp_db_range* b = ov_lisp_ms_db_match(Router(1), alone, &e);
            ASSERT_EQ(a != nullptr, b != nullptr);
            if (!a)
                continue;
            EXPECT_TRUE(prefix_same(&a->source, &b->source));
            EXPECT_EQ(a->reg_iface, b->reg_iface);
            EXPECT_TRUE(same_rec(a->rec, b->rec));
            ASSERT_TRUE(a->set && b->set);
            ASSERT_EQ(a->set->locators->count, b->set->locators->count);
            EXPECT_EQ(a->set->bare_refs, b->set->bare_refs);
            // The lists are walked side by side, so the order of locators and of their references
            // has to match as well as their content. The counts are asserted first, because the
            // loop ends at the shorter list.
            for (listnode *x = a->set->locators->head, *y = b->set->locators->head; x && y; x = x->next, y = y->next) {
                const auto* p = static_cast<ov_lisp_db_locator*>(x->data);
                const auto* q = static_cast<ov_lisp_db_locator*>(y->data);
                EXPECT_TRUE(prefix_same(&p->loc.addr, &q->loc.addr));
                EXPECT_EQ(p->loc.flags, q->loc.flags);
                ASSERT_EQ(p->refs->count, q->refs->count);
                for (listnode *i = p->refs->head, *j = q->refs->head; i && j; i = i->next, j = j->next) {
                    const auto* u = static_cast<ov_lisp_rloc_ref*>(i->data);
                    const auto* v = static_cast<ov_lisp_rloc_ref*>(j->data);
                    // A reference's count says how many adds made it,
                    // which nothing reads: a withdrawal takes the
                    // registrant's reference whatever its count.
                    EXPECT_TRUE(prefix_same(&u->registrant, &v->registrant));
                    EXPECT_EQ(u->reg_iface, v->reg_iface);
                }
            }
            const ov_lisp_db_prefix_ctx* c = ov_lisp_db_ctx_of(a, &e);
            const ov_lisp_db_prefix_ctx* d = ov_lisp_db_ctx_of(b, &e);
            ASSERT_TRUE(c && d);
            EXPECT_TRUE(prefix_same(&c->registrant, &d->registrant));
            EXPECT_TRUE(same_rec(c->rec, d->rec));
            EXPECT_EQ(c->ttl_left, d->ttl_left);
            EXPECT_EQ(c->phase, d->phase);
            EXPECT_EQ(0, memcmp(c->counters, d->counters, sizeof c->counters));
            // Without Map-Notify each Map-Register counts once for each of
            // its prefixes.
            const ov_lisp_ms_learned_stat* sa = ov_lisp_ms_learned_stat_get(together, nullptr, &e);
            const ov_lisp_ms_learned_stat* sb = ov_lisp_ms_learned_stat_get(alone, nullptr, &e);
            ASSERT_TRUE(sa && sb);
            EXPECT_EQ(0, memcmp(sa->counters.counter, sb->counters.counter, sizeof sa->counters.counter));
        }
    }
}

TEST_F(LocsepdMs, APrefixKeepsItsLastRegistrant)
{
    ov_lisp_table* t = AddTable({.auth = OV_LISP_TBL_A_AUTO_COMPOSE | OV_LISP_TBL_A_ALLOW_ALL});
    ASSERT_NE(t, nullptr);
    const Bytes reg = Register({{10, Eid4("10.2.0.0", 24)}, {10, Eid4("10.2.1.0", 24)}}, false, false, OV_SHA1,
                               "Wotz", 20);
    // The same bytes are sent from a second address. The registrant is taken from the source of
    // the datagram, since nothing in the message tells the two senders apart.
    sockaddr_in other = from;
    inet_pton(AF_INET, "203.0.113.9", &other.sin_addr);
    ASSERT_EQ(Receive(reg), 0);
    ASSERT_EQ(Receive(reg, reinterpret_cast<const sockaddr*>(&other)), 0);
    ASSERT_EQ(Receive(reg), 0);
    ASSERT_EQ(Receive(reg, reinterpret_cast<const sockaddr*>(&other)), 0);
    prefix etr = Rloc4("203.0.113.9"), who;
    ov_lisp_prefix_from_wire(&etr, &who);
    for (const char* e : {"10.2.0.0", "10.2.1.0"}) {
        ov_lisp_ms_learned_stat* st = ov_lisp_ms_learned_stat_get(t, nullptr, Ptr(Eid4(e, 24)));
        ASSERT_NE(st, nullptr) << e;
        EXPECT_EQ(st->counters.counter[0], 4u) << e;
        EXPECT_TRUE(prefix_same(&st->registrant, &who)) << e;
    }
}

TEST_F(LocsepdMs, InstancesAreCheckedEachWithItsOwnTableKey)
{
    struct Row {
        const char* second_key;
        bool registered;
        const char* logged;
    };
    const Row rows[] = {
        {"Wotz", true, ""},
        {"Other", false,
         "Auth data in the received map register message does not\nmatch with calculated auth data, Discarding "
         "packet\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.second_key);
        // The raw payload is a router index and a table index of four bytes each, here router 1
        // with table 2 and then table 3. Deleting them first gives each row fresh tables and
        // statistics, and it is answered as done even in the first pass, when neither exists.
        ASSERT_EQ(Ask(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_DISABLE, Bytes{0, 0, 0, 1, 0, 0, 0, 2})), OV_LISP_RC_DONE);
        ASSERT_EQ(Ask(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_DISABLE, Bytes{0, 0, 0, 1, 0, 0, 0, 3})), OV_LISP_RC_DONE);
        ov_lisp_table* a = AddTable({.sha256 = true, .auth = OV_LISP_TBL_A_AUTO_COMPOSE | OV_LISP_TBL_A_ALLOW_ALL});
        ov_lisp_table* b = AddTable({.index = 3, .iid = 11, .sha256 = true, .key = row.second_key,
                                     .auth = OV_LISP_TBL_A_AUTO_COMPOSE | OV_LISP_TBL_A_ALLOW_ALL});
        ASSERT_TRUE(a && b);
        // 10.3.0.0/24 registered once before with its own key: it has a
        // statistic to count the failure in.
        ASSERT_EQ(Receive(Register({{11, Eid4("10.3.0.0", 24)}}, false, false, OV_SHA256, row.second_key, 32)), 0);
        prefix unknown = Eid4("10.3.1.0", 24);
        // Cleared after the preparing registration, so that the sends and log lines checked below
        // belong to the mixed message alone.
        g_sent.clear();
        g_logs.clear();
        const uint32_t drops = Counter(Slot(OV_LISP_ST_MAP_REGISTER_FMT_ERR));
        // The message has a single signature, made with "Wotz", but the records belong to two
        // tables. With "Other" as the second key the check of instance 10 succeeds and that of
        // instance 11 fails, and the whole message has to be dropped.
        Bytes reg =
            Register({{10, Eid4("10.2.0.0", 24)}, {11, Eid4("10.3.0.0", 24)}}, true, false, OV_SHA256, "Wotz", 32);
        EXPECT_EQ(Receive(reg), row.registered ? 0 : -1);
        // An unauthenticated Map-Register registers nothing, not even the
        // record checked before the failing one.
        EXPECT_EQ(Registered(a, Eid4("10.2.0.0", 24)), row.registered);
        EXPECT_EQ(ov_lisp_ms_db_match(Router(1), b, &unknown), nullptr);
        EXPECT_EQ(g_sent.size(), row.registered ? 1u : 0u);
        EXPECT_EQ(Counter(Slot(OV_LISP_ST_MAP_REGISTER_FMT_ERR)), drops + (row.registered ? 0 : 1));
        if (*row.logged) {
            EXPECT_EQ(LoggedTimes(row.logged), 1) << lisp_packet_test::LogText();
            prefix etr = Rloc4("203.0.113.5");
            ov_lisp_ms_learned_stat* st = ov_lisp_ms_learned_stat_get(b, &etr, Ptr(Eid4("10.3.0.0", 24)));
            EXPECT_EQ(st->counters.counter[4], 1u) << "the failure counter of the failing instance's table";
            // A failure of a prefix never seen makes no record.
            Bytes other = Register({{10, Eid4("10.2.0.0", 24)}, {11, unknown}}, true, false, OV_SHA256, "Wotz", 32);
            // The unknown prefix fails in the same way but may not add a statistic; otherwise
            // messages that fail the check could make the list grow.
            const unsigned long stats = b->ms_stats->count;
            EXPECT_EQ(Receive(other), -1);
            EXPECT_EQ(b->ms_stats->count, stats);
        } else {
            const uint8_t key[] = {'W', 'o', 't', 'z'};
            Bytes n = g_sent[0].bytes;
            EXPECT_EQ(ov_lisp_auth_check(n.data(), uint32_t(n.size()), OV_SHA256, 32, key, 4), OV_LISP_AUTH_OK);
        }
    }
}

TEST_F(LocsepdMs, AuthenticationFaultsDropTheRegisterWithTheirTexts)
{
    ov_lisp_table* t = AddTable({.sha256 = true, .auth = OV_LISP_TBL_A_AUTO_COMPOSE | OV_LISP_TBL_A_ALLOW_ALL});
    struct Row {
        const char* name;
        Bytes packet;
        int level;
        const char* logged;
    };
    Bytes tampered = Register({{10, Eid4("10.2.0.0", 24)}}, true, false, OV_SHA256, "Wotz", 32);
    // The change comes after signing and hits the last byte of the only record, so the header and
    // the stated length are still right and the digest comparison alone can notice it.
    tampered.back() ^= 1;
    Bytes past = Register({{10, Eid4("10.2.0.0", 24)}}, true, false, OV_SHA256, "Wotz", 32);
    past[14] = 0x01; // 256 bytes of authentication data stated
    // The level is checked along with the text: 2 for a message that fails authentication, 7 for
    // one too short to parse. The short row has 15 bytes, one less than the fixed header.
    const Row rows[] = {
        {"sha-1 length at a sha-256 table",
         Register({{10, Eid4("10.2.0.0", 24)}}, true, false, OV_SHA1, "Wotz", 20), 2,
         "Auth data len 20 in the received map registered message does not\nmatch with corresponding configured auth "
         "method 32, Discarding packet\n"},
        {"tampered", tampered, 2,
         "Auth data in the received map register message does not\nmatch with calculated auth data, Discarding packet\n"},
        {"short", Bytes(15, 0x30), 7, "Insufficient data in received Map Register header (15)\n"},
        {"auth past the end", past, 7, "Insufficient data in received Map Register to parse auth data\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        g_logs.clear();
        g_sent.clear();
        const uint32_t drops = Counter(Slot(OV_LISP_ST_MAP_REGISTER_FMT_ERR));
        EXPECT_EQ(Receive(row.packet), -1);
        EXPECT_EQ(Counter(Slot(OV_LISP_ST_MAP_REGISTER_FMT_ERR)), drops + 1);
        EXPECT_FALSE(Registered(t, Eid4("10.2.0.0", 24)));
        EXPECT_TRUE(g_sent.empty());
        bool found = false;
        // Level and text must match in the same log entry, and the text must match in full, not
        // just as a part of the line.
        for (auto& l : g_logs)
            found |= l.first == row.level && l.second == row.logged;
        EXPECT_TRUE(found) << lisp_packet_test::LogText();
    }
}

TEST_F(LocsepdMs, WithoutTheMBitTheRecordsAreRegisteredAndNothingIsSent)
{
    ov_lisp_table* t = AddTable({.auth = OV_LISP_TBL_A_AUTO_COMPOSE | OV_LISP_TBL_A_ALLOW_ALL});
    EXPECT_EQ(Receive(Register({{10, Eid4("10.2.0.0", 24)}}, false, false, OV_SHA1, "Wotz", 20)), 0);
    EXPECT_TRUE(Registered(t, Eid4("10.2.0.0", 24)));
    EXPECT_TRUE(g_sent.empty());
    EXPECT_TRUE(Logged("M bit is not set in received Map Register Message, Not sending Map Notify Message\n"));
}

TEST_F(LocsepdMs, AcceptPrefixesShorterEqualAndLongerThanTheEid)
{
    ov_lisp_table* t = AddTable({});
    Accept(t, "10.0.0.0", 16, 1);   // shorter: its leading 16 bits decide
    Accept(t, "10.9.4.0", 24, 2);   // equal: 10.9.4.0/24 and 10.9.5.0/24
    Accept(t, "10.8.5.0", 28, 100); // longer: never
    struct Row {
        prefix eid;
        bool accepted;
    };
    const Row rows[] = {
        {Eid4("10.0.77.0", 24), true}, {Eid4("10.1.0.0", 24), false}, {Eid4("10.9.5.0", 24), true},
        {Eid4("10.9.6.0", 24), false}, {Eid4("10.8.5.0", 24), false}, {Eid6("2001:db8::", 48), false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ov_lisp_ms_eid_accepted(Router(1), t, 10, &r.eid), r.accepted ? 1 : 0) << r.eid.u.prefix4.s_addr;
    // Through the receiver: the record not accepted is logged and skipped,
    // the other registered and the Map-Notify still sent.
    EXPECT_EQ(Receive(Register({{10, Eid4("10.9.6.0", 24)}, {10, Eid4("10.9.5.0", 24)}}, true, false, OV_SHA1, "Wotz",
                               20)),
              0);
    EXPECT_FALSE(Registered(t, Eid4("10.9.6.0", 24)));
    EXPECT_TRUE(Registered(t, Eid4("10.9.5.0", 24)));
    EXPECT_TRUE(Logged("EID Prefix 10.9.6.0/24 is not configured on MS 192.0.2.1\n")) << lisp_packet_test::LogText();
    EXPECT_EQ(g_sent.size(), 1u);
    // Allow-all takes what no accept prefix admits.
    t->auth_flags |= OV_LISP_TBL_A_ALLOW_ALL;
    EXPECT_EQ(Receive(Register({{10, Eid4("10.9.6.0", 24)}}, true, false, OV_SHA1, "Wotz", 20)), 0);
    EXPECT_TRUE(Registered(t, Eid4("10.9.6.0", 24)));
}

TEST_F(LocsepdMs, AnUnknownInstanceIsNotRegisteredAndItsTableKeyIsAbsent)
{
    AddTable({.auth = OV_LISP_TBL_A_AUTO_COMPOSE | OV_LISP_TBL_A_ALLOW_ALL});
    uint8_t hash = 9, len = 0, key[64], key_len = 0;
    EXPECT_EQ(ov_lisp_table_auth_get(Router(1), 10, &hash, &len, key, &key_len), 0);
    EXPECT_EQ(hash, OV_SHA1);
    EXPECT_EQ(len, 20);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(key), key_len), "Wotz");
    // The failed lookup reports -1, while a configured instance gives 0 with the digest length and
    // the key filled in.
    EXPECT_EQ(ov_lisp_table_auth_get(Router(1), 12, &hash, &len, key, &key_len), -1);
    EXPECT_TRUE(Logged("Unconfigured Instance Id 12 in received Map Register packet\n"));
    g_logs.clear();
    // An unknown instance is not treated as a fault of the packet, so the result is 0 although no
    // record is stored.
    EXPECT_EQ(Receive(Register({{12, Eid4("10.2.0.0", 24)}}, true, false, OV_SHA1, "Wotz", 20)), 0);
    EXPECT_TRUE(Logged("Unconfigured instance id 12 in received Map Register\n"));
    EXPECT_TRUE(g_sent.empty()) << "no key to sign a Map-Notify with";
}

// ---- Map-Request ----------------------------------------------------------------------------------------

struct ReplyRecord {
    uint8_t count;
    uint32_t ttl;
    uint16_t act_word;
    uint16_t version_word;
};
// The fixed header takes 12 bytes with the record count in byte 3, so the first record starts at
// 12 with its TTL. Its locator count is byte 16, the action word starts at 18 and the version word
// at 20. The packet needs at least 22 bytes.
ReplyRecord FirstRecord(const Bytes& reply)
{
    ReplyRecord r{};
    r.count = reply[3];
    r.ttl = Get32(reply, 12);
    r.act_word = uint16_t(Get16(reply, 18));
    r.version_word = uint16_t(Get16(reply, 20));
    return r;
}

TEST_F(LocsepdMs, NegativeRepliesOutsideTheSiteRangesAndForUnknownEids)
{
    ov_lisp_table* t = AddTable({.auth = OV_LISP_TBL_A_AUTO_COMPOSE | OV_LISP_TBL_A_ALLOW_ALL});
    SiteRange(Eid4("10.0.0.0", 24), 16);
    // Registered, but outside every site range.
    ASSERT_EQ(Receive(Register({{10, Eid4("11.0.0.0", 24)}}, false, false, OV_SHA1, "Wotz", 20)), 0);
    ASSERT_TRUE(Registered(t, Eid4("11.0.0.0", 24)));
    struct Row {
        prefix eid;
        uint32_t ttl;
        const char* logged;
    };
    // The two reasons for a negative reply have different TTLs: 15 for an EID outside the site
    // ranges, even a registered one, and 1 for an EID inside them that nobody has registered.
    const Row rows[] = {
        {Eid4("11.0.0.0", 24), 15, "EID Prefix 11.0.0.0/24 not found in Site EID range data base\n"},
        {Eid4("10.0.3.0", 24), 1, "EID Prefix 10.0.3.0/24 not found in database (db3 and db5)\n"},
    };
    for (const Row& row : rows) {
        g_sent.clear();
        g_logs.clear();
        const uint32_t neg = Counter(Slot(OV_LISP_ST_NEG_MAP_REPLY_TX)), rx = Counter(Slot(OV_LISP_ST_MAP_REQ_RX));
        EXPECT_EQ(Receive(Request(row.eid)), 0);
        EXPECT_TRUE(Logged(row.logged)) << lisp_packet_test::LogText();
        ASSERT_EQ(g_sent.size(), 1u);
        const Bytes& b = g_sent[0].bytes;
        EXPECT_EQ(b[0], 0x20);
        EXPECT_EQ(Hex(Bytes(b.begin() + 4, b.begin() + 12)), "0102030405060708");
        ReplyRecord r = FirstRecord(b);
        EXPECT_EQ(r.count, 1);
        EXPECT_EQ(r.ttl, row.ttl);
        // The action takes the top three bits of the word, so 1 shifted by 13 gives 0x2000, with
        // the authoritative bit below it clear.
        EXPECT_EQ(r.act_word, 0x2000) << "ACT 1, natively forward, not authoritative";
        EXPECT_EQ(b[16], 0) << "no locators";
        EXPECT_TRUE(prefix_same(&g_sent[0].dst, Ptr(Rloc4("203.0.113.5"))));
        EXPECT_EQ(Counter(Slot(OV_LISP_ST_NEG_MAP_REPLY_TX)), neg + 1);
        EXPECT_EQ(Counter(Slot(OV_LISP_ST_MAP_REQ_RX)), rx + 1);
    }
}

TEST_F(LocsepdMs, TheTablesNegativeSettingsWhenSwitchedOn)
{
    // The auto-compose option is left out here, so the table's own negative settings are used
    // instead of the composed TTLs of 1 and 15. Each value differs from the default, which makes a
    // field that was not taken over visible.
    AddTable({.auth = OV_LISP_TBL_A_AUTHORITATIVE,
              .neg_ttl = 7,
              .neg_act = 2,
              .neg_rsvd = 5,
              .neg_reserved = 0x123,
              .map_version = 9});
    EXPECT_EQ(Receive(Request(Eid4("10.0.3.0", 24))), 0);
    ASSERT_EQ(g_sent.size(), 1u);
    ReplyRecord r = FirstRecord(g_sent[0].bytes);
    EXPECT_EQ(r.ttl, 7u);
    // Action 2 in the top three bits, the authoritative bit and the reserved bits add up to
    // 0x4000, 0x1000 and 0x123, which is 0x5123. The version word is 0x5009 in the same way.
    EXPECT_EQ(r.act_word, 2u << 13 | 1u << 12 | 0x123);
    EXPECT_EQ(r.version_word, 5u << 12 | 9u);
}

TEST_F(LocsepdMs, AProxyRegistrationIsAnsweredFromDb5NotAuthoritative)
{
    AddTable({.auth = OV_LISP_TBL_A_AUTO_COMPOSE | OV_LISP_TBL_A_ALLOW_ALL});
    // The P bit asks the map server to answer for the ETR. Without it the same request would be
    // forwarded, as the next test shows.
    ASSERT_EQ(Receive(Register({{10, Eid4("10.2.0.0", 24)}}, false, true, OV_SHA1, "Wotz", 20)), 0);
    const uint32_t tx = Counter(Slot(OV_LISP_ST_MAP_REPLY_TX));
    EXPECT_EQ(Receive(Request(Eid4("10.2.0.0", 24))), 0);
    ASSERT_EQ(g_sent.size(), 1u);
    const Bytes& b = g_sent[0].bytes;
    ReplyRecord r = FirstRecord(b);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.ttl, 10u);
    EXPECT_EQ(r.act_word, 0u);
    // The record: 12 header bytes, 10 of the record, the Instance-ID LCAF
    // around 10.2.0.0 (18), then the locator with R alone.
    const size_t loc = 12 + 10 + 18;
    // The locator starts at 40 and takes 12 bytes, so the reply is 52 bytes long and holds nothing
    // after it. The TTL of 10 is the one Register puts into its records.
    ASSERT_EQ(b.size(), loc + 12);
    EXPECT_EQ(b[16], 1) << "one locator";
    // The registration carried the local flag as well as the reachable one. In a reply made by the
    // map server just the reachable bit may be left.
    EXPECT_EQ(Get16(b, loc + 4), 0x0001u);
    EXPECT_EQ(Hex(Bytes(b.begin() + long(loc) + 8, b.begin() + long(loc) + 12)), "c6336401");
    EXPECT_EQ(Counter(Slot(OV_LISP_ST_MAP_REPLY_TX)), tx + 1);
}

TEST_F(LocsepdMs, ARegistrationWithoutProxyIsForwardedToItsEtrAsAnEcm)
{
    AddTable({.auth = OV_LISP_TBL_A_AUTO_COMPOSE | OV_LISP_TBL_A_ALLOW_ALL});
    ASSERT_EQ(Receive(Register({{10, Eid4("10.2.0.0", 24)}, {10, Eid6("2001:db8:2::", 48)}}, false, false, OV_SHA1,
                               "Wotz", 20)),
              0);
    struct Row {
        const char* name;
        Bytes ecm;
        bool ipv4;
    };
    const Row rows[] = {
        {"IPv4", Ecm(Request(Eid4("10.2.0.0", 24)), Eid4("203.0.113.5", 32), Eid4("10.2.0.0", 32)), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        g_sent.clear();
        const uint32_t fwd = Counter(Slot(OV_LISP_ST_ENCAP_MAP_REQ_TX)), rx = Counter(Slot(OV_LISP_ST_ENCAP_MAP_REQ_RX));
        EXPECT_EQ(Receive(row.ecm), 0);
        ASSERT_EQ(g_sent.size(), 1u);
        const Sent& out = g_sent[0];
        EXPECT_TRUE(prefix_same(&out.dst, Ptr(Rloc4("198.51.100.1"))) || !row.ipv4);
        EXPECT_EQ(out.port, 4342);
        EXPECT_EQ(Counter(Slot(OV_LISP_ST_ENCAP_MAP_REQ_TX)), fwd + (row.ipv4 ? 1 : 0));
        EXPECT_EQ(Counter(Slot(OV_LISP_ST_ENCAP_MAP_REQ_RX)), rx + 1);
        if (row.ipv4) {
            // The same request again, every checksum right.
            uint8_t family = 0;
            uint32_t at = 0;
            EXPECT_EQ(ov_lisp_ecm_check(out.bytes.data(), uint32_t(out.bytes.size()), &family, &at), OV_LISP_ECM_OK);
            // The inner packet is passed on unchanged, so the forwarded message equals the
            // received one byte for byte.
            EXPECT_EQ(Hex(out.bytes), Hex(row.ecm));
        }
    }
}

TEST_F(LocsepdMs, AnIpv6EcmIsForwardedWithUdpChecksumZero)
{
    AddTable({.auth = OV_LISP_TBL_A_AUTO_COMPOSE | OV_LISP_TBL_A_ALLOW_ALL});
    // The ETR registers with an IPv6 locator.
    stream* s = stream_create(1500);
    // The message is assembled by hand because Register gives its records an IPv4 locator, and it
    // is the family of the locator that decides how the ECM is sent.
    uint8_t head[16] = {0x30, 0, 0, 1};
    head[15] = 20;
    stream_put(s, head, sizeof head);
    Bytes zero(20, 0);
    stream_put(s, zero.data(), 20);
    List locs;
    locs.Add(lisp_packet_test::Loc6("2001:db8:ee::1", OV_LISP_LOCATOR_F_REACHABLE));
    prefix eid = Eid6("2001:db8:2::", 48);
    ASSERT_GT(ov_lisp_mapping_record_encode(s, 10, 10, 0, &eid, locs.list, OV_LISP_ACT_A_WORD, 0, 0, 0), 0);
    const uint8_t key[] = {'W', 'o', 't', 'z'};
    ASSERT_EQ(ov_lisp_auth_sign(s->data, stream_get_endp(s), OV_SHA1, key, 4), 0);
    Bytes reg(s->data, s->data + stream_get_endp(s));
    stream_destroy(s);
    ASSERT_EQ(Receive(reg), 0);
    g_sent.clear();
    Bytes ecm = Ecm(Request(eid), Eid6("2001:db8:ff::1", 128), Eid6("2001:db8:2::", 128));
    EXPECT_EQ(Receive(ecm), 0);
    ASSERT_EQ(g_sent.size(), 1u);
    const Sent& out = g_sent[0];
    EXPECT_FALSE(out.ipv4);
    EXPECT_TRUE(prefix_same(&out.dst, Ptr(Rloc6("2001:db8:ee::1"))));
    ASSERT_EQ(out.bytes.size(), ecm.size());
    // The checksum follows 4 bytes of ECM header, 40 of IPv6 and 6 of UDP, so it occupies bytes 50
    // and 51. From byte 52 on the request must be the one received.
    EXPECT_EQ(Get16(out.bytes, 4 + 40 + 6), 0u);
    EXPECT_EQ(Hex(Bytes(out.bytes.begin() + 52, out.bytes.end())), Hex(Bytes(ecm.begin() + 52, ecm.end())));
    EXPECT_TRUE(Logged("+++UDP checksum for IPv6 is not supported yet\n"));
}

TEST_F(LocsepdMs, AnEtrOfThisPortIsAnsweredForFromItsSiteDatabase)
{
    AddTable({.auth = OV_LISP_TBL_A_AUTO_COMPOSE | OV_LISP_TBL_A_ALLOW_ALL});
    // Router 2, an ETR of the same port: its transmit interface, its table
    // of instance 10 with this MS/MR as external one, and a local range of
    // 16 /24s with one locator.
    ASSERT_TRUE(Silent(Msg(OV_LISP_MSG_ROUTER, OV_LISP_SUB_ENABLE, RouterAdd(2, 8, 1, OV_LISP_MODE_ETR))));
    ASSERT_TRUE(Silent(Msg(OV_LISP_MSG_INTERFACE, OV_LISP_SUB_ENABLE, IfaceAdd(2, 3, 11, "lo"))));
    NsmLink(11, "lo", 11, false);
    Answers(1);
    ov_lisp_interface* etr_tx = ov_lisp_router_tx_iface(Router(2));
    ASSERT_NE(etr_tx, nullptr);
    ASSERT_NE(AddTable({.router = 2, .index = 4}), nullptr);
    Bytes ms(OV_LISP_MSMR_ENABLE_LEN, 0);
    Put32(ms, OV_LISP_MSMR_ROUTER, 2);
    Put32(ms, OV_LISP_MSMR_TABLE, 4);
    Put32(ms, OV_LISP_MSMR_INDEX, 1);
    ms[OV_LISP_MSMR_FLAGS] = OV_LISP_MSMR_F_EXTERNAL;
    Put32(ms, OV_LISP_MSMR_ADDR, 0xc0000201);
    ASSERT_EQ(Ask(Msg(OV_LISP_MSG_MS_MR, OV_LISP_SUB_ENABLE, ms)), OV_LISP_RC_DONE);
    ASSERT_EQ(Ask(LocalRange(2, 4, 1)), OV_LISP_RC_DONE);
    Bytes loc(OV_LISP_LOC_ENABLE_LEN, 0);
    Put32(loc, OV_LISP_LOC_ROUTER, 2);
    Put32(loc, OV_LISP_LOC_TABLE, 4);
    Put32(loc, OV_LISP_LOC_RANGE, 1);
    Put32(loc, OV_LISP_LOC_INDEX, 1);
    loc[OV_LISP_LOC_FLAGS] = OV_LISP_LOC_F_REACHABLE;
    Put32(loc, OV_LISP_LOC_ADDR, 0xc6336402);
    loc[OV_LISP_LOC_PRIORITY] = 1;
    loc[OV_LISP_LOC_WEIGHT] = 50;
    ASSERT_EQ(Ask(Msg(OV_LISP_MSG_LOCATOR, OV_LISP_SUB_ENABLE, loc)), OV_LISP_RC_DONE);
    // Setting up the ETR may already have sent something, so the capture is emptied and the one
    // packet found below is the answer to the request.
    g_sent.clear();
    EXPECT_EQ(Receive(Request(Eid4("10.0.5.0", 24))), 0);
    ASSERT_EQ(g_sent.size(), 1u) << lisp_packet_test::LogText();
    const Sent& out = g_sent[0];
    // The request came in on `iface` of router 1, but the answer has to leave through the transmit
    // interface of router 2, which owns the range.
    EXPECT_EQ(out.iface, etr_tx) << "sent by the ETR";
    ReplyRecord r = FirstRecord(out.bytes);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.ttl, 3u);
    EXPECT_EQ(r.act_word, OV_LISP_ACT_A_WORD) << "authoritative";
    EXPECT_EQ(Hex(Bytes(out.bytes.begin() + 36, out.bytes.begin() + 40)), "0a000500") << "the EID asked for";
}

TEST_F(LocsepdMs, MapReplyRecordsAreThePrefixesOfTheRunInTheRequest)
{
    // A run of 16 /24s from 10.0.0.0 with one locator.
    ov_lisp_db_locator loc{};
    loc.loc = Loc4("198.51.100.1", OV_LISP_LOCATOR_F_REACHABLE);
    List locs;
    listnode_append(locs.list, &loc);
    ov_lisp_rloc_set set{};
    set.locators = locs.list;
    ov_lisp_db_range run{};
    run.start = Eid4("10.0.0.0", 24);
    run.count = 16;
    run.set = &set;
    struct Row {
        prefix asked;
        std::vector<std::string> eids;
    };
    const Row rows[] = {
        {Eid4("10.0.4.0", 22), {"0a000400", "0a000500", "0a000600", "0a000700"}},
        {Eid4("10.0.9.7", 32), {"0a000900"}},
        {Eid4("10.0.0.0", 16), {}}, // the whole run
        {Eid4("10.1.0.0", 24), {}},
        {Eid4("9.255.255.0", 24), {}},
    };
    stream* s = stream_create(1500);
    for (const Row& row : rows) {
        g_sent.clear();
        // The builder appends to the stream, so each row has to start again with a fresh 12 byte
        // header. The count byte is left at zero here and read back from the sent packet.
        stream_reset(s);
        uint8_t head[12] = {0x20};
        stream_put(s, head, sizeof head);
        list* runs = list_create();
        listnode_append(runs, &run);
        ov_lisp_map_request_record rec{};
        rec.eid = row.asked;
        ASSERT_GE(ov_lisp_map_reply_records_build(s, runs, 5, 0, 1, &iface, Ptr(Rloc4("203.0.113.5")), &rec, 0, nullptr),
                  0);
        // The builder empties the list it is given but leaves the runs alone: `run` is a local
        // object and is used again in the next row.
        EXPECT_EQ(runs->count, 0u) << "the list is emptied";
        list_destroy(runs);
        ASSERT_EQ(g_sent.size(), 1u);
        const Bytes& b = g_sent[0].bytes;
        // Without an instance id each record is 10 + 6 bytes and its locator 12.
        size_t n = b[3];
        if (row.asked.prefixlen == 16) {
            // Sixteen records make 12 + 16 * 28 = 460 bytes, so one packet is enough and the count
            // shows the whole run.
            EXPECT_EQ(n, 16u) << "sixteen records of 28 bytes fit 1430";
            continue;
        }
        ASSERT_EQ(n, row.eids.size());
        // A record has 10 bytes before its prefix and the prefix 2 bytes before its address. The
        // address of the first record is therefore at 24 and that of the second at 52.
        for (size_t i = 0; i < n; i++)
            EXPECT_EQ(Hex(Bytes(b.begin() + long(12 + i * 28 + 12), b.begin() + long(12 + i * 28 + 16))), row.eids[i]);
    }
    stream_destroy(s);
    // The locator is a local variable, so its node is taken out of the list before the list goes
    // out of scope.
    list_remove_all(locs.list);
}

// ---- Encapsulated Control Messages -----------------------------------------------------------------------

TEST_F(LocsepdMs, EcmChecksAndTheirTexts)
{
    AddTable({.auth = OV_LISP_TBL_A_AUTO_COMPOSE | OV_LISP_TBL_A_ALLOW_ALL});
    const Bytes good = Ecm(Request(Eid4("10.0.3.0", 24)), Eid4("203.0.113.5", 32), Eid4("10.0.3.0", 32));
    // The inner UDP header starts after 4 bytes of ECM header and 20 of IPv4. Its length is at
    // offset 4 and its checksum at offset 6 from there.
    const size_t udp = 4 + 20;
    Bytes zero_sum = good;
    // A zero checksum means that the IPv4 sender computed none, so this one variant has to be
    // accepted.
    zero_sum[udp + 6] = zero_sum[udp + 7] = 0;
    Bytes bad_ip = good;
    // Byte 10 of the IPv4 header is the first of its checksum, so the header fields themselves
    // stay valid. The change to the last payload byte below is seen by the UDP checksum but not by
    // the IP one.
    bad_ip[4 + 10] ^= 0x10;
    Bytes bad_udp = good;
    bad_udp.back() ^= 0x01;
    Bytes bad_udp6 = Ecm(Request(Eid6("2001:db8:2::", 48)), Eid6("2001:db8:ff::1", 128), Eid6("2001:db8:2::", 128));
    bad_udp6.back() ^= 0x01;
    Bytes data_port = Ecm(Request(Eid4("10.0.3.0", 24)), Eid4("203.0.113.5", 32), Eid4("10.0.3.0", 32), 4341);
    // Starting from the packet without a checksum keeps the checksum test out of the way, so it is
    // the length that gets it dropped.
    Bytes long_udp = zero_sum;
    long_udp[udp + 4] = 0x40; // UDP Length 16k: past the datagram
    Bytes version5 = good;
    // Just the version half of the byte changes to 5. The header length half keeps its value, so
    // the version check is what must object.
    version5[4] = 0x55;
    struct Row {
        const char* name;
        Bytes packet;
        bool dropped;
        const char* logged;
    };
    const Row rows[] = {
        {"checksum zero", zero_sum, false, "Ignoring UDP checksum verification as UDP checksum is set to zero\n"},
        {"ip checksum", bad_ip, true,
         "Received IP checksum does not match with calculated checksum, discarding packet,recv check sum"},
        {"udp checksum", bad_udp, true,
         "Received UDP checksum does not match with calculated checksum, discarding packet.\nReceived UDP checksum"},
        {"udp6 checksum", bad_udp6, true,
         "Received UDPv6 checksum does not match with calculated checksum, discarding packet.\nReceived UDPv6 "
         "checksum"},
        {"port 4341", data_port, true, "Unsupported UDP destination port (4341) in Encapsulated Map Request\n"},
        {"udp length past the datagram", long_udp, true, "in Encapsulated Map Request does not fit the received 60 bytes"},
        {"ip version 5", version5, true, "Unsupported IP version 5 in Encapsulated Map Request"},
        {"header only", Bytes{0x80, 0, 0, 0}, true, "Insufficient data in Encapsualted Map Request data\n"},
        {"short ip", Bytes(good.begin(), good.begin() + 20), true,
         "Insufficient data in Encapsualted Map Request IP header\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        g_logs.clear();
        g_sent.clear();
        // The argument of Counter is a statistics slot and not a counter type; elsewhere Slot does
        // the translation.
        const uint32_t errs = Counter(30);
        EXPECT_EQ(Receive(row.packet), row.dropped ? -1 : 0);
        EXPECT_TRUE(Logged(row.logged)) << lisp_packet_test::LogText();
        EXPECT_EQ(Counter(30), errs + (row.dropped ? 1 : 0)) << "slot 30, counter type 32";
        EXPECT_EQ(g_sent.size(), row.dropped ? 0u : 1u) << "the accepted one is answered negatively";
    }
}

TEST_F(LocsepdMs, TheEtrAnswersAnEcmThroughItsEngine)
{
    // The hook is a plain function pointer, so the lambda can capture nothing and the count has to
    // be static. It keeps its value between runs of the test and is set to zero first.
    static int answered;
    answered = 0;
    ov_lisp_set_etr_map_reply_send([](ov_lisp_interface*, const ov_lisp_map_request_msg* req, const sockaddr*,
                                      const ov_lisp_record*) {
        // A request counts just when it is marked as having come in an ECM, so one delivered
        // without the mark would leave the count at 0.
        answered += (req->flags & OV_LISP_MREQ_F_ENCAPSULATED) != 0;
        return 0;
    });
    // The role is switched on the router itself and the dispatcher follows it with the next
    // packet. It is put back at the end, before the fixture takes the router down.
    iface.router->flags = OV_LISP_MODE_ETR;
    EXPECT_EQ(Receive(Ecm(Request(Eid4("10.0.3.0", 24)), Eid4("203.0.113.5", 32), Eid4("10.0.3.0", 32))), 0);
    EXPECT_EQ(answered, 1);
    EXPECT_TRUE(g_sent.empty());
    iface.router->flags = OV_LISP_MODE_MS_MR;
}

TEST_F(LocsepdMs, AnInterfaceWithoutSocketsSendsNothing)
{
    // Without the capture the real send path runs, and `iface` has no socket. That gives a result
    // of 0 and a log line.
    ov_lisp_set_send_hook(nullptr);
    stream* s = stream_create(64);
    uint8_t b[12] = {0x20};
    stream_put(s, b, sizeof b);
    prefix dst = Rloc4("203.0.113.5");
    EXPECT_EQ(ov_lisp_pkt_send(&iface, s, 12, 4342, &dst, 1, OV_LISP_ST_MAP_REPLY_TX), 0);
    EXPECT_TRUE(Logged("Socket not yet available for writing for IP4 destination")) << lisp_packet_test::LogText();
    stream_destroy(s);
}

// ---- deactivation events -----------------------------------------------------------------------------------

std::vector<std::string> g_answers;
// Keeps status and text in one string, such as "0:LISP Processed ...", so that one comparison
// checks both. The list is global because the hook gets no pointer to the fixture.
void RecordAnswer(void*, ov_thread_ctx*, uint32_t, int32_t status, const char* text)
{
    g_answers.push_back(std::to_string(status) + ":" + text);
}

class LocsepdDeactivate : public LocsepdMs {
protected:
    void SetUp() override
    {
        LocsepdMs::SetUp();
        g_answers.clear();
        // All hooks are copied and just the acknowledgement is replaced, so the others go on
        // working as before. The copy goes back before the base class shuts down.
        saved = *ov_lib_es_hooks_get();
        ov_lib_es_hooks h = saved;
        h.acknowledge = RecordAnswer;
        ov_lib_set_es_hooks(&h);
        port = ov_port_ctx_current();
    }
    void TearDown() override
    {
        ov_lib_set_es_hooks(&saved);
        LocsepdMs::TearDown();
    }
    // The ids are the path of the object from the outside in, with the index of each level in the
    // odd places: in {101, 1, 1, 2, 1, 3} the router is 1, the table 2 and the local range 3. They
    // are taken by value because the handler wants an array it could write to.
    void Event(uint32_t type, std::vector<uint32_t> ids, bool ack = true)
    {
        // The answer goes to the port's event-service object: one stands
        // in for the call when the port has none.
        void* es = port->es;
        if (!es)
            port->es = &port;
        ov_lisp_es_event_handler(int(ids.size()), ids.data(), type, ack ? 1 : 0, 5, nullptr, nullptr);
        port->es = es;
    }
    ov_lib_es_hooks saved{};
    ov_port_ctx* port = nullptr;
};

TEST_F(LocsepdDeactivate, EveryEvenTypeAnswersItsTextAndAbsentObjectsAreLogged)
{
    struct Row {
        uint32_t type;
        std::vector<uint32_t> ids;
        const char* answer;
        const char* missing; // level 2
    };
    // Where a kind of object has two rows, they stop the search at different depths: router 9 is
    // absent altogether, while table 7 or range 3 is missing below a router that exists. The
    // router event itself has no text for a missing router, so its entry is empty.
    const Row rows[] = {
        {4, {101, 9}, "LISP Processed deactivate router event for ROUTER Index 9\n", ""},
        {6, {101, 9, 1, 4}, "LISP Processed deactivate interface event for ROUTER Index 9 and interface Index 4\n",
         "LISP Router Index 9 not found for  deactivate interface event \n"},
        {6, {101, 1, 1, 4}, "LISP Processed deactivate interface event for ROUTER Index 1 and interface Index 4\n",
         "LISP Interface Index 4 not found for deactivate interface event \n"},
        {8, {101, 9, 1, 2}, "LISP Processed deactivate instances event for ROUTER Index 9 and instance Index 2\n",
         "LISP Router Index 9 not found for deactivate instances event \n"},
        {10, {101, 1, 1, 7, 1, 3},
         "LISP Processed deactivate local eid ranges event for ROUTER Index 1, instance Index 7 and local eid range "
         "Index 3\n",
         "LISP Table Index 7 not found for Router Index 1 in deactivate local eid range event \n"},
        {10, {101, 1, 1, 2, 1, 3},
         "LISP Processed deactivate local eid ranges event for ROUTER Index 1, instance Index 2 and local eid range "
         "Index 3\n",
         "LISP Local Eid Range Index 3 not found for Router Index 1 and Table Index 2 in deactivate local eid range "
         "event\n"},
        {12, {101, 1, 1, 2, 1, 3, 1, 4},
         "LISP Processed deactivate locator event for ROUTER Index 1, instance Index 2,local eid range Index 3 and "
         "locator Index 4\n",
         "LISP Local Eid Range Index 3 not found for Router Index 1 and Table Index 2 in deactivate locator event\n"},
        {14, {101, 9, 1, 2, 1, 3},
         "LISP Processed deactivate remote eid ranges event for ROUTER Index 9, instance Index 2 and remote eid range "
         "Index 3\n",
         "LISP Router Index 9 not found for deactivate remote eid ranges event \n"},
        {16, {101, 1, 1, 7, 1, 3},
         "LISP Processed deactivate ms mr event for ROUTER Index 1, instance Instance 7 and ms mr Index 3\n",
         "LISP Table Index 7 not found for Router Index 1 in deactivate ms mr event \n"},
        {18, {101, 9, 1, 2, 1, 3},
         "LISP Processed deactivate ms accept prefix event for ROUTER Index 9, instance Index 2 and ms accept prefix "
         "Index 3\n",
         "LISP Router Index 9 not found for deactivate ms accept prefix event \n"},
        {20, {102, 6}, "LISP Processed deactivate site eid event for range Index 6\n",
         "LISP Site Eid  Index 6 not foundi in deactivate site range event \n"},
    };
    // Router 1 needs table 2 for the rows that are meant to get past the table and fail at the
    // local range.
    AddTable({});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        g_answers.clear();
        g_logs.clear();
        Event(row.type, row.ids);
        ASSERT_EQ(g_answers.size(), 1u);
        // The status is 0 even when the object is absent. The missing object shows in the log at
        // level 2 and not in the answer.
        EXPECT_EQ(g_answers[0], std::string("0:") + row.answer);
        std::string processing = row.answer;
        processing.replace(processing.find("Processed"), 9, "Processing");
        ASSERT_FALSE(g_logs.empty());
        EXPECT_EQ(g_logs.front(), std::make_pair(6, processing));
        if (*row.missing) {
            bool found = false;
            for (auto& l : g_logs)
                found |= l.first == 2 && l.second == row.missing;
            EXPECT_TRUE(found) << lisp_packet_test::LogText();
        }
        // The processed line after the answer, with its own spellings.
        std::string processed = row.answer;
        // The final log line differs from the answer in small ways that are part of what is
        // checked: "Index 1, instance" turns into "Index 1 ,instance". Both strings are 10
        // characters long, and a text without an instance is left as it is.
        size_t comma = processed.find(", instance");
        if (comma != std::string::npos)
            processed.replace(comma, 10, " ,instance");
        if (row.type == 16)
            processed.replace(processed.find("instance Instance"), 17, "instance Index");
        if (row.type == 20)
            processed = "LISP Processed deactivate site eid event for range  6\n";
        EXPECT_EQ(g_logs.back(), std::make_pair(6, processed));
    }
}

TEST_F(LocsepdDeactivate, OtherTypesAreIgnoredAndNoAnswerWhenNoneIsWanted)
{
    // Odd types, 0 and 22 lie outside the even numbers from 4 to 20. They must cause neither an
    // answer nor a log line.
    for (uint32_t type : {5u, 7u, 22u, 3u, 0u}) {
        Event(type, {101, 1});
        EXPECT_TRUE(g_answers.empty()) << type;
    }
    EXPECT_FALSE(Logged("LISP Process"));
    // Without a wish for an answer the event is still processed, as the log line shows.
    Event(4, {101, 9}, false);
    EXPECT_TRUE(g_answers.empty());
    EXPECT_TRUE(Logged("LISP Processing deactivate router event for ROUTER Index 9\n"));
    Event(4, {}, true); // a path too short names index 0
    ASSERT_EQ(g_answers.size(), 1u);
    EXPECT_EQ(g_answers[0], "0:LISP Processed deactivate router event for ROUTER Index 0\n");
}

TEST_F(LocsepdDeactivate, ObjectsGoByTheirDeletes)
{
    // This thread's cells: earlier tests' workers freed chunks this thread
    // counted, each in its own count.
    const uint32_t ranges = pal_mem_count(pal_mem_ctx_get(), MTYPE_OV_LISP_LOCAL_EID_RANGE);
    ov_lisp_table* t = AddTable({});
    Accept(t, "10.0.0.0", 16, 1);
    // The index 6 given here is the one the site range event names further down.
    SiteRange(Eid4("10.0.0.0", 24), 16, 10, 6);
    ASSERT_EQ(Ask(LocalRange(1, 2, 3)), OV_LISP_RC_DONE);
    ASSERT_NE(ov_lisp_table_local_range(t, 3), nullptr);
    EXPECT_EQ(ov_lisp_table_first_local_range(t), ov_lisp_table_local_range(t, 3));
    EXPECT_EQ(ov_lisp_table_local_range_by_family(t, AF_INET), nullptr) << "not listing the interface addresses";
    ASSERT_EQ(Ask(LocalRange(1, 2, 4, OV_LISP_LCL_F_ALL_IF_ADDRS)), OV_LISP_RC_DONE);
    EXPECT_EQ(ov_lisp_table_local_range_by_family(t, AF_INET), ov_lisp_table_local_range(t, 4));
    EXPECT_EQ(ov_lisp_table_local_range_by_family(t, AF_INET6), nullptr);
    // Range 4 goes first so that range 3 is left. The timer may stop with the last range of the
    // table and not before.
    Event(10, {101, 1, 1, 2, 1, 4});
    EXPECT_FALSE(Logged("Stopping Map Request periodic timer")) << "a local range is left";

    // A local range's last registration pass runs without children; the
    // table's last range stops its remote ranges' queries.
    Event(10, {101, 1, 1, 2, 1, 3});
    EXPECT_EQ(ov_lisp_table_local_range(t, 3), nullptr);
    EXPECT_TRUE(Logged("Stopping Map Request periodic timer as there is no local range configured under Table Index "
                       "2\n"));
    // The count is back at the figure taken at the start, so both ranges were released and not
    // just taken off the list.
    EXPECT_EQ(pal_mem_count(pal_mem_ctx_get(), MTYPE_OV_LISP_LOCAL_EID_RANGE), ranges);

    Event(18, {101, 1, 1, 2, 1, 1});
    EXPECT_EQ(t->accept_prefixes->count, 0u);
    Event(20, {102, 6});
    EXPECT_EQ(ov_lisp_thread_ctx_current()->site_eid_ranges->count, 0u);
    // The objects go from the inside out: ranges and accept prefix, then the table, then the
    // router. `t` must not be used after this event, since the table it points to is gone.
    Event(8, {101, 1, 1, 2});
    EXPECT_EQ(ov_lisp_router_table_find(Router(1), 10), nullptr);
    // The router goes the way its delete message takes it.
    Event(4, {101, 1});
    EXPECT_EQ(Router(1), nullptr);
    EXPECT_TRUE(Logged("Router 1 Deleted\n"));
    // The router was deleted, so the fixture's pointer to it would otherwise dangle.
    iface.router = nullptr;
}

// ---- MS/MR advertisements ---------------------------------------------------------------------------------

TEST_F(LocsepdMs, AnUpAdvertisementMakesTheMsMrOfAnAllTableAndADownOneTakesItAway)
{
    // Router 1, the MS/MR, gets a transmit interface; router 2, an xTR,
    // a table of instance 10 in option "ALL".
    ASSERT_TRUE(Silent(Msg(OV_LISP_MSG_INTERFACE, OV_LISP_SUB_ENABLE, IfaceAdd(1, 3, 11, "lo"))));
    NsmLink(11, "lo", 11, false);
    Answers(1);
    ASSERT_NE(ov_lisp_router_tx_iface(Router(1)), nullptr);
    // Router 1 gets its transmit interface before its table of instance 10, and both are there
    // before router 2 adds its own. The table of router 2 can then find an MS/MR that is already
    // advertising.
    AddTable({});
    ASSERT_TRUE(Silent(Msg(OV_LISP_MSG_ROUTER, OV_LISP_SUB_ENABLE, RouterAdd(2, 8, 1, OV_LISP_MODE_XTR))));
    Bytes p = TableAdd(2, 4, 10, 10, OV_LISP_TBL_F_MS_MR_ALL);
    ASSERT_EQ(Ask(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_ENABLE, p)), OV_LISP_RC_DONE);
    auto* t = static_cast<ov_lisp_table*>(ov_lisp_router_table_find(Router(2), 10));
    ASSERT_NE(t, nullptr);
    // The new table took the advertising MS/MR at once.
    ASSERT_NE(t->ms_mrs, nullptr);
    ASSERT_EQ(t->ms_mrs->count, 1u);

    g_logs.clear();
    // The down advertisement removes the entry instead of clearing its up flag, so the up one that
    // follows has to make a new entry. Pointers to the old one are not valid past this point.
    ov_lisp_ms_mr_advertise(OV_LISP_PI_MSMR_DOWN, 1, 1, 10);
    EXPECT_EQ(t->ms_mrs->count, 0u);
    EXPECT_TRUE(Logged("MS/MR 1 is down on Router 2\n")) << lisp_packet_test::LogText();

    ov_lisp_ms_mr_advertise(OV_LISP_PI_MSMR_UP, 1, 1, 10);
    ASSERT_EQ(t->ms_mrs->count, 1u) << lisp_packet_test::LogText();
    auto* m = static_cast<ov_lisp_ms_mr*>(t->ms_mrs->head->data);
    EXPECT_EQ(m->router_index, 1u);
    EXPECT_NE(m->flags & OV_LISP_MS_MR_F_UP, 0);
    EXPECT_TRUE(Logged("MS/MR index 1, instance id 10 is up\n"));
    // Asked, the MS/MR advertises itself once more: the entry is made
    // anew, not doubled.
    ov_lisp_ms_mr_advertise(OV_LISP_PI_MSMR_ASK, 1, 0, 10);
    EXPECT_TRUE(Logged("MS/MR advertisement request received on MS/MR index 1, instance id 10\n"));
    EXPECT_EQ(t->ms_mrs->count, 1u);

    std::vector<uint32_t> seen;
    // The callback is a plain function pointer and cannot capture, so it reaches the local vector
    // through this static pointer. The pointer is set again on each run, as the vector of an
    // earlier one is gone.
    static std::vector<uint32_t>* into;
    into = &seen;
    ov_lisp_router_each_table(Router(1), [](ov_lisp_router*, uint32_t iid) { into->push_back(iid); });
    EXPECT_EQ(seen, std::vector<uint32_t>{10});
}

}  // namespace locsepd_ms_test
