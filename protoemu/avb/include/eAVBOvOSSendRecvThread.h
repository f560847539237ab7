// EAVBOvOSSendRecvThread: ties one port's AVB handler to the AVB link and
// reads the AVB daemon's frames for the port (ov_wire_avb.h): trace output
// goes to the handler's channel, each talker or listener database becomes
// one learned-information table, handed at once to the CPF messaging layer
// under the path 0, 1001, index. Nothing is kept after the hand-over.
//
// Every read stays inside the frame the link read: a response keeps the
// whole entries its payload holds, and the cut is traced.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "eAVBDaemonCodec.h"

class EAVBProtocolHandler;
class EOvOSMultiNicSendRecvThread;

class EAVBOvOSSendRecvThread {
public:
    static constexpr int kCpfProtocolId = 12;
    static constexpr uint32_t kDatabaseKind = 9;
    static constexpr uint32_t kPathList = 1001;
    // Results of HandleMessage and HandleTraceMessage.
    enum Result : int { kTraced = 0, kHandled = 1, kEmpty = 2, kUnknownSubCode = 4, kOtherApplication = 7 };

    // A talker or listener database as read from its payload (the codec's).
    using Response = AVBDaemonCodec::Response;
    static bool ReadResponse(uint8_t code, const unsigned char* payload, std::size_t length, Response& out)
    {
        return AVBDaemonCodec::ReadResponse(code, payload, length, out);
    }

    EAVBOvOSSendRecvThread(EAVBProtocolHandler* handler, EOvOSMultiNicSendRecvThread* thread)
        : m_handler(handler), m_thread(thread)
    {
    }
    virtual ~EAVBOvOSSendRecvThread() = default;
    EAVBOvOSSendRecvThread(const EAVBOvOSSendRecvThread&) = delete;
    EAVBOvOSSendRecvThread& operator=(const EAVBOvOSSendRecvThread&) = delete;

    virtual EAVBProtocolHandler* GetHandler() const { return m_handler; }
    EOvOSMultiNicSendRecvThread* GetThread() const { return m_thread; }

    // The set-trace-level control frame for the handler's port; false
    // without a link or when it was not sent.
    bool SendTraceLevel(uint8_t level);

    // A daemon frame as the link holds it (its frame header in host order,
    // the length the link read); `position` is the message header's.
    int HandleMessage(int applicationId, const unsigned char* buffer, int position);
    // Trace output of `payload`, `length` bytes, at the header's level.
    int HandleTraceMessage(uint8_t subCode, uint8_t option, const unsigned char* payload, std::size_t length);
    // The title, ":\n", then the bytes as " %.2x", 96 to a line.
    void TraceBinary(const std::string& title, const unsigned char* bytes, std::size_t length, int level);
    static std::string BinaryText(const std::string& title, const unsigned char* bytes, std::size_t length);
    void HandleTalkerResponse(uint8_t code, const unsigned char* payload, std::size_t length);
    void HandleListenerResponse(uint8_t code, const unsigned char* payload, std::size_t length);

private:
    void HandleResponse(uint8_t code, const unsigned char* payload, std::size_t length, bool talker);

    EAVBProtocolHandler* m_handler;         // not owned
    EOvOSMultiNicSendRecvThread* m_thread;  // not owned; null when registration failed
};
