/*
 * Fills a three-column set by rows and by single cells, checking that the longest column gives the
 * row count, that unknown columns are refused and that Clear removes the columns.
 */
#include <gtest/gtest.h>

#include "eLearnedInfoColumnSet.h"

TEST(LearnedInfoColumnSet, RowsFollowTheFullestColumn)
{
    const ELearnedInfoColumnDefinition columns[] = {
        {MVValueConstants::kDecimal, 32}, {MVValueConstants::kDecimal, 32}, {MVValueConstants::kHex, 32}};
    ELearnedInfoColumnSet set;
    set.Init(3, 1, 9, columns);
    EXPECT_EQ(set.GetColumnCount(), 3u);
    EXPECT_EQ(set.GetFirst(), 1);
    EXPECT_EQ(set.GetSecond(), 9);
    set.AddRow3(1, 2, 3);
    set.AddRow3(4, 5, 6);
    EXPECT_EQ(set.Add(0, MVValue(7u)), 0);
    // Column 0 holds three values, the others two.
    EXPECT_EQ(set.GetRowCount(), 3u);
    EXPECT_EQ(set.Add(3, MVValue(7u)), -1);
    EXPECT_EQ(set.GetBuilder(1)->GetAddedCount(), 2u);
    set.Clear();
    EXPECT_EQ(set.GetColumnCount(), 0u);
    EXPECT_EQ(set.Add(0, MVValue(1u)), -1);
    set.Init(0, 0, 0, nullptr);
    EXPECT_EQ(set.GetRowCount(), 0u);
}
