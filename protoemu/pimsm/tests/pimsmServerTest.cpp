// The PIM-SM root: path lookups, the named observers and their order, the
// port's PIM filters with and without the hardware filter, and the host's
// commands over the server and the seven list kinds.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "eCommandLog.h"
#include "eInterfaceAccessor.h"
#include "eInterfaceItem.h"
#include "eInterfaceTable.h"
#include "pimsmObjects.h"
#include "recordingFilterManager.h"
#include "testArchiveUtil.h"
#include "testsupport/temporaryRoot.h"

using namespace pimsmtest;

namespace {

EmProto_EComponentId P(std::vector<uint32_t> ids) { return EmProto_EComponentId(ids); }

// Every notification as one line, in the order they came.
class RecordingHooks : public EPIMSMServerHooks {
public:
    explicit RecordingHooks(std::vector<std::string>& lines, std::string name = "") : m_lines(lines), m_name(name) {}
    void Attach(EPIMSMServer&) override { Add("attach"); }
    void Detach(EPIMSMServer&) override { Add("detach"); }
    void InterfaceEnabledChanged(const EPIMSMInterface& i, bool on) override
    {
        Add("interface " + std::to_string(i.GetLocalId()) + " enabled " + std::to_string(on) + " was " +
            std::to_string(i.IsEnabled()));
    }
    void InterfaceReferenceChanged(const EPIMSMInterface&, uint32_t id) override
    {
        Add("interface reference " + std::to_string(id));
    }
    void InterfaceIdChanged(const EPIMSMInterface&, uint32_t id) override { Add("interface id " + std::to_string(id)); }
    void RouterEnabledChanged(const EPIMSMRouter& r, bool on) override
    {
        Add("router " + std::to_string(r.GetLocalId()) + " enabled " + std::to_string(on) + " was " +
            std::to_string(r.IsEnabled()));
    }
    void InterfaceRemoved(const EPIMSMRouter& r, uint32_t id) override
    {
        Add("interface removed " + std::to_string(id) + " of " + std::to_string(r.GetInterfaces().Size()));
    }
    void RouterAdded(EPIMSMServer& s, uint32_t id) override
    {
        Add("router added " + std::to_string(id) + " of " + std::to_string(s.GetRouters().Size()));
    }
    void RouterRemoved(EPIMSMServer& s, uint32_t id) override
    {
        Add("router removed " + std::to_string(id) + " of " + std::to_string(s.GetRouters().Size()));
    }
    void ServerEnabledChanged(EPIMSMServer& s, bool on) override
    {
        Add("server enabled " + std::to_string(on) + " was " + std::to_string(s.IsEnabled()));
    }

private:
    void Add(const std::string& line) { m_lines.push_back(m_name + line); }
    std::vector<std::string>& m_lines;
    std::string m_name;
};

// A server with router 1, its interface 1 and one range of each kind (id 1).
EPIMSMServer Tree()
{
    EPIMSMServer server;
    EPIMSMInterface iface;
    iface.AddMulticastGroupRangeCopy(EPIMSMMulticastGroupRange());
    iface.AddRegisterRangeCopy(EPIMSMRegisterRange());
    iface.AddAssertRangeCopy(EPIMSMAssertRange());
    iface.AddDataMDTRangeCopy(EPIMSMDataMDTRange());
    iface.AddCRPRangeCopy(EPIMSMCRPRange());
    EPIMSMRouter router;
    router.AddInterfaceCopy(iface);
    server.AddRouterCopy(router);
    return server;
}

template <class T>
std::string Data(const T& value)
{
    EmProto_EArchive ar = TestWriter();
    ar << value;
    return ar.ToText();
}

ESingleCommand Command(int type, std::vector<uint32_t> parent, std::vector<uint32_t> ids, const std::string& data = "",
                       std::vector<uint32_t> fields = {})
{
    ESingleCommand c;
    c.SetType(type);
    c.SetMultiComponentId(EmProto_EMultiComponentId(parent, ids));
    c.GetDataRef().Assign(data.data(), static_cast<unsigned>(data.size()));
    c.SetPath(fields);
    return c;
}

std::string Named(const EmProto_eHal::EmProto_ConfigEvent& e)
{
    std::vector<uint32_t> parent;
    e.GetMultiComponentId().GetParentPath(parent);
    std::string out = std::to_string(e.GetCommandType()) + " [";
    for (uint32_t id : parent) out += std::to_string(id) + " ";
    out += "] {";
    for (uint32_t id : e.GetMultiComponentId().GetIds()) out += std::to_string(id) + " ";
    return out + "}";
}

TEST(PimsmPaths, EachLookupWalksItsOwnSelectors)
{
    EPIMSMServer server = Tree();
    EXPECT_NE(server.FindRouter(P({0, 1, 1})), nullptr);
    EXPECT_NE(server.FindRouter(P({7, 1, 1})), nullptr);
    EXPECT_EQ(server.FindRouter(P({0, 2, 1})), nullptr);
    EXPECT_EQ(server.FindRouter(P({0, 1})), nullptr);
    EXPECT_EQ(server.FindRouter(P({0, 1, 1, 1})), nullptr);
    EXPECT_NE(server.FindRouter(P({0, 1, 1, 1}), EPIMSMServer::kMatchPrefix), nullptr);
    EXPECT_NE(server.FindInterface(P({0, 1, 1, 1, 1})), nullptr);
    EXPECT_NE(server.FindMulticastGroupRange(P({0, 1, 1, 1, 1, 2, 1})), nullptr);
    EXPECT_NE(server.FindRegisterRange(P({0, 1, 1, 1, 1, 3, 1})), nullptr);
    EXPECT_NE(server.FindAssertRange(P({0, 1, 1, 1, 1, 4, 1})), nullptr);
    EXPECT_NE(server.FindDataMDTRange(P({0, 1, 1, 1, 1, 21, 1})), nullptr);
    EXPECT_EQ(server.FindDataMDTRange(P({0, 1, 1, 1, 1, 30, 1})), nullptr);
    EXPECT_NE(server.FindCRPRange(P({0, 1, 1, 1, 1, 30, 1})), nullptr);
    EXPECT_EQ(server.FindCRPRange(P({0, 1, 1, 1, 1, 30, 2})), nullptr);
    EXPECT_NE(server.FindInterfaceList(P({0, 1, 1})), nullptr);
    EXPECT_NE(server.FindCRPRangeList(P({0, 1, 1, 1, 1})), nullptr);
    EXPECT_NE(server.FindCRPRangeList(P({0, 1, 1, 1, 1, 30})), nullptr);
    EXPECT_EQ(server.FindCRPRangeList(P({0, 1, 1, 1, 1, 21})), nullptr);
    EXPECT_NE(server.FindRouterList(P({0, 1})), nullptr);
    EmProto_EComponentId path;
    server.FindCRPRange(P({0, 1, 1, 1, 1, 30, 1}))->GetIDPath(path);
    EXPECT_EQ(path.AsVector(), (std::vector<uint32_t>{0, 1, 1, 1, 1, 30, 1}));
}

TEST(PimsmHooks, ObserversHearEachChangeBeforeItOrAfterAnAdd)
{
    std::vector<std::string> lines;
    EPIMSMServer server = Tree();
    server.RegisterHooks("b", std::make_shared<RecordingHooks>(lines, "b: "));
    server.RegisterHooks("a", std::make_shared<RecordingHooks>(lines, "a: "));
    server.SetEnabled(true);
    server.GetRouter(1)->SetEnabled(true);
    server.GetRouter(1)->FindInterface(1)->SetEnabled(true);
    server.GetRouter(1)->FindInterface(1)->SetInterfaceId(9);
    server.AddRouterCopy(EPIMSMRouter());
    server.GetRouter(1)->RemoveInterface(1);
    server.RemoveRouter(2);
    server.UnregisterHooks("b");
    server.UnregisterHooks("b");
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "b: attach", "a: attach", "a: server enabled 1 was 0", "b: server enabled 1 was 0",
                         "a: router 1 enabled 1 was 0", "b: router 1 enabled 1 was 0",
                         "a: interface 1 enabled 1 was 0", "b: interface 1 enabled 1 was 0",
                         "a: interface reference 9", "b: interface reference 9", "a: router added 2 of 2",
                         "b: router added 2 of 2", "a: interface removed 1 of 1", "b: interface removed 1 of 1",
                         "a: router removed 2 of 2", "b: router removed 2 of 2", "b: detach"}));
    // A copy has no observers.
    lines.clear();
    EPIMSMServer copy(server);
    copy.SetEnabled(false);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(copy.GetRouter(1)->GetInterfaces().Size(), 0u);
}

TEST(PimsmPortFilters, TheHardwareFilterTakesThePimTypesWhereThePortHasOne)
{
    struct Case {
        bool hardware;
        bool skipJoinPrune;
        std::vector<std::string> set;
        std::vector<std::string> cleared;
    };
    const Case cases[] = {
        {false, false, {"add udp 3232", "add ip 103"}, {"remove udp 3232", "remove ip 103"}},
        {true, false, {"add udp 3232", "add pim 0 1 2 3 4 8"}, {"remove udp 3232", "remove pim 0 1 2 3 4 8"}},
        {true, true, {"add udp 3232", "add pim 0 1 2 4 8"}, {"remove udp 3232", "remove pim 0 1 2 3 4 8"}},
    };
    for (const Case& c : cases) {
        EPIMSMServer::SetHwFilterQuery([&] { return c.hardware; });
        RecordingFilterManager set;
        EPIMSMServer::SetPimPortFilters(set, c.skipJoinPrune);
        EXPECT_EQ(set.calls, c.set);
        RecordingFilterManager cleared;
        EPIMSMServer::ClearPimPortFilters(cleared);
        EXPECT_EQ(cleared.calls, c.cleared);
    }
    EPIMSMServer::SetHwFilterQuery(nullptr);
}

// Without an answer set, the port's own capability decides: the port
// support library reads bit 8 of the port's filter capabilities, and a
// port without the file has no hardware filter.
TEST(PimsmPortFilters, ThePortsCapabilityChoosesTheHardwareFilter)
{
    testsupport::TemporaryRoot root(testsupport::TemporaryRoot::kNoFolders);
    ASSERT_FALSE(root.Path().empty());
    EPIMSMServer::SetHwFilterQuery(nullptr);
    struct Case {
        const char* capabilities;  // null: no capability file
        bool skipJoinPrune;
        std::vector<std::string> set;
        std::vector<std::string> cleared;
    };
    const Case cases[] = {
        {nullptr, false, {"add udp 3232", "add ip 103"}, {"remove udp 3232", "remove ip 103"}},
        {"4\n", false, {"add udp 3232", "add ip 103"}, {"remove udp 3232", "remove ip 103"}},
        {"8\n", false, {"add udp 3232", "add pim 0 1 2 3 4 8"}, {"remove udp 3232", "remove pim 0 1 2 3 4 8"}},
        {"12\n", true, {"add udp 3232", "add pim 0 1 2 4 8"}, {"remove udp 3232", "remove pim 0 1 2 3 4 8"}},
    };
    for (const Case& c : cases) {
        const std::string file = root / "/proc/sys/net/ovcap/filter_capable";
        std::remove(file.c_str());
        if (c.capabilities != nullptr) {
            ASSERT_TRUE(root.Write("/proc/sys/net/ovcap/filter_capable", c.capabilities));
        }
        EXPECT_EQ(EPIMSMServer::PortSupportsPIMHwFilter(), c.set.back() != "add ip 103")
            << (c.capabilities ? c.capabilities : "no file");
        RecordingFilterManager set;
        EPIMSMServer::SetPimPortFilters(set, c.skipJoinPrune);
        EXPECT_EQ(set.calls, c.set);
        RecordingFilterManager cleared;
        EPIMSMServer::ClearPimPortFilters(cleared);
        EXPECT_EQ(cleared.calls, c.cleared);
    }
}

struct KindCase {
    const char* kind;
    std::vector<uint32_t> list;  // parent path of the kind's list
    std::string item;            // an archived item of the kind
    std::function<size_t(EPIMSMServer&)> count;
};

std::vector<KindCase> Kinds()
{
    const auto iface = [](EPIMSMServer& s) { return s.GetRouter(1)->FindInterface(1); };
    return {
        {"router", {0, 1}, Data(EPIMSMRouter()), [](EPIMSMServer& s) { return s.GetRouters().Size(); }},
        {"interface", {0, 1, 1, 1}, Data(EPIMSMInterface()),
         [](EPIMSMServer& s) { return s.GetRouter(1)->GetInterfaces().Size(); }},
        {"group range", {0, 1, 1, 1, 1, 2}, Data(EPIMSMMulticastGroupRange()),
         [=](EPIMSMServer& s) { return iface(s)->GetMulticastGroupRanges().Size(); }},
        {"register range", {0, 1, 1, 1, 1, 3}, Data(EPIMSMRegisterRange()),
         [=](EPIMSMServer& s) { return iface(s)->GetRegisterRanges().Size(); }},
        {"assert range", {0, 1, 1, 1, 1, 4}, Data(EPIMSMAssertRange()),
         [=](EPIMSMServer& s) { return iface(s)->GetAssertRanges().Size(); }},
        {"data MDT range", {0, 1, 1, 1, 1, 21}, Data(EPIMSMDataMDTRange()),
         [=](EPIMSMServer& s) { return iface(s)->GetDataMDTRanges().Size(); }},
        {"C-RP range", {0, 1, 1, 1, 1, 30}, Data(EPIMSMCRPRange()),
         [=](EPIMSMServer& s) { return iface(s)->GetCRPRanges().Size(); }},
    };
}

TEST(PimsmCommands, EveryListKindTakesAddEnableEditReplaceAndRemove)
{
    for (const KindCase& k : Kinds()) {
        SCOPED_TRACE(k.kind);
        EPIMSMServer server = Tree();
        const size_t before = k.count(server);
        EmProto_eHal::ConfigEventPIMSM event;
        EmProto_EComponentId created;
        ASSERT_TRUE(server.ApplyConfigEvent(Command(5, k.list, {}, k.item), &event, &created));
        EXPECT_EQ(k.count(server), before + 1);
        std::vector<uint32_t> expected = k.list;
        expected[0] = 0;
        expected.push_back(2);
        EXPECT_EQ(created.AsVector(), expected);
        std::vector<uint32_t> object = expected;
        // Enable names the new object and an absent one: the event names
        // only the one changed.
        ASSERT_TRUE(server.ApplyConfigEvent(Command(3, k.list, {2, 99}), &event));
        std::vector<uint32_t> parent;
        event.GetMultiComponentId().GetParentPath(parent);
        EXPECT_EQ(event.GetMultiComponentId().GetIds(), (std::vector<uint32_t>{2}));
        EXPECT_TRUE(server.ApplyConfigEvent(Command(2, k.list, {2}, k.item), &event));
        EXPECT_FALSE(server.ApplyConfigEvent(Command(2, k.list, {}, k.item), &event));
        EXPECT_FALSE(server.ApplyConfigEvent(Command(6, k.list, {99}), &event));
        EXPECT_TRUE(server.ApplyConfigEvent(Command(6, k.list, {2, 99}), &event));
        EXPECT_EQ(k.count(server), before);
        EXPECT_EQ(Named(event), "6 [" + [&] {
            std::string s;
            for (uint32_t id : k.list) s += std::to_string(id) + " ";
            return s;
        }() + "] {2 99 }");
    }
}

TEST(PimsmCommands, TheServerAndItsFieldsAndTheAccessorFallback)
{
    std::vector<std::string> lines;
    EPIMSMServer server = Tree();
    server.RegisterHooks("r", std::make_shared<RecordingHooks>(lines));
    EmProto_eHal::ConfigEventPIMSM event;
    ASSERT_TRUE(server.ApplyConfigEvent(Command(7, {}, {}, Data(std::string("10.0.0.0/8")), {12}), &event));
    EXPECT_EQ(FormatFilterList(server.GetSrcIpFilters()), "10.0.0.0/8");
    EXPECT_EQ(Named(event), "7 [] {}");
    ASSERT_TRUE(server.ApplyConfigEvent(Command(3, {}, {}), &event));
    EXPECT_TRUE(server.IsEnabled());
    // An interface edit of an id it refuses goes to its accessor; so does a
    // range's.
    ASSERT_TRUE(server.ApplyConfigEvent(
        Command(7, {0, 1, 1, 1}, {1}, Data(std::vector<uint32_t>{5}), {EInterfaceAccessor::kFieldIds}), &event));
    EXPECT_EQ(server.GetRouter(1)->FindInterface(1)->GetInterfaceTableId(), 5u);
    EXPECT_EQ(lines.back(), "interface reference 5");
    EXPECT_EQ(event.GetComponentId().AsVector(), (std::vector<uint32_t>{EInterfaceAccessor::kFieldIds}));
    EXPECT_TRUE(server.ApplyConfigEvent(Command(7, {0, 1, 1, 1, 1, 4}, {1}, Data(std::string("uplink")),
                                                {EInterfaceAccessor::kFieldDescription}),
                                        &event));
    EXPECT_FALSE(server.ApplyConfigEvent(Command(7, {0, 1, 1, 1}, {9}, Data(1u), {2}), &event));
    // A router added under any element 0.
    EmProto_EComponentId created;
    ASSERT_TRUE(server.ApplyConfigEvent(Command(5, {9, 1}, {}, Data(EPIMSMRouter())), &event, &created));
    EXPECT_EQ(Named(event), "5 [0 1 ] {2 }");
    // A selector of no list, and a type of no command.
    EXPECT_FALSE(server.ApplyConfigEvent(Command(5, {0, 1, 1, 1, 1, 22}, {}, Data(EPIMSMCRPRange())), &event));
    EXPECT_FALSE(server.ApplyConfigEvent(Command(8, {0, 1}, {1}), &event));
    EXPECT_EQ(Named(event), "8 [] {}");
    // Replacing the whole server.
    EPIMSMServer other;
    other.SetParam3(77);
    ASSERT_TRUE(server.ApplyConfigEvent(Command(2, {}, {}, Data(other)), &event));
    EXPECT_EQ(server.GetParam3(), 77u);
    EXPECT_EQ(server.GetRouters().Size(), 0u);
    EmProto_EMultiComponentId made;
    EXPECT_TRUE(server.ApplyConfigEvent(Command(5, {0, 1}, {}, Data(EPIMSMRouter())), &made));
    EXPECT_EQ(made.GetCount(), 1u);
    // A host's download names the root by its own path [0].
    EPIMSMServer downloaded;
    downloaded.SetEnabled(true);
    downloaded.SetParam3(78);
    server.SetEnabled(false);
    ASSERT_TRUE(server.ApplyConfigEvent(Command(2, {}, {0}, Data(downloaded)), &event));
    EXPECT_EQ(server.GetParam3(), 78u);
    EXPECT_TRUE(server.IsEnabled());
    ASSERT_TRUE(server.ApplyConfigEvent(Command(4, {}, {0}), &event));
    EXPECT_FALSE(server.IsEnabled());
}

}  // namespace

namespace {

TEST(PimsmInterfaceTable, TheTypeAndDescriptionComeFromThePortsInterface)
{
    EmProto_EInterfaceTable table;
    struct Case {
        int kind;
        int type;
    };
    const Case cases[] = {{kInterfaceKindEthernet, 0}, {kInterfaceKindPpp, 0}, {kInterfaceKindGre, 2},
                          {kInterfaceKindRouted, 1}};
    EPIMSMServer server = Tree();
    server.SetInterfaceTable(&table);
    EPIMSMInterface& iface = *server.GetRouter(1)->FindInterface(1);
    EXPECT_EQ(iface.GetInterfaceType(), 0);
    EXPECT_EQ(iface.GetInterfaceDescription(), nullptr);
    for (const Case& c : cases) {
        EmProto_EInterfaceItem item;
        item.SetEncapsulationKind(c.kind);
        item.SetDescription("if" + std::to_string(c.kind));
        iface.SetInterfaceId(table.AddInterface(item));
        EXPECT_EQ(iface.GetInterfaceType(), c.type) << c.kind;
        EXPECT_EQ(std::string(iface.GetInterfaceDescription()), "if" + std::to_string(c.kind));
    }
    EPIMSMInterface alone;
    alone.SetInterfaceId(1);
    EXPECT_EQ(alone.GetInterfaceItem(), nullptr);
}

}  // namespace
