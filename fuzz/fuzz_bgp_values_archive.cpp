// Feeds arbitrary bytes to the archive readers of the BGP configuration
// values (global settings, path attributes and their extended form, AS-path
// segments, extended communities, prefix SIDs and SRv6 SID records, the
// plain, labelled, VPN, UMH-selection and opaque route ranges, the prefix
// and import filters, the old internal and external configurations with
// their neighbour ranges) and, as the value of every field ID, to the edits
// of those that have them: no input may crash, hang or read past the
// archive's data. What was read keeps the values' limits, reads back from
// its own form to the same bytes, and encodes its wire records within a
// blob's capacity.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "eBGPConfigAttributes.h"
#include "eBGPConfigFilters.h"
#include "eBGPConfigOpaqueRouteRange.h"
#include "eBGPConfigPrefixSID.h"
#include "eBGPConfigRouteRange.h"
#include "eBGPLegacyConfig.h"
#include "eBGPConfigSRv6SIDInfo.h"
#include "eBGPRouteConfig.h"
#include "eBlob.h"
#include "fuzz_support.h"

namespace {

using fuzz_support::Require;

void Check(const EBGPGlobalConfig&) {}
void Check(const EBGP::ConfigASSegment& s) { Require(s.GetASCount() <= EBGP::ConfigASSegment::kMaxASNumbers); }
void Check(const EBGP::ConfigExtendedCommunity& c)
{
    // A record that does not fit is cut at the blob's capacity.
    EmProto_EBlob blob;
    blob.SetCapacity(5, false);
    Require(c.Encode(blob, 0) == EBGP::ConfigExtendedCommunity::kEncodedSize);
    Require(blob.GetSize() == 5);
    c.ToString();
}
void Check(const EBGP::ConfigAttributes& a)
{
    for (const EBGP::ConfigASSegment& s : a.GetASPath()) Check(s);
}
void Check(const EBGP::ExtendedConfigAttributes& a)
{
    Check(static_cast<const EBGP::ConfigAttributes&>(a));
    for (const EBGP::ConfigExtendedCommunity& c : a.GetExtendedCommunities()) Check(c);
}
void Check(const EBGP::eBGPConfigSRv6SIDInfo& s)
{
    EmProto_EBlob blob;
    blob.SetCapacity(20, false);
    Require(s.Encode(blob, 3) == EBGP::SRv6SIDInfoRecord::kSize);
    Require(blob.GetSize() == 20);
}
void Check(const EBGP::eBGPConfigPrefixSID& p)
{
    for (const EBGP::eBGPConfigSRv6SIDInfo& s : p.GetSidList()) Check(s);
}

void Check(const EBGP::ConfigRouteRange& r)
{
    Check(r.GetAttributes());
    for (const EBGP::ConfigExtendedCommunity& c : r.GetExtendedCommunities()) Check(c);
}
void Check(const EBGP::ConfigMPLSRouteRange& r) { Check(static_cast<const EBGP::ConfigRouteRange&>(r)); }
void Check(const EBGP::ConfigVPNRouteRange& r)
{
    Check(static_cast<const EBGP::ConfigRouteRange&>(r));
    Require(r.GetDistinguisherCount() >= 1 && r.GetDistinguisherCount() <= 0xFFFF);
}

void Check(const EBGPNeighborRange& r)
{
    for (auto it = r.GetRouteRanges().Begin(); it != r.GetRouteRanges().End(); ++it) {
        Require(r.GetRouteRanges().GetItem(it)->GetParent() == &r);
    }
}
template <class Config>
void CheckConfig(const Config& c)
{
    for (auto it = c.GetRanges().Begin(); it != c.GetRanges().End(); ++it) {
        Require(c.GetRanges().GetRangeAt(it)->GetParent() == &c);
        Check(*c.GetRanges().GetRangeAt(it));
    }
}
void Check(const EBGPInternalConfig& c) { CheckConfig(c); }
void Check(const EBGPExternalConfig& c) { CheckConfig(c); }

// The names are built from what was read; the file operations are not
// called (they reach the file system).
void Check(const EBGP::ConfigOpaqueRouteRange& r)
{
    r.GetDaemonFileName();
    r.GetTarFileName(true);
    r.GetName();
}

// Its archive values are taken as they are, the count among them.
void Check(const EBGP::ConfigUmhSelectionRouteRange& r) { Check(static_cast<const EBGP::ConfigRouteRange&>(r)); }
void Check(const EBGP::ConfigPrefixFilter&) {}
void Check(const EBGP::ConfigOpaqueRouteImportFilters&) {}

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

// The input as the value of every field ID of a route range.
template <typename T>
void EditAll(const uint8_t* data, size_t size)
{
    std::vector<std::vector<uint32_t>> paths;
    for (uint32_t field = 0; field <= 26; ++field) paths.push_back({field});
    fuzz_support::EditCheckedStable<T>(data, size, paths, [](const T& value) { Check(value); });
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
    const uint8_t selector = data[0] % 20;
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
    default: EditGlobal(data, size); break;
    }
    return 0;
}
