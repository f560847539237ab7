// The RIP protocol handler: which engine events each configuration event
// and event-service request becomes, its start and stop on the port (the
// UDP filter, the dispatcher limit), and its copy and link. The engines are
// the test's: every post is kept as text.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "eConfigEvent.h"
#include "eFakeFilterDevice.h"
#include "ripEngineTestSupport.h"

using namespace riptest;
using EmProto_eHal::RIP::EventHandler;
using EmProto_eHal::RIP::ProtocolHandler;

namespace riphandler {

using Lines = std::vector<std::string>;
using Path = EmProto_EComponentId;

// An engine that is never run.
class IdleEngine : public EEventListener {
public:
    explicit IdleEngine(const Path& routerPath) : path(routerPath) {}
    Path path;
};

// The handler with its engines kept here and its posts written down as
// "TYPE ROUTER[ TARGET]".
class PostingHandler : public ProtocolHandler {
public:
    explicit PostingHandler(EPort* port) : ProtocolHandler(port) {}
    ~PostingHandler() override { Stop(); }

    Lines Take()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        Lines out;
        out.swap(m_posts);
        return out;
    }

protected:
    EEventListener* CreateEngine(const Path& routerPath) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_engines.push_back(std::make_unique<IdleEngine>(routerPath));
        return m_engines.back().get();
    }
    void Post(uint16_t type, EEventListener* engine, EEventData* payload) override
    {
        std::string line = std::to_string(type) + " " + static_cast<IdleEngine*>(engine)->path.ToString();
        Path target;
        if (EEventDataCommand::GetTargetOf(payload, target)) line += " " + target.ToString();
        if (auto* scheduled = dynamic_cast<EEventDataEventScheduler*>(payload)) {
            line += " " + scheduled->target.ToString() + " event " + std::to_string(scheduled->request.event);
        }
        delete payload;
        std::lock_guard<std::mutex> guard(m_lock);
        m_posts.push_back(line);
    }

private:
    std::mutex m_lock;  // guards both fields
    Lines m_posts;
    std::vector<std::unique_ptr<IdleEngine>> m_engines;
};

EmProto_eHal::ConfigEventRIP ConfigEvent(ERIPServer* server, int command, const Path& object,
                                         const std::vector<uint32_t>& fields = {})
{
    EmProto_eHal::ConfigEventRIP e;
    e.SetServer(server);
    e.SetCommandType(command);
    EmProto_EMultiComponentId objects;
    if (object.GetLength() > 1) {
        objects.AddComponentId(object);
    } else {
        objects.SetParentId(object);
    }
    e.SetMultiComponentId(objects);
    e.SetComponentId(Path(fields));
    return e;
}

class RIPHandler : public testing::Test {
protected:
    static void SetUpTestSuite() { EProtocolRegistry::Register(ERIPProtocolDescriptor()); }
    void SetUp() override
    {
        device.SetPresent(true);
        world = std::make_unique<EngineWorld>(3);
        for (bool enabled : {true, true, true, false}) {
            ERIPRouter r = Router("10.0.0.1", 24, enabled);
            routers.push_back(world->AddRouter(r));
        }
        enabledRange = world->AddRange(routers[0], Range("30.0.0.0", 24, 2));
        ERIPRouteRange off = Range("31.0.0.0", 24, 2);
        off.SetEnabled(false);
        disabledRange = world->AddRange(routers[0], off);
        handler = std::make_unique<PostingHandler>(&world->port);
    }
    void TearDown() override
    {
        handler.reset();
        world.reset();
    }
    void Started()
    {
        handler->Start();
        Handle(2, Path(std::vector<uint32_t>{0}));
        handler->Take();
    }
    int Handle(int command, const Path& object, const std::vector<uint32_t>& fields = {})
    {
        auto e = ConfigEvent(world->server, command, object, fields);
        return handler->HandleConfigEvent(e);
    }

    EFakeFilterDevice device;
    std::unique_ptr<EngineWorld> world;
    std::vector<Path> routers;
    Path enabledRange, disabledRange;
    std::unique_ptr<PostingHandler> handler;
};

}  // namespace riphandler

using riphandler::Lines;
using riphandler::Path;
using riphandler::RIPHandler;

TEST_F(RIPHandler, StartMakesAnEngineForEachEnabledRouterAndStopRemovesThem)
{
    world->port.SetCoreCount(1);
    EXPECT_EQ(handler->GetDispatcherLimit(), 2);
    world->port.SetCoreCount(8);
    EXPECT_EQ(handler->GetDispatcherLimit(), 8);
    // Before the start nothing can be made.
    EXPECT_FALSE(handler->AddEngine(routers[0]));
    device.ClearRequests();
    handler->Start();
    EXPECT_TRUE(handler->IsStarted());
    EXPECT_NE(handler->GetStack(), nullptr);
    EXPECT_EQ(device.RequestTexts(), Lines{"0x60 [0x208]"}) << "UDP 520 joins the port's filter";
    // The protocol server's start-up event: the root replaced.
    EXPECT_EQ(Handle(2, Path(std::vector<uint32_t>{0})), 1);
    EXPECT_EQ(handler->Take(), (Lines{"1 0.1.1", "3 0.1.1", "1 0.1.2", "3 0.1.2", "1 0.1.3", "3 0.1.3"}));
    // Again: each engine is started again, none made twice.
    Handle(3, Path(std::vector<uint32_t>{0}));
    EXPECT_EQ(handler->Take(), (Lines{"3 0.1.1", "3 0.1.2", "3 0.1.3"}));
    device.ClearRequests();
    handler->Stop();
    EXPECT_EQ(handler->Take(), (Lines{"7 0.1.1", "7 0.1.2", "7 0.1.3"}));
    EXPECT_EQ(device.RequestTexts(), Lines{"0x61 [0x208]"});
    EXPECT_TRUE(handler->GetEnginePaths().empty());
}

TEST_F(RIPHandler, AServerDisableRemovesTheEnginesAndAnEnableBringsThemBack)
{
    Started();
    Handle(4, Path(std::vector<uint32_t>{0}));
    EXPECT_EQ(handler->Take(), (Lines{"7 0.1.1", "7 0.1.2", "7 0.1.3"}));
    Handle(3, Path(std::vector<uint32_t>{0}));
    EXPECT_EQ(handler->Take(), (Lines{"1 0.1.1", "3 0.1.1", "1 0.1.2", "3 0.1.2", "1 0.1.3", "3 0.1.3"}));
    // A router disabled since: its engine goes at the next sync.
    world->RouterAt(routers[1]).SetEnabled(false);
    Handle(2, Path(std::vector<uint32_t>{0}));
    EXPECT_EQ(handler->Take(), (Lines{"3 0.1.1", "3 0.1.3", "7 0.1.2 0.1.2"}));
}

TEST_F(RIPHandler, RouterEventsBecomeEngineEvents)
{
    Started();
    struct Case {
        const char* what;
        int command;
        Path router;
        std::vector<uint32_t> fields;
        Lines posts;
    };
    const Path r1 = routers[0], r4 = routers[3];
    const Case cases[] = {
        {"the interval edited", 7, r1, {10}, {"4097 0.1.1"}},
        {"the address edited", 7, r1, {2}, {"7 0.1.1 0.1.1", "1 0.1.1", "3 0.1.1"}},
        {"the interface edited", 7, r1, {11}, {"7 0.1.1 0.1.1", "1 0.1.1", "3 0.1.1"}},
        {"field 1", 7, r1, {1}, {"7 0.1.1 0.1.1", "1 0.1.1", "3 0.1.1"}},
        {"the send type edited", 7, r1, {5}, {}},
        {"the router replaced", 2, r1, {}, {"3 0.1.1"}},
        {"an edit without a field", 7, r1, {}, {}},
        {"a disabled router enabled but still off", 3, r4, {}, {}},
        {"a router without engine disabled", 4, r4, {}, {}},
        {"a router without engine deleted", 6, r4, {}, {}},
        {"a router disabled", 4, r1, {}, {"7 0.1.1 0.1.1"}},
        {"a router enabled", 3, r1, {}, {"1 0.1.1", "3 0.1.1"}},
        {"a router deleted", 6, r1, {}, {"7 0.1.1 0.1.1"}},
        {"a router added", 5, r1, {}, {"1 0.1.1", "3 0.1.1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Handle(c.command, c.router, c.fields), 1);
        EXPECT_EQ(handler->Take(), c.posts);
    }
    // An event of another protocol's class is refused.
    EmProto_eHal::ConfigEventLS other;
    EXPECT_EQ(handler->HandleConfigEvent(other), 0);
}

TEST_F(RIPHandler, RangeEventsGoToTheEngineOfTheirRouter)
{
    Started();
    struct Case {
        const char* what;
        int command;
        Path range;
        Lines posts;
    };
    const Case cases[] = {
        {"an enabled range edited", 7, enabledRange, {"4096 0.1.1 " + enabledRange.ToString()}},
        {"an enabled range added", 5, enabledRange, {"4096 0.1.1 " + enabledRange.ToString()}},
        {"an enabled range replaced", 2, enabledRange, {"4096 0.1.1 " + enabledRange.ToString()}},
        {"a disabled range edited", 7, disabledRange, {}},
        {"a range disabled", 4, disabledRange, {"4098 0.1.1 " + disabledRange.ToString()}},
        {"a range deleted", 6, enabledRange, {"4098 0.1.1 " + enabledRange.ToString()}},
        {"a range enabled", 3, enabledRange, {"4099 0.1.1 " + enabledRange.ToString()}},
        {"the router's range list", 7, Path(std::vector<uint32_t>{0, 1, 1, 1}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Handle(c.command, c.range);
        EXPECT_EQ(handler->Take(), c.posts);
    }
    // Nothing reaches the engines while the server is off.
    world->server->SetEnabled(false);
    Handle(7, enabledRange);
    EXPECT_TRUE(handler->Take().empty());
}

TEST_F(RIPHandler, EventServiceRequestsAreAnsweredOrHandedToTheRouter)
{
    Started();
    world->Replies();
    const Path nowhere(std::vector<uint32_t>{0, 1, 9, 1, 1});
    struct Case {
        const char* what;
        EmProto_EESData request;
        Lines posts;
        std::vector<std::string> replies;
    };
    EmProto_EESData registerOnly = ServiceRequest(EventHandler::kESWithdrawRoutes, 6, enabledRange, 2 | 8);
    const Case cases[] = {
        {"a withdrawal", WithdrawRequest(1, enabledRange, 50), {"4100 0.1.1 " + enabledRange.ToString() + " event 9"}, {}},
        {"a router's deactivation", ServiceRequest(4, 2, routers[0]), {"7 0.1.1 0.1.1"}, {}},
        {"a disabled router's deactivation", ServiceRequest(4, 3, routers[3]), {}, {"3:0:"}},
        {"a router that does not exist", ServiceRequest(9, 4, nowhere), {}, {"4:-1:Router not found"}},
        {"the same, no reply wanted", ServiceRequest(9, 5, nowhere, 0), {}, {}},
        {"registered only", registerOnly, {}, {}},
        // The engine of router 1 went with its deactivation.
        {"a router without engine", ServiceRequest(7, 7, enabledRange), {}, {"7:-1:Router not found"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(handler->ProcessESEvent(c.request), 1);
        EXPECT_EQ(handler->Take(), c.posts);
        EXPECT_EQ(world->Replies(), c.replies);
    }
    // Requests 1, 2 and 6 wait for their answers; a cancel drops one.
    EXPECT_EQ(handler->GetPendingCount(), 3u);
    EmProto_EESData cancel;
    cancel.type = ProtocolHandler::kESTypeCancel;
    cancel.instance = 6;
    handler->ProcessESEvent(cancel);
    EXPECT_EQ(handler->GetPendingCount(), 2u);
    // With the server off, nothing is done or answered.
    world->server->SetEnabled(false);
    handler->ProcessESEvent(ServiceRequest(9, 8, nowhere));
    EXPECT_TRUE(world->Replies().empty());
}

TEST_F(RIPHandler, ACopyKeepsItsStatisticsFlagAndPortAndTakesNoPackets)
{
    handler->SetStatisticsFlag(true);
    std::unique_ptr<EProtocolHandler> copy(handler->Clone());
    auto* rip = dynamic_cast<ProtocolHandler*>(copy.get());
    ASSERT_NE(rip, nullptr);
    EXPECT_TRUE(rip->GetStatisticsFlag());
    EXPECT_EQ(rip->GetPort(), &world->port);
    EXPECT_EQ(rip->GetStack(), nullptr);
    EXPECT_TRUE(rip->MatchesProtocolName("RIP"));
    EXPECT_FALSE(rip->MatchesProtocolName("RIPNG"));
    EXPECT_EQ(rip->GetProtocolName(), "RIP");
    EXPECT_FALSE(rip->ProcessClientMessage(EmProto_eHal::EmProto_EProtocolMessage(), EmProto_eHal::EmProto_EClientID()));
    // The link hands frames to the port; unbound, it sends nothing.
    EXPECT_EQ(rip->GetLayer2Link().GetPort(), &world->port);
    EXPECT_TRUE(rip->GetLayer2Link().SendFrame(EmProto_EBlob("frame", 5)));
    EXPECT_EQ(world->host.packets.size(), 1u);
    ProtocolHandler::Layer2Link unbound;
    EXPECT_FALSE(unbound.SendFrame(EmProto_EBlob("frame", 5)));
    EXPECT_EQ(ProtocolHandler::AddPortFilter(nullptr), 0);
}
