#include "eOSPF3UserLSA.h"

#include <utility>

#include "eArchive.h"
#include "eConfigChildRef.h"
#include "eOSPF3Router.h"

namespace {

// Router, network and router-information LSAs are one LSA each: a copy
// never asks the daemon for a run of them.
bool IsSingle(uint32_t type)
{
    return type == EOSPF3LSABase::kRouter || type == EOSPF3LSABase::kNetwork ||
           type == EOSPF3LSABase::kRouterInformation;
}

}  // namespace

// --- the user LSA ---------------------------------------------------------------

EOSPF3UserLSA::EOSPF3UserLSA(const EOSPF3UserLSA& other)
    : EmProto_eHal::ConfigComponent2(other),
      m_lsa(other.GetLSA().Clone()),
      m_localId(other.m_localId),
      m_enabled(other.m_enabled)
{
    if (IsSingle(m_lsa->GetType())) m_lsa->SetLsaCount(1);
}

void EOSPF3UserLSA::Swap(EOSPF3UserLSA& other)
{
    std::swap(m_lsa, other.m_lsa);
    std::swap(m_localId, other.m_localId);
    std::swap(m_enabled, other.m_enabled);
}

void EOSPF3UserLSA::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    if (parent == nullptr) return;
    m_parent = dynamic_cast<const EOSPF3UserLSAGroup*>(parent);
}

void EOSPF3UserLSA::GetIDPath(EmProto_EComponentId& path) const
{
    EConfigChildRef<EOSPF3UserLSAGroup>::MakeComponentId(m_parent, EOSPF3UserLSAGroup::kUserLSAList, m_localId, path);
}

EOSPF3LSABase& EOSPF3UserLSA::GetLSA()
{
    if (!m_lsa) m_lsa.reset(EOSPF3LSABase::Create(EOSPF3LSABase::kRouter));
    return *m_lsa;
}

const EOSPF3LSABase& EOSPF3UserLSA::GetLSA() const
{
    if (!m_lsa) m_lsa.reset(EOSPF3LSABase::Create(EOSPF3LSABase::kRouter));
    return *m_lsa;
}

void EOSPF3UserLSA::SetLSA(const EOSPF3LSABase& lsa)
{
    m_lsa.reset(lsa.Clone());
}

bool EOSPF3UserLSA::SetLSAType(uint32_t type)
{
    if (type == GetLSA().GetType()) return false;
    std::unique_ptr<EOSPF3LSABase> made(EOSPF3LSABase::Create(type));
    if (!made) return false;
    made->CopyBase(*m_lsa);
    m_lsa = std::move(made);
    return true;
}

bool EOSPF3UserLSA::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                EmProto_EArchive& ar)
{
    if (first == last || *first != kFieldEnabled) return false;
    ar >> m_enabled;
    return true;
}

void EOSPF3UserLSA::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    EmProto_eHal::ConfigComponent2::SerializeOut(ar);
    ar << false << m_localId << m_enabled << GetLSA().GetType();
    GetLSA().SerializeOut(ar);
}

// Every type the factory makes is read back, the NSSA and
// router-information LSAs among them, so what was written can be read; the
// grace LSA, which the factory does not make, is refused.
void EOSPF3UserLSA::SerializeIn(EmProto_EArchive& ar)
{
    switch (ar.GetUnsigned()) {
    case static_cast<unsigned>(kVersion):
        EmProto_eHal::ConfigComponent2::SerializeIn(ar);
        [[fallthrough]];
    case kVersionNoComponent: {
        bool spare = false;
        ar >> spare;
        break;
    }
    case kVersionFirst: break;
    default: EMPROTO_SERIALIZE_ERROR("EOSPF3UserLSA::SerializeIn");
    }
    ar >> m_localId >> m_enabled;
    std::unique_ptr<EOSPF3LSABase> lsa(EOSPF3LSABase::Create(ar.GetUnsigned()));
    if (!lsa) EMPROTO_SERIALIZE_ERROR("EOSPF3UserLSA::SerializeIn");
    lsa->SerializeIn(ar);
    m_lsa = std::move(lsa);
}

// --- the group ------------------------------------------------------------------

EOSPF3UserLSAGroup::EOSPF3UserLSAGroup() : m_userLSAs(this) {}

EOSPF3UserLSAGroup::EOSPF3UserLSAGroup(const EOSPF3UserLSAGroup& other)
    : EmProto_eHal::ConfigComponent2(other), m_userLSAs(this)
{
    Fields().Assign(*this, other);
}

EOSPF3UserLSAGroup::~EOSPF3UserLSAGroup()
{
    m_userLSAs.Clear();
}

void EOSPF3UserLSAGroup::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    if (parent == nullptr) return;
    m_parent = dynamic_cast<const EOSPF3Router*>(parent);
}

void EOSPF3UserLSAGroup::GetIDPath(EmProto_EComponentId& path) const
{
    EConfigChildRef<EOSPF3Router>::MakeComponentId(m_parent, EOSPF3Router::kUserLSAGroupList, m_localId, path);
}

uint32_t EOSPF3UserLSAGroup::AddUserLSA(const EOSPF3UserLSA& lsa)
{
    auto it = m_userLSAs.AddCopy(lsa);
    return it == m_userLSAs.End() ? 0 : m_userLSAs.GetIDAt(it);
}

EOSPF3UserLSA* EOSPF3UserLSAGroup::GetUserLSAAt(size_t index)
{
    if (index >= m_userLSAs.Size()) return nullptr;
    auto it = m_userLSAs.Begin();
    std::advance(it, static_cast<std::ptrdiff_t>(index));
    return m_userLSAs.GetItem(it);
}

void EOSPF3UserLSAGroup::CollectChildren(std::list<EmProto_EComponentId>& paths) const
{
    for (auto it = m_userLSAs.Begin(); it != m_userLSAs.End(); ++it) {
        EmProto_EComponentId path;
        if (const EOSPF3UserLSA* lsa = m_userLSAs.GetItem(it)) lsa->GetIDPath(path);
        paths.push_back(path);
    }
}

const EmProto_eHal::ConfigFields<EOSPF3UserLSAGroup>& EOSPF3UserLSAGroup::Fields()
{
    using R = EOSPF3UserLSAGroup;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{.readFunction = "EOSPF3UserLSAGroup::SerializeIn",
                                                       .version = kVersion,
                                                       .base = EmProto_eHal::ConfigBase::kComponent2,
                                                       .baseSince = 2};
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept(),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_enabled>("enabled").Archived(1).Edit(kFieldEnabled),
        F::Member<&R::m_areaId>("areaId").Archived(1).Edit(kFieldAreaId),
        F::Member<&R::m_userLSAs>("userLSAs").Archived(1),
        F::Member<&R::m_name>("name").Archived(1).Edit(kFieldName),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}
