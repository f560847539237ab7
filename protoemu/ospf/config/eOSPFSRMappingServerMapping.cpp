#include "eOSPFSRMappingServerMapping.h"

#include <utility>

#include "eArchive.h"
#include "eOSPFInterface.h"

void EOSPFSRMappingServerMapping::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    if (parent == nullptr) return;
    Parent = dynamic_cast<const EOSPFInterface*>(parent);
}

void EOSPFSRMappingServerMapping::GetIDPath(EmProto_EComponentId& path) const
{
    path.Clear();
    if (Parent) Parent->GetComponentId(path);
}

bool EOSPFSRMappingServerMapping::IsSRMappingServerMappingPath(const EmProto_EComponentId& path)
{
    return path.GetLength() >= 7 && path.GetId(static_cast<int>(path.GetLength()) - 2) == kListId;
}

uint32_t EOSPFSRMappingServerMapping::GetSRMappingServerMappingId(const EmProto_EComponentId& path)
{
    return IsSRMappingServerMappingPath(path) ? path.GetLastId() : 0xFFFFFFFFu;
}

const EmProto_eHal::ConfigFields<EOSPFSRMappingServerMapping>& EOSPFSRMappingServerMapping::Fields()
{
    using R = EOSPFSRMappingServerMapping;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigLegacyWord kOlderWords[] = {{kVersionNoComponent, 1}};
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EOSPFSRMappingServerMapping::SerializeIn",
        .version = 2,
        .versionWord = kVersion,
        .legacy = kOlderWords,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 2,
        .resetBeforeRead = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::Parent>("parent").Kept(),
        // A reset keeps the ID; every archive carries it.
        F::Member<&R::LocalId>("localId").Archived(1).NotReset(),
        F::Member<&R::Enabled>("enabled").Archived(1),
        F::Member<&R::AddressPrefix>("addressPrefix").Archived(1),
        F::Member<&R::PrefixLength>("prefixLength").Archived(1),
        F::Member<&R::RangeSize>("rangeSize").Archived(1),
        F::Member<&R::IAFlag>("iaFlag").Archived(1),
        F::Member<&R::StartSID>("startSid").Archived(1),
        F::Member<&R::Algorithm>("algorithm").Archived(1),
        F::Member<&R::NPFlag>("npFlag").Archived(1),
        F::Member<&R::MFlag>("mFlag").Archived(1),
        F::Member<&R::EFlag>("eFlag").Archived(1),
        F::Member<&R::VFlag>("vFlag").Archived(1),
        F::Member<&R::LFlag>("lFlag").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}
