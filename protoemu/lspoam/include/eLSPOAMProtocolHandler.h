// LSPOAMProtocolHandler: the per-port handler of MPLS OAM (LSP ping, LSP
// traceroute and BFD on MPLS LSPs and pseudowires), the library's side of
// lspoamd. It registers the port with the one process-wide link to lspoamd
// (127.0.0.1:3620), installs the port's packet filters, sends the
// configuration when it starts and whenever a router or interface is
// enabled, disabled, added or removed, turns client commands into trigger
// and learned-information requests, and delivers the daemon's learned
// information to the requesting clients.
//
// The link, its address, start and stop, the restart by the last stop and
// the adapter's slot are the daemon kit's; a start goes on without a link
// and after a failed flush, with the filters set before the flush (an
// interface enabled by the flush takes the software filter only where the
// filter device failed).
//
// Locks: the process-wide link lock guards the shared thread's creation,
// registrations and deletion; the codec slot's lock guards the adapter
// against the link's frames; the responder lock guards the S-BFD responder
// countdown, which the link's receive loop and the requesting thread both
// change. The handler's other fields belong to the thread that owns the
// port's handler calls.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "eAisFilterDevice.h"
#include "eDaemonHandler.h"
#include "eDaemonObjectSwitch.h"
#include "eLSPOAMOvOSSendRecvThread.h"

class EmProto_EInterfaceItem;
class EmProto_EMultiComponentId;

namespace LSPOAM {

class ConfigLSPOAMServer;
class ConfigLSPOAMRouter;
class ConfigLSPOAMInterface;
class LSPOAMProtocolHandler;
using LSPOAMHandlerKit = EmProto_DaemonKit::EDaemonHandler<LSPOAMProtocolHandler, LSPOAMOvOSSendRecvThread>;

class LSPOAMProtocolHandler : public LSPOAMHandlerKit {
public:
    static constexpr const char* kProtocolName = "LSPOAM";
    static constexpr int kCpfProtocolId = 20;
    static constexpr int kEthernetHeaderLength = 14;

    // Client commands (protocol message types) and the subtype they need.
    enum ClientCommand : uint32_t {
        kCommandEnableObject = 57,
        kCommandLearnedInfo = 84,
        kCommandPauseResumeReply = 85,
        kCommandPauseResumeBfd = 86,
        kCommandSetResetReturnCode = 87,
        kCommandLspPing = 88,
        kCommandTraceRoute = 89,
    };
    static constexpr uint32_t kCommandSubType = 4;

    enum LearnedInfoKind { kGeneralInfo, kTriggeredPingInfo, kTraceRouteInfo };

    // The adapter exists before the link may hand the port a frame.
    static constexpr EmProto_DaemonKit::HandlerFacts kFacts{
        .protocolName = kProtocolName,
        .threadName = "LSPOAMMultiNicSendRcvThread",
        .daemonName = "lspoamd",
        .daemonPort = 3620,
        .cpfDaemonName = "c_lspoamd",
        .cpfProtocolId = kCpfProtocolId,
        .noCodec = kNullPointer,
        .codecBeforeRegister = true,
        .startsWithoutLink = true,
        .runsAfterFailedPush = true,
        .filtersBeforePush = true,
        .pushFailure = {{1, "Error Sending Configuration to OvOS LSPOAMD\n"}},
        .started = {{5, "LSPOAM Protocol Handler Started\n"}},
        .stopped = {5, "LSPOAM Protocol Handler Stopped\n"}};

    LSPOAMProtocolHandler(EPort* port, EmProto_EStatList* stats) : LSPOAMHandlerKit(port, stats) {}
    // The same port, statistics, filter state and port parameters; not
    // started, no adapter.
    LSPOAMProtocolHandler(const LSPOAMProtocolHandler& other);
    LSPOAMProtocolHandler& operator=(const LSPOAMProtocolHandler&) = delete;
    // Off the link before its own members go (see Depart).
    ~LSPOAMProtocolHandler() override { Depart(); }

    // True when the command was carried out and, for commands 84 to 89,
    // something was sent to lspoamd.
    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage& message,
                              const EmProto_eHal::EmProto_EClientID& client) override;
    int HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event) override;
    int SetTraceLevel(EEventData& event) override;
    void SetFiltersStart() override;
    void SetFiltersStop() override;
    void SetStatValue(uint32_t kind, uint32_t statId, uint32_t value) override;

    // Runs the handler on the given adapter without registering with the
    // link (captures, tests); a handler that is started keeps its own.
    void AttachAdapter(std::unique_ptr<LSPOAMOvOSSendRecvThread> adapter);

    // --- operations ---------------------------------------------------------
    int FlushInitialConfig();
    int EnableRouter(const ConfigLSPOAMRouter& router, bool enable);
    int EnableInterface(const ConfigLSPOAMInterface& iface, bool enable);
    // The objects switched in the daemon, whatever their own flags.
    void EnableComponents(const EmProto_EMultiComponentId& objects, bool enable);
    // One object (its parent path and id) so, for a client's request.
    static void EnableComponent(LSPOAMProtocolHandler& handler, const EmProto_EComponentId& path, bool enable);
    // Configuration events and a client's enable as object operations.
    using Switch = EmProto_DaemonKit::ObjectSwitch<LSPOAMProtocolHandler, ConfigLSPOAMServer>;
    static const Switch& Objects();
    int RequestInterfacesLearnedInfo(EmProto_EArchive& request, const EmProto_eHal::EmProto_EClientID& client);
    // Asks each (router, interface) pair's S-BFD responder information; the
    // lists are parallel and not empty. True when the requests were sent.
    bool VeskGetSBFDResponderLearnedInfo(const std::vector<uint32_t>& routerIds,
                                         const std::vector<uint32_t>& interfaceIds);
    int DeliverLearnedInfo(LearnedInfoKind kind, const uint8_t* buffer, std::size_t length);

    // The S-BFD responder countdown: a request to `count` responders
    // begins; one reply with its last flag counted;
    // true when it completes the request (the count reached 0).
    void BeginResponderRequest(uint32_t count);
    bool CountResponderReply(bool lastFlag);
    void EndResponderRequest();
    bool IsResponderRequestActive();
    uint32_t GetPendingResponderReplies();

    ConfigLSPOAMServer* GetServer();
    const EmProto_EInterfaceItem* GetInterfaceItem(uint32_t interfaceId);
    uint32_t GetPortParameterFlags() const { return m_portParameterFlags; }
    void SetPortParameterFlags(uint32_t flags) { m_portParameterFlags = flags; }
    int GetFilterDevice() const { return m_aisFilter.Descriptor(); }
    bool IsFilterSet() const { return m_filterSet; }
    int GetL2HeaderLength() const { return m_l2HeaderLength; }

    void TraceResult(const std::string& text, int code, int level);

    // The shared link, none before the first start.
    static EOvOSMultiNicSendRecvThread* GetSharedThread() { return CurrentSendRecvThread(); }

protected:
    bool Push() override { return FlushInitialConfig() == kSuccess; }

private:
    // Installs the PW-ACH pattern of the first enabled interface on the port.
    void InstallPwAchPattern(const ConfigLSPOAMInterface& iface);
    // A trigger of the request's interface, its arrival traced: its
    // attribute and items read, its message sent, a failure traced under
    // `label`.
    template <class Attribute>
    using TriggerBuild = int (LSPOAMOvOSMessageHandler::*)(const ConfigLSPOAMRouter&, const ConfigLSPOAMInterface&,
                                                           const ELSPOAMLearnedTriggerItemList&, const Attribute&);
    template <class Attribute, TriggerBuild<Attribute> Build>
    bool RunTrigger(EmProto_EArchive& request, const char* received, const char* label);

    bool m_filterSet = false;
    EmProto_DaemonKit::EAisFilterDevice m_aisFilter;  // "/dev/filt_app"
    int m_l2HeaderLength = kEthernetHeaderLength;
    std::mutex m_responderLock;  // guards the two fields below
    bool m_responderRequestActive = false;
    uint32_t m_pendingResponderReplies = 0;
    uint32_t m_portParameterFlags = 0;
};

}  // namespace LSPOAM
