// What the RSVP packet I/O tests share: RSVP objects as hex, datagrams
// around crafted messages, a protocol object wired to a running event
// generator, and listeners that write each event they get as one line.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "rsvpMessageFixtures.h"
#include "EventTestSupport.h"
#include "eEventDataMessageId.h"
#include "eEventDataRSVP.h"
#include "eEventGenerator.h"
#include "ePacket.h"
#include "eProtocolLayers.h"
#include "eProtocolRSVP.h"
#include "testsupport/eventually.h"

namespace rsvppackettest {

using EmProto_eHal::Protocol::RSVP;
using EmProto_eHal::Protocol::RSVPDescriptor;
using rsvptest::MessageOf;
using testsupport::Ip;

// --- objects (RFC 2205 appendix A, RFC 3209 section 4, RFC 4875 section 19) ---------

inline std::string Hex4(const char* address)
{
    const EmProto_EIPAddress a = Ip(address);
    char out[16];
    const unsigned char* b = a.GetAddressBytes();
    std::snprintf(out, sizeof out, "%02x %02x %02x %02x", b[0], b[1], b[2], b[3]);
    return out;
}
inline std::string Hex2(unsigned v)
{
    char out[8];
    std::snprintf(out, sizeof out, "%02x %02x", (v >> 8) & 0xFF, v & 0xFF);
    return out;
}
inline std::string Session(const char* endPoint, unsigned tunnelId)
{
    return "00 10 01 07 " + Hex4(endPoint) + " 00 00 " + Hex2(tunnelId) + " 01 01 01 01";
}
inline std::string P2MPSession(const char* p2mpId, unsigned tunnelId)
{
    return "00 10 01 0d " + Hex4(p2mpId) + " 00 00 " + Hex2(tunnelId) + " 01 01 01 01";
}
inline std::string Hop(const char* address)
{
    return "00 0c 03 01 " + Hex4(address) + " 00 00 00 00";
}
inline std::string TimeValues()
{
    return "00 08 05 01 00 00 75 30";
}
inline std::string SenderTemplate(const char* sender, unsigned lspId)
{
    return "00 0c 0b 07 " + Hex4(sender) + " 00 00 " + Hex2(lspId);
}
inline std::string FilterSpec(const char* sender, unsigned lspId)
{
    return "00 0c 0a 07 " + Hex4(sender) + " 00 00 " + Hex2(lspId);
}
inline std::string P2MPFilterSpec(const char* sender, unsigned lspId, unsigned subGroupId)
{
    return "00 14 0a 0c " + Hex4(sender) + " 00 00 " + Hex2(lspId) + " " + Hex4(sender) + " 00 00 " +
           Hex2(subGroupId);
}
inline std::string Style(unsigned style)
{
    return "00 08 08 01 00 00 00 " + Hex2(style).substr(3);
}
inline std::string Label(unsigned label)
{
    return "00 08 10 01 00 00 " + Hex2(label);
}
inline std::string MessageId(bool ackDesired, unsigned epoch, unsigned id)
{
    return std::string("00 0c 17 01 ") + (ackDesired ? "01 " : "00 ") + "00 " + Hex2(epoch) + " 00 00 " + Hex2(id);
}
inline std::string HelloRequest()
{
    return "00 0c 16 01 00 00 00 07 00 00 00 00";
}

inline EmProto_EBlob Path(const char* endPoint = "2.2.2.2", unsigned tunnelId = 5,
                          const std::vector<std::string>& extra = {})
{
    std::vector<std::string> objects = extra;
    for (const std::string& o : {Session(endPoint, tunnelId), Hop("10.0.0.1"), TimeValues(),
                                 SenderTemplate("1.1.1.1", 3)}) {
        objects.push_back(o);
    }
    return MessageOf(1, objects);
}
inline EmProto_EBlob Resv(const char* endPoint = "2.2.2.2", unsigned tunnelId = 5)
{
    return MessageOf(2, {Session(endPoint, tunnelId), Hop("10.0.0.2"), TimeValues(), Style(0x0A),
                         FilterSpec("1.1.1.1", 3), Label(16)});
}
inline EmProto_EBlob Hello()
{
    return MessageOf(20, {HelloRequest()});
}

// A Bundle of the messages (RFC 2961 section 3.1), refresh-reduction
// capable, as the codec encodes it.
inline EmProto_EBlob Bundle(const std::vector<EmProto_EBlob>& messages)
{
    ERSVP::Bundle bundle;
    bundle.SetPackets(messages);
    EmProto_EBlob out;
    bundle.EncodeBundle(out, 0, false);
    return out;
}

// --- datagrams -----------------------------------------------------------------------

inline uint32_t HostOrder(const char* address)
{
    const EmProto_EIPAddress a = Ip(address);
    const unsigned char* b = a.GetAddressBytes();
    return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
}

// The IPv4 datagram of protocol 46 around an RSVP payload.
inline EmProto_EBlob Datagram(const EmProto_EBlob& payload, const char* source = "10.0.0.1",
                              const char* destination = "10.0.0.2", uint8_t ttl = 64)
{
    EmProto_EIPv4 ip;
    ip.SetAddresses(HostOrder(source), HostOrder(destination));
    ip.SetProtocol(46);
    ip.SetTTL(ttl);
    ip.SetPayloadLength(static_cast<uint16_t>(payload.GetSize()));
    EmProto_EBlob out;
    out.SetCapacity(static_cast<unsigned>(ip.GetHeaderLength()), false);
    ip.Encode(out, 0);
    out.Append(payload);
    return out;
}

// A datagram decoded as the receive thread decodes it; owns its bytes.
struct ReceivedPacket {
    explicit ReceivedPacket(const EmProto_EBlob& datagram) : bytes(datagram), packet(&bytes)
    {
        packet.Decode(0, EmProto_EPacket::kLinkRawIP);
    }
    EmProto_EBlob bytes;
    EmProto_EPacket packet;
};

// --- a protocol object with its event generator ------------------------------------------

// Each event as one line: type, then for a received message its type,
// tail address, tunnel id, sub-LSP flag and index, refresh flag and size;
// for a MESSAGE_ID its two words.
inline std::string Describe(const EStateMachineEvent& e)
{
    std::string s = std::to_string(e.GetType());
    if (const auto* d = dynamic_cast<const EEventDataRSVP*>(e.GetData())) {
        s += " type " + std::to_string(d->GetMessageType()) + " tail " + d->GetTailAddress().ToString() +
             " tunnel " + std::to_string(d->GetTunnelId()) + " sub " + std::to_string(d->GetFilterIndexFlag()) + "/" +
             std::to_string(d->GetFilterIndex()) + " rr " + std::to_string(d->GetRefreshReductionFlag()) + " from " +
             d->GetSource().ToString() + " bytes " + std::to_string(d->GetData().GetSize());
    } else if (const auto* m = dynamic_cast<const EEventDataMessageId*>(e.GetData())) {
        s += " id " + std::to_string(m->GetFirstWord()) + "/" + std::to_string(m->GetMessageId());
    }
    return s;
}

class LineListener : public RecordingListener {
public:
    LineListener()
    {
        onEvent = [this](EStateMachineEvent& e) {
            if (e.GetType() == EStateMachineEvent::kAddListener) return;
            std::lock_guard<std::mutex> g(m_lock);
            m_lines.push_back(Describe(e));
        };
    }
    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> g(m_lock);
        return m_lines;
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_lines;
};

struct Services : EmProto_eHal::Protocol::RSVPPacketServices {
    bool cpf = false;
    bool IsCPFMode() const override { return cpf; }
    void CompleteScheduledRequest(const EmProto_EMultiComponentId&, uint32_t instance, int result,
                                  const std::string& text, bool abort) override
    {
        std::lock_guard<std::mutex> g(lock);
        reports.push_back(std::to_string(instance) + " " + std::to_string(result) + " " + text + " " +
                          (abort ? "abort" : "go on"));
    }
    std::vector<std::string> Reports()
    {
        std::lock_guard<std::mutex> g(lock);
        return reports;
    }
    void CountBundleSent(const std::string& queueName) override
    {
        std::lock_guard<std::mutex> g(lock);
        bundles.push_back(queueName);
    }
    std::vector<std::string> Bundles()
    {
        std::lock_guard<std::mutex> g(lock);
        return bundles;
    }
    std::vector<std::string> bundles;
    std::mutex lock;
    std::vector<std::string> reports;
};

// Trace lines written from any thread, read by the test.
class LockedTracer : public EmProto_ETracer {
public:
    void Text(const char* text) override
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_lines += text;
    }
    void CpfText(const std::string&, int, const char* text) override { Text(text); }
    void EventLog(uint32_t, int, int, int, int, const char*, const char*, const char*, const char*) override {}
    void CpfEventLog(uint32_t, int, int, int, int, const char*, const char*, const char*, const char*,
                     const char*) override
    {
    }
    void NamedOutput(const std::string&) override {}
    std::string Lines()
    {
        std::lock_guard<std::mutex> g(m_lock);
        return m_lines;
    }

private:
    std::mutex m_lock;
    std::string m_lines;
};

// The protocol object as a handler wires it, with a trace channel at
// `level` and an event generator whose listeners the lab owns.
class DispatchLab {
public:
    explicit DispatchLab(int level = kTraceLowDebug) : trace("RSVP", &tracer)
    {
        trace.SetLevel(level, false);
        EXPECT_TRUE(generator.Start(1, 2, 2, 10000));
        rsvp.SetEventGenerator(&generator);
        rsvp.SetHandler(&services);
        rsvp.SetTrace(&trace);
    }
    ~DispatchLab()
    {
        for (LineListener* l : m_listeners) {
            generator.PostEvent(new EStateMachineEvent(EStateMachineEvent::kDestroy, l, l, 0, nullptr, 0));
        }
        generator.Stop();
    }

    LineListener* Listener()
    {
        auto* l = new LineListener();
        generator.PostEvent(new EStateMachineEvent(EStateMachineEvent::kAddListener, l, l, 0, nullptr, 0));
        m_listeners.push_back(l);
        return l;
    }
    // Waits until the listener has `n` lines and returns them.
    static std::vector<std::string> Await(LineListener* l, std::size_t n)
    {
        testsupport::Eventually([&] { return l->Lines().size() >= n; });
        return l->Lines();
    }
    void Dispatch(const EmProto_EBlob& datagram, int interfaceIndex)
    {
        ReceivedPacket p(datagram);
        rsvp.DispatchPacket(p.packet, interfaceIndex);
    }
    uint64_t Tally(EmProto_eHal::Protocol::RSVPReceiveTally::Reason r) const
    {
        return rsvp.GetReceiveTally().counts[r];
    }

    LockedTracer tracer;
    EmProto_ETrace trace;
    Services services;
    EEventGenerator generator;
    RSVP rsvp;

private:
    std::vector<LineListener*> m_listeners;  // deleted by the generator
};

}  // namespace rsvppackettest
