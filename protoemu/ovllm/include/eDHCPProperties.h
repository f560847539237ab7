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

class EmProto_EArchive;
class EmProto_EInterfaceItem;
class EmProto_EInterfaceTableHooks;

class EmProto_EDHCPProperties {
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

    // Announces the replacement with the new contents, then takes them; the
    // owner stays.
    void Assign(const EmProto_EDHCPProperties& other);
    void Reset();
    // Exchanges every field but the owner.
    void Swap(EmProto_EDHCPProperties& other);
    bool operator!=(const EmProto_EDHCPProperties& other) const;
    bool operator==(const EmProto_EDHCPProperties& other) const { return !(*this != other); }

    // 1 client id, 2 server id, 3 renew timer, 4 vendor id, 5 custom TLVs.
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar);
    static const EmProto_eHal::ConfigFields<EmProto_EDHCPProperties>& Fields();

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    const EmProto_EInterfaceItem* m_owner = nullptr;  // not owned, not copied
    std::string m_clientId;
    EmProto_EIPAddress m_serverId;
    std::string m_vendorId;
    unsigned int m_renewTimer = 0;
    EmProto_EDHCPTLVList m_customTlvs;
};
