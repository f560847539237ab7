#include "eRIPRouterTableEntry.h"

namespace EmProto_eHal::RIP {

RouterTableEntry::RouterTableEntry() = default;

RouterTableEntry::RouterTableEntry(const RouterTableEntry& other)
    : ERIPRouteRange(other), m_timer(other.m_timer), m_state(other.m_state), m_pending(other.m_pending)
{
}

RouterTableEntry& RouterTableEntry::operator=(const RouterTableEntry& other)
{
    if (&other == this) return *this;
    ERIPRouteRange::Assign(other);
    m_timer = other.m_timer;
    m_state = other.m_state;
    m_pending = other.m_pending;
    return *this;
}

RouterTableEntry::~RouterTableEntry() = default;

void RouterTableEntry::Reset()
{
    ERIPRouteRange::Reset();
    m_timer.Restart();
    m_state = 0;
    m_pending = false;
}

bool RouterTableEntry::DiffersFrom(const ERIPRouteRange& source) const
{
    // Flap settings, the step and the enable flag are not what a peer sees.
    return !IsEqual(source) || GetMetric() != source.GetMetric() || GetNextHop() != source.GetNextHop() ||
           GetRouteTag() != source.GetRouteTag();
}

void RouterTableEntry::Update(const EmProto_EAnyIpRouteRange* source, bool compare)
{
    const auto* range = dynamic_cast<const ERIPRouteRange*>(source);
    if (range == nullptr) return;
    if (!compare || DiffersFrom(*range)) {
        ERIPRouteRange::Assign(*range);
        m_timer.Restart();
        m_state = kStateAdvertised;
        m_pending = true;
    }
    if (GetLocalId() == 0) SetID(range->GetLocalId());
}

}  // namespace EmProto_eHal::RIP
