// The IP address table: the emulated hosts of a port. Each row gives a run
// of IPv4 addresses, the MAC addresses that answer for them, their gateway
// and network, and their VLAN, ISL and ATM encapsulation. Rows are keyed by
// their address range.
#pragma once

#include <cstdint>
#include <string>

#include "eAddressTable.h"
#include "eIPAddress.h"
#include "eIPMaskedAddress.h"
#include "eMACAddress.h"
#include "eVLANIPAddressTableItemProperties.h"

class EmProto_EArchive;

class EmProto_EISLIPAddressTableItemProperties {
public:
    static constexpr uint32_t kVersion = 0x43156111;

    EmProto_EISLIPAddressTableItemProperties() = default;
    EmProto_EISLIPAddressTableItemProperties(const EmProto_EISLIPAddressTableItemProperties& other) = default;
    EmProto_EISLIPAddressTableItemProperties& operator=(const EmProto_EISLIPAddressTableItemProperties& other);
    void Assign(const EmProto_EISLIPAddressTableItemProperties& other) { *this = other; }
    void Reset() { *this = EmProto_EISLIPAddressTableItemProperties(); }
    bool operator==(const EmProto_EISLIPAddressTableItemProperties& other) const = default;

    bool IsEnabled() const { return m_enabled; }
    void Enable() { m_enabled = true; }
    void Disable() { m_enabled = false; }
    uint32_t GetVlanMode() const { return m_vlanMode; }
    // Only 0 (the VLAN ID steps per address) and 1 (one VLAN ID) are taken.
    void SetVlanMode(uint32_t mode)
    {
        if (mode <= 1) m_vlanMode = mode;
    }
    uint16_t GetVlanId() const { return m_vlanId; }
    void SetVlanId(uint16_t id) { m_vlanId = id > 4095 ? 4095 : id; }
    // The VLAN ID of the n-th address of the row.
    uint16_t GetVlanIdFor(uint16_t n) const;
    uint8_t GetUserPriority() const { return m_userPriority; }
    void SetUserPriority(uint8_t priority) { m_userPriority = priority > 7 ? 7 : priority; }
    bool GetBpduFlag() const { return m_bpduFlag; }
    void SetBpduFlag(bool flag) { m_bpduFlag = flag; }
    uint16_t GetIndex() const { return m_index; }
    void SetIndex(uint16_t index) { m_index = index; }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    bool m_enabled = false;
    uint32_t m_vlanMode = 1;
    uint16_t m_vlanId = 0;       // at most 4095 through the setter
    uint8_t m_userPriority = 0;  // at most 7 through the setter
    bool m_bpduFlag = false;
    uint16_t m_index = 0;
};

class EmProto_EIPAddressTableItem {
public:
    static constexpr uint32_t kVersion = 3;
    static constexpr uint32_t kVersion2 = 2;
    static constexpr uint32_t kVersion1 = 1;
    static constexpr uint32_t kVersionNoEnabled = 0x33333336;
    static constexpr uint32_t kVersionNoGateway = 0x33333335;
    static constexpr uint32_t kVersionNoEncapsulation = 0x33333334;
    static constexpr uint32_t kVersionRangesOnly = 0x33333333;

    EmProto_EIPAddressTableItem() = default;
    EmProto_EIPAddressTableItem(const EmProto_EIPAddressTableItem& other) = default;
    EmProto_EIPAddressTableItem& operator=(const EmProto_EIPAddressTableItem& other);
    void Assign(const EmProto_EIPAddressTableItem& other) { *this = other; }
    virtual ~EmProto_EIPAddressTableItem() { Reset(); }
    void Reset();

    bool GetEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    EmProto_EIPAddressRange GetRange() const { return m_range; }
    void SetRange(const EmProto_EIPAddressRange& range) { m_range = range; }
    EmProto_EMACAddressRange GetMacRange() const { return m_macRange; }
    void SetMacRange(const EmProto_EMACAddressRange& range) { m_macRange = range; }
    EmProto_EIPAddress GetGateway() const { return m_gateway; }
    void SetGateway(const EmProto_EIPAddress& gateway) { m_gateway = gateway; }
    bool GetUseGateway() const { return m_useGateway; }
    void SetUseGateway(bool use) { m_useGateway = use; }
    EmProto_EIPMaskedAddress GetNetwork() const { return m_network; }
    void SetNetwork(const EmProto_EIPMaskedAddress& network) { m_network = network; }
    EmProto_EIPAddress GetNetworkAddress() const { return static_cast<const EmProto_EIPAddress&>(m_network); }
    EmProto_EBlob GetNetworkMask() const { return m_network.GetMask(); }
    void SetNetworkMask(const EmProto_EBlob& mask) { m_network.SetMask(mask); }
    bool GetUseNetwork() const { return m_useNetwork; }
    void SetUseNetwork(bool use) { m_useNetwork = use; }
    EmProto_EISLIPAddressTableItemProperties GetIslProperties() const { return m_isl; }
    void SetIslProperties(const EmProto_EISLIPAddressTableItemProperties& isl) { m_isl = isl; }
    EmProto_EVLANIPAddressTableItemProperties GetVlanProperties() const { return m_vlan; }
    void SetVlanProperties(const EmProto_EVLANIPAddressTableItemProperties& vlan) { m_vlan = vlan; }
    bool GetFlag() const { return m_flag; }
    void SetFlag(bool flag) { m_flag = flag; }
    uint32_t GetAtmEncapsulation() const { return m_atmEncapsulation; }
    void SetAtmEncapsulation(uint32_t v) { m_atmEncapsulation = v; }
    uint32_t GetAtmMode() const { return m_atmMode; }
    void SetAtmMode(uint32_t v) { m_atmMode = v; }
    uint32_t GetAtmVpi() const { return m_atmVpi; }
    void SetAtmVpi(uint32_t v) { m_atmVpi = v; }
    uint32_t GetAtmVci() const { return m_atmVci; }
    void SetAtmVci(uint32_t v) { m_atmVci = v; }

    // The MAC address that answers for `ip`; false (and the MAC start) when
    // the address lies outside the row.
    bool GetMacForAddress(const EmProto_EIPAddress& ip, EmProto_EMACAddress& out) const;
    // The row keeps its first, respectively last, n addresses.
    void KeepFirst(unsigned int n);
    void KeepLast(unsigned int n);

    // The header line (when asked) and the row line, at trace level 6.
    template <class Tracer>
    void Dump(Tracer* tracer, bool withHeader) const
    {
        if (!tracer || !tracer->IsLevelEnabled(6)) {
            return;
        }
        if (withHeader) {
            tracer->TraceString(6, HeaderLine());
            tracer->TraceString(6, std::string(153, '=') + "\n");
        }
        tracer->TraceString(6, RowLine());
    }
    template <class Tracer>
    void Trace(Tracer* tracer, bool first) const
    {
        Dump(tracer, first);
    }
    static std::string HeaderLine();
    std::string RowLine() const;

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    bool m_enabled = false;
    EmProto_EIPAddressRange m_range;
    EmProto_EMACAddressRange m_macRange;
    EmProto_EIPAddress m_gateway;
    bool m_useGateway = false;
    EmProto_EIPMaskedAddress m_network;
    bool m_useNetwork = false;
    EmProto_EISLIPAddressTableItemProperties m_isl;
    EmProto_EVLANIPAddressTableItemProperties m_vlan;
    bool m_flag = false;
    uint32_t m_atmEncapsulation = 1;
    uint32_t m_atmMode = 1;
    uint32_t m_atmVpi = 0;
    uint32_t m_atmVci = 32;
};

class EmProto_EIPAddressTable : public EmProto_EAddressTable<EmProto_EIPAddressRange, EmProto_EIPAddressTableItem> {
public:
    using Base = EmProto_EAddressTable<EmProto_EIPAddressRange, EmProto_EIPAddressTableItem>;
    static constexpr uint32_t kVersion = 0x22222222;

    // What AddInterfaceAddresses needs of one interface of the port.
    struct InterfaceAddress {
        EmProto_EIPAddress address;
        EmProto_EIPAddress gateway;
        unsigned int prefixLength = 24;
        EmProto_EMACAddress mac;
        EmProto_EVLANIPAddressTableItemProperties vlan;
        uint32_t atmVpi = 0;
        uint32_t atmVci = 32;
        uint32_t atmEncapsulation = 7;
        uint32_t atmMode = 1;
    };

    EmProto_EIPAddressTable() { Clear(); }
    EmProto_EIPAddressTable(const EmProto_EIPAddressTable& other) : Base() { Assign(other); }
    EmProto_EIPAddressTable& operator=(const EmProto_EIPAddressTable& other)
    {
        Assign(other);
        return *this;
    }
    ~EmProto_EIPAddressTable() override { Clear(); }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    template <class Tracer>
    void Dump(Tracer* tracer) const
    {
        if (!tracer || !tracer->IsLevelEnabled(6)) {
            return;
        }
        tracer->TraceString(6, "IP Address Table\n");
        tracer->TraceString(6, "================\n");
        Base::Trace(tracer);
        tracer->TraceString(6, "================\n");
    }

    // One row for every usable interface address of the port's interface
    // table, carved out of the rows present. Works with any table that
    // offers GetInterfaces() (a unique-ID map of interface items) and items
    // with the interface-item accessors.
    template <class InterfaceTable>
    void AddInterfaceAddresses(const InterfaceTable& interfaces)
    {
        const auto& items = interfaces.GetInterfaces();
        for (auto it = items.Begin(); it != items.End(); ++it) {
            const auto* item = items.GetItem(it);
            if (!item || !item->IsUsable()) {
                continue;
            }
            const auto& ipv4 = item->GetIPv4Item();
            if (!ipv4.IsEnabled()) {
                continue;
            }
            InterfaceAddress info;
            info.address = ipv4.GetAddress();
            info.gateway = ipv4.GetGateway();
            info.prefixLength = ipv4.GetPrefixLength();
            info.mac = item->GetMacAddress();
            info.vlan = item->GetVlanSettings();
            info.atmVpi = item->GetAtmVpi();
            info.atmVci = item->GetAtmVci();
            info.atmEncapsulation = item->GetAtmEncapsulation();
            info.atmMode = item->GetAtmMode();
            AddInterfaceAddress(info);
        }
    }
    // One interface's row: nothing for 0.0.0.0.
    void AddInterfaceAddress(const InterfaceAddress& info);
};
