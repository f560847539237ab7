// EMsgStandInDaemon: the core of the stand-ins of daemons whose frames carry
// the message header of ov_wire_frame.h (sequence, code, sub-code, return
// code, option byte, stated length). Each request of its application found
// in the protocol's table is echoed whole, sized as it came, with a return
// code (0, or what an answer set for its code and sub-code); a learned
// request is answered with the request's client record and the canned rest;
// the traces it is cued with go to each port after its first request since
// it attached; the final clear of a detached port is the fake daemon's echo.
// It keeps a record of all it was told and sent. Each daemon's stand-in is
// its table and a thin program.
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

using MsgStandInBytes = std::vector<uint8_t>;

// One request the library sends: code, sub-code (any sub-code when
// `anySubCode`), the record's name of it and how many 32-bit ids lead its
// payload. `clientLength` is the length of the client record a learned
// request begins with (0 for any other request). A request answered with
// 0 enables (`effect` 1) or disables (-1) the `object` its ids name.
struct MsgStandInRequest {
    uint8_t code;
    uint8_t subCode;
    const char* name;
    int ids = 0;
    std::size_t clientLength = 0;
    bool anySubCode = false;
    const char* object = nullptr;
    int effect = 0;
    // The sub-code a learned request's answer carries; 0: the request's own.
    uint8_t answerSubCode = 0;
    // Where the client record lies in the payload; when not at 0, the ids
    // lead the payload instead of following the record.
    std::size_t clientAt = 0;
};

struct MsgStandInProtocol {
    const char* name;  // begins every record line
    uint8_t application;
    uint8_t traceCode;  // the code of the daemon's trace messages
    std::vector<MsgStandInRequest> requests;
    // The ids are the library's native little-endian words, not big-endian.
    bool littleEndianIds = false;
    // The sub-code of a trace's text; its bytes take the next, the return
    // code alone the one after.
    uint8_t traceTextSubCode = 1;
};

class EMsgStandInDaemon {
public:
    explicit EMsgStandInDaemon(MsgStandInProtocol protocol);

    // From now on a request of code.subCode is answered with `returnCode`.
    void SetReturnCode(uint8_t code, uint8_t subCode, uint8_t returnCode);
    // The bytes a learned request of code.subCode is answered with behind
    // the request's client record (none by default).
    void SetLearnedAnswer(uint8_t code, uint8_t subCode, const MsgStandInBytes& bytes);
    // "CODE.SUBCODE=N" (a return code) or, for a learned request,
    // "CODE.SUBCODE=FILE" (its answer, a byte file of
    // EFakeDaemon::ReadByteFile); false, nothing set, when it reads as
    // neither.
    bool SetAnswerFromOption(const std::string& option);
    // A trace message every port is sent after the answer to its first
    // request since it attached: sub-code 1 text, 2 bytes (the text's), 3
    // the return code alone (from the protocol's text sub-code on); the
    // level in the option byte.
    void CueTrace(uint8_t level, uint8_t subCode, uint8_t returnCode, const std::string& text);
    // "LEVEL.SUBCODE.CODE=TEXT"; false, nothing cued, when it does not read so.
    bool CueTraceFromOption(const std::string& option);
    // A frame to send `port` after the answer to its next request.
    void Cue(uint8_t port, const MsgStandInBytes& frame);

    // One frame of the link; the frames to send back.
    std::vector<MsgStandInBytes> Handle(const DaemonFrame& frame);

    std::vector<std::string> Record() const;
    // The lines since the last call, which leave the record.
    std::vector<std::string> TakeRecord();
    // What each port has enabled now, "<object> <ids>" in order.
    std::vector<std::string> Enabled(uint8_t port) const;
    void Serve(EFakeDaemon& link);

    // A frame of the application for `port`: both headers (the stated
    // length the payload's unless given), then the payload.
    MsgStandInBytes Frame(uint8_t port, uint8_t code, uint8_t subCode, uint8_t returnCode, uint8_t option,
                          const MsgStandInBytes& payload, int stated = -1) const;

private:
    struct TraceCue {
        uint8_t level, subCode, returnCode;
        std::string text;
    };
    const MsgStandInRequest* Find(uint8_t code, uint8_t subCode) const;
    std::vector<MsgStandInBytes> Request(uint8_t port, const MsgStandInBytes& body);
    void Note(const std::string& line);

    const MsgStandInProtocol m_protocol;
    mutable std::mutex m_lock;  // guards every field below
    std::map<std::pair<uint8_t, uint8_t>, uint8_t> m_returnCodes;
    std::map<std::pair<uint8_t, uint8_t>, MsgStandInBytes> m_learned;
    std::vector<TraceCue> m_traces;
    std::map<uint8_t, std::vector<MsgStandInBytes>> m_cued;
    std::map<uint8_t, uint32_t> m_requests;  // per port since it attached
    std::map<uint8_t, std::set<std::string>> m_enabled;  // per port: "<object> <ids>"
    std::vector<std::string> m_record;
};

// Writes "<root>/opt/<name>/start.sh" and "stop.sh" for the stand-in program
// `binary` as the library's daemon restart runs them (InstallStandInScripts,
// its files named after `name`), each of `answers` passed on as --answer.
bool InstallMsgStandInScripts(const std::string& root, const std::string& name, const std::string& binary, int port,
                              const std::vector<std::string>& answers = {});

// A stand-in program as the library's daemon restart runs it: its scripts
// installed under "<root>/opt/<name>" (InstallMsgStandInScripts) and its
// start script run; its stop script runs when the object goes. The start's
// own line of "restart.log" is taken out, so that the log holds the
// library's runs alone.
class EInstalledStandIn {
public:
    EInstalledStandIn(const std::string& root, const std::string& name, const std::string& binary,
                      const std::vector<std::string>& answers = {});
    ~EInstalledStandIn();
    EInstalledStandIn(const EInstalledStandIn&) = delete;
    EInstalledStandIn& operator=(const EInstalledStandIn&) = delete;

    // The port it listens on; 0 when it did not start.
    int Port() const { return m_port; }
    // What the program said on starting, for a failure's message.
    std::string Output() const;
    std::string Record() const;
    std::string Restarts() const;

private:
    std::string m_dir;
    int m_port = 0;
};

}  // namespace EmProto_Sim
