// locsepd's EID database: inserting /24 EID prefixes one mapping at a time
// (spaced apart, so that no two join into one run) and longest-match
// lookups of host addresses inside them, each beside a std::map keyed by
// (prefix length, address) holding the same prefixes and their locators,
// looked up length by length. Sizes are swept: a store that walks its runs
// per operation shows there.
#include <map>
#include <utility>
#include <vector>

#include "benchRatio.h"
#include "ov_lisp_db.h"
#include "pal_memory.h"

namespace {

struct DbBenchMemory {
    DbBenchMemory()
    {
        if (!pal_mem_ctx_get())
            pal_mem_start();
    }
} g_dbBenchMemory;

prefix V4(uint32_t host_order, uint8_t len)
{
    prefix p{};
    p.family = AF_INET;
    p.prefixlen = len;
    p.u.prefix4.s_addr = host_order;
    return p;
}

// The i-th prefix: every other /24 from 10.0.0.0.
uint32_t Nth(uint32_t i) { return 0x0a000000u + (i * 2u << 8); }

struct OneLocator {
    OneLocator()
    {
        locator.addr = V4(0xc6336401, 32);
        locator.flags = OV_LISP_LOCATOR_F_REACHABLE;
        list = list_create();
        listnode_append(list, &locator);
    }
    ~OneLocator() { list_free(list); }
    ov_lisp_locator locator{};
    struct list* list;
};

void Fill(ov_lisp_db* db, uint32_t n, struct list* locators)
{
    const prefix source = V4(0xc0000209, 32);
    for (uint32_t i = 0; i < n; i++) {
        const prefix start = V4(Nth(i), 24);
        ov_lisp_db_insert(db, ov_lisp_db_range_new(&start, 1, &source), locators, nullptr);
    }
}

using PrefixMap = std::map<std::pair<uint8_t, uint32_t>, std::vector<uint32_t>>;

void FillMap(PrefixMap& m, uint32_t n)
{
    for (uint32_t i = 0; i < n; i++)
        m[{24, Nth(i)}] = {0xc6336401};
}

void BM_DbInsert(benchmark::State& state)
{
    const auto n = static_cast<uint32_t>(state.range(0));
    OneLocator loc;
    for (auto _ : state) {
        ov_lisp_db* db = ov_lisp_db_create();
        Fill(db, n, loc.list);
        benchmark::DoNotOptimize(db);
        ov_lisp_db_destroy(db);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_MapInsert(benchmark::State& state)
{
    const auto n = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        PrefixMap m;
        FillMap(m, n);
        benchmark::DoNotOptimize(m);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_DbLookup(benchmark::State& state)
{
    const auto n = static_cast<uint32_t>(state.range(0));
    OneLocator loc;
    ov_lisp_db* db = ov_lisp_db_create();
    Fill(db, n, loc.list);
    for (auto _ : state) {
        int hits = 0;
        for (uint32_t i = 0; i < n; i++) {
            const prefix host = V4(Nth(i) | 0x05, 32);
            int len = 0;
            hits += ov_lisp_db_longest_match(db, &host, nullptr, &len);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * n);
    ov_lisp_db_destroy(db);
}

void BM_MapLookup(benchmark::State& state)
{
    const auto n = static_cast<uint32_t>(state.range(0));
    PrefixMap m;
    FillMap(m, n);
    for (auto _ : state) {
        int hits = 0;
        for (uint32_t i = 0; i < n; i++) {
            const uint32_t host = Nth(i) | 0x05;
            // Longest first, as the database searches, never /0.
            for (int len = 32; len >= 1; len--) {
                const uint32_t mask = len == 32 ? 0xffffffffu : ~(0xffffffffu >> len);
                if (m.find({uint8_t(len), host & mask}) != m.end()) {
                    hits++;
                    break;
                }
            }
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_DbInsert)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapInsert)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DbLookup)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapLookup)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

PROTOEMU_RATIO("EID database insert, 1,000 /24 prefixes", "BM_DbInsert/1000", "BM_MapInsert/1000");
PROTOEMU_RATIO("EID database insert, 10,000 /24 prefixes", "BM_DbInsert/10000", "BM_MapInsert/10000");
PROTOEMU_RATIO("EID database longest match, 1,000 /24 prefixes", "BM_DbLookup/1000", "BM_MapLookup/1000");
PROTOEMU_RATIO("EID database longest match, 10,000 /24 prefixes", "BM_DbLookup/10000", "BM_MapLookup/10000");
PROTOEMU_RATIO("EID database insert, 10,000 beside 1,000", "BM_DbInsert/10000", "BM_DbInsert/1000");

}  // namespace

PROTOEMU_BENCH_MAIN()
