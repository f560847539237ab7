// Test stand-ins for the OSPF engine: a protocol handler on
// ELSProtocolHandler that offers the handler services from a small
// configuration tree and an interface table naming system interfaces, and
// a harness engine whose events, timers and sends stay in the test (a
// manual clock in milliseconds, a queue pumped by hand, recorded packets).
#pragma once

#include <arpa/inet.h>

#include <deque>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "eEventIsValidObject.h"
#include "eLSProtocolHandler.h"
#include "eOSPFRouterId.h"
#include "eOSPFServer.h"
#include "eOSPFSocketThread.h"
#include "eOSPFStateMachine.h"
#include "ePortable.h"
#include "eTrace.h"
#include "linklist.h"
#include "ospfTestSupport.h"

namespace ospfengine_test {

// Addresses from dotted text, as the codec tests build them.
using OspfTest::Id;
using OspfTest::Ip;

inline std::string Dotted(uint32_t id)
{
    return EOSPFRouterId(id).ToIPAddress().ToString();
}

inline EmProto_EIPMaskedAddress Masked(const char* dotted, unsigned prefix)
{
    EmProto_EIPMaskedAddress m;
    m.FromString(dotted);
    m.SetPrefixLength(prefix);
    return m;
}

struct InterfaceSettings {
    const char* routerId = "1.1.1.1";
    const char* address = "10.0.0.1";
    unsigned prefix = 24;
    int32_t networkType = ELSInterface::kNetworkBroadcast;
    uint32_t priority = 1;
    uint32_t helloInterval = 10;
    uint32_t deadInterval = 40;
    uint32_t options = EOSPFInterface::kOptionE;
    int32_t auth = EOSPFInterface::kAuthNone;
    std::string md5Key;
    uint8_t keyId = 1;
    bool enableDRouter = true;
    bool fastHello = false;
    uint8_t multiplier = 4;
    bool helloOnNewNeighbor = false;
    std::string password;  // simple password
    bool discardLearned = true;
    bool gracefulRestart = false;
    bool helper = false;  // graceful-restart helper (RFC 3623)
    bool validateMtu = true;
    int32_t mtu = 0;
    uint32_t metric = 1;
    uint32_t retransmitSeconds = 5;
    uint32_t refreshSeconds = 1800;
    uint32_t burst = 1;
    uint32_t burstGapMs = 33;
    bool bfd = false;
};

// Handler of the tests: the OSPF configuration, the system interfaces by
// layer name, and what the engines asked for.
class TestHandler : public ELSProtocolHandler, public EOSPFHandlerServices {
public:
    TestHandler() = default;
    ~TestHandler() override { ELSProtocolHandler::Stop(); }

    // Router r (1-based, in order of adding) with one interface; returns
    // the interface's ID path [0, 1, r, 1, i].
    EmProto_EComponentId AddRouter(const InterfaceSettings& s)
    {
        EOSPFRouter router;
        EmProto_EBlob id;
        const uint32_t word = Id(s.routerId);
        id.Assign(&word, 4);
        router.SetRouterId(id);
        router.SetDiscardLearnedLSAs(s.discardLearned);
        router.SetGracefulRestart(s.gracefulRestart);
        router.SetSupportForRFC3623(s.helper);
        router.SetLSARetransmitTime(s.retransmitSeconds);
        router.SetLSARefreshTime(s.refreshSeconds);
        router.SetMaxFloodLSUpdatesPerBurst(s.burst);
        router.SetInterFloodLSUpdateBurstGap(s.burstGapMs);
        const uint32_t r = server.AddRouter(router);
        auto* added = dynamic_cast<EOSPFRouter*>(server.GetRouterList().GetByID(r));
        EOSPFInterface iface;
        iface.SetEnabled(true);
        iface.SetRegisteredWithBFD(s.bfd);
        iface.SetMetric(s.metric);
        // The check can be switched only on a connected interface.
        iface.SetConnected(true);
        iface.SetValidateReceivedMTUSize(s.validateMtu);
        iface.SetConnected(false);
        if (s.mtu != 0) iface.SetMTU(s.mtu);
        iface.SetNetworkType(s.networkType);
        iface.SetIPAddressOnly(Masked(s.address, s.prefix));
        iface.SetPriority(s.priority);
        iface.SetHelloInterval(s.helloInterval);
        iface.SetDeadInterval(s.deadInterval);
        iface.SetOptions(s.options);
        iface.SetHelloOnNewNeighbor(s.helloOnNewNeighbor);
        if (s.fastHello) {
            iface.SetFastHello(true);
            iface.SetHelloMultiplier(s.multiplier);
        }
        iface.SetAuthenticationMethod(s.auth);
        if (s.auth == EOSPFInterface::kAuthSimplePassword) {
            EmProto_EUID password;
            password.Set(s.password.data(), static_cast<int>(s.password.size()));
            iface.SetAuthenticationPassword(password);
        }
        if (s.auth == EOSPFInterface::kAuthMD5) {
            iface.SetMD5AuthenticationKey(s.md5Key);
            iface.SetMD5AuthenticationKeyId(s.keyId);
        }
        const uint32_t i = added->AddInterface(iface);
        server.SetEnableDRouter(s.enableDRouter);
        return EmProto_EComponentId(std::vector<uint32_t>{0, 1, r, 1, i});
    }

    EOSPFServer* GetOSPFServer() override { return &server; }
    EmProto_EBaseLock* GetServerLock() override { return &serverLock; }
    bool LookupNsmInterface(uint32_t, const std::string& layerName, const EmProto_EComponentId&,
                            EOSPFNsmInterfaceInfo& out) override
    {
        auto it = systemInterfaces.find(layerName);
        if (it == systemInterfaces.end()) {
            return false;
        }
        out = it->second;
        return true;
    }
    void ReleaseNsmInterface(uint32_t, const std::string&, const EmProto_EComponentId&) override {}
    int RequestBfdSession(uint32_t, const std::string&, const EmProto_EIPAddress& peer, bool reg) override
    {
        bfdRequests.push_back((reg ? "register " : "release ") + peer.ToString());
        return bfdResult;
    }
    void ReplyES(uint32_t sequence, int result, const std::string& text) override
    {
        replies.push_back(std::to_string(sequence) + ":" + std::to_string(result) + ":" + text);
        // As the handler does, an answered request is no longer pending.
        EmProto_EESData answered;
        answered.instance = sequence;
        RemoveClientRequests(answered);
    }
    bool GetNeighborStatsFlag() const override { return false; }
    EOSPFBgpLsExporter* GetBgpLsExporter(const EmProto_EComponentId&) override { return bgpLsExporter; }
    bool IsTrackedObject(const std::string& name) override { return trackedObjects.count(name) != 0; }

    bool AcceptsPacket(const EmProto_EPacket&) override { return false; }
    void Dispatch(const EmProto_EPacket&) override {}
    EProtocolHandler* Clone() const override { return nullptr; }
    bool MatchesProtocolName(const std::string& name) const override { return name == "OSPF"; }
    bool ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage&,
                              const EmProto_eHal::EmProto_EClientID&) override
    {
        return false;
    }
    std::string GetProtocolName() const override { return "OSPF"; }
    void SetFiltersStart() override {}
    void SetFiltersStop() override {}
    void StartProtocol(EEventGenerator&, EmProto_eHal::Protocol::Stack&) override { ++protocolStarts; }
    int GetCoreCount() const override { return cores; }

    EOSPFServer server;
    EmProto_ELock serverLock;
    std::map<std::string, EOSPFNsmInterfaceInfo> systemInterfaces;
    std::vector<std::string> bfdRequests;
    int bfdResult = 1;  // no NSM client
    std::vector<std::string> replies;
    int protocolStarts = 0;
    int cores = 2;
    EOSPFBgpLsExporter* bgpLsExporter = nullptr;
    std::set<std::string> trackedObjects;
};

// An engine whose world is the test: events queue until Pump, timers fire
// when Advance moves the clock past them, sends are recorded.
class Harness : public EOSPFStateMachine {
public:
    struct Sent {
        std::unique_ptr<EOSPFMessage> message;  // decoded back from the bytes sent
        EmProto_EIPAddress destination;
        uint64_t at;
        EmProto_EBlob bytes;
        std::string key;
    };

    Harness(TestHandler& handler, const EmProto_EComponentId& path, EmProto_ETrace* trace = nullptr,
            EPort* port = nullptr)
        : EOSPFStateMachine(&handler, port, trace, nullptr, nullptr, path, nullptr, "test")
    {
    }
    ~Harness() override
    {
        for (auto& t : m_timers) delete t.data;
    }

    void ScheduleTimer(EEventIsValidObject*& handle, uint32_t id, int ms, EEventData* data,
                       int32_t priority) override
    {
        CancelTimer(handle);
        m_flags.push_back(std::make_unique<EEventIsValidObject>(1));
        handle = m_flags.back().get();
        m_timers.push_back({id, now + static_cast<uint64_t>(ms), data, handle, priority});
    }
    void CancelTimer(EEventIsValidObject*& handle) override
    {
        if (handle != nullptr) handle->Set(0);
        handle = nullptr;
    }
    void PostSelfEvent(uint16_t kind, uint32_t value) override
    {
        m_queue.emplace_back(new EStateMachineEvent(kind, this, this, value, nullptr, 2));
        posted.push_back(kind);
    }
    void PostSelfEventWithData(uint16_t kind, EEventData* data, int32_t priority) override
    {
        m_queue.emplace_back(new EStateMachineEvent(kind, this, this, 0, data, priority));
    }
    uint32_t GetElapsedMilliseconds() const override { return static_cast<uint32_t>(now); }
    bool SendPacket(EOSPFMessage& message, const EmProto_EIPAddress& destination) override
    {
        EmProto_EBlob bytes;
        message.Encode(bytes, 0);
        auto copy = EOSPFMessage::Create(message.GetPacketType());
        copy->SetKey(message.GetKey());
        copy->Decode(bytes, 0);
        sent.push_back({std::move(copy), destination, now, bytes, message.GetKey()});
        return sendsSucceed;
    }
    bool SendPacketTimestamped(EOSPFMessage& message, const EmProto_EIPAddress& destination,
                               struct list* tracking) override
    {
        if (tracking != nullptr) {
            ++timestampedSends;
            list_destroy(tracking);
        }
        return SendPacket(message, destination);
    }

    void Pump()
    {
        while (!m_queue.empty()) {
            std::unique_ptr<EStateMachineEvent> e = std::move(m_queue.front());
            m_queue.pop_front();
            ProcessEvent(*e);
        }
    }
    // Moves the clock by ms, firing every live timer that comes due, in
    // order of due time, and pumping after each.
    void Advance(uint64_t ms)
    {
        const uint64_t end = now + ms;
        for (;;) {
            std::size_t best = m_timers.size();
            for (std::size_t i = 0; i < m_timers.size(); ++i) {
                if (m_timers[i].due <= end && (best == m_timers.size() || m_timers[i].due < m_timers[best].due)) {
                    best = i;
                }
            }
            if (best == m_timers.size()) break;
            Timer t = m_timers[best];
            m_timers.erase(m_timers.begin() + static_cast<long>(best));
            if (t.due > now) now = t.due;
            if (!t.flag->IsValid()) {
                delete t.data;
                continue;
            }
            EStateMachineEvent e(EStateMachineEvent::kTimerExpired, this, this, t.id, t.data, t.priority);
            ProcessEvent(e);
            Pump();
        }
        now = end;
    }
    void StartEngine()
    {
        EStateMachineEvent e(EStateMachineEvent::kStart, this, this, 0, nullptr, 0);
        ProcessEvent(e);
        Pump();
    }
    // As it would arrive: encoded by the sender, decoded here.
    void ReceiveWire(EOSPFMessage& message, const char* source, const char* destination = "224.0.0.5")
    {
        EmProto_EBlob bytes;
        message.Encode(bytes, 0);
        auto copy = EOSPFMessage::Create(message.GetPacketType());
        copy->SetKey(message.GetKey());
        copy->Decode(bytes, 0);
        Receive(copy.release(), source, destination);
    }
    void Receive(EOSPFMessage* message, const char* source, const char* destination = "224.0.0.5")
    {
        EOSPFPacketRef ref;
        EOSPFPacketRef::Create(ref, Ip(source), Ip(destination), nullptr, nullptr, message);
        EStateMachineEvent e(kReceivedPacket, this, this, 0, new EEventDataOSPF(ref, 0), 1);
        ProcessEvent(e);
        Pump();
    }
    bool IsArmed(uint32_t id) const
    {
        for (const auto& t : m_timers) {
            if (t.id == id && t.flag->IsValid()) return true;
        }
        return false;
    }
    std::vector<const Sent*> SentOfType(int type) const
    {
        std::vector<const Sent*> out;
        for (const auto& s : sent) {
            if (s.message && s.message->GetPacketType() == type) out.push_back(&s);
        }
        return out;
    }

    uint64_t now = 0;
    bool sendsSucceed = true;
    int timestampedSends = 0;
    std::vector<Sent> sent;
    std::vector<uint16_t> posted;

private:
    struct Timer {
        uint32_t id;
        uint64_t due;
        EEventData* data;
        EEventIsValidObject* flag;
        int32_t priority;
    };
    std::deque<std::unique_ptr<EStateMachineEvent>> m_queue;
    std::vector<Timer> m_timers;
    std::vector<std::unique_ptr<EEventIsValidObject>> m_flags;
};

// The packets of a scripted neighbour, headers filled in.
inline void Stamp(EOSPFMessage& m, const char* routerId)
{
    m.SetRouterId(Id(routerId));
    m.SetAreaId(0);
}

inline std::unique_ptr<EOSPFDatabaseDescription> Dbd(const char* routerId, uint32_t sequence, uint8_t flags,
                                                     const std::vector<EOSPFLSAHeader>& headers = {},
                                                     uint16_t mtu = 0, uint8_t options = EOSPFInterface::kOptionE)
{
    auto d = std::make_unique<EOSPFDatabaseDescription>();
    Stamp(*d, routerId);
    d->SetSequence(sequence);
    d->SetFlags(flags);
    d->SetInterfaceMtu(mtu);
    d->SetOptions(options);
    for (const auto& h : headers) d->AddHeader(h);
    return d;
}

// A router LSA of a neighbour with one stub link, its checksum computed.
inline EOSPFLSARouter RouterLsa(const char* advertising, uint32_t sequence, uint16_t age = 1, uint32_t stub = 0)
{
    EOSPFLSARouter lsa;
    EOSPFLSAHeader h;
    h.lsType = kOSPFLSRouter;
    h.linkStateId = Id(advertising);
    h.advertisingRouter = Id(advertising);
    h.lsSequenceNumber = sequence;
    h.lsAge = age;
    h.options = EOSPFInterface::kOptionE;
    lsa.SetHeader(h);
    EOSPFLSARouterInterfaceDescription link;
    link.linkType = EOSPFLSARouterInterfaceDescription::kStub;
    link.linkId = stub != 0 ? stub : Id("10.9.0.0");
    link.linkData = Id("255.255.255.0");
    link.metric = 1;
    lsa.links.push_back(link);
    EmProto_EBlob bytes;
    const unsigned n = lsa.Encode(bytes, 0);
    lsa.GetHeader().lsChecksum = EOSPFLSABase::ComputeChecksum(bytes, 0, n);
    lsa.GetHeader().length = static_cast<uint16_t>(n);
    lsa.GetHeader().checksumValid = true;
    return lsa;
}

inline std::unique_ptr<EOSPFLinkStateUpdate> Lsu(const char* routerId, const std::vector<const EOSPFLSABase*>& lsas)
{
    auto u = std::make_unique<EOSPFLinkStateUpdate>();
    Stamp(*u, routerId);
    for (const auto* lsa : lsas) u->AddLsa(*lsa);
    return u;
}

inline std::unique_ptr<EOSPFLinkStateRequest> Lsr(const char* routerId, const std::vector<EOSPFLSAHeader>& headers)
{
    auto r = std::make_unique<EOSPFLinkStateRequest>();
    Stamp(*r, routerId);
    for (const auto& h : headers) {
        EOSPFLSRequestEntry e;
        e.FromHeader(h);
        r->requests.push_back(e);
    }
    return r;
}

inline std::unique_ptr<EOSPFLinkStateAcknowledge> Ack(const char* routerId, const std::vector<EOSPFLSAHeader>& headers)
{
    auto a = std::make_unique<EOSPFLinkStateAcknowledge>();
    Stamp(*a, routerId);
    a->headers = headers;
    return a;
}

// Two engines on one link in memory: what one sends the other receives,
// multicasts to AllDRouters only while it is DR or Backup.
struct Wire {
    Harness& a;
    Harness& b;
    std::size_t seenA = 0, seenB = 0;
    Wire(Harness& x, Harness& y) : a(x), b(y) {}

    static void Deliver(Harness& from, Harness& to, std::size_t& seen)
    {
        const std::string toAddress = to.GetDatabase().GetInterfaceAddress().ToString();
        const std::string fromAddress = from.GetDatabase().GetInterfaceAddress().ToString();
        while (seen < from.sent.size()) {
            const auto& s = from.sent[seen++];
            const std::string d = s.destination.ToString();
            const int32_t state =
                to.GetInterfaceStateMachine() ? to.GetInterfaceStateMachine()->GetState() : 0;
            const bool drOrBackup =
                state == EOSPFInterfaceStateMachine::kDR || state == EOSPFInterfaceStateMachine::kBackup;
            if (d != "224.0.0.5" && d != toAddress && !(d == "224.0.0.6" && drOrBackup)) continue;
            auto copy = EOSPFMessage::Create(s.message->GetPacketType());
            copy->SetKey(s.key);
            copy->Decode(s.bytes, 0);
            to.Receive(copy.release(), fromAddress.c_str(), d.c_str());
        }
    }
    // Runs both for ms in steps of the given size.
    void Run(uint64_t ms, uint64_t step = 5)
    {
        for (uint64_t t = 0; t < ms; t += step) {
            a.Advance(step);
            b.Advance(step);
            Deliver(a, b, seenA);
            Deliver(b, a, seenB);
        }
    }
};

// Engines on one broadcast LAN in memory.
struct Lan {
    std::vector<Harness*> members;
    std::vector<std::vector<std::size_t>> seen;  // [from][to]
    explicit Lan(std::vector<Harness*> all)
        : members(std::move(all)), seen(members.size(), std::vector<std::size_t>(members.size(), 0))
    {
    }
    void Run(uint64_t ms, uint64_t step = 5)
    {
        for (uint64_t t = 0; t < ms; t += step) {
            for (Harness* h : members) h->Advance(step);
            for (std::size_t f = 0; f < members.size(); ++f) {
                for (std::size_t to = 0; to < members.size(); ++to) {
                    if (f != to) Wire::Deliver(*members[f], *members[to], seen[f][to]);
                }
            }
        }
    }
};

// A Hello of a neighbouring router as it would arrive.
inline EOSPFHello* NeighborHello(const char* routerId, uint8_t priority, const std::vector<const char*>& heard,
                                 const char* dr = "0.0.0.0", const char* bdr = "0.0.0.0",
                                 const char* mask = "255.255.255.0")
{
    auto* h = new EOSPFHello();
    h->SetRouterId(Id(routerId));
    h->SetAreaId(0);
    h->SetNetworkMask(Ip(mask));
    h->SetHelloInterval(10);
    h->SetDeadInterval(40);
    h->SetOptions(EOSPFInterface::kOptionE);
    h->SetPriority(priority);
    h->SetDesignatedRouter(Ip(dr));
    h->SetBackupDesignatedRouter(Ip(bdr));
    for (const char* n : heard) h->AddNeighbour(Id(n));
    return h;
}

// The flags of the first Database Description packet of an exchange: Init,
// More and Master (RFC 2328 10.8).
inline constexpr uint8_t kIMMS =
    EOSPFDatabaseDescription::kFlagI | EOSPFDatabaseDescription::kFlagM | EOSPFDatabaseDescription::kFlagMS;

// An LSA's header with its type filled in, as lists and acknowledgements
// carry it.
inline EOSPFLSAHeader HeaderOf(const EOSPFLSABase& lsa)
{
    EOSPFLSAHeader h = lsa.GetHeader();
    h.lsType = lsa.GetLSType();
    return h;
}

inline InterfaceSettings PointToPoint()
{
    InterfaceSettings s;
    s.networkType = ELSInterface::kNetworkPointToPoint;
    return s;
}

// An enabled route range of `count` prefixes of one length, one apart.
inline EOSPFRouteRange RouteRange(const char* first, unsigned length, uint32_t count, uint32_t origin,
                                  uint32_t metric = 10)
{
    EOSPFRouteRange r;
    r.SetAddress(Ip(first));
    r.SetMaskStart(length);
    r.SetMaskEnd(length);
    r.SetCount(count);
    r.SetStep(1);
    r.SetOrigin(origin);
    r.SetMetric(metric);
    r.SetEnabled(true);
    return r;
}

// One engine of a router with one interface of the given settings, started.
struct StartedEngine {
    TestHandler handler;
    std::unique_ptr<Harness> h;
    explicit StartedEngine(const InterfaceSettings& s = InterfaceSettings())
    {
        h = std::make_unique<Harness>(handler, handler.AddRouter(s));
        h->StartEngine();
    }
    std::shared_ptr<EOSPFNeighborStateMachine> Neighbor(const char* address = "10.0.0.2")
    {
        return h->GetNeighborList().FindByAddress(Ip(address));
    }
};

}  // namespace ospfengine_test
