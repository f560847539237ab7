#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "pal_memory.h"
#include "pal_port.h"

namespace {

int failures_left = 0;
void* FailingMalloc(size_t size)
{
    if (failures_left > 0) {
        --failures_left;
        return nullptr;
    }
    return std::malloc(size);
}
void* FailingRealloc(void* block, size_t size)
{
    if (failures_left > 0) {
        --failures_left;
        return nullptr;
    }
    return std::realloc(block, size);
}

int handler_answer = 0;
int handler_calls = 0;
int OomHandler(int slot, int reason, void*, int type, void*, size_t size, size_t again)
{
    // The expected slot is the one the handler is installed under below; both size arguments must
    // agree.
    EXPECT_EQ(slot, 3);
    EXPECT_EQ(reason, 5);
    EXPECT_EQ(type, MTYPE_TMP);
    EXPECT_EQ(size, again);
    ++handler_calls;
    return handler_answer;
}

}  // namespace

// A named namespace: gtest derives each test from the fixture.
namespace pal_memory_test {

class PalMemory : public ::testing::Test {
protected:
    void SetUp() override { ctx = pal_mem_start(); ASSERT_NE(ctx, nullptr); }
    void TearDown() override
    {
        // The replacement allocator is reset before the stop, and for tests that never set one
        // too, so no failure setting reaches the next test.
        pal_mem_set_system_allocator(nullptr, nullptr);
        EXPECT_EQ(pal_mem_stop(), 0);
    }
    pal_mem_ctx* ctx = nullptr;
};

TEST_F(PalMemory, ContextCountsItselfAndFillsRows)
{
    // Straight after the start the count is already 1, because the context's own block is booked
    // in its own table.
    EXPECT_EQ(pal_mem_count(ctx, MTYPE_MEM_CONTEXT), 1u);
    ASSERT_NE(ctx->types[MTYPE_THREAD_MASTER].row, nullptr);
    EXPECT_STREQ(ctx->types[MTYPE_THREAD_MASTER].row->desc, "Thread master");
    EXPECT_STREQ(ctx->types[MTYPE_OV].row->desc, "Orva Extension");
    EXPECT_STREQ(ctx->types[MTYPE_MAX].row->desc, "Invalid type");
    // lspoamd's records are rows of the table too.
    ASSERT_NE(ctx->types[MTYPE_OV_BFD_IFACE].row, nullptr);
    EXPECT_STREQ(ctx->types[MTYPE_OV_BFD_IFACE].row->desc, "LSPOAM Interface");
    EXPECT_STREQ(ctx->types[MTYPE_OV_BFD_SESSION].row->name, "MTYPE_OV_BFD_SESSION");
    EXPECT_STREQ(ctx->types[MTYPE_OV_BFD_SESSION].row->desc, "LSPOAM BFD Session");
    // Pins the number itself: an enumerator inserted earlier would shift it and fail here.
    EXPECT_EQ(MTYPE_BFD_MPLS_FWD_TABLE_DATA, 764);
    ASSERT_NE(ctx->types[764].row, nullptr);
    EXPECT_EQ(ctx->types[764].row->module, uint32_t(MTYPE_MODULE_LSPOAM));
    // Numbers without a type have a null row, so a reader must check the row before using it.
    EXPECT_EQ(ctx->types[3].row, nullptr);
    EXPECT_EQ(pal_mem_ctx_get(), ctx);
}

TEST_F(PalMemory, AllocationsAreCountedPerType)
{
    void* a = pal_mem_alloc(MTYPE_THREAD, 16);
    void* b = pal_mem_zalloc(MTYPE_THREAD, 16);
    char* s = pal_mem_strdup(MTYPE_TMP, "abc");
    auto* c = static_cast<unsigned char*>(pal_mem_calloc(MTYPE_VECTOR, 4, 8));
    EXPECT_EQ(pal_mem_count(ctx, MTYPE_THREAD), 2u);
    EXPECT_STREQ(s, "abc");
    for (int i = 0; i < 32; ++i) EXPECT_EQ(c[i], 0);
    pal_mem_free(MTYPE_THREAD, a);
    pal_mem_free(MTYPE_THREAD, b);
    pal_mem_free(MTYPE_TMP, s);
    pal_mem_free(MTYPE_VECTOR, c);
    EXPECT_EQ(pal_mem_count(ctx, MTYPE_THREAD), 0u);
    EXPECT_EQ(pal_mem_count(ctx, MTYPE_VECTOR), 0u);
    // The product of count and size does not fit size_t; the call must refuse it.
    EXPECT_EQ(pal_mem_calloc(MTYPE_TMP, SIZE_MAX / 2, 4), nullptr);
}

TEST_F(PalMemory, TypesBeyondTheTableCountAsUnknown)
{
    // 5000 is booked under the unknown type, and the free must pass the same number to lower that
    // count again.
    void* p = pal_mem_alloc(5000, 8);
    EXPECT_EQ(pal_mem_count(ctx, MTYPE_UNKNOWN), 1u);
    pal_mem_free(5000, p);
    EXPECT_EQ(pal_mem_count(ctx, MTYPE_UNKNOWN), 0u);
}

TEST_F(PalMemory, ReallocEdges)
{
    // A null block makes realloc an allocation, a resize leaves the count at 1, and size 0 frees
    // the block and returns null.
    void* p = pal_mem_realloc(MTYPE_TMP, nullptr, 10);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(pal_mem_count(ctx, MTYPE_TMP), 1u);
    p = pal_mem_realloc(MTYPE_TMP, p, 100);
    EXPECT_EQ(pal_mem_count(ctx, MTYPE_TMP), 1u);
    EXPECT_EQ(pal_mem_realloc(MTYPE_TMP, p, 0), nullptr);
    EXPECT_EQ(pal_mem_count(ctx, MTYPE_TMP), 0u);
}

TEST_F(PalMemory, OutOfMemoryHandlerDecides)
{
    ASSERT_EQ(pal_mem_handler_set(3, OomHandler), 0);
    EXPECT_EQ(pal_mem_handler_get(3), OomHandler);
    EXPECT_EQ(pal_mem_handler_set(8, OomHandler), 22);
    EXPECT_EQ(pal_mem_handler_get(0), nullptr);
    pal_mem_set_system_allocator(FailingMalloc, FailingRealloc);

    handler_answer = 1;
    handler_calls = 0;
    failures_left = 1;
    EXPECT_EQ(pal_mem_alloc(MTYPE_TMP, 8), nullptr);
    EXPECT_EQ(handler_calls, 1);
    EXPECT_EQ(pal_mem_count(ctx, MTYPE_TMP), 0u);

    // Answer 2 asks for another try: two failures call the handler twice, then the third attempt
    // succeeds.
    handler_answer = 2;
    handler_calls = 0;
    failures_left = 2;
    void* p = pal_mem_alloc(MTYPE_TMP, 8);
    EXPECT_NE(p, nullptr);
    EXPECT_EQ(handler_calls, 2);

    handler_answer = 0;
    failures_left = 1;
    EXPECT_EQ(pal_mem_realloc(MTYPE_TMP, p, 64), nullptr);
    // A failed realloc leaves the old block valid and counted, so it still has to be freed.
    EXPECT_EQ(pal_mem_count(ctx, MTYPE_TMP), 1u);
    pal_mem_free(MTYPE_TMP, p);

    pal_mem_handler_set(3, nullptr);
    failures_left = 1;
    EXPECT_EQ(pal_mem_alloc(MTYPE_TMP, 8), nullptr);
}

TEST(PalMemoryNoContext, AllocationFailsAndStopReports)
{
    // A fresh thread has no context, whatever the main thread did before.
    std::thread t([] {
        EXPECT_EQ(pal_mem_alloc(MTYPE_TMP, 8), nullptr);
        EXPECT_EQ(pal_mem_stop(), 9);
        EXPECT_EQ(pal_mem_handler_get(3), nullptr);
    });
    t.join();
}

TEST(PalPort, PathTakesTheRootAndRefusesOverlongResults)
{
    setenv("PROTOEMU_ROOT", "/tmp/root", 1);
    char out[64];
    EXPECT_STREQ(pal_path(out, sizeof out, "/proc/orva/port_count"), "/tmp/root/proc/orva/port_count");
    char tiny[8];
    EXPECT_EQ(pal_path(tiny, sizeof tiny, "/proc/orva/port_count"), nullptr);
    // A refused path also leaves the buffer as an empty string.
    EXPECT_STREQ(tiny, "");
    unsetenv("PROTOEMU_ROOT");
    EXPECT_STREQ(pal_path(out, sizeof out, "/dev/x"), "/dev/x");
}

TEST(PalPort, OverrideForcesTheKernelAnswer)
{
    pal_port_kernel_set_override(1);
    EXPECT_EQ(pal_port_kernel_detected(), 1);
    pal_port_kernel_set_override(0);
    EXPECT_EQ(pal_port_kernel_detected(), 0);
    // A negative value returns to probing the kernel; otherwise later tests would keep the forced
    // 0.
    pal_port_kernel_set_override(-1);
}

}  // namespace pal_memory_test
