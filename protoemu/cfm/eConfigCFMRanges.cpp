/*
 * Defines the list items of the CFM configuration: MAC ranges, MD levels, VLANs with their MAC
 * ranges, and trunk MAC ranges. Each class describes itself in a Fields table, whose rows give the
 * archive order, the versions a value appears in and its edit id. Hooks that reset or clear an
 * item lead their tables, so they act before the stored values come in. Values packed into a
 * shared word are archived as that word and edited through views.
 */
#include "eConfigCFMRanges.h"

#include "eArchive.h"

namespace CFM {

namespace {

using EmProto_eHal::ConfigBase;
using EmProto_eHal::ConfigClass;
using EmProto_eHal::ConfigVlan;

// An item writes its component part, then its version, then its rows.
constexpr ConfigClass ItemClass(const char* reader, int version, unsigned line)
{
    // The line comes in as a parameter because __LINE__ written here would give every class the
    // same number.
    return ConfigClass{
        .readFunction = reader,
        .version = version,
        .base = ConfigBase::kComponent,
        .baseFirst = true,
        .line = line,
    };
}

}  // namespace

// An empty name becomes the fallback as it stands, not cut to longest; a longer name loses its
// end. With longest 4, "abcdef" becomes "abcd" and "ab" stays whole. The fallback must not be
// null, since a std::string is built from it.
std::string FitName(const std::string& name, size_t longest, const char* empty)
{
    if (name.empty()) return empty;
    return name.substr(0, longest);
}

// --- MAC range ---

void ConfigCFMMacRange::ResetMacRange()
{
    m_firstMacAddress.Reset();
    m_secondMacAddress.Reset();
    // A cleared range still counts one address, which agrees with the edit rule that turns 0 into
    // 1.
    m_macCount = 1;
    m_macRangeValue = 0;
}

// The reset hook has to stay the first row: further down, it would act on fields that had just
// been read.
const EmProto_eHal::ConfigFields<ConfigCFMMacRange>& ConfigCFMMacRange::Fields()
{
    using R = ConfigCFMMacRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr ConfigClass kClass = ItemClass("CFM::ConfigCFMMacRange::SerializeIn", kVersion, __LINE__);
    // An archive's count of 0 stays 0; an edit's becomes 1.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Hook("reset", &R::ReadReset).Archived(1),
        F::Member<&R::m_firstMacAddress>("firstMacAddress").Archived(1).Edit(kFieldFirstMacAddress),
        F::Member<&R::m_secondMacAddress>("secondMacAddress").Archived(1).Edit(kFieldSecondMacAddress),
        F::Member<&R::m_macCount>("macCount").Archived(1).Edit(kFieldMacCount).Clamp(kCountRule),
        F::Member<&R::m_macRangeValue>("macRangeValue").Archived(1).Edit(kFieldMacRangeValue),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// --- MD level ---

void ConfigCFMMultiMDLevel::SetMdLevel(uint16_t level)
{
    // The level takes the low 3 bits of the word. It is limited before packing, so too high a
    // level becomes kMaxMdLevel instead of losing its upper bits.
    m_mdLevelBits = WithFlagPart(m_mdLevelBits, 0, 3, level > kMaxMdLevel ? kMaxMdLevel : level);
}

const EmProto_eHal::ConfigFields<ConfigCFMMultiMDLevel>& ConfigCFMMultiMDLevel::Fields()
{
    using R = ConfigCFMMultiMDLevel;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr ConfigClass kClass =
        ItemClass("CFM::ConfigCFMMultiMDLevel::SerializeIn", kVersion, __LINE__);
    // mdLevelBits is read straight into its member and has no edit id. Edits of the level go
    // through the mdLevel view, and so through the limit in SetMdLevel.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_mdLevelBits>("mdLevelBits").Archived(1),
        F::Member<&R::m_mdName>("mdName").Setter<&R::SetMdName>().Archived(1).Edit(kFieldMdName),
        F::View<&R::GetMdLevel, &R::SetMdLevel>("mdLevel").Edit(kFieldMdLevel).Unlisted(),
        F::View<&R::GetMdNameFormatWord, &R::SetMdNameFormat>("mdNameFormat").Edit(kFieldMdNameFormat).Unlisted(),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// --- VLAN ---

ConfigCFMVlan::ConfigCFMVlan()
{
    // The list carries the same name as its row in Fields; keep the two alike.
    m_macRanges.SetName("MacRangeList");
    m_macRanges.SetLocalId(kMacRangeListId);
    m_macRanges.SetParent(this);
}

// Stores a copy and returns the id the list gave it, or 0 when the list did not take it, so
// callers can treat 0 as failure.
uint32_t ConfigCFMVlan::AddMacRange(const ConfigCFMMacRange& range)
{
    const auto it = m_macRanges.AddCopy(range);
    return it == m_macRanges.End() ? 0 : m_macRanges.GetIDAt(it);
}

void ConfigCFMVlan::ClearVlan()
{
    // Clears both parts of the item: the tag goes back to its reset state and the MAC ranges are
    // removed.
    EmProto_eHal::ResetVlanTag(m_vlan);
    m_macRanges.Clear();
}

// Reads the three separate words of a version 1 tag: flags, first tag, second tag. Only bit 0 of
// the flags is kept, so 7 becomes 1 and 6 becomes 0.
void ConfigCFMVlan::ReadV1Vlan(ConfigCFMVlan& v, EmProto_EArchive& ar)
{
    // Version 1 had no stacked-VLAN bits beyond bit 0.
    v.m_vlan.SetFlags(ar.GetUnsigned() & 1u);
    // Each word is read in its own statement, which fixes the order; as arguments of one call they
    // could be evaluated in another.
    v.m_vlan.SetFirstTag(ar.GetUnsigned());
    v.m_vlan.SetSecondTag(ar.GetUnsigned());
}

const EmProto_eHal::ConfigFields<ConfigCFMVlan>& ConfigCFMVlan::Fields()
{
    using R = ConfigCFMVlan;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr ConfigClass kClass = ItemClass("CFM::ConfigCFMVlan::SerializeIn", kVersion, __LINE__);
// The edit ids are the ConfigVlan field numbers less 100, so a field numbered 105 would be edited
// as 5. The null hook leaves these rows nothing to read from an archive. The macro is undefined
// after the table because the trunk range below defines the same name with other parameters.
#define CFM_VLAN_EDIT(name, field) \
    F::Hook(name, nullptr).Edit(field - 100).OnEdit(&EditVlanField<R, &R::m_vlan, field>)
    // v1Vlan applies to version 1 alone and vlan from version 2 on, so an archive's tag is read by
    // exactly one of them. The MAC ranges follow in both versions.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Hook("clear", &R::ReadClear).Archived(1),
        F::Hook("v1Vlan", &R::ReadV1Vlan).Archived(1, 1),
        F::Member<&R::m_vlan>("vlan").Archived(2),
        F::Member<&R::m_macRanges>("MacRangeList").Archived(1).Edit(kFieldMacRanges),
        CFM_VLAN_EDIT("flags", ConfigVlan::kFieldFlags),
        CFM_VLAN_EDIT("outerVlanId", ConfigVlan::kFieldFirstVlanId),
        CFM_VLAN_EDIT("innerVlanId", ConfigVlan::kFieldSecondVlanId),
        CFM_VLAN_EDIT("outerCfi", ConfigVlan::kFieldFirstCfi),
        CFM_VLAN_EDIT("innerCfi", ConfigVlan::kFieldSecondCfi),
        CFM_VLAN_EDIT("outerPriority", ConfigVlan::kFieldFirstPriority),
        CFM_VLAN_EDIT("innerPriority", ConfigVlan::kFieldSecondPriority),
        CFM_VLAN_EDIT("outerTpid", ConfigVlan::kFieldFirstTpid),
        CFM_VLAN_EDIT("innerTpid", ConfigVlan::kFieldSecondTpid),
    };
#undef CFM_VLAN_EDIT
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// --- trunk MAC range ---

void ConfigCFMTrunkMacRange::ResetTrunkMacRange()
{
    // Resets the item's own fields and the nested MAC range, whose count thus becomes 1, not 0.
    m_vlanEnabled = false;
    EmProto_eHal::ResetVlanTag(m_vlan);
    m_macRange.ResetMacRange();
    m_isid = 0;
}

// The nested range is archived as one row, while its addresses, count and value are edited through
// views. The macCount view uses the count rule of ConfigCFMMacRange, so both ways of editing a
// count keep the same limits.
const EmProto_eHal::ConfigFields<ConfigCFMTrunkMacRange>& ConfigCFMTrunkMacRange::Fields()
{
    using R = ConfigCFMTrunkMacRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr ConfigClass kClass =
        ItemClass("CFM::ConfigCFMTrunkMacRange::SerializeIn", kVersion, __LINE__);
    // The VLAN edits count only while the service's VLAN is in use.
#define CFM_VLAN_EDIT(name, id, field) \
    F::Hook(name, nullptr).Edit(id).OnEdit(&EditVlanField<R, &R::m_vlan, field, &R::VlanOn>)
    // Version 2 put vlanEnabled in front of isid, so a version 1 archive goes from the reset
    // straight to isid.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Hook("reset", &R::ReadReset).Archived(1),
        F::Member<&R::m_vlanEnabled>("vlanEnabled").Archived(2).Edit(kFieldVlanEnabled),
        F::Member<&R::m_isid>("isid").Archived(1).Edit(kFieldIsid).Clamp(kIsidRule),
        F::Member<&R::m_vlan>("vlan").Archived(1),
        F::Member<&R::m_macRange>("macRange").Archived(1),
        CFM_VLAN_EDIT("vlanFlags", kFieldVlanFlags, ConfigVlan::kFieldFlags),
        CFM_VLAN_EDIT("outerVlanId", kFieldOuterVlanId, ConfigVlan::kFieldFirstVlanId),
        CFM_VLAN_EDIT("innerVlanId", kFieldInnerVlanId, ConfigVlan::kFieldSecondVlanId),
        CFM_VLAN_EDIT("outerPriority", kFieldOuterPriority, ConfigVlan::kFieldFirstPriority),
        CFM_VLAN_EDIT("innerPriority", kFieldInnerPriority, ConfigVlan::kFieldSecondPriority),
        CFM_VLAN_EDIT("outerTpid", kFieldOuterTpid, ConfigVlan::kFieldFirstTpid),
        CFM_VLAN_EDIT("innerTpid", kFieldInnerTpid, ConfigVlan::kFieldSecondTpid),
        F::View<&R::GetFirstMac, &R::SetFirstMac>("firstMacAddress").Edit(kFieldFirstMacAddress).Unlisted(),
        F::View<&R::GetMacCount, &R::SetMacCount>("macCount")
            .Edit(kFieldMacCount)
            .Clamp(ConfigCFMMacRange::kCountRule)
            .Unlisted(),
        F::View<&R::GetSecondMac, &R::SetSecondMac>("secondMacAddress").Edit(kFieldSecondMacAddress).Unlisted(),
        F::View<&R::GetMacRangeValue, &R::SetMacRangeValue>("macRangeValue").Edit(kFieldMacRangeValue).Unlisted(),
    };
#undef CFM_VLAN_EDIT
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

}  // namespace CFM
