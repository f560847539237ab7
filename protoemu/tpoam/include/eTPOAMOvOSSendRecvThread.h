// TPOAMOvOSSendRecvThread: the adapter between one port's MPLS-TP protocol
// handler and the process-wide link to tpoamd, on the kit's send/receive
// base (which holds the handler and the codec and traces a refused message
// under its operation's label). Every frame the link delivers to the
// handler comes back through HandleOvMsg.
#pragma once

#include <cstdint>

#include "eClientID.h"
#include "eDaemonSendRecv.h"
#include "eTPOAMOvOSMessageHandler.h"

class EOvOSMultiNicSendRecvThread;

namespace TPOAM {

class TPOAMProtocolHandler;

class TPOAMOvOSSendRecvThread
    : public EmProto_DaemonKit::SendRecvBase<TPOAMOvOSSendRecvThread, TPOAMProtocolHandler, TPOAMOvOSMessageHandler> {
public:
    using Targets = MH::Targets;
    static constexpr int kNoHandler = MH::kNoAdapter;

    // `handler` and `thread` may be null: every operation then answers 1
    // (no handler) or 11 (no thread).
    TPOAMOvOSSendRecvThread(TPOAMProtocolHandler* handler, EOvOSMultiNicSendRecvThread* thread);

    // The daemon's trace level for this port (control code 4).
    int ConfigTrace(int level) { return SendTraceLevel(level); }
    // ConfigTrace with the highest level enabled on the handler's channel.
    int ConfigTraceFromChannel();
    // Trace level, port parameters and every enabled router, in id order.
    int SendInitialConfig();
    int SendPortParams();

    // A router's enable is followed by its enabled interfaces that have a
    // port interface description, an interface's by its enabled ranges.
    int EnableRouter(const ConfigTPOAMRouter& router);
    int DisableRouter(const ConfigTPOAMRouter& router);
    int EnableInterface(const ConfigTPOAMInterface& iface);
    int DisableInterface(const ConfigTPOAMInterface& iface);
    int EnableLSPPWRange(const ConfigTPOAMLspPwRange& range);
    int DisableLSPPWRange(const ConfigTPOAMLspPwRange& range);

    // Triggers (client commands 69 to 83) and the learned-information
    // request (68).
    int SendPDUTrigger(const ConfigTPOAMRouter& router, const Targets& targets, uint8_t pduType,
                       uint32_t commandNumber);
    int SendAPSTrigger(const ConfigTPOAMRouter& router, const Targets& targets, uint8_t command);
    int SendLSPPingTrigger(const ConfigTPOAMRouter& router, const Targets& targets,
                           const ETPOAMPingTriggerAttribute& attribute, const EmProto_eHal::EmProto_EClientID& client);
    int SendLSPTracertTrigger(const ConfigTPOAMRouter& router, const Targets& targets,
                              const ETPOAMTraceRouteTriggerAttribute& attribute,
                              const EmProto_eHal::EmProto_EClientID& client);
    int SendLMTrigger(const ConfigTPOAMRouter& router, const Targets& targets, const ETPOAMLMTriggerAttribute& attribute,
                      const EmProto_eHal::EmProto_EClientID& client);
    int SendDMTrigger(const ConfigTPOAMRouter& router, const Targets& targets, const ETPOAMDMTriggerAttribute& attribute,
                      const EmProto_eHal::EmProto_EClientID& client);
    int SendAlarmTrigger(const ConfigTPOAMRouter& router, const Targets& targets,
                         const ETPOAMAlarmTriggerAttribute& attribute);
    int SendPWStatusFaultTrigger(const ConfigTPOAMRouter& router, const Targets& targets,
                                 const ETPOAMPWStatusFaultTriggerAttribute& attribute);
    int SendPWStatusClearTrigger(const ConfigTPOAMRouter& router, const Targets& targets,
                                 const ETPOAMPWStatusClearTriggerAttribute& attribute);
    int SendCCReconfigTrigger(const ConfigTPOAMRouter& router, const Targets& targets,
                              const ETPOAMChangeSessionParametersTriggerAttribute& attribute);
    int SendCVDefectTrigger(const ConfigTPOAMRouter& router, const Targets& targets,
                            const ETPOAMMisConnectivityDefectTriggerAttribute& attribute);
    int SendCVDefectClearTrigger(const ConfigTPOAMRouter& router, const Targets& targets);
    int RequestCCCVLearnedInfo(const ConfigTPOAMRouter& router, const EmProto_eHal::EmProto_EClientID& client);

    // A frame the link delivered: `frame` holds the frame header (its length
    // already in host order) and the message header at `offset`. 13 for a
    // frame of another application.
    int HandleOvMsg(int applicationId, const uint8_t* frame, int offset);
    // A statistic the daemon reported; the kind is not looked at.
    void SetStatValue(uint32_t kind, uint32_t statId, uint32_t value);

private:
    friend SendRecvBase;
    void Report(const char* label, int code, int level);
};

}  // namespace TPOAM
