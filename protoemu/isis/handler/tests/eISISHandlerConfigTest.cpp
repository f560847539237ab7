// Configuration events of the IS-IS handler: the kind of object each path
// shape names and the command it sends, routers and interfaces started and
// stopped, the objects a router remembers and announces again, field
// edits, and the CPF-mode interface start that waits for NSM.
#include <gtest/gtest.h>

#include "eISISNSMSendRecvThread.h"
#include "isisHandlerTestSupport.h"
#include "testsupport/temporaryRoot.h"

using namespace isishandlertest;

namespace {

class ISISHandlerConfig : public ::testing::Test {
protected:
    void SetUp() override
    {
        port.AddRouter(true);
        port.AddInterface(1, true, 3, true);
        handler.StartProtocol(handler.GetEventGenerator(), handler.GetStack());
        handler.Take();
    }
    int Apply(int type, const std::vector<Path>& objects, const Path& fields = Path())
    {
        EmProto_eHal::EmProto_ConfigEvent event = Config(type, objects, fields);
        return handler.HandleConfigEvent(event);
    }
    // The command on both levels of router 1's interface 1.
    static Lines Both(int command, const std::string& object)
    {
        return {std::to_string(command) + " 0.1.1.1.1.1001 " + object,
                std::to_string(command) + " 0.1.1.1.1.1002 " + object};
    }

    testsupport::TemporaryRoot root;
    PortLab port;
    RecordingHandler handler{&port.port, &port.stats};
};

// Every kind a path names, by its shape below router 1.
const std::vector<std::string> kAnnounced = {
    "0.1.1.2.4",          // route range
    "0.1.1.10.4",         // grid
    "0.1.1.11.4",         // multicast MAC range
    "0.1.1.12.4",         // unicast MAC range
    "0.1.1.33.4",         // IPv4 group range
    "0.1.1.34.4",         // IPv6 group range
    "0.1.1.43.4",         // layer-2 grid
    "0.1.1.44.4",         // network topology
    "0.1.1.61.4",         // layer-2 topology range
    "0.1.1.66.4",         // SPBM network range
    "0.1.1.68.4",         // custom TLVs
    "0.1.1.1.1.19.4",     // SRv6 adjacency SID
    "0.1.1.1.1.20.4",     // interface flexible-algorithm applications
    "0.1.1.61.4.4.2",     // interested-VLAN range
    "0.1.1.44.4.1.2",     // topology node
    "0.1.1.44.4.2.2",     // topology link
    "0.1.1.44.4.1.2.9.3",  // topology node range
    "0.1.1.64.4.14.2.6.3",  // I-SID range
};

TEST_F(ISISHandlerConfig, EachObjectKindIsAnnouncedStartedAndStopped)
{
    for (const std::string& object : kAnnounced) {
        EXPECT_EQ(Apply(EISISProtocolHandler::kConfigAdd, {P(object.c_str())}), 1);
        EXPECT_EQ(handler.Take(), Both(5, object)) << object;
        EXPECT_EQ(Apply(EISISProtocolHandler::kConfigDisable, {P(object.c_str())}), 1);
        EXPECT_EQ(handler.Take(), Both(6, object)) << object;
    }
    // Shapes of no kind, and objects of no router.
    for (const char* other : {"0.1.1.99.4", "0.1.1.2.4.7", "0.1.9.2.4", "0.1.1.44.4.3.2"}) {
        Apply(EISISProtocolHandler::kConfigAdd, {P(other)});
        Apply(EISISProtocolHandler::kConfigRemove, {P(other)});
        EXPECT_TRUE(handler.Take().empty()) << other;
    }
}

TEST_F(ISISHandlerConfig, ADisabledRouterGetsOnlyTheStopsThatNeedNoEnabledRouter)
{
    port.Router(1).SetEnabled(false);
    Apply(EISISProtocolHandler::kConfigRemove, {P("0.1.1.2.4")});
    Apply(EISISProtocolHandler::kConfigRemove, {P("0.1.1.1.1.19.4")});
    EXPECT_TRUE(handler.Take().empty());
    Apply(EISISProtocolHandler::kConfigRemove, {P("0.1.1.11.4")});
    EXPECT_EQ(handler.Take(), Both(6, "0.1.1.11.4"));
    // Nothing starts below a disabled router.
    Apply(EISISProtocolHandler::kConfigAdd, {P("0.1.1.11.4")});
    EXPECT_TRUE(handler.Take().empty());
}

TEST_F(ISISHandlerConfig, ARouterStopsAndStartsAgainOnItsFirstInterface)
{
    Apply(EISISProtocolHandler::kConfigDisable, {P("0.1.1")});
    EXPECT_EQ(handler.Take(), (Lines{"remove 0.1.1.1.1.1001", "remove 0.1.1.1.1.1002"}));
    EXPECT_EQ(handler.GetStartFlags(P("0.1.1")), 0u);
    Path iface;
    EXPECT_FALSE(handler.FindRouterInterface(P("0.1.1"), iface));
    // Posts to a stopped router go nowhere.
    Apply(EISISProtocolHandler::kConfigAdd, {P("0.1.1.11.4")});
    EXPECT_TRUE(handler.Take().empty());
    Apply(EISISProtocolHandler::kConfigEnable, {P("0.1.1")});
    EXPECT_EQ(handler.Take(), (Lines{"add 0.1.1.1.1.1001", "501 0.1.1.1.1.1001 engine twin", "add 0.1.1.1.1.1002",
                                     "501 0.1.1.1.1.1002 engine twin"}));
    EXPECT_EQ(handler.GetStartFlags(P("0.1.1")), 3u);
}

TEST_F(ISISHandlerConfig, OnlyTheActiveInterfaceStopsTheRouter)
{
    const uint32_t second = port.AddInterface(1, true, 3, true);
    const std::string secondPath = "0.1.1.1." + std::to_string(second);
    // A second connected interface of a running router builds nothing.
    Apply(EISISProtocolHandler::kConfigEnable, {P(secondPath.c_str())});
    EXPECT_TRUE(handler.Take().empty());
    Apply(EISISProtocolHandler::kConfigDisable, {P(secondPath.c_str())});
    EXPECT_EQ(handler.Take(), Both(6, secondPath));
    // One that is not connected is announced with its own id.
    const uint32_t third = port.AddInterface(1, true, 3, false);
    const std::string thirdPath = "0.1.1.1." + std::to_string(third);
    Apply(EISISProtocolHandler::kConfigEnable, {P(thirdPath.c_str())});
    EXPECT_EQ(handler.Take(), Both(5, thirdPath));
    Apply(EISISProtocolHandler::kConfigDisable, {P("0.1.1.1.1")});
    EXPECT_EQ(handler.Take(), (Lines{"remove 0.1.1.1.1.1001", "remove 0.1.1.1.1.1002"}));
}

TEST_F(ISISHandlerConfig, ARestartStopsAndStartsTheInterface)
{
    Apply(EISISProtocolHandler::kConfigRestart, {P("0.1.1.1.1")});
    EXPECT_EQ(handler.Take(), (Lines{"remove 0.1.1.1.1.1001", "remove 0.1.1.1.1.1002", "add 0.1.1.1.1.1001",
                                     "501 0.1.1.1.1.1001 engine twin", "add 0.1.1.1.1.1002",
                                     "501 0.1.1.1.1.1002 engine twin"}));
    // The restart flag lasts only for the stop.
    EXPECT_EQ(handler.GetDeletionFlag(), 0);
}

TEST_F(ISISHandlerConfig, AnInterfaceStartAnnouncesTheObjectsTheRouterStartedThatStillExist)
{
    EISISRouter& router = port.Router(1);
    const uint32_t flex = router.AddFlexAlgorithm(EISISRouterFlexAlgo());
    const uint32_t mapping = router.AddFirstMappingServer(EISISSRMappingServer());
    const uint32_t second = router.AddFlexAlgorithm(EISISRouterFlexAlgo());
    const std::string flexPath = "0.1.1.78." + std::to_string(flex);
    const std::string mappingPath = "0.1.1.74." + std::to_string(mapping);
    const std::string secondPath = "0.1.1.78." + std::to_string(second);
    for (const std::string& p : {flexPath, secondPath, mappingPath, flexPath}) {
        Apply(EISISProtocolHandler::kConfigAdd, {P(p.c_str())});
    }
    handler.Take();
    // Started twice, remembered once.
    EXPECT_EQ(handler.GetStartedObjects(P("0.1.1")), (std::vector<Path>{P(flexPath.c_str()), P(secondPath.c_str()),
                                                                         P(mappingPath.c_str())}));
    // A removed flexible algorithm stays remembered, a removed mapping
    // server does not.
    Apply(EISISProtocolHandler::kConfigRemove, {P(secondPath.c_str())});
    router.EraseFlexAlgorithm(second);
    Apply(EISISProtocolHandler::kConfigRemove, {P(mappingPath.c_str())});
    router.EraseFirstMappingServer(mapping);
    handler.Take();
    EXPECT_EQ(handler.GetStartedObjects(P("0.1.1")),
              (std::vector<Path>{P(flexPath.c_str()), P(secondPath.c_str())}));
    Apply(EISISProtocolHandler::kConfigRestart, {P("0.1.1.1.1")});
    Lines posts = handler.Take();
    ASSERT_GE(posts.size(), 2u);
    EXPECT_EQ(Lines(posts.end() - 2, posts.end()), Both(5, flexPath));
}

TEST_F(ISISHandlerConfig, FieldEditsGoAsOneCommandPerField)
{
    Apply(EISISProtocolHandler::kConfigEdit, {P("0.1.1")}, P("16.3"));
    EXPECT_EQ(handler.Take(), Both(28, "16.3"));
    Apply(EISISProtocolHandler::kConfigEdit, {P("0.1.1.2.4")}, P("7.9"));
    Lines expected = Both(28, "0.1.1.2.4.7");
    for (const std::string& line : Both(28, "0.1.1.2.4.9")) expected.push_back(line);
    EXPECT_EQ(handler.Take(), expected);
    // No fields, or a disabled router: nothing.
    Apply(EISISProtocolHandler::kConfigEdit, {P("0.1.1")}, Path());
    Apply(EISISProtocolHandler::kConfigEdit, {P("0.1.1.2.4")}, Path());
    port.Router(1).SetEnabled(false);
    Apply(EISISProtocolHandler::kConfigEdit, {P("0.1.1")}, P("16"));
    Apply(EISISProtocolHandler::kConfigEdit, {P("0.1.1.2.4")}, P("7"));
    EXPECT_TRUE(handler.Take().empty());
}

// The CPF-mode start of an interface whose NSM entry is still there.
class ISISHandlerCpfStart : public ISISHandlerConfig {
protected:
    void SetUp() override
    {
        ISISHandlerConfig::SetUp();
        port.port.SetCPFMode();
        handler.SetNSMThread(&thread);
        Apply(EISISProtocolHandler::kConfigDisable, {P("0.1.1.1.1")});
        handler.Take();
        EISISInterface& iface = port.Interface(1, 1);
        ENSMInterface entry;
        handler.RegisterNSMUser(static_cast<int32_t>(iface.GetInterfaceItemId()), iface.GetInterfaceItemName(),
                                P("0.1.1.1.1.1001"), 1, entry);
        ASSERT_EQ(handler.GetNSMInterfaces().size(), 1u);
    }
    void TearDown() override { handler.SetNSMThread(nullptr); }
    EISISNSMSendRecvThread thread;  // never started: what it is asked to send is refused
};

TEST_F(ISISHandlerCpfStart, WaitsTenSecondsAndLogsTheProblem)
{
    Apply(EISISProtocolHandler::kConfigEnable, {P("0.1.1.1.1")});
    EXPECT_EQ(handler.waits, 20);
    EXPECT_EQ(handler.waitedMs, 10000u);
    EXPECT_EQ(handler.GetStartFlags(P("0.1.1")), 3u);
    const EISISInterface& iface = port.Interface(1, 1);
    EXPECT_EQ(root.Read("/shared/port/isis_problem.log"),
              "[" + iface.GetInterfaceItemName() + "-" + std::to_string(iface.GetInterfaceItemId()) +
                  "] ==> while starting entry did not disappear upto 10s.\n");
}

TEST_F(ISISHandlerCpfStart, GoesOnAsSoonAsTheEntryIsGone)
{
    const EISISInterface& iface = port.Interface(1, 1);
    handler.onWait = [&](int n) {
        if (n == 3) {
            handler.UnregisterNSMInterface(static_cast<int32_t>(iface.GetInterfaceItemId()),
                                           iface.GetInterfaceItemName());
        }
    };
    Apply(EISISProtocolHandler::kConfigEnable, {P("0.1.1.1.1")});
    EXPECT_EQ(handler.waits, 3);
    EXPECT_EQ(handler.GetStartFlags(P("0.1.1")), 3u);
    EXPECT_EQ(root.Read("/shared/port/isis_problem.log"), "");
}

}  // namespace
