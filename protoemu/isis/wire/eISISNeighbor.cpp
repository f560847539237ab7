#include "eISISNeighbor.h"

#include <typeinfo>

#include "eISISLinkState.h"
#include "eISISSequence.h"

namespace {

// Statistic codes of the engine's per-interface counters.
constexpr int kL1SessionsUp = 26;
constexpr int kL1Init = 6;
constexpr int kL1Full = 7;
constexpr int kL2SessionsUp = 27;
constexpr int kL2Init = 14;
constexpr int kL2Full = 15;

std::string CountName(int level, const char* what) { return "ISIS L" + std::to_string(level) + " " + what + " Count"; }

using EStateTable::In;
using EStateTable::kUnchanged;
using N = EISISNeighbor;

enum AdjacencyAction : uint8_t { kAdjDoNothing, kAdjDoCountUp, kAdjDoCountDown };

constexpr EStateTable::StateSet kAnyState = EStateTable::Between(N::kStateNew, N::kStateUp);

constexpr EStateTable::Row kAdjacencyRows[] = {
    // state(s)                        event                  action          next
    // A record that takes a (new) system starts again from Init; an up
    // adjacency it had is down and leaves its counts.
    {In(N::kStateNew) | In(N::kStateInit), N::kAdjNeighbourSet, 0, 0, kAdjDoNothing, N::kStateInit},
    {In(N::kStateUp),                  N::kAdjNeighbourSet,  0, 0, kAdjDoCountDown, N::kStateInit},
    {In(N::kStateNew) | In(N::kStateInit), N::kAdjHelloListsUs, 0, 0, kAdjDoCountUp, N::kStateUp},
    {In(N::kStateUp),                  N::kAdjHelloListsUs,  0, 0, kAdjDoNothing, kUnchanged},
    // ISO 10589 8.4.2.5: a LAN hello of an up adjacency that no longer
    // lists our SNPA means the neighbour stopped hearing us; the adjacency
    // goes down to Init at once rather than at the end of its holding time.
    {In(N::kStateUp),                  N::kAdjHelloOmitsUs,  0, 0, kAdjDoCountDown, N::kStateInit},
    {In(N::kStateNew) | In(N::kStateInit), N::kAdjHelloOmitsUs, 0, 0, kAdjDoNothing, kUnchanged},
};

constexpr const char* kAdjacencyStateNames[] = {"New", "Init", "Up"};
constexpr const char* kAdjacencyEventNames[] = {"neighbour set", "hello lists us", "hello omits us"};
static_assert(sizeof kAdjacencyStateNames / sizeof kAdjacencyStateNames[0] == N::kStateCount);
static_assert(sizeof kAdjacencyEventNames / sizeof kAdjacencyEventNames[0] == N::kAdjEventCount);

constexpr EStateTable::Table<N::AdjacencyState, N::AdjacencyEvent> kAdjacency{kAdjacencyRows, kAdjacencyStateNames,
                                                                             kAdjacencyEventNames};

}  // namespace

const EStateTable::Table<EISISNeighbor::AdjacencyState, EISISNeighbor::AdjacencyEvent>& EISISNeighbor::AdjacencyTable()
{
    return kAdjacency;
}

int EISISNeighbor::ApplyAdjacency(AdjacencyEvent event)
{
    const auto step = kAdjacency.Apply(m_state, event);
    return step.Action() == kAdjDoCountUp ? 1 : step.Action() == kAdjDoCountDown ? -1 : 0;
}

void EISISNeighbor::Trace(int level, const std::string& text) const
{
    if (IsTraceEnabled(level)) m_engine->TraceText(level, text);
}

void EISISNeighbor::SetNeighbor(const EIsisRouterId& systemId, const EIsisRouterId& snpa, uint32_t holdingTime,
                                uint32_t priority)
{
    m_systemId = systemId;
    m_snpa = snpa;
    m_holdingTime = holdingTime;
    m_priority = priority;
    const int moved = ApplyAdjacency(kAdjNeighbourSet);
    Trace(7, "Set Neighbor SourceID " + systemId.ToHexString() + ", Interface " + snpa.ToHexString() + "\n");
    if (moved != 0 && m_engine != nullptr) {
        CountAdjacencyMove(moved);
        m_engine->AdjacencyWentDown(*this);
    }
}

void EISISNeighbor::CountAdjacencyMove(int moved)
{
    // A restarting router counts its adjacencies when the restart ends; one
    // that goes down again leaves the counts it entered.
    if (m_engine->IsGracefulRestartFlagSet()) return;
    const int level = Level();
    m_engine->AddSessionsUp(level, moved);
    m_engine->SetSessionState(*this, moved > 0 ? "Full" : "Init");
    m_engine->AddNodeCount(CountName(level, "Init").c_str(), -moved);
    m_engine->AddNodeCount(CountName(level, "Full").c_str(), moved);
    if (m_engine->HasStatisticsNode()) {
        m_engine->AddToStatistic(level == 1 ? kL1SessionsUp : kL2SessionsUp, moved);
    }
    m_engine->AddToStatistic(level == 1 ? kL1Init : kL2Init, -moved);
    m_engine->AddToStatistic(level == 1 ? kL1Full : kL2Full, moved);
}

EIsisRouterId EISISNeighbor::GetKey() const
{
    return m_engine != nullptr && m_engine->GetNeighborKeyMode() == EISISNeighborEngine::kKeyBySnpa ? m_snpa
                                                                                                   : m_systemId;
}

void EISISNeighbor::ProcessPdu(EISISMessage& pdu)
{
    // Of what a neighbour receives, only its hellos change its record.
    if (auto* hello = dynamic_cast<EISISBaseHello*>(&pdu)) ProcessHello(*hello, false);
}

bool EISISNeighbor::ListsOwnSnpa(const EISISBaseHello& hello)
{
    if (m_engine == nullptr) return false;
    if (m_engine->GetCircuitType() == EISISNeighborEngine::kPointToPoint) return true;
    if (m_engine->GetEmulationMode() == EISISNeighborEngine::kEmulationTrill) {
        return m_engine->IsTrillAdjacencyReported(hello.GetSourceId());
    }
    // ISO 10589 8.4.2.4: the adjacency is up once the neighbour lists our
    // SNPA among the IS neighbours of its LAN hellos.
    const EIsisRouterId own = m_engine->GetOwnMacAddress();
    return hello.AnyOf<EISISClvISVisibleInterfaces>([&](const EISISClvISVisibleInterfaces& macs) {
        EIsisRouterId mac;
        for (unsigned i = 0; macs.GetMacAddress(i, mac); ++i) {
            if (mac == own) return true;
        }
        return false;
    });
}

bool EISISNeighbor::ProcessHello(const EISISBaseHello& hello, bool force)
{
    if (m_engine == nullptr) return false;
    const bool graceful = m_engine->IsGracefulRestartEnabled();
    if (graceful) {
        const auto* restart = hello.Find<EISISClvRestart>();
        restartClvSeen = restart != nullptr ? 1 : 0;
        if (restart != nullptr) {
            ra = restart->IsRestartAck() ? 1 : 0;
            rr = restart->IsRestartRequest() ? 1 : 0;
            sa = restart->IsSuppressAdjacency() ? 1 : 0;
        }
    }

    const bool listed = ListsOwnSnpa(hello);
    const int moved = ApplyAdjacency(listed ? kAdjHelloListsUs : kAdjHelloOmitsUs);
    const bool becameUp = moved > 0;
    if (moved != 0) CountAdjacencyMove(moved);
    if (moved < 0) m_engine->AdjacencyWentDown(*this);

    // Every point-to-point hello tells the engine who is on the other end,
    // also the one that brings the adjacency up.
    const bool senderChanged = hello.GetPduType() == EISISPduRows::CodeOf<EISISHelloPP>() &&
                               m_engine->GetCircuitType() == EISISNeighborEngine::kPointToPoint &&
                               m_engine->SetPointToPointNeighbourId(hello.GetNeighborLanId());
    const bool result = (force || becameUp || senderChanged) && m_state == kStateUp;

    if (graceful && restartClvSeen) {
        // RFC 5306 3.2: the helper's answers to the neighbour's flags.
        const int h = m_engine->GetHelperStateNumber();
        const bool helping = h == EISISNeighborEngine::kHelperRunning || h == EISISNeighborEngine::kHelperAdjSuppressed;
        if (neighborRestarting && !rr && !ra && !sa && helping) {
            restartFinished = 1;
            m_engine->HelperEvent(1, *this);
        }
        if (!sa && h == EISISNeighborEngine::kHelperAdjSuppressed) m_engine->HelperEvent(3, *this);
        if (rr && helping) {
            restartRequestSeen = 1;
            m_engine->HelperEvent(0, *this);
        }
        if (sa && helping) m_engine->HelperEvent(2, *this);
    }

    // A starting router (mode 2) learns that an adjacency came up.
    if (graceful && m_engine->GetGrMode() == 2 && m_engine->GetGrStateNumber() <= 3 && listed && becameUp) {
        m_engine->StartEvent(4);
    }
    return result;
}

EISISNeighbor::~EISISNeighbor()
{
    if (m_engine == nullptr) return;
    int counted = m_state == kStateUp ? 1 : 0;
    if (m_engine->IsGracefulRestartFlagSet()) {
        uint8_t s = 0;
        counted = !m_engine->GetRestartObjectState(s) ? -1 : s == 0 ? 1 : s == 1 ? 0 : -1;
    }
    if (counted >= 0) {
        const int level = Level();
        if (counted == 1) {
            m_engine->AddNodeCount(CountName(level, "Full").c_str(), -1);
            m_engine->AddToStatistic(level == 1 ? kL1Full : kL2Full, -1);
        } else {
            m_engine->AddNodeCount(CountName(level, "Init").c_str(), -1);
            m_engine->AddToStatistic(level == 1 ? kL1Init : kL2Init, -1);
        }
    }
    m_engine->ClearGracefulRestartFlag();
    m_engine->StopRestartObject();
    if (m_engine->IsBfdEnabled()) {
        EmProto_EIPAddress address;
        if (bfdRegisteredIPv4) {
            if (m_engine->GetNeighbourIPv4Address(m_snpa, address)) {
                Trace(7, "Requesting NSM to Stop BFD-Service\n");
                m_engine->RequestBfd(address, false);
                bfdRegisteredIPv4 = 0;
            } else {
                Trace(2, "Neighbor IP Not found.\n");
            }
        }
        if (bfdRegisteredIPv6) {
            if (m_engine->GetNeighbourIPv6Address(m_snpa, address)) {
                Trace(7, "Requesting NSM to Stop BFD-Service for Ipv6\n");
                m_engine->RequestBfd(address, false);
                bfdRegisteredIPv6 = 0;
            } else {
                Trace(2, "Neighbor IP(v6) Not found.\n");
            }
        }
    }
    Trace(7, "Destroy Neighbor " + m_snpa.ToHexString() + "\n");
}

// --- helper states --------------------------------------------------------------

EISISHelperState* EISISHelperState::RestartRequest(EISISNeighborEngine*, EISISNeighbor&) { return this; }
EISISHelperState* EISISHelperState::RestartRequestCleared(EISISNeighborEngine*) { return this; }
EISISHelperState* EISISHelperState::SaSet(EISISNeighborEngine*, EISISNeighbor&) { return this; }
EISISHelperState* EISISHelperState::SaClear(EISISNeighborEngine*, EISISNeighbor&) { return this; }

EISISHelperState* EISISHelperState::Dispatch(int event, EISISNeighborEngine* engine, EISISNeighbor& neighbor)
{
    switch (event) {
    case 0: return RestartRequest(engine, neighbor);
    case 1: return RestartRequestCleared(engine);
    case 2: return SaSet(engine, neighbor);
    case 3: return SaClear(engine, neighbor);
    default: return this;
    }
}

EISISHelperState_Running* EISISHelperState_Running::Instance()
{
    static EISISHelperState_Running state;
    return &state;
}

EISISHelperState* EISISHelperState_Running::RestartRequest(EISISNeighborEngine* engine, EISISNeighbor& neighbor)
{
    if (engine != nullptr) engine->HelperOnRestartRequest(neighbor);
    return this;
}

EISISHelperState* EISISHelperState_Running::RestartRequestCleared(EISISNeighborEngine*) { return this; }

EISISHelperState* EISISHelperState_Running::SaSet(EISISNeighborEngine* engine, EISISNeighbor& neighbor)
{
    if (engine == nullptr) return this;
    engine->HelperOnSaSet(neighbor);
    engine->SetHelperStateNumber(EISISNeighborEngine::kHelperAdjSuppressed);
    return EISISHelperState_AdjSuppressed::Instance();
}

EISISHelperState_AdjSuppressed* EISISHelperState_AdjSuppressed::Instance()
{
    static EISISHelperState_AdjSuppressed state;
    return &state;
}

EISISHelperState* EISISHelperState_AdjSuppressed::RestartRequest(EISISNeighborEngine* engine, EISISNeighbor& neighbor)
{
    if (engine != nullptr) engine->HelperOnRestartRequest(neighbor);
    return this;
}

EISISHelperState* EISISHelperState_AdjSuppressed::RestartRequestCleared(EISISNeighborEngine*) { return this; }

EISISHelperState* EISISHelperState_AdjSuppressed::SaSet(EISISNeighborEngine* engine, EISISNeighbor& neighbor)
{
    if (engine != nullptr) engine->HelperOnSaSet(neighbor);
    return this;
}

EISISHelperState* EISISHelperState_AdjSuppressed::SaClear(EISISNeighborEngine* engine, EISISNeighbor& neighbor)
{
    if (engine == nullptr) return this;
    engine->HelperOnSaClear(neighbor);
    engine->SetHelperStateNumber(EISISNeighborEngine::kHelperRunning);
    return EISISHelperState_Running::Instance();
}
