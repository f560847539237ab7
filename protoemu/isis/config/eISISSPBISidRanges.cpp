#include "eISISSPBISidRanges.h"

#include "eArchive.h"
#include "eISISSPBMNetworkRange.h"
#include "eISISSPBTopologyRanges.h"
#include "eISISConfigFields.h"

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

EISISSPBISidRanges::EISISSPBISidRanges(const EISISSPBISidRanges& o) : EISISFieldRows(o)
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

EISISSPBNodeISIDRange::~EISISSPBNodeISIDRange() = default;

namespace {

using NodeIsid = EISISSPBNodeIsidValues;
using EISISConfigFields::StoreAs;

constexpr EmProto_eHal::FieldClamp kNodeIsidRule{0, NodeIsid::kMaxIsid};
// VLAN IDs 9 and 15 of a node range may be 0.
constexpr EmProto_eHal::FieldClamp kNodeVlanRule{1, EISISSPBTag::kMaxVlanId};
constexpr EmProto_eHal::FieldClamp kNodeVlanOrNoneRule{0, EISISSPBTag::kMaxVlanId};

bool NodeVlanEnabled(const NodeIsid& v)
{
    return v.settings.vlanEnabled;
}

void SetNodeVlanEnabled(NodeIsid& v, bool on)
{
    v.settings.vlanEnabled = on;
}

const EmProto_eHal::ConfigVlan& NodeVlanTags(const NodeIsid& v)
{
    return v.settings.vlanTags;
}

void SetNodeVlanTags(NodeIsid& v, const EmProto_eHal::ConfigVlan& tags)
{
    v.settings.vlanTags = tags;
}

}  // namespace

void EISISSPBNodeISIDRange::SetTrModeEdit(EISISSPBNodeISIDRange& r, uint32_t mode)
{
    r.m_values.SetTrMode(mode);
}

template <uint32_t Id>
bool EISISSPBNodeISIDRange::EditTag(EmProto_eHal::EditSelection<EISISSPBNodeISIDRange> selection,
                                    EmProto_eHal::FieldIterator, EmProto_eHal::FieldIterator, EmProto_EArchive& ar)
{
    const uint32_t value = ar.GetUnsigned();
    for (EISISSPBNodeISIDRange* r : selection) r->m_values.settings.EditTag(Id, value);
    return true;
}

// Version 6 puts the component part in front of the values of version 5;
// each older version adds its group in front of the ones before it.
const EmProto_eHal::ConfigFields<EISISSPBNodeISIDRange>& EISISSPBNodeISIDRange::Fields()
{
    using R = EISISSPBNodeISIDRange;
    using F = EmProto_eHal::ConfigRows<R>;
    using V = NodeIsid;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EISISSPBNodeISIDRange::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 6,
        .resetBeforeRead = true,
        .unknownEdit = EmProto_eHal::ConfigUnknownEdit::kError,
        .editFunction = "EISISSPBNodeISIDRange::ProcessEdit",
    };
#define EISIS_NODE_ISID(member) F::Inner<&R::m_values, &V::member, StoreAs<&V::member>::Set>(#member)
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept(),
        F::Member<&R::m_values>("values").Unlisted(),
        EISIS_NODE_ISID(mac23).Archived(5).Edit(23),
        EISIS_NODE_ISID(mac22).Archived(4).Edit(22),
        F::Inner<&R::m_values, NodeVlanEnabled, SetNodeVlanEnabled>("vlanEnabled").Archived(3).Edit(17),
        F::Inner<&R::m_values, NodeVlanTags, SetNodeVlanTags>("vlanTags").Archived(3),
        F::Member<&R::m_localId>("localId").Archived(2),
        EISIS_NODE_ISID(enabled).Archived(1).EditZero(),
        EISIS_NODE_ISID(tBit).Archived(1).Edit(4),
        EISIS_NODE_ISID(rBit).Archived(1).Edit(5),
        EISIS_NODE_ISID(isid).Archived(1).Edit(1).Clamp(kNodeIsidRule),
        EISIS_NODE_ISID(isid2).Archived(1).Edit(2).Clamp(kNodeIsidRule),
        EISIS_NODE_ISID(vlanId7).Archived(1).Edit(7).Clamp(kNodeVlanRule),
        EISIS_NODE_ISID(vlanId8).Archived(1).Edit(8).Clamp(kNodeVlanRule),
        EISIS_NODE_ISID(vlanId9).Archived(1).Edit(9).Clamp(kNodeVlanOrNoneRule),
        EISIS_NODE_ISID(vlanId10).Archived(1).Edit(10).Clamp(kNodeVlanRule),
        EISIS_NODE_ISID(vlanId11).Archived(1).Edit(11).Clamp(kNodeVlanRule),
        EISIS_NODE_ISID(vlanId12).Archived(1).Edit(12).Clamp(kNodeVlanRule),
        EISIS_NODE_ISID(vlanId15).Archived(1).Edit(15).Clamp(kNodeVlanOrNoneRule),
        EISIS_NODE_ISID(mac13).Archived(1).Edit(13),
        EISIS_NODE_ISID(mac14).Archived(1).Edit(14),
        EISIS_NODE_ISID(trMode).Archived(1),
        EISIS_NODE_ISID(byte6).EditAs<uint32_t>().Archived(1).Edit(6),
        F::Edited<SetTrModeEdit>("trModeEdit").Edit(3),
        // The tag words' priorities (18, 19) and TPIDs (20, 21).
        F::Hook("firstPriority", nullptr).Edit(18).OnEdit(EditTag<18>),
        F::Hook("secondPriority", nullptr).Edit(19).OnEdit(EditTag<19>),
        F::Hook("firstTpid", nullptr).Edit(20).OnEdit(EditTag<20>),
        F::Hook("secondTpid", nullptr).Edit(21).OnEdit(EditTag<21>),
    };
#undef EISIS_NODE_ISID
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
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

void EISISSPBISidRanges::GetIDPath(EmProto_EComponentId& path) const
{
    ItemPath(kListIndex, path);
}

void EISISSPBNodeISIDRange::GetIDPath(EmProto_EComponentId& path) const
{
    ItemPath(kListIndex, path);
}
