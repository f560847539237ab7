// The database exchange with one neighbour (RFC 2328 10.6 to 10.9): the
// master/slave negotiation and the Database Description packets of
// ExStart and Exchange, the link-state requests of Exchange and Loading,
// the answers to the neighbour's requests, and the reliable flooding
// towards it (RFC 2328 13.5 to 13.7): the retransmission list, the MaxAge
// copies, acknowledgements and update retransmission.
#include <arpa/inet.h>

#include <sstream>

#include "eOSPFEngineWords.h"
#include "eOSPFInterfaceStateMachine.h"
#include "eOSPFLSDBInterface.h"
#include "eOSPFNeighborStateMachine.h"
#include "eOSPFStateMachine.h"
#include "ePortable.h"

namespace {

using EOSPFEngineWords::HexId;

constexpr int kCounterDbdTx = 24;
constexpr int kCounterDbdRx = 25;
constexpr int kCounterRequestTx = 26;
constexpr int kCounterRequestRx = 27;
constexpr int kCounterAckRx = 28;
constexpr int kCounterAcksRx = 30;

std::string HeaderLine(const EOSPFLSAHeader& h, bool withSequence = true)
{
    std::string line = "\ttype:" + std::to_string(h.lsType);
    if (withSequence) line += ", seq:" + std::to_string(h.lsSequenceNumber);
    return line + ", adv:" + HexId(h.advertisingRouter) + ", lsid:" + HexId(h.linkStateId) + "\n";
}

unsigned Budget(uint32_t mtu, unsigned per)
{
    const unsigned n = mtu > 100 ? (mtu - 100) / per : 0;
    return n < 1 ? 1 : n;
}

EOSPFLSAHeader HeaderOf(const EOSPFLSRequestEntry& e)
{
    EOSPFLSAHeader h;
    h.SetFromRequestEntry(e);
    return h;
}

}  // namespace

// --- Database Description packets --------------------------------------------------

std::string EOSPFNeighborStateMachine::DbdSummary(const EOSPFDatabaseDescription& dbd) const
{
    std::ostringstream s;
    s << "DbDesc, SeqNo=" << dbd.GetSequence() << ", I=" << (dbd.TestFlags(EOSPFDatabaseDescription::kFlagI) ? 1 : 0)
      << ", M=" << (dbd.TestFlags(EOSPFDatabaseDescription::kFlagM) ? 1 : 0)
      << ", MS=" << (dbd.TestFlags(EOSPFDatabaseDescription::kFlagMS) ? 1 : 0) << ", MTU=" << dbd.GetInterfaceMtu()
      << "\n";
    return s.str();
}

EmProto_EIPAddress EOSPFNeighborStateMachine::ExchangeDestination() const
{
    const int32_t type = m_database != nullptr ? m_database->GetNetworkType() : 0;
    return type == ELSInterface::kNetworkBroadcast || type == 3 ? m_address : AllSPFRouters();
}

void EOSPFNeighborStateMachine::EnterExStart()
{
    // RFC 2328 10.8: claim master with I, M and MS and a fresh DD sequence
    // number; the router with the higher ID keeps the role.
    ClearLists();
    m_lastReceivedDbd.Reset();
    m_neighborOptions = 0;
    m_initial = m_more = m_master = 1;
    m_ddSequence = ERandomScaled(0x0FFFFFFF);
    if (m_ddSequence == 0) {
        m_ddSequence = 1;
    }
    EOSPFDatabaseDescription dbd;
    BuildDBD(dbd);
    SendDBD(dbd);
}

void EOSPFNeighborStateMachine::EnterExchange()
{
    m_summary.clear();
    if (m_database != nullptr) {
        std::vector<EOSPFLSAHeader> list;
        m_database->BuildDatabaseSummary(list);
        if (m_helperMode && m_ism != nullptr && m_ism->GetState() != EOSPFInterfaceStateMachine::kDR) {
            for (const auto& entry : m_database->learnedLSAs) {
                m_database->AddSummaryHeaders(*entry.second, list, true);
            }
        }
        m_summary.assign(list.begin(), list.end());
    }
    m_initial = 0;
    if (!m_master) {
        EOSPFDatabaseDescription dbd;
        BuildDBD(dbd);
        SendDBD(dbd);
    }
}

void EOSPFNeighborStateMachine::BuildDBD(EOSPFDatabaseDescription& dbd)
{
    if (m_engine == nullptr || m_database == nullptr) {
        return;
    }
    dbd.Reset();
    dbd.SetOptions(static_cast<uint8_t>(m_database->GetOptions()));
    const EOSPFInterface* config = m_database->GetInterface();
    dbd.SetInterfaceMtu(config != nullptr && config->GetValidateReceivedMTUSize()
                            ? static_cast<uint16_t>(m_database->GetEffectiveMtu())
                            : 0);
    uint8_t flags = 0;
    if (m_initial) flags |= EOSPFDatabaseDescription::kFlagI;
    if (m_more) flags |= EOSPFDatabaseDescription::kFlagM;
    if (m_master) flags |= EOSPFDatabaseDescription::kFlagMS;
    if (m_oobCapable && m_resyncInProgress) flags |= EOSPFDatabaseDescription::kFlagR;
    dbd.SetFlags(flags);
    dbd.SetSequence(m_ddSequence);
    if (m_initial && m_more && m_master) {
        return;  // the first DBD carries no headers
    }
    const unsigned budget = Budget(m_database->GetEffectiveMtu(), EOSPFLSAHeader::kLength);
    for (unsigned i = 0; i < budget && !m_summary.empty(); ++i) {
        dbd.AddHeader(m_summary.front());
        m_summary.pop_front();
    }
    if (!m_summary.empty()) {
        m_more = 1;
        dbd.SetFlagBits(EOSPFDatabaseDescription::kFlagM);
    } else {
        m_more = 0;
        dbd.ClearFlagBits(EOSPFDatabaseDescription::kFlagM);
        std::deque<EOSPFLSAHeader>().swap(m_summary);
    }
}

void EOSPFNeighborStateMachine::SendDBD(EOSPFDatabaseDescription& dbd)
{
    if (m_engine == nullptr || m_ism == nullptr || m_database == nullptr) {
        return;
    }
    Trace(7, "Tx  " + DbdSummary(dbd));
    if (IsTraceEnabled(8)) {
        std::string text = "Sending Database Description. Number of LSA Headers. " +
                           std::to_string(dbd.GetHeaders().size()) + "\n";
        for (const auto& h : dbd.GetHeaders()) text += HeaderLine(h);
        Trace(8, text);
    }
    m_lastSentDbd = dbd;
    const bool sent = m_ism->SendDatabaseDescription(dbd, ExchangeDestination());
    if (m_master) {
        ScheduleTimer(m_dbdTimer, kDbdTimer, kDbdRetransmitMs);
    }
    if (sent) {
        m_engine->AddToCounter(kCounterDbdTx, 1);
    }
}

void EOSPFNeighborStateMachine::ResendDBD()
{
    EOSPFDatabaseDescription copy = m_lastSentDbd;
    SendDBD(copy);
}

void EOSPFNeighborStateMachine::ProcessDatabaseDescription(const EOSPFPacketRef& packet)
{
    const EOSPFDatabaseDescription* dbd = packet.IsEmpty() ? nullptr : packet.GetDatabaseDescription();
    if (m_engine == nullptr || m_database == nullptr || dbd == nullptr) {
        return;
    }
    Trace(7, "Rcv " + DbdSummary(*dbd));
    m_engine->AddToCounter(kCounterDbdRx, 1);
    const EOSPFInterface* config = m_database->GetInterface();
    if (config != nullptr && config->GetValidateReceivedMTUSize() &&
        dbd->GetInterfaceMtu() > m_database->GetEffectiveMtu()) {
        Trace(4, "Received MTU=" + std::to_string(dbd->GetInterfaceMtu()) +
                     " is greater than configured MTU=" + std::to_string(m_database->GetEffectiveMtu()) +
                     ", Packet will be ignored\n");
        return;
    }
    const bool accepted = CheckResyncBit(*dbd);
    if ((dbd->GetOptions() & EOSPFInterfaceStateMachine::kOptionN) != 0) {
        Trace(8, "Neighbor is NSSA capable: Received DBD with N-Bit set\n");
    }
    if (!accepted) {
        return;
    }
    if (m_state == kInit) {
        // RFC 2328 10.6: a Database Description from an Init neighbour
        // is a 2-WayReceived.
        Apply(k2WayReceived);
    }
    const bool duplicate = dbd->IsSamePacket(m_lastReceivedDbd);
    m_lastReceivedDbd.CopyExchangeState(*dbd);
    if (m_state == kExStart) {
        if (!Negotiate(*dbd, dbd->GetRouterId()) && m_state != kExchange) {
            return;
        }
    }
    if (m_state >= kExchange) {
        if (!duplicate) {
            ProcessExchangeDBD(*dbd);
        } else if (!m_master) {
            // RFC 2328 10.8: the slave answers a repeated DBD with its last.
            ResendDBD();
        }
    }
}

bool EOSPFNeighborStateMachine::Negotiate(const EOSPFDatabaseDescription& dbd, uint32_t neighborRouterId)
{
    if (m_state != kExStart || m_engine == nullptr || m_database == nullptr) {
        return false;
    }
    m_neighborOptions = dbd.GetOptions();
    const uint32_t theirs = ntohl(neighborRouterId);
    const uint32_t ours = ntohl(m_database->GetRouterId());
    if (dbd.IsInitialEmpty() && theirs > ours) {
        // RFC 2328 10.6: the neighbour is master; take its sequence.
        m_master = 0;
        m_ddSequence = dbd.GetSequence();
        PostSelf(kNegotiationDone);
        return false;
    }
    if (dbd.AcknowledgesSequence(m_ddSequence) && theirs < ours) {
        // RFC 2328 10.6: this router is master; the packet is processed
        // further in Exchange, so the event is applied at once.
        Apply(kNegotiationDone);
        return true;
    }
    return false;
}

void EOSPFNeighborStateMachine::ProcessExchangeDBD(const EOSPFDatabaseDescription& dbd)
{
    if (m_engine == nullptr || m_database == nullptr) {
        return;
    }
    if (m_state == kExchange) {
        const bool theirMaster = dbd.TestFlags(EOSPFDatabaseDescription::kFlagMS);
        bool mismatch = dbd.TestFlags(EOSPFDatabaseDescription::kFlagI) || theirMaster == (m_master != 0) ||
                        dbd.GetOptions() != m_neighborOptions;
        if (!mismatch) {
            mismatch = m_master ? dbd.GetSequence() != m_ddSequence : dbd.GetSequence() != m_ddSequence + 1;
        }
        if (mismatch) {
            PostSelf(kSeqNumberMismatch);
            return;
        }
        m_initial = 0;
        if (m_master) {
            ++m_ddSequence;
        } else {
            m_ddSequence = dbd.GetSequence();
        }
        ProcessDBDHeaders(dbd);
        const bool theirMore = dbd.TestFlags(EOSPFDatabaseDescription::kFlagM);
        EOSPFDatabaseDescription next;
        if (m_master) {
            if (!theirMore && m_summary.empty() && !m_more) {
                PostSelf(kExchangeDone);
            } else {
                BuildDBD(next);
                SendDBD(next);
            }
        } else {
            BuildDBD(next);
            if (!theirMore && m_summary.empty()) {
                PostSelf(kExchangeDone);
            }
            SendDBD(next);
        }
        return;
    }
    if (m_state == kLoading || m_state == kFull) {
        if (dbd.TestFlags(EOSPFDatabaseDescription::kFlagI) || dbd.GetOptions() != m_neighborOptions) {
            PostSelf(kSeqNumberMismatch);
        }
    }
}

void EOSPFNeighborStateMachine::ProcessDBDHeaders(const EOSPFDatabaseDescription& dbd)
{
    if (IsTraceEnabled(8)) {
        std::string text = "Received Database Description. Number of LSA Headers. " +
                           std::to_string(dbd.GetHeaders().size()) + "\n";
        for (const auto& h : dbd.GetHeaders()) text += HeaderLine(h);
        Trace(8, text);
    }
    const bool discard = m_database->GetDiscardLearnedLSAs();
    for (const auto& h : dbd.GetHeaders()) {
        EOSPFLSRequestEntry entry;
        entry.FromHeader(h);
        bool reoriginated = false;
        if (m_database->IsSelfOriginated(h)) {
            if (m_database->CheckOwnSummaryHeader(h, reoriginated)) {
                m_pendingRequests.insert(entry);
            }
            continue;
        }
        if (const EOSPFLSABase* copy = m_database->GetLearnedLSACopy(h)) {
            if (h.Compare(copy->GetHeader()) != EOSPFLSAHeader::kThisMoreRecent) {
                continue;
            }
        } else if (!m_database->CheckOwnSummaryHeader(h, reoriginated)) {
            // The LSA of a grid router or a user LSA is this router's to
            // originate: the database copy is its own (RFC 2328 10.6).
            continue;
        }
        if (discard) {
            continue;
        }
        m_pendingRequests.insert(entry);
    }
    if (m_outstandingRequests.empty()) {
        SendRequests();
    }
}

// --- Link State Requests ----------------------------------------------------------------

void EOSPFNeighborStateMachine::SendRequests()
{
    if (m_engine == nullptr || m_database == nullptr || m_ism == nullptr || m_state < kExchange ||
        m_pendingRequests.empty()) {
        return;
    }
    Trace(7, "Sending Requests for " + std::to_string(m_pendingRequests.size()) + " LSA(s)\n");
    const unsigned budget = Budget(m_database->GetEffectiveMtu(), EOSPFLSRequestEntry::kLength);
    while (!m_pendingRequests.empty()) {
        EOSPFLinkStateRequest request;
        while (request.requests.size() < budget && !m_pendingRequests.empty()) {
            auto first = m_pendingRequests.begin();
            request.requests.push_back(*first);
            m_outstandingRequests.insert(*first);
            m_pendingRequests.erase(first);
        }
        Trace(7, "Tx  LSRequest, # of req = " + std::to_string(request.requests.size()) +
                     ", # Requests remaining = " + std::to_string(m_pendingRequests.size()) + "\n");
        if (m_ism->SendLinkStateRequest(request, ExchangeDestination())) {
            m_engine->AddToCounter(kCounterRequestTx, 1);
            break;
        }
    }
    ScheduleTimer(m_requestTimer, kRequestTimer, kRequestRetransmitMs);
}

void EOSPFNeighborStateMachine::RetransmitRequests()
{
    if (m_engine == nullptr || m_database == nullptr || m_ism == nullptr || m_state < kExchange ||
        m_outstandingRequests.empty()) {
        return;
    }
    Trace(7, "Retransmitting Requests for " + std::to_string(m_outstandingRequests.size()) + " LSA(s)\n");
    const unsigned budget = Budget(m_database->GetEffectiveMtu(), EOSPFLSRequestEntry::kLength);
    std::size_t walked = 0;
    auto it = m_outstandingRequests.begin();
    while (it != m_outstandingRequests.end()) {
        EOSPFLinkStateRequest request;
        while (request.requests.size() < budget && it != m_outstandingRequests.end()) {
            request.requests.push_back(*it++);
            ++walked;
        }
        Trace(7, "Tx  LSRequest, # of req = " + std::to_string(request.requests.size()) +
                     ", # Requests remaining = " + std::to_string(m_outstandingRequests.size() - walked) + "\n");
        if (m_ism->SendLinkStateRequest(request, ExchangeDestination())) {
            m_engine->AddToCounter(kCounterRequestTx, 1);
        }
    }
    ScheduleTimer(m_requestTimer, kRequestTimer, kRequestRetransmitMs);
}

void EOSPFNeighborStateMachine::ProcessLSRequest(const EOSPFPacketRef& packet)
{
    const EOSPFLinkStateRequest* request = packet.IsEmpty() ? nullptr : packet.GetLinkStateRequest();
    if (m_engine == nullptr || m_database == nullptr || m_ism == nullptr || m_state < kExchange ||
        request == nullptr) {
        return;
    }
    Trace(7, "Rcv LSARequest. No Of Request " + std::to_string(request->requests.size()) + "\n");
    if (IsTraceEnabled(8)) {
        std::string text = "Received Link State Request. Number of LSA Headers. " +
                           std::to_string(request->requests.size()) + "\n";
        for (const auto& e : request->requests) text += HeaderLine(HeaderOf(e), false);
        Trace(8, text);
    }
    // In helper mode on a broadcast network the restarting router may not
    // be listening on the groups yet: answer it directly.
    const EmProto_EIPAddress destination =
        m_helperMode && m_database->GetNetworkType() == ELSInterface::kNetworkBroadcast ? packet.GetSource()
                                                                                          : m_ism->GetFloodDestination();
    const unsigned limit = m_database->GetEffectiveMtu() > 100 ? m_database->GetEffectiveMtu() - 100 : 0;
    auto update = std::make_unique<EOSPFLinkStateUpdate>();
    bool complete = true;
    for (const auto& e : request->requests) {
        EOSPFLSABase* lsa = m_database->FindLocalLSACopy(HeaderOf(e));
        if (lsa == nullptr) {
            // RFC 2328 10.7: nothing of a request with an unknown LSA.
            PostSelf(kBadLSRequest);
            complete = false;
            break;
        }
        if (!update->AddLsa(*lsa, 0, limit)) {
            Trace(7, "Tx  LSAUpdate. No Of LSA " + std::to_string(update->lsas.size()) + "\n");
            m_ism->SendLinkStateUpdate(*update, destination);
            update = std::make_unique<EOSPFLinkStateUpdate>();
            if (!update->AddLsa(*lsa, 0, limit)) {
                Trace(2, "Packet size overflow, can't add a single LSA in update\n");
                complete = false;
                break;
            }
        }
    }
    if (complete) {
        Trace(7, "Tx  LSAUpdate. No Of LSA " + std::to_string(update->lsas.size()) + "\n");
        m_ism->SendLinkStateUpdate(*update, destination);
    }
    m_engine->AddToCounter(kCounterRequestRx, 1);
}

bool EOSPFNeighborStateMachine::IsOnRequestList(const EOSPFLSAHeader& header) const
{
    EOSPFLSRequestEntry e;
    e.FromHeader(header);
    return m_outstandingRequests.count(e) != 0;
}

void EOSPFNeighborStateMachine::RemoveFromRequestList(const EOSPFLSAHeader& header)
{
    EOSPFLSRequestEntry e;
    e.FromHeader(header);
    m_outstandingRequests.erase(e);
}

void EOSPFNeighborStateMachine::OnUpdateProcessed()
{
    if (!m_outstandingRequests.empty()) {
        return;
    }
    if (!m_pendingRequests.empty()) {
        SendRequests();
    } else if (m_state == kLoading) {
        // RFC 2328 10.9: the last requested LSA ends Loading.
        Apply(kLoadingDone);
    }
}

void EOSPFNeighborStateMachine::RequestsAnswered()
{
    // RFC 2328 10.2: the request list emptied after the exchange is
    // LoadingDone, also when flooding (13.3 step 1b), not the neighbour's
    // own update, took the last entry.
    if (m_state == kLoading && m_outstandingRequests.empty() && m_pendingRequests.empty()) {
        PostSelf(kLoadingDone);
    }
}

// --- reliable flooding -----------------------------------------------------------------------

void EOSPFNeighborStateMachine::ScheduleRouterLsaCheck(int ms)
{
    if (m_database != nullptr) {
        m_database->ScheduleRouterLsaCheck(ms);
    }
}

bool EOSPFNeighborStateMachine::OnLSAReceived(const EOSPFLSABase& lsa)
{
    if (m_engine == nullptr || m_database == nullptr || m_state < kExchange) {
        return true;
    }
    const EOSPFLSAHeader& received = lsa.GetHeader();
    RemoveFromRequestList(received);
    auto it = m_retransmission.find(EOSPFLSAKey::Of(received));
    if (it == m_retransmission.end()) {
        return true;
    }
    const int order = it->second.Compare(received);
    if (order == EOSPFLSAHeader::kThisMoreRecent) {
        return true;
    }
    if (it->second.lsAge >= EOSPFLSAHeader::kMaxAge) {
        RemoveMaxAgeCopy(it->second);
    }
    m_retransmission.erase(it);
    if (order == EOSPFLSAHeader::kOtherMoreRecent) {
        if (m_retransmission.empty()) ScheduleRouterLsaCheck(1);
        return true;
    }
    // RFC 2328 13 step 7a: the same instance back is an implied
    // acknowledgement.
    if (m_retransmission.empty()) ScheduleRouterLsaCheck(30000);
    return false;
}

bool EOSPFNeighborStateMachine::AddToRetransmissionList(const EOSPFLSABase& lsa,
                                                        const EOSPFNeighborStateMachine* source)
{
    if (m_state < kExchange) {
        return false;
    }
    if (m_engine != nullptr && m_database != nullptr && m_state != kFull) {
        EOSPFLSRequestEntry e;
        e.FromHeader(lsa.GetHeader());
        if (m_outstandingRequests.erase(e) != 0) {
            RequestsAnswered();
        }
    }
    if (source == this) {
        return false;
    }
    EOSPFLSAHeader h = lsa.GetHeader();
    h.lsType = lsa.GetLSType();
    m_retransmission[EOSPFLSAKey::Of(h)] = h;
    return true;
}

void EOSPFNeighborStateMachine::RemoveFromRetransmissionList(const EOSPFLSAHeader& header)
{
    if (header.lsAge >= EOSPFLSAHeader::kMaxAge) {
        RemoveMaxAgeCopy(header);
    }
    m_retransmission.erase(EOSPFLSAKey::Of(header));
}

void EOSPFNeighborStateMachine::MergeRetransmissionList(const EOSPFHeaderSet& headers)
{
    if (m_state < kExchange) {
        m_retransmission.clear();
        CancelTimer(m_updateTimer);
        return;
    }
    for (const auto& entry : headers) {
        m_retransmission[entry.first] = entry.second;
    }
}

void EOSPFNeighborStateMachine::AddMaxAgeCopy(const EOSPFLSABase& lsa)
{
    if (m_state < kExchange) {
        m_maxAgeCopies.clear();
        return;
    }
    const EOSPFLSAKey key = EOSPFLSAKey::Of(lsa.GetHeader());
    if (m_maxAgeCopies.find(key) == m_maxAgeCopies.end()) {
        m_maxAgeCopies.emplace(key, std::unique_ptr<EOSPFLSABase>(lsa.Clone()));
    }
}

const EOSPFLSABase* EOSPFNeighborStateMachine::FindMaxAgeCopy(const EOSPFLSAHeader& header) const
{
    auto it = m_maxAgeCopies.find(EOSPFLSAKey::Of(header));
    return it == m_maxAgeCopies.end() ? nullptr : it->second.get();
}

void EOSPFNeighborStateMachine::RemoveMaxAgeCopy(const EOSPFLSAHeader& header)
{
    m_maxAgeCopies.erase(EOSPFLSAKey::Of(header));
}

void EOSPFNeighborStateMachine::StartUpdateTimer(int ms)
{
    ScheduleTimer(m_updateTimer, kUpdateTimer, ms);
}

void EOSPFNeighborStateMachine::RetransmitUpdates()
{
    if (m_engine == nullptr || m_database == nullptr || m_ism == nullptr || m_state < kExchange ||
        m_retransmission.empty()) {
        return;
    }
    const unsigned limit = m_database->GetEffectiveMtu() > 100 ? m_database->GetEffectiveMtu() - 100 : 0;
    auto update = std::make_unique<EOSPFLinkStateUpdate>();
    bool inHand = true;
    for (auto it = m_retransmission.begin(); it != m_retransmission.end();) {
        const EOSPFLSAHeader& entry = it->second;
        const EOSPFLSABase* lsa = entry.lsAge >= EOSPFLSAHeader::kMaxAge ? FindMaxAgeCopy(entry) : nullptr;
        if (lsa == nullptr && entry.lsAge < EOSPFLSAHeader::kMaxAge) {
            lsa = m_database->FindRetransmissionLSA(entry);
        }
        if (lsa == nullptr) {
            it = m_retransmission.erase(it);
            if (m_retransmission.empty()) ScheduleRouterLsaCheck(1);
            continue;
        }
        std::unique_ptr<EOSPFLSABase> copy(lsa->Clone());
        EmProto_EBlob bytes;
        const unsigned n = copy->Encode(bytes, 0);
        const uint16_t checksum = EOSPFLSABase::ComputeChecksum(bytes, 0, n);
        if (!update->AddLsa(*copy, checksum, limit)) {
            Trace(7, "Tx  Retransmit LSAUpdate. No Of LSA " + std::to_string(update->lsas.size()) + "\n");
            m_ism->SendLinkStateUpdate(*update, m_address);
            update = std::make_unique<EOSPFLinkStateUpdate>();
            if (!update->AddLsa(*copy, checksum, limit)) {
                Trace(2, "Packet size overflow, can't add a single LSA in update\n");
                inHand = false;
                break;
            }
        }
        ++it;
    }
    if (inHand && !update->lsas.empty()) {
        Trace(7, "Tx  Retransmit LSAUpdate. No Of LSA " + std::to_string(update->lsas.size()) + "\n");
        m_ism->SendLinkStateUpdate(*update, m_address);
    }
    StartUpdateTimer(static_cast<int>(m_database->GetLSARetransmitTime() * 1000));
}

void EOSPFNeighborStateMachine::ProcessLSAck(const EOSPFPacketRef& packet)
{
    const EOSPFLinkStateAcknowledge* ack = packet.IsEmpty() ? nullptr : packet.GetLinkStateAcknowledge();
    if (m_engine == nullptr || m_database == nullptr || m_ism == nullptr || m_state < kExchange || ack == nullptr) {
        return;
    }
    Trace(7, "Rcv LSAAcknowledge. No Of Ack " + std::to_string(ack->headers.size()) + "\n");
    if (IsTraceEnabled(8)) {
        std::string text = "Received Link State Acknowledge. Number of LSA Headers. " +
                           std::to_string(ack->headers.size()) + "\n";
        for (const auto& h : ack->headers) text += HeaderLine(h);
        Trace(8, text);
    }
    for (const auto& h : ack->headers) {
        auto it = m_retransmission.find(EOSPFLSAKey::Of(h));
        if (it == m_retransmission.end() || it->second.Compare(h) != EOSPFLSAHeader::kSameInstance) {
            continue;
        }
        if (h.lsAge >= EOSPFLSAHeader::kMaxAge) {
            RemoveMaxAgeCopy(h);
        }
        m_retransmission.erase(it);
        if (m_retransmission.empty()) {
            ScheduleRouterLsaCheck(1);
        }
    }
    m_engine->AddToCounter(kCounterAcksRx, static_cast<int32_t>(ack->headers.size()));
    m_engine->AddToCounter(kCounterAckRx, 1);
}
