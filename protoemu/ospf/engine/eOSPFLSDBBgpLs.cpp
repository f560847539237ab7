// BGP-LS export of the link-state database (RFC 7752, RFC 9085): which
// node, link and prefix entries each LSA yields, the full export of the
// database and the export of changed LSAs, and the builders of one entry
// each. The protocol handler's exporter encodes and sends the entries.
#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "eOSPFEngineWords.h"
#include "eOSPFInterfaceStateMachine.h"
#include "eOSPFLSDBInterface.h"
#include "eOSPFNeighborStateMachineList.h"
#include "eOSPFSRTlv.h"
#include "eOSPFStateMachine.h"
#include "eWireBytes.h"

using ELocal = EOSPFLSDBInterface::ELocalUserLSA;
using Attributes = EOSPFLSDBInterface::ELinkAttributes;
using Link = EOSPFLSARouterInterfaceDescription;

namespace {

using EOSPFEngineWords::OpaqueTypeOf;
using EOSPFEngineWords::WordOf;

uint32_t PrefixLengthOfMask(uint32_t wireMask)
{
    uint32_t m = ntohl(wireMask);
    uint32_t n = 0;
    while ((m & 0x80000000u) != 0) {
        ++n;
        m <<= 1;
    }
    return n;
}

// Loads the four bytes as an integer, then copies the bit pattern into the float. Going through
// memcpy reinterprets the bits without converting the number and without an aliased or misaligned
// float read.
float FloatOf(const uint8_t* p)
{
    const uint32_t bits = EmProto_Wire::Load32(p);
    float f = 0;
    std::memcpy(&f, &bits, 4);
    return f;
}

}  // namespace

// --- entry builders ---------------------------------------------------------------------------

void EOSPFLSDBInterface::SendBgpLsEntry(bool advertise, const EEventData* request)
{
    // While GatherBgpLsEntries runs, gatheredBgpLs points at its result list. The entry is then
    // kept there instead of being sent, and advertise and request play no part.
    if (gatheredBgpLs != nullptr) {
        gatheredBgpLs->push_back(pendingBgpLs);
    } else {
        bgpLs.Send(pendingBgpLs, advertise, request);
    }
    // Starts the next entry blank, so an optional field set for this one cannot leak into it. A
    // reference returned by ExportPrefixEntry refers to this same object and shows a blank entry
    // from here on.
    pendingBgpLs = EOSPFBgpLsEntry();
}

// Fills and sends one node entry. A non-zero pseudoNode makes it the pseudonode of a network,
// named by the designated router's ID and address. The bits also say what attributes points at:
// 0x40 means one flags byte, 0x200 means a vector of SR TLVs. The pointer is cast without a check,
// so a caller must pass the matching bit and not both. Returns false only when the withdrawal of
// our own node is held back.
bool EOSPFLSDBInterface::ExportNodeEntry(uint32_t node, uint32_t pseudoNode, const void* attributes, uint32_t bits,
                                         const EEventData* request, bool advertise)
{
    // The emulated router's node stays while any of its links does.
    if (pseudoNode == 0 && node == routerId && !advertise && bgpLs.GetLinkCount() > 0) {
        return false;
    }
    pendingBgpLs = EOSPFBgpLsEntry();
    pendingBgpLs.kind = EOSPFBgpLsEntry::kNode;
    pendingBgpLs.area = GetAreaId();
    pendingBgpLs.routerId = node;
    pendingBgpLs.pseudoNode = pseudoNode;
    if ((bits & 0x40) != 0 && attributes != nullptr) {
        pendingBgpLs.nodeFlags = *static_cast<const uint8_t*>(attributes);
    }
    if ((bits & 0x200) != 0 && attributes != nullptr) {
        AddNodeSRAttributes(*static_cast<const std::vector<std::unique_ptr<EOSPFSRTlv>>*>(attributes));
    }
    SendBgpLsEntry(advertise, request);
    return true;
}

// Copies the SR TLVs of a Router Information LSA into the pending node entry. Label ranges add up
// over several TLVs, while a repeated algorithm or preference TLV replaces the one before it.
// Other TLV types are passed over.
void EOSPFLSDBInterface::AddNodeSRAttributes(const std::vector<std::unique_ptr<EOSPFSRTlv>>& tlvs)
{
    EOSPFBgpLsEntry::LabelRanges capabilities, localBlock;
    for (const auto& tlv : tlvs) {
        if (auto* algorithms = dynamic_cast<EOSPFSRAlgorithTlv*>(tlv.get())) {
            pendingBgpLs.srAlgorithms = algorithms->GetAlgorithms();
        } else if (const auto* range = dynamic_cast<const EOSPFSRLabelRangeTlv*>(tlv.get())) {
            // Only the local block type goes to localBlock; a label range TLV of any other type
            // counts as a capability range.
            auto& into = range->GetType() == kOSPFSRLocalBlock ? localBlock : capabilities;
            for (const auto& sub : range->GetSubTlvs()) {
                if (const auto* label = dynamic_cast<const EOSPFLabelSubTlv*>(sub.get())) {
                    // A range is stored as a size and first label pair, one for each label
                    // sub-TLV. A range without a label sub-TLV adds nothing.
                    into.emplace_back(range->GetRangeSize(), label->GetLabel());
                }
            }
        } else if (const auto* preference = dynamic_cast<const EOSPFSRMSPreferenceTlv*>(tlv.get())) {
            pendingBgpLs.srmsPreference = preference->GetPreference();
        }
    }
    pendingBgpLs.srCapabilities = capabilities;
    pendingBgpLs.srLocalBlock = localBlock;
}

// Fills and sends one direction of a link; a caller that wants both directions calls twice with
// the ends swapped. Only attributes whose bit is set are copied, so a value the LSA did not carry
// stays unset in the entry rather than going out as zero. The attributes argument is cleared on
// return and must be filled again before it is reused.
bool EOSPFLSDBInterface::ExportLinkEntry(uint32_t localRouter, uint32_t remoteRouter, uint32_t localAddress,
                                         uint32_t remoteAddress, ELinkAttributes& attributes, uint32_t bits,
                                         const EEventData* request, bool advertise)
{
    pendingBgpLs = EOSPFBgpLsEntry();
    pendingBgpLs.kind = EOSPFBgpLsEntry::kLink;
    pendingBgpLs.area = GetAreaId();
    pendingBgpLs.routerId = localRouter;
    pendingBgpLs.remoteRouter = remoteRouter;
    pendingBgpLs.localAddress = localAddress;
    pendingBgpLs.remoteAddress = remoteAddress;
    if (bits & Attributes::kIgpMetric) pendingBgpLs.igpMetric = static_cast<uint16_t>(attributes.igpMetric);
    if (bits & Attributes::kTeMetric) pendingBgpLs.teMetric = attributes.teMetric;
    if (bits & Attributes::kMaxBandwidth) pendingBgpLs.maxBandwidth = attributes.maxBandwidth;
    if (bits & Attributes::kMaxReservable) pendingBgpLs.maxReservableBandwidth = attributes.maxReservable;
    if (bits & Attributes::kUnreserved) {
        std::array<float, 8> values{};
        for (int i = 0; i < 8; ++i) values[static_cast<std::size_t>(i)] = attributes.unreserved[i];
        pendingBgpLs.unreservedBandwidth = values;
    }
    // ExportTELSA copies the admin group as raw wire bytes, unlike the TE metric, which it loads
    // as a number. The swap to host order therefore happens here.
    if (bits & Attributes::kAdminGroup) pendingBgpLs.adminGroup = ntohl(attributes.adminGroup);
    if (bits & Attributes::kAdjacencySids) pendingBgpLs.adjacencySids = attributes.adjacencySids;
    if (bits & Attributes::kSrlg) {
        // The second bound matches the five values that ExportTELSA stores at most, and keeps the
        // read inside that limit whatever srlgCount says.
        for (uint32_t i = 0; i < attributes.srlgCount && i < 5; ++i) pendingBgpLs.srlgs.push_back(attributes.srlgs[i]);
    }
    if (bits & Attributes::kProtection) pendingBgpLs.protectionType = static_cast<uint16_t>(attributes.protection);
    // Keeps the count of our own links that ExportNodeEntry consults before it withdraws our node.
    // A gathered entry has not gone out yet, so it is not counted here; ExportOwnLsa and
    // ExportOwnLsaChange call HoldLink themselves when they send it.
    if (localRouter == routerId && gatheredBgpLs == nullptr) bgpLs.HoldLink(pendingBgpLs, advertise);
    SendBgpLsEntry(advertise, request);
    // The caller's object is emptied, not just read. ExportRouterLSA sets igpMetric again before
    // each reverse link for this reason; without that the reverse direction would carry the
    // default metric.
    attributes = ELinkAttributes();
    return true;
}

namespace {

// Appends one record for each adjacency SID sub-TLV, in the order found, and skips other sub-TLVs.
// It does not clear out first, so SIDs already there stay.
void CollectAdjacencySids(const std::vector<std::unique_ptr<EOSPFSRTlv>>& subTlvs,
                          std::vector<EOSPFBgpLsEntry::AdjacencySid>& out)
{
    for (const auto& sub : subTlvs) {
        EOSPFBgpLsEntry::AdjacencySid a;
        if (const auto* lan = dynamic_cast<const EOSPFSRLanAdjSIDSSubTlv*>(sub.get())) {
            a.lan = true;
            a.flags = lan->GetFlags();
            a.weight = lan->GetWeight();
            // The neighbor ID is turned back to network order, the form in which the entries keep
            // router IDs. Only the LAN form names a neighbor, since several routers can share that
            // link.
            a.neighbor = htonl(lan->GetNeighborId());
            a.sid = lan->GetSid();
        } else if (const auto* adjacency = dynamic_cast<const EOSPFSRAdjSIDSSubTlv*>(sub.get())) {
            a.flags = adjacency->GetFlags();
            a.weight = adjacency->GetWeight();
            a.sid = adjacency->GetSid();
        } else {
            continue;
        }
        out.push_back(a);
    }
}

}  // namespace

// Works on the pending entry, so it has to run after the entry was started and before
// SendBgpLsEntry, which blanks it.
void EOSPFLSDBInterface::AddAdjacencySIDs(const std::vector<std::unique_ptr<EOSPFSRTlv>>& subTlvs)
{
    CollectAdjacencySids(subTlvs, pendingBgpLs.adjacencySids);
}

uint32_t EOSPFLSDBInterface::PrefixLengthFromMaskText(const std::string& mask)
{
    unsigned octets[4] = {0, 0, 0, 0};
    if (std::sscanf(mask.c_str(), "%u.%u.%u.%u", &octets[0], &octets[1], &octets[2], &octets[3]) != 4) {
        return 0;
    }
    uint32_t length = 0;
    for (unsigned o : octets) {
        static const unsigned kPrefixes[] = {128, 192, 224, 240, 248, 252, 254, 255};
        unsigned bits = 0;
        for (unsigned k = 0; k < 8; ++k) {
            // An octet counts only if its ones are contiguous from the top, such as 240 at index 4
            // for 4 + 1... that is, the table position plus one is the number of ones: 192 sits at
            // index 1 and gives 2.
            if (o == kPrefixes[k]) bits = k + 1;
        }
        if (bits == 0) break;
        length += bits;
        // A partly filled octet is the last one that can belong to the prefix; whatever follows it
        // is ignored.
        if (bits != 8) break;
    }
    return length;
}

// Starts a prefix entry from a textual mask and returns the pending entry without sending it. The
// caller adds what it needs and then calls SendBgpLsEntry. This form stores the prefix as given,
// without clearing host bits, and sets no metric.
EOSPFBgpLsEntry& EOSPFLSDBInterface::ExportPrefixEntry(uint32_t advertisingRouter, uint32_t area, uint32_t prefix,
                                                       const std::string& maskText, uint8_t routeType)
{
    pendingBgpLs = EOSPFBgpLsEntry();
    pendingBgpLs.kind = EOSPFBgpLsEntry::kPrefix;
    pendingBgpLs.area = area;
    pendingBgpLs.routerId = advertisingRouter;
    pendingBgpLs.routeType = routeType;
    pendingBgpLs.prefix = prefix;
    pendingBgpLs.prefixLength = static_cast<uint8_t>(PrefixLengthFromMaskText(maskText));
    return pendingBgpLs;
}

// The same two-step use as the textual form, but with a binary mask in network order and a metric.
EOSPFBgpLsEntry& EOSPFLSDBInterface::ExportPrefixEntry(uint32_t advertisingRouter, uint32_t area, uint32_t prefix,
                                                       uint32_t mask, uint8_t routeType, uint32_t metric)
{
    pendingBgpLs = EOSPFBgpLsEntry();
    pendingBgpLs.kind = EOSPFBgpLsEntry::kPrefix;
    pendingBgpLs.area = area;
    pendingBgpLs.routerId = advertisingRouter;
    pendingBgpLs.routeType = routeType;
    pendingBgpLs.prefix = prefix & mask;
    pendingBgpLs.prefixLength = static_cast<uint8_t>(PrefixLengthOfMask(mask));
    pendingBgpLs.prefixMetric = metric;
    return pendingBgpLs;
}

// Sends one prefix entry for each prefix range or prefix TLV of an Extended Prefix LSA. The TLV
// objects hold addresses in host order and the entry wants network order, hence the htonl calls.
// TLVs of other types yield nothing.
void EOSPFLSDBInterface::ExportPrefixSIDEntries(uint32_t advertisingRouter,
                                                const std::vector<std::unique_ptr<EOSPFSRTlv>>& tlvs,
                                                const EEventData* request, bool advertise)
{
    for (const auto& tlv : tlvs) {
        if (const auto* range = dynamic_cast<const EOSPFSRExtPrefixRangeTlv*>(tlv.get())) {
            pendingBgpLs = EOSPFBgpLsEntry();
            pendingBgpLs.kind = EOSPFBgpLsEntry::kPrefix;
            pendingBgpLs.area = GetAreaId();
            pendingBgpLs.routerId = advertisingRouter;
            pendingBgpLs.prefix = htonl(range->GetAddressPrefix());
            pendingBgpLs.prefixLength = range->GetPrefixLength();
            for (const auto& sub : range->GetSubTlvs()) {
                if (const auto* sid = dynamic_cast<const EOSPFPrefixSIDSubTlv*>(sub.get())) {
                    // The range attribute joins the range TLV's own flags and size with the SID,
                    // algorithm and flags of its first Prefix-SID sub-TLV. Without such a sub-TLV
                    // the entry still goes out, but with range unset.
                    pendingBgpLs.range = EOSPFBgpLsEntry::Range{range->GetFlags(), range->GetRangeSize(), sid->GetSid(),
                                                                sid->GetAlgorithm(), sid->GetFlags()};
                    break;
                }
            }
            SendBgpLsEntry(advertise, request);
        } else if (const auto* prefix = dynamic_cast<const EOSPFSRExtPrefixTlv*>(tlv.get())) {
            pendingBgpLs = EOSPFBgpLsEntry();
            pendingBgpLs.kind = EOSPFBgpLsEntry::kPrefix;
            pendingBgpLs.area = GetAreaId();
            pendingBgpLs.routerId = advertisingRouter;
            const uint8_t type = prefix->GetRouteType();
            // Translates the TLV's OSPF route type into the BGP-LS codes used in this code: 3
            // (inter-area) becomes 2, 5 (external) becomes 3 and 7 (NSSA) becomes 5. Other values,
            // such as 1 for intra-area, pass unchanged.
            pendingBgpLs.routeType = type == 7 ? 5 : type == 5 ? 3 : type == 3 ? 2 : type;
            pendingBgpLs.prefix = htonl(prefix->GetAddressPrefix());
            pendingBgpLs.prefixLength = prefix->GetPrefixLength();
            pendingBgpLs.prefixAttributeFlags = prefix->GetFlags();
            bool sidTaken = false;
            for (const auto& sub : prefix->GetSubTlvs()) {
                if (const auto* sid = dynamic_cast<const EOSPFPrefixSIDSubTlv*>(sub.get())) {
                    // The first Prefix-SID wins. The loop cannot simply stop there as the range
                    // case does, because a source router ID sub-TLV may still follow.
                    if (!sidTaken) {
                        pendingBgpLs.prefixSid = EOSPFBgpLsEntry::PrefixSid{sid->GetSid(), sid->GetAlgorithm(),
                                                                            sid->GetFlags()};
                        sidTaken = true;
                    }
                } else if (const auto* source = dynamic_cast<const EOSPFPrefixSrcRtrIdSubTlv*>(sub.get())) {
                    pendingBgpLs.sourceRouterId = htonl(source->GetRouterId());
                }
            }
            SendBgpLsEntry(advertise, request);
        }
    }
}

// Gives the BGP-LS route type of a range from its origin, with the same numbering that
// ExportLSAToBGPLS uses for received LSAs. An origin without a case gives 0.
uint8_t EOSPFLSDBInterface::RouteRangeRouteType(const EOSPFRouteRange& range)
{
    switch (range.GetOrigin()) {
    case EOSPFRouteRange::kOriginSummary: return 2;
    case EOSPFRouteRange::kOriginExternalType1: return 3;
    case EOSPFRouteRange::kOriginExternalType2: return 4;
    case EOSPFRouteRange::kOriginNSSA: return 5;
    case EOSPFRouteRange::kOriginStub: return 1;
    default: return 0;
    }
}

// Sends one prefix entry for each route of a range, to advertise or withdraw it. False means only
// that there was no range; a range without routes still returns true. The permission check is left
// to the caller.
bool EOSPFLSDBInterface::ExportRouteRangePrefixes(const EOSPFRouteRange* range, bool advertise,
                                                  const EEventData* request)
{
    if (range == nullptr) {
        return false;
    }
    // SIDs need both switches: segment routing on the router and the prefix SID on this range.
    // With either off, the routes go out as plain prefixes.
    const bool sr = router && router->SegmentRoutingEnabled && range->PrefixSidEnabled;
    const uint8_t sidFlags = static_cast<uint8_t>(
        (range->PrefixSidFlagNP ? EOSPFPrefixSIDSubTlv::kFlagNP : 0) | (range->PrefixSidFlagM ? EOSPFPrefixSIDSubTlv::kFlagM : 0) |
        (range->PrefixSidFlagE ? EOSPFPrefixSIDSubTlv::kFlagE : 0) | (range->PrefixSidFlagV ? EOSPFPrefixSIDSubTlv::kFlagV : 0) |
        (range->PrefixSidFlagL ? EOSPFPrefixSIDSubTlv::kFlagL : 0));
    const uint8_t routeType = RouteRangeRouteType(*range);
    const uint32_t count = range->GetCount();
    for (uint32_t i = 0; i < count; ++i) {
        EmProto_EIPMaskedAddress route;
        // The first route that the range cannot produce ends the export; those already sent stand.
        if (!range->GetRoute(i, route)) break;
        uint32_t mask = 0;
        std::memcpy(&mask, route.GetMaskBytes(), 4);
        // This reference is the pending entry itself, so everything below has to be set before
        // SendBgpLsEntry sends and blanks it.
        EOSPFBgpLsEntry& entry =
            ExportPrefixEntry(routerId, GetAreaId(), WordOf(route.GetNetworkAddress()), mask, routeType,
                              range->GetMetric());
        // The propagate bit has a meaning only for NSSA routes, so other route types get zero
        // flags whatever the range's setting is.
        entry.igpFlags = (routeType == 5 || routeType == 6) && range->IsPropagateEnabled() ? 0x10 : 0;
        if (sr) {
            // With segment routing on, inter-area and stub routes each get their own attribute
            // flag. For the external and NSSA types the attribute is left unset rather than set to
            // zero.
            if (routeType == 2) entry.prefixAttributeFlags = 0x80;
            if (routeType == 1) entry.prefixAttributeFlags = 0x40;
            // The routes take consecutive SIDs from the base value: with a base of 100 the first
            // route gets 100 and the third gets 102. Algorithm and flags are shared by the whole
            // range.
            entry.prefixSid = EOSPFBgpLsEntry::PrefixSid{range->PrefixSidValue + i, range->PrefixSidAlgorithm, sidFlags};
            if (routeType == 2 && range->AdvertisePrefixSourceRouterId) {
                entry.sourceRouterId = htonl(range->PrefixSourceRouterId);
            }
        }
        SendBgpLsEntry(advertise, request);
    }
    return true;
}

// Adds the permission check that ExportRouteRangePrefixes does not make. When the export is not
// allowed nothing is sent and the result is false.
bool EOSPFLSDBInterface::ExportRouteRangePrefixesIfAllowed(const EOSPFRouteRange* range, bool advertise)
{
    return bgpLs.IsAllowed() && ExportRouteRangePrefixes(range, advertise);
}

void EOSPFLSDBInterface::ExportAllRouteRanges(const EEventData* request)
{
    for (auto& range : routeRanges) ExportRouteRangePrefixes(&range->range, true, request);
}

// Finds the interface address that router far uses on its link to router local, which the LSA of
// the near end does not carry. The kind selects the places searched, and far being this router is
// treated apart from other routers. The result is in network order, and 0 means not found.
uint32_t EOSPFLSDBInterface::FindFarEndAddress(uint32_t far, uint32_t local, int kind) const
{
    // A router describes its own side of a link: linkId names the neighbor and linkData holds its
    // own address. The wanted address is therefore in the LSA that far advertised, on the
    // point-to-point link whose linkId is local.
    auto inRouterLSA = [&](const EOSPFLSABase& lsa) -> uint32_t {
        const auto* r = dynamic_cast<const EOSPFLSARouter*>(&lsa);
        if (r == nullptr || r->GetHeader().advertisingRouter != far) return 0;
        for (const Link& l : r->links) {
            if (l.linkType == Link::kPointToPoint && l.linkId == local) return l.linkData;
        }
        return 0;
    };
    auto inLearned = [&]() -> uint32_t {
        // A router LSA uses the advertising router's ID as its link state ID, so far fills both
        // parts of the key.
        const ELocal* entry = FindLearned(EOSPFLSAKey{kOSPFLSRouter, far, far});
        return entry != nullptr && entry->copy ? inRouterLSA(entry->copy->GetLSA()) : 0;
    };
    auto inLocal = [&]() -> uint32_t {
        for (const auto& entry : localUserLSAs) {
            if (!entry.second->IsActive() || !entry.second->copy) continue;
            // A zero from one LSA does not end the search; the next active local object may
            // describe the same router.
            if (const uint32_t a = inRouterLSA(entry.second->copy->GetLSA())) return a;
        }
        return 0;
    };
    auto inOwnInterfaces = [&]() -> uint32_t {
        if (!router) return 0;
        const ELSInterfaceList& list = router->GetInterfaceList();
        for (auto it = list.Begin(); it != list.End(); ++it) {
            const auto* config = dynamic_cast<const EOSPFInterface*>(list.GetItem(it));
            // Only enabled interfaces of link type 1 that are neither connected nor advertising a
            // network range can stand for the far end here.
            if (config == nullptr || !config->IsEnabled() || config->IsConnected() || config->GetAdvertiseNetworkRange() ||
                config->GetLinkType() != 1) {
                continue;
            }
            uint32_t neighbor = 0;
            // A router ID shorter than four bytes is not read; neighbor then stays 0 and does not
            // match a real router ID below.
            if (config->GetNeighborRouterID().GetSize() >= 4) {
                std::memcpy(&neighbor, config->GetNeighborRouterID().GetData(), 4);
            }
            if (neighbor != local) continue;
            uint32_t address = 0;
            std::memcpy(&address, config->GetIPAddress().GetAddressBytes(), 4);
            if (address != 0) return address;
        }
        return 0;
    };
    switch (kind) {
    case kExportLearned:
        return far == routerId ? GetInterfaceAddressWord() : inLearned();
    case kExportLocal:
        return far == routerId ? inOwnInterfaces() : inLocal();
    case kExportExtendedLink: {
        // On our own link the directly known neighbor address is preferred, because it needs no
        // LSA from the neighbor to be in the database yet.
        if (far == neighborRouterId && !neighborAddress.IsUnset()) return WordOf(neighborAddress);
        if (far == routerId) {
            const uint32_t own = inOwnInterfaces();
            // The configured interfaces are asked first, since they are matched by neighbor; this
            // interface's own address serves when none of them fits.
            return own != 0 ? own : GetInterfaceAddressWord();
        }
        const uint32_t learned = inLearned();
        return learned != 0 ? learned : inLocal();
    }
    default:
        return 0;
    }
}

// --- what each LSA yields -----------------------------------------------------------------------

void EOSPFLSDBInterface::ExportRouterLSA(const EOSPFLSARouter& lsa, int kind, bool full, const EEventData* request,
                                         bool advertise)
{
    // unused
    const uint32_t adv = lsa.GetHeader().advertisingRouter;
    const uint8_t flags = lsa.flags;
    const uint8_t ownFlags = routerLsaFlags;
    // When advertising, the node goes out before the links and prefixes that name it. A withdrawal
    // that is not a full export leaves it to the end of the method.
    if (full || advertise) {
        ExportNodeEntry(adv, 0, &flags, 0x40, request, advertise);
    }
    bool ownNodeWithdrawn = false;
    for (const Link& l : lsa.links) {
        if (l.linkType == Link::kPointToPoint) {
            const uint32_t far = l.linkId;
            const uint32_t farAddress = FindFarEndAddress(far, adv, kind);
            ELinkAttributes attributes;
            attributes.igpMetric = l.metric;
            if (full) {
                // A full export sends the link even when the far address is unknown and thus 0.
                // The change path below leaves such a link out.
                ExportLinkEntry(adv, far, l.linkData, farAddress, attributes, ELinkAttributes::kIgpMetric, request,
                                advertise);
                // The far router normally exports its own direction from its own router LSA. For a
                // link that ends at this router, the reverse direction and our node are built here
                // from the neighbor's LSA.
                if (far == routerId) {
                    ExportNodeEntry(routerId, 0, &ownFlags, 0x40, request, advertise);
                    // ExportLinkEntry has just cleared attributes, so the metric is set again for
                    // the reverse direction.
                    attributes.igpMetric = l.metric;
                    ExportLinkEntry(far, adv, farAddress, l.linkData, attributes, ELinkAttributes::kIgpMetric, request,
                                    advertise);
                }
            } else if (farAddress != 0) {
                // A change export builds both directions from this one LSA, so our node has to be
                // advertised before the reverse link names it.
                if (far == routerId && advertise) ExportNodeEntry(routerId, 0, &ownFlags, 0x40, request, true);
                ExportLinkEntry(adv, far, l.linkData, farAddress, attributes, ELinkAttributes::kIgpMetric, request,
                                advertise);
                attributes.igpMetric = l.metric;
                ExportLinkEntry(far, adv, farAddress, l.linkData, attributes, ELinkAttributes::kIgpMetric, request,
                                advertise);
                // Only remembers the withdrawal. Several links of this LSA may end at this router,
                // and our node can go only after the last of them.
                if (far == routerId && !advertise) ownNodeWithdrawn = true;
            }
        } else if (l.linkType == Link::kStub) {
            // While our own router LSA is gathered, stub links listed in rangeStubLinks are
            // skipped, since route ranges send their prefixes through ExportRouteRangePrefixes.
            // The key is the prefix and mask in network order.
            if (gatheringOwnRouterLsa && rangeStubLinks.count({l.linkId, l.linkData}) != 0) continue;
            ExportPrefixEntry(adv, GetAreaId(), l.linkId, l.linkData, 1, l.metric);
            SendBgpLsEntry(advertise, request);
        }
    }
    // By now the links are withdrawn and the held count has dropped. ExportNodeEntry still keeps
    // our node if links from another LSA remain.
    if (!full && !advertise) {
        ExportNodeEntry(adv, 0, &flags, 0x40, request, false);
        if (ownNodeWithdrawn) ExportNodeEntry(routerId, 0, &ownFlags, 0x40, request, false);
    }
}

// Yields the network's prefix, the pseudonode, and links between the pseudonode and the attached
// routers. The pseudonode is identified by the router ID and address of the designated router that
// this interface knows, not by fields of the LSA.
void EOSPFLSDBInterface::ExportNetworkLSA(const EOSPFLSANetwork& lsa, const EEventData* request, bool advertise)
{
    const uint32_t adv = lsa.GetHeader().advertisingRouter;
    ExportPrefixEntry(adv, GetAreaId(), lsa.GetHeader().linkStateId, WordOf(lsa.networkMask), 2, 0);
    // A network LSA carries no metric. The 0 passed above only fills the parameter, and the reset
    // keeps it from being exported as a real metric of zero.
    pendingBgpLs.prefixMetric.reset();
    SendBgpLsEntry(advertise, request);
    const uint32_t drId = drRouterId;
    const uint32_t dr = WordOf(drAddress);
    ExportNodeEntry(drId, dr, nullptr, 0, request, advertise);
    ELinkAttributes attributes;
    ExportLinkEntry(drId, drId, dr, dr, attributes, ELinkAttributes::kRouterToPseudoNode, request, advertise);
    ExportLinkEntry(drId, drId, dr, dr, attributes, ELinkAttributes::kPseudoNodeToRouter, request, advertise);
    for (uint32_t attached : lsa.attachedRouters) {
        // The designated router's own links to the pseudonode were sent before the loop.
        if (attached == drId) continue;
        uint32_t address = 0;
        // The LSA lists attached routers by ID only, so the address comes from this interface or
        // from the neighbor list.
        if (attached == routerId) {
            address = GetInterfaceAddressWord();
        } else if (neighborList != nullptr) {
            if (auto n = neighborList->FindByRouterId(attached)) address = WordOf(n->GetAddress());
        }
        // A router whose address is not known gets no links, because the address is what
        // identifies its end.
        if (address == 0) continue;
        ExportLinkEntry(drId, attached, dr, address, attributes, ELinkAttributes::kPseudoNodeToRouter, request,
                        advertise);
        ExportLinkEntry(attached, drId, address, dr, attributes, ELinkAttributes::kRouterToPseudoNode, request,
                        advertise);
    }
}

// Reads a Traffic Engineering LSA as TLVs, each with a 2-byte type, a 2-byte length and a padded
// value, and sends one link entry. Link TLVs all feed the same variables, so one LSA yields at
// most one link. A body with only a router address returns false and sends nothing.
bool EOSPFLSDBInterface::ExportTELSA(const EOSPFLSAOpaqueLocal& lsa, const EEventData* request, bool advertise)
{
    const EmProto_EBlob& body = lsa.GetBody();
    const uint8_t* data = body.GetData();
    const std::size_t end = body.GetSize();
    // The advertising router is the default local end; a router address TLV replaces it.
    uint32_t local = lsa.GetHeader().advertisingRouter;
    uint32_t far = 0, localAddress = 0, remoteAddress = 0;
    ELinkAttributes attributes;
    uint32_t bits = 0;
    bool link = false;
    std::size_t at = 0;
    while (data != nullptr && at + 4 <= end) {
        const uint16_t type = EmProto_Wire::Load16(data + at);
        const uint16_t length = EmProto_Wire::Load16(data + at + 2);
        const std::size_t value = at + 4;
        // A length that runs past the body ends the parse, but what was read up to there is still
        // exported.
        if (value + length > end) break;
        // Values are padded to four bytes while the length field counts only the real ones: a
        // length of 5 moves on by 8.
        at = value + EOSPFCodec::Pad4(length);
        if (type == 1 && length >= 4) {
            std::memcpy(&local, data + value, 4);
        } else if (type == 2) {
            link = true;
            std::size_t s = value;
            const std::size_t subEnd = value + length;
            while (s + 4 <= subEnd) {
                const uint16_t st = EmProto_Wire::Load16(data + s);
                const uint16_t sl = EmProto_Wire::Load16(data + s + 2);
                const uint8_t* v = data + s + 4;
                // The sub-TLV has to fit inside its link TLV, not just inside the body, before its
                // value is read.
                if (s + 4 + sl > subEnd) break;
                s += 4 + EOSPFCodec::Pad4(sl);
                switch (st) {
                // Each case checks the length before it reads. A value that is too short leaves
                // the default, and its attribute bit stays clear so that it is not exported.
                case 2: if (sl >= 4) std::memcpy(&far, v, 4); break;
                case 3: if (sl >= 4) std::memcpy(&localAddress, v, 4); break;
                case 4: if (sl >= 4) std::memcpy(&remoteAddress, v, 4); break;
                case 5: if (sl >= 4) { attributes.teMetric = EmProto_Wire::Load32(v); bits |= ELinkAttributes::kTeMetric; } break;
                case 6: if (sl >= 4) { attributes.maxBandwidth = FloatOf(v); bits |= ELinkAttributes::kMaxBandwidth; } break;
                case 7: if (sl >= 4) { attributes.maxReservable = FloatOf(v); bits |= ELinkAttributes::kMaxReservable; } break;
                case 8:
                    // Eight 4-byte floats, one for each priority, are needed; a shorter value is
                    // ignored as a whole.
                    if (sl >= 32) {
                        for (int i = 0; i < 8; ++i) attributes.unreserved[i] = FloatOf(v + 4 * i);
                        bits |= ELinkAttributes::kUnreserved;
                    }
                    break;
                case 9: if (sl >= 4) { std::memcpy(&attributes.adminGroup, v, 4); bits |= ELinkAttributes::kAdminGroup; } break;
                case 14: if (sl >= 1) { attributes.protection = v[0]; bits |= ELinkAttributes::kProtection; } break;
                case 16:
                    attributes.srlgCount = 0;
                    // Takes whole 4-byte values, five at most. A length of 10 gives two values and
                    // drops the last two bytes.
                    for (uint16_t k = 0; k + 4 <= sl && attributes.srlgCount < 5; k += 4) {
                        attributes.srlgs[attributes.srlgCount++] = EmProto_Wire::Load32(v + k);
                    }
                    bits |= ELinkAttributes::kSrlg;
                    break;
                default: break;
                }
            }
        }
    }
    if (!link) {
        return false;
    }
    ExportLinkEntry(local, far, localAddress, remoteAddress, attributes, bits, request, advertise);
    return true;
}

// Chooses the builder by LSA type. True means that the type was handled, not that an entry went
// out: an Extended Link LSA without a link TLV also returns true. The static casts rely on
// GetLSType agreeing with the object's class.
bool EOSPFLSDBInterface::ExportLSAToBGPLS(const EOSPFLSABase& lsa, int kind, bool full, const EEventData* request,
                                          bool advertise)
{
    const EOSPFLSAHeader& h = lsa.GetHeader();
    const uint32_t adv = h.advertisingRouter;
    switch (lsa.GetLSType()) {
    case kOSPFLSRouter:
        ExportRouterLSA(static_cast<const EOSPFLSARouter&>(lsa), kind, full, request, advertise);
        return true;
    case kOSPFLSNetwork:
        ExportNetworkLSA(static_cast<const EOSPFLSANetwork&>(lsa), request, advertise);
        return true;
    case kOSPFLSSummaryIP:
    case kOSPFLSSummaryAS: {
        const auto& s = static_cast<const EOSPFLSASummaryBody&>(lsa);
        // The metric is cut to its low 24 bits, the width of the metric field in a summary LSA, so
        // the byte above it cannot reach the entry.
        ExportPrefixEntry(adv, GetAreaId(), h.linkStateId, WordOf(s.GetNetworkMask()),
                          lsa.GetLSType() == kOSPFLSSummaryIP ? 2 : 3, s.GetMetric() & 0xFFFFFF);
        SendBgpLsEntry(advertise, request);
        return true;
    }
    case kOSPFLSExternalAS:
    case kOSPFLSNSSA: {
        const auto& e = static_cast<const EOSPFLSAExternalAS&>(lsa);
        const bool nssa = lsa.GetLSType() == kOSPFLSNSSA;
        // The metric type picks the second code of each pair: 3 or 4 for external routes, 5 or 6
        // for NSSA routes.
        const uint8_t type = nssa ? (e.IsType2() ? 6 : 5) : (e.IsType2() ? 4 : 3);
        ExportPrefixEntry(adv, GetAreaId(), h.linkStateId, WordOf(e.GetNetworkMask()), type, e.GetMetric());
        SendBgpLsEntry(advertise, request);
        return true;
    }
    case kOSPFLSOpaqueLocal:
    case kOSPFLSOpaqueArea:
    case kOSPFLSOpaqueDomain: {
        const auto* opaque = dynamic_cast<const EOSPFLSAOpaqueLocal*>(&lsa);
        if (opaque == nullptr) return false;
        const uint8_t type = OpaqueTypeOf(h);
        // TE LSAs are read by ExportTELSA from the raw body, so they branch off before the SR TLV
        // parse.
        if (type == kOSPFOpaqueTE) {
            return ExportTELSA(*opaque, request, advertise);
        }
        std::vector<std::unique_ptr<EOSPFSRTlv>> tlvs;
        opaque->ParseSrTlvs(tlvs);
        if (type == kOSPFOpaqueRouterInfo) {
            // Bit 0x200 tells ExportNodeEntry that the pointer is this TLV vector. The result is
            // false if the withdrawal of our node is held back.
            return ExportNodeEntry(adv, 0, &tlvs, 0x200, request, advertise);
        }
        if (type == kOSPFOpaqueExtendedPrefix) {
            ExportPrefixSIDEntries(adv, tlvs, request, advertise);
            return true;
        }
        if (type == kOSPFOpaqueExtendedLink) {
            for (const auto& tlv : tlvs) {
                const auto* link = dynamic_cast<const EOSPFSRExtendedLinkTlv*>(tlv.get());
                if (link == nullptr) continue;
                const uint32_t far = htonl(link->GetLinkId());
                const uint32_t localAddress = htonl(link->GetLinkData());
                // A fresh object for each TLV keeps the adjacency SIDs of one link from being
                // added to the next.
                ELinkAttributes attributes;
                CollectAdjacencySids(link->GetSubTlvs(), attributes.adjacencySids);
                const uint32_t farAddress = FindFarEndAddress(far, adv, kind);
                ExportLinkEntry(adv, far, localAddress, farAddress, attributes, ELinkAttributes::kAdjacencySids,
                                request, advertise);
            }
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

// --- exports of the database ------------------------------------------------------------------

bool EOSPFLSDBInterface::ExportEntryLSAs(ELocalUserLSA& entry, int kind, bool full, const EEventData* request,
                                         bool advertise)
{
    // Local objects and our own router LSA go out only while active (a
    // router LSA the router does not generate is never sent).
    if (!entry.copy || ((kind == kExportLocal || &entry == &routerLsa) && !entry.IsActive())) {
        return false;
    }
    if (kind == kExportLocal && EOSPFLSAKey::IsRangeType(entry.copy->GetLSType())) {
        EOSPFLSAHeader h = entry.copy->GetLSA().GetHeader();
        h.lsType = entry.copy->GetLSType();
        const uint32_t n = entry.copy->GetNumberOfLSAs();
        const uint32_t step = entry.copy->GetIncrementLinkStateIdBy();
        // The stepping is arithmetic, so it runs in host order and each ID is swapped back for the
        // header.
        uint32_t id = ntohl(h.linkStateId);
        bool any = false;
        for (uint32_t i = 0; i < n; ++i) {
            h.linkStateId = htonl(id);
            if (!UserLSACovers(entry, h)) break;
            EOSPFLSABase* lsa = GetUserLSACopy(h, entry);
            if (lsa == nullptr) break;
            // The call stands left of the || so that it runs for each LSA; the other way round,
            // the first success would skip the rest.
            any = ExportLSAToBGPLS(*lsa, kind, full, request, advertise) || any;
            // A step of 0 would repeat the same LSA, and the second test stops before the ID wraps
            // past 255.255.255.255.
            if (step == 0 || id > 0xFFFFFFFFu - step) break;
            id += step;
        }
        return any;
    }
    return ExportLSAToBGPLS(entry.copy->GetLSA(), kind, full, request, advertise);
}

// Exports one object as a change, not as part of a full export, so ExportRouterLSA builds both
// directions of its links and skips those without a far address.
bool EOSPFLSDBInterface::ExportLocalLSAToBGPLS(ELocalUserLSA& entry, int kind, bool advertise)
{
    if (!bgpLs.IsAllowed()) {
        return false;
    }
    return ExportEntryLSAs(entry, kind, false, nullptr, advertise);
}

// Sends everything as advertisements, starting with our own node so that it precedes the rest. Our
// own router, Router Information and extended LSAs go through ExportOwnLsa, which remembers their
// entries as the base for later differences. The result tells whether an LSA or the lone node was
// exported.
bool EOSPFLSDBInterface::ExportDatabaseToBGPLS(const EEventData* request)
{
    if (interface && interface->GetSuppressHello()) {
        bgpLs.SetMode();
    }
    bgpLs.SetExporting();
    // The router's node with the links and stub prefixes of its own router
    // LSA; without one, the node alone.
    bool any = ExportOwnLsa(routerLsa, request);
    if (!any) {
        const uint8_t flags = routerLsaFlags;
        any = ExportNodeEntry(routerId, 0, &flags, 0x40, request, true);
    }
    for (auto& entry : localUserLSAs) {
        any = ExportEntryLSAs(*entry.second, kExportLocal, true, request, true) || any;
    }
    for (auto& entry : learnedLSAs) {
        any = ExportEntryLSAs(*entry.second, kExportLearned, true, request, true) || any;
    }
    // Only the designated router originates the network LSA. Passing kExportLearned skips the
    // active check that ExportEntryLSAs makes for local objects.
    if (routerId == drRouterId && networkLsa) {
        any = ExportEntryLSAs(*networkLsa, kExportLearned, true, request, true) || any;
    }
    ExportAllRouteRanges(request);
    for (auto& mapping : srMappings) {
        if (mapping->extPrefixLsa) {
            any = ExportLSAToBGPLS(*mapping->extPrefixLsa, kExportLocal, true, request, true) || any;
        }
    }
    any = ExportOwnLsa(routerInfoLsa, request) || any;
    // The TE LSAs are sent directly and leave no record in ownBgpLs or ownExported. As
    // kExportLocal they go out only while active.
    for (ELocal* entry : {&teLinkLsa, &teRouterLsa}) {
        any = ExportEntryLSAs(*entry, kExportLocal, true, request, true) || any;
    }
    any = ExportOwnLsa(extPrefixLsa, request) || any;
    any = ExportOwnLsa(extLinkLsa, request) || any;
    return any;
}

// The kind also affects the active check in ExportEntryLSAs: routerLsa is still checked there by
// its address, while extLinkLsa is not.
int EOSPFLSDBInterface::OwnExportKind(const ELocalUserLSA& entry) const
{
    // The far end of one of our own links is first the interface's
    // neighbour, which only the extended-link lookup asks.
    return &entry == &routerLsa || &entry == &extLinkLsa ? kExportExtendedLink : kExportLocal;
}

// Gathers the entries of one of our own LSAs, stores them as what this LSA gives, then sends and
// records them. Gathering uses the change form of the export, so even in a full export a
// point-to-point link without a known far address is left out. False means no entries, on which
// ExportDatabaseToBGPLS sends the node alone.
bool EOSPFLSDBInterface::ExportOwnLsa(ELocalUserLSA& entry, const EEventData* request)
{
    std::vector<EOSPFBgpLsEntry>& gives = ownBgpLs[&entry];
    gives = GatherBgpLsEntries(entry, OwnExportKind(entry));
    for (const EOSPFBgpLsEntry& e : gives) {
        // Gathering left our links uncounted, so they are counted here as they are sent.
        if (e.kind == EOSPFBgpLsEntry::kLink && e.routerId == routerId) bgpLs.HoldLink(e, true);
        bgpLs.Send(e, true, request);
        RecordOwnExport(e);
    }
    return !gives.empty();
}

void EOSPFLSDBInterface::RecordOwnExport(const EOSPFBgpLsEntry& e)
{
    // SameNlri matches what an entry describes, so one with changed attributes replaces the old
    // record instead of adding a second.
    auto at = std::find_if(ownExported.begin(), ownExported.end(), [&e](const EOSPFBgpLsEntry& o) { return o.SameNlri(e); });
    if (at != ownExported.end()) {
        *at = e;
    } else {
        ownExported.push_back(e);
    }
}

void EOSPFLSDBInterface::ExportOwnLsaChange(ELocalUserLSA& entry)
{
    // Nothing goes out before the first full export or while the handler
    // holds the export back; what the export last had stays the base of
    // the next difference.
    if (!bgpLs.IsModeSet() || !bgpLs.IsAllowed()) return;
    std::vector<EOSPFBgpLsEntry> now = GatherBgpLsEntries(entry, OwnExportKind(entry));
    // Stores the new list and takes out the old one in one step. For an LSA not exported before,
    // the old list is empty and its entries all count as new.
    const std::vector<EOSPFBgpLsEntry> before = std::exchange(ownBgpLs[&entry], now);
    auto sameAs = [](const EOSPFBgpLsEntry& e) { return [&e](const EOSPFBgpLsEntry& o) { return o.SameNlri(e); }; };
    // An NLRI that left this LSA but that another of ours still gives (the
    // router's node when its Router Information goes, a link or prefix its
    // router LSA also carries) stays, as that LSA gives it; the export has
    // one entry per NLRI, the last one sent.
    std::vector<EOSPFBgpLsEntry> left, advertised;
    for (const EOSPFBgpLsEntry& e : before) {
        if (std::any_of(now.begin(), now.end(), sameAs(e))) continue;
        const EOSPFBgpLsEntry* other = nullptr;
        // The list of this LSA is already the new one, which lacks e, so a match can only come
        // from another of our LSAs.
        for (const auto& [lsa, gives] : ownBgpLs) {
            auto held = std::find_if(gives.begin(), gives.end(), sameAs(e));
            if (held != gives.end()) other = &*held;
        }
        if (other != nullptr) {
            advertised.push_back(*other);
        } else {
            left.push_back(e);
        }
    }
    // What is new or changed in this LSA; an entry it gives as before is
    // not sent again, even where another LSA's entry of the NLRI went last.
    for (const EOSPFBgpLsEntry& e : now) {
        if (std::find(before.begin(), before.end(), e) == before.end()) advertised.push_back(e);
    }
    // Links and prefixes go before the node they hang from (RFC 7752 3.2),
    // and the router's own node stays while any of its links does.
    for (const bool nodes : {false, true}) {
        for (const EOSPFBgpLsEntry& e : left) {
            if ((e.kind == EOSPFBgpLsEntry::kNode) != nodes) continue;
            auto sent = std::find_if(ownExported.begin(), ownExported.end(), sameAs(e));
            // What was never sent, or was already withdrawn, needs no withdrawal.
            if (sent == ownExported.end()) continue;
            if (nodes && e.routerId == routerId && e.pseudoNode == 0 && bgpLs.GetLinkCount() > 0) continue;
            // The loop entry e lives in the separate list left, so it stays valid after the record
            // is erased.
            ownExported.erase(sent);
            // Links are released in the first pass, so the count that the node pass tests already
            // reflects these withdrawals.
            if (e.kind == EOSPFBgpLsEntry::kLink && e.routerId == routerId) bgpLs.HoldLink(e, false);
            bgpLs.Send(e, false, nullptr);
        }
    }
    for (const EOSPFBgpLsEntry& e : advertised) {
        // An entry equal to the last one sent for its NLRI is dropped, for instance when the
        // remaining LSA's version was already the one exported.
        if (std::find(ownExported.begin(), ownExported.end(), e) != ownExported.end()) continue;
        if (e.kind == EOSPFBgpLsEntry::kLink && e.routerId == routerId) bgpLs.HoldLink(e, true);
        bgpLs.Send(e, true, nullptr);
        RecordOwnExport(e);
    }
}

// --- changes ------------------------------------------------------------------------------------

std::vector<EOSPFBgpLsEntry> EOSPFLSDBInterface::GatherBgpLsEntries(ELocalUserLSA& entry, int kind)
{
    std::vector<EOSPFBgpLsEntry> out;
    // Diverts SendBgpLsEntry into the local list and stops ExportLinkEntry from counting links. It
    // has to be cleared before returning, or the next export would write to a list that no longer
    // exists.
    gatheredBgpLs = &out;
    gatheringOwnRouterLsa = &entry == &routerLsa;
    // Gathering always runs as an advertisement, even when the caller wants to find what to
    // withdraw. As a withdrawal, ExportNodeEntry could hold our node back and it would be missing
    // from the list.
    ExportEntryLSAs(entry, kind, false, nullptr, true);
    gatheringOwnRouterLsa = false;
    gatheredBgpLs = nullptr;
    return out;
}

// Collects the routes of the active stub ranges as network and mask pairs in network order, the
// form in which ExportRouterLSA looks up stub links. Routes shared by two ranges appear once.
std::set<std::pair<uint32_t, uint32_t>> EOSPFLSDBInterface::ActiveStubRangeRoutes() const
{
    std::set<std::pair<uint32_t, uint32_t>> out;
    for (const auto& range : routeRanges) {
        if (!range->IsActive() || range->range.GetOrigin() != EOSPFRouteRange::kOriginStub) continue;
        const uint32_t n = range->RouteCount();
        for (uint32_t i = 0; i < n; ++i) {
            EmProto_EIPMaskedAddress route;
            if (!range->range.GetRoute(i, route)) break;
            uint32_t mask = 0;
            std::memcpy(&mask, route.GetMaskBytes(), 4);
            out.emplace(WordOf(route.GetNetworkAddress()), mask);
        }
    }
    return out;
}

// Sends the difference between two gathered lists. If a link's metric goes from 10 to 20, both
// lists hold the same NLRI, so nothing is withdrawn and the link is advertised again with the new
// metric. Unlike ExportOwnLsaChange, it neither checks for permission nor touches the records of
// our own LSAs.
void EOSPFLSDBInterface::ExportBgpLsChange(const std::vector<EOSPFBgpLsEntry>& before,
                                           const std::vector<EOSPFBgpLsEntry>& after)
{
    auto holds = [](const std::vector<EOSPFBgpLsEntry>& in, const EOSPFBgpLsEntry& e) {
        return std::any_of(in.begin(), in.end(), [&e](const EOSPFBgpLsEntry& o) { return o.SameNlri(e); });
    };
    auto ownLink = [this](const EOSPFBgpLsEntry& e) { return e.kind == EOSPFBgpLsEntry::kLink && e.routerId == routerId; };
    // Links and prefixes go before the node they hang from (RFC 7752 3.2:
    // a link or prefix NLRI names its node), and the router's own node
    // stays while any of its links does.
    for (const bool nodes : {false, true}) {
        for (const EOSPFBgpLsEntry& e : before) {
            if ((e.kind == EOSPFBgpLsEntry::kNode) != nodes || holds(after, e)) continue;
            if (nodes && e.routerId == routerId && e.pseudoNode == 0 && bgpLs.GetLinkCount() > 0) continue;
            bgpLs.Send(e, false, nullptr);
            // Releasing the link in the first pass lets the second pass withdraw our node once the
            // last link is gone.
            if (ownLink(e)) bgpLs.HoldLink(e, false);
        }
    }
    for (const EOSPFBgpLsEntry& e : after) {
        // This compares whole entries, not just the NLRI, so an entry with changed attributes is
        // sent again and an identical one is not.
        if (std::find(before.begin(), before.end(), e) != before.end()) continue;
        if (ownLink(e)) bgpLs.HoldLink(e, true);
        bgpLs.Send(e, true, nullptr);
    }
}
