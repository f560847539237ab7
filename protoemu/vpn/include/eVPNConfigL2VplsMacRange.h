// ConfigL2VplsMacRange: a run of MAC addresses of a VC range whose
// withdrawal the LDP router signals in an address withdraw with a MAC List
// TLV (RFC 4762 section 6.2).
#pragma once

#include <cstdint>
#include <vector>

#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eMACAddress.h"

class EmProto_EArchive;

namespace EVPN {

class ConfigL2VCRange;

class ConfigL2VplsMacRange : public EmProto_eHal::ConfigComponent2 {
public:
    static constexpr int kVersion = 3;
    static constexpr uint32_t kListId = 17;  // the list's ID in its VC range
    enum Field : uint32_t { kFieldMacAddress = 1, kFieldCount = 2, kFieldMacFlag = 3 };
    // Setter and edit: 0 stores 1.
    static constexpr EmProto_eHal::FieldClamp kCountRule{.min = 1};

    ConfigL2VplsMacRange() = default;
    // Every field but the parent.
    ConfigL2VplsMacRange(const ConfigL2VplsMacRange& other) : ConfigComponent2(other) { Fields().Assign(*this, other); }
    ConfigL2VplsMacRange& operator=(const ConfigL2VplsMacRange& other)
    {
        return EmProto_eHal::CopyAndSwap(*this, other);
    }
    ~ConfigL2VplsMacRange() override = default;
    // Every field but the parent.
    void Swap(ConfigL2VplsMacRange& other) { Fields().Swap(*this, other); }
    // The defaults, local ID included; the parent stays.
    void Reset() { Fields().Reset(*this); }

    uint32_t GetId() const { return m_localId; }
    bool SetId(uint32_t id)
    {
        m_localId = id;
        return true;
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
    void SetCount(uint32_t count) { m_count = kCountRule(count); }
    bool GetMacFlag() const { return m_macFlag; }
    void SetMacFlag(bool on) { m_macFlag = on; }
    bool GetReservedFlag() const { return m_reservedFlag; }
    void SetReservedFlag(bool on) { m_reservedFlag = on; }

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
    {
        return Fields().Edit(*this, first, last, ar);
    }
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Resets the range, then reads versions 1 to 3.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<ConfigL2VplsMacRange>& Fields();

private:
    uint32_t m_localId = 0;
    const ConfigL2VCRange* m_parent = nullptr;  // not owned
    EmProto_EMACAddress m_macAddress;
    uint32_t m_count = 1;
    bool m_macFlag = true;  // bit 0 of the flush message's flag byte
    bool m_reservedFlag = false;
};

}  // namespace EVPN
