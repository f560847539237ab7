// The lines of a handler test's transcript: what a handler sent its daemon
// and what it traced, step by step, to be compared with a golden file.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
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
        if (lines[n].find(markText) == std::string::npos && lines[n].find(" daemon link: ") == std::string::npos) {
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

}  // namespace EmProto_Sim
