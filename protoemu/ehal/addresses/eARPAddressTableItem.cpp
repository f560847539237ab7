#include "eARPAddressTableItem.h"

#include "eArchive.h"

EmProto_EARPAddressTableItem& EmProto_EARPAddressTableItem::operator=(const EmProto_EARPAddressTableItem& other)
{
    if (this != &other) {
        m_ip = other.m_ip;
        m_mac = other.m_mac;
    }
    return *this;
}

void EmProto_EARPAddressTableItem::Reset()
{
    m_ip.Reset();
    m_mac.Reset();
}

void EmProto_EARPAddressTableItem::SerializeOut(EmProto_EArchive& ar) const
{
    ar << static_cast<int>(kVersion) << m_ip << m_mac;
}

void EmProto_EARPAddressTableItem::SerializeIn(EmProto_EArchive& ar)
{
    if (ar.GetUnsigned() != kVersion) {
        EmProto_SerializeError("ehal/eARPAddressTableItem", 119, "EmProto_EARPAddressTableItem::SerializeIn");
    }
    ar >> m_ip >> m_mac;
}
