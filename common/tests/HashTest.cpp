#include "eHash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

void* W(uintptr_t v) { return reinterpret_cast<void*>(v); }
uintptr_t V(void* p) { return reinterpret_cast<uintptr_t>(p); }

int CompareWords(void* a, void* b) { return V(a) == V(b) ? 0 : 1; }

std::vector<uintptr_t> freedKeys;
std::vector<uintptr_t> freedData;
void FreeKey(void* k) { freedKeys.push_back(V(k)); }
void FreeData(void* d) { freedData.push_back(V(d)); }

struct HashFixture : ::testing::Test {
    HashTable* table = nullptr;
    void SetUp() override
    {
        freedKeys.clear();
        freedData.clear();
        table = HashInit(16, nullptr, CompareWords, FreeKey, FreeData);
        ASSERT_NE(table, nullptr);
    }
    void TearDown() override
    {
        HashDestroy(table);
        free(table);
    }
    std::vector<uintptr_t> WalkKeys()
    {
        std::vector<uintptr_t> keys;
        for (HashElement* e = HashWalk(table, nullptr); e != nullptr; e = HashWalk(table, e)) {
            keys.push_back(V(e->key));
        }
        return keys;
    }
};

TEST_F(HashFixture, KeysOfOneBucketShadowNewestFirst)
{
    EXPECT_EQ(HashInsert(table, W(3), W(300)), 1);
    EXPECT_EQ(HashInsert(table, W(19), W(1900)), 1);
    EXPECT_EQ(HashHash(table, W(3)), HashHash(table, W(19)));
    EXPECT_EQ(table->usedBuckets, 1u);
    EXPECT_EQ(table->buckets[3]->key, W(19));
    EXPECT_EQ(V(HashFind(table, W(3))), 300u);
    EXPECT_EQ(V(HashFind(table, W(19))), 1900u);
    EXPECT_EQ(V(HashFind(table, W(35))), 0u);

    // A duplicate key shadows the older one until it is deleted.
    EXPECT_EQ(HashInsert(table, W(3), W(301)), 1);
    EXPECT_EQ(V(HashFind(table, W(3))), 301u);
    EXPECT_EQ(HashDelete(table, W(3)), 1);
    EXPECT_EQ(V(HashFind(table, W(3))), 300u);
    EXPECT_EQ(HashDelete(table, W(99)), -2);
}

TEST_F(HashFixture, DeletingUpdatesUsedBucketsAndRunsFreeFunctions)
{
    HashInsert(table, W(3), W(300));
    HashInsert(table, W(19), W(1900));  // head of bucket 3, 3 follows it
    HashInsert(table, W(5), W(500));
    EXPECT_EQ(table->usedBuckets, 2u);

    EXPECT_EQ(HashDelete(table, W(19)), 1);  // a head with a successor
    EXPECT_EQ(table->usedBuckets, 2u);
    EXPECT_EQ(HashDelete(table, W(3)), 1);  // the chain's last element
    EXPECT_EQ(table->usedBuckets, 1u);
    EXPECT_EQ(table->count, 1u);
    EXPECT_EQ(freedKeys, (std::vector<uintptr_t>{19, 3}));
    EXPECT_EQ(freedData, (std::vector<uintptr_t>{1900, 300}));
}

TEST_F(HashFixture, DeleteElementUnlinksBeforeFreeing)
{
    HashInsert(table, W(3), W(300));
    HashInsert(table, W(19), W(1900));
    HashInsert(table, W(35), W(3500));
    HashElement* middle = HashInternalFind(table, W(19), nullptr);
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(HashDeleteElement(table, middle), 1);
    EXPECT_EQ(table->count, 2u);
    EXPECT_EQ(WalkKeys(), (std::vector<uintptr_t>{35, 3}));
    EXPECT_EQ(V(HashFind(table, W(3))), 300u);
    EXPECT_EQ(HashDeleteElement(table, nullptr), -2);
}

TEST_F(HashFixture, WalkRunsBucketsInOrderAndChainsHeadFirst)
{
    EXPECT_EQ(HashWalk(table, nullptr), nullptr);
    for (uintptr_t k : {7, 2, 18, 15}) {
        HashInsert(table, W(k), W(k * 10));
    }
    // Bucket 0 is empty; bucket 2 holds 18 then 2.
    EXPECT_EQ(WalkKeys(), (std::vector<uintptr_t>{18, 2, 7, 15}));

    HashElement* previous = nullptr;
    HashElement* found = HashInternalFind(table, W(2), &previous);
    ASSERT_NE(found, nullptr);
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(previous->key, W(18));
    EXPECT_EQ(HashInternalHash(table, found), 2u);
    EXPECT_EQ(HashInternalHash(table, nullptr), ~0u);
}

TEST_F(HashFixture, EmptyClearsEverything)
{
    for (uintptr_t k = 0; k < 40; ++k) {
        HashInsert(table, W(k), W(k));
    }
    EXPECT_EQ(HashEmpty(table), 1);
    EXPECT_EQ(table->count, 0u);
    EXPECT_EQ(table->usedBuckets, 0u);
    EXPECT_EQ(HashWalk(table, nullptr), nullptr);
    EXPECT_EQ(freedKeys.size(), 40u);
    EXPECT_EQ(HashEmpty(nullptr), 1);
    EXPECT_EQ(HashDestroy(nullptr), 1);
    EXPECT_EQ(HashInsert(nullptr, W(1), W(1)), -3);
    EXPECT_EQ(HashWalk(nullptr, nullptr), nullptr);
}

unsigned HashByTens(void* key) { return static_cast<unsigned>(V(key) / 10); }

TEST(Hash, HashFunctionPicksTheBucket)
{
    HashTable* t = HashInit(4, HashByTens, CompareWords, nullptr, nullptr);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(HashHash(t, W(57)), 1u);  // 5 % 4
    HashInsert(t, W(57), W(1));
    EXPECT_EQ(t->buckets[1]->key, W(57));
    HashDestroy(t);
    free(t);
}

TEST(Hash, DebugPrintDumpsChainsAndLeavesTracingOn)
{
    HashTable* t = HashInit(16, nullptr, CompareWords, nullptr, nullptr);
    HashInsert(t, W(3), W(0));
    HashInsert(t, W(19), W(0));
    HashInsert(t, W(5), W(0));
    HashEnableDebug(0);
    testing::internal::CaptureStdout();
    HashDebugPrint(t);
    HashFind(t, W(5));
    const std::string out = testing::internal::GetCapturedStdout();
    HashEnableDebug(0);
    EXPECT_NE(out.find("Dumping HashTable...\ntotal Elements: 3 slots used: 2\nhash function: "),
              std::string::npos)
        << out;
    // 19 and 3 share bucket 3; 5 starts a new line.
    EXPECT_NE(out.find("\n[0x13] data -> [0x3] data\n[0x5] data\n"), std::string::npos) << out;
    EXPECT_NE(out.find("EHash: Entering HashFind\n"), std::string::npos) << out;
    HashDestroy(t);
    free(t);
}

}  // namespace
