// The MAC ranges of an emulated IS-IS router for layer-2 IS-IS: blocks of
// unicast addresses in one VLAN (MAC reachability, RFC 6165) and blocks of
// group addresses, each with its sources (group address CLV, RFC 7176).
#pragma once

#include <cstdint>

#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eISISFieldRows.h"
#include "eISISParentRef.h"
#include "eMACAddress.h"

class EmProto_EArchive;
class EISISRouter;

class EISISUnicastMacRange : public EISISFieldRows<EISISUnicastMacRange, EmProto_eHal::ConfigComponent2, kRowAllWalks> {
public:
    static constexpr int kVersion = 2;
    static constexpr uint32_t kListIndex = 12;
    enum Field : uint32_t { kFieldTopologyId = 2, kFieldVlanId = 3, kFieldStart = 4, kFieldStep = 5, kFieldCount = 6 };

    EISISUnicastMacRange() = default;
    // A copy belongs to no router until its list gives it one.
    EISISUnicastMacRange(const EISISUnicastMacRange& other) = default;
    // An assignment leaves the range without a router until its list gives
    // it one again.
    EISISUnicastMacRange& operator=(const EISISUnicastMacRange& other) = default;
    ~EISISUnicastMacRange() override;


    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }
    uint32_t GetLocalId() const { return m_localId; }
    bool SetLocalId(uint32_t id)
    {
        m_localId = id;
        return true;
    }
    const EISISRouter* GetParent() const { return m_router; }
    // Keeps the previous router when given none; a component that is no
    // IS-IS router leaves the range without one.
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    void SetParentRouter(const EISISRouter* router) { m_router = router; }

    uint32_t GetTopologyId() const { return m_topologyId; }
    uint32_t GetVlanId() const { return m_vlanId; }
    uint32_t GetCount() const { return m_count; }
    const EmProto_EMACAddress& GetStart() const { return m_start; }
    const EmProto_EMACAddress& GetStep() const { return m_step; }
    void SetTopologyId(uint32_t id);
    void SetVlanId(uint32_t vlan);
    void SetCount(uint32_t count);
    // A group address is no unicast start: refused.
    void SetStart(const EmProto_EMACAddress& mac);
    // A single address has no step.
    void SetStep(const EmProto_EMACAddress& mac);

    void GetComponentId(EmProto_EComponentId& path) const;
    static bool IsUnicastMacRangePath(const EmProto_EComponentId& path);

    static const EmProto_eHal::ConfigFields<EISISUnicastMacRange>& Fields();

private:
    bool m_enabled = false;
    uint32_t m_topologyId = 0;
    uint32_t m_vlanId = 1;
    uint32_t m_count = 1;
    EmProto_EMACAddress m_start{"00:00:00:00:00:01"};
    EmProto_EMACAddress m_step{"00:00:00:00:00:01"};
    uint32_t m_localId = 0;
    EISISParentRef<EISISRouter, EISISOnAssign::kClearParent> m_router;  // set by the router's list
};

class EISISMulticastMacRange
    : public EISISFieldRows<EISISMulticastMacRange, EmProto_eHal::ConfigComponent2, kRowAllWalks> {
public:
    static constexpr int kVersion = 4;
    static constexpr uint32_t kListIndex = 11;
    enum Field : uint32_t {
        kFieldVlanId = 2,
        kFieldGroupCount = 3,
        kFieldGroupStep = 4,
        kFieldSourceCount = 5,
        kFieldSourceStep = 6,
        kFieldGroupSourceStep = 7,
        kFieldGroupStart = 8,
        kFieldSourceStart = 9,
        kFieldSourceMode = 10,
        kFieldByteOption = 11,
        kFieldTopologyId = 12,
    };
    // How the sources of one group relate to those of the next.
    enum SourceMode : uint32_t {
        kSameSources = 0,        // every group has the same sources
        kOneSourcePerGroup = 1,  // one source, one address further for each group
        kSteppedSources = 2,     // each group's first source advances by the group source step
    };

    EISISMulticastMacRange() = default;
    // A copy belongs to no router until its list gives it one.
    EISISMulticastMacRange(const EISISMulticastMacRange& other) = default;
    // An assignment leaves the range without a router until its list gives
    // it one again.
    EISISMulticastMacRange& operator=(const EISISMulticastMacRange& other) = default;
    ~EISISMulticastMacRange() override;


    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }
    uint32_t GetLocalId() const { return m_localId; }
    bool SetLocalId(uint32_t id)
    {
        m_localId = id;
        return true;
    }
    const EISISRouter* GetParent() const { return m_router; }
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    void SetParentRouter(const EISISRouter* router) { m_router = router; }

    uint32_t GetVlanId() const { return m_vlanId; }
    uint32_t GetGroupCount() const { return m_groupCount; }
    uint32_t GetSourceCount() const { return m_sourceCount; }
    uint32_t GetSourceMode() const { return m_sourceMode; }
    const EmProto_EMACAddress& GetGroupStart() const { return m_groupStart; }
    const EmProto_EMACAddress& GetGroupStep() const { return m_groupStep; }
    const EmProto_EMACAddress& GetSourceStart() const { return m_sourceStart; }
    const EmProto_EMACAddress& GetSourceStep() const { return m_sourceStep; }
    const EmProto_EMACAddress& GetGroupSourceStep() const { return m_groupSourceStep; }
    uint32_t GetByteOption() const { return m_byteOption; }
    uint32_t GetTopologyId() const { return m_topologyId; }

    void SetVlanId(uint32_t vlan);
    void SetGroupCount(uint32_t count);
    void SetGroupStep(const EmProto_EMACAddress& mac);
    void SetSourceCount(uint32_t count);
    void SetSourceStep(const EmProto_EMACAddress& mac);
    void SetGroupSourceStep(const EmProto_EMACAddress& mac);
    void SetGroupStart(const EmProto_EMACAddress& mac);
    void SetSourceStart(const EmProto_EMACAddress& mac);
    void SetSourceMode(uint32_t mode);
    void SetByteOption(uint32_t value);
    void SetTopologyId(uint32_t id);

    void GetComponentId(EmProto_EComponentId& path) const;
    static bool IsMulticastMacRangePath(const EmProto_EComponentId& path);

    static const EmProto_eHal::ConfigFields<EISISMulticastMacRange>& Fields();

private:
    bool m_enabled = false;
    uint32_t m_vlanId = 1;
    uint32_t m_groupCount = 1;
    uint32_t m_sourceCount = 1;
    uint32_t m_sourceMode = kSameSources;
    EmProto_EMACAddress m_groupStart{"01:00:00:00:00:00"};
    EmProto_EMACAddress m_groupStep{"00:00:00:00:00:01"};
    EmProto_EMACAddress m_sourceStart{"00:00:00:00:00:00"};
    EmProto_EMACAddress m_sourceStep{"00:00:00:00:00:01"};
    EmProto_EMACAddress m_groupSourceStep{"00:00:00:00:00:00"};
    uint32_t m_localId = 0;
    EISISParentRef<EISISRouter, EISISOnAssign::kClearParent> m_router;  // set by the router's list
    uint32_t m_byteOption = 0;
    uint32_t m_topologyId = 0;
};
