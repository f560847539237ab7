// The hellos an engine builds and sends: the CLVs in their order, the
// lists split where a CLV value is full, padding, the restart signalling,
// custom TLVs, the counters of every hello sent; BFD registrations of the
// neighbours at NSM; the simulated topology's node-prefix labels.
#include <gtest/gtest.h>

#include <cstring>

#include "eClock.h"
#include "eEngineEventData.h"
#include "eISISClvTE.h"
#include "eISISHello.h"
#include "eISISStatistics.h"
#include "eISISEngineShared.h"
#include "isisEngineTestSupport.h"

namespace isishellobuild_test {

using namespace isisengine_test;
using EmProto_SimHost::PacketLayer::SentFrames;

// Drives an engine without a real network and checks what it sends: hellos as frames, and
// registrations and labels as recorded NSM messages. The fixture supplies a router and a port
// item, brings the link up, and forces a fresh hello that the test then inspects. Most facts can
// be read from the engine's cached hello, but sending changes the restart acknowledgement in it,
// so that test parses the sent frame instead. The BFD and label fixtures build on the same base
// and pick messages out by their type number. Time is a manual clock and timers run only when a
// test fires them.
const std::vector<unsigned char> kHelloSystemId = {0x19, 0x21, 0x68, 0x00, 0x70, 0x01};
const EIsisRouterId kHelloId(0x19216800, 0x7001);
const char* kHelloMac = "02:00:00:00:70:01";

// Keeps the PDU's order, which the tests compare as a list. A custom CLV gives its configured
// number through typeByte instead of GetType(), which is how 200 and 202 appear in the custom TLV
// test.
std::vector<uint32_t> ClvTypes(const EISISMessage& pdu)
{
    std::vector<uint32_t> types;
    for (const EISISClvPtr& clv : pdu.GetClvs()) {
        const auto* custom = dynamic_cast<const EISISClvCustom*>(clv.Get());
        types.push_back(custom != nullptr ? custom->typeByte : clv->GetType());
    }
    return types;
}

struct HelloBuild : testing::Test {
    // Declared before the lab, so it is in place when the lab is built and outlives it on
    // destruction. Deadlines in the tests count from this 400000.
    EmProto_Clock::ScopedManualClock clock{400000};
    EngineLab lab;

    // Has to run before Make(1) and the link-up, which work on the router and the port item added
    // here. Tests that need more settings apply them to the returned router.
    EISISRouter& Router()
    {
        EISISRouter& r = lab.port.AddRouter(kHelloSystemId);
        const unsigned char area[] = {0x49, 0x00, 0x01};
        r.GetAreaAddressList().Add(EmProto_EBlob(area, 3));
        r.SetMaxAreaAddresses(3);
        lab.port.ConnectItem(1, kHelloMac, "10.0.0.1", "item");
        return r;
    }
    // Brings up the link of the lab, not of the argument. Taking the engine as a parameter lets a
    // test write Up(lab.Make(1)), where the engine is certain to exist before the link event.
    EISISStateMachine& Up(EISISStateMachine& e)
    {
        lab.LinkUp("wire0", kHelloMac);
        return e;
    }
    // Puts the low part into both the system id and the MAC address, so a test can recognise a
    // neighbour by either. The 30 is the holding time that the restart test finds again as
    // remaining time. The pointer is handed to the engine and not deleted here.
    EISISNeighbor* Neighbour(EISISStateMachine& e, uint16_t low)
    {
        auto* n = new EISISNeighbor(&e);
        n->SetNeighbor(EIsisRouterId(0x19216800, low), EIsisRouterId(0x02000000, low), 30, 64);
        e.AddNeighbour(n);
        return n;
    }
    // The hello the engine holds after a fresh build and send.
    const EISISBaseHello& Built(EISISStateMachine& e, EISISNeighbor* restarting = nullptr)
    {
        // Without this SendHello would send the cached hello again and settings changed since
        // would not show. The reference returned is to that cached hello, so read it before
        // building the next one.
        e.MarkHelloStale();
        e.SendHello(restarting);
        return *e.GetCachedHello();
    }
};

TEST_F(HelloBuild, ALanHelloCarriesItsClvsInOrderAndItsOwnLanIdBeforeAnElection)
{
    Router();
    lab.port.Interface(1).SetAuthType(EISISInterface::kAuthMD5);
    lab.port.Interface(1).SetAuthKey("key");
    EISISStateMachine& e = Up(lab.Make(1));
    EmProto_EIPv6AddressItem v6;
    EmProto_EIPAddress global;
    global.FromString("2001:db8::1");
    v6.SetAddress(global);
    // This address is what brings CLV 232 into the list below; the point-to-point test adds none
    // and sees no 232. The address given is a global one, while the hello has to name a link-local
    // one.
    e.interfaceItem.AddIPv6Item(v6);
    const EISISBaseHello& hello = Built(e);
    EXPECT_EQ(15u, hello.GetPduType());
    // In order: protocols supported, IPv4 interface addresses, IPv6 interface addresses, area
    // addresses. Authentication is configured but is no entry of this list; it is checked through
    // GetAuthType().
    EXPECT_EQ((std::vector<uint32_t>{129, 132, 232, 1}), ClvTypes(hello));
    EXPECT_EQ(EIsisPseudonodeId(kHelloId, 1), hello.GetLanId()) << "no election has settled the DIS";
    EXPECT_EQ(30u, hello.GetHoldingTime());
    EXPECT_EQ(1u, hello.GetCircuitType());
    EXPECT_EQ(EISISAuthSettings::kHmacMd5, hello.GetAuthType());
    // RFC 5308 2: the link-local address from the interface identifier.
    EmProto_EIPAddress linkLocal;
    ClvsOf<EISISClvIpv6InterfaceAddress>(hello)[0]->GetAddress(0, linkLocal);
    EXPECT_EQ(0xFE, linkLocal.GetAddressBytes()[0]);
    EXPECT_EQ(0x80, linkLocal.GetAddressBytes()[1]);
    EXPECT_EQ(0, std::memcmp(linkLocal.GetAddressBytes() + 8, e.interfaceItem.GetUid().GetBytes(), 8));
    // Sent to AllL1ISs and counted.
    ASSERT_EQ(1u, SentFrames().size());
    EXPECT_EQ(EmProto_EMACAddress("01:80:c2:00:00:14"), SentFrames()[0].destination);
    EXPECT_EQ(1, e.GetStatistic(EISISInterfaceStat::kL1HellosTx));
    EXPECT_EQ(0, e.GetStatistic(EISISInterfaceStat::kL1PointToPointHellosTx));
    EXPECT_EQ(1, lab.trace.Count(" Sending Hello(L1)\n"));
    // Nothing changed: the same hello goes again without a rebuild.
    const EISISBaseHello* cached = e.GetCachedHello();
    // Called without MarkHelloStale on purpose: the equal pointer shows that the hello was reused,
    // while frame and counter still go up.
    e.SendHello();
    EXPECT_EQ(cached, e.GetCachedHello());
    EXPECT_EQ(2u, SentFrames().size());
    EXPECT_EQ(2, e.GetStatistic(EISISInterfaceStat::kL1HellosTx));
}

TEST_F(HelloBuild, TheLinkLocalAddressNsmReportsIsTheOneTheHellosName)
{
    // RFC 5308 2: the IPv6 interface address CLV of a hello carries the
    // link-local address of the interface, the next hop a neighbour
    // installs for the router's IPv6 prefixes.
    struct Case {
        const char* name;
        bool ipv6Routes;
        bool reported;
        bool carried;
    };
    const Case cases[] = {
        {"IPv6 prefixes and a reported link-local address", true, true, true},
        {"IPv6 prefixes, no address reported yet", true, false, false},
        {"an IPv4-only router", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A lab of its own for each case, so no router, cached hello or reported address carries
        // over from the one before.
        EngineLab fresh;
        EISISRouter& r = fresh.port.AddRouter(kHelloSystemId);
        r.GetAreaAddressList().Add(EmProto_EBlob(std::vector<unsigned char>{0x49, 0x00, 0x01}.data(), 3));
        // An enabled IPv6 range is what makes the router one with IPv6 prefixes. The last case
        // leaves it out and expects no CLV although an address is reported.
        if (c.ipv6Routes) {
            EISISRouteRange range;
            range.SetEnabled(true);
            EmProto_EIPAddress first;
            first.FromString("2001:db8:100::");
            range.SetAddress(first);
            range.SetMaskStart(64);
            r.AddRouteRange(range);
        }
        fresh.port.ConnectItem(1, kHelloMac, "10.0.0.1", "item");
        EISISStateMachine& e = fresh.Make(1);
        fresh.LinkUp("wire0", kHelloMac);
        EmProto_EIPMaskedAddress linkLocal;
        linkLocal.FromString("fe80::200:ff:fe00:7001");
        linkLocal.SetPrefixLength(64);
        // The link is already up without an IPv6 address; this second report adds it. The case
        // that skips it stands for the time before the address is known.
        if (c.reported) e.OnInterfaceUp("wire0", 1500, 4, EISISStateMachine::kHardwareEthernet, linkLocal);
        e.MarkHelloStale();
        e.SendHello();
        const auto carried = ClvsOf<EISISClvIpv6InterfaceAddress>(*e.GetCachedHello());
        ASSERT_EQ(c.carried ? 1u : 0u, carried.size());
        if (!c.carried) continue;
        EmProto_EIPAddress named;
        carried[0]->GetAddress(0, named);
        // ToString writes upper case and spells out the zero groups, so the text differs in form
        // from the fe80::200:ff:fe00:7001 set above.
        EXPECT_EQ("FE80:0:0:0:200:FF:FE00:7001", named.ToString());
    }
}

TEST_F(HelloBuild, APointToPointHelloLeadsWithItsThreeWayClv)
{
    Router();
    lab.port.Interface(1).SetNetworkType(ELSInterface::kNetworkPointToPoint);
    // Level 2, with 17 as the circuit id that the three-way CLV returns below. That it equals the
    // PDU type of a point-to-point hello is a coincidence.
    EISISStateMachine& e = Up(lab.Make(2, true, 17));
    const EISISBaseHello& hello = Built(e);
    EXPECT_EQ(17u, hello.GetPduType());
    EXPECT_EQ((std::vector<uint32_t>{240, 129, 132, 1}), ClvTypes(hello));
    const auto* threeWay = ClvsOf<EISISClvP2PThreeWayAdj>(hello)[0];
    // No neighbour has been heard yet, so the handshake starts from Down.
    EXPECT_EQ(EISISClvP2PThreeWayAdj::kDown, threeWay->GetState());
    EXPECT_EQ(17u, threeWay->GetLocalCircuitId());
    EXPECT_EQ(1, e.GetStatistic(EISISInterfaceStat::kL2PointToPointHellosTx));
    // The first neighbour of a circuit without the handshake gets CSNPs soon.
    e.threeWayClv.reset();
    Neighbour(e, 2);
    Built(e);
    EXPECT_TRUE(e.sendCsnpOnTimer);
    const Harness::Timer* soon = lab.lsdb->Armed(EISISStateMachine::kCsnpOnceTimer);
    ASSERT_NE(nullptr, soon);
    // The delay is checked as a range, from 1 to 1000 milliseconds, and not as a fixed value.
    EXPECT_GE(soon->ms, 1);
    EXPECT_LE(soon->ms, 1000);
}

TEST_F(HelloBuild, ListsAreSplitWhereAClvValueIsFull)
{
    struct Case {
        unsigned topologies;
        std::vector<unsigned> perClv;
    };
    // A topology entry takes 2 bytes and a CLV value holds at most 255: 127 entries make 254
    // bytes, while 128 would make 256. So 128 topologies split into 127 and 1, and 254 fill two
    // CLVs evenly.
    for (const Case& c : {Case{127, {127}}, Case{128, {127, 1}}, Case{254, {127, 127}}}) {
        EngineLab fresh;
        EISISRouter& r = fresh.port.AddRouter(kHelloSystemId);
        r.SetCustomMultiTopology(true);
        std::vector<EISISRouter::TopologyEntry> entries;
        // One entry more than wanted is set and number 5 is disabled, which leaves exactly the
        // wanted count. For 128 topologies that is 129 entries, of which 128 may go out.
        for (unsigned i = 0; i < c.topologies + 1; ++i) entries.push_back({i != 5, static_cast<uint16_t>(i)});
        r.SetMultiTopologies(entries);
        EISISStateMachine& e = fresh.Make(1);
        fresh.LinkUp();
        e.MarkHelloStale();
        e.SendHello();
        std::vector<unsigned> counts;
        for (const auto* clv : ClvsOf<EISISClvMultiTopology>(*e.GetCachedHello())) counts.push_back(clv->GetCount());
        EXPECT_EQ(c.perClv, counts) << c.topologies;
    }
    // 43 neighbours on a LAN: 42 MAC addresses fill one IS Neighbors CLV.
    Router();
    EISISStateMachine& e = Up(lab.Make(1));
    // A MAC address takes 6 bytes: 42 make 252, and the 43rd would make 258, past the 255 a value
    // can hold.
    for (uint16_t k = 1; k <= 43; ++k) Neighbour(e, k);
    const EISISBaseHello& hello = Built(e);
    const auto lists = ClvsOf<EISISClvISVisibleInterfaces>(hello);
    ASSERT_EQ(2u, lists.size());
    EXPECT_EQ(42u, lists[0]->GetCount());
    EXPECT_EQ(1u, lists[1]->GetCount());
    // In the list's order: the highest key first.
    EIsisRouterId mac;
    lists[0]->GetMacAddress(0, mac);
    EXPECT_EQ(EIsisRouterId(0x02000000, 43), mac);
    lists[1]->GetMacAddress(0, mac);
    EXPECT_EQ(EIsisRouterId(0x02000000, 1), mac);
}

TEST_F(HelloBuild, InstanceIdentifiersLeadAndTheStandardTopologiesFollowTheSwitch)
{
    EISISRouter& r = Router();
    r.SetMultiInstance(true);
    // The entries come out last first, so instance 9 precedes 3. Being disabled, 9 still gets its
    // CLV but loses topology 12.
    r.SetInstances({{true, 3, {10, 11}}, {false, 9, {12}}});
    EISISStateMachine& e = Up(lab.Make(1));
    // Set on the database after the engine was made; it takes effect because Built makes the hello
    // anew. It accounts for the 229 at the end of the list.
    lab.lsdb->multiTopologyEnabled = true;
    const EISISBaseHello& hello = Built(e);
    EXPECT_EQ((std::vector<uint32_t>{7, 7, 129, 132, 1, 229}), ClvTypes(hello));
    const auto instances = ClvsOf<EISISClvInstanceIdentifier>(hello);
    EXPECT_EQ(9u, instances[0]->GetIID()) << "the last entry's first";
    EXPECT_EQ(0u, instances[0]->GetITIDCount()) << "a disabled entry names no topology";
    EXPECT_EQ(3u, instances[1]->GetIID());
    EXPECT_EQ(2u, instances[1]->GetITIDCount());
    const auto* standard = ClvsOf<EISISClvMultiTopology>(hello)[0];
    ASSERT_EQ(2u, standard->GetCount());
    // Topology 0 is the standard IPv4 one and 2 the IPv6 routing topology.
    EXPECT_EQ(0u, standard->GetTopologyId(0));
    EXPECT_EQ(2u, standard->GetTopologyId(1));
}

TEST_F(HelloBuild, PaddingFillsToTheLargestPduAndOneByteShortIsRecorded)
{
    Router();
    EISISStateMachine& e = Up(lab.Make(1));
    // The length without padding, from which the sizes further down are worked out so that they
    // hold whatever the base content comes to.
    const uint32_t bare = Built(e).GetPduLength();
    e.paddingEnabled = true;
    e.maxPduSize = 1497;
    EXPECT_EQ(1497u, Built(e).GetPduLength());
    // A size that padding CLVs of 255 bytes cannot meet: one byte stays.
    e.maxPduSize = bare + 1 + 257 * 5;
    const EISISBaseHello& shorter = Built(e);
    EXPECT_EQ(e.maxPduSize - 1, shorter.GetPduLength());
    // The length actually reached is recorded as the engine's MTU, not the limit that was asked
    // for.
    EXPECT_EQ(e.maxPduSize - 1, e.mtu);
    const auto pads = ClvsOf<EISISClvPadding>(shorter);
    ASSERT_EQ(5u, pads.size());
    for (const auto* pad : pads) EXPECT_EQ(255u, pad->GetLength());
    // The frame on the wire is as long as the hello.
    EXPECT_EQ(e.maxPduSize - 1, SentFrames().back().bytes.GetSize());
    // A limit of 1497 and content of 211 bytes: the hello ends at 1496.
    e.maxPduSize = 1497;
    // The custom TLV's own header takes the 2, so the content comes to 211. From 211 to 1497 there
    // are 1286 bytes, which is five times 257 plus 1, again one byte too many. The subtraction is
    // unsigned, so bare must not exceed 209.
    const uint32_t fill = 211 - bare - 2;
    EISISRouterCustomTLVs tlvs;
    tlvs.enabled = true;
    tlvs.tlv.tlvType = 250;
    tlvs.tlv.SetLength(fill);
    tlvs.tlv.inHellos = true;
    // This test did not keep the reference Router() returned, so it looks the router up by its
    // component id.
    lab.port.Server().FindRouter(EmProto_EComponentId(std::vector<uint32_t>{0, 1, lab.port.lastRouter}), 2)
        ->AddCustomTlvs(tlvs);
    EXPECT_EQ(1496u, Built(e).GetPduLength());
    EXPECT_EQ(1496u, e.mtu);
}

TEST_F(HelloBuild, CustomTlvsFollowTheirHelloFlagUntilTheSizeLimit)
{
    EISISRouter& r = Router();
    // Fills the value with the type number, so the octets of one TLV can't be taken for another's.
    auto add = [&](uint8_t type, unsigned length, bool inHellos) {
        EISISRouterCustomTLVs tlvs;
        tlvs.enabled = true;
        tlvs.tlv.tlvType = type;
        tlvs.tlv.SetLength(length);
        tlvs.tlv.SetValue(EmProto_EBlob(std::vector<unsigned char>(length, type).data(), length));
        tlvs.tlv.inHellos = inHellos;
        r.AddCustomTlvs(tlvs);
    };
    add(200, 4, true);
    add(201, 8, false);
    add(202, 250, true);
    add(203, 250, true);
    EISISStateMachine& e = Up(lab.Make(1));
    // With its header TLV 202 takes 252 bytes, and 203 would need another 252, so the two can't
    // both fit into 400. TLV 201 is left out for a different reason: its hello flag is off.
    e.maxPduSize = 400;
    const EISISBaseHello& hello = Built(e);
    EXPECT_EQ((std::vector<uint32_t>{129, 132, 1, 200, 202}), ClvTypes(hello));
    // One refusal for 203; the closing trace still comes after it.
    EXPECT_EQ(1, lab.trace.Count("cant add tlvs to hello as hello size exceeded mtu size"));
    EXPECT_EQ(1, lab.trace.Count("finished adding custom tlvs in hello"));
}

TEST_F(HelloBuild, TwinsCountBothLevelsAndSuppressedHellosStay)
{
    Router();
    EISISStateMachine& e = Up(lab.Make(1));
    // Names the level-2 database of the same item as the twin. One hello then speaks for both
    // levels: circuit type 3 is 1 and 2 combined, and a single frame raises both counters.
    e.twinComponentId = std::make_unique<EmProto_EComponentId>(EmProto_EComponentId(IsisPort::LsdbPath(1, 2)));
    EXPECT_EQ(3u, Built(e).GetCircuitType());
    EXPECT_EQ(1, e.GetStatistic(EISISInterfaceStat::kL1HellosTx));
    EXPECT_EQ(1, e.GetStatistic(EISISInterfaceStat::kL2HellosTx));
    e.suppressHellos = true;
    // A suppressed send returns false and puts nothing on the wire, so the frame count stays at 1.
    EXPECT_FALSE(e.SendHello());
    EXPECT_EQ(1u, SentFrames().size());
    // Resuming sends at once and arms the timer.
    e.suppressHellos = false;
    e.ResumeHello();
    EXPECT_EQ(2u, SentFrames().size());
    EXPECT_NE(nullptr, lab.lsdb->Armed(EISISStateMachine::kHelloTimer));
    e.CancelHelloTimer();
    EXPECT_EQ(nullptr, lab.lsdb->Armed(EISISStateMachine::kHelloTimer));
}

TEST_F(HelloBuild, TheRestartAcknowledgementGoesOutInOneHello)
{
    EISISRouter& r = Router();
    r.SetGracefulRestart(true);
    r.SetRestartMode(3);
    EISISStateMachine& e = Up(lab.Make(1));
    EISISNeighbor* n = Neighbour(e, 2);
    // Stands in for a restart request received from the neighbour; Built is then given that
    // neighbour to acknowledge.
    n->restartRequestSeen = 1;
    for (int draft : {1, 2}) {
        e.grDraftVersion = draft;
        // Cleared for each version, so both passes begin helping afresh and set the deadline anew.
        n->neighborRestarting = 0;
        const EISISBaseHello& hello = Built(e, n);
        const auto restart = ClvsOf<EISISClvRestart>(hello);
        ASSERT_EQ(1u, restart.size());
        EXPECT_FALSE(restart[0]->IsRestartAck()) << "cleared once sent";
        EXPECT_TRUE(e.helloStale);
        // What went out carried it, with the neighbour's holding time.
        EmProto_EBlob frame = SentFrames().back().bytes;
        // Parsed back from the octets sent, because the cached hello has already lost the
        // acknowledgement.
        auto sent = EISISMessage::CreateFromBlob(frame, 0, EIsisRouterId(), nullptr);
        const auto* onWire = sent->Find<EISISClvRestart>();
        ASSERT_NE(nullptr, onWire);
        // Length 3 is one byte of flags and two of remaining time; version 2 adds the neighbour's
        // 6-byte system id, which makes 9.
        EXPECT_EQ(draft < 2 ? 3u : 9u, onWire->GetLength()) << draft;
        EXPECT_TRUE(onWire->IsRestartAck());
        EXPECT_EQ(30u, onWire->GetRemainingTime());
        EXPECT_EQ(draft >= 2, onWire->HasNeighbor());
        EXPECT_EQ(400000 + 30000, n->restartDeadline);
    }
    // Helping already, past the deadline: no time left.
    n->neighborRestarting = 1;
    // The deadline is 430000 and the clock now reads 431000. With helping already under way the
    // deadline is not renewed, and the time left must stop at 0 instead of wrapping round in an
    // unsigned field.
    clock->Advance(31000);
    Built(e, n);
    EmProto_EBlob frame = SentFrames().back().bytes;
    auto sent = EISISMessage::CreateFromBlob(frame, 0, EIsisRouterId(), nullptr);
    EXPECT_EQ(0u, sent->Find<EISISClvRestart>()->GetRemainingTime());
    // The next periodic hello is rebuilt without the acknowledgement.
    e.SendHello();
    frame = SentFrames().back().bytes;
    sent = EISISMessage::CreateFromBlob(frame, 0, EIsisRouterId(), nullptr);
    const auto* plain = sent->Find<EISISClvRestart>();
    ASSERT_NE(nullptr, plain);
    // The restart CLV itself stays in the hello; only its flags are gone.
    EXPECT_EQ(0u, plain->GetFlags());
}

TEST_F(HelloBuild, ARestartingRouterAsksForRestartAndAnnouncesItsRestartHoldingTime)
{
    EISISRouter& r = Router();
    r.SetGracefulRestart(true);
    r.SetRestartMode(1);
    r.SetRestartHoldTime(90);
    EISISStateMachine& e = Up(lab.Make(1));
    // Set by hand in place of a real restart. Once the request has gone out the engine notes it in
    // rrSent, checked at the end.
    e.sendRR = true;
    const EISISBaseHello& hello = Built(e);
    EXPECT_EQ(90u, hello.GetHoldingTime()) << "until the database has synchronised";
    const auto* restart = ClvsOf<EISISClvRestart>(hello)[0];
    EXPECT_TRUE(restart->IsRestartRequest());
    EXPECT_FALSE(restart->IsRestartAck());
    EXPECT_TRUE(e.rrSent);
}

// --- BFD ------------------------------------------------------------------------------------

struct Bfd : HelloBuild {
    // The registration switch goes on the interface before the engine is made; the IPv6 flag is
    // set on the engine itself afterwards.
    EISISStateMachine& Engine(bool bfd)
    {
        Router();
        lab.port.Interface(1).SetBfdRegistration(bfd);
        EISISStateMachine& e = Up(lab.Make(1));
        e.ipv6Enabled = true;
        return e;
    }
    // A hello from a second system on the same LAN. Its area matches the one in Router(), since a
    // level-1 adjacency needs a shared area. The holding time of 10 seconds is what the tests let
    // run out with Advance(10000). Without addresses the hello still makes a neighbour, but one
    // BFD can't be asked about.
    std::unique_ptr<EISISHelloL1> Hello(bool addresses)
    {
        auto hello = std::make_unique<EISISHelloL1>();
        hello->SetSourceId(EIsisRouterId(0x19216800, 0x7002));
        hello->SetSourceMACAddress(EIsisRouterId(0x02000000, 0x7002));
        hello->SetHoldingTime(10);
        hello->SetPriority(64);
        hello->SetMaxAreaAddresses(3);
        auto areas = std::make_unique<EISISClvAreaAddresses>();
        const unsigned char area[] = {0x49, 0x00, 0x01};
        areas->AddAreaAddress(EmProto_EBlob(area, 3));
        hello->AddClv(ShareClv(std::move(areas)));
        if (addresses) {
            auto v4 = std::make_unique<EISISClvIpInterfaceAddress>();
            v4->AddAddress(V4());
            hello->AddClv(ShareClv(std::move(v4)));
            auto v6 = std::make_unique<EISISClvIpv6InterfaceAddress>();
            v6->AddAddress(V6());
            hello->AddClv(ShareClv(std::move(v6)));
        }
        return hello;
    }
    static EmProto_EIPAddress V4()
    {
        EmProto_EIPAddress a;
        a.FromString("10.0.0.2");
        return a;
    }
    static EmProto_EIPAddress V6()
    {
        EmProto_EIPAddress a;
        a.FromString("fe80::2");
        return a;
    }
    // Copies the bodies of one message type in the order they were sent. The tests use 17 for
    // registrations and 18 for deregistrations.
    std::vector<RecordingNsm::Message> Bodies(uint8_t type)
    {
        std::vector<RecordingNsm::Message> out;
        for (const auto& m : lab.handler.nsm.messages) {
            if (m.type == type) out.push_back(m);
        }
        return out;
    }
};

TEST_F(Bfd, EachFamilyIsRegisteredOnceAndDeregisteredWithTheNeighbour)
{
    EISISStateMachine& e = Engine(true);
    e.ReceiveHello(*Hello(true));
    // The repeated hello must add nothing: two messages in all, one for each address family.
    e.ReceiveHello(*Hello(true));
    const auto registered = Bodies(17);
    ASSERT_EQ(2u, registered.size());
    for (const auto& m : registered) ASSERT_EQ(192u, m.body.size());
    // The 192-byte block: marker, the item, its name, family, address,
    // protocol 9.
    const std::vector<uint8_t>& v4 = registered[0].body;
    EXPECT_EQ(1, v4[0]);
    uint32_t item = 0;
    // Fields are copied out with memcpy, as they lie at byte offsets in a plain byte vector, and
    // are read in host byte order.
    std::memcpy(&item, v4.data() + 4, 4);
    EXPECT_EQ(e.itemId, item);
    // Five bytes, so the terminating zero after the four letters is compared too.
    EXPECT_EQ(0, std::memcmp(v4.data() + 8, "item", 5));
    uint16_t family = 0;
    std::memcpy(&family, v4.data() + 140, 2);
    // Families 2 and 10 are AF_INET and AF_INET6 as Linux numbers them.
    EXPECT_EQ(2, family);
    EXPECT_EQ(0, std::memcmp(v4.data() + 160, V4().GetAddressBytes(), 4));
    uint32_t protocol = 0;
    std::memcpy(&protocol, v4.data() + 180, 4);
    EXPECT_EQ(9u, protocol);
    std::memcpy(&family, registered[1].body.data() + 140, 2);
    EXPECT_EQ(10, family);
    EXPECT_EQ(0, std::memcmp(registered[1].body.data() + 160, V6().GetAddressBytes(), 16));

    // The neighbour's hold time runs out: one deregistration per family,
    // naming the same addresses.
    clock->Advance(10000);
    // Moving the clock runs nothing by itself; the check that finds the neighbour expired has to
    // be fired.
    ASSERT_TRUE(lab.lsdb->Fire(EISISStateMachine::kNeighbourCheckTimer));
    EXPECT_TRUE(e.neighbours.empty());
    const auto deregistered = Bodies(18);
    ASSERT_EQ(2u, deregistered.size());
    // The whole block must match, not only the address, so the two messages name the same session.
    EXPECT_EQ(registered[0].body, deregistered[0].body);
    EXPECT_EQ(registered[1].body, deregistered[1].body);
}

TEST_F(Bfd, ALinkDownFromBfdTakesTheAdjacencyDown)
{
    EISISStateMachine& e = Engine(true);
    e.ReceiveHello(*Hello(true));
    ASSERT_EQ(1u, e.neighbours.size());
    // Another peer's session changes nothing.
    EmProto_EIPAddress other;
    other.FromString("10.0.0.9");
    lab.lsdb->Deliver(EISISLinkStateDB::kEventBfdLinkDown,
                      new EEventDataBFDLinkDown(other, EEventDataBFDLinkDown::kLinkDownNotifyEvent));
    ASSERT_EQ(1u, e.neighbours.size());
    lab.lsdb->Deliver(EISISLinkStateDB::kEventBfdLinkDown,
                      new EEventDataBFDLinkDown(V4(), EEventDataBFDLinkDown::kLinkDownNotifyEvent));
    EXPECT_TRUE(e.neighbours.empty());
    EXPECT_EQ("Down", lab.LinkText(EISISStateMachine::kLinkState));
    // The event named only the IPv4 address, yet the IPv6 session is deregistered as well, because
    // the neighbour as a whole is gone.
    EXPECT_EQ(2u, Bodies(18).size()) << "its sessions go with it";
}

TEST_F(Bfd, WithoutAddressesEveryHelloTracesAndNothingIsAsked)
{
    EISISStateMachine& e = Engine(true);
    e.ReceiveHello(*Hello(false));
    e.ReceiveHello(*Hello(false));
    EXPECT_TRUE(Bodies(17).empty());
    // Two hellos give two traces for each family: without an address nothing is marked as
    // registered, so each hello tries again.
    EXPECT_EQ(2, lab.trace.Count("Neighbor IP Not found. Cannot request for BFD-Service\n"));
    EXPECT_EQ(2, lab.trace.Count("Neighbor IP(v6) Not found. Cannot request for BFD-Service\n"));
}

TEST_F(Bfd, ARequestThatCouldNotGoOutIsMadeAgain)
{
    EISISStateMachine& e = Engine(true);
    const std::string name = e.itemName;
    // An item without a name keeps the request from going out. The registered mark must then stay
    // 0; were it set regardless, the second hello would not ask again and the session would be
    // missing for good.
    e.itemName.clear();
    e.ReceiveHello(*Hello(true));
    EXPECT_TRUE(Bodies(17).empty());
    EXPECT_EQ(0, e.neighbours.front()->bfdRegisteredIPv4);
    e.itemName = name;
    e.ReceiveHello(*Hello(true));
    EXPECT_EQ(2u, Bodies(17).size());
    EXPECT_EQ(1, e.neighbours.front()->bfdRegisteredIPv4);
}

TEST_F(Bfd, SwitchedOffNothingIsAskedOrTraced)
{
    EISISStateMachine& e = Engine(false);
    e.ReceiveHello(*Hello(true));
    // Past the holding time of 10 seconds, so the neighbour's removal is covered as well as its
    // arrival.
    clock->Advance(10000);
    lab.lsdb->Fire(EISISStateMachine::kNeighbourCheckTimer);
    EXPECT_TRUE(lab.handler.nsm.messages.empty() || (Bodies(17).empty() && Bodies(18).empty()));
    EXPECT_EQ(0, lab.trace.Count("BFD-Service"));
}

// --- the node-prefix labels of a simulated topology ------------------------------------------

struct Labels : HelloBuild {
    // Settings for the router before the engine is made. The two SRGB ranges count as one run of
    // indexes: 0 to 99 give labels 16000 to 16099, and 100 to 149 give 20000 to 20049.
    EISISRouter& LabelRouter(uint32_t prefixLength, bool vFlag, uint32_t sid)
    {
        EISISRouter& r = Router();
        r.SetNetworkTopologyEnabled(true);
        const unsigned char prefix[] = {10, 9, 8, 7};
        r.SetNodePrefix(EmProto_EBlob(prefix, 4));
        r.SetNodePrefixLength(prefixLength);
        r.SetNodeSidVFlag(vFlag);
        r.SetNodeSidValue(sid);
        r.AddSrgbRange(16000, 100);
        r.AddSrgbRange(20000, 50);
        return r;
    }
    struct Entry {
        // The tests find the interface index in value, such as 4 or 5, and the router's number in
        // router.
        uint32_t count, value, prefix, label, router;
    };
    // Reads the first entry of each message of one type; the tests use 39 for labels installed and
    // 40 for labels withdrawn.
    std::vector<Entry> Sent(uint8_t type)
    {
        std::vector<Entry> out;
        for (const auto& m : lab.handler.nsm.messages) {
            // Five fields of 4 bytes are copied below, so a body shorter than 20 would be read
            // past its end.
            if (m.type != type || m.body.size() < 20) continue;
            Entry e{};
            std::memcpy(&e.count, m.body.data(), 4);
            std::memcpy(&e.value, m.body.data() + 4, 4);
            std::memcpy(&e.prefix, m.body.data() + 8, 4);
            std::memcpy(&e.label, m.body.data() + 12, 4);
            std::memcpy(&e.router, m.body.data() + 16, 4);
            out.push_back(e);
        }
        return out;
    }
};

TEST_F(Labels, InstalledOnStartWithdrawnOnStopForTheSameIndex)
{
    LabelRouter(32, false, 120);
    // The handler knows the system interface: the engine starts on it.
    EmProto_SimHost::PacketLayer::AddWireInterface("wire0", "lan", EmProto_EMACAddress(kHelloMac));
    // The index 4 given here is the one the first installation must carry.
    lab.handler.systemInterfaces[lab.port.Interface(1).GetInterfaceAccessor().GetIds().front()] = {
        "wire0", 1500, 4, EISISStateMachine::kHardwareEthernet, EmProto_EIPMaskedAddress(),
        EmProto_EIPMaskedAddress()};
    EISISStateMachine& e = lab.Make(1);
    ASSERT_EQ(1u, Sent(39).size());
    EXPECT_EQ(4u, Sent(39)[0].value);
    // An index: the label of the SRGB ranges (120 - 100 into the second).
    EXPECT_EQ(1u, Sent(39)[0].count);
    EXPECT_EQ(20020u, Sent(39)[0].label);
    EXPECT_EQ(0x0A090807u, Sent(39)[0].prefix);
    EXPECT_EQ(lab.port.lastRouter, Sent(39)[0].router);
    EXPECT_TRUE(e.srLabelsActive);
    // A new interface index: withdrawn with the old one, installed anew.
    e.OnInterfaceUp("wire0", 1500, 5, EISISStateMachine::kHardwareEthernet, EmProto_EIPMaskedAddress());
    ASSERT_EQ(1u, Sent(40).size());
    EXPECT_EQ(Sent(39)[0].value, Sent(40)[0].value);
    ASSERT_EQ(2u, Sent(39).size());
    EXPECT_EQ(5u, Sent(39)[1].value);
    // The withdrawal must name the current index 5, and with it the list and the active mark are
    // cleared.
    e.Stop();
    ASSERT_EQ(2u, Sent(40).size());
    EXPECT_EQ(5u, Sent(40)[1].value);
    EXPECT_FALSE(e.srLabelsActive);
    EXPECT_TRUE(e.srLabelList.empty());
}

TEST_F(Labels, ALabelWithTheVFlagIsTheValueItself)
{
    LabelRouter(32, true, 0x123456);
    lab.Make(1);
    ASSERT_EQ(1u, Sent(39).size());
    // A label has 20 bits, so 0x123456 is cut to 0x23456. The SRGB ranges play no part here.
    EXPECT_EQ(0x23456u, Sent(39)[0].label);
}

TEST_F(Labels, ANodePrefixThatIsNoHostRouteIsRefusedOnEveryAttempt)
{
    // A prefix length of 24 instead of 32 is the only difference from the first label test's
    // settings.
    LabelRouter(24, false, 120);
    EISISStateMachine& e = lab.Make(1);
    // The engine already tried once when it was made; this is the second attempt, which accounts
    // for the two traces below. A refusal leaves nothing active, so it does not stop a later
    // attempt.
    lab.LinkUp("wire0", kHelloMac, 1500, 4);
    EXPECT_TRUE(Sent(39).empty());
    EXPECT_FALSE(e.srLabelsActive);
    EXPECT_EQ(2, lab.trace.Count(
                     "Error in Configuartion, Node Prefix Mask should always be 32 in Simulated Router for this scenario"));
}

}  // namespace isishellobuild_test
