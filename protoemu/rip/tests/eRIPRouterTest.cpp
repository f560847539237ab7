// RIP routers: defaults, archive forms, the address taken from the port's
// interface table, field edits with their bounds, hooks, copies.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "eRIPRouter.h"
#include "eRIPServer.h"
#include "ripTestSupport.h"

using namespace riptest;

namespace {

class Hooks : public ERIPServerHooks {
public:
    std::vector<std::string> calls;

    void OnAttach(ERIPServer&) override { calls.push_back("attach"); }
    void OnDetach(ERIPServer&) override { calls.push_back("detach"); }
    void RouterEnabledChanging(ERIPRouter& r, bool on) override
    {
        calls.push_back("enabled " + std::to_string(r.GetLocalId()) + " " + std::to_string(on) + " was " +
                        std::to_string(r.IsEnabled()));
    }
    void RouterInterfaceIdChanging(ERIPRouter& r, uint32_t id) override
    {
        calls.push_back("interface " + std::to_string(id) + " was " + std::to_string(r.GetInterfaceId()));
    }
    void RouterRemoving(ERIPServer& s, uint32_t id) override
    {
        calls.push_back("removing " + std::to_string(id) + (s.GetRouter(id) ? " present" : " absent"));
    }
    void RouterAdded(ERIPServer& s, uint32_t id) override
    {
        calls.push_back("added " + std::to_string(id) + (s.GetRouter(id) ? " present" : " absent"));
    }
    void ServerEnabledChanging(ERIPServer& s, bool on) override
    {
        calls.push_back("server " + std::to_string(on) + " was " + std::to_string(s.IsEnabled()));
    }
};

void ExpectDefaults(const ERIPRouter& r)
{
    EXPECT_EQ(r.GetLocalId(), 0u);
    EXPECT_EQ(r.GetAddress(), Net("0.0.0.0", 32));
    EXPECT_EQ(r.GetOperationMode(), 3);
    EXPECT_EQ(r.GetReceiveType(), 2);
    EXPECT_EQ(r.GetSendType(), 0);
    EXPECT_EQ(r.GetUpdateJitter(), 5);
    EXPECT_EQ(r.GetAuthenticationKey().GetSize(), 0u);
    EXPECT_EQ(r.GetUpdateInterval(), 30);
    EXPECT_EQ(r.GetInterfaceId(), 0u);
    EXPECT_EQ(r.GetSpareValue(), 0u);
    EXPECT_FALSE(r.IsEnabled());
    EXPECT_TRUE(r.GetSendRequestAtStart());
    EXPECT_FALSE(r.IsAuthenticationEnabled());
    EXPECT_FALSE(r.IsStatisticsEnabled());
    EXPECT_EQ(r.GetRouteRangeList().Size(), 0u);
    EXPECT_EQ(r.GetVersion(), 2);
}

ERIPRouter Configured()
{
    ERIPRouter r = Router("10.20.30.40", 24);
    r.SetID(4);
    r.SetOperationMode(4);
    r.SetReceiveType(3);
    r.SetSendType(2);
    r.SetSendRequestAtStart(false);
    r.SetUpdateJitter(9);
    r.SetUpdateInterval(45);
    r.SetAuthenticationEnabled(true);
    r.SetAuthenticationKey(EmProto_EBlob("secret", 6));
    r.SetInterfaceId(0);
    r.SetSpareValue(17);
    r.AddRouteRange(Range("10.50.0.0", 24, 3));
    return r;
}

// Every archived field of two routers is the same.
void ExpectSameFields(const ERIPRouter& a, const ERIPRouter& b)
{
    EXPECT_EQ(Bytes(a), Bytes(b));
    EXPECT_EQ(a.GetAuthenticationKey(), b.GetAuthenticationKey());
}

// The archive of a router of `version` whose leading fields (after the
// version) are `head`, and whose other fields are those of Configured().
std::string OldArchive(uint32_t version, const std::string& head)
{
    const ERIPRouter r = Configured();
    EmProto_EArchive ar = Writer();
    ar << version;
    std::string text = ar.ToText() + head;
    EmProto_EArchive rest = Writer();
    rest << r.GetLocalId() << r.IsEnabled();
    r.GetRouteRangeList().SerializeOut(rest);
    rest << r.GetAddress() << r.GetOperationMode() << r.GetReceiveType() << r.GetSendType()
         << r.GetSendRequestAtStart() << r.GetUpdateJitter() << r.IsAuthenticationEnabled()
         << r.GetAuthenticationKey();
    return text + rest.ToText();
}

}  // namespace

TEST(RIPRouter, DefaultsAndReset)
{
    ERIPRouter fresh;
    ExpectDefaults(fresh);
    ERIPRouter r = Configured();
    r.SetStatisticsEnabled(true);
    r.Reset();
    ExpectDefaults(r);
    EXPECT_EQ(Configured().GetVersion(), 2);
    ERIPRouter v1;
    v1.SetSendType(ERIPRouter::kSendV1Broadcast);
    EXPECT_EQ(v1.GetVersion(), 1);
}

TEST(RIPRouterArchive, CurrentFormRoundTrips)
{
    const ERIPRouter r = Configured();
    const std::string bytes = Bytes(r);
    EXPECT_EQ(bytes.substr(0, 2), "3 ");
    ERIPRouter back;
    Read(back, bytes);
    ExpectSameFields(back, r);
    EXPECT_EQ(back.GetSpareValue(), 17u);
    EXPECT_EQ(back.GetUpdateInterval(), 45);
    EXPECT_EQ(back.GetRouteRangeList().Size(), 1u);
    EXPECT_EQ(back.GetRouteRange(1)->GetParent(), &back);
}

TEST(RIPRouterArchive, OlderFormsKeepTheDefaultsTheyLack)
{
    const std::string component = Bytes(EmProto_eHal::ConfigComponent2());
    struct Case {
        uint32_t version;
        std::string head;
        uint32_t spare;
        uint32_t interfaceId;
        int interval;
    } cases[] = {
        {3, component + "8 2 40 ", 8, 2, 40},
        {2, "8 2 40 ", 8, 2, 40},
        {1, "2 40 ", 0, 2, 40},
        {0x2080201, "40 ", 0, 0, 40},
        {0x2080200, "", 0, 0, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        ERIPRouter r;
        r.SetSpareValue(99);
        Read(r, OldArchive(c.version, c.head));
        EXPECT_EQ(r.GetSpareValue(), c.spare);
        EXPECT_EQ(r.GetInterfaceId(), c.interfaceId);
        EXPECT_EQ(r.GetUpdateInterval(), c.interval);
        EXPECT_EQ(r.GetLocalId(), 4u);
        EXPECT_EQ(r.GetOperationMode(), 4);
        EXPECT_EQ(r.GetUpdateJitter(), 9);
        EXPECT_EQ(r.GetAuthenticationKey(), EmProto_EBlob("secret", 6));
        EXPECT_EQ(r.GetRouteRangeList().Size(), 1u);
    }
    // What an archive holds is not clamped.
    ERIPRouter r;
    Read(r, OldArchive(1, "0 0 "));
    EXPECT_EQ(r.GetUpdateInterval(), 0);
}

TEST(RIPRouterArchive, UnknownVersionsAreRefused)
{
    for (const char* text : {"4 ", "0 ", "", "34079234 "}) {
        ERIPRouter r;
        EXPECT_EQ(SerializeErrorOf([&] { Read(r, text); }), "ERIPRouter::SerializeIn") << text;
    }
}

TEST(RIPRouterAddress, TheInterfaceTableGivesTheAddress)
{
    const EmProto_EInterfaceTable table = MakeTable();
    ERIPServer server;
    server.SetInterfaceTable(&table);
    ERIPRouter& r = *server.GetRouter(server.AddRouter(ERIPRouter()));

    // An address of an interface binds the router to it; another unbinds.
    r.SetAddress(Net("192.0.2.7", 24));
    EXPECT_EQ(r.GetInterfaceId(), 2u);
    r.SetAddress(Net("198.51.100.1", 24));
    EXPECT_EQ(r.GetInterfaceId(), 0u);
    EXPECT_EQ(r.GetInterfaceItem(), nullptr);
    EXPECT_EQ(r.GetInterfaceAddress(), Net("198.51.100.1", 24));

    // Bound to item 1: its address and prefix length are the router's, in
    // the archive and in a copy too.
    r.SetInterfaceId(1);
    ASSERT_NE(r.GetInterfaceItem(), nullptr);
    EXPECT_EQ(r.GetInterfaceAddress(), Net("10.1.1.2", 16));
    EXPECT_EQ(r.GetIPAddress(), Net("10.1.1.2", 16));
    EXPECT_EQ(r.GetAddress(), Net("198.51.100.1", 24));
    ERIPRouter back;
    Read(back, Bytes(r));
    EXPECT_EQ(back.GetAddress(), Net("10.1.1.2", 16));
    EXPECT_EQ(back.GetAddress().GetPrefixLength(), 16u);
    ERIPRouter copy(r);
    EXPECT_EQ(copy.GetAddress(), Net("10.1.1.2", 16));
    EXPECT_EQ(copy.GetParent(), nullptr);

    // Without a server there is no table to look in.
    ERIPRouter alone;
    alone.SetInterfaceId(1);
    EXPECT_EQ(alone.GetInterfaceItem(), nullptr);
    alone.SetAddress(Net("10.1.1.2", 16));
    EXPECT_EQ(alone.GetInterfaceId(), 0u);
}

TEST(RIPRouterEdits, FieldTable)
{
    const EmProto_EInterfaceTable table = MakeTable();
    ERIPServer server;
    server.SetInterfaceTable(&table);
    struct Case {
        uint32_t field;
        std::string value;
        bool applied;
        std::string (*result)(const ERIPRouter& r);
        std::string expected;
    } cases[] = {
        {7, "20 ", true, [](const ERIPRouter& r) { return std::to_string(r.GetUpdateJitter()); }, "15"},
        {7, "-3 ", true, [](const ERIPRouter& r) { return std::to_string(r.GetUpdateJitter()); }, "0"},
        {7, "12 ", true, [](const ERIPRouter& r) { return std::to_string(r.GetUpdateJitter()); }, "12"},
        {10, "0 ", true, [](const ERIPRouter& r) { return std::to_string(r.GetUpdateInterval()); }, "1"},
        {10, "-8 ", true, [](const ERIPRouter& r) { return std::to_string(r.GetUpdateInterval()); }, "1"},
        {10, "90 ", true, [](const ERIPRouter& r) { return std::to_string(r.GetUpdateInterval()); }, "90"},
        {2, Bytes(Net("10.1.1.2", 16)), true, [](const ERIPRouter& r) { return std::to_string(r.GetInterfaceId()); },
         "1"},
        {2, Bytes(Net("203.0.113.5", 24)), true,
         [](const ERIPRouter& r) { return std::to_string(r.GetInterfaceId()) + " " + r.GetAddress().ToString(); },
         "0 203.0.113.5"},
        {3, "4 ", true, [](const ERIPRouter& r) { return std::to_string(r.GetOperationMode()); }, "4"},
        {4, "1 ", true, [](const ERIPRouter& r) { return std::to_string(r.GetReceiveType()); }, "1"},
        {5, "2 ", true, [](const ERIPRouter& r) { return std::to_string(r.GetSendType()); }, "2"},
        {6, "0 ", true, [](const ERIPRouter& r) { return std::to_string(r.GetSendRequestAtStart()); }, "0"},
        {8, "1 ", true, [](const ERIPRouter& r) { return std::to_string(r.IsAuthenticationEnabled()); }, "1"},
        {9, Bytes(std::string("hunter2")), true,
         [](const ERIPRouter& r) {
             const EmProto_EBlob& k = r.GetAuthenticationKey();
             return std::string(reinterpret_cast<const char*>(k.GetData()), k.GetSize());
         },
         "hunter2"},
        {11, "2 ", true, [](const ERIPRouter& r) { return std::to_string(r.GetInterfaceId()); }, "2"},
        {12, "77 ", true, [](const ERIPRouter& r) { return std::to_string(r.GetSpareValue()); }, "77"},
        {0, "5 ", false, nullptr, ""},
        {1, "5 ", false, nullptr, ""},
        {13, "5 ", false, nullptr, ""},
    };
    const uint32_t a = server.AddRouter(ERIPRouter());
    const uint32_t b = server.AddRouter(ERIPRouter());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.field) + " <- " + c.value);
        std::vector<ERIPRouter*> list{server.GetRouter(a), nullptr, server.GetRouter(b)};
        EmProto_EArchive ar = Reader(c.value);
        EXPECT_EQ(ERIPRouter::ApplyFieldEdit(list, {c.field}, ar), c.applied);
        EXPECT_EQ(ar.AtEnd(), c.applied) << "read only when applied";
        if (c.result != nullptr) {
            EXPECT_EQ(c.result(*server.GetRouter(a)), c.expected);
            EXPECT_EQ(c.result(*server.GetRouter(b)), c.expected);
        }
    }
    std::vector<ERIPRouter*> none{nullptr};
    EmProto_EArchive ar = Reader("3 ");
    EXPECT_FALSE(ERIPRouter::ApplyFieldEdit(none, {3}, ar));
    EmProto_EArchive empty = Reader("3 ");
    EXPECT_FALSE(ERIPRouter::ApplyFieldEdit(none, {}, empty));
}

TEST(RIPRouterHooks, TheServersHooksHearOfChangesFirst)
{
    ERIPServer server;
    auto hooks = std::make_shared<Hooks>();
    server.AddHooks("watch", hooks);
    const uint32_t id = server.AddRouter(ERIPRouter());
    ERIPRouter& r = *server.GetRouter(id);
    r.SetEnabled(true);
    r.SetInterfaceId(2);
    std::vector<ERIPRouter*> list{&r};
    EmProto_EArchive ar = Reader("5 ");
    ERIPRouter::ApplyFieldEdit(list, {11}, ar);
    EXPECT_EQ(hooks->calls, (std::vector<std::string>{"attach", "added 1 present", "enabled 1 1 was 0",
                                                      "interface 2 was 0", "interface 5 was 2"}));
    // A router without a server tells nobody.
    ERIPRouter alone;
    alone.SetEnabled(true);
    EXPECT_EQ(hooks->calls.size(), 5u);
}

TEST(RIPRouterCopies, AssignSwapAndRangeIds)
{
    ERIPServer server;
    const uint32_t id = server.AddRouter(Configured());
    ERIPRouter& stored = *server.GetRouter(id);
    EXPECT_EQ(stored.GetLocalId(), 1u);
    EXPECT_EQ(stored.GetParent(), &server);
    stored.AddRouteRange(Range("10.60.0.0", 24, 1));

    EmProto_EMultiComponentId ids;
    stored.CollectRouteRangeIds(ids);
    EXPECT_EQ(ids.GetParentId().AsVector(), (std::vector<uint32_t>{0, 1, 1, 1}));
    EXPECT_EQ(ids.GetIds(), (std::vector<uint32_t>{1, 2}));

    ERIPRouter copy;
    copy = stored;
    ExpectSameFields(copy, stored);
    EXPECT_EQ(copy.GetRouteRange(2)->GetParent(), &copy);
    EXPECT_NE(copy.GetRouteRange(2), stored.GetRouteRange(2));

    ERIPRouter other;
    other.SetUpdateInterval(7);
    other.AddRouteRange(Range("10.70.0.0", 24, 1));
    stored.Swap(other);
    EXPECT_EQ(stored.GetUpdateInterval(), 7);
    EXPECT_EQ(other.GetUpdateInterval(), 45);
    EXPECT_EQ(stored.GetParent(), &server);
    EXPECT_EQ(other.GetParent(), nullptr);
    EXPECT_EQ(stored.GetRouteRangeList().Size(), 1u);
    EXPECT_EQ(stored.GetRouteRange(1)->GetParent(), &stored);
    EXPECT_EQ(other.GetRouteRange(2)->GetParent(), &other);
}
