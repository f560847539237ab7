#include <gtest/gtest.h>

#include <memory>

#include "eEventDataFamily.h"
#include "eFilterManager.h"
#include "eInterfaceItem.h"
#include "eInterfaceTable.h"
#include "eLSPOAMServer.h"
#include "lspoamTestSupport.h"
#include "recordingFilterManager.h"
#include "testArchiveUtil.h"

using namespace lspoamtest;
using namespace LSPOAM;

namespace {

using Event = EmProto_eHal::ConfigEventLSPOAM;
using I = ConfigLSPOAMInterface;

// Routers 1..3, router 1 with interfaces 1 and 2.
struct Tree {
    ConfigLSPOAMServer server;
    Tree()
    {
        for (int i = 1; i <= 3; ++i) server.AddRouter(ConfigLSPOAMRouter());
        Router(1).AddInterface(I());
        Router(1).AddInterface(I());
    }
    ConfigLSPOAMRouter& Router(uint32_t id) { return *server.GetRouterList().GetByID(id); }
    I& Interface(uint32_t id = 1) { return *Router(1).GetInterfaceList().GetByID(id); }
};

struct RecordingHooks : ELSPOAMServerHooks {
    std::vector<std::string> calls;
    void OnInterfaceEnabled(I& i, bool on) override { calls.push_back("ifEnabled " + Id(i) + Flag(on)); }
    void OnInterfaceIdChanged(I& i, uint32_t id) override { calls.push_back("ifId " + Id(i) + " " + std::to_string(id)); }
    void OnInterfaceLocalIdChanged(I&, uint32_t id) override { calls.push_back("ifLocal " + std::to_string(id)); }
    void OnRouterEnabled(ConfigLSPOAMRouter& r, bool on) override
    {
        calls.push_back("rtrEnabled " + std::to_string(r.GetLocalId()) + Flag(on));
    }
    void OnInterfaceRemoved(ConfigLSPOAMRouter& r, uint32_t id) override
    {
        // The interface is still there when the hooks hear of it.
        const bool present = r.GetInterfaceList().GetByID(id) != nullptr;
        calls.push_back("ifRemoved " + std::to_string(id) + (present ? " present" : " gone"));
    }
    void OnRouterAdded(ConfigLSPOAMServer&, uint32_t id) override { calls.push_back("rtrAdded " + std::to_string(id)); }
    void OnRouterRemoved(ConfigLSPOAMServer& s, uint32_t id) override
    {
        calls.push_back("rtrRemoved " + std::to_string(id) +
                        (s.GetRouterList().GetByID(id) != nullptr ? " present" : " gone"));
    }
    void OnServerEnabled(ConfigLSPOAMServer&, bool on) override { calls.push_back("server" + Flag(on)); }
    static std::string Id(const I& i) { return std::to_string(i.GetLocalId()); }
    static std::string Flag(bool on) { return on ? " on" : " off"; }
};

bool Edit(I& iface, uint32_t field, const EmProto_EBlob& value)
{
    EmProto_EArchive ar = Reader(value);
    const std::vector<uint32_t> fields{field};
    return iface.ProcessEdit(fields.begin(), fields.end(), ar);
}

}  // namespace

TEST(LSPOAMInterface, Defaults)
{
    const I iface;
    EXPECT_EQ(iface.GetOamFlags(), 0x42u);  // validate FEC and flag N
    EXPECT_EQ(iface.GetReplyMode(), 3);
    EXPECT_EQ(iface.GetDsAddressType(), I::kDsIPv4Unnumbered);
    EXPECT_EQ(iface.GetDsIpAddress().ToString(), "127.0.0.1");
    EXPECT_EQ(iface.GetEchoDestinationAddress().ToString(), "127.0.0.1");
    EXPECT_EQ(iface.GetDsInterfaceAddress().ToString(), "0.0.0.0");
    EXPECT_EQ(iface.GetPadTlvLength(), 1u);
    EXPECT_EQ(iface.GetEchoResponseTimeout(), 2000u);
    EXPECT_EQ(iface.GetEchoRequestInterval(), 180000u);
    EXPECT_EQ(iface.GetBfdTxInterval(), 1000u);
    EXPECT_EQ(iface.GetBfdMinRxInterval(), 1000u);
    EXPECT_EQ(iface.GetBfdMultiplier(), 3u);
    EXPECT_EQ(iface.GetBfdDiscriminatorStart(), 5000u);
    EXPECT_EQ(iface.GetBfdDiscriminatorEnd(), 10000u);
    EXPECT_FALSE(iface.IsDsAddressIPv6());
    EXPECT_FALSE(iface.IsDsAddressNumbered());
    EXPECT_EQ(ConfigLSPOAMRouter().GetRouterParameter(), 1u);
    EXPECT_EQ(ConfigLSPOAMServer().GetName(), "LSPOAM");
    EXPECT_EQ(ConfigLSPOAMServer().GetPortParameterByte(), 0);
}

TEST(LSPOAMInterface, EditTable)
{
    struct Case {
        uint32_t field;
        uint32_t value;
        uint32_t (I::*get)() const;
        uint32_t expected;
    };
    const Case cases[] = {
        {106, 0, &I::GetPadTlvLength, 1},
        {106, 70000, &I::GetPadTlvLength, 65535},
        {106, 300, &I::GetPadTlvLength, 300},
        {107, 0xDEADBEEF, &I::GetVendorTlvValue, 0xDEADBEEF},
        {108, 5, &I::GetEchoResponseTimeout, 5},
        {109, 1000, &I::GetEchoRequestInterval, 1000},
        {110, 5, &I::GetBfdTxInterval, 10},
        {110, 50, &I::GetBfdTxInterval, 50},
        {111, 9, &I::GetBfdMinRxInterval, 10},
        {112, 300, &I::GetBfdMultiplier, 255},
        {112, 7, &I::GetBfdMultiplier, 7},
        {113, 4, &I::GetBfdExtraValue, 4},
        {117, 20000, &I::GetBfdDiscriminatorStart, 9999},
        {117, 100, &I::GetBfdDiscriminatorStart, 100},
        {118, 100, &I::GetBfdDiscriminatorEnd, 5001},
        {118, 20000, &I::GetBfdDiscriminatorEnd, 20000},
        {124, 9, &I::GetDsInterfaceIndex, 9},
        {101, 77, &I::GetInterfaceId, 77},
    };
    for (const Case& c : cases) {
        I iface;
        ASSERT_TRUE(Edit(iface, c.field, Value(c.value))) << c.field;
        EXPECT_EQ((iface.*c.get)(), c.expected) << "edit " << c.field << " with " << c.value;
    }

    struct FlagCase {
        uint32_t field;
        uint32_t bit;
    };
    for (const FlagCase& f : {FlagCase{102, 0x01}, {103, 0x02}, {104, 0x04}, {105, 0x08}, {121, 0x10}, {122, 0x20},
                              {123, 0x40}}) {
        I iface;
        ASSERT_TRUE(Edit(iface, f.field, Value(true)));
        EXPECT_EQ(iface.GetOamFlags(), 0x42u | f.bit) << f.field;
        ASSERT_TRUE(Edit(iface, f.field, Value(false)));
        EXPECT_EQ(iface.GetOamFlags(), 0x42u & ~f.bit) << f.field;
    }

    I iface;
    ASSERT_TRUE(Edit(iface, 115, Value(uint8_t{1})));
    ASSERT_TRUE(Edit(iface, 116, Value(uint8_t{1})));
    ASSERT_TRUE(Edit(iface, 119, Value(uint8_t{1})));
    ASSERT_TRUE(Edit(iface, 120, Value(uint8_t{1})));
    EXPECT_EQ(iface.GetReplyMode(), 1);
    EXPECT_EQ(iface.GetPadTlvReplyAction(), 1);
    EXPECT_EQ(iface.GetCcType(), 1);
    EXPECT_EQ(iface.GetBfdCvType(), 1);
    ASSERT_TRUE(Edit(iface, 125, Value(Address("10.9.8.7"))));
    ASSERT_TRUE(Edit(iface, 127, Value(Address("10.1.1.1"))));
    EXPECT_EQ(iface.GetDsIpAddress().ToString(), "10.9.8.7");
    EXPECT_EQ(iface.GetDsInterfaceAddress().ToString(), "10.1.1.1");
    // Field 1 is the name; an unknown field and an empty list take nothing.
    ASSERT_TRUE(Edit(iface, 1, Value(std::string("east"))));
    EXPECT_EQ(iface.GetName(), "east");
    EXPECT_FALSE(Edit(iface, 200, Value(1u)));
    EmProto_EArchive ar = Reader(Value(1u));
    const std::vector<uint32_t> none;
    EXPECT_FALSE(iface.ProcessEdit(none.begin(), none.end(), ar));
}

TEST(LSPOAMInterface, EchoDestinationKeepsItsFirstOctet)
{
    I iface;
    ASSERT_TRUE(Edit(iface, 114, Value(Address("10.1.2.3"))));
    EXPECT_EQ(iface.GetEchoDestinationAddress().ToString(), "127.1.2.3");
    iface.SetEchoDestinationAddress(Address("192.168.0.9"));
    EXPECT_EQ(iface.GetEchoDestinationAddress().ToString(), "127.168.0.9");
}

TEST(LSPOAMInterface, DownstreamAddressTypeFollowsTheFamily)
{
    I iface;
    ASSERT_TRUE(Edit(iface, 126, Value(uint8_t{2})));
    EXPECT_EQ(iface.GetDsIpAddress(), Address("0::1"));
    EXPECT_TRUE(iface.IsDsAddressIPv6());
    EXPECT_TRUE(iface.IsDsAddressNumbered());
    iface.SetDsIpAddress(Address("2001:db8::5"));
    ASSERT_TRUE(Edit(iface, 126, Value(uint8_t{3})));
    EXPECT_EQ(iface.GetDsIpAddress(), Address("2001:db8::5"));  // IPv6 to IPv6: kept
    ASSERT_TRUE(Edit(iface, 126, Value(uint8_t{0})));
    EXPECT_EQ(iface.GetDsIpAddress().ToString(), "127.0.0.1");
}

TEST(LSPOAMInterface, DiscriminatorRangeStaysOrderedFromAnArchivedEdge)
{
    // Archived values are taken as they are; the edits still keep start
    // below end without wrapping.
    I odd;
    ASSERT_TRUE(Edit(odd, 118, Value(0xFFFFFFFFu)));
    ASSERT_TRUE(Edit(odd, 117, Value(0xFFFFFFF0u)));
    EXPECT_EQ(odd.GetBfdDiscriminatorStart(), 0xFFFFFFF0u);
    ASSERT_TRUE(Edit(odd, 118, Value(0u)));
    EXPECT_EQ(odd.GetBfdDiscriminatorEnd(), 0xFFFFFFF1u);
    EXPECT_LT(odd.GetBfdDiscriminatorStart(), odd.GetBfdDiscriminatorEnd());
}

TEST(LSPOAMInterface, ArchiveVersion4RoundTrip)
{
    I iface;
    iface.SetName("Interface7");
    iface.SetEnabled(true);
    iface.SetInterfaceId(33);
    iface.SetPadTlvLength(70);
    iface.SetVendorTlvValue(9);
    iface.SetEchoResponseTimeout(11);
    iface.SetEchoRequestInterval(12);
    iface.SetBfdTxInterval(13);
    iface.SetBfdMinRxInterval(14);
    iface.SetBfdMultiplier(15);
    iface.SetBfdExtraValue(16);
    iface.SetBfdDiscriminatorEnd(20000);
    iface.SetBfdDiscriminatorStart(17);
    iface.SetFlag(I::kFlagIncludeDsmapTlv | I::kFlagPeriodicPing, true);
    iface.SetDsInterfaceIndex(18);
    iface.SetDsAddressType(I::kDsIPv4Numbered);
    iface.SetDsInterfaceAddress(Address("10.0.0.18"));
    iface.SetDsIpAddress(Address("10.0.0.19"));
    iface.SetEchoDestinationAddress(Address("0.1.2.3"));
    iface.SetReplyMode(2);
    iface.SetPadTlvReplyAction(1);
    iface.SetCcType(1);
    iface.SetBfdCvType(1);
    I copy;
    ReadBack(copy, Archived(iface));
    EXPECT_EQ(Archived(copy), Archived(iface));
    EXPECT_EQ(copy.GetName(), "Interface7");
    EXPECT_TRUE(copy.IsEnabled());
    EXPECT_EQ(copy.GetOamFlags(), 0x53u);
    EXPECT_EQ(copy.GetDsInterfaceAddress().ToString(), "10.0.0.18");
    EXPECT_EQ(copy.GetEchoDestinationAddress().ToString(), "127.1.2.3");
    EXPECT_EQ(copy.GetBfdDiscriminatorStart(), 17u);
    EXPECT_EQ(copy.GetReplyMode(), 2);
}

namespace {

// An interface archive of an older version, written field by field.
EmProto_EBlob OlderInterface(int version)
{
    EmProto_EArchive ar = Writer();
    I().EmProto_eHal::ConfigComponent::SerializeOut(ar);
    ar << version;
    if (version >= 3) {
        ar << 0x15u << 21u;  // flags: periodic, include Pad TLV, include DS map
        Address("10.3.3.3").SerializeOut(ar);
        ar << uint8_t{0};  // IPv4 numbered
    }
    if (version >= 2) ar << 100u << 200u << uint8_t{1} << uint8_t{1};
    ar << 44u;  // interfaceId
    if (version <= 2) ar << true << false << true << true;
    ar << 8u << 9u << 10u << 11u << 12u << 13u << 14u << 15u;
    Address("127.0.0.2").SerializeOut(ar);
    ar << uint8_t{0} << uint8_t{1};
    return ar.GetBuffer();
}

}  // namespace

TEST(LSPOAMInterface, OlderArchiveVersions)
{
    I v1;
    ReadBack(v1, OlderInterface(1));
    EXPECT_EQ(v1.GetInterfaceId(), 44u);
    EXPECT_EQ(v1.GetOamFlags(), 0x4Du);  // bits 0x01-0x08 from the bools, 0x40 kept
    EXPECT_EQ(v1.GetBfdDiscriminatorStart(), 5000u);
    EXPECT_EQ(v1.GetCcType(), 0);
    EXPECT_EQ(v1.GetPadTlvLength(), 8u);
    EXPECT_EQ(v1.GetBfdExtraValue(), 15u);
    EXPECT_EQ(v1.GetEchoDestinationAddress().ToString(), "127.0.0.2");
    EXPECT_EQ(v1.GetPadTlvReplyAction(), 1);

    I v2;
    ReadBack(v2, OlderInterface(2));
    EXPECT_EQ(v2.GetOamFlags(), 0x4Du);
    EXPECT_EQ(v2.GetBfdDiscriminatorStart(), 100u);
    EXPECT_EQ(v2.GetBfdDiscriminatorEnd(), 200u);
    EXPECT_EQ(v2.GetCcType(), 1);
    EXPECT_EQ(v2.GetDsAddressType(), I::kDsIPv4Unnumbered);  // the version-3 fields keep their defaults
    EXPECT_EQ(v2.GetDsIpAddress().ToString(), "127.0.0.1");
    EXPECT_EQ(v2.GetDsInterfaceIndex(), 0u);

    I v3;
    ReadBack(v3, OlderInterface(3));
    EXPECT_EQ(v3.GetOamFlags(), 0x15u);
    EXPECT_EQ(v3.GetDsInterfaceIndex(), 21u);
    EXPECT_EQ(v3.GetDsIpAddress().ToString(), "10.3.3.3");
    EXPECT_EQ(v3.GetDsAddressType(), I::kDsIPv4Numbered);
    EXPECT_EQ(v3.GetDsInterfaceAddress().ToString(), "0.0.0.0");
    EXPECT_EQ(v3.GetInterfaceId(), 44u);

    for (int bad : {0, 5}) {
        I iface;
        EXPECT_EQ(SerializeErrorOf([&] { ReadBack(iface, OlderInterface(bad)); }),
                  "LSPOAM::ConfigLSPOAMInterface::SerializeIn")
            << bad;
    }
}

TEST(LSPOAMRouter, ArchiveEditsAndNames)
{
    ConfigLSPOAMRouter router;
    router.SetRouterParameter(0);
    EXPECT_EQ(router.GetRouterParameter(), 1u);
    EmProto_EArchive ar = Reader(Value(0u));
    const std::vector<uint32_t> parameter{101};
    ASSERT_TRUE(router.ProcessEdit(parameter.begin(), parameter.end(), ar));
    EXPECT_EQ(router.GetRouterParameter(), 1u);
    router.SetRouterParameter(7);
    for (int i = 0; i < 3; ++i) router.AddInterface(I());
    EXPECT_EQ(router.GetInterfaceList().GetByID(3)->GetName(), "Interface3");

    ConfigLSPOAMRouter copy;
    ReadBack(copy, Archived(router));
    EXPECT_EQ(copy.GetRouterParameter(), 7u);
    EXPECT_EQ(copy.GetInterfaceList().GetCount(), 3u);
    EmProto_EComponentId path;
    copy.GetInterfaceList().GetByID(2)->GetIDPath(path);
    ASSERT_GE(path.GetLength(), 2u);
    EXPECT_EQ(path.GetId(static_cast<int>(path.GetLength()) - 2), 102u);
    EXPECT_EQ(path.GetLastId(), 2u);

    // Edit 102 replaces the whole interface list.
    ConfigLSPOAMRouter other;
    other.AddInterface(I());
    EmProto_EArchive list = Writer();
    other.GetInterfaceList().SerializeOut(list);
    EmProto_EArchive in = Reader(list.GetBuffer());
    const std::vector<uint32_t> interfaces{102};
    ASSERT_TRUE(copy.ProcessEdit(interfaces.begin(), interfaces.end(), in));
    EXPECT_EQ(copy.GetInterfaceList().GetCount(), 1u);

    EmProto_EArchive v2 = Writer();
    router.EmProto_eHal::ConfigComponent::SerializeOut(v2);
    v2 << 2 << 7u;
    EXPECT_EQ(SerializeErrorOf([&] { ReadBack(copy, v2.GetBuffer()); }), "LSPOAM::ConfigLSPOAMRouter::SerializeIn");
}

TEST(LSPOAMServer, HooksHearChangesRemovalsFirst)
{
    Tree t;
    auto hooks = std::make_shared<RecordingHooks>();
    t.server.GetHooks().Add("test", hooks);
    t.server.SetEnabled(true);
    t.Router(2).SetEnabled(true);
    t.Interface(2).SetEnabled(false);
    t.Interface(2).SetInterfaceId(5);
    EXPECT_EQ(t.Router(1).AddInterface(I()), 3u);
    EXPECT_TRUE(t.Router(1).RemoveInterface(3));
    EXPECT_EQ(t.server.AddRouter(ConfigLSPOAMRouter()), 4u);
    EXPECT_TRUE(t.server.RemoveRouter(4));
    EXPECT_FALSE(t.server.RemoveRouter(4));
    const std::vector<std::string> expected = {
        "server on",      "rtrEnabled 2 on", "ifEnabled 2 off", "ifId 2 5",         "ifLocal 3",
        "ifRemoved 3 present", "rtrAdded 4",  "rtrRemoved 4 present", "rtrRemoved 4 gone"};
    EXPECT_EQ(hooks->calls, expected);

    // A copy of the server keeps no listeners; an interface outside a tree
    // tells nobody.
    ConfigLSPOAMServer copy(t.server);
    EXPECT_EQ(copy.GetHooks().Size(), 0u);
    I loose;
    EXPECT_EQ(loose.GetHooks(), nullptr);
    loose.SetEnabled(true);
    EXPECT_EQ(hooks->calls.size(), expected.size());
}

// The two lists keep their names and numbers through copies and
// assignments; an interface's ID reaches the hooks once per insertion or
// modification inside the server, never from a copy, an assignment or an
// archive read outside the server's list.
TEST(LSPOAMServer, ListsKeepTheirNumbersAndInterfaceIdsReachTheHooksOnce)
{
    Tree t;
    t.server.GetRouterList().SetLocalId(7);
    t.Router(1).GetInterfaceList().SetLocalId(7);
    ConfigLSPOAMServer copy(t.server);
    ConfigLSPOAMServer assigned;
    assigned = t.server;
    for (const ConfigLSPOAMServer* s : {&copy, &assigned}) {
        EXPECT_EQ(s->GetRouterList().GetName(), "RouterList");
        EXPECT_EQ(s->GetRouterList().GetLocalId(), 101u);
        const ConfigLSPOAMRouter& r = *s->GetRouterList().GetByID(1);
        EXPECT_EQ(r.GetInterfaceList().GetName(), "InterfaceList");
        EXPECT_EQ(r.GetInterfaceList().GetLocalId(), 102u);
        EXPECT_EQ(r.GetInterfaceList().GetParentComponent(), &r);
    }

    auto hooks = std::make_shared<RecordingHooks>();
    t.server.GetHooks().Add("test", hooks);
    ASSERT_TRUE(t.Router(1).ModifyInterfaceByID(2, I()));
    ASSERT_TRUE(t.Router(1).ModifyInterfaceByID(2, t.Interface(2)));
    EXPECT_EQ(hooks->calls, std::vector<std::string>{"ifLocal 2"});
    hooks->calls.clear();
    t.Router(2) = t.Router(1);
    t.server.AddRouter(t.Router(1));
    assigned.GetHooks().Add("test", hooks);
    ReadBack(assigned, Archived(t.server));
    EXPECT_EQ(hooks->calls, std::vector<std::string>{"rtrAdded 4"});
}

TEST(LSPOAMServer, PathsAndLookups)
{
    Tree t;
    EmProto_EComponentId path;
    t.Interface(2).GetIDPath(path);
    EXPECT_EQ(path, Path({101, 1, 102, 2}));
    const int exact = ConfigLSPOAMServer::kMatchExact;
    const int prefix = ConfigLSPOAMServer::kMatchPrefix;
    EXPECT_EQ(t.server.FindRouter(Path({101, 2}), exact), &t.Router(2));
    EXPECT_EQ(t.server.FindRouter(Path({101, 1, 102, 1}), exact), nullptr);
    EXPECT_EQ(t.server.FindRouter(Path({101, 1, 102, 1}), prefix), &t.Router(1));
    EXPECT_EQ(t.server.FindRouter(Path({102, 1}), prefix), nullptr);
    EXPECT_EQ(t.server.FindInterface(Path({101, 1, 102, 2}), exact), &t.Interface(2));
    EXPECT_EQ(t.server.FindInterface(Path({101, 1, 103, 1}), prefix), nullptr);
    EXPECT_EQ(t.server.FindInterface(Path({101, 1, 102, 9}), exact), nullptr);
    EXPECT_EQ(t.Interface(1).GetRouter(), &t.Router(1));
    EXPECT_EQ(t.Router(1).GetServer(), &t.server);
}

TEST(LSPOAMServer, Commands)
{
    Tree t;
    Event event;
    EmProto_EComponentId created;
    ASSERT_TRUE(t.server.ApplyConfigEvent(Command(5, {101}, {77}, Archived(ConfigLSPOAMRouter())), &event, &created));
    EXPECT_EQ(created, Path({101, 4}));
    EXPECT_EQ(event.GetMultiComponentId().GetIds(), std::vector<uint32_t>{4});
    EXPECT_EQ(event.GetServer(), &t.server);
    ASSERT_TRUE(t.server.ApplyConfigEvent(Command(5, {101, 2, 102}, {}, Archived(I())), &event, &created));
    EXPECT_EQ(created, Path({101, 2, 102, 1}));
    EXPECT_EQ(t.Router(2).GetInterfaceList().GetByID(1)->GetName(), "Interface1");
    // The tree has no third level.
    EXPECT_FALSE(t.server.ApplyConfigEvent(Command(5, {101, 1, 103}, {}, Archived(I())), &event));
    EXPECT_EQ(event.GetCommandType(), 5);
    EXPECT_EQ(event.GetMultiComponentId().GetCount(), 0u);

    ASSERT_TRUE(t.server.ApplyConfigEvent(Command(3, {101, 1, 102}, {2}), &event));
    EXPECT_TRUE(t.Interface(2).IsEnabled());
    ASSERT_TRUE(t.server.ApplyConfigEvent(Command(7, {101, 1, 102}, {2}, Value(0u), {106}), &event));
    EXPECT_EQ(t.Interface(2).GetPadTlvLength(), 1u);
    EXPECT_EQ(event.GetComponentId(), Path({106}));
    ASSERT_TRUE(t.server.ApplyConfigEvent(Command(7, {101}, {3}, Value(0u), {101}), &event));
    EXPECT_EQ(t.Router(3).GetRouterParameter(), 1u);

    I replacement;
    replacement.SetInterfaceId(99);
    ASSERT_TRUE(t.server.ApplyConfigEvent(Command(2, {101, 1, 102}, {1}, Archived(replacement)), &event));
    EXPECT_EQ(t.Interface(1).GetInterfaceId(), 99u);
    EXPECT_EQ(t.Interface(1).GetLocalId(), 1u);

    ASSERT_TRUE(t.server.ApplyConfigEvent(Command(6, {101, 1, 102}, {1, 2}), &event));
    EXPECT_EQ(t.Router(1).GetInterfaceList().GetCount(), 0u);
    ASSERT_TRUE(t.server.ApplyConfigEvent(Command(6, {101}, {2, 3}), &event));
    EXPECT_EQ(t.server.GetRouterList().GetCount(), 2u);

    // The server itself: enable, the protocol switch (edit 102), replace.
    ASSERT_TRUE(t.server.ApplyConfigEvent(Command(3, {}, {}), &event));
    EXPECT_TRUE(t.server.IsEnabled());
    ASSERT_TRUE(t.server.ApplyConfigEvent(Command(7, {}, {}, Value(true), {102}), &event));
    EXPECT_TRUE(t.server.GetPortValue());
    ConfigLSPOAMServer fresh;
    fresh.AddRouter(ConfigLSPOAMRouter());
    ASSERT_TRUE(t.server.ApplyConfigEvent(Command(2, {}, {}, Archived(fresh)), &event));
    EXPECT_EQ(t.server.GetRouterList().GetCount(), 1u);
    EXPECT_FALSE(t.server.GetPortValue());
}

TEST(LSPOAMServer, ArchiveAndReset)
{
    Tree t;
    t.server.SetPortValue(1);
    EmProto_EInterfaceTable table;
    t.server.SetInterfaceTable(&table);
    ConfigLSPOAMServer copy;
    ReadBack(copy, Archived(t.server));
    EXPECT_EQ(Archived(copy), Archived(t.server));
    EXPECT_TRUE(copy.GetPortValue());
    EXPECT_EQ(copy.GetRouterList().GetByID(1)->GetInterfaceList().GetCount(), 2u);

    // Fewer than two bytes reset the server; the interface table stays.
    ReadBack(t.server, EmProto_EBlob("1", 1));
    EXPECT_EQ(t.server.GetRouterList().GetCount(), 0u);
    EXPECT_EQ(t.server.GetInterfaceTable(), &table);

    EmProto_EArchive v2 = Writer();
    copy.EmProto_eHal::ConfigComponent::SerializeOut(v2);
    v2 << 2 << true;
    EXPECT_EQ(SerializeErrorOf([&] { ReadBack(copy, v2.GetBuffer()); }), "LSPOAM::ConfigLSPOAMServer::SerializeIn");
}

TEST(LSPOAMServer, PortInterfaceLookups)
{
    Tree t;
    EXPECT_EQ(t.Interface().GetInterfaceItem(), nullptr);  // no table
    EmProto_EInterfaceTable table;
    EmProto_EInterfaceItem item;
    item.SetDescription("eth-1");
    const uint32_t id = table.AddInterface(item);
    t.server.SetInterfaceTable(&table);
    t.Interface().SetInterfaceId(id);
    ASSERT_NE(t.Interface().GetInterfaceDescription(), nullptr);
    EXPECT_EQ(*t.Interface().GetInterfaceDescription(), "eth-1");
    EXPECT_EQ(t.Router(1).GetInterfaceItem(id), t.server.FindPortInterface(id));
}

TEST(LSPOAMServer, UdpPortsCloseAsTheyOpened)
{
    RecordingFilterManager filters;
    OpenLspOamUdpPorts(&filters);
    CloseLspOamUdpPorts(&filters);
    OpenLspOamUdpPorts(nullptr);
    EXPECT_EQ(filters.calls, (std::vector<std::string>{"add udp 3784 4784 3503", "remove udp 3784 4784 3503"}));
}
