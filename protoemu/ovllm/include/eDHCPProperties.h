// The DHCPv4 client settings of an interface: client and vendor class
// identifiers, the server to ask, the renew timer and custom options. Every
// setter announces the change to the interface-table hooks before storing
// it; archive readers store without announcing.
#pragma once

#include <string>

#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eDHCPTLV.h"
#include "eIPAddress.h"
#include "eInterfaceModelRows.h"
#include "eInterfaceTableHooks.h"

class EmProto_EArchive;
class EmProto_EInterfaceItem;

class EmProto_EDHCPProperties
    : public EmProto_ERowsArchive<EmProto_EDHCPProperties>,
      public EmProto_ERowsSwap<EmProto_EDHCPProperties>,
      public EmProto_ERowsEdit<EmProto_EDHCPProperties>,
      public EmProto_ERowsAnnounced<EmProto_EDHCPProperties, &EmProto_EInterfaceTableHooks::OnDHCPReplaced> {
public:
    static constexpr int kVersion = 2;

    EmProto_EDHCPProperties() = default;
    // Copies every field but the owner; the copy has none.
    EmProto_EDHCPProperties(const EmProto_EDHCPProperties& other);
    EmProto_EDHCPProperties& operator=(const EmProto_EDHCPProperties& other);
    ~EmProto_EDHCPProperties() = default;

    void SetOwner(const EmProto_EInterfaceItem* owner) { m_owner = owner; }
    const EmProto_EInterfaceItem* GetOwner() const { return m_owner; }
    EmProto_EInterfaceTableHooks& GetHooks() const;

    const std::string& GetClientId() const { return m_clientId; }
    const EmProto_EIPAddress& GetServerId() const { return m_serverId; }
    const std::string& GetVendorId() const { return m_vendorId; }
    unsigned int GetRenewTimer() const { return m_renewTimer; }
    const EmProto_EDHCPTLVList& GetCustomTLVs() const { return m_customTlvs; }

    void SetClientId(const std::string& id);
    // Takes the family and the address bytes.
    void SetServerId(const EmProto_EIPAddress& address);
    void SetVendorId(const std::string& id);
    void SetRenewTimer(unsigned int value);
    void SetCustomTLVs(const EmProto_EDHCPTLVList& tlvs);

    // Assign and Reset announce the replacement with the new contents, then
    // take them; the owner stays. Swap exchanges every field but the owner.
    bool operator!=(const EmProto_EDHCPProperties& other) const;
    bool operator==(const EmProto_EDHCPProperties& other) const { return !(*this != other); }

    // Edits: 1 client id, 2 server id, 3 renew timer, 4 vendor id, 5 custom
    // TLVs.
    static const EmProto_eHal::ConfigFields<EmProto_EDHCPProperties>& Fields();

private:
    const EmProto_EInterfaceItem* m_owner = nullptr;  // not owned, not copied
    std::string m_clientId;
    EmProto_EIPAddress m_serverId;
    std::string m_vendorId;
    unsigned int m_renewTimer = 0;
    EmProto_EDHCPTLVList m_customTlvs;
};
