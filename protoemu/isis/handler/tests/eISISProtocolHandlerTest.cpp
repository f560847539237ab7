// The IS-IS handler's life: its name and copy, the port filter of each
// emulation mode, the routers' level databases and engines that a start
// builds, posting to a router's levels, and what a stop leaves.
#include <gtest/gtest.h>

#include "eFilterManager.h"
#include "eISISClvRouterCap.h"
#include "eISISClvSRv6.h"
#include "eISISStatistics.h"
#include "eISISSubClvCodePoints.h"
#include "eProtocolDescriptor.h"
#include "eProtocols.h"
#include "isisHandlerTestSupport.h"
#include "recordingFilterManager.h"
#include "testsupport/temporaryRoot.h"

using namespace isishandlertest;

namespace {

TEST(ISISHandlerName, IsTheCaseSensitiveISIS)
{
    PortLab port;
    RecordingHandler h(&port.port, &port.stats);
    EXPECT_TRUE(h.MatchesProtocolName("ISIS"));
    EXPECT_FALSE(h.MatchesProtocolName("isis"));
    EXPECT_FALSE(h.MatchesProtocolName("ISIS "));
    EXPECT_EQ(h.GetProtocolName(), "ISIS");
}

TEST(ISISHandlerName, ACopyKeepsPortTraceAndStatistics)
{
    PortLab port;
    EISISProtocolHandler h(&port.port, &port.stats);
    std::unique_ptr<EProtocolHandler> copy(h.Clone());
    auto* isis = dynamic_cast<EISISProtocolHandler*>(copy.get());
    ASSERT_NE(isis, nullptr);
    EXPECT_EQ(isis->GetPort(), &port.port);
    EXPECT_EQ(isis->GetTrace(), h.GetTrace());
    EXPECT_NE(isis->GetTrace(), nullptr);
    EXPECT_EQ(isis->GetPortStatList(), &port.stats);
    EXPECT_EQ(isis->GetStack().GetPort(), &port.port);
}

TEST(ISISHandlerRegistry, TheRegisteredISISMakesThisHandler)
{
    EmProto_RegisterProtocols();
    const EProtocolDescriptor* d = EProtocolRegistry::Find("ISIS");
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->makeHandler);
    PortLab port;
    std::unique_ptr<EProtocolHandler> made(d->makeHandler(&port.port, &port.stats));
    EXPECT_NE(dynamic_cast<EISISProtocolHandler*>(made.get()), nullptr);
}

// The filter requests by emulation mode and CPF mode.
struct FilterCase {
    uint8_t mode;
    bool cpf;
    Lines on;
    Lines off;
};

TEST(ISISHandlerFilters, FollowTheEmulationMode)
{
    const std::vector<FilterCase> cases = {
        {0, false, {"isis on", "add mac 34928"}, {"isis off", "remove mac 34928"}},
        {0, true, {"isis on", "add mac 34928"}, {"isis off", "remove mac 34928"}},
        {1, false, {"trill isis on", "trill data on"}, {"trill isis off", "trill data off"}},
        {1, true, {"trill isis on"}, {"trill isis off"}},
        {2, false, {"isis on", "add mac 34928"}, {"isis off", "remove mac 34928"}},
        {2, true, {"isis on", "add mac 34928"}, {"isis off", "remove mac 34928"}},
        {3, false, {"trill isis on", "trill data on"}, {"trill isis off", "trill data off"}},
        {3, true, {"trill isis on"}, {"trill isis off"}},
    };
    for (const FilterCase& c : cases) {
        RecordingFilterManager on;
        EISISProtocolHandler::ApplyFilters(&on, c.mode, c.cpf, true);
        EXPECT_EQ(on.calls, c.on) << "mode " << int(c.mode) << " cpf " << c.cpf;
        RecordingFilterManager off;
        EISISProtocolHandler::ApplyFilters(&off, c.mode, c.cpf, false);
        EXPECT_EQ(off.calls, c.off) << "mode " << int(c.mode) << " cpf " << c.cpf;
    }
    EISISProtocolHandler::ApplyFilters(nullptr, 0, false, true);
}

class ISISHandlerStart : public ::testing::Test {
protected:
    PortLab port;
    std::unique_ptr<RecordingHandler> handler = std::make_unique<RecordingHandler>(&port.port, &port.stats);
        void StartProtocol()
    {
        handler->StartProtocol(handler->GetEventGenerator(), handler->GetStack());
    }
};

// What a start builds for one router by its interface's levels.
TEST_F(ISISHandlerStart, BuildsOneDatabaseAndEnginePerLevel)
{
    struct Case {
        int level;
        Lines posts;
        unsigned flags;
    };
    // The engines of both levels reach their databases linked as twins:
    // from the hand-over on an engine is its dispatcher's.
    const std::vector<Case> cases = {
        {1, {"add 0.1.1.1.1.1001", "501 0.1.1.1.1.1001 engine"}, 1},
        {2, {"add 0.1.1.1.1.1002", "501 0.1.1.1.1.1002 engine"}, 2},
        {3,
         {"add 0.1.1.1.1.1001", "501 0.1.1.1.1.1001 engine twin", "add 0.1.1.1.1.1002",
          "501 0.1.1.1.1.1002 engine twin"},
         3},
    };
    for (const Case& c : cases) {
        PortLab p;
        RecordingHandler h(&p.port, &p.stats);
        p.AddRouter(true);
        p.AddInterface(1, true, c.level, true);
        h.StartProtocol(h.GetEventGenerator(), h.GetStack());
        EXPECT_EQ(h.Take(), c.posts) << "level " << c.level;
        EXPECT_EQ(h.GetStartFlags(P("0.1.1")), c.flags);
        Path iface;
        ASSERT_TRUE(h.FindRouterInterface(P("0.1.1"), iface));
        EXPECT_EQ(iface, P("0.1.1.1.1"));
        // The interface's statistics group is made with its 19 statistics.
        EmProto_EStatList* stats = h.GetLinkStatList(P("0.1.1.1.1.1001"));
        ASSERT_NE(stats, nullptr);
        EXPECT_EQ(stats->GetStatName(19), "Number of PSNPs Rejected");
    }
}

TEST_F(ISISHandlerStart, ARouterRunsOnItsFirstUsableInterfaceOnly)
{
    port.AddRouter(true);
    port.AddInterface(1, false, 3, true);  // disabled
    port.AddInterface(1, true, 3, false);  // not connected
    port.AddInterface(1, true, 1, true);
    port.AddInterface(1, true, 2, true);
    port.AddRouter(false);
    port.AddInterface(2, true, 3, true);
    StartProtocol();
    EXPECT_EQ(handler->Take(), (Lines{"add 0.1.1.1.3.1001", "501 0.1.1.1.3.1001 engine"}));
    EXPECT_EQ(handler->GetStartFlags(P("0.1.2")), 0u);
}

TEST_F(ISISHandlerStart, DceRoutersNeedALayer2TopologyRange)
{
    for (uint8_t mode : {0, 1, 2, 3}) {
        PortLab p;
        RecordingHandler h(&p.port, &p.stats);
        p.Server().SetEmulationMode(mode);
        p.AddRouter(true);
        p.AddInterface(1, true, 1, true);
        h.StartProtocol(h.GetEventGenerator(), h.GetStack());
        EXPECT_EQ(h.GetStartFlags(P("0.1.1")), mode == 1 ? 0u : 1u) << "mode " << int(mode);
        EXPECT_EQ(p.host.Traced("No L2 Topology Added . Cannot start DCE ISIS \n"), mode == 1) << int(mode);
    }
}

TEST_F(ISISHandlerStart, PostsReachTheLevelsOfTheMask)
{
    port.AddRouter(true);
    port.AddInterface(1, true, 3, true);
    StartProtocol();
    handler->Take();
    const Path router = P("0.1.1");
    handler->PostEventToRouter(20, router, 3);
    handler->PostEventToRouter(20, router, 2);
    handler->PostCommandEventToRouter(5, router, P("0.1.1.2.4"), 1);
    handler->PostEventWithDataToRouter(52, router, new EEventSRLabelRequest(EmProto_EIPMaskedAddress(), 9), 3);
    handler->PostEventToFirstLevel(49, router, 3);
    handler->PostEventToFirstLevel(49, router, 2);
    handler->PostEventWithDataToFirstLevel(48, router, 3, new EEventDataLSDBClientRegisterEvent(4));
    // An unknown router: nothing, and the data is deleted (the sanitizers
    // and leak checks would say otherwise).
    handler->PostEventWithDataToRouter(52, P("0.1.9"), new EEventSRLabelRequest(), 3);
    handler->PostEventToRouter(20, P("0.1.9"), 3);
    handler->PostEventWithDataToRouter(52, router, nullptr, 3);
    EXPECT_EQ(handler->Take(), (Lines{"20 0.1.1.1.1.1001", "20 0.1.1.1.1.1002", "20 0.1.1.1.1.1002",
                                      "5 0.1.1.1.1.1001 0.1.1.2.4", "52 0.1.1.1.1.1001 sr 0.0.0.0/32 9",
                                      "52 0.1.1.1.1.1002 sr 0.0.0.0/32 9", "49 0.1.1.1.1.1001",
                                      "49 0.1.1.1.1.1002", "48 0.1.1.1.1.1001 client 4"}));
    // Both levels got objects of their own.
    std::vector<const EEventData*> data = handler->Data();
    std::vector<const EEventData*> labels;
    for (const EEventData* d : data) {
        if (dynamic_cast<const EEventSRLabelRequest*>(d) != nullptr) labels.push_back(d);
    }
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_NE(labels[0], labels[1]);
}

TEST_F(ISISHandlerStart, StartAndStopRunTheHandlerAndLeaveNothingBehind)
{
    testsupport::TemporaryRoot root;
    port.AddRouter(true);
    port.AddInterface(1, true, 3, true);
    handler->Start();
    EXPECT_TRUE(handler->IsStarted());
    EXPECT_EQ(handler->GetStartFlags(P("0.1.1")), 3u);
    const Lines first = handler->Take();
    // A second start changes nothing.
    handler->Start();
    EXPECT_TRUE(handler->Take().empty());
    EXPECT_FALSE(first.empty());
    handler->Stop();
    EXPECT_FALSE(handler->IsStarted());
    EXPECT_EQ(handler->GetStartFlags(P("0.1.1")), 0u);
    Path iface;
    EXPECT_FALSE(handler->FindRouterInterface(P("0.1.1"), iface));
    for (int32_t id = 0; id <= 17; ++id) EXPECT_EQ(port.stats.GetStat(id), 0) << id;
    // A stop of a stopped handler does nothing.
    handler->Stop();
}

// A start publishes the server's type codes before it builds the engines:
// a received CLV of the locator code is a locator, the MSD kinds encode
// with the configured codes, and the next start's codes replace them.
TEST_F(ISISHandlerStart, PublishesTheServersCodePointsBeforeTheEngines)
{
    testsupport::TemporaryRoot root;
    const EISISSubClvCodePoints saved = EISISSubClvCodePoints::Current();
    port.AddRouter(true);
    port.AddInterface(1, true, 1, true);
    EISISServer::TypeCodes& types = port.Server().GetTypeCodes();
    types.srCapabilityFormat = 1;
    types.srlbType = 22;
    types.srv6LocatorType = 27;
    types.msdTypes = {41, 42, 43, 44, 45};
    types.flexAlgoDefinitionType = 26;
    types.extraTypes = {1, 2, 3, 4, 5};
    handler->Start();
    const EISISSubClvCodePoints now = EISISSubClvCodePoints::Current();
    EXPECT_EQ(now.srCapabilityForm, 1u);
    EXPECT_EQ(now.srlbType, 22u);
    EXPECT_EQ(now.srv6LocatorType, 27);
    EXPECT_EQ(now.flexAlgoDefinitionType, 26);
    EXPECT_EQ(now.nodeMsdType, 0);
    for (unsigned k = 1; k <= 5; ++k) EXPECT_EQ(now.MsdType(k), 40 + k) << k;
    EXPECT_NE(dynamic_cast<EISISClvSRv6LocatorTlv*>(EISISClvField::Create(27, nullptr).get()), nullptr);
    EISISMsdValues msd;
    std::fill(std::begin(msd.hasValue), std::end(msd.hasValue), true);
    uint8_t pairs[10] = {};
    ASSERT_EQ(msd.GetMsdPairs(pairs), 10u);
    for (unsigned k = 0; k < 5; ++k) EXPECT_EQ(pairs[2 * k], 41 + k) << k;
    handler->Stop();

    types.srv6LocatorType = 30;
    types.msdTypes = {51, 52, 53, 54, 55};
    handler->Start();
    EXPECT_EQ(EISISSubClvCodePoints::Current().srv6LocatorType, 30);
    EXPECT_EQ(EISISSubClvCodePoints::Current().MsdType(5), 55);
    handler->Stop();
    EISISSubClvCodePoints::Publish(saved);
}

}  // namespace
