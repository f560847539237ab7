// The TRILL (RFC 6325, 7176, 7177) and SPB (IEEE 802.1aq) sides of the
// engine's hellos: what a received hello teaches of the neighbour RBridge or
// bridge, and the TRILL CLVs of the own hellos.
#include <algorithm>
#include <map>
#include <vector>

#include "eISISEngineShared.h"
#include "eISISHello.h"
#include "eISISLayer2Clv.h"
#include "eISISLayer2PortData.h"
#include "eISISLayer2State.h"
#include "eISISRouter.h"
#include "eISISStateMachine.h"
#include "eISISStatistics.h"
#include "eISISTRILLOAMChannel.h"
#include "eISISTRILLOAMPing.h"
#include "eIsisCircuitDatabase.h"
#include "ePort.h"
#include "ePortable.h"

namespace isis_layer2_hellos {

EIsisRouterId MacId(const EmProto_EMACAddress& mac)
{
    EIsisRouterId id;
    id.FromBlob(mac.GetBlob());
    return id;
}

void AddOnce(std::vector<uint16_t>& vlans, uint16_t vlan)
{
    if (std::find(vlans.begin(), vlans.end(), vlan) == vlans.end()) vlans.push_back(vlan);
}

// Runs of consecutive VLAN ids, each one appointment of `nickname`.
void AppendRanges(std::vector<AppointedForwarder>& out, uint16_t nickname, const std::vector<uint16_t>& vlans)
{
    for (size_t i = 0; i < vlans.size();) {
        size_t j = i;
        while (j + 1 < vlans.size() && vlans[j + 1] == vlans[j] + 1) ++j;
        out.push_back({nickname, vlans[i], vlans[j]});
        i = j + 1;
    }
}

// RFC 6325 4.2.4.2: each enabled VLAN goes to the first neighbour (in
// system-id order) that is no access port, announces the VLAN and, with a
// limit, has not reached it; otherwise the DRB forwards it itself unless it
// is a trunk or access port.
void Appoint(EISISTRILLPortData& trill, bool limited)
{
    for (uint16_t v : trill.enabledVlans) {
        bool taken = false;
        for (auto& [id, n] : trill.trillNeighbours) {
            if (limited && n.appointedVlans.size() >= trill.forwarderVlanLimit) continue;
            if (n.ac != 0) continue;
            if (std::find(n.enabledVlans.begin(), n.enabledVlans.end(), v) == n.enabledVlans.end()) continue;
            n.appointedVlans.push_back(v);
            taken = true;
            break;
        }
        if (!taken && !trill.trunkPort && !trill.accessPort) AddOnce(trill.selfForwardedVlans, v);
    }
}

}  // namespace isis_layer2_hellos

using namespace isis_layer2_hellos;

// --- TRILL hello reception (RFC 7177) -------------------------------------------------------

uint16_t EISISStateMachine::TrillPortVlan() const
{
    return vlan != nullptr ? static_cast<uint16_t>(vlan->GetVlanId() & 0xFFF) : 1;
}

bool EISISStateMachine::IsTrillAdjacencyReported(const EIsisRouterId& rbridge) const
{
    if (lsdb == nullptr) return false;
    const auto& known = lsdb->TrillPort().trillNeighbours;
    auto found = known.find(rbridge);
    return found != known.end() && found->second.state == TrillNeighbour::kReport;
}

bool EISISStateMachine::ProcessTrillHello(const EISISBaseHello& hello, Acceptance& result)
{
    if (lsdb == nullptr) return true;
    EISISTRILLPortData& trill = lsdb->TrillPort();
    const EIsisRouterId sender = hello.GetSourceId();
    const EIsisRouterId sourceMac = hello.GetSourceMACAddress();
    TrillNeighbour& record = trill.FindOrAddNeighbour(sender);
    if (record.mac == EIsisRouterId()) record.mac = sourceMac;
    if (networkType == kNetworkPointToPoint) return true;
    // RFC 6325 4.4.3: a port that hears a better port of its own router on
    // the link stops until that port goes.
    const bool ownMac = sourceMac == localSnpa;
    if (trill.portInhibited && !ownMac) {
        result.ignore = true;
        return true;
    }
    if (ownMac) {
        const uint32_t priority = hello.GetPriority();
        const uint32_t own = static_cast<uint32_t>(GetOwnPriority());
        if (priority > own || (priority == own && systemId < sender)) {
            if (!trill.portInhibited) {
                trill.portInhibited = true;
                if (isDis) ResignDis();
                trill.trillNeighbours.clear();
                while (!neighbours.empty()) RemoveNeighbour(neighbours.front().get());
            }
            const uint32_t h = hello.GetHoldingTime() * 1000u;
            StartTimer(helloTimer, kHelloTimer, static_cast<int>((ERandomRange(h, 0) + 3 * h) / 4), nullptr, 1);
            result.ignore = true;
            return true;
        }
    }
    // RFC 7177 3: Detect until the neighbour lists this port.
    bool hearsUs = false;
    for (const EISISTRILLNeighborTLV* clv : ClvsOf<EISISTRILLNeighborTLV>(hello)) {
        for (const EISISTRILLNeighborRecord& r : clv->records) {
            if (MacId(r.mac) == localSnpa) hearsUs = true;
        }
        if (hearsUs) break;
    }
    if (!hearsUs) {
        record.state = TrillNeighbour::kDetect;
    } else if (record.state == TrillNeighbour::kDetect) {
        record.state = TrillNeighbour::kTwoWay;
    }
    for (const EISISClvPortCapability* capability : ClvsOf<EISISClvPortCapability>(hello)) {
        const EISISTRILLVLANFlagsSubTLV& flags = capability->vlanFlags;
        if (flags.present) {
            record.portId = flags.portId;
            record.senderNickname = flags.senderNickname;
            record.outerVlan = flags.outerVlan;
            record.designatedVlan = flags.designatedVlan;
            record.af = flags.af ? 1 : 0;
            record.tr = flags.tr ? 1 : 0;
            record.ac = flags.ac ? 1 : 0;
            record.vm = flags.vm ? 1 : 0;
            record.by = flags.by ? 1 : 0;
        }
        if (capability->enabledVlans.present) {
            record.enabledVlans.clear();
            const EISISTRILLEnabledVLANsSubTLV& enabled = capability->enabledVlans;
            for (size_t k = 0; k < enabled.bitmap.size(); ++k) {
                for (int i = 0; i < 8; ++i) {
                    if ((enabled.bitmap[k] & (0x80u >> i)) != 0) {
                        record.enabledVlans.push_back(static_cast<uint16_t>(enabled.startVlan + 8 * k + i));
                    }
                }
            }
        }
        if (!isDis) {
            if (capability->appointedForwarders.present) {
                for (const EISISAppointedForwarderRecord& a : capability->appointedForwarders.records) {
                    if (!trill.IsOwnNickname(a.appointeeNickname)) continue;
                    for (uint32_t v = a.startVlan; v <= a.endVlan; ++v) AddOnce(trill.selfForwardedVlans, static_cast<uint16_t>(v));
                }
            }
            trill.designatedVlanMismatch = TrillPortVlan() != record.designatedVlan;
            // RFC 7177 2.2 (BY): the DRB reports its one neighbour directly.
            const bool by = record.by != 0;
            if (sender == disSystemId && by != trill.bypassPseudonode) {
                trill.bypassPseudonode = by;
                if (by) {
                    if (!neighbours.empty() && neighbours.front() != nullptr) {
                        const EIsisPseudonodeId id(neighbours.front()->GetSystemId(), 0);
                        lsdb->ReplaceISNeighbor(*this, lanId, id, 0);
                        trill.bypassedNeighbour = id;
                    }
                } else {
                    lsdb->ReplaceISNeighbor(*this, trill.bypassedNeighbour, lanId, 0);
                }
            }
        } else if (record.vm != 0) {
            helloStale = true;
        }
    }
    if (record.state == TrillNeighbour::kTwoWay) {
        if (trill.mtuProbing) {
            SendMtuProbe(sender);
            return true;
        }
        record.state = TrillNeighbour::kReport;
        helloStale = true;
    }
    return true;
}

int EISISStateMachine::SendMtuProbe(const EIsisRouterId& rbridge)
{
    if (lsdb == nullptr) return 0;
    EISISTRILLPortData& trill = lsdb->TrillPort();
    TrillNeighbour& record = trill.FindOrAddNeighbour(rbridge);
    if (record.mtuProbesSent < trill.mtuProbeLimit) {
        ++record.mtuProbesSent;
        EISISMTUProbe probe;
        probe.probeId = systemId;
        probe.probeSourceId = systemId;
        probe.PadToLength(static_cast<int>(trill.mtuProbeSize));
        return Send(probe) ? 1 : 0;
    }
    // RFC 7177 4: no acknowledgement to any probe; the link fails the test.
    record.mtu = 0;
    record.mtuFailedFlags = 1;
    helloStale = true;
    return 0;
}

void EISISStateMachine::ProcessMtuAck(EISISMTUAck& ack)
{
    if (lsdb == nullptr || ack.probeSourceId != systemId) return;
    TrillNeighbour& record = lsdb->TrillPort().FindOrAddNeighbour(ack.ackSourceId);
    record.mtuFailedFlags = 0;
    record.mtuProbesSent = 0;
    record.mtu = static_cast<uint16_t>(ack.GetDecodedLength());
    record.state = TrillNeighbour::kReport;
    helloStale = true;
}

void EISISStateMachine::ArmTrillDataTimer(int ms)
{
    CancelTimer(trillDataTimer);
    StartTimer(trillDataTimer, kTrillDataTimer, ms, nullptr, 1);
}

// The run's wait for answers is over: its table goes to the client that
// asked for it; the table stays until the next run empties it.
void EISISStateMachine::OnTrillDataTimer()
{
    if (trillDataChannel == nullptr || services == nullptr) return;
    services->SendTRILLPingResults(trillDataChannel->GetRequestPath(), trillDataChannel->GetRequester(),
                                   trillDataChannel->GetPingTable());
}

// --- the TRILL data channel's view of the engine ----------------------------------------------

class EISISStateMachine::TrillOamSeam : public EISISTrillOam::Engine {
public:
    explicit TrillOamSeam(EISISStateMachine& engine) : e(engine) {}

    EIsisRouterId GetOwnSystemId() const override { return e.lsdb != nullptr ? e.lsdb->OwnSystemId() : e.systemId; }
    EmProto_EMACAddress GetInterfaceMac() const override { return e.interfaceItem.GetMacAddress(); }
    bool GetVlan(uint16_t& id, uint8_t& priority) const override
    {
        if (e.vlan == nullptr) return false;
        id = static_cast<uint16_t>(e.vlan->GetVlanId() & 0xFFF);
        priority = static_cast<uint8_t>(e.vlan->GetPriority() & 0x7);
        return true;
    }
    uint32_t GetFrameSize() const override { return e.maxPduSize; }
    int32_t GetHardwareType() const override { return e.hardwareType; }
    int32_t GetInterfaceIndex() const override { return e.ifIndex; }
    int32_t GetMtu() const override { return static_cast<int32_t>(e.mtu); }
    // The RBridge table: the nicknames of the router and of its grid nodes
    // (no LSP brought them) are the ones the emulation answers for.
    std::vector<EISISTrillOam::NicknameEntry> GetNicknames() const override
    {
        std::vector<EISISTrillOam::NicknameEntry> out;
        if (e.lsdb == nullptr) return out;
        for (const RBridgeEntry& r : e.lsdb->TrillRBridges()) {
            out.push_back({r.nickname, r.systemId, r.lspId != EIsisLspId()});
        }
        return out;
    }
    // The database keeps no TRILL next hops: every frame is
    // multi-destination.
    bool GetNextHop(const EIsisRouterId&, EIsisRouterId&) const override { return false; }
    // The second of the server's layer-2 multicast addresses, which the
    // handler copies when it starts.
    EmProto_EMACAddress GetLayer2MulticastMac() const override
    {
        return e.services != nullptr ? e.services->GetGlobalSettings().dceMac : EmProto_EMACAddress(kAllRBridgesMac);
    }
    void ArmTrillDataTimer(int32_t ms) override { e.ArmTrillDataTimer(ms); }
    bool SendLayer2Frame(int32_t onSocket, int32_t ofHardwareType, int32_t interfaceIndex, int32_t frameMtu,
                         const EmProto_EBlob& frame, const EmProto_EMACAddress& destination) override
    {
        return e.port != nullptr && e.port->SendLayer2Frame(onSocket, ofHardwareType, interfaceIndex, frameMtu, frame,
                                                            destination, nullptr, nullptr);
    }
    void Count(EISISTrillOam::Counter counter, uint32_t n) override
    {
        using C = EISISTrillOam::Counter;
        using P = IsisPortStatsNode;
        using R = IsisRouterStatsNode;
        struct Pair {
            C counter;
            int port;
            int router;  // -1: the router's node has none
        };
        static constexpr Pair kCounters[] = {
            {C::kFrameSent, P::kRBChannelFramesTx, R::kRBChannelFramesTx},
            {C::kEchoRequestSent, P::kRBChannelEchoRequestTx, R::kRBChannelEchoRequestTx},
            {C::kEchoReplySent, P::kRBChannelEchoReplyTx, R::kRBChannelEchoReplyTx},
            {C::kChannelErrorSent, P::kRBChannelErrorTx, R::kRBChannelErrorTx},
            {C::kEchoErrorSent, P::kRBChannelErrNotifTx, R::kRBChannelErrNotifTx},
            {C::kFrameReceived, P::kRBChannelFramesRx, -1},
            {C::kEchoRequestReceived, P::kRBChannelEchoRequestRx, -1},
            {C::kEchoReplyReceived, P::kRBChannelEchoReplyRx, -1},
            {C::kChannelErrorReceived, P::kRBChannelErrorRx, -1},
            {C::kEchoErrorReceived, P::kRBChannelErrNotifRx, -1},
        };
        for (const Pair& p : kCounters) {
            if (p.counter != counter) continue;
            e.AddPortNodeCount(p.port, static_cast<int64_t>(n));
            if (p.router >= 0 && e.lsdb != nullptr && e.lsdb->RouterStatsEnabled()) {
                IsisRouterStatsNode* node = e.GetRouterStatsNode();
                if (node != nullptr && node->GetLevel() == 1) node->AddToCounter(p.router, n);
            }
            return;
        }
    }
    void IncrementStat(uint32_t id, uint32_t n) override
    {
        if (e.protocolStats != nullptr) e.protocolStats->IncrementStat(static_cast<int32_t>(id), static_cast<int32_t>(n));
    }
    bool IsTraceEnabled(int atLevel) const override { return e.IsTraceOn(atLevel); }
    void Trace(int atLevel, const std::string& text) override { e.TraceText(atLevel, text); }

private:
    static constexpr const char* kAllRBridgesMac = "01:80:C2:00:00:40";
    EISISStateMachine& e;
};

void EISISStateMachine::MakeTrillDataChannel(const EISISRouter& router)
{
    trillOamSeam = std::make_unique<TrillOamSeam>(*this);
    trillDataChannel = std::make_unique<EISISTRILLOAMChannel>(*trillOamSeam);
    trillDataChannel->channelEthertype = router.GetTrillOamPing().rbChannel.GetChannelEthertype();
    trillDataTimer = nullptr;
}

// --- SPB (IEEE 802.1aq 28.12) --------------------------------------------------------------

bool EISISStateMachine::ProcessSpbHello(const EISISBaseHello& hello, Acceptance& result)
{
    if (lsdb == nullptr) return true;
    // An SPB interface has one neighbour bridge; others are not heard.
    const bool known = !neighbours.empty() && neighbours.front() != nullptr;
    if (known && neighbours.front()->GetSystemId() != hello.GetSourceId()) return false;
    SpbPortData& spb = lsdb->SpbPort();
    const EIsisRouterId sender = hello.GetSourceId();
    spb.neighbourSystemId = sender;
    const std::vector<const EISISClvPortCapability*> capabilities = ClvsOf<EISISClvPortCapability>(hello);
    bool refused = false;
    if (!capabilities.empty()) {
        std::vector<EISISSPBMBVidTuple> tuples;
        for (const EISISClvPortCapability* c : capabilities) {
            if (c->bVid.present) tuples.insert(tuples.end(), c->bVid.tuples.begin(), c->bVid.tuples.end());
        }
        const EISISSPBMMCIDSubClv& mcid = capabilities.front()->mcid;
        auto found = spb.neighbours.find(sender);
        if (found != spb.neighbours.end()) {
            // A base VID no longer announced empties the record's VIDs.
            for (const auto& [vid, entry] : found->second.baseVids) {
                const bool named = std::any_of(tuples.begin(), tuples.end(),
                                               [vid = vid](const EISISSPBMBVidTuple& t) { return t.baseVid == vid; });
                if (!named) {
                    found->second.baseVids.clear();
                    break;
                }
            }
        } else {
            found = spb.neighbours.emplace(sender, SpbNeighbourRecord()).first;
            if (IsTraceOn(EISISTraceLevel::kPdu)) {
                TraceText(EISISTraceLevel::kPdu, " MCID Added" + std::string("To ") +
                                         mcid.mcid.configurationName.ToHexString() + "\n");
            }
        }
        SpbNeighbourRecord& record = found->second;
        record.mcid = mcid.mcid;
        record.auxMcid = mcid.auxMcid;
        std::map<uint16_t, uint32_t> announced;
        for (const EISISSPBMBVidTuple& t : tuples) {
            announced[t.baseVid] = t.ectAlgorithm;
            auto entry = record.baseVids.find(t.baseVid);
            if (entry != record.baseVids.end()) {
                entry->second.ectAlgorithm = t.ectAlgorithm;
            } else {
                record.baseVids[t.baseVid] = {t.ectAlgorithm, static_cast<uint8_t>(t.uFlag ? 1 : 0)};
            }
        }
        // Both bridges must run every base VID with the same ECT algorithm.
        lsdb->RefreshOwnSpbBaseVids();
        const std::map<uint16_t, uint32_t>& own = lsdb->SpbPort().ownBaseVids;
        if (tuples.size() != own.size()) {
            refused = true;
        } else {
            for (const auto& [vid, ect] : announced) {
                auto mine = own.find(vid);
                if (mine == own.end() || mine->second != ect) refused = true;
            }
        }
    } else {
        refused = !spb.admitHellosWithoutSpb;
    }
    if (refused) {
        result.reject = true;
        result.ignore = true;
    }
    if (result.reject && known) {
        RemoveNeighbour(neighbours.front().get());
        lsdb->ForgetSpbNeighbour(sender);
        lsdb->ExpireSPBBridge(sender);
    }
    return true;
}

// --- TRILL hello contents (RFC 7176 4.4, RFC 6325 4.2.4) --------------------------------------------

void EISISStateMachine::UpdateTrillBypass()
{
    if (lsdb == nullptr) return;
    EISISTRILLPortData& trill = lsdb->TrillPort();
    const auto reported = std::count_if(trill.trillNeighbours.begin(), trill.trillNeighbours.end(),
                                        [](const auto& n) { return n.second.state == TrillNeighbour::kReport; });
    if (reported >= 2) {
        if (!trill.bypassPseudonode) return;
        trill.bypassPseudonode = false;
        lsdb->CreatePseudonodeLsp(*this, lanId);
        lsdb->ReplaceISNeighbor(*this, trill.bypassedNeighbour, lanId, 0);
        trill.bypassedNeighbour = EIsisPseudonodeId();
        return;
    }
    if (!trill.bypassPseudonode) {
        trill.bypassPseudonode = true;
        lsdb->RemovePseudonodeLsp();
    }
    // The one neighbour is reported in the pseudonode's place, also when it
    // came after the bypass began.
    if (neighbours.empty() || neighbours.front() == nullptr) return;
    const EIsisPseudonodeId id(neighbours.front()->GetSystemId(), 0);
    if (trill.bypassedNeighbour == id) return;
    const EIsisPseudonodeId from = trill.bypassedNeighbour == EIsisPseudonodeId() ? lanId : trill.bypassedNeighbour;
    lsdb->ReplaceISNeighbor(*this, from, id, 0);
    trill.bypassedNeighbour = id;
}

void EISISStateMachine::AddTrillNeighborClvs(EISISBaseHello& hello)
{
    if (lsdb == nullptr || networkType == kNetworkPointToPoint) return;
    const auto& known = lsdb->TrillPort().trillNeighbours;
    if (known.empty()) return;
    // RFC 7176 2.5: S marks the CLV of the smallest MAC, L that of the
    // largest.
    auto clv = std::make_unique<EISISTRILLNeighborTLV>();
    clv->sFlag = true;
    for (const auto& [id, n] : known) {
        if (clv->GetLength() + 11 > 255) {
            hello.AddClv(ShareClv(std::move(clv)));
            clv = std::make_unique<EISISTRILLNeighborTLV>();
        }
        EISISTRILLNeighborRecord r;
        r.failed = n.mtuFailedFlags != 0;
        r.mtu = n.mtu;
        r.mac = n.mac.ToMACAddress();
        clv->records.push_back(r);
    }
    clv->lFlag = true;
    hello.AddClv(ShareClv(std::move(clv)));
}

void EISISStateMachine::AppointForwardersRule1()
{
    EISISTRILLPortData& trill = lsdb->TrillPort();
    if (trill.trunkPort && trill.accessPort) return;
    for (uint16_t v : trill.enabledVlans) AddOnce(trill.selfForwardedVlans, v);
}

void EISISStateMachine::AppointForwardersRule3() { Appoint(lsdb->TrillPort(), true); }

void EISISStateMachine::AppointForwardersRule4() { Appoint(lsdb->TrillPort(), false); }

void EISISStateMachine::BuildAppointedForwarderRanges()
{
    EISISTRILLPortData& trill = lsdb->TrillPort();
    for (auto& [id, n] : trill.trillNeighbours) {
        if (n.appointedVlans.empty()) continue;
        AppendRanges(trill.appointedForwarders, n.senderNickname, n.appointedVlans);
        n.appointedVlans.clear();
    }
    AppendRanges(trill.appointedForwarders, trill.OwnNickname(systemId), trill.selfForwardedVlans);
    trill.selfForwardedVlans.clear();
}

void EISISStateMachine::AddTrillPortCapability(EISISBaseHello& hello)
{
    if (lsdb == nullptr || networkType == kNetworkPointToPoint) return;
    EISISTRILLPortData& trill = lsdb->TrillPort();
    if (isDis) {
        trill.selfForwardedVlans.clear();
        switch (trill.forwarderRule) {
        case 1: AppointForwardersRule1(); break;
        case 3: AppointForwardersRule3(); break;
        case 4: AppointForwardersRule4(); break;
        default: break;
        }
        BuildAppointedForwarderRanges();
    }
    auto clv = std::make_unique<EISISClvPortCapability>();
    clv->topologyId = trill.mtId;
    EISISTRILLVLANFlagsSubTLV& flags = clv->vlanFlags;
    flags.present = true;
    flags.portId = 1;
    flags.senderNickname = trill.OwnNickname(systemId);
    flags.af = !isDis && !trill.selfForwardedVlans.empty();
    flags.ac = trill.accessPort;
    flags.vm = !isDis && trill.vlanMapping;
    flags.by = isDis && trill.bypassPseudonode;
    flags.outerVlan = TrillPortVlan();
    flags.designatedVlan = TrillPortVlan();
    flags.tr = trill.trunkPort;
    if (!flags.tr && !trill.enabledVlans.empty()) {
        // One bit per VLAN from the first enabled one to the last, most
        // significant first; the last byte may be partial.
        EISISTRILLEnabledVLANsSubTLV& enabled = clv->enabledVlans;
        enabled.present = true;
        enabled.startVlan = trill.enabledVlans.front();
        const uint16_t span = static_cast<uint16_t>(trill.enabledVlans.back() - enabled.startVlan + 1);
        enabled.bitmap.assign((span + 7) / 8, 0);
        for (uint16_t v : trill.enabledVlans) {
            const uint16_t bit = static_cast<uint16_t>(v - enabled.startVlan);
            if (bit < span) enabled.bitmap[bit / 8] |= static_cast<uint8_t>(0x80u >> (bit % 8));
        }
    }
    if (isDis && !trill.appointedForwarders.empty()) {
        clv->appointedForwarders.present = true;
        for (const AppointedForwarder& a : trill.appointedForwarders) {
            clv->appointedForwarders.records.push_back({a.nickname, a.startVlan, a.endVlan});
        }
        trill.appointedForwarders.clear();
    }
    if (trillDataChannel != nullptr) {
        clv->portTrillVersion.present = true;
        clv->portTrillVersion.maxVersion = 0;
        clv->portTrillVersion.flags = 0x81000000u;
    }
    hello.AddClv(ShareClv(std::move(clv)));
}
