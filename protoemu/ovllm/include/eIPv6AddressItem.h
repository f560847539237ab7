// One IPv6 address of an interface, kept in the interface's IPv6 map under
// its id: the address and its prefix length.
#pragma once

#include <cstdint>

#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eIPAddress.h"
#include "eInterfaceModelRows.h"
#include "eInterfaceTableHooks.h"

class EmProto_EArchive;
class EmProto_EInterfaceItem;

class EmProto_EIPv6AddressItem
    : public EmProto_ERowsArchive<EmProto_EIPv6AddressItem, EmProto_ERowsRead::kAfterReset>,
      public EmProto_ERowsSwap<EmProto_EIPv6AddressItem>,
      public EmProto_ERowsEdit<EmProto_EIPv6AddressItem>,
      public EmProto_ERowsAnnounced<EmProto_EIPv6AddressItem, &EmProto_EInterfaceTableHooks::OnIPv6Replaced> {
public:
    static constexpr int kVersion = 3;
    static constexpr unsigned int kMaxPrefixLength = 128;

    EmProto_EIPv6AddressItem();
    // Takes id, prefix length and address; the owner stays empty.
    EmProto_EIPv6AddressItem(const EmProto_EIPv6AddressItem& other);
    EmProto_EIPv6AddressItem& operator=(const EmProto_EIPv6AddressItem& other);
    virtual ~EmProto_EIPv6AddressItem() = default;

    // Set by the IPv6 map when it takes the item in.
    bool SetId(uint32_t id)
    {
        m_id = id;
        return true;
    }
    uint32_t GetId() const { return m_id; }
    void SetOwner(const EmProto_EInterfaceItem* owner) { m_owner = owner; }
    const EmProto_EInterfaceItem* GetOwner() const { return m_owner; }
    EmProto_EInterfaceTableHooks& GetHooks() const;

    // Assign and Reset announce the replacement (OnIPv6Replaced), then take
    // id, prefix length and address; the owner stays. Reset takes the
    // defaults, id 0; a read starts from it.
    bool operator!=(const EmProto_EIPv6AddressItem& other) const;
    bool operator==(const EmProto_EIPv6AddressItem& other) const { return !(*this != other); }

    const EmProto_EIPAddress& GetAddress() const { return m_address; }
    unsigned int GetPrefixLength() const { return m_prefixLength; }
    void SetAddress(const EmProto_EIPAddress& address);
    // Limited to 128; the hook sees the limited value.
    void SetPrefixLength(unsigned int length);

    // 1 address, 2 prefix length; 3 (an address) and 4 (a flag) are read
    // and dropped.
    static const EmProto_eHal::ConfigFields<EmProto_EIPv6AddressItem>& Fields();

private:
    uint32_t m_id = 0;
    const EmProto_EInterfaceItem* m_owner = nullptr;  // not owned, never copied
    unsigned int m_prefixLength = 64;
    EmProto_EIPAddress m_address;
};
