// Flooding on one circuit (ISO 10589 7.3.15 to 7.3.17): the SRM and SSN
// flags the database sets and clears, the transmit timer that sends the
// flagged LSPs in bursts paced by the port's rate limiter, and the
// sequence-number PDUs: CSNPs over the whole database, PSNPs from the SSN
// flags, and what received CSNPs and PSNPs hand the database.
#include <algorithm>
#include <sstream>

#include "eISISEngineShared.h"
#include "eISISLinkState.h"
#include "eISISNeighbor.h"
#include "eISISRouter.h"
#include "eISISSequence.h"
#include "eISISServer.h"
#include "eISISStateMachine.h"
#include "eISISStatistics.h"
#include "eIsisCircuitDatabase.h"
#include "ePortable.h"
#include "eStatList.h"
#include "eTrace.h"

namespace {

// The port's rate limiter that LSPs and MGROUP PDUs of all interfaces share.
constexpr int kLspRateLimiter = 3;
// A restart that has not reached Running yet (RFC 5306 3.2).
constexpr int32_t kLastRestartingState = 3;

// (3 x T + R(T)) / 4, R uniform in 1..T: a period jittered to 75 to 100
// percent (ISO 10589 10.1).
int JitteredDelay(uint32_t period)
{
    const uint32_t r = ERandomRange(period, 0);
    return static_cast<int>((r + 3 * period) / 4);
}

std::string LspLine(const EIsisLspId& id, uint16_t lifetime, uint32_t sequence, uint16_t checksum)
{
    return "\t" + id.ToHexString() + ", " + std::to_string(lifetime) + ", " + std::to_string(sequence) + ", " +
           std::to_string(checksum) + "\n";
}

const char* const kSnpHeader = "\tID String, Remaining Time, Sequence Number, Checksum\n";

}  // namespace

// --- the flags --------------------------------------------------------------------------------

void EISISStateMachine::SetSRM(EIsisLSP& lsp, bool mgroup, bool answer)
{
    const EISISBaseLinkState* pdu = lsp.GetPdu();
    if (pdu == nullptr || lsdb == nullptr) return;
    const EIsisLspId& id = pdu->GetLspId();
    const bool restarting = grEnabled && (grMode == 1 || grMode == 2) && !lsdb->IsRestartSyncDone();
    if (restarting && lsdb->HasLsp(id, mgroup)) {
        // RFC 5306 3.3: a restarting router keeps its own LSPs back until
        // its database is synchronised, the zeroth one in any case.
        if (lsdb->SharedFlag() == 0) return;
        if (id == EIsisLspId(systemId, 0, 0)) return;
    } else if (!answer && !grEnabled && lsdb->FloodsOwnLspsOnly() && !lsdb->IsOwnSystem(id, mgroup, false)) {
        // The purge of a configured system's LSP that the router does not
        // originate now (a disabled node's) is its own to flood.
        return;
    }
    // Placeholders for LSPs a CSNP listed, and header-only copies without
    // the octets that arrived, have nothing that could be sent.
    if (lsp.placeholder || (lsp.headersOnly && !pdu->HasReceivedOctets())) return;

    bool& armed = mgroup ? srmMgroupTimerArmed : srmTimerArmed;
    if (!armed) {
        TraceText(EISISTraceLevel::kState, mgroup ? "SRM Timer will be scheduled for MGROUP-PDUs.\n"
                                                  : "SRM Timer will be scheduled for LSPs.\n");
        if (mgroup) {
            StartMgroupSrmTimer();
        } else {
            StartSrmTimer();
        }
        armed = true;
    }
    LspFlagSet& set = mgroup ? srmMgroupPdus : srmLsps;
    const bool present = set.Contains(lsp);
    set.InsertOrUpdate(lsp);
    if (IsTraceOn(EISISTraceLevel::kState)) {
        const char* what = mgroup ? (present ? "Re-set SRM Flag for MGROUP-PDU " : "Set SRM Flag for MGROUP-PDU ")
                                  : (present ? "Re-set SRM Flag for Lsp " : "Set SRM Flag for Lsp ");
        TraceText(EISISTraceLevel::kState, what + id.ToHexString() + "\n");
    }
}

void EISISStateMachine::ClearSRM(EIsisLSP& lsp, bool mgroup)
{
    if (lsp.GetPdu() == nullptr) return;
    const bool erased = (mgroup ? srmMgroupPdus : srmLsps).Erase(lsp);
    if (!IsTraceOn(EISISTraceLevel::kState)) return;
    const char* what = mgroup ? (erased ? "Clear SRM Flag for MGROUP-PDU " : "Re-clear SRM Flag for MGROUP-PDU ")
                              : (erased ? "Clear SRM Flag for Lsp " : "Re-clear SRM Flag for Lsp ");
    TraceText(EISISTraceLevel::kState, what + lsp.GetLspId().ToHexString() + "\n");
}

void EISISStateMachine::SetSSN(EIsisLSP& lsp, bool mgroup)
{
    if (lsp.GetPdu() == nullptr) return;
    bool& armed = mgroup ? psnpMgroupTimerArmed : psnpTimerArmed;
    if (!armed) {
        if (mgroup) {
            StartMgroupPsnpTimer();
        } else {
            StartPsnpTimer();
        }
        armed = true;
    }
    LspFlagSet& set = mgroup ? ssnMgroupPdus : ssnLsps;
    const bool present = set.Contains(lsp);
    set.InsertOrUpdate(lsp);
    if (!IsTraceOn(EISISTraceLevel::kState)) return;
    const char* what = mgroup ? (present ? "Re-set SSN Flag for MGROUP" : "Set SSN Flag for MGROUP")
                              : (present ? "Re-set SSN Flag for Lsp " : "Set SSN Flag for Lsp ");
    TraceText(EISISTraceLevel::kState, what + lsp.GetLspId().ToHexString() + "\n");
}

void EISISStateMachine::ClearSSN(EIsisLSP& lsp, bool mgroup)
{
    if (lsp.GetPdu() == nullptr) return;
    const bool erased = (mgroup ? ssnMgroupPdus : ssnLsps).Erase(lsp);
    if (!IsTraceOn(EISISTraceLevel::kState)) return;
    const char* what = mgroup ? (erased ? "Clear SSN Flag for MGROUP-PDU " : "Re-clear SSN Flag for MGROUP-PDU ")
                              : (erased ? "Clear SSN Flag for Lsp " : "Re-clear SSN Flag for Lsp ");
    TraceText(EISISTraceLevel::kState, what + lsp.GetLspId().ToHexString() + "\n");
}

void EISISStateMachine::StartSrmTimer()
{
    StartTimer(srmTimer, kSrmTimer, static_cast<int>(ERandomRange(lspRetransmitInterval, 0)), nullptr, 1);
}

void EISISStateMachine::StartMgroupSrmTimer()
{
    StartTimer(srmMgroupTimer, kSrmMgroupTimer, static_cast<int>(ERandomRange(lspRetransmitInterval, 0)), nullptr, 1);
}

void EISISStateMachine::StartPsnpTimer()
{
    StartTimer(psnpTimer, kPsnpTimer, static_cast<int>(ERandomRange(psnpInterval, 0)), nullptr, 1);
}

void EISISStateMachine::StartMgroupPsnpTimer()
{
    StartTimer(mgroupPsnpTimer, kMgroupPsnpTimer, static_cast<int>(ERandomRange(psnpInterval, 0)), nullptr, 1);
}

// --- LSP transmission -------------------------------------------------------------------------

void EISISStateMachine::OnSrmTimer(bool mgroup)
{
    EEventIsValidObject*& timer = mgroup ? srmMgroupTimer : srmTimer;
    const uint32_t timerId = mgroup ? kSrmMgroupTimer : kSrmTimer;
    if (!sendCsnpOnTimer) {
        // No neighbour yet: the flags wait for the first adjacency.
        StartTimer(timer, timerId, JitteredDelay(lspRetransmitInterval), nullptr, 1);
        return;
    }
    LspFlagSet& set = mgroup ? srmMgroupPdus : srmLsps;
    std::map<EIsisLspId, uint32_t>& lastSent = mgroup ? mgroupLastSent : lspLastSent;
    const auto now = static_cast<uint32_t>(EGetTickCount());
    uint32_t budget = lspsPerBurst;
    uint32_t wait = 1;
    bool lastSendOk = false;
    bool rateLimited = false;
    std::vector<EIsisLSP> reflag;

    for (;;) {
        if (set.IsEmpty()) {
            TraceText(EISISTraceLevel::kState,
                      mgroup ? "No more MGROUP PDUs in SRM list.\n" : "No more LSPs in SRM list.\n");
            break;
        }
        if (port != nullptr && !port->RateLimitCheck(kLspRateLimiter, wait)) {
            AddPortNodeCount(IsisPortStatsNode::kRateControlBlocked, 1);
            AddToStatistic(EISISInterfaceStat::kRateControlBlocked, 1);
            rateLimited = true;
            break;
        }
        EIsisLSP flagged;
        set.PopFront(flagged);
        // The store's copy goes out, the own ones brought up to date first.
        const EIsisLspId id = flagged.GetLspId();
        EIsisLSP lsp = mgroup ? lsdb->GetMgroupLspForTransmit(id) : lsdb->GetLspForTransmit(id);
        EISISBaseLinkState* pdu = lsp.GetPdu();
        if (pdu == nullptr || pdu->GetSequenceNumber() == 0 || (lsp.headersOnly && !pdu->HasReceivedOctets())) {
            continue;
        }

        auto last = lastSent.find(id);
        if (last != lastSent.end() && static_cast<int32_t>(last->second + lspRetransmitInterval - now) > 0) {
            // ISO 10589 7.3.15.5: not twice within the retransmit interval.
            reflag.push_back(lsp);
            continue;
        }
        TraceText(EISISTraceLevel::kPdu,
                  std::string(mgroup ? " Sending MGROUP-PDU(L" : " Sending LSP(L") + std::to_string(level) + ")\n");
        if (IsTraceOn(EISISTraceLevel::kState)) {
            TraceText(EISISTraceLevel::kState, "\t" + id.ToHexString() + ", Remaining Time: " +
                                                   std::to_string(pdu->GetRemainingLifetime()) + ", Sequence Number: " +
                                                   std::to_string(pdu->GetSequenceNumber()) + ", Checksum: " +
                                                   std::to_string(pdu->GetChecksum()) + "\n");
        }
        AddToIsisStatList(linkStats, kLinkLspsSent, 1);
        const bool sent = Send(lsp);
        if (sent) {
            CountLspSent(*pdu, mgroup);
            --budget;
        } else if (!mgroup) {
            TraceText(EISISTraceLevel::kState, "Packet sending failed\n");
        }
        lastSendOk = sent;
        lastSent[id] = now;
        // A point-to-point circuit sends the LSP again until it is
        // acknowledged (ISO 10589 7.3.15.1 e); a LAN relies on CSNPs.
        if (networkType == kNetworkPointToPoint) reflag.push_back(lsp);
        if (budget == 0) break;
    }

    if (!set.IsEmpty()) {
        TraceText(EISISTraceLevel::kDetail,
                  mgroup ? "Packet sent , SRM timer will be fired as soon as possible since other MGROUPs exist with "
                           "SRM set\n"
                         : "Packet sent , SRM timer will be fired as soon as possible since other LSPs exist with SRM "
                           "set\n");
        StartTimer(timer, timerId, static_cast<int>(lastSendOk ? std::max(burstGap, wait) : wait), nullptr, 1);
    } else if (reflag.empty()) {
        TraceText(EISISTraceLevel::kState, mgroup ? "MGROUP SRM List is empty \n" : "LSP SRM List is empty \n");
        (mgroup ? srmMgroupTimerArmed : srmTimerArmed) = false;
    } else {
        TraceText(EISISTraceLevel::kState,
                  mgroup ? "Need to reschedule MGROUP transmission \n" : "Need to reschedule LSP transmission \n");
        const uint32_t delay = lastSendOk    ? std::max({lspRetransmitInterval, burstGap, wait})
                               : rateLimited ? wait
                                             : lspRetransmitInterval;
        StartTimer(timer, timerId, static_cast<int>(delay), nullptr, 1);
    }
    for (EIsisLSP& lsp : reflag) SetSRM(lsp, mgroup);
}

void EISISStateMachine::CountSent(int portCounter, int routerCounter, int statistic, int count)
{
    AddPortNodeCount(portCounter, count);
    if (lsdb != nullptr && lsdb->RouterStatsEnabled()) {
        if (IsisRouterStatsNode* router = GetRouterStatsNode()) router->AddToCounter(routerCounter, count);
    }
    AddToStatistic(statistic, count);
}

void EISISStateMachine::CountLspSent(const EISISBaseLinkState& pdu, bool mgroup)
{
    namespace S = EISISInterfaceStat;
    if (mgroup) {
        CountSent(IsisPortStatsNode::kMgroupLspTx, IsisRouterStatsNode::kMgroupLspTx, S::kMgroupPduTx);
        const EISISGroupRecordCounts counts = CountGroupRecords(pdu, false);
        AddToStatistic(S::kMacGroupRecordsTx, counts.macGroups);
        AddToStatistic(S::kIpv4GroupRecordsTx, counts.ipv4Groups);
        AddToStatistic(S::kIpv6GroupRecordsTx, counts.ipv6Groups);
        return;
    }
    if (pdu.GetLevel() != 1) {
        CountSent(IsisPortStatsNode::kL2LspTx, IsisRouterStatsNode::kL2LspTx, S::kL2LspTx);
        return;
    }
    CountSent(IsisPortStatsNode::kL1LspTx, IsisRouterStatsNode::kL1LspTx, S::kL1LspTx);
    if (GetEmulationMode() != EISISServer::kModeTrill) return;
    // TRILL (RFC 7176 2.3): the MAC reachability and group records sent.
    const EISISGroupRecordCounts counts = CountGroupRecords(pdu, true);
    CountSent(IsisPortStatsNode::kUnicastMacRecordsTx, IsisRouterStatsNode::kUnicastMacRecordsTx,
              S::kUnicastMacRecordsTx, counts.unicastMacs);
    CountSent(IsisPortStatsNode::kMacGroupRecordsTx, IsisRouterStatsNode::kMacGroupRecordsTx, S::kMacGroupRecordsTx,
              counts.macGroups);
    CountSent(IsisPortStatsNode::kIpv4GroupRecordsTx, IsisRouterStatsNode::kIpv4GroupRecordsTx, S::kIpv4GroupRecordsTx,
              counts.ipv4Groups);
    CountSent(IsisPortStatsNode::kIpv6GroupRecordsTx, IsisRouterStatsNode::kIpv6GroupRecordsTx, S::kIpv6GroupRecordsTx,
              counts.ipv6Groups);
}

// --- sequence-number PDUs ---------------------------------------------------------------------

std::unique_ptr<EISISBaseCompleteSequence> EISISStateMachine::NewCsnp(bool mgroup) const
{
    std::unique_ptr<EISISBaseCompleteSequence> csnp;
    if (mgroup) {
        csnp = std::make_unique<EL2ISISMGroupCSNPL1>();
    } else if (level == 1) {
        csnp = std::make_unique<EISISCompleteSequenceL1>();
    } else {
        csnp = std::make_unique<EISISCompleteSequenceL2>();
    }
    const uint32_t type = level == 1 ? areaAuthType : domainAuthType;
    const std::string& key = level == 1 ? areaPassword : domainPassword;
    if (type == EISISAuthSettings::kClearText || type == EISISAuthSettings::kHmacMd5) {
        csnp->SetAuthType(type);
        if (!key.empty()) csnp->SetAuthKey(key);
    }
    return csnp;
}

std::unique_ptr<EISISBasePartialSequence> EISISStateMachine::NewPsnp(bool mgroup) const
{
    std::unique_ptr<EISISBasePartialSequence> psnp;
    if (mgroup) {
        psnp = std::make_unique<EISISMGroupPSNPL1>();
    } else if (level == 1) {
        psnp = std::make_unique<EISISPartialSequenceL1>();
    } else if (level == 2) {
        psnp = std::make_unique<EISISPartialSequenceL2>();
    } else {
        return psnp;
    }
    const uint32_t type = level == 1 ? areaAuthType : domainAuthType;
    const std::string& key = level == 1 ? areaPassword : domainPassword;
    if (type == EISISAuthSettings::kClearText || type == EISISAuthSettings::kHmacMd5) {
        psnp->SetAuthType(type);
        if (!key.empty()) psnp->SetAuthKey(key);
    }
    return psnp;
}

EISISClvPtr EISISStateMachine::CsnpInstanceIdentifierClv() const
{
    if (GetEmulationMode() != EISISServer::kModeIsis) return EISISClvPtr();
    IsisConfigReadLock guard(port);
    const EISISRouter* router = FindRouterConfig();
    if (router == nullptr || !router->IsMultiInstance()) return EISISClvPtr();
    // RFC 8202 4: the CSNPs of an instance name its IID and one ITID.
    bool remembered = false;
    uint16_t iid = 0;
    uint16_t itid = 0;
    for (const EISISRouter::InstanceEntry& entry : router->GetInstances()) {
        if (!entry.enabled || entry.topologyIds.empty()) continue;
        remembered = true;
        iid = entry.instanceId;
        itid = entry.topologyIds.back();
    }
    auto clv = std::make_unique<EISISClvInstanceIdentifier>();
    clv->SetIID(iid);
    if (remembered) clv->AddITID(itid);
    return ShareClv(std::move(clv));
}

void EISISStateMachine::SendCsnps(bool mgroup)
{
    if (lsdb == nullptr) return;
    BuildCsnps(lsdb->SnapshotLspStore(mgroup), mgroup, [this](EISISBaseCompleteSequence& csnp) { SendCsnp(csnp); });
}

void EISISStateMachine::BuildCsnps(const std::vector<EIsisLSP>& store, bool mgroup,
                                   const std::function<void(EISISBaseCompleteSequence&)>& send)
{
    const EISISClvPtr instance = CsnpInstanceIdentifierClv();
    auto open = [&](const EIsisLspId& start) {
        std::unique_ptr<EISISBaseCompleteSequence> csnp = NewCsnp(mgroup);
        csnp->SetMaxAreaAddresses(static_cast<uint8_t>(maxAreaAddresses));
        csnp->SetSourceId(systemId);
        csnp->GetStartLspId() = start;
        if (instance) csnp->AddClv(instance);
        return csnp;
    };
    std::unique_ptr<EISISBaseCompleteSequence> csnp = open(EIsisLspId());
    auto entries = std::make_unique<EISISClvLSPEntry>();
    EIsisLspId firstOfClv;
    // The CSNP so far goes; the next starts at the first LSP of the CLV
    // that did not fit (ISO 10589 7.3.15.3: contiguous ranges).
    auto closeBefore = [&](const EIsisLspId& next) {
        EIsisLspId end = next;
        end.Decrement();
        csnp->GetEndLspId() = end;
        send(*csnp);
        csnp = open(next);
    };
    const bool restarting = grEnabled && (grMode == 1 || grMode == 2) && !lsdb->IsRestartSyncDone();
    for (const EIsisLSP& lsp : store) {
        const EISISBaseLinkState* pdu = lsp.GetPdu();
        if (pdu == nullptr) continue;
        // RFC 5306 3.3: a restarting router does not announce its own LSPs.
        if (restarting && lsdb->HasLsp(pdu->GetLspId(), mgroup)) continue;
        EISISLspSummary summary;
        pdu->ToLspSummary(summary);
        if (entries->GetCount() == 0) firstOfClv = summary.lspId;
        if (entries->AddLSPEntry(summary.lspId, summary.remainingLifetime, summary.sequenceNumber, summary.checksum)) {
            continue;
        }
        if (csnp->GetPduLength() + entries->GetTotalLength() >= maxPduSize) closeBefore(firstOfClv);
        csnp->AddClv(ShareClv(std::move(entries)));
        entries = std::make_unique<EISISClvLSPEntry>();
        firstOfClv = summary.lspId;
        entries->AddLSPEntry(summary.lspId, summary.remainingLifetime, summary.sequenceNumber, summary.checksum);
    }
    if (csnp->GetPduLength() + entries->GetTotalLength() > maxPduSize) closeBefore(firstOfClv);
    csnp->AddClv(ShareClv(std::move(entries)));
    EIsisLspId last(EIsisRouterId(0xFFFFFFFFu, 0xFFFF), 0xFF, 0xFF);
    csnp->GetEndLspId() = last;
    send(*csnp);
}

void EISISStateMachine::OnMtIdChanged()
{
    helloStale = true;
    SendCsnps(false);
    if (GetEmulationMode() == EISISServer::kModeDce) SendCsnps(true);
}

bool EISISStateMachine::SendCsnp(EISISBaseCompleteSequence& csnp)
{
    const bool isMgroup = EISISPduRows::IsOneOf<EL2ISISMGroupCSNPL1>(csnp.GetPduType());
    const int pduLevel = csnp.GetLevel();
    TraceText(EISISTraceLevel::kPdu,
              std::string(isMgroup ? " Sending MGROUP-CSNP(L" : " Sending CSNP(L") + std::to_string(pduLevel) + ")\n");
    AddToIsisStatList(linkStats, kLinkCsnpsSent, 1);
    if (!Send(csnp)) return false;
    namespace S = EISISInterfaceStat;
    if (isMgroup) {
        CountSent(IsisPortStatsNode::kMgroupCsnpTx, IsisRouterStatsNode::kMgroupCsnpTx, S::kMgroupCsnpTx);
    } else if (pduLevel == 1) {
        CountSent(IsisPortStatsNode::kL1CsnpTx, IsisRouterStatsNode::kL1CsnpTx, S::kL1CsnpTx);
    } else {
        CountSent(IsisPortStatsNode::kL2CsnpTx, IsisRouterStatsNode::kL2CsnpTx, S::kL2CsnpTx);
    }
    return true;
}

std::unique_ptr<EISISBasePartialSequence> EISISStateMachine::BuildPsnp(bool mgroup)
{
    LspFlagSet& set = mgroup ? ssnMgroupPdus : ssnLsps;
    if (set.IsEmpty()) return nullptr;
    const int fit = EISISBasePartialSequence::GetMaxLspEntries(6, static_cast<int>(maxPduSize));
    if (fit <= 0) return nullptr;
    std::unique_ptr<EISISBasePartialSequence> psnp = NewPsnp(mgroup);
    if (psnp == nullptr) return psnp;
    std::vector<EIsisLSP> taken;
    EIsisLSP lsp;
    while (static_cast<int>(taken.size()) < fit && set.TryPopFront(lsp)) {
        if (lsp.GetPdu() != nullptr) taken.push_back(lsp);
    }
    psnp->SetMaxAreaAddresses(static_cast<uint8_t>(maxAreaAddresses));
    psnp->SetSourceId(systemId);
    // ISO 10589 7.3.15.4 lists the entries of an SNP in LSP ID order.
    std::sort(taken.begin(), taken.end(), EIsisLSPByLspId());
    auto entries = std::make_unique<EISISClvLSPEntry>();
    for (const EIsisLSP& entry : taken) {
        EISISLspSummary summary;
        entry.GetPdu()->ToLspSummary(summary);
        if (!entries->AddLSPEntry(summary.lspId, summary.remainingLifetime, summary.sequenceNumber, summary.checksum)) {
            psnp->AddClv(ShareClv(std::move(entries)));
            entries = std::make_unique<EISISClvLSPEntry>();
            entries->AddLSPEntry(summary.lspId, summary.remainingLifetime, summary.sequenceNumber, summary.checksum);
        }
    }
    psnp->AddClv(ShareClv(std::move(entries)));
    return psnp;
}

void EISISStateMachine::OnPsnpTimer(bool mgroup)
{
    bool& armed = mgroup ? psnpMgroupTimerArmed : psnpTimerArmed;
    // Without neighbours the SSN flags stay set for the first adjacency.
    std::unique_ptr<EISISBasePartialSequence> psnp = sendCsnpOnTimer ? BuildPsnp(mgroup) : nullptr;
    if (psnp == nullptr) {
        armed = false;
        return;
    }
    if (mgroup) {
        StartTimer(mgroupPsnpTimer, kMgroupPsnpTimer, JitteredDelay(psnpInterval), nullptr, 1);
    } else {
        StartTimer(psnpTimer, kPsnpTimer, JitteredDelay(psnpInterval), nullptr, 1);
    }
    const int pduLevel = psnp->GetLevel();
    TraceText(EISISTraceLevel::kPdu,
              std::string(mgroup ? " Sending MGROUP PSNP(L" : " Sending PSNP(L") + std::to_string(pduLevel) + ")\n");
    if (IsTraceOn(EISISTraceLevel::kState)) DumpSnpEntries(*psnp);
    AddToIsisStatList(linkStats, kLinkPsnpsSent, 1);
    if (!mgroup && GetEmulationMode() == EISISServer::kModeIsis) {
        IsisConfigReadLock guard(port);
        const EISISRouter* router = FindRouterConfig();
        if (router != nullptr && router->IsMultiInstance()) {
            // RFC 8202 4: one IID-TLV per instance, after the entries.
            for (const EISISRouter::InstanceEntry& entry : router->GetInstances()) {
                auto clv = std::make_unique<EISISClvInstanceIdentifier>();
                clv->SetIID(entry.instanceId);
                if (entry.enabled) {
                    for (uint16_t id : entry.topologyIds) clv->AddITID(id);
                }
                psnp->AddClv(ShareClv(std::move(clv)));
            }
        }
    }
    if (!Send(*psnp)) return;
    namespace S = EISISInterfaceStat;
    if (mgroup) {
        CountSent(IsisPortStatsNode::kMgroupPsnpTx, IsisRouterStatsNode::kMgroupPsnpTx, S::kMgroupPsnpTx);
    } else if (pduLevel == 1) {
        CountSent(IsisPortStatsNode::kL1PsnpTx, IsisRouterStatsNode::kL1PsnpTx, S::kL1PsnpTx);
    } else {
        CountSent(IsisPortStatsNode::kL2PsnpTx, IsisRouterStatsNode::kL2PsnpTx, S::kL2PsnpTx);
    }
}

void EISISStateMachine::ForEachLspEntry(const EISISMessage& pdu,
                                        const std::function<void(const EISISClvLSPEntry::LSPEntry&)>& fn)
{
    for (const EISISClvPtr& clv : pdu.GetClvs()) {
        const auto* entries = EISISClvRows::As<EISISClvLSPEntry>(clv.Get());
        if (entries == nullptr) continue;
        EISISClvLSPEntry::LSPEntry e;
        for (unsigned i = 0; entries->GetLSPEntry(i, e.lspId, e.remainingLifetime, e.sequenceNumber, e.checksum); ++i) {
            fn(e);
        }
    }
}

void EISISStateMachine::DumpSnpEntries(const EISISMessage& pdu)
{
    if (!IsTraceOn(EISISTraceLevel::kState)) return;
    TraceText(EISISTraceLevel::kState, kSnpHeader);
    ForEachLspEntry(pdu, [this](const EISISClvLSPEntry::LSPEntry& e) {
        TraceText(EISISTraceLevel::kState, LspLine(e.lspId, e.remainingLifetime, e.sequenceNumber, e.checksum));
    });
}

// --- received CSNPs and PSNPs -----------------------------------------------------------------

EISISNeighbor* EISISStateMachine::FindUpNeighbour(const EIsisRouterId& snpa)
{
    NeighbourList::iterator it = FindNeighbour(snpa);
    if (it == neighbours.end()) return nullptr;
    return AdjacencyUp(**it) ? it->get() : nullptr;
}

bool EISISStateMachine::AdjacencyUp(const EISISNeighbor& neighbour) const
{
    if (threeWayInUse) return threeWayClv != nullptr && threeWayClv->GetState() == EISISClvP2PThreeWayAdj::kUp;
    return neighbour.GetState() == EISISNeighbor::kStateUp;
}

namespace {

// The LSP entries of a CSNP or PSNP in PDU order, traced; false when the
// PDU has no LSP entries CLV (a PSNP without one asks for nothing).
bool CollectSnpEntries(EISISStateMachine& engine, EISISNeighbor& neighbour, const EISISMessage& pdu,
                       const EIsisRouterId& sender, std::vector<SnpEntry>& out, bool headerFirst)
{
    const bool tracing = engine.IsTraceOn(EISISTraceLevel::kState);
    if (headerFirst && tracing) engine.TraceText(EISISTraceLevel::kState, kSnpHeader);
    const bool found = std::any_of(pdu.GetClvs().begin(), pdu.GetClvs().end(), [](const EISISClvPtr& clv) {
        return EISISClvRows::As<EISISClvLSPEntry>(clv.Get()) != nullptr;
    });
    if (!found) return false;
    if (!headerFirst && tracing) engine.TraceText(EISISTraceLevel::kState, kSnpHeader);
    EISISStateMachine::ForEachLspEntry(pdu, [&](const EISISClvLSPEntry::LSPEntry& e) {
        if (tracing) {
            engine.TraceText(EISISTraceLevel::kState, LspLine(e.lspId, e.remainingLifetime, e.sequenceNumber, e.checksum));
        }
        out.push_back({&neighbour, sender, e.lspId, e.remainingLifetime, e.sequenceNumber, e.checksum});
    });
    return true;
}

// ISO 10589 7.3.15.2 takes the entries as sorted; strictly ascending.
bool AreEntriesAscending(const std::vector<SnpEntry>& entries)
{
    return std::adjacent_find(entries.begin(), entries.end(), [](const SnpEntry& a, const SnpEntry& b) {
               return !(a.lspId < b.lspId);
           }) == entries.end();
}

}  // namespace

void EISISStateMachine::ProcessCsnp(EISISNeighbor& neighbour, EISISBaseCompleteSequence& csnp, bool mgroup)
{
    EIsisRouterId sender;
    csnp.GetSourceId(sender);
    std::vector<SnpEntry> entries;
    // ISO 10589 7.3.15.2 c: a CSNP without LSP entries (that of an empty
    // database, or of a range its sender holds nothing of) says that the
    // neighbour lacks every LSP of its range.
    CollectSnpEntries(*this, neighbour, csnp, sender, entries, true);
    if (!AreEntriesAscending(entries)) {
        TraceText(EISISTraceLevel::kProtocol,
                  "Received CSNP does not contain LSP entries sorted in ascending LSP ID order, "
                  "rejecting as per section 9.10/9.11 of ISO/IEC 10589\n");
        return;
    }
    if (lsdb == nullptr) return;
    lsdb->ProcessCsnpEntries(*this, csnp.GetStartLspId(), csnp.GetEndLspId(), entries, mgroup);
    if (grEnabled && (grMode == 1 || grMode == 2)) CheckCsnpSet(csnp.GetStartLspId(), csnp.GetEndLspId(), entries);
}

void EISISStateMachine::ProcessPsnp(EISISNeighbor& neighbour, EISISBasePartialSequence& psnp, bool mgroup)
{
    EIsisRouterId sender;
    psnp.GetSourceId(sender);
    std::vector<SnpEntry> entries;
    if (!CollectSnpEntries(*this, neighbour, psnp, sender, entries, false)) return;
    if (!AreEntriesAscending(entries)) {
        TraceText(EISISTraceLevel::kProtocol,
                  "Received PSNP does not contain LSP entries sorted in ascending LSP ID order, "
                  "rejecting as per section 9.12/9.13 of ISO/IEC 10589\n");
        return;
    }
    if (lsdb == nullptr) return;
    lsdb->ProcessPsnpEntries(*this, entries, mgroup);
}
