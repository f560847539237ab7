// EmProto_EInterfaceTableHooks: the interface through which a port's
// interface table reports every change of its interfaces, one notification
// per kind of change, in a fixed slot order. Every notification does
// nothing by default. The interface needs only declarations of the objects
// it passes on.
#pragma once

#include <cstdint>
#include <list>
#include <string>

class EmProto_EInterfaceTable;
class EmProto_EInterfaceItem;
class EmProto_EIPv4AddressItem;
class EmProto_EIPv6AddressItem;
class EmProto_EDHCPProperties;
class EmProto_EDHCPv6Properties;
class EmProto_EDHCPTLV;
class EmProto_EUID;
class EmProto_EMACAddress;
class EmProto_EIPAddress;
class EmProto_EComponentId;
class EmProto_EVLANIPAddressTableItemProperties;

// X(name, parameters, arguments) for slots 4 to 60, in slot order.
#define EMPROTO_INTERFACE_TABLE_NOTIFICATIONS(X)                                                                 \
    X(OnVpiMaskModeChanged, (const EmProto_EInterfaceTable& t, int v), (t, v))                                 \
    X(OnDHCPv4MaxReqsChanged, (const EmProto_EInterfaceTable& t, int v), (t, v))                               \
    X(OnDHCPv6MaxReqsChanged, (const EmProto_EInterfaceTable& t, int v), (t, v))                               \
    X(OnTableReplaced, (const EmProto_EInterfaceTable& t, const EmProto_EInterfaceTable& n), (t, n))           \
    X(OnItemAdded, (const EmProto_EInterfaceItem& i), (i))                                                     \
    X(OnItemRemoved, (const EmProto_EInterfaceItem& i), (i))                                                   \
    X(OnItemReplaced, (const EmProto_EInterfaceItem& i, const EmProto_EInterfaceItem& n), (i, n))              \
    X(OnItemEnabled, (const EmProto_EInterfaceItem& i), (i))                                                   \
    X(OnItemDisabled, (const EmProto_EInterfaceItem& i), (i))                                                  \
    X(OnPPPHandleChanged, (const EmProto_EInterfaceItem& i, uint32_t v), (i, v))                               \
    X(OnPPPSessionChanged, (const EmProto_EInterfaceItem& i, uint32_t v), (i, v))                              \
    X(OnUidChanged, (const EmProto_EInterfaceItem& i, const EmProto_EUID& v), (i, v))                          \
    X(OnMacChanged, (const EmProto_EInterfaceItem& i, const EmProto_EMACAddress& v), (i, v))                   \
    X(OnVlanChanged, (const EmProto_EInterfaceItem& i, const EmProto_EVLANIPAddressTableItemProperties& v),    \
      (i, v))                                                                                                  \
    X(OnNameChanged, (const EmProto_EInterfaceItem& i, const std::string& v), (i, v))                          \
    X(OnLayerNameChanged, (const EmProto_EInterfaceItem& i, const std::string& v), (i, v))                     \
    X(OnVpiChanged, (const EmProto_EInterfaceItem& i, uint32_t v), (i, v))                                     \
    X(OnVciChanged, (const EmProto_EInterfaceItem& i, uint32_t v), (i, v))                                     \
    X(OnATMEncapsulationChanged, (const EmProto_EInterfaceItem& i, uint32_t v), (i, v))                        \
    X(OnATMModeChanged, (const EmProto_EInterfaceItem& i, uint32_t v), (i, v))                                 \
    X(OnConnectedViaIdsChanged, (const EmProto_EInterfaceItem& i, const EmProto_EComponentId& v), (i, v))      \
    X(OnMTUChanged, (const EmProto_EInterfaceItem& i, uint32_t v), (i, v))                                     \
    X(OnTypeChanged, (const EmProto_EInterfaceItem& i, int v), (i, v))                                         \
    X(OnIPv4Replaced, (const EmProto_EIPv4AddressItem& a, const EmProto_EIPv4AddressItem& n), (a, n))          \
    X(OnIPv4Enabled, (const EmProto_EIPv4AddressItem& a), (a))                                                 \
    X(OnIPv4Disabled, (const EmProto_EIPv4AddressItem& a), (a))                                                \
    X(OnIPv4AddressChanged, (const EmProto_EIPv4AddressItem& a, const EmProto_EIPAddress& v), (a, v))          \
    X(OnIPv4PrefixLengthChanged, (const EmProto_EIPv4AddressItem& a, uint32_t v), (a, v))                      \
    X(OnIPv4GatewayChanged, (const EmProto_EIPv4AddressItem& a, const EmProto_EIPAddress& v), (a, v))          \
    X(OnIPv4MSSChanged, (const EmProto_EIPv4AddressItem& a, uint32_t v), (a, v))                               \
    X(OnIPv6Added, (const EmProto_EIPv6AddressItem& a), (a))                                                   \
    X(OnIPv6Removed, (const EmProto_EIPv6AddressItem& a), (a))                                                 \
    X(OnIPv6Replaced, (const EmProto_EIPv6AddressItem& a, const EmProto_EIPv6AddressItem& n), (a, n))          \
    X(OnIPv6AddressChanged, (const EmProto_EIPv6AddressItem& a, const EmProto_EIPAddress& v), (a, v))          \
    X(OnIPv6PrefixLengthChanged, (const EmProto_EIPv6AddressItem& a, uint32_t v), (a, v))                      \
    X(OnGreSourceChanged, (const EmProto_EInterfaceItem& i, const EmProto_EComponentId& v), (i, v))            \
    X(OnGreDestinationChanged, (const EmProto_EInterfaceItem& i, const EmProto_EIPAddress& v), (i, v))         \
    X(OnGreUseChecksumChanged, (const EmProto_EInterfaceItem& i, bool v), (i, v))                              \
    X(OnGreUseSequenceChanged, (const EmProto_EInterfaceItem& i, bool v), (i, v))                              \
    X(OnGreUseKeyChanged, (const EmProto_EInterfaceItem& i, bool v), (i, v))                                   \
    X(OnGreInKeyChanged, (const EmProto_EInterfaceItem& i, uint32_t v), (i, v))                                \
    X(OnGreOutKeyChanged, (const EmProto_EInterfaceItem& i, uint32_t v), (i, v))                               \
    X(OnDHCPReplaced, (const EmProto_EDHCPProperties& d, const EmProto_EDHCPProperties& n), (d, n))            \
    X(OnDHCPv4Enabled, (const EmProto_EDHCPProperties& d), (d))                                                \
    X(OnDHCPv4Disabled, (const EmProto_EDHCPProperties& d), (d))                                               \
    X(OnDHCPClientIdChanged, (const EmProto_EDHCPProperties& d, const std::string& v), (d, v))                 \
    X(OnDHCPServerIdChanged, (const EmProto_EDHCPProperties& d, const EmProto_EIPAddress& v), (d, v))          \
    X(OnDHCPVendorIdChanged, (const EmProto_EDHCPProperties& d, const std::string& v), (d, v))                 \
    X(OnDHCPRenewTimerChanged, (const EmProto_EDHCPProperties& d, int v), (d, v))                              \
    X(OnDHCPCustomTLVsChanged, (const EmProto_EDHCPProperties& d, const std::list<EmProto_EDHCPTLV>& v),       \
      (d, v))                                                                                                  \
    X(OnDHCPv6Replaced, (const EmProto_EDHCPv6Properties& d, const EmProto_EDHCPv6Properties& n), (d, n))      \
    X(OnDHCPv6Enabled, (const EmProto_EDHCPv6Properties& d), (d))                                              \
    X(OnDHCPv6Disabled, (const EmProto_EDHCPv6Properties& d), (d))                                             \
    X(OnDHCPv6IAIdChanged, (const EmProto_EDHCPv6Properties& d, int v), (d, v))                                \
    X(OnDHCPv6IATypeChanged, (const EmProto_EDHCPv6Properties& d, uint32_t v), (d, v))                         \
    X(OnDHCPv6RenewTimerChanged, (const EmProto_EDHCPv6Properties& d, int v), (d, v))                          \
    X(OnDHCPv6CustomTLVsChanged, (const EmProto_EDHCPv6Properties& d, const std::list<EmProto_EDHCPTLV>& v),   \
      (d, v))

class EmProto_EInterfaceTableHooks {
public:
    virtual ~EmProto_EInterfaceTableHooks() = default;
    // Called by the table on a hooks object it installs, respectively removes.
    virtual void OnHooksAttached(EmProto_EInterfaceTable& /*table*/) {}
    virtual void OnHooksDetached(EmProto_EInterfaceTable& /*table*/) {}

protected:
    template <class... Args>
    static void Unused(const Args&...)
    {
    }

public:

#define EMPROTO_HOOK_DEFAULT(name, params, args) \
    virtual void name params { Unused args; }
    EMPROTO_INTERFACE_TABLE_NOTIFICATIONS(EMPROTO_HOOK_DEFAULT)
#undef EMPROTO_HOOK_DEFAULT
};
