// The six list nodes of the E-LMI tree by name, id and place, the paths of
// its objects, and what the owners do with their lists: one LMI a server,
// removals told to the observers first, the owners' erase and modify, an
// edit replacing a whole list.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "elmiTestSupport.h"
#include "listTestSupport.h"

using namespace elmitest;
using testsupport::ListIds;

namespace {

// A server holding LMI 1 with EVC 1 (map entry 1, profile 1) and UNI 1
// (profile 1), as the test support builds them.
ConfigELMIServer Built() { return ServerFields(); }

ConfigELMILmi& LmiOf(ConfigELMIServer& s) { return *s.GetLmiList().GetByID(1); }
ConfigELMIEvc& EvcOf(ConfigELMIServer& s) { return *LmiOf(s).GetEvcList().GetByID(1); }
ConfigELMIUni& UniOf(ConfigELMIServer& s) { return *LmiOf(s).GetUniList().GetByID(1); }

struct NodeRow {
    const char* what;
    std::function<const EmProto_eHal::ConfigComponent&(ConfigELMIServer&)> node;
    std::function<const EmProto_eHal::ConfigComponent&(ConfigELMIServer&)> owner;
    const char* name;
    uint32_t id;
};

const std::vector<NodeRow>& Nodes()
{
    using C = const EmProto_eHal::ConfigComponent&;
    static const std::vector<NodeRow> rows = {
        {"server's LMIs", [](ConfigELMIServer& s) -> C { return s.GetLmiList(); },
         [](ConfigELMIServer& s) -> C { return s; }, "LmiList", 101},
        {"LMI's EVCs", [](ConfigELMIServer& s) -> C { return LmiOf(s).GetEvcList(); },
         [](ConfigELMIServer& s) -> C { return LmiOf(s); }, "EvcList", 117},
        {"LMI's UNIs", [](ConfigELMIServer& s) -> C { return LmiOf(s).GetUniList(); },
         [](ConfigELMIServer& s) -> C { return LmiOf(s); }, "UniList", 118},
        {"UNI's profiles", [](ConfigELMIServer& s) -> C { return UniOf(s).GetBwProfileList(); },
         [](ConfigELMIServer& s) -> C { return UniOf(s); }, "BwProfileList", 104},
        {"EVC's map entries", [](ConfigELMIServer& s) -> C { return EvcOf(s).GetEvcMapEntryList(); },
         [](ConfigELMIServer& s) -> C { return EvcOf(s); }, "EvcMapEntryList", 108},
        {"EVC's profiles", [](ConfigELMIServer& s) -> C { return EvcOf(s).GetBwProfileList(); },
         [](ConfigELMIServer& s) -> C { return EvcOf(s); }, "BwProfileList", 109},
    };
    return rows;
}

void ExpectNodes(ConfigELMIServer& s, const char* how)
{
    for (const NodeRow& row : Nodes()) {
        SCOPED_TRACE(std::string(row.what) + " " + how);
        testsupport::ExpectListNode(row.node(s), row.name, row.id, row.owner(s));
    }
}

struct Told : EELMIServerHooks {
    std::vector<std::string> calls;
    void OnLmiAdded(ConfigELMIServer&, uint32_t id) override { calls.push_back("added " + std::to_string(id)); }
    void OnLmiRemoved(ConfigELMIServer& s, uint32_t id) override
    {
        calls.push_back("removing " + std::to_string(id) + (s.GetLmiList().GetByID(id) ? " held" : " absent"));
    }
};

}  // namespace

TEST(ELMILists, NodesKeepNameIdAndOwnerThroughCopyAndAssignment)
{
    ConfigELMIServer built = Built();
    ExpectNodes(built, "as built");
    ConfigELMIServer copied(built);
    ExpectNodes(copied, "copied");
    ConfigELMIServer assigned;
    assigned = built;
    ExpectNodes(assigned, "assigned");
    ConfigELMIServer fresh;
    EXPECT_EQ(fresh.GetLmiList().GetName(), "LmiList");
    EXPECT_EQ(fresh.GetLmiList().GetLocalId(), 101u);
}

TEST(ELMILists, ObjectPathsRunFromTheServer)
{
    ConfigELMIServer s = Built();
    struct Row {
        const char* what;
        const EmProto_eHal::ConfigComponent* object;
        std::vector<uint32_t> path;
    } rows[] = {
        {"LMI", &LmiOf(s), {101, 1}},
        {"EVC", &EvcOf(s), {101, 1, 117, 1}},
        {"UNI", &UniOf(s), {101, 1, 118, 1}},
        {"UNI profile", UniOf(s).GetBwProfileList().GetByID(1), {101, 1, 118, 1, 104, 1}},
        {"EVC profile", EvcOf(s).GetBwProfileList().GetByID(1), {101, 1, 117, 1, 109, 1}},
        {"map entry", EvcOf(s).GetEvcMapEntryList().GetByID(1), {101, 1, 117, 1, 108, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_NE(row.object, nullptr);
        EXPECT_EQ(testsupport::IdPathOf(*row.object), row.path);
    }
    EXPECT_NE(static_cast<const void*>(UniOf(s).GetBwProfileList().GetByID(1)),
              static_cast<const void*>(EvcOf(s).GetBwProfileList().GetByID(1)));
}

TEST(ELMILists, OneLmiAServerAndRemovalsToldFirst)
{
    ConfigELMIServer s;
    auto told = std::make_shared<Told>();
    EXPECT_TRUE(s.AddHooks("told", told));
    EXPECT_EQ(s.AddLmi(ConfigELMILmi()), 1u);
    EXPECT_EQ(s.AddLmi(ConfigELMILmi()), 0u);
    EXPECT_EQ(ListIds(s.GetLmiList()), std::vector<uint32_t>{1});
    // An id no LMI holds is told all the same, then answered false.
    EXPECT_FALSE(s.EraseLmi(5));
    EXPECT_TRUE(s.EraseLmi(1));
    EXPECT_EQ(s.AddLmi(ConfigELMILmi()), 2u);
    EXPECT_EQ(told->calls,
              (std::vector<std::string>{"added 1", "removing 5 absent", "removing 1 held", "added 2"}));

    ConfigELMILmi renamed;
    renamed.SetName("renamed");
    EXPECT_TRUE(s.ModifyLmi(2, renamed));
    EXPECT_FALSE(s.ModifyLmi(1, renamed));
    EXPECT_EQ(s.GetLmiList().GetByID(2)->GetName(), "renamed");
    EXPECT_EQ(s.GetLmiList().GetByID(2)->GetLocalId(), 2u);
}

TEST(ELMILists, ANullObserverIsRefusedAndTheNameKeepsItsOwn)
{
    ConfigELMIServer s;
    auto told = std::make_shared<Told>();
    EXPECT_TRUE(s.AddHooks("a", told));
    EXPECT_FALSE(s.AddHooks("a", nullptr));
    EXPECT_FALSE(s.AddHooks("b", nullptr));
    ASSERT_NE(s.GetHooks(), nullptr);
    EXPECT_EQ(s.GetHooks()->Size(), 1u);
    EXPECT_EQ(s.GetHooks()->Find("a"), told);
    s.AddLmi(ConfigELMILmi());
    EXPECT_EQ(told->calls, std::vector<std::string>{"added 1"});
}

TEST(ELMILists, TheOwnersEraseAndModifyByIdKeepingIdAndParent)
{
    ConfigELMIServer s = Built();
    ConfigELMILmi& lmi = LmiOf(s);
    ConfigELMIEvc& evc = EvcOf(s);
    ConfigELMIUni& uni = UniOf(s);
    ConfigELMIBwProfile profile;
    profile.SetName("changed");
    ConfigELMIEvcMapEntry entry;
    entry.SetName("changed");

    EXPECT_TRUE(uni.ModifyBwProfile(1, profile));
    EXPECT_TRUE(evc.ModifyBwProfile(1, profile));
    EXPECT_TRUE(evc.ModifyEvcMapEntry(1, entry));
    EXPECT_FALSE(evc.ModifyEvcMapEntry(9, entry));
    for (const EmProto_eHal::ConfigComponent* c :
         {static_cast<const EmProto_eHal::ConfigComponent*>(uni.GetBwProfileList().GetByID(1)),
          static_cast<const EmProto_eHal::ConfigComponent*>(evc.GetBwProfileList().GetByID(1)),
          static_cast<const EmProto_eHal::ConfigComponent*>(evc.GetEvcMapEntryList().GetByID(1))}) {
        EXPECT_EQ(c->GetName(), "changed");
        EXPECT_EQ(c->GetLocalId(), 1u);
    }
    EXPECT_EQ(uni.GetBwProfileList().GetByID(1)->GetParent(), &uni.GetBwProfileList());

    ConfigELMIUni otherUni;
    otherUni.SetName("u2");
    EXPECT_TRUE(lmi.ModifyUni(1, otherUni));
    EXPECT_EQ(UniOf(s).GetName(), "u2");
    EXPECT_EQ(lmi.AddUni(otherUni), 2u);
    EXPECT_TRUE(lmi.EraseUni(1));
    EXPECT_FALSE(lmi.EraseUni(1));
    EXPECT_EQ(ListIds(lmi.GetUniList()), std::vector<uint32_t>{2});

    EXPECT_TRUE(LmiOf(s).GetEvcList().GetByID(1)->EraseEvcMapEntry(1));
    EXPECT_TRUE(LmiOf(s).GetEvcList().GetByID(1)->EraseBwProfile(1));
    EXPECT_TRUE(LmiOf(s).EraseEvc(1));
    EXPECT_FALSE(LmiOf(s).ModifyEvc(1, ConfigELMIEvc()));
    EXPECT_TRUE(LmiOf(s).GetEvcList().GetCount() == 0);
    EXPECT_FALSE(LmiOf(s).GetUniList().GetByID(2)->EraseBwProfile(1)) << "the copied UNI had no profile";
}

TEST(ELMILists, AnEditOfAListIdReplacesTheWholeList)
{
    ConfigELMIServer s = Built();
    ConfigELMIUni source;
    source.AddBwProfile(BwProfileFields());
    source.AddBwProfile(BwProfileFields());
    source.EraseBwProfile(1);
    EmProto_EArchive out = TestWriter();
    source.GetBwProfileList().SerializeOut(out);
    EmProto_EArchive in = TestReader(out.ToText());
    const std::vector<uint32_t> field = {ConfigELMIUni::kBwProfileListId};
    ConfigELMIUni& uni = UniOf(s);
    EXPECT_TRUE(uni.ProcessEdit(field.begin(), field.end(), in));
    EXPECT_EQ(ListIds(uni.GetBwProfileList()), std::vector<uint32_t>{2});
    EXPECT_EQ(uni.GetBwProfileList().GetByID(2)->GetParent(), &uni.GetBwProfileList());
    EXPECT_EQ(uni.AddBwProfile(ConfigELMIBwProfile()), 3u) << "the id generator comes with the list";
}

TEST(ELMILists, AGenericWalkEndsAtTheLmis)
{
    ConfigELMIServer s = Built();
    std::list<EmProto_eHal::ConfigComponent*> children;
    s.CollectChildren(children);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children.front(), &s.GetLmiList());
    std::list<EmProto_eHal::ConfigComponent*> below;
    LmiOf(s).CollectChildren(below);
    EXPECT_TRUE(below.empty());
}
