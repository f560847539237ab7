// The LDP tree's holders: the archive versions of the root, the router and
// the interface, their edits and setters with their rules and couplings,
// the interface's resolution through the port's interface table, the hooks
// the holders tell, the root's packet filters, and the requirements and
// binding the host-configuration side asks of the tree.
#include <gtest/gtest.h>

#include <memory>

#include "eInterfaceItem.h"
#include "eInterfaceTable.h"
#include "eLDPLearnedLabelFromIf.h"
#include "eLDPProtocol.h"
#include "ldpRecordingHooks.h"
#include "ldpTreeObjects.h"
#include "ldpVersionMatrix.h"
#include "recordingFilterManager.h"

using namespace ldptest;

TEST(LdpServerArchive, EachVersionReadsItsItems)
{
    const ELDPServer s = ServerFields();
    ExpectVersionMatrix<ELDPServer>(
        Matrix(8, 8,
               {
                   Item(7, "1 ", {"useLabelsForOam"}),
                   Item(6, "1289 7 ", {"p2mpCapabilityTlvType", "p2mpFecType"}),
                   Item(5, "1 ", {"labelExchange"}),
                   Item(4, "1 ", {"statisticsEnabled"}),
                   Item(3, "0 ", {"helloJitter"}),
                   Item(2, "1 ", {"discardSelfAdvertisedFecs"}),
                   Item(1, "6 18 70 210 20 60 " + Bytes(s.GetRouters()) + "1 ", {}),
               }),
        s);
    for (const char* refused : {"0 ", "9 "}) {
        EXPECT_EQ(SerializeErrorOf([&] { FromArchiveText<ELDPServer>(refused); }), "ELDPServer::SerializeIn");
    }
}

// Fewer than two unread bytes: the defaults, no routers, no error.
TEST(LdpServerArchive, AnArchiveWithoutContentKeepsTheDefaults)
{
    for (const std::string& bytes : {std::string(), std::string("9")}) {
        ELDPServer s = ServerFields();
        EmProto_EArchive ar = TestReader(bytes);
        s.SerializeIn(ar);
        EXPECT_EQ(Bytes(s), Bytes(ELDPServer()));
        EXPECT_EQ(s.GetHelloInterval(), 5u);
        EXPECT_EQ(s.GetKeepAliveHoldTime(), 180u);
        EXPECT_EQ(s.GetTargetedHelloHoldTime(), 45u);
        EXPECT_TRUE(s.GetHelloJitter());
        EXPECT_TRUE(s.GetLabelExchange());
        EXPECT_EQ(s.GetP2mpCapabilityTlvType(), 0x508u);
        EXPECT_EQ(s.GetP2mpFecType(), 6u);
    }
    EXPECT_EQ(Bytes(ELDPServer()).substr(0, 2), "8 ");
}

TEST(LdpRouterArchive, EachVersionReadsItsItems)
{
    const ELDPRouter r = RouterFields();
    ExpectVersionMatrix<ELDPRouter>(
        Matrix(14, 14,
               {
                   Item(13, "1 1 ", {"flag24", "flag25"}),
                   Item(12, "1 ", {"flag23"}),
                   Item(11, "1 ", {"flag22"}),
                   Item(10, Bytes(r.GetMulticastLeafRanges()) + Bytes(r.GetMulticastRootRanges()) + "1 ",
                        {"multicastLeafRanges", "multicastRootRanges", "flag21"}),
                   Item(9, "1 5 ", {"interfaceFlag", "interfaceId"}),
                   Item(8, "16 ", {"value16"}),
                   Item(7, "1 1400 1500 ", {"flag13", "value14", "value15"}),
                   Item(6, "1 120 ", {"flag11", "value12"}),
                   Item(5, Bytes(r.GetIncludeIpFecRanges()) + "1 ", {"includeIpFecRanges", "explicitIncludeFlag"}),
                   Item(4, "1 ", {"flag8"}),
                   Item(3, "0 0 ", {"archivedValue1", "archivedValue2"}),
                   Item(2, "0 " + Bytes(r.GetL2InterfaceRanges()), {"l2ParamFlag", "l2InterfaceRanges"}),
                   Item(1,
                        "3 " + Bytes(r.GetInterfaces()) + Bytes(r.GetAdvertisingFecRanges()) +
                            Bytes(r.GetRequestingFecRanges()) + "1 167772161 0 1 ",
                        {}),
               }),
        r);
    for (const char* refused : {"0 ", "15 "}) {
        EXPECT_EQ(SerializeErrorOf([&] { FromArchiveText<ELDPRouter>(refused); }), "ELDPRouter::SerializeIn");
    }
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<ELDPRouter>("1 3 " + Bytes(ELDPRouter().GetInterfaces()) +
                                                                   Bytes(ELDPRouter().GetInterfaces()) +
                                                                   Bytes(ELDPRouter().GetInterfaces()) + "2 5 "); }),
              "ELdpRouterId::SerializeIn");
}

TEST(LdpInterfaceArchive, EachVersionReadsItsItems)
{
    const ELDPInterface i = InterfaceFields();
    // Versions 3 to 7 held the interface id before the reference came; it
    // is applied as the reference, which versions 8 and 9 carry instead.
    const auto formerId = [](unsigned version) { return std::string(version >= 8 ? "0 " : "9 "); };
    ExpectVersionMatrix<ELDPInterface>(
        Matrix(9, 9,
               {
                   Item(8, Bytes(i.GetInterfaceRef()), {}),
                   Item(7, "1 1 ", {"optionFlag", "optionMode"}),
                   Item(6, "1 " + Text("secret"), {"authenticationType", "authenticationKey"}),
                   Item(5, "1 0 0 " + Bytes(i.GetAtmLabelRanges()),
                        {"atmSessionEnabled", "atmMergeCapability", "atmVcDirection", "atmLabelRanges"}),
                   Item(4, Bytes(i.GetLearnedLabelFilter()), {"learnedLabelFilter"}),
                   {3, formerId, {"interfaceRef"}},
                   Item(2, "1 ", {"discoveryMode"}),
                   Item(1,
                        "4 1 " + Bytes(i.GetTargetedPeers()) + Bytes(Ip("10.0.0.2")) + "24 2 3 " +
                            Bytes(ELdpLabelSpaceId(7)),
                        {}),
               }),
        i);
    for (const char* refused : {"0 ", "10 "}) {
        EXPECT_EQ(SerializeErrorOf([&] { FromArchiveText<ELDPInterface>(refused); }), "ELDPInterface::SerializeIn");
    }
}

TEST(LdpIdentifiers, RouterIdAndLabelSpaceForms)
{
    ELdpRouterId id(0x0A000001);
    EXPECT_EQ(Bytes(id), "1 167772161 ");
    EXPECT_EQ(id.ToBlob().ToHexString(), "0A 00 00 01");
    EXPECT_EQ(id.ToString(), "10.0.0.1");
    ELdpRouterId back;
    back.FromBlob(id.ToBlob());
    EXPECT_EQ(back.Get(), 0x0A000001u);
    const unsigned char three[] = {1, 2, 3};
    back.FromBlob(EmProto_EBlob(three, 3));
    EXPECT_EQ(back.Get(), 0x0A000001u) << "a short blob changes nothing";
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<ELdpRouterId>("2 5 "); }), "ELdpRouterId::SerializeIn");

    const ELdpLabelSpaceId space(0x12345);
    EXPECT_EQ(Bytes(space), "1 74565 ");
    EXPECT_EQ(space.ToBlob().ToHexString(), "45 23 01 00");
    EXPECT_EQ(ELdpLabelSpaceId::FromBlob(space.ToBlob()), 0xFFFFu);
    const unsigned char small[] = {7, 0, 0, 0};
    EXPECT_EQ(ELdpLabelSpaceId::FromBlob(EmProto_EBlob(small, 4)), 7u);
    EXPECT_EQ(ELdpLabelSpaceId::FromBlob(EmProto_EBlob(small, 3)), 0u);
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<ELdpLabelSpaceId>("2 5 "); }), "ELdpLabelSpaceId::SerializeIn");
}

TEST(LdpServerEdits, SettingsAndTheirCouplings)
{
    ELDPServer s;
    EXPECT_TRUE(Edit(s, {ELDPServer::kFieldUseLabelsForOam}, true));
    EXPECT_TRUE(Edit(s, {ELDPServer::kFieldLabelExchange}, false));
    EXPECT_TRUE(s.GetLabelExchange()) << "held on while the labels serve OAM";
    EXPECT_TRUE(Edit(s, {ELDPServer::kFieldUseLabelsForOam}, false));
    EXPECT_TRUE(s.GetLabelExchange()) << "turning OAM off leaves it";
    EXPECT_TRUE(Edit(s, {ELDPServer::kFieldLabelExchange}, false));
    EXPECT_FALSE(s.GetLabelExchange());
    EXPECT_TRUE(Edit(s, {ELDPServer::kFieldUseLabelsForOam}, true));
    EXPECT_TRUE(s.GetLabelExchange());
    EXPECT_TRUE(Edit(s, {ELDPServer::kFieldP2mpCapabilityTlvType}, uint16_t{0x600}));
    EXPECT_EQ(s.GetP2mpCapabilityTlvType(), 0x600u);
    for (uint32_t id : {0u, 1u, 15u}) EXPECT_FALSE(Edit(s, {id}, 1u)) << id;
}

TEST(LdpServer, CopiesKeepTheSettingsButNoTableHooksOrObserver)
{
    ELDPServer s = ServerFields();
    const EmProto_EInterfaceTable table;
    s.SetInterfaceTable(&table);
    std::vector<std::string> heard;
    s.AddHooks("h", std::make_shared<RecordingHooks>("h", &heard));
    int observed = 0;
    s.SetEnableObserver([&](bool on) { observed += on ? 1 : 10; });
    const ELDPServer copy(s);
    EXPECT_EQ(Bytes(copy), Bytes(s));
    EXPECT_EQ(copy.GetInterfaceTable(), nullptr);
    EXPECT_EQ(copy.GetHooks(), nullptr);
    EXPECT_EQ(copy.GetRouters().GetByID(1)->GetParent(), &copy);
    s.Reset();
    EXPECT_EQ(Bytes(s), Bytes(ELDPServer()));
    EXPECT_EQ(s.GetInterfaceTable(), &table) << "a reset keeps the table, the hooks and the observer";
    s.SetEnabled(false);
    EXPECT_EQ(observed, 10);
    EXPECT_EQ(heard, (std::vector<std::string>{"h: attach", "h: root disable"}));
    EXPECT_EQ(ELDPServer::TableName().GetName(), "LDP");
    EmProto_EComponentId path;
    s.GetIDPath(path);
    EXPECT_EQ(path.ToString(), "0");
}

TEST(LdpServer, RoutersAddedAndRemovedTellTheHooks)
{
    ELDPServer s;
    std::vector<std::string> heard;
    s.AddHooks("h", std::make_shared<RecordingHooks>("h", &heard));
    EXPECT_EQ(s.AddRouter(ELDPRouter()), 1u);
    EXPECT_FALSE(s.RemoveRouter(5));
    EXPECT_TRUE(s.RemoveRouter(1));
    EXPECT_EQ(heard, (std::vector<std::string>{"h: attach", "h: add router 1", "h: remove router 5", "h: remove router 1"}));
}

TEST(LdpServer, FiltersOpenAndCloseLdpsPort)
{
    RecordingFilterManager filters;
    ELDPServer::SetFilters(filters);
    ELDPServer::ClearFilters(filters);
    EXPECT_EQ(filters.calls,
              (std::vector<std::string>{"add udp 646", "add tcp 646", "remove udp 646", "remove tcp 646"}));
}

TEST(LdpRouterEdits, ValuesFlagsAndTheInterfaceReference)
{
    const struct {
        uint32_t given, stored;
        bool setterKept;
    } value12[] = {{0, 50, false}, {49, 50, false}, {50, 50, true}, {1000, 1000, true}, {1001, 1000, false}};
    for (const auto& c : value12) {
        ELDPRouter r;
        EXPECT_TRUE(Edit(r, {ELDPRouter::kFieldValue12}, c.given)) << "an edit never fails";
        EXPECT_EQ(r.GetValue12(), c.stored);
        EXPECT_EQ(r.SetValue12(c.given), c.setterKept);
    }
    ELDPRouter r;
    EXPECT_TRUE(Edit(r, {ELDPRouter::kFieldValue14}, 120000u));
    EXPECT_EQ(r.GetValue14(), 120000u);
    EXPECT_TRUE(Edit(r, {ELDPRouter::kFieldRouterId}, ELdpRouterId(0x0A000002)));
    EXPECT_TRUE(r.HasRouterId());
    for (uint32_t id : {1u, 2u, 3u, 6u, 9u, 19u, 20u, 26u}) EXPECT_FALSE(Edit(r, {id}, 1u)) << id;

    // Names of their own, until an edit names the port's interface.
    r.SetInterface(4, "a name of more than twenty-nine characters");
    uint32_t id = 0;
    const char* name = nullptr;
    r.GetInterface(id, name);
    EXPECT_EQ(id, 4u);
    EXPECT_STREQ(name, "a name of more than twenty-ni");
    r.SetSecondInterface(8, "second");
    EXPECT_EQ(r.GetSecondInterfaceId(), 8u);
    EXPECT_TRUE(Edit(r, {ELDPRouter::kFieldInterfaceId}, 5u));
    r.GetInterface(id, name);
    EXPECT_EQ(id, 5u);
    EXPECT_EQ(name, nullptr) << "no table";
    EXPECT_EQ(r.GetSecondInterfaceId(), 0u);
}

TEST(LdpRouter, EnableStateAndCopies)
{
    ELDPServer root;
    ELDPRouter& r = *root.GetRouters().GetItem(root.GetRouters().AddNew());
    std::vector<std::string> heard;
    root.AddHooks("h", std::make_shared<RecordingHooks>("h", &heard));
    r.SetEnabled(true);
    EXPECT_EQ(r.GetPriorEnableState(), 2u);
    r.SetEnabled(true);
    EXPECT_EQ(r.GetPriorEnableState(), 1u);
    EXPECT_TRUE(r.IsEnableUnchanged());
    EXPECT_FALSE(r.RemoveInterface(4));
    EXPECT_EQ(heard, (std::vector<std::string>{"h: attach", "h: router 1 enable", "h: router 1 enable",
                                               "h: router 1 remove interface 4"}));
    const ELDPRouter copy(r);
    EXPECT_TRUE(copy.IsEnabled());
    EXPECT_EQ(copy.GetPriorEnableState(), 0u);
    EXPECT_EQ(copy.GetParent(), nullptr);
    r.ClearPriorEnableState();
    EXPECT_EQ(r.GetPriorEnableState(), 0u);
    EXPECT_EQ(r.GetL2InterfaceRangeAt(0), nullptr);
    EmProto_EComponentId path;
    r.GetIDPath(path);
    EXPECT_EQ(path.ToString(), "0.1.1");
}

TEST(LdpInterfaceEdits, RulesAndCouplings)
{
    const struct {
        uint32_t given, stored;
    } prefixes[] = {{0, 1}, {1, 1}, {32, 32}, {33, 32}};
    for (const auto& c : prefixes) {
        ELDPInterface i;
        EXPECT_TRUE(Edit(i, {ELDPInterface::kFieldPrefixLength}, c.given));
        EXPECT_EQ(i.GetPrefixLength(), c.stored) << c.given;
    }
    ELDPInterface i;
    EXPECT_TRUE(Edit(i, {ELDPInterface::kFieldOptionMode}, 1u));
    EXPECT_TRUE(Edit(i, {ELDPInterface::kFieldDiscoveryMode}, 2));
    EXPECT_EQ(i.GetAdvertiseMode(), 1);
    EXPECT_TRUE(Edit(i, {ELDPInterface::kFieldAdvertiseMode}, 2));
    EXPECT_EQ(i.GetAdvertiseMode(), 1) << "still extended discovery only";
    EXPECT_EQ(i.GetOptionMode(), 1u);
    EXPECT_TRUE(Edit(i, {ELDPInterface::kFieldDiscoveryMode}, 0));
    EXPECT_EQ(i.GetOptionMode(), 0u);
    EXPECT_TRUE(Edit(i, {ELDPInterface::kFieldAdvertiseMode}, 2));
    EXPECT_EQ(i.GetAdvertiseMode(), 2);

    EXPECT_TRUE(Edit(i, {ELDPInterface::kFieldAtmMergeCapability}, 3u));
    EXPECT_EQ(i.GetAtmMergeCapability(), 0) << "only an archive brings one";
    ELDPInterface archived;
    Read(archived, "5 1 3 1 " + Bytes(archived.GetAtmLabelRanges()) + Bytes(ELDPLearnedLabelsFilter()) + "0 0 4 0 " +
                       Bytes(archived.GetTargetedPeers()) + Bytes(Ip("0.0.0.0")) + "0 1 1 1 0 ");
    EXPECT_EQ(archived.GetAtmMergeCapability(), 3);

    EXPECT_TRUE(Edit(i, {ELDPInterface::kFieldAuthenticationKey}, std::string("k1")));
    EXPECT_EQ(i.GetAuthenticationKey(), "k1") << "an edit whatever the type";
    i.SetAuthenticationKey("k2");
    EXPECT_EQ(i.GetAuthenticationKey(), "k1") << "the setter only for MD5";
    EXPECT_TRUE(Edit(i, {ELDPInterface::kFieldLabelSpaceId}, ELdpLabelSpaceId(0x12345)));
    EXPECT_EQ(i.GetLabelSpaceId().Get(), 0x12345u) << "an edit does not clamp";
    i.SetVpiVciIdPair(1, 2);
    const ELDPInterface copy(i);
    EXPECT_EQ(copy.GetLabelSpaceId().Get(), 0xFFFFu) << "a copy does";
    EXPECT_TRUE(copy.GetVpiVciIdMap().empty());
    for (uint32_t id : {1u, 10u, 18u, 19u}) EXPECT_FALSE(Edit(i, {id}, 1u)) << id;
    EXPECT_TRUE(i.HasValidAddress());
}

TEST(LdpInterface, EnableStateAtmLimitAndVpiVciPairs)
{
    ELDPInterface i;
    i.SetEnabled(true);
    EXPECT_EQ(i.GetPriorEnableState(), 2u);
    i.SetEnabled(true);
    EXPECT_EQ(i.GetPriorEnableState(), 1u);
    EXPECT_TRUE(i.IsEnableUnchanged());

    for (unsigned n = 0; n < 15; ++n) EXPECT_NE(i.AddAtmLabelRange(ELDPAtmLabelRangeComponent()), 0u);
    EXPECT_EQ(i.AddAtmLabelRange(ELDPAtmLabelRangeComponent()), 0u);
    EXPECT_EQ(i.GetAtmLabelRanges().Size(), 15u);
    ELDPInterface::AtmLabelRangeList sixteen;
    for (unsigned n = 0; n < 16; ++n) sixteen.AddNew();
    ELDPInterface read;
    Read(read.GetAtmLabelRanges(), Bytes(sixteen));
    EXPECT_EQ(read.GetAtmLabelRanges().Size(), 16u) << "an archive is read whole";
    EXPECT_NE(i.GetAtmLabelRangeAt(14), nullptr);
    EXPECT_EQ(i.GetAtmLabelRangeAt(15), nullptr);

    i.SetVpiVciIdPair(0x00050020, 7);
    i.SetVpiVciIdPair(99, 8);
    ELDPLearnedLabelFromIf labels;
    std::unique_ptr<ELDPLearnedLabelBase> atm = std::make_unique<ELDPLearnedLabelIPv4Atm>();
    atm->SetLabel(0x00050020);
    labels.Add(1, atm);
    std::unique_ptr<ELDPLearnedLabelBase> other = std::make_unique<ELDPLearnedLabelIPv4Atm>();
    other->SetLabel(0x00060021);
    labels.Add(1, other);
    std::unique_ptr<ELDPLearnedLabelBase> plain = std::make_unique<ELDPLearnedLabelIPv4>();
    plain->SetLabel(99);
    labels.Add(2, plain);
    i.RebuildVpiVciIdMap(labels);
    EXPECT_EQ(i.GetVpiVciIdMap(), (ELDPInterface::VpiVciIdMap{{0x00050020, 7}, {0x00060021, 0}}));
}

// An interface in a tree whose root holds the port's table resolves its
// reference there; outside one, it falls back on its own address.
TEST(LdpInterface, ResolutionThroughTheInterfaceTable)
{
    EmProto_EInterfaceTable table;
    EmProto_EInterfaceItem eth;
    eth.GetIPv4Item().SetEnabled(true);
    eth.GetIPv4Item().SetAddress(Ip("10.1.1.2"));
    eth.GetIPv4Item().SetPrefixLength(16);
    eth.GetIPv4Item().SetGateway(Ip("10.1.1.1"));
    eth.SetDescription("eth1");
    const uint32_t ethId = table.AddInterface(eth);
    EmProto_EInterfaceItem atm;
    atm.SetAtmEncapsulation(ELDPInterface::kAtmLlcrClip);
    const uint32_t atmId = table.AddInterface(atm);

    ELDPInterface alone;
    alone.SetAddress(Ip("10.9.9.9"));
    alone.SetInterfaceId(ethId);
    EXPECT_EQ(alone.GetAddress(), Ip("10.9.9.9"));
    EXPECT_EQ(alone.GetInterfaceName(), nullptr);
    EXPECT_FALSE(alone.IsAtmRoutedInterface());

    ELDPServer root;
    root.SetInterfaceTable(&table);
    ELDPRouter& router = *root.GetRouters().GetItem(root.GetRouters().AddNew());
    std::vector<std::string> heard;
    root.AddHooks("h", std::make_shared<RecordingHooks>("h", &heard));
    ELDPInterface& i = *router.GetInterfaces().GetByID(router.AddInterface(alone));
    EXPECT_EQ(i.GetAddress(), Ip("10.1.1.2"));
    EXPECT_EQ(i.GetPrefixLength(), 16u);
    ASSERT_NE(i.GetInterfaceName(), nullptr);
    EXPECT_EQ(*i.GetInterfaceName(), "eth1");
    EmProto_EIPAddress gateway;
    EXPECT_TRUE(i.GetGatewayAddress(gateway));
    EXPECT_EQ(gateway, Ip("10.1.1.1"));
    const std::string bytes = Bytes(i);
    EXPECT_NE(bytes.find(Bytes(Ip("10.1.1.2"))), std::string::npos) << "the resolved address is archived";
    const ELDPInterface copy(i);
    EXPECT_EQ(copy.GetAddress(), Ip("10.1.1.2")) << "a copy takes the resolved address";

    i.SetInterfaceId(atmId);
    EXPECT_TRUE(i.IsAtmRoutedInterface());
    i.SetAddress(Ip("10.1.1.2"));
    EXPECT_EQ(i.GetInterfaceId(), ethId) << "the table's interface of that address";
    i.SetAddress(Ip("10.7.7.7"));
    EXPECT_EQ(i.GetInterfaceId(), 0u);
    EXPECT_EQ(heard, (std::vector<std::string>{"h: attach", "h: interface 0 id 1", "h: interface 1 reference " +
                                                                                       std::to_string(atmId),
                                               "h: interface 1 reference " + std::to_string(ethId),
                                               "h: interface 1 reference 0"}));

    // Another kind of reference names its interface itself.
    std::vector<uint32_t> kind = {EInterfaceAccessor::kFieldKind};
    EXPECT_TRUE(Edit(i.GetInterfaceRef(), kind, std::string("CpfInterface")));
    std::vector<uint32_t> description = {EInterfaceAccessor::kFieldDescription};
    EXPECT_TRUE(Edit(i.GetInterfaceRef(), description, std::string("cpf eth")));
    ASSERT_NE(i.GetInterfaceName(), nullptr);
    EXPECT_EQ(*i.GetInterfaceName(), "cpf eth");
}

// An interface added to a router of no server tells no one.
TEST(LdpInterface, IdsOutsideAServerTellNoOne)
{
    ELDPRouter router;
    EXPECT_EQ(router.AddInterface(ELDPInterface()), 1u);
    EXPECT_EQ(router.GetInterfaces().GetByID(1)->GetServerHooks(), nullptr);
}

TEST(LdpProtocol, InterfaceRequirements)
{
    ELDPServer root;
    ELDPRouter& router = *root.GetRouters().GetItem(root.GetRouters().AddNew());
    const struct {
        bool enabled;
        int32_t mode;
        bool connected;
    } cases[] = {{true, 2, false}, {true, 1, false}, {true, 0, true}, {false, 2, true}};
    for (const auto& c : cases) {
        ELDPInterface i;
        i.SetAddress(Ip("10.0.0.1"));
        i.SetPrefixLength(24);
        i.SetDiscoveryMode(c.mode);
        i.SetEnabled(c.enabled);
        router.AddInterface(i);
    }
    CInterfaceRequirementsList list(7);
    CollectLdpInterfaceRequirements(&root, list);
    std::vector<bool> connected;
    for (const CInterfaceRequirements& r : list.Items()) {
        for (const auto& link : const_cast<CInterfaceRequirements&>(r).GetLinks()) {
            bool value = false;
            r.GetConnected(value);
            connected.push_back(value);
            EXPECT_EQ(link->serverKind, CInterfaceRequirementsLink::kLdp);
        }
    }
    EXPECT_EQ(connected.size(), 4u);
    EXPECT_EQ(std::count(connected.begin(), connected.end(), false), 2);
    CollectLdpInterfaceRequirements(nullptr, list);
}

TEST(LdpProtocol, ALinkRequestBindsTheInterface)
{
    ELDPServer root;
    ELDPRouter& router = *root.GetRouters().GetItem(root.GetRouters().AddNew());
    router.AddInterface(ELDPInterface());
    EmProto_ECommandLog log;
    EXPECT_EQ(BindLdpInterface(&root, EmProto_EComponentId("0.1.1.1.1"), log, 12), 1);
    EXPECT_EQ(router.GetInterfaces().GetByID(1)->GetInterfaceId(), 12u);
    EXPECT_EQ(log.GetSize(), 1u);
    EXPECT_EQ(BindLdpInterface(&root, EmProto_EComponentId("0.1.1.1.2"), log, 12), 0) << "no such interface";
    EXPECT_EQ(BindLdpInterface(nullptr, EmProto_EComponentId("0.1.1.1.1"), log, 12), 0);
}
