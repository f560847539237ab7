// EISISGroupRange: a run of IP multicast groups, each with its run of
// sources, that an emulated TRILL router announces in group-address
// sub-TLVs (RFC 7176, section 2.1) under one VLAN and topology. The router
// keeps one list per family; a layer-2 grid embeds one in each of its
// per-node group ranges.
#pragma once

#include <cstdint>

#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eISISFieldRows.h"
#include "eIPAddress.h"

class EmProto_EArchive;
class EISISRouter;

class EISISGroupRange : public EISISFieldRows<EISISGroupRange, EmProto_eHal::ConfigComponent2, kRowArchive | kRowEdit> {
public:
    static constexpr int kVersion = 0x1101004;
    static constexpr uint32_t kListIndexIPv4 = 33;
    static constexpr uint32_t kListIndexIPv6 = 34;
    enum Field : uint32_t {
        kFieldVlanId = 1,
        kFieldGroupStart = 2,
        kFieldGroupCount = 3,
        kFieldGroupStep = 4,
        kFieldSourceCount = 5,
        kFieldSourceStart = 6,
        kFieldSourceStep = 7,
        kFieldSourceGroupStep = 8,
        kFieldSourceMode = 9,
        kFieldSpareByte10 = 10,
        kFieldTopologyId = 11,
    };
    // How the sources of one group relate to those of the next.
    enum SourceMode : uint32_t {
        kSameSources = 0,        // every group has the same sources
        kOneSourcePerGroup = 1,  // one source, one address further for each group
        kSteppedSources = 2,     // each group's first source advances by the source-group step
    };

    EISISGroupRange() { SetFamilyDefaults(false); }
    explicit EISISGroupRange(bool ipv6) { SetFamilyDefaults(ipv6); }
    // A copy belongs to no router until its list gives it one.
    EISISGroupRange(const EISISGroupRange& other) : EISISFieldRows(other) { Fields().Assign(*this, other); }
    EISISGroupRange& operator=(const EISISGroupRange& other) { return EISISItemCopy::Assigned(*this, other); }
    ~EISISGroupRange() override;

    virtual void Reset(bool ipv6)
    {
        Fields().Reset(*this);
        SetFamilyDefaults(ipv6);
    }
    // Exchanges everything but the router; this side is left without one.
    virtual void Swap(EISISGroupRange& other)
    {
        Fields().Swap(*this, other);
        m_router = nullptr;
    }
    // Copies everything, the local ID included; the owning map restores the
    // router and the ID afterwards.
    virtual void Assign(const EISISGroupRange& other)
    {
        if (&other != this) Fields().Assign(*this, other);
        m_router = nullptr;
    }
    static const EmProto_eHal::ConfigFields<EISISGroupRange>& Fields();

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }
    uint32_t GetLocalId() const { return m_localId; }
    bool SetLocalId(uint32_t id)
    {
        m_localId = id;
        return true;
    }
    const EISISRouter* GetRouter() const { return m_router; }
    void SetRouter(const EISISRouter* router) { m_router = router; }
    // Keeps the previous router when given none; a component that is no
    // IS-IS router leaves the range without one.
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);

    bool IsIPv6() const { return m_ipv6; }
    uint32_t GetVlanId() const { return m_vlanId; }
    uint32_t GetGroupCount() const { return m_groupCount; }
    uint32_t GetSourceCount() const { return m_sourceCount; }
    uint32_t GetSourceMode() const { return m_sourceMode; }
    const EmProto_EIPAddress& GetSourceStep() const { return m_sourceStep; }
    const EmProto_EIPAddress& GetSourceGroupStep() const { return m_sourceGroupStep; }
    const EmProto_EIPAddress& GetGroupStart() const { return m_groupStart; }
    const EmProto_EIPAddress& GetGroupStep() const { return m_groupStep; }
    const EmProto_EIPAddress& GetSourceStart() const { return m_sourceStart; }
    uint32_t GetSpareByte10() const { return m_spareByte10; }
    uint32_t GetTopologyId() const { return m_topologyId; }

    void SetVlanId(uint32_t vlan);
    void SetGroupCount(uint32_t count);
    // Ignored while each group has its one source.
    void SetSourceCount(uint32_t count);
    // Only a multicast address starts the groups.
    void SetGroupStart(const EmProto_EIPAddress& address);
    // A single group has no step.
    void SetGroupStep(const EmProto_EIPAddress& address);
    // Only a unicast address is a source, and only while there are sources.
    void SetSourceStart(const EmProto_EIPAddress& address);
    void SetSourceStep(const EmProto_EIPAddress& address);
    void SetSourceGroupStep(const EmProto_EIPAddress& address);
    void SetSourceMode(uint32_t mode);
    uint32_t SetSpareByte10(uint32_t value);
    uint32_t SetTopologyId(uint32_t id);

    // A group address in IPv4 is class D only (224/4); the address class
    // calls everything from 224 up multicast.
    static bool IsGroupAddress(const EmProto_EIPAddress& address);

    void GetIDPath(EmProto_EComponentId& path) const;
    static bool IsIPv4GroupRangePath(const EmProto_EComponentId& path);
    static bool IsIPv6GroupRangePath(const EmProto_EComponentId& path);


private:
    // The family and the addresses of a new range of that family.
    void SetFamilyDefaults(bool ipv6);

    const EISISRouter* m_router = nullptr;  // not owned; set by the owning map
    uint32_t m_localId = 0;
    bool m_enabled = false;
    bool m_ipv6 = false;
    uint32_t m_vlanId = 1;
    uint32_t m_groupCount = 1;
    uint32_t m_sourceCount = 1;
    uint32_t m_sourceMode = kSameSources;
    EmProto_EIPAddress m_sourceStep;
    EmProto_EIPAddress m_sourceGroupStep;
    EmProto_EIPAddress m_groupStart;
    EmProto_EIPAddress m_groupStep;
    EmProto_EIPAddress m_sourceStart;
    uint32_t m_spareByte10 = 0;
    uint32_t m_topologyId = 0;
};
