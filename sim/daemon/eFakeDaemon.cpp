#include "eFakeDaemon.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "ov_frame.h"

namespace EmProto_Sim {

EFakeDaemon::EFakeDaemon() : m_wakeFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

EFakeDaemon::~EFakeDaemon()
{
    Close();
    if (m_wakeFd >= 0) ::close(m_wakeFd);
}

int EFakeDaemon::Listen(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_listenFd = fd;
        m_stop = false;
    }
    if (!m_thread.joinable()) {
        m_thread = std::thread(&EFakeDaemon::Loop, this);
    }
    return ntohs(address.sin_port);
}

void EFakeDaemon::Close()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stop = true;
    }
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_wakeFd, &one, sizeof one);
    if (m_thread.joinable()) m_thread.join();
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_connFd >= 0) ::close(m_connFd);
    if (m_listenFd >= 0) ::close(m_listenFd);
    m_connFd = m_listenFd = -1;
}

void EFakeDaemon::DropConnection()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_connFd >= 0) {
        ::shutdown(m_connFd, SHUT_RDWR);
    }
}

void EFakeDaemon::SetEchoDetach(bool echo)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_echoDetach = echo;
}

void EFakeDaemon::SetESScript(ESScript script)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_script = std::move(script);
}

void EFakeDaemon::SetFrameScript(FrameScript script)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_frameScript = std::move(script);
}

void EFakeDaemon::SetDropScript(DropScript script)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_dropScript = std::move(script);
}

bool EFakeDaemon::SendRaw(const std::vector<uint8_t>& bytes)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_connFd < 0) return false;
    return ::send(m_connFd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

std::vector<DaemonFrame> EFakeDaemon::Frames()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_frames;
}

std::vector<std::vector<uint8_t>> EFakeDaemon::ESRecords()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_records;
}

int EFakeDaemon::Connections()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_connections;
}

bool EFakeDaemon::WaitForFrames(std::size_t n, std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> guard(m_lock);
    return m_changed.wait_for(guard, limit, [&] { return m_frames.size() >= n; });
}

bool EFakeDaemon::WaitForConnections(int n, std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> guard(m_lock);
    return m_changed.wait_for(guard, limit, [&] { return m_connections >= n; });
}

bool EFakeDaemon::IsTraceLevelRequest(const DaemonFrame& frame)
{
    constexpr uint8_t kControlApp = 1;
    constexpr uint8_t kSetTraceLevel = 4;
    return frame.app == kControlApp && frame.Code() == kSetTraceLevel;
}

bool EFakeDaemon::FramesBeforeMark(std::size_t& seen, uint8_t level, std::vector<DaemonFrame>& before,
                                   std::chrono::milliseconds limit)
{
    return FramesBeforeMark(
        seen, [level](const DaemonFrame& f) { return IsTraceLevelRequest(f) && f.Option() == level; }, before, limit);
}

bool EFakeDaemon::FramesBeforeMark(std::size_t& seen, const std::function<bool(const DaemonFrame&)>& isMark,
                                   std::vector<DaemonFrame>& before, std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> guard(m_lock);
    std::size_t mark = 0;
    const bool arrived = m_changed.wait_for(guard, limit, [&] {
        for (std::size_t i = seen; i < m_frames.size(); ++i) {
            if (isMark(m_frames[i])) {
                mark = i;
                return true;
            }
        }
        return false;
    });
    const std::size_t end = arrived ? mark : m_frames.size();
    before.assign(m_frames.begin() + static_cast<std::ptrdiff_t>(std::min(seen, end)),
                  m_frames.begin() + static_cast<std::ptrdiff_t>(end));
    seen = arrived ? mark + 1 : m_frames.size();
    return arrived;
}

std::vector<uint8_t> EFakeDaemon::Frame(uint8_t app, uint8_t port, const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> frame{app, port, static_cast<uint8_t>(body.size() >> 8), static_cast<uint8_t>(body.size())};
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

std::vector<uint8_t> EFakeDaemon::ControlFrame(uint8_t code, uint8_t option, uint8_t port,
                                               const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> body{0, 0, code, 0, 0, option, static_cast<uint8_t>(payload.size() >> 8),
                              static_cast<uint8_t>(payload.size())};
    body.insert(body.end(), payload.begin(), payload.end());
    return Frame(OV_APP_CONTROL, port, body);
}

void EFakeDaemon::Loop()
{
    for (;;) {
        pollfd fds[3];
        int n = 0;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_stop) return;
            fds[n++] = {m_wakeFd, POLLIN, 0};
            fds[n++] = {m_listenFd, POLLIN, 0};
            if (m_connFd >= 0) fds[n++] = {m_connFd, POLLIN, 0};
        }
        if (::poll(fds, static_cast<nfds_t>(n), 1000) <= 0) continue;
        if (fds[0].revents) {
            uint64_t drained;
            [[maybe_unused]] const ssize_t r = ::read(m_wakeFd, &drained, sizeof drained);
        }
        if (fds[1].revents & POLLIN) {
            const int fd = ::accept4(fds[1].fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                std::lock_guard<std::mutex> guard(m_lock);
                if (m_connFd >= 0) {
                    ::close(m_connFd);  // one link at a time, as a daemon has
                    if (m_dropScript) m_dropScript();
                }
                m_connFd = fd;
                m_pending.clear();
                m_partial.clear();
                ++m_connections;
                m_changed.notify_all();
            }
        }
        if (n == 3 && fds[2].revents) {
            uint8_t buffer[4096];
            const ssize_t got = ::recv(fds[2].fd, buffer, sizeof buffer, 0);
            std::lock_guard<std::mutex> guard(m_lock);
            if (got <= 0) {
                if (m_connFd == fds[2].fd) {
                    ::close(m_connFd);
                    m_connFd = -1;
                    if (m_dropScript) m_dropScript();
                }
                continue;
            }
            m_pending.insert(m_pending.end(), buffer, buffer + got);
        }
        Consume();
    }
}

void EFakeDaemon::Consume()
{
    std::lock_guard<std::mutex> guard(m_lock);
    while (m_pending.size() >= OV_FRAME_HDR_LEN) {
        const std::size_t length = (m_pending[2] << 8) | m_pending[3];
        if (m_pending.size() < OV_FRAME_HDR_LEN + length) break;
        DaemonFrame frame;
        frame.app = m_pending[0];
        frame.port = m_pending[1];
        frame.body.assign(m_pending.begin() + OV_FRAME_HDR_LEN, m_pending.begin() + OV_FRAME_HDR_LEN + length);
        m_pending.erase(m_pending.begin(), m_pending.begin() + OV_FRAME_HDR_LEN + length);
        std::vector<std::vector<uint8_t>> answers;
        if (frame.Code() == kOV_MSG_GLOBAL_CLEAR_FINAL && m_echoDetach) {
            answers.push_back(Frame(frame.app, frame.port, frame.body));
        }
        if (frame.app == OV_APP_ES && frame.body.size() >= 4) {
            const uint32_t total = (uint32_t{frame.body[0]} << 24) | (frame.body[1] << 16) | (frame.body[2] << 8) |
                                   frame.body[3];
            std::vector<uint8_t>& partial = m_partial[frame.port];
            partial.insert(partial.end(), frame.body.begin() + 4, frame.body.end());
            if (partial.size() >= total) {
                m_records.push_back(partial);
                if (m_script) {
                    for (auto& answer : m_script(frame.port, partial)) answers.push_back(std::move(answer));
                }
                partial.clear();
            }
        } else if (m_frameScript) {
            for (auto& answer : m_frameScript(frame)) answers.push_back(std::move(answer));
        }
        m_frames.push_back(std::move(frame));
        for (const auto& answer : answers) {
            if (m_connFd >= 0) ::send(m_connFd, answer.data(), answer.size(), MSG_NOSIGNAL);
        }
        m_changed.notify_all();
    }
}

std::vector<uint8_t> EFakeDaemon::ReadByteFile(const std::string& path)
{
    std::ifstream in(path);
    if (!in) return {};
    std::vector<uint8_t> bytes;
    std::string line;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    while (std::getline(in, line)) {
        const std::size_t comment = line.find('#');
        if (comment != std::string::npos) line.resize(comment);
        for (std::size_t i = 0; i < line.size();) {
            const char c = line[i];
            if (c == ' ' || c == '\t' || c == '\r') {
                ++i;
                continue;
            }
            if (i + 1 >= line.size() || digit(c) < 0 || digit(line[i + 1]) < 0) return {};
            bytes.push_back(static_cast<uint8_t>(digit(c) * 16 + digit(line[i + 1])));
            i += 2;
        }
    }
    return bytes;
}

bool InstallRestartScripts(const std::string& root, const std::string& name)
{
    const std::string dir = root + "/opt/" + name;
    ::mkdir((root + "/opt").c_str(), 0755);
    ::mkdir(dir.c_str(), 0755);
    for (const char* action : {"stop", "start"}) {
        std::ofstream script(dir + "/" + action + ".sh");
        if (!script) return false;
        script << "#!/bin/sh\necho " << action << " >> \"$(dirname \"$0\")/restart.log\"\n";
    }
    return true;
}

std::string ShellQuoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

bool InstallStandInScripts(const std::string& root, const std::string& name, const std::string& binary, int port,
                           const std::string& options, const std::string& file)
{
    const std::string dir = root + "/opt/" + name;
    ::mkdir((root + "/opt").c_str(), 0755);
    ::mkdir(dir.c_str(), 0755);
    const std::string here = "d=\"$(dirname \"$0\")\"\n";
    const std::string pid = "\"$d/" + file + ".pid\"";
    std::ofstream start(dir + "/start.sh");
    start << "#!/bin/sh\n" << here << "echo start >> \"$d/restart.log\"\n"
          << ShellQuoted(binary) << " --port " << port << options << " --record \"$d/record.log\""
          << " --pid-file " << pid << " < /dev/null >> \"$d/" << file << ".out\" 2>&1 &\n"
          << "for i in $(seq 100); do [ -s " << pid << " ] && exit 0; sleep 0.05; done\nexit 1\n";
    std::ofstream stop(dir + "/stop.sh");
    stop << "#!/bin/sh\n" << here << "echo stop >> \"$d/restart.log\"\n"
         << "[ -s " << pid << " ] || exit 0\npid=$(cat " << pid << ")\nkill \"$pid\" 2>/dev/null\n"
         << "for i in $(seq 100); do kill -0 \"$pid\" 2>/dev/null || exit 0; sleep 0.05; done\n"
         << "kill -9 \"$pid\" 2>/dev/null; rm -f " << pid << "\n";
    const bool written = static_cast<bool>(start) && static_cast<bool>(stop);
    start.close();
    stop.close();
    ::chmod((dir + "/start.sh").c_str(), 0755);
    ::chmod((dir + "/stop.sh").c_str(), 0755);
    return written;
}

std::string ReadTextFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int StartInstalledStandIn(const std::string& root, const std::string& name, const std::string& file)
{
    const std::string dir = root + "/opt/" + name;
    if (std::system(("sh " + ShellQuoted(dir + "/start.sh")).c_str()) != 0) return 0;
    const std::string said = "listening on 127.0.0.1:";
    for (int i = 0; i < 500; ++i) {
        const std::string out = ReadTextFile(dir + "/" + file + ".out");
        const std::size_t at = out.find(said);
        // The whole line: the number may still be coming.
        if (at != std::string::npos && out.find('\n', at) != std::string::npos) {
            return std::atoi(out.c_str() + at + said.size());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}

}  // namespace EmProto_Sim
