// The database exchange of a DR Other that is master (3.3.3.3 against
// FRR's 2.2.2.2, both adjacent because FRR is BDR), repeated: FRR drops the
// adjacency and both sides must reach Full again every time. A slave that
// took the master's last Database Description stays in Exchange if the
// master's retransmissions, sequence numbers or More bit go wrong (RFC 2328
// 10.6 and 10.8), so a rare fault shows only over many runs.
//
// The test's point is those retransmissions, and they keep their own
// interval: a Database Description FRR was not yet ready for goes again
// after 5 s, and so does a Link State Request. A newer instance of an LSA
// whose copy is 10 s old or younger is not taken, so FRR's router LSA,
// originated again as its adjacencies come up, is taken from one of FRR's
// retransmissions up to 10 s later. A lab's first Full and each run may
// take that long, whatever the lab's hello and dead intervals, and a lab
// can take over 15 s.
//
// OSPF_EXCHANGE_RUNS sets the number of runs of each test (by default few
// enough to keep the suite's time; 50 for the soak). The runs of the first
// test are shared out among labs of their own, which run side by side.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ospfLiveLab.h"

using namespace ospfengine_test;

namespace {

int Runs(int byDefault)
{
    const char* configured = std::getenv("OSPF_EXCHANGE_RUNS");
    return configured != nullptr && std::atoi(configured) > 0 ? std::atoi(configured) : byDefault;
}

constexpr int kMasterLabs = 5;

// The runs of lab `lab` out of `runs` shared among kMasterLabs labs.
int RunsOfLab(int runs, int lab)
{
    return runs / kMasterLabs + (lab < runs % kMasterLabs ? 1 : 0);
}

}  // namespace

namespace ospfexchange_test {

class LiveOSPFExchangeMaster : public ::testing::TestWithParam<int> {};

TEST_P(LiveOSPFExchangeMaster, DROtherAsMasterReachesFullWithFrrEveryRun)
{
    std::string why;
    if (!Prerequisites(why)) GTEST_SKIP() << why;
    Lab lab;
    ASSERT_TRUE(lab.Build(2)) << "cannot create the network namespaces";
    lab.StartEngine(0, Router("1.1.1.1", "10.90.0.1", 10));
    lab.StartEngine(1, Router("3.3.3.3", "10.90.0.3", 0));
    FrrSettings frr;
    frr.priority = 1;
    ASSERT_TRUE(lab.StartFrr(frr));
    const int runs = RunsOfLab(Runs(10), GetParam());
    std::string neighbors;
    const auto bothFull = [&] {
        neighbors = lab.Vtysh("show ip ospf neighbor json");
        return IsFull(NeighborEntry(neighbors, "3.3.3.3")) &&
               lab.Status(1).find("nbr 2.2.2.2 Full") != std::string::npos;
    };
    ASSERT_TRUE(WaitFor(bothFull, std::chrono::seconds(60))) << neighbors << lab.Status(1);
    int full = 0;
    for (int run = 0; run < runs; ++run) {
        lab.Vtysh("clear ip ospf neighbor 3.3.3.3");
        WaitFor([&] { return !IsFull(NeighborEntry(lab.Vtysh("show ip ospf neighbor json"), "3.3.3.3")); },
                std::chrono::seconds(5));
        if (!WaitFor(bothFull, std::chrono::seconds(40))) {
            ADD_FAILURE() << "run " << run + 1 << ": " << Field(NeighborEntry(neighbors, "3.3.3.3"), "nbrState")
                          << "\n"
                          << neighbors << lab.Status(1);
            break;
        }
        ++full;
    }
    EXPECT_EQ(full, runs);
}

INSTANTIATE_TEST_SUITE_P(Labs, LiveOSPFExchangeMaster, ::testing::Range(0, kMasterLabs));

// The same from a fresh LAN each run: the DR 1.1.1.1, FRR as BDR and
// 3.3.3.3 come up together (FRR first in one of the two orders, each run
// in a lab of its own), and both exchanges of 3.3.3.3 must end Full.
class LiveOSPFExchangeFreshLan : public ::testing::TestWithParam<bool> {};

TEST_P(LiveOSPFExchangeFreshLan, FreshLanWithADROtherReachesFullEveryRun)
{
    std::string why;
    if (!Prerequisites(why)) GTEST_SKIP() << why;
    const bool frrFirst = GetParam();
    const int runs = (Runs(2) + (frrFirst ? 0 : 1)) / 2;
    int full = 0;
    for (int run = 0; run < runs; ++run) {
        Lab lab;
        ASSERT_TRUE(lab.Build(2)) << "cannot create the network namespaces";
        FrrSettings frr;
        frr.priority = 1;
        if (frrFirst) {
            ASSERT_TRUE(lab.StartFrr(frr));
        }
        lab.StartEngine(0, Router("1.1.1.1", "10.90.0.1", 10));
        lab.StartEngine(1, Router("3.3.3.3", "10.90.0.3", 0));
        if (!frrFirst) {
            ASSERT_TRUE(lab.StartFrr(frr));
        }
        std::string neighbors;
        const bool converged = WaitFor(
            [&] {
                neighbors = lab.Vtysh("show ip ospf neighbor json");
                return IsFull(NeighborEntry(neighbors, "1.1.1.1")) && IsFull(NeighborEntry(neighbors, "3.3.3.3")) &&
                       lab.Status(1).find("nbr 2.2.2.2 Full") != std::string::npos;
            },
            std::chrono::seconds(60));
        if (!converged) {
            ADD_FAILURE() << "run " << run + 1 << (frrFirst ? " (FRR first): " : ": ")
                          << Field(NeighborEntry(neighbors, "3.3.3.3"), "nbrState") << "\n"
                          << neighbors << lab.Status(0) << lab.Status(1);
            break;
        }
        ++full;
    }
    EXPECT_EQ(full, runs);
}

INSTANTIATE_TEST_SUITE_P(Orders, LiveOSPFExchangeFreshLan, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& order) {
                             return order.param ? "FrrFirst" : "EnginesFirst";
                         });

}  // namespace ospfexchange_test
