// TRILL hellos (RFC 6325 4.4, RFC 7176 4.4, RFC 7177): the neighbour
// RBridges' adjacency states (Detect, Two-Way, Report) with MTU probing,
// port inhibition by a better port of our own, the designated RBridge's
// appointed forwarders and pseudonode bypass as a neighbour reads them, and
// the TRILL Neighbor and port capability CLVs of our hellos, also as
// tshark reads them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "isisTestSupport.h"
#include "eClock.h"
#include "eISISHello.h"
#include "eISISLayer2Clv.h"
#include "eRefereeSupport.h"
#include "eISISEngineShared.h"
#include "isisEngineTestSupport.h"

namespace isistrillhello_test {

using namespace isisengine_test;
using Engine = EISISStateMachine;

// The engine's system ID, given to AddRouter as bytes; kTrillId holds the same six bytes as a high
// 32-bit and a low 16-bit part. The two must stay equal, since the tests compare the IDs found in
// probes with kTrillId.
const std::vector<unsigned char> kTrillSystemId = {0x19, 0x21, 0x68, 0x00, 0x65, 0x01};
const EIsisRouterId kTrillId(0x19216800, 0x6501);
// The port's MAC as ConnectItem and LinkUp take it. It must spell the same address as kTrillMac,
// because a neighbour counts as listing this port only if its hello carries that MAC.
const char* kTrillMacText = "02:00:00:00:65:01";
const EIsisRouterId kTrillMac(0x02000000, 0x6501);
constexpr uint16_t kOwnNickname = 0x1234;

// System ID and MAC of neighbour n end in the same 16 bits, 0x6600 + n, so Peer(1) is
// 1921.6800.6601 and its MAC ends in 66:01. The engine's own addresses end in 0x6501 and do not
// collide with them for the small n used here.
EIsisRouterId Peer(uint16_t n) { return EIsisRouterId(0x19216800, static_cast<uint16_t>(0x6600 + n)); }
EIsisRouterId PeerMac(uint16_t n) { return EIsisRouterId(0x02000000, static_cast<uint16_t>(0x6600 + n)); }

EmProto_EMACAddress Mac(const EIsisRouterId& id) { return id.ToMACAddress(); }

// One TRILL engine on a simulated LAN port. Two neighbour tables matter: the engine's own list,
// filled by AddNeighbour, and the TRILL records in Trill(), filled by received hellos or by
// FindOrAddNeighbour. A test that needs a neighbour in both has to put it in both.
struct TrillHello : testing::Test {
    // Declared before the lab, so the manual clock is in force while the lab is built and is still
    // there when the lab is destroyed.
    EmProto_Clock::ScopedManualClock clock{900000};
    EngineLab lab;

    // Router and port item are set up before lab.Make builds the engine, and the link comes up
    // after it. TRILL mode is written to the database only once the engine exists, so a test about
    // what the engine does on creation in that mode must store the mode at the server before it
    // calls Make.
    Engine& Make()
    {
        EISISRouter& router = lab.port.AddRouter(kTrillSystemId);
        const unsigned char area[] = {0x49, 0x00, 0x01};
        router.GetAreaAddressList().Add(EmProto_EBlob(area, 3));
        router.SetMaxAreaAddresses(3);
        lab.port.ConnectItem(1, kTrillMacText, nullptr, "item");
        lab.port.Interface(1).GetLevel1Info().SetPriority(64);
        lab.trace.SetLevel(7, true);
        Engine& e = lab.Make(1);
        lab.LinkUp("wire0", kTrillMacText);
        lab.lsdb->emulationMode = EISISServer::kModeTrill;
        Trill().nicknames.push_back({kTrillId, kOwnNickname, 0});
        return e;
    }
    EISISTRILLPortData& Trill() { return lab.lsdb->trillPortData; }
    // A LAN hello of neighbour n from its own MAC (or `mac`).
    std::unique_ptr<EISISBaseHello> Hello(const EIsisRouterId& from, const EIsisRouterId& mac, uint8_t priority = 64)
    {
        auto hello = std::make_unique<EISISHelloL1>();
        hello->SetPriority(priority);
        // The LAN ID names the sender's own pseudonode 1, so each of these hellos claims the
        // sender as designated.
        hello->SetLanId(EIsisPseudonodeId(from, 1));
        hello->SetSourceId(from);
        hello->SetSourceMACAddress(mac);
        hello->SetCircuitType(1);
        // The 30 seconds are the basis of the hello timer range checked in the port inhibition
        // test; change both together.
        hello->SetHoldingTime(30);
        return hello;
    }
    // Adds one CLV with both range flags set, which declares the list complete: a port missing
    // from it is really not heard by the sender, rather than listed in another CLV.
    static void ListMacs(EISISBaseHello& hello, const std::vector<EIsisRouterId>& macs)
    {
        auto clv = std::make_unique<EISISTRILLNeighborTLV>();
        clv->sFlag = clv->lFlag = true;
        for (const EIsisRouterId& m : macs) {
            EISISTRILLNeighborRecord r;
            r.mtu = 1500;
            r.mac = Mac(m);
            clv->records.push_back(r);
        }
        hello.AddClv(ShareClv(std::move(clv)));
    }
    // Puts the neighbour in the engine's list only, without a TRILL record. The object is handed
    // over to the engine; the tests never delete it and take it out through RemoveNeighbour or
    // ClearNeighbours.
    EISISNeighbor* AddNeighbour(Engine& e, uint16_t n)
    {
        auto* neighbour = new EISISNeighbor(&e);
        neighbour->SetNeighbor(Peer(n), PeerMac(n), 30, 64);
        e.AddNeighbour(neighbour);
        return neighbour;
    }
    // Hands the hello straight to the TRILL processing and returns the sender's resulting state.
    // The lookup with [] adds an empty record if the hello left none, so a returned state does not
    // prove that the hello created the neighbour; ask count() for that.
    uint16_t Receive(Engine& e, EISISBaseHello& hello, Engine::Acceptance* out = nullptr)
    {
        Engine::Acceptance result;
        e.ProcessTrillHello(hello, result);
        if (out != nullptr) *out = result;
        return Trill().trillNeighbours[hello.GetSourceId()].state;
    }
    // Counts the MTU probes (PDU type 23) among all layer-2 frames the simulated host has sent so
    // far. The count is a running total, and frames that do not decode as a PDU are passed over.
    size_t ProbesSent()
    {
        size_t n = 0;
        for (const auto& f : EmProto_SimHost::Layer2Frames(lab.host)) {
            auto pdu = EISISMessage::CreateFromBlob(f.bytes, 0, EIsisRouterId(), nullptr);
            if (pdu != nullptr && pdu->GetPduType() == 23) ++n;
        }
        return n;
    }
    // The port capability CLV of a hello built now.
    std::unique_ptr<EISISBaseHello> Capability(Engine& e)
    {
        // Building the hello is not a plain read: the appointed forwarders worked out for it are
        // announced once and then emptied, so a second call may start from other port data than
        // the first.
        auto hello = std::make_unique<EISISHelloL1>();
        e.AddTrillPortCapability(*hello);
        return hello;
    }
};

// --- adjacency states and MTU probing ------------------------------------------------------------

TEST(TrillDataChannel, ClosesWhenTheEngineStopsAndOpensWithTheNextStart)
{
    // Does without the fixture's Make because the server's TRILL mode and the router's OAM setting
    // have to be in place before the engine is created: the data channel is expected to exist
    // right after lab.Make, and to be open once the link is up.
    EmProto_Clock::ScopedManualClock clock{900000};
    EngineLab lab;
    lab.port.Server().SetEmulationMode(EISISServer::kModeTrill);
    EISISRouter& router = lab.port.AddRouter(kTrillSystemId);
    router.SetTrillOam(true);
    lab.port.ConnectItem(1, kTrillMacText, nullptr, "item");
    Engine& e = lab.Make(1);
    ASSERT_NE(nullptr, e.trillDataChannel);
    lab.LinkUp("wire0", kTrillMacText);
    ASSERT_TRUE(e.trillDataChannel->IsOpen()) << "the TRILL data listener's socket";
    e.ArmTrillDataTimer(3000);
    ASSERT_NE(nullptr, lab.lsdb->Armed(Engine::kTrillDataTimer));

    // The stop closes the socket but keeps the channel object, which the next line still reads.
    // The armed timer must go from the database and the engine's pointer to it must be null, or a
    // stopped engine would still hold a timer.
    e.Stop();
    EXPECT_FALSE(e.trillDataChannel->IsOpen()) << "a socket kept past the stop may be another listener's";
    EXPECT_EQ(nullptr, lab.lsdb->Armed(Engine::kTrillDataTimer)) << "the ping run's timer goes with the engine";
    EXPECT_EQ(nullptr, e.trillDataTimer);

    e.Start();
    lab.LinkUp("wire0", kTrillMacText);
    EXPECT_TRUE(e.trillDataChannel->IsOpen());
}

// Probing is left off here, so being listed takes the neighbour from Detect directly to Report,
// without the stop in Two-Way that the MTU tests show.
TEST_F(TrillHello, ANeighbourListingThisPortGoesToReportWithoutProbing)
{
    Engine& e = Make();
    auto unlisted = Hello(Peer(1), PeerMac(1));
    EXPECT_EQ(TrillNeighbour::kDetect, Receive(e, *unlisted));
    EXPECT_EQ(PeerMac(1), Trill().trillNeighbours[Peer(1)].mac);
    EXPECT_FALSE(e.IsTrillAdjacencyReported(Peer(1)));
    // Cleared by hand so that the check after the next hello proves that this state change, and
    // not an earlier one, made our hello due for rebuilding.
    e.helloStale = false;
    auto listed = Hello(Peer(1), PeerMac(1));
    // Our MAC is the second record, so the search has to go past a MAC that is not ours.
    ListMacs(*listed, {PeerMac(7), kTrillMac});
    EXPECT_EQ(TrillNeighbour::kReport, Receive(e, *listed));
    EXPECT_TRUE(e.helloStale);
    EXPECT_TRUE(e.IsTrillAdjacencyReported(Peer(1)));
    // No longer listed: back to Detect whatever it was.
    EXPECT_EQ(TrillNeighbour::kDetect, Receive(e, *unlisted));
    // The record goes with the neighbour's.
    EISISNeighbor* n = AddNeighbour(e, 1);
    e.RemoveNeighbour(n);
    // Uses count() because a lookup with [] would add the record again and hide whether it was
    // removed.
    EXPECT_EQ(0u, Trill().trillNeighbours.count(Peer(1)));
}

// The three settings are made on the router before the engine exists, and are then looked for in
// the port's TRILL data with no hello received and no link brought up.
TEST_F(TrillHello, TheRoutersMtuTestSettingsReachThePort)
{
    lab.port.Server().StoreEmulationMode(EISISServer::kModeTrill);
    EISISRouter& router = lab.port.AddRouter(kTrillSystemId);
    router.SetMtuProbing(true);
    router.SetMtuProbeCount(2);
    router.SetMtuProbeSize(1400);
    lab.port.ConnectItem(1, kTrillMacText, nullptr, "item");
    lab.Make(1);
    EXPECT_TRUE(Trill().mtuProbing);
    EXPECT_EQ(2, Trill().mtuProbeLimit);
    EXPECT_EQ(1400u, Trill().mtuProbeSize);
}

// Each hello that lists us sends one more probe as long as fewer than the limit have gone out:
// with a limit of 3, hellos one to three make 1, 2 and 3 probes, and the fourth sends none and
// marks the neighbour as failed. It stays in Two-Way throughout, since only an acknowledgement
// takes it to Report.
TEST_F(TrillHello, MtuProbesUpToTheLimitThenTheTestFails)
{
    Engine& e = Make();
    Trill().mtuProbing = true;
    Trill().mtuProbeLimit = 3;
    Trill().mtuProbeSize = 1400;
    auto listed = Hello(Peer(1), PeerMac(1));
    ListMacs(*listed, {kTrillMac});
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(TrillNeighbour::kTwoWay, Receive(e, *listed)) << i;
        EXPECT_EQ(static_cast<size_t>(i), ProbesSent()) << i;
    }
    const auto frames = EmProto_SimHost::Layer2Frames(lab.host);
    ASSERT_FALSE(frames.empty());
    auto probe = EISISMessage::CreateFromBlob(frames.back().bytes, 0, EIsisRouterId(), nullptr);
    ASSERT_NE(nullptr, probe);
    EXPECT_EQ(1400u, frames.back().bytes.GetSize()) << "padded to the probe size";
    // Both IDs of the probe are our own system ID. An acknowledgement carries them back, and that
    // is how the engine tells its own probes from those of others.
    EXPECT_EQ(kTrillId, static_cast<EISISMTUProbe&>(*probe).probeId);
    EXPECT_EQ(kTrillId, static_cast<EISISMTUProbe&>(*probe).probeSourceId);
    // The fourth hello: no probe, the neighbour fails the test.
    e.helloStale = false;
    EXPECT_EQ(TrillNeighbour::kTwoWay, Receive(e, *listed));
    EXPECT_EQ(3u, ProbesSent());
    const TrillNeighbour& n = Trill().trillNeighbours[Peer(1)];
    EXPECT_EQ(1, n.mtuFailedFlags);
    EXPECT_EQ(0, n.mtu);
    EXPECT_TRUE(e.helloStale);
    // A hello of ours carries it as failed.
    auto ours = std::make_unique<EISISHelloL1>();
    e.AddTrillNeighborClvs(*ours);
    ASSERT_EQ(1u, ClvsOf<EISISTRILLNeighborTLV>(*ours).size());
    EXPECT_TRUE(ClvsOf<EISISTRILLNeighborTLV>(*ours)[0]->records[0].failed);
}

// Completes the path of the probing test: a listed neighbour waits in Two-Way until an
// acknowledgement of our own probe arrives, which sets its MTU, clears its probe count and moves
// it to Report.
TEST_F(TrillHello, AnMtuAcknowledgementReportsTheNeighbourWithItsSize)
{
    Engine& e = Make();
    Trill().mtuProbing = true;
    auto listed = Hello(Peer(1), PeerMac(1));
    ListMacs(*listed, {kTrillMac});
    Receive(e, *listed);
    // Sent by the neighbour under test but answering a probe of Peer(9). It must change nothing,
    // so matching on the acknowledging system alone would not be enough.
    EISISMTUAck toOther;
    toOther.probeId = Peer(9);
    toOther.probeSourceId = Peer(9);
    toOther.ackSourceId = Peer(1);
    e.helloStale = false;
    e.ProcessMtuAck(toOther);
    EXPECT_EQ(TrillNeighbour::kTwoWay, Trill().trillNeighbours[Peer(1)].state);
    EXPECT_FALSE(e.helloStale) << "addressed to another system";
    // Ours, decoded as received: its length is the tested MTU.
    EISISMTUAck ack;
    // The tested size is taken from the decoded length of the received PDU, so this one is padded,
    // encoded and decoded again instead of being passed in as built.
    ack.probeId = kTrillId;
    ack.probeSourceId = kTrillId;
    ack.ackSourceId = Peer(1);
    ack.PadToLength(1200);
    EmProto_EBlob bytes;
    bytes.SetCapacity(ack.GetPduLength(), false);
    ack.Encode(bytes, 0);
    auto received = EISISMessage::CreateFromBlob(bytes, 0, PeerMac(1), nullptr);
    ASSERT_NE(nullptr, received);
    // Set to a value other than 0 so that the reset by the acknowledgement can be seen.
    Trill().trillNeighbours[Peer(1)].mtuProbesSent = 2;
    e.ProcessMtuAck(static_cast<EISISMTUAck&>(*received));
    const TrillNeighbour& n = Trill().trillNeighbours[Peer(1)];
    EXPECT_EQ(TrillNeighbour::kReport, n.state);
    EXPECT_EQ(received->GetDecodedLength(), n.mtu);
    EXPECT_EQ(0, n.mtuProbesSent);
    EXPECT_TRUE(e.helloStale);
}

// --- port inhibition --------------------------------------------------------------------------------

TEST_F(TrillHello, ABetterPortOfOurOwnInhibitsThisOne)
{
    // A hello bearing our own MAC comes from another port of ours. Priority is compared first and
    // the system ID only on a tie: 65 beats 64, and at 64 the ID ending in 6502 beats our 6501,
    // while priority 63 loses even with the greatest ID. Full equality does not inhibit.
    struct Case {
        const char* name;
        uint8_t priority;  // ours is 64
        EIsisRouterId system;
        bool inhibits;
    };
    const Case cases[] = {
        {"higher priority", 65, Peer(1), true},
        {"equal priority, greater system id", 64, EIsisRouterId(0x19216800, 0x6502), true},
        {"equal priority and system id", 64, kTrillId, false},
        {"lower priority", 63, EIsisRouterId(0xFFFFFFFF, 0xFFFF), false},
    };
    Engine& e = Make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one engine, so inhibition, both neighbour tables and the timers are
        // reset each time. A port left inhibited by one row would colour the next, and a hello
        // timer left armed would look like one that this row's hello had set.
        Trill().portInhibited = false;
        Trill().trillNeighbours.clear();
        e.ClearNeighbours();
        AddNeighbour(e, 3);
        Trill().FindOrAddNeighbour(Peer(3));
        e.CancelTimers();
        // The source MAC is ours in every row, whatever the system ID; this is what makes the
        // engine treat the hello as one of our own ports.
        auto own = Hello(c.system, kTrillMac, c.priority);
        Engine::Acceptance result;
        Receive(e, *own, &result);
        EXPECT_EQ(c.inhibits, Trill().portInhibited);
        EXPECT_EQ(c.inhibits, result.ignore);
        // An inhibited port drops the neighbours it had; otherwise the one added above stays.
        EXPECT_EQ(c.inhibits ? 0u : 1u, e.neighbours.size());
        const Harness::Timer* hello = lab.lsdb->Armed(Engine::kHelloTimer);
        ASSERT_EQ(c.inhibits, hello != nullptr);
        if (hello != nullptr) {
            // About one holding time of the better port (30 s).
            EXPECT_GE(hello->ms, 22500);
            // The timer may fall short of the 30000 ms holding time by up to a quarter, hence
            // 22500 as the lower bound, but must not exceed it.
            EXPECT_LE(hello->ms, 30000);
        }
    }
    // While inhibited only hellos of the own MAC are looked at.
    Trill().portInhibited = true;
    auto other = Hello(Peer(4), PeerMac(4));
    Engine::Acceptance result;
    Receive(e, *other, &result);
    EXPECT_TRUE(result.ignore);
}

// --- what a neighbour learns from the DRB's hellos --------------------------------------------------

TEST_F(TrillHello, TheDrbsCapabilityAppointsThisRBridgeAndSwitchesTheBypass)
{
    // The engine is made a non-designated system with Peer(1) as the DRB, because appointments and
    // the bypass flag are taken from the DRB's hellos. Peer(1) is also the only neighbour, which
    // the bypass expected below relies on.
    Engine& e = Make();
    e.isDis = false;
    e.disSystemId = Peer(1);
    e.lanId = EIsisPseudonodeId(Peer(1), 1);
    AddNeighbour(e, 1);
    auto drb = Hello(Peer(1), PeerMac(1));
    auto capability = std::make_unique<EISISClvPortCapability>();
    capability->vlanFlags.present = true;
    capability->vlanFlags.by = true;
    capability->vlanFlags.designatedVlan = 7;
    capability->vlanFlags.senderNickname = 0x4444;
    capability->enabledVlans.present = true;
    capability->enabledVlans.startVlan = 100;
    // The highest bit of the first byte stands for the start VLAN. 0x80 is therefore 100 + 0 =
    // 100, and the last bit of the second byte is 100 + 15 = 115.
    capability->enabledVlans.bitmap = {0x80, 0x01};
    capability->appointedForwarders.present = true;
    // Two ranges of ours share VLAN 12 and a foreign one lies between them: 10-12 and 12-13 must
    // merge to 10, 11, 12, 13, and 20-21 must be left out.
    capability->appointedForwarders.records = {{kOwnNickname, 10, 12}, {0x4444, 20, 21}, {kOwnNickname, 12, 13}};
    drb->AddClv(ShareClv(std::move(capability)));
    Receive(e, *drb);
    const TrillNeighbour& n = Trill().trillNeighbours[Peer(1)];
    EXPECT_EQ((std::vector<uint16_t>{100, 115}), n.enabledVlans);
    EXPECT_EQ(0x4444, n.senderNickname);
    EXPECT_EQ((std::vector<uint16_t>{10, 11, 12, 13}), Trill().selfForwardedVlans) << "ours only, each once";
    EXPECT_TRUE(Trill().designatedVlanMismatch);
    // BY: the DRB's one neighbour (us) is reported instead of the pseudonode.
    EXPECT_TRUE(Trill().bypassPseudonode);
    // Pseudonode number 0 denotes the DRB itself, so the link leads straight to the system and not
    // to its LAN's pseudonode.
    EXPECT_EQ(EIsisPseudonodeId(Peer(1), 0), Trill().bypassedNeighbour);
    // The hellos of this RBridge say it forwards (AF).
    EXPECT_TRUE(ClvsOf<EISISClvPortCapability>(*Capability(e))[0]->vlanFlags.af);
    // BY cleared: the LAN ID comes back.
    auto plain = Hello(Peer(1), PeerMac(1));
    // A new CLV with BY not set and designated VLAN 1. Together they undo what the first hello
    // set: the bypass ends, and the mismatch caused by VLAN 7 is gone.
    auto clear = std::make_unique<EISISClvPortCapability>();
    clear->vlanFlags.present = true;
    clear->vlanFlags.designatedVlan = 1;
    plain->AddClv(ShareClv(std::move(clear)));
    Receive(e, *plain);
    EXPECT_FALSE(Trill().bypassPseudonode);
    EXPECT_FALSE(Trill().designatedVlanMismatch);
}

// --- our hellos -----------------------------------------------------------------------------------------

TEST_F(TrillHello, EachTrillInterfaceEnablesItsVlanOnThePortOnce)
{
    // Stored before Make so that the engine is already built in TRILL mode, when it enables its
    // VLAN on the port.
    lab.port.Server().StoreEmulationMode(EISISServer::kModeTrill);
    Engine& e = Make();
    EXPECT_EQ((std::vector<uint16_t>{1}), Trill().enabledVlans) << "no VLAN: 1";
    // Another engine of the port: its VLAN once, the list in order.
    Trill().EnableVlan(30);
    // A second engine on the same port and database, so both share one VLAN list. It brings VLAN 1
    // again, which must not appear twice; 7, enabled after 30, must still be sorted in before it.
    EISISStateMachine other(&lab.port.port, lab.lsdb.get(), EmProto_EComponentId(IsisPort::LsdbPath(1, 1)), 1);
    EXPECT_EQ((std::vector<uint16_t>{1, 30}), Trill().enabledVlans);
    Trill().EnableVlan(7);
    EXPECT_EQ((std::vector<uint16_t>{1, 7, 30}), Trill().enabledVlans);
    EXPECT_EQ(1, e.TrillPortVlan());
}

TEST_F(TrillHello, EnabledVlansBecomeABitmapFromTheFirstVlan)
{
    struct Case {
        std::vector<uint16_t> vlans;
        uint16_t start;
        std::vector<uint8_t> bitmap;
    };
    // Bits count from the first VLAN, highest bit first. For 10, 11, 13 the offsets 0, 1 and 3
    // give 1101 0000, or 0xD0. For 1 to 8 and 10 the first byte is full and offset 9 is the second
    // bit of the next byte, 0x40. The start is not rounded to a byte boundary, as 4094 shows.
    const Case cases[] = {
        {{10, 11, 13}, 10, {0xD0}},
        {{1, 2, 3, 4, 5, 6, 7, 8, 10}, 1, {0xFF, 0x40}},
        {{4094}, 4094, {0x80}},
    };
    Engine& e = Make();
    for (const Case& c : cases) {
        Trill().enabledVlans = c.vlans;
        auto hello = Capability(e);
        const auto clvs = ClvsOf<EISISClvPortCapability>(*hello);
        ASSERT_EQ(1u, clvs.size());
        ASSERT_TRUE(clvs[0]->enabledVlans.present);
        EXPECT_EQ(c.start, clvs[0]->enabledVlans.startVlan);
        EXPECT_EQ(c.bitmap, clvs[0]->enabledVlans.bitmap);
    }
    // A trunk port announces no VLANs.
    Trill().trunkPort = true;
    EXPECT_FALSE(ClvsOf<EISISClvPortCapability>(*Capability(e))[0]->enabledVlans.present);
}

// A record takes 9 bytes (flags, a 2-byte MTU, a 6-byte MAC) after one byte of CLV flags. 28
// records make 253 bytes, and a 29th would pass the 255 a CLV can hold, so 29 neighbours need two
// CLVs. The S flag is set on the first only and the L flag on the last only, which lets a receiver
// see that the list goes on.
TEST_F(TrillHello, NeighboursSplitIntoTrillNeighborClvsWithTheirRangeFlags)
{
    Engine& e = Make();
    for (uint16_t n = 1; n <= 29; ++n) Trill().FindOrAddNeighbour(Peer(n)).mac = PeerMac(n);
    auto hello = std::make_unique<EISISHelloL1>();
    e.AddTrillNeighborClvs(*hello);
    const auto clvs = ClvsOf<EISISTRILLNeighborTLV>(*hello);
    ASSERT_EQ(2u, clvs.size());
    EXPECT_EQ(28u, clvs[0]->records.size());
    EXPECT_TRUE(clvs[0]->sFlag);
    EXPECT_FALSE(clvs[0]->lFlag);
    EXPECT_EQ(1u, clvs[1]->records.size());
    EXPECT_FALSE(clvs[1]->sFlag);
    EXPECT_TRUE(clvs[1]->lFlag);
    EXPECT_EQ(Mac(PeerMac(29)), clvs[1]->records[0].mac);
    // One neighbour: one CLV with both flags.
    Trill().trillNeighbours.clear();
    Trill().FindOrAddNeighbour(Peer(1)).mac = PeerMac(1);
    auto single = std::make_unique<EISISHelloL1>();
    e.AddTrillNeighborClvs(*single);
    ASSERT_EQ(1u, ClvsOf<EISISTRILLNeighborTLV>(*single).size());
    EXPECT_TRUE(ClvsOf<EISISTRILLNeighborTLV>(*single)[0]->sFlag);
    EXPECT_TRUE(ClvsOf<EISISTRILLNeighborTLV>(*single)[0]->lFlag);
    // None on a point-to-point circuit.
    e.networkType = Engine::kNetworkPointToPoint;
    // The neighbours and VLANs of the LAN case are still in place, so it is the network type alone
    // that keeps both CLVs out.
    auto p2p = std::make_unique<EISISHelloL1>();
    e.AddTrillNeighborClvs(*p2p);
    e.AddTrillPortCapability(*p2p);
    EXPECT_TRUE(p2p->GetClvs().empty());
}

// Forwarders are worked out while the capability CLV is built. Every row sets the port's own VLANs
// to 10, 11 and 20 and checks who gets which range, with adjacent VLANs of one appointee joined
// into a single record.
TEST_F(TrillHello, TheDrbAppointsForwardersByItsRule)
{
    struct Neighbour {
        uint16_t nickname;
        bool ac;
        std::vector<uint16_t> vlans;
    };
    struct Case {
        const char* name;
        uint16_t rule;
        uint16_t limit;
        bool trunk;
        bool access;
        std::vector<Neighbour> peers;
        std::vector<std::vector<uint16_t>> forwarders;  // {nickname, start, end}
    };
    // Rule 3 deals VLANs out up to the limit per neighbour: with limit 1, 0x11 takes 10 and 0x22
    // takes 11, and 20 falls to the DRB. Rule 4 ignores the limit, so 0x11 takes everything it has
    // enabled. On a trunk the DRB does not step in for VLANs that no neighbour has, so 11 and 20
    // go unappointed.
    const Case cases[] = {
        {"rule 1: every VLAN to the DRB", 1, 0, false, false, {{0x11, false, {10, 20}}}, {{kOwnNickname, 10, 11}, {kOwnNickname, 20, 20}}},
        {"rule 1 on a trunk access port", 1, 0, true, true, {}, {}},
        {"rule 3, limit 1: one VLAN each", 3, 1, false, false, {{0x11, false, {10, 11, 20}}, {0x22, false, {10, 11, 20}}},
         {{0x11, 10, 10}, {0x22, 11, 11}, {kOwnNickname, 20, 20}}},
        {"rule 3 skips an access port", 3, 5, false, false, {{0x11, true, {10, 11, 20}}, {0x22, false, {10, 11}}},
         {{0x22, 10, 11}, {kOwnNickname, 20, 20}}},
        {"rule 4: no limit", 4, 1, false, false, {{0x11, false, {10, 11, 20}}, {0x22, false, {10, 11, 20}}},
         {{0x11, 10, 11}, {0x11, 20, 20}}},
        {"rule 4, nobody for a VLAN of a trunk", 4, 0, true, false, {{0x11, false, {10}}}, {{0x11, 10, 10}}},
        {"no rule 2", 2, 0, false, false, {{0x11, false, {10}}}, {}},
    };
    Engine& e = Make();
    e.isDis = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EISISTRILLPortData& t = Trill();
        t.trillNeighbours.clear();
        t.appointedForwarders.clear();
        t.enabledVlans = {10, 11, 20};
        t.forwarderRule = c.rule;
        t.forwarderVlanLimit = c.limit;
        t.trunkPort = c.trunk;
        t.accessPort = c.access;
        // Peers get ascending system IDs in the order of the row, which decides who is served
        // first: 0x11 comes before 0x22.
        for (size_t i = 0; i < c.peers.size(); ++i) {
            TrillNeighbour& n = t.FindOrAddNeighbour(Peer(static_cast<uint16_t>(i + 1)));
            n.senderNickname = c.peers[i].nickname;
            n.ac = c.peers[i].ac ? 1 : 0;
            n.enabledVlans = c.peers[i].vlans;
        }
        auto hello = Capability(e);
        const auto* capability = ClvsOf<EISISClvPortCapability>(*hello)[0];
        std::vector<std::vector<uint16_t>> got;
        for (const auto& r : capability->appointedForwarders.records) got.push_back({r.appointeeNickname, r.startVlan, r.endVlan});
        EXPECT_EQ(c.forwarders, got);
        EXPECT_EQ(!c.forwarders.empty(), capability->appointedForwarders.present);
        EXPECT_TRUE(t.appointedForwarders.empty()) << "announced once";
        // This list is filled from the hellos of another DRB, so it stays empty even where the DRB
        // appoints itself.
        EXPECT_TRUE(t.selfForwardedVlans.empty());
        EXPECT_FALSE(capability->vlanFlags.af) << "the DRB sets no AF";
        EXPECT_EQ(kOwnNickname, capability->vlanFlags.senderNickname);
    }
}

// Copies the neighbour IDs in table order, so a comparison covers order and duplicates too, not
// just whether an entry is there.
std::vector<EIsisPseudonodeId> Advertised(const std::vector<CircuitNeighborRecord*>& table)
{
    std::vector<EIsisPseudonodeId> ids;
    for (const CircuitNeighborRecord* r : table) ids.push_back(r->neighborId);
    return ids;
}

// As DRB the engine first advertises its own pseudonode. With exactly one neighbour in Report that
// entry is replaced by the neighbour itself and BY is announced; a second one in Report brings the
// pseudonode back. The states are set by hand instead of by hellos, so UpdateTrillBypass has to be
// called after each change.
TEST_F(TrillHello, TheDrbBypassesItsPseudonodeWhileOneNeighbourIsReported)
{
    Engine& e = Make();
    // The IS neighbours of the own LSP as the base table keeps them; the
    // layer-2 table of the TRILL LSPs is filled the same way.
    lab.lsdb->emulationMode = EISISServer::kModeIsis;
    e.isDis = true;
    e.lanId = EIsisPseudonodeId(kTrillId, 1);
    lab.lsdb->AddISNeighbor(e, e.lanId, 0);
    AddNeighbour(e, 1);
    Trill().FindOrAddNeighbour(Peer(1)).state = TrillNeighbour::kReport;
    e.UpdateTrillBypass();
    EXPECT_TRUE(Trill().bypassPseudonode);
    EXPECT_EQ((std::vector<EIsisPseudonodeId>{EIsisPseudonodeId(Peer(1), 0)}), Advertised(lab.lsdb->circuits));
    EXPECT_TRUE(ClvsOf<EISISClvPortCapability>(*Capability(e))[0]->vlanFlags.by);
    // A second reported neighbour: the pseudonode is back.
    AddNeighbour(e, 2);
    Trill().FindOrAddNeighbour(Peer(2)).state = TrillNeighbour::kReport;
    e.UpdateTrillBypass();
    EXPECT_FALSE(Trill().bypassPseudonode);
    EXPECT_EQ((std::vector<EIsisPseudonodeId>{e.lanId}), Advertised(lab.lsdb->circuits));
    EXPECT_FALSE(ClvsOf<EISISClvPortCapability>(*Capability(e))[0]->vlanFlags.by);
}

// Arming again replaces the running timer. The first entry may remain in the recorded list, so
// only timers whose flag is still valid are counted: one, with the later 2000 ms.
TEST_F(TrillHello, TheTrillDataTimerIsArmedAgainOnRequest)
{
    Engine& e = Make();
    e.ArmTrillDataTimer(5000);
    e.ArmTrillDataTimer(2000);
    const Harness::Timer* t = lab.lsdb->Armed(Engine::kTrillDataTimer);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(2000, t->ms);
    EXPECT_EQ(1, std::count_if(lab.lsdb->timers.begin(), lab.lsdb->timers.end(), [](const Harness::Timer& x) {
                  return x.kind == Engine::kTrillDataTimer && x.flag->IsValid();
              }));
}

// --- a second decoder -------------------------------------------------------------------------------------

struct LiveISISTrillTshark : TrillHello {};

// Has a decoder that shares no code with the engine read the same CLVs, so that an encoding
// mistake repeated in our own decoder would still show.
TEST_F(LiveISISTrillTshark, ReadsTheTrillNeighborAndPortCapabilityClvsOfOurHello)
{
    if (access("/usr/bin/tshark", X_OK) != 0) GTEST_SKIP() << "tshark is not installed";
    Engine& e = Make();
    // The DRB forwards its VLANs itself (rule 1).
    e.isDis = true;
    Trill().enabledVlans = {10, 11, 13};
    TrillNeighbour& n = Trill().FindOrAddNeighbour(Peer(1));
    n.mac = PeerMac(1);
    n.mtu = 1470;
    auto hello = Hello(kTrillId, kTrillMac);
    e.AddTrillNeighborClvs(*hello);
    e.AddTrillPortCapability(*hello);
    const std::vector<std::vector<unsigned char>> frames = {
        IsisTest::LlcFrame(*hello, kTrillMac, EISISMessage::AllL1IS())};
    const std::string path = Referee::TempDir() + "/trill.pcap";
    ASSERT_TRUE(Referee::WritePcap(path, frames));
    // Each run prints one line per packet, with a tab between fields and commas between repeated
    // values of one field. The capture holds one hello, so each result is a single line.
    const std::string base = "tshark -r " + path + " -T fields -e ";
    const auto sFlag = Referee::RunLines(base + "isis.hello.trill_neighbor.sf");
    const auto lFlag = Referee::RunLines(base + "isis.hello.trill_neighbor.lf");
    const auto mtu = Referee::RunLines(base + "isis.hello.trill_neighbor.mtu");
    const auto snpa = Referee::RunLines(base + "isis.hello.trill_neighbor.snpa");
    const auto types = Referee::RunLines(base + "isis.hello.clv.type");
    const auto port = Referee::RunLines(base + "isis.hello.vlan_flags.port_id -e isis.hello.vlan_flags.nickname "
                                               "-e isis.hello.vlan_flags.outer_vlan -e isis.hello.vlan_flags.designated_vlan");
    const auto details = Referee::RunLines("tshark -r " + path + " -V");
    const auto forwarders = Referee::RunLines(base + "isis.hello.af.nickname -e isis.hello.af.start_vlan "
                                                     "-e isis.hello.af.end_vlan");
    // Lists only packets that are malformed or carry an expert note of at least this severity, so
    // no output is the passing result.
    const auto malformed = Referee::RunLines("tshark -r " + path + " -Y '_ws.malformed || _ws.expert.severity >= 6291456'");
    // Removed only after the last tshark run has read the capture, and before the checks, because
    // the ASSERT below can leave the test early.
    unlink(path.c_str());
    rmdir(path.substr(0, path.rfind('/')).c_str());
    EXPECT_EQ((std::vector<std::string>{"1"}), sFlag);
    EXPECT_EQ((std::vector<std::string>{"1"}), lFlag);
    EXPECT_EQ((std::vector<std::string>{"1470"}), mtu);
    EXPECT_EQ((std::vector<std::string>{"0200.0000.6601"}), snpa);
    EXPECT_EQ((std::vector<std::string>{"1\t0x1234\t1\t1"}), port);
    EXPECT_EQ(1, std::count_if(details.begin(), details.end(), [](const std::string& line) {
                  return line.find("Enabled VLANs: 10-11, 13") != std::string::npos;
              }));
    // Two records, 10-11 and 13-13, both for our nickname. The output is grouped by field and not
    // by record: nicknames, then the starts 10,13, then the ends 11,13.
    EXPECT_EQ((std::vector<std::string>{"0x1234,0x1234\t10,13\t11,13"}), forwarders);
    ASSERT_EQ(1u, types.size());
    // Type 145 is the TRILL Neighbor CLV and 143 the port capability CLV. The line lists all types
    // of the hello, so each is searched for in it.
    EXPECT_NE(std::string::npos, types[0].find("145"));
    EXPECT_NE(std::string::npos, types[0].find("143"));
    // The message is evaluated only when the check fails, that is when the list has a first line
    // to show.
    EXPECT_TRUE(malformed.empty()) << malformed.front();
}

}  // namespace isistrillhello_test
