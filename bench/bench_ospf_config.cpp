// OSPF configuration archives: a server of 200 routers, each with 10
// interfaces (one simulated, behind a network range), 20 route ranges and a
// user LSA group, written into an archive, read back from it and copied,
// beside a memcpy of the same archive bytes. The figures tell what the
// field walks cost against the bytes they move.
#include <arpa/inet.h>

#include <cstring>
#include <string>
#include <vector>

#include "benchArchive.h"
#include "benchRatio.h"
#include "eArchive.h"
#include "eOSPFServer.h"

namespace {

constexpr int kRouters = 200;
constexpr int kInterfaces = 10;
constexpr int kRanges = 20;
constexpr int kObjects = kRouters * (1 + kInterfaces + kRanges);

EmProto_EIPMaskedAddress Subnet(uint32_t hostOrder, unsigned length)
{
    const uint32_t word = htonl(hostOrder);
    EmProto_EIPMaskedAddress a;
    a.Set(&word, EmProto_EIPAddress::kFamilyIPv4);
    a.SetPrefixLength(length);
    return a;
}

// Routers as a host configures them: most fields at a value of their own.
const EOSPFServer& Server()
{
    static const EOSPFServer server = [] {
        EOSPFServer s;
        s.SetEnableDRouter(true);
        s.SetRateControlInterval(1000);
        for (int r = 0; r < kRouters; ++r) {
            EOSPFRouter router;
            const uint32_t id = htonl(0x0A000001u + static_cast<uint32_t>(r));
            router.SetRouterId(EmProto_EBlob(&id, 4));
            router.SetGracefulRestart(true);
            router.SetLSARefreshTime(900);
            router.SegmentRoutingEnabled = true;
            router.SrgbRanges = {{16000, 8000}};
            for (int i = 0; i < kInterfaces; ++i) {
                EOSPFInterface iface;
                iface.SetIPAddressOnly(Subnet(0x14000001u + static_cast<uint32_t>(r * 64 + i * 4), 30));
                iface.SetHelloInterval(5);
                iface.SetDeadInterval(20);
                iface.SetAreaID(static_cast<uint32_t>(i % 3));
                if (i == 0) {
                    EOSPFNetworkRange grid;
                    grid.SetNumberOfRows(4, 0);
                    grid.SetNumberOfCols(4, 0);
                    iface.AddNetworkRange(grid);
                }
                router.AddInterface(iface);
            }
            for (int k = 0; k < kRanges; ++k) {
                EOSPFRouteRange range;
                range.SetAddress(Subnet(0x64000000u + static_cast<uint32_t>((r * kRanges + k) << 8), 24).GetNetworkAddress());
                range.SetCount(10);
                range.SetMetric(static_cast<uint32_t>(k));
                range.SetOrigin(EOSPFRouteRange::kOriginExternalType2);
                router.AddRouteRange(range);
            }
            EOSPFUserLSAGroup group;
            group.SetDescription("group of router " + std::to_string(r));
            group.AddUserLSA(EOSPFUserLSA());
            router.AddUserLSAGroup(group);
            s.AddRouter(router);
        }
        return s;
    }();
    return server;
}

const std::string& ArchiveBytes()
{
    static const std::string bytes = bench_archive::ArchiveOf(Server());
    return bytes;
}

void BM_OspfServerWrite(benchmark::State& state)
{
    bench_archive::Write(state, Server(), kObjects, &ArchiveBytes());
}
BENCHMARK(BM_OspfServerWrite)->Unit(benchmark::kMillisecond);

void BM_OspfServerRead(benchmark::State& state)
{
    bench_archive::Read<EOSPFServer>(state, ArchiveBytes(), kObjects, [](const EOSPFServer& s) { return s.GetRouterList().Size(); });
}
BENCHMARK(BM_OspfServerRead)->Unit(benchmark::kMillisecond);

// The copy the engine takes of the tree.
void BM_OspfServerCopy(benchmark::State& state)
{
    bench_archive::Copy(state, Server(), kObjects, [](const EOSPFServer& s) { return s.GetRouterList().Size(); });
}
BENCHMARK(BM_OspfServerCopy)->Unit(benchmark::kMillisecond);

// The archive's bytes copied once per iteration, counted as the same
// objects.
void BM_MemcpyOspfServerArchive(benchmark::State& state)
{
    bench_archive::Memcpy(state, ArchiveBytes(), kObjects);
}
BENCHMARK(BM_MemcpyOspfServerArchive)->Unit(benchmark::kMillisecond);

}  // namespace

PROTOEMU_RATIO("write 200 OSPF routers with their children", "BM_OspfServerWrite", "BM_MemcpyOspfServerArchive");
PROTOEMU_RATIO("read 200 OSPF routers with their children", "BM_OspfServerRead", "BM_MemcpyOspfServerArchive");
PROTOEMU_RATIO("copy 200 OSPF routers with their children", "BM_OspfServerCopy", "BM_MemcpyOspfServerArchive");

PROTOEMU_BENCH_MAIN()
