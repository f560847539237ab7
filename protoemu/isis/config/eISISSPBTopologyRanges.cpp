#include "eISISSPBTopologyRanges.h"

#include <algorithm>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eISISRouter.h"
#include "eISISConfigFields.h"

namespace {


constexpr EmProto_eHal::FieldClamp kTopologyIdRule{0, 255};  // 8-bit SPB topology ID
constexpr EmProto_eHal::FieldClamp kBaseVidRule{0, 4095};
using EISISConfigFields::kLinkMetricRule;
using EISISConfigFields::kMax16Rule;
using EISISConfigFields::kPortsRule;
using EISISConfigFields::kSpSourceIdRule;

// Versions 1 and 2 carry the MCID strings as hexadecimal text; the sizing
// setter takes them as it takes the bytes of the newer versions.
template <void (EISISSPBTopologyRanges::*Set)(const EmProto_EBlob&)>
void ReadMcidHex(EISISSPBTopologyRanges& r, EmProto_EArchive& ar)
{
    std::string text;
    ar >> text;
    EmProto_EBlob bytes;
    bytes.FromHexString(text);
    (r.*Set)(bytes);
}

// The ECT algorithm index is written as a signed token and read as an
// unsigned one.
void ReadBaseVidEctIndex(EISISSPBBaseVIDRange& r, EmProto_EArchive& ar)
{
    r.SetEctAlgorithmIndex(static_cast<int32_t>(ar.GetUnsigned()));
}

void WriteBaseVidEctIndex(const EISISSPBBaseVIDRange& r, EmProto_EArchive& ar)
{
    ar << r.GetEctAlgorithmIndex();
}

}  // namespace

EmProto_EBlob EISISSPBBytes::Sized(const EmProto_EBlob& bytes, unsigned size)
{
    std::vector<unsigned char> out(size, 0);
    const unsigned have = bytes.GetSize();
    const unsigned take = std::min(have, size);
    if (take != 0) std::copy(bytes.GetData() + (have - take), bytes.GetData() + have, out.end() - take);
    return EmProto_EBlob(out.data(), size);
}

EmProto_EBlob EISISSPBBytes::DefaultCistRootId()
{
    const unsigned char root[8] = {0, 0, 0, 0, 0, 0, 0, 1};
    return EmProto_EBlob(root, sizeof root);
}

// ---- base VID ranges ----

EISISSPBBaseVIDRange::EISISSPBBaseVIDRange() : m_bMac("00:00:00:00:00:01"), m_isidRanges(this) {}

EISISSPBBaseVIDRange::EISISSPBBaseVIDRange(const EISISSPBBaseVIDRange& o) : EISISFieldRows(o), m_isidRanges(this)
{
    Fields().Assign(*this, o);
}

EISISSPBBaseVIDRange::~EISISSPBBaseVIDRange() = default;

// The priority edit takes the low 16 bits of its word.
void EISISSPBBaseVIDRange::SetVlanPriorityWord(EISISSPBBaseVIDRange& r, uint16_t priority)
{
    r.SetVlanPriority(priority);
}

// Each version adds its group in front of the older ones; the component
// part, the newest, comes right after the version word.
const EmProto_eHal::ConfigFields<EISISSPBBaseVIDRange>& EISISSPBBaseVIDRange::Fields()
{
    using R = EISISSPBBaseVIDRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EISISSPBBaseVIDRange::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 6,
        .resetBeforeRead = true,
        .unknownEdit = EmProto_eHal::ConfigUnknownEdit::kError,
        .editFunction = "EISISSPBBaseVIDRange::ProcessEdit",
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept(),
        F::Member<&R::m_spareFlag3>("spareFlag3").Archived(5).Edit(kFieldSpareFlag3),
        F::Member<&R::m_vlanTag>("vlanTag").Archived(4),
        F::Member<&R::m_isidCounter>("isidCounter").Archived(3),
        F::Member<&R::m_localId>("localId").Archived(2),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        F::Member<&R::m_baseVid>("baseVid").EditAs<uint32_t>().Archived(1).Edit(kFieldBaseVid).Clamp(kBaseVidRule),
        F::Member<&R::m_ectAlgorithmIndex>("ectAlgorithmIndex")
            .Through(WriteBaseVidEctIndex, ReadBaseVidEctIndex)
            .Archived(1)
            .Edit(kFieldEctAlgorithmIndex),
        F::Member<&R::m_bMac>("bMac").Archived(1).Edit(kFieldBMac),
        F::Member<&R::m_uFlag>("uFlag").Archived(1).Edit(kFieldUFlag),
        F::Member<&R::m_isidRanges>("isidRanges")
            .Through(EISISConfigFields::WriteOwnedList<R, &R::m_isidRanges>,
                     EISISConfigFields::ReadOwnedList<R, &R::m_isidRanges>)
            .Archived(1),
        F::Edited<SetVlanPriorityWord>("vlanPriority").EditAs<uint32_t>().Edit(kFieldVlanPriority),
        F::Edited<&R::SetVlanTpid>("vlanTpid").Edit(kFieldVlanTpid),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

uint32_t EISISSPBBaseVIDRange::GetTopologyId() const
{
    return m_parent != nullptr ? m_parent->GetTopologyId() : 0;
}

void EISISSPBBaseVIDRange::SetBaseVid(uint32_t vid)
{
    m_baseVid = static_cast<uint16_t>(kBaseVidRule(vid));
}

uint32_t EISISSPBBaseVIDRange::AddISidRange(const EISISSPBISidRanges& range)
{
    EISISSPBISidRanges copy(range);
    if (copy.GetIsid() == 1) copy.SetIsid(m_isidCounter++);
    return m_isidRanges.GetIDAt(m_isidRanges.AddCopy(copy));
}

// server, router list, router, 64, topology range, 14, local ID
bool EISISSPBBaseVIDRange::IsSPBBaseVidRangePath(const EmProto_EComponentId& path)
{
    return path.GetLength() == 7 && path.GetId(5) == kListIndex;
}

uint32_t EISISSPBBaseVIDRange::GetSPBBaseVidRangeId(const EmProto_EComponentId& path)
{
    return IsSPBBaseVidRangePath(path) ? path.GetId(6) : 0;
}

// ---- topology ranges ----

EISISSPBTopologyRanges::EISISSPBTopologyRanges()
    : m_baseVidRanges(this),
      m_mcidName(EISISSPBBytes::Sized(EmProto_EBlob(), kNameSize)),
      m_mcidDigest(EISISSPBBytes::Sized(EmProto_EBlob(), kDigestSize)),
      m_auxMcidName(EISISSPBBytes::Sized(EmProto_EBlob(), kNameSize)),
      m_auxMcidDigest(EISISSPBBytes::Sized(EmProto_EBlob(), kDigestSize)),
      m_cistRootId(EISISSPBBytes::DefaultCistRootId())
{
}

EISISSPBTopologyRanges::EISISSPBTopologyRanges(const EISISSPBTopologyRanges& o)
    : EISISFieldRows(o), m_baseVidRanges(this)
{
    Fields().Assign(*this, o);
}

EISISSPBTopologyRanges::~EISISSPBTopologyRanges() = default;

// The component part (version 4) comes right after the version word;
// versions 2 and 3 add the local ID. The sub-TLV encoders take the MCID
// strings and the CIST root at their exact sizes, so every form is read
// into them through the sizing setters.
const EmProto_eHal::ConfigFields<EISISSPBTopologyRanges>& EISISSPBTopologyRanges::Fields()
{
    using R = EISISSPBTopologyRanges;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EISISSPBTopologyRanges::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 4,
        .resetBeforeRead = true,
        .unknownEdit = EmProto_eHal::ConfigUnknownEdit::kError,
        .editFunction = "EISISSPBTopologyRanges::ProcessEdit",
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept(),
        F::Member<&R::m_localId>("localId").Archived(2),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        F::Member<&R::m_topologyId>("topologyId")
            .EditAs<uint32_t>()
            .Archived(1)
            .Edit(kFieldTopologyId)
            .Clamp(kTopologyIdRule),
        F::Hook("mcidNameText", ReadMcidHex<&R::SetMcidName>).Archived(1, 2),
        F::Hook("mcidDigestText", ReadMcidHex<&R::SetMcidDigest>).Archived(1, 2),
        F::Hook("auxMcidNameText", ReadMcidHex<&R::SetAuxMcidName>).Archived(1, 2),
        F::Hook("auxMcidDigestText", ReadMcidHex<&R::SetAuxMcidDigest>).Archived(1, 2),
        F::Member<&R::m_mcidName>("mcidName")
            .Setter<&R::SetMcidName>()
            .Archived(3)
            .ReadThroughSetter()
            .Edit(kFieldMcidName),
        F::Member<&R::m_mcidDigest>("mcidDigest")
            .Setter<&R::SetMcidDigest>()
            .Archived(3)
            .ReadThroughSetter()
            .Edit(kFieldMcidDigest),
        F::Member<&R::m_auxMcidName>("auxMcidName")
            .Setter<&R::SetAuxMcidName>()
            .Archived(3)
            .ReadThroughSetter()
            .Edit(kFieldAuxMcidName),
        F::Member<&R::m_auxMcidDigest>("auxMcidDigest")
            .Setter<&R::SetAuxMcidDigest>()
            .Archived(3)
            .ReadThroughSetter()
            .Edit(kFieldAuxMcidDigest),
        F::Member<&R::m_cistRootId>("cistRootId")
            .Setter<&R::SetCistRootId>()
            .Archived(1)
            .ReadThroughSetter()
            .Edit(kFieldCistRootId),
        F::Member<&R::m_cistExternalRootPathCost>("cistExternalRootPathCost")
            .Archived(1)
            .Edit(kFieldCistExternalRootPathCost),
        F::Member<&R::m_bridgePriority>("bridgePriority")
            .EditAs<uint32_t>()
            .Archived(1)
            .Edit(kFieldBridgePriority)
            .Clamp(kMax16Rule),
        F::Member<&R::m_spSourceId>("spSourceId").Archived(1).Edit(kFieldSpSourceId).Clamp(kSpSourceIdRule),
        F::Member<&R::m_linkMetric>("linkMetric").Archived(1).Edit(kFieldLinkMetric).Clamp(kLinkMetricRule),
        F::Member<&R::m_numberOfPorts>("numberOfPorts")
            .EditAs<uint32_t>()
            .Archived(1)
            .Edit(kFieldNumberOfPorts)
            .Clamp(kPortsRule),
        F::Member<&R::m_portIdentifier>("portIdentifier")
            .EditAs<uint32_t>()
            .Archived(1)
            .Edit(kFieldPortIdentifier)
            .Clamp(kMax16Rule),
        F::Member<&R::m_spareWord>("spareWord").Archived(1),
        F::Member<&R::m_vFlag>("vFlag").Archived(1).Edit(kFieldVFlag),
        F::Member<&R::m_baseVidRanges>("baseVidRanges")
            .Through(EISISConfigFields::WriteOwnedList<R, &R::m_baseVidRanges>,
                     EISISConfigFields::ReadOwnedList<R, &R::m_baseVidRanges>)
            .Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void EISISSPBTopologyRanges::SetTopologyId(uint32_t id)
{
    m_topologyId = static_cast<uint16_t>(kTopologyIdRule(id));
}

void EISISSPBTopologyRanges::SetMcidName(const EmProto_EBlob& bytes)
{
    m_mcidName = EISISSPBBytes::Sized(bytes, kNameSize);
}

void EISISSPBTopologyRanges::SetMcidDigest(const EmProto_EBlob& bytes)
{
    m_mcidDigest = EISISSPBBytes::Sized(bytes, kDigestSize);
}

void EISISSPBTopologyRanges::SetAuxMcidName(const EmProto_EBlob& bytes)
{
    m_auxMcidName = EISISSPBBytes::Sized(bytes, kNameSize);
}

void EISISSPBTopologyRanges::SetAuxMcidDigest(const EmProto_EBlob& bytes)
{
    m_auxMcidDigest = EISISSPBBytes::Sized(bytes, kDigestSize);
}

void EISISSPBTopologyRanges::SetCistRootId(const EmProto_EBlob& bytes)
{
    m_cistRootId = EISISSPBBytes::Sized(bytes, kBridgeIdSize);
}

void EISISSPBTopologyRanges::SetBridgePriority(uint32_t priority)
{
    m_bridgePriority = static_cast<uint16_t>(kMax16Rule(priority));
}

void EISISSPBTopologyRanges::SetSpSourceId(uint32_t id)
{
    m_spSourceId = kSpSourceIdRule(id);
}

void EISISSPBTopologyRanges::SetLinkMetric(uint32_t metric)
{
    m_linkMetric = kLinkMetricRule(metric);
}

void EISISSPBTopologyRanges::SetNumberOfPorts(uint32_t ports)
{
    m_numberOfPorts = static_cast<uint16_t>(kPortsRule(ports));
}

void EISISSPBTopologyRanges::SetPortIdentifier(uint32_t id)
{
    m_portIdentifier = static_cast<uint16_t>(kMax16Rule(id));
}

uint32_t EISISSPBTopologyRanges::AddBaseVidRange(const EISISSPBBaseVIDRange& range)
{
    return m_baseVidRanges.GetIDAt(m_baseVidRanges.AddCopy(range));
}

EISISSPBBaseVIDRange* EISISSPBTopologyRanges::GetBaseVidRangeAt(unsigned position)
{
    if (position >= m_baseVidRanges.Size()) return nullptr;
    return m_baseVidRanges.GetItem(std::next(m_baseVidRanges.Begin(), position));
}

const EISISSPBBaseVIDRange* EISISSPBTopologyRanges::GetBaseVidRangeAt(unsigned position) const
{
    if (position >= m_baseVidRanges.Size()) return nullptr;
    return m_baseVidRanges.GetItem(std::next(m_baseVidRanges.Begin(), position));
}

// server, router list, router, 64, local ID
bool EISISSPBTopologyRanges::IsSPBTopologyRangePath(const EmProto_EComponentId& path)
{
    return path.GetLength() == 5 && path.GetId(3) == kListIndex;
}

uint32_t EISISSPBTopologyRanges::GetSPBTopologyRangeId(const EmProto_EComponentId& path)
{
    return IsSPBTopologyRangePath(path) ? path.GetId(4) : 0;
}

void EISISSPBBaseVIDRange::GetIDPath(EmProto_EComponentId& path) const
{
    ItemPath(kListIndex, path);
}

void EISISSPBTopologyRanges::GetIDPath(EmProto_EComponentId& path) const
{
    ItemPath(kListIndex, path);
}
