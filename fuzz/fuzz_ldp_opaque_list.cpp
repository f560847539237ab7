// Feeds arbitrary bytes to the parser of mLDP opaque value lists (the form
// BGP and the LDP daemon carry them in), in a buffer whose tail is poisoned:
// no input may read past its bytes. What was parsed must hold its lengths
// (1..100, value and increment that long) and encode to a list that parses
// back to the same encoding, byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "eMulticastLDPConfigOpaqueValueElement.h"
#include "fuzz_support.h"

namespace {

using Element = EMulticastLDPConfigOpaqueValueElement;

void Require(bool condition)
{
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_support::PoisonedCopy input(data, size);
    Element::List list;
    const bool whole = Element::ParseList(input.data(), static_cast<unsigned>(size), list);
    if (whole) Require(size != 0 || list.empty());
    for (const Element& e : list) {
        Require(e.GetLength() >= 1 && e.GetLength() <= Element::kMaxLength);
        Require(e.GetValue().GetSize() == e.GetLength() && e.GetIncrement().GetSize() == e.GetLength());
    }
    const EmProto_EBlob encoded = Element::EncodeList(list);
    Element::List again;
    Require(Element::ParseList(encoded.GetData(), encoded.GetSize(), again));
    Require(again.size() == list.size());
    const EmProto_EBlob twice = Element::EncodeList(again);
    Require(twice == encoded);
    Element::IncrementList(again);
    Element::DescribeList(again);
    return 0;
}
