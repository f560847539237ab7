// The eight lists of the PIM-SM tree (the server's routers, a router's
// interfaces, an interface's bootstrap entry and five range lists): the
// empty list's tokens, IDs given above the last one, the parent hooks, the
// interface ID reaching the server's hooks on exactly the paths that set
// an ID, the single bootstrap slot, and parents after a swap or a copy.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "listTestSupport.h"
#include "pimsmObjects.h"
#include "testArchiveUtil.h"

using namespace pimsmtest;
using testsupport::ListIds;

namespace {

template <class O, class L, L& (O::*Get)()>
using PimList = testsupport::OwnedList<O, L, Get>;

using I = EPIMSMInterface;
using PimListKinds = testing::Types<
    PimList<EPIMSMServer, EPIMSMServer::RouterList, &EPIMSMServer::GetRouters>,
    PimList<EPIMSMRouter, EPIMSMRouter::InterfaceList, &EPIMSMRouter::GetInterfaces>,
    PimList<I, I::BootstrapList, &I::GetBootstrapList>,
    PimList<I, I::MulticastGroupRangeList, &I::GetMulticastGroupRanges>,
    PimList<I, I::RegisterRangeList, &I::GetRegisterRanges>, PimList<I, I::AssertRangeList, &I::GetAssertRanges>,
    PimList<I, I::DataMDTRangeList, &I::GetDataMDTRanges>, PimList<I, I::CRPRangeList, &I::GetCRPRanges>>;

// The owner an item names: a router names its server.
template <class Item>
const void* OwnerOf(const Item& item)
{
    if constexpr (requires { item.GetServer(); }) {
        return item.GetServer();
    } else {
        return item.GetParent();
    }
}

struct Stranger : EmProto_eHal::ConfigComponent2 {};

// Writes down only the interface IDs it is told, by hook name.
class IdHooks : public EPIMSMServerHooks {
public:
    IdHooks(std::vector<std::string>& lines, std::string name) : m_lines(lines), m_name(std::move(name)) {}
    void Attach(EPIMSMServer&) override {}
    void Detach(EPIMSMServer&) override {}
    void InterfaceEnabledChanged(const EPIMSMInterface&, bool) override {}
    void InterfaceReferenceChanged(const EPIMSMInterface&, uint32_t) override {}
    void InterfaceIdChanged(const EPIMSMInterface& iface, uint32_t id) override
    {
        m_lines.push_back(m_name + ": " + std::to_string(id) + " was " + std::to_string(iface.GetLocalId()));
    }
    void RouterEnabledChanged(const EPIMSMRouter&, bool) override {}
    void InterfaceRemoved(const EPIMSMRouter&, uint32_t) override {}
    void RouterAdded(EPIMSMServer&, uint32_t) override {}
    void RouterRemoved(EPIMSMServer&, uint32_t) override {}
    void ServerEnabledChanged(EPIMSMServer&, bool) override {}

private:
    std::vector<std::string>& m_lines;
    std::string m_name;
};

}  // namespace

template <class T>
class PimsmLists : public testing::Test {};
TYPED_TEST_SUITE(PimsmLists, PimListKinds);

TYPED_TEST(PimsmLists, EmptyTokensIdsAndParents)
{
    typename TypeParam::Owner owner;
    auto& list = TypeParam::Of(owner);
    list.Clear();
    EmProto_EArchive out = TestWriter();
    list.SerializeOut(out);
    EXPECT_EQ(out.ToText(), "17829889 0 17829889 0 1 4294967295 0 ");

    EXPECT_EQ(list.GetIDAt(list.AddNew()), 1u);
    EXPECT_EQ(list.GetIDAt(list.AddNew()), 2u);
    EXPECT_TRUE(list.EraseByID(1));
    EXPECT_EQ(list.GetIDAt(list.AddNew()), 3u) << "IDs come above the last one given";
    EXPECT_TRUE(list.AddNewWithID(0) == list.End());
    EXPECT_TRUE(list.AddNewWithID(2) == list.End());
    EXPECT_EQ(ListIds(list), (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(list.GetIDAt(list.End()), 0u);
    for (auto it = list.Begin(); it != list.End(); ++it) EXPECT_EQ(OwnerOf(*list.GetItem(it)), &owner);

    list.SetParent(nullptr);
    EXPECT_EQ(OwnerOf(*list.GetByID(2)), &owner) << "null keeps every item's parent";
    const Stranger stranger;
    list.SetParent(&stranger);
    EXPECT_EQ(OwnerOf(*list.GetByID(2)), nullptr) << "a component of another class";

    // A list never given a parent still makes items, with none.
    typename TypeParam::List alone;
    EXPECT_EQ(OwnerOf(*alone.GetItem(alone.AddNew())), nullptr);
}

// The hooks, in the order of their names, hear the new ID before it is
// stored, on every insertion and modify through a served router's list;
// nobody hears a router read alone, one read with the server's archive, or
// a router's copy.
TEST(PimsmLists, InterfaceIdsReachTheServersHooks)
{
    std::vector<std::string> lines;
    EPIMSMServer server;
    server.RegisterHooks("b", std::make_shared<IdHooks>(lines, "b"));
    server.RegisterHooks("a", std::make_shared<IdHooks>(lines, "a"));
    const uint32_t routerId = server.AddRouterCopy(EPIMSMRouter());
    auto& interfaces = server.GetRouter(routerId)->GetInterfaces();
    interfaces.AddNew();
    interfaces.AddCopyWithID(7, EPIMSMInterface());
    EXPECT_EQ(lines, (std::vector<std::string>{"a: 1 was 0", "b: 1 was 0", "a: 7 was 0", "b: 7 was 0"}));

    lines.clear();
    EPIMSMInterface source;
    source.SetEnabled(true);
    EXPECT_TRUE(interfaces.ModifyByID(7, source));
    EXPECT_EQ(lines, (std::vector<std::string>{"a: 7 was 0", "b: 7 was 0"})) << "the source's ID, then its own again";
    EXPECT_EQ(interfaces.GetByID(7)->GetLocalId(), 7u);
    EXPECT_TRUE(interfaces.GetByID(7)->IsEnabled());
    EXPECT_EQ(interfaces.GetByID(7)->GetParent(), server.GetRouter(routerId));

    lines.clear();
    EmProto_EArchive routerOut = TestWriter();
    routerOut << *server.GetRouter(routerId);
    EPIMSMRouter read;
    EmProto_EArchive routerIn = TestReader(routerOut.ToText());
    routerIn >> read;
    EXPECT_EQ(ListIds(read.GetInterfaces()), (std::vector<uint32_t>{1, 7}));
    const EPIMSMRouter copy(*server.GetRouter(routerId));
    server.AddRouterCopy(read);
    EmProto_EArchive serverOut = TestWriter();
    serverOut << server;
    EmProto_EArchive serverIn = TestReader(serverOut.ToText());
    serverIn >> server;
    EXPECT_EQ(server.GetRouters().Size(), 2u);
    EXPECT_TRUE(lines.empty()) << lines.front();

    // Unserved routers tell nobody either.
    EPIMSMRouter unserved;
    unserved.GetInterfaces().AddNew();
    EXPECT_TRUE(lines.empty());
}

TEST(PimsmLists, ASecondBootstrapReplacesTheFirstUnderANewId)
{
    EPIMSMInterface iface;
    EPIMSMBootstrap first;
    first.SetPriority(1);
    iface.SetBootstrap(first);
    EXPECT_EQ(ListIds(iface.GetBootstrapList()), (std::vector<uint32_t>{1}));
    EPIMSMBootstrap second;
    second.SetPriority(2);
    iface.SetBootstrap(second);
    EXPECT_EQ(ListIds(iface.GetBootstrapList()), (std::vector<uint32_t>{2}));
    EXPECT_EQ(iface.GetBootstrap()->GetPriority(), 2);
    EXPECT_EQ(iface.GetBootstrap()->GetParent(), &iface);
}

TEST(PimsmLists, SwapAndCopyLeaveEveryItemWithItsNewOwner)
{
    EPIMSMRouter left;
    EPIMSMRouter right;
    left.GetInterfaces().AddNew();
    left.GetInterfaces().AddNew();
    right.GetInterfaces().AddNewWithID(4);
    left.Swap(right);
    EXPECT_EQ(ListIds(left.GetInterfaces()), (std::vector<uint32_t>{4}));
    EXPECT_EQ(ListIds(right.GetInterfaces()), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(left.GetInterfaces().GetByID(4)->GetParent(), &left);
    EXPECT_EQ(right.GetInterfaces().GetByID(1)->GetParent(), &right);
    EXPECT_EQ(right.GetInterfaces().GetByID(2)->GetParent(), &right);

    EPIMSMRouter source;
    for (uint32_t id : {1u, 5u, 9u}) source.GetInterfaces().AddNewWithID(id);
    const EPIMSMRouter copy(source);
    EXPECT_EQ(ListIds(copy.GetInterfaces()), (std::vector<uint32_t>{1, 5, 9}));
    for (uint32_t id : {1u, 5u, 9u}) {
        EXPECT_EQ(copy.GetInterfaces().GetByID(id)->GetParent(), &copy);
        EXPECT_NE(copy.GetInterfaces().GetByID(id), source.GetInterfaces().GetByID(id));
        EXPECT_EQ(source.GetInterfaces().GetByID(id)->GetParent(), &source);
    }
    EPIMSMRouter next(copy);
    EXPECT_EQ(next.GetInterfaces().GetIDAt(next.GetInterfaces().AddNew()),
              source.GetInterfaces().GetIDAt(source.GetInterfaces().AddNew()));

    // The interface's own copy: its range lists' items point at the copy.
    EPIMSMInterface iface;
    iface.AddCRPRangeCopy(EPIMSMCRPRange());
    iface.SetBootstrapEnabled(true);
    const EPIMSMInterface twin(iface);
    EXPECT_EQ(twin.FindCRPRange(1)->GetParent(), &twin);
    EXPECT_EQ(twin.GetBootstrap()->GetParent(), &twin);
}
