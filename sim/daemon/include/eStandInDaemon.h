// EStandInDaemon: the core every stand-in of a daemon in the versioned
// framing (ov_wire_vdaemon.h) is built on. It reads each request of its
// application through the protocol's table of request layouts, answers it
// with a status reply of its message id (success, or what an answer set for
// its type and subtype says), answers a learned-information request with a
// canned answer behind the request's client record, sends the traces and
// reports it is cued with, keeps a record of everything it was told and
// sent, and forgets a port when the library detaches it (the fake daemon
// echoes the final clear). Each daemon's stand-in is its table and a thin
// program.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "eFakeDaemon.h"

namespace EmProto_Sim {

using StandInBytes = std::vector<uint8_t>;

// One request the library sends: its type, subtype and payload size
// (`length`, plus `each` per element when `each` is not 0, the element
// count read as 32 bits at `countAt`). `clientAt` is where a
// learned-information request carries its client's 132-byte record (-1
// for any other request).
struct StandInRequest {
    uint8_t type;
    uint8_t subtype;
    const char* name;
    uint16_t length;
    uint16_t each = 0;
    int countAt = -1;
    int clientAt = -1;
};

struct StandInProtocol {
    const char* name;  // begins every record line
    uint8_t application;
    std::vector<StandInRequest> requests;
};

// A frame of the daemon for `port`: both headers, then the payload.
StandInBytes StandInFrame(uint8_t application, uint8_t port, uint16_t msgId, uint8_t type, uint8_t subtype,
                          const StandInBytes& payload);

class EStandInDaemon {
public:
    static constexpr std::size_t kClientRecordLength = 132;

    explicit EStandInDaemon(StandInProtocol protocol);

    // What a request of type.subtype is answered with from now on: for a
    // learned-information request the answer's bytes after the client's
    // record; for any other, the status reply's verdict (1 byte), status
    // code (16 bits) and detail.
    void SetAnswer(uint8_t type, uint8_t subtype, const StandInBytes& bytes);
    // Reads "TYPE.SUBTYPE=FILE" (FILE a byte file, EFakeDaemon::ReadByteFile);
    // false, nothing set, when it does not.
    bool SetAnswerFromOption(const std::string& option);

    // One frame of the link; the frames to send back.
    std::vector<StandInBytes> Handle(const DaemonFrame& frame);
    // Frames to send a port on the next request it makes (traces,
    // statistics reports); they follow that request's answer.
    void Cue(uint8_t port, const StandInBytes& frame);
    // A trace message every port is sent after the answer to its first
    // request since it attached (subtype 1 text, 2 code and text, 3 code).
    void CueTraceForEachPort(uint32_t level, uint8_t subtype, uint16_t code, const std::string& text);
    // Reads "LEVEL.SUBTYPE.CODE=TEXT" (TEXT may be empty) into such a cue;
    // false, nothing cued, when it does not.
    bool CueTraceFromOption(const std::string& option);
    // A trace message of the framing for `port` (subtype 1 text, 2 code and
    // text, 3 code).
    StandInBytes TraceFrame(uint8_t port, uint32_t level, uint8_t subtype, uint16_t code,
                            const std::string& text) const;

    // One line per thing told and answered, in order.
    std::vector<std::string> Record() const;
    // The lines since the last call, which leave the record.
    std::vector<std::string> TakeRecord();
    // The ports that made requests since they attached.
    std::vector<uint8_t> Ports() const;

    void Serve(EFakeDaemon& link);

private:
    std::vector<StandInBytes> Request(const DaemonFrame& frame);
    const StandInRequest* Find(uint8_t type, uint8_t subtype) const;
    void Note(const std::string& line);

    const StandInProtocol m_protocol;
    mutable std::mutex m_lock;  // guards every field below
    std::map<std::pair<uint8_t, uint8_t>, StandInBytes> m_answers;
    std::map<uint8_t, std::vector<StandInBytes>> m_cued;
    std::map<uint8_t, uint32_t> m_requests;  // per port since it attached
    struct TraceCue {
        uint32_t level;
        uint8_t subtype;
        uint16_t code;
        std::string text;
    };
    std::vector<TraceCue> m_eachPort;  // sent each port after its first request
    std::vector<std::string> m_record;
};

}  // namespace EmProto_Sim
