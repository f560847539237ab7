/*
 * Checks ConfigASSegment through its archive text and its direct calls. The archive test compares
 * literal token strings in both directions, so a change of item order or version shows up at once;
 * the other two tests fill a segment and look at its size limit and its answers to indexes past
 * the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eBGPConfigASSegment.h"
#include "testArchiveUtil.h"

using namespace EBGP;

namespace {

// Numbers(3, 1) gives "3 1 2 3 ": the count first, then consecutive values, with a closing space
// so the next token can follow directly.
std::string Numbers(unsigned n, uint32_t first)
{
    std::string text = std::to_string(n) + " ";
    for (unsigned i = 0; i < n; ++i) text += std::to_string(first + i) + " ";
    return text;
}

}  // namespace

TEST(BGPConfigASSegment, ArchiveVersions)
{
    ConfigASSegment s;
    s.SetSegmentType(2);
    s.SetSegmentEnabled(true);
    s.AppendAS(4200000000u);
    s.PrependAS(65000);
    // The tokens are version 2, type 2, count 2, the numbers with the prepended 65000 first, then
    // the enabled flag.
    EXPECT_EQ(ArchiveText(s), "2 2 2 65000 4200000000 1 ");
    EXPECT_EQ(FromArchiveText<ConfigASSegment>("2 2 2 65000 4200000000 1 "), s);
    // The first form's two-byte numbers.
    const ConfigASSegment old = FromArchiveText<ConfigASSegment>("1 3 2 65000 70000 0 ");
    EXPECT_EQ(old.GetSegmentType(), 3);
    // 70000 is 0x11170, so its low 16 bits leave 4464.
    EXPECT_EQ(old.GetASNumbers(), (std::vector<uint32_t>{65000, 70000 & 0xFFFF}));
    EXPECT_FALSE(old.GetSegmentEnabled());
    // Only the first 255 numbers survive either form.
    for (const char* version : {"1 ", "2 "}) {
        const std::string text = std::string(version) + "2 " + Numbers(300, 1) + "1 ";
        const ConfigASSegment many = FromArchiveText<ConfigASSegment>(text);
        ASSERT_EQ(many.GetASCount(), 255u) << version;
        EXPECT_EQ(many.GetAS(254), 255u);
    }
    for (const char* bad : {"0 ", "3 "}) {
        EXPECT_EQ(SerializeErrorOf([&] { FromArchiveText<ConfigASSegment>(bad); }),
                  "EBGP::ConfigASSegment::SerializeIn");
    }
}

TEST(BGPConfigASSegment, AtMost255Numbers)
{
    ConfigASSegment s;
    for (uint32_t i = 0; i < 254; ++i) s.AppendAS(i);
    s.AppendAS(1000);
    EXPECT_EQ(s.GetASCount(), 255u);
    EXPECT_EQ(s.GetAS(254), 1000u);
    // At 255 numbers both calls change nothing: the ends stay 0 and 1000.
    s.AppendAS(1001);
    s.PrependAS(1002);
    EXPECT_EQ(s.GetASCount(), 255u);
    EXPECT_EQ(s.GetAS(0), 0u);
    EXPECT_EQ(s.GetAS(254), 1000u);
}

TEST(BGPConfigASSegment, IndexOperations)
{
    ConfigASSegment s;
    s.SetASNumbers({1, 2, 3});
    EXPECT_EQ(s.GetAS(3), 0u);
    EXPECT_FALSE(s.SetAS(3, 9));
    EXPECT_FALSE(s.RemoveAS(3));
    EXPECT_TRUE(s.SetAS(0, 9));
    EXPECT_TRUE(s.RemoveAS(1));
    EXPECT_EQ(s.GetASNumbers(), (std::vector<uint32_t>{9, 3}));
    s.ClearAS();
    EXPECT_EQ(s.GetASCount(), 0u);
}
