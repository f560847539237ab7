/*
 * Turns incoming link frames into the frames a scripted daemon sends back. The setters and their
 * option-string twins load answers and cues; Handle records control and foreign frames and passes
 * PIM-SM messages to Request, which builds its output in a fixed order: answer, reports,
 * first-request traces and statistics, then frames cued for the port. One non-recursive mutex
 * covers the state: the public members take it, while Request and Note rely on the caller holding
 * it. Answers, reports, traces and statistics stay loaded, whereas frames cued for a port are
 * spent once sent.
 */
#include "ePIMDaemonStandIn.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "ov_wire_pimsm.h"

namespace EmProto_Sim {

namespace {

using Bytes = EPIMDaemonStandIn::Bytes;

// Reads four bytes, most significant first. When fewer than four are left it gives 0 instead of
// reading past the end, so ids a short message lacks show up as 0: Ids on an empty payload with
// count 3 gives "0.0.0".
uint32_t Word(const Bytes& b, std::size_t at)
{
    if (at + 4 > b.size()) return 0;
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// Appends v in the byte order Word reads. The shift runs 24, 16, 8, 0 and ends the loop at -8, so
// it has to stay a signed type.
void PutWord(Bytes& b, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(v >> shift));
}

// The requests pimd answers: code, sub-code and what the record calls them.
struct Kind {
    uint8_t code, subCode;
    const char* name;
    // Steers Request as well: 0 leaves the ids out of the record line, and 3 marks a range, the
    // only sort kept in m_enabled.
    int ids;  // leading ids: router, interface, range
};
// Only pairs listed here are echoed. The names reach both the record and Enabled, as in "RR enable
// 1.2.3", so a changed name changes both texts.
constexpr Kind kKinds[] = {
    {OV_PIM_ROUTER, OV_PIM_ENABLE, "router enable", 1},      {OV_PIM_ROUTER, OV_PIM_DISABLE, "router disable", 1},
    {OV_PIM_INTERFACE, OV_PIM_ENABLE, "interface enable", 2}, {OV_PIM_INTERFACE, OV_PIM_DISABLE, "interface disable", 2},
    {OV_PIM_MGR, OV_PIM_ENABLE, "MGR enable", 3},            {OV_PIM_MGR, OV_PIM_DISABLE, "MGR disable", 3},
    {OV_PIM_RR, OV_PIM_ENABLE, "RR enable", 3},              {OV_PIM_RR, OV_PIM_DISABLE, "RR disable", 3},
    {OV_PIM_MDT, OV_PIM_ENABLE, "MDT enable", 3},            {OV_PIM_MDT, OV_PIM_DISABLE, "MDT disable", 3},
    {OV_PIM_CGR, OV_PIM_ENABLE, "CGR enable", 3},            {OV_PIM_CGR, OV_PIM_DISABLE, "CGR disable", 3},
    {OV_PIM_PORT, OV_PIM_PORT_PARAMETERS, "port parameters", 0},
    {OV_PIM_PORT, OV_PIM_PORT_FILTERS, "source filter list", 0},
};

// The pointer leads into the constant table and stays valid; nullptr tells Request that the pair
// is unknown.
const Kind* FindKind(uint8_t code, uint8_t subCode)
{
    for (const Kind& k : kKinds) {
        if (k.code == code && k.subCode == subCode) return &k;
    }
    return nullptr;
}

// The enable whose range a report of `code` names.
uint8_t ReportedBy(uint8_t code)
{
    // A result of 0 means no such report and equals no request code in kKinds. CueReportFromOption
    // refuses a code on it, and Request compares the result with the enable just echoed: report
    // code 6 goes with request code 4, the RR enable.
    switch (code) {
    case OV_PIM_RR_SG_STATE: return OV_PIM_RR;
    case OV_PIM_MGR_REG_STATE:
    case OV_PIM_MGR_SG_STATE: return OV_PIM_MGR;
    case OV_PIM_MDT_SG_STATE: return OV_PIM_MDT;
    default: return 0;
    }
}

// Accepts decimal digits only, which shuts out the signs and leading blanks strtoul would take;
// "-1" would otherwise wrap to a huge value. The output is written even when it exceeds the limit,
// so read it only after true.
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
    // getline yields no empty field after a trailing separator, so it is added here: "6.1.2."
    // becomes four parts, the last empty, and Number then refuses it. An empty text still gives no
    // parts.
    if (!text.empty() && text.back() == separator) parts.emplace_back();
    return parts;
}

std::string Ids(const Bytes& payload, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) text += (i ? "." : "") + std::to_string(Word(payload, 4 * i));
    return text;
}

}  // namespace

// Builds a frame with sequence number 0, since nothing writes those two bytes. Two lengths go in,
// high byte first: the frame's counts message header plus payload, the message's counts the
// payload or takes the stated value. Both fields are 16 bits wide, so the sizes must fit.
Bytes EPIMDaemonStandIn::Frame(uint8_t port, uint8_t code, uint8_t subCode, uint8_t returnCode, uint8_t option,
                               const Bytes& payload, int stated)
{
    Bytes b(OV_FRAME_HEAD_LEN, 0);
    const std::size_t length = OV_MSG_HDR_LEN + payload.size();
    // A negative value asks for the payload's own size; 0 is a real stated length.
    const std::size_t says = stated < 0 ? payload.size() : static_cast<std::size_t>(stated);
    b[OV_FRAME_OFF_KIND] = OV_APP_PIMSM;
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

void EPIMDaemonStandIn::SetAnswer(uint8_t code, uint8_t subCode, const Bytes& bytes)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // A second answer for the same pair replaces the first.
    m_answers[{code, subCode}] = bytes;
}

bool EPIMDaemonStandIn::SetAnswerFromOption(const std::string& option)
{
    // Cuts at the first '=', so the file name may itself contain one. The key is checked before
    // the file is read, and the lock is left to SetAnswer because taking it here too would lock it
    // twice.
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

void EPIMDaemonStandIn::CueReport(uint8_t code, uint8_t subCode, uint32_t source, uint32_t group)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Reports are not used up: each one goes out again after every matching enable that succeeds,
    // and cueing the same one twice sends it twice.
    m_reports.push_back({code, subCode, source, group});
}

bool EPIMDaemonStandIn::CueReportFromOption(const std::string& option)
{
    const auto parts = Split(option, '.');
    unsigned long v[4] = {};
    if (parts.size() != 4) return false;
    for (int i = 0; i < 4; ++i) {
        // Code and sub-code must fit a byte; source and group index may use 32 bits.
        if (!Number(parts[i], i < 2 ? 255 : 0xFFFFFFFFul, v[i])) return false;
    }
    if (ReportedBy(static_cast<uint8_t>(v[0])) == 0) return false;
    CueReport(static_cast<uint8_t>(v[0]), static_cast<uint8_t>(v[1]), static_cast<uint32_t>(v[2]),
              static_cast<uint32_t>(v[3]));
    return true;
}

void EPIMDaemonStandIn::CueTrace(uint8_t level, uint8_t subCode, uint8_t returnCode, const std::string& text)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Traces go out only on a port's first answered request, so a port already past it gets a
    // later cue only after its final clear. The same holds for statistics.
    m_traces.push_back({level, subCode, returnCode, text});
}

bool EPIMDaemonStandIn::CueTraceFromOption(const std::string& option)
{
    const std::size_t equals = option.find('=');
    if (equals == std::string::npos) return false;
    const auto key = Split(option.substr(0, equals), '.');
    unsigned long level = 0, subCode = 0, code = 0;
    // Sub-code must be 1 to 3. The text after the first '=' may be empty or hold more '=' signs.
    if (key.size() != 3 || !Number(key[0], 255, level) || !Number(key[1], 3, subCode) || subCode == 0 ||
        !Number(key[2], 255, code)) {
        return false;
    }
    CueTrace(static_cast<uint8_t>(level), static_cast<uint8_t>(subCode), static_cast<uint8_t>(code),
             option.substr(equals + 1));
    return true;
}

void EPIMDaemonStandIn::CueStat(uint32_t id, uint32_t value)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_stats.emplace_back(id, value);
}

bool EPIMDaemonStandIn::CueStatFromOption(const std::string& option)
{
    const auto parts = Split(option, '=');
    unsigned long id = 0, value = 0;
    // Splitting on every '=' means a second one gives three parts and a refusal.
    if (parts.size() != 2 || !Number(parts[0], 0xFFFFFFFFul, id) || !Number(parts[1], 0xFFFFFFFFul, value)) {
        return false;
    }
    CueStat(static_cast<uint32_t>(id), static_cast<uint32_t>(value));
    return true;
}

void EPIMDaemonStandIn::Cue(uint8_t port, const Bytes& frame)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Frames keep their cue order and are sent as given; the port chooses the queue and is not
    // written into the frame.
    m_cued[port].push_back(frame);
}

// Call with m_lock held.
void EPIMDaemonStandIn::Note(const std::string& line) { m_record.push_back("pimd " + line); }

std::vector<Bytes> EPIMDaemonStandIn::Handle(const DaemonFrame& frame)
{
    // Held for the whole frame, so lines and answers of one frame never mix with another's.
    // Request and Note run under it and must not lock again.
    std::lock_guard<std::mutex> guard(m_lock);
    const std::string port = "port " + std::to_string(frame.port);
    if (frame.app == OV_APP_CONTROL) {
        switch (frame.Code()) {
        case OV_MSG_ATTACH: Note(port + " attach"); break;
        case kOV_MSG_GLOBAL_SET_TRACE_LEVEL: Note(port + " trace level " + std::to_string(frame.Option())); break;
        case kOV_MSG_GLOBAL_CLEAR_FINAL:
            Note(port + " detach, final clear");
            // This, not the attach, is what makes a port new again: its next answered request
            // brings the traces and statistics once more. Frames waiting in m_cued survive.
            m_seen.erase(frame.port);
            m_enabled.erase(frame.port);
            break;
        default: Note(port + " control " + std::to_string(frame.Code())); break;
        }
        return {};
    }
    if (frame.app != OV_APP_PIMSM) {
        Note(port + " application " + std::to_string(frame.app) + ", " + std::to_string(frame.body.size()) +
             " bytes, not pimd's");
        return {};
    }
    return Request(frame.port, frame.body);
}

std::vector<Bytes> EPIMDaemonStandIn::Request(uint8_t portNumber, const Bytes& body)
{
    const std::string port = "port " + std::to_string(portNumber);
    if (body.size() < OV_MSG_HDR_LEN) {
        Note(port + " frame of " + std::to_string(body.size()) + " bytes, shorter than its header");
        return {};
    }
    const uint16_t sequence = static_cast<uint16_t>((body[0] << 8) | body[1]);
    const uint8_t code = body[2], subCode = body[3];
    const Bytes payload(body.begin() + OV_MSG_HDR_LEN, body.end());
    const std::string head = port + " seq " + std::to_string(sequence) + " " + std::to_string(code) + "/" +
                             std::to_string(subCode);
    std::vector<Bytes> out;
    const auto answer = m_answers.find({code, subCode});
    if (code == OV_PIM_INTERFACE && (subCode == OV_PIM_IF_LEARNED_MDT || subCode == OV_PIM_IF_LEARNED_CRP)) {
        // The answer begins with the request's client record and ids.
        if (payload.size() < OV_PIM_LRQ_MDT_BODY) {
            Note(head + " learned request of " + std::to_string(payload.size()) + " bytes, too short");
            return {};
        }
        // The canned bytes follow this copied prefix, so an answer set for a learned request must
        // leave out the client record and ids.
        Bytes reply(payload.begin(), payload.begin() + OV_PIM_LRQ_MDT_BODY);
        if (answer != m_answers.end()) {
            reply.insert(reply.end(), answer->second.begin(), answer->second.end());
        } else if (subCode == OV_PIM_IF_LEARNED_CRP) {
            reply.resize(OV_PIM_CLIENT_LEN + OV_PIM_CRP_FIRST_BLOCK, 0);  // no group blocks
        }
        // The name is read up to its NUL or 128 bytes, whichever comes first, as a full field may
        // have no NUL.
        const std::string client(reinterpret_cast<const char*>(payload.data()),
                                 strnlen(reinterpret_cast<const char*>(payload.data()), 128));
        Note(head + (subCode == OV_PIM_IF_LEARNED_MDT ? " learned MDT" : " learned C-RP") + " request of " + client +
             " for " + Ids(Bytes(payload.begin() + OV_PIM_LRQ_ROUTER, payload.end()), 2) +
             (subCode == OV_PIM_IF_LEARNED_CRP && payload.size() > OV_PIM_LRQ_FLAG
                  ? " flag " + std::to_string(payload[OV_PIM_LRQ_FLAG])
                  : "") +
             " -> " + std::to_string(reply.size() - OV_PIM_CLIENT_LEN) + " bytes after the record");
        out.push_back(Frame(portNumber, code, subCode, 0, 0, reply));
    } else if (const Kind* kind = FindKind(code, subCode)) {
        // No answer, or an empty one, means success.
        const uint8_t rc = answer != m_answers.end() && !answer->second.empty() ? answer->second.front() : 0;
        const std::string ids = Ids(payload, kind->ids);
        Note(head + " " + kind->name + (ids.empty() ? "" : " " + ids) + " (" + std::to_string(payload.size()) +
             " bytes) -> " + std::to_string(rc));
        // The echo: the whole message, sized as it came, with the code.
        Bytes echo = {OV_APP_PIMSM, portNumber, static_cast<uint8_t>(body.size() >> 8),
                      static_cast<uint8_t>(body.size())};
        // Copied from the body rather than built with Frame, which would lose the request's
        // sequence number and its own stated length.
        echo.insert(echo.end(), body.begin(), body.end());
        echo[OV_MSG_OFF_RC] = rc;
        out.push_back(echo);
        // A refused enable is not listed, and a refused disable leaves its range listed. The key
        // is the ids alone, so one triple holds one kind.
        if (kind->ids == 3 && rc == 0) {
            auto& enabled = m_enabled[portNumber];
            if (subCode == OV_PIM_ENABLE) {
                enabled[ids] = kind->name;
            } else {
                enabled.erase(ids);
            }
        }
        if (subCode == OV_PIM_ENABLE && rc == 0) {
            for (const Report& r : m_reports) {
                if (ReportedBy(r.code) != code) continue;
                Bytes report;
                // The report names the range by the enable's own three ids, then adds the cued
                // source and group index: five words, 20 bytes.
                for (uint32_t v : {Word(payload, 0), Word(payload, 4), Word(payload, 8), r.source, r.group}) {
                    PutWord(report, v);
                }
                Note(port + " report " + std::to_string(r.code) + "/" + std::to_string(r.subCode) + " for " + ids +
                     " source " + std::to_string(r.source) + " group " + std::to_string(r.group));
                out.push_back(Frame(portNumber, r.code, r.subCode, 0, 0, report));
            }
        }
    } else {
        Note(head + " not a request of pimd's (" + std::to_string(payload.size()) + " bytes)");
        return {};
    }
    // insert reports true only when the port was not yet in the set, which limits this block to
    // one run until the final clear. A request echoed with a nonzero code counts too.
    if (m_seen.insert(portNumber).second) {
        for (const Trace& t : m_traces) {
            const Bytes text(t.text.begin(), t.text.end());
            Note(port + " trace level " + std::to_string(t.level) + " " + std::to_string(t.subCode) + "/" +
                 std::to_string(t.returnCode) + (t.text.empty() ? "" : ": " + t.text));
            // The level travels in the option field. A return-code trace is sent without its text,
            // though the record line above still shows it.
            out.push_back(Frame(portNumber, OV_PIM_TRACE, t.subCode, t.returnCode, t.level,
                                t.subCode == OV_PIM_TRACE_RETURN_CODE ? Bytes() : text));
        }
        for (const auto& [id, value] : m_stats) {
            Bytes record;
            for (uint32_t v : {id, 0u, value}) PutWord(record, v);
            Note(port + " statistic " + std::to_string(id) + " = " + std::to_string(value));
            out.push_back(EFakeDaemon::ControlFrame(OV_MSG_STATS, 0, portNumber, record));
        }
    }
    auto cued = m_cued.find(portNumber);
    if (cued != m_cued.end()) {
        for (Bytes& frame : cued->second) out.push_back(std::move(frame));
        // Erased after the move, so the frames go out once.
        m_cued.erase(cued);
    }
    return out;
}

std::vector<std::string> EPIMDaemonStandIn::Record() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_record;
}

std::vector<std::string> EPIMDaemonStandIn::TakeRecord()
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<std::string> out;
    // The swap hands over the lines and empties the record in one step under the lock, so no line
    // is lost or given twice.
    out.swap(m_record);
    return out;
}

std::vector<std::string> EPIMDaemonStandIn::Enabled(uint8_t port) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<std::string> out;
    const auto found = m_enabled.find(port);
    if (found == m_enabled.end()) return out;
    // Order is that of the id strings, not of the numbers: "1.2.10" comes before "1.2.3".
    for (const auto& [ids, kind] : found->second) out.push_back(kind + " " + ids);
    return out;
}

void EPIMDaemonStandIn::Serve(EFakeDaemon& link)
{
    // The script holds a bare pointer to this object, which must therefore outlive the last frame
    // the link passes to it.
    link.SetFrameScript([this](const DaemonFrame& frame) { return Handle(frame); });
}

}  // namespace EmProto_Sim
