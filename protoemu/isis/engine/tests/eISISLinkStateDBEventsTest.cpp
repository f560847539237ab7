/*
 * Sends a link-state database its events one at a time and checks what each leaves behind: whether
 * the database keeps listening, which timers are armed, its client flags, its LSP size, its
 * replies and its trace. The fixture supplies the clock, the handler, a port with one router and
 * the recording tracer, and each test builds its own Harness on them. Tests about PDUs or
 * deregistration attach an engine first, because those actions go through one. Many checks count
 * exact trace text, so a change of wording in the database shows up here. The counts accumulate
 * over a test, so the order of events within it matters.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "eEngineEventData.h"
#include "eEventDataISIS.h"
#include "isisEngineTestSupport.h"
#include "pTree.h"

namespace {

using isisengine_test::Harness;
using isisengine_test::Lsp;
using isisengine_test::TestHandler;
using isisengine_test::IsisPort;

// The trace prefix spells this id out as "00 00 00 00 00 57", so the expected strings below change
// with it.
const std::vector<unsigned char> kEventsSystemId = {0x00, 0x00, 0x00, 0x00, 0x00, 0x57};

// The members outlive the Harness that each test creates as a local, which is handed the handler,
// the port and the tracer.
struct LsdbEvents : testing::Test {
    // Time stands still unless a test moves it, so delays in the trace can be compared to the
    // millisecond.
    EmProto_Clock::ScopedManualClock clock;
    TestHandler handler;
    IsisPort port;
    RecordingTracer trace;

    LsdbEvents() { port.AddRouter(kEventsSystemId); }

    // Builds an engine for an interface and hands it to the database through the event that adds
    // engines, instead of touching its list. The caller gets a share in the ownership, so it can
    // still look at the engine after the database has been destroyed.
    boost::shared_ptr<EISISStateMachine> Attach(Harness& lsdb, uint32_t interfaceId = 1)
    {
        std::vector<unsigned> path = IsisPort::LsdbPath(1, lsdb.level);
        // The fifth component of the path is the interface: with 2 here, GetInterfaceLocalId()
        // returns 2.
        path[4] = interfaceId;
        auto engine = boost::shared_ptr<EISISStateMachine>(
            new EISISStateMachine(&port.port, &lsdb, EmProto_EComponentId(path), lsdb.level));
        lsdb.Deliver(EISISLinkStateDB::kEventEngineAdd, new EISISLinkStateDB::EEventDataISISSMAdd(engine));
        return engine;
    }
};

// Deliver returns whether the database stays a listener. The events come without data, so each
// handler also has to cope with a missing payload, and none of these types may start the database
// or arm a timer.
TEST_F(LsdbEvents, EveryTypeButDestroyKeepsTheListener)
{
    Harness lsdb(handler, port, &trace);
    for (uint16_t type : {1, 2, 9, 10, 14, 16, 18, 23, 27, 29, 46, 53, 500, 502, 0x3001}) {
        EXPECT_TRUE(lsdb.Deliver(type)) << type;
    }
    EXPECT_FALSE(lsdb.lsdbStarted);
    EXPECT_TRUE(lsdb.timers.empty());
    EXPECT_TRUE(lsdb.GetToken()->IsAlive());

    EXPECT_FALSE(lsdb.Deliver(EISISLinkStateDB::kEventDestroy));
    EXPECT_EQ(trace.Count("LSDB L1 on 00 00 00 00 00 57 : Destroy\n"), 1);
    // Events still queued for it are dropped: its token is dead.
    EXPECT_FALSE(lsdb.GetToken()->IsAlive());
    // An event made after the destruction still names the database as its listener; the dead token
    // is what tells that it must not be delivered.
    EStateMachineEvent late(EISISLinkStateDB::kEventStart, &lsdb, &lsdb, 0, nullptr, 1);
    EXPECT_FALSE(late.IsListenerAlive());
}

TEST_F(LsdbEvents, StartArmsTheTickAndStopCancelsItOnce)
{
    Harness lsdb(handler, port, &trace);
    EXPECT_TRUE(lsdb.Deliver(EISISLinkStateDB::kEventStart));
    EXPECT_TRUE(lsdb.lsdbStarted);
    ASSERT_EQ(lsdb.timers.size(), 1u);
    EXPECT_EQ(lsdb.timers[0].kind, EISISLinkStateDB::kTimerLspTick);
    EXPECT_EQ(lsdb.timers[0].ms, 1000);
    EXPECT_EQ(trace.Count("LSDB L1 on 00 00 00 00 00 57 : Start\n"), 1);

    EXPECT_TRUE(lsdb.Deliver(EISISLinkStateDB::kEventStop));
    EXPECT_FALSE(lsdb.lsdbStarted);
    EXPECT_FALSE(lsdb.IsArmed(EISISLinkStateDB::kTimerLspTick));
    EXPECT_TRUE(lsdb.Deliver(EISISLinkStateDB::kEventStop));
    // The first stop cleared lsdbStarted, so the second finds nothing to stop and the count stays
    // at 1.
    EXPECT_EQ(trace.Count("Stoping...ISIS Link State DB\n"), 1) << "a second stop does nothing";
}

TEST_F(LsdbEvents, AFiredTimerLeavesNoHandleBehind)
{
    // A timer is gone once its event came: stopping afterwards must not
    // cancel it through its old handle.
    Harness lsdb(handler, port, &trace);
    lsdb.Deliver(EISISLinkStateDB::kEventStart);
    for (uint32_t kind : {EISISLinkStateDB::kTimerT2, EISISLinkStateDB::kTimerT3, EISISLinkStateDB::kTimerExpectedLsp}) {
        // A reference to the database's own field, so that StartTimer stores the handle where the
        // handling of the fired timer has to clear it.
        EEventIsValidObject*& handle = kind == EISISLinkStateDB::kTimerT2   ? lsdb.t2Timer
                                       : kind == EISISLinkStateDB::kTimerT3 ? lsdb.t3Timer
                                                                            : lsdb.expectedLspTimer;
        lsdb.StartTimer(handle, kind, 10, nullptr, 1);
    }
    // Kept only to compare addresses; it must not be dereferenced once the tick has fired.
    const EEventIsValidObject* firstTick = lsdb.lspTimerTick;
    // T2 last: it ends T3 and the expected-LSP timer, which rearms itself.
    for (uint32_t kind : {EISISLinkStateDB::kTimerLspTick, EISISLinkStateDB::kTimerT3,
                          EISISLinkStateDB::kTimerExpectedLsp, EISISLinkStateDB::kTimerT2}) {
        ASSERT_TRUE(lsdb.Fire(kind)) << kind;
    }
    // The tick restarts itself: its handle names the next tick.
    ASSERT_NE(nullptr, lsdb.lspTimerTick);
    EXPECT_NE(firstTick, lsdb.lspTimerTick);
    EXPECT_TRUE(lsdb.lspTimerTick->IsValid());
    EXPECT_EQ(nullptr, lsdb.t2Timer);
    EXPECT_EQ(nullptr, lsdb.t3Timer);
    EXPECT_EQ(nullptr, lsdb.expectedLspTimer);
}

// Deregistering from PCEP goes through an engine. With none attached, a stop has to leave the flag
// set, or the registration would be forgotten without being withdrawn. The same start and stop
// after Attach clears it.
TEST_F(LsdbEvents, StopWithoutAnEngineKeepsThePcepRegistration)
{
    Harness lsdb(handler, port, &trace);
    lsdb.Deliver(EISISLinkStateDB::kEventStart);
    lsdb.clientFlags |= EISISLinkStateDB::kPcepRegistered;
    lsdb.bgpLsExport.bgpLsExportEnabled = true;
    EXPECT_TRUE(lsdb.Deliver(EISISLinkStateDB::kEventStop));
    EXPECT_FALSE(lsdb.lsdbStarted);
    EXPECT_NE(lsdb.clientFlags & EISISLinkStateDB::kPcepRegistered, 0u);

    Attach(lsdb);
    lsdb.Deliver(EISISLinkStateDB::kEventStart);
    lsdb.Deliver(EISISLinkStateDB::kEventStop);
    EXPECT_EQ(lsdb.clientFlags & EISISLinkStateDB::kPcepRegistered, 0u) << "deregistered through the engine";
}

// The second argument of the command decides: 1 sets the bit and 0 clears it, whatever the event
// type. The flags start at 0 for each type, so a bit left by the type before cannot hide a
// failure.
TEST_F(LsdbEvents, ACommandFlagSetsItsClientBitForEveryType)
{
    Harness lsdb(handler, port, &trace);
    const EmProto_EComponentId target(std::vector<uint32_t>{0, 1, 1});
    for (uint16_t type : {9, 5, 6, 28, 49}) {
        lsdb.clientFlags = 0;
        lsdb.Deliver(type, new EEventDataCommand(target, 1, nullptr));
        EXPECT_EQ(lsdb.clientFlags & EISISLinkStateDB::kCommandFlag, EISISLinkStateDB::kCommandFlag) << type;
        lsdb.Deliver(type, new EEventDataCommand(target, 0, nullptr));
        EXPECT_EQ(lsdb.clientFlags & EISISLinkStateDB::kCommandFlag, 0u) << type;
    }
    lsdb.clientFlags = EISISLinkStateDB::kCommandFlag;
    lsdb.Deliver(9);
    EXPECT_EQ(lsdb.clientFlags, EISISLinkStateDB::kCommandFlag) << "an event without a command leaves the bit";
}

// The candidate size is the MTU less 3, taken only if smaller than the current size: 1500 gives
// 1497 and 1495 gives 1492, neither below 1492, while 1400 gives 1397 and rebuilds. One database
// goes through all cases, so the size never grows back: 9000 leaves 1397. An MTU of 0 or 29 is
// ignored, and 30 is the smallest one taken here, giving 27.
TEST_F(LsdbEvents, OnlyASmallerMtuShrinksTheLspsAndRebuildsThem)
{
    Harness lsdb(handler, port, &trace);
    ASSERT_EQ(lsdb.maxLspSize, 1492);
    struct Case {
        int32_t mtu;
        int32_t size;
        int rebuilds;
    };
    int rebuilds = 0;
    // Notices expected so far for each MTU: 1400 comes twice, so its second notice has to bring
    // the count to 2.
    std::map<int32_t, int> notices;
    for (const Case c : {Case{1500, 1492, 0}, Case{1495, 1492, 0}, Case{1400, 1397, 1}, Case{1400, 1397, 0},
                         Case{9000, 1397, 0}, Case{1300, 1297, 1}, Case{0, 1297, 0}, Case{29, 1297, 0},
                         Case{30, 27, 1}}) {
        EmProto_EIPMaskedAddress address;
        lsdb.Deliver(EISISLinkStateDB::kEventInterfaceUp, new EEventDataISISInterface("eth1", c.mtu, 4, 1, address));
        EXPECT_EQ(lsdb.maxLspSize, c.size) << c.mtu;
        // Trace counts are never reset, so the expected number is a running total as well.
        rebuilds += c.rebuilds;
        EXPECT_EQ(trace.Count("Rebuilding all LSPs with mtu "), rebuilds) << c.mtu;
        EXPECT_EQ(trace.Count("Interface up received with mtu = " + std::to_string(c.mtu) + "\n"), ++notices[c.mtu]);
    }
    EXPECT_EQ(trace.Count("LSDB L1 on 00 00 00 00 00 57 : Rebuilding all LSPs with mtu 1397\n "), 1);
}

TEST_F(LsdbEvents, APduGoesToTheStartedEngineOfItsInterface)
{
    Harness lsdb(handler, port, &trace);
    auto first = Attach(lsdb, 1);
    auto second = Attach(lsdb, 2);
    ASSERT_EQ(lsdb.stateMachines.size(), 2u);
    EXPECT_EQ(first->GetInterfaceLocalId(), 1u);
    EXPECT_EQ(second->GetInterfaceLocalId(), 2u);
    // Adding the engine is enough to start and list it; no start event was sent to the database.
    EXPECT_TRUE(first->running && first->listed);
    second->Stop();
    // Neither an engine that is stopped nor an unknown interface takes it;
    // the event keeps the listener either way.
    EXPECT_TRUE(lsdb.Deliver(EISISLinkStateDB::kEventReceivedPdu, new EEventDataISIS(EISISEventObjectRef(), 2)));
    // No engine has interface 7, so the lookup finds nothing and the PDU is dropped without an
    // error.
    EXPECT_TRUE(lsdb.Deliver(EISISLinkStateDB::kEventReceivedPdu, new EEventDataISIS(EISISEventObjectRef(), 7)));
    EXPECT_TRUE(lsdb.Deliver(EISISLinkStateDB::kEventReceivedPdu, new EEventDataISIS(EISISEventObjectRef(), 1)));

    // Destroy stops every engine it holds.
    EXPECT_FALSE(lsdb.Deliver(EISISLinkStateDB::kEventDestroy));
    // Readable only because the test still holds its own pointer to the engine.
    EXPECT_FALSE(first->running);
}

// The edit event carries only the path of the changed field, and the database reads the value from
// the router. The first edit finds the setting unchanged and does nothing. The second has the
// wrong path and is ignored although the router's bit is now set. Only the third takes it over.
TEST_F(LsdbEvents, AnOverloadEditTakesTheRoutersNewSettingOnly)
{
    Harness lsdb(handler, port, &trace);
    auto* router = port.Server().FindRouter(EmProto_EComponentId(std::vector<uint32_t>{0, 1, 1}), 2);
    ASSERT_NE(router, nullptr);
    const EmProto_EComponentId overloadEdit(std::vector<uint32_t>{0, EISISLinkStateDB::kEditOverload});
    lsdb.Deliver(EISISLinkStateDB::kEventEdit, new EEventDataCommand(overloadEdit, 0, nullptr));
    EXPECT_FALSE(lsdb.overloadBit);
    router->SetOverloadBit(true);
    // Not an edit path: the id before the field is not 0.
    lsdb.Deliver(EISISLinkStateDB::kEventEdit,
                 new EEventDataCommand(EmProto_EComponentId(std::vector<uint32_t>{1, 16}), 0, nullptr));
    EXPECT_FALSE(lsdb.overloadBit);
    lsdb.Deliver(EISISLinkStateDB::kEventEdit, new EEventDataCommand(overloadEdit, 0, nullptr));
    EXPECT_TRUE(lsdb.overloadBit);
    EXPECT_EQ(trace.Count("Setting Overload on LSP "), 1) << "the zeroth LSP, once the setting changed";
}

// The active mark and the client bit have to change together in both directions; deregistering
// needs no data.
TEST_F(LsdbEvents, ClientRegistrationFollowsEvents48And49)
{
    Harness lsdb(handler, port, &trace);
    lsdb.Deliver(EISISLinkStateDB::kEventClientRegister, new EEventDataLSDBClientRegisterEvent(3));
    EXPECT_TRUE(lsdb.lsdbClientActive);
    EXPECT_EQ(lsdb.clientFlags & EISISLinkStateDB::kLsdbClient, EISISLinkStateDB::kLsdbClient);
    lsdb.Deliver(EISISLinkStateDB::kEventClientDeregister);
    EXPECT_FALSE(lsdb.lsdbClientActive);
    EXPECT_EQ(lsdb.clientFlags & EISISLinkStateDB::kLsdbClient, 0u);
}

TEST_F(LsdbEvents, ALabelRequestLooksUpTheHostPrefix)
{
    Harness lsdb(handler, port, &trace);
    auto* router = port.Server().FindRouter(EmProto_EComponentId(std::vector<uint32_t>{0, 1, 1}), 2);
    ASSERT_NE(router, nullptr);
    EmProto_EIPMaskedAddress host;
    host.FromString("10.1.1.0");
    host.SetPrefixLength(32);
    // The label goes straight into the router's table, under level 1 and an LSP id, so the test
    // needs no received LSP.
    router->GetLearnedLabels().Learn({1, EIsisLspId(EIsisRouterId(0x0A0B0C0D, 0), 0, 0)}, {{host, 16005}});

    EmProto_EIPMaskedAddress asked;
    asked.FromString("10.1.1.0");
    asked.SetPrefixLength(24);
    lsdb.Deliver(EISISLinkStateDB::kEventSrLabelRequest, new EEventSRLabelRequest(asked, 77));
    asked.FromString("10.9.9.9");
    asked.SetPrefixLength(32);
    lsdb.Deliver(EISISLinkStateDB::kEventSrLabelRequest, new EEventSRLabelRequest(asked, 78));
    ASSERT_EQ(lsdb.replies.size(), 2u);
    EXPECT_EQ(lsdb.replies[0].requestId, 77);
    EXPECT_EQ(lsdb.replies[0].prefix, "10.1.1.0/32");
    EXPECT_EQ(lsdb.replies[0].label, 16005u);
    EXPECT_TRUE(lsdb.replies[0].found);
    EXPECT_EQ(lsdb.replies[0].code, 86u);
    EXPECT_FALSE(lsdb.replies[1].found);
    EXPECT_EQ(lsdb.replies[1].label, 0u);

    // A router removed meanwhile answers "not found".
    port.Server().GetRouterList().EraseByID(1);
    // The same address had a label before, so "not found" can only come from the missing router.
    // `router` is not used after the removal.
    asked.FromString("10.1.1.0");
    lsdb.Deliver(EISISLinkStateDB::kEventSrLabelRequest, new EEventSRLabelRequest(asked, 79));
    ASSERT_EQ(lsdb.replies.size(), 3u);
    EXPECT_EQ(lsdb.replies[2].requestId, 79);
    EXPECT_FALSE(lsdb.replies[2].found);
}

// The database's reply goes to the handler's NSM message handler as one
// type-86 body.
TEST_F(LsdbEvents, TheLabelReplyGoesToTheNsmMessageHandler)
{
    Harness lsdb(handler, port, &trace);
    EmProto_EIPMaskedAddress host;
    host.FromString("10.1.1.0");
    host.SetPrefixLength(32);
    // The qualified name calls the base class's version, not an override in Harness, so the
    // message really reaches the handler.
    lsdb.EISISLinkStateDB::SendSRLabelResponseMsg(77, host, 16005, true, 86);
    ASSERT_EQ(handler.nsm.Count(86), 1);
    const std::vector<uint8_t>& body = handler.nsm.messages.back().body;
    // The size has to be settled before the copies below, which read at fixed offsets: family at
    // 0, prefix length at 2, address from 4, request id at 20, label at 24 and the found mark at
    // 28.
    ASSERT_EQ(body.size(), 32u);
    uint16_t family = 0;
    uint32_t value = 0, label = 0;
    // The numbers are copied in the byte order of the host, while the address is compared byte by
    // byte in network order.
    std::memcpy(&family, body.data(), 2);
    std::memcpy(&value, body.data() + 20, 4);
    std::memcpy(&label, body.data() + 24, 4);
    EXPECT_EQ(family, 2);
    EXPECT_EQ(body[2], 32);
    EXPECT_EQ((std::vector<uint8_t>(body.begin() + 4, body.begin() + 8)), (std::vector<uint8_t>{10, 1, 1, 0}));
    EXPECT_EQ(value, 77u);
    EXPECT_EQ(label, 16005u);
    EXPECT_EQ(body[28], 1);
}

TEST_F(LsdbEvents, TheQueueOperationsTraceWhatTheyDo)
{
    Harness lsdb(handler, port, &trace);
    // The database may have queued refreshes of its own LSPs already, so the check below counts
    // from here.
    const size_t ownRefreshes = lsdb.lspTimers.lspRefreshQueue.Size();
    EIsisLSP lsp = Lsp(0x01020304, 0, 2);
    // The queues take absolute tick times, while the trace prints what is left: now + 5000 appears
    // as 5000ms.
    const uint32_t now = static_cast<uint32_t>(EGetTickCount());
    lsdb.ScheduleLspRefresh(now + 5000, lsp);
    // Scheduling the same LSP again is traced again but replaces its entry, so the refresh queue
    // grows by one and not by two.
    lsdb.ScheduleLspRefresh(now + 5000, lsp);
    lsdb.ScheduleMgroupPduPurge(now + 250, lsp);
    // Neither cancel has anything queued to remove, yet both are traced. They also leave the
    // MGROUP purge scheduled above alone, which is why its queue still holds one entry at the end.
    lsdb.CancelLspPurge(lsp);
    lsdb.CancelPurgedMgroupPduRemoval(lsp);
    const std::string prefix = "LSDB L1 on 00 00 00 00 00 57 : ";
    EXPECT_EQ(trace.Count(prefix + "Scheduling LSP 01 02 03 04 00 00 00 02  for refresh in 5000ms\n"), 2);
    EXPECT_EQ(trace.Count(prefix + "Scheduling MGROUP-PDU 01 02 03 04 00 00 00 02  for purging in 250ms\n"), 1);
    EXPECT_EQ(trace.Count(prefix + "Canceling LSP purge timer for 01 02 03 04 00 00 00 02 \n"), 1);
    EXPECT_EQ(trace.Count(prefix + "Canceling purged MGROUP-PDU removal timer for 01 02 03 04 00 00 00 02 \n"), 1);
    EXPECT_EQ(lsdb.lspTimers.lspRefreshQueue.Size(), ownRefreshes + 1);
    EXPECT_EQ(lsdb.lspTimers.mgroupAgingQueue.Size(), 1u);
    EXPECT_TRUE(lsdb.lspTimers.lspAgingQueue.Empty());
}

}  // namespace
