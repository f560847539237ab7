// EBGP::ConfigNeighborRange: one range of emulated BGP peers of a port (path
// [3, id]): the peers' count, their shared local address or interface, the
// device under test's address, AS numbers, timers, graceful restart (RFC
// 4724), authentication (RFC 2385), capability and learned-route filters,
// and the eight child lists the peers advertise from.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "eBGPConfigAdVplsRange.h"
#include "eBGPConfigAttributes.h"
#include "eBGPConfigEVPN.h"
#include "eBGPConfigFilters.h"
#include "eBGPConfigL2Site.h"
#include "eBGPConfigL3Site.h"
#include "eBGPConfigOpaqueRouteRange.h"
#include "eBGPConfigRouteRange.h"
#include "eBGPConfigTreeNodes.h"
#include "eBGPConfigUserDefinedAfiSafi.h"
#include "eBGPServerHooks.h"
#include "eBlob.h"
#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eFlapInfo.h"
#include "eIPAddress.h"
#include "eInterfaceAccessor.h"
#include "eProtocolName.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;
class EmProto_EInterfaceItem;
class EBGPNeighborRange;
class EBGPInternalNeighborRange;
class EBGPExternalNeighborRange;

namespace EBGP {

class ConfigNeighborRange : public EmProto_eHal::ConfigComponent2, public NeighborPeerTypes {
public:
    static constexpr int kVersion = 31;
    // The newest form without the BGP-LS attributes: what a range whose
    // BGP-LS attributes are the defaults writes.
    static constexpr int kVersionWithoutBgpLs = 30;
    static constexpr uint32_t kListId = kTagNeighborRange;
    // The reference's field id below the range.
    static constexpr uint32_t kFieldInterfaceReference = 45;
    // The edit of the reference's interface IDs.
    static constexpr uint32_t kFieldInterfaceIds = 20;
    static constexpr uint32_t kMaxTwoByteAs = 0xFFFF;
    // The daemon's peer-pair message carries the peer count in 16 bits.
    static constexpr uint32_t kMaxPeers = 0xFFFF;
    static constexpr uint32_t kAuthenticationMd5 = 1;
    // Graceful restart time: a 12-bit field (RFC 4724 section 3).
    static constexpr uint32_t kMinRestartTime = 1;
    static constexpr uint32_t kMaxRestartTime = 4095;
    // Set after every archive from version 24 on.
    static constexpr uint16_t kOptionsAlwaysSet = 0x0002;

    using RouteRanges = EmProto_eHal::EUniqueIDMapComponent2<ConfigRouteRange>;
    using L3Sites = EmProto_eHal::EUniqueIDMapComponent2<ConfigL3Site>;
    using MPLSRouteRanges = EmProto_eHal::EUniqueIDMapComponent2<ConfigMPLSRouteRange>;
    using L2Sites = EmProto_eHal::EUniqueIDMapComponent2<ConfigL2Site>;
    using OpaqueRouteRanges = EmProto_eHal::EUniqueIDMapComponent2<ConfigOpaqueRouteRange>;
    using AdVplsRanges = EmProto_eHal::EUniqueIDMapComponent2<ConfigAdVplsRange>;
    using UserDefinedAfiSafis = EmProto_eHal::EUniqueIDMapComponent2<ConfigUserDefinedAfiSafi>;
    using EthernetSegments = EmProto_eHal::EUniqueIDMapComponent2<ConfigBGPES>;
    using ImportFilters = EmProto_eHal::EUniqueIDMapComponent2<ConfigOpaqueRouteImportFilters>;
    using FamilyList = std::vector<EmProto_eHal::EmProto_ConfigAddressFamilyId>;
    using PrefixFilters = std::vector<ConfigPrefixFilter>;
    using InterfaceReference = EInterfaceAccessorImpl<ConfigNeighborRange>;

    ConfigNeighborRange();
    // Every configured member but the parent (null in a copy), the BGP-LS
    // record and the raw blob; the child lists deep copies under this range.
    ConfigNeighborRange(const ConfigNeighborRange& other);
    ConfigNeighborRange& operator=(const ConfigNeighborRange& other);
    ~ConfigNeighborRange() override;

    // ---- tree
    uint32_t GetLocalId() const { return m_localId; }
    // Stores the ID, then re-points the interface reference.
    bool SetLocalId(uint32_t id);
    const NeighborRangeOwner* GetParent() const { return m_parent; }
    void SetParent(const NeighborRangeOwner* parent) { m_parent = parent; }
    // The root's list hands its items the root as a plain component; a
    // null one keeps the stored parent.
    void SetParent(const EmProto_eHal::ConfigComponent2* parent)
    {
        if (parent != nullptr) m_parent = dynamic_cast<const NeighborRangeOwner*>(parent);
    }
    // The parent's path (the root has none), then 3 and the ID.
    void GetIDPath(EmProto_EComponentId& path) const;

    // ---- archive and edits
    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);
    // One edited field (the first id); false for an empty path or an id the
    // range does not edit.
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar);

    // ---- peers
    uint32_t GetPeerType() const { return m_peerType; }
    // A change to internal or external gives every plain route range that
    // type's defaults and leaves one peer.
    void SetPeerType(uint32_t type);
    bool IsEnabled() const { return m_enabled; }
    // Tells the hooks; re-enabling refreshes the L3 sites.
    void SetEnabled(bool enabled);
    uint32_t GetNumberOfPeers() const { return m_numberOfPeers; }
    // At most kMaxPeers.
    void SetNumberOfPeers(uint32_t n) { m_numberOfPeers = n < kMaxPeers ? n : kMaxPeers; }
    const EmProto_EIPAddress& GetLocalAddress() const { return m_localAddress; }
    // Tells the hooks, stores, then re-points the interface reference.
    void SetLocalAddress(const EmProto_EIPAddress& address);
    const EmProto_EIPAddress& GetDutAddress() const { return m_dutAddress; }
    void SetDutAddress(const EmProto_EIPAddress& address) { m_dutAddress = address; }
    const EmProto_EFlapInfo& GetFlapInfo() const { return m_flapInfo; }
    void SetFlapInfo(const EmProto_EFlapInfo& info) { m_flapInfo = info; }

    // ---- AS numbers (RFC 6793; the dotted form of RFC 5396)
    uint32_t GetLocalAs() const { return m_localAs; }
    // Above 0xFFFF only with four-byte AS numbers.
    void SetLocalAs(uint32_t as);
    uint32_t GetRemoteAs() const { return m_remoteAs; }
    void SetRemoteAs(uint32_t as) { m_remoteAs = as; }
    uint32_t GetAsNumberMode() const { return m_asNumberMode; }
    void SetAsNumberMode(uint32_t mode) { m_asNumberMode = mode; }
    bool GetFourByteAs() const { return m_fourByteAs; }
    // Off cuts the local AS to 0xFFFF.
    void SetFourByteAs(bool on);
    bool GetAsDotNotation() const { return m_asDotNotation; }
    // "65001" or "high:low"; any other text changes nothing.
    void SetLocalAsText(const std::string& text);
    std::string GetLocalAsText() const;

    // ---- session
    uint32_t GetNextHopId() const { return m_nextHopId; }
    void SetNextHopId(uint32_t id) { m_nextHopId = id; }
    bool GetNextHopIdEnabled() const { return m_nextHopIdEnabled; }
    void SetNextHopIdEnabled(bool on) { m_nextHopIdEnabled = on; }
    uint32_t GetBgpId() const { return m_bgpId; }
    void SetBgpId(uint32_t id) { m_bgpId = id; }
    bool GetBgpIdEnabled() const { return m_bgpIdEnabled; }
    void SetBgpIdEnabled(bool on) { m_bgpIdEnabled = on; }
    uint32_t GetUpdateInterval() const { return m_updateInterval; }
    void SetUpdateInterval(uint32_t v) { m_updateInterval = v; }
    uint32_t GetHoldTime() const { return m_holdTime; }
    void SetHoldTime(uint32_t v) { m_holdTime = v; }
    uint32_t GetKeepaliveTime() const { return m_keepaliveTime; }
    void SetKeepaliveTime(uint32_t v) { m_keepaliveTime = v; }
    bool GetStaggeredStartEnabled() const { return m_staggeredStartEnabled; }
    void SetStaggeredStartEnabled(bool on) { m_staggeredStartEnabled = on; }
    uint32_t GetStaggeredStartPeriod() const { return m_staggeredStartPeriod; }
    void SetStaggeredStartPeriod(uint32_t v) { m_staggeredStartPeriod = v; }
    uint32_t GetTcpWindowSize() const { return m_tcpWindowSize; }
    void SetTcpWindowSize(uint32_t v) { m_tcpWindowSize = v; }
    uint32_t GetUpdatesPerIteration() const { return m_updatesPerIteration; }
    void SetUpdatesPerIteration(uint32_t v) { m_updatesPerIteration = v; }
    uint32_t GetAuthenticationType() const { return m_authenticationType; }
    void SetAuthenticationType(uint32_t v) { m_authenticationType = v; }
    const std::string& GetMd5Key() const { return m_md5Key; }
    void SetMd5Key(const std::string& key) { m_md5Key = key; }
    uint32_t GetBfdMode() const { return m_bfdMode; }
    void SetBfdMode(uint32_t v) { m_bfdMode = v; }
    bool GetBfdRegistration() const { return m_bfdRegistration; }
    void SetBfdRegistration(bool on) { m_bfdRegistration = on; }
    uint8_t GetTtl() const { return m_ttl; }
    void SetTtl(uint8_t ttl) { m_ttl = ttl; }
    uint16_t GetOptions() const { return m_options; }
    void SetOptions(uint16_t options) { m_options = options; }
    void SetOptionBit0(bool on) { m_options = static_cast<uint16_t>(on ? (m_options | 1) : (m_options & ~1)); }
    bool GetDiscardSignedRoutes() const { return m_discardSignedRoutes; }
    void SetDiscardSignedRoutes(bool on) { m_discardSignedRoutes = on; }
    bool GetSendSignature() const { return m_sendSignature; }
    void SetSendSignature(bool on) { m_sendSignature = on; }

    // ---- graceful restart
    bool GetGracefulRestart() const { return m_gracefulRestart; }
    void SetGracefulRestart(bool on) { m_gracefulRestart = on; }
    bool GetLongLivedGracefulRestart() const { return m_longLivedGracefulRestart; }
    void SetLongLivedGracefulRestart(bool on) { m_longLivedGracefulRestart = on; }
    uint32_t GetStaleTime() const { return m_staleTime; }
    void SetStaleTime(uint32_t v) { m_staleTime = v; }
    uint32_t GetRestartTime() const { return m_restartTime; }
    // Only 1 to 4095; any other value is ignored.
    void SetRestartTime(uint32_t v)
    {
        if (v >= kMinRestartTime && v <= kMaxRestartTime) m_restartTime = v;
    }
    bool GetActAsRestarted() const { return m_actAsRestarted; }
    void SetActAsRestarted(bool on) { m_actAsRestarted = on; }

    // ---- values kept for the daemon message
    uint32_t GetReservedNumber() const { return m_reservedNumber; }
    void SetReservedNumber(uint32_t v) { m_reservedNumber = v; }
    bool GetReservedFlag() const { return m_reservedFlag; }
    void SetReservedFlag(bool v) { m_reservedFlag = v; }
    uint32_t GetReservedMode() const { return m_reservedMode; }
    void SetReservedMode(uint32_t v) { m_reservedMode = v; }
    uint8_t GetReservedByte(unsigned i) const { return i < m_reservedBytes.size() ? m_reservedBytes[i] : 0; }
    void SetReservedByte(unsigned i, uint8_t v)
    {
        if (i < m_reservedBytes.size()) m_reservedBytes[i] = v;
    }
    const std::array<uint8_t, 6>& GetReservedMac() const { return m_reservedMac; }
    void SetReservedMac(const std::array<uint8_t, 6>& mac) { m_reservedMac = mac; }
    const EmProto_EIPAddress& GetReservedAddress() const { return m_reservedAddress; }
    void SetReservedAddress(const EmProto_EIPAddress& a) { m_reservedAddress = a; }
    uint32_t GetReservedWord() const { return m_reservedWord; }
    void SetReservedWord(uint32_t v) { m_reservedWord = v; }
    const EmProto_EBlob& GetReservedBlob() const { return m_reservedBlob; }
    // BGP-LS values the daemon message carries; not archived, edited or
    // copied with the range.
    const BGPLSConfigAttributes& GetBgpLsAttributes() const { return m_bgpLsAttributes; }
    BGPLSConfigAttributes& GetBgpLsAttributes() { return m_bgpLsAttributes; }

    // ---- address-family and prefix lists
    const FamilyList& GetLearnedFilters() const { return m_learnedFilters; }
    void SetLearnedFilters(const FamilyList& list) { m_learnedFilters = list; }
    const FamilyList& GetFamilyListA() const { return m_familyListA; }
    void SetFamilyListA(const FamilyList& list) { m_familyListA = list; }
    const FamilyList& GetFamilyListB() const { return m_familyListB; }
    void SetFamilyListB(const FamilyList& list) { m_familyListB = list; }
    const FamilyList& GetCapabilityFilters() const { return m_capabilityFilters; }
    void SetCapabilityFilters(const FamilyList& list) { m_capabilityFilters = list; }
    bool GetPrefixFilterEnabled() const { return m_prefixFilterEnabled; }
    void SetPrefixFilterEnabled(bool on) { m_prefixFilterEnabled = on; }
    const PrefixFilters& GetPrefixFilters() const { return m_prefixFilters; }
    void SetPrefixFilters(const PrefixFilters& list) { m_prefixFilters = list; }
    unsigned GetPrefixFilterCount() const { return static_cast<unsigned>(m_prefixFilters.size()); }
    // Null past the end.
    const ConfigPrefixFilter* GetPrefixFilterAt(unsigned i) const
    {
        return i < m_prefixFilters.size() ? &m_prefixFilters[i] : nullptr;
    }
    void AddPrefixFilter(const ConfigPrefixFilter& filter) { m_prefixFilters.push_back(filter); }
    void ClearPrefixFilters() { m_prefixFilters.clear(); }

    // ---- child lists (each item's parent is this range)
    RouteRanges& GetRouteRanges() { return m_routeRanges; }
    const RouteRanges& GetRouteRanges() const { return m_routeRanges; }
    L3Sites& GetL3Sites() { return m_l3Sites; }
    const L3Sites& GetL3Sites() const { return m_l3Sites; }
    MPLSRouteRanges& GetMPLSRouteRanges() { return m_mplsRouteRanges; }
    const MPLSRouteRanges& GetMPLSRouteRanges() const { return m_mplsRouteRanges; }
    L2Sites& GetL2Sites() { return m_l2Sites; }
    const L2Sites& GetL2Sites() const { return m_l2Sites; }
    OpaqueRouteRanges& GetOpaqueRouteRanges() { return m_opaqueRouteRanges; }
    const OpaqueRouteRanges& GetOpaqueRouteRanges() const { return m_opaqueRouteRanges; }
    AdVplsRanges& GetAdVplsRanges() { return m_adVplsRanges; }
    const AdVplsRanges& GetAdVplsRanges() const { return m_adVplsRanges; }
    UserDefinedAfiSafis& GetUserDefinedAfiSafis() { return m_userDefinedAfiSafis; }
    const UserDefinedAfiSafis& GetUserDefinedAfiSafis() const { return m_userDefinedAfiSafis; }
    EthernetSegments& GetEthernetSegments() { return m_ethernetSegments; }
    const EthernetSegments& GetEthernetSegments() const { return m_ethernetSegments; }

    // ---- interface reference
    const InterfaceReference& GetInterfaceReference() const { return m_interfaceReference; }
    InterfaceReference& GetInterfaceReference() { return m_interfaceReference; }
    // Tells the hooks, then names `id` alone in a default-kind reference.
    void SetInterfaceId(uint32_t id);
    void SetInterfaceIds(const std::vector<uint32_t>& ids) { m_interfaceReference.SetIds(ids); }
    // The table's interface of the reference's first ID; null outside a
    // tree whose root holds the table.
    const EmProto_EInterfaceItem* GetInterface() const;
    // An IPv4 local address gives way to the referenced interface's.
    EmProto_EIPAddress GetEffectiveLocalAddress() const;
    bool GetInterfaceGateway(EmProto_EIPAddress& out) const;
    bool GetInterfaceAddress(EmProto_EIPAddress& out) const;
    void CopyInterfaceAddress();
    // Null when no interface is found.
    const std::string* GetInterfaceDescription() const;
    // The owner reference the peer of `index` runs on; 0 when none.
    uint32_t GetPeerInterfaceReference(uint32_t index) const;
    void GetPeerInterfaceReferences(std::vector<uint32_t>& out) const;
    // Points a default-kind reference at the interface that owns the local
    // address, where the two disagree.
    void SyncInterfaceReference();

    // ---- legacy
    void InitFromLegacy(const EBGPInternalNeighborRange& legacy);
    void InitFromLegacyExternal(const EBGPExternalNeighborRange& legacy);

    static const EmProto_eHal::ConfigFields<ConfigNeighborRange>& Fields();

private:
    template <class Call>
    void Notify(Call call) const;
    void ReparentLists();
    bool AddressesDiffer(const EmProto_EInterfaceItem* a, const EmProto_EInterfaceItem* b) const;
    void CopyFromLegacy(const EBGPNeighborRange& legacy);
    static void AfterRead(ConfigNeighborRange& range, unsigned version);

    uint32_t m_localId = 0;
    uint32_t m_peerType = kPeerInternal;
    uint32_t m_numberOfPeers = 1;
    uint32_t m_localAs = 0;
    uint32_t m_remoteAs = 0;
    uint32_t m_asNumberMode = 0;
    uint32_t m_nextHopId = 0;
    uint32_t m_bgpId = 0;
    uint32_t m_updateInterval = 0;
    uint32_t m_holdTime = 90;
    uint32_t m_keepaliveTime = 0;
    uint32_t m_staggeredStartPeriod = 0;
    uint32_t m_tcpWindowSize = 8192;
    uint32_t m_updatesPerIteration = 1;
    uint32_t m_reservedNumber = 0;
    uint32_t m_authenticationType = 0;
    uint32_t m_bfdMode = 0;
    uint32_t m_reservedMode = 0;
    uint32_t m_staleTime = 0;
    uint32_t m_restartTime = 45;
    EmProto_EIPAddress m_localAddress;
    EmProto_EIPAddress m_dutAddress;
    const NeighborRangeOwner* m_parent = nullptr;  // not owned
    EmProto_EFlapInfo m_flapInfo;
    std::string m_md5Key;
    RouteRanges m_routeRanges;
    L3Sites m_l3Sites;
    MPLSRouteRanges m_mplsRouteRanges;
    L2Sites m_l2Sites;
    OpaqueRouteRanges m_opaqueRouteRanges;
    AdVplsRanges m_adVplsRanges;
    UserDefinedAfiSafis m_userDefinedAfiSafis;
    EthernetSegments m_ethernetSegments;
    FamilyList m_learnedFilters;
    FamilyList m_familyListA;
    FamilyList m_familyListB;
    FamilyList m_capabilityFilters;
    PrefixFilters m_prefixFilters;
    EmProto_EBlob m_reservedBlob;
    BGPLSConfigAttributes m_bgpLsAttributes;
    bool m_enabled = true;
    bool m_fourByteAs = false;
    bool m_nextHopIdEnabled = false;
    bool m_bgpIdEnabled = true;
    bool m_staggeredStartEnabled = false;
    bool m_reservedFlag = false;
    bool m_bfdRegistration = false;
    bool m_gracefulRestart = false;
    bool m_longLivedGracefulRestart = false;
    bool m_actAsRestarted = false;
    bool m_prefixFilterEnabled = false;
    bool m_discardSignedRoutes = false;
    bool m_sendSignature = false;
    bool m_asDotNotation = false;
    uint8_t m_ttl = 64;
    uint16_t m_options = 3;
    // reservedByte1 to reservedByte4: daemon-message values nothing sets.
    std::array<uint8_t, 4> m_reservedBytes{};
    std::array<uint8_t, 6> m_reservedMac{};
    EmProto_EIPAddress m_reservedAddress;
    uint32_t m_reservedWord = 0;
    InterfaceReference m_interfaceReference;
};

}  // namespace EBGP
