// The DHCPv6 client settings of an interface: identity association id and
// type, renew timer and custom options, announced like the DHCPv4 ones.
#pragma once

#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eDHCPTLV.h"
#include "eInterfaceModelRows.h"
#include "eInterfaceTableHooks.h"

class EmProto_EArchive;
class EmProto_EInterfaceItem;

class EmProto_EDHCPv6Properties
    : public EmProto_ERowsArchive<EmProto_EDHCPv6Properties>,
      public EmProto_ERowsSwap<EmProto_EDHCPv6Properties>,
      public EmProto_ERowsEdit<EmProto_EDHCPv6Properties>,
      public EmProto_ERowsAnnounced<EmProto_EDHCPv6Properties, &EmProto_EInterfaceTableHooks::OnDHCPv6Replaced> {
public:
    static constexpr int kVersion = 1;

    EmProto_EDHCPv6Properties() = default;
    EmProto_EDHCPv6Properties(const EmProto_EDHCPv6Properties& other);
    EmProto_EDHCPv6Properties& operator=(const EmProto_EDHCPv6Properties& other);
    ~EmProto_EDHCPv6Properties() = default;

    void SetOwner(const EmProto_EInterfaceItem* owner) { m_owner = owner; }
    const EmProto_EInterfaceItem* GetOwner() const { return m_owner; }
    EmProto_EInterfaceTableHooks& GetHooks() const;

    unsigned int GetIaId() const { return m_iaId; }
    int GetIaType() const { return m_iaType; }
    unsigned int GetRenewTimer() const { return m_renewTimer; }
    const EmProto_EDHCPTLVList& GetCustomTLVs() const { return m_customTlvs; }

    void SetIaId(unsigned int value);
    void SetIaType(int value);
    void SetRenewTimer(unsigned int value);
    void SetCustomTLVs(const EmProto_EDHCPTLVList& tlvs);

    // Assign and Reset announce the replacement (OnDHCPv6Replaced), then
    // take the new contents; the owner stays.
    bool operator!=(const EmProto_EDHCPv6Properties& other) const;
    bool operator==(const EmProto_EDHCPv6Properties& other) const { return !(*this != other); }

    // 1 IA id, 2 IA type, 3 renew timer, 4 custom TLVs.
    static const EmProto_eHal::ConfigFields<EmProto_EDHCPv6Properties>& Fields();

private:
    const EmProto_EInterfaceItem* m_owner = nullptr;  // not owned, not copied
    unsigned int m_iaId = 0;
    int m_iaType = 1;
    unsigned int m_renewTimer = 0;
    EmProto_EDHCPTLVList m_customTlvs;
};
