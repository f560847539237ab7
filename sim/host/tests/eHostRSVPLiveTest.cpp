// RSVP-TE between two emulated ports, each a host stand-in with the NSM
// stand-in in a namespace of its own, joined by a veth pair: the README's
// walk-through as a new user runs it, and the same with 100 LSPs, a P2MP
// tunnel to two leaves and refresh reduction, the capture of the veth read
// back by tshark (every kind of message sent, every checksum right, the
// fields as the chunks configured them, and the Srefreshes listing the
// MESSAGE_ID of every state sent with one). The script says 77 when it
// cannot run here (not root, no tshark): the test skips, saying why.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>

#include "testsupport/netlab.h"
#include "testsupport/sourceTree.h"

namespace {

constexpr int kCannotRunHere = 77;
constexpr std::chrono::seconds kWalkLimit{200};

struct Walk {
    int status = -1;
    std::string output;
};

Walk RunDemo(const std::string& options)
{
    Walk walk;
    const std::string command = testsupport::SourcePath("scripts/rsvp-te-demo") + " --build " +
                                testsupport::BuildPath("") + " " + options + " 2>&1";
    walk.output = testsupport::Output(command, &walk.status, kWalkLimit);
    return walk;
}

bool Says(const Walk& walk, const std::string& text) { return walk.output.find(text) != std::string::npos; }

// The frames tshark prints ("Frame N: ...") in the walk's section that
// starts with `heading`, up to the next "== " line.
int FramesUnder(const Walk& walk, const std::string& heading)
{
    const std::size_t from = walk.output.find(heading);
    if (from == std::string::npos) return -1;
    const std::size_t to = walk.output.find("\n== ", from);
    const std::string section = walk.output.substr(from, to == std::string::npos ? std::string::npos : to - from);
    int frames = 0;
    for (std::size_t at = section.find("\nFrame "); at != std::string::npos; at = section.find("\nFrame ", at + 1)) {
        ++frames;
    }
    return frames;
}

}  // namespace

TEST(LiveRSVPWalkThrough, TenLspsComeUpAreTornDownAndComeUpAgain)
{
    const std::string missing = testsupport::NetLabUnavailable();
    if (!missing.empty()) GTEST_SKIP() << missing;
    const Walk walk = RunDemo("");
    if (walk.status == kCannotRunHere) GTEST_SKIP() << walk.output;
    EXPECT_EQ(walk.status, 0) << walk.output;
    EXPECT_TRUE(Says(walk, "all 10 LSPs Up after")) << walk.output;
    EXPECT_TRUE(Says(walk, "a PathTear for each of the 10 tunnels")) << walk.output;
    EXPECT_TRUE(Says(walk, "all 10 LSPs Up again after")) << walk.output;
    // Tunnel 1's Path and its Resv, decoded: two frames, not the capture.
    EXPECT_EQ(FramesUnder(walk, "the Path and Resv exchange of tunnel 1"), 2) << walk.output;
    EXPECT_TRUE(Says(walk, "rsvp-te-demo: all steps held")) << walk.output;
}

TEST(LiveRSVPTwoPorts, HundredLspsAndAP2mpTunnelWithRefreshReductionAsTsharkReadsThem)
{
    const std::string missing = testsupport::NetLabUnavailable();
    if (!missing.empty()) GTEST_SKIP() << missing;
    const Walk walk = RunDemo("--lsps 100 --p2mp-leaves 2 --refresh-reduction --check-capture");
    if (walk.status == kCannotRunHere) GTEST_SKIP() << walk.output;
    EXPECT_EQ(walk.status, 0) << walk.output;
    for (const char* held : {"all 100 LSPs Up after", "the P2MP tunnel 1000: a Resv with a label for each of its 2 leaves",
                             "a PathTear for each of the 100 tunnels", "all 100 LSPs Up again after",
                             "every checksum right",
                             "every kind sent: Path (1), Resv (2), PathTear (5), Ack (13), Srefresh (15), Hello (20)",
                             "Paths to 10.70.0.2 from 10.70.0.1, LSP id 1, tunnel ids 1 to 100, refresh 30000 ms",
                             "a sub-LSP Path and Resv for each of 10.70.0.2, 10.70.0.3"}) {
        EXPECT_TRUE(Says(walk, held)) << held << "\n" << walk.output;
    }
    // RFC 2961: the Paths of the enable went to a peer long known capable
    // (section 2), and each side's Srefresh lists every state it sent with
    // a MESSAGE_ID (section 5.1). A's first Paths may go before it takes in
    // B's first Hello, all or some of them; the P2MP sub-LSPs' are then
    // listed only from their next refresh on.
    EXPECT_TRUE(Says(walk, "every Path from 10.70.0.1 since the enable carries a MESSAGE_ID")) << walk.output;
    const std::regex ingressListed(
        "A's Srefresh lists the MESSAGE_ID of each of its 10[012] Path states sent with one \\(of 102\\)");
    EXPECT_TRUE(std::regex_search(walk.output, ingressListed)) << walk.output;
    EXPECT_TRUE(Says(walk, "B's Srefresh lists the MESSAGE_ID of each of its 102 Resv states sent with one (of 102)"))
        << walk.output;
}
