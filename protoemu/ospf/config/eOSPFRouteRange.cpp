#include "eOSPFRouteRange.h"

#include <tuple>
#include <utility>

#include "eArchive.h"
#include "eOSPFConfigRows.h"

const EmProto_eHal::ConfigFields<EOSPFRouteRange>& EOSPFRouteRange::Fields()
{
    using R = EOSPFRouteRange;
    using F = EmProto_eHal::ConfigRows<R>;
    // 0x1101001 carried the link-state part and the origin alone: it is
    // version 1 of the rows, and the words 1 to 7 are versions 2 to 8.
    static constexpr EmProto_eHal::ConfigLegacyWord kOlderWords[] = {
        {0x1101001, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}};
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EOSPFRouteRange::SerializeIn",
        .version = 8,
        .versionWord = kVersion,
        .legacy = kOlderWords,
    };
    // Each version added its fields in front of the older ones.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::AdvertisePrefixSourceRouterId>("advertisePrefixSourceRouterId").Archived(8),
        F::Member<&R::PrefixSourceRouterId>("prefixSourceRouterId").Archived(8).When(
            [](const R& r) { return r.AdvertisePrefixSourceRouterId; }),
        F::Member<&R::BierEnabled>("bierEnabled").Archived(7),
        F::Member<&R::ExtPrefixAttachFlag>("extPrefixAttachFlag").Archived(6),
        F::Member<&R::ExtPrefixNodeFlag>("extPrefixNodeFlag").Archived(6),
        F::Member<&R::BierMtId>("bierMtId").Archived(6),
        F::Member<&R::BierIpa>("bierIpa").Archived(6),
        F::Member<&R::BierSubDomainId>("bierSubDomainId").Archived(6),
        F::Member<&R::BierBar>("bierBar").Archived(6),
        F::Member<&R::BfrIdStart>("bfrIdStart").Archived(6),
        F::Member<&R::BfrIdStep>("bfrIdStep").Archived(6),
        F::Member<&R::BierMplsEncapEnabled>("bierMplsEncapEnabled").Archived(6),
        F::Member<&R::BierBitStringLength>("bierBitStringLength").Archived(6),
        F::Member<&R::BierMaxSi>("bierMaxSi").Archived(6),
        F::Member<&R::BierLabel>("bierLabel").Archived(6),
        F::Member<&R::PrefixSidAlgorithm>("prefixSidAlgorithm").Archived(5),
        F::Member<&R::PrefixSidEnabled>("prefixSidEnabled").Archived(4),
        F::Member<&R::PrefixSidValue>("prefixSidValue").Archived(4).When(HasPrefixSid),
        F::Member<&R::PrefixSidFlagNP>("prefixSidFlagNP").Archived(4).When(HasPrefixSid),
        F::Member<&R::PrefixSidFlagM>("prefixSidFlagM").Archived(4).When(HasPrefixSid),
        F::Member<&R::PrefixSidFlagE>("prefixSidFlagE").Archived(4).When(HasPrefixSid),
        F::Member<&R::PrefixSidFlagV>("prefixSidFlagV").Archived(4).When(HasPrefixSid),
        F::Member<&R::PrefixSidFlagL>("prefixSidFlagL").Archived(4).When(HasPrefixSid),
        F::Member<&R::PropagateEnabled>("propagateEnabled").Archived(3).Edit(kFieldPropagate),
        // Stored as read: the 24-bit rule is the edits' and the setter's.
        F::Member<&R::Metric>("metric").Archived(2).Edit(kFieldMetric).Clamp(kMetricRule),
        F::Hook("linkStateRange", [](R& r, EmProto_EArchive& ar) { r.ELSRouteRange::SerializeIn(ar); },
                [](const R& r, EmProto_EArchive& ar) { r.ELSRouteRange::SerializeOut(ar); }).Archived(1),
        F::Member<&R::Origin>("origin").Archived(1).Edit(kFieldOrigin),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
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
    return EOSPFConfig::EditEach(ranges, path.begin() + 2, path.end(), ar);
}
