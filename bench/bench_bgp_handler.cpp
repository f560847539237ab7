// BGP handler: the start's sends of 10,000 neighbour ranges, each with a
// route range of 100 routes (1,000,000 routes), through the handler into a
// link that only counts what it is handed, against the codec's encoders
// building the same messages over the same tree; and a modify of one range
// among the 10,000 against encoding that range alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "benchDaemonLink.h"
#include "benchRatio.h"
#include "eAnyIpRouteRange.h"
#include "eBGPConfigNeighborRange.h"
#include "eBGPConfigRouteRange.h"
#include "eBGPOvOSMessage.h"
#include "eBGPOvOSProtocolHandler.h"
#include "eBGPProtocol.h"
#include "eBGPRouteConfig.h"
#include "eBGPServer.h"
#include "eConfigEventBGP.h"
#include "ePort.h"

namespace {

using EBGP::ConfigNeighborRange;
using EBGP::ConfigRouteRange;
using EBGP::OvOSMessage;
using protoemu_bench::CountingLink;
using protoemu_bench::Registered;

constexpr uint32_t kRanges = 10000;
constexpr uint32_t kRoutes = 100;
constexpr uint32_t kModified = kRanges / 2;

EmProto_EIPAddress V4(uint32_t hostOrder)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(hostOrder >> 24), static_cast<uint8_t>(hostOrder >> 16),
                              static_cast<uint8_t>(hostOrder >> 8), static_cast<uint8_t>(hostOrder)};
    return EmProto_EIPAddress(bytes, EmProto_EIPAddress::kFamilyIPv4);
}

struct SendLab {
    SendLab()
    {
        root = GetBGPServer(port.GetProtocolServer());
        root->SetEnabled(true);
        root->GetInternalGlobalConfig().SetLocalAs2(100);
        for (uint32_t r = 0; r < kRanges; ++r) {
            ConfigNeighborRange range;
            range.SetLocalAddress(V4(0x0A000000 + r));
            range.SetDutAddress(V4(0x0B000000 + r));
            range.SetEnabled(true);
            EmProto_EAnyIpRouteRange routes;
            routes.SetAddress(V4(0x14000000 + (r << 8)));
            routes.SetMasks(24);
            routes.SetCount(kRoutes);
            routes.SetEnabled(true);
            ConfigRouteRange route;
            route.SetRouteRange(routes);
            route.SetEnabled(true);
            EmProto_eHal::ConfigTree::AddCopyOf(range.GetRouteRanges(), route);
            root->AddNeighborRange(range);
        }
        handler = std::make_unique<EBGP::OvOSProtocolHandler>(&port, nullptr);
        handler->UseLink(&link);
        modify.SetCommandType(2);
        modify.SetMultiComponentId(EmProto_EMultiComponentId(std::vector<uint32_t>{3}, {kModified}));
    }
    ~SendLab()
    {
        handler->UseLink(nullptr);
        handler.reset();
    }

    Registered registered;
    EPort port;
    EBGPServer* root = nullptr;
    CountingLink link;
    std::unique_ptr<EBGP::OvOSProtocolHandler> handler;
    EmProto_eHal::ConfigEventBGP modify;
};

SendLab& Lab()
{
    static SendLab lab;
    return lab;
}

// The attribute messages the handler sends for an object.
std::size_t EncodeAttributes(const EBGP::ConfigAttributes& a, const OvOSMessage::ExtendedCommunities& extended,
                             const EmProto_EComponentId& path)
{
    EmProto_EBlob blob;
    std::size_t bytes = 0;
    if (a.GetCommunitiesPresent()) bytes += OvOSMessage::EncodeCommunitiesMessage(blob, path, a);
    if (a.GetClusterListPresent()) bytes += OvOSMessage::EncodeClusterListMessage(blob, path, a);
    if (a.GetAsPathPresent()) bytes += OvOSMessage::EncodeAsPathMessage(blob, path, a);
    if (!extended.empty()) bytes += OvOSMessage::EncodeExtendedCommunitiesMessage(blob, path, extended);
    benchmark::DoNotOptimize(blob.GetData());
    return bytes;
}

// The codec alone: every message of one range, as the handler sends them.
std::size_t EncodeRange(const ConfigNeighborRange& range)
{
    EmProto_EBlob blob;
    std::size_t bytes = OvOSMessage::EncodePeerPairMessage(blob, range, 100, false);
    EmProto_EComponentId path;
    range.GetIDPath(path);
    const EBGP::BGPLSConfigAttributes& ls = range.GetBgpLsAttributes();
    bytes += EncodeAttributes(ls, ls.GetExtendedCommunities(), path);
    std::vector<EmProto_EBlob> peers;
    OvOSMessage::EncodePeerInterfaceMessages(peers, range);
    for (const EmProto_EBlob& p : peers) bytes += p.GetSize();
    const ConfigNeighborRange::RouteRanges& routes = range.GetRouteRanges();
    for (auto it = routes.Begin(); it != routes.End(); ++it) {
        const ConfigRouteRange& r = *routes.GetItem(it);
        bytes += OvOSMessage::EncodeRouteRangeMessage(blob, r, 0);
        EmProto_EComponentId routePath;
        r.GetIDPath(routePath);
        bytes += EncodeAttributes(r.GetAttributes(), r.GetExtendedCommunities(), routePath);
    }
    const EmProto_EComponentId id(std::vector<uint32_t>{range.GetLocalId()});
    for (const auto& f : range.GetLearnedFilters()) {
        bytes += OvOSMessage::EncodeSetFilterMessage(blob, id, f.GetAfi(), f.GetSafi(), f.GetOption3());
    }
    for (const auto& f : range.GetCapabilityFilters()) {
        bytes += OvOSMessage::EncodeSetCapabilitiesFilterMessage(blob, id, f.GetAfi(), f.GetSafi(), f.GetOption2());
    }
    if (!range.GetPrefixFilters().empty()) {
        bytes += OvOSMessage::EncodeSetPeerAddressListMessage(blob, id, range.GetPrefixFilters());
    }
    benchmark::DoNotOptimize(blob.GetData());
    return bytes;
}

void BM_BgpStartSends(benchmark::State& state)
{
    SendLab& lab = Lab();
    const EBGPServer::NeighborRanges& ranges = lab.root->GetNeighborRanges();
    for (auto _ : state) {
        lab.link.frames = 0;
        lab.link.bytes = 0;
        for (auto it = ranges.Begin(); it != ranges.End(); ++it) lab.handler->SendNeighborRangeOf(*ranges.GetItem(it));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["frames"] = static_cast<double>(lab.link.frames);
    state.counters["bytes"] = static_cast<double>(lab.link.bytes);
}
BENCHMARK(BM_BgpStartSends)->Unit(benchmark::kMillisecond);

void BM_BgpStartEncodersAlone(benchmark::State& state)
{
    SendLab& lab = Lab();
    const EBGPServer::NeighborRanges& ranges = lab.root->GetNeighborRanges();
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (auto it = ranges.Begin(); it != ranges.End(); ++it) bytes += EncodeRange(*ranges.GetItem(it));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BgpStartEncodersAlone)->Unit(benchmark::kMillisecond);

void BM_BgpModifyOneRange(benchmark::State& state)
{
    SendLab& lab = Lab();
    for (auto _ : state) {
        benchmark::DoNotOptimize(lab.handler->HandleConfigEvent(lab.modify));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BgpModifyOneRange)->Unit(benchmark::kMicrosecond);

void BM_BgpEncodeThatRangeAlone(benchmark::State& state)
{
    SendLab& lab = Lab();
    const ConfigNeighborRange& range = *lab.root->GetNeighborRanges().GetByID(kModified);
    for (auto _ : state) {
        benchmark::DoNotOptimize(EncodeRange(range));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BgpEncodeThatRangeAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

PROTOEMU_RATIO("BGP start, 10,000 ranges / 1,000,000 routes", "BM_BgpStartSends", "BM_BgpStartEncodersAlone", 1.5);
PROTOEMU_RATIO("BGP modify of one range among 10,000", "BM_BgpModifyOneRange", "BM_BgpEncodeThatRangeAlone", 1.5);

PROTOEMU_BENCH_MAIN()
