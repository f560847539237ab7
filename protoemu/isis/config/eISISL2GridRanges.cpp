/*
 * Defines the items that sit in a grid's lists: outside links, unicast and multicast MAC ranges,
 * and IP multicast group ranges. They share one archive layout, one way of finding their grid and
 * one path form, which extends the grid's own path by a list number and a local ID. Each type adds
 * its own field table and a lookup that turns a path back into a local ID. SetParent has to supply
 * the grid before an item can build its path or bound its position by the grid's size.
 */
#include "eISISL2GridRanges.h"

#include <algorithm>
#include <utility>

#include "eArchive.h"
#include "eISISL2Grid.h"

// ---- what every item shares ----

namespace {

// Version 3 added the component part in front of the local ID, which
// version 2 added in front of the item's own fields.
constexpr EmProto_eHal::ConfigClass ItemClass(const char* reader)
{
    // The item types share one version number, so a new field in one of them raises the version
    // for the others too. Only the reader's name differs. The function is constexpr because each
    // table keeps its result in a static constexpr kClass.
    return {
        .readFunction = reader,
        .version = EISISL2GridItem::kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 3,
        .resetBeforeRead = true,
    };
}

}  // namespace

// Null is ignored and keeps the present grid; a parent that is not an EISISL2Grid leaves the item
// without one.
void EISISL2GridItem::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    if (parent != nullptr) m_grid = dynamic_cast<const EISISL2Grid*>(parent);
}

// Puts the list number and local ID after the grid's path. Without a grid the path is left empty.
// If the grid has no router, its part is empty and only the last two IDs remain, which IsItemPath
// rejects by length.
void EISISL2GridItem::ItemPath(uint32_t list, EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_grid == nullptr) return;
    m_grid->GetIDPath(path);
    path.Append(list);
    path.Append(m_localId);
}

// An item path has seven IDs: the grid's five, then the list at index 5 and the item's local ID at
// index 6. The list number has to be checked because items of different lists have paths of the
// same length and may share local IDs.
bool EISISL2GridItem::IsItemPath(const EmProto_EComponentId& path, uint32_t list)
{
    return path.GetLength() == 7 && path.GetId(3) == EISISL2Grid::kListIndex && path.GetId(5) == list;
}

// ---- outside links ----

const EmProto_eHal::ConfigFields<EISISL2GridOutsideLinks>& EISISL2GridOutsideLinks::Fields()
{
    using R = EISISL2GridOutsideLinks;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass = ItemClass("EISISL2GridOutsideLinks::SerializeIn");
    // The mark Archived(2) on localId means a version 1 archive holds just the row, column and
    // neighbor system ID. Row and column are edited without a setter, so zero or a position
    // outside the grid can be stored; the getters deal with that.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_grid>("grid").Kept(),
        F::Member<&R::m_localId>("localId").Archived(2),
        F::Member<&R::m_row>("row").Archived(1).Edit(kFieldRow),
        F::Member<&R::m_column>("column").Archived(1).Edit(kFieldColumn),
        F::Member<&R::m_neighborSystemId>("neighborSystemId").Archived(1).Edit(kFieldNeighborSystemId),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

EISISL2GridOutsideLinks::~EISISL2GridOutsideLinks() = default;

// The lower bound holds with or without a grid, the upper one only with a grid. In a grid of 5
// rows, a stored 9 reads as 5 and a stored 0 as 1.
uint32_t EISISL2GridOutsideLinks::GetRow() const
{
    const uint32_t row = std::max<uint32_t>(m_row, 1);
    return m_grid != nullptr ? std::min(row, m_grid->GetRows()) : row;
}

// The upper bound moves with the grid's row count as well, since GetColumns() depends on it.
uint32_t EISISL2GridOutsideLinks::GetColumn() const
{
    const uint32_t column = std::max<uint32_t>(m_column, 1);
    return m_grid != nullptr ? std::min(column, m_grid->GetColumns()) : column;
}

uint32_t EISISL2GridOutsideLinks::GetOutsideLinkIdFromPath(const EmProto_EComponentId& path)
{
    return IsOutsideLinkPath(path) ? path.GetId(6) : 0;
}

// ---- unicast MAC ranges ----

const EmProto_eHal::ConfigFields<EISISL2GridUnicastMACRange>& EISISL2GridUnicastMACRange::Fields()
{
    using R = EISISL2GridUnicastMACRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass = ItemClass("EISISL2GridUnicastMACRange::SerializeIn");
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_grid>("grid").Kept(),
        F::Member<&R::m_localId>("localId").Archived(2),
        F::Member<&R::m_steps>("steps").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

EISISL2GridUnicastMACRange::~EISISL2GridUnicastMACRange() = default;

// Gives 0 for a path from another list, even one that is a valid item path there.
uint32_t EISISL2GridUnicastMACRange::GetUnicastMACRangeIdFromPath(const EmProto_EComponentId& path)
{
    return IsUnicastMACRangePath(path) ? path.GetId(6) : 0;
}

// ---- multicast MAC ranges ----

const EmProto_eHal::ConfigFields<EISISL2GridMulticastMACRange>& EISISL2GridMulticastMACRange::Fields()
{
    using R = EISISL2GridMulticastMACRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass = ItemClass("EISISL2GridMulticastMACRange::SerializeIn");
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_grid>("grid").Kept(),
        F::Member<&R::m_localId>("localId").Archived(2),
        F::Member<&R::m_steps>("steps").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

EISISL2GridMulticastMACRange::~EISISL2GridMulticastMACRange() = default;

uint32_t EISISL2GridMulticastMACRange::GetMulticastMACRangeIdFromPath(const EmProto_EComponentId& path)
{
    return IsMulticastMACRangePath(path) ? path.GetId(6) : 0;
}

// ---- IP multicast group ranges ----

EISISL2GridMulticastIPGroupRange::EISISL2GridMulticastIPGroupRange(bool ipv6) : m_steps(ipv6), m_ipv6(ipv6) {}

// One class serves both the IPv4 and the IPv6 list. The constructor passes the family flag on to
// the steps, and the flag is archived ahead of them, so keep these two rows in this order.
const EmProto_eHal::ConfigFields<EISISL2GridMulticastIPGroupRange>& EISISL2GridMulticastIPGroupRange::Fields()
{
    using R = EISISL2GridMulticastIPGroupRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass = ItemClass("EISISL2GridMulticastIPGroupRange::SerializeIn");
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_grid>("grid").Kept(),
        F::Member<&R::m_localId>("localId").Archived(2),
        F::Member<&R::m_ipv6>("ipv6").Archived(1),
        F::Member<&R::m_steps>("steps").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

EISISL2GridMulticastIPGroupRange::~EISISL2GridMulticastIPGroupRange() = default;

// Accepts a path from either family's list, as || binds tighter than the conditional. The ID alone
// does not tell which list it came from, so a caller that needs the family must test the path
// itself.
uint32_t EISISL2GridMulticastIPGroupRange::GetGroupRangeIdFromPath(const EmProto_EComponentId& path)
{
    return IsIPv4GroupRangePath(path) || IsIPv6GroupRangePath(path) ? path.GetId(6) : 0;
}

