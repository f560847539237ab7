#include "eProtocolTLVInterfaceTableHooks.h"

#include "eInterfaceItem.h"
#include "eInterfaceTable.h"
#include "eInterfaceTableTLV.h"

namespace K = EmProto_InterfaceKeys;

namespace {

uint32_t IdOf(const EmProto_EInterfaceItem* owner)
{
    return owner != nullptr ? owner->GetOwnerReference() : 0;
}

bool VpiUsable(unsigned int vpi)
{
    return vpi <= EmProto_EInterfaceData_Atm::kMaxUsableVpi;
}

}  // namespace

std::vector<uint8_t> EmProto_ProtocolTLVInterfaceTableHooks::TakeBuffer()
{
    std::vector<uint8_t> records;
    records.swap(m_buffer);
    return records;
}

template <class Fn>
void EmProto_ProtocolTLVInterfaceTableHooks::RecordEdit(uint32_t itemId, Fn&& change)
{
    ETlvRecordWriter table(m_buffer, K::InterfaceTable);
    ETlvRecordWriter list(m_buffer, K::InterfaceList);
    ETlvRecordWriter edit(m_buffer, K::Edit);
    AppendBigEndian32Value(m_buffer, itemId);
    change(m_buffer);
}

template <class Fn>
void EmProto_ProtocolTLVInterfaceTableHooks::RecordTableSetting(Fn&& change)
{
    ETlvRecordWriter table(m_buffer, K::InterfaceTable);
    ETlvRecordWriter list(m_buffer, K::InterfaceList);
    change(m_buffer);
}

// --- table ------------------------------------------------------------------------

void EmProto_ProtocolTLVInterfaceTableHooks::OnVpiMaskModeChanged(const Table&, int value)
{
    RecordTableSetting([&](auto& b) { AppendTlvUInt32(b, K::VpiMaskMode, value); });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnDHCPv4MaxReqsChanged(const Table&, int value)
{
    RecordTableSetting([&](auto& b) { AppendTlvUInt32(b, K::DHCPv4MaxReqs, value); });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnDHCPv6MaxReqsChanged(const Table&, int value)
{
    RecordTableSetting([&](auto& b) { AppendTlvUInt32(b, K::DHCPv6MaxReqs, value); });
}

void EmProto_ProtocolTLVInterfaceTableHooks::RecordBrowsingIds(const Table& table)
{
    const EmProto_EInterfaceList& list = table.GetInterfaces();
    if (m_browsingPath.IsEmpty() || list.Size() == 0) return;
    RecordTableSetting([&](auto& b) {
        for (auto it = list.Begin(); it != list.End(); ++it) {
            ItemId id(m_browsingPath);
            id.AppendNumber(static_cast<int>(list.GetIDAt(it)));
            ETlvRecordWriter edit(b, K::Edit);
            AppendBigEndian32Value(b, list.GetIDAt(it));
            AppendTlvString(b, K::ConfigBrowsingId, id.ToString());
        }
    });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnTableReplaced(const Table&, const Table& newTable)
{
    WriteInterfaceTableSnapshot(m_buffer, K::InterfaceTable, newTable);
    RecordBrowsingIds(newTable);
}

// --- items --------------------------------------------------------------------------

void EmProto_ProtocolTLVInterfaceTableHooks::OnItemAdded(const Item& item)
{
    RecordTableSetting([&](auto& b) {
        WriteInterfaceItemRecord(b, K::Add, item);
        if (m_browsingPath.IsEmpty()) return;
        ItemId id(m_browsingPath);
        id.AppendNumber(static_cast<int>(item.GetOwnerReference()));
        ETlvRecordWriter edit(b, K::Edit);
        AppendBigEndian32Value(b, item.GetOwnerReference());
        AppendTlvString(b, K::ConfigBrowsingId, id.ToString());
    });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnItemRemoved(const Item& item)
{
    RecordTableSetting([&](auto& b) {
        ETlvRecordWriter remove(b, K::Remove);
        AppendBigEndian32Value(b, item.GetOwnerReference());
    });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnItemReplaced(const Item& item, const Item& newItem)
{
    RecordTableSetting([&](auto& b) {
        WriteInterfaceItemRecord(b, K::Edit, newItem, item.GetOwnerReference(), false);
    });
}

// The host sees one flag, usability: an interface is reported enabled only
// when it may be used, whatever the order in which the flag and the VPI
// change.
void EmProto_ProtocolTLVInterfaceTableHooks::OnItemEnabled(const Item& item)
{
    if (item.IsUsable()) return;
    if (item.GetAtmData() != nullptr && !VpiUsable(item.GetAtmData()->vpi)) return;
    RecordEdit(item.GetOwnerReference(), [](auto& b) { AppendTlvFlag(b, K::Enabled, true); });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnItemDisabled(const Item& item)
{
    if (!item.IsUsable()) return;
    RecordEdit(item.GetOwnerReference(), [](auto& b) { AppendTlvFlag(b, K::Enabled, false); });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnVpiChanged(const Item& item, unsigned int value)
{
    RecordEdit(item.GetOwnerReference(), [&](auto& b) {
        AppendTlvUInt32(b, K::Vpi, value);
        if (item.IsEnabled() && item.IsUsable() != VpiUsable(value)) AppendTlvFlag(b, K::Enabled, VpiUsable(value));
    });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnPPPHandleChanged(const Item& item, unsigned int value)
{
    RecordEdit(item.GetOwnerReference(), [&](auto& b) { AppendTlvUInt32(b, K::PPPHandle, value); });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnPPPSessionChanged(const Item& item, unsigned int value)
{
    RecordEdit(item.GetOwnerReference(), [&](auto& b) { AppendTlvUInt32(b, K::PPPSession, value); });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnUidChanged(const Item& item, const EmProto_EUID& uid)
{
    RecordEdit(item.GetOwnerReference(), [&](auto& b) { WriteUidRecord(b, uid); });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnMacChanged(const Item& item, const EmProto_EMACAddress& mac)
{
    RecordEdit(item.GetOwnerReference(), [&](auto& b) { WriteMacRecord(b, mac); });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnVlanChanged(const Item& item,
                                                           const EmProto_EVLANIPAddressTableItemProperties& vlan)
{
    RecordEdit(item.GetOwnerReference(), [&](auto& b) { WriteVlanRecord(b, vlan); });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnNameChanged(const Item& item, const std::string& name)
{
    RecordEdit(item.GetOwnerReference(), [&](auto& b) { AppendTlvString(b, K::Name, name); });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnLayerNameChanged(const Item& item, const std::string& name)
{
    RecordEdit(item.GetOwnerReference(), [&](auto& b) { AppendTlvString(b, K::LayerName, name); });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnVciChanged(const Item& item, unsigned int value)
{
    RecordEdit(item.GetOwnerReference(), [&](auto& b) { AppendTlvUInt32(b, K::Vci, value); });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnATMEncapsulationChanged(const Item& item, unsigned int code)
{
    RecordEdit(item.GetOwnerReference(), [&](auto& b) { WriteAtmEncapsulationRecord(b, code); });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnATMModeChanged(const Item& item, unsigned int value)
{
    RecordEdit(item.GetOwnerReference(), [&](auto& b) { AppendTlvUInt32(b, K::ATMMode, value); });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnConnectedViaIdsChanged(const Item& item, const EmProto_EComponentId& ids)
{
    RecordEdit(item.GetOwnerReference(), [&](auto& b) { AppendTlvComponentId(b, K::ConnectedViaId, ids); });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnMTUChanged(const Item& item, unsigned int value)
{
    RecordEdit(item.GetOwnerReference(), [&](auto& b) { AppendTlvUInt32(b, K::MTU, value); });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnTypeChanged(const Item& item, int value)
{
    RecordEdit(item.GetOwnerReference(), [&](auto& b) { AppendTlvInt32(b, K::Type, value); });
}

// --- IPv4 ----------------------------------------------------------------------------

void EmProto_ProtocolTLVInterfaceTableHooks::OnIPv4Replaced(const IPv4& ipv4, const IPv4& newIPv4)
{
    RecordEdit(IdOf(ipv4.GetOwner()), [&](auto& b) { WriteIPv4Record(b, newIPv4); });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnIPv4Enabled(const IPv4& ipv4)
{
    if (ipv4.IsEnabled()) return;
    RecordEdit(IdOf(ipv4.GetOwner()), [](auto& b) {
        ETlvRecordWriter r(b, K::IPv4);
        AppendTlvFlag(b, K::IPv4Enabled, true);
    });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnIPv4Disabled(const IPv4& ipv4)
{
    if (!ipv4.IsEnabled()) return;
    RecordEdit(IdOf(ipv4.GetOwner()), [](auto& b) {
        ETlvRecordWriter r(b, K::IPv4);
        AppendTlvFlag(b, K::IPv4Enabled, false);
    });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnIPv4AddressChanged(const IPv4& ipv4, const EmProto_EIPAddress& address)
{
    RecordEdit(IdOf(ipv4.GetOwner()), [&](auto& b) {
        ETlvRecordWriter r(b, K::IPv4);
        AppendTlvIPAddress(b, K::IPAddress, address);
    });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnIPv4PrefixLengthChanged(const IPv4& ipv4, unsigned int length)
{
    RecordEdit(IdOf(ipv4.GetOwner()), [&](auto& b) {
        ETlvRecordWriter r(b, K::IPv4);
        AppendTlvUInt32(b, K::MaskLength, length);
    });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnIPv4GatewayChanged(const IPv4& ipv4, const EmProto_EIPAddress& address)
{
    RecordEdit(IdOf(ipv4.GetOwner()), [&](auto& b) {
        ETlvRecordWriter r(b, K::IPv4);
        AppendTlvIPAddress(b, K::Gateway, address);
    });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnIPv4MSSChanged(const IPv4& ipv4, unsigned int value)
{
    RecordEdit(IdOf(ipv4.GetOwner()), [&](auto& b) {
        ETlvRecordWriter r(b, K::IPv4);
        AppendTlvUInt32(b, K::MSS, value);
    });
}

// --- IPv6 ----------------------------------------------------------------------------

void EmProto_ProtocolTLVInterfaceTableHooks::OnIPv6Added(const IPv6& ipv6)
{
    RecordEdit(IdOf(ipv6.GetOwner()), [&](auto& b) {
        ETlvRecordWriter r(b, K::IPv6List);
        WriteIPv6AddRecord(b, ipv6);
    });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnIPv6Removed(const IPv6& ipv6)
{
    RecordEdit(IdOf(ipv6.GetOwner()), [&](auto& b) {
        ETlvRecordWriter r(b, K::IPv6List);
        ETlvRecordWriter remove(b, K::Remove);
        AppendBigEndian32Value(b, ipv6.GetId());
    });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnIPv6Replaced(const IPv6& ipv6, const IPv6& newIPv6)
{
    RecordEdit(IdOf(ipv6.GetOwner()), [&](auto& b) {
        ETlvRecordWriter r(b, K::IPv6List);
        ETlvRecordWriter edit(b, K::Edit);
        AppendBigEndian32Value(b, ipv6.GetId());
        AppendTlvIPAddress(b, K::IPv6IPAddress, newIPv6.GetAddress());
        AppendTlvUInt32(b, K::IPv6MaskLength, newIPv6.GetPrefixLength());
    });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnIPv6AddressChanged(const IPv6& ipv6, const EmProto_EIPAddress& address)
{
    RecordEdit(IdOf(ipv6.GetOwner()), [&](auto& b) {
        ETlvRecordWriter r(b, K::IPv6List);
        ETlvRecordWriter edit(b, K::Edit);
        AppendBigEndian32Value(b, ipv6.GetId());
        AppendTlvIPAddress(b, K::IPv6IPAddress, address);
    });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnIPv6PrefixLengthChanged(const IPv6& ipv6, unsigned int length)
{
    RecordEdit(IdOf(ipv6.GetOwner()), [&](auto& b) {
        ETlvRecordWriter r(b, K::IPv6List);
        ETlvRecordWriter edit(b, K::Edit);
        AppendBigEndian32Value(b, ipv6.GetId());
        AppendTlvUInt32(b, K::IPv6MaskLength, length);
    });
}

// --- GRE ------------------------------------------------------------------------------

void EmProto_ProtocolTLVInterfaceTableHooks::OnGreSourceChanged(const Item& item, const EmProto_EComponentId& source)
{
    RecordEdit(item.GetOwnerReference(), [&](auto& b) { AppendTlvComponentId(b, K::GreSourceIp, source); });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnGreDestinationChanged(const Item& item, const EmProto_EIPAddress& address)
{
    RecordEdit(item.GetOwnerReference(), [&](auto& b) { AppendTlvIPAddress(b, K::GreDestIp, address); });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnGreUseChecksumChanged(const Item& item, bool value)
{
    RecordEdit(item.GetOwnerReference(), [&](auto& b) { AppendTlvFlag(b, K::GreUseChecksum, value); });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnGreUseSequenceChanged(const Item& item, bool value)
{
    RecordEdit(item.GetOwnerReference(), [&](auto& b) { AppendTlvFlag(b, K::GreUseSequence, value); });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnGreUseKeyChanged(const Item& item, bool value)
{
    RecordEdit(item.GetOwnerReference(), [&](auto& b) { AppendTlvFlag(b, K::GreUseKey, value); });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnGreInKeyChanged(const Item& item, unsigned int value)
{
    RecordEdit(item.GetOwnerReference(), [&](auto& b) { AppendTlvUInt32(b, K::GreInKey, value); });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnGreOutKeyChanged(const Item& item, unsigned int value)
{
    RecordEdit(item.GetOwnerReference(), [&](auto& b) { AppendTlvUInt32(b, K::GreOutKey, value); });
}

// --- DHCP -----------------------------------------------------------------------------

void EmProto_ProtocolTLVInterfaceTableHooks::OnDHCPReplaced(const Dhcp& dhcp, const Dhcp& newDhcp)
{
    RecordEdit(IdOf(dhcp.GetOwner()), [&](auto& b) { WriteDhcpRecord(b, newDhcp); });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnDHCPv4Enabled(const Dhcp& dhcp)
{
    RecordEdit(IdOf(dhcp.GetOwner()), [](auto& b) { AppendTlvFlag(b, K::DHCPv4Enabled, true); });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnDHCPv4Disabled(const Dhcp& dhcp)
{
    RecordEdit(IdOf(dhcp.GetOwner()), [](auto& b) { AppendTlvFlag(b, K::DHCPv4Enabled, false); });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnDHCPClientIdChanged(const Dhcp& dhcp, const std::string& text)
{
    RecordEdit(IdOf(dhcp.GetOwner()), [&](auto& b) {
        ETlvRecordWriter r(b, K::DHCP);
        AppendTlvString(b, K::ClientId, text);
    });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnDHCPServerIdChanged(const Dhcp& dhcp, const EmProto_EIPAddress& address)
{
    RecordEdit(IdOf(dhcp.GetOwner()), [&](auto& b) {
        ETlvRecordWriter r(b, K::DHCP);
        AppendTlvIPAddress(b, K::ServerId, address);
    });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnDHCPVendorIdChanged(const Dhcp& dhcp, const std::string& text)
{
    RecordEdit(IdOf(dhcp.GetOwner()), [&](auto& b) {
        ETlvRecordWriter r(b, K::DHCP);
        AppendTlvString(b, K::VendorId, text);
    });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnDHCPRenewTimerChanged(const Dhcp& dhcp, int value)
{
    RecordEdit(IdOf(dhcp.GetOwner()), [&](auto& b) {
        ETlvRecordWriter r(b, K::DHCP);
        AppendTlvUInt32(b, K::RenewTimer, value);
    });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnDHCPCustomTLVsChanged(const Dhcp& dhcp, const EmProto_EDHCPTLVList& tlvs)
{
    RecordEdit(IdOf(dhcp.GetOwner()), [&](auto& b) {
        ETlvRecordWriter r(b, K::DHCP);
        WriteCustomTlvListRecord(b, tlvs);
    });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnDHCPv6Replaced(const Dhcpv6& dhcp, const Dhcpv6& newDhcp)
{
    RecordEdit(IdOf(dhcp.GetOwner()), [&](auto& b) { WriteDhcpv6Record(b, newDhcp); });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnDHCPv6Enabled(const Dhcpv6& dhcp)
{
    RecordEdit(IdOf(dhcp.GetOwner()), [](auto& b) { AppendTlvFlag(b, K::DHCPv6Enabled, true); });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnDHCPv6Disabled(const Dhcpv6& dhcp)
{
    RecordEdit(IdOf(dhcp.GetOwner()), [](auto& b) { AppendTlvFlag(b, K::DHCPv6Enabled, false); });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnDHCPv6IAIdChanged(const Dhcpv6& dhcp, int value)
{
    RecordEdit(IdOf(dhcp.GetOwner()), [&](auto& b) {
        ETlvRecordWriter r(b, K::DHCPv6);
        AppendTlvUInt32(b, K::IAID, value);
    });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnDHCPv6IATypeChanged(const Dhcpv6& dhcp, unsigned int value)
{
    RecordEdit(IdOf(dhcp.GetOwner()), [&](auto& b) {
        ETlvRecordWriter r(b, K::DHCPv6);
        AppendTlvUInt32(b, K::IAType, value);
    });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnDHCPv6RenewTimerChanged(const Dhcpv6& dhcp, int value)
{
    RecordEdit(IdOf(dhcp.GetOwner()), [&](auto& b) {
        ETlvRecordWriter r(b, K::DHCPv6);
        AppendTlvUInt32(b, K::Dhcpv6RenewTimer, value);
    });
}

void EmProto_ProtocolTLVInterfaceTableHooks::OnDHCPv6CustomTLVsChanged(const Dhcpv6& dhcp,
                                                                       const EmProto_EDHCPTLVList& tlvs)
{
    RecordEdit(IdOf(dhcp.GetOwner()), [&](auto& b) {
        ETlvRecordWriter r(b, K::DHCPv6);
        WriteCustomTlvListRecord(b, tlvs);
    });
}
