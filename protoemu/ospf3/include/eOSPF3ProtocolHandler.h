// EOSPF3ProtocolHandler: OSPFv3 on one port, run by the outside daemon
// ospf6d ("c_ospf6d" on a CPF port). It gives ospf6d the port's whole
// OSPFv3 configuration when it starts, one enable or disable per changed
// router, interface, route range, network range, user LSA group or user LSA
// afterwards, the client commands for a router's learned LSAs, an object's
// enable and a graceful-restart trigger, and the port's trace level. While
// it runs, the port's second filter manager passes IP protocol 89.
//
// The link shared by all ports ("EOSPF3MultiNicSendRcvThread",
// 127.0.0.1:3606), start and stop and the daemon's restart by the last stop
// are the daemon kit's; the learned state (SRGBs, request path), read on
// the link's thread, has its own lock.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "eComponentId.h"
#include "eDaemonHandler.h"
#include "eDaemonTrace.h"
#include "eOSPF3OvOSSendRecvThread.h"
#include "eOvOSMultiNicSendRecvThread.h"
#include "eTrace.h"

class EmProto_EStatList;
class EOSPF3Server;

// The shared link of OSPFv3: it names the per-session state values ospf6d
// reports.
class eOSPF3OvOSMultiNicSendRecvThread : public EOvOSMultiNicSendRecvThread {
public:
    ~eOSPF3OvOSMultiNicSendRecvThread() override = default;
    std::string GetSessionDataName(int kind) override;
    const char* GetStatName(int selector) override;
};

class EOSPF3ProtocolHandler;
using EOSPF3HandlerKit = EmProto_DaemonKit::EDaemonHandler<EOSPF3ProtocolHandler, EOSPF3OvOSSendRecvThread>;

class EOSPF3ProtocolHandler : public EOSPF3HandlerKit {
public:
    // Off the link before its own members go (see Depart).
    ~EOSPF3ProtocolHandler() override { Depart(); }
    static constexpr const char* kProtocolName = "OSPF3";
    static constexpr int kCpfProtocolId = 11;
    static constexpr int32_t kStatSessionsConfigured = 39;
    static constexpr int32_t kStatFullNeighbors = 40;
    static constexpr int32_t kStatSessionFlaps = 41;

    // Results beside those of the codec.
    static constexpr int kResultAncestorDisabled = 7;
    static constexpr int kResultForeignApplication = 12;
    // The texts of the results 0 to 19.
    static const EmProto_DaemonTrace::CodeTexts& ResultTexts();

    // Client commands (type, subtype).
    enum ClientCommand : uint32_t { kClientRouteLearned = 34, kClientEnable = 57, kClientGracefulRestart = 94 };
    static constexpr uint32_t kClientSubType = 4;
    static constexpr uint32_t kGracefulRestartSubType = 11;
    // Learned LSAs forwarded to a client.
    static constexpr uint32_t kLearnedReplyType = 5;
    static constexpr uint32_t kLearnedReplySubType = 13;

    static constexpr EmProto_DaemonKit::HandlerFacts kFacts{
        .protocolName = kProtocolName,
        .threadName = "EOSPF3MultiNicSendRcvThread",
        .daemonName = "ospf6d",
        .daemonPort = 3606,
        .cpfDaemonName = "c_ospf6d",
        .cpfProtocolId = kCpfProtocolId,
        .firstStat = kStatSessionsConfigured,
        .lastStat = kStatSessionFlaps,
        .linkFailure = {kTraceCritical, "Error Sending Configuration to OvOS OSPF6D\n"},
        .pushFailure = {{kTraceCritical, "Error Sending Configuration to OvOS OSPF6D\n"}},
        .started = {{kTraceInfo, "Initial Configuration Completed in OvOS OSPF6D\n"},
                    {kTraceAnnounce, "OSPFv3 Protocol Handler Started\n"}},
        .stopped = {kTraceAnnounce, "OSPFv3 Protocol Handler Stopped\n"}};
    // The link names the daemon's session data and statistics.
    static EOvOSMultiNicSendRecvThread* MakeLink() { return new eOSPF3OvOSMultiNicSendRecvThread(); }

    EOSPF3ProtocolHandler(EPort* port, EmProto_EStatList* statistics) : EOSPF3HandlerKit(port, statistics) {}
    // The same port, listeners, channel and statistics list; nothing learned.
    EOSPF3ProtocolHandler(const EOSPF3ProtocolHandler& other) : EOSPF3HandlerKit(other) {}
    EOSPF3ProtocolHandler& operator=(const EOSPF3ProtocolHandler&) = delete;

    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                              const EmProto_eHal::EmProto_EClientID& client) override;
    int HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event) override;
    int SetTraceLevel(EEventData& event) override;
    // The port's second filter manager, which OSPFv2 shares.
    void SetFiltersStart() override;
    void SetFiltersStop() override;
    int HandleOvMsg(int applicationId, const unsigned char* buffer, int offset) override;
    void SetStatValue(uint32_t word, uint32_t statId, uint32_t value) override;

    bool RequestRouteLearned(const EmProto_eHal::EmProto_EProtocolMessage& message,
                             const EmProto_eHal::EmProto_EClientID& client);
    bool TriggerGracefulRestart(const EmProto_eHal::EmProto_EProtocolMessage& message,
                                const EmProto_eHal::EmProto_EClientID& client);
    EOSPF3OvOSSendRecvThread* GetOSPF3SendRecvThread() const { return m_codec.Get(); }
    void ClearStartedFlag() { ClearStarted(); }

    // The port's OSPFv3 root; null without a port or root.
    EOSPF3Server* GetServer() const;
    void SetStat(int32_t id, int32_t value);
    void IncrementStat(int32_t id, int32_t value);
    void DecrementStat(int32_t id, int32_t value);
    // "<label> Returned <code> (<text>)\n" at the level, also for 0.
    void TraceReturnCode(const std::string& label, int code, int level);
    // "<label> (<path>) Returned <code> (<text>)\n" at the level, not for 0.
    void TraceOperationResult(const EmProto_EComponentId& path, const std::string& label, int code, int level);

    // Each object of the ids, found in the root by kind (router, interface,
    // route range, network range, group, user LSA), enabled or disabled in
    // the daemon whatever its own flag says.
    void SetObjectsEnabled(const EmProto_EMultiComponentId& ids, bool enable);
    // The Enable (Disable) wrapper of each object: only objects whose own
    // flag is on are sent.
    void EnableAddedObjects(const EmProto_EMultiComponentId& ids);
    void DisableRemovedObjects(const EmProto_EMultiComponentId& ids);

    // A learned-routes reply: the requesting client's record, then ospf6d's
    // learned-LSA block, which goes to that client. A reply shorter than the
    // record has nobody to go to and is dropped.
    void ProcessLearnedInfoReply(const uint8_t* payload, std::size_t length);

    // The SRGBs learned from router-information LSAs, by advertising router.
    using SrgbRanges = std::vector<std::pair<uint32_t, uint32_t>>;
    void AddSrgbRange(uint32_t advertisingRouter, uint32_t firstLabel, uint32_t rangeSize);
    // A copy of the router's ranges; false when none are registered.
    bool FindSrgbRanges(uint32_t advertisingRouter, SrgbRanges& out) const;
    void ClearSrgbRanges();
    // The path the CPF tables of the next answers go under; a learned
    // request sets its router's.
    void SetRequestPath(const EmProto_EComponentId& path);
    void SetPerTypeLsaTables(bool on) { m_perTypeLsaTables = on; }
    // Where the tables by kind are also written as XML (under the path
    // root); the host or a test may move it.
    static constexpr const char* kLearnedTablesFile = "/shared/port/ospf3_li.log";
    static std::string LearnedTablesFile();
    static void SetLearnedTablesFile(const std::string& path);
    void SetPrefixExport(bool on) { m_prefixExport = on; }

protected:
    bool Push() override;

private:
    enum class Kind { kNone, kRouter, kInterface, kRouteRange, kNetworkRange, kGroup, kUserLSA };
    struct Found;
    Found Resolve(EOSPF3Server& server, const EmProto_EComponentId& path) const;
    int EnableDisable(const Found& found, bool enable);
    // The Enable or Disable wrapper of one object.
    int Wrapper(const Found& found, bool enable);
    template <class Visit>
    void EachObject(const EmProto_EMultiComponentId& ids, Visit visit);
    EmProto_EComponentId m_requestPath;  // guarded by m_learnedLock
    std::atomic<bool> m_perTypeLsaTables{false};  // read on the link thread
    std::atomic<bool> m_prefixExport{false};  // read on the link thread
    uint32_t m_exportContext = 0;            // passed with every prefix batch; nothing sets it
    // Guards m_learnedSrgbRanges and m_requestPath: the link thread reads
    // them while the host's thread clears and sets them.
    mutable std::mutex m_learnedLock;
    std::map<uint32_t, SrgbRanges> m_learnedSrgbRanges;
};
