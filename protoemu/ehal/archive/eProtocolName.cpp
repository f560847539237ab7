#include "eProtocolName.h"

#include <cstring>

#include "eArchive.h"

namespace EmProto_eHal {

EProtocolName& EProtocolName::operator=(const EProtocolName& other)
{
    if (this != &other) {
        m_name = other.m_name;
    }
    return *this;
}

EProtocolName& EProtocolName::operator=(const std::string& name)
{
    m_name = name;
    return *this;
}

bool EProtocolName::operator==(const EProtocolName& other) const
{
    return std::strcmp(m_name.c_str(), other.m_name.c_str()) == 0;
}

void EProtocolName::SerializeOut(EmProto_EArchive& ar) const
{
    ar << static_cast<int>(kVersion) << m_name;
}

void EProtocolName::SerializeIn(EmProto_EArchive& ar)
{
    if (ar.GetUnsigned() != kVersion) {
        EmProto_SerializeError("ehal/eProtocolName", 109, "EmProto_eHal::EProtocolName::SerializeIn");
    }
    ar >> m_name;
}

// Function-local statics: created on first use, thread-safe, alive until
// process exit.
#define EMPROTO_PROTOCOL_NAME(accessor, text)               \
    const EProtocolName& EProtocolName::accessor()          \
    {                                                       \
        static const EProtocolName name(std::string(text)); \
        return name;                                        \
    }

EMPROTO_PROTOCOL_NAME(UnknownProtocol, "UnknownProtocol")
EMPROTO_PROTOCOL_NAME(EPORT, "EPORT")
EMPROTO_PROTOCOL_NAME(BGP, "BGP")
EMPROTO_PROTOCOL_NAME(OSPF, "OSPF")
EMPROTO_PROTOCOL_NAME(ISIS, "ISIS")
EMPROTO_PROTOCOL_NAME(RSVP, "RSVP")
EMPROTO_PROTOCOL_NAME(TCPPROTOCOLCLIENT, "TCPPROTOCOLCLIENT")
EMPROTO_PROTOCOL_NAME(TCPPROTOCOLSERVER, "TCPPROTOCOLSERVER")
EMPROTO_PROTOCOL_NAME(RIP, "RIP")
EMPROTO_PROTOCOL_NAME(RIPNG, "RIPNG")
EMPROTO_PROTOCOL_NAME(IGMP, "IGMP")
EMPROTO_PROTOCOL_NAME(LDP, "LDP")
EMPROTO_PROTOCOL_NAME(PIMSM, "PIMSM")
EMPROTO_PROTOCOL_NAME(MLD, "MLD")
EMPROTO_PROTOCOL_NAME(OSPF3, "OSPF3")
EMPROTO_PROTOCOL_NAME(INTERFACEMANAGER, "INTERFACEMANAGER")
EMPROTO_PROTOCOL_NAME(STP, "STP")
EMPROTO_PROTOCOL_NAME(Static, "Static")
EMPROTO_PROTOCOL_NAME(EIGRP, "EIGRP")
EMPROTO_PROTOCOL_NAME(BFD, "BFD")
EMPROTO_PROTOCOL_NAME(ARP, "ARP")
EMPROTO_PROTOCOL_NAME(PING, "PING for IPv4")
EMPROTO_PROTOCOL_NAME(CFM, "CFM")
EMPROTO_PROTOCOL_NAME(LACP, "LACP")
EMPROTO_PROTOCOL_NAME(OAM, "OAM")
EMPROTO_PROTOCOL_NAME(MPLS_TP, "MPLS-TP")
EMPROTO_PROTOCOL_NAME(LSPOAM, "LSPOAM")
EMPROTO_PROTOCOL_NAME(ELMI, "ELMI")
EMPROTO_PROTOCOL_NAME(LISP, "LISP")
EMPROTO_PROTOCOL_NAME(OpenFlow, "OpenFlow")
EMPROTO_PROTOCOL_NAME(AVB, "AVB")
EMPROTO_PROTOCOL_NAME(AVTP, "AVTP")
EMPROTO_PROTOCOL_NAME(PCEP, "PCEP")
EMPROTO_PROTOCOL_NAME(IPv6SR, "IPv6SR")
EMPROTO_PROTOCOL_NAME(DOTONEX, "DOTONEX")
EMPROTO_PROTOCOL_NAME(BONDEDGRE, "BONDEDGRE")
EMPROTO_PROTOCOL_NAME(NETCONF, "NETCONF")
EMPROTO_PROTOCOL_NAME(ECPRI, "E-CPRI")
#undef EMPROTO_PROTOCOL_NAME

EmProto_ETableName& EmProto_ETableName::operator=(const EmProto_ETableName& other)
{
    if (this != &other) {
        m_name = other.m_name;
    }
    return *this;
}

EmProto_ETableName& EmProto_ETableName::operator=(const std::string& name)
{
    m_name = name;
    return *this;
}

void EmProto_ETableName::SerializeOut(EmProto_EArchive& ar) const
{
    ar << static_cast<int>(kVersion) << m_name;
}

void EmProto_ETableName::SerializeIn(EmProto_EArchive& ar)
{
    if (ar.GetUnsigned() != kVersion) {
        EmProto_SerializeError("ehal/eTableName", 100, "EmProto_eHal::EmProto_ETableName::SerializeIn");
    }
    ar >> m_name;
}

const EmProto_ETableName& EmProto_ETableName::UnknownTable()
{
    static const EmProto_ETableName name(std::string("UnknownTable"));
    return name;
}

const EmProto_ETableName& EmProto_ETableName::IPAddressTable()
{
    static const EmProto_ETableName name(std::string("IPADDRESSTABLE"));
    return name;
}

bool EmProto_ConfigAddressFamilyId::operator==(const EmProto_ConfigAddressFamilyId& other) const
{
    return m_afi == other.m_afi && m_safi == other.m_safi && m_option3 == other.m_option3 &&
           m_vplsVariant == other.m_vplsVariant;
}

bool EmProto_ConfigAddressFamilyId::operator<(const EmProto_ConfigAddressFamilyId& other) const
{
    if (m_afi != other.m_afi) return m_afi < other.m_afi;
    if (m_safi != other.m_safi) return m_safi < other.m_safi;
    if (m_vplsVariant != other.m_vplsVariant) return m_vplsVariant < other.m_vplsVariant;
    return m_option3 < other.m_option3;
}

void EmProto_ConfigAddressFamilyId::SerializeOut(EmProto_EArchive& ar) const
{
    ar << static_cast<int>(kVersion) << m_vplsVariant << static_cast<unsigned char>(0) << m_option3 << m_afi
       << m_safi;
}

void EmProto_ConfigAddressFamilyId::SerializeIn(EmProto_EArchive& ar)
{
    const uint32_t version = ar.GetUnsigned();
    unsigned char skipped = 0;
    switch (version) {
    case 4:
        ar >> m_vplsVariant >> skipped >> m_option3 >> m_afi >> m_safi;
        break;
    case 3:
        ar >> skipped >> m_option3 >> m_afi >> m_safi;
        break;
    case 2:
        ar >> m_option3 >> m_afi >> m_safi;
        break;
    case 1:
        ar >> m_afi >> m_safi;
        break;
    default:
        EmProto_SerializeError("ehal/eConfigAddressFamilyId", 353,
                               "EmProto_eHal::EmProto_ConfigAddressFamilyId::SerializeIn");
    }
}

ELogLevel& ELogLevel::operator=(const ELogLevel& other)
{
    if (this != &other) {
        Assign(other);
    }
    return *this;
}

void ELogLevel::Assign(const ELogLevel& other)
{
    m_protocol = other.m_protocol;
    m_level = other.m_level;
}

void ELogLevel::Reset()
{
    m_protocol.Reset();
    m_level.clear();
}

void ELogLevel::SerializeOut(EmProto_EArchive& ar) const
{
    ar << static_cast<int>(kVersion) << m_protocol << m_level;
}

void ELogLevel::SerializeIn(EmProto_EArchive& ar)
{
    if (ar.GetUnsigned() != kVersion) {
        EmProto_SerializeError("ehal/eLogLevel", 98, "EmProto_eHal::ELogLevel::SerializeIn");
    }
    ar >> m_protocol >> m_level;
}

}  // namespace EmProto_eHal

EmProto_EStringList& EmProto_EStringList::operator=(const EmProto_EStringList& other)
{
    if (this != &other) {
        m_strings = other.m_strings;
    }
    return *this;
}

unsigned EmProto_EStringList::GetSize() const
{
    return static_cast<unsigned>(m_strings.size());
}

const std::string* EmProto_EStringList::GetNext(Position& pos) const
{
    if (pos == m_strings.end()) {
        return nullptr;
    }
    const std::string* s = &*pos;
    ++pos;
    return s;
}

std::string EmProto_EStringList::ToString() const
{
    std::string out;
    for (const std::string& s : m_strings) {
        out += s;
    }
    return out;
}

void EmProto_EStringList::SerializeOut(EmProto_EArchive& ar) const
{
    ar.PutUnsigned(kVersion);
    ar.PutUnsigned(static_cast<unsigned>(m_strings.size()));
    for (const std::string& s : m_strings) {
        // A string is written up to its first zero byte.
        ar << std::string(s.c_str());
    }
}

void EmProto_EStringList::SerializeIn(EmProto_EArchive& ar)
{
    static constexpr const char* kFn = "EmProto_EStringList::SerializeIn";
    if (ar.GetUnsigned() != kVersion) {
        EmProto_SerializeError("ehal/eStringList", 124, kFn);
    }
    const unsigned count = ar.GetCount(kFn);
    for (unsigned i = 0; i < count; ++i) {
        std::string s;
        ar >> s;
        m_strings.push_back(std::move(s));
    }
}

EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EmProto_EStringList& list)
{
    list.SerializeOut(ar);
    return ar;
}

EmProto_EArchive& operator>>(EmProto_EArchive& ar, EmProto_EStringList& list)
{
    list.SerializeIn(ar);
    return ar;
}
