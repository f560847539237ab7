// The key names of the interface-table records, as the OpenFlow switch's
// host learns them: registered once each at load (the interface table
// model registers them), a text registered earlier keeping its id.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "eInterfaceTableTLV.h"
#include "eKeyNames.h"

TEST(OpenFlowKeyNames, TheInterfaceTableNamesAreRegisteredOnceEach)
{
    RegisterInterfaceTableKeyNames();
    // The 72 registrations in their order; "Enabled", "RenewTimer",
    // "MaskLength" and "IPAddress" come more than once.
    const char* const registrations[] = {
        "InterfaceList", "IPv4", "Name", "Type", "LayerName", "Mac", "VLAN", "DHCP", "DHCPv6", "Enabled",
        "IPv6List", "ATMEncapsulation", "MTU", "ConfigBrowsingId", "Enabled", "Id", "Priority", "VLANTCIDandTPID",
        "DHCPv4Enabled", "ClientId", "Server Id", "Vendor Id", "RenewTimer", "CustomTLVList", "CustomTLV",
        "CustomTLVType", "CustomTLVValue", "CustomTLVTypeValue", "DHCPv6Enabled", "IA Type", "IA ID", "RenewTimer",
        "Enabled", "MaskLength", "IPAddress", "Gateway", "MaskLength", "IPAddress", "GreSourceIp", "GreDestIp",
        "GreUseChecksum", "GreUseSequence", "GreUseKey", "GreInKey", "GreOutKey", "ConnectedViaId", "None",
        "VMR_IPv4", "Eth_VMBFcs", "Eth_VMBNoFcs", "VMR_IPv6", "VMR_Mpls", "LLCR_AAL5_SNAP", "LLCB_EthFcs",
        "LLCB_EthNoFcs", "LLCR_PPPoA", "VMR_PPPoA", "LLC_ISIS", "VM_ISIS", "LLC", "LLC_L2TP", "VMR_L2TP", "Vpi",
        "Vci", "PPPHandle", "PPPSession", "Uid", "ATMMode", "MSS", "VpiMaskMode", "DHCPv4_MaxReqs",
        "DHCPv6_MaxReqs",
    };
    ASSERT_EQ(std::size(registrations), 72u);
    const EmProto_NameList& names = RegisteredKeyNames();
    std::set<std::string> distinct(std::begin(registrations), std::end(registrations));
    EXPECT_EQ(distinct.size(), 67u);
    for (const std::string& name : distinct) {
        size_t seen = 0;
        for (const char* registered : names) seen += name == registered ? 1 : 0;
        EXPECT_EQ(seen, 1u) << name;
    }
    // A later registration of a known text takes the first one's id.
    int first = -1;
    int again = -1;
    RegisterKeyName(first, "Enabled");
    const size_t size = names.size();
    RegisterKeyName(again, "Enabled");
    EXPECT_EQ(again, first);
    EXPECT_STREQ(names[static_cast<size_t>(first)], "Enabled");
    EXPECT_EQ(names.size(), size);
}
