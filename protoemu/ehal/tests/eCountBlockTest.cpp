#include <gtest/gtest.h>

#include "eCountBlock.h"

namespace {

TEST(CountBlock, StartsAtOneWithoutAnObject)
{
    ECountedPtr::CountBlock* block = ECountedPtr::NewCountBlock();
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(1, block->count);
    EXPECT_EQ(nullptr, block->object);
    int object = 0;
    block->object = &object;
    ECountedPtr::FreeCountBlock(block);
    ECountedPtr::FreeCountBlock(nullptr);
    EXPECT_EQ(0, object);
}

}  // namespace
