// ELMI::ELMIOvOSSendRecvThread: the one connection of all E-LMI ports of
// the process to elmid (127.0.0.1:3621). It keeps the handler of each port,
// counts the registered ports, starts with the first and stops with the
// last, hands each E-LMI frame to the codec of its port's handler and each
// statistics record to that handler. It is the kit's multi-port link in
// type only (the kit's handler joins it through its own-map link); frames
// of the kinds it does not route are dropped as by any one-protocol link.
//
// Locks: the handler-map lock and the process-wide count lock are taken
// one after the other, never together (registration takes the map lock
// first, unregistration the count lock first). A port's detach waits for
// the daemon's final clear with the count lock held; the reader needs
// neither lock to end that wait, and the wait ends after kFinalClearWaitMs
// on the clock seam at the latest, so a daemon that never answers cannot
// hold every E-LMI port's stop. Frames are decoded under the map lock, so
// a handler cannot leave the map while its frame is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "eOvOSMultiNicSendRecvThread.h"
#include "ePortable.h"

namespace ELMI {

class ELMIProtocolHandler;

class ELMIOvOSSendRecvThread : public EOvOSMultiNicSendRecvThread {
public:
    static constexpr const char* kThreadName = "ELMIMULTINICSendRcvThread";
    static constexpr int kSendWaitSeconds = 10;
    static constexpr int kTraceLevel = 7;
    static constexpr int kResultLevel = 6;
    static constexpr uint64_t kFinalClearWaitMs = 20000;

    ELMIOvOSSendRecvThread();
    ~ELMIOvOSSendRecvThread() override;

    // Maps the handler's port to it (replacing another handler of that
    // port) and counts it; the first registration of the process starts
    // the thread. False when that start is refused: the handler stays
    // mapped and counted. A null handler: true.
    bool AddHandlerToMap(ELMIProtocolHandler* handler, const std::string& host, int tcpPort);
    // Uncounts the handler and erases its port. Another port left: the
    // port is detached at the daemon (false). The last one: the thread is
    // stopped (true; the caller deletes it). A null handler: false.
    bool DeleteHandlerFromMap(ELMIProtocolHandler* handler);

    // The frame in the receive buffer, its header `headerLength` bytes.
    int HandleOvMsg(int headerLength);
    // `received` bytes of one frame (its length field in host order, as
    // the reader leaves it): 1 without a handler or codec for its port, 13
    // for another application, 14 when the length field is not what
    // arrived, else the codec's result.
    int HandleFrame(const uint8_t* frame, std::size_t received, std::size_t headerLength);
    // A statistics record of the daemon for the current frame's port.
    int SetDaemonStatistic(uint32_t word, uint32_t statId, uint32_t value);
    // The same for a port named outright.
    int SetDaemonStatisticForPort(uint8_t port, uint32_t statId, uint32_t value);

    int HandleDaemonMsg(int offset) override { return HandleOvMsg(offset); }
    void SetStatValue(uint32_t word, uint32_t statId, uint32_t value) override
    {
        SetDaemonStatistic(word, statId, value);
    }
    int HandleESMsg(int offset) override { return OvOSSendRecvThread::HandleESMsg(offset); }
    int HandleSessionDataMsg(int offset) override { return OvOSSendRecvThread::HandleSessionDataMsg(offset); }
    int HandleMsgForPlugin(const unsigned char* payload, std::size_t length) override
    {
        return OvOSSendRecvThread::HandleMsgForPlugin(payload, length);
    }
    int HandleCpdpUpdateMsg(int offset) override { return OvOSSendRecvThread::HandleCpdpUpdateMsg(offset); }
    int HandleTrackerMsg(int offset) override { return OvOSSendRecvThread::HandleTrackerMsg(offset); }

    int GetRefCount();
    ELMIProtocolHandler* FindHandler(int port);
    // A registered handler (the lowest port's); null without one.
    ELMIProtocolHandler* AnyHandler();
    // Whether the process's thread has been started (shared by every
    // instance the process makes, one at a time).
    static bool IsStarted();

private:
    void Say(const char* text);
    // Waits for the daemon's final clear of a detached port until the clock
    // reaches deadlineMs (kFinalClearWaitMs after the clear was sent).
    void WaitForFinalClear(uint64_t deadlineMs);

    std::map<int32_t, ELMIProtocolHandler*> m_handlers;  // guarded by mProtocolHandlerMapLock; not owned
    EmProto_ELock mProtocolHandlerMapLock;
    int32_t m_RefCount = 0;  // guarded by the process-wide count lock
};

}  // namespace ELMI
