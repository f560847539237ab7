// Value types: a list of value pairs written to and read back from the
// archive beside a plain snprintf/strtoul loop over the same numbers; MAC
// addresses made and copied beside a memcpy of six bytes; the unique-ID map
// from 1k to 1M items beside a counting loop.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "benchRatio.h"
#include "eArchive.h"
#include "eMACAddress.h"
#include "eUniqueIDMap.h"
#include "eValuePair.h"

namespace {

constexpr int kPairs = 64;

EValuePair SampleList()
{
    EValuePair list(1);
    for (int i = 0; i < kPairs; ++i) {
        EValuePair p;
        p.SetValueUInt32(static_cast<uint32_t>(100 + i), static_cast<uint32_t>(i * 7919));
        list.AppendToList(1, p);
    }
    return list;
}

void BM_ValuePairListWriteRead(benchmark::State& state)
{
    const EValuePair list = SampleList();
    for (auto _ : state) {
        EmProto_EArchive out;
        out.SetMode(EmProto_EArchive::kModeStoring);
        list.SerializeOut(out);
        const EmProto_EBlob& bytes = out.GetBuffer();
        EmProto_EArchive in;
        in.SetMode(EmProto_EArchive::kModeLoading);
        in.SetBuffer(bytes.GetSize(), bytes.GetData(), false);
        EValuePair back;
        back.SerializeIn(in);
        benchmark::DoNotOptimize(back.GetValueList().size());
    }
    state.SetItemsProcessed(state.iterations() * kPairs);
}
BENCHMARK(BM_ValuePairListWriteRead);

// The same numbers (name, type, value per pair) written as text and parsed
// back with the C library.
void BM_SnprintfStrtoulLoop(benchmark::State& state)
{
    char text[kPairs * 40];
    uint32_t back[kPairs * 3];
    for (auto _ : state) {
        int n = std::snprintf(text, sizeof text, "%d %u %u ", 1, 13u, static_cast<unsigned>(kPairs));
        for (int i = 0; i < kPairs; ++i) {
            n += std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), "%d %u %u ", 100 + i, 6u,
                               static_cast<unsigned>(i * 7919));
        }
        const char* p = text;
        char* end = nullptr;
        for (int i = 0; i < 3; ++i, p = end) back[0] = static_cast<uint32_t>(std::strtoul(p, &end, 10));
        for (int i = 0; i < kPairs * 3; ++i, p = end) back[i] = static_cast<uint32_t>(std::strtoul(p, &end, 10));
        benchmark::DoNotOptimize(back);
    }
    state.SetItemsProcessed(state.iterations() * kPairs);
}
BENCHMARK(BM_SnprintfStrtoulLoop);

void BM_MACAddressMakeAndCopy(benchmark::State& state)
{
    for (auto _ : state) {
        EmProto_EMACAddress a;
        EmProto_EMACAddress b(a);
        benchmark::DoNotOptimize(&b);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MACAddressMakeAndCopy);

void BM_Memcpy6(benchmark::State& state)
{
    unsigned char a[6] = {}, b[6];
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        std::memcpy(b, a, 6);
        benchmark::DoNotOptimize(b);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Memcpy6);

struct Item {
    uint32_t GetLocalId() const { return id; }
    void SetLocalId(uint32_t v) { id = v; }
    void SetParent(const void*) {}
    void SerializeOut(EmProto_EArchive& ar) const { ar << value; }
    void SerializeIn(EmProto_EArchive& ar) { ar >> value; }
    uint32_t id = 0;
    int value = 0;
};

// Fills a map of N items, looks each up by ID and empties it again.
void BM_UniqueIDMapFillFindErase(benchmark::State& state)
{
    const uint32_t n = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        EmProto_EUniqueIDMap<Item, const void*> map(nullptr);
        for (uint32_t i = 0; i < n; ++i) map.AddNew();
        int64_t sum = 0;
        for (uint32_t id = 1; id <= n; ++id) sum += map.GetByID(id) != nullptr;
        for (uint32_t id = 1; id <= n; ++id) map.EraseByID(id);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_UniqueIDMapFillFindErase)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

// Its one-cycle loop starts on a 64-byte line: one that straddles two runs
// at half speed on some cores, which moved the ratios by two from one build
// to the next.
[[gnu::optimize("align-loops=64")]] void BM_CountingLoop(benchmark::State& state)
{
    for (auto _ : state) {
        uint64_t sum = 0;
        for (uint32_t i = 0; i < 1000; ++i) {
            sum += i;
            benchmark::DoNotOptimize(sum);
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_CountingLoop);

PROTOEMU_RATIO("value-pair list write + read", "BM_ValuePairListWriteRead", "BM_SnprintfStrtoulLoop", 1.5);
PROTOEMU_RATIO("MAC address make + copy", "BM_MACAddressMakeAndCopy", "BM_Memcpy6");
PROTOEMU_RATIO("unique-ID map fill/find/erase, 1k", "BM_UniqueIDMapFillFindErase/1000", "BM_CountingLoop");
PROTOEMU_RATIO("unique-ID map fill/find/erase, 10k", "BM_UniqueIDMapFillFindErase/10000", "BM_CountingLoop");
PROTOEMU_RATIO("unique-ID map fill/find/erase, 100k", "BM_UniqueIDMapFillFindErase/100000", "BM_CountingLoop");
PROTOEMU_RATIO("unique-ID map fill/find/erase, 1M", "BM_UniqueIDMapFillFindErase/1000000", "BM_CountingLoop");

}  // namespace

PROTOEMU_BENCH_MAIN()
