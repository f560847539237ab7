#include "eOSPFRouteRange.h"

#include <tuple>
#include <utility>

#include "eArchive.h"

EOSPFRouteRange::EOSPFRouteRange()
{
    ResetOwn();
}

EOSPFRouteRange::EOSPFRouteRange(const EOSPFRouteRange& other) : ELSRouteRange(other)
{
    CopyOwn(other);
}

EOSPFRouteRange::EOSPFRouteRange(const ELSRouteRange& other)
{
    ResetOwn();
    EOSPFRouteRange::Assign(other);
}

EOSPFRouteRange::~EOSPFRouteRange()
{
    ResetOwn();
}

void EOSPFRouteRange::ResetOwn()
{
    Origin = 0;
    Metric = 0;
    PropagateEnabled = PrefixSidEnabled = AdvertisePrefixSourceRouterId = false;
    PrefixSourceRouterId = PrefixSidValue = 0;
    PrefixSidFlagNP = PrefixSidFlagM = PrefixSidFlagE = PrefixSidFlagV = PrefixSidFlagL = false;
    PrefixSidAlgorithm = 0;
    BierEnabled = ExtPrefixAttachFlag = ExtPrefixNodeFlag = false;
    BierMtId = BierIpa = BierSubDomainId = BierBar = 0;
    BfrIdStart = BfrIdStep = 0;
    BierMplsEncapEnabled = false;
    BierBitStringLength = BierMaxSi = 0;
    BierLabel = 0;
}

void EOSPFRouteRange::CopyOwn(const EOSPFRouteRange& o)
{
    Origin = o.Origin;
    Metric = o.Metric;
    PropagateEnabled = o.PropagateEnabled;
    PrefixSidEnabled = o.PrefixSidEnabled;
    AdvertisePrefixSourceRouterId = o.AdvertisePrefixSourceRouterId;
    PrefixSourceRouterId = o.PrefixSourceRouterId;
    PrefixSidValue = o.PrefixSidValue;
    PrefixSidFlagNP = o.PrefixSidFlagNP;
    PrefixSidFlagM = o.PrefixSidFlagM;
    PrefixSidFlagE = o.PrefixSidFlagE;
    PrefixSidFlagV = o.PrefixSidFlagV;
    PrefixSidFlagL = o.PrefixSidFlagL;
    PrefixSidAlgorithm = o.PrefixSidAlgorithm;
    BierEnabled = o.BierEnabled;
    ExtPrefixAttachFlag = o.ExtPrefixAttachFlag;
    ExtPrefixNodeFlag = o.ExtPrefixNodeFlag;
    BierMtId = o.BierMtId;
    BierIpa = o.BierIpa;
    BierSubDomainId = o.BierSubDomainId;
    BierBar = o.BierBar;
    BfrIdStart = o.BfrIdStart;
    BfrIdStep = o.BfrIdStep;
    BierMplsEncapEnabled = o.BierMplsEncapEnabled;
    BierBitStringLength = o.BierBitStringLength;
    BierMaxSi = o.BierMaxSi;
    BierLabel = o.BierLabel;
}

void EOSPFRouteRange::SwapOwn(EOSPFRouteRange& o)
{
    EOSPFRouteRange tmp;
    tmp.CopyOwn(*this);
    CopyOwn(o);
    o.CopyOwn(tmp);
}

void EOSPFRouteRange::Reset()
{
    ELSRouteRange::Reset();
    ResetOwn();
}

void EOSPFRouteRange::Swap(EmProto_EAnyIpRouteRange& other)
{
    ELSRouteRange::Swap(other);
    if (auto* range = dynamic_cast<EOSPFRouteRange*>(&other)) SwapOwn(*range);
}

void EOSPFRouteRange::Assign(const EmProto_EAnyIpRouteRange& other)
{
    if (&other == this) return;
    if (const auto* range = dynamic_cast<const EOSPFRouteRange*>(&other)) {
        EOSPFRouteRange copy(*range);
        EOSPFRouteRange::Swap(copy);
    } else {
        ELSRouteRange::Assign(other);
    }
}

void EOSPFRouteRange::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << AdvertisePrefixSourceRouterId;
    if (AdvertisePrefixSourceRouterId) ar << PrefixSourceRouterId;
    ar << BierEnabled;
    ar << ExtPrefixAttachFlag << ExtPrefixNodeFlag << BierMtId << BierIpa << BierSubDomainId << BierBar << BfrIdStart
       << BfrIdStep << BierMplsEncapEnabled << BierBitStringLength << BierMaxSi << BierLabel;
    ar << PrefixSidAlgorithm << PrefixSidEnabled;
    if (PrefixSidEnabled) {
        ar << PrefixSidValue << PrefixSidFlagNP << PrefixSidFlagM << PrefixSidFlagE << PrefixSidFlagV
           << PrefixSidFlagL;
    }
    ar << PropagateEnabled << Metric;
    ELSRouteRange::SerializeOut(ar);
    ar << Origin;
}

void EOSPFRouteRange::SerializeIn(EmProto_EArchive& ar)
{
    EOSPFRouteRange::Reset();
    const uint32_t version = ar.GetUnsigned();
    // Each version added its fields in front of the older ones.
    switch (version) {
    case 7:
        ar >> AdvertisePrefixSourceRouterId;
        if (AdvertisePrefixSourceRouterId) ar >> PrefixSourceRouterId;
        [[fallthrough]];
    case 6:
        ar >> BierEnabled;
        [[fallthrough]];
    case 5:
        ar >> ExtPrefixAttachFlag >> ExtPrefixNodeFlag >> BierMtId >> BierIpa >> BierSubDomainId >> BierBar >>
            BfrIdStart >> BfrIdStep >> BierMplsEncapEnabled >> BierBitStringLength >> BierMaxSi >> BierLabel;
        [[fallthrough]];
    case 4:
        ar >> PrefixSidAlgorithm;
        [[fallthrough]];
    case 3:
        ar >> PrefixSidEnabled;
        if (PrefixSidEnabled) {
            ar >> PrefixSidValue >> PrefixSidFlagNP >> PrefixSidFlagM >> PrefixSidFlagE >> PrefixSidFlagV >>
                PrefixSidFlagL;
        }
        [[fallthrough]];
    case 2:
        ar >> PropagateEnabled;
        [[fallthrough]];
    case 1:
        ar >> Metric;
        break;
    case 0x1101001:
        break;
    default:
        EMPROTO_SERIALIZE_ERROR("EOSPFRouteRange::SerializeIn");
    }
    ELSRouteRange::SerializeIn(ar);
    ar >> Origin;
}

bool EOSPFRouteRange::operator<(const EOSPFRouteRange& other) const
{
    if (GetAddress() != other.GetAddress()) return GetAddress() < other.GetAddress();
    return std::make_tuple(GetStep(), Origin, Metric, GetMaskStart(), GetMaskEnd()) <
           std::make_tuple(other.GetStep(), other.Origin, other.Metric, other.GetMaskStart(), other.GetMaskEnd());
}

bool EOSPFRouteRange::IsRouteRangeComponentId(const EmProto_EComponentId& path)
{
    return path.GetLength() >= 5 && path.GetId(static_cast<int>(path.GetLength()) - 2) == 2;
}

uint32_t EOSPFRouteRange::GetRouteRangeLocalId(const EmProto_EComponentId& path)
{
    return IsRouteRangeComponentId(path) ? path.GetLastId() : 0xFFFFFFFFu;
}

bool EOSPFRouteRange::ApplyEdit(const std::vector<EOSPFRouteRange*>& ranges, const std::vector<uint32_t>& path,
                                EmProto_EArchive& ar)
{
    if (path.empty()) return false;
    if (path[0] != 0 || (path.size() >= 2 && path[1] != 0)) return ELSRouteRange::ApplyEdit(ranges, path, ar);
    if (path.size() < 3) return false;
    uint32_t value = 0;
    switch (path[2]) {
    case kFieldOrigin:
    case kFieldMetric: value = ar.GetUnsigned(); break;
    case kFieldPropagate: value = ar.GetUnsigned() != 0; break;
    default: return false;
    }
    bool applied = false;
    for (EOSPFRouteRange* range : ranges) {
        if (range == nullptr) continue;
        switch (path[2]) {
        case kFieldOrigin: range->Origin = value; break;
        case kFieldMetric: range->SetMetric(value); break;
        default: range->PropagateEnabled = value != 0; break;
        }
        applied = true;
    }
    return applied;
}
