// Feeds arbitrary bytes to the archive readers of the BGP configuration
// values (global settings, path attributes and their extended form, AS-path
// segments, extended communities, prefix SIDs and SRv6 SID records, the
// plain, labelled, VPN, UMH-selection and opaque route ranges, the prefix
// and import filters, the old internal and external configurations with
// their neighbour ranges) and of the tree's leaves (L3 sites with their
// multicast sender and receiver sites and the two temporary multicast
// records, L2 sites with their label blocks and MAC ranges, AD-VPLS ranges,
// user-defined families and routes, Ethernet segments, EVPN instances,
// broadcast domains, EVPN MAC ranges and IP addresses, the old instance MAC
// range, the EVPN command item) and, as the value of every field ID, to the
// edits of those that have them: no input may crash, hang or read past the
// archive's data. What was read keeps the values' limits, reads back from
// its own form to the same bytes, and encodes its wire records within a
// blob's capacity.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_bgp_checks.h"

namespace {

using fuzz_bgp::Check;
using fuzz_support::Require;

template <typename T>
void ReadOne(const uint8_t* data, size_t size)
{
    fuzz_support::ReadCheckedStable<T>(data, size, [](const T& value) { Check(value); });
}

// The input as the value of the edits of the classes edited by a path of
// ids: the global settings, the old configurations, the old neighbour
// ranges.
template <typename T, typename Edit>
void EditPaths(const uint8_t* data, size_t size, Edit edit)
{
    for (uint32_t first = 0; first <= 11; ++first) {
        for (uint32_t second = 0; second <= 4; ++second) {
            fuzz_support::TailedReader reader(data, size);
            T value;
            try {
                edit(value, std::vector<uint32_t>{first, second}, reader.Archive());
            } catch (const EmProto_ESerializeError&) {
                continue;
            }
            fuzz_support::RequireStable(value);
        }
    }
}

void EditGlobal(const uint8_t* data, size_t size)
{
    auto byIds = [](auto& value, const std::vector<uint32_t>& ids, EmProto_EArchive& ar) {
        value.ApplyEdit(ids, ar);
        value.ApplyEdit({ids.front()}, ar);
    };
    EditPaths<EBGPGlobalConfig>(data, size, byIds);
    EditPaths<EBGPInternalConfig>(data, size, byIds);
    EditPaths<EBGPExternalConfig>(data, size, byIds);
    auto ranges = [](auto& value, const std::vector<uint32_t>& ids, EmProto_EArchive& ar) {
        EBGPNeighborRange::ApplyEdit({&value}, ids, ar);
        Check(value);
    };
    EditPaths<EBGPInternalNeighborRange>(data, size, ranges);
    EditPaths<EBGPExternalNeighborRange>(data, size, ranges);
}

// The input as the value of every field ID of a class (the leaves' highest
// is 31).
template <typename T>
void EditAll(const uint8_t* data, size_t size)
{
    fuzz_support::EditEveryField<T>(data, size, 32, [](const T& value) { Check(value); });
}

// The neighbour range's edit IDs reach 53.
void EditNeighborRange(const uint8_t* data, size_t size)
{
    fuzz_support::EditEveryField<EBGP::ConfigNeighborRange>(
        data, size, 55, [](const EBGP::ConfigNeighborRange& value) { Check(value); });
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
    const uint8_t selector = data[0] % 43;
    ++data;
    --size;
    switch (selector) {
    case 0: ReadOne<EBGPGlobalConfig>(data, size); break;
    case 1: ReadOne<EBGP::ConfigASSegment>(data, size); break;
    case 2: ReadOne<EBGP::ConfigExtendedCommunity>(data, size); break;
    case 3: ReadOne<EBGP::ConfigAttributes>(data, size); break;
    case 4: ReadOne<EBGP::ExtendedConfigAttributes>(data, size); break;
    case 5: ReadOne<EBGP::eBGPConfigSRv6SIDInfo>(data, size); break;
    case 6: ReadOne<EBGP::eBGPConfigPrefixSID>(data, size); break;
    case 7: ReadOne<EBGP::ConfigRouteRange>(data, size); break;
    case 8: ReadOne<EBGP::ConfigMPLSRouteRange>(data, size); break;
    case 9: ReadOne<EBGP::ConfigVPNRouteRange>(data, size); break;
    case 10:
        EditAll<EBGP::ConfigRouteRange>(data, size);
        EditAll<EBGP::ConfigMPLSRouteRange>(data, size);
        EditAll<EBGP::ConfigVPNRouteRange>(data, size);
        EditAll<EBGP::ConfigOpaqueRouteRange>(data, size);
        EditAll<EBGP::ConfigUmhSelectionRouteRange>(data, size);
        EditAll<EBGP::ConfigOpaqueRouteImportFilters>(data, size);
        break;
    case 11: ReadOne<EBGPInternalNeighborRange>(data, size); break;
    case 12: ReadOne<EBGPExternalNeighborRange>(data, size); break;
    case 13: ReadOne<EBGPInternalConfig>(data, size); break;
    case 14: ReadOne<EBGPExternalConfig>(data, size); break;
    case 15: ReadOne<EBGP::ConfigOpaqueRouteRange>(data, size); break;
    case 16: ReadOne<EBGP::ConfigUmhSelectionRouteRange>(data, size); break;
    case 17: ReadOne<EBGP::ConfigPrefixFilter>(data, size); break;
    case 18: ReadOne<EBGP::ConfigOpaqueRouteImportFilters>(data, size); break;
    case 19: EditGlobal(data, size); break;
    case 20: ReadOne<EBGP::ConfigL3Site>(data, size); break;
    case 21: ReadOne<EBGP::ConfigMcastSenderSite>(data, size); break;
    case 22: ReadOne<EBGP::ConfigMcastReceiverSite>(data, size); break;
    case 23: ReadOne<EBGP::ConfigTempMcastSenderSite>(data, size); break;
    case 24: ReadOne<EBGP::ConfigTempMcastReceiverSite>(data, size); break;
    case 25: ReadOne<EBGP::ConfigL2Site>(data, size); break;
    case 26: ReadOne<EBGP::ConfigL2LabelBlock>(data, size); break;
    case 27: ReadOne<EBGP::ConfigL2MacAddressRange>(data, size); break;
    case 28: ReadOne<EBGP::ConfigAdVplsRange>(data, size); break;
    case 29: ReadOne<EBGP::ConfigUserDefinedAfiSafi>(data, size); break;
    case 30: ReadOne<EBGP::ConfigUserDefinedAfiSafiRoute>(data, size); break;
    case 31: ReadOne<EBGP::ConfigBGPES>(data, size); break;
    case 32: ReadOne<EBGP::ConfigBGPEVI>(data, size); break;
    case 33: ReadOne<EBGP::ConfigBGPBroadCastDomain>(data, size); break;
    case 34: ReadOne<EBGP::ConfigBGPEVPNMACAddressRange>(data, size); break;
    case 35: ReadOne<EBGP::ConfigBGPEVPNIPAddress>(data, size); break;
    case 36: ReadOne<EBGP::ConfigBGPEVPNMACAddressRangeEVI>(data, size); break;
    case 37: ReadOne<EBGP::EvpnCommandItem>(data, size); break;
    case 38:
        EditAll<EBGP::ConfigL3Site>(data, size);
        EditAll<EBGP::ConfigMcastSenderSite>(data, size);
        EditAll<EBGP::ConfigMcastReceiverSite>(data, size);
        EditAll<EBGP::ConfigL2Site>(data, size);
        EditAll<EBGP::ConfigL2LabelBlock>(data, size);
        break;
    case 39:
        EditAll<EBGP::ConfigL2MacAddressRange>(data, size);
        EditAll<EBGP::ConfigAdVplsRange>(data, size);
        EditAll<EBGP::ConfigUserDefinedAfiSafi>(data, size);
        EditAll<EBGP::ConfigUserDefinedAfiSafiRoute>(data, size);
        EditAll<EBGP::ConfigBGPEVPNMACAddressRangeEVI>(data, size);
        break;
    case 41: ReadOne<EBGP::ConfigNeighborRange>(data, size); break;
    case 42: EditNeighborRange(data, size); break;
    default:
        EditAll<EBGP::ConfigBGPES>(data, size);
        EditAll<EBGP::ConfigBGPEVI>(data, size);
        EditAll<EBGP::ConfigBGPBroadCastDomain>(data, size);
        EditAll<EBGP::ConfigBGPEVPNMACAddressRange>(data, size);
        EditAll<EBGP::ConfigBGPEVPNIPAddress>(data, size);
        break;
    }
    return 0;
}
