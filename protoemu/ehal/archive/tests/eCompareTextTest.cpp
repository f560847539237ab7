#include <gtest/gtest.h>

#include "eCompareText.h"

TEST(CompareTextNoCase, LettersMatchWhateverTheirCase)
{
    const struct {
        const char* first;
        const char* second;
        int result;
    } cases[] = {
        {"abc", "ABC", 0},
        {"", "", 0},
        {"PW-1 east", "pw-1 EAST", 0},
        {"abc", "abd", -1},
        {"abd", "abc", 1},
        {"abc", "abcd", -1},   // the second is longer: its 'D' against the first's NUL
        {"abcd", "abc", 1},
        {"a_", "A`", -1},      // '_' and '`' are no letters: compared as they stand
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompareTextNoCase(c.first, c.second), c.result) << c.first << " / " << c.second;
    }
}
