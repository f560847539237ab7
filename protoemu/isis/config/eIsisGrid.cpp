#include "eIsisGrid.h"

#include <algorithm>
#include <utility>

#include "eArchive.h"
#include "eISISRouter.h"

namespace {

constexpr uint32_t kNarrowMetricMax = 63;      // 6-bit default metric (ISO 10589)
constexpr uint32_t kWideMetricMax = 0xFFFFFF;  // 24-bit IS metric (RFC 5305)
constexpr uint32_t kMaxPathMetric = 0xFE000000;

// 0 stands for the first row or column; a grid bounds the rest.
uint32_t GridPosition(uint32_t value, const EIsisGrid* grid, bool row)
{
    if (value == 0) value = 1;
    if (grid != nullptr) value = std::min(value, row ? grid->GetRows() : grid->GetColumns());
    return value;
}

uint32_t Distance(uint32_t a, uint32_t b)
{
    return a > b ? a - b : b - a;
}

template <typename Items>
bool RemoveAt(Items& items, size_t i)
{
    if (i >= items.size()) return false;
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
}

template <typename Items>
const typename Items::value_type* At(const Items& items, size_t i)
{
    return i < items.size() ? &items[i] : nullptr;
}

}  // namespace

// ---- node routes ----

namespace {

// The route range part (and the TE part of the paths and links) comes
// right after the version word.
void ReadGridRouteRange(EIsisGridNodeRoutes& r, EmProto_EArchive& ar)
{
    r.EISISRouteRange::SerializeIn(ar);
}

void WriteGridRouteRange(const EIsisGridNodeRoutes& r, EmProto_EArchive& ar)
{
    r.EISISRouteRange::SerializeOut(ar);
}

template <class C>
void ReadGridTe(C& c, EmProto_EArchive& ar)
{
    c.EmProto_ETrafficEngineeringData::SerializeIn(ar);
}

template <class C>
void WriteGridTe(const C& c, EmProto_EArchive& ar)
{
    c.EmProto_ETrafficEngineeringData::SerializeOut(ar);
}

}  // namespace

const EmProto_eHal::ConfigFields<EIsisGridNodeRoutes>& EIsisGridNodeRoutes::Fields()
{
    using R = EIsisGridNodeRoutes;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EIsisGridNodeRoutes::SerializeIn",
        .version = kVersion,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_grid>("grid").Kept(),
        F::Hook("routeRange", ReadGridRouteRange, WriteGridRouteRange).Archived(1),
        F::Member<&R::m_routesPerNode>("routesPerNode").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

EIsisGridNodeRoutes::EIsisGridNodeRoutes(const EIsisGridNodeRoutes& other) : EISISRouteRange(other)
{
    Fields().Assign(*this, other);
}

EIsisGridNodeRoutes::~EIsisGridNodeRoutes() = default;

void EIsisGridNodeRoutes::Reset()
{
    EISISRouteRange::Reset();
    Fields().Reset(*this);
}

void EIsisGridNodeRoutes::Swap(EmProto_EAnyIpRouteRange& other)
{
    EISISRouteRange::Swap(other);
    if (auto* routes = dynamic_cast<EIsisGridNodeRoutes*>(&other)) Fields().Swap(*this, *routes);
}

void EIsisGridNodeRoutes::Assign(const EmProto_EAnyIpRouteRange& other)
{
    if (&other == this) return;
    EISISRouteRange::Assign(other);
    if (const auto* routes = dynamic_cast<const EIsisGridNodeRoutes*>(&other)) Fields().Assign(*this, *routes);
}

uint32_t EIsisGridNodeRoutes::GetMetric() const
{
    const uint32_t metric = EISISRouteRange::GetMetric();
    if (m_grid == nullptr) return std::min(metric, kMaxPathMetric);
    if (metric <= kNarrowMetricMax) return metric;
    if (!m_grid->UsesWideMetrics()) return kNarrowMetricMax;
    return std::min(metric, kMaxPathMetric);
}

bool EIsisGridNodeRoutes::GetNodeRange(uint32_t nodeIndex, EISISRouteRange& out) const
{
    // Node k's block begins k x routesPerNode routes after the entry's
    // first one: route k of the entry stepped by routesPerNode. The block
    // itself keeps the entry's count and step.
    out.EISISRouteRange::Assign(*this);
    out.SetCount(nodeIndex + 1);
    out.SetStep(m_routesPerNode);
    EmProto_EIPMaskedAddress first;
    const bool found = out.GetRoute(nodeIndex, first);
    out.SetCount(GetCount());
    out.SetStep(GetStep());
    out.SetAddress(first);
    return found;
}

EIsisGridNodeRoutes::NodeRanges::NodeRanges(const EIsisGridNodeRoutes& routes, uint32_t nodeCount)
{
    // The steps of GetNodeRange, each setter clamping the count as it does
    // there: the stepped range counts every node (a node's route lies in it
    // exactly when it lies in GetNodeRange's), and the block's count is the
    // entry's clamped at the node step and again at the entry's step.
    m_stepped.EISISRouteRange::Assign(routes);
    m_stepped.SetCount(nodeCount == 0 ? 1 : nodeCount);
    m_stepped.SetStep(routes.m_routesPerNode);
    m_block.EISISRouteRange::Assign(routes);
    m_block.SetStep(routes.m_routesPerNode);
    m_block.SetCount(routes.GetCount());
    m_block.SetStep(routes.GetStep());
}

bool EIsisGridNodeRoutes::NodeRanges::Get(uint32_t nodeIndex, EISISRouteRange& out) const
{
    EmProto_EIPMaskedAddress first;
    const bool found = m_stepped.GetRoute(nodeIndex, first);
    out.EISISRouteRange::Assign(m_block);
    out.SetAddress(first);
    return found;
}

EISISRouteRange* EIsisGridNodeRoutes::NodeRanges::Node(uint32_t nodeIndex)
{
    EmProto_EIPMaskedAddress first;
    if (!m_nodeFilled || !m_stepped.GetRoute(nodeIndex, first)) {
        m_nodeFilled = Get(nodeIndex, m_node);
        return m_nodeFilled ? &m_node : nullptr;
    }
    // Get's range but for the first route and the count: the block's count,
    // clamped where the new first route leaves fewer (as SetAddress after
    // the assignment of the block clamps it).
    m_node.SetAddress(first);
    m_node.SetCount(m_block.GetCount());
    return &m_node;
}

// ---- TE paths ----

const EmProto_eHal::ConfigFields<EIsisGridTEPath>& EIsisGridTEPath::Fields()
{
    using R = EIsisGridTEPath;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EIsisGridTEPath::SerializeIn",
        .version = kVersion,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_grid>("grid").Kept(),
        F::Hook("te", ReadGridTe<R>, WriteGridTe<R>).Archived(1),
        F::Member<&R::m_startRow>("startRow").Archived(1),
        F::Member<&R::m_startColumn>("startColumn").Archived(1),
        F::Member<&R::m_endRow>("endRow").Archived(1),
        F::Member<&R::m_endColumn>("endColumn").Archived(1),
        F::Member<&R::m_rowStep>("rowStep").Archived(1),
        F::Member<&R::m_columnStep>("columnStep").Archived(1),
        F::Member<&R::m_pathFlag>("pathFlag").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

EIsisGridTEPath::EIsisGridTEPath(const EIsisGridTEPath& other) : EISISFieldRows(other)
{
    Fields().Assign(*this, other);
}

EIsisGridTEPath& EIsisGridTEPath::operator=(const EIsisGridTEPath& other)
{
    EmProto_ETrafficEngineeringData::operator=(other);
    return EmProto_eHal::AssignRows(*this, other);
}

uint32_t EIsisGridTEPath::GetStartRow() const
{
    return GridPosition(m_startRow, m_grid, true);
}

uint32_t EIsisGridTEPath::GetStartColumn() const
{
    return GridPosition(m_startColumn, m_grid, false);
}

uint32_t EIsisGridTEPath::GetEndRow() const
{
    return GridPosition(m_endRow, m_grid, true);
}

uint32_t EIsisGridTEPath::GetEndColumn() const
{
    return GridPosition(m_endColumn, m_grid, false);
}

uint32_t EIsisGridTEPath::GetRowStep() const
{
    return std::min(m_rowStep, Distance(GetEndRow(), GetStartRow()));
}

uint32_t EIsisGridTEPath::GetColumnStep() const
{
    return std::min(m_columnStep, Distance(GetEndColumn(), GetStartColumn()));
}

// ---- outside links ----

const EmProto_eHal::ConfigFields<EIsisGridOutsideLink>& EIsisGridOutsideLink::Fields()
{
    using R = EIsisGridOutsideLink;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EIsisGridOutsideLink::SerializeIn",
        .version = kVersion,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_grid>("grid").Kept(),
        F::Hook("te", ReadGridTe<R>, WriteGridTe<R>).Archived(1),
        F::Member<&R::m_row>("row").Archived(1),
        F::Member<&R::m_column>("column").Archived(1),
        F::Member<&R::m_neighborSystemId>("neighborSystemId").Archived(1),
        F::Member<&R::m_linkAddresses>("linkAddresses").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

EIsisGridOutsideLink::EIsisGridOutsideLink(const EIsisGridOutsideLink& other) : EISISFieldRows(other)
{
    Fields().Assign(*this, other);
}

EIsisGridOutsideLink& EIsisGridOutsideLink::operator=(const EIsisGridOutsideLink& other)
{
    EmProto_ETrafficEngineeringData::operator=(other);
    return EmProto_eHal::AssignRows(*this, other);
}

uint32_t EIsisGridOutsideLink::GetRow() const
{
    return GridPosition(m_row, m_grid, true);
}

uint32_t EIsisGridOutsideLink::GetColumn() const
{
    return GridPosition(m_column, m_grid, false);
}

void EIsisGridOutsideLink::SetLinkAddresses(const std::vector<EmProto_EIPMaskedAddress>& addresses)
{
    m_linkAddresses = addresses;
    for (auto& a : m_linkAddresses) EIsisGrid::ClampLinkPrefix(a);
}

void EIsisGridOutsideLink::AddLinkAddress(const EmProto_EIPMaskedAddress& address)
{
    m_linkAddresses.push_back(address);
    EIsisGrid::ClampLinkPrefix(m_linkAddresses.back());
}

bool EIsisGridOutsideLink::SetLinkAddressAt(int index, const EmProto_EIPMaskedAddress& address)
{
    if (index < 0 || static_cast<size_t>(index) >= m_linkAddresses.size()) return false;
    m_linkAddresses[static_cast<size_t>(index)] = address;
    EIsisGrid::ClampLinkPrefix(m_linkAddresses[static_cast<size_t>(index)]);
    return true;
}

bool EIsisGridOutsideLink::RemoveLinkAddressAt(int index)
{
    return index >= 0 && RemoveAt(m_linkAddresses, static_cast<size_t>(index));
}

// ---- grid ----

EIsisGrid::EIsisGrid() = default;

EIsisGrid::~EIsisGrid() = default;

// Each version put its fields in front of the older ones. An archive's
// values are taken as written; the edits of the lists and the host name
// keep their rules.
const EmProto_eHal::ConfigFields<EIsisGrid>& EIsisGrid::Fields()
{
    using R = EIsisGrid;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EIsisGrid::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 6,
        .resetBeforeRead = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_router>("router").Kept(),
        F::Member<&R::m_mtMetric>("mtMetric").Setter<&R::SetMtMetric>().Archived(5).Edit(kFieldMtMetric),
        F::Member<&R::m_hostNamePrefix>("hostNamePrefix")
            .Setter<&R::SetHostNamePrefix>()
            .Archived(4)
            .Edit(kFieldHostNamePrefix),
        F::Member<&R::m_hostNameEnabled>("hostNameEnabled").Archived(4).Edit(kFieldHostNameEnabled),
        F::Member<&R::m_teEnabled>("teEnabled").Archived(3).Edit(kFieldTeEnabled),
        F::Member<&R::m_teOptionFlag>("teOptionFlag").Archived(3).Edit(kFieldTeOptionFlag),
        F::Member<&R::m_teRouterIdStart>("teRouterIdStart").Archived(3).Edit(kFieldTeRouterIdStart),
        F::Member<&R::m_teRouterIdStep>("teRouterIdStep").Archived(3).Edit(kFieldTeRouterIdStep),
        F::Member<&R::m_outsideLinks>("outsideLinks").Setter<&R::SetOutsideLinks>().Archived(2).Edit(kFieldOutsideLinks),
        F::Member<&R::m_tePaths>("tePaths").Setter<&R::SetTePaths>().Archived(2).Edit(kFieldTePaths),
        F::Member<&R::m_linkTeData>("linkTeData").Archived(2).Edit(kFieldLinkTeData),
        F::Member<&R::m_useConnectionTeData>("useConnectionTeData").Archived(2).Edit(kFieldUseConnectionTeData),
        F::Member<&R::m_connectionTeData>("connectionTeData").Archived(2).Edit(kFieldConnectionTeData),
        F::Member<&R::m_linkAddressRanges>("linkAddressRanges")
            .Setter<&R::SetLinkAddressRanges>()
            .Archived(1)
            .Edit(kFieldLinkAddressRanges),
        F::Member<&R::m_linkType>("linkType").Archived(1).Edit(kFieldLinkType),
        F::Member<&R::m_connectedRow>("connectedRow").Archived(1).Edit(kFieldConnectedRow),
        F::Member<&R::m_connectedColumn>("connectedColumn").Archived(1).Edit(kFieldConnectedColumn),
        F::Member<&R::m_nodeRoutes>("nodeRoutes").Setter<&R::SetNodeRoutes>().Archived(1).Edit(kFieldNodeRoutes),
        F::Member<&R::m_startSystemId>("startSystemId").Archived(1).Edit(kFieldStartSystemId),
        F::Member<&R::m_systemIdStep>("systemIdStep").Archived(1).Edit(kFieldSystemIdStep),
        F::Member<&R::m_metric>("metric").Archived(1).Edit(kFieldMetric),
        F::Member<&R::m_wideMetrics>("wideMetrics").Archived(1).Edit(kFieldWideMetrics),
        F::Member<&R::m_rows>("rows").Archived(1).Edit(kFieldRows),
        F::Member<&R::m_columns>("columns").Archived(1).Edit(kFieldColumns),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_enabled>("enabled").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows, [](R& grid, unsigned) { grid.AdoptLists(); });
    return kFields;
}

void EIsisGrid::AdoptLists()
{
    for (auto& r : m_nodeRoutes) r.SetGrid(this);
    for (auto& l : m_outsideLinks) l.SetGrid(this);
    for (auto& p : m_tePaths) p.SetGrid(this);
}

uint32_t EIsisGrid::GetRows() const
{
    return std::clamp<uint32_t>(m_rows, 1, kMaxNodes);
}

uint32_t EIsisGrid::GetColumns() const
{
    // Rows times columns never exceeds the node limit.
    if (m_rows >= kMaxNodes) return 1;
    const uint32_t columns = m_columns == 0 ? 1 : m_columns;
    const uint32_t limit = m_rows == 0 ? kMaxNodes : kMaxNodes / m_rows;
    return std::min(columns, limit);
}

uint32_t EIsisGrid::GetConnectedRow() const
{
    return GridPosition(m_connectedRow, this, true);
}

uint32_t EIsisGrid::GetConnectedColumn() const
{
    return GridPosition(m_connectedColumn, this, false);
}

EIsisRouterId EIsisGrid::GetSystemIdStep() const
{
    return m_systemIdStep.ToNumber() == 0 ? EIsisRouterId(0, 1) : m_systemIdStep;
}

EIsisRouterId EIsisGrid::GetNodeSystemId(uint32_t row, uint32_t column) const
{
    if (row == 0) row = 1;
    if (column == 0) column = 1;
    EIsisRouterId offset = GetSystemIdStep();
    offset.Multiply((row - 1) * GetColumns() + (column - 1));
    EIsisRouterId id = m_startSystemId;
    id.Add(offset);
    return id;
}

uint32_t EIsisGrid::CapMetric(uint32_t metric) const
{
    return std::min(metric, UsesWideMetrics() ? kWideMetricMax : kNarrowMetricMax);
}

void EIsisGrid::SetMtMetric(uint32_t v)
{
    if (m_router != nullptr && m_router->IsMultiTopologyEnabled()) m_mtMetric = v;
}

void EIsisGrid::SetHostNamePrefix(const std::string& prefix)
{
    m_hostNamePrefix = prefix.substr(0, kMaxHostName);
}

void EIsisGrid::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    m_router = dynamic_cast<const EISISRouter*>(parent);
}

bool EIsisGrid::ClampLinkPrefix(EmProto_EIPMaskedAddress& address)
{
    // Room for the two interface addresses of a link.
    unsigned max = 0;
    if (address.IsIPv4()) max = 30;
    else if (address.IsIPv6()) max = 126;
    else return true;
    const unsigned length = address.GetPrefixLength();
    if (length >= 1 && length <= max) return true;
    address.SetPrefixLength(std::clamp<unsigned>(length, 1, max));
    return false;
}

bool EIsisGrid::ClampRangePrefix(EmProto_EAnyIpRouteRange& range)
{
    int max = 0;
    if (range.GetAddress().IsIPv4()) max = 32;
    else if (range.GetAddress().IsIPv6()) max = 128;
    else return true;
    const int length = range.GetMaskStart();
    if (length >= 1 && length <= max) return true;
    range.SetMaskStart(static_cast<unsigned>(std::clamp(length, 1, max)));
    return false;
}

void EIsisGrid::SetLinkAddressRanges(const std::vector<EmProto_EAnyIpRouteRange>& ranges)
{
    m_linkAddressRanges = ranges;
    for (auto& r : m_linkAddressRanges) ClampRangePrefix(r);
}

void EIsisGrid::SetNodeRoutes(const std::vector<EIsisGridNodeRoutes>& routes)
{
    m_nodeRoutes = routes;
    AdoptLists();
}

void EIsisGrid::SetOutsideLinks(const std::vector<EIsisGridOutsideLink>& links)
{
    m_outsideLinks = links;
    AdoptLists();
}

void EIsisGrid::SetTePaths(const std::vector<EIsisGridTEPath>& paths)
{
    m_tePaths = paths;
    AdoptLists();
}

void EIsisGrid::AddLinkAddressRange(const EmProto_EAnyIpRouteRange& range)
{
    m_linkAddressRanges.push_back(range);
    ClampRangePrefix(m_linkAddressRanges.back());
}

void EIsisGrid::AddNodeRoutes(const EIsisGridNodeRoutes& routes)
{
    m_nodeRoutes.push_back(routes);
    AdoptLists();
}

void EIsisGrid::AddOutsideLink(const EIsisGridOutsideLink& link)
{
    m_outsideLinks.push_back(link);
    AdoptLists();
}

void EIsisGrid::AddTePath(const EIsisGridTEPath& path)
{
    m_tePaths.push_back(path);
    AdoptLists();
}

const EmProto_EAnyIpRouteRange* EIsisGrid::GetLinkAddressRangeAt(size_t i) const
{
    return At(m_linkAddressRanges, i);
}

const EIsisGridNodeRoutes* EIsisGrid::GetNodeRoutesAt(size_t i) const
{
    return At(m_nodeRoutes, i);
}

const EIsisGridOutsideLink* EIsisGrid::GetOutsideLinkAt(size_t i) const
{
    return At(m_outsideLinks, i);
}

const EIsisGridTEPath* EIsisGrid::GetTePathAt(size_t i) const
{
    return At(m_tePaths, i);
}

bool EIsisGrid::RemoveLinkAddressRangeAt(size_t i)
{
    return RemoveAt(m_linkAddressRanges, i);
}

bool EIsisGrid::RemoveNodeRoutesAt(size_t i)
{
    const bool removed = RemoveAt(m_nodeRoutes, i);
    AdoptLists();
    return removed;
}

bool EIsisGrid::RemoveOutsideLinkAt(size_t i)
{
    const bool removed = RemoveAt(m_outsideLinks, i);
    AdoptLists();
    return removed;
}

bool EIsisGrid::RemoveTePathAt(size_t i)
{
    const bool removed = RemoveAt(m_tePaths, i);
    AdoptLists();
    return removed;
}

void EIsisGrid::GetComponentId(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_router != nullptr) m_router->GetComponentId(path);
    path.Append(kListIndex);
    path.Append(m_localId);
}

bool EIsisGrid::IsGridPath(const EmProto_EComponentId& path)
{
    return path.GetLength() == 5 && path.GetId(3) == kListIndex;
}

uint32_t EIsisGrid::GetGridIdFromPath(const EmProto_EComponentId& path)
{
    return IsGridPath(path) ? path.GetLastId() : 0;
}
