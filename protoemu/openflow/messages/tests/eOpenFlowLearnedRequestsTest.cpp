// The learned-information requests and triggers against the struct
// script's frames, the flow requests with their two matches, the empty
// session lists, the batches and pieces, the port modification's frames
// as recorded, the controller table, and the 16-bit limits.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "eClientID.h"
#include "eOpenFlowDevice.h"
#include "eOpenFlowFlowStatTrigger.h"
#include "eOpenFlowInterface.h"
#include "eOpenFlowMessageHandler.h"
#include "eOpenFlowMessagePaths.h"
#include "eOpenFlowPortModTrigger.h"
#include "eOpenFlowResult.h"
#include "eOpenFlowServer.h"
#include "eOpenFlowSession.h"
#include "eOpenFlowSwitchLearnedParam.h"
#include "eOpenFlowTable.h"
#include "eOpenFlowTableFeatures.h"
#include "eOpenFlowTriggerAttributes.h"
#include "openflowMessagesTestSupport.h"

using openflowmessagestest::BlobBytes;
using openflowmessagestest::Bytes;
using openflowmessagestest::Golden;
using openflowmessagestest::Part;
using openflowmessagestest::RecordingSender;
using openflowmessagestest::SameFrame;
using openflowmessagestest::Sequence;
using namespace OpenFlow;

namespace {

uint32_t Le32At(const Bytes& b, std::size_t at) { return openflowmessagestest::LE32(b, at); }
uint16_t Be16At(const Bytes& b, std::size_t at) { return openflowmessagestest::BE16(b, at); }

// Interface 7 of device 2, its session 1 with controller table 1 (table
// id 9) holding a table flow range.
struct RequestTree {
    RequestTree()
    {
        server.AddDevice(ConfigOpenFlowDevice());
        server.AddDevice(ConfigOpenFlowDevice());
        Device().SetVersion(ConfigOpenFlowDevice::kVersion13, true);
        for (int i = 0; i < 7; ++i) Device().AddInterface(ConfigOpenFlowInterface());
        Interface().AddSession(ConfigOpenFlowSession());
        ConfigOpenFlowControllerTable table;
        table.SetTableId(9);
        Session().AddControllerTable(table);
        Table().AddFlowRange(ConfigOpenFlowControllerTableFlowRange());
        client.SetName("client-A");
        client.SetId(0x01020304);
    }
    ConfigOpenFlowDevice& Device() { return *server.GetDevices().GetByID(2); }
    ConfigOpenFlowInterface& Interface() { return *Device().GetInterfaces().GetByID(7); }
    ConfigOpenFlowSession& Session() { return *Interface().GetSessions().GetByID(1); }
    ConfigOpenFlowControllerTable& Table() { return *Session().GetControllerTables().GetByID(1); }

    ConfigOpenFlowServer server;
    EmProto_eHal::EmProto_EClientID client;
};

OpenFlowMessageHandler::SessionList Sessions(std::size_t n)
{
    const SessionTriggerItem both[] = {SessionTriggerItem(5, 0x12345, 0x1122334455667788ull, 9, 77),
                                       SessionTriggerItem(6, 0x00002, 0x0000000A0000000Bull, 0, 88)};
    OpenFlowMessageHandler::SessionList list;
    for (std::size_t i = 0; i < n; ++i) list.push_back(both[i % 2]);
    return list;
}

}  // namespace

TEST(OpenFlowLearnedRequests, RequestsAgainstTheirFrames)
{
    RequestTree t;
    const ConfigOpenFlowInterface& i = t.Interface();
    const auto one = Sessions(1);
    const auto two = Sessions(2);
    const auto none = Sessions(0);

    EPortStatTriggerAttribute port;
    port.portNo13 = 0x10;
    port.portNo10 = 0x20;
    port.SetTimeout(3000);
    port.SetRequestFlag(true);
    ETableStatTriggerAttribute table;
    table.SetTimeout(4000);
    table.SetRequestFlag(true);
    EQueueStatTriggerAttribute queue;
    queue.queueId = 0x33;
    queue.portNo13 = 0x44;
    queue.portNo10 = 0x55;
    queue.SetTimeout(6000);
    queue.SetRequestFlag(true);
    EQueueConfigTriggerAttribute queueConfig;
    queueConfig.portNo13 = 0x66;
    queueConfig.portNo10 = 7;
    queueConfig.SetTimeout(7000);
    EGroupStatsTriggerAttribute group;
    group.groupId = 0x99;
    group.SetTimeout(8000);
    group.requestFlag = true;
    EMeterConfigStatsTriggerAttribute meter;
    meter.meterId = 0x42;
    meter.SetTimeout(9000);
    ESwitchConfigTriggerAttribute switchConfig;
    switchConfig.SetTimeout(1000);
    switchConfig.SetRequestFlag(true);
    switchConfig.SetFragDrop(true);
    switchConfig.SetFragReassemble(true);
    switchConfig.SetMissSendLength(256);
    const EOpenFlowTopologyLearnedParam topology(true, false, EmProto_EMACAddress("01:80:c2:00:00:0e"), 70000);
    EVendorStatTriggerAttribute vendorStats;
    vendorStats.SetVendorId(0x2320);
    vendorStats.SetExperimenterType(7);
    vendorStats.SetDataLength(5);
    vendorStats.data = EmProto_EBlob("abc", 3);
    vendorStats.SetTimeout(2000);
    EVendorMsgTriggerAttribute vendor;
    vendor.SetVendorId(0x2320);
    vendor.SetExperimenterType(7);
    vendor.SetDataLength(2);
    vendor.data = EmProto_EBlob("abc", 3);
    ERoleRequestTriggerAttribute role;
    role.SetGenerationId(0xFFFFFFFEull);
    role.SetRole(2);
    EAsyncConfStatsTriggerAttribute asyncGet;
    EAsyncConfStatsTriggerAttribute asyncSet;
    asyncSet.SetSetAsyncConfig(true);
    asyncSet.packetInMask = {1, 2};
    asyncSet.portStatusMask = {3, 4};
    asyncSet.flowRemovedMask = {5, 6};
    EOpenFlowTableModMessageTriggerParam tableMod;
    EPortFeatureModificationTriggerAttribute portMod;
    portMod.SetSendHwAddress(true);
    portMod.SetHwAddress(EmProto_EMACAddress("00:0a:0b:0c:0d:0e"));
    portMod.SetPortDown(true);
    portMod.SetNoPacketIn(true);
    portMod.SetSpeedBit(0, true);
    portMod.SetSpeedBit(10, true);
    portMod.SetMediumBit(1, true);
    portMod.SetAutoPauseBit(2, true);
    portMod.SetUseGivenPort(true);
    portMod.SetPortNo(12);
    const EDescriptionStatTriggerAttribute desc;

    using Send = std::function<int(OpenFlowMessageHandler&)>;
    const auto& c = t.client;
    const std::pair<const char*, Send> cases[] = {
        {"session-learned", [&](auto& h) { return h.SendSessionLearnedMsg(i, c); }},
        {"desc-stats", [&](auto& h) { return h.SendDescStatsLearnedMsg(i, c, two, desc); }},
        {"port-stats", [&](auto& h) { return h.SendPortStatsLearnedMsg(i, c, one, port); }},
        {"table-stats", [&](auto& h) { return h.SendTableStatsLearnedMsg(i, c, one, table); }},
        {"queue-stats", [&](auto& h) { return h.SendQueueStatsLearnedMsg(i, c, one, queue); }},
        {"queue-config", [&](auto& h) { return h.SendQueueConfigLearnedMsg(i, c, one, queueConfig); }},
        {"group-stats", [&](auto& h) { return h.SendGroupStatsLearnedMsg(i, c, one, group); }},
        {"meter-config", [&](auto& h) { return h.SendMeterConfigLearnedMsg(i, c, one, meter); }},
        {"switch-config", [&](auto& h) { return h.SendSwitchConfigLearnedMsg(i, c, one, switchConfig); }},
        {"topology", [&](auto& h) { return h.SendTopologyLearnedMsg(i, c, topology); }},
        {"vendor-stats", [&](auto& h) { return h.SendVendorStatsLearnedMsg(i, c, one, vendorStats); }},
        {"vendor-msg", [&](auto& h) { return h.SendVendorMsgLearnedMsg(i, one, vendor); }},
        {"barrier", [&](auto& h) { return h.SendBarrierRequestLearnedMsg(i, two); }},
        {"role", [&](auto& h) { return h.SendRoleRequestTriggerMsg(i, one, role); }},
        {"async-get", [&](auto& h) { return h.SendAsyncConfigTriggerLearnedInfoMsg(i, c, one, asyncGet); }},
        {"async-set", [&](auto& h) { return h.SendAsyncConfigTriggerLearnedInfoMsg(i, c, one, asyncSet); }},
        {"switch-meter-empty", [&](auto& h) { return h.SendSwitchMeterLearnedMsg(i, c, none); }},
        {"switch-group", [&](auto& h) { return h.SendSwitchGroupLearnedMsg(i, c, one); }},
        {"table-mod", [&](auto& h) { return h.SendTableModTrigger(t.Table(), tableMod); }},
        {"port-mod", [&](auto& h) { return h.SendPortModLearnedMsg(i, c, two, portMod); }},
        {"controller-table-disable", [&](auto& h) { return h.SendTableMsg(t.Table(), 2); }},
    };
    RecordingSender sender(2);
    for (const auto& [golden, send] : cases) {
        OpenFlowMessageHandler handler(&sender);
        ASSERT_EQ(send(handler), kResultSuccess) << golden;
        EXPECT_TRUE(SameFrame(sender.frames.back(), golden));
    }
}

TEST(OpenFlowLearnedRequests, TheSessionRequestAndTheDescriptionStatistics)
{
    RequestTree t;
    RecordingSender sender(2);
    OpenFlowMessageHandler handler(&sender);
    ASSERT_EQ(handler.SendSessionLearnedMsg(t.Interface(), t.client), kResultSuccess);
    const Bytes& f = sender.frames[0];
    ASSERT_EQ(f.size(), 152u);
    EXPECT_EQ(Be16At(f, 2), 148u);
    EXPECT_EQ(Be16At(f, 10), 140u);
    EXPECT_EQ(Part(f, 144, 4), (Bytes{2, 0, 0, 0}));
    EXPECT_EQ(Part(f, 148, 4), (Bytes{7, 0, 0, 0}));
    EXPECT_EQ(Part(f, 140, 4), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(std::string(f.begin() + 12, f.begin() + 20), "client-A");
    EXPECT_EQ(sender.tracer.Take(), OpenFlowMessageHandler::DumpText("SendSessionLearnedMsg", f.data(), f.size()));

    ASSERT_EQ(handler.SendDescStatsLearnedMsg(t.Interface(), t.client, Sessions(2), EDescriptionStatTriggerAttribute()),
              kResultSuccess);
    const Bytes& d = sender.frames[1];
    ASSERT_EQ(d.size(), 208u);
    EXPECT_EQ(Le32At(d, 152), 2u);
    EXPECT_EQ(Part(d, 156, 2), (Bytes{0x88, 0x13}));
}

TEST(OpenFlowLearnedRequests, FlowRequestsCarryBothMatchesAndTheirItemsAfterTheText)
{
    RequestTree t;
    RecordingSender sender(2);
    OpenFlowMessageHandler handler(&sender);
    EFlowStatTriggerAttribute flow;
    flow.match10 = openflowmessagestest::SampleMatch10();
    const EOpenFlowMatchCriteria& m = flow.match10;
    flow.SetTimeout(2500);
    flow.outPort10 = 0x1234;
    const Bytes text = BlobBytes(ArchiveText(flow.match13));
    const auto one = Sessions(1);

    ASSERT_EQ(handler.SendFlowStatsLearnedMsg(t.Interface(), t.client, one, flow), kResultSuccess);
    const Bytes& f = sender.frames[0];
    ASSERT_EQ(f.size(), 216 + text.size() + 24);
    EXPECT_EQ(Part(f, 152, 40), Golden("match10"));
    EXPECT_EQ(Le32At(f, 192), 1u);
    EXPECT_EQ(openflowmessagestest::LE16(f, 196), 0x1234);
    EXPECT_EQ(openflowmessagestest::LE16(f, 198), 2500);
    EXPECT_EQ(f[202], 255);
    EXPECT_EQ(Le32At(f, 204), 0xFFFFFFFFu);
    EXPECT_EQ(Le32At(f, 208), 0xFFFFFFFFu);
    EXPECT_EQ(f[212], 255);
    EXPECT_EQ(openflowmessagestest::LE16(f, 214), text.size());
    EXPECT_EQ(Part(f, 216, text.size()), text);
    const std::size_t itemAt = 216 + text.size();
    EXPECT_EQ(Part(f, itemAt, 24), (Bytes{0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11, 5, 0, 0, 0, 0, 0, 0, 0,
                                          0x45, 0x23, 0, 0, 0, 0, 0, 0}));

    // The aggregate request has the same fields; switch flows their own.
    EFlowAggrStatTriggerAttribute aggregate;
    aggregate.match10 = m;
    ASSERT_EQ(handler.SendAggregateStatsLearnedMsg(t.Interface(), t.client, one, aggregate), kResultSuccess);
    EXPECT_EQ(sender.frames[1][7], OV_OPENFLOW_SUB_AGGREGATE_STATS);
    EXPECT_EQ(Part(sender.frames[1], 152, 40), Golden("match10"));
    ESwitchFlowLearnedInfoAttribute switchFlow;
    switchFlow.match10 = m;
    switchFlow.outPort10 = 0x4321;
    switchFlow.tableId13 = 3;
    const Bytes switchText = BlobBytes(ArchiveText(switchFlow.match13));
    ASSERT_EQ(handler.SendSwitchFlowLearnedMsg(t.Interface(), t.client, Sessions(0), switchFlow), kResultSuccess);
    const Bytes& s = sender.frames[2];
    ASSERT_EQ(s.size(), 212 + switchText.size());
    EXPECT_EQ(Le32At(s, 192), 0u);
    EXPECT_EQ(openflowmessagestest::LE16(s, 196), 0x4321);
    EXPECT_EQ(s[208], 3);
    EXPECT_EQ(openflowmessagestest::LE16(s, 210), switchText.size());
    EXPECT_EQ(Part(s, 212, switchText.size()), switchText);
}

TEST(OpenFlowLearnedRequests, AnEmptySessionListSendsNothingOrACountOfZero)
{
    RequestTree t;
    RecordingSender sender(2);
    OpenFlowMessageHandler handler(&sender);
    const auto& i = t.Interface();
    const auto& c = t.client;
    const auto none = Sessions(0);
    using Send = std::function<int()>;
    const std::pair<int, Send> skipped[] = {
        {4, [&] { return handler.SendFlowStatsLearnedMsg(i, c, none, EFlowStatTriggerAttribute()); }},
        {5, [&] { return handler.SendAggregateStatsLearnedMsg(i, c, none, EFlowAggrStatTriggerAttribute()); }},
        {6, [&] { return handler.SendPortStatsLearnedMsg(i, c, none, EPortStatTriggerAttribute()); }},
        {7, [&] { return handler.SendVendorStatsLearnedMsg(i, c, none, EVendorStatTriggerAttribute()); }},
        {8, [&] { return handler.SendDescStatsLearnedMsg(i, c, none, EDescriptionStatTriggerAttribute()); }},
        {9, [&] { return handler.SendTableStatsLearnedMsg(i, c, none, ETableStatTriggerAttribute()); }},
        {10, [&] { return handler.SendQueueStatsLearnedMsg(i, c, none, EQueueStatTriggerAttribute()); }},
        {11, [&] { return handler.SendVendorMsgLearnedMsg(i, none, EVendorMsgTriggerAttribute()); }},
        {13, [&] { return handler.SendQueueConfigLearnedMsg(i, c, none, EQueueConfigTriggerAttribute()); }},
        {20, [&] { return handler.SendPortDescriptionLearnedMsg(i, c, none, EPortFeaturesTriggerAttribute()); }},
        {27, [&] { return handler.SendBarrierRequestLearnedMsg(i, none); }},
        {31, [&] { return handler.SendRoleRequestTriggerMsg(i, none, ERoleRequestTriggerAttribute()); }},
        {32,
         [&] { return handler.SendAsyncConfigTriggerLearnedInfoMsg(i, c, none, EAsyncConfStatsTriggerAttribute()); }},
        {34, [&] { return handler.SendTableFeaturesLearnedMsg(i, c, none, ETableFeatureStatsTriggerAttribute()); }},
        {35, [&] { return handler.SendGroupStatsLearnedMsg(i, c, none, EGroupStatsTriggerAttribute()); }},
        {36, [&] { return handler.SendGroupDescLearnedMsg(i, c, none, EGroupDescTriggerAttribute()); }},
        {37, [&] { return handler.SendGroupFeaturesLearnedMsg(i, c, none, EGroupFeatureStatTriggerAttribute()); }},
        {38, [&] { return handler.SendMeterStatsLearnedMsg(i, c, none, EMeterStatsTriggerAttribute()); }},
        {39, [&] { return handler.SendMeterConfigLearnedMsg(i, c, none, EMeterConfigStatsTriggerAttribute()); }},
        {40, [&] { return handler.SendMeterFeaturesLearnedMsg(i, c, none, EMeterFeatureStatsTriggerAttribute()); }},
        {50, [&] { return handler.SendSwitchConfigLearnedMsg(i, c, none, ESwitchConfigTriggerAttribute()); }},
    };
    for (const auto& [subCode, send] : skipped) {
        // Each uses up a number: the next request shows the gap.
        const uint16_t before = handler.GetSequence();
        EXPECT_EQ(send(), kResultNullPointer) << subCode;
        EXPECT_EQ(handler.GetSequence(), before + 1) << subCode;
    }
    EXPECT_TRUE(sender.frames.empty());
    const std::pair<int, Send> counted[] = {
        {18, [&] { return handler.SendSwitchFlowLearnedMsg(i, c, none, ESwitchFlowLearnedInfoAttribute()); }},
        {41, [&] { return handler.SendSwitchTableFeaturesLearnedMsg(i, c, none); }},
        {45, [&] { return handler.SendSwitchGroupLearnedMsg(i, c, none); }},
        {49, [&] { return handler.SendSwitchMeterLearnedMsg(i, c, none); }},
    };
    for (const auto& [subCode, send] : counted) {
        EXPECT_EQ(send(), kResultSuccess) << subCode;
        EXPECT_EQ(sender.frames.back()[7], subCode);
    }
    EXPECT_EQ(Sequence(sender.frames[0]), std::size(skipped) + 1);
    EXPECT_EQ(sender.frames.back().size(), 156u);
}

TEST(OpenFlowLearnedRequests, TableModificationAndAsynchronousSetForms)
{
    RequestTree t;
    RecordingSender sender(2);
    OpenFlowMessageHandler handler(&sender);
    EOpenFlowTableModMessageTriggerParam tableMod;
    tableMod.SetAllTables(true);
    ASSERT_EQ(handler.SendTableModTrigger(t.Table(), tableMod), kResultSuccess);
    const Bytes& f = sender.frames[0];
    ASSERT_EQ(f.size(), 32u);
    EXPECT_EQ(Be16At(f, 2), 28u);
    EXPECT_EQ(Be16At(f, 10), 20u);
    EXPECT_EQ(f[28], 1);
    EXPECT_EQ(f[29], 0);

    EAsyncConfStatsTriggerAttribute set;
    set.SetSetAsyncConfig(true);
    ASSERT_EQ(handler.SendAsyncConfigTriggerLearnedInfoMsg(t.Interface(), t.client, Sessions(1), set), kResultSuccess);
    const Bytes& a = sender.frames[1];
    EXPECT_EQ(a[7], OV_OPENFLOW_SUB_ASYNC_CONFIG_SET);
    EXPECT_EQ(Part(a, 12, 132), Bytes(132, 0));
    EXPECT_EQ(Le32At(a, 144), 2u);
}

TEST(OpenFlowLearnedRequests, PortModificationGoesIn2728ItemBatchesThatOutliveARefusal)
{
    RequestTree t;
    RecordingSender sender(2);
    OpenFlowMessageHandler handler(&sender);
    const auto sessions = Sessions(3000);
    const EPortFeatureModificationTriggerAttribute trigger;
    ASSERT_EQ(handler.SendPortModLearnedMsg(t.Interface(), t.client, sessions, trigger), kResultSuccess);
    ASSERT_EQ(sender.frames.size(), 2u);
    EXPECT_EQ(sender.frames[0].size(), 65524u);
    EXPECT_EQ(sender.frames[1].size(), 6580u);
    EXPECT_EQ(Le32At(sender.frames[0], 20), 2728u);
    EXPECT_EQ(Le32At(sender.frames[1], 20), 272u);
    EXPECT_EQ(Sequence(sender.frames[1]), Sequence(sender.frames[0]) + 1);
    // The 2729th item opens the second message, with its port.
    EXPECT_EQ(Le32At(sender.frames[1], 52 + 8), 5u);
    EXPECT_EQ(Le32At(sender.frames[1], 52 + 12), 77u);

    // The first batch refused, the second still goes; the result is the
    // last one's.
    sender.refuseAt = 3;
    EXPECT_EQ(handler.SendPortModLearnedMsg(t.Interface(), t.client, sessions, trigger), kResultSuccess);
    EXPECT_EQ(sender.frames.size(), 4u);
    const uint16_t before = handler.GetSequence();
    EXPECT_EQ(handler.SendPortModLearnedMsg(t.Interface(), t.client, Sessions(0), trigger), kResultNullPointer);
    EXPECT_EQ(handler.GetSequence(), before);
}

namespace {

// Items that differ from one to the next in every byte they send (the
// key's high half and the flag are never sent).
OpenFlowMessageHandler::SessionList VariedSessions(std::size_t n)
{
    OpenFlowMessageHandler::SessionList list;
    for (uint32_t i = 0; i < n; ++i) {
        list.emplace_back(0xA1B2C300u + i, 0xDEAD0000u + 3 * i,
                          0x8877665544332211ull + (uint64_t{i} << 40) + uint64_t{i} * 0x01010101ull,
                          static_cast<unsigned char>(i), 0xF0000000u + 5 * i);
    }
    return list;
}

// A port-modification item as the daemon reads it: the datapath low word
// first, the session, the port, the key's low 16 bits, zeros.
Bytes PortModItem(const SessionTriggerItem& s)
{
    Bytes b(OV_OF_ITEM_LEN, 0);
    for (unsigned i = 0; i < 8; ++i) b[OV_OF_ITEM_DATAPATH + i] = static_cast<uint8_t>(s.datapathId >> (8 * i));
    for (unsigned i = 0; i < 4; ++i) b[OV_OF_ITEM_SESSION + i] = static_cast<uint8_t>(s.sessionNumber >> (8 * i));
    for (unsigned i = 0; i < 4; ++i) b[OV_OF_ITEM_PORT + i] = static_cast<uint8_t>(s.portNo >> (8 * i));
    for (unsigned i = 0; i < 2; ++i) b[OV_OF_ITEM_KEY + i] = static_cast<uint8_t>(s.subKey >> (8 * i));
    return b;
}

// FNV-1a over a whole frame.
uint64_t Digest(const Bytes& b)
{
    uint64_t h = 0xcbf29ce484222325ull;
    for (uint8_t c : b) h = (h ^ c) * 0x100000001b3ull;
    return h;
}

struct PortModRow {
    const char* name;
    std::function<void(EPortFeatureModificationTriggerAttribute&)> set;
    std::size_t sessions;
    const char* head;  // the first frame's headers and fixed part, in hex
    std::vector<std::pair<std::size_t, uint64_t>> frames;  // each frame's length and digest
};

}  // namespace

TEST(OpenFlowLearnedRequests, PortModificationFramesAgainstTheirRecordedBytes)
{
    using Trigger = EPortFeatureModificationTriggerAttribute;
    const PortModRow rows[] = {
        {"defaults, one session", nullptr, 1,
         "18020048000103330000004002000000070000000100000000000000000000000000000000000000000000000000000000000000",
         {{76, 0x75506b02e174ced6ull}}},
        {"every field, one session",
         [](Trigger& t) {
             t.SetSendHwAddress(true);
             t.SetHwAddress(EmProto_EMACAddress("02:11:22:33:44:55"));
             t.SetPortDown(true);
             t.SetNoReceive(true);
             t.SetNoForward(true);
             t.SetNoPacketIn(true);
             t.SetExtraConfigFlag(true);
             for (unsigned bit : {1u, 5u, 10u}) t.SetSpeedBit(bit, true);
             t.SetMediumBit(0, true);
             t.SetMediumBit(1, true);
             t.SetAutoPauseBit(0, true);
             t.SetAutoPauseBit(2, true);
             t.SetUseGivenPort(true);
             t.SetPortNo(0xFFFFFF00u);
         },
         1,
         "1802004800010333000000400200000007000000010000000211223344550000650000000000000022bc000000ffffff01000001",
         {{76, 0x8d5c2980f149ab35ull}}},
        {"raw words, a port not given",
         [](Trigger& t) {
             t.SetPortDown(true);
             t.SetSpeedBit(3, true);
             t.SetUseRawConfig(true);
             t.SetConfigValue(0x12345678u);
             t.SetMaskValue(0x9ABCDEF0u);
             t.SetUseRawAdvertise(true);
             t.SetAdvertiseValue(0x0F1E2D3Cu);
             t.SetPortNo(9);
             t.SetHwAddress(EmProto_EMACAddress("02:11:22:33:44:55"));
         },
         3,
         "180200780001033300000070020000000700000003000000000000000000000078563412f0debc9a3c2d1e0f0000000000010100",
         {{124, 0x31b593b5baf3b9d2ull}}},
        {"one full message", [](Trigger& t) { t.SetNoForward(true); }, 2728,
         "1802fff0000103330000ffe80200000007000000a80a000000000000000000002000000000000000000000000000000000000000",
         {{65524, 0x75ec005785151b45ull}}},
        {"one item over", [](Trigger& t) { t.SetMediumBit(1, true); }, 2729,
         "1802fff0000103330000ffe80200000007000000a80a000000000000000000000000000000000000001000000000000000000000",
         {{65524, 0xd77089dfa53b4415ull}, {76, 0xc6ebd1fb01bb45c2ull}}},
        {"10,000 sessions", [](Trigger& t) { t.SetPortDown(true); }, 10000,
         "1802fff0000103330000ffe80200000007000000a80a000000000000000000000100000000000000000000000000000000000000",
         {{65524, 0x991f1a7558bef230ull},
          {65524, 0x3e27e7db5b39cfccull},
          {65524, 0x7068049d6dfa9523ull},
          {43636, 0xf3dc717b4f33c478ull}}},
    };
    RequestTree t;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Trigger trigger;
        if (row.set) row.set(trigger);
        const auto sessions = VariedSessions(row.sessions);
        RecordingSender sender(2);
        OpenFlowMessageHandler handler(&sender);
        ASSERT_EQ(handler.SendPortModLearnedMsg(t.Interface(), t.client, sessions, trigger), kResultSuccess);
        const std::size_t head = OV_MSG_OFF_PAYLOAD + OV_OF_PMOD_ITEMS;
        ASSERT_EQ(sender.frames.size(), row.frames.size());
        EXPECT_EQ(Part(sender.frames[0], 0, head), openflowmessagestest::FromHex(row.head));
        auto item = sessions.begin();
        for (std::size_t f = 0; f < sender.frames.size(); ++f) {
            const Bytes& frame = sender.frames[f];
            EXPECT_EQ(frame.size(), row.frames[f].first) << "frame " << f;
            EXPECT_EQ(Digest(frame), row.frames[f].second) << "frame " << f;
            for (std::size_t at = head; at < frame.size() && item != sessions.end(); at += OV_OF_ITEM_LEN, ++item) {
                ASSERT_EQ(Part(frame, at, OV_OF_ITEM_LEN), PortModItem(*item)) << "frame " << f << " byte " << at;
            }
        }
        EXPECT_EQ(item, sessions.end());
    }
}

TEST(OpenFlowLearnedRequests, PacketOutGoesInPiecesAndStopsAtTheFirstRefusal)
{
    RequestTree t;
    RecordingSender sender(2);
    OpenFlowMessageHandler handler(&sender);
    EPacketOutTriggerAttribute packetOut;
    const auto sessions = Sessions(2);
    const std::size_t base = ArchiveText(packetOut).GetSize() + 48;
    // Packet data that brings the text to 70000 bytes, its length word
    // growing with it.
    std::size_t data = 70000 - base;
    packetOut.SetPacketData(EmProto_EBlob(std::string(data, 'x').data(), static_cast<unsigned>(data)));
    data -= ArchiveText(packetOut).GetSize() + 48 - 70000;
    packetOut.SetPacketData(EmProto_EBlob(std::string(data, 'x').data(), static_cast<unsigned>(data)));
    ASSERT_EQ(ArchiveText(packetOut).GetSize() + 48, 70000u);

    ASSERT_EQ(handler.SendPacketOutTriggerMsg(t.Interface(), t.client, sessions, packetOut), kResultSuccess);
    ASSERT_EQ(sender.frames.size(), 2u);
    const std::size_t pieces[] = {65000, 5000};
    Bytes joined;
    for (std::size_t k = 0; k < 2; ++k) {
        const Bytes& f = sender.frames[k];
        ASSERT_EQ(f.size(), pieces[k] + 32);
        EXPECT_EQ(Le32At(f, 20), 2u);
        EXPECT_EQ(Le32At(f, 24), 70000u);
        EXPECT_EQ(openflowmessagestest::LE16(f, 28), pieces[k]);
        const Bytes piece = Part(f, 30, pieces[k]);
        joined.insert(joined.end(), piece.begin(), piece.end());
    }
    // The items with their ports, then the trigger's archive.
    EXPECT_EQ(Le32At(joined, 8), 5u);
    EXPECT_EQ(Le32At(joined, 12), 77u);
    EXPECT_EQ(Le32At(joined, 24 + 12), 88u);
    EXPECT_EQ(Part(joined, 48, joined.size() - 48), BlobBytes(ArchiveText(packetOut)));

    sender.refuseFrom = 2;
    EXPECT_EQ(handler.SendPacketOutTriggerMsg(t.Interface(), t.client, sessions, packetOut), kResultCommunication);
    EXPECT_EQ(sender.frames.size(), 3u);
}

TEST(OpenFlowLearnedRequests, TheControllerTableGoesWithoutItsTableFlowRanges)
{
    RequestTree t;
    RecordingSender sender(2);
    OpenFlowMessageHandler handler(&sender);
    ASSERT_EQ(t.Table().GetFlowRanges().GetCount(), 1u);
    ConfigOpenFlowControllerTable bare;
    bare.CopyWithoutFlowRanges(t.Table());
    ASSERT_NE(BlobBytes(ArchiveText(bare)), BlobBytes(ArchiveText(t.Table())));

    // The copy keeps the table's own part (name, ID, enabled flag).
    t.Table().SetName("first table");
    bare.CopyWithoutFlowRanges(t.Table());
    const Bytes archive = BlobBytes(ArchiveText(bare));
    EXPECT_NE(std::string(archive.begin(), archive.end()).find("first table"), std::string::npos);
    EXPECT_EQ(handler.SendTableMsg(t.Table(), 3), kResultUnknownSubCode);
    EXPECT_TRUE(sender.frames.empty());
    ASSERT_EQ(handler.SendTableMsg(t.Table(), 1), kResultSuccess);
    ASSERT_EQ(sender.frames.size(), 1u);
    const Bytes& f = sender.frames[0];
    EXPECT_EQ(f[6], OV_OPENFLOW_CODE_CONTROLLER_TABLE);
    ASSERT_EQ(f.size(), archive.size() + 36);
    EXPECT_EQ(Part(f, 12, 16), (Bytes{2, 0, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(Le32At(f, 28), archive.size());
    EXPECT_EQ(Part(f, 34, archive.size()), archive);
    EXPECT_EQ(t.Table().GetFlowRanges().GetCount(), 1u);
    EXPECT_NE(sender.tracer.Take().find("SendTableEnable:\n"), std::string::npos);
}

TEST(OpenFlowLearnedRequests, RequestsTheSixteenBitLengthsCannotStateAreRefused)
{
    RequestTree t;
    RecordingSender sender(2);
    OpenFlowMessageHandler handler(&sender);
    const auto& i = t.Interface();
    const auto& c = t.client;
    // A description request of n items is 160 + 24n bytes: 2723 fit.
    struct Case {
        const char* what;
        std::function<int()> send;
        int result;
    };
    EVendorStatTriggerAttribute vendor;
    vendor.dataLength = 65535;  // as an archive may bring it
    EVendorMsgTriggerAttribute vendorMsg;
    vendorMsg.dataLength = 65535;
    EFlowStatTriggerAttribute flow;
    const std::size_t flowFits = (65535 - 216 - ArchiveText(flow.match13).GetSize()) / 24;
    const EDescriptionStatTriggerAttribute desc;
    const Case cases[] = {
        {"2723 items", [&] { return handler.SendDescStatsLearnedMsg(i, c, Sessions(2723), desc); }, kResultSuccess},
        {"2724 items", [&] { return handler.SendDescStatsLearnedMsg(i, c, Sessions(2724), desc); },
         kResultInvalidParameters},
        {"flow items that fit", [&] { return handler.SendFlowStatsLearnedMsg(i, c, Sessions(flowFits), flow); },
         kResultSuccess},
        {"one flow item more", [&] { return handler.SendFlowStatsLearnedMsg(i, c, Sessions(flowFits + 1), flow); },
         kResultInvalidParameters},
        {"vendor data", [&] { return handler.SendVendorStatsLearnedMsg(i, c, Sessions(1), vendor); },
         kResultInvalidParameters},
        {"vendor message", [&] { return handler.SendVendorMsgLearnedMsg(i, Sessions(1), vendorMsg); },
         kResultInvalidParameters},
    };
    for (const Case& k : cases) {
        const std::size_t before = sender.frames.size();
        EXPECT_EQ(k.send(), k.result) << k.what;
        EXPECT_EQ(sender.frames.size(), before + (k.result == kResultSuccess ? 1 : 0)) << k.what;
        if (k.result == kResultSuccess) {
            EXPECT_LE(sender.frames.back().size(), 65535u) << k.what;
        }
    }
}
