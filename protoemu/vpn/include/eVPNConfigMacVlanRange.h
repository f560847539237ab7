// ConfigL2MacVlanRange: the MAC address and VLAN tag stack that go with a
// VC range (one per range).
#pragma once

#include <cstdint>
#include <vector>

#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eMACAddress.h"
#include "eVLANIPAddressTableItemProperties.h"

class EmProto_EArchive;

namespace EVPN {

class ConfigL2VCRange;

class ConfigL2MacVlanRange : public EmProto_eHal::ConfigComponent2 {
public:
    static constexpr int kVersion = 4;
    static constexpr uint32_t kListId = 20;  // the list's ID in its VC range
    enum Field : uint32_t {
        kFieldMacAddress = 1,
        kFieldCount = 2,
        kFieldPerVcFlag = 3,
        kFieldVlanEnabled = 4,
        kFieldVlanId = 5,
        kFieldVlanFixed = 6,
        kFieldTagCount = 7,
        kFieldVlanIds = 8,
        kFieldPriorities = 9,
        kFieldTpids = 10,
        kFieldVlanIncrement = 11,
        kFieldExtraFlag = 12,
        kFieldNoZeroVlan = 13,
    };

    ConfigL2MacVlanRange();
    // Every field but the parent.
    ConfigL2MacVlanRange(const ConfigL2MacVlanRange& other) : ConfigL2MacVlanRange() { Fields().Assign(*this, other); }
    // Member by member, the parent included (the maps set it again).
    ConfigL2MacVlanRange& operator=(const ConfigL2MacVlanRange& other) = default;
    ~ConfigL2MacVlanRange() override = default;

    uint32_t GetId() const { return m_localId; }
    ConfigL2MacVlanRange& SetId(uint32_t id)
    {
        m_localId = id;
        return *this;
    }
    const ConfigL2VCRange* GetParent() const { return m_parent; }
    // The maps' hook: null keeps the parent, a component other than a VC
    // range clears it.
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    void SetParentRange(const ConfigL2VCRange* parent) { m_parent = parent; }
    void GetIDPath(std::vector<uint32_t>& path) const;

    const EmProto_EMACAddress& GetMacAddress() const { return m_macAddress; }
    void SetMacAddress(const EmProto_EMACAddress& address) { m_macAddress = address; }
    uint32_t GetCount() const { return m_count; }
    void SetCount(uint32_t count) { m_count = count; }
    bool GetPerVcFlag() const { return m_perVcFlag; }
    void SetPerVcFlag(bool on) { m_perVcFlag = on; }
    bool GetExtraFlag() const { return m_extraFlag; }
    void SetExtraFlag(bool on) { m_extraFlag = on; }
    // The tag stack; its flag byte is IsEnabled, its 16-bit field
    // GetIncrement and its enable byte GetNoZeroVlan.
    EmProto_EVLANIPAddressTableItemProperties& GetVlan() { return m_vlan; }
    const EmProto_EVLANIPAddressTableItemProperties& GetVlan() const { return m_vlan; }

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
    {
        return Fields().Edit(*this, first, last, ar);
    }
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Fields the archived version does not carry keep their values.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<ConfigL2MacVlanRange>& Fields();

private:
    const ConfigL2VCRange* m_parent = nullptr;  // not owned
    uint32_t m_localId = 0;
    EmProto_EMACAddress m_macAddress;
    uint32_t m_count = 1;
    bool m_perVcFlag = true;  // cleared when the VC range turns its per-VC values off
    EmProto_EVLANIPAddressTableItemProperties m_vlan;
    bool m_extraFlag = false;
};

}  // namespace EVPN
