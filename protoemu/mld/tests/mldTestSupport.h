// Shared fixtures of the MLD tests: the frames of the mldd link as the
// tests read and build them, a link that records what it is handed, a
// port whose trace lines are kept, and an MLD tree on an interface table.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "eInterfaceTable.h"
#include "eMLDProtocolHandler.h"
#include "eMLDServer.h"
#include "eOutgoingMessage.h"
#include "eOvOSSendRecvThread.h"
#include "ePort.h"
#include "eTrace.h"
#include "eWireBytes.h"
#include "ov_wire_mld.h"
#include "testAddress.h"

namespace mldtest {

using Bytes = std::vector<uint8_t>;
using testsupport::Ip;

struct Frame {
    uint8_t app = 0;
    uint8_t port = 0;
    uint16_t length = 0;
    uint8_t version = 0;
    uint16_t msgId = 0;
    uint8_t type = 0;
    uint8_t subtype = 0;
    uint16_t payloadLength = 0;
    Bytes payload;
};

inline bool ParseFrame(const Bytes& bytes, Frame& out)
{
    EmProto_Wire::EWireReader in(bytes.data(), bytes.size());
    uint8_t reserved = 0;
    if (!in.U8(out.app) || !in.U8(out.port) || !in.U16(out.length) || !in.U8(out.version) || !in.U8(reserved) ||
        !in.U16(out.msgId) || !in.U8(out.type) || !in.U8(out.subtype) || !in.U16(out.payloadLength)) {
        return false;
    }
    out.payload.assign(in.Here(), in.Here() + in.Left());
    return true;
}

inline bool ParseBody(uint8_t app, uint8_t port, const Bytes& body, Frame& out)
{
    Bytes whole = {app, port, static_cast<uint8_t>(body.size() >> 8), static_cast<uint8_t>(body.size())};
    whole.insert(whole.end(), body.begin(), body.end());
    return ParseFrame(whole, out);
}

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
inline Bytes V6(const char* text)
{
    const EmProto_EIPAddress address = Ip(text);
    return Bytes(address.GetAddressBytes(), address.GetAddressBytes() + 16);
}

// A daemon frame for port `port`: both headers, then the payload.
inline Bytes MldFrame(uint8_t type, uint8_t subtype, const Bytes& payload, uint8_t port = 1, uint16_t msgId = 0)
{
    Bytes b = {OV_APP_MLD, port};
    Put16(b, static_cast<uint16_t>(OV_VD_HDR_LEN + payload.size()));
    b.push_back(OV_VD_VERSION);
    b.push_back(0);
    Put16(b, msgId);
    b.push_back(type);
    b.push_back(subtype);
    Put16(b, static_cast<uint16_t>(payload.size()));
    PutBytes(b, payload);
    return b;
}

// A daemon link that is never started: it keeps every frame and control
// handed to it and takes them while `accept` holds.
class RecordingLink : public EmProto_eHal::OvOSSendRecvThread {
public:
    bool Send(const void* bytes, int length) override
    {
        const auto* p = static_cast<const uint8_t*>(bytes);
        frames.emplace_back(p, p + length);
        return accept;
    }
    // The MLD frames since the last call; the framework's control frames
    // (code and value of each) go to `controls`.
    std::vector<Frame> Sent()
    {
        std::vector<Frame> out;
        for (const Bytes& bytes : frames) {
            if (!bytes.empty() && bytes[0] == OV_APP_CONTROL && bytes.size() >= OV_FRAME_HDR_LEN + OV_MSG_HDR_LEN) {
                controls.push_back({bytes[OV_MSG_OFF_CODE], bytes[OV_MSG_OFF_OPTION]});
                continue;
            }
            Frame f;
            EXPECT_TRUE(ParseFrame(bytes, f));
            out.push_back(f);
        }
        frames.clear();
        return out;
    }
    std::vector<Bytes> frames;
    std::vector<std::vector<uint8_t>> controls;
    bool accept = true;
};

// A port whose trace lines are kept, each as "level text" without the
// time stamp; its MLD channel at the given level.
class TracedPort {
public:
    explicit TracedPort(uint32_t number, int level = kTraceLowDebug)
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

    EmProto_ETrace* Channel() { return CreateTrace(EMLDProtocolHandler::kProtocolName, port.GetTracer()); }
    // The lines since the last call, without what is in front of the
    // channel name; the shared link's own lines left out.
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::vector<std::string> out;
        const std::string link = EMLDProtocolHandler::kThreadName;
        for (const std::string& line : m_lines) {
            const std::size_t at = line.find("MLD ");
            std::string text = at == std::string::npos ? line : line.substr(at + 4);
            if (text.compare(0, link.size(), link) != 0) out.push_back(std::move(text));
        }
        m_lines.clear();
        return out;
    }

    // The messages the port sent its host.
    std::vector<EmProto_eHal::EmProto_EOutgoingMessage> Events()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_events;
    }

    EPort port;

private:
    static bool OnEvent(EmProto_eHal::EmProto_EOutgoingMessage& message, void* user, uint32_t)
    {
        auto* self = static_cast<TracedPort*>(user);
        std::lock_guard<std::mutex> guard(self->m_lock);
        self->m_events.push_back(message);
        return true;
    }
    static bool OnTrace(const char* text, void* user)
    {
        auto* self = static_cast<TracedPort*>(user);
        std::lock_guard<std::mutex> guard(self->m_lock);
        self->m_lines.emplace_back(text != nullptr ? text : "");
        return true;
    }

    std::mutex m_lock;
    std::vector<std::string> m_lines;
    std::vector<EmProto_eHal::EmProto_EOutgoingMessage> m_events;
};

// Host 1 on item "eth-h" with two group ranges (the first with three
// IPv6 source ranges), host 2 without protocol ID text, querier 1 on item
// "eth-r", querier 2 disabled.
struct Tree {
    EmProto_EInterfaceTable table;
    uint32_t hostItem = 0;
    uint32_t routerItem = 0;

    void Build(EMLDServer& server)
    {
        EmProto_EInterfaceItem host;
        host.SetDescription("eth-h");
        hostItem = table.AddInterface(host);
        EmProto_EInterfaceItem router;
        router.SetDescription("eth-r");
        routerItem = table.AddInterface(router);
        server.SetInterfaceTable(&table);
        server.SetEnabled(true);
        EMLDHost h;
        h.SetEnabled(true);
        h.SetInterfaceId(hostItem);
        const uint32_t hostId = server.AddHost(h);
        EMLDHost silent;
        silent.SetEnabled(true);
        server.AddHost(silent);
        EMCGMHost& held = *server.GetHostByID(hostId);
        EMLDGroupRange first;
        first.SetEnabled(true);
        first.SetGroupFrom(Ip("ff03::10"));
        first.SetGroupCount(4);
        const uint32_t firstId = held.AddGroupRange(first);
        EMLDGroupRange second;
        second.SetEnabled(false);
        second.SetGroupFrom(Ip("ff03::20"));
        held.AddGroupRange(second);
        EMCGMGroupRange& range = *held.GetGroupRangeList().GetByID(firstId);
        for (const char* start : {"2001:db8::1", "2001:db8::100", "2001:db8::200"}) {
            EMLDSourceRange source;
            source.SetStart(Ip(start));
            source.SetCount(2);
            range.AddSourceRange(source);
        }
        EMLDRouter r;
        r.SetEnabled(true);
        r.SetInterfaceId(routerItem);
        server.AddRouter(r);
        EMLDRouter off;
        off.SetEnabled(false);
        off.SetInterfaceId(routerItem);
        server.AddRouter(off);
    }
};

}  // namespace mldtest
