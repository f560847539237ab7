/*
 * Runs each change on a plain vector and on the list, then compares the two element by element, so
 * the vector's behaviour defines the expected result.
 */
#include <gtest/gtest.h>

#include <vector>

#include "eIsisClvHandle.h"

namespace {

std::vector<int*> Contents(const EIsisRefList<int*>& list) { return std::vector<int*>(list.begin(), list.end()); }

}  // namespace

// The handle's record lists answer as the vectors they replace, through
// growth, inserts, erases, copies and moves.
TEST(ISISRefList, AnswersAsAVectorOfTheSameChanges)
{
    // Only the addresses of these ints are used as elements; their values are never set or read.
    int items[40];
    EIsisRefList<int*> list;
    std::vector<int*> model;
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.begin(), list.end());
    for (int i = 0; i < 40; ++i) {
        // Front, middle and back in turn.
        const size_t at = i % 3 == 0 ? 0 : i % 3 == 1 ? model.size() / 2 : model.size();
        // With i = 4 the model holds four pointers, so the new one goes in at index 2.
        model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), &items[i]);
        EXPECT_EQ(&items[i], *list.insert(list.begin() + at, &items[i]));
    }
    EXPECT_EQ(model, Contents(list));
    // The half-open range drops seven of the 40 entries and the front erase one more, leaving 32.
    model.erase(model.begin() + 5, model.begin() + 12);
    list.erase(list.begin() + 5, list.begin() + 12);
    model.erase(model.begin());
    EXPECT_EQ(list.begin(), list.erase(list.begin()));
    EXPECT_EQ(model, Contents(list));
    EXPECT_EQ(model.front(), list.front());
    EXPECT_EQ(model.back(), list.back());
    EXPECT_EQ(model[7], list[7]);

    EIsisRefList<int*> copy(list);
    // Clearing the source shows that the copy holds its own elements.
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(model, Contents(copy));
    EIsisRefList<int*> moved(std::move(copy));
    EXPECT_EQ(model, Contents(moved));
    list = moved;
    EXPECT_EQ(model, Contents(list));
    // Overwriting the assigned list must leave moved intact, which the last check confirms.
    list.assign(1, &items[0]);
    EXPECT_EQ(std::vector<int*>{&items[0]}, Contents(list));
    EXPECT_EQ(model, Contents(moved));
}
