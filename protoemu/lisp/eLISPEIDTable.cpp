#include "eLISPEIDTable.h"

#include "eArchive.h"

namespace LISP {

const EmProto_eHal::ConfigFields<ConfigLISPEIDTable>& ConfigLISPEIDTable::Fields()
{
    using R = ConfigLISPEIDTable;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass = LISPClassRow("LISP::ConfigLISPEIDTable::SerializeIn", kVersion);
    // Each version put its additions in front of the older ones: the rows
    // of a version are those whose versions hold it, newest first.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        // One block in the archive, listed and edited value by value.
        F::Member<&R::m_negativeReply>("negativeReply").Unlisted().Archived(5),
        F::View<&R::GetNegativeReplyPart, &R::SetNegativeReply, ELISPNegativeReply::kTtl>("negativeReplyTtl")
            .Edit(kFieldNegativeReplyTtl)
            .Clamp(kNegativeReplyTtlRule),
        F::View<&R::GetNegativeReplyPart, &R::SetNegativeReply, ELISPNegativeReply::kAct>("negativeReplyAct")
            .EditAs<uint8_t>()
            .Edit(kFieldNegativeReplyAct),
        F::View<&R::GetNegativeReplyPart, &R::SetNegativeReply, ELISPNegativeReply::kReserved>("negativeReplyReserved")
            .EditAs<uint16_t>()
            .Edit(kFieldNegativeReplyReserved)
            .Clamp(kNegativeReplyReservedRule),
        F::View<&R::GetNegativeReplyPart, &R::SetNegativeReply, ELISPNegativeReply::kRsvd>("negativeReplyRsvd")
            .EditAs<uint16_t>()
            .Edit(kFieldNegativeReplyRsvd)
            .Clamp(kNegativeReplyRsvdRule),
        F::View<&R::GetNegativeReplyPart, &R::SetNegativeReply, ELISPNegativeReply::kMapVersion>("mapVersionNumber")
            .EditAs<uint16_t>()
            .Edit(kFieldMapVersionNumber)
            .Clamp(kMapVersionRule),
        F::Member<&R::m_instanceIds>("instanceIds").Archived(4).Edit(kFieldInstanceIds),
        F::Member<&R::m_unsentSettingB>("unsentSettingB")
            .Archived(3)
            .Edit(kFieldUnsentSettingB)
            .Clamp(kUnsentSettingBRule),
        F::Member<&R::m_tableOptions>("tableOptions").Setter<&R::SetTableOptions>().ReadThroughSetter().Archived(1),
        F::Member<&R::m_localRanges>("EIDRangeLocalList").Archived(1).Edit(kFieldLocalRanges),
        F::Member<&R::m_remoteRanges>("EIDRangeRemoteList").Archived(1).Edit(kFieldRemoteRanges),
        F::Member<&R::m_msMrAddresses>("MAPServerResolverAddressList").Archived(1).Edit(kFieldMsMrAddresses),
        F::Member<&R::m_acceptPrefixes>("AcceptPrefixList").Archived(1).Edit(kFieldAcceptPrefixes),
        F::Member<&R::m_unsentSettingA>("unsentSettingA").Archived(1).Edit(kFieldUnsentSettingA),
        // Before version 4 a table was one instance.
        F::Hook("instanceId of versions 1 to 3",
                [](R& r, EmProto_EArchive& ar) { r.m_instanceIds = ERangeListValue(ar.GetUnsigned()); })
            .Archived(1, 3),
        F::Member<&R::m_authAlgorithm>("authAlgorithm").Archived(1).Edit(kFieldAuthAlgorithm),
        // A secret: archived for the daemon, never listed.
        F::Member<&R::m_authKey>("authKey").Archived(1).Edit(kFieldAuthKey).Unlisted(),
        F::Member<&R::m_reachabilityCheck>("reachabilityCheck").Archived(1).Edit(kFieldReachabilityCheck),
        F::Member<&R::m_maxRecordsToStore>("maxRecordsToStore").Archived(1).Edit(kFieldMaxRecordsToStore),
        F::Hook("word of version 1", [](R&, EmProto_EArchive& ar) { ar.GetUnsigned(); }).Archived(1, 1),
        F::Member<&R::m_msMrOption>("msMrOption").Archived(1).Edit(kFieldMsMrOption),
        F::View<&R::HasTableOption, &R::SetTableOption, kOptionGlean>("gleanCapability").Edit(kFieldGlean),
        F::View<&R::HasTableOption, &R::SetTableOption, kOptionSmrGeneration>("smrGeneration")
            .Edit(kFieldSmrGeneration),
        F::View<&R::HasTableOption, &R::SetTableOption, kOptionCaching>("caching").Edit(kFieldCaching),
        F::View<&R::HasTableOption, &R::SetTableOption, kOptionAllowAllEids>("allowAllEids").Edit(kFieldAllowAllEids),
        F::View<&R::HasTableOption, &R::SetTableOption, kOptionAutoCompose>("autoCompose").Edit(kFieldAutoCompose),
        F::View<&R::HasTableOption, &R::SetTableOption, kOptionAuthoritative>("authoritative")
            .Edit(kFieldAuthoritative),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

ConfigLISPEIDTable::ConfigLISPEIDTable()
{
    BindList(m_localRanges, "EIDRangeLocalList", kLocalRangeListId, this);
    BindList(m_remoteRanges, "EIDRangeRemoteList", kRemoteRangeListId, this);
    BindList(m_msMrAddresses, "MAPServerResolverAddressList", kMsMrAddressListId, this);
    BindList(m_acceptPrefixes, "AcceptPrefixList", kAcceptPrefixListId, this);
}

uint32_t ConfigLISPEIDTable::AddLocalRange(const ConfigLISPEIDRangeLocal& range)
{
    return AddCopyTo(m_localRanges, range);
}

uint32_t ConfigLISPEIDTable::AddRemoteRange(const ConfigLISPEIDRangeRemote& range)
{
    return AddCopyTo(m_remoteRanges, range);
}

uint32_t ConfigLISPEIDTable::AddMsMrAddress(const ConfigLISPMAPServerResolverAddress& address)
{
    return AddCopyTo(m_msMrAddresses, address);
}

uint32_t ConfigLISPEIDTable::AddAcceptPrefix(const ConfigLISPAcceptPrefix& prefix)
{
    return AddCopyTo(m_acceptPrefixes, prefix);
}

}  // namespace LISP
