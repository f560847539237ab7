/*
 * Runs one OSPF engine on one interface: it owns the raw socket, checks received packets and
 * passes packets, timers and commands on to the interface state machine, the neighbour list and
 * the database. Start ties these parts together before it opens the socket, and Stop shuts down
 * the neighbours, the socket and the database in that order. Other threads reach the engine
 * through posted events, and RunOnDispatcher lets such a caller wait for the outcome. Start and
 * the route range and user LSA commands read the configuration under the server lock. Sending
 * encodes a message and opens the socket again if it is gone.
 */
#include "eOSPFStateMachine.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "eArchive.h"
#include "eEngineEventData.h"
#include "eOSPFBierTlv.h"
#include "eValuePair.h"
#include "eEventIsValidObject.h"
#include "ePort.h"
#include "eOSPFRouterId.h"
#include "eOSPFServer.h"
#include "eStatRegistration.h"
#include "linklist.h"
#include "ov_txtimestamp.h"
#include "eOSPFSocketThread.h"
#include "ePortable.h"
#include "eSettings.h"
#include "eStatList.h"
#include "eTimerListEntry.h"

namespace {

// Longer datagrams are cut to this size while draining, which does not matter because the bytes
// are thrown away.
constexpr uint32_t kSocketDrainBytes = 2048;

// A call that another thread hands to the engine's dispatcher. The caller
// waits on the shared state; the last copy of the payload to go away
// without the call having run (an event dropped with a removed engine)
// releases the caller too.
struct DispatcherCall {
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    // Finished without ran means that the payload went away before the call could run.
    bool ran = false;
    bool abandoned = false;  // the caller stopped waiting: fn may not run
    bool running = false;    // fn has begun: the caller waits for its end
    // Counts payload objects. The shared pointer's own count would not do, because the waiting
    // caller holds a reference as well and it would not reach zero.
    int copies = 0;
    std::function<void(EOSPFStateMachine&)> fn;

    void Finish(bool hasRun)
    {
        std::lock_guard<std::mutex> guard(lock);
        // The first outcome stands: once Run has reported true, the later destruction of the
        // payload cannot turn it into false.
        if (!finished) {
            finished = true;
            ran = hasRun;
            done.notify_all();
        }
    }
};

class DispatcherCallData : public EEventData {
public:
    explicit DispatcherCallData(std::shared_ptr<DispatcherCall> call) : m_call(std::move(call)) { Count(1); }
    // Each clone counts as one more payload, so destroying the original while a clone is still
    // queued does not release the caller early.
    DispatcherCallData(const DispatcherCallData& other) : EEventData(other), m_call(other.m_call) { Count(1); }
    DispatcherCallData& operator=(const DispatcherCallData&) = delete;
    ~DispatcherCallData() override
    {
        // Count has let go of the lock by the time Finish takes it; the mutex is not recursive, so
        // the two must not be nested.
        if (Count(-1) == 0) m_call->Finish(false);
    }
    EEventData* Clone() const override { return new DispatcherCallData(*this); }
    void Run(EOSPFStateMachine& engine) const
    {
        {
            std::lock_guard<std::mutex> guard(m_call->lock);
            // abandoned and running are both settled under the lock: either the caller gives up
            // before fn begins, or it sees running and waits for the end. fn itself runs outside
            // the lock, so that the caller's timed wait can wake up.
            if (m_call->abandoned) return;
            m_call->running = true;
        }
        m_call->fn(engine);
        m_call->Finish(true);
    }

private:
    int Count(int delta)
    {
        std::lock_guard<std::mutex> guard(m_call->lock);
        return m_call->copies += delta;
    }
    std::shared_ptr<DispatcherCall> m_call;
};

// The value pairs of an event-service request; false when it carries none
// or they cannot be read.
bool ReadValuePairs(const EmProto_EESData& request, EValuePair& out)
{
    if (request.type != EmProto_EESData::kDataValuePair || request.data.GetSize() == 0) {
        return false;
    }
    try {
        EmProto_EArchive ar;
        request.OpenDataArchive(ar);
        ar >> out;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

constexpr uint32_t kPercentagePair = 1001;

// Tries the top-level pair first and then its list items, one level deep; the first pair with the
// right name and an Int32 value wins. On false percent keeps the caller's value.
bool FindPercentage(const EmProto_EESData& request, int32_t& percent)
{
    EValuePair pairs;
    if (!ReadValuePairs(request, pairs)) return false;
    auto take = [&percent](const EValuePair& p) {
        if (p.GetName() != kPercentagePair || p.GetType() != EValuePair::kValuePairInt32) return false;
        percent = p.GetValueInt32();
        return true;
    };
    if (take(pairs)) return true;
    for (const EValuePair& item : pairs.GetValueList()) {
        if (take(item)) return true;
    }
    return false;
}

// A pair that is not a list gives a single value, and a request that cannot be read gives an empty
// result.
std::vector<uint32_t> ListedValues(const EmProto_EESData& request)
{
    std::vector<uint32_t> out;
    EValuePair pairs;
    if (!ReadValuePairs(request, pairs)) return out;
    if (pairs.GetType() != EValuePair::kValuePairList) {
        out.push_back(pairs.GetScalar());
        return out;
    }
    for (const EValuePair& item : pairs.GetValueList()) out.push_back(item.GetScalar());
    return out;
}

}  // namespace

EOSPFStateMachine::ServerLockScope::ServerLockScope(EOSPFHandlerServices* services)
    : m_lock(services != nullptr ? services->GetServerLock() : nullptr)
{
    // The lock pointer is fetched once, so the destructor releases the same lock that was taken
    // here. Without services or without a lock the scope does nothing.
    if (m_lock != nullptr) m_lock->Lock(false);
}

EOSPFStateMachine::ServerLockScope::~ServerLockScope()
{
    if (m_lock != nullptr) m_lock->Unlock(false);
}

// A handler that is not an EOSPFHandlerServices leaves m_services null. The engine then has no
// server configuration and makes no BFD requests, and OpenSocket fails because it cannot look up
// the system interface.
EOSPFStateMachine::EOSPFStateMachine(ELSProtocolHandler* handler, EPort* port, EmProto_ETrace* trace,
                                     EEventGenerator* generator, EmProto_eHal::Protocol::OSPF* protocol,
                                     const EmProto_EComponentId& path, EmProto_EStatList* stats,
                                     const std::string& layerName)
    : ELSStateMachine(handler, port, trace, generator, protocol, path),
      m_creationTime(static_cast<uint32_t>(EGetTickCount())),
      m_protocol(protocol),
      m_stats(stats),
      m_services(dynamic_cast<EOSPFHandlerServices*>(handler)),
      m_layerName(layerName)
{
    m_database.SetStateMachine(this);
    IncrementStat(kStatEngines, 1);
}

EOSPFStateMachine::~EOSPFStateMachine()
{
    IncrementStat(kStatEngines, -1);
    if (m_socket >= 0) {
        // Covers an engine destroyed with its socket still open: the groups are left and the
        // receive thread forgets the descriptor before it is closed.
        ShutdownSocket();
    }
    // Destroyed in the body, while the database and the neighbour list it was given still exist.
    m_ism.reset();
    ReleaseStatHandle();
}

void EOSPFStateMachine::TraceLine(int level, const std::string& text) const
{
    Trace(level, GetIdPath().ToString() + text);
}

uint32_t EOSPFStateMachine::GetElapsedMilliseconds() const
{
    // Unsigned subtraction survives one wrap of the tick count: created at 0xFFFFFF00 and asked at
    // 0x100, the engine is 512 ms old.
    return static_cast<uint32_t>(EGetTickCount()) - m_creationTime;
}

void EOSPFStateMachine::AddToCounter(int index, int32_t n)
{
    if (index < 0 || index >= kCounterCount) {
        return;
    }
    m_counters[index] += n;
    // The port receives the new total, not the increment. Until a handle exists the counts only
    // add up here, and RegisterStatHandle writes them out later.
    if (m_statHandle != nullptr && GetPort() != nullptr) {
        GetPort()->SetOSPFStatValue(m_statHandle, index, m_counters[index]);
    }
}

void EOSPFStateMachine::ResetCounters()
{
    m_counters.fill(0);
    PublishCounters();
}

void EOSPFStateMachine::PublishCounters()
{
    if (m_statHandle == nullptr || GetPort() == nullptr) {
        return;
    }
    for (int i = 0; i < kCounterCount; ++i) {
        GetPort()->SetOSPFStatValue(m_statHandle, i, m_counters[i]);
    }
}

void EOSPFStateMachine::RegisterStatHandle()
{
    EPort* port = GetPort();
    // A second call changes nothing until ReleaseStatHandle has cleared the handle.
    if (port == nullptr || m_statHandle != nullptr) {
        return;
    }
    bool added = false;
    m_statName = GetRouterIdText();
    m_statHandle = port->AddStatHandle(m_statName, kStatHandleKind, added);
    // Counts made before the handle existed are written now.
    PublishCounters();
}

void EOSPFStateMachine::ReleaseStatHandle()
{
    // Released under the name it was registered with: the router ID may
    // have changed since.
    if (m_statHandle != nullptr && GetPort() != nullptr) {
        GetPort()->RemoveStatHandle(m_statName, kStatHandleKind);
    }
    m_statHandle = nullptr;
}

void EOSPFStateMachine::IncrementStat(int32_t id, int32_t n)
{
    if (m_stats != nullptr) {
        if (n >= 0) {
            m_stats->IncrementStat(id, n);
        } else {
            // A negative change is passed on as a positive decrement: the destructor's -1 becomes
            // DecrementStat(id, 1).
            m_stats->DecrementStat(id, -n);
        }
    }
}

void EOSPFStateMachine::SetStat(int32_t id, int32_t value)
{
    if (m_stats != nullptr) {
        m_stats->SetStat(id, value);
    }
}

EOSPFServer* EOSPFStateMachine::GetServer() const
{
    return m_services != nullptr ? m_services->GetOSPFServer() : nullptr;
}

// The third element of the id path selects the router, and in GetInterfaceConfig the fifth selects
// the interface; a shorter path gives null. The result points into the server's configuration, so
// callers hold a ServerLockScope while they use it.
const EOSPFRouter* EOSPFStateMachine::GetRouterConfig() const
{
    EOSPFServer* server = GetServer();
    const auto& ids = GetIdPath().AsVector();
    if (server == nullptr || ids.size() < 3) {
        return nullptr;
    }
    return dynamic_cast<const EOSPFRouter*>(server->GetRouterById(ids[2]));
}

const EOSPFInterface* EOSPFStateMachine::GetInterfaceConfig() const
{
    const EOSPFRouter* router = GetRouterConfig();
    const auto& ids = GetIdPath().AsVector();
    if (router == nullptr || ids.size() < 5) {
        return nullptr;
    }
    return dynamic_cast<const EOSPFInterface*>(router->GetInterfaceList().GetByID(ids[4]));
}

bool EOSPFStateMachine::GetEnableDRouter() const
{
    EOSPFServer* server = GetServer();
    return server != nullptr && server->GetEnableDRouter();
}

std::string EOSPFStateMachine::GetRouterIdText() const
{
    return EOSPFRouterId(m_database.GetRouterId()).ToIPAddress().ToString();
}

uint32_t EOSPFStateMachine::GetInterfaceId() const
{
    const auto& ids = GetIdPath().AsVector();
    // A path without an interface element gives 0.
    return ids.size() >= 5 ? ids[4] : 0;
}

int EOSPFStateMachine::RequestBfdSession(const EmProto_EIPAddress& peer, bool registerSession)
{
    if (m_layerName.empty() || m_services == nullptr) {
        return 1;
    }
    return m_services->RequestBfdSession(GetInterfaceId(), m_layerName, peer, registerSession);
}

void EOSPFStateMachine::ReplyES(uint32_t sequence, int result, const std::string& text)
{
    // Sequence 0 means that nobody waits for an answer: HandleEventScheduler uses it for requests
    // that are not blocking.
    if (sequence == 0) {
        return;
    }
    if (m_services != nullptr) {
        m_services->ReplyES(sequence, result, text);
    } else if (GetProtocolHandler() != nullptr) {
        GetProtocolHandler()->SendESReply(sequence, result, text);
    }
}

EOSPFRouteRange* EOSPFStateMachine::FindRouteRange(const EmProto_EComponentId& path) const
{
    EOSPFServer* server = GetServer();
    return server != nullptr ? server->FindOSPFRouteRange(path, 2) : nullptr;
}

EOSPFUserLSA* EOSPFStateMachine::FindUserLSA(const EmProto_EComponentId& path) const
{
    EOSPFServer* server = GetServer();
    return server != nullptr ? server->FindUserLSA(path, 2) : nullptr;
}

EOSPFUserLSAGroup* EOSPFStateMachine::FindUserLSAGroup(const EmProto_EComponentId& path) const
{
    EOSPFServer* server = GetServer();
    return server != nullptr ? server->FindUserLSAGroup(path, 2) : nullptr;
}

// Looks for a client waiting on the router request first and for one waiting on the interface
// request only if there is none, so one call answers at most one client. FindClientByObject fills
// in the sequence number that the reply needs.
void EOSPFStateMachine::AnswerPending(uint32_t routerKind, uint32_t interfaceKind, bool start)
{
    EProtocolHandler* handler = GetProtocolHandler();
    if (handler == nullptr) {
        return;
    }
    uint32_t sequence = 0;
    if (handler->FindClientByObject(GetIdPath(), routerKind, sequence, 1)) {
        if (!start && IsTraceEnabled(5)) {
            Trace(5, "Sending Ack for Router Deactivation event\n");
        }
        ReplyES(sequence, 0, std::string());
    } else if (handler->FindClientByObject(GetIdPath(), interfaceKind, sequence, 2)) {
        if (!start && IsTraceEnabled(5)) {
            Trace(5, "Sending Ack for Interface Deactivation event Sequence number " + std::to_string(sequence) +
                         "\n");
        }
        ReplyES(sequence, 0, std::string());
    } else if (!start && IsTraceEnabled(5)) {
        Trace(7, " Not sending Ack for State Machine Shutdown event\n");
    }
}

// Order matters here: the configuration goes into the database first, then the state machines are
// built and linked, then the socket is opened, and only after that is a waiting client answered.
void EOSPFStateMachine::Start()
{
    {
        ServerLockScope lock(m_services);
        const EOSPFRouter* router = GetRouterConfig();
        const EOSPFInterface* config = GetInterfaceConfig();
        // This first Init passes null for the interface state machine and the neighbours, which do
        // not exist yet, so that the configuration can be applied before they are built. The
        // second Init below supplies them.
        m_database.Init(this, nullptr, nullptr);
        if (config != nullptr) {
            m_database.ApplyInterfaceConfig(*config);
        }
        if (router != nullptr) {
            m_database.ApplyRouterConfig(*router);
        }
        m_database.enableDRouter = GetEnableDRouter();
        if (const EOSPFServer* server = GetServer()) {
            m_database.tlvTypeSettings[0] = server->GetBierSubTlvType();
            m_database.tlvTypeSettings[1] = server->GetBierMplsEncapSubTlvType();
            EOSPFBierSubTlvType(server->GetBierSubTlvType(), true);
            EOSPFBierMplsEncapSubTlvType(server->GetBierMplsEncapSubTlvType(), true);
        }
    }
    m_ism = std::make_unique<EOSPFInterfaceStateMachine>(this, &m_database);
    m_ism->SetNeighborList(&m_neighbors);
    // The interface state machine and the neighbour list refer to each other, so both directions
    // are set before the base class starts.
    m_neighbors.SetInterfaceStateMachine(m_ism.get());
    m_database.Init(this, m_ism.get(), &m_neighbors);
    m_neighbors.SetOwners(this, &m_database);
    ELSStateMachine::Start();
    if (m_protocol != nullptr) {
        // Copied before InitSocket, because OpenSocket may overwrite the address in the database.
        const EmProto_EIPMaskedAddress configured = m_database.GetInterfaceMaskedAddress();
        // A failure here does not end the start: Transmit tries to open the socket again when a
        // packet is to be sent.
        InitSocket();
        if (!(m_database.GetInterfaceMaskedAddress() == configured)) {
            // The system interface's address replaced the configured one.
            m_database.BuildRouterLSA();
        }
    }
    m_database.handlerStatsFlag = m_services != nullptr && m_services->GetNeighborStatsFlag();
    RegisterStatHandle();
    if (IsTraceEnabled(5)) {
        Trace(5, "OSPF Router " + GetIdPath().ToString() + " Restored\n");
    }
    AnswerPending(kESRouterActivate, kESInterfaceActivate, true);
    if (EOSPFBgpLsExporter* exporter = m_database.GetBgpLs().GetExporter()) {
        ServerLockScope lock(m_services);
        exporter->OnBgpLsRouterConfig(EOSPFBgpLsExport::kRouterStart, GetRouterConfig());
    }
}

void EOSPFStateMachine::Stop()
{
    // The neighbours are shut down first, while the socket and the database are still in place.
    m_neighbors.ShutdownAll();
    ELSStateMachine::Stop();
    if (m_protocol != nullptr) {
        ShutdownSocket();
    }
    m_database.Stop();
    if (m_ism) {
        m_ism->Stop();
    }
    if (IsTraceEnabled(5)) {
        Trace(5, "OSPF Router " + GetIdPath().ToString() + " Shutdown\n");
    }
    AnswerPending(kESRouterDeactivate, kESInterfaceDeactivate, false);
    if (EOSPFBgpLsExporter* exporter = m_database.GetBgpLs().GetExporter()) {
        ServerLockScope lock(m_services);
        exporter->OnBgpLsRouterConfig(EOSPFBgpLsExport::kRouterStop, GetRouterConfig());
    }
}

bool EOSPFStateMachine::ProcessEvent(EStateMachineEvent& event)
{
    const uint16_t kind = event.GetType();
    if (IsTraceEnabled(8)) {
        Trace(8, GetIdPath().ToString() + " received event " + std::to_string(kind) + "\n");
    }
    // Kinds from 0x1000 up are offered to all three parts in this order, and each picks out what
    // concerns it.
    if (kind >= 0x1000) {
        if (m_ism) {
            m_ism->HandleEvent(event);
        }
        m_database.ProcessEvent(event);
        m_neighbors.ProcessEvent(event);
        return true;
    }
    switch (kind) {
    case EStateMachineEvent::kTimerExpired: {
        const uint32_t id = event.GetValue();
        // The timer id names its owner: 0x2000 to 0x2FFE is the interface state machine, 0x3000 to
        // 0x3FFE the neighbours and 0x5000 to 0x5FFE the database. Any other id, 0x2FFF for
        // instance, goes to the base class. New timers must therefore take an id from their
        // owner's range.
        if (id >= 0x2000 && id <= 0x2FFE) {
            if (m_ism) {
                m_ism->ProcessTimerEvent(event);
            }
            return true;
        }
        if (id >= 0x3000 && id <= 0x3FFE) {
            return m_neighbors.ProcessTimerEvent(event);
        }
        if (id >= 0x5000 && id <= 0x5FFE) {
            m_database.ProcessTimerEvent(event);
            return true;
        }
        return ELSStateMachine::ProcessEvent(event);
    }
    case kReceivedPacket: {
        const auto* data = dynamic_cast<const EEventDataOSPF*>(event.GetData());
        // Packets can still be queued when the engine stops, and without the started check they
        // would reach parts that are already shut down.
        if (IsStarted() && data != nullptr && !data->GetPacket().IsEmpty() &&
            data->GetPacket().GetMessage() != nullptr) {
            ProcessReceivedPacket(data->GetPacket());
        }
        return true;
    }
    case kSocketShutdown:
        ShutdownSocket();
        return true;
    case kEventScheduler:
        if (IsTraceEnabled(6)) {
            Trace(6, "Received ES Event from user\n");
        }
        HandleEventScheduler(event);
        return true;
    case kBfdLinkDown: {
        const auto* data = dynamic_cast<const EEventDataBFDLinkDown*>(event.GetData());
        if (data == nullptr) {
            return true;
        }
        if (IsTraceEnabled(8)) {
            Trace(8, "Link-Down Event Received from BFD... [" + data->ToString() + "]\n");
        }
        if (auto n = m_neighbors.FindByAddress(data->GetPeerAddress())) {
            // The session is gone already: nothing to release.
            n->ClearBfdRegistered();
            n->OnBfdLinkDown();
        } else if (IsTraceEnabled(2)) {
            Trace(2, "Neighbor Not Found for PeerIP " + data->GetPeerAddress().ToString() + " provided by BFD\n");
        }
        return true;
    }
    case kBgpLsExport:
        m_database.ExportDatabaseToBGPLS(event.GetData());
        return true;
    case kDispatcherCall:
        if (const auto* call = dynamic_cast<const DispatcherCallData*>(event.GetData())) {
            call->Run(*this);
        }
        return true;
    default:
        return ELSStateMachine::ProcessEvent(event);
    }
}

// Carries out a user command given by its event number. Only failures found here are answered
// here; otherwise the sequence number travels on with the call to the interface state machine or
// the database.
void EOSPFStateMachine::HandleEventScheduler(EStateMachineEvent& event)
{
    const auto* data = dynamic_cast<const EEventDataEventScheduler*>(event.GetData());
    if (data == nullptr) {
        return;
    }
    const EmProto_EESData& request = data->request;
    // Only a blocking request has a client waiting, so any other gets sequence 0, which suppresses
    // the reply.
    const uint32_t sequence = (request.flag & EmProto_EESData::kFlagBlocking) != 0 ? request.instance : 0;
    auto fail = [&](const char* text) {
        if (sequence != 0) {
            ReplyES(sequence, -1, text);
        }
    };
    auto toDatabase = [&](uint16_t code) {
        // The command gets a clone, so that the two events do not share one payload.
        EStateMachineEvent command(code, GetTargetKey(2), this, 0, data->Clone(), kPostPriority);
        m_database.ProcessEvent(command);
    };
    switch (request.event) {
    // These numbers are accepted without any action, which keeps them away from the error reply in
    // the default case.
    case 4:
    case 7:
    case 8:
        break;
    case 5:
        toDatabase(EOSPFLSDBInterface::kEnableInterface);
        break;
    case 6:
        toDatabase(EOSPFLSDBInterface::kDisableInterface);
        break;
    case 9:
        toDatabase(EOSPFLSDBInterface::kDisableRouteRange);
        break;
    case 10:
        toDatabase(EOSPFLSDBInterface::kDisableUserLSA);
        break;
    case 11:
    case 12:
        if (!m_ism) {
            fail("Interface State Machine does not exist");
        } else {
            m_ism->StartStopPeriodicHellos(request.event == 11, sequence);
        }
        break;
    case 13:
    case 14:
    case 15:
    case 16:
    case 24: {
        // Kept behind a pointer so that the failure path can release the lock before it replies.
        // On success it stays held to the end of the case, because range points into the server's
        // configuration.
        auto lock = std::make_unique<ServerLockScope>(m_services);
        const EOSPFRouteRange* range = FindRouteRange(data->target);
        int32_t percent = 0;
        // Event 24 readvertises and needs no percentage; the other four age out and must carry
        // one. A missing percentage is answered with the same text as a missing range.
        if (range == nullptr || (request.event != 24 && !FindPercentage(request, percent))) {
            lock.reset();
            fail("Route Range Absent");
            break;
        }
        if (request.event == 24) {
            m_database.ReadvertiseRouteRangeById(range->GetCount(), range->GetLocalId(), data->target,
                                                 range->GetAddress(), sequence);
        } else {
            m_database.AgeOutRouteRange(range->GetCount(), range->GetLocalId(), data->target,
                                        static_cast<uint32_t>(percent), sequence);
        }
        break;
    }
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
    case 23:
    case 25:
    case 26:
    case 27: {
        auto lock = std::make_unique<ServerLockScope>(m_services);
        // The target is resolved twice: the path gives an LSA on the server, and the ids of its
        // group and of the LSA itself are then looked up under this engine's own router. The
        // commands below act on that second object, and a null at any step ends in the failure
        // reply.
        const EOSPFUserLSA* lsa = FindUserLSA(data->target);
        const EOSPFUserLSAGroup* group = lsa != nullptr ? lsa->GetParentGroup() : nullptr;
        const EOSPFRouter* router = GetRouterConfig();
        const EOSPFUserLSAGroup* configuredGroup =
            group != nullptr && router != nullptr ? router->GetUserLSAGroups().GetByID(group->GetLocalId()) : nullptr;
        const EOSPFUserLSA* inGroup =
            configuredGroup != nullptr ? configuredGroup->GetUserLSAs().GetByID(lsa->GetLocalId()) : nullptr;
        // The default reaches AgeOutUserLSA for events 17, 18, 20, 21 and 23, which therefore
        // cover the whole LSA; 19 and 22 must bring their own percentage.
        int32_t percent = 100;
        const bool percentage = request.event == 19 || request.event == 22;
        // inGroup is tested first: it can only be set when configuredGroup is set too, so the
        // later tests may use both pointers.
        if (inGroup == nullptr || !inGroup->IsEnabled() || !configuredGroup->IsEnabled() ||
            (percentage && !FindPercentage(request, percent))) {
            lock.reset();
            fail("User LSA Group or User LSA Absent");
            break;
        }
        const uint32_t groupId = configuredGroup->GetLocalId();
        switch (request.event) {
        case 25:
            m_database.ReadvertiseUserLSA(inGroup->GetNumberOfLSAs(), inGroup->GetLocalId(), inGroup->GetLinkStateId(),
                                          *inGroup, groupId, sequence);
            break;
        case 26: {
            std::vector<uint32_t> routers;
            inGroup->GetLinks(routers);
            // The routers of the configured LSA go along with the values listed in the request;
            // that second list is empty when the request cannot be read.
            m_database.NetworkLSADelNeighbors(inGroup->GetLocalId(), routers, groupId, sequence, ListedValues(request));
            break;
        }
        case 27: {
            std::vector<EOSPFLSARouterInterfaceDescription> links;
            inGroup->GetLinks(links);
            m_database.RouterLSADelLinks(inGroup->GetLocalId(), links, groupId, sequence, ListedValues(request));
            break;
        }
        default:
            m_database.AgeOutUserLSA(inGroup->GetNumberOfLSAs(), inGroup->GetLocalId(), groupId,
                                     static_cast<uint32_t>(percent), sequence);
            break;
        }
        break;
    }
    default:
        fail("Unrecognized event");
        break;
    }
}

// Runs fn on the engine's dispatcher and waits for it. False means that fn has not run and will
// not: there was no generator, the event was discarded, or the limit passed before fn began.
// Calling this from the dispatcher itself cannot work, since the event would wait behind its own
// caller until the limit.
bool EOSPFStateMachine::RunOnDispatcher(const std::function<void(EOSPFStateMachine&)>& fn, int limitMs)
{
    auto call = std::make_shared<DispatcherCall>();
    call->fn = fn;
    EEventGenerator* generator = GetEventGenerator();
    if (generator == nullptr) {
        return false;
    }
    auto* event = new EStateMachineEvent(kDispatcherCall, GetTargetKey(2), this, 0, new DispatcherCallData(call),
                                         kPostPriority);
    // The caller is blocked on this event, so it must not be discarded under load.
    event->SetDropPolicy(EStateMachineEvent::kCanNotBeDropped);
    generator->PostEvent(event);
    std::unique_lock<std::mutex> guard(call->lock);
    // Testing finished in the predicate covers a call that ended before the wait began, as well as
    // spurious wake-ups.
    if (!call->done.wait_for(guard, std::chrono::milliseconds(limitMs), [&] { return call->finished; })) {
        if (!call->running) {
            call->abandoned = true;
            return false;
        }
        // Once fn has begun the limit no longer counts: fn may refer to the caller's local
        // variables, which must live until it ends.
        call->done.wait(guard, [&] { return call->finished; });
    }
    return call->ran;
}

// Must be called once for each packet with cryptographic authentication, because each call uses up
// a sequence number. The key is set on the message here too, for use when it is encoded.
bool EOSPFStateMachine::FillHeader(EOSPFMessage& message)
{
    message.SetRouterId(m_database.GetRouterId());
    message.SetAreaId(m_database.GetAreaId());
    const int32_t type = m_database.GetAuthenticationType();
    message.SetAuthType(static_cast<uint16_t>(type));
    const EOSPFInterface* config = m_database.GetInterface();
    if (type == EOSPFMessage::kAuthSimple && config != nullptr) {
        message.SetAuthData(config->GetAuthenticationPassword().GetBytes());
    } else if (type == EOSPFMessage::kAuthCrypto) {
        // RFC 2328 D.4.3: a sequence number that never goes back while the
        // engine lives; the first packet carries 1.
        ++m_cryptoSequence;
        unsigned char data[8];
        EOSPFMessage::BuildCryptoAuthData(data, m_cryptoSequence, m_database.GetKeyId(), EOSPFMessage::kDigestLength);
        message.SetAuthData(data);
        message.SetKey(m_database.GetKey());
    }
    return true;
}

// Takes over data in every case: it is deleted when there is no timer generator, destroyed with
// the entry when scheduling fails, and otherwise belongs to the scheduled entry. A timer still
// running under the same handle is cancelled first, so scheduling again restarts it.
void EOSPFStateMachine::ScheduleTimer(EEventIsValidObject*& handle, uint32_t id, int ms, EEventData* data,
                                      int32_t priority)
{
    ETimerEventsGenerator* timers = GetTimerEventsGenerator();
    if (timers == nullptr) {
        delete data;
        return;
    }
    CancelTimer(handle);
    auto* entry = new EmProto_ETimerListEntry(GetTargetKey(2), this, id, ms, data, priority);
    // A nonzero result means that the entry was not accepted, so the payload and the entry are
    // freed here and the handle is left empty.
    if (timers->ScheduleTimer(&handle, entry) != 0) {
        entry->DestroyPayload();
        delete entry;
        handle = nullptr;
    }
}

void EOSPFStateMachine::CancelTimer(EEventIsValidObject*& handle)
{
    ETimerEventsGenerator* timers = GetTimerEventsGenerator();
    if (handle != nullptr && timers != nullptr) {
        timers->CancelTimer(&handle);
    }
    // Cleared even without a generator, so that cancelling twice does no harm.
    handle = nullptr;
}

void EOSPFStateMachine::PostSelfEvent(uint16_t kind, uint32_t value)
{
    EEventGenerator* generator = GetEventGenerator();
    if (generator == nullptr) {
        return;
    }
    auto* event = new EStateMachineEvent(kind, GetTargetKey(2), this, value, nullptr, kPostPriority);
    // Such an event is a signal from the engine to itself and is not repeated if lost, so it may
    // not be dropped.
    event->SetDropPolicy(EStateMachineEvent::kCanNotBeDropped);
    generator->PostEvent(event);
}

void EOSPFStateMachine::PostSelfEventWithData(uint16_t kind, EEventData* data, int32_t priority)
{
    EEventGenerator* generator = GetEventGenerator();
    if (generator == nullptr) {
        // This method owns data from the moment of the call, so it must free it when there is
        // nobody to post to.
        delete data;
        return;
    }
    auto* event = new EStateMachineEvent(kind, GetTargetKey(2), this, 0, data, priority);
    // Received packets come this way and may be dropped under load: OSPF neighbours repeat their
    // Hellos and retransmit what is not acknowledged.
    event->SetDropPolicy(EStateMachineEvent::kCanBeDropped);
    generator->PostEvent(event);
}

// Checks a packet step by step, by source, destination, area and authentication, and hands it on
// by type only when all of them pass. The first mismatch ends the work without an answer to the
// sender. Packets refused here are not counted in the receive statistics.
void EOSPFStateMachine::ProcessReceivedPacket(const EOSPFPacketRef& packet)
{
    EOSPFMessage* message = packet.GetMessage();
    const bool verbose = IsTraceEnabled(8);
    auto ignore = [&](const std::string& why) {
        if (verbose) {
            Trace(7, GetIdPath().ToString() + " Ignored received OSPF packet. " + why);
        }
    };
    const EmProto_EIPAddress own = m_database.GetInterfaceAddress();
    if (packet.GetSource() == own) {
        return;
    }
    // Raw sockets of several engines on one system interface all see every
    // datagram: a unicast meant for another address is not ours.
    const EmProto_EIPAddress& destination = packet.GetDestination();
    // An unset destination is let through, because the receive thread may have found no packet
    // information for the datagram.
    if (!destination.IsUnset() && destination != own && !packet.IsToAllSPFRouters() && !packet.IsToAllDRouters()) {
        return;
    }
    const EOSPFInterface* config = m_database.GetInterface();
    if (config == nullptr) {
        return;
    }
    if (!message->AreaIdEquals(config->GetAreaID())) {
        ignore("Area mismatch.\n");
        return;
    }
    if (message->GetAuthType() != m_database.GetAuthenticationType()) {
        ignore("Authentication Type mismatch.\n");
        return;
    }
    if (message->GetAuthType() == EOSPFMessage::kAuthSimple) {
        if (!message->AuthDataEquals(config->GetAuthenticationPassword().GetBytes())) {
            ignore("Authentication Password mismatch.\n");
            return;
        }
    }
    uint32_t cryptoSequence = 0;
    std::shared_ptr<EOSPFNeighborStateMachine> known;
    if (message->GetAuthType() == EOSPFMessage::kAuthCrypto) {
        if (!message->KeyIdEquals(config->GetMD5AuthenticationKeyId())) {
            ignore("MD5 Authentication KeyId mismatch. Received KeyId : " + std::to_string(message->GetKeyId()) +
                   ".\n");
            return;
        }
        // RFC 2328 D.5.1: the sequence number of a neighbour never goes
        // back; an older one is a replay.
        std::memcpy(&cryptoSequence, message->GetAuthData() + 4, 4);
        // The number is in network order in the last four of the eight authentication bytes: 00 00
        // 01 02 becomes 258.
        cryptoSequence = ntohl(cryptoSequence);
        // Null for a sender that is not a neighbour yet; in that case the Hello branch below
        // records the sequence number once the neighbour exists.
        known = m_neighbors.FindForPacket(packet);
        if (known && !known->AcceptCryptoSequence(cryptoSequence)) {
            ignore("MD5 Cryptographic sequence number went back.\n");
            return;
        }
    }
    const int type = message->GetPacketType();
    switch (type) {
    case EOSPFMessage::kHello:
        IncrementStat(kStatHelloRx);
        if (m_ism) {
            // The neighbour list goes first, since it may create the neighbour that the interface
            // state machine then has to take into account.
            m_neighbors.ProcessHello(packet);
            m_ism->ProcessHello(packet);
        }
        if (message->GetAuthType() == EOSPFMessage::kAuthCrypto && !known) {
            // The first packet of a new neighbour sets where it stands.
            if (auto created = m_neighbors.FindForPacket(packet)) {
                created->AcceptCryptoSequence(cryptoSequence);
            }
        }
        break;
    case EOSPFMessage::kDatabaseDescription:
    case EOSPFMessage::kLinkStateRequest:
    case EOSPFMessage::kLinkStateUpdate:
    case EOSPFMessage::kLinkStateAcknowledge:
        // The packet type number doubles as the statistic's id here.
        IncrementStat(type);
        // Counted always; taken only once the interface can form
        // adjacencies.
        if (!m_ism || !m_ism->IsAdjacencyCapable()) {
            break;
        }
        if (type == EOSPFMessage::kDatabaseDescription) {
            m_neighbors.ProcessDatabaseDescription(packet);
        } else if (type == EOSPFMessage::kLinkStateRequest) {
            m_neighbors.ProcessLSRequest(packet);
        } else if (type == EOSPFMessage::kLinkStateAcknowledge) {
            m_neighbors.ProcessLSAck(packet);
        } else if (m_database.enableDRouter && m_ism->GetState() != EOSPFInterfaceStateMachine::kPointPoint) {
            m_database.ReceiveUpdateWithFlooding(packet);
        } else {
            m_database.ReceiveUpdate(packet);
        }
        break;
    default:
        break;
    }
}

// Only a socket that cannot be opened gives false. Trouble with registering the listener or the
// key is traced, and the socket stays open.
bool EOSPFStateMachine::InitSocket()
{
    if (!OpenSocket()) {
        if (IsTraceEnabled(8)) {
            TraceLine(7, " Error initializing OSPF socket.\n");
        }
        return false;
    }
    if (IsTraceEnabled(8)) {
        TraceLine(7, " Interface Id : " + std::to_string(GetInterfaceId()) + " Socket successfully initialized.\n");
    }
    if (!m_protocol->RegisterSocket(m_socket, this) && IsTraceEnabled(8)) {
        TraceLine(7, " Error registering OSPF socket listener.\n");
    }
    if (m_database.GetAuthenticationType() == EOSPFMessage::kAuthCrypto &&
        !m_protocol->RegisterMD5Key(m_socket, m_database.GetKey()) && IsTraceEnabled(8)) {
        TraceLine(7, " Error registering MD5 key.\n");
    }
    return true;
}

// Opens the raw socket, binds it to the system interface, joins the OSPF group and clears out old
// input. After false m_socket is -1, which is the value that makes Transmit try again.
bool EOSPFStateMachine::OpenSocket()
{
    const bool verbose = IsTraceEnabled(8);
    bool ready = false;
    EOSPFNsmInterfaceInfo info;
    bool found = false;
    m_socket = ::socket(AF_INET, SOCK_RAW, kIpProtocolOspf);
    if (m_socket < 0) {
        if (verbose) {
            TraceLine(7, std::string(" Error opening socket. ") + std::strerror(errno) + "\n");
        }
    } else {
        found = !m_layerName.empty() && m_services != nullptr &&
                m_services->LookupNsmInterface(GetInterfaceId(), m_layerName, GetIdPath(), info);
        if (!found) {
            if (IsTraceEnabled(7)) {
                TraceLine(7, ": Interface name empty, can't perform bind. Layer \"" + m_layerName + "\" Id " +
                                 std::to_string(GetInterfaceId()) + " Ip " +
                                 m_database.GetInterfaceAddress().ToString() + "\n");
            }
        } else {
            // IFNAMSIZ counts the terminating zero, so with its Linux value of 16 a name keeps at
            // most 15 characters. The zero-filled array below keeps the copy terminated.
            info.systemName = info.systemName.substr(0, IFNAMSIZ - 1);
            if (info.mtu != 0) {
                m_database.ackMtuLimit = info.mtu;
            }
            const EOSPFInterface* config = m_database.GetInterface();
            if (config != nullptr && config->GetInterfaceItemId() != 0) {
                m_database.SetInterfaceAddress(info.address);
            }
            char name[32] = {};
            std::memcpy(name, info.systemName.data(), info.systemName.size());
            // An unbound raw socket would receive the OSPF packets of other interfaces too, so a
            // failed bind leaves ready false and the socket is given up.
            if (::setsockopt(m_socket, SOL_SOCKET, SO_BINDTODEVICE, name, sizeof name) != 0) {
                if (verbose) {
                    TraceLine(7, std::string(" Error binding to device.  ") + std::strerror(errno) + "\n");
                }
            } else {
                ready = true;
            }
        }
        // A /31 or /32 has no broadcast address of its own.
        const unsigned prefix = found ? info.address.GetPrefixLength() : 32;
        // Without a known interface the prefix counts as 32. A /24 skips the option, while a /31
        // sets it; a failure is only traced.
        if (prefix > 30) {
            int one = 1;
            if (::setsockopt(m_socket, SOL_SOCKET, SO_BROADCAST, &one, sizeof one) != 0 && IsTraceEnabled(2)) {
                TraceLine(2, "setsockopt with option SO_BROADCAST failed\n");
            }
        }
        // The port kernel's loopback option exists only on the port card;
        // elsewhere option 52 means something else and is never sent.
        if (ready && m_database.enableDRouter && m_database.GetNetworkType() != ELSInterface::kNetworkPointToPoint &&
            info.loopbackFlag && EmProto_Settings::HostSideEffectsEnabled()) {
            int one = 1;
            if (::setsockopt(m_socket, SOL_SOCKET, kPortKernelLoopbackOption, &one, sizeof one) != 0) {
                if (IsTraceEnabled(2)) {
                    TraceLine(2, "setsockopt with option SO_LOOPBACK failed\n");
                }
                // Unlike the broadcast option, this one is required when asked for, and its
                // failure gives up the socket.
                ready = false;
            }
        }
    }
    if (!ready) {
        if (IsTraceEnabled(7)) {
            TraceLine(7, "IP address not available : \n");
        }
        if (m_socket > 0) {
            ::close(m_socket);
        }
        m_socket = -1;
        return false;
    }
    if (IsTraceEnabled(7)) {
        TraceLine(7, "Trying to join group using address : " + m_database.GetInterfaceAddress().ToString() + "\n");
    }
    auto fail = [this]() {
        ::close(m_socket);
        m_socket = -1;
        return false;
    };
    ip_mreqn request{};
    inet_pton(AF_INET, "224.0.0.5", &request.imr_multiaddr);
    std::memcpy(&request.imr_address, m_database.GetInterfaceAddress().GetAddressBytes(), 4);
    request.imr_ifindex = static_cast<int>(if_nametoindex(info.systemName.c_str()));
    // Index 0 means that the name is unknown to the system. The kernel would then be free to
    // choose an interface by itself, so the join is refused instead.
    if (request.imr_ifindex == 0 ||
        ::setsockopt(m_socket, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof request) != 0) {
        return fail();
    }
    int zero = 0, tos = kTosInternetworkControl, one = 1;
    // Turning multicast loop off keeps what this socket sends from coming back to sockets on this
    // host. IP_PKTINFO makes the kernel attach the record from which EOSPFSocketThread::Pass reads
    // the destination address.
    if (::setsockopt(m_socket, IPPROTO_IP, IP_MULTICAST_LOOP, &zero, sizeof zero) != 0 ||
        ::setsockopt(m_socket, IPPROTO_IP, IP_TOS, &tos, sizeof tos) != 0 ||
        ::setsockopt(m_socket, IPPROTO_IP, IP_PKTINFO, &one, sizeof one) != 0) {
        return fail();
    }
    // Multicasts leave through the bound interface with its address.
    ::setsockopt(m_socket, IPPROTO_IP, IP_MULTICAST_IF, &request, sizeof request);
    int size = 0;
    socklen_t length = sizeof size;
    // Linux reserves twice the value it is given, so writing back a size of 212992 asks for
    // 425984, subject to the system limit. If the size cannot be read or set, the socket is used
    // as it stands and is not drained.
    if (::getsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &size, &length) != 0 ||
        ::setsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &size, sizeof size) != 0) {
        return true;
    }
    // Whatever arrived before the groups were set up is stale.
    for (;;) {
        pollfd p{m_socket, POLLIN | POLLPRI, 0};
        // With a timeout of zero, poll only looks, so the loop ends as soon as the queue is empty
        // and recv is not called when it would block.
        if (::poll(&p, 1, 0) != 1 || (p.revents & (POLLIN | POLLPRI)) == 0) {
            break;
        }
        char scratch[kSocketDrainBytes];
        if (::recv(m_socket, scratch, sizeof scratch, 0) < 0) {
            break;
        }
    }
    if (::setsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &size, sizeof size) != 0) {
        return fail();
    }
    return true;
}

// Looks the interface up afresh, because its address and name may have changed since the socket
// was opened. Without a socket, a layer name or a matching interface nothing happens, and the
// result of the option call is not reported.
void EOSPFStateMachine::ChangeGroup(const char* group, bool join)
{
    EOSPFNsmInterfaceInfo info;
    if (m_socket <= 0 || m_layerName.empty() || m_services == nullptr ||
        !m_services->LookupNsmInterface(GetInterfaceId(), m_layerName, GetIdPath(), info)) {
        return;
    }
    ip_mreqn request{};
    inet_pton(AF_INET, group, &request.imr_multiaddr);
    std::memcpy(&request.imr_address, info.address.GetAddressBytes(), 4);
    request.imr_ifindex = static_cast<int>(if_nametoindex(info.systemName.substr(0, IFNAMSIZ - 1).c_str()));
    if (request.imr_ifindex == 0) {
        return;
    }
    ::setsockopt(m_socket, IPPROTO_IP, join ? IP_ADD_MEMBERSHIP : IP_DROP_MEMBERSHIP, &request, sizeof request);
}

void EOSPFStateMachine::JoinAllDRouters()
{
    ChangeGroup("224.0.0.6", true);
}

void EOSPFStateMachine::LeaveAllDRouters()
{
    ChangeGroup("224.0.0.6", false);
}

void EOSPFStateMachine::LeaveGroups()
{
    ChangeGroup("224.0.0.5", false);
    ChangeGroup("224.0.0.6", false);
}

void EOSPFStateMachine::CloseSocket()
{
    // Linux gives the descriptor up even when close reports an error, so m_socket is reset in
    // either case; closing the number again could hit an unrelated socket.
    if (m_socket > 0 && ::close(m_socket) != 0 && IsTraceEnabled(8)) {
        TraceLine(7, " Error closing OSPF socket.\n");
    }
    m_socket = -1;
}

void EOSPFStateMachine::ShutdownSocket()
{
    if (m_protocol == nullptr) {
        return;
    }
    // The groups are left first: ChangeGroup needs both the open socket and the interface lookup,
    // which is released next.
    LeaveGroups();
    if (!m_layerName.empty() && m_services != nullptr) {
        m_services->ReleaseNsmInterface(GetInterfaceId(), m_layerName, GetIdPath());
    }
    if (m_socket >= 0) {
        // The receive thread must forget the descriptor before it is closed; the system may reuse
        // the number at once, and another socket's packets would then be delivered to this engine.
        m_protocol->UnregisterSocket(m_socket);
    }
    CloseSocket();
}

std::string EOSPFStateMachine::DumpForTrace(const EOSPFMessage& message, const EmProto_EBlob& bytes)
{
    // A simple password travels in the clear but is never written to a
    // trace.
    EmProto_EBlob shown(bytes);
    if (message.GetAuthType() == EOSPFMessage::kAuthSimple && shown.GetSize() >= EOSPFMessage::kHeaderLength) {
        // Authentication data fills the last 8 bytes of the header, bytes 16 to 23 of OSPFv2's 24.
        // Only the copy is blanked, so the packet that is sent keeps its password.
        shown.Fill(0, EOSPFMessage::kHeaderLength - 8, 8);
    }
    return shown.ToHexString();
}

bool EOSPFStateMachine::SendPacket(EOSPFMessage& message, const EmProto_EIPAddress& destination)
{
    return Transmit(message, destination, nullptr);
}

bool EOSPFStateMachine::SendPacketTimestamped(EOSPFMessage& message, const EmProto_EIPAddress& destination,
                                              struct list* tracking)
{
    return Transmit(message, destination, tracking);
}

// Encodes the message and sends it, with a timestamp request when a tracking list is given and the
// services offer a context. True means that the system accepted the packet, not that anyone
// received it.
bool EOSPFStateMachine::Transmit(EOSPFMessage& message, const EmProto_EIPAddress& destination, struct list* tracking)
{
    // The tracking list belongs to the send from here on.
    auto drop = [&tracking]() {
        if (tracking != nullptr) {
            list_destroy(tracking);
            // Cleared so that a second call cannot destroy the same list twice.
            tracking = nullptr;
        }
    };
    if (m_protocol == nullptr) {
        drop();
        return false;
    }
    // A socket lost after a send error, or not opened at the start, is tried again with each
    // packet.
    if (m_socket < 0) {
        InitSocket();
    }
    if (m_socket <= 0) {
        drop();
        return false;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    std::memcpy(&to.sin_addr, destination.GetAddressBytes(), 4);
    EmProto_EBlob blob;
    const unsigned length = message.Encode(blob, 0);
    if (length == 0) {
        drop();
        return false;
    }
    if (IsTraceEnabled(8)) {
        Trace(8, "Sending OSPF Packet:\n" + DumpForTrace(message, blob) + "\n\t--EndPacket\n");
    }
    ssize_t result = -1;
    // A null context, whether for lack of a list, services or the context itself, leads to the
    // plain sendto below, which destroys a list that nobody will fill.
    ov_cpdp_db* context = tracking != nullptr && m_services != nullptr ? m_services->GetTimestampContext() : nullptr;
    if (context != nullptr) {
        EmProto_EBaseLock* lock = m_services->GetTimestampLock();
        if (lock != nullptr) lock->Lock(false);
        result = ov_txtimestamp_sendto_req(context, m_socket, blob.GetData(), blob.GetSize(), MSG_CONFIRM,
                                           reinterpret_cast<sockaddr*>(&to), sizeof to, tracking);
        // The request has taken the list over whatever its result, so it must not be destroyed
        // here.
        tracking = nullptr;
        if (lock != nullptr) lock->Unlock(false);
    } else {
        drop();
        result = ::sendto(m_socket, blob.GetData(), blob.GetSize(), MSG_CONFIRM, reinterpret_cast<sockaddr*>(&to),
                          sizeof to);
    }
    if (result >= 0) {
        return true;
    }
    // Saved before tracing, which may itself change errno.
    const int error = errno;
    if (IsTraceEnabled(8)) {
        Trace(8, std::string(" Send Packet failed. Error : ") + std::strerror(error) + "\n");
    }
    // These errors mean that the device is gone. Shutting the socket down sets it to -1, so the
    // next send looks the interface up again; after other errors the socket is kept.
    if (error == ENXIO || error == ENODEV) {
        ShutdownSocket();
    }
    return false;
}
