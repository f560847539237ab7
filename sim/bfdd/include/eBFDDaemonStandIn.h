// The outside BFD daemon "bfdd" played as far as the library's BFD handler
// expects: every frame of the BFD application read through its headers
// (ov_wire_bfd.h) and echoed with a return code (0, or the one it is set
// to); a sessions learned request answered with canned IPv4 and IPv6
// session records behind the request's client record; the trace messages it
// is cued with sent after the next request; the trace level of the control
// frames kept; a record of it all, sized by the frame length (the interface
// and session enables state less than they carry). It runs no BFD session.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "eFakeDaemon.h"

namespace EmProto_Sim {

class EBFDDaemonStandIn {
public:
    using Bytes = std::vector<uint8_t>;

    // The return code every reply carries from now on.
    void SetAnswer(uint8_t returnCode);
    // A trace message (code 4) of `subCode` at `level` with `text`, sent
    // every port after its next request.
    void CueTrace(uint8_t level, uint8_t subCode, const std::string& text);
    // Reads "LEVEL.SUBCODE=TEXT"; false, nothing cued, when it does not.
    bool CueTraceFromOption(const std::string& option);
    // A statistic (a control frame of the link's statistics records) sent
    // every port after its next request.
    void CueStatistic(uint32_t id, uint32_t value);
    // Reads "ID=VALUE"; false, nothing cued, when it does not.
    bool CueStatisticFromOption(const std::string& option);

    // One frame of the link; the frames to send back.
    std::vector<Bytes> Handle(const DaemonFrame& frame);

    std::vector<std::string> Record() const;
    // The lines since the last call, which leave the record.
    std::vector<std::string> TakeRecord();
    void Serve(EFakeDaemon& link);

    // A BFD frame for `port`: both headers, then the payload.
    static Bytes Frame(uint8_t port, uint16_t sequence, uint8_t code, uint8_t subCode, uint8_t returnCode,
                       uint8_t option, uint16_t payloadLength, const Bytes& payload);
    // The canned records of a learned answer: one IPv4 session, one IPv6.
    static Bytes CannedSessions();

private:
    struct Cue {
        uint8_t level;
        uint8_t subCode;
        std::string text;
    };
    void Note(const std::string& line);

    mutable std::mutex m_lock;  // guards every field below
    uint8_t m_returnCode = 0;
    std::vector<Cue> m_cues;
    std::vector<std::pair<uint32_t, uint32_t>> m_statistics;
    std::vector<std::string> m_record;
};

// Writes "<root>/opt/<name>/start.sh" and "stop.sh" as the library's daemon
// restart runs them: start runs `binary` in the background on
// 127.0.0.1:`port` with its record in "record.log" beside the scripts.
bool InstallBfddScripts(const std::string& root, const std::string& name, const std::string& binary, int port);

}  // namespace EmProto_Sim
