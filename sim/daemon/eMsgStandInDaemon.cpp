#include "eMsgStandInDaemon.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "ov_wire_frame.h"

namespace EmProto_Sim {

namespace {

uint32_t Word(const MsgStandInBytes& b, std::size_t at)
{
    if (at + 4 > b.size()) return 0;
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

bool Number(const std::string& text, unsigned long most, unsigned long& out)
{
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::strtoul(text.c_str(), nullptr, 10);
    return out <= most;
}

// "A.B" (each at most 255) before the first '=', and what follows it.
bool CodeKey(const std::string& option, std::size_t parts, std::vector<uint8_t>& key, std::string& value)
{
    const std::size_t equals = option.find('=');
    if (equals == std::string::npos) return false;
    std::stringstream in(option.substr(0, equals));
    key.clear();
    for (std::string part; std::getline(in, part, '.');) {
        unsigned long v = 0;
        if (!Number(part, 255, v)) return false;
        key.push_back(static_cast<uint8_t>(v));
    }
    if (key.size() != parts || option[equals - 1] == '.') return false;
    value = option.substr(equals + 1);
    return true;
}

uint32_t LittleWord(const MsgStandInBytes& b, std::size_t at)
{
    if (at + 4 > b.size()) return 0;
    return (uint32_t{b[at + 3]} << 24) | (uint32_t{b[at + 2]} << 16) | (uint32_t{b[at + 1]} << 8) | b[at];
}

std::string Ids(const MsgStandInBytes& payload, std::size_t from, int count, bool little = false)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        const std::size_t at = from + 4 * static_cast<std::size_t>(i);
        text += (i ? "." : "") + std::to_string(little ? LittleWord(payload, at) : Word(payload, at));
    }
    return text;
}

}  // namespace

EMsgStandInDaemon::EMsgStandInDaemon(MsgStandInProtocol protocol) : m_protocol(std::move(protocol)) {}

MsgStandInBytes EMsgStandInDaemon::Frame(uint8_t port, uint8_t code, uint8_t subCode, uint8_t returnCode,
                                         uint8_t option, const MsgStandInBytes& payload, int stated) const
{
    MsgStandInBytes b(OV_FRAME_HEAD_LEN, 0);
    const std::size_t length = OV_MSG_HDR_LEN + payload.size();
    const std::size_t says = stated < 0 ? payload.size() : static_cast<std::size_t>(stated);
    b[OV_FRAME_OFF_KIND] = m_protocol.application;
    b[OV_FRAME_OFF_PORT] = port;
    b[OV_FRAME_OFF_LENGTH] = static_cast<uint8_t>(length >> 8);
    b[OV_FRAME_OFF_LENGTH + 1] = static_cast<uint8_t>(length);
    b[OV_MSG_OFF_CODE] = code;
    b[OV_MSG_OFF_SUBCODE] = subCode;
    b[OV_MSG_OFF_RC] = returnCode;
    b[OV_MSG_OFF_OPTION] = option;
    b[OV_MSG_OFF_LENGTH] = static_cast<uint8_t>(says >> 8);
    b[OV_MSG_OFF_LENGTH + 1] = static_cast<uint8_t>(says);
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

const MsgStandInRequest* EMsgStandInDaemon::Find(uint8_t code, uint8_t subCode) const
{
    for (const MsgStandInRequest& r : m_protocol.requests) {
        if (r.code == code && (r.anySubCode || r.subCode == subCode)) return &r;
    }
    return nullptr;
}

void EMsgStandInDaemon::SetReturnCode(uint8_t code, uint8_t subCode, uint8_t returnCode)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_returnCodes[{code, subCode}] = returnCode;
}

void EMsgStandInDaemon::SetLearnedAnswer(uint8_t code, uint8_t subCode, const MsgStandInBytes& bytes)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_learned[{code, subCode}] = bytes;
}

bool EMsgStandInDaemon::SetAnswerFromOption(const std::string& option)
{
    std::vector<uint8_t> key;
    std::string value;
    if (!CodeKey(option, 2, key, value) || value.empty()) return false;
    const MsgStandInRequest* request = Find(key[0], key[1]);
    unsigned long code = 0;
    if (Number(value, 255, code)) {
        SetReturnCode(key[0], key[1], static_cast<uint8_t>(code));
        return true;
    }
    if (request == nullptr || request->clientLength == 0) return false;
    const MsgStandInBytes bytes = EFakeDaemon::ReadByteFile(value);
    if (bytes.empty()) return false;
    SetLearnedAnswer(key[0], key[1], bytes);
    return true;
}

void EMsgStandInDaemon::CueTrace(uint8_t level, uint8_t subCode, uint8_t returnCode, const std::string& text)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_traces.push_back({level, subCode, returnCode, text});
}

bool EMsgStandInDaemon::CueTraceFromOption(const std::string& option)
{
    std::vector<uint8_t> key;
    std::string text;
    const unsigned first = m_protocol.traceTextSubCode;
    if (!CodeKey(option, 3, key, text) || key[1] < first || key[1] > first + 2) return false;
    CueTrace(key[0], key[1], key[2], text);
    return true;
}

void EMsgStandInDaemon::Cue(uint8_t port, const MsgStandInBytes& frame)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_cued[port].push_back(frame);
}

void EMsgStandInDaemon::Note(const std::string& line) { m_record.push_back(std::string(m_protocol.name) + " " + line); }

std::vector<MsgStandInBytes> EMsgStandInDaemon::Handle(const DaemonFrame& frame)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const std::string port = "port " + std::to_string(frame.port);
    if (frame.app == OV_APP_CONTROL) {
        switch (frame.Code()) {
        case OV_MSG_ATTACH: Note(port + " attach"); break;
        case kOV_MSG_GLOBAL_SET_TRACE_LEVEL: Note(port + " trace level " + std::to_string(frame.Option())); break;
        case kOV_MSG_GLOBAL_CLEAR_FINAL:
            Note(port + " detach, final clear");
            m_requests.erase(frame.port);
            m_enabled.erase(frame.port);
            m_cued.erase(frame.port);
            break;
        default:
            Note(port + " control " + std::to_string(frame.Code()) + " option " + std::to_string(frame.Option()));
            break;
        }
        return {};
    }
    if (frame.app != m_protocol.application) {
        Note(port + " application " + std::to_string(frame.app) + ", " + std::to_string(frame.body.size()) +
             " bytes, not " + m_protocol.name + "'s");
        return {};
    }
    return Request(frame.port, frame.body);
}

std::vector<MsgStandInBytes> EMsgStandInDaemon::Request(uint8_t portNumber, const MsgStandInBytes& body)
{
    const std::string port = "port " + std::to_string(portNumber);
    if (body.size() < OV_MSG_HDR_LEN) {
        Note(port + " frame of " + std::to_string(body.size()) + " bytes, shorter than its header");
        return {};
    }
    const uint16_t sequence = static_cast<uint16_t>((body[0] << 8) | body[1]);
    const uint8_t code = body[2], subCode = body[3];
    const MsgStandInBytes payload(body.begin() + OV_MSG_HDR_LEN, body.end());
    const std::string head =
        port + " seq " + std::to_string(sequence) + " " + std::to_string(code) + "/" + std::to_string(subCode);
    const MsgStandInRequest* request = Find(code, subCode);
    if (request == nullptr) {
        Note(head + " not a request of " + m_protocol.name + "'s (" + std::to_string(payload.size()) + " bytes)");
        return {};
    }
    const auto set = m_returnCodes.find({code, subCode});
    const uint8_t rc = set == m_returnCodes.end() ? 0 : set->second;
    std::vector<MsgStandInBytes> out;
    if (request->clientLength != 0) {
        const std::size_t at = request->clientAt;
        if (payload.size() < at + request->clientLength) {
            Note(head + " " + request->name + " of " + std::to_string(payload.size()) +
                 " bytes, shorter than its client record");
            return {};
        }
        // The answer begins with the request's client record, which tells
        // the library whom to forward the rest to.
        MsgStandInBytes reply(payload.begin() + static_cast<std::ptrdiff_t>(at),
                              payload.begin() + static_cast<std::ptrdiff_t>(at + request->clientLength));
        const auto answer = m_learned.find({code, subCode});
        if (answer != m_learned.end()) reply.insert(reply.end(), answer->second.begin(), answer->second.end());
        const char* record = reinterpret_cast<const char*>(payload.data() + at);
        const std::string client(record, strnlen(record, request->clientLength));
        const std::string ids =
            Ids(payload, at == 0 ? request->clientLength : 0, request->ids, m_protocol.littleEndianIds);
        Note(head + " " + request->name + " of " + client + (ids.empty() ? "" : " for " + ids) + " -> " +
             std::to_string(rc) + ", " + std::to_string(reply.size() - request->clientLength) +
             " bytes after the record");
        out.push_back(Frame(portNumber, code, request->answerSubCode != 0 ? request->answerSubCode : subCode, rc, 0,
                            reply));
    } else {
        const std::string ids = Ids(payload, 0, request->ids, m_protocol.littleEndianIds);
        Note(head + " " + request->name + (ids.empty() ? "" : " " + ids) + " (" + std::to_string(payload.size()) +
             " bytes) -> " + std::to_string(rc));
        // The echo: the whole message as it came, its stated length kept,
        // with the return code.
        MsgStandInBytes echo = {m_protocol.application, portNumber, static_cast<uint8_t>(body.size() >> 8),
                                static_cast<uint8_t>(body.size())};
        echo.insert(echo.end(), body.begin(), body.end());
        echo[OV_MSG_OFF_RC] = rc;
        out.push_back(std::move(echo));
        if (request->effect != 0 && rc == 0) {
            const std::string object = std::string(request->object) + (ids.empty() ? "" : " " + ids);
            if (request->effect > 0) {
                m_enabled[portNumber].insert(object);
            } else {
                m_enabled[portNumber].erase(object);
            }
        }
    }
    if (m_requests[portNumber]++ == 0) {
        for (const TraceCue& t : m_traces) {
            Note(port + " trace level " + std::to_string(t.level) + " " + std::to_string(t.subCode) + "/" +
                 std::to_string(t.returnCode) + (t.text.empty() ? "" : ": " + t.text));
            const MsgStandInBytes text(t.text.begin(), t.text.end());
            out.push_back(Frame(portNumber, m_protocol.traceCode, t.subCode, t.returnCode, t.level,
                                t.subCode == m_protocol.traceTextSubCode + 2 ? MsgStandInBytes() : text));
        }
    }
    auto cued = m_cued.find(portNumber);
    if (cued != m_cued.end()) {
        for (MsgStandInBytes& frame : cued->second) out.push_back(std::move(frame));
        m_cued.erase(cued);
    }
    return out;
}

std::vector<std::string> EMsgStandInDaemon::Record() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_record;
}

std::vector<std::string> EMsgStandInDaemon::TakeRecord()
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<std::string> out;
    out.swap(m_record);
    return out;
}

std::vector<std::string> EMsgStandInDaemon::Enabled(uint8_t port) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_enabled.find(port);
    if (found == m_enabled.end()) return {};
    return {found->second.begin(), found->second.end()};
}

void EMsgStandInDaemon::Serve(EFakeDaemon& link)
{
    link.SetFrameScript([this](const DaemonFrame& frame) { return Handle(frame); });
}

bool InstallMsgStandInScripts(const std::string& root, const std::string& name, const std::string& binary, int port,
                              const std::vector<std::string>& answers)
{
    std::string options;
    for (const std::string& answer : answers) options += " --answer " + ShellQuoted(answer);
    return InstallStandInScripts(root, name, binary, port, options, name);
}

EInstalledStandIn::EInstalledStandIn(const std::string& root, const std::string& name, const std::string& binary,
                                     const std::vector<std::string>& answers)
    : m_dir(root + "/opt/" + name)
{
    if (!InstallMsgStandInScripts(root, name, binary, 0, answers)) return;
    m_port = StartInstalledStandIn(root, name, name);
    std::remove((m_dir + "/restart.log").c_str());
}

EInstalledStandIn::~EInstalledStandIn()
{
    if (m_port == 0) return;
    // The stop script ends the program and waits for it (bounded).
    [[maybe_unused]] const int stopped = std::system(("sh " + ShellQuoted(m_dir + "/stop.sh")).c_str());
}

std::string EInstalledStandIn::Output() const
{
    return ReadTextFile(m_dir + "/" + m_dir.substr(m_dir.rfind('/') + 1) + ".out");
}

std::string EInstalledStandIn::Record() const { return ReadTextFile(m_dir + "/record.log"); }

std::string EInstalledStandIn::Restarts() const { return ReadTextFile(m_dir + "/restart.log"); }

}  // namespace EmProto_Sim
