// EPIMSMOvOSMessageHandler: the codec between one port's PIM-SM handler and
// pimd (ov_wire_pimsm.h). It writes the enable and disable messages of
// routers, interfaces and their ranges, the port parameters and source
// filter list, the learned requests and the trace level, and reads every
// frame the daemon sends the port: replies (checked against their
// request's stated length and traced with the kind's texts), learned state
// reports into the learned records' bit matrices, learned answers for the
// requesting client, and trace messages.
//
// Senders run on the port's host thread; HandlePIMMsg on the link's. The
// only state is the sequence counter, which senders alone use: replies are
// matched by code and sub-code, never by sequence number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "eDaemonTrace.h"
#include "ePIMSMRanges.h"

namespace EmProto_eHal {
class OvOSSendRecvThread;
class EmProto_EClientID;
}  // namespace EmProto_eHal

namespace ePIMSM {

// PIM-SM return codes: of the codec, the handler and the link.
enum EPIMSMReturnCode : int {
    kRcSuccess = 0,
    kRcNullPtr = 1,
    kRcMsgLength = 2,
    kRcMsgCode = 3,
    kRcMsgSubCode = 4,
    kRcMsgReturnCode = 5,
    kRcUnknownInterface = 6,
    kRcUnknownGateway = 7,
    kRcAncestorDisabled = 8,
    kRcNotEnabled = 9,
    kRcInvalidParameter = 10,
    kRcCommunication = 11,
    kRcRegisterRangeNotFound = 12,
    kRcUnclassified = 13,
    kRcOvMsgCode = 14,
    kRcOvMsgLength = 15,
    kRcOptionCode = 16,
    kRcLearnedNotFound = 17,
    kRcUnknownStat = 18,
    kRcAddressFamily = 19,
    kRcGroupRangeNotFound = 20,
    kRcDataMdtRangeNotFound = 21,
    kRcCrpRangeNotFound = 22,
};
// The text of each return code.
const EmProto_DaemonTrace::CodeTexts& ReturnCodeTexts();

class EPIMSMProtocolHandler;
class EPIMSMRouter;
class EPIMSMInterface;

class EPIMSMOvOSMessageHandler {
public:
    enum Kind : int { kEnable = 1, kDisable = 2 };
    static constexpr int kPortParameterCount = 8;
    // One kind of reply (its table is the codec's own).
    struct ReplyRow;

    // Neither is owned; the link may be null (every send then gives 1).
    EPIMSMOvOSMessageHandler(EPIMSMProtocolHandler* handler, EmProto_eHal::OvOSSendRecvThread* link);
    virtual ~EPIMSMOvOSMessageHandler() = default;
    EPIMSMOvOSMessageHandler(const EPIMSMOvOSMessageHandler&) = delete;
    EPIMSMOvOSMessageHandler& operator=(const EPIMSMOvOSMessageHandler&) = delete;

    EPIMSMProtocolHandler* GetProtocolHandler() const { return m_handler; }
    // The sequence number the next message takes.
    uint16_t PeekSequence() const { return m_counter; }

    // The messages; each 0, or a return code (1 no link or no parent, 4 a
    // kind other than enable or disable, 11 the link refused it, 19 an
    // interface of another address family).
    int SendRouterMsg(const EPIMSMRouter& router, int kind);
    int SendInterfaceMsg(const EPIMSMInterface& iface, int kind, bool typeGiven = false, int type = 0);
    int SendMGRMsg(const EPIMSMMulticastGroupRange& range, int kind);
    int SendRRMsg(const EPIMSMRegisterRange& range, int kind);
    int SendMDTMsg(const EPIMSMDataMDTRange& range, int kind);
    int SendCGRMsg(const EPIMSMCRPRange& range, int kind);
    int SendPortParametersMsg(int kind, const uint32_t (&values)[kPortParameterCount], bool skipHwFilter);
    int SendSrcIPFilterListMsg(int32_t mode, const EPIMSMFilterList& filters, uint32_t value);
    int SendLearnedIfMDTMsg(const EPIMSMInterface& iface, const EmProto_eHal::EmProto_EClientID& client);
    int SendLearnedIfCRPMsg(const EPIMSMInterface& iface, const EmProto_eHal::EmProto_EClientID& client, bool flag);

    // The handler's operations, each tracing its result at level 6.
    int ConfigPort();
    int ConfigTrace(int level);
    int EnableRouter(const EPIMSMRouter& router);
    int DisableRouter(const EPIMSMRouter& router);
    int EnableInterface(const EPIMSMInterface& iface);
    int DisableInterface(const EPIMSMInterface& iface);
    int EnableMGR(const EPIMSMMulticastGroupRange& range);
    int DisableMGR(const EPIMSMMulticastGroupRange& range);
    int EnableRR(const EPIMSMRegisterRange& range);
    int DisableRR(const EPIMSMRegisterRange& range);
    int EnableMDT(const EPIMSMDataMDTRange& range);
    int DisableMDT(const EPIMSMDataMDTRange& range);
    int EnableCGR(const EPIMSMCRPRange& range);
    int DisableCGR(const EPIMSMCRPRange& range);
    // Assert ranges are not the daemon's: nothing is sent.
    int EnableAR(const EPIMSMAssertRange&) { return 0; }
    int DisableAR(const EPIMSMAssertRange&) { return 0; }
    int RequestInterfaceMdt(const EPIMSMInterface& iface, const EmProto_eHal::EmProto_EClientID& client);
    int RequestInterfaceCrp(const EPIMSMInterface& iface, const EmProto_eHal::EmProto_EClientID& client,
                            bool flag);

    // One frame of application 11 (`size` bytes from its frame header).
    int HandlePIMMsg(const uint8_t* frame, std::size_t size);

private:
    struct Message;
    struct Head;
    int Send(Message& message, const char* heading);
    uint16_t NextSequence();
    int Traced(const char* label, int code);
    int HandleReply(const ReplyRow& row, const Head& head);
    int HandleInterfaceMsg(const Head& head);
    int HandleStateReport(const Head& head);
    int HandleTraceMsg(const Head& head);

    EPIMSMProtocolHandler* m_handler;             // not owned
    EmProto_eHal::OvOSSendRecvThread* m_link;     // not owned; may be null
    uint16_t m_counter = 1;                       // senders only
};

}  // namespace ePIMSM
