// locsepd in-process: start-up and the per-port contexts, the message
// entry and its answers, log texts and plug-in messages, routers and
// their learned-information replies, the packet dispatcher and the
// counters.
#include "locsepd_test_support.h"

#include <algorithm>
#include <fcntl.h>
#include <netinet/in.h>

#include <string>

#include "eFakeDaemon.h"
#include "testsupport/sourceTree.h"

namespace {

using namespace locsepd_test;

// ---- start-up --------------------------------------------------------------------

struct StartRow {
    int cores;
    // Expected to be one below the processor count, leaving one processor for the main thread.
    int children;
    const char* written; // the bitmap file afterwards
};

// The file is expected to hold a decimal mask with bit 0 clear and one bit for each child, which
// is 2^cores - 2. Four processors give 16 - 2 = 14, and 32 give 4294967294, the largest such mask
// that fits 32 bits. With one processor there is no child to place, and with 33 the mask no longer
// fits, so both leave the file as it was although 33 still yields 32 children.
TEST(LocsepdStartUp, ChildThreadsAndTheProcessorBitmapFollowTheProcessorCount)
{
    const StartRow rows[] = {
        {1, 0, ""}, {2, 1, "2\n"}, {4, 3, "14\n"}, {8, 7, "254\n"}, {32, 31, "4294967294\n"}, {33, 32, ""},
    };
    for (const StartRow& row : rows) {
        testsupport::TemporaryRoot root(testsupport::TemporaryRoot::kNoFolders, "locsepd");
        // Created empty beforehand, so that a row which writes nothing reads back as an empty
        // string. Each row has its own root, so no mask carries over to the next.
        ASSERT_TRUE(root.Write(OV_LISP_CPU_BITMAP, ""));
        EXPECT_EQ(ov_lisp_override_no_child_threads(row.cores), row.children) << row.cores;
        EXPECT_EQ(root.Read(OV_LISP_CPU_BITMAP), row.written) << row.cores;
    }
}

TEST(LocsepdStartUp, AMissingBitmapFileIsNoFailure)
{
    // The bitmap file is deliberately not created here; the count must still come out as 4 - 1 =
    // 3.
    testsupport::TemporaryRoot root(testsupport::TemporaryRoot::kNoFolders, "locsepd");
    EXPECT_EQ(ov_lisp_override_no_child_threads(4), 3);
}

// The text after -t ends up in thread_count for zero as well as for a positive number, so 0 has to
// be taken as a given value and not as an absent option.
TEST(LocsepdStartUp, TheThreadOptionReplacesTheComputedCount)
{
    testsupport::TemporaryRoot root(testsupport::TemporaryRoot::kNoFolders, "locsepd");
    for (const char* t : {"0", "3"}) {
        ov_daemon_desc d;
        ov_lisp_daemon_defaults(&d);
        char prog[] = "locsepd", opt[] = "-t";
        // Option parsing takes non-const char pointers, so the value is held in a string whose
        // buffer outlives the call.
        std::string value = t;
        char* argv[] = {prog, opt, value.data(), nullptr};
        // getopt keeps its scan position in this global. Without the reset the second round would
        // start beyond the end of its arguments and never see -t.
        optind = 1;
        EXPECT_EQ(ov_lib_apply_options(&d, 3, argv), -1);
        EXPECT_EQ(d.thread_count, std::stoi(t));
    }
}

TEST(LocsepdStartUp, TheDescriptorCarriesTheLispValues)
{
    ov_daemon_desc d;
    ov_lisp_daemon_defaults(&d);
    EXPECT_EQ(d.vty_port, 2622);
    EXPECT_STREQ(d.vty_path, "/tmp/.locsepd");
    ASSERT_EQ(d.stat_group_count, 1);
    EXPECT_STREQ(d.stat_groups[0].path, "OvRouter/LISP/");
    EXPECT_EQ(d.stat_groups[0].counters, 41u);
    EXPECT_EQ(d.stat_groups[0].node_template, 1000u);
    EXPECT_EQ(d.init_count, OV_LISP_MSG_CODE_COUNT);
    EXPECT_EQ(d.rate_row_count, 4);
    EXPECT_EQ(d.module_id, 26);
    // The first and the last row are checked by name: with 41 counters the last index is 40, so a
    // row added or lost in between shows up here.
    EXPECT_STREQ(ov_lisp_stats[0].name, "LISP Number Of MS/MR Configured");
    EXPECT_STREQ(ov_lisp_stats[40].name, "LISP Number Of EIDs Resolved");
    EXPECT_EQ(ov_lisp_stats[12].type_word, 0x102u);
}

// The ids run from 889 to 924 but leave out 900 to 905. An id inside that hole, at or above
// MTYPE_MAX, or already known to mtype_lookup would make two owners share one memory type.
TEST(LocsepdStartUp, MemoryTypesKeepTheirOrderAndAvoidTheTunnelDatabase)
{
    EXPECT_EQ(ov_lisp_mtypes[0].id, 889);
    EXPECT_STREQ(ov_lisp_mtypes[0].text, "LISP Process");
    EXPECT_EQ(ov_lisp_mtypes[OV_LISP_MTYPE_COUNT - 1].id, 924);
    for (const auto& row : ov_lisp_mtypes) {
        EXPECT_FALSE(row.id >= 900 && row.id <= 905) << row.name;
        EXPECT_LT(row.id, MTYPE_MAX) << row.name;
        EXPECT_EQ(mtype_lookup(row.id), nullptr) << row.name << " is another's";
    }
}

class LocsepdContexts : public Daemon {};

TEST_F(LocsepdContexts, OneProcessorKeepsBothCursorsAtZero)
{
    Start(0);
    ov_lisp_thread_ctx* c = ov_lisp_thread_ctx_current();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->remote_cursor, 0);
    EXPECT_EQ(c->local_cursor, 0);
    // Without child threads the step function still answers 1 for either input, so the cursors
    // stay at zero because start-up leaves them there, not because this function yields zero.
    EXPECT_EQ(ov_lisp_next_child_thread(0), 1u);
    EXPECT_EQ(ov_lisp_next_child_thread(1), 1u);
}

// The function takes the present cursor and returns the next one. With three children the sequence
// is 1, 2, 3 and back to 1; zero, which is no child's number, also leads to 1.
TEST_F(LocsepdContexts, ThreeChildThreadsStartTheCursorsAtOneAndGoRoundRobin)
{
    Start(3);
    ov_lisp_thread_ctx* c = ov_lisp_thread_ctx_current();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->remote_cursor, 1);
    EXPECT_EQ(c->local_cursor, 1);
    const unsigned steps[][2] = {{1, 2}, {2, 3}, {3, 1}, {0, 1}};
    for (auto& s : steps)
        EXPECT_EQ(ov_lisp_next_child_thread(s[0]), s[1]) << s[0];
}

// Both resets run on a daemon that already holds a router and a list element. Afterwards the
// context must be empty yet usable: the lists still exist, the buffer is there at its full size,
// and the same router can be added again.
TEST_F(LocsepdContexts, APortClearEmptiesTheContextAndWritesZero)
{
    // The file has to exist before the reset, so that the zero written by it can be read back
    // below.
    ASSERT_TRUE(m_root->Write(OV_LISP_CPU_BITMAP, ""));
    Start(0);
    ASSERT_EQ(Silent(Msg(1, 1, RouterAdd(5, 7, 1, OV_LISP_MODE_ETR))), true);
    ASSERT_NE(Router(5), nullptr);
    ov_lisp_thread_ctx* c = ov_lisp_thread_ctx_current();
    // Puts something in the list, since a count of zero after the reset would prove nothing for a
    // list that was empty all along.
    listnode_append(c->site_eid_ranges, pal_mem_zalloc(MTYPE_OV_LISP_SITE_EID_RANGE, 8));
    ov_lisp_thread_ctx_reset(nullptr);
    ov_lisp_port_ctx_reset(nullptr);
    EXPECT_EQ(Router(5), nullptr);
    EXPECT_EQ(c->site_eid_ranges->count, 0u);
    ASSERT_NE(c->buf, nullptr);
    EXPECT_EQ(stream_get_size(c->buf), uint32_t(OV_LISP_BUF_SIZE));
    EXPECT_EQ(m_root->Read(OV_LISP_CPU_BITMAP), "0\n");
    // As on a fresh daemon.
    ASSERT_EQ(Silent(Msg(1, 1, RouterAdd(5, 7, 1, OV_LISP_MODE_ETR))), true);
    EXPECT_NE(Router(5), nullptr);
}

// ---- entry, answers and logs -------------------------------------------------------

class LocsepdEntry : public Daemon {};

// The golden frames further down use codes 1 to 10. These values lie outside that range, and the
// sender gets silence for them rather than an error answer.
TEST_F(LocsepdEntry, CodesWithoutAHandlerGetNoAnswer)
{
    Start(0);
    for (uint8_t code : {0, 11, 12, 200})
        EXPECT_TRUE(Silent(Msg(code, 1, Bytes(16, 0)))) << int(code);
}

TEST_F(LocsepdEntry, ShortPayloadsAndUnknownSubCodesAreAnswered)
{
    Start(0);
    EXPECT_EQ(Ask(Msg(1, 1, Bytes(11, 0))), OV_LISP_RC_SHORT);
    // A router disable carries a four-byte index, as the deletions below show, so three bytes is
    // one short. The length is judged separately for each sub-code.
    EXPECT_EQ(Ask(Msg(1, 2, Bytes(3, 0))), OV_LISP_RC_SHORT);
    EXPECT_EQ(Ask(Msg(1, 8, Bytes(143, 0))), OV_LISP_RC_SHORT);
    EXPECT_EQ(Ask(Msg(2, 1, Bytes(143, 0))), OV_LISP_RC_SHORT);
    EXPECT_EQ(Ask(Msg(2, 2, Bytes(7, 0))), OV_LISP_RC_SHORT);
    // Eight bytes are enough for an interface disable, so the answer is about the sub-code and not
    // the length. An unknown interface sub-code is answered, unlike an unknown router sub-code.
    EXPECT_EQ(Ask(Msg(2, 9, Bytes(8, 0))), OV_LISP_RC_BAD_SUBCODE);
    // Router sub-codes other than those it knows are ignored.
    EXPECT_TRUE(Silent(Msg(1, 5, Bytes(16, 0))));
}

// The daemon tells the library that log frames were dropped whenever its
// log queue fills, before or after an answer: a frame's answer is told
// from that notice by its kind and code. The test plays the daemon's end
// of the channel.
TEST_F(LocsepdEntry, AnAnswerIsToldByItsKindAndCodeFromANoticeBesideIt)
{
    Start(0);
    uint8_t* made = ov_lib_new_msg_frame(OV_APP_CONTROL, OV_MSG_DEBUG_DROPPED, 0, 0);
    ASSERT_NE(made, nullptr);
    // The frame's size is the header plus the payload length, which is stored high byte first in
    // bytes 2 and 3. The copy is taken before the library's buffer is freed.
    const Bytes notice(made, made + OV_FRAME_HDR_LEN + (made[2] << 8 | made[3]));
    free(made);
    const Bytes frame = Msg(OV_LISP_MSG_ROUTER, OV_LISP_SUB_DISABLE, {0, 0, 0, 9});
    // An answer is the request sent back with its result byte filled in, so kind, code and
    // sub-code match the request.
    Bytes answer = frame;
    answer[OV_MSG_OFF_RC] = OV_LISP_RC_UNKNOWN_ROUTER;
    // The loop points peer at its own socket pairs, so the daemon's descriptor is kept here and
    // put back at the end.
    const int daemon = peer;
    for (bool notice_first : {true, false}) {
        int sv[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
        peer = sv[0];
        Bytes channel = notice_first ? notice : answer;
        const Bytes& second = notice_first ? answer : notice;
        channel.insert(channel.end(), second.begin(), second.end());
        // Both frames go out in one write before the request is sent, so they are already waiting
        // side by side in the channel when Ask starts to read. Nobody serves the other end of the
        // pair.
        ASSERT_EQ(write(sv[1], channel.data(), channel.size()), ssize_t(channel.size()));
        EXPECT_EQ(Ask(frame), OV_LISP_RC_UNKNOWN_ROUTER) << (notice_first ? "notice first" : "answer first");
        close(sv[0]);
        close(sv[1]);
        // Frames collected in this round must not be taken as the answer of the next one, so the
        // store and the read position are cleared together.
        m_all.clear();
        m_taken = 0;
    }
    peer = daemon;
}

// An EID table over 4096 instances logs more texts before its answer
// than the log queue holds: the queue drops the rest of them and says so,
// and the answer still comes.
TEST_F(LocsepdEntry, AnAnswerAfterMoreLogTextsThanTheirQueueHoldsComes)
{
    // The second argument is the port's log level. Level 7 lets the detailed texts through, which
    // is what fills the queue.
    Start(0, 7);
    ASSERT_TRUE(Silent(Msg(OV_LISP_MSG_ROUTER, OV_LISP_SUB_ENABLE, RouterAdd(1, 7, 1, OV_LISP_MODE_ETR))));
    // Instances 0x1000 to 0x1fff inclusive are 4096 in number.
    EXPECT_EQ(Ask(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_ENABLE, TableAdd(1, 3, 0x1000u, 0x1fffu))), OV_LISP_RC_DONE);
    // Confirms that a drop notice really was sent. Otherwise the test would also pass with a queue
    // large enough for all the texts, and the case it is meant for would not have been reached.
    EXPECT_TRUE(std::any_of(m_all.begin(), m_all.end(), [](const Bytes& f) {
        return f[0] == OV_APP_CONTROL && f[OV_MSG_OFF_CODE] == OV_MSG_DEBUG_DROPPED;
    })) << "the log queue never filled";
}

// With the level at 5, the texts of level 2 and 5 are sent while those of 6 and 7 are not, so the
// limit itself is included. Texts leave in the order they were logged.
TEST_F(LocsepdEntry, LogTextsGoOutUpToThePortsLevel)
{
    Start(0, 5);
    ov_lisp_log(2, "two %d\n", 2);
    ov_lisp_log(6, "six\n");
    ov_lisp_log(7, "seven\n");
    // Longer than a trace frame may carry: 600 characters are expected to be cut to 512.
    ov_lisp_log(5, "%s", std::string(600, 'x').c_str());
    auto frames = Frames(2, true);
    std::vector<Bytes> logs;
    for (auto& f : frames)
        if (f[OV_MSG_OFF_CODE] == OV_LISP_MSG_TRACE)
            logs.push_back(f);
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0][OV_MSG_OFF_OPTION], 2);
    EXPECT_EQ(logs[0][OV_MSG_OFF_SUBCODE], OV_LISP_TRACE_TEXT);
    // The text starts right after the 12-byte header and ends with the frame, without a
    // terminating zero; the frame's size marks its end.
    EXPECT_EQ(std::string(logs[0].begin() + 12, logs[0].end()), "two 2\n");
    EXPECT_EQ(logs[1].size(), 12u + 512u);
    // The length field counts the payload alone, so the frame of 524 bytes states 512.
    EXPECT_EQ(logs[1][OV_MSG_OFF_LENGTH] << 8 | logs[1][OV_MSG_OFF_LENGTH + 1], 512);
    // Every thread numbers its own texts of the port.
    EXPECT_EQ(logs[1][OV_MSG_OFF_SEQ + 1], logs[0][OV_MSG_OFF_SEQ + 1] + 1);
}

TEST_F(LocsepdEntry, APostedMessageRunsBeforeThePostReturnsWithoutChildThreads)
{
    Start(0);
    static void* begun = nullptr;
    // The static is needed because the hook is a plain function pointer and its lambda cannot
    // capture. Its initialiser runs once per process, so it is cleared here for repeated runs.
    begun = nullptr;
    ov_lisp_plugin_hooks hooks{};
    hooks.remote_start = [](void* ctx, int) { begun = ctx; };
    ov_lisp_set_plugin_hooks(&hooks);
    int marker = 0;
    // Nothing is pumped between this call and the check, so the hook must have run on the calling
    // thread before the post returned.
    ov_lisp_post_remote_ctx_start(&marker, 1, 0);
    EXPECT_EQ(begun, &marker);
}

// With three child threads the free function must still run once for the object, not once per
// thread. The test pumps until that happens, as the release may return before it.
TEST_F(LocsepdEntry, AReleaseWaitsForEveryChildThread)
{
    Start(3);
    static int freed = 0;
    freed = 0;
    int obj = 0;
    ov_lisp_release(&obj, [](void*) { freed++; });
    PumpUntil([] { return freed != 0; });
    EXPECT_EQ(freed, 1);
}

// The library's golden frames reach the handler of their code as sent.
struct GoldenRow {
    const char* file;
    uint8_t code;
    uint8_t subcode;
    uint16_t payload; // bytes that arrive, whatever the header states
};

// Each handler is swapped for a recorder while its frame is sent, so what is checked is the path
// from the wire to the handler: the code picks the handler, and the sub-code and payload size
// arrive unchanged. The real handlers do not run.
TEST_F(LocsepdEntry, TheLibrarysGoldenFramesReachTheirHandlersWhole)
{
    const GoldenRow rows[] = {
        {"router_enable.hex", 1, 1, OV_LISP_RTR_ENABLE_LEN},      {"router_disable.hex", 1, 2, OV_LISP_RTR_DISABLE_LEN},
        {"interface_enable.hex", 2, 1, OV_LISP_IF_ENABLE_LEN},    {"interface_disable.hex", 2, 2, OV_LISP_IF_DISABLE_LEN},
        {"table_enable.hex", 3, 1, OV_LISP_TBL_ENABLE_LEN},       {"table_disable.hex", 3, 2, OV_LISP_TBL_DISABLE_LEN},
        {"msmr_enable.hex", 4, 1, OV_LISP_MSMR_ENABLE_LEN},       {"msmr_disable.hex", 4, 2, OV_LISP_MSMR_DISABLE_LEN},
        {"remote_enable.hex", 5, 1, OV_LISP_RMT_ENABLE_LEN},      {"remote_disable.hex", 5, 2, OV_LISP_RMT_DISABLE_LEN},
        {"local_enable.hex", 6, 1, OV_LISP_LCL_ENABLE_LEN},       {"local_disable.hex", 6, 2, OV_LISP_LCL_DISABLE_LEN},
        {"locator_enable.hex", 7, 1, OV_LISP_LOC_ENABLE_LEN},     {"locator_disable.hex", 7, 2, OV_LISP_LOC_DISABLE_LEN},
        {"accept_enable.hex", 8, 1, OV_LISP_MSR_ENABLE_LEN},      {"accept_disable.hex", 8, 2, OV_LISP_MSR_DISABLE_LEN},
        {"port_params.hex", 9, OV_LISP_SUB_PORT_BURST, OV_LISP_PORT_LEN},
        {"site_enable.hex", 10, 1, OV_LISP_SITE_ENABLE_LEN},      {"site_disable.hex", 10, 2, OV_LISP_SITE_DISABLE_LEN},
    };
    // The library wrote them for port 1 of a card: a multi-NIC card, whose
    // ports the daemon runs.
    ASSERT_TRUE(m_root->MakeFolder("/proc/net") && m_root->Write("/proc/net/multinic_active", "1\n"));
    Start(0);
    static std::vector<std::pair<uint8_t, uint32_t>> seen;
    for (const GoldenRow& row : rows) {
        Bytes f = EmProto_Sim::EFakeDaemon::ReadByteFile(testsupport::SourcePath(PROTOEMU_LISP_TEST_DATA "/") + row.file);
        // A frame without a full 12-byte header would carry no code to dispatch on. An unreadable
        // file is caught here too if it reads back as empty.
        ASSERT_GE(f.size(), 12u) << row.file;
        ov_lisp_msg_handler_fn saved = ov_lisp_msg_handler_get(row.code);
        seen.clear();
        ov_lisp_msg_handler_set(row.code, [](ov_lisp_msg* m, uint8_t sub) {
            seen.emplace_back(sub, ov_lisp_payload_len(m));
            // The recorder stands in for the handler and so has to dispose of the message itself.
            ov_lisp_msg_drop(m);
            return 0;
        });
        Send(f);
        PumpUntil([] { return !seen.empty(); });
        // Restored before the assertions, because a failing ASSERT leaves the test at once and
        // would otherwise leave the recorder installed.
        ov_lisp_msg_handler_set(row.code, saved);
        ASSERT_EQ(seen.size(), 1u) << row.file;
        EXPECT_EQ(seen[0].first, row.subcode) << row.file;
        EXPECT_EQ(seen[0].second, row.payload) << row.file;
    }
}

// Runs the library's frames through the real handlers in the order a user would cause them: router
// on, interface on, interface off, router off. The later frames depend on the state left by the
// earlier ones.
TEST_F(LocsepdEntry, TheLibrarysRouterAndInterfaceFramesGiveTheLibrarysValues)
{
    // The library's frames are of port 1 of a multi-NIC card.
    ASSERT_TRUE(m_root->MakeFolder("/proc/net") && m_root->Write("/proc/net/multinic_active", "1\n"));
    Start(0);
    auto gold = [](const char* file) {
        return EmProto_Sim::EFakeDaemon::ReadByteFile(testsupport::SourcePath(PROTOEMU_LISP_TEST_DATA "/") + file);
    };
    EXPECT_TRUE(Silent(gold("router_enable.hex")));
    // The lookups below are for port 1 of the card. The port is selected again after each exchange
    // rather than relied on to have stayed the same while frames were handled.
    ov_port_set(1);
    ov_lisp_router* r = Router(1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->router_id, 7u);
    EXPECT_EQ(r->port_id, 1u);
    // The mode shares its flags field with other bits such as the standalone one, so it is read
    // through the accessor and the flag is tested on its own.
    EXPECT_EQ(ov_lisp_router_mode(r), OV_LISP_MODE_MS_MR);
    EXPECT_TRUE(r->flags & OV_LISP_RF_STANDALONE);
    EXPECT_TRUE(Logged("Configured Router Info: Tunnel Router Mode MS/MR, Tunnel Service Mode Standalone, Port id 1"));
    // "eth1", interface 1 of router 1, not reported by NSM yet: held.
    EXPECT_TRUE(Silent(gold("interface_enable.hex")));
    ov_port_set(1);
    EXPECT_TRUE(Logged("protocol id eth1\n"));
    EXPECT_TRUE(Logged("Interface 1 added to Pending-Interface Queue"));
    EXPECT_NE(ov_gen_router_find_pending_iface(r->gen, 1), nullptr);
    EXPECT_EQ(Ask(gold("interface_disable.hex")), OV_LISP_RC_DONE);
    ov_port_set(1);
    EXPECT_EQ(ov_gen_router_find_pending_iface(r->gen, 1), nullptr);
    EXPECT_EQ(Ask(gold("router_disable.hex")), OV_LISP_RC_DONE);
    ov_port_set(1);
    EXPECT_EQ(Router(1), nullptr);
}

// ---- interfaces without sockets --------------------------------------------------

class LocsepdIface : public Daemon {};

// The request is held without an answer until NSM reports a link with index 11 and name lo. That
// report replays the stored message, and only then does its answer arrive. From then on the
// interface exists, so the same request is refused as in use.
TEST_F(LocsepdIface, AHeldInterfaceIsAnsweredWhenNsmReportsIt)
{
    Start(0);
    ASSERT_TRUE(Silent(Msg(1, 1, RouterAdd(1, 7, 1, OV_LISP_MODE_ETR))));
    EXPECT_TRUE(Silent(Msg(2, 1, IfaceAdd(1, 3, 11, "lo"))));
    // Down, so that nothing opens; the message is replayed and answered.
    NsmLink(11, "lo", 1, false);
    auto a = Answers(1);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0][OV_MSG_OFF_CODE], 2);
    EXPECT_EQ(a[0][OV_MSG_OFF_RC], OV_LISP_RC_DONE);
    EXPECT_TRUE(Logged("Interface not up ..."));
    EXPECT_EQ(Ask(Msg(2, 1, IfaceAdd(1, 3, 11, "lo"))), OV_LISP_RC_IN_USE);
    // An interface request naming an absent router is told so, even though the link itself is
    // already taken.
    EXPECT_EQ(Ask(Msg(2, 1, IfaceAdd(9, 3, 11, "lo"))), OV_LISP_RC_UNKNOWN_ROUTER);
}

// Two ways of colliding with the held request are tried. Repeating interface index 3 finds the
// pending entry itself; index 4 is new but names the same link, x1. Both get the same result code,
// and the log text tells them apart.
TEST_F(LocsepdIface, ASecondRequestForAHeldInterfaceIsInUse)
{
    Start(0);
    ASSERT_TRUE(Silent(Msg(1, 1, RouterAdd(1, 7, 1, OV_LISP_MODE_ETR))));
    EXPECT_TRUE(Silent(Msg(2, 1, IfaceAdd(1, 3, 11, "x1"))));
    EXPECT_EQ(Ask(Msg(2, 1, IfaceAdd(1, 3, 11, "x1"))), OV_LISP_RC_IN_USE);
    EXPECT_TRUE(Logged("Already in Use (available in pending iface db)"));
    EXPECT_EQ(Ask(Msg(2, 1, IfaceAdd(1, 4, 11, "x1"))), OV_LISP_RC_IN_USE);
    EXPECT_TRUE(Logged("Router Index 1, Interface Index 4, Already in Use\n"));
}

// The name fills its field to the last byte, so no terminating zero follows. The logged text must
// end with the field instead of running on into the bytes behind it.
TEST_F(LocsepdIface, AFullProtocolIdIsReadWithinItsField)
{
    Start(0);
    ASSERT_TRUE(Silent(Msg(1, 1, RouterAdd(1, 7, 1, OV_LISP_MODE_ETR))));
    EXPECT_TRUE(Silent(Msg(2, 1, IfaceAdd(1, 3, 11, std::string(OV_LISP_IF_NAME_LEN, 'n')))));
    EXPECT_TRUE(Logged("protocol id " + std::string(OV_LISP_IF_NAME_LEN, 'n') + "\n"));
}

// ---- routers ---------------------------------------------------------------------

class LocsepdRouter : public Daemon {};

// The second request differs in router id and mode, so a silent overwrite would show. The counters
// tell the same story: the configured count for ITR (type 2) stays at one and that for ETR (type
// 4) at zero.
TEST_F(LocsepdRouter, ASecondAddKeepsTheFirstAndNeitherIsAnswered)
{
    Start(0);
    EXPECT_TRUE(Silent(Msg(1, 1, RouterAdd(5, 7, 1, OV_LISP_MODE_ITR))));
    EXPECT_TRUE(Silent(Msg(1, 1, RouterAdd(5, 9, 2, OV_LISP_MODE_ETR))));
    ov_lisp_router* r = Router(5);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->router_id, 7u);
    EXPECT_EQ(ov_lisp_router_mode(r), OV_LISP_MODE_ITR);
    EXPECT_EQ(Counter(2), 1u);
    EXPECT_EQ(Counter(4), 0u);
}

// Every mode has a pair of counter types, the configured one even and the running one directly
// after it: MS/MR 0 and 1, ITR 2 and 3, ETR 4 and 5, XTR 6 and 7.
struct ModeRow {
    uint8_t mode;
    int configured;
    int running;
};

TEST_F(LocsepdRouter, RoutersCountAsConfiguredByTheirMode)
{
    const ModeRow rows[] = {{OV_LISP_MODE_MS_MR, 0, 1}, {OV_LISP_MODE_ITR, 2, 3}, {OV_LISP_MODE_ETR, 4, 5}, {OV_LISP_MODE_XTR, 6, 7}};
    Start(0);
    uint32_t index = 1;
    for (const ModeRow& row : rows) {
        ASSERT_TRUE(Silent(Msg(1, 1, RouterAdd(index, 1, 1, row.mode))));
        ov_lisp_router* r = Router(index);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(ov_lisp_router_cfg_stat_type(r), row.configured);
        EXPECT_EQ(ov_lisp_router_up_stat_type(r), row.running);
        EXPECT_EQ(Counter(row.configured), 1u) << int(row.mode);
        // The index travels as four bytes, high byte first. The loop goes no further than 4, so
        // the last byte holds it whole. The deletion must lower the same counter that the add
        // raised.
        EXPECT_EQ(Ask(Msg(1, 2, {0, 0, 0, uint8_t(index)})), OV_LISP_RC_DONE);
        EXPECT_EQ(Counter(row.configured), 0u) << int(row.mode);
        index++;
    }
}

TEST_F(LocsepdRouter, DeletingAnAbsentRouterAnswersSeventeen)
{
    Start(0);
    EXPECT_EQ(Ask(Msg(1, 2, {0, 0, 0, 9})), OV_LISP_RC_UNKNOWN_ROUTER);
}

// With child threads the same request is answered with success, so a zero answer does not show
// that the router existed.
TEST_F(LocsepdRouter, DeletingAnAbsentRouterAnswersZeroWithChildThreads)
{
    Start(3);
    EXPECT_EQ(Ask(Msg(1, 2, {0, 0, 0, 9})), OV_LISP_RC_DONE);
}

// Two routers with the same settings must still differ in their nonce, and zero is not accepted as
// a drawn value.
TEST_F(LocsepdRouter, EveryRouterDrawsItsOwnNonce)
{
    Start(0);
    ASSERT_TRUE(Silent(Msg(1, 1, RouterAdd(1, 1, 1, OV_LISP_MODE_ITR))));
    ASSERT_TRUE(Silent(Msg(1, 1, RouterAdd(2, 1, 1, OV_LISP_MODE_ITR))));
    EXPECT_NE(Router(1)->nonce, Router(2)->nonce);
    EXPECT_NE(Router(1)->nonce, 0u);
}

// Tables as the EID-table unit will store them: index, then instance id.
struct FakeTable {
    // The hashes are given the addresses of these two fields as keys, so a table must stay in
    // place as long as it is stored.
    uint32_t index;
    uint32_t instance;
};

// The text at the front and the number at offset 128 are there to be recognised in the reply. A
// nonzero `all` asks for every table of the router; otherwise `instance` names the one wanted.
Bytes LearnedRequest(uint32_t router, uint32_t instance, uint32_t all)
{
    Bytes p(OV_LISP_GREQ_LEN, 0);
    p[0] = 'a';
    p[1] = 'b';
    Put32(p, 128, 3);
    Put32(p, OV_LISP_LI_ROUTER, router);
    Put32(p, OV_LISP_GREQ_IID, instance);
    Put32(p, OV_LISP_GREQ_ALL, all);
    return p;
}

class LocsepdLearned : public Daemon {
protected:
    void SetUp() override
    {
        Daemon::SetUp();
        Start(0);
        ASSERT_TRUE(Silent(Msg(1, 1, RouterAdd(1, 7, 1, OV_LISP_MODE_ITR))));
        ov_lisp_router* r = Router(1);
        ASSERT_NE(r, nullptr);
        for (FakeTable* t : {&t7, &t9}) {
            // A table is entered twice, by index and by instance id, because requests name an
            // instance while the router also keeps its tables by index.
            hash_push(r->tables, &t->index, t);
            hash_push(r->by_instance, &t->instance, t);
        }
        ov_lisp_router_hooks h{};
        h.tables_destroy = [](ov_lisp_router* router) {
            // The tables are members of the fixture, so the hashes are emptied without a free
            // function.
            hash_clean(router->tables, nullptr);
            hash_clean(router->by_instance, nullptr);
        };
        h.learned_records = [](ov_lisp_router*, void* table, uint8_t, void* packer) {
            auto* p = static_cast<ov_lisp_li_packer*>(packer);
            auto* t = static_cast<FakeTable*>(table);
            for (uint32_t i = 0; i < g_records; i++)
                if (uint8_t* at = ov_lisp_li_reserve(p, OV_LISP_REID_LEN, t->instance, 1))
                    at[OV_LISP_REID_FLAGS] = OV_LISP_REID_F_UNRESOLVED;
        };
        ov_lisp_set_router_hooks(&h);
    }
    FakeTable t7{1, 7}, t9{2, 9};
    // Static because the hooks are plain function pointers that cannot reach the fixture object.
    // The value outlives a test, so tests that depend on it set it first.
    static inline uint32_t g_records = 0;
};

TEST_F(LocsepdLearned, AllTablesOfTwoSmallTablesComeInOneFrame)
{
    g_records = 0;
    Send(Msg(1, 8, LearnedRequest(1, 0, 1), 0x1234));
    auto a = Answers(1);
    ASSERT_EQ(a.size(), 1u);
    const Bytes& f = a[0];
    // The frame has its full fixed size however little it carries; the length field checked at the
    // end states the part in use.
    ASSERT_EQ(f.size(), size_t(OV_LISP_LI_FRAME_LEN));
    EXPECT_EQ(f[OV_MSG_OFF_SUBCODE], OV_LISP_SUB_EID_RLOC_MAP_LEARNED);
    EXPECT_EQ(f[OV_MSG_OFF_SEQ], 0x12);
    EXPECT_EQ(f[OV_MSG_OFF_SEQ + 1], 0x34);
    Bytes pl(f.begin() + 12, f.end());
    EXPECT_EQ(pl[0], 'a');
    EXPECT_EQ(Get32(pl, 128), 3u);
    EXPECT_EQ(Get32(pl, OV_LISP_LI_ROUTER), 1u);
    EXPECT_EQ(Get32(pl, OV_LISP_LIR_GROUP_COUNT), 2u);
    EXPECT_EQ(pl[OV_LISP_LIR_MORE] & OV_LISP_LIR_MORE_FRAMES, 0);
    // Two empty groups after the head.
    EXPECT_EQ((f[OV_MSG_OFF_LENGTH] << 8) | f[OV_MSG_OFF_LENGTH + 1], OV_LISP_LIR_GROUPS + 2 * OV_LISP_GRP_HEAD_LEN);
}

// The records take 80 * 72 = 5760 bytes, more than the 4792 of two frames and less than the 7188
// of three. The more bit is therefore set on frames 0 and 1 and clear on frame 2. The group head
// is repeated in each frame with that frame's own record count, and the counts add up to 80.
TEST_F(LocsepdLearned, RecordsBeyondOneFrameSetTheMoreBitOnAllButTheLast)
{
    g_records = 80; // 80 records of 72 bytes: beyond two frames of 2396 bytes
    Send(Msg(1, 8, LearnedRequest(1, 7, 0)));
    auto a = Answers(3);
    ASSERT_EQ(a.size(), 3u);
    uint32_t records = 0;
    for (size_t i = 0; i < a.size(); i++) {
        Bytes pl(a[i].begin() + 12, a[i].end());
        EXPECT_EQ((pl[OV_LISP_LIR_MORE] & OV_LISP_LIR_MORE_FRAMES) != 0, i + 1 < a.size()) << i;
        EXPECT_EQ(Get32(pl, OV_LISP_LIR_GROUPS + OV_LISP_GRP_IID), 7u);
        records += Get32(pl, OV_LISP_LIR_GROUPS + OV_LISP_GRP_RECORDS);
    }
    EXPECT_EQ(records, 80u);
}

// Sub-code 8 fails on the router and sub-code 10 on the table. Neither sends an empty reply, so
// the requester gets nothing and the reason appears in the log alone.
TEST_F(LocsepdLearned, AnAbsentRouterOrTableGetsNoReply)
{
    EXPECT_TRUE(Silent(Msg(1, 8, LearnedRequest(4, 7, 0))));
    EXPECT_TRUE(Logged("Router Index 4 does not exist\n"));
    EXPECT_TRUE(Silent(Msg(1, 10, LearnedRequest(1, 8, 0))));
    EXPECT_TRUE(Logged("Table Instance  does not exist\n"));
}

// ---- packets and counters ----------------------------------------------------------

TEST(LocsepdCounters, CounterTypesLandInTheirColumns)
{
    // A type is not its own column in general: type 9 lands in column 12 and type 8 in column 10,
    // while 0, 7, 39 and 40 map to themselves.
    const int rows[][2] = {{0, 0}, {7, 7}, {8, 10}, {9, 12}, {12, 38}, {15, 8}, {20, 37}, {23, 9}, {39, 39}, {40, 40}};
    for (auto& row : rows)
        EXPECT_EQ(ov_lisp_stat_slot[row[0]], row[1]) << row[0];
    // Every column is the slot of one type.
    std::vector<int> hits(OV_LISP_STAT_COUNT, 0);
    for (uint8_t slot : ov_lisp_stat_slot)
        hits[slot]++;
    // Zero would mean a column no type fills, and two would mean a pair of types adding into the
    // same column.
    for (int h : hits)
        EXPECT_EQ(h, 1);
}

// Replaces the handlers of the roles with a recorder, so a test sees which packets the dispatcher
// passes on without running the protocol code. The originals are saved first and put back in the
// same nested order, since the table is global and later tests use it.
class LocsepdPackets : public Daemon {
protected:
    void SetUp() override
    {
        Daemon::SetUp();
        Start(0);
        memset(&router, 0, sizeof router);
        memset(&iface, 0, sizeof iface);
        iface.router = &router;
        for (auto& role : ov_lisp_role_ops)
            for (auto& op : role)
                saved.push_back(op);
        g_hits.clear();
        for (int role = 0; role < OV_LISP_ROLES; role++)
            for (int slot = 0; slot < OV_LISP_ROLE_SLOTS; slot++)
                if (!(role == OV_LISP_ROLE_MSMR && slot == 3))
                    ov_lisp_role_ops[role][slot] = Hit;
    }
    void TearDown() override
    {
        size_t i = 0;
        for (auto& role : ov_lisp_role_ops)
            for (auto& op : role)
                op = saved[i++];
        Daemon::TearDown();
    }
    static int Hit(ov_lisp_interface*, stream* s, const sockaddr*, uint32_t)
    {
        // The packet type is the upper half of the first byte, so 0x40 is recorded as 4.
        g_hits.push_back(stream_pnt(s)[0] >> 4);
        return 0;
    }
    // Passes one 12-byte packet to the dispatcher and returns how many recorders ran: 1 if the
    // type was handed on, 0 if it was refused. The mode replaces all of the router's flags, and
    // the source port defaults to 4342, the LISP control port.
    int Receive(uint8_t mode, uint8_t type, uint16_t port = 4342)
    {
        router.flags = mode;
        stream* s = stream_create(64);
        uint8_t pkt[12] = {uint8_t(type << 4)};
        stream_put(s, pkt, sizeof pkt);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_port = htons(port);
        g_hits.clear();
        ov_lisp_packet_receive(&iface, s, reinterpret_cast<sockaddr*>(&from), sizeof from, 12);
        stream_destroy(s);
        return int(g_hits.size());
    }
    // A non-blocking UDP socket bound to a free loopback port, and that
    // port's address in `at`.
    static int BoundLoopbackSocket(sockaddr_in& at)
    {
        const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        at = {};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof at;
        // Binding to port 0 lets the system choose a free port, and getsockname then writes the
        // chosen one back into `at` for the senders to use.
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&at), &len) != 0) {
            if (fd >= 0) close(fd);
            return -1;
        }
        return fd;
    }
    ov_lisp_router router;
    ov_lisp_interface iface;
    std::vector<ov_lisp_rx_fn> saved;
    static inline std::vector<int> g_hits;
};

struct DispatchRow {
    uint8_t mode;
    uint8_t type;
    bool handled;
    const char* logged; // "" for none
};

// An XTR takes the types of both roles: 2 as an ITR, and 4 as an ETR. A type neither knows is
// reported by the ETR side, hence the ETR/XTR text for type 3. For MS/MR, type 2 counts as not
// handled because its real function logs it and records no hit.
TEST_F(LocsepdPackets, EachRoleHandlesItsOwnTypes)
{
    const DispatchRow rows[] = {
        {OV_LISP_MODE_ITR, 2, true, ""},
        {OV_LISP_MODE_ITR, 3, false, "Unsupported LISP packet type 3 received on ITR/XTR\n"},
        {OV_LISP_MODE_ETR, 4, true, ""},
        {OV_LISP_MODE_ETR, 8, true, ""},
        {OV_LISP_MODE_ETR, 1, true, ""},
        {OV_LISP_MODE_ETR, 2, false, "Unsupported LISP packet type 2 received on ETR/XTR\n"},
        {OV_LISP_MODE_XTR, 2, true, ""},
        {OV_LISP_MODE_XTR, 4, true, ""},
        {OV_LISP_MODE_XTR, 3, false, "Unsupported LISP packet type 3 received on ETR/XTR\n"},
        {OV_LISP_MODE_MS_MR, 1, true, ""},
        {OV_LISP_MODE_MS_MR, 3, true, ""},
        {OV_LISP_MODE_MS_MR, 8, true, ""},
        {OV_LISP_MODE_MS_MR, 2, false, "MR should not receive Map Reply as caching is not supported yet\n"},
        {OV_LISP_MODE_MS_MR, 4, false, "Unsupported LISP packet type 4 received on MS/MR\n"},
    };
    for (const DispatchRow& row : rows) {
        // Emptied for each row, so a text logged by an earlier row cannot satisfy this one.
        g_logs.clear();
        EXPECT_EQ(Receive(row.mode, row.type), row.handled ? 1 : 0) << int(row.mode) << "/" << int(row.type);
        if (*row.logged)
            EXPECT_TRUE(Logged(row.logged)) << row.logged;
        else
            EXPECT_FALSE(Logged("Unsupported")) << int(row.mode) << "/" << int(row.type);
    }
}

TEST_F(LocsepdPackets, PacketsFromTheDataPortAreDropped)
{
    // Type 1 on an ETR is handled when it comes from 4342, as the table of roles shows, so the
    // source port is what stops it here.
    EXPECT_EQ(Receive(OV_LISP_MODE_ETR, 1, 4341), 0);
    EXPECT_TRUE(Logged("Source UDP port of received packet is 4341, discarding packet\n"));
}

TEST_F(LocsepdPackets, TheStatisticsOfATypeChangeItsSlotOnly)
{
    uint32_t* cells = ov_counters_current();
    ASSERT_NE(cells, nullptr);
    std::vector<uint32_t> before(cells, cells + OV_LISP_STAT_COUNT);
    ov_lisp_stat_inc(9, 3);
    // Valid types run from 0 to 40. One past the end and a negative type must leave all cells
    // alone rather than write outside them.
    ov_lisp_stat_inc(41, 1);
    ov_lisp_stat_inc(-1, 1);
    for (int slot = 0; slot < OV_LISP_STAT_COUNT; slot++)
        EXPECT_EQ(cells[slot], before[slot] + (slot == 12 ? 3 : 0)) << slot;
    ov_lisp_stat_inc(9, -3);
    EXPECT_EQ(cells[12], before[12]);
    ov_lisp_learned_stat r{};
    // These counters are numbered from 1, so type 1 goes to counter[0] and type 13 to counter[12].
    // Types 0 and 14 lie just outside and are ignored.
    ov_lisp_learned_stat_inc(1, &r);
    ov_lisp_learned_stat_inc(13, &r);
    ov_lisp_learned_stat_inc(0, &r);
    ov_lisp_learned_stat_inc(14, &r);
    EXPECT_EQ(r.counter[0], 1u);
    EXPECT_EQ(r.counter[12], 1u);
}

TEST_F(LocsepdPackets, ADatagramShorterThanTwelveBytesIsNotDispatched)
{
    sockaddr_in at;
    const int rx = BoundLoopbackSocket(at), tx = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(rx, 0);
    ASSERT_GE(tx, 0);
    router.flags = OV_LISP_MODE_ETR;
    ov_lisp_socket_info sock{};
    sock.fd = rx;
    sock.iface = &iface;
    ov_io_ctx io{};
    io.fd = rx;
    io.arg = &sock;
    // One byte below and exactly at the smallest accepted size. The first byte, 0x10, is type 1,
    // which an ETR handles, so the size alone decides the outcome.
    for (size_t size : {11u, 12u}) {
        uint8_t pkt[12] = {0x10};
        ASSERT_EQ(sendto(tx, pkt, size, 0, reinterpret_cast<sockaddr*>(&at), sizeof at), ssize_t(size));
        pollfd p{rx, POLLIN, 0};
        ASSERT_EQ(poll(&p, 1, 2000), 1);
        g_hits.clear();
        g_logs.clear();
        int rc = ov_lisp_sock_read(&io);
        if (size == 11) {
            EXPECT_EQ(rc, -1);
            EXPECT_TRUE(Logged("Failed to Retrieve LISP packet correctly"));
            EXPECT_TRUE(g_hits.empty());
        } else {
            EXPECT_EQ(rc, 0);
            EXPECT_EQ(g_hits.size(), 1u);
        }
    }
    // Cleared first so that the next read is seen to set it: an empty socket returns 1 and marks
    // itself drained, which differs from the -1 of a short datagram.
    io.drained = 0;
    EXPECT_EQ(ov_lisp_sock_read(&io), 1);
    EXPECT_EQ(io.drained, 1);
    close(rx);
    close(tx);
}

// A readable socket gives its datagrams a batch per call, each
// dispatched in the order it came; a call that took fewer than a batch
// leaves the socket drained.
TEST_F(LocsepdPackets, AReadableSocketIsReadABatchOfDatagramsPerCall)
{
    // A datagram socket pair: a datagram is queued within its send.
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK, 0, pair), 0);
    router.flags = OV_LISP_MODE_ETR;
    ov_lisp_socket_info sock{};
    sock.fd = pair[0];
    sock.iface = &iface;
    ov_io_ctx io{};
    io.fd = pair[0];
    io.arg = &sock;
    // Four more than a batch: the first call takes a full batch and cannot know whether more is
    // waiting, so drained stays 0. The second takes the remaining four and sets it.
    const int total = OV_LISP_RX_BATCH + 4;
    std::vector<int> sent;
    for (int i = 0; i < total; i++) {
        // Two types that an ETR handles are mixed in the pattern 1, 4, 4, so a change in order
        // would show in the recorded list.
        const uint8_t type = i % 3 == 0 ? OV_LISP_PKT_MAP_REQUEST : OV_LISP_PKT_MAP_NOTIFY;
        uint8_t pkt[12] = {uint8_t(type << 4)};
        ASSERT_EQ(send(pair[1], pkt, sizeof pkt, 0), ssize_t(sizeof pkt));
        sent.push_back(type);
    }
    g_hits.clear();
    EXPECT_EQ(ov_lisp_sock_read(&io), 0);
    EXPECT_EQ(g_hits, std::vector<int>(sent.begin(), sent.begin() + OV_LISP_RX_BATCH));
    EXPECT_EQ(io.drained, 0);
    EXPECT_EQ(ov_lisp_sock_read(&io), 0);
    // The recorder's list was not cleared between the calls, so it now has to equal everything
    // sent, with nothing lost or repeated at the batch boundary.
    EXPECT_EQ(g_hits, sent);
    EXPECT_EQ(io.drained, 1);
    close(pair[0]);
    close(pair[1]);
}

// Packets sent while a send batch is open leave together when it closes,
// in order, each counted as it leaves; a full batch leaves at once.
TEST_F(LocsepdPackets, PacketsOfASendBatchLeaveInOrderWhenItCloses)
{
    sockaddr_in at;
    const int rx = BoundLoopbackSocket(at), tx = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(rx, 0);
    ASSERT_GE(tx, 0);
    ov_lisp_socket_info sock{};
    sock.fd = tx;
    sock.iface = &iface;
    ov_lisp_thread_socks socks{};
    socks.v4 = &sock;
    // The interface is put together by hand with the socket of one thread, and its lock is
    // initialised here because the fixture merely zeroes the structure.
    iface.per_thread = &socks;
    iface.threads = 1;
    pthread_mutex_init(&iface.lock, nullptr);
    prefix dst{};
    dst.family = AF_INET;
    dst.prefixlen = 32;
    memcpy(dst.u.val, &at.sin_addr, 4);
    uint32_t* cells = ov_counters_current();
    ASSERT_NE(cells, nullptr);
    const int slot = ov_lisp_stat_slot[OV_LISP_ST_MAP_NOTIFY_TX];
    // The stream wraps a local array that is gone when the lambda returns. A packet held by an
    // open batch must therefore have been copied by then, or the tags could not arrive intact
    // later.
    auto send = [&](uint8_t tag) {
        uint8_t pkt[16] = {0x40, tag};
        stream s{};
        s.data = pkt;
        s.size = sizeof pkt;
        s.wrapped = 1;
        stream_set_put_position(&s, sizeof pkt);
        s.endp = sizeof pkt;
        return ov_lisp_pkt_send(&iface, &s, sizeof pkt, ntohs(at.sin_port), &dst, 1, OV_LISP_ST_MAP_NOTIFY_TX);
    };
    // The next `n` datagrams' tags, each waited for (bounded).
    auto arrived = [&](size_t n) {
        std::vector<int> tags;
        uint8_t b[64];
        while (tags.size() < n) {
            pollfd p{rx, POLLIN, 0};
            if (poll(&p, 1, 5000) != 1)
                break;
            // The receiving socket does not block, so this takes what is there and goes back to
            // poll when it runs empty. The tag is the second byte of each 16-byte packet.
            while (tags.size() < n && recv(rx, b, sizeof b, 0) == 16)
                tags.push_back(b[1]);
        }
        return tags;
    };
    // Traced packet by packet, nothing waits.
    ov_port_ctx* pc = ov_port_ctx_current();
    ASSERT_NE(pc, nullptr);
    const uint32_t level = pc->trace_level;
    // At this level an open batch holds nothing back: the counter rises and the datagram arrives
    // before the batch is closed.
    pc->trace_level = 7;
    uint32_t before = cells[slot];
    ov_lisp_tx_batch_begin();
    EXPECT_EQ(send(9), 16);
    EXPECT_EQ(cells[slot], before + 1);
    EXPECT_EQ(arrived(1), std::vector<int>{9});
    ov_lisp_tx_batch_end();
    pc->trace_level = 2;
    before = cells[slot];
    ov_lisp_tx_batch_begin();
    // Batches nest. Closing the inner one sends nothing, and the three packets leave when the
    // outer one closes. Until then send reports 16 bytes although the counter has not moved.
    ov_lisp_tx_batch_begin();
    for (uint8_t tag = 0; tag < 3; tag++)
        EXPECT_EQ(send(tag), 16);
    ov_lisp_tx_batch_end();
    EXPECT_EQ(cells[slot], before) << "the outer batch still holds them";
    ov_lisp_tx_batch_end();
    EXPECT_EQ(cells[slot], before + 3);
    EXPECT_EQ(arrived(3), (std::vector<int>{0, 1, 2}));
    ov_lisp_tx_batch_begin();
    std::vector<int> tags;
    // One packet more than a batch holds. The first OV_LISP_TX_BATCH leave as soon as the batch is
    // full, which the counter shows before the close, and the last one waits for the close.
    for (int tag = 0; tag <= OV_LISP_TX_BATCH; tag++) {
        send(uint8_t(tag));
        tags.push_back(tag);
    }
    EXPECT_EQ(cells[slot], before + 3 + OV_LISP_TX_BATCH);
    ov_lisp_tx_batch_end();
    EXPECT_EQ(cells[slot], before + 3 + OV_LISP_TX_BATCH + 1);
    EXPECT_EQ(arrived(tags.size()), tags);
    // Outside a batch a packet leaves within its call.
    EXPECT_EQ(send(7), 16);
    EXPECT_EQ(cells[slot], before + 3 + OV_LISP_TX_BATCH + 2);
    EXPECT_EQ(arrived(1), std::vector<int>{7});
    pc->trace_level = level;
    // The interface belongs to the fixture while the socket structures are locals of this test, so
    // the pointer is taken out before they go out of scope.
    iface.per_thread = nullptr;
    iface.threads = 0;
    pthread_mutex_destroy(&iface.lock);
    close(rx);
    close(tx);
}

TEST_F(LocsepdPackets, ListsJoinAtTheEnd)
{
    list* a = list_create();
    list* b = list_create();
    int x = 1, y = 2, z = 3;
    listnode_append(a, &x);
    listnode_append(b, &y);
    listnode_append(b, &z);
    // The elements of the second list follow those of the first in their own order, giving x, y,
    // z, and the tail has to move on to z for later appends to land at the end.
    ov_lisp_list_join(a, b);
    ASSERT_EQ(a->count, 3u);
    EXPECT_EQ(a->tail->data, &z);
    list_destroy(a);
}

}  // namespace
