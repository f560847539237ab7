// The path attributes the BGP configuration attaches to what it advertises
// (RFC 4271 section 5): EBGP::ConfigAttributes for route ranges,
// EBGP::ExtendedConfigAttributes (extended communities and three EVPN
// option bytes) for the EVPN objects, EBGP::BGPLSConfigAttributes (three
// BGP-LS values) for neighbour ranges. Each value has its presence flag and
// stays stored while the flag is off.
#pragma once

#include <cstdint>
#include <list>

#include "eBGPConfigASSegment.h"
#include "eBGPConfigExtendedCommunity.h"
#include "eConfigFields.h"
#include "eIPAddress.h"

class EmProto_EArchive;
class EBGPAttributeList;

namespace EBGP {

class ConfigAttributes {
public:
    static constexpr int kVersion = 4;

    ConfigAttributes() = default;
    ConfigAttributes(const ConfigAttributes& other) = default;
    ConfigAttributes& operator=(const ConfigAttributes& other) = default;
    virtual ~ConfigAttributes() = default;
    bool operator==(const ConfigAttributes& other) const = default;

    const EmProto_EIPAddress& GetNextHop() const { return m_nextHop; }
    void SetNextHop(const EmProto_EIPAddress& a) { m_nextHop = a; }
    uint32_t GetMed() const { return m_med; }
    void SetMed(uint32_t v) { m_med = v; }
    uint32_t GetLocalPref() const { return m_localPref; }
    void SetLocalPref(uint32_t v) { m_localPref = v; }
    uint32_t GetAggregatorAs() const { return m_aggregatorAs; }
    void SetAggregatorAs(uint32_t v) { m_aggregatorAs = v; }
    const EmProto_EIPAddress& GetAggregatorAddress() const { return m_aggregatorAddress; }
    void SetAggregatorAddress(const EmProto_EIPAddress& a) { m_aggregatorAddress = a; }
    const EmProto_EIPAddress& GetOriginatorId() const { return m_originatorId; }
    void SetOriginatorId(const EmProto_EIPAddress& a) { m_originatorId = a; }
    bool GetOriginPresent() const { return m_originPresent; }
    void SetOriginPresent(bool v) { m_originPresent = v; }
    uint8_t GetOrigin() const { return m_origin; }
    void SetOrigin(uint8_t v) { m_origin = v; }
    bool GetNextHopPresent() const { return m_nextHopPresent; }
    void SetNextHopPresent(bool v) { m_nextHopPresent = v; }
    bool GetNextHopOption() const { return m_nextHopOption; }
    void SetNextHopOption(bool v) { m_nextHopOption = v; }
    bool GetMedPresent() const { return m_medPresent; }
    void SetMedPresent(bool v) { m_medPresent = v; }
    bool GetLocalPrefPresent() const { return m_localPrefPresent; }
    void SetLocalPrefPresent(bool v) { m_localPrefPresent = v; }
    bool GetAtomicAggregate() const { return m_atomicAggregate; }
    void SetAtomicAggregate(bool v) { m_atomicAggregate = v; }
    bool GetAggregatorPresent() const { return m_aggregatorPresent; }
    void SetAggregatorPresent(bool v) { m_aggregatorPresent = v; }
    bool GetOriginatorIdPresent() const { return m_originatorIdPresent; }
    void SetOriginatorIdPresent(bool v) { m_originatorIdPresent = v; }
    bool GetCommunitiesPresent() const { return m_communitiesPresent; }
    void SetCommunitiesPresent(bool v) { m_communitiesPresent = v; }
    bool GetClusterListPresent() const { return m_clusterListPresent; }
    void SetClusterListPresent(bool v) { m_clusterListPresent = v; }
    bool GetAsPathPresent() const { return m_asPathPresent; }
    void SetAsPathPresent(bool v) { m_asPathPresent = v; }
    bool GetIncludeVrfRouteImport() const { return m_includeVrfRouteImport; }
    void SetIncludeVrfRouteImport(bool v) { m_includeVrfRouteImport = v; }
    bool GetIncludeSourceAs() const { return m_includeSourceAs; }
    void SetIncludeSourceAs(bool v) { m_includeSourceAs = v; }

    // Index operations walk the list; past the end they give 0 or null.
    unsigned GetCommunityCount() const { return static_cast<unsigned>(m_communities.size()); }
    uint32_t GetCommunity(unsigned index) const;
    void AddCommunity(uint32_t v) { m_communities.push_back(v); }
    void ClearCommunities() { m_communities.clear(); }
    const std::list<uint32_t>& GetCommunities() const { return m_communities; }
    unsigned GetClusterIdCount() const { return static_cast<unsigned>(m_clusterList.size()); }
    uint32_t GetClusterId(unsigned index) const;
    void AddClusterId(uint32_t v) { m_clusterList.push_back(v); }
    void ClearClusterList() { m_clusterList.clear(); }
    void SetClusterList(const std::list<uint32_t>& ids) { m_clusterList = ids; }
    const std::list<uint32_t>& GetClusterList() const { return m_clusterList; }
    unsigned GetASSegmentCount() const { return static_cast<unsigned>(m_asPath.size()); }
    const ConfigASSegment* GetASSegment(unsigned index) const;
    ConfigASSegment* GetASSegment(unsigned index);
    void AddASSegment(const ConfigASSegment& segment) { m_asPath.push_back(segment); }
    void ClearASPath() { m_asPath.clear(); }
    const std::list<ConfigASSegment>& GetASPath() const { return m_asPath; }

    // ORIGIN, NEXT_HOP and AS_PATH on, every other flag off, origin 0, MED,
    // LOCAL_PREF and the aggregator AS 0; addresses and lists as they are.
    void Reset();
    // For a route range of an internal neighbour: as Reset with LOCAL_PREF
    // on and the aggregator AS kept.
    void ResetInternal();
    // For a route range of an external neighbour: as Reset with LOCAL_PREF
    // off and its value and the aggregator AS kept.
    void ResetExternal();
    // Every presence flag and both extended-community switches off.
    void ClearPresenceFlags();

    // The attributes of an old configuration's attribute list: each flag
    // from the first attribute of its type code (present and enabled), the
    // value only where it is present.
    void FromLegacy(const EBGPAttributeList& legacy);
    // One enabled attribute per present item into the list, in place of
    // one of the same type code.
    void ToLegacy(EBGPAttributeList& legacy) const;

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    static const EmProto_eHal::ConfigFields<ConfigAttributes>& Fields();

private:
    friend struct ConfigAttributesLegacy;

    void ResetFlags();

    EmProto_EIPAddress m_nextHop;
    uint32_t m_med = 0;
    uint32_t m_localPref = 0;
    uint32_t m_aggregatorAs = 0;
    EmProto_EIPAddress m_aggregatorAddress;
    EmProto_EIPAddress m_originatorId;  // its four IPv4 bytes are the 32-bit id
    std::list<uint32_t> m_communities;
    std::list<uint32_t> m_clusterList;
    std::list<ConfigASSegment> m_asPath;
    bool m_originPresent = true;
    uint8_t m_origin = 0;  // RFC 4271 ORIGIN code, carried unchanged
    bool m_nextHopPresent = true;
    bool m_nextHopOption = false;
    bool m_medPresent = false;
    bool m_localPrefPresent = false;
    bool m_atomicAggregate = false;
    bool m_aggregatorPresent = false;
    bool m_originatorIdPresent = false;
    bool m_communitiesPresent = false;
    bool m_clusterListPresent = false;
    bool m_asPathPresent = true;
    bool m_includeVrfRouteImport = false;  // RFC 6514 VRF Route Import extended community
    bool m_includeSourceAs = false;        // RFC 6514 Source AS extended community
};

class ExtendedConfigAttributes : public ConfigAttributes, public ConfigExtendedCommunityList {
public:
    static constexpr int kVersion = 2;

    ExtendedConfigAttributes() { SetLocalPrefPresent(true); }
    bool operator==(const ExtendedConfigAttributes& other) const = default;

    uint8_t GetExtendedOption1() const { return m_extendedOption1; }
    void SetExtendedOption1(uint8_t v) { m_extendedOption1 = v; }
    uint8_t GetExtendedOption2() const { return m_extendedOption2; }
    void SetExtendedOption2(uint8_t v) { m_extendedOption2 = v; }
    uint8_t GetExtendedOption3() const { return m_extendedOption3; }
    void SetExtendedOption3(uint8_t v) { m_extendedOption3 = v; }

    // The base reset, the option bytes 1, 0, 1, no extended communities,
    // LOCAL_PREF on.
    void Reset();

    // The base form, then this class's own version word and members.
    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    // The rows of this class's own part.
    static const EmProto_eHal::ConfigFields<ExtendedConfigAttributes>& Fields();

private:
    uint8_t m_extendedOption1 = 1;
    uint8_t m_extendedOption2 = 0;  // meaningful 1 to 5
    uint8_t m_extendedOption3 = 1;
};

// Its three BGP-LS values are neither archived nor edited: they keep their
// defaults unless the whole object is assigned.
class BGPLSConfigAttributes : public ExtendedConfigAttributes {
public:
    bool operator==(const BGPLSConfigAttributes& other) const = default;

    uint32_t GetBgpLsIdentifier() const { return m_bgpLsIdentifier; }
    void SetBgpLsIdentifier(uint32_t v) { m_bgpLsIdentifier = v; }
    uint64_t GetBgpLsInstanceId() const { return m_bgpLsInstanceId; }
    void SetBgpLsInstanceId(uint64_t v) { m_bgpLsInstanceId = v; }
    uint32_t GetBgpLsAsNumber() const { return m_bgpLsAsNumber; }
    void SetBgpLsAsNumber(uint32_t v) { m_bgpLsAsNumber = v; }

    void Reset();

private:
    static constexpr uint32_t kDefaultBgpLsAsNumber = 200;

    uint32_t m_bgpLsIdentifier = 0;
    uint64_t m_bgpLsInstanceId = 0;
    uint32_t m_bgpLsAsNumber = kDefaultBgpLsAsNumber;
};

}  // namespace EBGP
