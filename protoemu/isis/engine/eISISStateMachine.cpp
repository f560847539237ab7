#include "eISISStateMachine.h"

#include "eEventDataISIS.h"
#include "eISISNeighbor.h"
#include "eIsisLSP.h"

EISISStateMachine::EISISStateMachine(EPort* port_, EISISLinkStateDB* lsdb_, const EmProto_EComponentId& path,
                                     int level_)
    : port(port_), lsdb(lsdb_), componentId(path), level(level_ == 1 ? 1 : 2)
{
}

EISISStateMachine::~EISISStateMachine() = default;

void EISISStateMachine::Start() { running = true; }

void EISISStateMachine::Stop() { running = false; }

void EISISStateMachine::OnInterfaceUp(const std::string&, uint32_t, int32_t, int32_t, const EmProto_EIPMaskedAddress&)
{
}

void EISISStateMachine::UnregisterListener() {}

void EISISStateMachine::ReceivePacket(const EEventDataISIS&) {}

void EISISStateMachine::SetSRM(EIsisLSP&, bool) {}

EISISNeighbor* EISISStateMachine::FindAdjacencyByAddress(const EmProto_EIPAddress&) { return nullptr; }

void EISISStateMachine::AdjacencyDown(EISISNeighbor*, uint32_t) {}

int32_t EISISStateMachine::AddToStatistic(int index, int32_t delta)
{
    if (index < 0 || index >= kCounterCount) {
        return 0;
    }
    counters[static_cast<std::size_t>(index)] += delta;
    return counters[static_cast<std::size_t>(index)];
}

int32_t EISISStateMachine::GetStatistic(int index) const
{
    return index < 0 || index >= kCounterCount ? 0 : counters[static_cast<std::size_t>(index)];
}

uint32_t EISISStateMachine::GetInterfaceLocalId() const
{
    const unsigned n = componentId.GetLength();
    return n < 2 ? 0 : componentId.GetId(static_cast<int>(n - 2));
}
