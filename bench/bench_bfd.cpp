// BFD: the initial flush of 4,096 sessions (one router, 16 interfaces of 256
// sessions) through the handler's state operations and the codec into a
// link that only counts what it is handed, against a memcpy of the same
// bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "benchDaemonLink.h"
#include "benchRatio.h"
#include "eBFDProtocol.h"
#include "eBFDProtocolHandler.h"
#include "eInterfaceTable.h"
#include "ePort.h"

namespace {

using protoemu_bench::CountingLink;
using protoemu_bench::Registered;

constexpr int kInterfaces = 16;
constexpr int kSessions = 256;



struct FlushLab {
    FlushLab()
    {
        root = GetBFDServer(port.GetProtocolServer());
        EmProto_EInterfaceItem item;
        item.SetDescription("eth1");
        const uint32_t itemId = table.AddInterface(item);
        root->SetInterfaceTable(&table);
        root->SetEnabled(true);
        BFD::ConfigBFDRouter router;
        router.SetEnabled(true);
        const uint32_t r = root->AddRouter(router);
        BFD::ConfigBFDRouter& added = *root->GetRouterList().GetByID(r);
        BFD::ConfigBFDSession session;
        session.SetEnabled(true);
        for (int i = 0; i < kInterfaces; ++i) {
            BFD::ConfigBFDInterface iface;
            iface.SetEnabled(true);
            iface.SetInterfaceId(itemId);
            for (int s = 0; s < kSessions; ++s) iface.AddSession(session);
            added.AddInterface(iface);
        }
        handler = std::make_unique<BFD::BFDProtocolHandler>(&port, nullptr);
        handler->UseLink(&link);
    }
    ~FlushLab()
    {
        handler->UseLink(nullptr);
        handler.reset();
        root->SetInterfaceTable(nullptr);
    }

    Registered registered;
    EPort port;
    EmProto_EInterfaceTable table;
    BFD::ConfigBFDServer* root = nullptr;
    CountingLink link;
    std::unique_ptr<BFD::BFDProtocolHandler> handler;
};

FlushLab& Lab()
{
    static FlushLab lab;
    return lab;
}

// The bytes one flush hands the link.
std::size_t FlushBytes()
{
    static const std::size_t bytes = [] {
        FlushLab& lab = Lab();
        lab.link.bytes = 0;
        lab.handler->FlushInitialConfig();
        return lab.link.bytes;
    }();
    return bytes;
}

void BM_BfdInitialFlush(benchmark::State& state)
{
    FlushLab& lab = Lab();
    FlushBytes();
    for (auto _ : state) {
        lab.link.frames = 0;
        benchmark::DoNotOptimize(lab.handler->FlushInitialConfig());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["sessions"] = kInterfaces * kSessions;
    state.counters["frames"] = static_cast<double>(lab.link.frames);
    state.counters["bytes"] = static_cast<double>(FlushBytes());
}
BENCHMARK(BM_BfdInitialFlush)->Unit(benchmark::kMillisecond);

void BM_BfdInitialFlushMemcpy(benchmark::State& state) { protoemu_bench::MemcpyBaseline(state, FlushBytes()); }
BENCHMARK(BM_BfdInitialFlushMemcpy)->Unit(benchmark::kMillisecond);

}  // namespace

PROTOEMU_RATIO("BFD initial flush, 16 interfaces / 4,096 sessions", "BM_BfdInitialFlush", "BM_BfdInitialFlushMemcpy",
               10);

PROTOEMU_BENCH_MAIN()
