// Small value types carried by messages, events and configuration: protocol
// and table names, the BGP address-family identifier, the per-protocol
// log-level request and a list of strings.
#pragma once

#include <cstdint>
#include <list>
#include <string>

class EmProto_EArchive;

namespace EmProto_eHal {

class EProtocolName {
public:
    EProtocolName() : m_name("UnknownProtocol") {}
    EProtocolName(const std::string& name) : m_name(name) {}  // NOLINT: implicit by design
    EProtocolName(const char* name) : m_name(name ? name : "") {}  // NOLINT
    EProtocolName(const EProtocolName& other) = default;
    EProtocolName& operator=(const EProtocolName& other);
    EProtocolName& operator=(const std::string& name);
    void Assign(const EProtocolName& other) { m_name = other.m_name; }
    void Reset() { m_name = "UnknownProtocol"; }
    const std::string& GetName() const { return m_name; }
    // Names compare as zero-terminated texts.
    bool operator==(const EProtocolName& other) const;
    bool operator!=(const EProtocolName& other) const { return !(*this == other); }
    bool operator<(const EProtocolName& other) const { return m_name < other.m_name; }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    static constexpr uint32_t kVersion = 0x42220022;

    // The shared constant name of each protocol.
    static const EProtocolName& UnknownProtocol();
    static const EProtocolName& EPORT();
    static const EProtocolName& BGP();
    static const EProtocolName& OSPF();
    static const EProtocolName& ISIS();
    static const EProtocolName& RSVP();
    static const EProtocolName& TCPPROTOCOLCLIENT();
    static const EProtocolName& TCPPROTOCOLSERVER();
    static const EProtocolName& RIP();
    static const EProtocolName& RIPNG();
    static const EProtocolName& IGMP();
    static const EProtocolName& LDP();
    static const EProtocolName& PIMSM();
    static const EProtocolName& MLD();
    static const EProtocolName& OSPF3();
    static const EProtocolName& INTERFACEMANAGER();
    static const EProtocolName& STP();
    static const EProtocolName& Static();
    static const EProtocolName& EIGRP();
    static const EProtocolName& BFD();
    static const EProtocolName& ARP();
    static const EProtocolName& PING();
    static const EProtocolName& CFM();
    static const EProtocolName& LACP();
    static const EProtocolName& OAM();
    static const EProtocolName& MPLS_TP();
    static const EProtocolName& LSPOAM();
    static const EProtocolName& ELMI();
    static const EProtocolName& LISP();
    static const EProtocolName& OpenFlow();
    static const EProtocolName& AVB();
    static const EProtocolName& AVTP();
    static const EProtocolName& PCEP();
    static const EProtocolName& IPv6SR();
    static const EProtocolName& DOTONEX();
    static const EProtocolName& BONDEDGRE();
    static const EProtocolName& NETCONF();
    static const EProtocolName& ECPRI();

private:
    std::string m_name;
};

class EmProto_ETableName {
public:
    EmProto_ETableName() : m_name("UnknownTable") {}
    EmProto_ETableName(const std::string& name) : m_name(name) {}  // NOLINT
    EmProto_ETableName(const EmProto_ETableName& other) = default;
    EmProto_ETableName& operator=(const EmProto_ETableName& other);
    EmProto_ETableName& operator=(const std::string& name);
    void Assign(const EmProto_ETableName& other) { m_name = other.m_name; }
    void Reset() { m_name = "UnknownTable"; }
    const std::string& GetName() const { return m_name; }
    bool operator==(const EmProto_ETableName& other) const { return m_name == other.m_name; }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    static constexpr uint32_t kVersion = 0x32220022;
    static const EmProto_ETableName& UnknownTable();
    static const EmProto_ETableName& IPAddressTable();

private:
    std::string m_name;
};

class EmProto_ConfigAddressFamilyId {
public:
    EmProto_ConfigAddressFamilyId() = default;
    EmProto_ConfigAddressFamilyId(const EmProto_ConfigAddressFamilyId& other) = default;
    EmProto_ConfigAddressFamilyId& operator=(const EmProto_ConfigAddressFamilyId& other) = default;
    void Assign(const EmProto_ConfigAddressFamilyId& other) { *this = other; }

    // The second option byte is neither compared nor ordered on.
    bool operator==(const EmProto_ConfigAddressFamilyId& other) const;
    bool operator!=(const EmProto_ConfigAddressFamilyId& other) const { return !(*this == other); }
    bool operator<(const EmProto_ConfigAddressFamilyId& other) const;

    uint16_t GetAfi() const { return m_afi; }
    void SetAfi(uint16_t afi) { m_afi = afi; }
    uint8_t GetSafi() const { return m_safi; }
    void SetSafi(uint8_t safi) { m_safi = safi; }
    uint8_t GetVplsVariant() const { return m_vplsVariant; }
    void SetVplsVariant(uint8_t v) { m_vplsVariant = v; }
    uint8_t GetOption2() const { return m_option2; }
    void SetOption2(uint8_t v) { m_option2 = v; }
    uint8_t GetOption3() const { return m_option3; }
    void SetOption3(uint8_t v) { m_option3 = v; }

    void SetIPv4Multicast() { Set(1, 2); }
    void SetIPv4Unicast() { Set(1, 1); }
    void SetIPv4UnicastMulticast() { Set(1, 3); }
    void SetIPv4LabeledUnicast() { Set(1, 4); }
    void SetIPv4MplsVpn() { Set(1, 128); }
    void SetIPv4McastVpn() { Set(1, 5); }
    void SetIPv6Multicast() { Set(2, 2); }
    void SetIPv4MulticastMplsVpn() { Set(1, 129); }
    void SetIPv6MulticastMplsVpn() { Set(2, 129); }
    void SetIPv6Unicast() { Set(2, 1); }
    void SetIPv6UnicastMulticast() { Set(2, 3); }
    void SetIPv6LabeledUnicast() { Set(2, 4); }
    void SetIPv6MplsVpn() { Set(2, 128); }
    void SetIPv6McastVpn() { Set(2, 5); }
    void SetVpls()
    {
        Set(25, 65);
        m_vplsVariant = 0;
    }
    void SetIPv4RouteTargetConstraint() { Set(1, 132); }
    void SetEvpn() { Set(25, 70); }
    void SetBgpLs() { Set(16388, 71); }
    void SetIPv4Mdt() { Set(1, 66); }
    void SetVplsVariant1()
    {
        Set(25, 65);
        m_vplsVariant = 1;
    }
    void SetIPv4FlowSpec() { Set(1, 133); }
    void SetIPv4VpnFlowSpec() { Set(1, 134); }
    void SetIPv6FlowSpec() { Set(2, 133); }
    void SetIPv6VpnFlowSpec() { Set(2, 134); }
    void SetIPv4SrPolicy() { Set(1, 73); }
    void SetIPv6SrPolicy() { Set(2, 73); }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    static constexpr uint32_t kVersion = 4;

private:
    void Set(uint16_t afi, uint8_t safi)
    {
        m_afi = afi;
        m_safi = safi;
    }

    // AFI and SAFI are left unset by the constructor: every user sets them
    // through a preset or the setters. Zero keeps copies well defined.
    uint16_t m_afi = 0;
    uint8_t m_safi = 0;
    uint8_t m_vplsVariant = 0;  // only meaningful for AFI 25 / SAFI 65
    uint8_t m_option2 = 0;      // copied; not compared, not archived
    uint8_t m_option3 = 0;
};

class ELogLevel {
public:
    ELogLevel() = default;
    ELogLevel(const ELogLevel& other) = default;
    ELogLevel& operator=(const ELogLevel& other);
    void Assign(const ELogLevel& other);
    void Reset();
    void SetProtocolName(const EProtocolName& protocol) { m_protocol = protocol; }
    void SetLevel(const std::string& level) { m_level = level; }
    std::string GetProtocolName() const { return m_protocol.GetName(); }
    std::string GetLevel() const { return m_level; }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    static constexpr uint32_t kVersion = 0x23450022;

private:
    EProtocolName m_protocol;
    std::string m_level;
};

}  // namespace EmProto_eHal

class EmProto_EStringList {
public:
    using Position = std::list<std::string>::const_iterator;

    EmProto_EStringList() = default;
    EmProto_EStringList(const EmProto_EStringList& other) = default;
    EmProto_EStringList& operator=(const EmProto_EStringList& other);
    void Assign(const EmProto_EStringList& other) { m_strings = other.m_strings; }
    void Clear() { m_strings.clear(); }
    void Add(const char* text) { m_strings.emplace_back(text ? text : ""); }
    void Add(const std::string& text) { m_strings.push_back(text); }
    unsigned GetSize() const;
    Position Begin() const { return m_strings.begin(); }
    Position End() const { return m_strings.end(); }
    std::string* GetFront() { return m_strings.empty() ? nullptr : &m_strings.front(); }
    const std::string* GetFront() const { return m_strings.empty() ? nullptr : &m_strings.front(); }
    const std::string* GetNext(Position& pos) const;
    std::string ToString() const;

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    static constexpr uint32_t kVersion = 0x11180000;

private:
    std::list<std::string> m_strings;  // insertion order kept, duplicates allowed
};

EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EmProto_EStringList& list);
EmProto_EArchive& operator>>(EmProto_EArchive& ar, EmProto_EStringList& list);
