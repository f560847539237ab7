// LISPOvOSMessageHandler: the codec of the messages between a port's LISP
// handler and locsepd (application 23 on the daemon link, 127.0.0.1:3622).
// Its senders turn each configuration object into its enable or disable
// frame, and the learned-information requests into theirs; its receive
// side checks the daemon's echoes, reports their return codes, writes the
// daemon's log texts to the port's trace and hands learned-information
// replies to the handler. The layouts are those of ov_wire_lisp.h.
//
// The codec belongs to the port's LISP handler (named outright, or by a
// send/receive object whose GetHandler names it), which gives the port, the
// trace channel and, as an ELISPHandlerLink, the configuration root and the
// way back to the client; it sends through the process-wide link of LISP.
// Without a handler every operation answers 1 and sends nothing.
//
// Senders run on the thread that applies configuration and client commands;
// the receive side runs on the link's thread. The sequence counter is the
// senders' alone and the current header the receive side's alone, so the
// codec takes no lock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "ov_wire_lisp.h"

class EProtocolHandler;
class EmProto_EBlob;
class EmProto_EIPAddress;
class EmProto_ETrace;

namespace EmProto_eHal {
class ConfigComponent;
class EFrameWriter;
class EmProto_EClientID;
class EmProto_EOutgoingMessage;
class EProtocolName;
class OvOSSendRecvThread;
}  // namespace EmProto_eHal

namespace LISP {

class ELISPServerAccess;
class ConfigLISPRouter;
class ConfigLISPInterface;
class ConfigLISPEIDTable;
class ConfigLISPEIDRangeLocal;
class ConfigLISPEIDRangeRemote;
class ConfigLISPMAPServerResolverAddress;
class ConfigLISPAcceptPrefix;
class ConfigLISPLocator;
class ConfigLISPAddressRange;
class ELISPRemoteEIDRlocLearnedParam;

// The results of the library's LISP operations.
enum Result : int {
    kSuccess = 0,
    kNullPointer = 1,
    kBadMsgLength = 2,
    kUnknownMsgCode = 3,
    kUnknownMsgSubCode = 4,
    kUnknownMsgReturnCode = 5,
    kUnknownInterface = 6,
    kUnknownGateway = 7,
    kAncestorNotEnabled = 8,
    kNotEnabled = 9,
    kInvalidParameter = 10,
    kCommunicationFailure = 11,
    kUnclassifiedError = 12,
    kUnknownOvMsgCode = 13,
    kBadOvMsgLength = 14,
    kUnknownOptionCode = 15,
    kUnknownStatId = 16,
    kUnknownItuType = 17,
    kUnknownRlocItem = 18,
};
// The text of a result; "Unclassified Error" above 18.
const char* ResultText(int result);
// The text the library gives a return code of locsepd's answers.
const char* ReturnCodeText(uint8_t returnCode);
// The text of the return code of a trace message.
const char* TraceReturnCodeText(uint8_t returnCode);
// "label Returned n (text)\n" at the level, when the channel admits it.
void ReportLine(EmProto_ETrace* trace, const std::string& label, int code, const std::string& text, int level);

// What the codec asks of the port's LISP protocol handler beyond what every
// handler gives (port and trace channel). The handler implements it.
class ELISPHandlerLink {
public:
    virtual ~ELISPHandlerLink();
    // The port's LISP configuration root; null without one.
    virtual ELISPServerAccess* GetLISPServer() = 0;
    // A learned-information reply of locsepd: the payload bytes it states
    // (the requester's client record first), to go to that client as a
    // protocol message of the subtype (45 EID-to-RLOC traffic, 46 remote
    // EIDs, 47 map-server registrations).
    virtual void DeliverLearnedInfo(uint32_t subType, const uint8_t* payload, std::size_t length) = 0;
};

// The client answer of a learned-information reply: the bytes as a
// protocol message of type 5 and the subtype, addressed to the client.
void PackLearnedInfoReply(EmProto_eHal::EmProto_EOutgoingMessage& out, const EmProto_eHal::EProtocolName& protocol,
                          const EmProto_eHal::EmProto_EClientID& client, const EmProto_EBlob& bytes, uint32_t subType);
// A reply payload's client record and the bytes behind it; false, nothing
// changed, when the payload is shorter than the record.
bool SplitLearnedInfoReply(const uint8_t* payload, std::size_t length, EmProto_eHal::EmProto_EClientID& client,
                           EmProto_EBlob& rest);

// One message kind of the family: its sizes (payload bytes sent and the
// length stated, of the enable and of the disable), the titles its frames
// are dumped under, the labels under which its echoes are reported, and
// where an enable's key lies. The senders and the echo checks both read
// it: a daemon echoes the length it was sent.
struct LISPMessageRow {
    uint8_t code;
    const char* name;
    uint16_t enableLength;
    uint16_t enableStated;
    uint16_t disableLength;  // 0: the kind has no disable
    uint16_t disableStated;
    const char* enableTitle;
    const char* disableTitle;
    const char* enableLabel;  // null: the kind's answers are taken silently
    const char* disableLabel;
    const char* unknownLabel;
    uint16_t keyAt;  // payload offset of the enable's key field; 0: none
};
// Every kind the library sends, by code.
const std::vector<LISPMessageRow>& LISPMessageRows();
// The kind of a code; null for a code the library does not send.
const LISPMessageRow* LISPMessageRowOf(uint8_t code);

class LISPOvOSMessageHandler {
public:
    static constexpr uint8_t kApplicationId = OV_APP_LISP;
    static constexpr int kEnable = OV_LISP_SUB_ENABLE;
    static constexpr int kDisable = OV_LISP_SUB_DISABLE;
    static constexpr uint32_t kLearnedInfoType = 5;
    static constexpr uint8_t kControlTraceLevel = 4;  // the link's control code of the port's trace level
    static constexpr uint32_t kSubTypeEIDRlocMap = 45;
    static constexpr uint32_t kSubTypeRemoteEID = 46;
    static constexpr uint32_t kSubTypeMapServer = 47;
    static constexpr int kDumpLevel = 8;
    static constexpr std::size_t kDumpLine = 100;  // bytes per line of a dump

    using Bytes = std::vector<uint8_t>;
    // Sees every frame instead of the link (captures, tests); answers
    // whether it took the frame.
    using FrameSink = std::function<bool(const Bytes&)>;
    using BurstWords = std::array<uint32_t, OV_LISP_PORT_WORDS>;

    // Either may be null: without the adapter every operation answers 1,
    // without the link every send fails.
    LISPOvOSMessageHandler(EmProto_eHal::OvOSSendRecvThread* adapter, EmProto_eHal::OvOSSendRecvThread* link);
    // The handler named outright (no send/receive object in between).
    struct OfHandler {};
    LISPOvOSMessageHandler(OfHandler, EProtocolHandler* handler, EmProto_eHal::OvOSSendRecvThread* link);
    virtual ~LISPOvOSMessageHandler();
    LISPOvOSMessageHandler(const LISPOvOSMessageHandler&) = delete;
    LISPOvOSMessageHandler& operator=(const LISPOvOSMessageHandler&) = delete;

    // --- senders: `flag` 1 enables, 2 disables; 0 or the failure result ------
    int SendLISPRouterMsg(const ConfigLISPRouter& router, int flag);
    int SendLISPSiteEIDRange(const ConfigLISPAddressRange& range, int flag);
    int SendInterfaceMsg(const ConfigLISPInterface& iface, int flag);
    // An enable sends one message per instance id in list mode (none for an
    // empty list), one for a range; all with one sequence number.
    int SendEIDTableMsg(const ConfigLISPEIDTable& table, int flag);
    int SendMapResolverSettingeMsg(const ConfigLISPMAPServerResolverAddress& address, int flag);
    int SendEIDRangeRemoteMsg(const ConfigLISPEIDRangeRemote& range, int flag);
    int SendEIDRangeLocalMsg(const ConfigLISPEIDRangeLocal& range, int flag);
    int SendEIDLocatorMsg(const ConfigLISPLocator& locator, int flag);
    int SendMapServerRecordMsg(const ConfigLISPAcceptPrefix& prefix, int flag);
    int SendPortParameters(uint8_t subCode, const BurstWords& words);
    // The link's control frame {code, value} for this port (code 4: the
    // daemon's trace level of the port).
    int SendGlobalControlMsg(uint8_t code, uint8_t value);
    // Sub-code 8 (remote EIDs) or 10 (map-server registrations): one
    // message per instance id, or one for all tables when there is none.
    int SendLISPGeneralLearnedRequestMsg(const ConfigLISPRouter& router, const EmProto_eHal::EmProto_EClientID& client,
                                         uint8_t subCode, const std::list<uint32_t>& instanceIds);
    // Sub-code 9: the EID-to-RLOC traffic of one table.
    int SendLISPRemoteLearnedRequestMsg(const ConfigLISPRouter& router, const ConfigLISPEIDTable& table,
                                        const EmProto_eHal::EmProto_EClientID& client, uint8_t subCode,
                                        const ELISPRemoteEIDRlocLearnedParam& param);

    // --- receive side ----------------------------------------------------------
    // One frame of `length` bytes whose message header is at `offset`: its
    // code's receiver runs, which reports what it finds. 0; 1 without a
    // frame, 14 when the frame cannot hold the message header.
    int HandleOvMsg(const uint8_t* frame, std::size_t length, std::size_t offset);

    // `title`:\n, then " %.2x" per byte, "\n" after every 100 and at the end,
    // at the level when the channel admits it; the title alone without
    // bytes. Key bytes from `keyAt` on (frame offsets; 0: none) are shown as
    // "**".
    void DumpMsg(const std::string& title, const uint8_t* bytes, std::size_t length, int level, std::size_t keyAt = 0);

    void SetFrameSink(FrameSink sink) { m_sink = std::move(sink); }
    // The sequence number of the next message.
    uint16_t GetNextSequence() const { return m_sequence; }

private:
    struct Echo;
    // An object and its ancestors in the port's LISP root, as deep as its
    // kind needs them.
    struct Ancestors {
        uint32_t id = 0;  // the object's own
        ELISPServerAccess* server = nullptr;
        ConfigLISPRouter* router = nullptr;
        ConfigLISPEIDTable* table = nullptr;
        ConfigLISPEIDRangeLocal* range = nullptr;
    };
    enum Depth : int { kNoAncestor, kRouterAncestor, kTableAncestor, kRangeAncestor };

    EProtocolHandler* Handler() const;
    ELISPServerAccess* Server() const;
    EmProto_ETrace* Trace() const;
    uint8_t PortNumber() const;
    // What every sender asks first: 1 without the LISP thread, 4 for a
    // flag that is neither 1 nor 2, 8 when the root or an ancestor down to
    // `depth` is missing; else 0 and the ancestors.
    int Begin(const EmProto_eHal::ConfigComponent& object, int flag, int depth, Ancestors& out) const;
    // A frame of the kind's enable (flag 1) or disable with the object's
    // index chain (router, table, range, object) in front of its payload.
    EmProto_eHal::EFrameWriter Frame(const LISPMessageRow& row, int flag, uint16_t sequence,
                                     const Ancestors& object) const;
    // The address a locator's enable carries: its own, or its interface's
    // (6 without the LISP interface or its port interface, 18 without the
    // IPv6 item); none for a family that is neither.
    int LocatorAddress(const ConfigLISPLocator& locator, const Ancestors& a, EmProto_EIPAddress& address,
                       bool& hasAddress) const;
    // The frame sent and dumped when every field was written; 10 when not.
    int Finish(EmProto_eHal::EFrameWriter& frame, const LISPMessageRow& row, int flag);
    int Send(const Bytes& frame);
    // Sends, then dumps it under the title; 11 when the send failed.
    int SendAndDump(const Bytes& frame, const char* title, std::size_t keyAt);
    void Report(const char* label, int result, int level);

    int ReceiveEcho(const LISPMessageRow& row, const Echo& echo);
    int HandleTraceMsg(const Echo& echo);
    void ReportAck(const LISPMessageRow& row, const Echo& echo, bool enable);

    EmProto_eHal::OvOSSendRecvThread* m_adapter = nullptr;  // not owned; names the handler when set
    EProtocolHandler* m_handler = nullptr;                  // not owned; else the handler itself
    EmProto_eHal::OvOSSendRecvThread* m_link;     // not owned; the shared link
    uint16_t m_sequence = 1;                      // the next message's; wraps at 65535
    FrameSink m_sink;
};

}  // namespace LISP
