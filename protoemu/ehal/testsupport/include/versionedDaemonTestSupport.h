// The tests of the handlers whose daemons speak the versioned framing
// (ov_wire_vdaemon.h): frames as the tests read and build them, a link that
// records what it is handed, and a port whose trace lines and host events
// are kept.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "eOutgoingMessage.h"
#include "eOvOSSendRecvThread.h"
#include "ePort.h"
#include "eTrace.h"
#include "eWireBytes.h"
#include "ov_wire_vdaemon.h"

namespace vdtest {

using Bytes = std::vector<uint8_t>;

struct Frame {
    uint8_t app = 0;
    uint8_t port = 0;
    uint16_t length = 0;  // the frame header's
    uint8_t version = 0;
    uint8_t reserved = 0;
    uint16_t msgId = 0;
    uint8_t type = 0;
    uint8_t subtype = 0;
    uint16_t payloadLength = 0;
    Bytes payload;
};

// A whole frame (frame header first); false when it is shorter than both
// headers.
inline bool ParseFrame(const Bytes& bytes, Frame& out)
{
    EmProto_Wire::EWireReader in(bytes.data(), bytes.size());
    if (!in.U8(out.app) || !in.U8(out.port) || !in.U16(out.length) || !in.U8(out.version) ||
        !in.U8(out.reserved) || !in.U16(out.msgId) || !in.U8(out.type) || !in.U8(out.subtype) ||
        !in.U16(out.payloadLength)) {
        return false;
    }
    out.payload.assign(in.Here(), in.Here() + in.Left());
    return true;
}

// The frame body after the frame header, as the fake daemon records it.
inline bool ParseBody(uint8_t app, uint8_t port, const Bytes& body, Frame& out)
{
    Bytes whole = {app, port, static_cast<uint8_t>(body.size() >> 8), static_cast<uint8_t>(body.size())};
    whole.insert(whole.end(), body.begin(), body.end());
    return ParseFrame(whole, out);
}

// Big-endian fields for payloads built in tests.
inline void Put16(Bytes& b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
}
inline void Put32(Bytes& b, uint32_t v)
{
    Put16(b, static_cast<uint16_t>(v >> 16));
    Put16(b, static_cast<uint16_t>(v));
}
inline void PutBytes(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

// A daemon link that is never started: it keeps every frame handed to it
// and takes them while `accept` holds.
class RecordingLink : public EmProto_eHal::OvOSSendRecvThread {
public:
    bool Send(const void* bytes, int length) override
    {
        const auto* p = static_cast<const uint8_t*>(bytes);
        frames.emplace_back(p, p + length);
        return accept;
    }
    std::vector<Bytes> frames;
    bool accept = true;
};

// A port whose trace lines and host events are kept; its channel of the
// protocol at the given level. `linkName` begins the lines of the shared
// link, which Take leaves out: its thread writes them when it gets there,
// not in step with the handler.
class TracedPort {
public:
    TracedPort(uint32_t number, std::string channel, std::string linkName, int level = kTraceLowDebug)
        : m_channel(std::move(channel)), m_link(std::move(linkName))
    {
        port.SetPortNumber(number);
        EPortCallbacks callbacks;
        callbacks.traceText = &TracedPort::OnTrace;
        callbacks.sendEvent = &TracedPort::OnEvent;
        callbacks.userData = this;
        port.SetCallbackTable(callbacks);
        Channel()->SetLevel(level, false);
    }
    TracedPort(const TracedPort&) = delete;
    TracedPort& operator=(const TracedPort&) = delete;
    ~TracedPort() { port.SetCallbackTable(EPortCallbacks()); }

    EmProto_ETrace* Channel() { return CreateTrace(m_channel, port.GetTracer()); }
    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_lines;
    }
    // The lines since the last call, each without what stands in front of
    // the channel's name.
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::vector<std::string> out;
        const std::string name = m_channel + " ";
        for (const std::string& line : m_lines) {
            const std::size_t at = line.find(name);
            std::string text = at == std::string::npos ? line : line.substr(at + name.size());
            if (text.compare(0, m_link.size(), m_link) != 0) out.push_back(std::move(text));
        }
        m_lines.clear();
        return out;
    }
    int Count(const std::string& part)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        int n = 0;
        for (const std::string& line : m_lines) {
            if (line.find(part) != std::string::npos) ++n;
        }
        return n;
    }
    // The messages the port sent its host.
    std::vector<EmProto_eHal::EmProto_EOutgoingMessage> Events()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_events;
    }

    EPort port;

private:
    static bool OnTrace(const char* text, void* user)
    {
        auto* self = static_cast<TracedPort*>(user);
        std::lock_guard<std::mutex> guard(self->m_lock);
        self->m_lines.emplace_back(text != nullptr ? text : "");
        return true;
    }
    static bool OnEvent(EmProto_eHal::EmProto_EOutgoingMessage& message, void* user, uint32_t)
    {
        auto* self = static_cast<TracedPort*>(user);
        std::lock_guard<std::mutex> guard(self->m_lock);
        self->m_events.push_back(message);
        return true;
    }

    const std::string m_channel;
    const std::string m_link;
    std::mutex m_lock;  // guards the two lists
    std::vector<std::string> m_lines;
    std::vector<EmProto_eHal::EmProto_EOutgoingMessage> m_events;
};

}  // namespace vdtest
