// locsepd's EID database, each figure beside a std::map keyed by (prefix
// length, address) that holds the same prefixes one by one with their
// locators and is looked up length by length, longest first:
// - one run of 1,000,000 /32 prefixes added to an empty database: the add
//   costs what one run costs, so it stands beside the same add of 1,000
//   prefixes, and the map's add of every prefix stands beside it;
// - 100,000 longest-match lookups of host addresses in a database of 10,000
//   runs (four /24 prefixes each, spaced apart so that no two join);
// - /24 prefixes inserted one mapping at a time and looked up, swept over
//   sizes: a store that walks its runs per operation shows there;
// - consecutive /32 prefixes registered one at a time, as a map server
//   stores the records of Map-Registers: a pass without locators, a pass
//   with one (each prefix moves to another set) and a refresh, 100,000
//   beside 10,000: each add splits and joins a run of all the others.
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

// Longest first, as the database searches, never /0.
int MapLongestMatch(const PrefixMap& m, uint32_t host)
{
    for (int len = 32; len >= 1; len--) {
        const uint32_t mask = len == 32 ? 0xffffffffu : ~(0xffffffffu >> len);
        if (m.find({uint8_t(len), host & mask}) != m.end())
            return 1;
    }
    return 0;
}

int DbLongestMatch(ov_lisp_db* db, uint32_t host)
{
    const prefix p = V4(host, 32);
    int len = 0;
    return ov_lisp_db_longest_match(db, &p, nullptr, &len);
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
            hits += DbLongestMatch(db, Nth(i) | 0x05);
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
            hits += MapLongestMatch(m, Nth(i) | 0x05);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// ---- one run of n /32 prefixes ------------------------------------------------
// Items are whole adds: the run's, or the map's of all its prefixes.

void BM_DbAddRun(benchmark::State& state)
{
    const auto n = static_cast<uint32_t>(state.range(0));
    OneLocator loc;
    const prefix source = V4(0xc0000209, 32);
    const prefix start = V4(0x0a000000, 32);
    for (auto _ : state) {
        ov_lisp_db* db = ov_lisp_db_create();
        ov_lisp_db_insert(db, ov_lisp_db_range_new(&start, n, &source), loc.list, nullptr);
        benchmark::DoNotOptimize(db);
        ov_lisp_db_destroy(db);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_MapAddRun(benchmark::State& state)
{
    const auto n = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        PrefixMap m;
        for (uint32_t i = 0; i < n; i++)
            m[{32, 0x0a000000u + i}] = {0xc6336401};
        benchmark::DoNotOptimize(m);
    }
    state.SetItemsProcessed(state.iterations());
}

// ---- lookups among 10,000 runs -------------------------------------------------

constexpr uint32_t kRuns = 10000;
constexpr uint32_t kRunPrefixes = 4;
constexpr uint32_t kLookups = 100000;

// The first /24 of run i: runs of four with a gap of four between them.
uint32_t RunStart(uint32_t i) { return 0x0a000000u + (i * 2u * kRunPrefixes << 8); }

// Host addresses inside the runs, drawn once (the same for both stores).
const std::vector<uint32_t>& LookupHosts()
{
    static const std::vector<uint32_t> hosts = [] {
        std::vector<uint32_t> h;
        h.reserve(kLookups);
        uint32_t x = 12345;
        for (uint32_t i = 0; i < kLookups; i++) {
            x = x * 1103515245u + 12345u;
            const uint32_t run = (x >> 8) % kRuns;
            const uint32_t within = (x >> 4) % (kRunPrefixes << 8);
            h.push_back(RunStart(run) + within);
        }
        return h;
    }();
    return hosts;
}

void BM_DbLookupAmongRuns(benchmark::State& state)
{
    OneLocator loc;
    const prefix source = V4(0xc0000209, 32);
    ov_lisp_db* db = ov_lisp_db_create();
    for (uint32_t i = 0; i < kRuns; i++) {
        const prefix start = V4(RunStart(i), 24);
        ov_lisp_db_insert(db, ov_lisp_db_range_new(&start, kRunPrefixes, &source), loc.list, nullptr);
    }
    const std::vector<uint32_t>& hosts = LookupHosts();
    for (auto _ : state) {
        int hits = 0;
        for (uint32_t h : hosts)
            hits += DbLongestMatch(db, h);
        benchmark::DoNotOptimize(hits);
        if (hits != int(kLookups)) {
            state.SkipWithError("a lookup inside a run found nothing");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
    ov_lisp_db_destroy(db);
}

void BM_MapLookupAmongRuns(benchmark::State& state)
{
    PrefixMap m;
    for (uint32_t i = 0; i < kRuns; i++)
        for (uint32_t k = 0; k < kRunPrefixes; k++)
            m[{24, RunStart(i) + (k << 8)}] = {0xc6336401};
    const std::vector<uint32_t>& hosts = LookupHosts();
    for (auto _ : state) {
        int hits = 0;
        for (uint32_t h : hosts)
            hits += MapLongestMatch(m, h);
        benchmark::DoNotOptimize(hits);
        if (hits != int(kLookups)) {
            state.SkipWithError("a lookup inside a run found nothing");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}

// ---- consecutive /32 prefixes registered one at a time -------------------------

void BM_DbRegisterEach(benchmark::State& state)
{
    const auto n = static_cast<uint32_t>(state.range(0));
    OneLocator loc;
    struct list* none = list_create();
    const prefix source = V4(0xc0000209, 32);
    for (auto _ : state) {
        ov_lisp_db* db = ov_lisp_db_create();
        for (struct list* locators : {none, loc.list, loc.list})
            for (uint32_t i = 0; i < n; i++) {
                const prefix start = V4(0x0a000000u + i, 32);
                ov_lisp_db_insert(db, ov_lisp_db_range_new(&start, 1, &source), locators, nullptr);
            }
        if (db->slots[32] == nullptr || db->slots[32]->runs->count != 1) {
            state.SkipWithError("the registered prefixes are not one run");
            ov_lisp_db_destroy(db);
            break;
        }
        ov_lisp_db_destroy(db);
    }
    list_free(none);
    state.SetItemsProcessed(state.iterations() * 3 * n);
}

BENCHMARK(BM_DbAddRun)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapAddRun)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DbLookupAmongRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapLookupAmongRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DbRegisterEach)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DbInsert)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapInsert)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DbLookup)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapLookup)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

PROTOEMU_RATIO("EID database add, one run: 1,000,000 /32 beside 1,000", "BM_DbAddRun/1000000", "BM_DbAddRun/1000",
               2.0);
// Inverted (the map over the database): the aim is the map at least 100x.
PROTOEMU_RATIO("std::map add over the database's, 1,000,000 /32", "BM_MapAddRun/1000000", "BM_DbAddRun/1000000");
PROTOEMU_RATIO("EID database longest match, 10,000 runs", "BM_DbLookupAmongRuns", "BM_MapLookupAmongRuns", 2.0);
PROTOEMU_RATIO("EID database insert, 1,000 /24 prefixes", "BM_DbInsert/1000", "BM_MapInsert/1000");
PROTOEMU_RATIO("EID database insert, 10,000 /24 prefixes", "BM_DbInsert/10000", "BM_MapInsert/10000");
PROTOEMU_RATIO("EID database longest match, 1,000 /24 prefixes", "BM_DbLookup/1000", "BM_MapLookup/1000");
PROTOEMU_RATIO("EID database longest match, 10,000 /24 prefixes", "BM_DbLookup/10000", "BM_MapLookup/10000");
PROTOEMU_RATIO("EID database insert, 10,000 beside 1,000", "BM_DbInsert/10000", "BM_DbInsert/1000");
PROTOEMU_RATIO("EID database /32 one by one, 100,000 beside 10,000", "BM_DbRegisterEach/100000",
               "BM_DbRegisterEach/10000", 2.0);

}  // namespace

PROTOEMU_BENCH_MAIN()
