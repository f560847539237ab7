// Every test runs with a memory context on the main thread, as the
// daemon's threads do.
#include <gtest/gtest.h>

#include "pal_memory.h"

namespace {

class MemoryContextEnvironment : public ::testing::Environment {
public:
    void SetUp() override { pal_mem_start(); }
    void TearDown() override { pal_mem_stop(); }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new MemoryContextEnvironment);

}  // namespace
