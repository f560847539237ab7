#include "eISISSRMappingServer.h"

#include <utility>

#include "eArchive.h"
#include "eISISRouter.h"

EISISSRMappingServer::EISISSRMappingServer()
{
    prefix.Reset(EmProto_EIPAddress::kFamilyIPv4);
    Reset();
}

EISISSRMappingServer::EISISSRMappingServer(const EISISSRMappingServer& other)
    : EmProto_eHal::ConfigComponent2(other),
      spareFlag(other.spareFlag),
      prefix(other.prefix),
      prefixLength(other.prefixLength),
      range(other.range),
      sidValue(other.sidValue),
      flagM(other.flagM),
      flagS(other.flagS),
      flagD(other.flagD),
      flagA(other.flagA),
      algorithm(other.algorithm),
      weight(other.weight),
      flagR(other.flagR),
      flagN(other.flagN),
      flagP(other.flagP),
      flagE(other.flagE),
      flagV(other.flagV),
      flagL(other.flagL),
      localId(other.localId)
{
}

EISISSRMappingServer::~EISISSRMappingServer()
{
    EISISSRMappingServer::Reset();
}

void EISISSRMappingServer::Reset()
{
    spareFlag = false;
    prefix.Reset(prefix.GetFamily() == EmProto_EIPAddress::kFamilyIPv6 ? EmProto_EIPAddress::kFamilyIPv6
                                                                        : EmProto_EIPAddress::kFamilyIPv4);
    prefixLength = range = sidValue = 0;
    flagM = flagS = flagD = flagA = false;
    algorithm = weight = 0;
    flagR = flagN = flagP = flagE = flagV = flagL = false;
    localId = 0;
    m_router = nullptr;
}

void EISISSRMappingServer::Swap(EISISSRMappingServer& o)
{
    std::swap(spareFlag, o.spareFlag);
    prefix.Swap(o.prefix);
    std::swap(prefixLength, o.prefixLength);
    std::swap(range, o.range);
    std::swap(sidValue, o.sidValue);
    std::swap(flagM, o.flagM);
    std::swap(flagS, o.flagS);
    std::swap(flagD, o.flagD);
    std::swap(flagA, o.flagA);
    std::swap(algorithm, o.algorithm);
    std::swap(weight, o.weight);
    std::swap(flagR, o.flagR);
    std::swap(flagN, o.flagN);
    std::swap(flagP, o.flagP);
    std::swap(flagE, o.flagE);
    std::swap(flagV, o.flagV);
    std::swap(flagL, o.flagL);
    std::swap(localId, o.localId);
}

void EISISSRMappingServer::Assign(const EISISSRMappingServer& other)
{
    if (&other == this) return;
    EISISSRMappingServer copy(other);
    Swap(copy);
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

void EISISSRMappingServer::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    EmProto_eHal::ConfigComponent2::SerializeOut(ar);
    ar << spareFlag << prefix << prefixLength << range << sidValue << flagM << flagS << flagD << flagA << algorithm
       << weight << flagR << flagN << flagP << flagE << flagV << flagL << localId;
}

void EISISSRMappingServer::SerializeIn(EmProto_EArchive& ar)
{
    EISISSRMappingServer::Reset();
    switch (ar.GetUnsigned()) {
    case 0x1101002: EmProto_eHal::ConfigComponent2::SerializeIn(ar); [[fallthrough]];
    case 0x1101001: break;
    default: EMPROTO_SERIALIZE_ERROR("EISISSRMappingServer::SerializeIn");
    }
    ar >> spareFlag >> prefix >> prefixLength >> range >> sidValue >> flagM >> flagS >> flagD >> flagA >> algorithm >>
        weight >> flagR >> flagN >> flagP >> flagE >> flagV >> flagL >> localId;
}
