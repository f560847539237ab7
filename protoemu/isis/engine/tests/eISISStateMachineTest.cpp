// The interface engine's life on a database harness and the stand-in host's
// in-memory wire: what construction takes from the router and interface,
// start and stop with their counters and NSM messages, the system interface
// coming up (registration, MTU, addresses), the timers on the manual clock,
// the dead-neighbour check, and the twin of the other level.
#include <gtest/gtest.h>

#include <new>
#include <set>

#include "eClock.h"
#include "ePortable.h"
#include "eEngineEventData.h"
#include "eISISNSMMessageHandler.h"
#include "eISISStatistics.h"
#include "isisEngineTestSupport.h"

namespace {

using namespace isisengine_test;
using EmProto_SimHost::PacketLayer::Listeners;

const std::vector<unsigned char> kEngineSystemId = {0x19, 0x21, 0x68, 0x00, 0x10, 0x01};

struct EngineLife : testing::Test {
    EmProto_Clock::ScopedManualClock clock{500000};
    EngineLab lab;

    EISISRouter& Router() { return lab.port.AddRouter(kEngineSystemId); }
    EISISNeighbor* Neighbour(EISISStateMachine& e, uint16_t low, uint32_t holdSeconds = 30)
    {
        auto* n = new EISISNeighbor(&e);
        n->SetNeighbor(EIsisRouterId(0x19216800, low), EIsisRouterId(0x02000000, low), holdSeconds, 64);
        n->expiry = EGetTickCount() + static_cast<int32_t>(holdSeconds * 1000);
        e.AddNeighbour(n);
        e.ScheduleNeighbourCheck(n->expiry);
        return n;
    }
};

TEST_F(EngineLife, LevelNetworkTypeAndPduSizeFromTheConfiguration)
{
    struct Case {
        int levelArgument;
        uint8_t mode;
        bool posPort;
        int32_t networkType;
        uint32_t level;
        uint32_t maxPdu;
        uint32_t circuit;
        const char* circuitText;
    };
    const Case cases[] = {
        {1, 0, false, ELSInterface::kNetworkBroadcast, 1, 1497, 2, "Broadcast"},
        {2, 0, false, ELSInterface::kNetworkBroadcast, 2, 1497, 2, "Broadcast"},
        {3, 0, false, ELSInterface::kNetworkBroadcast, 2, 1497, 2, "Broadcast"},
        {0, 0, false, ELSInterface::kNetworkPointToPoint, 2, 1497, 1, "Point-Point"},
        {1, 1, false, ELSInterface::kNetworkPointToPoint, 1, 1500, 1, "Point-Point"},
        {1, 2, false, ELSInterface::kNetworkPointToPoint, 1, 1497, 1, "Point-Point"},
        {1, 3, false, ELSInterface::kNetworkBroadcast, 1, 1500, 2, "Broadcast"},
        {1, 0, true, ELSInterface::kNetworkBroadcast, 1, 1492, 1, "Point-Point"},
    };
    for (const Case& c : cases) {
        EngineLab fresh;
        fresh.port.Server().SetEmulationMode(c.mode);
        fresh.port.AddRouter(kEngineSystemId);
        fresh.port.Interface(1).SetNetworkType(c.networkType);
        fresh.port.port.SetPortType(c.posPort ? EPort::kPortTypePOS : EPort::kPortTypeEthernet);
        EISISStateMachine& e = fresh.Make(c.levelArgument == 1 ? 1 : 2, false, 0, false, c.levelArgument);
        EXPECT_EQ(c.level, e.level) << c.levelArgument;
        EXPECT_EQ(c.maxPdu, e.maxPduSize) << int(c.mode);
        EXPECT_EQ(c.circuit, e.networkType) << int(c.mode);
        EXPECT_EQ(c.circuitText, fresh.LinkText(EISISStateMachine::kLinkCircuitType));
        EXPECT_EQ("Down", fresh.LinkText(EISISStateMachine::kLinkState));
    }
}

TEST_F(EngineLife, ProtocolsSupportedAndTracePrefixFollowTheItem)
{
    {
        EngineLab fresh;
        fresh.port.AddRouter(kEngineSystemId);
        fresh.port.ConnectItem(1, "02:00:00:00:00:01", "10.0.0.1");
        EISISStateMachine& e = fresh.Make(1);
        ASSERT_EQ(2u, e.protocolsSupported.GetCount());
        uint8_t first = 0, second = 0;
        e.protocolsSupported.GetProtocol(0, first);
        e.protocolsSupported.GetProtocol(1, second);
        EXPECT_EQ(0xCC, first);
        EXPECT_EQ(0x81, second);
        EXPECT_EQ("Interface 10.0.0.1 L1:", e.GetTracePrefix());
        EXPECT_EQ("eth-item", e.itemName);
    }
    {
        EngineLab fresh;
        fresh.port.AddRouter(kEngineSystemId);
        fresh.port.ConnectItem(1, "02:00:00:00:00:02", nullptr);
        EISISStateMachine& e = fresh.Make(2);
        ASSERT_EQ(1u, e.protocolsSupported.GetCount()) << "CLNP only without IPv4 or IPv6";
        EXPECT_EQ("Interface (02:00:00:00:00:02) L2:", e.GetTracePrefix());
    }
    {
        // The layer-2 emulations advertise the one NLPID of the settings.
        EngineLab fresh;
        fresh.port.Server().SetEmulationMode(EISISServer::kModeDce);
        fresh.handler.settings = EISISGlobalSettings::FromServer(fresh.port.Server());
        fresh.port.AddRouter(kEngineSystemId);
        EISISStateMachine& e = fresh.Make(1);
        uint8_t nlpid = 0;
        ASSERT_EQ(1u, e.protocolsSupported.GetCount());
        e.protocolsSupported.GetProtocol(0, nlpid);
        EXPECT_EQ(fresh.port.Server().GetLayer2Nlpid(), nlpid);
    }
}

TEST_F(EngineLife, FirstAndLaterHellosWaitThreeQuartersToAllOfTheInterval)
{
    Router();
    std::set<int> seen;
    for (int run = 0; run < 60; ++run) {
        EngineLab fresh;
        fresh.port.AddRouter(kEngineSystemId);
        fresh.Make(1);
        const Harness::Timer* hello = fresh.lsdb->Armed(EISISStateMachine::kHelloTimer);
        ASSERT_NE(nullptr, hello);
        EXPECT_EQ(1, hello->flagWord) << "the first hello timer";
        EXPECT_GE(hello->ms, 7500);
        EXPECT_LE(hello->ms, 10000);
        seen.insert(hello->ms);
        ASSERT_TRUE(fresh.lsdb->Fire(EISISStateMachine::kHelloTimer));
        const Harness::Timer* again = fresh.lsdb->Armed(EISISStateMachine::kHelloTimer);
        ASSERT_NE(nullptr, again);
        EXPECT_EQ(0, again->flagWord) << "re-armed by the expiry";
        EXPECT_GE(again->ms, 7500);
        EXPECT_LE(again->ms, 10000);
    }
    EXPECT_GT(seen.size(), 10u) << "jittered";
}

TEST_F(EngineLife, SuspendedHellosDoNotRearm)
{
    Router();
    EISISStateMachine& e = lab.Make(1);
    lab.port.Interface(1).hellosSuspended = true;
    ASSERT_TRUE(lab.lsdb->Fire(EISISStateMachine::kHelloTimer));
    EXPECT_EQ(nullptr, lab.lsdb->Armed(EISISStateMachine::kHelloTimer));
    EXPECT_EQ(nullptr, e.helloTimer);
}

TEST_F(EngineLife, StartAndStopCountSessionsAndTellNsmOncePerRouter)
{
    Router();
    EISISStateMachine& e = lab.Make(1);
    EXPECT_TRUE(e.running);
    EXPECT_TRUE(e.listed);
    EXPECT_EQ(1, lab.protocolStats.GetStat(EISISStateMachine::kL1SessionsConfigured));
    EXPECT_EQ(1, lab.handler.nsm.Count(EISISNSMMessageHandler::kRouterStart));
    EXPECT_EQ(1, lab.trace.Count("Inserting the interface in global table\n"));
    EXPECT_EQ(1, lab.trace.Count("]Starting\n"));
    ASSERT_EQ(1u, lab.handler.lookups.size());

    // A second engine of the same router (the other level) says nothing new.
    Harness l2(lab.handler, lab.port, &lab.trace, 1, 2, &lab.protocolStats);
    auto other = boost::shared_ptr<EISISStateMachine>(
        new EISISStateMachine(&lab.port.port, &l2, EmProto_EComponentId(IsisPort::LsdbPath(1, 2)), 2));
    l2.Deliver(EISISLinkStateDB::kEventEngineAdd, new EISISLinkStateDB::EEventDataISISSMAdd(other));
    EXPECT_EQ(1, lab.handler.nsm.Count(EISISNSMMessageHandler::kRouterStart));

    e.Stop();
    EXPECT_FALSE(e.running);
    EXPECT_EQ(0, lab.protocolStats.GetStat(EISISStateMachine::kL1SessionsConfigured));
    EXPECT_EQ(1, lab.handler.nsm.Count(EISISNSMMessageHandler::kRouterStop));
    EXPECT_EQ(nullptr, lab.lsdb->Armed(EISISStateMachine::kHelloTimer)) << "timers cancelled";
    EXPECT_EQ(1u, lab.handler.removals.size());
    other->Stop();
    EXPECT_EQ(1, lab.handler.nsm.Count(EISISNSMMessageHandler::kRouterStop)) << "once when the first stops";
    EXPECT_TRUE(Listeners().empty()) << "an interface that never came up registered nothing";
}

TEST_F(EngineLife, LinkNoticesRegisterOnceAndReRegisterOnAnotherIndex)
{
    Router();
    lab.port.ConnectItem(1, "02:00:00:00:00:01", "10.0.0.1");
    EISISStateMachine& e = lab.Make(2);
    lab.LinkUp("wire0", "02:00:00:00:00:01", 1500, 4);
    ASSERT_EQ(1u, Listeners().size());
    EXPECT_EQ(EISISStateMachine::kListenLevel2, Listeners()[0].kind);
    EXPECT_EQ(4, Listeners()[0].interfaceIndex);
    EXPECT_TRUE(e.listenerRegistered);
    EXPECT_EQ(1497u, e.maxPduSize);
    EXPECT_NE(0, e.socket);
    EXPECT_EQ(EIsisRouterId(0x02000000, 0x0001), e.localSnpa) << "the item's MAC on Ethernet";

    lab.LinkUp("wire0", "02:00:00:00:00:01", 1500, 4);
    EXPECT_EQ(1, lab.trace.Count(" Registering Listener\n")) << "the same name and index change nothing";
    lab.LinkUp("wire0", "02:00:00:00:00:01", 1500, 5);
    EXPECT_EQ(1, lab.trace.Count("Unregistering Listener\n"));
    ASSERT_EQ(1u, Listeners().size());
    EXPECT_EQ(5, Listeners()[0].interfaceIndex);

    e.Stop();
    EXPECT_TRUE(Listeners().empty());
}

TEST_F(EngineLife, AnEthernetInterfaceWithoutAMacAddressSaysSoOnce)
{
    const std::string line = " The Ethernet interface has no MAC address: its LAN adjacencies cannot come up\n";
    for (const char* mac : {"00:00:00:00:00:00", "02:00:00:00:00:01"}) {
        SCOPED_TRACE(mac);
        EngineLab fresh;
        fresh.port.AddRouter(kEngineSystemId);
        fresh.port.ConnectItem(1, mac, "10.0.0.1");
        fresh.Make(1);
        fresh.LinkUp("wire0", "02:00:00:00:00:01", 1500, 4);
        fresh.LinkUp("wire0", "02:00:00:00:00:01", 1500, 5);
        EXPECT_EQ(std::string(mac) == "00:00:00:00:00:00" ? 1 : 0, fresh.trace.Count(line));
    }
}

TEST_F(EngineLife, MaximumPduSizeOfTheLinkNotice)
{
    struct Case {
        uint8_t mode;
        uint32_t mtu;
        int32_t hardware;
        uint32_t maxPdu;
    };
    const Case cases[] = {
        {0, 1500, EISISStateMachine::kHardwareEthernet, 1497}, {1, 1500, EISISStateMachine::kHardwareEthernet, 1500},
        {3, 1500, EISISStateMachine::kHardwareEthernet, 1500}, {0, 4470, EISISStateMachine::kHardwarePpp, 1497},
        {0, 1500, EISISStateMachine::kHardwarePpp, 1497},      {1, 9000, EISISStateMachine::kHardwareEthernet, 9000},
    };
    for (const Case& c : cases) {
        EngineLab fresh;
        fresh.port.Server().SetEmulationMode(c.mode);
        fresh.port.AddRouter(kEngineSystemId);
        EISISStateMachine& e = fresh.Make(1);
        EmProto_SimHost::PacketLayer::AddWireInterface("ppp0", "lan", EmProto_EMACAddress("02:00:00:00:00:07"));
        e.OnInterfaceUp("ppp0", c.mtu, 3, c.hardware, EmProto_EIPMaskedAddress());
        EXPECT_EQ(c.maxPdu, e.maxPduSize) << int(c.mode) << " " << c.mtu << " " << c.hardware;
        if (c.hardware == EISISStateMachine::kHardwarePpp) {
            EXPECT_EQ(EIsisRouterId(0x19216800, 0x1001), e.localSnpa) << "the system id off Ethernet";
        }
    }
}

TEST_F(EngineLife, ARefusedRegistrationWarnsOnceAndIsAskedAgain)
{
    Router();
    EISISStateMachine& e = lab.Make(1);
    EmProto_SimHost::PacketLayer::SetRefuse(true);
    lab.LinkUp();
    lab.LinkUp();
    EXPECT_FALSE(e.listenerRegistered);
    EXPECT_EQ(2, lab.trace.Count(" Registering Listener\n")) << "each notice asks again";
    EXPECT_EQ(1, lab.trace.Count("Promiscuous Mode is probably Disabled in Layer 1 Settings for the Virtual Port.\n"));
    EXPECT_EQ(1, lab.trace.Count("ISIS requires Promiscuous Mode to be Enabled to operate properly with multiple "
                                 "sessions on Virtual Load Modules.\n"));
    EmProto_SimHost::PacketLayer::SetRefuse(false);
    lab.LinkUp();
    EXPECT_TRUE(e.listenerRegistered);
    EXPECT_EQ(1u, Listeners().size());
}

TEST_F(EngineLife, AddressNoticesByFamilyAndScope)
{
    Router();
    EISISStateMachine& e = lab.Make(1);
    const unsigned before = e.protocolsSupported.GetCount();
    EmProto_EIPMaskedAddress linkLocal;
    linkLocal.FromString("fe80::1");
    linkLocal.SetPrefixLength(64);
    e.helloStale = false;
    e.OnInterfaceUp("wire0", 0, 0, 0, linkLocal);
    EXPECT_FALSE(e.ipv6Enabled);
    EXPECT_EQ(before, e.protocolsSupported.GetCount());
    EXPECT_TRUE(e.helloStale);
    EXPECT_EQ(linkLocal, EmProto_EIPMaskedAddress(lab.lsdb->linkIpv6AddressC));
    // RFC 5308 5: a link-local address is never advertised, neither as an
    // interface address nor as a prefix.
    EXPECT_TRUE(OwnClvsOf(*lab.lsdb, 232).empty());
    EXPECT_TRUE(OwnClvsOf(*lab.lsdb, 236).empty());

    EmProto_EIPMaskedAddress global;
    global.FromString("2001:db8::1");
    global.SetPrefixLength(64);
    e.OnInterfaceUp("wire0", 0, 0, 0, global);
    EXPECT_TRUE(e.ipv6Enabled);
    EXPECT_EQ(before + 1, e.protocolsSupported.GetCount());
    EXPECT_EQ(64, lab.lsdb->linkIpv6PrefixLength);

    EmProto_EIPMaskedAddress v4;
    v4.FromString("10.9.9.1");
    v4.SetPrefixLength(24);
    e.OnInterfaceUp("wire0", 0, 0, 0, v4);
    EXPECT_EQ(before + 2, e.protocolsSupported.GetCount());
    EXPECT_EQ(1u, OwnClvsOf(*lab.lsdb, 132).size()) << "the IPv4 address is advertised";
    EXPECT_TRUE(e.interfaceItem.GetIPv4Item().IsEnabled());
    EXPECT_EQ(24, lab.lsdb->linkIpv4PrefixLength);
    EXPECT_FALSE(e.listenerRegistered) << "address notices register nothing";
}

TEST_F(EngineLife, DeadNeighbourCheckRemovesTheExpiredAndWaitsForTheEarliest)
{
    Router();
    EISISStateMachine& e = lab.Make(1);
    lab.LinkUp();
    Neighbour(e, 1, 10);
    Neighbour(e, 2, 30);
    Neighbour(e, 3, 10);
    Neighbour(e, 4, 20);
    const Harness::Timer* check = lab.lsdb->Armed(EISISStateMachine::kNeighbourCheckTimer);
    ASSERT_NE(nullptr, check);
    EXPECT_EQ(10000, check->ms) << "the earliest expiry";
    EXPECT_EQ(4, lab.protocolStats.GetStat(EISISStateMachine::kL1Neighbors));
    EXPECT_EQ("Up", lab.LinkText(EISISStateMachine::kLinkState));

    clock->Advance(10000);
    ASSERT_TRUE(lab.lsdb->Fire(EISISStateMachine::kNeighbourCheckTimer));
    ASSERT_EQ(2u, e.neighbours.size()) << "both that expired now go in one run";
    EXPECT_EQ(2, lab.trace.Count(" No hello recieved within 10 s (holdtime used).Neighbor will be removed. \n"));
    check = lab.lsdb->Armed(EISISStateMachine::kNeighbourCheckTimer);
    ASSERT_NE(nullptr, check);
    EXPECT_EQ(10000, check->ms);
    EXPECT_EQ(1, check->flagWord);
    EXPECT_TRUE(e.neighbourCheckArmed);

    clock->Advance(25000);
    ASSERT_TRUE(lab.lsdb->Fire(EISISStateMachine::kNeighbourCheckTimer));
    EXPECT_TRUE(e.neighbours.empty());
    EXPECT_EQ(nullptr, lab.lsdb->Armed(EISISStateMachine::kNeighbourCheckTimer)) << "nobody left to wait for";
    EXPECT_FALSE(e.neighbourCheckArmed);
    EXPECT_EQ(0, e.nextNeighbourExpiry);
    EXPECT_EQ(0, lab.protocolStats.GetStat(EISISStateMachine::kL1Neighbors));
    EXPECT_EQ(4, lab.protocolStats.GetStat(EISISStateMachine::kL1SessionFlaps));
    EXPECT_EQ("Down", lab.LinkText(EISISStateMachine::kLinkState));
}

TEST_F(EngineLife, AnExpiredDesignatedIsLeavesItsPriorityAtMinusOne)
{
    Router();
    EISISStateMachine& e = lab.Make(1);
    Neighbour(e, 7, 10);
    e.UpdateDis(EIsisRouterId(0x19216800, 7), EIsisRouterId(0x02000000, 7), 64);
    clock->Advance(10000);
    ASSERT_TRUE(lab.lsdb->Fire(EISISStateMachine::kNeighbourCheckTimer));
    EXPECT_TRUE(e.neighbours.empty());
    EXPECT_EQ(-1, e.disPriority);
}

TEST_F(EngineLife, TimersOutsideTheEnginesAndEventsOfTheBase)
{
    Router();
    EISISStateMachine& e = lab.Make(1);
    EStateMachineEvent stop(EStateMachineEvent::kStop, &e, &e, 0, nullptr, 1);
    EXPECT_TRUE(e.ProcessEvent(stop));
    EXPECT_FALSE(e.running);
    EStateMachineEvent start(EStateMachineEvent::kStart, &e, &e, 0, nullptr, 1);
    EXPECT_TRUE(e.ProcessEvent(start));
    EXPECT_TRUE(e.running);
    EStateMachineEvent destroy(EStateMachineEvent::kDestroy, &e, &e, 0, nullptr, 1);
    EXPECT_FALSE(e.ProcessEvent(destroy));
    EStateMachineEvent other(42, &e, &e, 0, nullptr, 1);
    EXPECT_TRUE(e.ProcessEvent(other));

    // A CSNP timer re-arms within (3C + R) / 4 of the router's interval.
    e.csnpInterval = 10000;
    e.StartTimer(e.csnpTimer, EISISStateMachine::kCsnpTimer, 5, nullptr, 1);
    ASSERT_TRUE(lab.lsdb->Fire(EISISStateMachine::kCsnpTimer));
    const Harness::Timer* csnp = lab.lsdb->Armed(EISISStateMachine::kCsnpTimer);
    ASSERT_NE(nullptr, csnp);
    EXPECT_GE(csnp->ms, 7500);
    EXPECT_LE(csnp->ms, 10000);

    // A timer event whose engine is gone fires nothing.
    EStateMachineEvent late(EISISLinkStateDB::kEventTimer, lab.lsdb.get(), lab.lsdb.get(),
                            EISISStateMachine::kHelloTimer, new EEventDataTimer(12345), 1);
    EXPECT_TRUE(lab.lsdb->ProcessEvent(late));
}

TEST_F(EngineLife, ATimerOfAnEngineThatWentNeverReachesOneMadeAtItsAddress)
{
    // The engine that armed a timer is removed while the timer's event is
    // still on its way; the next engine is made in the very same storage.
    Router();
    lab.lsdb = std::make_unique<Harness>(lab.handler, lab.port, &lab.trace, 1, 1, &lab.protocolStats);
    alignas(EISISStateMachine) static unsigned char storage[sizeof(EISISStateMachine)];
    const EmProto_EComponentId path(IsisPort::LsdbPath(1, 1));
    auto make = [&] {
        auto* made = new (storage) EISISStateMachine(&lab.port.port, lab.lsdb.get(), path, 1);
        return boost::shared_ptr<EISISStateMachine>(made, [](EISISStateMachine* e) { e->~EISISStateMachine(); });
    };
    boost::shared_ptr<EISISStateMachine> first = make();
    lab.lsdb->Deliver(EISISLinkStateDB::kEventEngineAdd, new EISISLinkStateDB::EEventDataISISSMAdd(first));
    first->StartTimer(first->csnpTimer, EISISStateMachine::kCsnpTimer, 5, nullptr, 1);
    const Harness::Timer* armed = lab.lsdb->Armed(EISISStateMachine::kCsnpTimer);
    ASSERT_NE(nullptr, armed);
    const std::shared_ptr<EEventData> queued = armed->data;
    first->Stop();
    lab.lsdb->stateMachines.clear();
    first.reset();

    boost::shared_ptr<EISISStateMachine> second = make();
    lab.lsdb->Deliver(EISISLinkStateDB::kEventEngineAdd, new EISISLinkStateDB::EEventDataISISSMAdd(second));
    ASSERT_EQ(static_cast<void*>(storage), static_cast<void*>(second.get()));
    ASSERT_EQ(nullptr, lab.lsdb->Armed(EISISStateMachine::kCsnpTimer));
    EStateMachineEvent late(EISISLinkStateDB::kEventTimer, lab.lsdb.get(), lab.lsdb.get(),
                            EISISStateMachine::kCsnpTimer, queued->Clone(), 1);
    EXPECT_TRUE(lab.lsdb->ProcessEvent(late));
    // A CSNP timer that reached an engine would have re-armed itself there.
    EXPECT_EQ(nullptr, lab.lsdb->Armed(EISISStateMachine::kCsnpTimer)) << "the new engine took the old one's timer";

    second->Stop();
    lab.lsdb->stateMachines.clear();
    second.reset();
}

TEST_F(EngineLife, TwinsKnowEachOthersPath)
{
    Router();
    EISISStateMachine& l1 = lab.Make(1);
    Harness l2db(lab.handler, lab.port, &lab.trace, 1, 2, &lab.protocolStats);
    EISISStateMachine l2(&lab.port.port, &l2db, EmProto_EComponentId(IsisPort::LsdbPath(1, 2)), 2);
    EISISStateMachine::LinkTwin(l1, l2);
    ASSERT_TRUE(l1.HasTwin() && l2.HasTwin());
    EXPECT_EQ(l2.GetComponentId(), *l1.twinComponentId);
    EXPECT_EQ(l1.GetComponentId(), *l2.twinComponentId);
    l2.ReleaseTwinLink();
    EXPECT_FALSE(l2.twinLinked);
}

TEST_F(EngineLife, TheRoutersHandleSumsItsInterfaces)
{
    Router();
    EISISStateMachine& e = lab.Make(1);
    Harness l2db(lab.handler, lab.port, &lab.trace, 1, 2, &lab.protocolStats);
    EISISStateMachine other(&lab.port.port, &l2db, EmProto_EComponentId(IsisPort::LsdbPath(1, 2)), 2);
    e.AddToStatistic(EISISInterfaceStat::kL1HellosRx, 3);
    other.AddToStatistic(EISISInterfaceStat::kL1HellosRx, 4);
    bool added = false;
    EStatHandleSet* handle = lab.port.port.AddStatHandle(EIsisRouterId(0x19216800, 0x1001).ToHexString(), kStatGroupISIS, added);
    ASSERT_NE(nullptr, handle);
    EXPECT_EQ(7, handle->GetValue(EISISInterfaceStat::kL1HellosRx)) << "both interfaces' counts";
    other.SetStatistic(EISISInterfaceStat::kL1HellosRx, 1);
    EXPECT_EQ(4, handle->GetValue(EISISInterfaceStat::kL1HellosRx));
    e.ClearStatistics();
    EXPECT_EQ(1, handle->GetValue(EISISInterfaceStat::kL1HellosRx));
    EXPECT_EQ(0, e.GetStatistic(EISISInterfaceStat::kL1HellosRx));
    lab.port.port.RemoveStatHandle(EIsisRouterId(0x19216800, 0x1001).ToHexString(), kStatGroupISIS);
}

}  // namespace
