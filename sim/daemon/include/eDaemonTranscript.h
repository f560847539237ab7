// The lines of a handler test's transcript: what a handler sent its daemon
// and what it traced, step by step, to be compared with a golden file.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "eFakeDaemon.h"

namespace EmProto_Sim {

// One "frame:" line of hex bytes a frame's body.
inline std::string FrameLines(const std::vector<DaemonFrame>& frames)
{
    std::string out;
    for (const DaemonFrame& f : frames) {
        out += "frame:";
        for (uint8_t b : f.body) {
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02x", b);
            out += hex;
        }
        out += "\n";
    }
    return out;
}

// A state line of the daemon link, which its thread writes whenever it
// connects: before, during or after any step of a test.
inline bool IsLinkStateLine(const std::string& line) { return line.find(" daemon link: ") != std::string::npos; }

// The trace lines from `from` on, each as "trace " and the line without the
// time of day it starts with. Left out: the lines of the test's own marks
// (those holding `markText`) and the daemon link's own state lines, which
// its thread writes whenever it connects, before or after the first event
// (the link's own tests pin them).
inline std::string TraceLines(const std::vector<std::string>& lines, std::size_t from, const std::string& markText)
{
    static const std::regex clock("^ *[0-9]+:[0-9]+:[0-9]+:");
    std::string out;
    for (std::size_t n = from; n < lines.size(); ++n) {
        if (lines[n].find(markText) == std::string::npos && !IsLinkStateLine(lines[n])) {
            out += "trace " + std::regex_replace(lines[n], clock, "");
        }
    }
    return out;
}

// The golden file's text, to compare the transcript with; with
// PROTOEMU_WRITE_GOLDEN set the transcript is written to it first.
inline std::string Golden(const std::string& transcript, const std::string& path)
{
    if (std::getenv("PROTOEMU_WRITE_GOLDEN") != nullptr) std::ofstream(path) << transcript;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The same, without the line the link's thread writes when its socket
// connects: it comes whenever the connection does, so a step that starts a
// handler may hold it or not.
inline std::string TraceLinesOffLink(const std::vector<std::string>& lines, std::size_t from,
                                     const std::string& markText)
{
    const std::size_t start = std::min(from, lines.size());
    std::vector<std::string> kept(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(start));
    for (std::size_t n = start; n < lines.size(); ++n) {
        if (lines[n].find("OvOS socket, attempt to connect") == std::string::npos) kept.push_back(lines[n]);
    }
    return TraceLines(kept, start, markText);
}

// " xx" for each byte.
inline std::string HexBytes(const uint8_t* bytes, std::size_t length)
{
    std::string out;
    for (std::size_t i = 0; i < length; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02x", bytes[i]);
        out += hex;
    }
    return out;
}

// A handler test's transcript taken step by step against a fake daemon,
// each step ended by the test's mark: the trace level `markLevel` the test
// has the handler send its daemon, whose announcement holds `markText`.
class StepTranscript {
public:
    // The first step's frames are those after the daemon's first `seen`.
    StepTranscript(EFakeDaemon& daemon, uint8_t markLevel, std::string markText, std::size_t seen = 0)
        : m_daemon(daemon), m_markLevel(markLevel), m_markText(std::move(markText)), m_seen(seen)
    {
    }

    // The frames the daemon got since the last mark up to the next (waited
    // for, bounded), as "frame:" lines: the control frames left out but
    // those that set a trace level, unless `controlFrames`. False, and the
    // frames since the last mark, when no mark came.
    bool Frames(std::string& transcript, bool controlFrames = false)
    {
        constexpr uint8_t kControlApp = 1;
        constexpr uint8_t kSetTraceLevel = 4;
        std::vector<DaemonFrame> before;
        const bool marked = m_daemon.FramesBeforeMark(m_seen, m_markLevel, before);
        std::vector<DaemonFrame> sent;
        for (const DaemonFrame& f : before) {
            if (controlFrames || f.app != kControlApp || f.Code() == kSetTraceLevel) sent.push_back(f);
        }
        transcript += FrameLines(sent);
        return marked;
    }
    // The trace lines since the last step's (TraceLinesOffLink), those
    // holding `leftOut` too (a line another thread writes whenever it
    // comes to it), when given.
    void Traces(std::vector<std::string> lines, std::string& transcript, const char* leftOut = nullptr)
    {
        const std::size_t all = lines.size();
        if (leftOut != nullptr) {
            const auto from = lines.begin() + static_cast<std::ptrdiff_t>(std::min(m_traced, all));
            const auto holds = [&](const std::string& line) { return line.find(leftOut) != std::string::npos; };
            lines.erase(std::remove_if(from, lines.end(), holds), lines.end());
        }
        transcript += TraceLinesOffLink(lines, m_traced, m_markText);
        m_traced = all;
    }

private:
    EFakeDaemon& m_daemon;
    uint8_t m_markLevel;
    std::string m_markText;
    std::size_t m_seen;
    std::size_t m_traced = 0;
};

}  // namespace EmProto_Sim
