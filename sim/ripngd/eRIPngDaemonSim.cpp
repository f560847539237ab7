/*
 * Plays the daemon's side of the link. Handle passes RIPng frames to HandleRipng, which has
 * ReadRipngFrame check them and Answer pick the handler for the request type; other frames at most
 * touch the port's entry and get no answer. State is kept per port in m_ports: routers, the
 * interfaces and ranges that belong to them, and frame counters. A handler builds its answer and
 * appends the outcome to a note, which becomes one line of the record. The entry points that touch
 * this state take m_lock themselves; Answer, the handlers, Sent and Note rely on it being held.
 */
#include "eRIPngDaemonSim.h"

#include <arpa/inet.h>

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "eWireBytes.h"
#include "ov_wire_ripng.h"

namespace EmProto_Sim {

namespace {

using EmProto_Wire::EWireReader;
using EmProto_Wire::EWireWriter;

// Success statuses (verdict 1) of the object requests. Notes in the record write verdict and
// status as a pair, so "-> 1/2" is an object that was modified.
constexpr uint16_t kAdded = 1, kModified = 2, kDeleted = 3;
// Error statuses (verdict 3) of the object requests.
constexpr uint16_t kUnknownRouter = 1, kCannotCreateRouter = 2;
// The numbers overlap between request types: 2 is an unknown interface here, an unknown range
// below and a router that cannot be created above. A status can only be read together with the
// request it answers.
constexpr uint16_t kUnknownInterface = 2, kInterfaceTaken = 3, kBadResponseMode = 4;
constexpr uint16_t kUnknownRange = 2, kBadPrefixLength = 3, kBadFirstPrefix = 4;
// Warning statuses (verdict 2).
constexpr uint16_t kRouterOptionUnknown = 1, kRatePeriodTooSmall = 1;
// RouterRequest strips option bits outside this mask before it stores the router, and answers with
// a warning.
constexpr uint8_t kKnownRouterOptions = OV_RIPNG_RTR_OPTION_MODE | OV_RIPNG_RTR_OPTION_FLAG;
constexpr uint8_t kHighestResponseCode = 2;
constexpr uint32_t kUpdateTimerFired = 1;

// The payload a request of type/subtype carries; -1: no such request.
int RequestLength(uint8_t type, uint8_t subtype)
{
    // ReadRipngFrame turns -1 into "unknown subtype" and any other mismatch into "bad length", so
    // 0 has to stay distinct from -1: it is a valid request without payload.
    switch (type) {
    case OV_VD_TYPE_CONTROL:
        if (subtype >= OV_RIPNG_CONTROL_OPEN && subtype <= OV_RIPNG_CONTROL_FLUSH_AFTER_STOP) return 0;
        return subtype == OV_RIPNG_CONTROL_RATE ? OV_RIPNG_RATE_LEN : -1;
    case OV_RIPNG_TYPE_STATISTICS:
        if (subtype == OV_RIPNG_STATS_REQ_FRAMES || subtype == OV_RIPNG_STATS_REQ_ROUTES) return 0;
        return subtype == OV_RIPNG_STATS_REQ_ROUTE_RANGE ? OV_RIPNG_SREQ_LEN : -1;
    case OV_RIPNG_TYPE_ROUTER:
    case OV_RIPNG_TYPE_INTERFACE:
    case OV_RIPNG_TYPE_ROUTE_RANGE:
        // A delete carries the same full payload as a set, though the handlers use little more
        // than its keys.
        if (subtype != OV_RIPNG_OBJECT_SET && subtype != OV_RIPNG_OBJECT_DELETE) return -1;
        return type == OV_RIPNG_TYPE_ROUTER ? OV_RIPNG_RTR_LEN
                                            : type == OV_RIPNG_TYPE_INTERFACE ? OV_RIPNG_IF_LEN : OV_RIPNG_RR_LEN;
    default:
        return -1;
    }
}

bool KnownType(uint8_t type)
{
    // Must list the same types as the switch in RequestLength. That function's -1 cannot tell an
    // unknown type from an unknown subtype, and the two get different statuses.
    return type == OV_VD_TYPE_CONTROL || type == OV_RIPNG_TYPE_STATISTICS || type == OV_RIPNG_TYPE_ROUTER ||
           type == OV_RIPNG_TYPE_INTERFACE || type == OV_RIPNG_TYPE_ROUTE_RANGE;
}


std::string Address(const uint8_t* bytes)
{
    // Starts zeroed, so a failed conversion yields an empty text. The caller's bytes must be a
    // full 16-byte address.
    char text[INET6_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET6, bytes, text, sizeof text);
    return text;
}

std::string Hex16(uint16_t v)
{
    std::ostringstream s;
    s << "0x" << std::hex << v;
    return s.str();
}

// The 16-bit router id, 2 bytes, a 32-bit number and a terminated text:
// the detail of an interface error.
RipngBytes InterfaceDetail(uint16_t router, uint16_t value, uint32_t number, const std::string& text)
{
    RipngBytes detail;
    // The writer appends to the vector it was given, so the text can follow the numbers directly.
    // A two-letter text makes 2 + 2 + 4 + 2 + 1 = 11 bytes.
    EWireWriter out(detail);
    out.U16(router);
    out.U16(value);
    out.U32(number);
    detail.insert(detail.end(), text.begin(), text.end());
    detail.push_back(0);
    return detail;
}

RipngBytes Detail16(uint16_t v)
{
    RipngBytes detail;
    EWireWriter(detail).U16(v);
    return detail;
}

// A word the shell takes as it is, whatever it holds.
std::string Quoted(const std::string& text)
{
    std::string out = "'";
    // Inside single quotes the shell treats only the quote itself as special, so each one closes
    // the word, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

RipngBytes RipngFrame(uint8_t port, uint16_t msgId, uint8_t type, uint8_t subtype, const RipngBytes& payload)
{
    RipngBytes frame;
    EWireWriter out(frame);
    out.U8(OV_APP_RIPNG);
    out.U8(port);
    // This length leaves out the first four bytes (application, port and the length itself); the
    // one further down counts the payload alone. Both are 16 bits wide, so the payload must be
    // small enough for the sum to fit.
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

uint16_t ReadRipngFrame(const uint8_t* frame, std::size_t size, RipngRequest& out)
{
    // The caller answers refused frames too, from the port and message id found here. Clearing
    // first means a frame that is cut short leaves defaults in the fields it did not reach, not
    // values of an earlier request.
    out = RipngRequest();
    EWireReader in(frame, size);
    uint8_t app = 0, reserved = 0;
    uint16_t length = 0, payloadLength = 0;
    // The chain stops at the first field that cannot be read, so the order of the operands is the
    // order on the wire.
    if (!in.U8(app) || !in.U8(out.port) || !in.U16(length) || !in.U8(out.version) || !in.U8(reserved) ||
        !in.U16(out.msgId) || !in.U8(out.type) || !in.U8(out.subtype) || !in.U16(payloadLength)) {
        return OV_VD_ST_BAD_LENGTH;
    }
    // Both lengths must agree with the bytes actually present; trailing bytes are refused just
    // like missing ones.
    if (length != size - OV_FRAME_HDR_LEN || payloadLength != in.Left()) return OV_VD_ST_BAD_LENGTH;
    out.payload.assign(in.Here(), in.Here() + in.Left());
    // The order of the checks decides which status is reported: a frame with a wrong version and
    // an unknown type is refused for its version.
    if (out.version != OV_VD_VERSION) return OV_VD_ST_VERSION;
    if (!KnownType(out.type)) return OV_VD_ST_UNKNOWN_TYPE;
    const int wanted = RequestLength(out.type, out.subtype);
    if (wanted < 0) return OV_VD_ST_UNKNOWN_SUBTYPE;
    // The exact match is what lets the handlers ignore the results of their reads: once a request
    // gets past here, its payload holds all the fields of its kind.
    if (static_cast<std::size_t>(wanted) != out.payload.size()) return OV_VD_ST_BAD_LENGTH;
    return 0;
}

RipngBytes RipngStatusFrame(uint8_t port, uint16_t msgId, uint8_t verdict, uint16_t code, const RipngBytes& detail)
{
    RipngBytes payload;
    EWireWriter out(payload);
    // The request's id goes into the payload as well as the header, and the verdict travels as the
    // frame's subtype.
    out.U16(msgId);
    out.U16(code);
    payload.insert(payload.end(), detail.begin(), detail.end());
    return RipngFrame(port, msgId, OV_VD_TYPE_STATUS, verdict, payload);
}

std::vector<RipngBytes> ERIPngDaemonSim::Handle(const DaemonFrame& frame)
{
    if (frame.app == OV_APP_RIPNG) {
        // The link delivers header fields and body apart, while HandleRipng wants the frame as
        // sent, so the four header bytes are rebuilt, length high byte first: a body of 300 bytes
        // gives 1 and 44.
        RipngBytes whole = {frame.app, frame.port, static_cast<uint8_t>(frame.body.size() >> 8),
                            static_cast<uint8_t>(frame.body.size())};
        whole.insert(whole.end(), frame.body.begin(), frame.body.end());
        return HandleRipng(whole.data(), whole.size());
    }
    // Taken only after the RIPng branch, because HandleRipng locks the same mutex, which is not
    // recursive.
    std::lock_guard<std::mutex> guard(m_lock);
    const std::string port = "port " + std::to_string(frame.port);
    if (frame.app != OV_APP_CONTROL) {
        Note(port + " application " + std::to_string(frame.app) + ": ignored");
    } else if (frame.Code() == kOV_MSG_GLOBAL_SET_TRACE_LEVEL) {
        // Indexing creates the port's entry if this is the first thing it is told.
        m_ports[frame.port].traceLevel = frame.Option();
        Note(port + " trace level " + std::to_string(frame.Option()));
    } else if (frame.Code() == OV_MSG_ATTACH) {
        Note("link attach, option " + std::to_string(frame.Option()));
    } else if (frame.Code() == kOV_MSG_GLOBAL_CLEAR_FINAL) {
        // The port left the link: it keeps nothing here (the link echoes it).
        m_ports.erase(frame.port);
        Note(port + " detach");
    } else {
        Note(port + " control code " + std::to_string(frame.Code()) + ": ignored");
    }
    return {};
}

std::vector<RipngBytes> ERIPngDaemonSim::HandleRipng(const uint8_t* frame, std::size_t size)
{
    RipngRequest request;
    // Parsing works on local data alone and needs no lock.
    const uint16_t refused = ReadRipngFrame(frame, size, request);
    std::lock_guard<std::mutex> guard(m_lock);
    // The first frame for a port creates its entry, even when that frame is refused.
    Port& p = m_ports[request.port];
    // Counted before the answer is built, while Sent counts the answers afterwards. A frame
    // statistics request thus includes itself but not its own two answers: as a port's first
    // request it reports 1 frame in and 0 out, and when repeated at once 2 in and 2 out.
    ++p.counters.framesIn;
    p.counters.bytesIn += static_cast<uint32_t>(size);
    std::vector<RipngBytes> answers;
    if (refused != 0) {
        Note("port " + std::to_string(request.port) + " msg " + std::to_string(request.msgId) + " frame of " +
             std::to_string(size) + " bytes, type " + std::to_string(request.type) + "/" +
             std::to_string(request.subtype) + " -> 3/" + Hex16(refused));
        answers.push_back(RipngStatusFrame(request.port, request.msgId, OV_VD_STATUS_ERROR, refused));
    } else {
        answers = Answer(request);
    }
    Sent(request.port, answers);
    return answers;
}

std::vector<RipngBytes> ERIPngDaemonSim::Answer(const RipngRequest& r)
{
    Port& p = m_ports[r.port];
    std::string note = "port " + std::to_string(r.port) + " msg " + std::to_string(r.msgId) + " ";
    std::vector<RipngBytes> answers;
    switch (r.type) {
    case OV_VD_TYPE_CONTROL:
        answers.push_back(Control(p, r, note));
        break;
    case OV_RIPNG_TYPE_STATISTICS:
        answers = Statistics(p, r, note);
        break;
    case OV_RIPNG_TYPE_ROUTER:
        answers.push_back(RouterRequest(p, r, note));
        break;
    case OV_RIPNG_TYPE_INTERFACE:
        answers.push_back(InterfaceRequest(p, r, note));
        break;
    // Only the route range type is left here, since ReadRipngFrame refuses types that KnownType
    // does not list.
    default:
        answers.push_back(RangeRequest(p, r, note));
        break;
    }
    Note(note);
    return answers;
}

RipngBytes ERIPngDaemonSim::Control(Port& p, const RipngRequest& r, std::string& note)
{
    // Indexed by the subtype, so the entries must follow the numbering of the control subtypes,
    // with an empty one for 0. RequestLength has already refused subtypes outside the table.
    static const char* const names[] = {"", "open", "start", "stop", "flush", "flush after stop", "rate control"};
    note += std::string("control ") + names[r.subtype];
    // The plain commands are acknowledged and change nothing: routers and ranges stay, and
    // UpdateTimerFired does not ask whether the port was started or stopped.
    if (r.subtype != OV_RIPNG_CONTROL_RATE) {
        note += " -> 1/1";
        return RipngStatusFrame(r.port, r.msgId, OV_VD_STATUS_SUCCESS, 1);
    }
    EWireReader in(r.payload.data(), r.payload.size());
    uint32_t period = 0, second = 0;
    in.U32(period);
    in.U32(second);
    note += " " + std::to_string(period) + " " + std::to_string(second);
    // Zero is the request to switch rate control off, not a period that is too short. A short one
    // also switches it off, even if it was on, and the warning's detail holds the period asked for
    // and the smallest one accepted.
    if (period != 0 && period < kMinimumRatePeriod) {
        p.rateControl = false;
        RipngBytes detail;
        EWireWriter out(detail);
        out.U32(period);
        out.U32(kMinimumRatePeriod);
        note += " -> 2/1, off";
        return RipngStatusFrame(r.port, r.msgId, OV_VD_STATUS_WARNING, kRatePeriodTooSmall, detail);
    }
    p.rateControl = period != 0;
    note += p.rateControl ? " -> 1/1, on" : " -> 1/1, off";
    return RipngStatusFrame(r.port, r.msgId, OV_VD_STATUS_SUCCESS, 1, RipngBytes{p.rateControl ? uint8_t{1} : uint8_t{0}});
}

std::vector<RipngBytes> ERIPngDaemonSim::Statistics(Port& p, const RipngRequest& r, std::string& note)
{
    std::vector<RipngBytes> out;
    RipngBytes report;
    EWireWriter w(report);
    if (r.subtype == OV_RIPNG_STATS_REQ_FRAMES) {
        const Counters& c = p.counters;
        w.U32(c.framesIn);
        w.U32(c.bytesIn);
        w.U32(c.framesOut);
        w.U32(c.bytesOut);
        note += "statistics frames -> 1/1, 4/4 " + std::to_string(c.framesIn) + " " + std::to_string(c.bytesIn) + " " +
                std::to_string(c.framesOut) + " " + std::to_string(c.bytesOut);
        // The status goes out before the report, and both carry the request's message id.
        out.push_back(RipngStatusFrame(r.port, r.msgId, OV_VD_STATUS_SUCCESS, 1));
        out.push_back(RipngFrame(r.port, r.msgId, OV_RIPNG_TYPE_STATISTICS, OV_RIPNG_STATS_FRAMES, report));
        return out;
    }
    if (r.subtype == OV_RIPNG_STATS_REQ_ROUTES) {
        // No RIPng on the wire here: no route was received or sent.
        w.U32(0);
        w.U32(0);
        note += "statistics routes -> 1/1, 4/5 0 0";
        out.push_back(RipngStatusFrame(r.port, r.msgId, OV_VD_STATUS_SUCCESS, 1));
        out.push_back(RipngFrame(r.port, r.msgId, OV_RIPNG_TYPE_STATISTICS, OV_RIPNG_STATS_ROUTES, report));
        return out;
    }
    EWireReader in(r.payload.data(), r.payload.size());
    uint16_t router = 0, zero = 0;
    uint32_t index = 0;
    in.U16(router);
    in.U16(zero);
    in.U32(index);
    note += "statistics router " + std::to_string(router) + " range " + std::to_string(index);
    // The result is looked at only after the router check, so an unknown router is reported as
    // such and not as an unknown range.
    const auto found = p.ranges.find({router, index});
    if (p.routers.count(router) == 0) {
        note += " -> 3/1";
        out.push_back(RipngStatusFrame(r.port, r.msgId, OV_VD_STATUS_ERROR, kUnknownRouter, Detail16(router)));
        return out;
    }
    if (found == p.ranges.end()) {
        RipngBytes detail;
        EWireWriter d(detail);
        d.U32(index);
        d.U16(router);
        note += " -> 3/2";
        out.push_back(RipngStatusFrame(r.port, r.msgId, OV_VD_STATUS_ERROR, kUnknownRange, detail));
        return out;
    }
    const Range& range = found->second;
    w.U16(router);
    w.U16(0);
    w.U32(index);
    w.U32(range.advertised);
    // Indexing cannot add a router here, as the check above has found it.
    w.U32(p.routers[router].interval);  // the average time between updates: the router's interval
    w.U32(0);
    // The time is kept in milliseconds and sent as seconds and the rest: 12345 becomes 12 and 345.
    w.U32(range.lastAdvertised / 1000);
    w.U32(range.lastAdvertised % 1000);
    note += " -> 1/1, 4/6 advertised " + std::to_string(range.advertised);
    out.push_back(RipngStatusFrame(r.port, r.msgId, OV_VD_STATUS_SUCCESS, 1));
    out.push_back(RipngFrame(r.port, r.msgId, OV_RIPNG_TYPE_STATISTICS, OV_RIPNG_STATS_ROUTE_RANGE, report));
    return out;
}

RipngBytes ERIPngDaemonSim::RouterRequest(Port& p, const RipngRequest& r, std::string& note)
{
    EWireReader in(r.payload.data(), r.payload.size());
    uint16_t id = 0;
    Router router;
    uint8_t enabled = 0;
    // The fields are read for a delete as well, which then uses only the id.
    in.U16(id);
    in.U16(router.interval);
    in.U16(router.offset);
    in.U8(router.options);
    in.U8(enabled);
    router.enabled = enabled != 0;
    note += "router " + std::to_string(id);
    if (r.subtype == OV_RIPNG_OBJECT_DELETE) {
        note += " delete";
        // Erasing returns how many entries went, so 0 means there was no such router and its
        // interfaces and ranges need no sweep.
        if (p.routers.erase(id) == 0) {
            note += " -> 3/1";
            return RipngStatusFrame(r.port, r.msgId, OV_VD_STATUS_ERROR, kUnknownRouter, Detail16(id));
        }
        // A router takes its interfaces and ranges with it.
        std::erase_if(p.interfaces, [&](const auto& i) { return i.second.router == id; });
        std::erase_if(p.ranges, [&](const auto& i) { return i.second.router == id; });
        note += " -> 1/3";
        return RipngStatusFrame(r.port, r.msgId, OV_VD_STATUS_SUCCESS, kDeleted);
    }
    std::ostringstream s;
    s << " set: interval " << router.interval << " offset " << router.offset << " options 0x" << std::hex
      << int{router.options} << std::dec << " enabled " << int{enabled};
    note += s.str();
    // Only a set gets this status. As router 0 is never stored, deleting it is answered as an
    // unknown router.
    if (id == 0) {
        note += " -> 3/2";
        return RipngStatusFrame(r.port, r.msgId, OV_VD_STATUS_ERROR, kCannotCreateRouter, Detail16(id));
    }
    // Both answers must be taken before the lines below: storing makes the router known, and
    // masking removes the bits that make it strange.
    const bool known = p.routers.count(id) != 0;
    const bool strange = (router.options & ~kKnownRouterOptions) != 0;
    router.options &= kKnownRouterOptions;
    // Replaces the router's settings as a whole; its interfaces and ranges are kept in maps of
    // their own and stay as they were.
    p.routers[id] = router;
    // The router is stored all the same. The warning takes the place of the added or modified
    // status, so the sender is not told which it was.
    if (strange) {
        note += " -> 2/1";
        return RipngStatusFrame(r.port, r.msgId, OV_VD_STATUS_WARNING, kRouterOptionUnknown);
    }
    note += known ? " -> 1/2" : " -> 1/1";
    return RipngStatusFrame(r.port, r.msgId, OV_VD_STATUS_SUCCESS, known ? kModified : kAdded);
}

RipngBytes ERIPngDaemonSim::InterfaceRequest(Port& p, const RipngRequest& r, std::string& note)
{
    EWireReader in(r.payload.data(), r.payload.size());
    Interface iface;
    uint8_t zero = 0;
    uint32_t localId = 0;
    in.U16(iface.router);
    in.U8(iface.response);
    in.U8(zero);
    in.U32(iface.metric);
    in.U32(localId);
    in.U32(iface.item);
    const char* text = reinterpret_cast<const char*>(in.Here());
    // The description is the fixed-size last field and may fill it without a terminator, so the
    // length is bounded instead of trusting a zero byte to be there.
    iface.description.assign(text, strnlen(text, OV_RIPNG_IF_DESCRIPTION_LEN));
    note += "router " + std::to_string(iface.router) + " interface " + std::to_string(localId);
    if (p.routers.count(iface.router) == 0) {
        note += r.subtype == OV_RIPNG_OBJECT_DELETE ? " delete -> 3/1" : " set -> 3/1";
        return RipngStatusFrame(r.port, r.msgId, OV_VD_STATUS_ERROR, kUnknownRouter, Detail16(iface.router));
    }
    // One lookup serves the delete and the test for an existing entry further down; nothing is
    // inserted or erased in between, so the iterator stays valid.
    const auto found = p.interfaces.find({iface.router, localId});
    if (r.subtype == OV_RIPNG_OBJECT_DELETE) {
        note += " delete";
        if (found == p.interfaces.end()) {
            note += " -> 3/2";
            // No second router is involved in this error, so that place in the detail is 0.
            return RipngStatusFrame(r.port, r.msgId, OV_VD_STATUS_ERROR, kUnknownInterface,
                                    InterfaceDetail(iface.router, 0, iface.item, iface.description));
        }
        p.interfaces.erase(found);
        note += " -> 1/3";
        return RipngStatusFrame(r.port, r.msgId, OV_VD_STATUS_SUCCESS, kDeleted);
    }
    note += " set: item " + std::to_string(iface.item) + " metric " + std::to_string(iface.metric) + " response " +
            std::to_string(iface.response) + " \"" + iface.description + "\"";
    if (iface.response > kHighestResponseCode) {
        note += " -> 3/4";
        return RipngStatusFrame(r.port, r.msgId, OV_VD_STATUS_ERROR, kBadResponseMode,
                                InterfaceDetail(iface.router, 0, iface.item, iface.description));
    }
    // One item of the port's interface table serves one router.
    for (const auto& [other, held] : p.interfaces) {
        // Entries of the same router do not clash, so it may set an interface again or use the
        // item under another local id. If router 1 holds item 7, router 2 asking for it gets 3/3
        // with a detail that names router 1 first, then 2.
        if (held.item == iface.item && other.first != iface.router) {
            note += " -> 3/3";
            return RipngStatusFrame(r.port, r.msgId, OV_VD_STATUS_ERROR, kInterfaceTaken,
                                    InterfaceDetail(held.router, iface.router, iface.item, iface.description));
        }
    }
    const bool known = found != p.interfaces.end();
    p.interfaces[{iface.router, localId}] = iface;
    note += known ? " -> 1/2" : " -> 1/1";
    return RipngStatusFrame(r.port, r.msgId, OV_VD_STATUS_SUCCESS, known ? kModified : kAdded);
}

RipngBytes ERIPngDaemonSim::RangeRequest(Port& p, const RipngRequest& r, std::string& note)
{
    EWireReader in(r.payload.data(), r.payload.size());
    Range range;
    uint32_t index = 0;
    uint8_t enabled = 0, zero = 0;
    in.U32(index);
    in.U16(range.router);
    in.U16(range.tag);
    in.U8(range.prefixLength);
    in.U8(enabled);
    in.U8(range.metric);
    in.U8(zero);
    // Both addresses are copied as raw bytes in wire order, which is what Address expects.
    in.Bytes(range.first, sizeof range.first);
    in.Bytes(range.nextHop, sizeof range.nextHop);
    in.U32(range.step);
    in.U32(range.count);
    range.enabled = enabled != 0;
    note += "router " + std::to_string(range.router) + " range " + std::to_string(index);
    // Ranges are accepted only under an existing router. Together with the sweep in RouterRequest
    // this keeps every stored range attached to a router, which UpdateTimerFired relies on.
    if (p.routers.count(range.router) == 0) {
        note += r.subtype == OV_RIPNG_OBJECT_DELETE ? " delete -> 3/1" : " set -> 3/1";
        return RipngStatusFrame(r.port, r.msgId, OV_VD_STATUS_ERROR, kUnknownRouter, Detail16(range.router));
    }
    const auto found = p.ranges.find({range.router, index});
    if (r.subtype == OV_RIPNG_OBJECT_DELETE) {
        note += " delete";
        if (found == p.ranges.end()) {
            RipngBytes detail;
            EWireWriter d(detail);
            // The index comes before the router here, the other way round from the map key;
            // Statistics uses the same layout for this error.
            d.U32(index);
            d.U16(range.router);
            note += " -> 3/2";
            return RipngStatusFrame(r.port, r.msgId, OV_VD_STATUS_ERROR, kUnknownRange, detail);
        }
        p.ranges.erase(found);
        note += " -> 1/3";
        return RipngStatusFrame(r.port, r.msgId, OV_VD_STATUS_SUCCESS, kDeleted);
    }
    note += " set: " + Address(range.first) + "/" + std::to_string(range.prefixLength) + " count " +
            std::to_string(range.count) + " step " + std::to_string(range.step) + " tag " + std::to_string(range.tag) +
            " metric " + std::to_string(range.metric) + " next-hop " + Address(range.nextHop) + " enabled " +
            std::to_string(enabled);
    // 128 is a single address and still accepted; from 129 on the range is refused and the detail
    // returns the offending byte.
    if (range.prefixLength > 128) {
        note += " -> 3/3";
        return RipngStatusFrame(r.port, r.msgId, OV_VD_STATUS_ERROR, kBadPrefixLength, RipngBytes{range.prefixLength});
    }
    // RFC 2080 section 2.1: a route's prefix is never a multicast address.
    if (range.first[0] == 0xff) {
        note += " -> 3/4";
        return RipngStatusFrame(r.port, r.msgId, OV_VD_STATUS_ERROR, kBadFirstPrefix,
                                RipngBytes(range.first, range.first + sizeof range.first));
    }
    const bool known = found != p.ranges.end();
    // A set replaces the whole entry, so the update count and time are carried over; without this,
    // changing a metric would reset the range's statistics. A delete followed by a set does start
    // afresh.
    if (known) {
        range.advertised = found->second.advertised;
        range.lastAdvertised = found->second.lastAdvertised;
    }
    p.ranges[{range.router, index}] = range;
    note += known ? " -> 1/2" : " -> 1/1";
    return RipngStatusFrame(r.port, r.msgId, OV_VD_STATUS_SUCCESS, known ? kModified : kAdded);
}

void ERIPngDaemonSim::Dropped()
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Counters and trace levels go along with the routers, but the record is kept, so the lines up
    // to the drop can still be read.
    m_ports.clear();
    Note("link closed: every router dropped");
}

std::vector<RipngBytes> ERIPngDaemonSim::UpdateTimerFired(uint32_t nowMs)
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<RipngBytes> out;
    for (auto& [number, p] : m_ports) {
        bool any = false;
        // A port without an enabled router gets neither a frame nor a line in the record.
        for (const auto& [id, router] : p.routers) any = any || router.enabled;
        if (!any) continue;
        for (auto& [index, range] : p.ranges) {
            // The first half of the key is the router id, and that router is sure to exist, so
            // indexing adds nothing. A range counts as advertised only if both it and its router
            // are enabled.
            if (range.enabled && p.routers[index.first].enabled) {
                ++range.advertised;
                range.lastAdvertised = nowMs;
            }
        }
        RipngBytes payload;
        EWireWriter w(payload);
        w.U32(OV_VD_TRACE_ANNOUNCE);
        w.U32(OV_VD_TR_CODE_LEN);
        w.U16(kUpdateTimerFired);
        // Message id 0, as no request is being answered. The frame is wrapped in a list because
        // Sent counts lists.
        std::vector<RipngBytes> frames{RipngFrame(number, 0, OV_VD_TYPE_TRACE, OV_VD_TRACE_CODE, payload)};
        Note("port " + std::to_string(number) + " update timer fired");
        Sent(number, frames);
        out.insert(out.end(), frames.begin(), frames.end());
    }
    return out;
}

void ERIPngDaemonSim::Sent(uint8_t port, std::vector<RipngBytes>& frames)
{
    // Only counts the frames; sending them is left to whoever receives the returned list.
    Counters& c = m_ports[port].counters;
    for (const RipngBytes& f : frames) {
        ++c.framesOut;
        c.bytesOut += static_cast<uint32_t>(f.size());
    }
}

void ERIPngDaemonSim::Note(const std::string& line) { m_record.push_back(line); }

std::vector<std::string> ERIPngDaemonSim::Record() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_record;
}

std::vector<std::string> ERIPngDaemonSim::TakeRecord()
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<std::string> out;
    // Swapping with an empty list hands out the lines and clears the record in one step under the
    // lock, so no line is lost or given twice. Record leaves them in place.
    out.swap(m_record);
    return out;
}

ERIPngDaemonSim::Port ERIPngDaemonSim::PortState(uint8_t port) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // A lookup instead of indexing, so that asking about an unknown port does not create it; the
    // caller gets a default entry.
    const auto found = m_ports.find(port);
    return found == m_ports.end() ? Port() : found->second;
}

std::vector<std::string> ERIPngDaemonSim::State() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<std::string> out;
    // Only routers, interfaces and ranges appear; a port that has just counters, a trace level or
    // rate control adds no line.
    for (const auto& [number, p] : m_ports) {
        const std::string port = "port " + std::to_string(number);
        for (const auto& [id, r] : p.routers) {
            std::ostringstream s;
            s << port << " router " << id << " interval " << r.interval << " offset " << r.offset << " options 0x"
              << std::hex << int{r.options} << std::dec << " enabled " << r.enabled;
            out.push_back(s.str());
        }
        for (const auto& [id, i] : p.interfaces) {
            out.push_back(port + " router " + std::to_string(id.first) + " interface " + std::to_string(id.second) +
                          " item " + std::to_string(i.item) + " metric " + std::to_string(i.metric) + " response " +
                          std::to_string(i.response));
        }
        for (const auto& [id, r] : p.ranges) {
            out.push_back(port + " router " + std::to_string(id.first) + " range " + std::to_string(id.second) + " " +
                          Address(r.first) + "/" + std::to_string(r.prefixLength) + " count " +
                          std::to_string(r.count) + " metric " + std::to_string(r.metric) + " enabled " +
                          std::to_string(r.enabled));
        }
    }
    return out;
}

void ERIPngDaemonSim::Serve(EFakeDaemon& link)
{
    // Both scripts hold a pointer to this object, so it must outlive the link's use of them. The
    // daemon's main closes the link before either object goes away.
    link.SetFrameScript([this](const DaemonFrame& frame) { return Handle(frame); });
    link.SetDropScript([this] { Dropped(); });
}

bool InstallRipngdScripts(const std::string& root, const std::string& binary, int port, int updateMs)
{
    const std::string dir = root + "/opt/ripngd";
    ::mkdir((root + "/opt").c_str(), 0755);
    ::mkdir(dir.c_str(), 0755);
    // The scripts find their directory from the path they were called by, so the files they write
    // land beside them without the root being written in.
    const std::string here = "d=\"$(dirname \"$0\")\"\n";
    std::ofstream start(dir + "/start.sh");
    // The daemon runs in the background with its streams redirected, so it does not hold on to the
    // caller's. The script then polls 100 times, 0.05 seconds apart, and fails if no process id
    // has appeared after about five seconds.
    start << "#!/bin/sh\n" << here << "echo start >> \"$d/restart.log\"\n"
          << Quoted(binary) << " --port " << port << " --update-every " << updateMs
          << " --record \"$d/record.log\" --state \"$d/state.txt\" --pid-file \"$d/ripngd.pid\""
          << " < /dev/null >> \"$d/ripngd.out\" 2>&1 &\n"
          // Up once it has written its process id: it listens by then.
          << "for i in $(seq 100); do [ -s \"$d/ripngd.pid\" ] && exit 0; sleep 0.05; done\nexit 1\n";
    std::ofstream stop(dir + "/stop.sh");
    // Without a process id file there is nothing to stop, which counts as success. Otherwise the
    // daemon gets about five seconds to end by itself, when it removes the file; after kill -9 it
    // cannot, so the script does.
    stop << "#!/bin/sh\n" << here << "echo stop >> \"$d/restart.log\"\n"
         << "[ -s \"$d/ripngd.pid\" ] || exit 0\npid=$(cat \"$d/ripngd.pid\")\nkill \"$pid\" 2>/dev/null\n"
         << "for i in $(seq 100); do kill -0 \"$pid\" 2>/dev/null || exit 0; sleep 0.05; done\n"
         << "kill -9 \"$pid\" 2>/dev/null; rm -f \"$d/ripngd.pid\"\n";
    return static_cast<bool>(start) && static_cast<bool>(stop);
}

}  // namespace EmProto_Sim
