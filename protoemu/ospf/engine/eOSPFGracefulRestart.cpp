// What lets an adjacency survive a restart of the neighbouring router:
// graceful-restart helping driven by its grace LSAs (RFC 3623), the
// out-of-band resynchronisation announced in link-local signalling (RFC
// 4811, 4812: the LR and RS bits and the R bit of Database Descriptions).
#include "eOSPFInterfaceStateMachine.h"
#include "eOSPFLSAOpaque.h"
#include "eOSPFLSDBInterface.h"
#include "eOSPFNeighborStateMachine.h"
#include "eOSPFStateMachine.h"
#include "eOSPFTeTlv.h"

namespace {

std::string ReasonText(uint32_t reason)
{
    std::string text;
    WriteRestartReason(reason, text);
    return text;
}

}  // namespace

void EOSPFNeighborStateMachine::CountHelperAttempt()
{
    if (m_engine != nullptr) {
        m_engine->AddToCounter(EOSPFStateMachine::kHelperModeAttempted, 1);
    }
}

void EOSPFNeighborStateMachine::ClearHelperState()
{
    m_helperMode = 0;
    m_gracePeriod = 0;
    m_restartReason = 0;
    CancelTimer(m_graceTimer);
}

bool EOSPFNeighborStateMachine::EvaluateGraceLSA(const EOSPFLSABase& lsa, bool& ended)
{
    const auto* grace = dynamic_cast<const EOSPFLSAOpaqueLocal*>(&lsa);
    if (grace == nullptr) {
        return false;
    }
    const uint16_t age = lsa.GetHeader().lsAge;
    ended = age > 3599;
    uint16_t length = 0;
    uint32_t period = 0, reasonWord = 0, address = 0;
    const bool hasPeriod = grace->GetGraceTlv(kOSPFGracePeriod, length, period);
    const bool hasReason = grace->GetGraceTlv(kOSPFGraceRestartReason, length, reasonWord);
    const bool hasAddress = grace->GetGraceTlv(kOSPFGraceInterfaceAddress, length, address);
    const uint32_t reason = reasonWord >> 24;
    const int32_t type = m_database != nullptr ? m_database->GetNetworkType() : 0;
    const bool checkAddress = type == ELSInterface::kNetworkBroadcast || type == 3;
    // The TLV carries the address's bytes big-endian: as a word it is in
    // host order.
    EmProto_EIPAddress tlvAddress;
    {
        const unsigned char b[4] = {static_cast<unsigned char>(address >> 24),
                                    static_cast<unsigned char>(address >> 16),
                                    static_cast<unsigned char>(address >> 8), static_cast<unsigned char>(address)};
        tlvAddress.Set(b, EmProto_EIPAddress::kFamilyIPv4);
    }
    auto missing = [this]() {
        Trace(8, "Expected TLVs/TLV values not present\n");
        return false;
    };
    if (ended) {
        // The neighbour's restart is over.
        Trace(7, "Received Max Aged LSA\n");
        ended = false;
        if (!hasPeriod) return missing();
        if (period != m_gracePeriod) {
            Trace(8, "Received Max Aged LSA's Grace Period is different\n");
            return false;
        }
        if (!hasReason) return missing();
        if (reason != m_restartReason) {
            Trace(8, "Received Max Aged LSA's Restart Reason is different\n");
            return false;
        }
        if (checkAddress) {
            if (!hasAddress) return missing();
            if (tlvAddress != m_address) {
                Trace(8, "Received Max Aged LSA's IP Interface Addr is different\n");
                return false;
            }
        }
        ended = true;
        if (m_helperMode) {
            Trace(7, "Working as helper mode successfully done\n");
            CancelTimer(m_graceTimer);
            m_gracePeriod = 0;
            m_restartReason = 0;
        }
        return true;
    }
    // The neighbour restarts (RFC 3623 3.1).
    if (!hasPeriod) return missing();
    if (period == 0 || period <= age) {
        Trace(8, "Grace Period does not satisfy to enter Helper Mode\n");
        return false;
    }
    Trace(8, "Grace Period: " + std::to_string(period) + "\n");
    m_gracePeriod = period;
    if (!hasReason) return missing();
    const uint8_t accepted = m_database != nullptr ? m_database->GetRestartOptions() : 0;
    if (reason > 7 || (accepted & (1u << reason)) == 0) {
        Trace(7, "Received Restart Reason " + ReasonText(reason) + " is not Enabled\n");
        return false;
    }
    Trace(8, "Restart Reason: " + ReasonText(reason) + "\n");
    m_restartReason = reason;
    if (checkAddress) {
        if (!hasAddress) {
            Trace(8, "Could not find Address TLV in Broadcast\n");
            return missing();
        }
        Trace(8, "IP Address: " + tlvAddress.ToString() + "\n");
        if (tlvAddress != m_address) {
            Trace(8, "Address Mismatch\n");
            return false;
        }
    }
    if (m_helperMode) {
        Trace(7, "Working in Helper mode: rescheduling Grace Timer\n");
        ScheduleTimer(m_graceTimer, kGraceTimer, static_cast<int>(m_gracePeriod * 1000));
    } else {
        Trace(7, "Initiating working as Helper Router\n");
        ScheduleTimer(m_graceTimer, kGraceTimer, static_cast<int>(m_gracePeriod * 1000));
        m_helperMode = 1;
        CountHelperAttempt();
    }
    return true;
}

bool EOSPFNeighborStateMachine::ProcessLls(const EOSPFPacketRef& packet)
{
    const EOSPFHello* hello = packet.GetHello();
    if ((hello->GetOptions() & EOSPFMessage::kOptionL) == 0) {
        m_oobCapable = 0;
        return false;
    }
    if (!hello->lls.IsValid()) {
        Trace(7, "Authentication failed: ingnoring LLS data\n");
        m_oobCapable = 0;
        return false;
    }
    Trace(8, "RECV Hello with LLS data\n");
    const auto* eo = dynamic_cast<const EOspfEOTlv*>(hello->lls.FindTlv(kOspfLlsExtendedOptions));
    if (eo == nullptr) {
        m_oobCapable = 0;
        return false;
    }
    const bool lr = (eo->GetOptions() & EOspfEOTlv::kLR) != 0;
    const bool rs = (eo->GetOptions() & EOspfEOTlv::kRS) != 0;
    Trace(8, std::string("RECV Hello with EO-Tlv, LR = ") + (lr ? "1" : "0") + " RS = " + (rs ? "1" : "0") + "\n");
    if (!lr) {
        m_oobCapable = 0;
    } else if (!m_oobCapable) {
        m_oobCapable = 1;
        Trace(6, "The neighbor is Graceful Restart capable\n");
    }
    if (rs && m_state == kFull && m_database != nullptr && m_database->GetGracefulRestart()) {
        // RFC 4812 2.4: the restarting neighbour keeps its adjacency while
        // it resynchronises; answer its hello at once.
        if (m_ism != nullptr) {
            m_ism->SendUnicastHello(packet.GetSource());
        }
        if (!m_resyncPending) {
            Trace(7, "Graceful restart enabled, Nbr State full: Starting Resync timer, skipping 1-way received\n");
            ScheduleTimer(m_resyncTimer, kResyncTimer, static_cast<int>(m_database->GetDeadInterval() * 1000));
            CountHelperAttempt();
        }
        m_resyncPending = 1;
        return true;
    }
    return false;
}

void EOSPFNeighborStateMachine::EndResync(const char* trace)
{
    Trace(7, trace);
    m_resyncInProgress = 0;
    m_resyncPending = 0;
    CancelTimer(m_resyncTimer);
    PostSelf(kSeqNumberMismatch);
}

bool EOSPFNeighborStateMachine::CheckResyncBit(const EOSPFDatabaseDescription& dbd)
{
    const bool r = dbd.TestFlags(EOSPFDatabaseDescription::kFlagR);
    if (!m_oobCapable) {
        if (r) {
            EndResync("Received R bit set in DBD, neighbor is OOB incapable\n");
            return false;
        }
        if (m_resyncInProgress) {
            EndResync("Received R bit unset in DBD, OOB re-sync flag is ON\n");
            return false;
        }
        return true;
    }
    if (m_resyncInProgress) {
        if (r) return true;
        EndResync("Received R bit unset in DBD, OOB re-sync flag is ON\n");
        return false;
    }
    if (!r) {
        return true;
    }
    const uint8_t all = EOSPFDatabaseDescription::kFlagI | EOSPFDatabaseDescription::kFlagM |
                        EOSPFDatabaseDescription::kFlagMS;
    if (m_state == kFull && (dbd.GetFlags() & all) == all) {
        m_resyncInProgress = 1;
        CancelTimer(m_resyncTimer);
        Trace(7, "Received DBD with R bit set, Nbr is OOB capable: Starting work in Helper mode, changing state to "
                 "ExStart\n");
        Apply(kOOBResync);
        return true;
    }
    if (m_state >= kExchange) {
        Trace(7, "OOB-Resync flag is OFF, R bit in DBD is ON, but neighbor state is not FULL\n");
        CancelTimer(m_resyncTimer);
        m_resyncPending = 0;
        PostSelf(kSeqNumberMismatch);
    }
    return false;
}

bool EOSPFNeighborStateMachine::OnDatabaseChanged(bool endResyncs, bool endHelperModes)
{
    bool helpingEnded = false;
    if (endResyncs && m_resyncPending) {
        m_resyncPending = 0;
        CancelTimer(m_resyncTimer);
        PostSelf(k1WayReceived);
        Trace(7, " LSDB changed, generating 1-way received event\n");
        CountHelperFailure();
    }
    if (endHelperModes && m_helperMode) {
        m_helperMode = 0;
        CancelTimer(m_graceTimer);
        Trace(7, " LSDB changed, Coming out of Helper mode\n");
        CountHelperFailure();
        helpingEnded = true;
    }
    return helpingEnded;
}
