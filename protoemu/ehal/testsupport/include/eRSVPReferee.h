// tshark as the referee of RSVP messages we encode: text2pcap wraps each
// message in an IPv4 packet of protocol 46 (`text2pcap -q -i 46 - -`), and
// tshark reads them back (`-V`, `-T json`). A message passes when its
// checksum reads "[correct]", nothing is malformed or carries an expert
// warning, and the fields a test lists hold what it expects.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "eRefereeSupport.h"

namespace RsvpReferee {

using Packet = std::vector<unsigned char>;

inline bool Available()
{
    int status = 0;
    Referee::RunCommand("command -v tshark >/dev/null 2>&1 && command -v text2pcap >/dev/null 2>&1", status);
    return status == 0;
}

// text2pcap's input: each packet as offset-prefixed lines of 16 bytes,
// every packet starting again at offset 0.
inline std::string HexDump(const std::vector<Packet>& packets)
{
    std::string out;
    char line[32];
    for (const Packet& p : packets) {
        for (size_t i = 0; i < p.size(); ++i) {
            if (i % 16 == 0) {
                std::snprintf(line, sizeof line, "%s%06zx", i == 0 ? "" : "\n", i);
                out += line;
            }
            std::snprintf(line, sizeof line, " %02x", p[i]);
            out += line;
        }
        out += "\n";
    }
    return out;
}

// tshark's output over the packets (standard error dropped).
inline std::string Tshark(const std::vector<Packet>& packets, const std::string& options)
{
    const std::string dir = Referee::TempDir();
    const std::string input = dir + "/rsvp.hex";
    {
        std::ofstream f(input);
        f << HexDump(packets);
    }
    int status = 0;
    const std::string out = Referee::RunCommand(
        "text2pcap -q -i 46 - - < " + input + " 2>/dev/null | tshark -r - " + options + " 2>/dev/null", status);
    std::remove(input.c_str());
    ::rmdir(dir.c_str());
    return out;
}

struct Verdict {
    std::string verbose;          // tshark -V
    std::string json;             // tshark -T json
    std::string problems;         // the packets tshark finds malformed or warns about
    unsigned checksums = 0;       // "Message Checksum:" lines
    unsigned correctChecksums = 0;  // of them, those that read "[correct]"

    bool Clean() const { return problems.empty() && checksums != 0 && checksums == correctChecksums; }

    // Every value of a field, in the order tshark shows them.
    std::vector<std::string> Values(const std::string& field) const
    {
        std::vector<std::string> out;
        const std::string key = "\"" + field + "\": \"";
        for (size_t at = json.find(key); at != std::string::npos; at = json.find(key, at)) {
            at += key.size();
            const size_t end = json.find('"', at);
            if (end == std::string::npos) break;
            out.push_back(json.substr(at, end - at));
        }
        return out;
    }
};

inline Verdict Judge(const std::vector<Packet>& packets)
{
    Verdict v;
    v.verbose = Tshark(packets, "-V");
    v.json = Tshark(packets, "-T json");
    v.problems = Tshark(packets, "-Y '_ws.malformed || _ws.expert.severity >= warning'");
    for (size_t at = v.verbose.find("Message Checksum:"); at != std::string::npos;
         at = v.verbose.find("Message Checksum:", at + 1)) {
        ++v.checksums;
        const size_t end = v.verbose.find('\n', at);
        if (v.verbose.substr(at, end - at).find("[correct]") != std::string::npos) ++v.correctChecksums;
    }
    return v;
}

}  // namespace RsvpReferee
