#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "eISISClvIsReach.h"
#include "eISISSubClvList.h"

namespace {

using List = EISISSubClvList<ESubClvExISReachability>;

std::vector<const ESubClvExISReachability*> Contents(const List& list)
{
    std::vector<const ESubClvExISReachability*> out;
    for (const auto& sub : list) out.push_back(sub.get());
    return out;
}

}  // namespace

// An entry's sub-CLV list answers as the vector of shared pointers it
// replaces, through growth, inserts, erases, copies and moves, and holds
// each sub-CLV exactly as long as some list shares it.
TEST(ISISSubClvList, AnswersAsAVectorOfSharedPointersOfTheSameChanges)
{
    std::vector<EISISIsReachSubClvPtr> keep;
    for (uint32_t i = 0; i < 24; ++i) {
        auto* sub = new ESubClvTEDefaultMetric;
        sub->metric = i;
        keep.emplace_back(sub);
    }
    List list;
    std::vector<const ESubClvExISReachability*> model;
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.begin(), list.end());
    for (size_t i = 0; i < keep.size(); ++i) {
        // Front, middle and back in turn.
        const size_t at = i % 3 == 0 ? 0 : i % 3 == 1 ? model.size() / 2 : model.size();
        model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), keep[i].get());
        EXPECT_EQ(keep[i].get(), list.insert(list.begin() + at, keep[i])->get());
    }
    EXPECT_EQ(model, Contents(list));
    for (const auto& sub : keep) EXPECT_EQ(2, sub.GetCount());

    model.erase(model.begin() + 3, model.begin() + 9);
    list.erase(list.begin() + 3, list.begin() + 9);
    model.erase(model.begin());
    EXPECT_EQ(list.begin(), list.erase(list.begin()));
    EXPECT_EQ(model, Contents(list));
    EXPECT_EQ(model.front(), list.front().get());
    EXPECT_EQ(model.back(), list.back().get());
    EXPECT_EQ(model[5], list[5].get());
    size_t held = 0;
    for (const auto& sub : keep) held += sub.GetCount() == 2 ? 1 : 0;
    EXPECT_EQ(model.size(), held);

    // A copy shares the sub-CLVs; clearing one list leaves the other whole.
    List copy(list);
    EXPECT_EQ(3, list[0].GetCount());
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(model, Contents(copy));
    List moved(std::move(copy));
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(model, Contents(moved));
    list = moved;
    EXPECT_EQ(model, Contents(list));
    list.clear();
    moved.clear();
    for (const auto& sub : keep) EXPECT_EQ(1, sub.GetCount());

    // A sub-CLV only a list holds goes with the list's last copy.
    auto* last = new ESubClvTEDefaultMetric;
    EISISIsReachSubClvPtr watch(last);
    {
        List only;
        only.reserve(4);
        only.emplace_back(last);
        only.push_back(keep[0]);
        const List shared(only);
        EXPECT_EQ(3, watch.GetCount());
    }
    EXPECT_EQ(1, watch.GetCount());
}
