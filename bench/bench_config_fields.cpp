// Configuration archives: 10,000 L2 VC ranges, each with a VPLS MAC range,
// its MAC/VLAN range, an IP range and a multi-segment, written into an
// archive and read back from it, beside a memcpy of the same archive bytes.
// The figure that tells what the field walk costs against the bytes it
// moves. The same for 10,000 RSVP-TE tail ranges of a neighbour pair, each
// with a head range, a leaf range and route items, also copied (every LSP
// the engine builds keeps a copy of its tail range), and for 10,000 link
// OAM links with their TLVs.
#include <cstring>
#include <string>
#include <vector>

#include "benchArchive.h"
#include "benchRatio.h"
#include "eArchive.h"
#include "eConfigOAMLink.h"
#include "eRSVPConfigNeighborPair.h"
#include "eVPNConfigL2InterfaceRange.h"
#include "eVPNPwTypes.h"

namespace {

// Sizes all three data sets and is also the item count handed to the helpers, so rates are per
// range or per link, not per child object.
constexpr int kRanges = 10000;

using VCRangeList = EVPN::ConfigL2InterfaceRange::VCRangeList;

// Nothing here looks at whether the text parsed, so pass well-formed literals.
EmProto_EIPAddress Address(const char* text)
{
    EmProto_EIPAddress a;
    a.FromString(text);
    return a;
}

// Ranges as a host configures them: most fields at a value of their own.
const EVPN::ConfigL2InterfaceRange& Ranges()
{
    // Built once on first use and then shared as a constant by the write, read and archive code,
    // so the benchmarks work on the same ranges in whatever order they run.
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
        // One filled range serves as the template. Only its VC id moves, from 100 for the first to
        // 10099 for the last; the other fields and the three children are alike in each range.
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
    // Holds just the VC range list, not the interface range around it, so it has to be read back
    // into a VCRangeList.
    static const std::string bytes = bench_archive::ArchiveOf(Ranges().GetVCRanges());
    return bytes;
}

void BM_VCRangesWrite(benchmark::State& state)
{
    // Both the ranges and their archive are arguments, so they are built before the helper starts.
    bench_archive::Write(state, Ranges().GetVCRanges(), kRanges, &ArchiveBytes());
}
BENCHMARK(BM_VCRangesWrite)->Unit(benchmark::kMillisecond);

void BM_VCRangesRead(benchmark::State& state)
{
    // The type named here must be the one the archive was written from. The lambda tells the
    // helper how many ranges a list holds, as the list types name their count differently: Size
    // here, GetCount for the OAM links.
    bench_archive::Read<VCRangeList>(state, ArchiveBytes(), kRanges, [](const VCRangeList& l) { return l.Size(); });
}
BENCHMARK(BM_VCRangesRead)->Unit(benchmark::kMillisecond);

void BM_VCRangesWriteRead(benchmark::State& state)
{
    // Starts from the live list rather than from the stored archive, since each round trip
    // produces its own.
    bench_archive::WriteRead(state, Ranges().GetVCRanges(), kRanges, [](const VCRangeList& l) { return l.Size(); });
}
BENCHMARK(BM_VCRangesWriteRead)->Unit(benchmark::kMillisecond);

// The archive's bytes copied once per iteration, counted as the same
// 10,000 ranges.
void BM_MemcpyVCRangesArchive(benchmark::State& state)
{
    bench_archive::Memcpy(state, ArchiveBytes(), kRanges);
}
BENCHMARK(BM_MemcpyVCRangesArchive)->Unit(benchmark::kMillisecond);

// --- RSVP-TE tail ranges -----------------------------------------------------------------

EmProto_EIPAddressRange AddressRange(const char* start, unsigned count)
{
    EmProto_EIPAddressRange range;
    range.SetStart(Address(start));
    range.SetCount(count);
    return range;
}

const ERSVPConfigNeighborPair& TailRanges()
{
    // A single neighbour pair owns all the tail ranges, so writing, reading or copying this one
    // object covers the 10,000.
    static const ERSVPConfigNeighborPair pair = [] {
        ERSVPConfigNeighborPair p;
        p.SetNeighborAddress(Address("192.0.2.2"));
        ERSVPConfigDestinationRange tail;
        tail.SetTailAddresses(AddressRange("198.51.100.1", 4));
        tail.SetTunnelIdCount(8);
        tail.SetSendEro(true);
        ERSVPConfigEROItem hop;
        hop.SetPrefix(Address("203.0.113.0"), 24);
        tail.AddEroItem(hop);
        // The RRO item, like the leaf range below, keeps its default values; it is there so that
        // the walk has a child of that kind to visit.
        tail.AddRroItem(ERSVPConfigRROItem());
        ERSVPConfigSenderRange head;
        head.SetHeadAddresses(AddressRange("192.0.2.1", 2));
        head.SetSessionName("head");
        // Turned off next to the explicit name "head", so the range is configured with a given
        // name rather than an automatic one.
        head.SetAutoSessionName(false);
        tail.AddSenderRange(head);
        tail.GetLeafRanges().AddCopy(ERSVPConfigTunnelLeafRange());
        // Nothing changes between turns, so the tail ranges are equal, unlike the VC ranges with
        // their running id.
        for (int i = 0; i < kRanges; ++i) p.AddTailRange(tail);
        return p;
    }();
    return pair;
}

const std::string& TailRangesArchive()
{
    // Archives the whole pair, its neighbour address included, where the VC archive holds only a
    // list. The read must therefore fill an ERSVPConfigNeighborPair.
    static const std::string bytes = bench_archive::ArchiveOf(TailRanges());
    return bytes;
}

void BM_RsvpTailRangesWrite(benchmark::State& state)
{
    bench_archive::Write(state, TailRanges(), kRanges);
}
BENCHMARK(BM_RsvpTailRangesWrite)->Unit(benchmark::kMillisecond);

void BM_RsvpTailRangesRead(benchmark::State& state)
{
    // The count comes from the pair's own tail ranges, the part that was filled 10,000 times.
    bench_archive::Read<ERSVPConfigNeighborPair>(state, TailRangesArchive(), kRanges,
                                                 [](const ERSVPConfigNeighborPair& p) { return p.GetTailRangeCount(); });
}
BENCHMARK(BM_RsvpTailRangesRead)->Unit(benchmark::kMillisecond);

void BM_RsvpTailRangesCopy(benchmark::State& state)
{
    // Copies the objects in memory, with no archive involved, yet its figure is set beside the
    // memcpy of the archive bytes, like those of the write and the read.
    bench_archive::Copy(state, TailRanges(), kRanges, [](const ERSVPConfigNeighborPair& p) { return p.GetTailRangeCount(); });
}
BENCHMARK(BM_RsvpTailRangesCopy)->Unit(benchmark::kMillisecond);

void BM_MemcpyRsvpTailRangesArchive(benchmark::State& state)
{
    bench_archive::Memcpy(state, TailRangesArchive(), kRanges);
}
BENCHMARK(BM_MemcpyRsvpTailRangesArchive)->Unit(benchmark::kMillisecond);

// --- link OAM links -------------------------------------------------------------------------

using OAMLinkList = EmProto_eHal::EUniqueIDMapComponent<OAM::ConfigOAMLink>;

const OAMLinkList& OAMLinks()
{
    // Each link has the same MAC address and one interface, one organization TLV and one variable
    // container, all three left at their defaults. The list itself is the archived object.
    static const OAMLinkList links = [] {
        OAMLinkList list;
        OAM::ConfigOAMLink link;
        link.SetMacAddress(EmProto_EMACAddress("00:10:94:00:00:02"));
        link.AddInterface(OAM::ConfigOAMInterface());
        link.AddOrgSpecInfoTLV(OAM::ConfigOrgSpecInfoTLV());
        link.AddVarRespContainerTLV(OAM::ConfigVarRespContainerTLV());
        for (int i = 0; i < kRanges; ++i) list.AddCopy(link);
        return list;
    }();
    return links;
}

const std::string& OAMLinksArchive()
{
    // Serves only the memcpy baseline; the round trip below works from the live list.
    static const std::string bytes = bench_archive::ArchiveOf(OAMLinks());
    return bytes;
}

void BM_OAMLinksWriteRead(benchmark::State& state)
{
    // Writing and reading are timed together here, and the links have no separate benchmark for
    // either half.
    bench_archive::WriteRead(state, OAMLinks(), kRanges, [](const OAMLinkList& l) { return l.GetCount(); });
}
BENCHMARK(BM_OAMLinksWriteRead)->Unit(benchmark::kMillisecond);

void BM_MemcpyOAMLinksArchive(benchmark::State& state)
{
    bench_archive::Memcpy(state, OAMLinksArchive(), kRanges);
}
BENCHMARK(BM_MemcpyOAMLinksArchive)->Unit(benchmark::kMillisecond);

}  // namespace

// The three VC figures share one baseline, a single copy of the list's archive, so they can be
// compared with each other.
PROTOEMU_RATIO("write 10,000 VC ranges with children", "BM_VCRangesWrite", "BM_MemcpyVCRangesArchive");
PROTOEMU_RATIO("read 10,000 VC ranges with children", "BM_VCRangesRead", "BM_MemcpyVCRangesArchive");
// A round trip is still divided by one copy, not two, so expect about the sum of the two figures
// above rather than their mean.
PROTOEMU_RATIO("write and read 10,000 VC ranges", "BM_VCRangesWriteRead", "BM_MemcpyVCRangesArchive");
PROTOEMU_RATIO("write 10,000 RSVP-TE tail ranges", "BM_RsvpTailRangesWrite", "BM_MemcpyRsvpTailRangesArchive");
PROTOEMU_RATIO("read 10,000 RSVP-TE tail ranges", "BM_RsvpTailRangesRead", "BM_MemcpyRsvpTailRangesArchive");
PROTOEMU_RATIO("copy 10,000 RSVP-TE tail ranges", "BM_RsvpTailRangesCopy", "BM_MemcpyRsvpTailRangesArchive");
// Each family is measured against its own archive, because the sizes differ; a ratio here says
// nothing about the absolute time beside the VC or RSVP-TE lines.
PROTOEMU_RATIO("write and read 10,000 link OAM links", "BM_OAMLinksWriteRead", "BM_MemcpyOAMLinksArchive");

PROTOEMU_BENCH_MAIN()
