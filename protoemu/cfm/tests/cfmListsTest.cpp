// The ten lists of the CFM tree as one table: names, local ids, parents and
// id paths after building, copying and assigning the root; each owner's
// lists keep their local ids whatever a source's lists carry; the interface
// ids and the bridge and interface changes the root's hooks hear, and when;
// the two add limits, which archives and edits do not have; the lists an
// older bridge archive leaves empty; the owners' remove and modify of every
// list; the order in which enabling a bridge walks its lists.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cfmTestSupport.h"
#include "eCFMOvOSSendRecvThread.h"
#include "eCFMServer.h"
#include "interfaceIdHooksSuite.h"
#include "listNodeRows.h"
#include "listTestSupport.h"
#include "versionedDaemonTestSupport.h"

using namespace cfmtest;
using testsupport::ListIds;
using testsupport::ListNodeRow;

namespace cfmlists {

// Passes each id it hears to a vector that belongs to the caller. Only a reference is kept, so
// that vector must outlive the last hook call. The interface itself is ignored here; OrderHooks
// below also looks at the object.
class IdHooks : public ECFMServerHooks {
public:
    explicit IdHooks(std::vector<uint32_t>& heard) : m_heard(heard) {}
    void InterfaceLocalIdChanged(ConfigCFMInterface&, uint32_t id) override { m_heard.push_back(id); }

private:
    std::vector<uint32_t>& m_heard;
};

// Binds the typed hook suite to this tree: a bridge is the owner whose interface list is
// exercised, and the server is the root whose hooks are listened to. The suite is instantiated
// with this type alone, so a change to a member name here has to match what the suite uses.
struct CfmInterfaces {
    using Root = ConfigCFMServer;
    using Owner = ConfigCFMBridge;
    // The temporary bridge is only a source. AddBridge answers with the new id, and the lookup
    // under that id yields the item held in the root's list, which is what the caller must change.
    static Owner& AddOwner(Root& root) { return *root.GetBridgeList().GetByID(root.AddBridge(ConfigCFMBridge())); }
    static CFMInterfaceList& Interfaces(Owner& owner) { return owner.GetInterfaceList(); }
    static void Listen(Root& root, std::vector<uint32_t>& heard)
    {
        root.AddHooks("ids", std::make_shared<IdHooks>(heard));
    }
};

}  // namespace cfmlists

INSTANTIATE_TYPED_TEST_SUITE_P(CFM, InterfaceIdHooksSuite, testing::Types<cfmlists::CfmInterfaces>);

namespace cfmlists {

// These three follow the fixed ids that Tree() gives out: bridge 1, then VLAN 3 or trunk 3 inside
// it. They dereference the lookup unchecked, so they may only be used on a root that still holds
// those items.
const ConfigCFMBridge& B(const ConfigCFMServer& r) { return *r.GetBridgeList().GetByID(1); }
const ConfigCFMVlan& V(const ConfigCFMServer& r) { return *B(r).GetVlanList().GetByID(3); }
const ConfigCFMTrunk& T(const ConfigCFMServer& r) { return *B(r).GetTrunkList().GetByID(3); }

// Bridge 1 holding interface 2, link 3, MP 4, MD level 5, VLAN 3 with MAC
// range 2, trunk 3 with PBB-TE range 2 and custom TLV 6.
ConfigCFMServer Tree()
{
    ConfigCFMServer root;
    ConfigCFMBridge bridge;
    bridge.GetInterfaceList().AddNewWithID(2);
    bridge.GetLinkList().AddNewWithID(3);
    bridge.GetMPList().AddNewWithID(4);
    bridge.GetMdLevelList().AddNewWithID(5);
    // The VLAN gets its MAC range before it is copied into the bridge, and the bridge is copied
    // again by AddBridge below. The range therefore has to survive two copies to be found at its
    // path; the trunk's range is built the same way.
    ConfigCFMVlan vlan;
    vlan.GetMacRangeList().AddNewWithID(2);
    bridge.GetVlanList().AddCopyWithID(3, vlan);
    ConfigCFMTrunk trunk;
    trunk.GetTrunkMacRangeList().AddNewWithID(2);
    bridge.GetTrunkList().AddCopyWithID(3, trunk);
    bridge.GetCustomTLVList().AddNewWithID(6);
    // The root is empty, so this add gives the bridge id 1, the id that B(), MB() and every path
    // in kRows count on.
    root.AddBridge(bridge);
    return root;
}

using Row = ListNodeRow<ConfigCFMServer>;
using Node = const EmProto_eHal::ConfigComponent&;
using Owner = const EmProto_eHal::ConfigComponent*;

// A path alternates a list's local id with an item's id, from the root down. For
// PBBTEMacRangeList, 101, 1, 113, 3, 113, 2 reads as bridge list, bridge 1, trunk list, trunk 3,
// range list, range 2; the two 113s are told apart by their depth. The explicit Node return type
// matters: a lambda without it would deduce a plain value and return a copy of the list instead of
// the list in the tree.
const Row kRows[] = {
    {"BridgeList", 101, [](auto& r) -> Node { return r.GetBridgeList(); }, [](auto& r) -> Owner { return &r; },
     {101, 1}},
    {"InterfaceList", 102, [](auto& r) -> Node { return B(r).GetInterfaceList(); },
     [](auto& r) -> Owner { return &B(r); }, {101, 1, 102, 2}},
    {"CFMLinkList", 103, [](auto& r) -> Node { return B(r).GetLinkList(); }, [](auto& r) -> Owner { return &B(r); },
     {101, 1, 103, 3}},
    {"CFMMPList", 104, [](auto& r) -> Node { return B(r).GetMPList(); }, [](auto& r) -> Owner { return &B(r); },
     {101, 1, 104, 4}},
    {"CFMMultiMDLevelList", 106, [](auto& r) -> Node { return B(r).GetMdLevelList(); },
     [](auto& r) -> Owner { return &B(r); }, {101, 1, 106, 5}},
    {"CFMVlanList", 107, [](auto& r) -> Node { return B(r).GetVlanList(); }, [](auto& r) -> Owner { return &B(r); },
     {101, 1, 107, 3}},
    {"MacRangeList", 110, [](auto& r) -> Node { return V(r).GetMacRangeList(); },
     [](auto& r) -> Owner { return &V(r); }, {101, 1, 107, 3, 110, 2}},
    {"CFMTrunkList", 113, [](auto& r) -> Node { return B(r).GetTrunkList(); }, [](auto& r) -> Owner { return &B(r); },
     {101, 1, 113, 3}},
    {"PBBTEMacRangeList", 113, [](auto& r) -> Node { return T(r).GetTrunkMacRangeList(); },
     [](auto& r) -> Owner { return &T(r); }, {101, 1, 113, 3, 113, 2}},
    {"CutomTLVList", 115, [](auto& r) -> Node { return B(r).GetCustomTLVList(); },
     [](auto& r) -> Owner { return &B(r); }, {101, 1, 115, 6}},
};

TEST(CFMLists, NamesIdsParentsAndPathsAfterBuildCopyAndAssignment)
{
    testsupport::ExpectListNodesKept(Tree(), std::span<const Row>(kRows));
}

// A list node's local id is its field id and path element, so an owner
// puts it back after taking the other's node part.
TEST(CFMLists, EveryOwnerKeepsItsListsLocalIds)
{
    ConfigCFMServer source = Tree();
    ConfigCFMBridge& bridge = *source.GetBridgeList().GetByID(1);
    // No list in kRows has local id 9, so a number taken over from the source would show up in
    // both the id and the path.
    source.GetBridgeList().SetLocalId(9);
    bridge.GetInterfaceList().SetLocalId(9);
    bridge.GetLinkList().SetLocalId(9);
    bridge.GetMPList().SetLocalId(9);
    bridge.GetMdLevelList().SetLocalId(9);
    bridge.GetVlanList().SetLocalId(9);
    bridge.GetTrunkList().SetLocalId(9);
    bridge.GetCustomTLVList().SetLocalId(9);
    // The two nested lists belong to a VLAN and a trunk, so with the root and the bridge all four
    // owner types in kRows have their lists renumbered.
    bridge.GetVlanList().GetByID(3)->GetMacRangeList().SetLocalId(9);
    bridge.GetTrunkList().GetByID(3)->GetTrunkMacRangeList().SetLocalId(9);
    // The copies below are made by the owners' assignment, whose lists
    // have their own ids again.
    ConfigCFMServer assigned;
    // Declared first and assigned separately so that the assignment operator runs; an initialiser
    // on the declaration would use the copy constructor, which is checked on its own below.
    assigned = source;
    testsupport::ExpectListNodes(assigned, std::span<const Row>(kRows), "assigned from a renumbered source");
    const ConfigCFMServer copy(source);
    testsupport::ExpectListNodes(copy, std::span<const Row>(kRows), "copied from a renumbered source");
}

// What the root's hooks hear of bridges and interfaces, and whether the
// object is in its list at that moment: adds after, removals before, an
// absent id told all the same.
class OrderHooks : public ECFMServerHooks {
public:
    void BridgeAdded(ConfigCFMServer& s, uint32_t id) override
    {
        // The lookup happens inside the callback, so the line records whether the list held the
        // bridge at the moment of the call, not after the operation finished.
        Note("bridge added", id, s.GetBridgeList().GetByID(id));
    }
    void BridgeRemoved(ConfigCFMServer& s, uint32_t id) override
    {
        Note("bridge removed", id, s.GetBridgeList().GetByID(id));
    }
    void BridgeInterfaceRemoved(ConfigCFMBridge& b, uint32_t id) override
    {
        Note("interface removed", id, b.GetInterfaceList().GetByID(id));
    }
    void InterfaceLocalIdChanged(ConfigCFMInterface& i, uint32_t id) override
    {
        // Writes both the id announced and the id the interface carries at that moment. They
        // differ when the hook runs before the list has put the id in place, as in "interface id 5
        // was 0" below.
        lines.push_back("interface id " + std::to_string(id) + " was " + std::to_string(i.GetLocalId()));
    }
    std::vector<std::string> lines;

private:
    // Takes the object as an untyped pointer so that bridges and interfaces share one path. In the
    // expected lines a found object ends in "there" and a null lookup in "absent".
    void Note(const char* what, uint32_t id, const void* there)
    {
        lines.push_back(testsupport::ToldLine(what, id, there));
    }
};

TEST(CFMLists, HooksHearBridgeAndInterfaceChangesInTheirOrder)
{
    ConfigCFMServer root;
    auto hooks = std::make_shared<OrderHooks>();
    root.AddHooks("order", hooks);
    ConfigCFMBridge filled;
    filled.AddInterface(ConfigCFMInterface());
    filled.AddInterface(ConfigCFMInterface());
    EXPECT_EQ(hooks->lines, std::vector<std::string>{}) << "a bridge outside the root tells nobody";
    // The bridge arrives with two interfaces already in it, yet the expected lines hold just
    // "bridge added 1 there": its interfaces are not announced one by one.
    EXPECT_EQ(root.AddBridge(filled), 1u);
    EXPECT_EQ(root.AddBridge(ConfigCFMBridge()), 2u);
    ConfigCFMBridge& bridge = *root.GetBridgeList().GetByID(1);
    EXPECT_TRUE(bridge.RemoveInterface(2));
    // A failed removal returns false but is still announced, so a hook must not assume that the id
    // it is given can be looked up.
    EXPECT_FALSE(bridge.RemoveInterface(9));
    EXPECT_TRUE(root.RemoveBridge(2));
    EXPECT_FALSE(root.RemoveBridge(8));
    EXPECT_EQ(hooks->lines, (std::vector<std::string>{"bridge added 1 there", "bridge added 2 there",
                                                      "interface removed 2 there", "interface removed 9 absent",
                                                      "bridge removed 2 there", "bridge removed 8 absent"}));

    // An edit of the whole interface list of a served bridge: each
    // interface, in archive order, with its archived id (which the item's
    // own archive carries as well).
    hooks->lines.clear();
    // Ids are added as 5 then 3 and heard as 3 then 5, so the archive order is id order and not
    // the order of adding.
    ConfigCFMBridge other;
    other.GetInterfaceList().AddNewWithID(5);
    other.GetInterfaceList().AddNewWithID(3);
    // The served bridge still holds interface 1 here, since only 2 was removed above. The edit
    // replaces the list, leaving 3 and 5, and no "interface removed" line is expected for the one
    // that disappears.
    EXPECT_TRUE(Edit(bridge, ConfigCFMBridge::kFieldInterfaces, ArchiveText(other.GetInterfaceList())));
    EXPECT_EQ(hooks->lines, (std::vector<std::string>{"interface id 3 was 3", "interface id 5 was 5"}));
    EXPECT_EQ(ListIds(bridge.GetInterfaceList()), (std::vector<uint32_t>{3, 5}));

    hooks->lines.clear();
    EXPECT_TRUE(bridge.ModifyInterface(5, InterfaceFields()));
    // The assignment took the source's id; the list gives back the kept one.
    EXPECT_EQ(hooks->lines, std::vector<std::string>{"interface id 5 was 0"});
    EXPECT_EQ(bridge.GetInterfaceList().GetByID(5)->GetInterfaceId(), InterfaceFields().GetInterfaceId());
    // The source of the assignment was never in this list, so the parent is checked as well as the
    // id: the item must still hang under the bridge's own list.
    EXPECT_EQ(bridge.GetInterfaceList().GetByID(5)->GetParent(), &bridge.GetInterfaceList());
}

// An add operation's limit, which a list read or an edit does not have.
struct Limited {
    const char* name;
    size_t limit;
    // Returns the new item's id, or 0 when the limit is reached and nothing was added.
    std::function<uint32_t(ConfigCFMBridge&)> add;
    std::function<bool(ConfigCFMBridge&, uint32_t)> remove;
    std::function<unsigned(const ConfigCFMBridge&)> count;
    // The whole list replaced by an edit of the owner.
    std::function<bool(ConfigCFMBridge&, const std::string&)> edit;
    std::function<std::string(const ConfigCFMBridge&)> archive;
};

// Needs a trunk with id 1, which is why the test below adds one to each bridge it creates, for the
// custom TLV row too. The const overload serves the count and archive functions, which take a
// const bridge.
ConfigCFMTrunk& TrunkOf(ConfigCFMBridge& b) { return *b.GetTrunkList().GetByID(1); }
const ConfigCFMTrunk& TrunkOf(const ConfigCFMBridge& b) { return *b.GetTrunkList().GetByID(1); }

const Limited kLimited[] = {
    {"custom TLVs", 10, [](ConfigCFMBridge& b) { return b.AddCustomTLV(CustomTlvFields()); },
     [](ConfigCFMBridge& b, uint32_t id) { return b.RemoveCustomTLV(id); },
     [](const ConfigCFMBridge& b) { return b.GetCustomTLVList().GetCount(); },
     [](ConfigCFMBridge& b, const std::string& a) { return Edit(b, ConfigCFMBridge::kFieldCustomTLVs, a); },
     [](const ConfigCFMBridge& b) { return ArchiveText(b.GetCustomTLVList()); }},
    {"PBB-TE MAC ranges", 100, [](ConfigCFMBridge& b) { return TrunkOf(b).AddMacRange(TrunkMacRangeFields()); },
     [](ConfigCFMBridge& b, uint32_t id) { return TrunkOf(b).RemoveMacRange(id); },
     [](const ConfigCFMBridge& b) { return TrunkOf(b).GetTrunkMacRangeList().GetCount(); },
     [](ConfigCFMBridge& b, const std::string& a) { return Edit(TrunkOf(b), ConfigCFMTrunk::kFieldMacRanges, a); },
     [](const ConfigCFMBridge& b) { return ArchiveText(TrunkOf(b).GetTrunkMacRangeList()); }},
};

TEST(CFMLists, OnlyTheAddOperationsHaveALimit)
{
    for (const Limited& l : kLimited) {
        SCOPED_TRACE(l.name);
        ConfigCFMBridge b;
        b.AddTrunk(ConfigCFMTrunk());
        // Ids start at 1 and rise by one, so on a new bridge the returned id equals the number of
        // items added so far.
        for (size_t i = 1; i <= l.limit; ++i) ASSERT_EQ(l.add(b), i);
        EXPECT_EQ(l.add(b), 0u);
        EXPECT_EQ(l.count(b), l.limit);
        EXPECT_TRUE(l.remove(b, 4));
        EXPECT_FALSE(l.remove(b, 4));
        // The limit counts items and not ids. With a limit of 10, ids 1 to 10 fill the list,
        // removing 4 leaves nine items, and the next add gets id 11 without reusing 4; the list is
        // then full again and the add after it returns 0.
        EXPECT_EQ(l.add(b), l.limit + 1) << "after a removal the next add succeeds, under the next id";
        EXPECT_EQ(l.add(b), 0u);

        // Two more than the limit, put in through the list itself, then
        // edited into another bridge whole.
        ConfigCFMBridge source;
        source.AddTrunk(ConfigCFMTrunk());
        for (size_t i = 0; i < l.limit; ++i) l.add(source);
        // Picks the list to overfill by the row's limit, so the custom TLV row's 10 has to stay
        // equal to kMaxCustomTLVs and differ from the other row's 100. AddNew on the list itself
        // does not pass through the owner's limit.
        if (l.limit == ConfigCFMBridge::kMaxCustomTLVs) {
            source.GetCustomTLVList().AddNew();
            source.GetCustomTLVList().AddNew();
        } else {
            TrunkOf(source).GetTrunkMacRangeList().AddNew();
            TrunkOf(source).GetTrunkMacRangeList().AddNew();
        }
        EXPECT_EQ(l.count(source), l.limit + 2);
        ConfigCFMBridge edited;
        edited.AddTrunk(ConfigCFMTrunk());
        EXPECT_TRUE(l.edit(edited, l.archive(source)));
        EXPECT_EQ(l.count(edited), l.limit + 2);
        // The edited list holds 12 or 102 items, already past the limit. The add must still
        // refuse, so a check for a count exactly equal to the limit would not do.
        EXPECT_EQ(l.add(edited), 0u);
    }
    // A VLAN's MAC ranges are the contrast: 150 adds go past both limits above and each still gets
    // the next id.
    ConfigCFMVlan vlan;
    for (uint32_t i = 1; i <= 150; ++i) ASSERT_EQ(vlan.AddMacRange(MacRangeFields()), i);
}

// Reading starts from a reset bridge, so a list an older version does not
// carry ends up empty whatever the bridge held.
TEST(CFMLists, AnOlderBridgeArchiveLeavesTheListsItLacksEmpty)
{
    const ConfigCFMBridge fields = BridgeFields();
    // The counts expected after reading an archive of each version: trunks appear from version 3
    // on and custom TLVs from version 5 on.
    const struct {
        unsigned version;
        unsigned trunks, customTlvs;
    } cases[] = {{1, 0, 0}, {2, 0, 0}, {3, 1, 0}, {4, 1, 0}, {5, 1, 1}, {6, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        // Builds the archive by hand in reading order: the node part, the version number, then the
        // additions of each version from the newest down, and last the fields every version has.
        // Version 3, for example, skips the first three blocks and starts with the trunk block. A
        // new version's block would go ahead of the one for version 6.
        std::string text = ArchiveText(EmProto_eHal::ConfigComponent()) + std::to_string(c.version) + " ";
        if (c.version >= 6) text += "0 ";
        if (c.version >= 5) text += ArchiveText(fields.GetCustomTLVList());
        if (c.version >= 4) text += "0 ";
        if (c.version >= 3) text += "35074 " + ArchiveText(fields.GetTrunkList());
        if (c.version >= 2) text += "0 0 0 ";
        text += "10 " + ZeroMac() + "0 ";
        text += ArchiveText(fields.GetInterfaceList()) + ArchiveText(fields.GetLinkList());
        text += ArchiveText(fields.GetMPList()) + ArchiveText(fields.GetMdLevelList());
        text += ArchiveText(fields.GetVlanList());
        // The bridge read into is filled first and given one more trunk and TLV, so both lists
        // have content that must go. From version 5 on the expected count is 1 for each, which
        // also shows that reading replaces a list and does not append to it.
        ConfigCFMBridge held = BridgeFields();
        held.AddTrunk(ConfigCFMTrunk());
        held.AddCustomTLV(ConfigCustomTLV());
        EmProto_EArchive ar = TestReader(text);
        held.SerializeIn(ar);
        // An empty remainder shows that the reader took exactly the fields written for this
        // version; a block read or skipped by mistake would leave text over or run short.
        EXPECT_EQ(ar.Remaining(), 0u);
        EXPECT_EQ(held.GetTrunkList().GetCount(), c.trunks);
        EXPECT_EQ(held.GetCustomTLVList().GetCount(), c.customTlvs);
        EXPECT_EQ(held.GetInterfaceList().GetCount(), fields.GetInterfaceList().GetCount());
        EXPECT_EQ(held.GetVlanList().GetCount(), fields.GetVlanList().GetCount());
    }
}

// Every owner's remove answers whether the id was there; modify keeps the
// item's id and parent and takes the rest of the source.
struct Owned {
    const char* name;
    // For the two range rows this is the id inside the nested list; the row's functions find VLAN
    // 3 or trunk 3 themselves.
    uint32_t id;  // the item's id in Tree()
    std::function<bool(ConfigCFMServer&, uint32_t)> remove;
    std::function<bool(ConfigCFMServer&, uint32_t)> modify;  // from a source holding other contents
    std::function<std::string(const ConfigCFMServer&)> item;  // the archive of the item under test
};

// The mutable counterpart of B(), for the removes and modifies; it needs bridge 1 in the same way.
ConfigCFMBridge& MB(ConfigCFMServer& r) { return *r.GetBridgeList().GetByID(1); }

// Folds three answers into one string: "none" when the id is absent, the archive text when the
// item is there, and a trailing " (orphan)" when its parent is not this list. The list is taken by
// reference because the parent check compares its address.
template <class List>
std::string ItemText(const List& list, uint32_t id)
{
    const auto* item = list.GetByID(id);
    return item != nullptr ? ArchiveText(*item) + (item->GetParent() == &list ? "" : " (orphan)") : "none";
}

const Owned kOwned[] = {
    {"interface", 2, [](auto& r, uint32_t id) { return MB(r).RemoveInterface(id); },
     [](auto& r, uint32_t id) { return MB(r).ModifyInterface(id, InterfaceFields()); },
     [](auto& r) { return ItemText(B(r).GetInterfaceList(), 2); }},
    {"link", 3, [](auto& r, uint32_t id) { return MB(r).RemoveLink(id); },
     [](auto& r, uint32_t id) { return MB(r).ModifyLink(id, LinkFields()); },
     [](auto& r) { return ItemText(B(r).GetLinkList(), 3); }},
    {"MP", 4, [](auto& r, uint32_t id) { return MB(r).RemoveMP(id); },
     [](auto& r, uint32_t id) { return MB(r).ModifyMP(id, MpFields()); },
     [](auto& r) { return ItemText(B(r).GetMPList(), 4); }},
    {"MD level", 5, [](auto& r, uint32_t id) { return MB(r).RemoveMultiMDLevel(id); },
     [](auto& r, uint32_t id) { return MB(r).ModifyMultiMDLevel(id, MdLevelFields()); },
     [](auto& r) { return ItemText(B(r).GetMdLevelList(), 5); }},
    {"VLAN", 3, [](auto& r, uint32_t id) { return MB(r).RemoveVlan(id); },
     [](auto& r, uint32_t id) { return MB(r).ModifyVlan(id, VlanFields()); },
     [](auto& r) { return ItemText(B(r).GetVlanList(), 3); }},
    {"trunk", 3, [](auto& r, uint32_t id) { return MB(r).RemoveTrunk(id); },
     [](auto& r, uint32_t id) { return MB(r).ModifyTrunk(id, TrunkFields()); },
     [](auto& r) { return ItemText(B(r).GetTrunkList(), 3); }},
    {"custom TLV", 6, [](auto& r, uint32_t id) { return MB(r).RemoveCustomTLV(id); },
     [](auto& r, uint32_t id) { return MB(r).ModifyCustomTLV(id, CustomTlvFields()); },
     [](auto& r) { return ItemText(B(r).GetCustomTLVList(), 6); }},
    {"MAC range", 2, [](auto& r, uint32_t id) { return MB(r).GetVlanList().GetByID(3)->RemoveMacRange(id); },
     [](auto& r, uint32_t id) { return MB(r).GetVlanList().GetByID(3)->ModifyMacRange(id, MacRangeFields()); },
     [](auto& r) { return ItemText(V(r).GetMacRangeList(), 2); }},
    {"PBB-TE MAC range", 2, [](auto& r, uint32_t id) { return MB(r).GetTrunkList().GetByID(3)->RemoveMacRange(id); },
     [](auto& r, uint32_t id) {
         return MB(r).GetTrunkList().GetByID(3)->ModifyMacRange(id, TrunkMacRangeFields());
     },
     [](auto& r) { return ItemText(T(r).GetTrunkMacRangeList(), 2); }},
};

TEST(CFMLists, TheOwnersRemoveAndModifyEveryList)
{
    for (const Owned& o : kOwned) {
        SCOPED_TRACE(o.name);
        const uint32_t id = o.id;
        // Each row gets a new tree, because the row ends by removing its item.
        ConfigCFMServer root = Tree();
        const std::string before = o.item(root);
        // Adding 40 gives ids from 42 to 46, which no list in the tree holds, so both the modify
        // here and the remove further down must answer false.
        EXPECT_FALSE(o.modify(root, id + 40));
        EXPECT_TRUE(o.modify(root, id));
        const std::string after = o.item(root);
        EXPECT_NE(after, before);
        // The comparison above would also pass if the text had merely gained the orphan mark, so
        // the parent is checked separately. That the item is still under its id is shown by the
        // successful remove below.
        EXPECT_EQ(after.find("orphan"), std::string::npos);
        EXPECT_FALSE(o.remove(root, id + 40));
        EXPECT_TRUE(o.remove(root, id));
        EXPECT_EQ(o.item(root), "none");
    }
}

// Writes down each item the adapter hands it as "kind id"; the item named
// by `failing` fails.
class WalkRecorder : public CFMAdapterOwner {
public:
    uint8_t GetPortNumber() const override { return 1; }
    EmProto_ETrace* GetTrace() const override { return nullptr; }
    ConfigCFMServer* GetCFMServer() override { return nullptr; }
    const std::string* GetInterfaceDescription(uint32_t) override { return nullptr; }
    int EnableItem(const ConfigCustomTLV& o) override { return Note("tlv", o); }
    int EnableItem(const ConfigCFMTrunk& o) override { return Note("trunk", o); }
    int EnableItem(const ConfigCFMMultiMDLevel& o) override { return Note("md", o); }
    int EnableItem(const ConfigCFMVlan& o) override { return Note("vlan", o); }
    int EnableItem(const ConfigCFMMP& o) override { return Note("mp", o); }
    int EnableItem(const ConfigCFMLink& o) override { return Note("link", o); }
    int EnableItem(const ConfigCFMInterface& o) override { return Note("if", o); }
    // No expected walk contains a "bridge" line: the bridge goes out through the link, and a call
    // here would make the comparison fail.
    int EnableItem(const ConfigCFMBridge& o) override { return Note("bridge", o); }
    void SetStat(uint32_t, uint32_t) override {}
    void ForwardLearnedReply(uint8_t, const uint8_t*, std::size_t) override {}

    std::vector<std::string> walked;
    std::string failing;

private:
    int Note(const char* kind, const EmProto_eHal::ConfigComponent& item)
    {
        const std::string line = std::string(kind) + " " + std::to_string(item.GetLocalId());
        // Recorded before the result is chosen, so the failing item is itself the last line of a
        // walk that stops at it.
        walked.push_back(line);
        return line == failing ? kCFMAncestorNotEnabled : kCFMSuccess;
    }
};

// Every list holds enabled items under ids 9 and 2 and a disabled one
// under 5.
ConfigCFMBridge WalkedBridge(uint32_t mode)
{
    ConfigCFMBridge b;
    b.SetOperationMode(mode);
    // Works out the item type from the pointer that GetByID returns; the call sits inside decltype
    // and is never run. The ids go in as 9, 5, 2, so a walk of 2 then 9 proves both that the order
    // is by id and that the disabled item 5 is passed over.
    const auto fill = [](auto& list) {
        using Item = std::remove_pointer_t<decltype(list.GetByID(0))>;
        Item on;
        on.SetEnabled(true);
        list.AddCopyWithID(9, on);
        list.AddCopyWithID(5, Item());
        list.AddCopyWithID(2, on);
    };
    fill(b.GetInterfaceList());
    fill(b.GetLinkList());
    fill(b.GetMPList());
    fill(b.GetMdLevelList());
    fill(b.GetVlanList());
    fill(b.GetTrunkList());
    fill(b.GetCustomTLVList());
    return b;
}

TEST(CFMLists, EnablingABridgeWalksItsListsInTheirOrderAndIdOrder)
{
    // All seven lists are filled in each case, so a kind missing from the expected walk was left
    // out by the mode: PBB-TE skips MD levels, VLANs, MPs and links, and the IEEE mode skips
    // trunks. In the last case "vlan 2" fails, so "vlan 9" and the MPs, links and interfaces after
    // it are not tried, and SetState returns that item's error.
    const struct {
        uint32_t mode;
        std::string failing;
        std::vector<std::string> walked;
        int result;
    } cases[] = {
        {ConfigCFMBridge::kModePbbTe, "", {"tlv 2", "tlv 9", "trunk 2", "trunk 9", "if 2", "if 9"}, kCFMSuccess},
        {ConfigCFMBridge::kModeIeee, "",
         {"tlv 2", "tlv 9", "md 2", "md 9", "vlan 2", "vlan 9", "mp 2", "mp 9", "link 2", "link 9", "if 2", "if 9"},
         kCFMSuccess},
        {ConfigCFMBridge::kModeY1731, "vlan 2", {"tlv 2", "tlv 9", "md 2", "md 9", "vlan 2"}, kCFMAncestorNotEnabled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        WalkRecorder handler;
        handler.failing = c.failing;
        vdtest::RecordingLink link;
        // The adapter is given pointers to the handler and the link, so it is declared after them
        // and destroyed before them.
        CFMOvOSSendRecvThread adapter(&handler, &link);
        EXPECT_EQ(adapter.SetState(WalkedBridge(c.mode), true), c.result);
        EXPECT_EQ(handler.walked, c.walked);
        // One frame is expected in the failing case too, since the bridge has been sent before the
        // first list is walked. The items add no frames because they go to the handler.
        EXPECT_EQ(link.frames.size(), 1u) << "the bridge itself goes first, straight to the daemon";
    }
}

}  // namespace cfmlists
