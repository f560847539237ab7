// ELSInterface: the interface of an emulated link-state router (OSPFv2 and
// IS-IS share it): address, metric, MTU, network type, flapping, enabled and
// connected flags, and the reference to the item of the port's interface
// table that a connected interface runs on. A connected interface takes its
// address from that item (its "effective" address); every other interface
// uses the address the user configured.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eFlapInfo.h"
#include "eIPMaskedAddress.h"
#include "eInterfaceAccessor.h"
#include "eLSServerHooks.h"

class EmProto_EArchive;
class EmProto_EInterfaceItem;
class ELSRouter;

class ELSInterface : public EmProto_eHal::ConfigComponent2 {
public:
    static constexpr int kVersion = 3;
    static constexpr uint32_t kReferenceSubId = 8;
    static constexpr int32_t kNetworkBroadcast = 2;
    static constexpr int32_t kNetworkPointToPoint = 1;

    // Edit fields of the base level.
    enum Field : uint32_t {
        kFieldAddress = 1,
        kFieldMetric = 2,
        kFieldConnected = 3,
        kFieldNetworkType = 4,
        kFieldFlap = 5,
        kFieldItemId = 6,
        kFieldMTU = 7,
    };

    ELSInterface();
    // Every field but the parent; the copy's configured address is the
    // source's effective one and its reference belongs to the copy.
    ELSInterface(const ELSInterface& other);
    ELSInterface& operator=(const ELSInterface& other)
    {
        Assign(other);
        return *this;
    }
    ~ELSInterface() override;

    virtual void Reset();
    virtual void Swap(ELSInterface& other);
    virtual void Assign(const ELSInterface& other);
    virtual void SerializeOut(EmProto_EArchive& ar) const;
    virtual void SerializeIn(EmProto_EArchive& ar);
    virtual uint32_t GetMetric() const { return m_metric; }
    virtual void SetMetric(uint32_t metric) { m_metric = metric; }

    int32_t GetNetworkType() const { return m_networkType; }
    void SetNetworkType(int32_t type) { m_networkType = type; }
    const EmProto_EFlapInfo& GetFlapInfo() const { return m_flapInfo; }
    void SetFlapInfo(const EmProto_EFlapInfo& flap) { m_flapInfo = flap; }
    uint32_t GetLocalId() const { return m_localId; }
    int32_t GetMTU() const { return m_mtu; }
    void SetMTU(int32_t mtu) { m_mtu = mtu; }
    bool IsConnected() const { return m_connected; }
    bool IsEnabled() const { return m_enabled; }
    EmProto_EBlob GetMask() const { return m_address.GetMask(); }
    void SetMask(const EmProto_EBlob& mask) { m_address.SetMask(mask); }
    const EmProto_EIPMaskedAddress& GetConfiguredAddress() const { return m_address; }
    void SetIPAddressOnly(const EmProto_EIPMaskedAddress& address) { m_address = address; }
    const EInterfaceAccessorImpl<ELSInterface>& GetInterfaceAccessor() const { return m_accessor; }
    EInterfaceAccessorImpl<ELSInterface>& GetInterfaceAccessor() { return m_accessor; }
    const ELSRouter* GetParent() const { return m_parent; }
    // The registry of the server above the parent router; null when a link
    // is missing.
    ELSServerHookRegistryPtr GetServerHooks() const;

    // The effective address, the resolved interface-table item and its ID
    // and name.
    EmProto_EIPMaskedAddress GetIPAddress() const;
    const EmProto_EInterfaceItem* GetInterfaceItem() const;
    uint32_t GetInterfaceItemId() const;
    std::string GetInterfaceItemName() const;

    void SetConnected(bool connected);
    void SetEnabled(bool enabled);
    bool SetLocalId(uint32_t id);
    void SetParent(const ELSRouter* router);
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    void SetInterfaceItemId(uint32_t itemId);
    // Rebinds a connected interface to the table item that carries the
    // address (item 0 when none does), then stores address and mask.
    void SetIPAddress(const EmProto_EIPMaskedAddress& address);

    void GetComponentId(EmProto_EComponentId& path) const;
    // The owner query of the embedded interface reference.
    void GetIDPath(EmProto_EComponentId& path) const { GetComponentId(path); }
    static bool IsInterfaceComponentId(const EmProto_EComponentId& path);
    static uint32_t GetInterfaceLocalIdFromPath(const EmProto_EComponentId& path);

    // One base-level field edit on every interface of the list: the value
    // is read once; true when the list held an interface.
    template <typename Container>
    static bool ApplyEdit(const Container& interfaces, const std::vector<uint32_t>& path, EmProto_EArchive& ar);

private:
    struct Edit;
    static bool ReadEdit(const std::vector<uint32_t>& path, EmProto_EArchive& ar, Edit& edit);
    void ApplyReadEdit(const Edit& edit);
    template <typename Fn>
    void CallHooks(Fn fn) const;
    void RestoreReference();

    int32_t m_networkType = kNetworkBroadcast;  // archives before version 3 swapped 1 and 2
    EmProto_EFlapInfo m_flapInfo;
    uint32_t m_localId = 0;             // key in the router's interface list
    EmProto_EIPMaskedAddress m_address; // as configured; see GetIPAddress
    uint32_t m_metric = 10;
    int32_t m_mtu = 1500;
    const ELSRouter* m_parent = nullptr;  // not owned; set by the router's list
    bool m_connected = false;
    bool m_enabled = false;
    EInterfaceAccessorImpl<ELSInterface> m_accessor;
};

struct ELSInterface::Edit {
    uint32_t field = 0;
    EmProto_EIPMaskedAddress address;
    uint32_t number = 0;
    EmProto_EFlapInfo flap;
};

template <typename Container>
bool ELSInterface::ApplyEdit(const Container& interfaces, const std::vector<uint32_t>& path, EmProto_EArchive& ar)
{
    Edit edit;
    if (!ReadEdit(path, ar, edit)) return false;
    bool applied = false;
    for (auto* iface : interfaces) {
        if (iface == nullptr) continue;
        static_cast<ELSInterface*>(iface)->ApplyReadEdit(edit);
        applied = true;
    }
    return applied;
}

