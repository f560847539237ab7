// Feeds arbitrary bytes to the archive readers of the VPN configuration
// (the L2 interface and VC ranges with their child ranges, the six lists of
// the L2 tree under an LDP router, the VPN route range) and, as the value
// of every field ID, to their field edits: no input may crash, hang or read
// past the archive's data. What was read must keep the tree's invariants
// (one MAC/VLAN range and at least one IP range per VC range, identifiers
// within their lengths, every child pointing at its holder) and must read
// back from its own form, and then again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "eLDPRouter.h"
#include "eVPNConfigL2InterfaceRange.h"
#include "eVPNConfigRouteRange.h"
#include "fuzz_support.h"

namespace {

using fuzz_support::Require;
using fuzz_support::TailedReader;
using fuzz_support::Written;

void Check(const EVPN::ConfigL2VCMultiSegment& segment)
{
    for (unsigned i = 0; i < EVPN::ConfigL2VCMultiSegment::kTlvCount; ++i) {
        const auto& tlv = segment.GetTlv(i);
        Require(tlv.type != 0 && tlv.length != 0 && tlv.value.size() <= 2u * tlv.length);
    }
    Require(segment.GetSegmentText().size() <= EVPN::ConfigL2VCMultiSegment::kMaxSegmentText);
}

using fuzz_support::CheckChildren;

// A VC range that was read in full.
void Check(const EVPN::ConfigL2VCRange& vc)
{
    Require(vc.GetMacVlanRanges().Size() == 1 && vc.GetIpRanges().Size() >= 1);
    Require((vc.GetFlags() & EVPN::ConfigL2VCRange::kFlagReserved) == 0);
    Require(vc.GetPerVcValuesOff() ? vc.GetPerVcValues().empty() : vc.GetPerVcValues().size() == vc.GetVcCount());
    CheckChildren(vc.GetVplsMacRanges(), &vc);
    CheckChildren(vc.GetMacVlanRanges(), &vc);
    CheckChildren(vc.GetIpRanges(), &vc);
    CheckChildren(vc.GetMultiSegments(), &vc);
    for (auto it = vc.GetMultiSegments().Begin(); it != vc.GetMultiSegments().End(); ++it) {
        Check(*vc.GetMultiSegments().GetItem(it));
    }
}

void Check(const EVPN::ConfigL2InterfaceRange& range)
{
    CheckChildren(range.GetVCRanges(), &range);
    for (auto it = range.GetVCRanges().Begin(); it != range.GetVCRanges().End(); ++it) {
        Check(*range.GetVCRanges().GetItem(it));
    }
}

void Check(const EVPN::ConfigL2VplsMacRange&) {}
void Check(const EVPN::ConfigL2MacVlanRange&) {}
void Check(const EVPN::ConfigL2IPRange&) {}
void Check(const EVPN::ConfigRouteRange&) {}

// One value read from the input; a value read in full is checked and must
// read back the same.
template <typename T>
void ReadOne(const uint8_t* data, size_t size)
{
    fuzz_support::ReadCheckedStable<T>(data, size, [](const T& value) { Check(value); });
}

// The input as the value of each field ID of the class (and, for the label
// space, of its first field).
template <typename T>
void EditAll(const uint8_t* data, size_t size)
{
    std::vector<std::vector<uint32_t>> paths;
    for (uint32_t field = 0; field <= 70; ++field) {
        paths.push_back({field});
        paths.push_back({field, 1});
    }
    fuzz_support::EditCheckedStable<T>(data, size, paths, [](const T&) {});
}

// The interface-range list of a router read from the input.
void ReadRouterList(const uint8_t* data, size_t size)
{
    TailedReader reader(data, size);
    ELDPRouter router;
    try {
        router.GetInterfaceRanges().SerializeIn(reader.Archive());
    } catch (const EmProto_ESerializeError&) {
    }
    CheckChildren(router.GetInterfaceRanges(), &router);
    const ELDPRouter copy(router);
    CheckChildren(copy.GetInterfaceRanges(), &copy);
    Require(Written(copy.GetInterfaceRanges()) == Written(router.GetInterfaceRanges()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::QuietStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const uint8_t selector = data[0] % 12;
    ++data;
    --size;
    switch (selector) {
    case 0: ReadOne<EVPN::ConfigL2InterfaceRange>(data, size); break;
    case 1: ReadOne<EVPN::ConfigL2VCRange>(data, size); break;
    case 2: ReadOne<EVPN::ConfigL2VplsMacRange>(data, size); break;
    case 3: ReadOne<EVPN::ConfigL2MacVlanRange>(data, size); break;
    case 4: ReadOne<EVPN::ConfigL2IPRange>(data, size); break;
    case 5: ReadOne<EVPN::ConfigL2VCMultiSegment>(data, size); break;
    case 6: ReadOne<EVPN::ConfigRouteRange>(data, size); break;
    case 7: ReadRouterList(data, size); break;
    case 8: EditAll<EVPN::ConfigL2VCRange>(data, size); break;
    case 9: EditAll<EVPN::ConfigL2InterfaceRange>(data, size); break;
    case 10:
        EditAll<EVPN::ConfigL2VCMultiSegment>(data, size);
        EditAll<EVPN::ConfigL2VplsMacRange>(data, size);
        break;
    default:
        EditAll<EVPN::ConfigL2MacVlanRange>(data, size);
        EditAll<EVPN::ConfigL2IPRange>(data, size);
        break;
    }
    return 0;
}
