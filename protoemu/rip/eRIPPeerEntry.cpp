#include "eRIPPeerEntry.h"

namespace EmProto_eHal::RIP {

void PeerEntry::Reset()
{
    m_domain = 0;
    m_lastUpdate.Restart();
    m_version = 0;
    m_badPackets = 0;
    m_badRoutes = 0;
}

std::string PeerEntry::ToString() const
{
    return std::string();
}

void TableEntry::Reset()
{
    Entry::Reset();
    m_timer.Restart();
    m_first = 0;
    m_second = 0;
}

std::string TableEntry::ToString() const
{
    return std::string();
}

void TableEntry::Update(const Entry& other)
{
    Entry::operator=(other);
    m_timer.Restart();
    m_first = 1;
    m_second = 1;
}

}  // namespace EmProto_eHal::RIP
