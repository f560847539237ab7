// The multiple-spanning-tree side of a bridge's configuration: its
// spanning-tree instances (an MSTI in "MstiList", the tree of one VLAN in
// "VLANList", the instance ID being the VLAN ID) with the VLAN ranges that
// map VLANs to them, the MST configuration identifier every bridge holds, the
// instances and instance sets of the STP root's lists, and an MSTI ID record.
//
// Values are stored as read or edited: the checks and clamps below are
// offered to their users and applied by no edit or archive read.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eMACAddress.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;
class EmProto_EBlob;

namespace EmProto_eHal {
class EmProto_EClientID;
}  // namespace EmProto_eHal

namespace STP {

// The offered VLAN limits: 0 is no VLAN, 4095 is reserved (802.1Q).
inline constexpr uint32_t kLowestVlan = 1;
inline constexpr uint32_t kHighestVlan = 4094;
constexpr uint32_t ClampToVlan(uint32_t v) { return v < kLowestVlan ? kLowestVlan : (v > kHighestVlan ? kHighestVlan : v); }

// One range of VLAN IDs of an instance.
class ConfigMSTIVLANRanges : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 1;
    enum Field : uint32_t { kFieldStartVlan = 102, kFieldStopVlan = 103 };

    ConfigMSTIVLANRanges() = default;
    ConfigMSTIVLANRanges(const ConfigMSTIVLANRanges& other) : ConfigComponent() { Fields().Assign(*this, other); }
    ConfigMSTIVLANRanges& operator=(const ConfigMSTIVLANRanges& other);
    ~ConfigMSTIVLANRanges() override;

    // An empty path is not an edit of a range.
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override
    {
        return EmProto_eHal::EditComponentFields(*this, Fields(), first, last, ar, false);
    }
    std::string ToString() const override;
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<ConfigMSTIVLANRanges>& Fields();

    // The daemon's body: start and stop VLAN, 16 bits each.
    unsigned EncodeBody(EmProto_EBlob& blob, unsigned offset) const;
    unsigned EncodeBody(EmProto_EBlob& blob, unsigned offset, const EmProto_eHal::EmProto_EClientID&) const
    {
        return EncodeBody(blob, offset);
    }

    uint32_t GetStartVlan() const { return m_startVlan; }
    void SetStartVlan(uint32_t vlan) { m_startVlan = vlan; }
    uint32_t GetStopVlan() const { return m_stopVlan; }
    void SetStopVlan(uint32_t vlan) { m_stopVlan = vlan; }

    static constexpr bool IsBelowReserved(uint32_t v) { return v <= kHighestVlan; }
    static constexpr bool IsVlan(uint32_t v) { return ClampToVlan(v) == v; }
    static constexpr uint32_t ClampBelowReserved(uint32_t v) { return v > kHighestVlan ? kHighestVlan : v; }
    static constexpr uint32_t ClampVlan(uint32_t v) { return ClampToVlan(v); }
    // A range carries no default of its own beyond its members'.
    static constexpr uint32_t DefaultValue() { return 0; }

private:
    uint32_t m_startVlan = 1;
    uint32_t m_stopVlan = 1;
};

// One spanning-tree instance of a bridge and its VLAN ranges ("vlansList",
// 108).
class ConfigMultipleSpanningTreeInstances : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 1;
    static constexpr uint32_t kVlanListId = 108;
    enum Field : uint32_t {
        kFieldMstiId = 101,
        kFieldRegionalPriority = 102,
        kFieldRegionalConfigMAC = 103,
        kFieldInternalRootPathCost = 104,
        kFieldName = 105,
        kFieldHops = 106,
        kFieldPortPriority = 107,
        kFieldVlans = kVlanListId,
    };
    using VlanList = EmProto_eHal::EUniqueIDMapComponent<ConfigMSTIVLANRanges>;

    ConfigMultipleSpanningTreeInstances();
    ConfigMultipleSpanningTreeInstances(const ConfigMultipleSpanningTreeInstances& other);
    // Every member and the ranges with their IDs; the range list keeps its
    // local ID 108 and its parent.
    ConfigMultipleSpanningTreeInstances& operator=(const ConfigMultipleSpanningTreeInstances& other);
    ~ConfigMultipleSpanningTreeInstances() override;

    void CollectChildren(std::list<EmProto_eHal::ConfigComponent*>& children) const override;
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override
    {
        return EmProto_eHal::EditComponentFields(*this, Fields(), first, last, ar, false);
    }
    // Neither the instance ID nor the ranges are shown.
    std::string ToString() const override;
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<ConfigMultipleSpanningTreeInstances>& Fields();

    VlanList& GetVlanList() { return m_vlans; }
    const VlanList& GetVlanList() const { return m_vlans; }
    // A copy under the next free ID; that ID, 0 when the list gave none.
    uint32_t AddVlanRange(const ConfigMSTIVLANRanges& range);
    bool ModifyVlanRange(uint32_t id, const ConfigMSTIVLANRanges& range) { return m_vlans.ModifyByID(id, range); }
    bool RemoveVlanRange(uint32_t id) { return m_vlans.EraseByID(id); }

    // The daemon's entry (enable, update: 32 bytes) or topology change (8):
    // the bytes the body occupies, 0 for another sub-type.
    unsigned EncodeBody(EmProto_EBlob& blob, unsigned offset, uint8_t subType) const;
    unsigned EncodeBody(EmProto_EBlob& blob, unsigned offset, uint8_t subType,
                        const EmProto_eHal::EmProto_EClientID&) const
    {
        return EncodeBody(blob, offset, subType);
    }
    static unsigned BodySize(uint8_t subType);

    // The first range (the lowest ID): 0 and no change when there is none.
    uint32_t GetFirstStartVlan() const;
    uint32_t GetFirstStopVlan() const;
    void SetFirstStartVlan(uint32_t vlan);
    void SetFirstStopVlan(uint32_t vlan);
    // Within 1..4094 while there is a first range, else unchanged.
    uint32_t ClampVlan(uint32_t vlan) const;
    bool IsFirstStartVlanValid(uint32_t vlan) const { return ClampVlan(vlan) == vlan; }
    bool IsFirstStopVlanValid(uint32_t vlan) const { return ClampVlan(vlan) == vlan; }

    static constexpr bool IsVlan(uint32_t v) { return ClampToVlan(v) == v; }
    static constexpr bool IsMstiId(uint32_t v) { return v >= 2 && v <= kHighestVlan; }
    static constexpr bool IsAnyValue(uint32_t) { return true; }
    static constexpr uint32_t ClampVlanId(uint32_t v) { return ClampToVlan(v); }
    static constexpr uint32_t ClampMstiId(uint32_t v) { return v < 2 ? 2 : (v > kHighestVlan ? kHighestVlan : v); }
    static constexpr uint32_t ClampPortPriority(uint32_t v) { return v > 15 ? 15 : v; }
    static constexpr uint32_t ClampHops(uint32_t v) { return v > 255 ? 255 : v; }
    // The port priority a host's choice 1..4 stands for; 0 for any other.
    static constexpr uint32_t PortPriorityOfChoice(uint32_t choice)
    {
        constexpr uint32_t kChoices[] = {32, 0, 16, 40};
        return choice >= 1 && choice <= 4 ? kChoices[choice - 1] : 0;
    }

    uint8_t GetMark() const { return m_mark; }
    void SetMark(uint8_t mark) { m_mark = mark; }
    uint32_t GetMstiId() const { return m_mstiId; }
    void SetMstiId(uint32_t id) { m_mstiId = id; }
    uint32_t GetRegionalPriority() const { return m_regionalPriority; }
    void SetRegionalPriority(uint32_t priority) { m_regionalPriority = priority; }
    const EmProto_EMACAddress& GetRegionalConfigMAC() const { return m_regionalConfigMAC; }
    void SetRegionalConfigMAC(const EmProto_EMACAddress& mac) { m_regionalConfigMAC = mac; }
    uint32_t GetInternalRootPathCost() const { return m_internalRootPathCost; }
    void SetInternalRootPathCost(uint32_t cost) { m_internalRootPathCost = cost; }
    const std::string& GetMstiName() const { return m_name; }
    void SetMstiName(const std::string& name) { m_name = name; }
    uint32_t GetHops() const { return m_hops; }
    void SetHops(uint32_t hops) { m_hops = hops; }
    uint32_t GetPortPriority() const { return m_portPriority; }
    void SetPortPriority(uint32_t priority) { m_portPriority = priority; }

private:
    const ConfigMSTIVLANRanges* FirstRange() const;
    ConfigMSTIVLANRanges* FirstRange();

    uint8_t m_mark = 0;  // cleared by the root; copied, never archived
    uint32_t m_mstiId = 0;
    uint32_t m_regionalPriority = 0x8000;
    EmProto_EMACAddress m_regionalConfigMAC;
    uint32_t m_internalRootPathCost = 0;
    std::string m_name;
    uint32_t m_hops = 20;
    uint32_t m_portPriority = 0;
    VlanList m_vlans;
};

// The MST configuration identifier: name and revision level.
class ConfigMultipleSpanningTreeConfigurations : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 1;
    enum Field : uint32_t { kFieldName = 101, kFieldRevision = 102 };

    ConfigMultipleSpanningTreeConfigurations() = default;
    ConfigMultipleSpanningTreeConfigurations(const ConfigMultipleSpanningTreeConfigurations& other)
        : ConfigComponent()
    {
        Fields().Assign(*this, other);
    }
    ConfigMultipleSpanningTreeConfigurations& operator=(const ConfigMultipleSpanningTreeConfigurations& other);
    ~ConfigMultipleSpanningTreeConfigurations() override;

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override
    {
        return EmProto_eHal::EditComponentFields(*this, Fields(), first, last, ar, false);
    }
    std::string ToString() const override;
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<ConfigMultipleSpanningTreeConfigurations>& Fields();

    const std::string& GetConfigurationName() const { return m_name; }
    void SetConfigurationName(const std::string& name) { m_name = name; }
    uint32_t GetRevision() const { return m_revision; }
    void SetRevision(uint32_t revision) { m_revision = revision; }
    // The revision level is a 16-bit field of the MST BPDU.
    static constexpr uint32_t ClampRevision(uint32_t v) { return v > 0xFFFF ? 0xFFFF : v; }

private:
    std::string m_name;
    uint32_t m_revision = 0;
};

// An item of the root's "InstanceSetList" (105): the instances a bridge
// using the set runs.
class ConfigInstanceSet : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 2;
    static constexpr unsigned kOldestVersion = 2;
    enum Field : uint32_t { kFieldInstanceIds = 101, kFieldId = 102, kFieldRevision = 103 };

    ConfigInstanceSet() = default;
    ConfigInstanceSet(const ConfigInstanceSet& other) : ConfigComponent() { Fields().Assign(*this, other); }
    ConfigInstanceSet& operator=(const ConfigInstanceSet& other);
    ~ConfigInstanceSet() override;

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override
    {
        return EmProto_eHal::EditComponentFields(*this, Fields(), first, last, ar);
    }
    std::string ToString() const override;
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<ConfigInstanceSet>& Fields();

    const std::list<uint32_t>& GetInstanceIdList() const { return m_instanceIdList; }
    std::list<uint32_t>& GetInstanceIdList() { return m_instanceIdList; }
    const std::string& GetSetId() const { return m_id; }
    void SetSetId(const std::string& id) { m_id = id; }
    uint32_t GetRevision() const { return m_revision; }
    void SetRevision(uint32_t revision) { m_revision = revision; }

private:
    std::list<uint32_t> m_instanceIdList;
    std::string m_id;
    uint32_t m_revision = 0;
};

// An item of the root's "InstanceList" (104): a root identity and a range.
class ConfigInstance : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 2;
    static constexpr unsigned kOldestVersion = 2;
    enum Field : uint32_t {
        kFieldRootMAC = 101,
        kFieldRootSystemId = 102,
        kFieldRootPriority = 103,
        kFieldRootCost = 104,
        kFieldStart = 105,
        kFieldStop = 106,
    };

    ConfigInstance() = default;
    ConfigInstance(const ConfigInstance& other) : ConfigComponent() { Fields().Assign(*this, other); }
    ConfigInstance& operator=(const ConfigInstance& other);
    ~ConfigInstance() override;

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override
    {
        return EmProto_eHal::EditComponentFields(*this, Fields(), first, last, ar);
    }
    std::string ToString() const override;
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<ConfigInstance>& Fields();

    const EmProto_EMACAddress& GetRootMAC() const { return m_rootMAC; }
    void SetRootMAC(const EmProto_EMACAddress& mac) { m_rootMAC = mac; }
    uint32_t GetRootSystemId() const { return m_rootSystemId; }
    void SetRootSystemId(uint32_t id) { m_rootSystemId = id; }
    uint32_t GetRootPriority() const { return m_rootPriority; }
    void SetRootPriority(uint32_t priority) { m_rootPriority = priority; }
    uint32_t GetRootCost() const { return m_rootCost; }
    void SetRootCost(uint32_t cost) { m_rootCost = cost; }
    uint32_t GetStart() const { return m_start; }
    void SetStart(uint32_t start) { m_start = start; }
    uint32_t GetStop() const { return m_stop; }
    void SetStop(uint32_t stop) { m_stop = stop; }

private:
    EmProto_EMACAddress m_rootMAC;
    uint32_t m_rootSystemId = 0;
    uint32_t m_rootPriority = 0;
    uint32_t m_rootCost = 0;
    uint32_t m_start = 0;
    uint32_t m_stop = 0;
};

// One MSTI ID.
class ConfigMSTCMSTI : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 1;
    static constexpr uint32_t kFieldMstiId = 101;

    ConfigMSTCMSTI() = default;
    ConfigMSTCMSTI(const ConfigMSTCMSTI& other) : ConfigComponent() { Fields().Assign(*this, other); }
    ConfigMSTCMSTI& operator=(const ConfigMSTCMSTI& other);
    ~ConfigMSTCMSTI() override;

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override
    {
        return EmProto_eHal::EditComponentFields(*this, Fields(), first, last, ar);
    }
    std::string ToString() const override;
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<ConfigMSTCMSTI>& Fields();

    uint32_t GetMstiId() const { return m_mstiId; }
    void SetMstiId(uint32_t id) { m_mstiId = id; }

    // Enable: bridge, local id, MSTI id and the text with its NUL; disable:
    // bridge and local id. No sender uses it.
    unsigned EncodeBody(EmProto_EBlob& blob, unsigned offset, uint8_t subType, const std::string& text) const;
    unsigned EncodeBody(EmProto_EBlob& blob, unsigned offset, uint8_t subType, const std::string& text,
                        const EmProto_eHal::EmProto_EClientID&) const
    {
        return EncodeBody(blob, offset, subType, text);
    }
    // The fixed part of the body (the text's bytes come on top).
    static unsigned BodySize(uint8_t subType);

private:
    uint32_t m_mstiId = 0;
};

// Lists of these two exist for their archive form; no object holds one.
using MSTCMSTIList = EmProto_eHal::EUniqueIDMapComponent<ConfigMSTCMSTI>;
using MSTConfigurationList = EmProto_eHal::EUniqueIDMapComponent<ConfigMultipleSpanningTreeConfigurations>;

}  // namespace STP
