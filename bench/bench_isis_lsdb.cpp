// The IS-IS link-state database advertising a route range: its routes
// packed into reachability CLVs, the CLVs placed in the router's fragments,
// every fragment encoded and checksummed; beside a memcpy of the encoded
// bytes, and a range of 10,000 routes beside one of 100,000 (placement that
// grows with the square of the routes shows there). The heap the range's
// records and CLVs keep is counted per route.
#include <malloc.h>

#include <memory>
#include <vector>

#include "benchRatio.h"
#include "eISISDirectDrive.h"
#include "eISISOwnLsp.h"
#include "eISISProtocol.h"
#include "eISISRouteRange.h"
#include "eISISRouteRangeRecord.h"
#include "eISISRouter.h"
#include "eISISServer.h"
#include "ePort.h"
#include "eProtocols.h"

namespace {

struct LsdbBenchProtocols {
    LsdbBenchProtocols() { EmProto_RegisterProtocols(); }
} g_lsdbBenchProtocols;

// A wide-metric router with one range of /24 routes from 20.0.0.0 and its
// level-2 database.
struct RangeRouter {
    EPort port;
    EISISQuietHandler handler;
    std::unique_ptr<EISISDirectDatabase> lsdb;
    EmProto_EComponentId rangePath;
    EISISRouteRange* range = nullptr;

    explicit RangeRouter(unsigned routes)
    {
        EISISServer* server = GetISISServer(port.GetProtocolServer());
        const unsigned char system[6] = {0x19, 0x21, 0x68, 0x00, 0x00, 0x01};
        EISISRouter* router = AddDirectRouter(*server, EmProto_EBlob(system, 6));
        const uint32_t r = router->GetLocalId();
        router->SetWideMetric(true);
        EISISRouteRange configured;
        configured.SetEnabled(true);
        EmProto_EIPAddress first;
        first.FromString("20.0.0.0");
        configured.SetAddress(first);
        configured.SetMaskStart(24);
        configured.SetCount(routes);
        const uint32_t id = router->AddRouteRange(configured);
        range = const_cast<EISISRouteRange*>(dynamic_cast<const EISISRouteRange*>(router->GetRouteRangeById(id)));
        rangePath = EmProto_EComponentId(std::vector<uint32_t>{0, 1, r, 2, id});
        lsdb = std::make_unique<EISISDirectDatabase>(handler, port, std::vector<unsigned>{0, 1, r, 1, 1, 1002}, 2);
    }
    // Withdraws the range and advertises it again; the bytes of every
    // fragment once encoded.
    size_t Advertise(EmProto_EBlob& image)
    {
        lsdb->RemoveRouteRange(rangePath, 0);
        lsdb->AddRouteRange(lsdb->ownSystemId, *range, 0, false);
        size_t bytes = 0;
        for (EIsisOwnLsp* fragment : lsdb->ownFragments.ownLsps) {
            lsdb->RegenerateLsp(*fragment, image, false);
            bytes += image.GetSize();
        }
        return bytes;
    }
};

size_t EncodedBytes(unsigned routes)
{
    RangeRouter router(routes);
    EmProto_EBlob image;
    return router.Advertise(image);
}

void BM_AdvertiseRange(benchmark::State& state)
{
    const unsigned routes = static_cast<unsigned>(state.range(0));
    const size_t heapBefore = mallinfo2().uordblks;
    RangeRouter router(routes);
    const size_t heapBuilt = mallinfo2().uordblks;
    EmProto_EBlob image;
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = router.Advertise(image);
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations());
    const size_t advertised = router.lsdb->routeRangeTable.empty() ? 0 : router.lsdb->routeRangeTable[0]->totalRoutes;
    state.counters["fragments"] = static_cast<double>(router.lsdb->ownFragments.ownLsps.size());
    state.counters["encoded_bytes"] = static_cast<double>(bytes);
    state.counters["heap_bytes_per_route"] =
        static_cast<double>(heapBuilt - heapBefore) / static_cast<double>(std::max<size_t>(advertised, 1));
}

void BM_MemcpyEncoded(benchmark::State& state)
{
    protoemu_bench::MemcpyBaseline(state, EncodedBytes(static_cast<unsigned>(state.range(0))));
}

BENCHMARK(BM_AdvertiseRange)->Arg(10000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyEncoded)->Arg(100000);

PROTOEMU_RATIO("advertising a 100,000-route range (built, placed, encoded)", "BM_AdvertiseRange/100000",
               "BM_MemcpyEncoded/100000");
PROTOEMU_RATIO("100,000 routes beside 10,000", "BM_AdvertiseRange/100000", "BM_AdvertiseRange/10000", 12);

}  // namespace

PROTOEMU_BENCH_MAIN()
