#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <vector>

#include "eMultipleInterfaceTableHooks.h"

namespace {

std::vector<std::string> g_calls;

// Records "<tag>:<notification>" for every notification it receives.
class RecordingHooks : public EmProto_EInterfaceTableHooks {
public:
    explicit RecordingHooks(std::string tag) : m_tag(std::move(tag)) {}
    void OnHooksAttached(EmProto_EInterfaceTable&) override { g_calls.push_back(m_tag + ":attach"); }
    void OnHooksDetached(EmProto_EInterfaceTable&) override { g_calls.push_back(m_tag + ":detach"); }
#define RECORD(name, params, args) \
    void name params override                \
    {                                        \
        Unused args;                         \
        g_calls.push_back(m_tag + ":" #name); \
    }
    EMPROTO_INTERFACE_TABLE_NOTIFICATIONS(RECORD)
#undef RECORD

private:
    std::string m_tag;
};

// The notifications pass references on without touching the objects, so
// any storage stands in for them here.
template <class T>
T& Object()
{
    static long storage[16];
    return *reinterpret_cast<T*>(storage);
}

}  // namespace

TEST(MultipleInterfaceTableHooks, FanOutInNameOrder)
{
    g_calls.clear();
    EmProto_EMultipleInterfaceTableHooks multi;
    multi.AddHooks("b", boost::make_shared<RecordingHooks>("b"));
    multi.AddHooks("a", boost::make_shared<RecordingHooks>("a"));
    multi.AddHooks("ab", boost::make_shared<RecordingHooks>("ab"));
    multi.OnItemAdded(Object<EmProto_EInterfaceItem>());
    multi.OnIPv4PrefixLengthChanged(Object<EmProto_EIPv4AddressItem>(), 24);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:OnItemAdded", "ab:OnItemAdded", "b:OnItemAdded",
                                                 "a:OnIPv4PrefixLengthChanged", "ab:OnIPv4PrefixLengthChanged",
                                                 "b:OnIPv4PrefixLengthChanged"}));

    // Attach and detach are not passed on.
    g_calls.clear();
    multi.OnHooksAttached(Object<EmProto_EInterfaceTable>());
    multi.OnHooksDetached(Object<EmProto_EInterfaceTable>());
    EXPECT_TRUE(g_calls.empty());
}

TEST(MultipleInterfaceTableHooks, EverySlotReachesEveryParty)
{
    EmProto_EMultipleInterfaceTableHooks multi;
    multi.AddHooks("x", boost::make_shared<RecordingHooks>("x"));
    g_calls.clear();
    std::vector<std::string> expected;
#define CALL(name, params, args) expected.push_back("x:" #name);
    EMPROTO_INTERFACE_TABLE_NOTIFICATIONS(CALL)
#undef CALL
    EXPECT_EQ(expected.size(), 57u);

    const auto& table = Object<EmProto_EInterfaceTable>();
    const auto& item = Object<EmProto_EInterfaceItem>();
    const auto& v4 = Object<EmProto_EIPv4AddressItem>();
    const auto& v6 = Object<EmProto_EIPv6AddressItem>();
    const auto& dhcp = Object<EmProto_EDHCPProperties>();
    const auto& dhcp6 = Object<EmProto_EDHCPv6Properties>();
    const auto& ip = Object<EmProto_EIPAddress>();
    const auto& ids = Object<EmProto_EComponentId>();
    const auto& tlvs = Object<std::list<EmProto_EDHCPTLV>>();
    const std::string text = "t";
    EmProto_EInterfaceTableHooks& hooks = multi;
    hooks.OnVpiMaskModeChanged(table, 1);
    hooks.OnDHCPv4MaxReqsChanged(table, 1);
    hooks.OnDHCPv6MaxReqsChanged(table, 1);
    hooks.OnTableReplaced(table, table);
    hooks.OnItemAdded(item);
    hooks.OnItemRemoved(item);
    hooks.OnItemReplaced(item, item);
    hooks.OnItemEnabled(item);
    hooks.OnItemDisabled(item);
    hooks.OnPPPHandleChanged(item, 1);
    hooks.OnPPPSessionChanged(item, 1);
    hooks.OnUidChanged(item, Object<EmProto_EUID>());
    hooks.OnMacChanged(item, Object<EmProto_EMACAddress>());
    hooks.OnVlanChanged(item, Object<EmProto_EVLANIPAddressTableItemProperties>());
    hooks.OnNameChanged(item, text);
    hooks.OnLayerNameChanged(item, text);
    hooks.OnVpiChanged(item, 1);
    hooks.OnVciChanged(item, 1);
    hooks.OnATMEncapsulationChanged(item, 1);
    hooks.OnATMModeChanged(item, 1);
    hooks.OnConnectedViaIdsChanged(item, ids);
    hooks.OnMTUChanged(item, 1);
    hooks.OnTypeChanged(item, 1);
    hooks.OnIPv4Replaced(v4, v4);
    hooks.OnIPv4Enabled(v4);
    hooks.OnIPv4Disabled(v4);
    hooks.OnIPv4AddressChanged(v4, ip);
    hooks.OnIPv4PrefixLengthChanged(v4, 1);
    hooks.OnIPv4GatewayChanged(v4, ip);
    hooks.OnIPv4MSSChanged(v4, 1);
    hooks.OnIPv6Added(v6);
    hooks.OnIPv6Removed(v6);
    hooks.OnIPv6Replaced(v6, v6);
    hooks.OnIPv6AddressChanged(v6, ip);
    hooks.OnIPv6PrefixLengthChanged(v6, 1);
    hooks.OnGreSourceChanged(item, ids);
    hooks.OnGreDestinationChanged(item, ip);
    hooks.OnGreUseChecksumChanged(item, true);
    hooks.OnGreUseSequenceChanged(item, true);
    hooks.OnGreUseKeyChanged(item, true);
    hooks.OnGreInKeyChanged(item, 1);
    hooks.OnGreOutKeyChanged(item, 1);
    hooks.OnDHCPReplaced(dhcp, dhcp);
    hooks.OnDHCPv4Enabled(dhcp);
    hooks.OnDHCPv4Disabled(dhcp);
    hooks.OnDHCPClientIdChanged(dhcp, text);
    hooks.OnDHCPServerIdChanged(dhcp, ip);
    hooks.OnDHCPVendorIdChanged(dhcp, text);
    hooks.OnDHCPRenewTimerChanged(dhcp, 1);
    hooks.OnDHCPCustomTLVsChanged(dhcp, tlvs);
    hooks.OnDHCPv6Replaced(dhcp6, dhcp6);
    hooks.OnDHCPv6Enabled(dhcp6);
    hooks.OnDHCPv6Disabled(dhcp6);
    hooks.OnDHCPv6IAIdChanged(dhcp6, 1);
    hooks.OnDHCPv6IATypeChanged(dhcp6, 1);
    hooks.OnDHCPv6RenewTimerChanged(dhcp6, 1);
    hooks.OnDHCPv6CustomTLVsChanged(dhcp6, tlvs);
    EXPECT_EQ(g_calls, expected);
}

TEST(MultipleInterfaceTableHooks, Registry)
{
    g_calls.clear();
    EmProto_EMultipleInterfaceTableHooks multi;
    multi.OnItemEnabled(Object<EmProto_EInterfaceItem>());  // empty registry: nothing
    EXPECT_TRUE(g_calls.empty());

    auto first = boost::make_shared<RecordingHooks>("first");
    multi.AddHooks("n", first);
    multi.AddHooks("n", boost::make_shared<RecordingHooks>("second"));  // the first stays
    multi.AddHooks("empty", EmProto_EMultipleInterfaceTableHooks::HooksPtr());
    EXPECT_EQ(multi.FindHooks("n"), first);
    EXPECT_FALSE(multi.FindHooks("empty"));
    EXPECT_FALSE(multi.FindHooks("never"));
    multi.OnItemEnabled(Object<EmProto_EInterfaceItem>());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first:OnItemEnabled"}));

    EXPECT_EQ(first.use_count(), 2);
    multi.RemoveHooks("n");
    multi.RemoveHooks("never");
    EXPECT_FALSE(multi.FindHooks("n"));
    EXPECT_EQ(first.use_count(), 1);
}
