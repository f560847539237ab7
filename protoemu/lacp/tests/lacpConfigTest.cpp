// The LACP link's edit rules, attribute 17's numbers, the older archive
// versions, and the root's commands, triggers, observers and archive.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "configCommandTestSupport.h"
#include "lacpTestSupport.h"

using namespace lacptest;
using configtest::Archived;
using configtest::Command;
using configtest::Path;
using configtest::Value;

namespace {

using Ids = std::vector<uint32_t>;
// The command types that can change the tree, numbered as ApplyConfigEvent takes them. kEdit is
// the highest of them, so the command table treats a type above it as a trigger or an unknown
// type.
constexpr int kReplace = 2, kEnable = 3, kDisable = 4, kAdd = 5, kRemove = 6, kEdit = 7;

// Runs one field edit on a link the way an edit command would: the value is archived, then
// ProcessEdit reads it under a path of one field ID. The result tells whether the link took the
// edit. `left` receives what stayed unread, which separates a value that was read and dropped from
// one that was never read.
template <class T>
bool Edit(ConfigLACPLink& link, uint32_t id, const T& value, size_t* left = nullptr)
{
    const std::vector<uint32_t> path = {id};
    EmProto_EArchive ar = configtest::Reader(Value(value));
    const bool done = link.ProcessEdit(path.begin(), path.end(), ar);
    if (left != nullptr) *left = ar.Remaining();
    return done;
}

// The archive text of the ConfigComponent part alone, written through the base reference. A link's
// or root's own archive starts with this text and goes on with its version number, so the tests
// cut there to build archives of other versions.
std::string ComponentText(const EmProto_eHal::ConfigComponent& c)
{
    EmProto_EArchive ar = TestWriter();
    c.SerializeOut(ar);
    return ar.ToText();
}

// The root's archive as one string, so that two states compare in a single check. Only archived
// values take part: a link's attribute 23, for example, would not show a difference here.
std::string Text(const ConfigLACPServer& s) { return ArchiveText(s); }

}  // namespace

// Each case edits a fresh link and checks what was stored. In these cases attribute n has field ID
// 99 + n (attribute 15 is 114), except attribute 1, which is 123.
TEST(LACPLink, EditRules)
{
    struct Case {
        const char* name;
        std::function<void(ConfigLACPLink&)> edit;
        std::function<void(const ConfigLACPLink&)> check;
    };
    // Differs from the default address ending in 01, so a stored edit and a dropped one give
    // different results.
    const EmProto_EMACAddress mac("00:00:00:00:00:0c");
    // Attribute 15 is limited to 1 to 255 rather than cut to its low byte: 300 stores 255, where a
    // plain narrowing would give 44. The cases on 6, 16 and 17 rely on the defaults, in which
    // attribute 5 is set and attribute 14 is clear.
    const Case cases[] = {
        {"attribute 15 of 0 stores 1", [](ConfigLACPLink& l) { Edit(l, 114, 0u); },
         [](const ConfigLACPLink& l) { EXPECT_EQ(l.GetAttribute15(), 1); }},
        {"attribute 15 of 300 stores 255", [](ConfigLACPLink& l) { Edit(l, 114, 300u); },
         [](const ConfigLACPLink& l) { EXPECT_EQ(l.GetAttribute15(), 255); }},
        {"attribute 1 of 0 stores 1", [](ConfigLACPLink& l) { Edit(l, 123, 0u); },
         [](const ConfigLACPLink& l) { EXPECT_EQ(l.GetAttribute1(), 1); }},
        {"attribute 6 while 5 is set: read, dropped",
         [&](ConfigLACPLink& l) {
             // Starts at a value other than 0, so the check below holds only if the edit really
             // consumed the address it did not store.
             size_t left = 9;
             EXPECT_TRUE(Edit(l, 105, mac, &left));
             EXPECT_EQ(left, 0u);
         },
         [](const ConfigLACPLink& l) { EXPECT_EQ(l.GetAttribute6().ToString(), "00:00:00:00:00:01"); }},
        {"attribute 6 while 5 is clear",
         [&](ConfigLACPLink& l) {
             // A new link has attribute 5 set, and while it is set an edit of attribute 6 is
             // dropped. It therefore has to be cleared first.
             l.SetAttribute5(false);
             Edit(l, 105, mac);
         },
         [](const ConfigLACPLink& l) { EXPECT_EQ(l.GetAttribute6().ToString(), "00:00:00:00:00:0c"); }},
        {"16 and 17 while 14 is clear: read, dropped",
         [](ConfigLACPLink& l) {
             size_t left = 9;
             EXPECT_TRUE(Edit(l, 115, 4u, &left));
             EXPECT_EQ(left, 0u);
             EXPECT_TRUE(Edit(l, 116, std::string("1-2"), &left));
             EXPECT_EQ(left, 0u);
         },
         [](const ConfigLACPLink& l) {
             EXPECT_EQ(l.GetAttribute16(), 0);
             EXPECT_EQ(l.GetAttribute17(), "6");
         }},
        {"16 and 17 while 14 is set",
         [](ConfigLACPLink& l) {
             // Must come before the two edits, as each looks at attribute 14 when it runs and does
             // not keep a dropped value for later.
             l.SetAttribute14(true);
             Edit(l, 115, 4u);
             Edit(l, 116, std::string("1-2"));
         },
         [](const ConfigLACPLink& l) {
             EXPECT_EQ(l.GetAttribute16(), 4);
             EXPECT_EQ(l.GetAttribute17(), "1-2");
         }},
        {"attribute 23 is edited", [](ConfigLACPLink& l) { Edit(l, 122, true); },
         [](const ConfigLACPLink& l) { EXPECT_TRUE(l.GetAttribute23()); }},
        {"edit 124 is not consumed", [](ConfigLACPLink& l) { EXPECT_FALSE(Edit(l, 124, 1u)); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigLACPLink link;
        c.edit(link);
        // The last case has no check, since its edit lambda already expects the refusal.
        if (c.check) c.check(link);
    }
}

// Attribute 17 is text from which two numbers are taken. "3-7" gives 3 and 7. Without a second
// number the second is 10 when attribute 16 is not 0, and 0 when it is: "3" with 2 gives 3 and 10,
// "12" with 0 gives 12 and 0. Text without digits gives 0 as the first.
TEST(LACPLink, Attribute17Numbers)
{
    struct Case {
        uint16_t attribute16;
        const char* text;
        uint16_t first, second;
    };
    const Case cases[] = {{2, "3-7", 3, 7}, {2, "3", 3, 10}, {0, "12", 12, 0}, {1, "x", 0, 10}, {0, "", 0, 0}};
    for (const Case& c : cases) {
        ConfigLACPLink link;
        link.SetAttribute16(c.attribute16);
        link.SetAttribute17(c.text);
        // No case expects 99, so an output the call leaves unwritten fails the comparison.
        uint16_t first = 99, second = 99;
        link.Attribute17Numbers(first, second);
        EXPECT_EQ(first, c.first) << c.text;
        EXPECT_EQ(second, c.second) << c.text;
    }
}

TEST(LACPLink, AVersionTwoArchiveKeepsAttributeOneAtOne)
{
    // Version 3's form without attribute 1 is version 2's.
    ConfigLACPLink fields = LinkFields();
    // The link's archive is the component part, the version 3, attribute 1 (2 in these fields) and
    // then the rest. The version 2 text is made by replacing "3 2 " with "2 ", which drops
    // attribute 1 with the old version.
    std::string text = ArchiveText(fields);
    const std::string component = ComponentText(fields);
    const std::string v3 = component + "3 2 ";
    // Guards the cut below: with any other beginning, substr would remove the wrong characters and
    // the test would read a damaged archive.
    ASSERT_EQ(text.compare(0, v3.size(), v3), 0);
    text = component + "2 " + text.substr(v3.size());
    ConfigLACPLink read;
    // The default is already 1, so another value is set first to show that reading puts attribute
    // 1 back to 1.
    read.SetAttribute1(9);
    EmProto_EArchive ar = TestReader(text);
    read.SerializeIn(ar);
    // Nothing left over, together with attribute 22 holding its own value, shows that the fields
    // after the absent one were not shifted.
    EXPECT_EQ(ar.Remaining(), 0u);
    EXPECT_EQ(read.GetAttribute1(), 1);
    EXPECT_EQ(read.GetAttribute(22), 22);
}

TEST(LACPLink, UnknownVersionsAreSerializeErrors)
{
    // 4 is one above the version a link writes; the 1 used for the root is one below its
    // kOldestVersion.
    EmProto_EArchive link = TestReader(ComponentText(ConfigLACPLink()) + "4 ");
    EXPECT_EQ(SerializeErrorOf([&] { ConfigLACPLink().SerializeIn(link); }), "LACP::ConfigLACPLink::SerializeIn");
    EmProto_EArchive server = TestReader(ComponentText(ConfigLACPServer()) + "1 ");
    EXPECT_EQ(SerializeErrorOf([&] { ConfigLACPServer().SerializeIn(server); }),
              "LACP::ConfigLACPServer::SerializeIn");
}

// Each case applies one command to a root holding default links 1 and 2, then checks the result,
// what the event was told, the path of a created link and the tree.
TEST(LACPServer, TheCommandTable)
{
    struct Case {
        const char* name;
        ESingleCommand command;
        bool result;
        Ids eventParent, eventIds;
        Ids created;
        std::function<void(ConfigLACPServer&)> check;
    };
    // The data carries ID 9 to show that it is ignored: an add takes the next free ID, 3, and a
    // replace of link 2 keeps 2.
    ConfigLACPLink named = LinkFields();
    named.SetLocalId(9);
    const EmProto_EBlob link = Archived(named);
    auto find = [](ConfigLACPServer& s, uint32_t id) { return s.FindLink(Path({101, id})); };
    // One link found is enough for a remove to succeed, and the event then carries the IDs as
    // asked, so removing 1, 2 and 5 reports 5 too. Triggers are not checked against the tree: 14
    // for the absent link 9 is still true. Type 15, just past the last trigger, is refused.
    const std::vector<Case> cases = {
        {"add a link", Command(kAdd, {101}, {}, link), true, {101}, {3}, {101, 3},
         [=](ConfigLACPServer& s) { EXPECT_EQ(find(s, 3)->GetAttribute3(), 3); }},
        {"add to the root", Command(kAdd, {}, {}, link), false, {}, {}, {}, nullptr},
        {"add to 102", Command(kAdd, {102}, {}, link), false, {}, {}, {}, nullptr},
        {"remove links 1, 2 and 5", Command(kRemove, {101}, {1, 2, 5}), true, {101}, {1, 2, 5}, {},
         [](ConfigLACPServer& s) { EXPECT_EQ(s.GetLinkList().Size(), 0u); }},
        {"remove absent links", Command(kRemove, {101}, {7}), false, {}, {}, {}, nullptr},
        {"enable links 1 and 2: both", Command(kEnable, {101}, {1, 2}), true, {101}, {1, 2}, {},
         [=](ConfigLACPServer& s) { EXPECT_TRUE(find(s, 1)->IsEnabled() && find(s, 2)->IsEnabled()); }},
        {"disable an absent link", Command(kDisable, {101}, {9}), false, {}, {}, {}, nullptr},
        {"enable the root", Command(kEnable, {}, {}), true, {}, {}, {},
         [](ConfigLACPServer& s) { EXPECT_TRUE(s.IsEnabled()); }},
        {"replace link 2, data id 9: stays 2", Command(kReplace, {101}, {2}, link), true, {101}, {2}, {},
         [=](ConfigLACPServer& s) {
             EXPECT_EQ(find(s, 2)->GetAttribute4(), 4);
             // The pointer to the root is not part of the archived data, so the replaced link must
             // still be tied to the root that holds it.
             EXPECT_EQ(find(s, 2)->GetServer(), &s);
         }},
        {"replace the root", Command(kReplace, {}, {}, Archived(ServerFields())), true, {}, {}, {},
         [](ConfigLACPServer& s) { EXPECT_TRUE(s.GetPortParameter()); }},
        {"edit link 1's attribute 15", Command(kEdit, {101}, {1}, Value(0u), {114}), true, {101}, {1}, {},
         [=](ConfigLACPServer& s) { EXPECT_EQ(find(s, 1)->GetAttribute15(), 1); }},
        {"edit the root's port parameter", Command(kEdit, {}, {}, Value(true), {103}), true, {}, {}, {},
         [](ConfigLACPServer& s) { EXPECT_EQ(s.GetOptionFlags(), 1); }},
        {"edit the root's port-value flag", Command(kEdit, {}, {}, Value(true), {102}), true, {}, {}, {},
         [](ConfigLACPServer& s) { EXPECT_TRUE(s.GetPortValue()); }},
        {"edit an absent link", Command(kEdit, {101}, {9}, Value(1u), {102}), false, {}, {}, {}, nullptr},
        {"trigger 11", Command(11, {101}, {1, 2}), true, {101}, {1, 2}, {}, nullptr},
        {"trigger 12", Command(12, {101}, {1}), true, {101}, {1}, {}, nullptr},
        {"trigger 13", Command(13, {101}, {2}), true, {101}, {2}, {}, nullptr},
        {"trigger 14", Command(14, {101}, {9}), true, {101}, {9}, {}, nullptr},
        {"type 15", Command(15, {101}, {1}), false, {}, {}, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigLACPServer server;
        server.AddLink(ConfigLACPLink());
        server.AddLink(ConfigLACPLink());
        const std::string before = Text(server);
        EmProto_eHal::ConfigEventLACP event;
        // A path no command here creates. Commands other than an add must leave it alone, while a
        // refused add empties it.
        EmProto_EComponentId created = Path({99});
        EXPECT_EQ(server.ApplyConfigEvent(c.command, &event, &created), c.result);
        // The server and the command type are set in the event even when the command is refused;
        // the component IDs then stay empty.
        EXPECT_EQ(event.GetServer(), &server);
        EXPECT_EQ(event.GetCommandType(), c.command.GetType());
        EXPECT_EQ(event.GetMultiComponentId(), EmProto_EMultiComponentId(c.eventParent, c.eventIds));
        EXPECT_EQ(created.AsVector(), c.command.GetType() == kAdd ? c.created : Ids{99});
        // A refused command and a trigger must both leave the archived state exactly as it was.
        if (!c.result || c.command.GetType() > kEdit) {
            EXPECT_EQ(Text(server), before) << "nothing changed";
        }
        if (c.check) c.check(server);
    }
}

namespace {

// Turns each callback into a string, adding the state of the tree at the moment of the call where
// the order matters. One comparison of the list then proves both the sequence and whether the hook
// ran before or after the change.
class Recorder : public ELACPServerHooks {
public:
    void Attached(ConfigLACPServer&) override { calls.push_back("Attached"); }
    void Detached(ConfigLACPServer&) override { calls.push_back("Detached"); }
    void LinkEnabledChanged(ConfigLACPLink& l, bool on) override
    {
        // Reads the link's flag inside the callback: "1 was 0" means that the hook was told of the
        // new value before it was stored.
        calls.push_back("LinkEnabledChanged " + std::to_string(on) + " was " + std::to_string(l.IsEnabled()));
    }
    void LinkAdded(ConfigLACPServer&, uint32_t id) override { calls.push_back("LinkAdded " + std::to_string(id)); }
    void LinkRemoved(ConfigLACPServer& s, uint32_t id) override
    {
        // Looks the link up during the callback, so "present 1" shows that the link is still in
        // the list when its removal is announced.
        calls.push_back("LinkRemoved " + std::to_string(id) + " present " +
                        std::to_string(s.GetLinkList().GetByID(id) != nullptr));
    }
    void ServerEnabledChanged(ConfigLACPServer&, bool on) override
    {
        calls.push_back("ServerEnabledChanged " + std::to_string(on));
    }
    std::vector<std::string> calls;
};

}  // namespace

TEST(LACPServer, ObserversArchiveAndReset)
{
    ConfigLACPServer server;
    auto recorder = std::make_shared<Recorder>();
    EXPECT_TRUE(server.AddHooks("rec", recorder));
    server.SetEnabled(true);
    server.AddLink(ConfigLACPLink());
    // AddLink stores a copy, so the link has to be fetched from the root; enabling the object
    // passed in would reach no hook.
    server.FindLink(Path({101, 1}))->SetEnabled(true);
    // Removing several links announces each.
    server.AddLink(ConfigLACPLink());
    EXPECT_TRUE(server.ApplyConfigEvent(Command(kRemove, {101}, {1, 2})));
    // Detached is sent from here, so it must precede the comparison. The test's own shared pointer
    // keeps the recorder alive for it.
    server.RemoveHooks("rec");
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"Attached", "ServerEnabledChanged 1", "LinkAdded 1",
                                                         "LinkEnabledChanged 1 was 0", "LinkAdded 2",
                                                         "LinkRemoved 1 present 1", "LinkRemoved 2 present 1",
                                                         "Detached"}));

    const ConfigLACPServer fields = ServerFields();
    ConfigLACPServer read;
    configtest::ReadBack(read, Archived(fields));
    EXPECT_EQ(Text(read), Text(fields));
    // A link read from an archive must point to the root that read it.
    EXPECT_EQ(read.FindLink(Path({101, 1}))->GetServer(), &read);
    // One byte: the defaults.
    ConfigLACPServer one = ServerFields();
    // SerializeIn resets first and needs two bytes to read on. With this single byte it stops
    // after the reset, so the fields set above are gone.
    EmProto_EArchive ar = TestReader("1");
    one.SerializeIn(ar);
    EXPECT_EQ(Text(one), Text(ConfigLACPServer()));
    // Version 2 has no option flags.
    std::string v2 = Text(fields);
    // Version 3 followed by the option flags, which are 1 because these fields have the port
    // parameter set. Version 2 goes straight from its number to the rest, so both are cut and only
    // "2 " is put back.
    const std::string head = ComponentText(fields) + "3 1 ";
    ASSERT_EQ(v2.compare(0, head.size(), head), 0);
    v2 = ComponentText(fields) + "2 " + v2.substr(head.size());
    ConfigLACPServer old;
    configtest::ReadBack(old, EmProto_EBlob(reinterpret_cast<const unsigned char*>(v2.data()),
                                            static_cast<unsigned>(v2.size())));
    EXPECT_EQ(old.GetOptionFlags(), 0);
    // The link list follows the place of the flags; finding its one link shows that reading stayed
    // in step without them.
    EXPECT_EQ(old.GetLinkList().Size(), 1u);

    ConfigLACPServer running;
    running.SetRunning(true);
    EXPECT_TRUE(running.IsRunning());
    running = fields;
    EXPECT_TRUE(running.IsRunning()) << "the run state is never copied";
    // Unlike assignment, Reset puts the run state back to 1, and IsRunning needs more than 2.
    running.Reset();
    EXPECT_FALSE(running.IsRunning());
    EXPECT_EQ(Text(running), Text(ConfigLACPServer()));
    EXPECT_EQ(running.GetName(), "LACP");
    EXPECT_EQ(running.GetLinkList().GetName(), "LinkList");
}
