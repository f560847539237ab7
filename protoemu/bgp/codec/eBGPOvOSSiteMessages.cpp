// kSetSite (an L3 VPN site, RFC 4364, with its multicast VPN settings of
// RFC 6513/6514), kSetSenderSiteMsg and kSetReceiverSiteMsg (its multicast
// sender and receiver sites), and their dumps.
#include <cstring>

#include "eBGPConfigL3Site.h"
#include "eBGPConfigMcastSite.h"
#include "eBGPOvOSMessage.h"
#include "eBGPOvOSText.h"
#include "eMulticastLDPConfigOpaqueValueElement.h"
#include "eVPNConfigRouteDistinguisher.h"

namespace EBGP {

using namespace ovos;

namespace {

// Fields of the messages the model keeps no member for: the daemon gets
// the value an unset field has.
constexpr uint8_t kL3SiteModeByte = 0;
constexpr uint8_t kL3SiteOptionByte = 1;
constexpr bool kReceiverBierSwitch = false;
constexpr bool kReceiverExtensionSwitch1 = false;
constexpr bool kReceiverExtensionSwitch2 = false;
constexpr uint8_t kReceiverBierSubDomain = 0;

using Targets = ConfigL3Site::Targets;
constexpr Targets kAllTargets[] = {ConfigL3Site::kRouteTargets, ConfigL3Site::kImportRouteTargets,
                                   ConfigL3Site::kUmhRouteTargets, ConfigL3Site::kUmhImportRouteTargets};

// The two steps of a list's first target; 1 and 1 for a list it sends
// empty.
unsigned EncodeFirstTargetSteps(EmProto_EBlob& blob, unsigned at, const ConfigL3Site& site, Targets list)
{
    const EVPN::ConfigRouteDistinguisher* first = site.GetTargetCount(list) != 0 ? site.GetTargetAt(list, 0) : nullptr;
    M::EncodeUInt32(blob, at, first != nullptr ? M::AdministratorStep(*first) : 1);
    M::EncodeUInt32(blob, at + 4, first != nullptr ? first->GetAssignedNumberStep() : 1);
    return 8;
}

// RSVP-TE P2MP, mLDP P2MP and the further inclusive tunnel kinds, by type.
constexpr uint16_t kL3SiteTunnelBits[] = {0, 0x0004, 0x0008, 0x0010, 0x0080, 0x4000, 0x8000};
constexpr uint16_t kSenderTunnelBits[] = {0x0040, 0x0080, 0x0100, 0x1000, 0x4000, 0x8000};

template <size_t N>
uint16_t TunnelBit(const uint16_t (&bits)[N], int32_t type)
{
    return type >= 0 && static_cast<size_t>(type) < N ? bits[type] : 0;
}

std::string TargetText(const ConfigL3Site& site, Targets list, const char* label)
{
    const unsigned n = site.GetTargetCount(list);
    std::string text = label + N(n) + ": ";
    for (unsigned i = 0; i < n; ++i) {
        if (const EVPN::ConfigRouteDistinguisher* t = site.GetTargetAt(list, i)) text += t->ToString() + ", ";
    }
    return text;
}

uint16_t Afi(int32_t family) { return family == 0 ? 1 : 2; }

// The 16 address bytes of a multicast record's address field.
void Address16(EmProto_EBlob& blob, unsigned at, const EmProto_EIPAddress& a)
{
    uint8_t bytes[16] = {};
    std::memcpy(bytes, a.GetAddressBytes(), a.IsIPv6() ? 16 : 4);
    M::EncodeBytes(blob, at, bytes, 16);
}

uint32_t Word(const EmProto_EIPAddress& a)
{
    const uint8_t* b = a.GetAddressBytes();
    return static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 | static_cast<uint32_t>(b[2]) << 8 |
           b[3];
}

std::string FlowText(const McastFlowRange& flow)
{
    return "Group: " + flow.GetGroupStart().ToString() + ", Mask: " + N(flow.GetGroupPrefixLength()) +
           ", Count: " + N(flow.GetGroupCount()) + ", Source: " + flow.GetSourceStart().ToString() +
           ", Mask: " + N(flow.GetSourcePrefixLength()) + ", Count: " + N(flow.GetSourceCount());
}

// The BIER address family selector (0 IPv4, any other value IPv6).
bool BierIPv6(const McastFlowRange& flow) { return flow.GetValueC() != 0; }

}  // namespace

// ---- L3 site

unsigned OvOSMessage::GetL3SiteMessageLength(const ConfigL3Site& site, const EmProto_EComponentId& ids)
{
    unsigned long n = OV_BGP_MIN_LEN + OV_BGP_L3S_FIXED_LEN + OV_BGP_ID_LEN * ids.GetLength() +
                      4ul * site.GetClusterList().GetCount();
    for (Targets list : kAllTargets) n += OV_BGP_RD_LEN * site.GetTargetCount(list);
    if (site.GetTunnelType() == OV_BGP_L3S_TUNNEL_RSVP) n += 6;
    if (site.GetTunnelType() == OV_BGP_L3S_TUNNEL_MLDP) {
        n += GetOpaqueValueElementsLength(OpaqueElements(site.GetOpaqueValues()), false);
    }
    return static_cast<unsigned>(n);
}

unsigned OvOSMessage::EncodeL3Site(const ConfigL3Site& site, EmProto_EBlob& blob, unsigned offset)
{
    const L3SiteRuntime& r = site.GetRuntime();
    const int32_t tunnel = site.GetTunnelType();
    unsigned at = offset;
    at += EncodeUInt16(blob, at, Bit(site.IsEnabled()));
    at += EncodeByte(blob, at, 0);
    at += EncodeByte(blob, at, static_cast<uint8_t>((kL3SiteModeByte != 0 ? OV_BGP_L3S_MODE : 0) | kL3SiteOptionByte));
    at += EncodeUInt16(blob, at, r.value16);
    at += EncodeByte(blob, at, r.byte);
    at += EncodeByte(blob, at, 0);
    for (const EmProto_EIPAddress* a : {&r.address1, &r.address2, &r.address3}) {
        Address16(blob, at, *a);
        at += 16;
    }
    at += EncodeUInt32(blob, at, site.GetRuntimeWord());
    at += EncodeUInt32(blob, at, site.GetSiteCount());
    at += EncodeFirstTargetSteps(blob, at, site, ConfigL3Site::kRouteTargets);
    at += EncodeUInt32(blob, at, Reversed(site.GetGroupAddressStep()));
    at += EncodeUInt32(blob, at, AdministratorStep(site.GetRouteDistinguisher()));
    at += EncodeUInt32(blob, at, site.GetRouteDistinguisher().GetAssignedNumberStep());
    at += EncodeFirstTargetSteps(blob, at, site, ConfigL3Site::kUmhRouteTargets);
    at += EncodeFirstTargetSteps(blob, at, site, ConfigL3Site::kUmhImportRouteTargets);
    for (Targets list : kAllTargets) at += EncodeRouteTargetList(blob, at, site, list);
    const std::pair<bool, uint16_t> flags[] = {
        {site.GetOptionA(), 0x0001},   {site.GetOptionB(), 0x0002},   {site.GetOptionC(), 0x0020},
        {site.GetOptionD(), 0x0040},   {r.flags[0], 0x0100},          {r.flags[1], 0x0200},
        {r.flag5, 0x0400},             {r.flags[2], 0x0800},          {r.flags[3], 0x1000},
    };
    at += EncodeUInt16(blob, at, static_cast<uint16_t>(FlagBits(flags) | TunnelBit(kL3SiteTunnelBits, tunnel)));
    if (tunnel == OV_BGP_L3S_TUNNEL_RSVP) at += EncodeUInt16(blob, at, site.GetTunnelId());
    at += EncodeRouteDistinguisher(blob, at, site.GetRouteDistinguisher(), false);
    at += EncodeIPAddress(blob, at, site.GetGroupAddress());
    at += EncodeUInt32(blob, at, site.GetClusterList().GetCount());
    for (uint32_t v : site.GetClusterList().GetValues()) at += EncodeUInt32(blob, at, v);
    if (tunnel == OV_BGP_L3S_TUNNEL_RSVP) at += EncodeUInt32(blob, at, site.GetP2mpId());
    if (tunnel == OV_BGP_L3S_TUNNEL_MLDP) {
        const auto elements = OpaqueElements(site.GetOpaqueValues());
        at += EncodeByte(blob, at, static_cast<uint8_t>(elements.size()));
        at += EncodeUInt16(blob, at, 0);
        at += EncodeByte(blob, at, 0);
        at += EncodeOpaqueValueElements(blob, at, elements, false);
    }
    at += EncodeUInt32(blob, at, site.GetTunnelLabel());
    return at - offset;
}

unsigned OvOSMessage::EncodeL3SiteMessage(EmProto_EBlob& blob, const ConfigL3Site& site)
{
    const EmProto_EComponentId ids = MakeDaemonIdList(PathOf(site));
    const unsigned total = GetL3SiteMessageLength(site, ids);
    return EncodeMessage(blob, kSetSite, ids, total - (OV_BGP_MIN_LEN + OV_BGP_ID_LEN * ids.GetLength()),
                         [&](unsigned at) { return EncodeL3Site(site, blob, at); });
}

std::string OvOSMessage::DumpRouteTargets(const ConfigL3Site& site)
{
    return TargetText(site, ConfigL3Site::kRouteTargets, "Route targets ");
}

std::string OvOSMessage::DumpUmhRouteTargets(const ConfigL3Site& site)
{
    return TargetText(site, ConfigL3Site::kUmhRouteTargets, "UMH Route targets ");
}

std::string OvOSMessage::DumpL3Site(const ConfigL3Site& site)
{
    return std::string(site.IsEnabled() ? " enabled, " : "disabled, ") + DumpRouteTargets(site) +
           DumpUmhRouteTargets(site);
}

std::string OvOSMessage::DumpL3SiteMessage(const ConfigL3Site& site)
{
    const EmProto_EComponentId ids = MakeDaemonIdList(PathOf(site));
    return DumpMessage(kSetSite, ids, GetL3SiteMessageLength(site, ids), DumpL3Site(site));
}

// ---- multicast sender site

namespace {

unsigned SenderTunnelLength(const ConfigMcastSenderSite& site)
{
    switch (site.GetTunnelType()) {
    case 0: return OV_BGP_SND_TUNNEL_RSVP_LEN;
    case 1: return M::GetOpaqueValueElementsLength(OpaqueElements(site.GetOpaqueValues()), true);
    case 3: return OV_BGP_SND_TUNNEL_BIER_LEN;
    default: return 0;
    }
}

unsigned EncodeSender(const ConfigMcastSenderSite& site, EmProto_EBlob& blob, unsigned p)
{
    const McastSenderRuntime& r = site.GetRuntime();
    const std::pair<bool, uint16_t> rows[] = {
        {site.IsEnabled(), OV_BGP_SND_FLAG_ENABLED},     {site.GetGroupMode() == 1, OV_BGP_SND_FLAG_SELECTOR},
        {site.GetLabelPresent(), OV_BGP_SND_FLAG_LABEL}, {site.GetOptionAState(), OV_BGP_SND_FLAG_FIRST},
        {site.GetOptionB(), OV_BGP_SND_FLAG_SECOND},     {r.flag, OV_BGP_SND_FLAG_EXTENSION},
    };
    M::EncodeUInt16(blob, p + OV_BGP_SND_OFF_FLAGS,
                    static_cast<uint16_t>(FlagBits(rows) | TunnelBit(kSenderTunnelBits, site.GetTunnelType())));
    M::EncodeByte(blob, p + OV_BGP_SND_OFF_GROUP_PREFIX, static_cast<uint8_t>(site.GetGroupPrefixLength()));
    M::EncodeByte(blob, p + OV_BGP_SND_OFF_SOURCE_PREFIX, static_cast<uint8_t>(site.GetSourcePrefixLength()));
    M::EncodeUInt16(blob, p + OV_BGP_SND_OFF_AFI, Afi(site.GetAddressFamily()));
    M::EncodeUInt16(blob, p + OV_BGP_SND_OFF_COUNT, static_cast<uint16_t>(site.GetCountC() != 0 ? site.GetCountC() : 1));
    Address16(blob, p + OV_BGP_SND_OFF_GROUP, site.GetGroupStart());
    Address16(blob, p + OV_BGP_SND_OFF_SOURCE, site.GetSourceStart());
    M::EncodeUInt32(blob, p + OV_BGP_SND_OFF_GROUP_COUNT, site.GetGroupCount());
    M::EncodeUInt32(blob, p + OV_BGP_SND_OFF_SOURCE_COUNT, site.GetSourceCount());
    M::EncodeUInt32(blob, p + OV_BGP_SND_OFF_LABEL, site.GetLabelPresent() ? site.GetTunnelLabel() : 0);
    M::EncodeUInt32(blob, p + OV_BGP_SND_OFF_LABEL_STEP, site.GetLabelPresent() ? site.GetTunnelLabelStep() : 0);
    M::EncodeByte(blob, p + OV_BGP_SND_OFF_PARAMETER, static_cast<uint8_t>(r.word2));
    M::EncodeByte(blob, p + OV_BGP_SND_OFF_BIER_FAMILY, static_cast<uint8_t>(site.GetValueC()));
    M::EncodeByte(blob, p + OV_BGP_SND_OFF_EXTENSION, Bit(r.flag));
    for (unsigned i = 0; i < 4; ++i) Address16(blob, p + OV_BGP_SND_OFF_EXT_ADDRESSES + 16 * i, r.addresses[i]);
    M::EncodeByte(blob, p + OV_BGP_SND_LEN - 1, 0);

    unsigned at = p + OV_BGP_SND_LEN;
    switch (site.GetTunnelType()) {
    case 0:
        at += M::EncodeUInt32(blob, at, site.GetP2mpId());
        at += M::EncodeUInt32(blob, at, site.GetExtendedTunnelId());
        at += M::EncodeUInt16(blob, at, static_cast<uint16_t>(site.GetTunnelId()));
        at += M::EncodeUInt16(blob, at, static_cast<uint16_t>(site.GetLspId()));
        break;
    case 1: {
        const auto elements = OpaqueElements(site.GetOpaqueValues());
        at += M::EncodeByte(blob, at, static_cast<uint8_t>(elements.size()));
        for (int i = 0; i < 3; ++i) at += M::EncodeByte(blob, at, 0);
        at += M::EncodeOpaqueValueElements(blob, at, elements, true);
        break;
    }
    case 3: {
        // RFC 8556: the BFR prefix of the site's BIER sub-domain.
        const bool ipv6 = BierIPv6(site);
        at += M::EncodeByte(blob, at, static_cast<uint8_t>(r.word1));
        at += M::EncodeByte(blob, at, ipv6 ? 128 : 32);
        at += M::EncodeUInt16(blob, at, r.value16);
        at += M::EncodeUInt32(blob, at, ipv6 ? 0 : Word(r.address));
        uint8_t prefix[16] = {};
        if (ipv6) std::memcpy(prefix, r.address.GetAddressBytes(), r.address.IsIPv6() ? 16 : 4);
        at += M::EncodeBytes(blob, at, prefix, 16);
        break;
    }
    default:
        break;
    }
    return at - p;
}

EmProto_EComponentId SiteIds(const EmProto_EComponentId& stored, const EmProto_EComponentId& own, bool cpfMode)
{
    return cpfMode ? stored : own;
}

}  // namespace

unsigned OvOSMessage::GetMcastSenderSiteMessageLength(const ConfigMcastSenderSite& site, const EmProto_EComponentId& ids)
{
    return OV_BGP_MIN_LEN + OV_BGP_SND_LEN + OV_BGP_ID_LEN * ids.GetLength() + SenderTunnelLength(site);
}

unsigned OvOSMessage::EncodeMcastSenderSiteMessage(EmProto_EBlob& blob, const ConfigMcastSenderSite& site, bool cpfMode)
{
    const EmProto_EComponentId ids = SiteIds(site.GetHostComponentId(), PathOf(site), cpfMode);
    return EncodeMessage(blob, kSetSenderSiteMsg, ids, OV_BGP_SND_LEN + SenderTunnelLength(site),
                         [&](unsigned at) { return EncodeSender(site, blob, at); });
}

std::string OvOSMessage::DumpMcastSenderSiteMessage(const ConfigMcastSenderSite& site)
{
    const EmProto_EComponentId ids = PathOf(site);
    return DumpMessage(kSetSenderSiteMsg, ids, GetMcastSenderSiteMessageLength(site, ids), FlowText(site));
}

// ---- multicast receiver site

unsigned OvOSMessage::EncodeMcastReceiverSiteMessage(EmProto_EBlob& blob, const ConfigMcastReceiverSite& site,
                                                     bool cpfMode)
{
    const EmProto_EComponentId ids = SiteIds(site.GetHostComponentId(), PathOf(site), cpfMode);
    return EncodeMessage(blob, kSetReceiverSiteMsg, ids, OV_BGP_RCV_LEN, [&](unsigned p) {
        const std::pair<bool, uint16_t> rows[] = {
            {site.IsEnabled(), OV_BGP_RCV_FLAG_ENABLED},
            {site.GetGroupMode() == 1, OV_BGP_RCV_FLAG_SELECTOR},
            {site.GetJoinKind() == 0, OV_BGP_RCV_FLAG_ANY_SOURCE},
            {site.GetOptionA(), OV_BGP_RCV_FLAG_FIRST},
            {site.GetOptionB(), OV_BGP_RCV_FLAG_SECOND},
            {kReceiverBierSwitch, OV_BGP_RCV_FLAG_BIER},
            {site.GetValueC() == 1, OV_BGP_RCV_FLAG_BIER_IPV6},
            {kReceiverExtensionSwitch1, OV_BGP_RCV_FLAG_EXT1},
            {kReceiverExtensionSwitch2, OV_BGP_RCV_FLAG_EXT2},
        };
        EncodeUInt16(blob, p + OV_BGP_RCV_OFF_FLAGS, FlagBits(rows));
        EncodeByte(blob, p + OV_BGP_RCV_OFF_GROUP_PREFIX, static_cast<uint8_t>(site.GetGroupPrefixLength()));
        EncodeByte(blob, p + OV_BGP_RCV_OFF_SOURCE_PREFIX, static_cast<uint8_t>(site.GetSourcePrefixLength()));
        EncodeUInt16(blob, p + OV_BGP_RCV_OFF_AFI, Afi(site.GetAddressFamily()));
        Address16(blob, p + OV_BGP_RCV_OFF_GROUP, site.GetGroupStart());
        Address16(blob, p + OV_BGP_RCV_OFF_SOURCE, site.GetSourceStart());
        EncodeUInt32(blob, p + OV_BGP_RCV_OFF_SOURCE_COUNT, site.GetSourceCount());
        EncodeUInt32(blob, p + OV_BGP_RCV_OFF_GROUP_COUNT, site.GetGroupCount());
        EncodeUInt32(blob, p + OV_BGP_RCV_OFF_VALUE, site.GetWordD());
        EncodeUInt32(blob, p + OV_BGP_RCV_OFF_BFR_PREFIX4, site.GetValueC() != 1 ? Word(site.GetAddressC()) : 0);
        uint8_t prefix[16] = {};
        if (site.GetValueC() == 1) {
            std::memcpy(prefix, site.GetAddressC().GetAddressBytes(), site.GetAddressC().IsIPv6() ? 16 : 4);
        }
        EncodeBytes(blob, p + OV_BGP_RCV_OFF_BFR_PREFIX6, prefix, 16);
        EncodeByte(blob, p + OV_BGP_RCV_OFF_SUB_DOMAIN, kReceiverBierSubDomain);
        EncodeByte(blob, p + OV_BGP_RCV_OFF_SUB_DOMAIN + 1, 0);
        EncodeUInt16(blob, p + OV_BGP_RCV_OFF_BFR_ID, static_cast<uint16_t>(site.GetWordE()));
        return static_cast<unsigned>(OV_BGP_RCV_LEN);
    });
}

std::string OvOSMessage::DumpMcastReceiverSiteMessage(const ConfigMcastReceiverSite& site)
{
    const EmProto_EComponentId ids = PathOf(site);
    return DumpMessage(kSetReceiverSiteMsg, ids,
                       static_cast<unsigned>(OV_BGP_MIN_LEN + OV_BGP_RCV_LEN + OV_BGP_ID_LEN * ids.GetLength()),
                       FlowText(site));
}

}  // namespace EBGP
