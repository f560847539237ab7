#include "eISISSPBNodeTopologyRange.h"

#include <iterator>
#include <utility>

#include "eArchive.h"
#include "eISISConfigFields.h"
#include "eISISSPBNetworkTopology.h"
#include "eISISSPBTopologyRanges.h"

namespace {

// Source MAC n of a range's values (1 to 3, any other: the fourth), of a
// const or a changeable object.
template <class Values>
auto MacOf(Values& values, unsigned n) -> decltype((values.mac13))
{
    switch (n) {
    case 1: return values.mac13;
    case 2: return values.mac14;
    case 3: return values.mac22;
    default: return values.mac23;
    }
}

}  // namespace

// ---- I-SID ranges ----

void EISISSPBMNodeISIDRange::Swap(EISISSPBMNodeISIDRange& o)
{
    std::swap(m_id, o.m_id);
    std::swap(m_values, o.m_values);
}

void EISISSPBMNodeISIDRange::Reset()
{
    EISISSPBMNodeISIDRange fresh;
    Swap(fresh);
}

const EmProto_EMACAddress& EISISSPBMNodeISIDRange::GetMac(unsigned n) const
{
    return MacOf(m_values, n);
}

void EISISSPBMNodeISIDRange::SetMac(unsigned n, const EmProto_EMACAddress& mac)
{
    MacOf(m_values, n) = mac;
}

// router path, 44, topology, 15, node topology range, 1, base VID range, 5, ID
bool EISISSPBMNodeISIDRange::IsIsidRangeComponentId(const EmProto_EComponentId& path)
{
    return EISISComponentPath::Matches(path, 11,
                                       {{3, 44},
                                        {5, EISISSPBNodeTopologyRange::kListIndex},
                                        {7, EISISSPBNodeBaseVIDRange::kListIndex},
                                        {9, kListIndex}});
}

uint32_t EISISSPBMNodeISIDRange::GetIsidRangeIdFromComponentId(const EmProto_EComponentId& path)
{
    return EISISComponentPath::IdIf(path, IsIsidRangeComponentId(path));
}

bool EISISSPBMNodeISIDRange::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                         EmProto_EArchive& ar)
{
    if (first == last) return false;
    if (!m_values.Edit(*first, ar)) EMPROTO_SERIALIZE_ERROR_TEXT("EISISSPBMNodeISIDRange::ProcessEdit", "Unknown ID");
    return true;
}

void EISISSPBMNodeISIDRange::SerializeOut(EmProto_EArchive& ar) const
{
    m_values.Write(ar, m_id);
}

void EISISSPBMNodeISIDRange::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    if (!m_values.Read(ar, m_id)) EMPROTO_SERIALIZE_ERROR("EISISSPBMNodeISIDRange::SerializeIn");
}

// ---- base VID ranges ----

EISISSPBNodeBaseVIDRange::EISISSPBNodeBaseVIDRange() : EISISComponentObject(1), m_isidRanges(this) {}

EISISSPBNodeBaseVIDRange::EISISSPBNodeBaseVIDRange(const EISISSPBNodeBaseVIDRange& o)
    : EISISComponentObject(o), m_isidRanges(o.m_isidRanges, this), m_values(o.m_values)
{
    m_isidRanges.SetParent(this);
}

EISISSPBNodeBaseVIDRange& EISISSPBNodeBaseVIDRange::operator=(const EISISSPBNodeBaseVIDRange& o)
{
    return EmProto_eHal::CopyAndSwap(*this, o);
}

void EISISSPBNodeBaseVIDRange::Swap(EISISSPBNodeBaseVIDRange& o)
{
    std::swap(m_id, o.m_id);
    m_isidRanges.Swap(o.m_isidRanges);
    std::swap(m_values, o.m_values);
    m_isidRanges.SetParent(this);
    o.m_isidRanges.SetParent(&o);
}

void EISISSPBNodeBaseVIDRange::Reset()
{
    EISISSPBNodeBaseVIDRange fresh;
    Swap(fresh);
}

uint32_t EISISSPBNodeBaseVIDRange::AddIsidRange(const EISISSPBMNodeISIDRange& range)
{
    EISISSPBMNodeISIDRange copy(range);
    copy.SetIsidStart(m_values.NumberIsid(copy.GetIsidStart()));
    return m_isidRanges.GetIDAt(m_isidRanges.AddCopy(copy));
}

// router path, 44, topology, 15, node topology range, 1, ID
bool EISISSPBNodeBaseVIDRange::IsBaseVidRangeComponentId(const EmProto_EComponentId& path)
{
    return EISISComponentPath::Matches(path, 9, {{3, 44}, {5, EISISSPBNodeTopologyRange::kListIndex}, {7, kListIndex}});
}

uint32_t EISISSPBNodeBaseVIDRange::GetBaseVidRangeIdFromComponentId(const EmProto_EComponentId& path)
{
    return EISISComponentPath::IdIf(path, IsBaseVidRangeComponentId(path));
}

bool EISISSPBNodeBaseVIDRange::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                           EmProto_EArchive& ar)
{
    if (first == last) return false;
    if (*first == 0) {
        // The value is read and dropped: the entry stays advertised.
        EmProto_ReadFromArchive<bool>(ar);
        m_values.enabled = true;
        return true;
    }
    if (!m_values.Edit(*first, ar)) {
        EMPROTO_SERIALIZE_ERROR_TEXT("EISISSPBNodeBaseVIDRange::ProcessEdit", "Unknown ID");
    }
    return true;
}

void EISISSPBNodeBaseVIDRange::SerializeOut(EmProto_EArchive& ar) const
{
    m_values.Write(ar, m_id);
    m_isidRanges.SerializeOut(ar);
}

void EISISSPBNodeBaseVIDRange::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    if (!m_values.Read(ar, m_id)) EMPROTO_SERIALIZE_ERROR("EISISSPBNodeBaseVIDRange::SerializeIn");
    m_isidRanges.SerializeIn(ar);
    m_isidRanges.SetParent(this);
}

// ---- node topology ranges ----

EISISSPBNodeTopologyRange::EISISSPBNodeTopologyRange()
    : m_cistRootId(EISISSPBBytes::DefaultCistRootId()), m_baseVidRanges(this)
{
}

void EISISSPBNodeTopologyRange::SetCistRootId(const EmProto_EBlob& bytes)
{
    m_cistRootId = EISISSPBBytes::Sized(bytes, kBridgeIdSize);
}

EISISSPBNodeBaseVIDRange* EISISSPBNodeTopologyRange::GetBaseVidRangeAt(unsigned position)
{
    return EISISConfigFields::ItemAt(m_baseVidRanges, position);
}

const EISISSPBNodeBaseVIDRange* EISISSPBNodeTopologyRange::GetBaseVidRangeAt(unsigned position) const
{
    return EISISConfigFields::ItemAt(m_baseVidRanges, position);
}

uint32_t EISISSPBNodeTopologyRange::AddBaseVidRange(const EISISSPBNodeBaseVIDRange& range)
{
    return m_baseVidRanges.GetIDAt(m_baseVidRanges.AddCopy(range));
}

// router path, 44, topology, 15, ID
bool EISISSPBNodeTopologyRange::IsNodeTopologyRangeComponentId(const EmProto_EComponentId& path)
{
    return EISISComponentPath::Matches(path, 7, {{3, 44}, {5, kListIndex}});
}

uint32_t EISISSPBNodeTopologyRange::GetNodeTopologyRangeIdFromComponentId(const EmProto_EComponentId& path)
{
    return EISISComponentPath::IdIf(path, IsNodeTopologyRangeComponentId(path));
}

// Version 2 put the ID in front. The MCID texts are stored as read; their
// edits keep the first 32 or 16 characters.
const EmProto_eHal::ConfigFields<EISISSPBNodeTopologyRange>& EISISSPBNodeTopologyRange::Fields()
{
    using R = EISISSPBNodeTopologyRange;
    using M = EISISSPBMcidTexts;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EISISSPBNodeTopologyRange::SerializeIn",
        .version = kVersion,
        .resetBeforeRead = true,
        .unknownEdit = EmProto_eHal::ConfigUnknownEdit::kError,
        .editFunction = "EISISSPBNodeTopologyRange::ProcessEdit",
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_id>("id").Archived(2),
        F::Member<&R::m_active>("active").Archived(1),
        F::Member<&R::m_enabled>("enabled").Archived(1).Edit(1),
        F::Member<&R::m_cistRootPathCost>("cistRootPathCost").Archived(1).Edit(2),
        F::Member<&R::m_spbMetricA>("spbMetricA").Setter<&R::SetSpbMetricA>().Archived(1).Edit(3),
        F::Member<&R::m_spbMetricB>("spbMetricB").Setter<&R::SetSpbMetricB>().Archived(1).Edit(5),
        F::Member<&R::m_bridgeMac>("bridgeMac").Archived(1).Edit(6),
        // An archive may carry any topology; an edit names the base one.
        F::Member<&R::m_topologyId>("topologyId").Archived(1),
        F::Edited<&R::SetTopologyId>("topologyIdEdit").Edit(7),
        F::Member<&R::m_portCount>("portCount").Setter<&R::SetPortCount>().Archived(1).Edit(8),
        F::Member<&R::m_portId>("portId").Setter<&R::SetPortId>().Archived(1).Edit(9),
        F::Member<&R::m_mcid>("mcid")
            .Through([](const R& range, EmProto_EArchive& ar) { range.m_mcid.Write(ar); },
                     [](R& range, EmProto_EArchive& ar) { range.m_mcid.Read(ar, false); })
            .Archived(1)
            .Unlisted(),
        F::Inner<&R::m_mcid, &M::name, &M::SetName>("mcidName").Edit(10),
        F::Inner<&R::m_mcid, &M::digest, &M::SetDigest>("mcidDigest").Edit(11),
        F::Inner<&R::m_mcid, &M::auxName, &M::SetAuxName>("mcidAuxName").Edit(12),
        F::Inner<&R::m_mcid, &M::auxDigest, &M::SetAuxDigest>("mcidAuxDigest").Edit(13),
        F::Member<&R::m_cistRootId>("cistRootId").Setter<&R::SetCistRootId>().Archived(1).Edit(14),
        F::Member<&R::m_baseVidRanges>("baseVidRanges").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows, [](R& range, unsigned) {
        range.m_baseVidRanges.SetParent(&range);
    });
    return kFields;
}

void EISISSPBNodeTopologyRange::GetComponentId(EmProto_EComponentId& path) const
{
    ItemPath(kListIndex, path);
}
