// The kinds of object of the LDP tree, one row each: the item's class, the
// kind of its parent, the tag of the parent's list that holds it, that list
// and the parent's add, replace and remove of it. The root's path lookups
// and its application of commands walk these rows.
#pragma once

#include <cstdint>

#include "eLDPRouter.h"

class ELDPServer;

namespace LDPTree {

// The root: the parent of the routers.
struct Root {
    using Item = ELDPServer;
};

// A kind whose parent kind is P, whose items are T in P's list of tag Tag.
template <class T, class P, uint32_t Tag>
struct KindOf {
    using Item = T;
    using Parent = P;
    static constexpr uint32_t kTag = Tag;
};

struct Router : KindOf<ELDPRouter, Root, ELDPRouter::kListId> {
    using List = EmProto_eHal::EUniqueIDMapComponent2<ELDPRouter>;
    template <class S>
    static auto& ListOf(S& root) { return root.GetRouters(); }
    template <class S>
    static uint32_t Add(S& root, const Item& item) { return root.AddRouter(item); }
    template <class S>
    static bool Modify(S& root, uint32_t id, const Item& item) { return root.ModifyRouter(id, item); }
    template <class S>
    static bool Remove(S& root, uint32_t id) { return root.RemoveRouter(id); }
};

struct Interface : KindOf<ELDPInterface, Router, ELDPInterface::kListId> {
    using List = ELDPRouter::InterfaceList;
    template <class R>
    static auto& ListOf(R& r) { return r.GetInterfaces(); }
    static uint32_t Add(ELDPRouter& r, const Item& i) { return r.AddInterface(i); }
    static bool Modify(ELDPRouter& r, uint32_t id, const Item& i) { return r.ModifyInterface(id, i); }
    static bool Remove(ELDPRouter& r, uint32_t id) { return r.RemoveInterface(id); }
};

struct AdvertisingFecRange : KindOf<ELDPAdvertisingFecRange, Router, ELDPAdvertisingFecRange::kListId> {
    using List = ELDPRouter::AdvertisingFecRangeList;
    template <class R>
    static auto& ListOf(R& r) { return r.GetAdvertisingFecRanges(); }
    static uint32_t Add(ELDPRouter& r, const Item& i) { return r.AddAdvertisingFecRange(i); }
    static bool Modify(ELDPRouter& r, uint32_t id, const Item& i) { return r.ModifyAdvertisingFecRange(id, i); }
    static bool Remove(ELDPRouter& r, uint32_t id) { return r.RemoveAdvertisingFecRange(id); }
};

struct RequestingFecRange : KindOf<ELDPRequestingFecRange, Router, ELDPRequestingFecRange::kListId> {
    using List = ELDPRouter::RequestingFecRangeList;
    template <class R>
    static auto& ListOf(R& r) { return r.GetRequestingFecRanges(); }
    static uint32_t Add(ELDPRouter& r, const Item& i) { return r.AddRequestingFecRange(i); }
    static bool Modify(ELDPRouter& r, uint32_t id, const Item& i) { return r.ModifyRequestingFecRange(id, i); }
    static bool Remove(ELDPRouter& r, uint32_t id) { return r.RemoveRequestingFecRange(id); }
};

struct IncludeIpFecRange : KindOf<ELDPIncludeIpFecRange, Router, ELDPIncludeIpFecRange::kListId> {
    using List = ELDPRouter::IncludeIpFecRangeList;
    template <class R>
    static auto& ListOf(R& r) { return r.GetIncludeIpFecRanges(); }
    static uint32_t Add(ELDPRouter& r, const Item& i) { return r.AddIncludeIpFecRange(i); }
    static bool Modify(ELDPRouter& r, uint32_t id, const Item& i) { return r.ModifyIncludeIpFecRange(id, i); }
    static bool Remove(ELDPRouter& r, uint32_t id) { return r.RemoveIncludeIpFecRange(id); }
};

struct TargetedPeer : KindOf<ELDPTargetedPeer, Interface, ELDPTargetedPeer::kListId> {
    using List = ELDPInterface::TargetedPeerList;
    template <class I>
    static auto& ListOf(I& i) { return i.GetTargetedPeers(); }
    static uint32_t Add(ELDPInterface& i, const Item& p) { return i.AddTargetedPeer(p); }
    static bool Modify(ELDPInterface& i, uint32_t id, const Item& p) { return i.ModifyTargetedPeer(id, p); }
    static bool Remove(ELDPInterface& i, uint32_t id) { return i.RemoveTargetedPeer(id); }
};

struct AtmLabelRange : KindOf<ELDPAtmLabelRangeComponent, Interface, ELDPAtmLabelRangeComponent::kListId> {
    using List = ELDPInterface::AtmLabelRangeList;
    template <class I>
    static auto& ListOf(I& i) { return i.GetAtmLabelRanges(); }
    static uint32_t Add(ELDPInterface& i, const Item& a) { return i.AddAtmLabelRange(a); }
    static bool Modify(ELDPInterface& i, uint32_t id, const Item& a) { return i.ModifyAtmLabelRange(id, a); }
    static bool Remove(ELDPInterface& i, uint32_t id) { return i.RemoveAtmLabelRange(id); }
};

struct L2InterfaceRange : KindOf<EVPN::ConfigL2InterfaceRange, Router, EVPN::ConfigL2InterfaceRange::kListId> {
    using List = ELDPRouter::InterfaceRangeList;
    template <class R>
    static auto& ListOf(R& r) { return r.GetL2InterfaceRanges(); }
    static uint32_t Add(ELDPRouter& r, const Item& i) { return r.AddL2InterfaceRange(i); }
    static bool Modify(ELDPRouter& r, uint32_t id, const Item& i) { return r.ModifyL2InterfaceRange(id, i); }
    static bool Remove(ELDPRouter& r, uint32_t id) { return r.RemoveL2InterfaceRange(id); }
};

struct L2VCRange : KindOf<EVPN::ConfigL2VCRange, L2InterfaceRange, EVPN::ConfigL2VCRange::kListId> {
    using List = EVPN::ConfigL2InterfaceRange::VCRangeList;
    template <class I>
    static auto& ListOf(I& i) { return i.GetVCRanges(); }
    static uint32_t Add(EVPN::ConfigL2InterfaceRange& i, const Item& v) { return i.AddVCRange(v); }
    static bool Modify(EVPN::ConfigL2InterfaceRange& i, uint32_t id, const Item& v) { return i.ModifyVCRange(id, v); }
    static bool Remove(EVPN::ConfigL2InterfaceRange& i, uint32_t id) { return i.RemoveVCRange(id); }
};

struct L2VplsMacRange : KindOf<EVPN::ConfigL2VplsMacRange, L2VCRange, EVPN::ConfigL2VplsMacRange::kListId> {
    using List = EVPN::ConfigL2VCRange::VplsMacRangeList;
    template <class V>
    static auto& ListOf(V& v) { return v.GetVplsMacRanges(); }
    static uint32_t Add(EVPN::ConfigL2VCRange& v, const Item& m) { return v.AddVplsMacRange(m); }
    static bool Modify(EVPN::ConfigL2VCRange& v, uint32_t id, const Item& m) { return v.ModifyVplsMacRange(id, m); }
    static bool Remove(EVPN::ConfigL2VCRange& v, uint32_t id) { return v.RemoveVplsMacRange(id); }
};

struct L2MacVlanRange : KindOf<EVPN::ConfigL2MacVlanRange, L2VCRange, EVPN::ConfigL2MacVlanRange::kListId> {
    using List = EVPN::ConfigL2VCRange::MacVlanRangeList;
    template <class V>
    static auto& ListOf(V& v) { return v.GetMacVlanRanges(); }
    static uint32_t Add(EVPN::ConfigL2VCRange& v, const Item& m) { return v.AddMacVlanRange(m); }
    static bool Modify(EVPN::ConfigL2VCRange& v, uint32_t id, const Item& m) { return v.ModifyMacVlanRange(id, m); }
    static bool Remove(EVPN::ConfigL2VCRange& v, uint32_t id) { return v.RemoveMacVlanRange(id); }
};

struct L2IPRange : KindOf<EVPN::ConfigL2IPRange, L2VCRange, EVPN::ConfigL2IPRange::kListId> {
    using List = EVPN::ConfigL2VCRange::IpRangeList;
    template <class V>
    static auto& ListOf(V& v) { return v.GetIpRanges(); }
    static uint32_t Add(EVPN::ConfigL2VCRange& v, const Item& p) { return v.AddIpRange(p); }
    static bool Modify(EVPN::ConfigL2VCRange& v, uint32_t id, const Item& p) { return v.ModifyIpRange(id, p); }
    static bool Remove(EVPN::ConfigL2VCRange& v, uint32_t id) { return v.RemoveIpRange(id); }
};

struct L2VCMultiSegment : KindOf<EVPN::ConfigL2VCMultiSegment, L2VCRange, EVPN::ConfigL2VCMultiSegment::kListId> {
    using List = EVPN::ConfigL2VCRange::MultiSegmentList;
    template <class V>
    static auto& ListOf(V& v) { return v.GetMultiSegments(); }
    static uint32_t Add(EVPN::ConfigL2VCRange& v, const Item& s) { return v.AddMultiSegment(s); }
    static bool Modify(EVPN::ConfigL2VCRange& v, uint32_t id, const Item& s) { return v.ModifyMultiSegment(id, s); }
    static bool Remove(EVPN::ConfigL2VCRange& v, uint32_t id) { return v.RemoveMultiSegment(id); }
};

struct MulticastLeafRange : KindOf<ELDPMulticastLeafRange, Router, ELDPMulticastLeafRange::kListId> {
    using List = ELDPRouter::MulticastLeafRangeList;
    template <class R>
    static auto& ListOf(R& r) { return r.GetMulticastLeafRanges(); }
    static uint32_t Add(ELDPRouter& r, const Item& l) { return r.AddMulticastLeafRange(l); }
    static bool Modify(ELDPRouter& r, uint32_t id, const Item& l) { return r.ModifyMulticastLeafRange(id, l); }
    static bool Remove(ELDPRouter& r, uint32_t id) { return r.RemoveMulticastLeafRange(id); }
};

struct MulticastRootRange : KindOf<ELDPMulticastRootRange, Router, ELDPMulticastRootRange::kListId> {
    using List = ELDPRouter::MulticastRootRangeList;
    template <class R>
    static auto& ListOf(R& r) { return r.GetMulticastRootRanges(); }
    static uint32_t Add(ELDPRouter& r, const Item& l) { return r.AddMulticastRootRange(l); }
    static bool Modify(ELDPRouter& r, uint32_t id, const Item& l) { return r.ModifyMulticastRootRange(id, l); }
    static bool Remove(ELDPRouter& r, uint32_t id) { return r.RemoveMulticastRootRange(id); }
};

// The traffic ranges of an mLDP range of kind RangeKind.
template <class RangeKind>
struct TrafficRangeOf
    : KindOf<typename RangeKind::Item::TrafficRange, RangeKind, RangeKind::Item::TrafficRange::kListId> {
    using Range = typename RangeKind::Item;
    using T = typename Range::TrafficRange;
    using List = typename Range::TrafficList;
    template <class R>
    static auto& ListOf(R& r) { return r.GetTrafficRanges(); }
    static uint32_t Add(Range& r, const T& t) { return r.AddTrafficRange(t); }
    static bool Modify(Range& r, uint32_t id, const T& t) { return r.ModifyTrafficRange(id, t); }
    static bool Remove(Range& r, uint32_t id) { return r.RemoveTrafficRange(id); }
};

// The opaque values of an mLDP range of kind RangeKind, in the list of tag
// Tag.
template <class RangeKind, uint32_t Tag>
struct OpaqueValueOf : KindOf<EMulticastLDPConfigOpaqueValueElement, RangeKind, Tag> {
    using Range = typename RangeKind::Item;
    using T = EMulticastLDPConfigOpaqueValueElement;
    using List = typename Range::OpaqueValueList;
    template <class R>
    static auto& ListOf(R& r) { return r.GetOpaqueValues(); }
    static uint32_t Add(Range& r, const T& e) { return r.AddOpaqueValue(e); }
    static bool Modify(Range& r, uint32_t id, const T& e) { return r.ModifyOpaqueValue(id, e); }
    static bool Remove(Range& r, uint32_t id) { return r.RemoveOpaqueValue(id); }
};

using LeafTrafficRange = TrafficRangeOf<MulticastLeafRange>;
using LeafOpaqueValue = OpaqueValueOf<MulticastLeafRange, ELDPMulticastLeafRange::kFieldOpaqueValues>;
using RootTrafficRange = TrafficRangeOf<MulticastRootRange>;
using RootOpaqueValue = OpaqueValueOf<MulticastRootRange, ELDPMulticastRootRange::kFieldOpaqueValues>;

// An ordered list of kinds.
template <class... Kinds>
struct KindList {};

}  // namespace LDPTree
