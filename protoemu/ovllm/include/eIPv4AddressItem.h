// The IPv4 settings of an interface: enabled flag, address, gateway,
// prefix length and TCP MSS. Setters limit what they store and announce
// the change to the interface-table hooks first; archive readers store what
// they read.
#pragma once

#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eIPAddress.h"
#include "eInterfaceModelRows.h"
#include "eInterfaceTableHooks.h"

class EmProto_EArchive;
class EmProto_EInterfaceItem;

class EmProto_EIPv4AddressItem
    : public EmProto_ERowsArchive<EmProto_EIPv4AddressItem, EmProto_ERowsRead::kAfterReset>,
      public EmProto_ERowsSwap<EmProto_EIPv4AddressItem>,
      public EmProto_ERowsEdit<EmProto_EIPv4AddressItem>,
      public EmProto_ERowsAnnounced<EmProto_EIPv4AddressItem, &EmProto_EInterfaceTableHooks::OnIPv4Replaced> {
public:
    static constexpr int kVersion = 3;
    static constexpr unsigned int kMaxPrefixLength = 32;
    static constexpr unsigned int kMinMSS = 28;
    static constexpr unsigned int kMaxMSS = 65495;

    EmProto_EIPv4AddressItem() = default;
    // Takes every field but the owner.
    EmProto_EIPv4AddressItem(const EmProto_EIPv4AddressItem& other);
    EmProto_EIPv4AddressItem& operator=(const EmProto_EIPv4AddressItem& other);
    ~EmProto_EIPv4AddressItem() = default;

    void SetOwner(const EmProto_EInterfaceItem* owner) { m_owner = owner; }
    const EmProto_EInterfaceItem* GetOwner() const { return m_owner; }
    EmProto_EInterfaceTableHooks& GetHooks() const;

    // Assign and Reset announce the replacement (OnIPv4Replaced) with the
    // new values, then take them; the owner stays. A read starts from the
    // announced Reset. The owner takes no part in a comparison.
    bool operator!=(const EmProto_EIPv4AddressItem& other) const;
    bool operator==(const EmProto_EIPv4AddressItem& other) const { return !(*this != other); }

    bool IsEnabled() const { return m_enabled; }
    const EmProto_EIPAddress& GetAddress() const { return m_address; }
    const EmProto_EIPAddress& GetGateway() const { return m_gateway; }
    unsigned int GetPrefixLength() const { return m_prefixLength; }
    unsigned int GetMSS() const { return m_mss; }

    // Announces only a change.
    void SetEnabled(bool enabled);
    void SetAddress(const EmProto_EIPAddress& address);
    void SetGateway(const EmProto_EIPAddress& address);
    // Limited to 32; the hook sees the limited value.
    void SetPrefixLength(unsigned int length);
    // 0 or 28 to 65495; 1 to 27 store 28, above 65495 stores 65495, both
    // returning false. Not announced.
    bool SetMSS(unsigned int mss);

    // 1 gateway, 2 prefix length, 3 address, 4 MSS.
    static const EmProto_eHal::ConfigFields<EmProto_EIPv4AddressItem>& Fields();

private:
    const EmProto_EInterfaceItem* m_owner = nullptr;  // not owned, never copied
    bool m_enabled = false;
    EmProto_EIPAddress m_address;
    EmProto_EIPAddress m_gateway;
    unsigned int m_prefixLength = 24;
    unsigned int m_mss = 0;
};
