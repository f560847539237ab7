// Test helpers of the interface model: a hooks object that logs every
// notification as one line, archive helpers and TLV helpers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testArchiveUtil.h"
#include "eComponentId.h"
#include "eDHCPProperties.h"
#include "eDHCPv6Properties.h"
#include "eIPAddress.h"
#include "eInterfaceItem.h"
#include "eInterfaceTable.h"
#include "eIgnoreInterfaceTableHooks.h"
#include "eMACAddress.h"
#include "eUID.h"
#include "testAddress.h"

using testsupport::Ip;

inline EmProto_EMACAddress Mac(const char* text)
{
    return EmProto_EMACAddress(text);
}

inline EmProto_EUID Uid(std::initializer_list<unsigned char> bytes)
{
    std::vector<unsigned char> b(bytes);
    EmProto_EUID uid;
    uid.Set(b.data(), static_cast<int>(b.size()));
    return uid;
}

inline EmProto_EComponentId Path(std::initializer_list<uint32_t> ids)
{
    return EmProto_EComponentId(std::vector<uint32_t>(ids));
}

inline std::string UidText(const EmProto_EUID& uid)
{
    return uid.GetBlob().ToHexString(false);
}

// One line per notification: the operation, the id of the item concerned
// (the owning item's id for sub-objects) and the value.
class HookLog : public EmProto_EInterfaceTableHooks {
public:
    using Table = EmProto_EInterfaceTable;
    using Item = EmProto_EInterfaceItem;
    using IPv4 = EmProto_EIPv4AddressItem;
    using IPv6 = EmProto_EIPv6AddressItem;
    using Dhcp = EmProto_EDHCPProperties;
    using Dhcpv6 = EmProto_EDHCPv6Properties;

    std::vector<std::string> lines;

    void Clear() { lines.clear(); }

    void OnHooksAttached(Table&) override { Log("Attached"); }
    void OnHooksDetached(Table&) override { Log("Detached"); }
    void OnVpiMaskModeChanged(const Table&, int v) override { Log("VpiMaskMode", v); }
    void OnDHCPv4MaxReqsChanged(const Table&, int v) override { Log("DHCPv4MaxReqs", v); }
    void OnDHCPv6MaxReqsChanged(const Table&, int v) override { Log("DHCPv6MaxReqs", v); }
    void OnTableReplaced(const Table&, const Table& n) override
    {
        Log("TableReplaced", n.GetInterfaces().Size());
    }
    void OnItemAdded(const Item& i) override { Log("ItemAdded", i.GetOwnerReference()); }
    void OnItemRemoved(const Item& i) override { Log("ItemRemoved", i.GetOwnerReference()); }
    void OnItemReplaced(const Item& i, const Item& n) override
    {
        Log("ItemReplaced " + std::to_string(i.GetOwnerReference()) + " " + std::to_string(n.GetOwnerReference()));
    }
    void OnItemEnabled(const Item& i) override { Log("ItemEnabled", i.GetOwnerReference()); }
    void OnItemDisabled(const Item& i) override { Log("ItemDisabled", i.GetOwnerReference()); }
    void OnPPPHandleChanged(const Item& i, unsigned int v) override { Log(i, "PPPHandle", v); }
    void OnPPPSessionChanged(const Item& i, unsigned int v) override { Log(i, "PPPSession", v); }
    void OnUidChanged(const Item& i, const EmProto_EUID& v) override { Log(i, "Uid", UidText(v)); }
    void OnMacChanged(const Item& i, const EmProto_EMACAddress& v) override { Log(i, "Mac", v.ToString()); }
    void OnVlanChanged(const Item& i, const EmProto_EVLANIPAddressTableItemProperties& v) override
    {
        Log(i, "Vlan", v.GetVlanIdsString());
    }
    void OnNameChanged(const Item& i, const std::string& v) override { Log(i, "Name", v); }
    void OnLayerNameChanged(const Item& i, const std::string& v) override { Log(i, "LayerName", v); }
    void OnVpiChanged(const Item& i, unsigned int v) override { Log(i, "Vpi", v); }
    void OnVciChanged(const Item& i, unsigned int v) override { Log(i, "Vci", v); }
    void OnATMEncapsulationChanged(const Item& i, unsigned int v) override { Log(i, "AtmEncapsulation", v); }
    void OnATMModeChanged(const Item& i, unsigned int v) override { Log(i, "AtmMode", v); }
    void OnConnectedViaIdsChanged(const Item& i, const EmProto_EComponentId& v) override
    {
        Log(i, "ConnectedVia", v.ToString());
    }
    void OnMTUChanged(const Item& i, unsigned int v) override { Log(i, "MTU", v); }
    void OnTypeChanged(const Item& i, int v) override { Log(i, "Type", std::to_string(v)); }
    void OnIPv4Replaced(const IPv4& a, const IPv4& n) override
    {
        Log(Owner(a), "IPv4Replaced", n.GetAddress().ToString());
    }
    void OnIPv4Enabled(const IPv4& a) override { Log(Owner(a), "IPv4Enabled", ""); }
    void OnIPv4Disabled(const IPv4& a) override { Log(Owner(a), "IPv4Disabled", ""); }
    void OnIPv4AddressChanged(const IPv4& a, const EmProto_EIPAddress& v) override
    {
        Log(Owner(a), "IPv4Address", v.ToString());
    }
    void OnIPv4PrefixLengthChanged(const IPv4& a, unsigned int v) override { Log(Owner(a), "IPv4PrefixLength", v); }
    void OnIPv4GatewayChanged(const IPv4& a, const EmProto_EIPAddress& v) override
    {
        Log(Owner(a), "IPv4Gateway", v.ToString());
    }
    void OnIPv4MSSChanged(const IPv4& a, unsigned int v) override { Log(Owner(a), "IPv4MSS", v); }
    void OnIPv6Added(const IPv6& a) override { Log(Owner(a), "IPv6Added", a.GetId()); }
    void OnIPv6Removed(const IPv6& a) override { Log(Owner(a), "IPv6Removed", a.GetId()); }
    void OnIPv6Replaced(const IPv6& a, const IPv6& n) override
    {
        Log(Owner(a), "IPv6Replaced", std::to_string(a.GetId()) + " " + n.GetAddress().ToString());
    }
    void OnIPv6AddressChanged(const IPv6& a, const EmProto_EIPAddress& v) override
    {
        Log(Owner(a), "IPv6Address", v.ToString());
    }
    void OnIPv6PrefixLengthChanged(const IPv6& a, unsigned int v) override { Log(Owner(a), "IPv6PrefixLength", v); }
    void OnGreSourceChanged(const Item& i, const EmProto_EComponentId& v) override { Log(i, "GreSource", v.ToString()); }
    void OnGreDestinationChanged(const Item& i, const EmProto_EIPAddress& v) override
    {
        Log(i, "GreDest", v.ToString());
    }
    void OnGreUseChecksumChanged(const Item& i, bool v) override { Log(i, "GreChecksum", v); }
    void OnGreUseSequenceChanged(const Item& i, bool v) override { Log(i, "GreSequence", v); }
    void OnGreUseKeyChanged(const Item& i, bool v) override { Log(i, "GreKey", v); }
    void OnGreInKeyChanged(const Item& i, unsigned int v) override { Log(i, "GreInKey", v); }
    void OnGreOutKeyChanged(const Item& i, unsigned int v) override { Log(i, "GreOutKey", v); }
    void OnDHCPReplaced(const Dhcp& d, const Dhcp& n) override { Log(Owner(d), "DHCPReplaced", n.GetClientId()); }
    void OnDHCPv4Enabled(const Dhcp& d) override { Log(Owner(d), "DHCPv4Enabled", ""); }
    void OnDHCPv4Disabled(const Dhcp& d) override { Log(Owner(d), "DHCPv4Disabled", ""); }
    void OnDHCPClientIdChanged(const Dhcp& d, const std::string& v) override { Log(Owner(d), "DHCPClientId", v); }
    void OnDHCPServerIdChanged(const Dhcp& d, const EmProto_EIPAddress& v) override
    {
        Log(Owner(d), "DHCPServerId", v.ToString());
    }
    void OnDHCPVendorIdChanged(const Dhcp& d, const std::string& v) override { Log(Owner(d), "DHCPVendorId", v); }
    void OnDHCPRenewTimerChanged(const Dhcp& d, int v) override { Log(Owner(d), "DHCPRenewTimer", v); }
    void OnDHCPCustomTLVsChanged(const Dhcp& d, const EmProto_EDHCPTLVList& v) override
    {
        Log(Owner(d), "DHCPCustomTLVs", static_cast<unsigned>(v.size()));
    }
    void OnDHCPv6Replaced(const Dhcpv6& d, const Dhcpv6& n) override { Log(Owner(d), "DHCPv6Replaced", n.GetIaId()); }
    void OnDHCPv6Enabled(const Dhcpv6& d) override { Log(Owner(d), "DHCPv6Enabled", ""); }
    void OnDHCPv6Disabled(const Dhcpv6& d) override { Log(Owner(d), "DHCPv6Disabled", ""); }
    void OnDHCPv6IAIdChanged(const Dhcpv6& d, int v) override { Log(Owner(d), "DHCPv6IAId", v); }
    void OnDHCPv6IATypeChanged(const Dhcpv6& d, unsigned int v) override { Log(Owner(d), "DHCPv6IAType", v); }
    void OnDHCPv6RenewTimerChanged(const Dhcpv6& d, int v) override { Log(Owner(d), "DHCPv6RenewTimer", v); }
    void OnDHCPv6CustomTLVsChanged(const Dhcpv6& d, const EmProto_EDHCPTLVList& v) override
    {
        Log(Owner(d), "DHCPv6CustomTLVs", static_cast<unsigned>(v.size()));
    }

private:
    template <class T>
    static uint32_t Owner(const T& sub)
    {
        return sub.GetOwner() != nullptr ? sub.GetOwner()->GetOwnerReference() : 0;
    }
    void Log(const std::string& what) { lines.push_back(what); }
    void Log(const std::string& what, unsigned v) { lines.push_back(what + " " + std::to_string(v)); }
    void Log(const Item& i, const std::string& what, unsigned v) { Log(i.GetOwnerReference(), what, v); }
    void Log(const Item& i, const std::string& what, const std::string& v) { Log(i.GetOwnerReference(), what, v); }
    void Log(uint32_t id, const std::string& what, unsigned v) { Log(id, what, std::to_string(v)); }
    void Log(uint32_t id, const std::string& what, const std::string& v)
    {
        lines.push_back(std::to_string(id) + " " + what + (v.empty() ? "" : " " + v));
    }
};

// A table with a logging hooks object installed.
struct LoggedTable {
    EmProto_EInterfaceTable table;
    boost::shared_ptr<HookLog> log{new HookLog};

    LoggedTable()
    {
        table.SetHooks("log", log);
        log->Clear();
    }
    // Adds a default interface under `id` without announcing it.
    EmProto_EInterfaceItem& Add(uint32_t id)
    {
        auto& list = table.GetInterfaces();
        EmProto_EInterfaceItem* item = list.GetItem(list.AddNewWithID(id));
        EXPECT_NE(nullptr, item);
        return *item;
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> l;
        l.swap(log->lines);
        return l;
    }
};

using Lines = std::vector<std::string>;
