// Feeds arbitrary bytes to the archive reader of the port's BGP root (every
// version word it reads, the old internal and external configurations it
// converts), as the value of every field ID to the root's edits, and as a
// run of configuration commands to a root whose neighbour range holds an
// object of every kind down to the EVPN IP addresses: no input may crash,
// hang or read past the archive's data. What a command leaves keeps the
// tree's links (every item parented to its owner, every value within its
// limits) and reads back from its own form to the same bytes.
#include <cstddef>
#include <cstdint>

#include "eBGPServer.h"
#include "fuzz_bgp_checks.h"
#include "fuzz_support.h"

namespace {

using fuzz_bgp::Check;
using fuzz_support::Require;
using namespace EBGP;

// The whole tree below a node: the node's own check, then every child.
template <class T>
void Deep(const T& leaf);
void Deep(const ConfigL3Site& site);
void Deep(const ConfigL2Site& site);
void Deep(const ConfigUserDefinedAfiSafi& family);
void Deep(const ConfigBGPEVPNMACAddressRange& range);
void Deep(const ConfigBGPBroadCastDomain& domain);
void Deep(const ConfigBGPEVI& instance);
void Deep(const ConfigBGPES& segment);
void Deep(const ConfigNeighborRange& range);

template <class List>
void DeepItems(const List& list)
{
    for (auto it = list.Begin(); it != list.End(); ++it) Deep(*list.GetItem(it));
}

template <class T>
void Deep(const T& leaf)
{
    Check(leaf);
}
void Deep(const ConfigL3Site& site)
{
    Check(site);
    DeepItems(site.GetVPNRouteRanges());
    DeepItems(site.GetUmhSelectionRouteRanges());
    DeepItems(site.GetReceiverSites());
    DeepItems(site.GetSenderSites());
}
void Deep(const ConfigL2Site& site)
{
    Check(site);
    DeepItems(site.GetLabelBlocks());
    DeepItems(site.GetMacRanges());
}
void Deep(const ConfigUserDefinedAfiSafi& family)
{
    Check(family);
    DeepItems(family.GetRoutes());
}
void Deep(const ConfigBGPEVPNMACAddressRange& range)
{
    Check(range);
    DeepItems(range.GetIPAddresses());
}
void Deep(const ConfigBGPBroadCastDomain& domain)
{
    Check(domain);
    DeepItems(domain.GetMacRanges());
}
void Deep(const ConfigBGPEVI& instance)
{
    Check(instance);
    DeepItems(instance.GetDomains());
}
void Deep(const ConfigBGPES& segment)
{
    Check(segment);
    DeepItems(segment.GetInstances());
    DeepItems(segment.GetMacRanges());
}
void Deep(const ConfigNeighborRange& range)
{
    Check(range);
    DeepItems(range.GetRouteRanges());
    DeepItems(range.GetL3Sites());
    DeepItems(range.GetMPLSRouteRanges());
    DeepItems(range.GetL2Sites());
    DeepItems(range.GetOpaqueRouteRanges());
    DeepItems(range.GetAdVplsRanges());
    DeepItems(range.GetUserDefinedAfiSafis());
    DeepItems(range.GetEthernetSegments());
}

void CheckRoot(const EBGPServer& root)
{
    const EBGPServer::NeighborRanges& ranges = root.GetNeighborRanges();
    for (auto it = ranges.Begin(); it != ranges.End(); ++it) {
        const ConfigNeighborRange* range = ranges.GetItem(it);
        Require(range->GetLocalId() == it->first);
        Require(range->GetParent() == static_cast<const NeighborRangeOwner*>(&root));
        Deep(*range);
    }
}

// Small ids reach the objects the tree holds; the tags of the tree's lists
// are mixed in so that deep paths are formed.
uint32_t PathId(uint8_t byte)
{
    static const uint32_t kIds[] = {0, 1, 2, 3, 1, 2, 3, 4, 8, 9, 10, 18, 19, 24, 29, 31, 35, 42, 44, 45, 46, 47, 52, 1};
    return kIds[byte % (sizeof kIds / sizeof kIds[0])];
}

template <class List>
auto& New(List& list)
{
    return *list.GetItem(list.AddNew());
}

// A neighbour range with one object of every kind below it.
void BuildTree(EBGPServer& root)
{
    ConfigNeighborRange& range = New(root.GetNeighborRanges());
    New(range.GetRouteRanges());
    New(range.GetMPLSRouteRanges());
    ConfigL3Site& l3 = New(range.GetL3Sites());
    New(l3.GetVPNRouteRanges());
    New(l3.GetUmhSelectionRouteRanges());
    New(l3.GetReceiverSites());
    New(New(l3.GetSenderSites()).GetOpaqueValues());
    New(l3.GetOpaqueValues());
    ConfigL2Site& l2 = New(range.GetL2Sites());
    New(l2.GetLabelBlocks());
    New(l2.GetMacRanges());
    New(range.GetOpaqueRouteRanges());
    New(range.GetAdVplsRanges());
    New(New(range.GetUserDefinedAfiSafis()).GetRoutes());
    ConfigBGPES& segment = New(range.GetEthernetSegments());
    ConfigBGPEVI& instance = New(segment.GetInstances());
    New(instance.GetOpaqueValues());
    ConfigBGPBroadCastDomain& domain = New(instance.GetDomains());
    New(domain.GetOpaqueValues());
    New(New(domain.GetMacRanges()).GetIPAddresses());
    ConfigBGPEVPNMACAddressRange* own = segment.GetSegmentMacRange();
    fuzz_support::Require(own != nullptr, "the Ethernet segment's own MAC range");
    New(own->GetIPAddresses());
}

// Up to eight commands on a full tree; what they leave keeps its links and
// reads back from its own form to the same bytes.
void ApplyCommands(const uint8_t* data, size_t size)
{
    EBGPServer root;
    BuildTree(root);
    size_t at = 0;
    // Paths down to an EVPN IP address's list; the range's edit IDs reach 53.
    const fuzz_support::CommandShape shape{12, 0, &PathId, 2, 56};
    ESingleCommand command;
    for (int n = 0; n < 8 && fuzz_support::NextCommand(data, size, at, shape, command); ++n) {
        EmProto_eHal::ConfigEventBGP event;
        EmProto_EComponentId added;
        EmProto_EMultiComponentId created;
        try {
            if (n % 2 == 0) {
                root.ApplyConfigEvent(command, &event, &added);
            } else {
                root.ApplyConfigCommand(command, &created);
            }
        } catch (const EmProto_ESerializeError&) {
        }
        CheckRoot(root);
    }
    fuzz_support::RequireStable(root);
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
    const uint8_t selector = data[0] % 3;
    ++data;
    --size;
    switch (selector) {
    case 0:
        fuzz_support::ReadCheckedStable<EBGPServer>(data, size, [](const EBGPServer& root) { CheckRoot(root); });
        break;
    case 1:
        // Root edit IDs stop at 20; the ones above change nothing.
        fuzz_support::EditEveryField<EBGPServer>(data, size, 22, [](const EBGPServer& root) { CheckRoot(root); });
        break;
    default: ApplyCommands(data, size); break;
    }
    return 0;
}
