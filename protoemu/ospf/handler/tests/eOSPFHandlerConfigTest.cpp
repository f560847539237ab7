// Configuration events of the OSPF tree as the handler applies them to its
// engines: which engines start and stop, and which engine events each
// object's change posts to the engines of its router.
#include <gtest/gtest.h>

#include "eDaemonClientBodies.h"

#include "eConfigEvent.h"
#include "eStatDefinitions.h"
#include "ospfHandlerTestSupport.h"

using namespace ospfhandlertest;

namespace {

// Router 1 (enabled): interfaces 1 and 2 connected to port interfaces
// "eth1" and "eth2", interface 3 not connected; route range 1, user-LSA
// group 1 with user LSA 1, BIER sub-domain 1, SR mapping 1 on interface 1.
// Router 2 disabled, with interface 1 connected to "eth3".
struct ConfigLab {
    OspfPort port;
    std::unique_ptr<RecordingHandler> handler;

    ConfigLab()
    {
        const uint32_t eth1 = port.AddPortInterface("eth1");
        const uint32_t eth2 = port.AddPortInterface("eth2");
        const uint32_t eth3 = port.AddPortInterface("eth3");
        port.AddRouter(true);
        port.AddInterface(1, true, eth1);
        port.AddInterface(1, true, eth2);
        port.AddInterface(1, true);
        port.Router(1).AddRouteRange(EOSPFRouteRange());
        EOSPFUserLSAGroup group;
        group.AddUserLSA(EOSPFUserLSA());
        port.Router(1).AddUserLSAGroup(group);
        port.Router(1).AddBierSubDomain(EOSPFBierSubDomain());
        port.Interface(1, 1).AddSRMappingServerMapping(EOSPFSRMappingServerMapping());
        port.AddRouter(false);
        port.AddInterface(2, true, eth3);
        handler = std::make_unique<RecordingHandler>(&port.port, &port.stats);
    }

    int Apply(int type, const char* dotted)
    {
        EmProto_eHal::ConfigEventLS event;
        event.SetCommandType(type);
        EmProto_EMultiComponentId objects;
        objects.AddComponentId(P(dotted));
        event.SetMultiComponentId(objects);
        return handler->HandleConfigEvent(event);
    }
    // The router enabled with its engines on interfaces 1 and 2.
    void Running()
    {
        Apply(3, "0.1.1");
        handler->Take();
    }
};

}  // namespace

TEST(OSPFHandlerConfig, EnablingARouterStartsOneEnginePerConnectedInterface)
{
    ConfigLab lab;
    EXPECT_EQ(lab.Apply(3, "0.1.1"), 1);
    EXPECT_EQ(lab.handler->Take(), (Lines{
                                       "start 0.1.1.1.1",
                                       "20483 0.1.1.1.1 0.1.1.1.2",
                                       "start 0.1.1.1.2",
                                       "20483 0.1.1.1.1 0.1.1.1.3",
                                       "20483 0.1.1.1.2 0.1.1.1.3",
                                   }));
    EXPECT_EQ(lab.handler->GetRouterEngines(P("0.1.1")), (std::vector<Path>{P("0.1.1.1.1"), P("0.1.1.1.2")}));
    Path key;
    ASSERT_TRUE(lab.handler->FindStateMachineKey(P("0.1.1"), key));
    EXPECT_EQ(key, P("0.1.1.1.1"));
    // Outside CPF mode each engine has its statistics list.
    EXPECT_NE(FindStatList(lab.handler->GetStatLists(), EmProto_EStatId("OSPF", "0.1.1.1.2")), nullptr);
    // Enabling again starts nothing more.
    lab.Apply(3, "0.1.1");
    EXPECT_EQ(lab.handler->Take(), (Lines{"20483 0.1.1.1.1 0.1.1.1.3", "20483 0.1.1.1.2 0.1.1.1.3"}));
}

TEST(OSPFHandlerConfig, ObjectEventsReachEveryEngineOfTheRouter)
{
    struct Case {
        int type;
        const char* path;
        uint16_t kind;
    } cases[] = {
        {3, "0.1.1.2.1", 20487},       {4, "0.1.1.2.1", 20488},       {5, "0.1.1.2.1", 20489},
        {6, "0.1.1.2.9", 20490},       {3, "0.1.1.3.1.1.1", 20491},   {4, "0.1.1.3.1.1.1", 20492},
        {5, "0.1.1.3.1.1.1", 20493},   {6, "0.1.1.3.1.1.9", 20494},   {5, "0.1.1.1.1.21.1", 20495},
        {6, "0.1.1.1.1.21.9", 20498},  {6, "0.1.1.26.9", 20500},      {5, "0.1.1.3.1", 20501},
        {3, "0.1.1.3.1", 20502},       {4, "0.1.1.3.1", 20503},       {6, "0.1.1.3.9", 20504},
        {4, "0.1.1.1.3", 20484},       {6, "0.1.1.1.9", 20486},
    };
    for (const Case& c : cases) {
        ConfigLab lab;
        lab.Running();
        EXPECT_EQ(lab.Apply(c.type, c.path), 1);
        const std::string kind = std::to_string(c.kind);
        EXPECT_EQ(lab.handler->Take(), (Lines{kind + " 0.1.1.1.1 " + c.path, kind + " 0.1.1.1.2 " + c.path}))
            << c.type << " " << c.path;
    }
}

TEST(OSPFHandlerConfig, AnAddedUnconnectedInterfaceIsAddedThenEnabled)
{
    ConfigLab lab;
    lab.Running();
    lab.Apply(5, "0.1.1.1.3");
    EXPECT_EQ(lab.handler->Take(), (Lines{"20485 0.1.1.1.1 0.1.1.1.3", "20485 0.1.1.1.2 0.1.1.1.3",
                                          "20483 0.1.1.1.1 0.1.1.1.3", "20483 0.1.1.1.2 0.1.1.1.3"}));
}

TEST(OSPFHandlerConfig, EnginesOfInterfacesStopAndTheOthersAreTold)
{
    ConfigLab lab;
    lab.Running();
    lab.Apply(4, "0.1.1.1.2");
    EXPECT_EQ(lab.handler->Take(), (Lines{"stop 0.1.1.1.2", "20484 0.1.1.1.1 0.1.1.1.2"}));
    lab.Apply(3, "0.1.1.1.2");
    EXPECT_EQ(lab.handler->Take(), (Lines{"20483 0.1.1.1.1 0.1.1.1.2", "start 0.1.1.1.2"}));
    lab.Apply(6, "0.1.1.1.1");
    EXPECT_EQ(lab.handler->Take(), (Lines{"stop 0.1.1.1.1", "20486 0.1.1.1.2 0.1.1.1.1"}));
    // With its last engine gone the router gets no more events.
    lab.Apply(6, "0.1.1.1.2");
    EXPECT_EQ(lab.handler->Take(), (Lines{"stop 0.1.1.1.2"}));
    lab.Apply(3, "0.1.1.2.1");
    EXPECT_TRUE(lab.handler->Take().empty());
    Path key;
    EXPECT_FALSE(lab.handler->FindStateMachineKey(P("0.1.1"), key));
}

TEST(OSPFHandlerConfig, DisablingOrRemovingARouterStopsAllItsEngines)
{
    for (int type : {4, 6}) {
        ConfigLab lab;
        lab.Running();
        lab.Apply(type, "0.1.1");
        EXPECT_EQ(lab.handler->Take(), (Lines{"stop 0.1.1.1.1", "stop 0.1.1.1.2"})) << type;
        EXPECT_TRUE(lab.handler->GetRouterEngines(P("0.1.1")).empty());
    }
}

TEST(OSPFHandlerConfig, ReplacedOrEditedRoutersAndInterfacesRestartTheirEngines)
{
    for (int type : {2, 7}) {
        ConfigLab lab;
        lab.Running();
        EXPECT_EQ(lab.Apply(type, "0.1.1"), 1);
        EXPECT_EQ(lab.handler->Take(),
                  (Lines{"stop 0.1.1.1.1", "start 0.1.1.1.1", "stop 0.1.1.1.2", "start 0.1.1.1.2"}));
        EXPECT_EQ(lab.Apply(type, "0.1.1.1.2"), 1);
        EXPECT_EQ(lab.handler->Take(), (Lines{"stop 0.1.1.1.2", "start 0.1.1.1.2"}));
        // An unconnected interface is part of every engine's router LSA.
        lab.Apply(type, "0.1.1.1.3");
        EXPECT_EQ(lab.handler->Take(),
                  (Lines{"stop 0.1.1.1.1", "start 0.1.1.1.1", "stop 0.1.1.1.2", "start 0.1.1.1.2"}));
        // Other objects reach the engines through their own events.
        EXPECT_EQ(lab.Apply(type, "0.1.1.2.1"), 1);
        EXPECT_TRUE(lab.handler->Take().empty());
    }
}

TEST(OSPFHandlerConfig, ADisabledRouterGetsNoEngineAndWaitingClientsAreTold)
{
    ConfigLab lab;
    lab.handler->AddClientRequest(Request(EOSPFProtocolHandler::kPendingActivateInterface, 41, {P("0.1.2.1.1")}));
    lab.handler->ActivateInterface(P("0.1.2.1.1"), true);
    EXPECT_TRUE(lab.handler->Take().empty());
    EXPECT_EQ(lab.port.Replies(), (Lines{"41:-1:Cannot Activate Interface for a Disabled Router"}));
}

TEST(OSPFHandlerConfig, RouteRangeWithoutEngineAnswersTheWaitingClient)
{
    ConfigLab lab;
    lab.handler->AddClientRequest(Request(EOSPFProtocolHandler::kPendingEnableRouteRange, 7, {P("0.1.1.2.1")}));
    lab.handler->AddClientRequest(Request(EOSPFProtocolHandler::kPendingDisableRouteRange, 9, {P("0.1.1.2.1")}));
    lab.Apply(3, "0.1.1.2.1");
    lab.Apply(4, "0.1.1.2.1");
    EXPECT_EQ(lab.port.Replies(), (Lines{"7:-1:Router not found", "9:-1:Router not found"}));
}

TEST(OSPFHandlerConfig, InterfacesWithoutAnItemNameGetNoEngine)
{
    ConfigLab lab;
    const uint32_t unnamed = lab.port.AddPortInterface("");
    lab.port.AddInterface(1, true, unnamed);  // interface 4
    lab.Apply(3, "0.1.1.1.4");
    EXPECT_TRUE(lab.handler->Take().empty());
    EXPECT_FALSE(lab.handler->HasStateMachine(P("0.1.1.1.4")));
}

TEST(OSPFHandlerConfig, OtherCommandTypesGoToTheBase)
{
    ConfigLab lab;
    lab.Running();
    EXPECT_EQ(lab.Apply(0, "0.1.1"), 0);
    EXPECT_EQ(lab.Apply(9, "0.1.1"), 0);
    EXPECT_TRUE(lab.handler->Take().empty());
}

TEST(OSPFHandlerConfig, InCPFModeEnginesHaveNoStatisticsList)
{
    ConfigLab lab;
    lab.port.port.SetCPFMode();
    lab.Apply(5, "0.1.1.1.1");
    EXPECT_EQ(lab.handler->Take(), (Lines{"start 0.1.1.1.1"}));
    EXPECT_EQ(FindStatList(lab.handler->GetStatLists(), EmProto_EStatId("OSPF", "0.1.1.1.1")), nullptr);
}

TEST(OSPFHandlerActivation, Message57EnablesOnlyWhatIsNotRunning)
{
    auto message = [](const char* dotted, bool enable) {
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeStoring);
        P(dotted).SerializeOut(ar);
        ar << enable;
        EmProto_eHal::EmProto_EProtocolMessage m;
        EmProto_EBlob data;
        ar.GetBlob(data);
        m.Set(EOSPFProtocolHandler::kMsgActivation, data);
        m.SetSubType(EOSPFProtocolHandler::kSubTypeActivation);
        return m;
    };
    ConfigLab lab;
    lab.Running();
    const EmProto_eHal::EmProto_EClientID client;
    lab.handler->ProcessClientMessage(message("0.1.1.1.1", true), client);
    EXPECT_TRUE(lab.handler->Take().empty());
    lab.handler->ProcessClientMessage(message("0.1.1.1.1", false), client);
    EXPECT_EQ(lab.handler->Take(), (Lines{"stop 0.1.1.1.1", "20484 0.1.1.1.2 0.1.1.1.1"}));
    // Disabling what runs nothing still tells the router.
    lab.handler->ProcessClientMessage(message("0.1.1.1.3", false), client);
    EXPECT_EQ(lab.handler->Take(), (Lines{"20484 0.1.1.1.2 0.1.1.1.3"}));
    lab.handler->ProcessClientMessage(message("0.1.1.1.1", true), client);
    EXPECT_EQ(lab.handler->Take(), (Lines{"20483 0.1.1.1.2 0.1.1.1.1", "start 0.1.1.1.1"}));
    // A body that does not read is not answered and ends nothing.
    EmProto_eHal::EmProto_EProtocolMessage broken;
    broken.Set(EOSPFProtocolHandler::kMsgActivation, EmProto_EBlob());
    broken.SetSubType(EOSPFProtocolHandler::kSubTypeActivation);
    lab.handler->ProcessClientMessage(broken, client);
    EXPECT_TRUE(lab.handler->Take().empty());
    // A deactivation that ends before its flag, or inside it, ends nothing
    // either; the whole one tells the router.
    for (const EmProto_DaemonKitTest::RequestBody& c : EmProto_DaemonKitTest::SwitchOffBodies({0, 1, 1, 1, 1})) {
        SCOPED_TRACE(c.what);
        broken.SetData(c.body);
        lab.handler->ProcessClientMessage(broken, client);
        EXPECT_EQ(lab.handler->Take(), c.whole ? (Lines{"stop 0.1.1.1.1", "20484 0.1.1.1.2 0.1.1.1.1"}) : Lines{});
        if (c.whole) {
            lab.handler->ProcessClientMessage(message("0.1.1.1.1", true), client);
            lab.handler->Take();
        }
    }
}
