#include "eLDPDaemonStandIn.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <fstream>
#include <sstream>

#include "ov_wire_ldp.h"

namespace EmProto_Sim {

namespace {

std::string Hex(const std::vector<uint8_t>& bytes, std::size_t limit)
{
    std::string out;
    char cell[4];
    for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
        std::snprintf(cell, sizeof cell, "%02x", bytes[i]);
        out += cell;
    }
    if (bytes.size() > limit) out += "..";
    return out;
}

uint16_t Be16(const std::vector<uint8_t>& b, std::size_t at)
{
    return at + 2 <= b.size() ? static_cast<uint16_t>(b[at] << 8 | b[at + 1]) : 0;
}

uint32_t Be32(const std::vector<uint8_t>& b, std::size_t at)
{
    return at + 4 <= b.size() ? static_cast<uint32_t>(Be16(b, at)) << 16 | Be16(b, at + 2) : 0;
}

// Offsets of the frame's fields in the link's body (the frame header gone).
constexpr std::size_t kBody = OV_FRAME_HDR_LEN;
constexpr std::size_t At(std::size_t frameOffset) { return frameOffset - kBody; }

}  // namespace

const std::set<uint16_t>& ELDPDaemonStandIn::AnsweredTypes()
{
    static const std::set<uint16_t> types = {kLdpMsgAdvFecRange,      kLdpMsgRouter,         kLdpMsgInterface,
                                             kLdpMsgTargetedPeer,     kLdpMsgFlushMac,       kLdpMsgIncludeIpFecRange,
                                             kLdpMsgReqFecRange,      kLdpMsgAdvFecRangeV6,  kLdpMsgTargetedPeerV6};
    return types;
}

const std::set<uint16_t>& ELDPDaemonStandIn::SilentTypes()
{
    // The label requests are answered, when at all, by the answers the
    // state holds.
    static const std::set<uint16_t> types = {kLdpMsgL2InterfaceRange, kLdpMsgL2VCRange,     kLdpMsgPortParams,
                                             kLdpMsgInstallLabels,    kLdpMsgMulticastLeafRange, kLdpMsgLearnedLabels,
                                             kLdpMsgAtmLabels};
    return types;
}

ELDPDaemonStandIn::Bytes ELDPDaemonStandIn::Frame(uint8_t port, uint16_t type, uint8_t status, uint8_t subType,
                                                  const Bytes& body)
{
    const std::size_t length = OV_LDP_HDR_LEN + body.size();
    const uint8_t head[OV_LDP_HEAD_LEN] = {OV_APP_LDP,
                                           port,
                                           static_cast<uint8_t>(length >> 8),
                                           static_cast<uint8_t>(length),
                                           OV_LDP_VERSION,
                                           status,
                                           subType,
                                           0,
                                           static_cast<uint8_t>(type >> 8),
                                           static_cast<uint8_t>(type),
                                           static_cast<uint8_t>(body.size() >> 8),
                                           static_cast<uint8_t>(body.size())};
    Bytes frame(OV_LDP_HEAD_LEN + body.size());
    std::copy(std::begin(head), std::end(head), frame.begin());
    std::copy(body.begin(), body.end(), frame.begin() + OV_LDP_HEAD_LEN);
    return frame;
}

void ELDPDaemonStandIn::SetStatus(uint16_t type, uint8_t status)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_status[type] = status;
}

void ELDPDaemonStandIn::AddAnswer(uint16_t type, uint16_t answerType, const Bytes& body)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_answers.emplace(type, std::make_pair(answerType, body));
}

bool ELDPDaemonStandIn::ParseState(const std::string& text, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string verb;
        if (!(words >> verb)) continue;
        unsigned type = 0, value = 0;
        const bool numbers = static_cast<bool>(words >> type >> value) && type <= 0xffff;
        if (verb == "status" && numbers && value <= 0xff) {
            std::string rest;
            if (!(words >> rest)) {
                SetStatus(static_cast<uint16_t>(type), static_cast<uint8_t>(value));
                continue;
            }
        } else if (verb == "answer" && numbers && value <= 0xffff) {
            Bytes body;
            std::string pair;
            bool hex = true;
            while (hex && words >> pair) {
                hex = pair.size() % 2 == 0 && pair.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
                for (std::size_t i = 0; hex && i < pair.size(); i += 2) {
                    body.push_back(static_cast<uint8_t>(std::stoul(pair.substr(i, 2), nullptr, 16)));
                }
            }
            if (hex && body.size() <= 0xffff - OV_LDP_HDR_LEN) {
                AddAnswer(static_cast<uint16_t>(type), static_cast<uint16_t>(value), body);
                continue;
            }
        }
        error = "line " + std::to_string(number) + ": " + line;
        return false;
    }
    return true;
}

bool ELDPDaemonStandIn::LoadState(const std::string& path, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return ParseState(text.str(), error);
}

void ELDPDaemonStandIn::Note(const std::string& line) { m_record.push_back(line); }

// The object a configuration message names, by its object header: the
// router's local id, then the object's and its sub-object's where the
// message carries them.
void ELDPDaemonStandIn::Keep(uint8_t port, uint16_t type, const Bytes& body)
{
    if (body.size() < At(OV_LDP_OBJ_OFF_ROUTER) + 4) return;
    const uint8_t op = body[At(OV_LDP_OBJ_OFF_OP)];
    std::string object = std::to_string(type) + " " + std::to_string(Be32(body, At(OV_LDP_OBJ_OFF_ROUTER)));
    if (type != kLdpMsgRouter && body.size() >= At(OV_LDP_OBJ_OFF_OBJECT) + 4) {
        object += "." + std::to_string(Be32(body, At(OV_LDP_OBJ_OFF_OBJECT)));
    }
    const bool sub = type == kLdpMsgTargetedPeer || type == kLdpMsgTargetedPeerV6 || type == kLdpMsgL2VCRange;
    if (sub && body.size() >= At(OV_LDP_SUBOBJ_OFF_OBJECT) + 4) {
        object += "." + std::to_string(Be32(body, At(OV_LDP_SUBOBJ_OFF_OBJECT)));
    }
    if (op == kLdpOpEnable) {
        m_configured[port][object] = "on";
    } else if (op == kLdpOpDisable) {
        m_configured[port][object] = "off";
    }
}

std::vector<ELDPDaemonStandIn::Bytes> ELDPDaemonStandIn::Handle(const DaemonFrame& frame)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const std::string port = "port " + std::to_string(frame.port);
    if (frame.app == OV_APP_CONTROL) {
        // A detach ends what the port configured; the link echoes it.
        if (frame.Code() == kOV_MSG_GLOBAL_CLEAR_FINAL) m_configured.erase(frame.port);
        Note("ldpd " + port + " control " + std::to_string(frame.Code()) + " " + std::to_string(frame.Option()));
        return {};
    }
    if (frame.app != OV_APP_LDP) {
        Note("ldpd " + port + " app " + std::to_string(frame.app) + " ignored");
        return {};
    }
    const Bytes& body = frame.body;
    if (body.size() < OV_LDP_HDR_LEN || static_cast<std::size_t>(OV_LDP_HDR_LEN) + Be16(body, At(OV_LDP_OFF_LENGTH)) != body.size()) {
        Note("ldpd " + port + " malformed " + Hex(body, 16));
        return {};
    }
    const uint16_t type = Be16(body, At(OV_LDP_OFF_MSG_TYPE));
    const uint8_t subType = body[At(OV_LDP_OFF_SUBTYPE)];
    std::string line = "ldpd " + port + " type " + std::to_string(type);
    // Port settings carry no object header: their sub-type names them.
    if (type == kLdpMsgPortParams) {
        line += "." + std::to_string(subType);
    } else if (body.size() > At(OV_LDP_OBJ_OFF_OP)) {
        line += " op " + std::to_string(body[At(OV_LDP_OBJ_OFF_OP)]);
    }
    line += " length " + std::to_string(body.size() + kBody);
    std::vector<Bytes> out;
    if (AnsweredTypes().count(type) != 0) {
        const auto set = m_status.find(type);
        const uint8_t status = set != m_status.end() ? set->second : static_cast<uint8_t>(kLdpStatusSuccess);
        Bytes answer = Frame(frame.port, type, status, subType, Bytes(body.begin() + At(OV_LDP_OFF_BODY), body.end()));
        out.push_back(std::move(answer));
        line += " answered " + std::to_string(status);
    } else if (SilentTypes().count(type) == 0) {
        line += " unknown";
    }
    Keep(frame.port, type, body);
    Note(line);
    const auto [first, last] = m_answers.equal_range(type);
    for (auto a = first; a != last; ++a) {
        out.push_back(Frame(frame.port, a->second.first, kLdpStatusSuccess, 0, a->second.second));
        Note("ldpd " + port + " sent type " + std::to_string(a->second.first) + " length " +
             std::to_string(out.back().size()));
    }
    return out;
}

std::vector<std::string> ELDPDaemonStandIn::Configured(uint8_t port) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<std::string> out;
    const auto found = m_configured.find(port);
    if (found == m_configured.end()) return out;
    for (const auto& [object, state] : found->second) out.push_back(object + " " + state);
    return out;
}

std::vector<std::string> ELDPDaemonStandIn::Record() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_record;
}

std::vector<std::string> ELDPDaemonStandIn::TakeRecord()
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<std::string> out;
    out.swap(m_record);
    return out;
}

void ELDPDaemonStandIn::Serve(EFakeDaemon& link)
{
    link.SetFrameScript([this](const DaemonFrame& frame) { return Handle(frame); });
}

bool InstallLdpdScripts(const std::string& root, const std::string& name, const std::string& binary, int port,
                        const std::string& state)
{
    const std::string options = state.empty() ? "" : " --state " + ShellQuoted(state);
    return InstallStandInScripts(root, name, binary, port, options, "ldpd");
}

}  // namespace EmProto_Sim
