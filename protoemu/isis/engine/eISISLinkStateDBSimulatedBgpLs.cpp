// BGP-LS reports of simulated topologies through NSM (RFC 7752, SRv6
// RFC 9514): each report one NLRI with its descriptors and attributes in
// one type-58 message; node descriptors AS 0, BGP-LS identifier 0 and the
// 6-byte system id as IGP router id; protocol id the database's level.
#include <algorithm>
#include <cstring>
#include <sstream>

#include "eBgpLsNsm.h"
#include "eISISL3NetworkTopology.h"
#include "eISISNSMMessageHandler.h"
#include "eISISNetworkTopology.h"
#include "eIsisBgpLsReports.h"
#include "eIsisCircuits.h"
#include "eIsisBgpLsView.h"
#include "eIsisSimulatedTopologies.h"

namespace {

using Node = EISISNetworkTopologyNode;

constexpr uint16_t kAutonomousSystem = 512;
constexpr uint16_t kBgpLsIdentifier = 513;
constexpr uint16_t kIgpRouterId = 515;
constexpr uint16_t kIPv4Interface = 259;
constexpr uint16_t kIPv4Neighbor = 260;
constexpr uint16_t kIPv6Interface = 261;
constexpr uint16_t kIPv6Neighbor = 262;
constexpr uint16_t kMultiTopologyId = 263;
constexpr uint16_t kIpReachability = 265;
constexpr uint16_t kSrv6SidInformation = 518;
constexpr int kIgpFlags = 1152;
constexpr int kPrefixMetric = 1155;
constexpr int kSrv6Locator = 1162;
constexpr int kSrv6EndpointBehavior = 1250;
// RFC 9514 2.1: the D flag of the locator's flags.
constexpr uint8_t kLocatorDown = 0x80;
// RFC 7794 2.1 as RFC 9085 2.3.1 carries it: the IGP Flags' D bit.
constexpr uint8_t kIgpFlagsDown = 0x80;

void AddNodeDescriptors(ov_bgp_ls_tlv* nlri, int kind, const EIsisRouterId& system, int& count)
{
    ov_bgp_ls_tlv* node = ov_nsm_bgp_ls_descriptor_prepare(nullptr, nlri, count, kind);
    if (node == nullptr) return;
    unsigned char id[6];
    system.ToBytes(id);
    ov_nsm_bgp_ls_descriptor_prepare(nullptr, node, count, kBgpLsNodeDescriptor, {kAutonomousSystem, 0});
    ov_nsm_bgp_ls_descriptor_prepare(nullptr, node, count, kBgpLsNodeDescriptor, {kBgpLsIdentifier, 0});
    ov_nsm_bgp_ls_descriptor_prepare(nullptr, node, count, kBgpLsNodeDescriptor,
                                     {kIgpRouterId, static_cast<const void*>(id), 6});
}

// An IPv4 or IPv6 prefix NLRI of `system` for `address` cut to `length`.
ov_bgp_ls_tlv* PrefixNlri(ov_bgp_ls_info_context& context, int level, const EIsisRouterId& system,
                          const EmProto_EIPAddress& address, uint32_t length, int& count)
{
    const bool ipv6 = address.IsIPv6();
    EmProto_EIPMaskedAddress masked(address);
    masked.SetPrefixLength(std::min<uint32_t>(length, ipv6 ? 128 : 32));
    const EmProto_EIPAddress network = masked.GetNetworkAddress();
    ov_bgp_ls_tlv* nlri = ov_nsm_bgp_ls_descriptor_prepare(&context, nullptr, count,
                                                           ipv6 ? kBgpLsIPv6PrefixNlri : kBgpLsIPv4PrefixNlri,
                                                           {level, 0});
    if (nlri == nullptr) return nullptr;
    AddNodeDescriptors(nlri, kBgpLsLocalNode, system, count);
    ov_nsm_bgp_ls_descriptor_prepare(
        nullptr, nlri, count, kBgpLsPrefixDescriptor,
        {kIpReachability, masked.GetPrefixLength(), static_cast<const void*>(network.GetAddressBytes())});
    return nlri;
}

}  // namespace

bool EIsisSimulatedTopologies::IsSimulatedBgpLsOpen() const
{
    const EIsisBgpLsView view = BgpLsViewOf(db);
    if (!view.bgpLs.bgpLsExport.bgpLsExportEnabled || view.circuits.stateMachines.empty()) return false;
    EISISNSMMessageHandler* nsm = view.circuits.FirstCircuitNsm();
    return nsm != nullptr && !nsm->IsBgpLsHold();
}

void EIsisSimulatedTopologies::SendSimulatedBgpLs(ov_bgp_ls_info_context& context, uint8_t action)
{
    const EIsisBgpLsView view = BgpLsViewOf(db);
    EISISNSMMessageHandler* nsm = view.circuits.FirstCircuitNsm();
    if (nsm == nullptr) return;
    const int bytes = ov_nsm_bgp_ls_data_size(&context);
    const EIsisBgpLsExport& request = view.bgpLs.bgpLsExport;
    if (nsm->SendBgpLsData(context, request.bgpLsRequestId, request.bgpLsRequestName, nullptr, 0,
                           request.bgpLsUpdateKind, static_cast<uint8_t>(view.level),
                           action) == EISISNSMMessageHandler::kRefused &&
        view.traces.IsLogLevelEnabled(4)) {
        std::ostringstream text;
        text << "BGP-LS report of " << bytes << " bytes does not fit one NSM message: not sent\n";
        view.traces.Log(4, text);
    }
}

// --- SRv6 locators of a node ------------------------------------------------------------------------

void EIsisSimulatedTopologies::ExportNodeSRv6Locators(const Node& node)
{
    if (!IsSimulatedBgpLsOpen()) return;
    const int32_t level = BgpLsViewOf(db).level;
    const EIsisRouterId& system = node.GetData()->GetSystemId();
    for (const Node::LocatorEntry& locator : node.GetLocators()) {
        const uint32_t locatorLength = std::min<uint32_t>(locator.prefixLength, 128);
        if (locator.advertisePrefix) {
            ov_bgp_ls_info_context context;
            int count = 0;
            ov_bgp_ls_tlv* nlri = PrefixNlri(context, level, system, locator.locator, locatorLength, count);
            ov_nsm_bgp_ls_attrib_prepare(&context, nullptr, 0, count, kPrefixMetric, {locator.prefixMetric});
            for (const Node::MtId& mt : node.GetMtIds()) {
                if (!mt.advertised) continue;
                ov_nsm_bgp_ls_descriptor_prepare(nullptr, nlri, count, kBgpLsPrefixDescriptor,
                                                 {kMultiTopologyId, mt.topologyId});
            }
            SendSimulatedBgpLs(context, 1);
        }
        if (node.GetMtCount() == 0) continue;
        ov_bgp_ls_info_context context;
        int count = 0;
        ov_bgp_ls_tlv* nlri = PrefixNlri(context, level, system, locator.locator, locatorLength, count);
        ov_nsm_bgp_ls_attrib_prepare(&context, nullptr, 0, count, kIgpFlags, {kIgpFlagsDown});
        const uint8_t flags = static_cast<uint8_t>(locator.flags | (locator.downFlag ? kLocatorDown : 0));
        ov_nsm_bgp_ls_attrib_prepare(&context, nullptr, 0, count, kSrv6Locator,
                                     {flags, locator.algorithm, 0, locator.metric});
        for (const Node::MtId& mt : node.GetMtIds()) {
            if (!mt.advertised) continue;
            ov_nsm_bgp_ls_descriptor_prepare(nullptr, nlri, count, kBgpLsPrefixDescriptor,
                                             {kMultiTopologyId, mt.topologyId});
            for (const Node::EndSidEntry& sid : locator.endSids) {
                // RFC 9514 6: the SID descriptors directly in the NLRI.
                ov_bgp_ls_info_context sidContext;
                int sidCount = 0;
                ov_bgp_ls_tlv* sidNlri =
                    ov_nsm_bgp_ls_srv6_nlri_prepare(&sidContext, nullptr, sidCount, 0, static_cast<uint8_t>(level), 0);
                AddNodeDescriptors(sidNlri, kBgpLsLocalNode, system, sidCount);
                const EmProto_EBlob bytes = sid.sid.GetBytes();
                uint8_t value[16] = {};
                std::memcpy(value, bytes.GetData(), std::min(bytes.GetSize(), 16u));
                ov_nsm_bgp_ls_descriptor_prepare(nullptr, sidNlri, sidCount, kBgpLsSRv6Descriptor,
                                                 {kSrv6SidInformation, static_cast<const void*>(value)});
                ov_nsm_bgp_ls_descriptor_prepare(nullptr, sidNlri, sidCount, kBgpLsSRv6Descriptor,
                                                 {kMultiTopologyId, mt.topologyId});
                ov_nsm_bgp_ls_attrib_prepare(&sidContext, nullptr, 0, sidCount, kSrv6EndpointBehavior,
                                             {sid.flags, locator.algorithm, sid.behavior});
                SendSimulatedBgpLs(sidContext, 1);
            }
        }
        SendSimulatedBgpLs(context, 1);
    }
}

// --- link withdrawals ---------------------------------------------------------------------------------

namespace {

// The last local and remote address of each family of a link.
struct LinkAddresses {
    const EmProto_EIPMaskedAddress* ipv4Local = nullptr;
    const EmProto_EIPMaskedAddress* ipv6Local = nullptr;
    const EmProto_EIPMaskedAddress* ipv4Remote = nullptr;
    const EmProto_EIPMaskedAddress* ipv6Remote = nullptr;
};

LinkAddresses LastAddresses(const EISISNetworkTopologyLinkNode& link)
{
    LinkAddresses out;
    const auto* data = dynamic_cast<const EISISL3NetworkTopologyLinkNodeData*>(link.GetData().get());
    if (data == nullptr) return out;
    for (const EmProto_EIPMaskedAddress& a : data->GetInterfaceAddresses()) {
        (a.IsIPv6() ? out.ipv6Local : out.ipv4Local) = &a;
    }
    for (const EmProto_EIPMaskedAddress& a : data->GetNeighborAddresses()) {
        (a.IsIPv6() ? out.ipv6Remote : out.ipv4Remote) = &a;
    }
    return out;
}

// RFC 7752 3.2.2: the link by its two nodes and the addresses it has, then
// the near end's interface subnets.
void SendLinkWithdrawal(EIsisSimulatedTopologies& topologies, int32_t level, const EIsisRouterId& from,
                        const EIsisRouterId& to, const EISISNetworkTopologyLinkNode& link)
{
    const LinkAddresses addresses = LastAddresses(link);
    ov_bgp_ls_info_context context;
    int count = 0;
    ov_bgp_ls_tlv* nlri = ov_nsm_bgp_ls_descriptor_prepare(&context, nullptr, count, kBgpLsLinkNlri, {level, 0});
    AddNodeDescriptors(nlri, kBgpLsLocalNode, from, count);
    AddNodeDescriptors(nlri, kBgpLsRemoteNode, to, count);
    const auto add = [&](uint16_t code, const EmProto_EIPMaskedAddress* address) {
        if (address == nullptr) return;
        ov_nsm_bgp_ls_descriptor_prepare(nullptr, nlri, count, kBgpLsLinkDescriptor,
                                         {code, static_cast<const void*>(address->GetAddressBytes())});
    };
    add(kIPv4Interface, addresses.ipv4Local);
    add(kIPv4Neighbor, addresses.ipv4Remote);
    add(kIPv6Interface, addresses.ipv6Local);
    add(kIPv6Neighbor, addresses.ipv6Remote);
    topologies.SendSimulatedBgpLs(context, 2);
    for (const EmProto_EIPMaskedAddress* local : {addresses.ipv4Local, addresses.ipv6Local}) {
        if (local == nullptr) continue;
        ov_bgp_ls_info_context prefix;
        int prefixCount = 0;
        PrefixNlri(prefix, level, from, *local, local->GetPrefixLength(), prefixCount);
        topologies.SendSimulatedBgpLs(prefix, 2);
    }
}

}  // namespace

int EIsisSimulatedTopologies::WithdrawTopologyLink(const EISISNetworkTopologyLinkNode& link)
{
    const EISISNetworkTopologyNode* node = link.GetNode();
    if (node == nullptr) return 0;
    const EIsisRouterId from = node->GetData()->GetSystemId();
    if (IsSimulatedBgpLsOpen()) {
        SendLinkWithdrawal(*this, BgpLsViewOf(db).level, from, link.GetNeighborSystemId(), link);
    }
    return DeleteLink(from, link.GetNeighborSystemId());
}

void EIsisSimulatedTopologies::WithdrawRouterLink(const EISISNetworkTopologyRtrLink& link)
{
    const EIsisBgpLsView view = BgpLsViewOf(db);
    if (IsSimulatedBgpLsOpen())
        SendLinkWithdrawal(*this, view.level, view.ownSystemId, link.GetNeighborSystemId(), link);
    DeleteLink(view.ownSystemId, link.GetNeighborSystemId());
}

