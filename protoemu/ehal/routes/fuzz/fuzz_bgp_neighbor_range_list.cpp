// Feeds arbitrary bytes to the archive reader of the BGP neighbour-range
// list (all three of its forms), once into an empty list and once into one
// that already holds ranges, as the older forms append. No input may crash,
// hang or read past the archive's data. Whatever was read must be a sound
// list: every range under the ID it holds, a pair walk that agrees with the
// ranges' route counts, and its own form read back to the same pairs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bgpNeighborRangeStub.h"
#include "fuzz_support.h"

namespace {

using bgpstub::List;
using bgpstub::Range;

void Require(bool condition)
{
    if (!condition) std::abort();
}

std::vector<std::pair<uint32_t, uint32_t>> Pairs(List& list)
{
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    uint64_t routes = 0;
    for (auto at = list.Begin(); at != list.End(); ++at) {
        const Range* range = list.GetRangeAt(at);
        Require(range != nullptr && range->GetLocalId() == at->first);
        routes += range->GetRouteRangeCount();
    }
    Range range;
    EmProto_ERouteRange route;
    List::PairIterator it;
    for (uint32_t i = 0; list.GetPairAt(i, range, route, it); ++i) pairs.emplace_back(it.neighbor->first, it.route->first);
    Require(pairs.size() == routes);
    return pairs;
}

void ReadInto(List& list, const uint8_t* data, size_t size)
{
    fuzz_support::TailedReader reader(data, size);
    try {
        list.SerializeIn(reader.Archive());
    } catch (const EmProto_ESerializeError&) {
        // What was read before the error stays; it must still be sound.
    }
    const auto pairs = Pairs(list);
    EmProto_EArchive out;
    out.SetMode(EmProto_EArchive::kModeStoring);
    list.SerializeOut(out);
    EmProto_EArchive in = fuzz_support::Reader(out.GetBuffer().GetData(), out.GetBuffer().GetSize());
    List again;
    try {
        again.SerializeIn(in);
    } catch (const EmProto_ESerializeError&) {
        std::abort();  // our own form must read back
    }
    Require(Pairs(again) == pairs);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::QuietStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    List empty;
    ReadInto(empty, data, size);

    List held;
    Range range;
    EmProto_EIPAddressRange addresses;
    EmProto_EIPAddress first;
    first.FromString("10.0.0.1");
    addresses.SetStart(first);
    range.SetAddressRange(addresses);
    EmProto_ERouteRange route;
    held.AddRouteRange(range, route);
    held.AddNeighborRange(range);
    ReadInto(held, data, size);
    return 0;
}
