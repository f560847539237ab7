// Session scripts against the command-line server: the server listens on
// a free loopback port inside the test process, its event loop runs on the
// test thread with a manual clock, and a plain TCP client types at it.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "fd_limit.h"
#include "ov_cli.h"
#include "ov_command.h"
#include "ov_vty.h"
#include "thread.h"

namespace {

int32_t g_now_ms = 0;
int32_t session_clock() { return g_now_ms; }

int g_marker_ran = 0;
int marker_task(struct thread*)
{
    g_marker_ran = 1;
    return 0;
}

CLI_DEFUN(sixty_lines_fn, sixty_lines_cmd, "lines sixty", "Print lines\nSixty of them\n")
{
    for (int i = 1; i <= 60; i++)
        vty_print(vty, "line %d%s", i, VTY_NEWLINE);
    return CLI_SUCCESS;
}

int g_pieces_left = 0;
int piece_producer(struct vty* vty, int stop)
{
    if (stop) {
        g_pieces_left = 0;
        return 0;
    }
    vty_print(vty, "piece %d%s", g_pieces_left, VTY_NEWLINE);
    if (--g_pieces_left == 0)
        vty->output_func = nullptr;
    vty->status = VTY_CONTINUE;
    return 0;
}

CLI_DEFUN(pieces_fn, pieces_cmd, "pieces", "Print in pieces\n")
{
    g_pieces_left = 3;
    vty->output_func = piece_producer;
    vty->status = VTY_START;
    vty_print(vty, "first%s", VTY_NEWLINE);
    return CLI_SUCCESS;
}

int g_channel_calls = 0;
int g_channel_port = 0;
int channel_listen(int port, int)
{
    g_channel_calls++;
    g_channel_port = port;
    return 0;
}

const std::string kNegotiation = "\xff\xfb\x01\xff\xfb\x03\xff\xfe\x22\xff\xfd\x1f";
const std::string kBanner = "\r\nOvOS version 3.80 (powerpc-unknown-linux-gnu)\r\n";
const std::string kErase = std::string(10, '\b') + std::string(10, ' ') + std::string(10, '\b');

std::string node_name()
{
    struct utsname u;
    uname(&u);
    return u.nodename;
}

class VtySession : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_now_ms = 0;
        // As in the daemons: a peer gone mid-write is an error, not a signal.
        signal(SIGPIPE, SIG_IGN);
        ov_time_set_source(session_clock);
        master = thread_master_create();
        cli_core_init(1);
        vty_core_init();
        cli_test_commands_init();
        cmd_install_command(NODE_ENABLE, &sixty_lines_cmd);
        cmd_install_command(NODE_ENABLE, &pieces_cmd);
        vty_set_password_check(0);
        vty_set_default_timeout(VTY_TIMEOUT_DEFAULT);
        port = free_port();
        ASSERT_EQ(vty_listen(port, AF_INET), 0);
        prompt = node_name() + "# ";
    }
    void TearDown() override
    {
        for (int fd : clients)
            close(fd);
        vty_core_free();
        cli_core_free();
        vty_set_password_check(0);
        vty_set_channel_listener(nullptr);
        thread_master_free(master);
        ov_time_set_source(nullptr);
    }
    static int free_port()
    {
        int s = socket(AF_INET, SOCK_STREAM, 0);
        struct sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(s, reinterpret_cast<struct sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(s, reinterpret_cast<struct sockaddr*>(&a), &len);
        close(s);
        return ntohs(a.sin_port);
    }
    // Runs the loop until every ready handler had its turn, a few rounds.
    void pump()
    {
        for (int round = 0; round < 4; round++) {
            g_marker_ran = 0;
            thread_add_background(marker_task, nullptr, 0);
            struct thread out;
            while (!g_marker_ran && thread_fetch(master, &out))
                thread_call(&out);
        }
    }
    int connect_client()
    {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        struct sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        EXPECT_EQ(connect(fd, reinterpret_cast<struct sockaddr*>(&a), sizeof a), 0);
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        // Every keystroke leaves at once, as from a terminal.
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        clients.push_back(fd);
        pump();
        return fd;
    }
    // Everything the server wrote so far; closed is set on end of file.
    std::string receive(int fd, bool* closed = nullptr)
    {
        std::string s;
        char buf[4096];
        if (closed)
            *closed = false;
        for (;;) {
            ssize_t n = read(fd, buf, sizeof buf);
            if (n > 0) {
                s.append(buf, static_cast<size_t>(n));
                continue;
            }
            if (closed && (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)))
                *closed = true;
            break;
        }
        return s;
    }
    std::string talk(int fd, const std::string& bytes, bool* closed = nullptr)
    {
        EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        pump();
        return receive(fd, closed);
    }
    // Keeps the loop running until the text arrives (long output takes
    // several socket buffers); everything received up to then.
    std::string until(int fd, const std::string& text)
    {
        std::string all;
        for (int i = 0; i < 200 && all.find(text) == std::string::npos; i++) {
            pump();
            all += receive(fd);
        }
        return all;
    }
    static struct vty* only_session()
    {
        vector list = vty_session_list();
        for (uint32_t i = 0; list && i < vector_active(list); i++)
            if (vector_slot(list, i))
                return static_cast<struct vty*>(vector_slot(list, i));
        return nullptr;
    }
    static int unread(int fd)
    {
        int n = 0;
        ioctl(fd, FIONREAD, &n);
        return n;
    }
    static size_t count(const std::string& hay, const std::string& needle)
    {
        size_t n = 0;
        for (size_t p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + 1))
            n++;
        return n;
    }
    // Sets the login password and turns password checking on, typed at a
    // session of its own that then leaves.
    void configure_login(const std::string& extra = "")
    {
        int fd = connect_client();
        receive(fd);
        talk(fd, "configure terminal\r" + extra + "password secret1\rline vty\rlogin\rend\rexit\r");
    }

    struct thread_master* master = nullptr;
    int port = 0;
    std::string prompt;
    std::vector<int> clients;
};

TEST_F(VtySession, AFreshConnectionGetsBannerNegotiationAndTheEnablePrompt)
{
    int fd = connect_client();
    EXPECT_EQ(receive(fd), kBanner + kNegotiation + prompt);
    std::string out = talk(fd, "who\r");
    EXPECT_EQ(out, "who\r\n vty[" + std::to_string(only_session()->fd) + "] connected from 127.0.0.1.\r\n" + prompt);
}

TEST_F(VtySession, EachLineEndExecutesTheLineOnce)
{
    int fd = connect_client();
    receive(fd);
    for (const std::string& end : {std::string("\r\n"), std::string("\n\r"), std::string("\r"), std::string("\n"),
                                   std::string("\r\0", 2)}) {
        std::string out = talk(fd, "show port-id" + end);
        EXPECT_EQ(count(out, "library process port-id"), 1u) << out;
        EXPECT_EQ(count(out, prompt), 1u) << out;
    }
}

TEST_F(VtySession, TelnetCommandsAreConsumedAndWindowSizeIsLearnt)
{
    int fd = connect_client();
    receive(fd);
    // IAC WILL ECHO consumes the two bytes after IAC; IAC IAC inserts nothing.
    std::string out = talk(fd, std::string("\xff\xfb\x01wh\xff\xffo\r", 9));
    EXPECT_NE(out.find("connected from 127.0.0.1."), std::string::npos) << out;
    struct vty* v = only_session();
    ASSERT_NE(v, nullptr);
    talk(fd, std::string("\xff\xfa\x1f\x00\x50\x00\x18\xff\xf0", 9));
    EXPECT_EQ(v->width, 80);
    EXPECT_EQ(v->height, 24);
    talk(fd, "terminal length 10\r");
    talk(fd, std::string("\xff\xfa\x1f\x00\x84\x00\x30\xff\xf0", 9));
    EXPECT_EQ(v->width, 132);
    EXPECT_EQ(v->height, 10);
}

TEST_F(VtySession, LongOutputPausesAtMoreAndQuitEndsIt)
{
    int fd = connect_client();
    receive(fd);
    talk(fd, std::string("\xff\xfa\x1f\x00\x50\x00\x18\xff\xf0", 9));
    std::string first = talk(fd, "lines sixty\r");
    // The echoed line and 22 output lines make the 23 lines of the window.
    EXPECT_EQ(count(first, "\r\n"), 23u) << first;
    EXPECT_NE(first.find("line 22\r\n --More-- "), std::string::npos) << first;
    EXPECT_EQ(first.find("line 23"), std::string::npos);
    std::string second = talk(fd, " ");
    EXPECT_EQ(second.rfind(kErase + "line 23\r\n", 0), 0u) << second;
    EXPECT_NE(second.find("line 45\r\n --More-- "), std::string::npos) << second;
    std::string last = talk(fd, "q");
    EXPECT_EQ(last.find("line 46"), std::string::npos) << last;
    EXPECT_NE(last.find(prompt), std::string::npos) << last;
    EXPECT_EQ(only_session()->status, VTY_NORMAL);
    // The session takes commands again.
    EXPECT_NE(talk(fd, "show port-id\r").find("library process"), std::string::npos);
}

TEST_F(VtySession, AProducerWritesAPiecePerKey)
{
    int fd = connect_client();
    receive(fd);
    EXPECT_EQ(talk(fd, "pieces\r"), "pieces\r\nfirst\r\n --More-- ");
    EXPECT_EQ(talk(fd, " "), kErase + "piece 3\r\n --More-- ");
    EXPECT_EQ(talk(fd, " "), kErase + "piece 2\r\n --More-- ");
    EXPECT_EQ(talk(fd, " "), kErase + "piece 1\r\n" + prompt);
    EXPECT_EQ(only_session()->status, VTY_NORMAL);
    EXPECT_EQ(talk(fd, "pieces\r"), "pieces\r\nfirst\r\n --More-- ");
    EXPECT_EQ(talk(fd, "q"), prompt);
    EXPECT_EQ(g_pieces_left, 0);
}

TEST_F(VtySession, MonitorLinesGoOnlyToMonitoringSessions)
{
    int watcher = connect_client();
    int other = connect_client();
    receive(watcher);
    receive(other);
    talk(watcher, "terminal monitor\r");
    vty_monitor_line("bfd", "session up");
    EXPECT_EQ(receive(watcher), "bfd: session up\r\n");
    EXPECT_EQ(receive(other), "");
    talk(watcher, "terminal no monitor\r");
    vty_monitor_line("bfd", "session down");
    EXPECT_EQ(receive(watcher), "");
}

TEST_F(VtySession, TerminalLengthZeroWritesEverythingWithoutMore)
{
    int fd = connect_client();
    receive(fd);
    talk(fd, std::string("\xff\xfa\x1f\x00\x50\x00\x18\xff\xf0", 9));
    talk(fd, "terminal length 0\r");
    std::string out = talk(fd, "lines sixty\r");
    EXPECT_NE(out.find("line 60\r\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("--More--"), std::string::npos);
    EXPECT_NE(out.find(prompt), std::string::npos);
    EXPECT_NE(talk(fd, "show port-id\r").find("library process"), std::string::npos);
}

TEST_F(VtySession, HistoryKeepsDistinctLinesAndRecallsThem)
{
    int fd = connect_client();
    receive(fd);
    EXPECT_EQ(talk(fd, "\x10"), "");  // Ctrl-P on a fresh session
    talk(fd, "who\r");
    talk(fd, "who\r");
    EXPECT_EQ(talk(fd, "show history\r"), "show history\r\n  who\r\n  show history\r\n" + prompt);
    talk(fd, "\x10\x10");
    EXPECT_STREQ(only_session()->buf, "who");
    talk(fd, "\x1b[B");
    EXPECT_STREQ(only_session()->buf, "show history");
    talk(fd, "\x15");  // Ctrl-U
    EXPECT_EQ(only_session()->length, 0);
    for (int i = 0; i < 25; i++)
        talk(fd, "orva test" + std::to_string(i % 2 + 1) + " \r");
    struct vty* v = only_session();
    int kept = 0;
    for (auto* h : v->hist)
        kept += h != nullptr;
    EXPECT_EQ(kept, VTY_MAXHIST);
}

TEST_F(VtySession, EditingKeysChangeTheLine)
{
    int fd = connect_client();
    receive(fd);
    struct vty* v = only_session();
    talk(fd, "shwo");
    talk(fd, "\x14");  // Ctrl-T at the end swaps the last two
    EXPECT_STREQ(v->buf, "show");
    talk(fd, "\x01x\x05");  // Ctrl-A, insert, Ctrl-E
    EXPECT_STREQ(v->buf, "xshow");
    talk(fd, "\x01\x04");  // Ctrl-D deletes under the cursor
    EXPECT_STREQ(v->buf, "show");
    talk(fd, "\x05 port\x17");  // Ctrl-W deletes the word before the cursor
    EXPECT_STREQ(v->buf, "show ");
    talk(fd, "\x1b[D\x1b[D\x0b");  // two left, Ctrl-K
    EXPECT_STREQ(v->buf, "sho");
    talk(fd, "\x03");  // Ctrl-C stops the line
    EXPECT_EQ(v->length, 0);
}

TEST_F(VtySession, CtrlDOnAnEmptyLineClosesTheSession)
{
    int fd = connect_client();
    receive(fd);
    bool closed = false;
    talk(fd, "\x04", &closed);
    EXPECT_TRUE(closed);
    EXPECT_EQ(only_session(), nullptr);
}

TEST_F(VtySession, IdleSessionsAreClosedAfterTheTimeOut)
{
    int fd = connect_client();
    receive(fd);
    g_now_ms = 599 * 1000;
    pump();
    bool closed = false;
    EXPECT_EQ(receive(fd, &closed), "");
    EXPECT_FALSE(closed);
    g_now_ms = 600 * 1000 + 1;
    pump();
    EXPECT_EQ(receive(fd, &closed), "\r\nVty connection is timed out.\r\n");
    EXPECT_TRUE(closed);
}

TEST_F(VtySession, LoginPromptsAndGivesUpAfterThreeWrongPasswords)
{
    configure_login();
    ASSERT_EQ(vty_password_check(), 1);
    int fd = connect_client();
    EXPECT_EQ(receive(fd), kBanner + "\r\nUser Access Verification\r\n\r\n" + kNegotiation + "Password: ");
    EXPECT_EQ(talk(fd, "wrong\r"), "\r\nPassword: ");
    EXPECT_EQ(talk(fd, "wrong?\r"), "\r\nPassword: ");
    bool closed = false;
    EXPECT_EQ(talk(fd, "wrong\r", &closed), "\r\n% Bad passwords, too many failures!\r\n");
    EXPECT_TRUE(closed);

    int ok = connect_client();
    receive(ok);
    std::string out = talk(ok, "secret1\r");
    EXPECT_EQ(out, "\r\n" + node_name() + "> ");
    EXPECT_EQ(talk(ok, "enable\r"), "enable\r\n" + prompt);
}

TEST_F(VtySession, LoginWithoutAnyPasswordIsRefused)
{
    vty_set_password_check(1);
    int fd = connect_client();
    bool closed = false;
    EXPECT_EQ(receive(fd, &closed), "Vty password is not set.\r\n");
    EXPECT_TRUE(closed);
}

TEST_F(VtySession, EnablePasswordGuardsTheEnableNode)
{
    int admin = connect_client();
    receive(admin);
    talk(admin, "configure terminal\renable password second2\rend\r");
    int fd = connect_client();
    receive(fd);
    talk(fd, "disable\r");
    EXPECT_EQ(talk(fd, "enable\r"), "enable\r\nPassword: ");
    talk(fd, "x\r");
    talk(fd, "y\r");
    EXPECT_EQ(talk(fd, "z\r"), "\r\n% Bad enable passwords, too many failures!\r\n" + node_name() + "> ");
    talk(fd, "enable\r");
    EXPECT_EQ(talk(fd, "second2\r"), "\r\n" + prompt);
}

TEST_F(VtySession, PasswordLinesStayOutOfTheHistory)
{
    int fd = connect_client();
    receive(fd);
    talk(fd, "configure terminal\rpassword topsecret1\ren pass topsecret2\rend\r");
    const std::string shown = talk(fd, "show history\r");
    EXPECT_EQ(shown.find("topsecret"), std::string::npos) << shown;
    EXPECT_NE(shown.find("configure terminal"), std::string::npos) << shown;
}

TEST_F(VtySession, TabCompletesAndQuestionMarkDescribes)
{
    int fd = connect_client();
    receive(fd);
    struct vty* v = only_session();
    EXPECT_EQ(talk(fd, "\t"), "");  // nothing on an empty line
    talk(fd, "con\t");
    EXPECT_STREQ(v->buf, "configure ");
    talk(fd, "\t");
    EXPECT_STREQ(v->buf, "configure terminal ");
    talk(fd, "\rline vty\r");
    ASSERT_EQ(v->node, NODE_VTY);
    std::string out = talk(fd, "exec-timeout ?");
    EXPECT_EQ(out, "exec-timeout \r\n  <0-35791>  Timeout value in minutes\r\n" + node_name() +
                       "(config-line)# exec-timeout ");
    out = talk(fd, "5 ?");
    EXPECT_NE(out.find("  <0-2147483>  Timeout in seconds\r\n  <cr>\r\n"), std::string::npos) << out;
    talk(fd, "\x15");
    out = talk(fd, "zz?");
    EXPECT_NE(out.find("% There is no matched command.\r\n"), std::string::npos) << out;
    talk(fd, "\x15");
    out = talk(fd, "nothing here\r");
    EXPECT_NE(out.find("% Unknown command.\r\n"), std::string::npos);
    out = talk(fd, "exec\r");
    EXPECT_NE(out.find("% Command incomplete.\r\n"), std::string::npos);
}

TEST_F(VtySession, HelpTextIsCutToTheTerminalWidth)
{
    int fd = connect_client();
    receive(fd);
    talk(fd, std::string("\xff\xfa\x1f\x00\x28\x00\x18\xff\xf0", 9));  // 40 columns
    std::string out = talk(fd, "terminal length ?");
    // 40 - 7 - 6 = 27 characters per piece.
    EXPECT_NE(out.find("  <0-512>  Number of lines on screen\r\n           (0 for no pausing)\r\n"), std::string::npos)
        << out;
}

TEST_F(VtySession, RunningConfigOverTheSession)
{
    int fd = connect_client();
    receive(fd);
    talk(fd, "configure terminal\rhostname lab\rservice password-encryption\rpassword secret1\rend\r");
    std::string out = talk(fd, "show running-config\r");
    EXPECT_NE(out.find("\r\nCurrent configuration:\r\n!\r\nhostname lab\r\npassword 8 $"), std::string::npos) << out;
    EXPECT_EQ(out.find("secret1"), std::string::npos);
    EXPECT_NE(out.find("service password-encryption\r\n!\r\nline vty\r\n no login\r\n!\r\nend\r\nlab# "),
              std::string::npos)
        << out;
    // The hidden form given back with "password 8" lets the word in.
    std::string hidden = cli_host()->password_encrypt;
    talk(fd, "configure terminal\rno service password-encryption\rservice password-encryption\rpassword 8 " + hidden +
                 "\rline vty\rlogin\rend\r");
    int user = connect_client();
    receive(user);
    EXPECT_EQ(talk(user, "secret1\r"), "\r\nlab> ");
}

TEST_F(VtySession, SecondConfigurationSessionFindsTheLock)
{
    int a = connect_client();
    int b = connect_client();
    receive(a);
    receive(b);
    talk(a, "configure terminal\r");
    EXPECT_NE(talk(b, "configure terminal\r").find("VTY configuration is locked by other VTY\r\n" + prompt),
              std::string::npos);
    std::string who = talk(b, "who\r");
    EXPECT_EQ(count(who, "*vty["), 1u) << who;
    bool closed = false;
    talk(a, "\x1a");  // Ctrl-Z leaves the configuration node
    EXPECT_EQ(talk(b, "configure terminal\r"), "configure terminal\r\n" + node_name() + "(config)# ");
    talk(b, "exit\rexit\r", &closed);
    EXPECT_TRUE(closed);
}

TEST_F(VtySession, ArbitraryBytesNeverEndTheServer)
{
    uint32_t seed = 12345;
    for (int session = 0; session < 8; session++) {
        int fd = connect_client();
        receive(fd);
        std::string noise;
        for (int i = 0; i < 4000; i++) {
            seed = seed * 1103515245u + 12345u;
            noise.push_back(static_cast<char>(seed >> 16));
        }
        bool closed = false;
        talk(fd, noise, &closed);
        if (!closed) {
            talk(fd, "\x03q\x15\rshow port-id\r", &closed);
            if (!closed) {
                EXPECT_NE(until(fd, "library process").find("library process"), std::string::npos) << session;
            }
        }
        close(fd);
        clients.pop_back();
        pump();
    }
}

TEST_F(VtySession, AnEndlessLineStopsGrowing)
{
    int fd = connect_client();
    receive(fd);
    std::string chunk(16384, 'a');
    for (int i = 0; i < 8; i++)
        talk(fd, chunk);
    struct vty* v = only_session();
    ASSERT_NE(v, nullptr);
    EXPECT_LE(v->max, 65536);
    EXPECT_LT(v->length, v->max);
    talk(fd, "\x15show port-id\r");
    EXPECT_NE(until(fd, "library process").find("library process"), std::string::npos);
}

// A subnegotiation is cut at 1024 bytes however its bytes come: doubled IAC
// bytes (one data byte each) count like any other.
TEST_F(VtySession, ASubnegotiationStopsGrowingAlsoOnDoubledIacs)
{
    int fd = connect_client();
    receive(fd);
    struct vty* v = only_session();
    ASSERT_NE(v, nullptr);
    for (const std::string& unit : {std::string("\xff\xff", 2), std::string("a\xff\xff", 3), std::string("a")}) {
        std::string sb = std::string("\xff\xfa\x18", 3);
        while (sb.size() < 64 * 1024)
            sb += unit;
        talk(fd, sb);
        // Until the server has read all of it.
        for (int i = 0; i < 200 && unread(v->fd) > 0; i++)
            pump();
        EXPECT_EQ(unread(v->fd), 0);
        EXPECT_LE(v->sb_buffer->length, 1024u) << unit.size();
        // The session goes on once the subnegotiation ends.
        std::string out = talk(fd, std::string("\xff\xf0", 2) + "show port-id\r");
        if (out.find("library process") == std::string::npos)
            out += until(fd, "library process");
        EXPECT_NE(out.find("library process"), std::string::npos);
    }
}

// A client that sends but never reads what it is sent is dropped once its
// unread output passes the cap, instead of growing the daemon without end.
TEST_F(VtySession, AClientThatNeverReadsIsDroppedPastTheOutputCap)
{
    int fd = connect_client();
    struct vty* v = only_session();
    ASSERT_NE(v, nullptr);
    // Small socket buffers: the unread output backs up into the session.
    int small = 4096;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    setsockopt(v->fd, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    // Each "?" describes every command of the node: a few kilobytes.
    const std::string burst(256, '?');
    size_t most = 0;
    bool gone = false;
    for (int i = 0; i < 2000 && !gone; i++) {
        if (write(fd, burst.data(), burst.size()) < 0)
            break;
        pump();
        v = only_session();
        gone = v == nullptr;
        if (v)
            most = std::max(most, v->obuf->length);
    }
    EXPECT_TRUE(gone) << "the session still holds " << most << " bytes";
    EXPECT_LE(most, size_t(1024 * 1024));
    // The server still serves others.
    int other = connect_client();
    receive(other);
    EXPECT_NE(talk(other, "show port-id\r").find("library process"), std::string::npos);
}

// When descriptors run out the listener does not stay deaf: it pauses and
// accepts again once descriptors are back.
TEST_F(VtySession, TheListenerAcceptsAgainOnceDescriptorsComeBack)
{
    std::string failure = fd_limit::InChild([&]() -> std::string {
        const int client = socket(AF_INET, SOCK_STREAM, 0);
        std::vector<int> held = fd_limit::Exhaust(fd_limit::OpenNow() + 4);
        if (held.empty())
            return "descriptors not exhausted";
        struct sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        if (connect(client, reinterpret_cast<struct sockaddr*>(&a), sizeof a) != 0)
            return "no connect";
        pump();
        if (only_session())
            return "accepted without descriptors";
        fd_limit::Release(held);
        g_now_ms += OV_ACCEPT_PAUSE_MS;
        pump();
        if (!only_session())
            return "not accepted once descriptors came back";
        return "";
    });
    EXPECT_EQ(failure, "");
}

TEST_F(VtySession, OnlyTheFirstStartOpensTheListeners)
{
    vty_set_channel_listener(channel_listen);
    g_channel_calls = 0;
    int p = free_port();
    EXPECT_EQ(vty_start_listeners(p), 0);
    int first = vty_listener_fd();
    EXPECT_EQ(vty_start_listeners(free_port()), 0);
    EXPECT_EQ(vty_listener_fd(), first);
    EXPECT_EQ(g_channel_calls, 1);
    EXPECT_EQ(g_channel_port, p + 1000);
}

}  // namespace
