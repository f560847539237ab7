// ELDPDaemonCodec: the messages between one port's LDP handler and the LDP
// daemon (application 5, layouts in ov_wire_ldp.h): it builds every message
// the library sends the daemon from the configuration tree, dumps frames on
// the owner's trace, hands each message it sends to the link it is on (the
// process-wide link to the daemon, borrowed), and reads the frames the
// daemon sends for the owner.
//
// Results of the builders: 0 (the interface and VC range enables and the
// multi-segment: the size) when the whole frame is in `out`; -1, `out` then
// empty, when the object or a parent it needs is missing or the input was
// refused.
//
// Results of the senders: 0 means the message was built and the link took
// it (queued for the daemon, not yet written); -1 means a needed object or
// parent was missing, the input was refused or the link refused the frame,
// and then nothing went out (a series stops at the refused frame).
//
// Threads: the builders and senders run on the thread of the port's
// protocol server, the answers on the link's receive thread. The senders of
// a thread build into one buffer of that thread, each message after the
// last has gone; nothing is shared between threads but the owner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ov_wire_ldp.h"

class CPFMessaging;
class EmProto_ETrace;
class ELDPRouter;
class ELDPServer;
class ELDPInterface;
class ELDPTargetedPeer;
class ELDPAdvertisingFecRange;
class ELDPRequestingFecRange;
class ELDPIncludeIpFecRange;
class ELDPMulticastLeafRange;
namespace EVPN {
class ConfigL2InterfaceRange;
class ConfigL2VCRange;
class ConfigL2VCMultiSegment;
class ConfigL2VplsMacRange;
}  // namespace EVPN
namespace EmProto_eHal {
class BasicIPRouteRange;
class OvOSSendRecvThread;
}  // namespace EmProto_eHal

// What the codec asks of the LDP handler that owns it.
// The interface information a VC range enable may carry: a text (up to its
// first zero) and a 32-bit value. The handler sends none.
struct VeskVpnIntfInfo_t {
    std::string text;
    uint32_t value = 0;
};

class ELDPCodecOwner {
public:
    // The four words the codec turns to host order at the head of an
    // install-labels reply.
    struct InstallLabelsReply {
        uint32_t handle = 0;
        uint16_t wordA = 0;
        uint16_t wordB = 0;
        uint32_t wordC = 0;
    };

    virtual ~ELDPCodecOwner() = default;
    // The port byte of every frame.
    virtual uint8_t GetPortNumber() const = 0;
    // The handler's trace channel; null without one.
    virtual EmProto_ETrace* GetTrace() const = 0;
    // The port's LDP configuration root (the mLDP port setting carries its
    // values); null without one.
    virtual const ELDPServer* GetServer() const = 0;
    // Whether the port is an ATM port (interfaces send their ATM session
    // parameters only there).
    virtual bool IsAtmPort() const { return false; }
    virtual void SetStat(uint32_t /*statId*/, uint32_t /*value*/) {}
    // An install-labels reply: its head, and the whole body (`length`
    // bytes, the head's twelve among them).
    virtual void ServeInstalledLabels(const InstallLabelsReply& /*head*/, const uint8_t* /*body*/, std::size_t /*length*/)
    {
    }
    // The daemon's answers to the learned-labels and ATM-labels requests,
    // by the request id it echoes: a part of learned labels (the learned
    // label header and its entries as received; `last` when the answer is
    // complete), an answer that cannot be used, a part of ATM labels (its
    // DB code first), the end of an ATM answer.
    virtual void ServeLearnedLabelReply(const uint8_t* /*payload*/, std::size_t /*length*/, int32_t /*requestId*/,
                                        bool /*last*/)
    {
    }
    virtual void SendNullLearnedLabelReply(int32_t /*requestId*/) {}
    virtual void ServeAtmLabelReply(const uint8_t* /*payload*/, std::size_t /*length*/, int32_t /*requestId*/) {}
    virtual void CompleteAtmLabelRequest(int32_t /*requestId*/) {}
    // Where the label tables and batches of a CPF port go; null: nowhere.
    virtual CPFMessaging* GetCPFMessaging() const { return nullptr; }
};

class ELDPDaemonCodec {
public:
    using Bytes = std::vector<uint8_t>;

    static constexpr int kSentTraceLevel = 7;
    static constexpr int kDaemonDumpLevel = 8;
    static constexpr int kConfigTraceLevel = 6;
    static constexpr std::size_t kDumpLineBytes = 96;

    // Neither the owner nor the link is owned; either may be null (nothing
    // then is traced, or sent).
    explicit ELDPDaemonCodec(ELDPCodecOwner* handler, EmProto_eHal::OvOSSendRecvThread* link = nullptr)
        : m_handler(handler), m_link(link)
    {
    }
    virtual ~ELDPDaemonCodec() = default;
    ELDPDaemonCodec(const ELDPDaemonCodec&) = delete;
    ELDPDaemonCodec& operator=(const ELDPDaemonCodec&) = delete;

    // While one lives, this thread's messages through `codec` take the
    // owner's port number and trace channel read when it was made, not
    // asked of the owner per message: a push of thousands of messages
    // otherwise asks twice for each. Scopes nest; the outermost reads.
    class PushScope {
    public:
        explicit PushScope(const ELDPDaemonCodec* codec);
        ~PushScope();
        PushScope(const PushScope&) = delete;
        PushScope& operator=(const PushScope&) = delete;

    private:
        bool m_outer = false;
    };

    // ---- configuration messages, the whole frame into `out`: enable with
    // the settings, disable with the ids alone.
    int OvOSBuildRouterMsgEnable(const ELDPRouter* router, Bytes& out) const;
    int OvOSBuildRouterMsgDisable(const ELDPRouter* router, Bytes& out) const;
    int OvOSBuildRouterL2ParamsMsg(const ELDPRouter* router, Bytes& out) const;
    int OvOSBuildInterfaceMsgEnable(const ELDPInterface* iface, Bytes& out) const;
    int OvOSBuildInterfaceMsgDisable(const ELDPInterface* iface, Bytes& out) const;
    int OvOSBuildTargetedPeerMsgEnable(const ELDPTargetedPeer* peer, Bytes& out) const;
    int OvOSBuildTargetedPeerMsgDisable(const ELDPTargetedPeer* peer, Bytes& out) const;
    int OvOSBuildAdvFecRangeMsgEnable(const ELDPAdvertisingFecRange* range, Bytes& out) const;
    int OvOSBuildAdvFecRangeMsgDisable(const ELDPAdvertisingFecRange* range, Bytes& out) const;
    int OvOSBuildReqFecRangeMsgEnable(const ELDPRequestingFecRange* range, Bytes& out) const;
    int OvOSBuildReqFecRangeMsgDisable(const ELDPRequestingFecRange* range, Bytes& out) const;
    int OvOSBuildIncludeIpFecRangeMsgEnable(const ELDPIncludeIpFecRange* range, Bytes& out) const;
    int OvOSBuildIncludeIpFecRangeMsgDisable(const ELDPIncludeIpFecRange* range, Bytes& out) const;
    int OvOSBuildL2InterfaceRangeMsgEnable(const EVPN::ConfigL2InterfaceRange* range, Bytes& out) const;
    int OvOSBuildL2InterfaceRangeMsgDisable(const EVPN::ConfigL2InterfaceRange* range, Bytes& out) const;
    int OvOSBuildMulticastLeafRangeMsgEnable(const ELDPMulticastLeafRange* range, Bytes& out) const;
    int OvOSBuildMulticastLeafRangeMsgDisable(const ELDPMulticastLeafRange* range, Bytes& out) const;

    // The VC range enable (EOvLdpL2VCRangeMsg) returns its size.
    int OvOSBuildL2VCRangeMsgEnable(const EVPN::ConfigL2VCRange* range, const VeskVpnIntfInfo_t* info,
                                    Bytes& out) const;
    int OvOSBuildL2VCRangeMsgDisable(const EVPN::ConfigL2VCRange* range, Bytes& out) const;
    // Its size (1076) or -1.
    int OvOSBuildL2VCMultiSegmentMsg(const EVPN::ConfigL2VCMultiSegment* segment, Bytes& out) const;
    int OvOSBuildFlushMacMsg(const EVPN::ConfigL2VCRange* range, const EVPN::ConfigL2VplsMacRange* macs,
                             Bytes& out) const;

    // ---- port settings and requests.
    // Sub-types 0-6 (kLdpPort*); 7 and above build nothing (-1), nor does
    // the mLDP setting without a root.
    int BuildPortParams(uint8_t subType, Bytes& out) const;
    // A learned-labels or ATM-labels request (`type`) of an interface.
    int BuildLabelRequest(uint16_t type, uint32_t routerId, uint32_t interfaceId, uint32_t requestId,
                          Bytes& out) const;
    int BuildRouterLabelRequest(uint32_t routerId, uint8_t fecType, uint8_t flags, uint32_t requestId,
                                Bytes& out) const;
    // The ranges in messages of at most 220 entries, each into `out`; an
    // empty list builds none (0). `install` true asks for mode 1, false for
    // mode 2.
    int BuildInstallLabels(uint32_t routerId, uint32_t interfaceId, uint32_t requestA, uint32_t requestB,
                           const std::vector<EmProto_eHal::BasicIPRouteRange>& ranges, bool install,
                           std::vector<Bytes>& out) const;

    // ---- what the codec sends on its link: enable with the settings,
    // disable with the ids alone.
    int OvOSSendRouter(const ELDPRouter& router, bool enable);
    int OvOSSendRouterL2Params(const ELDPRouter& router);
    int OvOSSendInterface(const ELDPInterface& iface, bool enable);
    // The same with the interface's name already resolved
    // (ELDPInterface::GetInterfaceName, null for none): the handler's
    // enable resolves it for its own check, and a push sends thousands.
    int OvOSSendInterface(const ELDPInterface& iface, bool enable, const std::string* name);
    int OvOSSendTargetedPeer(const ELDPTargetedPeer& peer, bool enable);
    int OvOSSendAdvFecRange(const ELDPAdvertisingFecRange& range, bool enable);
    int OvOSSendReqFecRange(const ELDPRequestingFecRange& range, bool enable);
    int OvOSSendIncludeIpFecRange(const ELDPIncludeIpFecRange& range, bool enable);
    int OvOSSendL2InterfaceRange(const EVPN::ConfigL2InterfaceRange& range, bool enable);
    int OvOSSendMulticastLeafRange(const ELDPMulticastLeafRange& range, bool enable);
    // The enable, then one message per multi-segment entry; -1 when the
    // enable could not be built (nothing sent) or when entries exist and
    // none could be sent (the enable went all the same).
    int OvOSSendL2VCRange(const EVPN::ConfigL2VCRange& range, bool enable, const VeskVpnIntfInfo_t* info = nullptr);
    // 0 when at least one went, or the range has none.
    int OvOSSendL2VCMultiSegments(const EVPN::ConfigL2VCRange& range);
    // Without a MAC range every MAC of the VC range is flushed. Not dumped.
    int OvOSSendFlushMacs(const EVPN::ConfigL2VCRange& range, const EVPN::ConfigL2VplsMacRange* macs);
    // The port settings of BuildPortParams.
    int OvOSSendPortParams(uint8_t subType);
    // The framework's control frame (code 4) with the level, for the port.
    int OvOSSendTraceLevel(uint8_t level);
    int OvOSSendGetLearnedLabels(uint32_t routerId, uint32_t interfaceId, uint32_t requestId);
    int OvOSSendGetRouterLearnedLabels(uint32_t routerId, uint8_t fecType, uint8_t flags, uint32_t requestId);
    int OvOSSendGetAtmLabels(uint32_t routerId, uint32_t interfaceId, uint32_t requestId);
    // All messages built before the first goes. Not dumped.
    int OvOSSendInstallLabels(uint32_t routerId, uint32_t interfaceId, uint32_t requestA, uint32_t requestB,
                              const std::vector<EmProto_eHal::BasicIPRouteRange>& ranges, bool install);

    // ---- the daemon's answers.
    // One frame the link read for the port: `size` bytes at `buffer` (the
    // frame header first), the LDP common header at `offset`. Frames of
    // another application, too short for their headers or whose header
    // claims more than the frame holds, are ignored; nothing is written
    // into the buffer. Always 0.
    int HandleOvMsg(uint8_t applicationId, const uint8_t* buffer, std::size_t size, std::size_t offset);
    // The same as the link hands a frame over: an application number
    // outside 0-255 is no LDP frame.
    int HandleOvMsg(int applicationId, const uint8_t* buffer, std::size_t size, std::size_t offset)
    {
        if (applicationId < 0 || applicationId > 0xff) return 0;
        return HandleOvMsg(static_cast<uint8_t>(applicationId), buffer, size, offset);
    }
    // One answer of the daemon: its type, the status of its common header
    // and its body (the `length` bytes after the common header).
    struct Answer {
        uint16_t type = 0;
        uint8_t status = 0;
        const uint8_t* body = nullptr;
        std::size_t length = 0;
    };

    // The status texts of an answer (0-14) and the operation texts (0-3);
    // null past the table.
    static const char* StatusText(uint8_t status);
    static const char* OpText(uint8_t op);
    // The answers of the configuration messages (types 1, 2, 3, 6, 9, 10,
    // 14, 17, 20): one line at level 6 by the type's row; -1, nothing
    // traced, for another type or a body shorter than the fields the row
    // reads.
    int HandleStatusResponse(const Answer& answer);
    // A learned-labels answer (type 12): served, forgotten as unusable, or
    // (CPF flag) turned into tables or label batches; -1 for a body under
    // 16 bytes, dropped with a line at level 2.
    int HandleLearnedLabelResponse(const Answer& answer);
    // An assigned-ATM-labels answer (type 13); -1 for a short body or a DB
    // code that is neither 1 nor 2.
    int HandleAtmLabelResponse(const Answer& answer);
    // A learned-labels answer for traffic (flags bit 1): the table of its
    // FEC type, or its records in batches of at most kBatchRecords (flags
    // bit 0), handed to the owner's CPF messaging for the router 0.1.<n>.
    // Entries are read only while they lie within the body. Always 0.
    int HandleOvLdpCPFLabelResponseMsg(const Answer& answer);
    // An install-labels reply (type 16): its head in host order to the
    // owner; -1 for a body shorter than the head.
    int HandleOvLdpInstallLabelsMsg(const Answer& answer);
    // A statistic of the daemon, handed to the owner; the first word is not
    // looked at.
    int SetStatValue(uint32_t word, uint32_t statId, uint32_t value);

    static constexpr int kCpfProtocol = 4;
    static constexpr uint32_t kBatchRecords = 500;

    // "PDU HexDump:\n", then " %.2x" per byte, 96 to a line, each line
    // ended by a newline, and a last newline: one TraceString at `level`,
    // when the owner's channel has it on.
    void HexDump(const uint8_t* bytes, std::size_t size, int level) const;

protected:
    // The frame's bytes that a dump shows as zero (an authentication key).
    struct Hidden {
        std::size_t at;
        std::size_t length;
    };

    // The interface enable with the interface's name already resolved
    // (null for none); its size or -1.
    int BuildInterfaceMsgEnable(const ELDPInterface& iface, const std::string* name, Bytes& out) const;
    // Whether a frame sent now is dumped: outside a push always (the dump
    // then asks the channel), within one as the push read the channel.
    bool DumpsSent() const;
    void Dump(const uint8_t* bytes, std::size_t size, int level, Hidden hidden) const;
    bool Tracing(int level) const;
    EmProto_ETrace* Trace() const;
    void Say(int level, const std::string& text) const;
    uint8_t Port() const;
    // A text the daemon traced (type 4, kind 1), taken by its length: the
    // daemon's text need not end in a zero. To the link's trace; nowhere
    // unless the codec is on a link.
    void DaemonText(const std::string& text, uint8_t level);

    ELDPCodecOwner* m_handler;  // the owner; not owned

private:
    // Tracing(kConfigTraceLevel), read once for a push.
    bool ConfigTracing() const;
    // The owner's IsAtmPort, read once for a push.
    bool AtmPort() const;
    int BuildL2VCRangeEnable(const EVPN::ConfigL2VCRange* range, const VeskVpnIntfInfo_t* info, Bytes& out) const;
    int HandleOvLdpTraceMsg(const Answer& answer);
    // Hands a built frame to the link and dumps it; the build's result, or
    // -1 when it failed or the link refused it.
    int Deliver(int built, const Bytes& frame, Hidden hidden = Hidden{0, 0});
    // An enable or disable by the kind's two builders.
    template <class Item>
    int DeliverEither(const Item& item, bool enable, int (ELDPDaemonCodec::*on)(const Item*, Bytes&) const,
                      int (ELDPDaemonCodec::*off)(const Item*, Bytes&) const);
    bool SendFrame(const Bytes& frame);

    EmProto_eHal::OvOSSendRecvThread* m_link;  // the shared link; not owned
};
