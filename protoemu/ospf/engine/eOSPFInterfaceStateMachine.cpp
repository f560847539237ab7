#include "eOSPFInterfaceStateMachine.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "eEventIsValidObject.h"
#include "eOSPFEngineWords.h"
#include "eOSPFLSDBInterface.h"
#include "eOSPFNeighborStateMachineList.h"
#include "eOSPFRouterId.h"
#include "eOSPFStateMachine.h"

namespace {

using EOSPFEngineWords::Dotted;

using ISM = EOSPFInterfaceStateMachine;
using EStateTable::Between;
using EStateTable::In;

constexpr EStateTable::StateSet kAnyState = Between(ISM::kDown, ISM::kLoopback);
constexpr EStateTable::StateSet kElected = In(ISM::kDR) | In(ISM::kBackup) | In(ISM::kDROther);
constexpr EStateTable::Facts kAnyRole = ISM::kElectedDR | ISM::kElectedBackup;

// RFC 2328 9.3, row by row in its order; a row whose new state "depends
// upon action routine" is one row per outcome. InterfaceUp leads to Waiting
// on every network that elects a DR, also when this router is not eligible:
// the election then makes it DR Other.
constexpr EStateTable::Row kTable[] = {
    // state(s)         event                          when                 unless               action                   next
    {In(ISM::kDown),    ISM::kIE1_InterfaceUp,         ISM::kBroadcast,     0,                   ISM::kStartHelloAndWait, ISM::kWaiting},
    {In(ISM::kDown),    ISM::kIE1_InterfaceUp,         0,                   ISM::kBroadcast,     ISM::kStartHello,        ISM::kPointPoint},
    {In(ISM::kWaiting), ISM::kIE6_WaitTimerExpired,    ISM::kElectedDR,     0,                   ISM::kElect,             ISM::kDR},
    {In(ISM::kWaiting), ISM::kIE6_WaitTimerExpired,    ISM::kElectedBackup, ISM::kElectedDR,     ISM::kElect,             ISM::kBackup},
    {In(ISM::kWaiting), ISM::kIE6_WaitTimerExpired,    0,                   kAnyRole,            ISM::kElect,             ISM::kDROther},
    {In(ISM::kWaiting), ISM::kIE5_HelloWithDR,         ISM::kElectedDR,     0,                   ISM::kElect,             ISM::kDR},
    {In(ISM::kWaiting), ISM::kIE5_HelloWithDR,         ISM::kElectedBackup, ISM::kElectedDR,     ISM::kElect,             ISM::kBackup},
    {In(ISM::kWaiting), ISM::kIE5_HelloWithDR,         0,                   kAnyRole,            ISM::kElect,             ISM::kDROther},
    {kElected,          ISM::kIE10_ValidNeighborChange, ISM::kElectedDR,    0,                   ISM::kElect,             ISM::kDR},
    {kElected,          ISM::kIE10_ValidNeighborChange, ISM::kElectedBackup, ISM::kElectedDR,    ISM::kElect,             ISM::kBackup},
    {kElected,          ISM::kIE10_ValidNeighborChange, 0,                  kAnyRole,            ISM::kElect,             ISM::kDROther},
    {kAnyState,         ISM::kIE3_InterfaceLoopback,   0,                   0,                   ISM::kReset,             ISM::kLoopback},
    {In(ISM::kLoopback), ISM::kIE4_InterfaceLoopbackDown, 0,                0,                   ISM::kNoAction,          ISM::kDown},
    {kAnyState,         ISM::kIE2_InterfaceDown,       0,                   0,                   ISM::kReset,             ISM::kDown},
};

constexpr const char* kStateNames[ISM::kStateCount] = {"Down", "Point-to-point", "Waiting", "DR",
                                                       "Backup", "DR Other", "Loopback"};
// By event kind from 0x2000; the three gaps were the election's own results.
constexpr const char* kEventNames[] = {"InterfaceUp", "InterfaceDown", "LoopInd", "UnloopInd",      "BackupSeen",
                                       "WaitTimer",   nullptr,         nullptr,   nullptr,          "NeighborChange"};
constexpr const char* kActionNames[ISM::kActionCount] = {"none", "start hello", "start hello and wait", "elect",
                                                         "reset"};

constexpr ISM::Machine kMachine{kTable, kStateNames, kEventNames, ISM::kIE1_InterfaceUp};

// The lower-level indications come from the engine, not from its queue.
constexpr bool RaisedByTheEngine(uint16_t event)
{
    return event == ISM::kIE2_InterfaceDown || event == ISM::kIE3_InterfaceLoopback ||
           event == ISM::kIE4_InterfaceLoopbackDown;
}

using Group = EOSPFNeighborStateMachineList::Candidates;

void Remove(Group& g, const EOSPFNeighborStateMachine* c)
{
    g.erase(std::remove(g.begin(), g.end(), c), g.end());
}

void Add(Group& g, const EOSPFNeighborStateMachine* c)
{
    if (std::find(g.begin(), g.end(), c) == g.end()) {
        g.push_back(c);
    }
}

}  // namespace

EOSPFInterfaceStateMachine::EOSPFInterfaceStateMachine(EOSPFStateMachine* engine, EOSPFLSDBInterface* database)
    : m_engine(engine), m_database(database)
{
    TraceState();
    if (m_engine != nullptr) {
        m_engine->PostSelfEvent(kIE1_InterfaceUp, 0);
    }
}

EOSPFInterfaceStateMachine::~EOSPFInterfaceStateMachine()
{
    TraceState();
}

const ISM::Machine& EOSPFInterfaceStateMachine::Table()
{
    return kMachine;
}

const char* EOSPFInterfaceStateMachine::StateName(int32_t state)
{
    const char* name = kMachine.StateName(state);
    return name != nullptr ? name : "Unknown";
}

const char* EOSPFInterfaceStateMachine::EventName(uint16_t event)
{
    return kMachine.EventName(event);
}

const char* EOSPFInterfaceStateMachine::ActionName(Action action)
{
    return action < kActionCount ? kActionNames[action] : "?";
}

std::string EOSPFInterfaceStateMachine::Prefix() const
{
    return "Interface " + (m_database != nullptr ? m_database->GetInterfaceAddress().ToString() : std::string());
}

void EOSPFInterfaceStateMachine::TraceState() const
{
    if (m_engine != nullptr && m_engine->IsTraceEnabled(7)) {
        m_engine->Trace(7, Prefix() + ", Current State (" + std::to_string(m_state) + ") = " + GetStateName(m_state) +
                               "\n");
    }
}

bool EOSPFInterfaceStateMachine::IsAdjacencyCapable() const
{
    return m_state == kPointPoint || m_state == kDR || m_state == kBackup || m_state == kDROther;
}

bool EOSPFInterfaceStateMachine::HandleEvent(EStateMachineEvent& event)
{
    const uint16_t code = event.GetType();
    if (code < kFirstEvent || code > kLastEvent) {
        return false;
    }
    if (RaisedByTheEngine(code)) {
        // A queued InterfaceDown would take the interface down under a
        // running engine, its socket and neighbours left behind.
        if (m_engine != nullptr && m_engine->IsTraceEnabled(7)) {
            const Machine::StepType refused{&kMachine, m_state, m_state, code, nullptr};
            m_engine->Trace(7, refused.Text(Who()) + " (only the engine's stop raises it)\n");
        }
        return true;
    }
    Apply(code);
    return true;
}

std::string EOSPFInterfaceStateMachine::Who() const
{
    return "interface " + (m_database != nullptr ? m_database->GetInterfaceAddress().ToString() : std::string());
}

EStateTable::Facts EOSPFInterfaceStateMachine::ComputeFacts(EStateTable::Facts wanted)
{
    EStateTable::Facts facts = 0;
    if (m_database != nullptr && m_database->GetNetworkType() == ELSInterface::kNetworkBroadcast) {
        facts |= kBroadcast;
    }
    if ((wanted & kAnyRole) != 0) {
        m_election = Elect();
        if (m_election.state == kDR) {
            facts |= kElectedDR;
        } else if (m_election.state == kBackup) {
            facts |= kElectedBackup;
        }
    }
    return facts;
}

void EOSPFInterfaceStateMachine::Apply(uint16_t event)
{
    if (m_engine == nullptr) {
        return;
    }
    const Machine::StepType step =
        kMachine.Apply(m_state, event, [this](EStateTable::Facts wanted) { return ComputeFacts(wanted); });
    if (step.Unexpected()) {
        if (m_engine->IsTraceEnabled(7)) {
            m_engine->Trace(7, step.Line(Who()));
        }
        return;
    }
    if (m_engine->IsTraceEnabled(7)) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%x", event);
        m_engine->Trace(7, Prefix() + ", " + StateName(step.from) + ", Event 0x" + hex + ", " + EventName(event) +
                               "\n");
    }
    if (step.Moved()) {
        Entered(step);
    }
    Carry(step.Action(), step.from);
}

void EOSPFInterfaceStateMachine::Carry(Action action, int32_t from)
{
    switch (action) {
    case kStartHello:
    case kStartHelloAndWait:
        InterfaceUp();
        break;
    case kElect:
        TakeElection(from);
        break;
    case kReset:
        Reset();
        break;
    case kNoAction:
    case kActionCount:
        break;
    }
}

void EOSPFInterfaceStateMachine::InterfaceUp()
{
    if (m_engine == nullptr || m_database == nullptr) {
        return;
    }
    ScheduleTimer(m_helloTimer, kHelloTimer, 1000);
    if (m_database->GetNetworkType() == ELSInterface::kNetworkBroadcast) {
        ScheduleTimer(m_waitTimer, kWaitTimer, static_cast<int>(m_database->GetDeadInterval() * 1000));
    }
}

void EOSPFInterfaceStateMachine::Entered(const Machine::StepType& step)
{
    if (m_engine->IsTraceEnabled(6)) {
        m_engine->Trace(6, step.Line(Who()));
    }
    m_engine->SetStat(EOSPFStateMachine::kStatInterfaceState, step.to);
}

EOSPFInterfaceStateMachine::Election EOSPFInterfaceStateMachine::Elect() const
{
    Election result;
    if (m_database == nullptr) {
        return result;
    }
    // RFC 2328 9.4.
    const uint32_t oldDR = m_drRouterId;
    const uint32_t oldBDR = m_bdrRouterId;
    const uint32_t ownId = m_database->GetRouterId();
    const uint32_t priority = m_database->GetConfiguredPriority();
    EOSPFNeighborStateMachine self(static_cast<int32_t>(priority), ownId, m_database->GetInterfaceAddress(),
                                   ownId == oldDR, ownId == oldBDR);
    Group candidates;
    if (m_neighbors != nullptr) {
        m_neighbors->CollectElectionCandidates(candidates);
    }
    if (m_database->enableDRouter && priority != 0) {
        candidates.push_back(&self);
    }
    Group neither, bdrGroup, drGroup;
    for (const auto* c : candidates) {
        if (!c->DeclaresDR() && !c->DeclaresBDR()) {
            neither.push_back(c);
        } else if (c->DeclaresBDR() && !c->DeclaresDR()) {
            bdrGroup.push_back(c);
        } else if (c->DeclaresDR() && !c->DeclaresBDR()) {
            drGroup.push_back(c);
        }
    }
    const EOSPFNeighborStateMachine* dr = nullptr;
    const EOSPFNeighborStateMachine* bdr = nullptr;
    auto choose = [&]() {
        Group b = bdrGroup;
        EOSPFNeighborStateMachineList::KeepHighestPriority(b);
        bdr = EOSPFNeighborStateMachineList::SelectHighestRouterId(b);
        if (bdr == nullptr) {
            Group n = neither;
            EOSPFNeighborStateMachineList::KeepHighestPriority(n);
            bdr = EOSPFNeighborStateMachineList::SelectHighestRouterId(n);
        }
        Group d = drGroup;
        EOSPFNeighborStateMachineList::KeepHighestPriority(d);
        dr = EOSPFNeighborStateMachineList::SelectHighestRouterId(d);
        if (dr == nullptr) {
            dr = bdr;
            bdr = nullptr;
        }
    };
    choose();
    if (dr != nullptr) {
        Remove(neither, dr);
        Remove(bdrGroup, dr);
        Remove(drGroup, dr);
        drGroup.push_back(dr);
        if (ownId == oldDR && dr != &self) {
            Remove(drGroup, &self);
            Add(neither, &self);
        }
    }
    if (bdr != nullptr) {
        Remove(neither, bdr);
        Remove(bdrGroup, bdr);
        bdrGroup.push_back(bdr);
        if (ownId == oldBDR && bdr != &self) {
            Remove(bdrGroup, &self);
            Add(neither, &self);
        }
    }
    const bool isDR = dr == &self, isBDR = bdr == &self;
    const bool wasDR = oldDR != 0 && ownId == oldDR, wasBDR = oldBDR != 0 && ownId == oldBDR;
    if (isDR != wasDR || isBDR != wasBDR) {
        choose();
    }
    if (dr != nullptr) {
        result.dr = dr->GetRouterId();
        result.bdr = (bdr == nullptr || bdr->GetRouterId() == dr->GetRouterId()) ? 0 : bdr->GetRouterId();
        result.state = dr == &self ? kDR : bdr == &self ? kBackup : kDROther;
    }
    return result;
}

void EOSPFInterfaceStateMachine::TakeElection(int32_t from)
{
    if (m_engine == nullptr || m_database == nullptr) {
        return;
    }
    const uint32_t oldDR = m_drRouterId;
    const uint32_t oldBDR = m_bdrRouterId;
    m_drRouterId = m_election.dr;
    m_bdrRouterId = m_election.bdr;
    const int32_t to = m_state;
    if (to != from) {
        if (to == kDR || to == kBackup) {
            // RFC 2328 9.5: DR and BDR listen on AllDRouters.
            m_engine->JoinAllDRouters();
            if (to == kDR) {
                m_engine->PostSelfEvent(EOSPFLSDBInterface::kBuildNetworkLSA, 0);
            }
        } else if (from == kDR || from == kBackup) {
            m_engine->LeaveAllDRouters();
        }
        if (from == kDR && to != kDR) {
            // RFC 2328 12.4.2: only the DR originates the network LSA; a
            // former DR flushes its own (also when it becomes Backup).
            m_engine->PostSelfEvent(EOSPFLSDBInterface::kFlushNetworkLSA, 0);
        }
    }
    if (m_engine->IsTraceEnabled(7)) {
        m_engine->Trace(7, Prefix() + ", DR Election. DR = " + Dotted(m_drRouterId) + ", BDR = " +
                               Dotted(m_bdrRouterId) + "\n");
    }
    if (m_neighbors != nullptr && (m_drRouterId != oldDR || m_bdrRouterId != oldBDR)) {
        m_engine->PostSelfEvent(EOSPFLSDBInterface::kDRChangeDetected, 0);
        m_neighbors->PostToNeighbors(EOSPFNeighborStateMachine::kAdjacencyOK, EOSPFNeighborStateMachine::kTwoWay);
        ScheduleTimer(m_helloTimer, kHelloTimer, 1);
    }
}

void EOSPFInterfaceStateMachine::ProcessHello(const EOSPFPacketRef& packet)
{
    if (m_state != kWaiting || m_neighbors == nullptr || packet.IsEmpty() || packet.GetHello() == nullptr) {
        return;
    }
    auto n = m_neighbors->FindByAddress(packet.GetSource());
    if (!n || n->GetState() < EOSPFNeighborStateMachine::kTwoWay) {
        return;
    }
    // RFC 2328 9.2, BackupSeen.
    const EOSPFHello& hello = *packet.GetHello();
    const EmProto_EIPAddress& source = packet.GetSource();
    if (hello.GetBackupDesignatedRouter() == source) {
        m_engine->PostSelfEvent(kIE5_HelloWithDR, 0);
    } else if (hello.GetDesignatedRouter() == source &&
               (hello.GetBackupDesignatedRouter().IsUnset() ||
                hello.GetBackupDesignatedRouter() == m_database->GetInterfaceAddress())) {
        m_engine->PostSelfEvent(kIE5_HelloWithDR, 0);
    }
}

int EOSPFInterfaceStateMachine::GetHelloPeriodMs() const
{
    if (m_database == nullptr) {
        return 1000;
    }
    if (m_database->GetDeadInterval() == 1) {
        // Fast hellos (RFC 2328 has no sub-second interval): multiplier
        // Hellos per second; a multiplier of 0 counts as 2.
        uint8_t multiplier = m_database->GetHelloMultiplier();
        if (multiplier == 0) {
            multiplier = 2;
        }
        return 1000 / multiplier;
    }
    return static_cast<int>(m_database->GetHelloInterval() * 1000);
}

bool EOSPFInterfaceStateMachine::BuildHello(EOSPFHello& hello, bool unicast, bool& someInactive) const
{
    const EmProto_EIPMaskedAddress& own = m_database->GetInterfaceMaskedAddress();
    EmProto_EIPAddress mask;
    mask.Set(own.GetMaskBytes(), EmProto_EIPAddress::kFamilyIPv4);
    hello.SetNetworkMask(mask);
    hello.SetHelloInterval(
        m_database->GetDeadInterval() == 1 ? 0 : static_cast<uint16_t>(m_database->GetHelloInterval()));
    uint8_t options = static_cast<uint8_t>(m_database->GetOptions());
    if (!unicast) {
        options &= static_cast<uint8_t>(~kOptionDC);
    }
    hello.SetOptions(options);
    hello.SetPriority(static_cast<uint8_t>(unicast ? m_database->GetConfiguredPriority() : m_database->GetPriority()));
    hello.SetDeadInterval(m_database->GetDeadInterval());
    hello.SetDesignatedRouter(m_database->drAddress);
    hello.SetBackupDesignatedRouter(m_database->bdrAddress);
    someInactive = false;
    for (const auto& entry : m_neighbors->GetNeighbors()) {
        if (entry.second->IsInactive()) {
            someInactive = true;
        } else {
            hello.AddNeighbour(entry.second->GetRouterId());
        }
    }
    return true;
}

void EOSPFInterfaceStateMachine::AddLls(EOSPFMessage& message, EOspfLls& lls)
{
    // RFC 5613: the L bit announces the block; with MD5 the block carries
    // its own digest under the packet's sequence number.
    lls.Reset();
    lls.AddTlv(EOspfEOTlv());
    if (message.GetAuthType() == EOSPFMessage::kAuthCrypto) {
        EOspfCATlv ca;
        unsigned char block[EOSPFMessage::kDigestLength];
        EOSPFMessage::BuildKeyBlock(m_database->GetKey(), block);
        ca.SetKey(m_database->GetKey());
        uint32_t sequence = 0;
        std::memcpy(&sequence, message.GetAuthData() + 4, 4);
        ca.SetSequence(sequence);
        ca.SetData(block, EOSPFMessage::kDigestLength);
        lls.AddTlv(ca);
        lls.SetAuthenticate(true);
    }
}

bool EOSPFInterfaceStateMachine::SendHello()
{
    if (m_engine == nullptr || m_database == nullptr || m_neighbors == nullptr) {
        return false;
    }
    ScheduleTimer(m_helloTimer, kHelloTimer, GetHelloPeriodMs());
    if (m_engine->IsTraceEnabled(7)) {
        m_engine->Trace(7, Prefix() + ", SendHello\n");
    }
    EOSPFHello hello;
    bool someInactive = false;
    BuildHello(hello, false, someInactive);
    m_engine->FillHeader(hello);
    if (m_database->GetGracefulRestart()) {
        if (m_engine->IsTraceEnabled(8)) {
            m_engine->Trace(8, Prefix() + ", Graceful Restart enabled: Send Hello with LLS data\n");
        }
        hello.SetOptions(hello.GetOptions() | EOSPFMessage::kOptionL);
        AddLls(hello, hello.lls);
    }
    if (m_engine->IsTraceEnabled(8) && (hello.GetOptions() & kOptionN) != 0) {
        m_engine->Trace(8, Prefix() + ", Interface is NSSA capable: Send Hello with N-Bit set\n");
    }
    const int32_t type = m_database->GetNetworkType();
    const EmProto_EIPAddress destination =
        (type == ELSInterface::kNetworkBroadcast || type == ELSInterface::kNetworkPointToPoint)
            ? AllSPFRouters()
            : m_database->GetInterface()->GetNeighborIPAddress();
    // A refused send is not a Hello sent.
    const bool sent = m_engine->SendPacket(hello, destination);
    if (sent) {
        m_engine->IncrementStat(EOSPFStateMachine::kStatHelloTx);
        m_engine->AddToCounter(EOSPFStateMachine::kHellosTx, 1);
    }
    if (someInactive) {
        m_engine->PostSelfEvent(EOSPFNeighborStateMachineList::kInactivitySweep, 0);
    }
    return sent;
}

bool EOSPFInterfaceStateMachine::SendUnicastHello(const EmProto_EIPAddress& address)
{
    if (m_engine == nullptr || m_database == nullptr || m_neighbors == nullptr) {
        return false;
    }
    if (m_engine->IsTraceEnabled(7)) {
        m_engine->Trace(7, Prefix() + ", SendUnicastHello\n");
    }
    EOSPFHello hello;
    bool someInactive = false;
    BuildHello(hello, true, someInactive);
    m_engine->FillHeader(hello);
    hello.SetOptions(hello.GetOptions() | EOSPFMessage::kOptionL);
    AddLls(hello, hello.lls);
    const bool sent = m_engine->SendPacket(hello, address);
    if (sent) {
        m_engine->AddToCounter(EOSPFStateMachine::kHellosTx, 1);
    }
    return sent;
}

void EOSPFInterfaceStateMachine::StartStopPeriodicHellos(bool start, uint32_t sequence)
{
    if (m_engine == nullptr) {
        return;
    }
    const std::string path = m_engine->GetIdPath().ToString();
    EOSPFHandlerServices* services = m_engine->GetServices();
    if (start && m_hellosStopped) {
        m_hellosStopped = false;
        if (!SendHello()) {
            if (m_engine->IsTraceEnabled(6)) {
                m_engine->Trace(6, "Could not send Hello for router " + path + "\n");
            }
            CancelTimer(m_helloTimer);
            m_hellosStopped = true;
            if (sequence != 0 && services != nullptr) {
                services->ReplyES(sequence, -1, "Failed to start periodic Hellos");
            }
            return;
        }
        if (m_engine->IsTraceEnabled(7)) {
            m_engine->Trace(7, "Periodic Hello resumed for router " + path + "\n");
        }
    } else if (!start && !m_hellosStopped) {
        CancelTimer(m_helloTimer);
        m_hellosStopped = true;
        if (m_engine->IsTraceEnabled(7)) {
            m_engine->Trace(7, "Periodic Hello stopped for router " + path + "\n");
        }
    } else if (m_engine->IsTraceEnabled(7)) {
        m_engine->Trace(7, "No action needed for Start/Stop Hello on " + path + "\n");
    }
    if (sequence != 0 && services != nullptr) {
        services->ReplyES(sequence, 0, std::string());
    }
}

bool EOSPFInterfaceStateMachine::ProcessTimerEvent(EStateMachineEvent& event)
{
    switch (event.GetValue()) {
    case kWaitTimer:
        m_waitTimer = nullptr;
        if (m_engine != nullptr) {
            m_engine->PostSelfEvent(kIE6_WaitTimerExpired, 0);
        }
        break;
    case kHelloTimer:
        m_helloTimer = nullptr;
        if (m_state != kDown) {
            SendHello();
        }
        break;
    case kFloodTimer:
        m_floodTimer = nullptr;
        if (m_state != kDown) {
            FloodQueued();
        }
        break;
    case kDRFloodTimer:
        m_drFloodTimer = nullptr;
        if (m_state != kDown) {
            FloodQueuedAsDR();
        }
        break;
    default:
        break;
    }
    return true;
}

void EOSPFInterfaceStateMachine::Stop()
{
    Apply(kIE2_InterfaceDown);
}

void EOSPFInterfaceStateMachine::Reset()
{
    // RFC 2328 9.3, InterfaceDown: the variables reset, the timers off. The
    // engine takes the neighbours down (KillNbr) itself, before.
    m_drRouterId = m_bdrRouterId = 0;
    CancelTimer(m_waitTimer);
    CancelTimer(m_helloTimer);
    CancelTimer(m_floodTimer);
    CancelTimer(m_drFloodTimer);
    m_hellosStopped = false;
}

void EOSPFInterfaceStateMachine::ScheduleTimer(EEventIsValidObject*& handle, uint32_t id, int ms)
{
    if (m_engine == nullptr || (id == kHelloTimer && m_hellosStopped)) {
        return;
    }
    m_engine->CancelTimer(handle);
    m_engine->ScheduleTimer(handle, id, ms, nullptr, kTimerPriority);
}

void EOSPFInterfaceStateMachine::CancelTimer(EEventIsValidObject*& handle)
{
    if (m_engine != nullptr) {
        m_engine->CancelTimer(handle);
    }
    handle = nullptr;
}

EmProto_EIPAddress EOSPFInterfaceStateMachine::GetFloodDestination() const
{
    const int32_t type = m_database != nullptr ? m_database->GetNetworkType() : 0;
    if (type == 3 && m_database->GetInterface() != nullptr) {
        return m_database->GetInterface()->GetNeighborIPAddress();
    }
    if (type == ELSInterface::kNetworkBroadcast && m_state != kDR && m_state != kBackup) {
        return AllDRouters();
    }
    return AllSPFRouters();
}

bool EOSPFInterfaceStateMachine::SendDatabaseDescription(EOSPFDatabaseDescription& dbd,
                                                         const EmProto_EIPAddress& address)
{
    if (m_engine == nullptr || m_database == nullptr) {
        return false;
    }
    m_engine->FillHeader(dbd);
    const EOSPFRouter* router = m_database->GetRouter();
    if (m_database->GetGracefulRestart()) {
        if (m_engine->IsTraceEnabled(8)) {
            m_engine->Trace(8, Prefix() + ", Graceful restart enabled: Sending DBD with LLS data and L bit\n");
        }
        dbd.SetOptions(dbd.GetOptions() | EOSPFMessage::kOptionL);
        AddLls(dbd, dbd.lls);
    }
    if (router != nullptr && router->GetSupportForRFC3623() && router->GetRestartOptions() != 0) {
        if (m_engine->IsTraceEnabled(8)) {
            m_engine->Trace(8, Prefix() + ", Graceful restart enabled, Sending DBD with O-Bit set\n");
        }
        dbd.SetOptions(dbd.GetOptions() | kOptionDC);
    }
    const bool sent = m_engine->SendPacket(dbd, address);
    if (sent) {
        m_engine->IncrementStat(EOSPFStateMachine::kStatDbdTx);
    }
    return sent;
}

bool EOSPFInterfaceStateMachine::SendLinkStateRequest(EOSPFLinkStateRequest& request,
                                                      const EmProto_EIPAddress& address)
{
    if (m_engine == nullptr || m_database == nullptr) {
        return false;
    }
    m_engine->FillHeader(request);
    const bool sent = m_engine->SendPacket(request, address);
    if (sent) {
        m_engine->IncrementStat(EOSPFStateMachine::kStatRequestTx);
    }
    return sent;
}

bool EOSPFInterfaceStateMachine::SendAcknowledgements(const std::list<EOSPFLSAHeader>& headers)
{
    if (m_engine == nullptr || m_database == nullptr || headers.empty()) {
        return false;
    }
    if (m_engine->IsTraceEnabled(7)) {
        m_engine->Trace(7, Prefix() + ", SendAcknowledge. No of Ack " + std::to_string(headers.size()) + "\n");
    }
    const uint32_t mtu = m_database->GetEffectiveMtu();
    const std::size_t perPacket = mtu > 120 ? (mtu - 100) / EOSPFLSAHeader::kLength : 1;
    bool result = false;
    auto it = headers.begin();
    while (it != headers.end()) {
        EOSPFLinkStateAcknowledge ack;
        while (it != headers.end() && ack.headers.size() < perPacket) {
            ack.headers.push_back(*it++);
        }
        m_engine->FillHeader(ack);
        result = m_engine->SendPacket(ack, GetFloodDestination());
        if (result) {
            m_engine->IncrementStat(EOSPFStateMachine::kStatAckTx);
            m_engine->AddToCounter(EOSPFStateMachine::kLSAsAcknowledged, static_cast<int32_t>(ack.headers.size()));
            m_engine->AddToCounter(2, 1);
        }
    }
    return result;
}
