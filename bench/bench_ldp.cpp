// LDP: the start-up push of 100 routers, each with 10 interfaces, 10
// advertising FEC ranges and an L2 interface range of 40 VC ranges (4,000
// VC ranges in all), through the handler's per-object operations and the
// codec into a link that only counts what it is handed, against a memcpy of
// the same bytes; the heap the tree takes per VC range is reported beside.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdint>
#include <memory>

#include "benchDaemonLink.h"
#include "benchRatio.h"
#include "eAnyIpRouteRange.h"
#include "eInterfaceTable.h"
#include "eLDPProtocol.h"
#include "eLDPProtocolHandler.h"
#include "eLDPServer.h"
#include "eOvOSSendRecvThread.h"
#include "ePort.h"
#include "eProtocols.h"
#include "eVPNConfigL2InterfaceRange.h"
#include "eVPNConfigL2VCRange.h"

namespace {

using protoemu_bench::CountingLink;
using protoemu_bench::Registered;

constexpr int kRouters = 100;
constexpr int kPerRouter = 10;
constexpr int kVcRanges = 40;


EmProto_EIPAddress V4(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    const uint8_t bytes[4] = {a, b, c, d};
    return EmProto_EIPAddress(bytes, EmProto_EIPAddress::kFamilyIPv4);
}


struct PushLab {
    PushLab()
    {
        root = GetLDPServer(port.GetProtocolServer());
        EmProto_EInterfaceItem item;
        item.SetDescription("eth1");
        const uint32_t itemId = table.AddInterface(item);
        root->SetInterfaceTable(&table);
        root->SetEnabled(true);
        const std::size_t before = mallinfo2().uordblks;
        for (uint32_t r = 1; r <= kRouters; ++r) {
            root->GetRouters().AddNewWithID(r);
            ELDPRouter& router = *root->GetRouters().GetByID(r);
            router.SetRouterId(0x0A000000 + r);
            router.SetEnabled(true);
            router.SetL2ParamFlag(true);
            for (uint32_t i = 1; i <= kPerRouter; ++i) {
                router.GetInterfaces().AddNewWithID(i);
                ELDPInterface& iface = *router.GetInterfaces().GetByID(i);
                iface.SetInterfaceId(itemId);
                iface.SetEnabled(true);
                EmProto_EAnyIpRouteRange prefixes;
                prefixes.SetAddress(V4(20, static_cast<uint8_t>(r), static_cast<uint8_t>(i), 0));
                prefixes.SetMasks(24);
                prefixes.SetCount(1);
                ELDPAdvertisingFecRange fec;
                fec.SetFecRange(prefixes);
                fec.SetEnabled(true);
                router.AddAdvertisingFecRange(fec);
            }
            router.GetL2InterfaceRanges().AddNewWithID(1);
            EVPN::ConfigL2InterfaceRange& l2 = *router.GetL2InterfaceRanges().GetByID(1);
            l2.SetEnabled(true);
            for (uint32_t v = 1; v <= kVcRanges; ++v) {
                EVPN::ConfigL2VCRange vc;
                vc.SetPeerAddress(V4(10, 9, static_cast<uint8_t>(r), static_cast<uint8_t>(v)));
                vc.SetVcId(1000 * r + v);
                vc.SetEnabled(true);
                l2.GetVCRanges().AddCopyWithID(v, vc);
            }
        }
        heapPerVcRange = static_cast<double>(mallinfo2().uordblks - before) / (kRouters * kVcRanges);
        handler = std::make_unique<ELDPProtocolHandler>(&port, nullptr);
        handler->UseLink(&link);
    }
    ~PushLab()
    {
        handler->UseLink(nullptr);
        handler.reset();
        root->SetInterfaceTable(nullptr);
    }

    Registered registered;
    EPort port;
    EmProto_EInterfaceTable table;
    ELDPServer* root = nullptr;
    CountingLink link;
    std::unique_ptr<ELDPProtocolHandler> handler;
    double heapPerVcRange = 0;
};

PushLab& Lab()
{
    static PushLab lab;
    return lab;
}

// The bytes one push hands the link.
std::size_t PushBytes()
{
    static const std::size_t bytes = [] {
        PushLab& lab = Lab();
        lab.link.bytes = 0;
        lab.handler->AddRouters(lab.root);
        return lab.link.bytes;
    }();
    return bytes;
}

void BM_LdpStartPush(benchmark::State& state)
{
    PushLab& lab = Lab();
    PushBytes();
    for (auto _ : state) {
        lab.link.frames = 0;
        benchmark::DoNotOptimize(lab.handler->AddRouters(lab.root));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["frames"] = static_cast<double>(lab.link.frames);
    state.counters["bytes"] = static_cast<double>(PushBytes());
    state.counters["heap_bytes_per_vc_range"] = lab.heapPerVcRange;
}
BENCHMARK(BM_LdpStartPush)->Unit(benchmark::kMillisecond);

void BM_LdpStartPushMemcpy(benchmark::State& state) { protoemu_bench::MemcpyBaseline(state, PushBytes()); }
BENCHMARK(BM_LdpStartPushMemcpy)->Unit(benchmark::kMillisecond);

}  // namespace

PROTOEMU_RATIO("LDP start push, 100 routers / 4,000 VC ranges", "BM_LdpStartPush", "BM_LdpStartPushMemcpy", 10);

PROTOEMU_BENCH_MAIN()
