/*
 * Keeps the settings of a rectangular grid of IS-IS nodes that hangs below a router, and derives
 * the node numbering from them. One table, Fields(), ties the settings to their archive versions,
 * edit keys and setters. Rows, columns and the connected position are stored raw and bounded on
 * reading, so callers should use the getters rather than the members. The column limit depends on
 * the row count, and the system IDs depend on the bounded column count. A component path can be
 * built only after SetParent has supplied a router.
 */
#include "eISISL2Grid.h"

#include <algorithm>
#include <utility>

#include "eArchive.h"
#include "eISISRouter.h"
#include "eISISConfigFields.h"
#include "eISISTopologyArchive.h"

namespace {

using EISISConfigFields::kMax16;

constexpr uint32_t kMaxSpareWord11 = 10;
constexpr uint32_t kMaxSpareWord14 = 255;

// Only a family of 0 is filled in as IPv4, and on a copy, so an IPv6 address passes through
// unchanged.
EmProto_EIPAddress AsIPv4WhenUnset(const EmProto_EIPAddress& address)
{
    EmProto_EIPAddress a(address);
    if (a.GetFamily() == 0) a.SetFamily(EmProto_EIPAddress::kFamilyIPv4);
    return a;
}

// T is the type of the value that fills a retired slot. The read and write hooks of one row must
// use the same T, or the rows after it could be read from the wrong place.
template <class T>
constexpr auto* WriteGridRetired = &EISISTopologyArchive::WriteRetired<EISISL2Grid, T>;

template <class T>
constexpr auto* ReadGridRetired = &EISISTopologyArchive::ReadRetired<EISISL2Grid, T>;

uint16_t Word(uint32_t value, uint32_t max)
{
    // The limit is applied before the cast because a bare cast to 16 bits wraps: 65536 would
    // become 0, while with a max of 255 it ends as 255.
    return static_cast<uint16_t>(std::min(value, max));
}

}  // namespace

EISISL2Grid::EISISL2Grid()
{
    m_capabilityRouterId.FromString("0.0.0.0");
    AdoptLists();
}

EISISL2Grid::~EISISL2Grid() = default;

// Makes this grid the parent of its six lists. The constructor does this first, and the callback
// at the end of Fields() does it again. A new list whose items need the grid has to be added here.
void EISISL2Grid::AdoptLists()
{
    m_unicastMacRanges.SetParent(this);
    m_multicastMacRanges.SetParent(this);
    m_ipv4GroupRanges.SetParent(this);
    m_ipv6GroupRanges.SetParent(this);
    m_outsideLinks.SetParent(this);
    m_topologyRanges.SetParent(this);
}

// Each version put its group in front of the older ones. The edits take
// the plain values as they come; the views the database reads clamp them.
const EmProto_eHal::ConfigFields<EISISL2Grid>& EISISL2Grid::Fields()
{
    using R = EISISL2Grid;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EISISL2Grid::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 7,
        .resetBeforeRead = true,
    };
    // Rows stand in archive order, newest group first, so a version 3 archive starts at
    // interestedVlanRanges. A new field needs a higher version and a place in front; moving a row
    // or dropping a retired hook would shift what is read after it. The row for spareWord11 is
    // archived as 32 bits and read through its setter, so an oversized value is clamped rather
    // than wrapped.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_router>("router").Kept(),
        F::Member<&R::m_unicastMacRanges>("unicastMacRanges").Archived(6),
        F::Member<&R::m_spareFlag23>("spareFlag23").Archived(5).Edit(kFieldSpareFlag23),
        F::Member<&R::m_topologyRanges>("topologyRanges").Archived(5),
        F::Member<&R::m_hostNamePrefix>("hostNamePrefix")
            .Setter<&R::SetHostNamePrefix>()
            .Archived(4)
            .Edit(kFieldHostNamePrefix),
        F::Member<&R::m_hostNameEnabled>("hostNameEnabled").Archived(4).Edit(kFieldHostNameEnabled),
        F::Member<&R::m_interestedVlanRanges>("interestedVlanRanges").Archived(3),
        F::Member<&R::m_capabilityRouterId>("capabilityRouterId")
            .Setter<&R::SetCapabilityRouterId>()
            .ReadThroughSetter()
            .Archived(2)
            .Edit(kFieldCapabilityRouterId),
        F::Member<&R::m_multicastMacRanges>("multicastMacRanges").Archived(1),
        F::Member<&R::m_ipv4GroupRanges>("ipv4GroupRanges").Archived(1),
        F::Member<&R::m_ipv6GroupRanges>("ipv6GroupRanges").Archived(1),
        F::Member<&R::m_outsideLinks>("outsideLinks").Archived(1),
        F::Member<&R::m_spareWord9>("spareWord9").Setter<&R::SetSpareWord9>().Archived(1).Edit(kFieldSpareWord9),
        F::Member<&R::m_spareWord10>("spareWord10").Setter<&R::SetSpareWord10>().Archived(1).Edit(kFieldSpareWord10),
        F::Member<&R::m_spareWord11>("spareWord11")
            .Setter<&R::SetSpareWord11>()
            .ArchiveAs<uint32_t>()
            .ReadThroughSetter()
            .Archived(1)
            .Edit(kFieldSpareWord11),
        F::Member<&R::m_spareWord12>("spareWord12").Setter<&R::SetSpareWord12>().Archived(1).Edit(kFieldSpareWord12),
        F::Member<&R::m_spareWord13>("spareWord13").Setter<&R::SetSpareWord13>().Archived(1).Edit(kFieldSpareWord13),
        F::Member<&R::m_spareWord14>("spareWord14").Setter<&R::SetSpareWord14>().Archived(1).Edit(kFieldSpareWord14),
        // Two retired settings keep their places in the form.
        F::Hook("retiredFlag", ReadGridRetired<bool>, WriteGridRetired<bool>).Archived(1),
        F::Hook("retiredWord", ReadGridRetired<uint16_t>, WriteGridRetired<uint16_t>).Archived(1),
        F::Member<&R::m_connectedRow>("connectedRow").Archived(1).Edit(kFieldConnectedRow),
        F::Member<&R::m_connectedColumn>("connectedColumn").Archived(1).Edit(kFieldConnectedColumn),
        F::Member<&R::m_startSystemId>("startSystemId").Archived(1).Edit(kFieldStartSystemId),
        F::Member<&R::m_systemIdStep>("systemIdStep").Archived(1).Edit(kFieldSystemIdStep),
        F::Member<&R::m_metric>("metric").Archived(1).Edit(kFieldMetric),
        F::Member<&R::m_rows>("rows").Archived(1).Edit(kFieldRows),
        F::Member<&R::m_columns>("columns").Archived(1).Edit(kFieldColumns),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_enabled>("enabled").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows, [](R& grid, unsigned) {
        grid.AdoptLists();
    });
    return kFields;
}

uint32_t EISISL2Grid::GetRows() const
{
    return std::clamp<uint32_t>(m_rows, 1, kMaxNodes);
}

// Keeps rows times columns within kMaxNodes, with rows taking precedence. If the limit were 100,
// 30 rows would leave room for 100 / 30 = 3 columns, and a stored 8 would read as 3. A stored row
// count of 0 is taken as 1 so that the division is valid.
uint32_t EISISL2Grid::GetColumns() const
{
    if (m_rows >= kMaxNodes) return 1;
    const uint32_t room = kMaxNodes / std::max<uint32_t>(m_rows, 1);
    return std::min(std::max<uint32_t>(m_columns, 1), room);
}

uint32_t EISISL2Grid::GetConnectedRow() const
{
    return m_connectedRow > GetRows() ? GetRows() : std::max<uint32_t>(m_connectedRow, 1);
}

// Raising the row count can lower GetColumns() and so pull this column in; the stored value is
// untouched and shows again once there is room. Zero reads as 1.
uint32_t EISISL2Grid::GetConnectedColumn() const
{
    return m_connectedColumn > GetColumns() ? GetColumns() : std::max<uint32_t>(m_connectedColumn, 1);
}

// A zero step would give every node the same system ID, so EIsisRouterId(0, 1) takes its place.
EIsisRouterId EISISL2Grid::GetSystemIdStep() const
{
    return m_systemIdStep.ToNumber() == 0 ? EIsisRouterId(0, 1) : m_systemIdStep;
}

// Numbers the nodes row by row from 0, while rows and columns count from 1. With 4 columns, row 2,
// column 3 gives 1 * 4 + 2 = 6. Zero counts as 1, but nothing caps the top, so callers must stay
// within GetRows() and GetColumns().
uint32_t EISISL2Grid::GetNodeIndex(uint32_t row, uint32_t column) const
{
    return (std::max<uint32_t>(row, 1) - 1) * GetColumns() + (std::max<uint32_t>(column, 1) - 1);
}

// Adds step times index to the start ID, so row 1, column 1 has the start ID itself. A change in
// the column count renumbers the rows after the first.
EIsisRouterId EISISL2Grid::GetNodeSystemId(uint32_t row, uint32_t column) const
{
    EIsisRouterId offset = GetSystemIdStep();
    offset.Multiply(GetNodeIndex(row, column));
    EIsisRouterId id = m_startSystemId;
    id.Add(offset);
    return id;
}

void EISISL2Grid::SetCapabilityRouterId(const EmProto_EIPAddress& address)
{
    m_capabilityRouterId = AsIPv4WhenUnset(address);
}

void EISISL2Grid::SetHostNamePrefix(const std::string& prefix)
{
    m_hostNamePrefix = prefix.substr(0, kMaxHostNamePrefix);
}

uint32_t EISISL2Grid::SetSpareWord9(uint32_t value)
{
    return m_spareWord9 = Word(value, kMax16);
}

uint32_t EISISL2Grid::SetSpareWord10(uint32_t value)
{
    return m_spareWord10 = Word(value, kMax16);
}

// Has a floor as well as a ceiling: 0 is stored as 1 and 25 as 10. Like the other spare word
// setters it returns the stored value, so the caller can see what the clamp did.
uint32_t EISISL2Grid::SetSpareWord11(uint32_t value)
{
    return m_spareWord11 = static_cast<uint16_t>(std::clamp<uint32_t>(value, 1, kMaxSpareWord11));
}

uint32_t EISISL2Grid::SetSpareWord12(uint32_t value)
{
    return m_spareWord12 = Word(value, kMax16);
}

uint32_t EISISL2Grid::SetSpareWord13(uint32_t value)
{
    return m_spareWord13 = Word(value, kMax16);
}

uint32_t EISISL2Grid::SetSpareWord14(uint32_t value)
{
    return m_spareWord14 = Word(value, kMaxSpareWord14);
}

// A null parent leaves the current router in place, while a parent of another type makes the cast
// yield null and clears it.
void EISISL2Grid::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    if (parent != nullptr) m_router = dynamic_cast<const EISISRouter*>(parent);
}

void EISISL2Grid::GetIDPath(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_router == nullptr) return;
    m_router->GetComponentId(path);
    path.Append(kListIndex);
    path.Append(m_localId);
}

// server, router list, router, 43, local ID
bool EISISL2Grid::IsGridPath(const EmProto_EComponentId& path)
{
    return path.GetLength() == 5 && path.GetId(3) == kListIndex;
}

// Returns 0 for a path that does not name a grid.
uint32_t EISISL2Grid::GetGridIdFromPath(const EmProto_EComponentId& path)
{
    return IsGridPath(path) ? path.GetId(4) : 0;
}

