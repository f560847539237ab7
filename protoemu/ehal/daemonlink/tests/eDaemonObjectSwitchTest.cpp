// The object switch of a protocol made here: a root of routers and their
// interfaces, and a handler that records what it would tell its daemon. An
// enable or disable switches whatever the object's flag; an add or remove
// sends an enabled object only and traces a failure twice; an interface
// under a disabled router counts as added once traced.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "eConfigComponent.h"
#include "eConfigEvent.h"
#include "eDaemonObjectSwitch.h"
#include "eTrace.h"
#include "recordingTracer.h"

namespace daemon_object_switch_test {

namespace DK = EmProto_DaemonKit;

// The lines the tracer took, without the time and channel name each
// starts with.
inline std::string Plain(const std::string& taken)
{
    std::string out;
    std::size_t at = 0;
    while (at < taken.size()) {
        std::size_t end = taken.find('\n', at);
        end = end == std::string::npos ? taken.size() : end + 1;
        std::string line = taken.substr(at, end - at);
        const std::size_t name = line.find("KIT ");
        out += name != std::string::npos ? line.substr(name + 4) : line;
        at = end;
    }
    return out;
}

constexpr int kOk = 0, kNoAdapter = 3, kMissing = 5, kAncestor = 8;

struct Object : EmProto_eHal::ConfigComponent {
    std::vector<uint32_t> path;
    void GetIDPath(EmProto_EComponentId& out) const override { out = EmProto_EComponentId(path); }
};
struct Router : Object {};
struct Interface : Object {
    const Router* router = nullptr;
};

struct Root {
    std::map<std::vector<uint32_t>, Router> routers;
    std::map<std::vector<uint32_t>, Interface> interfaces;
    static const Router* FindRouter(Root& root, const EmProto_EComponentId& path)
    {
        auto it = root.routers.find(path.GetIds());
        return it != root.routers.end() ? &it->second : nullptr;
    }
    static const Interface* FindInterface(Root& root, const EmProto_EComponentId& path)
    {
        auto it = root.interfaces.find(path.GetIds());
        return it != root.interfaces.end() ? &it->second : nullptr;
    }
};

class Handler {
public:
    explicit Handler(EmProto_ETrace* trace) : m_trace(trace) {}
    EmProto_ETrace* GetTrace() const { return m_trace; }
    bool adapter = true;
    std::vector<std::string> sent;
    static const DK::ObjectSwitch<Handler, Root>& Switch();
    // Every result traced, the twin without its path, routers counted.
    static const DK::ObjectSwitch<Handler, Root>& Verbose();
    // Adds and removes traced under the enable and disable labels only.
    static const DK::ObjectSwitch<Handler, Root>& Quiet();
    // A router's enable or disable ends the event; an interface's remove is
    // traced under its disable alone.
    static const DK::ObjectSwitch<Handler, Root>& Ending();
    int routers = 0;

private:
    int RouterState(const Router& router, bool enable)
    {
        sent.push_back((enable ? "+router " : "-router ") + std::to_string(router.path.back()));
        return kOk;
    }
    int InterfaceState(const Interface& iface, bool enable)
    {
        if (!iface.router->IsEnabled()) return kAncestor;
        sent.push_back((enable ? "+if " : "-if ") + std::to_string(iface.path.back()));
        return kOk;
    }
    EmProto_ETrace* m_trace;
};

const char* Text(int code) { return code == kAncestor ? "Ancestor Config Item(s) not Enabled" : "Other"; }

const DK::ObjectSwitch<Handler, Root>& Handler::Switch()
{
    static constexpr DK::ObjectKind<Handler, Root> kRows[] = {
        DK::Kind<Handler, Root, Router, &Root::FindRouter, &Handler::RouterState>("Router"),
        DK::Kind<Handler, Root, Interface, &Root::FindInterface, &Handler::InterfaceState>("Interface", true),
    };
    static const DK::ObjectSwitch<Handler, Root> kSwitch(
        kRows, DK::ObjectRules<Handler>{.notFound = kMissing,
                                        .noRoot = kMissing,
                                        .text = &Text,
                                        .ready = [](Handler& h) { return h.adapter; },
                                        .notReady = kNoAdapter});
    return kSwitch;
}

const DK::ObjectSwitch<Handler, Root>& Handler::Verbose()
{
    static constexpr DK::ObjectKind<Handler, Root> kRows[] = {
        DK::Kind<Handler, Root, Router, &Root::FindRouter, &Handler::RouterState>(
            "Router", false, true, [](Handler& h, bool add) { h.routers += add ? 1 : -1; }),
        DK::Kind<Handler, Root, Interface, &Root::FindInterface, &Handler::InterfaceState>("Interface", true),
    };
    static const DK::ObjectSwitch<Handler, Root> kSwitch(
        kRows, DK::ObjectRules<Handler>{.text = &Text, .tracesSuccess = true, .twinPath = false});
    return kSwitch;
}

const DK::ObjectSwitch<Handler, Root>& Handler::Quiet()
{
    static constexpr DK::ObjectKind<Handler, Root> kRows[] = {
        DK::StepsUntraced(DK::Kind<Handler, Root, Router, &Root::FindRouter, &Handler::RouterState>("Router")),
        DK::StepsUntraced(
            DK::Kind<Handler, Root, Interface, &Root::FindInterface, &Handler::InterfaceState>("Interface", true)),
    };
    static const DK::ObjectSwitch<Handler, Root> kSwitch(
        kRows, DK::ObjectRules<Handler>{.text = &Text,
                                        .ready = [](Handler& h) { return h.adapter; },
                                        .notReady = kNoAdapter});
    return kSwitch;
}

const DK::ObjectSwitch<Handler, Root>& Handler::Ending()
{
    static constexpr DK::ObjectKind<Handler, Root> kRows[] = {
        DK::EndsEvent(DK::Kind<Handler, Root, Router, &Root::FindRouter, &Handler::RouterState>("Router")),
        DK::RemoveUntraced(
            DK::Kind<Handler, Root, Interface, &Root::FindInterface, &Handler::InterfaceState>("Interface")),
    };
    static const DK::ObjectSwitch<Handler, Root> kSwitch(kRows, DK::ObjectRules<Handler>{.text = &Text});
    return kSwitch;
}

struct ObjectSwitchFixture : ::testing::Test {
    testsupport::RecordingTracer tracer;
    EmProto_ETrace trace{"KIT", &tracer};
    Handler handler{&trace};
    Root root;
    Router* router = nullptr;
    Interface* iface = nullptr;

    void SetUp() override
    {
        trace.SetLevel(kTraceLowDebug, false);
        router = &root.routers[{101, 1}];
        router->path = {101, 1};
        router->SetEnabled(true);
        iface = &root.interfaces[{101, 1, 102, 2}];
        iface->path = {101, 1, 102, 2};
        iface->router = router;
        iface->SetEnabled(true);
    }
    int Event(int command, std::vector<uint32_t> parent, uint32_t id)
    {
        EmProto_eHal::EmProto_ConfigEvent event;
        event.SetCommandType(command);
        event.SetMultiComponentId(EmProto_EMultiComponentId(parent, std::vector<uint32_t>{id}));
        return Handler::Switch().Handle(handler, &root, event);
    }
};

TEST_F(ObjectSwitchFixture, EnableAndDisableSwitchWhateverTheObjectsFlag)
{
    router->SetEnabled(false);
    EXPECT_EQ(Event(DK::kObjectEnable, {101}, 1), 1);
    EXPECT_EQ(Event(DK::kObjectDisable, {101, 1, 102}, 2), 1);
    EXPECT_EQ(handler.sent, (std::vector<std::string>{"+router 1"}));
    EXPECT_EQ(Plain(tracer.Take()),
              "DisableInterface (101.1.102.2) Returned 8 (Ancestor Config Item(s) not Enabled)\n");
    EXPECT_EQ(Handler::Switch().Switch(handler, &root, EmProto_EComponentId(std::vector<uint32_t>{101, 9}), true),
              kMissing);
    EXPECT_EQ(Handler::Switch().Switch(handler, nullptr, EmProto_EComponentId(std::vector<uint32_t>{101, 1}), true),
              kMissing);
}

TEST_F(ObjectSwitchFixture, AddAndRemoveSendEnabledObjectsOnly)
{
    EXPECT_EQ(Event(DK::kObjectAdd, {101}, 1), 1);
    EXPECT_EQ(Event(DK::kObjectRemove, {101, 1, 102}, 2), 1);
    EXPECT_EQ(handler.sent, (std::vector<std::string>{"+router 1", "-if 2"}));
    iface->SetEnabled(false);
    EXPECT_EQ(Event(DK::kObjectAdd, {101, 1, 102}, 2), 1);
    EXPECT_EQ(handler.sent.size(), 2u) << "a disabled object is not sent";
    EXPECT_EQ(Plain(tracer.Take()), "");

    // Under a disabled router: traced once under the enable label, and
    // counted as done (nothing under the add's).
    iface->SetEnabled(true);
    router->SetEnabled(false);
    const DK::ObjectSwitch<Handler, Root>& objects = Handler::Switch();
    EXPECT_EQ(objects.AddOrRemove(handler, &root, EmProto_EComponentId(std::vector<uint32_t>{101, 1, 102, 2}), true),
              kOk);
    EXPECT_EQ(Plain(tracer.Take()),
              "EnableInterface (101.1.102.2) Returned 8 (Ancestor Config Item(s) not Enabled)\n");

    // No adapter: every add or remove answers so, traced under the add's
    // label only.
    handler.adapter = false;
    EXPECT_EQ(objects.AddOrRemove(handler, &root, EmProto_EComponentId(std::vector<uint32_t>{101, 1}), false),
              kNoAdapter);
    EXPECT_EQ(Plain(tracer.Take()), "RemoveRouter (101.1) Returned 3 (Other)\n");
}

TEST_F(ObjectSwitchFixture, EditsAndReplacementsAreTakenOthersAreNot)
{
    EXPECT_EQ(Event(DK::kObjectEdit, {101}, 1), 1);
    EXPECT_EQ(Event(DK::kObjectReplace, {101}, 1), 1);
    EXPECT_EQ(Event(9, {101}, 1), 0);
    EXPECT_TRUE(handler.sent.empty());
    EXPECT_NE(Handler::Switch().RowOf("Interface"), nullptr);
    EXPECT_EQ(Handler::Switch().RowOf("Session"), nullptr);
}

TEST_F(ObjectSwitchFixture, EveryResultTracedTheTwinWithoutItsPathAndRoutersCounted)
{
    const DK::ObjectSwitch<Handler, Root>& verbose = Handler::Verbose();
    const EmProto_EComponentId routerPath(std::vector<uint32_t>{101, 1});
    EXPECT_EQ(verbose.AddOrRemove(handler, &root, routerPath, true), kOk);
    EXPECT_EQ(Plain(tracer.Take()), "EnableRouter Returned 0 (Other)\n"
                                    "AddRouter (101.1) Returned 0 (Other)\n");
    router->SetEnabled(false);
    EXPECT_EQ(verbose.AddOrRemove(handler, &root, routerPath, true), kOk);
    EXPECT_EQ(handler.routers, 2) << "counted whatever the router's own flag";
    EXPECT_EQ(Plain(tracer.Take()), "AddRouter (101.1) Returned 0 (Other)\n");
    EXPECT_EQ(verbose.Switch(handler, &root, EmProto_EComponentId(std::vector<uint32_t>{101, 1, 102, 2}), true),
              kAncestor);
    EXPECT_EQ(Plain(tracer.Take()),
              "EnableInterface (101.1.102.2) Returned 8 (Ancestor Config Item(s) not Enabled)\n");
    EXPECT_EQ(verbose.AddOrRemove(handler, &root, routerPath, false), kOk);
    EXPECT_EQ(handler.routers, 1);
}

TEST_F(ObjectSwitchFixture, WithoutStepLinesAnAddOrRemoveIsTracedUnderTheStateLabelOnly)
{
    const DK::ObjectSwitch<Handler, Root>& quiet = Handler::Quiet();
    const EmProto_EComponentId ifacePath(std::vector<uint32_t>{101, 1, 102, 2});
    router->SetEnabled(false);
    EXPECT_EQ(quiet.AddOrRemove(handler, &root, EmProto_EComponentId(std::vector<uint32_t>{101, 1}), true), kOk);
    EXPECT_EQ(quiet.AddOrRemove(handler, &root, ifacePath, false), kOk);
    EXPECT_EQ(Plain(tracer.Take()),
              "DisableInterface (101.1.102.2) Returned 8 (Ancestor Config Item(s) not Enabled)\n");
    EXPECT_EQ(quiet.Switch(handler, &root, ifacePath, true), kAncestor);
    EXPECT_EQ(Plain(tracer.Take()),
              "EnableInterface (101.1.102.2) Returned 8 (Ancestor Config Item(s) not Enabled)\n");
    // No adapter: answered so, and nothing traced.
    handler.adapter = false;
    EXPECT_EQ(quiet.AddOrRemove(handler, &root, ifacePath, false), kNoAdapter);
    EXPECT_EQ(Plain(tracer.Take()), "");
}

TEST_F(ObjectSwitchFixture, ARowMayEndTheEventAndKeepItsRemoveToOneLine)
{
    Router& second = root.routers[{101, 2}];
    second.path = {101, 2};
    second.SetEnabled(true);
    EmProto_eHal::EmProto_ConfigEvent event;
    event.SetCommandType(DK::kObjectEnable);
    event.SetMultiComponentId(EmProto_EMultiComponentId(std::vector<uint32_t>{101}, std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(Handler::Ending().Handle(handler, &root, event), 1);
    EXPECT_EQ(handler.sent, (std::vector<std::string>{"+router 1"})) << "the first router ends the event";
    event.SetMultiComponentId(EmProto_EMultiComponentId(std::vector<uint32_t>{101, 1, 102}, std::vector<uint32_t>{2}));
    EXPECT_EQ(Handler::Ending().Handle(handler, &root, event), 1);
    event.SetMultiComponentId(EmProto_EMultiComponentId(std::vector<uint32_t>{101}, std::vector<uint32_t>{2}));
    EXPECT_EQ(Handler::Ending().Handle(handler, &root, event), 1);
    EXPECT_EQ(handler.sent, (std::vector<std::string>{"+router 1", "+if 2", "+router 2"}))
        << "an interface does not end it";
    // The same switch without the ending row walks every path.
    handler.sent.clear();
    event.SetMultiComponentId(EmProto_EMultiComponentId(std::vector<uint32_t>{101}, std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(Handler::Switch().Handle(handler, &root, event), 1);
    EXPECT_EQ(handler.sent, (std::vector<std::string>{"+router 1", "+router 2"}));

    router->SetEnabled(false);
    tracer.Take();
    EXPECT_EQ(Handler::Ending().AddOrRemove(handler, &root, EmProto_EComponentId(std::vector<uint32_t>{101, 1, 102, 2}),
                                            false),
              kAncestor);
    EXPECT_EQ(Plain(tracer.Take()),
              "DisableInterface (101.1.102.2) Returned 8 (Ancestor Config Item(s) not Enabled)\n");
    EXPECT_EQ(Handler::Ending().AddOrRemove(handler, &root, EmProto_EComponentId(std::vector<uint32_t>{101, 1, 102, 2}),
                                            true),
              kAncestor);
    EXPECT_EQ(Plain(tracer.Take()),
              "EnableInterface (101.1.102.2) Returned 8 (Ancestor Config Item(s) not Enabled)\n"
              "AddInterface (101.1.102.2) Returned 8 (Ancestor Config Item(s) not Enabled)\n");
}

// A handler that changes the objects it is handed: the switch gives it the
// very object its root found.
class Marking {
public:
    explicit Marking(EmProto_ETrace* trace) : m_trace(trace) {}
    EmProto_ETrace* GetTrace() const { return m_trace; }
    int Mark(Router& router, bool enable)
    {
        router.SetName(enable ? "sent up" : "sent down");
        return kOk;
    }
    static const DK::ObjectSwitch<Marking, Root>& Switch()
    {
        static constexpr DK::ObjectKind<Marking, Root> kRows[] = {
            DK::MutableKind<Marking, Root, Router, &Root::FindRouter, &Marking::Mark>("Router")};
        static const DK::ObjectSwitch<Marking, Root> kSwitch(kRows, DK::ObjectRules<Marking>{.text = &Text});
        return kSwitch;
    }

private:
    EmProto_ETrace* m_trace;
};

TEST_F(ObjectSwitchFixture, AMutableRowHandsOnTheObjectTheRootFound)
{
    Marking marking{&trace};
    EXPECT_EQ(Marking::Switch().Switch(marking, &root, EmProto_EComponentId(std::vector<uint32_t>{101, 1}), true), kOk);
    EXPECT_EQ(router->GetName(), "sent up");
    router->SetEnabled(false);
    EXPECT_EQ(Marking::Switch().AddOrRemove(marking, &root, EmProto_EComponentId(std::vector<uint32_t>{101, 1}), false),
              kOk);
    EXPECT_EQ(router->GetName(), "sent up") << "a disabled router is not sent";
    router->SetEnabled(true);
    EXPECT_EQ(Marking::Switch().AddOrRemove(marking, &root, EmProto_EComponentId(std::vector<uint32_t>{101, 1}), false),
              kOk);
    EXPECT_EQ(router->GetName(), "sent down");
    EXPECT_EQ(Plain(tracer.Take()), "");
}

// A root whose look-ups take a match mode, for the rows named once; its
// routers' look-up comes in each constness.
struct ModeRoot {
    enum Match : int { kMatchPrefix = 1, kMatchExact = 2 };
    Root& tree;
    std::vector<int> modes;
    Router* FindRouter(const EmProto_EComponentId& path, int mode)
    {
        modes.push_back(mode);
        return const_cast<Router*>(Root::FindRouter(tree, path));
    }
    // A look-up of each constness: the row names its kind.
    const Router* FindRouter(const EmProto_EComponentId& path, int mode) const
    {
        // Unrecorded: a row that took it would leave a mode out.
        return mode == kMatchExact ? Root::FindRouter(tree, path) : nullptr;
    }
    Interface* FindInterface(const EmProto_EComponentId& path, int mode)
    {
        modes.push_back(mode);
        return const_cast<Interface*>(Root::FindInterface(tree, path));
    }
};

class RowsHandler : public Handler {
public:
    using Handler::Handler;
    int SendRouter(const Router& router, bool enable)
    {
        sent.push_back((enable ? "+router " : "-router ") + std::to_string(router.path.back()));
        return kOk;
    }
    int MarkInterface(Interface& iface, bool enable)
    {
        iface.SetName(enable ? "up" : "down");
        return kOk;
    }
    static const DK::ObjectSwitch<RowsHandler, ModeRoot>& Switch()
    {
        using Rows = DK::SwitchRows<RowsHandler, ModeRoot>;
        static constexpr Rows::Row kRows[] = {
            Rows::EndsEvent(Rows::Of<Router, &ModeRoot::FindRouter, &RowsHandler::SendRouter>("Router")),
            Rows::MutableOf<&ModeRoot::FindInterface, &RowsHandler::MarkInterface>("Interface", true)};
        static const DK::ObjectSwitch<RowsHandler, ModeRoot> kSwitch(kRows,
                                                                     DK::ObjectRules<RowsHandler>{.text = &Text});
        return kSwitch;
    }
};

TEST_F(ObjectSwitchFixture, RowsNamedOnceLookUpExactlyAndKeepTheirForms)
{
    RowsHandler rows{&trace};
    ModeRoot modeRoot{root, {}};
    EXPECT_EQ(RowsHandler::Switch().Switch(rows, &modeRoot, EmProto_EComponentId(std::vector<uint32_t>{101, 1}), true),
              kOk);
    EXPECT_EQ(rows.sent, (std::vector<std::string>{"+router 1"}));
    EXPECT_EQ(RowsHandler::Switch().Switch(rows, &modeRoot, EmProto_EComponentId(std::vector<uint32_t>{101, 1, 102, 2}),
                                           false),
              kOk);
    EXPECT_EQ(iface->GetName(), "down");
    EXPECT_EQ(modeRoot.modes, (std::vector<int>{ModeRoot::kMatchExact, ModeRoot::kMatchExact, ModeRoot::kMatchExact}));
    EXPECT_TRUE(RowsHandler::Switch().RowOf("Router")->endsEvent);
    EXPECT_FALSE(RowsHandler::Switch().RowOf("Interface")->endsEvent);
    EXPECT_EQ(Plain(tracer.Take()), "");
}

}  // namespace daemon_object_switch_test
