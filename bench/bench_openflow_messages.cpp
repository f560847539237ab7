// OpenFlow daemon requests: a port modification of 10,000 sessions (four
// messages of at most 2728 items) and a flow-statistics request of as many
// sessions as one message holds beside its 1.0 match and 1.3.1 match text
// (2,728, the port modification's batch, would pass 65535 bytes beside
// them and be refused), built by the message handler and handed to a sender that only
// counts them, each beside a memcpy of the bytes it sends.
#include <cstring>
#include <list>
#include <vector>

#include "benchRatio.h"
#include "eArchive.h"
#include "eClientID.h"
#include "eOpenFlowDevice.h"
#include "eOpenFlowFlowStatTrigger.h"
#include "eOpenFlowInterface.h"
#include "eOpenFlowResult.h"
#include "eOpenFlowMessageHandler.h"
#include "eOpenFlowPortModTrigger.h"
#include "eOpenFlowServer.h"
#include "eOpenFlowTriggerAttributes.h"

namespace {

using OpenFlow::OpenFlowMessageHandler;

class CountingSender : public OpenFlow::OpenFlowMessageOwner {
public:
    uint8_t GetPortNumber() const override { return 1; }
    EmProto_ETrace* GetTrace() const override { return nullptr; }
    bool SendFrame(const uint8_t*, std::size_t length) override
    {
        bytes += length;
        ++frames;
        return true;
    }
    std::size_t bytes = 0;
    std::size_t frames = 0;
};

struct Setup {
    Setup()
    {
        server.AddDevice(OpenFlow::ConfigOpenFlowDevice());
        server.GetDevices().GetByID(1)->AddInterface(OpenFlow::ConfigOpenFlowInterface());
        client.SetName("bench");
        for (unsigned i = 0; i < 10000; ++i) {
            sessions.emplace_back(i + 1, i, 0x0000000100000000ull + i, 0, i + 1);
        }
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeStoring);
        flowStats.match13.SerializeOut(ar);
        const std::size_t text = ar.GetBuffer().GetSize();
        flowCount = (OV_FRAME_MAX - OV_OF_FSTAT_TEXT - OV_MSG_OFF_PAYLOAD - text) / OV_OF_ITEM_LEN;
        flowSessions.assign(sessions.begin(), std::next(sessions.begin(), static_cast<long>(flowCount)));
        portMod.SetPortDown(true);
    }
    const OpenFlow::ConfigOpenFlowInterface& Interface() const
    {
        return *server.GetDevices().GetByID(1)->GetInterfaces().GetByID(1);
    }

    OpenFlow::ConfigOpenFlowServer server;
    EmProto_eHal::EmProto_EClientID client;
    OpenFlowMessageHandler::SessionList sessions;
    OpenFlowMessageHandler::SessionList flowSessions;
    OpenFlow::EPortFeatureModificationTriggerAttribute portMod;
    OpenFlow::EFlowStatTriggerAttribute flowStats;
    std::size_t flowCount = 0;
};

const Setup& Fixture()
{
    static const Setup setup;
    return setup;
}

// The bytes one request sends, measured once.
std::size_t SentBytes(int (*send)(OpenFlowMessageHandler&, const Setup&))
{
    CountingSender sender;
    OpenFlowMessageHandler handler(&sender);
    send(handler, Fixture());
    return sender.bytes;
}

int PortMod(OpenFlowMessageHandler& h, const Setup& s)
{
    return h.SendPortModLearnedMsg(s.Interface(), s.client, s.sessions, s.portMod);
}

int FlowStats(OpenFlowMessageHandler& h, const Setup& s)
{
    return h.SendFlowStatsLearnedMsg(s.Interface(), s.client, s.flowSessions, s.flowStats);
}

void Build(benchmark::State& state, int (*send)(OpenFlowMessageHandler&, const Setup&), int64_t sessions)
{
    const Setup& s = Fixture();
    CountingSender sender;
    OpenFlowMessageHandler handler(&sender);
    for (auto _ : state) {
        if (send(handler, s) != OpenFlow::kResultSuccess) {
            state.SkipWithError("the request was not sent");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * sessions);
}

void BM_PortMod10000(benchmark::State& state) { Build(state, &PortMod, 10000); }
BENCHMARK(BM_PortMod10000)->Unit(benchmark::kMicrosecond);

void BM_MemcpyPortMod10000(benchmark::State& state)
{
    protoemu_bench::MemcpyBaseline(state, SentBytes(&PortMod));
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_MemcpyPortMod10000)->Unit(benchmark::kMicrosecond);

void BM_FlowStatsFull(benchmark::State& state)
{
    Build(state, &FlowStats, static_cast<int64_t>(Fixture().flowCount));
    state.counters["sessions"] = static_cast<double>(Fixture().flowCount);
}
BENCHMARK(BM_FlowStatsFull)->Unit(benchmark::kMicrosecond);

void BM_MemcpyFlowStatsFull(benchmark::State& state)
{
    protoemu_bench::MemcpyBaseline(state, SentBytes(&FlowStats));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Fixture().flowCount));
}
BENCHMARK(BM_MemcpyFlowStatsFull)->Unit(benchmark::kMicrosecond);

}  // namespace

PROTOEMU_RATIO("port modification of 10,000 sessions", "BM_PortMod10000", "BM_MemcpyPortMod10000", 10);
PROTOEMU_RATIO("flow statistics filling one message", "BM_FlowStatsFull", "BM_MemcpyFlowStatsFull", 10);

PROTOEMU_BENCH_MAIN()
