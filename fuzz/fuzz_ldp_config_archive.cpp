// Feeds arbitrary bytes to the archive readers of the LDP configuration
// leaves (FEC, mLDP and traffic ranges, targeted peers, ATM label ranges,
// opaque value elements, the learned-labels filter) and, as the value of
// every field ID, to their field edits: no input may crash, hang or read
// past the archive's data. What was read must keep the tree's invariants
// (every child pointing at its holder, an element's value and increment of
// its length) and read back from its own form to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "eLDPAdvertisingFecRange.h"
#include "eLDPAtmLabelRangeComponent.h"
#include "eLDPIncludeIpFecRange.h"
#include "eLDPInterface.h"
#include "eLDPLearnedLabelsFilter.h"
#include "eLDPMulticastLeafRange.h"
#include "eLDPMulticastRootRange.h"
#include "eLDPRequestingFecRange.h"
#include "eLDPTargetedPeer.h"
#include "fuzz_support.h"

namespace {

using fuzz_support::TailedReader;

using fuzz_support::Require;
using fuzz_support::RequireStable;
using fuzz_support::Written;

using fuzz_support::CheckChildren;

template <typename T>
void Check(const T&)
{
}
template <typename Range>
void CheckRange(const Range& r)
{
    CheckChildren(r.GetTrafficRanges(), &r);
    CheckChildren(r.GetOpaqueValues(), &r);
}
void Check(const ELDPMulticastRootRange& r) { CheckRange(r); }
void Check(const ELDPMulticastLeafRange& r) { CheckRange(r); }
// The learned-labels filter's FECMaskMatch goes out signed and comes back
// as an unsigned token: a negative value (no prefix-length test, as any but
// 0 and 1) reads back as another of that meaning, never as itself. The
// meaning must survive; the bytes hold still once the value is one the form
// keeps, which the check leaves in place.
void Check(ELDPLearnedLabelsFilter& f)
{
    const auto test = [](const ELDPLearnedLabelsFilter& g) {
        const int32_t match = g.GetFECMaskMatch();
        return match == ELDPLearnedLabelsFilter::kMaskEqual || match == ELDPLearnedLabelsFilter::kMaskAtLeast ? match
                                                                                                             : -1;
    };
    ELDPLearnedLabelsFilter back;
    fuzz_support::LoadWritten(f, back);
    Require(test(back) == test(f));
    if (f.GetFECMaskMatch() < 0) f.SetFECMaskMatch(2);
}

template <typename T>
void ReadOne(const uint8_t* data, size_t size)
{
    TailedReader reader(data, size);
    T value;
    try {
        reader.Archive() >> value;
    } catch (const EmProto_ESerializeError&) {
        return;
    }
    Check(value);
    RequireStable(value);
}

template <typename T>
void EditAll(const uint8_t* data, size_t size)
{
    for (uint32_t field = 0; field <= 14; ++field) {
        for (const std::vector<uint32_t>& path : {std::vector<uint32_t>{field}, std::vector<uint32_t>{field, 2}}) {
            TailedReader reader(data, size);
            T value;
            try {
                value.ProcessEdit(path.begin(), path.end(), reader.Archive());
            } catch (const EmProto_ESerializeError&) {
                continue;
            }
            Check(value);
            RequireStable(value);
        }
    }
}

void EditElement(const uint8_t* data, size_t size)
{
    for (uint32_t field = 1; field <= 4; ++field) {
        const std::vector<uint32_t> path{field};
        TailedReader reader(data, size);
        EMulticastLDPConfigOpaqueValueElement e;
        try {
            e.ProcessEdit(path.begin(), path.end(), reader.Archive());
        } catch (const EmProto_ESerializeError&) {
            continue;
        }
        // An edited element states what it holds.
        Require(e.GetLength() >= 1 && e.GetLength() <= EMulticastLDPConfigOpaqueValueElement::kMaxLength);
        Require(e.GetDeclaredLength() == e.GetLength());
        Require(e.GetValue().GetSize() == e.GetLength() && e.GetIncrement().GetSize() == e.GetLength());
        RequireStable(e);
    }
}

// The lists of an interface read from the input.
void ReadInterfaceLists(const uint8_t* data, size_t size)
{
    TailedReader reader(data, size);
    ELDPInterface holder;
    try {
        holder.GetTargetedPeers().SerializeIn(reader.Archive());
        holder.GetAtmLabelRanges().SerializeIn(reader.Archive());
    } catch (const EmProto_ESerializeError&) {
    }
    CheckChildren(holder.GetTargetedPeers(), &holder);
    CheckChildren(holder.GetAtmLabelRanges(), &holder);
    const ELDPInterface copy(holder);
    CheckChildren(copy.GetTargetedPeers(), &copy);
    Require(Written(copy.GetTargetedPeers()) == Written(holder.GetTargetedPeers()));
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
    const uint8_t selector = data[0] % 16;
    ++data;
    --size;
    switch (selector) {
    case 0: ReadOne<ELDPRequestingFecRange>(data, size); break;
    case 1: ReadOne<ELDPAdvertisingFecRange>(data, size); break;
    case 2: ReadOne<ELDPIncludeIpFecRange>(data, size); break;
    case 3: ReadOne<ELDPTargetedPeer>(data, size); break;
    case 4: ReadOne<ELDPAtmLabelRangeComponent>(data, size); break;
    case 5: ReadOne<EMulticastLDPConfigOpaqueValueElement>(data, size); break;
    case 6: ReadOne<ELDPMulticastRootRange>(data, size); break;
    case 7: ReadOne<ELDPMulticastLeafRange>(data, size); break;
    case 8: ReadOne<ELDPLearnedLabelsFilter>(data, size); break;
    case 9: ReadInterfaceLists(data, size); break;
    case 10:
        EditAll<ELDPRequestingFecRange>(data, size);
        EditAll<ELDPAdvertisingFecRange>(data, size);
        break;
    case 11:
        EditAll<ELDPIncludeIpFecRange>(data, size);
        EditAll<ELDPTargetedPeer>(data, size);
        break;
    case 12: EditAll<ELDPAtmLabelRangeComponent>(data, size); break;
    case 13: EditElement(data, size); break;
    case 14:
        EditAll<ELDPMulticastRootRange>(data, size);
        EditAll<ELDPMulticastRRTrafficRange>(data, size);
        break;
    default:
        EditAll<ELDPMulticastLeafRange>(data, size);
        EditAll<ELDPMulticastLRTrafficRange>(data, size);
        break;
    }
    return 0;
}
