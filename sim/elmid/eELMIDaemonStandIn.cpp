#include "eELMIDaemonStandIn.h"

#include <cstdlib>
#include <sstream>

#include "ov_wire_elmi.h"

namespace EmProto_Sim {

namespace {

using Bytes = EELMIDaemonStandIn::Bytes;

void Put16(Bytes& b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}
void Put32(Bytes& b, uint32_t v)
{
    Put16(b, static_cast<uint16_t>(v >> 16));
    Put16(b, static_cast<uint16_t>(v));
}
// A bandwidth profile's 12 bytes: flags, CIR multiplier, the magnitudes,
// CBS multiplier, the rest.
void PutProfile(Bytes& b, uint16_t cir)
{
    Put16(b, 0);
    Put16(b, cir);
    b.insert(b.end(), {1, 2, 3, 4});
    Put16(b, 500);
    b.insert(b.end(), {5, 6});
}
void PutText(Bytes& b, const std::string& text)
{
    b.push_back(static_cast<uint8_t>(text.size()));
    b.insert(b.end(), text.begin(), text.end());
}

// The requests elmid answers, as the record names them.
struct Kind {
    uint8_t code, subCode;
    const char* name;
};
constexpr Kind kKinds[] = {
    {OV_ELMI_CODE_UNI, OV_ELMI_SUB_ENABLE, "UNI enable"},
    {OV_ELMI_CODE_UNI, OV_ELMI_SUB_DISABLE, "UNI disable"},
    {OV_ELMI_CODE_UNI, OV_ELMI_SUB_UNI_UPDATE, "UNI update"},
    {OV_ELMI_CODE_UNI, OV_ELMI_SUB_LMI_LEARNED, "LMI learned request"},
    {OV_ELMI_CODE_UNI, OV_ELMI_SUB_UNI_LEARNED, "UNI learned request"},
    {OV_ELMI_CODE_UNI, OV_ELMI_SUB_EVC_LEARNED, "EVC learned request"},
    {OV_ELMI_CODE_UNI_STATUS, OV_ELMI_SUB_ENABLE, "UNI status enable"},
    {OV_ELMI_CODE_UNI_STATUS, OV_ELMI_SUB_DISABLE, "UNI status disable"},
    {OV_ELMI_CODE_EVC, OV_ELMI_SUB_ENABLE, "EVC enable"},
    {OV_ELMI_CODE_EVC, OV_ELMI_SUB_DISABLE, "EVC disable"},
    {OV_ELMI_CODE_EVC, OV_ELMI_SUB_EVC_UPDATE, "EVC update"},
    {OV_ELMI_CODE_EVC_MAP_ENTRY, OV_ELMI_SUB_ENABLE, "map entry enable"},
    {OV_ELMI_CODE_EVC_MAP_ENTRY, OV_ELMI_SUB_DISABLE, "map entry disable"},
    {OV_ELMI_CODE_BW_PROFILE, OV_ELMI_SUB_ENABLE, "bandwidth profile enable"},
    {OV_ELMI_CODE_BW_PROFILE, OV_ELMI_SUB_DISABLE, "bandwidth profile disable"},
};

const Kind* FindKind(uint8_t code, uint8_t subCode)
{
    for (const Kind& k : kKinds) {
        if (k.code == code && k.subCode == subCode) return &k;
    }
    return nullptr;
}

bool IsLearned(uint8_t code, uint8_t subCode)
{
    return code == OV_ELMI_CODE_UNI && subCode >= OV_ELMI_SUB_LMI_LEARNED && subCode <= OV_ELMI_SUB_EVC_LEARNED;
}

bool Number(const std::string& text, unsigned long most, unsigned long& out)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::strtoul(text.c_str(), nullptr, 10);
    return out <= most;
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
    return parts;
}

}  // namespace

EELMIDaemonStandIn::EELMIDaemonStandIn() = default;

Bytes EELMIDaemonStandIn::Frame(uint8_t port, uint8_t code, uint8_t subCode, uint8_t returnCode, uint8_t option,
                                const Bytes& payload)
{
    Bytes b(OV_MSG_OFF_PAYLOAD, 0);
    const std::size_t length = OV_MSG_HDR_LEN + payload.size();
    b[OV_FRAME_OFF_KIND] = OV_APP_ELMI;
    b[OV_FRAME_OFF_PORT] = port;
    b[OV_FRAME_OFF_LENGTH] = static_cast<uint8_t>(length >> 8);
    b[OV_FRAME_OFF_LENGTH + 1] = static_cast<uint8_t>(length);
    b[OV_MSG_OFF_CODE] = code;
    b[OV_MSG_OFF_SUBCODE] = subCode;
    b[OV_MSG_OFF_RC] = returnCode;
    b[OV_MSG_OFF_OPTION] = option;
    b[OV_MSG_OFF_LENGTH] = static_cast<uint8_t>(payload.size() >> 8);
    b[OV_MSG_OFF_LENGTH + 1] = static_cast<uint8_t>(payload.size());
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

Bytes EELMIDaemonStandIn::LmiBody()
{
    Bytes b;
    Put32(b, 1);
    b.insert(b.end(), {0x07, 0, 0, 0});
    Put32(b, 100);
    Put32(b, 200);
    b.insert(b.end(), {12, 13, 14, 15, 16});
    b.push_back(0);  // no keyed counts
    for (int group = 1; group <= 7; ++group) b.push_back(0);
    return b;
}

Bytes EELMIDaemonStandIn::UniBody()
{
    Bytes b;
    Put32(b, 1);
    Put16(b, 0x0001);  // the map type bits: bundling
    b.push_back(1);
    PutProfile(b, 1000);
    PutText(b, "uni-01");
    return b;
}

std::vector<Bytes> EELMIDaemonStandIn::EvcBodies()
{
    // EVC reference 7 over two bodies: the first with CE-VLAN IDs 1 and 2
    // and one profile, continued; the second with CE-VLAN ID 3 and the
    // other profile, no identifier of its own.
    auto body = [](uint8_t fragment, uint16_t cir, const std::string& id, std::vector<uint16_t> vlans) {
        Bytes b;
        Put32(b, 1);
        Put16(b, 1);
        b.insert(b.end(), {fragment, 0});
        b.insert(b.end(), {0, 2, 0, 0});
        Put16(b, 7);
        b.push_back(1);
        PutProfile(b, cir);
        PutText(b, id);
        Put16(b, static_cast<uint16_t>(vlans.size()));
        for (uint16_t v : vlans) Put16(b, v);
        return b;
    };
    return {body(0x02, 1000, "evc-7", {1, 2}), body(0, 2000, "", {3})};
}

void EELMIDaemonStandIn::SetAnswer(uint8_t code, uint8_t subCode, const Bytes& bytes)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_answers[{code, subCode}] = bytes;
}

bool EELMIDaemonStandIn::SetAnswerFromOption(const std::string& option)
{
    const std::size_t equals = option.find('=');
    if (equals == std::string::npos) return false;
    const auto key = Split(option.substr(0, equals), '.');
    unsigned long code = 0, subCode = 0;
    if (key.size() != 2 || !Number(key[0], 255, code) || !Number(key[1], 255, subCode)) return false;
    const Bytes bytes = EFakeDaemon::ReadByteFile(option.substr(equals + 1));
    if (bytes.empty()) return false;
    SetAnswer(static_cast<uint8_t>(code), static_cast<uint8_t>(subCode), bytes);
    return true;
}

void EELMIDaemonStandIn::CueStat(uint32_t id, uint32_t value)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_stats.emplace_back(id, value);
}

bool EELMIDaemonStandIn::CueStatFromOption(const std::string& option)
{
    const auto parts = Split(option, '=');
    unsigned long id = 0, value = 0;
    if (parts.size() != 2 || !Number(parts[0], 0xFFFFFFFFul, id) || !Number(parts[1], 0xFFFFFFFFul, value)) {
        return false;
    }
    CueStat(static_cast<uint32_t>(id), static_cast<uint32_t>(value));
    return true;
}

void EELMIDaemonStandIn::CueTrace(uint8_t level, uint8_t subCode, uint8_t returnCode, const std::string& text)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_traces.push_back({level, subCode, returnCode, text});
}

bool EELMIDaemonStandIn::CueTraceFromOption(const std::string& option)
{
    const std::size_t equals = option.find('=');
    if (equals == std::string::npos) return false;
    const auto key = Split(option.substr(0, equals), '.');
    unsigned long level = 0, subCode = 0, code = 0;
    if (key.size() != 3 || !Number(key[0], 255, level) || !Number(key[1], 3, subCode) || subCode == 0 ||
        !Number(key[2], 255, code)) {
        return false;
    }
    CueTrace(static_cast<uint8_t>(level), static_cast<uint8_t>(subCode), static_cast<uint8_t>(code),
             option.substr(equals + 1));
    return true;
}

void EELMIDaemonStandIn::Note(const std::string& line) { m_record.push_back(line); }

std::vector<std::string> EELMIDaemonStandIn::Record() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_record;
}

std::vector<std::string> EELMIDaemonStandIn::TakeRecord()
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<std::string> out;
    out.swap(m_record);
    return out;
}

std::vector<Bytes> EELMIDaemonStandIn::Handle(const DaemonFrame& frame)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const std::string port = "port " + std::to_string(frame.port);
    if (frame.app == OV_APP_CONTROL) {
        switch (frame.Code()) {
        case OV_MSG_ATTACH: Note(port + " attach"); break;
        case kOV_MSG_GLOBAL_SET_TRACE_LEVEL: Note(port + " trace level " + std::to_string(frame.Option())); break;
        case kOV_MSG_GLOBAL_CLEAR_FINAL:
            Note(port + " detach, final clear");
            m_seen.erase(frame.port);
            break;
        default: Note(port + " control " + std::to_string(frame.Code())); break;
        }
        return {};
    }
    if (frame.app != OV_APP_ELMI) {
        Note(port + " application " + std::to_string(frame.app) + ", not elmid's");
        return {};
    }
    return Request(frame.port, frame.body);
}

std::vector<Bytes> EELMIDaemonStandIn::Request(uint8_t portNumber, const Bytes& body)
{
    const std::string port = "port " + std::to_string(portNumber);
    constexpr std::size_t kHeader = OV_MSG_HDR_LEN;
    if (body.size() < kHeader) {
        Note(port + " frame of " + std::to_string(body.size()) + " bytes, shorter than its header");
        return {};
    }
    const uint8_t code = body[OV_MSG_OFF_CODE - OV_FRAME_HDR_LEN];
    const uint8_t subCode = body[OV_MSG_OFF_SUBCODE - OV_FRAME_HDR_LEN];
    const Kind* kind = FindKind(code, subCode);
    if (kind == nullptr) {
        Note(port + " unknown request " + std::to_string(code) + "." + std::to_string(subCode));
        return {};
    }
    std::vector<Bytes> out;
    const auto answer = m_answers.find({code, subCode});
    if (IsLearned(code, subCode)) {
        // The request's client record leads every answer body.
        const std::size_t at = OV_ELMI_REQUEST_OFF_CLIENT - OV_FRAME_HDR_LEN;
        if (body.size() < at + OV_ELMI_CLIENT_LEN) {
            Note(port + " " + kind->name + " without its client record");
            return {};
        }
        const Bytes client(body.begin() + at, body.begin() + at + OV_ELMI_CLIENT_LEN);
        std::vector<Bytes> bodies;
        if (answer != m_answers.end()) {
            bodies.push_back(answer->second);
        } else if (subCode == OV_ELMI_SUB_LMI_LEARNED) {
            bodies.push_back(LmiBody());
        } else if (subCode == OV_ELMI_SUB_UNI_LEARNED) {
            bodies.push_back(UniBody());
        } else {
            bodies = EvcBodies();
        }
        for (const Bytes& b : bodies) {
            Bytes payload = client;
            payload.insert(payload.end(), b.begin(), b.end());
            out.push_back(Frame(portNumber, code, subCode, 0, 0, payload));
        }
        Note(port + " " + kind->name + ", answered with " + std::to_string(bodies.size()) + " bodies");
    } else {
        // The echo is the request itself with the return code filled in.
        const uint8_t rc = answer != m_answers.end() && !answer->second.empty() ? answer->second[0] : 0;
        Bytes echo = {OV_APP_ELMI, portNumber, static_cast<uint8_t>(body.size() >> 8), static_cast<uint8_t>(body.size())};
        echo.insert(echo.end(), body.begin(), body.end());
        echo[OV_MSG_OFF_RC] = rc;
        out.push_back(echo);
        Note(port + " " + kind->name + ", " + std::to_string(body.size() - kHeader) + " bytes, return code " +
             std::to_string(rc));
    }
    if (m_seen.insert(portNumber).second) {
        for (const Trace& t : m_traces) {
            const Bytes text(t.text.begin(), t.text.end());
            out.push_back(Frame(portNumber, OV_ELMI_CODE_TRACE, t.subCode, t.returnCode, t.level, text));
        }
        if (!m_stats.empty()) {
            Bytes records;
            for (const auto& [id, value] : m_stats) {
                Put32(records, id);
                Put32(records, 0);
                Put32(records, value);
            }
            out.push_back(EFakeDaemon::ControlFrame(OV_MSG_STATS, 0, portNumber, records));
        }
    }
    return out;
}

void EELMIDaemonStandIn::Serve(EFakeDaemon& link)
{
    link.SetFrameScript([this](const DaemonFrame& frame) { return Handle(frame); });
}

}  // namespace EmProto_Sim
