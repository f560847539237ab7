#include "eOSPFBGPLS.h"

#include <arpa/inet.h>

#include <cstring>
#include <vector>

#include "eEngineEventData.h"
#include "eOSPFNSMMessageHandler.h"
#include "eOSPFProtocolHandler.h"
#include "ePortable.h"
#include "eTrace.h"

EmProto_ELock& EOSPFNSMGlobalLock();
EOSPFNSMSendRecvThread*& EOSPFNSMGlobalThread();

EOSPFBGPLS::EOSPFBGPLS(EOSPFProtocolHandler* handler) : m_handler(handler) {}

// --- what the engine asks ------------------------------------------------------------------

void EOSPFBGPLS::SendBgpLsEntry(const EOSPFBgpLsEntry& entry, bool advertise, const EEventData* request)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto* reply = dynamic_cast<const EEventDataSendResponseToNSM*>(request);
    if (reply != nullptr) {
        // The engine answers NSM's information request: from now on it
        // exports, and the router is no longer announced.
        m_exportActive = true;
    }
    if (!Build(entry)) {
        Clear();
        return;
    }
    Send(advertise, reply);
}

bool EOSPFBGPLS::IsBgpLsBlocked() const
{
    return m_handler != nullptr && m_handler->GetNSMMessageHandler().IsExportSuspended();
}

void EOSPFBGPLS::OnBgpLsRouterConfig(int code, const EOSPFRouter* router)
{
    if (code == EOSPFNSMMessageHandler::kRouterStart || code == EOSPFNSMMessageHandler::kRouterStop) {
        AnnounceRouter(router, static_cast<uint8_t>(code));
    }
}

// --- control ---------------------------------------------------------------------------------

void EOSPFBGPLS::Bind(const EmProto_EComponentId& enginePath, const std::string& itemName)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_enginePath = enginePath;
    // The interface as the engine registers it with NSM, and as NSM names
    // it in its information requests: the interface's id in the path.
    const std::vector<uint32_t>& ids = enginePath.AsVector();
    m_interfaceId = ids.size() >= 5 ? ids[4] : 0;
    m_itemName = itemName;
    m_exportActive = false;
}

bool EOSPFBGPLS::IsExportEnabled() const
{
    return m_exportActive.load() && !IsBgpLsBlocked();
}

int EOSPFBGPLS::Send(bool advertise, const EEventDataSendResponseToNSM* reply)
{
    int result = EOSPFNSMMessageHandler::kNoThread;
    if (m_handler != nullptr) {
        const uint8_t flags = reply != nullptr ? 0 : kFlagUnsolicited;
        const uint8_t* data = reply != nullptr ? reply->GetData() : nullptr;
        const uint16_t dataLength = data != nullptr ? reply->GetDataLength() : 0;
        EmProto_EAutoLock global(EOSPFNSMGlobalLock());
        if (EOSPFNSMGlobalThread() != nullptr) {
            result = m_handler->GetNSMMessageHandler().SendBgpLsData(m_context, m_interfaceId, m_itemName, data,
                                                                     dataLength, flags, kProtocolOspfV2,
                                                                     advertise ? kAdvertise : kWithdraw);
        }
    }
    if (result == EOSPFNSMMessageHandler::kRefused) {
        EmProto_ETrace* trace = m_handler->GetTrace();
        if (trace != nullptr && trace->IsLevelEnabled(2)) {
            trace->TraceString(2, "BGP-LS entry of " + m_enginePath.ToString() + " not sent to NSM\n");
        }
    }
    Clear();
    return result;
}

void EOSPFBGPLS::Clear()
{
    m_context.attributes.clear();
    m_context.nlris.clear();
    std::memset(m_context.offsets, 0, sizeof m_context.offsets);
    m_count = 0;
}

void EOSPFBGPLS::AnnounceRouter(const EOSPFRouter* router, uint8_t type)
{
    if (router == nullptr || m_exportActive.load() || m_handler == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    const std::string path = EOSPFProtocolHandler::GetRouterPath(m_enginePath).ToString();
    EmProto_EAutoLock global(EOSPFNSMGlobalLock());
    if (EOSPFNSMGlobalThread() != nullptr) {
        m_handler->GetNSMMessageHandler().SendRouterAnnouncement(&m_interfaceId, m_itemName, path.data(),
                                                                 static_cast<int>(path.size()), type);
    }
}

// --- one entry -----------------------------------------------------------------------------------

bool EOSPFBGPLS::Build(const EOSPFBgpLsEntry& e)
{
    using Entry = EOSPFBgpLsEntry;
    std::vector<uint32_t> sids, sizes;
    auto split = [&](const Entry::LabelRanges& ranges) {
        sids.clear();
        sizes.clear();
        for (const auto& [size, label] : ranges) {
            sizes.push_back(size);
            sids.push_back(label);
        }
    };
    switch (e.kind) {
    case Entry::kNode:
        if (AddNodeNLRI(e.area, e.routerId, e.pseudoNode) == nullptr) return false;
        if (e.nodeFlags) AddNodeFlagBits(*e.nodeFlags);
        // The Router Information LSA's TLVs, the ranges last.
        if (!e.srAlgorithms.empty()) {
            AddSRAlgorithm(e.srAlgorithms.data(), static_cast<uint32_t>(e.srAlgorithms.size()));
        }
        if (e.srmsPreference) AddSRMSPreference(*e.srmsPreference);
        if (!e.srCapabilities.empty()) {
            split(e.srCapabilities);
            AddSRCapabilities(static_cast<uint32_t>(sids.size()), sids.data(), sizes.data());
        }
        if (!e.srLocalBlock.empty()) {
            split(e.srLocalBlock);
            AddSRLocalBlock(static_cast<uint32_t>(sids.size()), sids.data(), sizes.data());
        }
        return true;
    case Entry::kLink:
        if (AddLinkNLRI(e.area, e.routerId, e.localAddress, e.area, e.remoteRouter, e.remoteAddress, 0) == nullptr) {
            return false;
        }
        if (e.igpMetric) AddIGPMetric(*e.igpMetric);
        if (e.teMetric) AddTEDefaultMetric(*e.teMetric);
        if (e.maxBandwidth) AddMaxLinkBandwidth(*e.maxBandwidth);
        if (e.maxReservableBandwidth) AddMaxReservableBandwidth(*e.maxReservableBandwidth);
        if (e.unreservedBandwidth) {
            float values[8];
            for (std::size_t i = 0; i < 8; ++i) values[i] = (*e.unreservedBandwidth)[i];
            AddUnreservedBandwidth(values);
        }
        if (e.adminGroup) AddAdminGroup(*e.adminGroup);
        for (const Entry::AdjacencySid& a : e.adjacencySids) {
            if (a.lan) {
                AddLANAdjacencySID(a.flags, a.weight, a.sid, a.neighbor);
            } else {
                AddAdjacencySID(a.flags, a.weight, a.sid);
            }
        }
        // The engine holds the Protection Cap byte of the TE sub-TLV.
        if (e.protectionType) AddLinkProtectionType(static_cast<uint32_t>(*e.protectionType & 0xFF) << 24);
        if (!e.srlgs.empty()) AddSRLG(e.srlgs.data(), static_cast<uint32_t>(e.srlgs.size()));
        return true;
    case Entry::kPrefix: {
        ov_bgp_ls_tlv* nlri = AddPrefixNLRI(e.area, e.routerId);
        if (nlri == nullptr || (e.routeType && !AddOSPFRouteType(nlri, *e.routeType)) ||
            !AddIPReachability(nlri, e.prefix, e.prefixLength)) {
            return false;
        }
        if (e.prefixMetric) AddPrefixMetric(*e.prefixMetric);
        if (e.igpFlags) AddIGPFlags(*e.igpFlags);
        if (e.prefixAttributeFlags) AddPrefixAttributeFlags(*e.prefixAttributeFlags);
        if (e.prefixSid) AddPrefixSID(e.prefixSid->sid, e.prefixSid->algorithm, e.prefixSid->flags);
        if (e.range) AddRange(e.range->flags, e.range->size, e.range->sid, e.range->algorithm, e.range->sidFlags);
        if (e.sourceRouterId) AddSourceRouterId(*e.sourceRouterId);
        return true;
    }
    }
    return false;
}

// --- NLRI and descriptors ----------------------------------------------------------------------

ov_bgp_ls_tlv* EOSPFBGPLS::NewNLRI(int type)
{
    if (type != kNodeNlri && type != kLinkNlri && type != kPrefixNlri) {
        return nullptr;
    }
    // Protocol-ID, then Identifier 0: the default layer-3 routing topology
    // (RFC 7752 3.2).
    return ov_nsm_bgp_ls_descriptor_prepare(&m_context, nullptr, m_count, type, {kProtocolOspfV2, uint64_t{0}});
}

// The node descriptors in ascending order of type, as RFC 7752 3.1 requires
// for every TLV of an NLRI. The AS and BGP-LS Identifier are 0: NSM puts in
// its own from the offsets the message reports.
ov_bgp_ls_tlv* EOSPFBGPLS::AddNodeDescriptors(ov_bgp_ls_tlv* nlri, int container, uint32_t area, uint32_t routerId,
                                              uint32_t pseudoNodeAddress, bool pseudoNode)
{
    ov_bgp_ls_tlv* node = ov_nsm_bgp_ls_descriptor_prepare(&m_context, nlri, m_count, container);
    if (node == nullptr) {
        return nullptr;
    }
    ov_nsm_bgp_ls_descriptor_prepare(&m_context, node, m_count, kBgpLsNodeDescriptor,
                                     {kDescAutonomousSystem, uint32_t{0}});
    ov_nsm_bgp_ls_descriptor_prepare(&m_context, node, m_count, kBgpLsNodeDescriptor,
                                     {kDescBgpLsIdentifier, uint32_t{0}});
    ov_nsm_bgp_ls_descriptor_prepare(&m_context, node, m_count, kBgpLsNodeDescriptor, {kDescOspfAreaId, area});
    if (pseudoNode) {
        // RFC 7752 3.2.1.4: the DR's router id, then its interface address.
        uint8_t id[8];
        std::memcpy(id, &routerId, 4);
        std::memcpy(id + 4, &pseudoNodeAddress, 4);
        ov_nsm_bgp_ls_descriptor_prepare(&m_context, node, m_count, kBgpLsNodeDescriptor,
                                         {kDescIgpRouterId, static_cast<const void*>(id), 8});
    } else {
        const uint32_t host = ntohl(routerId);
        ov_nsm_bgp_ls_descriptor_prepare(&m_context, node, m_count, kBgpLsNodeDescriptor,
                                         {kDescIgpRouterId, static_cast<const void*>(&host), 4});
    }
    return node;
}

ov_bgp_ls_tlv* EOSPFBGPLS::AddNodeNLRI(uint32_t area, uint32_t routerId, uint32_t drAddress)
{
    ov_bgp_ls_tlv* nlri = NewNLRI(kNodeNlri);
    if (nlri == nullptr || AddNodeDescriptors(nlri, kBgpLsLocalNode, area, routerId, drAddress, drAddress != 0) ==
                               nullptr) {
        return nullptr;
    }
    return nlri;
}

ov_bgp_ls_tlv* EOSPFBGPLS::AddLinkNLRI(uint32_t localArea, uint32_t localRouterId, uint32_t localAddress,
                                       uint32_t remoteArea, uint32_t remoteRouterId, uint32_t neighborAddress,
                                       uint32_t flags)
{
    ov_bgp_ls_tlv* nlri = NewNLRI(kLinkNlri);
    if (nlri == nullptr ||
        AddNodeDescriptors(nlri, kBgpLsLocalNode, localArea, localRouterId, localAddress,
                           (flags & kLocalPseudoNode) != 0) == nullptr ||
        AddNodeDescriptors(nlri, kBgpLsRemoteNode, remoteArea, remoteRouterId, neighborAddress,
                           (flags & kRemotePseudoNode) != 0) == nullptr) {
        return nullptr;
    }
    ov_nsm_bgp_ls_descriptor_prepare(&m_context, nlri, m_count, kBgpLsLinkDescriptor,
                                     {kDescIPv4Interface, static_cast<const void*>(&localAddress)});
    ov_nsm_bgp_ls_descriptor_prepare(&m_context, nlri, m_count, kBgpLsLinkDescriptor,
                                     {kDescIPv4Neighbor, static_cast<const void*>(&neighborAddress)});
    return nlri;
}

ov_bgp_ls_tlv* EOSPFBGPLS::AddPrefixNLRI(uint32_t area, uint32_t routerId)
{
    ov_bgp_ls_tlv* nlri = NewNLRI(kPrefixNlri);
    if (nlri == nullptr || AddNodeDescriptors(nlri, kBgpLsLocalNode, area, routerId, 0, false) == nullptr) {
        return nullptr;
    }
    return nlri;
}

bool EOSPFBGPLS::AddOSPFRouteType(ov_bgp_ls_tlv* nlri, uint8_t routeType)
{
    return nlri != nullptr && ov_nsm_bgp_ls_descriptor_prepare(&m_context, nlri, m_count, kBgpLsPrefixDescriptor,
                                                               {kDescOspfRouteType, routeType}) != nullptr;
}

bool EOSPFBGPLS::AddIPReachability(ov_bgp_ls_tlv* nlri, uint32_t prefix, uint8_t length)
{
    // The codec copies ceil(length / 8) bytes of the prefix: a length from a
    // peer's LSA above 32 would read past it.
    if (nlri == nullptr || length > 32) {
        return false;
    }
    return ov_nsm_bgp_ls_descriptor_prepare(&m_context, nlri, m_count, kBgpLsPrefixDescriptor,
                                            {kDescIpReachability, length, static_cast<const void*>(&prefix)}) !=
           nullptr;
}

// --- attributes -----------------------------------------------------------------------------------

void EOSPFBGPLS::Attribute(int code, ov_bgp_ls_args args)
{
    ov_nsm_bgp_ls_attrib_prepare(&m_context, nullptr, 0, m_count, code, args);
}

void EOSPFBGPLS::AddNodeFlagBits(uint8_t bits)
{
    // The router LSA's B, E and V bits (0x01 to 0x04) as RFC 7752's high
    // nibble.
    Attribute(kAttrNodeFlagBits, {static_cast<uint8_t>(bits << 4)});
}

void EOSPFBGPLS::AddRanges(int code, uint32_t count, const uint32_t* sids, const uint32_t* ranges)
{
    if (count == 0 || sids == nullptr || ranges == nullptr) {
        return;
    }
    // Every range in one TLV: a 3-byte size and a SID/Label sub-TLV with a
    // 3-byte label each.
    Attribute(code, {kSrBlockFlags, static_cast<const void*>(ranges), 3, static_cast<const void*>(sids), count});
}

void EOSPFBGPLS::AddSRCapabilities(uint32_t count, const uint32_t* sids, const uint32_t* ranges)
{
    AddRanges(kBgpLsSRCapabilitiesRanges, count, sids, ranges);
}

void EOSPFBGPLS::AddSRAlgorithm(const uint8_t* algorithms, uint32_t count)
{
    if (algorithms != nullptr && count != 0) {
        Attribute(kAttrSrAlgorithm, {static_cast<const void*>(algorithms), count});
    }
}

void EOSPFBGPLS::AddSRLocalBlock(uint32_t count, const uint32_t* sids, const uint32_t* ranges)
{
    AddRanges(kAttrSrLocalBlock, count, sids, ranges);
}

void EOSPFBGPLS::AddSRMSPreference(uint8_t preference)
{
    Attribute(kAttrSrmsPreference, {preference});
}

void EOSPFBGPLS::AddAdminGroup(uint32_t group)
{
    Attribute(kAttrAdminGroup, {group});
}

void EOSPFBGPLS::AddMaxLinkBandwidth(float bandwidth)
{
    Attribute(kAttrMaxLinkBandwidth, {bandwidth});
}

void EOSPFBGPLS::AddMaxReservableBandwidth(float bandwidth)
{
    Attribute(kAttrMaxReservableBandwidth, {bandwidth});
}

void EOSPFBGPLS::AddUnreservedBandwidth(const float (&bandwidth)[8])
{
    Attribute(kAttrUnreservedBandwidth, {static_cast<const void*>(bandwidth)});
}

void EOSPFBGPLS::AddTEDefaultMetric(uint32_t metric)
{
    Attribute(kAttrTeDefaultMetric, {metric});
}

void EOSPFBGPLS::AddLinkProtectionType(uint32_t type)
{
    Attribute(kAttrLinkProtectionType, {type >> 16});
}

void EOSPFBGPLS::AddIGPMetric(uint16_t metric)
{
    // RFC 7752 3.3.2.4: OSPF link metrics take 2 bytes.
    Attribute(kAttrIgpMetric, {2, static_cast<const void*>(&metric)});
}

void EOSPFBGPLS::AddSRLG(const uint32_t* groups, uint32_t count)
{
    if (groups != nullptr && count != 0) {
        Attribute(kAttrSrlg, {count, static_cast<const void*>(groups)});
    }
}

void EOSPFBGPLS::AddAdjacencySID(uint8_t flags, uint8_t weight, uint32_t sid)
{
    const uint32_t sidLength = (flags & kAdjacencySidV) != 0 ? 3 : 4;
    Attribute(kAttrAdjacencySid, {flags, weight, sidLength, static_cast<const void*>(&sid)});
}

void EOSPFBGPLS::AddLANAdjacencySID(uint8_t flags, uint8_t weight, uint32_t sid, uint32_t neighborRouterId)
{
    const uint32_t sidLength = (flags & kAdjacencySidV) != 0 ? 3 : 4;
    const uint32_t neighbor = ntohl(neighborRouterId);
    Attribute(kAttrLanAdjacencySid, {flags, weight, static_cast<const void*>(&neighbor), 4, sidLength,
                                     static_cast<const void*>(&sid)});
}

void EOSPFBGPLS::AddIGPFlags(uint8_t flags)
{
    Attribute(kAttrIgpFlags, {flags});
}

void EOSPFBGPLS::AddPrefixMetric(uint32_t metric)
{
    Attribute(kAttrPrefixMetric, {metric});
}

void EOSPFBGPLS::AddPrefixSID(uint32_t sid, uint8_t algorithm, uint8_t flags)
{
    Attribute(kAttrPrefixSid, {flags, algorithm, sid});
}

void EOSPFBGPLS::AddRange(uint8_t rangeFlags, uint16_t rangeSize, uint32_t sid, uint8_t algorithm, uint8_t sidFlags)
{
    Attribute(kAttrRange, {rangeFlags, rangeSize, sidFlags, algorithm, sid});
}

void EOSPFBGPLS::AddPrefixAttributeFlags(uint8_t flags)
{
    Attribute(kAttrPrefixAttributeFlags, {flags});
}

void EOSPFBGPLS::AddSourceRouterId(uint32_t routerId)
{
    Attribute(kAttrSourceRouterId, {uint32_t{4}, ntohl(routerId)});
}
