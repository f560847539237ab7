// ConfigDumpThread: a debugging aid of the OSPF handler. It listens on TCP
// port 9244 of the loopback address; every connection accepted gets a
// one-line notice, makes the handler append its running configuration to a
// dump file, and is closed. Nothing is read from the connection.
#pragma once

#include <cstdint>

#include "eThreadObject.h"

class EOSPFProtocolHandler;

class ConfigDumpThread : public EmProto_EThreadObject {
public:
    static constexpr int kDefaultPort = 9244;
    static constexpr int kBacklog = 5;
    static constexpr uint64_t kPollMs = 500;
    static constexpr const char* kNotice = "[CPF OSPF] Current Configuration will be Dumped..";

    // Listens at once; when that fails the thread is not started.
    ConfigDumpThread(EOSPFProtocolHandler* handler, int port);
    ~ConfigDumpThread() override;

    bool IsListening() const { return m_listenSocket >= 0; }
    // The bound port (the one asked for, or the one the system chose for 0).
    int GetPort() const { return m_port; }

protected:
    void Run() override;

private:
    int m_listenSocket = -1;                    // guarded by the object lock once the thread runs
    EOSPFProtocolHandler* m_handler = nullptr;  // not owned; guarded by the object lock
    int m_port = 0;
};
