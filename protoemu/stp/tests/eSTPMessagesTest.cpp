// The STP daemon's messages against golden bytes laid out by an independent
// script (data/make_stp_vectors.py), the series of a per-VLAN bridge, the
// MSTI limit, the bounded writers and the wire form of each option.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "eClientID.h"
#include "eSTPMessages.h"
#include "stpTestSupport.h"
#include "testsupport/sourceTree.h"

using namespace stptest;

namespace {

constexpr uint8_t kPort = 5;

std::map<std::string, std::string> Goldens()
{
    std::map<std::string, std::string> out;
    std::ifstream in(testsupport::SourcePath(PROTOEMU_TEST_DATA_DIR "/stp_messages.txt"));
    std::string name, hex;
    while (in >> name >> hex) out[name] = hex;
    return out;
}

std::string Hex(const EmProto_EBlob& blob)
{
    std::string out;
    static const char* digits = "0123456789ABCDEF";
    for (unsigned i = 0; i < blob.GetSize(); ++i) {
        out += digits[blob[i] >> 4];
        out += digits[blob[i] & 15];
    }
    return out;
}

EmProto_eHal::EmProto_EClientID Client()
{
    EmProto_eHal::EmProto_EClientID client;
    client.SetName("host-a");
    client.SetId(9);
    return client;
}

// A root holding BridgeFields as bridge 1 (its interface and MSTI 1).
struct MessageTree {
    MessageTree()
    {
        root.AddBridge(BridgeFields());
        bridge = root.GetBridgeList().GetByID(1);
        iface = bridge->GetInterfaceList().GetByID(1);
        msti = bridge->GetMstiList().GetByID(1);
    }
    ConfigServer root;
    ConfigBridge* bridge = nullptr;
    ConfigInterface* iface = nullptr;
    ConfigMultipleSpanningTreeInstances* msti = nullptr;
};

uint16_t Be16(const EmProto_EBlob& b, unsigned at) { return static_cast<uint16_t>(b[at] << 8 | b[at + 1]); }

}  // namespace

TEST(STPMessages, EveryMessageMatchesItsGoldenBytes)
{
    const auto goldens = Goldens();
    ASSERT_EQ(goldens.size(), 14u) << "the vectors file is missing or short";
    struct Case {
        const char* name;
        std::function<void(MessageTree&, EmProto_EBlob&)> build;
    };
    const Case cases[] = {
        {"bridge-enable-mstp", [](MessageTree& t, EmProto_EBlob& b) { BuildBridgeMessage(b, kSubEnable, *t.bridge, kPort); }},
        {"bridge-update-mstp", [](MessageTree& t, EmProto_EBlob& b) { BuildBridgeMessage(b, kSubUpdate, *t.bridge, kPort); }},
        {"bridge-enable-pvstp-as-pvst",
         [](MessageTree& t, EmProto_EBlob& b) {
             t.bridge->SetMode(ConfigBridge::kModePvstp);
             t.bridge->GetVlanList().Clear();
             t.bridge->SetPvstpMode(0);
             BuildBridgeMessage(b, kSubEnable, *t.bridge, kPort);
         }},
        {"bridge-enable-pvstp-as-rpvst",
         [](MessageTree& t, EmProto_EBlob& b) {
             t.bridge->SetMode(ConfigBridge::kModePvstp);
             t.bridge->GetVlanList().Clear();
             t.bridge->SetPvstpMode(7);
             BuildBridgeMessage(b, kSubEnable, *t.bridge, kPort);
         }},
        {"bridge-disable", [](MessageTree& t, EmProto_EBlob& b) { BuildBridgeMessage(b, kSubDisable, *t.bridge, kPort); }},
        {"bridge-topology-change",
         [](MessageTree& t, EmProto_EBlob& b) { BuildBridgeMessage(b, kSubTopologyChange, *t.bridge, kPort); }},
        {"bridge-cist-topology-change",
         [](MessageTree& t, EmProto_EBlob& b) { BuildBridgeMessage(b, kSubCISTTopologyChange, *t.bridge, kPort); }},
        {"bridge-learned-request",
         [](MessageTree& t, EmProto_EBlob& b) { BuildBridgeMessage(b, kSubGetLearntInfo, *t.bridge, Client(), kPort); }},
        {"interface-enable",
         [](MessageTree& t, EmProto_EBlob& b) { BuildInterfaceMessage(b, kSubEnable, *t.iface, "eth0/1", kPort); }},
        {"interface-update",
         [](MessageTree& t, EmProto_EBlob& b) { BuildInterfaceMessage(b, kSubUpdate, *t.iface, "eth0/1", kPort); }},
        {"interface-disable",
         [](MessageTree& t, EmProto_EBlob& b) { BuildInterfaceMessage(b, kSubDisable, *t.iface, "eth0/1", kPort); }},
        {"interface-learned-request",
         [](MessageTree& t, EmProto_EBlob& b) {
             BuildInterfaceMessage(b, kSubGetLearntInfo, *t.iface, "", Client(), kPort);
         }},
        {"msti-update", [](MessageTree& t, EmProto_EBlob& b) { BuildMstiMessage(b, kSubUpdate, *t.msti, kPort); }},
        {"msti-topology-change",
         [](MessageTree& t, EmProto_EBlob& b) { BuildMstiMessage(b, kSubTopologyChange, *t.msti, kPort); }},
    };
    for (const Case& c : cases) {
        MessageTree tree;
        EmProto_EBlob blob;
        c.build(tree, blob);
        ASSERT_TRUE(goldens.count(c.name)) << c.name;
        EXPECT_EQ(Hex(blob), goldens.at(c.name)) << c.name;
        // Both lengths follow from the size.
        EXPECT_EQ(Be16(blob, 2), blob.GetSize() - 4) << c.name;
        EXPECT_EQ(Be16(blob, 6), blob.GetSize() - 8) << c.name;
    }
}

TEST(STPMessages, CistTopologyChangeOfBridgeSevenGoesAsSubTypeThreeWithWordZero)
{
    ConfigServer root;
    for (int i = 0; i < 7; ++i) root.AddBridge(BridgeFields());
    EmProto_EBlob blob;
    BuildBridgeMessage(blob, kSubCISTTopologyChange, *root.GetBridgeList().GetByID(7), 0x21);
    EXPECT_EQ(Hex(blob), "0E21000C020300080000000700000000");
    BuildBridgeMessage(blob, kSubTopologyChange, *root.GetBridgeList().GetByID(7), 0x21);
    EXPECT_EQ(Hex(blob).substr(24), "0000FFFF");
}

TEST(STPMessages, InterfaceFlagWordsOfTheDefaultsAndOfASharedLink)
{
    MessageTree tree;
    ConfigInterface defaults;
    tree.bridge->AddInterface(defaults);
    EmProto_EBlob blob;
    BuildInterfaceMessage(blob, kSubEnable, *tree.bridge->GetInterfaceList().GetByID(2), "", kPort);
    EXPECT_EQ(Be16(blob, OV_STP_IF_FLAGS), 0x1D);
    ConfigInterface shared;
    shared.SetLinkType(1);
    shared.SetAutoPick(false);
    tree.bridge->AddInterface(shared);
    BuildInterfaceMessage(blob, kSubEnable, *tree.bridge->GetInterfaceList().GetByID(3), "", kPort);
    EXPECT_EQ(Be16(blob, OV_STP_IF_FLAGS), 0x0014);
}

TEST(STPMessages, AnMstpBridgeCarriesAtMostSixtyFourEnabledMstisInIdOrder)
{
    MessageTree tree;
    tree.bridge->GetMstiList().Clear();
    for (uint32_t i = 1; i <= 70; ++i) {
        ConfigMultipleSpanningTreeInstances msti = MstiFields();
        msti.SetMstiId(i);
        msti.SetEnabled(i % 17 != 0);  // 17, 34, 51, 68 off: 66 enabled
        tree.bridge->AddMsti(msti);
    }
    EXPECT_EQ(CountEnabledMstis(*tree.bridge), 66u);
    EmProto_EBlob blob;
    EXPECT_EQ(BuildBridgeMessage(blob, kSubEnable, *tree.bridge, kPort), 2172u);
    EXPECT_EQ(Be16(blob, OV_STP_BR_COUNT), 64);
    // The 64th enabled MSTI is item 67 (three skipped before it).
    EXPECT_EQ(Be16(blob, OV_STP_BR_ENTRIES + 63 * OV_STP_ENTRY_LEN + OV_STP_EN_MSTI), 67);
    EXPECT_EQ(Be16(blob, OV_STP_BR_ENTRIES + 16 * OV_STP_ENTRY_LEN + OV_STP_EN_MSTI), 18);
}

TEST(STPMessages, PerVlanBodiesGoOnFromTheCursorAndSkipDisabledItems)
{
    MessageTree tree;
    ConfigBridge& bridge = *tree.bridge;
    bridge.SetMode(ConfigBridge::kModePvst);
    bridge.GetVlanList().Clear();
    for (uint32_t i = 1; i <= 103; ++i) {
        ConfigMultipleSpanningTreeInstances vlan = MstiFields();
        vlan.SetMstiId(i);
        vlan.SetEnabled(i != 2 && i != 50 && i != 103);  // 100 enabled
        bridge.AddVlan(vlan);
    }
    bridge.SetVlanCursor(0);
    EmProto_EBlob body;
    body.SetCapacity(4000, false);
    EXPECT_EQ(bridge.EncodeBody(body, 0, kSubUpdate), 116u + 76 * 32);
    EXPECT_EQ(Be16(body, OV_STP_BR_COUNT - OV_STP_OFF_BODY), 76);
    // The 76th enabled item is 78; the cursor rests on the next one.
    EXPECT_EQ(bridge.GetVlanCursor(), 79u);
    body.SetSize(0);
    EXPECT_EQ(bridge.EncodeBody(body, 0, kSubUpdate), 116u + 24 * 32);
    EXPECT_EQ(Be16(body, 116 + OV_STP_EN_MSTI), 79);
    EXPECT_EQ(bridge.GetVlanCursor(), 104u);
}

TEST(STPMessages, EncodingWithAnAutoPickedMacKeepsBitZeroInTheFlags)
{
    MessageTree tree;
    tree.bridge->SetFlags(4);
    tree.bridge->SetAutoPickBridgeMAC(true);
    EmProto_EBlob blob;
    BuildBridgeMessage(blob, kSubEnable, *tree.bridge, kPort);
    EXPECT_EQ(blob[OV_STP_BR_FLAGS], 5);
    EXPECT_EQ(tree.bridge->GetFlags(), 5);
}

TEST(STPMessages, NamesAreCutAtTheirFieldAndNothingIsWrittenPastTheBuffer)
{
    MessageTree tree;
    tree.bridge->GetMstc().SetConfigurationName(std::string(40, 'n'));
    EmProto_EBlob blob;
    BuildBridgeMessage(blob, kSubEnable, *tree.bridge, kPort);
    for (unsigned i = 0; i < OV_STP_BR_MSTC_NAME_LEN; ++i) EXPECT_EQ(blob[OV_STP_BR_MSTC_NAME + i], 'n') << i;
    EXPECT_EQ(Be16(blob, OV_STP_BR_MSTC_REVISION), 7);
    BuildInterfaceMessage(blob, kSubEnable, *tree.iface, std::string(200, 'd'), kPort);
    EXPECT_EQ(blob[OV_STP_IF_COST - 1], 'd');
    EXPECT_EQ(blob[OV_STP_IF_COST + 3], 19);

    EmProto_EBlob small;
    small.SetCapacity(6, false);
    EXPECT_EQ(PutU32(small, 0, 0x01020304), 4u);
    EXPECT_EQ(PutU32(small, 4, 0x05060708), 4u);  // does not fit: not written
    EXPECT_EQ(small.GetSize(), 4u);
    EXPECT_EQ(PutU16(small, 4, 0x0506), 2u);
    EXPECT_EQ(PutString(small, 6, "x"), 2u);
    EXPECT_EQ(PutMac(small, 1, EmProto_EMACAddress("01:02:03:04:05:06")), 6u);
    EXPECT_EQ(small.GetSize(), 6u);
    EXPECT_EQ(Hex(small), "010203040506");
}

TEST(STPMessages, BodySizesByObjectAndSubType)
{
    const uint8_t subs[] = {1, 2, 3, 4, 11, 14, 5};
    const unsigned bridge[] = {116, 4, 8, 116, 136, 8, 0};
    const unsigned iface[] = {172, 8, 0, 172, 140, 0, 0};
    const unsigned msti[] = {32, 0, 8, 32, 0, 0, 0};
    for (std::size_t i = 0; i < std::size(subs); ++i) {
        EXPECT_EQ(ConfigBridge::BodySize(subs[i]), bridge[i]) << int(subs[i]);
        EXPECT_EQ(ConfigInterface::BodySize(subs[i]), iface[i]) << int(subs[i]);
        EXPECT_EQ(ConfigMultipleSpanningTreeInstances::BodySize(subs[i]), msti[i]) << int(subs[i]);
    }
    EXPECT_EQ(InterfaceMessageSize(kSubTopologyChange), 0u);
    EXPECT_EQ(BridgeMessageSize(kSubEnable, 2), 124u + 64);
}

TEST(STPMessages, AnInstanceWithoutVlanRangesSendsZeroVlans)
{
    MessageTree tree;
    ConfigMultipleSpanningTreeInstances bare = MstiFields();
    bare.GetVlanList().Clear();
    tree.bridge->AddMsti(bare);
    EmProto_EBlob blob;
    BuildMstiMessage(blob, kSubUpdate, *tree.bridge->GetMstiList().GetByID(2), kPort);
    EXPECT_EQ(Be16(blob, OV_STP_MSTI_ENTRY + OV_STP_EN_START_VLAN), 0);
    EXPECT_EQ(Be16(blob, OV_STP_MSTI_ENTRY + OV_STP_EN_STOP_VLAN), 0);
    EXPECT_EQ(Be16(blob, OV_STP_MSTI_ENTRY + OV_STP_EN_ID + 2), 2);
}

// A series: at most 4094 enabled VLAN items, 76 to a message, the first
// flagged 4 (and 2 while more than one full message follows), the count of
// those left out said; none without an enabled item.
TEST(STPMessages, AVlanSeriesKeepsTheDaemonsLimitAndSaysWhatItLeftOut)
{
    MessageTree tree;
    ConfigBridge& bridge = *tree.bridge;
    bridge.SetMode(ConfigBridge::kModePvst);
    bridge.GetVlanList().Clear();
    unsigned dropped = 7;
    EXPECT_TRUE(BuildVlanSeries(kSubUpdate, bridge, kPort, dropped).empty());
    EXPECT_EQ(dropped, 0u);
    for (uint32_t i = 1; i <= OV_STP_MAX_VLANS + 6; ++i) {
        ConfigMultipleSpanningTreeInstances vlan = MstiFields();
        vlan.SetMstiId(i);
        vlan.SetEnabled(true);
        bridge.AddVlan(vlan);
    }
    const std::vector<EmProto_EBlob> series = BuildVlanSeries(kSubUpdate, bridge, kPort, dropped);
    EXPECT_EQ(dropped, 6u);
    ASSERT_EQ(series.size(), OV_STP_MAX_VLANS / 76 + 1);
    unsigned entries = 0;
    for (const EmProto_EBlob& message : series) entries += Be16(message, OV_STP_BR_COUNT);
    EXPECT_EQ(entries, static_cast<unsigned>(OV_STP_MAX_VLANS));
    EXPECT_EQ(series.front()[OV_STP_BR_FLAGS], OV_STP_BR_FLAG_FIRST | OV_STP_BR_FLAG_MORE);
    EXPECT_EQ(series.back()[OV_STP_BR_FLAGS], 0);
}
