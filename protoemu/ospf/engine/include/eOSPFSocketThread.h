// The OSPF protocol object of a handler and its one receive thread. Every
// interface engine registers its raw socket here; the thread waits on all
// of them with epoll, decodes and authenticates each datagram and posts it
// to the engine that registered the socket. It never calls into an engine.
//
// Lock: the thread object's lock guards both maps and the epoll set; it is
// held from the engine lookup until the event is posted, so once
// RemoveSocket has returned nothing more is posted for that socket.
//
// Stopping: the idle sleep (no socket registered) goes through the clock
// seam and wakes on the stop, so a stop never waits for a clock that stands
// still; a pass otherwise ends within the 100 ms epoll wait.
#pragma once

#include <sys/epoll.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <memory>
#include <string>
#include <vector>

#include "eBlob.h"
#include "eClock.h"
#include "eOSPFMessage.h"
#include "eProtocolSocketStack.h"
#include "eThreadObject.h"

class EOSPFStateMachine;
class EPort;

class EOSPFSocketThread : public EmProto_EThreadObject {
public:
    static constexpr unsigned kReceiveBufferSize = 65536;
    static constexpr int kEpollTimeoutMs = 100;
    static constexpr int kEventGrowth = 31;

    EOSPFSocketThread();
    ~EOSPFSocketThread() override;

    bool AddSocket(int descriptor, EOSPFStateMachine* engine);
    bool AddKey(int descriptor, const std::string& key);
    void RemoveSocket(int descriptor);
    bool IsReady() const { return m_epoll >= 0; }
    std::size_t GetSocketCount();

    // Stop, waiting at most `limit` (real time) for the pass the thread is
    // in. False when that pass did not end in time: the thread then ends it
    // and waits, still running, for Stop or Resume.
    bool StopWithin(std::chrono::milliseconds limit);
    // Takes back a stop that timed out: the thread goes on with its passes.
    void Resume();

    // Stop's signal: ends a held or sleeping pass at once.
    void Signal(bool = false) override;
    void WaitForSignal(bool = false) override {}

protected:
    void Run() override;
    void OnExit() override;

private:
    void Pass();

    EmProto_Clock::Interrupt m_stopSleep;
    std::mutex m_passLock;  // guards m_inPass and m_held
    std::condition_variable m_passChanged;
    bool m_inPass = false;  // a pass is under way
    bool m_held = false;    // StopWithin asked: no new pass starts
    int m_epoll = -1;
    std::map<int, EOSPFStateMachine*> m_engines;  // guarded by the object lock
    std::map<int, std::string> m_keys;            // guarded by the object lock
    std::vector<unsigned char> m_raw;  // what recvmsg fills
    EmProto_EBlob m_buffer;             // the datagram handed to the decoder
    std::vector<epoll_event> m_events;
};

namespace EmProto_eHal::Protocol {

class OSPF : public Stack {
public:
    OSPF();
    ~OSPF() override;

    void SetPort(EPort* port) { m_port = port; }
    bool RegisterSocket(int descriptor, EOSPFStateMachine* engine) { return m_thread.AddSocket(descriptor, engine); }
    bool RegisterMD5Key(int descriptor, const std::string& key) { return m_thread.AddKey(descriptor, key); }
    void UnregisterSocket(int descriptor) { m_thread.RemoveSocket(descriptor); }
    // After a stop that timed out the thread is still running: it resumes.
    bool StartReceiveThread()
    {
        if (m_thread.IsRunning()) {
            m_thread.Resume();
            return true;
        }
        return m_thread.Start();
    }
    bool StopReceiveThread(std::chrono::milliseconds limit) { return m_thread.StopWithin(limit); }
    EOSPFSocketThread& GetThread() { return m_thread; }

    // The datagram (IPv4 header first) as an OSPF message: checksum or,
    // with a key, MD5 digest checked, and exactly its packet length
    // decoded; else null.
    static std::unique_ptr<EOSPFMessage> DecodeReceived(const EmProto_EBlob& datagram, const std::string& key);

    void ProcessPacket(const EmProto_EPacket&) const override {}
    bool GetPacketDescriptor(SocketDescriptor*& out, const EmProto_EPacket&) const override
    {
        out = nullptr;
        return true;
    }
    bool GetPayload(const unsigned char*&, int&, const EmProto_EPacket&) const override { return true; }
    bool BuildPacket(EmProto_EBlob&, const SocketDescriptor*, const EmProto_EBlob&) override { return true; }
    bool SendPacket(const EmProto_EBlob&) override { return false; }
    bool MakeReceiveEvent(EStateMachineEvent& event, EEventListener* listener, const SocketDescriptor*,
                          const unsigned char*, int) override;

private:
    EPort* m_port = nullptr;  // not owned
    EOSPFSocketThread m_thread;
};

}  // namespace EmProto_eHal::Protocol
