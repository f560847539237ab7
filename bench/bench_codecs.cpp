// The packet, BGP attribute and NSM codecs measured through their public
// interfaces, each beside a memcpy of the same bytes: decode and encode of
// a 64-byte Ethernet/IPv4/UDP frame, a BGP path attribute list of six
// attributes, and an NSM link message.
#include <cstring>
#include <vector>

#include "benchRatio.h"
#include "eBGPASSegment.h"
#include "eBGPAttribute.h"
#include "eBlob.h"
#include "eNSMCodec.h"
#include "nsmSampleLink.h"
#include "ePacket.h"
#include "eProtocolLayers.h"

namespace {

// A memcpy of n bytes per item, the baseline of every codec figure.
void BM_Memcpy(benchmark::State& state)
{
    protoemu_bench::MemcpyBaseline(state, static_cast<std::size_t>(state.range(0)));
}

// --- packet layers ---------------------------------------------------------

struct Headers {
    EmProto_EEthernetMACLayer mac;
    EEthernetII ethernet;
    EmProto_EIPv4 ip;
    EUDP udp;

    Headers()
    {
        const unsigned char dst[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
        const unsigned char src[6] = {0x00, 0x66, 0x77, 0x88, 0x99, 0xAA};
        mac.SetAddresses(EmProto_EBlob(dst, 6), EmProto_EBlob(src, 6));
        ethernet.SetEtherType(0x0800);
        ip.SetAddresses(0xC0000201, 0xC0000202);
        ip.SetProtocol(17);
        ip.SetTTL(64);
        ip.SetPayloadLength(8 + 22);
        udp.SetSourcePort(5000);
        udp.SetDestinationPort(5001);
        udp.SetPayloadLength(22);
    }

    int Encode(EmProto_EBlob& blob) const
    {
        int o = mac.Encode(blob, 0);
        o += ethernet.Encode(blob, o);
        o += ip.Encode(blob, o);
        o += udp.Encode(blob, o);
        return o;
    }
};

EmProto_EBlob Frame64()
{
    EmProto_EBlob blob;
    blob.SetCapacity(64, false);
    blob.Fill(0, 0, 64);
    Headers().Encode(blob);
    blob.SetSize(64);
    return blob;
}

void BM_PacketDecode64(benchmark::State& state)
{
    EmProto_EBlob frame = Frame64();
    for (auto _ : state) {
        EmProto_EPacket packet(&frame);
        packet.Decode(0, EmProto_EPacket::kLinkEthernet);
        benchmark::DoNotOptimize(packet.GetUDPLayer());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_PacketHeadersEncode42(benchmark::State& state)
{
    const Headers headers;
    EmProto_EBlob blob;
    blob.SetCapacity(64, false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(headers.Encode(blob));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

// --- BGP path attributes ---------------------------------------------------

// Origin, AS_PATH, next hop, MED, local preference and two communities.
// The AS_PATH is empty unless `asPath` is set: then one AS_SEQUENCE of three
// ASes (a segment goes on the wire only when enabled).
std::vector<EBGPAttribute> SixAttributes(bool asPath = false)
{
    std::vector<EBGPAttribute> list(6);
    list[0].SetOrigin(0);
    list[1].SetTypeCode(EBGPAttribute::kAsPath);
    EBGPASSegment segment;
    segment.SetType(2);
    segment.SetEnabled(asPath);
    for (uint16_t as : {65001, 65002, 65003}) segment.AddASNumber(as);
    list[1].AddSegment(segment);
    const unsigned char hop[4] = {192, 0, 2, 1};
    list[2].SetNextHop(EmProto_EBlob(hop, 4));
    list[3].SetMultiExitDisc(10);
    list[4].SetLocalPref(100);
    list[5].AddCommunity(0xFDE80001);
    list[5].AddCommunity(0xFDE80002);
    return list;
}

unsigned EncodeAll(std::vector<EBGPAttribute>& list, EmProto_EBlob& out)
{
    unsigned o = 0;
    for (EBGPAttribute& a : list) o += a.Encode(out, o);
    return o;
}

EmProto_EBlob EncodedSix(unsigned& size, bool asPath = false)
{
    std::vector<EBGPAttribute> list = SixAttributes(asPath);
    EmProto_EBlob out;
    out.SetCapacity(256, false);
    size = EncodeAll(list, out);
    return out;
}

void BM_BgpAttributeListDecode(benchmark::State& state)
{
    unsigned size = 0;
    const EmProto_EBlob wire = EncodedSix(size, state.range(0) != 0);
    std::vector<EBGPAttribute> list(6);
    for (auto _ : state) {
        unsigned o = 0;
        for (EBGPAttribute& a : list) o += a.Decode(wire, o);
        benchmark::DoNotOptimize(o);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["bytes"] = size;
}

void BM_BgpAttributeListEncode(benchmark::State& state)
{
    std::vector<EBGPAttribute> list = SixAttributes(state.range(0) != 0);
    EmProto_EBlob out;
    out.SetCapacity(256, false);
    for (auto _ : state) {
        out.SetSize(0);
        benchmark::DoNotOptimize(EncodeAll(list, out));
    }
    state.SetItemsProcessed(state.iterations());
}

// --- NSM link message ------------------------------------------------------

std::vector<uint8_t> EncodedLink()
{
    std::vector<uint8_t> buffer(1024);
    uint8_t* cursor = buffer.data();
    uint16_t room = static_cast<uint16_t>(buffer.size());
    const nsm_msg_link link = nsmsample::SampleLink();
    ov_nsm_encode_link(cursor, room, link);
    buffer.resize(static_cast<std::size_t>(cursor - buffer.data()));
    return buffer;
}

void BM_NsmLinkDecode(benchmark::State& state)
{
    const std::vector<uint8_t> wire = EncodedLink();
    nsm_msg_link link{};
    for (auto _ : state) {
        const uint8_t* cursor = wire.data();
        uint16_t size = static_cast<uint16_t>(wire.size());
        benchmark::DoNotOptimize(ov_nsm_decode_link(cursor, size, link));
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["bytes"] = static_cast<double>(wire.size());
}

void BM_NsmLinkEncode(benchmark::State& state)
{
    const nsm_msg_link link = nsmsample::SampleLink();
    std::vector<uint8_t> buffer(1024);
    for (auto _ : state) {
        uint8_t* cursor = buffer.data();
        uint16_t room = static_cast<uint16_t>(buffer.size());
        benchmark::DoNotOptimize(ov_nsm_encode_link(cursor, room, link));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

// The least a link decode does: every byte of the 1.2 KB record written
// once, here the message's bytes copied to its head and zeros behind them
// (through the C library, as the codec writes its zeros). A decode must
// write the whole record, since a record read over old bytes must read as a
// fresh one, pairs no TLV reached included.
void BM_NsmLinkRecordFloor(benchmark::State& state)
{
    const std::vector<uint8_t> wire = EncodedLink();
    nsm_msg_link link{};
    auto* record = reinterpret_cast<uint8_t*>(&link);
    void* (*volatile zero)(void*, int, std::size_t) = std::memset;
    for (auto _ : state) {
        benchmark::DoNotOptimize(wire.data());
        std::memcpy(record, wire.data(), wire.size());
        zero(record + wire.size(), 0, sizeof link - wire.size());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

const unsigned kBgpBytes = [] {
    unsigned size = 0;
    EncodedSix(size);
    return size;
}();
const unsigned kBgpPathBytes = [] {
    unsigned size = 0;
    EncodedSix(size, true);
    return size;
}();
const long kNsmBytes = static_cast<long>(EncodedLink().size());

BENCHMARK(BM_PacketDecode64);
BENCHMARK(BM_PacketHeadersEncode42);
BENCHMARK(BM_BgpAttributeListDecode)->Arg(0)->Arg(1);
BENCHMARK(BM_BgpAttributeListEncode)->Arg(0)->Arg(1);
BENCHMARK(BM_NsmLinkDecode);
BENCHMARK(BM_NsmLinkEncode);
BENCHMARK(BM_NsmLinkRecordFloor);
BENCHMARK(BM_Memcpy)->Arg(64)->Arg(42)->Arg(kBgpBytes)->Arg(kBgpPathBytes)->Arg(kNsmBytes);

const std::string kBgpMemcpy = "BM_Memcpy/" + std::to_string(kBgpBytes);
const std::string kBgpPathMemcpy = "BM_Memcpy/" + std::to_string(kBgpPathBytes);
const std::string kNsmMemcpy = "BM_Memcpy/" + std::to_string(kNsmBytes);
PROTOEMU_RATIO("decode of a 64-byte Ethernet/IPv4/UDP frame", "BM_PacketDecode64", "BM_Memcpy/64", 15);
PROTOEMU_RATIO("encode of its headers (42 bytes)", "BM_PacketHeadersEncode42", "BM_Memcpy/42", 10);
PROTOEMU_RATIO("BGP path attribute list (6) decode", "BM_BgpAttributeListDecode/0", kBgpMemcpy.c_str(), 20);
PROTOEMU_RATIO("BGP path attribute list (6) encode", "BM_BgpAttributeListEncode/0", kBgpMemcpy.c_str(), 10);
PROTOEMU_RATIO("BGP list (6), AS_PATH of 3 ASes, decode", "BM_BgpAttributeListDecode/1", kBgpPathMemcpy.c_str(),
               20);
PROTOEMU_RATIO("BGP list (6), AS_PATH of 3 ASes, encode", "BM_BgpAttributeListEncode/1", kBgpPathMemcpy.c_str(),
               10);
PROTOEMU_RATIO("NSM link message decode", "BM_NsmLinkDecode", kNsmMemcpy.c_str(), 5);
PROTOEMU_RATIO("NSM link message encode", "BM_NsmLinkEncode", kNsmMemcpy.c_str(), 3);
PROTOEMU_RATIO("floor: an NSM link record written whole / memcpy", "BM_NsmLinkRecordFloor", kNsmMemcpy.c_str());
PROTOEMU_RATIO("NSM link message decode / that floor", "BM_NsmLinkDecode", "BM_NsmLinkRecordFloor");

}  // namespace

PROTOEMU_BENCH_MAIN()
