// The EVPN branch of a BGP neighbour range (RFC 7432, RFC 7623 for
// PBB-EVPN): Ethernet segments (tag 52) hold EVPN instances (tag 1) and one
// segment-level MAC range; an instance holds broadcast domains (tag 1); a
// domain holds MAC ranges (tag 2); a MAC range holds IP addresses (tag 10).
// Also the older instance-level MAC range (tag 100), which archives still
// carry, and the item of the EVPN client commands.
#pragma once

#include <cstdint>
#include <list>

#include "eBGPConfigAttributes.h"
#include "eBGPConfigL2MacAddressRange.h"
#include "eBGPConfigPrefixSID.h"
#include "eBGPConfigTreeNodes.h"
#include "eBlob.h"
#include "eComponentId.h"
#include "eConfigFields.h"
#include "eConfigIPRouteRange.h"
#include "eConfigLeaf.h"
#include "eConfigVlan.h"
#include "eIPAddress.h"
#include "eMACAddress.h"
#include "eMulticastLDPConfigOpaqueValueElement.h"
#include "eUniqueIDMapComponent.h"
#include "eVPNConfigRouteDistinguisher.h"

class EmProto_EArchive;

namespace EBGP {

class ConfigBGPES;
class ConfigBGPEVI;
class ConfigBGPBroadCastDomain;
class ConfigBGPEVPNMACAddressRange;

// MPLS labels (RFC 3032) above the reserved range.
inline constexpr EmProto_eHal::FieldClamp kEvpnLabelRule{.min = 16, .max = 0xFFFFF};

// ---------------------------------------------------------- IP address

class ConfigBGPEVPNIPAddress : public EmProto_eHal::ConfigLeaf<ConfigBGPEVPNIPAddress, ConfigBGPEVPNMACAddressRange> {
public:
    using Leaf = EmProto_eHal::ConfigLeaf<ConfigBGPEVPNIPAddress, ConfigBGPEVPNMACAddressRange>;
    static constexpr uint32_t kListId = kTagEvpnIPAddress;
    static constexpr int kVersion = 2;

    ConfigBGPEVPNIPAddress() = default;
    ConfigBGPEVPNIPAddress(const ConfigBGPEVPNIPAddress& other);
    ConfigBGPEVPNIPAddress& operator=(const ConfigBGPEVPNIPAddress& other);
    ~ConfigBGPEVPNIPAddress() override;

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }

    const EmProto_EIPAddress& GetAddress() const { return m_address; }
    void SetAddress(const EmProto_EIPAddress& a) { m_address = a; }
    uint8_t GetIPv6() const { return m_ipv6; }
    // A family other than the address's makes it that family's ::.
    void SetIPv6(uint8_t ipv6);
    uint16_t GetValue3() const { return m_value3; }
    void SetValue3(uint16_t v) { m_value3 = v; }
    uint8_t GetPrefixLength() const { return m_prefixLength; }
    void SetPrefixLength(uint8_t v) { m_prefixLength = v; }
    uint32_t GetWordA() const { return m_wordA; }
    const EmProto_EComponentId& GetStoredPath() const { return m_storedPath; }
    void SetStoredPath(const EmProto_EComponentId& path) { m_storedPath = path; }

    using Leaf::ProcessEdit;
    using Leaf::SerializeIn;
    using Leaf::SerializeOut;

    static const EmProto_eHal::ConfigFields<ConfigBGPEVPNIPAddress>& Fields();

private:
    // The family and the whole prefix of it.
    void EditIPv6(uint8_t ipv6);
    static void AfterRead(ConfigBGPEVPNIPAddress& address, unsigned version);

    bool m_enabled = false;
    EmProto_EIPAddress m_address;
    uint8_t m_ipv6 = 0;
    uint16_t m_value3 = 1;
    uint8_t m_prefixLength = 32;
    uint32_t m_wordA = 1;
    EmProto_EComponentId m_storedPath;
};

// ------------------------------------------------------------ MAC range

// Values of the daemon message nothing in the model writes.
struct EvpnMacRangeRuntime {
    bool flagA = false;
    bool flags[4] = {};
    uint32_t wordA = 1;
    EmProto_EComponentId storedPath;
};

class ConfigBGPEVPNMACAddressRange : public ConfigL2MacAddressRange {
public:
    using IPAddresses = EmProto_eHal::EUniqueIDMapComponent2<ConfigBGPEVPNIPAddress>;

    static constexpr int kVersion = 3;
    static constexpr EmProto_eHal::FieldClamp kPrefixLengthRule{.max = 48};
    static constexpr EmProto_eHal::FieldClamp kValue12Rule{.min = 1, .max = 0xFFFFFF};
    static constexpr EmProto_eHal::FieldClamp kValue16Rule{.max = 0xFFFFFF};

    ConfigBGPEVPNMACAddressRange();
    ConfigBGPEVPNMACAddressRange(const ConfigBGPEVPNMACAddressRange& other);
    ConfigBGPEVPNMACAddressRange& operator=(const ConfigBGPEVPNMACAddressRange& other);
    ~ConfigBGPEVPNMACAddressRange() override;

    uint32_t GetLocalId() const { return m_localId; }
    // The range's ID, in its base part too.
    bool SetLocalId(uint32_t id);
    // A segment or a domain, kept as given; null too (see SetParent).
    const EmProto_eHal::ConfigComponent2* GetParent() const { return m_parent; }
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    const ConfigBGPES* GetParentSegment() const;
    const ConfigBGPBroadCastDomain* GetParentDomain() const;
    bool IsSegmentLevel() const { return GetParentSegment() != nullptr; }
    void GetIDPath(EmProto_EComponentId& path) const;
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }

    bool GetFlag18() const { return m_flag18; }
    void SetFlag18(bool v) { m_flag18 = v; }
    bool GetFlag20() const { return m_flag20; }
    void SetFlag20(bool v) { m_flag20 = v; }
    bool GetFlag21() const { return m_flag21; }
    void SetFlag21(bool v) { m_flag21 = v; }
    bool GetSecondLabelEnabled() const { return m_secondLabelEnabled; }
    void SetSecondLabelEnabled(bool v) { m_secondLabelEnabled = v; }
    uint8_t GetByte17() const { return m_byte17; }
    void SetByte17(uint8_t v) { m_byte17 = v; }
    uint16_t GetMacPrefixLength() const { return m_macPrefixLength; }
    void SetMacPrefixLength(uint16_t v) { m_macPrefixLength = kPrefixLengthRule(v); }
    uint32_t GetValue12() const { return m_value12; }
    void SetValue12(uint32_t v) { m_value12 = kValue12Rule(v); }
    // The limits apply only when `limit` is set.
    uint32_t GetLabel1() const { return m_label1; }
    void SetLabel1(uint32_t v, bool limit = true) { m_label1 = limit ? kEvpnLabelRule(v) : v; }
    uint32_t GetLabel2() const { return m_label2; }
    void SetLabel2(uint32_t v, bool limit = true) { m_label2 = limit ? kEvpnLabelRule(v) : v; }
    uint32_t GetValue16() const { return m_value16; }
    void SetValue16(uint32_t v, bool limit = true) { m_value16 = limit ? kValue16Rule(v) : v; }
    const ExtendedConfigAttributes& GetAttributes() const { return m_attributes; }
    ExtendedConfigAttributes& GetAttributes() { return m_attributes; }
    void SetAttributes(const ExtendedConfigAttributes& a) { m_attributes = a; }
    const EvpnMacRangeRuntime& GetRuntime() const { return m_runtime; }
    EvpnMacRangeRuntime& GetRuntime() { return m_runtime; }

    const eBGPConfigPrefixSID& GetPrefixSid(unsigned which) const { return which == 0 ? m_prefixSid1 : m_prefixSid2; }
    void SetPrefixSid(unsigned which, const eBGPConfigPrefixSID& sid)
    {
        (which == 0 ? m_prefixSid1 : m_prefixSid2) = sid;
    }
    void ClearPrefixSid(unsigned which) { (which == 0 ? m_prefixSid1 : m_prefixSid2).Clear(); }
    bool GetPrefixSidPresent(unsigned which) const { return which == 0 ? m_prefixSidPresent1 : m_prefixSidPresent2; }
    void SetPrefixSidPresent(unsigned which, bool v) { (which == 0 ? m_prefixSidPresent1 : m_prefixSidPresent2) = v; }

    IPAddresses& GetIPAddresses() { return m_ipAddresses; }
    const IPAddresses& GetIPAddresses() const { return m_ipAddresses; }

    // 1 to 8 are the base range's.
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override;
    // The base range's archive, then the range's own.
    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    static const EmProto_eHal::ConfigFields<ConfigBGPEVPNMACAddressRange>& Fields();

private:
    static void AfterRead(ConfigBGPEVPNMACAddressRange& range, unsigned version);

    bool m_flag20 = false;
    bool m_flag21 = false;
    bool m_enabled = false;
    bool m_flag18 = false;
    bool m_secondLabelEnabled = false;
    uint8_t m_byte17 = 1;
    uint16_t m_macPrefixLength = 48;
    uint32_t m_localId = 0;
    uint32_t m_value12 = 1;
    uint32_t m_label1 = 16;
    uint32_t m_label2 = 16;
    uint32_t m_value16 = 1;
    const EmProto_eHal::ConfigComponent2* m_parent = nullptr;  // not owned
    ExtendedConfigAttributes m_attributes;
    IPAddresses m_ipAddresses;
    EvpnMacRangeRuntime m_runtime;
    eBGPConfigPrefixSID m_prefixSid1;
    eBGPConfigPrefixSID m_prefixSid2;
    bool m_prefixSidPresent1 = false;
    bool m_prefixSidPresent2 = false;
};

// The MAC range that hung below an instance in older archives: read and
// dropped.
class ConfigBGPEVPNMACAddressRangeEVI : public ConfigL2MacAddressRange {
public:
    static constexpr int kVersion = 1;
    static constexpr EmProto_eHal::FieldClamp kValue10Rule{.min = 1, .max = 0xFFFFFF};

    ConfigBGPEVPNMACAddressRangeEVI();
    ConfigBGPEVPNMACAddressRangeEVI(const ConfigBGPEVPNMACAddressRangeEVI& other);
    ConfigBGPEVPNMACAddressRangeEVI& operator=(const ConfigBGPEVPNMACAddressRangeEVI& other);
    ~ConfigBGPEVPNMACAddressRangeEVI() override;

    uint32_t GetLocalId() const { return m_localId; }
    bool SetLocalId(uint32_t id)
    {
        m_localId = id;
        return true;
    }
    const ConfigBGPEVI* GetParent() const { return m_parent; }
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    void GetIDPath(EmProto_EComponentId& path) const;
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    uint32_t GetValue10() const { return m_value10; }
    void SetValue10(uint32_t v) { m_value10 = kValue10Rule(v); }

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override;
    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    static const EmProto_eHal::ConfigFields<ConfigBGPEVPNMACAddressRangeEVI>& Fields();

private:
    const ConfigBGPEVI* m_parent = nullptr;  // not owned
    uint32_t m_localId = 0;
    bool m_enabled = false;
    uint32_t m_value10 = 1;
};

// ----------------------------------------------------- broadcast domain

struct EvpnDomainRuntime {
    bool flags[10] = {};
    uint32_t words[3] = {};
    uint32_t tunnelValue1 = 0;
    uint32_t tunnelValue2 = 0;
    uint8_t tunnelType = 255;  // none of the tunnel kinds
    uint8_t byteA = 0;
    EmProto_EIPAddress tunnelAddress1;
    EmProto_EIPAddress tunnelAddress2;
};

class ConfigBGPBroadCastDomain : public EmProto_eHal::ConfigLeaf<ConfigBGPBroadCastDomain, ConfigBGPEVI>, public EMulticastLDPOpaqueValueHolder {
public:
    using Leaf = EmProto_eHal::ConfigLeaf<ConfigBGPBroadCastDomain, ConfigBGPEVI>;
    static constexpr uint32_t kListId = kTagBroadcastDomain;
    using Element = EMulticastLDPConfigOpaqueValueElement;
    // The plain element list: no holder type of its own.
    using OpaqueValueList = EmProto_eHal::EUniqueIDMapComponent2<Element>;
    using MacRanges = EmProto_eHal::EUniqueIDMapComponent2<ConfigBGPEVPNMACAddressRange>;

    static constexpr int kVersion = 4;

    ConfigBGPBroadCastDomain();
    ConfigBGPBroadCastDomain(const ConfigBGPBroadCastDomain& other);
    ConfigBGPBroadCastDomain& operator=(const ConfigBGPBroadCastDomain& other);
    ~ConfigBGPBroadCastDomain() override;

    void GetIDPath(EmProto_EComponentId& path) const override;
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }

    uint32_t GetDomainTag() const { return m_domainTag; }
    void SetDomainTag(uint32_t v) { m_domainTag = v; }
    uint32_t GetLabel() const { return m_label; }
    void SetLabel(uint32_t v, bool limit = true) { m_label = limit ? kEvpnLabelRule(v) : v; }
    const EmProto_eHal::ConfigVlan& GetVlan() const { return m_vlan; }
    void SetVlan(const EmProto_eHal::ConfigVlan& vlan) { m_vlan = vlan; }
    // At most 4095 and 7 on the first tag; the TPID's low 16 bits.
    void SetVlanId(uint32_t id);
    void SetVlanPriority(uint32_t priority);
    void SetTpid(uint32_t tpid);
    const EmProto_EIPAddress& GetTunnelRootAddress() const { return m_tunnelRootAddress; }
    void SetTunnelRootAddress(const EmProto_EIPAddress& a) { m_tunnelRootAddress = a; }
    const EvpnDomainRuntime& GetRuntime() const { return m_runtime; }
    EvpnDomainRuntime& GetRuntime() { return m_runtime; }
    const eBGPConfigPrefixSID& GetPrefixSid() const { return m_prefixSid; }
    void SetPrefixSid(const eBGPConfigPrefixSID& sid) { m_prefixSid = sid; }
    bool GetPrefixSidPresent() const { return m_prefixSidPresent; }
    void SetPrefixSidPresent(bool v) { m_prefixSidPresent = v; }

    MacRanges& GetMacRanges() { return m_macRanges; }
    const MacRanges& GetMacRanges() const { return m_macRanges; }
    OpaqueValueList& GetOpaqueValues() { return m_opaqueValues; }
    const OpaqueValueList& GetOpaqueValues() const { return m_opaqueValues; }

    using Leaf::ProcessEdit;
    using Leaf::SerializeIn;
    using Leaf::SerializeOut;

    static const EmProto_eHal::ConfigFields<ConfigBGPBroadCastDomain>& Fields();

private:
    OpaqueValueList m_opaqueValues;
    EmProto_EIPAddress m_tunnelRootAddress;  // no family until set
    MacRanges m_macRanges;
    bool m_enabled = false;
    uint32_t m_domainTag = 0;
    uint32_t m_label = 16;
    EvpnDomainRuntime m_runtime;
    EmProto_eHal::ConfigVlan m_vlan;
    eBGPConfigPrefixSID m_prefixSid;
    bool m_prefixSidPresent = false;
};

// ------------------------------------------------------------------ EVI

struct EvpnInstanceRuntime {
    bool flags[4] = {};
    uint8_t byteA = 0;
    uint32_t wordA = 0;
    uint32_t wordB = 0;  // sent while flags[0] is set
    bool flagB = true;   // false: the tunnel address is sent
    EmProto_EIPAddress tunnelAddress;
    bool flagC = true;  // false: address B is sent
    EmProto_EIPAddress addressB;
};

class ConfigBGPEVI : public EmProto_eHal::ConfigLeaf<ConfigBGPEVI, ConfigBGPES>, public EMulticastLDPOpaqueValueHolder {
public:
    using Leaf = EmProto_eHal::ConfigLeaf<ConfigBGPEVI, ConfigBGPES>;
    static constexpr uint32_t kListId = kTagEvpnInstance;
    using TargetList = std::list<EVPN::ConfigRouteDistinguisher>;
    using Element = EMulticastLDPConfigOpaqueValueElement;
    using OpaqueValueList = EmProto_eHal::EUniqueIDMapComponent2<Element>;
    using Domains = EmProto_eHal::EUniqueIDMapComponent2<ConfigBGPBroadCastDomain>;

    static constexpr int kVersion = 6;
    // The assigned number of an automatic distinguisher is taken modulo
    // this.
    static constexpr uint32_t kAutoNumberModulus = 65535;

    ConfigBGPEVI();
    ConfigBGPEVI(const ConfigBGPEVI& other);
    ConfigBGPEVI& operator=(const ConfigBGPEVI& other);
    ~ConfigBGPEVI() override;

    void GetIDPath(EmProto_EComponentId& path) const override;
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    // Below a PBB-EVPN segment (EVPN type 1).
    bool IsPbbEvpn() const;

    // The route distinguisher: the first route target of list 1 follows
    // these four.
    bool GetAutoRdAddress() const { return m_autoRdAddress; }
    void SetAutoRdAddress(bool on);
    bool GetAutoRdNumber() const { return m_autoRdNumber; }
    void SetAutoRdNumber(bool on);
    const EmProto_EIPAddress& GetRdAddress() const { return m_rdAddress; }
    void SetRdAddress(const EmProto_EIPAddress& a);
    uint16_t GetRdNumber() const { return m_rdNumber; }
    void SetRdNumber(uint16_t n);

    const TargetList& GetTargets(unsigned list) const { return *TargetsOf(list); }
    void SetTargets(unsigned list, const TargetList& targets) { *TargetsOf(list) = targets; }
    void ClearTargets(unsigned list) { TargetsOf(list)->clear(); }
    void AppendTarget(unsigned list, const EVPN::ConfigRouteDistinguisher& t) { TargetsOf(list)->push_back(t); }
    unsigned GetTargetCount(unsigned list) const { return static_cast<unsigned>(TargetsOf(list)->size()); }
    // Null past the end.
    const EVPN::ConfigRouteDistinguisher* GetTargetAt(unsigned list, unsigned position) const;
    void SetTargetList1(const TargetList& t) { m_targets1 = t; }
    void SetTargetList2(const TargetList& t) { m_targets2 = t; }

    const ExtendedConfigAttributes& GetAttributes() const { return m_attributes; }
    ExtendedConfigAttributes& GetAttributes() { return m_attributes; }
    void SetAttributes(const ExtendedConfigAttributes& a) { m_attributes = a; }
    bool GetFlag14() const { return m_flag14; }
    void SetFlag14(bool v) { m_flag14 = v; }
    uint8_t GetTunnelType() const { return m_tunnelType; }
    void SetTunnelType(uint8_t v) { m_tunnelType = v; }
    bool GetTunnelEnabled() const { return m_tunnelEnabled; }
    void SetTunnelEnabled(bool v) { m_tunnelEnabled = v; }
    uint32_t GetTunnelValue() const { return m_tunnelValue; }
    void SetTunnelValue(uint32_t v) { m_tunnelValue = v; }
    EmProto_EIPAddress GetTunnelValueAddress() const;
    void SetTunnelValueAddress(const EmProto_EIPAddress& a);
    uint16_t GetTunnelId() const { return m_tunnelId; }
    void SetTunnelId(uint16_t v) { m_tunnelId = v; }
    bool GetTunnelLabelEnabled() const { return m_tunnelLabelEnabled; }
    void SetTunnelLabelEnabled(bool v) { m_tunnelLabelEnabled = v; }
    uint32_t GetTunnelLabel() const { return m_tunnelLabel; }
    void SetTunnelLabel(uint32_t v, bool limit = true) { m_tunnelLabel = limit ? kEvpnLabelRule(v) : v; }
    uint32_t GetLabel() const { return m_label; }
    void SetLabel(uint32_t v, bool limit = true) { m_label = limit ? kEvpnLabelRule(v) : v; }
    const EvpnInstanceRuntime& GetRuntime() const { return m_runtime; }
    EvpnInstanceRuntime& GetRuntime() { return m_runtime; }
    const eBGPConfigPrefixSID& GetPrefixSid() const { return m_prefixSid; }
    void SetPrefixSid(const eBGPConfigPrefixSID& sid) { m_prefixSid = sid; }
    bool GetPrefixSidPresent() const { return m_prefixSidPresent; }
    void SetPrefixSidPresent(bool v) { m_prefixSidPresent = v; }
    bool GetPrefixSidForced() const { return m_prefixSidForced; }
    void SetPrefixSidForced(bool v) { m_prefixSidForced = v; }

    Domains& GetDomains() { return m_domains; }
    const Domains& GetDomains() const { return m_domains; }
    OpaqueValueList& GetOpaqueValues() { return m_opaqueValues; }
    const OpaqueValueList& GetOpaqueValues() const { return m_opaqueValues; }

    using Leaf::ProcessEdit;
    using Leaf::SerializeIn;
    using Leaf::SerializeOut;

    static const EmProto_eHal::ConfigFields<ConfigBGPEVI>& Fields();

private:
    TargetList* TargetsOf(unsigned list);
    const TargetList* TargetsOf(unsigned list) const;
    // The first route target of list 1, when there is one.
    EVPN::ConfigRouteDistinguisher* Distinguisher();
    void AdministratorIs(const EmProto_EIPAddress& address);
    static void DropOldMacRanges(ConfigBGPEVI& evi, EmProto_EArchive& ar);

    TargetList m_targets1;
    TargetList m_targets2;
    TargetList m_targets3;
    TargetList m_targets4;
    ExtendedConfigAttributes m_attributes;
    Domains m_domains;
    OpaqueValueList m_opaqueValues;
    bool m_enabled = false;
    bool m_autoRdAddress = true;
    bool m_autoRdNumber = true;
    bool m_flag14 = false;
    EmProto_EIPAddress m_rdAddress;
    uint16_t m_rdNumber = 0;
    uint8_t m_tunnelType = 2;
    bool m_tunnelEnabled = false;
    uint32_t m_tunnelValue = 0;
    uint16_t m_tunnelId = 0;
    bool m_tunnelLabelEnabled = true;
    uint32_t m_tunnelLabel = 16;
    uint32_t m_label = 16;
    EvpnInstanceRuntime m_runtime;
    eBGPConfigPrefixSID m_prefixSid;
    bool m_prefixSidPresent = false;
    bool m_prefixSidForced = false;
};

// ------------------------------------------------------ Ethernet segment

struct EvpnSegmentRuntime {
    bool flags[6] = {false, false, true, false, false, false};
    uint32_t wordA = 0;
    EmProto_EIPAddress addressA;
    EmProto_EIPAddress addressB;
    uint32_t wordB = 0;
    EmProto_EMACAddress macA;
};

class ConfigBGPES : public EmProto_eHal::ConfigLeaf<ConfigBGPES, ConfigNeighborRange> {
public:
    using Leaf = EmProto_eHal::ConfigLeaf<ConfigBGPES, ConfigNeighborRange>;
    static constexpr uint32_t kListId = kTagEthernetSegment;
    using MacRanges = EmProto_eHal::EUniqueIDMapComponent2<ConfigBGPEVPNMACAddressRange>;
    using Instances = EmProto_eHal::EUniqueIDMapComponent2<ConfigBGPEVI>;

    static constexpr int kVersion = 4;
    static constexpr uint8_t kEvpnTypePbb = 1;
    static constexpr unsigned kEsiSize = 10;          // RFC 7432 section 5
    static constexpr unsigned kEsImportTargetSize = 6;  // a MAC address (RFC 7432 section 7.6)
    static constexpr uint32_t kSegmentMacRangeId = 1;
    static constexpr uint32_t kImplicitNull = 3;  // RFC 3032
    static constexpr uint32_t kMaxLabel3 = 0xFFFFFF;
    static constexpr EmProto_eHal::FieldClamp kDfTimerRule{.min = 1, .max = 300};

    ConfigBGPES();
    ConfigBGPES(const ConfigBGPES& other);
    ConfigBGPES& operator=(const ConfigBGPES& other);
    ~ConfigBGPES() override;

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }

    bool GetFlag(uint32_t fieldId) const;
    // A flag by its field ID (3, 4, 12 to 15, 17 to 21); false for another.
    bool SetFlag(uint32_t fieldId, bool v);
    bool GetDfElectionEnabled() const { return m_dfElectionEnabled; }
    void SetDfElectionEnabled(bool v) { m_dfElectionEnabled = v; }
    uint8_t GetEvpnType() const { return m_evpnType; }
    void SetEvpnType(uint8_t v) { m_evpnType = v; }
    uint32_t GetLabel1() const { return m_label1; }
    void SetLabel1(uint32_t v, bool limit = true) { m_label1 = limit ? kEvpnLabelRule(v) : v; }
    uint32_t GetLabel2() const { return m_label2; }
    void SetLabel2(uint32_t v, bool limit = true) { m_label2 = limit ? kEvpnLabelRule(v) : v; }
    uint32_t GetLabel3() const { return m_label3; }
    // 3 (implicit null) only while allowed; else within 16..0xFFFFFF.
    void SetLabel3(uint32_t v, bool limit = true);
    const EmProto_EBlob& GetEsi() const { return m_esi; }
    // Exactly ten bytes: zeros in front of a shorter value, the last ten
    // of a longer one.
    void SetEsi(const EmProto_EBlob& esi);
    const EmProto_EBlob& GetEsImportTarget() const { return m_esImportTarget; }
    void SetEsImportTarget(const EmProto_EBlob& target);
    uint8_t GetDfElectionType() const { return m_dfElectionType; }
    void SetDfElectionType(uint8_t v) { m_dfElectionType = v; }
    uint16_t GetDfElectionTimer() const { return m_dfElectionTimer; }
    void SetDfElectionTimer(uint16_t v) { m_dfElectionTimer = kDfTimerRule(v); }
    const EvpnSegmentRuntime& GetRuntime() const { return m_runtime; }
    EvpnSegmentRuntime& GetRuntime() { return m_runtime; }
    const eBGPConfigPrefixSID& GetPrefixSid() const { return m_prefixSid; }
    void SetPrefixSid(const eBGPConfigPrefixSID& sid) { m_prefixSid = sid; }
    void ClearPrefixSid() { m_prefixSid.Clear(); }
    bool GetPrefixSidPresent() const { return m_prefixSidPresent; }
    void SetPrefixSidPresent(bool v) { m_prefixSidPresent = v; }

    // The segment-level MAC range (ID 1); null when an archive left none.
    // Its setters change nothing then.
    const ConfigBGPEVPNMACAddressRange* GetSegmentMacRange() const { return m_macRanges.GetByID(kSegmentMacRangeId); }
    ConfigBGPEVPNMACAddressRange* GetSegmentMacRange() { return m_macRanges.GetByID(kSegmentMacRangeId); }
    void SetSegmentMacRange(const ConfigBGPEVPNMACAddressRange& range);
    const ExtendedConfigAttributes* GetSegmentAttributes() const;
    void SetSegmentAttributes(const ExtendedConfigAttributes& attributes);
    void SetSegmentStartMac(const EmProto_EMACAddress& mac);
    // At most 48.
    void SetSegmentMacPrefixLength(uint16_t length);

    MacRanges& GetMacRanges() { return m_macRanges; }
    const MacRanges& GetMacRanges() const { return m_macRanges; }
    Instances& GetInstances() { return m_instances; }
    const Instances& GetInstances() const { return m_instances; }

    using Leaf::ProcessEdit;
    using Leaf::SerializeIn;
    using Leaf::SerializeOut;

    static const EmProto_eHal::ConfigFields<ConfigBGPES>& Fields();

private:
    static bool ConfigBGPES::*FlagMember(uint32_t fieldId);
    void EditLabel3(uint32_t v) { SetLabel3(v); }
    static void AfterRead(ConfigBGPES& segment, unsigned version);
    static void ReadDfElectionType(ConfigBGPES& segment, EmProto_EArchive& ar);

    bool m_enabled = false;
    bool m_secondLabelEnabled = false;
    bool m_flag4 = false;
    bool m_flag12 = false;
    bool m_flag13 = true;
    bool m_flag14 = true;
    bool m_autoEsImportTarget = true;
    bool m_flag17 = false;
    bool m_segmentMacRangeAdvertised = true;
    bool m_implicitNullAllowed = false;
    bool m_flag20 = true;
    bool m_flag21 = false;
    bool m_dfElectionEnabled = true;
    uint8_t m_evpnType = kEvpnTypePbb;
    uint32_t m_label1 = 16;
    uint32_t m_label2 = 16;
    EmProto_EBlob m_esi;
    uint32_t m_label3 = 16;
    uint8_t m_dfElectionType = 0;
    uint16_t m_dfElectionTimer = 3;
    EmProto_EBlob m_esImportTarget;
    MacRanges m_macRanges;
    Instances m_instances;
    EvpnSegmentRuntime m_runtime;
    eBGPConfigPrefixSID m_prefixSid;
    bool m_prefixSidPresent = false;
};

// ------------------------------------------------------ IP prefix range

// An EVPN IP prefix range (RFC 9136 route type 5): the prefixes of a plain
// route range with the EVPN values sent beside them. A value: not a node
// of the configuration tree, never archived.
class ConfigBGPEVPNIPPrefixRange : public EmProto_eHal::BasicIPRouteRange {
public:
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    uint8_t GetValue1() const { return m_value1; }
    void SetValue1(uint8_t v) { m_value1 = v; }
    uint32_t GetNumber1() const { return m_number1; }
    void SetNumber1(uint32_t v) { m_number1 = v; }
    uint32_t GetNumber2() const { return m_number2; }
    void SetNumber2(uint32_t v) { m_number2 = v; }
    bool GetSwitch() const { return m_switch; }
    void SetSwitch(bool v) { m_switch = v; }
    const ExtendedConfigAttributes& GetAttributes() const { return m_attributes; }
    ExtendedConfigAttributes& GetAttributes() { return m_attributes; }
    void SetAttributes(const ExtendedConfigAttributes& a) { m_attributes = a; }
    const eBGPConfigPrefixSID& GetPrefixSid() const { return m_prefixSid; }
    void SetPrefixSid(const eBGPConfigPrefixSID& sid) { m_prefixSid = sid; }
    bool GetPrefixSidPresent() const { return m_prefixSidPresent; }
    void SetPrefixSidPresent(bool v) { m_prefixSidPresent = v; }
    const EmProto_EComponentId& GetStoredPath() const { return m_storedPath; }
    void SetStoredPath(const EmProto_EComponentId& path) { m_storedPath = path; }

private:
    bool m_enabled = false;
    uint8_t m_value1 = 0;
    uint32_t m_number1 = 0;
    uint32_t m_number2 = 0;
    bool m_switch = false;
    ExtendedConfigAttributes m_attributes;
    eBGPConfigPrefixSID m_prefixSid;
    bool m_prefixSidPresent = false;
    EmProto_EComponentId m_storedPath;
};

// ------------------------------------------------- EVPN client commands

// One item of an EVPN client command: a flag, an object's ID path and a
// value; archived without a version word.
struct EvpnCommandItem {
    bool flag = false;
    EmProto_EComponentId path;
    uint32_t value = 0;

    bool operator==(const EvpnCommandItem& other) const = default;
    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);
    static const EmProto_eHal::ConfigFields<EvpnCommandItem>& Fields();
};

}  // namespace EBGP
