// Two RSVP-TE handlers facing each other over one link, each on a port of
// its own with one neighbour pair toward the other: the link is whatever
// raw sockets the sides are given (the in-memory wire's two stacks, or the
// kernel's in two network namespaces joined by a veth pair). One fake NSM
// server stands for NSM; it reports each side's interface with the system
// index the side's sockets receive on. Used by the tests and benchmarks
// that need LSPs signalled end to end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "eConfigEvent.h"
#include "eFakeNSMServer.h"
#include "eNSMSendRecvThread.h"
#include "eRSVPConfigLists.h"
#include "eRSVPLSP.h"
#include "eRSVPRawIP.h"
#include "eRSVPServer.h"
#include "eSettings.h"
#include "rsvpHandlerLab.h"
#include "testsupport/temporaryRoot.h"

namespace rsvphandler {

// One end of the link as NSM and the neighbour pair see it.
struct PairSide {
    uint32_t portNumber = 6;
    EmProto_EIPAddress ourAddress;
    EmProto_EIPAddress neighborAddress;
    std::string interfaceDescription;  // the emulated interface, as NSM knows it
    std::string systemName;            // the system interface it is bound to
    int32_t systemIndex = 0;
};

// The two ends of the lab's link, on ports 6 and 7: 10.0.0.1 (the ingress)
// and 10.0.0.2, each bound to the given system interface.
inline PairSide IngressSide(const std::string& systemName, int32_t systemIndex)
{
    return {6, V4(10, 0, 0, 1), V4(10, 0, 0, 2), "port6-if1", systemName, systemIndex};
}
inline PairSide EgressSide(const std::string& systemName, int32_t systemIndex)
{
    return {7, V4(10, 0, 0, 2), V4(10, 0, 0, 1), "port7-if1", systemName, systemIndex};
}

// A handler on its port with one enabled neighbour pair; the port is in
// CPF mode, so the pair's own handle and description name its interface.
class HandlerOnPair {
public:
    static constexpr uint32_t kInterfaceHandle = 5;

    HandlerOnPair(const PairSide& side, EmProto_eHal::Protocol::RSVPRawIP& sockets)
        : m_lab(side.portNumber), m_handler(&m_lab.port, &m_lab.stats, sockets)
    {
        m_lab.port.SetCPFMode();
        m_lab.Root().SetEnabled(true);
        ERSVPConfigNeighborPair pair;
        pair.SetOurAddress(side.ourAddress);
        pair.SetNeighborAddress(side.neighborAddress);
        pair.SetInterfaceHandle(kInterfaceHandle);
        pair.SetInterfaceDescription(side.interfaceDescription);
        m_pairId = m_lab.Root().AddNeighborPair(pair);
        Pair().SetEnabled(true);
    }
    ~HandlerOnPair() { m_handler.Stop(); }
    HandlerOnPair(const HandlerOnPair&) = delete;
    HandlerOnPair& operator=(const HandlerOnPair&) = delete;

    ERSVPConfigNeighborPair& Pair() { return *m_lab.Root().GetNeighborPairs().GetByID(m_pairId); }
    uint32_t PairId() const { return m_pairId; }
    uint32_t AddTailRange(const ERSVPConfigDestinationRange& range) { return Pair().AddTailRange(range); }

    // The trace channel's level (the lab starts it at low debug).
    void SetTraceLevel(int level) { CreateTrace("RSVP", m_lab.port.GetTracer())->SetLevel(level, false); }

    void Start() { m_handler.Start(); }
    // The global enable: every enabled pair gets its neighbour and LSPs.
    int Enable()
    {
        EmProto_eHal::ConfigEventRSVP event;
        event.SetCommandType(ERSVPServer::kCommandEnable);
        event.SetServer(&m_lab.Root());
        return m_handler.HandleConfigEvent(event);
    }
    void Stop() { m_handler.Stop(); }

    // An entry of the handler's statistics list (ERSVP::kStatListIngressLspsUp, ...).
    int64_t Stat(int id) { return m_lab.stats.GetStat(id); }
    int64_t IngressLspsUp() { return Stat(ERSVP::kStatListIngressLspsUp); }
    int64_t EgressLspsUp() { return Stat(ERSVP::kStatListEgressLspsUp); }

    SizedHandler& Handler() { return m_handler; }
    PortLab& Lab() { return m_lab; }

private:
    PortLab m_lab;
    SizedHandler m_handler;
    uint32_t m_pairId = 0;
};

// An ingress tail range of `tunnels` tunnel ids toward `tail`, with one
// sender (`head`, LSP id 1) and the given refresh interval.
inline ERSVPConfigDestinationRange IngressTailRange(const EmProto_EIPAddress& tail, const EmProto_EIPAddress& head,
                                                    uint16_t tunnels, uint32_t refreshMs)
{
    ERSVPConfigDestinationRange range;
    range.SetRole(ERSVPConfigDestinationRange::kRoleIngress);
    EmProto_EIPAddressRange tails;
    tails.SetStart(tail);
    tails.SetCount(1);
    range.SetTailAddresses(tails);
    range.SetFirstTunnelId(1);
    range.SetTunnelIdCount(tunnels);
    range.SetRefreshInterval(refreshMs);
    ERSVPConfigSenderRange sender;
    EmProto_EIPAddressRange heads;
    heads.SetStart(head);
    heads.SetCount(1);
    sender.SetHeadAddresses(heads);
    sender.SetFirstLspId(1);
    sender.SetLspIdCount(1);
    sender.SetRefreshInterval(refreshMs);
    sender.SetEnabled(true);
    range.AddSenderRange(sender);
    range.SetEnabled(true);
    return range;
}

// The egress tail range of `tail`: it answers every tunnel toward it.
inline ERSVPConfigDestinationRange EgressTailRange(const EmProto_EIPAddress& tail, uint32_t refreshMs)
{
    ERSVPConfigDestinationRange range;
    range.SetRole(ERSVPConfigDestinationRange::kRoleEgress);
    EmProto_EIPAddressRange tails;
    tails.SetStart(tail);
    tails.SetCount(1);
    range.SetTailAddresses(tails);
    range.SetRefreshInterval(refreshMs);
    range.SetEnabled(true);
    return range;
}

// The two sides' NSM in a temporary path root. The sides are made by the caller (so that each
// can be made where its sockets must be opened, e.g. in its namespace),
// then Bind registers their interfaces with NSM before they start.
class HandlerPairLab {
public:
    HandlerPairLab() : m_nsm(EmProto_Path(EmProto_eHal::NSMSendRecvThread::kServerPath)) {}
    ~HandlerPairLab() { m_nsm.Stop(); }
    HandlerPairLab(const HandlerPairLab&) = delete;
    HandlerPairLab& operator=(const HandlerPairLab&) = delete;

    bool StartNSM() { return m_nsm.Start(); }
    void Bind(const PairSide& side)
    {
        SimNSM::SystemInterface system;
        system.name = side.systemName;
        system.systemIndex = static_cast<uint32_t>(side.systemIndex);
        m_nsm.BindInterface(side.interfaceDescription, system);
    }
    // Both sides bound, then NSM started; false when it did not start.
    bool BindAndStart(const PairSide& ingress, const PairSide& egress)
    {
        Bind(ingress);
        Bind(egress);
        return StartNSM();
    }
    bool WaitForClient() { return m_nsm.WaitForConnections(1); }
    SimNSM::FakeNSMServer& NSM() { return m_nsm; }

private:
    testsupport::TemporaryRoot m_root;  // before the server, which takes its path from it
    SimNSM::FakeNSMServer m_nsm;
};

}  // namespace rsvphandler
