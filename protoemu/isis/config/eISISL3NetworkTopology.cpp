#include "eISISL3NetworkTopology.h"

#include <algorithm>
#include <utility>

#include "eArchive.h"

namespace {

// Retired words of the layer-3 archives: written as zero values, read and
// dropped.
template <class T>
void DropL3Word(EmProto_EArchive& ar)
{
    EmProto_ReadFromArchive<T>(ar);
}

// A placeholder address as the older writers left it: 0.0.0.0, IPv4.
void WriteL3PlaceholderAddress(EmProto_EArchive& ar)
{
    ar << EmProto_EIPAddress();
}

}  // namespace

// ---- node routes ----

EIsisNetworkTopologyNodeRoutes::EIsisNetworkTopologyNodeRoutes(const EIsisNetworkTopologyNodeRoutes& other)
    : EISISRouteRange(other), m_nodeStep(other.m_nodeStep)
{
}

EIsisNetworkTopologyNodeRoutes& EIsisNetworkTopologyNodeRoutes::operator=(const EIsisNetworkTopologyNodeRoutes& other)
{
    EISISRouteRange::operator=(other);
    m_nodeStep = other.m_nodeStep;
    return *this;
}

void EIsisNetworkTopologyNodeRoutes::Swap(EIsisNetworkTopologyNodeRoutes& other)
{
    EISISRouteRange::Swap(other);
    std::swap(m_nodeStep, other.m_nodeStep);
}

void EIsisNetworkTopologyNodeRoutes::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    EISISRouteRange::SerializeOut(ar);
    ar << m_nodeStep;
}

void EIsisNetworkTopologyNodeRoutes::SerializeIn(EmProto_EArchive& ar)
{
    EISISRouteRange::Reset();
    m_nodeStep = kDefaultNodeStep;
    if (ar.GetSigned() != kVersion) EMPROTO_SERIALIZE_ERROR("EIsisNetworkTopologyNodeRoutes::SerializeIn");
    EISISRouteRange::SerializeIn(ar);
    ar >> m_nodeStep;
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

EISISL3NetworkTopologyData::EISISL3NetworkTopologyData() : EISISNetworkTopologyData(kKindL3), m_nodeRoutes(this) {}

EISISL3NetworkTopologyData::EISISL3NetworkTopologyData(const EISISL3NetworkTopologyData& other)
    : EISISNetworkTopologyData(other), m_nodeRoutes(other.m_nodeRoutes, this)
{
}

EISISL3NetworkTopologyData& EISISL3NetworkTopologyData::operator=(const EISISL3NetworkTopologyData& other)
{
    CopyFrom(other);
    return *this;
}

std::shared_ptr<EISISNetworkTopologyData> EISISL3NetworkTopologyData::Clone() const
{
    return std::make_shared<EISISL3NetworkTopologyData>(*this);
}

void EISISL3NetworkTopologyData::CopyFrom(const EISISNetworkTopologyData& other)
{
    if (&other == this) return;
    EISISNetworkTopologyData::CopyFrom(other);
    if (const auto* l3 = dynamic_cast<const EISISL3NetworkTopologyData*>(&other)) m_nodeRoutes = l3->m_nodeRoutes;
}

void EISISL3NetworkTopologyData::Swap(EISISNetworkTopologyData& other)
{
    EISISNetworkTopologyData::Swap(other);
    if (auto* l3 = dynamic_cast<EISISL3NetworkTopologyData*>(&other)) m_nodeRoutes.Swap(l3->m_nodeRoutes);
}

void EISISL3NetworkTopologyData::Reset()
{
    ResetBase();
    m_nodeRoutes.Clear();
}

uint32_t EISISL3NetworkTopologyData::AddNodeRoutes(const EIsisNetworkTopologyNodeRoutes& routes)
{
    return m_nodeRoutes.GetIDAt(m_nodeRoutes.AddCopy(routes));
}

void EISISL3NetworkTopologyData::SerializeOut(EmProto_EArchive& ar) const
{
    EISISNetworkTopologyData::SerializeOut(ar);
    ar << kL3Version;
    WriteHostName(ar);
    m_nodeRoutes.SerializeOut(ar);
    WriteSystemIds(ar);
}

void EISISL3NetworkTopologyData::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    EISISNetworkTopologyData::SerializeIn(ar);
    if (ar.GetSigned() != kL3Version) EMPROTO_SERIALIZE_ERROR("EISISL3NetworkTopologyData::SerializeIn");
    ReadHostName(ar);
    m_nodeRoutes.SerializeIn(ar);
    ReadSystemIds(ar);
}

// ---- node data ----

EISISL3NetworkTopologyNodeData::RouteBlock::RouteBlock()
{
    prefix.Reset();
}

EISISL3NetworkTopologyNodeData::EISISL3NetworkTopologyNodeData() : EISISNetworkTopologyNodeData(kKindL3) {}

std::shared_ptr<EISISNetworkTopologyNodeData> EISISL3NetworkTopologyNodeData::Clone() const
{
    return std::make_shared<EISISL3NetworkTopologyNodeData>(*this);
}

void EISISL3NetworkTopologyNodeData::Swap(EISISL3NetworkTopologyNodeData& other)
{
    std::swap(m_metric, other.m_metric);
    std::swap(m_wideMetrics, other.m_wideMetrics);
    std::swap(m_trafficEngineering, other.m_trafficEngineering);
    std::swap(m_ipv6MultiTopology, other.m_ipv6MultiTopology);
    std::swap(m_teRouterId, other.m_teRouterId);
    std::swap(m_ipv4, other.m_ipv4);
    std::swap(m_ipv6, other.m_ipv6);
}

void EISISL3NetworkTopologyNodeData::Reset()
{
    EISISL3NetworkTopologyNodeData fresh;
    Swap(fresh);
}

uint32_t EISISL3NetworkTopologyNodeData::GetMetric() const
{
    return std::min(m_metric, UsesWideMetrics() ? kWideMetricMax : kNarrowMetricMax);
}

void EISISL3NetworkTopologyNodeData::SetMetric(uint32_t metric)
{
    if (m_ipv6MultiTopology) m_metric = metric;
}

bool EISISL3NetworkTopologyNodeData::ProcessEdit(EmProto_eHal::FieldIterator first,
                                                 EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
{
    if (EISISNetworkTopologyNodeData::ProcessEdit(first, last, ar)) return true;
    if (first == last) return false;
    switch (*first) {
    case kFieldWideMetrics: ar >> m_wideMetrics; return true;
    case kFieldTeRouterId: ar >> m_teRouterId; return true;
    case kFieldTrafficEngineering: ar >> m_trafficEngineering; return true;
    case kFieldIpv6MultiTopology: ar >> m_ipv6MultiTopology; return true;
    case kFieldMetric: SetMetric(ar.GetUnsigned()); return true;
    default: return false;
    }
}

void EISISL3NetworkTopologyNodeData::SerializeOut(EmProto_EArchive& ar) const
{
    EISISNetworkTopologyNodeData::SerializeOut(ar);
    ar << kL3Version;
    // 7, 6, 5: retired words.
    ar << false << static_cast<uint8_t>(0);
    WriteL3PlaceholderAddress(ar);
    ar << false << static_cast<uint8_t>(0) << static_cast<uint16_t>(0) << false;
    // 4
    ar << m_ipv4.algorithm << m_ipv6.algorithm;
    // 3
    ar << m_ipv4.rFlag << m_ipv4.prefixSidEnabled << m_ipv4.sidIndexStart << m_ipv6.rFlag << m_ipv6.prefixSidEnabled
       << m_ipv6.sidIndexStart;
    // 2
    for (const RouteBlock* b : {&m_ipv4, &m_ipv6}) {
        ar << b->routesEnabled << b->prefix << b->routeCount << b->metric << b->origin << b->downBit << b->nFlag
           << b->pFlag << b->eFlag << b->vFlag << b->lFlag;
    }
    // 1
    ar << m_metric << m_wideMetrics << m_trafficEngineering << m_ipv6MultiTopology << m_teRouterId;
}

void EISISL3NetworkTopologyNodeData::SerializeIn(EmProto_EArchive& ar)
{
    EISISNetworkTopologyNodeData::SerializeIn(ar);
    Reset();
    // Each version put its words in front of the older ones.
    switch (ar.GetSigned()) {
    case 7: DropL3Word<bool>(ar), DropL3Word<uint8_t>(ar); [[fallthrough]];
    case 6:
        DropL3Word<EmProto_EIPAddress>(ar);
        DropL3Word<bool>(ar), DropL3Word<uint8_t>(ar), DropL3Word<uint16_t>(ar);
        [[fallthrough]];
    case 5: DropL3Word<bool>(ar); [[fallthrough]];
    case 4: ar >> m_ipv4.algorithm >> m_ipv6.algorithm; [[fallthrough]];
    case 3:
        ar >> m_ipv4.rFlag >> m_ipv4.prefixSidEnabled >> m_ipv4.sidIndexStart >> m_ipv6.rFlag >>
            m_ipv6.prefixSidEnabled >> m_ipv6.sidIndexStart;
        [[fallthrough]];
    case 2:
        for (RouteBlock* b : {&m_ipv4, &m_ipv6}) {
            ar >> b->routesEnabled >> b->prefix >> b->routeCount >> b->metric >> b->origin >> b->downBit >>
                b->nFlag >> b->pFlag >> b->eFlag >> b->vFlag >> b->lFlag;
        }
        [[fallthrough]];
    case 1: break;
    default: EMPROTO_SERIALIZE_ERROR("EISISL3NetworkTopologyNodeData::SerializeIn");
    }
    ar >> m_metric >> m_wideMetrics >> m_trafficEngineering >> m_ipv6MultiTopology >> m_teRouterId;
}

// ---- link data ----

uint8_t EISISL3NetworkTopologyLinkNodeData::SRv6AdjSid::GetFlags() const
{
    return static_cast<uint8_t>((backupFlag ? kFlagB : 0) | (setFlag ? kFlagS : 0) | (persistentFlag ? kFlagP : 0) |
                                otherFlags);
}

void EISISL3NetworkTopologyLinkNodeData::SRv6AdjSid::SerializeOut(EmProto_EArchive& ar) const
{
    ar << sid << backupFlag << setFlag << persistentFlag << otherFlags << algorithm << weight << endpointBehavior
       << extraBytesPresent << static_cast<uint8_t>(extraBytes.size());
    for (uint8_t b : extraBytes) ar << b;
    ar << sidStructurePresent << locatorBlockLength << locatorNodeLength << functionLength << argumentLength;
}

void EISISL3NetworkTopologyLinkNodeData::SRv6AdjSid::SerializeIn(EmProto_EArchive& ar)
{
    constexpr const char* kReader = "EISISL3NetworkTopologyLinkNodeData::SerializeIn";
    ar >> sid >> backupFlag >> setFlag >> persistentFlag >> otherFlags >> algorithm >> weight >> endpointBehavior >>
        extraBytesPresent;
    const unsigned count = ar.GetCount(kReader);
    // The count is one octet: more would not survive the next write.
    if (count > kMaxExtraBytes) EMPROTO_SERIALIZE_ERROR(kReader);
    extraBytes.clear();
    for (unsigned i = 0; i < count; ++i) extraBytes.push_back(EmProto_ReadFromArchive<uint8_t>(ar));
    ar >> sidStructurePresent >> locatorBlockLength >> locatorNodeLength >> functionLength >> argumentLength;
}

EISISL3NetworkTopologyLinkNodeData::EISISL3NetworkTopologyLinkNodeData() : EISISNetworkTopologyLinkNodeData(kKindL3)
{
}

std::shared_ptr<EISISNetworkTopologyLinkNodeData> EISISL3NetworkTopologyLinkNodeData::Clone() const
{
    return std::make_shared<EISISL3NetworkTopologyLinkNodeData>(*this);
}

void EISISL3NetworkTopologyLinkNodeData::Swap(EISISL3NetworkTopologyLinkNodeData& other)
{
    std::swap(*this, other);
}

void EISISL3NetworkTopologyLinkNodeData::Reset()
{
    *this = EISISL3NetworkTopologyLinkNodeData();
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

void EISISL3NetworkTopologyLinkNodeData::SerializeOut(EmProto_EArchive& ar) const
{
    EISISNetworkTopologyLinkNodeData::SerializeOut(ar);
    ar << kL3Version;
    // 11, 10
    ar << m_linkMsdEnabled;
    for (const Msd& msd : m_msdEntries) ar << msd.enabled << msd.value;
    ar << m_multiTopologyEnabled << static_cast<uint32_t>(m_srv6AdjSids.size())
       << static_cast<uint32_t>(m_mtEntries.size());
    for (const MtEntry& mt : m_mtEntries) ar << mt.enabled << mt.mtId;
    for (const SRv6AdjSid& sid : m_srv6AdjSids) sid.SerializeOut(ar);
    // 9, 8, 7
    ar << static_cast<uint8_t>(0) << m_srv6Enabled << static_cast<uint8_t>(0) << static_cast<uint16_t>(0);
    // 6
    ar << m_adjSidPersistentFlag;
    // 5
    WriteL3PlaceholderAddress(ar);
    // 4
    ar << m_linkProtectionEnabled << m_linkProtectionType << m_srlgEnabled << static_cast<uint32_t>(m_srlgs.size());
    for (uint32_t srlg : m_srlgs) ar << srlg;
    // 3
    ar << m_neighborAddresses;
    // 2
    ar << m_adjSidEnabled << m_adjSidValue << m_adjSidBackupFlag << m_adjSidFFlagOverride << m_adjSidFFlag
       << m_adjSidValueFlag << m_adjSidLocalFlag << m_adjSidSetFlag << m_adjSidWeight << m_adjSidDefaultFFlag;
    // 1
    ar << m_teData << m_interfaceAddresses;
}

void EISISL3NetworkTopologyLinkNodeData::SerializeIn(EmProto_EArchive& ar)
{
    constexpr const char* kReader = "EISISL3NetworkTopologyLinkNodeData::SerializeIn";
    EISISNetworkTopologyLinkNodeData::SerializeIn(ar);
    Reset();
    // Each version put its words in front of the older ones.
    switch (ar.GetSigned()) {
    case 11:
    case 10: {
        ar >> m_linkMsdEnabled;
        for (Msd& msd : m_msdEntries) ar >> msd.enabled >> msd.value;
        ar >> m_multiTopologyEnabled;
        const unsigned sids = ar.GetCount(kReader);
        const unsigned mts = ar.GetCount(kReader);
        for (unsigned i = 0; i < mts; ++i) {
            MtEntry mt;
            ar >> mt.enabled >> mt.mtId;
            m_mtEntries.push_back(mt);
        }
        for (unsigned i = 0; i < sids; ++i) {
            if (ar.AtEnd()) EMPROTO_SERIALIZE_ERROR(kReader);
            SRv6AdjSid sid;
            sid.SerializeIn(ar);
            m_srv6AdjSids.push_back(std::move(sid));
        }
        [[fallthrough]];
    }
    case 9: DropL3Word<uint8_t>(ar); [[fallthrough]];
    case 8: ar >> m_srv6Enabled; [[fallthrough]];
    case 7: DropL3Word<uint8_t>(ar), DropL3Word<uint16_t>(ar); [[fallthrough]];
    case 6: ar >> m_adjSidPersistentFlag; [[fallthrough]];
    case 5: DropL3Word<EmProto_EIPAddress>(ar); [[fallthrough]];
    case 4: {
        ar >> m_linkProtectionEnabled >> m_linkProtectionType >> m_srlgEnabled;
        const unsigned count = ar.GetCount(kReader);
        for (unsigned i = 0; i < count; ++i) m_srlgs.push_back(ar.GetUnsigned());
        [[fallthrough]];
    }
    case 3: ar >> m_neighborAddresses; [[fallthrough]];
    case 2:
        ar >> m_adjSidEnabled >> m_adjSidValue >> m_adjSidBackupFlag >> m_adjSidFFlagOverride >> m_adjSidFFlag >>
            m_adjSidValueFlag >> m_adjSidLocalFlag >> m_adjSidSetFlag >> m_adjSidWeight >> m_adjSidDefaultFFlag;
        [[fallthrough]];
    case 1: break;
    default: EMPROTO_SERIALIZE_ERROR(kReader);
    }
    ar >> m_teData >> m_interfaceAddresses;
}
