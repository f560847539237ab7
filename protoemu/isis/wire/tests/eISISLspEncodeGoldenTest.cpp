// LSPs we build, encoded, as exact bytes (golden/EISISLspEncode.*.txt): the
// codec bench's LSPs (narrow lists, type-135 entries with prefix SIDs,
// type-22 entries with TE sub-CLVs) sent once and again (the second time
// with its checksum and lifetime), a copy of each, each CLV alone, and
// what lands in room one octet short of the whole and short of its half;
// each CLV also behind other bytes, in room for it and one octet short.
// With PROTOEMU_WRITE_GOLDEN set the files are written first.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <typeinfo>

#include "eClock.h"
#include "eISISLinkState.h"
#include "isisTestSupport.h"
#include "testsupport/sourceTree.h"

// Named, so that nothing here meets the helpers of the other tests in a
// unity batch.
namespace IsisLspEncodeGolden {

using namespace IsisTest;

// The returned length, the size reached and the bytes of an encoding into
// `room` octets.
std::string EncodedInto(EISISLinkStateL2& lsp, unsigned room)
{
    EmProto_EBlob b = Room(room);
    const uint32_t n = lsp.Encode(b, 0);
    return "returned " + std::to_string(n) + " size " + std::to_string(b.GetSize()) + " " + Hex(b) + "\n";
}

std::string Describe(EISISLinkStateL2 lsp)
{
    const unsigned whole = lsp.GetPduLength();
    std::string s = "length " + std::to_string(whole) + " clvs " + std::to_string(lsp.GetClvs().size()) + "\n";
    for (const EISISClvPtr& clv : lsp.GetClvs()) {
        s += std::string(typeid(*clv).name()) + " " + std::to_string(clv->GetTotalLength()) + " " +
             EncodeHex(*clv) + "\n";
    }
    // Each CLV once more behind five octets of other bytes: into room for
    // it whole, and into room one octet short of it.
    for (const EISISClvPtr& clv : lsp.GetClvs()) {
        for (unsigned shortBy : {0u, 1u}) {
            EmProto_EBlob b = Room(5 + clv->GetTotalLength() - shortBy);
            b.SetUsedSize(5);
            std::memset(b.GetData(), 0xEE, 5);
            const uint32_t n = clv->Encode(b, 5);
            s += "behind 5 short " + std::to_string(shortBy) + " returned " + std::to_string(n) + " size " +
                 std::to_string(b.GetSize()) + " " + Hex(b) + "\n";
        }
    }
    s += "first " + EncodedInto(lsp, whole);
    s += "again " + EncodedInto(lsp, whole);
    EISISLinkStateL2 copy(lsp);
    s += "copy " + EncodedInto(copy, whole);
    s += "one short " + EncodedInto(lsp, whole - 1);
    s += "half " + EncodedInto(lsp, whole / 2);
    return s;
}

TEST(ISISLspEncodeGolden, BytesAsCaptured)
{
    EmProto_Clock::ScopedManualClock clock(100000);
    const GoldenLspCase cases[] = {
        {"narrow-lists", [] { return NarrowListLsp(); }},
        {"narrow-lists-mixed-bits", [] { return NarrowListLsp(true); }},
        {"prefix-sids", [] { return FullReachabilityLsp(true); }},
        {"te-neighbours", [] { return FullReachabilityLsp(false); }},
    };
    ExpectGoldenLsps("EISISLspEncode", cases, Describe);
}

}  // namespace IsisLspEncodeGolden
