// Multivalue sequences: native enumeration speed beside a plain counting
// loop over the same number of values, and the cost of the run-length
// operations that let callers skip whole blocks (range counts to 100M).
#include "benchRatio.h"

#include "MVCounter.h"
#include "MVList.h"
#include "MVMesh.h"
#include "MVNest.h"

namespace {

typedef MVValueConstants C;
typedef MVUtils::CompositeUInt<unsigned long long> U128;

MVValueSequence Counter(MVINDEX count)
{
    return MVCounter(C::kDecimal, MVValue::CreateInt64Value(1), MVValue::CreateInt64Value(3), count, "c", true, 64);
}

template <typename T>
void Walk(benchmark::State& state, const MVValueSequence& s)
{
    MVValueSequenceNativeEnumerator<T> e;
    for (auto _ : state) {
        e.Reset(s, 0, s.GetCount());
        T sum = T();
        while (e.MoveNext()) sum += e.Current();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * s.GetCount()));
}

// Native enumeration of a 10-million-element counter, per width.
template <typename T>
void BM_NativeCounter(benchmark::State& state)
{
    Walk<T>(state, Counter(10000000));
}
BENCHMARK_TEMPLATE(BM_NativeCounter, unsigned int)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_NativeCounter, unsigned long long)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_NativeCounter, U128)->Unit(benchmark::kMillisecond);

// The baseline: a loop producing the same values (start 1, step 3) and
// summing them.
// Its one-cycle loop starts on a 64-byte line: one that straddles two runs
// at half speed on some cores, which moved the ratios by two from one build
// to the next.
[[gnu::optimize("align-loops=64")]] void BM_CountingLoop(benchmark::State& state)
{
    for (auto _ : state) {
        unsigned long long sum = 0, v = 1;
        for (MVINDEX i = 0; i < 10000000; ++i, v += 3) {
            sum += v;
            benchmark::DoNotOptimize(sum);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 10000000));
}
BENCHMARK(BM_CountingLoop)->Unit(benchmark::kMillisecond);

// The same counter walked as value objects, for comparison.
void BM_EnumeratorCounter(benchmark::State& state)
{
    MVValueSequence s = Counter(1000000);
    for (auto _ : state) {
        MVValueSequenceEnumerator e = s.GetEnumerator();
        unsigned long long sum = 0;
        while (e.MoveNext()) sum += e.Current().GetAsUint64();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * s.GetCount()));
}
BENCHMARK(BM_EnumeratorCounter)->Unit(benchmark::kMillisecond);

// Native enumeration of 10 million elements through a mesh and a list
// around counters: the nested states live in the one buffer.
void BM_NativeMeshOfCounter(benchmark::State& state)
{
    Walk<unsigned long long>(state, MVMesh(Counter(1000), 4, 10000000));
}
BENCHMARK(BM_NativeMeshOfCounter)->Unit(benchmark::kMillisecond);

void BM_NativeListOfCounters(benchmark::State& state)
{
    MVListBuilder b;
    for (int i = 0; i < 10; ++i) b.Add(Counter(1000000));
    Walk<unsigned long long>(state, b.GetAsList());
}
BENCHMARK(BM_NativeListOfCounters)->Unit(benchmark::kMillisecond);

// Native enumeration of 10 million elements of a nest of three counters:
// each step moves the fastest wheel and updates the running sum in the
// caller's buffer; the slower wheels move once per cycle.
void BM_NativeNestOfCounters(benchmark::State& state)
{
    Walk<unsigned long long>(state, MVNest({Counter(100), Counter(100), Counter(1000)}, -1));
}
BENCHMARK(BM_NativeNestOfCounters)->Unit(benchmark::kMillisecond);

// The same nest walked as value objects, for comparison.
void BM_EnumeratorNestOfCounters(benchmark::State& state)
{
    MVValueSequence nest = MVNest({Counter(10), Counter(100), Counter(1000)}, -1);
    for (auto _ : state) {
        MVValueSequenceEnumerator e = nest.GetEnumerator();
        unsigned long long sum = 0;
        while (e.MoveNext()) sum += e.Current().GetAsUint64();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * nest.GetCount()));
}
BENCHMARK(BM_EnumeratorNestOfCounters)->Unit(benchmark::kMillisecond);

// GetCountInValueRange on a mesh of N elements (a counter of N/2 values,
// two positions each): must grow with log N, not N.
void BM_MeshCountInValueRange(benchmark::State& state)
{
    const MVINDEX n = static_cast<MVINDEX>(state.range(0));
    MVValueSequence mesh = MVMesh(Counter(n / 2), 2, n);
    const MVValue low = MVValue::CreateInt64Value(1);
    const MVValue high = MVValue::CreateInt64Value(1 + 3 * (n / 4));
    MVINDEX p = 0, total = 0;
    for (auto _ : state) {
        total += mesh.GetCountInValueRange(p, low, high);
        p = (p + 7919) % (n / 2);
    }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MeshCountInValueRange)->RangeMultiplier(10)->Range(1000, 100000000);

PROTOEMU_RATIO("multivalue native enumeration: counter", "BM_NativeCounter<unsigned long long>",
               "BM_CountingLoop", 2);
PROTOEMU_RATIO("multivalue native enumeration: mesh", "BM_NativeMeshOfCounter", "BM_CountingLoop", 3);
PROTOEMU_RATIO("multivalue native enumeration: nest", "BM_NativeNestOfCounters", "BM_CountingLoop", 3);
PROTOEMU_RATIO("multivalue native enumeration: list", "BM_NativeListOfCounters", "BM_CountingLoop");
PROTOEMU_RATIO("multivalue value-object enumeration: counter", "BM_EnumeratorCounter", "BM_CountingLoop");

}  // namespace

PROTOEMU_BENCH_MAIN()
