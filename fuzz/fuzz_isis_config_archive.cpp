// Feeds arbitrary bytes to the archive readers of the IS-IS configuration
// items (interfaces with their level infos and their list, route ranges and
// their list, MAC ranges, grids, mapping-server entries, SRv6, flexible
// algorithms, BIER, custom TLVs, group ranges, layer-2 grids with their
// items, topology and interested-VLAN ranges, SPB and SPBM ranges, the
// layer-2, TRILL and SPB data of simulated topologies with their ranges), to
// their field edits, and to the FAD decoder: no input
// may crash, hang or read past the archive's data or the blob. The archive
// sits in a buffer whose spare capacity after the data is filled with
// plausible tokens and, under the address sanitizer, poisoned, so a reader
// that looks past "what is left" is caught.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "eISISBierSubDomain.h"
#include "eISISCustomTLVs.h"
#include "eISISFlexAlgo.h"
#include "eISISGroupRange.h"
#include "eISISInterface.h"
#include "eISISL2Grid.h"
#include "eISISL2NetworkTopology.h"
#include "eISISMacRange.h"
#include "eISISRouteRange.h"
#include "eISISRouter.h"
#include "eISISSPBMNetworkRange.h"
#include "eISISSPBNetworkTopology.h"
#include "eISISSPBTopologyRanges.h"
#include "eISISSRMappingServer.h"
#include "eISISSRv6.h"
#include "eIsisGrid.h"
#include "fuzz_support.h"

namespace {

using fuzz_support::ReadTailed;
using fuzz_support::TailedReader;

// The simulated-topology data classes write their kind before their own
// fields, and the list that holds one reads that kind to make the class
// (Create) before the class reads the rest: their written form reads back
// through the kind first.
template <typename T>
struct KindFirst {
    T value;
    void SerializeOut(EmProto_EArchive& ar) const { ar << value; }
    void SerializeIn(EmProto_EArchive& ar)
    {
        ar.GetSigned();
        ar >> value;
    }
};

template <typename T>
void ReadKindFirst(const uint8_t* data, size_t size)
{
    TailedReader reader(data, size);
    try {
        KindFirst<T> read;
        reader.Archive() >> read.value;
        fuzz_support::ArchivedTwiceTheSame(read);
    } catch (const EmProto_ESerializeError&) {
    }
}

// The input after its first byte as the value of the edit that byte names.
template <typename T>
void EditOne(const uint8_t* data, size_t size)
{
    if (size == 0) return;
    TailedReader reader(data + 1, size - 1);
    const std::vector<uint32_t> path = {data[0] % 26u};
    try {
        T value;
        value.ProcessEdit(path.begin(), path.end(), reader.Archive());
        EmProto_EArchive out;
        out.SetMode(EmProto_EArchive::kModeStoring);
        out << value;
    } catch (const EmProto_ESerializeError&) {
    } catch (const std::runtime_error&) {
    }
}

// The input after its first three bytes as the value of the interface edit
// they name (a link-state field, an IS-IS field, a level value), on two
// interfaces of which the first is null.
void EditInterfaces(const uint8_t* data, size_t size)
{
    if (size < 3) return;
    TailedReader reader(data + 3, size - 3);
    const EmProto_eHal::FieldPath full = {data[0] % 8u, data[1] % 20u, data[2] % 5u, data[2] / 5u % 6u};
    const EmProto_eHal::FieldPath path(full.begin(), full.begin() + 1 + data[0] / 8u % 4u);
    try {
        EISISInterface a;
        EISISInterface b;
        EISISInterface::ProcessEdit({nullptr, &a, &b}, path, reader.Archive());
        EmProto_EArchive out;
        out.SetMode(EmProto_EArchive::kModeStoring);
        out << a << b;
    } catch (const EmProto_ESerializeError&) {
    }
}

void DecodeFad(const uint8_t* data, size_t size)
{
    EmProto_EBlob blob(data, static_cast<unsigned>(size));
    for (unsigned position = 0; position < blob.GetSize();) {
        EISISFlexAlgoDefinition fad;
        const auto result = fad.Decode(blob, position);
        EmProto_EBlob out;
        out.SetCapacity(fad.GetEncodedSize(), false);
        out.SetSize(0);
        fad.Encode(out, 0);
        if (result.consumed == 0) break;
        position += result.consumed;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (fuzz_support::QuietStdout(), true);
    (void)quiet;
    ReadTailed<EISISInterface>(data, size);
    ReadTailed<EISISInterfaceList>(data, size);
    ReadTailed<EISISLevelXInfo>(data, size);
    ReadTailed<EISISRouteRange>(data, size);
    ReadTailed<EISISRouteRangeList>(data, size);
    ReadTailed<EISISUnicastMacRange>(data, size);
    ReadTailed<EISISMulticastMacRange>(data, size);
    ReadTailed<EIsisGrid>(data, size);
    ReadTailed<EISISSRMappingServer>(data, size);
    ReadTailed<EISISSRv6AdjSID>(data, size);
    ReadTailed<EISISSRv6EndSID>(data, size);
    ReadTailed<EISISSRv6LocatorEntry>(data, size);
    ReadTailed<EISISRouterFlexAlgo>(data, size);
    ReadTailed<EISISInterfaceFlexAlgoApps>(data, size);
    ReadTailed<EISISBierSubDomain>(data, size);
    ReadTailed<EISISRouterCustomTLVs>(data, size);
    ReadTailed<EISISGroupRange>(data, size);
    ReadTailed<EISISL2Grid>(data, size);
    ReadTailed<EISISL2GridOutsideLinks>(data, size);
    ReadTailed<EISISL2GridUnicastMACRange>(data, size);
    ReadTailed<EISISL2GridMulticastMACRange>(data, size);
    ReadTailed<EISISL2GridMulticastIPGroupRange>(data, size);
    ReadTailed<EISISL2TopologyRanges>(data, size);
    ReadTailed<EISISL2TopologyRangesPerNetworkRange>(data, size);
    ReadTailed<EISISL2InterestedVLANRanges>(data, size);
    ReadTailed<EISISL2InterestedVLANRangesPerNetworkRange>(data, size);
    ReadTailed<EISISSPBTopologyRanges>(data, size);
    ReadTailed<EISISSPBBaseVIDRange>(data, size);
    ReadTailed<EISISSPBISidRanges>(data, size);
    ReadTailed<EISISSPBMNetworkRange>(data, size);
    ReadTailed<EISISSPBGridOutsideLinks>(data, size);
    ReadTailed<EISISSPBMNodeTopologyRange>(data, size);
    ReadTailed<EISISSPBMNodeBaseVIDRange>(data, size);
    ReadTailed<EISISSPBNodeISIDRange>(data, size);
    ReadKindFirst<EISISL2NetworkTopologyData>(data, size);
    ReadTailed<EISISL2NodeTopologyRange>(data, size);
    ReadTailed<EISISL2NodeInterestedVLANRange>(data, size);
    ReadTailed<EISISL2NodeUnicastMacRange>(data, size);
    ReadTailed<EISISL2NodeMulticastMacRange>(data, size);
    ReadTailed<EISISL2NodeMulticastIPGroupRange>(data, size);
    ReadKindFirst<EISISTRILLNetworkTopologyNodeData>(data, size);
    ReadKindFirst<EISISSPBNetworkTopologyData>(data, size);
    ReadKindFirst<EISISSPBNetworkTopologyNodeData>(data, size);
    ReadTailed<EISISSPBNodeTopologyRange>(data, size);
    ReadTailed<EISISSPBNodeBaseVIDRange>(data, size);
    ReadTailed<EISISSPBMNodeISIDRange>(data, size);
    EditOne<EISISUnicastMacRange>(data, size);
    EditOne<EISISMulticastMacRange>(data, size);
    EditOne<EIsisGrid>(data, size);
    EditOne<EISISRouterCustomTLVs>(data, size);
    EditOne<EISISGroupRange>(data, size);
    EditOne<EISISL2Grid>(data, size);
    EditOne<EISISL2GridOutsideLinks>(data, size);
    EditOne<EISISL2GridUnicastMACRange>(data, size);
    EditOne<EISISL2GridMulticastMACRange>(data, size);
    EditOne<EISISL2GridMulticastIPGroupRange>(data, size);
    EditOne<EISISL2TopologyRanges>(data, size);
    EditOne<EISISL2TopologyRangesPerNetworkRange>(data, size);
    EditOne<EISISL2InterestedVLANRanges>(data, size);
    EditOne<EISISL2InterestedVLANRangesPerNetworkRange>(data, size);
    EditOne<EISISSPBTopologyRanges>(data, size);
    EditOne<EISISSPBBaseVIDRange>(data, size);
    EditOne<EISISSPBISidRanges>(data, size);
    EditOne<EISISSPBMNetworkRange>(data, size);
    EditOne<EISISSPBGridOutsideLinks>(data, size);
    EditOne<EISISSPBMNodeTopologyRange>(data, size);
    EditOne<EISISSPBMNodeBaseVIDRange>(data, size);
    EditOne<EISISSPBNodeISIDRange>(data, size);
    EditOne<EISISL2NetworkTopologyData>(data, size);
    EditOne<EISISL2NodeTopologyRange>(data, size);
    EditOne<EISISL2NodeInterestedVLANRange>(data, size);
    EditOne<EISISL2NodeUnicastMacRange>(data, size);
    EditOne<EISISL2NodeMulticastMacRange>(data, size);
    EditOne<EISISL2NodeMulticastIPGroupRange>(data, size);
    EditOne<EISISTRILLNetworkTopologyNodeData>(data, size);
    EditOne<EISISSPBNetworkTopologyData>(data, size);
    EditOne<EISISSPBNetworkTopologyNodeData>(data, size);
    EditOne<EISISSPBNodeTopologyRange>(data, size);
    EditOne<EISISSPBNodeBaseVIDRange>(data, size);
    EditOne<EISISSPBMNodeISIDRange>(data, size);
    EditInterfaces(data, size);
    DecodeFad(data, size);
    return 0;
}
