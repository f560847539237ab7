#include "eISISRouteRange.h"

#include <utility>

#include "eArchive.h"
#include "eIPAddress.h"
#include "eISISRouter.h"

EISISRouteRange::EISISRouteRange()
{
    ResetOwn();
}

EISISRouteRange::EISISRouteRange(const EISISRouteRange& other) : ELSRouteRange(other)
{
    CopyOwn(other);
}

EISISRouteRange::~EISISRouteRange() = default;

void EISISRouteRange::ResetOwn()
{
    m_metric = 0;
    m_upDownBit = m_externalBit = false;
    prefixSidFlagR = prefixSidFlagN = prefixSidFlagP = prefixSidFlagE = prefixSidFlagV = prefixSidFlagL = false;
    prefixSidEnabled = false;
    sidStart = 1;
    sidAlgorithm = 0;
    ipv4Step = 1;
    EmProto_EBlob().Swap(ipv6Step);
    ipv6StepEnabled = false;
    bierEnabled = false;
    bierSubDomainId = bierBar = bierIpa = 0;
    bfrIdStart = bfrIdStep = 0;
    bierMplsEncapEnabled = false;
    bierBitStringLength = bierMaxSi = 0;
    bierLabel = 0;
}

void EISISRouteRange::CopyOwn(const EISISRouteRange& o)
{
    m_metric = o.m_metric;
    m_upDownBit = o.m_upDownBit;
    m_externalBit = o.m_externalBit;
    prefixSidFlagR = o.prefixSidFlagR;
    prefixSidFlagN = o.prefixSidFlagN;
    prefixSidFlagP = o.prefixSidFlagP;
    prefixSidFlagE = o.prefixSidFlagE;
    prefixSidFlagV = o.prefixSidFlagV;
    prefixSidFlagL = o.prefixSidFlagL;
    prefixSidEnabled = o.prefixSidEnabled;
    sidStart = o.sidStart;
    sidAlgorithm = o.sidAlgorithm;
    ipv4Step = o.ipv4Step;
    ipv6Step = o.ipv6Step;
    ipv6StepEnabled = o.ipv6StepEnabled;
    bierEnabled = o.bierEnabled;
    bierSubDomainId = o.bierSubDomainId;
    bierBar = o.bierBar;
    bierIpa = o.bierIpa;
    bfrIdStart = o.bfrIdStart;
    bfrIdStep = o.bfrIdStep;
    bierMplsEncapEnabled = o.bierMplsEncapEnabled;
    bierBitStringLength = o.bierBitStringLength;
    bierMaxSi = o.bierMaxSi;
    bierLabel = o.bierLabel;
}

void EISISRouteRange::Reset()
{
    ResetOwn();
    ELSRouteRange::Reset();
}

void EISISRouteRange::Swap(EmProto_EAnyIpRouteRange& other)
{
    if (auto* range = dynamic_cast<EISISRouteRange*>(&other)) {
        EISISRouteRange mine;
        mine.CopyOwn(*this);
        CopyOwn(*range);
        range->CopyOwn(mine);
    }
    ELSRouteRange::Swap(other);
}

void EISISRouteRange::Assign(const EmProto_EAnyIpRouteRange& other)
{
    if (&other == this) return;
    if (const auto* range = dynamic_cast<const EISISRouteRange*>(&other)) {
        EISISRouteRange copy(*range);
        EISISRouteRange::Swap(copy);
    } else {
        ELSRouteRange::Assign(other);
    }
}

const EISISRouter* EISISRouteRange::GetRouter() const
{
    return dynamic_cast<const EISISRouter*>(GetParent());
}

uint32_t EISISRouteRange::GetMetric() const
{
    const EISISRouter* router = GetRouter();
    if (m_metric > kNarrowMetricMax && router != nullptr && !router->IsWideMetricInUse()) return kNarrowMetricMax;
    return m_metric > kMaxPathMetric ? kMaxPathMetric : m_metric;
}

void EISISRouteRange::SetMetric(uint32_t metric)
{
    const EISISRouter* router = GetRouter();
    if (router != nullptr && !router->IsWideMetricInUse() && metric > kWideMetricField) metric = kWideMetricField;
    m_metric = metric;
}

bool EISISRouteRange::GetExternalBit() const
{
    const EISISRouter* router = GetRouter();
    if (router != nullptr && GetAddress().GetFamily() == EmProto_EIPAddress::kFamilyIPv4 &&
        router->IsWideMetricInUse()) {
        return false;
    }
    return m_externalBit;
}

void EISISRouteRange::SerializeOut(EmProto_EArchive& ar) const
{
    // Retired fields keep their places: a list count, two BIER settings and
    // an address block, written as zeros.
    ar << kVersion << 0u;
    ar << bierEnabled << bierIpa << static_cast<uint8_t>(0) << false;
    ar << bierSubDomainId << bierBar << bfrIdStart << bfrIdStep << bierMplsEncapEnabled << bierBitStringLength
       << bierMaxSi << bierLabel;
    EmProto_EIPAddress none;
    none.FromString("0.0.0.0");
    ar << none << false << static_cast<uint8_t>(0) << static_cast<uint16_t>(0);
    ar << ipv6StepEnabled << ipv4Step << ipv6Step << false;
    ar << sidAlgorithm << prefixSidFlagR << prefixSidEnabled << sidStart;
    ar << prefixSidFlagN << prefixSidFlagP << prefixSidFlagE << prefixSidFlagV << prefixSidFlagL;
    ar << m_metric << m_upDownBit << m_externalBit;
    ELSRouteRange::SerializeOut(ar);
}

void EISISRouteRange::SerializeIn(EmProto_EArchive& ar)
{
    static constexpr const char* kFn = "EISISRouteRange::SerializeIn";
    EISISRouteRange::Reset();
    const uint32_t version = ar.GetUnsigned();
    bool discardBool = false;
    uint8_t discardByte = 0;
    // Each version added its fields in front of the older ones.
    switch (version) {
    case 0x1101010: {
        // Entries of seven booleans and two words each: every entry takes at
        // least 18 bytes, so a count beyond what is left is refused first.
        const unsigned count = ar.GetCount(kFn);
        if (count > ar.Remaining() / 18) EMPROTO_SERIALIZE_ERROR(kFn);
        for (unsigned i = 0; i < count; ++i) {
            for (int t = 0; t < 9; ++t) ar.GetUnsigned();
        }
    }
        [[fallthrough]];
    case 0x110100F: ar >> bierEnabled; [[fallthrough]];
    case 0x110100E: ar >> bierIpa; [[fallthrough]];
    case 0x110100D: ar >> discardByte; [[fallthrough]];
    case 0x110100C: ar >> discardBool; [[fallthrough]];
    case 0x110100B:
        ar >> bierSubDomainId >> bierBar >> bfrIdStart >> bfrIdStep >> bierMplsEncapEnabled >> bierBitStringLength >>
            bierMaxSi >> bierLabel;
        [[fallthrough]];
    case 0x110100A: {
        EmProto_EIPAddress discardAddress;
        uint16_t discardWord = 0;
        ar >> discardAddress >> discardBool >> discardByte >> discardWord;
    }
        [[fallthrough]];
    case 0x1101009: ar >> ipv6StepEnabled; [[fallthrough]];
    case 0x1101008: ar >> ipv4Step >> ipv6Step; [[fallthrough]];
    case 0x1101007: ar >> discardBool; [[fallthrough]];
    case 0x1101006: ar >> sidAlgorithm; [[fallthrough]];
    case 0x1101005: ar >> prefixSidFlagR >> prefixSidEnabled >> sidStart; [[fallthrough]];
    case 0x1101004:
        ar >> prefixSidFlagN >> prefixSidFlagP >> prefixSidFlagE >> prefixSidFlagV >> prefixSidFlagL;
        [[fallthrough]];
    case 0x1101003: ar >> m_metric >> m_upDownBit; [[fallthrough]];
    case 0x1101002: ar >> m_externalBit; [[fallthrough]];
    case 0x1101001: break;
    default: EMPROTO_SERIALIZE_ERROR(kFn);
    }
    ELSRouteRange::SerializeIn(ar);
}

bool EISISRouteRange::ApplyFieldEdit(const std::vector<EISISRouteRange*>& ranges, const std::vector<uint32_t>& path,
                                     EmProto_EArchive& ar)
{
    if (path.empty()) return false;
    if (path[0] != 0 || (path.size() >= 2 && path[1] != 0)) return ELSRouteRange::ApplyEdit(ranges, path, ar);
    if (path.size() < 3) return false;
    uint32_t value = 0;
    switch (path[2]) {
    case kFieldExternalBit:
    case kFieldUpDownBit: value = ar.GetUnsigned() != 0; break;
    case kFieldMetric: value = ar.GetUnsigned(); break;
    default: return false;
    }
    bool applied = false;
    for (EISISRouteRange* range : ranges) {
        if (range == nullptr) continue;
        switch (path[2]) {
        case kFieldExternalBit: range->SetExternalBit(value != 0); break;
        case kFieldMetric: range->SetMetric(value); break;
        default: range->SetUpDownBit(value != 0); break;
        }
        applied = true;
    }
    return applied;
}

ELSRouteRange* EISISRouteRangeFactory::CreateCopy(const ELSRouteRange& source)
{
    auto* range = new EISISRouteRange();
    range->Assign(source);
    return range;
}
