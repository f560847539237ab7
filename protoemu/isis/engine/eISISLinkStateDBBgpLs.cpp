// BGP-LS export of the link-state database to NSM (RFC 7752; segment
// routing RFC 9085; SRv6 RFC 9514): the router's own node, its node
// prefixes, route ranges, SRv6 locators and End SIDs, the links the
// database describes, the prefixes of simulated nodes and the locators of
// learned LSPs. One NLRI per message; every NLRI carries the database's
// level as its protocol id and identifier 0, and its node descriptors in
// ascending type order (RFC 7752 3.1).
#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

#include "eBgpLsNsm.h"
#include "eEngineEventData.h"
#include "eISISClvSRv6.h"
#include "eISISClvTE.h"
#include "eISISEngineBgpLs.h"
#include "eISISHandlerServices.h"
#include "eISISInterface.h"
#include "eISISL3NetworkTopology.h"
#include "eISISNSMMessageHandler.h"
#include "eISISNetworkTopology.h"
#include "eISISRouter.h"
#include "eISISSRv6.h"
#include "eISISServer.h"
#include "eISISSubClvCodePoints.h"
#include "eIsisBgpLsReports.h"
#include "eIsisBgpLsView.h"
#include "eIsisOwnPdus.h"
#include "eIsisSrv6Items.h"
#include "eLSProtocolHandler.h"

using isisbgpls::LsContext;

namespace isisbgpls {

// Goes through EIsisRouterId, decoding from offset 0, so the six octets placed in an NLRI follow
// the same system-id parsing as that type. The caller provides room for exactly six.
void SystemIdBytes(const EmProto_EBlob& blob, uint8_t out[6])
{
    EIsisRouterId id;
    id.Decode(blob, 0);
    id.ToBytes(out);
}

// Must run before Node, EmptyNode, Descriptor or Prefix, since it sets the nlri pointer those
// calls use as their parent. The trailing 0 in both forms is the NLRI identifier.
void LsContext::Head(int kind, uint8_t protocol)
{
    // An SRv6 SID NLRI has its own prepare call, which takes the kind, protocol and identifier as
    // plain arguments. Every other kind is made as a top-level descriptor, with a null parent.
    nlri = kind == kSrv6SidNlri ? ov_nsm_bgp_ls_srv6_nlri_prepare(&context, nullptr, count, kind, protocol, 0)
                                : ov_nsm_bgp_ls_descriptor_prepare(&context, nullptr, count, kind,
                                                                   {protocol, uint64_t{0}});
}

// Builds two levels: the local or remote node container under the NLRI, then its sub-descriptors
// under that container. Length is 6 for a router and 7 for a pseudonode, whose extra octet is its
// circuit byte.
void LsContext::Node(int container, const uint8_t* routerId, unsigned length)
{
    ov_bgp_ls_tlv* node = ov_nsm_bgp_ls_descriptor_prepare(&context, nlri, count, container);
    // AS number (512) and BGP-LS identifier (513) both go out as 0, ahead of the IGP Router-ID
    // (515). These three calls give the ascending type order, so another sub-descriptor has to be
    // inserted by its code.
    ov_nsm_bgp_ls_descriptor_prepare(&context, node, count, kBgpLsNodeDescriptor, {512, 0});
    ov_nsm_bgp_ls_descriptor_prepare(&context, node, count, kBgpLsNodeDescriptor, {513, 0});
    ov_nsm_bgp_ls_descriptor_prepare(&context, node, count, kBgpLsNodeDescriptor, {515, routerId, length});
}

// Leaves the container without sub-descriptors. ExportLink uses it when the neighbor is neither a
// router nor a pseudonode and so has no Router-ID to give.
void LsContext::EmptyNode(int container)
{
    ov_nsm_bgp_ls_descriptor_prepare(&context, nlri, count, container);
}

// Attaches directly to the NLRI, beside the node containers rather than inside them. Entries are
// added in call order, so callers add lower type codes first.
void LsContext::Descriptor(int kind, ov_bgp_ls_args args)
{
    ov_nsm_bgp_ls_descriptor_prepare(&context, nlri, count, kind, args);
}

// IP reachability is type 265, so a multi-topology descriptor (263) for the same NLRI has to be
// added before this call.
void LsContext::Prefix(uint8_t prefixLength, const uint8_t* prefix)
{
    Descriptor(kBgpLsPrefixDescriptor, {265, prefixLength, prefix});
}

// Attributes get a null parent: they belong to the message's context and not to the NLRI, so
// nothing here depends on the nlri pointer.
void LsContext::Attribute(int code, ov_bgp_ls_args args)
{
    ov_nsm_bgp_ls_attrib_prepare(&context, nullptr, 0, count, code, args);
}

// The sid is written as given. Callers pass it through PrefixSidValue first, so that a label is
// cut to its 20 bits.
void LsContext::PrefixSid(uint8_t flags, uint8_t algorithm, uint32_t sid)
{
    Attribute(1158, {flags, algorithm, sid});
}

// Width selects the encoding: 0 gives one octet, 1 gives three, and any other value adds no metric
// at all. Metric 0x012345 is split into 01 23 45; width 1 sends all three and width 0 only 45, so
// a metric above 255 loses its high bits in the narrow form.
void LsContext::Metric(uint32_t metric, int width)
{
    uint8_t bytes[3] = {static_cast<uint8_t>(metric >> 16), static_cast<uint8_t>(metric >> 8),
                        static_cast<uint8_t>(metric)};
    if (width == 0) {
        Attribute(1095, {1, bytes + 2});
    } else if (width == 1) {
        Attribute(1095, {3, bytes});
    }
}

// Each pair is (size, first label), the order SrgbOf produces. With two ranges, format 0 yields
// two TLVs and format 1 only the first; any other format yields none, as does an empty list.
void LsContext::SrCapabilities(uint8_t flags, const std::vector<std::pair<uint32_t, uint32_t>>& ranges,
                               unsigned format)
{
    // Format 0: one TLV per range; 1: the first range alone.
    const std::size_t n = format == 0 ? ranges.size() : (format == 1 ? std::min<std::size_t>(ranges.size(), 1) : 0);
    for (std::size_t i = 0; i < n; ++i) SrRanges(1034, flags, {{ranges[i].first, ranges[i].second, 3}});
}

// Adapts (size, first label) pairs to SrRange entries with a SID length of 3, the size of an MPLS
// label field, and puts them all into one TLV. SrCapabilities instead calls SrRanges once per
// range.
void LsContext::Ranges(int code, uint8_t flags, const std::vector<std::pair<uint32_t, uint32_t>>& ranges)
{
    std::vector<SrRange> labelled;
    for (const auto& [size, first] : ranges) labelled.push_back({size, first, 3});
    SrRanges(code, flags, labelled);
}

// Splits the ranges into three parallel arrays, since the attribute call takes sizes, lengths and
// SIDs separately with one shared count. Entry i of each array must describe the same range.
void LsContext::SrRanges(int code, uint8_t flags, const std::vector<SrRange>& ranges)
{
    // No ranges means no TLV, unlike Algorithms, which still sends an empty one.
    if (ranges.empty()) return;
    std::vector<uint32_t> sizes, sids, lengths;
    for (const SrRange& r : ranges) {
        sizes.push_back(r.size);
        sids.push_back(r.sid);
        lengths.push_back(r.sidLength);
    }
    // 1034 is built under the code of its several-range shape, which puts
    // the same octets on the wire as 1034 for a single range.
    Attribute(code == 1034 ? kBgpLsSRCapabilitiesRanges : code,
              {flags, sizes.data(), lengths.data(), sids.data(), ranges.size()});
}

void LsContext::Algorithms(const std::vector<uint8_t>& algorithms)
{
    // An empty list still gives the TLV, of length 0.
    static const uint8_t kNone = 0;
    // The static byte only supplies a valid address for the empty case; the length passed is 0, so
    // its value is not part of the list.
    Attribute(1035, {algorithms.empty() ? &kNone : algorithms.data(), algorithms.size()});
}

// Turns a big-endian step of any length into the 16-byte integer that Increment takes for IPv6.
// Word 0 is the most significant.
EmProto_eHal::EmProto_Integer16Byte Ipv6Step(const EmProto_EBlob& blob)
{
    uint8_t bytes[16] = {};
    // Right-aligns the blob: a short one gets leading zeros, and one longer than 16 octets keeps
    // its last 16. The two octets 01 00 land in bytes 14 and 15, so word 3 becomes 0x100 and the
    // other words stay 0.
    const unsigned n = std::min(blob.GetSize(), 16u);
    std::memcpy(bytes + 16 - n, blob.GetData() + blob.GetSize() - n, n);
    EmProto_eHal::EmProto_Integer16Byte value;
    for (unsigned w = 0; w < 4; ++w) {
        value.SetWord(w, static_cast<uint32_t>(bytes[4 * w]) << 24 | static_cast<uint32_t>(bytes[4 * w + 1]) << 16 |
                             static_cast<uint32_t>(bytes[4 * w + 2]) << 8 | bytes[4 * w + 3]);
    }
    return value;
}

// With the V flag the value is an MPLS label, which has 20 bits, so higher bits are dropped:
// 0x100010 becomes 0x10. Without it the value is an index and keeps all 32 bits.
uint32_t PrefixSidValue(uint32_t sid, bool vFlag)
{
    return vFlag ? sid & 0xFFFFF : sid;
}

// Packs the flags from the top bit down in the order R, N, P, E, V, L, leaving the two lowest bits
// zero. N and P together give 0x60; V and L give 0x0C.
uint8_t PrefixSidFlags(bool r, bool n, bool p, bool e, bool v, bool l)
{
    return static_cast<uint8_t>((r ? 0x80 : 0) | (n ? 0x40 : 0) | (p ? 0x20 : 0) | (e ? 0x10 : 0) | (v ? 0x08 : 0) |
                                (l ? 0x04 : 0));
}

}  // namespace isisbgpls

namespace {

using isisbgpls::PrefixSidFlags;
using isisbgpls::SystemIdBytes;

// Keeps the configured order of the ranges, which matters to SrCapabilities: format 1 sends only
// the first. The pair is size first, then label; both are 32-bit, so swapping them would compile
// unnoticed.
std::vector<std::pair<uint32_t, uint32_t>> SrgbOf(const EISISRouter& router)
{
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const EISISRouter::LabelRange& r : router.GetSrgbRanges()) out.emplace_back(r.size, r.firstLabel);
    return out;
}

}  // namespace

// Export needs the configured switch and no hold from the message handler. A missing handler
// counts as no hold, so this can return true while SendBgpLs has nowhere to send.
bool EIsisBgpLsReports::IsBgpLsExportOn() const
{
    if (!bgpLsExport.bgpLsExportEnabled) return false;
    const EISISNSMMessageHandler* nsm = GetNsmMessageHandler();
    return nsm == nullptr || !nsm->IsBgpLsHold();
}

// Returns null when the database has no handler, or when its handler does not implement
// EISISHandlerServices; dynamic_cast gives null in both cases. Callers must test the result.
EISISNSMMessageHandler* EIsisBgpLsReports::GetNsmMessageHandler() const
{
    const EIsisBgpLsView view = BgpLsViewOf(db);
    auto* services = dynamic_cast<EISISHandlerServices*>(view.handler);
    return services != nullptr ? services->GetNSMMessageHandler() : nullptr;
}

// The last step for every message here. An answer carries the id, name, data and flags of its
// request, while an unsolicited message takes the id, name and update kind stored in bgpLsExport.
void EIsisBgpLsReports::SendBgpLs(ov_bgp_ls_info_context& context, int mode, const EEventDataSendResponseToNSM* request,
                                  uint8_t action)
{
    const EIsisBgpLsView view = BgpLsViewOf(db);
    EISISNSMMessageHandler* nsm = GetNsmMessageHandler();
    const auto protocol = static_cast<uint8_t>(view.level);
    // An answer without a request matches neither branch, and nothing is sent. The same holds for
    // an unknown mode or a missing handler.
    if (nsm != nullptr && mode == kBgpLsAnswer && request != nullptr) {
        nsm->SendBgpLsData(context, request->GetRequestId(), request->GetName(), request->GetData(),
                           request->GetDataLength(), request->GetFlags(), protocol, action);
    } else if (nsm != nullptr && mode == kBgpLsUnsolicited) {
        nsm->SendBgpLsData(context, bgpLsExport.bgpLsRequestId, bgpLsExport.bgpLsRequestName, nullptr, 0,
                           bgpLsExport.bgpLsUpdateKind, protocol, action);
    }
    // Cleared whether or not anything was sent, so a context cannot be sent a second time with its
    // contents. The exporters build a new LsContext for each message.
    context.attributes.clear();
    context.nlris.clear();
}

// --- prefixes and route ranges --------------------------------------------------------

void EIsisBgpLsReports::ExportPrefix(uint8_t prefixLength, int family, const uint8_t* prefix, const uint8_t systemId[6],
                                     uint8_t action, int mode, const EEventDataSendResponseToNSM* request,
                                     const EISISRouter* router)
{
    // Sends only the NLRI, with no attributes, which lets the same path serve an advertisement or
    // a withdrawal according to action. Family 1 is IPv4 and 2 is IPv6; any other value sends
    // nothing.
    const EIsisBgpLsView view = BgpLsViewOf(db);
    auto one = [&](int kind, const uint16_t* topology) {
        LsContext c;
        c.Head(kind, static_cast<uint8_t>(view.level));
        c.Node(kBgpLsLocalNode, systemId, 6);
        // The topology id (263) goes in ahead of the prefix (265) to keep the descriptors in type
        // order. A null topology leaves it out.
        if (topology != nullptr) c.Descriptor(kBgpLsPrefixDescriptor, {263, *topology});
        c.Prefix(prefixLength, prefix);
        SendBgpLs(c.context, mode, request, action);
    };
    if (family == 1) {
        one(kBgpLsIPv4PrefixNlri, nullptr);
        return;
    }
    if (family != 2) return;
    bool sent = false;
    if (router != nullptr) {
        // An IPv6 prefix is repeated for each enabled topology, as the topology id is part of what
        // identifies the NLRI. With three topologies of which two are enabled, two messages go
        // out.
        for (const EISISRouter::TopologyEntry& t : router->GetMultiTopologies()) {
            if (!t.enabled) continue;
            one(kBgpLsIPv6PrefixNlri, &t.mtId);
            sent = true;
        }
    }
    // Without a router, or with no topology enabled, the IPv6 prefix still goes out once, without
    // a topology id.
    if (!sent) one(kBgpLsIPv6PrefixNlri, nullptr);
}

// Walks the range from route 0, one message per prefix. Nothing is sent when export is off, when
// the range has no router, or when its address is neither IPv4 nor IPv6.
void EIsisBgpLsReports::ExportRangePrefixes(const EISISRouteRange& range, uint32_t count, uint8_t action)
{
    const EIsisBgpLsView view = BgpLsViewOf(db);
    const EISISRouter* router = range.GetRouter();
    if (!IsBgpLsExportOn() || router == nullptr) return;
    const bool ipv4 = range.GetAddress().IsIPv4();
    if (!ipv4 && !range.GetAddress().IsIPv6()) return;
    // An advertisement under SR-MPLS goes out whole, with Prefix-SIDs; a
    // withdrawal never carries them (RFC 9085 2.3.1 describes a prefix
    // that is advertised).
    const bool withSids = action == kBgpLsAdvertise && router->IsSrEnabled() && !router->IsSrv6Enabled();
    // The caller's count is used only when no Prefix-SIDs are carried; otherwise the range's own
    // count replaces it.
    const uint32_t n = withSids ? range.GetCount() : count;
    uint8_t systemId[6];
    SystemIdBytes(router->GetSystemId(), systemId);
    EmProto_EIPMaskedAddress current;
    range.GetRoute(0, current);
    const int prefixLength = range.GetMaskStart();
    // Converted once ahead of the loop because the step is the same for every route. It is used
    // only in the IPv6 branch.
    const EmProto_eHal::EmProto_Integer16Byte step6 = isisbgpls::Ipv6Step(range.ipv6Step);
    for (uint32_t i = 0; i < n; ++i) {
        LsContext c;
        c.Head(ipv4 ? kBgpLsIPv4PrefixNlri : kBgpLsIPv6PrefixNlri, static_cast<uint8_t>(view.level));
        c.Node(kBgpLsLocalNode, systemId, 6);
        c.Prefix(static_cast<uint8_t>(prefixLength), current.GetAddressBytes());
        // A withdrawal carries the NLRI alone; the flags, metric and SID describe a reachable
        // prefix.
        if (action == kBgpLsAdvertise) {
            if (withSids && range.prefixSidEnabled) {
                c.PrefixSid(PrefixSidFlags(range.prefixSidFlagR, range.prefixSidFlagN, range.prefixSidFlagP,
                                           range.prefixSidFlagE, range.prefixSidFlagV, range.prefixSidFlagL),
                            static_cast<uint8_t>(range.sidAlgorithm),
                            isisbgpls::PrefixSidValue(range.sidStart + i, range.prefixSidFlagV));
            }
            // The IS-IS up/down bit becomes the top bit of the IGP flags. The TLV is sent even
            // when the bit is clear, with value 0.
            c.Attribute(1152, {range.GetUpDownBit() ? 0x80 : 0});
            c.Attribute(1155, {range.GetMetric()});
        }
        SendBgpLs(c.context, kBgpLsUnsolicited, nullptr, action);
        // The address moves on only after the message has been sent, so route 0 goes out
        // unchanged. IPv4 steps by a plain number and IPv6 by the 16-byte integer.
        if (ipv4) {
            current.Increment(range.ipv4Step, prefixLength);
        } else {
            current.Increment(step6, prefixLength);
        }
    }
}

// Covers all the router's enabled ranges in list order, with every route of each. Items that are
// not IS-IS route ranges, and ranges of another address family, are skipped without ending the
// walk.
void EIsisBgpLsReports::AnswerPrefixRequest(const EISISRouter& router, const EEventDataSendResponseToNSM& request)
{
    const EIsisBgpLsView view = BgpLsViewOf(db);
    // Prefix-SIDs belong to SR-MPLS, so a router running SRv6 gets none even if its ranges have
    // them enabled.
    const bool withSids = router.IsSrEnabled() && !router.IsSrv6Enabled();
    uint8_t systemId[6];
    SystemIdBytes(router.GetSystemId(), systemId);
    const ELSRouteRangeList& ranges = router.GetRouteRangeList();
    for (auto it = ranges.Begin(); it != ranges.End(); ++it) {
        const auto* range = dynamic_cast<const EISISRouteRange*>(ranges.GetItem(it));
        if (range == nullptr || !range->IsEnabled()) continue;
        const bool ipv4 = range->GetAddress().IsIPv4();
        if (!ipv4 && !range->GetAddress().IsIPv6()) continue;
        EmProto_EIPMaskedAddress current;
        range->GetRoute(0, current);
        const int prefixLength = range->GetMaskStart();
        const EmProto_eHal::EmProto_Integer16Byte step6 = isisbgpls::Ipv6Step(range->ipv6Step);
        // The loop parallels ExportRangePrefixes in advertise mode: same descriptors, same SID
        // numbering, same attributes. A change to what a prefix carries usually has to be made in
        // both.
        for (uint32_t i = 0; i < range->GetCount(); ++i) {
            LsContext c;
            c.Head(ipv4 ? kBgpLsIPv4PrefixNlri : kBgpLsIPv6PrefixNlri, static_cast<uint8_t>(view.level));
            c.Node(kBgpLsLocalNode, systemId, 6);
            c.Prefix(static_cast<uint8_t>(prefixLength), current.GetAddressBytes());
            if (withSids && range->prefixSidEnabled) {
                c.PrefixSid(PrefixSidFlags(range->prefixSidFlagR, range->prefixSidFlagN, range->prefixSidFlagP,
                                           range->prefixSidFlagE, range->prefixSidFlagV, range->prefixSidFlagL),
                            static_cast<uint8_t>(range->sidAlgorithm),
                            isisbgpls::PrefixSidValue(range->sidStart + i, range->prefixSidFlagV));
            }
            c.Attribute(1152, {range->GetUpDownBit() ? 0x80 : 0});
            c.Attribute(1155, {range->GetMetric()});
            if (withSids) {
                SendBgpLs(c.context, kBgpLsUnsolicited, nullptr, kBgpLsAdvertise);
            } else {
                SendBgpLs(c.context, kBgpLsAnswer, &request, kBgpLsAdvertise);
            }
            if (ipv4) {
                current.Increment(range->ipv4Step, prefixLength);
            } else {
                current.Increment(step6, prefixLength);
            }
        }
    }
}

// --- links ----------------------------------------------------------------------------

void EIsisBgpLsReports::ExportLink(const BgpLsLink& link)
{
    // One call describes a link in one direction or both. The nested function builds a complete
    // message for a direction, and swapping the ends there keeps node and address descriptors in
    // step.
    const EIsisBgpLsView view = BgpLsViewOf(db);
    static const uint8_t kZero[16] = {};
    // An address pair counts only when both ends are nonzero; an interface address without its
    // neighbor's is left out.
    const bool v4 = std::memcmp(link.ipv4Interface, kZero, 4) != 0 && std::memcmp(link.ipv4Neighbor, kZero, 4) != 0;
    const bool v6 =
        std::memcmp(link.ipv6Interface, kZero, 16) != 0 && std::memcmp(link.ipv6Neighbor, kZero, 16) != 0;
    // Links without a usable IPv4 or IPv6 pair are dropped unless the caller marks addresses as
    // optional.
    if (!v4 && !v6 && !link.addressesOptional) return;
    // RFC 7752 3.2.1.4: a pseudonode's IGP Router-ID is its system id and
    // its own pseudonode byte.
    auto routerId = [](const EIsisPseudonodeId& id, bool pseudonode, uint8_t out[7]) {
        // Writes all seven octets in every case, so the buffer needs room for seven; the returned
        // length decides whether the circuit byte is part of the Router-ID.
        id.GetSystemId().ToBytes(out);
        out[6] = id.GetCircuit();
        return pseudonode ? 7u : 6u;
    };
    uint8_t local[7], remote[7];
    // The local end is a pseudonode when its circuit byte is nonzero, while the remote end is
    // judged by neighborKind, where 1 means pseudonode.
    const unsigned localLength = routerId(link.originator, link.originator.GetCircuit() != 0, local);
    const unsigned remoteLength = routerId(link.neighbor, link.neighborKind == 1, remote);
    auto one = [&](bool reversed) {
        LsContext c;
        c.Head(kBgpLsLinkNlri, static_cast<uint8_t>(view.level));
        if (!reversed) {
            c.Node(kBgpLsLocalNode, local, localLength);
            if (link.neighborKind == 0 || link.neighborKind == 1) {
                c.Node(kBgpLsRemoteNode, remote, remoteLength);
            } else {
                c.EmptyNode(kBgpLsRemoteNode);
            }
        } else {
            // In the reverse direction the neighbor becomes the local node and the originator the
            // remote one. The local container is still added first, as in the forward direction.
            if (link.neighborKind == 0 || link.neighborKind == 1) {
                c.Node(kBgpLsLocalNode, remote, remoteLength);
            } else {
                c.EmptyNode(kBgpLsLocalNode);
            }
            c.Node(kBgpLsRemoteNode, local, localLength);
        }
        if (v4) {
            // Types 259 and 260 are the interface and neighbor address as seen from the local
            // node, so they trade places when reversed. The IPv6 pair 261 and 262 works the same
            // way.
            c.Descriptor(kBgpLsLinkDescriptor, {259, reversed ? link.ipv4Neighbor : link.ipv4Interface});
            c.Descriptor(kBgpLsLinkDescriptor, {260, reversed ? link.ipv4Interface : link.ipv4Neighbor});
        }
        if (v6) {
            c.Descriptor(kBgpLsLinkDescriptor, {261, reversed ? link.ipv6Neighbor : link.ipv6Interface});
            c.Descriptor(kBgpLsLinkDescriptor, {262, reversed ? link.ipv6Interface : link.ipv6Neighbor});
        }
        if (link.endX.present) {
            // Topology ids follow the addresses because 263 is the highest link descriptor type
            // used here. The mask keeps the 12-bit id and drops the four upper bits: 0x8002
            // becomes 2.
            for (uint16_t mt : link.topologies) c.Descriptor(kBgpLsLinkDescriptor, {263, mt & 0x0FFF});
        }
        // Traffic engineering values are attached only to the originator's direction, as is the
        // SRLG list below.
        if (link.te != nullptr && !reversed) ExportTeAttributes(*link.te, c.context);
        // The type occupies the first of the two octets and the second stays zero: type 0x02 is
        // sent as 0x0200. Type 0 adds no attribute.
        if (link.protectionType != 0) c.Attribute(1093, {static_cast<uint16_t>(link.protectionType << 8)});
        c.Metric(link.metric, link.metricWidth);
        if (!reversed && v4 && !link.srlgs.empty()) c.Attribute(1096, {link.srlgs.size(), link.srlgs.data()});
        if (link.adjSidPresent && !link.suppressAdjSid) {
            const uint32_t sid = link.adjSidValue;
            // Bit 0x20 is the V flag of an Adjacency SID: set, the SID is a label of three octets;
            // clear, it is an index of four.
            const int sidLength = (link.adjSidFlags & 0x20) != 0 ? 3 : 4;
            if (link.adjSidLan) {
                // The LAN form also names the neighbor by its six-octet system id, because several
                // adjacencies can share one LAN interface.
                c.Attribute(1100, {link.adjSidFlags, link.adjSidWeight, link.adjSidNeighbor, 6, sidLength, &sid});
            } else {
                c.Attribute(1099, {link.adjSidFlags, link.adjSidWeight, sidLength, &sid});
            }
        }
        if (link.endX.present) {
            // Only the three upper bits are defined flags (B, S and P); the lower five are passed
            // on in the reserved field. A value of 0xA3 splits into 0xA0 and 0x03.
            const uint8_t flags = link.endX.flags & 0xE0;
            const uint8_t reserved = link.endX.flags & 0x1F;
            if (link.endX.lan) {
                c.Attribute(1107, {flags, link.endX.algorithm, link.endX.weight, link.endX.behavior, reserved,
                                   link.endX.sid, link.endX.neighbor});
            } else {
                c.Attribute(1106, {flags, link.endX.algorithm, link.endX.weight, link.endX.behavior, reserved,
                                   link.endX.sid});
            }
        }
        if (link.hasLinkMsd) c.Attribute(267, {link.linkMsd.size(), link.linkMsd.data()});
        SendBgpLs(c.context, kBgpLsUnsolicited, nullptr, kBgpLsAdvertise);
    };
    one(false);
    // The reverse message is separate and follows the forward one, built from the same link
    // record.
    if (link.reverse) one(true);
}

void EIsisBgpLsReports::ExportSrv6EndXSids(const EISISRouter&, const EISISInterface& circuit, bool broadcast,
                                           const uint8_t neighbor[6], ov_bgp_ls_info_context& context)
{
    // Adds attributes to the caller's context and sends nothing itself. The SIDs come from the
    // pending list in the database view, with null entries skipped.
    const EIsisBgpLsView view = BgpLsViewOf(db);
    int count = 0;
    for (const EISISSRv6AdjSID* entry : view.srv6.pendingSrv6AdjSids) {
        if (entry == nullptr) continue;
        // B, S and P take the top three bits, the same layout ExportLink separates with 0xE0. B
        // and P together give 0xA0.
        const uint8_t flags =
            static_cast<uint8_t>((entry->flagB ? 0x80 : 0) | (entry->flagS ? 0x40 : 0) | (entry->flagP ? 0x20 : 0));
        const uint8_t* sid = entry->sid.GetAddressBytes();
        // On a broadcast circuit each SID names its neighbor (1107); otherwise the form without
        // one (1106) is used and the neighbor argument is not read.
        if (broadcast) {
            ov_nsm_bgp_ls_attrib_prepare(&context, nullptr, 0, count, 1107,
                                         {flags, entry->algorithm, entry->weight, entry->endpointBehavior,
                                          entry->extraFlags, sid, neighbor});
        } else {
            ov_nsm_bgp_ls_attrib_prepare(&context, nullptr, 0, count, 1106,
                                         {flags, entry->algorithm, entry->weight, entry->endpointBehavior,
                                          entry->extraFlags, sid});
        }
    }
    // Link MSDs are added only for an SRv6 circuit that has them enabled, and only when the list
    // is not empty.
    if (circuit.srv6Enabled && circuit.linkMsdEnabled) {
        uint8_t pairs[16];
        const int n = EIsisOwnPdus::GetLinkMsdList(circuit, pairs);
        if (n > 0) ov_nsm_bgp_ls_attrib_prepare(&context, nullptr, 0, count, 267, {n, pairs});
    }
}

// Adds the five TE link attributes in ascending code order, 1088 to 1092, to the caller's context.
// The caller sends the message.
void EIsisBgpLsReports::ExportTeAttributes(const EmProto_ETrafficEngineeringData& te, ov_bgp_ls_info_context& context)
{
    int count = 0;
    float unreserved[8];
    // Unreserved bandwidth has one value per setup priority, 0 to 7, and all eight travel in one
    // attribute, so the array is filled before the call.
    for (unsigned i = 0; i < 8; ++i) unreserved[i] = te.GetUnreservedBandwidth(i).ToFloat();
    ov_nsm_bgp_ls_attrib_prepare(&context, nullptr, 0, count, 1088, {te.GetAdminGroup()});
    ov_nsm_bgp_ls_attrib_prepare(&context, nullptr, 0, count, 1089, {te.GetMaxBandwidth().ToFloat()});
    ov_nsm_bgp_ls_attrib_prepare(&context, nullptr, 0, count, 1090, {te.GetMaxReservableBandwidth().ToFloat()});
    ov_nsm_bgp_ls_attrib_prepare(&context, nullptr, 0, count, 1091, {static_cast<const void*>(unreserved)});
    ov_nsm_bgp_ls_attrib_prepare(&context, nullptr, 0, count, 1092, {te.GetTEMetric()});
}

// --- SRv6 locators --------------------------------------------------------------------

void EIsisBgpLsReports::ExportSrv6Locators(const EISISRouter& router)
{
    // Sends each locator once per enabled topology, followed by its End SIDs. With two enabled
    // topologies and three locators holding one End SID each, that makes 2 x 3 x (1 + 1) = 12
    // messages. With no topology enabled nothing is sent; there is no fallback as in ExportPrefix.
    const EIsisBgpLsView view = BgpLsViewOf(db);
    uint8_t systemId[6];
    SystemIdBytes(router.GetSystemId(), systemId);
    for (const EISISRouter::TopologyEntry& t : router.GetMultiTopologies()) {
        if (!t.enabled) continue;
        for (const EISISSRv6LocatorEntry* locator : view.srv6.completeSrv6Locators) {
            if (locator == nullptr) continue;
            LsContext c;
            c.Head(kBgpLsIPv6PrefixNlri, static_cast<uint8_t>(view.level));
            c.Node(kBgpLsLocalNode, systemId, 6);
            c.Descriptor(kBgpLsPrefixDescriptor, {263, t.mtId});
            c.Prefix(static_cast<uint8_t>(locator->locatorLength), locator->locator.GetAddressBytes());
            c.Attribute(1152, {0x80});
            // The two forms exclude each other: a locator marked advertisePrefix carries a prefix
            // metric (1155), and any other carries the SRv6 Locator TLV (1162), which holds its
            // own metric.
            if (locator->advertisePrefix) {
                c.Attribute(1155, {locator->metric});
            } else {
                c.Attribute(1162, {locator->flagD ? 0x80 : 0, locator->algorithm, 0, locator->metric});
            }
            SendBgpLs(c.context, kBgpLsUnsolicited, nullptr, kBgpLsAdvertise);
            for (const EISISSRv6EndSID* end : locator->GetAttachedEndSids()) {
                if (end == nullptr) continue;
                // A SID is an NLRI of its own, so it needs a second context; the locator's has
                // been sent and cleared by now.
                LsContext s;
                s.Head(isisbgpls::kSrv6SidNlri, static_cast<uint8_t>(view.level));
                s.Node(kBgpLsLocalNode, systemId, 6);
                s.Descriptor(kBgpLsSRv6Descriptor, {263, t.mtId});
                s.Descriptor(kBgpLsSRv6Descriptor, {518, end->sid.GetAddressBytes()});
                // The algorithm is taken from the locator, since an End SID belongs to the
                // algorithm of the locator it is allocated from.
                s.Attribute(1250, {end->flags, locator->algorithm, end->endpointBehavior});
                SendBgpLs(s.context, kBgpLsUnsolicited, nullptr, kBgpLsAdvertise);
            }
        }
    }
}

void EIsisBgpLsReports::ExportLearnedSrv6Locators(const EISISClvField& locators, const uint8_t systemId[6],
                                                  const EISISClvField* multiTopology)
{
    // Works on TLVs of a received LSP, where multi-octet numbers are still in network order. Both
    // TLVs must be present and of the expected type; otherwise nothing is exported.
    const EIsisBgpLsView view = BgpLsViewOf(db);
    const auto* clv = dynamic_cast<const EISISClvSRv6LocatorTlv*>(&locators);
    const auto* mt = dynamic_cast<const EISISClvMultiTopology*>(multiTopology);
    if (clv == nullptr || mt == nullptr) return;
    const std::vector<EISISSRv6LocatorData> entries = clv->locators;
    for (const EISISSRv6LocatorData& locator : entries) {
        // A received locator may hold fewer than 16 octets, so it is copied into a zeroed buffer:
        // six octets for a /48 leave bytes 6 to 15 at zero. Anything past 16 is ignored.
        uint8_t prefix[16] = {};
        std::memcpy(prefix, locator.locator.data(), std::min<std::size_t>(locator.locator.size(), 16));
        // Converted once here and reused for every topology; the endpoint behavior of each End SID
        // is converted where it is sent.
        const uint32_t metric = ntohl(locator.metric);
        for (unsigned i = 0; i < mt->GetCount(); ++i) {
            // Keeps the 12-bit topology id and drops the flag bits that share its two octets in
            // the TLV.
            const uint16_t topology = mt->GetTopologyId(i) & 0x0FFF;
            LsContext c;
            c.Head(kBgpLsIPv6PrefixNlri, static_cast<uint8_t>(view.level));
            c.Node(kBgpLsLocalNode, systemId, 6);
            c.Descriptor(kBgpLsPrefixDescriptor, {263, topology});
            // The length comes from the LSP, so it is capped at 128, the longest IPv6 prefix.
            c.Prefix(std::min<uint8_t>(locator.locatorSize, 128), prefix);
            c.Attribute(1152, {0x80});
            // RFC 9514 5.1: the reserved field is sent as zero.
            c.Attribute(1162, {(locator.flags & 0x80) != 0 ? 0x80 : 0, locator.algorithm, 0, metric});
            SendBgpLs(c.context, kBgpLsUnsolicited, nullptr, kBgpLsAdvertise);
            for (const EISISSRv6EndSidData& end : locator.endSids) {
                LsContext s;
                s.Head(isisbgpls::kSrv6SidNlri, static_cast<uint8_t>(view.level));
                s.Node(kBgpLsLocalNode, systemId, 6);
                s.Descriptor(kBgpLsSRv6Descriptor, {263, topology});
                s.Descriptor(kBgpLsSRv6Descriptor, {518, static_cast<const void*>(end.sid)});
                s.Attribute(1250, {end.flags, locator.algorithm, ntohs(end.endpointBehavior)});
                SendBgpLs(s.context, kBgpLsUnsolicited, nullptr, kBgpLsAdvertise);
            }
        }
    }
}

// --- the router's node ----------------------------------------------------------------

void EIsisBgpLsReports::SendRouterNodeNlri(const EISISRouter& router, int mode,
                                           const EEventDataSendResponseToNSM* request)
{
    // The router's attributes all go into a single node message, each depending on its own
    // setting, whereas the area id is added unconditionally. Mode and request are handed on to
    // SendBgpLs, so the same content serves an answer or an unsolicited update.
    const EIsisBgpLsView view = BgpLsViewOf(db);
    uint8_t systemId[6];
    SystemIdBytes(router.GetSystemId(), systemId);
    LsContext c;
    c.Head(kBgpLsNodeNlri, static_cast<uint8_t>(view.level));
    c.Node(kBgpLsLocalNode, systemId, 6);
    if (router.IsMultiTopologyEnabled()) c.Attribute(263, {2, 0, 2});
    if (router.IsHostNameEnabled()) {
        const std::string& name = router.GetHostName();
        c.Attribute(1026, {name.size(), name.data()});
    }
    // Starts zeroed and is always sent as four octets.
    uint8_t area[4] = {};
    EIsisOwnPdus::GetAreaId(router, area);
    c.Attribute(1027, {4, static_cast<const void*>(area)});
    if (router.IsTEEnabled()) {
        const EmProto_EBlob& te = router.GetTeRouterId();
        uint32_t id = 0;
        // The first four octets are read as a big-endian number, so 0A 00 00 01 gives 0x0A000001.
        // A shorter id is sent as 0 rather than left out.
        if (te.GetSize() >= 4) {
            const uint8_t* b = te.GetData();
            id = static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
                 static_cast<uint32_t>(b[2]) << 8 | b[3];
        }
        c.Attribute(1028, {id});
    }
    // SR-MPLS is tested first, so with both kinds of segment routing enabled the SRv6 capabilities
    // and node MSDs are not sent.
    if (router.IsSrEnabled()) {
        const uint8_t flags =
            static_cast<uint8_t>((router.GetSrMplsIpv4() ? 0x80 : 0) | (router.GetSrMplsIpv6() ? 0x40 : 0));
        c.SrCapabilities(flags, SrgbOf(router), EISISSubClvCodePoints::Current().srCapabilityForm);
        if (router.IsSrlbEnabled()) {
            std::vector<std::pair<uint32_t, uint32_t>> srlb;
            for (const EISISRouter::LabelRange& r : router.GetSrlbRanges()) srlb.emplace_back(r.size, r.firstLabel);
            // The local block goes through Ranges, so all its ranges share one TLV whatever form
            // is selected for the SRGB above.
            c.Ranges(1036, router.GetSrlbFlags(), srlb);
        }
        c.Algorithms(view.settings.srAlgorithmBytes);
    } else if (router.IsSrv6Enabled()) {
        // The O-flag is the second-highest bit of the 16-bit SRv6 capability flags. The TLV itself
        // is sent even with the flag clear, as its presence is what announces SRv6.
        c.Attribute(1038, {router.GetSrv6OFlag() ? 0x4000 : 0});
        if (router.IsNodeMsdEnabled()) {
            uint8_t pairs[16];
            const int n = EIsisOwnPdus::GetNodeMsdList(router, pairs);
            c.Attribute(266, {n, pairs});
        }
        c.Algorithms(view.settings.srAlgorithmBytes);
    }
    SendBgpLs(c.context, mode, request, kBgpLsAdvertise);
}

// Announces the node first, then its SRv6 locators, then its prefixes. The export switch is not
// tested here or in SendBgpLs, so callers check IsBgpLsExportOn beforehand.
void EIsisBgpLsReports::ExportRouterNode(const EISISRouter& router)
{
    SendRouterNodeNlri(router, kBgpLsUnsolicited, nullptr);
    if (router.IsSrv6Enabled()) ExportSrv6Locators(router);
    SendRouterNodePrefixes(router, kBgpLsUnsolicited, nullptr);
}

void EIsisBgpLsReports::WithdrawRouterBgpLs(EISISRouter* router)
{
    const EIsisBgpLsView view = BgpLsViewOf(db);
    if (router == nullptr || !IsBgpLsExportOn()) return;
    uint8_t systemId[6];
    SystemIdBytes(router->GetSystemId(), systemId);
    LsContext c;
    c.Head(kBgpLsNodeNlri, static_cast<uint8_t>(view.level));
    ov_bgp_ls_tlv* node = ov_nsm_bgp_ls_descriptor_prepare(&c.context, c.nlri, c.count, kBgpLsLocalNode);
    ov_nsm_bgp_ls_descriptor_prepare(&c.context, node, c.count, kBgpLsNodeDescriptor, {515, systemId, 6});
    SendBgpLs(c.context, kBgpLsUnsolicited, nullptr, kBgpLsWithdraw);
}

// --- simulated nodes ------------------------------------------------------------------

void EIsisBgpLsReports::AnswerNodePrefixRequest(const EISISNetworkTopologyNode& node,
                                                const EEventDataSendResponseToNSM& request)
{
    // Answers for a simulated node only in emulation mode 0 and only when the node carries L3
    // topology data; in other cases the request gets no message from here.
    const EIsisBgpLsView view = BgpLsViewOf(db);
    const auto* data = dynamic_cast<const EISISL3NetworkTopologyNodeData*>(node.GetData().get());
    if (view.emulationMode != 0 || data == nullptr) return;
    uint8_t systemId[6];
    data->GetSystemId().ToBytes(systemId);
    // The same rule as for real routers: Prefix-SIDs only with SR on and SRv6 off.
    const bool sr = node.GetSrEnabled() && !node.GetSrv6Enabled();
    auto block = [&](const EISISL3NetworkTopologyNodeData::RouteBlock& b, bool ipv4) {
        if (!b.routesEnabled) return;
        // The walk moves a copy, so the node's configured prefix stays unchanged for the next
        // request.
        EmProto_EIPMaskedAddress current(b.prefix);
        const int prefixLength = static_cast<int>(b.prefix.GetPrefixLength());
        for (uint32_t i = 0; i < b.routeCount; ++i) {
            LsContext c;
            c.Head(ipv4 ? kBgpLsIPv4PrefixNlri : kBgpLsIPv6PrefixNlri, static_cast<uint8_t>(view.level));
            c.Node(kBgpLsLocalNode, systemId, 6);
            c.Prefix(static_cast<uint8_t>(prefixLength), current.GetAddressBytes());
            if (sr && b.prefixSidEnabled) {
                c.PrefixSid(PrefixSidFlags(b.rFlag, b.nFlag, b.pFlag, b.eFlag, b.vFlag, b.lFlag),
                            static_cast<uint8_t>(b.algorithm),
                            isisbgpls::PrefixSidValue(b.sidIndexStart + i, b.vFlag));
            }
            c.Attribute(1152, {b.downBit != 0 ? 0x80 : 0});
            c.Attribute(1155, {b.metric});
            SendBgpLs(c.context, kBgpLsAnswer, &request, kBgpLsAdvertise);
            // Simulated blocks have no configurable step; the address advances by 1 with the
            // block's own prefix length.
            current.Increment(1u, prefixLength);
        }
    };
    // The IPv4 block is answered in full before the IPv6 one. A block with its routes disabled
    // adds nothing and does not hold back the other.
    block(data->GetIpv4Routes(), true);
    block(data->GetIpv6Routes(), false);
}
