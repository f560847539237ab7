// Configuration archives: 10,000 L2 VC ranges, each with a VPLS MAC range,
// its MAC/VLAN range, an IP range and a multi-segment, written into an
// archive and read back from it, beside a memcpy of the same archive bytes.
// The figure that tells what the field walk costs against the bytes it
// moves.
#include <cstring>
#include <string>
#include <vector>

#include "benchRatio.h"
#include "eArchive.h"
#include "eVPNConfigL2InterfaceRange.h"
#include "eVPNPwTypes.h"

namespace {

constexpr int kRanges = 10000;

using VCRangeList = EVPN::ConfigL2InterfaceRange::VCRangeList;

EmProto_EIPAddress Address(const char* text)
{
    EmProto_EIPAddress a;
    a.FromString(text);
    return a;
}

// Ranges as a host configures them: most fields at a value of their own.
const EVPN::ConfigL2InterfaceRange& Ranges()
{
    static const EVPN::ConfigL2InterfaceRange holder = [] {
        EVPN::ConfigL2InterfaceRange range;
        range.SetVcType(EVPN::kPwEthernet);
        EVPN::ConfigL2VCRange vc;
        vc.SetPeerAddress(Address("192.0.2.1"));
        vc.SetDescription("pseudowire to PE 2");
        vc.SetVcCount(4);
        vc.SetMtu(1500);
        vc.SetTdmOptionsEnabled(true);
        vc.SetIncludeRTPHeader(true);
        vc.SetFreq(64);
        EVPN::ConfigL2VplsMacRange mac;
        mac.SetMacAddress(EmProto_EMACAddress("00:10:94:00:00:01"));
        mac.SetCount(16);
        vc.AddVplsMacRange(mac);
        EVPN::ConfigL2IPRange ip;
        ip.SetIpAddress(Address("198.51.100.1"));
        vc.AddIpRange(ip);
        EVPN::ConfigL2VCMultiSegment segment;
        segment.SetSegmentText("segment");
        vc.AddMultiSegment(segment);
        for (int i = 0; i < kRanges; ++i) {
            vc.SetVcId(static_cast<uint32_t>(100 + i));
            range.AddVCRange(vc);
        }
        return range;
    }();
    return holder;
}

const std::string& ArchiveBytes()
{
    static const std::string bytes = [] {
        EmProto_EArchive out;
        out.SetMode(EmProto_EArchive::kModeStoring);
        Ranges().GetVCRanges().SerializeOut(out);
        return std::string(reinterpret_cast<const char*>(out.GetBuffer().GetData()), out.GetBuffer().GetSize());
    }();
    return bytes;
}

void BM_VCRangesWrite(benchmark::State& state)
{
    const VCRangeList& list = Ranges().GetVCRanges();
    for (auto _ : state) {
        EmProto_EArchive out;
        out.SetMode(EmProto_EArchive::kModeStoring);
        list.SerializeOut(out);
        benchmark::DoNotOptimize(out.GetBuffer().GetData());
    }
    state.SetItemsProcessed(state.iterations() * kRanges);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(ArchiveBytes().size()));
}
BENCHMARK(BM_VCRangesWrite)->Unit(benchmark::kMillisecond);

void BM_VCRangesRead(benchmark::State& state)
{
    const std::string& bytes = ArchiveBytes();
    for (auto _ : state) {
        EmProto_EArchive in;
        in.SetMode(EmProto_EArchive::kModeLoading);
        in.SetBuffer(static_cast<unsigned>(bytes.size()), bytes.data(), false);
        VCRangeList list;
        list.SerializeIn(in);
        benchmark::DoNotOptimize(list.Size());
    }
    state.SetItemsProcessed(state.iterations() * kRanges);
}
BENCHMARK(BM_VCRangesRead)->Unit(benchmark::kMillisecond);

void BM_VCRangesWriteRead(benchmark::State& state)
{
    const VCRangeList& list = Ranges().GetVCRanges();
    for (auto _ : state) {
        EmProto_EArchive out;
        out.SetMode(EmProto_EArchive::kModeStoring);
        list.SerializeOut(out);
        EmProto_EArchive in;
        in.SetMode(EmProto_EArchive::kModeLoading);
        in.SetBuffer(out.GetBuffer(), false);
        VCRangeList back;
        back.SerializeIn(in);
        benchmark::DoNotOptimize(back.Size());
    }
    state.SetItemsProcessed(state.iterations() * kRanges);
}
BENCHMARK(BM_VCRangesWriteRead)->Unit(benchmark::kMillisecond);

// The archive's bytes copied once per iteration, counted as the same
// 10,000 ranges.
void BM_MemcpyVCRangesArchive(benchmark::State& state)
{
    const std::string& bytes = ArchiveBytes();
    std::vector<char> to(bytes.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(bytes.data());
        std::memcpy(to.data(), bytes.data(), bytes.size());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRanges);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_MemcpyVCRangesArchive)->Unit(benchmark::kMillisecond);

}  // namespace

PROTOEMU_RATIO("write 10,000 VC ranges with children", "BM_VCRangesWrite", "BM_MemcpyVCRangesArchive");
PROTOEMU_RATIO("read 10,000 VC ranges with children", "BM_VCRangesRead", "BM_MemcpyVCRangesArchive");
PROTOEMU_RATIO("write and read 10,000 VC ranges", "BM_VCRangesWriteRead", "BM_MemcpyVCRangesArchive");

PROTOEMU_BENCH_MAIN()
