// ConfigLISPLocator: one RLOC of a local EID range: its own address, or the
// address of a port interface under one of the router's LISP interfaces.
#pragma once

#include <cstdint>

#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eIPAddress.h"
#include "eLISPConfig.h"

class EmProto_EArchive;

namespace LISP {

class ConfigLISPLocator : public ELISPConfigNode<ConfigLISPLocator> {
public:
    static constexpr int kVersion = 2;

    // locatorOptions
    static constexpr uint8_t kOptionLocal = 0x01;
    static constexpr uint8_t kOptionReachable = 0x02;

    enum Field : uint32_t {
        kFieldAddress = 101,
        kFieldFamily = 102,
        kFieldPriority = 103,
        kFieldWeight = 104,
        kFieldMulticastPriority = 105,
        kFieldMulticastWeight = 106,
        kFieldLocal = 107,
        kFieldReachable = 108,
        kFieldInterfaceRef = 109,
        kFieldIpv6AddressItemId = 110,
    };

    ConfigLISPLocator() = default;
    // An address locator.
    ConfigLISPLocator(const EmProto_EIPAddress& address, uint8_t priority, uint8_t multicastPriority, uint8_t weight,
                      uint8_t multicastWeight, bool local, bool reachable, uint8_t family);
    ConfigLISPLocator(const ConfigLISPLocator& other) : ELISPConfigNode(other) { AssignFrom(other); }
    ConfigLISPLocator& operator=(const ConfigLISPLocator& other) { return AssignFrom(other); }

    const EmProto_EIPAddress& GetAddress() const { return m_address; }
    void SetAddress(const EmProto_EIPAddress& address) { m_address = address; }
    // The local id of a LISP interface of the same router; 0: the own address.
    uint32_t GetInterfaceRef() const { return m_interfaceRef; }
    void SetInterfaceRef(uint32_t ref) { m_interfaceRef = ref; }
    // The IPv6 address item of that interface's port interface.
    uint32_t GetIpv6AddressItemId() const { return m_ipv6AddressItemId; }
    void SetIpv6AddressItemId(uint32_t id) { m_ipv6AddressItemId = id; }
    void SetInterfaceAddress(uint32_t interfaceRef, uint32_t ipv6AddressItemId);
    bool UsesInterfaceAddress() const { return m_interfaceRef != 0; }
    uint8_t GetPriority() const { return m_priority; }
    void SetPriority(uint8_t v) { m_priority = v; }
    uint8_t GetWeight() const { return m_weight; }
    void SetWeight(uint8_t v) { m_weight = v; }
    uint8_t GetMulticastPriority() const { return m_multicastPriority; }
    void SetMulticastPriority(uint8_t v) { m_multicastPriority = v; }
    uint8_t GetMulticastWeight() const { return m_multicastWeight; }
    void SetMulticastWeight(uint8_t v) { m_multicastWeight = v; }
    uint8_t GetFamily() const { return m_family; }
    // A new family zeroes the address in it.
    void SetFamily(uint8_t family);
    uint8_t GetLocatorOptions() const { return m_locatorOptions; }
    bool HasLocatorOption(uint8_t bit) const { return HasOption(m_locatorOptions, bit); }
    void SetLocatorOption(uint8_t bit, bool on) { m_locatorOptions = WithOption(m_locatorOptions, bit, on); }

    static const EmProto_eHal::ConfigFields<ConfigLISPLocator>& Fields();

private:
    EmProto_EIPAddress m_address = AddressOf("0.0.0.0");
    uint32_t m_interfaceRef = 0;
    uint32_t m_ipv6AddressItemId = 0;
    uint8_t m_priority = 0;
    uint8_t m_weight = 100;
    uint8_t m_multicastPriority = 0;
    uint8_t m_multicastWeight = 100;
    uint8_t m_family = kFamilyIPv4;
    uint8_t m_locatorOptions = kOptionLocal | kOptionReachable;
};

}  // namespace LISP
