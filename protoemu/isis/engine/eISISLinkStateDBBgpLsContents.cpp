// BGP-LS export of what received LSPs describe (RFC 7752 3.2 and 3.3,
// RFC 9085, RFC 9514): each processed LSP's node, links, SRLGs, prefixes
// and SRv6 locators, one NLRI per message, as each LSP arrives and, on
// request, for every LSP a database holds.
#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "eBgpLsNsm.h"
#include "eEngineEventData.h"
#include "eISISClv.h"
#include "eISISClvRouterCap.h"
#include "eISISClvSRv6.h"
#include "eISISClvSid.h"
#include "eISISClvTE.h"
#include "eISISEngineBgpLs.h"
#include "eISISSubClvCodePoints.h"
#include "eIsisBgpLsReports.h"
#include "eIsisCircuitDatabase.h"
#include "eIsisCircuitRecords.h"
#include "eIsisBgpLsView.h"

using isisbgpls::LsContext;

namespace {

// The i-th CLV of a type in the PDU, or none.
template <class Clv>
const Clv* NthClv(const EISISBaseLinkState& pdu, unsigned n)
{
    const uint32_t type = EISISClvRows::CodeOf<Clv>();
    unsigned seen = 0;
    for (const EISISClvPtr& clv : pdu.GetClvs()) {
        if (clv->GetType() != type) continue;
        if (seen++ == n) return dynamic_cast<const Clv*>(clv.Get());
    }
    return nullptr;
}

template <class Clv>
void FirstAddress(const Clv* clv, uint8_t* out, unsigned length)
{
    EmProto_EIPAddress a;
    if (clv != nullptr && clv->GetAddress(0, a)) std::memcpy(out, a.GetAddressBytes(), length);
}

bool IsLinkLocal(const uint8_t address[16])
{
    static const uint8_t kPrefix[8] = {0xfe, 0x80, 0, 0, 0, 0, 0, 0};
    return std::memcmp(address, kPrefix, 8) == 0;
}

}  // namespace

namespace {

using BgpLsLink = EIsisBgpLsReports::BgpLsLink;

// What the steps of one LSP's export share.
struct LspExport {
    LspExport(const EISISBaseLinkState& lsp, int how, const EEventDataSendResponseToNSM* answering, bool received,
              int level, const EISISBaseLinkState* taking = nullptr)
        : pdu(lsp), mode(how), request(answering), onReceipt(received), id(lsp.GetLspId()),
          protocol(static_cast<uint8_t>(level)), arriving(taking != nullptr ? taking : &lsp)
    {
        id.GetSystemId().ToBytes(system);
        system[6] = pdu.GetPseudonodeId();
        for (const EISISClvPtr& clv : pdu.GetClvs()) {
            if (const auto* mt = EISISClvRows::As<EISISClvMultiTopology>(clv.Get())) {
                for (unsigned i = 0; i < mt->GetCount(); ++i) topologies.push_back(mt->GetTopologyId(i) & 0x0FFF);
            }
        }
    }
    bool Zeroth() const { return pdu.GetFragmentNumber() == 0; }
    bool Pseudonode() const { return pdu.GetPseudonodeId() != 0; }

    const EISISBaseLinkState& pdu;
    const int mode;
    const EEventDataSendResponseToNSM* const request;
    const bool onReceipt;
    const EIsisLspId id;
    const uint8_t protocol;
    // The copy about to be indexed whose system's router capability the
    // node takes in: the LSP itself, or another fragment of its system.
    const EISISBaseLinkState* const arriving;
    uint8_t system[7] = {};             // the system id and the pseudonode byte
    std::vector<uint16_t> topologies;  // of the multi-topology CLVs, 12 bits each
};

// The SR capabilities (RFC 9085 2.1.2 to 2.1.4) or, with SRv6, the SRv6
// capabilities and node MSD (RFC 9514 3.1, RFC 8814 3), then the
// algorithms of the router capability CLV.
void AddSegmentRoutingAttributes(const EIsisBgpLsView& view, const EISISClvRouterCapability& capability,
                                 LsContext& c)
{
    if (view.settings.srEnabled) {
        const uint32_t form = EISISSubClvCodePoints::Current().srCapabilityForm;
        // Each SID/Label as it came: a 3-octet label or a 4-octet SID
        // (RFC 9085 2.1.1).
        const auto range = [](const EISISUInt24& size, const EISISSubClvSid& sid) {
            return isisbgpls::SrRange{size.Get(), sid.value, sid.GetLength()};
        };
        if (form == 0) {
            for (const EISISSubClvSRCap& cap : capability.srCaps) c.SrRanges(1034, cap.flags, {range(cap.range, cap.sid)});
        } else if (form == 1 && !capability.srCapNews.empty() && !capability.srCapNews.front().sids.empty() &&
                   !capability.srCapNews.front().ranges.empty()) {
            const EISISSubClvSRCapNew& cap = capability.srCapNews.front();
            c.SrRanges(1034, cap.flags, {range(cap.ranges.front(), cap.sids.front())});
        }
        for (const EISISSubClvSRLB& srlb : capability.srlbs) {
            std::vector<isisbgpls::SrRange> ranges;
            for (std::size_t i = 0; i < std::min(srlb.sids.size(), srlb.ranges.size()); ++i) {
                ranges.push_back(range(srlb.ranges[i], srlb.sids[i]));
            }
            c.SrRanges(1036, srlb.flags, ranges);
        }
    } else {
        if (capability.srv6Cap.present) c.Attribute(1038, {capability.srv6Cap.flags});
        if (capability.nodeMsd.present) {
            uint8_t pairs[10];
            const unsigned n = capability.nodeMsd.GetMsdPairs(pairs);
            c.Attribute(266, {n, pairs});
        }
    }
    for (const EISISSubClvSRAlgo& algorithms : capability.srAlgos) {
        if (!algorithms.algorithms.empty()) c.Algorithms(algorithms.algorithms);
        break;
    }
}

// A system's node attributes: multi-topology ids, host name, areas, TE
// router id and what its router capability CLVs, in all of its fragments,
// give.
void AddNodeAttributes(EIsisStoredLsps& store, const EIsisBgpLsView& view, const LspExport& e, LsContext& c)
    EM_REQUIRES(store.lsdbLock)
{
    for (const EISISClvPtr& clv : e.pdu.GetClvs()) {
        const auto* mt = EISISClvRows::As<EISISClvMultiTopology>(clv.Get());
        if (mt != nullptr) c.Attribute(263, {2, mt->GetTopologyId(0), mt->GetTopologyId(1)});
    }
    auto name = store.hostNames.find(e.id.GetSystemId());
    if (name != store.hostNames.end() && !name->second.hostName.empty()) {
        c.Attribute(1026, {name->second.hostName.size(), name->second.hostName.data()});
    }
    for (const EISISClvPtr& clv : e.pdu.GetClvs()) {
        const auto* areas = EISISClvRows::As<EISISClvAreaAddresses>(clv.Get());
        for (unsigned i = 0; areas != nullptr && i < areas->GetCount(); ++i) {
            EmProto_EBlob area;
            areas->GetAreaAddress(i, area);
            uint8_t bytes[4] = {};
            const unsigned n = std::min(area.GetSize(), 4u);
            std::memcpy(bytes + 4 - n, area.GetData() + area.GetSize() - n, n);
            c.Attribute(1027, {4, static_cast<const void*>(bytes)});
        }
    }
    for (const EISISClvPtr& clv : e.pdu.GetClvs()) {
        if (const auto* te = EISISClvRows::As<EISISClvTERouterId>(clv.Get())) c.Attribute(1028, {te->GetRouterId()});
    }
    if (view.settings.srEnabled || view.settings.srv6Enabled) {
        if (const auto capability = store.SystemRouterCapability(e.id.GetSystemId(), e.arriving)) {
            AddSegmentRoutingAttributes(view, *capability, c);
        }
    }
}

// The node (RFC 7752 3.2.1.4: a pseudonode's IGP Router-ID ends in its
// own pseudonode byte; it carries no node attributes).
void ExportLspNode(EIsisStoredLsps& store, const EIsisBgpLsView& view, const LspExport& e)
    EM_REQUIRES(store.lsdbLock)
{
    LsContext c;
    c.Head(kBgpLsNodeNlri, e.protocol);
    c.Node(kBgpLsLocalNode, e.system, e.Pseudonode() ? 7 : 6);
    if (!e.Pseudonode()) AddNodeAttributes(store, view, e, c);
    view.bgpLs.SendBgpLs(c.context, e.mode, e.request, EIsisBgpLsReports::kBgpLsAdvertise);
}

// SRv6 locators, per multi-topology CLV and locator CLV (RFC 9352 7.1).
void ExportLspSrv6Locators(const EIsisBgpLsView& view, const LspExport& e)
{
    const uint32_t locatorType = EISISSubClvCodePoints::Current().srv6LocatorType;
    for (const EISISClvPtr& mt : e.pdu.GetClvs()) {
        if (mt->GetType() != EISISClvRows::CodeOf<EISISClvMultiTopology>()) continue;
        for (const EISISClvPtr& clv : e.pdu.GetClvs()) {
            if (clv->GetType() == locatorType) view.bgpLs.ExportLearnedSrv6Locators(*clv, e.system, mt.Get());
        }
    }
}

// What the sub-CLVs of an extended IS reachability entry add to its link:
// the adjacency SID (RFC 8667 2.2), protection type, link MSD and the SRv6
// End.X SID (RFC 9352 8).
void TakeLinkSubClvs(const EISISClvExISReachability::NeighborData& entry, BgpLsLink& link)
{
    const EISISSubClvCodePoints codes = EISISSubClvCodePoints::Current();
    for (const auto& sub : entry.subClvs) {
        const uint32_t t = sub->GetType();
        const bool lanAdjSid = t == EISISClvRows::IsReachSubCode<EISISSubClvAdjLanSid>();
        const bool adjSid = lanAdjSid || t == EISISClvRows::IsReachSubCode<EISISSubSClvAdjSid>();
        if (const auto* adj = adjSid ? dynamic_cast<const EISISSubSClvAdjSid*>(sub.get()) : nullptr) {
            if (adj->sids.empty()) continue;
            link.adjSidPresent = true;
            link.adjSidFlags = adj->flags;
            link.adjSidWeight = adj->weight;
            link.adjSidValue = adj->sids.front();
            link.adjSidLan = lanAdjSid;
            if (const auto* lan = dynamic_cast<const EISISSubClvAdjLanSid*>(adj)) {
                lan->neighborSystemId.ToBytes(link.adjSidNeighbor);
            }
        } else if (const auto* protection = dynamic_cast<const EISISSubClvLinkProtection*>(sub.get())) {
            link.protectionType = protection->capabilities;
        } else if (const auto* msd =
                       t == codes.linkMsdType ? dynamic_cast<const EISISSubClvLinkMSD*>(sub.get()) : nullptr) {
            uint8_t pairs[10];
            link.linkMsd.assign(pairs, pairs + msd->GetMsdPairs(pairs));
            link.hasLinkMsd = true;
        } else if (const auto* endX = dynamic_cast<const EISISSubClvSRv6EndXSID*>(sub.get())) {
            link.endX.present = true;
            link.endX.behavior = ntohs(endX->endpointBehavior);
            link.endX.flags = endX->flags;
            link.endX.algorithm = endX->algorithm;
            link.endX.weight = endX->weight;
            std::memcpy(link.endX.sid, endX->sid, 16);
            if (const auto* lan = dynamic_cast<const EISISSubClvSRv6LanEndXSID*>(endX)) {
                link.endX.lan = true;
                lan->neighborSystemId.ToBytes(link.endX.neighbor);
            }
        }
    }
}

// A link per neighbour of an IS neighbours or extended IS reachability CLV.
std::vector<BgpLsLink> LinksOfClv(const EISISClvField& clv)
{
    std::vector<BgpLsLink> found;
    if (const auto* narrow = dynamic_cast<const EISISClvISNeighborLSP*>(&clv)) {
        for (unsigned i = 0; i < narrow->GetCount(); ++i) {
            EISISClvISNeighborLSP::Entry entry;
            if (!narrow->GetEntry(i, entry)) continue;
            BgpLsLink link;
            link.neighbor = entry.neighbor;
            link.metric = entry.metric;
            link.metricWidth = 0;
            found.push_back(link);
        }
    } else if (const auto* wide = dynamic_cast<const EISISClvExISReachability*>(&clv)) {
        for (unsigned i = 0; i < wide->GetCount(); ++i) {
            EISISClvExISReachability::NeighborData entry;
            if (!wide->GetNeighbor(i, entry)) continue;
            BgpLsLink link;
            link.neighbor = entry.neighborId;
            link.metric = entry.metric & 0xFFFFFF;
            link.metricWidth = 1;
            TakeLinkSubClvs(entry, link);
            found.push_back(link);
        }
    }
    return found;
}

// The first neighbour a neighbour CLV lists (none when its first entry
// does not read; the default id when the CLV is of neither form).
std::optional<EIsisPseudonodeId> FirstNeighborOf(const EISISClvField& clv)
{
    EIsisPseudonodeId first;
    if (const auto* narrow = dynamic_cast<const EISISClvISNeighborLSP*>(&clv)) {
        EISISClvISNeighborLSP::Entry e;
        if (!narrow->GetEntry(0, e)) return std::nullopt;
        first = e.neighbor;
    } else if (const auto* wide = dynamic_cast<const EISISClvExISReachability*>(&clv)) {
        EISISClvExISReachability::NeighborData e;
        if (!wide->GetNeighbor(0, e)) return std::nullopt;
        first = e.neighborId;
    }
    return first;
}

// The far end's addresses of a link: its own pseudonode's are the near
// ones, our own system's the configured far addresses, another system's
// those its own LSP pairs with the neighbour CLV that names this LSP back.
void TakeFarAddresses(EIsisStoredLsps& store, const EIsisBgpLsView& view, const LspExport& e, uint32_t type,
                      BgpLsLink& link) EM_REQUIRES(store.lsdbLock)
{
    if (link.neighbor.GetSystemId() == e.id.GetSystemId() && link.neighbor.GetCircuit() == 1 &&
        e.pdu.GetPseudonodeId() == 0) {
        std::memcpy(link.ipv4Neighbor, link.ipv4Interface, 4);
        std::memcpy(link.ipv6Neighbor, link.ipv6Interface, 16);
        return;
    }
    if (link.neighbor.GetSystemId() == view.ownSystemId) {
        const EIsisBgpLsReports& reports = view.bgpLs;
        if (reports.linkIpv4AddressB.IsIPv4()) {
            std::memcpy(link.ipv4Neighbor, reports.linkIpv4AddressB.GetAddressBytes(), 4);
        }
        if (IsLinkLocal(link.ipv6Interface) && reports.linkIpv6AddressB.IsIPv6()) {
            std::memcpy(link.ipv6Neighbor, reports.linkIpv6AddressB.GetAddressBytes(), 16);
        }
        return;
    }
    auto far = store.processedLspContents.find(EIsisLspId(link.neighbor, 0));
    const EISISBaseLinkState* other = far != store.processedLspContents.end() ? far->second.pdu.Get() : nullptr;
    unsigned n = 0;
    for (const EISISClvPtr& back : other != nullptr ? other->GetClvs() : EISISMessage::ClvList()) {
        if (back->GetType() != type) continue;
        const unsigned backPosition = n++;
        const std::optional<EIsisPseudonodeId> first = FirstNeighborOf(*back);
        if (!first || !(*first == e.id.GetPseudonodeId())) continue;
        FirstAddress(NthClv<EISISClvIpInterfaceAddress>(*other, backPosition), link.ipv4Neighbor, 4);
        FirstAddress(NthClv<EISISClvIpv6InterfaceAddress>(*other, backPosition), link.ipv6Neighbor, 16);
        break;
    }
}

// Links: every neighbour of the neighbour CLVs of the code, each CLV
// paired with the IPv4 and IPv6 interface address CLVs of its position for
// the local addresses.
void ExportLspLinks(EIsisStoredLsps& store, const EIsisBgpLsView& view, const LspExport& e, uint32_t type)
    EM_REQUIRES(store.lsdbLock)
{
    unsigned index = 0;
    for (const EISISClvPtr& clv : e.pdu.GetClvs()) {
        if (clv->GetType() != type) continue;
        const unsigned position = index++;
        for (BgpLsLink& link : LinksOfClv(*clv)) {
            link.originator = e.id.GetPseudonodeId();
            link.neighborKind = link.neighbor.GetCircuit() != 0 ? 1 : 0;
            link.topologies = e.topologies;
            link.srlgs.clear();
            for (const EmProto_EBlob& v : view.bgpLs.bgpLsExport.bgpLsList) {
                if (v.GetSize() >= 4) {
                    const uint8_t* b = v.GetData();
                    link.srlgs.push_back(static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
                                         static_cast<uint32_t>(b[2]) << 8 | b[3]);
                }
            }
            FirstAddress(NthClv<EISISClvIpInterfaceAddress>(e.pdu, position), link.ipv4Interface, 4);
            FirstAddress(NthClv<EISISClvIpv6InterfaceAddress>(e.pdu, position), link.ipv6Interface, 16);
            TakeFarAddresses(store, view, e, type, link);
            view.bgpLs.ExportLink(link);
        }
    }
}

// SRLGs (RFC 5307 1.3), every fragment.
void ExportLspSrlgs(const EIsisBgpLsView& view, const LspExport& e)
{
    for (const EISISClvPtr& clv : e.pdu.GetClvs()) {
        const auto* srlg = EISISClvRows::As<EISISClvSRLGInformation>(clv.Get());
        if (srlg == nullptr) continue;
        BgpLsLink link;
        link.originator = e.id.GetPseudonodeId();
        link.neighbor = EIsisPseudonodeId(srlg->neighborSystemId, srlg->pseudonode);
        link.neighborKind = srlg->pseudonode != 0 ? 1 : 0;
        link.metricWidth = -1;
        if (srlg->interfaceAddress.IsIPv4()) {
            std::memcpy(link.ipv4Interface, srlg->interfaceAddress.GetAddressBytes(), 4);
        }
        if (srlg->neighborAddress.IsIPv4()) {
            std::memcpy(link.ipv4Neighbor, srlg->neighborAddress.GetAddressBytes(), 4);
        }
        // The values are held as their wire bytes read least significant
        // first.
        for (uint32_t v : srlg->values) link.srlgs.push_back(__builtin_bswap32(v));
        view.bgpLs.ExportLink(link);
    }
}

// One prefix NLRI with its prefix attributes (RFC 7752 3.3.3).
void ExportLspPrefixNlri(const EIsisBgpLsView& view, const LspExport& e, int kind, const EmProto_EIPAddress& address,
                         uint8_t prefixLength, bool upDown, uint32_t metric, const EISISPrefixSidValue* sid,
                         const uint16_t* topology)
{
    LsContext c;
    c.Head(kind, e.protocol);
    c.Node(kBgpLsLocalNode, e.system, 6);
    if (topology != nullptr) c.Descriptor(kBgpLsPrefixDescriptor, {263, *topology & 0x0FFF});
    c.Prefix(prefixLength, address.GetAddressBytes());
    if (sid != nullptr) c.PrefixSid(sid->flags, sid->algorithm, sid->sid);
    c.Attribute(1152, {upDown ? 0x80 : 0});
    c.Attribute(1155, {metric});
    view.bgpLs.SendBgpLs(c.context, e.mode, e.request, EIsisBgpLsReports::kBgpLsAdvertise);
}

// IPv4 prefixes, every fragment: the narrow internal and external
// reachability CLVs, then the extended one with its prefix SID.
void ExportLspIpv4Prefixes(const EIsisBgpLsView& view, const LspExport& e)
{
    for (uint32_t type : {EISISClvRows::CodeOf<EISISClvIpIRI>(), EISISClvRows::CodeOf<EISISClvIpERI>()}) {
        for (const EISISClvPtr& clv : e.pdu.GetClvs()) {
            const auto* reach =
                clv->GetType() == type ? dynamic_cast<const EISISClvIpReachability*>(clv.Get()) : nullptr;
            for (unsigned i = 0; reach != nullptr && i < reach->GetCount(); ++i) {
                EmProto_EIPAddress address;
                uint8_t length = 0, metric = 0, upDown = 0, external = 0;
                if (!reach->GetAddress(i, address, length, metric, upDown, external)) continue;
                ExportLspPrefixNlri(view, e, kBgpLsIPv4PrefixNlri, address, length, upDown != 0, metric, nullptr,
                                    nullptr);
            }
        }
    }
    static const uint32_t kPrefixSid = FindPrefixSubCode<EISISSubClvPrefixIPv4Sid, ESubClvExIPEReachability>();
    for (const EISISClvPtr& clv : e.pdu.GetClvs()) {
        const auto* reach = EISISClvRows::As<EISISClvExIPERI>(clv.Get());
        for (unsigned i = 0; reach != nullptr && i < reach->GetCount(); ++i) {
            EISISClvExIPERI::RouteData route;
            reach->GetRoute(i, route);
            const EISISPrefixSidValue* sid = nullptr;
            for (const auto& sub : route.subClvs) {
                if (sub->GetType() != kPrefixSid) continue;
                if (const auto* s = dynamic_cast<const EISISSubClvPrefixIPv4Sid*>(sub.get())) sid = &s->value;
                break;
            }
            ExportLspPrefixNlri(view, e, kBgpLsIPv4PrefixNlri, route.prefix, route.prefixLength, route.upDown,
                                route.metric, sid, nullptr);
        }
    }
}

// IPv6 prefixes, every fragment: the plain CLV without multi-topology,
// the MT one once the device under test is known to support it.
void ExportLspIpv6Prefixes(const EIsisBgpLsView& view, const LspExport& e)
{
    for (const EISISClvPtr& clv : e.pdu.GetClvs()) {
        const uint32_t type = clv->GetType();
        const bool mtType = type == EISISClvRows::CodeOf<EISISClvMTIPv6Reachability>();
        const bool plainType = type == EISISClvRows::CodeOf<EISISClvIPv6Reachability>();
        if (!(plainType && !view.settings.multiTopologyEnabled) &&
            !(mtType && view.circuitRecords.dutIpv6MtState == EIsisCircuitDatabase::kIpv6MtSupported)) {
            continue;
        }
        const auto* reach = dynamic_cast<const EISISClvIPv6Reachability*>(clv.Get());
        const auto* mt = mtType ? dynamic_cast<const EISISClvMTIPv6Reachability*>(clv.Get()) : nullptr;
        // On receipt an MT prefix keeps its topology; the walk of the
        // database leaves it out.
        const uint16_t topology = mt != nullptr ? mt->GetTopologyId() : 0;
        for (unsigned i = 0; reach != nullptr && i < reach->GetCount(); ++i) {
            EISISClvIPv6Reachability::RouteData route;
            reach->GetRoute(i, route);
            const auto* s = dynamic_cast<const EISISSubClvPrefixIPv6Sid*>(route.GetSubClv(0));
            ExportLspPrefixNlri(view, e, kBgpLsIPv6PrefixNlri, route.prefix, route.prefixLength, route.upDown,
                                route.metric, s != nullptr ? &s->value : nullptr,
                                mt != nullptr && e.onReceipt ? &topology : nullptr);
        }
    }
}

}  // namespace

void EIsisStoredLsps::ExportLspContents(const EISISBaseLinkState& pdu, int mode,
                                        const EEventDataSendResponseToNSM* request, bool onReceipt)
{
    const EIsisBgpLsView view = BgpLsViewOf(db);
    const LspExport e(pdu, mode, request, onReceipt, view.level);
    if (e.Zeroth()) {
        ExportLspNode(*this, view, e);
        if (!e.Pseudonode()) ExportLspSrv6Locators(view, e);
        ExportLspLinks(*this, view, e, EISISClvRows::CodeOf<EISISClvISNeighborLSP>());
        ExportLspLinks(*this, view, e, EISISClvRows::CodeOf<EISISClvExISReachability>());
    }
    ExportLspSrlgs(view, e);
    ExportLspIpv4Prefixes(view, e);
    ExportLspIpv6Prefixes(view, e);
}

void EIsisStoredLsps::ExportSystemNode(const EIsisRouterId& system, const EISISBaseLinkState& arriving)
{
    auto zeroth = processedLspContents.find(EIsisLspId(system, 0, 0));
    const EISISBaseLinkState* pdu = zeroth != processedLspContents.end() ? zeroth->second.pdu.Get() : nullptr;
    if (pdu == nullptr || pdu->GetRemainingLifetime() == 0) return;
    const EIsisBgpLsView view = BgpLsViewOf(db);
    ExportLspNode(*this, view,
                  LspExport(*pdu, EIsisBgpLsReports::kBgpLsUnsolicited, nullptr, true, view.level, &arriving));
}

void EIsisBgpLsReports::SendLSDBToBGPLS(EIsisStoredLsps& walked, const EEventDataSendResponseToNSM& request,
                                        const EISISRouter&)
{
    // The walked database answers from its own contents, gates and
    // neighbour lookups, all under its own lock.
    walked.LockLsdb();
    for (const auto& [id, content] : walked.processedLspContents) {
        if (const EISISBaseLinkState* pdu = content.pdu.Get()) {
            walked.ExportLspContents(*pdu, kBgpLsAnswer, &request, false);
        }
    }
    walked.UnlockLsdb();
}
