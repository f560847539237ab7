// The BGP root: its archive over the sixteen versions, its field edits, the
// observers, and the commands of a table message as a table of cases.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "configCommandTestSupport.h"
#include "eBGPServer.h"
#include "testArchiveUtil.h"

using configtest::Archived;
using configtest::Command;
using configtest::Path;
using configtest::Value;
using namespace EBGP;

namespace {

using Ids = std::vector<uint32_t>;
constexpr int kModify = 2, kEnable = 3, kDisable = 4, kAdd = 5, kRemove = 6, kEdit = 7;

// Range 1 with route range 1, an L3 site with a sender site, an AFI/SAFI
// and a segment with an EVI.
void Grow(EBGPServer& server)
{
    ConfigNeighborRange range;
    EmProto_eHal::ConfigTree::AddCopyOf(range.GetRouteRanges(), ConfigRouteRange());
    ConfigL3Site site;
    EmProto_eHal::ConfigTree::AddCopyOf(site.GetSenderSites(), ConfigMcastSenderSite());
    EmProto_eHal::ConfigTree::AddCopyOf(range.GetL3Sites(), site);
    EmProto_eHal::ConfigTree::AddCopyOf(range.GetUserDefinedAfiSafis(), ConfigUserDefinedAfiSafi());
    ConfigBGPES segment;
    EmProto_eHal::ConfigTree::AddCopyOf(segment.GetInstances(), ConfigBGPEVI());
    EmProto_eHal::ConfigTree::AddCopyOf(range.GetEthernetSegments(), segment);
    server.AddNeighborRange(range);
}

struct Recorder : EBGPServerHooks {
    explicit Recorder(std::vector<std::string>* out) : heard(out) {}
    void OnAttached(EBGPServer&) override { heard->push_back("attached"); }
    void OnDetached(EBGPServer&) override { heard->push_back("detached"); }
    void OnNeighborRangeEnabled(const ConfigNeighborRange&, bool) override {}
    void OnNeighborRangeLocalAddress(const ConfigNeighborRange&, const EmProto_EIPAddress&) override {}
    void OnNeighborRangeInterface(const ConfigNeighborRange&, uint32_t id) override
    {
        heard->push_back("interface " + std::to_string(id));
    }
    void OnNeighborRangeErased(EBGPServer& s, uint32_t id) override
    {
        heard->push_back("erased " + std::to_string(id) + " of " + std::to_string(s.GetNeighborRangeCount()));
    }
    void OnNeighborRangeAdded(EBGPServer&, uint32_t id) override { heard->push_back("added " + std::to_string(id)); }
    void OnServerEnabled(EBGPServer& s, bool on) override
    {
        heard->push_back(std::string(on ? "on" : "off") + " was " + (s.IsEnabled() ? "on" : "off"));
    }
    std::vector<std::string>* heard;
};

}  // namespace

TEST(EBGPServer, FreshRootArchivesAtTheNewestVersionAndReadsBackEqual)
{
    EBGPServer server;
    EmProto_EArchive ar = configtest::Writer();
    server.SerializeOut(ar);
    EmProto_EArchive in = TestReader(ar.ToText());
    int word = 0;
    in >> word;
    EXPECT_EQ(word, 0x20111120);
    uint8_t sr21 = 0, sr22 = 0, sr23 = 0, extra2 = 9, bier = 0;
    in >> sr21 >> sr22 >> sr23 >> extra2 >> bier;
    EXPECT_EQ(std::vector<int>({sr21, sr22, sr23, extra2, bier}), std::vector<int>({14, 15, 129, 0, 11}));

    EBGPServer back;
    back.SetEnabled(true);
    configtest::ReadBack(back, Archived(server));
    EXPECT_FALSE(back.IsEnabled());
    EXPECT_EQ(back.GetNeighborRangeCount(), 0u);
    EXPECT_EQ(Archived(back), Archived(server));
}

TEST(EBGPServer, EmptyArchiveLeavesADisabledRootWithoutRanges)
{
    EBGPServer server;
    Grow(server);
    server.SetEnabled(true);
    configtest::ReadBack(server, EmProto_EBlob());
    EXPECT_FALSE(server.IsEnabled());
    EXPECT_EQ(server.GetNeighborRangeCount(), 0u);
}

TEST(EBGPServer, TreeSurvivesArchiveAndCopy)
{
    EBGPServer server;
    Grow(server);
    Grow(server);
    server.SetEnabled(true);
    EBGPServer back;
    configtest::ReadBack(back, Archived(server));
    EXPECT_TRUE(back.IsEnabled());
    ASSERT_EQ(back.GetNeighborRangeCount(), 2u);
    EXPECT_EQ(back.GetNeighborRangeAt(1)->GetLocalId(), 2u);
    EXPECT_EQ(back.GetNeighborRangeAt(2), nullptr);
    EXPECT_EQ(Archived(back), Archived(server));
    const EBGPServer copy(server);
    EXPECT_EQ(Archived(copy), Archived(server));
    // The copy's ranges read their root through the copy.
    EXPECT_EQ(copy.GetNeighborRanges().GetItem(copy.GetNeighborRanges().Begin())->GetParent(),
              static_cast<const NeighborRangeOwner*>(&copy));
}

TEST(EBGPServer, OlderArchivesKeepWhatTheyDoNotCarry)
{
    // Version 0x2011111D (13): the bier tunnel type falls back to 10.
    struct Case {
        int word;
        uint8_t bier;
    };
    for (const Case& c : {Case{0x2011111D, 10}, Case{0x2011111E, 42}}) {
        EmProto_EArchive ar = configtest::Writer();
        ar << c.word;
        if (c.word == 0x2011111E) ar << static_cast<uint8_t>(42);
        for (int i = 0; i < 4; ++i) ar << static_cast<uint8_t>(7);
        ar << static_cast<uint16_t>(25) << static_cast<uint8_t>(70) << static_cast<uint8_t>(6) << static_cast<uint8_t>(0);
        EmProto_eHal::ConfigComponent2().SerializeOut(ar);
        ar << false << static_cast<uint8_t>(6) << false << false << true << true << false;
        EBGPGlobalConfig().SerializeOut(ar);
        EBGPGlobalConfig().SerializeOut(ar);
        EBGPServer::NeighborRanges().SerializeOut(ar);
        ar << true;
        EBGPInternalConfig().SerializeOut(ar);
        EBGPExternalConfig().SerializeOut(ar);
        EBGPServer server;
        configtest::ReadBack(server, ar.GetBuffer());
        EXPECT_EQ(server.GetBierTunnelType(), c.bier) << std::hex << c.word;
        EXPECT_EQ(server.GetEsiLabelType(), 7);
        EXPECT_TRUE(server.IsEnabled());
    }
}

TEST(EBGPServer, OldestArchiveIsEnabledAndConvertsTheLegacyRanges)
{
    EmProto_EArchive ar = configtest::Writer();
    ar << 0x20111111;
    EBGPInternalConfig internal;
    internal.GetRanges().AddNeighborRange(EBGPInternalNeighborRange());
    EBGPExternalConfig external;
    external.GetRanges().AddNeighborRange(EBGPExternalNeighborRange());
    external.GetRanges().AddNeighborRange(EBGPExternalNeighborRange());
    internal.SerializeOut(ar);
    external.SerializeOut(ar);
    EBGPServer server;
    configtest::ReadBack(server, ar.GetBuffer());
    EXPECT_TRUE(server.IsEnabled());
    EXPECT_EQ(server.GetBierTunnelType(), 10);
    ASSERT_EQ(server.GetNeighborRangeCount(), 3u);
    EXPECT_EQ(server.GetNeighborRangeAt(0)->GetPeerType(), ConfigNeighborRange::kPeerInternal);
    EXPECT_EQ(server.GetNeighborRangeAt(2)->GetPeerType(), ConfigNeighborRange::kPeerExternal);
}

TEST(EBGPServer, FieldEditsFollowTheirRules)
{
    struct Case {
        uint32_t field;
        EmProto_EBlob value;
        int (*read)(const EBGPServer&);
        int expected;
    };
    const Case cases[] = {
        {13, Value(uint16_t{0}), [](const EBGPServer& s) -> int { return s.GetMacMobilityType(); }, 1},
        {19, Value(uint32_t{300}), [](const EBGPServer& s) -> int { return s.GetBierTunnelType(); }, 255},
        {12, Value(uint16_t{0x146}), [](const EBGPServer& s) -> int { return s.GetEvpnSafi(); }, 0x46},
        {15, Value(uint8_t{0}), [](const EBGPServer& s) -> int { return s.GetEsiLabelType(); }, 1},
        {9, Value(uint8_t{9}), [](const EBGPServer& s) -> int { return s.GetStartOption5(); }, 9},
        {4, Value(true), [](const EBGPServer& s) -> int { return s.GetPortStateFlag(); }, 1},
        {20, Value(uint8_t{3}), [](const EBGPServer& s) -> int { return s.GetExtraCode2(); }, 3},
    };
    for (const Case& c : cases) {
        EBGPServer server;
        EmProto_EArchive ar = configtest::Reader(c.value);
        const std::vector<uint32_t> path{c.field};
        EXPECT_EQ(server.ProcessEdit(path.begin(), path.end(), ar), 1);
        EXPECT_EQ(c.read(server), c.expected) << c.field;
    }
    for (uint32_t ignored : {0u, 3u, 21u}) {
        EBGPServer server;
        const EmProto_EBlob before = Archived(server);
        EmProto_EArchive ar = configtest::Reader(Value(uint8_t{5}));
        const std::vector<uint32_t> path{ignored};
        EXPECT_EQ(server.ProcessEdit(path.begin(), path.end(), ar), 1);
        EXPECT_EQ(Archived(server), before) << ignored;
    }
}

TEST(EBGPServer, StartOption5SurvivesResetAndOlderArchives)
{
    EBGPServer server;
    EmProto_EArchive ar = configtest::Reader(Value(uint8_t{9}));
    const std::vector<uint32_t> path{9};
    server.ProcessEdit(path.begin(), path.end(), ar);
    server.ResetToDefaults();
    EXPECT_EQ(server.GetStartOption5(), 9);
}

TEST(EBGPServer, ObserversHearInNameOrderBeforeTheChange)
{
    EBGPServer server;
    std::vector<std::string> heard;
    server.AddHooks("b", std::make_shared<Recorder>(&heard));
    server.AddHooks("a", std::make_shared<Recorder>(&heard));
    server.AddHooks("null", nullptr);
    heard.clear();
    server.SetEnabled(true);
    Grow(server);
    EXPECT_FALSE(server.EraseNeighborRange(7));
    EXPECT_TRUE(server.EraseNeighborRange(1));
    EXPECT_EQ(heard, (std::vector<std::string>{"on was off", "on was off", "added 1", "added 1", "erased 7 of 1",
                                               "erased 7 of 1", "erased 1 of 1", "erased 1 of 1"}));
    heard.clear();
    server.RemoveHooks("a");
    server.RemoveHooks("a");
    EXPECT_EQ(heard, std::vector<std::string>{"detached"});
}

TEST(EBGPServer, EnablingTheRootRestartsTheSenderSites)
{
    EBGPServer server;
    Grow(server);
    ConfigMcastSenderSite* sender = server.FindMcastSenderSite(Path({3, 1, 2, 1, 19, 1}));
    ASSERT_NE(sender, nullptr);
    sender->SetOptionAState(true);
    server.SetEnabled(true);
    EXPECT_FALSE(sender->GetOptionAState());
}

TEST(EBGPServer, LookupsWalkTagsAndIds)
{
    EBGPServer server;
    Grow(server);
    EXPECT_NE(server.FindNeighborRange(Path({3, 1})), nullptr);
    EXPECT_EQ(server.FindNeighborRange(Path({3, 1, 1, 1})), nullptr);
    EXPECT_NE(server.FindNeighborRange(Path({3, 1, 1, 1}), false), nullptr);
    EXPECT_NE(server.FindRouteRange(Path({3, 1, 1, 1})), nullptr);
    EXPECT_EQ(server.FindRouteRange(Path({3, 1, 1, 2})), nullptr);
    EXPECT_EQ(server.FindRouteRange(Path({3, 1, 9, 1})), nullptr);
    EXPECT_EQ(server.FindRouteRange(Path({3, 1, 1})), nullptr);
    EXPECT_NE(server.FindBgpEvi(Path({3, 1, 52, 1, 1, 1})), nullptr);
    EXPECT_NE(server.FindUserDefinedAfiSafi(Path({3, 1, 47, 1})), nullptr);
}

// ---- commands

namespace {

struct CommandCase {
    const char* what;
    int type;
    Ids parent;
    Ids ids;
    EmProto_EBlob data;
    Ids fields;
    bool result;
    Ids eventParent;  // the event's objects when the command was applied
    Ids eventIds;
    Ids created;
};

EmProto_EBlob RouteRangeData() { return Archived(ConfigRouteRange()); }

}  // namespace

TEST(EBGPServer, CommandsReachTheirObjects)
{
    const CommandCase cases[] = {
        {"add a route range", kAdd, {3, 1, 1}, {}, RouteRangeData(), {}, true, {3, 1, 1}, {2}, {3, 1, 1, 2}},
        {"add one level too deep", kAdd, {3, 1, 1, 7}, {}, RouteRangeData(), {}, false, {}, {}, {}},
        {"add a range", kAdd, {3}, {}, Archived(ConfigNeighborRange()), {}, true, {3}, {2}, {3, 2}},
        {"remove of which one exists", kRemove, {3, 1, 1}, {4, 1}, {}, {}, true, {3, 1, 1}, {4, 1}, {}},
        {"remove of none", kRemove, {3, 1, 1}, {4}, {}, {}, false, {}, {}, {}},
        {"modify without ids", kModify, {3, 1, 1}, {}, RouteRangeData(), {}, false, {}, {}, {}},
        {"modify a route range", kModify, {3, 1, 1}, {1}, RouteRangeData(), {}, true, {3, 1, 1}, {1}, {}},
        {"disable a route range", kDisable, {3, 1, 1}, {1}, {}, {}, true, {3, 1, 1}, {1}, {}},
        {"disable an AFI/SAFI", kDisable, {3, 1, 47}, {1}, {}, {}, false, {}, {}, {}},
        {"enable the root", kEnable, {}, {}, {}, {}, true, {}, {}, {}},
        {"edit the root", kEdit, {}, {}, Value(uint8_t{3}), {20}, true, {}, {}, {}},
        {"edit an import filter", kEdit, {3, 1, 44}, {1}, Value(true), {6}, true, {3, 1, 44}, {1}, {}},
        {"edit an unknown import field", kEdit, {3, 1, 44}, {1}, Value(true), {1}, false, {}, {}, {}},
        {"unknown kind", 8, {3}, {1}, {}, {}, false, {}, {}, {}},
    };
    for (const CommandCase& c : cases) {
        EBGPServer server;
        Grow(server);
        EBGPServer::Event event;
        EmProto_EComponentId created;
        const ESingleCommand command = Command(c.type, c.parent, c.ids, c.data, c.fields);
        EXPECT_EQ(server.ApplyConfigEvent(command, &event, &created), c.result) << c.what;
        EXPECT_EQ(event.GetCommandType(), c.type) << c.what;
        EXPECT_EQ(event.GetServer(), &server) << c.what;
        EXPECT_EQ(event.GetMultiComponentId().GetParentId().AsVector(), c.eventParent) << c.what;
        EXPECT_EQ(event.GetMultiComponentId().GetIds(), c.eventIds) << c.what;
        EXPECT_EQ(created.AsVector(), c.created) << c.what;
    }
}

TEST(EBGPServer, CommandsChangeTheTree)
{
    EBGPServer server;
    Grow(server);
    EXPECT_TRUE(server.ApplyConfigEvent(Command(kDisable, {3, 1, 1}, {1}), static_cast<EBGPServer::Event*>(nullptr)));
    EXPECT_FALSE(server.FindRouteRange(Path({3, 1, 1, 1}))->GetEnabled());
    EXPECT_TRUE(server.ApplyConfigEvent(Command(kEnable, {}, {}), static_cast<EBGPServer::Event*>(nullptr)));
    EXPECT_TRUE(server.IsEnabled());
    EXPECT_TRUE(server.ApplyConfigEvent(Command(kRemove, {3}, {1}), static_cast<EBGPServer::Event*>(nullptr)));
    EXPECT_EQ(server.GetNeighborRangeCount(), 0u);

    EmProto_EMultiComponentId made;
    EXPECT_TRUE(server.ApplyConfigCommand(Command(kAdd, {3}, {}, Archived(ConfigNeighborRange())), &made));
    ASSERT_EQ(made.GetCount(), 1u);
    EXPECT_EQ(server.GetNeighborRangeCount(), 1u);
}

TEST(EBGPServer, LearnedFilterEditTellsTheEventWhatChanged)
{
    EBGPServer server;
    Grow(server);
    ConfigNeighborRange* range = server.FindNeighborRange(Path({3, 1}));
    const auto family = [](uint16_t afi, uint8_t safi) {
        EmProto_eHal::EmProto_ConfigAddressFamilyId f;
        f.SetAfi(afi);
        f.SetSafi(safi);
        return f;
    };
    const auto v4 = family(1, 1), v6 = family(2, 1), vpn = family(1, 128);
    range->SetLearnedFilters({v4, v6});
    EBGPServer::Event event;
    const std::vector<EmProto_eHal::EmProto_ConfigAddressFamilyId> after{v4, v6, vpn};
    ASSERT_TRUE(server.ApplyConfigEvent(Command(kEdit, {3}, {1}, Value(after), {25}), &event));
    EXPECT_TRUE(event.FilterFamiliesChanged());
    EXPECT_EQ(event.GetAddedFilterFamilies(), EmProto_eHal::FamilyList{vpn});
    EXPECT_TRUE(event.GetRemovedFilterFamilies().empty());
    EXPECT_FALSE(event.CapabilitiesFilterFamiliesChanged());
}

TEST(EBGPServer, InterfaceReferenceEditPointsTheRangeAtTheInterface)
{
    EBGPServer server;
    Grow(server);
    std::vector<std::string> heard;
    server.AddHooks("a", std::make_shared<Recorder>(&heard));
    heard.clear();
    EBGPServer::Event event;
    const std::vector<uint32_t> ids{7, 8};
    ASSERT_TRUE(server.ApplyConfigEvent(Command(kEdit, {3, 1}, {45}, Value(ids), {4}), &event));
    EXPECT_EQ(server.FindNeighborRange(Path({3, 1}))->GetInterfaceReference().GetIds(), ids);
    EXPECT_EQ(heard, std::vector<std::string>{"interface 7"});
    EXPECT_EQ(event.GetMultiComponentId().GetIds(), Ids{45});
    // A path below the reference names nothing.
    EXPECT_FALSE(server.ApplyConfigEvent(Command(kEdit, {3, 1, 45}, {1}, Value(ids), {4}), &event));
}

TEST(EBGPServer, IPAddressesAreFoundBelowEitherLevelOfMacRange)
{
    EBGPServer server;
    Grow(server);
    ConfigBGPES* segment = server.FindBgpEs(Path({3, 1, 52, 1}));
    ASSERT_NE(segment, nullptr);
    ConfigBGPEVPNMACAddressRange macs;
    EmProto_eHal::ConfigTree::AddCopyOf(macs.GetIPAddresses(), ConfigBGPEVPNIPAddress());
    const uint32_t m = EmProto_eHal::ConfigTree::AddCopyOf(segment->GetMacRanges(), macs);
    ASSERT_NE(m, 0u);
    EXPECT_NE(server.FindEvpnIpAddress(Path({3, 1, 52, 1, 2, m, 10, 1})), nullptr);
    EXPECT_EQ(server.FindEvpnIpAddress(Path({3, 1, 52, 1, 2, m, 10, 2})), nullptr);
    // Enable and disable reach it; an opaque value element has no switch.
    EXPECT_TRUE(server.ApplyConfigEvent(Command(kDisable, {3, 1, 52, 1, 2, m, 10}, {1}), nullptr));
    EXPECT_FALSE(server.ApplyConfigEvent(Command(kDisable, {3, 1, 2, 1, 24}, {1}), nullptr));
}
