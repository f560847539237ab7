// ERSVPConfigRROItem: one recorded-route entry in configuration form: an
// IPv4 or IPv6 address with its protection flags, or a label (RFC 3209,
// section 4.4.1; RFC 4090, section 4.4). A tail range keeps a vector of them
// for the RROs it sends.
#pragma once

#include <cstdint>
#include <vector>

#include "eConfigFields.h"
#include "eIPAddress.h"
#include "eRSVPConfigRows.h"

class ERSVPConfigRROItem : public ERSVPConfigRows::ArchivedRows<ERSVPConfigRROItem> {
public:
    static constexpr int kVersion = 1;
    static constexpr int kVersionWithoutProtection = 0x23320000;
    enum EntryType : int32_t {
        kEntryAddress = 0,
        kEntryLabel = 1,
    };
    // Flags of the address sub-object.
    static constexpr uint8_t kFlagLocalProtectionAvailable = 0x01;
    static constexpr uint8_t kFlagLocalProtectionInUse = 0x02;
    static constexpr uint8_t kFlagBandwidthProtection = 0x04;
    static constexpr uint8_t kFlagNodeProtection = 0x08;
    // Flag of the label sub-object.
    static constexpr uint8_t kFlagGlobalLabel = 0x01;

    bool operator==(const ERSVPConfigRROItem& other) const;

    int32_t GetEntryType() const { return m_entryType; }
    void SetEntryType(int32_t type) { m_entryType = type; }
    const EmProto_EIPAddress& GetAddress() const { return m_address; }
    void SetAddress(const EmProto_EIPAddress& address) { m_address = address; }
    void GetLabel(uint32_t& label, uint8_t& cType) const
    {
        label = m_label;
        cType = m_labelCType;
    }
    void SetLabel(uint32_t label, uint8_t cType)
    {
        m_label = label;
        m_labelCType = cType;
    }
    bool GetLocalProtectionAvailable() const { return m_localProtectionAvailable; }
    void SetLocalProtectionAvailable(bool on) { m_localProtectionAvailable = on; }
    bool GetLocalProtectionInUse() const { return m_localProtectionInUse; }
    void SetLocalProtectionInUse(bool on) { m_localProtectionInUse = on; }
    bool GetGlobalLabel() const { return m_globalLabel; }
    void SetGlobalLabel(bool on) { m_globalLabel = on; }
    bool GetBandwidthProtection() const { return m_bandwidthProtection; }
    void SetBandwidthProtection(bool on) { m_bandwidthProtection = on; }
    bool GetNodeProtection() const { return m_nodeProtection; }
    void SetNodeProtection(bool on) { m_nodeProtection = on; }
    // The flags byte of the sub-object the entry becomes: the protection
    // flags of an address entry, the global-label flag of a label entry.
    uint8_t GetSubObjectFlags() const;

    static const EmProto_eHal::ConfigFields<ERSVPConfigRROItem>& Fields();

private:
    int32_t m_entryType = kEntryAddress;  // other values make no sub-object
    EmProto_EIPAddress m_address;         // entry type 0
    uint32_t m_label = 0;                 // entry type 1
    uint8_t m_labelCType = 1;             // entry type 1
    bool m_localProtectionAvailable = false;
    bool m_localProtectionInUse = false;
    bool m_globalLabel = false;
    bool m_bandwidthProtection = false;
    bool m_nodeProtection = false;
};

using ERSVPConfigRROItems = std::vector<ERSVPConfigRROItem>;
