// EIsisBgpLsReports: what one level's database reports of its router and
// its simulated topologies to NSM: BGP-LS NLRIs (RFC 7752, RFC 9085,
// RFC 9514), unsolicited or in answer to a request, and PCEP reports (NSM
// type 81) of the configured and learned SIDs. It is a part the database
// is made of; the reports of received LSPs, which read the learned
// contents under lsdbLock, are the store's (eIsisStoredLsps.h).
//
// Threads: the dispatcher thread of the database; a PCEP report belongs to
// the thread that fills it (eIsisPcepReport.h). No lock of its own.
#pragma once

#include <cstdint>
#include <vector>

#include "eComponentId.h"
#include "eIPAddress.h"
#include "eIsisBgpLsExport.h"
#include "eIsisLspId.h"
#include "eIsisPcepReport.h"

class EISISLinkStateDB;
class EIsisStoredLsps;
struct CircuitNeighborRecord;
class EISISRouter;
class EISISInterface;
class EISISRouteRange;
class EISISNetworkTopology;
class EISISNetworkTopologyNode;
class EISISNetworkTopologyLinkNode;
class EISISClvField;
class EISISClvRouterCapability;
class EISISBaseLinkState;
class EISISNSMMessageHandler;
class EEventDataSendResponseToNSM;
class EmProto_ETrafficEngineeringData;
struct ov_bgp_ls_info_context;

class EIsisBgpLsReports {
public:
    explicit EIsisBgpLsReports(EISISLinkStateDB& database) : db(database) {}
    EIsisBgpLsReports(const EIsisBgpLsReports&) = delete;
    EIsisBgpLsReports& operator=(const EIsisBgpLsReports&) = delete;

    void ExportBgpLsOnRequest(EEventDataSendResponseToNSM& request);
    void SendConfiguredTopologyInfoToPCEP(EISISRouter* router, uint32_t threadIndex);
    void GetLIandSendToPCEP(EISISRouter* router, uint32_t threadIndex);
    void WithdrawRouterBgpLs(EISISRouter* router);
    // How a message goes: answering a request (its kind, id, name and data)
    // or unsolicited (as bgpLsExport says).
    enum BgpLsMode : int { kBgpLsAnswer = 1, kBgpLsUnsolicited = 2 };
    enum BgpLsAction : uint8_t { kBgpLsAdvertise = 1, kBgpLsWithdraw = 2 };
    // A link as ExportLink exports it.
    using BgpLsLink = EIsisBgpLsLink;
    // Unsolicited exports go out only while this holds.
    bool IsBgpLsExportOn() const;
    EISISNSMMessageHandler* GetNsmMessageHandler() const;
    // Sends the context (emptying it) in the given mode.
    void SendBgpLs(ov_bgp_ls_info_context& context, int mode, const EEventDataSendResponseToNSM* request,
                   uint8_t action);
    void ExportPrefix(uint8_t prefixLength, int family, const uint8_t* prefix, const uint8_t systemId[6],
                      uint8_t action, int mode, const EEventDataSendResponseToNSM* request, const EISISRouter* router);
    void ExportRangePrefixes(const EISISRouteRange& range, uint32_t count, uint8_t action);
    void AnswerPrefixRequest(const EISISRouter& router, const EEventDataSendResponseToNSM& request);
    void ExportLink(const BgpLsLink& link);
    // The records' links as BGP-LS link NLRIs to NSM.
    void AnnounceNeighborLinks(const std::vector<CircuitNeighborRecord*>& records);
    // The PCEP registration goes with the router's stop.
    void DeregisterPcep() {}
    void ExportSrv6EndXSids(const EISISRouter& router, const EISISInterface& circuit, bool broadcast,
                            const uint8_t neighbor[6], ov_bgp_ls_info_context& context);
    void ExportSrv6Locators(const EISISRouter& router);
    static void ExportTeAttributes(const EmProto_ETrafficEngineeringData& te, ov_bgp_ls_info_context& context);
    void ExportRouterNode(const EISISRouter& router);
    void AnswerNodePrefixRequest(const EISISNetworkTopologyNode& node, const EEventDataSendResponseToNSM& request);
    // The SRv6 locator CLV (27) of a learned LSP; nothing without its
    // multi-topology CLV (229).
    void ExportLearnedSrv6Locators(const EISISClvField& locators, const uint8_t systemId[6],
                                   const EISISClvField* multiTopology);
    // Every processed LSP of `walked`, under its lock, in answer to the request.
    void SendLSDBToBGPLS(EIsisStoredLsps& walked, const EEventDataSendResponseToNSM& request,
                         const EISISRouter& router);
    // The node message, node prefix and routes of a range just added.
    void AnnounceRouteRange(const EISISRouter& router, const EISISRouteRange& range);
    // The remembered routes of a range gone from the configuration.
    void WithdrawRemovedRouteRange(const EmProto_EComponentId& path);
    // The router's own node NLRI with its attributes, in a mode.
    void SendRouterNodeNlri(const EISISRouter& router, int mode, const EEventDataSendResponseToNSM* request);
    // Its node prefix: the SRv6 one per enabled topology, else the SR-MPLS one.
    void SendRouterNodePrefixes(const EISISRouter& router, int mode, const EEventDataSendResponseToNSM* request);
    // A simulated topology's link, and a node with its prefixes and links.
    void SendTopologyLink(const EISISNetworkTopologyLinkNode& item, const void* side, int mode,
                          const EEventDataSendResponseToNSM* request);
    void SendSimulatedNode(const EISISRouter& router, const EISISNetworkTopologyNode& node,
                           const EEventDataSendResponseToNSM& request);
    void SendTopologyRouterLinksToBGPLS(const EISISNetworkTopology& topology, const EISISRouter& router,
                                        const EEventDataSendResponseToNSM* request, int mode);
    void SendTopologyNodeLinksToBGPLS(const EISISNetworkTopologyNode& node, const EISISRouter& router,
                                      const EEventDataSendResponseToNSM& request);
    // PCEP reports (NSM type 81), filled by the thread that owns them.
    using PcepReport = EIsisPcepReport;
    void StartPcepReport(PcepReport& report) const;
    // Sends what the report holds (more than its header); false when the
    // handler refused it (one line in the PCEP debug file, named `who`).
    bool SendPcepReport(PcepReport& report, const char* who, int line);
    // Makes room for a record group of `size` bytes: sends and restarts a
    // report it would take past 4095 bytes; false when even an empty
    // report cannot take it.
    bool SendMsgToPCEPOnBufferFull(PcepReport& report, uint32_t size);
    // Appends the group, room made first; false when it was dropped.
    bool AppendPcepRecords(PcepReport& report, const std::vector<uint8_t>& group);
    // The report part's record writers and configured label, under the
    // database's names.
    static constexpr auto WritePrefixSidRecord = &EIsisPcepReport::WritePrefixSidRecord;
    static constexpr auto WriteAdjSidRecord = &EIsisPcepReport::WriteAdjSidRecord;
    // The label of a learned SID: itself with V, else its index in the
    // capability's ranges (0 beyond them, or without a capability).
    static uint32_t LearnedSidLabel(uint32_t sid, bool vFlag, const EISISClvRouterCapability* capability);
    void SendReceivedLSPInfoToPCEP(const EISISBaseLinkState& pdu, const EISISClvRouterCapability* capability,
                                   PcepReport* into, bool withdraw, uint32_t threadIndex);
    void SendISISNetworkTopologyInfoToPCEP(const EISISNetworkTopology& topology, const EISISRouter& router,
                                           bool withdraw, PcepReport* into, uint32_t threadIndex);
    void SendISISNetworkTopologyNodeInfoToPCEP(const EISISNetworkTopologyNode& node, const EISISRouter& router,
                                               bool withdraw, PcepReport* into, uint32_t threadIndex);
    static constexpr auto ConfiguredSidLabel = &EIsisPcepReport::ConfiguredSidLabel;
    static constexpr const char* kPcepDebugFile = "/var/log/cpf_logs/pcep_isis.debug";

    // The last BGP-LS request, which unsolicited exports answer to, and the
    // list the link export is handed.
    EIsisBgpLsExport bgpLsExport;
    // The addresses of the link of an adjacency and the last neighbour, which
    // the link NLRIs and the PCEP reports name.
    EmProto_EIPAddress linkIpv4AddressA;
    EmProto_EIPAddress linkIpv6AddressA;
    EmProto_EIPAddress linkIpv4AddressB;
    EmProto_EIPAddress linkIpv6AddressB;
    EmProto_EIPAddress linkIpv6AddressC;
    int32_t linkIpv4PrefixLength = 0;
    int32_t linkIpv6PrefixLength = 0;
    EIsisPseudonodeId lastNeighborId;

private:
    EISISLinkStateDB& db;
};
