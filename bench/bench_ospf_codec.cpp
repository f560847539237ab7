// OSPFv2 codec speed: encoding and decoding of each LSA type and of a full
// Link State Update, each beside a memcpy of the same bytes. The counter
// "x_memcpy" is the codec's time per operation over the copy's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "ospfTestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

// Nanoseconds per memcpy of n bytes, over enough copies to be stable.
double MemcpyNanos(const EmProto_EBlob& bytes)
{
    std::vector<unsigned char> to(bytes.GetSize() + 1);
    constexpr int kRounds = 200000;
    const auto start = Clock::now();
    for (int i = 0; i < kRounds; ++i) {
        std::memcpy(to.data(), bytes.GetData(), bytes.GetSize());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kRounds;
}

void Run(benchmark::State& state, const EmProto_EBlob& bytes, const std::function<void()>& op)
{
    const double baseline = MemcpyNanos(bytes);
    const auto start = Clock::now();
    for (auto _ : state) op();
    const double nanos = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                         static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.GetSize()));
    state.counters["memcpy_ns"] = baseline;
    state.counters["x_memcpy"] = baseline > 0 ? nanos / baseline : 0;
}

std::unique_ptr<EOSPFLSABase> MakeLsa(unsigned type)
{
    using namespace OspfTest;
    std::unique_ptr<EOSPFLSABase> lsa;
    switch (type) {
    case 1: {
        auto r = std::make_unique<EOSPFLSARouter>(MakeRouterLsa(2));
        r->links.resize(10, r->links[0]);
        lsa = std::move(r);
        break;
    }
    case 2: {
        auto n = std::make_unique<EOSPFLSANetwork>();
        n->networkMask = Ip("255.255.255.0");
        n->attachedRouters.assign(10, Id("2.2.2.2"));
        lsa = std::move(n);
        break;
    }
    case 3:
    case 4: {
        lsa.reset(EOSPFLSABase::Create(type));
        static_cast<EOSPFLSASummaryBody&>(*lsa).SetMetric(10);
        break;
    }
    case 5:
    case 7: {
        lsa.reset(EOSPFLSABase::Create(type));
        static_cast<EOSPFLSAExternalAS&>(*lsa).SetMetricAndType(20, true);
        break;
    }
    default: {
        auto o = std::unique_ptr<EOSPFLSAOpaqueLocal>(static_cast<EOSPFLSAOpaqueLocal*>(EOSPFLSABase::Create(type)));
        o->SetBody(RouterInfoBody());
        lsa = std::move(o);
    }
    }
    SetHeader(*lsa, "10.0.0.1", "1.1.1.1");
    return lsa;
}

void BM_LsaEncode(benchmark::State& state)
{
    auto lsa = MakeLsa(static_cast<unsigned>(state.range(0)));
    EmProto_EBlob bytes;
    lsa->Encode(bytes, 0);
    EmProto_EBlob out;
    out.SetCapacity(bytes.GetSize(), false);
    Run(state, bytes, [&] {
        out.SetUsedSize(0);
        EOSPFLSABase::ComputeChecksum(out, 0, lsa->Encode(out, 0));
        benchmark::DoNotOptimize(out.GetData());
    });
}

void BM_LsaDecode(benchmark::State& state)
{
    auto lsa = MakeLsa(static_cast<unsigned>(state.range(0)));
    EmProto_EBlob bytes;
    EOSPFLSABase::ComputeChecksum(bytes, 0, lsa->Encode(bytes, 0));
    std::unique_ptr<EOSPFLSABase> into(EOSPFLSABase::Create(lsa->GetLSType()));
    Run(state, bytes, [&] { benchmark::DoNotOptimize(into->Decode(bytes, 0)); });
}

void BM_UpdateEncode(benchmark::State& state)
{
    EOSPFLinkStateUpdate u = OspfTest::MakeFullUpdate();
    EmProto_EBlob bytes = OspfTest::EncodeMessage(u);
    EmProto_EBlob out;
    out.SetCapacity(bytes.GetSize(), false);
    Run(state, bytes, [&] {
        // A fresh checksum for every LSA, as for a first transmission.
        for (auto& lsa : u.lsas) lsa->GetHeader().checksumValid = false;
        out.SetUsedSize(0);
        benchmark::DoNotOptimize(u.Encode(out, 0));
    });
}

void BM_UpdateDecode(benchmark::State& state)
{
    EOSPFLinkStateUpdate u = OspfTest::MakeFullUpdate();
    EmProto_EBlob bytes = OspfTest::EncodeMessage(u);
    Run(state, bytes, [&] {
        EOSPFLinkStateUpdate d;
        benchmark::DoNotOptimize(d.Decode(bytes, 0));
    });
}

}  // namespace

BENCHMARK(BM_LsaEncode)->DenseRange(1, 5)->Arg(7)->Arg(9)->Arg(10)->Arg(11);
BENCHMARK(BM_LsaDecode)->DenseRange(1, 5)->Arg(7)->Arg(9)->Arg(10)->Arg(11);
BENCHMARK(BM_UpdateEncode);
BENCHMARK(BM_UpdateDecode);

BENCHMARK_MAIN();
