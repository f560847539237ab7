// Explicit-route hops in configuration form. ERSVPConfigHop is one hop: an
// IPv4 or IPv6 prefix or an AS number, loose or strict (RFC 3209, section
// 4.3.3). ERSVPConfigEROItem is the hop a tail range appends to the ERO of
// its ingress Path; the P2MP sub-object item of a source-to-leaf entry has
// the same layout and archive form under its own name.
#pragma once

#include <cstdint>
#include <vector>

#include "eConfigFields.h"
#include "eIPAddress.h"
#include "eRSVPConfigRows.h"

class ERSVPConfigHop {
public:
    static constexpr int kVersion = 0x23320000;
    enum HopType : int32_t {
        kHopPrefix = 0,  // IPv4 or IPv6 prefix sub-object
        kHopAs = 1,      // AS-number sub-object
    };

    bool operator==(const ERSVPConfigHop& other) const;

    // A length below 0 or above the family's maximum (128 for IPv6, 32
    // otherwise) is stored as that maximum.
    void SetPrefix(const EmProto_EIPAddress& address, int32_t length);
    void GetPrefix(EmProto_EIPAddress& address, int32_t& length) const
    {
        address = m_address;
        length = m_prefixLength;
    }
    const EmProto_EIPAddress& GetAddress() const { return m_address; }
    int32_t GetPrefixLength() const { return m_prefixLength; }
    int32_t GetHopType() const { return m_hopType; }
    void SetHopType(int32_t type) { m_hopType = type; }
    uint16_t GetAsNumber() const { return m_asNumber; }
    void SetAsNumber(uint16_t as) { m_asNumber = as; }
    bool IsLoose() const { return m_loose; }
    void SetLoose(bool loose) { m_loose = loose; }

    static int32_t MaxPrefixLength(const EmProto_EIPAddress& address) { return address.IsIPv6() ? 128 : 32; }

protected:
    // The rows of a hop, for each class that archives one under its own
    // name (its kReadFunction names the reader in the error of a wrong
    // version word).
    template <class Item>
    static const EmProto_eHal::ConfigFields<Item>& HopFields();

private:
    int32_t m_hopType = kHopPrefix;  // other values make no sub-object
    EmProto_EIPAddress m_address;    // hop type 0
    int32_t m_prefixLength = 32;     // hop type 0
    uint16_t m_asNumber = 0;         // hop type 1
    bool m_loose = false;            // the L bit
};

template <class Item>
const EmProto_eHal::ConfigFields<Item>& ERSVPConfigHop::HopFields()
{
    using F = EmProto_eHal::ConfigRows<Item>;
    // One word only: the class has never changed its form.
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = Item::kReadFunction,
        .version = 1,
        .versionWord = kVersion,
    };
    static constexpr EmProto_eHal::ConfigField<Item> kRows[] = {
        F::template Member<&ERSVPConfigHop::m_hopType>("hopType").Archived(1),
        F::template Member<&ERSVPConfigHop::m_address>("address").Archived(1).When(
            [](const Item& h) { return h.m_hopType == kHopPrefix; }),
        F::template Member<&ERSVPConfigHop::m_prefixLength>("prefixLength")
            .Archived(1)
            .When([](const Item& h) { return h.m_hopType == kHopPrefix; }),
        F::template Member<&ERSVPConfigHop::m_asNumber>("asNumber").Archived(1).When(
            [](const Item& h) { return h.m_hopType == kHopAs; }),
        F::template Member<&ERSVPConfigHop::m_loose>("loose").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<Item> kFields(kClass, kRows);
    return kFields;
}

class ERSVPConfigEROItem : public ERSVPConfigRows::ArchivedRows<ERSVPConfigEROItem, ERSVPConfigHop> {
public:
    static constexpr const char* kReadFunction = "ERSVPConfigEROItem::SerializeIn";

    static const EmProto_eHal::ConfigFields<ERSVPConfigEROItem>& Fields() { return HopFields<ERSVPConfigEROItem>(); }
};

using ERSVPConfigEROItems = std::vector<ERSVPConfigEROItem>;
