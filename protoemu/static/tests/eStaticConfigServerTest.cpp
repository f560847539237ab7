// The static endpoint root: its lists and paths, the commands of a table
// message as a table of cases (type x object set: result, the event's
// objects, the created path), its archive versions, copies, reset and dump,
// its event, and a long random run of commands against a model of the
// lists.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "configCommandTestSupport.h"
#include "staticTestSupport.h"

using namespace statictest;
using configtest::Archived;
using configtest::Command;
using configtest::Path;
using configtest::Value;

namespace server_test {

using Ids = std::vector<uint32_t>;
// The type numbers of the commands. The table below also tries 0 and 8, the values on either side
// that it treats as no command; 0 is also the type a cleared event has.
constexpr int kModify = 2, kEnable = 3, kDisable = 4, kAdd = 5, kRemove = 6, kEdit = 7;

// One item in every list, a second LAN range, interface 1 in group 1.
ConfigServer Tree()
{
    // The IDs follow from the order of the adds: LAN ranges 1 and 2, and 1 in each other list. The
    // tests rely on it, as the next LAN range becomes 3 and the next item elsewhere 2, so another
    // item here shifts the IDs they expect. The interface goes into the group before the group
    // goes into the server, and arrives with it.
    ConfigServer server;
    server.AddLAN(ConfigLAN());
    server.AddLAN(ConfigLAN());
    server.AddATMRange(ConfigATMRange());
    server.AddFRRange(ConfigFRRange());
    server.AddIPRange(ConfigIPRange());
    ConfigInterfaceGroup group;
    group.AddInterface(ConfigInterface());
    server.AddInterfaceGroup(group);
    return server;
}

// The local ID 77 is one that no list in these tests gives. An add or a modify that took the ID of
// its payload over would show at once: the added range must become 3 and a modified one must keep
// its own ID.
ConfigLAN LANWithGroup(uint32_t trafficGroup)
{
    ConfigLAN lan;
    lan.SetTrafficGroupId(trafficGroup);
    lan.SetLocalId(77);
    return lan;
}

}  // namespace server_test

using namespace server_test;

TEST(StaticConfigServer, ItsListsNamesIdsAndParents)
{
    const ConfigServer server;
    EXPECT_EQ(server.GetName(), "Static");
    EXPECT_EQ(server.GetTableName(), "Static");
    EXPECT_FALSE(server.IsEnabled());
    EXPECT_EQ(server.GetLocalId(), 0u);
    std::list<EmProto_eHal::ConfigComponent*> children;
    server.CollectChildren(children);
    std::vector<std::pair<std::string, uint32_t>> seen;
    for (const EmProto_eHal::ConfigComponent* child : children) {
        seen.emplace_back(child->GetName(), child->GetLocalId());
        EXPECT_EQ(child->GetParent(), &server);
        EXPECT_TRUE(child->IsList());
    }
    // The order counts as well as the names. The random run below compares its model with these
    // children by position, so the group list has to come last. The IDs 105 and 106 belong to no
    // list.
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, uint32_t>>{
                        {"LANList", 101}, {"ATMList", 102}, {"FRList", 103}, {"IPList", 104}, {"InterfaceGroupList", 107}}));

    // The first item of a list is 1; paths run through the lists' IDs.
    ConfigServer tree;
    EXPECT_EQ(tree.AddIPRange(ConfigIPRange()), 1u);
    EXPECT_EQ(tree.AddInterfaceGroup(ConfigInterfaceGroup()), 1u);
    EXPECT_EQ(tree.AddInterfaceGroup(ConfigInterfaceGroup()), 2u);
    // Each group numbers its own interfaces, so the first one in group 2 is 1 whatever other
    // groups hold.
    EXPECT_EQ(tree.FindInterfaceGroup(Path({107, 2}))->AddInterface(ConfigInterface()), 1u);
    EmProto_EComponentId path;
    tree.FindIPRange(Path({104, 1}))->GetIDPath(path);
    EXPECT_EQ(path.AsVector(), (Ids{104, 1}));
    // A path alternates between list and item: list 107, group 2, list 101, interface 1. Below a
    // group 101 means the interface list, while at the root it means the LAN list.
    tree.FindGroupInterface(Path({107, 2, 101, 1}))->GetIDPath(path);
    EXPECT_EQ(path.AsVector(), (Ids{107, 2, 101, 1}));
    // The root's own path is empty. The same path object is used again here, so this also shows
    // that the call replaces what the object held before.
    tree.GetComponentId(path);
    EXPECT_TRUE(path.AsVector().empty());
    tree.GetLANList().GetIDPath(path);
    EXPECT_EQ(path.AsVector(), Ids{101});
}

TEST(StaticConfigServer, TheFinders)
{
    ConfigServer server = Tree();
    EXPECT_EQ(server.FindLANList(Path({101})), &server.GetLANList());
    EXPECT_EQ(server.FindLANList(Path({101, 1})), nullptr);
    // Without a match argument the path must end exactly at the object. With kMatchPrefix it may
    // go on below it, so {101, 1} still finds the LAN list.
    EXPECT_EQ(server.FindLANList(Path({101, 1}), ConfigServer::kMatchPrefix), &server.GetLANList());
    EXPECT_EQ(server.FindATMList(Path({102})), &server.GetATMList());
    EXPECT_EQ(server.FindFRList(Path({103})), &server.GetFRList());
    EXPECT_EQ(server.FindIPList(Path({104})), &server.GetIPList());
    EXPECT_EQ(server.FindInterfaceGroupList(Path({107})), &server.GetInterfaceGroupList());
    EXPECT_EQ(server.FindLAN(Path({101, 2})), server.GetLANList().GetByID(2));
    EXPECT_EQ(server.FindLAN(Path({101, 3})), nullptr);
    EXPECT_EQ(server.FindLAN(Path({102, 1})), nullptr);
    EXPECT_EQ(server.FindLAN(Path({101})), nullptr) << "ends early";
    EXPECT_EQ(server.FindLAN(Path({101, 1, 5})), nullptr);
    EXPECT_NE(server.FindLAN(Path({101, 1, 5}), ConfigServer::kMatchPrefix), nullptr);
    EXPECT_NE(server.FindATMRange(Path({102, 1})), nullptr);
    EXPECT_NE(server.FindFRRange(Path({103, 1})), nullptr);
    EXPECT_NE(server.FindIPRange(Path({104, 1})), nullptr);
    ConfigInterfaceGroup* group = server.FindInterfaceGroup(Path({107, 1}));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(server.FindGroupInterfaceList(Path({107, 1, 101})), &group->GetInterfaceList());
    EXPECT_EQ(server.FindGroupInterfaceList(Path({107, 1, 102})), nullptr);
    EXPECT_EQ(server.FindGroupInterface(Path({107, 1, 101, 1})), group->GetInterface(1));
    EXPECT_EQ(server.FindGroupInterface(Path({107, 1, 101, 2})), nullptr);
    // Group 2 does not exist. The look-up must stop with null at the missing group and not go on
    // to its interface list.
    EXPECT_EQ(server.FindGroupInterface(Path({107, 2, 101, 1})), nullptr);
    // The empty path names the root, yet FindObject gives null for it, so a caller has to handle
    // the root itself. The others name IDs under which the root has no list.
    for (const Ids& none : std::vector<Ids>{{}, {105}, {106, 1}, {100, 1}}) {
        EXPECT_EQ(server.FindObject(Path(none)), nullptr);
    }
}

// The command table. `check` looks at the tree after the command.
TEST(StaticConfigServer, TheCommandTable)
{
    // One command with all it must leave behind. eventParent and eventIds are what the event
    // reports, both empty after a refusal and for commands on the root itself. created is filled
    // for adds that succeed. check may be null, and where it is given it runs after refused
    // commands too, to show that the tree is unchanged.
    struct Case {
        const char* name;
        ESingleCommand command;
        bool result;
        Ids eventParent, eventIds;
        Ids created;  // for adds
        std::function<void(ConfigServer&)> check;
    };
    const EmProto_EBlob lan = Archived(LANWithGroup(5));
    // The types treat several IDs differently. A remove succeeds if at least one ID is present,
    // and its event repeats the IDs as sent: {9, 2} though 9 is absent. An enable reports just
    // those it found, so {9, 2} becomes {2}. A modify or an edit changes the first ID alone, while
    // a modify's event still names both.
    const std::vector<Case> cases = {
        // --- add ---
        {"add a LAN range", Command(kAdd, {101}, {}, lan), true, {101}, {3}, {101, 3},
         [](ConfigServer& s) { EXPECT_EQ(s.FindLAN(Path({101, 3}))->GetTrafficGroupId(), 5u); }},
        {"add an ATM range", Command(kAdd, {102}, {}, Archived(ATMFields())), true, {102}, {2}, {102, 2},
         [](ConfigServer& s) { EXPECT_EQ(s.FindATMRange(Path({102, 2}))->GetAtmName(), "vc-a"); }},
        {"add an FR range", Command(kAdd, {103}, {}, Archived(FRFields())), true, {103}, {2}, {103, 2}, nullptr},
        {"add an IP range", Command(kAdd, {104}, {}, Archived(IPFields())), true, {104}, {2}, {104, 2}, nullptr},
        {"add a group", Command(kAdd, {107}, {}, Archived(GroupFields())), true, {107}, {2}, {107, 2},
         [](ConfigServer& s) { EXPECT_EQ(s.FindGroupInterface(Path({107, 2, 101, 2}))->GetInterfaceId(), 10u); }},
        {"add an interface", Command(kAdd, {107, 1, 101}, {}, Archived(InterfaceFields(4))), true, {107, 1, 101}, {2},
         {107, 1, 101, 2},
         [](ConfigServer& s) { EXPECT_EQ(s.FindGroupInterface(Path({107, 1, 101, 2}))->GetInterfaceId(), 4u); }},
        {"add to 105", Command(kAdd, {105}, {}, lan), false, {}, {}, {}, nullptr},
        {"add to 106", Command(kAdd, {106}, {}, lan), false, {}, {}, {}, nullptr},
        {"add to the root", Command(kAdd, {}, {}, lan), false, {}, {}, {}, nullptr},
        {"add below an item", Command(kAdd, {101, 1}, {}, lan), false, {}, {}, {}, nullptr},
        {"add to an absent group", Command(kAdd, {107, 9, 101}, {}, Archived(ConfigInterface())), false, {}, {}, {},
         nullptr},
        // --- remove ---
        {"remove a LAN range", Command(kRemove, {101}, {1}), true, {101}, {1}, {},
         [](ConfigServer& s) { EXPECT_EQ(s.GetLANList().Size(), 1u); }},
        {"remove absent IDs", Command(kRemove, {101}, {7, 8}), false, {}, {}, {},
         [](ConfigServer& s) { EXPECT_EQ(s.GetLANList().Size(), 2u); }},
        {"remove one absent, one present", Command(kRemove, {101}, {9, 2}), true, {101}, {9, 2}, {},
         [](ConfigServer& s) { EXPECT_EQ(s.GetLANList().Size(), 1u); }},
        {"remove an interface", Command(kRemove, {107, 1, 101}, {1}), true, {107, 1, 101}, {1}, {},
         [](ConfigServer& s) { EXPECT_EQ(s.FindInterfaceGroup(Path({107, 1}))->GetInterfaceList().Size(), 0u); }},
        {"remove a group", Command(kRemove, {107}, {1}), true, {107}, {1}, {}, nullptr},
        {"remove from 105", Command(kRemove, {105}, {1}), false, {}, {}, {}, nullptr},
        // --- enable and disable ---
        {"enable the root", Command(kEnable, {}, {}), true, {}, {}, {},
         [](ConfigServer& s) { EXPECT_TRUE(s.IsEnabled()); }},
        {"enable two LAN ranges", Command(kEnable, {101}, {1, 2}), true, {101}, {1, 2}, {},
         [](ConfigServer& s) {
             EXPECT_TRUE(s.FindLAN(Path({101, 1}))->IsEnabled());
             EXPECT_TRUE(s.FindLAN(Path({101, 2}))->IsEnabled());
         }},
        {"enable a present and an absent one", Command(kEnable, {101}, {9, 2}), true, {101}, {2}, {},
         [](ConfigServer& s) { EXPECT_TRUE(s.FindLAN(Path({101, 2}))->IsEnabled()); }},
        {"enable an interface", Command(kEnable, {107, 1, 101}, {1}), true, {107, 1, 101}, {1}, {},
         [](ConfigServer& s) { EXPECT_TRUE(s.FindGroupInterface(Path({107, 1, 101, 1}))->IsEnabled()); }},
        {"enable a group", Command(kEnable, {107}, {1}), true, {107}, {1}, {}, nullptr},
        {"enable a list", Command(kEnable, {}, {101}), false, {}, {}, {},
         [](ConfigServer& s) { EXPECT_FALSE(s.GetLANList().IsEnabled()); }},
        {"disable an absent range", Command(kDisable, {102}, {4}), false, {}, {}, {}, nullptr},
        {"disable an FR range", Command(kDisable, {103}, {1}), true, {103}, {1}, {}, nullptr},
        {"enable 105", Command(kEnable, {105}, {1}), false, {}, {}, {}, nullptr},
        // --- modify ---
        {"modify a LAN range", Command(kModify, {101}, {1}, lan), true, {101}, {1}, {},
         [](ConfigServer& s) {
             const ConfigLAN* l = s.FindLAN(Path({101, 1}));
             EXPECT_EQ(l->GetTrafficGroupId(), 5u);
             // The payload carried 77. The item is found by its ID and belongs to its list, so
             // replacing its fields must leave both links alone.
             EXPECT_EQ(l->GetLocalId(), 1u) << "keeps its ID";
             EXPECT_EQ(l->GetParent(), &s.GetLANList()) << "and its parent";
         }},
        {"modify two: the first only", Command(kModify, {101}, {2, 1}, lan), true, {101}, {2, 1}, {},
         [](ConfigServer& s) {
             // "First" is the first ID in the command, not the lowest: {2, 1} changes range 2 and
             // leaves range 1 at group 0.
             EXPECT_EQ(s.FindLAN(Path({101, 2}))->GetTrafficGroupId(), 5u);
             EXPECT_EQ(s.FindLAN(Path({101, 1}))->GetTrafficGroupId(), 0u);
         }},
        {"modify an absent one", Command(kModify, {101}, {9}, lan), false, {}, {}, {}, nullptr},
        {"modify an interface", Command(kModify, {107, 1, 101}, {1}, Archived(InterfaceFields(6))), true,
         {107, 1, 101}, {1}, {},
         [](ConfigServer& s) { EXPECT_EQ(s.FindGroupInterface(Path({107, 1, 101, 1}))->GetInterfaceId(), 6u); }},
        {"modify the root", Command(kModify, {}, {}, Archived(ServerFields())), true, {}, {}, {},
         [](ConfigServer& s) { EXPECT_EQ(Text(s), Text(ServerFields())); }},
        {"modify in 106", Command(kModify, {106}, {1}, lan), false, {}, {}, {}, nullptr},
        // --- edit ---
        {"edit a LAN range", Command(kEdit, {101}, {1}, Value(5u), {115}), true, {101}, {1}, {},
         [](ConfigServer& s) { EXPECT_EQ(s.FindLAN(Path({101, 1}))->GetTrafficGroupId(), 5u); }},
        {"edit two fields: the first only", Command(kEdit, {101}, {1}, Archived(LANWithGroup(0)), {115, 111}), true,
         {101}, {1}, {}, [](ConfigServer& s) { EXPECT_EQ(s.FindLAN(Path({101, 1}))->GetAtmRef(), 0u); }},
        {"edit the root's IP list", Command(kEdit, {}, {}, Archived(ServerFields().GetIPList()), {104}), true, {}, {},
         {},
         [](ConfigServer& s) {
             // A list is edited as one value: the payload is a whole archived IP list and replaces
             // the one in the tree. The two LAN ranges show that the other lists are not touched.
             EXPECT_EQ(ArchiveText(s.GetIPList()), ArchiveText(ServerFields().GetIPList()));
             EXPECT_EQ(s.GetLANList().Size(), 2u);
         }},
        {"edit the root's name", Command(kEdit, {}, {}, Value(std::string("S2")), {1}), true, {}, {}, {},
         [](ConfigServer& s) { EXPECT_EQ(s.GetName(), "S2"); }},
        {"edit an interface", Command(kEdit, {107, 1, 101}, {1}, Value(8u), {101}), true, {107, 1, 101}, {1}, {},
         [](ConfigServer& s) { EXPECT_EQ(s.FindGroupInterface(Path({107, 1, 101, 1}))->GetInterfaceId(), 8u); }},
        {"edit a field of none", Command(kEdit, {101}, {1}, Value(5u), {114}), false, {}, {}, {}, nullptr},
        {"edit an absent one", Command(kEdit, {101}, {9}, Value(5u), {115}), false, {}, {}, {}, nullptr},
        {"edit in 105", Command(kEdit, {105}, {1}, Value(5u), {115}), false, {}, {}, {}, nullptr},
        // --- no such type ---
        {"type 8", Command(8, {101}, {1}), false, {}, {}, {}, nullptr},
        {"type 0", Command(0, {}, {}), false, {}, {}, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tree for every case, so that the IDs a case expects do not depend on the cases
        // before it.
        ConfigServer server = Tree();
        ConfigEventStatic event;
        // The path starts with a value that no command gives. After the call {99} means untouched
        // and an empty path means cleared, so the two can be told apart: a refused add clears the
        // path, the other commands leave it as it was.
        EmProto_EComponentId created = Path({99});
        EXPECT_EQ(server.ApplyConfigEvent(c.command, &event, &created), c.result);
        // The root and the type are set in the event even when the command is refused; a listener
        // tells the outcome from the result and the IDs, not from these two.
        EXPECT_EQ(event.GetServer(), &server);
        EXPECT_EQ(event.GetCommandType(), c.command.GetType());
        EXPECT_EQ(event.GetMultiComponentId(), EmProto_EMultiComponentId(c.eventParent, c.eventIds));
        if (c.command.GetType() == kAdd) {
            EXPECT_EQ(created.AsVector(), c.created);
        } else {
            EXPECT_EQ(created.AsVector(), Ids{99}) << "only an add gives a path";
        }
        if (c.check) c.check(server);

        // The second form: the created objects, no event.
        ConfigServer again = Tree();
        // Filled beforehand for the same reason, but with another rule: this form clears the
        // objects for each command that creates nothing, also for a remove or an edit that
        // succeeds.
        EmProto_EMultiComponentId objects(Ids{5}, Ids{5});
        EXPECT_EQ(again.ApplyConfigEvent(c.command, objects), c.result);
        if (c.created.empty()) {
            EXPECT_EQ(objects, EmProto_EMultiComponentId());
        } else {
            EXPECT_EQ(objects, EmProto_EMultiComponentId(c.eventParent, c.eventIds));
        }
    }
}

TEST(StaticConfigServer, AnEventOfAnotherClassTakesOnlyTheBasePart)
{
    ConfigServer server;
    ConfigEventStatic event;
    event.SetServer(&server);
    event.SetCommandType(kAdd);
    // Clone hands over a new object, which the pointer to the base class then owns. The cast
    // proves that the copy is still a ConfigEventStatic and has not been cut down to its base.
    std::unique_ptr<EmProto_eHal::EmProto_ConfigEvent> clone(event.Clone());
    auto* same = dynamic_cast<ConfigEventStatic*>(clone.get());
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->GetServer(), &server);
    EmProto_eHal::EmProto_ConfigEvent plain;
    plain.SetCommandType(kRemove);
    // Built from a plain event there is no root to take, so the pointer starts as null. Copy into
    // an existing event, below, takes the type in the same way but keeps the root that event
    // already had.
    ConfigEventStatic copied(plain);
    EXPECT_EQ(copied.GetServer(), nullptr);
    EXPECT_EQ(copied.GetCommandType(), kRemove);
    event.Copy(plain);
    EXPECT_EQ(event.GetServer(), &server) << "a plain event leaves the root";
    EXPECT_EQ(event.GetCommandType(), kRemove);
    event.Clear();
    EXPECT_EQ(event.GetServer(), nullptr);
    EXPECT_EQ(event.GetCommandType(), 0);
}

TEST(StaticConfigServer, ArchivesOfBothVersions)
{
    const ConfigServer fields = ServerFields();
    const std::string head = Component("Static", 0);
    const std::string lists = ArchiveText(fields.GetLANList()) + ArchiveText(fields.GetATMList()) +
                              ArchiveText(fields.GetFRList()) + ArchiveText(fields.GetIPList());
    // The archive puts the interface groups in front of the other four lists, although
    // CollectChildren gives them last. Version 2 is the same text without the groups, which is why
    // the four lists are kept as one string.
    const std::string v3 = head + "3 " + ArchiveText(fields.GetInterfaceGroupList()) + lists;
    EXPECT_EQ(Text(fields), v3);
    const ConfigServer read = Read<ConfigServer>(v3);
    EXPECT_EQ(Text(read), v3);
    // The items read must point at the list inside this object, and the list must still have its
    // fixed ID, or paths built from the items would be wrong.
    EXPECT_EQ(read.GetLANList().GetByID(1)->GetParent(), &read.GetLANList());
    EXPECT_EQ(read.GetLANList().GetLocalId(), 101u);

    // Version 2 leaves the interface groups as they were.
    ConfigServer withGroup;
    withGroup.AddInterfaceGroup(GroupFields());
    const ConfigServer v2 = Read<ConfigServer>(head + "2 " + lists, withGroup);
    EXPECT_EQ(ArchiveText(v2.GetInterfaceGroupList()), ArchiveText(withGroup.GetInterfaceGroupList()));
    EXPECT_EQ(ArchiveText(v2.GetIPList()), ArchiveText(fields.GetIPList()));

    // At most one byte left: the root at its defaults.
    for (const std::string& bytes : {std::string(), std::string("7")}) {
        EmProto_EArchive ar = TestReader(bytes);
        // Filled first, so that a root which merely skipped the reading would still show its old
        // fields and fail the comparison.
        ConfigServer server = ServerFields();
        server.SerializeIn(ar);
        EXPECT_EQ(Text(server), Text(ConfigServer()));
    }
    // One below and one above the two versions that are read, 2 and 3.
    for (const char* version : {"1 ", "4 "}) {
        EXPECT_EQ(SerializeErrorOf([&] { Read<ConfigServer>(head + version); }), "Static::ConfigServer::SerializeIn");
    }
}

TEST(StaticConfigServer, CopiesAssignmentAndReset)
{
    ConfigServer source = ServerFields();
    source.AddATMRange(ConfigATMRange());
    source.AddATMRange(ConfigATMRange());
    // The list now holds 1 and 2, but its generator has moved on to 3. An erased ID is not given
    // again, so the next add must return 4. This is the state a copy has to take over, and the
    // items alone do not show it.
    EXPECT_TRUE(source.EraseATMRange(3));  // the generator has given 3

    ConfigServer copy(source);
    EXPECT_EQ(Text(copy), Text(source));
    ConfigServer assigned;
    // The target has an item of its own, which the assignment must remove and not merge with the
    // source's lists.
    assigned.AddLAN(ConfigLAN());
    assigned = source;
    for (ConfigServer* s : {&copy, &assigned}) {
        EXPECT_EQ(Text(*s), Text(source));
        EXPECT_EQ(s->GetATMList().GetLocalId(), 102u);
        EXPECT_EQ(s->GetInterfaceGroupList().GetLocalId(), 107u);
        // The parent pointers have to lead into the copy itself. Pointers taken over from the
        // source would give wrong parents and would dangle once the source is gone.
        EXPECT_EQ(s->GetATMList().GetParent(), s);
        EXPECT_EQ(s->GetATMList().GetByID(2)->GetParent(), &s->GetATMList());
        // The next ID is the one the source would give.
        EXPECT_EQ(s->AddATMRange(ConfigATMRange()), 4u);
    }
    // The adds to the two copies have not moved the source's generator: it too gives 4, so nothing
    // is shared between them.
    EXPECT_EQ(source.AddATMRange(ConfigATMRange()), 4u);

    assigned.Reset();
    EXPECT_EQ(Text(assigned), Text(ConfigServer()));
    EXPECT_EQ(assigned.GetCommandLog().GetSize(), 0u);
    EXPECT_EQ(assigned.GetCommandLog().GetHeaderWord(), 1);

    ConfigServer cleared = ServerFields();
    cleared.ClearLists();
    for (unsigned size : {cleared.GetLANList().Size(), cleared.GetATMList().Size(), cleared.GetFRList().Size(),
                          cleared.GetIPList().Size(), cleared.GetInterfaceGroupList().Size()}) {
        EXPECT_EQ(size, 0u);
    }
    // ClearLists empties the five lists and leaves the root's own fields alone, so the root is
    // still enabled. Reset, above, puts those back to their defaults as well.
    EXPECT_TRUE(cleared.IsEnabled());
    EXPECT_FALSE(cleared.Enable(false));
}

TEST(StaticConfigServer, TheHelpersByID)
{
    ConfigServer server = Tree();
    EXPECT_TRUE(server.ModifyLAN(2, LANWithGroup(3)));
    EXPECT_EQ(server.FindLAN(Path({101, 2}))->GetLocalId(), 2u);
    EXPECT_EQ(server.FindLAN(Path({101, 2}))->GetTrafficGroupId(), 3u);
    EXPECT_FALSE(server.ModifyLAN(3, LANWithGroup(3)));
    EXPECT_TRUE(server.ModifyATMRange(1, ATMFields()));
    EXPECT_TRUE(server.ModifyFRRange(1, FRFields()));
    EXPECT_TRUE(server.ModifyIPRange(1, IPFields()));
    EXPECT_TRUE(server.ModifyInterfaceGroup(1, GroupFields()));
    // Interface 2 comes from GroupFields, as the tree's own group had just interface 1: modifying
    // a group replaces its interfaces too. The 2 in the path is the ID in the list, the 10 is the
    // interface's own field.
    EXPECT_EQ(server.FindGroupInterface(Path({107, 1, 101, 2}))->GetInterfaceId(), 10u);
    EXPECT_TRUE(server.EraseLAN(1));
    // The second call finds nothing under the ID, and the result tells that apart from an erase
    // that happened.
    EXPECT_FALSE(server.EraseLAN(1));
    EXPECT_TRUE(server.EraseATMRange(1));
    EXPECT_TRUE(server.EraseFRRange(1));
    EXPECT_TRUE(server.EraseIPRange(1));
    EXPECT_TRUE(server.EraseInterfaceGroup(1));
    EXPECT_FALSE(server.EraseInterfaceGroup(1));
}

TEST(StaticConfigServer, TheDump)
{
    ConfigServer server;
    ConfigLAN lan;
    lan.SetName("lan");
    ConfigInterfaceGroup group;
    group.SetName("g");
    server.AddLAN(lan);
    server.AddInterfaceGroup(group);
    // The root prints its own three lines, then each item followed by a line break. The lists add
    // no heading, and an empty list leaves no trace.
    EXPECT_EQ(server.ToString(), "enabled: 0\nname: Static\nlocalId: 0\n" + server.GetLANList().GetByID(1)->ToString() +
                                     "\n" + server.GetInterfaceGroupList().GetByID(1)->ToString() + "\n");
    // The 36 characters are the three lines of 11, 10 and 11 with their line breaks, and "MAC ".
    // The local ID reads 1 because the add gave it; the range it was made from had none set.
    EXPECT_EQ(server.GetLANList().GetByID(1)->ToString().substr(0, 36), "enabled: 0\nname: lan\nlocalId: 1\nMAC ");
    const ConfigServer fields = ServerFields();
    std::string dump = "enabled: 1\nname: Static\nlocalId: 0\n";
    for (const EmProto_eHal::ConfigComponent* item :
         std::vector<const EmProto_eHal::ConfigComponent*>{fields.GetLANList().GetByID(1), fields.GetATMList().GetByID(1),
                                                           fields.GetFRList().GetByID(1), fields.GetIPList().GetByID(1),
                                                           fields.GetInterfaceGroupList().GetByID(1)}) {
        dump += item->ToString() + "\n";
    }
    EXPECT_EQ(fields.ToString(), dump);
}

// Ten thousand random commands against a model of the five ID-keyed lists
// and the interfaces of each group: what is there, under which IDs, with
// which traffic group (an interface: which interface ID).
TEST(StaticConfigServer, ARandomRunAgreesWithAModelOfTheLists)
{
    // The model of one list: items by ID and the last ID given.
    struct List {
        // Maps an ID to the one value the run compares: a traffic group, or the interface ID in a
        // list of interfaces.
        std::map<uint32_t, uint32_t> items;
        uint32_t last = 0;
        // Counts on from the last ID given and not from the highest one held: after 1, 2 and 3
        // with 3 erased it gives 4. The loop steps over IDs in use.
        uint32_t Next()
        {
            uint32_t id = last + 1;
            while (items.count(id) != 0) ++id;
            last = id;
            return id;
        }
    };
    // The traffic group field of each list's items, and what each adds.
    struct Kind {
        // What the run needs to drive one list: its ID, the field an edit writes, and a maker of
        // the payload for adds and modifies that carries the given value.
        uint32_t listId;
        uint32_t field;
        std::function<EmProto_EBlob(uint32_t)> item;
    };
    // The order must be that of CollectChildren, since the comparison goes by position, and the
    // groups must stay at index 4, which the interface steps use directly.
    const std::vector<Kind> kinds = {
        {101, ConfigLAN::kFieldTrafficGroupId, [](uint32_t v) { return Archived(LANWithGroup(v)); }},
        {102, ConfigATMRange::kFieldTrafficGroupId,
         [](uint32_t v) {
             ConfigATMRange a;
             a.SetTrafficGroupId(v);
             return Archived(a);
         }},
        {103, ConfigFRRange::kFieldTrafficGroupId,
         [](uint32_t v) {
             ConfigFRRange f;
             f.SetTrafficGroupId(v);
             return Archived(f);
         }},
        {104, ConfigIPRange::kFieldTrafficGroupId,
         [](uint32_t v) {
             ConfigIPRange r;
             r.SetTrafficGroupId(v);
             return Archived(r);
         }},
        {107, ConfigInterfaceGroup::kFieldTrafficGroupId,
         [](uint32_t v) {
             ConfigInterfaceGroup g;
             g.SetTrafficGroupId(v);
             return Archived(g);
         }},
    };
    const auto trafficGroup = [](const EmProto_eHal::ConfigComponent* item) -> uint32_t {
        if (const auto* l = dynamic_cast<const ConfigLAN*>(item)) return l->GetTrafficGroupId();
        if (const auto* a = dynamic_cast<const ConfigATMRange*>(item)) return a->GetTrafficGroupId();
        if (const auto* f = dynamic_cast<const ConfigFRRange*>(item)) return f->GetTrafficGroupId();
        if (const auto* r = dynamic_cast<const ConfigIPRange*>(item)) return r->GetTrafficGroupId();
        if (const auto* g = dynamic_cast<const ConfigInterfaceGroup*>(item)) return g->GetTrafficGroupId();
        // Marks an item of an unknown class. Values in the run go up to 1000, so this one cannot
        // match the model by chance.
        return 0xFFFFFFFFu;
    };

    std::vector<List> lists(kinds.size());
    // Holds an entry for each group in the model, an empty one included. The comparison walks this
    // map, so it must not gain an entry for a group the tree does not hold.
    std::map<uint32_t, List> interfaces;  // by group ID
    ConfigServer server;
    // A fixed seed, so that a failing step comes back at the same place when the test is run again
    // with the same library.
    std::mt19937 random(118);
    // The bound is included: pick(3) gives 0 to 3, hence one time in four for a single value.
    const auto pick = [&](uint32_t bound) { return std::uniform_int_distribution<uint32_t>(0, bound)(random); };
    // An ID of the list, or (one time in four) one it does not hold.
    const auto someId = [&](const List& list) -> uint32_t {
        // IDs are given upwards, so anything above the last one is absent for certain. With last
        // at 7 this gives 8 to 11. An empty list has nothing to pick from and takes this way each
        // time.
        if (list.items.empty() || pick(3) == 0) return list.last + 1 + pick(3);
        auto it = list.items.begin();
        std::advance(it, pick(static_cast<uint32_t>(list.items.size() - 1)));
        return it->first;
    };

    for (int step = 0; step < 10000; ++step) {
        SCOPED_TRACE(step);
        // Because the bound is included, k can also be 5, one past the last kind. That value
        // stands for the interface lists, so each of the six choices is equally likely.
        const size_t k = pick(static_cast<uint32_t>(kinds.size()));  // == size: a group's interfaces
        const uint32_t value = pick(1000);
        // Two of the five entries are adds and one is a remove, which may also miss. The lists
        // therefore tend to grow, and modifies and edits find items to work on.
        const int type = std::vector<int>{kAdd, kAdd, kRemove, kModify, kEdit}[pick(4)];
        if (k == kinds.size()) {
            if (lists[4].items.empty()) continue;
            const uint32_t group = someId(lists[4]);
            const bool present = lists[4].items.count(group) != 0;
            List absent;
            // An absent group gets a throwaway list. Indexing interfaces with its ID would create
            // an entry, and the comparison below would then look for a group that is not there.
            List& model = present ? interfaces[group] : absent;
            const Ids parent = {107, group, 101};
            ConfigInterface item;
            item.SetInterfaceId(value);
            ESingleCommand command;
            bool expected = false;
            if (type == kAdd) {
                command = Command(kAdd, parent, {}, Archived(item));
                if (present) {
                    model.items[model.Next()] = value;
                    expected = true;
                }
            } else {
                // For the throwaway list, which is empty, this gives an ID from 1 to 4. The
                // command must then fail for want of the group, whatever the ID.
                const uint32_t id = someId(model);
                const bool held = present && model.items.count(id) != 0;
                if (type == kRemove) {
                    command = Command(kRemove, parent, {id});
                    if (held) model.items.erase(id);
                } else {
                    command = type == kModify ? Command(kModify, parent, {id}, Archived(item))
                                              : Command(kEdit, parent, {id}, Value(value), {101});
                    if (held) model.items[id] = value;
                }
                expected = held;
            }
            EXPECT_EQ(server.ApplyConfigEvent(command), expected);
        } else {
            List& model = lists[k];
            const Kind& kind = kinds[k];
            ESingleCommand command;
            bool expected = true;
            if (type == kAdd) {
                command = Command(kAdd, {kind.listId}, {}, kind.item(value));
                model.items[model.Next()] = value;
                // The payload group has no interfaces, so its model starts empty and its first
                // interface will be 1.
                if (kind.listId == 107) interfaces[model.last] = List();
            } else {
                const uint32_t id = someId(model);
                // Settled before the model changes: after the erase below the count would be 0 for
                // a present item too.
                expected = model.items.count(id) != 0;
                if (type == kRemove) {
                    command = Command(kRemove, {kind.listId}, {id});
                    model.items.erase(id);
                    // The interfaces go with their group. A stale entry would make the comparison
                    // ask the tree for a removed group.
                    if (kind.listId == 107) interfaces.erase(id);
                } else {
                    command = type == kModify ? Command(kModify, {kind.listId}, {id}, kind.item(value))
                                              : Command(kEdit, {kind.listId}, {id}, Value(value), {kind.field});
                    if (expected) {
                        // A modify and an edit leave the same value under an unchanged ID. For a
                        // modified group the new List below also sets last back to 0, so its next
                        // interface is 1 again.
                        model.items[id] = value;
                        // A group replaced by a modify takes the new group's
                        // (empty) interface list.
                        if (kind.listId == 107 && type == kModify) interfaces[id] = List();
                    }
                }
            }
            EXPECT_EQ(server.ApplyConfigEvent(command), expected);
        }

        // The tree against the model.
        std::list<EmProto_eHal::ConfigComponent*> children;
        server.CollectChildren(children);
        size_t index = 0;
        for (const EmProto_eHal::ConfigComponent* listNode : children) {
            std::list<EmProto_eHal::ConfigComponent*> items;
            listNode->CollectChildren(items);
            std::map<uint32_t, uint32_t> seen;
            for (const EmProto_eHal::ConfigComponent* item : items) seen[item->GetLocalId()] = trafficGroup(item);
            // Compares the whole list after the step, so an item changed or lost by mistake shows
            // at once. The assertion ends the test at the first difference, as the later steps
            // would build on a tree that no longer follows the model.
            ASSERT_EQ(seen, lists[index].items) << listNode->GetName();
            ++index;
        }
        for (const auto& [groupId, model] : interfaces) {
            const ConfigInterfaceGroup* group = server.FindInterfaceGroup(Path({107, groupId}));
            // A group in the model must exist in the tree. The reverse, a group the model lacks,
            // has already been ruled out by the comparison of the group list.
            ASSERT_NE(group, nullptr);
            std::map<uint32_t, uint32_t> seen;
            const auto& list = group->GetInterfaceList();
            // Takes the ID under which the list holds the item, where the loop above asks the
            // items for their local IDs.
            for (auto it = list.Begin(); it != list.End(); ++it) seen[list.GetIDAt(it)] = list.GetItem(it)->GetInterfaceId();
            ASSERT_EQ(seen, model.items) << "group " << groupId;
        }
    }
}
