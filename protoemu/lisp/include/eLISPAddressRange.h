// ConfigLISPAddressRange: a site EID range of the port, per instance id:
// the EIDs the port's map servers accept inside it, or refuse. The ranges
// of one instance id share one polarity.
#pragma once

#include <cstdint>

#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eIPAddress.h"
#include "eLISPConfig.h"

class EmProto_EArchive;

namespace LISP {

class ConfigLISPAddressRange : public ELISPConfigNode<ConfigLISPAddressRange> {
public:
    static constexpr int kVersion = 1;
    // siteRangeOptions: EIDs inside the range are accepted (set) or refused.
    static constexpr uint8_t kOptionAcceptInside = 0x01;

    enum Field : uint32_t {
        kFieldCount = 101,
        kFieldAddress = 102,
        kFieldFamily = 103,
        kFieldRefuseInside = 104,
        kFieldPrefixLength = 105,
        kFieldInstanceId = 106,
    };
    static constexpr EmProto_eHal::FieldClamp kCountRule{.zero = 1};

    ConfigLISPAddressRange() = default;
    ConfigLISPAddressRange(const ConfigLISPAddressRange& other) : ELISPConfigNode(other) { AssignFrom(other); }
    ConfigLISPAddressRange& operator=(const ConfigLISPAddressRange& other) { return AssignFrom(other); }

    const EmProto_EIPAddress& GetAddress() const { return m_address; }
    void SetAddress(const EmProto_EIPAddress& address) { m_address = address; }
    uint32_t GetCount() const { return m_count; }
    void SetCount(uint32_t count) { m_count = kCountRule(count); }
    uint32_t GetInstanceId() const { return m_instanceId; }
    // The range joins its instance's polarity: the first other range of the
    // list with that instance id and the other polarity gives it its own.
    void SetInstanceId(uint32_t id);
    uint16_t GetPrefixLength() const { return m_prefixLength; }
    void SetPrefixLength(uint16_t length) { m_prefixLength = LimitPrefixLength(length, m_family); }
    uint8_t GetFamily() const { return m_family; }
    // A new family zeroes the address in it and brings its default length.
    void SetFamily(uint8_t family);
    uint8_t GetSiteRangeOptions() const { return m_siteRangeOptions; }
    bool IsAcceptInside() const { return HasOption(m_siteRangeOptions, kOptionAcceptInside); }
    uint8_t IsRefuseInside() const { return IsAcceptInside() ? 0 : 1; }
    // Non-zero refuses the EIDs inside, zero accepts them; every other range
    // of the list with the same instance id takes the new polarity.
    void SetRefuseInside(uint8_t refuse);

    static const EmProto_eHal::ConfigFields<ConfigLISPAddressRange>& Fields();

private:
    void SetAcceptInside(bool accept)
    {
        m_siteRangeOptions = WithOption(m_siteRangeOptions, kOptionAcceptInside, accept);
    }

    EmProto_EIPAddress m_address = AddressOf("0.0.0.0");
    uint32_t m_count = 1;
    uint32_t m_instanceId = 0;
    uint16_t m_prefixLength = kDefaultPrefixIPv4;
    uint8_t m_family = kFamilyIPv4;
    uint8_t m_siteRangeOptions = kOptionAcceptInside;
};

}  // namespace LISP
