// CFM::CFMOvOSMessageHandler: the codec between one port's CFM handler and
// cfmd. Its request side turns the port's CFM tree into the daemon's
// messages (ov_wire_cfm.h), reading the objects at the moment it builds a
// message, and hands them to the link: the enable and disable messages of
// every kind of object, the per-point settings (RDI, AIS, LCK, TST, LM), the
// port parameters and the learned-information requests. Its receive side
// reads what cfmd sends back: the replies to those requests (their return
// codes go to the trace), the learned information (to the client that asked
// or, in CPF mode, to the learned-information tables) and trace messages.
//
// Threads: the senders run on the thread that applies configuration and
// serves clients; only they touch the sequence. HandleCFMMsg runs on the
// link's receive loop and keeps nothing between messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "eCFMLearnedInfoTables.h"
#include "eDaemonTrace.h"
#include "eFrameWriter.h"
#include "ov_wire_cfm.h"

class EmProto_ETrace;

namespace EmProto_eHal {
class ConfigComponent;
class EmProto_EClientID;
class OvOSSendRecvThread;
}  // namespace EmProto_eHal

namespace CFM {

class ConfigCFMServer;
class ConfigCFMBridge;
class ConfigCFMInterface;
class ConfigCFMMP;
class ConfigCFMLink;
class ConfigCFMMultiMDLevel;
class ConfigCFMVlan;
class ConfigCFMTrunk;
class ConfigCustomTLV;
struct CFMLearnedInfoRequestParams;

// The results of the codec and of the handler's operations.
enum CFMResultCode : int {
    kCFMSuccess = 0,
    kCFMNullPointer = 1,
    kCFMBadMsgLength = 2,
    kCFMUnknownMsgCode = 3,
    kCFMUnknownMsgSubCode = 4,
    kCFMUnknownMsgReturnCode = 5,
    kCFMUnknownInterface = 6,
    kCFMUnknownGateway = 7,
    kCFMAncestorNotEnabled = 8,
    kCFMNotEnabled = 9,
    kCFMInvalidParameters = 10,
    kCFMCommunicationFailed = 11,
    kCFMUnclassified = 12,
    kCFMUnknownOvMsgCode = 13,
    kCFMBadOvMsgLength = 14,
    kCFMUnknownOptionCode = 15,
    kCFMUnknownStatId = 16,
    kCFMUnknownItuType = 17,
};
// Code n's text; "Unclassified Error" outside 0-17.
const EmProto_DaemonTrace::CodeTexts& CFMResultTexts();

// Where the answers to learned-information requests go outside CPF mode:
// each gets the reply's payload, the asking client's record first, and the
// payload's length (at least that record).
class CFMLearnedInfoReceiver {
public:
    virtual ~CFMLearnedInfoReceiver() = default;
    // `subCode`: the request's (OV_CFM_SUB_*_LEARNED).
    virtual void DeliverLearnedInfo(uint8_t subCode, const uint8_t* payload, std::size_t length) = 0;
};

// The learned-information table types of CPF mode.
enum CFMLearnedTableType : int {
    kCFMTableCcm = 0,
    kCFMTableLinkTrace = 1,
    kCFMTablePeriodicLinkTrace = 2,
    kCFMTableLoopback = 3,
    kCFMTablePeriodicLoopback = 4,
    kCFMTableAis = 5,
    kCFMTableTst = 6,
    kCFMTableLck = 7,
    kCFMTableDelay = 8,
    kCFMTablePeriodicDelay = 9,
    kCFMTableLoss = 10,
    kCFMTablePeriodicLoss = 11,
};

// What the codec asks of the protocol handler that owns it.
class CFMCodecOwner {
public:
    virtual ~CFMCodecOwner() = default;
    virtual uint8_t GetPortNumber() const = 0;
    // The handler's trace channel; may be null.
    virtual EmProto_ETrace* GetTrace() const = 0;
    // The port's CFM root; null when the port has none.
    virtual ConfigCFMServer* GetCFMServer() = 0;
    // The description of the port's interface of that unique id; null when
    // there is none.
    virtual const std::string* GetInterfaceDescription(uint32_t uniqueId) = 0;
    virtual bool IsCPFMode() const { return false; }
    // Where learned information goes outside CPF mode; may be null. In CPF
    // mode the codec's ECFMLearnedInfo builds its tables.
    virtual CFMLearnedInfoReceiver* GetLearnedInfoReceiver() { return nullptr; }
};

class CFMOvOSMessageHandler {
public:
    static constexpr uint8_t kApplicationId = OV_APP_CFM;
    static constexpr int kDaemonPort = OV_CFM_DAEMON_PORT;
    enum Kind : int { kEnable = OV_CFM_SUB_ENABLE, kDisable = OV_CFM_SUB_DISABLE };
    static constexpr int kDumpLevel = 8;

    // Either may be null: every sender then answers 1.
    CFMOvOSMessageHandler(CFMCodecOwner* handler, EmProto_eHal::OvOSSendRecvThread* thread);
    virtual ~CFMOvOSMessageHandler() = default;
    CFMOvOSMessageHandler(const CFMOvOSMessageHandler&) = delete;
    CFMOvOSMessageHandler& operator=(const CFMOvOSMessageHandler&) = delete;

    // The sequence the next request carries.
    uint16_t GetSequence() const { return m_sequence; }

    // --- the objects: `kind` is kEnable or kDisable ---
    int SendBridgeMsg(const ConfigCFMBridge& bridge, int kind);
    int SendInterfaceMsg(const ConfigCFMInterface& interface, int kind);
    int SendMPMsg(const ConfigCFMMP& mp, int kind);
    int SendLinkMsg(const ConfigCFMLink& link, int kind);
    int SendMDLevelMsg(const ConfigCFMMultiMDLevel& level, int kind);
    int SendVlanMsg(const ConfigCFMVlan& vlan, int kind);
    int SendTrunkMsg(const ConfigCFMTrunk& trunk, int kind);
    int SendCustomTLVMsg(const ConfigCustomTLV& tlv, int kind);

    // --- one setting of a point or trunk whose bridge is enabled ---
    int SendMPRDIMsg(const ConfigCFMMP& mp);
    int SendMPAISMsg(const ConfigCFMMP& mp);
    int SendMPLCKMsg(const ConfigCFMMP& mp);
    int SendMPTSTMsg(const ConfigCFMMP& mp);
    int SendMPLMMsg(const ConfigCFMMP& mp);
    int SendTrunkRDIMsg(const ConfigCFMTrunk& trunk);
    int SendTrunkAISMsg(const ConfigCFMTrunk& trunk);
    int SendTrunkLCKMsg(const ConfigCFMTrunk& trunk);
    int SendTrunkTSTMsg(const ConfigCFMTrunk& trunk);
    int SendTrunkLMMsg(const ConfigCFMTrunk& trunk);

    // The five port options as bits 0-4; `subCode` must be 10.
    int SendPortParameters(int subCode, bool option0, bool option1, bool option2, bool option3, bool option4);

    // --- learned-information requests of a client about `target` (a point
    // or trunk, whose local id is sent); `subCode` comes back in the reply ---
    int SendCCMLearnedMsg(const EmProto_eHal::ConfigComponent& target, const EmProto_eHal::EmProto_EClientID& client,
                          uint8_t subCode, const CFMLearnedInfoRequestParams& request);
    int SendLTLearnedMsg(const EmProto_eHal::ConfigComponent& target, const EmProto_eHal::EmProto_EClientID& client,
                         uint8_t subCode, const CFMLearnedInfoRequestParams& request);
    int SendPingLearnedMsg(const EmProto_eHal::ConfigComponent& target, const EmProto_eHal::EmProto_EClientID& client,
                           uint8_t subCode, const CFMLearnedInfoRequestParams& request);
    int SendITUDMLearnedMsg(const EmProto_eHal::ConfigComponent& target, const EmProto_eHal::EmProto_EClientID& client,
                            uint8_t subCode, const CFMLearnedInfoRequestParams& request);
    int SendLMLearnedMsg(const EmProto_eHal::ConfigComponent& target, const EmProto_eHal::EmProto_EClientID& client,
                         uint8_t subCode, const CFMLearnedInfoRequestParams& request);
    // `kind`: 0 link trace, 1 loopback, 2 delay, 3 loss measurement.
    int SendPeriodicOAMLearnedMsg(const EmProto_eHal::ConfigComponent& target,
                                  const EmProto_eHal::EmProto_EClientID& client, uint8_t subCode, uint8_t kind);
    int SendAISLearnedMsg(const EmProto_eHal::ConfigComponent& target, const EmProto_eHal::EmProto_EClientID& client,
                          uint8_t subCode);
    int SendLCKLearnedMsg(const EmProto_eHal::ConfigComponent& target, const EmProto_eHal::EmProto_EClientID& client,
                          uint8_t subCode);
    int SendTSTLearnedMsg(const EmProto_eHal::ConfigComponent& target, const EmProto_eHal::EmProto_EClientID& client,
                          uint8_t subCode);

    // --- what cfmd sends ---

    // One message of the frame's `length` bytes, its message header at
    // `offset`: 1 when no whole header lies there, else 0 (what the message
    // came to is traced). The bytes are only read.
    int HandleCFMMsg(const uint8_t* frame, std::size_t length, std::size_t offset);

    // The text of a reply's return code for the kind of object that the
    // message code names (the common texts below 16).
    static const char* ReturnCodeText(uint8_t code, uint8_t returnCode);

    // A message as received, and a row of the kinds of reply.
    struct Reply;
    struct ReplyKind;

    // The bytes of a message as the trace shows them: the label, then 100
    // bytes a line.
    void TraceHexDump(const std::string& label, const uint8_t* data, std::size_t length, int level) const;

private:
    int HandleReplyMsg(const ReplyKind& kind, const Reply& reply);
    int HandleReply(const ReplyKind& kind, const Reply& reply, bool enable);
    void ReportReturnCode(const ReplyKind& kind, const Reply& reply, const char* name);
    int HandleLearnedMsg(const Reply& reply);
    int HandleTraceMsg(const Reply& reply);

    EmProto_ETrace* Trace() const;
    // The bridge at the head of the object's path: 8 without a root or that
    // bridge, or (`enabled`) when the bridge is disabled.
    int Locate(const EmProto_eHal::ConfigComponent& object, bool enabled, const ConfigCFMBridge*& bridge);
    // A request of the port with the next sequence number, its bridge's and
    // its own id written.
    EmProto_eHal::EFrameWriter Begin(uint8_t code, uint8_t subCode, std::size_t total, uint16_t payload);
    // Dumped with the label, or not at all without one.
    int Send(const EmProto_eHal::EFrameWriter& frame, const char* label);
    // A learned-information request of the client about the target: 1
    // without a link, 8 without a root; `fill` writes the request's fields.
    template <class Fill>
    int SendLearned(const EmProto_eHal::ConfigComponent& target, const EmProto_eHal::EmProto_EClientID& client,
                    uint8_t subCode, std::size_t total, uint16_t payload, Fill fill);

    CFMCodecOwner* m_handler;
    EmProto_eHal::OvOSSendRecvThread* m_thread;
    uint16_t m_sequence = 1;
    ECFMLearnedInfo m_learnedInfo;  // the CPF tables of the learned answers
};

}  // namespace CFM
