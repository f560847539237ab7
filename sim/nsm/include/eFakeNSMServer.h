// A fake NSM server on a UNIX stream socket, standing in for the outside
// NSM process in tests: it accepts the library's NSM clients, records every
// message they send, answers service requests with a service reply that
// assigns a client id, and sends link, address, BFD link-down and INFO
// messages (whole, or cut into pieces) on request. Like the real server it
// can bind emulated interfaces to system interfaces: a registration of a
// bound name is answered with the link and the addresses of its system
// interface, both families, each in an address message of its family's
// size (154 bytes IPv4, 178 IPv6). The BGP-LS data (type 58) that clients export is read back
// decoded.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "eNSMCodec.h"

namespace SimNSM {

// An IPv6 address of a system interface (link-local ones included).
struct SystemIpv6Address {
    uint8_t address[16] = {};  // network order
    uint8_t prefixLength = 0;
};

// What NSM reports of a system interface: the link (name, MTU, Ethernet
// address), its first IPv4 address and its IPv6 addresses.
struct SystemInterface {
    std::string name;
    uint32_t mtu = 1500;
    std::vector<uint8_t> hardwareAddress;  // empty: none reported
    uint8_t address[4] = {};               // network order
    uint8_t prefixLength = 0;
    bool hasAddress = false;
    // In the kernel's order; each goes in an address message of its own.
    std::vector<SystemIpv6Address> ipv6Addresses;
    // The system interface index the link message reports (0 unless set).
    uint32_t systemIndex = 0;
    // Up in the kernel: the link reports the up flag (TLV 1).
    bool up = false;
};

// One BGP-LS data message (type 58) as a client sent it: the information
// block, the BGP-LS header and the two TLV parts. The block and the header
// are in host order; the TLVs are kept in wire order.
struct BgpLsExport {
    uint8_t port = 0;
    uint8_t flags = 0;         // 0x80 an unsolicited export, 0 an answer
    uint32_t interfaceId = 0;  // the exporting router's interface
    std::string name;          // its interface name
    std::vector<uint8_t> data;  // the request data echoed
    uint8_t operation = 0;     // 1 advertise, 2 withdraw
    uint8_t protocolId = 0;    // 3 OSPFv2
    uint16_t offsets[4] = {};  // of the AS and BGP-LS identifier values in the NLRI part
    std::vector<uint8_t> attributes;
    std::vector<uint8_t> nlri;
};

class FakeNSMServer {
public:
    struct Message {
        nsm_msg_hdr header{};        // host order
        std::vector<uint8_t> bytes;  // the whole message, header included
        int connection = 0;          // 1 for the first connection accepted
    };

    // `path` is the file-system path of the socket (a test takes it from
    // the settings point).
    explicit FakeNSMServer(std::string path);
    ~FakeNSMServer();
    FakeNSMServer(const FakeNSMServer&) = delete;
    FakeNSMServer& operator=(const FakeNSMServer&) = delete;

    // Binds, listens and starts serving; false when the socket cannot be made.
    bool Start();
    // Closes every connection and the listening socket, removes the path.
    void Stop();

    void SetAutoServiceReply(bool on);
    // Scripted replies: each later message of requestType is answered with
    // the next reply queued for it (type replyType, this body, the request's
    // port byte); a request with nothing queued is only recorded.
    void ScriptReply(uint8_t requestType, uint8_t replyType, std::vector<uint8_t> body);
    // Messages recorded so far of one type.
    std::vector<Message> MessagesOfType(uint8_t type);
    bool WaitForMessagesOfType(uint8_t type, std::size_t count,
                               std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Sends one message (header built here) to the newest open connection.
    bool SendMessage(uint8_t port, uint8_t type, const std::vector<uint8_t>& body);
    void SetNextClientId(uint32_t id);

    std::vector<Message> Messages();
    bool WaitForMessages(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10));
    int ConnectionCount();
    bool WaitForConnections(int count, std::chrono::milliseconds limit = std::chrono::seconds(10));
    int OpenConnections();
    // Connections the server dropped itself (a header it could not frame).
    int RefusedFrames();

    // Sends to the newest open connection; false when there is none.
    bool SendRaw(const std::vector<uint8_t>& bytes);
    // The bytes cut at the given offsets, with a pause between pieces.
    bool SendInPieces(const std::vector<uint8_t>& bytes, const std::vector<std::size_t>& cuts,
                      std::chrono::milliseconds gap);
    bool SendServiceReply(uint8_t port, uint32_t protocolId, uint32_t clientId, uint32_t bits);
    bool SendLink(uint8_t port, uint8_t type, const nsm_msg_link& link);
    bool SendAddress(uint8_t port, uint8_t type, const nsm_msg_address& address);
    bool SendBfdLinkDown(uint8_t port, const nsm_msg_bfd_link_down& block);
    bool SendInfoRequest(uint8_t port, const std::string& name, const std::vector<uint8_t>& data,
                         const std::vector<std::string>& entries);
    // RSVP-TE's messages from NSM: a track (12) or untrack (13) request for
    // the LSP from `sender` to `endPoint` (IPv4, network order), an opaque
    // dynamic label change request (35), and a PCEP message for a tail
    // range (63) or an LSP (73): the pair id and the tail range id
    // (little-endian, as the port processor writes them), then the data.
    bool SendTrackRequest(uint8_t port, bool track, const uint8_t (&endPoint)[4], const uint8_t (&sender)[4]);
    bool SendDynamicLabelChange(uint8_t port, const std::vector<uint8_t>& body);
    bool SendPcepMessage(uint8_t port, uint8_t type, uint32_t pairId, uint32_t tailRangeId,
                         const std::vector<uint8_t>& data);
    // The system index of a system interface of the calling thread's
    // network namespace, 0 when there is none.
    static uint32_t SystemIndexOf(const std::string& name);

    // Closes every open connection (the clients see the server go away).
    void DropConnections();

    // Every later registration (type 8) of the emulated interface `name`
    // is answered on its connection with a link-add (the system name, the
    // MTU as link value, the Ethernet address) and, when the system
    // interface has one, an address-add, both for the registration's
    // interface index, name and port byte.
    void BindInterface(const std::string& name, const SystemInterface& system);
    // Registrations answered so far, as (emulated name, system name).
    std::vector<std::pair<std::string, std::string>> Bound();
    // The link and first IPv4 address of a system interface of the
    // calling thread's network namespace; false when it has none.
    static bool ReadSystemInterface(const std::string& name, SystemInterface& out);

    // The type-58 messages the clients sent, decoded; one that does not
    // hold its parts is left out.
    std::vector<BgpLsExport> BgpLsExports();
    // One whole message (header included); false when a part runs past
    // the message or the message is not of type 58.
    static bool DecodeBgpLsExport(const std::vector<uint8_t>& message, BgpLsExport& out);

    // A message: header (network order, length filled in) and body.
    static std::vector<uint8_t> Frame(uint8_t port, uint8_t type, const std::vector<uint8_t>& body);
    static std::vector<uint8_t> EncodeAddress(const nsm_msg_address& address);

private:
    struct Connection {
        int fd = -1;
        int id = 0;
        std::vector<uint8_t> pending;  // bytes of a message not yet complete
    };

    void Serve();
    void Accept();
    // With m_lock held. False when the connection is to be closed.
    bool ReadFrom(Connection& connection);
    void Answer(const Connection& connection, const Message& message);
    // With m_lock held: the answer to a registration of a bound name.
    void AnswerRegistration(const Connection& connection, const Message& message);
    bool WriteAll(int fd, const uint8_t* bytes, std::size_t length);
    int NewestFd();
    // Wakes the serving thread (an eventfd it polls beside the sockets).
    void Wake();

    std::string m_path;
    int m_listenFd = -1;
    int m_wakeFd = -1;
    std::thread m_thread;
    bool m_stopping = false;  // guarded by m_lock

    std::mutex m_lock;  // guards every field below and the writes to the sockets
    std::condition_variable m_changed;
    std::map<int, Connection> m_connections;  // by descriptor
    std::vector<Message> m_messages;
    int m_connectionCount = 0;
    int m_refusedFrames = 0;
    bool m_autoServiceReply = true;
    struct ScriptedReply {
        uint8_t type;
        std::vector<uint8_t> body;
    };
    std::map<uint8_t, std::deque<ScriptedReply>> m_script;
    uint32_t m_nextClientId = 1;
    std::map<std::string, SystemInterface> m_bindings;       // by emulated name
    std::vector<std::pair<std::string, std::string>> m_bound;  // registrations answered
};

}  // namespace SimNSM
