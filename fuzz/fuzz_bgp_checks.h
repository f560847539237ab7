// The checks the BGP configuration fuzz targets make of what a reader or an
// edit left: the values keep their limits and encode within a blob's
// capacity, and every child list of the tree has its owner as the parent of
// each item.
#pragma once

#include <vector>

#include "eBGPConfigAdVplsRange.h"
#include "eBGPConfigAttributes.h"
#include "eBGPConfigEVPN.h"
#include "eBGPConfigFilters.h"
#include "eBGPConfigL2Site.h"
#include "eBGPConfigL3Site.h"
#include "eBGPConfigNeighborRange.h"
#include "eBGPConfigOpaqueRouteRange.h"
#include "eBGPConfigPrefixSID.h"
#include "eBGPConfigRouteRange.h"
#include "eBGPConfigSRv6SIDInfo.h"
#include "eBGPConfigUserDefinedAfiSafi.h"
#include "eBGPLegacyConfig.h"
#include "eBGPRouteConfig.h"
#include "eBlob.h"
#include "fuzz_support.h"

namespace fuzz_bgp {

using fuzz_support::Require;

// Nothing is required of this type's values; the empty overload exists so that a call of Check
// with it resolves.
inline void Check(const EBGPGlobalConfig&) {}
inline void Check(const EBGP::ConfigASSegment& s)
{
    // The limit itself is allowed; one AS number more fails.
    Require(s.GetASCount() <= EBGP::ConfigASSegment::kMaxASNumbers);
}
inline void Check(const EBGP::ConfigExtendedCommunity& c)
{
    // A record that does not fit keeps its type and sub-type octets and
    // never a part of its value (RFC 4360 section 2).
    EmProto_EBlob blob;
    // Five bytes leave room for the type, the sub-type and three of the six value octets, so the
    // value cannot fit whole.
    blob.SetCapacity(5, false);
    // The return is the full encoded size even when the blob is too small, so a caller learns of a
    // cut record by comparing it with the blob's size.
    Require(c.Encode(blob, 0) == EBGP::ConfigExtendedCommunity::kEncodedSize);
    Require(blob.GetSize() == 2);
    // The text is dropped; the call is made only to run the formatting on whatever values were
    // read.
    c.ToString();
}
inline void Check(const EBGP::ConfigAttributes& a)
{
    for (const EBGP::ConfigASSegment& s : a.GetASPath()) Check(s);
}
inline void Check(const EBGP::ExtendedConfigAttributes& a)
{
    // The cast picks the base overload. Without it the call would choose this same function again
    // and recurse without end.
    Check(static_cast<const EBGP::ConfigAttributes&>(a));
    for (const EBGP::ConfigExtendedCommunity& c : a.GetExtendedCommunities()) Check(c);
}
inline void Check(const EBGP::eBGPConfigSRv6SIDInfo& s)
{
    EmProto_EBlob blob;
    blob.SetCapacity(20, false);
    // The record starts at byte 3, which leaves 17 of the 20 bytes for it. The return must still
    // be the full record size, and the blob must end exactly at its capacity, neither short of it
    // nor grown past it.
    Require(s.Encode(blob, 3) == EBGP::SRv6SIDInfoRecord::kSize);
    Require(blob.GetSize() == 20);
}
inline void Check(const EBGP::eBGPConfigPrefixSID& p)
{
    for (const EBGP::eBGPConfigSRv6SIDInfo& s : p.GetSidList()) Check(s);
}

inline void Check(const EBGP::ConfigRouteRange& r)
{
    Check(r.GetAttributes());
    // The range holds extended communities of its own beside its attributes, so they are walked
    // separately.
    for (const EBGP::ConfigExtendedCommunity& c : r.GetExtendedCommunities()) Check(c);
}
inline void Check(const EBGP::ConfigMPLSRouteRange& r) { Check(static_cast<const EBGP::ConfigRouteRange&>(r)); }
inline void Check(const EBGP::ConfigVPNRouteRange& r)
{
    Check(static_cast<const EBGP::ConfigRouteRange&>(r));
    // Zero is refused as well as anything over 65535: a VPN range has at least one distinguisher.
    Require(r.GetDistinguisherCount() >= 1 && r.GetDistinguisherCount() <= 0xFFFF);
}

inline void Check(const EBGPNeighborRange& r)
{
    for (auto it = r.GetRouteRanges().Begin(); it != r.GetRouteRanges().End(); ++it) {
        // The parent is compared by address, so a route range that still points at an earlier
        // owner, as after a careless copy or move of the neighbor range, fails here.
        Require(r.GetRouteRanges().GetItem(it)->GetParent() == &r);
    }
}
// Shared by the internal and external configurations. The Check overload for the range type has to
// be declared above this template: at instantiation, lookup adds only the namespaces of the
// argument, and fuzz_bgp is not found that way.
template <class Config>
void CheckConfig(const Config& c)
{
    for (auto it = c.GetRanges().Begin(); it != c.GetRanges().End(); ++it) {
        Require(c.GetRanges().GetRangeAt(it)->GetParent() == &c);
        Check(*c.GetRanges().GetRangeAt(it));
    }
}
inline void Check(const EBGPInternalConfig& c) { CheckConfig(c); }
inline void Check(const EBGPExternalConfig& c) { CheckConfig(c); }

// The names are built from what was read; the file operations are not
// called (they reach the file system).
inline void Check(const EBGP::ConfigOpaqueRouteRange& r)
{
    r.GetDaemonFileName();
    r.GetTarFileName(true);
    r.GetName();
}

// Its archive values are taken as they are, the count among them.
inline void Check(const EBGP::ConfigUmhSelectionRouteRange& r)
{
    // Only the base part is checked, and the cast keeps this from calling itself.
    Check(static_cast<const EBGP::ConfigRouteRange&>(r));
}
inline void Check(const EBGP::ConfigPrefixFilter&) {}
inline void Check(const EBGP::ConfigOpaqueRouteImportFilters&) {}

// Every item of a child list has the list's owner as its parent.
template <class Item, class Owner>
void RequireOwned(const EmProto_eHal::EUniqueIDMapComponent2<Item>& list, const Owner& owner)
{
    for (auto it = list.Begin(); it != list.End(); ++it) {
        const Item* item = list.GetItem(it);
        // A dynamic_cast to void pointer yields the address of the complete object, so the
        // comparison holds even if GetParent returns a pointer to a base that lies at another
        // address inside the owner. A null parent stays null and fails.
        Require(dynamic_cast<const void*>(item->GetParent()) == dynamic_cast<const void*>(&owner));
        EmProto_EComponentId path;
        // Item types without a GetIDPath that takes a component id skip this at compile time. The
        // path is new for each item and is not examined; the call only has to return.
        if constexpr (requires { item->GetIDPath(path); }) item->GetIDPath(path);
    }
}

inline void Check(const EBGP::ConfigMcastSenderSite& s) { RequireOwned(s.GetOpaqueValues(), s); }
inline void Check(const EBGP::ConfigMcastReceiverSite&) {}
inline void Check(const EBGP::ConfigTempMcastSenderSite&) {}
inline void Check(const EBGP::ConfigTempMcastReceiverSite&) {}
inline void Check(const EBGP::ConfigL3Site& s)
{
    RequireOwned(s.GetVPNRouteRanges(), s);
    RequireOwned(s.GetUmhSelectionRouteRanges(), s);
    RequireOwned(s.GetSenderSites(), s);
    RequireOwned(s.GetReceiverSites(), s);
    RequireOwned(s.GetOpaqueValues(), s);
    for (auto which : {EBGP::ConfigL3Site::kRouteTargets, EBGP::ConfigL3Site::kUmhImportRouteTargets}) {
        const unsigned held = static_cast<unsigned>(s.GetTargets(which).size());
        // The index held is one past the last target: with 3 targets, index 3 must give null. The
        // count reported may be lower than the number held but not higher.
        Require(s.GetTargetAt(which, held) == nullptr && s.GetTargetCount(which) <= held);
    }
}
inline void Check(const EBGP::ConfigL2MacAddressRange& r)
{
    // The limit is inclusive, so a full set of kMaxTags tags passes.
    Require(r.GetVlanTags().GetTagCount() <= EmProto_EVLANIPAddressTableItemProperties::kMaxTags);
    r.ToString();
}
inline void Check(const EBGP::ConfigL2LabelBlock&) {}
inline void Check(const EBGP::ConfigL2Site& s)
{
    RequireOwned(s.GetLabelBlocks(), s);
    RequireOwned(s.GetMacRanges(), s);
}
inline void Check(const EBGP::ConfigAdVplsRange&) {}
inline void Check(const EBGP::ConfigUserDefinedAfiSafiRoute&) {}
inline void Check(const EBGP::ConfigUserDefinedAfiSafi& f) { RequireOwned(f.GetRoutes(), f); }
inline void Check(const EBGP::ConfigBGPEVPNIPAddress&) {}
inline void Check(const EBGP::ConfigBGPEVPNMACAddressRange& r)
{
    RequireOwned(r.GetIPAddresses(), r);
    r.ToString();
}
inline void Check(const EBGP::ConfigBGPEVPNMACAddressRangeEVI&) {}
inline void Check(const EBGP::ConfigBGPBroadCastDomain& d)
{
    RequireOwned(d.GetMacRanges(), d);
    RequireOwned(d.GetOpaqueValues(), d);
}
inline void Check(const EBGP::ConfigBGPEVI& e)
{
    RequireOwned(e.GetDomains(), e);
    RequireOwned(e.GetOpaqueValues(), e);
    // The answer is not judged; the call only has to cope with any values and child lists that
    // were read.
    e.IsPbbEvpn();
}
inline void Check(const EBGP::ConfigBGPES& s)
{
    RequireOwned(s.GetInstances(), s);
    RequireOwned(s.GetMacRanges(), s);
    s.GetSegmentAttributes();
}
inline void Check(const EBGP::ConfigNeighborRange& r)
{
    RequireOwned(r.GetRouteRanges(), r);
    RequireOwned(r.GetL3Sites(), r);
    RequireOwned(r.GetMPLSRouteRanges(), r);
    RequireOwned(r.GetL2Sites(), r);
    RequireOwned(r.GetOpaqueRouteRanges(), r);
    RequireOwned(r.GetAdVplsRanges(), r);
    RequireOwned(r.GetUserDefinedAfiSafis(), r);
    RequireOwned(r.GetEthernetSegments(), r);
    // An AS number above 65535 needs the four-byte switch: 65536 passes with it and fails without
    // it.
    Require(r.GetFourByteAs() || r.GetLocalAs() <= 0xFFFF);
    // The graceful restart time is a 12-bit field on the wire, hence 4095 as the highest value;
    // zero is refused too.
    Require(r.GetRestartTime() >= 1 && r.GetRestartTime() <= 4095);
    // Passes when at least one bit of the mask is set; it does not ask for the whole mask.
    Require((r.GetOptions() & EBGP::ConfigNeighborRange::kOptionsAlwaysSet) != 0);
    r.GetLocalAsText();
    std::vector<uint32_t> peers;
    // The number of peers can come from the input, so the list is built only up to 4096 peers; a
    // larger number would turn one check into a long expansion.
    if (r.GetNumberOfPeers() <= 4096) r.GetPeerInterfaceReferences(peers);
}
inline void Check(const EBGP::EvpnCommandItem&) {}

}  // namespace fuzz_bgp
