// The outside PIM-SM daemon "pimd" played as far as the library's PIM-SM
// handler expects (ov_wire_pimsm.h): each enable, disable and port message
// echoed whole, sized by its frame length, with a return code (0, or what
// an answer set for its code and sub-code says); a learned MDT or C-RP
// request answered with the request's client record, its router and
// interface ids and the canned rest; (S,G) join and register state reports
// after the range enables they are cued for; statistics, event-service
// and session-data frames and trace messages on cue; a record of it all.
// The final clear of a detached port is the fake daemon's echo. It plays
// no PIM on the wire.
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

class EPIMDaemonStandIn {
public:
    using Bytes = std::vector<uint8_t>;

    // What code.subCode is answered with from now on: a learned request
    // (2.3, 2.4) the bytes after the client's record and the two ids; any
    // other request the return code in the first byte.
    void SetAnswer(uint8_t code, uint8_t subCode, const Bytes& bytes);
    // "CODE.SUBCODE=FILE" (FILE a byte file, EFakeDaemon::ReadByteFile).
    bool SetAnswerFromOption(const std::string& option);
    // After each enable of the kind that reports `code` (6 register
    // ranges, 7 and 9 group ranges, 10 data MDT ranges), a report of
    // that range with the sub-code, source and group index.
    void CueReport(uint8_t code, uint8_t subCode, uint32_t source, uint32_t group);
    // "CODE.SUBCODE.SOURCE.GROUP".
    bool CueReportFromOption(const std::string& option);
    // A trace message each port is sent after its first request since it
    // attached (sub-code 1 text, 3 return code).
    void CueTrace(uint8_t level, uint8_t subCode, uint8_t returnCode, const std::string& text);
    // "LEVEL.SUBCODE.CODE=TEXT".
    bool CueTraceFromOption(const std::string& option);
    // A statistic each port is sent after its first request (control
    // message 5: one record {id, 0, value}).
    void CueStat(uint32_t id, uint32_t value);
    // "ID=VALUE".
    bool CueStatFromOption(const std::string& option);
    // A frame to send `port` after its next request (an event-service or
    // session-data frame, a report of one's own).
    void Cue(uint8_t port, const Bytes& frame);

    // One frame of the link; the frames to send back.
    std::vector<Bytes> Handle(const DaemonFrame& frame);

    std::vector<std::string> Record() const;
    // The lines since the last call, which leave the record.
    std::vector<std::string> TakeRecord();
    // What each port has enabled now: "<kind> <ids>", in order.
    std::vector<std::string> Enabled(uint8_t port) const;
    void Serve(EFakeDaemon& link);

    // A PIM-SM frame for `port`: both headers (the stated length the
    // payload's unless given), then the payload.
    static Bytes Frame(uint8_t port, uint8_t code, uint8_t subCode, uint8_t returnCode, uint8_t option,
                       const Bytes& payload, int stated = -1);

private:
    struct Report {
        uint8_t code, subCode;
        uint32_t source, group;
    };
    struct Trace {
        uint8_t level, subCode, returnCode;
        std::string text;
    };
    std::vector<Bytes> Request(uint8_t port, const Bytes& body);
    void Note(const std::string& line);

    mutable std::mutex m_lock;  // guards every field below
    std::map<std::pair<uint8_t, uint8_t>, Bytes> m_answers;
    std::vector<Report> m_reports;
    std::vector<Trace> m_traces;
    std::vector<std::pair<uint32_t, uint32_t>> m_stats;
    std::map<uint8_t, std::vector<Bytes>> m_cued;
    std::set<uint8_t> m_seen;  // ports that made a request since they attached
    std::map<uint8_t, std::map<std::string, std::string>> m_enabled;  // per port: object -> kind
    std::vector<std::string> m_record;
};

}  // namespace EmProto_Sim
