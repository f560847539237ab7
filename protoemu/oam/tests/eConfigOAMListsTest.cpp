// The six lists of the link OAM tree as their owners hold them (names,
// numbers and wiring through construction, copy and assignment), the one
// link and one interface a server keeps, and what the server's hooks hear.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "eConfigOAMServer.h"
#include "eOAMLearnedParams.h"
#include "oamTestSupport.h"

using namespace oamtest;
using namespace OAM;

namespace {

struct RecordingHooks : EOAMServerHooks {
    std::vector<std::string> calls;
    void OnLinkAdded(ConfigOAMServer&, uint32_t id) override { calls.push_back("linkAdded " + std::to_string(id)); }
    void OnLinkRemoved(ConfigOAMServer& s, uint32_t id) override
    {
        calls.push_back("linkRemoved " + std::to_string(id) + Presence(s.GetLinkList().GetByID(id)));
    }
    void OnInterfaceRemoved(ConfigOAMLink& l, uint32_t id) override
    {
        calls.push_back("ifRemoved " + std::to_string(id) + Presence(l.GetInterfaceList().GetByID(id)));
    }
    void OnInterfaceLocalIdChanged(ConfigOAMInterface& i, uint32_t id) override
    {
        calls.push_back("ifLocal " + std::to_string(id) + (i.GetLocalId() == id ? "" : " (before)"));
    }
    void OnServerReset(ConfigOAMServer& s) override
    {
        calls.push_back("reset, links " + std::to_string(s.GetLinkList().GetCount()));
    }
    static std::string Presence(const void* item) { return item != nullptr ? " present" : " gone"; }
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
};

using Calls = std::vector<std::string>;

template <typename Owner, typename List>
void ExpectList(const Owner& owner, const List& list, const char* name, uint32_t localId)
{
    EXPECT_EQ(list.GetName(), name);
    EXPECT_EQ(list.GetLocalId(), localId);
    EXPECT_EQ(list.GetParentComponent(), &owner);
    for (auto it = list.Begin(); it != list.End(); ++it) EXPECT_EQ(list.GetItem(it)->GetParent(), &list);
}

// The list of `owner` that `list` picks keeps its name and number, and its
// wiring, in a copy and an assignment of an owner whose node was
// renumbered and renamed.
template <typename Owner, typename Pick>
void ExpectListSurvivesCopies(Owner& owner, Pick list, const char* name, uint32_t localId)
{
    SCOPED_TRACE(name);
    ExpectList(owner, list(owner), name, localId);
    Owner source(owner);
    list(source).SetLocalId(7);
    list(source).SetName("renamed");
    Owner copy(source);
    ExpectList(copy, list(copy), name, localId);
    Owner assigned;
    assigned = source;
    ExpectList(assigned, list(assigned), name, localId);
    EXPECT_EQ(list(assigned).GetCount(), list(owner).GetCount());
}

}  // namespace

TEST(OAMLists, NamesNumbersAndWiringSurviveCopies)
{
    ConfigOAMServer server;
    ConfigOAMLink& link = AddEnabledLink(server, 5);
    link.AddOrgSpecInfoTLV(ConfigOrgSpecInfoTLV());
    link.AddVarRespContainerTLV(ConfigVarRespContainerTLV());
    link.AddOrgSpecTLV(ConfigOrgSpecTLV());
    EOAMLearnedParams params;
    params.GetList().AddCopy(ConfigVarReqLearnedParams());

    ExpectListSurvivesCopies(server, [](ConfigOAMServer& o) -> auto& { return o.GetLinkList(); }, "LinkList", 101);
    ExpectListSurvivesCopies(link, [](ConfigOAMLink& o) -> auto& { return o.GetOrgSpecInfoTLVList(); },
                             "OrgSpecInfoTLVList", 114);
    ExpectListSurvivesCopies(link, [](ConfigOAMLink& o) -> auto& { return o.GetVarRespContainerTLVList(); },
                             "VarRespContainerTLVList", 130);
    ExpectListSurvivesCopies(link, [](ConfigOAMLink& o) -> auto& { return o.GetOrgSpecTLVList(); },
                             "OrgSpecTLVList", 131);
    ExpectListSurvivesCopies(link, [](ConfigOAMLink& o) -> auto& { return o.GetInterfaceList(); }, "InterfaceList",
                             143);
    ExpectListSurvivesCopies(params, [](EOAMLearnedParams& o) -> auto& { return o.GetList(); },
                             "VarReqLearnedParamList", 104);

    // The five event TLVs are members with fixed numbers and names.
    struct Embedded {
        const EmProto_eHal::ConfigComponent& tlv;
        uint32_t localId;
        const char* name;
    };
    const Embedded embedded[] = {
        {link.GetErrSymbPeriodEventTLV(), 121, "OAM Err Symbol Period Event TLV"},
        {link.GetErrFrameEventTLV(), 123, "OAM Err Frame Event TLV"},
        {link.GetErrFramePeriodEventTLV(), 125, "OAM Err Frame Period Event TLV"},
        {link.GetErrFrameSecSumEventTLV(), 127, "OAM Err Frame Sec Sum Event TLV"},
        {link.GetOrgSpecEventTLV(), 129, "OAM Org Spec Event TLV"},
    };
    for (const Embedded& e : embedded) {
        EXPECT_EQ(e.tlv.GetLocalId(), e.localId);
        EXPECT_EQ(e.tlv.GetName(), e.name);
        EXPECT_EQ(e.tlv.GetParent(), &link);
    }
}

// A port's one link: a second is refused and nobody hears of it; after
// its removal the next link has ID 2, after a reset ID 1. Its interface
// with ID 1 lies at 101, 2, 143, 1.
TEST(OAMLists, OneLinkAndItsNextIds)
{
    ConfigOAMServer server;
    auto hooks = std::make_shared<RecordingHooks>();
    server.GetHooks().Add("test", hooks);
    EXPECT_EQ(server.AddLink(ConfigOAMLink()), 1u);
    EXPECT_EQ(server.AddLink(ConfigOAMLink()), 0u);
    EXPECT_EQ(hooks->Take(), (Calls{"linkAdded 1"}));

    EXPECT_TRUE(server.RemoveLink(1));
    EXPECT_FALSE(server.RemoveLink(1));
    EXPECT_EQ(hooks->Take(), (Calls{"linkRemoved 1 present", "linkRemoved 1 gone"}));
    EXPECT_EQ(server.AddLink(ConfigOAMLink()), 2u);
    ConfigOAMLink& link = *server.GetLinkList().GetByID(2);
    EXPECT_EQ(link.AddInterface(ConfigOAMInterface()), 1u);
    EmProto_EComponentId path;
    link.GetInterfaceList().GetByID(1)->GetIDPath(path);
    EXPECT_EQ(path, Path({101, 2, 143, 1}));
    hooks->Take();

    server.Reset();
    EXPECT_EQ(hooks->Take(), (Calls{"reset, links 1"})) << "told before the server is emptied";
    EXPECT_EQ(server.GetHooks().Size(), 1u);
    EXPECT_EQ(server.AddLink(ConfigOAMLink()), 1u);
}

// An interface's ID reaches the hooks, before it is stored, when the list
// of a link inside the server inserts or modifies it, once each time; a
// link outside a server, copies, assignments and links that come in whole
// (events, archives) tell nobody; removals are announced first, also of
// IDs that are not there.
TEST(OAMLists, HooksHearInterfaceIdsOnlyInsideTheServer)
{
    ConfigOAMServer server;
    auto hooks = std::make_shared<RecordingHooks>();
    server.GetHooks().Add("test", hooks);

    ConfigOAMLink loose;
    EXPECT_EQ(loose.AddInterface(ConfigOAMInterface()), 1u);
    EXPECT_EQ(loose.GetServer(), nullptr);
    EXPECT_TRUE(hooks->Take().empty());

    // A link added through the server's event arrives with its interface.
    EmProto_eHal::ConfigEventOAM event;
    ASSERT_TRUE(server.ApplyConfigEvent(Command(5, {101}, {}, Archived(loose)), &event));
    EXPECT_EQ(hooks->Take(), (Calls{"linkAdded 1"}));
    ConfigOAMLink& link = *server.GetLinkList().GetByID(1);
    ASSERT_EQ(link.GetInterfaceList().GetCount(), 1u);
    EXPECT_EQ(link.GetServer(), &server);

    ConfigOAMInterface changed;
    changed.SetInterfaceId(9);
    ASSERT_TRUE(link.ModifyInterface(1, changed));
    EXPECT_EQ(hooks->Take(), (Calls{"ifLocal 1 (before)"}));
    EXPECT_EQ(link.GetInterfaceList().GetByID(1)->GetInterfaceId(), 9u);
    EXPECT_EQ(link.GetInterfaceList().GetByID(1)->GetLocalId(), 1u);
    ASSERT_TRUE(link.ModifyInterface(1, *link.GetInterfaceList().GetByID(1)));
    EXPECT_FALSE(link.ModifyInterface(2, changed));
    EXPECT_TRUE(link.AddOrgSpecTLV(ConfigOrgSpecTLV()));
    EXPECT_TRUE(link.ModifyOrgSpecTLV(1, ConfigOrgSpecTLV()));
    EXPECT_TRUE(hooks->Take().empty());

    loose = link;
    link = loose;
    ConfigOAMServer read;
    read.GetHooks().Add("test", hooks);
    ReadBack(read, Archived(server));
    EXPECT_EQ(read.GetLinkList().GetByID(1)->GetInterfaceList().GetByID(1)->GetInterfaceId(), 9u);
    EXPECT_TRUE(hooks->Take().empty());

    // The interface list replaced by an edit of the link inside the server.
    const std::vector<uint32_t> field{ConfigOAMLink::kInterfaceListId};
    EmProto_EArchive ar = Reader(Archived(link.GetInterfaceList()));
    ASSERT_TRUE(link.ProcessEdit(field.begin(), field.end(), ar));
    EXPECT_EQ(hooks->Take(), (Calls{"ifLocal 1"}));

    EXPECT_TRUE(link.RemoveInterface(1));
    EXPECT_FALSE(link.RemoveInterface(1));
    EXPECT_EQ(hooks->Take(), (Calls{"ifRemoved 1 present", "ifRemoved 1 gone"}));
    EXPECT_EQ(link.AddInterface(ConfigOAMInterface()), 2u);
    EXPECT_EQ(hooks->Take(), (Calls{"ifLocal 2 (before)"}));
}
