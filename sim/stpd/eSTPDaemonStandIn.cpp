/*
 * Takes the STP frames of a fake daemon link, remembers each port's bridges and interfaces, and
 * records a line for what it was told. Serve hooks Handle to the link. Handle deals with control
 * frames itself and passes STP ones to Message, which checks the lengths and hands over to
 * BridgeMessage or InterfaceMessage. Information requests are the only messages that get a reply
 * of their own; the cued traces follow a port's first STP message. Handle holds m_lock throughout,
 * so the functions below it use the shared maps without locking.
 */
#include "eSTPDaemonStandIn.h"

#include "ov_wire_stp.h"

namespace EmProto_Sim {

namespace {

using Bytes = ESTPDaemonStandIn::Bytes;

// Body offsets: the layouts count from the frame's first byte.
constexpr std::size_t At(std::size_t frameOffset) { return frameOffset - OV_FRAME_HDR_LEN; }

// High byte first: 00 00 01 02 reads as 258. The bytes are widened to unsigned before the shift,
// since a top byte of 0x80 or more would not fit a signed int. Nothing is checked here, so callers
// make sure that four bytes are there.
uint32_t Get32(const Bytes& b, std::size_t at)
{
    return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}
uint16_t Get16(const Bytes& b, std::size_t at) { return static_cast<uint16_t>(b[at] << 8 | b[at + 1]); }
void Put16(Bytes& b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}
// High half first, then the low half, which the narrowing cast leaves: 0x00010002 is appended as
// 00 01 00 02.
void Put32(Bytes& b, uint32_t v)
{
    Put16(b, static_cast<uint16_t>(v >> 16));
    Put16(b, static_cast<uint16_t>(v));
}

// A priority vector with the bridge's id in its MACs.
void PutVector(Bytes& b, uint32_t bridge)
{
    // Writes 24 bytes, the same 12 twice over. Only the low byte of the bridge's id goes into the
    // last byte of each MAC, so bridges 1 and 257 get equal vectors.
    Put16(b, 0x8000);
    b.insert(b.end(), {0, 0, 0, 0, 0, static_cast<uint8_t>(bridge)});
    Put32(b, 0);
    Put16(b, 0x8000);
    b.insert(b.end(), {0, 0, 0, 0, 0, static_cast<uint8_t>(bridge)});
    Put32(b, 0);
}

// Port entry: the interface designated and forwarding.
void PutPort(Bytes& b, uint32_t id, uint32_t bridge)
{
    // Each entry takes 32 bytes: the id, the 24 of the vector and two 16-bit values.
    Put32(b, id);
    PutVector(b, bridge);
    Put16(b, 2);
    Put16(b, 2);
}

const char* ModeName(uint8_t mode)
{
    // The order matters beyond the names: BridgeMessage treats modes from 3 up, pvst and rpvst, as
    // the ones whose entries come in a series.
    static const char* const names[] = {"stp", "rstp", "mstp", "pvst", "rpvst"};
    return mode < 5 ? names[mode] : "unknown";
}

std::string Flags(uint8_t flags)
{
    return "flags " + std::to_string(flags);
}

}  // namespace

// Two lengths are written: the outer one counts the STP header and the body, the inner one the
// body alone. Both are 16 bits wide, so a body has to be small enough for the outer sum to fit.
Bytes ESTPDaemonStandIn::Frame(uint8_t port, uint8_t type, uint8_t subType, const Bytes& body)
{
    Bytes b = {OV_STP_APP, port};
    Put16(b, static_cast<uint16_t>(OV_STP_HDR_LEN + body.size()));
    b.push_back(type);
    b.push_back(subType);
    Put16(b, static_cast<uint16_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

void ESTPDaemonStandIn::CueTrace(const std::string& text)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The text stays in the list after it is sent, so each port gets all of it. A port that has
    // already had its first message does not get text cued later.
    m_traces.push_back(text);
}

std::vector<std::string> ESTPDaemonStandIn::Record() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_record;
}

std::vector<std::string> ESTPDaemonStandIn::TakeRecord()
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<std::string> out;
    // Swapping under the lock hands over all the lines and leaves the record empty in one step, so
    // no line is lost or given out twice.
    out.swap(m_record);
    return out;
}

void ESTPDaemonStandIn::Serve(EFakeDaemon& link)
{
    // The script keeps a pointer to this object, so the object must live as long as the link may
    // still call it.
    link.SetFrameScript([this](const DaemonFrame& frame) { return Handle(frame); });
}

std::vector<Bytes> ESTPDaemonStandIn::Handle(const DaemonFrame& frame)
{
    // Held until the answer is complete. The mutex is not recursive, so nothing called from here
    // may use Record, TakeRecord or CueTrace.
    std::lock_guard<std::mutex> guard(m_lock);
    const std::string port = "stpd port " + std::to_string(frame.port);
    if (frame.app == OV_APP_CONTROL) {
        switch (frame.Code()) {
        case OV_MSG_ATTACH: Note(port + ": attach"); break;
        case kOV_MSG_GLOBAL_SET_TRACE_LEVEL: Note(port + ": trace level " + std::to_string(frame.Option())); break;
        case kOV_MSG_GLOBAL_CLEAR_FINAL:
            Note(port + ": detach, final clear");
            // Forgetting that the port was seen makes its next STP message a first one again, so
            // the cued traces are sent once more after a new attach.
            m_seen.erase(frame.port);
            m_ports.erase(frame.port);
            break;
        default: Note(port + ": control " + std::to_string(frame.Code())); break;
        }
        return {};
    }
    if (frame.app != OV_STP_APP) {
        Note(port + ": application " + std::to_string(frame.app) + ", not stpd's");
        return {};
    }
    // The message is handled before the traces are added, so its reply goes out ahead of them.
    std::vector<Bytes> out = Message(frame.port, frame.body);
    // insert reports true only when the port was not in the set yet. A message that Message
    // refuses still counts as the first.
    if (m_seen.insert(frame.port).second) {
        for (const std::string& text : m_traces) {
            out.push_back(Frame(frame.port, OV_STP_TYPE_GLOBAL, OV_STP_SUB_TRACE, Bytes(text.begin(), text.end())));
        }
    }
    return out;
}

std::vector<Bytes> ESTPDaemonStandIn::Message(uint8_t portNumber, const Bytes& body)
{
    const std::string port = "stpd port " + std::to_string(portNumber);
    // Comes before any byte is read, and also keeps the subtraction below from wrapping around.
    if (body.size() < OV_STP_HDR_LEN) {
        Note(port + ": frame of " + std::to_string(body.size()) + " bytes, shorter than STP's header");
        return {};
    }
    const uint8_t type = body[0];
    const uint8_t subType = body[1];
    const std::size_t stated = Get16(body, 2);
    // The stated length must match exactly; a message with bytes left over is refused just like a
    // short one.
    if (stated != body.size() - OV_STP_HDR_LEN) {
        Note(port + ": message " + std::to_string(type) + "/" + std::to_string(subType) + " states " +
             std::to_string(stated) + " body bytes, carries " + std::to_string(body.size() - OV_STP_HDR_LEN));
        return {};
    }
    if (type == OV_STP_TYPE_BRIDGE) return BridgeMessage(portNumber, subType, body, port);
    if (type == OV_STP_TYPE_INTERFACE) return InterfaceMessage(portNumber, subType, body, port);
    // An MSTI message too short for both ids fails this test and ends up in the last note.
    if (type == OV_STP_TYPE_MSTI && body.size() >= At(OV_STP_MSTI_TC_LEN)) {
        const uint32_t bridge = Get32(body, At(OV_STP_MSTI_TC_BRIDGE));
        const uint32_t id = Get32(body, At(OV_STP_MSTI_TC_ID));
        Note(port + ": bridge " + std::to_string(bridge) + " MSTI " + std::to_string(id) +
             (subType == OV_STP_SUB_UPDATE ? " update" : " topology change"));
        return {};
    }
    Note(port + ": message " + std::to_string(type) + "/" + std::to_string(subType) + ", not stpd's");
    return {};
}

std::vector<Bytes> ESTPDaemonStandIn::BridgeMessage(uint8_t portNumber, uint8_t subType, const Bytes& body,
                                                    const std::string& port)
{
    // The length constants count from the frame's first byte, but body starts after the frame
    // header, so its length is added back before comparing.
    const std::size_t size = body.size() + OV_FRAME_HDR_LEN;
    if (size < OV_STP_BR_DISABLE_LEN) {
        Note(port + ": bridge message shorter than its bridge id");
        return {};
    }
    const uint32_t id = Get32(body, At(OV_STP_BR_ID));
    const std::string who = port + ": bridge " + std::to_string(id);
    Port& state = m_ports[portNumber];
    switch (subType) {
    case OV_STP_SUB_ENABLE:
    case OV_STP_SUB_UPDATE: {
        // Leaving the switch leads to the note at the end, which records the sub-type and size as
        // not read.
        if (size < OV_STP_BR_LEN) break;
        const uint8_t flags = body[At(OV_STP_BR_FLAGS)];
        const uint16_t count = Get16(body, At(OV_STP_BR_COUNT));
        // The entries must fill the frame exactly. This is settled before the bridge is looked up,
        // so a message with a wrong count neither creates nor changes one.
        if (size != OV_STP_BR_LEN + std::size_t{OV_STP_ENTRY_LEN} * count) {
            Note(who + ": " + std::to_string(count) + " entries do not fill " + std::to_string(size) + " bytes");
            return {};
        }
        Bridge& bridge = state.bridges[id];
        bridge.mode = body[At(OV_STP_BR_MODE)];
        // A series starts with its first message; the others add to it.
        if ((flags & OV_STP_BR_FLAG_FIRST) != 0 || bridge.mode < 3) bridge.series.clear();
        // In modes 3 and 4 a message without the first flag adds to the list: 300 entries followed
        // by 200 are recorded as "300 + 200 = 500". In the lower modes the list was just cleared,
        // so it holds this count alone.
        bridge.series.push_back(count);
        // Summed afresh from the list each time; adding to the old total would count the earlier
        // messages twice.
        bridge.entries = 0;
        std::string series;
        for (uint32_t n : bridge.series) {
            bridge.entries += n;
            series += (series.empty() ? "" : " + ") + std::to_string(n);
        }
        Note(who + (subType == OV_STP_SUB_ENABLE ? " enable, " : " update, ") + ModeName(bridge.mode) + ", " +
             Flags(flags) + ", " + std::to_string(count) + " entries" +
             (bridge.mode >= 3 ? " (series " + series + " = " + std::to_string(bridge.entries) + ")" : ""));
        return {};
    }
    case OV_STP_SUB_DISABLE:
        // The bridge's interfaces go with it. Erasing an id that is not there does nothing.
        state.bridges.erase(id);
        Note(who + " disable");
        return {};
    case OV_STP_SUB_TOPOLOGY_CHANGE:
        if (size < OV_STP_BR_TC_LEN) break;
        Note(who + (Get32(body, At(OV_STP_BR_TC_WORD)) == OV_STP_BR_TC_CIST ? " CIST topology change"
                                                                              : " topology change"));
        return {};
    case OV_STP_SUB_GET_LEARNT_INFO: {
        if (size < OV_STP_BR_REQ_LEN) break;
        // The client's bytes are copied unread and open both replies.
        const Bytes client(body.begin() + At(OV_STP_BR_REQ_CLIENT),
                           body.begin() + At(OV_STP_BR_REQ_CLIENT) + OV_STP_CLIENT_LEN);
        // Uses find because the index operator would create the bridge. An unknown bridge is still
        // answered, with 0 ports.
        const auto known = state.bridges.find(id);
        // The bridge's record: its interfaces as port entries, flags 0.
        Bytes info = client;
        Put32(info, id);
        const uint32_t ports = known != state.bridges.end() ? static_cast<uint32_t>(known->second.interfaces.size()) : 0;
        Put32(info, ports);
        info.insert(info.end(), {0, 0, 0, 0, 0, static_cast<uint8_t>(id), 0, 0});
        PutVector(info, id);
        if (known != state.bridges.end()) {
            // Walks the same map whose size was written as the port count, so the count and the
            // entries agree.
            for (const auto& entry : known->second.interfaces) PutPort(info, entry.first, id);
        }
        Bytes end = client;
        Put32(end, id);
        Note(who + " information request, answered with " + std::to_string(ports) + " ports and the end record");
        // The record goes first and the end record, just the client's bytes and the bridge id,
        // closes the answer.
        return {Frame(portNumber, OV_STP_TYPE_BRIDGE, OV_STP_SUB_SET_LEARNT_INFO, info),
                Frame(portNumber, OV_STP_TYPE_BRIDGE, OV_STP_SUB_BRIDGE_LEARNT_WORD, end)};
    }
    default: break;
    }
    Note(who + ": sub-type " + std::to_string(subType) + " of " + std::to_string(size) + " bytes, not read");
    return {};
}

std::vector<Bytes> ESTPDaemonStandIn::InterfaceMessage(uint8_t portNumber, uint8_t subType, const Bytes& body,
                                                       const std::string& port)
{
    const std::size_t size = body.size() + OV_FRAME_HDR_LEN;
    if (size < OV_STP_IF_DISABLE_LEN) {
        Note(port + ": interface message shorter than its ids");
        return {};
    }
    const uint32_t bridge = Get32(body, At(OV_STP_IF_BRIDGE));
    const uint32_t id = Get32(body, At(OV_STP_IF_ID));
    const std::string who = port + ": bridge " + std::to_string(bridge) + " interface " + std::to_string(id);
    Port& state = m_ports[portNumber];
    if ((subType == OV_STP_SUB_ENABLE || subType == OV_STP_SUB_UPDATE) && size == OV_STP_IF_LEN) {
        // Creates the bridge when it has not been announced yet, so an interface may come before
        // its bridge. A later enable of the bridge leaves its interfaces alone.
        Interface& iface = state.bridges[bridge].interfaces[id];
        iface.interfaceId = Get32(body, At(OV_STP_IF_INTERFACE));
        const char* text = reinterpret_cast<const char*>(&body[At(OV_STP_IF_DESCRIPTION)]);
        // The field need not end in a zero, so the scan stops at its full length as well. "eth0"
        // followed by zeros gives 4.
        std::size_t n = 0;
        while (n < OV_STP_IF_DESCRIPTION_LEN && text[n] != '\0') ++n;
        iface.description.assign(text, n);
        Note(who + (subType == OV_STP_SUB_ENABLE ? " enable" : " update") + " on \"" + iface.description +
             "\", cost " + std::to_string(Get32(body, At(OV_STP_IF_COST))) + ", flags 0x" +
             [](uint16_t v) {
                 // Prints four hex digits, highest first, with leading zeros kept: 0x1a0 becomes
                 // "01a0".
                 static const char* digits = "0123456789abcdef";
                 std::string s;
                 for (int shift = 12; shift >= 0; shift -= 4) s += digits[(v >> shift) & 15];
                 return s;
             }(Get16(body, At(OV_STP_IF_FLAGS))));
        return {};
    }
    if (subType == OV_STP_SUB_DISABLE) {
        state.bridges[bridge].interfaces.erase(id);
        Note(who + " disable");
        return {};
    }
    // The answer is built from the ids in the request alone, so an interface that was never
    // enabled gets one too. It is a single frame, without the end record a bridge's answer has.
    if (subType == OV_STP_SUB_GET_LEARNT_INFO && size == OV_STP_IF_REQ_LEN) {
        Bytes info(body.begin() + At(OV_STP_IF_REQ_CLIENT), body.begin() + At(OV_STP_IF_REQ_CLIENT) + OV_STP_CLIENT_LEN);
        // One interface in form B (flags 3), itself as its one port.
        Put32(info, bridge);
        Put32(info, 1);
        info.insert(info.end(), {0, 0, 0, 0, 0, static_cast<uint8_t>(bridge), 0, OV_STP_LI_FLAG_SINGLE});
        PutVector(info, bridge);
        Put32(info, 0);
        Put32(info, 1);
        Put32(info, id);
        PutVector(info, bridge);
        PutPort(info, id, bridge);
        Note(who + " information request, answered");
        return {Frame(portNumber, OV_STP_TYPE_INTERFACE, OV_STP_SUB_SET_LEARNT_INFO, info)};
    }
    // Reached by unknown sub-types and by an enable, update or information request whose size is
    // not exactly the expected one.
    Note(who + ": sub-type " + std::to_string(subType) + " of " + std::to_string(size) + " bytes, not read");
    return {};
}

}  // namespace EmProto_Sim
