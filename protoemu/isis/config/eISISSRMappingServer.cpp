#include "eISISSRMappingServer.h"



#include "eArchive.h"
#include "eISISRouter.h"

const EmProto_eHal::ConfigFields<EISISSRMappingServer>& EISISSRMappingServer::Fields()
{
    using R = EISISSRMappingServer;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigLegacyWord kNoComponent[] = {{0x1101001, 1}};
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EISISSRMappingServer::SerializeIn",
        .version = 2,
        .versionWord = kVersion,
        .legacy = kNoComponent,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 2,
        .resetBeforeRead = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_router>("router").NotCopied(),
        F::Member<&R::spareFlag>("spareFlag").Archived(1),
        F::Member<&R::prefix>("prefix").Archived(1),
        F::Member<&R::prefixLength>("prefixLength").Archived(1),
        F::Member<&R::range>("range").Archived(1),
        F::Member<&R::sidValue>("sidValue").Archived(1),
        F::Member<&R::flagM>("flagM").Archived(1),
        F::Member<&R::flagS>("flagS").Archived(1),
        F::Member<&R::flagD>("flagD").Archived(1),
        F::Member<&R::flagA>("flagA").Archived(1),
        F::Member<&R::algorithm>("algorithm").Archived(1),
        F::Member<&R::weight>("weight").Archived(1),
        F::Member<&R::flagR>("flagR").Archived(1),
        F::Member<&R::flagN>("flagN").Archived(1),
        F::Member<&R::flagP>("flagP").Archived(1),
        F::Member<&R::flagE>("flagE").Archived(1),
        F::Member<&R::flagV>("flagV").Archived(1),
        F::Member<&R::flagL>("flagL").Archived(1),
        F::Member<&R::localId>("localId").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

EISISSRMappingServer::~EISISSRMappingServer() = default;

void EISISSRMappingServer::Reset()
{
    const bool ipv6 = prefix.GetFamily() == EmProto_EIPAddress::kFamilyIPv6;
    Fields().Reset(*this);
    if (ipv6) prefix.Reset(EmProto_EIPAddress::kFamilyIPv6);
}

void EISISSRMappingServer::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    m_router = dynamic_cast<const EISISRouter*>(parent);
}

void EISISSRMappingServer::GetRouterPath(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_router != nullptr) m_router->GetComponentId(path);
}

bool EISISSRMappingServer::IsIpv4MappingPath(const EmProto_EComponentId& path)
{
    return path.GetLength() == 5 && path.GetId(3) == kIpv4ListIndex;
}

bool EISISSRMappingServer::IsIpv6MappingPath(const EmProto_EComponentId& path)
{
    return path.GetLength() == 5 && path.GetId(3) == kIpv6ListIndex;
}

uint8_t EISISSRMappingServer::GetBindingFlags(bool ipv6List) const
{
    return static_cast<uint8_t>((ipv6List ? kBindingFlagF : 0) | (flagM ? kBindingFlagM : 0) |
                                (flagS ? kBindingFlagS : 0) | (flagD ? kBindingFlagD : 0) |
                                (flagA ? kBindingFlagA : 0));
}

uint8_t EISISSRMappingServer::GetPrefixSidFlags() const
{
    return static_cast<uint8_t>((flagR ? 0x80 : 0) | (flagN ? 0x40 : 0) | (flagP ? 0x20 : 0) | (flagE ? 0x10 : 0) |
                                (flagV ? 0x08 : 0) | (flagL ? 0x04 : 0));
}

