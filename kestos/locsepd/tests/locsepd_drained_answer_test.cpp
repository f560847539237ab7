// Learned-information answers at the sizes the documented limits allow: a
// remote range of the most EIDs it may hold (2^20), none resolved, and
// four map servers each at its instance's limit of registration entries
// (together the port's), asked at once. The library reads all along; each
// answer arrives whole, its records each once and in order, while the
// daemon's outgoing queues hold a small part of it.
#include "locsepd_test_support.h"

#include <csignal>
#include <functional>

#include "channel_reader.h"
#include "eFakeDaemon.h"
#include "sigterm_counter.h"
#include "testsupport/sourceTree.h"

#include "locsepd_range_msgs.h"
#include "locsepd_range_stand_in.h"
#include "ov_lisp_table.h"

// A named namespace: the fixtures of other sources of a unity batch go by
// the same names.
namespace locsepd_drained_answer_test {

using namespace locsepd_test;
using mcore_test::g_sigterms;

// The records of one reply frame, as its groups count them.
struct FrameRecords {
    uint32_t router = 0;
    bool more = false;
    std::vector<Bytes> records;
};

// Reads a reply frame's groups; `size_of` gives a record's bytes from its
// head (its locator items included). False when the frame does not hold
// what its counts say.
bool ReadReply(const uint8_t* f, size_t n, const std::function<size_t(const uint8_t*)>& size_of, FrameRecords& out)
{
    if (n != OV_LISP_LI_FRAME_LEN)
        return false;
    const Bytes pl(f + OV_FRAME_HEAD_LEN, f + n);
    const size_t used = size_t(f[OV_MSG_OFF_LENGTH] << 8 | f[OV_MSG_OFF_LENGTH + 1]);
    if (used > pl.size())
        return false;
    out.router = Get32(pl, OV_LISP_LI_ROUTER);
    out.more = (pl[OV_LISP_LIR_MORE] & OV_LISP_LIR_MORE_FRAMES) != 0;
    size_t at = OV_LISP_LIR_GROUPS;
    for (uint32_t g = Get32(pl, OV_LISP_LIR_GROUP_COUNT); g > 0; g--) {
        if (at + OV_LISP_GRP_HEAD_LEN > used)
            return false;
        uint32_t records = Get32(pl, at + OV_LISP_GRP_RECORDS);
        at += OV_LISP_GRP_HEAD_LEN;
        for (; records > 0; records--) {
            if (at + OV_LISP_REID_LEN > used)
                return false;
            const size_t size = size_of(pl.data() + at);
            if (at + size > used)
                return false;
            out.records.emplace_back(pl.begin() + long(at), pl.begin() + long(at + size));
            at += size;
        }
    }
    return at == used;
}

class LocsepdDrainedAnswers : public Daemon {
protected:
    void Begin(int children)
    {
        Start(children, 0);
        mcore_test::CatchSigterm();
    }
    // Reads the channel as the library does while the daemon's loop runs,
    // handing each frame but the log texts to `frame` until it says the
    // answers are all in; false when nothing comes for ten seconds first.
    // `most` is the most the channel's capped queues held meanwhile.
    bool Drain(const std::function<bool(const uint8_t*, size_t)>& frame, uint64_t& most)
    {
        most = 0;
        mcore_test::ChannelReader reader(peer, std::move(m_stream));
        m_stream.clear();
        auto pump = [&] {
            Pump(1);
            most = std::max<uint64_t>(most, uint64_t(ov_lib->outq_size[OV_OUTQ_HIGH]) +
                                                ov_lib->outq_size[OV_OUTQ_STAT] + ov_lib->outq_size[OV_OUTQ_LOW]);
        };
        return reader.Drain(pump, [&](const uint8_t* f, size_t n) {
            return (n >= OV_FRAME_HEAD_LEN && f[OV_MSG_OFF_CODE] == OV_LISP_MSG_TRACE) || frame(f, n);
        });
    }
};

size_t RemoteRecordSize(const uint8_t* r)
{
    const Bytes head(r, r + OV_LISP_REID_LEN);
    return OV_LISP_REID_LEN + size_t(Get32(head, OV_LISP_REID_LOCATORS)) * OV_LISP_LITEM_LEN;
}

size_t MapServerRecordSize(const uint8_t* r)
{
    const Bytes head(r, r + OV_LISP_MSREC_LEN);
    if (head[OV_LISP_MSREC_FLAGS] & OV_LISP_MSREC_F_STATS)
        return OV_LISP_MSREC_LEN;
    return OV_LISP_MSREC_LEN + size_t(Get32(head, OV_LISP_MSREC_LOCATORS)) * OV_LISP_LITEM_LEN;
}

// The record's EID: an IPv4 address in network order.
uint32_t EidOf(const Bytes& record) { return Get32(record, OV_LISP_REID_EID); }

// What the answers may hold in the daemon at once: a sixteenth of the cap
// that ends the channel, where the whole of any of them is more than it.
constexpr uint64_t kQueuedMost = OV_OUTQ_BYTES_MAX / 16;

// An xTR's remote range of 2^20 /32 EIDs, nothing resolved (no interface
// sends a Map-Request): the map cache answer lists every one, unresolved,
// in order; with child threads, as the daemon runs on a card of several
// processors.
TEST_F(LocsepdDrainedAnswers, AMapCacheOfTheMostEidsARangeHoldsArrivesWhole)
{
    Begin(2);
    constexpr uint32_t kEids = 1u << 20, kFirst = 0x0a000000;
    ASSERT_TRUE(Silent(Msg(OV_LISP_MSG_ROUTER, OV_LISP_SUB_ENABLE, RouterAdd(1, 7, 1, OV_LISP_MODE_XTR))));
    ASSERT_EQ(Ask(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_ENABLE, TableAdd(1, 2, 10, 10))), OV_LISP_RC_DONE);
    ASSERT_EQ(Ask(RemoteAdd(2, 1, kFirst, 32, kEids)), OV_LISP_RC_DONE);
    Send(Msg(OV_LISP_MSG_ROUTER, OV_LISP_SUB_REMOTE_EID_LEARNED, LiRequest(1, 0, 1)));
    uint32_t records = 0, frames = 0;
    bool ordered = true, unresolved = true, whole = true;
    uint64_t most = 0;
    const bool ended = Drain(
        [&](const uint8_t* f, size_t n) {
            FrameRecords r;
            if (f[OV_MSG_OFF_CODE] != OV_LISP_MSG_ROUTER || !ReadReply(f, n, RemoteRecordSize, r)) {
                whole = false;
                return false;
            }
            frames++;
            for (const Bytes& rec : r.records) {
                unresolved &= rec[OV_LISP_REID_FLAGS] == OV_LISP_REID_F_UNRESOLVED && rec[OV_LISP_REID_PLEN] == 32;
                ordered &= EidOf(rec) == kFirst + records;
                records++;
            }
            return r.more;
        },
        most);
    EXPECT_TRUE(ended) << records << " records in " << frames << " frames, then nothing";
    EXPECT_TRUE(whole);
    EXPECT_EQ(records, kEids);
    EXPECT_TRUE(ordered && unresolved);
    EXPECT_LT(most, kQueuedMost);
    EXPECT_EQ(g_sigterms, 0) << "the channel ended";
}

// Four map servers, each an EID table holding 65536 registrations of one
// prefix each (a run and a context: 131072 entries, the instance's limit,
// and together the port's) and their statistics, asked at once: each
// answer comes whole, one after another in the order they were asked,
// never mixed.
TEST_F(LocsepdDrainedAnswers, FourMapServersAtTheirLimitsAskedAtOnceAnswerWholeOneAfterAnother)
{
    Begin(0);
    constexpr uint32_t kServers = 4, kRegistrations = 65536;
    Locators one{0xc6336401};
    const prefix etr = HostV4(0xc0000263, 32);
    ov_lisp_record_data rec{};
    rec.ttl = 10;
    for (uint32_t s = 1; s <= kServers; s++) {
        ASSERT_TRUE(Silent(Msg(OV_LISP_MSG_ROUTER, OV_LISP_SUB_ENABLE, RouterAdd(s, s, 1, OV_LISP_MODE_MS_MR))));
        ASSERT_EQ(Ask(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_ENABLE, TableAdd(s, 2, 20 + s, 20 + s))), OV_LISP_RC_DONE);
        auto* t = static_cast<ov_lisp_table*>(ov_lisp_router_table_find(Router(s), 20 + s));
        ASSERT_NE(t, nullptr);
        // Every other /32, so that no two registrations join in one run.
        for (uint32_t i = 0; i < kRegistrations; i++) {
            const prefix eid = HostV4(0x0a000000 + (s << 20) + 2 * i, 32);
            ASSERT_EQ(ov_lisp_ms_register_add(Router(s), t, nullptr, 20 + s, &eid, 1, one.held, &etr, &rec, nullptr),
                      0);
            ASSERT_NE(ov_lisp_ms_learned_stat_get(t, &etr, &eid), nullptr);
        }
        EXPECT_EQ(t->ms_entries, 2 * kRegistrations);
    }
    Bytes asks;
    for (uint32_t s = 1; s <= kServers; s++) {
        const Bytes ask = Msg(OV_LISP_MSG_ROUTER, OV_LISP_SUB_MS_LEARNED, LiRequest(s, 20 + s, 0), uint16_t(s));
        asks.insert(asks.end(), ask.begin(), ask.end());
    }
    Send(asks);
    struct Answer {
        uint32_t registrations = 0, statistics = 0;
        bool ordered = true, ended = false;
    };
    std::vector<Answer> answers(kServers + 1);
    uint32_t current = 1;
    bool whole = true, in_turn = true;
    uint64_t most = 0;
    const bool ended = Drain(
        [&](const uint8_t* f, size_t n) {
            FrameRecords r;
            if (f[OV_MSG_OFF_CODE] != OV_LISP_MSG_ROUTER || !ReadReply(f, n, MapServerRecordSize, r)) {
                whole = false;
                return false;
            }
            in_turn &= r.router == current && f[OV_MSG_OFF_SEQ + 1] == current;
            Answer& a = answers[std::min(r.router, kServers)];
            for (const Bytes& record : r.records) {
                const bool statistic = record[OV_LISP_MSREC_FLAGS] & OV_LISP_MSREC_F_STATS;
                if (!statistic)
                    a.ordered &= EidOf(record) == 0x0a000000 + (r.router << 20) + 2 * a.registrations;
                (statistic ? a.statistics : a.registrations)++;
            }
            if (!r.more) {
                a.ended = true;
                current++;
            }
            return current <= kServers;
        },
        most);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(whole);
    EXPECT_TRUE(in_turn) << "the answers ran one after another";
    for (uint32_t s = 1; s <= kServers; s++) {
        SCOPED_TRACE(s);
        EXPECT_TRUE(answers[s].ended);
        EXPECT_EQ(answers[s].registrations, kRegistrations);
        EXPECT_EQ(answers[s].statistics, kRegistrations);
        EXPECT_TRUE(answers[s].ordered);
    }
    EXPECT_LT(most, kQueuedMost);
    EXPECT_EQ(g_sigterms, 0) << "the channel ended";
}

// What the answer walks may go while the answer is made (it steps between
// the library's frames): the range it lists, or the router it answers for.
// The answer then ends there with a last frame, every EID listed before
// sent once and in order.
TEST_F(LocsepdDrainedAnswers, WhatAnAnswerWalksMayGoMeanwhileAndTheAnswerEndsThere)
{
    struct Case {
        const char* what;
        Bytes gone;
    };
    Bytes router(OV_LISP_RTR_DISABLE_LEN, 0);
    Put32(router, OV_LISP_RTR_INDEX, 1);
    const Case cases[] = {
        {"the remote range", RemoteDelete(2, 1)},
        {"the router", Msg(OV_LISP_MSG_ROUTER, OV_LISP_SUB_DISABLE, router)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Begin(0);
        constexpr uint32_t kEids = 200000, kFirst = 0x0a000000;
        ASSERT_TRUE(Silent(Msg(OV_LISP_MSG_ROUTER, OV_LISP_SUB_ENABLE, RouterAdd(1, 7, 1, OV_LISP_MODE_XTR))));
        ASSERT_EQ(Ask(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_ENABLE, TableAdd(1, 2, 10, 10))), OV_LISP_RC_DONE);
        ASSERT_EQ(Ask(RemoteAdd(2, 1, kFirst, 32, kEids)), OV_LISP_RC_DONE);
        Send(Msg(OV_LISP_MSG_ROUTER, OV_LISP_SUB_REMOTE_EID_LEARNED, LiRequest(1, 0, 1)));
        uint32_t records = 0, frames = 0;
        bool ordered = true, whole = true;
        uint64_t most = 0;
        const bool ended = Drain(
            [&](const uint8_t* f, size_t n) {
                // The delete's answer (a return code) is not a reply frame.
                if (f[OV_MSG_OFF_SUBCODE] != OV_LISP_SUB_EID_RLOC_MAP_LEARNED)
                    return true;
                FrameRecords r;
                if (!ReadReply(f, n, RemoteRecordSize, r)) {
                    whole = false;
                    return false;
                }
                for (const Bytes& rec : r.records)
                    ordered &= EidOf(rec) == kFirst + records++;
                if (++frames == 100)
                    Send(c.gone);
                return r.more;
            },
            most);
        EXPECT_TRUE(ended) << records << " records in " << frames << " frames, then nothing";
        EXPECT_TRUE(whole && ordered);
        EXPECT_GT(records, 100u * 30);
        EXPECT_LT(records, kEids);
        EXPECT_EQ(g_sigterms, 0);
        End();
    }
}

// The library's frames of the walk-through, each once, in order, and a
// map-cache request of every table of its router: a session. Every frame
// of it again with one bit flipped, each in a session of its own (a
// connection: the daemon takes the next one; the port cleared between
// them, as a library's stop leaves it). Whatever a flipped frame makes of
// the port (remote ranges of the most EIDs a range holds in each of its
// tables, asked for at once; a frame that states more bytes than come; a
// control frame), the daemon runs on, and it answers the last session.
// Every bit of the frame and message headers and of the remote range is
// flipped, every eleventh of the other payloads.
TEST_F(LocsepdDrainedAnswers, SingleBitFlipsOfTheLibrarysFramesLeaveTheDaemonAnswering)
{
    Begin(0);
    void (*was)(int) = signal(SIGPIPE, SIG_IGN);
    struct Golden {
        const char* file;
        size_t stride;  // of the bits behind the headers
    };
    const Golden walk[] = {
        {"port_params.hex", 11},    {"router_enable.hex", 11},   {"interface_enable.hex", 11},
        {"table_enable.hex", 11},   {"msmr_enable.hex", 11},     {"accept_enable.hex", 11},
        {"site_enable.hex", 11},    {"remote_enable.hex", 1},    {"local_enable.hex", 11},
        {"locator_enable.hex", 11}, {"general_request.hex", 11}, {"general_request_all.hex", 11},
        {nullptr, 11},  // the map-cache request of every table
    };
    std::vector<Bytes> frames;
    for (const Golden& g : walk) {
        frames.push_back(g.file ? EmProto_Sim::EFakeDaemon::ReadByteFile(
                                      testsupport::SourcePath(PROTOEMU_LISP_TEST_DATA "/") + g.file)
                                : Msg(OV_LISP_MSG_ROUTER, OV_LISP_SUB_REMOTE_EID_LEARNED, LiRequest(1, 0, 1)));
        ASSERT_GE(frames.back().size(), size_t(OV_FRAME_HEAD_LEN)) << (g.file ? g.file : "map-cache request");
        // Of the port the daemon runs here.
        frames.back()[OV_FRAME_OFF_PORT] = 0;
    }
    auto session = [&](size_t flipped, size_t bit) {
        Bytes all;
        for (size_t f = 0; f < frames.size(); f++) {
            Bytes frame = frames[f];
            if (f == flipped)
                frame[bit / 8] ^= uint8_t(0x80 >> bit % 8);
            all.insert(all.end(), frame.begin(), frame.end());
        }
        Send(all);
        Pump(2);
        // The library goes; the daemon waits for the next one.
        close(peer);
        peer = -1;
        ASSERT_TRUE(PumpUntil([] { return vector_count(ov_lib->conns) == 0; }))
            << vector_count(ov_lib->conns) << " connections left";
        // The port as its clear leaves it; a flipped port byte named a port
        // the daemon does not run, whose routers go too.
        if (flipped < frames.size() && bit / 8 == OV_FRAME_OFF_PORT) {
            ov_port_set(uint16_t(0x80 >> bit % 8));
            ov_gen_router_table_reset();
        }
        ov_port_set(0);
        ov_lisp_thread_ctx_reset(nullptr);
        ov_lisp_port_ctx_reset(nullptr);
        int sv[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
        peer = sv[0];
        ASSERT_NE(ov_bdoor_conn_create(sv[1], nullptr, ov_lib), nullptr);
        m_stream.clear();
        m_all.clear();
        m_taken = 0;
    };
    session(frames.size(), 0);
    size_t flips = 0;
    for (size_t f = 0; f < frames.size(); f++) {
        const size_t bits = 8 * frames[f].size();
        for (size_t bit = 0; bit < bits; bit += bit < 8 * OV_FRAME_HEAD_LEN ? 1 : walk[f].stride, flips++) {
            SCOPED_TRACE(std::string(walk[f].file ? walk[f].file : "map-cache request") + " bit " +
                         std::to_string(bit));
            ASSERT_NO_FATAL_FAILURE(session(f, bit));
            ASSERT_EQ(g_sigterms, 0);
        }
    }
    EXPECT_GT(flips, 1500u);
    // A router the port does not hold: its delete is answered 17.
    Bytes absent(OV_LISP_RTR_DISABLE_LEN, 0);
    Put32(absent, OV_LISP_RTR_INDEX, 999);
    EXPECT_EQ(Ask(Msg(OV_LISP_MSG_ROUTER, OV_LISP_SUB_DISABLE, absent)), OV_LISP_RC_UNKNOWN_ROUTER);
    signal(SIGPIPE, was);
}

}  // namespace locsepd_drained_answer_test
