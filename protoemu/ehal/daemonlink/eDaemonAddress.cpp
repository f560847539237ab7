/*
 * Keeps the host and port of each daemon and lets them be found by daemon name. Each object files
 * itself in one process-wide map when constructed and takes itself out when destroyed. Two locks
 * are in play: the map's own lock guards the names, and each object's lock guards its host and
 * port.
 */
#include "eDaemonAddress.h"

#include <map>
#include <mutex>
#include <utility>

namespace {

struct Filed {
    std::mutex lock;  // guards byName
    std::map<std::string, EDaemonAddress*> byName;
};

// Made on first use: settings of other units are filed while the library
// loads, in no order of theirs.
Filed& TheSettings()
{
    // Never deleted, so a setting destroyed while the program exits can still take the lock.
    static Filed* filed = new Filed();
    return *filed;
}

}  // namespace

EDaemonAddress::EDaemonAddress(std::string daemon, int defaultPort)
    : m_daemon(std::move(daemon)), m_defaultPort(defaultPort), m_port(defaultPort)
{
    Filed& filed = TheSettings();
    std::lock_guard<std::mutex> guard(filed.lock);
    // emplace keeps an existing entry, so of two settings with one name the first stays the one
    // found.
    filed.byName.emplace(m_daemon, this);
}

EDaemonAddress::~EDaemonAddress()
{
    Filed& filed = TheSettings();
    std::lock_guard<std::mutex> guard(filed.lock);
    const auto found = filed.byName.find(m_daemon);
    // The pointer is compared because the name may belong to another object, whose entry must
    // stay.
    if (found != filed.byName.end() && found->second == this) filed.byName.erase(found);
}

std::string EDaemonAddress::GetHost() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_host;
}

int EDaemonAddress::GetPort() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_port;
}

void EDaemonAddress::Set(const std::string& host, int port)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_host = host;
    m_port = port;
}

void EDaemonAddress::SetPort(int port)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_port = port;
}

void EDaemonAddress::Reset()
{
    // Set takes the lock itself, so it must not be held here.
    Set(kLoopback, m_defaultPort);
}

EDaemonAddress* EDaemonAddress::Find(const std::string& daemon)
{
    Filed& filed = TheSettings();
    std::lock_guard<std::mutex> guard(filed.lock);
    const auto found = filed.byName.find(daemon);
    // The map's lock ends with this call; the pointer is good only while the setting lives.
    return found != filed.byName.end() ? found->second : nullptr;
}

std::vector<std::string> EDaemonAddress::Daemons()
{
    Filed& filed = TheSettings();
    std::lock_guard<std::mutex> guard(filed.lock);
    std::vector<std::string> names;
    for (const auto& entry : filed.byName) names.push_back(entry.first);
    return names;
}
