// ClientServer::ClientMessageProtocol: what the library does with the
// frames of client applications (version, port messages, file downloads,
// keep-alive, port status), the worker threads those start, and the
// configuration-request listener through which a client retrieves a port's
// whole configuration.
#pragma once

#include "ClientPortHost.h"
#include "PSocketServerManager.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ClientServer {

// Frame types and their fixed layout (multi-byte fields little-endian).
enum ClientFrameType : uint8_t {
    kFrameVersion = 0,
    kFramePortMessage = 1,
    kFrameDownload = 2,
    kFrameKeepAlive = 3,
    kFramePortStatus = 4,
};
constexpr unsigned kFrameType = 0;
constexpr unsigned kFrameSubtype = 1;
constexpr unsigned kFrameFlag = 2;
constexpr unsigned kFrameCard = 4;
constexpr unsigned kFramePort = 6;
constexpr unsigned kFrameHeader = 8;
constexpr unsigned kPortStatusFrameSize = 44;
constexpr uint8_t kVersionReplySubtype = 1;
constexpr uint8_t kKeepAliveSubtype = 2;
constexpr uint8_t kPortStatusSubtype = 5;
constexpr uint8_t kPortStatusIgnoredSubtype = 6;
constexpr uint32_t kPortStatusGlobalMessage = 52;
constexpr uint32_t kDownloadReplyCode = 23;
constexpr uint32_t kDownloadReplyObjectType = 1;
constexpr uint32_t kStatusDelayMs = 5000;
constexpr const char* kDownloadNotSupported = "Not supported on Linux Chassis !";
constexpr const char* kQueueDumpFile = "ProtoemuPortMessageQueue.txt";
// The queue dump is started anew once it has grown past this size.
constexpr long kQueueDumpLimit = 1L << 20;
constexpr uint16_t kClientPort = 6101;
constexpr uint16_t kConfigRequestPort = 8008;
constexpr unsigned kConfigRequestLimit = 1024;
constexpr const char* kConfigRequestWord = "retrieveConfig";

class ClientMessageProtocol {
public:
    // Starts the client-connection server on `port` of `address`.
    ClientMessageProtocol(ClientPortHost& host, uint16_t port = kClientPort,
                          const std::string& address = kOvPSocketLoopback);
    ~ClientMessageProtocol();
    ClientMessageProtocol(const ClientMessageProtocol&) = delete;
    ClientMessageProtocol& operator=(const ClientMessageProtocol&) = delete;

    PSocketServerManager& Server() { return *m_server; }

    // Adds the configuration-request listener (on "ProtocolsReady").
    void StartConfigRequestListener(uint16_t port = kConfigRequestPort,
                                    const std::string& address = kOvPSocketLoopback);
    // The host's "GetPrtFileNoProtocolServerResponse" for a port: its value
    // is the port file.
    void HandleConfigFileResponse(uint32_t portHandle, const EmProto_EBlob& portFile);
    // A download request of the port's own client-message handling.
    void QueuePortDownloadRequest(int32_t connectionId, uint32_t portHandle,
                                  const EmProto_EBlob& request);
    // The final status (message code 25) from a port's CPU.
    void HandleFinalStatus(const EmProto_EBlob& data);

    // The server's callbacks.
    void OnAccept(const std::string& address, uint16_t* port, int32_t socketId,
                  uint32_t* clientHandle);
    void OnClose(const std::string& address, uint16_t* port, int32_t socketId,
                 uint32_t clientHandle);
    void OnData(const PSocketServerManager::BlobPtr& message, const std::string& address,
                uint16_t* port, int32_t socketId, uint32_t clientHandle);
    void SendRejection(int32_t socketId);

    // The frames the library sends.
    static EmProto_EBlob VersionReply(const std::string& version);
    static EmProto_EBlob DownloadReply(uint16_t card, uint16_t port, uint32_t requestId,
                                       uint8_t status, const std::string& text);
    static EmProto_EBlob KeepAliveReply();
    // A message of a port for the clients: the frame header with card and
    // port, then the archived outgoing message.
    static EmProto_EBlob PortMessageFrame(uint16_t card, uint16_t port, const EmProto_EBlob& archived);
    static EmProto_EBlob PortStatusFrame(uint16_t card, uint16_t port, uint32_t incoming,
                                         const uint32_t values[6]);

private:
    struct DownloadRequest {
        int32_t connectionId;
        EmProto_EBlob bytes;
        bool fromConnection;
    };
    struct StatusRequest {
        int32_t socketId;
        uint16_t card;
        uint16_t port;
        uint32_t a;
        uint32_t b;
    };

    void Send(int32_t socketId, const EmProto_EBlob& frame);
    void QueueDownload(DownloadRequest request);
    void DownloadWorker();
    void ProcessDownload(const DownloadRequest& request);
    void KeepAlive(const EmProto_EBlob& frame, int32_t socketId);
    void PortStatus(const EmProto_EBlob& frame, int32_t socketId);
    void StatusWorker();

    static uint32_t ReadRequestWord(const OvPSocketPtr& socket, void* userData, uint32_t length,
                                    const unsigned char* bytes);
    static uint32_t ReadCardAndPort(const OvPSocketPtr& socket, void* userData, uint32_t length,
                                    const unsigned char* bytes);
    static uint32_t DrainRequest(const OvPSocketPtr& socket, void* userData, uint32_t length,
                                 const unsigned char* bytes);
    static void OnConfigAccept(void* userData, const OvPSocketPtr& socket);

    ClientPortHost& m_host;

    std::mutex m_downloadLock;  // guards the download fields below
    std::condition_variable_any m_downloadWake;
    std::deque<DownloadRequest> m_downloads;
    bool m_downloadRunning = false;
    std::atomic<bool> m_stopping{false};
    std::thread m_downloadThread;

    std::mutex m_statusLock;  // guards the status fields below
    std::condition_variable_any m_statusWake;
    bool m_statusEnabled = false;
    bool m_statusRunning = false;
    StatusRequest m_status{};
    std::deque<uint64_t> m_statusDeadlines;  // one report per start
    std::thread m_statusThread;

    std::unique_ptr<PSocketServerManager> m_server;
};

}  // namespace ClientServer
