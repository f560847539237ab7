#include <gtest/gtest.h>

#include <memory>

#include "eEventDataMessageId.h"

TEST(RSVPEventDataMessageId, WordsAreKeptAndCopied)
{
    EEventDataMessageId empty;
    EXPECT_EQ(empty.GetFirstWord(), 0u);
    EXPECT_EQ(empty.GetMessageId(), 0u);
    EEventDataMessageId id(0x01000007, 42);
    std::unique_ptr<EEventData> copy(id.Clone());
    auto* same = dynamic_cast<EEventDataMessageId*>(copy.get());
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->GetFirstWord(), 0x01000007u);
    EXPECT_EQ(same->GetMessageId(), 42u);
    same->SetFirstWord(5);
    same->SetMessageId(6);
    EXPECT_EQ(id.GetMessageId(), 42u);
    EXPECT_EQ(same->ToString(), "");
}
