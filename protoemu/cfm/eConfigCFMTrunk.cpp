/*
 * Sets up a CFM trunk, adds to its capped list of MAC ranges and describes its archive and edit
 * fields. The constructor ties the list to the trunk, and AddMacRange fills it with copies. The
 * table in Fields serves several archive versions at once, each row naming the first version that
 * has it.
 */
#include "eConfigCFMTrunk.h"

#include "eArchive.h"

namespace CFM {

ConfigCFMTrunk::ConfigCFMTrunk()
{
    // The list's name is also the name of its row in Fields. The parent pointer refers to this
    // very object.
    m_macRanges.SetName("PBBTEMacRangeList");
    m_macRanges.SetLocalId(kMacRangeListId);
    m_macRanges.SetParent(this);
}

// Returns the id of the stored copy, or 0 both when the trunk already has kMaxMacRanges ranges and
// when the list does not take the copy. The limit is tested first, so a full trunk's list is left
// untouched.
uint32_t ConfigCFMTrunk::AddMacRange(const ConfigCFMTrunkMacRange& range)
{
    if (m_macRanges.GetCount() >= kMaxMacRanges) return 0;
    const auto it = m_macRanges.AddCopy(range);
    return it == m_macRanges.End() ? 0 : m_macRanges.GetIDAt(it);
}

void ConfigCFMTrunk::ResetPackedDefaults()
{
    m_vlanTag = kDefaultVlanTag;
    // Only bits 0 to 14 take their defaults. The current word is passed in so that the bits above
    // them survive, whereas the VLAN tag is replaced whole.
    m_trunkFlags = WithFlagPart(m_trunkFlags, 0, 15, kDefaultTrunkFlags);
}

// Newer rows come first, so an older archive simply starts further down: version 3 at mepOptions,
// version 2 at PBBTEMacRangeList and version 1 at mepId. A row of a new version therefore belongs
// at the top. trunkFlags and vlanTag are archived as whole words without edit ids, while views
// such as mdLevel and vlanId have edit ids but add nothing to the archive.
const EmProto_eHal::ConfigFields<ConfigCFMTrunk>& ConfigCFMTrunk::Fields()
{
    using R = ConfigCFMTrunk;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "CFM::ConfigCFMTrunk::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent,
        .baseFirst = true,
        .line = __LINE__,
    };
    // Each version put its additions in front of the older ones; the
    // blocks are read in their own archive forms.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_aisParams>("aisParams").Archived(4).Edit(kFieldAisParams).Nested(),
        F::Member<&R::m_lckParams>("lckParams").Archived(4).Edit(kFieldLckParams).Nested(),
        F::Member<&R::m_tstParams>("tstParams").Archived(4).Edit(kFieldTstParams).Nested(),
        F::Member<&R::m_lmParams>("lmParams").Archived(4).Edit(kFieldLmParams).Nested(),
        F::Member<&R::m_mepOptions>("mepOptions").Archived(3).Edit(kFieldMepOptions),
        F::Member<&R::m_priorityParams>("priorityParams").Archived(3).Edit(kFieldPriorityParams).Nested(),
        F::Member<&R::m_periodicOamParams>("periodicOamParams").Archived(3).Edit(kFieldPeriodicOamParams).Nested(),
        F::Member<&R::m_optionalTlv>("optionalTlv").Archived(3).Edit(kFieldOptionalTlv).Nested(),
        F::Member<&R::m_mepOptions2>("mepOptions2").Archived(3).Edit(kFieldMepOptions2),
        F::Member<&R::m_trunkVlanId2>("trunkVlanId2").Setter<&R::SetTrunkVlanId2>().Archived(3).Edit(kFieldTrunkVlanId2),
        F::Member<&R::m_macRanges>("PBBTEMacRangeList").Archived(2).Edit(kFieldMacRanges),
        F::Member<&R::m_mepId>("mepId").Archived(1).Edit(kFieldMepId).Clamp(kMepIdRule),
        F::Member<&R::m_firstMacAddress>("firstMacAddress").Archived(1).Edit(kFieldFirstMacAddress),
        F::Member<&R::m_secondMacAddress>("secondMacAddress").Archived(1).Edit(kFieldSecondMacAddress),
        F::Member<&R::m_trunkFlags>("trunkFlags").Archived(1),
        F::Member<&R::m_vlanTag>("vlanTag").Archived(1),
        F::Member<&R::m_shortMaName>("shortMaName").Setter<&R::SetShortMaName>().Archived(1).Edit(kFieldShortMaName),
        F::Member<&R::m_mdName>("mdName").Setter<&R::SetMdName>().Archived(1).Edit(kFieldMdName),
        F::View<&R::GetShortMaNameFormat, &R::SetShortMaNameFormat>("shortMaNameFormat")
            .Edit(kFieldShortMaNameFormat)
            .Unlisted(),
        F::View<&R::GetMdLevel, &R::SetMdLevel>("mdLevel").Edit(kFieldMdLevel).Unlisted(),
        F::View<&R::GetCciInterval, &R::SetCciInterval>("cciInterval").Edit(kFieldCciInterval).Unlisted(),
        F::View<&R::GetMdNameFormat, &R::SetMdNameFormat>("mdNameFormat").Edit(kFieldMdNameFormat).Unlisted(),
        F::View<&R::GetVlanId, &R::SetVlanId>("vlanId").Edit(kFieldVlanId).Unlisted(),
        F::View<&R::GetVlanPriority, &R::SetVlanPriority>("vlanPriority").Edit(kFieldVlanPriority).Unlisted(),
        F::View<&R::GetVlanTpid, &R::SetVlanTpid>("vlanTpid").Edit(kFieldVlanTpid).Unlisted(),
        F::View<&R::GetRdiMode, &R::SetRdiMode>("rdiMode").Edit(kFieldRdiMode).Unlisted(),
        F::View<&R::GetOptionBit14, &R::SetOptionBit14>("optionBit14").Edit(kFieldOptionBit14).Unlisted(),
    };
    // The table is a compile-time constant with static storage, so the reference returned stays
    // valid and all trunks share it.
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

}  // namespace CFM
