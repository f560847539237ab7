// The acceptance checks every received PDU passes before its receiver acts
// on it (ISO 10589 7.3.15.1, 7.3.15.2, 8.4.2; RFC 8202 for instances):
// adjacency, level and maximum area addresses, clear-text password,
// instance identifier, area addresses and supported protocols, with the
// auto-adjust of areas and protocols a hello may cause. Then the front of
// each receiver: the outcome traced and counted.
#include <cstring>
#include <sstream>

#include "eISISEngineShared.h"
#include "eISISClvCodePoints.h"
#include "eISISHello.h"
#include "eISISLinkState.h"
#include "eISISRouter.h"
#include "eISISSequence.h"
#include "eISISServer.h"
#include "eISISStateMachine.h"
#include "eISISStatistics.h"
#include "eIsisCircuitDatabase.h"
#include "eStatList.h"
#include "eTrace.h"

namespace {

// A header that says 0 means 3 (ISO 10589 9.1), either way round.
constexpr uint32_t kDefaultMaxAreas = 3;

uint32_t NormalisedMaxAreas(uint32_t n) { return n == 0 ? kDefaultMaxAreas : n; }

bool IsHelloPduType(uint32_t type)
{
    return EISISPduRows::IsOneOf<EISISHelloL1, EISISHelloL2, EISISHelloPP>(type);
}

std::string SourceIdText(const EISISMessage& pdu)
{
    EIsisRouterId id;
    pdu.GetSourceId(id);
    return id.ToHexString();
}

std::string AreaText(const EmProto_EBlob& area) { return area.ToHexString(true); }

}  // namespace

size_t EISISStateMachine::MaxLanNeighbours() const
{
    return services != nullptr ? services->GetGlobalSettings().maxLanNeighbours
                               : EISISGlobalSettings::kDefaultMaxLanNeighbours;
}

void EISISStateMachine::AddReason(Acceptance& out, const std::string& reason) const
{
    if (IsTraceOn(EISISTraceLevel::kPdu)) out.reasons.push_back(reason);
}

// --- single checks --------------------------------------------------------------------

EISISStateMachine::NeighbourList::iterator EISISStateMachine::FindNeighbour(const EIsisRouterId& snpa)
{
    for (auto it = neighbours.begin(); it != neighbours.end(); ++it) {
        if ((*it)->GetSnpa() == snpa) return it;
    }
    return neighbours.end();
}

void EISISStateMachine::CheckAdjacencyExists(const EISISMessage& pdu, Acceptance& out)
{
    if (FindNeighbour(pdu.GetSourceMACAddress()) != neighbours.end()) return;
    out.reject = true;
    std::string reason = "\tNo Adjacency to " + SourceIdText(pdu);
    if (networkType == kNetworkBroadcast) reason += " via interface " + pdu.GetSourceMACAddress().ToHexString();
    AddReason(out, reason + "\n");
}

void EISISStateMachine::CheckLevelAndAreaCount(const EISISMessage& pdu, Acceptance& out)
{
    const auto received = static_cast<uint32_t>(pdu.GetLevel());
    if ((received & level) != level) {
        if (HasTwin()) {
            out.ignore = true;
        } else {
            out.reject = true;
            AddReason(out, "\tLevel Mismatch: received level " + std::to_string(received) + " instead of " +
                               std::to_string(level) + "\n");
        }
    }
    if (level != 1) return;
    const uint32_t areas = pdu.GetMaxAreaAddresses();
    if (NormalisedMaxAreas(areas) != NormalisedMaxAreas(maxAreaAddresses)) {
        out.reject = true;
        AddReason(out, "\tMaximum Areas Mismatch: received " + std::to_string(areas) + " instead of " +
                           std::to_string(maxAreaAddresses) + "\n");
    }
    // RFC 6325 4.2.4.1: TRILL IS-IS runs one area.
    if (GetEmulationMode() == EISISServer::kModeTrill && !out.reject && areas != 1) {
        out.reject = true;
        AddReason(out, "\tMaximum Area Addresses: received " + std::to_string(areas) + " instead of 1\n");
    }
}

void EISISStateMachine::CheckClearTextPassword(const EISISMessage& pdu, Acceptance& out)
{
    // Most circuits ask for no password at all: then no PDU kind needs one.
    constexpr auto kClearText = static_cast<uint32_t>(EISISAuthSettings::kClearText);
    if (static_cast<uint32_t>(interfaceConfig.GetAuthType()) != kClearText && areaAuthType != kClearText &&
        domainAuthType != kClearText) {
        return;
    }
    const uint32_t type = pdu.GetPduType();
    uint32_t authType = 0;
    const std::vector<std::string>* accepted = nullptr;
    const std::string* password = nullptr;
    // Hellos take the circuit's passwords, the other PDUs of the base
    // protocol their level's: the area's (level 1) or the domain's.
    const EISISPduRows::PduRow* row = EISISPduRows::Find(type);
    if (IsHelloPduType(type)) {
        authType = static_cast<uint32_t>(interfaceConfig.GetAuthType());
        accepted = &interfaceConfig.GetAcceptedPasswords();
        password = &interfaceConfig.GetAuthKey();
    } else if (row != nullptr && row->standard && row->level == 1) {
        authType = areaAuthType;
        accepted = &areaReceivePasswords;
        password = &areaPassword;
    } else if (row != nullptr && row->standard && row->level == 2) {
        authType = domainAuthType;
        accepted = &domainReceivePasswords;
        password = &domainPassword;
    } else {
        return;
    }
    if (authType != EISISAuthSettings::kClearText) return;
    const auto* auth = receivedClvs.Find<EISISClvAuInformation>(pdu);
    // A circuit that asks for a password takes no PDU without one.
    if (auth == nullptr) {
        out.reject = true;
        AddReason(out, "\t Password mismatch error in packet received from " + SourceIdText(pdu) + "\n");
        return;
    }
    bool match = false;
    if (auth->valueType == EISISClvAuInformation::kClearText) {
        const std::string value(reinterpret_cast<const char*>(auth->value.GetData()), auth->value.GetSize());
        match = accepted->empty() && password->empty();
        for (const std::string& p : *accepted) match = match || p == value;
        match = match || value == *password;
    }
    if (!match) {
        out.reject = true;
        AddReason(out, "\t Password mismatch error in packet received from " + SourceIdText(pdu) + "\n");
    }
}

void EISISStateMachine::CheckInstanceIdentifier(const EISISMessage& pdu, Acceptance& out)
{
    if (GetEmulationMode() != EISISServer::kModeIsis) return;
    const auto* clv = receivedClvs.Find<EISISClvInstanceIdentifier>(pdu);
    if (clv == nullptr) return;
    std::vector<EISISRouter::InstanceEntry> instances;
    {
        IsisConfigReadLock guard(port);
        const EISISRouter* router = FindRouterConfig();
        if (router == nullptr || !router->IsMultiInstance()) return;
        instances = router->GetInstances();
    }
    bool pass = false;
    for (const EISISRouter::InstanceEntry& entry : instances) {
        if (entry.instanceId != clv->GetIID()) continue;
        // RFC 8202 2: the standard instance carries no topology ids, and
        // only in hellos.
        if (entry.instanceId == 0) {
            pass = IsHelloPduType(pdu.GetPduType()) && clv->GetITIDCount() == 0;
            break;
        }
        if (!entry.enabled) continue;
        for (unsigned i = 0; i < clv->GetITIDCount() && !pass; ++i) {
            for (uint16_t itid : entry.topologyIds) pass = pass || itid == clv->GetITID(i);
        }
        if (pass) break;
    }
    if (!pass) {
        out.reject = true;
        out.ignore = true;
    }
}

namespace {

// The area addresses of a CLV value read where it lies, each whole (the
// value a made area CLV keeps in place): what the CLV answers, without it.
struct InPlaceAreas {
    const unsigned char* d;
    uint32_t size;

    // Whether the decode keeps the value as it lies: every address of
    // one octet or more, none past the value's end.
    bool Whole() const
    {
        if (size == 0) return false;
        for (uint32_t q = 0; q < size; q += 1u + d[q]) {
            if (d[q] == 0 || q + 1u + d[q] > size) return false;
        }
        return true;
    }
    unsigned GetCount() const
    {
        unsigned count = 0;
        for (uint32_t q = 0; q < size; q += 1u + d[q]) ++count;
        return count;
    }
    bool GetAreaAddress(unsigned index, EmProto_EBlob& out) const
    {
        for (uint32_t q = 0; q < size; q += 1u + d[q], --index) {
            if (index == 0) {
                out.Assign(d + q + 1, d[q]);
                return true;
            }
        }
        return false;
    }
};

}  // namespace

bool EISISStateMachine::AreasShareOneQuietly(const unsigned char* value, uint32_t length) const
{
    // Only the plain outcome of a match is taken here: a line to write or
    // the TRILL area rule takes the whole check.
    if (value == nullptr || IsTraceOn(EISISTraceLevel::kPdu) || GetEmulationMode() == EISISServer::kModeTrill) {
        return false;
    }
    for (uint32_t q = 0; q < length; q += 1u + value[q]) {
        const uint32_t size = value[q];
        const unsigned char* address = value + q + 1;
        for (auto own = areaAddresses.Begin(); own != areaAddresses.End(); ++own) {
            if (own->GetSize() == size && (size == 0 || std::memcmp(own->GetData(), address, size) == 0)) return true;
        }
    }
    return false;
}

void EISISStateMachine::CheckAreaAddresses(const EISISClvAreaAddresses* areas, Acceptance& out)
{
    if (areas == nullptr) return;
    // A received CLV's addresses are compared where they lie.
    uint32_t length = 0;
    const unsigned char* value = areas->InPlaceValue(length);
    if (AreasShareOneQuietly(value, length)) return;
    CheckAreaList(*areas, out);
}

void EISISStateMachine::CheckAreaAddressesOf(const EISISMessage& pdu, Acceptance& out)
{
    // A received LSP's area CLV is read where it lies unless it is made
    // already, or would not be kept as it lies (then the CLV answers).
    const unsigned char* value = nullptr;
    uint32_t length = 0;
    if (pdu.PeekUnmadeClv(EISISClvRows::CodeOf<EISISClvAreaAddresses>(), value, length)) {
        const InPlaceAreas areas{value, length};
        if (areas.Whole()) {
            if (AreasShareOneQuietly(value, length)) return;
            CheckAreaList(areas, out);
            return;
        }
    }
    CheckAreaAddresses(receivedClvs.Find<EISISClvAreaAddresses>(pdu), out);
}

template <class Areas>
void EISISStateMachine::CheckAreaList(const Areas& areas, Acceptance& out)
{
    bool match = false;
    // The last area read, for the TRILL check; read again only there.
    unsigned lastIndex = 0;
    bool haveLast = false;
    // The reason names every area; it is written only while level 6 is.
    const bool tracing = IsTraceOn(EISISTraceLevel::kPdu);
    std::string list;
    EmProto_EBlob& area = receivedArea;
    // The count of addresses read in place is a walk of the value: once.
    const unsigned count = areas.GetCount();
    for (unsigned i = 0; i < count; ++i) {
        if (!areas.GetAreaAddress(i, area)) continue;
        if (tracing) {
            if (!list.empty()) list += ", ";
            list += AreaText(area);
        }
        lastIndex = i;
        haveLast = true;
        if (!match && areaAddresses.Contains(area)) {
            match = true;
            break;
        }
    }
    if (!match) {
        if (HasTwin()) {
            out.ignore = true;
        } else {
            out.reject = true;
            AddReason(out, "\tArea Mismatch: none of my areas match any of {" + list + "}\n");
        }
    }
    // RFC 6325 4.2.4.1: the one TRILL area is 00.
    if (GetEmulationMode() == EISISServer::kModeTrill && !out.reject) {
        EmProto_EBlob last;
        if (haveLast) areas.GetAreaAddress(lastIndex, last);
        const bool single = haveLast && last.GetSize() == 1 && last.GetData()[0] == 0;
        if (!single) {
            out.reject = true;
            AddReason(out, "\tNot single Area address(00): Received is " + (haveLast ? AreaText(last) : std::string()) +
                               "\n");
        }
    }
}

void EISISStateMachine::AdoptProtocolsSupported(const EISISClvProtocolSupported* received)
{
    EISISClvProtocolSupported adopted;
    if (received != nullptr) adopted = *received;
    bool equal = adopted.GetCount() == protocolsSupported.GetCount();
    for (unsigned i = 0; i < adopted.GetCount() && equal; ++i) {
        uint8_t a = 0;
        uint8_t b = 0;
        adopted.GetProtocol(i, a);
        protocolsSupported.GetProtocol(i, b);
        equal = a == b;
    }
    if (equal) return;
    if (IsTraceOn(EISISTraceLevel::kPdu) && interfaceConfig.IsAutoAdjustProtocols()) {
        std::ostringstream text;
        text << " Auto-adjust: Set supported protocols to: ";
        if (adopted.GetCount() == 0) text << "(empty)";
        for (unsigned i = 0; i < adopted.GetCount(); ++i) {
            uint8_t nlpid = 0;
            adopted.GetProtocol(i, nlpid);
            text << (i != 0 ? ", " : "") << std::hex << static_cast<unsigned>(nlpid) << std::dec;
        }
        text << "\n";
        TraceText(EISISTraceLevel::kPdu, text.str());
    }
    protocolsSupported = adopted;
    helloStale = true;
}

// --- the checks of each PDU family -------------------------------------------------------

void EISISStateMachine::CheckPsnpAcceptance(EISISMessage& psnp, Acceptance& out)
{
    CheckAdjacencyExists(psnp, out);
    if (out.reject) return;
    CheckLevelAndAreaCount(psnp, out);
    CheckClearTextPassword(psnp, out);
    CheckInstanceIdentifier(psnp, out);
}

void EISISStateMachine::CheckCsnpAcceptance(EISISMessage& csnp, Acceptance& out) { CheckPsnpAcceptance(csnp, out); }

void EISISStateMachine::CheckLspAcceptance(EISISBaseLinkState& lsp, Acceptance& out)
{
    CheckPsnpAcceptance(lsp, out);
    if (out.reject) return;
    if (level == 1) CheckAreaAddressesOf(lsp, out);
}

void EISISStateMachine::CheckHelloAcceptance(const EISISBaseHello& hello, Acceptance& out)
{
    const bool pointToPointHello = EISISPduRows::IsOneOf<EISISHelloPP>(hello.GetPduType());
    if (networkType == kNetworkPointToPoint) {
        if (!pointToPointHello) {
            out.reject = true;
            AddReason(out, "\tNon Point to Point Hello PDU received \n");
        } else if (!neighbours.empty() && FindNeighbour(hello.GetSourceMACAddress()) == neighbours.end()) {
            // One neighbour per point-to-point circuit.
            out.ignore = true;
        }
    } else if (pointToPointHello) {
        out.reject = true;
        AddReason(out, "\t Point to Point Hello PDU received on broadcast network\n");
    } else if (neighbours.size() >= MaxLanNeighbours() &&
               FindNeighbour(hello.GetSourceMACAddress()) == neighbours.end()) {
        // A LAN circuit keeps a bounded number of neighbours: the hellos of
        // a further system are refused, and counted, until one of the known
        // ones goes.
        out.reject = true;
        ++refusedNeighbours;
        AddReason(out, "\tNeighbour limit of " + std::to_string(MaxLanNeighbours()) + " reached on this circuit\n");
    }
    if (out.reject || out.ignore) return;

    CheckLevelAndAreaCount(hello, out);
    CheckClearTextPassword(hello, out);
    CheckInstanceIdentifier(hello, out);

    const EISISClvAreaAddresses* areas = receivedClvs.Find<EISISClvAreaAddresses>(hello);
    if (interfaceConfig.IsAutoAdjustArea() && areas != nullptr && areas->GetCount() != 0) {
        Acceptance dryRun;
        CheckAreaAddresses(areas, dryRun);
        if (dryRun.reject || dryRun.ignore) {
            EmProto_EBlob first;
            areas->GetAreaAddress(0, first);
            areaAddresses.Add(first);
            helloStale = true;
            if (lsdb != nullptr) lsdb->AddAutoAdjustedArea(*this, first);
            TraceText(EISISTraceLevel::kPdu, " Auto-adjust: Add area " + AreaText(first) + "\n");
            if (level == 1) CheckAreaAddresses(areas, out);
        }
    } else if (level == 1) {
        CheckAreaAddresses(areas, out);
    }

    if (!interfaceConfig.IsAutoAdjustProtocols() && !out.reject && !out.ignore) {
        const auto* protocols = receivedClvs.Find<EISISClvProtocolSupported>(hello);
        if (protocols == nullptr) return;
        bool shared = false;
        for (unsigned i = 0; i < protocols->GetCount() && !shared; ++i) {
            uint8_t nlpid = 0;
            protocols->GetProtocol(i, nlpid);
            for (unsigned j = 0; j < protocolsSupported.GetCount() && !shared; ++j) {
                uint8_t own = 0;
                protocolsSupported.GetProtocol(j, own);
                shared = own == nlpid;
            }
        }
        if (!shared) {
            out.reject = true;
            AddReason(out, "\tSupported Protocols(NLPID) did not match and AutoAdjustProtocolsSupported not checked. \n");
        }
    }
}

// --- the receivers' front: acceptance, its trace and its counts ---------------------------------

void EISISStateMachine::TraceRejected(const EISISMessage&, const Acceptance& result)
{
    if (!IsTraceOn(EISISTraceLevel::kPdu) || trace == nullptr) return;
    for (const std::string& reason : result.reasons) trace->TraceString(EISISTraceLevel::kPdu, reason);
}

void EISISStateMachine::ReceiveHello(const EISISBaseHello& hello)
{
    Acceptance result;
    CheckHelloAcceptance(hello, result);
    // The layer-2 emulations look at their hellos first; SPB may end the
    // processing here or refuse the hello.
    const int mode = GetEmulationMode();
    if (mode == EISISServer::kModeTrill && !ProcessTrillHello(hello, result)) return;
    if (mode == EISISServer::kModeSpb && !ProcessSpbHello(hello, result)) return;
    const bool tracing = IsTraceOn(EISISTraceLevel::kPdu);
    const std::string from = tracing ? ") From " + hello.GetSourceId().ToHexString() + "\n" : std::string();
    if (result.reject) {
        if (tracing) TraceText(EISISTraceLevel::kPdu, " Rejected Hello(" + WriteHelloKind(hello) + from);
        TraceRejected(hello, result);
        CountIsisStatPair(linkStats, kLinkHellosRejected, kLinkHellosReceived);
        return;
    }
    if (result.ignore) return;
    // RFC 5303 may still refuse a point-to-point hello.
    ThreeWayReport threeWay;
    if (!EvaluateThreeWay(hello, threeWay)) return;
    if (tracing) TraceText(EISISTraceLevel::kPdu, " Accepted Hello(" + WriteHelloKind(hello) + from);
    CountIsisStatPair(linkStats, kLinkHellosProcessed, kLinkHellosReceived);
    ProcessAcceptedHello(hello, threeWay);
}

void EISISStateMachine::ReceiveLsp(const EmProto_ECountedRef<EISISBaseLinkState>& holder, bool mgroup)
{
    EISISBaseLinkState* received = holder.Get();
    if (received == nullptr) return;
    EISISBaseLinkState& lsp = *received;
    Acceptance result;
    CheckLspAcceptance(lsp, result);
    const char* kind = mgroup ? "MGROUP-PDU(L" : "LSP(L";
    // The texts of the lines, made only for a line that is written.
    auto systemText = [&] { return lsp.GetLspId().GetSystemId().ToHexString(); };
    auto from = [&] { return std::to_string(lsp.GetLevel()) + ") From " + systemText() + "\n"; };
    if (result.reject) {
        if (IsTraceOn(EISISTraceLevel::kPdu)) TraceText(EISISTraceLevel::kPdu, std::string(" Rejected ") + kind + from());
        TraceRejected(lsp, result);
        CountIsisStatPair(linkStats, kLinkLspsRejected, kLinkLspsReceived);
        return;
    }
    if (result.ignore) return;

    // A corrupt LSP is still taken in (ISO 10589 7.3.14.2 leaves it to the
    // update process); its lines go one level up.
    int summaryLevel = EISISTraceLevel::kPdu;
    int detailLevel = EISISTraceLevel::kState;
    if (lsp.HasChecksumError()) {
        TraceText(EISISTraceLevel::kStartStop, "Received LSP with a bad checksum\n");
        summaryLevel = EISISTraceLevel::kStartStop;
        detailLevel = EISISTraceLevel::kPdu;
    }
    // RFC 5120: IPv6 reachability of the other topology kind is not used.
    // The marks feed a line only: the database is asked only while it is written.
    if (IsTraceOn(EISISTraceLevel::kPdu)) {
        const uint32_t topologyMarks = lsp.GetDecodedClvFlags();
        const bool multiTopology = lsdb != nullptr && lsdb->MultiTopologyEnabled();
        if (multiTopology && (topologyMarks & 1) != 0) {
            TraceText(EISISTraceLevel::kPdu,
                      "LSP " + systemText() + ": I am MT capable for IPv6 but this router is not, rejecting IPv6 routes\n");
        } else if (!multiTopology && (topologyMarks & 2) != 0) {
            TraceText(EISISTraceLevel::kPdu, "LSP " + systemText() +
                                                 ": I am not MT capable for IPv6 but this router is MT capable,"
                                                 " rejecting IPv6 routes\n");
        }
    }
    // Read once, and only for a line or a layer-2 emulation that asks for
    // it: a fresh copy's lifetime is read off the exact clock.
    int32_t lifetimeRead = -1;
    auto lifetime = [&] {
        if (lifetimeRead < 0) lifetimeRead = lsp.GetRemainingLifetime();
        return static_cast<uint16_t>(lifetimeRead);
    };
    if (IsTraceOn(summaryLevel)) {
        std::string text = std::string(" Accepted ") + kind + from();
        if (IsTraceOn(detailLevel)) {
            text += "\t" + lsp.GetLspId().ToHexString() + ", RemainingTime: " + std::to_string(lifetime()) +
                    ", SeqNo: " + std::to_string(lsp.GetSequenceNumber()) +
                    ", Checksum: " + std::to_string(lsp.GetChecksum()) + "\n";
        }
        TraceText(summaryLevel, text);
    }
    // Only the layer-2 emulations may still refuse the LSP here: on any
    // other circuit its receipt and its processing are counted together.
    const int mode = !mgroup && lsdb != nullptr ? GetEmulationMode() : EISISServer::kModeIsis;
    if (mode != EISISServer::kModeDce && mode != EISISServer::kModeSpb) {
        CountIsisStatPair(linkStats, kLinkLspsReceived, kLinkLspsProcessed);
    } else {
        AddToIsisStatList(linkStats, kLinkLspsReceived, 1);
        bool accepted = true;
        if (mode == EISISServer::kModeDce && lifetime() != 0) {
            accepted = lsdb->ProcessDCELsp(lsp);
        } else if (mode == EISISServer::kModeSpb) {
            if (lifetime() != 0) {
                accepted = lsdb->ProcessSPBLsp(lsp);
            } else {
                lsdb->ForgetSpbNeighbour(lsp.GetLspId().GetSystemId());
                lsdb->ExpireSPBBridge(lsp.GetLspId().GetSystemId());
            }
        }
        if (!accepted) {
            AddToIsisStatList(linkStats, kLinkLspsRejected, 1);
            TraceText(EISISTraceLevel::kProtocol,
                      "Got an LSP from system without recieving an LSP with Root Priority --- rejecting the LSP\n");
            return;
        }
        AddToIsisStatList(linkStats, kLinkLspsProcessed, 1);
    }
    if (lsdb == nullptr) return;
    // The database may change the LSP it keeps: its CLVs are read from it
    // from here on.
    receivedClvs.Clear();
    EIsisLSP handle;
    handle.pdu = holder;
    handle.encoded = true;
    lsdb->ReceiveLSP(*this, handle, mgroup);
}

void EISISStateMachine::ReceiveCsnp(EISISBaseCompleteSequence& csnp, bool mgroup)
{
    Acceptance result;
    CheckCsnpAcceptance(csnp, result);
    EISISNeighbor* neighbour = FindUpNeighbour(csnp.GetSourceMACAddress());
    if (neighbour == nullptr) {
        // A CSNP of a neighbour whose adjacency is not up is refused even
        // when the checks would only have ignored it.
        result.reject = true;
        AddReason(result, "\tNeighbor Not in Full State\n");
    }
    const char* kind = mgroup ? "MGROUP-CSNP(L" : "CSNP(L";
    const bool tracing = IsTraceOn(EISISTraceLevel::kPdu);
    const std::string from =
        tracing ? std::to_string(csnp.GetLevel()) + ") From " + SourceIdText(csnp) + "\n" : std::string();
    if (result.reject) {
        if (tracing) TraceText(EISISTraceLevel::kPdu, std::string(" Rejected ") + kind + from);
        TraceRejected(csnp, result);
        CountIsisStatPair(linkStats, kLinkCsnpsRejected, kLinkCsnpsReceived);
        return;
    }
    if (result.ignore) return;
    if (tracing) TraceText(EISISTraceLevel::kPdu, std::string(" Accepted ") + kind + from);
    CountIsisStatPair(linkStats, kLinkCsnpsProcessed, kLinkCsnpsReceived);
    // ISO 10589 7.3.15.2: on a LAN only the designated IS's CSNPs count;
    // a restarting router (RFC 5306 3.2) takes every CSNP until it runs.
    const bool restarting = grEnabled && (grMode == 1 || grMode == 2) && restartStateNumber <= 3;
    if (restarting || networkType == kNetworkPointToPoint || neighbour->GetSystemId() == disSystemId) {
        ProcessCsnp(*neighbour, csnp, mgroup);
    }
}

void EISISStateMachine::ReceivePsnp(EISISBasePartialSequence& psnp, bool mgroup)
{
    Acceptance result;
    CheckPsnpAcceptance(psnp, result);
    EISISNeighbor* neighbour = FindUpNeighbour(psnp.GetSourceMACAddress());
    if (neighbour == nullptr) {
        result.reject = true;
        AddReason(result, "\tNeighbor Not in Full State\n");
    }
    const char* kind = mgroup ? "MGROUP-PSNP(L" : "PSNP(L";
    const bool tracing = IsTraceOn(EISISTraceLevel::kPdu);
    const std::string from =
        tracing ? std::to_string(psnp.GetLevel()) + ") From " + SourceIdText(psnp) + "\n" : std::string();
    if (result.reject) {
        if (tracing) TraceText(EISISTraceLevel::kPdu, std::string(" Rejected ") + kind + from);
        TraceRejected(psnp, result);
        CountIsisStatPair(linkStats, kLinkPsnpsRejected, kLinkPsnpsReceived);
        return;
    }
    if (result.ignore) return;
    if (tracing) TraceText(EISISTraceLevel::kPdu, std::string(" Accepted ") + kind + from);
    CountIsisStatPair(linkStats, kLinkPsnpsProcessed, kLinkPsnpsReceived);
    ProcessPsnp(*neighbour, psnp, mgroup);
}
