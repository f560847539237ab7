#include "eRSVPConfigP2MPTrafficEndPoint.h"

#include <algorithm>

#include "eArchive.h"
#include "eRSVPConfigRows.h"
#include "eRSVPConfigDestinationRange.h"
#include "eRSVPConfigSenderRange.h"

namespace {

using EndPoint = ERSVPConfigTrafficEndPoint;

// The base part at its place in a kind's archive: its own version word,
// the component part, the local ID and the range.
template <class E>
constexpr EmProto_eHal::ConfigField<E> BasePart()
{
    return EmProto_eHal::ConfigRows<E>::Hook(
        "endPoint", [](E& e, EmProto_EArchive& ar) { e.EndPoint::SerializeIn(ar); },
        [](const E& e, EmProto_EArchive& ar) { e.EndPoint::SerializeOut(ar); });
}

template <class Parent>
void EndPointPath(const Parent* parent, uint32_t kind, uint32_t localId, EmProto_EComponentId& path)
{
    path.Clear();
    if (parent != nullptr) parent->GetComponentId(path);
    path.Append(kind);
    path.Append(localId);
}

}  // namespace

// --- the common part ----------------------------------------------------------------

void ERSVPConfigTrafficEndPoint::SetFamily(unsigned short family)
{
    EmProto_EIPAddress start;
    start.Reset(family);
    m_range.SetStart(start);
}

void ERSVPConfigTrafficEndPoint::SetRange(const EmProto_EIPAddressRange& range)
{
    m_range = range;
    if (m_range.GetCount() == 0) m_range.SetCount(1);
}

const EmProto_eHal::ConfigFields<ERSVPConfigTrafficEndPoint>& ERSVPConfigTrafficEndPoint::Fields()
{
    using R = ERSVPConfigTrafficEndPoint;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "ERSVPConfigTrafficEndPoint::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 2,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_range>("range").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// --- head end points ----------------------------------------------------------------

void ERSVPConfigHeadTrafficEndPoint::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    if (parent != nullptr) m_parent = dynamic_cast<const ERSVPConfigSenderRange*>(parent);
}

void ERSVPConfigHeadTrafficEndPoint::GetComponentId(EmProto_EComponentId& path) const
{
    EndPointPath(m_parent, kListKind, GetLocalId(), path);
}

void ERSVPConfigHeadTrafficEndPoint::SetCount(uint32_t count)
{
    if (m_parent == nullptr) return;
    ERSVPConfigTrafficEndPoint::SetCount(std::max(count, m_parent->GetHeadAddresses().GetCount()));
}

const EmProto_eHal::ConfigFields<ERSVPConfigHeadTrafficEndPoint>& ERSVPConfigHeadTrafficEndPoint::Fields()
{
    using R = ERSVPConfigHeadTrafficEndPoint;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "ERSVPConfigHeadTrafficEndPoint::SerializeIn",
        .version = kVersion,
        .oldest = kVersion,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent"),
        F::Member<&R::m_headFlag>("headFlag").Archived(1).Edit(kEditHeadFlag),
        BasePart<R>().Archived(1),
        F::View<&R::GetFamily, &R::SetFamily>("family").Edit(kEditFamily),
        F::View<&R::GetStart, &R::SetStart>("start").Edit(kEditStart),
        // The count is floored at the head range's address count.
        F::View<&R::GetCount, &R::SetCount>("count").Edit(kEditCount),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// --- tail end points ----------------------------------------------------------------

void ERSVPConfigTailTrafficEndPoint::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    if (parent != nullptr) m_parent = dynamic_cast<const ERSVPConfigDestinationRange*>(parent);
}

void ERSVPConfigTailTrafficEndPoint::GetComponentId(EmProto_EComponentId& path) const
{
    EndPointPath(m_parent, kListKind, GetLocalId(), path);
}

const EmProto_eHal::ConfigFields<ERSVPConfigTailTrafficEndPoint>& ERSVPConfigTailTrafficEndPoint::Fields()
{
    using R = ERSVPConfigTailTrafficEndPoint;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "ERSVPConfigTailTrafficEndPoint::SerializeIn",
        .version = kVersion,
        .oldest = kVersion,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent"),
        BasePart<R>().Archived(1),
        F::View<&R::GetFamily, &R::SetFamily>("family").Edit(kEditFamily),
        F::View<&R::GetStart, &R::SetStart>("start").Edit(kEditStart),
        F::View<&R::GetCount, &R::SetCount>("count").Edit(kEditCount),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}
