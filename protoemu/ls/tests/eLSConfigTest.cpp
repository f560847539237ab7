#include <gtest/gtest.h>

#include "eInterfaceItem.h"
#include "eRouteRange.h"
#include "lsTestSupport.h"

using namespace lstest;

namespace {

// A server with router 5 holding interfaces 1..n and route ranges 1..m.
struct Tree {
    ELSServer server;
    std::shared_ptr<RecordingHooks> hooks = std::make_shared<RecordingHooks>();

    ELSRouter& Router(uint32_t id) { return *server.GetRouterList().GetByID(id); }

    explicit Tree(unsigned routers = 5, unsigned interfaces = 3, unsigned ranges = 2)
    {
        for (unsigned r = 0; r < routers; ++r) server.AddRouter(ELSRouter());
        for (unsigned i = 0; i < interfaces; ++i) Router(5).AddInterface(ELSInterface());
        for (unsigned g = 0; g < ranges; ++g) Router(5).AddRouteRange(ELSRouteRange());
        server.AddHooks("rec", hooks);
        hooks->calls.clear();
    }
};

std::string InterfaceTail(int32_t networkType, bool connected, uint32_t localId, bool enabled,
                          const EmProto_EIPMaskedAddress& address, uint32_t metric)
{
    return std::to_string(networkType) + " " + Bytes(EmProto_EFlapInfo()) + std::to_string(connected) + " " +
           std::to_string(localId) + " " + std::to_string(enabled) + " " + Bytes(address) +
           std::to_string(metric) + " ";
}

}  // namespace

TEST(LSDefaults, NewObjects)
{
    ELSInterface i;
    EXPECT_EQ(i.GetIPAddress(), Net("0.0.0.0", 24));
    EXPECT_EQ(i.GetIPAddress().GetPrefixLength(), 24u);
    EXPECT_EQ(i.GetNetworkType(), 2);
    EXPECT_EQ(i.GetMetric(), 10u);
    EXPECT_EQ(i.GetMTU(), 1500);
    EXPECT_FALSE(i.IsConnected());
    EXPECT_FALSE(i.IsEnabled());
    EXPECT_EQ(i.GetLocalId(), 0u);
    ELSRouter r;
    EXPECT_EQ(r.GetLocalId(), 0u);
    EXPECT_FALSE(r.IsEnabled());
    ELSRouteRange g;
    EXPECT_EQ(g.GetLocalId(), 0u);
    EXPECT_FALSE(g.IsEnabled());
    ELSServer s;
    EXPECT_FALSE(s.IsEnabled());
    EXPECT_EQ(s.GetName(), "BADLSNAME");
}

TEST(LSPaths, ObjectsAndReferences)
{
    Tree t;
    EmProto_EComponentId path;
    t.server.GetComponentId(path);
    EXPECT_EQ(path.AsVector(), (std::vector<uint32_t>{0}));
    ELSRouter lone;
    lone.SetLocalId(7);
    lone.GetComponentId(path);
    EXPECT_EQ(path.AsVector(), (std::vector<uint32_t>{1, 7}));
    const ELSInterface& iface = *t.Router(5).GetInterfaceById(3);
    iface.GetComponentId(path);
    EXPECT_EQ(path.AsVector(), (std::vector<uint32_t>{0, 1, 5, 1, 3}));
    iface.GetInterfaceAccessor().GetPath(path);
    EXPECT_EQ(path.AsVector(), (std::vector<uint32_t>{0, 1, 5, 1, 3, 8}));
    t.Router(5).GetRouteRangeById(2)->GetComponentId(path);
    EXPECT_EQ(path.AsVector(), (std::vector<uint32_t>{0, 1, 5, 2, 2}));

    const EmProto_EComponentId ifPath(std::vector<uint32_t>{0, 1, 5, 1, 3});
    const EmProto_EComponentId rrPath(std::vector<uint32_t>{0, 1, 5, 2, 3});
    EXPECT_TRUE(ELSInterface::IsInterfaceComponentId(ifPath));
    EXPECT_FALSE(ELSInterface::IsInterfaceComponentId(rrPath));
    EXPECT_TRUE(ELSRouteRange::IsRouteRangeComponentId(rrPath));
    EXPECT_EQ(ELSInterface::GetInterfaceLocalIdFromPath(ifPath), 3u);
    EXPECT_EQ(ELSRouteRange::GetRouteRangeLocalIdFromPath(ifPath), 0xFFFFFFFFu);
    EXPECT_EQ(ELSRouter::GetRouterLocalIdFromPath(EmProto_EComponentId(std::vector<uint32_t>{0, 1})), 0xFFFFFFFFu);
    EXPECT_EQ(ELSRouter::GetRouterLocalIdFromPath(EmProto_EComponentId(std::vector<uint32_t>{0, 1, 9})), 9u);
}

TEST(LSInterfaceArchive, WritesVersion3WithTheEffectiveAddress)
{
    ELSInterface i;
    i.SetMTU(9000);
    i.SetMetric(20);
    const std::string accessor = Bytes(static_cast<const EInterfaceAccessor&>(i.GetInterfaceAccessor()));
    EXPECT_EQ(Bytes(i), "3 " + Bytes(kComponent) + accessor + "0 9000 " +
                            InterfaceTail(2, false, 0, false, Net("0.0.0.0", 24), 20));
    ELSInterface back;
    Read(back, Bytes(i));
    EXPECT_EQ(back.GetMTU(), 9000);
    EXPECT_EQ(back.GetMetric(), 20u);
}

TEST(LSInterfaceArchive, OlderVersionsAndTheNetworkTypeSwap)
{
    struct Case {
        const char* head;
        int32_t typeIn;
        int32_t typeOut;
        int32_t mtu;
    } cases[] = {
        {"17829889 ", 1, 2, 1500},       // 0x1101001: no MTU
        {"17829889 ", 2, 1, 1500},
        {"17829890 1400 ", 1, 2, 1400},  // 0x1101002
        {"17829890 1400 ", 2, 1, 1400},
        {"17829890 1400 ", 3, 1, 1400},
        {"17829891 1400 ", 1, 1, 1400},  // 0x1101003 keeps the value
        {"17829891 1400 ", 3, 3, 1400},
    };
    for (const Case& c : cases) {
        ELSInterface i;
        Read(i, c.head + InterfaceTail(c.typeIn, true, 4, true, Net("10.0.0.1", 16), 7));
        EXPECT_EQ(i.GetNetworkType(), c.typeOut) << c.head << c.typeIn;
        EXPECT_EQ(i.GetMTU(), c.mtu);
        EXPECT_EQ(i.GetLocalId(), 4u);
        EXPECT_TRUE(i.IsConnected());
        EXPECT_TRUE(i.IsEnabled());
        EXPECT_EQ(i.GetConfiguredAddress(), Net("10.0.0.1", 16));
        EXPECT_EQ(i.GetMetric(), 7u);
    }
}

TEST(LSInterfaceArchive, Version1TakesTheFormerItemIdThroughTheHooks)
{
    Tree t(5, 1, 0);
    ELSInterface& i = *t.Router(5).GetInterfaceList().GetByID(1);
    Read(i, "1 42 1600 " + InterfaceTail(2, false, 1, false, Net("0.0.0.0", 24), 10));
    EXPECT_TRUE(i.GetInterfaceAccessor().IsDefaultKind());
    EXPECT_EQ(i.GetInterfaceAccessor().GetIds(), (std::vector<uint32_t>{42}));
    EXPECT_EQ(i.GetMTU(), 1600);
    EXPECT_EQ(t.hooks->calls, (std::vector<std::string>{"ifItem 0 42"}));
    // Version 2: reference and discarded item ID, no component part.
    ELSInterface v2;
    Read(v2, "2 " + Bytes(static_cast<const EInterfaceAccessor&>(i.GetInterfaceAccessor())) + "99 1300 " +
                 InterfaceTail(2, false, 0, false, Net("0.0.0.0", 24), 10));
    EXPECT_EQ(v2.GetInterfaceAccessor().GetIds(), (std::vector<uint32_t>{42}));
    EXPECT_EQ(v2.GetMTU(), 1300);
}

TEST(LSArchives, UnknownVersionsAreSerialiseErrors)
{
    ELSInterface i;
    ELSRouter r;
    ELSServer s;
    ELSRouteRange g;
    EXPECT_EQ(SerializeErrorOf([&] { Read(i, "4 "); }), "ELSInterface::SerializeIn");
    EXPECT_EQ(SerializeErrorOf([&] { Read(r, "17829891 "); }), "ELSRouter::SerializeIn");
    EXPECT_EQ(SerializeErrorOf([&] { Read(s, "17829892 "); }), "ELSServer::SerializeIn");
    EXPECT_EQ(SerializeErrorOf([&] { Read(g, "2 "); }), "ELSRouteRange::SerializeIn");
}

TEST(LSArchives, RouterAndServerVersions)
{
    Tree t(5, 2, 1);
    t.Router(5).SetEnabled(true);
    t.server.SetAuxiliaryFlag(true);
    t.server.SetEnabled(true);
    const std::string router = Bytes(t.Router(5));
    const std::string lists = Bytes(t.Router(5).GetInterfaceList()) + Bytes(t.Router(5).GetRouteRangeList());
    EXPECT_EQ(router, "17829890 " + Bytes(kComponent) + "5 1 " + lists);
    ELSRouter old;
    Read(old, "17829889 5 1 " + lists);
    EXPECT_EQ(old.GetLocalId(), 5u);
    EXPECT_EQ(old.GetInterfaceList().Size(), 2u);
    EXPECT_EQ(old.GetRouteRangeList().Size(), 1u);

    const std::string routers = Bytes(t.server.GetRouterList());
    EXPECT_EQ(Bytes(t.server), "17829891 " + Bytes(kComponent) + "1 " + routers + "1 ");
    struct {
        std::string bytes;
        bool aux;
    } servers[] = {{"17829890 1 " + routers + "1 ", true}, {"17829889 " + routers + "1 ", false}};
    for (const auto& c : servers) {
        ELSServer s;
        Read(s, c.bytes);
        EXPECT_EQ(s.GetAuxiliaryFlag(), c.aux);
        EXPECT_TRUE(s.IsEnabled());
        EXPECT_EQ(s.GetRouterList().Size(), 5u);
        EXPECT_EQ(s.GetRouterById(5)->GetInterfaceList().Size(), 2u);
    }
}

TEST(LSRouteRangeArchive, CurrentAndOlderForms)
{
    ELSRouteRange g;
    g.SetLocalId(4);
    g.SetAddress(Ip("10.1.0.0"));
    g.SetCount(9);
    EXPECT_EQ(Bytes(g), "1 4 " + Bytes(EmProto_EFlapInfo()) + Bytes(static_cast<const EmProto_EAnyIpRouteRange&>(g)));

    EmProto_ERouteRange old;
    old.SetAddress(Ip("192.0.2.0"));
    old.SetCount(12);
    old.SetMaskStart(26);
    old.SetMaskEnd(28);
    const std::string form = Bytes(old);
    for (const std::string& head : {std::string("17829890 3 ") + Bytes(EmProto_EFlapInfo()),
                                    std::string("17829889 3 ") + Bytes(EmProto_EFlapInfo()) + "1 "}) {
        ELSRouteRange r;
        Read(r, head + form);
        EXPECT_EQ(r.GetLocalId(), 3u);
        EXPECT_EQ(r.GetAddress(), Ip("192.0.2.0"));
        EXPECT_EQ(r.GetCount(), 12u);
        EXPECT_EQ(r.GetMaskStart(), 26);
        EXPECT_EQ(r.GetMaskEnd(), 28);
    }
}

namespace {

// Item 1: 10.1.1.2/16 enabled; item 2: IPv4 off, IPv6 2001:db8::9/64;
// item 3: no address at all.
EmProto_EInterfaceTable MakeTable()
{
    EmProto_EInterfaceTable table;
    EmProto_EInterfaceItem a;
    a.GetIPv4Item().SetEnabled(true);
    a.GetIPv4Item().SetAddress(Ip("10.1.1.2"));
    a.GetIPv4Item().SetPrefixLength(16);
    a.SetDescription("eth1");
    table.AddInterface(a);
    EmProto_EInterfaceItem b;
    EmProto_EIPv6AddressItem v6;
    v6.SetAddress(Ip("2001:db8::9"));
    v6.SetPrefixLength(64);
    b.AddIPv6Item(v6);
    table.AddInterface(b);
    table.AddInterface(EmProto_EInterfaceItem());
    return table;
}

}  // namespace

TEST(LSEffectiveAddress, FollowsTheInterfaceTable)
{
    const EmProto_EInterfaceTable table = MakeTable();
    struct Case {
        bool connected;
        uint32_t item;
        bool withTable;
        EmProto_EIPMaskedAddress expected;
        const char* name;
    } cases[] = {
        {true, 1, true, Net("10.1.1.2", 16), "eth1"},
        {true, 2, true, Net("2001:db8::9", 64), ""},
        {true, 3, true, Net("0.0.0.0", 32), ""},
        {false, 1, true, Net("192.0.2.1", 24), ""},
        {true, 1, false, Net("192.0.2.1", 24), ""},
        {true, 77, true, Net("192.0.2.1", 24), ""},  // no such item, no item with the address
    };
    for (const Case& c : cases) {
        Tree t(5, 1, 0);
        if (c.withTable) t.server.SetInterfaceTable(&table);
        ELSInterface& i = *t.Router(5).GetInterfaceList().GetByID(1);
        i.SetIPAddressOnly(Net("192.0.2.1", 24));
        i.SetConnected(c.connected);
        i.GetInterfaceAccessor().SetIds({c.item});
        EXPECT_EQ(i.GetIPAddress(), c.expected) << c.item;
        EXPECT_EQ(i.GetIPAddress().GetPrefixLength(), c.expected.GetPrefixLength()) << c.item;
        EXPECT_EQ(i.GetInterfaceItemName(), c.name);
        // Writing and copying use the effective address.
        ELSInterface copy(i);
        EXPECT_EQ(copy.GetConfiguredAddress(), c.expected);
    }
}

TEST(LSEffectiveAddress, FallsBackToTheItemWithTheConfiguredAddress)
{
    const EmProto_EInterfaceTable table = MakeTable();
    Tree t(5, 1, 0);
    t.server.SetInterfaceTable(&table);
    ELSInterface& i = *t.Router(5).GetInterfaceList().GetByID(1);
    i.SetConnected(true);
    i.SetIPAddressOnly(Net("10.1.1.2", 24));
    i.GetInterfaceAccessor().SetIds({50});
    EXPECT_EQ(i.GetIPAddress().GetPrefixLength(), 16u);
    EXPECT_EQ(i.GetInterfaceItemName(), "eth1");
}

TEST(LSInterfaceSetters, SetIPAddressRebindsConnectedInterfaces)
{
    const EmProto_EInterfaceTable table = MakeTable();
    Tree t(5, 1, 0);
    t.server.SetInterfaceTable(&table);
    ELSInterface& i = *t.Router(5).GetInterfaceList().GetByID(1);
    i.SetConnected(true);
    i.SetIPAddress(Net("10.1.1.2", 16));
    EXPECT_EQ(i.GetInterfaceAccessor().GetIds(), (std::vector<uint32_t>{1}));
    i.SetIPAddress(Net("198.51.100.1", 24));
    EXPECT_EQ(i.GetInterfaceAccessor().GetIds(), (std::vector<uint32_t>{0}));
    EXPECT_EQ(i.GetConfiguredAddress(), Net("198.51.100.1", 24));
    ELSInterface loose;
    loose.GetInterfaceAccessor().SetIds({6});
    loose.SetIPAddress(Net("198.51.100.1", 24));
    EXPECT_EQ(loose.GetInterfaceAccessor().GetIds(), (std::vector<uint32_t>{6}));
}

TEST(LSInterfaceSetters, ResetKeepsParentAndReferenceIds)
{
    Tree t(5, 1, 0);
    ELSInterface& i = *t.Router(5).GetInterfaceList().GetByID(1);
    i.GetInterfaceAccessor().SetIds({4, 5});
    i.SetMetric(99);
    i.Reset();
    EXPECT_EQ(i.GetParent(), &t.Router(5));
    EXPECT_EQ(i.GetInterfaceAccessor().GetIds(), (std::vector<uint32_t>{4, 5}));
    EXPECT_EQ(i.GetMetric(), 10u);
}

TEST(LSHooks, NotifyingSettersAndRegistry)
{
    Tree t(5, 1, 0);
    ELSInterface& i = *t.Router(5).GetInterfaceList().GetByID(1);
    i.SetEnabled(true);
    i.SetConnected(true);
    t.Router(5).SetEnabled(true);
    t.server.SetEnabled(true);
    EXPECT_EQ(t.hooks->calls, (std::vector<std::string>{"ifEnabled 1 1", "ifConnected 1 1", "rtEnabled 5 1",
                                                         "svEnabled 0 1"}));
    // A lone interface reaches no hooks.
    ELSInterface lone;
    lone.SetEnabled(true);
    t.hooks->calls.clear();
    t.server.RemoveHooks("rec");
    t.server.SetEnabled(false);
    EXPECT_EQ(t.hooks->calls, (std::vector<std::string>{"detach"}));
}

TEST(LSCopies, CopyAssignAndSwapKeepParents)
{
    Tree t(5, 2, 1);
    ELSRouter copy(t.Router(5));
    EXPECT_EQ(copy.GetParent(), nullptr);
    EXPECT_EQ(copy.GetInterfaceList().Size(), 2u);
    EXPECT_EQ(copy.GetInterfaceList().GetByID(1)->GetParent(), &copy);
    ELSRouter other;
    other.SetLocalId(77);
    other.Assign(t.Router(5));
    EXPECT_EQ(other.GetLocalId(), 5u);
    EXPECT_EQ(other.GetInterfaceList().GetByID(2)->GetParent(), &other);
    ELSServer server(t.server);
    EXPECT_EQ(server.GetRouterList().Size(), 5u);
    EXPECT_EQ(server.GetRouterById(5)->GetParent(), &server);
    EXPECT_EQ(server.GetHooks(), nullptr);
}
