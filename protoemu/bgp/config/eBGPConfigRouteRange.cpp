#include "eBGPConfigRouteRange.h"

#include <iterator>

#include "eArchive.h"
#include "eBGPConfigL3Site.h"
#include "eBGPConfigNeighborRange.h"
#include "eBGPRouteRange.h"
#include "eConfigIPRouteRange.h"

namespace EBGP {

namespace {

using EmProto_eHal::ConfigComponent2;
using EmProto_eHal::EmProto_ConfigIPRouteRange;

// The component prefix of the newer forms: placeholders out, dropped in.
void WriteComponent(const ConfigComponent2& c, EmProto_EArchive& ar) { c.ConfigComponent2::SerializeOut(ar); }
void ReadComponent(ConfigComponent2& c, EmProto_EArchive& ar) { c.ConfigComponent2::SerializeIn(ar); }

template <class T>
T Read(EmProto_EArchive& ar)
{
    T v{};
    ar >> v;
    return v;
}

}  // namespace

uint32_t ClampRdAdminStep(uint16_t distinguisherType, uint32_t step)
{
    return distinguisherType == 2 || step <= 0xFFFF ? step : 0xFFFF;
}

uint32_t ClampRdAssignedStep(uint16_t distinguisherType, uint32_t step)
{
    return distinguisherType == 0 || step <= 0xFFFF ? step : 0xFFFF;
}

uint32_t ClampDistinguisherCount(uint32_t count)
{
    return count == 0 ? 1 : (count > ConfigVPNRouteRange::kMaxDistinguisherCount ? 0xFFFF : count);
}

const EmProto_eHal::ConfigFields<ConfigRouteRange>& ConfigRouteRange::Fields()
{
    using R = ConfigRouteRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EBGP::ConfigRouteRange::SerializeIn",
        .version = kVersion,
        .file = "eBGPConfigRouteRange",
        .line = 433,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_ownPeerType>("ownPeerType").Archived(9),
        F::Hook("component", [](R& r, EmProto_EArchive& ar) { ReadComponent(r, ar); },
                [](const R& r, EmProto_EArchive& ar) { WriteComponent(r, ar); })
            .Archived(8),
        F::Member<&R::m_sendMulticastInSafiMulticast>("sendMulticastInSafiMulticast").Archived(7).Edit(18),
        F::Member<&R::m_fitInOldNlri>("fitInOldNlri").Archived(6).Edit(17),
        F::Member<&R::m_extendedCommunities>("extendedCommunities").Archived(5).Edit(16),
        F::Member<&R::m_sendZeroCount>("sendZeroCount").Archived(4).Edit(15),
        F::Member<&R::m_delay>("delay").Archived(3).Edit(14),
        F::Member<&R::m_routeRange>("routeRange").Archived(2).Edit(1),
        F::Member<&R::m_localId>("localId").Archived(1),
        // The configured-range record: the first form's prefixes; the newer
        // forms carry an empty one, read and let go.
        F::Hook("configuredRange",
                [](R& r, EmProto_EArchive& ar) {
                    const std::unique_ptr<EmProto_ConfigIPRouteRange> range =
                        EmProto_ConfigIPRouteRange::SerializeDataIn(ar);
                    r.m_routeRange.SetConfigRange(range.get());
                })
            .Archived(1, 1),
        F::Hook("configuredRange", [](R&, EmProto_EArchive& ar) { EmProto_ConfigIPRouteRange::SerializeDataIn(ar); },
                [](const R&, EmProto_EArchive& ar) { EmProto_ConfigIPRouteRange::SerializeDataOut(ar, nullptr); })
            .Archived(2),
        F::Member<&R::m_flapInfo>("flapInfo").Archived(1).Edit(4),
        F::Member<&R::m_partialFlapStart>("partialFlapStart").Archived(1).Edit(2),
        F::Member<&R::m_partialFlapEnd>("partialFlapEnd").Archived(1).Edit(3),
        F::Member<&R::m_partialFlapping>("partialFlapping").Archived(1).Edit(11),
        F::Member<&R::m_attributes>("attributes").Archived(1).Edit(13),
        F::Member<&R::m_packingLow>("packingLow").Archived(1).Edit(5),
        F::Member<&R::m_packingHigh>("packingHigh").Archived(1).Edit(6),
        F::Member<&R::m_nextHopIncrementMode>("nextHopIncrementMode").Archived(1).Edit(7),
        F::Member<&R::m_aggregatorIdIncrementMode>("aggregatorIdIncrementMode").Archived(1).Edit(9),
        F::Member<&R::m_nextHopValueMode>("nextHopValueMode").Archived(1).Edit(8),
        F::Member<&R::m_asPathPrependMode>("asPathPrependMode").Archived(1).Edit(10),
        F::Member<&R::m_generateUniqueRoutes>("generateUniqueRoutes").Archived(1).Edit(12),
        F::Member<&R::m_enabled>("enabled").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

ConfigRouteRange::ConfigRouteRange(const ConfigRouteRange& other) : ConfigComponent2(other)
{
    Fields().Assign(*this, other);
    m_ownPeerType = other.GetPeerType();
}

ConfigRouteRange& ConfigRouteRange::operator=(const ConfigRouteRange& other)
{
    if (this != &other) {
        ConfigComponent2::operator=(other);
        Fields().Assign(*this, other);
        m_ownPeerType = other.GetPeerType();
    }
    return *this;
}

int32_t ConfigRouteRange::GetPeerType() const { return m_parent != nullptr ? m_parent->GetPeerType() : m_ownPeerType; }

void ConfigRouteRange::SetParent(const ConfigComponent2* parent)
{
    if (parent != nullptr) m_parent = dynamic_cast<const ConfigNeighborRange*>(parent);
}

void ConfigRouteRange::GetIDPath(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_parent != nullptr) m_parent->GetIDPath(path);
    path.Append(kTagRouteRange);
    path.Append(m_localId);
}

void ConfigRouteRange::ApplyInternalDefaults()
{
    m_attributes.ResetInternal();
    m_asPathPrependMode = 0;
}

void ConfigRouteRange::ApplyExternalDefaults()
{
    m_attributes.ResetExternal();
    m_asPathPrependMode = 1;
}

void ConfigRouteRange::InitFromLegacy(const EBGPRouteRange& legacy)
{
    m_routeRange.SetAddress(legacy.GetAddress());
    m_routeRange.SetMaskStart(legacy.GetMaskStart());
    m_routeRange.SetMaskEnd(legacy.GetMaskEnd());
    m_routeRange.SetCount(legacy.GetCount());
    m_routeRange.SetEnabled(legacy.IsEnabled());
    m_flapInfo = legacy.GetFlapInfo();
    m_attributes.FromLegacy(legacy.GetAttributes());
    m_partialFlapStart = legacy.GetFlapFromIndex();
    m_partialFlapEnd = legacy.GetFlapToIndex();
    m_partialFlapping = legacy.IsPartialFlap();
    const EBGPRouteConfig& config = legacy.GetRouteConfig();
    m_packingLow = config.GetPackingLow();
    m_packingHigh = config.GetPackingHigh();
    m_nextHopIncrementMode = config.GetNextHopIncrementMode();
    m_nextHopValueMode = config.GetNextHopValueMode();
    m_aggregatorIdIncrementMode = config.GetAggregatorIdIncrementMode();
    m_asPathPrependMode = config.GetPrependAsMode();
    m_generateUniqueRoutes = legacy.IsUniqueRoutes();
    m_enabled = legacy.IsEnabled();
}

bool ConfigRouteRange::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                   EmProto_EArchive& ar)
{
    return Fields().Edit(*this, first, last, ar);
}

void ConfigRouteRange::SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }

void ConfigRouteRange::SerializeIn(EmProto_EArchive& ar)
{
    // Forms before the flag existed fit the old NLRI field.
    m_fitInOldNlri = true;
    Fields().Read(*this, ar);
}

// The labelled range: the plain range's whole archive, then the labels.
const EmProto_eHal::ConfigFields<ConfigMPLSRouteRange>& ConfigMPLSRouteRange::Fields()
{
    using R = ConfigMPLSRouteRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EBGP::ConfigMPLSRouteRange::SerializeIn",
        .version = kVersion,
        .file = "eBGPConfigMPLSRouteRange",
        .line = 99,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Hook("routeRange", [](R& r, EmProto_EArchive& ar) { r.ConfigRouteRange::SerializeIn(ar); },
                [](const R& r, EmProto_EArchive& ar) { r.ConfigRouteRange::SerializeOut(ar); })
            .Archived(1),
        F::Member<&R::m_labelSpace>("labelSpace").Archived(1).Edit(19),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

ConfigMPLSRouteRange::ConfigMPLSRouteRange(const ConfigMPLSRouteRange& other) : ConfigRouteRange(other)
{
    Fields().Assign(*this, other);
    SetOwnPeerType(other.GetPeerType());
}

ConfigMPLSRouteRange& ConfigMPLSRouteRange::operator=(const ConfigMPLSRouteRange& other)
{
    if (this != &other) {
        ConfigRouteRange::operator=(other);
        Fields().Assign(*this, other);
        SetOwnPeerType(other.GetPeerType());
    }
    return *this;
}

int32_t ConfigMPLSRouteRange::GetPeerType() const
{
    return m_parent != nullptr ? m_parent->GetPeerType() : ConfigRouteRange::GetPeerType();
}

void ConfigMPLSRouteRange::SetParent(const ConfigComponent2* parent)
{
    if (parent != nullptr) m_parent = dynamic_cast<const ConfigNeighborRange*>(parent);
}

void ConfigMPLSRouteRange::GetIDPath(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_parent != nullptr) m_parent->GetIDPath(path);
    path.Append(kTagMPLSRouteRange);
    path.Append(GetLocalId());
}

bool ConfigMPLSRouteRange::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                       EmProto_EArchive& ar)
{
    if (first != last && Fields().FindEdit(*first) != nullptr) return Fields().Edit(*this, first, last, ar);
    return ConfigRouteRange::ProcessEdit(first, last, ar);
}

void ConfigMPLSRouteRange::SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }

void ConfigMPLSRouteRange::SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }

// The L3 VPN range. Up to version 6 its own form carried the plain range's
// values one by one, growing in front; version 7 took the plain range's
// whole archive, version 8 the steps across VRFs in front of it.
const EmProto_eHal::ConfigFields<ConfigVPNRouteRange>& ConfigVPNRouteRange::Fields()
{
    using R = ConfigVPNRouteRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EBGP::ConfigVPNRouteRange::SerializeIn",
        .version = kVersion,
        .file = "eBGPConfigVPNRouteRange",
        .line = 502,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_routeStepAcrossVrf>("routeStepAcrossVrf").Archived(8).Edit(20),
        F::Member<&R::m_distinguisherCount>("distinguisherCount")
            .Setter<&R::SetDistinguisherCount>()
            .ReadThroughSetter()
            .Archived(8)
            .Edit(21),
        F::Member<&R::m_rdAdminStepAcrossVrfAddress>("rdAdminStepAcrossVrfAddress").Archived(8).Edit(22),
        // The steps' clamps hang on the distinguisher read after them: they
        // are applied once the whole range is read.
        F::Member<&R::m_rdAdminStepAcrossVrf>("rdAdminStepAcrossVrf")
            .Setter<&R::SetRdAdminStepAcrossVrf>()
            .Archived(8)
            .Edit(23),
        F::Member<&R::m_rdAssignedStepAcrossVrf>("rdAssignedStepAcrossVrf")
            .Setter<&R::SetRdAssignedStepAcrossVrf>()
            .Archived(8)
            .Edit(24),
        F::Hook("routeRange", [](R& r, EmProto_EArchive& ar) { r.ConfigRouteRange::SerializeIn(ar); },
                [](const R& r, EmProto_EArchive& ar) { r.ConfigRouteRange::SerializeOut(ar); })
            .Archived(7),
        F::Hook("sendZeroCount", [](R& r, EmProto_EArchive& ar) { r.SetSendZeroCount(Read<bool>(ar)); })
            .Archived(6, 6),
        F::Hook("delay", [](R& r, EmProto_EArchive& ar) { r.SetDelay(Read<uint32_t>(ar)); }).Archived(5, 6),
        F::Hook("modes",
                [](R& r, EmProto_EArchive& ar) {
                    r.SetAsPathPrependMode(Read<uint32_t>(ar));
                    r.SetNextHopIncrementMode(Read<uint32_t>(ar));
                    r.SetNextHopValueMode(Read<uint32_t>(ar));
                })
            .Archived(4, 6),
        F::Hook("flapInfo", [](R& r, EmProto_EArchive& ar) { r.SetFlapInfo(Read<EmProto_EFlapInfo>(ar)); })
            .Archived(3, 6),
        F::Hook("partialFlapping", [](R& r, EmProto_EArchive& ar) { r.SetPartialFlapping(Read<bool>(ar)); })
            .Archived(2, 6),
        F::Hook("localId", [](R& r, EmProto_EArchive& ar) { r.SetLocalId(Read<uint32_t>(ar)); }).Archived(1, 6),
        F::Member<&R::m_vpnRoute>("vpnRoute").Archived(1).Edit(19),
        F::Hook("values",
                [](R& r, EmProto_EArchive& ar) {
                    r.SetPartialFlapStart(Read<uint32_t>(ar));
                    r.SetPartialFlapEnd(Read<uint32_t>(ar));
                    ar >> r.GetAttributes();
                    r.SetPackingLow(Read<uint16_t>(ar));
                    r.SetPackingHigh(Read<uint16_t>(ar));
                    r.SetAggregatorIdIncrementMode(Read<uint32_t>(ar));
                    r.SetGenerateUniqueRoutes(Read<bool>(ar));
                    r.SetEnabled(Read<bool>(ar));
                })
            .Archived(1, 6),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows, &R::AfterRead);
    return kFields;
}

ConfigVpnRouteSteps::ConfigVpnRouteSteps()
{
    // RFC 4364: the administrator step of an IPv4 distinguisher counts
    // addresses from 0.0.0.1.
    const unsigned char one[4] = {0, 0, 0, 1};
    m_rdAdminStepAcrossVrfAddress.SetIPv4Bytes(one);
}

ConfigVPNRouteRange::ConfigVPNRouteRange()
{
    m_vpnAddress1.SetFamily(0);
    m_vpnAddress2.SetFamily(0);
    ApplyInternalDefaults();
}

ConfigVPNRouteRange::ConfigVPNRouteRange(const ConfigVPNRouteRange& other) : ConfigRouteRange(other)
{
    CopyFrom(other);
}

ConfigVPNRouteRange& ConfigVPNRouteRange::operator=(const ConfigVPNRouteRange& other)
{
    if (this != &other) {
        ConfigRouteRange::operator=(other);
        CopyFrom(other);
    }
    return *this;
}

void ConfigVPNRouteRange::CopyFrom(const ConfigVPNRouteRange& other)
{
    Fields().Assign(*this, other);
    SetOwnPeerType(other.GetPeerType());
    // The message values go with a copy, all but the second word and the
    // 16-bit value.
    m_vpnFlags = other.m_vpnFlags;
    m_vpnBytes = other.m_vpnBytes;
    m_vpnWord1 = other.m_vpnWord1;
    m_vpnAddress1 = other.m_vpnAddress1;
    m_vpnAddress2 = other.m_vpnAddress2;
    m_vpnByte5 = other.m_vpnByte5;
    m_vpnByte6 = other.m_vpnByte6;
    m_vpnData = other.m_vpnData;
    m_vpnCategory = other.m_vpnCategory;
}

int32_t ConfigVPNRouteRange::GetPeerType() const
{
    if (m_parent != nullptr && m_parent->GetParent() != nullptr) return m_parent->GetParent()->GetPeerType();
    return ConfigRouteRange::GetPeerType();
}

void ConfigVPNRouteRange::SetParent(const ConfigComponent2* parent)
{
    if (parent != nullptr) m_parent = dynamic_cast<const ConfigL3Site*>(parent);
}

void ConfigVPNRouteRange::GetIDPath(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_parent != nullptr) m_parent->GetIDPath(path);
    path.Append(kTagVPNRouteRange);
    path.Append(GetLocalId());
}


void ConfigVPNRouteRange::AfterRead(ConfigVPNRouteRange& r, unsigned version)
{
    if (version >= 8) {
        r.Reclamp();
        return;
    }
    // Old forms kept one step in the VPN route: it is the part of the
    // distinguisher that its mode varies.
    EVPN::ConfigRouteDistinguisher& rd = r.m_vpnRoute.GetRouteDistinguisher();
    const uint32_t step = r.m_vpnRoute.GetDistinguisherStep();
    if (r.m_vpnRoute.GetDistinguisherMode() != EVPN::ConfigRouteRange::kModeAdministrator) {
        rd.SetAssignedNumber(step);
    } else {
        rd.SetAsNumber(step);
    }
    if (version == 7) r.SetDistinguisherCount(r.m_vpnRoute.GetDistinguisherCount());
}

bool ConfigVPNRouteRange::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                      EmProto_EArchive& ar)
{
    if (first != last && Fields().FindEdit(*first) != nullptr) return Fields().Edit(*this, first, last, ar);
    return ConfigRouteRange::ProcessEdit(first, last, ar);
}

void ConfigVPNRouteRange::SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }

void ConfigVPNRouteRange::SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }

// The UMH range: its steps, the plain range's whole archive, the VPN route.
const EmProto_eHal::ConfigFields<ConfigUmhSelectionRouteRange>& ConfigUmhSelectionRouteRange::Fields()
{
    using R = ConfigUmhSelectionRouteRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EBGP::ConfigUmhSelectionRouteRange::SerializeIn",
        .version = kVersion,
        .file = "eBGPConfigUmhSelectionRouteRange",
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_routeStepAcrossVrf>("routeStepAcrossVrf").Archived(1).Edit(20),
        F::Member<&R::m_distinguisherCount>("distinguisherCount")
            .Setter<&R::SetDistinguisherCount>()
            .Archived(1)
            .Edit(21),
        F::Member<&R::m_rdAdminStepAcrossVrfAddress>("rdAdminStepAcrossVrfAddress").Archived(1).Edit(22),
        F::Member<&R::m_rdAdminStepAcrossVrf>("rdAdminStepAcrossVrf")
            .Setter<&R::SetRdAdminStepAcrossVrf>()
            .Archived(1)
            .Edit(23),
        F::Member<&R::m_rdAssignedStepAcrossVrf>("rdAssignedStepAcrossVrf")
            .Setter<&R::SetRdAssignedStepAcrossVrf>()
            .Archived(1)
            .Edit(24),
        F::Hook("routeRange", [](R& r, EmProto_EArchive& ar) { r.ConfigRouteRange::SerializeIn(ar); },
                [](const R& r, EmProto_EArchive& ar) { r.ConfigRouteRange::SerializeOut(ar); })
            .Archived(1),
        F::Member<&R::m_vpnRoute>("vpnRoute").Archived(1).Edit(19),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

ConfigUmhSelectionRouteRange::ConfigUmhSelectionRouteRange() { ApplyInternalDefaults(); }

ConfigUmhSelectionRouteRange::ConfigUmhSelectionRouteRange(const ConfigUmhSelectionRouteRange& other)
    : ConfigRouteRange(other)
{
    Fields().Assign(*this, other);
}

ConfigUmhSelectionRouteRange& ConfigUmhSelectionRouteRange::operator=(const ConfigUmhSelectionRouteRange& other)
{
    if (this != &other) {
        ConfigRouteRange::operator=(other);
        Fields().Assign(*this, other);
    }
    return *this;
}

void ConfigUmhSelectionRouteRange::SetParent(const ConfigComponent2* parent)
{
    if (parent != nullptr) m_parent = dynamic_cast<const ConfigL3Site*>(parent);
}

void ConfigUmhSelectionRouteRange::GetIDPath(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_parent != nullptr) m_parent->GetIDPath(path);
    path.Append(kTagUmhSelectionRouteRange);
    path.Append(GetLocalId());
}

bool ConfigUmhSelectionRouteRange::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                               EmProto_EArchive& ar)
{
    if (first != last && Fields().FindEdit(*first) != nullptr) return Fields().Edit(*this, first, last, ar);
    return ConfigRouteRange::ProcessEdit(first, last, ar);
}

void ConfigUmhSelectionRouteRange::SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }

void ConfigUmhSelectionRouteRange::SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }

}  // namespace EBGP
