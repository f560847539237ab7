// BGP learned information: an answer of 100,000 IPv4 unicast routes of the
// daemon decoded into its "ipv4Table", beside filling the same thirteen
// columns with as many constant cells through the table classes.
#include <cstdint>
#include <vector>

#include "ECPFEmLearnedInfoDB.h"
#include "benchRatio.h"
#include "bgpLearnedRecords.h"
#include "eBGPLearnedInfo.h"

namespace {

// One count sizes the encoded answer, the cells added per column and the items reported, so both
// benchmarks give their time per route.
constexpr uint32_t kRoutes = 100000;

// Builds the answer on the first call and returns the same bytes afterwards.
const std::vector<uint8_t>& Answer()
{
    static const std::vector<uint8_t> answer = [] {
        bgplearned_records::Bytes routes;
        for (uint32_t i = 0; i < kRoutes; ++i) {
            bgplearned_records::UnicastRoute u;
            u.prefix = {10, static_cast<uint8_t>(i >> 16), static_cast<uint8_t>(i >> 8)};
            u.prefixBits = 24;
            u.nextHop = {192, 0, 2, static_cast<uint8_t>(i)};
            u.med = i;
            u.localPref = 100;
            u.asPath = "65001 65002";
            u.communities = {0xFFFFFF01, 0x00640032};
            const bgplearned_records::Bytes record = bgplearned_records::UnicastRecord(u);
            routes.insert(routes.end(), record.begin(), record.end());
        }
        return bgplearned_records::LearnedAnswer(1, 1, 0, kRoutes, routes);
    }();
    return answer;
}

void BM_BgpLearnedUnicastAnswer(benchmark::State& state)
{
    // Fetched ahead of the loop, so encoding the routes is never timed.
    const std::vector<uint8_t>& answer = Answer();
    EBGPLearnedInfo learned(nullptr);  // the library's CPF messaging takes the table and drops it
    for (auto _ : state) learned.HandleLearnedInfoMsg(answer.data(), answer.size());
    state.SetItemsProcessed(state.iterations() * kRoutes);
}
BENCHMARK(BM_BgpLearnedUnicastAnswer)->Unit(benchmark::kMillisecond);

void BM_BgpLearnedConstantCells(benchmark::State& state)
{
    using Column = EmProto_eHal::ECPFEmLearnedInfoColumnDefinition;
    using MV = MVValueConstants;
    const std::vector<Column> columns = {
        {"ipv4prefix", MV::kIpv4, 32},    {"prefixLength", MV::kDecimal, 32}, {"iPv4NextHop", MV::kIpv4, 32},
        {"iPv6NextHop", MV::kIpv6, 128},  {"multiExitDiscriminator", MV::kDecimal, 32},
        {"localPreference", MV::kDecimal, 32}, {"origin", MV::kDecimal, 32}, {"asPath", MV::kString, 128},
        {"community", MV::kString, 128}, {"aigp", MV::kString, 128},       {"pathId", MV::kString, 128},
        {"color", MV::kString, 128},      {"largeCommunity", MV::kString, 255},
    };
    // Both cells are made once, which leaves the making of values out of the loop.
    const MVValue number(100u);
    const MVValue text = MVValue::CreateStringValue("65001 65002");
    for (auto _ : state) {
        // A new database per turn makes the columns start empty; its setup and teardown are part
        // of the measured time.
        EmProto_eHal::ECPFEmLearnedInfoDB db(4, 100);
        db.AddTableOfColumns("ipv4Table", columns);
        const auto table = db.GetTable("ipv4Table");
        for (const Column& c : columns) {
            const auto column = table->GetColumn(c.name);
            // The six string columns take the text and the other seven the number, the address
            // columns included.
            const MVValue& cell = c.format == MV::kString ? text : number;
            for (uint32_t i = 0; i < kRoutes; ++i) column->AddValue(cell);
        }
        benchmark::DoNotOptimize(table.get());
    }
    // Counted in routes, not in the 1,300,000 cells a turn adds, to match the decode.
    state.SetItemsProcessed(state.iterations() * kRoutes);
}
BENCHMARK(BM_BgpLearnedConstantCells)->Unit(benchmark::kMillisecond);

}  // namespace

// These strings must equal the function names registered above, so a rename has to reach them too.
PROTOEMU_RATIO("BGP answer of 100,000 IPv4 unicast routes into ipv4Table", "BM_BgpLearnedUnicastAnswer",
               "BM_BgpLearnedConstantCells", 1.3);

PROTOEMU_BENCH_MAIN()
