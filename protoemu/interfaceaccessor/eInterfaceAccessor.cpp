#include "eInterfaceAccessor.h"

#include <utility>

#include "eArchive.h"

const std::string& EInterfaceAccessor::EmptyText()
{
    static const std::string empty;
    return empty;
}

EInterfaceAccessor::EInterfaceAccessor(const EInterfaceAccessor& other)
{
    *this = other;
}

EInterfaceAccessor& EInterfaceAccessor::operator=(const EInterfaceAccessor& other)
{
    if (this == &other) return *this;
    m_kind = other.m_kind;
    m_mode = other.m_mode;
    m_ids = other.m_ids;
    MatchInfoToKind();
    if (m_info && other.m_info) *m_info = *other.m_info;
    return *this;
}

void EInterfaceAccessor::MatchInfoToKind()
{
    if (IsDefaultKind()) {
        m_info.reset();
    } else if (!m_info) {
        m_info = std::make_unique<InterfaceInfo>();
    }
}

void EInterfaceAccessor::Reset()
{
    m_mode = 1;
    m_kind = std::string(kDefaultKind);
    m_info.reset();
}

void EInterfaceAccessor::Swap(EInterfaceAccessor& other)
{
    std::swap(m_kind, other.m_kind);
    std::swap(m_mode, other.m_mode);
    std::swap(m_ids, other.m_ids);
    std::swap(m_info, other.m_info);
}

uint32_t EInterfaceAccessor::GetFirstId() const
{
    if (!IsDefaultKind() || m_ids.empty()) return 0;
    return m_ids.front();
}

bool EInterfaceAccessor::ProcessEdit(FieldIdIterator first, FieldIdIterator last, EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case kFieldKind: {
        std::string kind;
        ar >> kind;
        if (kind.empty()) return false;
        m_kind = kind;
        if (IsDefaultKind()) m_mode = 1;
        MatchInfoToKind();
        return true;
    }
    case kFieldReference: {
        std::string reference;
        ar >> reference;
        if (m_info) m_info->reference = reference;
        return true;
    }
    case kFieldMode: {
        const uint32_t mode = ar.GetUnsigned();
        m_mode = (IsDefaultKind() || mode == 0) ? 1 : mode;
        return true;
    }
    case kFieldIds:
        ::SerializeIn(ar, m_ids);
        return true;
    case kFieldDescription: {
        std::string description;
        ar >> description;
        if (m_info) m_info->description = description;
        return true;
    }
    default:
        return false;
    }
}

void EInterfaceAccessor::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << m_kind << m_mode;
    ::SerializeOut(ar, m_ids);
    if (m_info) ar << m_info->reference << m_info->description;
}

void EInterfaceAccessor::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    if (ar.GetUnsigned() != static_cast<unsigned>(kVersion)) {
        EMPROTO_SERIALIZE_ERROR("EInterfaceAccessor::SerializeIn");
    }
    ar >> m_kind >> m_mode;
    ::SerializeIn(ar, m_ids);
    // The kind alone tells whether the two description strings follow.
    if (!IsDefaultKind()) {
        m_info = std::make_unique<InterfaceInfo>();
        ar >> m_info->reference >> m_info->description;
    }
}

EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EInterfaceAccessor& accessor)
{
    accessor.SerializeOut(ar);
    return ar;
}

EmProto_EArchive& operator>>(EmProto_EArchive& ar, EInterfaceAccessor& accessor)
{
    accessor.SerializeIn(ar);
    return ar;
}
