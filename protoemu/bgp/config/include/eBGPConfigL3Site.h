// An L3 VPN site of a BGP neighbour range (RFC 4364; tag 2): one VPN
// routing instance or a run of like instances, with its route
// distinguisher, route targets and VPN route ranges, and its multicast VPN
// settings (RFC 6513, RFC 6514): the group address, the inclusive tunnel,
// the upstream-multicast-hop route targets with their selection ranges, and
// its multicast sender and receiver sites. Also two small multicast records
// no map holds.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "eBGPConfigMcastSite.h"
#include "eBGPConfigRouteRange.h"
#include "eBGPConfigClusterList.h"
#include "eBGPConfigTreeNodes.h"
#include "eConfigFields.h"
#include "eConfigLeaf.h"
#include "eIPAddress.h"
#include "eMulticastLDPConfigOpaqueValueElement.h"
#include "eUniqueIDMapComponent.h"
#include "eVPNConfigRouteDistinguisher.h"

class EmProto_EArchive;

namespace EVPN {
class ConfigL3Site;
}

namespace EBGP {

// Values of the daemon message nothing in the model writes.
struct L3SiteRuntime {
    uint8_t byte = 0;
    uint16_t value16 = 0;
    uint32_t word = 0;
    EmProto_EIPAddress address1;
    bool flags[4] = {};
    bool flag5 = false;
    EmProto_EIPAddress address2;
    EmProto_EIPAddress address3;
    bool flag6 = true;
};

class ConfigL3Site : public EmProto_eHal::ConfigLeaf<ConfigL3Site, ConfigNeighborRange>, public EMulticastLDPOpaqueValueHolder {
public:
    using Leaf = EmProto_eHal::ConfigLeaf<ConfigL3Site, ConfigNeighborRange>;
    static constexpr uint32_t kListId = kTagL3Site;
    using TargetList = std::list<EVPN::ConfigRouteDistinguisher>;
    using Element = EMulticastLDPConfigOpaqueValueElement;
    using OpaqueValueList = EmProto_eHal::EUniqueIDMapComponentWithParent<Element, const ConfigL3Site*>;
    using VPNRouteRanges = EmProto_eHal::EUniqueIDMapComponent2<ConfigVPNRouteRange>;
    using UmhRouteRanges = EmProto_eHal::EUniqueIDMapComponent2<ConfigUmhSelectionRouteRange>;
    using ReceiverSites = EmProto_eHal::EUniqueIDMapComponent2<ConfigMcastReceiverSite>;
    using SenderSites = EmProto_eHal::EUniqueIDMapComponent2<ConfigMcastSenderSite>;
    // The four route-target lists.
    enum Targets : unsigned { kRouteTargets, kImportRouteTargets, kUmhRouteTargets, kUmhImportRouteTargets };

    static constexpr int kVersion = 13;
    static constexpr unsigned kMaxMcastSites = 500;
    static constexpr uint32_t kMaxSiteCount = 0xFFFF;
    static constexpr EmProto_eHal::FieldClamp kLabelRule{.min = 16, .max = 0xFFFFFF};

    ConfigL3Site();
    ConfigL3Site(const ConfigL3Site& other);
    ConfigL3Site& operator=(const ConfigL3Site& other);
    // Takes the VPN model's site: ID, enabled flag, the four route-target
    // lists and its route ranges as VPN route ranges; no multicast sites.
    ConfigL3Site& operator=(const EVPN::ConfigL3Site& other);
    ~ConfigL3Site() override;

    void GetIDPath(EmProto_EComponentId& path) const override;

    bool IsEnabled() const { return m_enabled; }
    // Going from disabled to enabled clears the working option A of every
    // sender site.
    void SetEnabled(bool enabled);
    // What enabling does, also when the owning neighbour range comes back.
    void RefreshOnEnable();

    // The route-target lists. Changing the route targets (the import route
    // targets) changes their UMH twin too while it follows them.
    const TargetList& GetTargets(Targets which) const { return *TargetsOf(which); }
    // 0 for a UMH list while the site has no UMH gate and no UMH selection
    // range; its entries stay reachable by position.
    unsigned GetTargetCount(Targets which) const;
    // Null past the end.
    const EVPN::ConfigRouteDistinguisher* GetTargetAt(Targets which, unsigned position) const;
    void SetTargets(Targets which, const TargetList& list);
    void ClearTargets(Targets which) { SetTargets(which, TargetList()); }
    void AppendTarget(Targets which, const EVPN::ConfigRouteDistinguisher& target);
    void SetRouteTargets(const TargetList& list) { SetTargets(kRouteTargets, list); }
    void SetImportRouteTargets(const TargetList& list) { SetTargets(kImportRouteTargets, list); }
    void SetUmhRouteTargets(const TargetList& list) { SetTargets(kUmhRouteTargets, list); }
    void SetUmhImportRouteTargets(const TargetList& list) { SetTargets(kUmhImportRouteTargets, list); }
    bool GetUmhRouteTargetsFollow() const { return m_umhFollow; }
    // True copies the route targets at once; false stops the import twin
    // following too.
    void SetUmhRouteTargetsFollow(bool follow);
    bool GetUmhImportTargetsFollow() const { return m_umhImportFollow; }
    void SetUmhImportTargetsFollow(bool follow);
    bool GetUmhGate() const { return m_umhGate; }
    void SetUmhGate(bool gate) { m_umhGate = gate; }

    const EVPN::ConfigRouteDistinguisher& GetRouteDistinguisher() const { return m_routeDistinguisher; }
    EVPN::ConfigRouteDistinguisher& GetRouteDistinguisher() { return m_routeDistinguisher; }
    void SetRouteDistinguisher(const EVPN::ConfigRouteDistinguisher& rd) { m_routeDistinguisher = rd; }
    EmProto_EIPAddress GetGroupAddress() const { return m_groupAddress; }
    void SetGroupAddress(const EmProto_EIPAddress& address) { m_groupAddress = GroupAddressRule(address); }
    // Not multicast: 239.1.1.1; the link-local block: 224.0.1.0; class D:
    // kept; above it (IPv6 multicast too): 239.255.255.255.
    static EmProto_EIPAddress GroupAddressRule(const EmProto_EIPAddress& address);
    EmProto_EIPAddress GetGroupAddressStep() const { return m_groupAddressStep; }
    void SetGroupAddressStep(const EmProto_EIPAddress& step) { m_groupAddressStep = step; }

    // The cluster values sent with the site.
    const ConfigClusterList& GetClusterList() const { return m_clusterList; }
    ConfigClusterList& GetClusterList() { return m_clusterList; }
    void SetClusterList(const ConfigClusterList& list) { m_clusterList = list; }
    // The site's message part with the list.
    unsigned GetClusterListEncodedSize() const { return m_clusterList.GetEncodedSize(36); }

    uint32_t GetWordA() const { return m_wordA; }
    void SetWordA(uint32_t v) { m_wordA = v; }
    uint32_t GetRuntimeWord() const { return m_runtimeWord; }
    void SetRuntimeWord(uint32_t v) { m_runtimeWord = v; }
    bool GetOptionA() const { return m_optionA; }
    void SetOptionA(bool v) { m_optionA = v; }
    bool GetOptionB() const { return m_optionB; }
    void SetOptionB(bool v) { m_optionB = v; }
    bool GetOptionC() const { return m_optionC; }
    void SetOptionC(bool v) { m_optionC = v; }
    bool GetOptionD() const { return m_optionD; }
    void SetOptionD(bool v) { m_optionD = v; }
    bool GetOptionE() const { return m_optionE; }
    // Taken only while the site stands for more than one instance.
    void SetOptionE(bool v)
    {
        if (m_siteCount > 1) m_optionE = v;
    }
    int32_t GetTunnelType() const { return m_tunnelType; }
    void SetTunnelType(int32_t v) { m_tunnelType = v; }
    uint32_t GetP2mpId() const { return m_p2mpId; }
    void SetP2mpId(uint32_t v) { m_p2mpId = v; }
    EmProto_EIPAddress GetP2mpIdAddress() const { return McastSiteRules::WordAddress(m_p2mpId); }
    void SetP2mpIdAddress(const EmProto_EIPAddress& a) { m_p2mpId = McastSiteRules::AddressWord(a); }
    uint16_t GetTunnelId() const { return m_tunnelId; }
    void SetTunnelId(uint16_t v) { m_tunnelId = v; }
    uint32_t GetTunnelLabel() const { return m_tunnelLabel; }
    void SetTunnelLabel(uint32_t v) { m_tunnelLabel = kLabelRule(v); }
    uint32_t GetSiteCount() const { return m_siteCount; }
    // 1 for 0, at most 0xFFFF; more than one instance has no multicast
    // sites of its own.
    void SetSiteCount(uint32_t count);
    const L3SiteRuntime& GetRuntime() const { return m_runtime; }

    VPNRouteRanges& GetVPNRouteRanges() { return m_vpnRouteRanges; }
    const VPNRouteRanges& GetVPNRouteRanges() const { return m_vpnRouteRanges; }
    UmhRouteRanges& GetUmhSelectionRouteRanges() { return m_umhRouteRanges; }
    const UmhRouteRanges& GetUmhSelectionRouteRanges() const { return m_umhRouteRanges; }
    ReceiverSites& GetReceiverSites() { return m_receiverSites; }
    const ReceiverSites& GetReceiverSites() const { return m_receiverSites; }
    SenderSites& GetSenderSites() { return m_senderSites; }
    const SenderSites& GetSenderSites() const { return m_senderSites; }
    OpaqueValueList& GetOpaqueValues() { return m_opaqueValues; }
    const OpaqueValueList& GetOpaqueValues() const { return m_opaqueValues; }
    // Adds a copy of each, keeping what the list held.
    void AddOpaqueValues(const Element::List& elements);
    Element::List GetOpaqueValueList() const;

    // At most 500: fewer keep the lowest IDs, more add default sites under
    // the next free IDs.
    void SetReceiverSiteCount(uint16_t count);
    void SetSenderSiteCount(uint16_t count);

    using Leaf::ProcessEdit;
    using Leaf::SerializeIn;
    using Leaf::SerializeOut;

    static const EmProto_eHal::ConfigFields<ConfigL3Site>& Fields();

private:
    TargetList* TargetsOf(Targets which);
    const TargetList* TargetsOf(Targets which) const;
    // The UMH twin of a list that follows it now, else null.
    TargetList* Follower(Targets which);
    void EmptyMcastSites();
    static void ReadOpaqueValueList(ConfigL3Site& site, EmProto_EArchive& ar);
    static void SkipAddress(ConfigL3Site& site, EmProto_EArchive& ar);

    TargetList m_routeTargets;
    TargetList m_importRouteTargets;
    VPNRouteRanges m_vpnRouteRanges;
    EVPN::ConfigRouteDistinguisher m_routeDistinguisher;
    EmProto_EIPAddress m_groupAddress;  // 239.1.1.1
    ConfigClusterList m_clusterList;
    uint32_t m_wordA = 0;
    uint32_t m_runtimeWord = 0;
    bool m_enabled = false;
    bool m_optionA = false;
    bool m_optionB = false;
    ReceiverSites m_receiverSites;
    SenderSites m_senderSites;
    int32_t m_tunnelType = 0;
    bool m_optionC = true;
    uint32_t m_p2mpId = 0;
    uint16_t m_tunnelId = 0;
    bool m_optionD = false;
    uint32_t m_tunnelLabel = 16;
    uint32_t m_siteCount = 1;
    EmProto_EIPAddress m_groupAddressStep;  // 0.0.0.1
    bool m_optionE = false;
    OpaqueValueList m_opaqueValues;
    bool m_umhFollow = true;
    bool m_umhImportFollow = true;
    TargetList m_umhRouteTargets;
    TargetList m_umhImportRouteTargets;
    UmhRouteRanges m_umhRouteRanges;
    bool m_umhGate = false;
    L3SiteRuntime m_runtime;
};

// A receiver and a sender record of a multicast flow, kept with their own
// archive forms.
class ConfigTempMcastReceiverSite {
public:
    static constexpr int kVersion = 1;

    bool operator==(const ConfigTempMcastReceiverSite& other) const = default;

    uint32_t GetWord0() const { return m_word0; }
    void SetWord0(uint32_t v) { m_word0 = v; }
    uint32_t GetWord1() const { return m_word1; }
    void SetWord1(uint32_t v) { m_word1 = v; }
    const EmProto_EIPAddress& GetAddress() const { return m_address; }
    void SetAddress(const EmProto_EIPAddress& a) { m_address = a; }
    bool GetFlag() const { return m_flag; }
    void SetFlag(bool v) { m_flag = v; }

    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<ConfigTempMcastReceiverSite>& Fields();

private:
    uint32_t m_word0 = 0;  // not archived
    uint32_t m_word1 = 0;
    EmProto_EIPAddress m_address;
    bool m_flag = false;
};

class ConfigTempMcastSenderSite {
public:
    static constexpr int kVersion = 1;

    bool operator==(const ConfigTempMcastSenderSite& other) const = default;

    uint32_t GetWord0() const { return m_word0; }
    void SetWord0(uint32_t v) { m_word0 = v; }
    uint32_t GetWord1() const { return m_word1; }
    void SetWord1(uint32_t v) { m_word1 = v; }
    const EmProto_EIPAddress& GetAddress() const { return m_address; }
    void SetAddress(const EmProto_EIPAddress& a) { m_address = a; }
    int32_t GetCount() const { return m_count; }
    void SetCount(int32_t v) { m_count = v; }
    bool GetFlag() const { return m_flag; }
    void SetFlag(bool v) { m_flag = v; }

    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<ConfigTempMcastSenderSite>& Fields();

private:
    uint32_t m_word0 = 0;  // not archived
    uint32_t m_word1 = 0;
    EmProto_EIPAddress m_address;
    int32_t m_count = 1;
    bool m_flag = false;
};

}  // namespace EBGP
