// IS-IS configuration archives: a grid of 10,000 emulated IS-IS routers, each
// with an interface, a route range, a simulated grid, an SR mapping and a
// layer-2 grid as a host configures them, written into the server's archive
// and read back from it, beside a memcpy of the same archive bytes; and the
// copy of the whole tree. The figures tell what the field walks cost against
// the bytes they move.
#include <cstring>
#include <string>
#include <vector>

#include "benchArchive.h"
#include "benchRatio.h"
#include "eArchive.h"
#include "eISISInterface.h"
#include "eISISRouteRange.h"
#include "eISISRouter.h"
#include "eISISServer.h"

namespace {

constexpr int kRouters = 10000;

EmProto_EIPAddress Address(const char* text)
{
    EmProto_EIPAddress a;
    a.FromString(text);
    return a;
}

EmProto_EBlob Bytes(std::vector<unsigned char> bytes)
{
    return EmProto_EBlob(bytes.data(), static_cast<unsigned>(bytes.size()));
}

const EISISServer& Server()
{
    static const EISISServer server = [] {
        EISISServer root;
        EISISRouter router;
        router.SetWideMetric(true);
        router.SetHostName("bench router");
        router.SetTeRouterId(Bytes({192, 0, 2, 1}));
        router.SetSrEnabled(true);
        router.AddSrgbRange(16000, 8000);
        EISISAreaAddressList areas;
        areas.Add(Bytes({0x49, 0x00, 0x01}));
        router.SetAreaAddressList(areas);
        EISISInterface iface;
        EmProto_EIPMaskedAddress address(Address("10.0.0.1"));
        address.SetPrefixLength(24);
        iface.SetIPAddress(address);
        iface.SetAuthKey("secret");
        iface.GetLevel2Info().SetMetric(20);
        router.AddInterface(iface);
        EISISRouteRange range;
        range.SetAddress(Address("20.0.0.0"));
        range.SetMasks(24);
        range.SetCount(100);
        range.SetMetric(30);
        router.AddRouteRange(range);
        EIsisGrid grid;
        grid.SetRows(4);
        grid.SetColumns(4);
        grid.SetHostNamePrefix("grid");
        router.GetGrids().AddCopy(grid);
        EISISSRMappingServer mapping;
        mapping.prefix = Address("30.0.0.0");
        mapping.prefixLength = 24;
        mapping.range = 10;
        router.GetFirstMappingServers().AddCopy(mapping);
        EISISL2Grid l2grid;
        l2grid.SetHostNamePrefix("l2");
        router.GetL2Grids().AddCopy(l2grid);
        for (int i = 0; i < kRouters; ++i) {
            const auto n = static_cast<unsigned char>(i & 0xFF);
            router.SetSystemId(Bytes({0, 0, 0, static_cast<unsigned char>(i >> 8), n, 1}));
            root.AddRouter(router);
        }
        return root;
    }();
    return server;
}

const std::string& ArchiveBytes()
{
    static const std::string bytes = bench_archive::ArchiveOf(Server());
    return bytes;
}

void BM_IsisRoutersWrite(benchmark::State& state)
{
    bench_archive::Write(state, Server(), kRouters, &ArchiveBytes());
}
BENCHMARK(BM_IsisRoutersWrite)->Unit(benchmark::kMillisecond);

void BM_IsisRoutersRead(benchmark::State& state)
{
    bench_archive::Read<EISISServer>(state, ArchiveBytes(), kRouters, [](const EISISServer& s) { return s.GetRouterList().GetCount(); });
}
BENCHMARK(BM_IsisRoutersRead)->Unit(benchmark::kMillisecond);

void BM_IsisRoutersWriteRead(benchmark::State& state)
{
    bench_archive::WriteRead(state, Server(), kRouters, [](const EISISServer& s) { return s.GetRouterList().GetCount(); });
}
BENCHMARK(BM_IsisRoutersWriteRead)->Unit(benchmark::kMillisecond);

void BM_IsisRoutersCopy(benchmark::State& state)
{
    bench_archive::Copy(state, Server(), kRouters, [](const EISISServer& s) { return s.GetRouterList().GetCount(); });
}
BENCHMARK(BM_IsisRoutersCopy)->Unit(benchmark::kMillisecond);

// The archive's bytes copied once per iteration, counted as the same
// 10,000 routers.
void BM_MemcpyIsisRoutersArchive(benchmark::State& state)
{
    bench_archive::Memcpy(state, ArchiveBytes(), kRouters);
}
BENCHMARK(BM_MemcpyIsisRoutersArchive)->Unit(benchmark::kMillisecond);

}  // namespace

PROTOEMU_RATIO("write 10,000 IS-IS routers with children", "BM_IsisRoutersWrite", "BM_MemcpyIsisRoutersArchive");
PROTOEMU_RATIO("read 10,000 IS-IS routers with children", "BM_IsisRoutersRead", "BM_MemcpyIsisRoutersArchive");
PROTOEMU_RATIO("write and read 10,000 IS-IS routers", "BM_IsisRoutersWriteRead", "BM_MemcpyIsisRoutersArchive");
PROTOEMU_RATIO("copy 10,000 IS-IS routers", "BM_IsisRoutersCopy", "BM_MemcpyIsisRoutersArchive");

PROTOEMU_BENCH_MAIN()
