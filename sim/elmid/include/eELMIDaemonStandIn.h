// The outside E-LMI daemon "elmid" played as far as the library's E-LMI
// handler expects (ov_wire_elmi.h): each request echoed whole with a return
// code (0, or what an answer set for its code and sub-code says); a
// learned LMI, UNI or EVC request answered behind the request's client
// record with canned bodies (the EVC answer split over two bodies, the
// first marked as continued); statistics records and trace messages each
// port is sent after its first request; a record of it all. The final
// clear of a detached port is the fake daemon's echo.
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

class EELMIDaemonStandIn {
public:
    using Bytes = std::vector<uint8_t>;

    EELMIDaemonStandIn();

    // What code.subCode is answered with from now on: for a learned
    // request (1.5, 1.6, 1.7) one body after the client's record; for any
    // other the return code in the first byte.
    void SetAnswer(uint8_t code, uint8_t subCode, const Bytes& bytes);
    // "CODE.SUBCODE=FILE" (FILE a byte file, EFakeDaemon::ReadByteFile).
    bool SetAnswerFromOption(const std::string& option);
    // A statistic each port is sent after its first request.
    void CueStat(uint32_t id, uint32_t value);
    // "ID=VALUE".
    bool CueStatFromOption(const std::string& option);
    // A trace message each port is sent after its first request (sub-code
    // 1 text, 3 return code).
    void CueTrace(uint8_t level, uint8_t subCode, uint8_t returnCode, const std::string& text);
    // "LEVEL.SUBCODE.CODE=TEXT".
    bool CueTraceFromOption(const std::string& option);

    // One frame of the link; the frames to send back.
    std::vector<Bytes> Handle(const DaemonFrame& frame);
    std::vector<std::string> Record() const;
    // The lines since the last call, which leave the record.
    std::vector<std::string> TakeRecord();
    void Serve(EFakeDaemon& link);

    // An E-LMI frame for `port`: both headers, then the payload.
    static Bytes Frame(uint8_t port, uint8_t code, uint8_t subCode, uint8_t returnCode, uint8_t option,
                       const Bytes& payload);
    // The canned bodies: an LMI, a UNI, and an EVC (reference 7) split over
    // two bodies.
    static Bytes LmiBody();
    static Bytes UniBody();
    static std::vector<Bytes> EvcBodies();

private:
    struct Trace {
        uint8_t level, subCode, returnCode;
        std::string text;
    };
    std::vector<Bytes> Request(uint8_t port, const Bytes& body);
    void Note(const std::string& line);

    mutable std::mutex m_lock;  // guards every field below
    std::map<std::pair<uint8_t, uint8_t>, Bytes> m_answers;
    std::vector<std::pair<uint32_t, uint32_t>> m_stats;
    std::vector<Trace> m_traces;
    std::set<uint8_t> m_seen;  // ports that made a request since they attached
    std::vector<std::string> m_record;
};

}  // namespace EmProto_Sim
