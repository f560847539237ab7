// The BGP daemon messages of a large configuration: 10,000 neighbour
// ranges, each with 10 route ranges of 10 routes carrying communities and
// an AS path (1M routes): per range its peer pair, and per route range the
// range, its communities and its AS path, built into one reused blob,
// against a memcpy of the same bytes. Heap bytes per message beside it.
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "benchRatio.h"
#include "eAnyIpRouteRange.h"
#include "eBGPConfigNeighborRange.h"
#include "eBGPConfigRouteRange.h"
#include "eBGPOvOSMessage.h"

namespace {

std::atomic<uint64_t> g_heapBytes{0};

}  // namespace

void* operator new(std::size_t n)
{
    g_heapBytes.fetch_add(n, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using EBGP::OvOSMessage;

constexpr unsigned kNeighbourRanges = 10000;
// Distinct configured ranges the run cycles through: the encoders read
// them, so their count bounds only the memory, not the work.
constexpr unsigned kDistinct = 64;
constexpr unsigned kRouteRanges = 10;

struct Configuration {
    std::vector<EBGP::ConfigNeighborRange> neighbours;
    std::vector<std::vector<EBGP::ConfigRouteRange>> routes;

    Configuration()
    {
        for (unsigned i = 0; i < kDistinct; ++i) {
            EBGP::ConfigNeighborRange n;
            n.SetLocalId(i + 1);
            n.SetPeerType(EBGP::ConfigNeighborRange::kPeerExternal);
            n.SetLocalAs(65000);
            n.SetRemoteAs(65001);
            neighbours.push_back(n);
            std::vector<EBGP::ConfigRouteRange> list;
            for (unsigned r = 0; r < kRouteRanges; ++r) {
                EBGP::ConfigRouteRange range;
                range.SetLocalId(r + 1);
                EmProto_EAnyIpRouteRange ip;
                const unsigned char first[4] = {10, static_cast<unsigned char>(i), static_cast<unsigned char>(r), 0};
                ip.SetAddress(EmProto_EIPAddress(first, EmProto_EIPAddress::kFamilyIPv4));
                ip.SetMasks(24);
                ip.SetCount(10);
                range.SetRouteRange(ip);
                EBGP::ConfigAttributes a;
                for (uint32_t c = 0; c < 4; ++c) a.AddCommunity(0xFDE80000 + c);
                EBGP::ConfigASSegment seg;
                seg.SetSegmentEnabled(true);
                seg.SetSegmentType(2);
                seg.SetASNumbers({65000, 65010, 65020});
                a.AddASSegment(seg);
                range.SetAttributes(a);
                list.push_back(range);
            }
            routes.push_back(list);
        }
    }

    static const Configuration& Get()
    {
        static const Configuration c;
        return c;
    }
};

// The messages of neighbour range i into the blob; bytes written.
std::size_t EncodeNeighbour(EmProto_EBlob& blob, unsigned i, unsigned& messages)
{
    const Configuration& c = Configuration::Get();
    std::size_t bytes = OvOSMessage::EncodePeerPairMessage(blob, c.neighbours[i % kDistinct], 65000, true);
    messages += 1;
    for (const EBGP::ConfigRouteRange& r : c.routes[i % kDistinct]) {
        EmProto_EComponentId path;
        r.GetIDPath(path);
        bytes += OvOSMessage::EncodeRouteRangeMessage(blob, r, 0);
        bytes += OvOSMessage::EncodeCommunitiesMessage(blob, path, r.GetAttributes());
        bytes += OvOSMessage::EncodeAsPathMessage(blob, path, r.GetAttributes());
        messages += 3;
    }
    return bytes;
}

std::size_t BytesOfAll()
{
    EmProto_EBlob blob;
    std::size_t bytes = 0;
    unsigned messages = 0;
    for (unsigned i = 0; i < kNeighbourRanges; ++i) bytes += EncodeNeighbour(blob, i, messages);
    return bytes;
}

void BM_BgpConfigurationMessages(benchmark::State& state)
{
    Configuration::Get();
    EmProto_EBlob blob;
    uint64_t heap = 0;
    uint64_t messages = 0;
    for (auto _ : state) {
        const uint64_t before = g_heapBytes.load(std::memory_order_relaxed);
        unsigned n = 0;
        for (unsigned i = 0; i < kNeighbourRanges; ++i) {
            EncodeNeighbour(blob, i, n);
            benchmark::DoNotOptimize(blob.GetData());
        }
        heap += g_heapBytes.load(std::memory_order_relaxed) - before;
        messages += n;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["heap_bytes_per_message"] = messages ? static_cast<double>(heap) / static_cast<double>(messages) : 0;
}

void BM_MemcpyConfigurationBytes(benchmark::State& state)
{
    static const std::size_t bytes = BytesOfAll();
    protoemu_bench::MemcpyBaseline(state, bytes);
}

BENCHMARK(BM_BgpConfigurationMessages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MemcpyConfigurationBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

PROTOEMU_RATIO("BGP messages of 10,000 neighbour ranges (1M routes)", "BM_BgpConfigurationMessages/real_time",
               "BM_MemcpyConfigurationBytes/real_time", 10);

}  // namespace

PROTOEMU_BENCH_MAIN();
