#include "eOSPFSRMappingServerMapping.h"

#include <utility>

#include "eArchive.h"
#include "eOSPFInterface.h"

EOSPFSRMappingServerMapping::EOSPFSRMappingServerMapping(const EOSPFSRMappingServerMapping& other)
    : EmProto_eHal::ConfigComponent2(other),
      LocalId(other.LocalId),
      Enabled(other.Enabled),
      AddressPrefix(other.AddressPrefix),
      PrefixLength(other.PrefixLength),
      RangeSize(other.RangeSize),
      IAFlag(other.IAFlag),
      StartSID(other.StartSID),
      Algorithm(other.Algorithm),
      NPFlag(other.NPFlag),
      MFlag(other.MFlag),
      EFlag(other.EFlag),
      VFlag(other.VFlag),
      LFlag(other.LFlag)
{
}

void EOSPFSRMappingServerMapping::Swap(EOSPFSRMappingServerMapping& other)
{
    std::swap(LocalId, other.LocalId);
    std::swap(Enabled, other.Enabled);
    std::swap(AddressPrefix, other.AddressPrefix);
    std::swap(PrefixLength, other.PrefixLength);
    std::swap(RangeSize, other.RangeSize);
    std::swap(IAFlag, other.IAFlag);
    std::swap(StartSID, other.StartSID);
    std::swap(Algorithm, other.Algorithm);
    std::swap(NPFlag, other.NPFlag);
    std::swap(MFlag, other.MFlag);
    std::swap(EFlag, other.EFlag);
    std::swap(VFlag, other.VFlag);
    std::swap(LFlag, other.LFlag);
}

void EOSPFSRMappingServerMapping::Reset()
{
    EOSPFSRMappingServerMapping fresh;
    fresh.LocalId = LocalId;
    Swap(fresh);
}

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

void EOSPFSRMappingServerMapping::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    EmProto_eHal::ConfigComponent2::SerializeOut(ar);
    ar << LocalId << Enabled << AddressPrefix << PrefixLength << RangeSize << IAFlag << StartSID << Algorithm
       << NPFlag << MFlag << EFlag << VFlag << LFlag;
}

void EOSPFSRMappingServerMapping::SerializeIn(EmProto_EArchive& ar)
{
    EOSPFSRMappingServerMapping fresh;
    Swap(fresh);
    LocalId = 0;
    const uint32_t version = ar.GetUnsigned();
    if (version == static_cast<uint32_t>(kVersion)) {
        EmProto_eHal::ConfigComponent2::SerializeIn(ar);
    } else if (version != static_cast<uint32_t>(kVersionNoComponent)) {
        EMPROTO_SERIALIZE_ERROR("EOSPFSRMappingServerMapping::SerializeIn");
    }
    ar >> LocalId >> Enabled >> AddressPrefix >> PrefixLength >> RangeSize >> IAFlag >> StartSID >> Algorithm >>
        NPFlag >> MFlag >> EFlag >> VFlag >> LFlag;
}
