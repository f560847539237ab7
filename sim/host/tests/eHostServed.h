// The host stand-in as the live tests run it: serving a chunk in a
// namespace of the shared lab, its commands written to a fifo, its output
// read back from a file of the lab's folder.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

#include "testsupport/eventually.h"
#include "testsupport/netlab.h"
#include "testsupport/sourceTree.h"

namespace hosttest {

// A fifo in `dir` that a program reads as its input: opened for reading and
// writing, so that the open does not wait for the reader and the program
// sees its input end only once the test closes it.
class KeptInput {
public:
    KeptInput(const std::string& dir, const std::string& name) : m_path(dir + "/" + name)
    {
        if (::mkfifo(m_path.c_str(), 0600) == 0) m_fd = ::open(m_path.c_str(), O_RDWR | O_CLOEXEC);
    }
    ~KeptInput() { Close(); }
    KeptInput(const KeptInput&) = delete;
    KeptInput& operator=(const KeptInput&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    const std::string& Path() const { return m_path; }
    bool Write(const std::string& line)
    {
        const std::string text = line + "\n";
        return m_fd >= 0 && ::write(m_fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }
    void Close()
    {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }

private:
    std::string m_path;
    int m_fd = -1;
};

inline std::string FileText(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ServedHost {
public:
    ServedHost(testsupport::NetLab& lab, const std::string& ns, const std::string& chunk)
        : m_lab(lab), m_input(lab.Dir(), "host.in"), m_output(lab.Dir() + "/host.out")
    {
        if (!m_input.IsOpen()) return;
        m_pid = lab.Spawn(ns,
                          {"sh", "-c",
                           "exec " + testsupport::BuildPath(PROTOEMU_HOST_BINARY) + " --serve " + chunk + " < " +
                               m_input.Path()},
                          m_output);
    }

    bool Started() const { return m_pid > 0; }
    bool Send(const std::string& line) { return m_input.Write(line); }
    std::string Output() const { return FileText(m_output); }
    // Whether the output holds `text` within `limit`.
    bool Says(const std::string& text, std::chrono::milliseconds limit, std::chrono::milliseconds step)
    {
        return testsupport::Eventually([&] { return Output().find(text) != std::string::npos; }, limit, step);
    }
    // The output of the command `line`, from where it was sent to its
    // "-> done" line (all there is when that does not come).
    std::string Answer(const std::string& line)
    {
        const size_t from = Output().size();
        if (!Send(line)) return std::string();
        std::string said;
        testsupport::Eventually(
            [&] {
                said = Output().substr(from);
                return said.find("-> done: " + line) != std::string::npos;
            },
            std::chrono::seconds(20));
        return said;
    }
    // "quit", then its input closed: its exit status.
    int Quit()
    {
        Send("quit");
        m_input.Close();
        return m_lab.Wait(m_pid, std::chrono::seconds(30));
    }

private:
    testsupport::NetLab& m_lab;
    KeptInput m_input;
    std::string m_output;
    pid_t m_pid = -1;
};

}  // namespace hosttest
