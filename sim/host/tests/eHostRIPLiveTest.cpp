// The host stand-in as a user runs it against FRR: a RIP chunk it wrote
// itself, served in the emulated router's namespace of the shared lab, FRR's
// ripd in the peer's. FRR must hold the chunk's range, lose it when the
// host's event-service request withdraws it all, and get it back when
// another asks for it again; each request is answered.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "testsupport/eventually.h"
#include "testsupport/netlab.h"
#include "testsupport/sourceTree.h"

namespace {

constexpr auto kFrrWait = std::chrono::seconds(45);
constexpr std::chrono::milliseconds kFrrStep{250};

std::string HostOutput(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// FRR's RIP routes in zebra under 46.0/16, as "prefix metric via".
std::set<std::string> FrrHolds(testsupport::PeerLab& lab)
{
    std::set<std::string> out;
    const std::string text = lab.Vtysh("show ip route rip");
    static const std::regex route("(46\\.0\\.[0-9]+\\.0/24) \\[120/([0-9]+)\\] via ([0-9.]+)");
    for (std::sregex_iterator it(text.begin(), text.end(), route), end; it != end; ++it) {
        out.insert((*it)[1].str() + " " + (*it)[2].str() + " " + (*it)[3].str());
    }
    return out;
}

}  // namespace

TEST(LiveHostRIP, AnEventServiceRequestWithdrawsTheChunksRangeFromFrr)
{
    std::string missing = testsupport::NetLabUnavailable();
    if (missing.empty()) missing = testsupport::FrrMissing({"zebra", "ripd"});
    if (!missing.empty()) GTEST_SKIP() << missing;
    testsupport::PeerLab lab("riphost", "10.75.0");
    ASSERT_TRUE(lab.Build()) << "cannot create the network namespaces";
    ASSERT_TRUE(lab.Net().StartFrr("F", "zebra", "hostname frr\n"));
    ASSERT_TRUE(lab.Net().StartFrr("F", "ripd",
                                   "hostname frr\nrouter rip\n version 2\n network vF\n timers basic 5 15 10\n"))
        << "FRR did not start";

    const std::string host = testsupport::BuildPath(PROTOEMU_HOST_BINARY);
    const std::string chunk = lab.Net().Dir() + "/rip.chunk";
    ASSERT_EQ(testsupport::Shell(host + " --make-chunk RIP on " + chunk + " --router " + lab.EmulatedAddress() +
                                 "/24 --interval 2 --jitter 1 --range 46.0.0.0/24 --count 4 --metric 2"),
              0);
    const std::string fifo = lab.Net().Dir() + "/host.in";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Read and write: the open does not wait for the reader, and the host
    // sees its input end only once the test closes it.
    const int commands = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(commands, 0);
    const std::string output = lab.Net().Dir() + "/host.out";
    const pid_t served = lab.Net().Spawn("E", {"sh", "-c", "exec " + host + " --serve " + chunk + " < " + fifo}, output);
    ASSERT_GT(served, 0);
    auto send = [&](const std::string& line) {
        const std::string text = line + "\n";
        return ::write(commands, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    };
    auto replied = [&](const std::string& reply) {
        return testsupport::Eventually([&] { return HostOutput(output).find(reply) != std::string::npos; }, kFrrWait,
                                       kFrrStep);
    };

    const std::string via = lab.EmulatedAddress();
    const std::set<std::string> all = {"46.0.0.0/24 3 " + via, "46.0.1.0/24 3 " + via, "46.0.2.0/24 3 " + via,
                                       "46.0.3.0/24 3 " + via};
    EXPECT_TRUE(testsupport::Eventually([&] { return FrrHolds(lab) == all; }, kFrrWait, kFrrStep))
        << lab.Vtysh("show ip rip") << HostOutput(output);

    ASSERT_TRUE(send("es 9 0.1.1.1.1 1001 100"));
    EXPECT_TRUE(replied("event-service reply: instance 1, result 0")) << HostOutput(output);
    EXPECT_TRUE(testsupport::Eventually([&] { return FrrHolds(lab).empty(); }, kFrrWait, kFrrStep))
        << lab.Vtysh("show ip rip");

    ASSERT_TRUE(send("es 10 0.1.1.1.1"));
    EXPECT_TRUE(replied("event-service reply: instance 2, result 0")) << HostOutput(output);
    EXPECT_TRUE(testsupport::Eventually([&] { return FrrHolds(lab) == all; }, kFrrWait, kFrrStep))
        << lab.Vtysh("show ip rip");

    ASSERT_TRUE(send("quit"));
    ::close(commands);
    EXPECT_EQ(lab.Net().Wait(served, std::chrono::seconds(30)), 0) << HostOutput(output);
}

// The configuration commands of a running RIP port: disabling the router
// withdraws its routes from FRR at once (each sent with metric 16),
// enabling it advertises them again; the learned command shows what the
// router counted, RIP keeping no learned routes.
TEST(LiveHostRIP, DisableAndEnableTheRouterAndShowWhatItCounted)
{
    std::string missing = testsupport::NetLabUnavailable();
    if (missing.empty()) missing = testsupport::FrrMissing({"zebra", "ripd"});
    if (!missing.empty()) GTEST_SKIP() << missing;
    testsupport::PeerLab lab("riphost2", "10.77.0");
    ASSERT_TRUE(lab.Build()) << "cannot create the network namespaces";
    ASSERT_TRUE(lab.Net().StartFrr("F", "zebra", "hostname frr\n"));
    ASSERT_TRUE(lab.Net().StartFrr("F", "ripd",
                                   "hostname frr\nrouter rip\n version 2\n network vF\n timers basic 5 15 10\n"))
        << "FRR did not start";

    const std::string host = testsupport::BuildPath(PROTOEMU_HOST_BINARY);
    const std::string chunk = lab.Net().Dir() + "/rip.chunk";
    ASSERT_EQ(testsupport::Shell(host + " --make-chunk RIP on " + chunk + " --router " + lab.EmulatedAddress() +
                                 "/24 --interval 2 --jitter 1 --range 46.0.0.0/24 --count 4 --metric 2"),
              0);
    const std::string fifo = lab.Net().Dir() + "/host.in";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int commands = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(commands, 0);
    const std::string output = lab.Net().Dir() + "/host.out";
    const pid_t served = lab.Net().Spawn("E", {"sh", "-c", "exec " + host + " --serve " + chunk + " < " + fifo}, output);
    ASSERT_GT(served, 0);
    auto send = [&](const std::string& line) {
        const std::string text = line + "\n";
        return ::write(commands, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    };
    auto said = [&](const std::string& text) {
        return testsupport::Eventually([&] { return HostOutput(output).find(text) != std::string::npos; }, kFrrWait,
                                       kFrrStep);
    };
    const std::string via = lab.EmulatedAddress();
    const std::set<std::string> all = {"46.0.0.0/24 3 " + via, "46.0.1.0/24 3 " + via, "46.0.2.0/24 3 " + via,
                                       "46.0.3.0/24 3 " + via};
    ASSERT_TRUE(testsupport::Eventually([&] { return FrrHolds(lab) == all; }, kFrrWait, kFrrStep))
        << lab.Vtysh("show ip rip") << HostOutput(output);

    ASSERT_TRUE(send("disable RIP 0.1.1"));
    EXPECT_TRUE(said("-> disable 0.1.1: 0\n  -> port CPU: configuration: RIP\n")) << HostOutput(output);
    // Well inside FRR's time-out of 15 s: the withdrawal, not the time-out.
    EXPECT_TRUE(testsupport::Eventually([&] { return FrrHolds(lab).empty(); }, std::chrono::seconds(5), kFrrStep))
        << lab.Vtysh("show ip rip");

    ASSERT_TRUE(send("enable RIP 0.1.1"));
    EXPECT_TRUE(testsupport::Eventually([&] { return FrrHolds(lab) == all; }, kFrrWait, kFrrStep))
        << lab.Vtysh("show ip rip");

    ASSERT_TRUE(send("learned RIP 0.1.1"));
    ASSERT_TRUE(said("-> done: learned RIP 0.1.1")) << HostOutput(output);
    const std::string text = HostOutput(output);
    EXPECT_NE(text.find("  <- RIP keeps no learned routes: what the device under test sent is counted."),
              std::string::npos)
        << text;
    std::smatch advertised;
    ASSERT_TRUE(std::regex_search(text, advertised, std::regex("\n +RIP (Aggregated )?Routes Advertised Tx +([0-9]+)\n")))
        << text;
    EXPECT_GE(std::stoi(advertised[2].str()), 8) << "4 routes, sent before and after the disable";
    EXPECT_TRUE(std::regex_search(text, std::regex("\n +RIP (Aggregated )?Routes Withdraws Tx +[1-9][0-9]*\n"))) << text;

    ASSERT_TRUE(send("quit"));
    ::close(commands);
    EXPECT_EQ(lab.Net().Wait(served, std::chrono::seconds(30)), 0) << HostOutput(output);
}
