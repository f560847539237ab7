// Link State Updates leaving the interface: the flood queue and its paced
// bursts (RFC 2328 13.3), the size limit of one update and the tracking
// reports of the LSAs as they leave.
#include <algorithm>

#include "eOSPFEngineWords.h"
#include "ePort.h"
#include "eOSPFInterfaceStateMachine.h"
#include "eOSPFLSDBInterface.h"
#include "eOSPFNeighborStateMachineList.h"
#include "eOSPFRouterId.h"
#include "eOSPFStateMachine.h"
#include "linklist.h"
#include "ov_txtimestamp.h"

namespace {

using EOSPFEngineWords::HexId;

// Engine counters of sent LSAs by LS type.
int SentCounter(uint8_t lsType)
{
    switch (lsType) {
    case kOSPFLSRouter: return 5;
    case kOSPFLSNetwork: return 6;
    case kOSPFLSSummaryIP: return 7;
    case kOSPFLSSummaryAS: return 8;
    case kOSPFLSExternalAS: return 9;
    case kOSPFLSNSSA: return 10;
    case kOSPFLSOpaqueLocal: return 11;
    case kOSPFLSOpaqueArea: return 12;
    case kOSPFLSOpaqueDomain: return 13;
    default: return -1;
    }
}

constexpr int kCounterUpdatesTx = 1;
constexpr int kCounterLSAsTx = 3;

}  // namespace

bool EOSPFInterfaceStateMachine::SendLinkStateUpdate(EOSPFLinkStateUpdate& update,
                                                     const EmProto_EIPAddress& destination, struct list* tracking)
{
    if (m_engine == nullptr || m_database == nullptr) {
        if (tracking != nullptr) list_destroy(tracking);
        return false;
    }
    if (m_engine->IsTraceEnabled(4)) {
        if (m_engine->IsTraceEnabled(8)) {
            std::string text = "Sending Link State Update. Number of LSAs. " + std::to_string(update.lsas.size()) + "\n";
            for (const auto& lsa : update.lsas) {
                const EOSPFLSAHeader& h = lsa->GetHeader();
                text += "\ttype:" + std::to_string(lsa->GetLSType()) + ", seq:" + std::to_string(h.lsSequenceNumber) +
                        ", adv:" + HexId(h.advertisingRouter) + ", lsid:" + HexId(h.linkStateId) + "\n";
            }
            m_engine->Trace(8, text);
        }
        if (update.GetPacketLength() > m_database->GetEffectiveMtu()) {
            m_engine->Trace(4, Prefix() + ", Transmitting packet size greater than MTU, IP should fragment it \n");
        }
    }
    m_engine->FillHeader(update);
    const bool sent = tracking != nullptr ? m_engine->SendPacketTimestamped(update, destination, tracking)
                                          : m_engine->SendPacket(update, destination);
    if (!sent) {
        return false;
    }
    m_engine->IncrementStat(EOSPFStateMachine::kStatUpdateTx);
    m_engine->AddToCounter(kCounterUpdatesTx, 1);
    m_engine->AddToCounter(kCounterLSAsTx, static_cast<int32_t>(update.lsas.size()));
    for (const auto& lsa : update.lsas) {
        const int counter = SentCounter(lsa->GetLSType());
        if (counter >= 0) {
            m_engine->AddToCounter(counter, 1);
        }
    }
    return true;
}

bool EOSPFInterfaceStateMachine::CanFlood() const
{
    if (m_neighbors == nullptr) {
        return false;
    }
    if (m_state == kDR || m_state == kBackup || m_state == kPointPoint) {
        return m_neighbors->AnyAbove(EOSPFNeighborStateMachine::kExStart);
    }
    if (m_state == kDROther) {
        return m_neighbors->IsAbove(m_drRouterId, EOSPFNeighborStateMachine::kExStart) ||
               m_neighbors->IsAbove(m_bdrRouterId, EOSPFNeighborStateMachine::kExStart);
    }
    return false;
}

bool EOSPFInterfaceStateMachine::CanFloodAsDR() const
{
    return m_neighbors != nullptr && m_state == kDR && m_neighbors->AnyAbove(EOSPFNeighborStateMachine::kExStart);
}

void EOSPFInterfaceStateMachine::QueueForFlooding(const EOSPFHeaderSet& headers)
{
    if (!CanFlood()) {
        return;
    }
    for (const auto& entry : headers) {
        m_floodQueue[entry.first] = entry.second;
    }
    ArmFloodTimer(1);
}

void EOSPFInterfaceStateMachine::QueueForDRFlooding(const EOSPFHeaderSet& headers)
{
    if (!CanFloodAsDR()) {
        return;
    }
    for (const auto& entry : headers) {
        m_floodQueue[entry.first] = entry.second;
    }
    ArmDRFloodTimer(1);
}

void EOSPFInterfaceStateMachine::ArmFloodTimer(int ms)
{
    if (CanFlood()) {
        ScheduleTimer(m_floodTimer, kFloodTimer, ms);
    }
}

void EOSPFInterfaceStateMachine::ArmDRFloodTimer(int ms)
{
    if (CanFloodAsDR()) {
        ScheduleTimer(m_drFloodTimer, kDRFloodTimer, ms);
    }
}

void EOSPFInterfaceStateMachine::FloodQueued()
{
    FloodBurst(false);
}

void EOSPFInterfaceStateMachine::FloodQueuedAsDR()
{
    FloodBurst(true);
}

void EOSPFInterfaceStateMachine::FinishFlood()
{
    m_database->DropFlushedCopies();
    if (m_neighbors != nullptr) {
        m_neighbors->StartRetransmitTimers(static_cast<int>(m_database->GetLSARetransmitTime() * 1000));
    }
    m_database->ScheduleRouterLsaCheck(1);
}

void EOSPFInterfaceStateMachine::FloodBurst(bool asDR)
{
    if (m_engine == nullptr || m_database == nullptr || m_state == kDown) {
        return;
    }
    const EOSPFRouter* router = m_database->GetRouter();
    const uint32_t gap = router != nullptr ? router->GetInterFloodLSUpdateBurstGap() : 1;
    // A budget of 0 would never flood: it counts as 1.
    uint32_t budget = router != nullptr ? std::max<uint32_t>(router->GetMaxFloodLSUpdatesPerBurst(), 1) : 1;
    bool sent = false;
    auto rearm = [&](uint32_t ms) {
        if (asDR) {
            ArmDRFloodTimer(static_cast<int>(ms));
        } else {
            ArmFloodTimer(static_cast<int>(ms));
        }
    };
    for (;;) {
        if (m_floodQueue.empty()) {
            FinishFlood();
            return;
        }
        if (budget == 0) {
            rearm(gap);
            return;
        }
        uint32_t wait = 1;
        EPort* port = m_engine->GetPort();
        if (port != nullptr && !port->RateLimitCheck(kRateLimiter, wait)) {
            rearm(sent ? std::max(gap, wait) : wait);
            m_engine->AddToCounter(EOSPFStateMachine::kRateLimited, 1);
            return;
        }
        const uint32_t mtu = m_database->GetEffectiveMtu();
        const unsigned limit = mtu > 100 ? mtu - 100 : 0;
        EOSPFLinkStateUpdate update;
        EOSPFHeaderSet sentSet;
        struct list* tracking = nullptr;
        while (!m_floodQueue.empty()) {
            auto first = m_floodQueue.begin();
            const EOSPFLSAHeader queued = first->second;
            EOSPFLSDBInterface::TrackingOptions options;
            EOSPFLSABase* lsa =
                asDR ? m_database->FindRetransmissionLSA(queued) : m_database->FindFloodLSA(queued, options);
            if (lsa == nullptr) {
                m_floodQueue.erase(first);
                continue;
            }
            if (!asDR && queued.lsAge == EOSPFLSAHeader::kMaxAge) {
                lsa->GetHeader().lsAge = EOSPFLSAHeader::kMaxAge;
            }
            std::unique_ptr<EOSPFLSABase> copy(lsa->Clone());
            EmProto_EBlob scratch;
            const unsigned n = copy->Encode(scratch, 0);
            const uint16_t checksum = EOSPFLSABase::ComputeChecksum(scratch, 0, n);
            copy->GetHeader().lsChecksum = checksum;
            copy->GetHeader().checksumValid = true;
            if (!update.AddLsa(*copy, checksum, limit)) {
                break;  // full: the header waits for the next update
            }
            EOSPFLSAHeader h = copy->GetHeader();
            h.lsType = copy->GetLSType();
            h.length = static_cast<uint16_t>(n);
            if (!asDR) {
                sentSet[first->first] = h;
            }
            if (h.lsAge > 3599 && m_neighbors != nullptr) {
                m_neighbors->AddMaxAgeCopies(*copy);
            }
            for (auto& option : options) {
                if (option.kind == EOSPFLSDBInterface::ETrackingOption::kCPDP) {
                    static const struct {
                        int32_t type;
                        uint8_t codes[2];
                        const char* texts[2];
                    } kCPDP[] = {
                        {2, {1, 0}, {"Enable Start for Route Range ", nullptr}},
                        {3, {2, 0}, {"Enable End for Route Range ", nullptr}},
                        {4, {3, 0}, {"Disable Start for Route Range ", nullptr}},
                        {5, {4, 0}, {"Disable End for Route Range ", nullptr}},
                        {6, {1, 2}, {"Enable Start for Route Range ", "Enable End for Route Range "}},
                        {7, {3, 4}, {"Disable Start for Route Range ", "Disable End for Route Range "}},
                    };
                    for (const auto& row : kCPDP) {
                        if (row.type != option.type) continue;
                        for (int i = 0; i < 2 && row.texts[i] != nullptr; ++i) {
                            ov_comp_id_short id{};
                            const std::size_t length = std::min<std::size_t>(option.name.size() + 1, OV_COMP_ID_SHORT_MAX);
                            id.len = static_cast<uint16_t>(length);
                            std::memcpy(id.bytes, option.name.c_str(), length);
                            if (tracking == nullptr) tracking = ov_txtimestamp_comp_list_create();
                            if (tracking != nullptr) ov_txtimestamp_comp_list_add(tracking, id, row.codes[i]);
                            if (m_engine->IsTraceEnabled(6)) m_engine->Trace(6, row.texts[i] + option.name + "\n");
                        }
                    }
                } else if (option.kind == EOSPFLSDBInterface::ETrackingOption::kES) {
                    if (option.sequence != 0 && (option.type == EOSPFLSDBInterface::ETrackingOption::kReadvertiseDone ||
                                                 option.type == EOSPFLSDBInterface::ETrackingOption::kAgeOutDone)) {
                        if (m_engine->IsTraceEnabled(5)) {
                            m_engine->Trace(5, option.type == EOSPFLSDBInterface::ETrackingOption::kAgeOutDone
                                                   ? "Ageing-Out Event Completed for Route Range/User LSA " +
                                                         std::to_string(option.sequence) + "\n"
                                                   : "Readvertisement/Link Deletion Event Completed for Route "
                                                     "Range/User LSA" + std::to_string(option.sequence) + "\n");
                        }
                        m_engine->ReplyES(static_cast<uint32_t>(option.sequence), 0, std::string());
                    }
                } else if (m_engine->IsTraceEnabled(2)) {
                    m_engine->Trace(2, "Something terribly went wrong in code. Found tracking option but tracking type "
                                       "is neither CP/DP nor ES");
                }
                if (option.object != nullptr) {
                    option.object->ConsumeTrackingOption(option);
                }
            }
            m_floodQueue.erase(first);
        }
        if (!update.lsas.empty()) {
            if (!asDR && m_neighbors != nullptr) {
                m_neighbors->MergeRetransmissionLists(sentSet);
            }
            SendLinkStateUpdate(update, GetFloodDestination(), tracking);
            tracking = nullptr;
            sent = true;
        } else if (tracking != nullptr) {
            list_destroy(tracking);
        }
        if (m_floodQueue.empty()) {
            FinishFlood();
            return;
        }
        --budget;
    }
}
