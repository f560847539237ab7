// IPv4 locators and sources between the daemon's form (host-order numbers,
// as the site databases and the map cache keep them) and the wire's bytes:
// the Map-Register our ETR sends carries the configured locator as the
// library gave it, and a Map-Reply's locator and source read back as they
// came, in the map cache and in the learned information the library's
// reader takes apart.
#include "locsepd_test_support.h"

#include <atomic>
#include <chrono>

#include "eLISPLearnedInfo.h"
#include "locsepd_packet_test_support.h"
#include "locsepd_range_msgs.h"
#include "ov_lisp_etr.h"
#include "ov_lisp_itr.h"
#include "ov_lisp_ms_mr.h"
#include "ov_lisp_site_db.h"
#include "stream.h"

namespace {

using namespace locsepd_test;
using lisp_packet_test::FromHex;
using lisp_packet_test::Hex;

namespace locator_wire {

const uint32_t kOurs = 0x0a4f0401; // 10.79.4.1
const uint32_t kPeer = 0x0a4f0402; // 10.79.4.2

// Child threads read it from their own threads.
std::atomic<int32_t> g_clock_ms{0};
int32_t ManualClock() { return g_clock_ms; }

struct Sent {
    Bytes bytes;
    prefix dst;
};
std::vector<Sent> g_sent;

int Catch(ov_lisp_interface*, stream* s, uint32_t length, uint16_t, const prefix* dst, int, int)
{
    g_sent.push_back({Bytes(s->data, s->data + length), *dst});
    return int(length);
}

std::vector<Sent> OfType(uint8_t type)
{
    std::vector<Sent> out;
    for (const Sent& s : g_sent)
        if (!s.bytes.empty() && s.bytes[0] >> 4 == type)
            out.push_back(s);
    return out;
}

std::string To(const Sent& s) { return Hex(Bytes(s.dst.u.val, s.dst.u.val + 4)); }

// Router 1 (an xTR on "lo", no address: no socket opens) with table 2 of
// instance 10.
class LocsepdLocatorWire : public Daemon {
protected:
    void SetUp() override
    {
        Daemon::SetUp();
        g_clock_ms = 1000000;
        ov_time_set_source(ManualClock);
        g_sent.clear();
        ov_lisp_engine_set_sender(Catch);
        Start(children);
        ASSERT_TRUE(Silent(Msg(OV_LISP_MSG_ROUTER, OV_LISP_SUB_ENABLE, RouterAdd(1, 7, 1, OV_LISP_MODE_XTR))));
        ASSERT_TRUE(Silent(Msg(OV_LISP_MSG_INTERFACE, OV_LISP_SUB_ENABLE, IfaceAdd(1, 3, 11, "lo"))));
        NsmLink(11, "lo", 11, true);
        Answers(1);
        tx = ov_lisp_router_tx_iface(Router(1));
        ASSERT_NE(tx, nullptr);
        ASSERT_EQ(Ask(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_ENABLE, TableAdd(1, 2, 10, 10))), OV_LISP_RC_DONE);
        table = static_cast<ov_lisp_table*>(ov_lisp_router_table_find(Router(1), 10));
        ASSERT_NE(table, nullptr);
    }
    void TearDown() override
    {
        Daemon::TearDown();
        ov_lisp_engine_set_sender(nullptr);
        ov_time_set_source(nullptr);
    }
    void Seconds(int n)
    {
        for (int i = 0; i < n; i++) {
            g_clock_ms += 1000;
            Pump(1);
        }
    }
    // The MS/MR 10.79.4.2 of key "Wotz" (HMAC-SHA-1), the range
    // 10.0.0.0/24 x1 of TTL 3, and its locator as the library sends it:
    // 10.79.4.1's bytes, local and reachable, priority 1, weight 100.
    void OurSite()
    {
        // Qualified: another test of this unity build has a LocatorAdd of its own.
        namespace m = locsepd_test;
        ASSERT_EQ(Ask(m::ExternalMsMr(2, kPeer, "Wotz")), OV_LISP_RC_DONE);
        ASSERT_EQ(Ask(m::LocalRangeAdd(OV_LISP_LCL_F_NOTIFY_ALWAYS, 24, 0x0a000000, 1, 30, 10, 60)), OV_LISP_RC_DONE);
        ASSERT_EQ(Ask(m::LocatorAdd(kOurs, OV_LISP_LOC_F_REACHABLE | OV_LISP_LOC_F_LOCAL, 1, 100, 255)),
                  OV_LISP_RC_DONE);
    }
    // `b` as a datagram from 10.79.4.2 to `fn`.
    int Receive(int (*fn)(ov_lisp_interface*, stream*, const sockaddr*, uint32_t), const Bytes& b)
    {
        stream* s = stream_create(uint32_t(b.size()));
        stream_put(s, b.data(), uint32_t(b.size()));
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_port = htons(OV_LISP_CONTROL_PORT);
        from.sin_addr.s_addr = htonl(kPeer);
        int rc = fn(tx, s, reinterpret_cast<sockaddr*>(&from), uint32_t(b.size()));
        stream_destroy(s);
        return rc;
    }
    // Router 2, the port's MS/MR, holds 10.1.0.0/24 registered by 10.79.4.2
    // with that locator and no proxy Map-Reply: our query goes to it.
    void QueryThroughTheInternalMapServer()
    {
        ASSERT_TRUE(Silent(Msg(OV_LISP_MSG_ROUTER, OV_LISP_SUB_ENABLE, RouterAdd(2, 8, 1, OV_LISP_MODE_MS_MR))));
        ASSERT_TRUE(Silent(Msg(OV_LISP_MSG_INTERFACE, OV_LISP_SUB_ENABLE, IfaceAdd(2, 4, 12, "lo2"))));
        NsmLink(12, "lo2", 12, true);
        Answers(1);
        ASSERT_NE(ov_lisp_router_tx_iface(Router(2)), nullptr);
        ASSERT_EQ(Ask(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_ENABLE, TableAdd(2, 2, 10, 10))), OV_LISP_RC_DONE);
        auto* theirs = static_cast<ov_lisp_table*>(ov_lisp_router_table_find(Router(2), 10));
        ASSERT_NE(theirs, nullptr);
        ov_lisp_locator loc{};
        loc.flags = OV_LISP_LOCATOR_F_REACHABLE;
        loc.addr = HostV4(kPeer, 32);
        list* locs = list_create();
        listnode_append(locs, &loc);
        prefix start = HostV4(0x0a010000, 24), etr = HostV4(kPeer, 32);
        ov_lisp_record_data rec{};
        rec.ttl = 10;
        ASSERT_EQ(ov_lisp_ms_register_add(Router(2), theirs, nullptr, 10, &start, 1, locs, &etr, &rec, nullptr), 0);
        list_destroy(locs);
        ov_lisp_ms_mr_cfg cfg{};
        cfg.router_index = 2;
        cfg.port_id = 1;
        ov_lisp_ms_mr* m = ov_lisp_ms_mr_create(Router(1), table, 7, &cfg);
        ASSERT_NE(m, nullptr);
        m->flags |= OV_LISP_MS_MR_F_UP;
        ASSERT_EQ(Ask(locsepd_test::LocalRangeAdd(OV_LISP_LCL_F_NOTIFY_ALWAYS | OV_LISP_LCL_F_ALL_IF_ADDRS, 32, 0x0a000000,
                                                  1, 0, 10, 600)),
                  OV_LISP_RC_DONE);
        g_sent.clear();
        ASSERT_EQ(Ask(locsepd_test::RemoteAdd(2, 1, 0x0a010000, 24, 1)), OV_LISP_RC_DONE);
        // With child threads the worker's query comes back to thread 0, which
        // owns router 2's site database and sends.
        testsupport::Eventually(
            [&] {
                Seconds(1);
                return !OfType(OV_LISP_PKT_ECM).empty();
            },
            kWaitLimit, std::chrono::microseconds(200));
        auto asked = OfType(OV_LISP_PKT_ECM); // standalone: the Map-Request encapsulated
        ASSERT_EQ(asked.size(), 1u) << lisp_packet_test::LogText();
        EXPECT_EQ(To(asked[0]), "0a4f0402");
    }
    int children = 0;
    ov_lisp_interface* tx = nullptr;
    ov_lisp_table* table = nullptr;
};

// The site's record as it goes out: TTL 3, one locator, /24, A;
// Instance-ID LCAF 10 around 10.0.0.0; locator 1/100/255/0, L and R,
// AFI 1, 0a 4f 04 01.
const char* const kOurRecord = "00000003011810000000400300000200000a0000000a00010a000000"
                               "0164ff00000500010a4f0401";

TEST_F(LocsepdLocatorWire, OurMapRegisterCarriesTheLocatorsBytesAsConfigured)
{
    ASSERT_NO_FATAL_FAILURE(OurSite());
    g_sent.clear();
    Seconds(10); // the next quick pass, the first with the locator
    auto regs = OfType(OV_LISP_PKT_MAP_REGISTER);
    ASSERT_EQ(regs.size(), 1u);
    const Sent& reg = regs[0];
    // Key ID 1, 20 bytes of HMAC-SHA-1 with "Wotz" (Python's hmac), the record.
    EXPECT_EQ(Hex(reg.bytes), std::string("30000101000000000000000000010014"
                                          "971e3ddd340eb8dac39de21e4315648039d5458b") +
                                  kOurRecord);
    EXPECT_EQ(To(reg), "0a4f0402") << "sent to the MS/MR's address";
}

// The peer asks for 10.0.0.0/24 of instance 10 with ITR-RLOC 10.79.4.2:
// our ETR answers there with the site's record.
TEST_F(LocsepdLocatorWire, OurMapReplyCarriesTheLocatorsBytesToTheItrRloc)
{
    ASSERT_NO_FATAL_FAILURE(OurSite());
    g_sent.clear();
    Bytes request = FromHex("1000000101020304050607080000" "00010a4f0402"
                            "0018400300000200000a0000000a00010a000000");
    EXPECT_EQ(Receive(ov_lisp_etr_map_request_receive, request), 0);
    auto replies = OfType(OV_LISP_PKT_MAP_REPLY);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(Hex(replies[0].bytes), std::string("200000010102030405060708") + kOurRecord);
    EXPECT_EQ(To(replies[0]), "0a4f0402");
}

// A Map-Reply for 10.1.0.0/24 of instance 10 from 10.79.4.2, locator
// 10.79.4.2 (1/100/255/0, R) as the peer writes it.
TEST_F(LocsepdLocatorWire, AMapRepliesLocatorAndSourceReadBackAsSent)
{
    std::string nonce;
    for (int i = 7; i >= 0; i--)
        nonce += Hex(Bytes{uint8_t(Router(1)->nonce >> (8 * i))});
    Bytes reply = FromHex("20000001" + nonce +
                          "0000000a011810000000400300000200000a0000000a00010a010000"
                          "0164ff00000100010a4f0402");
    EXPECT_EQ(Receive(ov_lisp_itr_map_reply_receive, reply), 0);

    prefix eid = HostV4(0x0a010000, 24);
    ov_lisp_db_range* run = ov_lisp_map_cache_lookup(Router(1), table, &eid);
    ASSERT_NE(run, nullptr);
    ASSERT_TRUE(run->set && run->set->locators && run->set->locators->count == 1);
    auto* l = static_cast<ov_lisp_db_locator*>(run->set->locators->head->data);
    EXPECT_EQ(l->loc.addr.u.prefix4.s_addr, kPeer) << "the map cache's host-order form";
    EXPECT_EQ(run->source.u.prefix4.s_addr, kPeer);

    Bytes request(OV_LISP_GREQ_LEN, 0);
    memcpy(request.data(), "cl", 2);
    Put32(request, OV_LISP_LI_ROUTER, 1);
    Put32(request, OV_LISP_GREQ_IID, 10);
    Send(Msg(OV_LISP_MSG_ROUTER, OV_LISP_SUB_REMOTE_EID_LEARNED, request));
    auto frames = Answers(1);
    ASSERT_EQ(frames.size(), 1u);
    const Bytes& f = frames[0];
    size_t stated = size_t(f[OV_MSG_OFF_LENGTH] << 8 | f[OV_MSG_OFF_LENGTH + 1]);
    Bytes body(f.begin() + OV_FRAME_HEAD_LEN + OV_LISP_LI_CLIENT_LEN, f.begin() + OV_FRAME_HEAD_LEN + long(stated));
    LISP::LISPEIDToRLOCMapLearnedInfoMsg learned;
    EXPECT_EQ(learned.Decode(body.data(), body.size()), body.size());
    ASSERT_EQ(learned.GetRecords().count({24, 10}), 1u);
    const auto& rec = *learned.GetRecords().at({24, 10}).begin()->second;
    EXPECT_EQ(rec.GetEID().ToString(), "10.1.0.0");
    EXPECT_EQ(rec.GetSource().ToString(), "10.79.4.2");
    ASSERT_EQ(rec.GetLocators().size(), 1u);
    EXPECT_EQ(rec.GetLocators()[0].GetAddress().ToString(), "10.79.4.2");
}

TEST_F(LocsepdLocatorWire, AQueryThroughTheInternalMapServerGoesToTheRegisteredLocator)
{
    QueryThroughTheInternalMapServer();
}

class LocsepdLocatorWireThreads : public LocsepdLocatorWire {
protected:
    void SetUp() override
    {
        children = 3;
        LocsepdLocatorWire::SetUp();
    }
};

TEST_F(LocsepdLocatorWireThreads, AWorkersQueryThroughTheInternalMapServerGoesToTheRegisteredLocator)
{
    QueryThroughTheInternalMapServer();
}

}  // namespace locator_wire

}  // namespace
