// EOSPFBGPLS: the BGP-LS exporter of one OSPF engine (one interface
// database). The engine decides which node, link and prefix entries its
// LSAs yield (RFC 7752, segment-routing attributes of RFC 9085) and hands
// them over one at a time; each entry is built here into a BGP-LS info
// context with the builders below and leaves as one NSM message of type 58
// through the OSPF NSM client. A router that starts or stops while NSM has
// not asked for its topology is announced to NSM (types 54 and 55).
//
// Byte order: router ids, areas, addresses and prefixes are taken as the
// engine holds them, in network order; every other number in host order.
//
// Threads: the engines' dispatcher threads call the exporter; one engine's
// database is served one event at a time, but a restarted engine gets the
// same exporter as its predecessor, so `m_lock` serialises whole entries
// and announcements. The builders, Send and Clear are the parts of one
// entry: they take no lock and belong to the thread that builds it.
// Lock order: the OSPF configuration lock (held by the engine around the
// router announcements), then `m_lock`, then the handler's nsmGlobalLock.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "eBgpLsNsm.h"
#include "eComponentId.h"
#include "eOSPFBgpLsExport.h"

class EOSPFProtocolHandler;
class EEventDataSendResponseToNSM;

class EOSPFBGPLS : public EOSPFBgpLsExporter {
public:
    static constexpr uint8_t kProtocolOspfV2 = 3;  // RFC 7752 3.2 Protocol-ID
    static constexpr uint8_t kAdvertise = 1;
    static constexpr uint8_t kWithdraw = 2;
    // Flags of the information block: an export nobody asked for.
    static constexpr uint8_t kFlagUnsolicited = 0x80;
    // AddLinkNLRI flags: the local / remote node is the pseudonode of a
    // transit network (RFC 7752 3.2.1.4: the DR's router id and interface
    // address as its 8-byte IGP Router-ID).
    static constexpr uint32_t kLocalPseudoNode = 0x80;
    static constexpr uint32_t kRemotePseudoNode = 0x100;

    // NLRI types (RFC 7752 3.2).
    enum NlriType : int { kNodeNlri = 1, kLinkNlri = 2, kPrefixNlri = 3 };
    // Descriptor and attribute code points.
    enum Code : int {
        kDescAutonomousSystem = 512,
        kDescBgpLsIdentifier = 513,
        kDescOspfAreaId = 514,
        kDescIgpRouterId = 515,
        kDescIPv4Interface = 259,
        kDescIPv4Neighbor = 260,
        kDescOspfRouteType = 264,
        kDescIpReachability = 265,
        kAttrNodeFlagBits = 1024,
        kAttrSrCapabilities = 1034,
        kAttrSrAlgorithm = 1035,
        kAttrSrLocalBlock = 1036,
        kAttrSrmsPreference = 1037,
        kAttrAdminGroup = 1088,
        kAttrMaxLinkBandwidth = 1089,
        kAttrMaxReservableBandwidth = 1090,
        kAttrUnreservedBandwidth = 1091,
        kAttrTeDefaultMetric = 1092,
        kAttrLinkProtectionType = 1093,
        kAttrIgpMetric = 1095,
        kAttrSrlg = 1096,
        kAttrAdjacencySid = 1099,
        kAttrLanAdjacencySid = 1100,
        kAttrIgpFlags = 1152,
        kAttrPrefixMetric = 1155,
        kAttrPrefixSid = 1158,
        kAttrRange = 1159,
        kAttrPrefixAttributeFlags = 1170,
        kAttrSourceRouterId = 1171,
    };
    // SR Capabilities and SR Local Block flags.
    static constexpr uint8_t kSrBlockFlags = 0x80;
    // V flags: the SID is a 3-byte label, else a 4-byte index (RFC 8665).
    static constexpr uint8_t kAdjacencySidV = 0x40;
    static constexpr uint8_t kPrefixSidV = 0x08;

    explicit EOSPFBGPLS(EOSPFProtocolHandler* handler);
    ~EOSPFBGPLS() override = default;
    EOSPFBGPLS(const EOSPFBGPLS&) = delete;
    EOSPFBGPLS& operator=(const EOSPFBGPLS&) = delete;

    // --- what the engine asks ---------------------------------------------------------
    void SendBgpLsEntry(const EOSPFBgpLsEntry& entry, bool advertise, const EEventData* request) override;
    // NSM suspended the export.
    bool IsBgpLsBlocked() const override;
    void OnBgpLsRouterConfig(int code, const EOSPFRouter* router) override;

    // --- control ----------------------------------------------------------------------
    // Binds the exporter to the engine of the path and its interface item
    // name, as a new database starts: no export asked for yet.
    void Bind(const EmProto_EComponentId& enginePath, const std::string& itemName);
    // NSM has asked for the router's topology and has not suspended it.
    bool IsExportEnabled() const;
    bool IsExportActive() const { return m_exportActive.load(); }
    // Sends the collected TLVs as message 58 (a reply carrying the request's
    // data, or an unsolicited export) and empties the context whatever
    // happens: 0 sent, 1 no NSM client, 7 refused or too large.
    int Send(bool advertise, const EEventDataSendResponseToNSM* reply);
    void Clear();
    // Type 54 or 55 for a router, unless NSM has asked for its topology.
    void AnnounceRouter(const EOSPFRouter* router, uint8_t type);

    // --- NLRI and descriptor builders (null when nothing was built) ----------------------
    ov_bgp_ls_tlv* NewNLRI(int type);
    ov_bgp_ls_tlv* AddNodeNLRI(uint32_t area, uint32_t routerId, uint32_t drAddress);
    ov_bgp_ls_tlv* AddLinkNLRI(uint32_t localArea, uint32_t localRouterId, uint32_t localAddress, uint32_t remoteArea,
                               uint32_t remoteRouterId, uint32_t neighborAddress, uint32_t flags);
    ov_bgp_ls_tlv* AddPrefixNLRI(uint32_t area, uint32_t routerId);
    bool AddOSPFRouteType(ov_bgp_ls_tlv* nlri, uint8_t routeType);
    // False for a length above 32: the prefix has only four bytes.
    bool AddIPReachability(ov_bgp_ls_tlv* nlri, uint32_t prefix, uint8_t length);

    // --- attribute builders --------------------------------------------------------------
    void AddNodeFlagBits(uint8_t bits);
    void AddSRCapabilities(uint32_t count, const uint32_t* sids, const uint32_t* ranges);
    void AddSRAlgorithm(const uint8_t* algorithms, uint32_t count);
    void AddSRLocalBlock(uint32_t count, const uint32_t* sids, const uint32_t* ranges);
    void AddSRMSPreference(uint8_t preference);
    void AddAdminGroup(uint32_t group);
    void AddMaxLinkBandwidth(float bandwidth);
    void AddMaxReservableBandwidth(float bandwidth);
    void AddUnreservedBandwidth(const float (&bandwidth)[8]);
    void AddTEDefaultMetric(uint32_t metric);
    // The upper 16 bits: Protection Cap, then the reserved byte.
    void AddLinkProtectionType(uint32_t type);
    void AddIGPMetric(uint16_t metric);
    void AddSRLG(const uint32_t* groups, uint32_t count);
    void AddAdjacencySID(uint8_t flags, uint8_t weight, uint32_t sid);
    void AddLANAdjacencySID(uint8_t flags, uint8_t weight, uint32_t sid, uint32_t neighborRouterId);
    void AddIGPFlags(uint8_t flags);
    void AddPrefixMetric(uint32_t metric);
    void AddPrefixSID(uint32_t sid, uint8_t algorithm, uint8_t flags);
    void AddRange(uint8_t rangeFlags, uint16_t rangeSize, uint32_t sid, uint8_t algorithm, uint8_t sidFlags);
    void AddPrefixAttributeFlags(uint8_t flags);
    void AddSourceRouterId(uint32_t routerId);

    // The context as collected so far (tests).
    const ov_bgp_ls_info_context& GetContext() const { return m_context; }

private:
    // The builders of one entry; false when it cannot be built.
    bool Build(const EOSPFBgpLsEntry& entry);
    ov_bgp_ls_tlv* AddNodeDescriptors(ov_bgp_ls_tlv* nlri, int container, uint32_t area, uint32_t routerId,
                                      uint32_t pseudoNodeAddress, bool pseudoNode);
    void AddRanges(int code, uint32_t count, const uint32_t* sids, const uint32_t* ranges);
    void Attribute(int code, ov_bgp_ls_args args);

    EOSPFProtocolHandler* m_handler;  // the owner
    std::atomic<bool> m_exportActive{false};
    // Guarded by m_lock: the collected TLVs and the engine's interface.
    std::mutex m_lock;
    ov_bgp_ls_info_context m_context;
    int m_count = 0;  // bytes the builders have added, as the codec counts them
    EmProto_EComponentId m_enginePath;
    uint32_t m_interfaceId = 0;
    std::string m_itemName;
};
