// Test stand-ins for the IS-IS link-state database and its interface
// engines: a protocol handler on ELSProtocolHandler with the engines'
// handler services, a port whose IS-IS configuration the tests fill, and a
// harness database whose timers, posted events and NSM replies stay in the
// test (timers on the manual clock, fired by hand; events pumped by hand;
// replies recorded).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "eISISCustomTLVs.h"
#include "EventTestSupport.h"
#include "eArchive.h"
#include "eClock.h"
#include "eEngineEventData.h"
#include "eISISDirectDrive.h"
#include "eISISHandlerServices.h"
#include "eISISInterface.h"
#include "eIsisGrid.h"
#include "eISISNSMMessageHandler.h"
#include "eISISNSMSendRecvThread.h"
#include "eISISProtocolStack.h"
#include "eISISLinkStateDB.h"
#include "eISISNeighbor.h"
#include "eISISOwnLsp.h"
#include "eISISProtocol.h"
#include "eISISRouter.h"
#include "eISISServer.h"
#include "eISISStateMachine.h"
#include "eISISStatistics.h"
#include "eInterfaceTable.h"
#include "eSimHost.h"
#include "eSimPacketLayer.h"
#include "eStatDefinitions.h"
#include "eLSProtocolHandler.h"
#include "ePortable.h"
#include "ePort.h"
#include "eStatList.h"
#include "eValuePair.h"
#include "testsupport/portLab.h"

namespace isisengine_test {

// The timers' jitter (and the traces that tell it) from one seed, whatever
// ran in this process before: both random helpers seed once, at their first
// call, and the rest draws from the C library's generator.
inline void SeedTheJitter()
{
    ERandomRange(2, 0);
    ERandomScaled(2);
    std::srand(1);
}

// The NSM message handler of the tests: every message it would send is
// kept (type and body).
class RecordingNsm : public EISISNSMMessageHandler {
public:
    struct Message {
        uint8_t type;
        std::vector<uint8_t> body;
    };
    RecordingNsm() : EISISNSMMessageHandler(nullptr, 1) {}
    int SentToNSM(uint8_t* buffer, int bodyLength, uint8_t type) override
    {
        messages.push_back({type, std::vector<uint8_t>(buffer + kHeaderSize, buffer + kHeaderSize + bodyLength)});
        return kSent;
    }
    int Count(uint8_t type) const
    {
        int n = 0;
        for (const Message& m : messages) n += m.type == type ? 1 : 0;
        return n;
    }
    std::vector<Message> messages;
};

// The protocol handler of the tests: the handler services of the engines
// from an interface table of the test's own (system interfaces by item
// id), an NSM message handler (recording, or on the process's IS-IS NSM
// thread once ConnectNsm is called) and the global settings; its stack is
// the port's IS-IS stack once SetPort names the port. AddInterfaceEngines
// makes the databases and engines of an interface as the IS-IS handler
// does, on the handler's event generator (Start).
class TestHandler : public EISISQuietHandler, public EISISHandlerServices, public EISISNSMHandler {
public:
    ~TestHandler() override
    {
        ELSProtocolHandler::Stop();
        if (nsmThread != nullptr) EISISNSMSendRecvThread::Release(this);
    }

    void SetPort(EPort& p)
    {
        stack.SetPort(&p);
        SetSocketStack(&stack);
        nsmPort = p.GetPortNumber();
    }

    // The NSM message handler on the process's IS-IS NSM thread.
    bool ConnectNsm()
    {
        bool started = false;
        nsmThread = EISISNSMSendRecvThread::GetInstance(this, started);
        if (nsmThread == nullptr) return false;
        connected = std::make_unique<EISISNSMMessageHandler>(nsmThread, nsmPort);
        return true;
    }
    int GetNsmPortNumber() const override { return static_cast<int>(nsmPort); }
    uint8_t GetEmulationMode() const override { return 0; }
    int HandleNSMMessage(unsigned, const uint8_t*, int, int) override { return 0; }
    void SetNSMThread(EISISNSMSendRecvThread* thread) override
    {
        nsmThread = thread;
        if (connected) connected->SetNSMThread(thread);
    }

    // For each level interface i of router r runs: a database under the
    // interface's path followed by 1001 or 1002, the listener of that path,
    // and its engine, handed over in event 501; the engines of both levels
    // are twins. The engines, level 1 first.
    std::vector<boost::shared_ptr<EISISStateMachine>> AddInterfaceEngines(EPort& p, uint32_t r, uint32_t i,
                                                                          EmProto_EStatList* stats)
    {
        std::vector<boost::shared_ptr<EISISStateMachine>> made;
        EISISServer* server = GetISISServer(p.GetProtocolServer());
        const EISISInterface* iface =
            server->FindInterface(EmProto_EComponentId(std::vector<uint32_t>{0, 1, r, 1, i}), 2);
        const EISISRouter* router = server->FindRouter(EmProto_EComponentId(std::vector<uint32_t>{0, 1, r}), 2);
        if (iface == nullptr || router == nullptr) return made;
        for (int level : {1, 2}) {
            if ((iface->GetLevel() & level) == 0) continue;
            const std::vector<unsigned> path = {0, 1, r, 1, i, level == 1 ? 1001u : 1002u};
            const EmProto_EComponentId id(std::vector<uint32_t>(path.begin(), path.end()));
            auto* lsdb = new EISISLinkStateDB(this, &p, nullptr, stats, stack.GetTrace(), nullptr, path, level);
            AddStateMachine(id, lsdb);
            auto engine = boost::shared_ptr<EISISStateMachine>(new EISISStateMachine(
                &p, lsdb, id, level, iface->IsThreeWayHandshake(), iface->GetExtendedCircuitId(), router->GetHelloPadding()));
            IsisPortStatsNode::ForPort(p.GetPortNumber())
                .AddToCounter(level == 1 ? IsisPortStatsNode::kL1SessionsConfigured : IsisPortStatsNode::kL2SessionsConfigured,
                              1);
            PostEventWithData(EISISLinkStateDB::kEventEngineAdd, id, new EISISLinkStateDB::EEventDataISISSMAdd(engine));
            made.push_back(engine);
        }
        if (made.size() == 2) EISISStateMachine::LinkTwin(*made[0], *made[1]);
        return made;
    }

    bool LookupInterface(uint32_t itemId, const std::string& itemName, EISISStateMachine& engine,
                         EISISSystemInterface& out) override
    {
        std::lock_guard<std::mutex> guard(servicesLock);
        lookups.push_back(std::to_string(itemId) + " " + itemName + " L" + std::to_string(engine.GetLevel()));
        auto it = systemInterfaces.find(itemId);
        if (it == systemInterfaces.end()) return false;
        out = it->second;
        return true;
    }
    void RemoveInterface(uint32_t itemId, const std::string& itemName, EISISStateMachine& engine) override
    {
        std::lock_guard<std::mutex> guard(servicesLock);
        removals.push_back(std::to_string(itemId) + " " + itemName + " L" + std::to_string(engine.GetLevel()));
    }
    EISISNSMMessageHandler* GetNSMMessageHandler() override
    {
        return connected ? static_cast<EISISNSMMessageHandler*>(connected.get()) : &nsm;
    }
    const EISISGlobalSettings& GetGlobalSettings() const override { return settings; }
    // The component-tracking table is what the test puts in `tracked`;
    // the time-stamp requests handed over are kept (code and name).
    bool IsComponentTracked(const std::string& dottedId) override { return tracked.count(dottedId) != 0; }
    void RequestTransmitTimestamps(EISISStateMachine&, const std::vector<EmProto_EBlob>& requests) override
    {
        for (const EmProto_EBlob& r : requests) {
            timestampCodes.push_back(r.GetData()[0]);
            timestampNames.emplace_back(reinterpret_cast<const char*>(r.GetData() + 8));
        }
    }
    bool TakePromiscuousWarning() override
    {
        std::lock_guard<std::mutex> guard(servicesLock);
        const bool first = !warned;
        warned = true;
        return first;
    }

    EmProto_eHal::Protocol::ISIS stack;
    uint32_t nsmPort = 0;
    EISISNSMSendRecvThread* nsmThread = nullptr;
    std::unique_ptr<EISISNSMMessageHandler> connected;
    // Guards lookups, removals and warned: the engines ask from the
    // dispatcher threads. systemInterfaces is filled before they start.
    std::mutex servicesLock;
    std::map<uint32_t, EISISSystemInterface> systemInterfaces;
    std::vector<std::string> lookups;
    std::vector<std::string> removals;
    RecordingNsm nsm;
    EISISGlobalSettings settings;
    bool warned = false;
    std::set<std::string> tracked;
    std::vector<uint8_t> timestampCodes;
    std::vector<std::string> timestampNames;
};

// A port holding the IS-IS configuration of the tests, with the helpers
// that fill it.
struct IsisPort : testsupport::PortLab<EISISServer> {
    explicit IsisPort(uint32_t number = 0) : PortLab(number) {}

    EISISServer& Server() { return Root(); }
    // Router r (1-based, in order of adding) with one enabled interface of
    // this address; returns the router.
    EISISRouter& AddRouter(const std::vector<unsigned char>& systemId, const char* address = "10.0.0.1")
    {
        EmProto_EBlob id;
        id.Assign(systemId.data(), static_cast<int>(systemId.size()));
        EISISRouter* router = AddDirectRouter(Server(), id);
        EISISInterface iface;
        iface.SetEnabled(true);
        EmProto_EIPMaskedAddress masked;
        masked.FromString(address);
        masked.SetPrefixLength(24);
        iface.SetIPAddressOnly(masked);
        router->AddInterface(iface);
        lastRouter = router->GetLocalId();
        return *router;
    }
    // The database id of router r's interface 1 at a level.
    static std::vector<unsigned> LsdbPath(uint32_t r, int level)
    {
        return {0, 1, r, 1, 1, level == 1 ? 1001u : 1002u};
    }
    EISISInterface& Interface(uint32_t r, uint32_t i = 1)
    {
        return *Server().FindInterface(EmProto_EComponentId(std::vector<uint32_t>{0, 1, r, 1, i}), 2);
    }
    // Connects interface i of router r to a new item of the port's
    // interface table with this MAC address and IPv4 address (none for a
    // null address); the item's id.
    uint32_t ConnectItem(uint32_t r, const char* mac, const char* ipv4, const char* description = "eth-item",
                         uint32_t i = 1)
    {
        EmProto_EInterfaceTable* table = port.GetProtocolServer().GetInterfaceTable();
        Server().SetInterfaceTable(table);
        EmProto_EInterfaceItem item;
        item.SetEnabled(true);
        item.SetDescription(description);
        item.SetMac(EmProto_EMACAddress(mac));
        if (ipv4 != nullptr) {
            EmProto_EIPv4AddressItem v4;
            EmProto_EIPAddress a;
            a.FromString(ipv4);
            v4.SetAddress(a);
            v4.SetPrefixLength(24);
            v4.SetEnabled(true);
            item.SetIPv4Item(v4);
        }
        const uint32_t id = table->AddInterface(item);
        EISISInterface& iface = Interface(r, i);
        iface.SetConnected(true);
        iface.GetInterfaceAccessor().SetIds({id});
        return id;
    }
    uint32_t lastRouter = 0;
};

// A database whose timers are kept here: Fire delivers a kept timer's event
// as the generator would.
class Harness : public EISISLinkStateDB {
public:
    struct Timer {
        uint32_t kind;
        int ms;
        EEventIsValidObject* flag;
        std::shared_ptr<EEventData> data;  // what the timer's event carries
        int32_t flagWord = 0;              // the flag the timer was armed with
    };
    struct LabelReply {
        int32_t requestId;
        std::string prefix;
        uint32_t label;
        bool found;
        uint32_t code;
    };

    Harness(TestHandler& owner, IsisPort& testPort, EmProto_ETrace* trace, uint32_t router = 1, int lsdbLevel = 1,
            EmProto_EStatList* stats = nullptr)
        : EISISLinkStateDB(&owner, &testPort.port, nullptr, stats, trace, nullptr, IsisPort::LsdbPath(router, lsdbLevel),
                           lsdbLevel)
    {
    }
    // The engines cancel their timers here, while the kept timers live.
    ~Harness() override
    {
        for (auto& engine : stateMachines) {
            engine->CancelTimers();
            // The TRILL data channel's timer is its own, not the engine's.
            engine->CancelTimer(engine->trillDataTimer);
        }
    }

    void StartTimer(EEventIsValidObject*& handle, uint32_t kind, int ms, EEventData* data, int32_t flag) override
    {
        CancelTimer(handle);
        flags.push_back(std::make_unique<EEventIsValidObject>(1));
        handle = flags.back().get();
        timers.push_back({kind, ms, handle, std::shared_ptr<EEventData>(data), flag});
    }
    // The last timer of this kind that is still armed, or none.
    const Timer* Armed(uint32_t kind) const
    {
        for (auto it = timers.rbegin(); it != timers.rend(); ++it) {
            if (it->kind == kind && it->flag->IsValid()) return &*it;
        }
        return nullptr;
    }
    // Delivers the armed timer of the kind as the generator would (its
    // flag goes first: a fired timer is no longer armed); false when none
    // is armed.
    bool Fire(uint32_t kind)
    {
        const Timer* armed = Armed(kind);
        if (armed == nullptr) return false;
        armed->flag->Set(0);
        EStateMachineEvent e(kEventTimer, this, this, kind, armed->data ? armed->data->Clone() : nullptr, 1);
        return ProcessEvent(e);
    }
    // Received frames wait here until Pump delivers them.
    void PostEngineEvent(EStateMachineEvent* event) override
    {
        std::lock_guard<std::mutex> guard(queueLock);
        queued.emplace_back(event);
    }
    size_t Queued()
    {
        std::lock_guard<std::mutex> guard(queueLock);
        return queued.size();
    }
    // Delivers what was posted, in order; the number delivered.
    size_t Pump()
    {
        std::vector<std::unique_ptr<EStateMachineEvent>> events;
        {
            std::lock_guard<std::mutex> guard(queueLock);
            events.swap(queued);
        }
        for (auto& e : events) ProcessEvent(*e);
        return events.size();
    }
    // The priorities and drop policies of what waits, in order.
    std::vector<std::pair<int32_t, uint16_t>> QueuedKinds()
    {
        std::lock_guard<std::mutex> guard(queueLock);
        std::vector<std::pair<int32_t, uint16_t>> out;
        for (auto& e : queued) out.emplace_back(e->GetQueuePriority(), e->GetDropPolicy());
        return out;
    }
    void CancelTimer(EEventIsValidObject*& handle) override
    {
        if (handle != nullptr) handle->Set(0);
        handle = nullptr;
    }
    void SendSRLabelResponseMsg(int32_t requestId, const EmProto_EIPMaskedAddress& prefix, uint32_t label, bool found,
                                uint32_t code) override
    {
        replies.push_back({requestId, prefix.ToString() + "/" + std::to_string(prefix.GetPrefixLength()), label,
                           found, code});
    }
    bool IsArmed(uint32_t kind) const
    {
        for (const Timer& t : timers) {
            if (t.kind == kind && t.flag->IsValid()) return true;
        }
        return false;
    }
    // Delivers an event without payload, or with one the event owns.
    bool Deliver(uint16_t type, EEventData* data = nullptr)
    {
        EStateMachineEvent e(type, this, this, 0, data, 1);
        return ProcessEvent(e);
    }

    std::vector<Timer> timers;
    std::vector<LabelReply> replies;

private:
    std::vector<std::unique_ptr<EEventIsValidObject>> flags;
    std::mutex queueLock;  // guards queued: the packet layer posts from its threads
    std::vector<std::unique_ptr<EStateMachineEvent>> queued;
};

// The database lets go of its circuits and engines before the test's
// circuit records are freed.
inline void ReleaseCircuits(EISISLinkStateDB* lsdb, std::vector<CircuitNeighborRecord*>& records)
{
    if (lsdb != nullptr) {
        lsdb->circuits.clear();
        lsdb->stateMachines.clear();
    }
    for (CircuitNeighborRecord* r : records) delete r;
    records.clear();
}

// The router of the database tests that receive LSPs: its system id as
// configured and as the database keeps it, and a peer's system id (high
// four bytes, the low two zero).
const std::vector<unsigned char> kReceivingRouterSystemId = {0x11, 0x22, 0x33, 0x44, 0x55, 0xAB};
const EIsisRouterId kReceivingRouterSystem(0x11223344, 0x55AB);
constexpr uint32_t kReceivingPeer = 0x0A0B0C0D;

// An LSP of `system`, pseudonode and fragment with a sequence number and a
// remaining lifetime (0: a purged copy, its checksum zeroed).
inline EIsisLSP Lsp(uint32_t systemHigh, uint8_t pseudonode, uint8_t fragment, uint32_t sequence = 1,
                    uint16_t lifetime = 1200)
{
    auto* pdu = new EISISLinkStateL1();
    pdu->SetLspId(EIsisLspId(EIsisRouterId(systemHigh, 0), pseudonode, fragment));
    pdu->SetSequenceNumber(sequence);
    pdu->SetChecksum(lifetime == 0 ? 0 : 0x1234);
    pdu->SetRemainingLifetime(lifetime);
    return EIsisLSP(pdu);
}

// A neighbour whose adjacency is up: sequence-number PDUs reach their
// receivers only from such a neighbour, and LSPs go out to it.
struct UpNeighbour : EISISNeighbor {
    using EISISNeighbor::EISISNeighbor;
    uint32_t GetState() const override { return kStateUp; }
};

// An event-service request of a database (event 21) on `target`, with a
// reply wanted; `pair` the value pair its data carries.
inline EEventDataEventScheduler* EsRequest(uint32_t operation, uint32_t instance, const EmProto_EComponentId& target,
                                           const EValuePair* pair = nullptr)
{
    EmProto_EESData data;
    data.event = operation;
    data.instance = instance;
    data.flag = EmProto_EESData::kFlagBlocking;
    if (pair != nullptr) {
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeStoring);
        pair->SerializeOut(ar);
        ar.GetBlob(data.data);
        data.type = EmProto_EESData::kDataValuePair;
    }
    return new EEventDataEventScheduler(target, data);
}

// The CLVs of this type in the database's own fragments, in fragment order.
inline std::vector<const EISISClvField*> OwnClvsOf(const EISISLinkStateDB& lsdb, uint32_t type)
{
    std::vector<const EISISClvField*> found;
    for (const EIsisOwnLsp* f : lsdb.ownFragments.ownLsps) {
        for (const EISISClvPtr& clv : f->GetPdu()->GetClvs()) {
            if (clv->GetType() == type) found.push_back(clv.Get());
        }
    }
    return found;
}

// Octets as lowercase hex digits, two an octet, nothing between them (the
// form the LSP image goldens are written in).
inline std::string LowerHex(const unsigned char* data, std::size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * size);
    for (std::size_t i = 0; i < size; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 0x0F];
    }
    return out;
}
inline std::string LowerHex(const EmProto_EBlob& image) { return LowerHex(image.GetData(), image.GetSize()); }

// One router's interface engine at a level on a database harness, with the
// stand-in host's packet layer (the in-memory wire) and a recording trace.
// Each test makes the router it needs, then Make().
struct EngineLab {
    IsisPort port{2};
    EmProto_SimHost::PortRecord& host = port.host;
    TestHandler handler;
    RecordingTracer trace;
    EmProto_EStatList protocolStats{false};
    std::unique_ptr<Harness> lsdb;
    boost::shared_ptr<EISISStateMachine> engine;

    EngineLab()
    {
        EmProto_SimHost::PacketLayer::Reset();
        EmProto_FillStatList(protocolStats, EmProto_EStatTables::kIsisGlobalStats,
                             EmProto_EStatTables::kIsisGlobalStatCount);
        handler.SetPort(port.port);
        handler.settings = EISISGlobalSettings::FromServer(port.Server());
    }
    ~EngineLab()
    {
        if (engine && engine->running) engine->Stop();
        engine.reset();
        lsdb.reset();
        EmProto_SimHost::PacketLayer::Reset();
    }
    // The engine of router 1's interface 1 at `level` (its database of the
    // same level), listed and started by event 501.
    EISISStateMachine& Make(int level = 1, bool threeWay = false, uint32_t circuitId = 0, bool padding = false,
                            int engineLevel = -1)
    {
        lsdb = std::make_unique<Harness>(handler, port, &trace, 1, level, &protocolStats);
        engine.reset(new EISISStateMachine(&port.port, lsdb.get(), EmProto_EComponentId(IsisPort::LsdbPath(1, level)),
                                           engineLevel >= 0 ? engineLevel : level, threeWay, circuitId, padding));
        lsdb->Deliver(EISISLinkStateDB::kEventEngineAdd, new EISISLinkStateDB::EEventDataISISSMAdd(engine));
        return *engine;
    }
    // The system interface comes up on the in-memory wire.
    void LinkUp(const std::string& name = "wire0", const char* mac = "02:00:00:00:00:01", uint32_t mtu = 1500,
                int32_t index = 4, const std::string& segment = "lan")
    {
        EmProto_SimHost::PacketLayer::AddWireInterface(name, segment, EmProto_EMACAddress(mac));
        engine->OnInterfaceUp(name, mtu, index, EISISStateMachine::kHardwareEthernet, EmProto_EIPMaskedAddress());
    }
    int32_t Link(int32_t id) { return engine->GetLinkStats()->GetStat(id); }
    std::string LinkText(int32_t id)
    {
        std::string text;
        engine->GetLinkStats()->GetStringStat(id, text);
        return text;
    }
};

// The edit the grid goldens make of a grid's configuration: its metric 33,
// and its first node-route entry, when it has one, 3 routes from
// 100.7.0.0/31, 3 a node.
inline void EditGridForGoldens(EIsisGrid& grid)
{
    grid.SetMetric(33);
    std::vector<EIsisGridNodeRoutes> routes = grid.GetNodeRoutes();
    if (routes.empty()) return;
    EmProto_EIPAddress first;
    first.FromString("100.7.0.0");
    routes.at(0).SetAddress(first);
    routes.at(0).SetMaskStart(31);
    routes.at(0).SetCount(3);
    routes.at(0).SetRoutesPerNode(3);
    grid.SetNodeRoutes(routes);
}

// A port whose one router (system ID 1921.6800.9501, 10.95.0.1, wide
// metrics) makes simulated LSPs under a manual clock at 300 s; its database
// is made when the test asks for it.
struct SimulatedLspLab {
    EmProto_Clock::ScopedManualClock clock{300000};
    EngineLab lab;
    EISISRouter* router = &lab.port.AddRouter({0x19, 0x21, 0x68, 0x00, 0x95, 0x01}, "10.95.0.1");

    SimulatedLspLab() { router->SetWideMetric(true); }
    EISISLinkStateDB& Database()
    {
        lab.lsdb = std::make_unique<Harness>(lab.handler, lab.port, &lab.trace, 1, 1, &lab.protocolStats);
        return *lab.lsdb;
    }
    // The router's first grid and its component ID.
    EIsisGrid& Grid() { return *router->GetGrids().GetItem(router->GetGrids().Begin()); }
    EmProto_EComponentId GridId()
    {
        EmProto_EComponentId id;
        Grid().GetComponentId(id);
        return id;
    }
};

// The CLVs of one type in the own LSPs of a system (router or simulated node).
inline std::vector<const EISISClvField*> OwnClvsOfSystem(const EISISLinkStateDB& db, const EIsisRouterId& system,
                                                        uint32_t type)
{
    std::vector<const EISISClvField*> found;
    for (const EIsisOwnLsp* f : db.ownFragments.ownLsps) {
        if (f->GetLspId().GetSystemId() != system) continue;
        for (const EISISClvPtr& clv : f->GetPdu()->GetClvs()) {
            if (clv->GetType() == type) found.push_back(clv.Get());
        }
    }
    return found;
}

// A custom TLV object of type 250 with value 01 02 03, carried where the
// switches say.
inline EISISRouterCustomTLVs CustomTlv250(bool inHello, bool inOwnLsp, bool inGrids)
{
    EISISRouterCustomTLVs tlvs;
    tlvs.enabled = true;
    tlvs.tlv.tlvType = 250;
    const unsigned char value[] = {1, 2, 3};
    tlvs.tlv.SetLength(3);
    tlvs.tlv.SetValue(EmProto_EBlob(value, 3));
    tlvs.tlv.inHellos = inHello;
    tlvs.tlv.inRouterLsp = inOwnLsp;
    tlvs.tlv.inGridLsps = inGrids;
    return tlvs;
}

}  // namespace isisengine_test
