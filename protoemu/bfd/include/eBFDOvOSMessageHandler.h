// BFD::BFDOvOSMessageHandler: the codec between one port's BFD handler and
// the BFD daemon. It builds the requests that configure routers, interfaces
// and sessions in the daemon, set the port parameters and ask for the
// sessions learned (layouts in ov_wire_bfd.h), sends them through the
// process's BFD link, and takes apart the daemon's replies and trace
// messages, reporting through its owner.
//
// Requests are built on the thread that serves the host; replies are read
// on the link's receive thread, always within the frame length the link
// read. The sequence counter is not locked: each port's codec is used by its
// own handler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "eClientID.h"
#include "ov_wire_bfd.h"

class EmProto_ETrace;
namespace EmProto_eHal {
class OvOSSendRecvThread;
class ConfigComponent;
}

namespace BFD {

class ConfigBFDServer;
class ConfigBFDRouter;
class ConfigBFDInterface;
class ConfigBFDSession;

// What the codec needs of the port it serves.
class BFDCodecOwner {
public:
    virtual ~BFDCodecOwner() = default;
    virtual uint8_t GetPortNumber() const = 0;
    virtual EmProto_ETrace* GetTrace() const = 0;
    virtual ConfigBFDServer* GetServer() const = 0;
    virtual bool IsCPFMode() const = 0;
    // The family the learned request asks for in CPF mode.
    virtual bool GetLearnedInfoIPv4() const = 0;
    // A sessions learned reply: the payload after the 12-byte head.
    virtual int SendLearnedToClient(const uint8_t* payload, std::size_t length) = 0;
};

enum BFDResult : int {
    kBFDSuccess = 0,
    kBFDNullPointer = 1,
    kBFDBadLength = 2,
    kBFDUnknownCode = 3,
    kBFDUnknownSubCode = 4,
    kBFDUnknownReturnCode = 5,
    kBFDUnknownInterface = 6,
    kBFDUnknownGateway = 7,
    kBFDAncestorDisabled = 8,
    kBFDItemDisabled = 9,
    kBFDInvalidValues = 10,
    kBFDCommunication = 11,
    kBFDUnclassified = 12,
    kBFDUnknownOvCode = 13,
    kBFDBadOvLength = 14,
    kBFDUnknownOption = 15,
    kBFDUnknownStat = 16,
};

// The text traces print after a result code.
const char* BFDResultText(int code);
// The line of a result: label, " Returned ", code, " (", text, ")\n".
std::string BFDResultLine(const std::string& label, int code, const char* text);

class BFDOvOSMessageHandler {
public:
    static constexpr int kDumpLevel = 8;
    static constexpr int kReplyLevel = 6;
    static constexpr int kDecodeLevel = 7;
    static constexpr std::size_t kDumpLineBytes = 100;
    static constexpr int kEnable = 1;
    static constexpr int kDisable = 2;
    static constexpr uint8_t kControlTraceLevel = OV_BFD_CONTROL_TRACE_LEVEL;

    BFDOvOSMessageHandler(BFDCodecOwner* owner, EmProto_eHal::OvOSSendRecvThread* thread);
    virtual ~BFDOvOSMessageHandler();
    BFDOvOSMessageHandler(const BFDOvOSMessageHandler&) = delete;
    BFDOvOSMessageHandler& operator=(const BFDOvOSMessageHandler&) = delete;

    // Requests sent back to back (a flush, a router or an interface with
    // its children): the port number and whether frames are dumped are read
    // once for the outermost run instead of once per frame.
    class Run {
    public:
        explicit Run(BFDOvOSMessageHandler& codec);
        ~Run();
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;

    private:
        BFDOvOSMessageHandler& m_codec;
    };

    // The ids above a walk of one interface's sessions, resolved once.
    struct Ids {
        uint32_t router = 0;
        uint32_t iface = 0;
    };

    // The enable requests of one interface's sessions, sent back to back
    // (a flush's thousands): one frame prepared with what they share (the
    // head but its sequence, the router and interface ids, the zero tail),
    // into which each session writes only its own fields and its sequence
    // number. The port number and whether its frames are dumped are read
    // once, when it is made: it lives within one run of the codec (or for
    // one send).
    class SessionEnables {
    public:
        SessionEnables(BFDOvOSMessageHandler& codec, const Ids& ids);
        SessionEnables(const SessionEnables&) = delete;
        SessionEnables& operator=(const SessionEnables&) = delete;
        // 0 sent, 11 the link refused.
        int Send(const ConfigBFDSession& session);

    private:
        BFDOvOSMessageHandler& m_codec;
        const char* m_dumpLabel;  // null: not dumped
        uint8_t m_frame[OV_BFD_SESS_ENABLE_LEN];
    };

    // Each gives a result code: 0 sent, 1 no owner, 4 another type, 8 the
    // router or interface above the object not found, 11 the link refused.
    int SendRouterMsg(const ConfigBFDRouter& router, int type);
    int SendInterfaceMsg(const ConfigBFDInterface& iface, int type);
    // The same with the ids SessionIds found for `iface` (null when it
    // found none: the request gives 8).
    int SendInterfaceMsg(const ConfigBFDInterface& iface, int type, const Ids* found);
    int SendSessionMsg(const ConfigBFDSession& session, int type);
    // The ids of the router and interface above `iface`'s sessions; false
    // when its router is not one of the owner's root (each session's
    // request would give 8).
    bool SessionIds(const ConfigBFDInterface& iface, Ids& ids) const;
    // A session of the interface `ids` were resolved for.
    int SendSessionMsg(const ConfigBFDSession& session, int type, const Ids& ids);
    int SendPortParametersMsg(int type, uint32_t param1, uint32_t param2);
    int SendSessionsLearnedMsg(const ConfigBFDRouter& router, const EmProto_eHal::EmProto_EClientID& client,
                               int subCode);
    // The trace level as a control frame; always 0.
    int SendGlobalControlMsg(uint8_t code, uint8_t value);

    // One received BFD frame of `length` bytes whose message header starts
    // at `offset`; 0 (1 for no frame).
    int HandleBFDMsg(const uint8_t* frame, std::size_t length, std::size_t offset = OV_FRAME_HDR_LEN);

    void DumpMessage(const char* label, const uint8_t* bytes, std::size_t length, int level) const;
    uint16_t NextSequence() const { return m_sequence; }

    // The link kind of an interface-table item: 2 GRE, 1 routed, 0 link
    // layer or none.
    static uint8_t LinkKindOf(int encapsulationKind);

private:
    // The ids of the router (and interface) above an object; false when the
    // router is not one of the owner's root.
    bool FindIds(const ConfigBFDRouter* router, const ConfigBFDInterface* iface, Ids& ids) const;
    // The next sequence number (taken), or the given one.
    void WriteHead(uint8_t* frame, std::size_t total, uint8_t code, uint8_t subCode, uint16_t payloadLength);
    void WriteHead(uint8_t* frame, std::size_t total, uint8_t code, uint8_t subCode, uint16_t payloadLength,
                   uint16_t sequence) const;
    // The frame to the link, dumped under `label` (none for null) when the
    // owner's trace takes dumps; Deliver dumps it under `dumpLabel`
    // whenever that is not null.
    int Transmit(const char* label, const uint8_t* frame, std::size_t length);
    int Deliver(const char* dumpLabel, const uint8_t* frame, std::size_t length);
    uint8_t PortNumber() const { return m_runs > 0 ? m_runPort : m_owner->GetPortNumber(); }
    bool Dumping() const { return m_runs > 0 && m_owner != nullptr ? m_runDumping : TraceDumps(); }
    // Whether the owner's trace takes level 8, read now.
    bool TraceDumps() const;
    void Trace(int level, const std::string& text) const;
    void TraceResult(const char* label, int code, int level) const;

    // A router, interface or session reply; `label` names an unknown
    // sub-code.
    int HandleObjectMsg(const char* label, const ov_msg_hdr& head, const uint8_t* frame, std::size_t length);
    int HandleTraceMsg(const ov_msg_hdr& head, const uint8_t* frame, std::size_t length);
    // A reply whose payload length matched: its return code as a line, and
    // for codes 1 to 5 the whole frame as a dump.
    void ReportReply(const char* label, int code, uint8_t returnCode, const uint8_t* frame, std::size_t length);

    BFDCodecOwner* m_owner;                    // not owned
    EmProto_eHal::OvOSSendRecvThread* m_link;  // not owned
    uint16_t m_sequence = 1;
    // Within a run: its depth and what its start read.
    int m_runs = 0;
    uint8_t m_runPort = 0;
    bool m_runDumping = false;
};

}  // namespace BFD
