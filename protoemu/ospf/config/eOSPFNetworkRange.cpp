#include "eOSPFNetworkRange.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "eArchive.h"
#include "eArchiveCounts.h"
#include "eOSPFRouterId.h"
#include "eOSPFTeTlv.h"

namespace {

uint32_t HostOrder(uint32_t networkOrder)
{
    return ntohl(networkOrder);
}

uint32_t NetworkOrder(uint32_t hostOrder)
{
    return htonl(hostOrder);
}

EmProto_EIPAddress Plain(const EmProto_EIPAddress& address)
{
    return EmProto_EIPAddress(address.GetAddressBytes(), address.GetFamily());
}

}  // namespace

bool EOSPFNetworkRange::ESubnet::AddInterface(const EInterfaceEntry& entry)
{
    if (std::find(Interfaces.begin(), Interfaces.end(), entry.Index) != Interfaces.end()) return false;
    Interfaces.push_back(entry.Index);
    return true;
}

uint32_t EOSPFNetworkRange::FirstRouterIdDefault()
{
    return NetworkOrder(1);
}

EmProto_EIPMaskedAddress EOSPFNetworkRange::FirstSubnetDefault()
{
    EmProto_EIPMaskedAddress subnet;
    subnet.SetPrefixLength(24);
    return subnet;
}

EmProto_EIPAddress EOSPFNetworkRange::NoIPv4Address()
{
    EmProto_EIPAddress address;
    address.Reset(EmProto_EIPAddress::kFamilyIPv4);
    return address;
}

bool EOSPFNetworkRange::operator==(const EOSPFNetworkRange& o) const
{
    return m_cols == o.m_cols && m_rows == o.m_rows && m_entryRow == o.m_entryRow &&
           m_entryColumn == o.m_entryColumn && m_firstRouterId == o.m_firstRouterId &&
           m_routerIdIncrement == o.m_routerIdIncrement && m_firstSubnet == o.m_firstSubnet &&
           m_addressIncrement == o.m_addressIncrement && m_incrementFromMask == o.m_incrementFromMask &&
           m_linkMetric == o.m_linkMetric && m_pointToPoint == o.m_pointToPoint &&
           m_advertiseLoopback == o.m_advertiseLoopback;
}

int32_t EOSPFNetworkRange::MaxDimension(int32_t other, int32_t limit) const
{
    if (m_firstSubnet.IsIPv6()) {
        if (limit <= 0) return 1;
        limit /= 2;
    }
    if (limit <= 0 || other <= 0) return 1;
    int64_t result;
    const int64_t l = limit, o = other;
    if (m_pointToPoint == 1) {
        result = m_teEnabled ? (l - 2 * o + 3) / (2 * o + 2) : l / o;
    } else {
        result = m_teEnabled ? (l - o + 3) / (4 * o + 1) : (l + o) / (3 * o - 1);
    }
    return result <= 0 ? 1 : static_cast<int32_t>(std::min<int64_t>(result, INT32_MAX));
}

namespace {

void ClampDimension(int32_t& value, int32_t count, int32_t limit, int32_t allowed)
{
    if (count < 1) {
        value = 1;
        return;  // 1 is never above what a limit allows
    }
    value = count;
    if (limit <= 0) {
        value = std::min(value, EOSPFNetworkRange::kMaxDimension);
        return;
    }
    value = std::min(value, allowed);
}

}  // namespace

void EOSPFNetworkRange::SetNumberOfCols(int32_t count, int32_t limit)
{
    ClampDimension(m_cols, count, limit, MaxDimension(m_rows, limit));
}

void EOSPFNetworkRange::SetNumberOfRows(int32_t count, int32_t limit)
{
    ClampDimension(m_rows, count, limit, MaxDimension(m_cols, limit));
}

void EOSPFNetworkRange::SetPointToPoint(int32_t type, int32_t limit)
{
    m_pointToPoint = type == 1 ? 1 : 0;
    if (limit > 0) {
        SetNumberOfRows(m_rows, limit);
        SetNumberOfCols(m_cols, limit);
    }
}

void EOSPFNetworkRange::SetTrafficEngineeringData(const EmProto_ETrafficEngineeringData& te, int32_t limit)
{
    m_te = te;
    if (limit > 0 && m_teEnabled) {
        SetNumberOfRows(m_rows, limit);
        SetNumberOfCols(m_cols, limit);
    }
}

bool EOSPFNetworkRange::SetEntryPoint(int32_t row, int32_t column)
{
    m_entryRow = std::clamp(row, 1, std::max(m_rows, 1));
    m_entryColumn = std::clamp(column, 1, std::max(m_cols, 1));
    return m_entryRow == row && m_entryColumn == column;
}

void EOSPFNetworkRange::SetFirstRouterID(uint32_t networkOrderId, int32_t increment)
{
    m_firstRouterId = networkOrderId;
    SetRouterIDIncrementBy(increment);
}

void EOSPFNetworkRange::SetFirstSubnet(const EmProto_EIPMaskedAddress& subnet, int32_t increment)
{
    m_firstSubnet = subnet;
    const unsigned maximum = subnet.IsIPv6() ? 128 : 32;
    if (m_firstSubnet.GetPrefixLength() > maximum) m_firstSubnet.SetPrefixLength(maximum);
    SetAddressIncrementBy(increment);
}

void EOSPFNetworkRange::SetEntryInterfaceAddress(const EmProto_EIPAddress& address)
{
    m_entryNBInterfaceIP = Plain(address);
    m_entryInterfaceIP = Plain(address);
    m_entryInterfaceIP.Increment(1, 32);
}

void EOSPFNetworkRange::SetEntryNBRouterID(const EmProto_EBlob& id)
{
    m_entryNBRouterId = 0;
    if (id.GetSize() >= 4) std::memcpy(&m_entryNBRouterId, id.GetData(), 4);
}

int32_t EOSPFNetworkRange::EntryRouterLocalId() const
{
    const int64_t index = (static_cast<int64_t>(m_entryRow) - 1) * m_cols + m_entryColumn - 1;
    return index < 0 ? 0 : static_cast<int32_t>(index);
}

uint32_t EOSPFNetworkRange::EntryRouterID() const
{
    return NetworkOrder(HostOrder(m_firstRouterId) +
                        static_cast<uint32_t>(EntryRouterLocalId()) * static_cast<uint32_t>(m_routerIdIncrement));
}

uint32_t EOSPFNetworkRange::LastRouterID() const
{
    return m_routers.empty() ? 0 : m_routers.back().RouterID;
}

uint32_t EOSPFNetworkRange::ComputedLastRouterID() const
{
    const uint32_t routers = static_cast<uint32_t>(m_rows) * static_cast<uint32_t>(m_cols);
    return NetworkOrder(HostOrder(m_firstRouterId) + (routers - 1) * static_cast<uint32_t>(m_routerIdIncrement));
}

uint32_t EOSPFNetworkRange::GetAddressStep() const
{
    const unsigned length = m_firstSubnet.GetPrefixLength();
    uint32_t step = static_cast<uint32_t>(m_addressIncrement);
    if (m_incrementFromMask) {
        step = 0u - m_firstSubnet.GetMaskAsUInt32();  // 2^(32 - L)
    }
    const unsigned shift = length >= 32 ? 0 : 32 - length;
    step = shift == 0 ? step : step >> shift;
    return step == 0 ? 1 : step;
}

int32_t EOSPFNetworkRange::NumberOfLinks() const
{
    const int64_t links = 2LL * m_rows * m_cols - m_rows - m_cols;
    return links < 0 ? 0 : static_cast<int32_t>(links);
}

void EOSPFNetworkRange::ToRouteRange(EmProto_EAnyIpRouteRange& range) const
{
    range.SetAddress(Plain(m_firstSubnet));
    const unsigned length = m_firstSubnet.GetPrefixLength();
    range.SetMaskStart(length);
    range.SetMaskEnd(length);
    range.SetStep(1);
    const uint32_t links = static_cast<uint32_t>(NumberOfLinks());
    // A grid without links still has its first subnet (the entry link's).
    range.SetCount(links == 0 ? 1 : GetAddressStep() * (links - 1) + 1);
}

EmProto_EIPMaskedAddress EOSPFNetworkRange::FirstSubnetIP() const
{
    EmProto_EAnyIpRouteRange range;
    ToRouteRange(range);
    EmProto_EIPMaskedAddress first;
    range.GetRoute(0, first);
    return first;
}

EmProto_EIPAddress EOSPFNetworkRange::LastSubnetIP() const
{
    if (!m_subnets.empty()) return m_subnets.back().Address;
    return Plain(FirstSubnetIP());
}

unsigned EOSPFNetworkRange::NoOfGeneratedLSAs() const
{
    unsigned count = NoOfRouters();
    if (m_pointToPoint != 1) count += NoOfSubnets();
    if (m_teEnabled) count += NoOfRouters() + NoOfInterfaces();
    return count;
}

unsigned EOSPFNetworkRange::EstimatedLSACount() const
{
    const int64_t routers = GridSize();
    const int64_t links = NumberOfLinks();
    int64_t count = routers;
    if (m_pointToPoint != 1) count += links;
    if (m_teEnabled) count += routers + 2 * (m_rows + m_cols - 2) + 1;
    if (m_firstSubnet.IsIPv6()) count += m_pointToPoint != 1 ? links : routers;
    return count < 0 ? 0 : static_cast<unsigned>(count);
}

EmProto_EIPAddress EOSPFNetworkRange::LastSubnetIPFor(int32_t rows, int32_t cols,
                                                      const EmProto_EIPMaskedAddress& first) const
{
    EOSPFNetworkRange grid(*this);
    grid.SetNumberOfRows(rows, 0);
    grid.SetNumberOfCols(cols, 0);
    grid.SetFirstSubnet(first, m_addressIncrement);
    grid.Generate();
    return grid.LastSubnetIP();
}

uint32_t EOSPFNetworkRange::RouterIndexOf(uint32_t networkOrderId) const
{
    const int64_t id = HostOrder(networkOrderId);
    const int64_t first = HostOrder(m_firstRouterId);
    if (m_routers.empty() || id < first || id > static_cast<int64_t>(HostOrder(LastRouterID()))) return 0xFFFFFFFFu;
    return static_cast<uint32_t>((id - first) / m_routerIdIncrement);
}

void EOSPFNetworkRange::AddLink(int32_t a, int32_t b, const EmProto_EIPMaskedAddress& subnet)
{
    const int32_t i = static_cast<int32_t>(m_interfaces.size());
    EInterfaceEntry ea, eb;
    ea.Index = i;
    eb.Index = i + 1;
    const EmProto_EIPAddress network = subnet.GetNetworkAddress();
    const int hostLength = network.IsIPv6() ? 128 : 32;
    ea.Address = network;
    ea.Address.Increment(1, hostLength);
    eb.Address = network;
    eb.Address.Increment(2, hostLength);
    ea.PeerRouterIndex = b;
    ea.PeerInterfaceIndex = i + 1;
    ea.DRInterfaceIndex = i;
    eb.PeerRouterIndex = a;
    eb.PeerInterfaceIndex = i;
    eb.DRInterfaceIndex = i;
    m_routers[a].AddInterface(ea);
    m_routers[b].AddInterface(eb);
    if (m_pointToPoint == 0) {
        ESubnet s;
        s.Index = static_cast<int32_t>(m_subnets.size());
        s.RouterIndex = a;
        s.Address = Plain(subnet);
        s.Interfaces = {i, i + 1};
        ea.SubnetIndex = eb.SubnetIndex = s.Index;
        m_subnets.push_back(s);
    }
    m_interfaces.push_back(ea);
    m_interfaces.push_back(eb);
}

void EOSPFNetworkRange::Generate()
{
    m_interfaces.clear();
    m_subnets.clear();
    m_routers.assign(static_cast<size_t>(std::max(GridSize(), 0)), ERouterEntry());
    uint32_t id = HostOrder(m_firstRouterId);
    for (size_t k = 0; k < m_routers.size(); ++k) {
        m_routers[k].Index = static_cast<int32_t>(k);
        m_routers[k].RouterID = NetworkOrder(id);
        id += static_cast<uint32_t>(m_routerIdIncrement);
    }
    EmProto_EAnyIpRouteRange range;
    ToRouteRange(range);
    const uint32_t step = GetAddressStep();
    uint32_t n = 0;
    bool stopped = false;
    auto link = [&](int32_t a, int32_t b) {
        EmProto_EIPMaskedAddress subnet;
        if (!range.GetRoute(n, subnet)) {
            stopped = true;
            return;
        }
        AddLink(a, b, subnet);
        n += step;
    };
    for (int32_t r = 0; r < m_rows && !stopped; ++r) {
        for (int32_t c = 0; c < m_cols && !stopped; ++c) {
            const int32_t a = c + r * m_cols;
            if (c + 1 < m_cols) link(a, a + 1);
            if (!stopped && r + 1 < m_rows) link(a, a + m_cols);
        }
    }
    const int32_t i = static_cast<int32_t>(m_interfaces.size());
    EInterfaceEntry outside;
    outside.Index = i;
    outside.Address = m_entryNBInterfaceIP;
    m_interfaces.push_back(outside);
    EInterfaceEntry inside;
    inside.Index = i + 1;
    inside.RouterIndex = EntryRouterLocalId();
    inside.Address = m_entryInterfaceIP;
    m_interfaces.push_back(inside);
}

const EOSPFNetworkRange::ERouterEntry* EOSPFNetworkRange::GetRouter(int32_t column, int32_t row) const
{
    if (column < 0 || row < 0 || column >= m_cols || row >= m_rows) return nullptr;
    return GetRouterByIndex(column + row * m_cols);
}

const EOSPFNetworkRange::ERouterEntry* EOSPFNetworkRange::GetRouterByIndex(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_routers.size() ? &m_routers[index] : nullptr;
}

const EOSPFNetworkRange::EInterfaceEntry* EOSPFNetworkRange::GetInterfaceByIndex(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_interfaces.size() ? &m_interfaces[index] : nullptr;
}

const EOSPFNetworkRange::ESubnet* EOSPFNetworkRange::GetSubnetByIndex(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_subnets.size() ? &m_subnets[index] : nullptr;
}

const EmProto_EIPAddress* EOSPFNetworkRange::GetSubnetDRAddress(const ESubnet& subnet) const
{
    if (subnet.Interfaces.empty()) return nullptr;
    const EInterfaceEntry* first = GetInterfaceByIndex(subnet.Interfaces.front());
    const EInterfaceEntry* dr = first ? GetInterfaceByIndex(first->DRInterfaceIndex) : nullptr;
    return dr ? &dr->Address : nullptr;
}

const EOSPFNetworkRange::ESubnet* EOSPFNetworkRange::FindSubnet(const EmProto_EIPAddress& address) const
{
    EmProto_EIPMaskedAddress key = m_firstSubnet;
    key.Set(address.GetAddressBytes(), address.GetFamily());
    const EmProto_EIPAddress wanted = key.GetNetworkAddress();
    // Generated subnets ascend by address.
    auto it = std::lower_bound(m_subnets.begin(), m_subnets.end(), wanted,
                               [](const ESubnet& s, const EmProto_EIPAddress& a) { return s.Address < a; });
    return it != m_subnets.end() && it->Address == wanted ? &*it : nullptr;
}

EOSPFNetworkRange::LSAObject EOSPFNetworkRange::GetLSAObject(uint32_t k) const
{
    const uint32_t routers = NoOfRouters(), subnets = NoOfSubnets(), interfaces = NoOfInterfaces();
    if (k < routers) return {LSAKind::kRouter, static_cast<int32_t>(k)};
    k -= routers;
    if (k < subnets) return {LSAKind::kNetwork, static_cast<int32_t>(k)};
    k -= subnets;
    if (!m_teEnabled) return {};
    if (k < interfaces) return {LSAKind::kTELink, static_cast<int32_t>(k)};
    k -= interfaces;
    if (k < routers) return {LSAKind::kTERouter, static_cast<int32_t>(k)};
    return {};
}

EOSPFRouterId EOSPFNetworkRange::FirstRouterIdOf(const EOSPFNetworkRange& range)
{
    return EOSPFRouterId(range.m_firstRouterId);
}

void EOSPFNetworkRange::TakeFirstRouterId(EOSPFNetworkRange& range, const EOSPFRouterId& id)
{
    range.m_firstRouterId = id.GetWireWord();
}

// The TE settings of the archives before version 5, taken into the newer
// form.
void EOSPFNetworkRange::TakeOlderTE(EOSPFNetworkRange& r, const EOSPFTrafficEngineering& older)
{
    EmProto_ETrafficEngineeringData data;
    older.CopyTo(data);
    r.m_teEnabled = older.IsEnabled();
    r.m_te = data;
    r.m_teLegacyValue = older.GetLegacyValue();
}

const EmProto_eHal::ConfigFields<EOSPFNetworkRange>& EOSPFNetworkRange::Fields()
{
    using R = EOSPFNetworkRange;
    using F = EmProto_eHal::ConfigRows<R>;
    using FirstId = EmProto_eHal::ConfigStoredAs<R, EOSPFRouterId, FirstRouterIdOf, TakeFirstRouterId>;
    using OlderTE = EmProto_eHal::ConfigStoredAs<R, EOSPFTrafficEngineering, nullptr, TakeOlderTE>;
    // The words 0x1101001 to 0x1101003 and 1 are versions 1 to 4 of the
    // rows, the current word 2 is version 5.
    static constexpr EmProto_eHal::ConfigLegacyWord kOlderWords[] = {
        {0x1101001, 1}, {0x1101002, 2}, {0x1101003, 3}, {1, 4}};
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EOSPFNetworkRange::SerializeIn",
        .version = 5,
        .versionWord = kVersion,
        .legacy = kOlderWords,
    };
    // Each version put what it added in front; the current one took the TE
    // settings in their newer form.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_teEnabled>("teEnabled").Archived(5),
        F::Member<&R::m_teLegacyValue>("teLegacyValue").Archived(5),
        F::Member<&R::m_advertiseLoopback>("advertiseLoopback").Archived(4),
        F::Member<&R::m_linkMetric>("linkMetric").Archived(3),
        F::Member<&R::m_pointToPoint>("pointToPoint").Archived(3),
        F::Member<&R::m_te>("te").Archived(5),
        F::Hook("olderTe", OlderTE::ReadValue).Archived(2, 4),
        F::Member<&R::m_rows>("rows").Archived(1),
        F::Member<&R::m_cols>("cols").Archived(1),
        F::Member<&R::m_entryRow>("entryRow").Archived(1),
        F::Member<&R::m_entryColumn>("entryColumn").Archived(1),
        F::Member<&R::m_firstRouterId>("firstRouterId").Through(FirstId::Write, FirstId::ReadValue).Archived(1),
        F::Member<&R::m_routerIdIncrement>("routerIdIncrement").Archived(1),
        F::Member<&R::m_firstSubnet>("firstSubnet").Archived(1),
        F::Member<&R::m_addressIncrement>("addressIncrement").Archived(1),
        F::Member<&R::m_incrementFromMask>("incrementFromMask").Archived(1),
    };
    // The increment is never 0, whatever an archive holds.
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows, [](R& r, unsigned) {
        if (r.m_routerIdIncrement == 0) r.m_routerIdIncrement = 1;
    });
    return kFields;
}

void EOSPFNetworkRange::SerializeListOut(EmProto_EArchive& ar, const std::vector<EOSPFNetworkRange>& ranges)
{
    ar << kListVersion << static_cast<uint32_t>(ranges.size());
    for (const EOSPFNetworkRange& range : ranges) range.SerializeOut(ar);
}

void EOSPFNetworkRange::SerializeListIn(EmProto_EArchive& ar, std::vector<EOSPFNetworkRange>& ranges)
{
    static constexpr const char* kFn = "EOSPFNetworkRangeList::SerializeIn";
    ranges.clear();
    const uint32_t version = ar.GetUnsigned();
    if (version != static_cast<uint32_t>(kListVersion) && version != 0x1102001) EMPROTO_SERIALIZE_ERROR(kFn);
    const unsigned count = EmProto_GetSignedCount(ar, kFn);
    for (unsigned i = 0; i < count; ++i) {
        EOSPFNetworkRange range;
        range.SerializeIn(ar);
        ranges.push_back(range);
    }
}
