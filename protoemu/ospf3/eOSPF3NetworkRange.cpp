#include "eOSPF3NetworkRange.h"

#include <algorithm>

#include "eArchive.h"
#include "eConfigChildRef.h"
#include "eOSPF3Router.h"

namespace {

// The address family some older writers used for IPv6.
constexpr unsigned short kOldIPv6Family = 16;

}  // namespace

EOSPF3NetworkRange::EOSPF3NetworkRange()
{
    m_rangeAddress.Reset(EmProto_EIPAddress::kFamilyIPv6);
}

EOSPF3NetworkRange::EOSPF3NetworkRange(const EOSPF3NetworkRange& other) : EmProto_eHal::ConfigComponent2(other)
{
    Fields().Assign(*this, other);
}

void EOSPF3NetworkRange::Reset()
{
    Fields().Reset(*this);
    m_parent = nullptr;
}

void EOSPF3NetworkRange::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    if (parent == nullptr) return;
    m_parent = dynamic_cast<const EOSPF3Router*>(parent);
}

void EOSPF3NetworkRange::GetIDPath(EmProto_EComponentId& path) const
{
    EConfigChildRef<EOSPF3Router>::MakeComponentId(m_parent, EOSPF3Router::kNetworkRangeList, m_localId, path);
}

void EOSPF3NetworkRange::SetRows(uint32_t rows)
{
    m_rows = kGridRule(rows);
    m_entryRow = std::min(m_entryRow, m_rows);
}

void EOSPF3NetworkRange::SetColumns(uint32_t columns)
{
    m_columns = kGridRule(columns);
    m_entryColumn = std::min(m_entryColumn, m_columns);
}

bool EOSPF3NetworkRange::SetEntryRow(uint32_t row)
{
    m_entryRow = std::clamp(row, 1u, m_rows);
    return m_entryRow == row;
}

bool EOSPF3NetworkRange::SetEntryColumn(uint32_t column)
{
    m_entryColumn = std::clamp(column, 1u, m_columns);
    return m_entryColumn == column;
}

uint32_t EOSPF3NetworkRange::GetLinkCount() const
{
    const uint64_t nodes = uint64_t{m_rows} * m_columns;
    const uint64_t both = 2 * nodes;
    const uint64_t ends = uint64_t{m_rows} + m_columns;
    return both > ends ? static_cast<uint32_t>(both - ends) : 0;
}

EmProto_EIPAddress EOSPF3NetworkRange::GetLastLinkNetwork() const
{
    EmProto_EIPAddress last = m_prefix.GetAddress();
    const uint32_t links = GetLinkCount();
    if (links > 0) last.Increment(m_prefix.GetCount() * (links - 1), m_prefix.GetPrefixLength());
    return last;
}

const EmProto_eHal::ConfigFields<EOSPF3NetworkRange>& EOSPF3NetworkRange::Fields()
{
    using R = EOSPF3NetworkRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{.readFunction = "EOSPF3NetworkRangeList::SerializeIn",
                                                       .version = kVersion,
                                                       .resetBeforeRead = true};
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept(),
        F::Hook("component",
                [](R& r, EmProto_EArchive& ar) { r.EmProto_eHal::ConfigComponent2::SerializeIn(ar); },
                [](const R& r, EmProto_EArchive& ar) { r.EmProto_eHal::ConfigComponent2::SerializeOut(ar); })
            .Archived(3),
        F::Member<&R::m_rangeParameterB>("rangeParameterB").Archived(2).Edit(kFieldRangeParameterB),
        F::Member<&R::m_rangeAddress>("rangeAddress").Archived(2).Edit(kFieldRangeAddress),
        F::Member<&R::m_rangeAddressLength>("rangeAddressLength")
            .Archived(2)
            .Edit(kFieldRangeAddressLength)
            .Clamp(kAddressLengthRule),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_enabled>("enabled").Archived(1).Edit(kFieldEnabled),
        F::Member<&R::m_linkType>("linkType").Archived(1).Edit(kFieldLinkType),
        F::Member<&R::m_prefix>("prefix").Archived(1).Edit(kFieldPrefix),
        F::Member<&R::m_rows>("rows").Setter<&R::SetRows>().Archived(1).Edit(kFieldRows),
        F::Member<&R::m_columns>("columns").Setter<&R::SetColumns>().Archived(1).Edit(kFieldColumns),
        F::Member<&R::m_entryRow>("entryRow").Setter<&R::SetEntryRow>().Archived(1).Edit(kFieldEntryRow),
        F::Member<&R::m_entryColumn>("entryColumn").Setter<&R::SetEntryColumn>().Archived(1).Edit(kFieldEntryColumn),
        F::Member<&R::m_firstRouterId>("firstRouterId").Archived(1).Edit(kFieldFirstRouterId),
        F::Member<&R::m_routerIdStep>("routerIdStep").Archived(1).Edit(kFieldRouterIdStep),
        F::Member<&R::m_rangeByte>("rangeByte").EditAs<uint32_t>().Archived(1).Edit(kFieldRangeByte),
        F::Member<&R::m_rangeParameterA>("rangeParameterA").Archived(1).Edit(kFieldRangeParameterA),
    };
    // Versions 2 and 3 may carry the range address with the old IPv6
    // family word.
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows, [](R& r, unsigned version) {
        if (version >= 2 && r.m_rangeAddress.GetFamily() == kOldIPv6Family) {
            r.m_rangeAddress.SetFamily(EmProto_EIPAddress::kFamilyIPv6);
        }
    });
    return kFields;
}
