// OSPFv3 learned LSAs: decoding an answer of ospf6d of 20,000 LSAs (a mix
// of router, network, intra-area prefix and AS-external LSAs, repeated)
// into records, and building the CPF side's tables by kind from them, each
// beside a memcpy of the answer's bytes.
#include <cstdint>
#include <vector>

#include "ECPFEmLearnedInfoDB.h"
#include "benchRatio.h"
#include "eOSPF3LearnedLSA.h"
#include "eOSPF3LearnedTables.h"

namespace {

constexpr int kLsaCount = 20000;

void Put16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}
void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    Put16(b, v >> 16);
    Put16(b, v & 0xFFFF);
}

// One LSA of the mix: its header (RFC 5340 A.4.2) and body.
void AddLsa(std::vector<uint8_t>& b, int i)
{
    std::vector<uint8_t> body;
    uint16_t type = 0;
    switch (i % 4) {
    case 0:  // router, two links
        type = 0x2001;
        Put32(body, 0x02000113);
        for (uint32_t link = 0; link < 2; ++link) {
            Put32(body, 0x0100000A);
            Put32(body, link + 1);
            Put32(body, link + 2);
            Put32(body, 0x0A000000 + static_cast<uint32_t>(i));
        }
        break;
    case 1:  // network, three routers
        type = 0x2002;
        Put32(body, 0x13);
        for (uint32_t r = 0; r < 3; ++r) Put32(body, 0x0A000000 + r);
        break;
    case 2:  // intra-area prefix, two /64s
        type = 0x2009;
        Put16(body, 2);
        Put16(body, 0x2001);
        Put32(body, 0);
        Put32(body, 0x01010101);
        for (uint32_t p = 0; p < 2; ++p) {
            Put32(body, 0x4000000A);
            Put32(body, 0x20010db8);
            Put32(body, static_cast<uint32_t>(i) << 8 | p);
        }
        break;
    default:  // AS-external /64 with a route tag
        type = 0x4005;
        Put32(body, 0x05000014);
        Put32(body, 0x40000000);
        Put32(body, 0x20010db8);
        Put32(body, static_cast<uint32_t>(i));
        Put32(body, 0xAABBCCDD);
        break;
    }
    Put16(b, 1);
    Put16(b, type);
    Put32(b, static_cast<uint32_t>(i));
    Put32(b, 0x01010101);
    Put32(b, 0x80000001);
    Put16(b, 0);
    Put16(b, static_cast<uint32_t>(20 + body.size()));
    b.insert(b.end(), body.begin(), body.end());
}

const std::vector<uint8_t>& Answer()
{
    static const std::vector<uint8_t> answer = [] {
        std::vector<uint8_t> b;
        Put32(b, 0);
        Put16(b, kLsaCount);
        Put16(b, 1);
        for (int i = 0; i < kLsaCount; ++i) AddLsa(b, i);
        return b;
    }();
    return answer;
}

void BM_Ospf3DecodeLearned(benchmark::State& state)
{
    const std::vector<uint8_t>& answer = Answer();
    for (auto _ : state) {
        EOSPF3LearnedLSAMessage message;
        benchmark::DoNotOptimize(message.Decode(answer.data(), answer.size()));
        benchmark::DoNotOptimize(message.records.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["lsas"] = kLsaCount;
}
BENCHMARK(BM_Ospf3DecodeLearned)->Unit(benchmark::kMillisecond);

void BM_Ospf3LearnedTables(benchmark::State& state)
{
    const std::vector<uint8_t>& answer = Answer();
    EOSPF3LearnedLSAMessage message;
    message.Decode(answer.data(), answer.size());
    for (auto _ : state) {
        auto db = EOSPF3PerKindLsaTables(message);
        benchmark::DoNotOptimize(db.get());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Ospf3LearnedTables)->Unit(benchmark::kMillisecond);

void BM_Ospf3LearnedMemcpy(benchmark::State& state) { protoemu_bench::MemcpyBaseline(state, Answer().size()); }
BENCHMARK(BM_Ospf3LearnedMemcpy)->Unit(benchmark::kMillisecond);

}  // namespace

PROTOEMU_RATIO("OSPFv3 learned answer of 20,000 LSAs decoded", "BM_Ospf3DecodeLearned", "BM_Ospf3LearnedMemcpy", 10);
PROTOEMU_RATIO("OSPFv3 tables by kind of 20,000 LSAs", "BM_Ospf3LearnedTables", "BM_Ospf3LearnedMemcpy", 50);

PROTOEMU_BENCH_MAIN()
