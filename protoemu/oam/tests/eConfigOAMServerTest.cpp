/*
 * Drives the link OAM configuration server through configuration commands and checks both the tree
 * and the event that each command fills in. A command carries a type, a parent path, the IDs below
 * that parent, and for some types an archived value and a field path. The server finds the
 * objects, changes them and reports in the event what was addressed, which the protocol handler
 * goes on to use. The last tests cover archives, reset to defaults and the look-up of port
 * interfaces.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "eConfigOAMServer.h"
#include "eInterfaceItem.h"
#include "eInterfaceTable.h"
#include "oamTestSupport.h"

using namespace oamtest;
using namespace OAM;
using EmProto_eHal::ConfigEventOAM;

namespace {

// The command types that change the tree. Types that only pass through to the event are given as
// plain numbers in the test of actions.
constexpr int kReplace = 2, kEnable = 3, kDisable = 4, kAdd = 5, kRemove = 6, kEdit = 7;

// One parent path with several IDs below it: Ids({101}, {1, 9}) names the objects 101, 1 and 101,
// 9.
EmProto_EMultiComponentId Ids(std::vector<uint32_t> parent, std::vector<uint32_t> ids)
{
    return EmProto_EMultiComponentId(parent, ids);
}

}  // namespace

TEST(OAMServer, OneLinkAPortAndIdsAreNotReused)
{
    ConfigOAMServer server;
    ConfigEventOAM event;
    ConfigOAMLink prototype;
    prototype.SetName("first");
    EmProto_EComponentId created;
    // The last argument receives the full path of the new object, while the event splits the same
    // path into parent 101 and ID 1.
    ASSERT_TRUE(server.ApplyConfigEvent(Command(kAdd, {101}, {}, Archived(prototype)), &event, &created));
    EXPECT_EQ(created, Path({101, 1}));
    EXPECT_EQ(event.GetMultiComponentId(), Ids({101}, {1}));
    EXPECT_EQ(event.GetServer(), &server);
    EXPECT_EQ(event.GetCommandType(), kAdd);
    // The list holds one link, so a second add fails and leaves the first in place.
    EXPECT_FALSE(server.ApplyConfigEvent(Command(kAdd, {101}, {}, Archived(prototype)), &event));
    EXPECT_EQ(server.GetLinkList().GetCount(), 1u);

    // One existing ID is enough for success. Link 1 is removed, 9 does not exist, and the event
    // still lists both as they were asked for.
    ASSERT_TRUE(server.ApplyConfigEvent(Command(kRemove, {101}, {1, 9}), &event));
    EXPECT_EQ(event.GetMultiComponentId(), Ids({101}, {1, 9}));
    ASSERT_TRUE(server.ApplyConfigEvent(Command(kAdd, {101}, {}, Archived(prototype)), &event, &created));
    EXPECT_EQ(created, Path({101, 2})) << "the next id of the list's generator";
    // The only link now has ID 2, so nothing matches ID 1 and the command fails.
    EXPECT_FALSE(server.ApplyConfigEvent(Command(kRemove, {101}, {1}), &event));
}

TEST(OAMServer, ListItemsAddWithinTheirLimits)
{
    ConfigOAMServer server;
    AddEnabledLink(server);
    ConfigEventOAM event;
    struct Case {
        uint32_t list;
        EmProto_EBlob item;
        bool secondAccepted;
    };
    // Lists 114 and 130 take several items, while 131 takes one a link. The flag is the expected
    // result of the second add to the same list.
    const Case cases[] = {
        {114, Archived(ConfigOrgSpecInfoTLV()), true},
        {130, Archived(ConfigVarRespContainerTLV()), true},
        {131, Archived(ConfigOrgSpecTLV()), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        EmProto_EComponentId created;
        ASSERT_TRUE(server.ApplyConfigEvent(Command(kAdd, {101, 1, c.list}, {}, c.item), &event, &created));
        EXPECT_EQ(created, Path({101, 1, c.list, 1}));
        EXPECT_EQ(server.ApplyConfigEvent(Command(kAdd, {101, 1, c.list}, {}, c.item), &event), c.secondAccepted);
    }
    // The link already has its interface.
    EXPECT_FALSE(server.ApplyConfigEvent(Command(kAdd, {101, 1, 143}, {}, Archived(ConfigOAMInterface())), &event));
    // A refused command still leaves its type in the event, so the result must be checked before
    // the event is acted on.
    EXPECT_EQ(event.GetCommandType(), kAdd);
    // Item 2 exists because the loop added two to list 114. With the extra step 5 an exact match
    // finds nothing, while a prefix match stops at the item and ignores the rest.
    EXPECT_NE(server.FindOrgSpecInfoTLV(Path({101, 1, 114, 2}), ConfigOAMServer::kMatchExact), nullptr);
    EXPECT_EQ(server.FindOrgSpecInfoTLV(Path({101, 1, 114, 2, 5}), ConfigOAMServer::kMatchExact), nullptr);
    EXPECT_NE(server.FindOrgSpecInfoTLV(Path({101, 1, 114, 2, 5}), ConfigOAMServer::kMatchPrefix), nullptr);
    // Item 1 of list 130 does exist, but it is no interface: the list number in the path decides
    // which kind of object can be found.
    EXPECT_EQ(server.FindInterface(Path({101, 1, 130, 1}), ConfigOAMServer::kMatchPrefix), nullptr);

    // The IDs need not be in ascending order, and unlike enable and replace, a removal acts on
    // each listed item that exists.
    ASSERT_TRUE(server.ApplyConfigEvent(Command(kRemove, {101, 1, 130}, {2, 1}), &event));
    EXPECT_EQ(server.GetLinkList().GetByID(1)->GetVarRespContainerTLVList().GetCount(), 0u);
    // Removing the interface frees the link's single place, so the add refused above is now
    // accepted.
    ASSERT_TRUE(server.ApplyConfigEvent(Command(kRemove, {101, 1, 143}, {1}), &event));
    EXPECT_TRUE(server.ApplyConfigEvent(Command(kAdd, {101, 1, 143}, {}, Archived(ConfigOAMInterface())), &event));
}

TEST(OAMServer, EnableAndDisable)
{
    ConfigOAMServer server;
    ConfigOAMLink prototype;
    server.AddLink(prototype);
    ConfigEventOAM event;
    // Only the first object changes; the event lists both.
    ASSERT_TRUE(server.ApplyConfigEvent(Command(kEnable, {101}, {1, 7}), &event));
    EXPECT_TRUE(server.GetLinkList().GetByID(1)->IsEnabled());
    EXPECT_EQ(event.GetMultiComponentId(), Ids({101}, {1, 7}));
    // An embedded event TLV is addressed below its link.
    ASSERT_TRUE(server.ApplyConfigEvent(Command(kEnable, {101, 1}, {125}), &event));
    EXPECT_TRUE(server.GetLinkList().GetByID(1)->GetErrFramePeriodEventTLV().IsEnabled());
    EXPECT_FALSE(server.GetLinkList().GetByID(1)->GetErrFrameEventTLV().IsEnabled());
    // No embedded TLV has the number 124, so the command finds nothing to enable.
    EXPECT_FALSE(server.ApplyConfigEvent(Command(kEnable, {101, 1}, {124}), &event));
    ASSERT_TRUE(server.ApplyConfigEvent(Command(kDisable, {101, 1}, {125}), &event));
    EXPECT_FALSE(server.GetLinkList().GetByID(1)->GetErrFramePeriodEventTLV().IsEnabled());
    server.GetLinkList().GetByID(1)->AddOrgSpecTLV(ConfigOrgSpecTLV());
    ASSERT_TRUE(server.ApplyConfigEvent(Command(kDisable, {101, 1, 131}, {1}), &event));
    EXPECT_FALSE(server.GetLinkList().GetByID(1)->GetOrgSpecTLVList().GetByID(1)->IsEnabled());
    // Nothing named: false, the event keeps its ids but takes the type.
    EXPECT_FALSE(server.ApplyConfigEvent(Command(kDisable, {101}, {5}), &event));
    // The failed command leaves its own type and an empty ID set in the event, not the IDs of the
    // disable before it.
    EXPECT_EQ(event.GetCommandType(), kDisable);
    EXPECT_EQ(event.GetMultiComponentId(), EmProto_EMultiComponentId());
}

TEST(OAMServer, ReplaceTakesTheFirstListedObjectOnly)
{
    ConfigOAMServer server;
    ConfigOAMLink& link = AddEnabledLink(server);
    // Seven items get the IDs 1 to 7, so the replace below can name 4 and 7 and show that only 4
    // changes.
    for (int i = 0; i < 7; ++i) link.AddOrgSpecInfoTLV(ConfigOrgSpecInfoTLV());
    ConfigOrgSpecInfoTLV replacement;
    replacement.SetValue(Bytes({1, 2, 3}));
    // The replacement's own ID must not survive: the item at 4 stays reachable as 4, whatever
    // number the archive carries.
    replacement.SetLocalId(99);
    ConfigEventOAM event;
    ASSERT_TRUE(server.ApplyConfigEvent(Command(kReplace, {101, 1, 114}, {4, 7}, Archived(replacement)), &event));
    EXPECT_EQ(link.GetOrgSpecInfoTLVList().GetByID(4)->GetLength(), 3);
    EXPECT_EQ(link.GetOrgSpecInfoTLVList().GetByID(4)->GetLocalId(), 4u);
    EXPECT_EQ(link.GetOrgSpecInfoTLVList().GetByID(7)->GetLength(), 0);
    EXPECT_EQ(event.GetMultiComponentId(), Ids({101, 1, 114}, {4, 7}));

    // A replaced link takes the whole tree of the prototype.
    ConfigOAMLink other;
    other.SetRevision(12);
    ASSERT_TRUE(server.ApplyConfigEvent(Command(kReplace, {101}, {1}, Archived(other)), &event));
    // The link is looked up again by its ID, so the check does not depend on the replace having
    // kept the same object in memory.
    EXPECT_EQ(server.GetLinkList().GetByID(1)->GetRevision(), 12);
    EXPECT_EQ(server.GetLinkList().GetByID(1)->GetOrgSpecInfoTLVList().GetCount(), 0u);
    // Replace never creates: there is no link 2, so the command fails.
    EXPECT_FALSE(server.ApplyConfigEvent(Command(kReplace, {101}, {2}, Archived(other)), &event));
}

TEST(OAMServer, EditsReachLinksListItemsAndEmbeddedTLVs)
{
    ConfigOAMServer server;
    ConfigOAMLink& link = AddEnabledLink(server);
    link.AddVarRespContainerTLV(ConfigVarRespContainerTLV());
    ConfigEventOAM event;
    ASSERT_TRUE(server.ApplyConfigEvent(
        Command(kEdit, {101}, {1}, Value(static_cast<uint16_t>(0x0100)), {ConfigOAMLink::kFieldEtherType}), &event));
    // The edit sent 0x0100, and commands meet the same lower limit as direct edits, so 0x0600 is
    // stored.
    EXPECT_EQ(link.GetEtherType(), 0x0600);
    // The event keeps the two parts of an edit apart: the component ID is the field path inside
    // the object, the multi component ID says which objects were meant.
    EXPECT_EQ(event.GetComponentId(), Path({ConfigOAMLink::kFieldEtherType}));
    EXPECT_EQ(event.GetMultiComponentId(), Ids({101}, {1}));
    // Field numbers count within the object addressed. Here 101 is the window of TLV 121, where 0
    // becomes 1; below, 101 is the interface ID, and at the top of a path it is the link list.
    ASSERT_TRUE(server.ApplyConfigEvent(Command(kEdit, {101, 1}, {121}, Value(0ull), {101}), &event));
    EXPECT_EQ(link.GetErrSymbPeriodEventTLV().GetWindow(), 1u);
    ASSERT_TRUE(server.ApplyConfigEvent(Command(kEdit, {101, 1, 130}, {1}, Value(uint16_t{77}), {102}), &event));
    EXPECT_EQ(link.GetVarRespContainerTLVList().GetByID(1)->GetLeaf(), 77);
    ASSERT_TRUE(server.ApplyConfigEvent(Command(kEdit, {101, 1, 143}, {1}, Value(55u), {101}), &event));
    EXPECT_EQ(link.GetInterfaceList().GetByID(1)->GetInterfaceId(), 55u);
    // An unknown field makes the whole command fail even though link 1 exists.
    EXPECT_FALSE(server.ApplyConfigEvent(Command(kEdit, {101}, {1}, Value(1u), {999}), &event));
}

TEST(OAMServer, ActionsChangeNothingAndPassTheIdsOn)
{
    ConfigOAMServer server;
    AddEnabledLink(server);
    // The archive taken here is compared at the end, so a change made by any of the accepted or
    // refused types would show.
    const EmProto_EBlob before = Archived(server);
    for (int type : {8, 15, 16, 20, 29}) {
        SCOPED_TRACE(type);
        ConfigEventOAM event;
        EXPECT_TRUE(server.ApplyConfigEvent(Command(type, {101}, {4}), &event));
        EXPECT_EQ(event.GetCommandType(), type);
        EXPECT_EQ(event.GetMultiComponentId(), Ids({101}, {4})) << "a link that does not exist still passes";
    }
    // Refused types lie between and beyond the accepted ones: 9 and 14 fall between 8 and 15, and
    // 30 follows 29.
    for (int type : {0, 1, 9, 14, 30}) {
        ConfigEventOAM event;
        EXPECT_FALSE(server.ApplyConfigEvent(Command(type, {101}, {1}), &event));
    }
    EXPECT_EQ(Archived(server), before);
}

TEST(OAMServer, CommandsOnTheServerAlwaysFillTheEvent)
{
    ConfigOAMServer server;
    // The protocol server hands one event to the handler for every command
    // of a table message.
    ConfigEventOAM event;
    // An action goes first so that the shared event holds a type and IDs that the next command has
    // to overwrite.
    ASSERT_TRUE(server.ApplyConfigEvent(Command(20, {101}, {1}), &event));
    // An empty parent path and no IDs address the server itself.
    ASSERT_TRUE(server.ApplyConfigEvent(Command(kEnable, {}, {}), &event));
    EXPECT_TRUE(server.IsEnabled());
    EXPECT_EQ(event.GetCommandType(), kEnable) << "not the previous command's trigger";
    EXPECT_EQ(event.GetMultiComponentId(), EmProto_EMultiComponentId());
    ASSERT_TRUE(server.ApplyConfigEvent(Command(kEdit, {}, {}, Value(true), {102}), &event));
    EXPECT_TRUE(server.GetPortValue());
    EXPECT_EQ(event.GetCommandType(), kEdit);
    // The server has no field 103, so the edit fails just as it does on a link.
    EXPECT_FALSE(server.ApplyConfigEvent(Command(kEdit, {}, {}, Value(true), {103}), &event));
}

TEST(OAMServer, ArchiveAndReset)
{
    ConfigOAMServer server;
    EmProto_EInterfaceTable table;
    server.SetPortInterfaceTable(&table);
    ConfigOAMLink& link = AddEnabledLink(server, 12);
    link.AddOrgSpecInfoTLV(ConfigOrgSpecInfoTLV());
    link.GetErrFrameSecSumEventTLV().SetEnabled(true);
    // The port value is set from a number but read back as true or false, so 5 comes back as true.
    server.SetPortValue(5);
    server.SetEnabled(true);

    ConfigOAMServer read;
    ReadBack(read, Archived(server));
    EXPECT_EQ(Archived(read), Archived(server));
    EXPECT_TRUE(read.GetPortValue());
    ASSERT_NE(read.FindInterface(Path({101, 1, 143, 1}), ConfigOAMServer::kMatchExact), nullptr);
    EXPECT_EQ(read.FindInterface(Path({101, 1, 143, 1}), ConfigOAMServer::kMatchExact)->GetInterfaceId(), 12u);
    EXPECT_TRUE(read.GetLinkList().GetByID(1)->GetErrFrameSecSumEventTLV().IsEnabled());

    ConfigOAMServer copy(server);
    // The interface table belongs to the port, not to the configuration: a copy starts without
    // one, though its archive equals the source's.
    EXPECT_EQ(copy.GetPortInterfaceTable(), nullptr);
    EXPECT_EQ(copy.GetLinkList().GetParent(), &copy);
    EXPECT_EQ(Archived(copy), Archived(server));

    // Zero or one unread byte: a server with its defaults.
    for (const char* tail : {"", "7"}) {
        // The server still holds a link, a port value and its enabled flag on the first pass, so
        // these checks show that the old contents are cleared and not merely left unread. The
        // table pointer is the one thing that stays.
        ReadBack(server, Bytes(std::vector<uint8_t>(tail, tail + std::strlen(tail))));
        EXPECT_EQ(server.GetLinkList().GetCount(), 0u);
        EXPECT_FALSE(server.GetPortValue());
        EXPECT_FALSE(server.IsEnabled());
        EXPECT_EQ(server.GetName(), "OAM");
        EXPECT_EQ(server.GetPortInterfaceTable(), &table);
    }

    EmProto_EArchive bad = TestWriter();
    // The base component part comes first, so the reader gets as far as the version number 2 and
    // refuses that.
    server.ConfigComponent::SerializeOut(bad);
    bad << 2 << true;
    EXPECT_EQ(SerializeErrorOf([&] { ReadBack(server, Written(bad)); }), "OAM::ConfigOAMServer::SerializeIn");
}

TEST(OAMServer, PortInterfacesResolveThroughTheTable)
{
    ConfigOAMServer server;
    EmProto_EInterfaceTable table;
    EmProto_EInterfaceItem item;
    item.SetDescription("eth-7");
    const uint32_t id = table.AddInterface(item);
    // Without a table the look-up answers null, even for an ID that the table did give out.
    EXPECT_EQ(server.FindPortInterface(id), nullptr);
    server.SetInterfaceTable(&table);
    ASSERT_NE(server.FindPortInterface(id), nullptr);
    EXPECT_EQ(server.FindPortInterface(id)->GetDescription(), "eth-7");
}
