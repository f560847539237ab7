#include "eISISSPBTopologyRanges.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "eArchive.h"
#include "eISISRouter.h"
#include "eISISConfigFields.h"

namespace {

using EISISConfigFields::kMax16;
using EISISConfigFields::kMaxSpSourceId;
using EISISConfigFields::kMaxLinkMetric;
using EISISConfigFields::kMaxPorts;
using EISISConfigFields::ReadBool;

constexpr uint32_t kMax8BitTopologyId = 255;
constexpr uint32_t kMaxVid = 4095;

EmProto_EBlob ReadBytes(EmProto_EArchive& ar)
{
    EmProto_EBlob bytes;
    ar >> bytes;
    return bytes;
}

// Older archives carry the MCID strings as hexadecimal text.
EmProto_EBlob ReadHex(EmProto_EArchive& ar)
{
    std::string text;
    ar >> text;
    EmProto_EBlob bytes;
    bytes.FromHexString(text);
    return bytes;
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

EISISSPBBaseVIDRange::EISISSPBBaseVIDRange(const EISISSPBBaseVIDRange& o)
    : EISISSPBRange(o),
      m_isidCounter(o.m_isidCounter),
      m_baseVid(o.m_baseVid),
      m_ectAlgorithmIndex(o.m_ectAlgorithmIndex),
      m_bMac(o.m_bMac),
      m_isidRanges(o.m_isidRanges, this),
      m_uFlag(o.m_uFlag),
      m_enabled(o.m_enabled),
      m_spareFlag3(o.m_spareFlag3),
      m_vlanTag(o.m_vlanTag)
{
    m_isidRanges.SetParent(this);
}

EISISSPBBaseVIDRange& EISISSPBBaseVIDRange::operator=(const EISISSPBBaseVIDRange& o)
{
    if (this != &o) {
        EISISSPBBaseVIDRange copy(o);
        Swap(copy);
    }
    return *this;
}

EISISSPBBaseVIDRange::~EISISSPBBaseVIDRange() = default;

void EISISSPBBaseVIDRange::Swap(EISISSPBBaseVIDRange& o)
{
    std::swap(m_localId, o.m_localId);
    std::swap(m_isidCounter, o.m_isidCounter);
    std::swap(m_baseVid, o.m_baseVid);
    std::swap(m_ectAlgorithmIndex, o.m_ectAlgorithmIndex);
    m_bMac.Swap(o.m_bMac);
    m_isidRanges.Swap(o.m_isidRanges);
    std::swap(m_uFlag, o.m_uFlag);
    std::swap(m_enabled, o.m_enabled);
    std::swap(m_spareFlag3, o.m_spareFlag3);
    std::swap(m_vlanTag, o.m_vlanTag);
    m_isidRanges.SetParent(this);
    o.m_isidRanges.SetParent(&o);
}

void EISISSPBBaseVIDRange::Reset()
{
    EISISSPBBaseVIDRange fresh;
    Swap(fresh);
}

uint32_t EISISSPBBaseVIDRange::GetTopologyId() const
{
    return m_parent != nullptr ? m_parent->GetTopologyId() : 0;
}

void EISISSPBBaseVIDRange::SetBaseVid(uint32_t vid)
{
    m_baseVid = static_cast<uint16_t>(std::min(vid, kMaxVid));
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

bool EISISSPBBaseVIDRange::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                       EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case kFieldBaseVid: SetBaseVid(ar.GetUnsigned()); return true;
    case kFieldEctAlgorithmIndex: m_ectAlgorithmIndex = ar.GetSigned(); return true;
    case kFieldSpareFlag3: m_spareFlag3 = ReadBool(ar); return true;
    case kFieldBMac: ar >> m_bMac; return true;
    case kFieldUFlag: m_uFlag = ReadBool(ar); return true;
    case kFieldVlanPriority: SetVlanPriority(static_cast<uint16_t>(ar.GetUnsigned())); return true;
    case kFieldVlanTpid: SetVlanTpid(ar.GetUnsigned()); return true;
    default: EMPROTO_SERIALIZE_ERROR_TEXT("EISISSPBBaseVIDRange::ProcessEdit", "Unknown ID");
    }
}

void EISISSPBBaseVIDRange::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    EmProto_eHal::ConfigComponent2::SerializeOut(ar);
    ar << m_spareFlag3 << m_vlanTag << m_isidCounter << m_localId << m_enabled << m_baseVid << m_ectAlgorithmIndex
       << m_bMac << m_uFlag;
    m_isidRanges.SerializeOut(ar);
}

void EISISSPBBaseVIDRange::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    switch (ar.GetSigned()) {
    case 6: EmProto_eHal::ConfigComponent2::SerializeIn(ar); [[fallthrough]];
    case 5: ar >> m_spareFlag3; [[fallthrough]];
    case 4: ar >> m_vlanTag; [[fallthrough]];
    case 3: ar >> m_isidCounter; [[fallthrough]];
    case 2: ar >> m_localId; [[fallthrough]];
    case 1: break;
    default: EMPROTO_SERIALIZE_ERROR("EISISSPBBaseVIDRange::SerializeIn");
    }
    ar >> m_enabled >> m_baseVid;
    m_ectAlgorithmIndex = static_cast<int32_t>(ar.GetUnsigned());
    ar >> m_bMac >> m_uFlag;
    m_isidRanges.SerializeIn(ar);
    m_isidRanges.SetParent(this);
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
    : EISISSPBRange(o),
      m_baseVidRanges(o.m_baseVidRanges, this),
      m_topologyId(o.m_topologyId),
      m_mcidName(o.m_mcidName),
      m_mcidDigest(o.m_mcidDigest),
      m_auxMcidName(o.m_auxMcidName),
      m_auxMcidDigest(o.m_auxMcidDigest),
      m_cistRootId(o.m_cistRootId),
      m_cistExternalRootPathCost(o.m_cistExternalRootPathCost),
      m_bridgePriority(o.m_bridgePriority),
      m_spSourceId(o.m_spSourceId),
      m_linkMetric(o.m_linkMetric),
      m_numberOfPorts(o.m_numberOfPorts),
      m_portIdentifier(o.m_portIdentifier),
      m_spareWord(o.m_spareWord),
      m_vFlag(o.m_vFlag),
      m_enabled(o.m_enabled)
{
    m_baseVidRanges.SetParent(this);
}

EISISSPBTopologyRanges& EISISSPBTopologyRanges::operator=(const EISISSPBTopologyRanges& o)
{
    if (this != &o) {
        EISISSPBTopologyRanges copy(o);
        Swap(copy);
    }
    return *this;
}

EISISSPBTopologyRanges::~EISISSPBTopologyRanges() = default;

void EISISSPBTopologyRanges::Swap(EISISSPBTopologyRanges& o)
{
    std::swap(m_localId, o.m_localId);
    m_baseVidRanges.Swap(o.m_baseVidRanges);
    std::swap(m_topologyId, o.m_topologyId);
    std::swap(m_mcidName, o.m_mcidName);
    std::swap(m_mcidDigest, o.m_mcidDigest);
    std::swap(m_auxMcidName, o.m_auxMcidName);
    std::swap(m_auxMcidDigest, o.m_auxMcidDigest);
    std::swap(m_cistRootId, o.m_cistRootId);
    std::swap(m_cistExternalRootPathCost, o.m_cistExternalRootPathCost);
    std::swap(m_bridgePriority, o.m_bridgePriority);
    std::swap(m_spSourceId, o.m_spSourceId);
    std::swap(m_linkMetric, o.m_linkMetric);
    std::swap(m_numberOfPorts, o.m_numberOfPorts);
    std::swap(m_portIdentifier, o.m_portIdentifier);
    std::swap(m_spareWord, o.m_spareWord);
    std::swap(m_vFlag, o.m_vFlag);
    std::swap(m_enabled, o.m_enabled);
    m_baseVidRanges.SetParent(this);
    o.m_baseVidRanges.SetParent(&o);
}

void EISISSPBTopologyRanges::Reset()
{
    EISISSPBTopologyRanges fresh;
    Swap(fresh);
}

void EISISSPBTopologyRanges::SetTopologyId(uint32_t id)
{
    m_topologyId = static_cast<uint16_t>(std::min(id, kMax8BitTopologyId));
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
    m_bridgePriority = static_cast<uint16_t>(std::min(priority, kMax16));
}

void EISISSPBTopologyRanges::SetSpSourceId(uint32_t id)
{
    m_spSourceId = std::min(id, kMaxSpSourceId);
}

void EISISSPBTopologyRanges::SetLinkMetric(uint32_t metric)
{
    m_linkMetric = std::min(metric, kMaxLinkMetric);
}

void EISISSPBTopologyRanges::SetNumberOfPorts(uint32_t ports)
{
    m_numberOfPorts = static_cast<uint16_t>(std::min(ports, kMaxPorts));
}

void EISISSPBTopologyRanges::SetPortIdentifier(uint32_t id)
{
    m_portIdentifier = static_cast<uint16_t>(std::min(id, kMax16));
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

bool EISISSPBTopologyRanges::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                         EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case kFieldTopologyId: SetTopologyId(ar.GetUnsigned()); return true;
    case kFieldMcidName: SetMcidName(ReadBytes(ar)); return true;
    case kFieldMcidDigest: SetMcidDigest(ReadBytes(ar)); return true;
    case kFieldAuxMcidName: SetAuxMcidName(ReadBytes(ar)); return true;
    case kFieldAuxMcidDigest: SetAuxMcidDigest(ReadBytes(ar)); return true;
    case kFieldCistRootId: SetCistRootId(ReadBytes(ar)); return true;
    case kFieldCistExternalRootPathCost: m_cistExternalRootPathCost = ar.GetUnsigned(); return true;
    case kFieldBridgePriority: SetBridgePriority(ar.GetUnsigned()); return true;
    case kFieldSpSourceId: SetSpSourceId(ar.GetUnsigned()); return true;
    case kFieldLinkMetric: SetLinkMetric(ar.GetUnsigned()); return true;
    case kFieldNumberOfPorts: SetNumberOfPorts(ar.GetUnsigned()); return true;
    case kFieldPortIdentifier: SetPortIdentifier(ar.GetUnsigned()); return true;
    case kFieldVFlag: m_vFlag = ReadBool(ar); return true;
    default: EMPROTO_SERIALIZE_ERROR_TEXT("EISISSPBTopologyRanges::ProcessEdit", "Unknown ID");
    }
}

void EISISSPBTopologyRanges::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    EmProto_eHal::ConfigComponent2::SerializeOut(ar);
    ar << m_localId << m_enabled << m_topologyId << m_mcidName << m_mcidDigest << m_auxMcidName << m_auxMcidDigest
       << m_cistRootId << m_cistExternalRootPathCost << m_bridgePriority << m_spSourceId << m_linkMetric
       << m_numberOfPorts << m_portIdentifier << m_spareWord << m_vFlag;
    m_baseVidRanges.SerializeOut(ar);
}

void EISISSPBTopologyRanges::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    const int version = ar.GetSigned();
    switch (version) {
    case 4: EmProto_eHal::ConfigComponent2::SerializeIn(ar); [[fallthrough]];
    case 3:
    case 2: ar >> m_localId; [[fallthrough]];
    case 1: break;
    default: EMPROTO_SERIALIZE_ERROR("EISISSPBTopologyRanges::SerializeIn");
    }
    ar >> m_enabled >> m_topologyId;
    // The sub-TLV encoders take these strings at their exact sizes, so
    // every form is read into them through the sizing setters.
    const auto read = version >= 3 ? ReadBytes : ReadHex;
    SetMcidName(read(ar));
    SetMcidDigest(read(ar));
    SetAuxMcidName(read(ar));
    SetAuxMcidDigest(read(ar));
    SetCistRootId(ReadBytes(ar));
    ar >> m_cistExternalRootPathCost >> m_bridgePriority >> m_spSourceId >> m_linkMetric >> m_numberOfPorts >>
        m_portIdentifier >> m_spareWord >> m_vFlag;
    m_baseVidRanges.SerializeIn(ar);
    m_baseVidRanges.SetParent(this);
}

void EISISSPBBaseVIDRange::GetIDPath(EmProto_EComponentId& path) const
{
    ItemPath(kListIndex, path);
}

void EISISSPBTopologyRanges::GetIDPath(EmProto_EComponentId& path) const
{
    ItemPath(kListIndex, path);
}
