// EmProto_EInterfaceItem: one emulated interface of a test port, with its
// IPv4 settings, IPv6 addresses, DHCP and DHCPv6 client settings and at
// most one data part per encapsulation (Ethernet, ATM, PPP, GRE, routed).
// Items live in the interface list of the port's interface table; the
// protocols read them and embed free-standing items of their own.
//
// Every setter announces its change to the hooks of the table that holds
// the item before it stores it (a free-standing item announces to the
// shared ignore instance). Flags announce only real changes; every other
// setter announces every call.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eDHCPProperties.h"
#include "eDHCPv6Properties.h"
#include "eIPAddress.h"
#include "eIPv4AddressItem.h"
#include "eIPv6AddressItem.h"
#include "eItemId.h"
#include "eMACAddress.h"
#include "eUID.h"
#include "eUniqueIDMap.h"
#include "eVLANIPAddressTableItemProperties.h"

class EmProto_EArchive;
class EmProto_EInterfaceItem;
class EmProto_EInterfaceTable;
class EmProto_EInterfaceTableHooks;

// Encapsulation kinds, in the numbering of the data parts; kinds below 4
// are link-layer kinds.
enum EmProto_EInterfaceKind {
    kInterfaceKindNone = 0,
    kInterfaceKindEthernet = 1,
    kInterfaceKindAtm = 2,
    kInterfaceKindPpp = 3,
    kInterfaceKindGre = 4,
    kInterfaceKindRouted = 5,
};

// ATM encapsulation codes 0 to 15; their names are also TLV key names.
const char* ATMEncapsulationName(unsigned int code);
constexpr unsigned int kAtmEncapsulationCount = 16;
constexpr unsigned int kDefaultAtmEncapsulation = 7;  // "LLCB_EthFcs"

// The kind-specific parts below archive from their rows, one walker for all.
template <class Part>
struct EmProto_EInterfacePartArchive {
    void SerializeOut(EmProto_EArchive& ar) const { Part::Fields().Write(static_cast<const Part&>(*this), ar); }
    void SerializeIn(EmProto_EArchive& ar) { Part::Fields().Read(static_cast<Part&>(*this), ar); }
};

// The data parts are plain structures. Each holds a back pointer to its
// item (null in the shared default instances); its setters announce only
// when it has one, with the item as the announcing object.

struct EmProto_EInterfaceData_Ethernet : EmProto_EInterfacePartArchive<EmProto_EInterfaceData_Ethernet> {
    static constexpr int kVersion = 1;
    static constexpr unsigned int kDefaultMtu = 1500;
    static constexpr unsigned int kMinMtu = 68;
    static constexpr unsigned int kMaxMtu = 65535;

    EmProto_EInterfaceItem* owner = nullptr;
    EmProto_EMACAddress mac;
    EmProto_EVLANIPAddressTableItemProperties vlan;
    unsigned int mtu = kDefaultMtu;
    bool macFromUid = true;  // the MAC follows the item's Uid

    // 68 to 65535 is stored, anything else stores 1500; the stored value is
    // announced after it is stored. True when the value was in range.
    bool SetMtu(unsigned int value);
    void SetMac(const EmProto_EMACAddress& value);
    void SetVlanSettings(const EmProto_EVLANIPAddressTableItemProperties& value);
    void SetMacFromUid(bool value);
    bool HasSameFields(const EmProto_EInterfaceData_Ethernet& other) const;
    static const EmProto_eHal::ConfigFields<EmProto_EInterfaceData_Ethernet>& Fields();
};

struct EmProto_EInterfaceData_Atm : EmProto_EInterfacePartArchive<EmProto_EInterfaceData_Atm> {
    static constexpr int kVersion = 1;
    static constexpr unsigned int kMaxVci = 65535;
    static constexpr unsigned int kMaxUsableVpi = 4095;

    EmProto_EInterfaceItem* owner = nullptr;
    unsigned int encapsulation = kDefaultAtmEncapsulation;
    unsigned int mode = 1;
    unsigned int vpi = 0;
    unsigned int vci = 32;  // never above 65535

    void SetVpi(unsigned int value);
    // Announces the value as given, stores it limited to 65535.
    void SetVci(unsigned int value);
    void SetEncapsulation(unsigned int code);
    void SetMode(unsigned int value);
    bool HasSameFields(const EmProto_EInterfaceData_Atm& other) const;
    static const EmProto_eHal::ConfigFields<EmProto_EInterfaceData_Atm>& Fields();
};

struct EmProto_EInterfaceData_Ppp : EmProto_EInterfacePartArchive<EmProto_EInterfaceData_Ppp> {
    static constexpr int kVersion = 1;

    EmProto_EInterfaceItem* owner = nullptr;
    unsigned int handle = 0;
    unsigned int session = 0;

    void SetHandle(unsigned int value);
    void SetSession(unsigned int value);
    bool HasSameFields(const EmProto_EInterfaceData_Ppp& other) const;
    static const EmProto_eHal::ConfigFields<EmProto_EInterfaceData_Ppp>& Fields();
};

struct EmProto_EInterfaceData_Gre : EmProto_EInterfacePartArchive<EmProto_EInterfaceData_Gre> {
    static constexpr int kVersion = 1;

    EmProto_EInterfaceItem* owner = nullptr;
    // ID path of the tunnel's source address: an interface's IPv4 settings
    // (path ending in 6) or one of its IPv6 items.
    EmProto_EComponentId source;
    EmProto_EIPAddress destination;
    bool useChecksum = false;
    bool useSequence = false;
    bool useKey = false;
    unsigned int inKey = 0;
    unsigned int outKey = 0;

    void SetSource(const EmProto_EComponentId& path);
    // Takes the family and the address bytes.
    void SetDestIp(const EmProto_EIPAddress& address);
    void SetUseChecksum(bool value);
    void SetUseSequence(bool value);
    void SetUseKey(bool value);
    void SetInKey(unsigned int value);
    void SetOutKey(unsigned int value);
    bool HasSameFields(const EmProto_EInterfaceData_Gre& other) const;
    static const EmProto_eHal::ConfigFields<EmProto_EInterfaceData_Gre>& Fields();
};

struct EmProto_EInterfaceData_Routed : EmProto_EInterfacePartArchive<EmProto_EInterfaceData_Routed> {
    static constexpr int kVersion = 1;

    EmProto_EInterfaceItem* owner = nullptr;
    // ID path of the interface through which the routed one is reached.
    EmProto_EComponentId connectedViaId;

    void SetConnectedViaId(const EmProto_EComponentId& path);
    bool HasSameFields(const EmProto_EInterfaceData_Routed& other) const;
    static const EmProto_eHal::ConfigFields<EmProto_EInterfaceData_Routed>& Fields();
};

using EmProto_EIPv6AddressMap = EmProto_EUniqueIDMap<EmProto_EIPv6AddressItem, const EmProto_EInterfaceItem*>;

class EmProto_EInterfaceItem : public EmProto_eHal::ConfigComponent2 {
public:
    static constexpr int kVersion = 13;

    EmProto_EInterfaceItem();
    // Copies every field but the table pointer; sub-objects point at the
    // new item.
    EmProto_EInterfaceItem(const EmProto_EInterfaceItem& other);
    // Announces OnItemReplaced with the other item's contents, then takes
    // them (the id included); the item stays in its table.
    EmProto_EInterfaceItem& operator=(const EmProto_EInterfaceItem& other);
    ~EmProto_EInterfaceItem() override;

    // Announces OnItemReplaced with a default item, then becomes one.
    void Reset();
    // Exchanges every field but the table pointers.
    void Swap(EmProto_EInterfaceItem& other);
    // Compares every archived field except Type.
    bool operator!=(const EmProto_EInterfaceItem& other) const;
    bool operator==(const EmProto_EInterfaceItem& other) const { return !(*this != other); }

    // --- identity and place ---------------------------------------------
    uint32_t GetOwnerReference() const { return m_id; }
    uint32_t GetId() const { return m_id; }
    bool SetId(uint32_t id)
    {
        m_id = id;
        return true;
    }
    const EmProto_EInterfaceTable* GetParentTable() const { return m_table; }
    void SetParentTable(const EmProto_EInterfaceTable* table) { m_table = table; }
    // A parent that is no interface table stores none; null changes nothing.
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    EmProto_EInterfaceTableHooks& GetHooks() const;
    // 0 (inside a table), 1, id.
    void GetComponentId(EmProto_EComponentId& path) const;
    const ItemId& GetConfigBrowsingId() const { return m_configBrowsingId; }
    void SetConfigBrowsingId(const ItemId& id) { m_configBrowsingId = id; }

    // --- flags and names --------------------------------------------------
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool IsDhcpv4Enabled() const { return m_dhcpv4Enabled; }
    void SetDhcpv4Enabled(bool enabled);
    bool IsDhcpv6Enabled() const { return m_dhcpv6Enabled; }
    void SetDhcpv6Enabled(bool enabled);
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name);
    const std::string& GetDescription() const { return m_layerName; }
    void SetDescription(const std::string& text);
    int GetEncapsulationKind() const { return m_type; }
    void SetEncapsulationKind(int kind);
    int GetTunnelKind() const { return m_type >= kInterfaceKindGre ? m_type : 0; }
    bool IsLinkLayerKind() const { return m_type < kInterfaceKindGre; }
    // Enabled, and when it has ATM data, a VPI of at most 4095.
    bool IsUsable() const;

    // --- Uid and Ethernet ---------------------------------------------------
    const EmProto_EUID& GetUid() const { return m_uid; }
    // Refused (false, nothing changed) when the MAC follows the Uid and the
    // Uid carries no MAC (bytes 3 and 4 not FF FE).
    bool SetUid(const EmProto_EUID& uid);
    void SetMac(const EmProto_EMACAddress& mac);
    void SetExplicitMac(bool explicitMac);
    void SetVlanSettings(const EmProto_EVLANIPAddressTableItemProperties& vlan);
    bool SetMtu(unsigned int mtu);
    const EmProto_EMACAddress& GetMacAddress() const;
    const EmProto_EVLANIPAddressTableItemProperties& GetVlanSettings() const;
    unsigned int GetMtu() const;
    // True only with Ethernet data whose MAC does not follow the Uid.
    bool HasExplicitMac() const;
    const EmProto_EInterfaceData_Ethernet* GetEthernetData() const { return m_ethernet.get(); }

    // --- ATM ------------------------------------------------------------------
    void SetVpi(unsigned int vpi);
    void SetVci(unsigned int vci);
    void SetAtmEncapsulation(unsigned int code);
    void SetAtmMode(unsigned int mode);
    unsigned int GetVpi() const;
    unsigned int GetVci() const;
    unsigned int GetAtmEncapsulation() const;
    unsigned int GetAtmMode() const;
    unsigned int GetAtmVpi() const { return GetVpi(); }
    unsigned int GetAtmVci() const { return GetVci(); }
    const EmProto_EInterfaceData_Atm* GetAtmData() const { return m_atm.get(); }

    // --- PPP ------------------------------------------------------------------
    void SetPppHandle(unsigned int handle);
    void SetPppSession(unsigned int session);
    unsigned int GetPppHandle() const;
    unsigned int GetPppSession() const;
    const EmProto_EInterfaceData_Ppp* GetPppData() const { return m_ppp.get(); }

    // --- GRE ------------------------------------------------------------------
    // Stores the source path; inside a table the destination's family then
    // follows the family of the address the path names.
    void SetGreSource(const EmProto_EComponentId& path);
    void SetGreDestIp(const EmProto_EIPAddress& address);
    void SetGreUseChecksum(bool value);
    void SetGreUseSequence(bool value);
    void SetGreUseKey(bool value);
    void SetGreInKey(unsigned int key);
    void SetGreOutKey(unsigned int key);
    const EmProto_EComponentId& GetGreSource() const;
    const EmProto_EIPAddress& GetGreDestIp() const;
    bool GetGreUseChecksum() const;
    bool GetGreUseSequence() const;
    bool GetGreUseKey() const;
    unsigned int GetGreInKey() const;
    unsigned int GetGreOutKey() const;
    const EmProto_EInterfaceData_Gre* GetGreData() const { return m_gre.get(); }

    // --- routed ----------------------------------------------------------------
    void SetRoutedIds(const EmProto_EComponentId& path);
    const EmProto_EComponentId& GetRoutedIds() const;
    const EmProto_EInterfaceData_Routed* GetRoutedData() const { return m_routed.get(); }
    // The interface the traffic of this one really leaves through: for GRE
    // the owner of the source address (or what that routed interface is
    // connected via), for routed its connected-via interface, else itself.
    const EmProto_EInterfaceItem* ResolveUnderlyingInterface() const;

    // --- IPv4, IPv6, DHCP ---------------------------------------------------------
    const EmProto_EIPv4AddressItem& GetIPv4Item() const { return m_ipv4; }
    EmProto_EIPv4AddressItem& GetIPv4Item() { return m_ipv4; }
    const EmProto_EIPv4AddressItem* GetEnabledIPv4Item() const { return m_ipv4.IsEnabled() ? &m_ipv4 : nullptr; }
    // Copies the settings in (their assignment announces OnIPv4Replaced).
    void SetIPv4Item(const EmProto_EIPv4AddressItem& ipv4);
    const EmProto_EIPv6AddressMap& GetIPv6Items() const { return m_ipv6; }
    EmProto_EIPv6AddressMap& GetIPv6Items() { return m_ipv6; }
    uint32_t AddIPv6Item(const EmProto_EIPv6AddressItem& item);
    bool RemoveIPv6Item(uint32_t id);
    bool ModifyIPv6Item(uint32_t id, const EmProto_EIPv6AddressItem& item);
    EmProto_EIPv6AddressItem* GetIPv6Item(uint32_t id) { return m_ipv6.GetByID(id); }
    const EmProto_EIPv6AddressItem* GetIPv6Item(uint32_t id) const { return m_ipv6.GetByID(id); }
    const EmProto_EIPv6AddressItem* FindIPv6Item(const EmProto_EIPAddress& address) const;
    const EmProto_EDHCPProperties& GetDhcp() const { return m_dhcp; }
    EmProto_EDHCPProperties& GetDhcp() { return m_dhcp; }
    const EmProto_EDHCPv6Properties& GetDhcpv6() const { return m_dhcpv6; }
    EmProto_EDHCPv6Properties& GetDhcpv6() { return m_dhcpv6; }
    void SetDhcp(const EmProto_EDHCPProperties& dhcp);
    void SetDhcpv6(const EmProto_EDHCPv6Properties& dhcp);

    // One field edit: the first id of the path selects the field (2 to 28),
    // the archive holds the value. False for an empty path or another id.
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar);
    // The rows of the item's edits.
    static const EmProto_eHal::ConfigFields<EmProto_EInterfaceItem>& Fields();
    bool ProcessEdit(const EmProto_eHal::FieldPath& path, EmProto_EArchive& ar)
    {
        return ProcessEdit(path.begin(), path.end(), ar);
    }

    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Resets the item (announced), then reads versions 1 to 13.
    void SerializeIn(EmProto_EArchive& ar);

    // The shared defaults the getters fall back on.
    static const EmProto_EInterfaceData_Ethernet& DefaultEthernet();
    static const EmProto_EInterfaceData_Atm& DefaultAtm();
    static const EmProto_EInterfaceData_Ppp& DefaultPpp();
    static const EmProto_EInterfaceData_Gre& DefaultGre();
    static const EmProto_EInterfaceData_Routed& DefaultRouted();

private:
    EmProto_EInterfaceData_Ethernet& EnsureEthernet();
    EmProto_EInterfaceData_Atm& EnsureAtm();
    EmProto_EInterfaceData_Ppp& EnsurePpp();
    EmProto_EInterfaceData_Gre& EnsureGre();
    EmProto_EInterfaceData_Routed& EnsureRouted();
    void PointPartsHere();
    struct ItemArchive;

    ItemId m_configBrowsingId;           // given by the host; not archived
    bool m_enabled = false;
    uint32_t m_id = 0;                   // key in the interface list
    const EmProto_EInterfaceTable* m_table = nullptr;  // not archived, copied or swapped
    EmProto_EIPv4AddressItem m_ipv4;
    EmProto_EIPv6AddressMap m_ipv6;
    EmProto_EUID m_uid;
    std::string m_name;
    int m_type = kInterfaceKindNone;
    std::string m_layerName;
    bool m_dhcpv4Enabled = false;
    bool m_dhcpv6Enabled = false;
    std::unique_ptr<EmProto_EInterfaceData_Ethernet> m_ethernet;
    std::unique_ptr<EmProto_EInterfaceData_Atm> m_atm;
    std::unique_ptr<EmProto_EInterfaceData_Ppp> m_ppp;
    std::unique_ptr<EmProto_EInterfaceData_Gre> m_gre;
    std::unique_ptr<EmProto_EInterfaceData_Routed> m_routed;
    EmProto_EDHCPProperties m_dhcp;
    EmProto_EDHCPv6Properties m_dhcpv6;
};
