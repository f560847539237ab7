// A second decoder reads the fragments the assembly builds: tshark's isis
// dissector finds every fragment's LSP ID, its checksum good and nothing
// malformed, with and without HMAC-MD5 authentication.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <random>

#include "eIsisAssemblyRuns.h"
#include "isisTestSupport.h"
#include "eRefereeSupport.h"
#include "isisAssemblyTestSupport.h"

using namespace IsisAssemblyTest;

namespace {

class LiveISISAssemblyTshark : public ::testing::TestWithParam<int32_t> {};

TEST_P(LiveISISAssemblyTshark, EveryFragmentDecodesWithAGoodChecksum)
{
    // A machine without tshark skips the test instead of failing it.
    if (access("/usr/bin/tshark", X_OK) != 0) GTEST_SKIP() << "tshark is not installed";
    AssemblyDatabase lab;
    lab.trace.SetLevel(0, true);
    EISISLinkStateDB& db = lab.db;
    // The parameter selects the authentication. It is set before the first addition, so that the
    // whole assembly runs under it.
    db.l2AuthType = GetParam();
    db.l2AuthKey = "secret";
    std::mt19937 random(7);
    const uint32_t ranks[] = {2, 10, 12, 13, 14, 19};
    const EIsisRouterId system(0x11223344, 0x5566);
    std::vector<EIsisClvHandle*> placed;
    for (int i = 0; i < 120; ++i) {
        // The last octet is 0 or 1, so two originators build separate series of fragments.
        const EIsisPseudonodeId originator(system, static_cast<uint8_t>(random() % 2));
        EIsisClvHandle* h = lab.Add(MakeClv(ranks[random() % 6], 1 + random() % 250), originator);
        // An addition that found no place leaves its handle unfilled; only filled handles may be
        // picked for removal below.
        if (h->IsFilled()) placed.push_back(h);
    }
    // Removals leave room and gaps behind.
    for (int i = 0; i < 30; ++i) {
        const size_t at = random() % placed.size();
        db.RemoveClv(placed[at], false, false);
        delete placed[at];
        placed.erase(placed.begin() + static_cast<std::ptrdiff_t>(at));
    }
    // Guards against a run too small to prove anything: at least nine fragments must remain to be
    // decoded.
    ASSERT_GT(db.ownFragments.ownLsps.size(), 8u);

    std::vector<std::vector<unsigned char>> frames;
    std::vector<std::string> ids;
    for (EIsisOwnLsp* fragment : db.ownFragments.ownLsps) {
        EmProto_EBlob image;
        db.RegenerateLsp(*fragment, image, false);
        // The size the fragment keeps count of must match the octets really produced.
        ASSERT_EQ(fragment->GetSize(), image.GetSize());
        // Its first image too goes out with the whole lifetime, not as a purge.
        EXPECT_EQ(1200, image.GetData()[10] << 8 | image.GetData()[11]);
        frames.push_back(IsisTest::LlcFrame(image, system, EISISMessage::AllL2IS()));
        // tshark's form of an LSP ID: 1122.3344.5566.00-00.
        const EIsisLspId& id = fragment->GetLspId();
        char text[32];
        // The upper 32 bits of the system ID give the first two groups and the low 16 bits the
        // third: 0x11223344 and 0x5566 become 1122.3344.5566.
        std::snprintf(text, sizeof text, "%04x.%04x.%04x.%02x-%02x", id.GetSystemId().GetHigh() >> 16,
                      id.GetSystemId().GetHigh() & 0xFFFF, id.GetSystemId().GetLow(), id.GetCircuit(),
                      id.GetFragment());
        ids.push_back(text);
    }
    const std::string path = Referee::TempDir() + "/assembly.pcap";
    ASSERT_TRUE(Referee::WritePcap(path, frames));
    const std::string base = "tshark -r " + path;
    const auto lspIds = Referee::RunLines(base + " -T fields -e isis.lsp.lsp_id");
    const auto checksums = Referee::RunLines(base + " -T fields -e isis.lsp.checksum.status");
    const auto malformed = Referee::RunLines(base + " -Y '_ws.malformed || _ws.expert.severity >= 6291456'");
    // The capture and its directory go before the expectations; the file must go first, as rmdir
    // removes only an empty directory.
    unlink(path.c_str());
    rmdir(path.substr(0, path.rfind('/')).c_str());

    // Compares order as well as content: tshark prints one line per frame, in the order the
    // fragments were written.
    EXPECT_EQ(ids, lspIds);
    EXPECT_EQ(std::vector<std::string>(frames.size(), "1"), checksums);
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(malformed.empty()) << malformed.front();
}

INSTANTIATE_TEST_SUITE_P(Authentication, LiveISISAssemblyTshark, ::testing::Values(0, 2));

}  // namespace
