// TPOAMProtocolHandler: the per-port protocol handler of MPLS-TP OAM. The
// OAM work runs in tpoamd; the handler loads the MPLS-TP kernel modules when
// the port asks for them, puts the AIS filter on the port (in the filter
// device, else through the "filter" command), registers the port with the
// process-wide link to tpoamd, flushes the port's configuration to it, turns
// configuration events and client commands into daemon messages and hands
// the daemon's learned information and statistics back.
//
// Process-wide: one link to tpoamd for all ports, created by the first
// start and deleted by the last stop (which restarts the daemon): the daemon
// kit's. Per port: host threads call the slots through the protocol server,
// which serialises them; the link thread calls HandleOvMsg and SetStatValue,
// which meet the adapter under the codec slot's lock. A start goes on
// without a link and after a failed flush, with the kernel modules loaded
// and the filters set before the flush; the stop takes the software filter
// off while the port is still on the link, and unloads the modules last.
#pragma once

#include <cstdint>
#include <string>

#include "eAisFilterDevice.h"
#include "eComponentId.h"
#include "eDaemonCodecHandler.h"
#include "eDaemonObjectSwitch.h"
#include "eEventDataFamily.h"
#include "eTPOAMOvOSMessageHandler.h"
#include "eTPOAMOvOSSendRecvThread.h"
#include "eTPOAMTriggerAttributes.h"

namespace TPOAM {

class ConfigTPOAMServer;
class ConfigTPOAMRouter;
class ConfigTPOAMInterface;
class ConfigTPOAMLspPwRange;
class TPOAMProtocolHandler;
using TPOAMHandlerKit = EmProto_DaemonKit::EDaemonCodecHandler<TPOAMProtocolHandler, TPOAMOvOSSendRecvThread>;

class TPOAMProtocolHandler : public TPOAMHandlerKit {
public:
    static constexpr int32_t kStatCccvConfigured = 93;
    static constexpr int32_t kStatCccvUp = 94;
    static constexpr int32_t kStatCccvDown = 95;
    static constexpr int kDefaultDaemonPort = 3619;
    static constexpr uint32_t kEthernetHeaderLength = 14;
    // Client commands: 68 learned information, 69 to 83 triggers.
    enum Command : uint32_t {
        kGetCCCVLearnedInfo = 68,
        kPduPause = 69,
        kPduResume = 70,
        kApsTrigger = 71,
        kAlarmTrigger = 72,
        kPwStatusFault = 73,
        kPwStatusClear = 74,
        kLmTrigger = 75,
        kDmTrigger = 76,
        kLspPing = 77,
        kLspTraceRoute = 78,
        kCcReconfig = 81,
        kCvDefectInject = 82,
        kCvDefectClear = 83,
    };
    static constexpr uint32_t kClientSubType = 4;
    // What a client command carries after its router path, read in its
    // archive order.
    struct CommandContent {
        uint8_t value = 0;  // PDU type (69, 70) or APS command (71)
        ETPOAMAlarmTriggerAttribute alarm;
        ETPOAMPWStatusFaultTriggerAttribute pwFault;
        ETPOAMPWStatusClearTriggerAttribute pwClear;
        ETPOAMLMTriggerAttribute lm;
        ETPOAMDMTriggerAttribute dm;
        ETPOAMPingTriggerAttribute ping;
        ETPOAMTraceRouteTriggerAttribute traceRoute;
        ETPOAMChangeSessionParametersTriggerAttribute ccReconfig;
        ETPOAMMisConnectivityDefectTriggerAttribute misConnectivity;
        TPOAMOvOSMessageHandler::Targets targets;
        void Read(uint32_t type, EmProto_EArchive& ar);
    };
    // Client command `type` (68 to 83) for the router through `adapter`: its
    // message, a failure traced (information) under its label; 0 and
    // nothing sent for another type.
    static int SendCommand(TPOAMOvOSSendRecvThread& adapter, uint32_t type, const ConfigTPOAMRouter& router,
                          const CommandContent& content, const EmProto_eHal::EmProto_EClientID& client);
    // The learned information handed to clients: outgoing protocol message
    // type 5 with these subtypes.
    static constexpr uint32_t kLearnedInfoType = 5;

    static constexpr int32_t kStats[] = {kStatCccvConfigured, kStatCccvUp, kStatCccvDown};
    static constexpr EmProto_DaemonKit::HandlerFacts kFacts{
        .protocolName = "MPLS-TP",
        .threadName = "TPOAMMultiNicSendRcvThread",
        .daemonName = "tpoamd",
        .daemonPort = kDefaultDaemonPort,
        .statIds = kStats,
        .statIdCount = 3,
        .noCodec = TPOAMOvOSMessageHandler::kNoAdapter,
        .startsWithoutLink = true,
        .runsAfterFailedPush = true,
        .filtersBeforePush = true,
        .pushFailure = {{kTraceCritical, "Error Sending Configuration to OvOS TPOAMD\n"}},
        .started = {{kTraceAnnounce, "TPOAM Protocol Handler Started\n"}},
        .stopped = {kTraceAnnounce, "TPOAM Protocol Handler Stopped\n"}};

    // The trace level goes to tpoamd through the kit.
    using TraceEvent = EEventDataTPOAM;
    static constexpr EmProto_DaemonKit::TraceLevelRules kTraceRules{.text = &TPOAMOvOSMessageHandler::ResultCodeText};

    TPOAMProtocolHandler(EPort* port, EmProto_EStatList* stats) : TPOAMHandlerKit(port, stats) {}
    // Bound to the same port with the same filter and module state; neither
    // started nor registered, no adapter.
    TPOAMProtocolHandler(const TPOAMProtocolHandler& other);
    // Off the link before its own members go (see Depart).
    ~TPOAMProtocolHandler() override { Depart(); }
    TPOAMProtocolHandler& operator=(const TPOAMProtocolHandler&) = delete;

    // --- slots of EProtocolHandler ---------------------------------------------
    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                              const EmProto_eHal::EmProto_EClientID& client) override;
    // The hardware AIS filter in the filter device.
    void SetFiltersStart() override;
    void SetFiltersStop() override;
    bool Push() override { return StartServer() == TPOAMOvOSMessageHandler::kOk; }
    // Clears the started flag and nothing else: the next Start runs again.
    void ClearStartedFlag() { ClearStarted(); }

    // --- what the adapter and the tests use ------------------------------------
    ConfigTPOAMServer* GetServer() const;
    bool IsFilterInstalled() const { return m_filterInstalled; }
    bool IsKernelModuleStarted() const { return m_bKernelModuleStarted; }
    int GetFilterDescriptor() const { return m_aisFilter.Descriptor(); }
    uint32_t GetEthernetHeaderLength() const { return m_ethHeaderLength; }

    void StartKernelModules();
    void StopKernelModules();

    // --- configuration flush, events, client commands, learned information ----
    int StartServer();
    int SendPortParams();
    int SendRouterState(const ConfigTPOAMRouter& router, bool enable);
    int SendInterfaceState(const ConfigTPOAMInterface& iface, bool enable);
    int SendRangeState(const ConfigTPOAMLspPwRange& range, bool enable);
    // Configuration events as object operations.
    using Switch = EmProto_DaemonKit::ObjectSwitch<TPOAMProtocolHandler, ConfigTPOAMServer>;
    static const Switch& Objects();
    // A learned-information reply (router sub-code 5, 6, 7, 10 or 11) whose
    // payload of `length` bytes starts at `payload` of `frame`: to the client
    // its client-id record names.
    int ForwardLearnedInfo(const uint8_t* frame, int payload, int length, uint8_t subCode);
    static uint32_t LearnedInfoSubType(uint8_t subCode);

    // A result line on the handler's channel.
    void TraceResult(int level, const std::string& name, int code);

    // --- process-wide settings -------------------------------------------------
    // The TCP port of tpoamd: its daemon setting (EDaemonAddress, filed as
    // "tpoamd"), 3619 unless moved.
    static void SetDaemonPort(int port) { Address().SetPort(port); }
    // Whether the port supports the drop-AIS hardware filter; by default the
    // port support library's answer, reached through the host process (no
    // such host: false).
    using CapabilityQuery = int (*)();
    static void SetDropAisCapabilityQuery(CapabilityQuery query);
    // The process-wide link (null when no port is registered).
    static EOvOSMultiNicSendRecvThread* GetSendRecvThreadIfAny() { return CurrentSendRecvThread(); }

protected:
    void Starting() override { StartKernelModules(); }
    void Stopping() override;
    void Unfiltered() override { StopKernelModules(); }

private:
    // The "filter" command with the AIS pattern at the stored header length:
    // `action` 6 puts it on the port, 0 takes it off.
    void RunSoftwareFilter(int action);
    void InstallSoftwareFilter(const ConfigTPOAMInterface& iface);
    // 8 when the router at element 1 of `path` exists and is not enabled.
    int CheckRouterEnabled(const EmProto_EComponentId& path) const;

    bool m_filterInstalled = false;
    bool m_bKernelModuleStarted = false;
    EmProto_DaemonKit::EAisFilterDevice m_aisFilter;
    uint32_t m_ethHeaderLength = kEthernetHeaderLength;
};

}  // namespace TPOAM
