#include "eISISUserLSP.h"



#include "eArchive.h"
#include "eISISRouter.h"

const EmProto_eHal::ConfigFields<EISISUserLSP>& EISISUserLSP::Fields()
{
    using R = EISISUserLSP;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigLegacyWord kNoComponent[] = {{kVersionNoComponent, 1}};
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EISISUserLSP::SerializeIn",
        .version = 2,
        .versionWord = kVersion,
        .legacy = kNoComponent,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 2,
        .resetBeforeRead = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_router>("router").Kept(),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_enabled>("enabled").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void EISISUserLSP::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    if (parent != nullptr) m_router = dynamic_cast<const EISISRouter*>(parent);
}

void EISISUserLSP::GetComponentId(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_router != nullptr) m_router->GetComponentId(path);
    path.Append(kListIndex);
    path.Append(m_localId);
}

