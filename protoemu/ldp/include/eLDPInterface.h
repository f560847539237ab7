// ELDPInterface: one LDP interface of an emulated LDP router: the port
// interface it runs on, its address, its discovery and label advertisement
// modes (RFC 5036 sections 2.4 and 2.6.1), label space, hello timers, ATM
// session parameters with their label ranges, targeted peers,
// authentication, the filter of the labels it learns and its VPI/VCI id
// pairs.
#pragma once

#include <cstdint>
#include <map>
#include <vector>
#include <string>

#include "eComponentId.h"
#include "eConfigFields.h"
#include "eIPAddress.h"
#include "eInterfaceAccessor.h"
#include "eLDPAtmLabelRangeComponent.h"
#include "eLDPConfigLeaf.h"
#include "eLDPLabelSpaceId.h"
#include "eLDPLearnedLabelsFilter.h"
#include "eLDPServerHooks.h"
#include "eLDPTargetedPeer.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EInterfaceTable;

class EmProto_EInterfaceItem;
class EmProto_EMultiComponentId;
class ELDPLearnedLabelFromIf;
class ELDPRouter;

class ELDPInterface : public LDPConfig::ConfigLeaf<ELDPInterface, ELDPRouter> {
public:
    static constexpr int kVersion = 9;
    static constexpr uint32_t kListId = 1;           // the list's tag in its router
    static constexpr uint32_t kFieldInterfaceRef = 18;  // the reference's id in the interface
    static constexpr unsigned kMaxAtmLabelRanges = 15;
    static constexpr uint32_t kAuthenticationMd5 = 1;
    static constexpr uint32_t kDefaultHelloInterval = 5;
    static constexpr uint32_t kDefaultHelloHoldTime = 15;
    static constexpr uint8_t kHelloIntervalSet = 0x01;
    static constexpr uint8_t kHelloHoldTimeSet = 0x02;
    static constexpr EmProto_eHal::FieldClamp kPrefixRule{.min = 1, .max = 32};
    // Label advertisement (RFC 5036 section 2.6.1.1).
    enum AdvertiseMode : int32_t { kDownstreamUnsolicited = 1, kDownstreamOnDemand = 2 };
    // 0 basic discovery, 1 and 2 the two extended ones.
    enum DiscoveryMode : int32_t { kDiscoveryBasic = 0, kDiscoveryExtended = 1, kDiscoveryExtendedOnly = 2 };
    enum PriorEnableState : uint32_t { kPriorNone = 0, kPriorEnabled = 1, kPriorDisabled = 2 };
    // The routed IPv4 ATM encapsulations of the interface table.
    static constexpr unsigned kAtmVmrIpV4 = 1;
    static constexpr unsigned kAtmLlcrClip = 6;

    using TargetedPeerList = EmProto_eHal::EUniqueIDMapComponent2<ELDPTargetedPeer>;
    using AtmLabelRangeList = EmProto_eHal::EUniqueIDMapComponent2<ELDPAtmLabelRangeComponent>;
    using VpiVciIdMap = std::map<uint32_t, uint32_t>;

    enum Field : uint32_t {
        kFieldTargetedPeers = ELDPTargetedPeer::kListId,
        kFieldAddress = 2,
        kFieldPrefixLength = 3,
        kFieldAdvertiseMode = 4,
        kFieldReservedSetting = 5,
        kFieldLabelSpaceId = 6,
        kFieldDiscoveryMode = 7,
        kFieldInterfaceId = 8,
        kFieldLearnedLabelFilter = 9,
        kFieldAtmLabelRanges = ELDPAtmLabelRangeComponent::kListId,
        kFieldAtmMergeCapability = 11,
        kFieldAtmVcDirection = 12,
        kFieldAtmSessionEnabled = 13,
        kFieldAuthenticationType = 14,
        kFieldAuthenticationKey = 15,
        kFieldOptionFlag = 16,
        kFieldOptionMode = 17,
    };

    ELDPInterface();
    // Every member but the parent, the prior enable state and the VPI/VCI
    // pairs; the address the resolved one, the label space held within 16
    // bits, both lists deep copies.
    ELDPInterface(const ELDPInterface& other);
    ELDPInterface& operator=(const ELDPInterface& other) { return EmProto_eHal::CopyAndSwap(*this, other); }
    ~ELDPInterface() override;

    // Tells the root's hooks first.
    bool SetId(uint32_t id);
    // The router's path, then 1 and the ID.
    void GetIDPath(EmProto_EComponentId& path) const;
    // The root's hooks; null outside a tree.
    const ELDPServerHooksHolder* GetServerHooks() const;

    bool IsEnabled() const { return m_enabled; }
    // Tells the hooks, then records whether the interface was enabled.
    void SetEnabled(bool on);
    uint32_t GetPriorEnableState() const { return m_priorEnableState; }
    void ClearEnableState() { m_priorEnableState = kPriorNone; }
    bool IsEnableUnchanged() const;
    // The handler refuses no interface for its address.
    bool HasValidAddress() const { return true; }

    // The first id of the reference, whatever its kind.
    uint32_t GetInterfaceId() const
    {
        const std::vector<uint32_t>& ids = m_interfaceRef.GetIds();
        return ids.empty() ? 0 : ids.front();
    }
    // Tells the hooks, then makes the reference the default kind naming
    // `id` alone.
    void SetInterfaceId(uint32_t id);
    const EInterfaceAccessorImpl<ELDPInterface>& GetInterfaceRef() const { return m_interfaceRef; }
    EInterfaceAccessorImpl<ELDPInterface>& GetInterfaceRef() { return m_interfaceRef; }
    // The port's interface the reference names; null outside a tree whose
    // root holds the interface table.
    const EmProto_EInterfaceItem* FindInterfaceItem() const;
    bool IsAtmRoutedInterface() const;
    bool GetGatewayAddress(EmProto_EIPAddress& out) const;
    // The resolved interface's address, else the one stored.
    const EmProto_EIPAddress& GetAddress() const;
    // Also points the reference at the port's interface of that address
    // (none when the table has none).
    void SetAddress(const EmProto_EIPAddress& address);
    uint32_t GetPrefixLength() const;
    // 1 for 0, 32 for anything longer, as an edit stores it.
    void SetPrefixLength(uint32_t length) { m_prefixLength = kPrefixRule(length); }
    // The resolved interface's description for the default kind (null when
    // none resolves), the reference's own description for another.
    const std::string* GetInterfaceName() const;
    // The last item a walk over a router's interfaces resolved: the table
    // does not change while a push walks it, and most interfaces of a
    // router name one of a few items.
    struct NameCache {
        const EmProto_EInterfaceTable* table = nullptr;
        uint32_t id = 0;
        const std::string* name = nullptr;
    };
    // GetInterfaceName, the table asked only for an item other than the
    // cache's last one.
    const std::string* GetInterfaceName(NameCache& cache) const;
    const EmProto_EIPAddress& GetLowerLayerAddress() const { return m_lowerLayerAddress; }
    void SetLowerLayerAddress(const EmProto_EIPAddress& address) { m_lowerLayerAddress = address; }

    int32_t GetAdvertiseMode() const { return m_advertiseMode; }
    // Downstream unsolicited while the discovery is extended only; what was
    // stored.
    int32_t SetAdvertiseMode(int32_t mode);
    int32_t GetDiscoveryMode() const { return m_discoveryMode; }
    void SetDiscoveryMode(int32_t mode);
    int32_t GetReservedSetting() const { return m_reservedSetting; }
    void SetReservedSetting(int32_t value) { m_reservedSetting = value; }
    const ELdpLabelSpaceId& GetLabelSpaceId() const { return m_labelSpaceId; }
    void SetLabelSpaceId(const ELdpLabelSpaceId& id) { m_labelSpaceId = id; }
    const ELDPLearnedLabelsFilter& GetLearnedLabelFilter() const { return m_learnedLabelFilter; }
    void SetLearnedLabelFilter(const ELDPLearnedLabelsFilter& filter) { m_learnedLabelFilter = filter; }
    int32_t GetAtmMergeCapability() const { return m_atmMergeCapability; }
    // Stores 0, whatever it is given: only an archive brings another value.
    bool SetAtmMergeCapability(int32_t capability);
    int32_t GetAtmVcDirection() const { return m_atmVcDirection; }
    bool SetAtmVcDirection(int32_t direction);
    bool GetAtmSessionEnabled() const { return m_atmSessionEnabled; }
    bool SetAtmSessionEnabled(bool on);
    uint32_t GetAuthenticationType() const { return m_authenticationType; }
    void SetAuthenticationType(uint32_t type) { m_authenticationType = type; }
    const std::string& GetAuthenticationKey() const { return m_authenticationKey; }
    // Kept only while the authentication type is MD5.
    void SetAuthenticationKey(const std::string& key);
    bool GetOptionFlag() const { return m_optionFlag; }
    void SetOptionFlag(bool on) { m_optionFlag = on; }
    uint32_t GetOptionMode() const { return m_optionMode; }
    void SetOptionMode(uint32_t mode) { m_optionMode = mode; }
    uint32_t GetHelloInterval() const { return m_helloInterval; }
    void SetHelloInterval(uint32_t seconds);
    uint32_t GetHelloHoldTime() const { return m_helloHoldTime; }
    void SetHelloHoldTime(uint32_t seconds);
    uint8_t GetHelloSetMask() const { return m_helloSetMask; }

    const VpiVciIdMap& GetVpiVciIdMap() const { return m_vpiVciIdMap; }
    uint32_t SetVpiVciIdPair(uint32_t key, uint32_t value) { return m_vpiVciIdMap[key] = value; }
    // Keeps the pairs of the ATM labels learned (a new one with 0) and no
    // other.
    void RebuildVpiVciIdMap(const ELDPLearnedLabelFromIf& labels);

    TargetedPeerList& GetTargetedPeers() { return m_targetedPeers; }
    const TargetedPeerList& GetTargetedPeers() const { return m_targetedPeers; }
    const ELDPTargetedPeer* FindTargetedPeer(uint32_t id) const { return m_targetedPeers.GetByID(id); }
    uint32_t AddTargetedPeer(const ELDPTargetedPeer& peer);
    bool RemoveTargetedPeer(uint32_t id) { return m_targetedPeers.EraseByID(id); }
    bool ModifyTargetedPeer(uint32_t id, const ELDPTargetedPeer& peer) { return m_targetedPeers.ModifyByID(id, peer); }
    void GetTargetedPeerIds(EmProto_EMultiComponentId& out) const;
    AtmLabelRangeList& GetAtmLabelRanges() { return m_atmLabelRanges; }
    const AtmLabelRangeList& GetAtmLabelRanges() const { return m_atmLabelRanges; }
    const ELDPAtmLabelRangeComponent* FindAtmLabelRange(uint32_t id) const { return m_atmLabelRanges.GetByID(id); }
    // 0, nothing added, once 15 ranges are held (the ATM session parameters
    // carry no more).
    uint32_t AddAtmLabelRange(const ELDPAtmLabelRangeComponent& range);
    bool RemoveAtmLabelRange(uint32_t id) { return m_atmLabelRanges.EraseByID(id); }
    bool ModifyAtmLabelRange(uint32_t id, const ELDPAtmLabelRangeComponent& range)
    {
        return m_atmLabelRanges.ModifyByID(id, range);
    }
    const ELDPAtmLabelRangeComponent* GetAtmLabelRangeAt(uint32_t n) const;

    // Archives are read after a Reset, versions 1 to 9; an edit of an id not
    // here (the lists, the reference) is refused.
    static const EmProto_eHal::ConfigFields<ELDPInterface>& Fields();

private:
    // The interface id of versions 3 to 7, where the reference came later.
    static void ReadFormerInterfaceId(ELDPInterface& i, EmProto_EArchive& ar);
    template <class Call>
    void Notify(Call call) const;

    uint32_t m_priorEnableState = kPriorNone;
    TargetedPeerList m_targetedPeers;
    EmProto_EIPAddress m_address;  // used when the reference does not resolve
    uint32_t m_prefixLength = 0;
    int32_t m_advertiseMode = kDownstreamUnsolicited;
    int32_t m_reservedSetting = 1;
    ELdpLabelSpaceId m_labelSpaceId;
    int32_t m_discoveryMode = kDiscoveryBasic;
    ELDPLearnedLabelsFilter m_learnedLabelFilter;
    int32_t m_atmMergeCapability = 0;  // the two-bit merge field of the ATM session parameters
    int32_t m_atmVcDirection = 1;
    AtmLabelRangeList m_atmLabelRanges;
    VpiVciIdMap m_vpiVciIdMap;
    uint32_t m_authenticationType = 0;
    std::string m_authenticationKey;
    bool m_enabled = false;
    bool m_atmSessionEnabled = false;
    bool m_optionFlag = false;
    // In no archive and no edit: only their setters change them, and the
    // daemon takes them only when both were set.
    uint8_t m_helloSetMask = 0;
    uint32_t m_helloInterval = kDefaultHelloInterval;
    uint32_t m_helloHoldTime = kDefaultHelloHoldTime;
    uint32_t m_optionMode = 0;
    EInterfaceAccessorImpl<ELDPInterface> m_interfaceRef;
    EmProto_EIPAddress m_lowerLayerAddress;  // in no archive and no edit
};
