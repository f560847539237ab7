// Running the independent referees (tshark, python3 with scapy) from tests,
// and writing the pcap files they read.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "testsupport/labels.h"

namespace Referee {

// Output of a shell command; `status` gets its exit status (-1 when it
// could not be run). A command that starts tshark or scapy needs a test
// labelled live (testsupport/labels.h).
inline std::string RunCommand(const std::string& command, int& status)
{
    testsupport::RequireLiveLabelForCommand(command);
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return out;
    }
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.append(buffer, n);
    }
    const int raw = ::pclose(pipe);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

// The lines of a command's output (standard error discarded), without
// their line ends.
inline std::vector<std::string> RunLines(const std::string& command)
{
    int status = 0;
    const std::string out = RunCommand(command + " 2>/dev/null", status);
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < out.size()) {
        size_t end = out.find('\n', at);
        if (end == std::string::npos) end = out.size();
        std::string line = out.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

inline std::string TempDir()
{
    char pattern[] = "/tmp/protoemu-referee-XXXXXX";
    const char* dir = ::mkdtemp(pattern);
    return dir ? dir : "/tmp";
}

inline std::string Hex(const unsigned char* bytes, size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 15]);
    }
    return out;
}

inline std::string Hex(const std::vector<unsigned char>& bytes) { return Hex(bytes.data(), bytes.size()); }

inline std::vector<unsigned char> FromHex(const std::string& text)
{
    std::vector<unsigned char> out;
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        out.push_back(static_cast<unsigned char>(std::stoi(text.substr(i, 2), nullptr, 16)));
    }
    return out;
}

// A classic pcap file of Ethernet frames (link type 1).
inline bool WritePcap(const std::string& path, const std::vector<std::vector<unsigned char>>& frames,
                      unsigned linkType = 1)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    auto u32 = [f](unsigned v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [f](unsigned short v) { std::fwrite(&v, 2, 1, f); };
    u32(0xa1b2c3d4);
    u16(2);
    u16(4);
    u32(0);
    u32(0);
    u32(65535);
    u32(linkType);
    unsigned second = 1;
    for (const auto& frame : frames) {
        u32(second++);
        u32(0);
        u32(static_cast<unsigned>(frame.size()));
        u32(static_cast<unsigned>(frame.size()));
        std::fwrite(frame.data(), 1, frame.size(), f);
    }
    return std::fclose(f) == 0;
}

}  // namespace Referee
