// STP::ConfigBridge, one emulated spanning-tree bridge of a port (its mode,
// identities, timers, CIST values and MST configuration identifier) with its
// interfaces ("InterfacesList", 113), MSTP instances ("MstiList", 122) and
// per-VLAN instances ("VLANList", 127); and STP::ConfigInterface, one of its
// interfaces. The mode decides which instance list is in use: items of the
// other are switched off through their enabled flag, never deleted.
//
// Bridges and interfaces tell the root's observers (ESTPServerHooks) of
// their changes, finding them through their parents; archive reads and
// copies tell nobody. Values are stored as given: the checks and clamps
// below are offered to users and applied by no edit or archive read.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eMACAddress.h"
#include "eSTPConfigInstances.h"
#include "eSTPServerHooks.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;
class EmProto_EBlob;

namespace EmProto_eHal {
class EmProto_EClientID;
}  // namespace EmProto_eHal

namespace STP {

class ConfigInterface : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 4;
    static constexpr unsigned kOldestVersion = 2;
    static constexpr uint32_t kUnset = 0xFFFFFFFF;  // a VLAN or MSTI ID not given
    enum Field : uint32_t {
        kFieldCost = 101,
        kFieldGap = 102,
        kFieldInterfaceId = 103,
        kFieldJitterPercent = 104,
        kFieldJitterEnabled = 105,
        kFieldLinkType = 106,
        kFieldMstiId = 107,
        kFieldPvid = 108,
        kFieldVlanId = 109,
        kFieldPortNumber = 110,
        kFieldAutoPick = 111,
    };

    ConfigInterface() = default;
    ConfigInterface(const ConfigInterface& other) : ConfigComponent() { Fields().Assign(*this, other); }
    ConfigInterface& operator=(const ConfigInterface& other);
    ~ConfigInterface() override;

    // The observers hear of it before it is stored.
    void SetEnabled(bool enabled) override;
    // The local ID its list gives it: the observers hear of it first.
    void SetLocalId(uint32_t id);
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override
    {
        return EmProto_eHal::EditComponentFields(*this, Fields(), first, last, ar);
    }
    std::string ToString() const override;
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Versions 2 to 4; what an older one lacks keeps its value.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<ConfigInterface>& Fields();

    // The root's observers, through the interface's list and bridge; null
    // when a link is missing.
    const STPHooksHolder* FindHooks() const;

    // The daemon's body at `offset`: enable and update (172 bytes, with the
    // description of the port interface it runs on, cut at its field),
    // disable (8), learned request (140 with the client's record); the
    // bytes the body occupies, 0 for another sub-type.
    unsigned EncodeBody(EmProto_EBlob& blob, unsigned offset, uint8_t subType, const std::string& description,
                        const EmProto_eHal::EmProto_EClientID& client) const;
    unsigned EncodeBody(EmProto_EBlob& blob, unsigned offset, uint8_t subType,
                        const std::string& description) const;
    static unsigned BodySize(uint8_t subType);

    uint32_t GetCost() const { return m_cost; }
    // A path cost of 0 is none (802.1D): 1 is stored.
    void SetCost(uint32_t cost) { m_cost = cost == 0 ? 1 : cost; }
    uint32_t GetGap() const { return m_gap; }
    void SetGap(uint32_t gap) { m_gap = gap; }
    uint32_t GetInterfaceId() const { return m_interfaceId; }
    // The observers hear of the new ID before it is stored.
    void SetInterfaceId(uint32_t id);
    uint16_t GetLinkType() const { return m_linkType; }
    void SetLinkType(uint16_t type) { m_linkType = type; }
    bool IsPointToPoint() const { return m_linkType == 0; }
    uint16_t GetJitterPercent() const { return m_jitterPercent; }
    void SetJitterPercent(uint16_t percent) { m_jitterPercent = percent; }
    uint16_t GetPortNumber() const { return m_portNumber; }
    void SetPortNumber(uint16_t number) { m_portNumber = number; }
    bool GetJitterEnabled() const { return m_jitterEnabled; }
    void SetJitterEnabled(bool on) { m_jitterEnabled = on; }
    uint8_t GetMark() const { return m_mark; }
    void SetMark(uint8_t mark) { m_mark = mark; }
    uint32_t GetPvid() const { return m_pvid; }
    void SetPvid(uint32_t pvid) { m_pvid = pvid; }
    uint32_t GetVlanId() const { return m_vlanId; }
    void SetVlanId(uint32_t id) { m_vlanId = id; }
    uint32_t GetMstiId() const { return m_mstiId; }
    void SetMstiId(uint32_t id) { m_mstiId = id; }
    bool GetAutoPick() const { return m_autoPick; }
    void SetAutoPick(bool on) { m_autoPick = on; }

    static constexpr uint32_t ClampPercent(uint32_t v) { return v > 100 ? 100 : v; }
    static constexpr uint32_t ClampVlan16(uint32_t v) { return v == 0 ? 1 : (v >= 4096 ? 4095 : v); }
    static constexpr uint32_t ClampVlanId(uint32_t v) { return v == 0 ? 1 : (v > 4094 ? 4094 : v); }

private:
    uint32_t m_cost = 1;
    uint32_t m_gap = 0;
    uint32_t m_interfaceId = 0;  // the port's emulated interface the STP interface runs on
    uint16_t m_linkType = 0;     // 0 point-to-point, any other shared
    uint16_t m_jitterPercent = 0;
    uint16_t m_portNumber = 1;
    bool m_jitterEnabled = false;
    uint8_t m_mark = 0;  // cleared by the root; copied, never archived
    uint32_t m_pvid = 1;
    uint32_t m_vlanId = kUnset;
    uint32_t m_mstiId = kUnset;
    bool m_autoPick = true;
};

class ConfigBridge : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 6;
    static constexpr unsigned kOldestVersion = 2;
    static constexpr uint32_t kInterfaceListId = 113;
    static constexpr uint32_t kMstiListId = 122;
    static constexpr uint32_t kVlanListId = 127;

    enum Mode : uint32_t { kModeStp, kModeRstp, kModeMstp, kModePvst, kModeRpvst, kModePvstp };
    enum Field : uint32_t {
        kFieldMode = 100,
        kFieldBridgeMAC = 101,
        kFieldBridgeSystemId = 102,
        kFieldBridgePriority = 103,
        kFieldAutoPickBridgeMAC = 104,
        kFieldRootMAC = 105,
        kFieldRootSystemId = 106,
        kFieldRootPriority = 107,
        kFieldRootCost = 108,
        kFieldHelloInterval = 109,
        kFieldForwardDelay = 110,
        kFieldMaxAge = 111,
        kFieldInterfaces = kInterfaceListId,
        kFieldInstanceSetId = 114,
        kFieldExternalRootPriority = 115,
        kFieldExternalRootMAC = 116,
        kFieldExternalRootCost = 117,
        kFieldRegionalRootPriority = 118,
        kFieldRegionalRootMAC = 119,
        kFieldRegionalRootCost = 120,
        kFieldLANIdList = 121,
        kFieldMstis = kMstiListId,
        kFieldMstc = 123,
        kFieldMessageAge = 124,
        kFieldCistHops = 125,
        kFieldPortPriority = 126,
        kFieldVlans = kVlanListId,
        kFieldVlan1Priority = 128,
        kFieldVlan1MAC = 129,
        kFieldVlan1PathCost = 130,
        kFieldVlan1PortPriority = 131,
        kFieldPvstpMode = 132,
        kFieldType = 133,
    };

    using InterfaceList = EmProto_eHal::EUniqueIDMapComponent<ConfigInterface>;
    using InstanceList = EmProto_eHal::EUniqueIDMapComponent<ConfigMultipleSpanningTreeInstances>;

    ConfigBridge();
    ConfigBridge(const ConfigBridge& other);
    // Every member and the lists' items with their IDs; the lists keep
    // their local IDs and parents.
    ConfigBridge& operator=(const ConfigBridge& other);
    ~ConfigBridge() override;

    // The observers hear of it before it is stored.
    void SetEnabled(bool enabled) override;
    // The interfaces, the MSTIs, the VLANs.
    void CollectChildren(std::list<EmProto_eHal::ConfigComponent*>& children) const override;
    // An empty path is not an edit of a bridge.
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override
    {
        return EmProto_eHal::EditComponentFields(*this, Fields(), first, last, ar, false);
    }
    std::string ToString() const override;
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Versions 2 to 6; what an older one lacks keeps its value. Afterwards
    // the instance list the mode does not use is switched off. The
    // observers hear nothing of it (nor of the IDs the interfaces read).
    void SerializeIn(EmProto_EArchive& ar);
    static const EmProto_eHal::ConfigFields<ConfigBridge>& Fields();

    // The root's observers, through the bridge's list; null when a link is
    // missing.
    const STPHooksHolder* FindHooks() const;

    // The daemon's body at `offset`: enable and update (116 bytes and 32
    // per entry, at most `entries` VLAN items in a per-VLAN mode, from the
    // cursor, which moves on), disable (4), topology changes (8), learned
    // request (136 with the client's record). An auto-picked MAC sets bit 0
    // of the flags, which keep it. The bytes the body occupies, 0 for
    // another sub-type.
    unsigned EncodeBody(EmProto_EBlob& blob, unsigned offset, uint8_t subType,
                        const EmProto_eHal::EmProto_EClientID& client, unsigned entries);
    unsigned EncodeBody(EmProto_EBlob& blob, unsigned offset, uint8_t subType);
    static unsigned BodySize(uint8_t subType);
    // The mode byte of the body: pvstp runs as pvst (3) with PVSTP mode 0,
    // as rpvst (4) otherwise.
    uint8_t WireMode() const;

    // A new mode and the instance lists switched to it.
    void SetMode(uint32_t mode);
    uint32_t GetMode() const { return m_mode; }
    // "stp" .. "pvstp", "unknown" above 5.
    std::string GetModeName() const;

    InterfaceList& GetInterfaceList() { return m_interfaces; }
    const InterfaceList& GetInterfaceList() const { return m_interfaces; }
    InstanceList& GetMstiList() { return m_mstis; }
    const InstanceList& GetMstiList() const { return m_mstis; }
    InstanceList& GetVlanList() { return m_vlans; }
    const InstanceList& GetVlanList() const { return m_vlans; }
    // A copy under the next free ID; that ID, 0 when the list gave none.
    uint32_t AddInterface(const ConfigInterface& item);
    uint32_t AddMsti(const ConfigMultipleSpanningTreeInstances& item);
    uint32_t AddVlan(const ConfigMultipleSpanningTreeInstances& item);
    bool ModifyInterface(uint32_t id, const ConfigInterface& item) { return m_interfaces.ModifyByID(id, item); }
    bool ModifyMsti(uint32_t id, const ConfigMultipleSpanningTreeInstances& item)
    {
        return m_mstis.ModifyByID(id, item);
    }
    bool ModifyVlan(uint32_t id, const ConfigMultipleSpanningTreeInstances& item)
    {
        return m_vlans.ModifyByID(id, item);
    }
    // The observers hear of it before the interface is erased.
    bool RemoveInterface(uint32_t id);

    uint32_t GetType() const { return m_type; }
    void SetType(uint32_t type) { m_type = type; }
    uint32_t GetPvstpMode() const { return m_pvstpMode; }
    void SetPvstpMode(uint32_t mode) { m_pvstpMode = mode; }
    const EmProto_EMACAddress& GetBridgeMAC() const { return m_bridgeMAC; }
    void SetBridgeMAC(const EmProto_EMACAddress& mac) { m_bridgeMAC = mac; }
    uint32_t GetBridgeSystemId() const { return m_bridgeSystemId; }
    void SetBridgeSystemId(uint32_t id) { m_bridgeSystemId = id; }
    uint32_t GetBridgePriority() const { return m_bridgePriority; }
    void SetBridgePriority(uint32_t priority) { m_bridgePriority = priority; }
    const EmProto_EMACAddress& GetRootMAC() const { return m_rootMAC; }
    void SetRootMAC(const EmProto_EMACAddress& mac) { m_rootMAC = mac; }
    uint32_t GetRootSystemId() const { return m_rootSystemId; }
    void SetRootSystemId(uint32_t id) { m_rootSystemId = id; }
    uint32_t GetRootPriority() const { return m_rootPriority; }
    void SetRootPriority(uint32_t priority) { m_rootPriority = priority; }
    uint32_t GetRootCost() const { return m_rootCost; }
    void SetRootCost(uint32_t cost) { m_rootCost = cost; }
    uint32_t GetHelloInterval() const { return m_helloInterval; }
    void SetHelloInterval(uint32_t ms) { m_helloInterval = ms; }
    uint32_t GetForwardDelay() const { return m_forwardDelay; }
    void SetForwardDelay(uint32_t ms) { m_forwardDelay = ms; }
    uint32_t GetMaxAge() const { return m_maxAge; }
    void SetMaxAge(uint32_t ms) { m_maxAge = ms; }
    uint32_t GetPortPriority() const { return m_portPriority; }
    void SetPortPriority(uint32_t priority) { m_portPriority = priority; }
    uint32_t GetInstanceSetId() const { return m_instanceSetId; }
    void SetInstanceSetId(uint32_t id) { m_instanceSetId = id; }
    std::list<uint32_t>& GetLANIdList() { return m_lanIdList; }
    const std::list<uint32_t>& GetLANIdList() const { return m_lanIdList; }
    uint32_t GetMessageAge() const { return m_messageAge; }
    void SetMessageAge(uint32_t age) { m_messageAge = age; }
    uint32_t GetCistHops() const { return m_cistHops; }
    void SetCistHops(uint32_t hops) { m_cistHops = hops; }
    uint32_t GetExternalRootPriority() const { return m_externalRootPriority; }
    void SetExternalRootPriority(uint32_t priority) { m_externalRootPriority = priority; }
    const EmProto_EMACAddress& GetExternalRootMAC() const { return m_externalRootMAC; }
    void SetExternalRootMAC(const EmProto_EMACAddress& mac) { m_externalRootMAC = mac; }
    uint32_t GetExternalRootCost() const { return m_externalRootCost; }
    void SetExternalRootCost(uint32_t cost) { m_externalRootCost = cost; }
    uint32_t GetRegionalRootPriority() const { return m_regionalRootPriority; }
    void SetRegionalRootPriority(uint32_t priority) { m_regionalRootPriority = priority; }
    const EmProto_EMACAddress& GetRegionalRootMAC() const { return m_regionalRootMAC; }
    void SetRegionalRootMAC(const EmProto_EMACAddress& mac) { m_regionalRootMAC = mac; }
    uint32_t GetRegionalRootCost() const { return m_regionalRootCost; }
    void SetRegionalRootCost(uint32_t cost) { m_regionalRootCost = cost; }
    ConfigMultipleSpanningTreeConfigurations& GetMstc() { return m_mstc; }
    const ConfigMultipleSpanningTreeConfigurations& GetMstc() const { return m_mstc; }
    uint32_t GetVlan1Priority() const { return m_vlan1Priority; }
    void SetVlan1Priority(uint32_t priority) { m_vlan1Priority = priority; }
    const EmProto_EMACAddress& GetVlan1MAC() const { return m_vlan1MAC; }
    void SetVlan1MAC(const EmProto_EMACAddress& mac) { m_vlan1MAC = mac; }
    uint32_t GetVlan1PathCost() const { return m_vlan1PathCost; }
    void SetVlan1PathCost(uint32_t cost) { m_vlan1PathCost = cost; }
    uint32_t GetVlan1PortPriority() const { return m_vlan1PortPriority; }
    void SetVlan1PortPriority(uint32_t priority) { m_vlan1PortPriority = priority; }
    // The ID of the VLAN item the next per-VLAN bridge message goes on
    // from; 0 from the start.
    uint32_t GetVlanCursor() const { return m_vlanCursor; }
    void SetVlanCursor(uint32_t id) { m_vlanCursor = id; }
    bool GetAutoPickBridgeMAC() const { return m_autoPickBridgeMAC; }
    void SetAutoPickBridgeMAC(bool on) { m_autoPickBridgeMAC = on; }
    uint8_t GetMark() const { return m_mark; }
    void SetMark(uint8_t mark) { m_mark = mark; }
    uint8_t GetFlags() const { return m_flags; }
    void SetFlags(uint8_t flags) { m_flags = flags; }

    // 802.1D's timer range in milliseconds, 0.5 s to 255 s.
    static constexpr bool IsTimer(uint32_t ms) { return ms >= 500 && ms <= 255000; }
    static constexpr uint32_t ClampTimer(uint32_t ms) { return ms < 500 ? 500 : (ms > 255000 ? 255000 : ms); }
    static constexpr bool IsVlan(uint32_t v) { return v < 4096; }
    static constexpr uint32_t ClampVlan(uint32_t v) { return v > 4095 ? 4095 : v; }
    static constexpr uint32_t Clamp16(uint32_t v) { return v > 0xFFFF ? 0xFFFF : v; }
    static constexpr uint32_t Clamp8(uint32_t v) { return v > 255 ? 255 : v; }
    static constexpr bool IsAnyValue(uint32_t) { return true; }
    static constexpr uint32_t AnyValue(uint32_t v) { return v; }

private:
    void AdoptLists();
    template <class Call>
    void NotifyHooks(Call call)
    {
        if (const STPHooksHolder* hooks = FindHooks()) hooks->Notify(call);
    }
    static void AfterRead(ConfigBridge& bridge, unsigned version);
    void TakeVlan1Values();
    static void SwitchOff(InstanceList& list);

    uint32_t m_mode = kModeRstp;
    uint32_t m_type = 0;       // sent to the daemon unchanged
    uint32_t m_pvstpMode = 1;  // in mode pvstp: 0 runs as pvst, any other as rpvst
    EmProto_EMACAddress m_bridgeMAC;
    uint32_t m_bridgeSystemId = 0;
    uint32_t m_bridgePriority = 0x8000;
    EmProto_EMACAddress m_rootMAC;
    uint32_t m_rootSystemId = 0;
    uint32_t m_rootPriority = 0x8000;
    uint32_t m_rootCost = 0;
    uint32_t m_helloInterval = 2000;
    uint32_t m_forwardDelay = 15000;
    uint32_t m_maxAge = 20000;
    uint32_t m_portPriority = 0;
    InterfaceList m_interfaces;
    uint32_t m_instanceSetId = 0;
    std::list<uint32_t> m_lanIdList;  // IDs of the root's LAN ranges
    uint32_t m_messageAge = 0;
    uint32_t m_cistHops = 20;
    uint32_t m_externalRootPriority = 0x8000;
    EmProto_EMACAddress m_externalRootMAC;
    uint32_t m_externalRootCost = 0;
    uint32_t m_regionalRootPriority = 0x8000;
    EmProto_EMACAddress m_regionalRootMAC;
    uint32_t m_regionalRootCost = 0;
    InstanceList m_vlans;
    InstanceList m_mstis;
    ConfigMultipleSpanningTreeConfigurations m_mstc;  // a member, parent unset
    // Copies of VLAN instance 1's values, taken by archive reads.
    uint32_t m_vlan1Priority = 0x8000;
    EmProto_EMACAddress m_vlan1MAC;
    uint32_t m_vlan1PathCost = 0;
    uint32_t m_vlan1PortPriority = 32;
    uint32_t m_vlanCursor = 0;
    bool m_autoPickBridgeMAC = true;
    uint8_t m_mark = 0;   // cleared by the root; copied, never archived
    uint8_t m_flags = 0;  // the flag byte of the bridge message
    bool m_reading = false;  // within SerializeIn: nobody is told
};

}  // namespace STP
