#include "eISISBierSubDomain.h"

#include <utility>

#include "eArchive.h"
#include "eISISRouter.h"

EISISBierSubDomain::EISISBierSubDomain(const EISISBierSubDomain& other)
    : EmProto_eHal::ConfigComponent2(other),
      subDomainId(other.subDomainId),
      bar(other.bar),
      ipa(other.ipa),
      bfrId(other.bfrId),
      localId(other.localId),
      m_encapsulations(other.m_encapsulations)
{
}

EISISBierSubDomain::~EISISBierSubDomain() = default;

void EISISBierSubDomain::Reset()
{
    subDomainId = bar = ipa = 0;
    bfrId = 0;
    localId = 0;
    m_encapsulations.clear();
    m_router = nullptr;
}

void EISISBierSubDomain::Swap(EISISBierSubDomain& o)
{
    std::swap(subDomainId, o.subDomainId);
    std::swap(bar, o.bar);
    std::swap(ipa, o.ipa);
    std::swap(bfrId, o.bfrId);
    std::swap(localId, o.localId);
    m_encapsulations.swap(o.m_encapsulations);
}

void EISISBierSubDomain::Assign(const EISISBierSubDomain& other)
{
    if (&other == this) return;
    EISISBierSubDomain copy(other);
    Swap(copy);
}

void EISISBierSubDomain::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    m_router = dynamic_cast<const EISISRouter*>(parent);
}

void EISISBierSubDomain::GetRouterPath(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_router != nullptr) m_router->GetComponentId(path);
}

bool EISISBierSubDomain::IsBierSubDomainPath(const EmProto_EComponentId& path)
{
    return path.GetLength() == 5 && path.GetId(3) == kListIndex;
}

void EISISBierSubDomain::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << ipa;
    EmProto_eHal::ConfigComponent2::SerializeOut(ar);
    ar << subDomainId << bar << bfrId << GetEncapCount();
    for (const auto& e : m_encapsulations) ar << e.bitStringLength << e.maxSi << e.label;
    ar << localId;
}

void EISISBierSubDomain::SerializeIn(EmProto_EArchive& ar)
{
    static constexpr const char* kFn = "EISISBierSubDomain::SerializeIn";
    EISISBierSubDomain::Reset();
    switch (ar.GetUnsigned()) {
    case 0x1101003: ar >> ipa; [[fallthrough]];
    case 0x1101002: EmProto_eHal::ConfigComponent2::SerializeIn(ar); [[fallthrough]];
    case 0x1101001: break;
    default: EMPROTO_SERIALIZE_ERROR(kFn);
    }
    ar >> subDomainId >> bar >> bfrId;
    // Three tokens an entry: a count beyond what is left is refused first.
    const unsigned count = ar.GetCount(kFn);
    if (count > ar.Remaining() / 6) EMPROTO_SERIALIZE_ERROR(kFn);
    m_encapsulations.resize(count);
    for (auto& e : m_encapsulations) ar >> e.bitStringLength >> e.maxSi >> e.label;
    ar >> localId;
}
