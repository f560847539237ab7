// The BGP configuration root: a port's root with 10,000 neighbour ranges,
// each advertising a 100-route range, written into an archive and read back
// from it, beside writing and reading the same tokens with the archive
// alone; and a field edit of the last range beside one of the first, which
// tells whether a command finds its range without a walk over the others.
#include <cstdint>
#include <string>
#include <vector>

#include "benchRatio.h"
#include "eAnyIpRouteRange.h"
#include "eArchive.h"
#include "eBGPServer.h"

namespace {

constexpr int kRanges = 10000;
constexpr unsigned kRoutesPerRange = 100;
// The neighbour range's field of its peer count.
constexpr uint32_t kFieldNumberOfPeers = 7;

EmProto_EIPAddress V4(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    const uint8_t bytes[4] = {a, b, c, d};
    return EmProto_EIPAddress(bytes, EmProto_EIPAddress::kFamilyIPv4);
}

const EBGPServer& Root()
{
    static const EBGPServer root = [] {
        EBGPServer server;
        server.SetEnabled(true);
        EBGP::ConfigRouteRange routes;
        EmProto_EAnyIpRouteRange prefixes;
        prefixes.SetAddress(V4(20, 0, 0, 0));
        prefixes.SetMasks(24);
        prefixes.SetCount(kRoutesPerRange);
        routes.SetRouteRange(prefixes);
        for (int i = 0; i < kRanges; ++i) {
            EBGP::ConfigNeighborRange range;
            range.SetLocalAddress(V4(10, static_cast<uint8_t>(i >> 8), static_cast<uint8_t>(i), 1));
            range.SetDutAddress(V4(10, static_cast<uint8_t>(i >> 8), static_cast<uint8_t>(i), 2));
            range.SetLocalAs(65000);
            range.GetRouteRanges().AddCopy(routes);
            server.AddNeighborRange(range);
        }
        return server;
    }();
    return root;
}

EmProto_EArchive Storing()
{
    EmProto_EArchive out;
    out.SetMode(EmProto_EArchive::kModeStoring);
    return out;
}

const EmProto_EBlob& RootBytes()
{
    static const EmProto_EBlob bytes = [] {
        EmProto_EArchive out = Storing();
        Root().SerializeOut(out);
        return out.GetBuffer();
    }();
    return bytes;
}

// The root's archive as its tokens: each blank-ended decimal word, and each
// run that holds raw string or blob bytes (with the word glued after them)
// as one string.
struct Token {
    bool text;
    unsigned number;
    std::string bytes;
};

const std::vector<Token>& RootTokens()
{
    static const std::vector<Token> tokens = [] {
        std::vector<Token> out;
        const EmProto_EBlob& blob = RootBytes();
        const std::string all(reinterpret_cast<const char*>(blob.GetData()), blob.GetSize());
        size_t at = 0;
        while (at < all.size()) {
            size_t end = all.find(' ', at);
            if (end == std::string::npos) end = all.size();
            const std::string word = all.substr(at, end - at);
            const bool decimal = !word.empty() && word.find_first_not_of("0123456789") == std::string::npos;
            out.push_back(decimal ? Token{false, static_cast<unsigned>(std::stoul(word)), {}} : Token{true, 0, word});
            at = end + 1;
        }
        return out;
    }();
    return tokens;
}

void WriteTokens(EmProto_EArchive& out)
{
    for (const Token& t : RootTokens()) {
        if (t.text) {
            out << t.bytes;
        } else {
            out << t.number;
        }
    }
}

const EmProto_EBlob& TokenBytes()
{
    static const EmProto_EBlob bytes = [] {
        EmProto_EArchive out = Storing();
        WriteTokens(out);
        return out.GetBuffer();
    }();
    return bytes;
}

void BM_BgpRootWrite(benchmark::State& state)
{
    const EBGPServer& root = Root();
    for (auto _ : state) {
        EmProto_EArchive out = Storing();
        root.SerializeOut(out);
        benchmark::DoNotOptimize(out.GetBuffer().GetData());
    }
    state.SetItemsProcessed(state.iterations() * kRanges);
}
BENCHMARK(BM_BgpRootWrite)->Unit(benchmark::kMillisecond);

void BM_ArchiveTokensWrite(benchmark::State& state)
{
    RootTokens();
    for (auto _ : state) {
        EmProto_EArchive out = Storing();
        WriteTokens(out);
        benchmark::DoNotOptimize(out.GetBuffer().GetData());
    }
    state.SetItemsProcessed(state.iterations() * kRanges);
}
BENCHMARK(BM_ArchiveTokensWrite)->Unit(benchmark::kMillisecond);

void BM_BgpRootRead(benchmark::State& state)
{
    const EmProto_EBlob& bytes = RootBytes();
    for (auto _ : state) {
        EmProto_EArchive in;
        in.SetBuffer(bytes, false);
        in.SetMode(EmProto_EArchive::kModeLoading);
        EBGPServer root;
        root.SerializeIn(in);
        benchmark::DoNotOptimize(root.GetNeighborRangeCount());
    }
    state.SetItemsProcessed(state.iterations() * kRanges);
}
BENCHMARK(BM_BgpRootRead)->Unit(benchmark::kMillisecond);

void BM_ArchiveTokensRead(benchmark::State& state)
{
    const std::vector<Token>& tokens = RootTokens();
    const EmProto_EBlob& bytes = TokenBytes();
    for (auto _ : state) {
        EmProto_EArchive in;
        in.SetBuffer(bytes, false);
        in.SetMode(EmProto_EArchive::kModeLoading);
        unsigned sum = 0;
        std::string text;
        for (const Token& t : tokens) {
            if (t.text) {
                in >> text;
                sum += static_cast<unsigned>(text.size());
            } else {
                unsigned v = 0;
                in >> v;
                sum += v;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRanges);
}
BENCHMARK(BM_ArchiveTokensRead)->Unit(benchmark::kMillisecond);

// A host's field edit of the peer count of range `id` of the 10,000, as a
// table message's command reaches the root.
void BM_BgpEditRange(benchmark::State& state)
{
    static EBGPServer root(Root());
    const auto id = static_cast<uint32_t>(state.range(0));
    ESingleCommand command;
    command.SetType(EBGPServer::kCommandEdit);
    command.SetMultiComponentId(EmProto_EMultiComponentId(std::vector<uint32_t>{EBGP::kTagNeighborRange}, {id}));
    command.SetPath({kFieldNumberOfPeers});
    uint32_t peers = 1;
    for (auto _ : state) {
        EmProto_EArchive value = Storing();
        value << (peers++ % 16 + 1);
        value.GetBlob(command.GetDataRef());
        EmProto_eHal::ConfigEventBGP event;
        if (!root.ApplyConfigEvent(command, &event)) {
            state.SkipWithError("the range did not take the edit");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BgpEditRange)->Arg(1)->Arg(kRanges);

}  // namespace

PROTOEMU_RATIO("write a root of 10,000 ranges (100 routes each)", "BM_BgpRootWrite", "BM_ArchiveTokensWrite", 3);
PROTOEMU_RATIO("read a root of 10,000 ranges (100 routes each)", "BM_BgpRootRead", "BM_ArchiveTokensRead", 3);
PROTOEMU_RATIO("edit range 10,000 against range 1", "BM_BgpEditRange/10000", "BM_BgpEditRange/1", 1.0);

PROTOEMU_BENCH_MAIN()
