#include "eBGPConfigFilters.h"

#include "eArchive.h"
#include "eBGPConfigNeighborRange.h"

namespace EBGP {

namespace {

constexpr EmProto_eHal::FieldClamp kNumberRule{.min = 1000, .max = 100000};

}  // namespace

const EmProto_eHal::ConfigFields<ConfigPrefixFilter>& ConfigPrefixFilter::Fields()
{
    using R = ConfigPrefixFilter;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EBGP::ConfigPrefixFilter::SerializeIn",
        .version = kVersion,
        .file = "eBGPConfigPrefixFilter",
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_address>("address").Archived(1),
        F::Member<&R::m_prefixLength>("prefixLength").Archived(1),
        F::Member<&R::m_mode>("mode").Archived(1),
        F::Member<&R::m_flag>("flag").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void ConfigPrefixFilter::SetPrefixLength(uint32_t length)
{
    const uint32_t bits = m_address.IsIPv6() ? 128 : 32;
    m_prefixLength = length < bits ? length : bits;
}

void ConfigPrefixFilter::SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }

void ConfigPrefixFilter::SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }

const EmProto_eHal::ConfigFields<ConfigOpaqueRouteImportFilters>& ConfigOpaqueRouteImportFilters::Fields()
{
    using R = ConfigOpaqueRouteImportFilters;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EBGP::ConfigOpaqueRouteImportFilters::SerializeIn",
        .version = kVersion,
        .file = "eBGPUtility",
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Hook("component", [](R& r, EmProto_EArchive& ar) { r.ConfigComponent2::SerializeIn(ar); },
                [](const R& r, EmProto_EArchive& ar) { r.ConfigComponent2::SerializeOut(ar); })
            .Archived(3),
        F::Member<&R::m_format>("format").Archived(2).Edit(9),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_fileName>("fileName").Archived(1).Edit(2),
        F::Member<&R::m_value3>("value3").Archived(1).Edit(3),
        F::Member<&R::m_flag4>("flag4").Archived(1).Edit(4),
        F::Member<&R::m_number>("number").Archived(1).Edit(5).Clamp(kNumberRule),
        F::Member<&R::m_flag7>("flag7").Archived(1).Edit(7),
        F::Member<&R::m_flag8>("flag8").Archived(1).Edit(8),
        F::Member<&R::m_flag6>("flag6").Archived(1).Edit(6),
        F::Member<&R::m_flagA>("flagA").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows, &R::AfterRead);
    return kFields;
}

ConfigOpaqueRouteImportFilters::ConfigOpaqueRouteImportFilters(const ConfigOpaqueRouteImportFilters& other)
    : ConfigComponent2(other)
{
    Fields().Assign(*this, other);
}

ConfigOpaqueRouteImportFilters& ConfigOpaqueRouteImportFilters::operator=(const ConfigOpaqueRouteImportFilters& other)
{
    if (this != &other) {
        ConfigComponent2::operator=(other);
        Fields().Assign(*this, other);
    }
    return *this;
}

void ConfigOpaqueRouteImportFilters::SetNumber(uint32_t n) { m_number = kNumberRule(n); }

void ConfigOpaqueRouteImportFilters::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    if (parent != nullptr) m_parent = dynamic_cast<const ConfigNeighborRange*>(parent);
}

void ConfigOpaqueRouteImportFilters::GetIDPath(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_parent != nullptr) m_parent->GetIDPath(path);
    path.Append(kTagOpaqueRouteImportFilters);
    path.Append(m_localId);
}

void ConfigOpaqueRouteImportFilters::Reset()
{
    const ConfigNeighborRange* parent = m_parent;
    *this = ConfigOpaqueRouteImportFilters();
    m_parent = parent;
}

bool ConfigOpaqueRouteImportFilters::IsImportFilterPath(const std::vector<uint32_t>& path)
{
    return path.size() == 4 && path[2] == kTagOpaqueRouteImportFilters;
}

bool ConfigOpaqueRouteImportFilters::SkipImportFilterEdit(EmProto_eHal::FieldIterator first,
                                                          EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
{
    // The class's own edit into an object nothing keeps: the same reads.
    ConfigOpaqueRouteImportFilters dropped;
    return dropped.ProcessEdit(first, last, ar);
}

void ConfigOpaqueRouteImportFilters::AfterRead(ConfigOpaqueRouteImportFilters& r, unsigned version)
{
    if (version != 1) return;
    // The first form had no format: a ".txt" file was of the other kind.
    const size_t dot = r.m_fileName.rfind('.');
    const bool text = dot != std::string::npos && r.m_fileName.compare(dot, std::string::npos, ".txt") == 0;
    r.m_format = text ? kFormatCisco : kFormatOrva;
}

bool ConfigOpaqueRouteImportFilters::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                                 EmProto_EArchive& ar)
{
    return Fields().Edit(*this, first, last, ar);
}

void ConfigOpaqueRouteImportFilters::SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }

void ConfigOpaqueRouteImportFilters::SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }

}  // namespace EBGP
