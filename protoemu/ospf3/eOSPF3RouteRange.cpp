#include "eOSPF3RouteRange.h"

#include "eArchive.h"
#include "eConfigChildRef.h"
#include "eOSPF3Router.h"

namespace {

bool HasPrefixSid(const EOSPF3RouteRange& range)
{
    return range.GetPrefixSidEnabled();
}

}  // namespace

// The members start at their defaults; only the range is made IPv6.
EOSPF3RouteRange::EOSPF3RouteRange()
{
    m_forwardingAddress.Reset(EmProto_EIPAddress::kFamilyIPv4);
    SetDefaultRange();
}

EOSPF3RouteRange::EOSPF3RouteRange(const EOSPF3RouteRange& other) : EmProto_EAnyIpRouteRange(other)
{
    m_forwardingAddress.Reset(EmProto_EIPAddress::kFamilyIPv4);
    Fields().Assign(*this, other);
}

EOSPF3RouteRange::EOSPF3RouteRange(const EmProto_EAnyIpRouteRange& other) : EOSPF3RouteRange()
{
    Assign(other);
}

void EOSPF3RouteRange::Assign(const EmProto_EAnyIpRouteRange& other)
{
    if (&other == this) return;
    if (const auto* same = dynamic_cast<const EOSPF3RouteRange*>(&other)) {
        EOSPF3RouteRange copy(*same);
        Swap(copy);
        return;
    }
    EmProto_EAnyIpRouteRange::Assign(other);
}

void EOSPF3RouteRange::Swap(EOSPF3RouteRange& other)
{
    EmProto_EAnyIpRouteRange::Swap(other);
    Fields().Swap(*this, other);
}

void EOSPF3RouteRange::Reset()
{
    EmProto_EAnyIpRouteRange::Reset();
    ResetOwn();
    SetDefaultRange();
}

// An IPv6 range from the start: ::/64 of the ordinary kind.
void EOSPF3RouteRange::SetDefaultRange()
{
    EmProto_EIPAddress first;
    first.Reset(EmProto_EIPAddress::kFamilyIPv6);
    first.SetKind(kKindOrdinary);
    SetAddress(first);
    SetMaskStart(kDefaultPrefixLength);
    if (static_cast<uint32_t>(GetMaskEnd()) < kDefaultPrefixLength) SetMaskEnd(kDefaultPrefixLength);
}

void EOSPF3RouteRange::ResetOwn()
{
    Fields().Reset(*this);
    m_forwardingAddress.Reset(EmProto_EIPAddress::kFamilyIPv4);
    m_forwardingAddressByte = 0;
}

void EOSPF3RouteRange::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    if (parent == nullptr) return;
    m_parent = dynamic_cast<const EOSPF3Router*>(parent);
}

void EOSPF3RouteRange::GetIDPath(EmProto_EComponentId& path) const
{
    EConfigChildRef<EOSPF3Router>::MakeComponentId(m_parent, EOSPF3Router::kRouteRangeList, m_localId, path);
}

EmProto_EIPAddress EOSPF3RouteRange::MulticastAddress(unsigned short family)
{
    EmProto_EIPAddress address;
    address.Reset(family);
    address.SetKind(kKindMulticast);
    address.SetGroupDefault();
    return address;
}

void EOSPF3RouteRange::SetAddressFamily(unsigned short family)
{
    if (family == GetAddressFamily()) return;
    const unsigned short kind = GetAddressKind();
    EmProto_EIPAddress first;
    if (kind == kKindMulticast) {
        first = MulticastAddress(family);
    } else {
        first.Reset(family);
        first.SetKind(kind);
    }
    SetAddress(first);
}

void EOSPF3RouteRange::SetAddressKind(unsigned short kind)
{
    if (kind == GetAddressKind()) return;
    EmProto_EIPAddress first = GetAddress();
    if (kind == kKindMulticast) {
        first = MulticastAddress(first.GetFamily());
    } else {
        first.SetKind(kind);
    }
    SetExcludeMulticast(kind != kKindMulticast);
    SetAddress(first);
}

void EOSPF3RouteRange::SetForwardingAddress(const EmProto_EIPAddress& address)
{
    if (address.IsIPv6()) m_forwardingAddress = address;
}

bool EOSPF3RouteRange::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                   EmProto_EArchive& ar)
{
    if (first == last) return false;
    if (*first == kFieldOwn) return Fields().Edit(*this, std::next(first), last, ar);
    const bool done = ApplyFieldEdit(EmProto_eHal::FieldPath(first, last), ar);
    // A first address without a kind is an ordinary range.
    if (GetAddressKind() == 0) SetAddressKind(kKindOrdinary);
    return done;
}

void EOSPF3RouteRange::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    Fields().Read(*this, ar);
}

const EmProto_eHal::ConfigFields<EOSPF3RouteRange>& EOSPF3RouteRange::Fields()
{
    using R = EOSPF3RouteRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{.readFunction = "EOSPF3RouteRangeList::SerializeIn",
                                                       .version = kVersion};
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept(),
        F::Member<&R::m_forwardingAddress>("forwardingAddress").Kept(),
        F::Member<&R::m_prefixSidEnabled>("prefixSidEnabled").Archived(2),
        F::Member<&R::m_prefixSidValue>("prefixSidValue").Archived(2).When(&HasPrefixSid),
        F::Member<&R::m_prefixSidFlagNP>("prefixSidFlagNP").Archived(2).When(&HasPrefixSid),
        F::Member<&R::m_prefixSidFlagM>("prefixSidFlagM").Archived(2).When(&HasPrefixSid),
        F::Member<&R::m_prefixSidFlagE>("prefixSidFlagE").Archived(2).When(&HasPrefixSid),
        F::Member<&R::m_prefixSidFlagV>("prefixSidFlagV").Archived(2).When(&HasPrefixSid),
        F::Member<&R::m_prefixSidFlagL>("prefixSidFlagL").Archived(2).When(&HasPrefixSid),
        F::Member<&R::m_prefixSidAlgorithm>("prefixSidAlgorithm").Archived(2).When(&HasPrefixSid),
        F::Member<&R::m_rangeType>("rangeType").Archived(1).Edit(kFieldRangeType),
        F::Member<&R::m_metric>("metric").Archived(1).Edit(kFieldMetric).Clamp({.max = kMaxMetric}),
        F::Member<&R::m_localId>("localId").Archived(1),
        // A first address read without a kind is an ordinary range; the
        // skip-multicast flag stays as read.
        F::Hook("range",
                [](R& r, EmProto_EArchive& ar) {
                    r.EmProto_EAnyIpRouteRange::SerializeIn(ar);
                    if (r.GetAddressKind() == 0) {
                        EmProto_EIPAddress first = r.GetAddress();
                        first.SetKind(kKindOrdinary);
                        r.SetAddress(first);
                    }
                },
                [](const R& r, EmProto_EArchive& ar) { r.EmProto_EAnyIpRouteRange::SerializeOut(ar); })
            .Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}
