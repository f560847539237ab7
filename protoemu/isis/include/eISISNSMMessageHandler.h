// EISISNSMMessageHandler: what an IS-IS protocol handler sends to NSM for
// its interface engines, through the process's IS-IS NSM thread: BFD
// sessions toward neighbours (17, 18), the labels of simulated routers'
// node prefixes (39 install, 40 withdraw), a router starting (54) and
// stopping (55) on an interface, and the end of the segment-routing updates
// of an interface (88). Every message is the 8-byte NSM header (port
// number, type, total length, message id; network order) and a body in
// this processor's own order.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <string>

#include "eIPAddress.h"
#include "eIPMaskedAddress.h"

struct ov_bgp_ls_info_context;

class EISISNSMSendRecvThread;

// One label binding of an SR prefix list: the label, the IPv4 prefix it
// labels and a second value (the simulated router's local id).
struct EISISSRPrefixEntry {
    uint32_t label = 0;
    EmProto_EIPAddress prefix;
    uint32_t value = 0;
    bool operator==(const EISISSRPrefixEntry&) const = default;
};

class EISISNSMMessageHandler {
public:
    static constexpr int kMessageSize = 4096;
    static constexpr int kHeaderSize = 8;
    static constexpr int kMaxBody = kMessageSize - kHeaderSize;
    enum SendResult : int { kSent = 0, kNoThread = 1, kRefused = 7 };
    enum Type : uint8_t {
        kBfdRegister = 17,
        kBfdDeregister = 18,
        kSrPrefixInstall = 39,
        kSrPrefixWithdraw = 40,
        kRouterStart = 54,
        kRouterStop = 55,
        kSrLabelReply = 86,
        kSrUpdate = 87,
        kStopSrUpdate = 88,
        kBgpLsData = 58,
        kPcepReport = 81,
    };
    // Entries of one SR prefix list message: 8 + 340 x 12 bytes of body
    // stay within the 4096 bytes of a message.
    static constexpr std::size_t kMaxSrPrefixEntries = 340;

    // `portNumber`: the owner's port, named in every header.
    EISISNSMMessageHandler(EISISNSMSendRecvThread* thread, uint32_t portNumber);
    virtual ~EISISNSMMessageHandler() = default;
    EISISNSMMessageHandler(const EISISNSMMessageHandler&) = delete;
    EISISNSMMessageHandler& operator=(const EISISNSMMessageHandler&) = delete;

    void SetNSMThread(EISISNSMSendRecvThread* thread) { m_thread.store(thread); }
    EISISNSMSendRecvThread* GetNSMThread() const { return m_thread.load(); }

    // The header in front of a body of `bodyLength` bytes; false when the
    // whole does not fit a message.
    bool WriteHeader(uint8_t* buffer, uint8_t type, int bodyLength) const;
    // `buffer` holds 8 free bytes and the body behind them: the header is
    // written and the message handed to the NSM thread. kSent, kRefused, or
    // kNoThread. Virtual: tests record the messages.
    virtual int SentToNSM(uint8_t* buffer, int bodyLength, uint8_t type);

    // Types 54 and 55: the interface (index and name) and the text of the
    // router's ID path. The info-block body: marker 1, the id, the name,
    // and one counted string of the data.
    int SendRouterState(uint32_t id, const std::string& name, const char* data, int dataLength, uint8_t type);
    // Type 88: the 4-byte value the caller gives (an interface index).
    int StopSRUpdateMsg(uint32_t value, uint8_t type);
    // Type 87 from the link-state database: labels have been learned. Two
    // 4-byte values (the circuit's item id and interface index), then the
    // interface name in a zero-filled field of kSrUpdateNameSize bytes.
    static constexpr std::size_t kSrUpdateNameSize = 132;
    int SendSRUpdateMsg(uint32_t valueA, uint32_t valueB, const std::string& name, uint8_t type);
    // Type 86, the answer to an SR label request: the prefix (family 10
    // for IPv6, else 2), the request's value, the label and whether one was
    // found.
    int SendSRLabelResponseMsg(int32_t requestValue, const EmProto_EIPMaskedAddress& prefix, uint32_t label, bool found,
                               uint8_t type);
    // Types 17 and 18: the 192-byte BFD session block for the peer's
    // address, protocol 9 (IS-IS).
    int RegisterBFDSession(uint32_t ifIndex, const std::string& name, const EmProto_EIPAddress& peer);
    int DeregisterBFDSession(uint32_t ifIndex, const std::string& name, const EmProto_EIPAddress& peer);
    // Types 39 and 40: the list, consumed from its front, in messages of at
    // most kMaxSrPrefixEntries entries (count, the value, then per entry
    // the prefix as a number, the label and the entry's value); an empty
    // list sends one message of count 0. The last message's result.
    int SendSRPrefixList(uint32_t value, std::list<EISISSRPrefixEntry>& list, uint8_t type);

    // The protocol handler's side: its port, interface registration with NSM
    // (8, 9: the index and the name in a 132-byte field) and the component
    // event of a transmit time stamp (26: the kind, the stamp's text in 16
    // bytes, the record's two lengths and bytes).
    void SetPortNumber(uint32_t portNumber) { m_portNumber.store(portNumber); }
    uint32_t GetPortNumber() const { return m_portNumber.load(); }
    static constexpr uint8_t kInterfaceRegister = 8;
    static constexpr uint8_t kInterfaceDeregister = 9;
    static constexpr uint8_t kComponentEvent = 26;
    static constexpr std::size_t kComponentEventHeadSize = 24;
    int RegisterInterface(uint32_t ifIndex, const std::string& name);
    int DeregisterInterface(uint32_t ifIndex, const std::string& name);
    int SendComponentEvent(uint8_t kind, const std::string& value, const uint8_t* bytes, uint16_t firstLength,
                           uint16_t secondLength);

    // --- BGP-LS export (type 58) --------------------------------------------------
    // While held, the link-state databases send no unsolicited BGP-LS data.
    void SetBgpLsHold(bool on) { m_bgpLsHold.store(on); }
    bool IsBgpLsHold() const { return m_bgpLsHold.load(); }
    // The context as one type-58 message: the info block (id, name, the
    // kind byte and data), the LS head (action 1 advertise, 2 withdraw, the
    // protocol id) and the attribute and NLRI sections. The context is
    // emptied whatever the outcome; kRefused when it does not fit one
    // message.
    int SendBgpLsData(ov_bgp_ls_info_context& context, uint32_t id, const std::string& name, const uint8_t* data,
                      uint16_t dataLength, uint8_t kind, uint8_t protocolId, uint8_t action);

private:
    int SendInterfaceRequest(uint8_t type, uint32_t ifIndex, const std::string& name);
    int SendBfdSession(uint8_t type, uint32_t ifIndex, const std::string& name, const EmProto_EIPAddress& peer);

    std::atomic<EISISNSMSendRecvThread*> m_thread;  // not owned
    std::atomic<uint32_t> m_portNumber;
    std::atomic<bool> m_bgpLsHold{false};
};
