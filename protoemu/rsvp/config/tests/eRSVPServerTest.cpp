// The RSVP-TE configuration root: settings, archive versions, lookups by
// path, the commands at every level of a built tree, observers, the
// change listener and the packet filter.
#include <gtest/gtest.h>

#include <functional>

#include "eInterfaceTable.h"
#include "recordingFilterManager.h"
#include "rsvpTreeTestSupport.h"

using namespace rsvptest;

namespace {

using Ids = EmProto_EMultiComponentId;
using Server = ERSVPServer;

// Keeps each reported state in the order of the calls, so a test can compare the whole sequence
// and not just the last state.
class RecordingListener : public EmProto_eHal::ConfigEnabledListener {
public:
    void OnEnabledChanged(bool enabled) override { states.push_back(enabled); }
    std::vector<bool> states;
};

}  // namespace

TEST(RsvpServer, DefaultsAndTheirArchive)
{
    Server root;
    EXPECT_FALSE(root.IsEnabled());
    EXPECT_TRUE(root.GetNSMServiceFlag());
    EXPECT_EQ(root.GetRateControlLimit(), 400u);
    // In the default archive 400 is the rate limit, and the 1 two words after it is the service
    // flag, the one switch that starts on.
    EXPECT_EQ(Archived(root), "9 " + kComponentPart + "0 0 400 0 1 0 0 " + kEmptyMap);
    EXPECT_EQ(Server::TableName().GetName(), "RSVP");
    // Comparing addresses shows that the instance hands out the very string held by the static
    // table name, not an equal copy.
    EXPECT_EQ(&root.GetTableName(), &Server::TableName().GetName());
    // The path starts with an element in it, so the length of 0 shows that the root clears what it
    // is given: its own path is empty.
    EmProto_EComponentId path = Path({4});
    root.GetComponentId(path);
    EXPECT_EQ(path.GetLength(), 0u);
}

TEST(RsvpServer, ArchiveVersions)
{
    Server root;
    BuildTree(root);
    root.SetEnabled(true);
    root.SetRateControlLimit(0);
    root.SetNSMReportFlag(true);
    root.SetLSPTimingEnabled(true);
    root.SetStatsEnabled(true);
    Server back;
    // The current version must carry every setting changed above as well as the tree, so the two
    // archives are compared as whole strings.
    ReadBack(back, Archived(root));
    EXPECT_EQ(Archived(back), Archived(root));
    // The pairs that were read must point to the server that now holds them and not to the one
    // that wrote them.
    EXPECT_EQ(back.GetNeighborPairs().GetByID(1)->GetParent(), &back);

    // Too short for a version word: the defaults.
    ReadBack(back, "9");
    // The server still held the enabled state and two pairs from the read before, so these checks
    // show that the short archive resets it and does not just leave it alone.
    EXPECT_FALSE(back.IsEnabled());
    EXPECT_TRUE(back.GetNSMServiceFlag());
    EXPECT_EQ(back.GetRateControlLimit(), 400u);
    EXPECT_EQ(back.GetNeighborPairs().GetCount(), 0u);
    // Version 3: the switch and the pairs only.
    ReadBack(back, "3 1 " + Archived(root.GetNeighborPairs()));
    EXPECT_TRUE(back.IsEnabled());
    EXPECT_EQ(back.GetNeighborPairs().GetCount(), 2u);
    // Settings that version 3 does not carry have their default values afterwards: the service
    // flag is on and the statistics are off.
    EXPECT_TRUE(back.GetNSMServiceFlag());
    EXPECT_FALSE(back.GetStatsEnabled());
    // Version 7 stores the limit as read.
    ReadBack(back, "7 1 0 1 0 1 1 " + kEmptyMap);
    EXPECT_TRUE(back.GetRateControlEnabled());
    // The six words are rate control 1, limit 0, LSP timing 1, service flag 0, statistics 1 and
    // enabled 1. The limit stays 0 here, although an edit of the same field to 0 would store 1.
    EXPECT_EQ(back.GetRateControlLimit(), 0u);
    EXPECT_TRUE(back.GetLSPTimingEnabled());
    EXPECT_FALSE(back.GetNSMServiceFlag());
    EXPECT_TRUE(back.GetStatsEnabled());
    EXPECT_TRUE(back.IsEnabled());
    // One word lies above the version that is written and one below the 3 that was accepted above;
    // both are refused.
    for (const char* word : {"10 ", "2 "}) {
        EXPECT_EQ(SerializeErrorOf([&] { ReadBack(back, word); }), "ERSVPServer::SerializeIn") << word;
    }
}

TEST(RsvpServer, SettingsAndRootEdits)
{
    Server root;
    root.SetRateControlLimit(100001);
    EXPECT_EQ(root.GetRateControlLimit(), 100000u);
    // With an empty parent path and no IDs the command addresses the root itself, and the number
    // in the edit path selects its field.
    auto edit = [&](uint32_t field, const std::string& value) {
        return root.ApplyConfigEvent(Command(Server::kCommandEdit, {}, {}, value, {field}), nullptr);
    };
    // The edit holds the limit between 1 and 100000, so 0 is stored as 1 and 100001 as 100000. The
    // command is still answered with true, because the value is adjusted and not refused.
    EXPECT_TRUE(edit(5, "0 "));
    EXPECT_EQ(root.GetRateControlLimit(), 1u);
    EXPECT_TRUE(edit(5, "100001 "));
    EXPECT_EQ(root.GetRateControlLimit(), 100000u);
    EXPECT_TRUE(edit(1, "1 "));
    EXPECT_TRUE(root.GetStatsEnabled());
    EXPECT_TRUE(edit(3, "1 "));
    EXPECT_TRUE(root.GetLSPTimingEnabled());
    EXPECT_TRUE(edit(4, "1 "));
    EXPECT_TRUE(root.GetRateControlEnabled());
    // Fields 6 and 7 are known to the root and answer true, unlike field 9 below.
    EXPECT_TRUE(edit(6, "9 "));
    EXPECT_TRUE(edit(7, "9 "));
    EXPECT_FALSE(edit(9, "1 "));
    // An edit without a path names no field, so it is refused even though a value is supplied.
    EXPECT_FALSE(root.ApplyConfigEvent(Command(Server::kCommandEdit, {}, {}, "1 ", {}), nullptr));

    // The report flag holds the service flag; the service edit does not
    // look at it, the setter does.
    EXPECT_TRUE(edit(2, "0 "));
    EXPECT_FALSE(root.GetNSMServiceFlag());
    // Switching the report flag on also switches the service flag on, which the edit before had
    // cleared.
    EXPECT_TRUE(edit(8, "1 "));
    EXPECT_TRUE(root.GetNSMReportFlag());
    EXPECT_TRUE(root.GetNSMServiceFlag());
    // While the report flag is on, the setter ignores a request to clear the service flag. The
    // edit of field 2 does clear it, which leaves the report flag on and the service flag off.
    root.SetNSMServiceFlag(false);
    EXPECT_TRUE(root.GetNSMServiceFlag());
    EXPECT_TRUE(edit(2, "0 "));
    EXPECT_FALSE(root.GetNSMServiceFlag());
    // Switching the report flag off does not bring the service flag back. After that, the setter
    // works freely again.
    EXPECT_TRUE(edit(8, "0 "));
    EXPECT_FALSE(root.GetNSMServiceFlag());
    root.SetNSMServiceFlag(true);
    EXPECT_TRUE(root.GetNSMServiceFlag());
}

TEST(RsvpServer, LookupsByPath)
{
    Server root;
    BuildTree(root);
    EXPECT_NE(root.GetNeighborPair(Path({1})), nullptr);
    // By default the path must end at the object. With the prefix match the elements after it are
    // ignored, so the same path finds pair 1.
    EXPECT_EQ(root.GetNeighborPair(Path({1, 1})), nullptr);
    EXPECT_NE(root.GetNeighborPair(Path({1, 1}), Server::kMatchPrefix), nullptr);
    // An empty path names no pair and finds nothing.
    EXPECT_EQ(root.GetNeighborPair(Path({})), nullptr);
    EXPECT_NE(root.GetTailRange(Path({1, 1})), nullptr);
    // Pair 2 has no tail range in the built tree; the command cases below rely on this when they
    // add its first one.
    EXPECT_EQ(root.GetTailRange(Path({2, 1})), nullptr);
    // The kind codes in the path are not looked at.
    EXPECT_NE(root.GetHeadRange(Path({1, 1, 1, 1})), nullptr);
    EXPECT_NE(root.GetHeadRange(Path({1, 1, 99, 1})), nullptr);
    EXPECT_NE(root.GetLeafRange(Path({1, 1, 37, 1})), nullptr);
    EXPECT_NE(root.GetTailTrafficEndPoint(Path({1, 1, 38, 1})), nullptr);
    EXPECT_NE(root.GetSourceToLeaf(Path({1, 1, 1, 1, 53, 1})), nullptr);
    EXPECT_NE(root.GetHeadTrafficEndPoint(Path({1, 1, 1, 1, 54, 1})), nullptr);
    // A path that ends on the kind code has no object ID, so there is nothing to find. In the next
    // line the ID is there but no such end point exists.
    EXPECT_EQ(root.GetHeadTrafficEndPoint(Path({1, 1, 1, 1, 54})), nullptr);
    EXPECT_EQ(root.GetHeadTrafficEndPoint(Path({1, 1, 1, 1, 54, 2})), nullptr);
    EXPECT_NE(root.GetHeadTrafficEndPoint(Path({1, 1, 1, 1, 54, 1, 9}), Server::kMatchPrefix), nullptr);
    // The objects' own paths lead back to them.
    const ERSVPConfigSourceToLeaf* entry = root.GetSourceToLeaf(Path({1, 1, 1, 1, 53, 1}));
    // Although the lookups ignore the kind codes, the objects write them into their own paths: 1
    // for a head range, 37 for a leaf range, 38 for a tail end point and 53 for a source-to-leaf
    // entry.
    EXPECT_EQ(ComponentIdOf(*entry), (std::vector<uint32_t>{1, 1, 1, 1, 53, 1}));
    EXPECT_EQ(ComponentIdOf(*root.GetLeafRange(Path({1, 1, 37, 1}))), (std::vector<uint32_t>{1, 1, 37, 1}));
    EXPECT_EQ(ComponentIdOf(*root.GetTailTrafficEndPoint(Path({1, 1, 38, 1}))), (std::vector<uint32_t>{1, 1, 38, 1}));
    std::list<ERSVPConfigNeighborPair*> all;
    root.CollectAllNeighborPairs(all);
    EXPECT_EQ(all.size(), 2u);
    std::list<ERSVPConfigNeighborPair*> some;
    // Pairs hang directly under the root, so a selection with a parent path cannot mean pairs and
    // is refused.
    EXPECT_FALSE(root.CollectNeighborPairs(some, Ids(std::vector<uint32_t>{1}, {1})));
    // The missing ID 9 is skipped without failing the call, and the others come out in the order
    // they were named, so pair 2 is first.
    EXPECT_TRUE(root.CollectNeighborPairs(some, Ids(std::vector<uint32_t>{}, {9, 2, 1})));
    ASSERT_EQ(some.size(), 2u);
    EXPECT_EQ(some.front()->GetId(), 2u);
}

namespace {

// One row of the table: a command, whether it is applied, what the event must report, and an
// optional look at the tree. The event type is kept apart from the command's own type because the
// two can differ: disabling something already disabled is applied but reported as none. Refused
// commands report their type with empty IDs.
struct CommandCase {
    const char* name;
    ESingleCommand command;
    bool applied;
    int eventType;
    Ids eventIds;
    std::function<bool(Server&)> check;
};

// Builds the table that CommandsAtEveryLevel runs against a new tree for each row. In that tree
// pair 1 holds one tail range, with one object of each kind below it, so an object added beside an
// existing one gets ID 2.
std::vector<CommandCase> CommandCases()
{
    const std::string pair = Archived(ERSVPConfigNeighborPair());
    const std::string tail = Archived(ERSVPConfigDestinationRange());
    // The session name marks this archive, so the check after a modify can tell the replaced head
    // range from the one that was built.
    ERSVPConfigSenderRange namedHead;
    namedHead.SetSessionName("replaced");
    const std::string head = Archived(namedHead);
    const std::string leaf = Archived(ERSVPConfigTunnelLeafRange());
    const std::string tailPoint = Archived(ERSVPConfigTailTrafficEndPoint());
    const std::string headPoint = Archived(ERSVPConfigHeadTrafficEndPoint());
    const std::string entry = Archived(ERSVPConfigSourceToLeaf());
    using V = std::vector<uint32_t>;
    constexpr int kAdd = Server::kCommandAdd;
    constexpr int kModify = Server::kCommandModify;
    constexpr int kEnable = Server::kCommandEnable;
    constexpr int kDisable = Server::kCommandDisable;
    constexpr int kDelete = Server::kCommandDelete;
    constexpr int kEdit = Server::kCommandEdit;
    // Parent paths below a tail range end in a kind code, which picks the collection the command
    // works on; an unknown code is refused. An add ignores the IDs in its command: the pair row
    // passes 7 and 8, and the event names the new ID 3. The other commands report the IDs as they
    // were given, even those not touched: deleting 3, 2 and 99 erases just pair 2 but reports all
    // three.
    return {
        // --- add: one object per command, its identity in the event --------------------------------
        {"add pair", Command(kAdd, {}, {7, 8}, pair), true, kAdd, Ids(V{}, V{3}),
         [](Server& r) { return r.GetNeighborPairs().GetCount() == 3; }},
        {"add tail range", Command(kAdd, {2}, {}, tail), true, kAdd, Ids(V{2}, V{1}),
         [](Server& r) { return r.GetTailRange(Path({2, 1})) != nullptr; }},
        {"add head range", Command(kAdd, {1, 1, 1}, {}, head), true, kAdd, Ids(V{1, 1, 1}, V{2}),
         [](Server& r) { return r.GetTailRange(Path({1, 1}))->GetSenderLspTotal() == 2; }},
        {"add leaf range", Command(kAdd, {1, 1, 37}, {}, leaf), true, kAdd, Ids(V{1, 1, 37}, V{2}),
         [](Server& r) { return r.GetLeafRange(Path({1, 1, 37, 2}))->GetParent() == r.GetTailRange(Path({1, 1})); }},
        {"add tail end point", Command(kAdd, {1, 1, 38}, {}, tailPoint), true, kAdd, Ids(V{1, 1, 38}, V{2}),
         [](Server& r) { return r.GetTailTrafficEndPoint(Path({1, 1, 38, 2})) != nullptr; }},
        {"add source-to-leaf", Command(kAdd, {1, 1, 1, 1, 53}, {}, entry), true, kAdd, Ids(V{1, 1, 1, 1, 53}, V{2}),
         [](Server& r) { return r.GetSourceToLeaf(Path({1, 1, 1, 1, 53, 2})) != nullptr; }},
        {"add head end point", Command(kAdd, {1, 1, 1, 1, 54}, {}, headPoint), true, kAdd,
         Ids(V{1, 1, 1, 1, 54}, V{2}), [](Server& r) { return r.GetHeadTrafficEndPoint(Path({1, 1, 1, 1, 54, 2})); }},
        {"add under an unknown kind", Command(kAdd, {1, 1, 2}, {}, head), false, kAdd, Ids(), nullptr},
        {"add under a missing tail", Command(kAdd, {1, 5, 1}, {}, head), false, kAdd, Ids(), nullptr},
        {"add a head range after the kind", Command(kAdd, {1, 1, 1, 4, 1}, {}, head), false, kAdd, Ids(), nullptr},
        {"add under a missing pair", Command(kAdd, {9}, {}, tail), false, kAdd, Ids(), nullptr},
        // --- modify: the first ID replaced -------------------------------------------------------------
        {"modify pair", Command(kModify, {}, {2, 1}, pair), true, kModify, Ids(V{}, V{2, 1}),
         [](Server& r) { return r.GetNeighborPair(Path({2}))->GetId() == 2; }},
        {"modify missing pair", Command(kModify, {}, {9}, pair), false, kModify, Ids(), nullptr},
        {"modify tail range", Command(kModify, {1}, {1}, tail), true, kModify, Ids(V{1}, V{1}),
         [](Server& r) { return r.GetHeadRange(Path({1, 1, 1, 1})) == nullptr; }},
        {"modify missing tail range", Command(kModify, {1}, {4}, tail), false, kModify, Ids(), nullptr},
        {"modify head range", Command(kModify, {1, 1, 1}, {1}, head), true, kModify, Ids(V{1, 1, 1}, V{1}),
         [](Server& r) { return r.GetHeadRange(Path({1, 1, 1, 1}))->GetSessionName() == "replaced"; }},
        {"modify leaf range", Command(kModify, {1, 1, 37}, {1}, leaf), true, kModify, Ids(V{1, 1, 37}, V{1}), nullptr},
        {"modify tail end point", Command(kModify, {1, 1, 38}, {1}, tailPoint), true, kModify, Ids(V{1, 1, 38}, V{1}),
         nullptr},
        {"modify source-to-leaf", Command(kModify, {1, 1, 1, 1, 53}, {1}, entry), true, kModify,
         Ids(V{1, 1, 1, 1, 53}, V{1}), nullptr},
        {"modify head end point", Command(kModify, {1, 1, 1, 1, 54}, {1}, headPoint), true, kModify,
         Ids(V{1, 1, 1, 1, 54}, V{1}), nullptr},
        {"modify missing head range", Command(kModify, {1, 1, 1}, {5}, head), false, kModify, Ids(), nullptr},
        // --- enable and disable: the first object decides --------------------------------------------------
        {"enable pairs", Command(kEnable, {}, {2, 1}), true, kEnable, Ids(V{}, V{2, 1}),
         [](Server& r) { return r.GetNeighborPair(2)->IsEnabled() && !r.GetNeighborPair(1)->IsEnabled(); }},
        {"disable a disabled pair", Command(kDisable, {}, {1}), true, Server::kCommandNone, Ids(V{}, V{1}), nullptr},
        {"enable a missing pair", Command(kEnable, {}, {9}), false, kEnable, Ids(), nullptr},
        {"enable tail range", Command(kEnable, {1}, {1}), true, kEnable, Ids(V{1}, V{1}),
         [](Server& r) { return r.GetTailRange(Path({1, 1}))->IsEnabled(); }},
        {"enable head range", Command(kEnable, {1, 1, 1}, {1}), true, kEnable, Ids(V{1, 1, 1}, V{1}),
         [](Server& r) { return r.GetHeadRange(Path({1, 1, 1, 1}))->IsEnabled(); }},
        {"enable leaf range", Command(kEnable, {1, 1, 37}, {1}), true, kEnable, Ids(V{1, 1, 37}, V{1}),
         [](Server& r) { return r.GetLeafRange(Path({1, 1, 37, 1}))->IsEnabled(); }},
        {"enable source-to-leaf", Command(kEnable, {1, 1, 1, 1, 53}, {1}), true, kEnable, Ids(V{1, 1, 1, 1, 53}, V{1}),
         [](Server& r) { return r.GetSourceToLeaf(Path({1, 1, 1, 1, 53, 1}))->IsEnabled(); }},
        {"disable a disabled head range", Command(kDisable, {1, 1, 1}, {1}), true, Server::kCommandNone,
         Ids(V{1, 1, 1}, V{1}), nullptr},
        {"enable a tail end point", Command(kEnable, {1, 1, 38}, {1}), false, kEnable, Ids(), nullptr},
        // --- delete: every ID erased that exists -----------------------------------------------------------
        {"delete pairs", Command(kDelete, {}, {3, 2, 99}), true, kDelete, Ids(V{}, V{3, 2, 99}),
         [](Server& r) { return r.GetNeighborPairs().GetCount() == 1; }},
        {"delete missing pairs", Command(kDelete, {}, {98, 99}), false, kDelete, Ids(), nullptr},
        {"delete tail range", Command(kDelete, {1}, {1}), true, kDelete, Ids(V{1}, V{1}),
         [](Server& r) { return r.GetNeighborPair(1)->GetTailRangeCount() == 0; }},
        {"delete head range", Command(kDelete, {1, 1, 1}, {1}), true, kDelete, Ids(V{1, 1, 1}, V{1}),
         [](Server& r) { return r.GetTailRange(Path({1, 1}))->GetSenderLspTotal() == 0; }},
        {"delete leaf range", Command(kDelete, {1, 1, 37}, {1}), true, kDelete, Ids(V{1, 1, 37}, V{1}), nullptr},
        {"delete tail end point", Command(kDelete, {1, 1, 38}, {1}), true, kDelete, Ids(V{1, 1, 38}, V{1}), nullptr},
        {"delete source-to-leaf", Command(kDelete, {1, 1, 1, 1, 53}, {1}), true, kDelete, Ids(V{1, 1, 1, 1, 53}, V{1}),
         nullptr},
        {"delete head end point", Command(kDelete, {1, 1, 1, 1, 54}, {1}), true, kDelete, Ids(V{1, 1, 1, 1, 54}, V{1}),
         nullptr},
        {"delete under an unknown kind", Command(kDelete, {1, 1, 2}, {1}), false, kDelete, Ids(), nullptr},
        // --- edit: the field of the first path element ----------------------------------------------------
        {"edit pair", Command(kEdit, {}, {1, 2}, "77 ", {7}), true, kEdit, Ids(V{}, V{1, 2}),
         [](Server& r) {
             // An edit reaches each named object, unlike modify and enable, so both pairs must
             // show the new interval.
             return r.GetNeighborPair(1)->GetHelloInterval() == 77 && r.GetNeighborPair(2)->GetHelloInterval() == 77;
         }},
        {"edit tail range", Command(kEdit, {1}, {1}, "44 ", {14}), true, kEdit, Ids(V{1}, V{1}),
         [](Server& r) { return r.GetTailRange(Path({1, 1}))->GetAuxValue() == 44; }},
        {"edit head range", Command(kEdit, {1, 1, 1}, {1}, "3 ", {6}), true, kEdit, Ids(V{1, 1, 1}, V{1}),
         [](Server& r) { return r.GetTailRange(Path({1, 1}))->GetSenderLspTotal() == 3; }},
        {"edit leaf range", Command(kEdit, {1, 1, 37}, {1}, "1 ", {3}), true, kEdit, Ids(V{1, 1, 37}, V{1}),
         [](Server& r) { return r.GetLeafRange(Path({1, 1, 37, 1}))->GetLeafFlag(); }},
        {"edit tail end point", Command(kEdit, {1, 1, 38}, {1}, "6 ", {3}), true, kEdit, Ids(V{1, 1, 38}, V{1}),
         [](Server& r) { return r.GetTailTrafficEndPoint(Path({1, 1, 38, 1}))->GetCount() == 6; }},
        {"edit source-to-leaf", Command(kEdit, {1, 1, 1, 1, 53}, {1}, "1 ", {10}), true, kEdit,
         Ids(V{1, 1, 1, 1, 53}, V{1}),
         [](Server& r) { return r.GetSourceToLeaf(Path({1, 1, 1, 1, 53, 1}))->GetSendSero(); }},
        {"edit head end point", Command(kEdit, {1, 1, 1, 1, 54}, {1}, "1 ", {4}), true, kEdit,
         Ids(V{1, 1, 1, 1, 54}, V{1}),
         [](Server& r) { return r.GetHeadTrafficEndPoint(Path({1, 1, 1, 1, 54, 1}))->GetHeadFlag(); }},
        {"edit an unknown pair field", Command(kEdit, {}, {1}, "1 ", {40}), false, kEdit, Ids(), nullptr},
        {"edit a missing object", Command(kEdit, {1, 1, 1, 1, 53}, {9}, "1 ", {10}), false, kEdit, Ids(), nullptr},
        // --- other types ------------------------------------------------------------------------------------
        {"unknown type", Command(9, {}, {1}), false, 9, Ids(), nullptr},
    };
}

}  // namespace

TEST(RsvpServer, CommandsAtEveryLevel)
{
    // Each row gets a server and tree of its own, because the expected IDs and counts hold only
    // for an untouched tree.
    for (const CommandCase& c : CommandCases()) {
        Server root;
        BuildTree(root);
        // An event that served an earlier command keeps nothing of it.
        Server::Event event;
        event.SetPairUnchanged(true);
        event.SetMultiComponentId(Ids(std::vector<uint32_t>{42}, {42}));
        // Starts with a marker value, so that a command which writes the created IDs when it
        // should not is noticed.
        Ids created(std::vector<uint32_t>{42}, {42});
        const Ids createdBefore = created;
        EXPECT_EQ(root.ApplyCommand(c.command, event, &created), c.applied) << c.name;
        if (!c.applied) {
            // The event went in with this mark set, so a refused command must actively clear it.
            // Applied commands are left out here, because a modify or edit may rightly set it; the
            // pair-unchanged test covers those.
            EXPECT_FALSE(event.IsPairUnchanged()) << c.name;
        }
        // The server and the command type are filled in even when the command is refused, so a
        // receiver can tell what was tried and where.
        EXPECT_EQ(event.GetServer(), &root) << c.name;
        EXPECT_EQ(event.GetCommandType(), c.eventType) << c.name;
        EXPECT_TRUE(event.GetMultiComponentId() == c.eventIds) << c.name;
        // Only a successful add fills in the created IDs; for each other outcome the caller's
        // value must be left as it was.
        if (c.command.GetType() == Server::kCommandAdd && c.applied) {
            EXPECT_TRUE(created == c.eventIds) << c.name;
        } else {
            EXPECT_TRUE(created == createdBefore) << c.name;
        }
        // Rows that passed a null pointer hold an empty function, and calling one would throw.
        if (c.check) {
            EXPECT_TRUE(c.check(root)) << c.name;
        }
    }
}

TEST(RsvpServer, CommandsOnTheRootItself)
{
    Server source;
    BuildTree(source);
    source.SetEnabled(true);
    Server root;
    Server::Event event;
    // A modify without path and IDs replaces the root's whole contents from an archive. The null
    // pointer shows that the created IDs are optional.
    EXPECT_TRUE(root.ApplyCommand(Command(Server::kCommandModify, {}, {}, Archived(source)), event, nullptr));
    EXPECT_EQ(root.GetNeighborPairs().GetCount(), 2u);
    EXPECT_TRUE(root.IsEnabled());
    EXPECT_TRUE(event.GetMultiComponentId() == Ids());
    // The modify brought the enabled state along, so this is a real change and the event reports
    // disable, not none.
    EXPECT_TRUE(root.ApplyCommand(Command(Server::kCommandDisable, {}, {}), event, nullptr));
    EXPECT_FALSE(root.IsEnabled());
    EXPECT_EQ(event.GetCommandType(), Server::kCommandDisable);
    // The root can be modified and switched but not deleted.
    EXPECT_FALSE(root.ApplyCommand(Command(Server::kCommandDelete, {}, {}), event, nullptr));
}

TEST(RsvpServer, PairUnchangedHoldsOnlyWhenEveryNamedPairComparesEqual)
{
    // The address is the one pair 1 already has, so the replacement differs from it only in the
    // hello switch, which the comparison does not count.
    ERSVPConfigNeighborPair helloOnly;
    helloOnly.SetNeighborAddress(Ip("20.0.0.1"));
    helloOnly.SetHelloEnabled(true);
    ERSVPConfigNeighborPair readdressed;
    readdressed.SetNeighborAddress(Ip("20.0.0.9"));
    struct Case {
        ESingleCommand command;
        bool unchanged;
    };
    const Case cases[] = {
        {Command(Server::kCommandModify, {}, {1}, Archived(helloOnly)), true},
        {Command(Server::kCommandModify, {}, {1}, Archived(readdressed)), false},
        {Command(Server::kCommandEdit, {}, {1, 2}, "1 ", {8}), true},
        {Command(Server::kCommandEdit, {}, {1, 2}, "1 ", {17}), true},
        {Command(Server::kCommandEdit, {}, {1, 2}, "9 ", {7}), false},
        {Command(Server::kCommandEdit, {}, {1, 2}, "1 ", {29}), false},
        // One pair of two changes: the neighbour is rebuilt.
        {Command(Server::kCommandEdit, {}, {1, 2}, Bytes(Ip("20.0.0.1")), {3}), false},
    };
    for (const Case& c : cases) {
        Server root;
        BuildTree(root);
        Server::Event event;
        EXPECT_TRUE(root.ApplyCommand(c.command, event, nullptr));
        EXPECT_EQ(event.IsPairUnchanged(), c.unchanged) << c.command.GetType() << " " << c.command.GetPath().size();
    }
}

TEST(RsvpServer, ObserversAreToldInNameOrder)
{
    // Declared before the server, so it is destroyed after it; the hooks the server holds write
    // their lines into this vector.
    std::vector<std::string> lines;
    Server root;
    // The registration order is the reverse of the name order. The two registered lines therefore
    // read b, a, and the later events a, b.
    root.RegisterHooks("b", std::make_shared<RecordingHooks>("b", lines));
    root.RegisterHooks("a", std::make_shared<RecordingHooks>("a", lines));
    // An entry without hooks is accepted and must not disturb the calls to the others.
    root.RegisterHooks("empty", nullptr);
    EXPECT_TRUE(root.ApplyConfigEvent(Command(Server::kCommandAdd, {}, {}, Archived(ERSVPConfigNeighborPair())),
                                      nullptr));
    root.ApplyConfigEvent(Command(Server::kCommandEnable, {}, {1}), nullptr);
    root.ApplyConfigEvent(Command(Server::kCommandEdit, {}, {1}, "6 ", {13}), nullptr);
    root.ApplyConfigEvent(Command(Server::kCommandEnable, {}, {}), nullptr);
    // The expected line for this delete says present 1: observers are told while the pair is still
    // in the tree and can be looked up.
    root.ApplyConfigEvent(Command(Server::kCommandDelete, {}, {1}), nullptr);
    // Only the observer that leaves is told, and an unknown name does nothing. The last change of
    // the enabled state therefore reaches a alone.
    root.UnregisterHooks("b");
    root.UnregisterHooks("missing");
    root.SetEnabled(false);
    // In the lines for changed values the new value comes first and the old one after "was".
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "b: registered", "a: registered", "a: pairAdded 1 present 1", "b: pairAdded 1 present 1",
                         "a: pairEnabled 1 1 was 0", "b: pairEnabled 1 1 was 0", "a: pairHandle 1 6 was 0",
                         "b: pairHandle 1 6 was 0", "a: serverEnabled 1 was 0", "b: serverEnabled 1 was 0",
                         "a: pairErasing 1 present 1", "b: pairErasing 1 present 1", "b: unregistered",
                         "a: serverEnabled 0 was 1"}));
}

TEST(RsvpServer, ARefusedAddTellsTheObserversIdZero)
{
    std::vector<std::string> lines;
    Server root;
    root.RegisterHooks("a", std::make_shared<RecordingHooks>("a", lines));
    // A generator with the one free ID 5.
    EmProto_EUniqueIDGenerator one;
    // The generator's state is loaded from text, because a generator that is nearly used up is
    // quicker to read in than to reach by adding pairs.
    EmProto_EArchive ar = Reader("17829889 0 5 5 0 ");
    one.SerializeIn(ar);
    root.GetNeighborPairs().SetIDGenerator(one);
    // This takes the only free ID, so the next add has none to use.
    EXPECT_EQ(root.AddNeighborPair(ERSVPConfigNeighborPair()), 5u);
    Server::Event event;
    // The add fails for want of an ID, yet the observers are still called, with ID 0 and no pair
    // present. An observer must therefore be ready for an ID that leads to no pair.
    EXPECT_FALSE(root.ApplyCommand(Command(Server::kCommandAdd, {}, {}, Archived(ERSVPConfigNeighborPair())), event,
                                   nullptr));
    EXPECT_EQ(lines,
              (std::vector<std::string>{"a: registered", "a: pairAdded 5 present 1", "a: pairAdded 0 present 0"}));
    EXPECT_EQ(root.GetNeighborPairs().GetCount(), 1u);
}

TEST(RsvpServer, ListenerCopiesAndFilters)
{
    Server root;
    auto listener = std::make_shared<RecordingListener>();
    root.SetChangeListener(listener);
    // Both calls change the state, so the listener must hear of each one, in order and with the
    // new value.
    root.SetEnabled(true);
    root.SetEnabled(false);
    EXPECT_EQ(listener->states, (std::vector<bool>{true, false}));

    EmProto_EInterfaceTable table;
    BuildTree(root);
    root.SetInterfaceTable(&table);
    root.SetRateControlLimit(55);
    const Server copy(root);
    // The interface table belongs to the surroundings of one server, not to its configuration, so
    // a copy starts without it while the settings and pairs are carried over.
    EXPECT_EQ(copy.GetInterfaceTable(), nullptr);
    EXPECT_EQ(copy.GetRateControlLimit(), 55u);
    // Copied pairs must be linked to the copy; a parent pointer still aimed at the source would
    // lead changes to the wrong server. Assignment has the same duty and is checked below.
    EXPECT_EQ(copy.GetNeighborPairs().GetByID(1)->GetParent(), &copy);
    EXPECT_EQ(Archived(copy), Archived(root));
    Server assigned;
    assigned = root;
    EXPECT_EQ(assigned.GetNeighborPairs().GetByID(2)->GetParent(), &assigned);
    EXPECT_EQ(Archived(assigned), Archived(root));
    root.Reset();
    // A reset empties the configuration but keeps the link to the interface table, so the server
    // need not be attached again.
    EXPECT_EQ(root.GetInterfaceTable(), &table);
    EXPECT_EQ(root.GetNeighborPairs().GetCount(), 0u);

    RecordingFilterManager filters;
    // Opening and closing are static and need no server. Both must name the same filter, IP
    // protocol 46, which is RSVP, or the close would leave the opened one behind.
    Server::OpenRSVPFilter(filters);
    Server::CloseRSVPFilter(filters);
    EXPECT_EQ(filters.calls, (std::vector<std::string>{"add ip 46", "remove ip 46"}));
}

TEST(RsvpServer, ACommandLogAppliesInOrder)
{
    Server root;
    EmProto_ECommandLog log;
    log.AddCommand(2, Command(Server::kCommandAdd, {}, {}, Archived(ERSVPConfigNeighborPair())));
    // Depends on the command before it: the add gives the first pair of an empty server ID 1, and
    // applied the other way round the enable would find no pair.
    log.AddCommand(2, Command(Server::kCommandEnable, {}, {1}));
    // No pair 7 exists, so this command is refused. The log as a whole still answers true because
    // others in it were applied.
    log.AddCommand(2, Command(Server::kCommandDelete, {}, {7}));
    EXPECT_TRUE(root.ApplyConfigEvents(log, nullptr));
    EXPECT_TRUE(root.GetNeighborPair(1)->IsEnabled());
    EmProto_ECommandLog nothing;
    nothing.AddCommand(2, Command(Server::kCommandDelete, {}, {7}));
    // With its only command refused, the log has changed nothing and answers false.
    EXPECT_FALSE(root.ApplyConfigEvents(nothing, nullptr));
}
