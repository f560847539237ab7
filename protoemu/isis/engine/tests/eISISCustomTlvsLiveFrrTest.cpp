// A router whose hellos and own LSP carry a custom TLV keeps its adjacency
// with FRR's isisd, and FRR's database holds that LSP with our length and
// checksum.
#include <gtest/gtest.h>

#include <regex>

#include "eISISCustomTLVs.h"
#include "isisLiveFrrLab.h"

namespace isiscustomtlvslive_test {

using namespace isislivefrr_test;

// Length and checksum of our zeroth LSP: ours from our status, FRR's from
// its `show isis database`.
bool OurZeroth(const std::string& status, std::string& length, std::string& checksum)
{
    std::smatch m;
    const std::regex line("lsp L1 19 21 68 00 95 01 00 00 seq [0-9]+ len ([0-9]+) cks ([0-9]+)");
    if (!std::regex_search(status, m, line)) return false;
    length = m[1];
    checksum = m[2];
    return true;
}

bool FrrZeroth(const std::string& text, std::string& length, std::string& checksum)
{
    std::smatch m;
    const std::regex line(std::string(kOurSystem) + "\\.00-00[ *]+([0-9]+) +0x[0-9a-f]{8} +0x([0-9a-f]{4})");
    if (!std::regex_search(text, m, line)) return false;
    length = m[1];
    checksum = std::to_string(std::stoul(m[2], nullptr, 16));
    return true;
}

TEST(LiveISISCustomTlvsFrr, AdjacencyAndOurLspWithTheCustomTlvHold)
{
    if (const std::string why = Prerequisites(); !why.empty()) GTEST_SKIP() << why;
    Lab lab;
    ASSERT_TRUE(lab.Build()) << "cannot create the network namespaces";
    FrrSettings frr;
    frr.isType = "level-1";
    frr.pointToPoint = true;
    ASSERT_TRUE(lab.StartFrr(frr));
    OurSettings ours;
    ours.pointToPoint = true;
    ours.threeWay = true;
    ours.configure = [](EISISRouter& router) {
        router.AddCustomTlvs(isisengine_test::CustomTlv250(true, true, false));
    };
    ours.report = [](EISISLinkStateDB& db, EISISStateMachine&) {
        int copies = 0;
        for (const EIsisOwnLsp* f : db.ownFragments.ownLsps) {
            for (const EISISClvPtr& clv : f->GetPdu()->GetClvs()) {
                if (const auto* custom = dynamic_cast<const EISISClvCustom*>(clv.Get())) {
                    copies += custom->typeByte == 250 && custom->value.GetSize() == 3 ? 1 : 0;
                }
            }
        }
        return DescribeLsps(db) + "custom copies " + std::to_string(copies) + "\n";
    };
    lab.StartOurs(ours);
    const Seen up = WaitForUp(lab, 1, std::chrono::seconds(40), {});
    EXPECT_TRUE(up.frrUp) << Describe(up);
    std::string database, status, ourLength, ourChecksum, frrLength, frrChecksum;
    const bool held = WaitFor(
        [&] {
            database = lab.Vtysh("show isis database");
            status = lab.Status();
            return OurZeroth(status, ourLength, ourChecksum) && FrrZeroth(database, frrLength, frrChecksum) &&
                   ourLength == frrLength && ourChecksum == frrChecksum;
        },
        std::chrono::seconds(40));
    EXPECT_TRUE(held) << "FRR: " << database << "\nours: " << status;
    EXPECT_NE(std::string::npos, status.find("custom copies 1\n")) << status;
    // The adjacency stays up over further hellos that carry the TLV.
    ASSERT_TRUE(WaitForMoreHellos(lab, 3));
    EXPECT_TRUE(FrrSeesUsUp(lab.Vtysh("show isis neighbor detail json"), 1));
    EXPECT_EQ(0, lab.StopOurs());
}

}  // namespace isiscustomtlvslive_test
