// The database's local objects beyond user LSAs: route ranges (one LSA
// object filled in per prefix, RFC 2328 A.4.4/A.4.5, RFC 3101; Extended
// Prefix LSAs of RFC 7684 with RFC 8665 prefix SIDs and RFC 8444 BIER
// sub-TLVs), simulated grids behind unconnected interfaces (router,
// network and RFC 3630 TE LSAs made on demand), segment-routing
// mapping-server mappings and BIER sub-domains.
#include <arpa/inet.h>

#include <cstring>
#include <tuple>

#include "eConfigFields.h"
#include "eOSPFBierTlv.h"
#include "eOSPFEngineWords.h"
#include "eOSPFLSDBInterface.h"
#include "eOSPFSRTlv.h"
#include "eOSPFTeTlv.h"

using ELocal = EOSPFLSDBInterface::ELocalUserLSA;
using ERange = EOSPFLSDBInterface::ELocalRouteRange;
using EGrid = EOSPFLSDBInterface::ELocalNetworkRange;
using EMapping = EOSPFLSDBInterface::ELocalSRMappingServerMapping;
using EBier = EOSPFLSDBInterface::ELocalBierSubDomain;
using Link = EOSPFLSARouterInterfaceDescription;

namespace {

using EOSPFEngineWords::HostOf;
using EOSPFEngineWords::MakeLink;
using EOSPFEngineWords::WordOf;

constexpr uint8_t kOpaqueExtendedPrefix = kOSPFOpaqueExtendedPrefix;
constexpr uint32_t kMaxSidIndex = 0x100000;  // 20-bit SID index space
constexpr uint32_t kMaxRangeTlvSize = 0xFFFF;  // 16-bit range size of an Extended Prefix Range TLV
constexpr uint32_t kTERouterOpaqueId = 0x7FFFFF;

uint32_t MaskOf(uint32_t length)
{
    return length == 0 ? 0 : (length >= 32 ? 0xFFFFFFFFu : 0xFFFFFFFFu << (32 - length));
}

uint8_t PrefixSidFlags(bool np, bool m, bool e, bool v, bool l)
{
    return static_cast<uint8_t>((np ? EOSPFPrefixSIDSubTlv::kFlagNP : 0) | (m ? EOSPFPrefixSIDSubTlv::kFlagM : 0) |
                                (e ? EOSPFPrefixSIDSubTlv::kFlagE : 0) | (v ? EOSPFPrefixSIDSubTlv::kFlagV : 0) |
                                (l ? EOSPFPrefixSIDSubTlv::kFlagL : 0));
}

void StampOpaque(EOSPFLSAOpaqueArea& lsa, uint32_t opaqueId, uint32_t advertising, uint32_t sequence, uint16_t age)
{
    EOSPFLSAHeader& h = lsa.GetHeader();
    h.lsType = kOSPFLSOpaqueArea;
    h.linkStateId = htonl(static_cast<uint32_t>(kOpaqueExtendedPrefix) << 24 | (opaqueId & 0xFFFFFF));
    h.advertisingRouter = advertising;
    h.lsSequenceNumber = sequence;
    h.lsAge = age;
    h.checksumValid = false;
}

}  // namespace

// --- route ranges ----------------------------------------------------------------

ERange::ELocalRouteRange(uint32_t routerId, const EOSPFRouteRange& configured, uint32_t time)
    : advertisingRouter(routerId), range(configured)
{
    installTime = time;
    // One prefix length per range.
    range.SetMaskEnd(static_cast<unsigned>(range.GetMaskStart()));
    BuildLSAs();
}

ERange::ELocalRouteRange(const ELocalRouteRange& o)
    : ELocalUserLSA(o),
      advertisingRouter(o.advertisingRouter),
      range(o.range),
      firstOpaqueInstance(o.firstOpaqueInstance),
      firstPrefix(o.firstPrefix),
      prefixLength(o.prefixLength),
      opaqueCount(o.opaqueCount),
      bierOn(o.bierOn),
      srOn(o.srOn)
{
    if (o.summaryLsa) summaryLsa = std::make_unique<EOSPFLSASummaryIP>(*o.summaryLsa);
    if (o.externalLsa) externalLsa = std::make_unique<EOSPFLSAExternalAS>(*o.externalLsa);
    if (o.nssaLsa) nssaLsa = std::make_unique<EOSPFLSANSSA>(*o.nssaLsa);
    if (o.current != nullptr) {
        if (o.current == o.summaryLsa.get()) current = summaryLsa.get();
        if (o.current == o.externalLsa.get()) current = externalLsa.get();
        if (o.current == o.nssaLsa.get()) current = nssaLsa.get();
    }
    if (o.extPrefixLsa) extPrefixLsa = std::make_unique<EOSPFLSAOpaqueArea>(*o.extPrefixLsa);
}

ERange& ERange::operator=(const ELocalRouteRange& other)
{
    return EmProto_eHal::CopyAndSwap(*this, other);
}

ERange::~ELocalRouteRange() = default;

namespace {

// The fields a route range adds to its local object, named once: the swap
// walks this list.
auto RangeFields(ERange& o)
{
    return std::tie(o.current, o.summaryLsa, o.externalLsa, o.nssaLsa, o.advertisingRouter, o.range, o.extPrefixLsa,
                    o.firstOpaqueInstance, o.firstPrefix, o.prefixLength, o.opaqueCount, o.bierOn, o.srOn);
}

}  // namespace

void ERange::Swap(ELocalRouteRange& o)
{
    ELocalUserLSA::Swap(o);
    auto theirs = RangeFields(o);
    RangeFields(*this).swap(theirs);
}

void ERange::BuildLSAs()
{
    // The Extended Prefix LSA keeps its opaque instances: it is not a
    // function of the origin.
    summaryLsa.reset();
    externalLsa.reset();
    nssaLsa.reset();
    current = nullptr;
    const uint32_t maskWord = htonl(MaskOf(static_cast<uint32_t>(range.GetMaskStart())));
    EmProto_EIPAddress mask;
    mask.Set(reinterpret_cast<const unsigned char*>(&maskWord), EmProto_EIPAddress::kFamilyIPv4);
    switch (range.GetOrigin()) {
    case EOSPFRouteRange::kOriginSummary:
        summaryLsa = std::make_unique<EOSPFLSASummaryIP>();
        summaryLsa->SetMetric(range.GetMetric());
        summaryLsa->SetNetworkMask(mask);
        current = summaryLsa.get();
        break;
    case EOSPFRouteRange::kOriginExternalType1:
    case EOSPFRouteRange::kOriginExternalType2:
        externalLsa = std::make_unique<EOSPFLSAExternalAS>();
        externalLsa->SetMetricAndType(range.GetMetric(), range.GetOrigin() == EOSPFRouteRange::kOriginExternalType2);
        externalLsa->SetNetworkMask(mask);
        current = externalLsa.get();
        break;
    case EOSPFRouteRange::kOriginNSSA:
        nssaLsa = std::make_unique<EOSPFLSANSSA>();
        nssaLsa->SetMetric(range.GetMetric());
        nssaLsa->SetNetworkMask(mask);
        EOSPFLSAExternalAS::SetPropagateBit(nssaLsa->GetHeader(), range.IsPropagateEnabled());
        current = nssaLsa.get();
        break;
    default:
        return;
    }
    current->GetHeader().advertisingRouter = advertisingRouter;
}

bool ERange::Covers(const EOSPFLSAHeader& asked) const
{
    if (current == nullptr || asked.lsType != current->GetLSType() ||
        asked.advertisingRouter != advertisingRouter) {
        return false;
    }
    const uint32_t f = ntohl(asked.linkStateId);
    const uint32_t length = static_cast<uint32_t>(range.GetMaskStart());
    const unsigned shift = length >= 32 ? 0 : 32 - length;
    if (length < 32 && (static_cast<uint64_t>(f) & ((uint64_t{1} << shift) - 1)) != 0) {
        return false;
    }
    const uint32_t firstByte = f >> 24;
    if ((firstByte >= 224 && firstByte <= 239) || firstByte == 127) {
        return false;
    }
    const uint32_t g = HostOf(range.GetAddress());
    // The route generator steps over 127/8 when the range excludes it; the
    // LSAs above the block are shifted by its size.
    const uint64_t skip = g <= 0x7EFFFFFFu && firstByte >= 128 && range.GetExcludeLoopback() && shift <= 24
                              ? (uint64_t{0x1000000} >> shift)
                              : 0;
    const uint64_t low = static_cast<uint64_t>(g) >> shift;
    const uint64_t at = static_cast<uint64_t>(f) >> shift;
    const uint64_t step = range.GetStep() == 0 ? 1 : range.GetStep();
    return low <= at && at < skip + low + static_cast<uint64_t>(range.GetCount()) * step;
}

EOSPFLSABase* ERange::GetLSAAt(uint32_t index, uint16_t age, const EmProto_EIPAddress& forwarding)
{
    if (current == nullptr || range.GetOrigin() == EOSPFRouteRange::kOriginStub) {
        return nullptr;
    }
    EmProto_EIPMaskedAddress route;
    if (!range.GetRoute(index, route)) {
        return nullptr;
    }
    EOSPFLSAHeader& h = current->GetHeader();
    const EmProto_EIPAddress network = route.GetNetworkAddress();
    h.linkStateId = WordOf(network);
    h.lsSequenceNumber = GetSequence();
    h.lsAge = age;
    h.checksumValid = false;
    // RFC 3101 2.3: a Type-7 LSA with the P bit carries a forwarding address.
    if (current == nssaLsa.get() && range.IsPropagateEnabled()) {
        nssaLsa->SetForwardingAddress(forwarding);
    }
    return current;
}

EOSPFLSABase* ERange::GetLSAForHeader(const EOSPFLSAHeader& asked, const EmProto_EIPAddress& forwarding, int32_t age)
{
    if (!Covers(asked)) {
        return nullptr;
    }
    EOSPFLSAHeader& h = current->GetHeader();
    h.lsSequenceNumber = GetSequence();
    h.linkStateId = asked.linkStateId;
    h.checksumValid = false;
    if (age >= 0) {
        h.lsAge = static_cast<uint16_t>(age > 0xFFFF ? 0xFFFF : age);
    }
    if (current == nssaLsa.get() && range.IsPropagateEnabled()) {
        nssaLsa->SetForwardingAddress(forwarding);
    }
    return current;
}

bool ERange::CoversExtPrefix(const EOSPFLSAHeader& asked) const
{
    if (!extPrefixLsa || asked.lsType != extPrefixLsa->GetLSType() ||
        asked.advertisingRouter != advertisingRouter) {
        return false;
    }
    const uint32_t id = ntohl(asked.linkStateId);
    if ((id >> 24) != kOpaqueExtendedPrefix) {
        return false;
    }
    // An opaque ID below the first instance belongs to no route of the range.
    const int64_t k = static_cast<int64_t>(id & 0xFFFFFF) - firstOpaqueInstance;
    return k >= 0 && k < opaqueCount;
}

EOSPFLSAOpaqueArea* ERange::BuildExtPrefixLSA(uint32_t index, uint16_t age)
{
    EmProto_EIPMaskedAddress route;
    if (!extPrefixLsa || opaqueCount == 0 || !range.GetRoute(index, route)) {
        return nullptr;
    }
    const uint32_t opaqueId = static_cast<uint32_t>(firstOpaqueInstance + static_cast<int32_t>(index)) & 0xFFFFFF;
    static const uint8_t kRouteTypes[] = {3, 5, 5, 7, 1};
    const uint32_t origin = range.GetOrigin();
    const uint8_t routeType = origin < 5 ? kRouteTypes[origin] : 0;
    uint8_t flags = origin == EOSPFRouteRange::kOriginSummary ? 0x80 : 0;
    EOSPFSRExtPrefixTlv tlv(EOSPFBierTypes::Current());
    tlv.SetRouteType(routeType);
    tlv.SetPrefixLength(static_cast<uint8_t>(prefixLength));
    tlv.SetAddressFamily(0);
    tlv.SetAddressPrefix(HostOf(route.GetNetworkAddress()));
    if (srOn) {
        auto* sid = new EOSPFPrefixSIDSubTlv();
        sid->SetFlags(PrefixSidFlags(range.PrefixSidFlagNP, range.PrefixSidFlagM, range.PrefixSidFlagE,
                                     range.PrefixSidFlagV, range.PrefixSidFlagL));
        sid->SetReserved(0);
        sid->SetMtId(0);
        sid->SetAlgorithm(range.PrefixSidAlgorithm);
        sid->SetSid(range.PrefixSidValue + index);
        tlv.AddSubTlv(sid);
        if (routeType == 3 && range.AdvertisePrefixSourceRouterId) {
            auto* source = new EOSPFPrefixSrcRtrIdSubTlv();
            source->SetRouterId(range.PrefixSourceRouterId);
            tlv.AddSubTlv(source);
        }
    }
    if (bierOn) {
        flags = range.ExtPrefixAttachFlag ? 0x80 : flags;
        if (range.ExtPrefixNodeFlag) flags |= 0x40;
        auto* bier = new EOSPFBIERSubTlv(EOSPFBierTypes::Current());
        bier->SetSubDomainId(range.BierSubDomainId);
        bier->SetMtId(range.BierMtId);
        bier->SetBfrId(static_cast<uint16_t>(index * range.BfrIdStep + range.BfrIdStart));
        bier->SetBar(range.BierBar);
        bier->SetIpa(range.BierIpa);
        bier->SetReserved(0);
        if (range.BierMplsEncapEnabled) {
            auto* encap = new EOSPFBIERMPLSEncapSubTlv(EOSPFBierTypes::Current().mplsEncapsulation);
            encap->SetMaxSi(range.BierMaxSi);
            encap->SetLabel(range.BierLabel);
            encap->SetBitStringLength(range.BierBitStringLength);
            bier->AddSubTlv(encap);
        }
        tlv.AddSubTlv(bier);
    }
    tlv.SetFlags(flags);
    extPrefixLsa->SetBodyFromTlvs({&tlv});
    StampOpaque(*extPrefixLsa, opaqueId, advertisingRouter, GetSequence(), age);
    return extPrefixLsa.get();
}

EOSPFLSAOpaqueArea* ERange::GetExtPrefixLSAAt(uint32_t index, uint16_t age)
{
    if (!extPrefixLsa || static_cast<int64_t>(index) >= opaqueCount) {
        return nullptr;
    }
    if (age == 0) {
        return extPrefixLsa.get();
    }
    return BuildExtPrefixLSA(index, age);
}

EOSPFLSAOpaqueArea* ERange::GetExtPrefixLSAForHeader(const EOSPFLSAHeader& asked, uint16_t age)
{
    if (!CoversExtPrefix(asked)) {
        return nullptr;
    }
    if (age != 0) {
        const int64_t k = static_cast<int64_t>(ntohl(asked.linkStateId) & 0xFFFFFF) - firstOpaqueInstance;
        if (BuildExtPrefixLSA(static_cast<uint32_t>(k), age) == nullptr) return nullptr;
    }
    return extPrefixLsa.get();
}

void ERange::MakeExtPrefixLSA(int32_t firstInstance, int32_t count)
{
    extPrefixLsa = std::make_unique<EOSPFLSAOpaqueArea>();
    firstOpaqueInstance = firstInstance;
    opaqueCount = count;
    firstPrefix = HostOf(range.GetAddress());
    prefixLength = static_cast<uint32_t>(range.GetMaskStart());
    BuildExtPrefixLSA(0, 1);
}

void ERange::SetEnabled(bool state, const EOSPFRouteRange* configured)
{
    if (IsActive() == state) {
        return;
    }
    SetActive(state, nullptr);
    if (configured != nullptr) {
        range = *configured;
        range.SetMaskEnd(static_cast<unsigned>(range.GetMaskStart()));
        BuildLSAs();
    }
    range.SetEnabled(state);
}

void ERange::CutToFirst(uint32_t count)
{
    range.SetCount(count);
}

void ERange::StartAtRoute(uint32_t first)
{
    EmProto_EIPMaskedAddress route;
    const uint32_t total = range.GetCount();
    if (!range.GetRoute(first, route)) {
        range.SetCount(0);
        return;
    }
    range.SetAddress(route.GetNetworkAddress());
    range.SetMaskStart(route.GetPrefixLength());
    range.SetMaskEnd(route.GetPrefixLength());
    range.SetCount(total - first);
    if (extPrefixLsa) {
        firstPrefix = HostOf(range.GetAddress());
    }
}

int32_t ERange::GetESTrackingOption(uint16_t age, int32_t& out)
{
    if (!tracking || !tracking->es) return 0;
    EESTrackingInfo& es = *tracking->es;
    if (es.sequence == 0 && es.state != EESTrackingInfo::kReadvertised) return 0;
    // Once per range, on the last of its routes' LSAs.
    const uint32_t n = RouteCount();
    if (es.counter + 1 != n) {
        ++es.counter;
        return 0;
    }
    out = es.sequence;
    return age == EOSPFLSAHeader::kMaxAge ? ETrackingOption::kAgeOutDone : ETrackingOption::kReadvertiseDone;
}

void ERange::ApplyReadvertisement()
{
    if (!tracking || !tracking->es || tracking->es->readvertiseStart.GetSize() < 4) {
        return;
    }
    EmProto_EIPAddress start;
    start.Set(tracking->es->readvertiseStart.GetData(), EmProto_EIPAddress::kFamilyIPv4);
    range.SetAddress(start);
    range.SetCount(static_cast<uint32_t>(tracking->es->readvertiseCount));
    if (extPrefixLsa) {
        // The readvertised routes took the opaque IDs just below the others:
        // the whole range is one run again.
        firstPrefix = HostOf(start);
        opaqueCount = tracking->es->readvertiseCount;
    }
}

int32_t ERange::GetCPDPTrackingOption(const EOSPFLSAHeader& asked, std::string& name)
{
    if (!tracking || !tracking->cpdp || !tracking->cpdp->active) {
        return 0;
    }
    ECPDPTrackingInfo& cpdp = *tracking->cpdp;
    const uint32_t n = RouteCount();
    const bool maxAge = asked.lsAge == EOSPFLSAHeader::kMaxAge;
    if (n < 2) {
        if (n == 0) return 0;
        name = cpdp.name;
        return maxAge ? ETrackingOption::kDisableStartEnd : ETrackingOption::kEnableStartEnd;
    }
    if (cpdp.counter == 0) {
        if (cpdp.startReported) return 0;
        name = cpdp.name;
        cpdp.startReported = true;
        return maxAge ? ETrackingOption::kDisableStart : ETrackingOption::kEnableStart;
    }
    if (n != cpdp.counter + 1) {
        ++cpdp.counter;
        return 0;
    }
    name = cpdp.name;
    return maxAge ? ETrackingOption::kDisableEnd : ETrackingOption::kEnableEnd;
}

// --- network ranges ----------------------------------------------------------------

EGrid::ELocalNetworkRange(uint32_t routerId, const EmProto_EIPAddress& interfaceAddress,
                          const EOSPFNetworkRange& configured, uint32_t prefixLength, uint32_t time, uint32_t limit)
    : routerLsa(std::make_unique<EOSPFLSARouter>()),
      networkLsa(std::make_unique<EOSPFLSANetwork>()),
      teLsa(std::make_unique<EOSPFLSAOpaqueArea>()),
      range(configured),
      entryPrefixLength(prefixLength)
{
    installTime = time;
    if (limit != 0) {
        const int32_t m = limit > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int32_t>(limit);
        range.SetNumberOfCols(1, m);
        range.SetNumberOfRows(m, m);
    }
    range.SetEntryInterfaceAddress(interfaceAddress);
    range.SetEntryNBRouterID(routerId);
    range.Generate();
}

EGrid::ELocalNetworkRange(const ELocalNetworkRange& o)
    : ELocalUserLSA(o),
      routerLsa(std::make_unique<EOSPFLSARouter>(*o.routerLsa)),
      networkLsa(std::make_unique<EOSPFLSANetwork>(*o.networkLsa)),
      teLsa(std::make_unique<EOSPFLSAOpaqueArea>(*o.teLsa)),
      range(o.range),
      entryPrefixLength(o.entryPrefixLength),
      entryMetric(o.entryMetric),
      interfaceLocalId(o.interfaceLocalId),
      idBitLength(o.idBitLength)
{
}

EGrid::~ELocalNetworkRange() = default;

void EGrid::SetIdBitLength(uint32_t localId)
{
    interfaceLocalId = localId;
    uint32_t bits = 1;
    while (bits < 32 && (localId >> bits) != 0) ++bits;
    idBitLength = bits;
}

bool EGrid::Contains(const EOSPFLSAHeader& asked) const
{
    const uint32_t opaqueId = ntohl(asked.linkStateId) & 0xFFFFFF;
    if (asked.lsType == kOSPFLSOpaqueArea) {
        // Opaque IDs with the top bit set are the database's own TE LSAs.
        if (!range.IsTEEnabled() || (opaqueId & 0x800000) != 0) return false;
    } else if (asked.lsType != kOSPFLSRouter && asked.lsType != kOSPFLSNetwork) {
        return false;
    }
    const uint32_t r = ntohl(asked.advertisingRouter);
    const uint32_t first = ntohl(range.GetFirstRouterID());
    const uint32_t last = ntohl(range.LastRouterID());
    const uint32_t step = static_cast<uint32_t>(range.GetRouterIDIncrementBy());
    if (!range.GetRouters().empty() && first <= r && r <= last && (step == 0 || (r - first) % step == 0)) {
        return true;
    }
    return asked.lsType == kOSPFLSOpaqueArea && asked.advertisingRouter == range.GetEntryNBRouterID();
}

bool EGrid::AddRouterAddressTLV(const EOSPFNetworkRange::ERouterEntry& gridRouter, EOSPFLSAOpaqueArea& lsa) const
{
    EOSPFTeTlvRouter tlv;
    EmProto_EIPAddress id;
    id.Set(reinterpret_cast<const unsigned char*>(&gridRouter.RouterID), EmProto_EIPAddress::kFamilyIPv4);
    tlv.SetRouterAddress(id);
    EmProto_EBlob body = lsa.GetBody();
    const unsigned at = body.GetSize();
    tlv.Encode(body, at);
    lsa.SetBody(body);
    return true;
}

bool EGrid::BuildRouterLinks(int32_t routerIndex, EOSPFLSARouter& lsa) const
{
    const EOSPFNetworkRange::ERouterEntry* gridRouter = range.GetRouterByIndex(routerIndex);
    if (gridRouter == nullptr) {
        return false;
    }
    // Grid links carry the range's link metric; a metric of 0 stands for 1.
    const uint32_t metric = range.GetLinkMetric() != 0 ? range.GetLinkMetric() : 1;
    // The grid's subnets all have the first subnet's mask (its route range
    // runs from and to that length); read from the setting, not from the
    // first route of a range built for it.
    const uint32_t subnetMask = htonl(MaskOf(range.GetFirstSubnet().GetPrefixLength()));
    const size_t before = lsa.links.size();
    for (int32_t index : gridRouter->Interfaces) {
        const EOSPFNetworkRange::EInterfaceEntry* own = range.GetInterfaceByIndex(index);
        if (own == nullptr) continue;
        const uint32_t address = WordOf(own->Address);
        if (range.GetPointToPoint() == 0) {
            if (const auto* dr = range.GetInterfaceByIndex(own->DRInterfaceIndex)) {
                lsa.links.push_back(MakeLink(Link::kTransit, WordOf(dr->Address), address, metric));
            }
        } else if (range.GetPointToPoint() == 1) {
            if (const auto* peer = range.GetRouterByIndex(own->PeerRouterIndex)) {
                lsa.links.push_back(MakeLink(Link::kPointToPoint, peer->RouterID, address, metric));
                lsa.links.push_back(MakeLink(Link::kStub, address & subnetMask, subnetMask, metric));
            }
        }
    }
    if (gridRouter->RouterID == range.EntryRouterID()) {
        const uint32_t entry = WordOf(range.GetEntryInterfaceIP());
        const uint32_t mask = htonl(MaskOf(entryPrefixLength));
        lsa.links.push_back(MakeLink(Link::kPointToPoint, range.GetEntryNBRouterID(), entry, entryMetric));
        lsa.links.push_back(MakeLink(Link::kStub, entry & mask, mask, entryMetric));
    }
    if (range.GetRouterLSAAdvertiseLoopback()) {
        lsa.links.push_back(MakeLink(Link::kStub, gridRouter->RouterID, 0xFFFFFFFFu, 1));
    }
    return lsa.links.size() > before;
}

bool EGrid::AddAttachedRouters(const EOSPFNetworkRange::ESubnet& subnet, EOSPFLSANetwork& lsa) const
{
    const size_t before = lsa.attachedRouters.size();
    for (int32_t index : subnet.Interfaces) {
        const EOSPFNetworkRange::EInterfaceEntry* entry = range.GetInterfaceByIndex(index);
        const EOSPFNetworkRange::ERouterEntry* owner = entry ? range.GetRouterByIndex(entry->RouterIndex) : nullptr;
        if (owner != nullptr) lsa.attachedRouters.push_back(owner->RouterID);
    }
    return lsa.attachedRouters.size() > before;
}

bool EGrid::BuildNetworkAttachments(uint32_t linkStateId, EOSPFLSANetwork& lsa) const
{
    EmProto_EIPAddress address;
    address.Set(reinterpret_cast<const unsigned char*>(&linkStateId), EmProto_EIPAddress::kFamilyIPv4);
    const EOSPFNetworkRange::ESubnet* subnet = range.FindSubnet(address);
    return subnet != nullptr && AddAttachedRouters(*subnet, lsa);
}

void EGrid::Stamp(EOSPFLSABase& lsa, uint8_t type, uint32_t id, uint32_t advertising, uint16_t age) const
{
    EOSPFLSAHeader& h = lsa.GetHeader();
    h.lsType = type;
    h.linkStateId = id;
    h.advertisingRouter = advertising;
    h.lsSequenceNumber = GetSequence();
    h.lsAge = age;
    h.options = EOSPFInterface::kOptionE;
    h.checksumValid = false;
}

EOSPFLSABase* EGrid::BuildRouterLSA(int32_t index, uint16_t age)
{
    const EOSPFNetworkRange::ERouterEntry* gridRouter = range.GetRouterByIndex(index);
    if (gridRouter == nullptr) return nullptr;
    routerLsa->links.clear();
    routerLsa->flags = 0;
    BuildRouterLinks(index, *routerLsa);
    Stamp(*routerLsa, kOSPFLSRouter, gridRouter->RouterID, gridRouter->RouterID, age);
    return routerLsa.get();
}

EOSPFLSABase* EGrid::BuildNetworkLSA(int32_t index, uint16_t age)
{
    const EOSPFNetworkRange::ESubnet* subnet = range.GetSubnetByIndex(index);
    const EmProto_EIPAddress* dr = subnet ? range.GetSubnetDRAddress(*subnet) : nullptr;
    const EOSPFNetworkRange::ERouterEntry* owner = subnet ? range.GetSubnetRouter(*subnet) : nullptr;
    if (dr == nullptr || owner == nullptr) return nullptr;
    networkLsa->attachedRouters.clear();
    const uint32_t maskWord = htonl(MaskOf(range.GetFirstSubnet().GetPrefixLength()));
    networkLsa->networkMask.Set(reinterpret_cast<const unsigned char*>(&maskWord), EmProto_EIPAddress::kFamilyIPv4);
    AddAttachedRouters(*subnet, *networkLsa);
    Stamp(*networkLsa, kOSPFLSNetwork, WordOf(*dr), owner->RouterID, age);
    return networkLsa.get();
}

EOSPFLSABase* EGrid::BuildTELinkLSA(int32_t index, uint16_t age)
{
    const EOSPFNetworkRange::EInterfaceEntry* own = range.GetInterfaceByIndex(index);
    if (own == nullptr) return nullptr;
    uint32_t advertising = 0;
    if (const auto* owner = range.GetRouterByIndex(own->RouterIndex)) {
        advertising = owner->RouterID;
    } else if (own->Address == range.GetEntryNBInterfaceIP()) {
        advertising = range.GetEntryNBRouterID();
    }
    const bool broadcast = range.GetPointToPoint() == 0 && own->SubnetIndex >= 0;
    const EmProto_ETrafficEngineeringData& te = range.GetTrafficEngineeringData();
    EOSPFTeTlvLink link;
    EOSPFTeTlvSubFieldLinkType type;
    type.SetByte(broadcast ? 2 : 1);
    link.SetSubField(type);
    EOSPFTeTlvSubFieldLinkID linkId;
    const auto* peerInterface = range.GetInterfaceByIndex(own->PeerInterfaceIndex);
    if (broadcast) {
        if (const auto* dr = range.GetInterfaceByIndex(own->DRInterfaceIndex)) linkId.SetIPAddress(dr->Address);
    } else if (const auto* peer = range.GetRouterByIndex(own->PeerRouterIndex)) {
        EmProto_EIPAddress id;
        id.Set(reinterpret_cast<const unsigned char*>(&peer->RouterID), EmProto_EIPAddress::kFamilyIPv4);
        linkId.SetIPAddress(id);
    } else {
        // The entry link: the grid's entry router and the emulated router.
        const uint32_t other = advertising == range.GetEntryNBRouterID() ? range.EntryRouterID()
                                                                          : range.GetEntryNBRouterID();
        EmProto_EIPAddress id;
        id.Set(reinterpret_cast<const unsigned char*>(&other), EmProto_EIPAddress::kFamilyIPv4);
        linkId.SetIPAddress(id);
    }
    link.SetSubField(linkId);
    EOSPFTeTlvSubFieldLocalIP local;
    local.SetIPAddress(own->Address);
    link.SetSubField(local);
    if (!broadcast && peerInterface != nullptr) {
        EOSPFTeTlvSubFieldRemoteIP remote;
        remote.SetIPAddress(peerInterface->Address);
        link.SetSubField(remote);
    }
    EOSPFTeTlvSubFieldMetric metric;
    metric.SetUnsigned(te.GetTEMetric());
    link.SetSubField(metric);
    EOSPFTeTlvSubFieldMaxBandwidth maxBandwidth;
    maxBandwidth.SetBandwidth(te.GetMaxBandwidth());
    link.SetSubField(maxBandwidth);
    EOSPFTeTlvSubFieldMaxResBandwidth maxReservable;
    maxReservable.SetBandwidth(te.GetMaxReservableBandwidth());
    link.SetSubField(maxReservable);
    EOSPFTeTlvSubFieldUnreservedBandwidth unreserved;
    for (unsigned p = 0; p < EmProto_ETrafficEngineeringData::kPriorities; ++p) {
        unreserved.SetUnreservedBandwidth(p, te.GetUnreservedBandwidth(p));
    }
    link.SetSubField(unreserved);
    EOSPFTeTlvSubFieldResourceClass resourceClass;
    resourceClass.SetUnsigned(te.GetAdminGroup());
    link.SetSubField(resourceClass);
    teLsa->SetBodyFromTeTlv(link);
    const uint32_t opaqueId = ((interfaceLocalId << (idBitLength < 19 ? 19 - idBitLength : 0)) | (idBitLength << 19) |
                               static_cast<uint32_t>(own->Index)) &
                              0x7FFFFF;
    Stamp(*teLsa, kOSPFLSOpaqueArea, MakeTeLinkStateId(opaqueId), advertising, age);
    return teLsa.get();
}

EOSPFLSABase* EGrid::BuildTERouterLSA(int32_t index, uint16_t age)
{
    const EOSPFNetworkRange::ERouterEntry* gridRouter = range.GetRouterByIndex(index);
    if (gridRouter == nullptr) return nullptr;
    teLsa->SetBody(EmProto_EBlob());
    AddRouterAddressTLV(*gridRouter, *teLsa);
    Stamp(*teLsa, kOSPFLSOpaqueArea, MakeTeLinkStateId(kTERouterOpaqueId), gridRouter->RouterID, age);
    return teLsa.get();
}

EOSPFLSABase* EGrid::GetLSAAt(uint32_t n, uint16_t age)
{
    const EOSPFNetworkRange::LSAObject item = range.GetLSAObject(n);
    switch (item.kind) {
    case EOSPFNetworkRange::LSAKind::kRouter: return BuildRouterLSA(item.index, age);
    case EOSPFNetworkRange::LSAKind::kNetwork: return BuildNetworkLSA(item.index, age);
    case EOSPFNetworkRange::LSAKind::kTELink: return BuildTELinkLSA(item.index, age);
    case EOSPFNetworkRange::LSAKind::kTERouter: return BuildTERouterLSA(item.index, age);
    default: return nullptr;
    }
}

EOSPFLSABase* EGrid::GetLSAForHeader(const EOSPFLSAHeader& asked, uint16_t age)
{
    if (!Contains(asked)) {
        return nullptr;
    }
    EOSPFLSABase* lsa = nullptr;
    switch (asked.lsType) {
    case kOSPFLSRouter: {
        const uint32_t index = range.RouterIndexOf(asked.advertisingRouter);
        if (index != 0xFFFFFFFFu) lsa = BuildRouterLSA(static_cast<int32_t>(index), age);
        break;
    }
    case kOSPFLSNetwork: {
        EmProto_EIPAddress address;
        address.Set(reinterpret_cast<const unsigned char*>(&asked.linkStateId), EmProto_EIPAddress::kFamilyIPv4);
        if (const EOSPFNetworkRange::ESubnet* subnet = range.FindSubnet(address)) {
            lsa = BuildNetworkLSA(subnet->Index, age);
        }
        break;
    }
    case kOSPFLSOpaqueArea: {
        const uint32_t opaqueId = ntohl(asked.linkStateId) & 0xFFFFFF;
        if (opaqueId == kTERouterOpaqueId) {
            const uint32_t index = range.RouterIndexOf(asked.advertisingRouter);
            if (index != 0xFFFFFFFFu) lsa = BuildTERouterLSA(static_cast<int32_t>(index), age);
        } else {
            const unsigned width = idBitLength < 19 ? 19 - idBitLength : 0;
            const uint32_t number = width == 0 ? 0 : opaqueId & ((1u << width) - 1);
            lsa = BuildTELinkLSA(static_cast<int32_t>(number), age);
        }
        break;
    }
    default:
        break;
    }
    // The numbering is checked by what the LSA turned out to be.
    if (lsa != nullptr && !EOSPFLSAKey::Of(asked).Matches(lsa->GetHeader())) {
        return nullptr;
    }
    return lsa;
}

// --- mapping-server mappings ------------------------------------------------------------

EMapping::ELocalSRMappingServerMapping(uint32_t routerId, const EOSPFSRMappingServerMapping& configured, uint32_t time)
    : advertisingRouter(routerId), mapping(configured), extPrefixLsa(std::make_unique<EOSPFLSAOpaqueArea>())
{
    installTime = time;
}

EMapping::ELocalSRMappingServerMapping(const ELocalSRMappingServerMapping& o)
    : ELocalUserLSA(o), advertisingRouter(o.advertisingRouter), mapping(o.mapping), opaqueInstance(o.opaqueInstance)
{
    if (o.extPrefixLsa) extPrefixLsa = std::make_unique<EOSPFLSAOpaqueArea>(*o.extPrefixLsa);
}

EOSPFLSAOpaqueArea* EMapping::BuildLSA(uint16_t age)
{
    if (!extPrefixLsa) {
        return nullptr;
    }
    int64_t n = mapping.RangeSize;
    if (static_cast<int64_t>(mapping.StartSID) + n > kMaxSidIndex) {
        n = static_cast<int64_t>(kMaxSidIndex) - mapping.StartSID;
    }
    std::vector<std::unique_ptr<EOSPFSRExtPrefixRangeTlv>> tlvs;
    if (n > 0) {
        const uint8_t flags = PrefixSidFlags(mapping.NPFlag, mapping.MFlag, mapping.EFlag, mapping.VFlag, mapping.LFlag);
        uint32_t address = mapping.AddressPrefix;
        uint32_t sid = mapping.StartSID;
        const uint32_t length = mapping.PrefixLength > 32 ? 32 : mapping.PrefixLength;
        for (;;) {
            auto tlv = std::make_unique<EOSPFSRExtPrefixRangeTlv>();
            tlv->SetPrefixLength(static_cast<uint8_t>(length));
            tlv->SetAddressFamily(0);
            tlv->SetAddressPrefix(address);
            tlv->SetFlags(mapping.IAFlag ? 0x80 : 0);
            auto* prefixSid = new EOSPFPrefixSIDSubTlv();
            prefixSid->SetFlags(flags);
            prefixSid->SetReserved(0);
            prefixSid->SetMtId(0);
            prefixSid->SetAlgorithm(static_cast<uint8_t>(mapping.Algorithm));
            prefixSid->SetSid(sid);
            tlv->AddSubTlv(prefixSid);
            if (n <= kMaxRangeTlvSize) {
                tlv->SetRangeSize(static_cast<uint16_t>(n));
                tlvs.push_back(std::move(tlv));
                break;
            }
            tlv->SetRangeSize(static_cast<uint16_t>(kMaxRangeTlvSize));
            tlvs.push_back(std::move(tlv));
            if (length != 0) address += static_cast<uint32_t>(uint64_t{kMaxRangeTlvSize} << (32 - length));
            sid += kMaxRangeTlvSize;
            n -= kMaxRangeTlvSize;
        }
    }
    std::vector<EOSPFSRTlv*> raw;
    for (auto& tlv : tlvs) raw.push_back(tlv.get());
    extPrefixLsa->SetBodyFromTlvs(raw);
    StampOpaque(*extPrefixLsa, static_cast<uint32_t>(opaqueInstance), advertisingRouter, GetSequence(), age);
    return extPrefixLsa.get();
}

void EMapping::SetEnabled(bool state, const EOSPFSRMappingServerMapping* configured)
{
    if (IsActive() == state) {
        return;
    }
    SetActive(state, nullptr);
    if (configured != nullptr) mapping = *configured;
    mapping.SetEnabled(state);
}

bool EMapping::Covers(const EOSPFLSAHeader& asked) const
{
    return extPrefixLsa && EOSPFLSAKey::Of(asked).Matches(extPrefixLsa->GetHeader());
}

// --- BIER sub-domains ------------------------------------------------------------------

EBier::ELocalBierSubDomain(uint32_t routerId, const EOSPFBierSubDomain& configured, uint32_t time,
                           const EOSPFRouter* router)
    : advertisingRouter(routerId), subDomain(configured), extPrefixLsa(std::make_unique<EOSPFLSAOpaqueArea>())
{
    installTime = time;
    if (router != nullptr) {
        prefix = router->BierPrefixAddress;
        prefixLength = router->BierPrefixLength > 32 ? 32 : router->BierPrefixLength;
        attachFlag = router->BierPrefixAttachFlag;
        nodeFlag = router->BierPrefixNodeFlag;
    }
}

EBier::ELocalBierSubDomain(const ELocalBierSubDomain& o)
    : ELocalUserLSA(o),
      advertisingRouter(o.advertisingRouter),
      subDomain(o.subDomain),
      prefix(o.prefix),
      prefixLength(o.prefixLength),
      attachFlag(o.attachFlag),
      nodeFlag(o.nodeFlag),
      opaqueInstance(o.opaqueInstance),
      active(o.active)
{
    if (o.extPrefixLsa) extPrefixLsa = std::make_unique<EOSPFLSAOpaqueArea>(*o.extPrefixLsa);
}

EOSPFLSAOpaqueArea* EBier::BuildLSA(uint16_t age)
{
    if (!extPrefixLsa) {
        return nullptr;
    }
    EOSPFSRExtPrefixTlv tlv(EOSPFBierTypes::Current());
    tlv.SetRouteType(1);
    tlv.SetPrefixLength(static_cast<uint8_t>(prefixLength));
    tlv.SetAddressFamily(0);
    tlv.SetFlags(static_cast<uint8_t>((attachFlag ? 0x80 : 0) | (nodeFlag ? 0x40 : 0)));
    tlv.SetAddressPrefix(prefix);
    auto* bier = new EOSPFBIERSubTlv(EOSPFBierTypes::Current());
    bier->SetSubDomainId(subDomain.SubDomainId);
    bier->SetMtId(subDomain.MTID);
    bier->SetBfrId(subDomain.BFRId);
    bier->SetBar(subDomain.BAR);
    bier->SetIpa(subDomain.IPA);
    bier->SetReserved(0);
    if (subDomain.EncapsulationCount > 0) {
        for (const EBierMPLSEncapsulation& e : subDomain.Encapsulations) {
            auto* encap = new EOSPFBIERMPLSEncapSubTlv(EOSPFBierTypes::Current().mplsEncapsulation);
            encap->SetMaxSi(e.MaxSI);
            encap->SetLabel(e.Label);
            encap->SetBitStringLength(e.BitStringLength);
            bier->AddSubTlv(encap);
        }
    }
    tlv.AddSubTlv(bier);
    extPrefixLsa->SetBodyFromTlvs({&tlv});
    StampOpaque(*extPrefixLsa, static_cast<uint32_t>(opaqueInstance), advertisingRouter, GetSequence(), age);
    return extPrefixLsa.get();
}

bool EBier::Covers(const EOSPFLSAHeader& asked) const
{
    return extPrefixLsa && EOSPFLSAKey::Of(asked).Matches(extPrefixLsa->GetHeader());
}

// --- the base: readvertisement ----------------------------------------------------------

void ELocal::ApplyReadvertisement()
{
    if (copy && tracking && tracking->es) {
        copy->SetLinkStateId(tracking->es->readvertiseStart);
        copy->SetNumberOfLSAs(static_cast<uint32_t>(tracking->es->readvertiseCount));
    }
}
