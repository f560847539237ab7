// EDaemonAddress: where a protocol's link to its daemon connects, the one
// setting of that link. Each protocol that links to a daemon keeps one, made
// at load under the daemon's name with the daemon's own port on the
// loopback address; the link reads it whenever it connects anew. A host
// that runs its daemons elsewhere moves it before the first port starts the
// protocol (protoemu-host --daemon NAME=PORT); tests move it to the fake
// daemon they run and back.
#pragma once

#include <mutex>
#include <string>
#include <vector>

class EDaemonAddress {
public:
    static constexpr const char* kLoopback = "127.0.0.1";

    // Filed under `daemon` for as long as it lives; a second setting of
    // one name is not filed (the first keeps the name).
    EDaemonAddress(std::string daemon, int defaultPort);
    ~EDaemonAddress();
    EDaemonAddress(const EDaemonAddress&) = delete;
    EDaemonAddress& operator=(const EDaemonAddress&) = delete;

    const std::string& GetDaemon() const { return m_daemon; }
    int GetDefaultPort() const { return m_defaultPort; }
    std::string GetHost() const;
    int GetPort() const;
    void Set(const std::string& host, int port);
    void SetPort(int port);
    // Back to the loopback address and the daemon's own port.
    void Reset();

    // The setting of a daemon; null when none is filed under the name.
    static EDaemonAddress* Find(const std::string& daemon);
    // The names filed, in name order.
    static std::vector<std::string> Daemons();

private:
    const std::string m_daemon;
    const int m_defaultPort;
    mutable std::mutex m_lock;  // guards m_host and m_port
    std::string m_host = kLoopback;
    int m_port;
};
