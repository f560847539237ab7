// The RIP engine and handler against a world kept in the test: a port whose
// host is the recording stand-in, with a RIP tree; an engine whose socket,
// sends, timers and posts to itself stay in the test (the clock is the
// manual one, timers fire when the test moves it, sends are decoded back);
// the host's statistics engine of this test binary.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hostReplies.h"
#include "eArchive.h"
#include "eClock.h"
#include "eEngineEventData.h"
#include "eESData.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"
#include "ePort.h"
#include "eProtocolServer.h"
#include "eRIPEventHandler.h"
#include "eRIPProtocol.h"
#include "eRIPProtocolHandler.h"
#include "eRIPStack.h"
#include "eRIPStatistics.h"
#include "eSimHost.h"
#include "eStatNode.h"
#include "eTrace.h"
#include "eValuePair.h"
#include "ripTestSupport.h"

namespace riptest {

// A counter of a node the test binary's statistics engine made.
int64_t CounterOf(const EStatNode& node, int index);

// What the engine sent: the message decoded back from its bytes.
struct Sent {
    EmProto_eHal::RIP::Message message;
    std::string to;
    uint16_t port = 0;
    uint64_t at = 0;
    unsigned size = 0;
};

class Harness : public EmProto_eHal::RIP::EventHandler {
public:
    Harness(EmProto_eHal::RIP::ProtocolHandler* handler, EPort* port, EmProto_eHal::RIP::Stack* stack,
            const EmProto_EComponentId& path)
        : EventHandler(handler, port, handler != nullptr ? handler->GetTrace() : nullptr, &m_generator, stack, path),
          m_owner(handler)
    {
    }
    ~Harness() override { CloseOwnSocket(); }

    // --- events, as the handler and the socket thread post them -------------
    void Handle(uint16_t type, EEventData* data = nullptr, uint32_t value = 0)
    {
        EStateMachineEvent e(type, this, this, value, data, kPriority);
        ProcessEvent(e);
        Pump();
    }
    void Start() { Handle(EStateMachineEvent::kStart); }
    void Receive(const std::vector<unsigned char>& bytes, const char* source, uint16_t sourcePort = 520)
    {
        Handle(EStateMachineEvent::kDataIP,
               new EmProto_eHal::RIP::ReceivedData(bytes.data(), static_cast<unsigned>(bytes.size()), Ip(source),
                                                   sourcePort, Ip("224.0.0.9")));
    }
    void Receive(const EmProto_eHal::RIP::Message& m, const char* source, uint16_t sourcePort = 520)
    {
        EmProto_EBlob blob;
        m.Encode(blob, 0);
        Receive(std::vector<unsigned char>(blob.GetData(), blob.GetData() + blob.GetSize()), source, sourcePort);
    }
    // An event-service request for `target` as the handler hands it on,
    // pending with the handler when it wants a reply.
    void Scheduled(const EmProto_EComponentId& target, const EmProto_EESData& request)
    {
        if ((request.flag & kESFlagReply) != 0 && m_owner != nullptr) m_owner->AddClientRequest(request);
        Handle(kEventScheduler, new EEventDataEventScheduler(target, request));
    }
    void Pump()
    {
        while (!m_queue.empty()) {
            const uint16_t type = m_queue.front();
            m_queue.pop_front();
            EStateMachineEvent e(type, this, this, 0, nullptr, kPriority);
            ProcessEvent(e);
        }
    }
    // Moves the manual clock by `ms`, firing every timer that comes due, in
    // order, with the posts it causes.
    void Advance(EmProto_Clock::ManualClock& clock, uint64_t ms)
    {
        const uint64_t end = clock.NowMs() + ms;
        for (;;) {
            auto next = m_timers.end();
            for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
                if (it->second <= end && (next == m_timers.end() || it->second < next->second)) next = it;
            }
            if (next == m_timers.end()) break;
            const uint32_t kind = next->first;
            if (next->second > clock.NowMs()) clock.Set(next->second);
            m_timers.erase(next);
            Handle(EStateMachineEvent::kTimerExpired, nullptr, kind);
        }
        clock.Set(end);
    }
    bool IsArmed(uint32_t kind) const { return m_timers.count(kind) != 0; }
    uint64_t DueAt(uint32_t kind) const { return m_timers.count(kind) ? m_timers.at(kind) : 0; }
    std::vector<Sent> TakeSent()
    {
        std::vector<Sent> out;
        out.swap(sent);
        return out;
    }

    std::vector<Sent> sent;
    std::vector<uint16_t> posted;
    std::vector<std::size_t> pauses;  // the datagrams sent before each pause
    int opens = 0;
    int closes = 0;
    bool socketsFail = false;

protected:
    int OpenSocket() override
    {
        ++opens;
        return socketsFail ? -1 : 1000 + opens;
    }
    void CloseSocket(int) override { ++closes; }
    bool SendDatagram(const EmProto_EBlob& bytes, const EmProto_EIPAddress& destination, uint16_t port) override
    {
        Sent s;
        s.message.Decode(bytes, 0);
        s.to = destination.ToString();
        s.port = port;
        s.at = EmProto_Clock::NowMs();
        s.size = bytes.GetSize();
        sent.push_back(std::move(s));
        return true;
    }
    void ScheduleTimer(uint32_t kind, uint32_t milliseconds) override
    {
        m_timers[kind] = EmProto_Clock::NowMs() + milliseconds;
    }
    void CancelTimer(uint32_t kind) override { m_timers.erase(kind); }
    void PostToSelf(uint16_t type) override
    {
        posted.push_back(type);
        m_queue.push_back(type);
    }
    // A pause of the engine moves the test's manual clock on at once.
    void Pause(uint32_t milliseconds) override
    {
        pauses.push_back(sent.size());
        auto* manual = dynamic_cast<EmProto_Clock::ManualClock*>(&EmProto_Clock::Current());
        if (manual != nullptr) {
            manual->Advance(milliseconds);
        } else {
            EventHandler::Pause(milliseconds);
        }
    }

private:
    EmProto_eHal::RIP::ProtocolHandler* m_owner;  // not owned
    EEventGenerator m_generator;  // never started: timers and posts stay here
    std::map<uint32_t, uint64_t> m_timers;  // kind -> due time
    std::deque<uint16_t> m_queue;
};

// A port with its RIP tree, a handler (not started) bound to it, and one
// router whose engine is a harness.
class EngineWorld {
public:
    explicit EngineWorld(uint32_t portNumber = 2)
    {
        port.SetPortNumber(portNumber);
        port.SetCallbackTable(EmProto_SimHost::RecordingCallbacks(host));
        server = EmProto_RootOf<ERIPServer>(port.GetProtocolServer().EnsureRoot("RIP"));
        server->SetEnabled(true);
        handler = std::make_unique<EmProto_eHal::RIP::ProtocolHandler>(&port);
        handler->GetTrace()->SetLevel(kTraceLowDebug, false);
    }

    // A router of the tree; its path [0, 1, id].
    EmProto_EComponentId AddRouter(const ERIPRouter& router)
    {
        const uint32_t id = server->AddRouter(router);
        return EmProto_EComponentId(std::vector<uint32_t>{0, 1, id});
    }
    ERIPRouter& RouterAt(const EmProto_EComponentId& path) { return *server->GetRouter(path.GetId(2)); }
    EmProto_EComponentId AddRange(const EmProto_EComponentId& router, const ERIPRouteRange& range)
    {
        const uint32_t id = RouterAt(router).AddRouteRange(range);
        return EmProto_EComponentId(std::vector<uint32_t>{0, 1, router.GetId(2), 1, id});
    }
    std::unique_ptr<Harness> Engine(const EmProto_EComponentId& router)
    {
        return std::make_unique<Harness>(handler.get(), &port, &stack, router);
    }
    // The event-service replies the host got since the last call,
    // "instance:result:text".
    std::vector<std::string> Replies()
    {
        const auto events = host.Events();
        std::vector<std::string> out = testsupport::EventServiceReplies(events, m_eventsSeen);
        m_eventsSeen = events.size();
        return out;
    }
    // The trace lines written since the last call.
    std::string Traces()
    {
        std::string out;
        const auto lines = host.Traces();
        for (std::size_t i = m_tracesSeen; i < lines.size(); ++i) out += lines[i];
        m_tracesSeen = lines.size();
        return out;
    }


    EmProto_SimHost::PortRecord host;
    EPort port;
    ERIPServer* server = nullptr;
    std::unique_ptr<EmProto_eHal::RIP::ProtocolHandler> handler;
    EmProto_eHal::RIP::Stack stack;  // never started

private:
    std::size_t m_eventsSeen = 0;
    std::size_t m_tracesSeen = 0;
};

// An event-service request for one object.
inline EmProto_EESData ServiceRequest(uint32_t event, uint32_t instance, const EmProto_EComponentId& object,
                                      uint32_t flag = 2)
{
    EmProto_EESData r;
    r.event = event;
    r.instance = instance;
    r.flag = flag;
    EmProto_EMultiComponentId objects;
    objects.AddComponentId(object);
    r.components.push_back(objects);
    return r;
}

// The request of a withdrawal: value pair 1001, a signed 32-bit percentage.
inline EmProto_EESData WithdrawRequest(uint32_t instance, const EmProto_EComponentId& range, int32_t percent)
{
    EmProto_EESData r = ServiceRequest(EmProto_eHal::RIP::EventHandler::kESWithdrawRoutes, instance, range);
    r.type = EmProto_EESData::kDataValuePair;
    EValuePair pair;
    pair.SetValueInt32(EmProto_eHal::RIP::EventHandler::kWithdrawPercentName, percent);
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    ar << pair;
    ar.GetBlob(r.data);
    return r;
}

// The routes of the sent messages, "network/length metric" each.
inline std::vector<std::string> RoutesOf(const std::vector<Sent>& sent)
{
    std::vector<std::string> out;
    for (const Sent& s : sent) {
        for (unsigned i = 0; i < s.message.GetRouteEntryCount(); ++i) {
            const EmProto_eHal::RIP::Entry* e = s.message.GetRouteEntry(static_cast<int>(i));
            out.push_back(e->GetNetworkAddress().ToString() + "/" + std::to_string(e->GetNetwork().GetPrefixLength()) +
                          " " + std::to_string(e->GetMetric()));
        }
    }
    return out;
}

}  // namespace riptest
