// Interface-table hooks that record every notification as TLV records in a
// buffer of their own, in the shape the host applies:
//   "InterfaceTable" { "InterfaceList" { "Edit" { item id, change } } }
// Install it in a table (EmProto_EInterfaceTable::AddHooks) under Name()
// and drain the buffer with TakeBuffer.
#pragma once

#include <cstdint>
#include <vector>

#include "eDHCPTLV.h"
#include "eIgnoreInterfaceTableHooks.h"
#include "eItemId.h"

class EmProto_ProtocolTLVInterfaceTableHooks : public EmProto_EInterfaceTableHooks {
public:
    using Table = EmProto_EInterfaceTable;
    using Item = EmProto_EInterfaceItem;
    using IPv4 = EmProto_EIPv4AddressItem;
    using IPv6 = EmProto_EIPv6AddressItem;
    using Dhcp = EmProto_EDHCPProperties;
    using Dhcpv6 = EmProto_EDHCPv6Properties;

    static const char* Name() { return "ProtocolTLV"; }

    // Interfaces added while a browsing path is set are also reported with
    // their "ConfigBrowsingId": the path followed by the interface id.
    void SetConfigBrowsingPath(const ItemId& path) { m_browsingPath = path; }
    const ItemId& GetConfigBrowsingPath() const { return m_browsingPath; }
    const std::vector<uint8_t>& GetBuffer() const { return m_buffer; }
    // Hands out the records so far and starts an empty buffer.
    std::vector<uint8_t> TakeBuffer();

    void OnVpiMaskModeChanged(const Table& table, int value) override;
    void OnDHCPv4MaxReqsChanged(const Table& table, int value) override;
    void OnDHCPv6MaxReqsChanged(const Table& table, int value) override;
    void OnTableReplaced(const Table& table, const Table& newTable) override;
    void OnItemAdded(const Item& item) override;
    void OnItemRemoved(const Item& item) override;
    void OnItemReplaced(const Item& item, const Item& newItem) override;
    void OnItemEnabled(const Item& item) override;
    void OnItemDisabled(const Item& item) override;
    void OnPPPHandleChanged(const Item& item, unsigned int value) override;
    void OnPPPSessionChanged(const Item& item, unsigned int value) override;
    void OnUidChanged(const Item& item, const EmProto_EUID& uid) override;
    void OnMacChanged(const Item& item, const EmProto_EMACAddress& mac) override;
    void OnVlanChanged(const Item& item, const EmProto_EVLANIPAddressTableItemProperties& vlan) override;
    void OnNameChanged(const Item& item, const std::string& name) override;
    void OnLayerNameChanged(const Item& item, const std::string& name) override;
    void OnVpiChanged(const Item& item, unsigned int value) override;
    void OnVciChanged(const Item& item, unsigned int value) override;
    void OnATMEncapsulationChanged(const Item& item, unsigned int code) override;
    void OnATMModeChanged(const Item& item, unsigned int value) override;
    void OnConnectedViaIdsChanged(const Item& item, const EmProto_EComponentId& ids) override;
    void OnMTUChanged(const Item& item, unsigned int value) override;
    void OnTypeChanged(const Item& item, int value) override;
    void OnIPv4Replaced(const IPv4& ipv4, const IPv4& newIPv4) override;
    void OnIPv4Enabled(const IPv4& ipv4) override;
    void OnIPv4Disabled(const IPv4& ipv4) override;
    void OnIPv4AddressChanged(const IPv4& ipv4, const EmProto_EIPAddress& address) override;
    void OnIPv4PrefixLengthChanged(const IPv4& ipv4, unsigned int length) override;
    void OnIPv4GatewayChanged(const IPv4& ipv4, const EmProto_EIPAddress& address) override;
    void OnIPv4MSSChanged(const IPv4& ipv4, unsigned int value) override;
    void OnIPv6Added(const IPv6& ipv6) override;
    void OnIPv6Removed(const IPv6& ipv6) override;
    void OnIPv6Replaced(const IPv6& ipv6, const IPv6& newIPv6) override;
    void OnIPv6AddressChanged(const IPv6& ipv6, const EmProto_EIPAddress& address) override;
    void OnIPv6PrefixLengthChanged(const IPv6& ipv6, unsigned int length) override;
    void OnGreSourceChanged(const Item& item, const EmProto_EComponentId& source) override;
    void OnGreDestinationChanged(const Item& item, const EmProto_EIPAddress& address) override;
    void OnGreUseChecksumChanged(const Item& item, bool value) override;
    void OnGreUseSequenceChanged(const Item& item, bool value) override;
    void OnGreUseKeyChanged(const Item& item, bool value) override;
    void OnGreInKeyChanged(const Item& item, unsigned int value) override;
    void OnGreOutKeyChanged(const Item& item, unsigned int value) override;
    void OnDHCPReplaced(const Dhcp& dhcp, const Dhcp& newDhcp) override;
    void OnDHCPv4Enabled(const Dhcp& dhcp) override;
    void OnDHCPv4Disabled(const Dhcp& dhcp) override;
    void OnDHCPClientIdChanged(const Dhcp& dhcp, const std::string& text) override;
    void OnDHCPServerIdChanged(const Dhcp& dhcp, const EmProto_EIPAddress& address) override;
    void OnDHCPVendorIdChanged(const Dhcp& dhcp, const std::string& text) override;
    void OnDHCPRenewTimerChanged(const Dhcp& dhcp, int value) override;
    void OnDHCPCustomTLVsChanged(const Dhcp& dhcp, const EmProto_EDHCPTLVList& tlvs) override;
    void OnDHCPv6Replaced(const Dhcpv6& dhcp, const Dhcpv6& newDhcp) override;
    void OnDHCPv6Enabled(const Dhcpv6& dhcp) override;
    void OnDHCPv6Disabled(const Dhcpv6& dhcp) override;
    void OnDHCPv6IAIdChanged(const Dhcpv6& dhcp, int value) override;
    void OnDHCPv6IATypeChanged(const Dhcpv6& dhcp, unsigned int value) override;
    void OnDHCPv6RenewTimerChanged(const Dhcpv6& dhcp, int value) override;
    void OnDHCPv6CustomTLVsChanged(const Dhcpv6& dhcp, const EmProto_EDHCPTLVList& tlvs) override;

private:
    template <class Fn>
    void RecordEdit(uint32_t itemId, Fn&& change);
    template <class Fn>
    void RecordTableSetting(Fn&& change);
    void RecordBrowsingIds(const Table& table);

    std::vector<uint8_t> m_buffer;  // every notification appends; never cleared here
    ItemId m_browsingPath;
};
