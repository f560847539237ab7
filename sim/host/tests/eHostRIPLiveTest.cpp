// The host stand-in as a user runs it against FRR: a RIP chunk it wrote
// itself, served in the emulated router's namespace of the shared lab, FRR's
// ripd in the peer's. FRR must hold the chunk's range, lose it when the
// host's event-service request withdraws it all, and get it back when
// another asks for it again; each request is answered. The configuration
// commands of the running port switch the router off and on, and the
// learned command shows what it counted.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <set>
#include <string>

#include "eHostServed.h"
#include "testsupport/eventually.h"
#include "testsupport/netlab.h"
#include "testsupport/sourceTree.h"

namespace {

constexpr auto kRipFrrWait = std::chrono::seconds(45);
constexpr std::chrono::milliseconds kRipFrrStep{250};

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

// FRR's ripd in the peer's namespace and the RIP chunk of one router with a
// range of 4 routes from 46.0.0.0/24, written by the program itself.
struct RipLab {
    testsupport::PeerLab lab;
    std::string chunk = lab.Net().Dir() + "/rip.chunk";
    std::set<std::string> all;  // the range as FRR holds it

    RipLab(const std::string& tag, const std::string& subnet) : lab(tag, subnet)
    {
        const std::string via = lab.EmulatedAddress();
        for (int i = 0; i < 4; ++i) all.insert("46.0." + std::to_string(i) + ".0/24 3 " + via);
    }
    // "" or what did not start.
    std::string Start()
    {
        if (!lab.Build()) return "cannot create the network namespaces";
        if (!lab.Net().StartFrr("F", "zebra", "hostname frr\n") ||
            !lab.Net().StartFrr("F", "ripd",
                                "hostname frr\nrouter rip\n version 2\n network vF\n timers basic 5 15 10\n")) {
            return "FRR did not start";
        }
        const int made = testsupport::Shell(testsupport::BuildPath(PROTOEMU_HOST_BINARY) + " --make-chunk RIP on " +
                                            chunk + " --router " + lab.EmulatedAddress() +
                                            "/24 --interval 2 --jitter 1 --range 46.0.0.0/24 --count 4 --metric 2");
        return made == 0 ? "" : "the chunk was not written";
    }
    bool FrrHoldsAll() { return testsupport::Eventually([&] { return FrrHolds(lab) == all; }, kRipFrrWait, kRipFrrStep); }
};

std::string Missing()
{
    const std::string missing = testsupport::NetLabUnavailable();
    return missing.empty() ? testsupport::FrrMissing({"zebra", "ripd"}) : missing;
}

}  // namespace

TEST(LiveHostRIP, AnEventServiceRequestWithdrawsTheChunksRangeFromFrr)
{
    const std::string missing = Missing();
    if (!missing.empty()) GTEST_SKIP() << missing;
    RipLab rip("riphost", "10.75.0");
    ASSERT_EQ(rip.Start(), "");
    hosttest::ServedHost host(rip.lab.Net(), "E", rip.chunk);
    ASSERT_TRUE(host.Started());
    auto replied = [&](const std::string& reply) { return host.Says(reply, kRipFrrWait, kRipFrrStep); };

    EXPECT_TRUE(rip.FrrHoldsAll()) << rip.lab.Vtysh("show ip rip") << host.Output();

    ASSERT_TRUE(host.Send("es 9 0.1.1.1.1 1001 100"));
    EXPECT_TRUE(replied("event-service reply: instance 1, result 0")) << host.Output();
    EXPECT_TRUE(testsupport::Eventually([&] { return FrrHolds(rip.lab).empty(); }, kRipFrrWait, kRipFrrStep))
        << rip.lab.Vtysh("show ip rip");

    ASSERT_TRUE(host.Send("es 10 0.1.1.1.1"));
    EXPECT_TRUE(replied("event-service reply: instance 2, result 0")) << host.Output();
    EXPECT_TRUE(rip.FrrHoldsAll()) << rip.lab.Vtysh("show ip rip");

    EXPECT_EQ(host.Quit(), 0) << host.Output();
}

// The configuration commands of a running RIP port: disabling the router
// withdraws its routes from FRR at once (each sent with metric 16),
// enabling it advertises them again; the learned command shows what the
// router counted, RIP keeping no learned routes.
TEST(LiveHostRIP, DisableAndEnableTheRouterAndShowWhatItCounted)
{
    const std::string missing = Missing();
    if (!missing.empty()) GTEST_SKIP() << missing;
    RipLab rip("riphost2", "10.77.0");
    ASSERT_EQ(rip.Start(), "");
    hosttest::ServedHost host(rip.lab.Net(), "E", rip.chunk);
    ASSERT_TRUE(host.Started());
    ASSERT_TRUE(rip.FrrHoldsAll()) << rip.lab.Vtysh("show ip rip") << host.Output();

    const std::string disabled = host.Answer("disable RIP 0.1.1");
    EXPECT_NE(disabled.find("-> disable 0.1.1: 0\n  -> port CPU: configuration: RIP\n"), std::string::npos) << disabled;
    // Well inside FRR's time-out of 15 s: the withdrawal, not the time-out.
    EXPECT_TRUE(testsupport::Eventually([&] { return FrrHolds(rip.lab).empty(); }, std::chrono::seconds(5), kRipFrrStep))
        << rip.lab.Vtysh("show ip rip");

    host.Answer("enable RIP 0.1.1");
    EXPECT_TRUE(rip.FrrHoldsAll()) << rip.lab.Vtysh("show ip rip");

    const std::string learned = host.Answer("learned RIP 0.1.1");
    EXPECT_NE(learned.find("  <- RIP keeps no learned routes: what the device under test sent is counted."),
              std::string::npos)
        << learned;
    std::smatch advertised;
    ASSERT_TRUE(
        std::regex_search(learned, advertised, std::regex("\n +RIP (Aggregated )?Routes Advertised Tx +([0-9]+)\n")))
        << learned;
    EXPECT_GE(std::stoi(advertised[2].str()), 8) << "4 routes, sent before and after the disable";
    EXPECT_TRUE(std::regex_search(learned, std::regex("\n +RIP (Aggregated )?Routes Withdraws Tx +[1-9][0-9]*\n")))
        << learned;

    EXPECT_EQ(host.Quit(), 0) << host.Output();
}
