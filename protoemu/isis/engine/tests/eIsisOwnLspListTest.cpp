// The own fragment list: after each edit of a table of edit runs it holds
// the same fragments in the same order as a vector given the same edits,
// by index, by walk, by search and from the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "eIsisOwnLspList.h"

namespace isisownlsplist_test {

// Fragments are compared as addresses only: the list never reads them.
EIsisOwnLsp* Fragment(uintptr_t n) { return reinterpret_cast<EIsisOwnLsp*>(n * 16); }

struct Edit {
    enum Kind { kInsert, kErase, kPushBack, kClear, kResize } kind;
    size_t at;     // the place (insert, erase), the size (resize)
    size_t count;  // erase: how many; insert, push back: the fragment's number
};

struct ListCase {
    const char* name;
    std::vector<Edit> edits;
};

void Apply(const Edit& e, EIsisOwnLspList& list, std::vector<EIsisOwnLsp*>& model)
{
    switch (e.kind) {
    case Edit::kInsert:
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(e.at), Fragment(e.count));
        model.insert(model.begin() + static_cast<std::ptrdiff_t>(e.at), Fragment(e.count));
        return;
    case Edit::kErase:
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(e.at),
                   list.begin() + static_cast<std::ptrdiff_t>(e.at + e.count));
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(e.at),
                    model.begin() + static_cast<std::ptrdiff_t>(e.at + e.count));
        return;
    case Edit::kPushBack:
        list.push_back(Fragment(e.count));
        model.push_back(Fragment(e.count));
        return;
    case Edit::kClear:
        list.clear();
        model.clear();
        return;
    case Edit::kResize:
        list.resize(e.at);
        model.resize(e.at);
        return;
    }
}

class OwnLspList : public testing::TestWithParam<ListCase> {};

TEST_P(OwnLspList, HoldsWhatAVectorHolds)
{
    EIsisOwnLspList list;
    std::vector<EIsisOwnLsp*> model;
    // Ten in order first: 10, 20, ... 100.
    for (uintptr_t n = 1; n <= 10; ++n) {
        list.push_back(Fragment(n * 10));
        model.push_back(Fragment(n * 10));
    }
    size_t step = 0;
    for (const Edit& e : GetParam().edits) {
        Apply(e, list, model);
        ++step;
        ASSERT_EQ(list.size(), model.size()) << step;
        EXPECT_EQ(list.empty(), model.empty()) << step;
        for (size_t i = 0; i < model.size(); ++i) EXPECT_EQ(list[i], model[i]) << step << " at " << i;
        EXPECT_EQ(std::vector<EIsisOwnLsp*>(list.begin(), list.end()), model) << step;
        std::vector<EIsisOwnLsp*> backwards(model.rbegin(), model.rend());
        EXPECT_EQ(std::vector<EIsisOwnLsp*>(std::make_reverse_iterator(list.end()),
                                            std::make_reverse_iterator(list.begin())),
                  backwards)
            << step;
        if (model.empty()) continue;
        EXPECT_EQ(list.front(), model.front()) << step;
        EXPECT_EQ(list.back(), model.back()) << step;
        if (!std::is_sorted(model.begin(), model.end())) continue;
        for (const EIsisOwnLsp* key : model) {
            EXPECT_EQ(std::lower_bound(list.begin(), list.end(), key) - list.begin(),
                      std::lower_bound(model.begin(), model.end(), key) - model.begin())
                << step;
            const auto before = [](const EIsisOwnLsp* f, const EIsisOwnLsp* k) { return f < k; };
            EXPECT_EQ(list.LowerBound(key, before),
                      static_cast<size_t>(std::lower_bound(model.begin(), model.end(), key) - model.begin()))
                << step;
            // Just above each fragment: the place after it.
            const EIsisOwnLsp* above = Fragment(reinterpret_cast<uintptr_t>(key) / 16 + 1);
            EXPECT_EQ(list.LowerBound(above, before),
                      static_cast<size_t>(std::lower_bound(model.begin(), model.end(), above) - model.begin()))
                << step;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OwnLspList,
    testing::Values(
        ListCase{"TakenOutAndPutBackInTheMiddle",
                 {{Edit::kErase, 4, 1}, {Edit::kInsert, 4, 50}, {Edit::kErase, 4, 1}, {Edit::kInsert, 4, 50}}},
        ListCase{"TakenOutAndPutBackFirstAndLast",
                 {{Edit::kErase, 0, 1}, {Edit::kInsert, 0, 10}, {Edit::kErase, 9, 1}, {Edit::kInsert, 9, 100}}},
        ListCase{"RunsTakenOutHereAndThere",
                 {{Edit::kErase, 2, 3}, {Edit::kErase, 0, 2}, {Edit::kInsert, 1, 65}, {Edit::kErase, 3, 2},
                  {Edit::kInsert, 0, 5}, {Edit::kInsert, 4, 95}, {Edit::kErase, 0, 5}}},
        ListCase{"GrownPastItsRoomInTheMiddle",
                 {{Edit::kInsert, 5, 51}, {Edit::kInsert, 6, 52}, {Edit::kInsert, 7, 53}, {Edit::kInsert, 8, 54},
                  {Edit::kInsert, 9, 55}, {Edit::kInsert, 10, 56}, {Edit::kInsert, 0, 1}, {Edit::kPushBack, 0, 200}}},
        ListCase{"EmptiedAndFilledAgain",
                 {{Edit::kErase, 3, 7}, {Edit::kErase, 0, 3}, {Edit::kPushBack, 0, 7}, {Edit::kClear, 0, 0},
                  {Edit::kPushBack, 0, 3}, {Edit::kInsert, 0, 1}, {Edit::kInsert, 1, 2}}},
        ListCase{"ResizedDownAndUp", {{Edit::kErase, 2, 1}, {Edit::kResize, 5, 0}, {Edit::kResize, 7, 0}}},
        ListCase{"NothingTakenOut", {{Edit::kErase, 3, 0}, {Edit::kErase, 10, 0}}}),
    [](const testing::TestParamInfo<ListCase>& each) { return std::string(each.param.name); });

}  // namespace isisownlsplist_test
