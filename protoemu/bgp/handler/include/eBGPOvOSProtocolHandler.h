// EBGP::OvOSProtocolHandler: BGP on one port. BGP runs in the outside
// daemon bgpd ("c_bgpd" on a CPF port); the handler clears what the daemon
// holds for the port, gives it the port parameters and the neighbour
// ranges bound to an interface and starts it, keeps the daemon's copy of
// the port's configuration in step with every configuration event after
// that (eBGPOvOSConfigMessages.cpp), sets its trace level, and passes its
// frames for the port on. TCP port 179 is in the port's packet filter while
// it runs.
//
// All ports share one link to the daemon ("BGPMultiNicSendRcvThread", which
// names the daemon's state value), made by the first start and deleted by the
// last stop; the last port to leave restarts the daemon through its
// scripts, under the link's lock, so the next start meets a fresh one: the
// daemon kit's link, start and stop.
//
// Threads: start, stop, configuration and trace-level events come from the
// port's protocol server one at a time; HandleOvMsg (eBGPDaemonCodec.cpp)
// and SetStatValue come on the link's thread, under its handler-map lock.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "eBGPLearnedInfo.h"
#include "eBlob.h"
#include "eComponentId.h"
#include "eOvOSMultiNicSendRecvThread.h"
#include "eProtocolName.h"
#include "eDaemonHandler.h"
#include "eTrace.h"

class EBGPServer;
class EBGPGlobalConfig;
class EmProto_EStatIdCouple;
namespace EmProto_eHal {
class ConfigEventBGP;
class BasicIPRouteRange;
}

namespace EBGP {

class ConfigAdVplsRange;
class ConfigAttributes;
class ConfigBGPBroadCastDomain;
class ConfigBGPES;
class ConfigBGPEVI;
class ConfigBGPEVPNIPAddress;
class ConfigBGPEVPNMACAddressRange;
class ConfigExtendedCommunity;
class ConfigL2LabelBlock;
class ConfigL2Site;
class ConfigL3Site;
class ConfigMPLSRouteRange;
class ConfigMcastReceiverSite;
class ConfigMcastSenderSite;
class ConfigNeighborRange;
class ConfigOpaqueRouteRange;
class ConfigRouteRange;
class ConfigUmhSelectionRouteRange;
class ConfigUserDefinedAfiSafi;
class ConfigUserDefinedAfiSafiRoute;
class ConfigVPNRouteRange;
struct EvpnCommandItem;

class OvOSProtocolHandler;
using BGPHandlerKit = EmProto_DaemonKit::EDaemonHandler<OvOSProtocolHandler, EmProto_DaemonKit::NoCodec>;

class OvOSProtocolHandler : public BGPHandlerKit {
public:
    // The port-wide statistics Start and Stop reset.
    static constexpr int32_t kResetStats[] = {18, 19, 20};

    // The daemon reports one state value, the peer's FSM state (RFC 4271
    // section 8), as kind 0: the link names it.
    static constexpr const char* kStateNames[] = {"bgpFsmState"};
    // A link that cannot be joined, or refuses the first frame, leaves the
    // handler stopped.
    static constexpr EmProto_DaemonKit::HandlerFacts kFacts{
        .protocolName = "BGP",
        .threadName = "BGPMultiNicSendRcvThread",
        .daemonName = "bgpd",
        .daemonPort = 3605,
        .cpfDaemonName = "c_bgpd",
        .filter = EmProto_DaemonKit::PortFilter::kTcpPort,
        .filterValue = 179,  // the sessions' TCP port (RFC 4271)
        .linkFailure = {{kTraceCritical, "Error Sending Configuration to OvOS\n"}},
        .pushFailure = {{kTraceCritical, "Error Sending Configuration to OvOS\n"}},
        .stateNames = kStateNames,
        .stateNameCount = 1};

    OvOSProtocolHandler(EPort* port, EmProto_EStatList* stats);
    // The same port, listeners, channel and statistics list; nothing
    // learned, not started.
    OvOSProtocolHandler(const OvOSProtocolHandler& other);
    OvOSProtocolHandler& operator=(const OvOSProtocolHandler&) = delete;
    // Off the link before its own members go (see Depart).
    // Out of line: the pending configuration events are of a type this
    // header only names.
    ~OvOSProtocolHandler() override;
    // One row per command number (eBGPOvOSClientCommands.cpp); the body is
    // read whole before anything is sent. Always true.
    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                              const EmProto_eHal::EmProto_EClientID& client) override;
    // Subtype 3 asks the daemon for each statistic named; any other subtype
    // is answered from the port's lists.
    int HandleGetSummary(const EmProto_eHal::EmProto_EProtocolMessage& message,
                         const EmProto_eHal::EmProto_EClientID& client) override;
    int SetTraceLevel(EEventData& event) override;
    // 2 modify, 3 enable, 4 disable, 5 add, 6 remove, 7 filter edit: 1;
    // any other kind 0, nothing sent.
    int HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event) override;
    void RequestGlobalStats() override;
    // The message at `offset` of a frame of application `applicationId`
    // (the frame's own header tells its length), by its type: the bytes it
    // consumed; 0 for another application's frame or a message that does
    // not lie whole in its frame, which is then not read.
    int HandleOvMsg(int applicationId, const unsigned char* buffer, int offset) override;
    // A statistic the daemon reports for the port: SetStatistic.
    void SetStatValue(uint32_t word, uint32_t statId, uint32_t value) override;
    // Sets statistic `id` of the port's BGP list ("EHAL"/"BGP"); nothing
    // when the port has no such list.
    void SetStatistic(int32_t id, int32_t value);
    // The daemon's trace level for the port (the link's control frame);
    // false without a link or when it refused the frame.
    bool SetDaemonTraceLevel(uint32_t level);

    // The port's BGP configuration; null without a port, server or root.
    EBGPServer* GetBGPServer() const;
    bool IsStopped() const { return !m_started; }
    bool IsWaitingForInterfaces() const { return m_waitingForInterfaces; }

    // The send step of every message: the port's number in header byte 1,
    // then the first `size` bytes to the link. False without a link or when
    // the link refused it.
    bool SendMessage(EmProto_EBlob& message);
    // Sends go to a link of the caller's instead of the shared one
    // (measurements of the sends); null goes back to the shared link.
    void UseLink(EmProto_eHal::OvOSSendRecvThread* link) { m_ownLink = link; }

    // ---- what the daemon is told of the configuration. Each sender sends
    // its object's message, then what belongs to it, and returns the bytes
    // of all it built (0 when it sent nothing).
    using ExtendedCommunities = std::list<ConfigExtendedCommunity>;
    unsigned SendClear(const EmProto_EComponentId& path);
    // An EVPN object (id 52 at position 2) is sent whole; any other path
    // is enabled.
    unsigned SendEnable(const EmProto_EComponentId& path);
    unsigned SendDisable(const EmProto_EComponentId& path);
    // `reserved` is never used (always null).
    unsigned SendNeighborRange(const ConfigNeighborRange& range, uint32_t localAs, uint8_t active,
                               const void* reserved = nullptr);
    unsigned SendRouteRange(const ConfigRouteRange& range, uint8_t refresh);
    unsigned SendMPLSRouteRange(const ConfigMPLSRouteRange& range);
    unsigned SendVPNRouteRange(const ConfigVPNRouteRange& range);
    unsigned SendUMHRouteRange(const ConfigUmhSelectionRouteRange& range);
    unsigned SendL3Site(const ConfigL3Site& site);
    unsigned SendReceiverSite(const ConfigMcastReceiverSite& site);
    unsigned SendSenderSite(const ConfigMcastSenderSite& site);
    unsigned SendL2Site(const ConfigL2Site& site);
    unsigned SendL2LabelBlock(const ConfigL2LabelBlock& block);
    unsigned SendOpaqueRouteRange(const ConfigOpaqueRouteRange& range);
    unsigned SendAdVplsRange(const ConfigAdVplsRange& range);
    unsigned SendUserDefinedAfiSafi(const ConfigUserDefinedAfiSafi& pair);
    unsigned SendUserDefinedAfiSafiRoute(const ConfigUserDefinedAfiSafiRoute& route);
    unsigned SendEthernetSegment(const ConfigBGPES& segment);
    unsigned SendEvi(const ConfigBGPEVI& evi);
    unsigned SendBroadcastDomain(const ConfigBGPBroadCastDomain& domain);
    unsigned SendEvpnMacRange(const ConfigBGPEVPNMACAddressRange& range);
    unsigned SendEvpnIpAddress(const ConfigBGPEVPNIPAddress& address);
    // Communities, cluster list, AS path (each when present), then the
    // extended communities when there are any.
    unsigned SendAttributes(const ConfigAttributes& attributes, const ExtendedCommunities& extended,
                            const EmProto_EComponentId& path);

    // ---- the event senders, one path of the list after the other
    void SendSet(const EmProto_EMultiComponentId& ids);
    void SendAdd(const EmProto_EMultiComponentId& ids, bool withEvpn);
    void SendRemove(const EmProto_EMultiComponentId& ids, bool fromRemove);
    void SendEnableDisable(const EmProto_EMultiComponentId& ids, bool enable);
    // The learned-route and capability filter families an edit added to or
    // removed from a neighbour range.
    void HandleEdit(EmProto_eHal::EmProto_ConfigEvent& event);
    // Each enabled route range named is sent again (refresh flag 1), then
    // its refresh message.
    int SendRouteRefresh(const std::list<EmProto_EMultiComponentId>& list);
    unsigned SendSwitchToSPmsi(const EmProto_EComponentId& path);
    // The range with the local AS and active flag of its peer type's global
    // configuration (external for 1): the four-byte AS for a four-byte-AS
    // range, else the two-byte one. 0 without a root.
    unsigned SendNeighborRangeOf(const ConfigNeighborRange& range);
    // The same with the root the caller holds.
    unsigned SendNeighborRangeOf(const ConfigNeighborRange& range, const EBGPServer& root);

    // ---- client requests; the daemon answers the client named
    void RequestSummaryStats(const EmProto_EStatIdCouple& couple, const EmProto_eHal::EmProto_EClientID& client);
    void RequestRoutes(const EmProto_EComponentId& path, uint16_t afi, uint8_t safi,
                       const EmProto_eHal::EmProto_EClientID& client, uint32_t value);
    // Install (1) or clear (2) labels, in as many messages as the ranges
    // take; nothing for no ranges.
    void SendLabelRequests(uint16_t operation, const EmProto_EComponentId& path, uint32_t value, uint16_t value16,
                           uint8_t value8, const std::vector<EmProto_eHal::BasicIPRouteRange>& ranges,
                           const EmProto_eHal::EmProto_EClientID& client);

    // ---- the EVPN commands 64-67: numbered packets of whole records, in
    // the command's form (eBGPOvOSClientCommands.cpp).
    int SendEvpnCommand(int command, const std::vector<EvpnCommandItem>& items);
    // Traces `text` at `level` when it is on.
    void TraceLine(int level, const std::string& text);
    // The same for a fixed text, which is made into no string when the
    // level is off.
    void TraceLine(int level, const char* text);

    // ---- the daemon's reports, each given its bytes up to the message's
    // end. A summary record (828 bytes) goes to its client as the
    // neighbour's statistics list, a route report as its 5/5 reply, a
    // label-install status as its 5/7 reply.
    void HandleSummaryStatsMsg(const uint8_t* record, std::size_t size);
    // Its client's 5/5 reply; on a CPF port not read here yet.
    void HandleRouteReportMsg(const uint8_t* report, std::size_t size);
    void HandleLabelInstallStatusMsg(const uint8_t* report, std::size_t size);
    // ---- learned information and the daemon's interfaces
    // (eBGPOvOSLearnedReports.cpp). The interfaces report (its bytes after
    // the word not read) against the port's interface table: a port
    // address the daemon lacks asks for the list again; all of them found
    // end the waiting for interfaces.
    void HandleInterfacesMsg(const uint8_t* report, std::size_t size);
    // kGetInterfaces with an empty path: the encoder's length.
    unsigned RequestInterfaces();
    // The flowspec and SR-TE report, its bytes up to the frame's end.
    void HandleCpfLearnedInfoMsg(const uint8_t* body, std::size_t size);
    EBGPLearnedInfo& GetLearnedInfo() { return m_learned; }


private:
    // The daemon's trace level, its copy of the port cleared, the port
    // parameters and interface-bound ranges, then its start; false when the
    // link refused the first frame.
    bool Push() override;
    // The port's BGP statistics (kResetStats) zeroed at start and stop.
    void Starting() override { ResetStats(); }
    void Stopping() override;
    void Stopped() override { ResetStats(); }
    void ResetStats();
    void TraceDump(int level, uint16_t type, unsigned length);
    void TraceDump(int level, uint16_t type, const EmProto_EComponentId& path, unsigned length);
    // Traces `dump()` at level 7 when it is on, then sends: `length`.
    template <class Dump>
    unsigned Emit(EmProto_EBlob& message, unsigned length, Dump dump)
    {
        if (length == 0) return 0;  // the encoder refused it, and said why
        EmProto_ETrace* trace = GetTrace();
        const bool dumped = trace != nullptr && trace->IsLevelEnabled(kTraceDumpLevel);
        if (dumped) trace->TraceString(kTraceDumpLevel, dump());
        SendMessage(message, dumped);
        return length;
    }
    // SendMessage; `mayTrace` false when the caller found level 7 off, so
    // that the header's trace (level 8) is off too and not looked up again.
    bool SendMessage(EmProto_EBlob& message, bool mayTrace);
    // What SendMessage looks up before it sends, looked up once for a run
    // of messages (a range's families): the link, the port's number and
    // the trace of the headers (null: none).
    struct SendStep {
        EmProto_eHal::OvOSSendRecvThread* link;
        EmProto_ETrace* headerTrace;
        unsigned char port;
        // The port's number in header byte 1, the message to the link, then
        // its header's trace when that is on.
        bool Send(EmProto_EBlob& message) const;
    };
    SendStep StepOf(bool mayTrace) const;
    static constexpr int kTraceDumpLevel = 7;
    static constexpr int kTraceSummaryLevel = 8;
    unsigned SendPath(uint16_t type, const EmProto_EComponentId& path);
    unsigned SendFamily(uint16_t type, uint8_t operation, uint32_t rangeId,
                        const EmProto_eHal::EmProto_ConfigAddressFamilyId& family);
    // The same with the range's id path made once by the caller.
    unsigned SendFamily(uint16_t type, uint8_t operation, const EmProto_EComponentId& ids,
                        const EmProto_eHal::EmProto_ConfigAddressFamilyId& family);
    // SendFamily for each family of a list, in order; the bytes of all.
    unsigned SendFamilies(uint16_t type, uint8_t operation, const EmProto_EComponentId& ids,
                          const std::vector<EmProto_eHal::EmProto_ConfigAddressFamilyId>& families);
    bool IsCpf() const;

    EmProto_eHal::OvOSSendRecvThread* m_ownLink = nullptr;  // not owned
    // Never set: the daemon is not waited for before configuring it.
    bool m_waitingForInterfaces = false;
    std::list<std::unique_ptr<EmProto_eHal::ConfigEventBGP>> m_pendingConfigEvents;
    // What the daemon answers the clients of a CPF port.
    EBGPLearnedInfo m_learned{this};
};

}  // namespace EBGP
