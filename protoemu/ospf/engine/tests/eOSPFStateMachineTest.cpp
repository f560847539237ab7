#include <gtest/gtest.h>

#include "eEngineEventData.h"
#include "eWireBytes.h"
#include "ospfEngineTestSupport.h"

using namespace ospfengine_test;
using NSM = EOSPFNeighborStateMachine;

namespace {

struct RequestingEngine : StartedEngine {
    using StartedEngine::StartedEngine;
    void Request(uint32_t code, uint32_t sequence)
    {
        EmProto_EESData request;
        request.event = code;
        request.instance = sequence;
        request.flag = sequence != 0 ? EmProto_EESData::kFlagBlocking : 0;
        EStateMachineEvent e(EOSPFStateMachine::kEventScheduler, h.get(), h.get(), 0,
                             new EEventDataEventScheduler(h->GetIdPath(), request), 2);
        h->ProcessEvent(e);
        h->Pump();
    }
};

}  // namespace

TEST(OSPFStateMachine, EventSchedulerRequests)
{
    RequestingEngine e;
    e.Request(12, 5);       // stop periodic hellos
    e.Request(4, 6);        // nothing, no reply
    e.Request(99, 7);       // unknown
    e.Request(99, 0);       // unknown, no reply wanted
    e.Request(11, 8);       // start again
    EXPECT_EQ(e.handler.replies, (std::vector<std::string>{"5:0:", "7:-1:Unrecognized event", "8:0:"}));
}

TEST(OSPFStateMachine, BfdLinkDownTakesTheNeighbourDown)
{
    InterfaceSettings s;
    s.networkType = ELSInterface::kNetworkPointToPoint;
    RequestingEngine e(s);
    e.h->Receive(NeighborHello("2.2.2.2", 1, {"1.1.1.1"}), "10.0.0.2");
    auto n = e.h->GetNeighborList().FindByAddress(Ip("10.0.0.2"));
    ASSERT_EQ(n->GetState(), NSM::kExStart);
    auto linkDown = [&](const char* peer) {
        EStateMachineEvent ev(EOSPFStateMachine::kBfdLinkDown, e.h.get(), e.h.get(), 0,
                              new EEventDataBFDLinkDown(Ip(peer), EEventDataBFDLinkDown::kLinkDownNotifyEvent), 2);
        e.h->ProcessEvent(ev);
        e.h->Pump();
    };
    linkDown("10.0.0.9");
    EXPECT_EQ(n->GetState(), NSM::kExStart);
    linkDown("10.0.0.2");
    EXPECT_EQ(n->GetState(), NSM::kDown);
}

TEST(OSPFStateMachine, RestartLeavesOneInterfaceMachineAndKeepsNeighbours)
{
    RequestingEngine e;
    e.h->Receive(NeighborHello("2.2.2.2", 1, {"1.1.1.1"}), "10.0.0.2");
    EStateMachineEvent stop(EStateMachineEvent::kStop, e.h.get(), e.h.get(), 0, nullptr, 0);
    e.h->ProcessEvent(stop);
    EXPECT_EQ(e.h->GetInterfaceStateMachine()->GetState(), EOSPFInterfaceStateMachine::kDown);
    auto n = e.h->GetNeighborList().FindByAddress(Ip("10.0.0.2"));
    ASSERT_TRUE(n);
    EXPECT_EQ(n->GetState(), NSM::kDown);
    // Packets are ignored while stopped.
    e.h->Receive(NeighborHello("2.2.2.2", 1, {"1.1.1.1"}), "10.0.0.2");
    EXPECT_EQ(n->GetState(), NSM::kDown);
    e.h->StartEngine();
    EXPECT_EQ(e.h->GetInterfaceStateMachine()->GetState(), EOSPFInterfaceStateMachine::kWaiting);
    // The kept record is found again by the next hello.
    e.h->Receive(NeighborHello("2.2.2.2", 1, {"1.1.1.1"}), "10.0.0.2");
    EXPECT_EQ(e.h->GetNeighborList().FindByAddress(Ip("10.0.0.2")), n);
    EXPECT_EQ(n->GetState(), NSM::kTwoWay);
}

TEST(OSPFStateMachine, RefusedSendsAreNotCounted)
{
    RequestingEngine e;
    e.h->sendsSucceed = false;
    e.h->Advance(1000);
    EXPECT_EQ(e.h->SentOfType(EOSPFMessage::kHello).size(), 1u);
    EXPECT_EQ(e.h->GetCounter(EOSPFStateMachine::kHellosTx), 0);
}

TEST(OSPFStateMachine, PacketDumpsHideTheSimplePassword)
{
    TestHandler handler;
    InterfaceSettings s;
    s.auth = EOSPFInterface::kAuthSimplePassword;
    s.password = "pass1234";
    Harness engine(handler, handler.AddRouter(s));
    engine.StartEngine();
    EOSPFHello hello;
    engine.FillHeader(hello);
    ASSERT_TRUE(hello.AuthDataEquals(reinterpret_cast<const unsigned char*>("pass1234")));
    EmProto_EBlob bytes;
    hello.Encode(bytes, 0);
    const std::string dump = EOSPFStateMachine::DumpForTrace(hello, bytes);
    EXPECT_EQ(dump.find(EmProto_EBlob("pass1234", 8).ToHexString()), std::string::npos) << dump;
    EXPECT_NE(dump.find(EmProto_EBlob(bytes.GetData(), 16).ToHexString()), std::string::npos) << dump;
}

// An authentication method that no AuType stands for is run as null
// authentication: the packets carry AuType 0 and their checksum, and a
// neighbour's null-authenticated Hello is taken.
TEST(OSPFStateMachine, AnUnknownAuthenticationMethodSendsNullAuthenticationWithItsChecksum)
{
    for (const int32_t method : {3, 7, -1}) {
        SCOPED_TRACE(method);
        InterfaceSettings s;
        s.auth = method;
        StartedEngine e(s);
        e.h->Advance(1000);
        const auto hellos = e.h->SentOfType(EOSPFMessage::kHello);
        ASSERT_FALSE(hellos.empty());
        const EmProto_EBlob& bytes = hellos.front()->bytes;
        ASSERT_GE(bytes.GetSize(), 24u);
        EXPECT_EQ(EmProto_Wire::Load16(bytes.GetData() + 14), EOSPFMessage::kAuthNone);
        EXPECT_NE(EmProto_Wire::Load16(bytes.GetData() + 12), 0);
        EOSPFHello back;
        EXPECT_EQ(back.Decode(bytes, 0), bytes.GetSize());
        EXPECT_TRUE(back.IsValid());

        e.h->Receive(NeighborHello("2.2.2.2", 1, {"1.1.1.1"}), "10.0.0.2");
        EXPECT_NE(e.Neighbor(), nullptr);
    }
}

TEST(OSPFStateMachine, RouteRangeAndUserLsaRequestsFindNothingToActOn)
{
    RequestingEngine e;
    e.Request(13, 21);
    e.Request(24, 22);
    e.Request(19, 23);
    e.Request(27, 24);
    e.Request(13, 0);  // no reply wanted
    EXPECT_EQ(e.handler.replies,
              (std::vector<std::string>{"21:-1:Route Range Absent", "22:-1:Route Range Absent",
                                        "23:-1:User LSA Group or User LSA Absent",
                                        "24:-1:User LSA Group or User LSA Absent"}));
}

TEST(OSPFStateMachine, ActivationAndDeactivationAreAnswered)
{
    TestHandler handler;
    const EmProto_EComponentId path = handler.AddRouter(InterfaceSettings());
    auto pending = [&](uint32_t kind, uint32_t instance, const EmProto_EComponentId& object) {
        EmProto_EESData data;
        data.event = kind;
        data.instance = instance;
        data.flag = EmProto_EESData::kFlagBlocking;
        EmProto_EMultiComponentId objects;
        objects.AddComponentId(object);
        data.components.push_back(objects);
        handler.AddClientRequest(data);
    };
    // The interface's activation waits; so does the router's deactivation.
    pending(EOSPFStateMachine::kESInterfaceActivate, 31, path);
    EmProto_EComponentId router(std::vector<uint32_t>{path.AsVector()[0], path.AsVector()[1], path.AsVector()[2]});
    pending(EOSPFStateMachine::kESRouterDeactivate, 32, router);
    Harness h(handler, path);
    h.StartEngine();
    EXPECT_EQ(handler.replies, (std::vector<std::string>{"31:0:"}));
    EStateMachineEvent stop(EStateMachineEvent::kStop, &h, &h, 0, nullptr, 0);
    h.ProcessEvent(stop);
    EXPECT_EQ(handler.replies, (std::vector<std::string>{"31:0:", "32:0:"}));
}

TEST(OSPFStateMachine, BfdSessionIsAskedForUntilTheRequestLeaves)
{
    InterfaceSettings s;
    s.networkType = ELSInterface::kNetworkPointToPoint;
    s.bfd = true;
    RequestingEngine e(s);
    // No NSM client yet: every hello asks again.
    e.h->Receive(NeighborHello("2.2.2.2", 1, {"1.1.1.1"}), "10.0.0.2");
    e.h->Receive(NeighborHello("2.2.2.2", 1, {"1.1.1.1"}), "10.0.0.2");
    EXPECT_EQ(e.handler.bfdRequests, (std::vector<std::string>{"register 10.0.0.2", "register 10.0.0.2"}));
    e.handler.bfdResult = 0;
    e.h->Receive(NeighborHello("2.2.2.2", 1, {"1.1.1.1"}), "10.0.0.2");
    e.h->Receive(NeighborHello("2.2.2.2", 1, {"1.1.1.1"}), "10.0.0.2");
    auto n = e.h->GetNeighborList().FindByAddress(Ip("10.0.0.2"));
    EXPECT_TRUE(n->IsBfdRegistered());
    EXPECT_EQ(e.handler.bfdRequests.size(), 3u);
    // BFD reports the session down: the neighbour goes Down and nothing is
    // released.
    EStateMachineEvent ev(EOSPFStateMachine::kBfdLinkDown, e.h.get(), e.h.get(), 0,
                          new EEventDataBFDLinkDown(Ip("10.0.0.2"), EEventDataBFDLinkDown::kLinkDownNotifyEvent), 2);
    e.h->ProcessEvent(ev);
    e.h->Pump();
    EXPECT_EQ(n->GetState(), NSM::kDown);
    EXPECT_EQ(e.handler.bfdRequests.size(), 3u);
}
