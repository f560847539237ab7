// IS-IS codec speed: decode, and encode with its lengths, checksum and
// padding, of a full 1492-byte LSP, and the decode of one of padding alone
// (what no CLV takes), each beside a memcpy of the same bytes;
// the LSP checksum and HMAC-MD5 over the same bytes beside the same memcpy,
// and the checksum over ranges of 64 to 65535 octets beside memcpys of
// their lengths.
#include <cstring>
#include <vector>

#include "benchRatio.h"
#include "eFletcher.h"
#include "eISISClvIsReach.h"
#include "eISISClvPrefix.h"
#include "eISISClvSid.h"
#include "eISISLinkState.h"
#include "eMD5.h"
#include "isisTestSupport.h"

namespace {

constexpr int kLspBytes = 1492;

// An L2 LSP of area, protocols, interface addresses, IS neighbours and IP
// reachability CLVs, and 6 bytes of padding: exactly 1492 bytes.
EISISLinkStateL2 MakeLsp() { return IsisTest::NarrowListLsp(); }

EmProto_EBlob Encoded(EISISLinkStateL2& lsp)
{
    EmProto_EBlob bytes;
    bytes.SetCapacity(lsp.GetPduLength(), false);
    lsp.Encode(bytes, 0);
    return bytes;
}

void BM_Memcpy(benchmark::State& state) { protoemu_bench::MemcpyBaseline(state, kLspBytes); }

void BM_LspDecode(benchmark::State& state)
{
    EISISLinkStateL2 lsp = MakeLsp();
    Encoded(lsp);
    const EmProto_EBlob bytes = Encoded(lsp);
    for (auto _ : state) {
        auto pdu = EISISMessage::CreateFromBlob(bytes, 0, EIsisRouterId(), nullptr);
        benchmark::DoNotOptimize(pdu.get());
    }
    state.SetItemsProcessed(state.iterations());
}

// The part of the decode that no CLV takes: the PDU's block, its header,
// the checksum over its 1492 bytes, its lifetime's clock; the LSP holds
// padding alone, which is not kept.
void BM_PaddedLspDecode(benchmark::State& state)
{
    EISISLinkStateL2 lsp = IsisTest::TestLsp();
    lsp.PadToLength(kLspBytes);
    const EmProto_EBlob bytes = Encoded(lsp);
    for (auto _ : state) {
        auto pdu = EISISMessage::CreateFromBlob(bytes, 0, EIsisRouterId(), nullptr);
        benchmark::DoNotOptimize(pdu.get());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_LspEncode(benchmark::State& state)
{
    EISISLinkStateL2 lsp = MakeLsp();
    EmProto_EBlob bytes;
    bytes.SetCapacity(kLspBytes, false);
    for (auto _ : state) {
        bytes.SetSize(0);
        lsp.Encode(bytes, 0);
        benchmark::DoNotOptimize(bytes.GetData());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_LspChecksum(benchmark::State& state)
{
    EISISLinkStateL2 lsp = MakeLsp();
    EmProto_EBlob bytes = Encoded(lsp);
    for (auto _ : state) {
        benchmark::DoNotOptimize(LspFletcherSums(bytes.GetData() + 12, kLspBytes - 12));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_HmacMd5(benchmark::State& state)
{
    EISISLinkStateL2 lsp = MakeLsp();
    const EmProto_EBlob bytes = Encoded(lsp);
    const unsigned char key[] = "isis-key";
    unsigned char digest[16];
    for (auto _ : state) {
        hmac_md5(bytes.GetData(), kLspBytes, key, 8, digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetItemsProcessed(state.iterations());
}

// The checksum over growing ranges, its 4096-octet blocks included,
// beside a memcpy of the same length.
void BM_MemcpySized(benchmark::State& state)
{
    protoemu_bench::MemcpyBaseline(state, static_cast<size_t>(state.range(0)));
}

void BM_LspChecksumSized(benchmark::State& state)
{
    const auto n = static_cast<size_t>(state.range(0));
    std::vector<unsigned char> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(i * 131 + 7);
    for (auto _ : state) {
        benchmark::DoNotOptimize(LspFletcherSums(bytes.data(), static_cast<int32_t>(n)));
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_Memcpy);
BENCHMARK(BM_MemcpySized)->Arg(64)->Arg(4096)->Arg(65535);
BENCHMARK(BM_LspChecksumSized)->Arg(64)->Arg(4096)->Arg(65535);
BENCHMARK(BM_LspDecode);
BENCHMARK(BM_PaddedLspDecode);
BENCHMARK(BM_LspEncode);
BENCHMARK(BM_LspChecksum);
BENCHMARK(BM_HmacMd5);

PROTOEMU_RATIO("decode of a 1492-byte LSP", "BM_LspDecode", "BM_Memcpy", 10);
PROTOEMU_RATIO("decode of a 1492-byte LSP of padding alone", "BM_PaddedLspDecode", "BM_Memcpy");
PROTOEMU_RATIO("encode of it with lengths and checksum", "BM_LspEncode", "BM_Memcpy", 10);
PROTOEMU_RATIO("LSP checksum over it", "BM_LspChecksum", "BM_Memcpy");
PROTOEMU_RATIO("LSP checksum over 64 octets", "BM_LspChecksumSized/64", "BM_MemcpySized/64");
PROTOEMU_RATIO("LSP checksum over 4096 octets", "BM_LspChecksumSized/4096", "BM_MemcpySized/4096");
PROTOEMU_RATIO("LSP checksum over 65535 octets", "BM_LspChecksumSized/65535", "BM_MemcpySized/65535");
PROTOEMU_RATIO("HMAC-MD5 over it", "BM_HmacMd5", "BM_Memcpy");

// LSPs full of type-135 entries with prefix SIDs and of type-22 entries
// with TE sub-CLVs: encode, decode and Split of the reachability CLVs.
EISISLinkStateL2 MakeReachabilityLsp(bool prefixes) { return IsisTest::FullReachabilityLsp(prefixes, kLspBytes); }

template <bool kPrefixes>
void BM_ReachabilityEncode(benchmark::State& state)
{
    EISISLinkStateL2 lsp = MakeReachabilityLsp(kPrefixes);
    EmProto_EBlob bytes;
    bytes.SetCapacity(lsp.GetPduLength(), false);
    for (auto _ : state) {
        bytes.SetSize(0);
        lsp.Encode(bytes, 0);
        benchmark::DoNotOptimize(bytes.GetData());
    }
    state.SetItemsProcessed(state.iterations());
}

template <bool kPrefixes>
void BM_ReachabilityDecode(benchmark::State& state)
{
    EISISLinkStateL2 lsp = MakeReachabilityLsp(kPrefixes);
    Encoded(lsp);
    const EmProto_EBlob bytes = Encoded(lsp);
    for (auto _ : state) {
        auto pdu = EISISMessage::CreateFromBlob(bytes, 0, EIsisRouterId(), nullptr);
        benchmark::DoNotOptimize(pdu.get());
    }
    state.SetItemsProcessed(state.iterations());
}

// Every CLV of the LSP cut in two, as the LSP assembly does when a CLV
// does not fit the room left.
template <bool kPrefixes>
void BM_ReachabilitySplit(benchmark::State& state)
{
    EISISLinkStateL2 lsp = MakeReachabilityLsp(kPrefixes);
    const std::vector<EISISClvPtr> clvs(lsp.GetClvs().begin(), lsp.GetClvs().end());
    for (auto _ : state) {
        for (const auto& clv : clvs) {
            std::unique_ptr<EISISClvField> first, rest;
            clv->Split(clv->GetLength() / 2, first, rest);
            benchmark::DoNotOptimize(first.get());
        }
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK_TEMPLATE(BM_ReachabilityEncode, true)->Name("BM_PrefixSidLspEncode");
BENCHMARK_TEMPLATE(BM_ReachabilityDecode, true)->Name("BM_PrefixSidLspDecode");
BENCHMARK_TEMPLATE(BM_ReachabilitySplit, true)->Name("BM_PrefixSidLspSplit");
BENCHMARK_TEMPLATE(BM_ReachabilityEncode, false)->Name("BM_TeLspEncode");
BENCHMARK_TEMPLATE(BM_ReachabilityDecode, false)->Name("BM_TeLspDecode");
BENCHMARK_TEMPLATE(BM_ReachabilitySplit, false)->Name("BM_TeLspSplit");

PROTOEMU_RATIO("encode of an LSP of type-135 entries with prefix SIDs", "BM_PrefixSidLspEncode", "BM_Memcpy", 10);
PROTOEMU_RATIO("decode of it", "BM_PrefixSidLspDecode", "BM_Memcpy", 30);
PROTOEMU_RATIO("Split of its CLVs", "BM_PrefixSidLspSplit", "BM_Memcpy", 15);
PROTOEMU_RATIO("encode of an LSP of type-22 entries with TE sub-CLVs", "BM_TeLspEncode", "BM_Memcpy", 10);
PROTOEMU_RATIO("decode of it", "BM_TeLspDecode", "BM_Memcpy", 30);
PROTOEMU_RATIO("Split of its CLVs", "BM_TeLspSplit", "BM_Memcpy", 15);

}  // namespace

PROTOEMU_BENCH_MAIN()
