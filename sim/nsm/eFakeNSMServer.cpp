/*
 * Plays the server end of the NSM protocol on a Unix stream socket, so that a client can be driven
 * and watched without a real server. One thread polls the sockets, gathers each client's bytes
 * until a frame is whole, answers the request when it has an answer, and records the message.
 * Other threads script replies, bind interfaces, send messages of their own to the newest open
 * connection, and wait on m_changed for what has arrived. m_lock guards the records, connections,
 * scripts and bindings; ReadFrom, Answer, AnswerRegistration and NewestFd expect it to be held
 * already. Replies and bindings must be in place before the request they answer is read.
 */
#include "eFakeNSMServer.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "eWireBytes.h"

namespace SimNSM {

namespace {

// A service reply's 16 bytes.
std::vector<uint8_t> ServiceBody(uint32_t protocolId, uint32_t clientId, uint32_t bits)
{
    nsm_msg_service service{};
    service.version = kNsmServiceVersion;
    service.protocol_id = protocolId;
    service.client_id = clientId;
    service.bits = bits;
    std::vector<uint8_t> body(kNsmServiceSize);
    // The encoder works through a moving cursor and a count of the room left, so both are copies
    // and the vector itself stays as allocated.
    uint8_t* cursor = body.data();
    uint16_t room = kNsmServiceSize;
    ov_nsm_encode_service(cursor, room, service);
    return body;
}

// Copies the block as it lies in memory, in the byte order of the processor and with any padding,
// so it suits only trivially copyable types whose layout is the wire layout.
template <class Block>
std::vector<uint8_t> BlockBytes(const Block& block)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&block);
    return std::vector<uint8_t>(p, p + sizeof block);
}

// The body of a link message; empty when the link does not encode.
std::vector<uint8_t> LinkBody(const nsm_msg_link& link)
{
    // The buffer starts at the largest body and is cut to the size the encoder returns. Callers
    // take an empty result as a failure and send nothing.
    std::vector<uint8_t> body(NSM_MSG_MAX_BODY);
    uint8_t* cursor = body.data();
    uint16_t size = static_cast<uint16_t>(body.size());
    const int n = ov_nsm_encode_server_link(cursor, size, link);
    if (n < 0) {
        return {};
    }
    body.resize(static_cast<std::size_t>(n));
    return body;
}

uint8_t PrefixLengthOf(const sockaddr* mask)
{
    if (mask == nullptr || mask->sa_family != AF_INET) {
        return 32;
    }
    const uint32_t bits = ntohl(reinterpret_cast<const sockaddr_in*>(mask)->sin_addr.s_addr);
    return static_cast<uint8_t>(__builtin_popcount(bits));
}

// The same count over the 16 bytes of an IPv6 mask: eight bytes of 0xFF followed by zeros give 64.
// Without a usable mask the address counts as a single host, 128.
uint8_t Ipv6PrefixLengthOf(const sockaddr* mask)
{
    if (mask == nullptr || mask->sa_family != AF_INET6) {
        return 128;
    }
    const auto* bytes = reinterpret_cast<const sockaddr_in6*>(mask)->sin6_addr.s6_addr;
    int length = 0;
    for (int i = 0; i < 16; ++i) length += __builtin_popcount(bytes[i]);
    return static_cast<uint8_t>(length);
}

// Host-order fields of the type-58 parts, read where they stand.
uint16_t Host16(const uint8_t* p)
{
    uint16_t v;
    // The field may stand at an odd address, as the length at cursor + 1 can, so it is copied
    // rather than read through a uint16_t pointer.
    std::memcpy(&v, p, sizeof v);
    return v;
}

// One TLV part of a type-58 body: its marker byte, a host-order length and
// a zero byte, then the TLVs. False when the part runs past `end`.
bool TakePart(const uint8_t*& cursor, const uint8_t* end, uint8_t marker, std::vector<uint8_t>& out)
{
    // The four bytes of the part's head must be there before the marker and the length are read.
    // With three TLV bytes, a part takes 4 + 3 = 7 bytes and the cursor ends on the next part.
    if (end - cursor < 4 || cursor[0] != marker) {
        return false;
    }
    const uint16_t length = Host16(cursor + 1);
    cursor += 4;
    if (end - cursor < length) {
        return false;
    }
    out.assign(cursor, cursor + length);
    cursor += length;
    return true;
}

}  // namespace

FakeNSMServer::FakeNSMServer(std::string path) : m_path(std::move(path)) {}

FakeNSMServer::~FakeNSMServer()
{
    // Stop must run before the members go: destroying a std::thread that is still joinable ends
    // the process. After an earlier Stop it finds nothing left to close.
    Stop();
}

// Opens the listening socket and the wake descriptor before it starts the thread, since Serve
// polls both from its first round. On failure no thread runs and the descriptors are back at -1.
bool FakeNSMServer::Start()
{
    struct sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The path needs room for its terminating zero too, so with the 108 bytes Linux gives sun_path
    // the longest path that passes has 107 characters.
    if (m_path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, m_path.c_str(), m_path.size() + 1);
    ::unlink(m_path.c_str());
    m_listenFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (m_listenFd < 0) {
        return false;
    }
    // Binding to a path that already exists fails with EADDRINUSE, which is why a socket file left
    // by an earlier run is unlinked first.
    if (::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listenFd, 8) != 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
        return false;
    }
    m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_wakeFd < 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
        return false;
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // A previous Stop leaves the flag set, and Serve would return at once if it were not
        // cleared before the thread starts.
        m_stopping = false;
    }
    m_thread = std::thread(&FakeNSMServer::Serve, this);
    return true;
}

// Adds one to the eventfd counter, which makes the poll in Serve return. It takes no lock, so
// DropConnections can call it while holding m_lock. Without a descriptor, before Start or after
// Stop, it does nothing.
void FakeNSMServer::Wake()
{
    if (m_wakeFd >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
    }
}

// Ends the thread first and closes the sockets afterwards, so that Serve never polls a descriptor
// closed here. The recorded messages stay readable. A second call finds no thread and no open
// descriptors.
void FakeNSMServer::Stop()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The flag is set before the wake, so that the thread sees it when it comes round. The
        // lock is released before the join because Serve needs it to read the flag.
        m_stopping = true;
    }
    Wake();
    if (m_thread.joinable()) {
        m_thread.join();
    }
    if (m_wakeFd >= 0) {
        ::close(m_wakeFd);
        m_wakeFd = -1;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto& entry : m_connections) {
        ::close(entry.second.fd);
    }
    m_connections.clear();
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
        ::unlink(m_path.c_str());
    }
}

void FakeNSMServer::SetAutoServiceReply(bool on)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // When off, a service request is still recorded but gets no automatic answer, and the caller
    // can send its own with SendServiceReply. Scripted replies are not affected.
    m_autoServiceReply = on;
}

void FakeNSMServer::SetNextClientId(uint32_t id)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_nextClientId = id;
}

std::vector<FakeNSMServer::Message> FakeNSMServer::Messages()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_messages;
}

// Waits until at least count messages have been recorded since the server was made, not since this
// call. Returns at once when they are already there, and false when the limit passes first.
bool FakeNSMServer::WaitForMessages(std::size_t count, std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> guard(m_lock);
    return m_changed.wait_for(guard, limit, [&] { return m_messages.size() >= count; });
}

int FakeNSMServer::ConnectionCount()
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Counts the connections ever accepted and does not fall when one closes; OpenConnections
    // gives those still open.
    return m_connectionCount;
}

bool FakeNSMServer::WaitForConnections(int count, std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> guard(m_lock);
    return m_changed.wait_for(guard, limit, [&] { return m_connectionCount >= count; });
}

int FakeNSMServer::OpenConnections()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<int>(m_connections.size());
}

int FakeNSMServer::RefusedFrames()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_refusedFrames;
}

// The body of the server thread. Each round builds the poll set anew under the lock and then
// sleeps without it, so other threads can send or drop connections meanwhile. Slots 0 and 1 are
// the listening socket and the wake descriptor; clients follow from slot 2.
void FakeNSMServer::Serve()
{
    for (;;) {
        std::vector<pollfd> fds;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_stopping) {
                return;
            }
            fds.push_back(pollfd{m_listenFd, POLLIN, 0});
            fds.push_back(pollfd{m_wakeFd, POLLIN, 0});
            for (const auto& entry : m_connections) {
                fds.push_back(pollfd{entry.first, POLLIN, 0});
            }
        }
        // The thread sleeps until a client writes or connects, or Stop or
        // DropConnections wakes it to take the set of sockets anew (closing
        // a socket another thread polls does not wake that thread).
        if (::poll(fds.data(), fds.size(), -1) <= 0) {
            continue;
        }
        // Reading the eventfd sets its counter back to zero, so several wakes cost one round.
        // Nothing is lost by starting over here: poll reports sockets that are still readable
        // again in the next round.
        if (fds[1].revents & POLLIN) {
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t read = ::read(m_wakeFd, &count, sizeof count);
            continue;
        }
        // Accept takes m_lock itself, so it is called without it. The new client is not in this
        // round's set and is first polled in the next one.
        if (fds[0].revents & POLLIN) {
            Accept();
        }
        for (std::size_t i = 2; i < fds.size(); ++i) {
            if (fds[i].revents == 0) {
                continue;
            }
            // The whole read happens under the lock, so that a test thread
            // dropping connections never pulls one away mid-read.
            std::lock_guard<std::mutex> guard(m_lock);
            // The set was taken before the sleep, so the connection may have been dropped since.
            // It is looked up again, and a descriptor no longer in the map is passed over.
            auto it = m_connections.find(fds[i].fd);
            if (it == m_connections.end()) {
                continue;
            }
            if (!ReadFrom(it->second)) {
                ::close(fds[i].fd);
                m_connections.erase(fds[i].fd);
                m_changed.notify_all();
            }
        }
    }
}

void FakeNSMServer::Accept()
{
    const int fd = ::accept(m_listenFd, nullptr, nullptr);
    if (fd < 0) {
        return;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    Connection& connection = m_connections[fd];
    connection.fd = fd;
    // Ids rise with each accept, whereas the system reuses descriptor numbers. The id therefore
    // tells connections apart in the records and shows which is newest.
    connection.id = ++m_connectionCount;
    m_changed.notify_all();
}

// Takes one read's worth of bytes and handles every frame that is now whole. Returns false when
// the connection is to be closed: at the end of the stream, on a read error other than EINTR or
// EAGAIN, or on a refused frame. The caller holds m_lock.
bool FakeNSMServer::ReadFrom(Connection& connection)
{
    uint8_t buffer[4096];
    const ssize_t n = ::recv(connection.fd, buffer, sizeof buffer, 0);
    if (n <= 0) {
        return n < 0 && (errno == EINTR || errno == EAGAIN);
    }
    // A stream keeps no message borders: one read can bring half a frame or several. What is left
    // over stays in pending for the next read.
    connection.pending.insert(connection.pending.end(), buffer, buffer + n);
    while (connection.pending.size() >= kNsmHeaderSize) {
        const uint16_t length = EmProto_Wire::Load16(connection.pending.data() + 2);
        // The length at offset 2 covers the header as well, so a smaller one cannot be a frame. A
        // length of 0 would remove nothing from pending and keep this loop running, and the start
        // of the next frame is unknown, so the connection is given up.
        if (length < kNsmHeaderSize) {
            ++m_refusedFrames;
            return false;
        }
        // With a length of 20 and 12 bytes pending, the frame waits here until 8 more have come.
        if (connection.pending.size() < length) {
            break;
        }
        Message message;
        message.bytes.assign(connection.pending.begin(), connection.pending.begin() + length);
        connection.pending.erase(connection.pending.begin(), connection.pending.begin() + length);
        const uint8_t* cursor = message.bytes.data();
        uint16_t size = kNsmHeaderSize;
        ov_nsm_decode_header(cursor, size, message.header);
        message.connection = connection.id;
        // The answer goes out before the message is recorded, but both happen under one hold of
        // the lock, so whoever sees the message in the records knows its answer has been
        // attempted.
        Answer(connection, message);
        m_messages.push_back(std::move(message));
        m_changed.notify_all();
    }
    return true;
}

void FakeNSMServer::ScriptReply(uint8_t requestType, uint8_t replyType, std::vector<uint8_t> body)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Replies for one request type queue up and are used in order, one for each request. When they
    // run out, the built-in answers apply again.
    m_script[requestType].push_back({replyType, std::move(body)});
}

std::vector<FakeNSMServer::Message> FakeNSMServer::MessagesOfType(uint8_t type)
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<Message> out;
    for (const Message& m : m_messages) {
        if (m.header.type == type) {
            out.push_back(m);
        }
    }
    return out;
}

bool FakeNSMServer::WaitForMessagesOfType(uint8_t type, std::size_t count, std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> guard(m_lock);
    return m_changed.wait_for(guard, limit, [&] {
        return static_cast<std::size_t>(std::count_if(m_messages.begin(), m_messages.end(), [&](const Message& m) {
                   return m.header.type == type;
               })) >= count;
    });
}

bool FakeNSMServer::SendMessage(uint8_t port, uint8_t type, const std::vector<uint8_t>& body)
{
    // Like the other senders, this reaches the newest open connection and returns false when there
    // is none.
    return SendRaw(Frame(port, type, body));
}

// Chooses the answer: a scripted reply goes before everything else, then come bound interfaces and
// service requests. Other types are only recorded. Runs on the server thread with m_lock held, so
// it must not call a method that takes the lock, such as SendRaw.
void FakeNSMServer::Answer(const Connection& connection, const Message& message)
{
    auto scripted = m_script.find(message.header.type);
    if (scripted != m_script.end() && !scripted->second.empty()) {
        // The reply is copied because pop_front destroys the element it comes from.
        const ScriptedReply reply = scripted->second.front();
        scripted->second.pop_front();
        const std::vector<uint8_t> bytes = Frame(message.header.port, reply.type, reply.body);
        WriteAll(connection.fd, bytes.data(), bytes.size());
        return;
    }
    if (message.header.type == kNsmInterfaceRegister) {
        AnswerRegistration(connection, message);
        return;
    }
    if (message.header.type != kNsmServiceRequest) {
        return;
    }
    if (!m_autoServiceReply) {
        return;
    }
    // Each automatic reply hands out the next id in turn, counting on from the value given to
    // SetNextClientId.
    const uint32_t clientId = m_nextClientId++;
    nsm_msg_service request{};
    const uint8_t* cursor = message.bytes.data() + kNsmHeaderSize;
    uint16_t size = static_cast<uint16_t>(message.bytes.size() - kNsmHeaderSize);
    if (ov_nsm_decode_service(cursor, size, request) < 0) {
        return;
    }
    std::vector<uint8_t> body = ServiceBody(request.protocol_id, clientId, request.bits);
    // One TLV that the client skips.
    body.resize(kNsmServiceSize + NSM_TLV_HEAD + 4);
    uint8_t* tlv = body.data() + kNsmServiceSize;
    // The room covers only the added TLV: its head and 4 value bytes. The header encoder moves the
    // cursor and the room on, so that the value lands right behind the head.
    uint16_t room = NSM_TLV_HEAD + 4;
    ov_nsm_encode_tlv_header(tlv, room, 1, 4);
    nsm_encode_u32(&tlv, &room, 0x4E534D31);
    const std::vector<uint8_t> reply = Frame(message.header.port, kNsmServiceReply, body);
    WriteAll(connection.fd, reply.data(), reply.size());
}

// Repeats send until all bytes are out, since a stream socket may take only part of them.
// MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE that would
// end the process.
bool FakeNSMServer::WriteAll(int fd, const uint8_t* bytes, std::size_t length)
{
    std::size_t sent = 0;
    while (sent < length) {
        const ssize_t n = ::send(fd, bytes + sent, length - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Finds the connection with the highest id: with id 2 on descriptor 9 and id 3 on descriptor 7, it
// returns 7. Returns -1 when none is open. The caller holds m_lock.
int FakeNSMServer::NewestFd()
{
    int fd = -1;
    int newest = 0;
    for (const auto& entry : m_connections) {
        if (entry.second.id > newest) {
            newest = entry.second.id;
            fd = entry.first;
        }
    }
    return fd;
}

bool FakeNSMServer::SendRaw(const std::vector<uint8_t>& bytes)
{
    // The lock is held for the whole write, so a message sent from here cannot mix with an answer
    // from the server thread.
    std::lock_guard<std::mutex> guard(m_lock);
    const int fd = NewestFd();
    return fd >= 0 && WriteAll(fd, bytes.data(), bytes.size());
}

// Sends one byte string in several writes to exercise a client's reassembly. The cuts are offsets
// from the start, in rising order. For 10 bytes and cuts 3, 3 and 20 it sends bytes 0 to 2, skips
// the repeated cut, sends bytes 3 to 9 and has nothing left for the last step.
bool FakeNSMServer::SendInPieces(const std::vector<uint8_t>& bytes, const std::vector<std::size_t>& cuts,
                                 std::chrono::milliseconds gap)
{
    std::size_t from = 0;
    for (std::size_t i = 0; i <= cuts.size(); ++i) {
        const std::size_t to = i < cuts.size() ? std::min(cuts[i], bytes.size()) : bytes.size();
        if (to > from) {
            // SendRaw takes the lock for each piece, so it is free during the gap and the server
            // thread goes on reading.
            if (!SendRaw(std::vector<uint8_t>(bytes.begin() + from, bytes.begin() + to))) {
                return false;
            }
            from = to;
            std::this_thread::sleep_for(gap);
        }
    }
    return true;
}

bool FakeNSMServer::SendServiceReply(uint8_t port, uint32_t protocolId, uint32_t clientId, uint32_t bits)
{
    return SendRaw(Frame(port, kNsmServiceReply, ServiceBody(protocolId, clientId, bits)));
}

bool FakeNSMServer::SendLink(uint8_t port, uint8_t type, const nsm_msg_link& link)
{
    const std::vector<uint8_t> body = LinkBody(link);
    return !body.empty() && SendRaw(Frame(port, type, body));
}

std::vector<uint8_t> FakeNSMServer::EncodeAddress(const nsm_msg_address& address)
{
    // The address and the destination in the size of the family, as the
    // NSM server writes them (the destination left 0); 16 address bytes
    // for any other family.
    nsm_msg_address out = address;
    std::memset(out.destination, 0, sizeof out.destination);
    std::vector<uint8_t> body(NSM_ADDR_IPV6_SIZE);
    uint8_t* cursor = body.data();
    uint16_t room = static_cast<uint16_t>(body.size());
    const int n = nsm_encode_address(&cursor, &room, &out);
    // The vector starts at the IPv6 size and shrinks to what was written; a failed encoding leaves
    // it empty.
    body.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return body;
}

bool FakeNSMServer::SendAddress(uint8_t port, uint8_t type, const nsm_msg_address& address)
{
    return SendRaw(Frame(port, type, EncodeAddress(address)));
}

bool FakeNSMServer::SendBfdLinkDown(uint8_t port, const nsm_msg_bfd_link_down& block)
{
    return SendRaw(Frame(port, kNsmBfdLinkDown, BlockBytes(block)));
}

bool FakeNSMServer::SendInfoRequest(uint8_t port, const std::string& name, const std::vector<uint8_t>& data,
                                    const std::vector<std::string>& entries)
{
    std::vector<uint8_t> list;
    for (const std::string& entry : entries) {
        // Each entry is a length byte and its characters, with no terminator: "ab" and "c" become
        // 02 61 62 01 63. One byte holds the length, so an entry can have at most 255 characters.
        list.push_back(static_cast<uint8_t>(entry.size()));
        list.insert(list.end(), entry.begin(), entry.end());
    }
    std::vector<uint8_t> body(16 + name.size() + data.size() + list.size());
    const int n = ov_nsm_encode_info_block(body.data(), static_cast<uint16_t>(body.size()), name.data(),
                                           static_cast<uint16_t>(name.size()), 0, 0,
                                           static_cast<uint16_t>(data.size()), static_cast<uint16_t>(list.size()),
                                           data.data(), list.data());
    if (n < 0) {
        return false;
    }
    return SendRaw(Frame(port, kNsmInfo, body));
}

bool FakeNSMServer::SendTrackRequest(uint8_t port, bool track, const uint8_t (&endPoint)[4],
                                     const uint8_t (&sender)[4])
{
    // 12: a word, the end point's 16-byte field at 4, the sender's at 20;
    // 13: a second word at 20 moves the sender's field to 24.
    std::vector<uint8_t> body(track ? NSM_REC12_SIZE : NSM_REC13_SIZE, 0);
    // Only the first 4 bytes of each 16-byte field are filled; the rest keep the zeros the body
    // was made with.
    std::memcpy(body.data() + 4, endPoint, 4);
    std::memcpy(body.data() + (track ? 20 : 24), sender, 4);
    return SendMessage(port, track ? 12 : 13, body);
}

bool FakeNSMServer::SendDynamicLabelChange(uint8_t port, const std::vector<uint8_t>& body)
{
    return SendMessage(port, NSM_MSG_LABEL_COMMAND, body);
}

bool FakeNSMServer::SendPcepMessage(uint8_t port, uint8_t type, uint32_t pairId, uint32_t tailRangeId,
                                    const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> body;
    for (uint32_t word : {pairId, tailRangeId}) {
        // The words are written lowest byte first on any processor: 0x01020304 goes out as 04 03
        // 02 01.
        for (int shift = 0; shift < 32; shift += 8) body.push_back(static_cast<uint8_t>(word >> shift));
    }
    body.insert(body.end(), data.begin(), data.end());
    return SendMessage(port, type, body);
}

uint32_t FakeNSMServer::SystemIndexOf(const std::string& name)
{
    // Returns 0 both for an empty name and for one the kernel does not know, since if_nametoindex
    // uses 0 for no interface.
    return name.empty() ? 0 : ::if_nametoindex(name.c_str());
}

void FakeNSMServer::DropConnections()
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto& entry : m_connections) {
        ::close(entry.first);
    }
    m_connections.clear();
    m_changed.notify_all();
    Wake();
}

void FakeNSMServer::BindInterface(const std::string& name, const SystemInterface& system)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // A second binding of the same name replaces the first and applies to registrations read from
    // then on.
    m_bindings[name] = system;
}

std::vector<std::pair<std::string, std::string>> FakeNSMServer::Bound()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_bound;
}

// Answers the registration of a bound interface with its link and addresses as one run of frames.
// A name without a binding, or a body too short for the request block, gets no reply. Runs under
// m_lock, which also keeps the reference to the binding valid.
void FakeNSMServer::AnswerRegistration(const Connection& connection, const Message& message)
{
    // The library's registration: the processor-order block.
    nsm_msg_interface_request request;
    const uint8_t* cursor = message.bytes.data() + kNsmHeaderSize;
    uint16_t size = static_cast<uint16_t>(message.bytes.size() - kNsmHeaderSize);
    if (nsm_parse_bytes(&cursor, &size, &request, sizeof request) < 0) {
        return;
    }
    const std::string name = ov_nsm_interface_name(request.ifname);
    const auto bound = m_bindings.find(name);
    if (bound == m_bindings.end()) {
        return;
    }
    const SystemInterface& system = bound->second;
    nsm_msg_link link{};
    // The client's own index is sent back as the id, here and in each address, so that the client
    // can match them to its interface; the kernel's index travels separately.
    link.id = request.ifindex;
    link.system_ifindex = system.systemIndex;
    ov_nsm_set_interface_name(link.name, name);
    link.presence = kNsmLinkValue | kNsmLinkSystemName;
    link.value3 = system.mtu;
    if (system.up) {
        link.presence |= kNsmLinkValue1;
        link.flags = IFF_UP;
    }
    ov_nsm_link_set_system_name(link, system.name);
    // The size check keeps the copy within hw_addr. An interface without a hardware address leaves
    // the presence bit clear.
    if (!system.hardwareAddress.empty() && system.hardwareAddress.size() <= kNsmMaxHardwareAddress) {
        link.presence |= kNsmLinkHardware;
        link.hw_type = 1;
        link.hw_len = static_cast<uint32_t>(system.hardwareAddress.size());
        std::memcpy(link.hw_addr, system.hardwareAddress.data(), system.hardwareAddress.size());
    }
    const std::vector<uint8_t> body = LinkBody(link);
    if (body.empty()) {
        return;
    }
    // The link comes first: the library takes an address only for an
    // interface whose link it knows.
    std::vector<uint8_t> reply = Frame(message.header.port, kNsmLinkAdd, body);
    auto addAddress = [&](uint16_t family, const uint8_t* bytes, std::size_t length, uint8_t prefixLength) {
        nsm_msg_address address{};
        address.id = request.ifindex;
        ov_nsm_set_interface_name(address.name, name);
        address.prefix_length = prefixLength;
        address.family = family;
        std::memcpy(address.address, bytes, length);
        const std::vector<uint8_t> more = Frame(message.header.port, kNsmAddressAdd, EncodeAddress(address));
        reply.insert(reply.end(), more.begin(), more.end());
    };
    if (system.hasAddress) addAddress(NSM_AF_IPV4, system.address, sizeof system.address, system.prefixLength);
    for (const SystemIpv6Address& ipv6 : system.ipv6Addresses) {
        addAddress(NSM_AF_IPV6, ipv6.address, sizeof ipv6.address, ipv6.prefixLength);
    }
    // The pair is recorded only once the whole reply is written, and once for each answered
    // registration, so a name that registers twice appears twice.
    if (WriteAll(connection.fd, reply.data(), reply.size())) {
        m_bound.emplace_back(name, system.name);
    }
}

// Reads an interface from the kernel in the network namespace of the process. Returns false when
// it does not exist, and out is written only on success. Having no address is not a failure.
bool FakeNSMServer::ReadSystemInterface(const std::string& name, SystemInterface& out)
{
    // IFNAMSIZ counts the terminating zero, so with its Linux value of 16 a name can have 15
    // characters. The zeroed request then supplies the terminator after the copy.
    if (name.empty() || name.size() >= IFNAMSIZ) {
        return false;
    }
    SystemInterface found;
    found.name = name;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    ifreq request{};
    std::memcpy(request.ifr_name, name.c_str(), name.size());
    // The MTU query doubles as the test for existence. The results share a union inside ifreq, so
    // each value is taken out before the next ioctl overwrites it, while the name stays for the
    // next call.
    const bool exists = ::ioctl(fd, SIOCGIFMTU, &request) == 0;
    if (exists) {
        found.mtu = static_cast<uint32_t>(request.ifr_mtu);
        if (::ioctl(fd, SIOCGIFHWADDR, &request) == 0 && request.ifr_hwaddr.sa_family == ARPHRD_ETHER) {
            const auto* mac = reinterpret_cast<const uint8_t*>(request.ifr_hwaddr.sa_data);
            found.hardwareAddress.assign(mac, mac + 6);
        }
        found.up = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0 && (request.ifr_flags & IFF_UP) != 0;
    }
    ::close(fd);
    if (!exists) {
        return false;
    }
    // The kernel's own index, as a real NSM reports it.
    found.systemIndex = ::if_nametoindex(name.c_str());
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) == 0) {
        for (const ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
            // getifaddrs lists one entry per address and can give entries without one, so the
            // pointer is tested before its family is read.
            if (a->ifa_addr == nullptr || name != a->ifa_name) {
                continue;
            }
            // Only the first IPv4 address is kept, while every IPv6 address is collected.
            if (a->ifa_addr->sa_family == AF_INET && !found.hasAddress) {
                const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
                std::memcpy(found.address, &in->sin_addr.s_addr, 4);
                found.prefixLength = PrefixLengthOf(a->ifa_netmask);
                found.hasAddress = true;
            } else if (a->ifa_addr->sa_family == AF_INET6) {
                SystemIpv6Address ipv6;
                std::memcpy(ipv6.address, reinterpret_cast<const sockaddr_in6*>(a->ifa_addr)->sin6_addr.s6_addr, 16);
                ipv6.prefixLength = Ipv6PrefixLengthOf(a->ifa_netmask);
                found.ipv6Addresses.push_back(ipv6);
            }
        }
        ::freeifaddrs(list);
    }
    out = found;
    return true;
}

std::vector<BgpLsExport> FakeNSMServer::BgpLsExports()
{
    std::vector<BgpLsExport> out;
    // MessagesOfType takes the lock and returns copies, so decoding runs without it. Messages of
    // this type that do not decode as an export are left out.
    for (const Message& message : MessagesOfType(kNsmInfo)) {
        BgpLsExport decoded;
        if (DecodeBgpLsExport(message.bytes, decoded)) {
            out.push_back(std::move(decoded));
        }
    }
    return out;
}

// Unpacks header, info block, 16-byte BGP-LS header and two TLV parts in that order, the cursor
// moving on through each step. The result is built aside, so out keeps its old value when any step
// fails.
bool FakeNSMServer::DecodeBgpLsExport(const std::vector<uint8_t>& message, BgpLsExport& out)
{
    const uint8_t* cursor = message.data();
    // The upper limit keeps the cast to 16 bits below from cutting the size.
    if (message.size() < kNsmHeaderSize || message.size() > 0xFFFF) {
        return false;
    }
    uint16_t size = static_cast<uint16_t>(message.size());
    nsm_msg_hdr header;
    if (ov_nsm_decode_header(cursor, size, header) < 0 || header.type != kNsmInfo || header.length > message.size() ||
        header.length < kNsmHeaderSize) {
        return false;
    }
    // What the header gives as the message, never the buffer beyond it.
    size = static_cast<uint16_t>(header.length - kNsmHeaderSize);
    // The header decoder has left the cursor on the body, so this marks the end of the body, and
    // the later steps measure what remains against it.
    const uint8_t* end = cursor + size;
    nsm_info_request block;
    if (ov_nsm_decode_info_request(cursor, size, block) < 0) {
        return false;
    }
    BgpLsExport decoded;
    decoded.port = header.port;
    decoded.flags = block.head.kind;
    decoded.interfaceId = block.head.id;
    decoded.name = block.name;
    if (block.data != nullptr) {
        decoded.data.assign(block.data, block.data + block.data_length);
    }
    // The BGP-LS header.
    constexpr std::ptrdiff_t kLsHeaderSize = 16;
    if (end - cursor < kLsHeaderSize) {
        return false;
    }
    decoded.operation = cursor[0];
    decoded.protocolId = cursor[1];
    for (int i = 0; i < 4; ++i) {
        // The four offsets stand at bytes 8, 10, 12 and 14 of the BGP-LS header, in host order.
        decoded.offsets[i] = Host16(cursor + 8 + 2 * i);
    }
    cursor += kLsHeaderSize;
    constexpr uint8_t kAttributePart = 2;
    constexpr uint8_t kNlriPart = 1;
    // The attributes come before the NLRI although their marker is the higher one, and both parts
    // must be present.
    if (!TakePart(cursor, end, kAttributePart, decoded.attributes) || !TakePart(cursor, end, kNlriPart, decoded.nlri)) {
        return false;
    }
    out = std::move(decoded);
    return true;
}

// Puts a header in front of the body. The length field counts both and has 16 bits, so header and
// body together can be at most 65535 bytes.
std::vector<uint8_t> FakeNSMServer::Frame(uint8_t port, uint8_t type, const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> message(kNsmHeaderSize);
    uint8_t* cursor = message.data();
    uint16_t size = kNsmHeaderSize;
    ov_nsm_encode_header(cursor, size,
                         nsm_msg_hdr{port, type, static_cast<uint16_t>(kNsmHeaderSize + body.size()), 0});
    message.insert(message.end(), body.begin(), body.end());
    return message;
}

}  // namespace SimNSM
