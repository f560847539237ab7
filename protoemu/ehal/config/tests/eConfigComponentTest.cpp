#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eCommandLog.h"
#include "eComponentId.h"
#include "eConfigCommandPath.h"
#include "eConfigComponent.h"

using EmProto_eHal::ConfigComponent;
using EmProto_eHal::ConfigComponent2;
using EmProto_eHal::FieldPath;

namespace {

EmProto_EArchive Loading(const std::string& text)
{
    EmProto_EArchive ar;
    ar.SetBuffer(static_cast<unsigned>(text.size()), text.data(), false);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    return ar;
}

EmProto_EArchive Storing()
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    return ar;
}

class ServerRoot : public ConfigComponent {
public:
    void GetIDPath(EmProto_EComponentId& path) const override { path.Clear(); }
};

struct CountingListener : EmProto_eHal::ConfigEnabledListener {
    void OnEnabledChanged(bool enabled) override { seen.push_back(enabled); }
    std::vector<bool> seen;
};

class Listened : public ConfigComponent {
public:
    using ConfigComponent::SetEnabledListener;
};

}  // namespace

TEST(ConfigComponent, IdPathAndRootName)
{
    ConfigComponent root;
    root.SetName("OSPF");
    root.SetLocalId(1);
    ConfigComponent child;
    child.SetLocalId(7);
    child.SetParentComponent(&root);
    EmProto_EComponentId path("99");
    child.GetIDPath(path);
    EXPECT_EQ(path.ToString(), "1.7");
    EXPECT_EQ(child.GetRootName(), "OSPF");

    ServerRoot server;
    child.SetParentComponent(&server);
    child.GetIDPath(path);
    EXPECT_EQ(path.ToString(), "7");
    ConfigComponent lone;
    lone.SetLocalId(4);
    lone.GetIDPath(path);
    EXPECT_EQ(path.ToString(), "4");
}

TEST(ConfigComponent, ProcessEdit)
{
    ConfigComponent c;
    c.SetName("before");
    EmProto_EArchive ar = Loading("5 after");
    const FieldPath empty;
    EXPECT_FALSE(c.ProcessEdit(empty.begin(), empty.end(), ar));
    EXPECT_EQ(ar.GetReadPosition(), 0u);
    const FieldPath two{2};
    EXPECT_FALSE(c.ProcessEdit(two.begin(), two.end(), ar));
    EXPECT_EQ(ar.GetReadPosition(), 0u);
    const FieldPath name{1};
    EXPECT_TRUE(c.ProcessEdit(name.begin(), name.end(), ar));
    EXPECT_EQ(c.GetName(), "after");
}

TEST(ConfigComponent, CopyAndListener)
{
    auto listener = std::make_shared<CountingListener>();
    Listened a;
    a.SetEnabledListener(listener);
    a.SetEnabled(true);
    a.SetEnabled(false);
    a.SetEnabled(true);
    EXPECT_EQ(listener->seen, (std::vector<bool>{true, false, true}));
    a.SetName("R1");
    a.SetLocalId(5);
    ConfigComponent parent;
    a.SetParentComponent(&parent);

    ConfigComponent copy(a);
    EXPECT_TRUE(copy.IsEnabled());
    EXPECT_EQ(copy.GetName(), "R1");
    EXPECT_EQ(copy.GetLocalId(), 5u);
    EXPECT_EQ(copy.GetParent(), nullptr);
    copy.SetEnabled(false);
    EXPECT_EQ(listener->seen.size(), 3u);  // the copy took no listener

    ConfigComponent target;
    ConfigComponent otherParent;
    target.SetParentComponent(&otherParent);
    target = a;
    EXPECT_EQ(target.GetParent(), &otherParent);
    EXPECT_EQ(target.GetName(), "R1");
    EXPECT_EQ(&target.AssignComponentPart(target), &target);
    ConfigComponent plain;
    plain.SetEnabled(true);  // no listener: only stores
    EXPECT_TRUE(plain.IsEnabled());
    EXPECT_EQ(a.ToString(), "enabled: 1\nname: R1\nlocalId: 5\n");
    EXPECT_FALSE(a.IsList());
    std::list<ConfigComponent*> children;
    a.CollectChildren(children);
    EXPECT_TRUE(children.empty());
}

TEST(ConfigComponent, ArchiveForms)
{
    ConfigComponent c;
    c.SetEnabled(true);
    c.SetName("R1");
    c.SetLocalId(5);
    EmProto_EArchive out = Storing();
    c.SerializeOut(out);
    EXPECT_EQ(out.ToText(), "3 3 0 0 1 2 R15 ");
    EmProto_EArchive in = Loading(out.ToText());
    ConfigComponent back;
    back.SerializeIn(in);
    EXPECT_TRUE(back.IsEnabled());
    EXPECT_EQ(back.GetName(), "R1");
    EXPECT_EQ(back.GetLocalId(), 5u);

    EmProto_EArchive v2 = Loading("2 1 2 R15 ");
    ConfigComponent two;
    two.SerializeIn(v2);
    EXPECT_TRUE(two.IsEnabled());
    EXPECT_EQ(two.GetName(), "R1");
    EXPECT_EQ(two.GetLocalId(), 5u);

    EmProto_EArchive pairs = Loading("3 2 9 2 -1 4 5 6 0 3 abc7 ");
    ConfigComponent p;
    p.SerializeIn(pairs);
    EXPECT_FALSE(p.IsEnabled());
    EXPECT_EQ(p.GetName(), "abc");
    EXPECT_EQ(p.GetLocalId(), 7u);

    EmProto_EArchive out2 = Storing();
    ConfigComponent2().SerializeOut(out2);
    EXPECT_EQ(out2.ToText(), "3 3 0 0 0 0 0 ");
    EmProto_EArchive in2 = Loading("3 3 0 0 1 2 R15 9 ");
    ConfigComponent2().SerializeIn(in2);
    EXPECT_EQ(in2.GetUnsigned(), 9u);
    EmProto_EArchive in2v2 = Loading("2 1 2 R15 9 ");
    ConfigComponent2().SerializeIn(in2v2);
    EXPECT_EQ(in2v2.GetUnsigned(), 9u);
}

TEST(ConfigComponent, ArchiveErrors)
{
    struct Case {
        const char* text;
        bool second;  // ConfigComponent2
        const char* function;
        const char* error;
    } cases[] = {
        {"4 3 0 0 1 0 0 ", false, "EmProto_eHal::ConfigComponent::SerializeIn", "EmProto_EArchive::SerializeError()"},
        {"4 3 0 0 1 0 0 ", true, "EmProto_eHal::ConfigComponent2::SerializeIn", "EmProto_EArchive::SerializeError()"},
        {"3 4 0 0 1 0 0 ", false, "EmProto_eHal::eObjectBase::SerializeIn", "eObjectBase::SerializeError()"},
        {"3 3 0 2000000000 ", true, "EmProto_eHal::eObjectBase::SerializeIn", "eObjectBase::SerializeError()"},
    };
    for (const Case& c : cases) {
        EmProto_EArchive ar = Loading(c.text);
        try {
            if (c.second) {
                ConfigComponent2().SerializeIn(ar);
            } else {
                ConfigComponent().SerializeIn(ar);
            }
            FAIL() << c.text;
        } catch (const EmProto_ESerializeError& e) {
            EXPECT_EQ(e.Function(), c.function);
            EXPECT_EQ(e.Error(), c.error);
        }
    }
}

namespace {

// A root that records which of its operations the dispatch called.
struct DispatchEvent {
    const void* server = nullptr;
    int type = 0;
    EmProto_EMultiComponentId ids;
    void SetServer(const void* root) { server = root; }
    void SetCommandType(int commandType) { type = commandType; }
    void SetMultiComponentId(const EmProto_EMultiComponentId& objects) { ids = objects; }
    void Copy(const DispatchEvent& other) { *this = other; }
};

struct RecordingRoot : EmProto_eHal::CommandPath::RootCommands {
    using Event = DispatchEvent;

    bool Record(const char* name, bool result)
    {
        calls.push_back(name);
        return result;
    }
    bool ApplyToServer(const ESingleCommand&, Event&) { return Record("server", rootTakes); }
    bool ReplaceObject(const ESingleCommand&, Event&) { return Record("replace", objectTakes); }
    bool EnableObject(const ESingleCommand&, Event&) { return Record("enable", objectTakes); }
    bool AddObject(const ESingleCommand&, Event&, EmProto_EComponentId& newPath)
    {
        newPath = EmProto_EComponentId(std::vector<uint32_t>{101, 4});
        return Record("add", objectTakes);
    }
    bool RemoveObjects(const ESingleCommand&, Event&) { return Record("remove", objectTakes); }
    bool EditObject(const ESingleCommand&, Event&) { return Record("edit", objectTakes); }

    bool rootTakes = false;
    bool objectTakes = true;
    std::vector<std::string> calls;
};

ESingleCommand DispatchCommand(int type, std::vector<uint32_t> parent, std::vector<uint32_t> ids)
{
    ESingleCommand command;
    command.SetType(type);
    command.SetMultiComponentId(EmProto_EMultiComponentId(parent, ids));
    return command;
}

}  // namespace

TEST(ConfigCommandDispatch, EachTypeReachesItsOperation)
{
    struct Case {
        int type;
        std::vector<uint32_t> parent;
        std::vector<uint32_t> ids;
        bool rootTakes;
        bool objectTakes;
        std::vector<std::string> calls;
        bool applied;
    };
    const Case cases[] = {
        {3, {}, {}, true, true, {"server"}, true},
        {3, {}, {}, false, true, {"server", "enable"}, true},
        {7, {}, {}, false, false, {"server", "edit"}, false},
        {2, {101}, {1}, true, true, {"replace"}, true},
        {3, {101}, {1}, true, true, {"enable"}, true},
        {4, {101}, {1}, true, true, {"enable"}, true},
        {5, {101}, {}, true, true, {"add"}, true},
        {6, {101}, {1, 2}, true, false, {"remove"}, false},
        {7, {101}, {1}, true, true, {"edit"}, true},
        {9, {101}, {1}, true, true, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        RecordingRoot root;
        root.rootTakes = c.rootTakes;
        root.objectTakes = c.objectTakes;
        DispatchEvent out;
        out.type = -1;
        const bool applied = EmProto_eHal::CommandPath::DispatchConfigCommand(
            root, DispatchCommand(c.type, c.parent, c.ids), &out, nullptr);
        EXPECT_EQ(applied, c.applied);
        EXPECT_EQ(root.calls, c.calls);
        // Filled whatever happened.
        EXPECT_EQ(out.type, c.type);
        EXPECT_EQ(out.server, &root);
    }
}

TEST(ConfigCommandDispatch, AddedPathAndOtherTypes)
{
    RecordingRoot root;
    EmProto_EComponentId created(std::vector<uint32_t>{9});
    root.objectTakes = false;
    EXPECT_FALSE(EmProto_eHal::CommandPath::DispatchConfigCommand(root, DispatchCommand(5, {101}, {}),
                                                                  static_cast<DispatchEvent*>(nullptr), &created));
    EXPECT_EQ(created, EmProto_EComponentId(std::vector<uint32_t>{9})) << "a refused add leaves the path";
    root.objectTakes = true;
    EXPECT_TRUE(EmProto_eHal::CommandPath::DispatchConfigCommand(root, DispatchCommand(5, {101}, {}),
                                                                 static_cast<DispatchEvent*>(nullptr), &created));
    EXPECT_EQ(created, EmProto_EComponentId(std::vector<uint32_t>{101, 4}));

    std::vector<int> others;
    auto action = [&](const ESingleCommand& command, DispatchEvent& event) {
        others.push_back(command.GetType());
        event.SetMultiComponentId(command.GetMultiComponentId());
        return command.GetType() == 15;
    };
    DispatchEvent out;
    EXPECT_TRUE(EmProto_eHal::CommandPath::DispatchConfigCommand(root, DispatchCommand(15, {101}, {1}), &out,
                                                                 nullptr, action));
    EXPECT_EQ(out.ids.GetIds(), std::vector<uint32_t>{1});
    EXPECT_FALSE(EmProto_eHal::CommandPath::DispatchConfigCommand(root, DispatchCommand(30, {101}, {1}), &out,
                                                                  nullptr, action));
    EXPECT_TRUE(EmProto_eHal::CommandPath::DispatchConfigCommand(root, DispatchCommand(6, {101}, {1}), &out,
                                                                 nullptr, action));
    EXPECT_EQ(others, (std::vector<int>{15, 30}));
}
