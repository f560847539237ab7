#include "eISISSPBNodeRangeValues.h"

#include <algorithm>
#include <string>

#include "eArchive.h"
#include "eISISArchiveParts.h"
#include "eISISVersionedRows.h"

// ---- VLAN tags of an I-SID range ----

EISISSPBIsidSettings::EISISSPBIsidSettings()
{
    EmProto_eHal::ResetVlanTag(vlanTags);
}

bool EISISSPBIsidSettings::EditTag(uint32_t id, uint32_t value)
{
    if (!vlanEnabled) return true;
    // 18, 19: priority of the first, second tag; 20, 21: their TPIDs.
    const bool first = id == 18 || id == 20;
    uint32_t tag = first ? vlanTags.GetFirstTag() : vlanTags.GetSecondTag();
    if (id <= 19) {
        tag = EISISSPBTag::WithPriority(tag, value);
    } else {
        const uint32_t tpid = EmProto_eHal::ConfigVlan::IsKnownTpid(value) ? value : EISISSPBTag::kDefaultTpid;
        tag = EISISSPBTag::WithTpid(tag, tpid);
    }
    if (first) {
        vlanTags.SetFirstTag(tag);
    } else {
        vlanTags.SetSecondTag(tag);
    }
    return true;
}

// ---- I-SID range values ----

namespace {

// The VLAN ID of edit `field`, of a const or a changeable object.
template <class Values>
auto VlanFieldOf(Values& values, uint32_t field) -> decltype(&values.vlanId7)
{
    switch (field) {
    case 7: return &values.vlanId7;
    case 8: return &values.vlanId8;
    case 9: return &values.vlanId9;
    case 10: return &values.vlanId10;
    case 11: return &values.vlanId11;
    case 12: return &values.vlanId12;
    case 15: return &values.vlanId15;
    default: return nullptr;
    }
}

}  // namespace

uint32_t* EISISSPBNodeIsidValues::VlanField(uint32_t field)
{
    return VlanFieldOf(*this, field);
}

const uint32_t* EISISSPBNodeIsidValues::VlanField(uint32_t field) const
{
    return VlanFieldOf(*this, field);
}

uint32_t EISISSPBNodeIsidValues::GetVlanId(uint32_t field) const
{
    const uint32_t* v = VlanField(field);
    return v != nullptr ? *v : 0;
}

void EISISSPBNodeIsidValues::SetVlanId(uint32_t field, uint32_t vlan)
{
    uint32_t* v = VlanField(field);
    if (v == nullptr) return;
    const uint32_t low = (field == 9 || field == 15) ? 0 : 1;
    *v = std::clamp<uint32_t>(vlan, low, EISISSPBTag::kMaxVlanId);
}

void EISISSPBNodeIsidValues::SetTrMode(uint32_t mode)
{
    trMode = static_cast<uint8_t>(mode);
    tBit = rBit = trMode == 1;
}

namespace {

using IsidRow = EISISVersionedRows::Row<EISISSPBNodeIsidValues>;
template <auto... M>
constexpr IsidRow IsidField(int since)
{
    return EISISVersionedRows::Field<EISISSPBNodeIsidValues, M...>(since);
}

constexpr IsidRow kIsidRows[] = {
    IsidField<&EISISSPBNodeIsidValues::mac23>(5).Edit(23),
    IsidField<&EISISSPBNodeIsidValues::mac22>(4).Edit(22),
    IsidField<&EISISSPBNodeIsidValues::settings, &EISISSPBIsidSettings::vlanEnabled>(3).Edit(17),
    IsidField<&EISISSPBNodeIsidValues::settings, &EISISSPBIsidSettings::vlanTags>(3),
    EISISVersionedRows::LocalId<EISISSPBNodeIsidValues>(2),
    IsidField<&EISISSPBNodeIsidValues::enabled>(1).Edit(0),
    IsidField<&EISISSPBNodeIsidValues::tBit>(1).Edit(4),
    IsidField<&EISISSPBNodeIsidValues::rBit>(1).Edit(5),
    IsidField<&EISISSPBNodeIsidValues::isid>(1),
    IsidField<&EISISSPBNodeIsidValues::isid2>(1),
    IsidField<&EISISSPBNodeIsidValues::vlanId7>(1),
    IsidField<&EISISSPBNodeIsidValues::vlanId8>(1),
    IsidField<&EISISSPBNodeIsidValues::vlanId9>(1),
    IsidField<&EISISSPBNodeIsidValues::vlanId10>(1),
    IsidField<&EISISSPBNodeIsidValues::vlanId11>(1),
    IsidField<&EISISSPBNodeIsidValues::vlanId12>(1),
    IsidField<&EISISSPBNodeIsidValues::vlanId15>(1),
    IsidField<&EISISSPBNodeIsidValues::mac13>(1).Edit(13),
    IsidField<&EISISSPBNodeIsidValues::mac14>(1).Edit(14),
    IsidField<&EISISSPBNodeIsidValues::trMode>(1),
    IsidField<&EISISSPBNodeIsidValues::byte6>(1),
};

}  // namespace

bool EISISSPBNodeIsidValues::Edit(uint32_t id, EmProto_EArchive& ar)
{
    if (VlanField(id) != nullptr) {
        SetVlanId(id, ar.GetUnsigned());
        return true;
    }
    switch (id) {
    case 1: SetIsid(ar.GetUnsigned()); return true;
    case 2: SetIsid2(ar.GetUnsigned()); return true;
    case 3: SetTrMode(ar.GetUnsigned()); return true;
    case 6: byte6 = static_cast<uint8_t>(ar.GetUnsigned()); return true;
    case 18:
    case 19:
    case 20:
    case 21: return settings.EditTag(id, ar.GetUnsigned());
    default: return EISISVersionedRows::Edit<EISISSPBNodeIsidValues>(kIsidRows, *this, id, ar);
    }
}

void EISISSPBNodeIsidValues::Write(EmProto_EArchive& ar, uint32_t localId) const
{
    EISISVersionedRows::Write<EISISSPBNodeIsidValues>(kIsidRows, kVersion, *this, localId, ar);
}

bool EISISSPBNodeIsidValues::Read(EmProto_EArchive& ar, uint32_t& localId)
{
    return EISISVersionedRows::Read<EISISSPBNodeIsidValues>(kIsidRows, kVersion, *this, localId, ar);
}

// ---- base VID values ----

uint32_t EISISSPBNodeBaseVidValues::NumberIsid(uint32_t isid)
{
    if (isid != 1) return isid;
    return std::min(nextIsid++, EISISSPBNodeIsidValues::kMaxIsid);
}

namespace {

using BaseVidRow = EISISVersionedRows::Row<EISISSPBNodeBaseVidValues>;
template <auto M>
constexpr BaseVidRow BaseVidField(int since)
{
    return EISISVersionedRows::Field<EISISSPBNodeBaseVidValues, M>(since);
}

constexpr BaseVidRow kBaseVidRows[] = {
    BaseVidField<&EISISSPBNodeBaseVidValues::vlanTag>(4),
    BaseVidField<&EISISSPBNodeBaseVidValues::nextIsid>(3),
    EISISVersionedRows::LocalId<EISISSPBNodeBaseVidValues>(2),
    BaseVidField<&EISISSPBNodeBaseVidValues::enabled>(1),
    BaseVidField<&EISISSPBNodeBaseVidValues::uFlag>(1).Edit(4),
    BaseVidField<&EISISSPBNodeBaseVidValues::mac>(1).Edit(3),
    BaseVidField<&EISISSPBNodeBaseVidValues::ectAlgorithmIndex>(1),
    BaseVidField<&EISISSPBNodeBaseVidValues::baseVid>(1),
};

}  // namespace

bool EISISSPBNodeBaseVidValues::Edit(uint32_t id, EmProto_EArchive& ar)
{
    switch (id) {
    case 1: SetBaseVid(static_cast<uint16_t>(ar.GetUnsigned())); return true;
    case 2: ectAlgorithmIndex = static_cast<uint8_t>(ar.GetUnsigned()); return true;
    case 6: vlanTag = EISISSPBTag::WithPriority(vlanTag, static_cast<uint16_t>(ar.GetUnsigned())); return true;
    case 7: vlanTag = EISISSPBTag::WithTpid(vlanTag, ar.GetUnsigned()); return true;
    default: return EISISVersionedRows::Edit<EISISSPBNodeBaseVidValues>(kBaseVidRows, *this, id, ar);
    }
}

void EISISSPBNodeBaseVidValues::Write(EmProto_EArchive& ar, uint32_t localId) const
{
    EISISVersionedRows::Write<EISISSPBNodeBaseVidValues>(kBaseVidRows, kVersion, *this, localId, ar);
}

bool EISISSPBNodeBaseVidValues::Read(EmProto_EArchive& ar, uint32_t& localId)
{
    return EISISVersionedRows::Read<EISISSPBNodeBaseVidValues>(kBaseVidRows, kVersion, *this, localId, ar);
}

// ---- MCID texts ----

void EISISSPBMcidTexts::Edit(unsigned index, EmProto_EArchive& ar)
{
    const std::string text = EmProto_ReadFromArchive<std::string>(ar);
    switch (index) {
    case 0: SetName(text); break;
    case 1: SetDigest(text); break;
    case 2: SetAuxName(text); break;
    default: SetAuxDigest(text); break;
    }
}

namespace {

using McidParts = EISISArchiveParts::PartList<&EISISSPBMcidTexts::name, &EISISSPBMcidTexts::digest,
                                              &EISISSPBMcidTexts::auxName, &EISISSPBMcidTexts::auxDigest>;

}  // namespace

void EISISSPBMcidTexts::Write(EmProto_EArchive& ar) const
{
    McidParts::Write(ar, *this);
}

void EISISSPBMcidTexts::Read(EmProto_EArchive& ar, bool cut)
{
    if (!cut) {
        McidParts::Read(ar, *this);
        return;
    }
    for (unsigned index = 0; index < 4; ++index) Edit(index, ar);
}
