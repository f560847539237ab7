// The LACP server's link list: its name, local id, parent and the links'
// id paths after building, copying and assigning the server; the hooks
// told after a link's add and before its removal; a link's id told to
// nobody.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "eLACPServer.h"
#include "listNodeRows.h"
#include "listTestSupport.h"

using namespace LACP;

namespace lacplists {

using Row = testsupport::ListNodeRow<ConfigLACPServer>;
using Node = const EmProto_eHal::ConfigComponent&;
using Owner = const EmProto_eHal::ConfigComponent*;

const Row kRows[] = {
    {"LinkList", 101, [](auto& s) -> Node { return s.GetLinkList(); }, [](auto& s) -> Owner { return &s; }, {101, 4}},
};

TEST(LacpLists, NameIdParentAndPathsAfterBuildCopyAndAssignment)
{
    ConfigLACPServer server;
    server.GetLinkList().AddNewWithID(4);
    server.GetLinkList().AddNewWithID(6);
    testsupport::ExpectListNodesKept(server, std::span<const Row>(kRows));
    server.GetLinkList().SetLocalId(9);
    ConfigLACPServer assigned;
    assigned = server;
    EXPECT_EQ(assigned.GetLinkList().GetLocalId(), 101u);
}

class OrderHooks : public ELACPServerHooks {
public:
    void LinkAdded(ConfigLACPServer& s, uint32_t id) override { Note("link added", id, s.GetLinkList().GetByID(id)); }
    void LinkRemoved(ConfigLACPServer& s, uint32_t id) override
    {
        Note("link removed", id, s.GetLinkList().GetByID(id));
    }
    std::vector<std::string> lines;

private:
    void Note(const char* what, uint32_t id, const void* there)
    {
        lines.push_back(testsupport::ToldLine(what, id, there));
    }
};

TEST(LacpLists, HooksAfterAnAddAndBeforeARemoval)
{
    ConfigLACPServer server;
    auto hooks = std::make_shared<OrderHooks>();
    server.AddHooks("order", hooks);
    EXPECT_EQ(server.AddLink(ConfigLACPLink()), 1u);
    server.GetLinkList().AddNewWithID(5);
    EXPECT_TRUE(server.GetLinkList().ModifyByID(5, ConfigLACPLink()));
    EXPECT_TRUE(server.RemoveLink(1));
    EXPECT_FALSE(server.RemoveLink(1));
    EXPECT_EQ(hooks->lines,
              (std::vector<std::string>{"link added 1 there", "link removed 1 there", "link removed 1 absent"}));
    EXPECT_EQ(testsupport::ListIds(server.GetLinkList()), std::vector<uint32_t>{5});
}

}  // namespace lacplists
