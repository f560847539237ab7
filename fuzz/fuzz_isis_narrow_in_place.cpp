// The area address (type 1), IS neighbour (type 2) and IP reachability
// (types 128, 130) CLVs of a received LSP read where they lie, and read entry by entry (as a dump
// does): the same PDU encoding, the same count and entries from the
// getters, the same encoding into any room, the same parts from a Split,
// for any value bytes; and a copy and the parts outlive their PDU.
#include <memory>
#include <string>

#include "eClock.h"
#include "eISISClv.h"
#include "eISISLinkState.h"
#include "eISISMessage.h"
#include "fuzz_isis_in_place_support.h"
#include "fuzz_support.h"

using namespace fuzz_isis_in_place;

namespace {

// What the encoder (into `room` bytes) and the getters give of a CLV.
std::string Contents(const EISISClvField& clv, uint32_t room = 300)
{
    EmProto_EBlob b;
    b.SetCapacity(room, false);
    b.SetSize(0);
    const uint32_t n = clv.Encode(b, 0);
    std::string s = std::to_string(clv.GetLength()) + " " + std::to_string(n) + " " + b.ToHexString(false);
    if (const auto* narrow = dynamic_cast<const EISISClvISNeighborLSP*>(&clv)) {
        s += " v" + std::to_string(narrow->virtualFlag);
        for (unsigned i = 0; i < narrow->GetCount(); ++i) {
            EISISClvISNeighborLSP::Entry e;
            if (!narrow->GetEntry(i, e)) __builtin_trap();
            s += "|" + e.neighbor.ToHexString() + " " + std::to_string(e.metric);
        }
        EISISClvISNeighborLSP::Entry e;
        if (narrow->GetEntry(narrow->GetCount(), e)) __builtin_trap();
    }
    if (const auto* area = dynamic_cast<const EISISClvAreaAddresses*>(&clv)) {
        for (unsigned i = 0; i < area->GetCount(); ++i) {
            EmProto_EBlob address;
            if (!area->GetAreaAddress(i, address)) __builtin_trap();
            s += "|" + address.ToHexString(false);
        }
        EmProto_EBlob address;
        if (area->GetAreaAddress(area->GetCount(), address)) __builtin_trap();
    }
    if (const auto* ip = dynamic_cast<const EISISClvIpReachability*>(&clv)) {
        for (unsigned i = 0; i < ip->GetCount(); ++i) {
            EmProto_EIPAddress address;
            uint8_t length = 0, metric = 0, upDown = 0, external = 0;
            if (!ip->GetAddress(i, address, length, metric, upDown, external)) __builtin_trap();
            s += "|" + address.ToString() + " " + std::to_string(address.GetKind()) + " " + std::to_string(length) +
                 " " + std::to_string(metric) + " " + std::to_string(upDown) + " " + std::to_string(external);
        }
    }
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 256) return 0;
    EmProto_Clock::ScopedManualClock clock;
    // The first byte picks the CLV (its low two bits) and the Split's room
    // and the encoding's (the rest); the rest of the input is its value.
    static const uint8_t kTypes[4] = {2, 128, 130, 1};
    const uint8_t type = kTypes[data[0] & 3];
    const uint32_t at = data[0] >> 2;
    const EmProto_EBlob bytes = OneClvLsp(type, data + 1, size - 1);
    BothReads reads = ReadBothWays(bytes);
    // A Split's parts, as the encoder and the getters tell them.
    const auto contents = [](const EISISClvField& c) { return Contents(c); };
    EachClvReadTheSame(reads, [&](const EISISClvField& w, const EISISClvField& p) {
        return Contents(w) == Contents(p) && Contents(w, at) == Contents(p, at) && SplitParts(w, at, contents) == SplitParts(p, at, contents);
    });
    std::unique_ptr<EISISMessage>& inPlace = reads.inPlace;
    // A copy and the parts of a CLV read in place outlive the PDU.
    std::unique_ptr<EISISClvField> copy, first, rest;
    std::string expected;
    for (const auto& clv : inPlace->GetClvs()) {
        if (clv->GetType() == type) {
            copy = clv->Clone();
            clv->Split(at, first, rest);
            expected = Contents(*clv) + "#" + (first ? Contents(*first) : "") + "#" + (rest ? Contents(*rest) : "");
        }
    }
    inPlace.reset();
    if (copy && Contents(*copy) + "#" + (first ? Contents(*first) : "") + "#" + (rest ? Contents(*rest) : "") != expected) {
        __builtin_trap();
    }
    return 0;
}
