#include "eAVBDaemonStandIn.h"

#include "ov_wire_avb.h"

namespace EmProto_Sim {

namespace {

using Bytes = EAVBDaemonStandIn::Bytes;

void Be(Bytes& b, std::size_t at, uint64_t v, int n)
{
    for (int i = 0; i < n; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * (n - 1 - i)));
}

Bytes Message(uint8_t port, uint8_t code, const Bytes& payload)
{
    Bytes f(OV_FRAME_HEAD_LEN, 0);
    f[OV_FRAME_OFF_KIND] = OV_AVB_APP;
    f[OV_FRAME_OFF_PORT] = port;
    Be(f, OV_FRAME_OFF_LENGTH, OV_MSG_HDR_LEN + payload.size(), 2);
    f[OV_MSG_OFF_CODE] = code;
    Be(f, OV_MSG_OFF_LENGTH, payload.size(), 2);
    f.insert(f.end(), payload.begin(), payload.end());
    return f;
}

// Two entries of the code's kind: a talker advertising and a listener for
// the stream databases, VLANs 100 and 101, SR classes A and B.
Bytes Payload(uint8_t code, uint32_t index, bool final)
{
    const bool streams = code == OV_AVB_CODE_TALKER_STREAMS || code == OV_AVB_CODE_LISTENER_STREAMS;
    const bool vlans = code == OV_AVB_CODE_TALKER_VLANS || code == OV_AVB_CODE_LISTENER_VLANS;
    const std::size_t entry = streams ? OV_AVB_ST_LEN : vlans ? OV_AVB_VLAN_LEN : OV_AVB_DOM_LEN;
    Bytes p(OV_AVB_RSP_ENTRIES + 2 * entry, 0);
    Be(p, OV_AVB_RSP_INDEX, index, 4);
    Be(p, OV_AVB_RSP_INTERFACE, 1, 4);
    Be(p, OV_AVB_RSP_COUNT, 2, 2);
    p[OV_AVB_RSP_FLAGS] = final ? OV_AVB_RSP_FLAG_FINAL : 0;
    for (int i = 0; i < 2; ++i) {
        const std::size_t e = OV_AVB_RSP_ENTRIES + i * entry;
        if (streams) {
            p[e + OV_AVB_ST_ATTR] = i == 0 ? OV_AVB_ATTR_TALKER : OV_AVB_ATTR_LISTENER;
            Be(p, e + OV_AVB_ST_STREAM, 0x0010940000010001ull, 8);
            Be(p, e + OV_AVB_ST_VLAN, 2, 2);
            for (unsigned c = 0; c < OV_AVB_ST_COUNTER_COUNT; ++c) Be(p, e + OV_AVB_ST_COUNTERS + 4 * c, c, 4);
        } else if (vlans) {
            Be(p, e + OV_AVB_VLAN_ID, 100 + i, 2);
        } else {
            p[e + OV_AVB_DOM_CLASS] = static_cast<uint8_t>(6 - i);
            Be(p, e + OV_AVB_DOM_VID, 2, 2);
        }
    }
    return p;
}

}  // namespace

std::vector<Bytes> EAVBDaemonStandIn::Databases(uint8_t port, uint32_t index)
{
    std::vector<Bytes> out;
    for (uint8_t code = OV_AVB_CODE_TALKER_STREAMS; code <= OV_AVB_CODE_LISTENER_DOMAINS; ++code) {
        out.push_back(Message(port, code, Payload(code, index, code == OV_AVB_CODE_LISTENER_DOMAINS)));
    }
    return out;
}

std::vector<Bytes> EAVBDaemonStandIn::HandleRequest(uint8_t port, const Bytes& record)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_record.push_back("c_avbd port " + std::to_string(port) + ": event-service request of " +
                       std::to_string(record.size()) + " bytes, answered with 6 databases");
    return Databases(port, 1);
}

void EAVBDaemonStandIn::HandleFrame(const DaemonFrame& frame)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const std::string port = "c_avbd port " + std::to_string(frame.port);
    if (frame.app != OV_APP_CONTROL) {
        m_record.push_back(port + ": application " + std::to_string(frame.app));
        return;
    }
    switch (frame.Code()) {
    case OV_MSG_ATTACH: m_record.push_back(port + ": attach"); break;
    case kOV_MSG_GLOBAL_SET_TRACE_LEVEL: m_record.push_back(port + ": trace level " + std::to_string(frame.Option())); break;
    case kOV_MSG_GLOBAL_CLEAR_FINAL: m_record.push_back(port + ": detach, final clear"); break;
    default: m_record.push_back(port + ": control " + std::to_string(frame.Code())); break;
    }
}

std::vector<std::string> EAVBDaemonStandIn::Record() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_record;
}

std::vector<std::string> EAVBDaemonStandIn::TakeRecord()
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<std::string> out;
    out.swap(m_record);
    return out;
}

void EAVBDaemonStandIn::Serve(EFakeDaemon& link)
{
    link.SetESScript([this](uint8_t port, const Bytes& record) { return HandleRequest(port, record); });
    link.SetFrameScript([this](const DaemonFrame& frame) {
        HandleFrame(frame);
        return std::vector<Bytes>{};
    });
}

}  // namespace EmProto_Sim
