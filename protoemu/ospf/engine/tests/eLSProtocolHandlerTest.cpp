#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "EventTestSupport.h"
#include "eEngineEventData.h"
#include "ospfEngineTestSupport.h"
#include "testsupport/eventually.h"

using namespace ospfengine_test;

namespace {

using testsupport::Eventually;

std::vector<uint16_t> Types(RecordingListener& l)
{
    std::vector<uint16_t> out;
    for (const auto& d : l.Deliveries()) out.push_back(d.type);
    return out;
}

struct Running {
    TestHandler handler;
    EmProto_eHal::Protocol::OSPF stack;
    Running()
    {
        handler.SetSocketStack(&stack);
        handler.Start();
    }
};

class DeletedData : public EEventData {
public:
    explicit DeletedData(bool& deleted) : m_deleted(deleted) {}
    ~DeletedData() override { m_deleted = true; }
    EEventData* Clone() const override { return new DeletedData(m_deleted); }

private:
    bool& m_deleted;
};

const EmProto_EComponentId kPathA("0.1.1.1.1");
const EmProto_EComponentId kPathB("0.1.2.1.1");

}  // namespace

TEST(LSProtocolHandler, StartNeedsASocketStack)
{
    TestHandler idle;
    idle.Start();
    EXPECT_FALSE(idle.GetEventGenerator().IsRunning());
    EXPECT_EQ(idle.protocolStarts, 0);
    Running r;
    EXPECT_TRUE(r.handler.GetEventGenerator().IsRunning());
    EXPECT_EQ(r.handler.protocolStarts, 1);
}

TEST(LSProtocolHandler, AddDeliversAddThenStartThenPosts)
{
    Running r;
    auto* listener = new RecordingListener();
    ASSERT_TRUE(r.handler.AddStateMachine(kPathA, listener));
    r.handler.PostEvent(0x2000, kPathA);
    // The add registers the listener with the generator; start is its
    // first delivery.
    ASSERT_TRUE(Eventually([&] { return listener->Count() >= 2; }));
    EXPECT_EQ(Types(*listener), (std::vector<uint16_t>{3, 0x2000}));
    EXPECT_TRUE(r.handler.HasStateMachine(kPathA));
    EXPECT_EQ(r.handler.FindStateMachine(kPathA), listener);
    r.handler.Stop();
}

TEST(LSProtocolHandler, SecondListenerUnderOnePathReplacesTheFirstSilently)
{
    Running r;
    auto* first = new RecordingListener();
    auto* second = new RecordingListener();
    first->neverFinish = true;  // it is never removed through the registry
    r.handler.AddStateMachine(kPathA, first);
    ASSERT_TRUE(Eventually([&] { return first->Count() == 1; }));
    r.handler.AddStateMachine(kPathA, second);
    r.handler.PostEvent(0x2001, kPathA);
    ASSERT_TRUE(Eventually([&] { return second->Count() == 2; }));
    EXPECT_EQ(Types(*first), (std::vector<uint16_t>{3}));
    // The replaced listener still belongs to the generator: let it finish.
    first->neverFinish = false;
    auto* event = new EStateMachineEvent(EStateMachineEvent::kDestroy, first, first, 0, nullptr, 0);
    r.handler.GetEventGenerator().PostEvent(event);
    r.handler.Stop();
}

TEST(LSProtocolHandler, UnknownPathsPostNothingAndDropTheirData)
{
    Running r;
    EXPECT_TRUE(r.handler.RemoveStateMachine(kPathB));
    bool deleted = false;
    r.handler.PostEventWithData(0x2000, kPathB, new DeletedData(deleted));
    EXPECT_TRUE(deleted);
    // A path registered without listener exists but receives nothing.
    r.handler.AddStateMachine(kPathB, nullptr);
    EXPECT_TRUE(r.handler.HasStateMachine(kPathB));
    EXPECT_EQ(r.handler.FindStateMachine(kPathB), nullptr);
    deleted = false;
    r.handler.PostEventWithData(0x2000, kPathB, new DeletedData(deleted));
    EXPECT_TRUE(deleted);
    r.handler.Stop();
}

TEST(LSProtocolHandler, CommandEventsCarryTheDeletionFlag)
{
    Running r;
    auto* listener = new RecordingListener();
    std::atomic<int> command{-1};
    listener->onEvent = [&](EStateMachineEvent& e) {
        if (auto* c = dynamic_cast<EEventDataCommand*>(e.GetData())) command = c->GetCommand();
    };
    r.handler.AddStateMachine(kPathA, listener);
    r.handler.SetDeletionFlag(1);
    const EmProto_EComponentId target("0.1.1.2.4");
    r.handler.PostCommandEvent(0x5003, kPathA, &target);
    ASSERT_TRUE(Eventually([&] { return command.load() != -1; }));
    EXPECT_EQ(command.load(), 1);
    r.handler.Stop();
}

TEST(LSProtocolHandler, StopRemovesEveryEngine)
{
    Running r;
    auto gone = std::make_shared<std::atomic<bool>>(false);
    auto* a = new RecordingListener(gone);
    auto* b = new RecordingListener();
    r.handler.AddStateMachine(kPathB, b);
    r.handler.AddStateMachine(kPathA, a);
    // Stop waits for registered engines; these must have been registered.
    ASSERT_TRUE(Eventually([&] { return r.handler.GetEventGenerator().GetListenerCount() == 2; }));
    r.handler.Stop();
    EXPECT_TRUE(gone->load());  // the generator has removed it
    EXPECT_FALSE(r.handler.HasStateMachine(kPathA));
    EXPECT_FALSE(r.handler.HasStateMachine(kPathB));
    EXPECT_FALSE(r.handler.GetEventGenerator().IsRunning());
}

// The engine's own life cycle through the registry: start opens nothing
// without a protocol object, remove stops it and ends it.
TEST(LSProtocolHandler, EngineRemovedThroughTheRegistryStops)
{
    Running r;
    const EmProto_EComponentId path = r.handler.AddRouter(InterfaceSettings());
    auto* engine = new EOSPFStateMachine(&r.handler, nullptr, nullptr, &r.handler.GetEventGenerator(), nullptr, path);
    r.handler.AddStateMachine(path, engine);
    ASSERT_TRUE(Eventually([&] { return r.handler.GetEventGenerator().GetListenerCount() == 1; }));
    r.handler.RemoveStateMachine(path);
    r.handler.Stop();
    EXPECT_EQ(r.handler.GetEventGenerator().GetListenerCount(), 0);
}
