// The host stand-in as a user runs it against FRR's isisd: an IS-IS chunk it
// wrote itself (an emulated router with a simulated chain of two SR nodes
// behind it), served in the emulated router's namespace of the shared lab
// with the NSM stand-in, FRR in the peer's. The learned command shows the
// LSP FRR originates, its route and FRR as a neighbour Up; disabling the
// second node while the port runs takes its route out of FRR's SPF at once
// (its LSP purged), enabling it brings the route back.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>

#include "eHostServed.h"
#include "testsupport/eventually.h"
#include "testsupport/netlab.h"
#include "testsupport/sourceTree.h"
#include "testsupport/temporaryRoot.h"

namespace {

constexpr auto kFrrWait = std::chrono::seconds(60);
constexpr std::chrono::milliseconds kFrrStep{250};
// The node's LSP outlives a purge that never came by far: it lives 60 s.
constexpr auto kPurgeWait = std::chrono::seconds(30);

// The line of FRR's database of the LSP `id` at level 1 ("" when none).
std::string FrrLsp(testsupport::PeerLab& lab, const std::string& id)
{
    const std::string text = lab.Vtysh("show isis database");
    const size_t level2 = text.find("Level-2");
    const std::string level1 = text.substr(0, level2);
    const size_t at = level1.find(id);
    return at == std::string::npos ? "" : level1.substr(at, level1.find('\n', at) - at);
}

}  // namespace

TEST(LiveHostISIS, LearnedShowsFrrAndADisabledNodeLeavesFrrsRoutesWhileThePortRuns)
{
    std::string missing = testsupport::NetLabUnavailable();
    if (missing.empty()) missing = testsupport::FrrMissing({"zebra", "isisd"});
    if (!missing.empty()) GTEST_SKIP() << missing;
    testsupport::TemporaryRoot root;
    testsupport::PeerLab lab("isishost", "10.76.0");
    ASSERT_TRUE(lab.Build()) << "cannot create the network namespaces";
    ASSERT_TRUE(lab.Net().StartFrr("F", "zebra", "hostname frr\n"));
    ASSERT_TRUE(lab.Net().StartFrr("F", "isisd",
                                   "hostname frr\ninterface vF\n ip router isis T\n isis hello-interval 1\n"
                                   " isis network point-to-point\nrouter isis T\n lsp-gen-interval 1\n net 49.0001.1921.6800.0009.00\n"
                                   " is-type level-1-2\n no hostname dynamic\n"))
        << "FRR did not start";

    const std::string chunk = lab.Net().Dir() + "/isis.chunk";
    ASSERT_EQ(testsupport::Shell(testsupport::BuildPath(PROTOEMU_HOST_BINARY) + " --make-chunk ISIS on " + chunk +
                                 " --router 1921.6800.0001 --area 49.0001 --lsp-lifetime 60 --lsp-refresh 20"
                                 " --topology 2 --interface " + lab.EmulatedAddress() +
                                 "/24 --level 1-2 --network point-to-point --hello 1 --hold 10 --system-interface vE"),
              0);
    hosttest::KeptInput nsmIn(lab.Net().Dir(), "nsm.in");
    ASSERT_TRUE(nsmIn.IsOpen());
    const std::string nsmOut = lab.Net().Dir() + "/nsm.out";
    ASSERT_GT(lab.Net().Spawn(
                  "E", {"sh", "-c", "exec " + testsupport::BuildPath(NSM_BINARY) + " --bind vE < " + nsmIn.Path()},
                  nsmOut),
              0);
    ASSERT_TRUE(testsupport::Eventually(
        [&] { return hosttest::FileText(nsmOut).find("listening on") != std::string::npos; },
        std::chrono::seconds(10)))
        << hosttest::FileText(nsmOut);
    hosttest::ServedHost served(lab.Net(), "E", chunk);
    ASSERT_TRUE(served.Started());
    auto routed = [&](const std::string& prefix) {
        return lab.Vtysh("show isis route").find(" " + prefix + " ") != std::string::npos;
    };

    ASSERT_TRUE(testsupport::Eventually([&] { return routed("100.64.2.0/24"); }, kFrrWait, kFrrStep))
        << lab.Vtysh("show isis neighbor") << lab.Vtysh("show isis route") << served.Output();

    // FRR's own LSP and its link's prefix, its route and FRR Up at both
    // levels, once the router holds FRR's LSP.
    std::string learned;
    ASSERT_TRUE(testsupport::Eventually(
        [&] {
            learned = served.Answer("learned ISIS 0.1.1");
            return learned.find("1921.6800.0009.00-00") != std::string::npos;
        },
        std::chrono::seconds(20), std::chrono::seconds(1)))
        << learned;
    const std::string link = lab.PeerAddress().substr(0, lab.PeerAddress().rfind('.')) + ".0/24";
    // The hostname cell is FRR's dynamic hostname once its LSP carries one.
    EXPECT_TRUE(std::regex_search(learned, std::regex("the LSPs' IPv4 prefixes: [0-9]+ rows\n.*\n +1921\\.6800\\.0009\\.00-00 +1 "
                                                      "+0x[0-9A-F]{8} +[0-9]+ +(?:[A-Za-z0-9_.-]+ +)?" +
                                                      std::regex_replace(link, std::regex("\\."), "\\.") + " +10 +-")))
        << learned;
    EXPECT_TRUE(std::regex_search(learned, std::regex("IPv4 routes: [0-9]+\n.*\n +1921\\.6800\\.0009\\.00-00 +[12] ")))
        << learned;
    EXPECT_TRUE(std::regex_search(learned, std::regex("ISIS neighbours of 1921\\.6800\\.0001 \\(its statistics\\): 2 "
                                                      "neighbours\n.*\n +1921\\.6800\\.0009 +1 +Full +[0-9]+ +[0-9]+\n"
                                                      " +1921\\.6800\\.0009 +2 +Full ")))
        << learned;

    // The second node of the topology, 0.1.1.44.1.1.2: its LSP is purged.
    const std::string disabled = served.Answer("disable ISIS 0.1.1.44.1.1.2");
    EXPECT_NE(disabled.find("-> disable 0.1.1.44.1.1.2: 0\n  -> port CPU: configuration: ISIS\n"), std::string::npos)
        << disabled;
    EXPECT_TRUE(testsupport::Eventually([&] { return !routed("100.64.2.0/24"); }, kPurgeWait, kFrrStep))
        << lab.Vtysh("show isis route") << lab.Vtysh("show isis database");
    const std::string purged = FrrLsp(lab, "1921.6801.0002.00-00");
    EXPECT_TRUE(purged.empty() || purged.find('(') != std::string::npos) << purged;
    EXPECT_TRUE(routed("100.64.1.0/24")) << lab.Vtysh("show isis route");

    served.Answer("enable ISIS 0.1.1.44.1.1.2");
    EXPECT_TRUE(testsupport::Eventually([&] { return routed("100.64.2.0/24"); }, kFrrWait, kFrrStep))
        << lab.Vtysh("show isis route") << lab.Vtysh("show isis database");

    EXPECT_EQ(served.Quit(), 0) << served.Output();
}
