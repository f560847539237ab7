// EOSPF3OvOSMessageHandler: the codec of one port's messages to ospf6d
// (application 12, layouts in ov_wire_ospf3.h): one builder per object
// kind and a body per user-LSA type, each frame dumped at level 8 and sent
// through the shared link; and the reader of what ospf6d sends back (the
// replies with their return codes, learned routes, trace messages).
//
// Threads: the builders run on the thread that applies the port's
// configuration and client requests; HandleOvMsg on the link's thread. The
// sequence counter is the builders' alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "eFrameWriter.h"

class EmProto_EBlob;
class EmProto_ETrace;
class EOSPF3Interface;
class EOSPF3NetworkRange;
class EOSPF3OvOSSendRecvThread;
class EOSPF3RouteRange;
class EOSPF3Router;
class EOSPF3Server;
class EOSPF3UserLSA;
class EOSPF3UserLSAGroup;
namespace EmProto_eHal {
class EmProto_EClientID;
class OvOSSendRecvThread;
}  // namespace EmProto_eHal

// What every user-LSA message carries after the message header.
struct EOvOSPF6UserlsaHdr {
    uint32_t routerIndex = 0;
    uint32_t groupId = 0;
    uint32_t lsaId = 0;
    uint8_t typeCode = 0;
};

class EOSPF3OvOSMessageHandler {
public:
    using Bytes = std::vector<uint8_t>;

    // The builders' and receivers' results, numbered as the handler's
    // result texts.
    enum Result : int {
        kOk = 0,
        kMissing = 1,          // no handler, object or router: nothing sent
        kNotOurs = 3,          // a receiver given another message code
        kUnknownKind = 4,
        kSendRefused = 10,
        kNotIPv6 = 14,         // a network range of an IPv4 prefix
        kDaemonError = 15,     // ospf6d reported an error, or a trace message it cannot be
        kUnknownLsaType = 16,  // a user LSA of a type that has no message
    };
    enum Kind : int { kEnable = 1, kDisable = 2 };
    static constexpr uint8_t kApplicationId = 12;
    static constexpr int kDumpLevel = 8;
    static constexpr int kReplyLevel = 6;

    EOSPF3OvOSMessageHandler(EOSPF3OvOSSendRecvThread* adapter, EmProto_eHal::OvOSSendRecvThread* sender);
    EOSPF3OvOSMessageHandler(const EOSPF3OvOSMessageHandler&) = delete;
    EOSPF3OvOSMessageHandler& operator=(const EOSPF3OvOSMessageHandler&) = delete;
    virtual ~EOSPF3OvOSMessageHandler() = default;

    // Tests take the frames here instead of the link: true takes one.
    void SetSink(std::function<bool(const Bytes&)> sink) { m_sink = std::move(sink); }
    uint16_t GetSequence() const { return m_sequence; }

    int SendPortParametersMsg(const EOSPF3Server* server);
    int SendRouterMsg(const EOSPF3Router* router, int kind);
    int SendRouteLearnedMsg(const EOSPF3Router* router, const EmProto_eHal::EmProto_EClientID& client,
                            uint8_t subCode);
    int SendGracefulRestartTriggerMsg(const EOSPF3Router* router, const EmProto_eHal::EmProto_EClientID& client,
                                      bool restart, uint16_t value1, uint16_t value2, uint16_t value3);
    int SendInterfaceMsg(const EOSPF3Interface* iface, int kind);
    int SendRouteRangeMsg(const EOSPF3RouteRange* range, int kind);
    int SendNetworkRangeMsg(const EOSPF3NetworkRange* range, int kind);
    int SendUserLSAGroupMsg(const EOSPF3UserLSAGroup* group, int kind);
    int SendUserLSAMsg(const EOSPF3UserLSA* lsa, int kind);
    // The body of an AS-external or NSSA user LSA; 1 for an LSA of another
    // type.
    int SendASExternalLSAEnable(const EOSPF3UserLSA* lsa, const EOvOSPF6UserlsaHdr* header);
    // Control code 4 with the level; 0 (a refused control frame is the
    // link's to trace).
    int SendTraceLevel(int level);

    // One frame of `length` bytes received, its message header at `offset`
    // (4 for a frame at the start of the buffer). Nothing is written into it.
    int HandleOvMsg(const uint8_t* frame, std::size_t length, std::size_t offset);

    // "<title>:" and " %.2x" per byte on one line, at the level.
    void HexDump(const std::string& title, const uint8_t* bytes, std::size_t length, int level) const;

    // A 32-bit count and the ids, big-endian, at `offset` of the blob: only
    // the words that fit are written; the bytes covered.
    static unsigned EncodeComponentIds(EmProto_EBlob& blob, unsigned offset, const std::vector<uint32_t>& ids);
    // The ids of such a list within `length` bytes, appended; 4 x (count +
    // 1), or 0 (nothing appended) when the list passes the bytes.
    static unsigned DecodeComponentIds(const uint8_t* bytes, std::size_t length, std::vector<uint32_t>& ids);

    // The return-code text a reply of `code` gets for `returnCode`, and the
    // code it is reported with (5 for a code outside the message's texts).
    static const char* ReplyText(uint8_t code, uint8_t returnCode, uint8_t& reported);

private:
    EmProto_ETrace* Trace() const;
    bool Tracing(int level) const;
    void Say(int level, const std::string& text) const;
    uint8_t Port() const;
    EmProto_eHal::EFrameWriter Frame(uint8_t code, uint8_t subCode, std::size_t total);
    // Dumped (unless told not to), then sent: kOk or kSendRefused.
    int Send(EmProto_eHal::EFrameWriter& frame, bool dump = true);
    int SendObjectDisable(uint8_t code, uint32_t router, uint32_t object);
    int SendUserLSABody(const EOSPF3UserLSA& lsa, const EOvOSPF6UserlsaHdr& header);
    int HandleReply(uint8_t code, uint8_t subCode, uint8_t returnCode, const uint8_t* payload, std::size_t length);
    int HandleTrace(uint8_t subCode, uint8_t option, const uint8_t* payload, std::size_t length);

    EOSPF3OvOSSendRecvThread* m_adapter;        // owns this codec
    EmProto_eHal::OvOSSendRecvThread* m_sender;  // the shared link; not owned
    std::function<bool(const Bytes&)> m_sink;
    uint16_t m_sequence = 0;
};
