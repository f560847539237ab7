#include "eBGPConfigL2Site.h"

#include "eArchive.h"
#include "eConfigTree.h"

namespace EBGP {

namespace {

EVPN::ConfigRouteDistinguisher SteppingByOne()
{
    EVPN::ConfigRouteDistinguisher rd;
    rd.SetAsNumberStep(1);
    return rd;
}

}  // namespace

// ------------------------------------------------------------------ site

const EmProto_eHal::ConfigFields<ConfigL2Site>& ConfigL2Site::Fields()
{
    using R = ConfigL2Site;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EBGP::ConfigL2Site::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 7,
        .file = "bgp/eBGPConfigL2Site",
        .line = 527,
    };
    // Each version put its additions in front of the older form.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept().Unlisted(),
        F::Member<&R::m_countB>("countB").Archived(6).Edit(14),
        F::Member<&R::m_countA>("countA").Archived(6).Edit(13).Clamp(kCountARule),
        F::Hook("always false", [](R&, EmProto_EArchive& ar) { ar.GetUnsigned(); },
                [](const R&, EmProto_EArchive& ar) { ar << false; })
            .Archived(6),
        F::Member<&R::m_flag4>("flag4").Archived(5).Edit(12),
        F::Member<&R::m_flag3>("flag3").Archived(4).Edit(11),
        F::Member<&R::m_wordA>("wordA").Archived(3).Edit(10),
        F::Member<&R::m_macRanges>("macRanges").Archived(2),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_siteId>("siteId").Archived(1).Edit(1),
        F::Member<&R::m_routeDistinguisher>("routeDistinguisher").Archived(1).Edit(2),
        F::Member<&R::m_routeTarget>("routeTarget").Archived(1).Edit(3),
        F::Member<&R::m_flag0>("flag0").Archived(1).Edit(4),
        F::Member<&R::m_clusterList>("clusterList").Archived(1).Edit(5),
        F::Member<&R::m_flag1>("flag1").Archived(1).Edit(6),
        F::Member<&R::m_flag2>("flag2").Archived(1).Edit(7),
        F::Member<&R::m_mtu>("mtu").Archived(1),
        F::Member<&R::m_labelBlocks>("labelBlocks").Archived(1),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        // A bool no model keeps any more: read and dropped.
        F::Hook("edit 15", nullptr)
            .Edit(15)
            .OnEdit([](EmProto_eHal::EditSelection<R>, EmProto_eHal::FieldIterator, EmProto_eHal::FieldIterator,
                       EmProto_EArchive& ar) {
                ar.GetUnsigned();
                return true;
            }),
        F::Member<&R::m_runtimeWord>("runtimeWord").Unlisted(),
        F::Member<&R::m_encapsulationType>("encapsulationType"),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

ConfigL2Site::ConfigL2Site()
    : m_routeDistinguisher(SteppingByOne()), m_routeTarget(SteppingByOne()), m_labelBlocks(this), m_macRanges(this)
{
}

ConfigL2Site::ConfigL2Site(const ConfigL2Site& other) : ConfigL2Site() { Fields().Assign(*this, other); }

ConfigL2Site& ConfigL2Site::operator=(const ConfigL2Site& other)
{
    if (this != &other) Fields().Assign(*this, other);
    return *this;
}

ConfigL2Site::~ConfigL2Site() = default;

bool ConfigL2Site::SetMtu(uint32_t mtu)
{
    m_mtu = mtu > kMax16 ? kMax16 : mtu;
    return mtu <= kMax16;
}

// ----------------------------------------------------------- label block

const EmProto_eHal::ConfigFields<ConfigL2LabelBlock>& ConfigL2LabelBlock::Fields()
{
    using R = ConfigL2LabelBlock;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EBGP::ConfigL2LabelBlock::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 3,
        .file = "bgp/eBGPConfigL2LabelBlock",
        .line = 241,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept().Unlisted(),
        F::Member<&R::m_countA>("countA").Archived(2).Edit(4).Clamp(kCountARule),
        F::Member<&R::m_countB>("countB").Archived(2).Edit(5).Clamp(kCountBRule),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_blockOffset>("blockOffset").Archived(1).Edit(1),
        F::Member<&R::m_labelBase>("labelBase").Archived(1).Edit(2),
        F::Member<&R::m_blockSize>("blockSize").Archived(1).Edit(3),
        F::Member<&R::m_enabled>("enabled").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

ConfigL2LabelBlock::ConfigL2LabelBlock() = default;

ConfigL2LabelBlock::ConfigL2LabelBlock(const ConfigL2LabelBlock& other) : Leaf()
{
    Fields().Assign(*this, other);
}

ConfigL2LabelBlock& ConfigL2LabelBlock::operator=(const ConfigL2LabelBlock& other)
{
    if (this != &other) Fields().Assign(*this, other);
    return *this;
}

ConfigL2LabelBlock::~ConfigL2LabelBlock() = default;

uint64_t ConfigL2LabelBlock::GetLabelCount() const
{
    return m_parent == nullptr ? 0 : uint64_t{m_blockSize} * m_parent->GetCountA();
}

// ------------------------------------------------------------- MAC range

const EmProto_eHal::ConfigFields<ConfigL2MacAddressRange>& ConfigL2MacAddressRange::Fields()
{
    using R = ConfigL2MacAddressRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EBGP::ConfigL2MacAddressRange::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 3,
        .file = "bgp/eBGPConfigMacAddressRange",
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        // Every read starts from the reset state.
        F::Hook("reset", [](R& r, EmProto_EArchive&) { r.Reset(); }).Archived(1),
        F::Member<&R::m_parent>("parent").Unlisted(),
        F::Member<&R::m_vlanTags>("vlanTags").Archived(2),
        F::Hook("version 1 VLAN", &R::ReadVersion1Vlan).Archived(1, 1),
        F::Member<&R::m_macRange>("macRange").Archived(1).Edit(1),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Edited<&R::SetVlanEnabled>("vlanEnabled").Edit(2),
        F::Edited<&R::SetVlanIdsText>("vlanIds").Edit(3),
        F::Edited<&R::SetVlanTagCount>("vlanTagCount").Edit(4),
        F::Edited<&R::SetPrioritiesText>("priorities").Edit(5),
        F::Edited<&R::SetTpidsText>("tpids").Edit(6),
        F::Edited<&R::SetVlanIncrement>("vlanIncrement").Edit(7),
        F::Edited<&R::SetNoZeroVlan>("noZeroVlan").Edit(8),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

ConfigL2MacAddressRange::ConfigL2MacAddressRange() { m_vlanTags.SetNoZeroVlan(true); }

ConfigL2MacAddressRange::ConfigL2MacAddressRange(const ConfigL2MacAddressRange& other) : ConfigL2MacAddressRange()
{
    Fields().Assign(*this, other);
}

ConfigL2MacAddressRange& ConfigL2MacAddressRange::operator=(const ConfigL2MacAddressRange& other)
{
    if (this != &other) Fields().Assign(*this, other);
    return *this;
}

ConfigL2MacAddressRange::~ConfigL2MacAddressRange() = default;

uint64_t ConfigL2MacAddressRange::GetTotalMacCount() const
{
    return m_parent == nullptr ? 0 : uint64_t{m_parent->GetCountA()} * m_macRange.GetCount();
}

void ConfigL2MacAddressRange::Reset()
{
    m_enabled = false;
    m_macRange.SetCount(1);
    m_macRange.SetIncrement(true);
    m_vlanTags.SetNoZeroVlan(true);
}

void ConfigL2MacAddressRange::ReadVersion1Vlan(ConfigL2MacAddressRange& r, EmProto_EArchive& ar)
{
    bool enabled = false;
    uint32_t vlanId = 0;
    bool increment = false;
    ar >> enabled >> vlanId >> increment;
    r.m_vlanTags.Reset();
    r.m_vlanTags.SetEnabled(enabled);
    r.m_vlanTags.SetVlanId(static_cast<uint16_t>(vlanId > 4095 ? 4095 : vlanId), 0);
    r.m_vlanTags.SetIncrement(increment ? 1 : 0);
}

std::string ConfigL2MacAddressRange::ToString() const
{
    std::string out = "MAC range start :" + m_macRange.GetStart().ToString();
    if (m_macRange.GetIncrement()) {
        out += ", MAC Increment : Yes, increment :" + m_macRange.GetStep().ToString();
    } else {
        out += ", MAC Increment : No";
    }
    out += ", count :" + std::to_string(m_macRange.GetCount()) + ", VLAN Enabled:";
    if (m_vlanTags.IsEnabled()) {
        out += "Yes, VLAN Tag :" + std::to_string(m_vlanTags.GetVlanId(0)) +
               ", VLAN Increment :" + (m_vlanTags.GetIncrement() == 1 ? "1" : "0");
    } else {
        out += "No";
    }
    return out;
}

bool ConfigL2MacAddressRange::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                          EmProto_EArchive& ar)
{
    return Leaf::ProcessEdit(first, last, ar);
}

}  // namespace EBGP
