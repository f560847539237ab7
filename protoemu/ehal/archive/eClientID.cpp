#include "eClientID.h"

#include "eArchive.h"
#include "ePortable.h"

namespace EmProto_eHal {

EmProto_EClientID& EmProto_EClientID::operator=(const EmProto_EClientID& other)
{
    if (this != &other) {
        Assign(other);
    }
    return *this;
}

void EmProto_EClientID::Assign(const EmProto_EClientID& other)
{
    m_name = other.m_name;
    m_id = other.m_id;
}

void EmProto_EClientID::Clear()
{
    m_name.clear();
    m_id = 0;
}

bool EmProto_EClientID::operator<(const EmProto_EClientID& other) const
{
    const int c = m_name.compare(other.m_name);
    if (c != 0) {
        return c < 0;
    }
    return m_id < other.m_id;
}

void EmProto_EClientID::SerializeOut(EmProto_EArchive& ar) const
{
    ar << static_cast<int>(kVersion) << m_name << m_id;
}

void EmProto_EClientID::SerializeIn(EmProto_EArchive& ar)
{
    const uint32_t version = ar.GetUnsigned();
    if (version != kVersion && version != kVersionLegacy) {
        EMPROTO_SERIALIZE_ERROR("EmProto_eHal::EmProto_EClientID::SerializeIn");
    }
    ar >> m_name >> m_id;
}

}  // namespace EmProto_eHal

namespace {
EmProto_ELock g_sequenceLock;  // guards g_sequence
unsigned g_sequence = 0;
}  // namespace

unsigned NextSequenceNumber()
{
    EmProto_EAutoLock guard(g_sequenceLock);
    return ++g_sequence;
}
