#include <gtest/gtest.h>

#include "lsTestSupport.h"
#include "eOSPFServer.h"

using namespace lstest;

namespace {

using V = std::vector<uint32_t>;

// Router 1 with interfaces 1 and 2, route range 1, user LSA group 1 holding
// user LSAs 1 and 2, BIER sub-domain 1 and SR mapping 1 on interface 1.
struct Tree {
    EOSPFServer server;
    std::shared_ptr<RecordingHooks> hooks = std::make_shared<RecordingHooks>();

    Tree()
    {
        server.AddRouter(EOSPFRouter());
        Router().AddInterface(EOSPFInterface());
        Router().AddInterface(EOSPFInterface());
        Router().AddRouteRange(EOSPFRouteRange());
        EOSPFUserLSAGroup group;
        group.AddUserLSA(EOSPFUserLSA());
        group.AddUserLSA(EOSPFUserLSA());
        Router().AddUserLSAGroup(group);
        Router().AddBierSubDomain(EOSPFBierSubDomain());
        Interface(1).AddSRMappingServerMapping(EOSPFSRMappingServerMapping());
        server.AddHooks("rec", hooks);
        hooks->calls.clear();
    }
    EOSPFRouter& Router() { return *dynamic_cast<EOSPFRouter*>(server.GetRouterList().GetByID(1)); }
    EOSPFInterface& Interface(uint32_t id)
    {
        return *dynamic_cast<EOSPFInterface*>(Router().GetInterfaceList().GetByID(id));
    }
    EOSPFUserLSAGroup& Group() { return *Router().GetUserLSAGroup(1); }
};

}  // namespace

TEST(OSPFServer, NameDefaultsAndSettings)
{
    EOSPFServer s;
    EXPECT_EQ(s.GetName(), "OSPF");
    EXPECT_EQ(s.GetBierSubTlvType(), 9);
    EXPECT_EQ(s.GetBierMplsEncapSubTlvType(), 10);
    s.SetFloodLSUpdatesPerInterval(250000);
    EXPECT_EQ(s.GetFloodLSUpdatesPerInterval(), 100000u);
}

TEST(OSPFServerArchive, Versions)
{
    Tree t;
    t.server.SetRateControlInterval(7);
    t.server.SetBierSubTlvType(40);
    const std::string base = [&] {
        EmProto_EArchive ar = Writer();
        t.server.ELSServer::SerializeOut(ar);
        return std::string(reinterpret_cast<const char*>(ar.GetBuffer().GetData()), ar.GetBuffer().GetSize());
    }();
    EXPECT_EQ(Bytes(t.server), "17829893 40 10 0 7 0 0 " + base);
    EOSPFServer back;
    Read(back, Bytes(t.server));
    EXPECT_EQ(Bytes(back), Bytes(t.server));
    EXPECT_NE(dynamic_cast<EOSPFRouter*>(back.GetRouterList().GetByID(1)), nullptr);

    struct Case {
        std::string head;
        uint32_t rate, flood;
        bool dRouter, option;
    } cases[] = {
        {"17829892 1 3 4 1 ", 3, 4, true, true},
        {"17829891 3 4 1 ", 3, 4, true, false},
        {"17829890 1 ", 0, 0, true, false},
        {"17829889 ", 0, 0, false, false},
    };
    for (const Case& c : cases) {
        EOSPFServer s;
        Read(s, c.head + base);
        EXPECT_EQ(s.GetRateControlInterval(), c.rate) << c.head;
        EXPECT_EQ(s.GetFloodLSUpdatesPerInterval(), c.flood);
        EXPECT_EQ(s.GetEnableDRouter(), c.dRouter);
        EXPECT_EQ(s.GetDRouterOption(), c.option);
        EXPECT_EQ(s.GetBierSubTlvType(), 9);
        EXPECT_EQ(s.GetRouterList().Size(), 1u);
    }
    EOSPFServer tiny;
    tiny.SetRateControlInterval(5);
    Read(tiny, "1");
    EXPECT_EQ(tiny.GetRateControlInterval(), 0u);
    EXPECT_EQ(SerializeErrorOf([&] { Read(tiny, "17829894 "); }), "EOSPFServer::SerializeIn");
}

TEST(OSPFServer, Lookups)
{
    Tree t;
    EXPECT_EQ(t.server.FindUserLSA(EmProto_EComponentId(V{0, 1, 1, 3, 1, 1, 2}), ELSServer::kMatchExact),
              t.Group().GetUserLSA(2));
    EXPECT_EQ(t.server.FindUserLSAGroup(EmProto_EComponentId(V{0, 1, 1, 3, 1, 1, 2}), ELSServer::kMatchExact),
              nullptr);
    EXPECT_EQ(t.server.FindUserLSAGroup(EmProto_EComponentId(V{0, 1, 1, 3, 1, 1, 2}), ELSServer::kMatchPrefix),
              &t.Group());
    EXPECT_EQ(t.server.FindBierSubDomain(EmProto_EComponentId(V{0, 1, 1, 26, 1}), ELSServer::kMatchExact),
              t.Router().GetBierSubDomain(1));
    EXPECT_EQ(t.server.FindSRMappingServerMapping(EmProto_EComponentId(V{0, 1, 1, 1, 1, 21, 1}),
                                                  ELSServer::kMatchExact),
              t.Interface(1).GetSRMappingServerMapping(1));
    EXPECT_EQ(t.server.FindSRMappingServerMappingList(EmProto_EComponentId(V{0, 1, 1, 1, 2, 21}),
                                                      ELSServer::kMatchExact),
              &t.Interface(2).GetSRMappingServerMappings());
    EXPECT_EQ(t.server.FindUserLSAList(EmProto_EComponentId(V{1, 1, 3, 1, 1}), ELSServer::kMatchPrefix), nullptr);
    EXPECT_EQ(t.server.FindOSPFInterface(EmProto_EComponentId(V{0, 1, 1, 1, 2}), ELSServer::kMatchExact),
              &t.Interface(2));
    std::vector<EOSPFUserLSA*> lsas;
    EXPECT_TRUE(t.server.CollectUserLSAs(EmProto_EMultiComponentId(V{0, 1, 1, 3, 1, 1}, V{2, 9}), lsas));
    EXPECT_EQ(lsas, (std::vector<EOSPFUserLSA*>{t.Group().GetUserLSA(2), nullptr}));
    EXPECT_FALSE(t.server.CollectUserLSAs(EmProto_EMultiComponentId(V{0, 1, 1, 3, 1, 1}, V{}), lsas));
}

TEST(OSPFServerCommands, AddReportsCreatedObjects)
{
    struct Case {
        V parent;
        std::string data;
        uint32_t id;
    } cases[] = {
        {{0, 1, 1, 3, 1, 1}, Bytes(EOSPFUserLSA()), 3},
        {{0, 1, 1, 3}, Bytes(EOSPFUserLSAGroup()), 2},
        {{0, 1, 1, 26}, Bytes(EOSPFBierSubDomain()), 2},
        {{0, 1, 1, 1, 1, 21}, Bytes(EOSPFSRMappingServerMapping()), 2},
        {{0, 1, 1, 1}, Bytes(EOSPFInterface()), 3},
        {{0, 1, 1, 2}, Bytes(EOSPFRouteRange()), 2},
        {{0, 1}, Bytes(EOSPFRouter()), 2},
        {{0, 1, 7, 26}, Bytes(EOSPFBierSubDomain()), 0},
    };
    for (const Case& c : cases) {
        Tree t;
        EmProto_eHal::ConfigEventLS event;
        EmProto_EMultiComponentId created;
        EXPECT_EQ(t.server.ApplyConfigEvent(Command(5, c.parent, {}, c.data), &event, &created), c.id != 0);
        EXPECT_EQ(event.GetCommandType(), 5);
        if (c.id == 0) {
            EXPECT_EQ(created.GetCount(), 0u);
            continue;
        }
        EXPECT_EQ(created, EmProto_EMultiComponentId(c.parent, V{c.id}));
        EXPECT_EQ(event.GetMultiComponentId(), created);
    }
    // The added objects are of the OSPF classes, children of their owners.
    Tree t;
    t.server.ApplyConfigEvent(Command(5, {0, 1, 1, 1}, {}, Bytes(EOSPFInterface())), nullptr);
    EXPECT_NE(dynamic_cast<EOSPFInterface*>(t.Router().GetInterfaceList().GetByID(3)), nullptr);
    EXPECT_EQ(t.hooks->calls, (std::vector<std::string>{"ifParent 0 1", "ifLocalId 0 3"}));
}

TEST(OSPFServerCommands, EnableRemoveAndReplace)
{
    Tree t;
    EmProto_eHal::ConfigEventLS event;
    // Only user LSAs that exist make an enable succeed.
    EXPECT_FALSE(t.server.ApplyConfigEvent(Command(3, {0, 1, 1, 3, 1, 1}, {8, 9}), &event, nullptr));
    EXPECT_TRUE(t.server.ApplyConfigEvent(Command(3, {0, 1, 1, 3, 1, 1}, {2, 9}), &event, nullptr));
    EXPECT_TRUE(t.Group().GetUserLSA(2)->IsEnabled());
    EXPECT_FALSE(t.Group().GetUserLSA(1)->IsEnabled());
    EXPECT_EQ(event.GetCommandType(), 3);
    EXPECT_TRUE(t.server.ApplyConfigEvent(Command(3, {0, 1, 1, 3}, {1}), &event, nullptr));
    EXPECT_TRUE(t.Group().IsEnabled());
    EXPECT_TRUE(t.server.ApplyConfigEvent(Command(3, {0, 1, 1, 1}, {2}), &event, nullptr));
    EXPECT_TRUE(t.Interface(2).IsEnabled());

    EOSPFUserLSA replacement;
    replacement.SetLSType(5);
    replacement.SetEnabled(true);
    EXPECT_TRUE(t.server.ApplyConfigEvent(Command(2, {0, 1, 1, 3, 1, 1}, {1, 2}, Bytes(replacement)), &event,
                                          nullptr));
    EXPECT_EQ(t.Group().GetUserLSA(1)->GetLSType(), 5u);
    EXPECT_EQ(t.Group().GetUserLSA(1)->GetLocalId(), 1u);
    EXPECT_EQ(t.Group().GetUserLSA(1)->GetParentGroup(), &t.Group());
    EXPECT_FALSE(t.server.ApplyConfigEvent(Command(2, {0, 1, 1, 3, 1, 1}, {9}, Bytes(replacement)), &event,
                                           nullptr));
    EOSPFUserLSAGroup group;
    group.SetAreaId(4);
    EXPECT_TRUE(t.server.ApplyConfigEvent(Command(2, {0, 1, 1, 3}, {1}, Bytes(group)), &event, nullptr));
    EXPECT_EQ(t.Group().GetAreaId(), 4u);
    EXPECT_EQ(t.Group().GetParentRouter(), &t.Router());
    EOSPFInterface iface;
    iface.SetEnabled(true);
    EXPECT_TRUE(t.server.ApplyConfigEvent(Command(2, {0, 1, 1, 1}, {1}, Bytes(iface)), &event, nullptr));
    EXPECT_EQ(event.GetCommandType(), 3);

    struct Remove {
        V parent;
        V ids;
        bool ok;
    } removes[] = {
        {{0, 1, 1, 1, 1, 21}, {1}, true}, {{0, 1, 1, 26}, {1}, true}, {{0, 1, 1, 3, 1, 1}, {2}, true},
        {{0, 1, 1, 3}, {1}, true},        {{0, 1, 1, 26}, {1}, false}, {{0, 1, 1, 2}, {1}, true},
    };
    Tree f;
    for (const Remove& r : removes) {
        EXPECT_EQ(f.server.ApplyConfigEvent(Command(6, r.parent, r.ids), &event, nullptr), r.ok)
            << testing::PrintToString(r.parent);
    }
    EXPECT_EQ(f.Router().GetUserLSAGroups().Size(), 0u);
    EXPECT_EQ(f.Interface(1).GetSRMappingServerMappings().Size(), 0u);
    EXPECT_EQ(f.Router().GetRouteRangeList().Size(), 0u);
}

TEST(OSPFServerCommands, FieldEdits)
{
    struct Case {
        V parent;
        V ids;
        V path;
        std::string data;
        bool ok;
    } cases[] = {
        {{}, {0}, {0, 3}, "250000 ", true},
        {{}, {0}, {0, 1}, "1 ", true},
        {{}, {0}, {3}, "1 ", true},
        {{}, {0}, {0, 4}, "1 ", false},
        {{0, 1}, {1}, {0, 21}, "0 ", true},
        {{0, 1, 1, 1}, {1, 2}, {0, 3}, "20 ", true},
        {{0, 1, 1, 3}, {1}, {3}, Bytes(std::string("edge")), true},
        {{0, 1, 1, 2}, {1}, {0, 0, 2}, "16777216 ", true},
        {{0, 1, 1, 3, 1, 1}, {1}, {1}, "1 ", false},
        {{0, 1, 1, 1, 1}, {8}, {4}, "1 5 ", true},
        {{0, 1, 1, 1, 1}, {8}, {9}, "1 ", false},
    };
    for (const Case& c : cases) {
        Tree t;
        EmProto_eHal::ConfigEventLS event;
        EXPECT_EQ(t.server.ApplyConfigEvent(Command(7, c.parent, c.ids, c.data, c.path), &event, nullptr), c.ok)
            << testing::PrintToString(c.path);
        if (!c.ok) continue;
        EXPECT_EQ(event.GetComponentId().AsVector(), c.path);
        EXPECT_EQ(event.GetMultiComponentId(), EmProto_EMultiComponentId(c.parent, c.ids));
        if (c.path == V{0, 3}) {
            if (c.parent.empty()) {
                EXPECT_EQ(t.server.GetFloodLSUpdatesPerInterval(), 250000u);
            } else {
                EXPECT_EQ(t.Interface(2).GetHelloInterval(), 20u);
            }
        }
        if (c.path == V{0, 21}) {
            EXPECT_EQ(t.Router().GetInterFloodLSUpdateBurstGap(), 1u);
        }
        if (c.path == V{3} && c.parent.size() == 4) {
            EXPECT_EQ(t.Group().GetDescription(), "edge");
        }
        if (c.path == V{3} && c.parent.empty()) {
            EXPECT_TRUE(t.server.GetAuxiliaryFlag());
        }
        if (c.path == V{0, 0, 2}) {
            auto* range = dynamic_cast<const EOSPFRouteRange*>(t.Router().GetRouteRangeById(1));
            EXPECT_EQ(range->GetMetric(), 0xFFFFFFu);
        }
        if (c.path == V{4}) {
            EXPECT_EQ(t.Interface(1).GetInterfaceAccessor().GetIds(), V{5});
            EXPECT_EQ(t.hooks->calls, (std::vector<std::string>{"itemChanging 1 5"}));
        }
    }
}

TEST(OSPFServer, CopyAndAssign)
{
    Tree t;
    t.server.SetEnableDRouter(true);
    EOSPFServer copy(t.server);
    EXPECT_TRUE(copy.GetEnableDRouter());
    EXPECT_EQ(copy.GetHooks(), nullptr);
    auto* router = dynamic_cast<EOSPFRouter*>(copy.GetRouterList().GetByID(1));
    ASSERT_NE(router, nullptr);
    EXPECT_EQ(router->GetParent(), &copy);
    EXPECT_EQ(router->GetUserLSAGroup(1)->GetUserLSAs().Size(), 2u);
    EOSPFServer other;
    other = t.server;
    EXPECT_TRUE(other.GetEnableDRouter());
    EXPECT_EQ(other.GetRouterList().GetByID(1)->GetParent(), &other);
}
