/*
 * Holds a numeric label range together with the address-plus-number identifier of the label space
 * it belongs to. Both types can be changed one field at a time, through a path of field ids whose
 * value is read from the archive, or replaced whole by deserializing. The outer type hands edits
 * that lie deeper than its own fields to the nested identifier. Each serialized form starts with a
 * version number, and reading must follow the order of writing.
 */
#include "eConfigLabelSpace.h"

#include <utility>

#include "eArchive.h"

namespace EmProto_eHal {

ConfigLabelSpaceId& ConfigLabelSpaceId::operator=(const ConfigLabelSpaceId& other)
{
    if (this != &other) {
        EmProto_EIPAddress::operator=(other);
        m_labelSpace = other.m_labelSpace;
    }
    return *this;
}

void ConfigLabelSpaceId::Swap(ConfigLabelSpaceId& other)
{
    EmProto_EIPAddress::Swap(other);
    std::swap(m_labelSpace, other.m_labelSpace);
}

void ConfigLabelSpaceId::Reset()
{
    EmProto_EIPAddress::operator=(EmProto_EIPAddress());
    m_labelSpace = 0;
}

void ConfigLabelSpaceId::Reset(unsigned short family)
{
    // Unlike the overload without arguments, this passes the requested family to the address base,
    // so the caller decides which family the cleared identifier has.
    EmProto_EIPAddress::Reset(family);
    m_labelSpace = 0;
}

bool ConfigLabelSpaceId::ProcessEdit(FieldIdIterator first, FieldIdIterator last, EmProto_EArchive& ar)
{
    // An empty path or an unknown field returns false before anything is taken from the archive.
    if (first == last) return false;
    switch (*first) {
    case kFieldAddress: {
        EmProto_EIPAddress address;
        ar >> address;
        SetAddress(address);
        return true;
    }
    case kFieldLabelSpace:
        SetLabelSpace(ar.GetUnsigned());
        return true;
    default:
        return false;
    }
}

void ConfigLabelSpaceId::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    EmProto_EIPAddress::SerializeOut(ar);
    ar << m_labelSpace;
}

void ConfigLabelSpaceId::SerializeIn(EmProto_EArchive& ar)
{
    if (ar.GetUnsigned() != static_cast<unsigned>(kVersion)) {
        EMPROTO_SERIALIZE_ERROR("EmProto_eHal::ConfigLabelSpaceId::SerializeIn");
    }
    EmProto_EIPAddress::SerializeIn(ar);
    ar >> m_labelSpace;
}

ConfigLabelSpace& ConfigLabelSpace::operator=(const ConfigLabelSpace& other)
{
    if (this != &other) {
        // The copy is made before any member changes, so a copy that throws leaves this object as
        // it was.
        ConfigLabelSpace copy(other);
        Swap(copy);
    }
    return *this;
}

// Assignment and Reset both work through this swap, so a new member must be added here or both
// will skip it.
void ConfigLabelSpace::Swap(ConfigLabelSpace& other)
{
    std::swap(m_start, other.m_start);
    std::swap(m_end, other.m_end);
    std::swap(m_step, other.m_step);
    std::swap(m_mode, other.m_mode);
    m_id.Swap(other.m_id);
}

void ConfigLabelSpace::Reset()
{
    ConfigLabelSpace fresh;
    Swap(fresh);
}

bool ConfigLabelSpace::ProcessEdit(FieldIdIterator first, FieldIdIterator last, EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case kFieldStart: SetStart(ar.GetUnsigned()); return true;
    case kFieldEnd: SetEnd(ar.GetUnsigned()); return true;
    case kFieldStep: SetStep(ar.GetUnsigned()); return true;
    case kFieldMode: SetMode(ar.GetUnsigned()); return true;
    case kFieldId:
        // A path that ends here replaces the whole identifier. A longer one, such as kFieldId then
        // kFieldLabelSpace, is passed on without its first element.
        if (first + 1 == last) {
            ar >> m_id;
            return true;
        }
        return m_id.ProcessEdit(first + 1, last, ar);
    default:
        return false;
    }
}

void ConfigLabelSpace::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << m_start << m_end << m_step << m_mode << m_id;
}

void ConfigLabelSpace::SerializeIn(EmProto_EArchive& ar)
{
    if (ar.GetUnsigned() != static_cast<unsigned>(kVersion)) {
        EMPROTO_SERIALIZE_ERROR("EmProto_eHal::ConfigLabelSpace::SerializeIn");
    }
    ar >> m_start >> m_end >> m_step >> m_mode >> m_id;
}

}  // namespace EmProto_eHal

EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EmProto_eHal::ConfigLabelSpace& space)
{
    space.SerializeOut(ar);
    return ar;
}

EmProto_EArchive& operator>>(EmProto_EArchive& ar, EmProto_eHal::ConfigLabelSpace& space)
{
    space.SerializeIn(ar);
    return ar;
}
