// ConfigLISPEIDRangeLocal: a run of EID prefixes a router registers with its
// map servers (count prefixes of one length from the first), with the
// registration timers and the locators through which the prefixes are
// reached.
#pragma once

#include <cstdint>

#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eIPAddress.h"
#include "eLISPConfig.h"
#include "eLISPLocator.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;

namespace LISP {

class ConfigLISPEIDRangeLocal : public ELISPConfigNode<ConfigLISPEIDRangeLocal> {
public:
    static constexpr int kVersion = 1;
    static constexpr uint32_t kLocatorListId = 101;
    using LocatorList = EmProto_eHal::EUniqueIDMapComponent<ConfigLISPLocator>;

    // localRangeOptions
    static constexpr uint8_t kOptionAllInterfaceAddresses = 0x01;  // every interface address is a locator
    static constexpr uint8_t kOptionGenerateSmr = 0x02;
    static constexpr uint8_t kOptionProxyMapReply = 0x04;

    enum WantMapNotify : uint8_t { kNotifyAlways = 0, kNotifyQuickPeriod = 1, kNotifyNever = 2 };

    enum Field : uint32_t {
        kFieldLocators = kLocatorListId,
        kFieldAllInterfaceAddresses = 102,
        kFieldCount = 103,
        kFieldTtl = 104,
        kFieldAddress = 105,
        kFieldFamily = 106,
        kFieldPrefixLength = 107,
        kFieldGenerateSmr = 108,
        kFieldProxyMapReply = 109,
        kFieldWantMapNotify = 110,
        kFieldQuickRegistrationPeriod = 111,
        kFieldQuickRegistrationInterval = 112,
        kFieldPeriodicRefreshInterval = 113,
        kFieldMaxRecordsPerMapRegister = 114,
    };
    static constexpr EmProto_eHal::FieldClamp kCountRule{.max = 0x7FFFFFFF, .zero = 1};
    static constexpr EmProto_eHal::FieldClamp kTtlRule{.max = 0x7FFFFFFF};
    static constexpr EmProto_eHal::FieldClamp kQuickPeriodRule{.min = 120};
    static constexpr EmProto_eHal::FieldClamp kQuickIntervalRule{.min = 5};
    static constexpr EmProto_eHal::FieldClamp kRefreshRule{.min = 30};
    static constexpr EmProto_eHal::FieldClamp kRecordsRule{.max = 255, .zero = 1};

    ConfigLISPEIDRangeLocal();
    ConfigLISPEIDRangeLocal(const ConfigLISPEIDRangeLocal& other) : ConfigLISPEIDRangeLocal() { AssignFrom(other); }
    ConfigLISPEIDRangeLocal& operator=(const ConfigLISPEIDRangeLocal& other) { return AssignFrom(other); }

    LocatorList& GetLocatorList() { return m_locators; }
    const LocatorList& GetLocatorList() const { return m_locators; }
    // A copy under the next free id: that id, 0 when none was added.
    uint32_t AddLocator(const ConfigLISPLocator& locator);
    bool RemoveLocator(uint32_t id) { return m_locators.EraseByID(id); }
    bool ModifyLocator(uint32_t id, const ConfigLISPLocator& locator) { return m_locators.ModifyByID(id, locator); }
    // Erases the first other locator on the same interface address (the
    // same interface and IPv6 item) as the given one; nothing when none is.
    void RemoveDuplicateLocator(const ConfigLISPLocator& locator);
    // The locators that give their own address.
    unsigned CountAddressLocators() const;

    const EmProto_EIPAddress& GetAddress() const { return m_address; }
    void SetAddress(const EmProto_EIPAddress& address) { m_address = address; }
    uint32_t GetCount() const { return m_count; }
    void SetCount(uint32_t count) { m_count = kCountRule(count); }
    uint32_t GetTtl() const { return m_ttl; }
    void SetTtl(uint32_t ttl) { m_ttl = kTtlRule(ttl); }
    uint16_t GetPrefixLength() const { return m_prefixLength; }
    void SetPrefixLength(uint16_t length) { m_prefixLength = LimitPrefixLength(length, m_family); }
    uint16_t GetQuickRegistrationPeriod() const { return m_quickRegistrationPeriod; }
    void SetQuickRegistrationPeriod(uint16_t v) { m_quickRegistrationPeriod = kQuickPeriodRule(v); }
    uint16_t GetQuickRegistrationInterval() const { return m_quickRegistrationInterval; }
    void SetQuickRegistrationInterval(uint16_t v) { m_quickRegistrationInterval = kQuickIntervalRule(v); }
    uint16_t GetPeriodicRefreshInterval() const { return m_periodicRefreshInterval; }
    void SetPeriodicRefreshInterval(uint16_t v) { m_periodicRefreshInterval = kRefreshRule(v); }
    uint16_t GetMaxRecordsPerMapRegister() const { return m_maxRecordsPerMapRegister; }
    void SetMaxRecordsPerMapRegister(uint16_t v) { m_maxRecordsPerMapRegister = kRecordsRule(v); }
    uint8_t GetWantMapNotify() const { return m_wantMapNotify; }
    void SetWantMapNotify(uint8_t v) { m_wantMapNotify = v; }
    uint8_t GetFamily() const { return m_family; }
    // A new family brings its default first prefix: 1.1.1.1/24 or
    // 1:1:1:1:1:1:1:1/64; an unknown family keeps the address at /64.
    void SetFamily(uint8_t family);
    uint8_t GetLocalRangeOptions() const { return m_localRangeOptions; }
    bool HasLocalRangeOption(uint8_t bit) const { return HasOption(m_localRangeOptions, bit); }
    void SetLocalRangeOption(uint8_t bit, bool on) { m_localRangeOptions = WithOption(m_localRangeOptions, bit, on); }

    static const EmProto_eHal::ConfigFields<ConfigLISPEIDRangeLocal>& Fields();

private:
    EmProto_EIPAddress m_address = AddressOf("1.1.1.1");
    uint32_t m_count = 1;
    uint32_t m_ttl = 1440;  // the record TTL of the range's map-registers
    uint16_t m_prefixLength = kDefaultPrefixIPv4;
    uint16_t m_quickRegistrationPeriod = 300;
    uint16_t m_quickRegistrationInterval = 20;
    uint16_t m_periodicRefreshInterval = 60;
    uint16_t m_maxRecordsPerMapRegister = 1;
    uint8_t m_wantMapNotify = kNotifyQuickPeriod;
    uint8_t m_family = kFamilyIPv4;
    uint8_t m_localRangeOptions = 0;
    LocatorList m_locators;
};

}  // namespace LISP
