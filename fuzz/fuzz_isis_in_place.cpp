// The type-135 and type-22 CLVs of a received LSP read where they lie, and
// read entry by entry (as a dump does): the same PDU encoding, the same
// count and entries from the getters, the same parts from a Split, for any
// value bytes.
#include <memory>
#include <string>

#include "eClock.h"
#include "eISISClvIsReach.h"
#include "eISISClvPrefix.h"
#include "eISISLinkState.h"
#include "eISISMessage.h"
#include "fuzz_isis_in_place_support.h"
#include "fuzz_support.h"

using namespace fuzz_isis_in_place;

namespace {

template <class List>
std::string SubClvBytes(const List& subs)
{
    std::string s;
    for (const auto& sub : subs) {
        EmProto_EBlob b;
        b.SetCapacity(300, false);
        b.SetSize(0);
        sub->Encode(b, 0);
        s += std::to_string(sub->GetType()) + ":" + b.ToHexString(false) + ";";
    }
    return s;
}

// What the encoder and the getters give of a CLV.
std::string Contents(const EISISClvField& clv)
{
    EmProto_EBlob b;
    b.SetCapacity(300, false);
    b.SetSize(0);
    const uint32_t n = clv.Encode(b, 0);
    std::string s = std::to_string(clv.GetLength()) + " " + std::to_string(n) + " " + b.ToHexString(false);
    if (const auto* v4 = dynamic_cast<const EISISClvExIPERI*>(&clv)) {
        for (unsigned i = 0; i < v4->GetCount(); ++i) {
            EISISClvExIPERI::RouteData r;
            if (!v4->GetRoute(i, r)) __builtin_trap();
            s += "|" + std::to_string(r.metric) + " " + std::to_string(r.upDown) + " " + r.prefix.ToString() + "/" +
                 std::to_string(r.prefixLength) + " " + std::to_string(r.size) + " " + std::to_string(r.maximum) + " " +
                 SubClvBytes(r.subClvs);
        }
    }
    if (const auto* is = dynamic_cast<const EISISClvExISReachability*>(&clv)) {
        for (unsigned i = 0; i < is->GetCount(); ++i) {
            EISISClvExISReachability::NeighborData e;
            if (!is->GetNeighbor(i, e)) __builtin_trap();
            s += "|" + e.neighborId.ToHexString() + " " + std::to_string(e.metric) + " " +
                 std::to_string(e.subClvLength) + " " + std::to_string(e.maxLength) + " " + SubClvBytes(e.subClvs);
        }
    }
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 256) return 0;
    EmProto_Clock::ScopedManualClock clock;
    // The first byte picks the CLV and the Split's room; the rest is its
    // value.
    const uint8_t type = (data[0] & 1) != 0 ? 22 : 135;
    const uint32_t at = data[0] >> 1;
    const EmProto_EBlob bytes = OneClvLsp(type, data + 1, size - 1);
    BothReads reads = ReadBothWays(bytes);
    // A Split's parts, as the encoder and the getters tell them.
    const auto contents = [](const EISISClvField& c) { return Contents(c); };
    EachClvReadTheSame(reads, [&](const EISISClvField& w, const EISISClvField& p) {
        return Contents(w) == Contents(p) && SplitParts(w, at, contents) == SplitParts(p, at, contents);
    });
    std::unique_ptr<EISISMessage>& inPlace = reads.inPlace;
    // A copy of an entry read in place outlives the PDU it came from.
    std::unique_ptr<EISISClvField> copy;
    std::string expected;
    for (const auto& clv : inPlace->GetClvs()) {
        if (clv->GetType() == type) {
            copy = clv->Clone();
            expected = Contents(*clv);
        }
    }
    inPlace.reset();
    if (copy && Contents(*copy) != expected) __builtin_trap();
    return 0;
}
