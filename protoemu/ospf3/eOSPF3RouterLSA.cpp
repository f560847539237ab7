#include "eOSPF3RouterLSA.h"

#include "eArchive.h"

void EOSPF3InterfaceInfo::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << m_adjSidEnabled << m_adjSidFlagB << m_adjSidFlagV << m_adjSidFlagL << m_adjSidFlagG
       << m_adjSidFlagP << m_adjSidWeight << m_adjSidValue << m_interfaceId << m_neighborInterfaceId
       << m_neighborRouterId << m_metric << m_linkType;
}

void EOSPF3InterfaceInfo::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    switch (ar.GetUnsigned()) {
    case static_cast<unsigned>(kVersion):
        ar >> m_adjSidEnabled >> m_adjSidFlagB >> m_adjSidFlagV >> m_adjSidFlagL >> m_adjSidFlagG >> m_adjSidFlagP >>
            m_adjSidWeight;
        [[fallthrough]];
    case kVersionNoFlags: ar >> m_adjSidValue; break;
    case kVersionNoSid: break;
    default: EMPROTO_SERIALIZE_ERROR("EOSPF3InterfaceInfo::SerializeIn");
    }
    ar >> m_interfaceId >> m_neighborInterfaceId >> m_neighborRouterId >> m_metric >> m_linkType;
}

std::string EOSPF3InterfaceInfo::ToString() const
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    SerializeOut(ar);
    return ar.ToText();
}

EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EOSPF3InterfaceInfo& info)
{
    info.SerializeOut(ar);
    return ar;
}

EmProto_EArchive& operator>>(EmProto_EArchive& ar, EOSPF3InterfaceInfo& info)
{
    info.SerializeIn(ar);
    return ar;
}

bool EOSPF3RouterLSA::RemoveInterfaceInfo(size_t index)
{
    if (index >= m_interfaceInfos.size()) return false;
    m_interfaceInfos.erase(m_interfaceInfos.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

const EmProto_eHal::ConfigFields<EOSPF3RouterLSA>& EOSPF3RouterLSA::Fields()
{
    using R = EOSPF3RouterLSA;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EOSPF3RouterLSA::SerializeIn", .version = kVersion, .oldest = kVersionNoFlags};
    // The flags of later versions come first.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_extraFlag2>("extraFlag2").Archived(kVersion),
        F::Member<&R::m_extraFlag1>("extraFlag1").Archived(kVersionOneFlag),
        F::Hook("base", &ReadBaseRow, &WriteBaseRow).Archived(kVersionNoFlags),
        F::Member<&R::m_flags>("flags").Archived(kVersionNoFlags),
        F::Member<&R::m_options>("options").Archived(kVersionNoFlags),
        F::Member<&R::m_interfaceInfos>("interfaceInfos").Archived(kVersionNoFlags),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}
