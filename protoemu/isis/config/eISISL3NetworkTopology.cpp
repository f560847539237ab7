#include "eISISL3NetworkTopology.h"

#include <algorithm>
#include <utility>

#include "eArchive.h"
#include "eISISTopologyArchive.h"

// ---- node routes ----

// The route range's own archive, then the node step.
const EmProto_eHal::ConfigFields<EIsisNetworkTopologyNodeRoutes>& EIsisNetworkTopologyNodeRoutes::Fields()
{
    using R = EIsisNetworkTopologyNodeRoutes;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EIsisNetworkTopologyNodeRoutes::SerializeIn",
        .version = kVersion,
        .resetBeforeRead = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Hook(
             "routeRange",
             [](R& routes, EmProto_EArchive& ar) {
                 routes.EISISRouteRange::Reset();
                 routes.EISISRouteRange::SerializeIn(ar);
             },
             [](const R& routes, EmProto_EArchive& ar) { routes.EISISRouteRange::SerializeOut(ar); })
            .Archived(1),
        F::Member<&R::m_nodeStep>("nodeStep").Archived(1),
        F::Member<&R::m_topology>("topology").Kept(),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

bool EIsisNetworkTopologyNodeRoutes::RouteRangeForNode(uint32_t n, EISISRouteRange& out) const
{
    // Node n's first prefix is route n of the same range stepped by the node
    // step; the copy then keeps this range's own count and step.
    out.Assign(*this);
    out.SetCount(n + 1);
    out.SetStep(m_nodeStep);
    EmProto_EIPMaskedAddress first;
    const bool found = n + 1 != 0 && out.GetRoute(n, first);
    out.Assign(*this);
    if (found) out.SetAddress(first);
    return found;
}

// ---- topology data ----

EISISL3NetworkTopologyData::EISISL3NetworkTopologyData() : EISISTopologyDataKind(kKindL3), m_nodeRoutes(this) {}

EISISL3NetworkTopologyData::EISISL3NetworkTopologyData(const EISISL3NetworkTopologyData& other)
    : EISISTopologyDataKind(other), m_nodeRoutes(other.m_nodeRoutes, this)
{
}

std::shared_ptr<EISISNetworkTopologyData> EISISL3NetworkTopologyData::Clone() const
{
    return std::make_shared<EISISL3NetworkTopologyData>(*this);
}

void EISISL3NetworkTopologyData::CopyFrom(const EISISNetworkTopologyData& other)
{
    if (&other == this) return;
    EISISNetworkTopologyData::CopyFrom(other);
    if (const auto* l3 = dynamic_cast<const EISISL3NetworkTopologyData*>(&other)) Fields().Assign(*this, *l3);
}

void EISISL3NetworkTopologyData::Swap(EISISNetworkTopologyData& other)
{
    EISISNetworkTopologyData::Swap(other);
    if (auto* l3 = dynamic_cast<EISISL3NetworkTopologyData*>(&other)) Fields().Swap(*this, *l3);
}

uint32_t EISISL3NetworkTopologyData::AddNodeRoutes(const EIsisNetworkTopologyNodeRoutes& routes)
{
    return m_nodeRoutes.GetIDAt(m_nodeRoutes.AddCopy(routes));
}

// The host-name settings and the system-ID start and step are the base's
// members, archived around this kind's own.
const EmProto_eHal::ConfigFields<EISISL3NetworkTopologyData>& EISISL3NetworkTopologyData::Fields()
{
    using R = EISISL3NetworkTopologyData;
    using B = EISISNetworkTopologyData;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EISISL3NetworkTopologyData::SerializeIn",
        .version = kL3Version,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::View<&B::GetHostNameEnabled, &B::SetHostNameEnabled>("hostNameEnabled").Archived(1),
        F::View<&B::GetHostName, &B::SetHostName>("hostName").Archived(1),
        F::Member<&R::m_nodeRoutes>("nodeRoutes").Archived(1),
        F::View<&B::GetStartSystemId, &B::SetStartSystemId>("startSystemId").Archived(1),
        F::View<&B::GetSystemIdIncrement, &B::StoreSystemIdIncrement>("systemIdIncrement").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// ---- node data ----

EISISL3NetworkTopologyNodeData::RouteBlock::RouteBlock()
{
    prefix.Reset();
}

EISISL3NetworkTopologyNodeData::EISISL3NetworkTopologyNodeData() : EISISTopologyDataKind(kKindL3) {}

std::shared_ptr<EISISNetworkTopologyNodeData> EISISL3NetworkTopologyNodeData::Clone() const
{
    return std::make_shared<EISISL3NetworkTopologyNodeData>(*this);
}

uint32_t EISISL3NetworkTopologyNodeData::GetMetric() const
{
    return std::min(m_metric, UsesWideMetrics() ? kWideMetricMax : kNarrowMetricMax);
}

void EISISL3NetworkTopologyNodeData::SetMetric(uint32_t metric)
{
    if (m_ipv6MultiTopology) m_metric = metric;
}

// Each version put its words in front of the older ones; 5 to 7 are
// retired.
const EmProto_eHal::ConfigFields<EISISL3NetworkTopologyNodeData>& EISISL3NetworkTopologyNodeData::Fields()
{
    using R = EISISL3NetworkTopologyNodeData;
    using B = RouteBlock;
    using F = EmProto_eHal::ConfigRows<R>;
    using namespace EISISTopologyArchive;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EISISL3NetworkTopologyNodeData::SerializeIn",
        .version = kL3Version,
        .resetBeforeRead = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        RetiredRow<R, bool, uint8_t>("retired7", 7),
        RetiredRow<R, EmProto_EIPAddress, bool, uint8_t, uint16_t>("retired6", 6),
        RetiredRow<R, bool>("retired5", 5),
        PartsRow<R, &R::m_ipv4, &B::algorithm>("ipv4Algorithm", 4),
        PartsRow<R, &R::m_ipv6, &B::algorithm>("ipv6Algorithm", 4),
        PartsRow<R, &R::m_ipv4, &B::rFlag, &B::prefixSidEnabled, &B::sidIndexStart>("ipv4PrefixSid", 3),
        PartsRow<R, &R::m_ipv6, &B::rFlag, &B::prefixSidEnabled, &B::sidIndexStart>("ipv6PrefixSid", 3),
        PartsRow<R, &R::m_ipv4, &B::routesEnabled, &B::prefix, &B::routeCount, &B::metric, &B::origin, &B::downBit,
                 &B::nFlag, &B::pFlag, &B::eFlag, &B::vFlag, &B::lFlag>("ipv4Routes", 2),
        PartsRow<R, &R::m_ipv6, &B::routesEnabled, &B::prefix, &B::routeCount, &B::metric, &B::origin, &B::downBit,
                 &B::nFlag, &B::pFlag, &B::eFlag, &B::vFlag, &B::lFlag>("ipv6Routes", 2),
        F::Member<&R::m_metric>("metric").Setter<&R::SetMetric>().Archived(1).Edit(kFieldMetric),
        F::Member<&R::m_wideMetrics>("wideMetrics").Archived(1).Edit(kFieldWideMetrics),
        F::Member<&R::m_trafficEngineering>("trafficEngineering").Archived(1).Edit(kFieldTrafficEngineering),
        F::Member<&R::m_ipv6MultiTopology>("ipv6MultiTopology").Archived(1).Edit(kFieldIpv6MultiTopology),
        F::Member<&R::m_teRouterId>("teRouterId").Archived(1).Edit(kFieldTeRouterId),
        F::Member<&R::m_ipv4>("ipv4"),
        F::Member<&R::m_ipv6>("ipv6"),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// ---- link data ----

uint8_t EISISL3NetworkTopologyLinkNodeData::SRv6AdjSid::GetFlags() const
{
    return static_cast<uint8_t>((backupFlag ? kFlagB : 0) | (setFlag ? kFlagS : 0) | (persistentFlag ? kFlagP : 0) |
                                otherFlags);
}

const EmProto_eHal::ConfigFields<EISISL3NetworkTopologyLinkNodeData::SRv6AdjSid>&
EISISL3NetworkTopologyLinkNodeData::SRv6AdjSid::Fields()
{
    using R = SRv6AdjSid;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{.versioned = false};
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::sid>("sid").Archived(1),
        F::Member<&R::backupFlag>("backupFlag").Archived(1),
        F::Member<&R::setFlag>("setFlag").Archived(1),
        F::Member<&R::persistentFlag>("persistentFlag").Archived(1),
        F::Member<&R::otherFlags>("otherFlags").Archived(1),
        F::Member<&R::algorithm>("algorithm").Archived(1),
        F::Member<&R::weight>("weight").Archived(1),
        F::Member<&R::endpointBehavior>("endpointBehavior").Archived(1),
        F::Member<&R::extraBytesPresent>("extraBytesPresent").Archived(1),
        F::Member<&R::extraBytes>("extraBytes")
            .Through([](const R& s, EmProto_EArchive& ar) { EISISTopologyArchive::WriteOctets(ar, s.extraBytes); },
                     [](R& s, EmProto_EArchive& ar) {
                         EISISTopologyArchive::ReadOctets(ar, s.extraBytes,
                                                          "EISISL3NetworkTopologyLinkNodeData::SerializeIn");
                     })
            .Archived(1),
        F::Member<&R::sidStructurePresent>("sidStructurePresent").Archived(1),
        F::Member<&R::locatorBlockLength>("locatorBlockLength").Archived(1),
        F::Member<&R::locatorNodeLength>("locatorNodeLength").Archived(1),
        F::Member<&R::functionLength>("functionLength").Archived(1),
        F::Member<&R::argumentLength>("argumentLength").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

EISISL3NetworkTopologyLinkNodeData::EISISL3NetworkTopologyLinkNodeData() : EISISNetworkTopologyLinkNodeData(kKindL3)
{
}

std::shared_ptr<EISISNetworkTopologyLinkNodeData> EISISL3NetworkTopologyLinkNodeData::Clone() const
{
    return std::make_shared<EISISL3NetworkTopologyLinkNodeData>(*this);
}

void EISISL3NetworkTopologyLinkNodeData::Normalise(EmProto_EIPMaskedAddress& address)
{
    const unsigned length = address.GetPrefixLength();
    if (address.GetFamily() == EmProto_EIPAddress::kFamilyIPv4) {
        address.SetPrefixLength(length == 0 ? 1 : std::min(length, 32u));
    } else if (address.GetFamily() == EmProto_EIPAddress::kFamilyIPv6) {
        address.SetPrefixLength(length == 0 ? 1 : std::min(length, 128u));
    }
}

void EISISL3NetworkTopologyLinkNodeData::SetInterfaceAddresses(const std::vector<EmProto_EIPMaskedAddress>& addresses)
{
    m_interfaceAddresses = addresses;
    for (EmProto_EIPMaskedAddress& a : m_interfaceAddresses) Normalise(a);
}

void EISISL3NetworkTopologyLinkNodeData::AddInterfaceAddress(const EmProto_EIPMaskedAddress& address)
{
    m_interfaceAddresses.push_back(address);
    Normalise(m_interfaceAddresses.back());
}

void EISISL3NetworkTopologyLinkNodeData::AddNeighborAddress(const EmProto_EIPMaskedAddress& address)
{
    m_neighborAddresses.push_back(address);
    Normalise(m_neighborAddresses.back());
}

bool EISISL3NetworkTopologyLinkNodeData::SetInterfaceAddressAt(int index, const EmProto_EIPMaskedAddress& address)
{
    if (index < 0 || static_cast<size_t>(index) >= m_interfaceAddresses.size()) return false;
    m_interfaceAddresses[static_cast<size_t>(index)] = address;
    Normalise(m_interfaceAddresses[static_cast<size_t>(index)]);
    return true;
}

bool EISISL3NetworkTopologyLinkNodeData::EraseInterfaceAddressAt(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_interfaceAddresses.size()) return false;
    m_interfaceAddresses.erase(m_interfaceAddresses.begin() + index);
    return true;
}

// Each version put its words in front of the older ones; 11 reads as 10.
// The class copies, swaps and resets whole (its MSD entries are an array),
// so the rows only archive.
// The SRv6 End.X SIDs' count comes before the MT entries, their entries
// after; each SID is checked against what is left.
const EmProto_eHal::ConfigFields<EISISL3NetworkTopologyLinkNodeData>& EISISL3NetworkTopologyLinkNodeData::Fields()
{
    using R = EISISL3NetworkTopologyLinkNodeData;
    using F = EmProto_eHal::ConfigRows<R>;
    using namespace EISISTopologyArchive;
    static constexpr const char* kReader = "EISISL3NetworkTopologyLinkNodeData::SerializeIn";
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = kReader,
        .version = kL3Version,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_linkMsdEnabled>("linkMsdEnabled").Archived(10),
        EachRow<R, &R::m_msdEntries, &Msd::enabled, &Msd::value>("msdEntries", 10),
        F::Member<&R::m_multiTopologyEnabled>("multiTopologyEnabled").Archived(10),
        F::Hook(
             "mtEntriesSrv6AdjSids",
             [](R& data, EmProto_EArchive& ar) {
                 const unsigned sids = ar.GetCount(kReader);
                 const unsigned mts = ar.GetCount(kReader);
                 for (unsigned i = 0; i < mts; ++i) {
                     MtEntry mt;
                     ReadItem<&MtEntry::enabled, &MtEntry::mtId>(ar, mt);
                     data.m_mtEntries.push_back(mt);
                 }
                 for (unsigned i = 0; i < sids; ++i) {
                     if (ar.AtEnd()) EMPROTO_SERIALIZE_ERROR(kReader);
                     SRv6AdjSid sid;
                     sid.SerializeIn(ar);
                     data.m_srv6AdjSids.push_back(std::move(sid));
                 }
             },
             [](const R& data, EmProto_EArchive& ar) {
                 ar << static_cast<uint32_t>(data.m_srv6AdjSids.size()) << static_cast<uint32_t>(data.m_mtEntries.size());
                 for (const MtEntry& mt : data.m_mtEntries) WriteItem<&MtEntry::enabled, &MtEntry::mtId>(ar, mt);
                 for (const SRv6AdjSid& sid : data.m_srv6AdjSids) sid.SerializeOut(ar);
             })
            .Archived(10),
        RetiredRow<R, uint8_t>("retired9", 9),
        F::Member<&R::m_srv6Enabled>("srv6Enabled").Archived(8),
        RetiredRow<R, uint8_t, uint16_t>("retired7", 7),
        F::Member<&R::m_adjSidPersistentFlag>("adjSidPersistentFlag").Archived(6),
        RetiredRow<R, EmProto_EIPAddress>("retired5", 5),
        F::Member<&R::m_linkProtectionEnabled>("linkProtectionEnabled").Archived(4),
        F::Member<&R::m_linkProtectionType>("linkProtectionType").Archived(4),
        F::Member<&R::m_srlgEnabled>("srlgEnabled").Archived(4),
        F::Member<&R::m_srlgs>("srlgs")
            .Through(
                [](const R& data, EmProto_EArchive& ar) {
                    ar << static_cast<uint32_t>(data.m_srlgs.size());
                    WriteEach<R, &R::m_srlgs>(data, ar);
                },
                [](R& data, EmProto_EArchive& ar) {
                    const unsigned count = ar.GetCount(kReader);
                    for (unsigned i = 0; i < count; ++i) data.m_srlgs.push_back(ar.GetUnsigned());
                })
            .Archived(4),
        F::Member<&R::m_neighborAddresses>("neighborAddresses").Archived(3),
        F::Member<&R::m_adjSidEnabled>("adjSidEnabled").Archived(2),
        F::Member<&R::m_adjSidValue>("adjSidValue").Archived(2),
        F::Member<&R::m_adjSidBackupFlag>("adjSidBackupFlag").Archived(2),
        F::Member<&R::m_adjSidFFlagOverride>("adjSidFFlagOverride").Archived(2),
        F::Member<&R::m_adjSidFFlag>("adjSidFFlag").Archived(2),
        F::Member<&R::m_adjSidValueFlag>("adjSidValueFlag").Archived(2),
        F::Member<&R::m_adjSidLocalFlag>("adjSidLocalFlag").Archived(2),
        F::Member<&R::m_adjSidSetFlag>("adjSidSetFlag").Archived(2),
        F::Member<&R::m_adjSidWeight>("adjSidWeight").Archived(2),
        F::Member<&R::m_adjSidDefaultFFlag>("adjSidDefaultFFlag").Archived(2),
        F::Member<&R::m_teData>("teData").Archived(1),
        F::Member<&R::m_interfaceAddresses>("interfaceAddresses").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}
