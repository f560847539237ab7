/*
 * Drives the protocol server's handlers for host messages that change kernel network settings or
 * start and stop a packet capture, and checks the files and processes that result. Messages are
 * built by archiving values in order and go straight to the handler of a real port. Most tests
 * point the port at a temporary root with its own proc tree, filled before the handler runs. Two
 * need the superuser and work in a network namespace, one of them on the real /proc. Trace lines
 * reach the fixture through a shared global pointer.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "eArchive.h"
#include "eGlobalMessage.h"
#include "ePort.h"
#include "eProtocolServer.h"
#include "eRefereeSupport.h"
#include "eTrace.h"
#include "hostTraceRecorder.h"
#include "testsupport/netlab.h"
#include "testsupport/temporaryRoot.h"

namespace {

namespace fs = std::filesystem;
using EmProto_eHal::EmProto_EGlobalMessage;

// The fold stores the values from left to right, so the arguments must stand in the order in which
// the handler reads them. Their static types choose the stream operator, which is why callers
// write int32_t{0} or std::string() in full.
template <class... T>
EmProto_EGlobalMessage Message(uint32_t type, const T&... values)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    (ar << ... << values);
    EmProto_EBlob blob;
    ar.GetBlob(blob);
    EmProto_EGlobalMessage message;
    message.Set(type, blob);
    return message;
}

// Returns the first line without its newline. A file that is missing or can't be opened gives an
// empty string and no error, so a comparison with expected text fails plainly.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path);
    std::string text;
    std::getline(in, text);
    return text;
}

using protocolservertest::g_traces;
using protocolservertest::HostTrace;

// Holds one port with its trace output recorded. A test that calls neither UseRoot nor
// MakeProcFiles leaves the port on the machine's own file system, which the namespace test relies
// on.
class NetworkSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The trace callback is a free function, so it finds this fixture's list through a global
        // pointer. The pointer is set before the callback is installed and cleared in TearDown,
        // before the list is destroyed.
        g_traces = &traces;
        EPortCallbacks cb;
        cb.traceText = &HostTrace;
        port.SetCallbackTable(cb);
        port.GetTrace()->SetLevel(kTraceLowDebug, false);
    }
    void TearDown() override
    {
        g_traces = nullptr;
    }
    // The test's port-card root, from here on.
    void UseRoot()
    {
        temporary.emplace(testsupport::TemporaryRoot::kNoFolders);
        root = temporary->Path();
    }
    // The /proc files of the settings, present and empty under the root.
    void MakeProcFiles()
    {
        UseRoot();
        for (const char* dir : {"proc/sys/net/ipv4/neigh/default", "proc/sys/net/ipv6/neigh/default",
                                "proc/sys/net/ipv6/conf/all"}) {
            // The folders come first, because opening an output stream creates a file but not the
            // directories above it.
            fs::create_directories(root / dir);
        }
        for (const char* file : {"ipv4/neigh/default/gc_stale_time", "ipv4/neigh/default/gc_interval",
                                 "ipv6/neigh/default/gc_stale_time", "ipv6/neigh/default/gc_interval",
                                 "ipv4/neigh/default/mcast_solicit", "ipv4/neigh/default/retrans_time_ms",
                                 "ipv6/neigh/default/mcast_solicit", "ipv6/neigh/default/retrans_time_ms",
                                 "ipv6/conf/all/ipv6_ndtos"}) {
            // The word is a marker: a setting that a handler skipped still reads "untouched",
            // which an empty file could not tell apart from an empty write.
            std::ofstream(root / "proc/sys/net" / file) << "untouched";
        }
    }
    std::string Net(const char* file) { return ReadFile(root / "proc/sys/net" / file); }
    bool Traced(const std::string& part)
    {
        for (const std::string& line : traces) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }

    // Members are destroyed in reverse order, so the port goes first and the temporary folder
    // last. The optional stays empty until a test asks for a root.
    std::optional<testsupport::TemporaryRoot> temporary;
    fs::path root;
    std::vector<std::string> traces;
    EPort port;
};

// Walks the refresh, retry and traffic class messages over one set of files. The files aren't
// reset between steps, so later expectations build on what earlier messages wrote.
TEST_F(NetworkSettingsTest, NeighbourSettingsAreWrittenAsTheHostAsked)
{
    MakeProcFiles();
    EProtocolServer& server = port.GetProtocolServer();
    struct Refresh {
        int32_t value;
        const char* stale;
        const char* interval;
    };
    // The interval is a tenth of the value in whole numbers, cut towards zero: 35 gives 3, -15
    // gives -1 and 9 gives 0. A negative value is written like any other.
    for (const Refresh& r : {Refresh{35, "35", "3"}, Refresh{-15, "-15", "-1"}, Refresh{9, "9", "0"}}) {
        EXPECT_TRUE(server.HandleArpRefreshTimerChange(Message(50, r.value)));
        EXPECT_EQ(Net("ipv4/neigh/default/gc_stale_time"), r.stale);
        EXPECT_EQ(Net("ipv6/neigh/default/gc_stale_time"), r.stale);
        EXPECT_EQ(Net("ipv4/neigh/default/gc_interval"), r.interval) << r.value;
        EXPECT_EQ(Net("ipv6/neigh/default/gc_interval"), r.interval);
    }
    EXPECT_TRUE(Traced("in HandleArpRefreshTimerChange -- we got value -15\n"));

    struct Retry {
        int32_t count;
        int32_t interval;
        const char* solicit;
        const char* retrans;
    };
    // A count of 0 and an interval of -1 each mean that the setting is left alone. The first row
    // writes 1000 but no count, and the second writes 3 while the 1000 still read is left over
    // from the first, so the order of the rows matters.
    for (const Retry& r : {Retry{0, 1000, "untouched", "1000"}, Retry{3, -1, "3", "1000"}}) {
        EXPECT_TRUE(server.HandleArpRetryTimerChange(Message(51, r.count, r.interval)));
        EXPECT_EQ(Net("ipv4/neigh/default/mcast_solicit"), r.solicit);
        EXPECT_EQ(Net("ipv6/neigh/default/mcast_solicit"), r.solicit);
        EXPECT_EQ(Net("ipv4/neigh/default/retrans_time_ms"), r.retrans);
        EXPECT_EQ(Net("ipv6/neigh/default/retrans_time_ms"), r.retrans);
    }
    EXPECT_FALSE(server.HandleArpRetryTimerChange(Message(51, int32_t{0}, int32_t{-1}))) << "nothing to write";
    EXPECT_TRUE(Traced("in HandleArpRetryTimerChange -- we got value for retryCount - 3 and retryInterval - -1\n"));

    // The class is written in hexadecimal with a prefix and capital letters: 184 is 11 * 16 + 8,
    // hence 0xB8.
    EXPECT_TRUE(server.HandleIpV6TrafficClassChange(Message(47, int32_t{184})));
    EXPECT_EQ(Net("ipv6/conf/all/ipv6_ndtos"), "0xB8");

    // A file that cannot be opened is traced and skipped.
    fs::remove(root / "proc/sys/net/ipv4/neigh/default/gc_interval");
    // A directory in the file's place makes opening for writing fail even for the superuser, whom
    // plain file permissions would not stop. The other files are still written (70 / 10 = 7) and
    // the answer stays true. The traced path is the one without the temporary root.
    fs::create_directory(root / "proc/sys/net/ipv4/neigh/default/gc_interval");
    EXPECT_TRUE(server.HandleArpRefreshTimerChange(Message(50, int32_t{70})));
    EXPECT_TRUE(Traced("Failed to open the file /proc/sys/net/ipv4/neigh/default/gc_interval"));
    EXPECT_EQ(Net("ipv6/neigh/default/gc_interval"), "7");
}

using LiveNetworkSettings = NetworkSettingsTest;

TEST_F(LiveNetworkSettings, InANamespaceWithoutDefaultTablesNothingIsWritten)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to create a network namespace";
    testsupport::NetLab lab("i18set");
    ASSERT_TRUE(lab.AddNamespace("N")) << "could not create the network namespace";
    const std::string before = ReadFile("/proc/sys/net/ipv4/neigh/default/gc_stale_time");
    // Both start as true, so the false expected below has to come from the handlers and not from a
    // thread that didn't run them.
    bool refresh = true;
    bool retry = true;
    // The real /proc of the namespace: the neighbour defaults exist only in
    // the machine's first namespace, so every file is refused.
    ASSERT_TRUE(testsupport::RunOnThreadIn(lab.Namespace("N"), [&] {
        // A network namespace belongs to a thread, and the kernel shows the /proc/sys/net of the
        // thread that opens it. The handlers therefore have to run on the thread inside the
        // namespace.
        refresh = port.GetProtocolServer().HandleArpRefreshTimerChange(Message(50, int32_t{45}));
        retry = port.GetProtocolServer().HandleArpRetryTimerChange(Message(51, int32_t{3}, int32_t{900}));
    }));
    EXPECT_FALSE(refresh);
    EXPECT_FALSE(retry);
    EXPECT_TRUE(Traced("Failed to open the file /proc/sys/net/ipv4/neigh/default/gc_stale_time"));
    EXPECT_TRUE(Traced("Failed to open the file /proc/sys/net/ipv6/neigh/default/retrans_time_ms"));
    // Read back on the test's own thread, outside the namespace: the machine's setting must be
    // what it was before.
    EXPECT_EQ(ReadFile("/proc/sys/net/ipv4/neigh/default/gc_stale_time"), before);
}

TEST_F(NetworkSettingsTest, CaptureNamesMustBePlain)
{
    MakeProcFiles();
    EProtocolServer& server = port.GetProtocolServer();
    // Each pair is a file name and a tag with one bad half: a path separator, a blank, a shell
    // character, nothing at all, or the parent folder. The good half shows that either one alone
    // is enough for a refusal.
    const char* refused[][2] = {{"../x_ImComm", "t"}, {"a b", "t"}, {"x;rm", "t"}, {"", "t"}, {"..", "t"},
                                {"ok", "t/../x"}, {"ok", "$(id)"}, {"ok", ""}};
    for (const auto& r : refused) {
        EXPECT_FALSE(server.StartPortIMCapture(Message(53, int32_t{1}, std::string(r[0]), std::string(r[1]),
                                                       int32_t{0})))
            << r[0] << " / " << r[1];
    }
    EXPECT_TRUE(EProtocolServer::IsPlainName("t1_ImComm.pcap"));
    // MakeProcFiles creates only the proc tree, so a shared folder here would mean that a refused
    // start had already touched the disk.
    EXPECT_FALSE(fs::exists(root / "shared"));
}

// Looks for a tcpdump process whose command line also holds the marker. Callers pass a file name
// that contains the test's process id, so another capture on the machine doesn't count.
bool TcpdumpRuns(const std::string& marker)
{
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "cmdline", std::ios::binary);
        // The arguments in cmdline are separated by zero bytes. Reading the whole file into a
        // std::string keeps them, so the searches below also reach the later arguments. A process
        // that has ended meanwhile yields an empty text and no match.
        const std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (cmdline.find("tcpdump") != std::string::npos && cmdline.find(marker) != std::string::npos) return true;
    }
    return false;
}

// One connection to the capture's port, carrying `text`.
void Exchange(int listener, const std::string& text)
{
    // One thread can play both ends, because the kernel completes the handshake from the listen
    // queue before accept is called. If the connection fails nothing is accepted, and the client
    // socket is closed all the same.
    const int client = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(6665);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(client, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
        const int server = accept(listener, nullptr, nullptr);
        (void)write(client, text.data(), text.size());
        char buffer[64];
        (void)read(server, buffer, sizeof buffer);
        close(server);
    }
    close(client);
}

TEST_F(LiveNetworkSettings, ACaptureOnLoopbackIsReadBackByTshark)
{
    if (geteuid() != 0) GTEST_SKIP() << "needs root to capture and to create a network namespace";
    if (access(EProtocolServer::GetCaptureProgram().c_str(), X_OK) != 0) {
        GTEST_SKIP() << "no tcpdump (scripts/bootstrap installs it)";
    }
    testsupport::NetLab lab("i18cap");
    ASSERT_TRUE(lab.AddNamespace("N")) << "could not create the network namespace";
    UseRoot();
    fs::create_directories(root / "shared/port");
    // The port's paths are taken under the temporary root, so this link lets those below proc
    // reach the live one.
    fs::create_symlink("/proc", root / "proc");
    const std::string tag = "t" + std::to_string(getpid());
    const std::string file = tag + "_ImComm.pcap";
    const fs::path capture = root / "shared/port" / file;

    bool started = false;
    bool stopped = false;
    // Capture, listener and client share the namespace, since each namespace has a loopback
    // interface of its own. It also keeps the fixed port 6665 from meeting another user of that
    // port on the machine.
    ASSERT_TRUE(testsupport::RunOnThreadIn(lab.Namespace("N"), [&] {
        started = port.GetProtocolServer().StartPortIMCapture(
            Message(53, int32_t{1}, file, tag, int32_t{1}));
        const int listener = socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(6665);
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at);
        listen(listener, 4);
        // tcpdump needs a moment to open the interface: exchange until the
        // capture holds packets (bounded).
        for (int i = 0; i < 200 && (!fs::exists(capture) || fs::file_size(capture) < 200); ++i) {
            // A pcap file starts with a 24-byte header, so the 200 bytes waited for can't be
            // reached without recorded packets. With 200 rounds of 50 ms the pauses add up to 10
            // seconds at most.
            Exchange(listener, "hello capture");
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        close(listener);
        // The leading 0 makes this a stop. It carries the tag of the start and an empty file name,
        // which a start would be refused for.
        stopped = port.GetProtocolServer().StartPortIMCapture(
            Message(53, int32_t{0}, std::string(), tag, int32_t{0}));
    }));
    ASSERT_TRUE(started);
    EXPECT_TRUE(stopped);
    // The process may outlive the stop message for a moment, so it gets up to 100 * 20 ms, about
    // two seconds, before the check.
    for (int i = 0; i < 100 && TcpdumpRuns(file); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_FALSE(TcpdumpRuns(file)) << "the capture was ended";
    ASSERT_TRUE(fs::exists(capture));

    int status = 0;
    const std::string frames =
        Referee::RunCommand("tshark -r " + capture.string() + " -Y 'tcp.port == 6665' -T fields -e frame.number 2>/dev/null | wc -l", status);
    EXPECT_GT(std::stoi(frames), 0);
    const std::string malformed =
        Referee::RunCommand("tshark -r " + capture.string() + " -Y _ws.malformed 2>/dev/null | wc -l", status);
    EXPECT_EQ(std::stoi(malformed), 0);
    // The length filter skips the handshake packets, which carry no data, and head takes the first
    // packet that does. tshark prints the payload as hexadecimal, so "hello" is turned into
    // hexadecimal too before the search.
    const std::string payload = Referee::RunCommand(
        "tshark -r " + capture.string() + " -Y 'tcp.len > 0' -T fields -e tcp.payload 2>/dev/null | head -1", status);
    EXPECT_NE(payload.find(Referee::Hex(reinterpret_cast<const unsigned char*>("hello"), 5)), std::string::npos);
}

}  // namespace
