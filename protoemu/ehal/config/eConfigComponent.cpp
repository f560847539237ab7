#include "eConfigComponent.h"

#include "eArchive.h"
#include "eComponentId.h"

namespace EmProto_eHal {

namespace {

// Reads the component version and, for version 3, the object-base part;
// `function` names the reader in the error.
void ReadComponentPrefix(EmProto_EArchive& ar, const char* function)
{
    const unsigned version = ar.GetUnsigned();
    if (version == 3) {
        eObjectBase::SerializeBaseIn(ar);
    } else if (version != 2) {
        EMPROTO_SERIALIZE_ERROR(function);
    }
}

}  // namespace

void eObjectBase::SerializeBaseOut(EmProto_EArchive& ar)
{
    ar.PutSigned(kVersion);
    ar.PutUnsigned(0);
    ar.PutSigned(0);
}

void eObjectBase::SerializeBaseIn(EmProto_EArchive& ar)
{
    static constexpr const char* kFn = "EmProto_eHal::eObjectBase::SerializeIn";
    static constexpr const char* kError = "eObjectBase::SerializeError()";
    const unsigned version = ar.GetUnsigned();
    if (version != 2 && version != 3) EMPROTO_SERIALIZE_ERROR_TEXT(kFn, kError);
    ar.GetUnsigned();
    const int pairs = ar.GetSigned();
    // Every pair takes at least four bytes; a count the archive cannot hold
    // is damage, refused before it spins through empty reads.
    if (pairs > 0 && static_cast<unsigned>(pairs) > ar.Remaining()) EMPROTO_SERIALIZE_ERROR_TEXT(kFn, kError);
    for (int i = 0; i < pairs; ++i) {
        ar.GetSigned();
        ar.GetSigned();
    }
}

ConfigComponent::ConfigComponent(const ConfigComponent& other)
    : eObjectBase(other), m_enabled(other.m_enabled), m_localId(other.m_localId), m_name(other.m_name)
{
}

ConfigComponent::~ConfigComponent() = default;

ConfigComponent& ConfigComponent::AssignComponentPart(const ConfigComponent& other)
{
    if (this != &other) {
        m_enabled = other.m_enabled;
        m_name = other.m_name;
        m_localId = other.m_localId;
    }
    return *this;
}

void ConfigComponent::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    if (m_listener) m_listener->OnEnabledChanged(enabled);
}

void ConfigComponent::GetIDPath(EmProto_EComponentId& path) const
{
    if (m_parent != nullptr) {
        m_parent->GetIDPath(path);
    } else {
        path.Clear();
    }
    path.Append(m_localId);
}

void ConfigComponent::CollectChildren(std::list<ConfigComponent*>&) const {}

std::string ConfigComponent::GetRootName() const
{
    return m_parent != nullptr ? m_parent->GetRootName() : m_name;
}

bool ConfigComponent::ProcessEdit(FieldIterator first, FieldIterator last, EmProto_EArchive& ar)
{
    if (first == last) return false;
    if (*first == kFieldName) {
        ar >> m_name;
        return true;
    }
    return false;
}

std::string ConfigComponent::ToString() const
{
    return "enabled: " + std::string(m_enabled ? "1" : "0") + "\nname: " + m_name +
           "\nlocalId: " + std::to_string(m_localId) + "\n";
}

void ConfigComponent::SerializeOut(EmProto_EArchive& ar) const
{
    ar.PutSigned(kVersion);
    SerializeBaseOut(ar);
    ar << m_enabled;
    ar << m_name;
    ar.PutUnsigned(m_localId);
}

void ConfigComponent::SerializeIn(EmProto_EArchive& ar)
{
    ReadComponentPrefix(ar, "EmProto_eHal::ConfigComponent::SerializeIn");
    ar >> m_enabled;
    ar >> m_name;
    m_localId = ar.GetUnsigned();
}

ConfigComponent2::~ConfigComponent2() = default;

void ConfigComponent2::SerializeOut(EmProto_EArchive& ar) const
{
    // Always the same seven tokens: the version, the object-base part
    // (version, 0, no pairs), then false, the empty name and 0. Every object
    // of the older configuration trees writes it, so it goes in as one run.
    static_assert(kVersion == 3 && eObjectBase::kVersion == 3);
    static constexpr char kPrefix[] = "3 3 0 0 0 0 0 ";
    ar.Append(sizeof kPrefix - 1, kPrefix);
}

void ConfigComponent2::SerializeIn(EmProto_EArchive& ar)
{
    ReadComponentPrefix(ar, "EmProto_eHal::ConfigComponent2::SerializeIn");
    bool enabled = false;
    std::string name;
    ar >> enabled;
    ar >> name;
    ar.GetUnsigned();
}

}  // namespace EmProto_eHal
