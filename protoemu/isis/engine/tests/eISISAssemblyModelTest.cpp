// Random additions, removals and replacements of ranked CLVs on one to
// three originators, up to fragment 255: after every change each
// fragment holds its CLVs in rank order within the size limit, every
// handle names its CLV where it now is, and the store and its count
// follow the own fragments.
#include <gtest/gtest.h>

#include "eIsisAssemblyRuns.h"
#include "isisAssemblyTestSupport.h"

using namespace IsisAssemblyTest;

namespace {

// One random run. The small sizes must come with enough changes to reach fragment 255, because the
// test demands that of a maxLspSize below 200; 110 and 150 fall under that rule, 1492 does not.
struct Scenario {
    int maxLspSize;
    unsigned originators;
    unsigned changes;
    uint32_t maxValue;
    unsigned seed;
};

class ISISAssemblyModel : public ::testing::TestWithParam<Scenario> {};

TEST_P(ISISAssemblyModel, RandomChangesKeepEveryInvariant)
{
    const Scenario s = GetParam();
    AssemblyDatabase lab;
    lab.trace.SetLevel(0, true);
    EISISLinkStateDB& db = lab.db;
    db.maxLspSize = s.maxLspSize;
    // A fixed seed makes a failing step number repeatable. Adding, dropping or reordering a draw
    // below changes the rest of the sequence.
    std::mt19937 random(s.seed);
    const uint32_t ranks[] = {2, 10, 12, 13, 14, 19};
    // Each handle in the database, paired with the CLV it has to name. The second pointer is
    // compared only for identity.
    std::vector<std::pair<EIsisClvHandle*, const EISISClvField*>> live;
    unsigned highest = 0;
    for (unsigned step = 0; step < s.changes && !HasFailure(); ++step) {
        // Of the 20 values, 0 to 11 add, 12 to 15 remove and 16 to 19 replace. Additions outnumber
        // removals three to one, so the fragments fill up over the run.
        const unsigned op = random() % 20;
        const EIsisPseudonodeId originator(EIsisRouterId(0x11223344, static_cast<uint16_t>(random() % s.originators)),
                                           0);
        const uint32_t rank = ranks[random() % 6];
        const EISISClvPtr clv = MakeClv(rank, 1 + random() % s.maxValue);
        // With nothing live a step adds whatever was drawn, since the removal branch takes a
        // remainder by live.size().
        if (op < 12 || live.empty()) {
            auto* handle = new EIsisClvHandle;
            if (db.AddClvToLsp(originator, handle, clv, false)) {
                live.emplace_back(handle, clv.Get());
            } else {
                EXPECT_FALSE(handle->IsFilled());
                delete handle;
            }
        } else {
            const size_t at = random() % live.size();
            EIsisClvHandle* handle = live[at].first;
            if (op < 16) {
                db.RemoveClv(handle, false, false);
                delete handle;
                live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
            } else {
                // The replacement keeps the rank but draws a new value, so despite its name it may
                // also be smaller than the old CLV.
                const EISISClvPtr bigger = MakeClv(handle->Clv().GetOrderRank(), 1 + random() % s.maxValue);
                // Three outcomes: replaced, so the handle names the new CLV; refused with the
                // handle still filled, so the old CLV is expected to stay; or refused with the
                // handle emptied, so it leaves the list.
                if (db.ReplaceClv(handle, bigger, false)) {
                    live[at].second = bigger.Get();
                } else if (!handle->IsFilled()) {
                    delete handle;
                    live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
                }
            }
        }
        const std::set<EIsisClvHandle*> placed = CheckOwnFragments(db);
        // Equal counts, together with the lookup of each live handle below, prove that the
        // fragments hold exactly the live handles and no stale one.
        EXPECT_EQ(live.size(), placed.size()) << "step " << step;
        for (const auto& [handle, expected] : live) {
            ASSERT_EQ(1u, placed.count(handle)) << "step " << step;
            EXPECT_EQ(expected, handle->clvPosition->Get());
        }
        for (const EIsisOwnLsp* f : db.ownFragments.ownLsps)
            highest = std::max<unsigned>(highest, f->GetFragmentNumber());
        // What the store holds beyond the own fragments are purges waiting
        // for their removal.
        for (const EIsisLSP& entry : db.lspStore.lspList) {
            EIsisOwnFragments::List::iterator own;
            if (db.FindLspInfo(entry.GetLspId(), own, false)) continue;
            EXPECT_TRUE(entry.GetPdu()->GetClvs().empty());
            EXPECT_EQ(1u, db.lspTimers.lspRemovalQueue.Count(entry.GetLspId()));
        }
    }
    if (s.maxLspSize < 200) {
        EXPECT_EQ(255u, highest);
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ISISAssemblyModel,
                         ::testing::Values(Scenario{110, 1, 3000, 70, 1}, Scenario{150, 3, 5000, 100, 2},
                                           Scenario{1492, 2, 1500, 250, 3}));

}  // namespace
