// The outside LDP daemon "ldpd" played as far as the library's LDP handler
// expects: every frame of the LDP application read through its common
// header (ov_wire_ldp.h); each configuration message of the kinds the
// daemon acknowledges answered with the same message and a status (0
// unless its state says otherwise), the others taken silently; what each
// port configured kept as lines; a record of it all; the answers its state
// holds sent after the requests they follow. It plays no LDP on the wire.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "eFakeDaemon.h"

namespace EmProto_Sim {

class ELDPDaemonStandIn {
public:
    using Bytes = std::vector<uint8_t>;

    // Message types answered with the message itself, and taken without
    // an answer.
    static const std::set<uint16_t>& AnsweredTypes();
    static const std::set<uint16_t>& SilentTypes();

    // From now on a message of `type` is answered with `status`.
    void SetStatus(uint16_t type, uint8_t status);
    // After the next request of `type`, an LDP message of `answerType`
    // with `body` (behind both headers) goes to the requesting port.
    void AddAnswer(uint16_t type, uint16_t answerType, const Bytes& body);
    // The state file: one setting a line, '#' to the end of a line a comment:
    //   status TYPE CODE
    //   answer TYPE ANSWER-TYPE HEX...      (the body's bytes, pairs of hex digits)
    // False, with the line's number in `error`, at the first line that
    // reads as neither; the lines before it are kept.
    bool LoadState(const std::string& path, std::string& error);
    bool ParseState(const std::string& text, std::string& error);

    // One frame of the link; the frames to send back.
    std::vector<Bytes> Handle(const DaemonFrame& frame);

    // What each port configured: "<type> <router>.<object>.<sub> on|off".
    std::vector<std::string> Configured(uint8_t port) const;
    std::vector<std::string> Record() const;
    // The lines since the last call, which leave the record.
    std::vector<std::string> TakeRecord();
    void Serve(EFakeDaemon& link);

    // An LDP frame for `port`: both headers, then the body.
    static Bytes Frame(uint8_t port, uint16_t type, uint8_t status, uint8_t subType, const Bytes& body);

private:
    void Note(const std::string& line);
    void Keep(uint8_t port, uint16_t type, const Bytes& body);

    mutable std::mutex m_lock;  // guards every field below
    std::map<uint16_t, uint8_t> m_status;
    std::multimap<uint16_t, std::pair<uint16_t, Bytes>> m_answers;
    std::map<uint8_t, std::map<std::string, std::string>> m_configured;  // per port: object -> state
    std::vector<std::string> m_record;
};

// Writes "<root>/opt/<name>/start.sh" and "stop.sh" as the library's daemon
// restart runs them: start runs `binary` in the background on
// 127.0.0.1:`port` with its record in "record.log" beside the scripts (and
// `state`, when not empty, as its state file); stop ends it and waits
// (bounded). Each also appends its name to "restart.log".
bool InstallLdpdScripts(const std::string& root, const std::string& name, const std::string& binary, int port,
                        const std::string& state = "");

}  // namespace EmProto_Sim
