/*
 * Runs the start and stop sequence shared by the daemon protocol handlers, with HandlerFacts
 * choosing the variations. Start joins the link, makes the codec, clears the statistics, pushes
 * the configuration and sets the port filters; Stop leaves the link, drops the codec and takes the
 * filters away. m_started is set only once a start has gone through, and it makes a repeated Start
 * or a Stop without a start do nothing.
 */
#include "eDaemonHandler.h"

#include "eFilterManager.h"
#include "ePort.h"
#include "eStatList.h"

namespace EmProto_DaemonKit {

EDaemonHandlerBase::EDaemonHandlerBase(const HandlerFacts& facts, EPort* port, EmProto_EStatList* stats)
    : m_facts(facts), m_stats(stats)
{
    SetPort(port);
}

EDaemonHandlerBase::EDaemonHandlerBase(const EDaemonHandlerBase& other)
    : EProtocolHandler(), m_facts(other.m_facts), m_stats(other.m_stats)
{
    CopyFrom(other);
}

bool EDaemonHandlerBase::IsCpfPort() const
{
    EPortServices* port = GetPortServices();
    return port != nullptr && port->IsCPFMode();
}

const char* EDaemonHandlerBase::DaemonToRestart(EProtocolHandler* handler, const HandlerFacts& facts)
{
    // Without a CPF name the port's mode does not matter. A null handler or one without port
    // services gets the ordinary daemon name.
    if (facts.cpfDaemonName == nullptr) return facts.daemonName;
    EPortServices* port = handler != nullptr ? handler->GetPortServices() : nullptr;
    return port != nullptr && port->IsCPFMode() ? facts.cpfDaemonName : facts.daemonName;
}

void EDaemonHandlerBase::TraceLine(const Line& line)
{
    if (line.text != nullptr) Trace(line.level, line.text);
}

void EDaemonHandlerBase::ResetStatistics()
{
    if (m_stats == nullptr) return;
    // The ids come from a list and from a range that includes both ends; a last id below the first
    // makes the range empty.
    for (int i = 0; i < m_facts.statIdCount; ++i) m_stats->SetStat(m_facts.statIds[i], 0);
    for (int32_t id = m_facts.firstStat; id <= m_facts.lastStat; ++id) m_stats->SetStat(id, 0);
}

void EDaemonHandlerBase::Start()
{
    if (m_started || !ReadyToStart()) return;
    EOvOSMultiNicSendRecvThread* link = JoinLink();
    // Some handlers may run without a link; their codec is then made with a null one.
    if (link == nullptr && m_facts.startsWithoutLink) {
        MakeCodec(nullptr);
    } else if (link == nullptr) {
        // Off the link already: no codec, no filter, still stopped.
        DropCodec();
        for (const Line& line : m_facts.linkFailure) TraceLine(line);
        return;
    }
    if (!m_facts.codecBeforeRegister && link != nullptr) MakeCodec(link);
    // Cleared before the push, so that what is counted during the push is not wiped afterwards.
    ResetStatistics();
    Starting();
    // Asked once, so the steps before and after the push act on the same answer.
    const bool filters = FiltersRun();
    if (filters && m_facts.filtersBeforePush) SetFiltersStart();
    const bool pushed = Push();
    if (!pushed) {
        for (const Line& line : m_facts.pushFailure) TraceLine(line);
    }
    if (!pushed && !m_facts.runsAfterFailedPush) {
        // A daemon with part of the configuration is not left running it:
        // the port leaves (the last one restarts the daemon) and gets the
        // configuration whole at its next start.
        LeaveLink();
        DropCodec();
        Abandoned();
        ResetStatistics();
        // Only filters set before the push need undoing; the others have not been set yet.
        if (filters && m_facts.filtersBeforePush) SetFiltersStop();
        return;
    }
    for (const Line& line : m_facts.started) TraceLine(line);
    m_started = true;
    if (filters && !m_facts.filtersBeforePush) SetFiltersStart();
}

void EDaemonHandlerBase::Stop()
{
    // A Start that failed has already cleaned up after itself, so there is nothing to undo.
    if (!m_started) return;
    Stopping();
    LeaveLink();
    // The last stop deleted the link the codec sent through.
    DropCodec();
    Stopped();
    ResetStatistics();
    m_started = false;
    if (FiltersRun()) SetFiltersStop();
    Unfiltered();
    TraceLine(m_facts.stopped);
}

// Adds or removes what the facts name, in the same order both ways: IP protocol or UDP port, then
// the filter switch, then the UDP port list or the TCP port. kUdpAndTcpPort matches both the first
// and the last test, so one filterValue is applied to UDP and to TCP. The switch is applied
// whatever the filter kind, if it is set.
void EDaemonHandlerBase::ApplyFilter(const HandlerFacts& facts, EFilterManagerBase* filters, bool add)
{
    if (filters == nullptr) return;
    if (facts.filter == PortFilter::kIpProtocol) {
        const uint8_t protocol = static_cast<uint8_t>(facts.filterValue);
        add ? filters->AddIPProtocols(1, &protocol) : filters->RemoveIPProtocols(1, &protocol);
    } else if (facts.filter == PortFilter::kUdpPort || facts.filter == PortFilter::kUdpAndTcpPort) {
        const uint16_t udpPort = facts.filterValue;
        add ? filters->AddUDPPorts(1, &udpPort) : filters->RemoveUDPPorts(1, &udpPort);
    }
    if (facts.filterSwitch != nullptr) (filters->*facts.filterSwitch)(add);
    if (facts.filter == PortFilter::kUdpPorts) {
        add ? filters->AddUDPPorts(facts.filterPortCount, facts.filterPorts)
            : filters->RemoveUDPPorts(facts.filterPortCount, facts.filterPorts);
    }
    if (facts.filter == PortFilter::kUdpAndTcpPort || facts.filter == PortFilter::kTcpPort) {
        const uint16_t tcpPort = facts.filterValue;
        add ? filters->AddTCPPorts(1, &tcpPort) : filters->RemoveTCPPorts(1, &tcpPort);
    }
}

// Handlers marked filterOnCpfOnly touch the filters only while their port is in CPF mode.
bool EDaemonHandlerBase::FiltersRun() const { return !m_facts.filterOnCpfOnly || IsCpfPort(); }

void EDaemonHandlerBase::Filter(bool add)
{
    if (EPort* port = GetPort()) ApplyFilter(m_facts, port->GetFilterManager(), add);
}

void EDaemonHandlerBase::SetFiltersStart() { Filter(true); }

void EDaemonHandlerBase::SetFiltersStop() { Filter(false); }

}  // namespace EmProto_DaemonKit
