#include "eISISSPBISidRanges.h"

#include <utility>

#include "eArchive.h"
#include "eISISSPBMNetworkRange.h"
#include "eISISSPBTopologyRanges.h"
#include "eISISConfigFields.h"

namespace {

using EISISConfigFields::ReadBool;

}  // namespace

// ---- I-SID ranges of the router ----

namespace {

constexpr EmProto_eHal::FieldClamp kIsidRule{1, EISISSPBISidRanges::kMaxIsid};
// A VLAN ID of an I-SID range is never 0.
constexpr EmProto_eHal::FieldClamp kRangeVlanRule{1, EISISSPBTag::kMaxVlanId};

void SetVlanEnabled(EISISSPBIsidSettings& s, bool on)
{
    s.vlanEnabled = on;
}

void SetVlanTags(EISISSPBIsidSettings& s, const EmProto_eHal::ConfigVlan& tags)
{
    s.vlanTags = tags;
}

}  // namespace

EISISSPBISidRanges::EISISSPBISidRanges() : m_mac14("00:00:00:00:00:01") {}

EISISSPBISidRanges::EISISSPBISidRanges(const EISISSPBISidRanges& o) : EISISSPBRange(o)
{
    Fields().Assign(*this, o);
}

EISISSPBISidRanges::~EISISSPBISidRanges() = default;

template <uint32_t Id>
bool EISISSPBISidRanges::EditTag(EmProto_eHal::EditSelection<EISISSPBISidRanges> selection,
                                 EmProto_eHal::FieldIterator, EmProto_eHal::FieldIterator, EmProto_EArchive& ar)
{
    const uint32_t value = ar.GetUnsigned();
    for (EISISSPBISidRanges* r : selection) r->m_settings.EditTag(Id, value);
    return true;
}

// Each version adds its group in front of the older ones; the component
// part, the newest, comes right after the version word.
const EmProto_eHal::ConfigFields<EISISSPBISidRanges>& EISISSPBISidRanges::Fields()
{
    using R = EISISSPBISidRanges;
    using F = EmProto_eHal::ConfigRows<R>;
    using S = EISISSPBIsidSettings;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EISISSPBISidRanges::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 6,
        .resetBeforeRead = true,
        .unknownEdit = EmProto_eHal::ConfigUnknownEdit::kError,
        .editFunction = "EISISSPBISidRanges::ProcessEdit",
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept(),
        F::Member<&R::m_settings>("settings").Unlisted(),
        F::Member<&R::m_mac22>("mac22").Archived(5).Edit(kFieldMac22),
        F::Inner<&R::m_settings, &S::vlanEnabled, SetVlanEnabled>("vlanEnabled").Archived(4).Edit(kFieldVlanEnabled),
        F::Inner<&R::m_settings, &S::vlanTags, SetVlanTags>("vlanTags").Archived(4),
        F::Member<&R::m_vlanId7>("vlanId7").Archived(3).Edit(7).Clamp(kRangeVlanRule),
        F::Member<&R::m_vlanId8>("vlanId8").Archived(3).Edit(8).Clamp(kRangeVlanRule),
        F::Member<&R::m_vlanId9>("vlanId9").Archived(3).Edit(9).Clamp(kRangeVlanRule),
        F::Member<&R::m_vlanId10>("vlanId10").Archived(3).Edit(10).Clamp(kRangeVlanRule),
        F::Member<&R::m_vlanId11>("vlanId11").Archived(3).Edit(11).Clamp(kRangeVlanRule),
        F::Member<&R::m_vlanId12>("vlanId12").Archived(3).Edit(kFieldVlanId12).Clamp(kRangeVlanRule),
        F::Member<&R::m_vlanId15>("vlanId15").Archived(3).Edit(kFieldVlanId15).Clamp(kRangeVlanRule),
        F::Member<&R::m_mac13>("mac13").Archived(3).Edit(kFieldMac13),
        F::Member<&R::m_mac14>("mac14").Archived(3).Edit(kFieldMac14),
        F::Member<&R::m_spareByte6>("spareByte6").EditAs<uint32_t>().Archived(3).Edit(kFieldSpareByte6),
        F::Member<&R::m_localId>("localId").Archived(2),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        F::Member<&R::m_isid>("isid").Archived(1).Edit(kFieldIsid).Clamp(kIsidRule),
        F::Member<&R::m_trMode>("trMode").Setter<&R::SetTrMode>().Archived(1).Edit(kFieldTrMode),
        F::Member<&R::m_tBit>("tBit").Archived(1).Edit(kFieldTBit),
        F::Member<&R::m_rBit>("rBit").Archived(1).Edit(kFieldRBit),
        // The tag words' priorities (18, 19) and TPIDs (20, 21).
        F::Hook("firstPriority", nullptr).Edit(kFieldFirstPriority).OnEdit(EditTag<kFieldFirstPriority>),
        F::Hook("secondPriority", nullptr).Edit(19).OnEdit(EditTag<19>),
        F::Hook("firstTpid", nullptr).Edit(20).OnEdit(EditTag<20>),
        F::Hook("secondTpid", nullptr).Edit(kFieldSecondTpid).OnEdit(EditTag<kFieldSecondTpid>),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void EISISSPBISidRanges::SetIsid(uint32_t isid)
{
    m_isid = kIsidRule(isid);
}

void EISISSPBISidRanges::SetTrMode(int32_t mode)
{
    m_trMode = mode;
    m_tBit = m_rBit = mode == 1;
}

uint32_t EISISSPBISidRanges::* EISISSPBISidRanges::VlanField(uint32_t field)
{
    switch (field) {
    case 7: return &EISISSPBISidRanges::m_vlanId7;
    case 8: return &EISISSPBISidRanges::m_vlanId8;
    case 9: return &EISISSPBISidRanges::m_vlanId9;
    case 10: return &EISISSPBISidRanges::m_vlanId10;
    case 11: return &EISISSPBISidRanges::m_vlanId11;
    case 12: return &EISISSPBISidRanges::m_vlanId12;
    case 15: return &EISISSPBISidRanges::m_vlanId15;
    default: return nullptr;
    }
}

uint32_t EISISSPBISidRanges::GetVlanId(uint32_t field) const
{
    const auto member = VlanField(field);
    return member != nullptr ? this->*member : 0;
}

void EISISSPBISidRanges::SetVlanId(uint32_t field, uint32_t vlan)
{
    if (const auto member = VlanField(field)) this->*member = kRangeVlanRule(vlan);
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
