/*
 * Plays the daemon's side of the BFD link. Serve hooks Handle into the link; from then on a
 * request is looked up in a fixed table, answered from its own bytes or from the canned sessions,
 * and written to the record as one line. Traces and statistics queued beforehand go out behind the
 * reply to the next request the table knows, then the queues are emptied. Return code, queues and
 * record share one mutex, so they can be set or read from another thread than the one running
 * Handle.
 */
#include "eBFDDaemonStandIn.h"

#include <cstdio>
#include <cstdlib>

#include "ov_wire_bfd.h"

namespace EmProto_Sim {

namespace {

// Big-endian read: the bytes 01 2c give 300. A field that reaches past the end reads as 0, so a
// request cut short is recorded with zero ids instead of reading outside the body.
uint16_t Be16(const std::vector<uint8_t>& b, std::size_t at)
{
    return at + 2 <= b.size() ? static_cast<uint16_t>(b[at] << 8 | b[at + 1]) : 0;
}

uint32_t Be32(const std::vector<uint8_t>& b, std::size_t at)
{
    // All four bytes are checked at once; with the two halves checked on their own, a field cut in
    // the middle would come out as its upper half.
    return at + 4 <= b.size() ? static_cast<uint32_t>(Be16(b, at)) << 16 | Be16(b, at + 2) : 0;
}

void Put32(std::vector<uint8_t>& b, std::size_t at, uint32_t v)
{
    // The shifts run 24, 16, 8, 0, so 1000 is stored as 00 00 03 e8. Nothing is checked or grown
    // here: the buffer must already hold four bytes from `at`.
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// Offsets of the frame's fields in the link's body (the frame header gone).
constexpr std::size_t At(std::size_t frameOffset) { return frameOffset - OV_FRAME_HDR_LEN; }

// The requests the library sends: their names and how many ids lead them.
struct RequestRow {
    uint8_t code;
    uint8_t subCode;
    const char* name;
    // Number of ids Handle prints, joined by dots, after the name. It indexes kIdAt there, which
    // has three offsets, so a row must not ask for more than 3.
    int ids;
};
constexpr RequestRow kRequests[] = {
    {OV_BFD_CODE_ROUTER, OV_BFD_SUB_ENABLE, "router enable", 1},
    {OV_BFD_CODE_ROUTER, OV_BFD_SUB_DISABLE, "router disable", 1},
    {OV_BFD_CODE_ROUTER, OV_BFD_SUB_LEARNED, "sessions learned request", 0},
    {OV_BFD_CODE_INTERFACE, OV_BFD_SUB_ENABLE, "interface enable", 2},
    {OV_BFD_CODE_INTERFACE, OV_BFD_SUB_DISABLE, "interface disable", 2},
    {OV_BFD_CODE_SESSION, OV_BFD_SUB_ENABLE, "session enable", 3},
    {OV_BFD_CODE_SESSION, OV_BFD_SUB_DISABLE, "session disable", 3},
    {OV_BFD_CODE_PORT, OV_BFD_SUB_ENABLE, "port parameters", 0},
};

// The result points into the static table and stays valid. Null means the pair is unknown, which
// Handle answers with return code 1.
const RequestRow* FindRequest(uint8_t code, uint8_t subCode)
{
    for (const RequestRow& row : kRequests) {
        if (row.code == code && row.subCode == subCode) return &row;
    }
    return nullptr;
}

// A canned session record: discriminators, family, addresses, state Up (3),
// the peer's flags and the protocols it serves.
std::vector<uint8_t> Session(uint8_t family, const std::vector<uint8_t>& mine, const std::vector<uint8_t>& peer,
                             uint32_t discriminator, uint8_t protocols, uint8_t flags)
{
    std::vector<uint8_t> r(OV_BFD_SR_LEN, 0);
    Put32(r, OV_BFD_SR_MY_DISCRIMINATOR, discriminator);
    // Keeps the two ends apart: session 1 has peer discriminator 101, session 2 has 102.
    Put32(r, OV_BFD_SR_PEER_DISCRIMINATOR, discriminator + 100);
    r[OV_BFD_SR_FAMILY] = family;
    // Copies as many bytes as the caller lists, 4 or 16. After an IPv4 address the remaining bytes
    // of the field keep the zeros the record was created with.
    std::copy(mine.begin(), mine.end(), r.begin() + OV_BFD_SR_MY_ADDRESS);
    std::copy(peer.begin(), peer.end(), r.begin() + OV_BFD_SR_PEER_ADDRESS);
    r[OV_BFD_SR_TYPE] = 1;
    Put32(r, OV_BFD_SR_MIN_RX, 1000);
    Put32(r, OV_BFD_SR_TX, 1000);
    r[OV_BFD_SR_MULTIPLIER] = 3;
    r[OV_BFD_SR_STATE] = 3;
    r[OV_BFD_SR_PEER_STATE] = 3;
    r[OV_BFD_SR_PEER_FLAGS] = flags;
    Put32(r, OV_BFD_SR_UP_TIME, 42);
    r[OV_BFD_SR_PROTOCOLS] = protocols;
    return r;
}

}  // namespace

// `payloadLength` is written as given and not compared with the payload, because the library
// states less than it carries for some requests. The frame header's length does come from the real
// size: a 340-byte payload makes 352 bytes in all and a frame length of 348.
EBFDDaemonStandIn::Bytes EBFDDaemonStandIn::Frame(uint8_t port, uint16_t sequence, uint8_t code, uint8_t subCode,
                                                  uint8_t returnCode, uint8_t option, uint16_t payloadLength,
                                                  const Bytes& payload)
{
    Bytes f(OV_FRAME_HEAD_LEN + payload.size(), 0);
    const ov_frame_hdr head{OV_APP_BFD, port, static_cast<uint16_t>(f.size() - OV_FRAME_HDR_LEN)};
    const ov_msg_hdr msg{sequence, code, subCode, returnCode, option, payloadLength};
    ov_frame_head_write(f.data(), &head, &msg);
    std::copy(payload.begin(), payload.end(), f.begin() + OV_FRAME_HEAD_LEN);
    return f;
}

// The records lie end to end, each OV_BFD_SR_LEN long. Handle derives the session count from the
// total size, so a record added here is counted without further change.
EBFDDaemonStandIn::Bytes EBFDDaemonStandIn::CannedSessions()
{
    Bytes out = Session(OV_BFD_SR_FAMILY_IPV4, {192, 0, 2, 1}, {192, 0, 2, 2}, 1, 0x81, 0x24);
    const Bytes v6 = Session(OV_BFD_SR_FAMILY_IPV6, {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
                             {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}, 2, 0, 0x04);
    out.insert(out.end(), v6.begin(), v6.end());
    return out;
}

// Applies to replies built after the call. An unknown request is still answered with 1, whatever
// is set here.
void EBFDDaemonStandIn::SetAnswer(uint8_t returnCode)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_returnCode = returnCode;
}

void EBFDDaemonStandIn::CueTrace(uint8_t level, uint8_t subCode, const std::string& text)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_cues.push_back({level, subCode, text});
}

bool EBFDDaemonStandIn::CueTraceFromOption(const std::string& option)
{
    const std::size_t dot = option.find('.');
    const std::size_t equals = option.find('=');
    // The first '=' ends the numbers, so the text may itself hold dots and equal signs. "5=a.b" is
    // refused because its dot lies behind the '='.
    if (dot == std::string::npos || equals == std::string::npos || dot > equals) return false;
    char* end = nullptr;
    const long level = std::strtol(option.c_str(), &end, 10);
    // strtol must stop exactly at the dot, which refuses "5x.1=t". The range check has to precede
    // the cast to one byte, or 256 would turn into 0.
    if (end != option.c_str() + dot || level < 0 || level > 255) return false;
    const long subCode = std::strtol(option.c_str() + dot + 1, &end, 10);
    if (end != option.c_str() + equals || subCode < 0 || subCode > 255) return false;
    // CueTrace takes the lock itself, and std::mutex is not recursive, so this method must not
    // hold it here.
    CueTrace(static_cast<uint8_t>(level), static_cast<uint8_t>(subCode), option.substr(equals + 1));
    return true;
}

void EBFDDaemonStandIn::CueStatistic(uint32_t id, uint32_t value)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_statistics.emplace_back(id, value);
}

bool EBFDDaemonStandIn::CueStatisticFromOption(const std::string& option)
{
    const std::size_t equals = option.find('=');
    // An empty side is refused up front, since strtoul would read it as 0. "7=12" passes and
    // queues id 7 with value 12.
    if (equals == std::string::npos || equals == 0 || equals + 1 == option.size()) return false;
    char* end = nullptr;
    const unsigned long id = std::strtoul(option.c_str(), &end, 10);
    if (end != option.c_str() + equals) return false;
    const unsigned long value = std::strtoul(option.c_str() + equals + 1, &end, 10);
    if (*end != '\0' || id > 0xFFFFFFFFul || value > 0xFFFFFFFFul) return false;
    CueStatistic(static_cast<uint32_t>(id), static_cast<uint32_t>(value));
    return true;
}

// Takes no lock: the caller must hold m_lock, as Handle does for its whole run.
void EBFDDaemonStandIn::Note(const std::string& line) { m_record.push_back(line); }

std::vector<EBFDDaemonStandIn::Bytes> EBFDDaemonStandIn::Handle(const DaemonFrame& frame)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const std::string port = "port " + std::to_string(frame.port) + ": ";
    if (frame.app == OV_APP_CONTROL) {
        if (frame.Code() == OV_BFD_CONTROL_TRACE_LEVEL) Note(port + "trace level " + std::to_string(frame.Option()));
        // The fake daemon answers a detach with the final clear itself.
        if (frame.Code() == 2) Note(port + "detach, final clear");
        return {};
    }
    // Frames of other applications are dropped without a reply or a record line.
    if (frame.app != OV_APP_BFD) return {};
    const Bytes& b = frame.body;
    const std::size_t size = b.size() + OV_FRAME_HDR_LEN;
    // Must come before the fixed-index reads of code and subcode below. A 3-byte body is recorded
    // as 7 bytes, the 4-byte frame header included.
    if (b.size() < OV_MSG_HDR_LEN) {
        Note(port + "a frame of " + std::to_string(size) + " bytes, too short");
        return {};
    }
    const uint16_t sequence = Be16(b, 0);
    const uint8_t code = b[2];
    const uint8_t subCode = b[3];
    const RequestRow* row = FindRequest(code, subCode);
    if (row == nullptr) {
        Note(port + "unknown request " + std::to_string(code) + "/" + std::to_string(subCode) + ", " +
             std::to_string(size) + " bytes");
        // Returns before the queues are looked at, so traces and statistics wait for a request the
        // table knows.
        return {Frame(frame.port, sequence, code, subCode, 1, 0, 0, {})};
    }
    std::string line = port + row->name;
    static constexpr std::size_t kIdAt[] = {OV_BFD_RTR_ID, OV_BFD_IF_ID, OV_BFD_SESS_ID};
    if (row->ids > 0) {
        line += " " + std::to_string(Be32(b, At(OV_BFD_RTR_ID)));
        // Id 0 is already printed, hence the start at 1. A session request with ids 1, 1 and 1
        // becomes "session enable 1.1.1".
        for (int i = 1; i < row->ids; ++i) line += "." + std::to_string(Be32(b, At(kIdAt[i])));
    }
    line += ", " + std::to_string(size) + " bytes";
    std::vector<Bytes> out;
    const Bytes payload(b.begin() + OV_MSG_HDR_LEN, b.end());
    if (code == OV_BFD_CODE_ROUTER && subCode == OV_BFD_SUB_LEARNED) {
        line += ", router " + std::to_string(Be32(b, At(OV_BFD_LRQ_ROUTER)));
        // The answer: the client record as the request gave it, then the
        // canned records, the last part of the answer.
        Bytes answer(payload.begin(), payload.begin() + std::min<std::size_t>(payload.size(), OV_BFD_CLIENT_LEN));
        // Pads a short client record and the fields behind it with zeros, so the records start at
        // their fixed offset however little the request carried.
        answer.resize(OV_BFD_LRP_RECORDS, 0);
        const Bytes sessions = CannedSessions();
        // Sets the lower byte of a big-endian field whose upper byte stays 0: 2 for the two canned
        // sessions, and 255 at most.
        answer[OV_BFD_LRP_COUNT + 1] = static_cast<uint8_t>(sessions.size() / OV_BFD_SR_LEN);
        answer[OV_BFD_LRP_FLAGS + 1] = OV_BFD_LRP_FLAG_LAST;
        answer.insert(answer.end(), sessions.begin(), sessions.end());
        out.push_back(Frame(frame.port, sequence, code, subCode, m_returnCode, 0,
                            static_cast<uint16_t>(answer.size()), answer));
        line += ", answered with " + std::to_string(sessions.size() / OV_BFD_SR_LEN) + " sessions";
    } else {
        // Sends the whole payload back together with the length the request stated, even where the
        // two differ.
        out.push_back(Frame(frame.port, sequence, code, subCode, m_returnCode, 0, Be16(b, 6), payload));
        line += ", answered " + std::to_string(m_returnCode);
    }
    Note(line);
    for (const Cue& cue : m_cues) {
        const Bytes text(cue.text.begin(), cue.text.end());
        // A trace answers no request, so its sequence is 0, and its level travels in the option
        // byte.
        out.push_back(Frame(frame.port, 0, OV_BFD_CODE_TRACE, cue.subCode, 0, cue.level,
                            static_cast<uint16_t>(text.size()), text));
        Note(port + "trace sent at level " + std::to_string(cue.level));
    }
    m_cues.clear();
    if (!m_statistics.empty()) {
        // The link's statistics records: the id, a word, the value.
        Bytes records(OV_STAT_RECORD_LEN * m_statistics.size(), 0);
        for (std::size_t i = 0; i < m_statistics.size(); ++i) {
            Put32(records, i * OV_STAT_RECORD_LEN, m_statistics[i].first);
            Put32(records, i * OV_STAT_RECORD_LEN + 8, m_statistics[i].second);
            Note(port + "statistic " + std::to_string(m_statistics[i].first) + " = " +
                 std::to_string(m_statistics[i].second) + " sent");
        }
        out.push_back(EFakeDaemon::ControlFrame(OV_MSG_STATS, 0, frame.port, records));
        m_statistics.clear();
    }
    return out;
}

std::vector<std::string> EBFDDaemonStandIn::Record() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_record;
}

std::vector<std::string> EBFDDaemonStandIn::TakeRecord()
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<std::string> out;
    // The swap empties the record under the same lock that reads it, so a line noted meanwhile
    // lands in this call's result or the next one's.
    out.swap(m_record);
    return out;
}

void EBFDDaemonStandIn::Serve(EFakeDaemon& link)
{
    link.SetFrameScript([this](const DaemonFrame& frame) { return Handle(frame); });
}

bool InstallBfddScripts(const std::string& root, const std::string& name, const std::string& binary, int port)
{
    return InstallStandInScripts(root, name, binary, port, "", "bfdd");
}

}  // namespace EmProto_Sim
