#include "eISISSRv6.h"

#include <algorithm>
#include <utility>

#include "eArchive.h"
#include "eISISInterface.h"
#include "eISISRouter.h"

namespace {

EmProto_EIPAddress ZeroIPv4()
{
    EmProto_EIPAddress a;
    a.Reset(EmProto_EIPAddress::kFamilyIPv4);
    return a;
}

}  // namespace

// ---- shared SID parts ----

void EISISSRv6SidExtras::SetCustomSubTlvBytes(const std::vector<uint8_t>& bytes)
{
    customSubTlvBytes.assign(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), kMaxCustomBytes));
    customSubTlvLength = static_cast<uint8_t>(customSubTlvBytes.size());
}

void EISISSRv6SidExtras::SwapExtras(EISISSRv6SidExtras& o)
{
    std::swap(static_cast<EISISSRv6SidExtras&>(*this), o);
}

void EISISSRv6SidExtras::WriteStructure(EmProto_EArchive& ar) const
{
    ar << sidStructureEnabled << locatorBlockLength << locatorNodeLength << functionLength << argumentLength;
}

void EISISSRv6SidExtras::ReadStructure(EmProto_EArchive& ar)
{
    ar >> sidStructureEnabled >> locatorBlockLength >> locatorNodeLength >> functionLength >> argumentLength;
}

void EISISSRv6SidExtras::WriteCustomBytes(EmProto_EArchive& ar) const
{
    ar << customSubTlvLength;
    for (uint8_t b : customSubTlvBytes) ar << b;
}

void EISISSRv6SidExtras::ReadCustomBytes(EmProto_EArchive& ar, const char* function)
{
    const unsigned count = ar.GetCount(function);
    if (count > kMaxCustomBytes) EMPROTO_SERIALIZE_ERROR(function);
    customSubTlvBytes.resize(count);
    for (uint8_t& b : customSubTlvBytes) ar >> b;
    customSubTlvLength = static_cast<uint8_t>(count);
}

// ---- End.X SID ----

EISISSRv6AdjSID::EISISSRv6AdjSID()
{
    Reset();
}

EISISSRv6AdjSID::EISISSRv6AdjSID(const EISISSRv6AdjSID& other)
    : EmProto_eHal::ConfigComponent2(other),
      EISISSRv6SidExtras(other),
      sid(other.sid),
      flagB(other.flagB),
      flagS(other.flagS),
      flagP(other.flagP),
      extraFlags(other.extraFlags),
      algorithm(other.algorithm),
      weight(other.weight),
      endpointBehavior(other.endpointBehavior),
      localId(other.localId)
{
}

EISISSRv6AdjSID::~EISISSRv6AdjSID() = default;

void EISISSRv6AdjSID::Reset()
{
    static_cast<EISISSRv6SidExtras&>(*this) = EISISSRv6SidExtras();
    sid = ZeroIPv4();
    flagB = flagS = flagP = false;
    extraFlags = algorithm = weight = 0;
    endpointBehavior = 0;
    localId = 0;
    m_interface = nullptr;
}

void EISISSRv6AdjSID::Swap(EISISSRv6AdjSID& o)
{
    SwapExtras(o);
    sid.Swap(o.sid);
    std::swap(flagB, o.flagB);
    std::swap(flagS, o.flagS);
    std::swap(flagP, o.flagP);
    std::swap(extraFlags, o.extraFlags);
    std::swap(algorithm, o.algorithm);
    std::swap(weight, o.weight);
    std::swap(endpointBehavior, o.endpointBehavior);
    std::swap(localId, o.localId);
}

void EISISSRv6AdjSID::Assign(const EISISSRv6AdjSID& other)
{
    if (&other == this) return;
    EISISSRv6AdjSID copy(other);
    Swap(copy);
}

void EISISSRv6AdjSID::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    m_interface = dynamic_cast<const EISISInterface*>(parent);
}

void EISISSRv6AdjSID::GetInterfacePath(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_interface != nullptr) m_interface->GetComponentId(path);
}

bool EISISSRv6AdjSID::IsAdjSidPath(const EmProto_EComponentId& path)
{
    return path.GetLength() == 7 && path.GetId(5) == kListIndex;
}

uint8_t EISISSRv6AdjSID::GetFlags() const
{
    return static_cast<uint8_t>((flagB ? 0x80 : 0) | (flagS ? 0x40 : 0) | (flagP ? 0x20 : 0) | extraFlags);
}

void EISISSRv6AdjSID::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    WriteStructure(ar);
    EmProto_eHal::ConfigComponent2::SerializeOut(ar);
    ar << sid << flagB << flagS << flagP << extraFlags << algorithm << weight << endpointBehavior
       << customSubTlvsEnabled;
    WriteCustomBytes(ar);
    ar << localId;
}

void EISISSRv6AdjSID::SerializeIn(EmProto_EArchive& ar)
{
    static constexpr const char* kFn = "EISISSRv6AdjSID::SerializeIn";
    EISISSRv6AdjSID::Reset();
    switch (ar.GetUnsigned()) {
    case 0x1101003: ReadStructure(ar); [[fallthrough]];
    case 0x1101002: EmProto_eHal::ConfigComponent2::SerializeIn(ar); [[fallthrough]];
    case 0x1101001: break;
    default: EMPROTO_SERIALIZE_ERROR(kFn);
    }
    ar >> sid >> flagB >> flagS >> flagP >> extraFlags >> algorithm >> weight >> endpointBehavior >>
        customSubTlvsEnabled;
    ReadCustomBytes(ar, kFn);
    ar >> localId;
}

// ---- End SID ----

EISISSRv6EndSID::EISISSRv6EndSID()
{
    Reset();
}

EISISSRv6EndSID::EISISSRv6EndSID(const EISISSRv6EndSID& other)
    : EmProto_eHal::ConfigComponent2(other),
      EISISSRv6SidExtras(other),
      flags(other.flags),
      endpointBehavior(other.endpointBehavior),
      sid(other.sid),
      localId(other.localId)
{
}

EISISSRv6EndSID::~EISISSRv6EndSID() = default;

void EISISSRv6EndSID::Reset()
{
    static_cast<EISISSRv6SidExtras&>(*this) = EISISSRv6SidExtras();
    flags = 0;
    endpointBehavior = 0;
    sid = ZeroIPv4();
    localId = 0;
    m_locator = nullptr;
}

void EISISSRv6EndSID::Swap(EISISSRv6EndSID& o)
{
    SwapExtras(o);
    std::swap(flags, o.flags);
    std::swap(endpointBehavior, o.endpointBehavior);
    sid.Swap(o.sid);
    std::swap(localId, o.localId);
}

void EISISSRv6EndSID::Assign(const EISISSRv6EndSID& other)
{
    if (&other == this) return;
    EISISSRv6EndSID copy(other);
    Swap(copy);
}

void EISISSRv6EndSID::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    m_locator = dynamic_cast<const EISISSRv6LocatorEntry*>(parent);
}

void EISISSRv6EndSID::GetPath(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_locator != nullptr) m_locator->GetPath(path);
    path.Append(kListIndex);
    path.Append(localId);
}

bool EISISSRv6EndSID::IsEndSidPath(const EmProto_EComponentId& path)
{
    return path.GetLength() == 7 && path.GetId(5) == kListIndex;
}

void EISISSRv6EndSID::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    WriteStructure(ar);
    EmProto_eHal::ConfigComponent2::SerializeOut(ar);
    ar << flags << endpointBehavior << sid << customSubTlvsEnabled;
    WriteCustomBytes(ar);
    ar << localId;
}

void EISISSRv6EndSID::SerializeIn(EmProto_EArchive& ar)
{
    static constexpr const char* kFn = "EISISSRv6EndSID::SerializeIn";
    EISISSRv6EndSID::Reset();
    switch (ar.GetUnsigned()) {
    case 0x1101003: ReadStructure(ar); [[fallthrough]];
    case 0x1101002: EmProto_eHal::ConfigComponent2::SerializeIn(ar); [[fallthrough]];
    case 0x1101001: break;
    default: EMPROTO_SERIALIZE_ERROR(kFn);
    }
    ar >> flags >> endpointBehavior >> sid >> customSubTlvsEnabled;
    ReadCustomBytes(ar, kFn);
    ar >> localId;
}

// ---- locator ----

EISISSRv6LocatorEntry::EISISSRv6LocatorEntry() : m_endSids(this)
{
    Reset();
}

EISISSRv6LocatorEntry::EISISSRv6LocatorEntry(const EISISSRv6LocatorEntry& other)
    : EmProto_eHal::ConfigComponent2(other),
      metric(other.metric),
      algorithm(other.algorithm),
      flagD(other.flagD),
      extraFlags(other.extraFlags),
      locatorLength(other.locatorLength),
      locator(other.locator),
      advertisePrefix(other.advertisePrefix),
      prefixLength(other.prefixLength),
      prefixMetric(other.prefixMetric),
      prefixUpDown(other.prefixUpDown),
      prefixExternal(other.prefixExternal),
      endSidCount(other.endSidCount),
      localId(other.localId),
      associatedPaths(other.associatedPaths),
      m_endSids(other.m_endSids, this)
{
    TakeAttached(other);
}

EISISSRv6LocatorEntry::~EISISSRv6LocatorEntry() = default;

void EISISSRv6LocatorEntry::TakeAttached(const EISISSRv6LocatorEntry& other)
{
    // The copy's End SIDs are its own objects under the same IDs: pointers
    // into the other locator's map would dangle once it goes.
    m_attachedEndSids.clear();
    for (const EISISSRv6EndSID* sid : other.m_attachedEndSids) {
        if (const EISISSRv6EndSID* own = m_endSids.GetByID(sid->GetLocalId())) m_attachedEndSids.push_back(own);
    }
}

void EISISSRv6LocatorEntry::Reset()
{
    metric = 0;
    algorithm = 0;
    flagD = false;
    extraFlags = 0;
    locatorLength = 0;
    locator = ZeroIPv4();
    advertisePrefix = false;
    prefixLength = prefixMetric = prefixUpDown = prefixExternal = endSidCount = 0;
    localId = 0;
    associatedPaths.clear();
    m_attachedEndSids.clear();
    m_endSids.Clear();
    m_router = nullptr;
}

void EISISSRv6LocatorEntry::Swap(EISISSRv6LocatorEntry& o)
{
    std::swap(metric, o.metric);
    std::swap(algorithm, o.algorithm);
    std::swap(flagD, o.flagD);
    std::swap(extraFlags, o.extraFlags);
    std::swap(locatorLength, o.locatorLength);
    locator.Swap(o.locator);
    std::swap(advertisePrefix, o.advertisePrefix);
    std::swap(prefixLength, o.prefixLength);
    std::swap(prefixMetric, o.prefixMetric);
    std::swap(prefixUpDown, o.prefixUpDown);
    std::swap(prefixExternal, o.prefixExternal);
    std::swap(endSidCount, o.endSidCount);
    std::swap(localId, o.localId);
    associatedPaths.swap(o.associatedPaths);
    // The End SID objects change maps, so the attached lists follow them.
    m_endSids.Swap(o.m_endSids);
    m_attachedEndSids.swap(o.m_attachedEndSids);
}

void EISISSRv6LocatorEntry::Assign(const EISISSRv6LocatorEntry& other)
{
    if (&other == this) return;
    EISISSRv6LocatorEntry copy(other);
    Swap(copy);
}

void EISISSRv6LocatorEntry::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    m_router = dynamic_cast<const EISISRouter*>(parent);
}

void EISISSRv6LocatorEntry::GetPath(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_router != nullptr) m_router->GetComponentId(path);
    path.Append(kListIndex);
    path.Append(localId);
}

bool EISISSRv6LocatorEntry::IsLocatorPath(const EmProto_EComponentId& path)
{
    return path.GetLength() == 5 && path.GetId(3) == kListIndex;
}

uint32_t EISISSRv6LocatorEntry::AddEndSidCopy(const EISISSRv6EndSID& sid)
{
    return m_endSids.GetIDAt(m_endSids.AddCopy(sid));
}

bool EISISSRv6LocatorEntry::RemoveEndSid(uint32_t id)
{
    const EISISSRv6EndSID* sid = m_endSids.GetByID(id);
    if (sid == nullptr) return false;
    std::erase(m_attachedEndSids, sid);
    return m_endSids.EraseByID(id);
}

uint8_t EISISSRv6LocatorEntry::GetFlags() const
{
    return static_cast<uint8_t>((flagD ? kFlagD : 0) | extraFlags);
}

EmProto_EBlob EISISSRv6LocatorEntry::GetLocatorOctets() const
{
    const unsigned bits = locatorLength & 0xFF;
    const unsigned octets = std::min((bits + 7) / 8, locator.GetLength());
    EmProto_EBlob out(locator.GetAddressBytes(), octets);
    if (octets > 0 && bits % 8 != 0 && octets * 8 > bits) {
        unsigned char* last = out.GetData() + octets - 1;
        *last = static_cast<unsigned char>(*last & (0xFF << (8 - bits % 8)));
    }
    return out;
}

void EISISSRv6LocatorEntry::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    EmProto_eHal::ConfigComponent2::SerializeOut(ar);
    ar << metric << algorithm << flagD << extraFlags << locatorLength << locator << advertisePrefix << prefixLength
       << prefixMetric << prefixUpDown << prefixExternal << endSidCount;
    m_endSids.SerializeOut(ar);
    ar << associatedPaths << localId;
}

void EISISSRv6LocatorEntry::SerializeIn(EmProto_EArchive& ar)
{
    EISISSRv6LocatorEntry::Reset();
    switch (ar.GetUnsigned()) {
    case 0x1101002: EmProto_eHal::ConfigComponent2::SerializeIn(ar); [[fallthrough]];
    case 0x1101001: break;
    default: EMPROTO_SERIALIZE_ERROR("EISISSRv6LocatorEntry::SerializeIn");
    }
    ar >> metric >> algorithm >> flagD >> extraFlags >> locatorLength >> locator >> advertisePrefix >> prefixLength >>
        prefixMetric >> prefixUpDown >> prefixExternal >> endSidCount;
    m_endSids.SerializeIn(ar);
    m_endSids.SetParent(this);
    ar >> associatedPaths >> localId;
}
