// The route ranges a BGP neighbour range advertises: plain unicast ranges
// (tag 1), labelled ranges with a label space (RFC 8277, tag 3) and the L3
// VPN ranges of an L3 site with their route distinguishers and steps across
// VRFs (RFC 4364, tag 2). The daemon expands the prefixes; the model keeps
// the first prefix, the masks, count and step.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <vector>

#include "eAnyIpRouteRange.h"
#include "eBGPConfigAttributes.h"
#include "eBGPConfigTreeNodes.h"
#include "eConfigFields.h"
#include "eConfigLabelSpace.h"
#include "eFlapInfo.h"
#include "eVPNConfigRouteRange.h"

class EmProto_EArchive;
class EBGPRouteRange;

namespace EBGP {

// The limits of the steps across VRFs (RFC 4364 section 4.2): a four-octet
// administrator only in a type-2 distinguisher, a four-octet assigned
// number only in a type-0 one; 1 to 0xFFFF distinguishers.
uint32_t ClampRdAdminStep(uint16_t distinguisherType, uint32_t step);
uint32_t ClampRdAssignedStep(uint16_t distinguisherType, uint32_t step);
uint32_t ClampDistinguisherCount(uint32_t count);

class ConfigRouteRange : public EmProto_eHal::ConfigComponent2, public ConfigExtendedCommunityList {
public:
    static constexpr int kVersion = 9;

    enum NextHopIncrementMode : uint32_t { kFixed = 0, kIncrement = 1, kIncrementPerPrefix = 2 };
    enum NextHopValueMode : uint32_t { kUseGivenIP = 0, kUsePeerIP = 1 };

    ConfigRouteRange() = default;
    ConfigRouteRange(const ConfigRouteRange& other);
    ConfigRouteRange& operator=(const ConfigRouteRange& other);
    ~ConfigRouteRange() override = default;

    virtual void SetRouteRange(const EmProto_EAnyIpRouteRange& range) { m_routeRange = range; }
    virtual const EmProto_EAnyIpRouteRange& GetRouteRange() const { return m_routeRange; }
    // The parent neighbour range's, else ownPeerType.
    virtual int32_t GetPeerType() const;

    uint32_t GetLocalId() const { return m_localId; }
    bool SetLocalId(uint32_t id)
    {
        m_localId = id;
        return true;
    }
    int32_t GetOwnPeerType() const { return m_ownPeerType; }
    void SetOwnPeerType(int32_t type) { m_ownPeerType = type; }
    const ConfigNeighborRange* GetParent() const { return m_parent; }
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    void GetIDPath(EmProto_EComponentId& path) const;

    uint32_t GetPartialFlapStart() const { return m_partialFlapStart; }
    void SetPartialFlapStart(uint32_t v) { m_partialFlapStart = v; }
    uint32_t GetPartialFlapEnd() const { return m_partialFlapEnd; }
    void SetPartialFlapEnd(uint32_t v) { m_partialFlapEnd = v; }
    uint32_t GetNextHopIncrementMode() const { return m_nextHopIncrementMode; }
    void SetNextHopIncrementMode(uint32_t v) { m_nextHopIncrementMode = v; }
    uint32_t GetAggregatorIdIncrementMode() const { return m_aggregatorIdIncrementMode; }
    void SetAggregatorIdIncrementMode(uint32_t v) { m_aggregatorIdIncrementMode = v; }
    uint32_t GetNextHopValueMode() const { return m_nextHopValueMode; }
    void SetNextHopValueMode(uint32_t v) { m_nextHopValueMode = v; }
    uint32_t GetAsPathPrependMode() const { return m_asPathPrependMode; }
    void SetAsPathPrependMode(uint32_t v) { m_asPathPrependMode = v; }
    uint32_t GetDelay() const { return m_delay; }
    void SetDelay(uint32_t v) { m_delay = v; }
    const EmProto_EFlapInfo& GetFlapInfo() const { return m_flapInfo; }
    void SetFlapInfo(const EmProto_EFlapInfo& v) { m_flapInfo = v; }
    const ConfigAttributes& GetAttributes() const { return m_attributes; }
    ConfigAttributes& GetAttributes() { return m_attributes; }
    void SetAttributes(const ConfigAttributes& v) { m_attributes = v; }
    uint16_t GetPackingLow() const { return m_packingLow; }
    void SetPackingLow(uint16_t v) { m_packingLow = v; }
    uint16_t GetPackingHigh() const { return m_packingHigh; }
    void SetPackingHigh(uint16_t v) { m_packingHigh = v; }
    bool GetEnabled() const { return m_enabled; }
    void SetEnabled(bool v) { m_enabled = v; }
    bool GetPartialFlapping() const { return m_partialFlapping; }
    void SetPartialFlapping(bool v) { m_partialFlapping = v; }
    bool GetGenerateUniqueRoutes() const { return m_generateUniqueRoutes; }
    void SetGenerateUniqueRoutes(bool v) { m_generateUniqueRoutes = v; }
    bool GetSendZeroCount() const { return m_sendZeroCount; }
    void SetSendZeroCount(bool v) { m_sendZeroCount = v; }
    bool GetFitInOldNlri() const { return m_fitInOldNlri; }
    void SetFitInOldNlri(bool v) { m_fitInOldNlri = v; }
    bool GetSendMulticastInSafiMulticast() const { return m_sendMulticastInSafiMulticast; }
    void SetSendMulticastInSafiMulticast(bool v) { m_sendMulticastInSafiMulticast = v; }

    // Internal neighbours do not prepend their AS (RFC 4271 section 5.1.2).
    void ApplyInternalDefaults();
    void ApplyExternalDefaults();

    // The values of a route range of the older configuration.
    void InitFromLegacy(const EBGPRouteRange& legacy);

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar);
    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    static const EmProto_eHal::ConfigFields<ConfigRouteRange>& Fields();

private:
    uint32_t m_localId = 0;
    int32_t m_ownPeerType = NeighborPeerTypes::kPeerInternal;
    uint32_t m_partialFlapEnd = 0;
    uint32_t m_partialFlapStart = 0;
    uint32_t m_nextHopIncrementMode = kIncrement;
    uint32_t m_aggregatorIdIncrementMode = 1;  // 1 increment, else fixed
    uint32_t m_nextHopValueMode = kUsePeerIP;
    uint32_t m_asPathPrependMode = 1;  // 1-4 the segment type prepended, else none
    uint32_t m_delay = 0;
    const ConfigNeighborRange* m_parent = nullptr;  // not owned
    EmProto_EAnyIpRouteRange m_routeRange;
    EmProto_EFlapInfo m_flapInfo;
    ConfigAttributes m_attributes;
    uint16_t m_packingLow = 0;
    uint16_t m_packingHigh = 0;
    bool m_enabled = false;
    bool m_partialFlapping = false;
    bool m_generateUniqueRoutes = false;
    bool m_sendZeroCount = false;  // the daemon is told a count of 0
    bool m_fitInOldNlri = true;
    bool m_sendMulticastInSafiMulticast = false;
};

class ConfigMPLSRouteRange : public ConfigRouteRange {
public:
    static constexpr int kVersion = 1;

    ConfigMPLSRouteRange() { ApplyInternalDefaults(); }
    ConfigMPLSRouteRange(const ConfigMPLSRouteRange& other);
    ConfigMPLSRouteRange& operator=(const ConfigMPLSRouteRange& other);

    int32_t GetPeerType() const override;
    const ConfigNeighborRange* GetParent() const { return m_parent; }
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    void GetIDPath(EmProto_EComponentId& path) const;

    const EmProto_eHal::ConfigLabelSpace& GetLabelSpace() const { return m_labelSpace; }
    void SetLabelSpace(const EmProto_eHal::ConfigLabelSpace& space) { m_labelSpace = space; }

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar);
    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    static const EmProto_eHal::ConfigFields<ConfigMPLSRouteRange>& Fields();

private:
    const ConfigNeighborRange* m_parent = nullptr;  // not owned; the base's stays null
    EmProto_eHal::ConfigLabelSpace m_labelSpace;
};

// The VPN prefix range of a VPN or UMH-selection range with its steps
// across VRFs and their limits.
class ConfigVpnRouteSteps {
public:
    ConfigVpnRouteSteps();

    const EVPN::ConfigRouteRange& GetVpnRoute() const { return m_vpnRoute; }
    EVPN::ConfigRouteRange& GetVpnRoute() { return m_vpnRoute; }
    void SetVpnRoute(const EVPN::ConfigRouteRange& route) { m_vpnRoute = route; }
    const EmProto_EIPAddress& GetRouteStepAcrossVrf() const { return m_routeStepAcrossVrf; }
    void SetRouteStepAcrossVrf(const EmProto_EIPAddress& a) { m_routeStepAcrossVrf = a; }
    uint32_t GetDistinguisherCount() const { return m_distinguisherCount; }
    // 0 becomes 1, above 0xFFFF 0xFFFF.
    void SetDistinguisherCount(uint32_t count) { m_distinguisherCount = ClampDistinguisherCount(count); }
    const EmProto_EIPAddress& GetRdAdminStepAcrossVrfAddress() const { return m_rdAdminStepAcrossVrfAddress; }
    void SetRdAdminStepAcrossVrfAddress(const EmProto_EIPAddress& a) { m_rdAdminStepAcrossVrfAddress = a; }
    uint32_t GetRdAdminStepAcrossVrf() const { return m_rdAdminStepAcrossVrf; }
    // Two octets unless the distinguisher has a four-octet AS administrator.
    void SetRdAdminStepAcrossVrf(uint32_t step)
    {
        m_rdAdminStepAcrossVrf = ClampRdAdminStep(DistinguisherType(), step);
    }
    uint32_t GetRdAssignedStepAcrossVrf() const { return m_rdAssignedStepAcrossVrf; }
    // Two octets unless the distinguisher has a two-octet AS administrator.
    void SetRdAssignedStepAcrossVrf(uint32_t step)
    {
        m_rdAssignedStepAcrossVrf = ClampRdAssignedStep(DistinguisherType(), step);
    }
    // The step limits again, for the distinguisher type as it is now.
    void Reclamp()
    {
        SetRdAdminStepAcrossVrf(m_rdAdminStepAcrossVrf);
        SetRdAssignedStepAcrossVrf(m_rdAssignedStepAcrossVrf);
    }

protected:
    uint16_t DistinguisherType() const { return m_vpnRoute.GetRouteDistinguisher().GetType(); }

    EVPN::ConfigRouteRange m_vpnRoute;
    EmProto_EIPAddress m_routeStepAcrossVrf;
    uint32_t m_distinguisherCount = 1;
    EmProto_EIPAddress m_rdAdminStepAcrossVrfAddress;  // 0.0.0.1
    uint32_t m_rdAdminStepAcrossVrf = 1;
    uint32_t m_rdAssignedStepAcrossVrf = 1;
};

class ConfigVPNRouteRange : public ConfigRouteRange, public ConfigVpnRouteSteps {
public:
    static constexpr int kVersion = 8;
    static constexpr uint32_t kMaxDistinguisherCount = 0xFFFF;

    ConfigVPNRouteRange();
    ConfigVPNRouteRange(const ConfigVPNRouteRange& other);
    ConfigVPNRouteRange& operator=(const ConfigVPNRouteRange& other);

    void SetRouteRange(const EmProto_EAnyIpRouteRange& range) override { m_vpnRoute.SetRouteRange(range); }
    const EmProto_EAnyIpRouteRange& GetRouteRange() const override { return m_vpnRoute.GetRouteRange(); }
    // The neighbour range's that owns the L3 site, else as the base.
    int32_t GetPeerType() const override;
    const ConfigL3Site* GetParent() const { return m_parent; }
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    void GetIDPath(EmProto_EComponentId& path) const;

    // Values of the daemon message that nothing in the model sets.
    uint32_t GetVpnFlags() const { return m_vpnFlags; }
    const std::array<uint8_t, 4>& GetVpnBytes() const { return m_vpnBytes; }
    uint32_t GetVpnWord1() const { return m_vpnWord1; }
    uint32_t GetVpnWord2() const { return m_vpnWord2; }
    const EmProto_EIPAddress& GetVpnAddress1() const { return m_vpnAddress1; }
    const EmProto_EIPAddress& GetVpnAddress2() const { return m_vpnAddress2; }
    uint16_t GetVpnValue16() const { return m_vpnValue16; }
    uint8_t GetVpnByte5() const { return m_vpnByte5; }
    uint8_t GetVpnByte6() const { return m_vpnByte6; }
    const std::vector<uint8_t>& GetVpnData() const { return m_vpnData; }
    uint32_t GetVpnCategory() const { return m_vpnCategory; }

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar);
    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    static const EmProto_eHal::ConfigFields<ConfigVPNRouteRange>& Fields();

private:
    void CopyFrom(const ConfigVPNRouteRange& other);
    static void AfterRead(ConfigVPNRouteRange& range, unsigned version);

    const ConfigL3Site* m_parent = nullptr;  // not owned
    uint32_t m_vpnFlags = 1;  // bit 0: daemon flag 1
    std::array<uint8_t, 4> m_vpnBytes{};  // the second, when set, gives daemon flag 2
    uint32_t m_vpnWord1 = 0;
    uint32_t m_vpnWord2 = 0;
    EmProto_EIPAddress m_vpnAddress1;
    EmProto_EIPAddress m_vpnAddress2;
    uint16_t m_vpnValue16 = 0;
    uint8_t m_vpnByte5 = 0;
    uint8_t m_vpnByte6 = 0;
    std::vector<uint8_t> m_vpnData;  // at most 255 bytes: its length travels in one byte
    uint32_t m_vpnCategory = 1;
};

// An upstream-multicast-hop selection range of an L3 site (RFC 6513
// section 5.1, tag 29): a route range with a VPN prefix range and the steps
// across VRFs of the VPN ranges.
class ConfigUmhSelectionRouteRange : public ConfigRouteRange, public ConfigVpnRouteSteps {
public:
    static constexpr int kVersion = 1;

    ConfigUmhSelectionRouteRange();
    ConfigUmhSelectionRouteRange(const ConfigUmhSelectionRouteRange& other);
    ConfigUmhSelectionRouteRange& operator=(const ConfigUmhSelectionRouteRange& other);

    void SetRouteRange(const EmProto_EAnyIpRouteRange& range) override { m_vpnRoute.SetRouteRange(range); }
    const EmProto_EAnyIpRouteRange& GetRouteRange() const override { return m_vpnRoute.GetRouteRange(); }
    const ConfigL3Site* GetParent() const { return m_parent; }
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    void GetIDPath(EmProto_EComponentId& path) const;

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar);
    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    static const EmProto_eHal::ConfigFields<ConfigUmhSelectionRouteRange>& Fields();

private:
    const ConfigL3Site* m_parent = nullptr;  // not owned
};

}  // namespace EBGP
