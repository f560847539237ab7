// A second decoder reads an SPBM grid's node LSPs: tshark's isis dissector
// finds each node's SPB link metric in its adjacencies, its SPSourceID,
// base VID and ECT algorithm in the SPB instance and its I-SID in the
// service identifier (RFC 6329 13), nothing malformed.
#include <gtest/gtest.h>

#include <unistd.h>

#include "isisTestSupport.h"
#include "eArchive.h"
#include "eClock.h"
#include "eISISSPBMNetworkRange.h"
#include "eRefereeSupport.h"
#include "isisEngineTestSupport.h"
#include "isisLayer2GridTestSupport.h"

namespace isislayer2tshark_test {

using namespace isisengine_test;

// tshark's values of one line (hex or decimal, split at its separators).
std::vector<unsigned long> Numbers(const std::string& line)
{
    std::vector<unsigned long> out;
    size_t at = 0;
    while (at < line.size()) {
        const size_t end = line.find_first_of(",/", at);
        out.push_back(std::stoul(line.substr(at, end - at), nullptr, 0));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return out;
}

TEST(LiveISISLayer2GridTshark, SpbmSubTlvsOfEveryNodeDecode)
{
    if (access("/usr/bin/tshark", X_OK) != 0) GTEST_SKIP() << "tshark is not installed";
    EmProto_Clock::ScopedManualClock clock{300000};
    EngineLab lab;
    EISISRouter& router = lab.port.AddRouter({0x10, 0, 0, 0, 0, 1}, "10.0.0.1");
    Harness db(lab.handler, lab.port, &lab.trace, 1, 2, &lab.protocolStats);
    db.emulationMode = 2;
    db.spbEctAlgorithms[1] = 0x0080C202;
    EISISSPBMNetworkRange* added = &isislayer2grid_test::AddSpbmRange(router, 1, 2, 1, 1);
    for (uint32_t c = 0; c < 2; ++c) {
        const EIsisRouterId node = added->GetNodeSystemId(1, c + 1);
        db.AddSpbmGridNodeAdjacencies(*added, db.ownSystemId, 0, c);
        db.AddSpbmGridNodeCapabilities(*added, EIsisLspId(node, 0, 0), 0, c);
    }
    std::vector<std::vector<unsigned char>> frames;
    for (EIsisOwnLsp* fragment : db.ownFragments.ownLsps) {
        if (fragment->GetLspId().GetSystemId() == db.ownSystemId) continue;
        EmProto_EBlob image;
        db.RegenerateLsp(*fragment, image, false);
        frames.push_back(IsisTest::LlcFrame(image, fragment->GetLspId().GetSystemId(), EISISMessage::AllL2IS()));
    }
    ASSERT_EQ(2u, frames.size());
    const std::string path = Referee::TempDir() + "/spbm.pcap";
    ASSERT_TRUE(Referee::WritePcap(path, frames));
    const std::string base_ = "tshark -r " + path + " -T fields -E separator=/ ";
    const auto metrics = Referee::RunLines(base_ + "-e isis.lsp.spb.link_metric");
    const auto sources = Referee::RunLines(base_ + "-e isis.lsp.mt_cap.spsourceid");
    const auto vids = Referee::RunLines(base_ + "-e isis.lsp.mt_cap_spb_instance.vlanid_tuple.basevid");
    const auto ects = Referee::RunLines("tshark -r " + path + " -V | grep -c 'ECT-ALGORITHM: 8438274'");
    const auto isids = Referee::RunLines(base_ + "-e isis.lsp.mt_cap_spbm_service_identifier.i_sid");
    const auto malformed = Referee::RunLines("tshark -r " + path + " -Y '_ws.malformed || _ws.expert.severity >= 6291456'");
    unlink(path.c_str());
    rmdir(path.substr(0, path.rfind('/')).c_str());
    // Node 1 (the entry node): its right neighbour and the router, at its
    // own position's metric; node 2: its left neighbour.
    ASSERT_EQ(2u, metrics.size());
    EXPECT_EQ((std::vector<unsigned long>{100, 100}), Numbers(metrics[0]));
    EXPECT_EQ((std::vector<unsigned long>{105}), Numbers(metrics[1]));
    ASSERT_EQ(2u, sources.size());
    EXPECT_EQ((std::vector<unsigned long>{0x100}), Numbers(sources[0]));
    EXPECT_EQ((std::vector<unsigned long>{0x102}), Numbers(sources[1]));
    ASSERT_EQ(2u, vids.size());
    EXPECT_EQ((std::vector<unsigned long>{10}), Numbers(vids[1]));
    EXPECT_EQ((std::vector<std::string>{"2"}), ects) << "ECT algorithm 00-80-C2-02 in both tuples";
    ASSERT_EQ(2u, isids.size());
    EXPECT_EQ((std::vector<unsigned long>{5000}), Numbers(isids[0]));
    EXPECT_EQ((std::vector<unsigned long>{6000}), Numbers(isids[1]));
    EXPECT_TRUE(malformed.empty()) << malformed.front();
}

}  // namespace isislayer2tshark_test
