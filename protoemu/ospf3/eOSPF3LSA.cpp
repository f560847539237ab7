#include "eOSPF3LSA.h"

#include <memory>
#include <typeinfo>
#include <utility>

#include "eArchive.h"
#include "eOSPF3RouterLSA.h"

namespace {

// One row per LSA type: how the factory makes it and how Clone copies it.
struct LSAKindRow {
    uint32_t type;
    bool made;  // by Create
    EOSPF3LSABase* (*create)();
    EOSPF3LSABase* (*clone)(const EOSPF3LSABase&);  // null when the class is not the row's
};

template <class T>
EOSPF3LSABase* CreateAs()
{
    return new T();
}

template <class T>
EOSPF3LSABase* CloneAs(const EOSPF3LSABase& lsa)
{
    return typeid(lsa) == typeid(T) ? new T(static_cast<const T&>(lsa)) : nullptr;
}

template <class T>
constexpr LSAKindRow Row(bool made = true)
{
    return {T::kType, made, &CreateAs<T>, &CloneAs<T>};
}

// The grace LSA is never made by type: a learned grace LSA is decoded into
// its class directly, and a user LSA of that type is refused.
constexpr LSAKindRow kKinds[] = {
    Row<EOSPF3RouterLSA>(),          Row<EOSPF3NetworkLSA>(),      Row<EOSPF3InterAreaPrefixLSA>(),
    Row<EOSPF3InterAreaRouterLSA>(), Row<EOSPF3ASExternalLSA>(),   Row<EOSPF3LinkLSA>(),
    Row<EOSPF3IntraAreaPrefixLSA>(), Row<EOSPF3GraceLSA>(false),   Row<EOSPF3NssaLSA>(),
    Row<EOSPF3RouterInformationLSA>(),
};

const LSAKindRow* FindKind(uint32_t type)
{
    for (const LSAKindRow& row : kKinds) {
        if (row.type == type) return &row;
    }
    return nullptr;
}

template <class V>
bool EraseAt(std::vector<V>& items, size_t index)
{
    if (index >= items.size()) return false;
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

}  // namespace

void EOSPF3LSABase::Reset()
{
    m_advertisingRouterId = 0;
    m_linkStateId = 0;
    m_lsaParameter = 0;
    m_lsaCount = 1;
}

EOSPF3LSABase* EOSPF3LSABase::Create(uint32_t type)
{
    if (type > kRouterInformation) return nullptr;
    const LSAKindRow* row = FindKind(type & 0xF);
    return row != nullptr && row->made ? row->create() : nullptr;
}

EOSPF3LSABase* EOSPF3LSABase::Clone() const
{
    const LSAKindRow* row = FindKind(GetType());
    if (row != nullptr) {
        if (EOSPF3LSABase* copy = row->clone(*this)) return copy;
    }
    return Create(kRouter);
}

void EOSPF3LSABase::CopyBase(const EOSPF3LSABase& other)
{
    if (&other == this) return;
    m_advertisingRouterId = other.m_advertisingRouterId;
    m_linkStateId = other.m_linkStateId;
    m_lsaParameter = other.m_lsaParameter;
    m_lsaCount = other.m_lsaCount;
}

void EOSPF3LSABase::SwapBase(EOSPF3LSABase& other)
{
    std::swap(m_advertisingRouterId, other.m_advertisingRouterId);
    std::swap(m_linkStateId, other.m_linkStateId);
    std::swap(m_lsaParameter, other.m_lsaParameter);
    std::swap(m_lsaCount, other.m_lsaCount);
}

std::string EOSPF3LSABase::List() const
{
    std::string out = "type = " + std::to_string(GetType()) + "\n";
    out += "advertisingRouterId = " + std::to_string(m_advertisingRouterId) + "\n";
    out += "linkStateId = " + std::to_string(m_linkStateId) + "\n";
    out += "lsaParameter = " + std::to_string(m_lsaParameter) + "\n";
    out += "lsaCount = " + std::to_string(m_lsaCount) + "\n";
    return out + ListOwn();
}

void EOSPF3LSABase::WriteBase(EmProto_EArchive& ar) const
{
    ar << kBaseVersion << m_advertisingRouterId << m_linkStateId << m_lsaParameter << m_lsaCount;
}

void EOSPF3LSABase::ReadBase(EmProto_EArchive& ar)
{
    if (ar.GetUnsigned() != static_cast<unsigned>(kBaseVersion)) EMPROTO_SERIALIZE_ERROR("EOSPF3LSA::SerializeIn");
    ar >> m_advertisingRouterId >> m_linkStateId >> m_lsaParameter >> m_lsaCount;
}

EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EOSPF3LSABase& lsa)
{
    lsa.SerializeOut(ar);
    return ar;
}

EmProto_EArchive& operator>>(EmProto_EArchive& ar, EOSPF3LSABase& lsa)
{
    lsa.SerializeIn(ar);
    return ar;
}

// --- the tables of the LSA classes ----------------------------------------------

namespace {

template <class R>
constexpr EmProto_eHal::ConfigClass LSAClass(const char* function, int version = EOSPF3LSABase::kBaseVersion)
{
    return {.readFunction = function, .version = version, .oldest = static_cast<unsigned>(version)};
}

}  // namespace

bool EOSPF3NetworkLSA::RemoveAttachedRouter(size_t index)
{
    return EraseAt(m_attachedRouters, index);
}

const EmProto_eHal::ConfigFields<EOSPF3NetworkLSA>& EOSPF3NetworkLSA::Fields()
{
    using R = EOSPF3NetworkLSA;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass = LSAClass<R>("EOSPF3NetworkLSA::SerializeIn");
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Hook("base", &ReadBaseRow, &WriteBaseRow).Archived(kVersion),
        F::Member<&R::m_options>("options").Archived(kVersion),
        F::Member<&R::m_attachedRouters>("attachedRouters").Archived(kVersion),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

const EmProto_eHal::ConfigFields<EOSPF3InterAreaPrefixLSA>& EOSPF3InterAreaPrefixLSA::Fields()
{
    using R = EOSPF3InterAreaPrefixLSA;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass = LSAClass<R>("EOSPF3InterAreaPrefixLSA::SerializeIn");
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Hook("base", &ReadBaseRow, &WriteBaseRow).Archived(kVersion),
        F::Member<&R::m_metric>("metric").Archived(kVersion),
        F::Member<&R::m_prefix>("prefix").Archived(kVersion),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

const EmProto_eHal::ConfigFields<EOSPF3InterAreaRouterLSA>& EOSPF3InterAreaRouterLSA::Fields()
{
    using R = EOSPF3InterAreaRouterLSA;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass = LSAClass<R>("EOSPF3InterAreaRouterLSA::SerializeIn");
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Hook("base", &ReadBaseRow, &WriteBaseRow).Archived(kVersion),
        F::Member<&R::m_destinationRouterId>("destinationRouterId").Archived(kVersion),
        F::Member<&R::m_routerValue>("routerValue").Archived(kVersion),
        F::Member<&R::m_options>("options").Archived(kVersion),
        F::Member<&R::m_metric>("metric").Archived(kVersion),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

template <class Self, uint32_t TypeNumber>
const EmProto_eHal::ConfigFields<Self>& EOSPF3ExternalBody<Self, TypeNumber>::Fields()
{
    using R = Self;
    using B = EOSPF3ExternalBody<Self, TypeNumber>;
    using F = EmProto_eHal::ConfigRows<R>;
    // The NSSA LSA shares the AS-external form and its error text.
    static constexpr EmProto_eHal::ConfigClass kClass = LSAClass<R>("EOSPF3ASExternalLSA::SerializeIn");
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Hook("base", &B::ReadBaseRow, &B::WriteBaseRow).Archived(kVersion),
        F::template Member<&B::m_referencedLsType>("referencedLsType").Archived(kVersion),
        F::template Member<&B::m_routeTag>("routeTag").Archived(kVersion),
        F::template Member<&B::m_referencedLinkStateId>("referencedLinkStateId").Archived(kVersion),
        F::template Member<&B::m_prefix>("prefix").Archived(kVersion),
        F::template Member<&B::m_forwardingAddress>("forwardingAddress").Archived(kVersion),
        F::template Member<&B::m_externalFlags>("externalFlags").Archived(kVersion),
        F::template Member<&B::m_metric>("metric").Archived(kVersion),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

template class EOSPF3ExternalBody<EOSPF3ASExternalLSA, EOSPF3LSABase::kASExternal>;
template class EOSPF3ExternalBody<EOSPF3NssaLSA, EOSPF3LSABase::kNssa>;

bool EOSPF3LinkLSA::RemovePrefix(size_t index)
{
    return EraseAt(m_prefixes, index);
}

const EmProto_eHal::ConfigFields<EOSPF3LinkLSA>& EOSPF3LinkLSA::Fields()
{
    using R = EOSPF3LinkLSA;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass = LSAClass<R>("EOSPF3LinkLSA::SerializeIn");
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Hook("base", &ReadBaseRow, &WriteBaseRow).Archived(kVersion),
        F::Member<&R::m_linkLocalAddress>("linkLocalAddress").Archived(kVersion),
        F::Member<&R::m_options>("options").Archived(kVersion),
        F::Member<&R::m_routerPriority>("routerPriority").ArchiveAs<uint8_t>().Archived(kVersion),
        F::Member<&R::m_prefixes>("prefixes").Archived(kVersion),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

bool EOSPF3IntraAreaPrefixLSA::RemovePrefix(size_t index)
{
    return EraseAt(m_prefixes, index);
}

const EmProto_eHal::ConfigFields<EOSPF3IntraAreaPrefixLSA>& EOSPF3IntraAreaPrefixLSA::Fields()
{
    using R = EOSPF3IntraAreaPrefixLSA;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass = LSAClass<R>("EOSPF3IntraAreaPrefixLSA::SerializeIn");
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Hook("base", &ReadBaseRow, &WriteBaseRow).Archived(kVersion),
        F::Member<&R::m_referencedLsType>("referencedLsType").Archived(kVersion),
        F::Member<&R::m_referencedLinkStateId>("referencedLinkStateId").Archived(kVersion),
        F::Member<&R::m_referencedAdvertisingRouter>("referencedAdvertisingRouter").Archived(kVersion),
        F::Member<&R::m_prefixes>("prefixes").Archived(kVersion),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void EOSPF3GraceTLV::SerializeOut(EmProto_EArchive& ar) const
{
    ar << type << length << value;
}

void EOSPF3GraceTLV::SerializeIn(EmProto_EArchive& ar)
{
    ar >> type >> length >> value;
}

void EOSPF3GraceLSA::WriteTLVs(EmProto_EArchive& ar, const std::vector<EOSPF3GraceTLV>& tlvs) const
{
    ar << static_cast<int>(tlvs.size());
    for (const EOSPF3GraceTLV& tlv : tlvs) ar << tlv;
}

// The count is checked against what the archive holds before anything is
// made of it.
void EOSPF3GraceLSA::ReadTLVs(EmProto_EArchive& ar, std::vector<EOSPF3GraceTLV>& tlvs)
{
    tlvs.clear();
    const unsigned count = ar.GetCount("EOSPF3GraceLSA::SerializeIn");
    for (unsigned i = 0; i < count; ++i) {
        EOSPF3GraceTLV tlv;
        ar >> tlv;
        tlvs.push_back(tlv);
    }
}

const EmProto_eHal::ConfigFields<EOSPF3GraceLSA>& EOSPF3GraceLSA::Fields()
{
    using R = EOSPF3GraceLSA;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass = LSAClass<R>("EOSPF3GraceLSA::SerializeIn", kVersion);
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Hook("base", &ReadBaseRow, &WriteBaseRow).Archived(kVersion),
        F::Member<&R::m_tlvs>("tlvs")
            .Through([](const R& r, EmProto_EArchive& ar) { r.WriteTLVs(ar, r.m_tlvs); },
                     [](R& r, EmProto_EArchive& ar) { r.ReadTLVs(ar, r.m_tlvs); })
            .Archived(kVersion),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

namespace {

// The count says how many pairs follow, so exactly that many are written
// (missing ones as 0 0) and read: an archive whose count and pairs
// disagreed could not be read back in step.
void WriteRanges(const EOSPF3RouterInformationLSA& lsa, EmProto_EArchive& ar)
{
    ar << lsa.GetRangeCount();
    const auto& ranges = lsa.GetRanges();
    for (uint32_t i = 0; i < lsa.GetRangeCount(); ++i) {
        ar << (i < ranges.size() ? ranges[i] : EOSPF3RouterInformationLSA::Range{});
    }
}

void ReadRanges(EOSPF3RouterInformationLSA& lsa, EmProto_EArchive& ar)
{
    const unsigned count = ar.GetCount("EOSPF3RouterInformationLSA::SerializeIn");
    std::vector<EOSPF3RouterInformationLSA::Range> ranges;
    for (unsigned i = 0; i < count; ++i) {
        EOSPF3RouterInformationLSA::Range range;
        ar >> range;
        ranges.push_back(range);
    }
    lsa.SetRangeCount(count);
    lsa.SetRanges(ranges);
}

}  // namespace

const EmProto_eHal::ConfigFields<EOSPF3RouterInformationLSA>& EOSPF3RouterInformationLSA::Fields()
{
    using R = EOSPF3RouterInformationLSA;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass = LSAClass<R>("EOSPF3RouterInformationLSA::SerializeIn");
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Hook("base", &ReadBaseRow, &WriteBaseRow).Archived(kVersion),
        F::Member<&R::m_byteA>("byteA").Archived(kVersion),
        F::Member<&R::m_byteB>("byteB").Archived(kVersion),
        F::Member<&R::m_rangeCount>("rangeCount").Through(&WriteRanges, &ReadRanges).Archived(kVersion),
        // Archived with the count.
        F::Member<&R::m_ranges>("ranges"),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}
