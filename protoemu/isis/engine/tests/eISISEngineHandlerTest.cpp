// Interface engines made as the IS-IS handler makes them, on the handler's
// event generator and dispatcher threads: two routers' engines come up on
// the stand-in host's in-memory wire, a probe of one is answered by the
// other, and NSM (the stand-in server, through the process's IS-IS NSM
// thread) hears once per router that it started and that it stopped.
#include <gtest/gtest.h>

#include "eFakeNSMServer.h"
#include "eISISHello.h"
#include "eSettings.h"
#include "isisEngineTestSupport.h"
#include "testsupport/eventually.h"
#include "testsupport/temporaryRoot.h"

namespace {

using namespace isisengine_test;
using EmProto_SimHost::PacketLayer::Listeners;
using EmProto_SimHost::PacketLayer::SentFrames;

TEST(ISISEngineHandler, EnginesOfTwoRoutersMeetOnTheWireAndTellNsm)
{
    testsupport::TemporaryRoot root;
    SimNSM::FakeNSMServer nsm(EmProto_Path(EmProto_eHal::NSMSendRecvThread::kServerPath));
    ASSERT_TRUE(nsm.Start());

    EmProto_SimHost::PortRecord host;
    IsisPort port;
    port.port.SetPortNumber(6);
    port.port.SetCallbackTable(EmProto_SimHost::RecordingCallbacks(host));
    EmProto_SimHost::PacketLayer::Reset();
    EmProto_EStatList stats(true);  // the dispatcher threads count into it
    EmProto_FillStatList(stats, EmProto_EStatTables::kIsisGlobalStats, EmProto_EStatTables::kIsisGlobalStatCount);
    port.AddRouter({0x19, 0x21, 0x68, 0x00, 0x60, 0x01});
    port.AddRouter({0x19, 0x21, 0x68, 0x00, 0x60, 0x02}, "10.0.0.2");
    const uint32_t itemA = port.ConnectItem(1, "02:00:00:00:06:01", "10.0.0.1", "a-item");
    const uint32_t itemB = port.ConnectItem(2, "02:00:00:00:06:02", "10.0.0.2", "b-item");
    port.Interface(1).SetLevel(EISISInterface::kLevel12);
    port.Interface(2).SetLevel(EISISInterface::kLevel1);
    EmProto_SimHost::PacketLayer::AddWireInterface("ra", "lan", EmProto_EMACAddress("02:00:00:00:06:01"));
    EmProto_SimHost::PacketLayer::AddWireInterface("rb", "lan", EmProto_EMACAddress("02:00:00:00:06:02"));

    auto handler = std::make_unique<TestHandler>();
    handler->SetPort(port.port);
    handler->settings = EISISGlobalSettings::FromServer(port.Server());
    handler->systemInterfaces[itemA] = {"ra", 1500, 31, EISISStateMachine::kHardwareEthernet,
                                        EmProto_EIPMaskedAddress(), EmProto_EIPMaskedAddress()};
    handler->systemInterfaces[itemB] = {"rb", 1500, 32, EISISStateMachine::kHardwareEthernet,
                                        EmProto_EIPMaskedAddress(), EmProto_EIPMaskedAddress()};
    ASSERT_TRUE(handler->ConnectNsm());
    ASSERT_TRUE(nsm.WaitForConnections(1));
    handler->Start();

    auto a = handler->AddInterfaceEngines(port.port, 1, 1, &stats);
    auto b = handler->AddInterfaceEngines(port.port, 2, 1, &stats);
    ASSERT_EQ(2u, a.size()) << "both levels";
    ASSERT_EQ(1u, b.size());
    EXPECT_TRUE(a[0]->HasTwin() && a[1]->HasTwin());
    EXPECT_FALSE(b[0]->HasTwin());
    // Every engine registers its listener on the wire when it starts.
    ASSERT_TRUE(testsupport::Eventually([] { return Listeners().size() == 3; }));
    ASSERT_TRUE(nsm.WaitForMessagesOfType(54, 2)) << "one start message per router";

    // A's level-1 engine probes; B's answers on its own dispatcher thread,
    // and A hears the answer (a level-2 engine does not hear level-1 PDUs).
    EISISMTUProbe probe;
    probe.probeId = EIsisRouterId(0x19216800, 0x6001);
    probe.PadToLength(300);
    ASSERT_TRUE(a[0]->Send(probe));
    ASSERT_TRUE(testsupport::Eventually([] { return SentFrames().size() == 2; }));
    const auto sent = SentFrames();
    EXPECT_EQ(28u, EISISMessage::PeekPduType(sent[1].bytes, 0)) << "an acknowledgement";
    EXPECT_EQ(300u, sent[1].bytes.GetSize());
    EXPECT_TRUE(sent[1].delivered);

    // The handler stops: every engine stops, unregisters and the routers
    // say so once each.
    handler->Stop();
    ASSERT_TRUE(nsm.WaitForMessagesOfType(55, 2));
    EXPECT_TRUE(Listeners().empty());
    EXPECT_EQ(2u, nsm.MessagesOfType(54).size());
    EXPECT_EQ(2u, nsm.MessagesOfType(55).size());
    a.clear();
    b.clear();
    handler.reset();
    nsm.Stop();
    EmProto_SimHost::PacketLayer::Reset();
}

}  // namespace
