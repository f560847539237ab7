// EAVBOvOSSendRecvThread: ties one port's AVB handler to the AVB link: the
// trace level goes out as a control frame for the port, the daemon's frames
// for the port are read by the codec (eAVBDaemonCodec.h) with the handler's
// channel and port.
#pragma once

#include <cstddef>
#include <cstdint>

#include "eAVBDaemonCodec.h"

class EAVBProtocolHandler;
class EOvOSMultiNicSendRecvThread;

class EAVBOvOSSendRecvThread {
public:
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
    EAVBOvOSSendRecvThread(const EAVBOvOSSendRecvThread&) = delete;
    EAVBOvOSSendRecvThread& operator=(const EAVBOvOSSendRecvThread&) = delete;

    // The set-trace-level control frame (code 4) for the handler's port;
    // false without a link or when it was not sent.
    bool SendTraceLevel(uint8_t level);
    // A daemon frame for the port as the link holds it, `position` the
    // message header's (AVBDaemonCodec::HandleMessage).
    int HandleMessage(int applicationId, const unsigned char* buffer, int position);

private:
    EAVBProtocolHandler* m_handler;         // not owned
    EOvOSMultiNicSendRecvThread* m_thread;  // not owned; null when registration failed
};
