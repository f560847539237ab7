// The EIGRP objects beyond their field tables: the older archive versions,
// the refused ones, the edit clamps, the one interface of a router, the
// interface reference and its name, and the observers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "configCommandTestSupport.h"
#include "eigrpTestSupport.h"

using namespace eigrptest;
using configtest::Value;

namespace {

// The component part of an object, as its base class writes it.
std::string ComponentText(const EmProto_eHal::ConfigComponent& c)
{
    EmProto_EArchive ar = TestWriter();
    c.SerializeOut(ar);
    return ar.ToText();
}

std::string Tokens(std::initializer_list<unsigned> values)
{
    std::string text;
    for (unsigned v : values) text += std::to_string(v) + " ";
    return text;
}

template <class T>
T ReadText(const std::string& text)
{
    T object;
    EmProto_EArchive ar = TestReader(text);
    object.SerializeIn(ar);
    EXPECT_EQ(ar.Remaining(), 0u);
    return object;
}

std::string EmptyList() { return ArchiveText(ConfigEigrpRouter().GetInterfaceList()); }

// A router archive of `version` with the optional words it carries: 119
// is 1 and 117 true wherever they are written.
std::string RouterArchive(unsigned version)
{
    std::string text = ComponentText(ConfigEigrpRouter()) + std::to_string(version) + " ";
    if (version >= 4) text += "1 ";
    if (version >= 3) text += "1 ";
    // 118, 104, 105, 106, K1..K5, the versions, 103.
    text += Tokens({9, 8, 7, 0, 2, 2, 2, 2, 2, 5, 6, 14, 15, 4});
    return text + EmptyList() + EmptyList() + "0 ";
}

// An interface archive of `version` whose item word is 7.
std::string InterfaceArchive(unsigned version)
{
    std::string text = ComponentText(ConfigEigrpInterface()) + std::to_string(version) + " ";
    if (version >= 4) {
        ConfigEigrpInterface named;
        named.SetInterfaceId(3);
        text += ArchiveText(named.GetReference());
    }
    if (version >= 3) text += "1 ";
    // Hello, hold time, flag 104, the item word, 105, bandwidth, 107, 108,
    // reliability.
    return text + Tokens({6, 18, 1, 7, 2, 100, 3, 4, 5});
}

}  // namespace

TEST(EIGRPConfig, ADefaultRouterArchivesAndReadsBack)
{
    const ConfigEigrpRouter read = ReadText<ConfigEigrpRouter>(ArchiveText(ConfigEigrpRouter()));
    const uint8_t k[] = {1, 0, 1, 0, 0};
    for (unsigned i = 1; i <= 5; ++i) EXPECT_EQ(read.GetMetricK(i), k[i - 1]) << "K" << i;
    EXPECT_EQ(read.GetEigrpVersionMajor(), 1);
    EXPECT_EQ(read.GetEigrpVersionMinor(), 2);
    EXPECT_EQ(read.GetOsVersionMajor(), 12);
    EXPECT_EQ(read.GetOsVersionMinor(), 3);
    EXPECT_EQ(read.GetRouterParam105(), 3u);
    EXPECT_EQ(read.GetInterfaceList().Size(), 0u);
    EXPECT_EQ(read.GetRouteRangeList().Size(), 0u);
}

TEST(EIGRPConfig, RouterVersionsTwoToFour)
{
    struct Case {
        unsigned version;
        uint8_t flags119;
        bool flag117;
    };
    for (const Case& c : {Case{2, 0, false}, Case{3, 0, true}, Case{4, 1, true}}) {
        SCOPED_TRACE(c.version);
        ConfigEigrpRouter read = RouterFields();
        EmProto_EArchive ar = TestReader(RouterArchive(c.version));
        read.SerializeIn(ar);
        EXPECT_EQ(ar.Remaining(), 0u);
        EXPECT_EQ(read.GetRouterFlags119(), c.flags119);
        EXPECT_EQ(read.GetRouterFlag117(), c.flag117);
        EXPECT_EQ(read.GetRouterParam118(), 9u);
        EXPECT_EQ(read.GetOsVersionMinor(), 15);
        EXPECT_EQ(read.GetRouterParam103(), 4u);
        // Read into a reset router: the lists of the router it was are gone.
        EXPECT_EQ(read.GetInterfaceList().Size(), 0u);
    }
}

TEST(EIGRPConfig, InterfaceVersionsAndTheOldItemWord)
{
    struct Case {
        unsigned version;
        std::vector<uint32_t> ids;
        bool flag111;
    };
    for (const Case& c : {Case{2, {7}, false}, Case{3, {7}, true}, Case{4, {3}, true}}) {
        SCOPED_TRACE(c.version);
        const ConfigEigrpInterface read = ReadText<ConfigEigrpInterface>(InterfaceArchive(c.version));
        EXPECT_TRUE(read.GetReference().IsDefaultKind());
        EXPECT_EQ(read.GetReference().GetMode(), 1u);
        EXPECT_EQ(read.GetReference().GetIds(), c.ids);
        EXPECT_EQ(read.GetInterfaceFlag111(), c.flag111);
        EXPECT_EQ(read.GetHoldTime(), 18);
        EXPECT_EQ(read.GetBandwidth(), 100u);
        EXPECT_EQ(read.GetReliability(), 5);
    }
}

TEST(EIGRPConfig, UnknownVersionsAreTheSerializeErrorOfTheirClass)
{
    struct Case {
        const char* function;
        std::string text;
        std::function<void(EmProto_EArchive&)> read;
    };
    const Case cases[] = {
        {"EIGRP::ConfigEigrpRouter::SerializeIn", ComponentText(ConfigEigrpRouter()) + "5 ",
         [](EmProto_EArchive& ar) { ConfigEigrpRouter().SerializeIn(ar); }},
        {"EIGRP::ConfigEigrpRouter::SerializeIn", ComponentText(ConfigEigrpRouter()) + "1 ",
         [](EmProto_EArchive& ar) { ConfigEigrpRouter().SerializeIn(ar); }},
        {"EIGRP::ConfigEigrpInterface::SerializeIn", ComponentText(ConfigEigrpInterface()) + "5 ",
         [](EmProto_EArchive& ar) { ConfigEigrpInterface().SerializeIn(ar); }},
        {"EIGRP::ConfigEigrpRouteRange::SerializeIn", ComponentText(ConfigEigrpRouteRange()) + "3 ",
         [](EmProto_EArchive& ar) { ConfigEigrpRouteRange().SerializeIn(ar); }},
        {"EIGRP::ConfigEigrpServer::SerializeIn", ComponentText(ConfigEigrpServer()) + "3 ",
         [](EmProto_EArchive& ar) { ConfigEigrpServer().SerializeIn(ar); }},
    };
    for (const Case& c : cases) {
        EmProto_EArchive ar = TestReader(c.text);
        EXPECT_EQ(SerializeErrorOf([&] { c.read(ar); }), c.function) << c.text;
    }
}

TEST(EIGRPConfig, BandwidthEditsAndSettersOfZero)
{
    ConfigEigrpInterface iface;
    const std::vector<uint32_t> bandwidth = {ConfigEigrpInterface::kFieldBandwidth};
    EmProto_EArchive ar = configtest::Reader(Value(0u));
    EXPECT_TRUE(iface.ProcessEdit(bandwidth.begin(), bandwidth.end(), ar));
    EXPECT_EQ(iface.GetBandwidth(), 1u);
    iface.SetBandwidth(0);
    EXPECT_EQ(iface.GetBandwidth(), 1u);

    ConfigEigrpRouteRange range;
    const std::vector<uint32_t> rangeBandwidth = {ConfigEigrpRouteRange::kFieldBandwidth};
    range.SetBandwidth(5);
    EmProto_EArchive ar2 = configtest::Reader(Value(0u));
    EXPECT_TRUE(range.ProcessEdit(rangeBandwidth.begin(), rangeBandwidth.end(), ar2));
    EXPECT_EQ(range.GetBandwidth(), 10000u);
    range.SetBandwidth(0);
    EXPECT_EQ(range.GetBandwidth(), 10000u);

    // An archive holds what was configured: a 0 read stays 0.
    std::string text = InterfaceArchive(3);
    text.replace(text.rfind("100 "), 4, "0 ");
    EXPECT_EQ(ReadText<ConfigEigrpInterface>(text).GetBandwidth(), 0u);
}

TEST(EIGRPConfig, EmptyEditPaths)
{
    const std::vector<uint32_t> none;
    EmProto_EArchive ar = TestReader("3 ");
    ConfigEigrpRouter router;
    ConfigEigrpInterface iface;
    ConfigEigrpRouteRange range;
    EXPECT_FALSE(router.ProcessEdit(none.begin(), none.end(), ar));
    EXPECT_FALSE(iface.ProcessEdit(none.begin(), none.end(), ar));
    EXPECT_TRUE(range.ProcessEdit(none.begin(), none.end(), ar));
    // Edit id 1 is the component's name.
    const std::vector<uint32_t> name = {1};
    EmProto_EArchive named = configtest::Reader(Value(std::string("lo")));
    EXPECT_TRUE(iface.ProcessEdit(name.begin(), name.end(), named));
    EXPECT_EQ(iface.GetName(), "lo");
}

TEST(EIGRPConfig, ARouterHoldsOneInterface)
{
    ConfigEigrpRouter router;
    EXPECT_EQ(router.AddInterface(InterfaceFields()), 1u);
    EXPECT_EQ(router.AddInterface(InterfaceFields()), 0u);
    EXPECT_EQ(router.GetInterfaceList().Size(), 1u);
    EXPECT_TRUE(router.RemoveInterface(1));
    // The map's generator does not hand out a freed id at once.
    EXPECT_EQ(router.AddInterface(InterfaceFields()), 2u);
    EXPECT_EQ(router.AddRouteRange(RangeFields()), 1u);
    EXPECT_EQ(router.AddRouteRange(RangeFields()), 2u);
}

TEST(EIGRPConfig, PathsOfTheTree)
{
    ConfigEigrpServer server;
    server.AddRouter(RouterFields());
    const ConfigEigrpRouter* router = server.GetRouterList().GetByID(1);
    ASSERT_NE(router, nullptr);
    using EmProto_eHal::CommandPath::PathOf;
    EXPECT_EQ(PathOf(*router).AsVector(), (std::vector<uint32_t>{101, 1}));
    EXPECT_EQ(PathOf(router->GetInterfaceList()).AsVector(), (std::vector<uint32_t>{101, 1, 101}));
    EXPECT_EQ(PathOf(*router->GetInterfaceList().GetByID(1)).AsVector(), (std::vector<uint32_t>{101, 1, 101, 1}));
    EXPECT_EQ(PathOf(router->GetRouteRangeList()).AsVector(), (std::vector<uint32_t>{101, 1, 102}));
    EXPECT_EQ(PathOf(*router->GetRouteRangeList().GetByID(1)).AsVector(), (std::vector<uint32_t>{101, 1, 102, 1}));
    EmProto_EComponentId reference;
    router->GetInterfaceList().GetByID(1)->GetReference().GetPath(reference);
    EXPECT_EQ(reference.AsVector(), (std::vector<uint32_t>{101, 1, 101, 1, 112}));
    EXPECT_EQ(router->GetInterfaceList().GetName(), "InterfaceList");
    EXPECT_EQ(router->GetRouteRangeList().GetName(), "RouteRangeList");
    EXPECT_EQ(server.GetRouterList().GetName(), "RouterList");
    EXPECT_EQ(server.GetName(), "EIGRP");
}

TEST(EIGRPConfig, TheInterfaceNameAndItem)
{
    ConfigEigrpServer server;
    server.AddRouter(RouterFields());
    ConfigEigrpInterface* iface = server.FindInterface(configtest::Path({101, 1, 101, 1}));
    ASSERT_NE(iface, nullptr);
    // Default kind, no interface table: no item and no name.
    EXPECT_EQ(iface->GetInterfaceItemId(), 7u);
    EXPECT_EQ(iface->GetInterfaceItem(), nullptr);
    EXPECT_EQ(iface->GetInterfaceName(), "");
    EXPECT_EQ(server.GetRouterList().GetByID(1)->GetFirstInterfaceItem(), nullptr);
    ConfigEigrpInterface loose;
    EXPECT_EQ(loose.GetInterfaceItemId(), 0u);
    EXPECT_EQ(loose.GetInterfaceName(), "");
}

namespace {

class Recorder : public EEIGRPServerHooks {
public:
    void Attached(ConfigEigrpServer&) override { calls.push_back("Attached"); }
    void Detached(ConfigEigrpServer&) override { calls.push_back("Detached"); }
    void InterfaceEnabledChanged(ConfigEigrpInterface& i, bool on) override
    {
        calls.push_back("InterfaceEnabledChanged " + std::to_string(on) + " was " + std::to_string(i.IsEnabled()));
    }
    void InterfaceItemChanged(ConfigEigrpInterface& i, uint32_t id) override
    {
        calls.push_back("InterfaceItemChanged " + std::to_string(id) + " was " +
                        std::to_string(i.GetInterfaceItemId()));
    }
    void InterfaceLocalIdChanged(ConfigEigrpInterface&, uint32_t id) override
    {
        calls.push_back("InterfaceLocalIdChanged " + std::to_string(id));
    }
    void RouterEnabledChanged(ConfigEigrpRouter& r, bool on) override
    {
        calls.push_back("RouterEnabledChanged " + std::to_string(on) + " was " + std::to_string(r.IsEnabled()));
    }
    void InterfaceRemoved(ConfigEigrpRouter& r, uint32_t id) override
    {
        calls.push_back("InterfaceRemoved " + std::to_string(id) + " present " +
                        std::to_string(r.GetInterfaceList().GetByID(id) != nullptr));
    }
    void RouterAdded(ConfigEigrpServer&, uint32_t id) override { calls.push_back("RouterAdded " + std::to_string(id)); }
    void RouterRemoved(ConfigEigrpServer& s, uint32_t id) override
    {
        calls.push_back("RouterRemoved " + std::to_string(id) + " present " +
                        std::to_string(s.GetRouterList().GetByID(id) != nullptr));
    }
    void ServerEnabledChanged(ConfigEigrpServer& s, bool on) override
    {
        calls.push_back("ServerEnabledChanged " + std::to_string(on) + " was " + std::to_string(s.IsEnabled()));
    }
    std::vector<std::string> Take() { return std::exchange(calls, {}); }

    std::vector<std::string> calls;
};
using Calls = std::vector<std::string>;

}  // namespace

TEST(EIGRPConfig, TheObserversAreToldBeforeTheChange)
{
    ConfigEigrpServer server;
    auto recorder = std::make_shared<Recorder>();
    EXPECT_FALSE(server.AddHooks("null", nullptr));
    EXPECT_TRUE(server.AddHooks("rec", recorder));
    EXPECT_EQ(recorder->Take(), Calls{"Attached"});
    server.SetEnabled(true);
    EXPECT_EQ(recorder->Take(), Calls{"ServerEnabledChanged 1 was 0"});
    EXPECT_EQ(server.AddRouter(ConfigEigrpRouter()), 1u);
    EXPECT_EQ(recorder->Take(), Calls{"RouterAdded 1"});
    ConfigEigrpRouter* router = server.GetRouterList().GetByID(1);
    router->SetEnabled(true);
    EXPECT_EQ(recorder->Take(), Calls{"RouterEnabledChanged 1 was 0"});
    EXPECT_EQ(router->AddInterface(ConfigEigrpInterface()), 1u);
    EXPECT_EQ(recorder->Take(), Calls{"InterfaceLocalIdChanged 1"});
    ConfigEigrpInterface* iface = router->GetInterfaceList().GetByID(1);
    iface->SetEnabled(true);
    iface->SetInterfaceId(9);
    EXPECT_EQ(recorder->Take(), (Calls{"InterfaceEnabledChanged 1 was 0", "InterfaceItemChanged 9 was 0"}));
    EXPECT_TRUE(router->RemoveInterface(1));
    EXPECT_EQ(recorder->Take(), Calls{"InterfaceRemoved 1 present 1"});
    EXPECT_TRUE(server.RemoveRouter(1));
    EXPECT_FALSE(server.RemoveRouter(1));
    EXPECT_EQ(recorder->Take(), (Calls{"RouterRemoved 1 present 1", "RouterRemoved 1 present 0"}));
    server.RemoveHooks("rec");
    EXPECT_EQ(recorder->Take(), Calls{"Detached"});
    server.SetEnabled(false);
    EXPECT_TRUE(recorder->Take().empty());
}
