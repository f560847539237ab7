/*
 * Gives an IS-IS route range its archive layout, its copy, reset and swap, and the edits made to
 * it by field path. A table of rows, built in Fields(), names the range's own fields in stream
 * order, and copy, reset and swap work through that same table, with the link-state base handled
 * beside it. The getters of the metric and the external bit fit the stored value to the parent
 * router's metric style on each call, so their answers can change when the router does.
 */
#include "eISISRouteRange.h"

#include "eArchive.h"
#include "eIPAddress.h"
#include "eISISRouter.h"
#include "eISISTopologyArchive.h"

namespace {

constexpr const char* kRouteRangeReader = "EISISRouteRange::SerializeIn";

// Retired fields keep their places: written as zeros, read and dropped.
// The newest version's list: entries of seven booleans and two words each,
// so every entry takes at least 18 bytes and a count beyond what is left
// is refused first.
void ReadRouteRangeRetiredList(EISISRouteRange&, EmProto_EArchive& ar)
{
    const unsigned count = ar.GetCount(kRouteRangeReader);
    // Dividing what is left avoids the overflow that count * 18 could have. With 35 bytes left, 35
    // / 18 is 1, so a count of 2 is refused.
    if (count > ar.Remaining() / 18) EMPROTO_SERIALIZE_ERROR(kRouteRangeReader);
    for (unsigned i = 0; i < count; ++i) {
        for (int t = 0; t < 9; ++t) ar.GetUnsigned();
    }
}

void WriteRouteRangeRetiredList(const EISISRouteRange&, EmProto_EArchive& ar)
{
    // A count of zero is a whole empty list: the reader's loop then runs no times and the next row
    // follows.
    ar << 0u;
}

template <class T>
constexpr auto* ReadRouteRangeRetired = &EISISTopologyArchive::ReadRetired<EISISRouteRange, T>;

template <class T>
constexpr auto* WriteRouteRangeRetired = &EISISTopologyArchive::WriteRetired<EISISRouteRange, T>;

// An address, a flag, a byte and a 16-bit word.
void ReadRouteRangeRetiredAddresses(EISISRouteRange& r, EmProto_EArchive& ar)
{
    ReadRouteRangeRetired<EmProto_EIPAddress>(r, ar);
    ReadRouteRangeRetired<bool>(r, ar);
    ReadRouteRangeRetired<uint8_t>(r, ar);
    ReadRouteRangeRetired<uint16_t>(r, ar);
}

void WriteRouteRangeRetiredAddresses(const EISISRouteRange& r, EmProto_EArchive& ar)
{
    EmProto_EIPAddress none;
    none.FromString("0.0.0.0");
    ar << none;
    WriteRouteRangeRetired<bool>(r, ar);
    WriteRouteRangeRetired<uint8_t>(r, ar);
    WriteRouteRangeRetired<uint16_t>(r, ar);
}

// The link-state part comes last, in every version.
void ReadRouteRangeBase(EISISRouteRange& r, EmProto_EArchive& ar)
{
    r.ELSRouteRange::SerializeIn(ar);
}

void WriteRouteRangeBase(const EISISRouteRange& r, EmProto_EArchive& ar)
{
    r.ELSRouteRange::SerializeOut(ar);
}

}  // namespace

// Each version added its fields in front of the older ones.
const EmProto_eHal::ConfigFields<EISISRouteRange>& EISISRouteRange::Fields()
{
    using R = EISISRouteRange;
    using F = EmProto_eHal::ConfigRows<R>;
    // The words of earlier layouts, with their table versions. kVersion is not among them, as
    // kClass gives it version 16.
    static constexpr EmProto_eHal::ConfigLegacyWord kOlder[] = {
        {0x1101001, 1},  {0x1101002, 2},  {0x1101003, 3},  {0x1101004, 4},  {0x1101005, 5},
        {0x1101006, 6},  {0x1101007, 7},  {0x1101008, 8},  {0x1101009, 9},  {0x110100A, 10},
        {0x110100B, 11}, {0x110100C, 12}, {0x110100D, 13}, {0x110100E, 14}, {0x110100F, 15},
    };
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = kRouteRangeReader,
        .version = 16,
        .versionWord = kVersion,
        .legacy = kOlder,
    };
    // Row order is stream order, and Archived gives the version a row came with. Word 0x1101004 is
    // version 4, so its data starts at prefixSidFlagN and runs to linkState; the rows above are
    // not in it.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Hook("retiredList", ReadRouteRangeRetiredList, WriteRouteRangeRetiredList).Archived(16),
        F::Member<&R::bierEnabled>("bierEnabled").Archived(15),
        F::Member<&R::bierIpa>("bierIpa").Archived(14),
        F::Hook("retiredByte", ReadRouteRangeRetired<uint8_t>, WriteRouteRangeRetired<uint8_t>).Archived(13),
        F::Hook("retiredFlag", ReadRouteRangeRetired<bool>, WriteRouteRangeRetired<bool>).Archived(12),
        F::Member<&R::bierSubDomainId>("bierSubDomainId").Archived(11),
        F::Member<&R::bierBar>("bierBar").Archived(11),
        F::Member<&R::bfrIdStart>("bfrIdStart").Archived(11),
        F::Member<&R::bfrIdStep>("bfrIdStep").Archived(11),
        F::Member<&R::bierMplsEncapEnabled>("bierMplsEncapEnabled").Archived(11),
        F::Member<&R::bierBitStringLength>("bierBitStringLength").Archived(11),
        F::Member<&R::bierMaxSi>("bierMaxSi").Archived(11),
        F::Member<&R::bierLabel>("bierLabel").Archived(11),
        F::Hook("retiredAddressBlock", ReadRouteRangeRetiredAddresses, WriteRouteRangeRetiredAddresses).Archived(10),
        F::Member<&R::ipv6StepEnabled>("ipv6StepEnabled").Archived(9),
        F::Member<&R::ipv4Step>("ipv4Step").Archived(8),
        F::Member<&R::ipv6Step>("ipv6Step").Archived(8),
        F::Hook("retiredSidFlag", ReadRouteRangeRetired<bool>, WriteRouteRangeRetired<bool>).Archived(7),
        F::Member<&R::sidAlgorithm>("sidAlgorithm").Archived(6),
        F::Member<&R::prefixSidFlagR>("prefixSidFlagR").Archived(5),
        F::Member<&R::prefixSidEnabled>("prefixSidEnabled").Archived(5),
        F::Member<&R::sidStart>("sidStart").Archived(5),
        F::Member<&R::prefixSidFlagN>("prefixSidFlagN").Archived(4),
        F::Member<&R::prefixSidFlagP>("prefixSidFlagP").Archived(4),
        F::Member<&R::prefixSidFlagE>("prefixSidFlagE").Archived(4),
        F::Member<&R::prefixSidFlagV>("prefixSidFlagV").Archived(4),
        F::Member<&R::prefixSidFlagL>("prefixSidFlagL").Archived(4),
        F::Member<&R::m_metric>("metric").Archived(3),
        F::Member<&R::m_upDownBit>("upDownBit").Archived(3),
        F::Member<&R::m_externalBit>("externalBit").Archived(2),
        F::Hook("linkState", ReadRouteRangeBase, WriteRouteRangeBase).Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

EISISRouteRange::EISISRouteRange() = default;

EISISRouteRange::EISISRouteRange(const EISISRouteRange& other) : ELSRouteRange(other)
{
    // The members start at their defaults and the table copies them, so a member without a row
    // would keep its default in the copy.
    Fields().Assign(*this, other);
}

EISISRouteRange::~EISISRouteRange() = default;

void EISISRouteRange::Reset()
{
    Fields().Reset(*this);
    ELSRouteRange::Reset();
}

void EISISRouteRange::Swap(EmProto_EAnyIpRouteRange& other)
{
    // A range of another kind shares the base part alone, so then just that part changes hands.
    if (auto* range = dynamic_cast<EISISRouteRange*>(&other)) Fields().Swap(*this, *range);
    ELSRouteRange::Swap(other);
}

const EISISRouter* EISISRouteRange::GetRouter() const
{
    return dynamic_cast<const EISISRouter*>(GetParent());
}

uint32_t EISISRouteRange::GetMetric() const
{
    const EISISRouter* router = GetRouter();
    // The narrow limit needs a router known to be without wide metrics. Without a router the path
    // limit applies, and m_metric itself is left as it is.
    if (m_metric > kNarrowMetricMax && router != nullptr && !router->IsWideMetricInUse()) return kNarrowMetricMax;
    return m_metric > kMaxPathMetric ? kMaxPathMetric : m_metric;
}

void EISISRouteRange::SetMetric(uint32_t metric)
{
    const EISISRouter* router = GetRouter();
    // With wide metrics in use, or with no router yet, the value is stored whole and GetMetric
    // limits it on reading.
    if (router != nullptr && !router->IsWideMetricInUse() && metric > kWideMetricField) metric = kWideMetricField;
    m_metric = metric;
}

bool EISISRouteRange::GetExternalBit() const
{
    const EISISRouter* router = GetRouter();
    // The extended IPv4 reachability TLV used with wide metrics has no external bit (RFC 5305),
    // while the IPv6 one has (RFC 5308). The stored bit stays and shows again once the router is
    // back on narrow metrics.
    if (router != nullptr && GetAddress().GetFamily() == EmProto_EIPAddress::kFamilyIPv4 &&
        router->IsWideMetricInUse()) {
        return false;
    }
    return m_externalBit;
}

bool EISISRouteRange::ApplyFieldEdit(const std::vector<EISISRouteRange*>& ranges, const std::vector<uint32_t>& path,
                                     EmProto_EArchive& ar)
{
    if (path.empty()) return false;
    // Path 0, 0, field names one of the range's own fields; a first or second step other than 0
    // belongs to the base.
    if (path[0] != 0 || (path.size() >= 2 && path[1] != 0)) return ELSRouteRange::ApplyEdit(ranges, path, ar);
    if (path.size() < 3) return false;
    uint32_t value = 0;
    // The value is read once, before the loop, as a second read would take the next value from the
    // archive. An unknown field returns with the archive untouched.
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
    // True once one range took the value; an empty list or one of null pointers gives false.
    return applied;
}

ELSRouteRange* EISISRouteRangeFactory::CreateCopy(const ELSRouteRange& source)
{
    auto* range = new EISISRouteRange();
    range->Assign(source);
    return range;
}
