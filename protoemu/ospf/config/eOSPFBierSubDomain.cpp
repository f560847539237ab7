#include "eOSPFBierSubDomain.h"

#include <utility>

#include "eArchive.h"
#include "eArchiveCounts.h"
#include "eOSPFRouter.h"

EOSPFBierSubDomain::EOSPFBierSubDomain(const EOSPFBierSubDomain& other)
    : EmProto_eHal::ConfigComponent2(other),
      LocalId(other.LocalId),
      MTID(other.MTID),
      IPA(other.IPA),
      SubDomainId(other.SubDomainId),
      BAR(other.BAR),
      BFRId(other.BFRId),
      EncapsulationCount(other.EncapsulationCount),
      Encapsulations(other.Encapsulations)
{
}

void EOSPFBierSubDomain::Swap(EOSPFBierSubDomain& other)
{
    std::swap(LocalId, other.LocalId);
    std::swap(MTID, other.MTID);
    std::swap(IPA, other.IPA);
    std::swap(SubDomainId, other.SubDomainId);
    std::swap(BAR, other.BAR);
    std::swap(BFRId, other.BFRId);
    std::swap(EncapsulationCount, other.EncapsulationCount);
    Encapsulations.swap(other.Encapsulations);
}

void EOSPFBierSubDomain::Reset()
{
    EOSPFBierSubDomain fresh;
    Swap(fresh);
    Parent = nullptr;
}

void EOSPFBierSubDomain::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    if (parent == nullptr) return;
    Parent = dynamic_cast<const EOSPFRouter*>(parent);
}

void EOSPFBierSubDomain::GetIDPath(EmProto_EComponentId& path) const
{
    path.Clear();
    if (Parent) Parent->GetComponentId(path);
}

void EOSPFBierSubDomain::AddEncapsulation(const EBierMPLSEncapsulation& encapsulation)
{
    Encapsulations.push_back(encapsulation);
    EncapsulationCount = static_cast<int32_t>(Encapsulations.size());
}

bool EOSPFBierSubDomain::IsBierSubDomainPath(const EmProto_EComponentId& path)
{
    return path.GetLength() >= 5 && path.GetId(static_cast<int>(path.GetLength()) - 2) == kListId;
}

uint32_t EOSPFBierSubDomain::GetBierSubDomainId(const EmProto_EComponentId& path)
{
    return IsBierSubDomainPath(path) ? path.GetLastId() : 0xFFFFFFFFu;
}

void EOSPFBierSubDomain::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    EmProto_eHal::ConfigComponent2::SerializeOut(ar);
    // The count written is the list's, so writer and list never disagree.
    ar << MTID << IPA << SubDomainId << BAR << BFRId << static_cast<int32_t>(Encapsulations.size());
    for (const EBierMPLSEncapsulation& e : Encapsulations) ar << e.BitStringLength << e.MaxSI << e.Label;
    ar << LocalId;
}

void EOSPFBierSubDomain::SerializeIn(EmProto_EArchive& ar)
{
    static constexpr const char* kFn = "EOSPFBierSubDomain::SerializeIn";
    Reset();
    const uint32_t version = ar.GetUnsigned();
    if (version == static_cast<uint32_t>(kVersion)) {
        EmProto_eHal::ConfigComponent2::SerializeIn(ar);
    } else if (version != static_cast<uint32_t>(kVersionNoComponent)) {
        EMPROTO_SERIALIZE_ERROR(kFn);
    }
    ar >> MTID >> IPA >> SubDomainId >> BAR >> BFRId;
    const unsigned count = EmProto_GetSignedCount(ar, kFn);
    for (unsigned i = 0; i < count; ++i) {
        EBierMPLSEncapsulation e;
        ar >> e.BitStringLength >> e.MaxSI >> e.Label;
        Encapsulations.push_back(e);
    }
    EncapsulationCount = static_cast<int32_t>(Encapsulations.size());
    ar >> LocalId;
}
