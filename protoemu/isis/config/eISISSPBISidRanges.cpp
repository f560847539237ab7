#include "eISISSPBISidRanges.h"

#include <algorithm>
#include <utility>

#include "eArchive.h"
#include "eISISSPBMNetworkRange.h"
#include "eISISSPBTopologyRanges.h"
#include "eISISConfigFields.h"

namespace {

using EISISConfigFields::ReadBool;

}  // namespace

// ---- I-SID ranges of the router ----

EISISSPBISidRanges::EISISSPBISidRanges() : m_mac14("00:00:00:00:00:01") {}

EISISSPBISidRanges::EISISSPBISidRanges(const EISISSPBISidRanges& o)
    : EISISSPBRange(o),
      m_isid(o.m_isid),
      m_vlanId7(o.m_vlanId7),
      m_vlanId8(o.m_vlanId8),
      m_vlanId9(o.m_vlanId9),
      m_vlanId10(o.m_vlanId10),
      m_vlanId11(o.m_vlanId11),
      m_vlanId12(o.m_vlanId12),
      m_vlanId15(o.m_vlanId15),
      m_mac13(o.m_mac13),
      m_mac14(o.m_mac14),
      m_mac22(o.m_mac22),
      m_spareByte6(o.m_spareByte6),
      m_trMode(o.m_trMode),
      m_tBit(o.m_tBit),
      m_rBit(o.m_rBit),
      m_enabled(o.m_enabled),
      m_settings(o.m_settings)
{
}

EISISSPBISidRanges& EISISSPBISidRanges::operator=(const EISISSPBISidRanges& o)
{
    if (this != &o) {
        EISISSPBISidRanges copy(o);
        Swap(copy);
    }
    return *this;
}

EISISSPBISidRanges::~EISISSPBISidRanges() = default;

void EISISSPBISidRanges::Swap(EISISSPBISidRanges& o)
{
    std::swap(m_localId, o.m_localId);
    std::swap(m_isid, o.m_isid);
    std::swap(m_vlanId7, o.m_vlanId7);
    std::swap(m_vlanId8, o.m_vlanId8);
    std::swap(m_vlanId9, o.m_vlanId9);
    std::swap(m_vlanId10, o.m_vlanId10);
    std::swap(m_vlanId11, o.m_vlanId11);
    std::swap(m_vlanId12, o.m_vlanId12);
    std::swap(m_vlanId15, o.m_vlanId15);
    m_mac13.Swap(o.m_mac13);
    m_mac14.Swap(o.m_mac14);
    m_mac22.Swap(o.m_mac22);
    std::swap(m_spareByte6, o.m_spareByte6);
    std::swap(m_trMode, o.m_trMode);
    std::swap(m_tBit, o.m_tBit);
    std::swap(m_rBit, o.m_rBit);
    std::swap(m_enabled, o.m_enabled);
    std::swap(m_settings, o.m_settings);
}

void EISISSPBISidRanges::Reset()
{
    EISISSPBISidRanges fresh;
    Swap(fresh);
}

void EISISSPBISidRanges::SetIsid(uint32_t isid)
{
    m_isid = std::clamp<uint32_t>(isid, 1, kMaxIsid);
}

void EISISSPBISidRanges::SetTrMode(int32_t mode)
{
    m_trMode = mode;
    m_tBit = m_rBit = mode == 1;
}

uint32_t* EISISSPBISidRanges::VlanField(uint32_t field)
{
    switch (field) {
    case 7: return &m_vlanId7;
    case 8: return &m_vlanId8;
    case 9: return &m_vlanId9;
    case 10: return &m_vlanId10;
    case 11: return &m_vlanId11;
    case 12: return &m_vlanId12;
    case 15: return &m_vlanId15;
    default: return nullptr;
    }
}

uint32_t EISISSPBISidRanges::GetVlanId(uint32_t field) const
{
    const uint32_t* v = const_cast<EISISSPBISidRanges*>(this)->VlanField(field);
    return v != nullptr ? *v : 0;
}

void EISISSPBISidRanges::SetVlanId(uint32_t field, uint32_t vlan)
{
    if (uint32_t* v = VlanField(field)) *v = std::clamp<uint32_t>(vlan, 1, EISISSPBTag::kMaxVlanId);
}

// server, router list, router, 64, topology, 14, base VID range, 6, local ID
bool EISISSPBISidRanges::IsIsidRangePath(const EmProto_EComponentId& path)
{
    return path.GetLength() == 9 && path.GetId(7) == kListIndex;
}

uint32_t EISISSPBISidRanges::GetIsidRangeIdFromPath(const EmProto_EComponentId& path)
{
    return IsIsidRangePath(path) ? path.GetId(8) : 0;
}

bool EISISSPBISidRanges::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                     EmProto_EArchive& ar)
{
    if (first == last) return false;
    const uint32_t id = *first;
    if (VlanField(id) != nullptr) {
        SetVlanId(id, ar.GetUnsigned());
        return true;
    }
    switch (id) {
    case kFieldIsid: SetIsid(ar.GetUnsigned()); return true;
    case kFieldTrMode: SetTrMode(ar.GetSigned()); return true;
    case kFieldTBit: m_tBit = ReadBool(ar); return true;
    case kFieldRBit: m_rBit = ReadBool(ar); return true;
    case kFieldSpareByte6: m_spareByte6 = static_cast<uint8_t>(ar.GetUnsigned()); return true;
    case kFieldMac13: m_mac13 = EmProto_ReadFromArchive<EmProto_EMACAddress>(ar); return true;
    case kFieldMac14: m_mac14 = EmProto_ReadFromArchive<EmProto_EMACAddress>(ar); return true;
    case kFieldMac22: m_mac22 = EmProto_ReadFromArchive<EmProto_EMACAddress>(ar); return true;
    case kFieldVlanEnabled: m_settings.vlanEnabled = ReadBool(ar); return true;
    case 18:
    case 19:
    case 20:
    case 21: return m_settings.EditTag(id, ar.GetUnsigned());
    default: EMPROTO_SERIALIZE_ERROR_TEXT("EISISSPBISidRanges::ProcessEdit", "Unknown ID");
    }
}

void EISISSPBISidRanges::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    EmProto_eHal::ConfigComponent2::SerializeOut(ar);
    ar << m_mac22 << m_settings.vlanEnabled << m_settings.vlanTags << m_vlanId7 << m_vlanId8 << m_vlanId9
       << m_vlanId10 << m_vlanId11 << m_vlanId12 << m_vlanId15 << m_mac13 << m_mac14 << m_spareByte6 << m_localId
       << m_enabled << m_isid << m_trMode << m_tBit << m_rBit;
}

void EISISSPBISidRanges::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    // Each version adds its group in front of the older ones.
    switch (ar.GetSigned()) {
    case 6: EmProto_eHal::ConfigComponent2::SerializeIn(ar); [[fallthrough]];
    case 5: ar >> m_mac22; [[fallthrough]];
    case 4: ar >> m_settings.vlanEnabled >> m_settings.vlanTags; [[fallthrough]];
    case 3:
        ar >> m_vlanId7 >> m_vlanId8 >> m_vlanId9 >> m_vlanId10 >> m_vlanId11 >> m_vlanId12 >> m_vlanId15 >> m_mac13 >>
            m_mac14 >> m_spareByte6;
        [[fallthrough]];
    case 2: ar >> m_localId; [[fallthrough]];
    case 1: break;
    default: EMPROTO_SERIALIZE_ERROR("EISISSPBISidRanges::SerializeIn");
    }
    ar >> m_enabled >> m_isid >> m_trMode >> m_tBit >> m_rBit;
}

// ---- I-SID ranges of simulated SPBM nodes ----

EISISSPBNodeISIDRange& EISISSPBNodeISIDRange::operator=(const EISISSPBNodeISIDRange& o)
{
    if (this != &o) {
        EISISSPBRange::operator=(o);
        m_values = o.m_values;
    }
    return *this;
}

EISISSPBNodeISIDRange::~EISISSPBNodeISIDRange() = default;

void EISISSPBNodeISIDRange::Swap(EISISSPBNodeISIDRange& o)
{
    std::swap(m_localId, o.m_localId);
    std::swap(m_values, o.m_values);
}

void EISISSPBNodeISIDRange::Reset()
{
    EISISSPBNodeISIDRange fresh;
    Swap(fresh);
}

// server, router list, router, 66, network range, 1, node topology, 1, node
// base VID range, 5, local ID
bool EISISSPBNodeISIDRange::IsNodeIsidRangePath(const EmProto_EComponentId& path)
{
    return path.GetLength() == 11 && path.GetId(3) == 66 && path.GetId(5) == 1 && path.GetId(7) == 1 &&
           path.GetId(9) == kListIndex;
}

uint32_t EISISSPBNodeISIDRange::GetNodeIsidRangeIdFromPath(const EmProto_EComponentId& path)
{
    return IsNodeIsidRangePath(path) ? path.GetId(10) : 0;
}

bool EISISSPBNodeISIDRange::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                        EmProto_EArchive& ar)
{
    if (first == last) return false;
    if (!m_values.Edit(*first, ar)) EMPROTO_SERIALIZE_ERROR_TEXT("EISISSPBNodeISIDRange::ProcessEdit", "Unknown ID");
    return true;
}

void EISISSPBNodeISIDRange::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    EmProto_eHal::ConfigComponent2::SerializeOut(ar);
    m_values.Write(ar, m_localId);
}

void EISISSPBNodeISIDRange::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    int version = ar.GetSigned();
    if (version == kVersion) {
        EmProto_eHal::ConfigComponent2::SerializeIn(ar);
        version = EISISSPBNodeIsidValues::kVersion;
    }
    if (!m_values.Read(ar, version, m_localId)) EMPROTO_SERIALIZE_ERROR("EISISSPBNodeISIDRange::SerializeIn");
}

void EISISSPBISidRanges::GetIDPath(EmProto_EComponentId& path) const
{
    ItemPath(kListIndex, path);
}

void EISISSPBNodeISIDRange::GetIDPath(EmProto_EComponentId& path) const
{
    ItemPath(kListIndex, path);
}
