// ConfigLISPAcceptPrefix: a run of EID prefixes a map-server router accepts
// registrations for, with the key those registrations are signed with.
#pragma once

#include <cstdint>
#include <string>

#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eIPAddress.h"
#include "eLISPConfig.h"
#include "eSettings.h"

class EmProto_EArchive;

namespace LISP {

// The address, the prefix length and the family depend on each other. Set the family first, since
// SetFamily resets the other two.
class ConfigLISPAcceptPrefix : public ELISPConfigNode<ConfigLISPAcceptPrefix> {
public:
    static constexpr int kVersion = 1;

    // These ids count only within this class: 104 is the prefix length here but the refuse flag in
    // ConfigLISPAddressRange.
    enum Field : uint32_t {
        kFieldCount = 101,
        kFieldAddress = 102,
        kFieldFamily = 103,
        kFieldPrefixLength = 104,
        kFieldAuthKey = 105,
    };
    // A count of zero is stored as 1, so a run holds at least one prefix.
    static constexpr EmProto_eHal::FieldClamp kCountRule{.zero = 1};

    ConfigLISPAcceptPrefix() = default;
    // Copying and assigning both go through AssignFrom, so they take over the same content.
    ConfigLISPAcceptPrefix(const ConfigLISPAcceptPrefix& other) : ELISPConfigNode(other) { AssignFrom(other); }
    ConfigLISPAcceptPrefix& operator=(const ConfigLISPAcceptPrefix& other) { return AssignFrom(other); }

    const EmProto_EIPAddress& GetAddress() const { return m_address; }
    void SetAddress(const EmProto_EIPAddress& address) { m_address = address; }
    const std::string& GetAuthKey() const { return m_authKey; }
    void SetAuthKey(const std::string& key) { m_authKey = key; }
    uint32_t GetCount() const { return m_count; }
    void SetCount(uint32_t count) { m_count = kCountRule(count); }
    uint16_t GetPrefixLength() const { return m_prefixLength; }
    // The limit is that of the family held at the time of the call.
    void SetPrefixLength(uint16_t length) { m_prefixLength = LimitPrefixLength(length, m_family); }
    uint8_t GetFamily() const { return m_family; }
    // A new family zeroes the address in it and brings its default length.
    void SetFamily(uint8_t family);

    static const EmProto_eHal::ConfigFields<ConfigLISPAcceptPrefix>& Fields();

private:
    // The defaults of address, prefix length and family are all IPv4 and must be changed together.
    EmProto_EIPAddress m_address = AddressOf("0.0.0.0");
    std::string m_authKey = EmProto_Settings::DefaultAuthKey();
    uint32_t m_count = 1;
    uint16_t m_prefixLength = kDefaultPrefixIPv4;
    uint8_t m_family = kFamilyIPv4;
};

}  // namespace LISP
