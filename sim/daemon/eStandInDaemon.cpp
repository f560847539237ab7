#include "eStandInDaemon.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "eWireBytes.h"
#include "ov_wire_vdaemon.h"

namespace EmProto_Sim {

namespace {

using EmProto_Wire::EWireReader;
using EmProto_Wire::EWireWriter;

constexpr uint16_t kSuccess = 1;

std::string Hex16(uint16_t v)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%04x", v);
    return text;
}

}  // namespace

StandInBytes StandInFrame(uint8_t application, uint8_t port, uint16_t msgId, uint8_t type, uint8_t subtype,
                          const StandInBytes& payload)
{
    StandInBytes frame;
    EWireWriter out(frame);
    out.U8(application);
    out.U8(port);
    out.U16(static_cast<uint16_t>(OV_VD_HDR_LEN + payload.size()));
    out.U8(OV_VD_VERSION);
    out.U8(0);
    out.U16(msgId);
    out.U8(type);
    out.U8(subtype);
    out.U16(static_cast<uint16_t>(payload.size()));
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

EStandInDaemon::EStandInDaemon(StandInProtocol protocol) : m_protocol(std::move(protocol)) {}

void EStandInDaemon::SetAnswer(uint8_t type, uint8_t subtype, const StandInBytes& bytes)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_answers[{type, subtype}] = bytes;
}

bool EStandInDaemon::SetAnswerFromOption(const std::string& option)
{
    const std::size_t dot = option.find('.');
    const std::size_t equals = option.find('=');
    if (dot == std::string::npos || equals == std::string::npos || dot > equals || equals + 1 == option.size()) {
        return false;
    }
    char* end = nullptr;
    const long type = std::strtol(option.c_str(), &end, 10);
    if (end != option.c_str() + dot || type < 0 || type > 255) return false;
    const long subtype = std::strtol(option.c_str() + dot + 1, &end, 10);
    if (end != option.c_str() + equals || subtype < 0 || subtype > 255) return false;
    const StandInBytes bytes = EFakeDaemon::ReadByteFile(option.substr(equals + 1));
    if (bytes.empty()) return false;
    SetAnswer(static_cast<uint8_t>(type), static_cast<uint8_t>(subtype), bytes);
    return true;
}

void EStandInDaemon::Cue(uint8_t port, const StandInBytes& frame)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_cued[port].push_back(frame);
}

void EStandInDaemon::CueTraceForEachPort(uint32_t level, uint8_t subtype, uint16_t code, const std::string& text)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_eachPort.push_back({level, subtype, code, text});
}

bool EStandInDaemon::CueTraceFromOption(const std::string& option)
{
    const std::size_t equals = option.find('=');
    if (equals == std::string::npos) return false;
    long numbers[3] = {0, 0, 0};
    const long limits[3] = {0xFFFFFFFFL, OV_VD_TRACE_CODE, 0xFFFF};
    const char* at = option.c_str();
    for (int i = 0; i < 3; ++i) {
        char* end = nullptr;
        if (*at < '0' || *at > '9') return false;
        numbers[i] = std::strtol(at, &end, 10);
        const char expected = i < 2 ? '.' : '=';
        if (end == at || *end != expected || numbers[i] > limits[i]) return false;
        at = end + 1;
    }
    if (numbers[1] < OV_VD_TRACE_TEXT) return false;
    CueTraceForEachPort(static_cast<uint32_t>(numbers[0]), static_cast<uint8_t>(numbers[1]),
                        static_cast<uint16_t>(numbers[2]), option.substr(equals + 1));
    return true;
}

StandInBytes EStandInDaemon::TraceFrame(uint8_t port, uint32_t level, uint8_t subtype, uint16_t code,
                                        const std::string& text) const
{
    StandInBytes payload;
    EWireWriter out(payload);
    out.U32(level);
    const bool withCode = subtype != OV_VD_TRACE_TEXT;
    const bool withText = subtype != OV_VD_TRACE_CODE;
    out.U32(static_cast<uint32_t>((withCode ? OV_VD_TR_CODE_LEN : 0) + (withText ? text.size() : 0)));
    if (withCode) out.U16(code);
    if (withText) payload.insert(payload.end(), text.begin(), text.end());
    return StandInFrame(m_protocol.application, port, 0, OV_VD_TYPE_TRACE, subtype, payload);
}

const StandInRequest* EStandInDaemon::Find(uint8_t type, uint8_t subtype) const
{
    for (const StandInRequest& request : m_protocol.requests) {
        if (request.type == type && request.subtype == subtype) return &request;
    }
    return nullptr;
}

void EStandInDaemon::Note(const std::string& line) { m_record.push_back(line); }

std::vector<StandInBytes> EStandInDaemon::Handle(const DaemonFrame& frame)
{
    if (frame.app == m_protocol.application) return Request(frame);
    std::lock_guard<std::mutex> guard(m_lock);
    const std::string port = "port " + std::to_string(frame.port);
    if (frame.app != OV_APP_CONTROL) {
        Note(port + " application " + std::to_string(frame.app) + ": ignored");
    } else if (frame.Code() == kOV_MSG_GLOBAL_SET_TRACE_LEVEL) {
        Note(port + " trace level " + std::to_string(frame.Option()));
    } else if (frame.Code() == OV_MSG_ATTACH) {
        Note("link attach, option " + std::to_string(frame.Option()));
    } else if (frame.Code() == kOV_MSG_GLOBAL_CLEAR_FINAL) {
        // The port left the link: the link echoes the clear, and the port
        // starts afresh when it comes back.
        m_requests.erase(frame.port);
        m_cued.erase(frame.port);
        Note(port + " detach, final clear");
    } else {
        Note(port + " control code " + std::to_string(frame.Code()) + " value " + std::to_string(frame.Option()));
    }
    return {};
}

std::vector<StandInBytes> EStandInDaemon::Request(const DaemonFrame& frame)
{
    const EWireReader in(frame.body.data(), frame.body.size());
    uint8_t version = 0;
    uint16_t msgId = 0;
    uint8_t type = 0;
    uint8_t subtype = 0;
    uint16_t stated = 0;
    const bool headed = in.PeekU8(OV_VD_HDR_VERSION, version) && in.PeekU16(OV_VD_HDR_MSG_ID, msgId) &&
                        in.PeekU8(OV_VD_HDR_TYPE, type) && in.PeekU8(OV_VD_HDR_SUBTYPE, subtype) &&
                        in.PeekU16(OV_VD_HDR_LENGTH, stated);
    const std::size_t have = frame.body.size() >= OV_VD_HDR_LEN ? frame.body.size() - OV_VD_HDR_LEN : 0;
    const EWireReader payload(frame.body.data() + (headed ? OV_VD_HDR_LEN : 0), headed ? have : 0);

    std::lock_guard<std::mutex> guard(m_lock);
    std::string note = std::string(m_protocol.name) + " port " + std::to_string(frame.port) + " msg " +
                       std::to_string(msgId) + " " + std::to_string(type) + "/" + std::to_string(subtype);
    uint16_t refused = 0;
    const StandInRequest* request = headed ? Find(type, subtype) : nullptr;
    if (!headed || stated != have) {
        refused = OV_VD_ST_BAD_LENGTH;
    } else if (version != OV_VD_VERSION) {
        refused = OV_VD_ST_VERSION;
    } else if (request == nullptr) {
        bool typeKnown = false;
        for (const StandInRequest& r : m_protocol.requests) typeKnown = typeKnown || r.type == type;
        refused = typeKnown ? OV_VD_ST_UNKNOWN_SUBTYPE : OV_VD_ST_UNKNOWN_TYPE;
    } else {
        std::size_t expected = request->length;
        uint32_t count = 0;
        if (request->each != 0) {
            if (!payload.PeekU32(static_cast<std::size_t>(request->countAt), count)) {
                refused = OV_VD_ST_BAD_LENGTH;
            }
            expected += static_cast<std::size_t>(count) * request->each;
        }
        if (refused == 0 && have != expected) refused = OV_VD_ST_BAD_LENGTH;
    }
    std::vector<StandInBytes> answers;
    if (refused != 0) {
        Note(note + " of " + std::to_string(have) + " payload bytes -> 3/" + Hex16(refused));
        StandInBytes status;
        EWireWriter out(status);
        out.U16(msgId);
        out.U16(refused);
        answers.push_back(StandInFrame(m_protocol.application, frame.port, msgId, OV_VD_TYPE_STATUS,
                                       OV_VD_STATUS_ERROR, status));
        return answers;
    }
    const bool first = ++m_requests[frame.port] == 1;
    note += " " + std::string(request->name) + " (" + std::to_string(have) + " bytes)";
    const auto answer = m_answers.find({type, subtype});
    if (request->clientAt >= 0) {
        // A learned answer goes to the client whose record the request
        // carries.
        StandInBytes body(payload.Data() + request->clientAt,
                          payload.Data() + request->clientAt + kClientRecordLength);
        if (answer != m_answers.end()) body.insert(body.end(), answer->second.begin(), answer->second.end());
        answers.push_back(StandInFrame(m_protocol.application, frame.port, msgId, type, subtype, body));
        Note(note + " -> answer of " + std::to_string(body.size()) + " bytes");
    } else {
        StandInBytes status;
        EWireWriter out(status);
        out.U16(msgId);
        uint8_t verdict = OV_VD_STATUS_SUCCESS;
        if (answer != m_answers.end() && answer->second.size() >= 3) {
            verdict = answer->second[0];
            out.U16(static_cast<uint16_t>((answer->second[1] << 8) | answer->second[2]));
            status.insert(status.end(), answer->second.begin() + 3, answer->second.end());
        } else {
            out.U16(kSuccess);
        }
        answers.push_back(
            StandInFrame(m_protocol.application, frame.port, msgId, OV_VD_TYPE_STATUS, verdict, status));
        Note(note + " -> " + std::to_string(verdict) + "/" +
             std::to_string((status[OV_VD_ST_CODE] << 8) | status[OV_VD_ST_CODE + 1]));
    }
    if (first) {
        for (const TraceCue& cue : m_eachPort) {
            answers.push_back(TraceFrame(frame.port, cue.level, cue.subtype, cue.code, cue.text));
            Note(std::string(m_protocol.name) + " port " + std::to_string(frame.port) + " trace level " +
                 std::to_string(cue.level) + " " + std::to_string(cue.subtype) + "/" + std::to_string(cue.code) +
                 (cue.text.empty() ? "" : ": " + cue.text));
        }
    }
    const auto cued = m_cued.find(frame.port);
    if (cued != m_cued.end()) {
        for (const StandInBytes& extra : cued->second) {
            answers.push_back(extra);
            Note(std::string(m_protocol.name) + " port " + std::to_string(frame.port) + " cued frame of " +
                 std::to_string(extra.size()) + " bytes");
        }
        m_cued.erase(cued);
    }
    return answers;
}

std::vector<std::string> EStandInDaemon::Record() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_record;
}

std::vector<std::string> EStandInDaemon::TakeRecord()
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<std::string> out;
    out.swap(m_record);
    return out;
}

std::vector<uint8_t> EStandInDaemon::Ports() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<uint8_t> ports;
    for (const auto& [port, count] : m_requests) ports.push_back(port);
    return ports;
}

void EStandInDaemon::Serve(EFakeDaemon& link)
{
    link.SetFrameScript([this](const DaemonFrame& frame) { return Handle(frame); });
}

}  // namespace EmProto_Sim
