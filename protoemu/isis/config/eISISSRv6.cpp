#include "eISISSRv6.h"

#include <algorithm>


#include "eArchive.h"
#include "eISISInterface.h"
#include "eISISRouter.h"
#include "eISISTopologyArchive.h"

namespace {

constexpr const char* kAdjReader = "EISISSRv6AdjSID::SerializeIn";
constexpr const char* kEndReader = "EISISSRv6EndSID::SerializeIn";

// The component part sits behind the SID structure, which the newest
// version added in front of it.
template <class Sid>
void WriteComponent(const Sid& sid, EmProto_EArchive& ar)
{
    sid.EmProto_eHal::ConfigComponent2::SerializeOut(ar);
}

template <class Sid>
void ReadComponent(Sid& sid, EmProto_EArchive& ar)
{
    sid.EmProto_eHal::ConfigComponent2::SerializeIn(ar);
}

template <class Sid>
void WriteSidBytes(const Sid& sid, EmProto_EArchive& ar)
{
    sid.WriteCustomBytes(ar);
}

void ReadAdjCustomBytes(EISISSRv6AdjSID& sid, EmProto_EArchive& ar)
{
    sid.ReadCustomBytes(ar, kAdjReader);
}

void ReadEndCustomBytes(EISISSRv6EndSID& sid, EmProto_EArchive& ar)
{
    sid.ReadCustomBytes(ar, kEndReader);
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

void EISISSRv6SidExtras::WriteCustomBytes(EmProto_EArchive& ar) const
{
    ar << customSubTlvLength;
    EISISTopologyArchive::WriteEach<EISISSRv6SidExtras, &EISISSRv6SidExtras::customSubTlvBytes>(*this, ar);
}

void EISISSRv6SidExtras::ReadCustomBytes(EmProto_EArchive& ar, const char* function)
{
    const unsigned count = ar.GetCount(function);
    if (count > kMaxCustomBytes) EMPROTO_SERIALIZE_ERROR(function);
    customSubTlvBytes.resize(count);
    EISISTopologyArchive::ReadEach<EISISSRv6SidExtras, &EISISSRv6SidExtras::customSubTlvBytes>(*this, ar);
    customSubTlvLength = static_cast<uint8_t>(count);
}

// ---- End.X SID ----

const EmProto_eHal::ConfigFields<EISISSRv6AdjSID>& EISISSRv6AdjSID::Fields()
{
    using R = EISISSRv6AdjSID;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigLegacyWord kOlder[] = {{0x1101001, 1}, {0x1101002, 2}};
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = kAdjReader,
        .version = 3,
        .versionWord = kVersion,
        .legacy = kOlder,
        .resetBeforeRead = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_interface>("interface").NotCopied(),
        F::Member<&R::sidStructureEnabled>("sidStructureEnabled").Archived(3),
        F::Member<&R::locatorBlockLength>("locatorBlockLength").Archived(3),
        F::Member<&R::locatorNodeLength>("locatorNodeLength").Archived(3),
        F::Member<&R::functionLength>("functionLength").Archived(3),
        F::Member<&R::argumentLength>("argumentLength").Archived(3),
        F::Hook("component", ReadComponent<R>, WriteComponent<R>).Archived(2),
        F::Member<&R::sid>("sid").Archived(1),
        F::Member<&R::flagB>("flagB").Archived(1),
        F::Member<&R::flagS>("flagS").Archived(1),
        F::Member<&R::flagP>("flagP").Archived(1),
        F::Member<&R::extraFlags>("extraFlags").Archived(1),
        F::Member<&R::algorithm>("algorithm").Archived(1),
        F::Member<&R::weight>("weight").Archived(1),
        F::Member<&R::endpointBehavior>("endpointBehavior").Archived(1),
        F::Member<&R::customSubTlvsEnabled>("customSubTlvsEnabled").Archived(1),
        // The length is the bytes' count, kept beside them.
        F::Member<&R::customSubTlvLength>("customSubTlvLength"),
        F::Member<&R::customSubTlvBytes>("customSubTlvBytes")
            .Through(WriteSidBytes<R>, ReadAdjCustomBytes)
            .Archived(1),
        F::Member<&R::localId>("localId").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

EISISSRv6AdjSID::~EISISSRv6AdjSID() = default;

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

// ---- End SID ----

const EmProto_eHal::ConfigFields<EISISSRv6EndSID>& EISISSRv6EndSID::Fields()
{
    using R = EISISSRv6EndSID;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigLegacyWord kOlder[] = {{0x1101001, 1}, {0x1101002, 2}};
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = kEndReader,
        .version = 3,
        .versionWord = kVersion,
        .legacy = kOlder,
        .resetBeforeRead = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_locator>("locator").NotCopied(),
        F::Member<&R::sidStructureEnabled>("sidStructureEnabled").Archived(3),
        F::Member<&R::locatorBlockLength>("locatorBlockLength").Archived(3),
        F::Member<&R::locatorNodeLength>("locatorNodeLength").Archived(3),
        F::Member<&R::functionLength>("functionLength").Archived(3),
        F::Member<&R::argumentLength>("argumentLength").Archived(3),
        F::Hook("component", ReadComponent<R>, WriteComponent<R>).Archived(2),
        F::Member<&R::flags>("flags").Archived(1),
        F::Member<&R::endpointBehavior>("endpointBehavior").Archived(1),
        F::Member<&R::sid>("sid").Archived(1),
        F::Member<&R::customSubTlvsEnabled>("customSubTlvsEnabled").Archived(1),
        // The length is the bytes' count, kept beside them.
        F::Member<&R::customSubTlvLength>("customSubTlvLength"),
        F::Member<&R::customSubTlvBytes>("customSubTlvBytes")
            .Through(WriteSidBytes<R>, ReadEndCustomBytes)
            .Archived(1),
        F::Member<&R::localId>("localId").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

EISISSRv6EndSID::~EISISSRv6EndSID() = default;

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

// ---- locator ----

void EISISSRv6LocatorEntry::WriteEndSids(const EISISSRv6LocatorEntry& l, EmProto_EArchive& ar)
{
    l.m_endSids.SerializeOut(ar);
}

void EISISSRv6LocatorEntry::ReadEndSids(EISISSRv6LocatorEntry& l, EmProto_EArchive& ar)
{
    l.m_endSids.SerializeIn(ar);
    l.m_endSids.SetParent(&l);
}

// A read replaces the End SIDs, and with them the attached ones.
void EISISSRv6LocatorEntry::AfterRead(EISISSRv6LocatorEntry& l, unsigned)
{
    l.m_attachedEndSids.clear();
}

const EmProto_eHal::ConfigFields<EISISSRv6LocatorEntry>& EISISSRv6LocatorEntry::Fields()
{
    using R = EISISSRv6LocatorEntry;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigLegacyWord kNoComponent[] = {{0x1101001, 1}};
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EISISSRv6LocatorEntry::SerializeIn",
        .version = 2,
        .versionWord = kVersion,
        .legacy = kNoComponent,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 2,
        .resetBeforeRead = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_router>("router").NotCopied(),
        F::Member<&R::metric>("metric").Archived(1),
        F::Member<&R::algorithm>("algorithm").Archived(1),
        F::Member<&R::flagD>("flagD").Archived(1),
        F::Member<&R::extraFlags>("extraFlags").Archived(1),
        F::Member<&R::locatorLength>("locatorLength").Archived(1),
        F::Member<&R::locator>("locator").Archived(1),
        F::Member<&R::advertisePrefix>("advertisePrefix").Archived(1),
        F::Member<&R::prefixLength>("prefixLength").Archived(1),
        F::Member<&R::prefixMetric>("prefixMetric").Archived(1),
        F::Member<&R::prefixUpDown>("prefixUpDown").Archived(1),
        F::Member<&R::prefixExternal>("prefixExternal").Archived(1),
        F::Member<&R::endSidCount>("endSidCount").Archived(1),
        F::Member<&R::m_endSids>("endSids").Through(WriteEndSids, ReadEndSids).Archived(1),
        F::Member<&R::associatedPaths>("associatedPaths").Archived(1),
        F::Member<&R::localId>("localId").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows, AfterRead);
    return kFields;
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

