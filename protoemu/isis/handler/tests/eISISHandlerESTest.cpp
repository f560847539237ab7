// Event-service requests of the IS-IS handler: cancels, requests without
// objects, unknown and stopped routers, the stops of routers and active
// interfaces the handler carries out, and the requests it hands to both
// level databases with the count of answers they owe.
#include <gtest/gtest.h>

#include "isisHandlerTestSupport.h"

using namespace isishandlertest;

namespace {

class ISISHandlerES : public ::testing::Test {
protected:
    void SetUp() override
    {
        port.Server().SetEnabled(true);
        port.AddRouter(true);
        port.AddInterface(1, true, 3, true);
        second = port.AddInterface(1, true, 3, true);
        port.AddRouter(true);
        port.AddInterface(2, true, 1, false);
        handler.StartProtocol(handler.GetEventGenerator(), handler.GetStack());
        handler.Take();
    }
    int Process(const EmProto_EESData& record) { return handler.ProcessESEvent(record); }

    PortLab port;
    RecordingHandler handler{&port.port, &port.stats};
    uint32_t second = 0;
};

TEST_F(ISISHandlerES, ACancelForgetsTheKeyAndTheRequester)
{
    EmProto_EESData record = Request(7, 41, {P("0.1.1")});
    record.type = EISISProtocolHandler::kESTypeCancel;
    EXPECT_EQ(Process(record), 1);
    EXPECT_TRUE(port.host.Traced("Handling Cancel Event\n"));
    EXPECT_TRUE(handler.Take().empty());
    EXPECT_TRUE(port.Replies().empty());
}

TEST_F(ISISHandlerES, NoObjectsIsAnsweredAtOnceOnlyWhenAsked)
{
    Process(Request(7, 5, {}));
    Process(Request(7, 6, {}, 0));
    EXPECT_EQ(port.Replies(), (Lines{"5:0:"}));
    // A request that needs no action here waits for no one.
    Process(Request(7, 8, {P("0.1.1")}, EISISProtocolHandler::kESFlagReply | EISISProtocolHandler::kESClassNoAction));
    EXPECT_TRUE(handler.Take().empty());
}

TEST_F(ISISHandlerES, UnknownAndStoppedRoutersAreAnswered)
{
    port.Router(2).SetEnabled(false);
    Process(Request(7, 9, {P("0.1.7"), P("0.1.2")}));
    EXPECT_TRUE(port.host.Traced("Failed to find router while process ES event\n"));
    port.Router(2).SetEnabled(true);
    // Router 2 runs nothing (its interface is not connected).
    Process(Request(7, 10, {P("0.1.2")}));
    Process(Request(7, 11, {P("0.1.2")}, 0));
    // The first answer completes the request.
    EXPECT_EQ(port.Replies(), (Lines{"9:-1:Router not found", "10:0:"}));
    EXPECT_TRUE(handler.Take().empty());
}

TEST_F(ISISHandlerES, OtherEventsGoToBothLevelsWhichOweTwoAnswers)
{
    Process(Request(7, 12, {P("0.1.1.2.4")}));
    EXPECT_EQ(handler.Take(), (Lines{"21 0.1.1.1.1.1001 es 0.1.1.2.4 event 7", "21 0.1.1.1.1.1002 es 0.1.1.2.4 event 7"}));
    EXPECT_EQ(EISISProtocolHandler::RequestCounters().GetCount(12, P("0.1.1.2.4")), 2);
    EXPECT_EQ(handler.GetPendingCount(), 1u);
    // Without a reply wanted nothing is counted.
    Process(Request(7, 13, {P("0.1.1")}, 0));
    EXPECT_EQ(EISISProtocolHandler::RequestCounters().GetCount(13, P("0.1.1")), 0);
    handler.Take();
    // Event 15 for an interface that is not the active one goes along too.
    const std::string other = "0.1.1.1." + std::to_string(second);
    Process(Request(EISISProtocolHandler::kESStopInterface, 14, {P(other.c_str())}, 0));
    EXPECT_EQ(handler.Take(), (Lines{"21 0.1.1.1.1.1001 es " + other + " event 15",
                                     "21 0.1.1.1.1.1002 es " + other + " event 15"}));
    EISISProtocolHandler::RequestCounters().RemoveKey(12);
}

TEST_F(ISISHandlerES, StopsOfTheRouterAndItsActiveInterfaceAreCarriedOutHere)
{
    for (uint32_t event : {EISISProtocolHandler::kESStopRouter, EISISProtocolHandler::kESStopInterface}) {
        if (handler.GetStartFlags(P("0.1.1")) == 0) {
            EmProto_eHal::EmProto_ConfigEvent start = Config(EISISProtocolHandler::kConfigEnable, {P("0.1.1")});
            handler.HandleConfigEvent(start);
            handler.Take();
        }
        Process(Request(event, 20, {event == EISISProtocolHandler::kESStopRouter ? P("0.1.1") : P("0.1.1.1.1")}, 0));
        EXPECT_EQ(handler.Take(), (Lines{"remove 0.1.1.1.1.1001", "remove 0.1.1.1.1.1002"})) << event;
        EXPECT_EQ(handler.GetStartFlags(P("0.1.1")), 0u);
        Path iface;
        EXPECT_FALSE(handler.FindRouterInterface(P("0.1.1"), iface));
    }
}

TEST_F(ISISHandlerES, AStoppedServerIgnoresTheRequest)
{
    port.Server().SetEnabled(false);
    Process(Request(7, 30, {}));
    Process(Request(7, 31, {P("0.1.1")}));
    EXPECT_TRUE(port.Replies().empty());
    EXPECT_TRUE(handler.Take().empty());
}

}  // namespace
