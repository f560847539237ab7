// The RIP handler of a port against a live peer: FRR's ripd or BIRD in the
// peer namespace of the shared lab, the port with its RIP tree and its
// running handler in the emulated router's; the engines can be asked what
// they hold, on their own dispatcher.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "hostReplies.h"
#include "ripEngineTestSupport.h"
#include "testsupport/eventually.h"
#include "testsupport/netlab.h"

namespace riplive {

using EmProto_eHal::RIP::EventHandler;
using EmProto_eHal::RIP::ProtocolHandler;

// How often a wait asks the peer (a process each time).
inline constexpr std::chrono::milliseconds kPeerStep{250};

inline std::string LiveRipMissing(bool bird)
{
    const std::string lab = testsupport::NetLabUnavailable();
    if (!lab.empty()) return lab;
    if (bird) {
        return testsupport::Output("command -v bird birdc").empty() ? "BIRD (bird, birdc) is not installed" : "";
    }
    return testsupport::FrrMissing({"zebra", "ripd"});
}

// An engine that also runs a function of the test on its dispatcher.
class ProbedEngine : public EventHandler {
public:
    static constexpr uint16_t kProbe = 0x7F00;
    struct Call : EEventData {
        std::function<void(ProbedEngine&)> fn;
        std::shared_ptr<std::mutex> lock = std::make_shared<std::mutex>();
        std::shared_ptr<std::condition_variable> done = std::make_shared<std::condition_variable>();
        std::shared_ptr<bool> finished = std::make_shared<bool>(false);
        // Set by a Probe that stopped waiting: `fn` names its caller's
        // locals, which are gone by the time a late event would run it.
        std::shared_ptr<bool> abandoned = std::make_shared<bool>(false);
        EEventData* Clone() const override { return new Call(*this); }
        std::string ToString() const override { return "probe"; }
    };

    using EventHandler::EventHandler;

    bool ProcessEvent(EStateMachineEvent& event) override
    {
        if (event.GetType() == kProbe) {
            auto* call = static_cast<Call*>(event.GetData());
            // Run under the call's lock, so that the prober either sees it
            // finished or abandons it before it starts.
            std::lock_guard<std::mutex> guard(*call->lock);
            if (*call->abandoned) return true;
            call->fn(*this);
            *call->finished = true;
            call->done->notify_all();
            return true;
        }
        return EventHandler::ProcessEvent(event);
    }

    // Runs `fn` on the engine's dispatcher; false when it did not run within
    // the limit.
    bool Probe(EEventGenerator& generator, const std::function<void(ProbedEngine&)>& fn)
    {
        auto* call = new Call();
        call->fn = fn;
        auto lock = call->lock;
        auto done = call->done;
        auto finished = call->finished;
        auto abandoned = call->abandoned;
        auto* event = new EStateMachineEvent(kProbe, this, this, 0, call, kPriority);
        event->SetDropPolicy(EStateMachineEvent::kCanNotBeDropped);
        generator.PostEvent(event);
        std::unique_lock<std::mutex> guard(*lock);
        if (done->wait_for(guard, std::chrono::seconds(10), [&] { return *finished; })) return true;
        *abandoned = true;
        return false;
    }
};

// The running handler, its engines probed ones, reachable by router path.
class ProbingHandler : public ProtocolHandler {
public:
    explicit ProbingHandler(EPort* port) : ProtocolHandler(port) {}
    ~ProbingHandler() override { Stop(); }

    // What the engine of the router holds, read on its dispatcher; the
    // router's counters and the peer of `peer` ("" when it has none: no
    // entry, or no engine).
    struct Seen {
        bool engine = false;
        bool peer = false;
        uint32_t badPackets = 0;
        uint32_t badRoutes = 0;
        uint8_t version = 0;
        std::size_t peers = 0;
        std::map<int, int64_t> counters;
    };
    Seen Look(const EmProto_EComponentId& router, const char* peer)
    {
        Seen seen;
        ProbedEngine* engine = nullptr;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            auto it = m_engines.find(router);
            if (it != m_engines.end()) engine = it->second;
        }
        if (engine == nullptr || !HasEngine(router)) return seen;
        seen.engine = engine->Probe(GetEventGenerator(), [&](ProbedEngine& e) {
            seen.peers = e.GetPeers().size();
            auto p = e.GetPeers().find(riptest::Ip(peer));
            if (p != e.GetPeers().end()) {
                seen.peer = true;
                seen.badPackets = p->second.GetBadPackets();
                seen.badRoutes = p->second.GetBadRoutes();
                seen.version = p->second.GetVersion();
            }
            for (int c = 0; c < RIPStatistics::kRouterCounterCount; ++c) {
                seen.counters[c] = riptest::CounterOf(e.GetRouterStatistics(), c);
            }
        });
        return seen;
    }

protected:
    EEventListener* CreateEngine(const EmProto_EComponentId& routerPath) override
    {
        auto* engine = new ProbedEngine(this, GetPort(), GetTrace(), &GetEventGenerator(), GetStack(), routerPath);
        std::lock_guard<std::mutex> guard(m_lock);
        m_engines[routerPath] = engine;
        return engine;
    }

private:
    std::mutex m_lock;  // guards m_engines
    // The engines made, by router; an engine is the generator's once made,
    // so entries are read only while the router's engine runs.
    std::map<EmProto_EComponentId, ProbedEngine*> m_engines;
};

// Looks at what the router's engine holds of `peer` until `done` holds of
// it (or the wait's limit has passed); the last look, and whether `done`
// held.
template <typename Done>
bool Heard(ProbingHandler& handler, const EmProto_EComponentId& router, const std::string& peer,
           ProbingHandler::Seen& seen, Done done)
{
    return testsupport::Eventually(
        [&] {
            seen = handler.Look(router, peer.c_str());
            return done(seen);
        },
        std::chrono::seconds(30), kPeerStep);
}

// One route of the peer's table.
struct PeerRoute {
    std::string prefix;
    std::string nextHop;
    int metric = 0;
};

// FRR's RIP routes in zebra, from "show ip route rip json".
inline std::vector<PeerRoute> FrrRipRoutes(const std::string& json)
{
    std::vector<PeerRoute> out;
    static const std::regex entry("\"prefix\":\"([0-9./]+)\"");
    static const std::regex metric("\"metric\":([0-9]+)");
    static const std::regex hop("\"ip\":\"([0-9.]+)\"");
    for (std::sregex_iterator it(json.begin(), json.end(), entry), end; it != end; ++it) {
        PeerRoute r;
        r.prefix = (*it)[1].str();
        const std::size_t from = static_cast<std::size_t>(it->position() + it->length());
        const std::size_t to = json.find("\"prefix\":", from);
        const std::string rest = json.substr(from, to == std::string::npos ? std::string::npos : to - from);
        std::smatch m;
        if (std::regex_search(rest, m, metric)) r.metric = std::stoi(m[1].str());
        if (std::regex_search(rest, m, hop)) r.nextHop = m[1].str();
        out.push_back(r);
    }
    return out;
}

// BIRD's routes of protocol `rip1`, from "show route protocol rip1".
inline std::vector<PeerRoute> BirdRipRoutes(const std::string& text)
{
    std::vector<PeerRoute> out;
    static const std::regex head("^([0-9./]+)\\s+unicast \\[rip1[^\\]]*\\][^(]*\\(\\d+/(\\d+)\\)");
    static const std::regex via("via ([0-9.]+)");
    std::istringstream in(text);
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_search(line, m, head)) {
            PeerRoute r;
            r.prefix = m[1].str();
            r.metric = std::stoi(m[2].str());
            out.push_back(r);
        } else if (!out.empty() && out.back().nextHop.empty() && std::regex_search(line, m, via)) {
            out.back().nextHop = m[1].str();
        }
    }
    return out;
}

// The routes of `routes` under the first two bytes `head` ("40.0."), as
// "prefix metric via".
inline std::set<std::string> Under(const std::vector<PeerRoute>& routes, const std::string& head)
{
    std::set<std::string> out;
    for (const PeerRoute& r : routes) {
        if (r.prefix.rfind(head, 0) == 0) out.insert(r.prefix + " " + std::to_string(r.metric) + " " + r.nextHop);
    }
    return out;
}

inline std::string Join(const std::set<std::string>& items)
{
    std::string out;
    for (const std::string& i : items) out += i + "; ";
    return out;
}

// The emulated side: the port (number 4) with its RIP tree and handler,
// made and started with the test's thread in the emulated namespace (the
// handler's threads stay there).
struct LiveRipPort {
    explicit LiveRipPort(const std::string& emulatedNamespace) : inside(emulatedNamespace)
    {
        port.SetPortNumber(4);
        port.SetCallbackTable(EmProto_SimHost::RecordingCallbacks(host));
        root = port.GetProtocolServer().EnsureRoot("RIP");
        if (root == nullptr) return;
        server = EmProto_RootOf<ERIPServer>(root);
        server->SetApplyLock(&root->GetLock());
        server->SetEnabled(true);
        handler.emplace(&port);
        handler->SetStatisticsFlag(true);
    }
    ~LiveRipPort() { handler.reset(); }

    EmProto_EComponentId AddRouter(ERIPRouter router)
    {
        router.SetStatisticsEnabled(true);
        // Both kinds of RIP routes are counted.
        router.SetOperationMode(0);
        EmProto_EAutoLock guard(root->GetLock());
        const uint32_t id = server->AddRouter(router);
        return EmProto_EComponentId(std::vector<uint32_t>{0, 1, id});
    }
    EmProto_EComponentId AddRange(const EmProto_EComponentId& router, const ERIPRouteRange& range)
    {
        EmProto_EAutoLock guard(root->GetLock());
        const uint32_t id = server->GetRouter(router.GetId(2))->AddRouteRange(range);
        return EmProto_EComponentId(std::vector<uint32_t>{0, 1, router.GetId(2), 1, id});
    }
    // The handler started, and the protocol server's start-up event.
    void Start()
    {
        handler->Start();
        EmProto_eHal::ConfigEventRIP event;
        event.SetServer(server);
        event.SetCommandType(ProtocolHandler::kModify);
        EmProto_EMultiComponentId whole;
        whole.SetParentId(EmProto_EComponentId(std::vector<uint32_t>{0}));
        event.SetMultiComponentId(whole);
        handler->HandleConfigEvent(event);
    }
    // The event-service replies the host got, "instance:result:text".
    std::vector<std::string> Replies()
    {
        return testsupport::EventServiceReplies(host.Events());
    }

    // The protocol is known before the port is made.
    struct Registration {
        Registration() { EProtocolRegistry::Register(ERIPProtocolDescriptor()); }
    } registration;
    testsupport::InNamespace inside;
    EmProto_SimHost::PortRecord host;
    EPort port;
    EProtocolRoot* root = nullptr;
    ERIPServer* server = nullptr;
    std::optional<ProbingHandler> handler;
};

inline ERIPRouter LiveRouter(const std::string& address, int sendType = ERIPRouter::kSendV2Multicast,
                             int receiveType = 3)
{
    ERIPRouter r = riptest::Router(address.c_str(), 24, true, receiveType);
    r.SetSendType(sendType);
    r.SetUpdateInterval(2);
    r.SetUpdateJitter(1);
    return r;
}

inline ERIPRouteRange LiveRange(const char* first, unsigned count, uint32_t metric, const char* nextHop = "0.0.0.0")
{
    ERIPRouteRange r = riptest::Range(first, 24, count, metric);
    r.SetNextHop(riptest::Ip(nextHop));
    return r;
}

}  // namespace riplive
