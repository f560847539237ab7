/*
 * Runs the listening side of the client connections as a chain of read callbacks. OnAccept numbers
 * a socket and attaches a Connection record; ReadHandshakeLength and ReadHandshake then check the
 * client, after which ReadMessageLength and ReadMessage alternate, one pair per message. Each
 * reader returns how many bytes it consumed and sets the threshold and callback for the next step.
 * OnFail and OnClose both end in Closed, which frees the record. The socket map and the hooks are
 * shared with calling threads under m_lock, and hooks are copied under it but called outside it.
 */
#include "PSocketServerManager.h"

#include <cstring>
#include <strings.h>
#include <vector>

PSocketManager::~PSocketManager() = default;

// State of one connection, hung on its socket as user data: OnAccept creates it and Closed deletes
// it. The two lengths carry what one reader announced to the reader that follows.
struct PSocketServerManager::Connection {
    PSocketServerManager* server;
    OvPSocketPtr socket;
    uint32_t messageLength;
    int32_t socketId;
    uint32_t clientHandle;
    uint32_t handshakeLength;
};

namespace {

// Most significant byte first: 00 00 00 1C gives 28. Each byte is widened before its shift so that
// the top one does not land in a sign bit.
uint32_t ReadU32BE(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// A text field up to its NUL or the end of the field.
std::string Field(const unsigned char* p, unsigned size)
{
    const void* nul = std::memchr(p, 0, size);
    const size_t n = nul ? static_cast<const unsigned char*>(nul) - p : size;
    return std::string(reinterpret_cast<const char*>(p), n);
}

// Puts the big-endian length before the payload, so "hi" becomes 00 00 00 02 68 69.
std::vector<unsigned char> Framed(const EmProto_EBlob& blob)
{
    std::vector<unsigned char> bytes;
    bytes.reserve(4 + blob.GetSize());
    const uint32_t n = blob.GetSize();
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<unsigned char>(n >> shift));
    }
    bytes.insert(bytes.end(), blob.GetData(), blob.GetData() + n);
    return bytes;
}

}  // namespace

PSocketServerManager::PSocketServerManager(uint16_t port, AcceptCallback accept,
                                           CloseCallback close, DataCallback data,
                                           const std::string& address)
    : m_sockets(new OvPSocketServerManager),
      m_accept(std::move(accept)),
      m_data(std::move(data)),
      m_close(std::move(close)),
      m_log([](const std::string&) {})
{
    OvPSocketContext context;
    context.readCallback = ReadHandshakeLength;
    context.failCallback = OnFail;
    context.closeCallback = OnClose;
    context.userData = nullptr;  // the connection's record, attached at accept
    context.readThreshold = 4;
    // Listening comes last because OnAccept may run on the socket thread at once and uses the
    // callbacks and m_log set above.
    m_sockets->do_AddListeningPort(port, OnAccept, this, context, address);
}

PSocketServerManager::~PSocketServerManager() { Shutdown(); }

void PSocketServerManager::Shutdown()
{
    // Makes a second call harmless, as when the destructor follows an explicit Shutdown.
    if (!m_sockets)
        return;
    {
        EmProto_EAutoLock guard(m_lock);
        m_accept = nullptr;
        m_data = nullptr;
        m_close = nullptr;
        m_reject = nullptr;
        // An empty function rather than null, since Log calls the hook without testing it and the
        // closing sockets may still log.
        m_log = [](const std::string&) {};
    }
    // Shutting down reports every socket through its close or fail
    // callback, which frees the records.
    m_sockets->do_Shutdown();
    // do_Shutdown runs without m_lock, because the Closed calls it brings about take that lock
    // themselves.
    delete m_sockets;
    m_sockets = nullptr;
    EmProto_EAutoLock guard(m_lock);
    m_connections.clear();
}

void PSocketServerManager::SetLogHook(LogHook hook)
{
    EmProto_EAutoLock guard(m_lock);
    m_log = hook ? std::move(hook) : LogHook([](const std::string&) {});
}

void PSocketServerManager::SetRejectHook(RejectHook hook)
{
    EmProto_EAutoLock guard(m_lock);
    m_reject = std::move(hook);
}

void PSocketServerManager::Log(const std::string& text)
{
    // The copy lets the hook run unlocked, so it may call back into the server, and keeps it alive
    // if SetLogHook replaces it meanwhile.
    LogHook hook;
    {
        EmProto_EAutoLock guard(m_lock);
        hook = m_log;
    }
    hook(text);
}

bool PSocketServerManager::IsConnected(int32_t socketId)
{
    EmProto_EAutoLock guard(m_lock);
    return m_connections.count(socketId) != 0;
}

bool PSocketServerManager::SendToClient(int32_t socketId, const BlobPtr& blob)
{
    if (!blob) {
        return true;
    }
    // Framed before the lock is taken, so copying a large message does not hold up other senders.
    const std::vector<unsigned char> bytes = Framed(*blob);
    // Written under the lock so the messages of two senders never
    // interleave on one socket.
    EmProto_EAutoLock guard(m_lock);
    const auto it = m_connections.find(socketId);
    if (it == m_connections.end()) {
        return false;
    }
    it->second->Write(static_cast<uint32_t>(bytes.size()), bytes.data());
    return true;
}

void PSocketServerManager::Broadcast(const BlobPtr& blob)
{
    if (!blob) {
        return;
    }
    // The message is framed once and all connections share that buffer. Connections still in their
    // handshake are written to as well, since OnAccept has already put them in the map.
    const OvPSocketSharedBytes shared(new std::vector<unsigned char>(Framed(*blob)));
    EmProto_EAutoLock guard(m_lock);
    for (const auto& entry : m_connections) {
        entry.second->Write(shared);
    }
}

void PSocketServerManager::OnAccept(void* userData, const OvPSocketPtr& socket)
{
    auto* self = static_cast<PSocketServerManager*>(userData);
    int32_t id;
    AcceptCallback accept;
    {
        EmProto_EAutoLock guard(self->m_lock);
        // Incremented before use, so ids start at kFirstSocketId + 1 and are not reused after a
        // close.
        id = ++self->m_nextSocketId;
        // Entered before the accept callback runs, so that the callback can already send to this
        // id.
        self->m_connections[id] = socket;
        accept = self->m_accept;
    }
    uint32_t clientHandle = 0;
    uint16_t port = socket->GetRemotePort();
    if (accept) {
        accept(socket->GetRemoteIp(), &port, id, &clientHandle);
    }
    // Created after the callback because it stores the client handle written there; without a
    // callback the handle stays 0. Until this line the readers see null user data and consume
    // nothing.
    socket->SetUserData(new Connection{self, socket, 0, id, clientHandle, 0});
}

void PSocketServerManager::Reject(Connection* connection, const char* reason, bool reply)
{
    Log(std::string("Terminating connection - request received from *** BAD client ***, ") +
        reason);
    if (reply) {
        // The hook runs while the id is still in the map, so its reply can go out through
        // SendToClient; CloseAfterWrite below then closes behind it. The record stays until
        // Closed.
        RejectHook hook;
        {
            EmProto_EAutoLock guard(m_lock);
            hook = m_reject;
        }
        if (hook) {
            hook(connection->socketId);
        }
    }
    // Nothing more is read from a rejected connection.
    connection->socket->SetReadCallback(nullptr);
    connection->socket->CloseAfterWrite();
}

uint32_t PSocketServerManager::ReadHandshakeLength(const OvPSocketPtr& socket, void* userData,
                                                   uint32_t length, const unsigned char* bytes)
{
    auto* c = static_cast<Connection*>(userData);
    if (c == nullptr || length < 4) {
        return 0;
    }
    const uint32_t announced = ReadU32BE(bytes);
    // Two record sizes are accepted: 10 + 18 = 28 bytes for name and version, or 156 with the
    // 128-byte user field.
    if (announced != kShortHandshake && announced != kLongHandshake) {
        c->server->Reject(c, "R1", true);
        return 4;
    }
    c->handshakeLength = announced;
    socket->SetReadThreshold(announced);
    socket->SetReadCallback(ReadHandshake);
    // Consumes just the length; the record itself is left for ReadHandshake.
    return 4;
}

uint32_t PSocketServerManager::ReadHandshake(const OvPSocketPtr& socket, void* userData,
                                             uint32_t length, const unsigned char* bytes)
{
    auto* c = static_cast<Connection*>(userData);
    if (c == nullptr) {
        return 0;
    }
    PSocketServerManager* self = c->server;
    if (length < c->handshakeLength) {
        self->Reject(c, "R2", false);
        return 0;
    }
    if (Field(bytes, kNameField) != kApplicationName) {
        self->Reject(c, "R3", true);
        return c->handshakeLength;
    }
    const std::string version = Field(bytes + kNameField, kVersionField);
    std::string info = "OvNetwork Client Info: OvNProto version: " + version;
    if (c->handshakeLength == kLongHandshake) {
        info += ", user: " + Field(bytes + kNameField + kVersionField, kUserField);
    }
    self->Log(info);
    // A different version is only noted: the connection goes on.
    if (strncasecmp(kProtocolVersion, version.c_str(), 17) != 0) {
        self->Log("*** Protocol version mismatch between chassis and client ****");
    }
    // Back to a 4-byte threshold, or a short first message would wait for a whole handshake's
    // worth of data.
    socket->SetReadThreshold(4);
    socket->SetReadCallback(ReadMessageLength);
    return c->handshakeLength;
}

uint32_t PSocketServerManager::ReadMessageLength(const OvPSocketPtr& socket, void* userData,
                                                 uint32_t length, const unsigned char* bytes)
{
    auto* c = static_cast<Connection*>(userData);
    if (c == nullptr || length < 4) {
        return 0;
    }
    // messageLength is still 0 here, as ReadMessage resets it, so the direct call below passes its
    // length check. Its return value is dropped because just the 4 prefix bytes were used.
    const uint32_t announced = ReadU32BE(bytes);
    if (announced == 0) {
        // Nothing follows the length: the empty message is delivered now.
        ReadMessage(socket, userData, 0, bytes + 4);
        return 4;
    }
    // The socket layer cannot buffer more than this; such a message could
    // never arrive whole.
    if (announced > kOvPSocketMaxReadThreshold) {
        c->server->Log("Terminating connection - message of " + std::to_string(announced) +
                       " bytes is too long");
        socket->SetReadCallback(nullptr);
        socket->Close();
        return 4;
    }
    c->messageLength = announced;
    socket->SetReadThreshold(announced);
    socket->SetReadCallback(ReadMessage);
    return 4;
}

uint32_t PSocketServerManager::ReadMessage(const OvPSocketPtr& socket, void* userData,
                                           uint32_t length, const unsigned char* bytes)
{
    auto* c = static_cast<Connection*>(userData);
    if (c == nullptr || length < c->messageLength) {
        return 0;
    }
    PSocketServerManager* self = c->server;
    const uint32_t n = c->messageLength;
    DataCallback data;
    {
        EmProto_EAutoLock guard(self->m_lock);
        data = self->m_data;
    }
    if (data) {
        // The blob is built from exactly n bytes; length may be larger when the next message has
        // already arrived.
        BlobPtr blob(new EmProto_EBlob(bytes, n));
        uint16_t port = socket->GetRemotePort();
        data(blob, socket->GetRemoteIp(), &port, c->socketId, c->clientHandle);
    }
    c->messageLength = 0;
    socket->SetReadThreshold(4);
    socket->SetReadCallback(ReadMessageLength);
    // Consumes this message even when there is no data callback, which keeps the stream aligned on
    // the next length.
    return n;
}

void PSocketServerManager::OnFail(const OvPSocketPtr& socket, int, const std::string& text,
                                  void* userData, uint32_t, uint32_t, const unsigned char*)
{
    auto* c = static_cast<Connection*>(userData);
    if (c == nullptr) {
        return;  // the listening port
    }
    c->server->Log("An error occured in connection to " + socket->GetRemoteIp() + ":" +
                   std::to_string(socket->GetRemotePort()) + ",   Reason: " + text);
    c->server->Closed(socket, c);
}

void PSocketServerManager::OnClose(const OvPSocketPtr& socket, void* userData, bool)
{
    auto* c = static_cast<Connection*>(userData);
    if (c == nullptr) {
        return;
    }
    c->server->Closed(socket, c);
}

void PSocketServerManager::Closed(const OvPSocketPtr& socket, Connection* connection)
{
    CloseCallback close;
    {
        EmProto_EAutoLock guard(m_lock);
        close = m_close;
    }
    // Detached first, so a later callback on this socket finds null and returns instead of using
    // the deleted record.
    socket->SetUserData(nullptr);
    if (close) {
        uint16_t port = socket->GetRemotePort();
        close(socket->GetRemoteIp(), &port, connection->socketId, connection->clientHandle);
    }
    {
        EmProto_EAutoLock guard(m_lock);
        // Erased after the close callback, during which IsConnected still reports the id.
        m_connections.erase(connection->socketId);
    }
    delete connection;
}
