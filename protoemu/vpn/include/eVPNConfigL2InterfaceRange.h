// ConfigL2InterfaceRange: a set of attachment circuits of one pseudowire
// type under an LDP router, with the VC ranges that signal them.
#pragma once

#include <cstdint>
#include <vector>

#include "eConfigComponent.h"
#include "eUniqueIDMapComponent.h"
#include "eVPNConfigL2InterfaceRangeHolder.h"
#include "eVPNConfigL2VCRange.h"
#include "eVPNConfigMacVlanRange.h"

class EmProto_EArchive;
class EmProto_EMultiComponentId;

namespace EVPN {

class ConfigL2InterfaceRange : public EmProto_eHal::ConfigComponent2 {
public:
    static constexpr int kVersion = 5;
    static constexpr uint32_t kListId = 6;  // the list's ID in its LDP router
    static constexpr uint32_t kDefaultVcType = 4;

    using VCRangeList = EmProto_eHal::EUniqueIDMapComponent2<ConfigL2VCRange>;

    enum Field : uint32_t {
        kFieldVcType = 1,
        kFieldGroupId = 2,
        kFieldVCRanges = ConfigL2VCRange::kListId,
        kFieldAuxValue = 4,
        kFieldCount = 5,
    };

    ConfigL2InterfaceRange();
    // Every field but the parent, the VC ranges deep-copied.
    ConfigL2InterfaceRange(const ConfigL2InterfaceRange& other);
    ConfigL2InterfaceRange& operator=(const ConfigL2InterfaceRange& other);
    ~ConfigL2InterfaceRange() override;
    // Every field but the parent; the VC ranges change lists and point at
    // their new holder.
    void Swap(ConfigL2InterfaceRange& other);
    // The defaults, VC ranges and local ID included; the parent stays.
    void Reset();

    uint32_t GetId() const { return m_localId; }
    bool SetId(uint32_t id)
    {
        m_localId = id;
        return true;
    }
    const ConfigL2InterfaceRangeHolder* GetParent() const { return m_parent; }
    // The maps' hook: null keeps the parent, a component that holds no
    // interface ranges (no LDP router) clears it.
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    void SetParentRouter(const ConfigL2InterfaceRangeHolder* parent) { m_parent = parent; }
    void GetIDPath(std::vector<uint32_t>& path) const;

    uint32_t GetVcType() const { return m_vcType; }
    // A code other than 1..23, 25 and 0x8008 stores 4. Every VC range then
    // takes the enable bits the type fixes, and falls back to the PWid FEC
    // unless the type is Ethernet.
    void SetVcType(uint32_t type);
    uint32_t GetGroupId() const { return m_groupId; }
    void SetGroupId(uint32_t id) { m_groupId = id; }
    uint32_t GetCount() const { return m_count; }
    void SetCount(uint32_t count) { m_count = count; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }
    uint32_t GetAuxValue() const { return m_auxValue; }
    void SetAuxValue(uint32_t value) { m_auxValue = value; }
    uint32_t GetReservedValue() const { return m_reservedValue; }
    bool IsValid() const;

    VCRangeList& GetVCRanges() { return m_vcRanges; }
    const VCRangeList& GetVCRanges() const { return m_vcRanges; }
    // A copy of the VC range under the next free ID, with its enable bits
    // set for this range's PW type and a copy of the MAC/VLAN range added;
    // the new ID, 0 when nothing was added.
    uint32_t AddVCRange(const ConfigL2VCRange& item, const ConfigL2MacVlanRange& macVlan);
    // As above, with a default MAC/VLAN range when the copy has none.
    uint32_t AddVCRange(const ConfigL2VCRange& item);
    const ConfigL2VCRange* GetVCRange(uint32_t id) const { return m_vcRanges.GetByID(id); }
    bool RemoveVCRange(uint32_t id) { return m_vcRanges.EraseByID(id); }
    bool ModifyVCRange(uint32_t id, const ConfigL2VCRange& item) { return m_vcRanges.ModifyByID(id, item); }
    unsigned GetVCRangeCount() const { return m_vcRanges.Size(); }
    // In ascending ID order from 0; null when the index is not below the
    // count.
    const ConfigL2VCRange* GetVCRangeAt(unsigned index) const;
    void ClearVCRanges() { m_vcRanges.Clear(); }
    // The ID paths of all VC ranges, in ID order.
    void CollectVCRangeIds(EmProto_EMultiComponentId& out) const;

    // One edited field; false, with nothing read, for an empty path or a
    // field this range does not edit (its VC-range list among them).
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar);
    void SerializeOut(EmProto_EArchive& ar) const;
    // Reads versions 1 to 5; fields the version does not carry keep their
    // values.
    void SerializeIn(EmProto_EArchive& ar);

private:
    ConfigL2VCRange* AddedVCRange(uint32_t id);

    uint32_t m_localId = 0;
    const ConfigL2InterfaceRangeHolder* m_parent = nullptr;  // the LDP router; not owned
    uint32_t m_vcType = kDefaultVcType;
    uint32_t m_groupId = 0;
    VCRangeList m_vcRanges;
    uint32_t m_count = 1;
    bool m_enabled = false;
    uint32_t m_reservedValue = 0;
    uint32_t m_auxValue = 0;
};

}  // namespace EVPN
