// The outside OSPFv3 daemon "ospf6d" played as far as the library's OSPFv3
// handler expects: every frame of application 12 read through its message
// header (ov_wire_ospf3.h) and echoed with a return code (0, or what an
// answer set for its code and sub-code), a learned-routes request answered
// with a learned-LSA block behind the request's client record, the trace
// messages it is cued with sent after a port's first request, a detach
// answered by the link's echo of the final clear, and a record of it all.
// It plays no OSPFv3 on the wire.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "eFakeDaemon.h"

namespace EmProto_Sim {

class EOSPF3DaemonStandIn {
public:
    using Bytes = std::vector<uint8_t>;

    EOSPF3DaemonStandIn();

    // From now on a request of code.subCode is answered with `returnCode`.
    void SetReturnCode(uint8_t code, uint8_t subCode, uint8_t returnCode);
    // The learned-LSA block a learned-routes request is answered with
    // (behind the client's record); by default one of no LSAs, the last.
    void SetLearnedBlock(const Bytes& block);
    // "CODE.SUB=N" (a return code) or "1.4=FILE" (the learned block, a byte
    // file of EFakeDaemon::ReadByteFile); false, nothing set, when it reads
    // as neither.
    bool SetAnswerFromOption(const std::string& option);
    // A text (sub-code 1) or bytes (2) trace message each port is sent
    // after the answer to its first request since it attached.
    void CueTrace(uint8_t level, uint8_t subCode, const std::string& text);
    // "LEVEL.SUB=TEXT"; false, nothing cued, when it does not read so.
    bool CueTraceFromOption(const std::string& option);

    // One frame of the link; the frames to send back.
    std::vector<Bytes> Handle(const DaemonFrame& frame);

    std::vector<std::string> Record() const;
    // The lines since the last call, which leave the record.
    std::vector<std::string> TakeRecord();
    void Serve(EFakeDaemon& link);

    // A frame of application 12 for `port`: both headers, then the payload.
    static Bytes Frame(uint8_t port, uint16_t sequence, uint8_t code, uint8_t subCode, uint8_t returnCode,
                       uint8_t option, const Bytes& payload);

private:
    struct TraceCue {
        uint8_t level;
        uint8_t subCode;
        std::string text;
    };
    std::vector<Bytes> Request(const DaemonFrame& frame);
    void Note(const std::string& line) { m_record.push_back(line); }

    mutable std::mutex m_lock;  // guards every field below
    std::map<std::pair<uint8_t, uint8_t>, uint8_t> m_returnCodes;
    Bytes m_learnedBlock;
    std::vector<TraceCue> m_cues;
    std::map<uint8_t, uint32_t> m_requests;  // per port since it attached
    std::vector<std::string> m_record;
};

// Writes "<root>/opt/<name>/start.sh" and "stop.sh" as the library's daemon
// restart runs them: start runs `binary` in the background on
// 127.0.0.1:`port` with its record in "record.log" beside the scripts,
// `answers` ("CODE.SUB=N" or "1.4=FILE" each) passed on; stop ends it and
// waits (bounded). Each also appends its name to "restart.log".
bool InstallOspf6dScripts(const std::string& root, const std::string& name, const std::string& binary, int port,
                          const std::vector<std::string>& answers = {});

}  // namespace EmProto_Sim
