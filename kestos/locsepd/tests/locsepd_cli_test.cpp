// The command line over TCP: the three "show" listings of the learned EID
// databases and the LISP part of the running configuration.
#include "locsepd_test_support.h"

#include <fcntl.h>
#include <netinet/tcp.h>
#include <signal.h>

#include "locsepd_range_stand_in.h"
#include "ov_lisp_locator.h"
#include "ov_vty.h"

namespace {

using namespace locsepd_test;

// Fixture for one terminal session with the daemon under test. SetUp opens the vty listener on
// loopback and connects a client, Show types a command and cuts its output out of the byte stream,
// and Until pumps the daemon's loop while it waits. The expected texts in the tests are therefore
// what a user would see, line ends included.
class LocsepdCli : public Daemon {
protected:
    FakeRange m_range{};
    void SetUp() override
    {
        Daemon::SetUp();
        // A write to a session that the other end has closed would otherwise raise SIGPIPE and end
        // the whole test program. Ignored, it makes write return -1, which the expectation in Show
        // reports.
        signal(SIGPIPE, SIG_IGN);
        g_ranges.clear();
        ov_lisp_set_local_range_ops(&g_range_ops);
        Start(0);
        // The vty listener on a port of the system's choosing.
        int probe = socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed port asks the kernel for a free one, and getsockname reads the choice back
        // into the same structure. The probe is closed before vty_listen so that the port can be
        // bound again, and the structure then serves as the address to connect to.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        socklen_t len = sizeof a;
        getsockname(probe, reinterpret_cast<sockaddr*>(&a), &len);
        close(probe);
        ASSERT_EQ(vty_listen(ntohs(a.sin_port), AF_INET), 0);
        client = socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        // Set after connect, so that the connection is made synchronously. From here a read with
        // nothing to fetch returns at once; a blocking one would stop the loop that has to produce
        // the output.
        fcntl(client, F_SETFL, fcntl(client, F_GETFL) | O_NONBLOCK);
        int one = 1;
        setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // Consumes the first prompt. Left unread, it would satisfy the wait in the first Show
        // before that command had run.
        Until("# ");
    }
    void TearDown() override
    {
        UnlistFakes();
        for (auto* r : g_ranges)
            if (r->locators)
                list_destroy(r->locators);
        // The pointers may lead into the fixture itself (m_range), which ends with the test, while
        // this list outlives it.
        g_ranges.clear();
        // The descriptor is still -1 when an assertion in SetUp failed before the socket was made;
        // the tear-down runs in that case too.
        if (client >= 0)
            close(client);
        Daemon::TearDown();
        ov_lisp_set_local_range_ops(nullptr);
    }
    // Pumps the loop until the session's output ends with `end` (bounded).
    std::string Until(const std::string& end)
    {
        std::string all;
        // The predicate both drains the socket and tests the tail, so output that arrives in
        // pieces adds up in one string. If the bound is reached first, the caller gets what has
        // come so far and its comparison fails.
        PumpUntil([&] {
            char buf[4096];
            ssize_t n;
            while ((n = read(client, buf, sizeof buf)) > 0)
                all.append(buf, size_t(n));
            return all.size() >= end.size() && all.compare(all.size() - end.size(), end.size(), end) == 0;
        });
        return all;
    }
    // What a command printed: between its echoed line and the next prompt.
    std::string Show(const std::string& command)
    {
        // The carriage return is the Enter key; the session echoes it as a full line end, which is
        // why the search below looks for the command followed by both characters.
        std::string line = command + "\r";
        EXPECT_EQ(write(client, line.data(), line.size()), ssize_t(line.size()));
        std::string out = Until("# ");
        size_t from = out.find(command + "\r\n");
        EXPECT_NE(from, std::string::npos) << out;
        if (from == std::string::npos)
            return out;
        out = out.substr(from + command.size() + 2);
        // The last line end closes the last line of output, and the prompt follows it. It is kept
        // and the prompt dropped. A command that prints nothing leaves the bare prompt, with no
        // line end, and gives an empty string.
        size_t prompt = out.rfind("\r\n");
        return prompt == std::string::npos ? std::string() : out.substr(0, prompt + 2);
    }
    // Enables a router and, under it, table index 2 with instance id 10. The name hides the base's
    // lookup, so tests write Daemon::Router(index) to fetch the object. A failed assertion here
    // leaves this helper, not the calling test.
    void Router(uint32_t index, uint32_t id, uint8_t mode)
    {
        ASSERT_TRUE(Silent(Msg(OV_LISP_MSG_ROUTER, OV_LISP_SUB_ENABLE, RouterAdd(index, id, 1, mode))));
        ASSERT_EQ(Ask(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_ENABLE, TableAdd(index, 2, 10, 10))), OV_LISP_RC_DONE);
    }
    // Looks the table up by 10, its instance id in the listings, not by its index 2.
    ov_lisp_table* Table(uint32_t router)
    {
        return static_cast<ov_lisp_table*>(ov_lisp_router_table_find(Daemon::Router(router), 10));
    }
    int client = -1;
};

TEST_F(LocsepdCli, AnEmptyDaemonListsNothing)
{
    for (const char* c : {"show remote_eid_learned_info", "show local_eid_global_db", "show registered_learned_info"})
        EXPECT_EQ(Show(c), "") << c;
    EXPECT_EQ(Show("show running-config").find("router index"), std::string::npos);
}

TEST_F(LocsepdCli, TheRemoteListingNamesTheRouterByIdAndSumsASlot)
{
    Router(5, 0x01010105, OV_LISP_MODE_ITR);
    Locators a{0xc0000201}, b{0xc0000202};
    prefix from = HostV4(0xc0000209, 32);
    ov_lisp_record_data rec{};
    rec.ttl = 10;
    ASSERT_EQ(ov_lisp_map_cache_add(Daemon::Router(5), Table(5), 10, Ptr(HostV4(0x0a010000, 24)), 10, a.held, &from,
                                    &rec, nullptr),
              0);
    ASSERT_EQ(ov_lisp_map_cache_add(Daemon::Router(5), Table(5), 10, Ptr(HostV4(0x0a020000, 24)), 6, b.held, &from,
                                    &rec, nullptr),
              0);
    EXPECT_EQ(Show("show remote_eid_learned_info"),
              "Router Index 5, Id 1.1.1.5 \r\n"
              "  Instance Id 10\r\n"
              "    Prefix Len 24, Total Count 16\r\n"
              "      Range Start Addr 10.1.0.0, Count 10\r\n"
              "        Locator: 192.0.2.1\r\n"
              "      Range Start Addr 10.2.0.0, Count 6\r\n"
              "        Locator: 192.0.2.2\r\n");
    EXPECT_EQ(Show("show registered_learned_info"), "") << "an ITR registers nothing";
}

TEST_F(LocsepdCli, RegistrationsAndSiteDatabasesAreListedPerTableAndPerMsMr)
{
    Router(3, 0x03030303, OV_LISP_MODE_MS_MR);
    Locators l{0xc6336401};
    prefix etr = HostV4(0xc0000263, 32);
    ov_lisp_record_data rec{};
    rec.ttl = 10;
    ASSERT_EQ(ov_lisp_ms_register_add(Daemon::Router(3), Table(3), nullptr, 10, Ptr(HostV4(0x0b000000, 8)), 2, l.held,
                                      &etr, &rec, nullptr),
              0);
    EXPECT_EQ(Show("show registered_learned_info"),
              "Instance Id 10\r\n"
              "    Prefix Len 8, Total Count 2\r\n"
              "      Range Start Addr 11.0.0.0, Count 2\r\n"
              "        Locator: 198.51.100.1\r\n");
    // An ETR's range with a locator, published to its external MS/MR.
    Router(1, 0x01010101, OV_LISP_MODE_ETR);
    // Held by the fixture: the tear-down reads the stand-in's ranges.
    m_range = FakeRange{Table(1), 1, HostV4(0x0a010000, 16), 4, 3, 0};
    g_ranges = {&m_range};
    // The range is entered in g_ranges and in the table's own list before the locator message
    // below names it by its index 1.
    listnode_append(Table(1)->local_ranges, m_range.Handle());
    Bytes ms(OV_LISP_MSMR_ENABLE_LEN, 0);
    Put32(ms, OV_LISP_MSMR_ROUTER, 1);
    Put32(ms, OV_LISP_MSMR_TABLE, 2);
    Put32(ms, OV_LISP_MSMR_INDEX, 5);
    ms[OV_LISP_MSMR_FLAGS] = OV_LISP_MSMR_F_EXTERNAL;
    Put32(ms, OV_LISP_MSMR_ADDR, 0xc0000209);
    ASSERT_EQ(Ask(Msg(OV_LISP_MSG_MS_MR, OV_LISP_SUB_ENABLE, ms)), OV_LISP_RC_DONE);
    Bytes loc(OV_LISP_LOC_ENABLE_LEN, 0);
    Put32(loc, OV_LISP_LOC_ROUTER, 1);
    Put32(loc, OV_LISP_LOC_TABLE, 2);
    Put32(loc, OV_LISP_LOC_RANGE, 1);
    Put32(loc, OV_LISP_LOC_INDEX, 3);
    Put32(loc, OV_LISP_LOC_ADDR, 0xc6336401);
    ASSERT_EQ(Ask(Msg(OV_LISP_MSG_LOCATOR, OV_LISP_SUB_ENABLE, loc)), OV_LISP_RC_DONE);
    EXPECT_EQ(Show("show local_eid_global_db"),
              "MS Addr 192.0.2.9\r\n"
              "  Instance Id 10\r\n"
              "    Prefix Len 16, Total Count 4\r\n"
              "      Range Start Addr 10.1.0.0, Count 4\r\n"
              "        Locator: 198.51.100.1\r\n");
    // The running configuration lists the ETR's objects.
    Bytes accept(OV_LISP_MSR_ENABLE_LEN, 0);
    Put32(accept, OV_LISP_MSR_ROUTER, 1);
    Put32(accept, OV_LISP_MSR_TABLE, 2);
    Put32(accept, OV_LISP_MSR_INDEX, 4);
    accept[OV_LISP_MSR_PLEN] = 32;
    Put32(accept, OV_LISP_MSR_COUNT, 9);
    ASSERT_EQ(Ask(Msg(OV_LISP_MSG_MS_RECORD, OV_LISP_SUB_ENABLE, accept)), OV_LISP_RC_DONE);
    std::string config = Show("show running-config");
    // The closing blank line is part of the expected text, so an additional object line before it
    // would fail the search. Searching for the block leaves the rest of the configuration free.
    EXPECT_NE(config.find("router index 1, Tunnel router mode ETR \r\n"
                          "EID table index 2 instance id 10 \r\n"
                          "Local Range index 1 count 4 \r\n"
                          "locator index 3 \r\n"
                          "MS Record index 4 count 9 \r\n"
                          "\r\n"),
              std::string::npos)
        << config;
    // Looked up separately, so the test does not fix the order of the two routers' blocks.
    EXPECT_NE(config.find("router index 3, Tunnel router mode MS/MR \r\n"
                          "EID table index 2 instance id 10 \r\n"
                          "\r\n"),
              std::string::npos)
        << config;
}

} // namespace
