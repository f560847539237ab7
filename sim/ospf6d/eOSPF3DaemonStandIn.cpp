#include "eOSPF3DaemonStandIn.h"

#include <algorithm>
#include <cstdlib>

#include "ov_wire_ospf3.h"

namespace EmProto_Sim {

namespace {

// What the library sends, by code and sub-code: a name for the record and
// the shortest frame of it.
struct Ospf6dRequest {
    uint8_t code;
    uint8_t subCode;
    const char* name;
    std::size_t least;
};
constexpr Ospf6dRequest kRequests[] = {
    {OV_OSPF3_CODE_PORT, OV_OSPF3_SUB_ENABLE, "port parameters", OV_OSPF3_PORT_LEN},
    {OV_OSPF3_CODE_ROUTER, OV_OSPF3_SUB_ENABLE, "router enable", OV_OSPF3_ROUTER_ENABLE_LEN},
    {OV_OSPF3_CODE_ROUTER, OV_OSPF3_SUB_DISABLE, "router disable", OV_OSPF3_ROUTER_DISABLE_LEN},
    {OV_OSPF3_CODE_ROUTER, OV_OSPF3_SUB_LEARNED_REQUEST, "learned routes", OV_OSPF3_LEARNED_REQUEST_LEN},
    {OV_OSPF3_CODE_ROUTER, OV_OSPF3_SUB_GR_TRIGGER, "graceful restart", OV_OSPF3_GR_TRIGGER_LEN},
    {OV_OSPF3_CODE_IFACE, OV_OSPF3_SUB_ENABLE, "interface enable", OV_OSPF3_IFACE_ENABLE_LEN},
    {OV_OSPF3_CODE_IFACE, OV_OSPF3_SUB_DISABLE, "interface disable", OV_OSPF3_OBJECT_DISABLE_LEN},
    {OV_OSPF3_CODE_ROUTE_RANGE, OV_OSPF3_SUB_ENABLE, "route range enable", OV_OSPF3_ROUTE_RANGE_LEN},
    {OV_OSPF3_CODE_ROUTE_RANGE, OV_OSPF3_SUB_DISABLE, "route range disable", OV_OSPF3_OBJECT_DISABLE_LEN},
    {OV_OSPF3_CODE_LSA_GROUP, OV_OSPF3_SUB_ENABLE, "user LSA group enable", OV_OSPF3_LSA_GROUP_ENABLE_LEN},
    {OV_OSPF3_CODE_LSA_GROUP, OV_OSPF3_SUB_DISABLE, "user LSA group disable", OV_OSPF3_OBJECT_DISABLE_LEN},
    {OV_OSPF3_CODE_USER_LSA, OV_OSPF3_SUB_ENABLE, "user LSA enable", OV_MSG_OFF_PAYLOAD + OV_OSPF3_ULSA_BODY},
    {OV_OSPF3_CODE_USER_LSA, OV_OSPF3_SUB_DISABLE, "user LSA disable", OV_OSPF3_USER_LSA_DISABLE_LEN},
    {OV_OSPF3_CODE_NETWORK_RANGE, OV_OSPF3_SUB_ENABLE, "network range enable", OV_OSPF3_NETWORK_RANGE_LEN},
    {OV_OSPF3_CODE_NETWORK_RANGE, OV_OSPF3_SUB_DISABLE, "network range disable", OV_OSPF3_OBJECT_DISABLE_LEN},
};

uint16_t Be16(const std::vector<uint8_t>& b, std::size_t at)
{
    return at + 2 <= b.size() ? static_cast<uint16_t>(b[at] << 8 | b[at + 1]) : 0;
}

uint32_t Be32(const std::vector<uint8_t>& b, std::size_t at)
{
    return at + 4 <= b.size() ? static_cast<uint32_t>(Be16(b, at)) << 16 | Be16(b, at + 2) : 0;
}

// The link hands over the frame without its 4-byte header.
constexpr std::size_t InBody(std::size_t frameOffset) { return frameOffset - OV_FRAME_HDR_LEN; }
constexpr std::size_t kPayload = InBody(OV_MSG_OFF_PAYLOAD);

bool Number(const std::string& text, unsigned long most, unsigned long& out)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9) return false;
    out = std::strtoul(text.c_str(), nullptr, 10);
    return out <= most;
}

// "A.B=REST": A and B bytes.
bool Pair(const std::string& option, unsigned long& a, unsigned long& b, std::string& rest)
{
    const std::size_t dot = option.find('.');
    const std::size_t equals = option.find('=');
    if (dot == std::string::npos || equals == std::string::npos || dot > equals) return false;
    rest = option.substr(equals + 1);
    return Number(option.substr(0, dot), 255, a) && Number(option.substr(dot + 1, equals - dot - 1), 255, b);
}

}  // namespace

EOSPF3DaemonStandIn::EOSPF3DaemonStandIn() : m_learnedBlock{0, 0, 0, 0, 0, 0, 0, 1} {}

EOSPF3DaemonStandIn::Bytes EOSPF3DaemonStandIn::Frame(uint8_t port, uint16_t sequence, uint8_t code,
                                                      uint8_t subCode, uint8_t returnCode, uint8_t option,
                                                      const Bytes& payload)
{
    const std::size_t body = OV_MSG_HDR_LEN + payload.size();
    Bytes f(OV_FRAME_HEAD_LEN + payload.size(), 0);
    f[OV_FRAME_OFF_KIND] = OV_APP_OSPF3;
    f[OV_FRAME_OFF_PORT] = port;
    f[OV_FRAME_OFF_LENGTH] = static_cast<uint8_t>(body >> 8);
    f[OV_FRAME_OFF_LENGTH + 1] = static_cast<uint8_t>(body);
    f[OV_MSG_OFF_SEQ] = static_cast<uint8_t>(sequence >> 8);
    f[OV_MSG_OFF_SEQ + 1] = static_cast<uint8_t>(sequence);
    f[OV_MSG_OFF_CODE] = code;
    f[OV_MSG_OFF_SUBCODE] = subCode;
    f[OV_MSG_OFF_RC] = returnCode;
    f[OV_MSG_OFF_OPTION] = option;
    f[OV_MSG_OFF_LENGTH] = static_cast<uint8_t>(payload.size() >> 8);
    f[OV_MSG_OFF_LENGTH + 1] = static_cast<uint8_t>(payload.size());
    std::copy(payload.begin(), payload.end(), f.begin() + OV_FRAME_HEAD_LEN);
    return f;
}

void EOSPF3DaemonStandIn::SetReturnCode(uint8_t code, uint8_t subCode, uint8_t returnCode)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_returnCodes[{code, subCode}] = returnCode;
}

void EOSPF3DaemonStandIn::SetLearnedBlock(const Bytes& block)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_learnedBlock = block;
}

bool EOSPF3DaemonStandIn::SetAnswerFromOption(const std::string& option)
{
    unsigned long code = 0, subCode = 0, value = 0;
    std::string rest;
    if (!Pair(option, code, subCode, rest) || rest.empty()) return false;
    if (code == OV_OSPF3_CODE_ROUTER && subCode == OV_OSPF3_SUB_LEARNED_REPLY) {
        const Bytes block = EFakeDaemon::ReadByteFile(rest);
        // The block and the client's record must fit one frame.
        if (block.empty() || block.size() > OV_FRAME_MAX - OV_FRAME_HEAD_LEN - OV_OSPF3_CLIENT_LEN) return false;
        SetLearnedBlock(block);
        return true;
    }
    if (!Number(rest, 255, value)) return false;
    SetReturnCode(static_cast<uint8_t>(code), static_cast<uint8_t>(subCode), static_cast<uint8_t>(value));
    return true;
}

void EOSPF3DaemonStandIn::CueTrace(uint8_t level, uint8_t subCode, const std::string& text)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_cues.push_back({level, subCode, text});
}

bool EOSPF3DaemonStandIn::CueTraceFromOption(const std::string& option)
{
    unsigned long level = 0, subCode = 0;
    std::string text;
    if (!Pair(option, level, subCode, text)) return false;
    if (subCode != OV_OSPF3_TRACE_TEXT && subCode != OV_OSPF3_TRACE_BINARY) return false;
    if (text.size() > OV_FRAME_MAX - OV_FRAME_HEAD_LEN) return false;
    CueTrace(static_cast<uint8_t>(level), static_cast<uint8_t>(subCode), text);
    return true;
}

std::vector<EOSPF3DaemonStandIn::Bytes> EOSPF3DaemonStandIn::Handle(const DaemonFrame& frame)
{
    if (frame.app == OV_APP_OSPF3) return Request(frame);
    std::lock_guard<std::mutex> guard(m_lock);
    const std::string port = "port " + std::to_string(frame.port);
    if (frame.app != OV_APP_CONTROL) {
        Note("ospf6d " + port + " application " + std::to_string(frame.app) + ": ignored");
    } else if (frame.Code() == kOV_MSG_GLOBAL_SET_TRACE_LEVEL) {
        Note("ospf6d " + port + " trace level " + std::to_string(frame.Option()));
    } else if (frame.Code() == OV_MSG_ATTACH) {
        Note("ospf6d link attach, option " + std::to_string(frame.Option()));
    } else if (frame.Code() == kOV_MSG_GLOBAL_CLEAR_FINAL) {
        // The link echoes the clear; the port starts afresh when it comes back.
        m_requests.erase(frame.port);
        Note("ospf6d " + port + " detach, final clear");
    } else {
        Note("ospf6d " + port + " control code " + std::to_string(frame.Code()) + " value " +
             std::to_string(frame.Option()));
    }
    return {};
}

std::vector<EOSPF3DaemonStandIn::Bytes> EOSPF3DaemonStandIn::Request(const DaemonFrame& frame)
{
    const Bytes& body = frame.body;
    std::lock_guard<std::mutex> guard(m_lock);
    std::string note = "ospf6d port " + std::to_string(frame.port);
    if (body.size() < OV_MSG_HDR_LEN) {
        Note(note + ": a frame of " + std::to_string(body.size()) + " bytes without its message header, dropped");
        return {};
    }
    const uint16_t sequence = Be16(body, InBody(OV_MSG_OFF_SEQ));
    const uint8_t code = body[InBody(OV_MSG_OFF_CODE)];
    const uint8_t subCode = body[InBody(OV_MSG_OFF_SUBCODE)];
    const std::size_t total = body.size() + OV_FRAME_HDR_LEN;
    note += " seq " + std::to_string(sequence) + " " + std::to_string(code) + "/" + std::to_string(subCode);
    const Ospf6dRequest* request = nullptr;
    bool codeKnown = false;
    for (const Ospf6dRequest& r : kRequests) {
        codeKnown = codeKnown || r.code == code;
        if (r.code == code && r.subCode == subCode) request = &r;
    }
    uint8_t returnCode = OV_OSPF3_RC_OK;
    if (request == nullptr) {
        returnCode = codeKnown ? OV_OSPF3_RC_UNKNOWN_SUBCODE : OV_OSPF3_RC_UNKNOWN_CODE;
    } else if (total < request->least || Be16(body, InBody(OV_MSG_OFF_LENGTH)) != total - OV_FRAME_HEAD_LEN) {
        returnCode = OV_OSPF3_RC_MSG_SHORT;
    } else {
        note += std::string(" ") + request->name;
        if (code != OV_OSPF3_CODE_PORT) note += ", router " + std::to_string(Be32(body, kPayload + OV_OSPF3_ROUTER_INDEX));
        if (code == OV_OSPF3_CODE_ROUTER && subCode == OV_OSPF3_SUB_ENABLE) {
            note += body[kPayload + OV_OSPF3_RTR_SR_ENABLED] != 0 ? ", segment routing on, " : ", segment routing off, ";
            note += std::to_string(Be32(body, kPayload + OV_OSPF3_RTR_SRGB_COUNT)) + " SRGB ranges";
        } else if (code != OV_OSPF3_CODE_PORT && code != OV_OSPF3_CODE_ROUTER) {
            note += (code == OV_OSPF3_CODE_USER_LSA ? ", group " : ", object ") +
                    std::to_string(Be32(body, kPayload + OV_OSPF3_OBJ_ID));
            if (code == OV_OSPF3_CODE_USER_LSA) {
                note += ", user LSA " + std::to_string(Be32(body, kPayload + OV_OSPF3_ULSA_ID)) + " type " +
                        std::to_string(body[kPayload + OV_OSPF3_ULSA_TYPE]);
            }
        }
        const auto set = m_returnCodes.find({code, subCode});
        if (set != m_returnCodes.end()) returnCode = set->second;
    }
    note += ", " + std::to_string(total) + " bytes -> " + std::to_string(returnCode);
    // The echo: the request with its return code.
    std::vector<Bytes> out;
    Bytes echo = Frame(frame.port, sequence, code, subCode, returnCode, 0,
                       Bytes(body.begin() + std::min(body.size(), kPayload), body.end()));
    out.push_back(std::move(echo));
    if (request != nullptr && code == OV_OSPF3_CODE_ROUTER && subCode == OV_OSPF3_SUB_LEARNED_REQUEST &&
        returnCode == OV_OSPF3_RC_OK) {
        Bytes payload(body.begin() + kPayload + OV_OSPF3_REQ_CLIENT,
                      body.begin() + kPayload + OV_OSPF3_REQ_CLIENT + OV_OSPF3_CLIENT_LEN);
        payload.insert(payload.end(), m_learnedBlock.begin(), m_learnedBlock.end());
        out.push_back(Frame(frame.port, sequence, OV_OSPF3_CODE_ROUTER, OV_OSPF3_SUB_LEARNED_REPLY, OV_OSPF3_RC_OK, 0,
                            payload));
        note += ", learned block of " + std::to_string(m_learnedBlock.size()) + " bytes sent";
    }
    Note(note);
    if (m_requests[frame.port]++ == 0) {
        for (const TraceCue& cue : m_cues) {
            out.push_back(Frame(frame.port, 0, OV_OSPF3_CODE_TRACE, cue.subCode, 0, cue.level,
                                Bytes(cue.text.begin(), cue.text.end())));
            Note("ospf6d port " + std::to_string(frame.port) + " trace at level " + std::to_string(cue.level) +
                 " sent");
        }
    }
    return out;
}

std::vector<std::string> EOSPF3DaemonStandIn::Record() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_record;
}

std::vector<std::string> EOSPF3DaemonStandIn::TakeRecord()
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<std::string> out;
    out.swap(m_record);
    return out;
}

void EOSPF3DaemonStandIn::Serve(EFakeDaemon& link)
{
    link.SetFrameScript([this](const DaemonFrame& frame) { return Handle(frame); });
}

bool InstallOspf6dScripts(const std::string& root, const std::string& name, const std::string& binary, int port,
                          const std::vector<std::string>& answers)
{
    std::string options;
    for (const std::string& answer : answers) options += " --answer " + ShellQuoted(answer);
    return InstallStandInScripts(root, name, binary, port, options, "ospf6d");
}

}  // namespace EmProto_Sim
