#include "ClientMessageProtocol.h"

#include "eArchive.h"
#include "eBlobAt.h"
#include "eClock.h"
#include "eGlobalMessage.h"
#include "eOutgoingGlobalMessage.h"
#include "eOutgoingMessage.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace ClientServer {

namespace {

using namespace EmProto_BlobAt;

EmProto_EBlob Zeroed(unsigned n)
{
    EmProto_EBlob blob;
    blob.SetCapacity(n, false);
    blob.Fill(0, 0, n);
    blob.SetUsedSize(0);
    return blob;
}

EmProto_EBlob ArchiveBytes(EmProto_EArchive& ar)
{
    EmProto_EBlob out;
    ar.GetBlob(out);
    return out;
}

// A client's file name is only ever a plain name: no separators, no parent
// references, nothing unprintable.
bool PlainFileName(const std::string& name)
{
    if (name.empty() || name == "." || name.find("..") != std::string::npos) {
        return false;
    }
    for (unsigned char c : name) {
        if (c < 0x20 || c >= 0x7F || c == '/' || c == '\\') {
            return false;
        }
    }
    return true;
}

void WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            return;
        }
        done += static_cast<size_t>(n);
    }
}

}  // namespace

std::string ClientPortHost::LibraryDirectory() { return FindProtoemuLibraryDirectory(); }

void ClientPortHost::ConnectionClosed(const std::string&, uint16_t, int32_t socketId, uint32_t clientHandle)
{
    ClientClosed(socketId, clientHandle);
}

std::string FindProtoemuLibraryDirectory()
{
    FILE* pipe = popen("ldconfig -p", "r");
    if (pipe == nullptr) {
        // The library keeps running without its directory.
        std::printf("Failed to run command\n");
        return std::string();
    }
    std::string directory;
    std::string line;
    char piece[1034];
    while (std::fgets(piece, sizeof piece, pipe) != nullptr) {
        line += piece;
        if (line.empty() || line.back() != '\n') {
            continue;  // a line longer than one piece
        }
        if (line.find("libprotoemu") != std::string::npos) {
            const size_t arrow = line.find("=>");
            const size_t slash = line.rfind('/');
            if (arrow != std::string::npos && slash != std::string::npos && slash >= arrow + 3) {
                directory = line.substr(arrow + 3, slash - (arrow + 3) + 1);
            }
        }
        line.clear();
    }
    pclose(pipe);
    return directory;
}

ClientMessageProtocol::ClientMessageProtocol(ClientPortHost& host, uint16_t port,
                                             const std::string& address)
    : m_host(host)
{
    m_downloadThread = std::thread([this] { DownloadWorker(); });
    m_statusThread = std::thread([this] { StatusWorker(); });
    m_server.reset(new PSocketServerManager(
        port,
        [this](const std::string& a, uint16_t* p, int32_t id, uint32_t* h) { OnAccept(a, p, id, h); },
        [this](const std::string& a, uint16_t* p, int32_t id, uint32_t h) { OnClose(a, p, id, h); },
        [this](const PSocketServerManager::BlobPtr& m, const std::string& a, uint16_t* p, int32_t id,
               uint32_t h) { OnData(m, a, p, id, h); },
        address));
    m_server->SetLogHook([this](const std::string& text) { m_host.Log(text); });
    m_server->SetRejectHook([this](int32_t id) { SendRejection(id); });
}

ClientMessageProtocol::~ClientMessageProtocol()
{
    // The workers first: a download or a status report being answered
    // sends through the server. Requests left at unload are discarded, and
    // those the server's callbacks queue meanwhile find no worker.
    m_stopping = true;
    {
        std::lock_guard<std::mutex> guard(m_downloadLock);
        m_downloads.clear();
    }
    m_downloadWake.notify_all();
    {
        std::lock_guard<std::mutex> guard(m_statusLock);
        m_statusDeadlines.clear();
    }
    m_statusWake.notify_all();
    m_downloadThread.join();
    m_statusThread.join();
    // Then the server's sockets, while it is still ours: a rejection being
    // answered on a socket thread sends through it. No callback runs after
    // the shutdown, and the server goes.
    m_server->Shutdown();
    m_server.reset();
}

// --- Frames --------------------------------------------------------------

EmProto_EBlob ClientMessageProtocol::VersionReply(const std::string& version)
{
    const uint16_t n = static_cast<uint16_t>(std::min<size_t>(version.size(), 0xFFFF));
    EmProto_EBlob frame = Zeroed(6 + n);
    SetU8At(frame, kFrameVersion, kFrameType);
    SetU8At(frame, kVersionReplySubtype, kFrameSubtype);
    SetU16At(frame, 0, 2);
    SetU16At(frame, n, 4);
    SetBytesAt(frame, version.data(), 6, n);
    return frame;
}

EmProto_EBlob ClientMessageProtocol::DownloadReply(uint16_t card, uint16_t port,
                                                   uint32_t requestId, uint8_t status,
                                                   const std::string& text)
{
    const uint16_t n = status == 1 ? 0 : static_cast<uint16_t>(std::min<size_t>(text.size(), 0xFFFF));
    EmProto_EBlob frame = Zeroed(15 + n);
    SetU8At(frame, kFrameDownload, kFrameType);
    SetU16At(frame, card, kFrameCard);
    SetU16At(frame, port, kFramePort);
    SetU32At(frame, requestId, 8);
    SetU8At(frame, status, 12);
    SetU16At(frame, n, 13);
    SetBytesAt(frame, text.data(), 15, n);
    return frame;
}

EmProto_EBlob ClientMessageProtocol::KeepAliveReply()
{
    const unsigned char bytes[4] = {kFrameKeepAlive, kFrameKeepAlive, 0, 0};
    return EmProto_EBlob(bytes, 4);
}

EmProto_EBlob ClientMessageProtocol::PortMessageFrame(uint16_t card, uint16_t port, const EmProto_EBlob& archived)
{
    EmProto_EBlob frame = Zeroed(kFrameHeader + archived.GetSize());
    SetU8At(frame, kFramePortMessage, kFrameType);
    SetU8At(frame, 0, kFrameSubtype);
    SetU16At(frame, card, kFrameCard);
    SetU16At(frame, port, kFramePort);
    SetBytesAt(frame, archived.GetData(), kFrameHeader, archived.GetSize());
    return frame;
}

EmProto_EBlob ClientMessageProtocol::PortStatusFrame(uint16_t card, uint16_t port,
                                                     uint32_t incoming, const uint32_t values[6])
{
    EmProto_EBlob frame = Zeroed(kPortStatusFrameSize);
    SetU8At(frame, kFramePortStatus, kFrameType);
    SetU8At(frame, kPortStatusSubtype, kFrameSubtype);
    SetU16At(frame, card, kFrameCard);
    SetU16At(frame, port, kFramePort);
    SetU32At(frame, incoming, 8);
    for (unsigned i = 0; i < 6; ++i) {
        SetU32At(frame, values[i], 12 + 4 * i);
    }
    frame.SetUsedSize(kPortStatusFrameSize);
    return frame;
}

void ClientMessageProtocol::Send(int32_t socketId, const EmProto_EBlob& frame)
{
    m_server->SendToClient(socketId, PSocketServerManager::BlobPtr(new EmProto_EBlob(frame)));
}

// --- Server callbacks ------------------------------------------------------

void ClientMessageProtocol::OnAccept(const std::string& address, uint16_t* port,
                                     int32_t socketId, uint32_t* clientHandle)
{
    *clientHandle = m_host.RegisterClient(socketId);
    m_host.Log("Accepted OvNetwork connection from " + address + ":" + std::to_string(*port));
}

void ClientMessageProtocol::OnClose(const std::string& address, uint16_t* port, int32_t socketId,
                                    uint32_t clientHandle)
{
    m_host.ConnectionClosed(address, port != nullptr ? *port : 0, socketId, clientHandle);
}

void ClientMessageProtocol::SendRejection(int32_t socketId)
{
    Send(socketId, VersionReply(m_host.VersionText()));
}

void ClientMessageProtocol::OnData(const PSocketServerManager::BlobPtr& message,
                                   const std::string&, uint16_t*, int32_t socketId,
                                   uint32_t clientHandle)
{
    if (!message || message->GetSize() <= 3) {
        return;
    }
    const EmProto_EBlob& frame = *message;
    const uint8_t type = frame[kFrameType];
    const uint8_t subtype = frame[kFrameSubtype];
    uint16_t card = 0;
    uint16_t port = 0;
    GetU16At(frame, &card, kFrameCard);
    GetU16At(frame, &port, kFramePort);
    // Port messages and downloads need a body and an open port.
    const auto openPort = [&]() -> uint32_t {
        if (frame.GetSize() <= kFrameHeader || card == 0 || port == 0) {
            return 0;
        }
        return m_host.FindPort(card, port);
    };
    switch (type) {
    case kFrameVersion:
        if (subtype == 0) {
            Send(socketId, VersionReply(m_host.VersionText()));
        }
        break;
    case kFramePortMessage:
        if (const uint32_t handle = openPort()) {
            m_host.AppendIncoming(handle, clientHandle, frame);
        }
        break;
    case kFrameDownload:
        if (openPort() != 0) {
            QueueDownload(DownloadRequest{socketId, frame, true});
        }
        break;
    case kFrameKeepAlive:
        KeepAlive(frame, socketId);
        break;
    case kFramePortStatus:
        PortStatus(frame, socketId);
        break;
    default:
        break;
    }
}

// --- Downloads -------------------------------------------------------------

void ClientMessageProtocol::QueuePortDownloadRequest(int32_t connectionId, uint32_t portHandle,
                                                     const EmProto_EBlob& request)
{
    int32_t ovos = 0;
    uint16_t card = 0;
    uint16_t port = 0;
    m_host.GetPortIdentity(portHandle, &ovos, &card, &port);
    EmProto_EBlob bytes = Zeroed(kFrameHeader + request.GetSize());
    SetU32At(bytes, static_cast<uint32_t>(ovos), 0);
    SetU16At(bytes, card, kFrameCard);
    SetU16At(bytes, port, kFramePort);
    SetBytesAt(bytes, request.GetData(), kFrameHeader, request.GetSize());
    QueueDownload(DownloadRequest{connectionId, bytes, false});
}

void ClientMessageProtocol::QueueDownload(DownloadRequest request)
{
    bool started = false;
    {
        std::lock_guard<std::mutex> guard(m_downloadLock);
        m_downloads.push_back(std::move(request));
        if (!m_downloadRunning) {
            m_downloadRunning = true;
            started = true;
        }
    }
    if (started) {
        m_host.Log("Protocol File Download Thread Started");
    }
    m_downloadWake.notify_all();
}

void ClientMessageProtocol::DownloadWorker()
{
    std::unique_lock<std::mutex> lock(m_downloadLock);
    for (;;) {
        m_downloadWake.wait(lock, [this] { return m_stopping || !m_downloads.empty(); });
        if (m_stopping) {
            return;
        }
        const DownloadRequest request = m_downloads.front();
        lock.unlock();
        ProcessDownload(request);
        lock.lock();
        if (!m_downloads.empty()) {
            m_downloads.pop_front();
        }
        if (m_downloads.empty() && m_downloadRunning) {
            m_downloadRunning = false;
            lock.unlock();
            m_host.Log("Protocol File Download Thread Stopped");
            lock.lock();
        }
    }
}

void ClientMessageProtocol::ProcessDownload(const DownloadRequest& request)
{
    const EmProto_EBlob& bytes = request.bytes;
    uint32_t ovos = 0;
    uint16_t card = 0;
    uint16_t port = 0;
    uint32_t requestId = 0;
    uint16_t nameLength = 0;
    if (!request.fromConnection) {
        GetU32At(bytes, &ovos, 0);
    }
    GetU16At(bytes, &card, kFrameCard);
    GetU16At(bytes, &port, kFramePort);
    const bool hasBody = bytes.GetSize() >= kFrameHeader + 6;
    if (hasBody) {
        GetU32At(bytes, &requestId, kFrameHeader);
        GetU16At(bytes, &nameLength, kFrameHeader + 4);
    }

    const auto answer = [&](const std::string& text) {
        if (request.fromConnection) {
            Send(request.connectionId, DownloadReply(card, port, requestId, 0, text));
            return;
        }
        EmProto_EArchive body;
        body.SetMode(EmProto_EArchive::kModeStoring);
        const uint8_t status = 0;
        const uint16_t length = static_cast<uint16_t>(std::min<size_t>(text.size(), 0xFFFF));
        body << requestId << status << length;
        if (length != 0) {
            body.Append(length, text.data());
        }
        EmProto_eHal::EmProto_EOutgoingGlobalMessage global;
        global.Set(kDownloadReplyCode, ArchiveBytes(body));
        global.SetObjectType(kDownloadReplyObjectType);
        EmProto_EArchive inner;
        inner.SetMode(EmProto_EArchive::kModeStoring);
        global.SerializeOut(inner);
        EmProto_eHal::EmProto_EOutgoingMessage outgoing;
        outgoing.Set(EmProto_eHal::EmProto_EOutgoingMessage::kGlobal, ArchiveBytes(inner));
        EmProto_EArchive outer;
        outer.SetMode(EmProto_EArchive::kModeStoring);
        outgoing.SerializeOut(outer);
        m_host.SendMsgToClient(request.connectionId, static_cast<int32_t>(ovos),
                               ArchiveBytes(outer));
    };

    std::string path;
    try {
        path = m_host.LibraryDirectory() + "nfs\\rw\\ports\\" + std::to_string(card) + "\\" +
               std::to_string(port) + "\\";
        if (!hasBody || bytes.GetSize() - (kFrameHeader + 6) < nameLength) {
            throw std::runtime_error("request too short for its file name");
        }
        const std::string name(reinterpret_cast<const char*>(bytes.GetData()) + kFrameHeader + 6,
                               nameLength);
        if (!PlainFileName(name)) {
            throw std::runtime_error("file name is not a plain name");
        }
        path += name;
        answer(kDownloadNotSupported);
    } catch (const std::exception& e) {
        m_host.Log("File \"" + path + "\" Download FAILED   Reason: \"" + e.what() + "\"");
        try {
            answer(e.what());
        } catch (const std::exception&) {
        }
    }
}

// --- Keep-alive --------------------------------------------------------------

void ClientMessageProtocol::KeepAlive(const EmProto_EBlob& frame, int32_t socketId)
{
    if (frame[kFrameSubtype] != kKeepAliveSubtype) {
        m_host.Log("**** Invalid Msg SubType in Protocol Socket Keep Alive Message ****");
        return;
    }
    Send(socketId, KeepAliveReply());
    if (frame[kFrameFlag] == 0) {
        return;
    }
    const std::string directory = m_host.LibraryDirectory();
    if (directory.empty()) {
        return;  // never a file relative to wherever the host runs
    }
    std::string dump = "Following is the dump of message queue length:\n";
    for (const ClientPortHost::OpenPort& p : m_host.OpenPorts()) {
        dump += "Card = " + std::to_string(p.card) + " Port = " + std::to_string(p.port) +
                ", message queue buffer size = " + std::to_string(p.incoming) + "\n";
    }
    dump += "\n";
    const std::string path = directory + kQueueDumpFile;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    struct stat s;
    // Clients may ask for dumps at any rate: the file is bounded.
    if (fstat(fd, &s) == 0 && s.st_size + static_cast<off_t>(dump.size()) > kQueueDumpLimit) {
        if (ftruncate(fd, 0) != 0) {
            close(fd);
            return;
        }
    }
    WriteAll(fd, dump);
    close(fd);
}

// --- Port status ---------------------------------------------------------------

void ClientMessageProtocol::PortStatus(const EmProto_EBlob& frame, int32_t socketId)
{
    if (frame.GetSize() <= kFrameHeader || frame[kFrameSubtype] == kPortStatusIgnoredSubtype) {
        return;
    }
    uint16_t card = 0;
    uint16_t port = 0;
    uint32_t a = 0;
    uint32_t b = 0;
    GetU16At(frame, &card, kFrameCard);
    GetU16At(frame, &port, kFramePort);
    GetU32At(frame, &a, 8);
    GetU32At(frame, &b, 12);
    if (card == 0 || port == 0) {
        return;
    }
    const uint32_t handle = m_host.FindPort(card, port);
    if (handle == 0) {
        return;
    }
    const bool multiNic = m_host.IsMultiNicCapable(handle);
    EmProto_EArchive data;
    data.SetMode(EmProto_EArchive::kModeStoring);
    data << static_cast<int>(socketId) << card << port << b << a << static_cast<uint32_t>(multiNic);
    EmProto_eHal::EmProto_EGlobalMessage global;
    global.Set(kPortStatusGlobalMessage, ArchiveBytes(data));
    EmProto_EArchive body;
    body.SetMode(EmProto_EArchive::kModeStoring);
    global.SerializeOut(body);
    EmProto_eHal::EmProto_EMessage message;
    message.Set(EmProto_eHal::EmProto_EMessage::kGlobal, ArchiveBytes(body));
    if (multiNic) {
        message.SetCard(card);
        message.SetPort(port);
    }
    // The request is on record before the port can answer it, so a final
    // status that comes back at once finds it.
    {
        std::lock_guard<std::mutex> guard(m_statusLock);
        m_statusEnabled = true;
        if (!m_statusRunning) {
            m_status = StatusRequest{socketId, card, port, a, b};
            m_statusRunning = true;
            m_statusDeadlines.push_back(EmProto_Clock::NowMs() + kStatusDelayMs);
            m_statusWake.notify_all();
        }
    }
    m_host.SendMsgToSM(handle, message);
}

void ClientMessageProtocol::StatusWorker()
{
    std::unique_lock<std::mutex> lock(m_statusLock);
    for (;;) {
        if (m_stopping) {
            return;
        }
        if (m_statusDeadlines.empty()) {
            m_statusWake.wait(lock);
            continue;
        }
        const uint64_t deadline = m_statusDeadlines.front();
        if (EmProto_Clock::NowMs() < deadline) {
            EmProto_Clock::Current().WaitUntil(m_statusWake, lock, deadline);
            continue;
        }
        m_statusDeadlines.pop_front();
        if (!m_statusEnabled) {
            continue;  // the running flag stays as it is
        }
        const StatusRequest status = m_status;
        lock.unlock();
        if (status.card != 0 && status.port != 0) {
            const uint32_t handle = m_host.FindPort(status.card, status.port);
            const uint32_t incoming = handle != 0 ? m_host.IncomingCount(handle) : 0;
            const uint32_t values[6] = {0, 0, status.a, status.b, 0, 0};
            Send(status.socketId, PortStatusFrame(status.card, status.port, incoming, values));
        }
        lock.lock();
        m_statusRunning = false;
    }
}

void ClientMessageProtocol::HandleFinalStatus(const EmProto_EBlob& data)
{
    int socketId = 0;
    unsigned short card = 0;
    unsigned short port = 0;
    uint32_t values[6] = {0, 0, 0, 0, 0, 1};
    try {
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeLoading);
        ar.SetBuffer(data, true);
        ar >> socketId >> card >> port;
        for (int i = 0; i < 5; ++i) {
            ar >> values[i];
        }
    } catch (const std::exception& e) {
        m_host.Log(std::string("Port status: unreadable final status: ") + e.what());
        return;
    }
    StatusRequest stored;
    {
        std::lock_guard<std::mutex> guard(m_statusLock);
        m_statusEnabled = false;
        stored = m_status;
    }
    const uint32_t handle =
        stored.card != 0 && stored.port != 0 ? m_host.FindPort(stored.card, stored.port) : 0;
    const uint32_t incoming = handle != 0 ? m_host.IncomingCount(handle) : 0;
    Send(socketId, PortStatusFrame(card, port, incoming, values));
    std::lock_guard<std::mutex> guard(m_statusLock);
    if (m_statusRunning) {
        m_statusRunning = false;
        // The waiting report is dropped with its thread handle.
        m_statusDeadlines.clear();
    }
}

// --- Configuration requests -------------------------------------------------------

void ClientMessageProtocol::StartConfigRequestListener(uint16_t port, const std::string& address)
{
    OvPSocketContext context;
    context.readCallback = ReadRequestWord;
    context.userData = this;
    context.readThreshold = 1;
    m_server->GetSocketManager()->do_AddListeningPort(port, OnConfigAccept, this, context, address);
}

void ClientMessageProtocol::OnConfigAccept(void*, const OvPSocketPtr&) {}

uint32_t ClientMessageProtocol::ReadRequestWord(const OvPSocketPtr& socket, void*, uint32_t length,
                                                const unsigned char* bytes)
{
    const unsigned char* end = bytes + length;
    const unsigned char* delimiter = bytes;
    while (delimiter < end && *delimiter != ' ' && *delimiter != 0) {
        ++delimiter;
    }
    if (delimiter == end) {
        if (length > kConfigRequestLimit) {
            socket->SetReadCallback(nullptr);
            socket->Close();
        }
        return 0;
    }
    const std::string word(reinterpret_cast<const char*>(bytes), delimiter - bytes);
    // The whole word must be the request, not just a prefix of it.
    if (word != kConfigRequestWord) {
        socket->SetReadCallback(nullptr);
        socket->Close();
        return length;
    }
    socket->SetReadCallback(ReadCardAndPort);
    return static_cast<uint32_t>(delimiter - bytes) + 1;
}

uint32_t ClientMessageProtocol::ReadCardAndPort(const OvPSocketPtr& socket, void* userData,
                                                uint32_t length, const unsigned char* bytes)
{
    auto* self = static_cast<ClientMessageProtocol*>(userData);
    const void* nul = std::memchr(bytes, 0, length);
    if (nul == nullptr) {
        if (length > kConfigRequestLimit) {
            socket->SetReadCallback(nullptr);
            socket->Close();
        }
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(bytes),
                           static_cast<const unsigned char*>(nul) - bytes);
    int card = 0;
    int port = 0;
    if (std::sscanf(text.c_str(), "%d %d", &card, &port) != 2) {
        socket->SetReadCallback(nullptr);
        socket->Close();
        return length;
    }
    socket->SetReadCallback(DrainRequest);
    if (card > 0 && card <= 0xFFFF && port > 0 && port <= 0xFFFF) {
        const uint32_t handle = self->m_host.FindPort(static_cast<uint16_t>(card),
                                                      static_cast<uint16_t>(port));
        if (handle != 0) {
            self->m_host.AddConfigRequestSocket(handle, socket->GetSockId());
            self->m_host.QueueConfigFileRequest(handle);
        }
    }
    return length;
}

uint32_t ClientMessageProtocol::DrainRequest(const OvPSocketPtr&, void*, uint32_t length,
                                             const unsigned char*)
{
    return length;
}

void ClientMessageProtocol::HandleConfigFileResponse(uint32_t portHandle,
                                                     const EmProto_EBlob& portFile)
{
    std::vector<OvPSocketPtr> sockets;
    for (int id : m_host.TakeConfigRequestSockets(portHandle)) {
        OvPSocketPtr socket = m_server->GetSocketManager()->do_FindSocket(static_cast<uint32_t>(id));
        if (socket && socket->IsOpen()) {
            sockets.push_back(socket);
        }
    }
    if (sockets.empty()) {
        return;
    }
    const auto writeAll = [&sockets](const std::vector<unsigned char>& bytes) {
        for (const OvPSocketPtr& s : sockets) {
            if (s->IsOpen()) {
                s->Write(static_cast<uint32_t>(bytes.size()), bytes.data());
            }
        }
    };
    m_host.CollectConfigChunks(portHandle, [&](const EmProto_EBlob& configuration) {
        std::vector<unsigned char> bytes;
        AppendU32BE(bytes, configuration.GetSize());
        bytes.insert(bytes.end(), configuration.GetData(),
                     configuration.GetData() + configuration.GetSize());
        writeAll(bytes);
    });
    std::vector<unsigned char> trailer;
    AppendU32BE(trailer, 9 + portFile.GetSize());
    AppendU32BE(trailer, 0);
    AppendCString(trailer, "PORT");
    trailer.insert(trailer.end(), portFile.GetData(), portFile.GetData() + portFile.GetSize());
    writeAll(trailer);
    for (const OvPSocketPtr& s : sockets) {
        s->CloseAfterWrite();
    }
}

}  // namespace ClientServer
