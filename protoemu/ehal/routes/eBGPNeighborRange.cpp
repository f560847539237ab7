#include "eBGPNeighborRange.h"

#include "eArchive.h"

namespace {

// The legacy configurations sit below the server's root as [1] (internal)
// and [2] (external).
constexpr uint32_t kInternalConfigTag = 1;
constexpr uint32_t kExternalConfigTag = 2;

}  // namespace

const EmProto_eHal::ConfigFields<EBGPNeighborRange>& EBGPNeighborRange::Fields()
{
    using R = EBGPNeighborRange;
    using F = EmProto_eHal::ConfigRows<R>;
    // The older words, each read as its version.
    static constexpr EmProto_eHal::ConfigLegacyWord kLegacy[] = {
        {0x33111111, 1}, {0x33111112, 2}, {0x33111113, 3}, {0x33111114, 4}, {0x33111115, 5},
        {0x33111116, 6},
    };
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EBGPNeighborRange::SerializeIn",
        .version = 7,
        .versionWord = kVersion,
        .legacy = kLegacy,
        .file = "eBGPNeighborRange",
        .line = 190,
    };
    // Each version put its additions in front; the first two carried the
    // addresses and a plain sequence of route ranges where the later ones
    // carry the enabled flag and the map.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_legacyOptionFlag>("legacyOptionFlag").Archived(7).Edit(8),
        F::Member<&R::m_tcpWindowSize>("tcpWindowSize").Archived(7).Edit(9),
        F::Member<&R::m_updatesPerIteration>("updatesPerIteration").Archived(7).Edit(10),
        F::Member<&R::m_staggeredStartEnabled>("staggeredStartEnabled").Archived(6).Edit(5),
        F::Member<&R::m_staggeredStartPeriod>("staggeredStartPeriod").Archived(5).Edit(4),
        F::Member<&R::m_localId>("localId").Archived(4),
        F::Member<&R::m_enabled>("enabled").Archived(3),
        F::Member<&R::m_routeRanges>("routeRanges").Archived(3),
        F::Member<&R::m_updateInterval>("updateInterval").Archived(2).Edit(1),
        F::Member<&R::m_localAddressRange>("localAddressRange")
            .Setter<&R::SetLocalAddressRange>()
            .Archived(1)
            .Edit(2),
        F::Hook("routeRangeSequence", [](R& r, EmProto_EArchive& ar) { r.ReadRouteRangeSequence(ar); })
            .Archived(1, 2),
        F::Member<&R::m_flapInfo>("flapInfo").Archived(1).Edit(7),
        F::Member<&R::m_holdTime>("holdTime").Archived(1).Edit(3),
        F::Member<&R::m_dutAddress>("dutAddress").Setter<&R::SetDutAddress>().Archived(1).Edit(6),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

EBGPNeighborRange::EBGPNeighborRange() : m_routeRanges(this) {}

EBGPNeighborRange::EBGPNeighborRange(const EBGPNeighborRange& other) : m_routeRanges(this)
{
    Fields().Assign(*this, other);
}

EBGPNeighborRange& EBGPNeighborRange::operator=(const EBGPNeighborRange& other)
{
    if (this != &other) Fields().Assign(*this, other);
    return *this;
}

void EBGPNeighborRange::Reset()
{
    Fields().Reset(*this);
    m_routeRanges.Clear();
}

void EBGPNeighborRange::GetIDPath(std::vector<uint32_t>& path) const
{
    path.clear();
    path.push_back(m_localId);
}

void EBGPNeighborRange::Assign(const EBGPNeighborRange& source, bool keepRouteRanges)
{
    if (this == &source) return;
    EBGPRouteRangeMap kept(this);
    if (keepRouteRanges) kept.Swap(m_routeRanges);
    Fields().Assign(*this, source);
    if (keepRouteRanges) m_routeRanges.Swap(kept);
}

void EBGPNeighborRange::SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }

void EBGPNeighborRange::SerializeIn(EmProto_EArchive& ar)
{
    // Forms older than the flag held enabled ranges only.
    m_enabled = true;
    Fields().Read(*this, ar);
}

void EBGPNeighborRange::ReadRouteRangeSequence(EmProto_EArchive& ar)
{
    std::list<EmProto_ERouteRange> routes;
    ar >> routes;
    for (const EmProto_ERouteRange& route : routes) {
        EBGPRouteRange added;
        added.AssignRouteRange(route);
        m_routeRanges.AddCopy(added);
    }
}

void EBGPNeighborRange::RefreshRouteRanges()
{
    for (auto it = m_routeRanges.Begin(); it != m_routeRanges.End(); ++it) {
        m_routeRanges.GetItem(it)->SetNextHopFromNeighbor(*this);
    }
}

void EBGPNeighborRange::SetLocalAddressRange(const EmProto_EIPAddressRange& range)
{
    m_localAddressRange = range;
    RefreshRouteRanges();
}

void EBGPNeighborRange::SetDutAddress(const EmProto_EIPAddress& address)
{
    m_dutAddress = address;
    RefreshRouteRanges();
}

void EBGPNeighborRange::SetAddress(const EmProto_EIPAddress& address)
{
    EmProto_EIPAddressRange range = m_localAddressRange;
    range.SetStart(address);
    SetLocalAddressRange(range);
}

uint32_t EBGPNeighborRange::AddRouteRangeGetID(const EBGPRouteRange& route)
{
    auto at = m_routeRanges.AddCopy(route);
    return at == m_routeRanges.End() ? 0 : m_routeRanges.GetIDAt(at);
}

const EBGPRouteRange* EBGPNeighborRange::FindFirst(const EmProto_EIPAddress& first) const
{
    for (auto it = m_routeRanges.Begin(); it != m_routeRanges.End(); ++it) {
        if (m_routeRanges.GetItem(it)->GetAddress() == first) return m_routeRanges.GetItem(it);
    }
    return nullptr;
}

bool EBGPNeighborRange::AddRouteRange(const EmProto_ERouteRange& route)
{
    if (FindFirst(route.GetAddress()) != nullptr) return false;
    EBGPRouteRange added;
    added.AssignRouteRange(route);
    return m_routeRanges.AddCopy(added) != m_routeRanges.End();
}

bool EBGPNeighborRange::ModifyRouteRange(uint32_t id, const EBGPRouteRange& route)
{
    if (!m_routeRanges.ModifyByID(id, route)) return false;
    m_routeRanges.GetByID(id)->SetNextHopFromNeighbor(*this);
    return true;
}

void EBGPNeighborRange::RemoveRouteRange(const EmProto_EIPAddress& first)
{
    for (auto it = m_routeRanges.Begin(); it != m_routeRanges.End(); ++it) {
        if (m_routeRanges.GetItem(it)->GetAddress() == first) {
            m_routeRanges.Erase(it);
            return;
        }
    }
}

void EBGPNeighborRange::RemoveEqualRouteRange(const EmProto_ERouteRange& route)
{
    for (auto it = m_routeRanges.Begin(); it != m_routeRanges.End(); ++it) {
        if (static_cast<const EmProto_ERouteRange&>(*m_routeRanges.GetItem(it)) == route) {
            m_routeRanges.Erase(it);
            return;
        }
    }
}

bool EBGPNeighborRange::FindRouteRange(const EmProto_EIPAddress& first, EBGPRouteRange& out) const
{
    const EBGPRouteRange* found = FindFirst(first);
    if (found == nullptr) return false;
    out = *found;
    return true;
}

std::list<EBGPRouteRange> EBGPNeighborRange::GetRouteRangeList() const
{
    std::list<EBGPRouteRange> out;
    for (auto it = m_routeRanges.Begin(); it != m_routeRanges.End(); ++it) out.push_back(*m_routeRanges.GetItem(it));
    return out;
}

std::vector<std::vector<uint32_t>> EBGPNeighborRange::GetRouteRangePaths() const
{
    std::vector<std::vector<uint32_t>> paths;
    for (auto it = m_routeRanges.Begin(); it != m_routeRanges.End(); ++it) {
        paths.emplace_back();
        m_routeRanges.GetItem(it)->GetIDPath(paths.back());
    }
    return paths;
}

void EBGPNeighborRange::ReplaceRouteRanges(const std::list<EBGPRouteRange>& routes)
{
    m_routeRanges.Clear();
    for (const EBGPRouteRange& route : routes) m_routeRanges.AddCopy(route);
    RefreshRouteRanges();
}

bool EBGPNeighborRange::ApplyEdit(const std::vector<EBGPNeighborRange*>& ranges, const std::vector<uint32_t>& ids,
                                  EmProto_EArchive& ar)
{
    if (ids.empty()) return false;
    if (ids.front() == 0) {
        // The AS settings: external ranges only.
        std::vector<EBGPExternalNeighborRange*> external;
        for (EBGPNeighborRange* r : ranges) {
            if (auto* e = dynamic_cast<EBGPExternalNeighborRange*>(r)) external.push_back(e);
        }
        if (external.empty() || ids.size() < 2) return false;
        return EBGPExternalNeighborRange::Fields().Edit(
            EmProto_eHal::EditSelection<EBGPExternalNeighborRange>(external), ids.begin() + 1, ids.end(), ar);
    }
    std::vector<EBGPNeighborRange*> selection;
    for (EBGPNeighborRange* r : ranges) {
        if (r != nullptr) selection.push_back(r);
    }
    return Fields().Edit(EmProto_eHal::EditSelection<EBGPNeighborRange>(selection), ids.begin(), ids.end(), ar);
}

const EmProto_eHal::ConfigFields<EBGPInternalNeighborRange>& EBGPInternalNeighborRange::Fields()
{
    using R = EBGPInternalNeighborRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EBGPInternalNeighborRange::SerializeIn",
        .version = 1,
        .versionWord = kVersion,
        .file = "eBGPNeighborRange",
        .line = 790,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Hook("neighborRange", [](R& r, EmProto_EArchive& ar) { r.EBGPNeighborRange::SerializeIn(ar); },
                [](const R& r, EmProto_EArchive& ar) { r.EBGPNeighborRange::SerializeOut(ar); })
            .Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

EBGPInternalNeighborRange::EBGPInternalNeighborRange(const EBGPNeighborRange& other) : EBGPNeighborRange(other)
{
    if (other.GetType() != kExternal) return;
    for (auto it = GetRouteRanges().Begin(); it != GetRouteRanges().End(); ++it) {
        GetRouteRanges().GetItem(it)->ApplyInternalPeerDefaults();
    }
}

void EBGPInternalNeighborRange::Reset()
{
    EBGPNeighborRange::Reset();
    m_parent = nullptr;
}

void EBGPInternalNeighborRange::GetIDPath(std::vector<uint32_t>& path) const
{
    path.clear();
    if (m_parent != nullptr) path.push_back(kInternalConfigTag);
    path.push_back(GetLocalId());
}

void EBGPInternalNeighborRange::SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }

void EBGPInternalNeighborRange::SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }

const EmProto_eHal::ConfigFields<EBGPExternalNeighborRange>& EBGPExternalNeighborRange::Fields()
{
    using R = EBGPExternalNeighborRange;
    using F = EmProto_eHal::ConfigRows<R>;
    // The older words, each read as its version.
    static constexpr EmProto_eHal::ConfigLegacyWord kLegacy[] = {
        {0x11131111, 1},
    };
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EBGPExternalNeighborRange::SerializeIn",
        .version = 2,
        .versionWord = kVersion,
        .legacy = kLegacy,
        .file = "eBGPNeighborRange",
        .line = 987,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_asNumberMode>("asNumberMode").Archived(2).Edit(3),
        F::Hook("neighborRange", [](R& r, EmProto_EArchive& ar) { r.EBGPNeighborRange::SerializeIn(ar); },
                [](const R& r, EmProto_EArchive& ar) { r.EBGPNeighborRange::SerializeOut(ar); })
            .Archived(1),
        F::Member<&R::m_localAs>("localAs").Archived(1).Edit(1),
        F::Member<&R::m_remoteAs>("remoteAs").Archived(1).Edit(2),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

EBGPExternalNeighborRange::EBGPExternalNeighborRange(const EBGPExternalNeighborRange& other) : EBGPNeighborRange()
{
    Assign(other, false);
}

EBGPExternalNeighborRange::EBGPExternalNeighborRange(const EBGPNeighborRange& other) : EBGPNeighborRange()
{
    Assign(other, false);
    if (other.GetType() != kInternal) return;
    for (auto it = GetRouteRanges().Begin(); it != GetRouteRanges().End(); ++it) {
        GetRouteRanges().GetItem(it)->ApplyExternalPeerDefaults();
    }
}

EBGPExternalNeighborRange& EBGPExternalNeighborRange::operator=(const EBGPExternalNeighborRange& other)
{
    Assign(other, false);
    return *this;
}

void EBGPExternalNeighborRange::Assign(const EBGPNeighborRange& source, bool keepRouteRanges)
{
    if (this == &source) return;
    EBGPNeighborRange::Assign(source, keepRouteRanges);
    if (const auto* external = dynamic_cast<const EBGPExternalNeighborRange*>(&source)) {
        Fields().Assign(*this, *external);
    }
}

void EBGPExternalNeighborRange::Reset()
{
    EBGPNeighborRange::Reset();
    m_localAs = 0;
    m_remoteAs = 0;
    m_asNumberMode = kAsIncrementedPerPeer;
    m_parent = nullptr;
}

void EBGPExternalNeighborRange::GetIDPath(std::vector<uint32_t>& path) const
{
    path.clear();
    if (m_parent != nullptr) path.push_back(kExternalConfigTag);
    path.push_back(GetLocalId());
}

void EBGPExternalNeighborRange::SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }

void EBGPExternalNeighborRange::SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
